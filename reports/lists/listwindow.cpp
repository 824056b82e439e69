/*
 * Turns the chosen account, the dates and a derived window's own parts into one caption, and binds
 * it with a template method and title into a maker that builds the report from rows read
 * elsewhere. Derived windows place the account selector and styles, then load the accounts with
 * fillAccounts.
 */
#include "listwindow.h"

#include "config.h"
#include "listrows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

ListWindow::ListWindow(const QString &menuKey, const QString &caption, const QString &heading, QWidget *parent)
    : ReportWindow(menuKey, caption, heading, parent)
{
    hideBusinessUnit();
    setFromDefault(FromDefault::Today);
}

void ListWindow::placeAccountSelector(int row, int column)
{
    addAccountSelector(QStringLiteral("&A/c No :"), false, row, column);
}

void ListWindow::fillAccounts()
{
    setAccountRows(listrows::detailAccountsSQL().run(connection()), false);
}

QComboBox *ListWindow::addStyles(const QStringList &styles)
{
    // The style list receives a pointer to this text, so it is kept in a member that outlives the
    // call; value(0) gives an empty string for an empty list.
    m_firstStyle = styles.value(0);
    return addStyleList(QStringLiteral("Cbo_Style"), styles, &m_firstStyle);
}

QString ListWindow::listCaptionText() const
{
    QStringList parts;
    if (dbc_AccountTitle->hasSelection())
        parts << QStringLiteral("A/c Title: %1 - %2").arg(txt_AccountNo->text(), dbc_AccountTitle->currentText());
    return listrows::listCaption(parts + ownCaptionParts(), dtp_From->date(), dtp_To->date());
}

ReportWindow::Maker ListWindow::listReport(std::shared_ptr<report::Report> (Cls_Marlo::*method)() const, const QString &title,
                                          bool withLogo)
{
    // Read before the lambda is made, so the report names the filters as they stood at this call,
    // even if the controls change before the maker runs.
    const QString caption = listCaptionText();
    return [this, method, title, withLogo, caption](const QList<Recordset> &rows) {
        Recordset listed = rows.value(0);
        if (withLogo) {
            const Recordset logo = rows.value(1);
            // With no logo row a null value is passed instead of reading row 0.
            listed = listrows::withLogo(listed, logo.isEmpty() ? QVariant() : logo.value(0, 0));
        }
        return newReport(method, title, listed, {caption, gLetterHeadFooter});
    };
}

void ListWindow::Activated()
{
    focusIfEnabled(dbc_AccountTitle);
}

void ListWindow::PickAccount()
{
    pickDetailAccount();
}

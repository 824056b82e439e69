#include "listwindow.h"

#include "config.h"
#include "listrows.h"
#include "msgbox.h"
#include "search.h"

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

std::shared_ptr<report::Report> ListWindow::listReport(std::shared_ptr<report::Report> (Cls_Marlo::*method)() const,
                                                       const QString &title, const Recordset &rows) const
{
    return newReport(method, title, rows, {listCaptionText(), gLetterHeadFooter});
}

void ListWindow::Activated()
{
    focusIfEnabled(dbc_AccountTitle);
}

void ListWindow::PickAccount()
{
    const picklist::Result pick = AccountTitleSearch(2, {}, false, {}, this);
    if (pick.failed())
        ui::error(pick.error);
    else if (pick.picked())
        dbc_AccountTitle->setKeyValue(pick.value);
}

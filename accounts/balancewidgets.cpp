/*
 * Helpers for windows that choose accounts: they paint a background, fill and read an account box,
 * and check that a session and accounts exist. Each box row carries its account number as item
 * data, so fillAccountTitles must run before selectAccount can find a row, and 0 stands for no
 * choice both when setting and when reading. MainWindowLock disables the main window for its own
 * lifetime.
 */
#include "balancewidgets.h"

#include "db.h"
#include "kelvosecurity.h"
#include "decimal.h"
#include "msgbox.h"
#include "openingbalances.h"
#include "pictures.h"

#include <QComboBox>
#include <QPalette>
#include <QWidget>

namespace balancewidgets {

void setWindowPicture(QWidget *w, const QString &key, const QColor &fallback)
{
    QPalette p = w->palette();
    const QPixmap picture = shell::desktopPicture(key);
    p.setBrush(QPalette::Window, picture.isNull() ? QBrush(fallback) : QBrush(picture));
    w->setPalette(p);
    // A child widget fills itself with its Window brush only when this is on.
    w->setAutoFillBackground(true);
}

void fillAccountTitles(QComboBox *box)
{
    // The window hears nothing of the rows coming and going, nor of the reset to -1 at the end.
    const QSignalBlocker block(box);
    box->clear();
    const Recordset rs = gConnection().query(
        QStringLiteral("SELECT Accounts.AccountNo, Accounts.AccountTitle FROM Accounts"
                       " WHERE (Accounts.Discontinue = 0) AND (UPPER(Accounts.AccountNature) = 'DETAIL')"
                       " ORDER BY Accounts.AccountTitle, Accounts.AccountNo"));
    for (int r = 0; r < rs.rowCount(); ++r)
        box->addItem(rs.text(r, QStringLiteral("AccountTitle")), rs.integer(r, QStringLiteral("AccountNo")));
    box->setCurrentIndex(-1);
}

void selectAccount(QComboBox *box, qint64 accountNo)
{
    // Setting the same "nothing" again would still report a change, which empties the number box.
    const int index = accountNo == 0 ? -1 : box->findData(QVariant(accountNo));
    if (index != box->currentIndex())
        box->setCurrentIndex(index);
}

qint64 selectedAccount(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}

bool sessionAndAccountsExist(QWidget *parent, const QString &noAccountText)
{
    const opening::StartProblem problem = opening::startProblem();
    if (problem == opening::StartProblem::None)
        return true;
    ui::message(problem == opening::StartProblem::NoSession
                    ? QStringLiteral("No Accounting Session is Strarted. Please First Strart A New Session.")
                    : noAccountText,
                {}, ui::Icon::Information, QMessageBox::Ok, parent);
    return false;
}

} // namespace balancewidgets

MainWindowLock::MainWindowLock() : m_window(KelvoSecurity::instance().MainForm())
{
    if (m_window) {
        // Remembered so that a lock taken inside another does not enable the window while the
        // outer one still lasts.
        m_wasEnabled = m_window->isEnabled();
        m_window->setEnabled(false);
    }
}

MainWindowLock::~MainWindowLock()
{
    if (m_window && m_wasEnabled)
        m_window->setEnabled(true);
}

#pragma once
// Small pieces the opening-balance and transfer windows share.
#include <QPointer>
#include <QString>
#include <QWidget>

class QColor;
class QComboBox;
class QWidget;

namespace balancewidgets {

// The child window's picture from the main window's list, or a plain colour without one.
void setWindowPicture(QWidget *w, const QString &key, const QColor &fallback);
// The non-discontinued Detail accounts by title, nothing selected. Throws db::Error.
void fillAccountTitles(QComboBox *box);
// Selects the row bound to that account number; nothing when no row has it.
void selectAccount(QComboBox *box, qint64 accountNo);
// The bound account number of the selected row; 0 with nothing selected.
qint64 selectedAccount(const QComboBox *box);
// Before the window opens: with no session or no account it says so (the account text differs
// between the windows) and returns false. Throws db::Error.
bool sessionAndAccountsExist(QWidget *parent, const QString &noAccountText);
inline const QString kNoAccountsDefined = QStringLiteral("No Accounts is  Defined. Please First Make At least One Account.");

} // namespace balancewidgets

// Keeps the main window disabled while alive (a write in progress); enabled again however the
// scope is left.
class MainWindowLock {
public:
    MainWindowLock();
    ~MainWindowLock();
    MainWindowLock(const MainWindowLock &) = delete;
    MainWindowLock &operator=(const MainWindowLock &) = delete;
private:
    QPointer<QWidget> m_window;
    bool m_wasEnabled = false;
};

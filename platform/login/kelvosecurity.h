#pragma once
// The login and security component: opens the program's one database connection, logs users
// in (start-up and log-off), and keeps passwords, logins and login groups.
//
// Start-up:
//     auto &sec = KelvoSecurity::instance();
//     sec.setAppTitle(...); sec.setAppPath(...); sec.setMainForm(main); sec.setSplashForm(splash);
//     sec.setStartupMode(true); sec.setMenuBar(main->menuBar());
//     if (sec.Connect()) sec.LoginForm()->show();          // modeless: returns at once
//     else { message; end }
//   A good login sets LoginID, shows the splash and the main window and emits loggedIn();
//   giving the login up emits loginGivenUp() and ends the program (quitHandler, default
//   QCoreApplication::quit).
//
// Log-off:
//     if (!sec.Connect()) { message; stay }
//     sec.setLogOffMode(true);
//     sec.execModal(sec.LoginForm());                       // modal; tests answer through the hook
//     if (sec.LoginCancelled()) end the program; else gConnection is sec.Connection(), reload config
//
// Every modal dialog of the component goes through execModal(), which a test can replace with
// setModalHook() to fill the dialog's controls (by object name) and press its buttons.
#include "db.h"
#include "logins.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

class KelvoSecurity : public QObject {
    Q_OBJECT
public:
    // The one instance of the program, created at its first use and kept until the end.
    static KelvoSecurity &instance();
    ~KelvoSecurity() override;

    // --- written at start-up ---
    QString AppTitle() const { return m_appTitle; }
    void setAppTitle(const QString &title);
    QString AppPath() const { return m_appPath; }
    void setAppPath(const QString &path) { m_appPath = path; }
    QWidget *MainForm() const { return m_mainForm; }
    void setMainForm(QWidget *w) { m_mainForm = w; }
    QWidget *SplashForm() const { return m_splashForm; }
    void setSplashForm(QWidget *w) { m_splashForm = w; }
    bool StartupMode() const { return m_startupMode; }
    void setStartupMode(bool on) { m_startupMode = on; }
    QWidget *MenuBar() const { return m_menuBar; }        // the main window's menu bar
    void setMenuBar(QWidget *menuBar) { m_menuBar = menuBar; }

    // --- the connection ---
    // Opens the configured database (see connectionSettings()), creating the schema and seed rows
    // when it is new, and on a database without any login asks for the administrator first.
    // Returns true when Connection() is open. Called again at log-off: an open connection that
    // still answers is kept. On failure the reason (naming the database) is in LastError() and
    // has been shown with ui::error.
    bool Connect();
    QString LastError() const { return m_lastError; }
    // The open connection (nullptr before the first successful Connect); also set as gConnection.
    db::Connection *Connection() const { return m_connection; }
    // "local <file>" for the embedded database, the host for a server.
    QString ServerName() const;
    // Waits for the check of the whole file that Connect started beside the login; what it found
    // wrong, empty when the file is sound (always on a server).
    static QString fileCheckFailure(db::Connection &c);

    // Where Connect opens: QSettings group "Database" (Driver "QSQLITE"/"QPSQL", File, Host,
    // Port, Name, User; never a password), by default a SQLite file in the user's data folder.
    static db::Settings connectionSettings();
    static QString defaultDatabaseFile();
    // Tests and tools: open these settings instead of the stored ones.
    void setConnectionSettings(const db::Settings &s);
    // Tests: use an already open connection (not owned); Connect() then only checks it.
    void useConnection(db::Connection *c);

    // --- logging in ---
    // The login dialog (frm_Login: txt_LoginName, txt_Password, cmd_OK, cmd_Cancel).
    QDialog *LoginForm();
    bool LogOffMode() const { return m_logOffMode; }
    void setLogOffMode(bool on) { m_logOffMode = on; }
    // True when the last login dialog was given up (read after the modal login of a log-off).
    bool LoginCancelled() const { return m_loginCancelled; }
    // The login signed in now (its EmployeeCode); 0 before the first login.
    qint32 LoginID() const { return m_loginId; }
    QString LoginName() const { return m_loginName; }

    // What the login dialog runs: checks name and password on Connection(). On success sets
    // LoginID and returns true; otherwise returns false and *message says why (one text for a
    // wrong name or password). Repeated failures make the next attempt wait a growing delay.
    bool Authenticate(const QString &loginName, const QString &password, QString *message);

    // --- security windows (each shown modally through execModal) ---
    QDialog *ChangePasswordForm();   // frm_ChangePassword: txt_OldPassword, txt_NewPassword, txt_ConfirmPassword, cmd_OK, cmd_Cancel
    QDialog *UsersForm();            // frm_Users: grid of logins; cmd_ResetPassword, cmd_Discontinue, cmd_Close
    QDialog *GroupsForm();           // frm_Groups: cbo_LoginType, grid of rights objects, cmd_Save, cmd_Close
    // Whether the current login may keep users and groups (its login type allows everything).
    bool isAdministrator() const;

    // Runs a modal dialog: through the test hook when one is set, else QDialog::exec().
    int execModal(QDialog *dialog);
    using ModalHook = std::function<int(QDialog *)>;
    void setModalHook(ModalHook hook) { m_modalHook = std::move(hook); }

    // What "end the program" does (tests replace it). Default: QCoreApplication::quit().
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }
    // The clock of the failure delay, in milliseconds (tests replace it).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Tests: forget the login, dialogs, connection and hooks (the instance stays).
    void reset();

signals:
    void loggedIn(qint32 loginId);   // after every successful login (start-up and log-off)
    void loginGivenUp();              // the login dialog was cancelled

private:
    KelvoSecurity();
    friend class LoginDialog;
    void loginAccepted();
    void loginRejected();
    bool ensureAdministrator();
    qint64 now() const;

    QString m_appTitle, m_appPath, m_lastError, m_loginName;
    QPointer<QWidget> m_mainForm, m_splashForm, m_menuBar;
    bool m_startupMode = false, m_logOffMode = false, m_loginCancelled = false;
    qint32 m_loginId = 0;
    db::Connection *m_connection = nullptr;
    std::vector<std::unique_ptr<db::Connection>> m_owned;   // kept until the end: others may hold them
    bool m_haveSettings = false;
    db::Settings m_settings;
    QPointer<QDialog> m_loginForm, m_changePasswordForm, m_usersForm, m_groupsForm;
    ModalHook m_modalHook;
    std::function<void()> m_quit;
    std::function<qint64()> m_clock;
    logins::Throttle m_throttle;
};

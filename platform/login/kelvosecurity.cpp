/*
 * Carries the program from no connection to a logged-in user. Connect probes or opens the
 * database, prepares its schema and makes sure an administrator exists; the login dialog then
 * calls Authenticate, and loginAccepted or loginRejected decides what follows. One instance holds
 * the connection, the current login, the failure throttle and the dialogs, which are built at
 * first use and brought up to date at each request. Authenticate needs a connection, so Connect
 * must succeed or useConnection be called first.
 */
#include "kelvosecurity.h"

#include "core/writepass.h"
#include "encodedtext.h"
#include "logindialogs.h"
#include "msgbox.h"
#include "restorestamp.h"
#include "schema.h"
#include "upgrade.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

KelvoSecurity &KelvoSecurity::instance()
{
    static KelvoSecurity *sec = new KelvoSecurity;   // lives until the program ends
    return *sec;
}

KelvoSecurity::KelvoSecurity() = default;
KelvoSecurity::~KelvoSecurity() = default;

void KelvoSecurity::setAppTitle(const QString &title)
{
    m_appTitle = title;
    if (!title.isEmpty())
        ui::setApplicationTitle(title);
}

QString KelvoSecurity::ServerName() const
{
    return m_connection ? m_connection->serverName() : QString();
}

// ---------------------------------------------------------------- connection

QString KelvoSecurity::defaultDatabaseFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("marlo.db"));
}

db::Settings KelvoSecurity::connectionSettings()
{
    QSettings store;
    store.beginGroup(QStringLiteral("Database"));
    db::Settings s;
    const QString driver = store.value(QStringLiteral("Driver")).toString().trimmed().toUpper();
    const QString host = store.value(QStringLiteral("Host")).toString().trimmed();
    // A host without a driver is enough to choose the server: Driver empty with Host "db1" gives
    // QPSQL on port 5432, while Driver "QSQLITE" with the same host still opens a file. An unknown
    // driver name also ends at SQLite.
    if (driver == QLatin1String("QPSQL") || (driver.isEmpty() && !host.isEmpty())) {
        s.driver = QStringLiteral("QPSQL");
        s.host = host;
        s.port = store.value(QStringLiteral("Port"), 5432).toInt();
        s.database = store.value(QStringLiteral("Name")).toString().trimmed();
        s.user = store.value(QStringLiteral("User")).toString().trimmed();
    } else {
        s.driver = QStringLiteral("QSQLITE");
        s.file = store.value(QStringLiteral("File")).toString().trimmed();
        if (s.file.isEmpty())
            s.file = defaultDatabaseFile();
    }
    return s;
}

void KelvoSecurity::setConnectionSettings(const db::Settings &s)
{
    m_settings = s;
    m_haveSettings = true;
}

void KelvoSecurity::useConnection(db::Connection *c)
{
    // The object is not added to m_owned, so Connect cannot reopen it once it is lost. Null clears
    // the member but leaves gConnection as it was.
    m_connection = c;
    if (c)
        setGConnection(c);
}

namespace {
QString describe(const db::Settings &s)
{
    if (s.driver == QLatin1String("QPSQL"))
        return QStringLiteral("\"%1\" on %2:%3").arg(s.database, s.host.isEmpty() ? QStringLiteral("localhost") : s.host)
            .arg(s.port);
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(s.file));
}
}

bool KelvoSecurity::Connect()
{
    m_lastError.clear();
    if (m_connection) {
        try {
            m_connection->scalar(QStringLiteral("SELECT 1"));
            return ensureAdministrator();
        } catch (const db::Error &) {
            // Lost: open it again below. The old object stays alive for whoever still holds it.
        }
        // Reopening is for a connection this object made itself, which is then the last in
        // m_owned. A borrowed one from useConnection ends here with an error.
        if (m_owned.empty() || m_owned.back().get() != m_connection) {
            m_lastError = tr("The database connection has been lost.");
            ui::error(m_lastError);
            return false;
        }
    }
    const db::Settings s = m_haveSettings ? m_settings : connectionSettings();
    std::unique_ptr<db::Connection> c;
    try {
        // The file's write check and the schema made or brought up to date: no login's press.
        const db::WritePass opening;
        // A replaced connection is kept, so a new one gets a name of its own: kelvo1, then kelvo2.
        // Failed attempts use up a number too.
        static int serial = 0;
        c.reset(db::Connection::open(s, QStringLiteral("kelvo%1").arg(++serial)));
        db::checkFileWritable(*c);      // read-only or in use: said now, not at some later save
        // Damage is looked for while the login waits: the login and every write wait for it.
        c->checkFileMeanwhile();
        schema::prepare(*c);
    } catch (const db::Error &e) {
        // When the file did open, the result of its check is waited for, because damage explains
        // the failure better than the error it caused. c is null when opening itself failed.
        const QString damage = c ? fileCheckFailure(*c) : QString();
        m_lastError = tr("The database %1 cannot be opened.\n%2").arg(describe(s), damage.isEmpty() ? e.message() : damage);
        ui::error(m_lastError);
        return false;
    }
    // The raw pointer is taken after the move. It stays valid when the vector grows, because the
    // connections themselves do not move.
    m_owned.push_back(std::move(c));
    m_connection = m_owned.back().get();
    setGConnection(m_connection);
    for (const QString &note : schema::takeUpgradeNotes())
        ui::message(note, QString(), ui::Icon::Information, QMessageBox::Ok);
    return ensureAdministrator();
}

QString KelvoSecurity::fileCheckFailure(db::Connection &c)
{
    try {
        // The check reports damage by throwing; here that becomes text, so callers can test for an
        // empty string.
        c.awaitFileCheck();
        return {};
    } catch (const db::Error &e) {
        return e.message();
    }
}

bool KelvoSecurity::ensureAdministrator()
{
    try {
        if (logins::hasLogins(*m_connection))
            return true;
        AdminSetupDialog d;
        d.setWindowTitle(m_appTitle.isEmpty() ? d.windowTitle() : m_appTitle + tr(" - Administrator"));
        if (execModal(&d) != QDialog::Accepted) {
            m_lastError = tr("No administrator was set up, so nobody can log in.");
            ui::error(m_lastError);
            return false;
        }
        // The pass is made after the dialog has closed, so it does not span the time the user
        // spends typing.
        const db::WritePass pass;   // nobody is logged in: the write itself decides that no login exists yet
        logins::createAdministrator(*m_connection, d.loginName(), d.password());
        return true;
    } catch (const db::WriteRefused &e) {
        // A refused write is no failure of Connect: returning true leads on to the login dialog.
        ui::message(e.message(), e.title(), ui::Icon::Information);   // the login follows
        return true;
    } catch (const db::Error &e) {
        const QString damage = fileCheckFailure(*m_connection);
        m_lastError = damage.isEmpty() ? e.message() : damage;
        ui::error(m_lastError);
        return false;
    }
}

// ---------------------------------------------------------------- logging in

qint64 KelvoSecurity::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

// The obstacles are tested in order before the password, and the first that applies gives the
// message. An attempt stopped by one of them is not counted as a failure.
bool KelvoSecurity::Authenticate(const QString &loginName, const QString &password, QString *message)
{
    QString why;
    bool ok = false;
    if (!m_connection) {
        why = tr("The database is not connected.");
    } else if (const QString damage = fileCheckFailure(*m_connection); !damage.isEmpty()) {
        why = damage;       // nobody works in a damaged file
    } else if (const qint64 wait = m_throttle.waitMs(now()); wait > 0) {
        // Rounded up to whole seconds: 1500 ms is shown as 2 and 1 ms as 1, so the text never says
        // 0.
        why = tr("Too many failed attempts. Please wait %1 seconds and try again.").arg((wait + 999) / 1000);
    } else if (const db::WritePass loggingIn; !schema::watchRestoresAtLogin(*m_connection)) {
        // The stamp is read before the login's rows: a restore made after it refuses this desk's
        // writes until it logs in again. While one runs, the rows are the old ones: no login.
        why = QString::fromLatin1(schema::kRestoringText);
    } else {
        // loggingIn, declared in the condition above, is still in scope in this branch, so the
        // pass also covers checkLogin. Moving this call out of the chain would end the pass before
        // it.
        const logins::LoginCheck r = logins::checkLogin(*m_connection, loginName, password);
        if (r.outcome == logins::Outcome::Ok) {
            m_throttle.succeeded();
            // Set on success alone: after a failed attempt at log-off the previous login stays
            // current.
            m_loginId = r.loginId;
            m_loginName = r.loginName;
            ok = true;
        } else {
            m_throttle.failed(now());
            why = r.outcome == logins::Outcome::Discontinued ? tr("This login has been discontinued.")
                                                             : tr("The login name or the password is not correct.");
        }
    }
    if (message)
        *message = why;
    return ok;
}

QDialog *KelvoSecurity::LoginForm()
{
    if (!m_loginForm)
        m_loginForm = new LoginDialog(*this);
    static_cast<LoginDialog *>(m_loginForm.data())->prepare();
    return m_loginForm;
}

void KelvoSecurity::loginAccepted()
{
    m_loginCancelled = false;
    // The windows are shown by the first login at start-up. Clearing the mode keeps a later login
    // from showing them again.
    if (m_startupMode && !m_logOffMode) {
        m_startupMode = false;
        if (m_splashForm) {
            m_splashForm->show();
            QCoreApplication::processEvents();
            // With the splash as its context, the timer is dropped if that window is destroyed
            // within the 1.5 seconds.
            QTimer::singleShot(1500, m_splashForm, &QWidget::close);
        }
        if (m_mainForm)
            m_mainForm->show();
    }
    emit loggedIn(m_loginId);
}

void KelvoSecurity::loginRejected()
{
    // Set before the signal and the quit handler, so both can already read LoginCancelled().
    m_loginCancelled = true;
    emit loginGivenUp();
    // At start-up nothing else is running; at log-off the program ends the same way.
    if (m_quit)
        m_quit();
    else
        QCoreApplication::quit();
}

// ---------------------------------------------------------------- security windows

bool KelvoSecurity::isAdministrator() const
{
    if (!m_connection || m_loginId == 0)
        return false;
    try {
        return logins::isAdministrator(*m_connection, m_loginId);
    } catch (const db::Error &) {
        // A database error counts as no administrator, so doubt gives no access.
        return false;
    }
}

QDialog *KelvoSecurity::ChangePasswordForm()
{
    if (!m_changePasswordForm)
        m_changePasswordForm = new ChangePasswordDialog(*this);
    static_cast<ChangePasswordDialog *>(m_changePasswordForm.data())->prepare();
    return m_changePasswordForm;
}

QDialog *KelvoSecurity::UsersForm()
{
    if (!m_usersForm)
        m_usersForm = new UsersDialog(*this);
    static_cast<UsersDialog *>(m_usersForm.data())->refresh();
    return m_usersForm;
}

QDialog *KelvoSecurity::GroupsForm()
{
    if (!m_groupsForm)
        m_groupsForm = new GroupsDialog(*this);
    static_cast<GroupsDialog *>(m_groupsForm.data())->refresh();
    return m_groupsForm;
}

int KelvoSecurity::execModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (m_modalHook)
        return m_modalHook(dialog);
    return dialog->exec();
}

void KelvoSecurity::reset()
{
    // The QPointers turn null by themselves, so the next request builds fresh dialogs. Deleting a
    // null one does nothing.
    delete m_loginForm.data();
    delete m_changePasswordForm.data();
    delete m_usersForm.data();
    delete m_groupsForm.data();
    m_appTitle.clear();
    m_appPath.clear();
    m_lastError.clear();
    m_loginName.clear();
    m_mainForm = m_splashForm = m_menuBar = nullptr;
    m_startupMode = m_logOffMode = m_loginCancelled = false;
    m_loginId = 0;
    m_connection = nullptr;
    m_haveSettings = false;
    m_settings = {};
    m_modalHook = {};
    m_quit = {};
    m_clock = {};
    m_throttle = {};
    // Connections opened by Connect stay open: windows of a test may still read them.
}

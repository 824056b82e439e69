// The login component: connecting, the first administrator, logging in and off, and its
// password, users and groups windows, on both engines.
#include "config.h"
#include "encodedtext.h"
#include "kelvosecurity.h"
#include "logins.h"
#include "msganswer.h"
#include "restorestamp.h"
#include "schema.h"
#include "security.h"
#include "testdb.h"
#include "windows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <sodium.h>

#include <future>
#include <mutex>
#include <thread>

namespace {

// Compared whole against the answered messages in groupsFormRefusesRightsChangedElsewhere, so a
// change of wording in the component has to be made here too.
const QString kChanged = QStringLiteral("This record was changed on another workstation after you opened it. "
                                        "It is shown now as it was saved there; please make your change again.");

// One instance serves the whole process, so the login, the connection, the modes and the hooks set
// by one test would reach the next. That is why init() and cleanup() both reset it.
KelvoSecurity &sec() { return KelvoSecurity::instance(); }

// The blank and the apostrophe are there on purpose to be carried through key events, hashing and
// checking; a plain word would not exercise them.
const QString kAdminPassword = QStringLiteral("Adm1n pass'word");
// loginOutcomes_data() builds its near misses on this value: "clerk-2025" differs in one digit and
// "CLERK-2024" only in case. Change them together.
const QString kClerkPassword = QStringLiteral("clerk-2024");

// Looks a control up by object name and type. The callers use the pointer at once without testing
// it for null, so the name must match a control of type T in that form.
template <typename T> T *child(QWidget *w, const char *name) { return testsupport::findControl<T>(w, name); }

// Clears the box first, so a second call on the same box replaces the text instead of adding to
// it. The text goes in as single key events, as a user would type it.
void type(QWidget *form, const char *box, const QString &text)
{
    auto *e = child<QLineEdit>(form, box);
    e->clear();
    QTest::keyClicks(e, text);
}

// The click is delivered before this returns, and so is whatever the button sets off, modal
// dialogs and message boxes included. Modal hooks and prepared answers must therefore be in place
// before the call.
void click(QWidget *form, const char *button) { QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton); }

// Fills the login dialog and presses OK; the dialog's result tells whether it closed accepted.
void loginWith(QDialog *d, const QString &name, const QString &password)
{
    type(d, "txt_LoginName", name);
    type(d, "txt_Password", password);
    click(d, "cmd_OK");
}

// A login as the employees window keeps it: type 2 ("Operator") and that type's rights.
void addClerk(db::Connection &c)
{
    // The guard needs a named variable: it covers the writes until the scope ends, where an
    // unnamed temporary would be gone before the first insert.
    const testdb::FixtureWrite fixture;
    c.exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (2, 'Clerk')"));
    // The login gets a copy of type 2's rights as they are at this moment, not a reference to the
    // type. A later change of Operator's rights therefore leaves the clerk on the earlier ones,
    // which groupsForm() and loginsNotFollowingTheirType() build on. Name and type are stored
    // encoded, the password as a hash.
    c.exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString,"
                          " Discontinue, BackDateWorkingAllowed) VALUES (2, ?, 2, ?, ?, ?, 0, 0)"),
           {EncodeText(QStringLiteral("clerk"), 50), logins::hashPassword(kClerkPassword),
            EncodeText(QStringLiteral("Operator"), 50), logins::loginTypeRights(c, QStringLiteral("2")).trimmed()});
}

// A database with the administrator "admin" and the clerk, handed to the component.
db::Connection &prepared()
{
    db::Connection &c = testdb::fresh();
    // The administrator comes first and takes employee code 1; addClerk() then uses the fixed code
    // 2. The tests count on these numbers, for example when LoginID() is compared with 1 or 2.
    testdb::asFixture([&] { return logins::createAdministrator(c, QStringLiteral("admin"), kAdminPassword); });
    addClerk(c);
    // With a ready connection handed over, a test can log in at once, without connection settings
    // and without the first administrator's dialog.
    sec().useConnection(&c);
    return c;
}

// The rights objects "Item 1" to "Item 3" (keys "mnuItem1" ...), at positions 1 to 3.
void addItems(db::Connection &c)
{
    const testdb::FixtureWrite fixture;
    // The id is also the object's place in a type's rights letters: object 1 has letter 0, object
    // 3 has letter 2. The tests read the saved letters by that rule.
    for (int id : {1, 2, 3})
        c.exec(QStringLiteral("INSERT INTO sec_RightsObjects (ObjectId, ObjectName, ObjectType, MenuName, ObjectLetters)"
                              " VALUES (?, ?, ?, ?, ?)"),
               {id, EncodeText(QStringLiteral("Item %1").arg(id), 40), EncodeText(QStringLiteral("Form"), 15),
                EncodeText(QStringLiteral("mnuItem%1").arg(id), 40), EncodeText(QStringLiteral("NA"), 20)});
}

// Logs in without the dialog and drops the reason, for tests that need only yes or no. A failed
// call still counts towards the pause after failures, just like one made in the window.
bool logIn(const QString &name, const QString &password)
{
    QString why;
    return sec().Authenticate(name, password, &why);
}

} // namespace

// Qt Test calls the private slots in the order of their declaration: initTestCase() once, then
// init() and cleanup() around each test and each row of a slot's _data() partner. The tests work
// on two levels: they call the logins functions and the component directly, or they drive its
// windows through the object names of their controls. Modal dialogs are filled by a hook, message
// boxes by a MessageAnswerer, so no test waits for a person.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartAsksForAdministratorThenLogsIn();
    void firstStartGivenUp();
    void unreachableDatabaseIsNamed();
    void foreignDatabaseIsRefusedUntouched();
    void damagedOrReadOnlyFileIsSaidAtStart();
    void fileFaultsAreSaidAtStart_data();
    void fileFaultsAreSaidAtStart();
    void damageFoundBesideTheLoginLetsNobodyIn();
    void connectionSettings();
    void loginOutcomes_data();
    void loginOutcomes();
    void storedPasswordIsNeverTheTypedText();
    void passwordsHashedAtTheProgramsCost_data();
    void passwordsHashedAtTheProgramsCost();
    void failuresAreSlowedDown();
    void restoreElsewhereRefusesWritesUntilTheNextLogin();
    void startupLoginShowsMainWindow();
    void enterInPasswordIsOneAttempt();
    void loginKeepsPaintingWhileTheFileIsChecked();
    void startupLoginGivenUpEndsProgram();
    void logOffThenCancelledLoginEndsProgram();
    void logOffThenAnotherLogin();
    void logOffTypesTheNameOverThePrevious();
    void changePasswordForm();
    void discontinuedLoginKeepsItsPassword();
    void groupsForm();
    void groupsFormRefusesRightsChangedElsewhere();
    void loginsNotFollowingTheirType_data();
    void loginsNotFollowingTheirType();
    void groupsFormShowsMenuCaptions();
    void usersForm();
    void usersFormOnALoginDeletedMeanwhile_data();
    void usersFormOnALoginDeletedMeanwhile();
    void writesCutOnAnotherDesk_data();
    void writesCutOnAnotherDesk();
    void firstAdministratorSetUpElsewhereMeanwhile();

private:
    // Counted by the quit handler that init() installs in place of ending the process, so a test
    // can ask whether, and how often, the program would have ended.
    int m_quits = 0;
    // The component's clock, in the same unit as Throttle::delayAfter(). Tests move it forward
    // instead of sleeping. init() does not set it back, so what failuresAreSlowedDown() adds stays
    // for the tests after it.
    qint64 m_now = 1'000'000;
};

void TestLogin::initTestCase()
{
    // Test mode moves the standard locations away from the user's real data. It has to be on, and
    // the names below set, before a location is asked for or a default QSettings is made, since
    // both are derived from them.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("MarloTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_login"));
}

void TestLogin::init()
{
    // The reset comes before the handlers are installed, so that they are in place when the test
    // begins whatever the reset clears.
    sec().reset();
    m_quits = 0;
    sec().setQuitHandler([this] { ++m_quits; });
    sec().setClock([this] { return m_now; });
    // connectionSettings() stores a server's address under "Database" and also expects the
    // defaults at its own start. Removing the group keeps stored values from one test, or an
    // earlier run, out of the next.
    QSettings().remove(QStringLiteral("Database"));
}

void TestLogin::cleanup()
{
    // Runs even when a failed check ended the test early, at a point where hooks may still refer
    // to locals of that test.
    sec().reset();
}

// On an empty database Connect() itself brings up the first administrator's dialog and sets up the
// tables; logging in is a separate step after it. The second half resets the component and
// connects to the same database, where the dialog must not come again.
void TestLogin::firstStartAsksForAdministratorThenLogsIn()
{
    testdb::freshEmpty();
    // Kept for the whole test, because the second start has to open the same database after the
    // reset.
    const db::Settings where = testdb::currentSettings();
    sec().setConnectionSettings(where);
    MessageAnswerer answers;
    int asked = 0;
    // Takes the place of running the dialog: it fills the controls, presses the buttons and hands
    // back the result code. A dialog with another object name is rejected and not counted.
    sec().setModalHook([&](QDialog *d) {
        if (d->objectName() != QLatin1String("frm_FirstAdministrator"))
            return int(QDialog::Rejected);
        // Counts openings of the dialog, not presses of OK. The first press is refused and leaves
        // the same dialog open, so two presses still give 1.
        ++asked;
        type(d, "txt_LoginName", QStringLiteral("Boss"));
        type(d, "txt_Password", kAdminPassword);
        type(d, "txt_ConfirmPassword", QStringLiteral("typo"));
        click(d, "cmd_OK");                               // refused: the two differ
        type(d, "txt_ConfirmPassword", kAdminPassword);
        click(d, "cmd_OK");
        return d->result();
    });
    QVERIFY(sec().Connect());
    QCOMPARE(asked, 1);
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("The password and its confirmation do not match.")});
    db::Connection &c = *sec().Connection();
    QVERIFY(schema::isInitialised(c));
    // Name and type are stored encoded, so they are decoded before the comparison; compared as
    // read they would not match.
    const Recordset rs = c.query(QStringLiteral("SELECT LoginId, EmployeeCode, LoginName, Password, LoginType FROM LoginInfo"));
    QCOMPARE(rs.rowCount(), 1);
    QCOMPARE(rs.integer(0, QStringLiteral("EmployeeCode")), 1);
    QCOMPARE(DecodeText(rs.text(0, QStringLiteral("LoginName"))), QStringLiteral("Boss"));
    QCOMPARE(DecodeText(rs.text(0, QStringLiteral("LoginType"))), QStringLiteral("Administrator"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT EmployeeName FROM Employees WHERE EmployeeCode = 1")).toString(),
             QStringLiteral("Administrator"));

    QDialog *login = sec().LoginForm();
    login->show();
    // "boss" is typed where "Boss" was set up: the name is matched without regard to case.
    loginWith(login, QStringLiteral("boss"), kAdminPassword);
    QCOMPARE(login->result(), int(QDialog::Accepted));
    QCOMPARE(sec().LoginID(), 1);
    QVERIFY(sec().isAdministrator());
    QCOMPARE(GetRights(QStringLiteral("mnuAnything"), 1), QStringLiteral("NOTHING"));   // no rights objects yet

    // The second start finds the administrator and asks nothing.
    sec().reset();
    sec().setConnectionSettings(where);
    asked = 0;
    // Any dialog now would be counted and rejected, so asked staying 0 shows that the existing
    // administrator was recognised without a question.
    sec().setModalHook([&](QDialog *) { ++asked; return int(QDialog::Rejected); });
    QVERIFY(sec().Connect());
    QCOMPARE(asked, 0);
    QVERIFY(logIn(QStringLiteral("Boss"), kAdminPassword));
}

// Cancel differs from a failed connection: Connect() returns false with one message and an error
// text, yet Connection() stays usable. The login table exists by then and is empty, so nothing
// half made is left in it.
void TestLogin::firstStartGivenUp()
{
    testdb::freshEmpty();
    sec().setConnectionSettings(testdb::currentSettings());
    MessageAnswerer answers;
    sec().setModalHook([](QDialog *d) { click(d, "cmd_Cancel"); return d->result(); });
    QVERIFY(!sec().Connect());
    QVERIFY(!sec().LastError().isEmpty());
    QCOMPARE(answers.count(), 1);
    QCOMPARE(sec().Connection()->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginInfo")).toInt(), 0);
}

void TestLogin::unreachableDatabaseIsNamed()
{
    const db::Settings nowhere = testdb::unreachable();
    sec().setConnectionSettings(nowhere);
    MessageAnswerer answers;
    QVERIFY(!sec().Connect());
    // No connection object is left after the failure, unlike after a cancelled first start, where
    // Connection() can still be queried.
    QVERIFY(!sec().Connection());
    // A server's database is known by its name, a SQLite database by its file; the error has to
    // name whichever the user would look for.
    const QString name = nowhere.driver == QLatin1String("QPSQL") ? nowhere.database : nowhere.file;
    QVERIFY2(sec().LastError().contains(name), qPrintable(sec().LastError()));
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.last().icon, ui::Icon::Critical);
}

// Pointed at another program's database: refused with a message naming it, and left as it was
// (a SQLite file keeps its bytes and its journal mode).
void TestLogin::foreignDatabaseIsRefusedUntouched()
{
    db::Connection &made = testdb::freshEmpty();
    {
        const testdb::FixtureWrite fixture;
        made.exec(QStringLiteral("CREATE TABLE Patients (PatientID INTEGER, PatientName VARCHAR(50))"));
        made.exec(QStringLiteral("INSERT INTO Patients VALUES (1, 'Someone')"));
    }
    const db::Settings where = testdb::currentSettings();
    // Reads the file anew at each call, so one lambda serves for the state before the refused
    // start and after it.
    auto checksum = [&] {
        QFile f(where.file);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    };
    QByteArray before;
    // The journal mode is switched before the checksum is taken, because the mode is recorded in
    // the file's header and the switch itself can change bytes. Taken the other way round, the
    // comparison at the end could fail without the component having written.
    if (made.isSQLite()) {
        testdb::leaveInRollbackJournal(made);   // as another program would leave it
        before = checksum();
    }
    sec().setConnectionSettings(where);
    MessageAnswerer answers;
    QVERIFY(!sec().Connect());
    QCOMPARE(answers.count(), 1);
    const QString name = made.isSQLite() ? QDir::toNativeSeparators(where.file) : where.database;
    QVERIFY2(answers.last().text.contains(name) && answers.last().text.contains(QStringLiteral("another program")),
             qPrintable(answers.last().text));
    // The reset comes before the checks, so they also cover whatever the component does when it
    // lets go of the database.
    sec().reset();
    // The refusal has to come before the tables are set up: none of the program's own may appear
    // beside the other program's Patients.
    QVERIFY(!made.tableExists(QStringLiteral("Voucher")));
    if (made.isSQLite()) {
        QCOMPARE(checksum(), before);
        QCOMPARE(made.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    }
}

// A damaged or read-only file is said at start, not at some later save.
void TestLogin::damagedOrReadOnlyFileIsSaidAtStart()
{
    if (testdb::isPostgres())
        QSKIP("the server keeps its own files");
    db::Settings where = testdb::currentSettings();
    where.file = QDir(testdb::folder()).filePath(QStringLiteral("damaged.db"));
    testdb::writeDamagedFile(where.file);
    sec().setConnectionSettings(where);
    MessageAnswerer answers;
    QVERIFY(!sec().Connect());
    QCOMPARE(answers.count(), 1);
    QVERIFY2(answers.last().text.contains(QStringLiteral("The database file \"%1\" is damaged").arg(where.file)),
             qPrintable(answers.last().text));
    sec().reset();

    where.file = QDir(testdb::folder()).filePath(QStringLiteral("readonly.db"));
    {
        // The inner block closes this connection before the file is made read-only, so the
        // component is the one to open it in that state.
        std::unique_ptr<db::Connection> c(db::Connection::open(where));
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
        }
        // In rollback journal mode the file stands by itself. In WAL mode SQLite also works with a
        // -wal and a -shm file beside it, and a read-only file would then fail in another way than
        // the one meant here.
        testdb::leaveInRollbackJournal(*c);
    }
    if (!testdb::makeReadOnly(where.file))
        QSKIP("no file can be made read-only here");
    sec().setConnectionSettings(where);
    // Drops the message about the damaged file, so the count of 1 below belongs to the read-only
    // one.
    answers.clear();
    // The result is kept and the file made writable again before anything is checked: a failed
    // QVERIFY returns from the test at once and would leave a read-only file behind.
    const bool connected = sec().Connect();
    testdb::undoReadOnly(where.file);
    QVERIFY(!connected);
    QCOMPARE(answers.count(), 1);
    QVERIFY2(answers.last().text.contains(QStringLiteral("The database file \"%1\" is read-only").arg(where.file)),
             qPrintable(answers.last().text));
    sec().reset();
}

void TestLogin::fileFaultsAreSaidAtStart_data()
{
    // "fault" picks the branch that prepares the file; "said" is what must follow the file name in
    // the message, as in: The database file "..." is in use by another program.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    // An ordinary user's file in a folder he may not write either: SQLite opens it for reading
    // and fails at the first read.
    QTest::newRow("read-only file and folder") << QStringLiteral("read-only") << QStringLiteral("is read-only: nothing could be saved");
    // Another program keeps a transaction open, or the whole file, longer than the program waits.
    QTest::newRow("another program writing") << QStringLiteral("writing") << QStringLiteral("is in use by another program");
    // A harder lock than in the row above. An open write transaction that is not yet committed
    // still lets others read, while this one keeps even readers out.
    QTest::newRow("another program holding it") << QStringLiteral("exclusive") << QStringLiteral("is in use by another program");
}

// Makes a sound database of the program's own in a folder by itself, brings the row's fault on it,
// connects, takes the fault away and only then checks. The database has its tables and its
// administrator, so the refusal is due to the fault alone.
void TestLogin::fileFaultsAreSaidAtStart()
{
    if (testdb::isPostgres())
        QSKIP("the server keeps its own files");
    QFETCH(QString, fault);
    QFETCH(QString, said);
    db::Settings where = testdb::currentSettings();
    const QString folder = QFileInfo(where.file).absoluteDir().filePath(QStringLiteral("faults"));
    // A run that was broken off may have left the folder read-only, and then its contents could
    // not be removed. The permission is given back first so that each row starts with an empty
    // folder.
    if (QFileInfo::exists(folder))
        testdb::undoFolderReadOnly(folder);
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    where.file = QDir(folder).filePath(QStringLiteral("hotel.db"));
    {
        std::unique_ptr<db::Connection> made(db::Connection::open(where));
        testdb::asFixture([&] {
            schema::create(*made);
            logins::createAdministrator(*made, QStringLiteral("admin"), kAdminPassword);
        });
        // Outside WAL mode a write under locking_mode=EXCLUSIVE takes the file's exclusive lock
        // and keeps it after the commit. The branch below depends on that.
        if (fault == QLatin1String("exclusive"))
            testdb::leaveInRollbackJournal(*made);
    }
    std::unique_ptr<db::Connection> other;
    if (fault == QLatin1String("read-only")) {
        // The first call may have succeeded when the second fails, so both are undone before the
        // row is skipped.
        if (!testdb::makeReadOnly(where.file) || !testdb::makeFolderReadOnly(folder)) {
            testdb::undoReadOnly(where.file);
            testdb::undoFolderReadOnly(folder);
            QSKIP("no file or folder can be made read-only here");
        }
    } else {
        other.reset(db::Connection::open(where));
        // This only sets the mode. The lock is taken by the write that follows, which is why the
        // update is needed in this row as well.
        if (fault == QLatin1String("exclusive"))
            other->query(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        const testdb::FixtureWrite fixture;     // the other program's write
        other->begin();
        // Sets the column to itself: it takes the write lock without changing a value. In the
        // "writing" row no commit follows, so the transaction stays open until the connection is
        // closed further down.
        other->exec(QStringLiteral("UPDATE Employees SET EmployeeName = EmployeeName"));
        if (fault == QLatin1String("exclusive"))
            other->commit();        // the lock stays: the other program keeps the file to itself
    }
    sec().setConnectionSettings(where);
    MessageAnswerer answers;
    const bool connected = sec().Connect();
    // Lock and permissions are taken away before the first check, since a failing check leaves the
    // function and the next row, or the next run, would meet them.
    other.reset();
    testdb::undoFolderReadOnly(folder);
    testdb::undoReadOnly(where.file);
    QVERIFY(!connected);
    QCOMPARE(answers.count(), 1);
    QVERIFY2(answers.last().text.contains(QStringLiteral("The database file \"%1\" %2").arg(where.file, said)),
             qPrintable(answers.last().text));
}

// The whole file is checked beside the login window, not before it: a damaged database of ours
// still shows the login, which says the damage and lets nobody in, and nothing is written to it.
void TestLogin::damageFoundBesideTheLoginLetsNobodyIn()
{
    if (testdb::isPostgres())
        QSKIP("the server keeps its own files");
    db::Settings where = testdb::currentSettings();
    where.file = QFileInfo(where.file).absoluteDir().filePath(QStringLiteral("damaged-ours.db"));
    testdb::writeDamagedDatabase(where.file);
    {
        // The administrator is added after the damage was done, so the damage lies where neither
        // opening the file nor these writes come across it. Name and password are right, which
        // leaves the whole-file check as the reason for the refusal below.
        std::unique_ptr<db::Connection> c(db::Connection::open(where));
        testdb::asFixture([&] { return logins::createAdministrator(*c, QStringLiteral("admin"), kAdminPassword); });
    }
    sec().setConnectionSettings(where);
    MessageAnswerer answers;
    // Opening succeeds and says nothing; the damage is reported by Authenticate(), through its
    // reason text.
    QVERIFY(sec().Connect());
    QCOMPARE(answers.count(), 0);
    QString why;
    QVERIFY(!sec().Authenticate(QStringLiteral("admin"), kAdminPassword, &why));
    QVERIFY2(why.contains(QStringLiteral("The database file \"%1\" is damaged").arg(where.file)), qPrintable(why));
    QCOMPARE(sec().LoginID(), 0);
    db::Connection &c = *sec().Connection();
    // These writes go straight to the connection, with no window between. The refusal therefore
    // has to sit in exec() itself and reach the caller as a db::Error, for an update as for an
    // insert.
    for (const QString &write : {QStringLiteral("UPDATE Employees SET EmployeeName = 'changed'"),
                                 QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (9, 'new')")}) {
        try {
            c.exec(write);
            QFAIL(qPrintable(QStringLiteral("written to a damaged file: ") + write));
        } catch (const db::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("is damaged")), qPrintable(e.message()));
        }
    }
    // Reading still works after the damage was found, which lets this query confirm that neither
    // write got in.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE EmployeeName IN ('changed', 'new')")).toInt(), 0);
}

void TestLogin::connectionSettings()
{
    // init() has emptied the group, so these are the defaults: SQLite, with its file below the
    // application's data folder.
    db::Settings s = KelvoSecurity::connectionSettings();
    QCOMPARE(s.driver, QStringLiteral("QSQLITE"));
    QVERIFY(s.file.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));

    QSettings store;
    store.setValue(QStringLiteral("Database/Driver"), QStringLiteral("QPSQL"));
    store.setValue(QStringLiteral("Database/Host"), QStringLiteral("db.hotel.lan"));
    store.setValue(QStringLiteral("Database/Port"), 5433);
    store.setValue(QStringLiteral("Database/Name"), QStringLiteral("hotel"));
    store.setValue(QStringLiteral("Database/User"), QStringLiteral("frontdesk"));
    // A password found in the settings is ignored: the five values beside it come through, while
    // s.password stays empty.
    store.setValue(QStringLiteral("Database/Password"), QStringLiteral("never read"));
    store.sync();
    s = KelvoSecurity::connectionSettings();
    QCOMPARE(s.driver, QStringLiteral("QPSQL"));
    QCOMPARE(s.host, QStringLiteral("db.hotel.lan"));
    QCOMPARE(s.port, 5433);
    QCOMPARE(s.database, QStringLiteral("hotel"));
    QCOMPARE(s.user, QStringLiteral("frontdesk"));
    QVERIFY(s.password.isEmpty());
}

void TestLogin::loginOutcomes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("discontinued");
    // 0 stands for a refused login. The test derives the expected return value from it as well, so
    // no separate column is needed.
    QTest::addColumn<int>("loginId");
    QTest::addColumn<QString>("message");
    // Shared by the rows for a wrong password, an unknown name and an empty name: the answer does
    // not tell whether the name exists.
    const QString wrong = QStringLiteral("The login name or the password is not correct.");
    QTest::newRow("right") << "clerk" << kClerkPassword << false << 2 << QString();
    QTest::newRow("name without regard to case and blanks") << " CLERK " << kClerkPassword << false << 2 << QString();
    QTest::newRow("wrong password") << "clerk" << "clerk-2025" << false << 0 << wrong;
    QTest::newRow("password with other case") << "clerk" << "CLERK-2024" << false << 0 << wrong;
    QTest::newRow("unknown name") << "clark" << kClerkPassword << false << 0 << wrong;
    QTest::newRow("empty name") << "" << "" << false << 0 << wrong;
    QTest::newRow("discontinued") << "clerk" << kClerkPassword << true << 0 << "This login has been discontinued.";
    // That a login is discontinued is told only to someone who gives its right password. With a
    // wrong one the general message comes, as for any other login.
    QTest::newRow("discontinued, wrong password") << "clerk" << "x" << true << 0 << wrong;
}

void TestLogin::loginOutcomes()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, discontinued);
    QFETCH(int, loginId);
    QFETCH(QString, message);
    db::Connection &c = prepared();
    if (discontinued)
        testdb::asPress([&] { return logins::setDiscontinued(c, 2, true); });
    QString why;
    QCOMPARE(sec().Authenticate(name, password, &why), loginId != 0);
    QCOMPARE(sec().LoginID(), loginId);
    QCOMPARE(why, message);
}

void TestLogin::storedPasswordIsNeverTheTypedText()
{
    db::Connection &c = prepared();
    // The first change replaces the password; the second offers the replaced one as the old
    // password and is refused. So "second one" is what the clerk logs in with at the end, and
    // "third" was not stored.
    QCOMPARE(testdb::asPress([&] { return logins::changePassword(c, 2, kClerkPassword, QStringLiteral("second one")); }), logins::Outcome::Ok);
    QCOMPARE(testdb::asPress([&] { return logins::changePassword(c, 2, kClerkPassword, QStringLiteral("third")); }), logins::Outcome::Refused);   // old one no longer holds
    const QStringList typed{kAdminPassword, kClerkPassword, QStringLiteral("second one")};
    const Recordset rs = c.query(QStringLiteral("SELECT Password FROM LoginInfo"));
    QCOMPARE(rs.rowCount(), 2);
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString stored = rs.text(r, QStringLiteral("Password"));
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        for (const QString &t : typed) {
            QVERIFY(!stored.contains(t));
            // A password merely put through EncodeText() would pass the plain comparison, so the
            // stored text is looked at through the encoding in both directions too.
            QVERIFY(!DecodeText(stored).contains(t));
            QVERIFY(!EncodeText(stored, int(stored.size())).contains(t));
        }
    }
    QVERIFY(logIn(QStringLiteral("clerk"), QStringLiteral("second one")));
}

// A login reads the restore stamp: a restore on another desk after it refuses this desk's
// writes until it logs in again.
void TestLogin::restoreElsewhereRefusesWritesUntilTheNextLogin()
{
    db::Connection &c = prepared();
    QVERIFY(logIn(QStringLiteral("clerk"), kClerkPassword));
    // The stamp is written over a second connection, so this desk's connection has no part in it
    // and can learn of the change only from the database.
    testdb::asFixture([] { schema::stampRestore(*testdb::second()); });   // as a restore on another desk leaves it
    const QString write = QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (3, 'Later')");
    try {
        // The same statement is run twice in this test. Here it throws and leaves the count at 0;
        // after the new login it goes through and the count is 1, so the login alone makes the
        // difference.
        testdb::asPress([&] { c.exec(write); });
        QFAIL("a desk logged in before the restore wrote");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), QString::fromLatin1(schema::kRestoredText));
    }
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE EmployeeCode = 3")).toInt(), 0);
    QVERIFY(logIn(QStringLiteral("clerk"), kClerkPassword));
    testdb::asPress([&] { c.exec(write); });
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE EmployeeCode = 3")).toInt(), 1);
}

void TestLogin::passwordsHashedAtTheProgramsCost_data()
{
    QTest::addColumn<bool>("programs");
    // The start of the stored hash, which carries its own parameters. libsodium gives the memory
    // in bytes and the hash in KiB, hence the division: 67108864 / 1024 gives "m=65536,t=2" for
    // the program's row.
    QTest::addColumn<QString>("made");
    // libsodium's interactive limits: 64 MiB of memory and two passes.
    QTest::newRow("the program's") << true
        << QStringLiteral("$argon2id$v=19$m=%1,t=%2,p=1$").arg(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024).arg(crypto_pwhash_OPSLIMIT_INTERACTIVE);
    // The smallest limits libsodium accepts: 8192 / 1024 gives "m=8,t=1", cheap enough to make a
    // login in nearly every test.
    QTest::newRow("the tests' least") << false
        << QStringLiteral("$argon2id$v=19$m=%1,t=%2,p=1$").arg(crypto_pwhash_MEMLIMIT_MIN / 1024).arg(crypto_pwhash_OPSLIMIT_MIN);
}

// Every other test hashes at the least cost: the program's own is the one it had before the
// test program lowered it, and a login made at either cost logs in.
void TestLogin::passwordsHashedAtTheProgramsCost()
{
    QFETCH(bool, programs);
    QFETCH(QString, made);
    QVERIFY(testdb::programHashCost() == logins::HashCost::Program);
    logins::setHashCost(programs ? testdb::programHashCost() : logins::HashCost::Least);
    // The cost holds for the whole process. The guard puts it back to the least even when a check
    // fails, or the tests after this one would hash at the program's cost.
    const auto least = qScopeGuard([] { logins::setHashCost(logins::HashCost::Least); });
    db::Connection &c = testdb::fresh();
    testdb::asFixture([&] { return logins::createAdministrator(c, QStringLiteral("admin"), kAdminPassword); });
    const QString stored = c.scalar(QStringLiteral("SELECT Password FROM LoginInfo WHERE EmployeeCode = ?"),
                                    {logins::kSetUpLoginId}).toString();
    QVERIFY2(stored.startsWith(made), qPrintable(stored));
    // The cost is swapped between making the login and checking it. The check has to go by the
    // parameters stored in the hash; one that used the current setting would refuse the right
    // password here.
    logins::setHashCost(programs ? logins::HashCost::Least : testdb::programHashCost());
    QCOMPARE(logins::checkLogin(c, QStringLiteral("admin"), kAdminPassword).outcome, logins::Outcome::Ok);
    // The counterpart to the line above: accepting hashes of either cost must not mean accepting
    // any password.
    QCOMPARE(logins::checkLogin(c, QStringLiteral("admin"), kClerkPassword).outcome, logins::Outcome::Refused);
}

void TestLogin::failuresAreSlowedDown()
{
    prepared();
    qint64 last = 0;
    // The delay may stay level from one failure to the next but not fall, and does not exceed
    // 30000 within these ten.
    for (int n = 1; n <= 10; ++n) {   // grows, but stays bounded
        const qint64 d = logins::Throttle::delayAfter(n);
        QVERIFY(d >= last && d <= 30000);
        last = d;
    }
    QVERIFY(logins::Throttle::delayAfter(3) > 0);

    for (int i = 0; i < 3; ++i)
        QVERIFY(!logIn(QStringLiteral("clerk"), QStringLiteral("guess %1").arg(i)));
    QString why;
    QVERIFY(!sec().Authenticate(QStringLiteral("clerk"), kClerkPassword, &why));   // even the right one waits
    QVERIFY2(why.contains(QLatin1String("wait")), qPrintable(why));
    // Moves the clock by exactly the pause after three failures, and the right password is then
    // accepted at once. So the end of the pause already counts as over, and the attempt refused
    // during it did not lengthen it.
    m_now += logins::Throttle::delayAfter(3);
    QVERIFY(sec().Authenticate(QStringLiteral("clerk"), kClerkPassword, &why));
    // The success before this cleared the earlier three failures. This is failure number one
    // again, which brings no pause, so the next line can log in without moving the clock; had the
    // count gone on, it would be the fourth.
    QVERIFY(!logIn(QStringLiteral("clerk"), QStringLiteral("again")));   // the count started anew
    QVERIFY(logIn(QStringLiteral("clerk"), kClerkPassword));
}

void TestLogin::startupLoginShowsMainWindow()
{
    prepared();
    QWidget mainForm, splash;
    sec().setAppTitle(QStringLiteral("Marlo Hotel"));
    sec().setMainForm(&mainForm);
    sec().setSplashForm(&splash);
    // In this mode the login is an ordinary window that is not modal, and a successful login
    // brings up the main window itself. The test shows neither mainForm nor splash, so their being
    // visible at the end is the component's doing.
    sec().setStartupMode(true);
    QSignalSpy done(&sec(), &KelvoSecurity::loggedIn);
    QVERIFY(sec().Connect());
    QDialog *login = sec().LoginForm();
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login));
    QVERIFY(!login->isModal());

    MessageAnswerer answers;
    loginWith(login, QStringLiteral("admin"), QStringLiteral("nope"));
    QCOMPARE(answers.last().text, QStringLiteral("The login name or the password is not correct."));
    QVERIFY(login->isVisible());
    // After a refusal the window stays open with the password box emptied, ready for the next try.
    QVERIFY(child<QLineEdit>(login, "txt_Password")->text().isEmpty());
    QVERIFY(!mainForm.isVisible());

    loginWith(login, QStringLiteral("admin"), kAdminPassword);
    QVERIFY(!login->isVisible());
    QVERIFY(mainForm.isVisible());
    QVERIFY(splash.isVisible());
    QCOMPARE(sec().LoginID(), 1);
    // Two attempts were made but the signal came once: the refused one does not send it.
    QCOMPARE(done.count(), 1);
    QVERIFY(!sec().LoginCancelled());
    QCOMPARE(m_quits, 0);
}

// One wrong password and one Enter: one box, one failure counted (so two of them leave the
// right password unpaused); the check runs under a busy cursor.
void TestLogin::enterInPasswordIsOneAttempt()
{
    prepared();
    sec().setStartupMode(true);
    QWidget mainForm;
    sec().setMainForm(&mainForm);
    QVERIFY(sec().Connect());
    QDialog *login = sec().LoginForm();
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login));
    bool busyWhileChecking = false;
    // The component asks for the time while it handles an attempt, so the clock serves as a probe:
    // it looks at the cursor at that moment and returns the same time as the handler from init().
    sec().setClock([&] {
        busyWhileChecking = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return m_now;
    });
    MessageAnswerer answers;
    type(login, "txt_LoginName", QStringLiteral("clerk"));
    for (int i = 1; i <= 2; ++i) {
        type(login, "txt_Password", QStringLiteral("guess"));
        // In a dialog, Enter can reach both the line edit and the default button. A box count
        // equal to the number of keys pressed shows one attempt each; if they doubled, two keys
        // would make four failures and the right password below would have to wait.
        QTest::keyClick(child<QLineEdit>(login, "txt_Password"), Qt::Key_Return);
        QCOMPARE(answers.count(), i);
    }
    QVERIFY(busyWhileChecking);
    // The busy cursor has to be taken off after a refusal too, not just after a success.
    QVERIFY(!QGuiApplication::overrideCursor());
    type(login, "txt_Password", kClerkPassword);
    QTest::keyClick(child<QLineEdit>(login, "txt_Password"), Qt::Key_Return);
    QCOMPARE(answers.count(), 2);
    QCOMPARE(sec().LoginID(), 2);
    QVERIFY(!login->isVisible());
}

// A login pressed while the whole-file check still reads a large file waits for it with the
// window painting (its events go on) under a busy cursor, then logs in.
void TestLogin::loginKeepsPaintingWhileTheFileIsChecked()
{
    if (testdb::isPostgres())
        QSKIP("the server keeps its own files");
    prepared();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::once_flag once;
    // The timer, the fallback thread and the guard at the end may each call this, from different
    // threads. A second set_value() on the same promise would throw, so call_once lets just the
    // first through.
    auto letGo = [&] { std::call_once(once, [&] { release.set_value(); }); };
    // Holds the file check until the promise is kept. The shared future is captured by value, so
    // the check has its own copy to wait on.
    db::Connection::setFileCheckPause([released] { released.wait(); });
    const auto unpause = qScopeGuard([] { db::Connection::setFileCheckPause({}); });
    // Without events while waiting nothing else would let the check go: a thread does, later.
    std::thread fallback([released, &letGo] {
        // If the login waited without handling events, the timer below would not fire and the test
        // would hang. After five seconds this lets the check go, and the test then fails on
        // ranWhileWaiting instead.
        if (released.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            letGo();
    });
    // Declared right after the thread, so it runs before the thread is destroyed; destroying a
    // thread that was not joined ends the process. Letting go first spares the join the rest of
    // the five seconds.
    const auto join = qScopeGuard([&] { letGo(); fallback.join(); });
    sec().setStartupMode(true);
    QWidget mainForm;
    sec().setMainForm(&mainForm);
    QVERIFY(sec().Connect());
    // Started only now, with the pause set, so the check is certain to be unfinished when OK is
    // pressed.
    sec().Connection()->checkFileMeanwhile();
    QDialog *login = sec().LoginForm();
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login));
    bool pressed = false, ranWhileWaiting = false, busy = false;
    // Runs inside the click on OK, if the waiting login handles events. That pressed is set while
    // LoginID() is still 0 proves it came during the wait, neither before the click nor after the
    // login. It then releases the check.
    QTimer::singleShot(300, login, [&] {
        ranWhileWaiting = pressed && sec().LoginID() == 0;
        busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        letGo();
    });
    pressed = true;
    loginWith(login, QStringLiteral("clerk"), kClerkPassword);
    QVERIFY(ranWhileWaiting);
    QVERIFY(busy);
    QCOMPARE(sec().LoginID(), 2);
    QVERIFY(!login->isVisible());
}

void TestLogin::startupLoginGivenUpEndsProgram()
{
    prepared();
    QWidget mainForm;
    sec().setMainForm(&mainForm);
    sec().setStartupMode(true);
    QVERIFY(sec().Connect());
    QDialog *login = sec().LoginForm();
    login->show();
    // Giving up at startup leaves no one logged in, so the program has nothing to go on with: the
    // quit handler is called once and the main window stays hidden.
    click(login, "cmd_Cancel");
    QVERIFY(sec().LoginCancelled());
    QCOMPARE(m_quits, 1);
    QVERIFY(!mainForm.isVisible());
    QCOMPARE(sec().LoginID(), 0);
}

void TestLogin::logOffThenCancelledLoginEndsProgram()
{
    prepared();
    QVERIFY(logIn(QStringLiteral("admin"), kAdminPassword));
    // The log-off sequence of the main window.
    QVERIFY(sec().Connect());
    sec().setLogOffMode(true);
    sec().setModalHook([](QDialog *d) {
        // The failed try must not end the program by itself. One quit in all shows that it came
        // from Cancel.
        loginWith(d, QStringLiteral("clerk"), QStringLiteral("wrong"));   // a failed try first
        click(d, "cmd_Cancel");
        return d->result();
    });
    MessageAnswerer answers;
    QCOMPARE(sec().execModal(sec().LoginForm()), int(QDialog::Rejected));
    QVERIFY(sec().LoginCancelled());
    QCOMPARE(m_quits, 1);
    // The log-off did not clear the previous login: after the cancelled dialog the id is still the
    // administrator's.
    QCOMPARE(sec().LoginID(), 1);
}

void TestLogin::logOffThenAnotherLogin()
{
    db::Connection &c = prepared();
    QVERIFY(logIn(QStringLiteral("admin"), kAdminPassword));
    LoadConfiguration();
    // The header before the row is inserted. The global keeps this value until LoadConfiguration()
    // is called again, so the later text shows that the settings were read anew for the next
    // login.
    QCOMPARE(gSMSHeader, QStringLiteral("Alert!"));
    {
        const testdb::FixtureWrite fixture;
        c.exec(QStringLiteral("INSERT INTO AppConfig (SMSHeader) VALUES ('Dear guest')"));
    }

    // Set up after the administrator's login, so the count of 1 is the clerk's login alone.
    QSignalSpy done(&sec(), &KelvoSecurity::loggedIn);
    QVERIFY(sec().Connect());
    sec().setLogOffMode(true);
    sec().setModalHook([](QDialog *d) {
        loginWith(d, QStringLiteral("clerk"), kClerkPassword);
        return d->result();
    });
    QCOMPARE(sec().execModal(sec().LoginForm()), int(QDialog::Accepted));
    QVERIFY(!sec().LoginCancelled());
    QCOMPARE(m_quits, 0);
    QCOMPARE(sec().LoginID(), 2);
    QCOMPARE(done.count(), 1);
    setGConnection(sec().Connection());
    LoadConfiguration();
    QCOMPARE(gSMSHeader, QStringLiteral("Dear guest"));
    // The clerk has rights letters, but no rights object with this key exists in the prepared
    // database, and an unknown key gives no rights.
    QCOMPARE(GetRights(QStringLiteral("mnuCheckIn"), sec().LoginID()), QStringLiteral("NOTHING"));
}

// At a log-off the next clerk types his name, Enter, his password, Enter: the previous name is
// selected in the name box, so the typing replaces it and the password goes where it belongs.
void TestLogin::logOffTypesTheNameOverThePrevious()
{
    prepared();
    QVERIFY(sec().Connect());
    QDialog *login = sec().LoginForm();
    // Leaves "admin" as the previous login's name, which the log-off window is then expected to
    // offer.
    loginWith(login, QStringLiteral("admin"), kAdminPassword);
    QCOMPARE(sec().LoginID(), 1);

    sec().setLogOffMode(true);
    login = sec().LoginForm();
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login));
    auto *name = child<QLineEdit>(login, "txt_LoginName");
    // Focus and selection together make the typing replace the name. Without the selection the
    // clerk's letters would be added to "admin" and the login refused.
    QCOMPARE(login->focusWidget(), name);
    QCOMPARE(name->selectedText(), QStringLiteral("admin"));
    MessageAnswerer answers;
    // From here the keys go to whichever control has the focus, not to a box found by name. If the
    // first Enter did not move on to the password box, the password would end up in the name box,
    // which typing by name would hide.
    QTest::keyClicks(login->focusWidget(), QStringLiteral("clerk"));
    QTest::keyClick(login->focusWidget(), Qt::Key_Return);
    QTest::keyClicks(login->focusWidget(), kClerkPassword);
    QTest::keyClick(login->focusWidget(), Qt::Key_Return);
    QVERIFY2(answers.seen().isEmpty(), qPrintable(answers.texts().join(QLatin1Char('|'))));
    QCOMPARE(sec().LoginID(), 2);
    QCOMPARE(login->result(), int(QDialog::Accepted));
}

void TestLogin::changePasswordForm()
{
    prepared();
    QVERIFY(logIn(QStringLiteral("clerk"), kClerkPassword));
    QDialog *form = sec().ChangePasswordForm();
    form->show();
    MessageAnswerer answers;
    // Fills all three boxes and presses OK. A refusal leaves the form open, so the same form takes
    // one attempt after another.
    const auto fill = [&](const QString &old, const QString &n, const QString &again) {
        type(form, "txt_OldPassword", old);
        type(form, "txt_NewPassword", n);
        type(form, "txt_ConfirmPassword", again);
        click(form, "cmd_OK");
    };
    fill(QStringLiteral("not it"), QStringLiteral("n3w"), QStringLiteral("n3w"));
    QCOMPARE(answers.last().text, QStringLiteral("The old password is not correct."));
    fill(kClerkPassword, QStringLiteral("n3w"), QStringLiteral("n3x"));
    QCOMPARE(answers.last().text, QStringLiteral("The new password and its confirmation do not match."));
    // Two empty texts match each other, so the comparison with the confirmation would let them
    // through; the empty password needs a refusal of its own.
    fill(kClerkPassword, QString(), QString());
    QCOMPARE(answers.last().text, QStringLiteral("Please enter the new password."));
    QVERIFY(form->isVisible());
    fill(kClerkPassword, QStringLiteral("n3w"), QStringLiteral("n3w"));
    QCOMPARE(answers.last().text, QStringLiteral("Your password has been changed."));
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QVERIFY(!form->isVisible());
    // The replaced password fails once, which brings no pause, so the new one can be tried right
    // after it.
    QVERIFY(!logIn(QStringLiteral("clerk"), kClerkPassword));
    QVERIFY(logIn(QStringLiteral("clerk"), QStringLiteral("n3w")));
}

// A login discontinued on another desk after it logged on changes nothing, its own password
// included: the form says so in the login's words and the stored password stays.
void TestLogin::discontinuedLoginKeepsItsPassword()
{
    db::Connection &c = prepared();
    QVERIFY(logIn(QStringLiteral("clerk"), kClerkPassword));
    // Done after the login, so the form cannot rely on what was known when the clerk signed in; it
    // has to look at the stored row again.
    testdb::asPress([&] { return logins::setDiscontinued(c, 2, true); });
    const QString stored = c.scalar(QStringLiteral("SELECT Password FROM LoginInfo WHERE EmployeeCode = 2")).toString();
    QDialog *form = sec().ChangePasswordForm();
    form->show();
    MessageAnswerer answers;
    type(form, "txt_OldPassword", kClerkPassword);
    type(form, "txt_NewPassword", QStringLiteral("n3w"));
    type(form, "txt_ConfirmPassword", QStringLiteral("n3w"));
    click(form, "cmd_OK");
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("This login has been discontinued.")});
    QCOMPARE(c.scalar(QStringLiteral("SELECT Password FROM LoginInfo WHERE EmployeeCode = 2")).toString(), stored);
    // The same refusal without the form: the rule sits in changePassword() itself, so any caller
    // meets it. A right old password does not help.
    QCOMPARE(testdb::asPress([&] { return logins::changePassword(c, 2, kClerkPassword, QStringLiteral("n3w")); }), logins::Outcome::Discontinued);
    QCOMPARE(c.scalar(QStringLiteral("SELECT Password FROM LoginInfo WHERE EmployeeCode = 2")).toString(), stored);
    // Taken back, the login changes it again.
    testdb::asPress([&] { return logins::setDiscontinued(c, 2, false); });
    QCOMPARE(testdb::asPress([&] { return logins::changePassword(c, 2, kClerkPassword, QStringLiteral("n3w")); }), logins::Outcome::Ok);
    QVERIFY(logIn(QStringLiteral("clerk"), QStringLiteral("n3w")));
}

void TestLogin::groupsForm()
{
    db::Connection &c = prepared();
    addItems(c);

    // A login that may not do everything sees nothing it could change.
    QVERIFY(logIn(QStringLiteral("clerk"), kClerkPassword));
    QDialog *form = sec().GroupsForm();
    QVERIFY(!child<QPushButton>(form, "cmd_Save")->isEnabled());
    QCOMPARE(child<QTableWidget>(form, "grd_Rights")->rowCount(), 0);

    QVERIFY(logIn(QStringLiteral("admin"), kAdminPassword));
    // The window is asked for again after the change of login. It has to fill itself for the new
    // one, since it was last asked for by a clerk who was shown nothing.
    form = sec().GroupsForm();
    form->show();
    auto *types = child<QComboBox>(form, "cbo_LoginType");
    auto *grid = child<QTableWidget>(form, "grd_Rights");
    QCOMPARE(types->count(), 3);
    QCOMPARE(types->itemText(1), QStringLiteral("Operator"));
    types->setCurrentIndex(1);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Item 1"));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("mnuItem1"));
    // Columns 0 and 1 show the caption and the key. The ticks start at column 2 with access, then
    // add and edit in 3 and 4, delete in 5 and print in 6.
    const auto checked = [&](int row, int col) { return grid->item(row, col)->checkState() == Qt::Checked; };
    // Seeded "Operator" may add, edit and print ('M').
    QVERIFY(checked(0, 2) && checked(0, 3) && checked(0, 4) && !checked(0, 5) && checked(0, 6));

    grid->item(0, 6)->setCheckState(Qt::Unchecked);   // no printing: 'F'
    grid->item(1, 2)->setCheckState(Qt::Unchecked);   // no access: everything off, 'N'
    QVERIFY(!checked(1, 3) && !checked(1, 4) && !checked(1, 6));
    grid->item(2, 5)->setCheckState(Qt::Checked);     // delete as well: 'Q'

    MessageAnswerer answers;
    click(form, "cmd_Save");
    // The clerk took the earlier rights when his login was saved, and is named.
    QCOMPARE(answers.last().text, QStringLiteral("The rights of Operator have been saved.\n\nThese logins keep their earlier "
                                                 "rights until each is saved again in Employees Information: clerk"));
    // EncodeText() turns the stored text back into readable letters, one per position. The three
    // objects give F, N and Q; the fourth position has no object here and keeps its M. The text
    // stays 500 letters long however few objects there are.
    const QString letters = EncodeText(GetLoginTypeRights(QStringLiteral("2")), 500);
    QCOMPARE(letters.left(4), QStringLiteral("FNQM"));
    QCOMPARE(letters.size(), 500);

    // An unsaved change is offered for saving when another type is chosen; No drops it.
    grid->item(0, 3)->setCheckState(Qt::Unchecked);
    // The question comes up inside setCurrentIndex(), so its answer has to be waiting before the
    // index is changed.
    answers.push(QMessageBox::No);
    types->setCurrentIndex(2);
    QCOMPARE(answers.last().text, QStringLiteral("Save the changed rights of Operator?"));
    // The unticked box was dropped: the stored letter is still the F saved before. The change to
    // the other type goes ahead all the same.
    QCOMPARE(EncodeText(GetLoginTypeRights(QStringLiteral("2")), 500).left(1), QStringLiteral("F"));
    QCOMPARE(types->currentIndex(), 2);

    // A new login of the type takes the saved rights.
    {
        const testdb::FixtureWrite fixture;
        c.exec(QStringLiteral("UPDATE LoginInfo SET RightsString = ? WHERE EmployeeCode = 2"),
               {GetLoginTypeRights(QStringLiteral("2")).trimmed()});
    }
    // The key is given in capitals, so keys are matched without regard to case. F reads as access,
    // add and edit without print, and N in the next line as nothing at all.
    QCOMPARE(GetRights(QStringLiteral("MNUITEM1"), 2), QStringLiteral("ALLOWED, ADD NEW, EDIT"));
    QCOMPARE(GetRights(QStringLiteral("mnuItem2"), 2), QStringLiteral("NOTHING"));
    click(form, "cmd_Close");
    QVERIFY(!form->isVisible());
}

// Two desks on Operator's rights: the other clears Print on the first object and saves; this one,
// which read them before, ticks Delete on the third. Its save is refused with the records' message
// and the form shows the rights as stored; ticked again from there, both changes are kept.
void TestLogin::groupsFormRefusesRightsChangedElsewhere()
{
    db::Connection &c = prepared();
    addItems(c);
    QVERIFY(logIn(QStringLiteral("admin"), kAdminPassword));
    QDialog *form = sec().GroupsForm();
    form->show();
    child<QComboBox>(form, "cbo_LoginType")->setCurrentIndex(1);
    auto *grid = child<QTableWidget>(form, "grd_Rights");
    const auto checked = [&](int row, int col) { return grid->item(row, col)->checkState() == Qt::Checked; };
    // The letters of the three objects as stored now. Comparing them after each save shows both
    // what was written and what was left alone.
    const auto stored = [&] { return EncodeText(GetLoginTypeRights(QStringLiteral("2")), 500).left(3); };

    QString other = QString(500, QLatin1Char('M'));
    other[0] = QLatin1Char('F');                        // Print cleared on the first object
    {
        const testdb::FixtureWrite fixture;
        // Written over a second connection straight into the table, so this desk's window gets no
        // notice and still holds the letters it read earlier.
        testdb::second()->exec(QStringLiteral("UPDATE LoginTypes SET RightsString = ? WHERE LoginTypeID = 2"), {EncodeText(other, 500)});
    }

    grid->item(2, 5)->setCheckState(Qt::Checked);       // Delete on the third: 'Q'
    MessageAnswerer answers;
    click(form, "cmd_Save");
    QCOMPARE(answers.texts(), QStringList{kChanged});
    // A warning, not an error: nothing failed, the other desk saved first.
    QCOMPARE(answers.last().icon, ui::Icon::Warning);
    QCOMPARE(answers.last().title, ui::applicationTitle());
    // The F of the other desk is kept and the third letter is still M: the refused save wrote none
    // of its change, not even the part that did not clash.
    QCOMPARE(stored(), QStringLiteral("FMM"));
    QVERIFY(!checked(0, 6) && !checked(2, 5));          // as stored now

    // The refusal replaced what the form holds by the stored rights, so the same tick now starts
    // from F, M, M and the save gives F, M, Q.
    grid->item(2, 5)->setCheckState(Qt::Checked);
    answers.clear();
    click(form, "cmd_Save");
    QVERIFY(answers.last().text.startsWith(QStringLiteral("The rights of Operator have been saved.")));
    QCOMPARE(stored(), QStringLiteral("FMQ"));
    // Saved from this form again, over its own save: no refusal.
    grid->item(1, 6)->setCheckState(Qt::Unchecked);
    answers.clear();
    click(form, "cmd_Save");
    QVERIFY(answers.last().text.startsWith(QStringLiteral("The rights of Operator have been saved.")));
    QCOMPARE(stored(), QStringLiteral("FFQ"));
    click(form, "cmd_Close");
}

void TestLogin::loginsNotFollowingTheirType_data()
{
    QTest::addColumn<QString>("type");          // of the third login; empty: none
    QTest::addColumn<bool>("typeRights");       // it holds its type's rights as they are now
    QTest::addColumn<QStringList>("named");     // when "Operator" is asked
    QTest::newRow("clerk only") << "" << false << QStringList{"clerk"};
    QTest::newRow("one saved since") << "Operator" << true << QStringList{"clerk"};
    QTest::newRow("one saved before") << "Operator" << false << QStringList{"clerk", "night"};
    // This login also holds other letters than Operator's, but its type is Viewer, so it is not
    // one that should follow Operator.
    QTest::newRow("another type") << "Viewer" << false << QStringList{"clerk"};
}
// The clerk was saved with Operator's seeded rights; the type's rights changed since.
void TestLogin::loginsNotFollowingTheirType()
{
    QFETCH(QString, type);
    QFETCH(bool, typeRights);
    QFETCH(QStringList, named);
    db::Connection &c = prepared();
    logins::LoginType op;
    for (const logins::LoginType &t : logins::loginTypes(c))
        if (t.name == QLatin1String("Operator"))
            op = t;
    QCOMPARE(op.id, 2);
    QString changed = op.letters;
    // One letter is enough: the clerk's copy, made before the change, now differs from the type's
    // in the first position.
    changed[0] = QLatin1Char('N');
    testdb::asPress([&] { return logins::saveTypeRights(c, op, changed); });
    // The list is worked out against the letters in op, so op has to hold the saved ones; with the
    // old letters the clerk would seem to follow.
    op.letters = changed;
    if (!type.isEmpty()) {
        const testdb::FixtureWrite fixture;
        c.exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString,"
                              " Discontinue, BackDateWorkingAllowed) VALUES (3, ?, 3, '', ?, ?, 0, 0)"),
               {EncodeText(QStringLiteral("night"), 50), EncodeText(type, 50),
                typeRights ? logins::loginTypeRights(c, QStringLiteral("2")).trimmed()
                           : logins::loginTypeRights(c, QStringLiteral("3")).trimmed()});
    }
    QCOMPARE(logins::loginsNotFollowing(c, op), named);
}

// The rights objects as the menu shows them: " &General " reads "General", "A && B" reads "A & B",
// and the menu's separators are no rows; a saved row keeps its own place in the rights letters.
void TestLogin::groupsFormShowsMenuCaptions()
{
    db::Connection &c = prepared();
    const QStringList captions{QStringLiteral(" &General "), QString(), QStringLiteral("System Advance Options     "),
                               QStringLiteral("Tea && Coffee")};
    const QStringList keys{QStringLiteral("mnu_General"), QStringLiteral("mnuGeneralline0"), QStringLiteral("mnuSysAdvOptions"),
                           QStringLiteral("mnuTea")};
    // Ids run from 1 to 4 without a gap, the separator included: it takes a place in the rights
    // letters although the grid will not show it.
    for (int i = 0; i < captions.size(); ++i) {
        const testdb::FixtureWrite fixture;
        c.exec(QStringLiteral("INSERT INTO sec_RightsObjects (ObjectId, ObjectName, ObjectType, MenuName, ObjectLetters)"
                              " VALUES (?, ?, ?, ?, ?)"),
               {i + 1, EncodeText(captions.at(i), 40), EncodeText(QStringLiteral("Form"), 15), EncodeText(keys.at(i), 40),
                EncodeText(QStringLiteral("NA"), 20)});
    }
    QVERIFY(logIn(QStringLiteral("admin"), kAdminPassword));
    QDialog *form = sec().GroupsForm();
    form->show();
    child<QComboBox>(form, "cbo_LoginType")->setCurrentIndex(1);
    auto *grid = child<QTableWidget>(form, "grd_Rights");
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << grid->item(r, 0)->text() + QLatin1Char('|') + grid->item(r, 1)->text();
    QCOMPARE(rows, (QStringList{"General|mnu_General", "System Advance Options|mnuSysAdvOptions", "Tea & Coffee|mnuTea"}));

    grid->item(2, 5)->setCheckState(Qt::Checked);     // the fourth object may delete as well: 'Q'
    MessageAnswerer answers;
    click(form, "cmd_Save");
    // Grid row 2 is the fourth object, because the separator takes a position but no row. The Q
    // must be the fourth letter; a save that counted rows would have put it in the third.
    QCOMPARE(EncodeText(GetLoginTypeRights(QStringLiteral("2")), 500).left(4).right(1), QStringLiteral("Q"));
    click(form, "cmd_Close");
}

void TestLogin::usersForm()
{
    prepared();
    QVERIFY(logIn(QStringLiteral("clerk"), kClerkPassword));
    QDialog *form = sec().UsersForm();
    QCOMPARE(child<QTableWidget>(form, "grd_Logins")->rowCount(), 0);
    QVERIFY(!child<QPushButton>(form, "cmd_ResetPassword")->isEnabled());

    QVERIFY(logIn(QStringLiteral("admin"), kAdminPassword));
    form = sec().UsersForm();
    form->show();
    auto *grid = child<QTableWidget>(form, "grd_Logins");
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("clerk"));
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("Clerk"));
    QCOMPARE(grid->item(1, 3)->text(), QStringLiteral("Operator"));
    // Leaving out the first letter matches the word with a capital or a small P.
    for (int col = 0; col < grid->columnCount(); ++col)   // no password column
        QVERIFY(!grid->horizontalHeaderItem(col)->text().contains(QLatin1String("assword")));

    MessageAnswerer answers;
    grid->selectRow(1);
    // The dialog for the new password runs inside the click on the button, so the hook must be set
    // first.
    sec().setModalHook([](QDialog *d) {
        type(d, "txt_NewPassword", QStringLiteral("fresh start"));
        type(d, "txt_ConfirmPassword", QStringLiteral("fresh start"));
        click(d, "cmd_OK");
        return d->result();
    });
    click(form, "cmd_ResetPassword");
    QCOMPARE(answers.last().text, QStringLiteral("The password has been reset."));
    // A loginId of 0 means no login: the old password stopped working with the reset.
    QVERIFY(!logins::checkLogin(*sec().Connection(), QStringLiteral("clerk"), kClerkPassword).loginId);
    QCOMPARE(logins::checkLogin(*sec().Connection(), QStringLiteral("clerk"), QStringLiteral("fresh start")).loginId, 2);

    auto *discontinue = child<QPushButton>(form, "cmd_Discontinue");
    // One button serves both ways: it discontinues an active login and, then reading "&Restore",
    // takes it back. No row is selected again between the presses, so the selection must survive
    // each refresh of the list.
    click(form, "cmd_Discontinue");
    QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("Yes"));
    QCOMPARE(discontinue->text(), QStringLiteral("&Restore"));
    QVERIFY(logins::checkLogin(*sec().Connection(), QStringLiteral("clerk"), QStringLiteral("fresh start")).outcome
            == logins::Outcome::Discontinued);
    click(form, "cmd_Discontinue");
    QVERIFY(grid->item(1, 4)->text().isEmpty());
    QVERIFY(logins::checkLogin(*sec().Connection(), QStringLiteral("clerk"), QStringLiteral("fresh start")).outcome
            == logins::Outcome::Ok);

    // The administrator discontinuing the login in use would lock himself out, so it is refused
    // and the column stays empty.
    grid->selectRow(0);   // the login signed in now
    click(form, "cmd_Discontinue");
    QCOMPARE(answers.last().text, QStringLiteral("The login you are signed in with cannot be discontinued."));
    QVERIFY(grid->item(0, 4)->text().isEmpty());
}

void TestLogin::usersFormOnALoginDeletedMeanwhile_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("reset password") << QStringLiteral("cmd_ResetPassword");
    QTest::newRow("discontinue") << QStringLiteral("cmd_Discontinue");
}

// The administrator's list was read before another desk deleted the login: nothing is said done.
void TestLogin::usersFormOnALoginDeletedMeanwhile()
{
    QFETCH(QString, button);
    prepared();
    QVERIFY(logIn(QStringLiteral("admin"), kAdminPassword));
    QDialog *form = sec().UsersForm();
    form->show();
    auto *grid = child<QTableWidget>(form, "grd_Logins");
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("clerk"));
    grid->selectRow(1);
    // The row keeps the employee code as data behind its first column, separate from the text
    // shown.
    const int clerk = grid->item(1, 0)->data(Qt::UserRole).toInt();
    {
        const testdb::FixtureWrite fixture;
        // exec() gives the number of rows it touched. The check for 1 makes sure the login really
        // was there and is gone, or the test would prove nothing.
        QCOMPARE(sec().Connection()->exec(QStringLiteral("DELETE FROM LoginInfo WHERE EmployeeCode = ?"), {clerk}), 1);
    }

    MessageAnswerer answers;
    sec().setModalHook([](QDialog *d) {
        type(d, "txt_NewPassword", QStringLiteral("fresh start"));
        type(d, "txt_ConfirmPassword", QStringLiteral("fresh start"));
        click(d, "cmd_OK");
        return d->result();
    });
    click(form, button.toLatin1().constData());
    QVERIFY(answers.count() > 0);
    QCOMPARE(answers.last().text, QStringLiteral("This login no longer exists; it may have been deleted on another workstation."));
    QCOMPARE(sec().Connection()->scalar(QStringLiteral("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode = ?"), {clerk}).toInt(), 0);
    // The message is followed by a fresh read of the list, which leaves the administrator's row
    // alone in it.
    QCOMPARE(grid->rowCount(), 1);   // the list as it now is
}

namespace {
// What another desk does to a login while this one's dialog or question stands open, or (a press
// with none) between the press and its write.
void cutOnAnotherDesk(const QString &cut, qint32 login)
{
    // Writes to the tables over its own connection and closes it on return. "login" is the
    // employee code; a cut that is none of the three named below changes nothing, which serves the
    // "left alone" rows.
    std::unique_ptr<db::Connection> other = testdb::second();
    {
        const testdb::FixtureWrite fixture;
        if (cut == QLatin1String("discontinued"))
            other->exec(QStringLiteral("UPDATE LoginInfo SET Discontinue = 1 WHERE EmployeeCode = ?"), {login});
        else if (cut == QLatin1String("demoted"))   // given Operator's group and rights
            other->exec(QStringLiteral("UPDATE LoginInfo SET LoginType = ?, RightsString = ? WHERE EmployeeCode = ?"),
                        {EncodeText(QStringLiteral("Operator"), 50), logins::loginTypeRights(*other, QStringLiteral("2")).trimmed(), login});
        else if (cut == QLatin1String("deleted"))
            other->exec(QStringLiteral("DELETE FROM LoginInfo WHERE EmployeeCode = ?"), {login});
    }
}
} // namespace

void TestLogin::writesCutOnAnotherDesk_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("said");      // the last message: the refusal, or what the write says done
    const QString users = QStringLiteral("Only an administrator can see and change the logins.");
    const QString groups = QStringLiteral("Only an administrator can see and change the rights of the login types.");
    const QString groupsSaved = QStringLiteral("The rights of Operator have been saved.");
    // The administrator's presses: its dialog, its question, or nothing between press and write.
    const QList<QPair<QString, QString>> admin{{"reset password", QStringLiteral("The password has been reset.")},
                                               {"discontinue", QString()},
                                               {"restore", QString()},
                                               {"groups save", groupsSaved},
                                               {"groups save asked", groupsSaved}};
    // Five presses with four cuts each give twenty rows. A cut row expects the refusal of its
    // window, so "groups save, demoted" expects the text about the rights of the login types; a
    // row left alone expects what the press says when done.
    for (const auto &[press, done] : admin)
        for (const char *cut : {"", "discontinued", "demoted", "deleted"})
            QTest::addRow("%s, %s", qPrintable(press), *cut ? cut : "left alone")
                << press << QString::fromLatin1(cut) << (*cut ? (press.startsWith(QLatin1String("groups")) ? groups : users) : done);
    // The clerk's own password: a login given another group still changes it.
    const QString changed = QStringLiteral("Your password has been changed.");
    QTest::newRow("change password, left alone") << "change password" << "" << changed;
    QTest::newRow("change password, discontinued") << "change password" << "discontinued"
                                                   << QStringLiteral("This login has been discontinued.");
    QTest::newRow("change password, demoted") << "change password" << "demoted" << changed;
    // With its row gone there is nothing to hold the old password against, so the form answers as
    // it does to a wrong one.
    QTest::newRow("change password, deleted") << "change password" << "deleted"
                                              << QStringLiteral("The old password is not correct.");
}

// Every press of the component's windows that writes, the login that pressed it cut on another desk
// while its dialog or question is open (or, with none, as its write begins): refused in words,
// nothing written; left alone, it writes.
void TestLogin::writesCutOnAnotherDesk()
{
    QFETCH(QString, press);
    QFETCH(QString, cut);
    QFETCH(QString, said);
    db::Connection &c = prepared();
    addItems(c);
    const bool own = press == QLatin1String("change password");
    // The employee code of the login that presses, which is also the one cut: the clerk for his
    // own password, otherwise the administrator.
    const qint32 acting = own ? 2 : 1;
    QVERIFY(own ? logIn(QStringLiteral("clerk"), kClerkPassword) : logIn(QStringLiteral("admin"), kAdminPassword));
    // Restoring needs a clerk who is already discontinued. This happens before the state is noted
    // below, so it does not pass for something the press wrote.
    if (press == QLatin1String("restore"))
        testdb::asPress([&] { return logins::setDiscontinued(c, 2, true); });
    // What the presses write: the clerk's row and the groups' rights.
    const auto written = [&c] {
        // Password, discontinued flag and Operator's rights are the three values these presses can
        // change, so comparing the list before and after shows whether anything was written.
        const Recordset clerk = c.query(QStringLiteral("SELECT Password, Discontinue FROM LoginInfo WHERE EmployeeCode = 2"));
        return QStringList{clerk.text(0, QStringLiteral("Password")), clerk.text(0, QStringLiteral("Discontinue")),
                           c.scalar(QStringLiteral("SELECT RightsString FROM LoginTypes WHERE LoginTypeID = 2")).toString()};
    };
    const QStringList before = written();
    MessageAnswerer answers;
    bool cutDone = false;
    // The cut is made once, though more than one transaction may begin during a press.
    const auto cutNow = [&] {
        if (!cutDone)
            cutOnAnotherDesk(cut, acting);
        cutDone = true;
    };
    const auto cutAsTheWriteBegins = [&] {
        // Makes the cut when the connection's BEGIN is seen. What the window checked before that
        // is then out of date, so only a check made within the write itself can still refuse.
        c.setStatementObserver([&](const QString &sql, const QVariantList &) {
            if (sql.startsWith(QLatin1String("BEGIN")))
                cutNow();
        });
    };
    // The observer refers to locals of this test, while the connection may outlive it. As this
    // guard is declared after them, it runs before they are gone.
    const auto stopWatching = qScopeGuard([&c] { c.setStatementObserver({}); });
    const QString newPassword = QStringLiteral("fresh start");
    if (own) {
        QDialog *form = sec().ChangePasswordForm();
        form->show();
        type(form, "txt_OldPassword", kClerkPassword);
        type(form, "txt_NewPassword", newPassword);
        type(form, "txt_ConfirmPassword", newPassword);
        cutNow();
        click(form, "cmd_OK");
    } else if (press.startsWith(QLatin1String("groups"))) {
        QDialog *form = sec().GroupsForm();
        form->show();
        child<QComboBox>(form, "cbo_LoginType")->setCurrentIndex(1);
        // Gives the form an unsaved change. Without one there would be nothing to save and no
        // question on choosing another type.
        child<QTableWidget>(form, "grd_Rights")->item(2, 5)->setCheckState(Qt::Checked);
        if (press == QLatin1String("groups save")) {
            cutAsTheWriteBegins();
            click(form, "cmd_Save");
        } else {
            // Arranged beforehand, because the question is asked inside the change of index; the
            // cut falls while it stands open.
            answers.whileAsked(QStringLiteral("Save the changed rights of Operator?"), cutNow);
            child<QComboBox>(form, "cbo_LoginType")->setCurrentIndex(2);
        }
    } else {
        QDialog *form = sec().UsersForm();
        form->show();
        child<QTableWidget>(form, "grd_Logins")->selectRow(1);
        if (press == QLatin1String("reset password")) {
            sec().setModalHook([&](QDialog *d) {
                type(d, "txt_NewPassword", newPassword);
                type(d, "txt_ConfirmPassword", newPassword);
                cutNow();
                click(d, "cmd_OK");
                return d->result();
            });
            click(form, "cmd_ResetPassword");
        } else {
            // "discontinue" and "restore" press the same button; the clerk's state set up above
            // decides which of the two it does. Neither opens a dialog, so the cut is tied to the
            // start of the write.
            cutAsTheWriteBegins();
            click(form, "cmd_Discontinue");
        }
    }
    // Only the beginning is compared: after saving the rights the message goes on with the logins
    // that keep their earlier ones.
    QVERIFY2(answers.last().text.startsWith(said), qPrintable(answers.last().text));
    // The presses that go through are those left alone and the password change of a demoted clerk.
    // Here the write must have happened, and the checks for a refusal do not apply.
    if (cut.isEmpty() || said.startsWith(QLatin1String("Your password"))) {
        QVERIFY(written() != before);
        return;
    }
    QCOMPARE(answers.last().icon, ui::Icon::Warning);
    if (!own)       // the cut itself changed the clerk's own row
        QCOMPARE(written(), before);
    // MAX() gives one row even when the clerk's login was deleted, with NULL in it, so the query
    // serves each of the cuts. The new password must not match whatever is stored.
    QVERIFY(!logins::verifyPassword(c.scalar(QStringLiteral("SELECT MAX(Password) FROM LoginInfo WHERE EmployeeCode = 2")).toString(),
                                    newPassword));
}

// The first administrator's dialog stands open while another desk sets one up: nothing is written
// over it, the desk is told so and goes on to the login.
void TestLogin::firstAdministratorSetUpElsewhereMeanwhile()
{
    testdb::freshEmpty();
    sec().setConnectionSettings(testdb::currentSettings());
    MessageAnswerer answers;
    sec().setModalHook([&](QDialog *d) {
        type(d, "txt_LoginName", QStringLiteral("Boss"));
        type(d, "txt_Password", kAdminPassword);
        type(d, "txt_ConfirmPassword", kAdminPassword);
        // The other desk acts after the boxes are filled and before OK, so this dialog opened on a
        // database that had no administrator. The press has to look again before it writes.
        std::unique_ptr<db::Connection> other = testdb::second();
        testdb::asFixture([&] { return logins::createAdministrator(*other, QStringLiteral("Chief"), kClerkPassword); });
        click(d, "cmd_OK");
        return d->result();
    });
    // Connect() succeeds although this dialog set nothing up: there is an administrator now, and
    // that is what the start needs.
    QVERIFY(sec().Connect());
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("An administrator has been set up on another workstation meanwhile. Please log in.")});
    // Boss was not stored, neither in place of Chief nor beside him. This one failure brings no
    // pause for the login that follows.
    QVERIFY(!logIn(QStringLiteral("Boss"), kAdminPassword));
    QVERIFY(logIn(QStringLiteral("Chief"), kClerkPassword));
}

// The class is declared in this source file, so the code moc makes for it has to be included here
// as well.
MARLO_DB_TEST_MAIN(TestLogin)
#include "tst_login.moc"

// The program started as its user starts it: its own settings name the database, it opens its own
// connection, every box and window is shown for real in its own event loop and answered from the
// keyboard; and the program's own binary on a new home folder. On a new database, one a hotel
// uses, one of the previous version, through log-off, a lost connection and a restore.
#include "app/programwindows.h"
#include "appinfo.h"
#include "backuprestore.h"
#include "core/writepass.h"
#include "frm_Main.h"
#include "kelvosecurity.h"
#include "logins.h"
#include "schema.h"
#include "startup.h"
#include "testdb.h"
#include "upgrade.h"
#include "windows.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString kName = QStringLiteral("Owner");
const QString kPassword = QStringLiteral("front-desk-2026");
KelvoSecurity &sec() { return KelvoSecurity::instance(); }

// A clerk at the keyboard: answers each box the program shows (and keeps its words), types the
// administrator and the login into their windows when they are the modal window.
class Desk : public QObject {
public:
    Desk()
    {
        connect(&m_look, &QTimer::timeout, this, &Desk::look);
        m_look.start(20);
    }
    QStringList boxes;
    int administrators = 0, logins = 0;

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->text();
            QAbstractButton *b = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
            if (b)
                b->click();
            return;
        }
        if (!modal || m_typing || !modal->isActiveWindow())
            return;
        m_typing = true;
        const auto done = qScopeGuard([this] { m_typing = false; });
        if (modal->objectName() == QLatin1String("frm_FirstAdministrator")) {
            ++administrators;
            type(modal, "txt_LoginName", kName);
            type(modal, "txt_Password", kPassword);
            type(modal, "txt_ConfirmPassword", kPassword);
        } else if (modal->objectName() == QLatin1String("frm_Login")) {
            ++logins;
            logIn(modal);
        }
    }
    QTimer m_look;
    bool m_typing = false;

public:
    // The name and the password, each ended by Enter as a clerk ends them.
    static void logIn(QWidget *login)
    {
        type(login, "txt_LoginName", kName);
        type(login, "txt_Password", kPassword);
    }
    static void type(QWidget *w, const char *name, const QString &text)
    {
        auto *box = w->findChild<QLineEdit *>(QString::fromLatin1(name));
        if (!box)
            return;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// The program's own settings naming the database.
void nameInSettings(QSettings &store, const db::Settings &s)
{
    store.remove(QStringLiteral("Database"));
    store.beginGroup(QStringLiteral("Database"));
    if (s.driver == QLatin1String("QPSQL")) {
        store.setValue(QStringLiteral("Driver"), QStringLiteral("QPSQL"));
        store.setValue(QStringLiteral("Host"), s.host);
        store.setValue(QStringLiteral("Port"), s.port);
        store.setValue(QStringLiteral("Name"), s.database);
        store.setValue(QStringLiteral("User"), s.user);
    } else {
        store.setValue(QStringLiteral("File"), s.file);
    }
    store.endGroup();
    store.sync();
}

// A write no pass opened, spelled round the layer: the program's connection refuses it itself.
bool refusesUnpassedWrites(db::Connection &c)
{
    const QString before = c.scalar(QStringLiteral("SELECT CompanyName FROM CompanyInfo")).toString();
    QSqlQuery q(c.database());
    const bool refused = !q.exec(QStringLiteral("UPDATE CompanyInfo SET CompanyName = 'not passed'"));
    return refused && c.scalar(QStringLiteral("SELECT CompanyName FROM CompanyInfo")).toString() == before;
}

// The names of the windows the window manager shows for process `pid`.
QStringList windowsOf(qint64 pid)
{
    auto run = [](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("xprop"), args);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    static const QRegularExpression ids(QStringLiteral("0x[0-9a-f]+"));
    static const QRegularExpression pidLine(QStringLiteral("_NET_WM_PID\\(CARDINAL\\) = (\\d+)"));
    static const QRegularExpression nameLine(QStringLiteral("_NET_WM_NAME\\(UTF8_STRING\\) = \"(.*)\""));
    QStringList names;
    const QString list = run({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    for (auto it = ids.globalMatch(list.section(QLatin1Char('#'), 1)); it.hasNext();) {
        const QString props = run({QStringLiteral("-id"), it.next().captured(0), QStringLiteral("_NET_WM_PID"), QStringLiteral("_NET_WM_NAME")});
        if (pidLine.match(props).captured(1).toLongLong() == pid)
            names << nameLine.match(props).captured(1);
    }
    return names;
}

} // namespace

class TestStartAsUser : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;

    // The database as the hotel has it before the start.
    db::Settings prepare(const QString &kind)
    {
        if (kind == QLatin1String("new")) {
            if (testdb::isPostgres())
                testdb::freshEmpty();
            else
                return db::Settings{QStringLiteral("QSQLITE"), QDir(testdb::folder()).filePath(QStringLiteral("new-hotel.db"))};
        } else {
            db::Connection &c = testdb::fresh();
            const testdb::FixtureWrite setUp;
            logins::createAdministrator(c, kName, kPassword);
            if (kind == QLatin1String("previous version")) {
                db::Transaction t(c);       // stamped as an older program stamped it, inside its write
                schema::stampVersion(c, schema::kSchemaVersion - 1);
                t.commit();
            }
        }
        return testdb::currentSettings();
    }

    // Log Off, and the login typed again in its window.
    void logOffAndOn(shell::Program &program, Desk &desk)
    {
        const int before = desk.logins;
        program.mainWindow()->logOff();
        QCOMPARE(desk.logins, before + 1);
        QVERIFY(program.mainWindow()->isVisible());
        QVERIFY(!sec().LoginCancelled());
    }

private slots:
    void initTestCase()
    {
        testsupport::keepSettingsIn(settingsDir);
        registerProgramWindows();
    }
    void cleanup()
    {
        sec().reset();
        QSettings().remove(QStringLiteral("Database"));
        testdb::guardAsTheProgram();      // a program that ended took its guard off
    }

    void startsAsItsUserStartsIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new database") << "new";
        QTest::newRow("database in use") << "existing";
        QTest::newRow("database of the previous version") << "previous version";
    }
    void startsAsItsUserStartsIt()
    {
        QFETCH(QString, kind);
        QSettings store;
        nameInSettings(store, prepare(kind));
        sec().reset();
        Desk desk;
        // The guard off until the program starts: that it turns it on is checked below.
        db::refuseWritesOutsidePasses(false);
        shell::Program program;
        QVERIFY(program.start());
        QCOMPARE(desk.boxes, QStringList());
        QCOMPARE(desk.administrators, kind == QLatin1String("new") ? 1 : 0);

        // The login window the start leaves open; a good login shows the main window.
        QDialog *login = sec().LoginForm();
        QVERIFY(login->isVisible());
        login->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(login));
        Desk::logIn(login);
        QTRY_VERIFY(program.mainWindow()->isVisible());
        QTRY_VERIFY(program.mainWindow()->firstActivationDone());
        QCOMPARE(desk.boxes, QStringList());

        db::Connection &c = *sec().Connection();
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LoginInfo")).toInt(), 1);
        QCOMPARE(schema::readCatalogue(c).version, schema::kSchemaVersion);
        QVERIFY(refusesUnpassedWrites(c));

        logOffAndOn(program, desk);
        QCOMPARE(desk.boxes, QStringList());

        if (testdb::isPostgres()) {
            // The server ends the program's connection; the next Log Off opens it again.
            testdb::second()->query(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER))"),
                                    {c.scalar(QStringLiteral("SELECT pg_backend_pid()"))});
            logOffAndOn(program, desk);
            QCOMPARE(desk.boxes, QStringList());
            QVERIFY(refusesUnpassedWrites(*sec().Connection()));
        }

        if (kind == QLatin1String("existing")) {
            // A restore under the Restore press's pass, then the desk logs on again.
            const QString file = QDir(testdb::folder()).filePath(QStringLiteral("start.bak"));
            backup::backUpDatabase(*sec().Connection(), file);
            {
                const db::WritePass restoring;
                backup::restoreDatabase(*sec().Connection(), file);
            }
            logOffAndOn(program, desk);
            QCOMPARE(desk.boxes, QStringList());
            QVERIFY(refusesUnpassedWrites(*sec().Connection()));
        }
    }

    // The program's binary on a new home folder: its embedded database made in the user's data
    // folder and the Administrator window asked for, no box before it; then its settings name a
    // PostgreSQL database instead, and it starts there.
    void binaryOpensOnANewHome()
    {
        const QTemporaryDir home;
        auto start = [&](const QString &where) {
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home.path());
            for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
                env.remove(QString::fromLatin1(name));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            program.setProcessEnvironment(env);
            program.start(QStringLiteral(MARLO_PROGRAM), {});
            QVERIFY2(program.waitForStarted(), qPrintable(where));
            QStringList shown;
            for (int wait = 0; wait < 600 && shown.isEmpty() && program.state() == QProcess::Running; ++wait) {
                QTest::qWait(100);
                shown = windowsOf(program.processId());
            }
            QTest::qWait(500);      // a box that follows would be shown by now
            shown = windowsOf(program.processId());
            program.kill();
            program.waitForFinished();
            QCOMPARE(shown, QStringList{shell::applicationTitle() + QStringLiteral(" - Administrator")});
        };
        start(QStringLiteral("SQLite"));
        QStringList files;
        for (QDirIterator it(home.path(), {QStringLiteral("marlo.db")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files << it.next();
        QCOMPARE(files.size(), 1);
        if (!testdb::isPostgres())
            return;
        testdb::freshEmpty();
        QSettings store(QDir(home.path()).filePath(QStringLiteral(".config/Marlo/Marlo.conf")), QSettings::IniFormat);
        nameInSettings(store, testdb::currentSettings());
        start(QStringLiteral("PostgreSQL"));
        QVERIFY(schema::isInitialised(*testdb::second()));
    }
};

MARLO_DB_TEST_MAIN(TestStartAsUser)
#include "tst_startasuser.moc"

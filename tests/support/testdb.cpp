/*
 * Gives tests databases of their own on SQLite or PostgreSQL, runs a test object on each engine,
 * and supplies conditions such as damaged files, read-only folders and two desks meeting on a
 * lock. One State object holds the engine, the current connection and the templates; fresh and
 * freshEmpty drop the previous database through it, which ends references to the earlier
 * connection. second opens a further session on the current database, and the lock helpers build
 * on it.
 */
#include "testdb.h"

#include "core/writepass.h"

#include "schema.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QProcess>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

namespace testdb {

namespace {

enum class Engine { SQLite, PostgreSQL };

// At most one database is current: making the next drops the one before. The templates stay, and
// are copied again for each database with a schema.
struct State {
    Engine engine = Engine::SQLite;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<db::Connection> current;
    db::Settings currentSettings;
    QString currentPgName;
    QString sqliteTemplate;          // a file with the schema, copied for each fresh database
    QString pgTemplate;              // a database with the schema, the template of each fresh one
    int counter = 0;

    // The template is dropped by runOnEngines while the application (and its SQL drivers) still
    // lives; a destructor must not throw.
    ~State()
    {
        try {
            dropCurrent();
            dropTemplate();
        } catch (...) {
        }
    }

    void dropTemplate()
    {
        if (!pgTemplate.isEmpty()) {
            const QString name = pgTemplate;
            pgTemplate.clear();
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        }
        closeAdmin();
    }

    QString tempDir()
    {
        if (!dir)
            dir = std::make_unique<QTemporaryDir>();
        return dir->path();
    }

    static db::Settings pgServer()
    {
        return db::Settings::postgresFromKeywords(qEnvironmentVariable("MARLO_TEST_PG"));
    }

    // The server's administration (databases made and dropped) is none of the program's: a
    // driver's connection of its own beside the layer's, outside its read-only sessions. One for
    // the whole run: a session started for each statement cost the server more than the statement.
    QString adminName;

    QSqlDatabase admin()
    {
        if (!adminName.isEmpty())
            return QSqlDatabase::database(adminName, false);
        // The layer's connection only supplies the driver settings; the clone has a session of its
        // own and stays open after server closes with this function.
        const std::unique_ptr<db::Connection> server(db::Connection::open(pgServer()));
        const QString name = uniqueName(QStringLiteral("admin"));
        QSqlDatabase made = QSqlDatabase::cloneDatabase(server->database(), name);
        if (!made.open()) {
            const QString failure = made.lastError().text();
            made = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw db::Error(failure, QString());
        }
        adminName = name;
        return made;
    }

    void closeAdmin()
    {
        if (adminName.isEmpty())
            return;
        QSqlDatabase::database(adminName, false).close();
        QSqlDatabase::removeDatabase(adminName);
        adminName.clear();
    }

    // A failure is tried once more on a new session: the server may have ended the old one.
    void adminExec(const QString &sql)
    {
        QString failure;
        for (int attempt = 0; attempt < 2; ++attempt) {
            {
                // The query ends with this block, because closeAdmin removes the connection it
                // runs on.
                QSqlQuery q(admin());
                if (q.exec(sql))
                    return;
                failure = q.lastError().text();
            }
            closeAdmin();
        }
        throw db::Error(failure, sql);
    }

    void dropCurrent()
    {
        setGConnection(nullptr);
        current.reset();
        if (!currentPgName.isEmpty()) {
            try {
                // FORCE ends sessions still open on the database, such as one from second(), which
                // would otherwise make PostgreSQL refuse the drop.
                adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(currentPgName));
            } catch (const db::Error &e) {
                std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(currentPgName), qPrintable(e.message()));
            }
            currentPgName.clear();
        }
        if (engine == Engine::SQLite && !currentSettings.file.isEmpty()) {
            QFile::remove(currentSettings.file);
            QFile::remove(currentSettings.file + QStringLiteral("-wal"));
            QFile::remove(currentSettings.file + QStringLiteral("-shm"));
        }
        currentSettings = {};
    }

    // Stem, process id, random number and counter, as in t_4711_52013_7, keep programs on one
    // server apart. The result goes unquoted into CREATE DATABASE, where PostgreSQL folds
    // capitals, so a stem must be a plain lower-case word.
    QString uniqueName(const QString &stem)
    {
        return QStringLiteral("%1_%2_%3_%4").arg(stem).arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->bounded(1000000)).arg(++counter);
    }

    db::Connection &open(const db::Settings &s)
    {
        current.reset(db::Connection::open(s));
        currentSettings = s;
        setGConnection(current.get());
        return *current;
    }

    // The first call that wants a schema builds a template for the engine, and later ones copy it,
    // so schema::create need not run for each database. Without a schema, SQLite starts at a path
    // with no file yet.
    db::Connection &make(bool withSchema)
    {
        dropCurrent();
        if (engine == Engine::SQLite) {
            db::Settings s;
            s.file = QDir(tempDir()).filePath(uniqueName(QStringLiteral("t")) + QStringLiteral(".db"));
            if (withSchema) {
                if (sqliteTemplate.isEmpty()) {
                    db::Settings t;
                    t.file = QDir(tempDir()).filePath(QStringLiteral("template.db"));
                    std::unique_ptr<db::Connection> c(db::Connection::open(t));
                    asFixture([&] { schema::create(*c); });
                    // Only the main file is copied, so what is still in the write-ahead log must
                    // be moved into it first.
                    c->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                    c.reset();
                    sqliteTemplate = t.file;
                }
                QFile::copy(sqliteTemplate, s.file);
            }
            return open(s);
        }
        db::Settings s = pgServer();
        if (withSchema && pgTemplate.isEmpty()) {
            const QString name = uniqueName(QStringLiteral("tpl"));
            adminExec(QStringLiteral("CREATE DATABASE %1").arg(name));
            db::Settings t = s;
            t.database = name;
            {
                // The block closes this connection before the template is used: PostgreSQL will
                // not copy a database that has other sessions on it.
                std::unique_ptr<db::Connection> c(db::Connection::open(t));
                asFixture([&] { schema::create(*c); });
            }
            pgTemplate = name;
        }
        // The server copies the template's files rather than writing each page through its log:
        // about a third of the CPU on the test cluster (wal_level=minimal, scripts/pgcluster.sh).
        const QString name = uniqueName(QStringLiteral("t"));
        adminExec(withSchema ? QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY = FILE_COPY").arg(name, pgTemplate)
                             : QStringLiteral("CREATE DATABASE %1 STRATEGY = FILE_COPY").arg(name));
        currentPgName = name;
        s.database = name;
        return open(s);
    }
};

State &state()
{
    static State s;
    return s;
}

// Throughout the PostgreSQL run a session of another database of the server waits for a lock, as
// another test program's may at any moment (ctest runs them side by side on one server): a watch
// that counts it judges by what is not its own, and fails every time, not at random.
class OtherDatabaseWaits {
public:
    OtherDatabaseWaits()
    {
        m_settings = State::pgServer();
        m_settings.database = state().uniqueName(QStringLiteral("other"));
        state().adminExec(QStringLiteral("CREATE DATABASE %1").arg(m_settings.database));
        m_holder.reset(db::Connection::open(m_settings));
        // The holder keeps lock 1 until its session closes, and the waiter blocks on the same
        // number. Advisory locks count per database, so tests using lock 1 in theirs are not held
        // up.
        m_holder->scalar(QStringLiteral("SELECT pg_advisory_lock(1)"));
        m_waiter = std::thread([this] {
            try {
                const std::unique_ptr<db::Connection> c(db::Connection::open(m_settings));
                c->scalar(QStringLiteral("SELECT pg_advisory_lock(1)"));
            } catch (const db::Error &e) {
                std::fprintf(stderr, "the other database's waiter: %s\n", qPrintable(e.message()));
            }
        });
        QDeadlineTimer enough(30000);
        // The test may start only once the server reports the waiter blocked. Asked through the
        // holder, current_database() is this other database.
        while (m_holder->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                               "AND wait_event_type = 'Lock'")).toInt() == 0) {
            if (enough.hasExpired())
                qFatal("the other database's session did not come to wait for its lock within 30 s");
            QThread::msleep(10);
        }
    }
    // Joining before the holder closes would wait forever, and the drop comes once both sessions
    // are done.
    ~OtherDatabaseWaits()
    {
        m_holder.reset();     // its lock goes with it: the waiter takes it and ends
        m_waiter.join();
        try {
            state().adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_settings.database));
        } catch (const db::Error &e) {
            std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(m_settings.database), qPrintable(e.message()));
        }
    }

private:
    db::Settings m_settings;
    std::unique_ptr<db::Connection> m_holder;
    std::thread m_waiter;
};

} // namespace

bool isPostgres() { return state().engine == Engine::PostgreSQL; }
QString engineName() { return isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"); }

db::Connection &fresh() { return state().make(true); }

QStringList statementsOf(db::Connection &c, const std::function<void()> &run)
{
    QStringList statements;
    c.setStatementObserver([&](const QString &sql, const QVariantList &) { statements << sql; });
    run();
    c.setStatementObserver({});
    return statements;
}
db::Connection &freshEmpty() { return state().make(false); }

// Needs fresh or freshEmpty to have run. The caller owns the session, which does not see what the
// first has not committed.
std::unique_ptr<db::Connection> second()
{
    return std::unique_ptr<db::Connection>(db::Connection::open(state().currentSettings));
}

db::Settings currentSettings() { return state().currentSettings; }

QString folder() { return state().tempDir(); }

// On PostgreSQL the server details stay valid and only the database is missing; on SQLite the path
// lies under /proc, where no folder can be made.
db::Settings unreachable()
{
    db::Settings s;
    if (isPostgres()) {
        s = State::pgServer();
        s.database = QStringLiteral("no_such_database_here");
    } else {
        s.file = QStringLiteral("/proc/no-such-folder/hotel.db");
    }
    return s;
}

namespace {

// Each test program writes its settings, data folder and caches in a home folder of its own, made
// before anything runs and removed at its end: two runs side by side never meet, and the user's own
// folders are never touched. A copy of the program a test starts shares its folders.
struct OwnHome {
    std::unique_ptr<QTemporaryDir> dir;
    OwnHome()
    {
        // Set by the test program that started this one: dir stays null, so the child does not
        // remove its parent's folder at its end.
        if (qEnvironmentVariableIsSet("MARLO_TEST_HOME"))
            return;
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/marlo-home-XXXXXX"));
        if (!dir->isValid())
            qFatal("No home folder of its own could be made for the test in %s", qPrintable(QDir::tempPath()));
        const QByteArray home = QFile::encodeName(dir->path());
        // The X server's key stays where it was.
        if (!qEnvironmentVariableIsSet("XAUTHORITY") && QFile::exists(QDir::homePath() + QStringLiteral("/.Xauthority")))
            qputenv("XAUTHORITY", QFile::encodeName(QDir::homePath() + QStringLiteral("/.Xauthority")));
        // These come after the .Xauthority lookup, since QDir::homePath() reads HOME and would
        // look in the new folder.
        qputenv("MARLO_TEST_HOME", home);
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
    }
} ownHome;

} // namespace

void guardAsTheProgram() { db::refuseWritesOutsidePasses(true); }

// The same object runs on both engines, so what its members hold carries over to the second run.
// The result is the sum: 2 failures on SQLite and 1 on PostgreSQL return 3.
int runOnEngines(QObject *test, int argc, char **argv)
{
    guardAsTheProgram();
    int failures = 0;
    state().engine = Engine::SQLite;
    std::printf("********* Engine: SQLite *********\n");
    failures += QTest::qExec(test, argc, argv);
    state().dropCurrent();

    if (qEnvironmentVariableIsEmpty("MARLO_TEST_PG")) {
        if (qEnvironmentVariable("CI") == QLatin1String("true")) {
            std::printf("FAIL: MARLO_TEST_PG is not set on CI; the PostgreSQL run cannot happen\n");
            return failures + 1;
        }
        std::printf("********* Engine: PostgreSQL skipped (MARLO_TEST_PG not set) *********\n");
        return failures;
    }
    state().engine = Engine::PostgreSQL;
    std::printf("********* Engine: PostgreSQL *********\n");
    {
        // The block ends before the clean-up, because this object's destructor would open the
        // admin session again after dropTemplate had closed it.
        const OtherDatabaseWaits stranger;
        failures += QTest::qExec(test, argc, argv);
    }
    state().dropCurrent();
    state().dropTemplate();
    return failures;
}

void leaveInRollbackJournal(db::Connection &c)
{
    db::refuseWritesOutsidePasses(false);
    const auto on = qScopeGuard([] { guardAsTheProgram(); });
    c.query(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

// Fills a table, closes the connection, then overwrites a block in the middle. The first page with
// the header stays whole, so trouble shows only when a read reaches the ruined part.
void writeDamagedFile(const QString &file)
{
    QFile::remove(file);
    db::Settings s;
    s.file = file;
    {
        const FixtureWrite fixture;
        std::unique_ptr<db::Connection> c(db::Connection::open(s));
        leaveInRollbackJournal(*c);
        c->exec(QStringLiteral("CREATE TABLE Filler (ID INTEGER PRIMARY KEY, Body VARCHAR(200))"));
        db::Transaction t(*c);
        for (int i = 0; i < 400; ++i)
            c->exec(QStringLiteral("INSERT INTO Filler (Body) VALUES (?)"), {QString(180, QLatin1Char('a' + i % 26))});
        t.commit();
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || f.size() < 8 * 4096)
        qFatal("the damaged file could not be written");
    // Counting from 0, block 5 covers bytes 20480 to 24575.
    f.seek(5 * 4096);
    f.write(QByteArray(4096, char(0xA5)));
}

// Returns true only when a last attempt to open the file for writing fails, so a caller learns
// whether the permissions, or for root the immutable flag, took hold.
bool makeReadOnly(const QString &file)
{
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser);
    QFile probe(file);
    if (probe.open(QIODevice::ReadWrite)) {     // root: permissions do not stop it; the immutable flag does
        probe.close();
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file});
    }
    return !probe.open(QIODevice::ReadWrite);
}

void undoReadOnly(const QString &file)
{
    // The flag comes off first: while a file is immutable, even root cannot change its
    // permissions.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// Probes by creating a file, which is what a folder's write permission governs. The execute bit
// stays, so files inside can still be reached. True means nothing could be created.
bool makeFolderReadOnly(const QString &folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const QString probe = QDir(folder).filePath(QStringLiteral("probe"));
    if (QFile f(probe); f.open(QIODevice::WriteOnly)) {    // root: as for a file
        // The probe file goes before the flag is set; afterwards it could not be deleted.
        f.close();
        QFile::remove(probe);
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder});
    }
    QFile f(probe);
    const bool made = f.open(QIODevice::WriteOnly);
    if (made) {
        f.close();
        QFile::remove(probe);
    }
    return !made;
}

void undoFolderReadOnly(const QString &folder)
{
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Unlike writeDamagedFile, the file has the full schema, and the ruined page belongs to the added
// Filler table, so the schema's own tables stay readable.
void writeDamagedDatabase(const QString &file)
{
    QFile::remove(file);
    db::Settings s;
    s.file = file;
    qint64 pageSize = 0, firstFiller = 0;
    {
        const FixtureWrite fixture;
        std::unique_ptr<db::Connection> c(db::Connection::open(s));
        schema::create(*c);
        firstFiller = c->scalar(QStringLiteral("PRAGMA page_count")).toLongLong();   // the filler's pages come after
        c->exec(QStringLiteral("CREATE TABLE Filler (ID INTEGER PRIMARY KEY, Body VARCHAR(200))"));
        db::Transaction t(*c);
        for (int i = 0; i < 400; ++i)
            c->exec(QStringLiteral("INSERT INTO Filler (Body) VALUES (?)"), {QString(180, QLatin1Char('a' + i % 26))});
        t.commit();
        pageSize = c->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || f.size() < (firstFiller + 8) * pageSize)
        qFatal("the damaged database could not be written");
    // With 100 pages before the filler and pages of 4096 bytes, the write starts at 104 * 4096 =
    // 425984, the fifth page added; the size check above asks for eight.
    f.seek((firstFiller + 4) * pageSize);
    f.write(QByteArray(int(pageSize), char(0xA5)));
}

namespace {

// NULL becomes <null> to differ from empty text, and the rows are sorted because a SELECT without
// ORDER BY promises no order.
QStringList rowsOf(db::Connection &c, const QString &table)
{
    const Recordset rs = c.query(QStringLiteral("SELECT * FROM %1").arg(c.quoteName(table)));
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList cells;
        for (int col = 0; col < rs.columnCount(); ++col)
            cells << (rs.value(r, col).isNull() ? QStringLiteral("<null>") : rs.value(r, col).toString());
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

} // namespace

// Reads pg_stat_activity, so it needs PostgreSQL. Sessions of other databases on the server and
// the watch's own are left out.
int desksWaiting(db::Connection &watch)
{
    return watch.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                       "AND pid <> pg_backend_pid() AND wait_event_type = 'Lock'")).toInt();
}

// True means a session waits or over was set, false that 30 seconds passed. The watch has a
// connection of its own, as atOnce and whileAWriteWaits are inside a transaction on theirs.
bool untilADeskWaits(const std::atomic<bool> &over)
{
    const auto watch = testdb::second();
    // Not a timed check: the outcome is the caller's to judge either way.
    QDeadlineTimer enough(30000);
    while (!over && desksWaiting(*watch) == 0) {
        if (enough.hasExpired()) {
            qWarning("untilADeskWaits: no desk of this test waited for a lock, nor ended, within 30 s");
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

// Makes two desks meet in a known order: first writes in an open transaction, second starts on
// another thread and runs into its locks, and once that wait is seen, or second has ended, the
// first desk commits and second goes on.
void atOnce(db::Connection &c, const std::function<void()> &first, const std::function<void(db::Connection &)> &second)
{
    std::atomic<bool> done = false;
    std::exception_ptr failedHere, failedThere;
    std::thread other;
    {
        std::optional<db::WritePass> press;     // the first desk's own press, unless its caller's holds one
        if (!db::writePassOpen())
            press.emplace();
        db::Transaction t(c);
        first();
        other = std::thread([&] {
            try {
                const auto desk = testdb::second();     // a connection is used by the thread that made it
                const db::WritePass press;              // the other desk's own press
                second(*desk);
            } catch (...) {
                failedThere = std::current_exception();
            }
            done = true;
        });
        try {
            // The answer is not used: the commit follows after a timeout too, and frees a second
            // desk still blocked.
            untilADeskWaits(done);
            t.commit();
        } catch (...) {
            failedHere = std::current_exception();     // rolled back as the block ends, so the other desk goes on
        }
    }
    // The thread refers to locals here, so it is joined before an error is passed on. If both
    // desks failed, the first desk's error is thrown.
    other.join();
    for (const std::exception_ptr &failed : {failedHere, failedThere})
        if (failed)
            std::rethrow_exception(failed);
}

// The reverse of atOnce: the other desk writes first and holds its transaction open on its own
// thread, while write runs on the caller's and meets the lock.
void whileAWriteWaits(const std::function<void(db::Connection &)> &other, const std::function<void()> &write)
{
    std::atomic<bool> begun = false, written = false;
    std::exception_ptr failedHere, failedThere;
    std::thread desk([&] {
        try {
            const auto c = testdb::second();     // a connection is used by the thread that made it
            const db::WritePass press;           // the other desk's own press
            db::Transaction t(*c);
            other(*c);
            begun = true;
            untilADeskWaits(written);
            t.commit();
        } catch (...) {
            failedThere = std::current_exception();
        }
        // Set again for a failure before the first time; the loop below would otherwise never end.
        begun = true;
    });
    while (!begun)
        QThread::msleep(5);
    try {
        if (!failedThere)
            write();
    } catch (...) {
        failedHere = std::current_exception();
    }
    // Ends the other desk's watch when write came through without waiting.
    written = true;
    desk.join();
    for (const std::exception_ptr &failed : {failedThere, failedHere})
        if (failed)
            std::rethrow_exception(failed);
}

// Equal digests before and after an action mean that no row of the schema's tables reads
// differently. A row (7, NULL) of table T gives T:7|<null>.
QStringList digest(db::Connection &c)
{
    QStringList out;
    for (const QString &t : schema::tableNames())
        for (const QString &row : rowsOf(c, t))
            out << t + QLatin1Char(':') + row;
    return out;
}

// Copies the referring tables, runs write, then takes the rows whose text was not there before, so
// an updated row counts like a new one. From each it reports the key value the rule points to, if
// that parent row exists.
QList<Reference> referencesOf(db::Connection &c, const std::function<void()> &write)
{
    struct Rule {
        QString table, key, referring, by;
    };
    QList<Rule> rules;
    const Recordset rs = c.query(QStringLiteral("SELECT DISTINCT TableName, PrimaryKey, ForeignTableName, ForeignKey FROM TableRelationships"));
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString referring = rs.text(r, QStringLiteral("ForeignTableName")).trimmed();
        // Views (the rules name a few) hold no rows of their own.
        if (schema::tableNames().contains(referring, Qt::CaseInsensitive))
            rules << Rule{rs.text(r, QStringLiteral("TableName")).trimmed(), rs.text(r, QStringLiteral("PrimaryKey")).trimmed(), referring,
                          rs.text(r, QStringLiteral("ForeignKey")).trimmed()};
    }
    QHash<QString, Recordset> before;
    // The copy must precede write. Its upper-case name lets rules that spell a table differently
    // share it.
    for (const Rule &rule : std::as_const(rules))
        if (!before.contains(rule.referring.toUpper()))
            before.insert(rule.referring.toUpper(), c.query(QStringLiteral("SELECT * FROM %1").arg(c.quoteName(rule.referring))));
    write();
    QList<Reference> out;
    QSet<QString> seen;
    for (const Rule &rule : std::as_const(rules)) {
        const Recordset was = before.value(rule.referring.toUpper());
        QSet<QString> old;
        for (int r = 0; r < was.rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < was.columnCount(); ++col)
                cells << was.value(r, col).toString();
            old.insert(cells.join(QLatin1Char('|')));
        }
        const Recordset now = c.query(QStringLiteral("SELECT * FROM %1").arg(c.quoteName(rule.referring)));
        const int at = now.columnIndex(rule.by);
        for (int r = 0; at >= 0 && r < now.rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < now.columnCount(); ++col)
                cells << now.value(r, col).toString();
            if (old.contains(cells.join(QLatin1Char('|'))) || now.value(r, at).isNull())
                continue;
            const QVariant value = now.value(r, at);
            const QString id = rule.table.toUpper() + QLatin1Char('.') + rule.key.toUpper() + QLatin1Char('=') + value.toString();
            // A parent is listed once however many rows lead to it: two new rows holding 5 for
            // T.ID add one entry, under the rule met first. A value with no parent row is dropped.
            if (seen.contains(id)
                || c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(c.quoteName(rule.table), c.quoteName(rule.key)),
                            {value})
                           .toInt()
                    == 0)
                continue;
            seen.insert(id);
            out << Reference{rule.table, rule.key, rule.referring + QLatin1Char('.') + rule.by, value};
        }
    }
    return out;
}

} // namespace testdb

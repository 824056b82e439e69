/*
 * Gives a benchmark a throwaway database and removes it afterwards. BenchDb::create takes settings
 * from newDatabase, opens the connection, lays the schema and fills it; drop closes the connection
 * before dropping the database. On SQLite pgName stays empty, so the drop does nothing there.
 */
#include "benchdb.h"

#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace benchdata {

bool hasPgServer() { return !qEnvironmentVariableIsEmpty("MARLO_TEST_PG"); }

db::Settings pgServer() { return db::Settings::postgresFromKeywords(qEnvironmentVariable("MARLO_TEST_PG")); }

Volume scaledVolume()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("MARLO_BENCH_SCALE").toDouble(&ok);
    return Volume().scaled(ok && scale > 0 ? scale : 1.0);
}

db::Settings newDatabase(const QString &name, bool postgres, QString *pgName)
{
    db::Settings s;
    if (!postgres) {
        // Static, so one folder serves the whole process and goes with its files when the process
        // exits.
        static QTemporaryDir dir;
        s.file = QDir(dir.path()).filePath(name + QStringLiteral(".db"));
        return s;
    }
    s = pgServer();
    *pgName = QStringLiteral("bench_%1_%2").arg(name).arg(QCoreApplication::applicationPid());
    // Runs on the database pgServer() names; the settings switch to the new one only after it
    // exists.
    std::unique_ptr<db::Connection>(db::Connection::open(s))->exec(QStringLiteral("CREATE DATABASE %1").arg(*pgName));
    s.database = *pgName;
    return s;
}

void dropDatabase(const QString &pgName)
{
    if (pgName.isEmpty())
        return;
    try {
        // Connects through pgServer() because PostgreSQL cannot drop the database a session is
        // connected to.
        std::unique_ptr<db::Connection>(db::Connection::open(pgServer()))
            ->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
    } catch (const db::Error &) {
    }
}

FillResult fillAnalyzed(db::Connection &c, const Volume &v)
{
    const FillResult r = fill(c, v);
    if (!c.isSQLite())
        c.exec(QStringLiteral("ANALYZE"));
    return r;
}

void BenchDb::create(const QString &name, bool postgres, const Volume &v)
{
    settings = newDatabase(name, postgres, &pgName);
    c.reset(db::Connection::open(settings));
    schema::create(*c);
    fillAnalyzed(*c, v);
}

void BenchDb::drop()
{
    c.reset();
    dropDatabase(pgName);
}

qint32 currentSession(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT MIN(SessionID) FROM SessionInfo WHERE CurrentSession = 1")).toInt();
}

} // namespace benchdata

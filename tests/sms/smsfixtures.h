#pragma once
// What the message tests share: the own SIM, ports and queue rows as stored, a column of a query, a queue
// that refuses one receiver, and the gateway window with quick timers. Rows are written under a
// fixture's pass of their own.
#include "db.h"
#include "dispatch.h"
#include "frm_SMSComposer.h"
#include "keptoutcomes.h"
#include "restorestamp.h"
#include "smswindows.h"
#include "testdb.h"

#include <QDir>
#include <QFile>

#include <QCoreApplication>
#include <memory>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace smsfixtures {

inline const QString Sim = QStringLiteral("03001110000");

inline qint64 queueRow(const QString &from, const QString &to, const QDateTime &at, int isSms, int processed, int failed,
                       const QString &body = {})
{
    const testdb::FixtureWrite fixture;
    return gConnection().insertReturning(QStringLiteral(
        "INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, SentTime, HostName, IsSMS, IsProcessed, IsFailed) "
        "VALUES (?, ?, ?, ?, ?, '', ?, ?, ?)"),
        {from, to, body.isNull() ? QStringLiteral("body of ") + to : body, at, at, isSms, processed, failed}, QStringLiteral("SrNo"));
}

// A modem port as stored, on the own SIM unless said.
inline void addPort(const QString &comNo, bool autoStart, const QString &sim = Sim)
{
    const testdb::FixtureWrite fixture;
    gConnection().exec(QStringLiteral(
        "INSERT INTO Ports (PortName, ComNo, SimNo, BuadRate, AutoStartonStartup) VALUES ('Modem', ?, ?, 9600, ?)"),
        {comNo, sim, autoStart ? 1 : 0});
}

inline QStringList column(const QString &sql, const QVariantList &binds = {})
{
    const Recordset rs = gConnection().query(sql, binds);
    QStringList out;
    for (int i = 0; i < rs.rowCount(); ++i)
        out << rs.value(i, 0).toString();
    return out;
}

// Inserts into the queue fail for that receiver (every receiver when empty), as a full disk or a
// broken constraint would make them.
inline void refuseReceiver(const QString &number = {})
{
    const testdb::FixtureWrite fixture;
    db::Connection &c = gConnection();
    const QString when = number.isEmpty() ? QString() : QStringLiteral("NEW.ToNo = '%1'").arg(number);
    if (c.isSQLite()) {
        c.exec(QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON ComRecords %1 "
                              "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                   .arg(when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when));
    } else {
        c.exec(QStringLiteral("CREATE FUNCTION refuse_one() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "IF %1 THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$")
                   .arg(when.isEmpty() ? QStringLiteral("TRUE") : when));
        c.exec(QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON ComRecords FOR EACH ROW EXECUTE FUNCTION refuse_one()"));
    }
}

// The program quits, or stops: its keeper of outcomes ends (what it kept stays in its file).
inline void quitProgram()
{
    delete &sms::KeptOutcomes::current();
}
// The program starts as it does: registering its message windows makes the keeper, which reads
// what an earlier run kept. The windows are let go again.
inline void startProgram()
{
    registerSmsWindows();
    shell::unregisterAllWindows();
}
// The program on a new data folder: nothing kept.
inline void newDataFolder()
{
    quitProgram();
    const QFileInfo file(sms::KeptOutcomes::filePath());
    for (const QString &name : QDir(file.absolutePath()).entryList({file.fileName() + QLatin1Char('*')}, QDir::Files))
        QFile::remove(file.absoluteDir().filePath(name));
    startProgram();
}

// A way the database does not take the desk's writes, turned on and off from another connection,
// as the world outside the program does it: "server lost" (the desk's session ended and no new
// one let in), "session ended" (the desk's session only; the next statement connects again),
// "file locked" (another program holds the SQLite file past the desk's wait, made short here),
// "refused" (every write to the queue refused, as a full disk or a read-only file refuses it),
// "restored" (another desk restored the database after this desk's login; off: it logs in again).
class Refusal {
public:
    static QStringList kinds()
    {
        return testdb::isPostgres() ? QStringList{QStringLiteral("server lost"), QStringLiteral("session ended"), QStringLiteral("refused"),
                                                  QStringLiteral("restored")}
                                    : QStringList{QStringLiteral("file locked"), QStringLiteral("refused"), QStringLiteral("restored")};
    }
    explicit Refusal(const QString &kind) : m_kind(kind), m_other(testdb::second())
    {
        if (kind == QLatin1String("restored"))
            schema::watchRestores(gConnection());      // as the login does
        if (!testdb::isPostgres())
            return;
        m_deskPid = gConnection().scalar(QStringLiteral("SELECT pg_backend_pid()"));
        m_database = gConnection().scalar(QStringLiteral("SELECT current_database()")).toString();
        // A database's connections are refused from outside it.
        m_server.reset(db::Connection::open(db::Settings::postgresFromKeywords(qEnvironmentVariable("MARLO_TEST_PG"))));
    }
    ~Refusal()
    {
        try {
            off();
        } catch (const db::Error &e) {
            qWarning("the database was not given back: %s", qPrintable(e.message()));
        }
    }
    bool isOn() const { return m_on; }
    // Once in a test.
    void on()
    {
        if (std::exchange(m_used, true))
            return;     // once: what comes after finds the database back
        db::Connection &o = *m_other;
        const testdb::FixtureWrite fixture;
        if (m_kind == QLatin1String("server lost") || m_kind == QLatin1String("session ended")) {
            if (m_kind == QLatin1String("server lost"))
                m_server->exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(m_database));
            o.query(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER), 5000)"), {m_deskPid});
        } else if (m_kind == QLatin1String("file locked")) {
            gConnection().query(QStringLiteral("PRAGMA busy_timeout = 100"));
            o.begin();
            o.exec(QStringLiteral("UPDATE Employees SET EmployeeName = EmployeeName"));
        } else if (m_kind == QLatin1String("restored")) {
            schema::stampRestore(o);
        } else if (o.isSQLite()) {
            for (const char *w : {"INSERT", "UPDATE"})
                o.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON ComRecords BEGIN SELECT RAISE(ABORT, "
                                      "'database or disk is full'); END").arg(QLatin1String(w)));
        } else {
            o.exec(QStringLiteral("CREATE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                  "RAISE EXCEPTION 'could not extend file: No space left on device'; END $$"));
            o.exec(QStringLiteral("CREATE TRIGGER refuse_write BEFORE INSERT OR UPDATE ON ComRecords FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse_write()"));
        }
        m_on = true;
    }
    void off()
    {
        if (!std::exchange(m_on, false))
            return;
        db::Connection &o = *m_other;
        const testdb::FixtureWrite fixture;
        if (m_kind == QLatin1String("server lost")) {
            m_server->exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(m_database));
        } else if (m_kind == QLatin1String("file locked")) {
            o.rollback();
            gConnection().query(QStringLiteral("PRAGMA busy_timeout = 10000"));
        } else if (m_kind == QLatin1String("restored")) {
            schema::watchRestores(gConnection());      // logged in again
        } else if (m_kind == QLatin1String("refused")) {
            if (o.isSQLite()) {
                o.exec(QStringLiteral("DROP TRIGGER refuse_INSERT"));
                o.exec(QStringLiteral("DROP TRIGGER refuse_UPDATE"));
            } else {
                o.exec(QStringLiteral("DROP TRIGGER refuse_write ON ComRecords"));
                o.exec(QStringLiteral("DROP FUNCTION refuse_write()"));
            }
        }
    }
    // Read on the other connection, which the refusal leaves working.
    QVariant scalar(const QString &sql) { return m_other->scalar(sql); }

private:
    QString m_kind, m_database;
    std::unique_ptr<db::Connection> m_other, m_server;
    QVariant m_deskPid;
    bool m_on = false, m_used = false;
};

// The gateway window shown, its timers and waits made short (the caller waits for it to be active).
inline frm_SMSComposer *openGateway()
{
    auto *w = new frm_SMSComposer;
    sms::SmsGateway::Timing t;
    t.initFirstMs = 20;
    t.initStepMs = 10;
    t.outboxFirstMs = 50;
    t.outboxMs = 50;
    t.pauseUnitMs = 1;
    t.commandTimeoutMs = 600;
    t.sendTimeoutMs = 600;
    w->gateway().setTiming(t);
    w->show();
    w->activateWindow();
    return w;
}

} // namespace smsfixtures

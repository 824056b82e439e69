#pragma once
// What the message tests share: the own SIM, ports and queue rows as stored, a column of a query, a queue
// that refuses one receiver, and the gateway window with quick timers. Rows are written under a
// fixture's pass of their own.
#include "db.h"
#include "frm_SMSComposer.h"
#include "testdb.h"

#include <QCoreApplication>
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

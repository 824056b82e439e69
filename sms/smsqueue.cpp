#include "smsqueue.h"

#include "comrecords.h"
#include "db.h"

#include <QSysInfo>

namespace sms {

QList<QueuedRow> todaysQueue(db::Connection &c, const QString &fromNo, const QDate &today)
{
    const Recordset rs = c.query(QStringLiteral(
        "SELECT SrNo, FromNo, ToNo, Body, ComTime FROM ComRecords "
        "WHERE IsSMS = 1 AND IsProcessed = 0 AND IsFailed = 0 AND FromNo = ? "
        "AND ComTime >= ? AND ComTime < ? AND UPPER(Body) <> 'RING' ORDER BY SrNo"),
        {fromNo, QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0))});
    QList<QueuedRow> out;
    for (int i = 0; i < rs.rowCount(); ++i) {
        QueuedRow r;
        r.srNo = rs.value(i, QStringLiteral("SrNo")).toLongLong();
        r.fromNo = rs.value(i, QStringLiteral("FromNo")).toString();
        r.toNo = rs.value(i, QStringLiteral("ToNo")).toString();
        r.body = rs.value(i, QStringLiteral("Body")).toString();
        r.comTime = db::toDateTime(rs.value(i, QStringLiteral("ComTime")));
        out << r;
    }
    return out;
}

void markSent(db::Connection &c, qint64 srNo, const QDateTime &when)
{
    c.exec(QStringLiteral("UPDATE ComRecords SET IsProcessed = 1, SentTime = ? WHERE SrNo = ?"), {when, srNo});
}

void markFailed(db::Connection &c, qint64 srNo, const QDateTime &when)
{
    c.exec(QStringLiteral("UPDATE ComRecords SET IsFailed = 1, SentTime = ? WHERE SrNo = ?"), {when, srNo});
}

QString storeComposed(db::Connection &c, const QString &fromNo, const QString &toNo, const QString &body,
                      bool sent, const QDateTime &now, bool failed)
{
    auto number = [](QString n) { return n.trimmed().remove(QStringLiteral("\r\n")); };
    const QString from = number(fromNo), to = number(toNo), text = body.trimmed();
    const QString problem = ComRecordProblem(from, to, text);
    if (!problem.isEmpty())
        return problem;
    try {
        db::Transaction t(c);
        c.exec(QStringLiteral(
            "INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, SentTime, HostName, IsSMS, IsProcessed, IsFailed) "
            "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)"),
            {from, to, text, now, now, QSysInfo::machineHostName().left(50), sent ? 1 : 0, failed ? 1 : 0});
        t.commit();
    } catch (const db::Error &e) {
        return e.message();
    }
    return {};
}

QList<PortRow> portRows(db::Connection &c)
{
    const Recordset rs = c.query(QStringLiteral(
        "SELECT PortID, PortName, ComNo, SimNo, BuadRate, AutoStartonStartup FROM Ports ORDER BY PortID"));
    QList<PortRow> out;
    for (int i = 0; i < rs.rowCount(); ++i) {
        PortRow p;
        p.portId = rs.value(i, QStringLiteral("PortID")).toLongLong();
        p.portName = rs.value(i, QStringLiteral("PortName")).toString();
        const QVariant com = rs.value(i, QStringLiteral("ComNo"));
        p.comNo = com.isNull() ? QStringLiteral("0") : com.toString();
        p.simNo = rs.value(i, QStringLiteral("SimNo")).toString();
        const QVariant baud = rs.value(i, QStringLiteral("BuadRate"));
        p.baudRate = baud.isNull() ? 9600 : baud.toInt();
        p.autoStart = rs.value(i, QStringLiteral("AutoStartonStartup")).toInt() != 0;
        out << p;
    }
    return out;
}

QString appendToLog(const QString &log, const QString &arrival)
{
    QString s = log + arrival;
    if (s.size() > 300)
        s = s.right(s.size() - 75);
    return s;
}

} // namespace sms

/*
 * Keeps the ComRecords table as a queue of outgoing messages that several desks can serve at once.
 * A row is taken by stamping it with a fresh token and the time, either from the waiting rows or
 * as a newly composed message is inserted. The holder can check its hold before sending and then
 * writes the outcome, which takes effect only while the token still matches and clears it. Holds
 * that grow too old are closed as uncertain. Port settings and the trimming of the log text are
 * served here too.
 */
#include "smsqueue.h"

#include "comrecords.h"
#include "core/clock.h"
#include "db.h"

#include <QSysInfo>
#include <QUuid>

namespace sms {

bool claimNext(db::Connection &c, const QString &fromNo, ClaimedRow *row)
{
    const QDate today = db::serverNow(c).date();
    // A row put back has no token but keeps a ClaimTime, which lets it past the one-day window. A
    // NULL Body fails the last comparison, so such a row is never taken.
    const QString waiting = QStringLiteral(
        " WHERE IsSMS = 1 AND IsProcessed = 0 AND IsFailed = 0 AND ClaimToken IS NULL AND FromNo = ? "
        "AND (ComTime >= ? AND ComTime < ? OR ClaimTime IS NOT NULL) AND UPPER(Body) <> 'RING'");
    const QVariantList binds{fromNo, QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0))};
    const QString first = QStringLiteral("SELECT MIN(SrNo) FROM ComRecords") + waiting;
    // An idle sender writes nothing (on SQLite a writing transaction locks the file).
    if (c.scalar(first, binds).isNull())
        return false;
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    db::Transaction t(c);
    // An update that changes no row means the chosen one stopped waiting in between, so the lowest
    // waiting SrNo is looked up again until one is won or none is left.
    for (;;) {
        const QVariant srNo = c.scalar(first, binds);
        if (srNo.isNull())
            return false;
        // The condition is read again as the row is written: another desk may have taken it since.
        if (c.exec(QStringLiteral("UPDATE ComRecords SET ClaimToken = ?, ClaimTime = ") + c.serverNow() + waiting
                       + QStringLiteral(" AND SrNo = ?"),
                   QVariantList{token} + binds + QVariantList{srNo}) == 1) {
            const Recordset rs = c.query(QStringLiteral("SELECT ToNo, Body FROM ComRecords WHERE SrNo = ? AND ClaimToken = ?"),
                                         {srNo, token});
            *row = ClaimedRow{srNo.toLongLong(), token, rs.text(0, QStringLiteral("ToNo")), rs.text(0, QStringLiteral("Body"))};
            t.commit();
            return true;
        }
    }
}

// Turns false once an outcome is written or the row is put back, as both clear the token, even
// when another desk did it.
bool stillHeld(db::Connection &c, const ClaimedRow &row)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE SrNo = ? AND ClaimToken = ? AND IsProcessed = 0 AND IsFailed = 0"),
                    {row.srNo, row.token}, 0).toInt() == 1;
}

bool finishClaim(db::Connection &c, const ClaimedRow &row, Finish f, const QDateTime &when)
{
    // One put back keeps the time it was put back: the sender takes it on any day, as it was queued
    // to be sent by itself (the day may have turned while its outcome waited for the database).
    QString outcome = QStringLiteral("ClaimTime = ") + c.serverNow();
    // The placeholders are filled in order: the time first, where the outcome has one, then SrNo
    // and token. A row put back ignores the time passed in.
    QVariantList binds;
    if (f != Finish::Queued) {
        outcome = f == Finish::Sent     ? QStringLiteral("IsProcessed = 1, SentTime = ?, ClaimTime = NULL")
                : f == Finish::Uncertain ? QStringLiteral("IsFailed = 1, MayHaveGone = 1, SentTime = ?, ClaimTime = NULL")
                                         : QStringLiteral("IsFailed = 1, SentTime = ?, ClaimTime = NULL");
        binds << when;
    }
    db::Transaction t(c);
    const int n = c.exec(QStringLiteral("UPDATE ComRecords SET ") + outcome + QStringLiteral(
                             ", ClaimToken = NULL WHERE SrNo = ? AND ClaimToken = ? AND IsProcessed = 0 AND IsFailed = 0"),
                         binds << row.srNo << row.token);
    t.commit();
    // False means the hold had already ended and nothing was changed, so a second call for the
    // same hold cannot overwrite the first outcome.
    return n == 1;
}

QList<qint64> failAbandonedClaims(db::Connection &c, const QDateTime &now)
{
    // The hold's age by the server's clock, which stamped it: desks' own clocks may be hours apart.
    const QDateTime serverNow = db::serverNow(c);
    // This also finds old rows that were put back. Their ClaimToken is NULL, which equals no bound
    // value, so the update below leaves them queued.
    const Recordset held = c.query(QStringLiteral(
        "SELECT SrNo, ClaimToken FROM ComRecords WHERE ClaimTime < ? AND IsProcessed = 0 AND IsFailed = 0 ORDER BY SrNo"),
        {serverNow.addSecs(-kClaimLifeSecs)});
    QList<qint64> failed;
    if (held.isEmpty())
        return failed;
    db::Transaction t(c);
    for (int i = 0; i < held.rowCount(); ++i) {
        const ClaimedRow row{held.integer(i, QStringLiteral("SrNo")), held.text(i, QStringLiteral("ClaimToken")), {}, {}};
        // Uncertain rather than queued, because the holder may have sent the text before it
        // stopped. Only rows changed here are returned, not those finished since the query.
        if (finishClaim(c, row, Finish::Uncertain, now))
            failed << row.srNo;
    }
    t.commit();
    return failed;
}

namespace {
// Line breaks inside the number go too: "12\r\n34" becomes "1234".
QString composedNumber(QString n) { return n.trimmed().remove(QStringLiteral("\r\n")); }
} // namespace

QString claimComposed(db::Connection &c, const QString &fromNo, const QString &toNo, const QString &body,
                      const QDateTime &now, ClaimedRow *row)
{
    const QString from = composedNumber(fromNo), to = composedNumber(toNo), text = body.trimmed();
    const QString problem = ComRecordProblem(from, to, text);
    if (!problem.isEmpty())
        return problem;
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    db::Transaction t(c);
    // The row is born with its token, so claimNext, which wants a NULL one, cannot take it between
    // the insert and the send.
    const qint64 srNo = c.insertReturning(QStringLiteral(
        "INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, SentTime, HostName, IsSMS, IsProcessed, IsFailed, MayHaveGone, "
        "ClaimToken, ClaimTime) VALUES (?, ?, ?, %1, ?, ?, 1, 0, 0, 0, ?, %1)").arg(c.serverNow()),
        {from, to, text, now, QSysInfo::machineHostName().left(50), token}, QStringLiteral("SrNo"));
    t.commit();
    *row = ClaimedRow{srNo, token, to, text};
    // An empty text means success; after a refusal the caller's row is left untouched.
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
    // Cuts 75 characters from the front, once per call: 310 become 235, but a long arrival making
    // 500 still leaves 425.
    if (s.size() > 300)
        s = s.right(s.size() - 75);
    return s;
}

} // namespace sms

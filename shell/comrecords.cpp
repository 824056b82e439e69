/*
 * Checks a phone message and stores it as one row of ComRecords, either received or queued for
 * sending. The shorter AddComRecord passes the shared connection to the longer one, which runs
 * ComRecordProblem before it touches the database. A message that doesn't fit and a db::Error both
 * end as false, with the text in reason when the caller gave one.
 */
#include "comrecords.h"

#include "core/clock.h"
#include "db.h"

#include <QSysInfo>

namespace {

// Turns a null string into an empty, non-null one, so that a missing number or body isn't handed
// over as a null value.
QString nonNull(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// Used for both measuring and storing, so the checked length is the stored one: 20 digits followed
// by a line break count as 20.
QString phoneNumber(QString n)
{
    n.remove(QLatin1Char('\r'));
    n.remove(QLatin1Char('\n'));
    return n;
}

constexpr int NumberWidth = 20;
constexpr int SenderWidth = 21;   // "+" and the 20 digits a received message's sender may have
constexpr int BodyWidth = 500;

} // namespace

QString ComRecordProblem(const QString &fromNo, const QString &toNo, const QString &body)
{
    if (phoneNumber(fromNo).size() > SenderWidth)
        return QStringLiteral("The sender's number \"%1\" is longer than %2 characters.").arg(phoneNumber(fromNo)).arg(SenderWidth);
    if (phoneNumber(toNo).size() > NumberWidth)
        return QStringLiteral("The receiver's number \"%1\" is longer than %2 characters.").arg(phoneNumber(toNo)).arg(NumberWidth);
    // size() counts UTF-16 units, so most emoji count as two: 251 of those make 502 and are
    // refused.
    if (body.size() > BodyWidth)
        return QStringLiteral("The message is %1 characters long; at most %2 fit.").arg(body.size()).arg(BodyWidth);
    return {};
}

bool AddComRecord(const QString &fromNo, const QString &toNo, const QString &body,
                  const QDateTime &comTime, bool isReceived, QString *reason)
{
    return AddComRecord(gConnection(), fromNo, toNo, body, comTime, isReceived, reason);
}

bool AddComRecord(db::Connection &c, const QString &fromNo, const QString &toNo, const QString &body,
                  const QDateTime &comTime, bool isReceived, QString *reason, qint64 *srNo)
{
    if (reason)
        reason->clear();
    const QString problem = ComRecordProblem(fromNo, toNo, body);
    if (!problem.isEmpty()) {
        if (reason)
            *reason = problem + QStringLiteral("\nThe message was not stored.");
        return false;
    }
    // A queued message is stamped by the server's clock: the sender takes the server's today,
    // whatever the queueing desk's clock shows.
    const QString insert = QStringLiteral(
        "INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, HostName, IsSMS, IsProcessed, IsFailed) "
        "VALUES (?, ?, ?, %1, ?, ?, 0, 0)").arg(isReceived ? QStringLiteral("?") : c.serverNow());
    // The order must follow the placeholders: six for a received message, five for a queued one,
    // whose time is an SQL expression and whose comTime is ignored.
    QVariantList params{nonNull(phoneNumber(fromNo)), nonNull(phoneNumber(toNo)), nonNull(body)};
    if (isReceived)
        params << (comTime.isValid() ? comTime : db::now());
    params << QSysInfo::machineHostName().left(50) << (isReceived ? 0 : 1);
    // Inside a caller's transaction a failed insert must not spoil the rest of it
    // (PostgreSQL aborts the whole transaction on an error): a savepoint keeps it apart.
    const bool nested = c.inTransaction();
    try {
        if (nested)
            c.exec(QStringLiteral("SAVEPOINT add_com_record"));
        const qint64 added = c.insertReturning(insert, params, QStringLiteral("SrNo"));
        if (srNo)
            *srNo = added;
        if (nested)
            c.exec(QStringLiteral("RELEASE SAVEPOINT add_com_record"));
    } catch (const db::Error &e) {
        if (nested) {
            try {
                // Rolling back to a savepoint leaves it defined, so it is released as well. If
                // this cleanup fails too, the caller still gets the first error.
                c.exec(QStringLiteral("ROLLBACK TO SAVEPOINT add_com_record"));
                c.exec(QStringLiteral("RELEASE SAVEPOINT add_com_record"));
            } catch (const db::Error &) {
            }
        }
        if (reason)
            *reason = QStringLiteral("The message was not stored:\n") + e.message();
        return false;
    }
    return true;
}

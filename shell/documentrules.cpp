/*
 * Holds the checks on a document's amounts and dates, and the lookup of a document by number.
 * dateFailure() returns its finding, a default Failure meaning that the date passed, while the
 * refuse functions throw Refused; both word a date past the session end through afterSession().
 * The session's days come from readSessionDays(), so one reading can serve several checks.
 */
#include "documentrules.h"

#include "db.h"
#include "decimal.h"
#include "recordset.h"

#include <QLocale>

namespace docrules {

Failure::Failure(int c, const QString &m, const QString &t, const QString &f, Icon i, bool clear)
    : check(c), message(m), title(t), focus(f), icon(i), clearFocus(clear)
{
}

Refused::Refused(const QString &m, const QString &t, bool c)
    : std::runtime_error(m.toStdString()), message(m), title(t), critical(c)
{
}

void refuseUnplainAmount(const Decimal &amount, const QString &name, int places)
{
    const QString title = QStringLiteral("Saving Validation");
    if (amount < Decimal(0))
        throw Refused(QStringLiteral("%1 cannot be negative.").arg(name), title);
    // Rounding shows surplus digits: with two places 12.345 changes and is refused, 12.34 does
    // not.
    if (amount.rounded(places) != amount)
        throw Refused(QStringLiteral("%1 takes at most %2 decimals.").arg(name).arg(places), title);
}

bool backDateLocked(BackDateRule rule, const QDate &documentDate, const QDate &today, bool modifyBackDate,
                    const QVariant &readOnly)
{
    const bool isReadOnly = !readOnly.isNull() && readOnly.toInt() != 0;
    const bool otherDay = documentDate != today;
    // For a check-out, read-only locks on any day, and with the switch off every day but today is
    // locked. Under the other rules a document of today stays open even when read-only; on another
    // day it needs the switch on and no read-only mark.
    if (rule == BackDateRule::CheckOut)
        return isReadOnly || (!modifyBackDate && otherDay);
    return otherDay && (!modifyBackDate || isReadOnly);
}

namespace {

QString afterSession(const QDate &last, bool replaced)
{
    return QStringLiteral("Entry Date Can't Greater Than The Session End Date %1... The Next Session is Made in Session Information.%2")
        .arg(QLocale::c().toString(last, QStringLiteral("dd-MMM-yyyy")),
             replaced ? QStringLiteral(" It is Current Now: Please Log Off and Log On Again.") : QString());
}

const QString kDateTitle = QStringLiteral("Date Missing");

} // namespace

SessionDays readSessionDays(db::Connection &c, qint32 sessionId)
{
    const Recordset rs = c.query(QStringLiteral("SELECT SessionFrom, SessionTo FROM SessionInfo WHERE SessionID = ?%1")
                                     .arg(c.rowLock("SHARE")),
                                 {sessionId});
    if (rs.isEmpty()) {
        SessionDays none;
        none.found = false;
        return none;
    }
    return {db::toDate(rs.value(0, QStringLiteral("SessionFrom"))), db::toDate(rs.value(0, QStringLiteral("SessionTo")))};
}

// True only when another session is marked current and this one is not: asked about session 4, it
// gives true if only 5 is current, and false if both are.
bool sessionReplaced(db::Connection &c, qint32 sessionId)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM SessionInfo WHERE CurrentSession = 1 AND SessionID <> ? "
                                   "AND NOT EXISTS (SELECT 1 FROM SessionInfo s WHERE s.SessionID = ? AND s.CurrentSession = 1)"),
                    {sessionId, sessionId}, 0)
               .toLongLong()
        > 0;
}

// A date after today reports laterCheck, one outside the session laterCheck + 1, so 7 gives 7 or
// 8. An invalid session date sets no limit on that side.
Failure dateFailure(const QDate &date, const QDate &today, const SessionDays &session, int laterCheck)
{
    const QString focus = QStringLiteral("dtp_Date");
    if (date > today)
        return {laterCheck, QStringLiteral("Entry Date Can't Greater then Current Date..."), kDateTitle, focus};
    if (session.first.isValid() && date < session.first)
        return {laterCheck + 1, QStringLiteral("Entry Date Can't Less Than Current Session Start Date..."), kDateTitle, focus};
    if (session.last.isValid() && date > session.last)
        return {laterCheck + 1, afterSession(session.last, session.replaced), kDateTitle, focus};
    return {};
}

void refuseAfterSession(db::Connection &c, qint32 sessionId, const QDate &date, bool desksSession)
{
    refuseAfterSession(c, sessionId, readSessionDays(c, sessionId), date, desksSession);
}

void refuseAfterSession(db::Connection &c, qint32 sessionId, const SessionDays &days, const QDate &date, bool desksSession)
{
    const QDate last = days.last;
    // sessionReplaced() runs its query only once the date is refused and the caller has set
    // desksSession.
    if (date.isValid() && last.isValid() && date > last)
        throw Refused(afterSession(last, desksSession && sessionReplaced(c, sessionId)), kDateTitle);
}

std::optional<Decimal> typedNumber(const QString &text)
{
    QString t = text.trimmed();
    // A typed number may end in a dot: 12. is read as 12, while a lone dot goes to the parser
    // unchanged.
    if (t.endsWith(u'.') && t.size() > 1 && t.at(t.size() - 2).isDigit())
        t.chop(1);
    Decimal d;
    if (!Decimal::parse(t, &d))
        return std::nullopt;
    return d;
}

QString goToNumber(const QString &typed)
{
    const std::optional<Decimal> d = typedNumber(typed);
    return d && *d > Decimal(0) ? d->toString() : QString();
}

bool isGoToNumberValid(const QString &typed)
{
    return !goToNumber(typed).isEmpty();
}

qint64 findDocumentByNumber(db::Connection &c, const QString &prefix, const QString &typed, qint32 sessionId)
{
    // CI and 12 look for CI-12. Where sessions share a number, the given session's document comes
    // first, otherwise the one with the highest VoucherID.
    const QVariant id = c.scalar(QStringLiteral("SELECT VoucherID FROM Voucher WHERE VoucherNo = ? "
                                                "ORDER BY CASE WHEN SessionID = ? THEN 0 ELSE 1 END, VoucherID DESC"),
                                 {prefix + QLatin1Char('-') + typed, sessionId});
    return id.isNull() ? 0 : id.toLongLong();
}

} // namespace docrules

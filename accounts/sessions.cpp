#include "accounts/sessions.h"

#include "core/daterange.h"
#include "core/db.h"
#include "core/recordset.h"
#include "database/schema.h"
#include "core/clock.h"
#include "shell/documentrules.h"
#include "shell/formhelpers.h"

#include <QDateTime>
#include <QLocale>

namespace sessions {

namespace {

QString dayText(const QDate &d) { return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")); }

[[noreturn]] void refuse(const QString &message) { throw docrules::Refused(message, kTitle); }

// Every session as it is now, while other desks' changes of the sessions wait.
Recordset heldSessions(db::Connection &c)
{
    c.lockForTransaction(QStringLiteral("SessionInfo"));
    return c.query(QStringLiteral("SELECT SessionID, SessionTitle, CurrentSession, SessionFrom, SessionTo FROM SessionInfo "
                                  "ORDER BY SessionID"));
}

Days daysOf(const Recordset &rs, int r)
{
    return {rs.isNull(r, QStringLiteral("SessionFrom")) ? QDate() : db::toDate(rs.value(r, QStringLiteral("SessionFrom"))),
            rs.isNull(r, QStringLiteral("SessionTo")) ? QDate() : db::toDate(rs.value(r, QStringLiteral("SessionTo")))};
}

bool isCurrent(const Recordset &rs, int r) { return rs.integer(r, QStringLiteral("CurrentSession")) == 1; }

// Both days or neither, and in order.
void refuseUnorderedDays(const Days &d)
{
    if (d.first.isValid() != d.last.isValid())
        refuse(QStringLiteral("Please Enter Both The First And The Last Day of The Session."));
    if (d.first.isValid() && d.last < d.first)
        refuse(QStringLiteral("The Last Day of The Session Can't be Before Its First Day."));
}

// No day of `d` belongs to another dated session.
void refuseOverlap(const Recordset &all, qint64 sessionId, const Days &d)
{
    for (int r = 0; r < all.rowCount(); ++r) {
        const Days other = daysOf(all, r);
        if (all.integer(r, QStringLiteral("SessionID")) == sessionId || !other.first.isValid() || !other.last.isValid())
            continue;
        if (other.first <= d.last && other.last >= d.first)
            refuse(QStringLiteral("The Session's Days Overlap The Session %1 (%2 to %3).")
                       .arg(all.text(r, QStringLiteral("SessionTitle")), dayText(other.first), dayText(other.last)));
    }
}

// What keeps the session from being made current; throws its refusal. Returns the current
// session it takes the place of when it is the session just before it (the way back), else 0.
qint64 checkCurrent(const Recordset &all, qint64 sessionId)
{
    int row = -1;
    for (int r = 0; r < all.rowCount(); ++r)
        if (all.integer(r, QStringLiteral("SessionID")) == sessionId)
            row = r;
    if (row < 0)
        refuse(QStringLiteral("This Session no longer exists; it may have been deleted on another workstation."));
    if (isCurrent(all, row))
        refuse(QStringLiteral("This Session is Already The Current Session."));
    const Days d = daysOf(all, row);
    if (!d.first.isValid() || !d.last.isValid())
        refuse(QStringLiteral("Please Enter The First And The Last Day of The Session Before Making It Current."));
    refuseUnorderedDays(d);
    refuseOverlap(all, sessionId, d);
    int latest = -1;
    QDate currentLast;
    for (int r = 0; r < all.rowCount(); ++r) {
        if (!isCurrent(all, r))
            continue;
        const QDate last = daysOf(all, r).last;
        if (!last.isValid())
            refuse(QStringLiteral("The Current Session %1 Has No Last Day. Please First Enter Its Last Day.")
                       .arg(all.text(r, QStringLiteral("SessionTitle"))));
        if (!currentLast.isValid() || last > currentLast) {
            currentLast = last;
            latest = r;
        }
    }
    const bool back = latest >= 0 && d.last.addDays(1) == daysOf(all, latest).first;
    if (currentLast.isValid() && d.first != currentLast.addDays(1) && !back)
        refuse(QStringLiteral("The Next Session Must Begin On %1, The Day After The Current Session's Last Day.")
                   .arg(dayText(currentLast.addDays(1))));
    // Made current before its first day, every desk would refuse the documents of today.
    if (d.first > db::today())
        refuse(QStringLiteral("The Session Begins On %1, After Today. Please Make It Current On Its First Day.").arg(dayText(d.first)));
    return back ? all.integer(latest, QStringLiteral("SessionID")) : 0;
}

// Makes the session current in the caller's transaction. The way back leaves the later session
// as it was before its own Make Current: its zero rows go (a missing zero row is the same as
// one), and anything else it holds keeps it current. Counted after the flags are written, so
// that a document another desk is saving into it is waited for and seen.
void makeCurrentIn(db::Connection &c, qint64 sessionId)
{
    const Recordset all = heldSessions(c);
    const qint64 later = checkCurrent(all, sessionId);
    c.exec(QStringLiteral("UPDATE SessionInfo SET CurrentSession = 0 WHERE CurrentSession <> 0 AND SessionID <> ?"), {sessionId});
    c.exec(QStringLiteral("UPDATE SessionInfo SET CurrentSession = 1 WHERE SessionID = ?"), {sessionId});
    if (later != 0) {
        c.exec(QStringLiteral("DELETE FROM SessionBalances WHERE SessionID = ? AND COALESCE(OpeningBal, 0) = 0 "
                              "AND COALESCE(DrAmount, 0) = 0 AND COALESCE(CrAmount, 0) = 0"),
               {later});
        try {
            refuseDependentRecords(c, QStringLiteral("SessionInfo"), QStringLiteral("SessionID"), QString::number(later));
        } catch (const docrules::Refused &) {
            QString title;
            for (int r = 0; r < all.rowCount(); ++r)
                if (all.integer(r, QStringLiteral("SessionID")) == later)
                    title = all.text(r, QStringLiteral("SessionTitle"));
            refuse(QStringLiteral("The Current Session %1 Holds Documents or Opening Balances. The Session Before It Can't be "
                                  "Made Current Again.")
                       .arg(title));
        }
    }
    schema::sp_InsertIntoSessionBalances(c, int(sessionId));
}

} // namespace

void refuseDays(db::Connection &c, qint64 sessionId, const Days &days)
{
    refuseUnorderedDays(days);
    const Recordset all = heldSessions(c);
    if (!days.first.isValid())
        return;
    refuseOverlap(all, sessionId, days);
    if (sessionId == 0)
        return;
    QVariantList binds{sessionId};
    const QString inside = db::DateRange::days(days.first, days.last).condition(QStringLiteral("VoucherDate"), binds);
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE SessionID = ? AND NOT (1 = 1%1)").arg(inside), binds, 0)
            .toLongLong() > 0)
        refuse(QStringLiteral("Documents of This Session are Dated Outside These Days."));
}

QString currentRefusal(db::Connection &c, qint64 sessionId)
{
    try {
        db::Transaction t(c);   // never committed: a trial of makeCurrent, for its refusal alone
        makeCurrentIn(c, sessionId);
    } catch (const docrules::Refused &e) {
        return e.message;
    }
    return {};
}

bool heldCurrent(db::Connection &c, qint64 sessionId)
{
    const Recordset all = heldSessions(c);
    for (int r = 0; r < all.rowCount(); ++r)
        if (all.integer(r, QStringLiteral("SessionID")) == sessionId)
            return isCurrent(all, r);
    return false;
}

void makeCurrent(db::Connection &c, qint64 sessionId)
{
    db::Transaction t(c);
    makeCurrentIn(c, sessionId);
    t.commit();
}

} // namespace sessions

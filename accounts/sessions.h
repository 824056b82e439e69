#pragma once
// The accounting sessions' days and the current session: the checks of a session's first and
// last day, and the year's end, which makes the next session current in one write (or the
// session before it again). Everything runs in the caller's transaction and refuses with
// docrules::Refused.
#include <QDate>
#include <QString>

namespace db { class Connection; }

namespace sessions {

// A session's first and last day; a day not set is invalid (a session may have neither).
struct Days {
    QDate first, last;
};

inline const QString kTitle = QStringLiteral("Session Validation");

// Before a session's days are written (key 0 for a new session), on the rows as they are now:
// both days or neither, the last not before the first, no day shared with another session, and
// every document of the session still dated inside them.
void refuseDays(db::Connection &c, qint64 sessionId, const Days &days);

// Makes session `sessionId` the only current one, while other desks' changes of the sessions
// wait: it must not be current already, must have both days, share no day with another
// session, begin no later than today, and begin on the day after the current session's last
// day (the latest of them when the database marks more than one). Its zero opening balances
// are made (those it has stay).
// The way back: the session whose last day is the day before the current session's first day
// may be made current again while the current one holds nothing but zero opening balances;
// those go in the same write, so that session can then be deleted.
void makeCurrent(db::Connection &c, qint64 sessionId);
// Inside a writing transaction: whether the session is current now, while other desks' changes of
// the sessions wait until the commit (a zero row made for it is then never left behind by the way
// back).
bool heldCurrent(db::Connection &c, qint64 sessionId);
// makeCurrent tried and undone, outside a transaction: the refusal's text, empty when it would pass.
QString currentRefusal(db::Connection &c, qint64 sessionId);

} // namespace sessions

#pragma once
// The one clock of the program: the date a new document takes, the back-date lock and the date
// checks all read it at the moment they need it, so a desk left running over midnight works on
// the new day. It is the system clock unless a test has set it.
#include <QDate>
#include <QDateTime>

namespace db {

QDateTime now();
QDate today();

class Connection;
// The database server's date and time: the one clock desks compare by (the sender's day, the age
// of a hold, the time a queued or received row is stamped), whatever a desk's own clock shows.
// Throws db::Error.
QDateTime serverNow(Connection &c);

// Tests: the clock shows `at` (and stays there) until set again; an invalid value gives the
// system clock back.
void setClock(const QDateTime &at);

} // namespace db

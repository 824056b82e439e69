/*
 * Tells the time from one static QDateTime while that is valid, else from the system clock;
 * serverNow() ignores both and asks the database.
 */
#include "clock.h"

#include "db.h"

namespace db {

namespace {
QDateTime &setTime()
{
    static QDateTime t;
    return t;
}
} // namespace

QDateTime now()
{
    return setTime().isValid() ? setTime() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

QDateTime serverNow(Connection &c)
{
    return toDateTime(c.scalar(QStringLiteral("SELECT ") + c.serverNow()));
}

void setClock(const QDateTime &at)
{
    setTime() = at;
}

} // namespace db

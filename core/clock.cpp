#include "clock.h"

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

void setClock(const QDateTime &at)
{
    setTime() = at;
}

} // namespace db

/*
 * Builds half-open day ranges and turns them into SQL conditions with their bind values.
 */
#include "daterange.h"

#include <QDateTime>

namespace db {

DateRange DateRange::days(const QDate &first, const QDate &last)
{
    DateRange r;
    r.m_start = first;
    // For 3 May alone the end is 4 May, exclusive.
    r.m_end = last.addDays(1);
    return r;
}

DateRange DateRange::before(const QDate &d)
{
    DateRange r;
    r.m_end = d;
    return r;
}

DateRange DateRange::through(const QDate &last)
{
    return before(last.addDays(1));
}

// Binds are positional, so this text must follow the placeholders already bound.
QString DateRange::condition(const QString &column, QVariantList &binds) const
{
    QString sql;
    if (m_start) {
        sql += QStringLiteral(" AND (%1 >= ?)").arg(column);
        binds << QDateTime(*m_start, QTime(0, 0));
    }
    if (m_end) {
        sql += QStringLiteral(" AND (%1 < ?)").arg(column);
        binds << QDateTime(*m_end, QTime(0, 0));
    }
    return sql;
}

} // namespace db

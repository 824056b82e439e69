#pragma once
// A range of whole days as the database is asked for it: from the first day's midnight up to,
// not including, the midnight after the last day, so a document stamped late on the last day
// counts. Either end may be open.
#include <QDate>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <optional>

namespace db {

class DateRange {
public:
    DateRange() = default;                                  // no bound at all
    // `first` through `last`, both whole days.
    static DateRange days(const QDate &first, const QDate &last);
    // The one whole day.
    static DateRange day(const QDate &d) { return days(d, d); }
    // Everything before the day (the day itself not included).
    static DateRange before(const QDate &d);
    // Everything up to and including the day.
    static DateRange through(const QDate &last);

    bool isUnbounded() const { return !m_start && !m_end; }
    std::optional<QDate> start() const { return m_start; }   // first day included
    std::optional<QDate> end() const { return m_end; }       // first day no longer included

    // " AND (column >= ?)" and " AND (column < ?)" for the bounds it has, their values appended
    // to `binds`; empty without bounds. `column` is a name the program spells, never typed text.
    QString condition(const QString &column, QVariantList &binds) const;

private:
    std::optional<QDate> m_start, m_end;
};

} // namespace db

Q_DECLARE_METATYPE(db::DateRange)

#include "core/typeddate.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {

int monthOf(const QString &part)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,2}$"));
    if (digits.match(part).hasMatch())
        return part.toInt();
    if (part.size() < 3)
        return 0;
    const QLocale c = QLocale::c();
    for (int m = 1; m <= 12; ++m)
        if (c.monthName(m, QLocale::LongFormat).startsWith(part, Qt::CaseInsensitive))
            return m;
    return 0;
}

} // namespace

QDate readTypedDate(const QString &typed, const QDate &around, int *partsGiven)
{
    static const QRegularExpression separators(QStringLiteral("[-/.\\s]+"));
    static const QRegularExpression dayDigits(QStringLiteral("^\\d{1,2}$"));
    static const QRegularExpression yearDigits(QStringLiteral("^\\d{4}$"));
    const QStringList parts = typed.trimmed().split(separators, Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 3 || !dayDigits.match(parts.at(0)).hasMatch())
        return {};
    const int day = parts.at(0).toInt();
    const int month = parts.size() > 1 ? monthOf(parts.at(1)) : around.month();
    if (parts.size() > 2 && !yearDigits.match(parts.at(2)).hasMatch())
        return {};
    const int year = parts.size() > 2 ? parts.at(2).toInt() : around.year();
    if (partsGiven)
        *partsGiven = int(parts.size());
    return QDate(year, month, day);   // invalid for a day or month that does not exist
}

QString typedDateRefusal(const QString &typed)
{
    return QStringLiteral("\"%1\" is not a date. Type the day, the day and month, or the whole date, "
                          "as 14, 14-12, 14-12-2026, 14/12/2026 or 14-Dec-2026.")
        .arg(typed.trimmed());
}

QTime readTypedTime(const QString &typed, const QTime &around, TimePart part, TimePart *lastGiven)
{
    static const QRegularExpression half(QStringLiteral("^\\s*([AP])M?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression minutes(QStringLiteral("^\\s*(\\d{1,2})\\s*$"));
    static const QRegularExpression whole(QStringLiteral("^\\s*(\\d{1,2})(?::(\\d{2}))?\\s*(?:([AP])M?)?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto gave = [lastGiven](TimePart p) {
        if (lastGiven)
            *lastGiven = p;
    };
    if (const QRegularExpressionMatch m = half.match(typed); m.hasMatch() && part == TimePart::AmPm) {
        const bool toPm = m.captured(1).compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
        gave(TimePart::AmPm);
        return QTime(around.hour() % 12 + (toPm ? 12 : 0), around.minute());
    }
    if (const QRegularExpressionMatch m = minutes.match(typed); m.hasMatch() && part == TimePart::Minute) {
        const int minute = m.captured(1).toInt();
        gave(TimePart::Minute);
        return minute < 60 ? QTime(around.hour(), minute) : QTime();
    }
    const QRegularExpressionMatch m = whole.match(typed);
    if (!m.hasMatch())
        return {};
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    if (!m.captured(3).isEmpty()) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (m.captured(3).compare(QLatin1String("P"), Qt::CaseInsensitive) == 0 ? 12 : 0);
        gave(TimePart::AmPm);
    } else {
        gave(m.captured(2).isEmpty() ? TimePart::Hour : TimePart::Minute);
    }
    return QTime(hour, minute);   // invalid for an hour or minute that does not exist
}

QString typedTimeRefusal(const QString &typed)
{
    return QStringLiteral("\"%1\" is not a time. Type the time as 10, 10:30, 10:30 AM or 22:30; "
                          "into the minutes the minutes alone, as 30; into AM/PM, AM or PM.")
        .arg(typed.trimmed());
}

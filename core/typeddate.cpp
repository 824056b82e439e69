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

// A year typed as four digits, or as two: the year ending in them nearest the box's.
int yearOf(const QString &part, int around)
{
    static const QRegularExpression four(QStringLiteral("^\\d{4}$"));
    static const QRegularExpression two(QStringLiteral("^\\d{2}$"));
    if (four.match(part).hasMatch())
        return part.toInt();
    if (!two.match(part).hasMatch())
        return 0;
    int year = around - around % 100 + part.toInt();
    if (year - around > 50)
        year -= 100;
    else if (around - year > 50)
        year += 100;
    return year;
}

bool showsTime(const QString &boxForm) { return boxForm.contains(QLatin1Char('h'), Qt::CaseInsensitive); }
bool showsHalf(const QString &boxForm) { return boxForm.contains(QLatin1Char('a'), Qt::CaseInsensitive); }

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

QTime readTypedTime(const QString &typed, const QTime &around, TypedPart part, bool twelveHour, TypedPart *lastGiven, bool *whole)
{
    static const QRegularExpression half(QStringLiteral("^\\s*([AP])M?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d{1,2})\\s*$"));
    static const QRegularExpression time(QStringLiteral("^\\s*(\\d{1,2})(?::(\\d{2}))?\\s*(?:([AP])M?)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto gave = [lastGiven, whole](TypedPart p, bool more) {
        if (lastGiven)
            *lastGiven = p;
        if (whole)
            *whole = more;
    };
    if (const QRegularExpressionMatch m = half.match(typed); m.hasMatch() && part == TypedPart::AmPm) {
        const bool toPm = m.captured(1).compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
        gave(TypedPart::AmPm, false);
        return QTime(around.hour() % 12 + (toPm ? 12 : 0), around.minute());
    }
    if (const QRegularExpressionMatch m = number.match(typed); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (part == TypedPart::Minute) {
            gave(TypedPart::Minute, false);
            return n < 60 ? QTime(around.hour(), n) : QTime();
        }
        // A number alone is no AM or PM.
        if (part == TypedPart::AmPm)
            return {};
        gave(TypedPart::Hour, false);
        // On the hour; in the half of the day the box shows, as its hour part counts them.
        if (twelveHour && n >= 1 && n <= 12)
            return QTime(n % 12 + (around.hour() >= 12 ? 12 : 0), 0);
        return QTime(n, 0);   // invalid for an hour that does not exist
    }
    const QRegularExpressionMatch m = time.match(typed);
    if (!m.hasMatch())
        return {};
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    if (!m.captured(3).isEmpty()) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (m.captured(3).compare(QLatin1String("P"), Qt::CaseInsensitive) == 0 ? 12 : 0);
        gave(TypedPart::AmPm, true);
    } else {
        gave(TypedPart::Minute, true);
    }
    return QTime(hour, minute);   // invalid for an hour or minute that does not exist
}

TypedReading readTyped(const QString &typed, const QDateTime &shown, TypedPart part, const QString &boxForm)
{
    static const QRegularExpression onePart(QStringLiteral("^[^-/.\\s]+$"));
    const QString text = typed.trimmed();
    TypedReading r;
    r.last = part;
    if (part == TypedPart::Hour || part == TypedPart::Minute || part == TypedPart::AmPm) {
        const QTime time = readTypedTime(text, shown.time(), part, showsHalf(boxForm), &r.last, &r.whole);
        if (time.isValid()) {
            r.when = QDateTime(shown.date(), time, shown.timeSpec());
            return r;
        }
    } else if (part != TypedPart::Day && onePart.match(text).hasMatch()) {
        const QDate was = shown.date();
        const QDate date = part == TypedPart::Month ? QDate(was.year(), monthOf(text), was.day())
                                                    : QDate(yearOf(text, was.year()), was.month(), was.day());
        if (date.isValid())
            r.when = QDateTime(date, shown.time(), shown.timeSpec());
        return r;
    }
    // The day, or a date of more parts wherever it is typed.
    int parts = 0;
    const QDate date = readTypedDate(text, shown.date(), &parts);
    if (!date.isValid() || (part != TypedPart::Day && parts < 2))
        return {};
    r.when = QDateTime(date, shown.time(), shown.timeSpec());
    r.last = parts == 1 ? TypedPart::Day : parts == 2 ? TypedPart::Month : TypedPart::Year;
    r.whole = parts > 1;
    return r;
}

QString typedDateRefusal(const QString &typed, const QString &boxForm)
{
    if (!showsTime(boxForm))
        return QStringLiteral("\"%1\" is not a date. Type the day into the day, as 14, the month into the month, as 12 or Dec, "
                              "the year into the year, as 2026 or 26; or the date whole, as 14-12, 14-12-2026, 14/12/2026 "
                              "or 14-Dec-2026.")
            .arg(typed.trimmed());
    const QString asShown = QLocale::c().toString(QDateTime(QDate(2026, 12, 14), QTime(22, 30)), boxForm);
    return QStringLiteral("\"%1\" is not a date and time. Type the day into the day, as 14, the month into the month, as 12 "
                          "or Dec, the year into the year, as 2026 or 26, the time into the hour, as 10, 10:30, 10:30 PM "
                          "or 22:30, the minutes into the minutes, as 30, AM or PM into AM/PM; or the date whole, as 14-12, "
                          "14-12-2026, 14/12/2026 or 14-Dec-2026, or the date and time as the box shows them, as %2.")
        .arg(typed.trimmed(), asShown);
}

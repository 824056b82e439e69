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

QDate readTypedDate(const QString &typed, const QDate &around)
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
    return QDate(year, month, day);   // invalid for a day or month that does not exist
}

QString typedDateRefusal(const QString &typed)
{
    return QStringLiteral("\"%1\" is not a date. Type the day, the day and month, or the whole date, "
                          "as 14, 14-12, 14-12-2026, 14/12/2026 or 14-Dec-2026.")
        .arg(typed.trimmed());
}

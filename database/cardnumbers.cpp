#include "cardnumbers.h"

#include <QRegularExpression>

namespace cardnumbers {

QString normal(const QString &typed)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{13}$"));
    const QString t = typed.trimmed();
    if (!digits.match(t).hasMatch())
        return t;
    return t.left(5) + QLatin1Char('-') + t.mid(5, 7) + QLatin1Char('-') + t.mid(12, 1);
}

} // namespace cardnumbers

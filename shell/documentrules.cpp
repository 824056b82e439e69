#include "documentrules.h"

#include "db.h"
#include "decimal.h"

namespace docrules {

Failure::Failure(int c, const QString &m, const QString &t, const QString &f, Icon i, bool clear)
    : check(c), message(m), title(t), focus(f), icon(i), clearFocus(clear)
{
}

Refused::Refused(const QString &m, const QString &t, bool c)
    : std::runtime_error(m.toStdString()), message(m), title(t), critical(c)
{
}

void refuseUnplainAmount(const Decimal &amount, const QString &name, int places)
{
    const QString title = QStringLiteral("Saving Validation");
    if (amount < Decimal(0))
        throw Refused(QStringLiteral("%1 cannot be negative.").arg(name), title);
    if (amount.rounded(places) != amount)
        throw Refused(QStringLiteral("%1 takes at most %2 decimals.").arg(name).arg(places), title);
}

bool backDateLocked(BackDateRule rule, const QDate &documentDate, const QDate &today, bool modifyBackDate,
                    const QVariant &readOnly)
{
    const bool isReadOnly = !readOnly.isNull() && readOnly.toInt() != 0;
    const bool otherDay = documentDate != today;
    if (rule == BackDateRule::CheckOut)
        return isReadOnly || (!modifyBackDate && otherDay);
    return otherDay && (!modifyBackDate || isReadOnly);
}

std::optional<Decimal> typedNumber(const QString &text)
{
    QString t = text.trimmed();
    if (t.endsWith(u'.') && t.size() > 1 && t.at(t.size() - 2).isDigit())
        t.chop(1);
    Decimal d;
    if (!Decimal::parse(t, &d))
        return std::nullopt;
    return d;
}

QString goToNumber(const QString &typed)
{
    const std::optional<Decimal> d = typedNumber(typed);
    return d && *d > Decimal(0) ? d->toString() : QString();
}

bool isGoToNumberValid(const QString &typed)
{
    return !goToNumber(typed).isEmpty();
}

qint64 findDocumentByNumber(db::Connection &c, const QString &prefix, const QString &typed, qint32 sessionId)
{
    const QVariant id = c.scalar(QStringLiteral("SELECT VoucherID FROM Voucher WHERE VoucherNo = ? "
                                                "ORDER BY CASE WHEN SessionID = ? THEN 0 ELSE 1 END, VoucherID DESC"),
                                 {prefix + QLatin1Char('-') + typed, sessionId});
    return id.isNull() ? 0 : id.toLongLong();
}

} // namespace docrules

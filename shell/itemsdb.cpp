/*
 * Looks up items by code or key, sums an item's stock from the voucher lines and formats a
 * quotient with its remainder. The lookups bind their values as parameters on the shared
 * connection and answer zero or empty text when nothing is found; QuotientRemainderText is plain
 * arithmetic.
 */
#include "itemsdb.h"

#include "accountsdb.h"
#include "core/daterange.h"
#include "db.h"
#include "postedlines.h"

qint32 GetItemID(const QString &itemCode, const QString &itemType)
{
    qint64 code = 0, type = 0;
    if (!accounts::parseWhole(itemCode, &code))
        return 0;
    QString sql = QStringLiteral("SELECT i.ItemID FROM Items i LEFT JOIN Groups g ON g.GroupID = i.GroupID WHERE i.ItemCode = ?");
    QVariantList params{code};
    if (!itemType.isEmpty()) {
        if (!accounts::parseWhole(itemType, &type))
            return 0;
        // This condition also drops items without a group, which the LEFT JOIN otherwise keeps.
        sql += QStringLiteral(" AND g.Type = ?");
        params << type;
    }
    sql += QStringLiteral(" ORDER BY i.ItemID");
    return qint32(gConnection().scalar(sql, params).toLongLong());
}

QString GetItemCode(qint32 itemId)
{
    const QVariant v = gConnection().scalar(QStringLiteral("SELECT ItemCode FROM Items WHERE ItemID = ?"), {itemId});
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

Decimal GetItemStock(qint32 itemId, const QDate &date, qint32 sessionId, bool wholeSession)
{
    db::Connection &c = gConnection();
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE ItemID = ?"), {itemId}).toLongLong() == 0)
        return Decimal(0);
    QString sql = QStringLiteral("SELECT COALESCE(SUM(InQty), 0) - COALESCE(SUM(OutQty), 0) FROM vw_VouchersDetail "
                                 "WHERE SessionID = ? AND ItemID = ? AND ")
                  + postedlines::ofAnyInvoice();
    QVariantList params{sessionId, itemId};
    // The date condition comes last, so its values follow the session and item in the order of the
    // marks.
    if (!wholeSession)
        sql += db::DateRange::before(date).condition(QStringLiteral("VoucherDate"), params);
    return Decimal::fromVariant(c.scalar(sql, params));
}

QString QuotientRemainderText(Decimal a, Decimal b)
{
    if (b.isZero())
        return {};
    // Whole quotient rounded towards minus infinity, on the exact units.
    const std::int64_t au = a.units(), bu = b.units();
    // Integer division truncates towards zero, so -30 by 12 first gives -2; something is left and
    // the signs differ, so w becomes -3 and 6 remains: "-3.6".
    std::int64_t w = au / bu;
    if ((au % bu != 0) && ((au < 0) != (bu < 0)))
        --w;
    // What is left of a after w whole b's; rounding to a whole number, half to even.
    const __int128 leftUnits = __int128(au) - __int128(w) * bu;
    const std::int64_t r = roundHalfEven(leftUnits, Decimal::Scale);
    return QString::number(w) + QLatin1Char('.') + QString::number(r);
}

/*
 * Builds the SQL conditions that pick item and cash lines out of stored vouchers, and matches a
 * stored voucher with the lines its posting would make. Two small tables, side() and cashSide(),
 * decide debit or credit per kind, and the condition builders draw on them, so a kind's side is
 * changed there. Only accountsAsPosted() runs a query.
 */
#include "postedlines.h"

#include "db.h"
#include "documents.h"
#include "recordset.h"

#include <QStringList>

namespace postedlines {

namespace {

const QStringList kKinds{QStringLiteral("PI"), QStringLiteral("ST"), QStringLiteral("SR"), QStringLiteral("SI")};

QString sideCondition(const QString &prefix, const QString &table)
{
    const QString s = side(prefix);
    // An unknown kind stops here; otherwise the text would compare the side with '' and quietly
    // select the wrong lines.
    if (s.isEmpty())
        throw db::Error(QStringLiteral("\"%1\" is not an invoice kind.").arg(prefix));
    return QStringLiteral("%1ItemID IS NOT NULL AND UPPER(TRIM(%1DrOrCr)) = '%2'").arg(table, s);
}

} // namespace

QString side(const QString &prefix)
{
    if (prefix == QLatin1String("PI") || prefix == QLatin1String("SR"))
        return QStringLiteral("DR");
    if (prefix == QLatin1String("ST") || prefix == QLatin1String("SI"))
        return QStringLiteral("CR");
    return {};
}

QString ofKind(const QString &prefix, const QString &table)
{
    return QStringLiteral("(") + sideCondition(prefix, table) + QStringLiteral(")");
}

QString ofAnyInvoice(const QString &table)
{
    QStringList kinds;
    // The % after the hyphen is the LIKE wildcard: arg() leaves it alone because no digit follows.
    // PI gives LIKE 'PI-%' with side DR.
    for (const QString &k : kKinds)
        kinds << QStringLiteral("(%1VoucherNo LIKE '%2-%' AND UPPER(TRIM(%1DrOrCr)) = '%3')").arg(table, k, side(k));
    return QStringLiteral("(%1ItemID IS NOT NULL AND (%2))").arg(table, kinds.join(QStringLiteral(" OR ")));
}

QString headerNamesParty(const QString &voucher)
{
    // The subquery uses the alias p, so the caller's name for Voucher must be a different one.
    return QStringLiteral("NOT (%1.VoucherKind = 'SR' AND %1.BankAccountID = %2 AND NOT EXISTS (SELECT 1 FROM VoucherDetails p "
                          "WHERE p.VoucherID = %1.VoucherID AND p.AccountNo = %1.BankAccountID))")
        .arg(voucher)
        .arg(kCounterSaleAccount);
}

QString cashSide(const QString &prefix)
{
    if (prefix == QLatin1String("CS") || prefix == QLatin1String("CR"))
        return QStringLiteral("DR");
    if (prefix == QLatin1String("RF") || prefix == QLatin1String("CP"))
        return QStringLiteral("CR");
    return {};
}

QString cashAccountsOf(const QString &voucherId)
{
    QStringList kinds;
    for (const QString &k : {QStringLiteral("CS"), QStringLiteral("RF"), QStringLiteral("CR"), QStringLiteral("CP")})
        kinds << QStringLiteral("(p.VoucherNo LIKE '%1-%' AND UPPER(TRIM(p.DrOrCr)) = '%2')").arg(k, cashSide(k));
    // An unqualified VoucherID passed in would resolve to p.VoucherID and match every voucher;
    // pass it with its table or alias.
    return QStringLiteral("(SELECT p.AccountNo FROM vw_VouchersDetail p WHERE p.VoucherID = %1 AND (%2))")
        .arg(voucherId, kinds.join(QStringLiteral(" OR ")));
}

QHash<qint64, qint64> accountsAsPosted(db::Connection &c, qint64 voucherId, const QList<docs::Line> &shape)
{
    const Recordset rs = c.query(QStringLiteral("SELECT AccountNo, DrOrCr, Amount FROM VoucherDetails WHERE VoucherID = ? "
                                                "ORDER BY VoucherDetailID"),
                                 {voucherId});
    if (rs.rowCount() != shape.size())
        return {};
    // Accounts are not compared, so a line moved to another account still matches; one differing
    // side or amount discards the whole mapping.
    for (int r = 0; r < rs.rowCount(); ++r)
        if (rs.text(r, QStringLiteral("DrOrCr")).trimmed().toUpper() != shape.at(r).side.toUpper()
            || rs.decimal(r, QStringLiteral("Amount")) != shape.at(r).amount)
            return {};
    QHash<qint64, qint64> posted;
    for (int r = 0; r < rs.rowCount(); ++r)
        if (shape.at(r).accountNo < 0 && !posted.contains(shape.at(r).accountNo))
            posted.insert(shape.at(r).accountNo, rs.integer(r, QStringLiteral("AccountNo")));
    return posted;
}

} // namespace postedlines

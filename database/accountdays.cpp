#include "accountdays.h"
#include "schema.h"

#include <map>
#include <tuple>

namespace schema {

namespace {

// The day of a document as AccountDays keys it; as text to read it back unchanged.
QString dayOf(const db::Connection &c, bool asText)
{
    if (c.isSQLite())
        return QStringLiteral("COALESCE(SUBSTR(v.VoucherDate, 1, 10) || ' 00:00:00', '9999-12-31 00:00:00')");
    return asText ? QStringLiteral("COALESCE(TO_CHAR(v.VoucherDate, 'YYYY-MM-DD'), '9999-12-31') || ' 00:00:00'")
                  : QStringLiteral("COALESCE(DATE_TRUNC('day', v.VoucherDate), TIMESTAMP '9999-12-31 00:00:00')");
}

QString sums(const db::Connection &c, bool dayAsText, const QString &condition)
{
    const QString day = dayOf(c, dayAsText);
    auto side = [](const char *s) {
        return db::Connection::amount(
            QStringLiteral("COALESCE(SUM(CASE WHEN UPPER(TRIM(d.DrOrCr)) = '%1' THEN d.Amount END), 0)").arg(QLatin1String(s)));
    };
    return QStringLiteral("SELECT v.SessionID AS SessionID, d.AccountNo AS AccountNo, %1 AS VoucherDay, %2 AS Debit, %3 AS Credit, SUM(1) AS LineCount "
                          "FROM VoucherDetails d INNER JOIN Voucher v ON v.VoucherID = d.VoucherID "
                          "WHERE d.AccountNo IS NOT NULL%4 GROUP BY v.SessionID, d.AccountNo, %1")
        .arg(day, side("DR"), side("CR"), condition);
}

void rebuild(db::Connection &c, const QString &condition, const QVariantList &binds)
{
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM AccountDays WHERE 0 = 0") + QString(condition).replace(QStringLiteral("d.AccountNo"), QStringLiteral("AccountNo")),
           binds);
    c.exec(QStringLiteral("INSERT INTO AccountDays (SessionID, AccountNo, VoucherDay, Debit, Credit, LineCount) ") + sums(c, false, condition),
           binds);
    t.commit();
}

} // namespace

QString accountDaysOfLines(const db::Connection &c, const QString &condition)
{
    return sums(c, true, condition);
}

QList<DayTotal> documentDayTotals(db::Connection &c, qint64 voucherId, bool lockFirst)
{
    // A statement of its own: after waiting for the lock, it reads what the other desk committed.
    if (lockFirst && !c.isSQLite())
        c.query(QStringLiteral("SELECT VoucherID FROM Voucher WHERE VoucherID = ? FOR UPDATE"), {voucherId});
    const Recordset rs = c.query(sums(c, true, QStringLiteral(" AND d.VoucherID = ?")), {voucherId});
    QList<DayTotal> out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out << DayTotal{qint32(rs.integer(r, QStringLiteral("SessionID"))), rs.integer(r, QStringLiteral("AccountNo")),
                        rs.text(r, QStringLiteral("VoucherDay")), rs.decimal(r, QStringLiteral("Debit")),
                        rs.decimal(r, QStringLiteral("Credit")), rs.integer(r, QStringLiteral("LineCount"))};
    return out;
}

namespace {

const int kColumns = 6, kRowsPerStatement = 100;

// The rows to add (session, account, day, debit, credit, lines, keys in order), without those
// that change nothing.
QVariantList changedRows(const QList<DayTotal> &plus, const QList<DayTotal> &minus)
{
    using Key = std::tuple<qint32, qint64, QString>;
    struct Change {
        Decimal debit, credit;
        qint64 lines = 0;
    };
    std::map<Key, Change> change;
    for (const DayTotal &t : plus) {
        Change &e = change[{t.session, t.accountNo, t.day}];
        e.debit += t.debit;
        e.credit += t.credit;
        e.lines += t.lines;
    }
    for (const DayTotal &t : minus) {
        Change &e = change[{t.session, t.accountNo, t.day}];
        e.debit -= t.debit;
        e.credit -= t.credit;
        e.lines -= t.lines;
    }
    // A document saved again with the same amounts changes no row and waits for none.
    QVariantList rows;
    for (const auto &[key, e] : change)
        if (e.debit != Decimal(0) || e.credit != Decimal(0) || e.lines != 0)
            rows << std::get<0>(key) << std::get<1>(key) << std::get<2>(key) << e.debit.toVariant() << e.credit.toVariant() << e.lines;
    return rows;
}

QString upsert(const QString &rows)
{
    return QStringLiteral("INSERT INTO AccountDays (SessionID, AccountNo, VoucherDay, Debit, Credit, LineCount) %1 "
                          "ON CONFLICT (SessionID, AccountNo, VoucherDay) DO UPDATE SET Debit = %2, Credit = %3, "
                          "LineCount = AccountDays.LineCount + excluded.LineCount")
        .arg(rows, db::Connection::amount(QStringLiteral("AccountDays.Debit + excluded.Debit")),
             db::Connection::amount(QStringLiteral("AccountDays.Credit + excluded.Credit")));
}

} // namespace

void addDayTotals(db::Connection &c, const QList<DayTotal> &plus, const QList<DayTotal> &minus)
{
    const QVariantList rows = changedRows(plus, minus);
    for (qsizetype first = 0; first < rows.size(); first += kColumns * kRowsPerStatement) {
        const QVariantList part = rows.mid(first, kColumns * kRowsPerStatement);
        c.exec(upsert(QStringLiteral("VALUES ") + QStringList(part.size() / kColumns, QStringLiteral("(?, ?, ?, ?, ?, ?)")).join(QStringLiteral(", "))),
               part);
    }
}

QString dayTotalsPart(const QList<DayTotal> &plus, const QString &after, QVariantList *params)
{
    const QVariantList rows = changedRows(plus, {});
    if (rows.isEmpty() || rows.size() > kColumns * kRowsPerStatement)
        return {};
    // Typed as the columns are: a SELECT's values do not take the columns' types as VALUES does.
    static const QString typed = scriptFor(db::Dialect::PostgreSQL,
                                           QStringLiteral("SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS {DATETIME}), "
                                                          "CAST(? AS {MONEY}), CAST(? AS {MONEY}), CAST(? AS INTEGER) FROM %1"));
    const QString row = typed.arg(after);
    *params << rows;
    return QStringLiteral(", d AS (%1 RETURNING 1)")
        .arg(upsert(QStringList(rows.size() / kColumns, row).join(QStringLiteral(" UNION ALL "))));
}

void rebuildAccountDays(db::Connection &c)
{
    rebuild(c, {}, {});
}

void rebuildAccountDays(db::Connection &c, const QList<qint64> &accounts)
{
    if (accounts.isEmpty())
        return;
    QVariantList binds;
    for (const qint64 a : accounts)
        binds << a;
    rebuild(c, QStringLiteral(" AND d.AccountNo IN (%1)").arg(QStringList(accounts.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            binds);
}

} // namespace schema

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

// Before rows are deleted and made again: they are taken in key order, as every writer takes
// them (a DELETE takes them in whatever order it finds them and could meet a save taking them in
// order). SQLite's writing transaction already excludes the others.
void lockInKeyOrder(db::Connection &c, const QString &table, const QString &keyColumn, const QString &condition, const QVariantList &binds)
{
    if (const QString lock = c.rowLock("UPDATE"); !lock.isEmpty())
        c.exec(QStringLiteral("SELECT 1 FROM %1 WHERE 0 = 0%3 ORDER BY SessionID, AccountNo, %2%4").arg(table, keyColumn, condition, lock),
               binds);
}

// The months from the days, for the rows meeting `condition` (" AND ..." on AccountNo).
void rebuildMonths(db::Connection &c, const QString &condition, const QVariantList &binds)
{
    const QString month = c.isSQLite() ? QStringLiteral("SUBSTR(VoucherDay, 1, 8) || '01 00:00:00'")
                                       : QStringLiteral("DATE_TRUNC('month', VoucherDay)");
    lockInKeyOrder(c, QStringLiteral("AccountMonths"), QStringLiteral("VoucherMonth"), condition, binds);
    c.exec(QStringLiteral("DELETE FROM AccountMonths WHERE 0 = 0") + condition, binds);
    c.exec(QStringLiteral("INSERT INTO AccountMonths (SessionID, AccountNo, VoucherMonth, Debit, Credit, LineCount) "
                          "SELECT SessionID, AccountNo, %1, %2, %3, SUM(LineCount) FROM AccountDays WHERE 0 = 0%4 "
                          "GROUP BY SessionID, AccountNo, %1")
               .arg(month, db::Connection::amount(QStringLiteral("SUM(Debit)")), db::Connection::amount(QStringLiteral("SUM(Credit)")),
                    condition),
           binds);
}

void rebuild(db::Connection &c, const QString &condition, const QVariantList &binds)
{
    const QString onTotals = QString(condition).replace(QStringLiteral("d.AccountNo"), QStringLiteral("AccountNo"));
    db::Transaction t(c);
    lockInKeyOrder(c, QStringLiteral("AccountDays"), QStringLiteral("VoucherDay"), onTotals, binds);
    c.exec(QStringLiteral("DELETE FROM AccountDays WHERE 0 = 0") + onTotals, binds);
    c.exec(QStringLiteral("INSERT INTO AccountDays (SessionID, AccountNo, VoucherDay, Debit, Credit, LineCount) ") + sums(c, false, condition),
           binds);
    rebuildMonths(c, onTotals, binds);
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
    if (const QString lock = c.rowLock("UPDATE"); lockFirst && !lock.isEmpty())
        c.query(QStringLiteral("SELECT VoucherID FROM Voucher WHERE VoucherID = ?") + lock, {voucherId});
    return dayTotalsOfLines(c, QStringLiteral(" AND d.VoucherID = ?"), {voucherId});
}

QList<DayTotal> dayTotalsOfLines(db::Connection &c, const QString &condition, const QVariantList &binds)
{
    const Recordset rs = c.query(sums(c, true, condition), binds);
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
// that change nothing; with `byMonth` keyed by the first day of the month instead.
QVariantList changedRows(const QList<DayTotal> &plus, const QList<DayTotal> &minus, bool byMonth)
{
    using Key = std::tuple<qint32, qint64, QString>;
    struct Change {
        Decimal debit, credit;
        qint64 lines = 0;
    };
    std::map<Key, Change> change;
    // Days are stored as "yyyy-MM-dd 00:00:00".
    auto key = [byMonth](const DayTotal &t) {
        return Key{t.session, t.accountNo, byMonth ? t.day.left(8) + QStringLiteral("01 00:00:00") : t.day};
    };
    for (const DayTotal &t : plus) {
        Change &e = change[key(t)];
        e.debit += t.debit;
        e.credit += t.credit;
        e.lines += t.lines;
    }
    for (const DayTotal &t : minus) {
        Change &e = change[key(t)];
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

// The days, then the months: every writer takes the rows in that order.
struct Grain {
    QString table, keyColumn;
    bool byMonth;
};
const Grain kGrains[] = {{QStringLiteral("AccountDays"), QStringLiteral("VoucherDay"), false},
                         {QStringLiteral("AccountMonths"), QStringLiteral("VoucherMonth"), true}};

QString upsert(const Grain &g, const QString &rows)
{
    return QStringLiteral("INSERT INTO %1 (SessionID, AccountNo, %2, Debit, Credit, LineCount) %3 "
                          "ON CONFLICT (SessionID, AccountNo, %2) DO UPDATE SET Debit = %4, Credit = %5, "
                          "LineCount = %1.LineCount + excluded.LineCount")
        .arg(g.table, g.keyColumn, rows, db::Connection::amount(g.table + QStringLiteral(".Debit + excluded.Debit")),
             db::Connection::amount(g.table + QStringLiteral(".Credit + excluded.Credit")));
}

} // namespace

void addDayTotals(db::Connection &c, const QList<DayTotal> &plus, const QList<DayTotal> &minus)
{
    for (const Grain &g : kGrains) {
        const QVariantList rows = changedRows(plus, minus, g.byMonth);
        for (qsizetype first = 0; first < rows.size(); first += kColumns * kRowsPerStatement) {
            const QVariantList part = rows.mid(first, kColumns * kRowsPerStatement);
            c.exec(upsert(g, QStringLiteral("VALUES ")
                                 + QStringList(part.size() / kColumns, QStringLiteral("(?, ?, ?, ?, ?, ?)")).join(QStringLiteral(", "))),
                   part);
        }
    }
}

QString dayTotalsPart(const QList<DayTotal> &plus, const QString &after, QVariantList *params)
{
    const QVariantList days = changedRows(plus, {}, false);
    if (days.isEmpty() || days.size() > kColumns * kRowsPerStatement)
        return {};
    // Typed as the columns are: a SELECT's values do not take the columns' types as VALUES does.
    static const QString typed = scriptFor(db::Dialect::PostgreSQL,
                                           QStringLiteral("SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS {DATETIME}), "
                                                          "CAST(? AS {MONEY}), CAST(? AS {MONEY}), CAST(? AS INTEGER) FROM %1"));
    // The months' part reads the days' count first, so the days' rows are always taken before
    // the months' (the server runs unread parts in no promised order).
    const QVariantList months = changedRows(plus, {}, true);
    const QString dayRow = typed.arg(after);
    const QString monthRow = typed.arg(after + QStringLiteral(" WHERE (SELECT COUNT(*) FROM d) >= 0"));
    *params << days << months;
    QString parts = QStringLiteral(", d AS (%1 RETURNING 1)")
                        .arg(upsert(kGrains[0], QStringList(days.size() / kColumns, dayRow).join(QStringLiteral(" UNION ALL "))));
    if (!months.isEmpty())   // days that add up to nothing in their month change no month
        parts += QStringLiteral(", m AS (%1 RETURNING 1)")
                     .arg(upsert(kGrains[1], QStringList(months.size() / kColumns, monthRow).join(QStringLiteral(" UNION ALL "))));
    return parts;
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

#include "books.h"

#include "reportframe.h"
#include "core/daterange.h"
#include "shell/accountsdb.h"
#include "shell/postedlines.h"

#include <QLocale>

namespace books {

namespace {

const QString kDebit = QStringLiteral("CASE WHEN UPPER(TRIM(%1DrOrCr)) = 'DR' THEN COALESCE(%1Amount, 0) ELSE 0 END");
const QString kCredit = QStringLiteral("CASE WHEN UPPER(TRIM(%1DrOrCr)) = 'CR' THEN COALESCE(%1Amount, 0) ELSE 0 END");
const QString kLineColumns = QStringLiteral("VoucherID, VoucherDate, VoucherNo, AccountNo, AccountTitle");
// Cash payments and receipts by their number's prefix, the same on both engines.
const QString kCashVoucher = QStringLiteral("SUBSTR(VoucherNo, 1, 3) IN ('CP-', 'CR-')");

void dayRange(Statement &s, const QString &column, const QDate &from, const QDate &to)
{
    s.sql += db::DateRange::days(from, to).condition(column, s.binds);
}

} // namespace

// ---- openings ------------------------------------------------------------------------------

QList<Statement> openingSQL(qint64 account, qint32 session, const QDate &from, WithoutRow without)
{
    // "From is the session's first day" is read from the chosen session's own row, never from the
    // session a desk logged on into: the statements that apply only then return no row otherwise.
    QVariantList startBinds;
    const QString atStart = QStringLiteral(" AND EXISTS (SELECT 1 FROM SessionInfo s WHERE s.SessionID = ?")
                            + db::DateRange::day(from).condition(QStringLiteral("s.SessionFrom"), startBinds) + u')';
    QList<Statement> out;
    out << Statement{QStringLiteral("SELECT COALESCE(b.OpeningBal, 0) AS OpeningBal, 0 AS Debit, 0 AS Credit"
                                    " FROM CurrentAccountsBalance b WHERE b.AccountNo = ? AND b.SessionID = ?")
                         + atStart,
                     QVariantList{account, session, session} + startBinds};
    if (without == WithoutRow::Zero)
        out << Statement{QStringLiteral("SELECT 0 AS OpeningBal, 0 AS Debit, 0 AS Credit FROM SessionInfo WHERE SessionID = ?") + atStart,
                         QVariantList{session, session} + startBinds};
    const accounts::BalanceQuery q = accounts::balanceQuery(account, &from, session);
    out << Statement{q.sql, q.binds};
    return out;
}

Decimal openingOf(const QList<Recordset> &rows)
{
    for (const Recordset &rs : rows)
        if (!rs.isEmpty())
            return accounts::balanceOf(rs);
    return Decimal(0);
}

// ---- the ledger ----------------------------------------------------------------------------

Statement ledgerAccountsSQL()
{
    return detailAccountsSQL();
}

Statement ledgerSQL(const LedgerFilters &f)
{
    Statement s{QStringLiteral("SELECT %1, 0 AS Opening, Debit, Credit, DrOrCr, Remarks FROM vw_VouchersDetail"
                               " WHERE SessionID = ? AND AccountNo = ?")
                    .arg(kLineColumns),
                {f.session, f.account}};
    dayRange(s, QStringLiteral("VoucherDate"), f.from, f.to);
    // The line's key breaks ties, so the running balances read the same on both engines and
    // before and after a restore.
    s.sql += QStringLiteral(" ORDER BY VoucherDate, VoucherID, VoucherDetailID");
    return s;
}

Statement ledgerBSQL(const LedgerFilters &f)
{
    Statement s{QStringLiteral(
                    "SELECT v.VoucherID, v.VoucherDate, v.VoucherNo, v.BankAccountID, a.AccountTitle,"
                    " a.NameUrdu, a.WaldUrdu, a.QOM, a.WorkType, a.Remarks AS CustomerAddress,"
                    " a.ZaminName1, a.ZaminWald1, a.ZaminQOM1, a.ZaminWork1, a.ZaminAddress1,"
                    " a.ZaminName2, a.ZaminWald2, a.ZaminQOM2, a.ZaminWork2, a.ZaminAddress2,"
                    " v.Amount AS TotalAmount, v.SerialNo, v.ModelNo, v.ReceiptNo, v.DateDelivery, v.MonthRent,"
                    " v.Security, d.ItemID, i.ItemNameUrdu, %1 AS Debit, %2 AS Credit"
                    " FROM VoucherDetails d INNER JOIN Voucher v ON v.VoucherID = d.VoucherID"
                    " LEFT JOIN Items i ON i.ItemID = d.ItemID"
                    " LEFT JOIN Accounts a ON a.AccountNo = v.BankAccountID"
                    " WHERE v.SessionID = ? AND d.AccountNo = ?")
                    .arg(kDebit.arg(QStringLiteral("d.")), kCredit.arg(QStringLiteral("d."))),
                {f.session, f.account}};
    dayRange(s, QStringLiteral("v.VoucherDate"), f.from, f.to);
    s.sql += QStringLiteral(" ORDER BY v.VoucherDate, v.VoucherID, d.VoucherDetailID");
    return s;
}

Statement companyLogoSQL()
{
    return {QStringLiteral("SELECT CompanyLogo FROM CompanyInfo"), {}};
}

QString monthNo(const QDate &d)
{
    return QStringLiteral("%1-%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(QLocale(QLocale::English).monthName(d.month()));
}

Recordset ledgerBRows(const Recordset &lines, const QVariant &logo, const QString &warranty)
{
    QStringList columns = lines.columns();
    columns << QStringLiteral("CompanyLogo") << QStringLiteral("Day") << QStringLiteral("MonthNo") << QStringLiteral("Warranty");
    Recordset out(columns);
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QDate day = lines.date(r, QStringLiteral("VoucherDate"));
        QVector<QVariant> row = lines.row(r);
        row << logo << (day.isValid() ? QVariant(day.day()) : QVariant()) << (day.isValid() ? QVariant(monthNo(day)) : QVariant())
            << warranty;
        out.appendRow(row);
    }
    return out;
}

QString ledgerCaption(const QString &accountNo, const QString &title, const QDate &from, const QDate &to)
{
    const QString dates = from == to ? QStringLiteral(" Dated :") + reportframe::dayText(from)
                                     : QStringLiteral(" From : %1 To %2").arg(reportframe::dayText(from), reportframe::dayText(to));
    return QStringLiteral("Account Title : %1 - %2, %3").arg(accountNo, title, dates);
}

// ---- the cash and day book -----------------------------------------------------------------

namespace {

// The book's lines as Receipt and Payment: the lines of the cash vouchers that posted their cash
// to this till, other than their cash lines (a credit there is cash received) and, in the day
// book, the lines on the till of every other voucher (a debit of cash is cash received). A
// voucher's cash lines are those it posted, whichever till the configuration names now.
// `contra` and `cash` narrow each part.
Statement bookLines(const BookFilters &f, bool readOnlyLeftOut, const QString &contra, const QString &cash)
{
    const QString part =
        QStringLiteral("SELECT %1, %2 AS Receipt, %3 AS Payment, DrOrCr, Remarks, VoucherDetailID FROM VW_Vouchers WHERE ");
    const QString posted = postedlines::cashAccountsOf(QStringLiteral("VW_Vouchers.VoucherID"));
    const QString tillsVoucher = QStringLiteral("(") + kCashVoucher + QStringLiteral(" AND ? IN ") + posted + QStringLiteral(")");
    Statement s{part.arg(kLineColumns, QStringLiteral("Credit"), QStringLiteral("Debit")) + tillsVoucher
                    + QStringLiteral(" AND AccountNo NOT IN ") + posted + contra
                    + (readOnlyLeftOut ? QStringLiteral(" AND ReadOnly = 0") : QString()) + QStringLiteral(" AND SessionID = ?"),
                {f.cash, f.session}};
    dayRange(s, QStringLiteral("VoucherDate"), f.from, f.to);
    if (f.allVouchers) {
        s.sql += QStringLiteral(" UNION ALL ") + part.arg(kLineColumns, QStringLiteral("Debit"), QStringLiteral("Credit"))
            + QStringLiteral("AccountNo = ? AND NOT ") + tillsVoucher + cash + QStringLiteral(" AND SessionID = ?");
        s.binds << f.cash << f.cash << f.session;
        dayRange(s, QStringLiteral("VoucherDate"), f.from, f.to);
    }
    return s;
}

QString salesVNo(BookStyle style)
{
    return style == BookStyle::D ? QStringLiteral(", CAST(NULL AS VARCHAR(6)) AS SalesVNo")
                                 : QStringLiteral(", CAST(NULL AS VARCHAR(33)) AS SalesVNo");
}

// The outer SELECT: columns 1 to 5, the two amounts in the order given, DrOrCr and Remarks, and
// SalesVNo in Styles C and D.
Statement ordered(const Statement &lines, BookStyle style, const QString &sixth, const QString &seventh)
{
    const bool withSalesNo = style == BookStyle::C || style == BookStyle::D;
    return {QStringLiteral("SELECT %1, %2, %3, DrOrCr, Remarks%4 FROM (%5) t ORDER BY VoucherDate, VoucherID, VoucherDetailID")
                .arg(kLineColumns, sixth, seventh, withSalesNo ? salesVNo(style) : QString(), lines.sql),
            lines.binds};
}

bool leavesOutReadOnly(BookStyle style) { return style == BookStyle::C || style == BookStyle::D; }

} // namespace

Statement cashBookSQL(const BookFilters &f, BookStyle style)
{
    const Statement lines = bookLines(f, leavesOutReadOnly(style), {}, {});
    if (style == BookStyle::A)
        return ordered(lines, style, QStringLiteral("Payment AS Debit"), QStringLiteral("Receipt AS Credit"));
    return ordered(lines, style, QStringLiteral("Receipt AS Credit"), QStringLiteral("Payment AS Debit"));
}

namespace {

// A subreport's lines: the contra lines on one side and the cash lines moving the other way; the
// amount at position 6 in Style B, 7 in Style D, the line's other side beside it.
Statement subreportSQL(const BookFilters &f, BookStyle style, bool receipts)
{
    const Statement lines = bookLines(f, leavesOutReadOnly(style),
                                      receipts ? QStringLiteral(" AND UPPER(TRIM(DrOrCr)) = 'CR'") : QStringLiteral(" AND UPPER(TRIM(DrOrCr)) = 'DR'"),
                                      receipts ? QStringLiteral(" AND Debit <> 0") : QStringLiteral(" AND Credit <> 0"));
    QString amount = QStringLiteral("Receipt AS Credit"), other = QStringLiteral("Payment AS Debit");
    if (!receipts)
        std::swap(amount, other);
    return style == BookStyle::D ? ordered(lines, style, other, amount) : ordered(lines, style, amount, other);
}

} // namespace

Statement incomeSQL(const BookFilters &f, BookStyle style)
{
    return subreportSQL(f, style, true);
}

Statement expenseSQL(const BookFilters &f, BookStyle style)
{
    return subreportSQL(f, style, false);
}

// ---- the daily vouchers --------------------------------------------------------------------

Statement parentAccountsSQL()
{
    return {QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts WHERE Discontinue = 0"
                           " AND UPPER(TRIM(AccountNature)) = 'GENERAL' AND ParentAccount <> 0 ORDER BY AccountTitle"),
            {}};
}

Statement detailAccountsSQL()
{
    return {QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts WHERE Discontinue = 0"
                           " AND UPPER(TRIM(AccountNature)) = 'DETAIL' ORDER BY AccountTitle"),
            {}};
}

QString voucherType(const QString &typed)
{
    return typed.trimmed().toUpper();
}

namespace {

// The filters both daily statements share, in the order given.
void dailyFilters(Statement &s, const DailyFilters &f)
{
    if (f.kinds != Kinds::All) {
        s.sql += QStringLiteral(" AND ReadOnly = ?");
        s.binds << (f.kinds == Kinds::Accounts ? 0 : 1);
    }
    if (f.session) {
        s.sql += QStringLiteral(" AND SessionID = ?");
        s.binds << *f.session;
    }
    if (f.parent) {
        s.sql += QStringLiteral(" AND AccountNo IN (SELECT AccountNo FROM Accounts WHERE ParentAccount = ?)");
        s.binds << *f.parent;
    }
    // The type is a literal prefix: "%" and "_" stand for themselves.
    if (const QString type = voucherType(f.type); !type.isEmpty()) {
        const QString prefix = type + u'-';
        s.sql += QStringLiteral(" AND SUBSTR(VoucherNo, 1, %1) = ?").arg(prefix.size());
        s.binds << prefix;
    }
    if (f.account) {
        s.sql += QStringLiteral(" AND AccountNo = ?");
        s.binds << *f.account;
    }
    dayRange(s, QStringLiteral("VoucherDate"), f.from, f.to);
}

} // namespace

Statement dailyListSQL(const DailyFilters &f)
{
    Statement s{QStringLiteral("SELECT %1, Debit, Credit, DrOrCr, Remarks FROM VW_Vouchers WHERE AccountNo IS NOT NULL")
                    .arg(kLineColumns),
                {}};
    dailyFilters(s, f);
    s.sql += QStringLiteral(" ORDER BY VoucherDate, VoucherID, VoucherDetailID");
    return s;
}

Statement dailyLedgerSQL(const DailyFilters &f)
{
    Statement s{QStringLiteral("SELECT %1, Debit, Credit, DrOrCr, Remarks, CAST(NULL AS VARCHAR(33)) AS SalesVNo"
                               " FROM VW_Vouchers WHERE AccountNo IS NOT NULL")
                    .arg(kLineColumns),
                {}};
    if (f.typeEntry == 0 || f.typeEntry == 1)
        s.sql += QStringLiteral(" AND AccountNo NOT IN ") + postedlines::cashAccountsOf(QStringLiteral("VW_Vouchers.VoucherID"));
    dailyFilters(s, f);
    s.sql += QStringLiteral(" ORDER BY VoucherDate, VoucherNo, VoucherDetailID");
    return s;
}

} // namespace books

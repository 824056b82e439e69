/*
 * Composes the SQL of the trial balances, the profit and loss and the balance sheet. Each
 * statement starts from Accounts as `a` and joins two grouped subqueries, session openings as `o`
 * and movements as `m`, from which shared fragments form the amounts. Builder gathers text and
 * bound values side by side, so the order of the calls is the order of the placeholders. Balances
 * count debits as positive and credits as negative.
 */
#include "statements.h"

namespace statements {

namespace {

// Works only where Accounts has the alias `a`. Case and surrounding blanks do not matter, so '
// detail ' counts as well.
const QString kDetail = QStringLiteral("UPPER(TRIM(a.AccountNature)) = 'DETAIL'");

// Appends text and the values its placeholders take, in statement order.
struct Builder {
    Statement s;
    Builder &add(const QString &text, const QVariantList &binds = {})
    {
        s.sql += text;
        s.binds += binds;
        return *this;
    }
};

QString typeIn(const QString &types)
{
    // The types go into the text unbound, so they must be quoted, upper-case literals like the
    // constants below.
    return QStringLiteral(" AND UPPER(TRIM(a.AccountType)) IN (%1)").arg(types);
}

// Session openings per account, as `o`.
void joinOpening(Builder &b, const Filters &f)
{
    // Grouping leaves at most one row per account, so the join cannot repeat an account; the left
    // join keeps accounts that have no opening.
    b.add(QStringLiteral(" LEFT JOIN (SELECT AccountNo, SUM(COALESCE(OpeningBal, 0)) AS OpeningBal FROM SessionBalances"));
    if (f.session)
        b.add(QStringLiteral(" WHERE SessionID = ?"), {*f.session});
    b.add(QStringLiteral(" GROUP BY AccountNo) o ON o.AccountNo = a.AccountNo"));
}

// One pass over the accounts' day totals up to To, as `m`: the net of the days before From
// (Earlier) and the credits and debits from From on. Accounts with lines up to To have a row.
void joinMovements(Builder &b, const Filters &f)
{
    // Bound three times, once for each CASE. The last bound is the day after To, compared with <,
    // so To itself counts. From 1 March to 31 March, a line of 28 February goes into Earlier,
    // while one of 31 March passes the test against 1 April and joins the debits and credits.
    const QVariant from = f.from;
    b.add(QStringLiteral(" LEFT JOIN (SELECT t.AccountNo,"
                         " SUM(CASE WHEN t.VoucherDay < ? THEN t.Debit - t.Credit END) AS Earlier,"
                         " SUM(CASE WHEN t.VoucherDay < ? THEN NULL ELSE t.Credit END) AS VoucherCredit,"
                         " SUM(CASE WHEN t.VoucherDay < ? THEN NULL ELSE t.Debit END) AS VouchersDebit"
                         " FROM AccountDays t WHERE t.LineCount > 0 AND t.VoucherDay < ?"),
          {from, from, from, f.to.addDays(1)});
    if (f.session)
        b.add(QStringLiteral(" AND t.SessionID = ?"), {*f.session});
    b.add(QStringLiteral(" GROUP BY t.AccountNo) m ON m.AccountNo = a.AccountNo"));
}

QString openingAt(bool atFrom)
{
    // With a session opening of 1000 and a net of 200 before From, atFrom gives 1200 and otherwise
    // 1000. COALESCE is needed because a missing row in either join would make the whole sum NULL.
    return atFrom ? QStringLiteral("COALESCE(o.OpeningBal, 0) + COALESCE(m.Earlier, 0)")
                  : QStringLiteral("COALESCE(o.OpeningBal, 0)");
}
const QString kCredit = QStringLiteral("COALESCE(m.VoucherCredit, 0)");
const QString kDebit = QStringLiteral("COALESCE(m.VouchersDebit, 0)");

QString amounts(bool openingAtFrom)
{
    return QStringLiteral("%1 AS OpeningBalance, %2 AS VoucherCredit, %3 AS VouchersDebit")
        .arg(openingAt(openingAtFrom), kCredit, kDebit);
}

QString closingIsNotZero()
{
    // Closing is opening plus debits less credits. An account with 1000, 300 and 1300 closes at 0
    // and is left out, although it moved in the range.
    return QStringLiteral(" AND %1 <> 0").arg(db::Connection::amount(QStringLiteral("%1 + %2 - %3").arg(openingAt(true), kDebit, kCredit)));
}

// The trial balances' shared body: Detail accounts with their opening at From and their range.
Statement trialRows(const Filters &f, const QString &title, const QString &restrict, const QVariantList &restrictBinds,
                    bool showAll, const QString &order)
{
    Builder b;
    b.add(QStringLiteral("SELECT a.AccountNo, %1 AS AccountTitle, %2 FROM Accounts a").arg(title, amounts(true)));
    joinOpening(b, f);
    joinMovements(b, f);
    // The restriction's values are added after both joins, because its placeholder stands behind
    // theirs in the text.
    b.add(QStringLiteral(" WHERE ") + kDetail + restrict, restrictBinds);
    if (!showAll)
        b.add(closingIsNotZero());
    b.add(QStringLiteral(" ORDER BY ") + order);
    return b.s;
}

// Detail accounts under an existing parent, of the given types: the columns of the profit and
// loss Style A (or F with `typeLast`).
void typedRows(Builder &b, const Filters &f, bool openingAtFrom, const QString &types, bool typeLast)
{
    const QString parent = QStringLiteral("a.ParentAccount, p.AccountTitle AS ParentAccountTitle");
    const QString type = QStringLiteral("a.AccountType");
    // The inner join leaves out accounts whose parent does not exist. typeLast only moves
    // AccountType behind the two parent columns; the rows are the same.
    b.add(QStringLiteral("SELECT a.AccountNo, a.AccountTitle, %1, %2 FROM Accounts a"
                         " INNER JOIN Accounts p ON p.AccountNo = a.ParentAccount")
              .arg(amounts(openingAtFrom), typeLast ? parent + QStringLiteral(", ") + type : type + QStringLiteral(", ") + parent));
    joinOpening(b, f);
    joinMovements(b, f);
    // Ends at the WHERE clause without an order, so that callers can sort the rows, unite them or
    // wrap them in a subquery.
    b.add(QStringLiteral(" WHERE ") + kDetail + typeIn(types));
}

const QString kAssets = QStringLiteral("'ASSETS'");
const QString kLiabilities = QStringLiteral("'LIABILITIES', 'EQUITY'");
const QString kIncome = QStringLiteral("'REVENUES', 'EXPENSES'");

} // namespace

Statement trialBalanceSQL(const Filters &f, bool showAll, bool orderByTitle)
{
    // The account number settles the order of equal titles.
    return trialRows(f, QStringLiteral("a.AccountTitle"), {}, {}, showAll,
                     orderByTitle ? QStringLiteral("a.AccountTitle, a.AccountNo") : QStringLiteral("a.AccountNo"));
}

Statement subsidiarySheetSQL(const Filters &f, qint64 group, bool showAll)
{
    // Each part is coalesced because joining text with a NULL gives NULL, so an account without a
    // phone number would lose its title too.
    return trialRows(f,
                     QStringLiteral("COALESCE(a.AccountTitle, '') || ' ' || COALESCE(a.CellNo, '') || ' ' || COALESCE(a.Phone, '')"),
                     QStringLiteral(" AND a.ParentAccount = ?"), {group}, showAll,
                     QStringLiteral("2, a.AccountNo"));
}

Statement subsidiaryGroupsSQL()
{
    // Offers active groups below the top level; a parent of 0 or NULL keeps an account out.
    return {QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts WHERE Discontinue = 0"
                           " AND UPPER(TRIM(AccountNature)) = 'GENERAL' AND ParentAccount <> 0"
                           " ORDER BY AccountTitle, AccountNo"),
            {}};
}

Statement profitLossSQL(const Filters &f, IncomeStyle style)
{
    Builder b;
    // Takes the session's opening alone, without the net of the days before From that the balance
    // sheet's rows include.
    typedRows(b, f, false, kIncome, style == IncomeStyle::F);
    b.add(QStringLiteral(" ORDER BY a.AccountNo"));
    return b.s;
}

Statement GetAllAccountsSQL(const Filters &f, const QString &companyName)
{
    Builder b;
    // The company name's placeholder is in the select list, so its value is bound ahead of those
    // of the joins. The left join to the parent and the absence of a WHERE clause let every
    // account through, groups included.
    b.add(QStringLiteral("SELECT a.AccountNo, a.AccountTitle, %1, a.AccountType, a.ParentAccount,"
                         " p.AccountTitle AS ParentAccountTitle, CAST(NULL AS INTEGER) AS BusinessUnitID,"
                         " CAST(? AS VARCHAR(150)) AS BusinessUnitTitle"
                         " FROM Accounts a LEFT JOIN Accounts p ON p.AccountNo = a.ParentAccount")
              .arg(amounts(true)),
          {companyName});
    joinOpening(b, f);
    joinMovements(b, f);
    b.add(QStringLiteral(" ORDER BY a.AccountNo"));
    return b.s;
}

Statement GetBalanceSheetProfitLossSQL(const Filters &f, const QString &companyName)
{
    Builder b;
    // The opening is folded into Debit: an opening of 500 and debits of 200 give 700, while Credit
    // holds the range's credits alone.
    b.add(QStringLiteral("SELECT a.AccountNo, a.AccountTitle, %1 + %2 AS Debit, %3 AS Credit,"
                         " CAST(NULL AS INTEGER) AS BusinessUnitID, CAST(? AS VARCHAR(150)) AS BusinessUnitTitle,"
                         " a.AccountType FROM Accounts a")
              .arg(openingAt(true), kDebit, kCredit),
          {companyName});
    joinOpening(b, f);
    joinMovements(b, f);
    // Keeps accounts that found a row in at least one join. The parentheses are needed because
    // typeIn adds an AND, which would otherwise bind tighter than the OR.
    b.add(QStringLiteral(" WHERE (o.AccountNo IS NOT NULL OR m.AccountNo IS NOT NULL)") + typeIn(kIncome) +
          QStringLiteral(" ORDER BY a.AccountNo"));
    return b.s;
}

Statement GetAssetsSQL(const Filters &f)
{
    Builder b;
    typedRows(b, f, true, kAssets, false);
    b.add(QStringLiteral(" ORDER BY a.AccountTitle, a.AccountNo"));
    return b.s;
}

Statement GetLiabilitiesSQL(const Filters &f)
{
    Builder b;
    typedRows(b, f, true, kLiabilities, false);
    b.add(QStringLiteral(" ORDER BY a.AccountTitle, a.AccountNo"));
    return b.s;
}

Statement GetCurrentProfitLossSQL(const Filters &f, qint64 equityAccount)
{
    Builder b;
    // An aggregate without GROUP BY yields exactly one row, so the result line appears even when
    // no account matches, with COALESCE turning its sums into 0. Its parent is the equity account,
    // which places it under that heading.
    b.add(QStringLiteral("SELECT %1 AS AccountNo, 'Current (Profit) / Loss' AS AccountTitle,"
                         " COALESCE(SUM(OpeningBalance), 0) AS OpeningBalance,"
                         " COALESCE(SUM(VoucherCredit), 0) AS VoucherCredit,"
                         " COALESCE(SUM(VouchersDebit), 0) AS VouchersDebit,"
                         " CAST(? AS INTEGER) AS ParentAccount, 'Current (Profit) / Loss' AS ParentAccountTitle,"
                         " 'LIABILITIES' AS AccountType FROM (")
              .arg(CurrentResultAccount),
          {equityAccount});
    typedRows(b, f, true, kIncome, true);
    b.add(QStringLiteral(") r"));
    return b.s;
}

Statement GetReportSQL(const Filters &f, qint64 equityAccount)
{
    Builder b;
    b.add(QStringLiteral("SELECT * FROM ("));
    // UNION ALL matches columns by position, so all three parts must have the type last, as the
    // current result's row does.
    typedRows(b, f, true, kAssets, true);
    b.add(QStringLiteral(" UNION ALL "));
    typedRows(b, f, true, kLiabilities, true);
    b.add(QStringLiteral(" UNION ALL "));
    const Statement result = GetCurrentProfitLossSQL(f, equityAccount);
    // The result's values are appended with its text, behind those of the assets and liabilities.
    b.add(result.sql, result.binds);
    // The outer SELECT makes this possible, as a union itself is sorted by its output columns and
    // not by an expression. Assets get 0 and the rest 1; within each, accounts follow their
    // parent's number.
    b.add(QStringLiteral(") bs ORDER BY CASE WHEN UPPER(TRIM(AccountType)) = 'ASSETS' THEN 0 ELSE 1 END,"
                         " ParentAccount, AccountNo"));
    return b.s;
}

} // namespace statements

#pragma once
// The account books' rows: the ledger, the cash and day book and the daily vouchers, one SELECT
// each with its bound values, built from a report window's filters. No widgets: the windows hand
// the rows to their templates, the tests run them directly. Columns stand in the order of the
// template that takes them (templates bind by position); amounts are the database's exact
// decimals.
//
// Rules every book keeps:
// - a day range is half-open (From 00:00 up to the day after To at 00:00), so a document stamped
//   late on To is in that day's book and the next day's opening counts it once;
// - a line's side is read without regard to case or blanks;
// - voucher kinds are the voucher number's prefix and "-", compared literally.
#include "decimal.h"
#include "statements.h"

#include <QList>
#include <QStringList>

namespace books {

using statements::Statement;

// ---- openings ------------------------------------------------------------------------------

// What the opening is when From is the session's first day and the account has no
// session-balance row: 0 (the ledger) or its balance before From (the cash book).
enum class WithoutRow { Zero, Balance };
// The statements whose first one with a row gives the account's balance in the session at the
// start of From: on the session's own first day its session-balance row (NULL reads as 0), else
// its session opening plus its lines of the session dated before From. The same on every desk,
// whichever session the desk logged on into.
QList<Statement> openingSQL(qint64 account, qint32 session, const QDate &from, WithoutRow without);
Decimal openingOf(const QList<Recordset> &rows);

// ---- the ledger ----------------------------------------------------------------------------

struct LedgerFilters {
    qint32 session = 0;
    qint64 account = 0;
    QDate from, to;
};
// Active Detail accounts by title (AccountNo, AccountTitle).
Statement ledgerAccountsSQL();
// "Ledger A": VoucherID, VoucherDate, VoucherNo, AccountNo, AccountTitle, Opening (0), Debit,
// Credit, DrOrCr, Remarks, by date, VoucherID and the line's key.
Statement ledgerSQL(const LedgerFilters &f);
// "Ledger B": the account's lines with the party of their voucher's header account, columns 1
// to 31 of the template; ledgerBRows adds the last four.
Statement ledgerBSQL(const LedgerFilters &f);
// The company's logo, read once for every row.
Statement companyLogoSQL();
// The lines with CompanyLogo, Day, MonthNo ("07-July") and Warranty appended.
Recordset ledgerBRows(const Recordset &lines, const QVariant &logo, const QString &warranty);
QString monthNo(const QDate &d);
// "Account Title : <no> - <title>, " then " From : <From> To <To>" or " Dated :<From>".
QString ledgerCaption(const QString &accountNo, const QString &title, const QDate &from, const QDate &to);

// ---- the cash and day book -----------------------------------------------------------------

enum class BookStyle { A, B, C, D };
inline const QStringList BookStyles{QStringLiteral("Style A"), QStringLiteral("Style B"), QStringLiteral("Style C"),
                                    QStringLiteral("Style D")};
struct BookFilters {
    qint32 session = 0;
    QDate from, to;
    qint64 cash = 0;
    bool allVouchers = true;   // the day book: other vouchers' cash lines too
};
// The lines of the cash payments and receipts that posted their cash to `cash`, other than their
// cash lines, and, in the day book, the lines on `cash` of every other voucher, with Debit and
// Credit exchanged. Columns 1 to 5, then the
// receipts and payments: Style A payments before receipts, B to D receipts before payments;
// C and D leave out read-only cash vouchers and add SalesVNo (empty text). By date and VoucherID.
Statement cashBookSQL(const BookFilters &f, BookStyle style);
// The subreports of Styles B and D: the receipts ("Sub_Income.rpt") and the payments
// ("Sub_Expense.rpt"), their amount at position 6 in Style B and 7 in Style D.
Statement incomeSQL(const BookFilters &f, BookStyle style);
Statement expenseSQL(const BookFilters &f, BookStyle style);

// ---- the daily vouchers --------------------------------------------------------------------

enum class Kinds { All, Accounts, Inventory };   // ReadOnly any, 0, 1
struct DailyFilters {
    std::optional<qint32> session;
    std::optional<qint64> parent, account;
    QString type;                                  // as picked or typed
    Kinds kinds = Kinds::All;
    QDate from, to;
    int typeEntry = -1;                            // position of the entry chosen from the type list; -1: none
};
// Active General accounts below the top level, and active Detail accounts, by title.
Statement parentAccountsSQL();
Statement detailAccountsSQL();
// A typed voucher type as the filter takes it: trimmed and upper-cased.
QString voucherType(const QString &typed);
// Styles A and B: the lines by date and VoucherID.
Statement dailyListSQL(const DailyFilters &f);
// Styles C and D: SalesVNo (empty text) added, by date and VoucherNo as text; each voucher's
// cash lines, as it posted them, left out when the entry chosen from the type list is its first
// or second ("CP", "CR"): a type typed by hand narrows the numbers but keeps the cash lines.
Statement dailyLedgerSQL(const DailyFilters &f);

} // namespace books

#pragma once
// The financial statements' rows: one SELECT per statement with its bound values, built from a
// report window's filters. No widgets: the windows hand these to their templates and the tests
// run them directly. Amounts come back as the database's exact decimals, columns in the order
// of the template that takes them (templates bind by position).
//
// Rules every statement keeps:
// - a day range is half-open: From 00:00 up to the day after To at 00:00;
// - an account's opening at From is its session opening balance plus its lines of the session
//   dated before From (lines of an account without a session-balance row count too);
// - account nature, type and side compare without regard to case or surrounding blanks;
// - without a session every session's openings and lines are summed (the statement windows
//   refuse to run without one).
#include "db.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace statements {

struct Filters {
    std::optional<qint32> session;   // the chosen session
    QDate from, to;                  // whole days
};

struct Statement {
    QString sql;
    QVariantList binds;
    Recordset run(db::Connection &c) const { return c.query(sql, binds); }
};

// Trial balance: each Detail account as AccountNo, AccountTitle, OpeningBalance (at From),
// VoucherCredit, VouchersDebit (From to To). Accounts whose closing balance is 0 are left out
// unless `showAll`; ordered by number, or by title when `orderByTitle`.
Statement trialBalanceSQL(const Filters &f, bool showAll, bool orderByTitle);
// Selected trial balance: the same for the Detail accounts directly under `group`, the title
// followed by a blank, the cell number, a blank and the phone (blanks for missing ones),
// ordered by that title.
Statement subsidiarySheetSQL(const Filters &f, qint64 group, bool showAll);
// The groups the selected trial balance offers: General accounts in use below the top level.
Statement subsidiaryGroupsSQL();

enum class IncomeStyle { A, F };
// Profit and loss: each Detail revenue or expense account under an existing parent, with its
// session opening balance (whatever From is) and its credits and debits from From to To.
// Style A: AccountNo, AccountTitle, OpeningBalance, VoucherCredit, VouchersDebit, AccountType,
// ParentAccount, ParentAccountTitle; Style F moves AccountType to the end. By account number.
Statement profitLossSQL(const Filters &f, IncomeStyle style);

// Balance sheet, Style A main report: every account as AccountNo, AccountTitle, OpeningBalance,
// VoucherCredit, VouchersDebit, AccountType, ParentAccount, ParentAccountTitle, BusinessUnitID
// (NULL), BusinessUnitTitle (the company name).
Statement GetAllAccountsSQL(const Filters &f, const QString &companyName);
// "rpt_ProfitLoss.rpt": revenue and expense accounts with a session balance or lines up to To, as
// AccountNo, AccountTitle, Debit (opening at From plus the debits of the range: a credit opening
// is a negative debit), Credit, BusinessUnitID (NULL), BusinessUnitTitle, AccountType. The
// current result thus runs from the session start to To.
Statement GetBalanceSheetProfitLossSQL(const Filters &f, const QString &companyName);
// "rpt_Assests.rpt" and "rpt_Liabilities.rpt": Detail accounts under an existing parent of type
// ASSETS, or LIABILITIES and EQUITY, with the columns of the profit and loss Style A, by title.
Statement GetAssetsSQL(const Filters &f);
Statement GetLiabilitiesSQL(const Filters &f);
// Style F: asset rows, then liability and equity rows, then the current result (below), with
// the columns of the profit and loss Style F; each side by parent and number.
Statement GetReportSQL(const Filters &f, qint64 equityAccount);
// The one row 290099 "Current (Profit) / Loss" under the equity heading: the sums over the
// revenue and expense rows (0 without any), type LIABILITIES.
Statement GetCurrentProfitLossSQL(const Filters &f, qint64 equityAccount);

inline constexpr qint64 CurrentResultAccount = 290099;

} // namespace statements

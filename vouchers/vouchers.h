#pragma once
// The cash receipt, cash payment and journal vouchers without their windows: the three kinds,
// amounts, the checks of a line and of a whole voucher, the totals, the ledger lines a voucher
// posts, the lines of a stored voucher (and whether the window can edit them faithfully), the
// voucher search and the rows of the prints.
#include "core/decimal.h"
#include "core/recordset.h"
#include "shell/documentrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db { class Connection; }
namespace docs { struct Document; struct Line; }

namespace vouchers {

// The values are the search window's kinds.
enum class Kind { Payment = 0, Receipt = 1, Journal = 4 };

struct KindInfo {
    QString prefix;           // "CR"
    QString windowTitle;      // " Cash Receipt Voucher"
    QString caption;          // "Cash Receipt Voucher"
    QString menuKey;          // "mnuAccCRV"
    QString remarksText;      // "CR.V.No. "
    QString searchCaption;    // "Search Window - Cash Receipt Vouchers"
    QString lineSide;         // side of the entered lines: "Cr" (receipt), "Dr" (payment); journal: each line's own
    QString cashSide;         // side of the cash leg: "Dr", "Cr"; journal: none
    QString slipTitle;        // "Style-1" title; journal: none
    QString voucherTitle;     // "Style-2" title, "JOURNAL VOUCHER"
};
const KindInfo &info(Kind kind);
inline bool isCash(Kind kind) { return kind != Kind::Journal; }

// "CR.V.No. 7": the number read as a number (no leading zeros).
QString defaultRemarks(Kind kind, const QString &number);

// ---- amounts ----
// Amounts take at most two decimals: the amount box keeps a key only when its text then has at
// most two places after the point (besides the numeric key rule).
bool withinTwoDecimals(const QString &text);
enum class AmountText { Valid, NotAbove0, TooManyDecimals };
// Plain decimal text above 0 with at most two decimals; anything else is not above 0.
AmountText readAmount(const QString &text, Decimal *out);

// ---- accounts of a line ----
// The account a typed number names when a line may use it (a Detail account in use, not the cash
// account), normalised ("0110002" is 110002); 0 otherwise.
qint64 lineAccount(db::Connection &c, const QString &typed, qint64 cashAccount);

// ---- lines and checks ----
struct Line {
    qint64 accountNo = 0;
    QString title;
    Decimal amount;
    QString side;          // "Dr" or "Cr"
    QString remarks;
};

// The failed check of a line or an entry; the journal's missing amount empties the amount box.
using Icon = docrules::Icon;
using Failure = docrules::Failure;

struct EntryLine {
    qint64 accountNo = 0;  // the chosen account, normalised; 0: none chosen
    QString amount;        // as typed
    QString side;          // journal: "Dr" or "Cr"; the cash kinds take theirs
};
// The checks of the entry line in their order, then the duplicate check unless duplicates are
// allowed (the side plays no part: an account stands once in a voucher).
Failure ValidateLine(Kind kind, const EntryLine &e, const QList<Line> &lines, bool allowDuplicates);
// The first line on the account, or -1.
int duplicateOf(const QList<Line> &lines, qint64 accountNo);

struct Totals {
    Decimal debit, credit;      // journal: the two sides; cash: `debit` holds the total
};
Totals totals(Kind kind, const QList<Line> &lines);

struct Entry {
    bool hasSession = true;
    QDate date;
    QString number;        // the number box
    QList<Line> lines;
};
// The checks before a save or update in the kind's order (the journal checks the dates last,
// after an exact balance check).
Failure ValidateEntry(Kind kind, const Entry &e, const QDate &today, const docrules::SessionDays &session);

// The ledger lines: the cash kinds post each line on the kind's side and the cash leg on
// `cashAccount` (after each line, or once with the exact sum of the lines and the trimmed master
// remarks); the journal posts its lines as entered.
QList<docs::Line> postings(Kind kind, const QList<Line> &lines, qint64 cashAccount, bool cashLinePerLine,
                           const QString &masterRemarks);
// The document a save or update writes; remarks still reading as the default of
// `previewNumber` name the number taken at save. Its write holds each entered line's account and
// refuses (docrules::Refused, in the line check's words) one another desk made a heading since.
docs::Document document(Kind kind, const Entry &e, const QString &masterRemarks, qint64 cashAccount,
                        bool cashLinePerLine, const QString &previewNumber);

struct Stored {
    QList<Line> lines;     // as the window shows them (cash kinds: without the cash leg)
    QString editRefusal;   // why the window cannot edit them faithfully; empty when it can
};
// The lines of a stored voucher in the order entered, also those whose account no longer exists.
// A cash kind's cash legs are its lines on the kind's cash side, whatever account they are on.
Stored loadLines(db::Connection &c, Kind kind, qint64 voucherId);

// How a stored cash voucher posted its cash: the account its cash legs are on now, and whether
// it posted a leg after each line. An update writes its cash so; a voucher without cash legs, or
// one whose form its lines do not tell, takes `configured`.
struct CashPosting {
    qint64 account = 0;
    bool perLine = false;
};
CashPosting postedCash(db::Connection &c, Kind kind, qint64 voucherId, const CashPosting &configured);

// Go to number: the voucher "<prefix>-<text as typed>" of the session ("07" is not 7); 0: none.
qint64 findByNumber(db::Connection &c, Kind kind, const QString &typed, qint32 sessionId);

// ---- the voucher search ----
struct SearchFilter {
    QVariant sessionId;                // NULL: every session
    QString number;                    // typed after the prefix; empty: any
    std::optional<QDate> from, to;     // no from: no date condition; from only: that day
};
// One row per voucher of the kind: VoucherID, VoucherNo, VoucherDate, SessionTitle,
// MasterRemarks, SessionID, NetAmount (cash kinds: its lines off the accounts it posted its cash
// to, whatever the cash account is now, so a voucher only on them is not found; journal: its
// debits), by date and number.
Recordset search(db::Connection &c, Kind kind, const SearchFilter &f);

// ---- prints ----
// Style 0: the columns of rpt_SlipD; style 1 (and the journal's print): those of
// rpt_CPV_Stlyle1_Report / rpt_JV_Stlyle1_Report. The cash kinds leave out their lines on the
// accounts they posted their cash to and order by account title; the journal prints every line in
// the order entered. The company's row is read once and added to each row, so a missing or second
// company row changes no line.
Recordset printRows(db::Connection &c, Kind kind, int style, qint64 voucherId, const QString &companyName);

} // namespace vouchers

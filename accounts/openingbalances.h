#pragma once
// Opening balances of a session: how the grid and the single-account window turn typed amounts
// into stored ones, the grid's totals and editor rules, the update that writes only changed rows
// and refuses a row changed on another workstation since it was loaded, and the printed list.
// Everything runs on gConnection().
#include "decimal.h"
#include "recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace opening {

// Typed text that reads as a number: blanks around it, a sign before or after the digits, digits
// with at most one point ("12." and "12-" read, "." and "" do not).
bool readsAsNumber(const QString &text);
bool readsAsNegative(const QString &text);

// Whether a typed character may go into the grid's cell editor, `after` being its text as the
// key would leave it (the selection replaced, the character at the caret): a number, or a lone
// point still waiting for its digits (Enter and Backspace are not characters here: the caller
// lets them pass).
bool gridEditorAccepts(const QString &after, QChar c);
// The same for the single-account window's balance box, which also takes a minus in front.
bool balanceBoxAccepts(const QString &after, QChar c);
// What the grid's cell editor holds after a change: a negative number becomes "0".
QString gridEditorText(const QString &text);

// The three stored columns of a balance.
struct Amounts {
    Decimal opening, debit, credit;
    bool operator==(const Amounts &) const = default;
};
// The grid's rule: each side rounded to three places (half to even); the opening balance is the
// debit minus the credit, and the credit is stored negated.
Amounts gridAmounts(const QString &debitText, const QString &creditText);
// The single-account window's rule: the signed balance as typed; the credit stored positive.
Amounts singleAmounts(Decimal balance);

// Totals of the Debit and Credit columns: each cell's leading number, the running sum rounded
// to three places (half to even) after every cell.
struct Totals { Decimal debit, credit; };
Totals calcTotals(const QStringList &debitCells, const QStringList &creditCells);

// What stops the balance and transfer windows at their first activation.
enum class StartProblem { None, NoSession, NoAccount };
StartProblem startProblem();

// Creates the missing zero rows of the session (one per account) when it is the current one, then
// counts its rows.
int ensureSessionRows(qint32 sessionId);

// One Detail account of a session as the grid shows it.
struct BalanceRow {
    qint64 accountNo = 0;
    QString title;
    Amounts stored;                        // NULL read as 0
    bool debitNull = false, creditNull = false;
    QString debitText() const;             // absolute value, "" when NULL
    QString creditText() const;
};
// The session's Detail accounts with a row in it; none without a session.
QList<BalanceRow> loadSession(std::optional<qint32> sessionId, bool orderByNumber);

// A grid row at update time: what was loaded and what the cells hold now.
struct GridEntry {
    BalanceRow loaded;
    QString debitText, creditText;
    // The cells still read as what was shown.
    bool unchanged() const;
};
// Our wording: an amount the books cannot keep exactly is refused, never cut.
inline const QString kAmountTooLarge = QStringLiteral("This Amount Is Too Large. An Amount Can Have At Most 15 Digits.");
// The first entry with a debit or credit the books cannot keep exactly; nullptr when none.
const GridEntry *inexactEntry(const QList<GridEntry> &entries);

struct UpdateResult {
    int written = 0;
    QList<qint64> refused;                 // changed on another workstation since loading
};
// One transaction: each changed row is written only when its stored columns still hold what was
// loaded and its account is still a posting account (held until the commit); unchanged rows are
// not touched. Before its first changed row it holds the session (against the way back) and is
// refused as writeOpeningBalance is when the session is gone or the way back left it. Throws
// db::Error (nothing written).
UpdateResult updateBalances(qint32 sessionId, const QList<GridEntry> &entries);

enum class SingleWrite { Updated, Inserted };
// The stored opening balance of an account in a session (0 without a row).
Decimal storedOpening(qint32 sessionId, qint64 accountNo);
// The account's row of a session as read now (its key and stored columns; empty without one):
// what the single-account window shows and may write over.
Recordset readOpeningRow(qint32 sessionId, qint64 accountNo);
// Writes one account's opening balance in its own transaction, only over `read` (the row as the
// window read it: readOpeningRow) and only while the account is still there and still a posting
// account (held until the commit); an account without a row in the session gets one. Throws
// db::RowChanged when the row changed on another desk since it was read, docrules::Refused
// (kNoAccountChosen) when the account was made a heading since, (accounts::kSessionGone or
// kSessionLeft) when the session is gone or the way back left it, db::Error when the account is
// gone or a statement fails (nothing written).
// What the window says when no posting account is chosen.
inline const QString kNoAccountChosen = QStringLiteral("Sorry, No Data Found to update...");
inline const QString kSessionLeft = QStringLiteral("The Session Before This One is Current Again: Please Log Off and Log On Again. "
                                                   "Nothing has been Saved...");
SingleWrite writeOpeningBalance(qint32 sessionId, qint64 accountNo, Decimal balance, const Recordset &read);

// The opening-balance list: accounts of the session with a non-zero opening balance, columns
// named as the trial balance template's fields.
QString printSql(bool sessionGiven, bool orderByNumber);
QString printTitle(const QString &sessionTitle);     // "Opening Balances Of " + title

} // namespace opening

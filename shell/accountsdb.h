#pragma once
// Shared routines of the accounting module: document numbering, ledger lines, receipt-type
// accounts, account lookups, balances and the numbers of new accounts. Every value is bound;
// typed text is parsed here, so it can never change a statement.
#include "config.h"
#include "db.h"
#include "decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Next number of a document kind ("CI", "CP", ...) in a session, as text: one more than the
// highest number of the kind in that session, "1" when there is none.
QString NextVoucherNo(db::Connection &c, const QString &prefix, qint32 sessionId);
inline QString NextVoucherNo(const QString &prefix) { return NextVoucherNo(gConnection(), prefix, gSessionID); }

// One ledger line from a signed amount: positive is a credit, zero or negative a debit of the
// absolute value. An item of 0 is no item (NULL); a quantity or rate of 0 or less is written as 0.
// Only for the document the store is writing (its alsoWrite); elsewhere it throws db::Error.
void AddVoucherDetail(db::Connection &c, qint64 voucherId, qint64 accountNo, Decimal amount,
                      const QString &remarks, qint64 itemId = 0, Decimal qty = 0, Decimal rate = 0);
inline void AddVoucherDetail(qint64 voucherId, qint64 accountNo, Decimal amount, const QString &remarks,
                             qint64 itemId = 0, Decimal qty = 0, Decimal rate = 0)
{
    AddVoucherDetail(gConnection(), voucherId, accountNo, amount, remarks, itemId, qty, rate);
}

// The account a receipt type posts to. A receipt type that does not exist, has no account, or
// names an account that does not exist throws NoReceiptAccount with a message for the user: a
// posting never goes to an account nobody chose. A failed statement throws its own db::Error.
class NoReceiptAccount : public db::Error {
public:
    using db::Error::Error;
};
qint64 GetReceiptTypeAccount(db::Connection &c, qint32 rTypeId);
// The same with the type's account column as read (a writer that holds the type reads it so, in
// the one statement that holds it).
qint64 receiptTypeAccount(db::Connection &c, qint32 rTypeId, const QVariant &accountColumn);
inline qint64 GetReceiptTypeAccount(qint32 rTypeId) { return GetReceiptTypeAccount(gConnection(), rTypeId); }

// Lookups on gConnection(); the default when there is no row or the value is NULL.
qint32 AccountNoIfExists(const QString &accountNoText);   // 0; also for text that is not a number
QString AccountNoTextIfExists(qint64 accountNo);          // ""
QString GetAccountTitle(qint64 accountNo);                // ""
QString GetAccountCellNo(qint64 accountNo);               // ""
QString GetAccountLevel(qint64 accountNo);                // "2"
Decimal GetRoomRent(qint64 roomId);                       // 0
// Start (or end) date of a session at midnight; the current date and time when unknown.
QDateTime GetSessionDate(qint32 sessionId, bool endDate);

// An account's balance in a session, debit positive: its opening balance of the session (0 when
// it has no session-balance row) plus its debits minus its credits, over the whole session or
// over the lines dated before the date's midnight.
Decimal GetAccountBalance(qint64 accountNo, const QDate &date, qint32 sessionId, bool wholeSession);
Decimal GetAccountBalanceBefore(qint64 accountNo, const QDate &date, qint32 sessionId);

// Numbers for new accounts under a parent: a "Detail" account takes the highest child + 1
// (parent + 1 without children); a "General" one steps by the parent's trailing zeros, and 0
// means the user types the number.
qint64 NextDetailAccountNo(qint64 parentAccount);
qint64 NextGeneralAccountNo(qint64 parentAccount);
// The same after the highest number given under the parent (0: none), as a writing transaction
// holding the parent's numbers read it.
qint64 NextDetailAccountNo(qint64 parentAccount, qint64 highestGiven);
qint64 NextGeneralAccountNo(qint64 parentAccount, qint64 highestGiven);

namespace accounts {
// The statement behind GetAccountBalance, for callers that run it on a connection of their own
// (`before` null: the whole session), and its result read as the balance.
struct BalanceQuery {
    QString sql;
    QVariantList binds;
};
BalanceQuery balanceQuery(qint64 accountNo, const QDate *before, qint32 sessionId);
Decimal balanceOf(const Recordset &rs);

// Whole number typed into a box: blanks around it allowed; false for anything else.
bool parseWhole(const QString &text, qint64 *out);

// Inside a write of a session's balance rows: the desk's session held until the commit as a
// document's save holds it (another desk may have deleted it, or gone back to the session before
// it, since this desk logged on; such a press is waited for and seen). Gone: no row stands on it.
// Left: the session after the current one, which the way back left empty so it can be deleted.
enum class BalanceSession { Open, Gone, Left };
BalanceSession holdBalanceSession(db::Connection &c, qint32 sessionId);
inline const QString kSessionGone = QStringLiteral("The Current Session no longer Exists; it may have been deleted on another "
                                                   "workstation. Nothing has been Saved...");

// Inside the write of an account: its zero balance row in the desk's session (holdBalanceSession).
// A session gone is refused (docrules::Refused, titled `windowTitle`); a session left by the way
// back takes no zero row.
void addZeroBalance(db::Connection &c, qint32 sessionId, qint64 accountNo, const QString &windowTitle);

// Inside a write that posts on an account or puts one under it: what the account is now, held
// until the commit (db::holdReferencedValue), so that another desk neither deletes it nor makes
// a posting account of a heading, or a heading of a posting account, meanwhile.
enum class Held { Gone, Posting, Heading };
Held holdAccount(db::Connection &c, qint64 accountNo);
// The same for the accounts of one write in one statement (db::holdReferencedValues): each one's Held.
QHash<qint64, Held> holdAccounts(db::Connection &c, const QList<qint64> &accountNos);
}

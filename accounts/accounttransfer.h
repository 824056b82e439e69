#pragma once
// Moving one posting account's ledger lines to another account, or to a new copy of the account
// beside it, for the documents of a session and a date range. Each operation is
// one transaction on gConnection(): on any failure nothing of it remains.
#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace db { class Connection; }

namespace transfer {

// The window's title, which also titles the refusal of a create whose session is gone.
extern const QString WindowTitle;
// What the window says when no posting account is chosen to transfer from, or to; a write
// refuses so (docrules::Refused) an account another desk made a heading since it was listed.
inline const QString kNoFrom = QStringLiteral("Pleases Select A Valid Account Title From to Transfer its Transactions.");
inline const QString kNoTo = QStringLiteral("Pleases Select A Valid Account Title To Transfer Transactions.");

// Which documents: a session (none: every session) and document dates. From and To take the
// whole of both days; From alone takes that whole day; without From there is no date condition.
struct Criteria {
    std::optional<qint32> session;
    std::optional<QDate> from, to;
};

// The conditions on Voucher's own columns (" AND (...)" pieces) with their bound values.
QString documentConditions(const Criteria &criteria, QVariantList &binds);

// Re-points the ledger lines of `fromAccount` in the chosen documents to `toAccount`, and the
// headers that name it with them. Returns the number of lines moved.
int transferTransactions(qint64 fromAccount, qint64 toAccount, const Criteria &criteria);

// Copies `fromAccount` under its own parent (a supplier's under the suppliers, a customer's under
// the customers) with the next Detail number there and a zero balance row in `sessionId`, blanks
// the source's texts, and moves the chosen documents' headers and ledger lines to the copy.
// Returns the new account number. The parent and the session are held inside the write: one
// deleted on another desk meanwhile is refused (docrules::Refused), and nothing is written.
qint64 createAccountAndTransfer(qint64 fromAccount, qint32 sessionId, const Criteria &criteria);
// The same on a connection of its own (another desk's).
qint64 createAccountAndTransfer(db::Connection &c, qint64 fromAccount, qint32 sessionId, const Criteria &criteria);

} // namespace transfer

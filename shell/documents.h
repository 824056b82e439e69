#pragma once
// The document store: how every document window saves, updates and deletes a row of Voucher
// with its ledger lines (VoucherDetails) and stay links (VoucherDetails2). Each operation is one
// transaction; it either completes and commits or leaves nothing changed and throws db::Error.
// It is the only writer of ledger lines, and it commits a document only when the lines stored
// for it balance, and while its session and every account it names (its party, its lines) still
// stand: another desk may have deleted one since it was chosen.
#include "decimal.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

namespace db { class Connection; }

namespace docs {

// One ledger line as stored: a positive amount and its side.
struct Line {
    qint64 accountNo = 0;
    Decimal amount;          // never negative
    QString side;            // "Dr" or "Cr"
    QString remarks;
    QVariant itemId, qty, rate;   // NULL on lines of the accounting vouchers

    // The posting routine's form: positive amount = credit, zero or negative = debit;
    // item 0 = no item; quantity and rate of 0 or less = 0.
    static Line posting(qint64 accountNo, Decimal signedAmount, const QString &remarks,
                        qint64 itemId = 0, Decimal qty = 0, Decimal rate = 0);
    // Lines of the cash and journal vouchers: item, quantity and rate NULL.
    static Line debit(qint64 accountNo, Decimal amount, const QString &remarks);
    static Line credit(qint64 accountNo, Decimal amount, const QString &remarks);
};

// One VoucherDetails2 row: an extra guest of a check-in (type 0) or a line a check-out settled
// (types 1 to 3).
struct StayLink {
    QVariant guestId;
    int type = 0;
    QVariant refVoucherId;       // types 1 to 3
    QVariant voucherDetailId;    // types 1 to 3
};

struct Document {
    QString prefix;                               // "CI", "CO", "CS", "RF", "SI", "PI", "SR", "ST", "CR", "CP", "JV"
    QList<QPair<QString, QVariant>> header;       // the kind's Voucher columns and values, in order
    QList<Line> lines;
    QList<StayLink> links;
    // Called inside the saving transaction with the number (it may be called more than once, with
    // a stand-in number first; the last call has the number taken): header values and line
    // narrations that carry the number, e.g. "SR.No. 12". It changes texts only, never the
    // lines' accounts or amounts.
    std::function<void(Document &, const QString &number)> numbered;
    // Further statements of this document that belong in its transaction (after its lines and
    // links); runs on save and update. Lines written here (addLine, AddVoucherDetail) count in
    // the balance check. No window event may be processed here.
    std::function<void(db::Connection &, qint64 voucherId)> alsoWrite;

    void set(const QString &column, const QVariant &value);   // adds or replaces
    QVariant value(const QString &column) const;
};

// Adds a ledger line to the document the store is writing on that connection (from its
// alsoWrite). Anywhere else it throws db::Error and writes nothing: a line outside a document
// would escape the balance check.
void addLine(db::Connection &c, qint64 voucherId, const Line &line);

struct Saved {
    qint64 voucherId = 0;
    QString number;      // "12"
    QString voucherNo;   // "CP-12"
};

class DocumentStore {
public:
    // Documents of the session, written by the login (LoginID; ModifyID on updates).
    DocumentStore(db::Connection &c, qint32 sessionId, qint32 loginId);

    // New document: header, lines, links; the number is taken inside the transaction (on
    // PostgreSQL as its last step), so several workstations never get the same one and the
    // numbers of a kind follow each other without a gap.
    Saved save(const Document &d);
    // Rewrites the header with ModifyID, replaces links and lines, stamps host name and time.
    // Throws when the document no longer exists.
    void update(qint64 voucherId, const Document &d);
    // Links, lines, header.
    void remove(qint64 voucherId);
    // Each of the three takes the rows that desks share in one order: the kind's counter, then the
    // day totals, then the months. One that the server still undoes for a conflict between desks
    // runs again (db::writeRetried); after the last try db::WriteConflict says so in plain words.

private:
    void writeHeaderChecks(const Document &d) const;
    void writeUpdate(qint64 voucherId, const Document &d);
    void writeRemoval(qint64 voucherId);
    qint64 insertHeader(const Document &d, const QString &voucherNo);
    QList<qint64> writeLinesAndLinks(qint64 voucherId, const Document &d);
    Saved saveNumberedFirst(const Document &input, qint64 &tried);
    Saved saveNumberedLast(const Document &input);
    void writeWhatReplacingMissed(qint64 voucherId, const QList<qint64> &lineIds, const Document &early,
                                  const Document &numbered, const QString &standIn, const QString &number);
    db::Connection &m_c;
    qint32 m_session;
    qint32 m_login;
};

} // namespace docs

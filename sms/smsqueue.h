#pragma once
// The message queue's rules for the modem gateway: which rows the sender takes, how it marks
// them, how send-now records its message, and the modem ports in key order.
#include <QDateTime>
#include <QList>
#include <QString>

namespace db { class Connection; }

namespace sms {

// A queued row the sender holds: taken in a committed write under a token no other hold carries,
// so that no other desk sends it and its outcome lands on this row and on no row that takes its
// number after the queue was emptied. A hold is stamped and aged by the database server's clock.
struct ClaimedRow {
    qint64 srNo = 0;
    QString token;
    QString toNo, body;
};

// A desk holds a row this long at most without writing its outcome: longer than any send of a
// message takes. After it the desk is taken to have stopped in the middle of the send.
inline constexpr int kClaimLifeSecs = 3600;

// Holds the first outgoing row still waiting (not processed, not failed, held by no desk) that was
// queued on the database server's today under the sender, or put back in the queue by a sender on
// any day, "RING" bodies left out, in SrNo order: the day is the server's, as every desk stamps its
// queued rows by the server's clock. False when none waits. Throws db::Error when the write is
// refused: then nothing is held.
bool claimNext(db::Connection &c, const QString &fromNo, ClaimedRow *row);

// Whether the row is still held under its token: not deleted, not given up. Throws db::Error.
bool stillHeld(db::Connection &c, const ClaimedRow &row);

// Failed: certainly not sent. Uncertain: failed, and it may have gone out.
enum class Finish { Sent, Failed, Uncertain, Queued };
// Writes the outcome of a held row (sent or failed, stamped `when`), or puts it back in the queue
// (its ClaimTime then the time it was put back), and lets it go. False when the row is no longer
// held under that token (it was deleted, or given up as below): nothing is written. Throws db::Error.
bool finishClaim(db::Connection &c, const ClaimedRow &row, Finish f, const QDateTime &when);

// Rows held longer than kClaimLifeSecs by the server's clock are marked failed as Uncertain,
// stamped `now`: the desk stopped in the middle of the send, and the message may have gone out.
// Returns their SrNo. Throws db::Error.
QList<qint64> failAbandonedClaims(db::Connection &c, const QDateTime &now);

// A message of the composer, written as sent is pressed and held by this sender (as claimNext
// holds a queued one) until its outcome is written with finishClaim; queued by the server's clock,
// so that the sender finds it when it is put back in the queue; `now` is its sent time. Returns
// why it could not be written ("" when `row` is held). Throws db::Error.
QString claimComposed(db::Connection &c, const QString &fromNo, const QString &toNo, const QString &body,
                      const QDateTime &now, ClaimedRow *row);

struct PortRow {
    qint64 portId = 0;
    QString portName, comNo, simNo;
    int baudRate = 9600;
    bool autoStart = false;
};
// Every row of Ports, lowest PortID first (the first is the gateway's modem).
QList<PortRow> portRows(db::Connection &c);

// The receive log: an arrival is appended; past 300 characters only the last (length - 75) stay.
QString appendToLog(const QString &log, const QString &arrival);

} // namespace sms

#pragma once
// The message queue's rules for the modem gateway: which rows the sender takes, how it marks
// them, how send-now records its message, and the modem ports in key order.
#include <QDateTime>
#include <QList>
#include <QString>

namespace db { class Connection; }

namespace sms {

struct QueuedRow {
    qint64 srNo = 0;
    QString fromNo, toNo, body;
    QDateTime comTime;
};

// Outgoing rows still waiting (not processed, not failed) that were queued on the given day
// under the sender, "RING" bodies left out, in SrNo order.
QList<QueuedRow> todaysQueue(db::Connection &c, const QString &fromNo, const QDate &today);

// One update each, stamped with the time of the outcome. Throw db::Error.
void markSent(db::Connection &c, qint64 srNo, const QDateTime &when);
void markFailed(db::Connection &c, qint64 srNo, const QDateTime &when);

// Records a message of the composer: sent (IsProcessed 1), queued for the sender after failed
// tries, or failed (IsFailed 1) when it may have gone out and must not be sent again unseen.
// Returns why it could not be stored ("" when stored).
QString storeComposed(db::Connection &c, const QString &fromNo, const QString &toNo, const QString &body,
                      bool sent, const QDateTime &now, bool failed = false);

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

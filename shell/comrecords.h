#pragma once
// The message queue: one row of ComRecords per text message queued or received.
#include <QDateTime>
#include <QString>

namespace db { class Connection; }

// Why a message cannot be stored ("" when it can): a number longer than 20 characters or a
// body longer than 500. Line breaks at the ends of the numbers are not counted.
QString ComRecordProblem(const QString &fromNo, const QString &toNo, const QString &body);

// Queues an outgoing message (isReceived false: IsSMS 1) or stores a received one (IsSMS 0).
// The numbers lose their line breaks; the body is stored as it is. When the message cannot be
// stored it returns false and puts the reason in `reason`; it shows nothing (the modem gateway
// stores on a timer), so a caller that talks to a person shows the reason. A caller's open
// transaction stays usable either way. srNo: the new row's number. A queued message's time is
// the database server's (comTime is only a received message's).
bool AddComRecord(const QString &fromNo, const QString &toNo, const QString &body,
                  const QDateTime &comTime, bool isReceived, QString *reason = nullptr);
bool AddComRecord(db::Connection &c, const QString &fromNo, const QString &toNo, const QString &body,
                  const QDateTime &comTime, bool isReceived, QString *reason = nullptr, qint64 *srNo = nullptr);

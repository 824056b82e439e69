#pragma once
// What a GSM modem lists of its SIM in PDU mode ("AT+CMGL=4"), read without a port: each entry
// a header and its message as hex of a stated length, so that a text is data and never a line
// of the reply. Also the receiver number a send command may carry.
#include <QDateTime>
#include <QList>
#include <QString>

namespace modem {

struct StoredMessage {
    int index = -1;
    int status = -1;       // 0 received unread, 1 received read, 2 and 3 stored to send
    QString name;          // the phone-book name of the header, often empty
    QString sender;
    QDateTime stamp;       // the service centre's time stamp; invalid when the message gives none
    int zone = 0;          // the stamp's zone, quarters of an hour east of UTC
    QString body;
    int reference = -1;    // a part of a longer message: its reference, count and number
    int parts = 1, part = 1;
    bool eightBit = false;
    QByteArray octets;     // an 8-bit entry's data as it came
    QString problem;       // why the entry does not read ("" when it does)
    bool received() const { return status == 0 || status == 1; }
    QString statusText() const;   // "REC UNREAD", "REC READ", ...
};

// The entries of a listing reply (the information text between the echo and the final "OK").
// An entry whose hex is not of its stated length, or does not read, comes with its problem.
QList<StoredMessage> parseListing(const QString &reply);

// One part of a longer message. The network delivers a part again with its reference, count,
// number and service-centre time stamp unchanged; another message under the same reference has
// another time stamp.
struct ReceivedPart {
    int reference = -1, parts = 0, part = 0;
    QDateTime stamp;
    QString body;       // its text, as it is stored on its own
    int zone = 0;       // the stamp's zone, quarters of an hour east of UTC
    // The time stamp with its zone, as a time in UTC: the same digits in another zone (a clock
    // put back) are another time stamp.
    QDateTime moment() const;
    // The same part of the same message (the sender aside), whatever the texts; never when a
    // time stamp is missing.
    bool sameAs(const ReceivedPart &o) const;
};

// A received text as it is stored: one SIM entry, or every part of a longer message joined.
struct ReceivedText {
    QList<int> indexes;
    QString status, name, sender;
    QDateTime stamp;
    QString body;
    QList<ReceivedPart> parts;   // the parts of a longer message it holds; empty for a single message
    int zone = 0;                // the stamp's zone, quarters of an hour east of UTC
};
// The received entries that read, parts of one message joined in order when all are there and
// the whole fits in maxBody; otherwise each part on its own, so that nothing waits unseen. Entries
// of the same part (ReceivedPart::sameAs) are one part whose entries all go with it. Parts of two messages
// under one reference are each stored on their own: nothing tells which belong together.
QList<ReceivedText> receivedTexts(const QList<StoredMessage> &entries, int maxBody);

// The receiver's number as the send command takes it: blanks at the ends, line breaks and "-"
// removed. Empty when anything but digits, '+', '*' and '#' remains (a leading '+' only).
QString dialNumber(const QString &typed);

} // namespace modem

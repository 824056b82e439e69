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

// A received text as it is stored: one SIM entry, or every part of a longer message joined.
struct ReceivedText {
    QList<int> indexes;
    QString status, name, sender;
    QDateTime stamp;
    QString body;
    int part = 0, parts = 0;   // a part of a longer message read on its own: its number and count
};
// The received entries that read, parts of one message joined in order when all are there and
// the whole fits in maxBody; otherwise each part on its own, so that nothing waits unseen. A part
// listed twice with the same text is one part whose entries both go with it.
QList<ReceivedText> receivedTexts(const QList<StoredMessage> &entries, int maxBody);
// Whether a stored text longer than the part holds it where its number puts it: at the start for
// the first, at the end for the last, inside for the others.
bool holdsPart(const QString &stored, const ReceivedText &part);

// The receiver's number as the send command takes it: blanks at the ends, line breaks and "-"
// removed. Empty when anything but digits, '+', '*' and '#' remains (a leading '+' only).
QString dialNumber(const QString &typed);

} // namespace modem

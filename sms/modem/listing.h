#pragma once
// What a GSM modem says in text mode, read without a port: the message listing of "AT+CMGL",
// its time stamps, and the receiver number a send command may carry.
#include <QDateTime>
#include <QList>
#include <QString>

namespace modem {

struct StoredMessage {
    int index = -1;
    QString status;        // "REC UNREAD", "REC READ", ...
    QString sender;        // the text between the quotation marks
    QString name;          // the phone-book name, often empty
    QDateTime stamp;       // the modem's time stamp; invalid when the listing gives none
    QString body;          // as the modem listed it
};

// The messages of a listing reply (the information text between the echo and the final "OK").
// A header that does not read is skipped together with its text.
QList<StoredMessage> parseListing(const QString &reply);

// Fields of a header line after "+CMGL: ", split at the commas outside quotation marks, with
// the quotation marks removed.
QStringList splitFields(const QString &header);

// "11/05/01" and "14:22:33+20" (year, month, day; the zone is ignored): 2011-05-01 14:22:33.
QDateTime parseStamp(const QString &date, const QString &time);

// The receiver's number as the send command takes it: blanks at the ends, line breaks and "-"
// removed. Empty when anything but digits, '+', '*' and '#' remains, so that a number cannot
// change what the command does.
QString dialNumber(const QString &typed);

} // namespace modem

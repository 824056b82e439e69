#pragma once
// Text messages in PDU form, as "AT+CMGS=<length>" takes them and "AT+CMGL=4" lists them: the
// whole message travels as hex, so nothing in a text can be taken for modem output, and any
// text can be sent (GSM 7-bit default alphabet where it fits, UCS-2 where it does not, longer
// texts as concatenated parts).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace modem::pdu {

constexpr int kSeptetsSingle = 160, kSeptetsPart = 153;   // 7 septets go to the part header
constexpr int kUcs2Single = 70, kUcs2Part = 67;

// True when every character is in the GSM default alphabet or its extension table.
bool isGsm7(const QString &text);
// The septets of a text that isGsm7 (a character of the extension table takes two).
QList<quint8> toSeptets(const QString &text);
QString fromSeptets(const QList<quint8> &septets);
// Septets packed into octets after fillBits zero bits, and back.
QByteArray packSeptets(const QList<quint8> &septets, int fillBits = 0);
QList<quint8> unpackSeptets(const QByteArray &octets, int count, int fillBits = 0);

// Reads the octets of a PDU front to back; a read past the end sets failed.
struct Reader {
    QByteArray data;
    int pos = 0;
    bool failed = false;
    quint8 next();
    QByteArray take(int n);
    int left() const { return int(data.size()) - pos; }
};

// An address field: its length in digits, its type, its digits in swapped semi-octets.
QByteArray encodeAddress(const QString &number);
QString readAddress(Reader &r);
QString semiOctets(const QByteArray &octets);   // "21 43" -> "1234"; F is padding

// The user data of a message: its text and, for a part of a concatenated message, which.
struct UserData {
    QString text;
    int reference = -1;   // the same for every part of one message; -1 when not a part
    int parts = 1;
    int part = 1;
    bool eightBit = false;
    QByteArray octets;    // 8-bit data as it came, so that the parts of one message are judged together
};
// 8-bit data as stored: its text, or its hex ("41 00 42") when it holds a control code.
QString eightBitText(const QByteArray &data);
// dcs: the data coding scheme; udl: the user-data length as the PDU states it. False when the
// coding is not one a text can be read in or the lengths do not add up. 8-bit data holding a
// control code reads as its hex ("41 00 42").
bool readUserData(Reader &r, quint8 dcs, bool hasHeader, UserData *out);

// The user data of each message a text takes (its length octet first): one, or parts with the
// concatenation header and the given reference. seven: whether it is in the 7-bit alphabet
// (otherwise UCS-2).
QList<QByteArray> userDataParts(const QString &text, quint8 reference, bool *seven);

// The parts to send for one text: the length for "AT+CMGS=" and the hex to write after the
// prompt. A text over one message goes as parts with the given reference.
struct Submit {
    int length = 0;
    QByteArray hex;
};
QList<Submit> submitPdus(const QString &number, const QString &text, quint8 reference);
// How many messages a text takes.
int partCount(const QString &text);

// A received message (SMS-DELIVER) from the hex the modem lists; false, with the reason, when
// it is not one or does not read.
struct Deliver {
    QString sender;
    QDateTime stamp;      // the service centre's time stamp, in its own zone
    int zone = 0;         // that zone: quarters of an hour east of UTC
    UserData data;
};
bool readDeliver(const QByteArray &hex, Deliver *out, QString *why);

} // namespace modem::pdu

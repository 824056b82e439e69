/*
 * Encodes a text into the PDU hex a GSM modem sends, and decodes the PDU hex of a received
 * message. Outgoing, submitPdus has userDataParts pick one alphabet for the whole text, cut it and
 * put a length octet before each piece, then wraps each piece in its own message fields. Incoming,
 * readDeliver moves one Reader through the fields in wire order and readUserData goes on from
 * where it stopped, so the reads cannot be reordered. Apart from the encoding table, built on
 * first use, nothing is kept between calls.
 */
#include "pdu.h"

#include <QHash>

#include <algorithm>

namespace modem::pdu {

namespace {

// The GSM default alphabet, by septet.
const char16_t kBasic[128] = {
    u'@', u'\u00a3', u'$', u'\u00a5', u'\u00e8', u'\u00e9', u'\u00f9', u'\u00ec', u'\u00f2', u'\u00c7', u'\n', u'\u00d8', u'\u00f8', u'\r', u'\u00c5', u'\u00e5',
    u'\u0394', u'_', u'\u03a6', u'\u0393', u'\u039b', u'\u03a9', u'\u03a0', u'\u03a8', u'\u03a3', u'\u0398', u'\u039e', 0x1b, u'\u00c6', u'\u00e6', u'\u00df', u'\u00c9',
    u' ', u'!', u'"', u'#', u'\u00a4', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'\u00a1', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'\u00c4', u'\u00d6', u'\u00d1', u'\u00dc', u'\u00a7',
    u'\u00bf', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'\u00e4', u'\u00f6', u'\u00f1', u'\u00fc', u'\u00e0'};

// The extension table: reached by the escape septet 0x1b.
struct Extension { quint8 septet; char16_t ch; };
const Extension kExtension[] = {{0x0a, u'\f'}, {0x14, u'^'}, {0x28, u'{'}, {0x29, u'}'}, {0x2f, u'\\'},
                                {0x3c, u'['},  {0x3d, u'~'}, {0x3e, u']'}, {0x40, u'|'}, {0x65, u'\u20ac'}};
constexpr quint8 kEscape = 0x1b;

// Character -> septets (one, or the escape and one).
const QHash<char16_t, QList<quint8>> &encoding()
{
    // Built on the first call and shared by isGsm7 and toSeptets, so what one accepts the other
    // can encode.
    static const QHash<char16_t, QList<quint8>> map = [] {
        QHash<char16_t, QList<quint8>> m;
        // The escape septet is no character of its own: leaving it out makes a text that holds
        // 0x1b fail isGsm7.
        for (int i = 0; i < 128; ++i)
            if (i != kEscape)
                m.insert(kBasic[i], {quint8(i)});
        for (const Extension &e : kExtension)
            m.insert(e.ch, {kEscape, e.septet});
        return m;
    }();
    return map;
}

// Expects a decimal digit, '*' or '#'; the caller must have removed everything else, a leading '+'
// included, as the result has to fit four bits.
int nibble(char16_t d)
{
    switch (d) {
    case u'*': return 0xa;
    case u'#': return 0xb;
    default: return d - u'0';
    }
}

// The low half holds the tens: 0x42 reads as 2 * 10 + 4 = 24.
int bcd(quint8 o) { return (o & 0x0f) * 10 + (o >> 4); }

// The concatenation header: 8-bit reference, count, sequence number.
QByteArray partHeader(quint8 reference, int parts, int part)
{
    // 05 is the number of header octets that follow, 00 the element's id and 03 its length. Count
    // and number take one octet each, so a text may have at most 255 parts.
    return QByteArray::fromHex("050003") + char(reference) + char(parts) + char(part);
}

// The text cut into parts: septet lists for 7-bit, UTF-16 runs for UCS-2; an escape and its
// character, or the two halves of a surrogate pair, stay together.
QList<QList<quint8>> septetParts(const QList<quint8> &all)
{
    // The size is counted in septets, not characters: a euro sign takes two. A text that fits
    // whole needs no header and so has the larger limit.
    if (all.size() <= kSeptetsSingle)
        return {all};
    QList<QList<quint8>> out;
    for (int at = 0; at < all.size();) {
        int n = qMin(kSeptetsPart, int(all.size()) - at);
        // An escape as the last septet of a cut goes to the next part, as each part is decoded
        // alone. The end of the text needs no such check.
        if (at + n < all.size() && all.at(at + n - 1) == kEscape)
            --n;
        out << all.mid(at, n);
        at += n;
    }
    return out;
}

QStringList ucs2Parts(const QString &text)
{
    if (text.size() <= kUcs2Single)
        return {text};
    QStringList out;
    for (int at = 0; at < text.size();) {
        int n = qMin(kUcs2Part, int(text.size()) - at);
        // Sizes here are UTF-16 units, so an emoji counts as two; its first half moves on rather
        // than end a part.
        if (at + n < text.size() && text.at(at + n - 1).isHighSurrogate())
            --n;
        out << text.mid(at, n);
        at += n;
    }
    return out;
}

QByteArray ucs2(const QString &text)
{
    QByteArray out;
    // High octet first: U+20AC becomes 20 AC. The second operand has to be a QByteArray, since
    // adding two chars would sum them as integers.
    for (const QChar ch : text)
        out += char(ch.unicode() >> 8) + QByteArray(1, char(ch.unicode() & 0xff));
    return out;
}

} // namespace

// A single character outside the two tables is enough to send the whole text as UCS-2.
bool isGsm7(const QString &text)
{
    const auto &map = encoding();
    for (const QChar ch : text)
        if (!map.contains(ch.unicode()))
            return false;
    return true;
}

QList<quint8> toSeptets(const QString &text)
{
    const auto &map = encoding();
    QList<quint8> out;
    for (const QChar ch : text)
        out += map.value(ch.unicode(), {0x3f});   // '?' only where the caller did not check
    return out;
}

// The reverse of toSeptets: 1b 65 gives the euro sign, while 1b 41, not in the extension table,
// gives "A".
QString fromSeptets(const QList<quint8> &septets)
{
    QString out;
    for (int i = 0; i < septets.size(); ++i) {
        const quint8 s = septets.at(i) & 0x7f;
        if (s != kEscape) {
            out += QChar(kBasic[s]);
            continue;
        }
        // An escape with nothing after it is dropped.
        if (i + 1 >= septets.size())
            break;
        const quint8 e = septets.at(++i) & 0x7f;
        char16_t ch = kBasic[e];               // an unknown escape reads as the basic character
        for (const Extension &x : kExtension)
            if (x.septet == e)
                ch = x.ch;
        // The basic table holds 0x1b at its own index, so this catches an escape followed by an
        // escape and shows it as a space.
        out += QChar(ch == kEscape ? u' ' : ch);
    }
    return out;
}

// Lays the septets end to end from the lowest bit, after fillBits zero bits. "he" is 68 65: the
// low bit of 65 goes to the top of the first octet and the rest to the second, giving E8 32.
QByteArray packSeptets(const QList<quint8> &septets, int fillBits)
{
    QByteArray out((fillBits + 7 * int(septets.size()) + 7) / 8, '\0');
    for (int i = 0; i < septets.size(); ++i) {
        const int bit = fillBits + 7 * i, byte = bit / 8, off = bit % 8;
        const unsigned v = septets.at(i) & 0x7f;
        out[byte] = char(quint8(out[byte]) | ((v << off) & 0xff));
        // Seven bits starting at offset 0 or 1 end within the octet. Writing the next one only
        // past that keeps the last septet inside the array.
        if (off > 1)
            out[byte + 1] = char(quint8(out[byte + 1]) | (v >> (8 - off)));
    }
    return out;
}

// The count has to come from the message: seven septets leave seven spare bits in seven octets,
// which would otherwise read as an extra "@". Octets that run out early give a shorter list, not
// an error.
QList<quint8> unpackSeptets(const QByteArray &octets, int count, int fillBits)
{
    QList<quint8> out;
    for (int i = 0; i < count; ++i) {
        const int bit = fillBits + 7 * i, byte = bit / 8, off = bit % 8;
        if (byte >= octets.size())
            break;
        unsigned v = quint8(octets.at(byte)) >> off;
        if (off > 1 && byte + 1 < octets.size())
            v |= unsigned(quint8(octets.at(byte + 1))) << (8 - off);
        out << quint8(v & 0x7f);
    }
    return out;
}

// Reading past the end gives 0 and sets failed, which neither method clears, so a caller can read
// several fields and check once.
quint8 Reader::next()
{
    if (pos >= data.size()) {
        failed = true;
        return 0;
    }
    return quint8(data.at(pos++));
}

QByteArray Reader::take(int n)
{
    if (n < 0 || n > left()) {
        failed = true;
        // Moving to the end makes later calls to next fail too, instead of reading octets of a
        // field that was cut short.
        pos = int(data.size());
        return {};
    }
    const QByteArray out = data.mid(pos, n);
    pos += n;
    return out;
}

// The length octet counts digits, not octets, and an odd last digit is paired with 0xf: "+123"
// becomes 03 91 21 F3.
QByteArray encodeAddress(const QString &number)
{
    const bool international = number.startsWith(QLatin1Char('+'));
    const QString digits = international ? number.mid(1) : number;
    QByteArray out;
    out += char(digits.size());
    out += char(international ? 0x91 : 0x81);
    for (int i = 0; i < digits.size(); i += 2) {
        const int lo = nibble(digits.at(i).unicode());
        const int hi = i + 1 < digits.size() ? nibble(digits.at(i + 1).unicode()) : 0xf;
        out += char((hi << 4) | lo);
    }
    return out;
}

QString semiOctets(const QByteArray &octets)
{
    static const char digits[] = "0123456789*#abc";
    QString out;
    // The low half comes first, as encodeAddress writes it, and the filler 0xf is left out, which
    // also keeps the index inside the table.
    for (const char c : octets)
        for (const int d : {quint8(c) & 0x0f, quint8(c) >> 4})
            if (d != 0xf)
                out += QLatin1Char(digits[d]);
    return out;
}

QString readAddress(Reader &r)
{
    const int length = r.next();
    const quint8 type = r.next();
    const QByteArray octets = r.take((length + 1) / 2);
    // The length counts half octets here too: a name of six letters is 42 bits, sent as length 11,
    // and 11 * 4 / 7 gives back 6.
    if ((type & 0x70) == 0x50)                     // alphanumeric: a name in 7-bit
        return fromSeptets(unpackSeptets(octets, length * 4 / 7));
    return ((type & 0x70) == 0x10 ? QStringLiteral("+") : QString()) + semiOctets(octets).left(length);
}

QString eightBitText(const QByteArray &data)
{
    const bool text = std::all_of(data.cbegin(), data.cend(), [](char ch) {
        return quint8(ch) >= 0x20 || ch == '\r' || ch == '\n' || ch == '\t';
    });
    return text ? QString::fromLatin1(data) : QString::fromLatin1(data.toHex(' ').toUpper());
}

// Reads the length octet and the user data after it. On false, out may already hold the part
// numbers of the header.
bool readUserData(Reader &r, quint8 dcs, bool hasHeader, UserData *out)
{
    enum { Seven, Eight, Ucs2 } alphabet;
    if ((dcs & 0x80) == 0) {
        if (dcs & 0x20)
            return false;                          // compressed
        const int a = (dcs >> 2) & 3;
        if (a == 3)
            return false;
        alphabet = a == 0 ? Seven : a == 1 ? Eight : Ucs2;
    } else if ((dcs & 0xf0) == 0xf0) {
        alphabet = (dcs & 0x04) ? Eight : Seven;
    } else if ((dcs & 0xf0) == 0xe0) {
        alphabet = Ucs2;
    } else if ((dcs & 0xe0) == 0xc0) {
        alphabet = Seven;
    } else {
        return false;
    }
    const int udl = r.next();
    // The length counts septets in the 7-bit alphabet and octets in the others: 160 septets take
    // 140 octets.
    const int octets = alphabet == Seven ? (udl * 7 + 7) / 8 : udl;
    const QByteArray ud = r.take(octets);
    if (r.failed)
        return false;
    int headerOctets = 0;
    if (hasHeader) {
        if (ud.isEmpty())
            return false;
        headerOctets = 1 + quint8(ud.at(0));
        if (headerOctets > ud.size())
            return false;
        // Walks the header's elements, each an id, a length and its value. Unknown ones are
        // stepped over by their length; one that reaches past the header refuses the message.
        for (int i = 1; i + 1 < headerOctets;) {
            const quint8 id = quint8(ud.at(i)), len = quint8(ud.at(i + 1));
            if (i + 2 + len > headerOctets)
                return false;
            const QByteArray v = ud.mid(i + 2, len);
            // Both forms of the concatenation element are read, with an 8-bit or a 16-bit
            // reference; partHeader writes only the first.
            if (id == 0x00 && len == 3) {
                out->reference = quint8(v.at(0));
                out->parts = quint8(v.at(1));
                out->part = quint8(v.at(2));
            } else if (id == 0x08 && len == 4) {
                out->reference = (quint8(v.at(0)) << 8) | quint8(v.at(1));
                out->parts = quint8(v.at(2));
                out->part = quint8(v.at(3));
            }
            i += 2 + len;
        }
        // Part 3 of 2, or a number or count of zero, is refused here, so that joining parts can
        // rely on the numbers.
        if (out->reference >= 0 && (out->parts < 1 || out->part < 1 || out->part > out->parts))
            return false;
    }
    switch (alphabet) {
    case Seven: {
        const int headerBits = headerOctets * 8;
        const int skip = (headerBits + 6) / 7;     // header septets, fill bits included
        if (skip > udl)
            return false;
        // The length includes the header: six octets are 48 bits, so skip is 7 and the text starts
        // at bit 49, leaving udl - 7 septets.
        out->text = fromSeptets(unpackSeptets(ud, udl - skip, skip * 7));
        return true;
    }
    case Eight: {
        // Data rather than text where it holds a control code (a NUL no text column takes): kept
        // whole as its hex.
        out->eightBit = true;
        out->octets = ud.mid(headerOctets);
        out->text = eightBitText(out->octets);
        return true;
    }
    case Ucs2: {
        const QByteArray body = ud.mid(headerOctets);
        // Each UTF-16 unit takes two octets, so an odd count means a damaged text.
        if (body.size() % 2)
            return false;
        out->text.clear();
        for (int i = 0; i < body.size(); i += 2)
            out->text += QChar(char16_t((quint8(body.at(i)) << 8) | quint8(body.at(i + 1))));
        return true;
    }
    }
    return false;
}

// Each entry starts with its length octet. An empty text still gives one entry, of length 0.
QList<QByteArray> userDataParts(const QString &text, quint8 reference, bool *seven)
{
    *seven = isGsm7(text);
    QList<QByteArray> userData;
    if (*seven) {
        const QList<QList<quint8>> parts = septetParts(toSeptets(text));
        for (int i = 0; i < parts.size(); ++i) {
            if (parts.size() == 1) {
                userData << char(parts.at(i).size()) + packSeptets(parts.at(i));
                continue;
            }
            // Six header octets are 48 bits: one fill bit makes them seven septets.
            QByteArray ud = partHeader(reference, int(parts.size()), i + 1);
            // Packing from bit 49 leaves six empty octets in front; cutting them off lets the
            // header take their place with the text's bits already aligned.
            ud += packSeptets(parts.at(i), 7 * 7).mid(6);
            userData << char(7 + parts.at(i).size()) + ud;
        }
    } else {
        const QStringList parts = ucs2Parts(text);
        for (int i = 0; i < parts.size(); ++i) {
            QByteArray ud = parts.size() == 1 ? QByteArray() : partHeader(reference, int(parts.size()), i + 1);
            ud += ucs2(parts.at(i));
            // For UCS-2 the length is in octets, header included, with no fill bit.
            userData << char(ud.size()) + ud;
        }
    }
    return userData;
}

QList<Submit> submitPdus(const QString &number, const QString &text, quint8 reference)
{
    bool seven = true;
    const QList<QByteArray> userData = userDataParts(text, reference, &seven);
    QList<Submit> out;
    for (const QByteArray &ud : userData) {
        // No service centre (the SIM's), SMS-SUBMIT with the header flag for parts, reference
        // left to the modem, no validity period.
        QByteArray tpdu;
        tpdu += char(userData.size() > 1 ? 0x41 : 0x01);
        tpdu += char(0x00);
        tpdu += encodeAddress(number);
        tpdu += char(0x00);
        tpdu += char(seven ? 0x00 : 0x08);
        tpdu += ud;
        // The length leaves out the leading "00" of the service centre, as AT+CMGS counts it. "he"
        // to "+123" gives 0001000391 21F3000002E832 without the blank: 12 octets, length 11.
        out << Submit{int(tpdu.size()), ("00" + tpdu.toHex()).toUpper()};
    }
    return out;
}

int partCount(const QString &text)
{
    bool seven = true;
    // The reference takes one octet whatever its value, so 0 gives the same count as a real one.
    return int(userDataParts(text, 0, &seven).size());
}

// On false, why is set and out may be partly filled: a text that does not read still leaves the
// sender and time stamp.
bool readDeliver(const QByteArray &hex, Deliver *out, QString *why)
{
    Reader r{QByteArray::fromHex(hex)};
    // The first octet says how many belong to the service centre; 0 skips none. A failure here is
    // caught by the check below.
    r.take(r.next());                              // the service centre
    const quint8 first = r.next();
    if (r.failed || (first & 0x03) != 0x00) {
        *why = QStringLiteral("not a received text message");
        return false;
    }
    out->sender = readAddress(r);
    r.next();                                      // protocol identifier
    const quint8 dcs = r.next();
    const QByteArray stamp = r.take(7);
    if (r.failed) {
        *why = QStringLiteral("the message is cut short");
        return false;
    }
    const QDate date(2000 + bcd(quint8(stamp.at(0))), bcd(quint8(stamp.at(1))), bcd(quint8(stamp.at(2))));
    const QTime time(bcd(quint8(stamp.at(3))), bcd(quint8(stamp.at(4))), bcd(quint8(stamp.at(5))));
    // The digits stay as the service centre wrote them, not shifted by the zone, which is kept
    // beside them. Digits that form no date or time give an invalid stamp, not a refusal.
    out->stamp = date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
    const quint8 zone = quint8(stamp.at(6));      // its first semi-octet's top bit: west of UTC
    // The sign bit sits in the tens digit and has to be cleared first: 0x0A becomes 0x02, which
    // reads as 20, so the zone is -20 quarters, five hours west.
    out->zone = (zone & 0x08 ? -1 : 1) * bcd(zone & 0xf7);
    if (!readUserData(r, dcs, first & 0x40, &out->data)) {
        *why = QStringLiteral("its text does not read (coding %1)").arg(dcs, 2, 16, QLatin1Char('0'));
        return false;
    }
    return true;
}

} // namespace modem::pdu

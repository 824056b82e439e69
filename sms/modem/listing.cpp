/*
 * Turns a modem's reply to a message listing into entries, and the entries into texts to read.
 * parseListing pairs each header line with the data line after it and has pdu::readDeliver decode
 * the received ones; an entry whose data does not fit its header stays in the list with its
 * problem. receivedTexts passes over those, folds repeated deliveries together by
 * ReceivedPart::sameAs and joins the parts of long messages, carrying along the indexes of the
 * entries behind each text. dialNumber stands apart and tidies a typed number.
 */
#include "listing.h"

#include "pdu.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <tuple>

namespace modem {

QString StoredMessage::statusText() const
{
    static const char *const names[] = {"REC UNREAD", "REC READ", "STO UNSENT", "STO SENT"};
    return status >= 0 && status < 4 ? QString::fromLatin1(names[status]) : QString::number(status);
}

QList<StoredMessage> parseListing(const QString &reply)
{
    // "+CMGL: <index>,<stat>,[<alpha>],<length>", the alpha possibly quoted and holding commas.
    static const QRegularExpression header(QStringLiteral("^\\+CMGL: *(\\d+) *, *(\\d+) *,(.*), *(\\d+) *$"));
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    QList<StoredMessage> out;
    const QStringList lines = reply.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = header.match(lines.at(i));
        if (!m.hasMatch())
            continue;
        StoredMessage s;
        s.index = m.captured(1).toInt();
        s.status = m.captured(2).toInt();
        // The name takes all up to the last comma: +CMGL: 3,1,"Shop, main",24 gives index 3,
        // status 1, the name Shop, main and length 24.
        s.name = m.captured(3).trimmed();
        if (s.name.size() >= 2 && s.name.startsWith(QLatin1Char('"')) && s.name.endsWith(QLatin1Char('"')))
            s.name = s.name.mid(1, s.name.size() - 2);
        const int length = m.captured(4).toInt();
        const QString data = i + 1 < lines.size() ? lines.at(i + 1).trimmed() : QString();
        ++i;
        // The hex holds the service centre (its length octet first) and then `length` octets.
        const QByteArray octets = QByteArray::fromHex(data.toLatin1());
        // fromHex skips characters that are not hex, so the text itself is checked too. With a
        // first octet of 07 and a stated length of 24, 1 + 7 + 24 = 32 octets must be there. The
        // empty test has to come before at(0).
        if (!hex.match(data).hasMatch() || data.size() % 2 || octets.isEmpty()
            || octets.size() != 1 + quint8(octets.at(0)) + length) {
            s.problem = QStringLiteral("its data is not of the length its header states");
            out << s;
            continue;
        }
        if (s.received()) {
            pdu::Deliver d;
            if (pdu::readDeliver(data.toLatin1(), &d, &s.problem)) {
                s.sender = d.sender;
                s.stamp = d.stamp;
                s.zone = d.zone;
                s.body = d.data.text;
                s.reference = d.data.reference;
                s.parts = d.data.parts;
                s.part = d.data.part;
                s.eightBit = d.data.eightBit;
                s.octets = d.data.octets;
            }
        }
        out << s;
    }
    return out;
}

QDateTime ReceivedPart::moment() const
{
    // The zone counts quarter hours ahead of UTC: 12:00 with zone 14 is 14 * 900 s = 3:30 ahead,
    // so 08:30 UTC.
    return stamp.isValid() ? QDateTime(stamp.date(), stamp.time(), Qt::UTC).addSecs(-15 * 60 * zone) : QDateTime();
}

bool ReceivedPart::sameAs(const ReceivedPart &o) const
{
    // Two invalid moments would compare equal, so a part without a valid stamp never counts as a
    // repeat. The sender is not compared: receivedTexts does so by its key.
    return reference == o.reference && parts == o.parts && part == o.part && stamp.isValid() && moment() == o.moment();
}

QList<ReceivedText> receivedTexts(const QList<StoredMessage> &entries, int maxBody)
{
    auto single = [](const StoredMessage &s) {
        return ReceivedText{{s.index}, s.statusText(), s.name, s.sender, s.stamp, s.body, {}, s.zone};
    };
    auto partOf = [](const StoredMessage &s) { return ReceivedPart{s.reference, s.parts, s.part, s.stamp, s.body, s.zone}; };
    // A part and its further entries, delivered again.
    struct Part {
        StoredMessage entry;
        QList<int> again;
    };
    using Key = std::tuple<QString, int, int>;     // sender, reference, count
    QMap<Key, QList<Part>> groups;
    // The map sorts by key; this keeps the groups in the order their first parts came.
    QList<Key> order;
    QList<ReceivedText> out;
    for (const StoredMessage &s : entries) {
        if (!s.received() || !s.problem.isEmpty())
            continue;
        if (s.reference < 0 || s.parts < 2) {
            out << single(s);
            continue;
        }
        const Key key = std::make_tuple(s.sender, s.reference, s.parts);
        if (!groups.contains(key))
            order << key;
        QList<Part> &group = groups[key];
        const auto same = std::find_if(group.begin(), group.end(), [&](const Part &p) { return partOf(p.entry).sameAs(partOf(s)); });
        if (same != group.end())
            same->again << s.index;
        else
            group << Part{s, {}};
    }
    for (const auto &key : order) {
        QList<Part> parts = groups.value(key);
        std::stable_sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) { return a.entry.part < b.entry.part; });
        // Joined only when each number is there once: two messages under one reference are not.
        bool complete = parts.size() == std::get<2>(key);
        // Numbers 1, 2, 2 of a count of 3 pass the size test but fail here, as the third is not 3.
        for (qsizetype i = 0; i < parts.size(); ++i)
            complete = complete && parts.at(i).entry.part == i + 1;
        if (complete) {
            ReceivedText whole = single(parts.first().entry);
            whole.body.clear();
            whole.indexes.clear();
            bool eightBit = true;
            QByteArray octets;
            for (const Part &p : parts) {
                whole.body += p.entry.body;
                // Repeats are listed too, so the text accounts for each entry it came from.
                whole.indexes << p.entry.index << p.again;
                whole.parts << partOf(p.entry);
                eightBit = eightBit && p.entry.eightBit;
                octets += p.entry.octets;
            }
            // Text or hex is judged on the whole, so that a reader never meets hex after plain text.
            if (eightBit)
                whole.body = pdu::eightBitText(octets);
            // A joined text longer than maxBody is dropped here, and its parts go out one by one
            // below.
            if (whole.body.size() <= maxBody) {
                out << whole;
                continue;
            }
        }
        for (const Part &p : parts) {
            ReceivedText alone = single(p.entry);
            alone.indexes << p.again;
            alone.parts << partOf(p.entry);
            out << alone;
        }
    }
    return out;
}

// Gives an empty string for what cannot be dialled: "+1-234" becomes "+1234", but "12 34" is
// refused for its inner space.
QString dialNumber(const QString &typed)
{
    QString n = typed.trimmed();
    n.remove(QStringLiteral("\r\n"));
    n.remove(QLatin1Char('-'));
    static const QRegularExpression allowed(QStringLiteral("^\\+?[0-9*#]+$"));
    return allowed.match(n).hasMatch() ? n : QString();
}

} // namespace modem

#include "listing.h"

#include "pdu.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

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
        s.name = m.captured(3).trimmed();
        if (s.name.size() >= 2 && s.name.startsWith(QLatin1Char('"')) && s.name.endsWith(QLatin1Char('"')))
            s.name = s.name.mid(1, s.name.size() - 2);
        const int length = m.captured(4).toInt();
        const QString data = i + 1 < lines.size() ? lines.at(i + 1).trimmed() : QString();
        ++i;
        // The hex holds the service centre (its length octet first) and then `length` octets.
        const QByteArray octets = QByteArray::fromHex(data.toLatin1());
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

QList<ReceivedText> receivedTexts(const QList<StoredMessage> &entries, int maxBody)
{
    auto single = [](const StoredMessage &s) {
        return ReceivedText{{s.index}, s.statusText(), s.name, s.sender, s.stamp, s.body};
    };
    QList<ReceivedText> out;
    // Parts by sender, reference and count; the map keeps them in part order.
    using Key = std::tuple<QString, int, int>;
    QMap<Key, QMap<int, StoredMessage>> groups;
    QMap<Key, QMap<int, QList<int>>> twins;       // more entries of a part, delivered again
    QList<Key> order;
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
        if (!groups[key].contains(s.part))
            groups[key].insert(s.part, s);
        else if (groups[key].value(s.part).body == s.body && groups[key].value(s.part).octets == s.octets)
            twins[key][s.part] << s.index;
        else {
            ReceivedText apart = single(s);        // another text under that number: kept apart
            apart.part = s.part;
            apart.parts = s.parts;
            out << apart;
        }
    }
    for (const auto &key : order) {
        const QMap<int, StoredMessage> &parts = groups.value(key);
        ReceivedText whole = single(parts.first());
        whole.body.clear();
        whole.indexes.clear();
        bool eightBit = true;
        QByteArray octets;
        for (const StoredMessage &p : parts) {
            whole.body += p.body;
            whole.indexes << p.index << twins.value(key).value(p.part);
            eightBit = eightBit && p.eightBit;
            octets += p.octets;
        }
        // Text or hex is judged on the whole, so that a reader never meets hex after plain text.
        if (eightBit)
            whole.body = pdu::eightBitText(octets);
        if (parts.size() == std::get<2>(key) && whole.body.size() <= maxBody) {
            out << whole;
            continue;
        }
        for (const StoredMessage &p : parts) {
            ReceivedText alone = single(p);
            alone.indexes << twins.value(key).value(p.part);
            alone.part = p.part;
            alone.parts = p.parts;
            out << alone;
        }
    }
    return out;
}

bool holdsPart(const QString &stored, const ReceivedText &part)
{
    if (part.parts < 2 || part.body.isEmpty() || stored.size() <= part.body.size())
        return false;
    if (part.part == 1)
        return stored.startsWith(part.body);
    if (part.part == part.parts)
        return stored.endsWith(part.body);
    return stored.mid(1, stored.size() - 2).contains(part.body);
}

QString dialNumber(const QString &typed)
{
    QString n = typed.trimmed();
    n.remove(QStringLiteral("\r\n"));
    n.remove(QLatin1Char('-'));
    static const QRegularExpression allowed(QStringLiteral("^\\+?[0-9*#]+$"));
    return allowed.match(n).hasMatch() ? n : QString();
}

} // namespace modem

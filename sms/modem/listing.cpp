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
    QMap<std::tuple<QString, int, int>, QMap<int, StoredMessage>> groups;
    QList<std::tuple<QString, int, int>> order;
    for (const StoredMessage &s : entries) {
        if (!s.received() || !s.problem.isEmpty())
            continue;
        if (s.reference < 0 || s.parts < 2) {
            out << single(s);
            continue;
        }
        const auto key = std::make_tuple(s.sender, s.reference, s.parts);
        if (!groups.contains(key))
            order << key;
        if (groups[key].contains(s.part))
            out << single(s);                      // a second part of one number: kept apart
        else
            groups[key].insert(s.part, s);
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
            whole.indexes << p.index;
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
        for (const StoredMessage &p : parts)
            out << single(p);
    }
    return out;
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

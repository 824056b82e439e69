#include "listing.h"

#include <QRegularExpression>
#include <QStringList>

namespace modem {

QStringList splitFields(const QString &header)
{
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (const QChar ch : header) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == QLatin1Char(',') && !quoted) {
            fields << cur;
            cur.clear();
        } else
            cur += ch;
    }
    fields << cur;
    return fields;
}

QDateTime parseStamp(const QString &date, const QString &time)
{
    const QStringList d = date.split(QLatin1Char('/'));
    if (d.size() != 3)
        return {};
    bool okY = false, okM = false, okD = false;
    const int y = d[0].trimmed().toInt(&okY), m = d[1].trimmed().toInt(&okM), day = d[2].trimmed().toInt(&okD);
    if (!okY || !okM || !okD)
        return {};
    static const QRegularExpression clock(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2}):(\\d{1,2})"));
    const QRegularExpressionMatch t = clock.match(time);
    if (!t.hasMatch())
        return {};
    const QDate qd(y < 100 ? 2000 + y : y, m, day);
    const QTime qt(t.captured(1).toInt(), t.captured(2).toInt(), t.captured(3).toInt());
    if (!qd.isValid() || !qt.isValid())
        return {};
    return QDateTime(qd, qt);
}

QList<StoredMessage> parseListing(const QString &reply)
{
    QList<StoredMessage> out;
    const QStringList lines = reply.split(QStringLiteral("\r\n"));
    StoredMessage *cur = nullptr;
    QStringList body;
    bool skipping = false;
    auto close = [&] {
        if (cur) {
            while (!body.isEmpty() && body.last().isEmpty())
                body.removeLast();
            cur->body = body.join(QStringLiteral("\r\n"));
        }
        cur = nullptr;
        body.clear();
    };
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("+CMGL: "))) {
            close();
            const QStringList f = splitFields(line.mid(7));
            bool ok = false;
            const int index = f.value(0).trimmed().toInt(&ok);
            skipping = !ok || index < 0 || f.size() < 3;
            if (skipping)
                continue;
            StoredMessage m;
            m.index = index;
            m.status = f.value(1).trimmed();
            m.sender = f.value(2).trimmed();
            m.name = f.value(3);
            // The stamp is one quoted field holding a comma ("yy/MM/dd,hh:mm:ss+zz").
            const QString stamp = f.value(4);
            if (stamp.contains(QLatin1Char(',')))
                m.stamp = parseStamp(stamp.section(QLatin1Char(','), 0, 0), stamp.section(QLatin1Char(','), 1));
            else if (f.size() >= 6)
                m.stamp = parseStamp(stamp, f.value(5));
            out << m;
            cur = &out.last();
        } else if (cur && !skipping) {
            body << line;
        }
    }
    close();
    return out;
}

QString dialNumber(const QString &typed)
{
    QString n = typed.trimmed();
    n.remove(QStringLiteral("\r\n"));
    n.remove(QLatin1Char('-'));
    static const QRegularExpression allowed(QStringLiteral("^[0-9+*#]+$"));
    return allowed.match(n).hasMatch() ? n : QString();
}

} // namespace modem

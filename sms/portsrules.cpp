/*
 * Checks a port entry, cleans its texts and writes it to the Ports table. Insert and update take
 * their values from one helper, whose order must match the placeholders of both statements.
 * Neither write runs the checks, so the entry must have passed them before.
 */
#include "portsrules.h"

#include "db.h"

namespace sms {

const QStringList &baudRates()
{
    static const QStringList r = {
        QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("1200"), QStringLiteral("2400"),
        QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
        QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("230400"), QStringLiteral("460800"),
        QStringLiteral("921600")};
    return r;
}

PortCheck checkPort(const PortEntry &e)
{
    // Trimmed first, so a field of blanks counts as empty.
    if (e.portName.trimmed().isEmpty())
        return {0, QStringLiteral(" Please Enter The Port Name ")};
    if (e.comNo.trimmed().isEmpty())
        return {1, QStringLiteral(" Please Enter The Com No ")};
    if (e.simNo.trimmed().isEmpty())
        return {2, QStringLiteral(" Please Enter The Sim No ")};
    // The text must match exactly: an empty choice or "9600 " with a blank fails.
    if (!baudRates().contains(e.baudRate))
        return {3, QStringLiteral(" Please Select A Valid Buad Rate ")};
    return {};
}

QString storedText(const QString &typed)
{
    // A break inside the text goes without a space in its place: "a\r\nb" becomes "ab".
    return typed.trimmed().remove(QStringLiteral("\r\n"));
}

namespace {
QVariantList values(const PortEntry &e)
{
    // A rate text that is no number would be stored as 0.
    return {storedText(e.portName), storedText(e.comNo), storedText(e.simNo), e.baudRate.toInt(), e.autoStart ? 1 : 0};
}
} // namespace

qint64 insertPort(db::Connection &c, const PortEntry &e)
{
    return c.insertReturning(QStringLiteral(
        "INSERT INTO Ports (PortName, ComNo, SimNo, BuadRate, AutoStartonStartup) VALUES (?, ?, ?, ?, ?)"),
        values(e), QStringLiteral("PortID"));
}

void updatePort(db::Connection &c, qint64 portId, const PortEntry &e)
{
    QVariantList v = values(e);
    // Goes last, as the WHERE placeholder is the sixth.
    v << portId;
    c.exec(QStringLiteral(
        "UPDATE Ports SET PortName = ?, ComNo = ?, SimNo = ?, BuadRate = ?, AutoStartonStartup = ? WHERE PortID = ?"), v);
}

} // namespace sms

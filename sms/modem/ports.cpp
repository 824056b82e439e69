/*
 * Turns a stored port entry into a device name and finds out which devices exist by opening and
 * closing them. The scan builds on both steps: it goes through the numbered ports first, then
 * those the system lists, then the extra ones, and checks each later group against what is already
 * found.
 */
#include "ports.h"

#include <QFile>
#include <QRegularExpression>
#include <QSerialPortInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace modem {

namespace {
bool isNumber(const QString &s)
{
    // At most three digits, so toInt cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,3}$"));
    return digits.match(s).hasMatch();
}
} // namespace

QString portDevice(const QString &comNo)
{
    const QString t = comNo.trimmed();
    // "007" gives port 7; "0" and "1000" fall through and are returned as names.
    if (isNumber(t) && t.toInt() > 0) {
#ifdef Q_OS_WIN
        return QStringLiteral("COM%1").arg(t.toInt());
#else
        return QStringLiteral("/dev/ttyS%1").arg(t.toInt() - 1);
#endif
    }
    return t;
}

bool deviceExists(const QString &device)
{
    if (device.isEmpty())
        return false;
#ifdef Q_OS_WIN
    // Windows opens COM10 and above only with this prefix.
    const QString path = device.startsWith(QLatin1String("\\\\.\\")) ? device : QStringLiteral("\\\\.\\") + device;
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
#else
    const QString path = device.startsWith(QLatin1Char('/')) ? device : QStringLiteral("/dev/") + device;
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the controlling terminal. A port this user may not open counts as absent.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#endif
}

bool ComPortExists(int n)
{
    return n > 0 && deviceExists(portDevice(QString::number(n)));
}

QStringList scanPorts(const QStringList &extraDevices)
{
    QStringList out;
    QStringList numbered;
    for (int n = 1; n <= 48; ++n)
        if (ComPortExists(n)) {
            out << QString::number(n);
            numbered << portDevice(QString::number(n));
        }
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString loc = info.systemLocation();
        // Port 3 stands in the result as "3", so its device name has to be looked up in the second
        // list or it would be offered twice.
        if (numbered.contains(loc) || numbered.contains(info.portName()) || out.contains(info.portName()))
            continue;
        if (deviceExists(loc))
            out << info.portName();
    }
    for (const QString &d : extraDevices)
        if (!d.trimmed().isEmpty() && !out.contains(d.trimmed()) && deviceExists(d.trimmed()))
            out << d.trimmed();
    return out;
}

} // namespace modem

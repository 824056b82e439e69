#pragma once
// Which serial ports the machine has, and the device a port number names.
#include <QString>
#include <QStringList>

namespace modem {

// The device a stored port names: a number N is the machine's N-th serial port ("COM3" on
// Windows, "/dev/ttyS2" elsewhere); any other text is a port name or device path as it is.
QString portDevice(const QString &comNo);

// True when the serial device of port number n can be opened now (it is closed again at once).
bool ComPortExists(int n);
// The same for a device path or port name.
bool deviceExists(const QString &device);

// The ports to offer: numbers 1 to 48 that exist, as digits; then the machine's other serial
// ports by name; then the extra devices (pseudo-terminals named in the settings) that exist.
QStringList scanPorts(const QStringList &extraDevices);

} // namespace modem

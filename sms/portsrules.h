#pragma once
// The rules of the modem ports window without its controls: the entry checks in their order and
// the rows it writes.
#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace sms {

struct PortEntry {
    QString portName, comNo, simNo;
    QString baudRate;          // the chosen rate's text; empty when none is chosen
    bool autoStart = false;
};

// The 13 rates of the rate list, in order; "9600" (the sixth) is the default.
const QStringList &baudRates();

// The first failing check: which field (0 name, 1 port, 2 SIM number, 3 rate) and its message;
// field -1 when the entry passes.
struct PortCheck { int field = -1; QString message; };
PortCheck checkPort(const PortEntry &e);

// The stored form of a typed text: blanks at the ends and line breaks removed.
QString storedText(const QString &typed);

// Writes inside the caller's transaction; insert returns the new PortID.
qint64 insertPort(db::Connection &c, const PortEntry &e);
void updatePort(db::Connection &c, qint64 portId, const PortEntry &e);

} // namespace sms

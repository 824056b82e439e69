/*
 * Plays a GSM modem on the master end of a pseudo-terminal, so a program that opens the slave path
 * talks AT commands to it as it would to a serial port. Bytes read gather in m_in, takeInput()
 * cuts them into command lines and message texts, handle() and finishSend() choose the answer, and
 * reply() and flush() send it. Stored messages are listed as PDUs, while sent ones are decoded
 * into m_sent, from which arrived() joins the parts. Scripted delays, silences, power cuts and
 * disappearances act along that path. Everything hangs on Qt's notifier and timers, so an event
 * loop must be running.
 */
#include "fakemodem.h"

#include "pdu.h"

#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <tuple>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// When the pseudo-terminal cannot be set up, this returns early with no slave path, notifier or
// timer, so vanish() and powerOff() test for those before using them.
FakeModem::FakeModem(QObject *parent) : QObject(parent)
{
    static int sims = 0;
    // Fifteen digits, the length of a full IMSI, and different for each modem in the process: the
    // first is 410000000000001. AT+CIMI reports it.
    m_identity = QStringLiteral("4100%1").arg(++sims, 11, 10, QLatin1Char('0'));
    m_clock.start();
    m_fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0)
        return;
    // Without this a full terminal buffer would block the whole thread in flush(). Now the write
    // comes back short or fails, and the timer tries again.
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    termios t{};
    tcgetattr(m_fd, &t);
    // Without raw mode the terminal would echo, turn CR into LF and take 0x1a, which ends a
    // message text, for a control key.
    cfmakeraw(&t);
    tcsetattr(m_fd, TCSANOW, &t);
    m_slavePath = QString::fromLatin1(ptsname(m_fd));
    // Holding one slave descriptor keeps the master usable after the program closes its port.
    m_holdSlave = ::open(ptsname(m_fd), O_RDWR | O_NOCTTY);
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FakeModem::onReadable);
    m_flushTimer = new QTimer(this);
    // An interval of 0 fires once per turn of the event loop, which is what spaces out the pieces
    // when m_chunk is set.
    m_flushTimer->setInterval(0);
    connect(m_flushTimer, &QTimer::timeout, this, &FakeModem::flush);
}

FakeModem::~FakeModem()
{
    vanish();
}

// May be called repeatedly: by a scripted answer, by flush()'s timer and by the destructor. The
// notifier is stopped before its descriptor closes, and the -1 left in m_fd tells delayed replies
// and flush() that the modem is gone.
void FakeModem::vanish()
{
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_flushTimer)
        m_flushTimer->stop();
    if (m_holdSlave >= 0)
        ::close(m_holdSlave);
    if (m_fd >= 0)
        ::close(m_fd);
    m_holdSlave = m_fd = -1;
}

namespace {

// The position in the list is the status number +CMGL gives in PDU mode, 0 to 3, so the order must
// stay. An unknown status gives -1.
int statusCode(const QString &status)
{
    const QStringList names = {QStringLiteral("REC UNREAD"), QStringLiteral("REC READ"), QStringLiteral("STO UNSENT"),
                               QStringLiteral("STO SENT")};
    return int(names.indexOf(status));
}

// "yy/MM/dd,hh:mm:ss+zz" as seven octets of swapped digits; a zone west of UTC ("-zz") sets the
// sign bit of the last.
QByteArray stampOctets(const QString &stamp)
{
    QString digits;
    for (const QChar ch : stamp)
        if (ch.isDigit())
            digits += ch;
    QByteArray out;
    // The digits "24" become 0x42, the second digit in the high half. Separators were dropped
    // above, so seven pairs cover date, time and zone.
    for (int i = 0; i + 1 < digits.size() && out.size() < 7; i += 2)
        out += char((digits.at(i + 1).digitValue() << 4) | digits.at(i).digitValue());
    // A short or empty stamp is filled with zero octets, since the field must be seven long.
    out = out.leftJustified(7, '\0');
    // The date is written with slashes, so a minus can come only from the zone: "-20" gives 0x02,
    // then 0x0A with the sign bit.
    if (stamp.contains(QLatin1Char('-')))
        out[6] = char(out.at(6) | 0x08);
    return out;
}

} // namespace

// Gives the PDU as upper-case hex. A message that already has one, set from outside or by
// entriesOf() for a part, is returned as it stands.
QByteArray FakeModem::deliverPdu(const Message &m, const QByteArray &partData)
{
    if (!m.pdu.isEmpty())
        return m.pdu;
    bool seven = true;
    // Taking the first part alone is enough here, because entriesOf() has already given each part
    // of a long text its own PDU.
    const QByteArray ud = partData.isEmpty() ? modem::pdu::userDataParts(m.body, 0, &seven).value(0) : partData;
    // For a ready-made part nothing has set `seven`, so it is worked out from the whole body. It
    // must match the alphabet the part was packed in, as the coding octet below depends on it.
    if (!partData.isEmpty())
        seven = modem::pdu::isGsm7(m.body);
    // A service centre, SMS-DELIVER (no more messages waiting; the header flag for a part).
    QByteArray pdu = QByteArray::fromHex("07912943650000F0");
    pdu += char(0x04 | (partData.isEmpty() ? 0 : 0x40));
    if (m.sender.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) {
        // A name for a sender: its septets, the length in semi-octets used.
        const QList<quint8> septets = modem::pdu::toSeptets(m.sender);
        // The length counts half-octets, rounded up: five letters are 35 bits, and (35 + 3) / 4
        // gives 9.
        pdu += char((septets.size() * 7 + 3) / 4);
        pdu += char(0xd0);
        pdu += modem::pdu::packSeptets(septets);
    } else {
        pdu += modem::pdu::encodeAddress(m.sender);
    }
    pdu += char(0x00);
    // The data coding: 0x00 for the GSM 7-bit alphabet, 0x08 for UCS-2.
    pdu += char(seven ? 0x00 : 0x08);
    pdu += stampOctets(m.stamp);
    pdu += ud;
    return pdu.toHex().toUpper();
}

// Splits a message into the entries the SIM would hold, one per part. A text that fits in one part
// keeps an empty pdu and is encoded when listed. Without a reference of its own, a message takes
// the next from a counter shared by all modems, which wraps from 255 to 0.
QList<FakeModem::Message> FakeModem::entriesOf(const Message &m)
{
    static quint8 reference = 200;
    bool seven = true;
    const QList<QByteArray> parts = m.pdu.isEmpty()
        ? modem::pdu::userDataParts(m.body, m.reference >= 0 ? quint8(m.reference) : ++reference, &seven)
        : QList<QByteArray>{QByteArray()};
    QList<Message> out;
    for (const QByteArray &part : parts) {
        Message entry = m;
        if (parts.size() > 1)
            entry.pdu = deliverPdu(m, part);
        out << entry;
    }
    return out;
}

// Returns the index of the first part; the others follow it directly. The counter goes on rising
// after deletions, so a freed index is not given out again here.
int FakeModem::addMessage(const Message &m)
{
    const int first = m_nextIndex;
    for (const Message &entry : entriesOf(m))
        m_messages.insert(m_nextIndex++, entry);
    return first;
}

// Joins parts by number, reference and part count. The inner map sorts by part number, so they may
// arrive in any order, and a repeated part replaces the earlier one. A message still lacking a
// part is left out.
QList<FakeModem::Sent> FakeModem::arrived() const
{
    QList<Sent> out;
    QMap<std::tuple<QString, int, int>, QMap<int, QString>> pending;
    for (const Sent &s : m_sent) {
        if (s.reference < 0 || s.parts < 2) {
            out << s;
            continue;
        }
        auto &parts = pending[std::make_tuple(s.number, s.reference, s.parts)];
        parts.insert(s.part, s.body);
        if (parts.size() == s.parts) {
            out << Sent{s.number, QStringList(parts.values()).join(QString())};
            pending.remove(std::make_tuple(s.number, s.reference, s.parts));
        }
    }
    return out;
}

QStringList FakeModem::commandTexts() const
{
    QStringList out;
    for (const Command &c : m_commands)
        out << c.text;
    return out;
}

// EAGAIN means there was nothing to read after all. On any other failure the notifier is switched
// off, as it would otherwise fire without end.
void FakeModem::onReadable()
{
    char buf[4096];
    const ssize_t n = ::read(m_fd, buf, sizeof buf);
    if (n <= 0) {
        if (n < 0 && errno == EAGAIN)
            return;
        m_notifier->setEnabled(false);
        return;
    }
    m_in.append(buf, int(n));
    takeInput();
}

// Handles as many whole commands or texts as m_in holds and leaves an unfinished one for the next
// read. reply() calls it again once a delayed answer has gone out.
void FakeModem::takeInput()
{
    for (;;) {
        if (m_off || (m_dropWhileBusy && m_owed > 0)) {
            m_in.clear();
            return;
        }
        // Unlike the case above, the input is kept, and is taken up when the owed reply has been
        // sent.
        if (m_oneAtATime && m_owed > 0)
            return;
        if (m_inBody) {
            const int z = m_in.indexOf('\x1a');
            const int esc = m_in.indexOf('\x1b');
            if (esc >= 0 && (z < 0 || esc < z)) {          // sending abandoned
                m_in.remove(0, esc + 1);
                m_inBody = false;
                continue;
            }
            if (z < 0)
                return;
            const QByteArray body = m_in.left(z);
            m_in.remove(0, z + 1);
            m_inBody = false;
            if (m_echo && !m_silent)
                reply(body + '\x1a');
            // The delay drawn at the AT+CMGS line is applied here, to the result of the send. The
            // prompt and the echo have already gone out without it.
            m_replyDelay = m_sendDelay;
            finishSend(body);
            m_replyDelay = m_sendDelay = 0;
            continue;
        }
        const int cr = m_in.indexOf('\r');
        if (cr < 0)
            return;
        QByteArray line = m_in.left(cr);
        m_in.remove(0, cr + 1);
        // If the LF has not arrived yet, it will lead the next line, where trimmed() removes it.
        if (m_in.startsWith('\n'))
            m_in.remove(0, 1);
        line.replace('\x1b', QByteArray());   // Esc outside a text changes nothing
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QString cmd = QString::fromLatin1(line);
        // Recorded before the silence test, so commands that got no answer are listed too.
        m_commands << Command{cmd, m_clock.elapsed()};
        emit commandReceived(cmd);
        if (m_silent || m_off)   // silent, or switched off as it came
            continue;
        if (m_echo)
            reply(line + '\r');
        int delay = 0;
        // Uses up one delay from the first matching prefix that still has any; once the list is
        // spent, replies go out at once.
        for (auto it = m_delays.begin(); it != m_delays.end(); ++it)
            if (cmd.startsWith(it.key()) && !it.value().isEmpty()) {
                delay = it.value().dequeue();
                break;
            }
        if (cmd.startsWith(QLatin1String("AT+CMGS=")))
            m_sendDelay = delay;
        else
            m_replyDelay = delay;
        handle(cmd);
        m_replyDelay = 0;
    }
}

// The new m_power number makes earlier delayed replies and earlier switch-on timers do nothing
// when they fire. Those replies will not lower m_owed, so it is cleared here. A second call while
// off starts the wait afresh.
void FakeModem::powerOff(int ms)
{
    ++m_power;
    m_off = true;
    m_owed = 0;
    m_inBody = false;
    m_in.clear();
    m_out.clear();
    if (m_flushTimer)
        m_flushTimer->stop();
    const int power = m_power;
    QTimer::singleShot(ms, this, [this, power] {
        if (power == m_power)
            m_off = false;
    });
}

void FakeModem::delayReplies(const QString &prefix, const QList<int> &ms)
{
    m_delays[prefix] = QQueue<int>(ms);
}

// Scripted answers come first and match the command exactly; an empty one means no reply at all.
// An unknown command ends in ERROR.
void FakeModem::handle(const QString &cmd)
{
    static const QRegularExpression cmgs(QStringLiteral("^AT\\+CMGS=(\\d+)$"));
    static const QRegularExpression cmgd(QStringLiteral("^AT\\+CMGD=(\\d+)$"));
    const QString up = cmd.toUpper();
    if (m_answers.contains(cmd)) {
        if (!m_answers.value(cmd).isEmpty())
            reply(m_answers.value(cmd));
        return;
    }
    if (auto m = cmgs.match(cmd); m.hasMatch()) {
        // The head is looked at before it is removed, since just two answers act ahead of the
        // prompt. Any other stays queued for finishSend().
        if (!m_sendAnswers.isEmpty() && m_sendAnswers.head() == Answer::Silent) {
            m_sendAnswers.dequeue();
            return;                               // no prompt, nothing
        }
        if (!m_sendAnswers.isEmpty() && m_sendAnswers.head() == Answer::VanishAtPrompt) {
            m_sendAnswers.dequeue();
            vanish();
            return;
        }
        m_sendLength = m.captured(1).toInt();
        m_inBody = true;
        QByteArray prompt = "\r\n> ";
        if (!m_atPrompt.isEmpty()) {
            const QByteArray code = "\r\n" + m_atPrompt.toLatin1() + "\r\n";
            prompt = m_atPromptAfter ? prompt + code : code + prompt;
            m_atPrompt.clear();
        }
        reply(prompt);
        return;
    }
    if (up == QLatin1String("AT+CIMI")) {
        reply(m_identity.isEmpty() ? QByteArray("\r\nERROR\r\n") : "\r\n" + m_identity.toLatin1() + "\r\n\r\nOK\r\n");
        return;
    }
    if (up == QLatin1String("AT+CMGL=4")) {
        QByteArray out;
        bool first = true;
        for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
            // Copied before the status changes, so this listing still reports the entry as unread
            // (0) and the next one as read (1).
            const Message msg = it.value();
            // Listed, an unread entry becomes read, as the standard has it.
            if (it->status == QLatin1String("REC UNREAD"))
                it->status = QStringLiteral("REC READ");
            const QByteArray hex = deliverPdu(msg);
            const int sca = hex.left(2).toInt(nullptr, 16);
            // The stated length leaves out the service centre and its length octet: a PDU of 30
            // octets with a 7-octet centre is given as 22.
            const int length = int(hex.size()) / 2 - 1 - sca;
            out += "\r\n+CMGL: " + QByteArray::number(it.key()) + ',' + QByteArray::number(statusCode(msg.status)) + ",\""
                 + msg.name.toLatin1() + "\"," + QByteArray::number(length) + "\r\n" + hex;
            // The injected line lands after the first entry, in the middle of the list. With
            // nothing to list, it waits for a later reply.
            if (first && !m_injected.isEmpty()) {
                out += "\r\n" + m_injected.toLatin1();
                m_injected.clear();
            }
            first = false;
        }
        reply(out + "\r\n\r\nOK\r\n");
        return;
    }
    if (auto m = cmgd.match(cmd); m.hasMatch()) {
        reply(m_messages.remove(m.captured(1).toInt()) ? "\r\nOK\r\n" : "\r\n+CMS ERROR: 321\r\n");
        return;
    }
    if (up == QLatin1String("AT+CMGF?")) {
        reply("\r\n+CMGF: 0\r\n\r\nOK\r\n");
        return;
    }
    static const QStringList plain = {
        QStringLiteral("AT"), QStringLiteral("AT+IPR=9600"), QStringLiteral("AT+CNMI=2,1,0,0,0"),
        QStringLiteral("AT+CLIP=1"), QStringLiteral("AT+CMGF=0"), QStringLiteral("AT+CSCS=\"GSM\""),
        QStringLiteral("AT&W"), QStringLiteral("ATH")};
    if (plain.contains(up)) {
        QByteArray out = "\r\nOK\r\n";
        if (!m_injected.isEmpty()) {
            out.prepend("\r\n" + m_injected.toLatin1());
            m_injected.clear();
        }
        reply(out);
        return;
    }
    reply("\r\nERROR\r\n");
}

bool FakeModem::readSubmit(const QByteArray &hex, int statedLength, Sent *out)
{
    // The message as the network would take it: the stated length must be the hex's.
    modem::pdu::Reader r{QByteArray::fromHex(hex)};
    // Skips the service centre, whose first octet gives its length, because the length stated in
    // AT+CMGS counts from the octet after it.
    r.take(r.next());
    const int length = r.left();
    const quint8 first = r.next();
    r.next();                                     // reference
    out->number = modem::pdu::readAddress(r);
    r.next();                                     // protocol identifier
    const quint8 dcs = r.next();
    // The validity period takes no octets for format 0, one for 2 and seven for 1 or 3. A first
    // octet of 0x11 gives (0x11 >> 3) & 3 = 2, so one is skipped.
    const int vpf = (first >> 3) & 3;
    r.take(vpf == 2 ? 1 : vpf ? 7 : 0);
    modem::pdu::UserData ud;
    // The low two bits must be 01, an SMS-SUBMIT. On failure `out` may be partly filled and should
    // not be used.
    if (r.failed || length != statedLength || (first & 3) != 1 || !modem::pdu::readUserData(r, dcs, first & 0x40, &ud))
        return false;
    out->body = ud.text;
    out->reference = ud.reference;
    out->parts = ud.parts;
    out->part = ud.part;
    return true;
}

void FakeModem::finishSend(const QByteArray &hex)
{
    Sent s;
    if (!readSubmit(hex, m_sendLength, &s)) {
        // A rejected PDU uses up its scripted answer too, which keeps the queue in step with the
        // sends.
        if (!m_sendAnswers.isEmpty())
            m_sendAnswers.dequeue();
        reply("\r\n+CMS ERROR: 304\r\n");
        return;
    }
    const Answer a = m_sendAnswers.isEmpty() ? Answer::Normal : m_sendAnswers.dequeue();
    // In these cases the network took the message, whatever the program hears of it. LostReply and
    // Dropped both stay silent, but only LostReply leaves the message in m_sent.
    if (a == Answer::Normal || a == Answer::LostReply || a == Answer::OkOnly || a == Answer::Garbage)
        m_sent << s;
    switch (a) {
    case Answer::Normal: {
        QByteArray out = "\r\n+CMGS: " + QByteArray::number(++m_reference) + "\r\n";
        if (!m_injected.isEmpty()) {
            out += "\r\n" + m_injected.toLatin1() + "\r\n";
            m_injected.clear();
        }
        reply(out + "\r\nOK\r\n");
        break;
    }
    case Answer::OkOnly:
        reply("\r\nOK\r\n");
        break;
    case Answer::Silent:
    case Answer::LostReply:
    case Answer::VanishAtPrompt:
    case Answer::Dropped:
        break;
    case Answer::Error:
        reply("\r\nERROR\r\n");
        break;
    case Answer::CmsError:
        reply("\r\n+CMS ERROR: 500\r\n");
        break;
    case Answer::Garbage:
        reply(QByteArray("\r\n\x07#\xff%$k\x02\x80zz~~\r\n@@"));
        break;
    case Answer::Vanish:
        vanish();
        break;
    }
}

// A delayed reply comes back through here from its timer, by when takeInput() has set m_replyDelay
// back to 0, so it goes straight out. Replies owed from before a power cut are dropped.
void FakeModem::reply(const QByteArray &bytes)
{
    if (m_replyDelay > 0) {
        ++m_owed;
        const int power = m_power;
        QTimer::singleShot(m_replyDelay, this, [this, bytes, power] {
            if (m_fd < 0 || power != m_power)
                return;
            --m_owed;
            reply(bytes);
            takeInput();
        });
        return;
    }
    m_out += bytes;
    if (m_chunk > 0)
        m_flushTimer->start();
    else
        flush();
}

void FakeModem::flush()
{
    if (m_fd < 0) {
        m_out.clear();
        m_flushTimer->stop();
        return;
    }
    while (!m_out.isEmpty()) {
        int len = m_chunk > 0 ? qMin(m_chunk, int(m_out.size())) : int(m_out.size());
        // m_resetAfter and m_vanishAfter count the bytes still to go before the break. With a
        // count of 5 and pieces of 3, the first piece leaves 2, and the next is cut to 2 bytes
        // before the modem goes.
        if (m_resetAfter >= 0 && len >= m_resetAfter) {
            ::write(m_fd, m_out.constData(), size_t(m_resetAfter));
            m_resetAfter = -1;
            powerOff(m_resetOffMs);
            return;
        }
        if (m_vanishAfter >= 0 && len >= m_vanishAfter) {
            // Closed at once, the device would drop what was just written: the program reads
            // the piece first, then the modem is gone.
            ::write(m_fd, m_out.constData(), size_t(m_vanishAfter));
            m_vanishAfter = -1;
            m_out.clear();
            m_notifier->setEnabled(false);
            m_flushTimer->stop();
            QTimer::singleShot(200, this, &FakeModem::vanish);
            return;
        }
        const ssize_t n = ::write(m_fd, m_out.constData(), size_t(len));
        if (n <= 0)
            break;                                // full: the timer tries again
        m_out.remove(0, int(n));
        if (m_vanishAfter >= 0)
            m_vanishAfter -= int(n);
        if (m_resetAfter >= 0)
            m_resetAfter -= int(n);
        if (m_chunk > 0)
            break;                                // one piece per turn
    }
    // The timer runs while output is waiting, even without m_chunk, because a write may have taken
    // just part of it.
    if (m_out.isEmpty())
        m_flushTimer->stop();
    else
        m_flushTimer->start();
}

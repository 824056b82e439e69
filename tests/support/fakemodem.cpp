#include "fakemodem.h"

#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

FakeModem::FakeModem(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0)
        return;
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    termios t{};
    tcgetattr(m_fd, &t);
    cfmakeraw(&t);
    tcsetattr(m_fd, TCSANOW, &t);
    m_slavePath = QString::fromLatin1(ptsname(m_fd));
    // Holding one slave descriptor keeps the master usable after the program closes its port.
    m_holdSlave = ::open(ptsname(m_fd), O_RDWR | O_NOCTTY);
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FakeModem::onReadable);
    m_flushTimer = new QTimer(this);
    m_flushTimer->setInterval(0);
    connect(m_flushTimer, &QTimer::timeout, this, &FakeModem::flush);
}

FakeModem::~FakeModem()
{
    vanish();
}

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

int FakeModem::addMessage(const Message &m)
{
    m_messages.insert(m_nextIndex, m);
    return m_nextIndex++;
}

QStringList FakeModem::commandTexts() const
{
    QStringList out;
    for (const Command &c : m_commands)
        out << c.text;
    return out;
}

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
    for (;;) {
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
            m_sent << Sent{m_sendNumber, QString::fromLatin1(body)};
            finishSend();
            continue;
        }
        const int cr = m_in.indexOf('\r');
        if (cr < 0)
            return;
        QByteArray line = m_in.left(cr);
        m_in.remove(0, cr + 1);
        if (m_in.startsWith('\n'))
            m_in.remove(0, 1);
        line.replace('\x1b', QByteArray());   // Esc outside a text changes nothing
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QString cmd = QString::fromLatin1(line);
        m_commands << Command{cmd, m_clock.elapsed()};
        emit commandReceived(cmd);
        if (m_silent)
            continue;
        if (m_echo)
            reply(line + '\r');
        handle(cmd);
    }
}

void FakeModem::handle(const QString &cmd)
{
    static const QRegularExpression cmgs(QStringLiteral("^AT\\+CMGS=\"([^\"]*)\"$"));
    static const QRegularExpression cmgd(QStringLiteral("^AT\\+CMGD=(\\d+)$"));
    const QString up = cmd.toUpper();
    if (auto m = cmgs.match(cmd); m.hasMatch()) {
        if (!m_sendAnswers.isEmpty() && m_sendAnswers.head() == Answer::Silent) {
            m_sendAnswers.dequeue();
            return;                               // no prompt, nothing
        }
        m_sendNumber = m.captured(1);
        m_inBody = true;
        reply("\r\n> ");
        return;
    }
    if (up == QLatin1String("AT+CMGL=\"ALL\"")) {
        QByteArray out;
        bool first = true;
        for (auto it = m_messages.cbegin(); it != m_messages.cend(); ++it) {
            const Message &msg = it.value();
            out += "\r\n+CMGL: " + QByteArray::number(it.key()) + ",\"" + msg.status.toLatin1() + "\",\""
                 + msg.sender.toLatin1() + "\",\"" + msg.name.toLatin1() + "\",\"" + msg.stamp.toLatin1()
                 + "\"\r\n" + msg.body.toLatin1();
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
    static const QStringList plain = {
        QStringLiteral("AT"), QStringLiteral("AT+IPR=9600"), QStringLiteral("AT+CNMI=2,1,0,0,0"),
        QStringLiteral("AT+CLIP=1"), QStringLiteral("AT+CMGF=1"), QStringLiteral("AT+CSCS=\"GSM\""),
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

void FakeModem::finishSend()
{
    const Answer a = m_sendAnswers.isEmpty() ? Answer::Normal : m_sendAnswers.dequeue();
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
    case Answer::Silent:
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
        m_sent.removeLast();
        vanish();
        break;
    }
}

void FakeModem::reply(const QByteArray &bytes)
{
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
        const int len = m_chunk > 0 ? qMin(m_chunk, int(m_out.size())) : int(m_out.size());
        const ssize_t n = ::write(m_fd, m_out.constData(), size_t(len));
        if (n <= 0)
            break;                                // full: the timer tries again
        m_out.remove(0, int(n));
        if (m_chunk > 0)
            break;                                // one piece per turn
    }
    if (m_out.isEmpty())
        m_flushTimer->stop();
    else
        m_flushTimer->start();
}

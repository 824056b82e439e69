#include "modemlink.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>

#include <cctype>

namespace modem {

namespace {

bool isFinal(const QString &line)
{
    return line == QLatin1String("OK") || line == QLatin1String("ERROR")
        || line.startsWith(QLatin1String("+CMS ERROR:")) || line.startsWith(QLatin1String("+CME ERROR:"));
}

bool isUnsolicited(const QString &line)
{
    static const char *const prefixes[] = {"+CMTI:", "+CLIP:", "+CRING:", "+CDSI:"};
    if (line == QLatin1String("RING"))
        return true;
    for (const char *p : prefixes)
        if (line.startsWith(QLatin1String(p)))
            return true;
    return false;
}

QByteArray latin1(const QString &s) { return s.toLatin1(); }

} // namespace

struct ModemLink::Conversation {
    enum class Kind { Command, Send, Probe };
    enum class Phase { Reply, Prompt, Body, Quiet };
    Kind kind = Kind::Command;
    Phase phase = Phase::Reply;
    QByteArray command;        // without the carriage return
    QByteArray body;           // a send's text
    std::function<bool()> mayWrite;
    bool withheld = false;
    ReplyHandler done;
    QStringList lines;
    QStringList unsolicited;
    int reference = -1;
    bool echoChecked = false;
    bool bodyEchoChecked = false;
    bool bodyWritten = false;
    bool marker = false;       // a probe's "+CMGF:" line came
    bool heard = false;        // an owed answer came after the probe was written
    bool written = false;
    int timeout = 0;
    QElapsedTimer clock;
};

ModemLink::ModemLink(QObject *parent)
    : QObject(parent), m_port(new QSerialPort(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ModemLink::onTimeout);
    connect(m_port, &QSerialPort::readyRead, this, &ModemLink::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &ModemLink::onError);
}

ModemLink::~ModemLink()
{
    delete m_current;
    qDeleteAll(m_queue);
}

bool ModemLink::open(const QString &portName)
{
    if (m_port->isOpen())
        close();
    m_port->setPortName(portName);
    m_port->setBaudRate(QSerialPort::Baud9600);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_buffer.clear();
    m_unsure = false;
    m_owed = 0;
    return m_port->open(QIODevice::ReadWrite);
}

void ModemLink::close()
{
    if (m_port->isOpen())
        m_port->close();
    failAll(Reply::Outcome::PortClosed);
}

bool ModemLink::isOpen() const { return m_port->isOpen(); }
QString ModemLink::portName() const { return m_port->portName(); }
QString ModemLink::errorString() const { return m_port->errorString(); }

void ModemLink::setTimeouts(int commandMs, int sendMs)
{
    m_commandTimeout = commandMs;
    m_sendTimeout = sendMs;
}

void ModemLink::command(const QString &cmd, ReplyHandler done)
{
    auto *c = new Conversation;
    c->command = latin1(cmd);
    c->done = std::move(done);
    enqueue(c);
}

void ModemLink::sendPdu(int length, const QByteArray &hex, ReplyHandler done, std::function<bool()> mayWrite)
{
    auto *c = new Conversation;
    c->kind = Conversation::Kind::Send;
    c->phase = Conversation::Phase::Prompt;
    c->command = "AT+CMGS=" + QByteArray::number(length);
    // Hex only: Ctrl-Z ends the message and Esc abandons it, neither may come from it.
    for (const char ch : hex)
        if (std::isxdigit(static_cast<unsigned char>(ch)))
            c->body += ch;
    c->done = std::move(done);
    c->mayWrite = std::move(mayWrite);
    enqueue(c);
}

void ModemLink::enqueue(Conversation *c)
{
    m_queue.enqueue(c);
    if (!m_current && !m_starting) {
        m_starting = true;
        QMetaObject::invokeMethod(this, &ModemLink::startNext, Qt::QueuedConnection);
    }
}

void ModemLink::startNext()
{
    m_starting = false;
    if (m_current || m_queue.isEmpty())
        return;
    if (m_unsure && m_port->isOpen()) {
        // Nothing is written until the late reply had its time: every arrival starts the wait again.
        m_current = new Conversation;
        m_current->kind = Conversation::Kind::Probe;
        m_current->phase = Conversation::Phase::Quiet;
        m_current->command = "AT+CMGF?";
        m_current->timeout = m_commandTimeout;
        m_current->clock.start();
        dropStale();
        m_timer->start(m_current->timeout);
        return;
    }
    m_current = m_queue.dequeue();
    if (!m_port->isOpen()) {
        finish(Reply::Outcome::PortClosed);
        return;
    }
    // What arrived before this conversation is not its reply (the log has shown it).
    m_buffer.clear();
    m_current->timeout = m_current->kind == Conversation::Kind::Send ? m_sendTimeout : m_commandTimeout;
    m_current->clock.start();
    m_current->written = true;
    m_port->write(m_current->command + '\r');
    m_timer->start(m_current->timeout);
}

void ModemLink::onReadyRead()
{
    const QByteArray data = m_port->readAll();
    if (data.isEmpty())
        return;
    emit received(QString::fromLatin1(data));
    if (!m_current) {
        if (m_owed > 0) {                         // owed answers count while the link is idle too
            m_buffer += data;
            dropStale();
        }
        return;
    }
    m_buffer += data;
    if (m_current->clock.elapsed() < 10LL * m_current->timeout)   // a babbling line still ends
        m_timer->start(m_current->timeout);
    examine();
}

bool ModemLink::takeLine(QString *line)
{
    int cut = -1, skip = 0;
    for (int i = 0; i < m_buffer.size(); ++i) {
        if (m_buffer[i] == '\n') { cut = i; skip = 1; break; }
        if (m_buffer[i] == '\r') {
            if (i + 1 >= m_buffer.size())
                break;                            // a line feed may still follow
            cut = i;
            skip = m_buffer[i + 1] == '\n' ? 2 : 1;
            break;
        }
    }
    if (cut < 0)
        return false;
    *line = QString::fromLatin1(m_buffer.left(cut));
    m_buffer.remove(0, cut + skip);
    return true;
}

bool ModemLink::takeOwedAnswer(const QString &line)
{
    if (m_owed == 0 || !line.startsWith(QLatin1String("+CMGF:")))
        return false;
    --m_owed;
    return true;
}

void ModemLink::dropStale()
{
    QString line;
    while (takeLine(&line)) {
        line = line.trimmed();
        if (isUnsolicited(line))
            emit unsolicited(line);
        else
            takeOwedAnswer(line);
    }
    // A prompt or a piece of a line is stale too, but for the start of an owed answer.
    if (m_owed == 0 || !QByteArray("+CMGF:").startsWith(m_buffer.left(6)))
        m_buffer.clear();
}

void ModemLink::examineProbe()
{
    Conversation *c = m_current;
    if (c->phase == Conversation::Phase::Quiet) {
        dropStale();
        return;
    }
    QString line;
    while (takeLine(&line)) {
        line = line.trimmed();
        if (isUnsolicited(line)) {
            emit unsolicited(line);
            continue;
        }
        // Before the marker: what is left of the earlier conversation, and the answers of
        // earlier questions, in the order they were asked.
        if (takeOwedAnswer(line)) {
            c->heard = true;
            continue;
        }
        if (line.startsWith(QLatin1String("+CMGF:")))
            c->marker = true;
        else if (c->marker && isFinal(line)) {
            finish(Reply::Outcome::Ok, line);
            return;
        }
    }
}

void ModemLink::examine()
{
    Conversation *c = m_current;
    if (!c)
        return;
    if (c->kind == Conversation::Kind::Probe) {
        examineProbe();
        return;
    }
    if (c->phase == Conversation::Phase::Prompt) {
        // The prompt comes without a line end, though an unsolicited code may follow it in the
        // same read; a refusal comes as a final line.
        bool prompt = false;
        for (int end = m_buffer.indexOf('\n'); end >= 0 && !prompt; end = m_buffer.indexOf('\n')) {
            const QString l = QString::fromLatin1(m_buffer.left(end)).trimmed();
            m_buffer.remove(0, end + 1);
            if (l == QLatin1String(">"))
                prompt = true;
            else if (isUnsolicited(l)) {
                c->unsolicited << l;
                emit unsolicited(l);
            } else if (isFinal(l)) {
                finish(Reply::Outcome::Error, l);
                return;
            }
        }
        if (!prompt && m_buffer.trimmed().endsWith('>')) {
            prompt = true;
            m_buffer.clear();
        }
        if (!prompt)
            return;
        if (c->mayWrite && !c->mayWrite()) {
            // The modem may still answer the abandoned send: the next command asks first.
            m_port->write("\x1b");
            m_unsure = true;
            c->withheld = true;
            finish(Reply::Outcome::Error);
            return;
        }
        c->phase = Conversation::Phase::Body;
        c->bodyWritten = true;
        m_port->write(c->body + '\x1a');
        if (m_buffer.isEmpty())
            return;
        // What followed the prompt (an unsolicited code) is read as the reply's.
    }
    if (c->phase == Conversation::Phase::Body && !c->bodyEchoChecked) {
        // The modem may echo the text (and the Ctrl-Z): it is not part of the reply.
        if (m_buffer.startsWith(c->body) && !c->body.isEmpty()) {
            m_buffer.remove(0, c->body.size());
            c->bodyEchoChecked = true;
        } else if (c->body.startsWith(m_buffer) && !m_buffer.isEmpty()) {
            return;                               // wait for the rest of the echo
        } else {
            c->bodyEchoChecked = true;
        }
    }
    m_buffer.replace('\x1a', QByteArray());
    QString line;
    while (takeLine(&line)) {
        if (!c->echoChecked && c->phase == Conversation::Phase::Reply) {
            c->echoChecked = true;
            if (line == QString::fromLatin1(c->command))
                continue;
        }
        if (isUnsolicited(line)) {
            c->unsolicited << line;
            emit unsolicited(line);
            continue;
        }
        if (isFinal(line)) {
            finish(line == QLatin1String("OK") ? Reply::Outcome::Ok : Reply::Outcome::Error, line);
            return;
        }
        if (c->kind == Conversation::Kind::Send && line.startsWith(QLatin1String("+CMGS:"))) {
            bool ok = false;
            const int ref = line.mid(6).trimmed().toInt(&ok);
            if (ok)
                c->reference = ref;
        }
        c->lines << line;
    }
}

void ModemLink::finish(Reply::Outcome outcome, const QString &finalLine)
{
    Conversation *c = m_current;
    m_current = nullptr;
    m_timer->stop();
    if (!c)
        return;
    if (outcome == Reply::Outcome::Timeout)
        m_unsure = true;
    if (c->kind == Conversation::Kind::Probe) {
        if (outcome == Reply::Outcome::Timeout && c->written)
            ++m_owed;
        delete c;
        if (outcome == Reply::Outcome::PortClosed)
            return;
        m_unsure = outcome != Reply::Outcome::Ok;
        if (m_unsure && !m_queue.isEmpty()) {
            // The modem's state is not known: the waiting conversation is not written.
            m_current = m_queue.dequeue();
            finish(Reply::Outcome::Timeout);
        } else if (!m_queue.isEmpty() && !m_starting) {
            m_starting = true;
            QMetaObject::invokeMethod(this, &ModemLink::startNext, Qt::QueuedConnection);
        }
        return;
    }
    Reply r;
    r.outcome = outcome;
    r.finalLine = finalLine;
    r.unsolicited = c->unsolicited;
    r.messageReference = c->reference;
    r.bodyWritten = c->bodyWritten;
    r.written = c->written;
    r.withheld = c->withheld;
    QStringList lines = c->lines;
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    r.text = lines.join(QLatin1String("\r\n"));
    ReplyHandler done = std::move(c->done);
    delete c;
    if (!m_queue.isEmpty() && !m_starting) {
        m_starting = true;
        QMetaObject::invokeMethod(this, &ModemLink::startNext, Qt::QueuedConnection);
    }
    if (done)
        done(r);
}

void ModemLink::onTimeout()
{
    if (!m_current)
        return;
    if (m_current->phase == Conversation::Phase::Quiet) {
        m_current->phase = Conversation::Phase::Reply;
        m_current->clock.start();
        m_current->written = true;
        m_buffer.clear();
        m_port->write(m_current->command + '\r');
        m_timer->start(m_current->timeout);
        return;
    }
    if (m_current->kind == Conversation::Kind::Probe && m_current->heard) {
        // The modem answers in order, and one working through questions it held answers them
        // one after another: an answer after this question, then a whole timeout of silence,
        // means no earlier answer is still to come (the modem was off, reset, or dropped them
        // while busy). What came was this question's answer: the link is back in step.
        m_owed = 0;
        finish(Reply::Outcome::Ok);
        return;
    }
    if (m_current->phase == Conversation::Phase::Prompt && m_port->isOpen())
        m_port->write("\x1b");                    // leave a prompt that came too late
    finish(Reply::Outcome::Timeout);
}

void ModemLink::onError()
{
    const QSerialPort::SerialPortError e = m_port->error();
    if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError && e != QSerialPort::WriteError)
        return;
    if (!m_port->isOpen())
        return;
    const QString reason = m_port->errorString();
    m_port->clearError();
    m_port->close();
    failAll(Reply::Outcome::PortClosed);
    emit portLost(reason);
}

void ModemLink::failAll(Reply::Outcome outcome)
{
    if (m_current)
        finish(outcome);
    while (!m_queue.isEmpty()) {
        m_current = m_queue.dequeue();
        finish(outcome);
    }
}

} // namespace modem

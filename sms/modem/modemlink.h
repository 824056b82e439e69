#pragma once
// The serial link to a GSM modem. One conversation at a time, from a queue: each
// writes its command, reads its own reply until the final result code ("OK", "ERROR",
// "+CMS ERROR: n", "+CME ERROR: n") or a timeout, and hands the reply to its caller. A command
// asked for while the port is closed finishes at once as PortClosed, without a write.
// After a timeout the reply may still come and would end a later conversation: before the next
// one the link waits for quiet and asks "AT+CMGF?", whose "+CMGF:" line no other reply holds;
// what comes before it is dropped. A question that timed out may still be answered: that many
// "+CMGF:" answers are skipped before one counts as the current question's. An answer is not owed
// for ever: when the question got one and the line then stays quiet for a timeout, the earlier
// answers are never coming (a modem switched off, reset, or deaf while busy) and the link is back
// in step. Until that exchange succeeds, the next conversation ends as a Timeout without being
// written (written false).
#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

class QSerialPort;
class QTimer;

namespace modem {

struct Reply {
    enum class Outcome { Ok, Error, Timeout, PortClosed };
    Outcome outcome = Outcome::Timeout;
    QString finalLine;        // "OK", "ERROR", "+CMS ERROR: 500"; empty after a timeout
    QString text;             // information text between the echo and the final line, lines joined by CR LF
    QStringList unsolicited;  // unsolicited codes that arrived in the middle ("RING", "+CMTI: ...")
    int messageReference = -1;   // "+CMGS: n" of a sent message
    // A send whose prompt came and whose message was written: without a final result it may
    // have gone out, so it is not to be sent again blindly.
    bool bodyWritten = false;
    bool written = false;     // the command went to the modem
    bool withheld = false;    // a send whose text was not written: its gate said no at the prompt
    bool ok() const { return outcome == Outcome::Ok; }
};

using ReplyHandler = std::function<void(const Reply &)>;

class ModemLink : public QObject {
    Q_OBJECT
public:
    explicit ModemLink(QObject *parent = nullptr);
    ~ModemLink() override;

    // A port name ("ttyS0", "COM3") or a device path ("/dev/pts/4"); 9600 baud, 8 data bits.
    bool open(const QString &portName);
    void close();
    bool isOpen() const;
    QString portName() const;
    QString errorString() const;

    // Silence that ends a conversation; a send waits longer for the network.
    void setTimeouts(int commandMs, int sendMs);
    int commandTimeout() const { return m_commandTimeout; }

    // Queues a command (without the carriage return, which the link adds).
    void command(const QString &cmd, ReplyHandler done = {});
    // Queues "AT+CMGS=<length>" of PDU mode, the message's hex after the '>' prompt and Ctrl-Z.
    // Ok with the final "OK" (its "+CMGS: n" in messageReference, -1 when the modem gave none).
    // mayWrite, when given, is asked at the prompt, the last moment before the text goes: false
    // abandons the send (Esc) with nothing written.
    void sendPdu(int length, const QByteArray &hex, ReplyHandler done = {}, std::function<bool()> mayWrite = {});

    bool busy() const { return m_current != nullptr || !m_queue.isEmpty(); }
    int pending() const { return int(m_queue.size()) + (m_current ? 1 : 0); }

signals:
    void received(const QString &text);       // every arrival, as the port says it
    void unsolicited(const QString &line);
    void portLost(const QString &reason);     // the device went away; the port is closed

private:
    struct Conversation;
    void enqueue(Conversation *c);
    void startNext();
    void onReadyRead();
    void examine();
    void finish(Reply::Outcome outcome, const QString &finalLine = {});
    void onTimeout();
    void onError();
    void failAll(Reply::Outcome outcome);
    bool takeLine(QString *line);
    void examineProbe();
    bool takeOwedAnswer(const QString &line);
    void dropStale();

    QSerialPort *m_port;
    QTimer *m_timer;
    QQueue<Conversation *> m_queue;
    Conversation *m_current = nullptr;
    QByteArray m_buffer;
    int m_commandTimeout = 10000;
    int m_sendTimeout = 60000;
    bool m_starting = false;
    bool m_unsure = false;     // a reply of a conversation that timed out may still come
    int m_owed = 0;            // answers that may still come of "AT+CMGF?" questions that timed out
};

} // namespace modem

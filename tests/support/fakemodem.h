#pragma once
// A simulated GSM modem on a pseudo-terminal: the program opens slavePath() as its serial port.
// It echoes, answers the text-mode commands the system uses, keeps messages on its "SIM", and
// can be told to misbehave: stay silent, answer ERROR, "+CMS ERROR: 500" or garbage, put an
// unsolicited code in the middle of a reply, dribble replies in small pieces, or vanish.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTimer;

class FakeModem : public QObject {
    Q_OBJECT
public:
    enum class Answer { Normal, Silent, Error, CmsError, Garbage, Vanish };

    struct Message {
        QString status = QStringLiteral("REC UNREAD");
        QString sender;
        QString name;
        QString stamp = QStringLiteral("11/05/01,14:22:33+20");
        QString body;
    };
    struct Sent { QString number, body; };
    struct Command { QString text; qint64 atMs; };

    explicit FakeModem(QObject *parent = nullptr);
    ~FakeModem() override;

    QString slavePath() const { return m_slavePath; }
    bool isValid() const { return m_fd >= 0; }

    // How the next sends are answered, one entry per "AT+CMGS"; Normal once the list is used up.
    void setSendAnswers(const QList<Answer> &answers) { m_sendAnswers = QQueue<Answer>(answers); }
    // Every command goes unanswered (no echo either) while set.
    void setSilent(bool silent) { m_silent = silent; }
    // The next reply carries this code (such as "RING") after its first line.
    void injectUnsolicited(const QString &code) { m_injected = code; }
    // Replies go out in pieces of this many bytes, one piece per event-loop turn (0: at once).
    void setChunkSize(int bytes) { m_chunk = bytes; }
    void setEcho(bool on) { m_echo = on; }

    int addMessage(const Message &m);
    const QMap<int, Message> &messages() const { return m_messages; }
    const QList<Sent> &sent() const { return m_sent; }
    const QList<Command> &commands() const { return m_commands; }
    QStringList commandTexts() const;
    void clearLog() { m_commands.clear(); m_sent.clear(); }
    // Closes the device: the program's port sees the modem disappear.
    void vanish();

signals:
    void commandReceived(const QString &command);

private:
    void onReadable();
    void handle(const QString &cmd);
    void reply(const QByteArray &bytes);
    void flush();
    void finishSend();

    int m_fd = -1;
    int m_holdSlave = -1;
    QString m_slavePath;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_flushTimer = nullptr;
    QByteArray m_in, m_out;
    bool m_inBody = false;
    QString m_sendNumber;
    bool m_silent = false;
    bool m_echo = true;
    int m_chunk = 0;
    QString m_injected;
    QQueue<Answer> m_sendAnswers;
    QMap<int, Message> m_messages;
    int m_nextIndex = 1;
    int m_reference = 0;
    QList<Sent> m_sent;
    QList<Command> m_commands;
    QElapsedTimer m_clock;
};

#pragma once
// A simulated GSM modem on a pseudo-terminal: the program opens slavePath() as its serial port.
// It echoes, answers the PDU-mode commands the system uses, keeps messages on its "SIM" (listed
// as SMS-DELIVER hex, an unread one read once listed) and names that SIM, takes SMS-SUBMIT hex and records what would arrive, and can be told to
// misbehave: stay silent, answer ERROR, "+CMS ERROR: 500" or garbage, lose a reply, answer OK
// without "+CMGS", put an unsolicited code in the middle of a reply or beside the prompt,
// dribble replies in small pieces, answer late, take a text and drop it, vanish, or be switched
// off and on (or reset) while the port stays open.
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
    // Silent and VanishAtPrompt: before the prompt (nothing went out). The others after the
    // message: Normal, LostReply, OkOnly and Garbage send it; Error, CmsError, Vanish and Dropped
    // (taken and never answered) do not.
    enum class Answer { Normal, Silent, Error, CmsError, Garbage, Vanish, LostReply, OkOnly, VanishAtPrompt, Dropped };

    struct Message {
        QString status = QStringLiteral("REC UNREAD");
        QString sender;
        QString name;
        QString stamp = QStringLiteral("11/05/01,14:22:33+20");
        QString body;
        QByteArray pdu;      // listed as it is when set (a damaged or odd message)
        int reference = -1;  // of a longer text's parts; -1: the next of the modem's own
    };
    // One message as it went out; a part of a longer one carries its reference.
    struct Sent { QString number, body; int reference = -1, parts = 1, part = 1; };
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
    // The next send prompt comes in one write with this code, before or after the "> ".
    void injectAtPrompt(const QString &code, bool after) { m_atPrompt = code; m_atPromptAfter = after; }
    // Replies go out in pieces of this many bytes, one piece per event-loop turn (0: at once).
    void setChunkSize(int bytes) { m_chunk = bytes; }
    void setEcho(bool on) { m_echo = on; }
    // The answers to the next commands that start with prefix go out this many ms late, one entry
    // a command (the echo at once); for "AT+CMGS=" the answer after the message.
    void delayReplies(const QString &prefix, const QList<int> &ms);
    // One command at a time: while an answer is still to come, what the program writes waits
    // unread (echo included), and is taken in order once that answer is out.
    void setOneAtATime(bool on) { m_oneAtATime = on; }
    // While an answer is still to come, what the program writes is dropped unread (no echo).
    void setDropWhileBusy(bool on) { m_dropWhileBusy = on; }
    // Switched off for this many ms: what it was still to say is lost, and what it is sent
    // meanwhile is dropped unanswered (the port stays open).
    void powerOff(int ms);
    // Reset once this many more bytes of replies went out (in the middle of a reply), then off
    // for offMs.
    void resetAfter(int bytes, int offMs) { m_resetAfter = bytes; m_resetOffMs = offMs; }
    // The command (as typed, such as "AT+CMGF?") is answered with these bytes; empty: never.
    void setAnswer(const QString &command, const QByteArray &answer) { m_answers.insert(command, answer); }
    void clearAnswer(const QString &command) { m_answers.remove(command); }

    // Puts a received message on the SIM: one entry, or one per part when its text takes more
    // than one message. Returns the first entry's index.
    int addMessage(const Message &m);
    // The SIM entries of a received message, as addMessage puts them (each listed as it is).
    static QList<Message> entriesOf(const Message &m);
    const QMap<int, Message> &messages() const { return m_messages; }
    // The entry goes from the SIM unasked (a delete that went through, its answer lost).
    void removeMessage(int index) { m_messages.remove(index); }
    const QList<Sent> &sent() const { return m_sent; }
    // What the receivers' phones show: the parts of a message joined once all went out.
    QList<Sent> arrived() const;
    // An SMS-SUBMIT as the network reads it; false when it does not read or is not of the
    // length "AT+CMGS=" stated.
    static bool readSubmit(const QByteArray &hex, int statedLength, Sent *out);
    // The SIM's identity the modem reports to "AT+CIMI"; empty: it answers ERROR (silent with
    // setAnswer). Each fake holds a SIM of its own.
    void setIdentity(const QString &imsi) { m_identity = imsi; }
    QString identity() const { return m_identity; }
    // Entries added from now on get indexes from this one on.
    void setNextIndex(int index) { m_nextIndex = index; }
    // The SIM entry's listing hex; partData: the user data of one part of a longer text.
    static QByteArray deliverPdu(const Message &m, const QByteArray &partData = {});
    const QList<Command> &commands() const { return m_commands; }
    QStringList commandTexts() const;
    void clearLog() { m_commands.clear(); m_sent.clear(); }
    // Closes the device: the program's port sees the modem disappear.
    void vanish();
    // Vanishes once this many more bytes of replies went out (in the middle of a reply).
    void vanishAfter(int bytes) { m_vanishAfter = bytes; }

signals:
    void commandReceived(const QString &command);

private:
    void onReadable();
    void takeInput();
    void handle(const QString &cmd);
    void reply(const QByteArray &bytes);
    void flush();
    void finishSend(const QByteArray &hex);

    int m_fd = -1;
    int m_holdSlave = -1;
    QString m_slavePath;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_flushTimer = nullptr;
    QByteArray m_in, m_out;
    bool m_inBody = false;
    int m_sendLength = 0;
    QString m_atPrompt;
    bool m_atPromptAfter = true;
    bool m_silent = false;
    bool m_echo = true;
    int m_chunk = 0;
    int m_vanishAfter = -1;
    QString m_injected;
    QMap<QString, QQueue<int>> m_delays;
    QMap<QString, QByteArray> m_answers;
    bool m_oneAtATime = false;
    bool m_dropWhileBusy = false;
    bool m_off = false;
    int m_power = 0;           // counts switch-offs: a late answer of an earlier power-on is lost
    int m_resetAfter = -1, m_resetOffMs = 0;
    int m_owed = 0;            // answers still to come late
    int m_replyDelay = 0, m_sendDelay = 0;
    QQueue<Answer> m_sendAnswers;
    QMap<int, Message> m_messages;
    int m_nextIndex = 1;
    QString m_identity;
    int m_reference = 0;
    QList<Sent> m_sent;
    QList<Command> m_commands;
    QElapsedTimer m_clock;
};

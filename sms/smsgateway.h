#pragma once
// The modem gateway without its window: the link to the first port's modem, the initialisation
// steps, the outbox sender, the inbox reader and send-now. Every command goes through the link's
// one queue, so no two conversations overlap. The window shows what it reports.
//
// It writes from its timers and the modem's replies, which may run while a press's question is
// open: each of its writes holds a pass of its own (db::WritePass), deciding nothing of any press.
#include "listing.h"
#include "modemlink.h"
#include "pdu.h"
#include "smsqueue.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <utility>

namespace db { class Connection; }

namespace sms {

class SmsGateway : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int initFirstMs = 2000;      // the first initialisation step after a connect
        int initStepMs = 1000;       // the following steps
        int outboxFirstMs = 2000;    // the outbox timer before the initialisation has ended
        int outboxMs = 5000;         // and after it
        int pauseUnitMs = 100;       // one pause unit: the sender waits 15 between two rows
        int commandTimeoutMs = 10000;
        int sendTimeoutMs = 60000;
    };
    // Failed: certainly not sent (no prompt, or an error result, at every try). Uncertain: the
    // message (or a part) was written and no final result came, or only some parts went out:
    // it is not sent again by the program, a person looks at it. Held: nothing was written, as the
    // modem has not been heard from since a reply came late; it stays queued for the next run.
    // Withheld: its row was no longer held when the text was to go, and nothing was written.
    enum class Outcome { Sent, Failed, PortLost, Uncertain, Held, Withheld };
    // Stores one received message once; returns why it could not ("" when its row is committed
    // or was already there).
    using Storer = std::function<QString(const modem::ReceivedText &)>;

    static const QStringList &initCommands();
    static constexpr int Tries = 3;

    explicit SmsGateway(QObject *parent = nullptr);

    modem::ModemLink &link() { return m_link; }
    void setTiming(const Timing &t);
    const Timing &timing() const { return m_timing; }
    void setConnection(db::Connection *c) { m_db = c; }
    void setStorer(Storer s) { m_storer = std::move(s); }
    void setSimNo(const QString &simNo) { m_simNo = simNo; }
    QString simNo() const { return m_simNo; }
    // The number the outbox sender serves (the window's "From").
    void setSender(const QString &fromNo) { m_sender = fromNo; }

    // Opens the port and restarts the initialisation at step 1; false (and nothing changed but
    // a stopped initialisation) when the port cannot be opened.
    bool connectPort(const QString &device);
    void closePort();
    bool isOpen() const { return m_link.isOpen(); }
    int initStep() const { return m_initStep; }
    bool initialised() const { return m_initDone; }
    QTimer &initTimer() { return m_initTimer; }
    QTimer &outboxTimer() { return m_outboxTimer; }

    // One initialisation step (a tick of the initialisation timer).
    void initTick();
    // One sender run (a tick of the outbox timer): holds the next queued row, sends it and writes
    // its outcome, row after row, until none waits; a write the database refuses ends the run.
    void runOutbox();
    bool outboxRunning() const { return m_outboxRunning; }
    // Lists the SIM, stores each received message and deletes its entries from the SIM once its
    // row is committed. stored: rows added.
    void readInbox(std::function<void(int stored)> done = {});
    // Puts the modem in PDU mode ("AT+CMGF=0"); ok false when it does not answer OK.
    void usePduMode(modem::ReplyHandler done);
    // Sends the composer's message with up to three tries; unless direct, from its row, written
    // and held first, then marked sent, queued or failed. done gets the outcome (Withheld: its row
    // could not be written, or was gone before the text went: nothing went out, nothing is kept).
    void sendNow(const QString &fromNo, const QString &toNo, const QString &body, bool direct,
                 std::function<void(Outcome)> done = {});
    // One message, each of its parts with up to three tries while it certainly did not go out;
    // mayWrite, when given, is asked just before each part's text goes.
    void sendWithTries(const QString &toNo, const QString &body, std::function<void(Outcome)> done,
                       std::function<bool()> mayWrite = {});

signals:
    void log(const QString &text);          // what the port says and the conversations' notes
    void runningCount(int sent);            // messages sent in the current run
    void problem(const QString &text);      // a failure the user must hear of
    void portOpened();
    void portLost(const QString &reason);
    void initFinished();
    void outboxRunFinished();
    void inboxFinished(int stored);

private:
    db::Connection &database() const;
    // places: the SIM places of its entries and a digest of what each holds, remembered with the
    // row under the SIM `sim` until the modem confirms each deleted (none when the SIM is unknown).
    QString storeReceived(const modem::ReceivedText &m, bool *added, const QString &sim, const QHash<int, QString> &places);
    // sim: the SIM the listing is of, as its modem names it; empty when the modem did not say.
    void storeListing(const modem::Reply &r, const QString &sim, std::function<void(int stored)> done);
    // Deletes a SIM entry; its place is forgotten only once the modem says OK (for every SIM when
    // the reading cannot tell which SIM it reads).
    void deleteEntry(int place, const QString &entry, const QString &sim);
    void startOutboxTimer();
    void nextRow();
    void endRun();
    // Writes a held row's outcome; false when refused: the program keeps it (KeptOutcomes) and
    // writes it once the database takes it. gone, when given: set when the row was no longer
    // held, so nothing was written.
    bool finish(const ClaimedRow &row, Finish f, bool *gone = nullptr);
    // A trouble of the sender, said once until a write passes again (a run starts every few seconds).
    void runProblem(const QString &text);
    void sendPart(const QList<modem::pdu::Submit> &parts, int part, int triesLeft, std::function<void(Outcome)> done,
                  std::function<bool()> mayWrite);
    bool saidBefore(const QString &key);   // true when said already; notes it otherwise

    modem::ModemLink m_link;
    Timing m_timing;
    db::Connection *m_db = nullptr;
    Storer m_storer;
    QString m_simNo, m_sender;
    QTimer m_initTimer, m_outboxTimer;
    int m_initStep = 0;
    bool m_initDone = false;
    bool m_outboxRunning = false;
    bool m_inboxRunning = false;
    // SIM entries that stay, said once for the gateway's life (every start and reading after).
    QSet<QString> m_reported;
    quint8 m_nextReference;   // of a long message's parts; a phone joins parts by it
    int m_runRows = 0;
    int m_runSent = 0;
    QString m_runProblem;
};

} // namespace sms

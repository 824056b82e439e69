#include "smsgateway.h"

#include "core/clock.h"
#include "core/writepass.h"
#include "comrecords.h"
#include "database/restorestamp.h"
#include "keptoutcomes.h"
#include "db.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <utility>

namespace sms {

namespace {

// The SIM as its modem names it: its subscriber identity ("AT+CIMI", GSM 07.07), kept as a digest
// so that the database holds no subscriber's identity. Empty when the modem gives none.
QString simIdentity(const modem::Reply &r)
{
    static const QRegularExpression imsi(QStringLiteral("^(?:\\+CIMI: *)?(\\d{6,15})$"));
    const QRegularExpressionMatch m = imsi.match(r.text.trimmed());
    if (!r.ok() || !m.hasMatch())
        return {};
    return QStringLiteral("SIM:")
         + QString::fromLatin1(QCryptographicHash::hash(m.captured(1).toLatin1(), QCryptographicHash::Sha256).toHex());
}

// The message as the clerk knows it: its receiver and its first words.
QString messageName(const ClaimedRow &row)
{
    const QString text = row.body.simplified();
    QString start = text.left(24);
    if (text.size() > start.size()) {
        const qsizetype space = start.lastIndexOf(QLatin1Char(' '));
        if (space > 8)
            start.truncate(space);
        start += QStringLiteral("...");
    }
    return QStringLiteral("The message to %1 (\"%2\")").arg(row.toNo.trimmed(), start);
}

// Why the database did not take a write, in the program's words whatever the engine said, and
// `then`, what the clerk may do about it. A restore on another desk is said in the restore guard's
// own words: only a new login lets this desk write again.
QString refusal(const db::Error &e, const QString &then = {})
{
    if (e.message() == QLatin1String(schema::kRestoredText))
        return e.message();
    if (e.connectionLost())
        return QStringLiteral("The connection to the database server has been lost.") + then;
    if (e.message().contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
        return QStringLiteral("Another program keeps the database file locked.") + then;
    return QStringLiteral("The database could not be written (its disk may be full, or it may be read-only).") + then;
}

// The sender's own trouble: it runs again by itself, so the clerk is not asked to.
const QString kTriesAgain = QStringLiteral("\nThe program tries again by itself every few seconds.");

} // namespace

const QStringList &SmsGateway::initCommands()
{
    static const QStringList c = {
        QStringLiteral("AT"), QStringLiteral("AT+IPR=9600"), QStringLiteral("AT+CNMI=2,1,0,0,0"),
        QStringLiteral("AT+CLIP=1"), QStringLiteral("AT+CMGF=0"), QStringLiteral("AT+CSCS=\"GSM\""),
        QStringLiteral("AT&W")};
    return c;
}

SmsGateway::SmsGateway(QObject *parent)
    // Not 0 at every start: two long messages to one phone soon after a restart would share it.
    : QObject(parent), m_nextReference(quint8(QRandomGenerator::global()->bounded(256)))
{
    m_initTimer.setSingleShot(false);
    // A coarse timer may fire up to 5% early; the modem needs the whole gap between steps.
    m_initTimer.setTimerType(Qt::PreciseTimer);
    m_outboxTimer.setSingleShot(true);
    setTiming(Timing{});
    connect(&m_initTimer, &QTimer::timeout, this, &SmsGateway::initTick);
    connect(&m_outboxTimer, &QTimer::timeout, this, &SmsGateway::runOutbox);
    connect(&m_link, &modem::ModemLink::received, this, &SmsGateway::log);
    connect(&m_link, &modem::ModemLink::portLost, this, &SmsGateway::portLost);
}

void SmsGateway::setTiming(const Timing &t)
{
    m_timing = t;
    m_initTimer.setInterval(m_initStep > 0 ? t.initStepMs : t.initFirstMs);
    m_outboxTimer.setInterval(m_initDone ? t.outboxMs : t.outboxFirstMs);
    m_link.setTimeouts(t.commandTimeoutMs, t.sendTimeoutMs);
}

db::Connection &SmsGateway::database() const
{
    return m_db ? *m_db : gConnection();
}

bool SmsGateway::connectPort(const QString &device)
{
    m_initTimer.stop();
    if (!m_link.open(device))
        return false;
    m_initTimer.start();
    m_initStep = 0;
    emit portOpened();
    return true;
}

void SmsGateway::closePort()
{
    m_link.close();
}

void SmsGateway::initTick()
{
    ++m_initStep;
    m_initTimer.stop();
    m_initTimer.setInterval(m_timing.initStepMs);
    m_initTimer.start();
    const QStringList &cmds = initCommands();
    if (m_initStep >= 1 && m_initStep <= cmds.size() && m_link.isOpen())
        m_link.command(cmds.at(m_initStep - 1));   // the replies are not judged
    if (m_initStep >= cmds.size()) {
        m_initTimer.stop();
        readInbox([this](int) {
            m_initDone = true;
            m_outboxTimer.setInterval(m_timing.outboxMs);
            m_outboxTimer.start();
            emit initFinished();
        });
    }
}

void SmsGateway::startOutboxTimer()
{
    if (!m_outboxRunning)
        m_outboxTimer.start();
}

// ---- sending ------------------------------------------------------------------------------

void SmsGateway::usePduMode(modem::ReplyHandler done)
{
    // Asked before every read and send: a modem reset in text mode would take "AT+CMGS=<length>"
    // for a number and the hex for a text.
    m_link.command(QStringLiteral("AT+CMGF=0"), std::move(done));
}

void SmsGateway::sendWithTries(const QString &toNo, const QString &body, std::function<void(Outcome)> done,
                               std::function<bool()> mayWrite)
{
    const QString number = modem::dialNumber(toNo);
    if (number.isEmpty()) {
        emit log(QStringLiteral("\r\n>>>ERROR SENDING SMS<<< (not a phone number: %1)").arg(toNo));
        QMetaObject::invokeMethod(this, [done] { done(Outcome::Failed); }, Qt::QueuedConnection);
        return;
    }
    sendPart(modem::pdu::submitPdus(number, body, m_nextReference++), 0, Tries, std::move(done), std::move(mayWrite));
}

void SmsGateway::sendPart(const QList<modem::pdu::Submit> &parts, int part, int triesLeft,
                          std::function<void(Outcome)> done, std::function<bool()> mayWrite)
{
    // Once a part went out, a failure leaves the message half sent: a person decides.
    const Outcome failed = part > 0 ? Outcome::Uncertain : Outcome::Failed;
    auto retry = [this, parts, part, triesLeft, done, failed, mayWrite] {
        emit log(QStringLiteral(">>>ERROR SENDING SMS<<<"));
        if (triesLeft > 1)
            sendPart(parts, part, triesLeft - 1, done, mayWrite);
        else
            done(failed);
    };
    usePduMode([this, parts, part, done, retry, mayWrite](const modem::Reply &mode) {
        if (!m_link.isOpen()) {
            done(part > 0 ? Outcome::Uncertain : Outcome::PortLost);
            return;
        }
        if (!mode.ok() && !mode.written) {
            done(part > 0 ? Outcome::Uncertain : Outcome::Held);
            return;
        }
        if (!mode.ok()) {
            retry();
            return;
        }
        const modem::pdu::Submit &p = parts.at(part);
        m_link.sendPdu(p.length, p.hex, [this, parts, part, done, retry, mayWrite](const modem::Reply &r) {
            if (r.withheld) {
                done(part > 0 ? Outcome::Uncertain : Outcome::Withheld);
                return;
            }
            if (r.ok()) {
                if (part + 1 < parts.size())
                    sendPart(parts, part + 1, Tries, done, mayWrite);
                else
                    done(Outcome::Sent);
                return;
            }
            // Written, and no final result: it may have gone out; sending it again could
            // deliver it twice.
            if (r.bodyWritten && r.outcome != modem::Reply::Outcome::Error) {
                emit log(QStringLiteral(">>>SMS NOT CONFIRMED<<< (no answer after the text)"));
                done(Outcome::Uncertain);
                return;
            }
            if (r.outcome == modem::Reply::Outcome::PortClosed) {
                done(part > 0 ? Outcome::Uncertain : Outcome::PortLost);
                return;
            }
            if (!r.written) {
                done(part > 0 ? Outcome::Uncertain : Outcome::Held);
                return;
            }
            retry();
        }, mayWrite);
    });
}

void SmsGateway::runProblem(const QString &text)
{
    if (text != m_runProblem)
        emit problem(text);
    m_runProblem = text;
}

bool SmsGateway::finish(const ClaimedRow &row, Finish f, bool *gone)
{
    const db::WritePass own;
    const QDateTime when = db::now();      // a sent one's sent time, also when it is written later
    try {
        const bool written = finishClaim(database(), row, f, when);
        if (gone)
            *gone = !written;
        if (!written)
            emit log(QStringLiteral("Message %1 was deleted or given up while it was being sent: its outcome is not recorded.")
                         .arg(row.srNo));
        m_runProblem.clear();
        return true;
    } catch (const db::Error &e) {
        // The row stays held, so no desk sends it meanwhile; the program, not this window, keeps
        // the outcome and writes it once the database takes it. A "try again" would send a
        // message the program sends anyway.
        const bool forRestart = KeptOutcomes::current().keep(database(), row, f, when);
        const QString what = f == Finish::Sent        ? QStringLiteral("has been sent")
                           : f == Finish::Uncertain   ? QStringLiteral("may have gone out")
                                                      : QStringLiteral("was not sent");
        const QString then = f == Finish::Queued
            ? QStringLiteral("The program keeps it queued and sends it by itself once the database takes it again: "
                             "do not send it again.")
            : f == Finish::Sent ? QStringLiteral("The program records it as sent by itself once the database takes it again.")
                                : QStringLiteral("The program records it under Failed by itself once the database takes it again.");
        runProblem(QStringLiteral("%1 %2, but the database could not record that:\n%3\n%4%5")
                       .arg(messageName(row), what, refusal(e), then,
                            forRestart ? QString()
                                       : QStringLiteral("\nIt could not be kept for the next start: leave the program "
                                                        "running until then.")));
        return false;
    }
}

void SmsGateway::runOutbox()
{
    m_outboxTimer.stop();
    if (m_outboxRunning)
        return;
    if (!m_link.isOpen()) {
        m_outboxTimer.start();
        emit outboxRunFinished();
        return;
    }
    m_outboxRunning = true;
    m_runRows = 0;
    m_runSent = 0;
    const db::WritePass own;
    std::optional<db::Error> refused;
    const bool written = KeptOutcomes::current().write(database(), &refused);
    // Its file's own trouble stops nothing: said, and the queued messages still go.
    const QString fileProblem = KeptOutcomes::current().takeProblem();
    if (!fileProblem.isEmpty())
        emit problem(fileProblem);
    if (!written) {
        // The outcomes stay kept, their rows held so no desk sends them, and the run ends as any
        // the database refuses, said once: after a restore on another desk in the guard's words,
        // as when nothing was kept; otherwise unless the run's trouble was said already.
        if (refused) {
            const QString words = refusal(*refused, kTriesAgain);
            if (words == QLatin1String(schema::kRestoredText))
                runProblem(QStringLiteral("The queued messages could not be taken for sending:\n") + words);
            else if (m_runProblem.isEmpty())
                runProblem(QStringLiteral("The outcomes of messages sent earlier could not be recorded yet:\n") + words);
        }
        endRun();
        return;
    }
    try {
        for (const qint64 srNo : failAbandonedClaims(database(), db::now()))
            emit log(QStringLiteral("Message %1 was taken by a workstation that stopped before it recorded the outcome: "
                                    "it may have gone out, and is marked failed for a person to check and send again.")
                         .arg(srNo));
    } catch (const db::Error &e) {
        runProblem(QStringLiteral("The queued messages could not be read:\n") + refusal(e, kTriesAgain));
        endRun();
        return;
    }
    nextRow();
}

void SmsGateway::nextRow()
{
    const int gap = m_runRows > 0 ? 15 * m_timing.pauseUnitMs : 0;
    QTimer::singleShot(gap, this, [this] {
        if (!m_outboxRunning)
            return;
        // Sent only once held in a committed write: the row is still there, still queued, and
        // no other desk sends it.
        ClaimedRow row;
        try {
            const db::WritePass own;
            if (!claimNext(database(), m_sender, &row)) {
                endRun();
                return;
            }
            KeptOutcomes::current().identify(database());
        } catch (const db::Error &e) {
            runProblem(QStringLiteral("The queued messages could not be taken for sending:\n") + refusal(e, kTriesAgain));
            endRun();
            return;
        }
        m_runProblem.clear();
        ++m_runRows;
        // Held still as its text goes: a row deleted meanwhile is not sent. When that cannot be
        // read, the row waits for the next run.
        auto held = [this, row] {
            try {
                return stillHeld(database(), row);
            } catch (const db::Error &) {
                return false;
            }
        };
        sendWithTries(row.toNo, row.body, [this, row](Outcome o) {
            // Nothing went out: back in the queue, unless it is gone.
            if (o == Outcome::PortLost || o == Outcome::Held || o == Outcome::Withheld) {
                if (o == Outcome::Held)
                    emit log(QStringLiteral("Message %1 stays queued: the modem has not answered since a reply came late.")
                                 .arg(row.srNo));
                finish(row, Finish::Queued);
                endRun();
                return;
            }
            const bool sent = o == Outcome::Sent;
            if (o == Outcome::Uncertain)
                emit log(QStringLiteral("Message %1 to %2 may have gone out: it is marked failed for a person to check and send again.")
                             .arg(row.srNo).arg(row.toNo));
            if (!finish(row, sent ? Finish::Sent : o == Outcome::Uncertain ? Finish::Uncertain : Finish::Failed)) {
                endRun();
                return;
            }
            if (sent)
                emit runningCount(++m_runSent);
            nextRow();
        }, held);
    });
}

void SmsGateway::endRun()
{
    m_outboxRunning = false;
    m_outboxTimer.start();
    emit outboxRunFinished();
}

void SmsGateway::sendNow(const QString &fromNo, const QString &toNo, const QString &body, bool direct,
                         std::function<void(Outcome)> done)
{
    const QString text = body.trimmed();
    // Kept, it goes only from its row, written now (through the gate of the press) and held by
    // this sender until the outcome is written to it.
    ClaimedRow row;
    if (!direct) {
        QString why;
        try {
            why = claimComposed(database(), fromNo, toNo, text, db::now(), &row);
            if (why.isEmpty())
                KeptOutcomes::current().identify(database());
        } catch (const db::Error &e) {
            why = e.connectionLost() ? QString::fromLatin1(db::kConnectionLostText)
                                     : refusal(e, QStringLiteral("\nPlease try again once the database can be written again."));
        }
        if (!why.isEmpty()) {
            emit problem(QStringLiteral("The message was not stored:\n") + why);
            QMetaObject::invokeMethod(this, [done] { if (done) done(Outcome::Withheld); }, Qt::QueuedConnection);
            return;
        }
    }
    auto held = [this, row] {
        try {
            return stillHeld(database(), row);
        } catch (const db::Error &) {
            return false;
        }
    };
    sendWithTries(toNo, text, [this, row, direct, done](Outcome o) {
        startOutboxTimer();
        bool gone = false;      // deleted meanwhile (Delete All SMS Data): nothing of it is kept
        if (!direct) {
            // The outcome of the send its gate let through when pressed, written to the row it
            // wrote then: the same action, whatever the rights are by now.
            finish(row, o == Outcome::Sent        ? Finish::Sent
                        : o == Outcome::Uncertain ? Finish::Uncertain
                                                  : Finish::Queued, &gone);
            // Withheld only as its row could not be read: kept and queued again, the sender sends it.
            if (o == Outcome::Withheld && !gone)
                o = Outcome::Failed;
        }
        if (o == Outcome::Uncertain)
            emit problem(direct || gone ? QStringLiteral("The modem did not confirm the message: it may or may not have been sent.")
                                : QStringLiteral("The modem did not confirm the message: it may or may not have been sent. "
                                                 "It is kept under Failed, to be sent again once you know it did not arrive."));
        if (done)
            done(o);
    }, direct ? std::function<bool()>() : std::function<bool()>(held));
}

// ---- receiving ----------------------------------------------------------------------------

QString SmsGateway::storeReceived(const modem::ReceivedText &m, bool *added, const QString &sim, const QHash<int, QString> &places)
{
    *added = false;
    if (m_storer) {
        const QString why = m_storer(m);
        *added = why.isEmpty();
        return why;
    }
    db::Connection &c = database();
    // One without the network's stamp is stamped by the server's clock, as the other desks read it.
    QDateTime readAt;
    try {
        readAt = db::serverNow(c);
    } catch (const db::Error &e) {
        return e.message();
    }
    const QDateTime stamp = m.stamp.isValid() ? m.stamp : readAt;
    const QString body = m.body.left(500);
    // Said once, by the gateway, rather than in a box of the queue's own as well.
    const QString problem = ComRecordProblem(m.sender, m_simNo, body);
    if (!problem.isEmpty())
        return problem;
    // A row and the names of the parts it holds.
    auto add = [&](const QString &text, const QDateTime &at, const QList<modem::ReceivedPart> &parts) {
        qint64 srNo = 0;
        if (!AddComRecord(c, m.sender, m_simNo, text, at, true, nullptr, &srNo))
            return false;
        for (const modem::ReceivedPart &p : parts)
            if (p.stamp.isValid())
                c.exec(QStringLiteral("INSERT INTO ComParts (ComSrNo, Reference, PartCount, PartNo, SCTime) VALUES (?, ?, ?, ?, ?)"),
                       {srNo, p.reference, p.parts, p.part, p.moment()});
        return true;
    };
    bool earlier = false;   // a row stored before the names were kept reads the same
    try {
        db::Transaction t(c);
        bool ok = true;
        if (m.parts.isEmpty()) {
            // The network's name of a single message: its sender, time stamp with its zone and
            // text. One without a valid stamp has no name: the reading's time names nothing the
            // network sent, so its row is never one this message repeats. Nor is a row stored
            // before the names were kept: its time is a stamp's digits or the time it was read,
            // and nothing tells which.
            const modem::ReceivedPart name{-1, 1, 1, m.stamp, body, m.zone};
            *added = !m.stamp.isValid() || c.scalar(QStringLiteral(
                "SELECT COUNT(*) FROM ComRecords r WHERE r.IsSMS = 0 AND r.FromNo = ? AND r.ComTime = ? AND r.Body = ? "
                "AND EXISTS (SELECT 1 FROM ComParts p WHERE p.ComSrNo = r.SrNo AND p.PartCount = 1 "
                "AND p.Reference = -1 AND p.SCTime = ?)"),
                {m.sender, stamp, body, name.moment()}, 0).toInt() == 0;
            ok = !*added || add(body, stamp, {name});
            // Stored all the same, but said: it may be one of those left on the SIM.
            earlier = *added && m.stamp.isValid() && c.scalar(QStringLiteral(
                "SELECT COUNT(*) FROM ComRecords r WHERE r.IsSMS = 0 AND r.FromNo = ? AND r.ComTime = ? AND r.Body = ? "
                "AND EXISTS (SELECT 1 FROM ComParts p WHERE p.ComSrNo = r.SrNo AND p.Reference = -2)"),
                {m.sender, stamp, body}, 0).toInt() > 0;
        } else {
            // A part stored already (its delete was lost, or the network delivered it again) is
            // not stored again, whatever its text; the others are.
            QList<modem::ReceivedPart> fresh;
            for (const modem::ReceivedPart &p : m.parts)
                if (!p.stamp.isValid() || c.scalar(QStringLiteral(
                        "SELECT COUNT(*) FROM ComParts p INNER JOIN ComRecords r ON r.SrNo = p.ComSrNo WHERE r.IsSMS = 0 "
                        "AND r.FromNo = ? AND p.Reference = ? AND p.PartCount = ? AND p.PartNo = ? AND p.SCTime = ?"),
                        {m.sender, p.reference, p.parts, p.part, p.moment()}, 0).toInt() == 0)
                    fresh << p;
            *added = !fresh.isEmpty();
            if (fresh.size() == m.parts.size())
                ok = add(body, stamp, m.parts);
            else
                for (const modem::ReceivedPart &p : fresh)
                    ok = ok && add(p.body.left(500), p.stamp.isValid() ? p.stamp : readAt, {p});
        }
        if (!ok) {
            *added = false;
            return QStringLiteral("The message could not be stored.");
        }
        for (auto p = places.cbegin(); !sim.isEmpty() && p != places.cend(); ++p) {
            c.exec(QStringLiteral("DELETE FROM ComSimPlaces WHERE SimNo = ? AND Place = ?"), {sim, p.key()});
            c.exec(QStringLiteral("INSERT INTO ComSimPlaces (SimNo, Place, Entry) VALUES (?, ?, ?)"), {sim, p.key(), p.value()});
        }
        t.commit();
    } catch (const db::Error &e) {
        *added = false;
        return e.message();
    }
    if (earlier)
        emit log(QStringLiteral("\r\nThe message from %1 stamped %2 is stored, though one stored by an earlier version reads the "
                                "same: it may be that one, left on the SIM.\r\n").arg(m.sender, m.stamp.toString(QStringLiteral("yy/MM/dd HH:mm:ss"))));
    return {};
}

void SmsGateway::readInbox(std::function<void(int stored)> done)
{
    if (!m_link.isOpen() || m_inboxRunning) {
        if (done)
            QMetaObject::invokeMethod(this, [done] { done(0); }, Qt::QueuedConnection);
        return;
    }
    m_inboxRunning = true;
    usePduMode([this, done](const modem::Reply &mode) {
        if (!mode.ok()) {
            emit log(QStringLiteral(">>>THE MODEM DID NOT TAKE PDU MODE (AT+CMGF=0): NOTHING READ<<<"));
            storeListing(mode, {}, done);
            return;
        }
        // The SIM's places are known by the SIM itself (its subscriber identity), asked at every
        // reading: a number desks share or change names no SIM, and the SIM may be another since.
        m_link.command(QStringLiteral("AT+CIMI"), [this, done, mode](const modem::Reply &id) {
            const QString sim = simIdentity(id);
            if (sim.isEmpty() && !saidBefore(QStringLiteral("no SIM identity")))
                emit log(QStringLiteral("\r\nThe modem does not name its SIM (AT+CIMI): a message whose delete from the SIM "
                                        "is not confirmed may be stored again.\r\n"));
            m_link.command(QStringLiteral("AT+CMGL=4"), [this, done, mode, id, sim](const modem::Reply &r) {
                modem::Reply listing = r;
                listing.unsolicited = mode.unsolicited + id.unsolicited + r.unsolicited;
                storeListing(listing, sim, done);
            });
        });
    });
}

void SmsGateway::deleteEntry(int place, const QString &entry, const QString &sim)
{
    m_link.command(QStringLiteral("AT+CMGD=%1").arg(place), [this, place, entry, sim](const modem::Reply &r) {
        if (!r.ok())
            return;
        try {
            const db::WritePass own;
            db::Connection &c = database();
            db::Transaction t(c);
            // A reading that cannot tell its SIM may have emptied the place of any SIM that kept
            // this entry there: forgotten for each (its Entry emptied), so that a message put
            // there next is stored, and that SIM's desk says so if it stores its own entry again.
            if (sim.isEmpty())
                c.exec(QStringLiteral("UPDATE ComSimPlaces SET Entry = '' WHERE Place = ? AND Entry = ?"), {place, entry});
            else
                c.exec(QStringLiteral("DELETE FROM ComSimPlaces WHERE SimNo = ? AND Place = ? AND Entry = ?"), {sim, place, entry});
            t.commit();
        } catch (const db::Error &) {
            // Forgotten at the next reading that lists the place empty or holding another entry.
        }
    });
}

bool SmsGateway::saidBefore(const QString &key)
{
    if (m_reported.contains(key))
        return true;
    m_reported.insert(key);
    return false;
}

void SmsGateway::storeListing(const modem::Reply &r, const QString &sim, std::function<void(int stored)> done)
{
    const db::WritePass own;
    for (const QString &u : r.unsolicited)
        if (u.compare(QLatin1String("RING"), Qt::CaseInsensitive) == 0) {
            m_link.command(QStringLiteral("ATH"));   // a call is coming in: hang up
            break;
        }
    int stored = 0;
    if (r.ok()) {
        QList<modem::StoredMessage> entries = modem::parseListing(r.text);
        for (const modem::StoredMessage &e : entries) {
            if (e.problem.isEmpty() || !e.received())
                continue;
            // Said once, not at every reading while it stays.
            const QString said = QStringLiteral("The message %1 on the SIM does not read (%2) and stays there.")
                                     .arg(e.index).arg(e.problem);
            if (!saidBefore(said))
                emit problem(said);
        }
        // An entry in a place whose delete the modem did not confirm, listed there again as it
        // was, is the one stored already; a place listed empty or holding another entry was freed.
        // The stored one was listed before, so the modem lists it read: an unread entry there is
        // a new message the modem put in the place its late-answered delete freed.
        auto digest = [](const modem::StoredMessage &e) {
            const QString all = QStringList{e.sender, e.stamp.toString(Qt::ISODate), QString::number(e.zone),
                                            QString::number(e.reference), QString::number(e.parts), QString::number(e.part),
                                            QString::number(e.eightBit), QString::fromLatin1(e.octets.toHex()), e.body}
                                    .join(QLatin1Char('|'));
            return QString::fromLatin1(QCryptographicHash::hash(all.toUtf8(), QCryptographicHash::Sha256).toHex());
        };
        QHash<int, QString> listed, undeleted;
        QSet<int> unread, earlierPlaces;
        // Places whose entry, listed read, may be one stored before though this SIM keeps no
        // place for it: the reason, said as it is stored.
        QHash<int, QString> doubt;
        for (const modem::StoredMessage &e : entries)
            if (e.received() && e.problem.isEmpty()) {
                listed.insert(e.index, digest(e));
                if (e.status == 0)
                    unread.insert(e.index);
            }
        try {
            db::Connection &c = database();
            // The places an earlier version kept under this gateway's number name no SIM and are
            // never matched: an entry there without a time stamp is stored a second time, said.
            // Another desk's number is its own to take.
            const QVariantList numbered{m_simNo, QStringLiteral("SIM:%")};
            const Recordset before = c.query(QStringLiteral("SELECT Place FROM ComSimPlaces WHERE SimNo = ? AND SimNo NOT LIKE ?"), numbered);
            for (int i = 0; i < before.rowCount(); ++i)
                earlierPlaces.insert(before.value(i, 0).toInt());
            if (!earlierPlaces.isEmpty()) {
                db::Transaction t(c);
                c.exec(QStringLiteral("DELETE FROM ComSimPlaces WHERE SimNo = ? AND SimNo NOT LIKE ?"), numbered);
                t.commit();
            }
            // A SIM the modem does not name has no places known: each entry is stored.
            const Recordset rs = sim.isEmpty() ? Recordset()
                : c.query(QStringLiteral("SELECT Place, Entry FROM ComSimPlaces WHERE SimNo = ?"), {sim});
            auto listedRead = [&](int place) { return listed.contains(place) && !unread.contains(place); };
            QList<int> freed;
            for (int i = 0; i < rs.rowCount(); ++i) {
                const int place = rs.value(i, QStringLiteral("Place")).toInt();
                const QString entry = rs.text(i, QStringLiteral("Entry"));
                if (entry.isEmpty() && listedRead(place))
                    doubt.insert(place, QStringLiteral("this SIM kept that place as one whose delete was not confirmed, and a "
                                                       "reading of a modem that did not name its SIM deleted an equal message there"));
                if (!entry.isEmpty() && listed.value(place) == entry && listedRead(place))
                    undeleted.insert(place, listed.value(place));
                else
                    freed << place;
            }
            // The same entry kept by another SIM in that place: the modem may name its SIM otherwise
            // from one reading to the next.
            const Recordset others = sim.isEmpty() ? Recordset()
                : c.query(QStringLiteral("SELECT Place, Entry FROM ComSimPlaces WHERE SimNo <> ? AND SimNo LIKE ?"), {sim, QStringLiteral("SIM:%")});
            for (int i = 0; i < others.rowCount(); ++i) {
                const int place = others.value(i, QStringLiteral("Place")).toInt();
                if (!undeleted.contains(place) && !doubt.contains(place) && listedRead(place)
                    && listed.value(place) == others.text(i, QStringLiteral("Entry")))
                    doubt.insert(place, QStringLiteral("the modem named another SIM when an equal message there was kept as one whose "
                                                       "delete was not confirmed"));
            }
            if (!freed.isEmpty()) {
                db::Transaction t(c);
                for (int place : freed)
                    c.exec(QStringLiteral("DELETE FROM ComSimPlaces WHERE SimNo = ? AND Place = ?"), {sim, place});
                t.commit();
            }
        } catch (const db::Error &e) {
            // Nothing is stored or deleted while what the SIM held cannot be told.
            emit problem(QStringLiteral("The messages on the SIM were not read:\n") + e.message());
            entries.clear();
        }
        QList<modem::StoredMessage> fresh;
        for (const modem::StoredMessage &e : entries) {
            if (undeleted.contains(e.index))
                deleteEntry(e.index, undeleted.value(e.index), sim);
            else
                fresh << e;
        }
        // The rest are each a message of their own, or a repeat only by the network's name.
        const QList<modem::ReceivedText> texts = modem::receivedTexts(fresh, 500);
        // An entry that stays, named to say so once (every start and reading after).
        auto entryKey = [](const modem::ReceivedText &m) {
            QStringList key;
            for (int i : m.indexes)
                key << QString::number(i);
            return key.join(QLatin1Char(',')) + QLatin1Char('|') + m.sender + QLatin1Char('|')
                 + m.stamp.toString(Qt::ISODate) + QLatin1Char('|') + m.body;
        };
        for (const modem::ReceivedText &m : texts) {
            QStringList indexes;
            for (int i : m.indexes)
                indexes << QString::number(i);
            const QString crlf = QStringLiteral("\r\n");
            emit log(QStringLiteral("Index : ") + indexes.join(QLatin1Char(',')) + crlf
                     + QStringLiteral("R/U : ") + m.status + crlf + QStringLiteral("Mob # : ") + m.sender + crlf
                     + QStringLiteral("CNT. : ") + m.name + crlf
                     + QStringLiteral("Date : ") + m.stamp.toString(QStringLiteral("yy/MM/dd")) + crlf
                     + QStringLiteral("Time : ") + m.stamp.toString(QStringLiteral("HH:mm:ss")) + crlf
                     + QStringLiteral("Body : ") + m.body + crlf);
            // An empty message has nothing to keep; any other is deleted only once stored.
            bool added = false;
            QHash<int, QString> places;
            for (int i : m.indexes)
                places.insert(i, listed.value(i));
            const QString why = m.body.isEmpty() ? QString() : storeReceived(m, &added, sim, places);
            if (!why.isEmpty()) {
                const QString entry = entryKey(m);
                if (!saidBefore(entry))
                    emit problem(QStringLiteral("The message %1 from %2 was not stored and stays on the SIM:\n%3")
                                     .arg(indexes.join(QLatin1Char(','))).arg(m.sender, why));
                continue;
            }
            stored += added;
            for (int i : m.indexes) {
                const QString why = earlierPlaces.contains(i)
                                        ? QStringLiteral("an earlier version kept that place as one whose delete was not confirmed")
                                        : doubt.value(i);
                if (added && !m.stamp.isValid() && !why.isEmpty())
                    emit log(QStringLiteral("\r\nThe message from %1 in place %2 is stored, though %3: it may be stored a second time.\r\n")
                                 .arg(m.sender).arg(i).arg(why));
                deleteEntry(i, listed.value(i), sim);
            }
        }
    }
    m_inboxRunning = false;
    emit inboxFinished(stored);
    if (done)
        done(stored);
}

} // namespace sms

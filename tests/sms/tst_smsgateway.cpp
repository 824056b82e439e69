// The gateway's queue rules on both engines, with the modem simulated on a pseudo-terminal:
// which rows are sent and how they are marked (a send that may have gone out is never sent
// again), what arrives of a queued text, how received messages are stored once and deleted
// from the SIM only after, texts that look like modem output, send-now, lost replies and a
// modem that vanishes.
#include "core/clock.h"
#include "db.h"
#include "fakemodem.h"
#include "keptoutcomes.h"
#include "msganswer.h"
#include "pdu.h"
#include "schema.h"
#include "smsfixtures.h"
#include "smsgateway.h"
#include "smsqueue.h"
#include "smstools.h"
#include "testdb.h"
#include "upgrade.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using Answer = FakeModem::Answer;
using sms::SmsGateway;
Q_DECLARE_METATYPE(FakeModem::Answer)

namespace {
const QString Sim = QStringLiteral("03001110000");

qint64 queueRow(const QString &from, const QString &to, const QString &body, const QDateTime &at,
                int processed = 0, int failed = 0)
{
    const testdb::FixtureWrite fixture;
    return gConnection().insertReturning(QStringLiteral(
        "INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, SentTime, HostName, IsSMS, IsProcessed, IsFailed) "
        "VALUES (?, ?, ?, ?, ?, '', 1, ?, ?)"), {from, to, body, at, at, processed, failed}, QStringLiteral("SrNo"));
}

struct Flags { int processed, failed; };
Flags flags(qint64 srNo)
{
    const Recordset rs = gConnection().query(
        QStringLiteral("SELECT IsProcessed, IsFailed FROM ComRecords WHERE SrNo = ?"), {srNo});
    return {rs.value(0, QStringLiteral("IsProcessed")).toInt(), rs.value(0, QStringLiteral("IsFailed")).toInt()};
}

int count(const QString &where = QStringLiteral("1 = 1"))
{
    return gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE ") + where).toInt();
}

FakeModem::Message stored(const QString &sender, const QString &body, const QString &stamp = QStringLiteral("11/05/01,14:22:33+20"))
{
    FakeModem::Message m;
    m.sender = sender;
    m.body = body;
    m.stamp = stamp;
    return m;
}

QStringList bodies(const QString &where = QStringLiteral("IsSMS = 0"))
{
    const Recordset rs = gConnection().query(QStringLiteral("SELECT Body FROM ComRecords WHERE ") + where + QStringLiteral(" ORDER BY SrNo"));
    QStringList out;
    for (int i = 0; i < rs.rowCount(); ++i)
        out << rs.value(i, 0).toString();
    return out;
}
// The database as a program of `version` stamped it (inside its write), brought up to date as the
// program's start does it, under the start's pass.
void upgradeFrom(int version)
{
    {
        const testdb::FixtureWrite fixture;
        db::Transaction t(gConnection());
        schema::stampVersion(gConnection(), version);
        t.commit();
    }
    const db::WritePass start;
    schema::prepare(gConnection());
}

} // namespace

class TestSmsGateway : public QObject {
    Q_OBJECT
    FakeModem *fake = nullptr;
    SmsGateway *gw = nullptr;

    void runOnce()
    {
        QSignalSpy done(gw, &SmsGateway::outboxRunFinished);
        gw->runOutbox();
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
    }
    void readInbox()
    {
        QSignalSpy done(gw, &SmsGateway::inboxFinished);
        gw->readInbox();
        QVERIFY(done.wait(5000));
        // The deletes; waited for in small steps, as a test reads many times.
        QElapsedTimer waited;
        waited.start();
        while (gw->link().busy() && waited.elapsed() < 5000)
            QTest::qWait(1);
        QVERIFY(!gw->link().busy());
    }
    int cmgsCount() const
    {
        int n = 0;
        for (const QString &c : fake->commandTexts())
            n += c.startsWith(QLatin1String("AT+CMGS="));
        return n;
    }

    // A delete left unanswered costs a few timeouts: shorter ones for tests of many.
    void quickTimeout()
    {
        SmsGateway::Timing t = gw->timing();
        t.commandTimeoutMs = 200;
        gw->setTiming(t);
    }

    // A gateway on the simulated modem, as the window makes one (again after a restart).
    void newGateway()
    {
        delete gw;
        gw = new SmsGateway;
        SmsGateway::Timing t;
        t.pauseUnitMs = 1;
        t.commandTimeoutMs = 600;
        t.sendTimeoutMs = 600;
        gw->setTiming(t);
        gw->setSimNo(Sim);
        gw->setSender(Sim);
        QVERIFY(gw->link().open(fake->slavePath()));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }
    void init()
    {
        testdb::fresh();
        fake = new FakeModem;
        newGateway();
    }
    void cleanup()
    {
        db::setClock(QDateTime());
        delete gw;
        gw = nullptr;
        delete fake;
    }

    void outboxSelection()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime morning(QDate::currentDate(), QTime(0, 0));
        queueRow(Sim, QStringLiteral("0301"), QStringLiteral("yesterday"), morning.addSecs(-1));
        queueRow(QStringLiteral("03009999999"), QStringLiteral("0302"), QStringLiteral("other sender"), now);
        queueRow(Sim, QStringLiteral("0303"), QStringLiteral("done"), now, 1, 0);
        queueRow(Sim, QStringLiteral("0304"), QStringLiteral("failed"), now, 0, 1);
        const qint64 ring = queueRow(Sim, QStringLiteral("0305"), QStringLiteral("rInG"), now);
        const qint64 a = queueRow(Sim, QStringLiteral("0306"), QStringLiteral("first"), now);
        const qint64 b = queueRow(Sim, QStringLiteral("0307"), QStringLiteral("second"), morning);
        const qint64 c = queueRow(Sim, QStringLiteral("0308-"), QStringLiteral("third"), now.addSecs(-60));
        runOnce();
        QStringList sentTo;
        for (const auto &s : fake->sent())
            sentTo << s.number + QLatin1Char('=') + s.body;
        QCOMPARE(sentTo, (QStringList{QStringLiteral("0306=first"), QStringLiteral("0307=second"), QStringLiteral("0308=third")}));
        for (qint64 k : {a, b, c})
            QCOMPARE(flags(k).processed, 1);
        QCOMPARE(flags(ring).processed, 0);
        QCOMPARE(count(QStringLiteral("IsProcessed = 1")), 4);
        QCOMPARE(count(QStringLiteral("IsFailed = 1")), 1);
    }

    // Sent again only when it certainly did not go out; one that may have is marked failed.
    void sendOutcome_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("tries");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("arrived");
        QTest::newRow("+CMGS and OK") << QList<Answer>{Answer::Normal} << 1 << true << 1;
        QTest::newRow("OK without +CMGS: once") << QList<Answer>{Answer::OkOnly} << 1 << true << 1;
        QTest::newRow("ERROR then success") << QList<Answer>{Answer::Error, Answer::Normal} << 2 << true << 1;
        QTest::newRow("no prompt then success") << QList<Answer>{Answer::Silent, Answer::Normal} << 2 << true << 1;
        QTest::newRow("three certain failures") << QList<Answer>{Answer::CmsError, Answer::Silent, Answer::Error} << 3 << false << 0;
        QTest::newRow("reply lost: not again") << QList<Answer>{Answer::LostReply, Answer::Normal} << 1 << false << 1;
        QTest::newRow("garbage after the text: not again") << QList<Answer>{Answer::Error, Answer::Garbage, Answer::Normal} << 2 << false << 1;
    }
    void sendOutcome()
    {
        QFETCH(QList<Answer>, answers);
        fake->setSendAnswers(answers);
        const qint64 row = queueRow(Sim, QStringLiteral("03005550000"), QStringLiteral("Your bill"), QDateTime::currentDateTime());
        QSignalSpy running(gw, &SmsGateway::runningCount);
        runOnce();
        QTEST(cmgsCount(), "tries");
        QTEST(int(fake->sent().size()), "arrived");
        QFETCH(bool, sent);
        QCOMPARE(flags(row).processed, sent ? 1 : 0);
        QCOMPARE(flags(row).failed, sent ? 0 : 1);
        QCOMPARE(running.count(), sent ? 1 : 0);
        // Marked once: the next run sends nothing more.
        fake->clearLog();
        runOnce();
        QCOMPARE(cmgsCount(), 0);
    }

    // What was queued is what arrives: any text, any length the queue holds.
    void queuedIsWhatArrives_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("messages");
        const QString urdu = QStringLiteral("\u0622\u067e \u06a9\u0627 \u06a9\u0645\u0631\u06c1 \u062a\u06cc\u0627\u0631 \u06c1\u06d2\u06d4 ");
        QTest::newRow("GSM 7-bit") << QStringLiteral("Room 101 @ 14:00, \u00a3 & \u00e9 ok") << 1;
        QTest::newRow("euro sign") << QStringLiteral("Your bill: \u20ac 120 {paid}") << 1;
        QTest::newRow("Urdu") << urdu << 1;
        QTest::newRow("161 characters") << QString(160, QLatin1Char('z')) + QLatin1Char('!') << 2;
        QTest::newRow("400 characters") << QStringLiteral("Dear guest, ").repeated(34).left(400) << 3;
        QTest::newRow("Urdu over one message") << urdu.repeated(5) << 2;
    }
    void queuedIsWhatArrives()
    {
        QFETCH(QString, body);
        const qint64 row = queueRow(Sim, QStringLiteral("+923005550000"), body, QDateTime::currentDateTime());
        runOnce();
        QCOMPARE(flags(row).processed, 1);
        QTEST(int(fake->sent().size()), "messages");
        QCOMPARE(fake->arrived().size(), 1);
        QCOMPARE(fake->arrived().first().number, QStringLiteral("+923005550000"));
        QCOMPARE(fake->arrived().first().body, body);
    }

    // Two long messages to one phone: each keeps its own parts.
    void twoLongMessagesToOnePhone()
    {
        const QString first = QString(200, QLatin1Char('1')), second = QString(200, QLatin1Char('2'));
        queueRow(Sim, QStringLiteral("03005550000"), first, QDateTime::currentDateTime());
        queueRow(Sim, QStringLiteral("03005550000"), second, QDateTime::currentDateTime());
        runOnce();
        QCOMPARE(fake->sent().size(), 4);
        QCOMPARE(fake->arrived().size(), 2);
        QCOMPARE(fake->arrived().at(0).body, first);
        QCOMPARE(fake->arrived().at(1).body, second);
    }

    // The first send's answer comes after the link gave up on it, the second's in time, the third
    // text never goes out: only the second is marked sent.
    void lateReplyIsNotTheNextSends()
    {
        SmsGateway::Timing t = gw->timing();
        t.commandTimeoutMs = 1500;
        t.sendTimeoutMs = 1500;
        gw->setTiming(t);
        fake->setSendAnswers({Answer::Normal, Answer::Normal, Answer::Dropped});
        fake->delayReplies(QStringLiteral("AT+CMGS="), {2000, 1000});
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 first = queueRow(Sim, QStringLiteral("03005550001"), QStringLiteral("first"), now);
        const qint64 second = queueRow(Sim, QStringLiteral("03005550002"), QStringLiteral("second"), now);
        const qint64 third = queueRow(Sim, QStringLiteral("03005550003"), QStringLiteral("third"), now);
        runOnce();
        QCOMPARE(fake->sent().size(), 2);
        QCOMPARE((QList<int>{flags(first).processed, flags(first).failed}), (QList<int>{0, 1}));
        QCOMPARE((QList<int>{flags(second).processed, flags(second).failed}), (QList<int>{1, 0}));
        QCOMPARE((QList<int>{flags(third).processed, flags(third).failed}), (QList<int>{0, 1}));
    }

    // Row 1's answer comes five send timeouts late, in pieces of 7 bytes, from a modem that takes
    // one command at a time: the questions asked meanwhile are answered in a row once it is free.
    // Each answer is its own question's, nothing is written into a text, and a row whose command
    // was never written stays queued and goes once.
    void veryLateReplyKeepsTheQueue()
    {
        SmsGateway::Timing t = gw->timing();
        t.commandTimeoutMs = 800;
        t.sendTimeoutMs = 1500;
        gw->setTiming(t);
        fake->setOneAtATime(true);
        fake->setChunkSize(7);
        fake->delayReplies(QStringLiteral("AT+CMGS="), {7500});
        const QDateTime now = QDateTime::currentDateTime();
        QList<qint64> rows;
        QStringList texts;
        for (int i = 1; i <= 4; ++i) {
            texts << QStringLiteral("text %1").arg(i);
            rows << queueRow(Sim, QStringLiteral("0300555000%1").arg(i), texts.last(), now);
        }
        runOnce();
        QCOMPARE((QList<int>{flags(rows.at(0)).processed, flags(rows.at(0)).failed}), (QList<int>{0, 1}));
        QCOMPARE((QList<int>{flags(rows.at(1)).processed, flags(rows.at(1)).failed}), (QList<int>{0, 0}));
        QElapsedTimer waited;
        waited.start();
        while (flags(rows.at(3)).processed == 0 && waited.elapsed() < 40000)
            runOnce();
        for (int i = 1; i <= 3; ++i)
            QCOMPARE((QList<int>{flags(rows.at(i)).processed, flags(rows.at(i)).failed}), (QList<int>{1, 0}));
        QStringList arrived;
        for (const FakeModem::Sent &s : fake->arrived())
            arrived << s.body;
        QCOMPARE(arrived, texts);
        QCOMPARE(cmgsCount(), 4);
    }

    // A modem that answers the question after a timeout with ERROR, or never: nothing but the
    // questions is written, the rows wait queued and go once the port is opened again.
    void unansweredQuestionKeepsTheQueue_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("ERROR") << QByteArray("\r\nERROR\r\n");
        QTest::newRow("never") << QByteArray();
    }
    void unansweredQuestionKeepsTheQueue()
    {
        QFETCH(QByteArray, answer);
        fake->setSendAnswers({Answer::LostReply});
        fake->setAnswer(QStringLiteral("AT+CMGF?"), answer);
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 first = queueRow(Sim, QStringLiteral("03005550001"), QStringLiteral("first"), now);
        const qint64 second = queueRow(Sim, QStringLiteral("03005550002"), QStringLiteral("second"), now);
        const qint64 third = queueRow(Sim, QStringLiteral("03005550003"), QStringLiteral("third"), now);
        runOnce();
        runOnce();
        QCOMPARE(flags(first).failed, 1);
        for (const qint64 row : {second, third})
            QCOMPARE((QList<int>{flags(row).processed, flags(row).failed}), (QList<int>{0, 0}));
        QCOMPARE(cmgsCount(), 1);

        fake->clearAnswer(QStringLiteral("AT+CMGF?"));
        QVERIFY(gw->link().open(fake->slavePath()));
        runOnce();
        for (const qint64 row : {second, third})
            QCOMPARE((QList<int>{flags(row).processed, flags(row).failed}), (QList<int>{1, 0}));
        QCOMPARE(cmgsCount(), 3);
    }

    // The modem switched off as the question after a lost reply comes, and on again 30 s later
    // (scaled): the rows wait queued, and go once it answers, without opening the port again.
    void modemOffAndOnSendsTheQueue()
    {
        fake->setSendAnswers({Answer::LostReply});
        bool once = false;
        connect(fake, &FakeModem::commandReceived, fake, [&](const QString &c) {
            if (c == QLatin1String("AT+CMGF?") && !once) {
                once = true;
                fake->powerOff(1800);
            }
        });
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 first = queueRow(Sim, QStringLiteral("03005550001"), QStringLiteral("first"), now);
        const qint64 second = queueRow(Sim, QStringLiteral("03005550002"), QStringLiteral("second"), now);
        runOnce();
        QCOMPARE(flags(first).failed, 1);
        QCOMPARE((QList<int>{flags(second).processed, flags(second).failed}), (QList<int>{0, 0}));
        for (int runs = 0; runs < 6 && flags(second).processed == 0; ++runs)
            runOnce();
        QCOMPARE((QList<int>{flags(second).processed, flags(second).failed}), (QList<int>{1, 0}));
        QCOMPARE(fake->arrived().size(), 2);
        QCOMPARE(fake->arrived().last().body, QStringLiteral("second"));
    }

    // A part fails for good after others went out: the guest holds half a message, a person decides.
    void partFailsAfterOthers()
    {
        fake->setSendAnswers({Answer::Normal, Answer::Error, Answer::Error, Answer::Error});
        const qint64 row = queueRow(Sim, QStringLiteral("0300"), QString(200, QLatin1Char('q')), QDateTime::currentDateTime());
        runOnce();
        QCOMPARE(cmgsCount(), 4);
        QCOMPARE(flags(row).processed, 0);
        QCOMPARE(flags(row).failed, 1);
    }

    void inboxStoresThenDeletes()
    {
        fake->addMessage(stored(QStringLiteral("+923001234567"), QStringLiteral("BOOK a room, please")));
        fake->addMessage(stored(QStringLiteral("03007654321"), QStringLiteral("two\r\nlines")));
        fake->addMessage(stored(QStringLiteral("03007654321"), QString()));
        fake->injectUnsolicited(QStringLiteral("RING"));
        QSignalSpy done(gw, &SmsGateway::inboxFinished);
        gw->readInbox();
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 5000));
        QCOMPARE(done.first().first().toInt(), 2);
        QTRY_VERIFY(fake->messages().isEmpty());
        QVERIFY(fake->commandTexts().contains(QStringLiteral("ATH")));
        const Recordset rs = gConnection().query(QStringLiteral(
            "SELECT FromNo, ToNo, Body, ComTime, IsSMS, IsProcessed, IsFailed FROM ComRecords ORDER BY SrNo"));
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.value(0, QStringLiteral("FromNo")).toString(), QStringLiteral("+923001234567"));
        QCOMPARE(rs.value(0, QStringLiteral("ToNo")).toString(), Sim);
        QCOMPARE(rs.value(0, QStringLiteral("Body")).toString(), QStringLiteral("BOOK a room, please"));
        QCOMPARE(db::toDateTime(rs.value(0, QStringLiteral("ComTime"))), QDateTime(QDate(2011, 5, 1), QTime(14, 22, 33)));
        QCOMPARE(rs.value(0, QStringLiteral("IsSMS")).toInt(), 0);
        QCOMPARE(rs.value(1, QStringLiteral("Body")).toString(), QStringLiteral("two\r\nlines"));
    }

    void storeFailureKeepsMessage_data()
    {
        QTest::addColumn<bool>("injected");
        QTest::newRow("injected failure") << true;
        QTest::newRow("sender too long for the queue") << false;
    }
    void storeFailureKeepsMessage()
    {
        QFETCH(bool, injected);
        MessageAnswerer answers;
        const int bad = fake->addMessage(stored(injected ? QStringLiteral("0300111") : QStringLiteral("HOTEL-PROMOTIONS-SENDER-X"),
                                                QStringLiteral("keep me")));
        fake->addMessage(stored(QStringLiteral("0300222"), QStringLiteral("store me")));
        if (injected)
            gw->setStorer([](const modem::ReceivedText &m) {
                return m.sender == QLatin1String("0300111") ? QStringLiteral("disk full") : QString();
            });
        QSignalSpy problems(gw, &SmsGateway::problem);
        QSignalSpy done(gw, &SmsGateway::inboxFinished);
        gw->readInbox();
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 5000));
        QTRY_COMPARE(fake->messages().size(), 1);
        QVERIFY(fake->messages().contains(bad));
        QCOMPARE(problems.count(), 1);
        QVERIFY(!fake->commandTexts().contains(QStringLiteral("AT+CMGD=%1").arg(bad)));
        // Said once for its SIM entry, not at every reading nor after the port is started again.
        readInbox();
        gw->closePort();
        QVERIFY(gw->link().open(fake->slavePath()));
        readInbox();
        QVERIFY(fake->messages().contains(bad));
        QCOMPARE(problems.count(), 1);
    }

    // A message the columns would not hold as it came is stored in a form they hold, whole, and
    // leaves the SIM: 8-bit data with a NUL byte as its hex (judged on the whole of a message in
    // parts, never text then hex), the longest sender a message carries.
    void storedInAFormTheColumnsHold_data()
    {
        QTest::addColumn<QByteArrayList>("pdus");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("body");
        QTest::newRow("8-bit data holding a NUL byte")
            << QByteArrayList{"00040B813000214365F7000411501041223302" "05" "4100420D0A"} << "03001234567" << "41 00 42 0D 0A";
        QTest::newRow("8-bit text") << QByteArrayList{"00040B813000214365F7000411501041223302" "03" "4F4B21"} << "03001234567" << "OK!";
        const QByteArray twoParts = "00440B813000214365F7000411501041223302";
        const QByteArray firstPart = twoParts + "17" "05000307" "0201" "6669727374207061727420706C61696E20";   // "first part plain "
        QTest::newRow("8-bit parts, the second holding a NUL byte")
            << QByteArrayList{firstPart, twoParts + "11" "05000307" "0202" "7365636F6E640070617274"} << "03001234567"
            << "66 69 72 73 74 20 70 61 72 74 20 70 6C 61 69 6E 20 73 65 63 6F 6E 64 00 70 61 72 74";
        QTest::newRow("8-bit parts of text")
            << QByteArrayList{firstPart, twoParts + "11" "05000307" "0202" "7365636F6E642070617274"} << "03001234567"
            << "first part plain second part";
        QTest::newRow("a sender of 20 digits and a plus")
            << QByteArrayList{FakeModem::deliverPdu(stored(QStringLiteral("+12345678901234567890"), QStringLiteral("hello")))}
            << "+12345678901234567890" << "hello";
    }
    void storedInAFormTheColumnsHold()
    {
        QFETCH(QByteArrayList, pdus);
        for (const QByteArray &pdu : pdus) {
            FakeModem::Message m;
            m.pdu = pdu;
            fake->addMessage(m);
        }
        QSignalSpy problems(gw, &SmsGateway::problem);
        readInbox();
        QCOMPARE(problems.count(), 0);
        QVERIFY(fake->messages().isEmpty());
        const Recordset rs = gConnection().query(QStringLiteral("SELECT FromNo, Body FROM ComRecords WHERE IsSMS = 0"));
        QCOMPARE(rs.rowCount(), 1);
        QTEST(rs.text(0, QStringLiteral("FromNo")), "sender");
        QTEST(rs.text(0, QStringLiteral("Body")), "body");
    }

    // Send-now, a sender run and an inbox read started together: each conversation whole.
    void conversationsDoNotOverlap()
    {
        const QDateTime now = QDateTime::currentDateTime();
        queueRow(Sim, QStringLiteral("0301"), QStringLiteral("queued one"), now);
        queueRow(Sim, QStringLiteral("0302"), QStringLiteral("queued two"), now);
        fake->addMessage(stored(QStringLiteral("0300111"), QStringLiteral("incoming")));
        fake->setChunkSize(4);
        QSignalSpy run(gw, &SmsGateway::outboxRunFinished);
        QSignalSpy inbox(gw, &SmsGateway::inboxFinished);
        bool sentNow = false;
        gw->runOutbox();
        testdb::asPress([&] {
            gw->sendNow(Sim, QStringLiteral("0303"), QStringLiteral("typed now"), true, [&](SmsGateway::Outcome o) {
                sentNow = o == SmsGateway::Outcome::Sent;
            });
        });
        gw->readInbox();
        QVERIFY(QTest::qWaitFor([&] { return run.count() == 1 && inbox.count() == 1 && sentNow; }, 10000));
        QStringList bodies;
        for (const auto &s : fake->sent())
            bodies << s.number + QLatin1Char('=') + s.body;
        bodies.sort();
        QCOMPARE(bodies, (QStringList{QStringLiteral("0301=queued one"), QStringLiteral("0302=queued two"),
                                      QStringLiteral("0303=typed now")}));
        QCOMPARE(count(QStringLiteral("IsSMS = 0 AND Body = 'incoming'")), 1);
        QTRY_VERIFY(fake->messages().isEmpty());
    }

    // The listing unanswered, or the modem gone in the middle of it: nothing stored or deleted.
    void listingLostDeletesNothing_data()
    {
        QTest::addColumn<bool>("vanish");
        QTest::newRow("no answer") << false;
        QTest::newRow("modem gone") << true;
    }
    void listingLostDeletesNothing()
    {
        QFETCH(bool, vanish);
        fake->addMessage(stored(QStringLiteral("0300111"), QStringLiteral("hello")));
        fake->addMessage(stored(QStringLiteral("0300222"), QStringLiteral("there")));
        connect(fake, &FakeModem::commandReceived, fake, [this, vanish](const QString &c) {
            if (!c.startsWith(QLatin1String("AT+CMGL")))
                return;
            if (vanish)
                fake->vanishAfter(120);   // the echo, the first message and part of the second
            else
                fake->setSilent(true);
        });
        QSignalSpy done(gw, &SmsGateway::inboxFinished);
        gw->readInbox();
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 5000));
        QCOMPARE(done.first().first().toInt(), 0);
        QCOMPARE(count(), 0);
        QCOMPARE(fake->messages().size(), 2);
        QCOMPARE(fake->commandTexts(), (QStringList{QStringLiteral("AT+CMGF=0"), QStringLiteral("AT+CIMI"), QStringLiteral("AT+CMGL=4")}));
        QCOMPARE(gw->isOpen(), !vanish);
    }

    // Gone before the prompt: not sent, the row stays queued. Gone after the text: it may
    // have gone out, the row is marked failed.
    void portVanishesMidSend_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("failed");
        QTest::newRow("before the prompt") << Answer::VanishAtPrompt << 0;
        QTest::newRow("after the text") << Answer::Vanish << 1;
    }
    void portVanishesMidSend()
    {
        QFETCH(Answer, answer);
        const qint64 row = queueRow(Sim, QStringLiteral("0300"), QStringLiteral("hello"), QDateTime::currentDateTime());
        fake->setSendAnswers({answer});
        QSignalSpy lost(gw, &SmsGateway::portLost);
        runOnce();
        QCOMPARE(lost.count(), 1);
        QVERIFY(!gw->isOpen());
        QCOMPARE(flags(row).processed, 0);
        QTEST(flags(row).failed, "failed");
        runOnce();                                   // a closed port: the run only waits for the next tick
        QCOMPARE(flags(row).processed, 0);
    }

    // Texts that look like modem output are stored whole, and only their own SIM entries go:
    // a stored-to-send entry at index 17 stays.
    void hostileBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("empty line, ERROR") << QStringLiteral("Call me\r\n\r\nERROR");
        QTest::newRow("empty line, +CMS ERROR") << QStringLiteral("x\r\n\r\n+CMS ERROR: 321\r\nmore");
        QTest::newRow("empty line, OK") << QStringLiteral("first\r\n\r\nOK\r\nrest of it");
        QTest::newRow("a listing header") << QStringLiteral("see\r\n+CMGL: 17,\"REC READ\",\"0300999\",,\"11/05/01,14:22:33+20\"\r\nmade up");
        QTest::newRow("a PDU listing header") << QStringLiteral("see\r\n+CMGL: 17,1,,23\r\n0001000B813000214365F70000029B32");
        QTest::newRow("RING") << QStringLiteral("a\r\nRING\r\nb");
        QTest::newRow("+CMTI") << QStringLiteral("a\r\n+CMTI: \"SM\",5\r\nb");
        QTest::newRow("a prompt and Ctrl-Z") << QStringLiteral("> \x1a\x1b end");
    }
    void hostileBodies()
    {
        QFETCH(QString, body);
        const int hostile = fake->addMessage(stored(QStringLiteral("03007654321"), body));
        const int after = fake->addMessage(stored(QStringLiteral("03001234567"), QStringLiteral("after it")));
        fake->setNextIndex(17);
        FakeModem::Message draft = stored(QStringLiteral("0300999"), QStringLiteral("draft"));
        draft.status = QStringLiteral("STO UNSENT");
        draft.pdu = modem::pdu::submitPdus(draft.sender, draft.body, 0).first().hex;
        fake->addMessage(draft);
        QSignalSpy problems(gw, &SmsGateway::problem);
        for (int read = 0; read < 2; ++read)         // the next read finds nothing new
            readInbox();
        QCOMPARE(bodies(), (QStringList{body, QStringLiteral("after it")}));
        QCOMPARE(fake->messages().keys(), QList<int>{17});
        QCOMPARE(problems.count(), 0);
        QStringList deletes;
        for (const QString &c : fake->commandTexts())
            if (c.startsWith(QLatin1String("AT+CMGD=")))
                deletes << c;
        QCOMPARE(deletes, (QStringList{QStringLiteral("AT+CMGD=%1").arg(hostile), QStringLiteral("AT+CMGD=%1").arg(after)}));
        QVERIFY(!fake->commandTexts().contains(QStringLiteral("ATH")));
    }

    // The modem vanishes after its messages are stored and before they are deleted; it comes
    // back with them still on the SIM, where they were: each is stored once, also one without a
    // time stamp (stored with the time it was read).
    void vanishBetweenStoreAndDelete_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::newRow("with a time stamp") << "11/05/01,14:22:33+20";
        QTest::newRow("without a time stamp") << "";
    }
    void vanishBetweenStoreAndDelete()
    {
        QFETCH(QString, stamp);
        for (int i = 0; i < 4; ++i)
            fake->addMessage(stored(QStringLiteral("0300123456%1").arg(i), QStringLiteral("message %1").arg(i), stamp));
        connect(fake, &FakeModem::commandReceived, fake, [this](const QString &c) {
            if (c.startsWith(QLatin1String("AT+CMGD=")))
                fake->vanish();
        });
        QSignalSpy done(gw, &SmsGateway::inboxFinished);
        gw->readInbox();
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 5000));
        QTRY_VERIFY(!gw->isOpen());
        QCOMPARE(bodies().size(), 4);
        QVERIFY(fake->messages().size() >= 3);
        db::setClock(QDateTime::currentDateTime().addSecs(90));   // read again later
        FakeModem back;
        back.setIdentity(fake->identity());                     // the same SIM
        for (auto m = fake->messages().cbegin(); m != fake->messages().cend(); ++m) {
            back.setNextIndex(m.key());
            back.addMessage(m.value());
        }
        QVERIFY(gw->link().open(back.slavePath()));
        QSignalSpy again(gw, &SmsGateway::inboxFinished);
        gw->readInbox();
        QVERIFY(QTest::qWaitFor([&] { return again.count() == 1; }, 5000));
        QCOMPARE(again.first().first().toInt(), 0);
        QTRY_VERIFY(back.messages().isEmpty());
        QCOMPARE(bodies(), (QStringList{QStringLiteral("message 0"), QStringLiteral("message 1"), QStringLiteral("message 2"),
                                        QStringLiteral("message 3")}));
        if (stamp.isEmpty())
            return;
        // The same text from the same sender at another time is another message.
        back.addMessage(stored(QStringLiteral("03001234560"), QStringLiteral("message 0"), QStringLiteral("11/05/01,14:22:34+20")));
        readInbox();
        QCOMPARE(bodies().size(), 5);
    }

    // A longer text arrives in parts: stored as one row when all are there, the parts deleted
    // after it; a lone part is stored as it is rather than left unseen.
    void receivedParts()
    {
        const QString whole = QStringLiteral("Please keep room 12 for us until Sunday. ").repeated(5);
        const int first = fake->addMessage(stored(QStringLiteral("+923001234567"), whole));
        QCOMPARE(fake->messages().size(), 2);
        readInbox();
        QCOMPARE(bodies(), QStringList{whole});
        QVERIFY(fake->messages().isEmpty());
        QVERIFY(fake->commandTexts().contains(QStringLiteral("AT+CMGD=%1").arg(first + 1)));

        fake->addMessage(stored(QStringLiteral("+923001234567"), QStringLiteral("\u0645").repeated(100)));
        fake->clearLog();
        QList<int> keys = fake->messages().keys();
        QCOMPARE(keys.size(), 2);
        FakeModem lone;
        lone.addMessage(fake->messages().value(keys.last()));
        QVERIFY(gw->link().open(lone.slavePath()));
        readInbox();
        QCOMPARE(bodies().size(), 2);
        QCOMPARE(bodies().last(), QStringLiteral("\u0645").repeated(33));
        QVERIFY(lone.messages().isEmpty());
    }

    // A message in three parts is stored once as a whole: a part whose delete was lost, or that
    // the network delivered twice, is not stored again beside it, and goes from the SIM.
    void partStoredOnce_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("restart");
        QTest::newRow("delete of a part refused") << "refused" << false;
        QTest::newRow("delete of a part refused, program started again") << "refused" << true;
        QTest::newRow("delete of a part unanswered") << "unanswered" << false;
        QTest::newRow("delete answered very late by a modem deaf while busy") << "late" << false;
        QTest::newRow("a part delivered twice at one reading") << "twice" << false;
        QTest::newRow("a part delivered again after the whole") << "again" << false;
        QTest::newRow("a part delivered again, program started again") << "again" << true;
    }
    void partStoredOnce()
    {
        QFETCH(QString, fault);
        QFETCH(bool, restart);
        const QString whole = QStringLiteral("Please keep rooms 12 and 14 for us until Sunday, we arrive late. ").repeated(6);
        const int first = fake->addMessage(stored(QStringLiteral("+923001234567"), whole));
        QCOMPARE(fake->messages().size(), 3);
        const FakeModem::Message second = fake->messages().value(first + 1);
        const QString deleteSecond = QStringLiteral("AT+CMGD=%1").arg(first + 1);
        if (fault == QLatin1String("refused"))
            fake->setAnswer(deleteSecond, "\r\n+CMS ERROR: 500\r\n");
        else if (fault == QLatin1String("unanswered"))
            fake->setAnswer(deleteSecond, QByteArray());
        else if (fault == QLatin1String("late")) {
            // Its answer comes five timeouts late; meanwhile the modem drops what it is sent,
            // so the third part's delete is lost.
            fake->setDropWhileBusy(true);
            fake->delayReplies(deleteSecond, {3000});
        } else if (fault == QLatin1String("twice"))
            fake->addMessage(second);
        readInbox();
        QCOMPARE(bodies(), QStringList{whole});
        fake->clearAnswer(deleteSecond);
        if (fault == QLatin1String("again"))
            fake->addMessage(second);
        QVERIFY(fake->messages().size() <= 1);
        if (restart)
            newGateway();
        readInbox();
        readInbox();
        QCOMPARE(bodies(), QStringList{whole});
        QVERIFY(fake->messages().isEmpty());
    }

    // Parts of other messages whose texts match stored ones are stored: a part is a repeat only
    // when it is the same part of the same message (sender, reference, count, number and the
    // service centre's time stamp). Steps: a message's letter puts its parts on the SIM (a
    // number after it: that part only), "r" reads, "n" starts the program again.
    void genuinePartsAreStored_data()
    {
        QTest::addColumn<QStringList>("texts");      // messages A, B, ... from one sender
        QTest::addColumn<QList<int>>("minutes");     // their time stamps, minutes after the first's
        QTest::addColumn<bool>("oneReference");      // all under one reference
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("stored");
        const QString two = QStringLiteral("Room 12 is ready, the key is at the desk. ").repeated(5);   // two parts
        const QString opening = QStringLiteral("Dear guest, thank you for staying with us. ").repeated(4).left(153);
        const QString signature = QStringLiteral(" -- The Front Desk, call 0300 1234567 at any hour");
        const QString longBody = opening + QStringLiteral("Your booking for three nights is confirmed. ").repeated(10);
        const QString signed_ = QStringLiteral("Your bill is ready to settle at the desk. ").repeated(11).left(459) + signature;
        const QString single = QStringLiteral("Check-out is at noon; late check-out can be asked for at the front desk. ").repeated(3).left(160);
        QTest::newRow("the same message twice, the second's parts at two readings")
            << QStringList{two, two} << QList<int>{0, 4} << false << "A r B1 r B2 r"
            << QStringList{two, two.left(153), two.mid(153)};
        QTest::newRow("the same, started again between readings")
            << QStringList{two, two} << QList<int>{0, 4} << false << "A r n B1 r n B2 r"
            << QStringList{two, two.left(153), two.mid(153)};
        QTest::newRow("a long message opening as a shorter one, at one reading")
            << QStringList{opening + QStringLiteral(" See you soon."), longBody} << QList<int>{0, 3} << false << "A r B r"
            << QStringList{opening + QStringLiteral(" See you soon."), opening, longBody.mid(153, 153), longBody.mid(306, 153),
                           longBody.mid(459)};
        QTest::newRow("a long message ending as a shorter one")
            << QStringList{QStringLiteral("Thank you for your stay.").repeated(6) + signature, signed_} << QList<int>{0, 3} << false
            << "A r B r"
            << QStringList{QStringLiteral("Thank you for your stay.").repeated(6) + signature, signed_.left(153), signed_.mid(153, 153),
                           signed_.mid(306, 153), signature};
        QTest::newRow("a corrected message at two readings")
            << QStringList{opening + QStringLiteral(" Breakfast is at 7."), opening + QStringLiteral(" Breakfast is at 8.")}
            << QList<int>{0, 2} << false << "A r B1 r B2 r"
            << QStringList{opening + QStringLiteral(" Breakfast is at 7."), opening, QStringLiteral(" Breakfast is at 8.")};
        QTest::newRow("a two-part message opening as a single one")
            << QStringList{single, single.left(153) + QStringLiteral(" And breakfast is included.")} << QList<int>{0, 1} << false
            << "A r B1 r B2 r" << QStringList{single, single.left(153), QStringLiteral(" And breakfast is included.")};
        QTest::newRow("two messages under one reference at one reading")
            << QStringList{opening + QStringLiteral(" Breakfast is at 7."), opening + QStringLiteral(" Breakfast is at 8.")}
            << QList<int>{0, 2} << true << "A B r"
            << QStringList{opening, opening, QStringLiteral(" Breakfast is at 7."), QStringLiteral(" Breakfast is at 8.")};
        QTest::newRow("two messages under one reference at two readings")
            << QStringList{opening + QStringLiteral(" Breakfast is at 7."), opening + QStringLiteral(" Breakfast is at 8.")}
            << QList<int>{0, 2} << true << "A r B r"
            << QStringList{opening + QStringLiteral(" Breakfast is at 7."), opening + QStringLiteral(" Breakfast is at 8.")};
        QTest::newRow("a part delivered again between its message's readings: once")
            << QStringList{two, two} << QList<int>{0, 4} << false << "A r B1 r B1 r n B1 B2 r"
            << QStringList{two, two.left(153), two.mid(153)};
    }
    void genuinePartsAreStored()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, minutes);
        QFETCH(bool, oneReference);
        QFETCH(QString, steps);
        const QDateTime first(QDate(2011, 5, 1), QTime(14, 22, 33));
        QList<QList<FakeModem::Message>> entries;
        for (int i = 0; i < texts.size(); ++i) {
            FakeModem::Message m = stored(QStringLiteral("+923001234567"), texts.at(i),
                                          first.addSecs(60 * minutes.at(i)).toString(QStringLiteral("yy/MM/dd,HH:mm:ss+20")));
            m.reference = oneReference ? 7 : 20 + i;
            entries << FakeModem::entriesOf(m);
        }
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("r")) {
                readInbox();
            } else if (step == QLatin1String("n")) {
                newGateway();
            } else {
                const QList<FakeModem::Message> &parts = entries.at(step.at(0).unicode() - 'A');
                if (step.size() == 1)
                    for (const FakeModem::Message &p : parts)
                        fake->addMessage(p);
                else
                    fake->addMessage(parts.at(step.mid(1).toInt() - 1));
            }
        }
        QTEST(bodies(), "stored");
        QVERIFY(fake->messages().isEmpty());
    }

    // Parts as the network delivers them: each with its own time stamp and zone, under an 8-bit
    // or a 16-bit reference. Entries: "name reference/bits part time zone text" (two parts each;
    // text x opens a message, y ends it); steps as above.
    void partsAsDelivered_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("stored");
        const QString sixteen = QStringLiteral("A1 300/16 1 14:22:33 +20 x;A2 300/16 2 14:22:35 +20 y;"
                                               "B1 300/16 1 14:26:33 +20 x;B2 300/16 2 14:26:36 +20 y");
        QTest::newRow("16-bit reference: the same message again, its parts at two readings")
            << sixteen << "A1 A2 r B1 r B2 r" << QStringList{"xy", "x", "y"};
        QTest::newRow("16-bit reference: parts again after the whole, started again between")
            << sixteen << "A1 A2 r n A2 r A1 r" << QStringList{"xy"};
        QTest::newRow("another reference, the same time stamps")
            << QStringLiteral("A1 20/8 1 14:22:33 +20 x;A2 20/8 2 14:22:34 +20 y;B1 21/8 1 14:22:33 +20 x;B2 21/8 2 14:22:34 +20 y")
            << "A1 A2 r B1 r B2 r" << QStringList{"xy", "x", "y"};
        QTest::newRow("the last part first, started again between readings")
            << QStringLiteral("A1 20/8 1 14:22:33 +20 x;A2 20/8 2 14:22:34 +20 y")
            << "A2 r n A1 r A2 r n A1 A2 r" << QStringList{"y", "x"};
        QTest::newRow("the same time in another zone: the clock put back an hour")
            << QStringLiteral("A1 20/8 1 01:30:00 +20 x;A2 20/8 2 01:30:01 +20 y;B1 20/8 1 01:30:00 +16 x;B2 20/8 2 01:30:01 +16 y")
            << "A1 A2 r B1 r B2 r" << QStringList{"xy", "x", "y"};
    }
    void partsAsDelivered()
    {
        QFETCH(QString, entries);
        QFETCH(QString, steps);
        const QString x = QStringLiteral("Dear guest, thank you for staying with us. ").repeated(4).left(152);
        const QString y = QStringLiteral(" Breakfast is at 7.");
        QMap<QString, FakeModem::Message> onSim;
        for (const QString &e : entries.split(QLatin1Char(';'))) {
            const QStringList f = e.split(QLatin1Char(' '));
            const int reference = f.at(1).section(QLatin1Char('/'), 0, 0).toInt();
            const bool sixteen = f.at(1).endsWith(QLatin1String("/16"));
            const QString text = f.at(5) == QLatin1String("x") ? x : y;
            FakeModem::Message m = stored(QStringLiteral("+923001234567"), text, QStringLiteral("11/05/01,") + f.at(3) + f.at(4));
            QByteArray ud = sixteen ? QByteArray::fromHex("060804") + char(reference >> 8) + char(reference & 0xff)
                                    : QByteArray::fromHex("050003") + char(reference);
            ud += char(2);
            ud += char(f.at(2).toInt());
            // The header's septets, fill bits included, then the text's.
            const int headerSeptets = (ud.size() * 8 + 6) / 7;
            const QList<quint8> septets = modem::pdu::toSeptets(text);
            ud += modem::pdu::packSeptets(septets, headerSeptets * 7).mid(ud.size());
            ud.prepend(char(headerSeptets + septets.size()));
            m.pdu = FakeModem::deliverPdu(m, ud);
            onSim.insert(f.at(0), m);
        }
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("r"))
                readInbox();
            else if (step == QLatin1String("n"))
                newGateway();
            else
                fake->addMessage(onSim.value(step));
        }
        QStringList got = bodies();
        for (QString &b : got)
            b = b == x + y ? QStringLiteral("xy") : b == x ? QStringLiteral("x") : b == y ? QStringLiteral("y") : b;
        QTEST(got, "stored");
        QVERIFY(fake->messages().isEmpty());
    }

    // Every way an entry can stand on the SIM (a valid time stamp east or west of UTC, seven zero
    // octets, month 13; a single message or a part; its delete confirmed, unanswered or refused)
    // and a second entry equal in all but its place or its reading (the program started again
    // before it, or not): each message the network delivered is stored once and the SIM ends
    // empty. A message with a valid time stamp is known by its sender, stamp with its zone and
    // text (a part by its name), so the second is the first again; one without is known only by
    // its place until the modem confirms that place deleted, so the second is another message.
    void everyDeliveredMessageIsStoredOnce()
    {
        quickTimeout();
        db::setClock(QDateTime(QDate::currentDate(), QTime(10, 0)));   // both read in one second
        struct Kind { const char *name; QString stamp; bool valid; };
        const Kind kinds[] = {{"stamped", QStringLiteral("11/05/01,14:22:33+20"), true},
                              {"stamped west of UTC", QStringLiteral("11/05/01,14:22:33-16"), true},
                              {"seven zero octets", QString(), false},
                              {"month 13", QStringLiteral("11/13/01,14:22:33+20"), false}};
        const char *const fates[] = {"delete confirmed", "delete unanswered", "delete refused"};
        const char *const seconds[] = {"at the same reading", "at the next reading elsewhere", "at the next reading in its place",
                                       "at the next reading elsewhere, the program started again before it"};
        const QString opening = QStringLiteral("Dear guest, thank you for staying with us. ").repeated(5);
        const int place = 3, elsewhere = 7;
        const QString deleteFirst = QStringLiteral("AT+CMGD=%1").arg(place);
        QStringList wrong;
        int n = 0;
        for (const Kind &kind : kinds)
            for (const bool part : {false, true})
                for (int fate = 0; fate < 3; ++fate)
                    for (int second = 0; second < 4; ++second) {
                        if (second == 2 && fate != 0)
                            continue;                 // the first still stands in its place
                        const QString sender = QStringLiteral("0300700%1").arg(++n, 4, 10, QLatin1Char('0'));
                        FakeModem::Message m = stored(sender, part ? opening : QStringLiteral("Yes"), kind.stamp);
                        m.reference = 20;
                        const FakeModem::Message entry = FakeModem::entriesOf(m).first();   // a part: the opening one
                        fake->setNextIndex(place);
                        fake->addMessage(entry);
                        if (fate == 1)
                            fake->setAnswer(deleteFirst, QByteArray());
                        else if (fate == 2)
                            fake->setAnswer(deleteFirst, "\r\n+CMS ERROR: 500\r\n");
                        if (second == 0) {
                            fake->setNextIndex(elsewhere);
                            fake->addMessage(entry);
                        }
                        readInbox();
                        fake->clearAnswer(deleteFirst);
                        if (second == 3) {
                            newGateway();
                            quickTimeout();
                        }
                        if (second > 0) {
                            fake->setNextIndex(second == 2 ? place : elsewhere);
                            fake->addMessage(entry);
                        }
                        readInbox();
                        readInbox();
                        const int rows = gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE FromNo = ?"),
                                                              {sender}).toInt();
                        if (rows != (kind.valid ? 1 : 2) || !fake->messages().isEmpty()) {
                            wrong << QStringLiteral("%1, %2, %3, the second %4: %5 rows, %6 left on the SIM")
                                         .arg(QLatin1String(kind.name), part ? QStringLiteral("a part") : QStringLiteral("single"),
                                              QLatin1String(fates[fate]), QLatin1String(seconds[second]))
                                         .arg(rows).arg(fake->messages().size());
                            delete fake;              // the next case on a SIM of its own
                            fake = new FakeModem;
                            newGateway();
                            quickTimeout();
                        }
                    }
        QCOMPARE(n, 4 * 2 * 10);
        for (const QString &w : std::as_const(wrong))
            qWarning("%s", qPrintable(w));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 cases wrong").arg(wrong.size()).arg(n)));
    }

    // A single message read again is told by its time stamp with its zone: the same text at the
    // same digits after the network put its clock back an hour is another message.
    void singleMessageStampWithItsZone()
    {
        fake->addMessage(stored(QStringLiteral("03001234567"), QStringLiteral("Yes"), QStringLiteral("11/10/30,01:30:00+20")));
        readInbox();
        fake->addMessage(stored(QStringLiteral("03001234567"), QStringLiteral("Yes"), QStringLiteral("11/10/30,01:30:00+16")));
        readInbox();
        fake->addMessage(stored(QStringLiteral("03001234567"), QStringLiteral("Yes"), QStringLiteral("11/10/30,01:30:00+16")));
        readInbox();
        QCOMPARE(bodies(), (QStringList{QStringLiteral("Yes"), QStringLiteral("Yes")}));
        QVERIFY(fake->messages().isEmpty());
    }

    // A single message is a repeat only of one stored with its time stamp: one stored without a
    // valid stamp carries the time it was read, which names nothing the network sent, so a message
    // whose stamp reads that time is stored.
    void singleMessageNamedOnlyByItsStamp()
    {
        const QDateTime read(QDate::currentDate(), QTime(10, 0));
        db::setClock(read);
        const QString atRead = read.toString(QStringLiteral("yy/MM/dd,HH:mm:ss+20"));
        fake->addMessage(stored(QStringLiteral("03001234567"), QStringLiteral("Yes"), QString()));
        readInbox();
        fake->addMessage(stored(QStringLiteral("03001234567"), QStringLiteral("Yes"), atRead));
        readInbox();
        QCOMPARE(bodies(), (QStringList{QStringLiteral("Yes"), QStringLiteral("Yes")}));
        QVERIFY(fake->messages().isEmpty());
    }

    // A database of a version that kept no names of received messages (schema 5: nor their
    // parts; 6: parts only), brought up to date: its rows' times are a stamp's digits or the time
    // an unstamped message was read, and nothing tells which. So a message read after the upgrade
    // is never taken for one of them: a new message stamped at the second an equal unstamped one
    // was read is stored, as is an entry the earlier version stored and left on the SIM (stored
    // twice, and the log says that it may be the one stored before when its stamp reads the same).
    void upgradedRowsAreNeverTakenByTheirTime_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("stampedBefore");     // the earlier version's row: a stamped message, or one without a stamp
        QTest::addColumn<bool>("sameEntry");         // read after: that entry left on the SIM, or a new message stamped at its time
        QTest::addColumn<bool>("said");
        for (const int version : {5, 6}) {
            QTest::addRow("schema %d: a new message stamped when an unstamped one was read", version) << version << false << false << true;
            QTest::addRow("schema %d: the stamped entry left on the SIM", version) << version << true << true << true;
            QTest::addRow("schema %d: the unstamped entry left on the SIM", version) << version << false << true << false;
        }
    }
    void upgradedRowsAreNeverTakenByTheirTime()
    {
        QFETCH(int, version);
        QFETCH(bool, stampedBefore);
        QFETCH(bool, sameEntry);
        const QDateTime read(QDate::currentDate(), QTime(10, 0));
        db::setClock(read);
        const QString atRead = read.toString(QStringLiteral("yy/MM/dd,HH:mm:ss+20"));
        const FakeModem::Message before = stored(QStringLiteral("03007654321"), QStringLiteral("No"), stampedBefore ? atRead : QString());
        const int place = fake->addMessage(before);
        readInbox();
        QCOMPARE(bodies(), QStringList{QStringLiteral("No")});
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("DROP TABLE ComSimPlaces"));
        }
        if (version < 6) {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("DROP TABLE ComParts"));
            gConnection().exec(QStringLiteral("ALTER TABLE ComRecords DROP COLUMN MayHaveGone"));
        } else {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("DELETE FROM ComParts"));
        }
        upgradeFrom(version);

        // Stamped at the second the unstamped one was stored (by the server's clock).
        const QString atStored = db::toDateTime(gConnection().scalar(QStringLiteral("SELECT ComTime FROM ComRecords")))
                                     .toString(QStringLiteral("yy/MM/dd,HH:mm:ss+20"));
        FakeModem::Message after = sameEntry ? before : stored(before.sender, before.body, stampedBefore ? atRead : atStored);
        if (sameEntry)
            after.status = QStringLiteral("REC READ");     // its delete was lost: listed before
        fake->setNextIndex(place);
        fake->addMessage(after);
        QSignalSpy log(gw, &SmsGateway::log);
        readInbox();
        QCOMPARE(bodies(), (QStringList{QStringLiteral("No"), QStringLiteral("No")}));
        QVERIFY(fake->messages().isEmpty());
        bool said = false;
        for (const QList<QVariant> &line : std::as_const(log))
            said = said || line.first().toString().contains(QLatin1String("stored by an earlier version reads the same"));
        QTEST(said, "said");
    }

    // A database of the version that kept SIM places under the gateway's number, brought up to
    // date: those places name no SIM, so an entry without a time stamp whose delete was lost then
    // is stored a second time, and the log says so once; a stamped one is known by its name.
    void versionSevenPlacesAreSaid_data()
    {
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("said");
        QTest::newRow("an entry without a time stamp: stored a second time") << false << 2 << 1;
        QTest::newRow("a stamped entry: known by its name") << true << 1 << 0;
    }
    void versionSevenPlacesAreSaid()
    {
        QFETCH(bool, stamped);
        quickTimeout();
        FakeModem::Message m = stored(QStringLiteral("03007654321"), QStringLiteral("No"), stamped ? QStringLiteral("11/05/01,14:22:33+20") : QString());
        const int place = fake->addMessage(m);
        fake->setAnswer(QStringLiteral("AT+CMGD=%1").arg(place), QByteArray());
        readInbox();
        fake->clearAnswer(QStringLiteral("AT+CMGD=%1").arg(place));
        QCOMPARE(count(), 1);
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("UPDATE ComSimPlaces SET SimNo = ?"), {Sim});
        }
        upgradeFrom(7);

        newGateway();
        QSignalSpy log(gw, &SmsGateway::log);
        readInbox();
        readInbox();
        QTEST(count(), "rows");
        QVERIFY(fake->messages().isEmpty());
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComSimPlaces")).toInt(), 0);
        int said = 0;
        for (const QList<QVariant> &line : std::as_const(log))
            said += line.first().toString().contains(QLatin1String("may be stored a second time"));
        QTEST(said, "said");
    }

    // The same with two desks, each with its modem and its gateway's number: each desk says it of
    // its own entry, whichever desk reads first after the upgrade.
    void versionSevenPlacesOfTwoDesks()
    {
        quickTimeout();
        const std::unique_ptr<db::Connection> deskB = testdb::second();
        FakeModem fakeB;
        const QString numberB = QStringLiteral("03002220000");
        auto gatewayB = [&] {
            auto g = std::make_unique<SmsGateway>();
            g->setTiming(gw->timing());
            g->setSimNo(numberB);
            g->setConnection(deskB.get());
            return g->link().open(fakeB.slavePath()) ? std::move(g) : nullptr;
        };
        std::unique_ptr<SmsGateway> gwB = gatewayB();
        QVERIFY(gwB);
        auto read = [&](SmsGateway &g) {
            QSignalSpy done(&g, &SmsGateway::inboxFinished);
            g.readInbox();
            QVERIFY(done.wait(5000));
            QVERIFY(QTest::qWaitFor([&] { return !g.link().busy(); }, testsupport::readyWithin));
        };
        // Each desk's entry stored and its delete lost, its place kept under the gateway's number.
        for (FakeModem *modem : {fake, &fakeB}) {
            modem->addMessage(stored(modem == fake ? QStringLiteral("03007654321") : QStringLiteral("03007654322"), QStringLiteral("No"), QString()));
            modem->setAnswer(QStringLiteral("AT+CMGD=1"), QByteArray());
            read(modem == fake ? *gw : *gwB);
            modem->clearAnswer(QStringLiteral("AT+CMGD=1"));
            {
                const testdb::FixtureWrite fixture;
                gConnection().exec(QStringLiteral("UPDATE ComSimPlaces SET SimNo = ? WHERE SimNo LIKE 'SIM:%'"), {modem == fake ? Sim : numberB});
            }
        }
        QCOMPARE(count(), 2);
        upgradeFrom(7);

        newGateway();
        quickTimeout();
        gwB.reset();
        gwB = gatewayB();
        QVERIFY(gwB);
        QSignalSpy logA(gw, &SmsGateway::log), logB(gwB.get(), &SmsGateway::log);
        read(*gw);
        read(*gwB);
        read(*gw);
        read(*gwB);
        QCOMPARE(count(), 4);
        QVERIFY(fake->messages().isEmpty() && fakeB.messages().isEmpty());
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComSimPlaces")).toInt(), 0);
        auto said = [](const QSignalSpy &log) {
            QStringList lines;
            for (const QList<QVariant> &line : log)
                if (line.first().toString().contains(QLatin1String("may be stored a second time")))
                    lines << line.first().toString().trimmed();
            return lines;
        };
        QCOMPARE(said(logA), QStringList{"The message from 03007654321 in place 1 is stored, though an earlier version kept that place "
                                         "as one whose delete was not confirmed: it may be stored a second time."});
        QCOMPARE(said(logB), QStringList{"The message from 03007654322 in place 1 is stored, though an earlier version kept that place "
                                         "as one whose delete was not confirmed: it may be stored a second time."});
    }

    // A kept SIM place is known by the SIM that holds it, as its modem names it ("AT+CIMI"), never
    // by a number: a number changed and back, two desks whose modems hold SIMs of their own under
    // one number or none, a SIM moved to another desk's modem, or another SIM in the same modem.
    // A modem that names no SIM has no places known: an entry whose delete was lost is stored once
    // more rather than an equal new one deleted unstored. Nor is a new message (listed unread) in
    // the place of a delete the modem carried out and answered late taken for the one stored.
    // The guest's "Yes" without a time stamp each time. Steps: "A:Y@3" puts it in place 3 of desk
    // A's SIM ("y": listed before, as one read on a phone; "N": his "No" instead); "xA3" leaves
    // desk A's next delete of place 3 undone and unanswered, "lA3" done and answered late; "rA"
    // reads on desk A; "nA=N" gives desk A's gateway the number N ("nA=" none); "iA=-" makes its
    // modem answer AT+CIMI with ERROR, "iA=~" not at all, "iA=s" once too late, "iA=u" with a
    // status line inside the answer, "iA=*" with another identity than before, "iA=+" with its SIM
    // again; "cA" makes desk A's next listing come too late; "swap" swaps the two desks' SIMs,
    // entries and all. A message stored where it may be one stored before is said in the log of
    // the desk that stores it ("said": desk and place).
    void simPlacesKnownByTheirSim_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("rows");          // the guest's rows after each reading
        QTest::addColumn<QString>("said");
        for (const char *listed : {"Y", "y"}) {
            const QString y = QString::fromLatin1(listed);
            const QString is = y == QLatin1String("y") ? QStringLiteral(" (the new one listed before)") : QString();
            // An equal message kept by another SIM in that place, listed before as this one was,
            // may be this one, its SIM named otherwise: said.
            const QString mayBe = is.isEmpty() ? QString() : QStringLiteral("%1:3");
            QTest::newRow(qPrintable("the number changed and back" + is))
                << QStringLiteral("A:Y@3 xA3 rA nA=03002220000 rA nA=03001110000 A:%1@3 rA").arg(y) << "1 1 2" << "";
            QTest::newRow(qPrintable("two desks with modems of their own under one number" + is))
                << QStringLiteral("A:Y@3 xA3 rA B:%1@3 rB rA").arg(y) << "1 2 2" << mayBe.arg('B');
            QTest::newRow(qPrintable("two desks with modems of their own and no number" + is))
                << QStringLiteral("nA= nB= A:Y@3 xA3 rA B:%1@3 rB rA").arg(y) << "1 2 2" << mayBe.arg('B');
            QTest::newRow(qPrintable("two desks whose modems name no SIM, under one number" + is))
                << QStringLiteral("iA=- iB=~ A:Y@3 xA3 rA B:%1@3 rB rA").arg(y) << "1 2 3" << "";
            QTest::newRow(qPrintable("another SIM in the modem, then the first again" + is))
                << QStringLiteral("A:Y@3 xA3 rA swap A:%1@3 rA swap rA").arg(y) << "1 2 2" << mayBe.arg('A');
        }
        QTest::newRow("the SIM moved to the other desk's modem, under another number")
            << "nB=03002220000 A:Y@3 xA3 rA swap rB rA" << "1 1 1" << "";
        QTest::newRow("a modem that answers ERROR: stored again") << "iA=- A:Y@3 xA3 rA rA" << "1 2" << "";
        QTest::newRow("a modem that does not answer: stored again") << "iA=~ A:Y@3 xA3 rA rA" << "1 2" << "";
        QTest::newRow("a delete answered late, a new one in its place") << "A:Y@3 lA3 rA A:Y@3 rA rA" << "1 2 2" << "";
        QTest::newRow("a delete lost, read again: once") << "A:Y@3 xA3 rA rA rA" << "1 1 1" << "";
        // A reading that cannot tell its SIM forgets every place it deletes, for every SIM that
        // kept the entry it deleted there: the next equal message in that place, read once its
        // listing was lost, is not taken for the one stored before (and said, as it may be).
        for (const char *form : {"-", "~", "s", "u"})
            QTest::addRow("a reading without the SIM's identity (%s) deletes a kept entry, an equal one follows", form)
                << QStringLiteral("A:Y@3 xA3 rA iA=%1 rA iA=+ A:Y@3 cA rA rA").arg(QLatin1String(form)) << "1 2 2 3" << "A:3";
        // Another desk's place, kept as its delete was lost: a reading that names no SIM and
        // deletes another entry there leaves it kept; one that deletes an equal entry there
        // forgets it, and that desk says so as it stores its entry again.
        QTest::newRow("a desk whose modem names no SIM deletes another message in the place another desk kept")
            << "iA=- B:Y@3 xB3 rB A:N@3 rA rB" << "1 2 2" << "";
        QTest::newRow("a desk whose modem names no SIM deletes an equal message in the place another desk kept")
            << "iA=- B:Y@3 xB3 rB A:Y@3 rA rB" << "1 2 3" << "B:3";
        QTest::newRow("a modem that names its SIM otherwise at each reading")
            << "A:Y@3 xA3 rA iA=* xA3 rA iA=* rA" << "1 2 3" << "A:3 A:3";
    }
    void simPlacesKnownByTheirSim()
    {
        QFETCH(QString, steps);
        // A sequence with answers made late keeps the gateway's own wait: a short one would take
        // a loaded machine's slow answer for a lost one.
        if (!steps.contains(QLatin1String(" cA")))
            quickTimeout();
        const QString guest = QStringLiteral("03001234567");
        const std::unique_ptr<db::Connection> deskB = testdb::second();
        FakeModem fakeB;
        SmsGateway gwB;
        gwB.setTiming(gw->timing());
        gwB.setSimNo(Sim);
        gwB.setConnection(deskB.get());
        QVERIFY(gwB.link().open(fakeB.slavePath()));
        auto modemOf = [&](QChar desk) -> FakeModem & { return desk == QLatin1Char('A') ? *fake : fakeB; };
        auto gatewayOf = [&](QChar desk) -> SmsGateway & { return desk == QLatin1Char('A') ? *gw : gwB; };
        const QMap<QChar, QString> identities{{QLatin1Char('A'), fake->identity()}, {QLatin1Char('B'), fakeB.identity()}};
        QStringList rows, lost, said;
        for (const QChar desk : {QLatin1Char('A'), QLatin1Char('B')})
            connect(&gatewayOf(desk), &SmsGateway::log, &gwB, [&said, desk](const QString &line) {
                static const QRegularExpression place(QStringLiteral("in place (\\d+) is stored, though .* it may be stored a second time"));
                if (const QRegularExpressionMatch m = place.match(line); m.hasMatch())
                    said << QString(desk) + QLatin1Char(':') + m.captured(1);
            });
        int otherIdentities = 0;
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            const QChar desk = step.at(1);
            if (step == QLatin1String("swap")) {
                const QMap<int, FakeModem::Message> a = fake->messages(), b = fakeB.messages();
                const QString idA = fake->identity();
                fake->setIdentity(fakeB.identity());
                fakeB.setIdentity(idA);
                for (const int i : a.keys())
                    fake->removeMessage(i);
                for (const int i : b.keys())
                    fakeB.removeMessage(i);
                for (auto [from, to] : {std::pair{&a, &fakeB}, std::pair{&b, fake}})
                    for (auto m = from->cbegin(); m != from->cend(); ++m) {
                        to->setNextIndex(m.key());
                        to->addMessage(m.value());
                    }
            } else if (step.startsWith(QLatin1Char('r'))) {
                QSignalSpy done(&gatewayOf(desk), &SmsGateway::inboxFinished);
                gatewayOf(desk).readInbox();
                QVERIFY(done.wait(5000));
                QVERIFY(QTest::qWaitFor([&] { return !gatewayOf(desk).link().busy(); }, testsupport::readyWithin));
                for (const QString &d : std::as_const(lost))
                    modemOf(desk).clearAnswer(d);
                lost.clear();
                rows << gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE FromNo = ?"), {guest}).toString();
            } else if (step.startsWith(QLatin1Char('n'))) {
                gatewayOf(desk).setSimNo(step.section(QLatin1Char('='), 1));
            } else if (step.startsWith(QLatin1Char('i'))) {
                const QChar form = step.back();
                if (form == QLatin1Char('+')) {
                    modemOf(desk).clearAnswer(QStringLiteral("AT+CIMI"));
                    modemOf(desk).setIdentity(identities.value(desk));
                } else if (form == QLatin1Char('*')) {
                    modemOf(desk).setIdentity(QStringLiteral("41003900000000%1").arg(++otherIdentities));
                } else if (form == QLatin1Char('~')) {
                    modemOf(desk).setAnswer(QStringLiteral("AT+CIMI"), QByteArray());
                } else if (form == QLatin1Char('s')) {
                    modemOf(desk).delayReplies(QStringLiteral("AT+CIMI"), {3 * gw->timing().commandTimeoutMs / 2});
                } else if (form == QLatin1Char('u')) {
                    modemOf(desk).setAnswer(QStringLiteral("AT+CIMI"),
                                            "\r\n" + modemOf(desk).identity().toLatin1() + "\r\n^RSSI: 14\r\n\r\nOK\r\n");
                } else {
                    modemOf(desk).setIdentity(QString());
                }
            } else if (step.startsWith(QLatin1Char('c'))) {
                modemOf(desk).delayReplies(QStringLiteral("AT+CMGL"), {3 * gw->timing().commandTimeoutMs / 2});
            } else if (step.startsWith(QLatin1Char('x'))) {
                lost << QStringLiteral("AT+CMGD=") + step.mid(2);
                modemOf(desk).setAnswer(lost.last(), QByteArray());
            } else if (step.startsWith(QLatin1Char('l'))) {
                modemOf(desk).delayReplies(QStringLiteral("AT+CMGD=") + step.mid(2), {2 * gw->timing().commandTimeoutMs});
            } else {
                FakeModem::Message m = stored(guest, step.at(2) == QLatin1Char('N') ? QStringLiteral("No") : QStringLiteral("Yes"), QString());
                if (step.at(2) == QLatin1Char('y'))
                    m.status = QStringLiteral("REC READ");
                modemOf(step.at(0)).setNextIndex(step.section(QLatin1Char('@'), 1).toInt());
                modemOf(step.at(0)).addMessage(m);
            }
        }
        QTEST(rows.join(QLatin1Char(' ')), "rows");
        QTEST(said.join(QLatin1Char(' ')), "said");
        QVERIFY(fake->messages().isEmpty());
        QVERIFY(fakeB.messages().isEmpty());
    }

    // Every place the gateway reads, keeps or forgets a SIM place, at a reading whose modem names
    // its SIM and at one that cannot tell it (ERROR, silence, an answer too late, a status line
    // inside the answer). A reading that cannot tell reads no place and keeps none, and forgets
    // every place it deletes, for every SIM that kept it: stored twice at worst, never lost.
    // Setup steps, read with the SIM named: "Y@3" puts the guest's unstamped "Yes" in place 3
    // (unread), "x3" leaves the next delete of place 3 undone and unanswered, "g3" takes place 3's
    // entry away unasked, "A"/"B" makes the modem name SIM A/B, "r" reads. Then "test" steps,
    // and the reading under test.
    void simPlaceAtEveryReading_data()
    {
        QTest::addColumn<QString>("form");        // how the modem answers AT+CIMI at the reading under test
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("test");
        QTest::addColumn<int>("added");           // rows the reading under test stores
        QTest::addColumn<QString>("kept");        // the places kept after it
        QTest::addColumn<int>("left");            // entries left on the SIM
        const QStringList forms{QStringLiteral("named"), QStringLiteral("ERROR"), QStringLiteral("silence"),
                                QStringLiteral("too late"), QStringLiteral("status line")};
        for (const QString &form : forms) {
            const bool named = form == QLatin1String("named");
            const QByteArray f = form.toLatin1();
            // read: the kept entry listed as it was is the one stored (only when the SIM is named)
            QTest::addRow("%s: a kept entry listed again", f.constData())
                << form << "Y@3 x3 r" << "" << (named ? 0 : 1) << "" << 0;
            // keep: stored, its delete lost
            QTest::addRow("%s: stored, its delete lost", f.constData())
                << form << "" << "Y@3 x3" << 1 << (named ? "A:3" : "") << 1;
            // forget: a kept place listed empty
            QTest::addRow("%s: a kept place listed empty", f.constData())
                << form << "Y@3 x3 r g3" << "" << 0 << (named ? "" : "A:3") << 0;
            // forget: a new message in a kept place, stored and deleted
            QTest::addRow("%s: a new message in a kept place", f.constData())
                << form << "Y@3 x3 r g3" << "Y@3" << 1 << "" << 0;
            // forget: a deleted place kept by two SIMs
            QTest::addRow("%s: an entry kept by this SIM and another", f.constData())
                << form << "Y@3 x3 r B x3 r A" << "" << (named ? 0 : 1) << (named ? "B:3" : "") << 0;
            // forget: a place kept by another SIM only
            QTest::addRow("%s: an entry kept by another SIM", f.constData())
                << form << "B Y@3 x3 r A" << "" << 1 << (named ? "B:3" : "") << 0;
        }
    }
    void simPlaceAtEveryReading()
    {
        QFETCH(QString, form);
        QFETCH(QString, setup);
        QFETCH(QString, test);
        quickTimeout();
        const QString guest = QStringLiteral("03001234567");
        const QString simA = fake->identity(), simB = QStringLiteral("410019999999999");
        QStringList lost;
        auto run = [&](const QString &steps) {
            for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (step == QLatin1String("r")) {
                    readInbox();
                    for (const QString &d : std::as_const(lost))
                        fake->clearAnswer(d);
                    lost.clear();
                } else if (step == QLatin1String("A") || step == QLatin1String("B")) {
                    fake->setIdentity(step == QLatin1String("A") ? simA : simB);
                } else if (step.startsWith(QLatin1Char('x'))) {
                    lost << QStringLiteral("AT+CMGD=") + step.mid(1);
                    fake->setAnswer(lost.last(), QByteArray());
                } else if (step.startsWith(QLatin1Char('g'))) {
                    fake->removeMessage(step.mid(1).toInt());
                } else {
                    fake->setNextIndex(step.section(QLatin1Char('@'), 1).toInt());
                    fake->addMessage(stored(guest, QStringLiteral("Yes"), QString()));
                }
            }
        };
        run(setup);
        run(test);
        const int before = count();
        if (form == QLatin1String("ERROR"))
            fake->setIdentity(QString());
        else if (form == QLatin1String("silence"))
            fake->setAnswer(QStringLiteral("AT+CIMI"), QByteArray());
        else if (form == QLatin1String("too late"))
            fake->delayReplies(QStringLiteral("AT+CIMI"), {3 * gw->timing().commandTimeoutMs / 2});
        else if (form == QLatin1String("status line"))
            fake->setAnswer(QStringLiteral("AT+CIMI"), "\r\n" + simA.toLatin1() + "\r\n^RSSI: 14\r\n\r\nOK\r\n");
        run(QStringLiteral("r"));
        QTEST(count() - before, "added");
        // The places kept, each named by the SIM as the gateway keeps it (a forgotten one's entry is
        // emptied, for its desk to say so).
        auto digest = [](const QString &imsi) {
            return QStringLiteral("SIM:") + QString::fromLatin1(QCryptographicHash::hash(imsi.toLatin1(), QCryptographicHash::Sha256).toHex());
        };
        QStringList kept;
        const Recordset rs = gConnection().query(QStringLiteral("SELECT SimNo, Place FROM ComSimPlaces WHERE Entry <> '' ORDER BY SimNo, Place"));
        for (int i = 0; i < rs.rowCount(); ++i) {
            const QString sim = rs.text(i, QStringLiteral("SimNo"));
            kept << (sim == digest(simA) ? QStringLiteral("A") : sim == digest(simB) ? QStringLiteral("B") : sim)
                        + QLatin1Char(':') + rs.value(i, QStringLiteral("Place")).toString();
        }
        kept.sort();
        QTEST(kept.join(QLatin1Char(' ')), "kept");
        QTEST(int(fake->messages().size()), "left");
    }

    // Parts known by their places: a long message's opening in the place of another's whose
    // delete was confirmed; a part whose delete was lost, read alone, then with the rest of its
    // message; the last part of a whole whose delete was lost, after Delete All SMS Data or a
    // restart; another message in the place of a lost delete. Steps: "A2@4" puts message A's
    // second part in place 4, "x4" leaves the next reading's delete of place 4 unanswered, "g4"
    // takes the entry of place 4 away unasked, "r" reads, "n" starts the program again, "D"
    // deletes all SMS data.
    void partsKnownByTheirPlaces_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("stored");     // "opening": an opening part alone, "A2": A's last part alone, "A": A whole
        for (const QString &stamp : {QString(), QStringLiteral("11/05/01,14:22:33+20")}) {
            const QString with = stamp.isEmpty() ? QStringLiteral("without a time stamp: ") : QStringLiteral("with a time stamp: ");
            QTest::newRow(qPrintable(with + "another message's opening in the place of a confirmed delete"))
                << stamp << "A1@1 r B1@1 r" << QStringList{"opening", "opening"};
            QTest::newRow(qPrintable(with + "another message's opening in the place of a delete that went through unanswered"))
                << stamp << "A1@1 x1 r g1 B1@1 r" << QStringList{"opening", "opening"};
            QTest::newRow(qPrintable(with + "a part whose delete was lost, then joined with the rest"))
                << stamp << "A1@1 x1 r A2@2 r r" << QStringList{"opening", "A2"};
            QTest::newRow(qPrintable(with + "the last part whose delete was lost, after Delete All SMS Data"))
                << stamp << "A1@1 A2@2 x2 r D r r" << QStringList{};
            QTest::newRow(qPrintable(with + "the last part whose delete was lost, read again"))
                << stamp << "A1@1 A2@2 x2 r r" << QStringList{"A"};
            QTest::newRow(qPrintable(with + "the last part whose delete was lost, read after a restart"))
                << stamp << "A1@1 A2@2 x2 r n r" << QStringList{"A"};
            QTest::newRow(qPrintable(with + "a part whose delete was lost, then joined with the rest after a restart"))
                << stamp << "A1@1 x1 r n A2@2 r" << QStringList{"opening", "A2"};
        }
    }
    void partsKnownByTheirPlaces()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, steps);
        quickTimeout();
        const QString opening = QStringLiteral("Dear guest, thank you for staying with us. ").repeated(4).left(153);
        const QString a = opening + QStringLiteral(" Breakfast is at 7.");
        QMap<QChar, QList<FakeModem::Message>> parts;
        for (const QChar name : {QLatin1Char('A'), QLatin1Char('B')}) {
            FakeModem::Message m = stored(QStringLiteral("+923001234567"), name == QLatin1Char('A') ? a : opening + QStringLiteral(" Breakfast is at 8."),
                                          stamp);
            m.reference = name == QLatin1Char('A') ? 20 : 21;
            parts.insert(name, FakeModem::entriesOf(m));
        }
        QStringList lost;
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("r")) {
                readInbox();
                for (const QString &d : std::as_const(lost))
                    fake->clearAnswer(d);
                lost.clear();
            } else if (step == QLatin1String("n")) {
                newGateway();
                quickTimeout();
            } else if (step == QLatin1String("D")) {
                testdb::asPress([&] { return sms::clearAllMessages(gConnection()); });
            } else if (step.startsWith(QLatin1Char('g'))) {
                fake->removeMessage(step.mid(1).toInt());
            } else if (step.startsWith(QLatin1Char('x'))) {
                lost << QStringLiteral("AT+CMGD=") + step.mid(1);
                fake->setAnswer(lost.last(), QByteArray());
            } else {
                fake->setNextIndex(step.section(QLatin1Char('@'), 1).toInt());
                fake->addMessage(parts.value(step.at(0)).at(step.mid(1, 1).toInt() - 1));
            }
        }
        QStringList got = bodies();
        for (QString &b : got)
            b = b == opening ? QStringLiteral("opening") : b == a ? QStringLiteral("A") : b == a.mid(153) ? QStringLiteral("A2") : b;
        QTEST(got, "stored");
        QVERIFY(fake->messages().isEmpty());
    }

    // The places the SIM held cannot be read: nothing is stored or deleted, and that is said.
    void unreadablePlacesKeepTheSim()
    {
        fake->addMessage(stored(QStringLiteral("03001234567"), QStringLiteral("Yes"), QString()));
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("DROP TABLE ComSimPlaces"));
        }
        QSignalSpy problems(gw, &SmsGateway::problem);
        readInbox();
        QCOMPARE(problems.count(), 1);
        QVERIFY(bodies().isEmpty());
        QCOMPARE(fake->messages().size(), 1);
        QVERIFY(!fake->commandTexts().join(QLatin1Char(' ')).contains(QLatin1String("AT+CMGD")));
    }

    // An entry that does not read stays on the SIM, said; the others are stored.
    void unreadableEntryStays()
    {
        FakeModem::Message damaged = stored(QStringLiteral("0300"), QString());
        damaged.pdu = FakeModem::deliverPdu(stored(QStringLiteral("0300"), QStringLiteral("hello"))).chopped(4);
        const int bad = fake->addMessage(damaged);
        FakeModem::Message report = stored(QStringLiteral("0300"), QString());
        report.pdu = "0006" + QByteArray(40, '0');   // a status report: not a text
        const int other = fake->addMessage(report);
        fake->addMessage(stored(QStringLiteral("0300111"), QStringLiteral("fine")));
        QSignalSpy problems(gw, &SmsGateway::problem);
        readInbox();
        QCOMPARE(bodies(), QStringList{QStringLiteral("fine")});
        QCOMPARE(fake->messages().keys(), (QList<int>{bad, other}));
        QCOMPARE(problems.count(), 2);
        readInbox();                                  // said once
        QCOMPARE(fake->messages().keys(), (QList<int>{bad, other}));
        QCOMPARE(problems.count(), 2);
    }

    // No port set up: the gateway's number is not known. A received message is stored all the
    // same and the In Box shows it, as it shows every received message.
    void receivedWithoutOwnNumber()
    {
        gw->setSimNo(QString());
        const QDateTime now = QDateTime::currentDateTime();
        fake->addMessage(stored(QStringLiteral("03007654321"), QStringLiteral("anyone there?"),
                                now.toString(QStringLiteral("yy/MM/dd,HH:mm:ss+20"))));
        readInbox();
        QCOMPARE(bodies(QStringLiteral("IsSMS = 0 AND ToNo = ''")), QStringList{QStringLiteral("anyone there?")});
        QVERIFY(fake->messages().isEmpty());
        queueRow(QStringLiteral("03007654321"), QStringLiteral("03009998887"), QStringLiteral("to another SIM"), now);
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("UPDATE ComRecords SET IsSMS = 0 WHERE Body = 'to another SIM'"));
        }
        for (const QString &sim : {QString(), Sim}) {
            const sms::FolderContent in = sms::loadFolder(gConnection(), sms::Folder::InBox, sim, QDate::currentDate(), 100);
            QStringList shown;
            for (const auto &r : in.rows)
                shown << r.body;
            QCOMPARE(shown, (QStringList{QStringLiteral("to another SIM"), QStringLiteral("anyone there?")}));
            QCOMPARE(sms::loadFolder(gConnection(), sms::Folder::InBox, sim, QDate::currentDate(), 0).count, 2);
        }
    }

    // The sender's own box, whichever way the database does not take its work: the program's
    // words, saying that it tries again by itself (or, after a restore on another desk, to log in
    // again), never asking the clerk to try again; once the database takes it again, the row goes once.
    void senderSaysWhatItDoes_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : smsfixtures::Refusal::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void senderSaysWhatItDoes()
    {
        QFETCH(QString, kind);
        const qint64 row = queueRow(Sim, QStringLiteral("03005550000"), QStringLiteral("Your bill"), QDateTime::currentDateTime());
        QSignalSpy problems(gw, &SmsGateway::problem);
        {
            smsfixtures::Refusal refusal(kind);
            refusal.on();
            runOnce();
        }
        // A session ended is opened again by the next statement: nothing to say.
        QCOMPARE(problems.count(), kind == QLatin1String("session ended") ? 0 : 1);
        const QString told = problems.value(0).value(0, QStringLiteral("The queued messages could not be taken.\n"
                                                                      "The program tries again by itself every few seconds.")).toString();
        QVERIFY2(told.startsWith(QLatin1String("The queued messages could not be ")), qPrintable(told));
        // After a restore on another desk only a new login lets it write: the restore guard's own words.
        if (kind == QLatin1String("restored"))
            QCOMPARE(told, QStringLiteral("The queued messages could not be taken for sending:\n") + QString::fromLatin1(schema::kRestoredText));
        else
            QVERIFY2(told.endsWith(QLatin1String("\nThe program tries again by itself every few seconds.")), qPrintable(told));
        for (const char *words : {"Please try again", "database is locked", "disk is full", "No space left", "terminat", "FATAL"})
            QVERIFY2(!told.contains(QLatin1String(words), Qt::CaseInsensitive), qPrintable(told));
        runOnce();
        runOnce();
        QCOMPARE(fake->arrived().size(), 1);
        QCOMPARE(flags(row).processed, 1);
    }

    // A Send put back in the queue before midnight (three ERROR answers; its outcome written
    // then, or kept until the database took it after midnight, hours later) is sent on the next
    // day: the sender takes the day's rows and those it put back itself, and a row put back is
    // no hold a desk stopped in.
    void putBackIsSentOnTheNextDay_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("written before midnight") << false;
        QTest::newRow("kept until after midnight") << true;
    }
    void putBackIsSentOnTheNextDay()
    {
        QFETCH(bool, kept);
        fake->setSendAnswers({Answer::Error, Answer::Error, Answer::Error});
        smsfixtures::Refusal refusal(QStringLiteral("refused"));
        int errors = 0;
        connect(gw, &SmsGateway::log, gw, [&](const QString &text) {
            if (kept && text == QLatin1String(">>>ERROR SENDING SMS<<<") && ++errors == SmsGateway::Tries)
                refusal.on();
        });
        bool finished = false;
        testdb::asPress([&] { return gw->sendNow(Sim, QStringLiteral("03005550000"), QStringLiteral("Your bill"), false,
                                                 [&](SmsGateway::Outcome) { finished = true; }); });
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
        QCOMPARE(refusal.isOn(), kept);
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), kept ? 1 : 0);
        refusal.off();
        // The day turns: the row was queued before the server's midnight, and put back (or held
        // while its outcome waited) over an hour ago.
        {
            const testdb::FixtureWrite fixture;
            const QDateTime now = db::serverNow(gConnection());
            const QDateTime before = std::min(QDateTime(now.date(), QTime(0, 0)).addSecs(-60), now.addSecs(-7200));
            gConnection().exec(QStringLiteral("UPDATE ComRecords SET ComTime = ?"), {before});
            gConnection().exec(QStringLiteral("UPDATE ComRecords SET ClaimTime = ? WHERE ClaimTime IS NOT NULL"), {before});
        }
        runOnce();
        QCOMPARE(fake->arrived().size(), 1);
        QCOMPARE(count(QStringLiteral("IsProcessed = 1")), 1);
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 0);
    }

    void sendNow_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("processed");
        QTest::addColumn<int>("failed");
        QTest::newRow("direct, sent") << true << QList<Answer>{} << 0 << 0 << 0;
        QTest::newRow("direct, failed") << true << QList<Answer>{Answer::Error, Answer::Error, Answer::Error} << 0 << 0 << 0;
        QTest::newRow("stored sent") << false << QList<Answer>{Answer::Error, Answer::Normal} << 1 << 1 << 0;
        QTest::newRow("stored queued after three failures")
            << false << QList<Answer>{Answer::Error, Answer::CmsError, Answer::Silent} << 1 << 0 << 0;
        QTest::newRow("stored failed after a lost reply, not queued") << false << QList<Answer>{Answer::LostReply} << 1 << 0 << 1;
        QTest::newRow("direct, lost reply") << true << QList<Answer>{Answer::LostReply} << 0 << 0 << 0;
    }
    void sendNow()
    {
        QFETCH(bool, direct);
        QFETCH(QList<Answer>, answers);
        fake->setSendAnswers(answers);
        QSignalSpy problems(gw, &SmsGateway::problem);
        bool finished = false;
        testdb::asPress([&] { return gw->sendNow(QStringLiteral(" 03001110000 "), QStringLiteral("0300-5550000"), QStringLiteral("  It's ready  "), direct,
                                                 [&](SmsGateway::Outcome) { finished = true; }); });
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
        QTEST(count(), "rows");
        QVERIFY(gw->outboxTimer().isActive());
        QCOMPARE(problems.count(), answers.value(0) == Answer::LostReply ? 1 : 0);   // told it may have gone
        if (!direct) {
            const Recordset rs = gConnection().query(QStringLiteral("SELECT * FROM ComRecords"));
            QTEST(rs.value(0, QStringLiteral("IsProcessed")).toInt(), "processed");
            QTEST(rs.value(0, QStringLiteral("IsFailed")).toInt(), "failed");
            QCOMPARE(rs.value(0, QStringLiteral("FromNo")).toString(), Sim);
            QCOMPARE(rs.value(0, QStringLiteral("Body")).toString(), QStringLiteral("It's ready"));
        }
    }
};

MARLO_DB_TEST_MAIN(TestSmsGateway)
#include "tst_smsgateway.moc"

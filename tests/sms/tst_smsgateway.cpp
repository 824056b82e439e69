// The gateway's queue rules on both engines, with the modem simulated on a pseudo-terminal:
// which rows are sent and how they are marked, how received messages are stored and deleted,
// send-now, and a modem that vanishes in the middle of a send.
#include "db.h"
#include "fakemodem.h"
#include "msganswer.h"
#include "smsgateway.h"
#include "smsqueue.h"
#include "testdb.h"

#include <QSignalSpy>
#include <QTest>

using Answer = FakeModem::Answer;
using sms::SmsGateway;
Q_DECLARE_METATYPE(FakeModem::Answer)

namespace {
const QString Sim = QStringLiteral("03001110000");

qint64 queueRow(const QString &from, const QString &to, const QString &body, const QDateTime &at,
                int processed = 0, int failed = 0)
{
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

FakeModem::Message stored(const QString &sender, const QString &body)
{
    FakeModem::Message m;
    m.sender = sender;
    m.body = body;
    return m;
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
    int cmgsCount() const
    {
        int n = 0;
        for (const QString &c : fake->commandTexts())
            n += c.startsWith(QLatin1String("AT+CMGS="));
        return n;
    }

private slots:
    void init()
    {
        testdb::fresh();
        fake = new FakeModem;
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
    void cleanup()
    {
        delete gw;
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

    void sendOutcome_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("tries");
        QTest::addColumn<bool>("sent");
        QTest::newRow("+CMGS and OK") << QList<Answer>{Answer::Normal} << 1 << true;
        QTest::newRow("ERROR then success") << QList<Answer>{Answer::Error, Answer::Normal} << 2 << true;
        QTest::newRow("silence then success") << QList<Answer>{Answer::Silent, Answer::Normal} << 2 << true;
        QTest::newRow("three failures") << QList<Answer>{Answer::CmsError, Answer::Garbage, Answer::Silent} << 3 << false;
        QTest::newRow("three ERRORs") << QList<Answer>{Answer::Error, Answer::Error, Answer::Error} << 3 << false;
    }
    void sendOutcome()
    {
        QFETCH(QList<Answer>, answers);
        fake->setSendAnswers(answers);
        const qint64 row = queueRow(Sim, QStringLiteral("03005550000"), QStringLiteral("Your bill"), QDateTime::currentDateTime());
        QSignalSpy running(gw, &SmsGateway::runningCount);
        runOnce();
        QTEST(cmgsCount(), "tries");
        QFETCH(bool, sent);
        QCOMPARE(flags(row).processed, sent ? 1 : 0);
        QCOMPARE(flags(row).failed, sent ? 0 : 1);
        QCOMPARE(running.count(), sent ? 1 : 0);
        // Marked once: the next run sends nothing more.
        fake->clearLog();
        runOnce();
        QCOMPARE(cmgsCount(), 0);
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
            gw->setStorer([](const modem::StoredMessage &m) {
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
        gw->sendNow(Sim, QStringLiteral("0303"), QStringLiteral("typed now"), true, [&](SmsGateway::Outcome o) {
            sentNow = o == SmsGateway::Outcome::Sent;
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

    void listingTimeoutDeletesNothing()
    {
        fake->addMessage(stored(QStringLiteral("0300111"), QStringLiteral("hello")));
        fake->setSilent(true);
        QSignalSpy done(gw, &SmsGateway::inboxFinished);
        gw->readInbox();
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 5000));
        QCOMPARE(count(), 0);
        QCOMPARE(fake->messages().size(), 1);
        QCOMPARE(fake->commandTexts(), QStringList{QStringLiteral("AT+CMGL=\"ALL\"")});
    }

    void portVanishesMidSend()
    {
        const qint64 row = queueRow(Sim, QStringLiteral("0300"), QStringLiteral("hello"), QDateTime::currentDateTime());
        fake->setSendAnswers({Answer::Vanish});
        QSignalSpy lost(gw, &SmsGateway::portLost);
        runOnce();
        QCOMPARE(lost.count(), 1);
        QVERIFY(!gw->isOpen());
        QCOMPARE(flags(row).processed, 0);
        QCOMPARE(flags(row).failed, 0);
        runOnce();                                   // a closed port: the run only waits for the next tick
        QCOMPARE(flags(row).processed, 0);
    }

    void sendNow_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("processed");
        QTest::newRow("direct, sent") << true << QList<Answer>{} << 0 << 0;
        QTest::newRow("direct, failed") << true << QList<Answer>{Answer::Error, Answer::Error, Answer::Error} << 0 << 0;
        QTest::newRow("stored sent") << false << QList<Answer>{Answer::Error, Answer::Normal} << 1 << 1;
        QTest::newRow("stored queued after three failures")
            << false << QList<Answer>{Answer::Error, Answer::CmsError, Answer::Silent} << 1 << 0;
    }
    void sendNow()
    {
        QFETCH(bool, direct);
        QFETCH(QList<Answer>, answers);
        fake->setSendAnswers(answers);
        bool finished = false;
        gw->sendNow(QStringLiteral(" 03001110000 "), QStringLiteral("0300-5550000"), QStringLiteral("  It's ready  "), direct,
                    [&](SmsGateway::Outcome) { finished = true; });
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
        QTEST(count(), "rows");
        QVERIFY(gw->outboxTimer().isActive());
        if (!direct) {
            const Recordset rs = gConnection().query(QStringLiteral("SELECT * FROM ComRecords"));
            QTEST(rs.value(0, QStringLiteral("IsProcessed")).toInt(), "processed");
            QCOMPARE(rs.value(0, QStringLiteral("IsFailed")).toInt(), 0);
            QCOMPARE(rs.value(0, QStringLiteral("FromNo")).toString(), Sim);
            QCOMPARE(rs.value(0, QStringLiteral("Body")).toString(), QStringLiteral("It's ready"));
        }
    }
};

MARLO_DB_TEST_MAIN(TestSmsGateway)
#include "tst_smsgateway.moc"

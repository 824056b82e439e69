// The modem engine against a simulated modem on a pseudo-terminal: replies, faults and the
// listing parser. No database.
#include "fakemodem.h"
#include "listing.h"
#include "modemlink.h"
#include "smsgateway.h"
#include "smsqueue.h"

#include <QSignalSpy>
#include <QTest>

using modem::Reply;
using Answer = FakeModem::Answer;

Q_DECLARE_METATYPE(FakeModem::Answer)
Q_DECLARE_METATYPE(modem::Reply::Outcome)

class TestModemLink : public QObject {
    Q_OBJECT

    static Reply waitFor(std::function<void(modem::ReplyHandler)> start)
    {
        Reply got;
        bool done = false;
        start([&](const Reply &r) { got = r; done = true; });
        if (!QTest::qWaitFor([&] { return done; }, 5000))
            qWarning("no reply");
        return got;
    }

private slots:
    void parser_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDateTime>("stamp");
        QTest::addColumn<QString>("body");
        const QDateTime may1(QDate(2011, 5, 1), QTime(14, 22, 33));
        QTest::newRow("vector and +92 sender")
            << "+CMGL: 1,\"REC UNREAD\",\"+923001234567\",,\"11/05/01,14:22:33+20\"\r\nHello"
            << 1 << "+923001234567" << "" << may1 << "Hello";
        QTest::newRow("11-digit sender keeps no quote")
            << "+CMGL: 2,\"REC READ\",\"03001234567\",,\"11/05/01,14:22:33+20\"\r\nHi"
            << 1 << "03001234567" << "" << may1 << "Hi";
        QTest::newRow("commas and BOOK kept")
            << "+CMGL: 3,\"REC READ\",\"03001234567\",\"Khan, Ali\",\"11/05/01,14:22:33+20\"\r\nBOOK a room, OK? Yes, OK"
            << 1 << "03001234567" << "Khan, Ali" << may1 << "BOOK a room, OK? Yes, OK";
        QTest::newRow("lines of a text kept")
            << "+CMGL: 4,\"REC READ\",\"0300\",,\"24/12/31,23:59:59-04\"\r\nline one\r\nOK\r\n\r\nline four"
            << 1 << "0300" << "" << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << "line one\r\nOK\r\n\r\nline four";
        QTest::newRow("empty listing") << "" << 0 << "" << "" << QDateTime() << "";
    }
    void parser()
    {
        QFETCH(QString, reply);
        QFETCH(int, count);
        const QList<modem::StoredMessage> m = modem::parseListing(reply);
        QCOMPARE(m.size(), count);
        if (!count)
            return;
        QTEST(m.first().sender, "sender");
        QTEST(m.first().name, "name");
        QTEST(m.first().stamp, "stamp");
        QTEST(m.first().body, "body");
    }

    void parserTwoMessagesAndBadHeader()
    {
        const auto m = modem::parseListing(QStringLiteral(
            "+CMGL: 1,\"REC READ\",\"111\",,\"11/05/01,14:22:33+20\"\r\nfirst\r\n"
            "+CMGL: x,\"REC READ\",\"222\",,\"11/05/01,14:22:33+20\"\r\nunreadable header\r\n"
            "+CMGL: 7,\"REC UNREAD\",\"333\",,\"11/05/02,01:02:03+20\"\r\nsecond\r\n"));
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].index, 1);
        QCOMPARE(m[0].body, QStringLiteral("first"));
        QCOMPARE(m[1].index, 7);
        QCOMPARE(m[1].sender, QStringLiteral("333"));
        QCOMPARE(m[1].body, QStringLiteral("second"));
    }

    void dialNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("dialled");
        QTest::newRow("dashes") << " 0300-123-4567 " << "03001234567";
        QTest::newRow("line break") << "0300\r\n1234567" << "03001234567";
        QTest::newRow("plus") << "+923001234567" << "+923001234567";
        QTest::newRow("quote refused") << "0300\";+CMGD=1,4;\"" << "";
        QTest::newRow("blank") << "  " << "";
    }
    void dialNumber()
    {
        QFETCH(QString, typed);
        QTEST(modem::dialNumber(typed), "dialled");
    }

    void receiveLogCap()
    {
        QCOMPARE(sms::appendToLog(QString(), QString(400, QLatin1Char('x'))).size(), 325);
        QCOMPARE(sms::appendToLog(QString(290, QLatin1Char('a')), QStringLiteral("0123456789")).size(), 300);
        const QString cut = sms::appendToLog(QString(300, QLatin1Char('a')), QStringLiteral("END"));
        QCOMPARE(cut.size(), 228);
        QVERIFY(cut.endsWith(QLatin1String("aEND")));
    }

    void sendOutcome_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<Reply::Outcome>("outcome");
        QTest::addColumn<QString>("finalLine");
        QTest::newRow("+CMGS and OK") << Answer::Normal << Reply::Outcome::Ok << "OK";
        QTest::newRow("ERROR") << Answer::Error << Reply::Outcome::Error << "ERROR";
        QTest::newRow("+CMS ERROR") << Answer::CmsError << Reply::Outcome::Error << "+CMS ERROR: 500";
        QTest::newRow("silence") << Answer::Silent << Reply::Outcome::Timeout << "";
        QTest::newRow("garbage") << Answer::Garbage << Reply::Outcome::Timeout << "";
    }
    void sendOutcome()
    {
        QFETCH(Answer, answer);
        FakeModem fake;
        modem::ModemLink link;
        link.setTimeouts(600, 600);
        QVERIFY(link.open(fake.slavePath()));
        fake.setSendAnswers({answer});
        const Reply r = waitFor([&](modem::ReplyHandler h) { link.sendText(QStringLiteral("03001234567"), QStringLiteral("Room 101 ready"), h); });
        QTEST(r.outcome, "outcome");
        QTEST(r.finalLine, "finalLine");
        if (answer == Answer::Normal) {
            QCOMPARE(r.messageReference, 1);
            QCOMPARE(fake.sent().size(), 1);
            QCOMPARE(fake.sent().first().number, QStringLiteral("03001234567"));
            QCOMPARE(fake.sent().first().body, QStringLiteral("Room 101 ready"));
        }
        // The link is usable after any outcome.
        fake.setSilent(false);
        QVERIFY(waitFor([&](modem::ReplyHandler h) { link.command(QStringLiteral("AT"), h); }).ok());
    }

    void unsolicitedCodesInReplies()
    {
        FakeModem fake;
        modem::ModemLink link;
        QVERIFY(link.open(fake.slavePath()));
        QSignalSpy spy(&link, &modem::ModemLink::unsolicited);
        fake.injectUnsolicited(QStringLiteral("+CMTI: \"SM\",3"));
        Reply r = waitFor([&](modem::ReplyHandler h) { link.command(QStringLiteral("AT+CMGF=1"), h); });
        QVERIFY(r.ok());
        QCOMPARE(r.unsolicited, QStringList{QStringLiteral("+CMTI: \"SM\",3")});
        QCOMPARE(spy.count(), 1);
        fake.injectUnsolicited(QStringLiteral("RING"));
        r = waitFor([&](modem::ReplyHandler h) { link.sendText(QStringLiteral("0300"), QStringLiteral("x"), h); });
        QVERIFY(r.ok());
        QCOMPARE(r.unsolicited, QStringList{QStringLiteral("RING")});
        // In a listing, between two messages: neither text takes it.
        fake.addMessage({QStringLiteral("REC READ"), QStringLiteral("111"), {}, QStringLiteral("11/05/01,14:22:33+20"), QStringLiteral("one")});
        fake.addMessage({QStringLiteral("REC READ"), QStringLiteral("222"), {}, QStringLiteral("11/05/01,14:22:33+20"), QStringLiteral("two")});
        fake.injectUnsolicited(QStringLiteral("RING"));
        r = waitFor([&](modem::ReplyHandler h) { link.listing(QStringLiteral("AT+CMGL=\"ALL\""), h); });
        QVERIFY(r.ok());
        const auto msgs = modem::parseListing(r.text);
        QCOMPARE(msgs.size(), 2);
        QCOMPARE(msgs[0].body, QStringLiteral("one"));
        QCOMPARE(msgs[1].body, QStringLiteral("two"));
    }

    void listingSplitAcrossManyReads()
    {
        FakeModem fake;
        fake.setChunkSize(3);
        modem::ModemLink link;
        QVERIFY(link.open(fake.slavePath()));
        QSignalSpy arrivals(&link, &modem::ModemLink::received);
        for (int i = 0; i < 3; ++i)
            fake.addMessage({QStringLiteral("REC UNREAD"), QStringLiteral("+92300000000%1").arg(i), QStringLiteral("A, B"),
                             QStringLiteral("11/05/01,14:22:33+20"), QStringLiteral("text %1, with OK\r\nOK").arg(i)});
        const Reply r = waitFor([&](modem::ReplyHandler h) { link.listing(QStringLiteral("AT+CMGL=\"ALL\""), h); });
        QVERIFY(r.ok());
        QVERIFY(arrivals.count() > 20);
        const auto msgs = modem::parseListing(r.text);
        QCOMPARE(msgs.size(), 3);
        QCOMPARE(msgs[2].sender, QStringLiteral("+923000000002"));
        QCOMPARE(msgs[2].name, QStringLiteral("A, B"));
        QCOMPARE(msgs[2].body, QStringLiteral("text 2, with OK\r\nOK"));
    }

    void closedPortWritesNothing()
    {
        FakeModem fake;
        modem::ModemLink link;
        const Reply r = waitFor([&](modem::ReplyHandler h) { link.command(QStringLiteral("AT"), h); });
        QCOMPARE(r.outcome, Reply::Outcome::PortClosed);
        QVERIFY(fake.commands().isEmpty());
    }

    void portVanishes()
    {
        FakeModem fake;
        modem::ModemLink link;
        QVERIFY(link.open(fake.slavePath()));
        QSignalSpy lost(&link, &modem::ModemLink::portLost);
        fake.setSendAnswers({Answer::Vanish});
        const Reply r = waitFor([&](modem::ReplyHandler h) { link.sendText(QStringLiteral("0300"), QStringLiteral("x"), h); });
        QCOMPARE(r.outcome, Reply::Outcome::PortClosed);
        QCOMPARE(lost.count(), 1);
        QVERIFY(!link.isOpen());
    }

    // The seven steps: exact bytes in order, the first 2 units after the connect, then 1 unit apart;
    // a closed port skips the writes but not the steps.
    void initialisation()
    {
        FakeModem fake;
        sms::SmsGateway gw;
        sms::SmsGateway::Timing t;
        t.initFirstMs = 400;
        t.initStepMs = 200;
        gw.setTiming(t);
        QSignalSpy finished(&gw, &sms::SmsGateway::initFinished);
        QByteArray raw;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(gw.connectPort(fake.slavePath()));
        QVERIFY(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
        QStringList expected = sms::SmsGateway::initCommands();
        expected << QStringLiteral("AT+CMGL=\"ALL\"");
        QCOMPARE(fake.commandTexts(), expected);
        const auto &c = fake.commands();
        QVERIFY2(c[0].atMs >= 380, qPrintable(QString::number(c[0].atMs)));
        // Each step one unit after the one before (a command may wait a moment for the previous reply).
        // Measured from the connect: a busy machine can only deliver a command later, never earlier.
        for (int i = 1; i < 7; ++i)
            QVERIFY2(c[i].atMs >= 400 + i * 200 - 20, qPrintable(QStringLiteral("step %1 at %2 ms").arg(i + 1).arg(c[i].atMs)));
        QCOMPARE(gw.outboxTimer().interval(), 5000);
        QVERIFY(gw.outboxTimer().isActive());

        // Closed: the steps still run, nothing is written.
        fake.clearLog();
        QVERIFY(gw.connectPort(fake.slavePath()));
        gw.closePort();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 5000);
        QCOMPARE(gw.initStep(), 7);
        QVERIFY(fake.commands().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestModemLink)
#include "tst_modemlink.moc"

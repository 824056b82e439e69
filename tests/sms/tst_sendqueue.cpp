// The outbox sender and the queue it shares with the other desks, on both engines, with the
// modem simulated on a pseudo-terminal: a message goes out only from a row the sender holds in a
// committed write, its outcome lands on that row and on no row that took its number later, and a
// write the database refuses ends the run before anything more goes out.
#include "core/clock.h"
#include "db.h"
#include "fakemodem.h"
#include "keptoutcomes.h"
#include "msgbox.h"
#include "restorestamp.h"
#include "smsfixtures.h"
#include "smsgateway.h"
#include "smsqueue.h"
#include "smstools.h"
#include "testdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <optional>
#include <sys/resource.h>

using Answer = FakeModem::Answer;
using sms::SmsGateway;
using smsfixtures::Sim;

namespace {

// `count` messages "<prefix> 1" ... to receivers of 11 digits, queued now in one write on `c`.
void queueTexts(db::Connection &c, const QString &prefix, int count)
{
    QList<sms::Outgoing> messages;
    for (int i = 1; i <= count; ++i)
        messages << sms::Outgoing{QStringLiteral("030055500%1").arg(i, 2, 10, QLatin1Char('0')), prefix + QStringLiteral(" %1").arg(i)};
    QCOMPARE(testdb::asPress([&] { return sms::queueMessages(c, Sim, messages); }), QString());
}

// Each row as "<body> <IsProcessed><IsFailed>", in SrNo order.
QStringList rowStates()
{
    return smsfixtures::column(QStringLiteral(
        "SELECT Body || ' ' || CAST(IsProcessed AS VARCHAR(1)) || CAST(IsFailed AS VARCHAR(1)) FROM ComRecords ORDER BY SrNo"));
}

QStringList arrivedBodies(const FakeModem &modem)
{
    QStringList out;
    for (const FakeModem::Sent &s : modem.arrived())
        out << s.body;
    return out;
}

// Refuses every write that marks a row sent, as a full disk or a lost server would.
void refuseSentMarks()
{
    db::Connection &c = gConnection();
    if (c.isSQLite()) {
        const testdb::FixtureWrite fixture;
        c.exec(QStringLiteral("CREATE TRIGGER refuse_mark BEFORE UPDATE ON ComRecords WHEN NEW.IsProcessed = 1 "
                              "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    } else {
        const testdb::FixtureWrite fixture;
        c.exec(QStringLiteral("CREATE FUNCTION refuse_mark() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "RAISE EXCEPTION 'injected failure'; END $$"));
        c.exec(QStringLiteral("CREATE TRIGGER refuse_mark BEFORE UPDATE ON ComRecords FOR EACH ROW "
                              "WHEN (NEW.IsProcessed = 1) EXECUTE FUNCTION refuse_mark()"));
    }
}

void allowSentMarks()
{
    const testdb::FixtureWrite fixture;
    gConnection().exec(QStringLiteral("DROP TRIGGER refuse_mark") + (gConnection().isSQLite() ? QString() : QStringLiteral(" ON ComRecords")));
    if (!gConnection().isSQLite())
        gConnection().exec(QStringLiteral("DROP FUNCTION refuse_mark()"));
}

// A message of the window whose send the modem did not confirm, as its Send leaves it.
void sentUnconfirmed(db::Connection &c, const QString &body)
{
    const testdb::FixtureWrite fixture;
    sms::ClaimedRow row;
    QCOMPARE(sms::claimComposed(c, Sim, QStringLiteral("03005550001"), body, db::now(), &row), QString());
    QVERIFY(sms::finishClaim(c, row, sms::Finish::Uncertain, db::now()));
}

// The time passes on the database server: every hold is that much older.
void ageHolds(int minutes)
{
    const Recordset rs = gConnection().query(QStringLiteral("SELECT SrNo, ClaimTime FROM ComRecords WHERE ClaimTime IS NOT NULL"));
    for (int i = 0; i < rs.rowCount(); ++i) {
        const testdb::FixtureWrite fixture;
        gConnection().exec(QStringLiteral("UPDATE ComRecords SET ClaimTime = ? WHERE SrNo = ?"),
                           {rs.dateTime(i, QStringLiteral("ClaimTime")).addSecs(-minutes * 60), rs.value(i, QStringLiteral("SrNo"))});
    }
}

} // namespace

class TestSendQueue : public QObject {
    Q_OBJECT
    FakeModem *fake = nullptr;
    SmsGateway *gw = nullptr;

    static void useQuickTiming(SmsGateway &g)
    {
        SmsGateway::Timing t;
        t.pauseUnitMs = 1;
        t.commandTimeoutMs = 600;
        t.sendTimeoutMs = 600;
        g.setTiming(t);
        g.setSimNo(Sim);
        g.setSender(Sim);
    }
    static void runOnce(SmsGateway &g)
    {
        QSignalSpy done(&g, &SmsGateway::outboxRunFinished);
        g.runOutbox();
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 20000));
    }
    int cmgsCount() const
    {
        int n = 0;
        for (const QString &c : fake->commandTexts())
            n += c.startsWith(QLatin1String("AT+CMGS="));
        return n;
    }
    static int queued()
    {
        return gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE IsProcessed = 0 AND IsFailed = 0")).toInt();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        sms::KeptOutcomes::setRetryMs(20);
        // A write past a file-size limit fails (EFBIG), as on a full disk, rather than ending the program.
        signal(SIGXFSZ, SIG_IGN);
    }
    // A Send of the window (as its press sends it) and its answer.
    void sendNow(const QString &body)
    {
        bool finished = false;
        testdb::asPress([&] { gw->sendNow(Sim, QStringLiteral("03005550000"), body, false, [&](SmsGateway::Outcome) { finished = true; }); });
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 10000));
    }
    void init()
    {
        testdb::fresh();
        smsfixtures::newDataFolder();
        fake = new FakeModem;
        gw = new SmsGateway;
        useQuickTiming(*gw);
        QVERIFY(gw->link().open(fake->slavePath()));
    }
    void cleanup()
    {
        db::setClock(QDateTime());
        delete gw;
        delete fake;
    }

    // "Delete All SMS Data" after two of six went out, on this desk or another, and six new
    // messages queued under the numbers 1 to 6 again: none of the deleted texts goes out, and
    // every new one goes once and reads sent only once it went.
    void deleteAllDuringRun_data()
    {
        QTest::addColumn<bool>("otherDesk");
        QTest::newRow("this desk") << false;
        QTest::newRow("another desk") << true;
    }
    void deleteAllDuringRun()
    {
        QFETCH(bool, otherDesk);
        const std::unique_ptr<db::Connection> other = testdb::second();
        db::Connection &deleting = otherDesk ? *other : gConnection();
        queueTexts(gConnection(), QStringLiteral("old"), 6);
        QObject context;
        bool deleted = false;
        connect(gw, &SmsGateway::runningCount, &context, [&](int sent) {
            if (sent != 2 || deleted)
                return;
            deleted = true;
            testdb::asPress([&] { return sms::clearAllMessages(deleting); });
            queueTexts(deleting, QStringLiteral("new"), 6);
        });
        runOnce(*gw);
        for (int run = 0; run < 3 && queued() > 0; ++run)
            runOnce(*gw);
        QCOMPARE(arrivedBodies(*fake), (QStringList{"old 1", "old 2", "new 1", "new 2", "new 3", "new 4", "new 5", "new 6"}));
        QCOMPARE(rowStates(), (QStringList{"new 1 10", "new 2 10", "new 3 10", "new 4 10", "new 5 10", "new 6 10"}));
    }

    // "Delete All SMS Data" after the sender took a row, before its text (or its second part)
    // went: nothing more of it goes out, and a message queued afterwards goes once.
    void deleteAllBeforeTheTextGoes_data()
    {
        QTest::addColumn<bool>("otherDesk");
        QTest::addColumn<int>("partsBefore");    // parts that went before the delete
        QTest::addColumn<QString>("during");     // the command the delete comes during
        QTest::newRow("this desk") << false << 0 << "AT+CMGS=";
        QTest::newRow("another desk") << true << 0 << "AT+CMGS=";
        QTest::newRow("another desk, between two parts") << true << 1 << "AT+CMGS=";
        QTest::newRow("another desk, while the link finds its step after a late reply") << true << 0 << "AT+CMGF?";
    }
    void deleteAllBeforeTheTextGoes()
    {
        QFETCH(bool, otherDesk);
        QFETCH(int, partsBefore);
        QFETCH(QString, during);
        const std::unique_ptr<db::Connection> other = testdb::second();
        db::Connection &deleting = otherDesk ? *other : gConnection();
        const QString body = partsBefore > 0 ? QStringLiteral("Your room is ready. ").repeated(10) : QStringLiteral("old 1");
        QCOMPARE(testdb::asPress([&] { return sms::queueMessages(gConnection(), Sim, {sms::Outgoing{QStringLiteral("03005550001"), body}}); }), QString());
        if (during == QLatin1String("AT+CMGF?"))
            fake->delayReplies(QStringLiteral("AT+CMGF=0"), {900});   // past the command timeout
        QObject context;
        int sends = 0;
        connect(fake, &FakeModem::commandReceived, &context, [&](const QString &c) {
            if (c.startsWith(during) && sends++ == partsBefore)
                testdb::asPress([&] { return sms::clearAllMessages(deleting); });   // the row is held; its prompt is still to come
        });
        runOnce(*gw);
        QCOMPARE(fake->sent().size(), partsBefore);
        QVERIFY(rowStates().isEmpty());
        queueTexts(deleting, QStringLiteral("new"), 1);
        runOnce(*gw);
        QCOMPARE(arrivedBodies(*fake), QStringList{"new 1"});
        QCOMPARE(rowStates(), QStringList{"new 1 10"});
    }

    // Two desks run the sender on one queue at once, each with its modem: every message goes out
    // once, and every row ends either sent or failed. A reply lost on one desk leaves its row
    // failed, and no other desk sends it.
    void twoDesksShareTheQueue_data()
    {
        QTest::addColumn<QList<Answer>>("answersOnB");
        QTest::addColumn<int>("failed");
        QTest::newRow("all answered") << QList<Answer>{} << 0;
        QTest::newRow("a reply lost on one desk") << QList<Answer>{Answer::Normal, Answer::LostReply} << 1;
    }
    void twoDesksShareTheQueue()
    {
        QFETCH(QList<Answer>, answersOnB);
        const std::unique_ptr<db::Connection> deskB = testdb::second();
        FakeModem fakeB;
        SmsGateway gwB;
        useQuickTiming(gwB);
        gwB.setConnection(deskB.get());
        QVERIFY(gwB.link().open(fakeB.slavePath()));
        fakeB.setSendAnswers(answersOnB);
        queueTexts(gConnection(), QStringLiteral("text"), 10);

        for (int run = 0; run < 4 && queued() > 0; ++run) {
            QSignalSpy doneA(gw, &SmsGateway::outboxRunFinished), doneB(&gwB, &SmsGateway::outboxRunFinished);
            gw->runOutbox();
            gwB.runOutbox();
            QVERIFY(QTest::qWaitFor([&] { return doneA.count() == 1 && doneB.count() == 1; }, 30000));
        }
        QStringList arrived = arrivedBodies(*fake) + arrivedBodies(fakeB);
        arrived.sort();
        QStringList expected;
        for (int i = 1; i <= 10; ++i)
            expected << QStringLiteral("text %1").arg(i);
        expected.sort();
        QCOMPARE(arrived, expected);
        QCOMPARE(queued(), 0);
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE IsProcessed + IsFailed <> 1")).toInt(), 0);
        QTEST(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE IsFailed = 1")).toInt(), "failed");
    }

    // A desk that stopped in the middle of a send (its sender's or its message window's) keeps
    // its row: no other desk sends it, nor Resend Failed SMS unasked. Once the hold is older than
    // any send takes by the database server's clock, the row is marked failed (the message may
    // have gone out) and that desk's late outcome is written nowhere; before, it is written as
    // usual, whatever the desks' own clocks say (a wrong zone or summer time puts one hours off).
    void abandonedHold_data()
    {
        QTest::addColumn<bool>("byTheWindow");
        QTest::addColumn<int>("holderClock");        // minutes the holding desk's clock is ahead
        QTest::addColumn<int>("runnerClock");        // minutes the running desk's clock is ahead
        QTest::addColumn<int>("minutesLater");       // by the server's clock
        QTest::addColumn<QStringList>("afterRun");
        QTest::addColumn<bool>("lateOutcomeWritten");
        QTest::addColumn<QStringList>("atLast");
        const QStringList kept{"text 1 00", "text 2 10"}, keptAtLast{"text 1 10", "text 2 10"};
        const QStringList failed{"text 1 01", "text 2 10"};
        for (const bool window : {false, true}) {
            const char *by = window ? "the window's, " : "the sender's, ";
            QTest::addRow("%sa minute later", by) << window << 0 << 0 << 1 << kept << true << keptAtLast;
            QTest::addRow("%safter the hold's life", by) << window << 0 << 0 << 61 << failed << false << failed;
            QTest::addRow("%sthe running desk's clock an hour ahead", by) << window << 0 << 61 << 1 << kept << true << keptAtLast;
            QTest::addRow("%sthe running desk's clock three hours ahead", by) << window << 0 << 180 << 1 << kept << true << keptAtLast;
            QTest::addRow("%sthe running desk's clock minutes behind", by) << window << 0 << -5 << 1 << kept << true << keptAtLast;
            QTest::addRow("%sthe holding desk's clock an hour behind", by) << window << -61 << 0 << 1 << kept << true << keptAtLast;
            QTest::addRow("%sthe holding desk's clock three hours ahead, after the hold's life", by)
                << window << 180 << 0 << 61 << failed << false << failed;
        }
    }
    void abandonedHold()
    {
        QFETCH(bool, byTheWindow);
        QFETCH(int, holderClock);
        QFETCH(int, runnerClock);
        QFETCH(int, minutesLater);
        const QDateTime start(QDate::currentDate(), QTime(9, 0));
        db::setClock(start.addSecs(holderClock * 60));
        const std::unique_ptr<db::Connection> deskB = testdb::second();
        sms::ClaimedRow held;
        if (byTheWindow) {
            QCOMPARE(testdb::asPress([&] { return sms::claimComposed(*deskB, Sim, QStringLiteral("03005550001"), QStringLiteral("text 1"), db::now(), &held); }), QString());
            db::setClock(start);
            QCOMPARE(testdb::asPress([&] { return sms::queueMessages(gConnection(), Sim, {sms::Outgoing{QStringLiteral("03005550002"), QStringLiteral("text 2")}}); }),
                     QString());
        } else {
            db::setClock(start);
            queueTexts(gConnection(), QStringLiteral("text"), 2);
            db::setClock(start.addSecs(holderClock * 60));
            QVERIFY(testdb::asPress([&] { return sms::claimNext(*deskB, Sim, &held); }));
        }
        QCOMPARE(held.body, QStringLiteral("text 1"));

        ageHolds(minutesLater);
        db::setClock(start.addSecs((runnerClock + minutesLater) * 60));
        runOnce(*gw);
        QCOMPARE(arrivedBodies(*fake), QStringList{"text 2"});
        QTEST(rowStates(), "afterRun");
        QCOMPARE(testdb::asPress([&] { return sms::resendFailed(gConnection(), db::today(), db::now()); }), 0);
        runOnce(*gw);
        QCOMPARE(arrivedBodies(*fake), QStringList{"text 2"});
        QTEST(testdb::asPress([&] { return sms::finishClaim(*deskB, held, sms::Finish::Sent, db::now()); }), "lateOutcomeWritten");
        QTEST(rowStates(), "atLast");
    }

    // The queue, the holds, the claims and the inbox go by the database server's clock, whatever
    // the modem desk's own clock shows: a day ahead, a day behind, or an hour ahead at 23:30 of the
    // server's day (00:30 of the next at the desk). Uses: another desk's row queued now (at 23:30),
    // a row queued at the modem desk, the window's message put back in the queue, a failed one
    // resent from the window, another desk's fresh hold, a received message without a time stamp.
    void serversClockAtEveryDeskClock_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<int>("clock");       // 1: a day ahead, -1: a day behind, 0: an hour ahead at 23:30
        for (const char *use : {"another desk's", "queued here", "put back", "resent", "held elsewhere", "received"})
            for (const auto &[name, clock] : {std::pair{"a day ahead", 1}, std::pair{"a day behind", -1},
                                             std::pair{"an hour ahead at 23:30", 0}})
                QTest::addRow("%s, the modem desk's clock %s", use, name) << QString::fromLatin1(use) << clock;
    }
    void serversClockAtEveryDeskClock()
    {
        QFETCH(QString, use);
        QFETCH(int, clock);
        db::Connection &c = gConnection();
        const QDateTime server = db::serverNow(c);
        db::setClock(clock ? server.addDays(clock) : QDateTime(server.date().addDays(1), QTime(0, 30)));
        QVERIFY(db::today() != server.date());
        const QString to = QStringLiteral("03005550001");
        if (use == QLatin1String("another desk's")) {
            smsfixtures::queueRow(Sim, to, clock ? server : QDateTime(server.date(), QTime(23, 30)), 1, 0, 0, QStringLiteral("text"));
        } else if (use == QLatin1String("queued here")) {
            QCOMPARE(testdb::asPress([&] { return sms::queueMessages(c, Sim, {sms::Outgoing{to, QStringLiteral("text")}}); }), QString());
        } else if (use == QLatin1String("put back")) {
            sms::ClaimedRow row;
            QCOMPARE(testdb::asPress([&] { return sms::claimComposed(c, Sim, to, QStringLiteral("text"), db::now(), &row); }), QString());
            QVERIFY(testdb::asPress([&] { return sms::finishClaim(c, row, sms::Finish::Queued, db::now()); }));
        } else if (use == QLatin1String("resent")) {
            smsfixtures::queueRow(Sim, to, server, 1, 0, 1, QStringLiteral("text"));
            // As the window resends: the failed rows of the server's last three days.
            QCOMPARE(testdb::asPress([&] { return sms::resendFailed(c, db::serverNow(c).date(), db::now()); }), 1);
        } else if (use == QLatin1String("held elsewhere")) {
            const std::unique_ptr<db::Connection> deskB = testdb::second();
            sms::ClaimedRow held;
            QCOMPARE(testdb::asPress([&] { return sms::claimComposed(*deskB, Sim, to, QStringLiteral("text"), db::now(), &held); }), QString());
            runOnce(*gw);
            QCOMPARE(cmgsCount(), 0);
            QCOMPARE(rowStates(), QStringList{"text 00"});
            QVERIFY(sms::stillHeld(c, held));
            return;
        } else {
            FakeModem::Message m;
            m.sender = to;
            m.body = QStringLiteral("text");
            m.stamp.clear();
            fake->addMessage(m);
            QSignalSpy done(gw, &SmsGateway::inboxFinished);
            gw->readInbox();
            QVERIFY(done.wait(5000));
            // Of the server's day, as the In Box of every desk takes it.
            QCOMPARE(db::toDate(c.scalar(QStringLiteral("SELECT ComTime FROM ComRecords WHERE IsSMS = 0"))), server.date());
            return;
        }
        runOnce(*gw);
        QCOMPARE(arrivedBodies(*fake), QStringList{"text"});
        QCOMPARE(rowStates(), QStringList{"text 10"});
    }

    // A desk whose PostgreSQL session keeps a time zone of its own (PGTZ, or set on the session)
    // holds and ages holds and takes the queue by the server's clock in the server's zone: its
    // fresh hold is not failed by another desk, nor another desk's by it, and the queue it runs
    // is the server's today.
    void sessionZoneChangesNoTime_data()
    {
        QTest::addColumn<bool>("byEnvironment");    // PGTZ, or set on the open session
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("holderInZone");     // the desk in that zone holds a row, or runs the sender
        for (const bool env : {true, false})
            for (const QString &zone : {QStringLiteral("Pacific/Kiritimati"), QStringLiteral("Pacific/Honolulu")})
                for (const bool holder : {true, false})
                    QTest::addRow("%s %s, %s", env ? "PGTZ" : "set on the session", qPrintable(zone),
                                  holder ? "holding" : "sending") << env << zone << holder;
    }
    void sessionZoneChangesNoTime()
    {
        QFETCH(bool, byEnvironment);
        QFETCH(QString, zone);
        QFETCH(bool, holderInZone);
        if (gConnection().isSQLite())
            QSKIP("A session's time zone is PostgreSQL's.");
        std::unique_ptr<db::Connection> inZone;
        if (byEnvironment) {
            qputenv("PGTZ", zone.toLatin1());
            inZone = testdb::second();
            qunsetenv("PGTZ");
        } else {
            inZone = testdb::second();
            inZone->scalar(QStringLiteral("SELECT set_config('TimeZone', ?, false)"), {zone});
        }
        QCOMPARE(inZone->scalar(QStringLiteral("SELECT current_setting('TimeZone')")).toString(), zone);
        QVERIFY(gConnection().scalar(QStringLiteral("SELECT current_setting('TimeZone')")).toString() != zone);
        db::Connection &holder = holderInZone ? *inZone : gConnection();
        sms::ClaimedRow held;
        QCOMPARE(testdb::asPress([&] { return sms::claimComposed(holder, Sim, QStringLiteral("03005550001"), QStringLiteral("held"), db::now(), &held); }), QString());
        QCOMPARE(testdb::asPress([&] { return sms::queueMessages(gConnection(), Sim, {sms::Outgoing{QStringLiteral("03005550002"), QStringLiteral("queued")}}); }), QString());
        if (!holderInZone)
            gw->setConnection(inZone.get());
        runOnce(*gw);
        gw->setConnection(nullptr);
        QCOMPARE(arrivedBodies(*fake), QStringList{"queued"});
        QCOMPARE(rowStates(), (QStringList{"held 00", "queued 10"}));
        QVERIFY(sms::stillHeld(gConnection(), held));
    }

    // A message that went out and whose sent mark was refused, its workstation then gone for good
    // (nothing it kept is left): after the hold's life it is failed as one that may have gone out,
    // and Resend Failed SMS sends it again only when the clerk says so; one certainly not sent goes
    // again as before.
    void wentOutUnmarkedIsResentOnlyWhenSaid()
    {
        const QDateTime start(QDate::currentDate(), QTime(9, 0));
        db::setClock(start);
        queueTexts(gConnection(), QStringLiteral("went"), 1);
        refuseSentMarks();
        {
            const sms::KeptOutcomes gone;
            runOnce(*gw);
            QCOMPARE(cmgsCount(), 1);
            delete gw;
            gw = nullptr;
        }
        smsfixtures::newDataFolder();
        allowSentMarks();
        queueTexts(gConnection(), QStringLiteral("refused"), 1);
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("UPDATE ComRecords SET IsFailed = 1 WHERE Body = 'refused 1'"));
        }

        ageHolds(61);
        db::setClock(start.addSecs(61 * 60));
        gw = new SmsGateway;
        useQuickTiming(*gw);
        QVERIFY(gw->link().open(fake->slavePath()));
        runOnce(*gw);
        QCOMPARE(rowStates(), (QStringList{"went 1 01", "refused 1 01"}));
        const QList<sms::FolderRow> unsure = sms::failedMayHaveGone(gConnection(), db::today());
        QCOMPARE(unsure.size(), 1);
        QCOMPARE(unsure.first().body, QStringLiteral("went 1"));

        QCOMPARE(testdb::asPress([&] { return sms::resendFailed(gConnection(), db::today(), db::now()); }), 1);
        runOnce(*gw);
        QCOMPARE(rowStates(), (QStringList{"went 1 01", "refused 1 10"}));
        QCOMPARE(testdb::asPress([&] { return sms::resendFailed(gConnection(), db::today(), db::now(), unsure); }), 1);
        runOnce(*gw);
        QCOMPARE(arrivedBodies(*fake), (QStringList{"went 1", "refused 1", "went 1"}));
        QCOMPARE(rowStates(), (QStringList{"went 1 10", "refused 1 10"}));
        QVERIFY(sms::failedMayHaveGone(gConnection(), db::today()).isEmpty());
    }

    // The clerk's Yes covers the messages shown, not the numbers they had: another desk empties
    // the SMS data meanwhile, and a new message that may have gone out takes a shown one's number.
    void resendSaidIsForTheMessagesShown()
    {
        const QDateTime start(QDate::currentDate(), QTime(9, 0));
        db::setClock(start);
        sentUnconfirmed(gConnection(), QStringLiteral("shown"));
        const QList<sms::FolderRow> shown = sms::failedMayHaveGone(gConnection(), db::today());
        QCOMPARE(shown.size(), 1);

        const std::unique_ptr<db::Connection> other = testdb::second();
        testdb::asPress([&] { return sms::clearAllMessages(*other); });
        db::setClock(start.addSecs(40));
        sentUnconfirmed(*other, QStringLiteral("not shown"));
        QCOMPARE(sms::failedMayHaveGone(gConnection(), db::today()).value(0).srNo, shown.first().srNo);

        QCOMPARE(testdb::asPress([&] { return sms::resendFailed(gConnection(), db::today(), db::now(), shown); }), 0);
        QCOMPARE(rowStates(), QStringList{"not shown 01"});
    }

    // Send from the message window goes only from its row, held from the press: another desk's
    // Delete All before the text goes sends nothing, between two parts nothing more, after the
    // text went marks nothing; no outcome lands on the row that takes its number next, and the
    // desk is not told a deleted message is kept. A row that cannot be written sends nothing; a
    // lost answer leaves it failed, sent again only on the clerk's Yes.
    void composedSend_data()
    {
        QTest::addColumn<QString>("happens");
        QTest::addColumn<bool>("longText");
        QTest::addColumn<int>("partsSent");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("rows");       // once another desk queued "new 1" and it went
        QTest::addColumn<QString>("told");           // the problem the desk hears
        const int withheld = int(SmsGateway::Outcome::Withheld), unsure = int(SmsGateway::Outcome::Uncertain);
        const QString mayHaveGone = QStringLiteral("The modem did not confirm the message: it may or may not have been sent.");
        QTest::newRow("deleted before the text goes") << QStringLiteral("delete at prompt") << false << 0 << withheld << QStringList{"new 1 10"} << QString();
        QTest::newRow("deleted between two parts") << QStringLiteral("delete between parts") << true << 1 << unsure << QStringList{"new 1 10"}
                                                   << mayHaveGone;
        QTest::newRow("deleted before the answer") << QStringLiteral("delete before answer") << false << 1 << int(SmsGateway::Outcome::Sent)
                                                   << QStringList{"new 1 10"} << QString();
        QTest::newRow("its row refused") << QStringLiteral("refused") << false << 0 << withheld << QStringList{"new 1 10"}
                                         << QStringLiteral("The message was not stored:\n");
        QTest::newRow("another desk's sender, its clock two hours ahead, at the prompt")
            << QStringLiteral("run ahead at prompt") << false << 1 << int(SmsGateway::Outcome::Sent) << QStringList{"typed 10", "new 1 10"}
            << QString();
        QTest::newRow("answer lost") << QStringLiteral("lost reply") << false << 1 << unsure << QStringList{"typed 01", "new 1 10"}
                                     << mayHaveGone + QStringLiteral(" It is kept under Failed, to be sent again once you know it did not arrive.");
    }
    void composedSend()
    {
        QFETCH(QString, happens);
        QFETCH(bool, longText);
        const std::unique_ptr<db::Connection> other = testdb::second();
        const QString body = longText ? QStringLiteral("Your room is ready. ").repeated(10) : QStringLiteral("typed");
        QObject context;
        int sends = 0;
        connect(fake, &FakeModem::commandReceived, &context, [&](const QString &c) {
            if (!c.startsWith(QLatin1String("AT+CMGS=")))
                return;
            if ((happens == QLatin1String("delete at prompt") && sends == 0) || (happens == QLatin1String("delete between parts") && sends == 1))
                testdb::asPress([&] { return sms::clearAllMessages(*other); });
            if (happens == QLatin1String("run ahead at prompt") && sends == 0)   // as its run starts
                sms::failAbandonedClaims(*other, QDateTime::currentDateTime().addSecs(2 * 3600));
            ++sends;
        });
        if (happens == QLatin1String("refused"))
            smsfixtures::refuseReceiver(QStringLiteral("03005550000"));
        if (happens == QLatin1String("delete before answer"))
            fake->delayReplies(QStringLiteral("AT+CMGS="), {300});
        if (happens == QLatin1String("lost reply"))
            fake->setSendAnswers({Answer::LostReply});
        QSignalSpy problems(gw, &SmsGateway::problem);
        int outcome = -1;
        testdb::asPress([&] { return gw->sendNow(Sim, QStringLiteral("03005550000"), body, false, [&](SmsGateway::Outcome o) { outcome = int(o); }); });
        if (happens == QLatin1String("delete before answer")) {
            QVERIFY(QTest::qWaitFor([&] { return !fake->sent().isEmpty(); }, 5000));
            testdb::asPress([&] { return sms::clearAllMessages(*other); });
            queueTexts(*other, QStringLiteral("new"), 1);     // takes the number the typed one had
        }
        QVERIFY(QTest::qWaitFor([&] { return outcome >= 0; }, 10000));
        QTEST(int(fake->sent().size()), "partsSent");
        QTEST(outcome, "outcome");
        QFETCH(QString, told);
        QCOMPARE(problems.count(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty()) {
            const QString heard = problems.first().first().toString();
            QCOMPARE(told.endsWith(QLatin1Char('\n')) ? heard.left(told.size()) : heard, told);
        }
        if (happens != QLatin1String("delete before answer"))
            queueTexts(*other, QStringLiteral("new"), 1);
        QCOMPARE(testdb::asPress([&] { return sms::resendFailed(gConnection(), db::today(), db::now()); }), 0);
        for (int run = 0; run < 2; ++run)
            runOnce(*gw);
        QTEST(rowStates(), "rows");
        QCOMPARE(arrivedBodies(*fake).filter(QStringLiteral("new")), QStringList{"new 1"});
        QFETCH(int, partsSent);
        QCOMPARE(fake->sent().size(), partsSent + 1);      // nothing more of the typed one went
    }

    // The window's Send whose row cannot be read at the prompt (its desk lost the database)
    // sends nothing; the row, kept, goes once from the queue once the desk is back, and the window
    // is not told that nothing was kept (its text left as typed, to be sent a second time).
    void composedRowUnreadable()
    {
        const std::unique_ptr<db::Connection> lost = testdb::second(), back = testdb::second();
        gw->setConnection(lost.get());
        QObject context;
        connect(fake, &FakeModem::commandReceived, &context, [&](const QString &c) {
            if (!c.startsWith(QLatin1String("AT+CMGS=")))
                return;
            if (lost->isSQLite())
                lost->database().close();
            else                                  // the server finds no table for that desk
                lost->exec(QStringLiteral("SET search_path = nowhere"));
        });
        int outcome = -1;
        testdb::asPress([&] { return gw->sendNow(Sim, QStringLiteral("03005550000"), QStringLiteral("typed"), false, [&](SmsGateway::Outcome o) { outcome = int(o); }); });
        QVERIFY(QTest::qWaitFor([&] { return outcome >= 0; }, 10000));
        QVERIFY(fake->sent().isEmpty());
        gw->setConnection(back.get());
        for (int run = 0; run < 3 && arrivedBodies(*fake).isEmpty(); ++run)
            runOnce(*gw);
        QCOMPARE(arrivedBodies(*fake), QStringList{"typed"});
        QCOMPARE(rowStates(), QStringList{"typed 10"});
        QVERIFY(outcome != int(SmsGateway::Outcome::Withheld));
    }

    // The outcomes kept by every copy of the program on one data folder (the same login opening
    // it twice, a second copy that only runs), each keeping its own while the other keeps and
    // writes: none erases another's. After both quit, the next start writes each once.
    void keptByEveryCopy()
    {
        refuseSentMarks();
        sendNow(QStringLiteral("first"));
        std::optional<sms::KeptOutcomes> second;     // a second copy starts, and reads what the first kept
        second.emplace();
        sendNow(QStringLiteral("second"));
        QVERIFY(second->write(gConnection()) == false);       // finds the marks still refused
        second.reset();
        sendNow(QStringLiteral("third"));
        second.emplace();
        allowSentMarks();
        QVERIFY(second->write(gConnection()));        // writes all three, as any copy may
        second.reset();
        QCOMPARE(rowStates(), (QStringList{"first 10", "second 10", "third 10"}));
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 0);

        // Each copy keeps its own: the first keeps one, the second (started after) another.
        refuseSentMarks();
        sendNow(QStringLiteral("fourth"));
        second.emplace();
        sendNow(QStringLiteral("fifth"));             // kept by the second copy, now the current one
        second.reset();
        sendNow(QStringLiteral("sixth"));             // the first again
        smsfixtures::quitProgram();
        allowSentMarks();
        smsfixtures::startProgram();
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 3);
        runOnce(*gw);
        QCOMPARE(rowStates(), (QStringList{"first 10", "second 10", "third 10", "fourth 10", "fifth 10", "sixth 10"}));
        QCOMPARE(arrivedBodies(*fake), (QStringList{"first", "second", "third", "fourth", "fifth", "sixth"}));
    }

    // A file that cannot take an outcome (a file-size limit, as a full disk; a file nothing may
    // write) leaves what it held before, and the box says the outcome is not kept for the next
    // start. Once the database takes them, the next start writes what the file held.
    void fileThatCannotTakeIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a file-size limit") << "size";
        QTest::newRow("a read-only file") << "read-only";
    }
    void fileThatCannotTakeIt()
    {
        QFETCH(QString, how);
        const QString file = sms::KeptOutcomes::filePath();
        refuseSentMarks();
        QSignalSpy problems(gw, &SmsGateway::problem);
        sendNow(QStringLiteral("kept"));
        QCOMPARE(problems.count(), 1);
        QVERIFY2(!problems.last().value(0).toString().contains(QLatin1String("could not be kept")), qPrintable(problems.last().value(0).toString()));
        const QString notKept = QStringLiteral("\nIt could not be kept for the next start: leave the program running until then.");
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        const auto limitsBack = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &before);
            gConnection().setStatementObserver({});
            testdb::undoReadOnly(file);
            ui::setMessageHook({});
        });
        if (how == QLatin1String("size")) {
            // From the refused mark on: the database's file takes nothing more either way.
            gConnection().setStatementObserver([&](const QString &sql, const QVariantList &) {
                if (sql.contains(QLatin1String("IsProcessed = 1"))) {
                    rlimit small = before;
                    small.rlim_cur = 1;
                    setrlimit(RLIMIT_FSIZE, &small);
                }
            });
        } else {
            // Said at the start as well: a file it cannot open.
            ui::setMessageHook([](const ui::MessageRecord &) { return QMessageBox::Ok; });
            smsfixtures::quitProgram();
            if (!testdb::makeReadOnly(file))
                QSKIP("a file cannot be made read-only here");
            smsfixtures::startProgram();
        }
        sendNow(QStringLiteral("not kept"));
        setrlimit(RLIMIT_FSIZE, &before);
        gConnection().setStatementObserver({});
        QCOMPARE(problems.count(), 2);
        QVERIFY2(problems.last().value(0).toString().endsWith(notKept), qPrintable(problems.last().value(0).toString()));
        smsfixtures::quitProgram();
        testdb::undoReadOnly(file);
        allowSentMarks();
        smsfixtures::startProgram();
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 1);
        runOnce(*gw);
        // The one not kept stays held: after the hold's life the hour rule fails it, "may have gone out".
        QCOMPARE(rowStates(), (QStringList{"kept 10", "not kept 00"}));
        QCOMPARE(arrivedBodies(*fake), (QStringList{"kept", "not kept"}));
    }

    // A damaged file of kept outcomes (emptied, cut short, garbled) is named in words as the
    // program starts and set aside whole beside it, never dropped; a new one keeps from then on.
    void damagedFileIsSetAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("emptied") << "emptied";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("garbled") << "garbled";
    }
    void damagedFileIsSetAside()
    {
        QFETCH(QString, damage);
        refuseSentMarks();
        sendNow(QStringLiteral("kept"));
        smsfixtures::quitProgram();
        const QString path = sms::KeptOutcomes::filePath();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 1024);
            if (damage == QLatin1String("emptied"))
                f.resize(0);
            else if (damage == QLatin1String("cut"))
                f.resize(f.size() / 2);
            else
                f.write("garbled garbled garbled garbled!");
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray damaged = f.readAll();
        f.close();
        QStringList told;
        ui::setMessageHook([&](const ui::MessageRecord &m) { told << m.text; return QMessageBox::Ok; });
        const auto unhooked = qScopeGuard([] { ui::setMessageHook({}); });
        smsfixtures::startProgram();
        QTRY_COMPARE(told.size(), 1);
        const QFileInfo file(path);
        const QStringList aside = file.absoluteDir().entryList({file.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(file.absoluteDir().filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        QVERIFY2(told.first().startsWith(QStringLiteral("The file of the message outcomes kept for the next start, \"%1\", is damaged (")
                                             .arg(QDir::toNativeSeparators(path))), qPrintable(told.first()));
        QVERIFY2(told.first().contains(QStringLiteral("It was set aside as \"%1\".").arg(QDir::toNativeSeparators(kept.fileName()))),
                 qPrintable(told.first()));
        // A new file keeps from then on.
        sendNow(QStringLiteral("kept after"));
        smsfixtures::quitProgram();
        allowSentMarks();
        smsfixtures::startProgram();
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 1);
        runOnce(*gw);
        QCOMPARE(rowStates(), (QStringList{"kept 00", "kept after 10"}));
    }

    // A file of kept outcomes found unreadable while the program runs (of another layout, as a
    // later version may make it, or without its table) is set aside and said at the next sender run, which
    // still sends what is queued; what it held waits for the hour rule.
    void fileFoundUnreadableWhileRunning_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("another layout") << "layout";
        QTest::newRow("its table gone") << "table";
    }
    void fileFoundUnreadableWhileRunning()
    {
        QFETCH(QString, damage);
        refuseSentMarks();
        sendNow(QStringLiteral("kept"));
        allowSentMarks();
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 1);
        const QString path = sms::KeptOutcomes::filePath();
        {
            // Another program's (or a later version's) change to the file.
            const testdb::FixtureWrite fixture;
            const std::unique_ptr<db::Connection> later(db::Connection::open(db::Settings{QStringLiteral("QSQLITE"), path}));
            later->exec(damage == QLatin1String("layout") ? QStringLiteral("ALTER TABLE KeptOutcome RENAME COLUMN Token TO SendToken")
                                                          : QStringLiteral("DROP TABLE KeptOutcome"));
        }
        queueTexts(gConnection(), QStringLiteral("text"), 2);
        QSignalSpy problems(gw, &SmsGateway::problem);
        runOnce(*gw);
        QCOMPARE(problems.count(), 1);
        const QString said = problems.first().value(0).toString();
        QVERIFY2(said.startsWith(QStringLiteral("The file of the message outcomes kept for the next start, \"%1\", is damaged (")
                                     .arg(QDir::toNativeSeparators(path))), qPrintable(said));
        const QFileInfo file(path);
        const QStringList aside = file.absoluteDir().entryList({file.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY2(said.contains(QStringLiteral("It was set aside as \"%1\".")
                                   .arg(QDir::toNativeSeparators(file.absoluteDir().filePath(aside.first())))), qPrintable(said));
        QCOMPARE(arrivedBodies(*fake), (QStringList{"kept", "text 1", "text 2"}));
        QCOMPARE(rowStates(), (QStringList{"kept 00", "text 1 10", "text 2 10"}));
    }

    // An outcome kept as the database was reached under another name (a link to the file, a moved
    // file; localhost for 127.0.0.1) is the database's all the same, and a sent one keeps the time
    // the text went, not the time the database took it, hours later past midnight.
    void keptUnderTheDatabasesOwnIdentity()
    {
        db::Settings other = testdb::currentSettings();
        if (gConnection().isSQLite()) {
            const QString link = QDir(testdb::folder()).filePath(QStringLiteral("another-name.sqlite"));
            QFile::remove(link);
            QVERIFY(QFile::link(other.file, link));
            other.file = link;
        } else {
            other.host = other.host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost");
        }
        std::unique_ptr<db::Connection> elsewhere(db::Connection::open(other));
        const QDateTime went(QDate::currentDate().addDays(-1), QTime(23, 50));
        db::setClock(went);
        refuseSentMarks();
        gw->setConnection(elsewhere.get());
        sendNow(QStringLiteral("went"));
        gw->setConnection(nullptr);
        elsewhere.reset();
        smsfixtures::quitProgram();
        allowSentMarks();
        db::setClock(went.addSecs(3 * 3600));
        smsfixtures::startProgram();
        runOnce(*gw);
        QCOMPARE(rowStates(), QStringList{"went 10"});
        QCOMPARE(gConnection().query(QStringLiteral("SELECT SentTime FROM ComRecords")).dateTime(0, QStringLiteral("SentTime")), went);
        QCOMPARE(arrivedBodies(*fake), QStringList{"went"});
    }

    // A kept outcome whose row another message took since (Delete All SMS Data, then a new message
    // under the same number) writes nothing: the new message goes once and only then reads sent.
    void keptOutcomeOfARowTakenSince()
    {
        refuseSentMarks();
        sendNow(QStringLiteral("old"));
        allowSentMarks();
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 1);
        testdb::asPress([&] { return sms::clearAllMessages(gConnection()); });
        queueTexts(gConnection(), QStringLiteral("new"), 1);
        QCOMPARE(smsfixtures::column(QStringLiteral("SELECT SrNo FROM ComRecords")), QStringList{"1"});
        smsfixtures::quitProgram();
        smsfixtures::startProgram();
        runOnce(*gw);
        QCOMPARE(rowStates(), QStringList{"new 1 10"});
        QCOMPARE(arrivedBodies(*fake), (QStringList{"old", "new 1"}));
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 0);
    }

    // What the program's earlier version kept in its own file, under the path or server it reached
    // the database by, is written as it was kept; the file keeps only another database's.
    void earlierFileTaken()
    {
        queueTexts(gConnection(), QStringLiteral("text"), 2);
        sms::ClaimedRow held;
        QVERIFY(testdb::asPress([&] { return sms::claimNext(gConnection(), Sim, &held); }));
        smsfixtures::quitProgram();
        const db::Settings s = testdb::currentSettings();
        const QString mine = gConnection().isSQLite()
            ? QStringLiteral("file:") + QFileInfo(s.file).absoluteFilePath()
            : QStringLiteral("server:%1:%2/%3").arg(s.host).arg(s.port).arg(s.database);
        const QJsonObject other{{"database", "server:elsewhere:5432/hotel"}, {"row", "1"}, {"token", "t"}, {"finish", "failed"}};
        const QString earlier = QFileInfo(sms::KeptOutcomes::filePath()).absoluteDir().filePath(QStringLiteral("kept-outcomes.json"));
        const auto gone = qScopeGuard([&] { QFile::remove(earlier); });
        {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(QJsonArray{QJsonObject{{"database", mine}, {"row", QString::number(held.srNo)}, {"token", held.token},
                                                          {"finish", "sent"}},
                                             other})
                        .toJson(QJsonDocument::Compact));
        }
        smsfixtures::startProgram();
        runOnce(*gw);
        QCOMPARE(rowStates(), (QStringList{"text 1 10", "text 2 10"}));
        QCOMPARE(arrivedBodies(*fake), QStringList{"text 2"});
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(f.readAll()).array(), QJsonArray{other});
    }

    // SQLite: while another program holds the file, the keeper's try waits a moment, not the
    // database's whole wait, and the program's wait is as it was after it.
    void keeperWaitsShortOnAHeldFile()
    {
        if (testdb::isPostgres())
            QSKIP("a server's rows are held one by one");
        refuseSentMarks();
        sendNow(QStringLiteral("kept"));
        allowSentMarks();
        const int wait = gConnection().scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
        QCOMPARE(wait, 10000);
        std::unique_ptr<db::Connection> holder = testdb::second();
        {
            const testdb::FixtureWrite fixture;
            holder->begin();
            holder->exec(QStringLiteral("UPDATE Employees SET EmployeeName = EmployeeName"));
        }
        QElapsedTimer took;
        took.start();
        QVERIFY(!sms::KeptOutcomes::current().write(gConnection()));
        QVERIFY2(took.elapsed() < wait / 2, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(gConnection().scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), wait);
        holder->rollback();
        QTRY_COMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 0);
        QCOMPARE(rowStates(), QStringList{"kept 10"});
    }

    // While another program holds the file of kept outcomes, a keep and a write-back each wait
    // only a moment, not the database layer's whole wait: the box says at once that the outcome
    // is not kept for the next start, and a sender run goes on. Once the file is let go, all is
    // written.
    void heldFileOfKeptOutcomes_data()
    {
        QTest::addColumn<bool>("keeping");
        QTest::newRow("a keep") << true;
        QTest::newRow("a write-back") << false;
    }
    void heldFileOfKeptOutcomes()
    {
        QFETCH(bool, keeping);
        refuseSentMarks();
        sendNow(QStringLiteral("kept"));
        if (!keeping)
            allowSentMarks();
        queueTexts(gConnection(), QStringLiteral("text"), 1);
        const testdb::FixtureWrite fixture;
        const std::unique_ptr<db::Connection> holder(
            db::Connection::open(db::Settings{QStringLiteral("QSQLITE"), sms::KeptOutcomes::filePath()}));
        holder->begin();
        holder->exec(QStringLiteral("UPDATE KeptOutcome SET Id = Id"));
        QSignalSpy problems(gw, &SmsGateway::problem);
        // The longest the program's thread went without answering (a tick every 50 ms).
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(50);
        connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
        sinceTick.start();
        tick.start();
        if (keeping)
            sendNow(QStringLiteral("held"));
        else
            runOnce(*gw);
        tick.stop();
        longest = std::max(longest, sinceTick.elapsed());
        // The layer's own wait is 10 s; the file's is a moment.
        QVERIFY2(longest < 1500, qPrintable(QString::number(longest)));
        if (keeping) {
            QCOMPARE(problems.count(), 1);
            QVERIFY2(problems.first().value(0).toString().endsWith(
                         QStringLiteral("\nIt could not be kept for the next start: leave the program running until then.")),
                     qPrintable(problems.first().value(0).toString()));
        } else {
            QCOMPARE(problems.count(), 0);
            QCOMPARE(rowStates(), (QStringList{"kept 10", "text 1 10"}));
        }
        holder->rollback();
        if (keeping)
            allowSentMarks();
        runOnce(*gw);
        QTRY_COMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 0);
        const QStringList all{"kept 10", "text 1 10"};
        QCOMPARE(rowStates(), keeping ? all + QStringList{QStringLiteral("held 10")} : all);
    }

    // PostgreSQL: a server that takes the keeper's call as it connects again and then says nothing
    // holds the program's thread a moment only, not without end; once it answers, the outcome is
    // written.
    void keeperConnectsAgainToASilentServer()
    {
        if (!testdb::isPostgres())
            QSKIP("a file has no server");
        refuseSentMarks();
        sendNow(QStringLiteral("kept"));
        allowSentMarks();
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 1);
        // A port that takes a call and never answers; let go after 15 s, so a wait without end
        // shows itself as one that long.
        const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(silent >= 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        QVERIFY(::bind(silent, reinterpret_cast<sockaddr *>(&at), size) == 0 && ::listen(silent, 4) == 0);
        QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr *>(&at), &size) == 0);
        std::atomic<bool> done = false;
        std::thread letGo([&] {
            for (int i = 0; i < 300 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::shutdown(silent, SHUT_RDWR);
        });
        const auto closed = qScopeGuard([&] {
            done = true;
            letGo.join();
            ::close(silent);
        });
        QSqlDatabase desk = QSqlDatabase::database(gConnection().connectionName(), false);
        const int port = desk.port();
        const QVariant pid = gConnection().scalar(QStringLiteral("SELECT pg_backend_pid()"));
        desk.setPort(ntohs(at.sin_port));
        {
            const testdb::FixtureWrite fixture;
            testdb::second()->query(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER), 5000)"), {pid});
        }
        QElapsedTimer took;
        took.start();
        QVERIFY(!sms::KeptOutcomes::current().write(gConnection()));
        QVERIFY2(took.elapsed() < 5000, qPrintable(QString::number(took.elapsed())));
        desk.setPort(port);
        QTRY_COMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 0);
        QCOMPARE(rowStates(), QStringList{"kept 10"});
    }

    // A write the database refuses ends the run: after a restore on another desk nothing goes
    // out (the desk is told once, not at every run, in the guard's words whether an outcome was
    // kept or not); when a sent message cannot be marked, the run stops there. Once the desk
    // writes again, the mark is written and the rest go, each once.
    void refusedWriteEndsTheRun_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::addColumn<int>("sentBefore");
        QTest::addColumn<bool>("kept");
        QTest::newRow("restored on another desk") << true << 0 << false;
        QTest::newRow("the mark refused") << false << 1 << false;
        QTest::newRow("restored on another desk, an outcome kept") << true << 0 << true;
    }
    void refusedWriteEndsTheRun()
    {
        QFETCH(bool, restored);
        QFETCH(bool, kept);
        if (kept) {
            refuseSentMarks();
            sendNow(QStringLiteral("kept"));
            allowSentMarks();
            QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 1);
        }
        const int sentAlready = cmgsCount();
        queueTexts(gConnection(), QStringLiteral("text"), 3);
        if (restored) {
            schema::watchRestores(gConnection());            // as the login does
            testdb::asFixture([] { schema::stampRestore(*testdb::second()); });
        } else {
            refuseSentMarks();
        }
        QSignalSpy problems(gw, &SmsGateway::problem);
        runOnce(*gw);
        runOnce(*gw);
        QTEST(cmgsCount() - sentAlready, "sentBefore");
        QCOMPARE(problems.count(), 1);
        // The restore guard's own words: only a new login lets the desk write again.
        if (restored)
            QCOMPARE(problems.first().value(0).toString(),
                     QStringLiteral("The queued messages could not be taken for sending:\n") + QString::fromLatin1(schema::kRestoredText));

        if (restored)
            schema::watchRestores(gConnection());            // logged in again
        else
            allowSentMarks();
        for (int run = 0; run < 3 && queued() > 0; ++run)
            runOnce(*gw);
        const QStringList bodies{"text 1", "text 2", "text 3"}, states{"text 1 10", "text 2 10", "text 3 10"};
        QCOMPARE(arrivedBodies(*fake), kept ? QStringList{QStringLiteral("kept")} + bodies : bodies);
        QCOMPARE(rowStates(), kept ? QStringList{QStringLiteral("kept 10")} + states : states);
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 0);
    }
};

MARLO_DB_TEST_MAIN(TestSendQueue)
#include "tst_sendqueue.moc"

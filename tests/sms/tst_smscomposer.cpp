// The modem gateway window on both engines with its modem simulated on a pseudo-terminal.
#include "config.h"
#include "dispatch.h"
#include "menutable.h"
#include "smswindows.h"
#include "db.h"
#include "core/writepass.h"
#include "fakemodem.h"
#include "frm_SMSComposer.h"
#include "keptoutcomes.h"
#include "msganswer.h"
#include "smsfixtures.h"
#include "testdb.h"
#include "windows.h"
#include "workarea.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <utility>

using smsfixtures::addPort;
using smsfixtures::Sim;
using testsupport::treeNode;

namespace {
const QString Typed = QStringLiteral("Your room is ready"), Retyped = QStringLiteral("Breakfast is at seven");
const QString AlreadyGoing = QStringLiteral("This sms is being sent already... Please wait for the modem's answer.");

// Each message as "ToNo|Body|<IsProcessed><IsFailed>", by SrNo.
QStringList rowStates()
{
    return smsfixtures::column(QStringLiteral("SELECT ToNo || '|' || Body || '|' || CAST(IsProcessed AS VARCHAR(1)) || "
                                              "CAST(IsFailed AS VARCHAR(1)) FROM ComRecords ORDER BY SrNo"));
}
} // namespace

class TestSmsComposer : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    FakeModem *fake = nullptr;
    frm_SMSComposer *w = nullptr;

    void open()
    {
        w = smsfixtures::openGateway();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    template <class T> T *child(const char *name) { return w->findChild<T *>(QLatin1String(name)); }
    // The window on a connected modem, a message typed.
    void openComposed()
    {
        addPort(fake->slavePath(), false);
        open();
        child<QPushButton>("Cmd_Connect")->click();
        child<QComboBox>("dbc_To")->setEditText(QStringLiteral("03005550000"));
        child<QComboBox>("dbc_From")->setEditText(Sim);
        child<QTextEdit>("txt_Body")->setPlainText(QStringLiteral("Your room is ready"));
    }

    // The sender runs until nothing is left for it: the typed message has reached the phone once
    // and is recorded as sent.
    void sentOnce()
    {
        for (int run = 0; run < 3; ++run) {
            QSignalSpy done(&w->gateway(), &sms::SmsGateway::outboxRunFinished);
            w->gateway().runOutbox();
            QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
        }
        QStringList arrived;
        for (const FakeModem::Sent &s : fake->arrived())
            arrived << s.body;
        QCOMPARE(arrived, QStringList{Typed});
        QCOMPARE(rowStates(), QStringList{QStringLiteral("03005550000|") + Typed + QStringLiteral("|10")});
    }

private slots:
    void initTestCase()
    {
        testsupport::keepSettingsIn(settingsDir);
        QStandardPaths::setTestModeEnabled(true);
        sms::KeptOutcomes::setRetryMs(20);
    }
    void init()
    {
        testdb::fresh();
        smsfixtures::newDataFolder();
        testsupport::grantAllRights({QString::fromLatin1(frm_SMSComposer::MenuKey)});
        fake = new FakeModem;
    }
    void cleanup()
    {
        db::setUngatedWriteHook({});
        delete w;
        w = nullptr;
        delete fake;
    }

    void reachedFromTheMenu()
    {
        shell::unregisterAllWindows();
        registerSmsWindows();
        for (const char *key : {"mnuSmsSender", "mnuPortsInfo", "mnuCustomSMSComp", "mnuPhoneBookInfo"})
            QVERIFY2(shell::isWindowRegistered(shell::windowForMenuKey(QLatin1String(key))), key);
        QCOMPARE(shell::windowForMenuKey(QStringLiteral("mnuSmsSender")), QStringLiteral("frm_SMSComposer"));
        for (const shell::MenuItemDef &item : shell::menuTable())
            if (item.key == QLatin1String("mnuSmsSender"))
                QCOMPARE(item.shortcut, QStringLiteral("Ctrl+Shift+S"));
        shell::unregisterAllWindows();
    }

    void portsTreeAndAutoStart()
    {
        addPort(fake->slavePath(), true);
        addPort(QStringLiteral("7"), false, QStringLiteral("03002220000"));
        open();
        auto *tv = child<QTreeWidget>("TV");
        QCOMPARE(treeNode(tv, QStringLiteral("OnPorts"))->text(0), QStringLiteral("MODEM PORTS"));
        QTreeWidgetItem *first = treeNode(tv, QStringLiteral("00:") + Sim);
        QCOMPARE(first->text(0), Sim + QStringLiteral(" (ON)"));
        QCOMPARE(first->foreground(0).color(), QColor(Qt::blue));
        QCOMPARE(treeNode(tv, QStringLiteral("00:03002220000"))->text(0), QStringLiteral("03002220000 (OFF)"));
        const QStringList folders = {QStringLiteral("In Box"), QStringLiteral("Out Box"), QStringLiteral("Sent"), QStringLiteral("Failed")};
        for (int i = 0; i < 4; ++i) {
            QTreeWidgetItem *f = treeNode(tv, QStringLiteral("%1:").arg(11 + i) + Sim);
            QVERIFY(f);
            QCOMPARE(f->text(0), folders[i]);
            QCOMPARE(f->parent(), first);
        }
        QCOMPARE(gSimNo, Sim);
        QCOMPARE(w->portNumber(), fake->slavePath());
        QCOMPARE(child<QLineEdit>("txt_PortNo")->text(), fake->slavePath());
        QCOMPARE(child<QComboBox>("dbc_From")->currentText(), Sim);
        // The seven steps and the listing (in PDU mode, asked again before it, and the SIM's
        // identity) reach the modem; its answers reach the log.
        QTRY_VERIFY_WITH_TIMEOUT(w->gateway().initialised(), testsupport::readyWithin);
        QCOMPARE(fake->commandTexts().size(), 10);
        QVERIFY(child<QPlainTextEdit>("txt_Buffer_1st")->toPlainText().contains(QLatin1String("OK")));
    }

    void connectByHandOnly()
    {
        addPort(fake->slavePath(), false);
        open();
        auto *tv = child<QTreeWidget>("TV");
        QCOMPARE(treeNode(tv, QStringLiteral("00:") + Sim)->text(0), Sim + QStringLiteral(" (OFF)"));
        QVERIFY(!w->gateway().isOpen());
        child<QPushButton>("Cmd_Connect")->click();
        QVERIFY(w->gateway().isOpen());
        QCOMPARE(treeNode(tv, QStringLiteral("00:") + Sim)->text(0), Sim + QStringLiteral(" (ON)"));
    }

    // Without a port row the port box names the modem: a number or a whole device name, which
    // the box shows whole.
    void typedDeviceName()
    {
        open();
        auto *port = child<QLineEdit>("txt_PortNo");
        port->clear();
        QTest::keyClicks(port, fake->slavePath());
        QCOMPARE(port->text(), fake->slavePath());
        // A /dev/serial/by-id name of 67 characters, typed and shown whole.
        const QString byId = QStringLiteral("/dev/serial/by-id/usb-Maker_GSM_Modem_4G_00112233AABBCCD-if02-port0");
        QCOMPARE(byId.size(), 67);
        port->clear();
        QTest::keyClicks(port, byId);
        QCOMPARE(port->text(), byId);
        QVERIFY(port->fontMetrics().horizontalAdvance(byId) < port->contentsRect().width() - 8);
        port->setText(fake->slavePath());
        child<QPushButton>("Cmd_Connect")->click();
        QVERIFY(w->gateway().isOpen());
        QCOMPARE(w->portNumber(), fake->slavePath());
    }

    void sendNowChecks()
    {
        addPort(fake->slavePath(), false);
        open();
        MessageAnswerer answers;
        auto *send = child<QPushButton>("cmd_Send");
        send->click();
        QCOMPARE(answers.last().text, QStringLiteral("Modem Port 3 is not Opened... Plz check ur device..."));
        child<QPushButton>("Cmd_Connect")->click();
        auto *to = child<QComboBox>("dbc_To");
        auto *from = child<QComboBox>("dbc_From");
        auto *body = child<QTextEdit>("txt_Body");
        to->setEditText(QStringLiteral("  "));
        send->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Enter The Body To Number "));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(to));
        to->setEditText(QStringLiteral("03005550000"));
        from->setEditText(QString());
        send->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Enter The Body From Number "));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(from));
        from->setEditText(Sim);
        send->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Enter The SMS Body "));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(body));
        QCOMPARE(answers.count(), 4);
        body->setPlainText(QStringLiteral("Your room is ready"));
        send->click();
        QCOMPARE(w->panelText(5), QStringLiteral(" please wait while sending sms..........."));
        QTRY_COMPARE_WITH_TIMEOUT(w->panelText(5), QStringLiteral(" sms has been sent successfully..........."), 5000);
        QTRY_COMPARE(fake->sent().size(), 1);
        QCOMPARE(body->toPlainText(), QString());
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE IsProcessed = 1")).toInt(), 1);
    }

    // Send writes its message's row, held by this sender, as it is pressed (through the gate, on
    // the rights read then), before the text goes; the outcome goes to that row once the modem
    // answers, rights cut meanwhile or not, and no write begins outside a gate.
    void sendClaimsItsRowWhenPressed()
    {
        openComposed();
        QStringList ungated;
        db::setUngatedWriteHook([&](const QString &sql) { ungated << sql; });
        const QString row = QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE FromNo = ? AND ToNo = '03005550000' AND Body = "
                                           "'Your room is ready' AND IsSMS = 1 AND ");
        child<QPushButton>("cmd_Send")->click();
        QCOMPARE(gConnection().scalar(row + QStringLiteral("ClaimToken IS NOT NULL AND IsProcessed = 0 AND IsFailed = 0"), {Sim}).toInt(), 1);
        QVERIFY(fake->sent().isEmpty());
        {
            const db::WritePass otherDesk;      // the rights cut, as another desk would
            testsupport::grantRights({{QString::fromLatin1(frm_SMSComposer::MenuKey), QStringLiteral("NOTHING")}});
        }
        QTRY_COMPARE_WITH_TIMEOUT(w->panelText(5), QStringLiteral(" sms has been sent successfully..........."), 5000);
        db::setUngatedWriteHook({});
        QCOMPARE(fake->sent().size(), 1);
        QCOMPARE(gConnection().scalar(row + QStringLiteral("ClaimToken IS NULL AND IsProcessed = 1 AND IsFailed = 0"), {Sim}).toInt(), 1);
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords")).toInt(), 1);
        QVERIFY2(ungated.isEmpty(), qPrintable(ungated.join(QLatin1Char('\n'))));
    }

    // Send asks the rights of the login at that moment: one logged on since the window opened
    // with "NOTHING" under its key sends nothing.
    void sendReadsTheRightsWhenPressed()
    {
        openComposed();
        testsupport::grantRights({{QString::fromLatin1(frm_SMSComposer::MenuKey), QStringLiteral("NOTHING")}});
        MessageAnswerer answers;
        child<QPushButton>("cmd_Send")->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("You are not allowed to send SMS.")});
        QVERIFY(w->panelText(5) != QStringLiteral(" please wait while sending sms..........."));
        QVERIFY(!fake->commandTexts().join(QLatin1Char('|')).contains(QLatin1String("AT+CMGS")));
        QCOMPARE(child<QTextEdit>("txt_Body")->toPlainText(), QStringLiteral("Your room is ready"));
    }

    // As a child window of the work area, Esc closes it as it closes the other windows (it no
    // longer clicks Connect).
    void escClosesTheChildWindow()
    {
        addPort(fake->slavePath(), false);
        testsupport::WorkArea work;
        auto *opened = new frm_SMSComposer;
        QVERIFY(work.open(opened));
        QTRY_VERIFY(QApplication::focusWidget() && opened->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(work.area()->subWindowList().isEmpty());
    }

    // Send pressed, and while it waits for the modem another press (a second Send, a tool, the
    // In Box), the box untouched or another message typed first; the Send's answer comes while
    // the press's question or box is open. Each press writes the text the box held when pressed;
    // none is dropped in silence (the same message pressed twice is said to be going already);
    // an answer empties the box only when it still holds, untouched, the message it answered for.
    void aPressWhileSendWaits_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("typed");          // typed between the Send and the press; empty: untouched
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("answeredWhile");  // the box open when the Send's answer comes
        QTest::addColumn<QStringList>("rows");       // "ToNo|Body|IsProcessed IsFailed" by SrNo
        QTest::addColumn<QStringList>("arrived");
        QTest::addColumn<QStringList>("box");        // each change of the text box, "text@messages gone by then"
        QTest::addColumn<QStringList>("told");
        const QString to = QStringLiteral("03005550000|");
        const QString toAll = QStringLiteral("Are you sure want to send this sms to all students");
        const QString saved = QStringLiteral("Your SMS data has been saved in databae...");
        const QString failed = QStringLiteral("03005550009|Checked out|01");     // failed before, today
        const QStringList sentA{failed, to + Typed + "|10"};
        const QStringList students{QStringLiteral("03001234567|"), QStringLiteral("03007654321|")};
        QTest::newRow("Send again, another message typed") << "cmd_Send" << Retyped << false << QString()
            << QStringList{failed, to + Typed + "|10", to + Retyped + "|10"} << QStringList{Typed, Retyped}
            << QStringList{Retyped + "@0", "@2"} << QStringList{};
        QTest::newRow("Send again, nothing changed") << "cmd_Send" << QString() << false << QString()
            << sentA << QStringList{Typed} << QStringList{"@1"} << QStringList{AlreadyGoing};
        QTest::newRow("Send again, direct, another message typed") << "cmd_Send" << Retyped << true << QString()
            << QStringList{failed} << QStringList{Typed, Retyped} << QStringList{Retyped + "@0"} << QStringList{};
        QTest::newRow("Send again, direct, nothing changed") << "cmd_Send" << QString() << true << QString()
            << QStringList{failed} << QStringList{Typed} << QStringList{} << QStringList{AlreadyGoing};
        QTest::newRow("Send to All Students, nothing changed") << "Command1" << QString() << false << toAll
            << sentA + QStringList{students[0] + Typed + "|00", students[1] + Typed + "|00"} << QStringList{Typed}
            << QStringList{"@1"} << QStringList{toAll, saved};
        QTest::newRow("Send to All Students, another message typed") << "Command1" << Retyped << false << toAll
            << sentA + QStringList{students[0] + Retyped + "|00", students[1] + Retyped + "|00"} << QStringList{Typed}
            << QStringList{Retyped + "@0"} << QStringList{toAll, saved};
        QTest::newRow("Insert SMS, another message typed") << "Cmd_InsertSMS" << Retyped << false << saved
            << sentA + QStringList{to + Retyped + "|00", "03005550001|" + Retyped + "|00"} << QStringList{Typed}
            << QStringList{Retyped + "@0"} << QStringList{saved};
        QTest::newRow("Resend Failed SMS") << "Cmd_ResendFailed" << QString() << false
            << QStringLiteral("Are you sure want to resend failed sms ")
            << QStringList{"03005550009|Checked out|00", to + Typed + "|10"} << QStringList{Typed} << QStringList{"@1"}
            << QStringList{"Are you sure want to resend failed sms ", "Your Failed SMS status has been changed in Database..."};
        QTest::newRow("Delete All SMS Data") << "Cmd_Delete" << QString() << false << QStringLiteral("Are you sure want to delete all sms data...")
            << QStringList{} << QStringList{Typed} << QStringList{"@1"}
            << QStringList{"Are you sure want to delete all sms data...", "All SMS Data has been deleted..."};
        QTest::newRow("In Box") << "In Box" << Retyped << false << QString()
            << sentA + QStringList{Sim + "|Checking out at noon|00"} << QStringList{Typed} << QStringList{Retyped + "@0"}
            << QStringList{};
    }
    void aPressWhileSendWaits()
    {
        QFETCH(QString, press);
        QFETCH(QString, typed);
        QFETCH(bool, direct);
        QFETCH(QString, answeredWhile);
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO StudentsInfo (RollNo, StudentName, CellNo) VALUES "
                                              "('1', 'A', '03001234567'), ('2', 'B', '03007654321')"));
        }
        smsfixtures::queueRow(Sim, QStringLiteral("03005550009"), QDateTime::currentDateTime(), 1, 0, 1, QStringLiteral("Checked out"));
        openComposed();
        // Only the presses send: the outbox sender waits.
        sms::SmsGateway::Timing t = w->gateway().timing();
        t.outboxFirstMs = t.outboxMs = 3600 * 1000;
        w->gateway().setTiming(t);
        QTRY_VERIFY_WITH_TIMEOUT(w->gateway().initialised(), testsupport::readyWithin);
        child<QCheckBox>("Chk_DirectSend")->setChecked(direct);
        child<QLineEdit>("txt_Range")->setText(QStringLiteral("2"));
        FakeModem::Message received;
        received.sender = QStringLiteral("+923001234567");
        received.body = QStringLiteral("Checking out at noon");
        fake->addMessage(received);

        auto *body = child<QTextEdit>("txt_Body");
        QStringList box;
        connect(body, &QTextEdit::textChanged, w, [&] { box << body->toPlainText() + QStringLiteral("@%1").arg(fake->sent().size()); });
        QStringList panelAtSends;      // while the next message goes, the first one answered
        connect(fake, &FakeModem::commandReceived, w, [&](const QString &c) {
            if (c.startsWith(QLatin1String("AT+CMGS=")))
                panelAtSends << w->panelText(5);
        });
        MessageAnswerer answers;
        const auto answered = [&] { return !fake->sent().isEmpty() && !w->gateway().link().busy(); };
        if (!answeredWhile.isEmpty())
            answers.whileAsked(answeredWhile, [&] { QVERIFY(QTest::qWaitFor(answered, 5000)); });
        child<QPushButton>("cmd_Send")->click();
        QVERIFY(fake->sent().isEmpty());
        if (!typed.isEmpty())
            body->setPlainText(typed);
        if (press == QLatin1String("In Box")) {
            auto *tv = child<QTreeWidget>("TV");
            QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(treeNode(tv, QStringLiteral("11:") + Sim)).center());
        } else {
            child<QPushButton>(qPrintable(press))->click();
        }
        QVERIFY2(answeredWhile.isEmpty() || answered(), "the Send's answer did not come while the press asked");
        QFETCH(QStringList, arrived);
        QTRY_VERIFY_WITH_TIMEOUT(fake->arrived().size() >= arrived.size() && !w->gateway().link().busy(), 5000);
        QTest::qWait(50);
        QStringList arrivedBodies;
        for (const FakeModem::Sent &s : fake->arrived())
            arrivedBodies << s.body;
        QCOMPARE(arrivedBodies, arrived);
        if (arrived.size() > 1)
            QCOMPARE(panelAtSends.last(), QStringLiteral(" please wait while sending sms..........."));
        QTEST(rowStates(), "rows");
        QTEST(box, "box");
        QTEST(answers.texts(), "told");
        QCOMPARE(w->panelText(5), QStringLiteral(" sms has been sent successfully..........."));
    }

    // The database server lost while a Send waits: what the window then says is what the program
    // does. A clerk does as told (sends the message again, typed again if need be, once the server
    // is back, when asked to try again); the sender runs; the message has gone once.
    void serverLostWhileSendWaits_data()
    {
        QTest::addColumn<QString>("lostAt");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("box");       // the text box once answered
        const QString recorded = QStringLiteral("The message to 03005550000 (\"Your room is ready\") %1, but the database could "
                                                "not record that:\nThe connection to the database server has been lost.\n");
        QTest::newRow("as its row is written") << "row" << QStringLiteral("The message was not stored:\n") + QString::fromLatin1(db::kConnectionLostText)
                                               << Typed;
        QTest::newRow("at the modem's prompt") << "prompt"
            << recorded.arg(QStringLiteral("was not sent"))
                   + QStringLiteral("The program keeps it queued and sends it by itself once the database takes it again: do not send it again.")
            << QString();
        QTest::newRow("before the modem's answer") << "answer"
            << recorded.arg(QStringLiteral("has been sent"))
                   + QStringLiteral("The program records it as sent by itself once the database takes it again.")
            << QString();
    }
    void serverLostWhileSendWaits()
    {
        if (!testdb::isPostgres())
            QSKIP("an embedded database has no server to lose");
        QFETCH(QString, lostAt);
        openComposed();
        // The sender runs only when the test says, once the server is back.
        sms::SmsGateway::Timing t = w->gateway().timing();
        t.outboxFirstMs = t.outboxMs = 3600 * 1000;
        w->gateway().setTiming(t);
        QTRY_VERIFY_WITH_TIMEOUT(w->gateway().initialised(), testsupport::readyWithin);

        std::unique_ptr<db::Connection> admin(db::Connection::open(db::Settings::postgresFromKeywords(qEnvironmentVariable("MARLO_TEST_PG"))));
        const QString name = gConnection().scalar(QStringLiteral("SELECT current_database()")).toString();
        const QVariant desk = gConnection().scalar(QStringLiteral("SELECT pg_backend_pid()"));
        bool away = false;
        auto serverAway = [&](bool on) {
            if (on == away)
                return;
            away = on;
            const db::WritePass fixture;
            admin->exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2").arg(name, on ? "false" : "true"));
            if (on)
                admin->query(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER), 5000)"), {desk});
        };
        const auto back = qScopeGuard([&] { serverAway(false); });
        bool lost = false;          // once: the clerk's Send again finds the server back
        auto lose = [&] {
            if (!std::exchange(lost, true))
                serverAway(true);
        };
        QObject context;
        if (lostAt == QLatin1String("row"))
            gConnection().setStatementObserver([&](const QString &sql, const QVariantList &) {
                if (sql.startsWith(QLatin1String("INSERT INTO ComRecords")))
                    lose();
            });
        if (lostAt == QLatin1String("prompt"))
            connect(fake, &FakeModem::commandReceived, &context, [&](const QString &c) {
                if (c.startsWith(QLatin1String("AT+CMGS=")))
                    lose();
            });
        if (lostAt == QLatin1String("answer"))
            fake->delayReplies(QStringLiteral("AT+CMGS="), {300});

        MessageAnswerer answers;
        auto *body = child<QTextEdit>("txt_Body");
        auto *send = child<QPushButton>("cmd_Send");
        const QString waiting = QStringLiteral(" please wait while sending sms...........");
        send->click();
        if (lostAt == QLatin1String("answer")) {
            QVERIFY(QTest::qWaitFor([&] { return !fake->sent().isEmpty(); }, 5000));
            lose();
        }
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() == 1 && w->panelText(5) != waiting, 10000);
        gConnection().setStatementObserver({});
        QVERIFY(away);
        const QString heard = answers.last().text;
        QTEST(body->toPlainText(), "box");

        serverAway(false);
        if (heard.contains(QLatin1String("try again"), Qt::CaseInsensitive)) {
            if (body->toPlainText().isEmpty())
                body->setPlainText(Typed);
            send->click();
            QTRY_VERIFY_WITH_TIMEOUT(w->panelText(5) != waiting, 10000);
        }
        sentOnce();
        if (QTest::currentTestFailed())
            return;
        QTEST(heard, "told");
    }

    // The outcome of a Send the database did not take belongs to the program: whichever way the
    // write fails, at whichever moment, with the window open, closed, or the program quit and
    // started again before the database takes it, the message reaches the phone once and is
    // recorded as it went, and no box asks the clerk to send what the program sends.
    void outcomeKeptByTheProgram_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("after");
        for (const QString &kind : smsfixtures::Refusal::kinds()) {
            // Nothing is kept when its row is not written: what follows the box does not matter.
            QTest::addRow("%s, as its row is written", qPrintable(kind)) << kind << "row" << "open";
            for (const char *at : {"prompt", "errors", "answer"})
                for (const char *after : {"open", "closed", "restart"})
                    QTest::addRow("%s, at %s, window %s", qPrintable(kind), at, after) << kind << at << after;
        }
    }
    void outcomeKeptByTheProgram()
    {
        QFETCH(QString, kind);
        QFETCH(QString, at);
        QFETCH(QString, after);
        addPort(fake->slavePath(), false);
        const auto openConnected = [&] {
            open();
            child<QPushButton>("Cmd_Connect")->click();
            sms::SmsGateway::Timing t = w->gateway().timing();
            t.outboxFirstMs = t.outboxMs = 3600 * 1000;     // the sender runs when the test says
            w->gateway().setTiming(t);
            QVERIFY(QTest::qWaitFor([&] { return w->gateway().initialised(); }, testsupport::readyWithin));
        };
        openConnected();
        child<QComboBox>("dbc_To")->setEditText(QStringLiteral("03005550000"));
        child<QComboBox>("dbc_From")->setEditText(Sim);
        child<QTextEdit>("txt_Body")->setPlainText(Typed);

        smsfixtures::Refusal refusal(kind);
        const auto unobserved = qScopeGuard([] { gConnection().setStatementObserver({}); });
        QObject context;
        // A session of the server's ends as the row is written; a file held, or refused, is so
        // as Send is pressed.
        if (at == QLatin1String("row") && (!testdb::isPostgres() || kind == QLatin1String("refused")))
            refusal.on();
        else if (at == QLatin1String("row"))
            gConnection().setStatementObserver([&](const QString &sql, const QVariantList &) {
                if (sql.startsWith(QLatin1String("INSERT INTO ComRecords")))
                    refusal.on();
            });
        if (at == QLatin1String("prompt"))
            connect(fake, &FakeModem::commandReceived, &context, [&](const QString &c) {
                if (c.startsWith(QLatin1String("AT+CMGS=")))
                    refusal.on();
            });
        int errors = 0;
        if (at == QLatin1String("errors")) {
            fake->setSendAnswers({FakeModem::Answer::Error, FakeModem::Answer::Error, FakeModem::Answer::Error});
            connect(&w->gateway(), &sms::SmsGateway::log, &context, [&](const QString &text) {
                if (text == QLatin1String(">>>ERROR SENDING SMS<<<") && ++errors == sms::SmsGateway::Tries)
                    refusal.on();
            });
        }
        if (at == QLatin1String("answer"))
            fake->delayReplies(QStringLiteral("AT+CMGS="), {300});

        MessageAnswerer answers;
        child<QPushButton>("cmd_Send")->click();
        if (at == QLatin1String("answer")) {
            QVERIFY(QTest::qWaitFor([&] { return !fake->sent().isEmpty(); }, 5000));
            refusal.on();
        }
        // Answered: a box came, or the outcome was written all the same (a session ended is
        // opened again by the next statement).
        QVERIFY(QTest::qWaitFor([&] {
            return !w->gateway().link().busy()
                && (answers.count() > 0
                    || refusal.scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE ClaimToken IS NULL")).toInt() > 0);
        }, 10000));
        QTest::qWait(50);
        gConnection().setStatementObserver({});
        QVERIFY(refusal.isOn());
        const int arrivedAtBox = int(fake->arrived().size());
        const QStringList told = answers.texts();

        if (after != QLatin1String("open")) {
            w->close();
            delete w;
            w = nullptr;
        }
        if (after == QLatin1String("restart"))
            smsfixtures::quitProgram();
        refusal.off();
        if (after == QLatin1String("restart"))
            smsfixtures::startProgram();        // the keeper as the program makes it, nothing more
        if (after != QLatin1String("open")) {
            // Written by the program itself, with no message window open.
            QVERIFY(QTest::qWaitFor([&] {
                return gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE ClaimToken IS NOT NULL")).toInt() == 0;
            }, 5000));
            openConnected();
        }
        // The clerk does as told: sends it again when asked to, or when told it was not sent
        // and not told the program sends it.
        for (const QString &t : told)
            if (t.contains(QLatin1String("try again"), Qt::CaseInsensitive)
                || (t.contains(QLatin1String("log in again")) && !t.contains(QLatin1String("could not record that")))
                || (t.contains(QLatin1String("not sent")) && !t.contains(QLatin1String("do not send it again")))) {
                child<QTextEdit>("txt_Body")->setPlainText(Typed);
                child<QComboBox>("dbc_To")->setEditText(QStringLiteral("03005550000"));
                child<QPushButton>("cmd_Send")->click();
                QVERIFY(QTest::qWaitFor([&] { return fake->arrived().size() > arrivedAtBox && !w->gateway().link().busy(); }, 10000));
            }
        sentOnce();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sms::KeptOutcomes::current().waiting(gConnection()), 0);
        // The words: the program's own, true of what had gone when they were said.
        for (const QString &t : told) {
            for (const char *engine : {"database is locked", "disk is full", "No space left", "terminat", "FATAL", "server closed"})
                QVERIFY2(!t.contains(QLatin1String(engine), Qt::CaseInsensitive), qPrintable(t));
            // After a restore on another desk, the restore guard's own words: log in again.
            if (kind == QLatin1String("restored"))
                QVERIFY2(t.contains(QLatin1String(schema::kRestoredText)) && !t.contains(QLatin1String("could not be written")), qPrintable(t));
            if (!t.contains(QLatin1String("could not record that")))
                continue;
            QVERIFY2(t.startsWith(QLatin1String("The message to 03005550000 (\"Your room is ready\") ")), qPrintable(t));
            QVERIFY2(t.contains(arrivedAtBox ? QLatin1String(" has been sent,") : QLatin1String(" was not sent,")), qPrintable(t));
            QVERIFY2(!t.contains(QLatin1String("try again"), Qt::CaseInsensitive), qPrintable(t));
        }
        QVERIFY2(kind == QLatin1String("session ended") || !told.isEmpty(), "the clerk was not told");
    }

    void modemVanishesMidSend()
    {
        addPort(fake->slavePath(), true);
        const QDateTime now = QDateTime::currentDateTime();
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral(
                "INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, SentTime, HostName, IsSMS, IsProcessed, IsFailed) "
                "VALUES (?, '03005550000', 'hello', ?, ?, '', 1, 0, 0)"), {Sim, now, now});
        }
        fake->setSendAnswers({FakeModem::Answer::VanishAtPrompt});
        MessageAnswerer answers;
        open();
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() == 1, 15000);
        QCOMPARE(answers.last().text, QStringLiteral("1st Port Modem is Powered Off... \r\n OR \r\n1st Port Modem Not Connected Properly..."));
        QCOMPARE(answers.last().icon, ui::Icon::Critical);
        QVERIFY(!w->gateway().isOpen());
        QVERIFY(w->isVisible());
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE IsProcessed = 0 AND IsFailed = 0")).toInt(), 1);
        // The node keeps " (ON)", as the port's own report does not change the tree.
        QCOMPARE(treeNode(child<QTreeWidget>("TV"), QStringLiteral("00:") + Sim)->text(0), Sim + QStringLiteral(" (ON)"));
    }
};

MARLO_DB_TEST_MAIN(TestSmsComposer)
#include "tst_smscomposer.moc"

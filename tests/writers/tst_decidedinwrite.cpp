// A question stands between a writing press and its write; meanwhile another desk cuts the login's
// rights, discontinues or deletes the login, or turns "Modify Back Date Vouchers" off. Yes must
// then write nothing and say why in the gate's own words: the gate decides inside the write's
// transaction, on the rows it holds there. First the gate alone, on every form a write takes (a
// transaction, a statement outside one, the retried write, a nested transaction); then the real
// presses of the windows, each answered Yes after the other desk's change.

#include "app/programwindows.h"
#include "config.h"
#include "core/writepass.h"
#include "dispatch.h"
#include "documentrules.h"
#include "documents.h"
#include "encodedtext.h"
#include "fakemodem.h"
#include "kelvosecurity.h"
#include "msganswer.h"
#include "picklist.h"
#include "recordwindow.h"
#include "records.h"
#include "rightsobjects.h"
#include "shellwindows.h"
#include "smsgateway.h"
#include "testdb.h"
#include "vouchers.h"
#include "walkfixture.h"
#include "windows.h"
#include "windowlist.h"
#include "workarea.h"
#include "writegate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <atomic>

namespace {

using walkseed::letters;

const QString kKey = QStringLiteral("mnuUtilRestoreDatabase");   // any key of the rights objects
const QString kRefusal = QStringLiteral("You are not allowed to delete this record.");
const QString kTitle = QStringLiteral("Rooms");
const QString kDeleteQuestion = QStringLiteral("Are you sure you want to Delete this Record...");

// What another desk changes while the question is open.
void change(const QString &what)
{
    const db::WritePass otherDesk;
    std::unique_ptr<db::Connection> other = testdb::second();
    if (what == QLatin1String("rights cut"))
        other->exec("UPDATE LoginInfo SET RightsString = ?", {letters({})});
    else if (what == QLatin1String("word taken"))
        other->exec("UPDATE LoginInfo SET RightsString = ?", {letters({.allowed = true})});
    else if (what == QLatin1String("discontinued"))
        other->exec("UPDATE LoginInfo SET Discontinue = 1");
    else if (what == QLatin1String("deleted"))
        other->exec("DELETE FROM LoginInfo");
    else if (what == QLatin1String("back date off"))
        other->exec("UPDATE AppConfig SET ModifyBackDateVouchers = 0");
}

QStringList changes() { return {"rights cut", "word taken", "discontinued", "deleted"}; }

// Every row but those the other desk changes (the logins, the settings).
QStringList rowsBesideTheChange(db::Connection &c)
{
    QStringList rows = testdb::digest(c);
    rows.removeIf([](const QString &row) {
        return row.startsWith(QLatin1String("LoginInfo:"), Qt::CaseInsensitive) || row.startsWith(QLatin1String("AppConfig:"), Qt::CaseInsensitive);
    });
    return rows;
}

} // namespace

class TestDecidedInWrite : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    db::Connection *c = nullptr;

private slots:
    void initTestCase()
    {
        testsupport::keepSettingsIn(settingsDir);
        registerProgramWindows();
        shell::registerShellWindows();
        picklist::setHook([](const picklist::Request &, const Recordset &) { return picklist::Result(); });
        walkseed::cancelDialogs(this);
    }
    void init()
    {
        c = &testdb::fresh();
        walkseed::seed(c);
    }
    void cleanup()
    {
        shell::WriteGate::takeOutForTests(false);
        db::setUngatedWriteHook({});
    }

    // The gate alone: opened when pressed, the login changed before the write begins. The write is
    // refused in the gate's words under its title, whatever form it takes, and nothing stays.
    void refusedInsideTheWrite_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("form");
        for (const QString &form : {"transaction", "statement", "insert", "retried", "nested"}) {
            QTest::addRow("%s, left alone", qPrintable(form)) << QString() << QString(form);
            for (const QString &what : changes())
                QTest::addRow("%s, %s", qPrintable(form), qPrintable(what)) << what << QString(form);
        }
    }
    void refusedInsideTheWrite()
    {
        QFETCH(QString, change);
        QFETCH(QString, form);
        const shell::WriteGate gate(kKey, kRefusal, kTitle, QStringLiteral("DELETE"));
        QVERIFY(gate);
        ::change(change);
        const QStringList before = testdb::digest(*c);
        const QString insert = QStringLiteral("INSERT INTO MobileSeries (City, Network, SeriesCode) VALUES ('Multan', 'NetTwo', '3160000')");
        QString refused, title;
        try {
            if (form == QLatin1String("transaction")) {
                db::Transaction t(*c);
                c->exec(insert);
                t.commit();
            } else if (form == QLatin1String("statement")) {
                c->exec(insert);
            } else if (form == QLatin1String("insert")) {
                c->insertReturning("INSERT INTO SessionInfo (SessionCode, SessionTitle, Remarks, Discontinue, CurrentSession) "
                                   "VALUES (9, 'Added', '', 0, 0)", {}, QStringLiteral("SessionID"));
            } else if (form == QLatin1String("retried")) {
                db::writeRetried(*c, [&] { c->exec(insert); });
            } else {
                db::Transaction outer(*c);
                {
                    db::Transaction inner(*c);
                    c->exec(insert);
                    inner.commit();
                }
                outer.commit();
            }
        } catch (const db::WriteRefused &e) {
            refused = e.message();
            title = e.title();
        }
        QVERIFY(!c->inTransaction());
        if (change.isEmpty()) {
            QCOMPARE(refused, QString());
            QVERIFY(testdb::digest(*c) != before);
            return;
        }
        QCOMPARE(refused, kRefusal);
        QCOMPARE(title, kTitle);
        QCOMPARE(testdb::digest(*c), before);
    }

    // The decision is the action's: once a write of it has committed, the rest of the action
    // follows it (a restore, a transfer of many parts is not cut in two). A transaction refused for
    // another reason decides nothing; another connection (a backup's copy being upgraded) and a
    // pass of its own inside the action (the message sender's) are not the gate's.
    void decidedOnceForTheAction()
    {
        const QString insert = QStringLiteral("INSERT INTO MobileSeries (City, Network, SeriesCode) VALUES (?, 'NetTwo', '3160000')");
        const auto rows = [this] { return c->scalar("SELECT COUNT(*) FROM MobileSeries").toInt(); };
        const int start = rows();
        {
            const shell::WriteGate gate(kKey, kRefusal, kTitle, QStringLiteral("DELETE"));
            QVERIFY(gate);
            {
                db::Transaction t(*c);      // left uncommitted
                c->exec(insert, {"Rolled back"});
            }
            change("deleted");
            {
                std::unique_ptr<db::Connection> copy = testdb::second();
                db::Transaction t(*copy);
                copy->exec(insert, {"Copy"});
                t.commit();
            }
            {
                const db::WritePass sender;
                c->exec(insert, {"Sender"});
            }
            QVERIFY_THROWS_EXCEPTION(db::WriteRefused, c->exec(insert, {"Refused"}));
            QCOMPARE(rows(), start + 2);
        }
        {
            shell::WriteGate::takeOutForTests(true);
            const shell::WriteGate out(kKey, kRefusal, kTitle, QStringLiteral("DELETE"));
            shell::WriteGate::takeOutForTests(false);
            QVERIFY(out);
            // A gate taken out holds no pass: the program's guard refuses what it writes (as a walk
            // finds it). The guard off on purpose: what is checked then is that it decides nothing.
            QVERIFY_THROWS_EXCEPTION(db::Error, c->exec(insert, {"Taken out"}));
            db::refuseWritesOutsidePasses(false);
            const auto on = qScopeGuard([] { testdb::guardAsTheProgram(); });
            c->exec(insert, {"Taken out"});
            QCOMPARE(rows(), start + 3);
        }
        {
            const testdb::FixtureWrite fixture;
            testdb::second()->exec("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString, Discontinue,"
                                   " BackDateWorkingAllowed) VALUES (?, ?, ?, '', NULL, ?, 0, 0)",
                                   {KelvoSecurity::instance().LoginID(), EncodeText(QStringLiteral("desk"), 50),
                                    KelvoSecurity::instance().LoginID(), letters({true, true, true, true, true})});
        }
        const shell::WriteGate again(kKey, kRefusal, kTitle, QStringLiteral("DELETE"));
        QVERIFY(again);
        c->exec(insert, {"First part"});
        change("deleted");
        c->exec(insert, {"Second part"});       // the action's first part committed: the rest follows it
        QCOMPARE(rows(), start + 5);
    }

    // A write begun in an event loop nested inside the action (a timer's, while the action's
    // question is open) is not the action's: without a pass of its own it is refused, and it
    // decides nothing for the action, which decides at its own write.
    void aNestedLoopsWriteIsNotTheAction()
    {
        const QString insert = QStringLiteral("INSERT INTO MobileSeries (City, Network, SeriesCode) VALUES (?, 'NetTwo', '3160000')");
        const shell::WriteGate gate(kKey, kRefusal, kTitle, QStringLiteral("DELETE"));
        QVERIFY(gate);
        QStringList ungated;
        db::setUngatedWriteHook([&](const QString &sql) { ungated << sql; });
        QEventLoop question;
        QTimer::singleShot(0, &question, [&] {
            try {
                c->exec(insert, {"Timer"});
            } catch (const db::Error &) {
            }
            question.quit();
        });
        question.exec();
        db::setUngatedWriteHook({});
        QCOMPARE(ungated.size(), 1);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM MobileSeries WHERE City = 'Timer'").toInt(), 0);
        change("rights cut");
        QVERIFY_THROWS_EXCEPTION(db::WriteRefused, c->exec(insert, {"Press"}));
    }

private slots:
    // PostgreSQL: the write holds the login's row until it commits: another desk's cut waits for
    // it, and then finds the write committed (not written under rights already gone).
    void theLoginRowIsHeldUntilTheCommit()
    {
        if (!testdb::isPostgres())
            QSKIP("SQLite's writing transaction holds the whole file");
        const shell::WriteGate gate(kKey, kRefusal, kTitle, QStringLiteral("DELETE"));
        QVERIFY(gate);
        int seenByTheCut = -1;
        testdb::atOnce(
            *c, [&] { c->exec("INSERT INTO MobileSeries (City, Network, SeriesCode) VALUES ('Held', 'NetTwo', '3160000')"); },
            [&](db::Connection &other) {
                other.exec("UPDATE LoginInfo SET Discontinue = 1");
                seenByTheCut = other.scalar("SELECT COUNT(*) FROM MobileSeries WHERE City = 'Held'").toInt();
            });
        QCOMPARE(seenByTheCut, 1);
    }

    // The decision costs the write one statement: the login's row, held and read alone; the key's
    // place in its rights was read when pressed.
    void theDecisionReadsOneRow()
    {
        const shell::WriteGate gate(kKey, kRefusal, kTitle, QStringLiteral("DELETE"));
        QVERIFY(gate);
        const QString insert = QStringLiteral("INSERT INTO MobileSeries (City, Network, SeriesCode) VALUES ('One', 'NetTwo', '3160000')");
        QStringList sent;
        c->setStatementObserver([&](const QString &sql, const QVariantList &) { sent << sql; });
        {
            db::Transaction t(*c);
            c->exec(insert);
            t.commit();
        }
        c->setStatementObserver({});
        QVERIFY(sent.value(0).startsWith(QLatin1String("BEGIN")));
        const QString held = testdb::isPostgres() ? QStringLiteral(" FOR SHARE") : QString();
        QCOMPARE(sent.mid(1, sent.indexOf(insert) - 1),
                 QStringList{QStringLiteral("SELECT RightsString, Discontinue FROM LoginInfo WHERE EmployeeCode = ?") + held});
    }

    // A press costs one statement too once the key's place is known: the login's row, with the
    // key's object to show the place still is the key's (the rights objects are not read whole).
    void thePressReadsOneRow()
    {
        QVERIFY(shell::WriteGate(kKey, kRefusal, kTitle, QStringLiteral("DELETE")));
        QStringList sent;
        c->setStatementObserver([&](const QString &sql, const QVariantList &) { sent << sql; });
        const bool open = bool(shell::WriteGate(kKey, kRefusal, kTitle, QStringLiteral("DELETE")));
        c->setStatementObserver({});
        QVERIFY(open);
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent.value(0).contains(QLatin1String("FROM LoginInfo WHERE EmployeeCode = ?")), qPrintable(sent.value(0)));
    }

    // The real presses, each question answered Yes once another desk changed what the press was
    // let through on: refused in the gate's words (or the back-date lock's), nothing written, the
    // window as it was.
    void questionAnsweredAfterAnotherDesk_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        struct Press {
            const char *window, *press, *question, *refusal;
        };
        const QList<Press> presses{
            {"frm_RoomInfo", "cmd_Delete", "Are you sure you want to Delete this Record...", "You are not allowed to delete this record."},
            {"frm_CheckIn", "cmd_Delete", "Are you sure you want to Delete this Record...", "You are not allowed to delete this record."},
            {"frm_SessionInfo", "cmd_Current",
             "Make This Session The Current Session? Every Other Workstation Must Log Off and Log On Again to Work in It.",
             "You are not allowed to update this record."},
            {"frm_SessionInfo", "cmd_Delete", "Are you sure you want to Delete this Record...", "You are not allowed to delete this record."},
            {"frm_SMSComposer", "Cmd_Delete", "Are you sure want to delete all sms data...", "You are not allowed to delete the SMS data."},
            {"frm_SMSComposer", "Cmd_ResendFailed", "Are you sure want to resend failed sms ", "You are not allowed to resend SMS."},
            {"frm_RestoreDB", "cmd_Restore", "Restoring replaces every record of the database", "You are not allowed to restore the database."},
            {"frm_AccountTransferData", "cmd_Transfer", "Are You Sure..... You Want to Transfer All Transaction",
             "You are not allowed to transfer account data."},
            {"frm_AccountTransferData", "Cmd_Create", "Are You Sure..... You Want to Create A New Account",
             "You are not allowed to transfer account data."},
        };
        for (const Press &p : presses)
            for (const QString &what : changes()) {
                if (QLatin1String(p.window) == QLatin1String("frm_RestoreDB") && what == QLatin1String("word taken"))
                    continue;   // the restore's one right, to open it, is the right to restore
                QTest::addRow("%s %s, %s", p.window, p.press, qPrintable(what))
                    << p.window << p.press << p.question << what << p.refusal;
            }
        // An update asked whether the guest's registered number is to change.
        for (const QString &what : changes())
            QTest::addRow("frm_CheckIn cmd_New (update), %s", qPrintable(what))
                << "frm_CheckIn" << "cmd_New" << "guest number" << what << "You are not allowed to update this record.";
        for (const char *press : {"cmd_Delete", "cmd_New"})
            QTest::addRow("frm_CheckIn %s, back date off", press)
                << "frm_CheckIn" << press << (QLatin1String(press) == QLatin1String("cmd_New") ? QStringLiteral("guest number") : kDeleteQuestion)
                << "back date off" << docrules::kBackDateLocked;
    }
    void questionAnsweredAfterAnotherDesk()
    {
        QFETCH(QString, window);
        QFETCH(QString, press);
        QFETCH(QString, question);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        // What the press acts on: a room no stay refers to, a session with nothing in it, the back-date switch on.
        testsupport::addRoom(QStringLiteral("109"), QStringLiteral("700"));
        testsupport::addAccount({.no = 130002, .title = "Bilal Traders", .parent = 130000});
        {
            const testdb::FixtureWrite fixture;
            if (c->scalar("SELECT COUNT(*) FROM AppConfig").toInt() == 0)
                c->exec("INSERT INTO AppConfig (ModifyBackDateVouchers) VALUES (1)");
            c->exec("UPDATE AppConfig SET ModifyBackDateVouchers = 1");
        }
        gModifyBackDateVouchers = true;
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Guest SET FatherName = 'Karim', CellNo = '03001234567', Nationality = 'Pakistani', Address = 'Lahore'");
        }
        walkseed::seedFor(c, window);
        if (press == QLatin1String("cmd_Delete") && window == QLatin1String("frm_SessionInfo")) {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO SessionInfo (SessionCode, SessionTitle, Remarks, Discontinue, CurrentSession, SessionFrom, SessionTo) "
                    "VALUES (3, 'Empty', '', 0, 0, ?, ?)",
                    {QDateTime(QDate::currentDate().addYears(2), QTime(0, 0)), QDateTime(QDate::currentDate().addYears(3), QTime(0, 0))});
        }
        QString restoreFile;
        if (window == QLatin1String("frm_RestoreDB")) {
            restoreFile = QDir(testdb::folder()).filePath(QStringLiteral("asked.bak"));
            QFile::remove(restoreFile);
            backup::backUpDatabase(*c, restoreFile);
        }
        testsupport::WorkArea work;
        QPointer<QWidget> w;
        {
            MessageAnswerer opening;
            w = shell::showWindow(window);
        }
        QVERIFY2(w, "the window did not open");
        testsupport::runQueued(w);
        if (!restoreFile.isEmpty())
            w->findChild<QLineEdit *>(QStringLiteral("File"))->setText(QDir::toNativeSeparators(restoreFile));
        if (window == QLatin1String("frm_AccountTransferData")) {
            // The receipt's customer, to another customer.
            for (const auto &[name, account] : {std::pair{"dbc_AccountTitle", 130001}, std::pair{"dbc_AccountTitleTo", 130002}}) {
                auto *list = w->findChild<QComboBox *>(QString::fromLatin1(name));
                list->setCurrentIndex(list->findData(account));
                QVERIFY(list->currentIndex() >= 0);
            }
        }
        if (question == QLatin1String("guest number")) {
            // The shown check-in edited: its guest given another identity-card number.
            MessageAnswerer editing;
            w->findChild<QAbstractButton *>(QStringLiteral("cmd_Edit"))->click();
            auto *nic = w->findChild<QLineEdit *>(QStringLiteral("txt_NIC"));
            const QString shown = nic->text();
            nic->setText(QStringLiteral("35202-9999999-9"));
            question = QStringLiteral("Guest ID %1 is Registered with N.I.C No. %2. Change it to %3?")
                           .arg(w->findChild<QLineEdit *>(QStringLiteral("txt_GuestID"))->text(), shown, nic->text());
        }
        auto *record = qobject_cast<RecordWindow *>(w.data());
        const int mode = record ? record->mode() : -1;
        auto *button = w->findChild<QAbstractButton *>(press);
        QVERIFY2(button && button->isEnabled(), qPrintable(press + QStringLiteral(" is not there to press")));

        const QStringList before = rowsBesideTheChange(*c);
        // The question answered Yes once the other desk has changed; every other box answered Ok.
        QStringList seen;
        bool asked = false;
        ui::setMessageHook([&](const ui::MessageRecord &r) {
            seen << r.text;
            if (asked || !(r.buttons & QMessageBox::Yes) || !r.text.startsWith(question))
                return r.buttons & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No;
            asked = true;
            ::change(change);
            return QMessageBox::Yes;
        });
        button->click();
        testsupport::runQueued(w);
        ui::setMessageHook({});
        QVERIFY2(asked, qPrintable(seen.join(QLatin1String(" / "))));
        QCOMPARE(seen.last(), refusal);
        QCOMPARE(rowsBesideTheChange(*c), before);
        if (record)
            QCOMPARE(record->mode(), mode);     // an entry stays as typed, to be saved again
        if (w)
            w->close();
    }

    // Writers no press starts, run by the message sender of a desk whose modem port is open: its
    // timer and the modem's replies, while a press's question is open (the box's own event loop),
    // with the login cut before or after the writer runs. The writer writes under a pass of its
    // own, deciding nothing of the press and failing in none of its words; the press decides at
    // Yes on the rights as they are then.
    void writersBesideAnOpenQuestion_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("cut");
        struct Press {
            const char *window, *question, *refusal;
        };
        const QList<Press> presses{
            {"frm_RoomInfo", "Are you sure you want to Delete this Record...", "You are not allowed to delete this record."},
            {"frm_CashReceiptVoucher", "Are you sure you want to Delete this Record...", "You are not allowed to delete this record."},
            {"frm_SMSComposer", "Are you sure want to delete all sms data...", "You are not allowed to delete the SMS data."},
        };
        for (const Press &p : presses)
            for (const char *writer : {"queued message sent", "abandoned hold failed", "received message stored"})
                for (const char *cut : {"no cut", "cut before", "cut after"})
                    QTest::addRow("%s, %s, %s", p.window, writer, cut) << p.window << p.question << p.refusal << writer << cut;
    }
    void writersBesideAnOpenQuestion()
    {
        QFETCH(QString, window);
        QFETCH(QString, question);
        QFETCH(QString, refusal);
        QFETCH(QString, writer);
        QFETCH(QString, cut);
        // What the press deletes: a room no stay refers to, a posted receipt, the message data.
        testsupport::addRoom(QStringLiteral("109"), QStringLiteral("700"));
        vouchers::Entry receipt;
        receipt.date = QDate::currentDate();
        receipt.number = QStringLiteral("1");
        receipt.lines = {{130001, {}, Decimal::leading(QStringLiteral("100")), {}, {}}};
        const qint64 receiptId = testdb::asFixture([&] {
                                     return docs::DocumentStore(*c, gSessionID, 1)
                                         .save(vouchers::document(vouchers::Kind::Receipt, receipt, QStringLiteral("R"), gCash, false,
                                                                  QStringLiteral("1")));
                                 }).voucherId;
        walkseed::seedFor(c, window);
        const QString target = window == QLatin1String("frm_RoomInfo")
                                   ? QStringLiteral("SELECT COUNT(*) FROM Room WHERE RoomName = '109'")
                               : window == QLatin1String("frm_CashReceiptVoucher")
                                   ? QStringLiteral("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = %1").arg(receiptId)
                                   : QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE Body = 'Meeting on Monday'");
        const int targetRows = c->scalar(target).toInt();
        QVERIFY(targetRows > 0);

        // The sender of this desk, on its modem, with its timers short.
        const QString sim = QStringLiteral("03001110000");
        FakeModem modem;
        modem.setIdentity(QStringLiteral("410010000000001"));
        sms::SmsGateway gw;
        sms::SmsGateway::Timing t;
        t.outboxFirstMs = t.outboxMs = 1;
        t.pauseUnitMs = 1;
        t.commandTimeoutMs = t.sendTimeoutMs = 600;
        gw.setTiming(t);
        gw.setSimNo(sim);
        gw.setSender(sim);
        QVERIFY(gw.link().open(modem.slavePath()));
        QSignalSpy problems(&gw, &sms::SmsGateway::problem);
        const QDateTime now = QDateTime::currentDateTime();
        QString written;       // what the writer is to leave
        if (writer == QLatin1String("queued message sent")) {
            {
                const testdb::FixtureWrite fixture;
                c->exec("INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, SentTime, HostName, IsSMS, IsProcessed, IsFailed, MayHaveGone) "
                        "VALUES (?, '03007654321', 'Your room is ready', ?, ?, 'DESK', 1, 0, 0, 0)", {sim, now, now});
            }
            written = QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE Body = 'Your room is ready' AND IsProcessed = 1");
        } else if (writer == QLatin1String("abandoned hold failed")) {
            {
                const testdb::FixtureWrite fixture;
                c->exec("INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, SentTime, HostName, IsSMS, IsProcessed, IsFailed, MayHaveGone, "
                        "ClaimToken, ClaimTime) VALUES (?, '03007654321', 'Held by a desk gone', ?, ?, 'DESK', 1, 0, 0, 0, 'gone', ?)",
                        {sim, now, now, now.addSecs(-2 * sms::kClaimLifeSecs)});
            }
            written = QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE Body = 'Held by a desk gone' AND IsFailed = 1");
        } else {
            FakeModem::Message m;
            m.sender = QStringLiteral("+923001234567");
            m.body = QStringLiteral("Checking out at noon");
            modem.addMessage(m);
            written = QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE Body = 'Checking out at noon' AND IsSMS = 0");
        }
        // The writer's run, started by its own timer inside the box's event loop.
        auto runWriter = [&] {
            QSignalSpy outbox(&gw, &sms::SmsGateway::outboxRunFinished), inbox(&gw, &sms::SmsGateway::inboxFinished);
            if (writer == QLatin1String("received message stored"))
                QTimer::singleShot(0, &gw, [&] { gw.readInbox(); });
            else
                gw.outboxTimer().start();
            QEventLoop box;
            QTimer poll;
            connect(&poll, &QTimer::timeout, &box, [&] {
                if (outbox.count() + inbox.count() > 0 && !gw.link().busy())
                    box.quit();
            });
            poll.start(5);
            QTimer::singleShot(10000, &box, &QEventLoop::quit);
            box.exec();
            gw.outboxTimer().stop();
        };

        testsupport::WorkArea work;
        QPointer<QWidget> w;
        {
            MessageAnswerer opening;
            w = shell::showWindow(window);
        }
        QVERIFY2(w, "the window did not open");
        testsupport::runQueued(w);
        auto *button = w->findChild<QAbstractButton *>(window == QLatin1String("frm_SMSComposer") ? "Cmd_Delete" : "cmd_Delete");
        QVERIFY2(button && button->isEnabled(), "Delete is not there to press");
        QStringList seen;
        bool asked = false;
        int writtenRows = -1;
        ui::setMessageHook([&](const ui::MessageRecord &r) {
            seen << r.text;
            if (asked || !(r.buttons & QMessageBox::Yes) || !r.text.startsWith(question))
                return r.buttons & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No;
            asked = true;
            if (cut == QLatin1String("cut before"))
                ::change(QStringLiteral("rights cut"));
            runWriter();
            writtenRows = c->scalar(written).toInt();
            if (cut == QLatin1String("cut after"))
                ::change(QStringLiteral("rights cut"));
            return QMessageBox::Yes;
        });
        // As the program does: a write that holds no pass is refused.
        QStringList ungated;
        db::setUngatedWriteHook([&](const QString &sql) { ungated << sql; });
        button->click();
        testsupport::runQueued(w);
        db::setUngatedWriteHook({});
        ui::setMessageHook({});
        QVERIFY2(asked, qPrintable(seen.join(QLatin1String(" / "))));
        QCOMPARE(ungated, QStringList());
        QCOMPARE(problems.count() ? problems.first().first().toString() : QString(), QString());
        QCOMPARE(writtenRows, 1);
        if (cut == QLatin1String("no cut")) {
            QCOMPARE(c->scalar(target).toInt(), 0);
        } else {
            QCOMPARE(seen.last(), refusal);
            QCOMPARE(c->scalar(target).toInt(), targetRows);
        }
        if (w)
            w->close();
    }

    // With back-dated documents locked, a document's Delete judges the row as stored when Yes
    // writes, held: its date and read-only mark under the lock, and the row as read otherwise
    // (its session, its party), as an update does. Another desk changes the document while the
    // question is open; the window still shows it as it was.
    void deleteJudgesTheRowAsStored_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        const QString changed = QStringLiteral("This record was changed on another workstation after you opened it. "
                                               "It is shown now as it was saved there; please make your change again.");
        for (const char *window : {"frm_CheckIn", "frm_CashReceiptVoucher"}) {
            QTest::addRow("%s, left alone", window) << window << QString() << QString();
            QTest::addRow("%s, date moved to yesterday", window)
                << window << "UPDATE Voucher SET VoucherDate = ? WHERE VoucherID = ?" << docrules::kBackDateLocked;
            QTest::addRow("%s, moved to another session", window)
                << window << "UPDATE Voucher SET SessionID = (SELECT MAX(SessionID) FROM SessionInfo) WHERE VoucherID = ?" << changed;
            QTest::addRow("%s, another party", window)
                << window << "UPDATE Voucher SET BankAccountID = 130002 WHERE VoucherID = ?" << changed;
        }
        // A receipt keeps its back-date lock for its read-only mark too.
        QTest::addRow("frm_CashReceiptVoucher, made read-only")
            << "frm_CashReceiptVoucher" << "UPDATE Voucher SET ReadOnly = 1 WHERE VoucherID = ?" << docrules::kBackDateLocked;
    }
    void deleteJudgesTheRowAsStored()
    {
        QFETCH(QString, window);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        testsupport::addAccount({.no = 130002, .title = "Bilal Traders", .parent = 130000});
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO SessionInfo (SessionCode, SessionTitle, Remarks, Discontinue, CurrentSession, SessionFrom, SessionTo) "
                    "VALUES (3, 'Later', '', 0, 0, ?, ?)",
                    {QDateTime(QDate::currentDate().addYears(2), QTime(0, 0)), QDateTime(QDate::currentDate().addYears(3), QTime(0, 0))});
        }
        const QDateTime today(QDate::currentDate(), QTime(10, 0));
        qint64 id = 0;
        if (window == QLatin1String("frm_CheckIn")) {
            id = testsupport::addVoucher(QStringLiteral("CI-3"), gSessionID, today,
                                         {{QStringLiteral("RoomID"), testsupport::addRoom(QStringLiteral("109"), QStringLiteral("700"))},
                                          {QStringLiteral("GuestID"), testsupport::addGuest(QStringLiteral("Kamal"), QStringLiteral("35202-3333333-3"))},
                                          {QStringLiteral("BankAccountID"), 130001}, {QStringLiteral("RoomRent"), QStringLiteral("700")},
                                          {QStringLiteral("MOP"), 1}, {QStringLiteral("NoOfPerson"), 1}});
        } else {
            vouchers::Entry receipt;
            receipt.date = today.date();
            receipt.number = QStringLiteral("1");
            receipt.lines = {{130001, {}, Decimal::leading(QStringLiteral("100")), {}, {}}};
            const testdb::FixtureWrite fixture;
            id = docs::DocumentStore(*c, gSessionID, 1)
                     .save(vouchers::document(vouchers::Kind::Receipt, receipt, QStringLiteral("R"), gCash, false, QStringLiteral("1")))
                     .voucherId;
            c->exec("UPDATE Voucher SET BankAccountID = 130001 WHERE VoucherID = ?", {id});
        }
        {
            const testdb::FixtureWrite fixture;
            if (c->scalar("SELECT COUNT(*) FROM AppConfig").toInt() == 0)
                c->exec("INSERT INTO AppConfig (ModifyBackDateVouchers) VALUES (0)");
            c->exec("UPDATE AppConfig SET ModifyBackDateVouchers = 0");
        }
        gModifyBackDateVouchers = false;

        testsupport::WorkArea work;
        QPointer<QWidget> w;
        {
            MessageAnswerer opening;
            w = shell::showWindow(window);
        }
        QVERIFY2(w, "the window did not open");
        testsupport::runQueued(w);
        auto *record = qobject_cast<RecordWindow *>(w.data());
        QVERIFY(record);
        QCOMPARE(record->navigation().CurID, id);
        auto *button = w->findChild<QAbstractButton *>(QStringLiteral("cmd_Delete"));
        QVERIFY2(button && button->isEnabled(), "Delete is not there to press");
        MessageAnswerer answers;
        answers.whileAsked(kDeleteQuestion, [&] {
            if (change.isEmpty())
                return;
            const db::WritePass otherDesk;
            const QVariantList binds = change.startsWith(QLatin1String("UPDATE Voucher SET VoucherDate"))
                                           ? QVariantList{today.addDays(-1), id}
                                           : QVariantList{id};
            testdb::second()->exec(change, binds);
        });
        button->click();
        testsupport::runQueued(w);
        QVERIFY2(answers.texts().contains(kDeleteQuestion), qPrintable(answers.texts().join(QLatin1String(" / "))));
        const int left = c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {id}).toInt();
        if (refusal.isEmpty()) {
            QCOMPARE(left, 0);
            return;
        }
        QCOMPARE(answers.last().text, refusal);
        QCOMPARE(left, 1);
        // Refused as changed, the window no longer shows the document as it was: it shows it as it
        // now is, or not at all once it left the session the window lists.
        if (refusal != docrules::kBackDateLocked) {
            const Recordset stored = c->query("SELECT SessionID, BankAccountID FROM Voucher WHERE VoucherID = ?", {id});
            if (record->navigation().CurID != id)
                QVERIFY(stored.value(0, QStringLiteral("SessionID")).toLongLong() != gSessionID);
            else
                for (const char *column : {"SessionID", "BankAccountID"})
                    QCOMPARE(record->navigation().Rs.value(0, QLatin1String(column)).toLongLong(),
                             stored.value(0, QLatin1String(column)).toLongLong());
        }
    }
};

MARLO_DB_TEST_MAIN(TestDecidedInWrite)
#include "tst_decidedinwrite.moc"

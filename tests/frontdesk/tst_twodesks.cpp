// Two desks edit the same record, on both engines: the second Update finds the row changed since
// its window read it, writes nothing over it, says so and shows the record as it now is; an edit
// begun from there saves. Rooms, items, customers and check-ins (also a check-in the other desk
// saved through the document store with the same header). Save, Update and Delete read the login's
// rights, and a document's back-date switch, as they are when pressed. A delete whose record gains a
// dependent on the other desk while its question is open is refused, and so is one whose record a
// save on the other desk names at the same moment (or that save, when the delete came first).
#include "../billing/slipfixture.h"
#include "../writers/twodesks.h"
#include "chartofaccounts.h"
#include "checkin.h"
#include "checkoutfixture.h"
#include "frm_CheckIn.h"
#include "frm_GroupInfo1.h"
#include "frm_GuestInfo.h"
#include "frm_ItemsInfo.h"
#include "frm_PartyInfo.h"
#include "frm_ReceiptType.h"
#include "frm_RoomInfo.h"
#include "checkinfixture.h"
#include "frontdesktest.h"

#include "config.h"
#include "database/cardnumbers.h"
#include "documentrules.h"
#include "documents.h"
#include "encodedtext.h"
#include "formhelpers.h"
#include "invoices.h"
#include "kelvosecurity.h"
#include "msganswer.h"
#include "recordwindow.h"
#include "records.h"
#include "stays.h"
#include "testdb.h"
#include "workarea.h"
#include "core/writepass.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <thread>

namespace {
const QString kChanged = QStringLiteral("This record was changed on another workstation after you opened it. "
                                        "It is shown now as it was saved there; please make your change again.");
const QString kDeleteQuestion = QStringLiteral("Are you sure you want to Delete this Record...");
}

class TestTwoDesks : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    qint32 session = 0;
    std::unique_ptr<testsupport::WorkArea> m_work;

    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QString::fromLatin1(name)); }
    static QLineEdit *box(QWidget *w, const QString &name) { return w->findChild<QLineEdit *>(name); }

    // The record of the window's kind (a check-in of that day); the window opened on it.
    RecordWindow *openOn(const QString &window, qint64 *key, const QDate &day = QDate::currentDate())
    {
        if (window == QLatin1String("rooms")) {
            *key = testsupport::addRoom(QStringLiteral("101"), QStringLiteral("500"));
            return m_work->openNew<frm_RoomInfo>();
        }
        if (window == QLatin1String("items")) {
            const qint64 group = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) "
                                                                                   "VALUES (1, 'Services', '', 0, 1)", {}, "GroupID"); });
            *key = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
                                                                     "VALUES (7, 'Laundry', '', ?, 0, 150, 0)", {group}, "ItemID"); });
            return m_work->openNew<frm_ItemsInfo>();
        }
        if (window == QLatin1String("customers")) {
            testsupport::addAccount({.no = 130000, .title = "Customers", .parent = 100000, .nature = "General", .level = 2});
            testsupport::addAccount({.no = 130001, .title = "Ali Traders", .parent = 130000});
            gCustomerParentAccount = 130000;
            *key = 130001;
            auto *w = new frm_PartyInfo(parties::Kind::Customer);
            m_work->open(w);
            return w;
        }
        if (window == QLatin1String("groups")) {
            *key = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) "
                                                                     "VALUES (1, 'Services', '', 0, 1)", {}, "GroupID"); });
            return m_work->openNew<frm_GroupInfo1>();
        }
        if (window == QLatin1String("guests")) {
            *key = testdb::asFixture([&] { return guests::insertGuest(*c, checkinfx::guest(QStringLiteral("35202-5555555-5"), QStringLiteral("Registered"))); });
            return m_work->openNew<frm_GuestInfo>();
        }
        if (window == QLatin1String("receipt types")) {
            *key = testdb::asFixture([&] { return c->insertReturning("INSERT INTO ReceiptType (RTypeCode, RTypeName, RTypeNameUrdu, RAccountNo, Discontinue) "
                                                                     "VALUES (2, 'Refunds', '', 120001, 0)", {}, "RTypeID"); });
            return m_work->openNew<frm_ReceiptType>();
        }
        const qint64 room = checkinfx::room(*c, QStringLiteral("Room 12"));
        const qint64 guest = testdb::asFixture([&] { return guests::insertGuest(*c, checkinfx::guest(QStringLiteral("35202-1111111-1"), QStringLiteral("Main"))); });
        *key = checkinfx::voucher(*c, QStringLiteral("CI-1"), session, room, guest, QDateTime(day, QTime(10, 0)));
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO VoucherDetails2 (VoucherID, GuestID, Type) VALUES (?, ?, 0)", {*key, guest});
            c->exec("UPDATE Voucher SET VisitPurpose = 'Tour' WHERE VoucherID = ?", {*key});
        }
        return m_work->openNew<frm_CheckIn>();
    }

    // Edit of the shown record (answered Yes), the box changed, Update; the messages after the question.
    static QStringList edit(RecordWindow *w, const QString &boxName, const QString &text)
    {
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        button(w, "cmd_Edit")->click();
        if (w->mode() != RecordWindow::Edit)
            return {QStringLiteral("no edit began")};
        box(w, boxName)->setText(text);
        button(w, "cmd_New")->click();
        return answers.texts().mid(1);
    }

    // Delete of the shown record pressed (and answered Yes) while the other desk's write runs,
    // either first (the Delete stopped once it holds the record of `table`): what each was told.
    twodesks::Outcome deleteAtOnce(RecordWindow *w, const QString &table, bool deleteFirst,
                                   const std::function<void(db::Connection &)> &theirs)
    {
        MessageAnswerer answers;
        auto pressDelete = [&] {
            answers.push(QMessageBox::Yes);
            button(w, "cmd_Delete")->click();
            return answers.texts() == QStringList{kDeleteQuestion} ? twodesks::kSaved : answers.texts().join(QStringLiteral(" | "));
        };
        return twodesks::pressAndWrite(*c, deleteFirst, QStringLiteral("FROM \"?%1\"? WHERE .* FOR UPDATE$").arg(table), pressDelete,
                                       theirs);
    }

    // The guest register opened on its newest guest, `guest`.
    RecordWindow *openRegisterOn(qint64 guest)
    {
        MessageAnswerer opening;
        RecordWindow *w = m_work->openNew<frm_GuestInfo>();
        if (!w || !w->isLoaded() || w->navigation().CurID != guest)
            return nullptr;
        return w;
    }

    // The guest shown in the register given another card number (Edit answered Yes, Update):
    // kSaved, or what the clerk was told after the question.
    static QString giveNumber(RecordWindow *w, const QString &given)
    {
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        button(w, "cmd_Edit")->click();
        box(w, QStringLiteral("txt_NIC"))->setText(given);
        button(w, "cmd_New")->click();
        return answers.texts() == QStringList{QStringLiteral("Are you sure you want to Edit this Record...")}
                   ? twodesks::kSaved
                   : answers.texts().join(QStringLiteral(" | "));
    }

    // A check-in of yesterday opened while "Modify Back Date Vouchers" is on, both presses enabled;
    // for an update, Edit answered Yes and a field typed over. Null when it did not open so.
    RecordWindow *backDatedCheckIn(qint64 *key, bool update, MessageAnswerer &answers)
    {
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO AppConfig (ModifyBackDateVouchers) VALUES (1)");
        }
        gModifyBackDateVouchers = true;
        RecordWindow *w = openOn(QStringLiteral("check-in"), key, QDate::currentDate().addDays(-1));
        if (!w || !w->isLoaded() || !button(w, "cmd_Edit")->isEnabled() || !button(w, "cmd_Delete")->isEnabled())
            return nullptr;
        if (update) {
            answers.push(QMessageBox::Yes);
            button(w, "cmd_Edit")->click();
            if (w->mode() != RecordWindow::Edit)
                return nullptr;
            box(w, QStringLiteral("txt_VisitPurpose"))->setText(QStringLiteral("Typed here"));
        }
        return w;
    }
    // Update, or Delete with its question answered Yes; what was told is left in `answers`.
    static void pressUpdateOrDelete(RecordWindow *w, bool update, MessageAnswerer &answers)
    {
        answers.clear();
        answers.push(QMessageBox::Yes);     // the delete's question
        button(w, update ? "cmd_New" : "cmd_Delete")->click();
    }

    // The entry's main guest as the window read him from the register (`read`, his row).
    static void asTheWindowRead(checkin::Entry &e, const Recordset &read)
    {
        e.guestId = read.integer(0, QStringLiteral("GuestID"));
        e.guestRead = read;
        e.guest = guests::fromRow(read);
    }

    // A new check-in in `room` saved on the other desk as its window writes it, its guests as the
    // clerk typed them (`typed`).
    void saveCheckIn(db::Connection &desk, qint64 room, const std::function<void(checkin::Entry &)> &typed)
    {
        const db::WritePass press;
        docs::DocumentStore store(desk, session, KelvoSecurity::instance().LoginID());
        checkin::Entry e = checkin::clearedEntry({}, QDateTime(QDate::currentDate(), QTime(0, 30)));
        e.voucherNo = QStringLiteral("1");
        e.accountNo = qint64(120001);
        e.roomId = room;
        e.roomRent = QStringLiteral("500");
        typed(e);
        checkin::saveNew(desk, store, e, "1");
    }

private slots:
    void init()
    {
        c = &testdb::fresh();
        session = checkinfx::currentSession(*c);
        frontdesktest::openDesk(*c, session);
        testsupport::grantRights({{"mnuRoomInfo", testsupport::kAllRights}, {"mnuItemsInfo", testsupport::kAllRights},
                                  {"mnuCustomerInfo", testsupport::kAllRights}, {"mnuCheckIn", testsupport::kAllRights},
                                  {"mnuGroupInfo1", testsupport::kAllRights}, {"mnuReceiptType", testsupport::kAllRights},
                                  {"mnuGuestInfo", testsupport::kAllRights}});
        m_work = std::make_unique<testsupport::WorkArea>();
        QVERIFY(m_work->isActive());
    }
    void cleanup() { m_work.reset(); }

    void staleUpdateIsRefused_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("column");       // what the other desk changes; empty: it saves through the store
        QTest::addColumn<QString>("boxName");      // what this desk types in, showing `column`
        QTest::addColumn<QString>("stored");       // the value the record holds after the other desk's save
        QTest::newRow("rooms") << "rooms" << "Room" << "RoomID" << "RoomName" << "txt_Title" << "Suite 101";
        QTest::newRow("items") << "items" << "Items" << "ItemID" << "ItemName" << "txt_Title" << "Laundry Express";
        QTest::newRow("customers") << "customers" << "Accounts" << "AccountNo" << "AccountTitle" << "txt_AccountTitle"
                                   << "Ali & Sons";
        QTest::newRow("check-in") << "check-in" << "Voucher" << "VoucherID" << "VisitPurpose" << "txt_VisitPurpose" << "Wedding";
        QTest::newRow("check-in, same header through the store") << "check-in" << "Voucher" << "VoucherID" << ""
                                                                  << "txt_VisitPurpose" << "Tour";
    }
    void staleUpdateIsRefused()
    {
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, column);
        QFETCH(QString, boxName);
        QFETCH(QString, stored);
        qint64 key = 0;
        RecordWindow *w = nullptr;
        {
            MessageAnswerer opening;        // a refusal to open is seen, not waited on
            w = openOn(window, &key);
            QCOMPARE(opening.texts(), QStringList());
        }
        QVERIFY(w && w->isLoaded());
        QCOMPARE(w->navigation().CurID, key);

        // This desk begins its edit; the other desk saves the same record meanwhile.
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), int(RecordWindow::Edit));
        box(w, boxName)->setText(QStringLiteral("Typed here"));
        {
            std::unique_ptr<db::Connection> other = testdb::second();
            const db::WritePass otherDesk;     // the other desk's own press
            if (column.isEmpty()) {
                docs::Document d;
                d.prefix = QStringLiteral("CI");
                docs::DocumentStore(*other, session, KelvoSecurity::instance().LoginID()).update(key, d);
            } else {
                other->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, column, keyColumn), {stored, key});
            }
        }
        answers.clear();
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{kChanged});
        // A warning, not an error: nothing failed, the other desk saved first.
        QCOMPARE(answers.last().icon, ui::Icon::Warning);
        QCOMPARE(answers.last().title, ui::applicationTitle());
        QCOMPARE(w->mode(), int(RecordWindow::Browse));
        const QString shownColumn = column.isEmpty() ? QStringLiteral("VisitPurpose") : column;
        const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(shownColumn, table, keyColumn);
        QCOMPARE(c->scalar(read, {key}).toString(), stored);
        QCOMPARE(box(w, boxName)->text(), stored);

        // From the record as it now is, the edit saves.
        QCOMPARE(edit(w, boxName, QStringLiteral("Second try")), QStringList());
        QCOMPARE(w->mode(), int(RecordWindow::Browse));
        QCOMPARE(c->scalar(read, {key}).toString(), QStringLiteral("Second try"));
    }

    // A delete goes only over the row shown: the other desk saves the record while the question is
    // open; Yes deletes nothing, says so, and shows the record as it now is.
    void staleDeleteIsRefused_data() { staleUpdateIsRefused_data(); }
    void staleDeleteIsRefused()
    {
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, column);
        QFETCH(QString, boxName);
        QFETCH(QString, stored);
        qint64 key = 0;
        RecordWindow *w = nullptr;
        {
            MessageAnswerer opening;
            w = openOn(window, &key);
        }
        QVERIFY(w && w->isLoaded());
        QCOMPARE(w->navigation().CurID, key);
        const QString question = QStringLiteral("Are you sure you want to Delete this Record...");
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        answers.whileAsked(question, [&] {
            std::unique_ptr<db::Connection> other = testdb::second();
            if (column.isEmpty()) {
                docs::Document d;
                d.prefix = QStringLiteral("CI");
                docs::DocumentStore(*other, session, KelvoSecurity::instance().LoginID()).update(key, d);
            } else {
                const testdb::FixtureWrite fixture;
                other->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, column, keyColumn), {stored, key});
            }
        });
        button(w, "cmd_Delete")->click();
        QCOMPARE(answers.texts(), (QStringList{question, kChanged}));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key}).toInt(), 1);
        QCOMPARE(w->mode(), int(RecordWindow::Browse));
        QCOMPARE(w->navigation().CurID, key);
        QCOMPARE(box(w, boxName)->text(), stored);
    }

    // The other desk cuts this login's rights to "ALLOWED", discontinues it or deletes it while the
    // window is open; the button pressed then writes nothing, says so, and keeps the entry.
    void rightsAreReadWhenPressed_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("message");
        const QString save = QStringLiteral("You are not allowed to save this record."),
                      update = QStringLiteral("You are not allowed to update this record."),
                      remove = QStringLiteral("You are not allowed to delete this record.");
        QTest::newRow("rooms, save, cut") << "rooms" << "cut" << "save" << save;
        QTest::newRow("rooms, update, discontinued") << "rooms" << "discontinued" << "update" << update;
        QTest::newRow("rooms, delete, deleted") << "rooms" << "deleted" << "delete" << remove;
        QTest::newRow("check-in, save, deleted") << "check-in" << "deleted" << "save" << save;
        QTest::newRow("check-in, update, cut") << "check-in" << "cut" << "update" << update;
        QTest::newRow("check-in, delete, discontinued") << "check-in" << "discontinued" << "delete" << remove;
    }
    void rightsAreReadWhenPressed()
    {
        QFETCH(QString, window);
        QFETCH(QString, change);
        QFETCH(QString, press);
        QFETCH(QString, message);
        qint64 key = 0;
        RecordWindow *w = openOn(window, &key);
        QVERIFY(w && w->isLoaded());
        const QString rows = window == QLatin1String("rooms") ? QStringLiteral("SELECT COUNT(*) FROM Room")
                                                               : QStringLiteral("SELECT COUNT(*) FROM Voucher");
        const qint64 before = c->scalar(rows).toLongLong();
        const int mode = press == QLatin1String("save") ? RecordWindow::New
                         : press == QLatin1String("update") ? RecordWindow::Edit : RecordWindow::Browse;
        MessageAnswerer answers;
        if (mode == RecordWindow::New)
            button(w, "cmd_New")->click();
        if (mode == RecordWindow::Edit) {
            answers.push(QMessageBox::Yes);
            button(w, "cmd_Edit")->click();
            box(w, window == QLatin1String("rooms") ? QStringLiteral("txt_Title") : QStringLiteral("txt_VisitPurpose"))
                ->setText(QStringLiteral("Typed here"));
        }
        QCOMPARE(w->mode(), mode);
        {
            std::unique_ptr<db::Connection> other = testdb::second();
            {
                const testdb::FixtureWrite fixture;
                if (change == QLatin1String("cut"))
                    other->exec("UPDATE LoginInfo SET RightsString = ?", {EncodeText(QString(500, QLatin1Char('A')), 500)});
                else if (change == QLatin1String("discontinued"))
                    other->exec("UPDATE LoginInfo SET Discontinue = 1");
                else
                    other->exec("DELETE FROM LoginInfo");
            }
        }
        answers.clear();
        answers.push(QMessageBox::Yes);     // a delete's question, should one be asked
        button(w, press == QLatin1String("delete") ? "cmd_Delete" : "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(w->mode(), mode);
        QCOMPARE(c->scalar(rows).toLongLong(), before);
        if (mode == RecordWindow::Edit)
            QVERIFY(c->scalar("SELECT COUNT(*) FROM Room WHERE RoomName = 'Typed here'").toLongLong()
                        + c->scalar("SELECT COUNT(*) FROM Voucher WHERE VisitPurpose = 'Typed here'").toLongLong() == 0);
    }

    // A check-in of yesterday opened while "Modify Back Date Vouchers" is on; the switch is turned
    // off (another desk's configuration) before Update or Delete is pressed: refused, nothing
    // written. Turned on again, the same press goes through.
    void backDateSwitchIsReadWhenPressed_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("update") << "update";
        QTest::newRow("delete") << "delete";
    }
    void backDateSwitchIsReadWhenPressed()
    {
        QFETCH(QString, press);
        qint64 key = 0;
        MessageAnswerer answers;
        const bool update = press == QLatin1String("update");
        RecordWindow *w = backDatedCheckIn(&key, update, answers);
        QVERIFY(w);
        auto pressNow = [&] { pressUpdateOrDelete(w, update, answers); };
        {
            const testdb::FixtureWrite fixture;
            testdb::second()->exec("UPDATE AppConfig SET ModifyBackDateVouchers = 0");
        }
        pressNow();
        QCOMPARE(answers.texts(), QStringList{docrules::kBackDateLocked});
        QCOMPARE(w->mode(), update ? int(RecordWindow::Edit) : int(RecordWindow::Browse));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ? AND VisitPurpose = 'Tour'", {key}).toLongLong(), 1);

        {
            const testdb::FixtureWrite fixture;
            testdb::second()->exec("UPDATE AppConfig SET ModifyBackDateVouchers = 1");
        }
        pressNow();
        QCOMPARE(w->mode(), int(RecordWindow::Browse));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ? AND VisitPurpose = 'Tour'", {key}).toLongLong(), 0);
    }

    // The same switch turned off on the other desk at the moment Update or Delete of that check-in
    // runs, either first. The press first (PostgreSQL: stopped once it holds the switch): the
    // change waits, and the press is stored. The change first (PostgreSQL: holding the switch while
    // the press runs): the press waits, then is refused. SQLite: one after the other.
    void backDateSwitchHeldWhileThePressDecides_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("pressFirst");
        for (const char *press : {"update", "delete"})
            for (const bool pressFirst : {true, false})
                QTest::addRow("%s, %s first", press, pressFirst ? "the press" : "the switch") << QString::fromLatin1(press) << pressFirst;
    }
    void backDateSwitchHeldWhileThePressDecides()
    {
        QFETCH(QString, press);
        QFETCH(bool, pressFirst);
        qint64 key = 0;
        MessageAnswerer answers;
        const bool update = press == QLatin1String("update");
        RecordWindow *w = backDatedCheckIn(&key, update, answers);
        QVERIFY(w);
        auto pressNow = [&] {
            pressUpdateOrDelete(w, update, answers);
            QStringList told = answers.texts();
            told.removeAll(kDeleteQuestion);
            return told.isEmpty() ? twodesks::kSaved : told.join(QStringLiteral(" | "));
        };
        const twodesks::Outcome o =
            twodesks::pressAndWrite(*c, pressFirst, QStringLiteral("FROM \"?AppConfig\"? FOR SHARE$"), pressNow,
                                    [](db::Connection &desk) { desk.exec("UPDATE AppConfig SET ModifyBackDateVouchers = 0"); });
        QVERIFY2(o.met, qPrintable(o.text()));
        QCOMPARE(o.theirs, twodesks::kSaved);
        QCOMPARE(o.mine, pressFirst ? twodesks::kSaved : docrules::kBackDateLocked);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ? AND VisitPurpose = 'Tour'", {key}).toLongLong(),
                 pressFirst ? 0 : 1);
    }

    // This desk asks "Are you sure..." of a record nothing refers to; meanwhile the other desk saves
    // a row that refers to it. Yes then deletes nothing: the guard's own message, the record kept.
    void deleteRefusedWhenADependentArrives_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("dependent");    // the other desk's row; binds the session, then the key
        QTest::addColumn<QString>("message");       // as shown: the delete rules' each after a line break
        QTest::newRow("room: a check-in") << "rooms" << "Room" << "RoomID"
                                          << "INSERT INTO Voucher (VoucherNo, SessionID, RoomID) VALUES ('CI-9', ?, ?)"
                                          << "\n" "This Room is Used in Check In and Billing Vouchers. It Can Not Be Deleted.";
        QTest::newRow("item: an invoice line")
            << "items" << "Items" << "ItemID"
            << "INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, ItemID, Qty, Rate) VALUES (?, 410001, 150, 'Cr', ?, 1, 150)"
            << "\n" "This Item is Used in Invoices. It Can Not Be Deleted.";
        QTest::newRow("group: an item") << "groups" << "Groups" << "GroupID"
                                        << "INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, Discontinue, PRate, SRate, GroupID) "
                                           "VALUES (?, 'Ironing', '', 0, 0, 50, ?)"
                                        << "\n" "Items Are Defined In This Group. It Can Not Be Deleted.";
        QTest::newRow("customer: a document on the account")
            << "customers" << "Accounts" << "AccountNo"
            << "INSERT INTO Voucher (VoucherNo, SessionID, BankAccountID) VALUES ('SI-1', ?, ?)"
            << "This Account No is the Party Account of Some Vouchers...";     // the chart's words
        QTest::newRow("receipt type: a slip") << "receipt types" << "ReceiptType" << "RTypeID"
                                              << "INSERT INTO Voucher (VoucherNo, SessionID, RTypeID) VALUES ('CS-1', ?, ?)"
                                              << "\n" "This Receipt Type is Used in Cash Slips. It Can Not Be Deleted.";
        // The stay's own documents: its number, guest and check-in time; its check-out closes it.
        const QString stayMessage = "Advances, Refunds, Services Invoices or a Check Out Refer to This Check In. It Can Not Be Deleted.";
        for (const char *document : {"CS-1", "RF-1", "SI-1"})
            QTest::newRow(qPrintable(QStringLiteral("check-in: %1").arg(QLatin1String(document))))
                << "check-in" << "Voucher" << "VoucherID"
                << QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, RefVNo, GuestID, CheckOutDate, VoucherDate) "
                                  "SELECT '%1', CAST(? AS INTEGER), VoucherNo, GuestID, VoucherDate, VoucherDate FROM Voucher "
                                  "WHERE VoucherID = ?")
                       .arg(QLatin1String(document))
                << stayMessage;
        QTest::newRow("check-in: its check-out") << "check-in" << "Voucher" << "VoucherID"
                                                 << "UPDATE Voucher SET CheckOutDate = VoucherDate WHERE SessionID = CAST(? AS INTEGER) "
                                                    "AND VoucherID = ?"
                                                 << stayMessage;
    }
    void deleteRefusedWhenADependentArrives()
    {
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, dependent);
        QFETCH(QString, message);
        qint64 key = 0;
        RecordWindow *w = nullptr;
        {
            MessageAnswerer opening;
            w = openOn(window, &key);
        }
        QVERIFY(w && w->isLoaded());
        QCOMPARE(w->navigation().CurID, key);
        // The line of an invoice needs its document first: the first bind is then that document.
        qint64 first = session;
        if (window == QLatin1String("items")) {
            const testdb::FixtureWrite fixture;
            first = c->insertReturning("INSERT INTO Voucher (VoucherNo, SessionID) VALUES ('SI-1', ?)", {session}, "VoucherID");
        }
        const QString question = QStringLiteral("Are you sure you want to Delete this Record...");
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        answers.whileAsked(question, [&] { testdb::second()->exec(dependent, {first, key}); });
        button(w, "cmd_Delete")->click();
        QCOMPARE(answers.texts(), (QStringList{question, message}));
        QCOMPARE(answers.last().icon, ui::Icon::Critical);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key}).toInt(), 1);
        QCOMPARE(w->mode(), int(RecordWindow::Browse));
        QCOMPARE(w->navigation().CurID, key);
    }

    // The other desk saves a row that names this desk's record (a slip its receipt type, a check-in
    // its room or its party, a stored check-in's update its party, a check-in an extra guest chosen
    // from the register, an invoice line its item, a document its stay) at the moment this
    // desk deletes the record. The Delete first (PostgreSQL: holding the record while the save
    // runs): the record goes, and the save waits and is refused in its own words. The save first
    // (PostgreSQL: holding the record while the Delete runs): the Delete waits and is refused in
    // the words of what refers to the record. Never both stored. SQLite: one after the other.
    void deleteAndASaveNamingTheRecordAtOnce_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("save");
        QTest::addColumn<bool>("deleteFirst");
        QTest::addColumn<QString>("refusal");      // the Delete's when the save goes first, else the save's
        const QString typeUsed = QStringLiteral("\nThis Receipt Type is Used in Cash Slips. It Can Not Be Deleted.");
        const QString typeGone = QStringLiteral("The Receipt Type of this Slip no longer Exists; it may have been deleted on another "
                                                "workstation. Nothing has been Saved...");
        const QString stayUsed = QStringLiteral("Advances, Refunds, Services Invoices or a Check Out Refer to This Check In. "
                                                "It Can Not Be Deleted.");
        struct Pair {
            const char *window, *save;
            QString used, gone;
        };
        const QList<Pair> pairs{
            {"receipt types", "advance", typeUsed, typeGone},
            {"receipt types", "refund", typeUsed, typeGone},
            {"receipt types", "advance given the type", typeUsed, typeGone},
            {"rooms", "check-in", QStringLiteral("\nThis Room is Used in Check In and Billing Vouchers. It Can Not Be Deleted."),
             QStringLiteral(" Room No is Missing...")},
            {"customers", "check-in", QStringLiteral("This Account No is the Party Account of Some Vouchers..."),
             QStringLiteral("Please Select The On Account of Head...")},
            {"customers", "check-in update", QStringLiteral("This Account No is the Party Account of Some Vouchers..."),
             QStringLiteral("Please Select The On Account of Head...")},
            {"guests", "check-in, an extra guest by key",
             QStringLiteral("\nThis Guest Stayed as an Extra Guest of a Check In. It Can Not Be Deleted."),
             QStringLiteral("Extra Guest N.I.C No. 35202-5555555-5 is no longer in the Guest Register. Please Enter the Extra Guest Again...")},
            {"items", "services invoice", QStringLiteral("\nThis Item is Used in Invoices. It Can Not Be Deleted."),
             QStringLiteral("The Item (Laundry) does not Exist. The Invoice can't be Saved...")},
            {"check-in", "advance", stayUsed, kChanged},
            {"check-in", "services invoice", stayUsed, kChanged},
            {"check-in", "check-out", stayUsed, kChanged},
        };
        for (const Pair &p : pairs)
            for (const bool deleteFirst : {true, false})
                QTest::addRow("%s, %s, %s first", p.window, p.save, deleteFirst ? "the delete" : "the save")
                    << p.window << p.save << deleteFirst << (deleteFirst ? p.gone : kDeleteQuestion + QStringLiteral(" | ") + p.used);
    }
    void deleteAndASaveNamingTheRecordAtOnce()
    {
        QFETCH(QString, window);
        QFETCH(QString, save);
        QFETCH(bool, deleteFirst);
        QFETCH(QString, refusal);
        // What the saves stand on: a guest staying in room 201 under check-in 3 (the documents of a
        // record not a stay), an advance of receipt type 1 on it, the income accounts.
        gCash = 110001;
        slipfx::Stay stay;
        stay.session = session;
        stay.guestId = testdb::asFixture([&] { return guests::insertGuest(*c, checkinfx::guest(QStringLiteral("35202-1234567-1"), QStringLiteral("Saleem"))); });
        stay.roomId = checkinfx::room(*c, QStringLiteral("201"));
        stay.checkInId = checkinfx::voucher(*c, QStringLiteral("CI-3"), session, stay.roomId, stay.guestId);
        slips::Entry first = slipfx::entry(stay, QStringLiteral("700"));
        docs::DocumentStore here(*c, session, KelvoSecurity::instance().LoginID());
        const qint64 advance = testdb::asPress([&] { return slips::saveNew(*c, here, slips::Kind::Advance, first, "1"); }).voucherId;
        checkoutfx::account(*c, 410000, QStringLiteral("Hotel Income"), 400000, QStringLiteral("REVENUES"), QStringLiteral("General"));
        checkoutfx::account(*c, 410001, QStringLiteral("Room Rent"), 410000, QStringLiteral("REVENUES"));
        gRoomIncomeAccount = gMiscIncomeAccount = gSaleAccount = 410001;
        // Then the record, the newest of its window: a check-in the day before, for a check-out now
        // (back-dated documents may be changed).
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO AppConfig (ModifyBackDateVouchers) VALUES (1)");
        }
        gModifyBackDateVouchers = true;
        qint64 key = 0;
        RecordWindow *w = nullptr;
        {
            MessageAnswerer opening;
            w = openOn(window, &key, QDate::currentDate().addDays(-1));
        }
        QVERIFY(w && w->isLoaded());
        QCOMPARE(w->navigation().CurID, key);
        static const QHash<QString, QPair<QString, QString>> records{{"receipt types", {"ReceiptType", "RTypeID"}},
                                                                      {"rooms", {"Room", "RoomID"}},
                                                                      {"customers", {"Accounts", "AccountNo"}},
                                                                      {"items", {"Items", "ItemID"}},
                                                                      {"guests", {"Guest", "GuestID"}},
                                                                      {"check-in", {"Voucher", "VoucherID"}}};
        const auto [table, keyColumn] = records.value(window);
        const QString recordCount = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, keyColumn);
        // The stay the document stands on: the record when it is a check-in.
        const Recordset stayRow = c->query("SELECT VoucherID, VoucherNo, GuestID, RoomID, BankAccountID, RoomRent FROM Voucher WHERE VoucherID = ?",
                                           {window == QLatin1String("check-in") ? key : stay.checkInId});
        const qint64 teaItem = c->scalar("SELECT MIN(ItemID) FROM Items").toLongLong();
        const qint64 freeRoom = checkinfx::room(*c, QStringLiteral("202"));
        checkout::Entry checkOut;
        if (save == QLatin1String("check-out"))
            checkOut = checkoutfx::entry(*c, key, QDateTime::currentDateTime(), QStringLiteral("Main"));
        // The other desk's save, as its window writes it.
        const qint64 newest = c->scalar("SELECT MAX(VoucherID) FROM Voucher").toLongLong();
        const QString documents = QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherID > ?");
        auto theirs = [&](db::Connection &desk) {
            docs::DocumentStore store(desk, session, KelvoSecurity::instance().LoginID());
            if (save.startsWith(QLatin1String("advance")) || save == QLatin1String("refund")) {
                slips::Entry e = slipfx::entry({stay.session, stayRow.integer(0, "GuestID"), stayRow.integer(0, "RoomID"), stayRow.integer(0, "VoucherID")});
                e.checkInNo = stayRow.text(0, "VoucherNo").mid(3);
                e.rTypeId = window == QLatin1String("receipt types") ? key : qint64(1);
                if (save == QLatin1String("advance given the type"))
                    testdb::asPress([&] { return slips::update(desk, store, slips::Kind::Advance, advance, e); });
                else
                    testdb::asPress([&] { return slips::saveNew(desk, store, save == QLatin1String("refund") ? slips::Kind::Refund : slips::Kind::Advance, e, "1"); });
            } else if (save == QLatin1String("check-in update")) {
                // The stay given the record for its party.
                checkin::Entry e = checkin::readEntry(desk, stays::stayById(desk, stay.checkInId));
                e.accountNo = key;
                testdb::asPress([&] { checkin::update(desk, store, stay.checkInId, e); });
            } else if (save.startsWith(QLatin1String("check-in"))) {
                checkin::Entry e = checkin::clearedEntry({}, QDateTime(QDate::currentDate(), QTime(0, 30)));
                e.voucherNo = QStringLiteral("1");
                e.accountNo = window == QLatin1String("customers") ? key : qint64(120001);
                e.guest = checkinfx::guest(QStringLiteral("35202-2222222-2"), QStringLiteral("Arrived"));
                if (window == QLatin1String("guests"))
                    e.extras = {{key, QStringLiteral("35202-5555555-5"), QStringLiteral("Registered"), QStringLiteral("Karim Bux"),
                                 QStringLiteral("0300-5550001")}};
                e.roomId = window == QLatin1String("rooms") ? key : freeRoom;
                e.roomRent = QStringLiteral("500");
                testdb::asPress([&] { return checkin::saveNew(desk, store, e, "1"); });
            } else if (save == QLatin1String("services invoice")) {
                invoices::Entry e;
                e.kind = invoices::Kind::Services;
                e.date = QDate::currentDate();
                e.voucherNo = QStringLiteral("1");
                e.remarks = QStringLiteral("SI.No. 1");
                invoices::Line l;
                l.itemId = window == QLatin1String("items") ? key : teaItem;
                l.name = QStringLiteral("Laundry");
                l.qty = Decimal(1);
                l.rate = Decimal(150);
                l.amount = invoices::lineAmount(l.qty, l.rate, invoices::info(e.kind).places);
                e.lines = {l};
                e.accountNo = stayRow.integer(0, "BankAccountID");
                e.checkInNo = e.lookedUpNo = stayRow.text(0, "VoucherNo").mid(3);
                e.checkInId = stayRow.integer(0, "VoucherID");
                e.guestId = stayRow.integer(0, "GuestID");
                e.roomId = stayRow.integer(0, "RoomID");
                e.roomRent = stayRow.decimal(0, "RoomRent");
                testdb::asPress([&] { return invoices::saveNew(desk, store, e, "1", invoices::Accounts::configured()); });
            } else {
                testdb::asPress([&] { return checkout::saveNew(desk, store, checkOut, "1"); });
            }
        };
        // An update's document, the column naming the record there, and what it named before.
        struct Updated {
            qint64 voucher = 0;
            QString column;
            qint64 before = 0;
        };
        const Updated updated = save == QLatin1String("advance given the type") ? Updated{advance, QStringLiteral("RTypeID"), 1}
                                : save == QLatin1String("check-in update")      ? Updated{stay.checkInId, QStringLiteral("BankAccountID"), 120001}
                                                                                : Updated{};
        const QString namedNow = QStringLiteral("SELECT %1 FROM Voucher WHERE VoucherID = ?").arg(updated.column);
        const twodesks::Outcome o = deleteAtOnce(w, table, deleteFirst, theirs);
        QVERIFY2(o.met, qPrintable(o.text()));
        // SQLite: the save committed before Delete was pressed, which then refuses before its question.
        if (!deleteFirst && !testdb::isPostgres())
            refusal = refusal.mid(kDeleteQuestion.size() + 3);
        if (deleteFirst) {
            QCOMPARE(o.mine, twodesks::kSaved);
            QCOMPARE(o.theirs, refusal);
            QCOMPARE(c->scalar(recordCount, {key}).toInt(), 0);
            QCOMPARE(c->scalar(documents, {newest}).toLongLong(), qint64(0));
            if (updated.voucher)
                QCOMPARE(c->scalar(namedNow, {updated.voucher}).toLongLong(), updated.before);
        } else {
            QCOMPARE(o.mine, refusal);
            QCOMPARE(o.theirs, twodesks::kSaved);
            QCOMPARE(c->scalar(recordCount, {key}).toInt(), 1);
            if (updated.voucher)
                QCOMPARE(c->scalar(namedNow, {updated.voucher}).toLongLong(), key);
            else
                QCOMPARE(c->scalar(documents, {newest}).toLongLong(), qint64(1));
        }
    }

    // This desk's window saves a record that names a row of another table (an item its group, a
    // customer his heading) at the moment the other desk deletes that row as its Delete does (the
    // row held, then what refers to it judged). The save first (PostgreSQL: stopped once it holds
    // the row): the Delete waits, then is refused in the words of what refers to the row. The
    // Delete first (PostgreSQL: holding the row while the save runs): the save waits, then is
    // refused in its own words. Never a record under a deleted row. SQLite: one after the other.
    void aSaveAndADeleteOfTheRowItNamesAtOnce_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<QString>("refusal");      // the Delete's when the save goes first, else the save's
        const QList<std::tuple<const char *, QString, QString>> rows{
            {"items", QStringLiteral("\nItems Are Defined In This Group. It Can Not Be Deleted."), QStringLiteral("Please Select a Valid Group")},
            {"customers", QStringLiteral("Sorry... This Account No is Read Only.  And Cannot Be Deleted..."),
             QStringLiteral("The Parent Account (Customer Parent A/c) 130000 is not a General Account of the Chart of Accounts. "
                            "Please correct it in the Application Configuration first...")},
        };
        for (const auto &[window, used, gone] : rows)
            for (const bool saveFirst : {true, false})
                QTest::addRow("%s, %s first", window, saveFirst ? "the save" : "the delete") << QString::fromLatin1(window) << saveFirst
                                                                                          << (saveFirst ? used : gone);
    }
    void aSaveAndADeleteOfTheRowItNamesAtOnce()
    {
        QFETCH(QString, window);
        QFETCH(bool, saveFirst);
        QFETCH(QString, refusal);
        const bool items = window == QLatin1String("items");
        RecordWindow *w = nullptr;
        qint64 row = 0;
        {
            MessageAnswerer opening;
            if (items) {
                row = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) "
                                                                        "VALUES (1, 'Services', '', 0, 1)", {}, "GroupID"); });
                w = m_work->openNew<frm_ItemsInfo>();
            } else {
                testsupport::addAccount({.no = 130000, .title = "Customers", .parent = 100000, .nature = "General", .level = 2});
                gCustomerParentAccount = row = 130000;
                w = new frm_PartyInfo(parties::Kind::Customer);
                m_work->open(w);
            }
        }
        QVERIFY(w);
        const QString table = items ? QStringLiteral("Groups") : QStringLiteral("Accounts");
        const QString keyColumn = items ? QStringLiteral("GroupID") : QStringLiteral("AccountNo");
        const QString saved = items ? QStringLiteral("SELECT COUNT(*) FROM Items WHERE ItemName = 'Ironing'")
                                    : QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountTitle = 'Bano Traders'");
        auto pressSave = [&] {
            MessageAnswerer answers;
            button(w, "cmd_New")->click();
            box(w, items ? QStringLiteral("txt_Title") : QStringLiteral("txt_AccountTitle"))->setText(items ? QStringLiteral("Ironing") : QStringLiteral("Bano Traders"));
            button(w, "cmd_New")->click();
            return answers.texts().isEmpty() ? twodesks::kSaved : answers.texts().join(QStringLiteral(" | "));
        };
        // The other desk's Delete: the row held, what refers to it judged, then deleted.
        auto theirs = [&](db::Connection &desk) {
            db::Transaction t(desk);
            db::holdRow(desk, table, keyColumn, row);
            if (items) {
                refuseDependentRecords(desk, table, keyColumn, QString::number(row));
                desk.exec(QStringLiteral("DELETE FROM Groups WHERE GroupID = ?"), {row});
            } else {
                if (const coa::Refusal r = coa::CanDeleteAccount(desk, row); r.refused())
                    throw docrules::Refused(r.message, r.title, true);
                coa::deleteAccount(desk, row);
            }
            t.commit();
        };
        twodesks::Outcome o;
        if (saveFirst) {
            o = twodesks::atOnce(*c, QStringLiteral("FROM \"?%1\"? WHERE .* FOR KEY SHARE$").arg(table), {}, pressSave, theirs);
        } else {
            o = twodesks::pressAndWrite(*c, false, {}, pressSave, theirs);
        }
        QVERIFY2(o.met, qPrintable(o.text()));
        const QString rowCount = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, keyColumn);
        if (saveFirst) {
            QCOMPARE(o.mine, twodesks::kSaved);
            QCOMPARE(o.theirs, refusal);
            QCOMPARE(c->scalar(rowCount, {row}).toInt(), 1);
            QCOMPARE(c->scalar(saved).toInt(), 1);
        } else {
            QCOMPARE(o.mine, refusal);
            QCOMPARE(o.theirs, twodesks::kSaved);
            QCOMPARE(c->scalar(rowCount, {row}).toInt(), 0);
            QCOMPARE(c->scalar(saved).toInt(), 0);
        }
    }

    // The other desk's check-in names a registered guest by his card number as typed (his details
    // typed as registered: typed otherwise, the save is refused in words before it writes; the main
    // guest's box or an extra guest's line in the printed form, so nothing was looked up at Enter,
    // or a check-in's update whose main guest is typed again), or as the window read him from the
    // register (his key, nothing typed over), at the moment this desk deletes him in the guest
    // register. The save first (PostgreSQL: holding what it names while the Delete runs): the
    // Delete waits and is refused in the words of what refers to him. The Delete first
    // (PostgreSQL: holding the guest while the save runs): he goes, and the save registers the
    // number anew. Never a stay on a deleted guest. SQLite: one after the other.
    void deleteAndACheckInNamingTheGuestByNumber_data()
    {
        QTest::addColumn<QString>("named");      // "main guest", "extra guest", "main guest of an update", "main guest as read"
        QTest::addColumn<bool>("deleteFirst");
        for (const char *named : {"main guest", "extra guest", "main guest of an update", "main guest as read"})
            for (const bool deleteFirst : {false, true})
                QTest::addRow("%s, %s first", named, deleteFirst ? "the delete" : "the save") << QString::fromLatin1(named) << deleteFirst;
    }
    void deleteAndACheckInNamingTheGuestByNumber()
    {
        QFETCH(QString, named);
        QFETCH(bool, deleteFirst);
        const QString number = QStringLiteral("35202-5555555-5");
        const bool update = named.endsWith(QLatin1String("update"));
        qint64 registered = 0, stayToUpdate = 0, freeRoom = 0;
        {
            const db::WritePass fixture;
            testsupport::grantRights({{"mnuGuestInfo", testsupport::kAllRights}});
            freeRoom = checkinfx::room(*c, QStringLiteral("202"));
            if (update) {
                const qint64 staying = guests::insertGuest(*c, checkinfx::guest(QStringLiteral("35202-1111111-1"), QStringLiteral("Staying")));
                stayToUpdate = checkinfx::voucher(*c, QStringLiteral("CI-3"), session, checkinfx::room(*c, QStringLiteral("201")), staying);
            }
            // The newest guest: the register opens on him.
            registered = guests::insertGuest(*c, checkinfx::guest(number, QStringLiteral("Registered")));
        }
        RecordWindow *w = openRegisterOn(registered);
        QVERIFY(w);
        const bool asRead = named == QLatin1String("main guest as read");
        const Recordset read = guests::readGuestRow(*c, registered);
        // The other desk's save, as its window writes what the clerk typed.
        auto theirs = [&](db::Connection &desk) {
            if (update) {
                const db::WritePass press;
                docs::DocumentStore store(desk, session, KelvoSecurity::instance().LoginID());
                checkin::Entry e = checkin::readEntry(desk, stays::stayById(desk, stayToUpdate));
                e.guestId = 0;                      // the number box typed over
                e.guest = checkinfx::guest(number, QStringLiteral("Registered"));
                checkin::update(desk, store, stayToUpdate, e);
                return;
            }
            saveCheckIn(desk, freeRoom, [&](checkin::Entry &e) {
                if (named == QLatin1String("extra guest")) {
                    e.guest = checkinfx::guest(QStringLiteral("35202-2222222-2"), QStringLiteral("Arrived"));
                    e.extras = {checkinfx::extraGuest(number, QStringLiteral("Registered"))};
                } else if (asRead) {
                    asTheWindowRead(e, read);
                } else {
                    e.guest = checkinfx::guest(number, QStringLiteral("Registered"));
                }
            });
        };
        const twodesks::Outcome o = deleteAtOnce(w, QStringLiteral("Guest"), deleteFirst, theirs);
        QVERIFY2(o.met, qPrintable(o.text()));
        QCOMPARE(o.theirs, twodesks::kSaved);
        // Whatever came first, every stay names a guest on file.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher v WHERE v.GuestID IS NOT NULL "
                           "AND NOT EXISTS (SELECT 1 FROM Guest g WHERE g.GuestID = v.GuestID)").toLongLong(), qint64(0));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM VoucherDetails2 d "
                           "WHERE NOT EXISTS (SELECT 1 FROM Guest g WHERE g.GuestID = d.GuestID)").toLongLong(), qint64(0));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Guest WHERE NIC = ?", {number}).toLongLong(), qint64(1));
        const qint64 namedNow = c->scalar(named == QLatin1String("extra guest")
                                            ? "SELECT MAX(d.GuestID) FROM VoucherDetails2 d JOIN Guest g ON g.GuestID = d.GuestID WHERE g.NIC = ?"
                                            : "SELECT MAX(v.GuestID) FROM Voucher v JOIN Guest g ON g.GuestID = v.GuestID WHERE g.NIC = ?",
                                        {number}).toLongLong();
        if (deleteFirst) {
            QCOMPARE(o.mine, twodesks::kSaved);
            QVERIFY(namedNow != registered);
            QCOMPARE(c->scalar("SELECT GuestName FROM Guest WHERE GuestID = ?", {namedNow}).toString(), QStringLiteral("Registered"));
        } else {
            const QString used = named == QLatin1String("extra guest")
                                     ? QStringLiteral("\nThis Guest Stayed as an Extra Guest of a Check In. It Can Not Be Deleted.")
                                     : QStringLiteral("\nThis Guest is Used in Check In and Billing Vouchers. It Can Not Be Deleted.");
            // SQLite: the save committed before Delete was pressed, which then refuses before its question.
            QCOMPARE(o.mine, testdb::isPostgres() ? kDeleteQuestion + QStringLiteral(" | ") + used : used);
            QCOMPARE(namedNow, registered);
            QCOMPARE(w->navigation().CurID, registered);
        }
    }

    // The other desk's check-in names a registered guest by his card number as typed at the moment
    // this desk gives him another number in the guest register. The Update first (PostgreSQL:
    // holding him while the save runs): the save waits, finds nobody with the number typed and
    // registers it anew. The save first: the Update waits, and the stay keeps the guest it named.
    // A check-in naming him as its window read him from the register (his key) keeps him either way.
    void numberChangedAndACheckInNamingTheGuestByIt_data()
    {
        QTest::addColumn<bool>("updateFirst");
        QTest::addColumn<bool>("asRead");
        QTest::newRow("the update first") << true << false;
        QTest::newRow("the save first") << false << false;
        QTest::newRow("as read, the update first") << true << true;
        QTest::newRow("as read, the save first") << false << true;
    }
    void numberChangedAndACheckInNamingTheGuestByIt()
    {
        QFETCH(bool, updateFirst);
        QFETCH(bool, asRead);
        const QString number = QStringLiteral("35202-5555555-5"), given = QStringLiteral("35202-6666666-6");
        qint64 registered = 0, freeRoom = 0;
        {
            const db::WritePass fixture;
            testsupport::grantRights({{"mnuGuestInfo", testsupport::kAllRights}});
            freeRoom = checkinfx::room(*c, QStringLiteral("202"));
            registered = guests::insertGuest(*c, checkinfx::guest(number, QStringLiteral("Registered")));
        }
        RecordWindow *w = openRegisterOn(registered);
        QVERIFY(w);
        const Recordset read = guests::readGuestRow(*c, registered);
        auto theirs = [&](db::Connection &desk) {
            saveCheckIn(desk, freeRoom, [&](checkin::Entry &e) {
                if (asRead)
                    asTheWindowRead(e, read);
                else
                    e.guest = checkinfx::guest(number, QStringLiteral("Registered"));
            });
        };
        auto pressUpdate = [&] { return giveNumber(w, given); };
        const twodesks::Outcome o =
            twodesks::pressAndWrite(*c, updateFirst, QStringLiteral("FROM \"?Guest\"? WHERE .* FOR UPDATE$"), pressUpdate, theirs);
        QVERIFY2(o.clean(), qPrintable(o.text()));
        QCOMPARE(c->scalar("SELECT NIC FROM Guest WHERE GuestID = ?", {registered}).toString(), given);
        const qint64 stayGuest = c->scalar("SELECT GuestID FROM Voucher WHERE VoucherNo LIKE 'CI-%'").toLongLong();
        if (updateFirst && !asRead) {
            QVERIFY(stayGuest != registered);
            QCOMPARE(c->scalar("SELECT NIC FROM Guest WHERE GuestID = ?", {stayGuest}).toString(), number);
        } else {
            QCOMPARE(stayGuest, registered);
        }
    }

    // Guests a check-in names, by their register numbers or by their card numbers as typed, are
    // held in one order with every other writer of them: two check-ins naming each other's guests
    // crosswise (each rewriting its main guest, each typing the other's card for an extra guest),
    // and a renumbering in the guest register beside a check-in naming that guest by his old number
    // and registering his new one. This desk's write stops once it holds its first guest; the other
    // desk's runs until it waits. PostgreSQL finds no deadlock, and both are stored.
    void guestsHeldInOneOrder_data()
    {
        QTest::addColumn<QString>("here");
        QTest::newRow("two check-ins crosswise") << "check-in";
        QTest::newRow("a renumbering and a check-in") << "renumbering";
    }
    void guestsHeldInOneOrder()
    {
        QFETCH(QString, here);
        const QString first = QStringLiteral("35202-1111111-1"), second = QStringLiteral("35202-2222222-2"),
                      given = QStringLiteral("35202-3333333-3");
        qint64 guest1 = 0, guest2 = 0, room1 = 0, room2 = 0;
        {
            const db::WritePass fixture;
            testsupport::grantRights({{"mnuGuestInfo", testsupport::kAllRights}});
            room1 = checkinfx::room(*c, QStringLiteral("201"));
            room2 = checkinfx::room(*c, QStringLiteral("202"));
            guest2 = guests::insertGuest(*c, checkinfx::guest(second, QStringLiteral("Second")));
            guest1 = guests::insertGuest(*c, checkinfx::guest(first, QStringLiteral("First")));     // the newest: the register opens on him
        }
        // A check-in whose main guest is `main` from the register (rewritten when `rewrite`), with
        // extra guests typed by card number as registered (the renumbered guest by either number).
        auto checkIn = [&](db::Connection &desk, qint64 room, qint64 main, bool rewrite, const QStringList &typed) {
            saveCheckIn(desk, room, [&](checkin::Entry &e) {
                asTheWindowRead(e, guests::readGuestRow(desk, main));
                if (rewrite)
                    e.guest.Profession = QStringLiteral("Rewritten");
                for (const QString &nic : typed)
                    e.extras.append(checkinfx::extraGuest(nic, nic == second ? QStringLiteral("Second") : QStringLiteral("First")));
            });
        };
        const QString firstHeld = QStringLiteral("FROM \"?Guest\"? WHERE .* FOR UPDATE$");
        twodesks::Outcome o;
        if (here == QLatin1String("check-in")) {
            o = twodesks::atOnce(*c, firstHeld, {},
                                 [&] {
                                     checkIn(*c, room1, guest1, true, {second});
                                     return twodesks::kSaved;
                                 },
                                 [&](db::Connection &desk) { checkIn(desk, room2, guest2, true, {first}); });
        } else {
            RecordWindow *w = openRegisterOn(guest1);
            QVERIFY(w);
            auto pressUpdate = [&] { return giveNumber(w, given); };
            o = twodesks::pressAndWrite(*c, true, firstHeld, pressUpdate,
                                        [&](db::Connection &desk) { checkIn(desk, room2, guest2, false, {first, given}); });
        }
        QVERIFY2(o.clean(), qPrintable(o.text()));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CI-%'").toLongLong(), here == QLatin1String("check-in") ? 2 : 1);
        if (here == QLatin1String("renumbering"))
            QCOMPARE(c->scalar("SELECT NIC FROM Guest WHERE GuestID = ?", {guest1}).toString(), given);
    }

    // A check-in's guests found only once its write has begun are held in the same one order: a main
    // guest read by key but deleted since, whose number this write registers again, takes that
    // number's turn with the other numbers' turns; a guest registered on another desk between this
    // write's look-up of the numbers typed and their turns is not waited for behind a third desk
    // that holds him and waits for one of those turns: this write runs again, as the window's Save
    // runs it after a conflict, and finds him before its turns. PostgreSQL finds no deadlock, and
    // every save is stored.
    void guestsFoundDuringTheWriteHeldInOneOrder_data()
    {
        QTest::addColumn<QString>("found");
        QTest::newRow("main guest deleted since") << "deleted";
        QTest::newRow("a guest registered meanwhile") << "registered";
    }
    void guestsFoundDuringTheWriteHeldInOneOrder()
    {
        QFETCH(QString, found);
        const QString deleted = QStringLiteral("35202-4444444-4"), typed = QStringLiteral("35202-5555555-5"),
                      registered = QStringLiteral("35202-6666666-6");
        qint64 room1 = 0, room2 = 0;
        Recordset readBefore;
        {
            const db::WritePass fixture;
            testsupport::grantRights({{"mnuGuestInfo", testsupport::kAllRights}});
            room1 = checkinfx::room(*c, QStringLiteral("201"));
            room2 = checkinfx::room(*c, QStringLiteral("202"));
            if (found == QLatin1String("deleted")) {
                const qint64 gone = guests::insertGuest(*c, checkinfx::guest(deleted, QStringLiteral("Deleted")));
                readBefore = guests::readGuestRow(*c, gone);
                c->exec("DELETE FROM Guest WHERE GuestID = ?", {gone});
            }
        }
        // As the window's Save: a conflict between desks runs the whole write again.
        auto checkIn = [&](db::Connection &desk, qint64 room, const std::function<void(checkin::Entry &)> &entry) {
            const db::WritePass press;
            db::writeRetried(desk, [&] { saveCheckIn(desk, room, entry); });
        };
        // Typed as registered: the guest registered meanwhile, or this desk's main guest.
        auto extras = [&](checkin::Entry &e, const QStringList &numbers) {
            for (const QString &nic : numbers)
                e.extras.append(checkinfx::extraGuest(nic, nic == registered ? QStringLiteral("Registered") : QStringLiteral("Typed Here")));
        };
        twodesks::Outcome o;
        if (found == QLatin1String("deleted")) {
            // This desk stops after its first number's turn; the other desk registers the deleted
            // guest's number anew, and types the same extra guest.
            o = twodesks::atOnce(*c, QStringLiteral("pg_advisory_xact_lock"), {},
                                 [&] {
                                     checkIn(*c, room1, [&](checkin::Entry &e) {
                                         asTheWindowRead(e, readBefore);
                                         extras(e, {typed});
                                     });
                                     return twodesks::kSaved;
                                 },
                                 [&](db::Connection &desk) {
                                     checkIn(desk, room2, [&](checkin::Entry &e) {
                                         e.guest = checkinfx::guest(deleted, QStringLiteral("Deleted"));
                                         extras(e, {typed});
                                     });
                                 });
        } else {
            // This desk types a new main guest and an extra guest not yet registered. After its look-up
            // of the two numbers a second desk registers the extra guest; after the numbers' turns a
            // third desk's check-in rewrites that guest as its main guest and types this desk's main
            // guest as an extra, until it waits.
            o.met = !testdb::isPostgres();
            const qint64 counted = testdb::isPostgres() ? twodesks::deadlocks(*c) : 0;
            int step = 0, turns = 0;
            std::atomic<bool> done = false;
            std::thread third;
            QString thirdOutcome = twodesks::kSaved;
            auto rewriteRegistered = [&](db::Connection &desk) {
                checkIn(desk, room2, [&](checkin::Entry &e) {
                    asTheWindowRead(e, desk.query("SELECT * FROM Guest WHERE NIC = ?", {cardnumbers::normal(registered)}));
                    e.guest.Profession = QStringLiteral("Rewritten");
                    extras(e, {typed});
                });
            };
            auto startThird = [&] {
                third = std::thread([&] {
                    try {
                        rewriteRegistered(*testdb::second());
                    } catch (const std::exception &e) {
                        thirdOutcome = QString::fromUtf8(e.what());
                    }
                    done = true;
                });
            };
            auto registerOnSecond = [&] {
                const db::WritePass press;
                guests::insertGuest(*testdb::second(), checkinfx::guest(registered, QStringLiteral("Registered")));
            };
            if (testdb::isPostgres())
                c->setStatementObserver([&](const QString &sql, const QVariantList &) {
                    if (step == 1) {
                        step = 2;
                        registerOnSecond();
                    } else if (step == 3) {
                        step = 4;
                        startThird();
                        testdb::untilADeskWaits(done);
                        o.met = true;
                    }
                    if (step == 0 && sql.contains(QLatin1String("WHERE NIC IN")))
                        step = 1;
                    else if (step == 2 && sql.contains(QLatin1String("pg_advisory_xact_lock")) && ++turns == 2)
                        step = 3;
                });
            else
                registerOnSecond();
            auto mine = [&](qint64 guestId, const Recordset &read) {
                checkIn(*c, room1, [&](checkin::Entry &e) {
                    e.guest = checkinfx::guest(typed, QStringLiteral("Typed Here"));
                    e.guestId = guestId;
                    e.guestRead = read;
                    extras(e, {registered});
                });
            };
            try {
                try {
                    mine(0, {});
                } catch (const checkin::RegisteredOtherwise &r) {
                    // The third desk registered this main guest meanwhile, as its extra guest: the
                    // clerk's second Save writes what he typed to him.
                    mine(r.guestId, r.row);
                }
            } catch (const std::exception &e) {
                o.mine = QString::fromUtf8(e.what());
            }
            c->setStatementObserver({});
            if (third.joinable())
                third.join();
            else
                rewriteRegistered(*testdb::second());
            o.theirs = thirdOutcome;
            if (testdb::isPostgres()) {
                twodesks::deadlocksReported(*c);
                o.deadlocks = twodesks::deadlocks(*c) - counted;
            }
        }
        QVERIFY2(o.clean(), qPrintable(o.text()));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CI-%'").toLongLong(), 2);
        for (const QString &nic : {typed, found == QLatin1String("deleted") ? deleted : registered})
            QCOMPARE(c->scalar("SELECT COUNT(*) FROM Guest WHERE NIC = ?", {cardnumbers::normal(nic)}).toLongLong(), 1);
    }

    // Edit of a check-in judges the stay as stored at that moment: the other desk checked it out,
    // or deleted its check-out, since the window read it. A check-out leaves it as it was, now
    // shown closed; without one the edit begins on the record as it now is, and saves.
    void editJudgesTheStayAsStoredNow_data()
    {
        QTest::addColumn<bool>("readClosed");
        QTest::newRow("checked out meanwhile") << false;
        QTest::newRow("its check-out deleted meanwhile") << true;
    }
    void editJudgesTheStayAsStoredNow()
    {
        QFETCH(bool, readClosed);
        qint64 key = 0;
        RecordWindow *w = nullptr;
        {
            MessageAnswerer opening;
            w = openOn("check-in", &key);
        }
        const QString closeIt = "UPDATE Voucher SET CheckOutDate = ?, RowVersion = RowVersion + 1 WHERE VoucherID = ?";
        const QString openIt = "UPDATE Voucher SET CheckOutDate = NULL, RowVersion = RowVersion + 1 WHERE VoucherID = ?";
        if (readClosed) {
            testdb::asFixture([&] { c->exec(closeIt, {QDateTime::currentDateTime(), key}); });
            w->close();
            MessageAnswerer opening;
            w = m_work->openNew<frm_CheckIn>();
        }
        QVERIFY(w && w->isLoaded());
        QCOMPARE(w->navigation().CurID, key);
        testdb::asFixture([&] {     // the other desk's change
            if (readClosed)
                testdb::second()->exec(openIt, {key});
            else
                testdb::second()->exec(closeIt, {QDateTime::currentDateTime(), key});
        });
        if (!readClosed) {
            MessageAnswerer answers;
            answers.push(QMessageBox::Yes);
            button(w, "cmd_Edit")->click();
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("This Information is Used In CheckOut Voucher...")});
            QCOMPARE(w->mode(), int(RecordWindow::Browse));
            QVERIFY(!w->navigation().Rs.isNull(0, "CheckOutDate"));
            return;
        }
        QCOMPARE(edit(w, "txt_VisitPurpose", QStringLiteral("Wedding")), QStringList());
        QCOMPARE(w->mode(), int(RecordWindow::Browse));
        QCOMPARE(c->scalar("SELECT VisitPurpose FROM Voucher WHERE VoucherID = ?", {key}).toString(), QStringLiteral("Wedding"));
    }

    // A check-in shows its stay's own room and party whether or not the lists the window read at
    // opening hold them (discontinued since, or added and given to the stay on the other desk),
    // and an edit of another field saves the stay on them.
    void checkInShowsItsOwnRoomAndParty_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("room and party discontinued") << "room and party discontinued";
        QTest::newRow("room and party added since, the stay moved to them") << "added since";
    }
    void checkInShowsItsOwnRoomAndParty()
    {
        QFETCH(QString, what);
        qint64 key = 0;
        RecordWindow *w = nullptr;
        const std::unique_ptr<db::Connection> other = testdb::second();
        {
            MessageAnswerer opening;
            w = openOn("check-in", &key);
        }
        if (what.endsWith("discontinued")) {
            {
                const testdb::FixtureWrite fixture;
                other->exec("UPDATE Room SET Discontinue = 1 WHERE RoomID = (SELECT RoomID FROM Voucher WHERE VoucherID = ?)", {key});
                other->exec("UPDATE Accounts SET Discontinue = 1 WHERE AccountNo = 120001");
            }
            // The lists are read at opening.
            w->close();
            MessageAnswerer opening;
            w = m_work->openNew<frm_CheckIn>();
        }
        QVERIFY(w && w->isLoaded());
        if (what == "added since") {
            testsupport::addAccount(120002, QStringLiteral("Added Travels"));
            const qint64 room = checkinfx::room(*other, QStringLiteral("Suite 301"));
            {
                const testdb::FixtureWrite fixture;
                other->exec("UPDATE Voucher SET RoomID = ?, BankAccountID = 120002, RowVersion = RowVersion + 1 WHERE VoucherID = ?",
                            {room, key});
            }
            // The edit begun on the record as read is refused once and shows it as it now is.
            QCOMPARE(edit(w, "txt_VisitPurpose", QStringLiteral("Typed here")), QStringList{kChanged});
        }
        const Recordset stay = c->query("SELECT RoomID, BankAccountID FROM Voucher WHERE VoucherID = ?", {key});
        const qint64 room = stay.integer(0, "RoomID"), party = stay.integer(0, "BankAccountID");
        auto *rooms = w->findChild<QComboBox *>("dbc_Room");
        auto *parties = w->findChild<QComboBox *>("dbc_Account");
        QCOMPARE(rooms->currentData().toLongLong(), room);
        QCOMPARE(rooms->currentText(), c->scalar("SELECT RoomName FROM Room WHERE RoomID = ?", {room}).toString());
        QCOMPARE(parties->currentData().toLongLong(), party);
        QCOMPARE(parties->currentText(), c->scalar("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?", {party}).toString());
        QCOMPARE(edit(w, "txt_VisitPurpose", QStringLiteral("Wedding")), QStringList());
        QCOMPARE(w->mode(), int(RecordWindow::Browse));
        const Recordset saved = c->query("SELECT RoomID, BankAccountID, VisitPurpose FROM Voucher WHERE VoucherID = ?", {key});
        QCOMPARE(saved.text(0, "VisitPurpose"), QStringLiteral("Wedding"));
        QCOMPARE(saved.integer(0, "RoomID"), room);
        QCOMPARE(saved.integer(0, "BankAccountID"), party);
        // A new check-in is offered the lists as read, a discontinued room and party left out.
        if (what.endsWith("discontinued")) {
            button(w, "cmd_New")->click();
            QCOMPARE(w->mode(), int(RecordWindow::New));
            QCOMPARE(rooms->findData(room), -1);
            QCOMPARE(parties->findData(party), -1);
        }
    }
};

MARLO_DB_TEST_MAIN(TestTwoDesks)
#include "tst_twodesks.moc"

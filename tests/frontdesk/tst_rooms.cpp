// Rooms and receipt types: the two master-data windows of the front desk, on both engines.
#include "frm_ReceiptType.h"
#include "frm_RoomInfo.h"
#include "frontdeskwindows.h"

#include "config.h"
#include "decimal.h"
#include "dispatch.h"
#include "msganswer.h"
#include "picklist.h"
#include "testdb.h"
#include "windowrights.h"
#include "windows.h"
#include "records.h"
#include "workarea.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using testsupport::box;
using testsupport::button;
using testsupport::addRoom;
// Stands for full rights wherever a test does not limit the login; limited logins get strings such
// as "ADD NEW", "EDIT DELETE" or "NOTHING" in its place.
const QString kAll = testsupport::kAllRights;

// Drives the real windows through child widgets found by object name, then checks the messages
// raised, the window's mode and the rows stored. A MessageAnswerer replies to message boxes, so
// answers are pushed before the click that raises the question. As the tests use it, mode() is 0
// after a save, 1 while a record is being edited and 2 while a new one is being entered.
class TestRooms : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    // Hands the window to the test as its owner, so it is destroyed when the test returns, also
    // after a failed check. The concrete type is kept for tests that call mode() or navigation().
    template <class W> std::unique_ptr<W> open() { return testsupport::openWindow<W>(); }
    // Returns a plain QWidget, so callers can only reach the controls the two windows share by
    // name; tests that need mode() hold a MasterDataForm or the concrete window instead.
    std::unique_ptr<QWidget> openEither(bool receiptTypes)
    {
        if (receiptTypes)
            return open<frm_ReceiptType>();
        return open<frm_RoomInfo>();
    }
    // findChild gives null when no child has this name, and callers use the result unchecked, so
    // pass only a receipt type window.
    static QComboBox *accounts(QWidget *w) { return w->findChild<QComboBox *>("dbc_Account"); }
    // The table name is pasted into the SQL text, so it must be a plain identifier written in the
    // test. Discontinued rows count too.
    qint64 rows(const char *table) { return c->scalar(QString("SELECT COUNT(*) FROM %1").arg(table)).toLongLong(); }
    // Adds a revenue account under 400000. The defaults make it a live "Detail" account, which the
    // receipt type window lists; pass discontinue or "General" to get one that it leaves out.
    static void addAccount(qint64 no, const QString &title, bool discontinue = false, const QString &nature = "Detail")
    {
        testsupport::addAccount({.no = no, .title = title, .parent = 400000, .nature = nature, .type = "REVENUES", .discontinue = discontinue});
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so rooms,
    // accounts and rights set up for one row do not carry over to the next.
    void init()
    {
        c = &testdb::fresh();
        // A global that accountListLeavesOutCash() changes, so it is put back here for the tests
        // that follow.
        gCash = 110001;
        testsupport::grantRights({{"mnuRoomInfo", kAll}, {"mnuReceiptType", kAll}});
        picklist::setHook({});
    }
    // Runs after a failed test as well. The hook set in receiptTypeNeedsListedAccount() holds
    // references to that test's locals, so it must not outlive the test.
    void cleanup() { picklist::setHook({}); }

    void registeredUnderTheirMenuKeys()
    {
        // Starts from an empty registry, so the checks below can only pass through the
        // registration made on the next line.
        shell::unregisterAllWindows();
        registerFrontDeskWindows();
        for (const char *key : {"mnuRoomInfo", "mnuReceiptType", "mnuGuestInfo"}) {
            const QString window = shell::windowForMenuKey(key);
            // The key is passed as the failure text, so a failed run names the menu entry that has
            // no registered window.
            QVERIFY2(shell::isWindowRegistered(window), key);
        }
        QCOMPARE(shell::windowForMenuKey("mnuGuestInfo"), QString("frm_GuestInfo"));
        shell::unregisterAllWindows();
    }

    // Rights of each window's own menu key enable New, Edit and Delete.
    void rightsOfTheMenuKey_data()
    {
        // The two windows get different rights in each row, so a window that read the other's menu
        // key would show the wrong buttons: the last row would give "111" instead of "011".
        QTest::addColumn<bool>("receiptTypes");
        QTest::addColumn<QString>("roomRights");
        QTest::addColumn<QString>("receiptRights");
        QTest::addColumn<QString>("enabled");     // New Edit Delete
        QTest::newRow("rooms: all") << false << kAll << "NOTHING" << "111";
        QTest::newRow("rooms: nothing") << false << "NOTHING" << kAll << "";     // does not open
        QTest::newRow("rooms: add only") << false << "ADD NEW" << "NOTHING" << "100";
        QTest::newRow("receipt types: all") << true << "NOTHING" << kAll << "111";
        QTest::newRow("receipt types: edit, delete") << true << kAll << "EDIT DELETE" << "011";
    }
    // Opens one window under the row's rights and reads its three buttons as a string of digits.
    // With "EDIT DELETE", New is off and the other two are on, which gives "011".
    void rightsOfTheMenuKey()
    {
        QFETCH(bool, receiptTypes);
        QFETCH(QString, roomRights);
        QFETCH(QString, receiptRights);
        QFETCH(QString, enabled);
        {
            // init() has already granted full rights on both windows, so those rows are removed
            // before the row's own rights go in. The guard ends with this block, before the window
            // opens.
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM LoginInfo");
            c->exec("DELETE FROM sec_RightsObjects");
        }
        testsupport::grantRights({{"mnuRoomInfo", roomRights}, {"mnuReceiptType", receiptRights}});
        addRoom("101", "500");
        // Must exist before the window opens, because the refusal message appears during opening.
        MessageAnswerer answers;
        std::unique_ptr<QWidget> w = openEither(receiptTypes);
        // A refused window still exists as an object, owned by w, so the test checks that it is
        // not visible. QTRY_VERIFY keeps the event loop running in case the close comes a little
        // later.
        if (enabled.isEmpty()) {
            QCOMPARE(answers.last().text, QString("You are not allowed to open this window."));
            QTRY_VERIFY(!w->isVisible());
            return;
        }
        QString state;
        // The order of the names fixes the order of the digits, and it must match the "enabled"
        // column.
        for (const char *b : {"cmd_New", "cmd_Edit", "cmd_Delete"})
            state += button(w.get(), b)->isEnabled() ? "1" : "0";
        QCOMPARE(state, enabled);
    }

    // A login that may edit but not add saves its edit: Update follows "EDIT", not "ADD NEW".
    void editWithoutAddSaves_data()
    {
        QTest::addColumn<bool>("receiptTypes");
        QTest::newRow("rooms") << false;
        QTest::newRow("receipt types") << true;
    }
    // One button serves as both New and Update. It starts disabled because adding is not allowed,
    // must become enabled once Edit turns it into Update, and must then store the change.
    void editWithoutAddSaves()
    {
        QFETCH(bool, receiptTypes);
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM LoginInfo");
            c->exec("DELETE FROM sec_RightsObjects");
        }
        testsupport::grantRights({{"mnuRoomInfo", "ALLOWED, EDIT"}, {"mnuReceiptType", "ALLOWED, EDIT"}});
        addRoom("101", "500");
        // Moves the seeded receipt type to account 410001, which is created just after this block.
        // Both are in place before the window opens and builds its account list.
        if (receiptTypes) {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE ReceiptType SET RAccountNo = 410001");
        }
        addAccount(410001, "Advances");
        MessageAnswerer answers;
        std::unique_ptr<QWidget> w = openEither(receiptTypes);
        QVERIFY(!button(w.get(), "cmd_New")->isEnabled());
        // Answers the question that Edit asks. It is queued first because the question comes up
        // inside the click.
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(button(w.get(), "cmd_New")->text(), QString("&Update"));
        QVERIFY(button(w.get(), "cmd_New")->isEnabled());
        box(w.get(), "txt_Title")->setText("Renamed");
        button(w.get(), "cmd_New")->click();
        // The single message is the edit question, so the save itself raised none.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(button(w.get(), "cmd_New")->text(), QString("&New"));
        const char *sql = receiptTypes ? "SELECT COUNT(*) FROM ReceiptType WHERE RTypeName = 'Renamed'"
                                       : "SELECT COUNT(*) FROM Room WHERE RoomName = 'Renamed'";
        QCOMPARE(c->scalar(sql).toLongLong(), qint64(1));
    }

    // A login with NOTHING for a window's key does not open it from the menu; an open window
    // follows the rights of a later log-on and closes when they are NOTHING.
    void nothingDoesNotOpenAndClosesAtLogOn()
    {
        // The windows are opened through the shell by name here, so they must be registered first,
        // and from an empty registry.
        shell::unregisterAllWindows();
        registerFrontDeskWindows();
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM LoginInfo");
            c->exec("DELETE FROM sec_RightsObjects");
        }
        testsupport::grantRights({{"mnuRoomInfo", "NOTHING"}, {"mnuReceiptType", kAll}});
        testsupport::WorkArea work;
        MessageAnswerer answers;
        // showWindow() gives nothing back for a refused window. openWindow() is then used as a
        // lookup, to show that no such window was left open in the work area.
        QVERIFY(!shell::showWindow("frm_RoomInfo"));
        QCOMPARE(answers.last().text, QString("You are not allowed to open this window."));
        QCOMPARE(answers.last().title, QString("Rooms Information"));
        QVERIFY(!shell::openWindow("frm_RoomInfo"));
        QVERIFY(work.area()->subWindowList().isEmpty());

        QWidget *receipts = shell::showWindow("frm_ReceiptType");
        QVERIFY(receipts);
        // Puts the receipt type window into an edit, so the log-ons below meet an entry in
        // progress and not an idle window.
        answers.push(QMessageBox::Yes);
        button(receipts, "cmd_Edit")->click();
        QVERIFY(button(receipts, "cmd_New")->isEnabled());

        // Stands for a log-on while windows are open: the stored rights are replaced first, then
        // applied to the windows in the work area. In the other order the windows would be set
        // from the old rights.
        auto logOnWith = [&](const QString &receiptRights) {
            {
                const testdb::FixtureWrite fixture;
                c->exec("DELETE FROM LoginInfo");
                c->exec("DELETE FROM sec_RightsObjects");
            }
            testsupport::grantRights({{"mnuRoomInfo", kAll}, {"mnuReceiptType", receiptRights}});
            shell::applyLoginRights(work.area());
        };
        logOnWith("ADD NEW");                    // may no longer update the entry open
        QVERIFY(shell::openWindow("frm_ReceiptType"));
        // During the edit this button is Update, which needs "EDIT", so "ADD NEW" alone leaves it
        // disabled although its object name is cmd_New.
        QVERIFY(!button(receipts, "cmd_New")->isEnabled());
        logOnWith("NOTHING");
        // Waits because the window may need the event loop to finish closing. The receipts pointer
        // must not be used from here on.
        QTRY_VERIFY(!shell::openWindow("frm_ReceiptType"));
        QVERIFY(work.area()->subWindowList().isEmpty());
        shell::unregisterAllWindows();
    }

    // Log off from the administrator with Rooms open: the next login's rights set its buttons,
    // and the administrator's come back at the log-on after.
    void openRoomsFollowsEachLogOn()
    {
        shell::unregisterAllWindows();
        registerFrontDeskWindows();
        addRoom("Room 1", "500");
        testsupport::WorkArea work;
        QWidget *rooms = shell::showWindow("frm_RoomInfo");
        QVERIFY(rooms);
        // Only the rooms rights vary; receipt types keep full rights, so a change in the buttons
        // can only come from the mnuRoomInfo key.
        auto logOnWith = [&](const QString &roomRights) {
            {
                const testdb::FixtureWrite fixture;
                c->exec("DELETE FROM LoginInfo");
                c->exec("DELETE FROM sec_RightsObjects");
            }
            testsupport::grantRights({{"mnuRoomInfo", roomRights}, {"mnuReceiptType", kAll}});
            shell::applyLoginRights(work.area());
        };
        // Reads the buttons of the one window that was opened above, so a change shows the open
        // window being updated, not a new one. Call it only while that window is open.
        auto buttons = [&] {
            QString s;
            for (const char *name : {"cmd_New", "cmd_Edit", "cmd_Delete"})
                s += button(rooms, name)->isEnabled() ? '1' : '0';
            return s;
        };
        QCOMPARE(buttons(), QString("111"));
        // "ALLOWED" on its own keeps the window open with all three buttons off, unlike "NOTHING"
        // below, which closes it.
        logOnWith("ALLOWED");
        QVERIFY(shell::openWindow("frm_RoomInfo"));
        QCOMPARE(buttons(), QString("000"));
        logOnWith(kAll);
        QCOMPARE(buttons(), QString("111"));
        logOnWith("NOTHING");
        QTRY_VERIFY(!shell::openWindow("frm_RoomInfo"));
        QVERIFY(work.area()->subWindowList().isEmpty());
        shell::unregisterAllWindows();
    }

    // An empty "stored" value marks a rent that must be refused. Zero and an empty box share one
    // message, while a lone point gets another because it cannot be read as a number.
    void rentValidation_data()
    {
        QTest::addColumn<QString>("rent");       // "." is typed over a selected "5"
        QTest::addColumn<QString>("stored");     // empty: refused
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("lone point") << "." << "";       // not a number: refused naming the box
        QTest::newRow("750.5") << "750.5" << "750.5";
    }
    // Types a title and a rent with real key presses, then saves. A refusal must give one message,
    // put the focus on the rent box, keep the new entry open and store nothing; an accepted rent
    // must come back unchanged.
    void rentValidation()
    {
        QFETCH(QString, rent);
        QFETCH(QString, stored);
        auto w = open<frm_RoomInfo>();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        QLineEdit *txtRent = box(w.get(), "txt_Rent");
        QTest::keyClicks(box(w.get(), "txt_Title"), "Room 101");
        txtRent->clear();
        if (rent == ".") {
            QTest::keyClick(txtRent, '5');
            txtRent->selectAll();
            QTest::keyClick(txtRent, '.');      // "5." reads as a number, so the point replaces the selection
        } else {
            QTest::keyClicks(txtRent, rent);
        }
        // Makes sure the box really holds the text under test, so that what follows is the answer
        // of the save check and not the effect of a key that was filtered out.
        QCOMPARE(txtRent->text(), rent);
        button(w.get(), "cmd_New")->click();
        if (stored.isEmpty()) {
            QCOMPARE(answers.count(), 1);
            if (rent == ".") {
                QCOMPARE(answers.last().text, QString("Room Rent takes a number (digits and one decimal point)."));
            } else {
                QCOMPARE(answers.last().text, QString(" Please Enter The Rent "));
                QCOMPARE(answers.last().title, QString("Save Validation"));
            }
            QCOMPARE(answers.last().icon, ui::Icon::Information);
            // Asks the window for its own focus widget, which also works when the window is not
            // the active one on the desktop.
            QCOMPARE(w->focusWidget(), static_cast<QWidget *>(txtRent));
            QCOMPARE(w->mode(), 2);
            QCOMPARE(rows("Room"), qint64(0));
        } else {
            QCOMPARE(answers.count(), 0);
            QCOMPARE(w->mode(), 0);
            // The table has no rooms at the start of this test, so the single row must be the one
            // just saved. The rent is compared as decimal text, so "750.5" must survive exactly.
            const Recordset rs = c->query("SELECT RoomCode, RoomName, Rent FROM Room");
            QCOMPARE(rs.rowCount(), 1);
            QCOMPARE(rs.decimal(0, "Rent").toString(), stored);
            QCOMPARE(rs.text(0, "RoomName"), QString("Room 101"));
            QCOMPARE(txtRent->text(), stored);
        }
    }

    // The box takes five characters, and the point counts as one: "1500.5" stops at "1500.". A
    // refused key is dropped alone and typing goes on, so "1.2.3" loses its second point but keeps
    // the 3.
    void rentKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("six characters: the sixth is refused") << "1500.5" << "1500.";
        QTest::newRow("seventh and later refused") << "1234567" << "12345";
        QTest::newRow("signs") << "-5+" << "5";
        QTest::newRow("blank, comma, dollar") << " 5,0$" << "50";
        QTest::newRow("letters") << "7a5e" << "75";
        QTest::newRow("second point") << "1.2.3" << "1.23";
        QTest::newRow("point first is kept") << ".5" << ".5";
    }
    // Uses key clicks because the rule is applied key by key; setText() would put the whole text
    // in without any key event.
    void rentKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto w = open<frm_RoomInfo>();
        button(w.get(), "cmd_New")->click();
        QLineEdit *txtRent = box(w.get(), "txt_Rent");
        txtRent->clear();
        QTest::keyClicks(txtRent, typed);
        QCOMPARE(txtRent->text(), shown);
        QTest::keyClick(txtRent, Qt::Key_Backspace);      // Backspace always works
        // One character must go even when the box is full: "1500." becomes "1500", and a single
        // "5" leaves the box empty.
        QCOMPARE(txtRent->text(), shown.chopped(1));
    }

    // New clears the shown room's rent and starts in the first box; Enter goes title, Urdu
    // title, rent, Save.
    void newClearsRentAndEnterOrder()
    {
        addRoom("101", "900");
        auto w = open<frm_RoomInfo>();
        // QApplication::focusWidget() reports a widget only while a window of the application is
        // active, so the focus checks below depend on this activation.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(box(w.get(), "txt_Rent")->text(), QString("900"));
        button(w.get(), "cmd_New")->click();
        // One room is stored, so the new entry is offered code 2; the last check of this test
        // confirms that it is also saved under that code.
        QCOMPARE(box(w.get(), "txt_Code")->text(), QString("2"));
        QCOMPARE(box(w.get(), "txt_Rent")->text(), QString());
        // Focus may move only after the event loop has run, so each step waits for the expected
        // widget before the next key is sent to whatever has the focus.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(w.get(), "txt_Title")));
        QTest::keyClicks(box(w.get(), "txt_Title"), "102");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(w.get(), "txt_TitleUrdu")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(w.get(), "txt_Rent")));
        QTest::keyClicks(box(w.get(), "txt_Rent"), "900");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button(w.get(), "cmd_New")));
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        QCOMPARE(c->scalar("SELECT Rent FROM Room WHERE RoomName = '102'").toString().toDouble(), 900.0);
        QCOMPARE(c->scalar("SELECT RoomCode FROM Room WHERE RoomName = '102'").toInt(), 2);
    }

    // Each typed name differs from a stored one only in case: "deluxe 1" against the room added by
    // the test, "GUEST receipts" against the seeded "Guest Receipts".
    void duplicateNameInOtherCase_data()
    {
        QTest::addColumn<bool>("receiptTypes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("room") << false << "deluxe 1" << "Room Name or Title Already Exists";
        QTest::newRow("receipt type") << true << "GUEST receipts" << "This Receipt Type Name or Title Already Exists";
    }
    // Holds either window through the shared base class, so mode() can be checked for both. The
    // refusal must leave the new entry open and the table as it was.
    void duplicateNameInOtherCase()
    {
        QFETCH(bool, receiptTypes);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        addRoom("Deluxe 1", "500");
        std::unique_ptr<MasterDataForm> w;
        if (receiptTypes)
            w = open<frm_ReceiptType>();
        else
            w = open<frm_RoomInfo>();
        const char *table = receiptTypes ? "ReceiptType" : "Room";
        const qint64 before = rows(table);
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        // Fills the other required field, the account or the rent, so that the repeated name is
        // the only reason left to refuse the save.
        if (receiptTypes)
            accounts(w.get())->setCurrentIndex(accounts(w.get())->findData(120001));
        else
            box(w.get(), "txt_Rent")->setText("500");     // New starts without one
        QTest::keyClicks(box(w.get(), "txt_Title"), typed);
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, message);
        QCOMPARE(answers.last().title, QString("Repetation Discouraged"));
        QCOMPARE(w->mode(), 2);
        QCOMPARE(rows(table), before);
    }

    // Another desk saves the same name, or deletes the account chosen or makes it a heading, after
    // this window's checks and before its save: the save checks again inside its transaction and
    // refuses in the window's words, with nothing stored and the entry kept.
    void otherDeskBetweenChecksAndSave_data()
    {
        QTest::addColumn<bool>("receiptTypes");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("atOnce");       // PostgreSQL: on a desk that commits while the save waits
        // The other desk writes the name in capitals here and in small letters below, while this
        // window saves "Suite 7", so the check inside the save must ignore case. Code 90 keeps the
        // row clear of the low codes used by the tests.
        const QString room = "INSERT INTO Room (RoomCode, RoomName, RoomNameUrdu, Rent, Discontinue) VALUES (90, 'SUITE 7', '', 500, 0)";
        const QString type = "INSERT INTO ReceiptType (RTypeCode, RTypeName, RTypeNameUrdu, RAccountNo, Discontinue) "
                             "VALUES (90, 'suite 7', '', 120001, 0)";
        const QString account = "DELETE FROM Accounts WHERE AccountNo = 410001";
        // Gives ten rows: for a new entry and for an edit, one each for the room name, the receipt
        // type name and the deleted account, and two for the account made a heading.
        for (const bool editing : {false, true}) {
            const char *how = editing ? "update" : "new";
            QTest::addRow("room name, %s", how) << false << editing << room << "Room Name or Title Already Exists"
                                                << "Repetation Discouraged" << false;
            QTest::addRow("receipt type name, %s", how) << true << editing << type << "This Receipt Type Name or Title Already Exists"
                                                        << "Repetation Discouraged" << false;
            QTest::addRow("receipt type account, %s", how) << true << editing << account << "Please Select The On Account of Head..."
                                                           << "Saving Validation" << false;
            // Listed as a posting account; a heading's postings would stay out of every book.
            for (const bool atOnce : {false, true})
                QTest::addRow("receipt type account made a heading%s, %s", atOnce ? " at once" : "", how)
                    << true << editing << "UPDATE Accounts SET AccountNature = 'General' WHERE AccountNo = 410001"
                    << "Please Select The On Account of Head..." << "Saving Validation" << atOnce;
        }
    }
    // Fills in a valid entry, lets the other desk's statement in before the data is stored, and
    // expects one refusal. The mode, the typed title and the table contents then show that the
    // entry is kept and that nothing of it was saved.
    void otherDeskBetweenChecksAndSave()
    {
        QFETCH(bool, receiptTypes);
        QFETCH(bool, editing);
        QFETCH(QString, otherDesk);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(bool, atOnce);
        // Skipped before any setup, because the waiting write needs two connections that write at
        // the same time.
        if (atOnce && !testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        addRoom("Deluxe 1", "500");
        addAccount(410001, "Room Income");
        {
            // Both receipt types now use account 120001, so no stored row refers to 410001 when
            // the other desk deletes it or turns it into a heading.
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO ReceiptType (RTypeCode, RTypeName, RTypeNameUrdu, RAccountNo, Discontinue) "
                    "VALUES (2, 'Refunds', '', 120001, 0)");
        }
        std::unique_ptr<MasterDataForm> w;
        if (receiptTypes) {
            // The wrapper runs otherDesk between the window's checks and its save. It is set here,
            // while the concrete type is at hand, because w only knows the base class. For the "at
            // once" rows it stays unset and the change comes from whileAWriteWaits() below.
            auto t = open<testsupport::OtherDeskAfterChecks<frm_ReceiptType>>();
            if (!atOnce)
                t->otherDesk = [otherDesk] { testdb::second()->exec(otherDesk); };
            w = std::move(t);
        } else {
            auto r = open<testsupport::OtherDeskAfterChecks<frm_RoomInfo>>();
            r->otherDesk = [otherDesk] { testdb::second()->exec(otherDesk); };
            w = std::move(r);
        }
        const char *table = receiptTypes ? "ReceiptType" : "Room";
        const Recordset before = c->query(QString("SELECT * FROM %1 ORDER BY 1").arg(table));
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);             // the edit question
        button(w.get(), editing ? "cmd_Edit" : "cmd_New")->click();
        if (receiptTypes)
            accounts(w.get())->setCurrentIndex(accounts(w.get())->findData(410001));
        else
            box(w.get(), "txt_Rent")->setText("500");
        box(w.get(), "txt_Title")->setText("Suite 7");
        // Drops what the Edit click recorded, so the list compared below holds only what the save
        // says.
        answers.clear();
        // The first function makes the change on the other desk's connection; the second presses
        // Save while that write is held up, so the two really overlap.
        if (atOnce)     // the save holds the account while the change is not yet committed
            testdb::whileAWriteWaits([&](db::Connection &desk) { desk.exec(otherDesk); },
                                     [&] { button(w.get(), "cmd_New")->click(); });
        else
            button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(answers.last().title, title);
        QCOMPARE(w->mode(), editing ? 1 : 2);
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Suite 7"));
        // Only the INSERT rows touch the table under test, adding the other desk's row. The other
        // statements change Accounts, so there the row count must stay the same.
        const bool inserted = otherDesk.startsWith("INSERT");
        QCOMPARE(c->query(QString("SELECT * FROM %1 ORDER BY 1").arg(table)).rowCount(), before.rowCount() + (inserted ? 1 : 0));
        // Finds one row when the other desk inserted the name and none otherwise; one more in
        // either case would mean this window had stored its entry. UPPER matches the name in
        // whatever case it was written.
        QCOMPARE(c->scalar(QString("SELECT COUNT(*) FROM %1 WHERE UPPER(%2) = 'SUITE 7'")
                               .arg(table, receiptTypes ? "RTypeName" : "RoomName")).toInt(),
                 inserted ? 1 : 0);
    }

    // The configured cash account is left out, whichever account it is.
    void accountListLeavesOutCash_data()
    {
        // Moving the cash setting from 110001 to 410001 swaps the two in the list: the former cash
        // account appears and Room Income disappears.
        QTest::addColumn<qint64>("cash");
        QTest::addColumn<QList<qint64>>("listed");     // by title: Cash in Hand, Guests Ledger, Room Income
        QTest::newRow("seeded cash account") << qint64(110001) << QList<qint64>{120001, 410001};
        QTest::newRow("another cash account") << qint64(410001) << QList<qint64>{110001, 120001};
    }
    // Also adds a discontinued account, 410002, and a heading, 410000. Neither is in an expected
    // list, so the test fails if the window offers one of them.
    void accountListLeavesOutCash()
    {
        QFETCH(qint64, cash);
        QFETCH(QList<qint64>, listed);
        // Set before the window opens, because the list is read as the window has built it by
        // then.
        gCash = cash;
        addAccount(410001, "Room Income");
        addAccount(410002, "Old Income", 1);
        addAccount(410000, "Income Heading", 0, "General");
        auto w = open<frm_ReceiptType>();
        QList<qint64> shownAccounts;
        // The item data carries the account number behind each title. The numbers are compared in
        // sequence, so the order of the list is checked as well as its content.
        for (int i = 0; i < accounts(w.get())->count(); ++i)
            shownAccounts << accounts(w.get())->itemData(i).toLongLong();
        QCOMPARE(shownAccounts, listed);
        QCOMPARE(accounts(w.get())->currentText(), QString("Guests Ledger"));   // receipt type 1's account
        // The grid shows the account number beside the name.
        auto *grid = w->findChild<QTableWidget *>("Grid");
        QCOMPARE(grid->item(0, 1)->text(), QString("120001"));
        QCOMPARE(grid->item(0, 2)->text(), QString("Guest Receipts"));
    }

    // Saves three times on one entry: with no account, with the cash account picked from the F1
    // list, and with a listed account. Only the last may store a row.
    void receiptTypeNeedsListedAccount()
    {
        addAccount(410001, "Room Income");
        auto w = open<frm_ReceiptType>();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        // New clears the account, so the one belonging to the receipt type shown before cannot
        // slip into the new entry.
        QCOMPARE(accounts(w.get())->currentIndex(), -1);
        QTest::keyClicks(box(w.get(), "txt_Title"), "Advance");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QString("Please Select The On Account of Head..."));
        QCOMPARE(answers.last().title, QString("Saving Validation"));
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(accounts(w.get())));

        // F1 opens the posting accounts' list; the cash account picked there is not listed, so it does not count.
        qint64 pick = 110001;
        QString listSql;
        // Answers in place of the pick list. It captures pick by reference, so assigning pick
        // further down changes what the next F1 returns, and it keeps the SQL as proof that the
        // list was asked for.
        picklist::setHook([&](const picklist::Request &r, const Recordset &) {
            listSql = r.sql;
            picklist::Result res;
            res.status = picklist::Result::Picked;
            res.value = pick;
            return res;
        });
        QTest::keyClick(accounts(w.get()), Qt::Key_F1);
        // Without this check the next one would also pass if F1 did nothing, since the index was
        // -1 already.
        QVERIFY(!listSql.isEmpty());
        QCOMPARE(accounts(w.get())->currentIndex(), -1);
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.last().text, QString("Please Select The On Account of Head..."));

        pick = 410001;
        QTest::keyClick(accounts(w.get()), Qt::Key_F1);
        QCOMPARE(accounts(w.get())->currentText(), QString("Room Income"));
        button(w.get(), "cmd_New")->click();
        // Still two messages, both from the refused saves, so the third save went through without
        // one.
        QCOMPARE(answers.count(), 2);
        QCOMPARE(w->mode(), 0);
        QCOMPARE(c->scalar("SELECT RAccountNo FROM ReceiptType WHERE RTypeName = 'Advance'").toLongLong(), qint64(410001));
        QCOMPARE(c->scalar("SELECT RTypeCode FROM ReceiptType WHERE RTypeName = 'Advance'").toInt(), 2);
    }

    // Tries to delete receipt type 1, then type 2 in the same window, to show that the refusal
    // depends on the record and not on the login or the window.
    void receiptTypeOneCannotBeDeleted()
    {
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO ReceiptType (RTypeCode, RTypeName, RTypeNameUrdu, RAccountNo, Discontinue) "
                    "VALUES (2, 'Refunds', '', 120001, 0)");
        }
        auto w = open<frm_ReceiptType>();
        // Rows are chosen with real clicks. They go to the grid's viewport because
        // visualItemRect() gives its rectangle in viewport coordinates.
        auto *grid = w->findChild<QTableWidget *>("Grid");
        MessageAnswerer answers;
        // Row 0 is "Guest Receipts", receipt type 1.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 2)).center());
        // Confirms that the click made this record the current one, so the Delete below acts on
        // the intended row.
        QCOMPARE(w->navigation().CurID, qint64(1));
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();
        // The refusal is the only message, so the question about deleting was not asked for this
        // record.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QString("This Receipt Type is Used by the Check Out Bill. It Can Not Be Deleted."));
        QCOMPARE(rows("ReceiptType"), qint64(2));
        // Any other receipt type can go.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 2)).center());
        QCOMPARE(w->navigation().CurID, qint64(2));
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();
        // Here the last message is the question itself, so after the Yes the row was deleted
        // without a further message.
        QCOMPARE(answers.last().text, QString("Are you sure you want to Delete this Record..."));
        QCOMPARE(rows("ReceiptType"), qint64(1));
    }
};

// The test class uses Q_OBJECT inside a .cpp file, so the .moc include below has to stay; without
// it the class's meta-object would be undefined at link time.
MARLO_DB_TEST_MAIN(TestRooms)
#include "tst_rooms.moc"

// The check-in window on both engines, as a child window of a work area under a real window
// system: opening, the identity-card entry, the checks before a save,
// saving with guests, extra guests, edit, delete, going to a number, the back-date lock and printing;
// the check-in time typed at the keyboard is the one stored.
#include "frm_CheckIn.h"
#include "frm_CheckOut.h"
#include "core/clock.h"
#include "frontdeskwindows.h"
#include "cardforms.h"
#include "checkinfixture.h"
#include "frontdesktest.h"

#include "config.h"
#include "dispatch.h"
#include "frm_ReportViewer.h"
#include "msganswer.h"
#include "picklist.h"
#include "printing.h"
#include "realkeys.h"
#include "report.h"
#include "testdb.h"
#include "typeddates.h"
#include "workarea.h"
#include "core/writepass.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

using namespace checkinfx;
using testsupport::kAllRights;

// Drives the check-in window through its own widgets, found by object name, and compares what it
// shows with what the database holds. Before each test row init() makes a fresh database, session,
// rights, one room and a work area; open() then puts a window into that area. One button, cmd_New,
// carries an entry through: the first click starts it (mode 2), the next saves it (mode 0), and
// after cmd_Edit (mode 1) it is Update. A MessageAnswerer made before the clicks collects the
// messages and answers the questions, so a test without one expects no message.
class TestCheckIn : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    // Set by init() from the fresh database. Vouchers written under it belong to the current
    // session; goToNumber and the date checks depend on which session a voucher is in.
    qint32 session = 0;
    // The room "Room 12" with the rent 2750 that init() makes. fillNew chooses it by this ID, and
    // pickedRoomBringsItsRent expects its rent.
    qint64 roomId = 0;

    // Parent of the windows a test opens, so the tests keep plain pointers to them and delete
    // nothing. A QPointer is used where a window is expected to go away by itself during the test.
    std::unique_ptr<testsupport::WorkArea> m_work;

    // The window as a child of a work area, active as on a desk.
    frm_CheckIn *open() { return m_work->openNew<frm_CheckIn>(); }
    // Looks a control up by type and object name together. findChild gives null if either does not
    // match, and the callers use the result at once, so a control renamed or changed in type in
    // the window must be changed in these tests too.
    template <class T = QLineEdit> static T *field(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return field<QPushButton>(w, name); }
    // Sends one key event for each character, so what the box does while a clerk types runs as
    // well; setText puts the text in whole and does not emit textEdited. The box is emptied first
    // because the keys only add to what is there.
    static void enterText(QWidget *w, const char *name, const QString &text)
    {
        QLineEdit *box = field(w, name);
        box->clear();
        QTest::keyClicks(box, text);
    }
    // Looks the control up as a plain QWidget, so it works for a box of whatever type.
    static void pressEnter(QWidget *w, const char *name) { QTest::keyClick(field<QWidget>(w, name), Qt::Key_Return); }
    // The namespace is written out because this member hides the free function of the same name;
    // without it the call would look only at this class and not match.
    qint64 count(const QString &sql, const QVariantList &b = {}) { return checkinfx::count(*c, sql, b); }

    // An extra guest typed into the entry row, then Add.
    static void addExtraGuest(QWidget *w, const QString &nic)
    {
        // The number is set whole, not typed, so blanks and full-width digits arrive just as the
        // test gives them. The other three boxes get the same short values each time, which leaves
        // the card number as the only difference between two guests added this way.
        field(w, "txt_NICE")->setText(nic);
        field(w, "txt_GuestNameE")->setText("A");
        field(w, "txt_FatherNameE")->setText("B");
        field(w, "txt_CellNoE")->setText("03");
        button(w, "cmd_Add")->click();
    }

    // A double-click on the first extra-guest line takes it back into the entry row.
    static void takeBackFirstLine(frm_CheckIn *w)
    {
        // The grid has a place for the line only once its page is shown and laid out, so the
        // position is waited for before it is used.
        auto *grid = field<QTableView>(w, "Grid");
        QTRY_VERIFY(grid->isVisible() && grid->visualRect(w->lines()->index(0, 1)).isValid());
        const QRect cell = grid->visualRect(w->lines()->index(0, 1));
        // visualRect gives coordinates of the viewport, not of the grid with its headers, so the
        // mouse events go to the viewport. A plain click comes first, as it would from a hand on
        // the mouse.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // A complete new entry on a window in new mode: a new main guest, room and rent.
    void fillNew(QWidget *w, const QString &nic = QStringLiteral("35202-7777777-7"))
    {
        // Only what a new entry leaves open is filled here. Cell number, nationality, number of
        // persons and account are checked on saving too, but new mode already gives them values,
        // and the tests that save straight after this call rely on that.
        field(w, "txt_NIC")->setText(nic);
        field(w, "txt_GuestName")->setText(QStringLiteral("Hamid"));
        field(w, "txt_FatherName")->setText(QStringLiteral("Rashid"));
        field(w, "txt_Address")->setText(QStringLiteral("Street 9"));
        auto *room = field<QComboBox>(w, "dbc_Room");
        // Chosen by the room's ID held as item data, so the place of the room in the list does not
        // matter.
        room->setCurrentIndex(room->findData(roomId));
        // Set after the room, because choosing a room can bring its own rent (2750 here) into the
        // box. The other order could lose the 3000.
        field(w, "txt_RoomRent")->setText(QStringLiteral("3000"));
    }

private slots:
    // Runs before each test function and again before each of its data rows, so no row sees the
    // vouchers or guests of another. The rights and the room must be in the database before a
    // window opens and reads them.
    void init()
    {
        c = &testdb::fresh();
        session = currentSession(*c);
        frontdesktest::openDesk(*c, session);
        testsupport::grantRights({{"mnuCheckIn", kAllRights}});
        roomId = room(*c, QStringLiteral("Room 12"), QStringLiteral("2750"));
        m_work = std::make_unique<testsupport::WorkArea>();
        // Many tests read the focus widget, and Qt gives one only in an active window. Stopping
        // here makes a desktop without activation fail at once and not in some later focus check.
        QVERIFY(m_work->isActive());
    }
    // Runs after a failed test too. QCOMPARE and QVERIFY return from the test at once, so a test's
    // own reset of the clock or of the pick-list hook may not have been reached.
    void cleanup()
    {
        db::setClock({});
        // The hook in pickedRoomBringsItsRent holds references to local variables of that test, so
        // it is taken away before anything here could still call it.
        picklist::setHook({});
        // Takes the work area down with its windows while the connection is still the one they
        // were opened on; the next init() fetches another fresh database.
        m_work.reset();
        testsupport::closeViewers();
    }

    // The session, the employees and the items are all missing, yet only the session message is
    // expected. That fixes the order: the session is looked at first, and once it is missing
    // nothing further is said and the window does not stay open.
    void openingGuardOrder()
    {
        {
            // The write permission lasts for this block only, so the window under test does its
            // work without it. The other fixture blocks are scoped for the same reason.
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM SessionInfo");
            c->exec("DELETE FROM Employees");
            c->exec("DELETE FROM Items");
        }
        MessageAnswerer answers;
        QPointer<frm_CheckIn> w = open();
        // A QPointer turns null when its object is destroyed. That may come only after open() has
        // returned, hence the wait instead of a single look.
        QTRY_VERIFY(!w);
        QCOMPARE(answers.texts(), QStringList{"No Accounting Session is Strarted. Please First Strart A New Session."});
    }

    // The five digits are built up in the test: four for New, Edit, Delete and Print as the window
    // opens, then one for cmd_New after Edit was pressed. An empty string means the window must
    // refuse to open.
    void menuKeyAndRights_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("enabled");     // New Edit Delete Print, then Update in edit mode
        QTest::newRow("nothing: does not open") << "NOTHING" << "";
        // With the right to edit alone, New is off at first (0), Edit on (1), Delete and Print off
        // (0, 0). Once Edit is pressed the same cmd_New is Update and must be on (1), or the edit
        // could not be saved.
        QTest::newRow("edit only: an edit can be saved") << "EDIT" << "01001";
        // The last digit is 0 because Edit is off, so the test does not press it and notes a 0 in
        // its place.
        QTest::newRow("add only") << "ADD NEW" << "10000";
        QTest::newRow("all") << kAllRights << "11111";
    }
    // Covers two things: the menu key leads to the window's registered name, and the rights on
    // that key decide which buttons are on.
    void menuKeyAndRights()
    {
        QFETCH(QString, rights);
        QFETCH(QString, enabled);
        // Cleared first, so that what is found afterwards comes from registerFrontDeskWindows and
        // not from an earlier registration. It is cleared again after the two checks, to leave
        // none behind for the next row.
        shell::unregisterAllWindows();
        registerFrontDeskWindows();
        QCOMPARE(shell::windowForMenuKey("mnuCheckIn"), QStringLiteral("frm_CheckIn"));
        QVERIFY(shell::isWindowRegistered("frm_CheckIn"));
        shell::unregisterAllWindows();
        {
            const testdb::FixtureWrite fixture;
            // init() has already granted full rights. They are removed with the login, otherwise
            // the row's narrower rights would be added to a user who may do everything.
            c->exec("DELETE FROM LoginInfo");
            c->exec("DELETE FROM sec_RightsObjects");
        }
        testsupport::grantRights({{"mnuCheckIn", rights}});
        // Edit, Delete and Print are off in an empty window whatever the rights are, as
        // emptyWindowAndCaptions shows. One stored check-in leaves the rights as the only thing
        // that can turn them off.
        voucher(*c, "CI-1", session, roomId, 0);
        MessageAnswerer answers;
        QPointer<frm_CheckIn> w = open();
        if (enabled.isEmpty()) {
            QCOMPARE(answers.texts(), QStringList{"You are not allowed to open this window."});
            QTRY_VERIFY(!w);
            return;
        }
        QString state;
        // The order of the names here is the order of the digits in the data column; a button
        // added to the list shifts the digits of every row.
        for (const char *b : {"cmd_New", "cmd_Edit", "cmd_Delete", "cmd_Print"})
            state += button(w, b)->isEnabled() ? "1" : "0";
        // Edit can only be tried when it is on. The MessageAnswerer above answers the question it
        // asks, so the window is in edit mode when cmd_New is read again.
        if (button(w, "cmd_Edit")->isEnabled()) {
            button(w, "cmd_Edit")->click();
            state += button(w, "cmd_New")->isEnabled() ? "1" : "0";
        } else {
            state += "0";
        }
        QCOMPARE(state, enabled);
    }

    // No check-in is stored, so there is nothing to move to, change, print or search for, and New
    // is the one way on. The captions are compared letter by letter, including the blank that
    // starts the title.
    void emptyWindowAndCaptions()
    {
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral(" Check In Entry"));
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record:0/0"));
        for (const char *b : {"cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last", "cmd_Edit", "cmd_Delete", "cmd_Print", "cmd_Search"})
            QVERIFY2(!button(w, b)->isEnabled(), b);
        QVERIFY(button(w, "cmd_New")->isEnabled());
        QCOMPARE(field<QComboBox>(w, "cbo_PrintStyle")->currentText(), QStringLiteral("CheckIn Print A"));
        // Preselected on opening, which is why fillNew does not choose an account.
        QCOMPARE(field<QComboBox>(w, "dbc_Account")->currentText(), QStringLiteral("Guests Ledger"));
        QCOMPARE(field<QComboBox>(w, "Cbo_Relation")->lineEdit()->maxLength(), 30);
    }

    // "shown" is the text in the box after the typing and Enter. "outcome" is "known" when the
    // registered guest must have been brought in, and "none" when the name typed beforehand must
    // have been left alone.
    void identityCard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("outcome");
        // Thirteen digits are a whole card: 3520211111111 is shown in the printed form of five,
        // seven and one digits, 35202-1111111-1, and finds the guest.
        QTest::newRow("known") << "3520211111111" << "35202-1111111-1" << "known";
        // A card of nobody's keeps what was typed beside it.
        QTest::newRow("unknown") << "3520299999999" << "35202-9999999-9" << "none";
        // Twelve digits do not reach the thirteenth, on which a number is printed as a card, so
        // the text stays without dashes and no guest is looked up.
        QTest::newRow("12") << "352021111111" << "352021111111" << "none";
        // Looked up on its thirteenth digit, printed, then one more typed after it.
        QTest::newRow("14") << "35202999999999" << "35202-9999999-99" << "none";
        // A card typed as printed is the card, looked up as every other form of it.
        QTest::newRow("15") << "35202-1111111-1" << "35202-1111111-1" << "known";
        // The box takes every character, as the guest register's does; the checks judge the text.
        QTest::newRow("letters and blanks kept") << "3520a2 111b11111" << "3520a2 111b11111" << "none";
        // "paste:" marks text put in as a paste from the menu or the mouse does: all or nothing.
        QTest::newRow("pasted with dashes") << "paste:35202-1111111-1" << "35202-1111111-1" << "known";
        // The pasted text has the length and the dashes of a card but a letter among the digits.
        // It must stay as it is, neither cleaned of the letter nor taken as a card.
        QTest::newRow("pasted with a letter") << "paste:35202-111111x-1" << "35202-111111x-1" << "none";
    }
    // One registered guest is there for each row. The name "typed" is put in before the number, so
    // it shows which way the lookup went: replaced by "Known Guest" if the card was found, still
    // "typed" if not.
    void identityCard()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, outcome);
        guests::Guest known = guest("35202-1111111-1", "Known Guest");
        const qint64 id = testdb::asFixture([&] { return guests::insertGuest(*c, known); });
        {
            const testdb::FixtureWrite fixture;
            // A guest without a date of birth must not leave the date box at some earlier value;
            // for the known card the test expects it to show 1 January 1980.
            c->exec("UPDATE Guest SET DOB = NULL");
        }
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        field(w, "txt_GuestName")->setText("typed");
        field(w, "txt_NICE")->setText("x");
        if (typed.startsWith("paste:")) {
            // insert() puts the whole text in at the cursor in one change, as a paste does, while
            // enterText would go key by key. The mark "paste:" is six characters long, hence
            // mid(6).
            field(w, "txt_NIC")->clear();
            field(w, "txt_NIC")->insert(typed.mid(6));
        } else {
            enterText(w, "txt_NIC", typed);
        }
        pressEnter(w, "txt_NIC");
        QCOMPARE(field(w, "txt_NIC")->text(), shown);
        if (outcome == "known") {
            QCOMPARE(field(w, "txt_GuestID")->text(), QString::number(id));
            QCOMPARE(field(w, "txt_GuestName")->text(), QStringLiteral("Known Guest"));
            QCOMPARE(field<QDateEdit>(w, "dtp_DOBirth")->date(), QDate(1980, 1, 1));
        } else {
            // With no guest found the ID reads "0", which marks the main guest as a new one, and
            // the name already typed is kept.
            QCOMPARE(field(w, "txt_GuestName")->text(), QStringLiteral("typed"));
            QCOMPARE(field(w, "txt_GuestID")->text(), QStringLiteral("0"));
        }
        // An unknown or incomplete number raises no message while it is being entered; it is
        // judged only on saving.
        QCOMPARE(answers.count(), 0);
        // Typing over a looked-up number drops the guest it found.
        if (outcome == "known") {
            // If the ID stayed while the number changed, the check-in could be saved under a guest
            // whose card is no longer in the box.
            QTest::keyClick(field(w, "txt_NIC"), Qt::Key_Backspace);
            QCOMPARE(field(w, "txt_GuestID")->text(), QStringLiteral("0"));
        }
    }

    // Each row spoils one control of an otherwise complete entry and names the message, title and
    // icon to expect. For the date the value is a number of days from today, for a combo it is not
    // used, and an empty title stands for the application's own title.
    void validateEntry_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        const int info = int(ui::Icon::Information), crit = int(ui::Icon::Critical);
        QTest::newRow("1") << "txt_VNo" << "" << "Invalid or Missing V.No." << "Saving Validation" << info;
        QTest::newRow("2") << "dtp_Date" << "+1" << "Entry Date Can't Greater then Current Date..." << "Date Missing" << info;
        // 400 days back lies before the start of the session the test runs in, so this row reaches
        // the session check, while "+1" reaches the check against today.
        QTest::newRow("3") << "dtp_Date" << "-400" << "Entry Date Can't Less Than Current Session Start Date..." << "Date Missing" << info;
        QTest::newRow("4") << "dbc_Account" << "" << "Please Select The On Account of Head..." << "Saving Validation" << info;
        // A single blank counts as a missing number. The next row has eight digits, so it gets
        // past that check and is refused for its length instead.
        QTest::newRow("5") << "txt_NIC" << " " << "NIC No is Missing OR Invalid..." << "" << info;
        QTest::newRow("6") << "txt_NIC" << "35202123" << "NIC No Length is Invalid..." << "" << info;
        QTest::newRow("7") << "txt_GuestName" << "" << "Guest Name is Missing..." << "" << info;
        QTest::newRow("8") << "txt_FatherName" << "" << "Guest Father Name is Missing..." << "" << info;
        QTest::newRow("9") << "txt_CellNo" << "" << "Guest Cell No is Missing..." << "" << info;
        QTest::newRow("10") << "txt_Nationality" << "" << "Guest Nationality is Missing..." << "" << info;
        QTest::newRow("11") << "txt_NoOfPerson" << "" << "No of Persons is Missing..." << "" << info;
        QTest::newRow("12") << "txt_Address" << "" << "Guest Address is Missing" << "" << info;
        QTest::newRow("13") << "dbc_Room" << "" << " Room No is Missing..." << "" << crit;
        QTest::newRow("14") << "txt_RoomRent" << "0" << "Room Rent is Missing..." << "" << info;
    }
    // Starts from a complete entry, spoils one control and presses Save. Just one message may
    // appear, nothing may be stored, and the clerk must end up on the control at fault.
    void validateEntry()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w);
        QWidget *target = w->findChild<QWidget *>(control);
        // The kind of control decides how it is spoiled: text is replaced, a combo loses its
        // choice, a date is moved. A date box is no QLineEdit itself, so it gets past the first
        // two casts and reaches the third.
        if (auto *box = qobject_cast<QLineEdit *>(target))
            box->setText(value);
        else if (auto *combo = qobject_cast<QComboBox *>(target))
            combo->setCurrentIndex(-1);
        else if (auto *date = qobject_cast<QDateTimeEdit *>(target))
            date->setDateTime(QDateTime(QDate::currentDate().addDays(value.toInt()), QTime(12, 0)));
        // The second page is put in front on purpose. The refusal must bring the first page back,
        // or the focus would go to a control the clerk can't see.
        field<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        QTEST(answers.last().text, "message");
        QFETCH(QString, title);
        QCOMPARE(answers.last().title, title.isEmpty() ? ui::applicationTitle() : title);
        QTEST(int(answers.last().icon), "icon");
        // The window is still in new mode, so what was entered can be corrected and saved again.
        QCOMPARE(w->mode(), 2);
        QCOMPARE(field<QTabWidget>(w, "SSTab1")->currentIndex(), 0);
        // The voucher number is the exception: with it empty the focus goes to the card number,
        // not to the number box.
        const QString focus = control == "txt_VNo" ? QStringLiteral("txt_NIC") : control;
        // The focus may move only after the message has been closed, so it is waited for. The null
        // check covers the moment in which no widget has it.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher"), 0);
    }

    // Fourteen digits typed as printed stay whole in the main guest's box and in an extra guest's,
    // to be refused for their length, never cut into a registered guest's card that the stay
    // would then take.
    void fourteenDigitsAsPrintedAreNotCut()
    {
        {
            const db::WritePass fixture;
            // The registered card is the first thirteen of the fourteen digits typed below. If a
            // box dropped the last digit, this guest would be found and the wrong number would
            // pass as his.
            guests::insertGuest(*c, guest("35202-7777777-7", "Registered"));
        }
        const QString typed = QStringLiteral("35202-7777777-77");
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w, QString());
        // Typed key by key, since the printing happens during the typing: after the thirteenth
        // digit the box may already hold a complete card, and the fourteenth must still be added
        // to it.
        enterText(w, "txt_NIC", typed);
        QCOMPARE(field(w, "txt_NIC")->text(), typed);
        button(w, "cmd_New")->click();
        // The main guest's number is refused on Save, with the message on its length. The same
        // text in the extra guest's box is refused earlier, on Add, with a message of its own.
        QCOMPARE(answers.texts(), QStringList{"NIC No Length is Invalid..."});
        field<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
        enterText(w, "txt_NICE", typed);
        QCOMPARE(field(w, "txt_NICE")->text(), typed);
        field(w, "txt_GuestNameE")->setText("A");
        field(w, "txt_FatherNameE")->setText("B");
        field(w, "txt_CellNoE")->setText("03");
        button(w, "cmd_Add")->click();
        // mid(1) leaves out the refusal of the main guest's number checked above, so only what Add
        // said is compared.
        QCOMPARE(answers.texts().mid(1), QStringList{"Extra Guest NIC No is Missing OR Invalid..."});
        // The refused guest must not have become a line, since lines are what the save links to
        // the stay.
        QCOMPARE(w->lines()->rowCount(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher"), 0);
    }

    // A registered card brought into the main guest's box or an extra guest's in every form the
    // guest register takes as the card, by Ctrl+V, by the box's menu, by a drop, or typed at the
    // keyboard (the keypad's signs too): the box shows the printed card and the registered guest at
    // once, before the clerk types his details; what he types then is what the saved check-in
    // writes, under the registered guest, no second one.
    void cardPastedInAGuestBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("given");
        const char *ways[] = {"Ctrl+V", "menu", "drop"};
        for (const char *box : {"txt_NIC", "txt_NICE"}) {
            // Starts again at 0 for each box, so both boxes meet the same pairs. The forms go
            // round the three ways in turn: the first by Ctrl+V, the second by the menu, the third
            // by a drop, the fourth by Ctrl+V again.
            int i = 0;
            for (const auto &[name, form] : testsupport::cardForms()) {
                const char *way = ways[i++ % 3];
                QTest::addRow("%s, %s, %s", box, name, way) << QString::fromLatin1(box) << QString::fromLatin1(way) << form;
            }
            // Signs a clerk may hit instead of the dash, blanks around it, and a blank after a
            // card already complete. All four must end as the same printed card.
            for (const char *typed : {"35202_7777777_7", "35202=7777777=7", "35202 - 7777777 - 7", "3520277777777 "})
                QTest::addRow("%s, \"%s\" typed", box, typed) << QString::fromLatin1(box) << QStringLiteral("keys") << QString::fromLatin1(typed);
            // The sign takes the place of both dashes, so "*" gives 35202*7777777*7.
            for (const char *sign : {"*", "/", "+", "."})
                QTest::addRow("%s, keypad %s typed", box, sign) << QString::fromLatin1(box) << QStringLiteral("keypad")
                                                             << QStringLiteral("35202") + QLatin1String(sign) + QStringLiteral("7777777") + QLatin1String(sign) + u'7';
        }
    }
    void cardPastedInAGuestBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, way);
        QFETCH(QString, given);
        // The guest is registered before the window opens, so the lookup can find him as soon as
        // the box holds his card.
        const qint64 registered = testdb::asFixture([&] { return guests::insertGuest(*c, guest("35202-7777777-7", "Registered")); });
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        // In the extra-guest rows the main guest needs a card of his own for the save to go
        // through. 35202-1111111-1 is not registered, so saving adds him, and the register then
        // has two guests.
        fillNew(w, box == "txt_NIC" ? QString() : QStringLiteral("35202-1111111-1"));
        field<QTabWidget>(w, "SSTab1")->setCurrentIndex(box == "txt_NIC" ? 0 : 1);
        QLineEdit *nic = field(w, box.toLatin1().constData());
        // The page was only just put in front. A box that is not yet visible can't take the focus,
        // and the keys, the menu and the drop all need it in place.
        QTRY_VERIFY(nic->isVisible());
        nic->setFocus();
        QTRY_VERIFY(nic->hasFocus());
        if (way == "Ctrl+V")
            testsupport::pasteWithKeys(nic, given);
        else if (way == "menu")
            QVERIFY(testsupport::pasteFromMenu(nic, given));
        else if (way == "drop")
            testsupport::dropInto(nic, given);
        else    // the key of each character, Shift held for a sign over another, or the keypad's signs
            for (const QChar ch : given) {
                // Only the signs carry the keypad modifier; the digits take the ordinary path in
                // both ways. The character is passed along with the key code because a box inserts
                // the text of the event.
                if (way == "keypad" && !ch.isDigit())
                    QTest::sendKeyEvent(QTest::Click, nic, QTest::asciiToKey(ch.toLatin1()), QString(ch), Qt::KeypadModifier);
                else
                    QTest::keyClick(nic, ch.toLatin1(), QStringLiteral("_+").contains(ch) ? Qt::ShiftModifier : Qt::NoModifier);
            }
        // Checked before Enter or Tab is sent, so the printed form must come from the entry itself
        // and not from leaving the box.
        QCOMPARE(nic->text(), QStringLiteral("35202-7777777-7"));
        const bool main = box == "txt_NIC";
        // The registered guest is shown before anything more is typed.
        QCOMPARE(field(w, main ? "txt_GuestID" : "txt_GuestIDE")->text(), QString::number(registered));
        QCOMPARE(field(w, main ? "txt_GuestName" : "txt_GuestNameE")->text(), QStringLiteral("Registered"));
        if (main) {
            // His new cell number and address, typed as the clerk types them.
            for (const auto &[name, typed] : {std::pair{"txt_CellNo", "0311"}, std::pair{"txt_Address", "New Street"}}) {
                // The lookup has filled these boxes with the registered details. They are selected
                // first, so that the keys replace the text and are not added to it.
                field(w, name)->setFocus();
                field(w, name)->selectAll();
                QTest::keyClicks(field(w, name), QString::fromLatin1(typed));
            }
            // The card's last digit typed again: the same guest, what was typed over him kept.
            nic->setFocus();
            // Moves the cursor to the end without selecting, so Backspace takes just the last
            // digit. The card is then incomplete and its guest dropped, and the 7 looks him up a
            // second time; that second lookup must not write his old cell number over the 0311.
            nic->end(false);
            QTest::keyClick(nic, Qt::Key_Backspace);
            QTest::keyClick(nic, Qt::Key_7);
            QCOMPARE(field(w, "txt_GuestID")->text(), QString::number(registered));
            QCOMPARE(field(w, "txt_CellNo")->text(), QStringLiteral("0311"));
        } else {
            // An extra guest is saved from the lines of the grid, so he has to be added first. The
            // details the lookup brought are complete enough for Add to take them as they are.
            button(w, "cmd_Add")->click();
            QCOMPARE(w->lines()->rowCount(), 1);
        }
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{});
        QCOMPARE(w->mode(), 0);
        const Recordset v = c->query("SELECT VoucherID, GuestID FROM Voucher");
        QCOMPARE(v.rowCount(), 1);
        const Recordset g = c->query("SELECT * FROM Guest WHERE GuestID = ?", {registered});
        // Whatever form was entered, the register must still hold the printed one.
        QCOMPARE(g.text(0, "NIC"), QStringLiteral("35202-7777777-7"));
        if (main) {
            QCOMPARE(v.integer(0, "GuestID"), registered);
            // Still one guest: the check-in went to the registered one and made no second with the
            // same card.
            QCOMPARE(count("SELECT COUNT(*) FROM Guest"), 1);
            QCOMPARE(g.text(0, "CellNo"), QStringLiteral("0311"));
            QCOMPARE(g.text(0, "Address"), QStringLiteral("New Street"));
            QCOMPARE(field(w, "txt_CellNo")->text(), QStringLiteral("0311"));
        } else {
            // Type 0 marks the rows of VoucherDetails2 that link extra guests to a stay.
            QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails2 WHERE VoucherID = ? AND Type = 0 AND GuestID = ?",
                           {v.integer(0, "VoucherID"), registered}),
                     1);
            QCOMPARE(count("SELECT COUNT(*) FROM Guest"), 2);   // the main guest beside him
            QCOMPARE(g.text(0, "GuestName"), QStringLiteral("Registered"));
        }
    }

    // A card free when typed (the main guest's, or an extra guest's in his row), registered on
    // another desk before the Save with other details: the Save says so and writes nothing, the
    // details typed stay where they were typed, and a second Save writes them to that guest.
    void cardRegisteredMeanwhileKeepsWhatWasTyped_data()
    {
        // "extra" chooses whose card is registered in between: the main guest's, held in the
        // boxes, or an extra guest's, held in a line already added.
        QTest::addColumn<bool>("extra");
        QTest::newRow("main guest") << false;
        QTest::newRow("extra guest") << true;
    }
    void cardRegisteredMeanwhileKeepsWhatWasTyped()
    {
        QFETCH(bool, extra);
        const QString card = QStringLiteral("35202-7777777-7");
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w, QString());
        // In this case the main guest has a free card as well, so after the final save the
        // register has two guests, while the main-guest case ends with one.
        if (extra) {
            enterText(w, "txt_NIC", "3520211111111");
            field<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
            enterText(w, "txt_NICE", "3520277777777");
            QCOMPARE(field(w, "txt_GuestIDE")->text(), QStringLiteral("0"));
            enterText(w, "txt_GuestNameE", "Hamid");
            enterText(w, "txt_FatherNameE", "Rashid");
            enterText(w, "txt_CellNoE", "0311");
            // Enter in the last box of the row adds the line, so the number was looked up and
            // found free before the other desk registers it.
            pressEnter(w, "txt_CellNoE");
            QCOMPARE(w->lines()->rowCount(), 1);
        } else {
            enterText(w, "txt_NIC", "3520277777777");
            QCOMPARE(field(w, "txt_GuestID")->text(), QStringLiteral("0"));
            enterText(w, "txt_CellNo", "0311");
        }
        // Stands for the other desk. It must come after the typing and before the first Save; any
        // earlier and the lookup would have found the guest at once.
        const qint64 registered = testdb::asFixture([&] { return guests::insertGuest(*c, guest(card, "Registered")); });
        button(w, "cmd_New")->click();
        // The two cases differ only in the opening words of the message. It names the ID and the
        // name under which the card is now registered, so the clerk can tell whose details the
        // next Save will change.
        QCOMPARE(answers.texts(), QStringList{(extra ? QStringLiteral("Extra Guest N.I.C No. %1").arg(card) : QStringLiteral("This N.I.C No."))
                                              + QStringLiteral(" is Registered to Guest ID %1 (Registered). Nothing has "
                                                               "been Saved: the Details You Typed are Kept. Save Again to Write Them "
                                                               "to That Guest, or Give the N.I.C No. Again to See His Registered "
                                                               "Details...")
                                                    .arg(registered)});
        QCOMPARE(w->mode(), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher"), 0);
        QCOMPARE(field(w, "txt_GuestName")->text(), QStringLiteral("Hamid"));
        if (extra) {
            QCOMPARE(w->lines()->rowCount(), 1);
            // The line now carries the registered guest's ID in its first and last fields, while
            // name, father's name and cell number are still those typed. That is what lets the
            // second Save write to this guest without asking again.
            QCOMPARE(w->lines()->line(0), (DocumentLines::Line{QString::number(registered), card, QStringLiteral("Hamid"),
                                                                QStringLiteral("Rashid"), QStringLiteral("0311"), QString::number(registered)}));
        } else {
            QCOMPARE(field(w, "txt_CellNo")->text(), QStringLiteral("0311"));
            QCOMPARE(field(w, "txt_GuestID")->text(), QString::number(registered));
        }
        button(w, "cmd_New")->click();
        // Still the one message from the first Save: the second goes through without another.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(w->mode(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM Guest"), extra ? 2 : 1);
        QCOMPARE(count(extra ? "SELECT COUNT(*) FROM VoucherDetails2 WHERE GuestID = ?" : "SELECT COUNT(*) FROM Voucher WHERE GuestID = ?",
                       {registered}),
                 1);
        // The typed details have replaced the registered ones in the guest's own record.
        const Recordset g = c->query("SELECT GuestName, FatherName, CellNo, Address FROM Guest WHERE GuestID = ?", {registered});
        QCOMPARE(g.text(0, "GuestName"), QStringLiteral("Hamid"));
        QCOMPARE(g.text(0, "FatherName"), QStringLiteral("Rashid"));
        QCOMPARE(g.text(0, "CellNo"), QStringLiteral("0311"));
        // An extra guest's line gives only his name, father's name and cell number.
        QCOMPARE(g.text(0, "Address"), extra ? QStringLiteral("House 4, Canal View") : QStringLiteral("Street 9"));
    }

    // The longest path of a new check-in: a registered main guest with changes, one registered and
    // one new extra guest, and a voucher number lost to another desk before the save.
    void saveWithGuests()
    {
        const qint64 main = testdb::asFixture([&] { return guests::insertGuest(*c, guest("35202-1111111-1", "Main Old")); });
        const qint64 known = testdb::asFixture([&] { return guests::insertGuest(*c, guest("35202-2222222-2", "Known Extra")); });
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        // In an empty database the first number is 1. The box shows the bare number; the stored
        // VoucherNo has "CI-" before it.
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("1"));
        QCOMPARE(field(w, "txt_Remarks")->text(), QStringLiteral("Check In Card No. 1"));
        fillNew(w, "");
        enterText(w, "txt_NIC", "3520211111111");
        pressEnter(w, "txt_NIC");
        QCOMPARE(field(w, "txt_GuestID")->text(), QString::number(main));
        // Set after the lookup, because finding the guest replaces name and address with the
        // registered ones. Changes made from here on are what the save writes to his record.
        field(w, "txt_GuestName")->setText("Main New");
        field(w, "txt_Address")->setText("Street 9");
        field<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
        enterText(w, "txt_NICE", "3520222222222");
        pressEnter(w, "txt_NICE");
        QCOMPARE(field(w, "txt_GuestIDE")->text(), QString::number(known));
        // The registered guest's details were filled in by the lookup, so Add needs nothing more,
        // while the unregistered one below is typed in full.
        button(w, "cmd_Add")->click();
        enterText(w, "txt_NICE", "3520233333333");
        pressEnter(w, "txt_NICE");
        QCOMPARE(field(w, "txt_GuestIDE")->text(), QStringLiteral("0"));
        field(w, "txt_GuestNameE")->setText("Fresh");
        field(w, "txt_FatherNameE")->setText("Father");
        field(w, "txt_CellNoE")->setText("0301");
        button(w, "cmd_Add")->click();
        QCOMPARE(w->lines()->rowCount(), 2);
        // Another desk takes number 1 meanwhile: this one is saved as 2, and its remark says so.
        voucher(*c, "CI-1", session, roomId, known);
        // Counted after the other desk's voucher is written and just before the save, so the
        // difference is due to the save alone.
        const qint64 guestsBefore = count("SELECT COUNT(*) FROM Guest");
        button(w, "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        QCOMPARE(w->mode(), 0);
        // One more and not three: the main guest and the first extra guest were already
        // registered, only "Fresh" is new.
        QCOMPARE(count("SELECT COUNT(*) FROM Guest"), guestsBefore + 1);
        QCOMPARE(c->scalar("SELECT GuestName FROM Guest WHERE GuestID = ?", {main}).toString(), QStringLiteral("Main New"));
        const Recordset v = c->query("SELECT * FROM Voucher WHERE VoucherNo = 'CI-2'");
        QCOMPARE(v.rowCount(), 1);
        // A stay without a check-out date is one that is still open.
        QVERIFY(v.isNull(0, "CheckOutDate"));
        QCOMPARE(v.text(0, "Remarks"), QStringLiteral("Check In Card No. 2"));
        QCOMPARE(v.integer(0, "GuestID"), main);
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails2 WHERE VoucherID = ? AND Type = 0", {v.integer(0, "VoucherID")}), 2);
        // The window must show the number the record really got, not the 1 it offered when the
        // entry began.
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("2"));
        QCOMPARE(w->lines()->rowCount(), 2);
    }

    // Another desk saves the looked-up guest's address and cell number while this check-in is
    // open. Saved without touching his fields, the check-in keeps that change; an edit that
    // changes his fields is refused with the records' message, the check-in is shown as stored,
    // and the change made again saves.
    void guestChangedOnAnotherDesk()
    {
        // The guest is looked up first and changed on a second connection afterwards, once while a
        // new check-in is open and once during an edit. What decides between the two outcomes is
        // whether the clerk changed the guest's fields.
        const qint64 main = testdb::asFixture([&] { return guests::insertGuest(*c, guest("35202-1111111-1", "Main")); });
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w, "");
        enterText(w, "txt_NIC", "3520211111111");
        pressEnter(w, "txt_NIC");
        QCOMPARE(field(w, "txt_GuestID")->text(), QString::number(main));
        QCOMPARE(field(w, "txt_Address")->text(), QStringLiteral("House 4, Canal View"));
        {
            const testdb::FixtureWrite fixture;
            // Written through another connection, as a second workstation would, so the window
            // gets no sign of it until it saves.
            testdb::second()->exec("UPDATE Guest SET Address = 'Other Desk Street', CellNo = '0333-1112223' WHERE GuestID = ?", {main});
        }
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(w->mode(), 0);
        // The window still held the old address when it saved. Writing its fields without checking
        // whether the clerk had touched them would have undone the other desk's change.
        QCOMPARE(guests::readGuest(*c, main)->Address, QStringLiteral("Other Desk Street"));
        QCOMPARE(guests::readGuest(*c, main)->CellNo, QStringLiteral("0333-1112223"));
        QCOMPARE(field(w, "txt_Address")->text(), QStringLiteral("Other Desk Street"));

        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        // This is a change to the guest's own fields, so this time the save has something to write
        // to a record that has moved on in the meantime.
        field(w, "txt_Profession")->setText("Engineer");
        {
            const testdb::FixtureWrite fixture;
            testdb::second()->exec("UPDATE Guest SET CellNo = '0344-5556667' WHERE GuestID = ?", {main});
        }
        answers.clear();
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("This record was changed on another workstation after you opened it. "
                                                             "It is shown now as it was saved there; please make your change again.")});
        // The window leaves edit mode and shows the stored record, with the new cell number and
        // without "Engineer". The clerk sees what the other desk saved before typing his change
        // again.
        QCOMPARE(w->mode(), 0);
        QCOMPARE(field(w, "txt_CellNo")->text(), QStringLiteral("0344-5556667"));
        QCOMPARE(field(w, "txt_Profession")->text(), QString());
        QCOMPARE(guests::readGuest(*c, main)->Profession, QString());
        // The second try starts from the record as it now stands, so nothing conflicts, and the
        // result holds both the new profession and the other desk's cell number.
        button(w, "cmd_Edit")->click();
        field(w, "txt_Profession")->setText("Engineer");
        answers.clear();
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(w->mode(), 0);
        QCOMPARE(guests::readGuest(*c, main)->Profession, QStringLiteral("Engineer"));
        QCOMPARE(guests::readGuest(*c, main)->CellNo, QStringLiteral("0344-5556667"));
    }

    // Makes the save fail part of the way and expects it to leave no trace in the database, while
    // the entry stays on the screen ready for another try.
    void failedSaveKeepsEntry()
    {
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w);
        field<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
        field(w, "txt_NICE")->setText("35202-3333333-3");
        field(w, "txt_GuestNameE")->setText("Fresh");
        field(w, "txt_FatherNameE")->setText("Father");
        field(w, "txt_CellNoE")->setText("0301");
        button(w, "cmd_Add")->click();
        // The save needs a row in this table for the extra guest's link to the stay. Refusing it
        // makes the save fail although every check on the entry itself has passed.
        refuseInsertsInto(*c, "VoucherDetails2");
        button(w, "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().title, QStringLiteral("Error occured"));
        QCOMPARE(w->mode(), 2);
        QCOMPARE(field(w, "txt_GuestName")->text(), QStringLiteral("Hamid"));
        QCOMPARE(w->lines()->rowCount(), 1);
        // The line must still say "0" for a guest not registered. An ID given during the failed
        // save would point to a guest record that was rolled back with it.
        QCOMPARE(w->lines()->value(0, 0).toString(), QStringLiteral("0"));
        // Neither the voucher nor either of the two new guests may remain, so they all belong to
        // the one transaction that was undone.
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM Guest"), 0);
        // A transaction left open would take in whatever is written next on this connection.
        QVERIFY(!c->inTransaction());
    }

    // Enter in the extra guest's cell number adds the guest and goes back to the row's first box;
    // an empty row has none to add and Enter goes on past the guests to the vehicle.
    void enterInExtraGuestRow_data()
    {
        // "lines" and "focus" are the state after Enter: the number of guests in the grid and the
        // name of the box with the focus.
        QTest::addColumn<QString>("nic");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("complete") << "35202-3333333-3" << "0301" << 1 << "txt_NICE" << QStringList();
        QTest::newRow("empty") << "" << "" << 0 << "txt_VehicleNo" << QStringList();
        // A cell number without a card is not an empty row: it is checked and refused, and the
        // focus goes back to the card number.
        QTest::newRow("no card number") << "" << "0301" << 0 << "txt_NICE"
                                        << QStringList{"Extra Guest NIC No is Missing OR Invalid..."};
    }
    // Only Enter in the cell number is used and never the Add button, so the rows tell apart
    // adding, refusing and passing on.
    void enterInExtraGuestRow()
    {
        QFETCH(QString, nic);
        QFETCH(QString, cell);
        QFETCH(int, lines);
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        field<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
        field(w, "txt_NICE")->setText(nic);
        // Name and father's name are filled only beside a card number. In the row "no card number"
        // the cell number is therefore all there is.
        if (!nic.isEmpty()) {
            field(w, "txt_GuestNameE")->setText("A");
            field(w, "txt_FatherNameE")->setText("B");
        }
        enterText(w, "txt_CellNoE", cell);
        pressEnter(w, "txt_CellNoE");
        // The focus after Enter can be set by a queued call. It is run here, before the focus is
        // read.
        testsupport::runQueued(w);
        QCOMPARE(w->lines()->rowCount(), lines);
        QTEST(QApplication::focusWidget()->objectName(), "focus");
        QTEST(answers.texts(), "messages");
    }

    // One guest is added, refused when added again and taken back, and the grid must follow each
    // step.
    void extraGuestLines()
    {
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        field<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
        addExtraGuest(w, "35202-3333333-3");
        QCOMPARE(answers.count(), 0);
        // Add has emptied the row for the next guest, and the ID is back to "0".
        QCOMPARE(field(w, "txt_GuestIDE")->text(), QStringLiteral("0"));
        addExtraGuest(w, "35202-3333333-3");
        // The same card must not stand in two lines, or the guest would be linked to the stay
        // twice.
        QCOMPARE(answers.last().text, QStringLiteral("This Extra Guest Name Transiction has Been Already Entered..."));
        QCOMPARE(w->lines()->rowCount(), 1);
        // Empties the row of the refused entry, so that what it holds after the double-click can
        // only come from the line.
        button(w, "cmd_Clear")->click();
        // Taking back the only line leaves the grid without lines.
        takeBackFirstLine(w);
        QCOMPARE(w->lines()->rowCount(), 0);
        QCOMPARE(field(w, "txt_NICE")->text(), QStringLiteral("35202-3333333-3"));
        // The grid's own model is asked as well as lines(), to make sure that no blank line is
        // left to be seen.
        QCOMPARE(field<QTableView>(w, "Grid")->model()->rowCount(), 0);
    }

    // An extra guest's card typed otherwise than a line already holds it is that line's guest:
    // refused as entered already, not linked to the stay twice. A number that is no card keeps
    // the characters its check took, also through the line to the register.
    void extraGuestLineHoldsTheStoredForm_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");      // empty: none
        QTest::addColumn<QString>("stored");      // the register's number after the save
        const QString printed = QStringLiteral("35202-3333333-3");
        QTest::newRow("printed, then blanks for dashes") << printed << QStringLiteral("35202 3333333 3") << printed;
        // Thirteen digits with a blank on each side are still a card, so the number stored is the
        // printed one, without the blanks.
        QTest::newRow("blanks around, twice") << QStringLiteral(" 3520233333333 ") << QStringLiteral(" 3520233333333 ") << printed;
        // Full-width digits are other characters than 0 to 9. The card is recognised from them all
        // the same, so the printed form entered next is the same guest.
        QTest::newRow("full-width digits, then printed") << QString::fromUtf8("３５２０２-３３３３３３３-３") << printed << printed;
        // Twelve digits make no card, so nothing is rewritten: the one blank before and the two
        // after must still be there in the register. There is no second guest to try in this row.
        QTest::newRow("twelve digits, blanks around") << QStringLiteral(" 352023333333  ") << QString() << QStringLiteral(" 352023333333  ");
    }
    void extraGuestLineHoldsTheStoredForm()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, stored);
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w);
        field<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
        // The row's boxes are set and Add is pressed at once, without Enter in the number box, so
        // the number has to be brought to its stored form by the time the line is made.
        addExtraGuest(w, first);
        QCOMPARE(answers.texts(), QStringList());
        if (!second.isEmpty()) {
            addExtraGuest(w, second);
            QCOMPARE(answers.texts(), QStringList{"This Extra Guest Name Transiction has Been Already Entered..."});
            button(w, "cmd_Clear")->click();
        }
        QCOMPARE(w->lines()->rowCount(), 1);
        // Taken back, the line's number is added again as it was.
        takeBackFirstLine(w);
        button(w, "cmd_Add")->click();
        // The count stays as it was, at 1 where a duplicate was refused before and at 0 otherwise:
        // adding the line back brings no new message. A line still held somewhere would show up
        // here as a duplicate.
        QCOMPARE(answers.texts().size(), second.isEmpty() ? 0 : 1);
        QCOMPARE(w->lines()->rowCount(), 1);
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        // Counting the joined rows shows two things at once: the stay has one extra guest, and his
        // link leads to a guest who exists.
        QCOMPARE(c->query("SELECT g.NIC FROM VoucherDetails2 d INNER JOIN Guest g ON g.GuestID = d.GuestID WHERE d.Type = 0")
                     .rowCount(), 1);
        QCOMPARE(c->scalar("SELECT g.NIC FROM VoucherDetails2 d INNER JOIN Guest g ON g.GuestID = d.GuestID WHERE d.Type = 0")
                     .toString(), stored);
    }

    // Two stored check-ins: CI-2, which is already used by a check-out and can't be edited, and
    // CI-1, which is edited and saved.
    void editAndUpdate()
    {
        const qint64 g = testdb::asFixture([&] { return guests::insertGuest(*c, guest("35202-1111111-1", "Main")); });
        const qint64 open1 = voucher(*c, "CI-1", session, roomId, g);
        {
            const testdb::FixtureWrite fixture;
            // Gives CI-1 an extra guest, so the edit also has a link that must survive the update.
            c->exec("INSERT INTO VoucherDetails2 (VoucherID, GuestID, Type) VALUES (?, ?, 0)", {open1, g});
        }
        // Written last, so this is the check-in the window opens on. The check-out belonging to it
        // is what must stop the edit.
        voucher(*c, "CI-2", session, roomId, g, QDateTime::currentDateTime(), true);
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_Edit")->click();
        QCOMPARE(answers.last().text, QStringLiteral("This Information is Used In CheckOut Voucher..."));
        QCOMPARE(answers.last().title, QStringLiteral("Dependancy Found"));
        QCOMPARE(int(answers.last().icon), int(ui::Icon::Critical));
        QCOMPARE(w->mode(), 0);

        // Back to the check-in that is still open, where the extra guest's link must appear as a
        // line.
        button(w, "cmd_Previous")->click();
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("1"));
        QCOMPARE(w->lines()->rowCount(), 1);
        // Remembered to tell afterwards whether the link was kept as a row or written again.
        const qint64 oldLink = c->scalar("SELECT VoucherDetailID2 FROM VoucherDetails2 WHERE VoucherID = ?", {open1}).toLongLong();
        answers.clear();
        button(w, "cmd_Edit")->click();
        // Edit asks first. The MessageAnswerer agrees, and so the window is in edit mode on the
        // next line.
        QCOMPARE(answers.last().text, QStringLiteral("Are you sure you want to Edit this Record..."));
        QCOMPARE(w->mode(), 1);
        QCOMPARE(button(w, "cmd_New")->text(), QStringLiteral("&Update"));
        field(w, "txt_VisitPurpose")->setText("Conference");
        answers.clear();
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join('|'), QString());
        QCOMPARE(w->mode(), 0);
        const Recordset v = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {open1});
        QCOMPARE(v.text(0, "VisitPurpose"), QStringLiteral("Conference"));
        // An update notes who made it and when, so ModifyID must be the login of the current user.
        QCOMPARE(v.integer(0, "ModifyID"), qint64(KelvoSecurity::instance().LoginID()));
        QVERIFY(!v.isNull(0, "ModifyDateTime"));
        // Still one link, but not under its old ID: an update removes the links of the stay and
        // writes them anew from the lines. Nothing may therefore hold on to a VoucherDetailID2
        // across an update.
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails2 WHERE VoucherID = ?", {open1}), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails2 WHERE VoucherDetailID2 = ?", {oldLink}), 0);
    }

    // Goes through the ways out of an unfinished entry: closing the window is refused, Esc in a
    // field only moves the focus, and the Cancel button asks and then drops the entry. Only after
    // that does the window close.
    void cancelAndClose()
    {
        voucher(*c, "CI-1", session, roomId, 0);
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("2"));
        // The unsaved entry is counted as record 2 of 2, although the database holds one.
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record:2/2"));
        QVERIFY(!w->close());
        QCOMPARE(answers.texts(), QStringList{"Current Entry Must be Save or Cancel ? "});
        // Esc in a field moves to the purpose of visit and keeps the entry.
        field(w, "txt_NIC")->setFocus();
        // Esc must not reach as far as Cancel, since one stray key would then cost the clerk the
        // whole entry.
        QTest::keyClick(field(w, "txt_NIC"), Qt::Key_Escape);
        QCOMPARE(w->mode(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), field<QWidget>(w, "txt_VisitPurpose"));
        // The Cancel button itself asks, and Yes shows the check-in shown before.
        answers.clear();
        QTest::mouseClick(button(w, "cmd_Close"), Qt::LeftButton);
        QCOMPARE(answers.last().text, QStringLiteral("Cancel the Current Voucher???"));
        QCOMPARE(answers.last().title, QStringLiteral("Voucher Cancellation"));
        QCOMPARE(w->mode(), 0);
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("1"));
        // Watches for the window to be destroyed, which a plain pointer can't show. After a close
        // that is allowed the window must be gone and not just hidden.
        QPointer<frm_CheckIn> alive = w;
        QVERIFY(w->close());
        QTRY_VERIFY(!alive);
    }

    // Esc that closes an open list (F4) closes only the list: the focus stays in its box.
    void escClosesOnlyTheOpenList_data()
    {
        // The two combos of the first page; the test is the same for both.
        QTest::addColumn<QString>("box");
        QTest::newRow("room") << "dbc_Room";
        QTest::newRow("on account of") << "dbc_Account";
    }
    void escClosesOnlyTheOpenList()
    {
        QFETCH(QString, box);
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        auto *combo = field<QComboBox>(w, box.toLatin1().constData());
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        // As the window system delivers them: to the active window, then to the open list.
        QTest::keyClick(w->window()->windowHandle(), Qt::Key_F4);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Lets events still waiting run. If Esc had also reached the window, its move to another
        // field would have taken place by now.
        QTest::qWait(0);
        QCOMPARE(w->mode(), 2);
        // A widget with a focus proxy passes the focus on and is not the focus widget itself, so
        // the proxy's name is expected where there is one.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                 combo->focusProxy() ? combo->focusProxy()->objectName() : combo->objectName());
        QCOMPARE(answers.texts(), QStringList{});
    }

    // The print-style list shows its styles whole ("CheckIn Print A", not "CheckIn P").
    void printStylesShownWhole()
    {
        auto w = open();
        auto *styles = field<QComboBox>(w, "cbo_PrintStyle");
        QStyleOptionComboBox option;
        option.initFrom(styles);
        // The style is asked for the part of the box that holds the text, because the arrow and
        // the frame take some of the width. Comparing with the whole box would pass texts that are
        // in fact cut off.
        const QRect text = styles->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, styles);
        for (int i = 0; i < styles->count(); ++i)
            QVERIFY2(styles->fontMetrics().horizontalAdvance(styles->itemText(i)) <= text.width(),
                     qPrintable(QStringLiteral("%1 in %2 pixels").arg(styles->itemText(i)).arg(text.width())));
    }

    // A room picked from the pick list brings its rent as one chosen in the drop-down does, also
    // over the rent of a room chosen before; the list takes the focus while it is open, as on a desk.
    void pickedRoomBringsItsRent_data()
    {
        // The two ways into the pick list, of which the second also has to replace a rent already
        // in the box.
        QTest::addColumn<bool>("byEnter");     // Enter on the empty box, else F1 over the room chosen
        QTest::newRow("Enter on the empty box") << true;
        QTest::newRow("F1 over another room's rent") << false;
    }
    void pickedRoomBringsItsRent()
    {
        QFETCH(bool, byEnter);
        const qint64 other = room(*c, QStringLiteral("Room 14"), QStringLiteral("1800"));
        qint64 pick = roomId;
        // Takes the place of the real pick list and answers with Room 12. It captures local
        // variables by reference, so it must not outlive this function.
        picklist::setHook([&](const picklist::Request &, const Recordset &) {
            // A real window is shown and activated, so the combo loses the focus and gets it back
            // as it does with the true list. Without that the test would miss whatever the window
            // does on those focus changes.
            QWidget list;
            list.show();
            list.activateWindow();
            // Whether the window became active is not checked here; the value is kept only to
            // satisfy a function whose result should not be ignored.
            [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&list);
            picklist::Result r;
            r.status = picklist::Result::Picked;
            r.value = pick;
            return r;
        });
        auto w = open();
        button(w, "cmd_New")->click();
        auto *rooms = field<QComboBox>(w, "dbc_Room");
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        rooms->setFocus();
        QTRY_VERIFY(rooms->hasFocus());
        if (!byEnter) {
            // Another room is chosen first and brings 1800. The pick that follows must replace it
            // with 2750, so a rent already in the box does not stop the new one.
            rooms->setCurrentIndex(rooms->findData(other));      // chosen in the drop-down
            QCOMPARE(field(w, "txt_RoomRent")->text(), QStringLiteral("1800"));
        }
        QTest::keyClick(rooms, byEnter ? Qt::Key_Return : Qt::Key_F1);
        // The room and the rent are each waited for, since the pick can take effect only after the
        // key event has been handled.
        QTRY_COMPARE(rooms->currentData().toLongLong(), roomId);
        QTRY_COMPARE(field(w, "txt_RoomRent")->text(), QStringLiteral("2750"));
        picklist::setHook({});
    }

    // Delete works on the record shown, whatever the number box says, and refuses a check-in that
    // other vouchers refer to.
    void deleteUsesShownRecord()
    {
        const qint64 main = testdb::asFixture([&] { return guests::insertGuest(*c, guest("35202-1111111-1", "Main")); });
        // CI-1 is the stay with an advance, CI-2 is free of any. CI-2 is written later and is the
        // check-in shown on opening; the CS-1 voucher is not a check-in and does not appear here.
        const qint64 one = voucher(*c, "CI-1", session, roomId, main);
        const qint64 two = voucher(*c, "CI-2", session, roomId, 0);
        voucher(*c, "CS-1", session, roomId, main);
        // An advance of the first stay: its number, guest and check-in time.
        {
            const testdb::FixtureWrite fixture;
            // An advance is tied to its stay by three things: RefVNo holds the stay's number, the
            // guest is the same, and CheckOutDate holds the stay's check-in time. The time is
            // copied from the stored row, so that both are exactly equal.
            c->exec("UPDATE Voucher SET RefVNo = 'CI-1', CheckOutDate = (SELECT VoucherDate FROM Voucher WHERE VoucherID = ?) "
                    "WHERE VoucherNo = 'CS-1'", {one});
        }
        auto w = open();
        MessageAnswerer answers;
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("2"));
        // The box now says 1 while CI-2 is still the record shown. If Delete went by the box, it
        // would aim at the wrong stay.
        field(w, "txt_VNo")->setText("1");            // retyped, not gone to
        button(w, "cmd_Delete")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Are you sure you want to Delete this Record..."));
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {two}), 0);
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("1"));   // the previous one
        answers.clear();
        button(w, "cmd_Delete")->click();
        // The refusal is the only message, so the question whether to delete is not asked for a
        // check-in that can't be deleted.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Advances, Refunds, Services Invoices or a Check Out Refer to This Check In. It Can Not Be "
                                                     "Deleted."));
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'CI-1'"), 1);
    }

    // Numbers repeat from session to session, so the same number can mean different check-ins. The
    // current session is tried first, and an older one is used when the current has no such
    // number.
    void goToNumber()
    {
        const qint32 old = otherSession(*c);
        // CI-7 exists only in the older session and CI-5 in both, while 8 exists in none. These
        // are the three cases tried below.
        const qint64 seven = voucher(*c, "CI-7", old, roomId, 0);
        const qint64 oldFive = voucher(*c, "CI-5", old, roomId, 0);
        const qint64 five = voucher(*c, "CI-5", session, roomId, 0);
        voucher(*c, "CI-9", session, roomId, 0);
        auto w = open();
        MessageAnswerer answers;
        // An empty box and a zero are both no number, refused before any search is made; 8 below
        // is a valid number that is not found, with a message of its own.
        for (const QString &typed : {QString(), QStringLiteral("0")}) {
            field(w, "txt_VNo")->setText(typed);
            button(w, "cmd_GO")->click();
            QCOMPARE(answers.last().text, QStringLiteral("Invalid Voucher No..."));
        }
        // The box's number: "07" is 7, found in the older session.
        field(w, "txt_VNo")->setText("07");
        button(w, "cmd_GO")->click();
        QCOMPARE(w->navigation().CurID, seven);
        field(w, "txt_VNo")->setText("8");
        button(w, "cmd_GO")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Sorry.. Voucher No Not Found..."));
        field(w, "txt_VNo")->setText("5");
        button(w, "cmd_GO")->click();
        // Both sessions have a 5. The current session's is shown, although the older one's was
        // written first.
        QCOMPARE(w->navigation().CurID, five);
        // The same number is asked for again with the older session as the current one, and now
        // leads to that session's check-in.
        gSessionID = old;
        field(w, "txt_VNo")->setText("5");
        button(w, "cmd_GO")->click();
        QCOMPARE(w->navigation().CurID, oldFive);
        field(w, "txt_VNo")->setText("7");
        button(w, "cmd_GO")->click();
        // The place counts the check-ins of both sessions, four in all. CI-7 was written first and
        // stands at 1, so the records are not in the order of their numbers.
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record:1/4"));
    }

    // The check-in's date and time typed as a clerk types them, Shift pressed for a capital and a
    // colon, into the part double-clicked ("\t" a Tab between parts; "Shift+Tab": come back to
    // from the next field; "all": Ctrl+A), finished by Tab, Enter, a click elsewhere, the wheel or
    // Save itself: what is typed into a part is that part, a separator goes on to the next; the
    // check-in is stored at what the parts show, the rest kept. The box shows 16-Dec 04:41 PM of
    // this year.
    void typedDateTimeIsStored_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("typed");      // %1 this year, %2 its last two digits
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDate>("date");
        // The dates are built from the current year so that they stay within the test's session; a
        // fixed year would fall outside it in time.
        const int y = QDate::currentDate().year();
        // The box starts at 04:41 PM. Typing 10 into the hour changes only the hour, PM and the
        // minutes are kept, so 10:41 PM is stored as 22:41.
        QTest::newRow("hour: an hour in the afternoon, Tab") << "hh" << "10" << "Tab" << QTime(22, 41) << QDate(y, 12, 16);
        QTest::newRow("hour: hour and minutes, Enter") << "hh" << "10:30" << "Enter" << QTime(22, 30) << QDate(y, 12, 16);
        // 22 can't be an hour of the 12-hour clock, so it is read as the 24-hour clock: 22:30,
        // whatever AM or PM stood there.
        QTest::newRow("hour: 24-hour clock, Save") << "hh" << "22:30" << "Save" << QTime(22, 30) << QDate(y, 12, 16);
        // The AM typed at the end wins over the PM in the box, so the time is 10:30 and not 22:30.
        QTest::newRow("hour: with AM, a click elsewhere") << "hh" << "10:30 AM" << "a click elsewhere" << QTime(10, 30) << QDate(y, 12, 16);
        // The Tab goes from the hour to the minutes within the same box: 9 becomes 9 PM, 15 the
        // minutes, together 21:15.
        QTest::newRow("hour, Tab, minutes, Save") << "hh" << "9\t15" << "Save" << QTime(21, 15) << QDate(y, 12, 16);
        QTest::newRow("minutes, Tab") << "mm" << "30" << "Tab" << QTime(16, 30) << QDate(y, 12, 16);
        QTest::newRow("minutes, Save") << "mm" << "30" << "Save" << QTime(16, 30) << QDate(y, 12, 16);
        QTest::newRow("AM/PM, Enter") << "AP" << "AM" << "Enter" << QTime(4, 41) << QDate(y, 12, 16);
        QTest::newRow("AM/PM, Save") << "AP" << "am" << "Save" << QTime(4, 41) << QDate(y, 12, 16);
        QTest::newRow("day, the month by name, Tab") << "dd" << "15-Dec-%1" << "Tab" << QTime(16, 41) << QDate(y, 12, 15);
        QTest::newRow("day, the month in lower case, Save") << "dd" << "15-dec-%1" << "Save" << QTime(16, 41) << QDate(y, 12, 15);
        QTest::newRow("the whole form, Enter") << "dd" << "15-Dec-%1 10:30 AM" << "Enter" << QTime(10, 30) << QDate(y, 12, 15);
        QTest::newRow("the whole form over the whole box, Save") << "all" << "15-Dec-%1 10:30 PM" << "Save" << QTime(22, 30) << QDate(y, 12, 15);
        // 15 is the day, the Tab goes on to the month and 11 makes it November. The time in the
        // box is not touched.
        QTest::newRow("day, Tab, the month by number, Enter") << "dd" << "15\t11" << "Enter" << QTime(16, 41) << QDate(y, 11, 15);
        QTest::newRow("day, Tab, the month by name, Save") << "dd" << "15\tnov" << "Save" << QTime(16, 41) << QDate(y, 11, 15);
        QTest::newRow("day, Tab, month, Tab, two-digit year, Tab") << "dd" << "15\t11\t%2" << "Tab" << QTime(16, 41) << QDate(y, 11, 15);
        QTest::newRow("month: a number, Enter") << "MMM" << "11" << "Enter" << QTime(16, 41) << QDate(y, 11, 16);
        QTest::newRow("year: four digits, a click elsewhere") << "yyyy" << "%1" << "a click elsewhere" << QTime(16, 41) << QDate(y, 12, 16);
        QTest::newRow("Shift+Tab back, the day, Enter") << "Shift+Tab" << "15" << "Enter" << QTime(16, 41) << QDate(y, 12, 15);
        // Day and month are typed as 15 November and the wheel is then turned up one step over the
        // month, which gives 15 December. The typed parts must have been read before the step, or
        // the wheel would start from the old date.
        QTest::newRow("day and month, the wheel, Save") << "dd" << "15-11" << "the wheel" << QTime(16, 41) << QDate(y, 12, 15);
    }
    // The data row says where the typing starts, which keys are pressed and how the entry ends.
    // The time is then read from the database and not from the box, so it is what was really
    // stored that counts.
    void typedDateTimeIsStored()
    {
        QFETCH(QString, part);
        QFETCH(QString, typed);
        QFETCH(QString, finish);
        QFETCH(QTime, time);
        QFETCH(QDate, date);
        ui::installTypedDates();
        const int year = QDate::currentDate().year();
        // The clock is set so the new entry starts from a known value, which the parts not typed
        // must keep. It also keeps dates in December from being refused as later than today.
        db::setClock(QDateTime(QDate(year, 12, 16), QTime(16, 41)));
        // Replaced by name and not with arg(), because many of the texts have no marker and some
        // have only one of the two.
        typed.replace("%1", QString::number(year)).replace("%2", QString::number(year % 100));
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w);
        auto *box = field<QDateTimeEdit>(w, "dtp_Date");
        QCOMPARE(box->dateTime(), QDateTime(QDate(year, 12, 16), QTime(16, 41)));
        if (part == "Shift+Tab") {
            // The focus is put on the field after the date box with the Tab reason, and Shift+Tab
            // then goes back into the box as a clerk would.
            field<QWidget>(w, "dbc_Account")->setFocus(Qt::TabFocusReason);
            testsupport::pressKey(w, Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (part == "all") {
            // The click puts the cursor into the hour, and Ctrl+A then has to take the whole box
            // and not just that part.
            testsupport::clickIntoDate(box, int(box->displayFormat().indexOf("hh")) + 1);
            testsupport::pressKey(w, Qt::Key_A, Qt::ControlModifier);
        } else {
            // indexOf finds the first character of the part in the display format; one further
            // lies within the part, so the double-click does not land on the separator before it.
            testsupport::doubleClickIntoDate(box, int(box->displayFormat().indexOf(part)) + 1);
        }
        QCOMPARE(QApplication::focusWidget(), box);
        testsupport::typeKeys(w, typed);
        if (finish == "Tab") {
            testsupport::pressKey(w, Qt::Key_Tab);
        } else if (finish == "Enter") {
            testsupport::pressKey(w, Qt::Key_Return);
        } else if (finish == "a click elsewhere") {
            QTest::mouseClick(field(w, "txt_Remarks"), Qt::LeftButton);
        } else if (finish == "the wheel") {
            // One notch of the wheel is an angle of 120, and a positive value turns upwards. The
            // event is sent straight to the box, with the pointer at its middle.
            const QPointF at = QRectF(box->rect()).center();
            QWheelEvent up(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &up);
        }
        // In these rows the typed text is still pending in the box when Save is pressed. The mouse
        // is used so that the button is pressed as a clerk does it, with press and release events
        // that click() does not send.
        if (finish == "Save" || finish == "the wheel")
            QTest::mouseClick(button(w, "cmd_New"), Qt::LeftButton);
        else
            button(w, "cmd_New")->click();
        db::setClock({});
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        // Compared as one value, so a right time on a wrong day fails, and so does the reverse.
        QCOMPARE(c->query("SELECT VoucherDate FROM Voucher WHERE VoucherID = ?", {w->navigation().CurID}).dateTime(0, "VoucherDate"),
                 QDateTime(date, time));
    }

    // A caption's key pressed in the date box (Alt+V, "Vehicle No" on the page behind) goes on to
    // the window once the parts are read: the date typed is kept, the page behind is shown and the
    // focus goes to the field; what is no date is refused, the page stays and the focus with it.
    // What the clerk sees: the page shown and the focus on it.
    void captionKeyFromTheDateBox_data()
    {
        // "holds" is the date in the box afterwards, and "refusals" the number of messages shown.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QDate>("holds");
        QTest::addColumn<int>("refusals");
        const int y = QDate::currentDate().year();
        QTest::newRow("15 into the day") << "15" << "txt_VehicleNo" << "&2. Extra Details" << QDate(y, 12, 15) << 0;
        QTest::newRow("nothing typed") << "" << "txt_VehicleNo" << "&2. Extra Details" << QDate(y, 12, 16) << 0;
        // There is no thirteenth month, so nothing of it is taken, not even the 31. The box keeps
        // 16 December, one message is shown, and page and focus stay where they are.
        QTest::newRow("31-13: no date") << "31-13" << "dtp_Date" << "&1. Basic Information" << QDate(y, 12, 16) << 1;
    }
    void captionKeyFromTheDateBox()
    {
        QFETCH(QString, typed);
        ui::installTypedDates();
        const int year = QDate::currentDate().year();
        db::setClock(QDateTime(QDate(year, 12, 16), QTime(16, 41)));
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w);
        auto *box = field<QDateTimeEdit>(w, "dtp_Date");
        // Position 1 lies in the day, the first part of the box, so the typed 15 is taken as the
        // day.
        testsupport::clickIntoDate(box, 1);
        QCOMPARE(QApplication::focusWidget(), box);
        testsupport::typeKeys(w, typed);
        // Alt+V belongs to a caption on the page that is not shown. The date box has the focus and
        // sees the key first, so it must read what was typed and then let the key go on.
        testsupport::pressKey(w, Qt::Key_V, Qt::AltModifier);
        QTest::qWait(20);   // a refusal of the box left is said once the focus settles
        db::setClock({});
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTEST(focus->objectName(), "focus");
        auto *pages = w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        QTEST(pages->tabText(pages->currentIndex()), "page");
        // Having the focus is not enough: a field on a hidden page could have it too. The field
        // must be visible and belong to the page now in front.
        QVERIFY2(focus->isVisible() && pages->currentWidget()->isAncestorOf(focus), "the focus is on the page shown");
        QTEST(box->date(), "holds");
        QTEST(int(answers.count()), "refusals");
    }

    // A check-in of yesterday typed part by part, the day, Tab, the month, is billed one day at the
    // check-out today: the day typed is the day stored, whatever the month typed after it.
    void typedPartByPartIsBilledItsDays()
    {
        ui::installTypedDates();
        // This test also opens the check-out window, for which init() grants no right.
        testsupport::grantRights({{"mnuCheckIn", kAllRights}, {"mnuCheckOut", kAllRights}});
        const int year = QDate::currentDate().year();
        db::setClock(QDateTime(QDate(year, 12, 17), QTime(10, 0)));
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w);
        // The rent is set apart from fillNew's 3000, so that the amount shown at the check-out can
        // be recognised as coming from this stay.
        field(w, "txt_RoomRent")->setText(QStringLiteral("4500"));
        auto *box = field<QDateTimeEdit>(w, "dtp_Date");
        testsupport::doubleClickIntoDate(box, 1);
        // 16 goes into the day, the Tab moves on and 12 goes into the month. If the second number
        // were taken for the day, or the first one lost, the stay would count other days.
        testsupport::typeKeys(w, QStringLiteral("16\t12"));
        testsupport::pressKey(w, Qt::Key_Return);
        QTest::mouseClick(button(w, "cmd_New"), Qt::LeftButton);
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        const QDateTime stored =
            c->query("SELECT VoucherDate FROM Voucher WHERE VoucherID = ?", {w->navigation().CurID}).dateTime(0, "VoucherDate");
        // The number is read from the window after saving, when it is the one the check-in was
        // stored under.
        const QString number = field(w, "txt_VNo")->text();
        auto *out = m_work->openNew<frm_CheckOut>();
        button(out, "cmd_New")->click();
        // From 16 December 10:00 to 17 December 10:00 is one day, so the room charge is once the
        // rent, 4500. The check-out time is set outright because its typing is not what is tested
        // here.
        field<QDateTimeEdit>(out, "dtp_Date")->setDateTime(QDateTime(QDate(year, 12, 17), QTime(10, 0)));
        field(out, "txt_CVNo")->setText(number);
        // Fetches the check-in by its number into the check-out, which then works out the days and
        // the charges.
        button(out, "cmd_GOC")->click();
        db::setClock({});
        QCOMPARE(answers.texts().join(" | "), QString());
        // Stored, days, room charges.
        QCOMPARE((QStringList{stored.toString("dd-MM hh:mm"), field(out, "txt_Days")->text(), field(out, "txt_RoomCharges")->text()}).join(" | "),
                 QStringLiteral("16-12 10:00 | 1 | 4500"));
    }

    // A date of birth typed with a year of two digits is the year nearest the one the box shows,
    // but never one still to come: over 01-Jan-1980, "29" is 1929, "90" is 1990.
    void birthYearInTwoDigitsIsStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        // Around 1980, 29 could be 1929, which is 51 years off, or 2029, which is 49. The nearer
        // one is 2029, but it is still to come in 2026, so 1929 is taken.
        QTest::newRow("29") << "29" << QDate(1929, 1, 1);
        // 1990 is ten years from 1980 and already past, so the nearest year stands as it is.
        QTest::newRow("90") << "90" << QDate(1990, 1, 1);
    }
    void birthYearInTwoDigitsIsStored()
    {
        QFETCH(QString, typed);
        ui::installTypedDates();
        // The clock is fixed because the outcome for 29 depends on it: from 2029 on, that year
        // would no longer lie in the future.
        db::setClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        auto w = open();
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w);
        auto *birth = field<QDateEdit>(w, "dtp_DOBirth");
        QCOMPARE(birth->date(), QDate(1980, 1, 1));
        testsupport::doubleClickIntoDate(birth, int(birth->displayFormat().indexOf("yyyy")) + 1);
        testsupport::typeKeys(w, typed);
        QTest::mouseClick(button(w, "cmd_New"), Qt::LeftButton);
        db::setClock({});
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        // The guest is new and found again by the card number fillNew gives by default.
        QTEST(c->query("SELECT DOB FROM Guest WHERE NIC = ?", {QStringLiteral("35202-7777777-7")}).date(0, "DOB"), "stored");
    }

    // "flag" permits changes to vouchers of earlier days, "readOnly" is the mark on the voucher,
    // and "editDelete" gives the expected state of Edit and Delete as two digits.
    void backDateLock_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QVariant>("readOnly");
        QTest::addColumn<bool>("today");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("editDelete");
        const QVariant null;
        QTest::newRow("today, all") << false << null << true << kAllRights << "11";
        // The mark has no effect on a check-in of today, as this row shows; it locks only one of
        // an earlier day.
        QTest::newRow("today, read-only") << false << QVariant(1) << true << kAllRights << "11";
        // Without the flag yesterday's check-in is locked even though it is not marked, so the
        // flag is needed first and the mark can only take the permission back.
        QTest::newRow("yesterday, no flag") << false << QVariant(0) << false << kAllRights << "00";
        QTest::newRow("yesterday, flag, NULL") << true << null << false << kAllRights << "11";
        QTest::newRow("yesterday, flag, 0") << true << QVariant(0) << false << kAllRights << "11";
        QTest::newRow("yesterday, flag, read-only") << true << QVariant(1) << false << kAllRights << "00";
        // The date lock and the user's rights are applied together: today's check-in is open, but
        // the right to edit does not switch Delete on.
        QTest::newRow("today, edit only") << false << null << true << "EDIT" << "10";
        QTest::newRow("yesterday, flag, delete only") << true << null << false << "DELETE" << "01";
    }
    void backDateLock()
    {
        QFETCH(bool, flag);
        QFETCH(QVariant, readOnly);
        QFETCH(bool, today);
        QFETCH(QString, rights);
        {
            const testdb::FixtureWrite fixture;
            // Removes the full rights from init(), so that only those of the row count.
            c->exec("DELETE FROM LoginInfo");
            c->exec("DELETE FROM sec_RightsObjects");
        }
        testsupport::grantRights({{"mnuCheckIn", rights}});
        // A global setting, written before the window opens and set anew by each row, so the order
        // of the rows does not matter.
        gModifyBackDateVouchers = flag;
        // Eight in the morning of today or of yesterday. The lock is about the day, and one day
        // back is the nearest case on the other side of it.
        const QDateTime when(QDate::currentDate().addDays(today ? 0 : -1), QTime(8, 0));
        const qint64 id = voucher(*c, "CI-1", session, roomId, 0, when);
        if (readOnly.isNull()) {
            // ReadOnly is NOT NULL in this schema: a NULL stands for a row the flag was never set on.
            QCOMPARE(c->scalar("SELECT ReadOnly FROM Voucher WHERE VoucherID = ?", {id}).toInt(), 0);
        } else {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET ReadOnly = ? WHERE VoucherID = ?", {readOnly, id});
        }
        auto w = open();
        const QString got = QString(button(w, "cmd_Edit")->isEnabled() ? "1" : "0")
            + (button(w, "cmd_Delete")->isEnabled() ? "1" : "0");
        QTEST(got, "editDelete");
    }

    // Print with both styles, then Auto Print after a save. The reports are caught before they go
    // to a printer or a viewer, and are examined by template, title and data.
    void prints()
    {
        const qint64 g = testdb::asFixture([&] { return guests::insertGuest(*c, guest("35202-1111111-1", "Main")); });
        const qint64 id = voucher(*c, "CI-1", session, roomId, g, QDateTime(QDate::currentDate(), QTime(22, 15)));
        {
            const testdb::FixtureWrite fixture;
            // Payment mode 1 is shown as "BTC", in the window as in the report, so the same text
            // is expected in both places.
            c->exec("UPDATE Voucher SET MOP = 1 WHERE VoucherID = ?", {id});
        }
        auto w = open();
        // Made before the first print, because it can only collect reports printed while it
        // exists.
        printing::ReportCapture capture;
        QCOMPARE(field<QComboBox>(w, "Cbo_MOP")->currentText(), QStringLiteral("BTC"));
        button(w, "cmd_Print")->click();
        QCOMPARE(capture.count(), 1);
        const report::Report &a = *capture.last().report;
        QCOMPARE(a.templateName(), QStringLiteral("rpt_CheckIn"));
        QCOMPARE(a.reportTitle(), frm_CheckIn::PrintTitle);
        QCOMPARE(a.dataSource().rowCount(), 1);
        // The report template takes its fields from this data, so a column added or dropped here
        // has to be matched there.
        QCOMPARE(a.dataSource().columnCount(), 29);
        QCOMPARE(a.dataSource().text(0, "MOP"), QStringLiteral("BTC"));
        // The date is written with the C locale, so the month's name does not change with the
        // language of the machine.
        QCOMPARE(a.parameterValue(2).toString(), "Dated: " + QLocale::c().toString(QDate::currentDate(), "dd-MMM-yyyy"));
        QVERIFY(!capture.last().autoPrint);
        // The second style is a slip that also serves other entries: it has 14 columns, among them
        // an amount, which is 0 for a check-in, and a type name that says what the slip is for.
        field<QComboBox>(w, "cbo_PrintStyle")->setCurrentIndex(1);
        button(w, "cmd_Print")->click();
        const report::Report &b = *capture.last().report;
        QCOMPARE(b.templateName(), QStringLiteral("rpt_SlipD"));
        QCOMPARE(b.dataSource().columnCount(), 14);
        QCOMPARE(b.dataSource().decimal(0, "Amount"), Decimal(0));
        QCOMPARE(b.dataSource().text(0, "RTypeName"), QStringLiteral("CHECK IN ENTRY"));
        QCOMPARE(b.reportTitle(), QStringLiteral("CHECK-IN INFROMATION SLIP"));

        // Auto Print after a save prints the saved check-in, without a viewer.
        field<QCheckBox>(w, "chk_AutoPrint")->setChecked(true);
        field<QComboBox>(w, "cbo_PrintStyle")->setCurrentIndex(0);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        fillNew(w);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        // Two prints by the button and one from the save. A higher count would mean that the save
        // printed more than once.
        QCOMPARE(capture.count(), 3);
        QVERIFY(capture.last().autoPrint);
        // The report must show the check-in just saved and not CI-1, which was on the screen
        // before the new entry began.
        QCOMPARE(capture.last().report->dataSource().text(0, "VoucherNo"), QStringLiteral("CI-2"));
        QCOMPARE(capture.last().report->dataSource().text(0, "GuestName"), QStringLiteral("Hamid"));
    }
};

// Provides the program's main function for this class. The .moc file is included below it because
// the class with Q_OBJECT stands in a .cpp file, and its generated code needs to see the full
// definition.
MARLO_DB_TEST_MAIN(TestCheckIn)
#include "tst_checkin.moc"

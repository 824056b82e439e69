// The check-out window on both engines, as a child window of a work area under a real window
// system: opening and the board's button, the lookup filling the three grids and the bill, the
// charge edits, a save end to end, a save beside another desk's transfer of the stay's documents,
// the lookup of closed stays, the lock, delete, and the prints.
#include "frm_CheckOut.h"
#include "checkoutfixture.h"
#include "frontdeskwindows.h"
#include "frontdesktest.h"
#include "twostays.h"

#include "accounttransfer.h"
#include "dispatch.h"
#include "frm_MainScreenA.h"
#include "msganswer.h"
#include "printing.h"
#include "report.h"
#include "testdb.h"
#include "workarea.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using testsupport::kAllRights;

// A new check-out refused because its stay's documents changed on another desk since the lookup.
const QString kLookedUpChanged = QStringLiteral("What this entry looked up was changed on another workstation after you opened it, "
                                                "so nothing has been saved. The entry now shows it as it was saved there and keeps "
                                                "the rest of what you typed; please check it and press Save again.");

// Each test drives the real window through its child widgets by object name and then checks the
// database through a separate connection. Qt Test runs init() and cleanup() around every test
// function and again for each data row, so no test relies on what an earlier one stored. In the
// mode() values used throughout, 0 is browsing, 1 editing a stored check-out and 2 entering a new
// one. cmd_New starts an entry in mode 0 and saves it in the other two.
class TestCheckOut : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    // The open stay that init() stores before each test, and the ids that go with it. Its check-in
    // number is 7, which is why the tests look up "7"; it belongs to guest Saleem in room 101, and
    // its rent comes to 1000 a day in the bills below.
    checkoutfx::Stay s;
    std::unique_ptr<testsupport::WorkArea> m_work;
    // Read once in init(), so that the fixture's dates, the dates typed and the dates expected are
    // all counted from one day.
    QDate today;

    frm_CheckOut *open() { return m_work->openNew<frm_CheckOut>(); }
    // Finds a child by object name and type, a line edit unless told otherwise. The result is null
    // when the name or the type does not match, and the callers use it without checking, so a
    // renamed widget crashes the test rather than failing a comparison.
    template <class T = QLineEdit> static T *field(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return field<QPushButton>(w, name); }
    static QString text(QWidget *w, const char *name) { return field(w, name)->text(); }
    // Gives each row as columns 2 to 5 joined with spaces: document number, date, amount and name.
    // Columns 0 and 1 are left out. Every cell read must hold an item, because item() returns null
    // for a cell that was never set.
    static QStringList gridRows(QWidget *w, const char *name)
    {
        auto *g = field<QTableWidget>(w, name);
        QStringList rows;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int col = 2; col < 6; ++col)
                cells << g->item(r, col)->text();
            rows << cells.join(" ");
        }
        return rows;
    }
    // New, the check-out time, the stay looked up.
    void lookUp(QWidget *w, const QString &number, const QDateTime &out)
    {
        // New is pressed only from browse mode. The same button saves during an entry, so pressing
        // it in mode 1 or 2 would store the check-out instead of looking up a stay. The cast is
        // unchecked: w has to be a frm_CheckOut.
        if (static_cast<frm_CheckOut *>(w)->mode() == 0)
            button(w, "cmd_New")->click();
        // The time goes in before the look-up, so the first bill shown is already the one for that
        // check-out time.
        field<QDateTimeEdit>(w, "dtp_Date")->setDateTime(out);
        field(w, "txt_CVNo")->setText(number);
        button(w, "cmd_GOC")->click();
    }
    // The C locale keeps the month names English whatever the machine's settings, since the result
    // is compared with grid cells and message texts.
    QString day(int offset) const { return QLocale::c().toString(today.addDays(offset), QStringLiteral("dd-MMM-yyyy")); }

private slots:
    void init()
    {
        // The order matters here: the stay needs the fresh database, the desk needs the stay's
        // session, and the rights and globals must stand before a test opens a window in the work
        // area.
        c = &testdb::fresh();
        today = QDate::currentDate();
        // The stay: in two days ago at 23:00, out today at 09:00.
        s = checkoutfx::stay(*c, QDateTime(today.addDays(-2), QTime(23, 0)));
        frontdesktest::openDesk(*c, s.session);
        gCustomerParentAccount = 130000;
        testsupport::grantRights({{"mnuCheckOut", kAllRights}});
        m_work = std::make_unique<testsupport::WorkArea>();
        // Several tests depend on keyboard focus and window activation, so a work area that did
        // not become active fails here rather than later in a less obvious place.
        QVERIFY(m_work->isActive());
    }
    void cleanup()
    {
        // The work area goes first and takes its windows with it. The printer hook is global and
        // may hold references to a test's local variables, as in billPrintedToPdf(), so it must
        // not outlive the test.
        m_work.reset();
        testsupport::closeViewers();
        printing::setPrinterHook({});
    }

    void menuKeyAndBoardOpenTheWindow()
    {
        // The window registry is shared by the whole process. It is emptied before registering, so
        // that the key is resolved by this registration alone, and again at the end so that
        // nothing carries over to other tests.
        shell::unregisterAllWindows();
        registerFrontDeskWindows();
        QCOMPARE(shell::windowForMenuKey("mnuCheckOut"), QStringLiteral("frm_CheckOut"));
        auto *board = new frm_MainScreenA;
        m_work->open(board);
        board->findChild<QPushButton *>("Cmd_CheckOut")->click();
        // Asking for the window by name must bring back the one that the board's button opened.
        // The count of check-out windows further down proves it: a second window would make it 2.
        QWidget *w = shell::showWindow("frm_CheckOut");   // the one the button opened
        QVERIFY(qobject_cast<frm_CheckOut *>(w));
        QVERIFY(m_work->waitActive(w));
        QCOMPARE(w->windowTitle(), QStringLiteral(" Check Out Entry"));
        QCOMPARE(field<QComboBox>(w, "Cbo_StayType")->currentText(), QStringLiteral("24 Hours"));
        QCOMPARE(field<QComboBox>(w, "cbo_PrintStyle")->currentText(), QStringLiteral("CHECKOUT BILL A"));
        QCOMPARE(field<QComboBox>(w, "dbc_Account")->currentText(), QStringLiteral("Walk-in Guests"));
        int windows = 0;
        for (QWidget *top : m_work->area()->findChildren<frm_CheckOut *>())
            windows += top ? 1 : 0;
        QCOMPARE(windows, 1);
        shell::unregisterAllWindows();
    }

    void noAccountsNoWindow()
    {
        {
            // The fixture object lives only for this block, so the direct writes are over before
            // the window opens and reads the accounts.
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM ReceiptType");
            c->exec("DELETE FROM Accounts");
        }
        MessageAnswerer answers;
        auto *w = new frm_CheckOut;
        // The window may be hidden or destroyed when it gives up. The QPointer turns null on
        // destruction, so the wait below accepts either outcome without touching a dead object.
        QPointer<QWidget> alive(w);
        m_work->open(w);
        // Closing may need the event loop, so the check is retried until it holds or times out.
        QTRY_VERIFY(!alive || !alive->isVisible());
        QCOMPARE(answers.texts(), QStringList{"No Account No is  Defined. Please First Make At least One Account."});
    }

    void lookupFillsTheGridsAndTheBill()
    {
        // Each document is here for one case: CS-3, CS-12 and CS-9 are plain advances, CS-14 is
        // dated after the check-out, CS-5 belongs to another guest and must not appear, and RF-4
        // is a refund that belongs in the third grid.
        checkoutfx::slip(*c, s, "CS-3", today.addDays(-2), "1500");
        checkoutfx::slip(*c, s, "CS-12", today, "700");
        checkoutfx::slip(*c, s, "CS-9", today, "300");
        checkoutfx::slip(*c, s, "CS-14", today.addDays(1), "900");
        checkoutfx::slip(*c, s, "CS-5", today.addDays(-1), "400", s.otherGuest);
        checkoutfx::slip(*c, s, "RF-4", today.addDays(-1), "250");
        // SI-2 still has 1000 - 200 = 800 to pay and is listed with that amount. SI-3 is paid in
        // full, 600 - 600 = 0, and must stay out of the grid.
        checkoutfx::invoice(*c, s, "SI-2", today.addDays(-1), "1000", "200", "50");
        checkoutfx::invoice(*c, s, "SI-3", today.addDays(-1), "600", "600");
        auto *w = open();
        MessageAnswerer answers;
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        QCOMPARE(answers.texts().join(" | "), QString());
        // The stay's every advance, also one dated after the check-out (which the save refuses).
        QCOMPARE(gridRows(w, "Grid"), (QStringList{"CS-3 " + day(-2) + " 1500 Guest Receipts", "CS-12 " + day(0) + " 700 Guest Receipts",
                                                   "CS-9 " + day(0) + " 300 Guest Receipts", "CS-14 " + day(1) + " 900 Guest Receipts"}));
        QCOMPARE(gridRows(w, "GridSrvs"), QStringList{"SI-2 " + day(-1) + " 800 party SI-2"});
        QCOMPARE(gridRows(w, "GridExp"), QStringList{"RF-4 " + day(-1) + " 250 Guest Receipts"});
        QCOMPARE(text(w, "txt_GuestName"), QStringLiteral("Saleem"));
        QCOMPARE(text(w, "txt_CompanyName"), QStringLiteral("Raza Traders"));
        QCOMPARE(field<QComboBox>(w, "dbc_Room")->currentText(), QStringLiteral("101"));
        QCOMPARE(field<QComboBox>(w, "Cbo_MOP")->currentText(), QStringLiteral("BTC"));
        const QStringList bill{"txt_Days", "txt_RoomCharges", "txt_SrvsCharges", "txt_TotalCharges", "txt_TotalReceipts",
                               "txt_TotalPayments", "txt_Balance"};
        // Reads the boxes in the order of the list above, so the whole bill is compared at once
        // and a failure shows which figure is off.
        auto figures = [&] {
            QStringList out;
            for (const QString &b : bill) out << text(w, qPrintable(b));
            return out;
        };
        // Two days at 1000 make 2000, and with 800 of services the charges are 2800. The receipts
        // are 1500 + 700 + 300 + 900 = 3400, with CS-14 counted in. The refund of 250 is added
        // back: 2800 - 3400 + 250 = -350, a balance in the guest's favour.
        QCOMPARE(figures(), (QStringList{"2", "2000", "800", "2800", "3400", "250", "-350"}));
        // "12 Hours": 34 hours are 2.83 periods.
        field<QComboBox>(w, "Cbo_StayType")->setCurrentIndex(0);
        field<QDateTimeEdit>(w, "dtp_Date")->setDateTime(QDateTime(today, QTime(9, 0)));
        // 34 / 12 = 2.833, kept to two decimals. The room charge is worked out from the rounded
        // figure, 2.83 x 1000 = 2830, not from the exact quotient, which would give 2833.
        QCOMPARE(text(w, "txt_Days"), QStringLiteral("2.83"));
        QCOMPARE(text(w, "txt_RoomCharges"), QStringLiteral("2830"));
        // A later check-out day makes another bill of the same documents.
        field<QComboBox>(w, "Cbo_StayType")->setCurrentIndex(1);
        // Moving the check-out to tomorrow adds a day to the charge but must leave the grids and
        // the receipts as they were looked up, without another press of the look-up button.
        w->findChild<QDateTimeEdit *>("dtp_Date")->setDateTime(QDateTime(today.addDays(1), QTime(9, 0)));
        QCOMPARE(gridRows(w, "Grid").size(), 4);
        QCOMPARE(text(w, "txt_Days"), QStringLiteral("3"));
        QCOMPARE(text(w, "txt_TotalReceipts"), QStringLiteral("3400"));
    }

    void chargeEdits()
    {
        auto *w = open();
        // A miscellaneous charge before any lookup.
        button(w, "cmd_New")->click();
        // Typed key by key because QLineEdit sends textEdited only for user input, not for
        // setText(). With no stay looked up, the bill still counts one day, at a room charge of 0.
        QTest::keyClicks(field(w, "txt_MiscCharges"), "100");
        QCOMPARE(text(w, "txt_Days"), QStringLiteral("1"));
        QCOMPARE(text(w, "txt_RoomCharges"), QStringLiteral("0"));
        QCOMPARE(text(w, "txt_TotalCharges"), QStringLiteral("100"));
        QCOMPARE(text(w, "txt_Balance"), QStringLiteral("100"));
        // A typed room charge counts until the next miscellaneous charge replaces it.
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        // clear() is a change made by the program, and the typing after it is the edit. The total
        // of 5100 is the 5000 typed here plus the miscellaneous 100 from before the look-up, which
        // the look-up has to leave in place.
        field(w, "txt_RoomCharges")->clear();
        QTest::keyClicks(field(w, "txt_RoomCharges"), "5000");
        QCOMPARE(text(w, "txt_TotalCharges"), QStringLiteral("5100"));
        QCOMPARE(text(w, "txt_Days"), QStringLiteral("2"));
        field(w, "txt_MiscCharges")->clear();
        QTest::keyClicks(field(w, "txt_MiscCharges"), "50");
        // The edit of the miscellaneous charge works the room charge out afresh from days and
        // rent, 2 x 1000, so the typed 5000 is gone and the total is 2000 + 50.
        QCOMPARE(text(w, "txt_RoomCharges"), QStringLiteral("2000"));
        QCOMPARE(text(w, "txt_TotalCharges"), QStringLiteral("2050"));
    }

    // The stay's rent shows whole, and the bill and the stored check-out take it as stored.
    void rentIsNeverCut_data()
    {
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("roomCharges");   // two days
        // Both rents have more digits than a single-precision number can hold, and the second is
        // also too large for a 32-bit integer. Twice 12345678.5 is 24691357, so the half must
        // survive until the multiplication.
        QTest::newRow("a half") << "12345678.5" << "24691357";
        QTest::newRow("twelve digits") << "123456789012" << "246913578024";
    }
    void rentIsNeverCut()
    {
        QFETCH(QString, rent);
        QFETCH(QString, roomCharges);
        {
            const testdb::FixtureWrite fixture;
            // Written straight to the check-in before the window opens, so the look-up is the
            // first to read the new rent. It is passed as text, so the test itself adds no
            // rounding.
            c->exec("UPDATE Voucher SET RoomRent = ? WHERE VoucherID = ?", {rent, s.checkInId});
        }
        auto *w = open();
        MessageAnswerer answers;
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        QCOMPARE(text(w, "txt_RoomRent"), rent);
        QCOMPARE(text(w, "txt_RoomCharges"), roomCharges);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        const Recordset v = c->query("SELECT RoomRent, RoomCharges FROM Voucher WHERE VoucherNo = 'CO-1'");
        // Compared as decimal text rather than as a double, so a lost digit or a changed scale
        // cannot slip past a floating-point comparison.
        QCOMPARE(v.decimal(0, "RoomRent").toString(), rent);
        QCOMPARE(v.decimal(0, "RoomCharges").toString(), roomCharges);
    }

    // The bill saved is the one the boxes hold at Save, also when a box changed without an edit
    // signal (the check reads the boxes then, too).
    void saveTakesTheBillOfTheBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("stored");     // RoomCharges, MiscCharges, TotalAmount
        // With no documents on the stay the total is room plus miscellaneous charges: 2000 + 300 =
        // 2300 in the first row, and 5000 + 0 in the second, where the box's own value has to win
        // over days times rent.
        QTest::newRow("misc charges") << "txt_MiscCharges" << "300" << QStringList{"2000", "300", "2300"};
        QTest::newRow("room charges") << "txt_RoomCharges" << "5000" << QStringList{"5000", "0", "5000"};
    }
    void saveTakesTheBillOfTheBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QStringList, stored);
        auto *w = open();
        MessageAnswerer answers;
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        // setText() does not send textEdited, so the window gets no sign of a user edit, and the
        // value can reach the voucher only if the save reads the box.
        field(w, qPrintable(box))->setText(value);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        const Recordset v = c->query("SELECT VoucherID, RoomCharges, MiscCharges, TotalAmount FROM Voucher WHERE VoucherNo = 'CO-1'");
        QCOMPARE((QStringList{v.decimal(0, "RoomCharges").toString(), v.decimal(0, "MiscCharges").toString(),
                              v.decimal(0, "TotalAmount").toString()}),
                 stored);
        // The ledger must agree with the voucher's head: the debit lines of this check-out have to
        // add up to the TotalAmount stored for it.
        QCOMPARE(Decimal::fromVariant(c->scalar("SELECT SUM(Amount) FROM VoucherDetails WHERE VoucherID = ? AND DrOrCr = 'Dr'",
                                                {v.integer(0, "VoucherID")})),
                 Decimal::leading(stored.last()));
    }

    // Follows one check-out through its whole life in a single window: saved, looked up again as a
    // closed stay, edited, then deleted. Each step starts from the state the previous one left, so
    // the order of the blocks cannot be changed.
    void saveEndToEnd()
    {
        checkoutfx::slip(*c, s, "CS-3", today.addDays(-2), "1500");
        checkoutfx::invoice(*c, s, "SI-2", today.addDays(-1), "1000", "200", "50");
        checkoutfx::slip(*c, s, "RF-4", today.addDays(-1), "250");
        auto *w = open();
        MessageAnswerer answers;
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        QTest::keyClicks(field(w, "txt_MiscCharges"), "120");
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        QCOMPARE(text(w, "txt_VNo"), QStringLiteral("1"));
        const Recordset v = c->query("SELECT * FROM Voucher WHERE VoucherNo = 'CO-1'");
        // 2000 for the room, 800 left on SI-2 and 120 miscellaneous make 2920. The services part
        // is also stored by itself, in Expense.
        QCOMPARE(v.decimal(0, "TotalAmount"), Decimal(2920));
        QCOMPARE(v.decimal(0, "Expense"), Decimal(800));
        QCOMPARE(v.text(0, "Remarks"), QStringLiteral("CheckOut / Hotel Services V.No. 1"));
        QCOMPARE(v.integer(0, "BankAccountID"), 130001);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {v.integer(0, "VoucherID")}).toInt(), 6);
        // One row for each document the check-out settles: the advance, the invoice and the
        // refund.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM VoucherDetails2 WHERE VoucherID = ?", {v.integer(0, "VoucherID")}).toInt(), 3);
        // Saving also closes the stay, by dating the check-in's own voucher. The look-up for a new
        // entry relies on this to leave the stay out.
        QVERIFY(!c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {s.checkInId}).isNull());
        // Shown as saved: the stored bill and the settled rows.
        QCOMPARE(text(w, "txt_Balance"), QStringLiteral("1670"));
        // The invoice is settled by now, yet the stored check-out must still list it with the 800
        // it settled, not drop it as paid.
        QCOMPARE(gridRows(w, "GridSrvs"), QStringList{"SI-2 " + day(-1) + " 800 party SI-2"});
        QCOMPARE(text(w, "txt_GuestName"), QStringLiteral("Saleem"));
        QCOMPARE(text(w, "txt_CVNo"), QStringLiteral("7"));

        // New: the closed stay is not found; in edit mode it is.
        button(w, "cmd_New")->click();
        field(w, "txt_CVNo")->setText("7");
        button(w, "cmd_GOC")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Sorry.. No Data Found Against This Check In No..."));
        // This press is a save, as the entry is still open in mode 2. After the failed look-up
        // there is no stay to check out, so it is refused and the entry stays open.
        button(w, "cmd_New")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Please Enter The Check In V.No and Press ? To Find The Stay..."));
        QCOMPARE(w->mode(), 2);
        // click() alone does not move the keyboard focus. Setting it first makes the press act
        // like a user's, with the entry box losing focus before the window cancels.
        button(w, "cmd_Close")->setFocus();
        button(w, "cmd_Close")->click();
        QCOMPARE(w->mode(), 0);
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        answers.clear();
        // The same number that was not found a moment ago is found here, because an edit has to be
        // able to load the stay its own check-out closed.
        button(w, "cmd_GOC")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(gridRows(w, "GridSrvs").size(), 1);
        field(w, "txt_MiscCharges")->clear();
        QTest::keyClicks(field(w, "txt_MiscCharges"), "20");
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        // The miscellaneous charge went from 120 to 20, so the total falls by 100 to 2820.
        QCOMPARE(c->scalar("SELECT TotalAmount FROM Voucher WHERE VoucherNo = 'CO-1'").toString().toDouble(), 2820.0);

        // Delete reopens the stay; the room is occupied again.
        button(w, "cmd_Delete")->click();
        // Deleting must undo both halves of the save: the voucher goes, and the check-in loses its
        // date so that the stay can be checked out again.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'CO-1'").toInt(), 0);
        QVERIFY(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {s.checkInId}).isNull());
        QCOMPARE(w->mode(), 0);
    }

    // Two open stays of number 7: the clerk chooses; the check-out closes the chosen one, refused
    // when another desk closed it first; the stored check-out shows it, and its edit may choose it again.
    void stayOfASharedNumber()
    {
        // The second stay with number 7 starts out closed. While that is so only one stay is open,
        // and the look-up must take it without asking.
        const twostays::Older o = twostays::add(*c, "CI-7", false);
        auto *w = open();
        MessageAnswerer answers;
        {
            twostays::StayChoice choice(o.checkInId);
            lookUp(w, "7", QDateTime(today, QTime(9, 0)));
            QCOMPARE(choice.shown.size(), 0);
            QCOMPARE(text(w, "txt_GuestName"), QStringLiteral("Saleem"));
        }
        twostays::setOpen(*c, o.checkInId, true);
        // This answerer stays in place to the end of the test and collects the lists offered, so
        // shown[0] is the list of the new entry and shown[1] the list of the edit. It picks the
        // older stay each time.
        twostays::StayChoice choice(o.checkInId);
        button(w, "cmd_GOC")->click();
        QCOMPARE(choice.shown.size(), 1);
        QCOMPARE(choice.shown[0].size(), 2);
        // The guest, arrival and rent must be those of the chosen stay. The entry still held
        // Saleem's from the first look-up, and none of that may remain.
        QCOMPARE(text(w, "txt_GuestName"), QStringLiteral("Bano"));
        QCOMPARE(field<QDateTimeEdit>(w, "dtp_CInDate")->dateTime(), o.checkIn);
        QCOMPARE(text(w, "txt_RoomRent"), QStringLiteral("4000"));
        // Stands in for another desk closing the chosen stay between look-up and save. The save
        // has to check the stay again itself, store nothing and keep the entry open, so that the
        // same press succeeds once the stay is open again.
        twostays::setOpen(*c, o.checkInId, false);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Sorry.. This Check In has been Checked Out Meanwhile. The Check Out can't be Saved..."});
        QCOMPARE(w->mode(), 2);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CO-%'").toInt(), 0);
        twostays::setOpen(*c, o.checkInId, true);
        answers.clear();
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        QVERIFY(!c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {o.checkInId}).isNull());
        // Both stays share a number, so closing by number would hit the wrong one as well. Only
        // the chosen check-in may carry a date.
        QVERIFY(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {s.checkInId}).isNull());
        QCOMPARE(text(w, "txt_GuestName"), QStringLiteral("Bano"));
        QCOMPARE(field<QDateTimeEdit>(w, "dtp_CInDate")->dateTime(), o.checkIn);

        // The edit's list holds the open stay and the one this check-out closed.
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        button(w, "cmd_GOC")->click();
        QCOMPARE(choice.shown.size(), 2);
        QCOMPARE(choice.shown[1].size(), 2);
        QCOMPARE(text(w, "txt_GuestName"), QStringLiteral("Bano"));
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QVERIFY(!c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {o.checkInId}).isNull());
        QVERIFY(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {s.checkInId}).isNull());
        QCOMPARE(c->scalar("SELECT GuestID FROM Voucher WHERE VoucherNo = 'CO-1'").toLongLong(), o.guestId);
    }

    // "Auto Print" only in browse mode with a check-out; Cancel shows the first tab; after a delete
    // the focus is on New; the loading text.
    void modesTabsAndFocus()
    {
        {
            // Shown outside the work area, and in its own block, so that it is gone before the
            // window under test opens.
            frm_CheckOut bare;
            bare.show();
            QCOMPARE(bare.statusText(), QStringLiteral("Please wait while loading Products Information"));
            QVERIFY(!field<QCheckBox>(&bare, "chk_AutoPrint")->isEnabled());     // no check-out yet
            bare.close();
        }
        auto *w = open();
        MessageAnswerer answers;
        auto *autoPrint = field<QCheckBox>(w, "chk_AutoPrint");
        QVERIFY(!autoPrint->isEnabled());
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        QVERIFY(!autoPrint->isEnabled());
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QVERIFY(autoPrint->isEnabled());
        button(w, "cmd_Edit")->click();
        QVERIFY(!autoPrint->isEnabled());
        auto *tabs = field<QTabWidget>(w, "SSTab1");
        // Leaves the window on the second tab on purpose, so the index of 0 after the cancel can
        // only come from the cancel itself.
        tabs->setCurrentIndex(1);
        button(w, "cmd_Close")->setFocus();
        button(w, "cmd_Close")->click();
        QCOMPARE(w->mode(), 0);
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(autoPrint->isEnabled());
        button(w, "cmd_Delete")->click();
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CO-%'").toInt(), 0);
        QVERIFY(!autoPrint->isEnabled());
        // The focus may move only once pending events have run, so the comparison is retried
        // rather than made once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button(w, "cmd_New")));
    }

    // Refused inside the save: a services invoice changed on another desk since the lookup (then
    // shown as it now is), a check-out dated before the day of one of the stay's documents.
    void refusedInsideTheSave()
    {
        checkoutfx::invoice(*c, s, "SI-2", today.addDays(-1), "330", "50");
        auto *w = open();
        MessageAnswerer answers;
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        QCOMPARE(text(w, "txt_SrvsCharges"), QStringLiteral("280"));
        {
            const testdb::FixtureWrite fixture;
            // Plays the other desk: the invoice drops from 330 to 305 after the look-up read it.
            // With 50 already paid, the part to settle goes from 280 to 255, and the refused entry
            // must show 2000 + 255 = 2255.
            c->exec("UPDATE Voucher SET NetAmount = 305 WHERE VoucherNo = 'SI-2'");
        }
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{kLookedUpChanged});
        QCOMPARE(w->mode(), 2);
        QCOMPARE(gridRows(w, "GridSrvs"), QStringList{"SI-2 " + day(-1) + " 255 party SI-2"});
        QCOMPARE(text(w, "txt_SrvsCharges"), QStringLiteral("255"));
        QCOMPARE(text(w, "txt_Balance"), QStringLiteral("2255"));
        answers.clear();
        // Half an hour after the arrival, so the time fits the stay itself, but a day before the
        // invoice SI-2. The message has to name the day of that document.
        field<QDateTimeEdit>(w, "dtp_Date")->setDateTime(QDateTime(today.addDays(-2), QTime(23, 30)));
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Entry Date Can't Less Than The Date of its Advances, Refunds or Services Entries " + day(-1)
                                              + "..."});
        QCOMPARE(w->mode(), 2);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CO-%'").toInt(), 0);
        answers.clear();
        // With the date put right, the same entry saves without another look-up, since the first
        // refusal already brought in the new figures. The stored Expense is the 255, not the 280
        // first looked up.
        field<QDateTimeEdit>(w, "dtp_Date")->setDateTime(QDateTime(today, QTime(9, 0)));
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        QCOMPARE(c->scalar("SELECT Expense FROM Voucher WHERE VoucherNo = 'CO-1'").toString().toDouble(), 255.0);
    }

    // A check-out saved in its window while another desk's transfer of the party's data of today
    // moves the stay's documents of today (an invoice, an advance) to a copy of the party, either
    // first. The transfer first: the check-out waits for the documents it settles, finds them moved
    // and is refused; saved again, it settles the invoice on the copy. The check-out first (stopped
    // once it has read its bill): the transfer waits for the documents and moves them after it,
    // the check-out (a document of today) with them.
    void saveBesideATransferOfItsDocuments_data()
    {
        QTest::addColumn<bool>("checkOutFirst");
        QTest::newRow("the transfer first") << false;
        QTest::newRow("the check-out first") << true;
    }
    void saveBesideATransferOfItsDocuments()
    {
        QFETCH(bool, checkOutFirst);
        const qint64 invoice = checkoutfx::invoice(*c, s, "SI-1", today, "300");
        const qint64 advance = checkoutfx::slip(*c, s, "CS-1", today, "700");
        auto *w = open();
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        QCOMPARE(text(w, "txt_SrvsCharges"), QStringLiteral("300"));
        // Each press gets its own answerer, so the result holds only that press's messages. An
        // empty list counts as saved, which makes it comparable with the outcome of the other
        // desk.
        const auto pressSave = [&] {
            MessageAnswerer answers;
            button(w, "cmd_New")->click();
            return answers.texts().isEmpty() ? twodesks::kSaved : answers.texts().join(QStringLiteral(" | "));
        };
        qint64 copy = 0;
        // The pattern matches the query with which the check-out reads its documents. It marks the
        // point where the save is held when the check-out goes first, so changing how that query
        // begins means changing it here too.
        const twodesks::Outcome o = twodesks::pressAndWrite(
            *c, checkOutFirst, QStringLiteral("^SELECT v\\.VoucherID, v\\.VoucherDate, v\\.VoucherNo, v\\.NetAmount"), pressSave,
            [&](db::Connection &desk) {
                // Runs on the other desk's connection and hands back the id of the new account
                // through copy, which the checks below need in either order.
                copy = testdb::asPress([&] { return transfer::createAccountAndTransfer(desk, 130001, s.session, {std::nullopt, today, today}); });
            });
        // The two must really have met, without a deadlock, and the transfer must succeed in both
        // orders. Without the check on the meeting, a run where one finished before the other
        // began would pass and prove nothing.
        QVERIFY2(o.met && o.deadlocks == 0 && o.theirs == twodesks::kSaved, qPrintable(o.text()));
        QCOMPARE(o.mine, checkOutFirst ? twodesks::kSaved : kLookedUpChanged);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE BankAccountID = ? AND VoucherID IN (?, ?)", {copy, invoice, advance})
                     .toLongLong(),
                 qint64(2));
        // The refused check-out must have left no voucher and an open stay. The refusal also
        // reloads the entry, so a second press without a new look-up is enough to save it.
        if (!checkOutFirst) {
            QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CO-%'").toInt(), 0);
            QVERIFY(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {s.checkInId}).isNull());
            QCOMPARE(w->mode(), 2);
            QCOMPARE(pressSave(), twodesks::kSaved);
        }
        // What is left on the invoice is on the copy, where the invoice is: the check-out saved
        // after the move settles it there, one saved before (a document of today) is moved too.
        QCOMPARE(c->scalar("SELECT d.AccountNo FROM VoucherDetails d INNER JOIN Voucher v ON v.VoucherID = d.VoucherID "
                           "WHERE v.VoucherNo = 'CO-1' AND d.AccountNo IN (?, ?)",
                           {130001, copy})
                     .toLongLong(),
                 copy);
        const Recordset v = c->query("SELECT Expense, Discount FROM Voucher WHERE VoucherNo = 'CO-1'");
        QCOMPARE(v.rowCount(), 1);
        QCOMPARE(v.decimal(0, "Expense"), Decimal(300));
        // The bill is the same in both orders: 300 from the invoice in Expense and the 700 of the
        // advance in Discount.
        QCOMPARE(v.decimal(0, "Discount"), Decimal(700));
    }

    void failedSaveKeepsTheEntry()
    {
        // The advance matters here: a settled document is what makes the save write to
        // VoucherDetails2, the table that refuses inserts below.
        checkoutfx::slip(*c, s, "CS-3", today.addDays(-2), "1500");
        auto *w = open();
        MessageAnswerer answers;
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        checkinfx::refuseInsertsInto(*c, "VoucherDetails2");
        button(w, "cmd_New")->click();
        // Only the number of messages is checked, not the wording. What counts is that the voucher
        // and the closing of the stay are undone together, while the window keeps the grid and the
        // bill for another try.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(w->mode(), 2);
        QCOMPARE(gridRows(w, "Grid").size(), 1);
        QCOMPARE(text(w, "txt_RoomCharges"), QStringLiteral("2000"));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CO-%'").toInt(), 0);
        QVERIFY(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {s.checkInId}).isNull());
    }

    void lock_data()
    {
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("backDates");
        QTest::addColumn<bool>("open");
        QTest::newRow("today") << 0 << false << false << true;
        // Back dates are allowed in this row to show that the right to change old vouchers does
        // not open a read-only one.
        QTest::newRow("today, read-only") << 0 << true << true << false;
        QTest::newRow("yesterday") << -1 << false << false << false;
        QTest::newRow("yesterday, back dates allowed") << -1 << false << true << true;
    }
    void lock()
    {
        QFETCH(int, dayOffset);
        QFETCH(bool, readOnly);
        QFETCH(bool, backDates);
        QFETCH(bool, open);
        // Set before the window opens, because the buttons are checked on the check-out it shows
        // at opening, without any further action.
        gModifyBackDateVouchers = backDates;
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RefVNo, GuestID, ReadOnly) VALUES ('CO-1', ?, ?, 'CI-7', ?, ?)",
                    {s.session, QDateTime(today.addDays(dayOffset), QTime(9, 0)), s.guestId, readOnly ? 1 : 0});
        }
        // The fetched variable open hides the method of the same name, so the call needs this->.
        auto *w = this->open();
        QCOMPARE(button(w, "cmd_Edit")->isEnabled(), open);
        QCOMPARE(button(w, "cmd_Delete")->isEnabled(), open);
    }

    void goToNumberStaysInTheSession()
    {
        const qint32 old = checkinfx::otherSession(*c);
        {
            const testdb::FixtureWrite fixture;
            // The number exists and is dated today, so the session is all that keeps it from being
            // found.
            c->exec("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RefVNo, GuestID) VALUES ('CO-5', ?, ?, 'CI-7', ?)",
                    {old, QDateTime(today, QTime(9, 0)), s.guestId});
        }
        auto *w = open();
        MessageAnswerer answers;
        field(w, "txt_VNo")->setText("5");
        button(w, "cmd_GO")->click();
        QCOMPARE(answers.texts(), QStringList{"Sorry.. Voucher No Not Found..."});
    }

    void prints()
    {
        checkoutfx::slip(*c, s, "CS-3", today.addDays(-2), "1500");
        checkoutfx::slip(*c, s, "RF-4", today.addDays(-1), "250");
        checkoutfx::invoice(*c, s, "SI-2", today.addDays(-1), "1000", "200", "50");
        auto *w = open();
        MessageAnswerer answers;
        // Chosen before New is pressed. The 2.83 days checked below show that neither starting the
        // entry nor the look-up puts the stay type back to 24 hours.
        field<QComboBox>(w, "Cbo_StayType")->setCurrentIndex(0);
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        QCOMPARE(text(w, "txt_Days"), QStringLiteral("2.83"));
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());

        // The company name as long as its column holds, on both engines.
        gCompanyName = QStringLiteral("The Grand Marlo Hotel and Conference Centre, Canal Bank Road");
        QCOMPARE(gCompanyName.size(), 60);
        printing::ReportCapture capture;
        auto *style = field<QComboBox>(w, "cbo_PrintStyle");
        style->setCurrentIndex(0);
        button(w, "cmd_Print")->click();
        QCOMPARE(capture.count(), 1);
        const report::Report &a = *capture.last().report;
        QCOMPARE(a.templateName(), QStringLiteral("rpt_CheckOut"));
        QCOMPARE(a.reportTitle(), QStringLiteral("CHECK OUT / HOTEL SERVICES BILL"));
        QCOMPARE(a.dataSource().rowCount(), 1);
        QCOMPARE(a.dataSource().columnCount(), 28);
        QCOMPARE(a.dataSource().text(0, "Days"), QStringLiteral("2.83 Days Stay..."));
        QCOMPARE(a.dataSource().text(0, "GuestCellNo"), QStringLiteral("0300-5550001, "));
        // The refund counts on the guest's side of the bill: 2830 + 800 - 1500 + 250 = 2380.
        QCOMPARE(a.dataSource().decimal(0, "Balance"), Decimal(2830 + 800 - 1500 + 250));
        QCOMPARE(a.parameterValue(2).toString(), "Dated: " + day(0));
        // The first subreport holds the advance and the refund together, CS-3 and then RF-4, and
        // the second holds the invoice with the 800 settled on it.
        QCOMPARE(a.subreport("rpt1.rpt")->dataSource().rowCount(), 2);
        QCOMPARE(a.subreport("rpt1.rpt")->dataSource().text(1, "VoucherNo"), QStringLiteral("RF-4"));
        QCOMPARE(a.subreport("rpt2.rpt")->dataSource().rowCount(), 1);
        QCOMPARE(a.subreport("rpt2.rpt")->dataSource().decimal(0, "NetAmount"), Decimal(800));

        style->setCurrentIndex(1);
        button(w, "cmd_Print")->click();
        QCOMPARE(capture.last().report->templateName(), QStringLiteral("rpt_CPV_Stlyle1_Report"));
        QCOMPARE(capture.last().report->dataSource().rowCount(), 2);
        QCOMPARE(capture.last().report->dataSource().text(0, "BusinessUnitTitle"), gCompanyName);
        style->setCurrentIndex(2);
        button(w, "cmd_Print")->click();
        QCOMPARE(capture.last().report->templateName(), QStringLiteral("rpt_JV_Stlyle1_Report"));
        QCOMPARE(capture.last().report->dataSource().rowCount(), 4);
        QCOMPARE(capture.last().report->dataSource().text(3, "BusinessUnitTitle"), gCompanyName);
        QCOMPARE(answers.texts().join(" | "), QString());

        // Every line on the cash account: B and C have nothing to print, A still prints.
        gCash = 120001;
        {
            const testdb::FixtureWrite fixture;
            // Applies only to the check-out on display, whose id the window's navigation holds.
            // Its rows are changed behind the window, so each print has to read them again.
            c->exec("UPDATE VoucherDetails SET AccountNo = 120001 WHERE VoucherID = ?", {w->navigation().CurID});
        }
        for (int i : {1, 2}) {
            style->setCurrentIndex(i);
            button(w, "cmd_Print")->click();
            QCOMPARE(answers.last().text, QStringLiteral("No Data Found To Preview Report...."));
        }
        // Still the three reports from before: a refused print must show its message and open no
        // viewer. The bill of style A does not depend on the account lines, so it brings the count
        // to 4.
        QCOMPARE(capture.count(), 3);
        style->setCurrentIndex(0);
        button(w, "cmd_Print")->click();
        QCOMPARE(capture.count(), 4);
    }

    void billPrintedToPdf()
    {
        auto *w = open();
        MessageAnswerer answers;
        lookUp(w, "7", QDateTime(today, QTime(9, 0)));
        QTest::keyClicks(field(w, "txt_MiscCharges"), "75.5");
        button(w, "cmd_New")->click();
        QTemporaryDir dir;
        const QString file = dir.filePath("bill.pdf");
        // The hook sends what would go to the printer into a file. It captures the local file name
        // by reference, so it can be used only while this test runs; cleanup() removes it.
        printing::setPrinterHook([&](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
        });
        // With this box ticked the report goes to the printer, and so through the hook, instead of
        // to a viewer. It can be ticked only after the save, since it is enabled in browse mode
        // with a check-out on display.
        field<QCheckBox>(w, "chk_AutoPrint")->setChecked(true);
        button(w, "cmd_Print")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QProcess pdf;
        pdf.start("pdftotext", {"-layout", file, "-"});
        // Needs the pdftotext program on the machine. If it cannot be started, the wait returns
        // false and the test fails here.
        QVERIFY(pdf.waitForFinished());
        const QString t = QString::fromUtf8(pdf.readAllStandardOutput());
        // 2000 for the room and 75.5 typed make 2075.5, which the bill must print with a thousands
        // separator and two decimals.
        QVERIFY2(t.contains("CHECK OUT / HOTEL SERVICES BILL") && t.contains("2,075.50") && t.contains("CO-1"), qPrintable(t));
    }
};

// The class has Q_OBJECT inside a .cpp file, so its generated moc code has to be included below,
// after the class definition; without it the program does not link.
MARLO_DB_TEST_MAIN(TestCheckOut)
#include "tst_checkout.moc"

// A new hotel's first day under a real window system: the first administrator typed in by
// keyboard, the hotel chart and configuration row of a new database (an existing database keeps
// its own), a clerk's check-in, advance, services invoice and check-out with that configuration
// alone, and a desk left running over midnight.
#include "billingwindows.h"
#include "frontdeskwindows.h"
#include "itemwindows.h"
#include "partywindows.h"
#include "tradewindows.h"

#include "config.h"
#include "core/clock.h"
#include "db.h"
#include "decimal.h"
#include "dispatch.h"
#include "kelvosecurity.h"
#include "msganswer.h"
#include "records.h"
#include "recordwindow.h"
#include "schema.h"
#include "testdb.h"
#include "workarea.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testsupport::kAllRights;

namespace {

// The instance is shared by the whole process, so whatever one test sets in it lasts into the next
// unless init and cleanup reset it.
KelvoSecurity &sec() { return KelvoSecurity::instance(); }
const QString kPassword = QStringLiteral("first-day-2024");

// Looks a control up by its object name. T is QLineEdit unless given, and most callers use the
// result without checking it, so the name and the type must both fit the window.
template <class T = QLineEdit> T *field(QWidget *w, const char *name) { return testsupport::findControl<T>(w, QString::fromLatin1(name)); }
QPushButton *button(QWidget *w, const char *name) { return field<QPushButton>(w, name); }
// Sends real key events, so the box goes through the same signals and validation as under a user's
// hands. Tests that only need a value in place call setText instead.
void type(QWidget *w, const char *name, const QString &text)
{
    QLineEdit *box = field(w, name);
    box->setFocus();
    // With the old text selected, the first key replaces it. Otherwise the new text would be added
    // to whatever the window had put there.
    box->selectAll();
    QTest::keyClicks(box, text);
}
// QVERIFY2 returns from this helper only. A missing entry marks the test as failed, but the
// calling test runs on with the list unchanged.
void choose(QWidget *w, const char *name, const QString &text)
{
    auto *list = field<QComboBox>(w, name);
    const int at = list->findText(text);
    QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 lacks \"%2\"").arg(QString::fromLatin1(name), text)));
    list->setCurrentIndex(at);
}
// A result that does not convert to a number, such as NULL, comes out as 0.
qint64 count(const QString &sql, const QVariantList &binds = {}) { return gConnection().scalar(sql, binds).toLongLong(); }

// Every posting of the document as "account Dr|Cr amount", in order.
QStringList postings(const QString &voucherNo)
{
    // Ordering by the detail key makes the list comparable line by line. The inner join gives an
    // empty list for a voucher number that does not exist.
    const Recordset l = gConnection().query(QStringLiteral("SELECT d.AccountNo, d.DrOrCr, d.Amount FROM VoucherDetails d JOIN Voucher v "
                                                           "ON v.VoucherID = d.VoucherID WHERE v.VoucherNo = ? ORDER BY d.VoucherDetailID"),
                                            {voucherNo});
    QStringList out;
    // Each row becomes one string such as "110001 Dr 1000". The side is trimmed so that padding in
    // the column cannot spoil an exact comparison.
    for (int r = 0; r < l.rowCount(); ++r)
        out << QStringLiteral("%1 %2 %3").arg(l.integer(r, QStringLiteral("AccountNo")))
                   .arg(l.text(r, QStringLiteral("DrOrCr")).trimmed(), l.decimal(r, QStringLiteral("Amount")).toString());
    return out;
}

} // namespace

// Each test builds its own database and, where it opens windows, its own work area. The tests
// therefore do not depend on each other's data or order.
class TestFirstDay : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    // Made by the tests that open windows, after the database and the rights are ready. show()
    // uses it without a check, so it must exist before the first window is opened.
    std::unique_ptr<testsupport::WorkArea> m_work;

    // A new database as the program makes it at its first start, its administrator typed in.
    bool newHotel()
    {
        testdb::freshEmpty();
        sec().setConnectionSettings(testdb::currentSettings());
        // Stands in for running the dialog modally: it fills in the three boxes, clicks OK and
        // hands back the dialog's own result, without waiting for a user.
        sec().setModalHook([](QDialog *d) {
            field(d, "txt_LoginName")->setText(QStringLiteral("Owner"));
            field(d, "txt_Password")->setText(kPassword);
            field(d, "txt_ConfirmPassword")->setText(kPassword);
            button(d, "cmd_OK")->click();
            return d->result();
        });
        // Stops before the configuration is read, and the caller's QVERIFY(newHotel()) then ends
        // the test.
        if (!sec().Connect())
            return false;
        LoadConfiguration();
        return true;
    }
    // A window as the menu opens it, in the work area.
    template <class W = RecordWindow> W *show(const char *name)
    {
        QWidget *w = shell::showWindow(QString::fromLatin1(name));
        if (w)
            m_work->waitActive(w);
        testsupport::runQueued(w);
        return qobject_cast<W *>(w);
    }
    // The room, the services group and the service the clerk adds before the first guest.
    qint64 roomGroupAndService()
    {
        // The rate of 2500 is the same as the rent checkIn() types, so the bill at check-out can
        // be compared with one figure.
        const qint64 room = testsupport::addRoom(QStringLiteral("101"), QStringLiteral("2500"));
        const qint64 group = testdb::asFixture([] {
            return gConnection().insertReturning(
                QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (1, 'Kitchen', 0, 1)"), {}, QStringLiteral("GroupID"));
        });
        {
            // Lives only to the end of this block, so the permission to write test data directly
            // is over before any window is used.
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, GroupID, SRate, Discontinue) VALUES (1, 'Tea', ?, 150, 0)"),
                               {group});
        }
        return room;
    }
    // A check-in of a walk-in guest into the room, saved from the window.
    void checkIn(RecordWindow *w, qint64 room, const QString &nic, const QString &name)
    {
        button(w, "cmd_New")->click();
        field(w, "txt_NIC")->setText(nic);
        field(w, "txt_GuestName")->setText(name);
        field(w, "txt_FatherName")->setText(QStringLiteral("Karim"));
        field(w, "txt_Address")->setText(QStringLiteral("Main Road"));
        // This title belongs to account 130001 of the hotel chart, the number the saved voucher is
        // later checked for.
        choose(w, "dbc_Account", QStringLiteral("Walk-in Guests"));
        auto *rooms = field<QComboBox>(w, "dbc_Room");
        // Finds the room by the key stored with the entry, not by its displayed text, so the
        // wording of the list does not matter.
        rooms->setCurrentIndex(rooms->findData(room));
        field(w, "txt_RoomRent")->setText(QStringLiteral("2500"));
        button(w, "cmd_New")->click();
    }

    // A services invoice (its window in new mode) of check-in 1: teas at 150, saved.
    void billTea(QWidget *w, const QString &qty)
    {
        type(w, "txt_CVNo", QStringLiteral("1"));
        button(w, "cmd_GOC")->click();
        type(w, "txt_ItemCode", QStringLiteral("1"));
        type(w, "txt_Qty", qty);
        type(w, "txt_Rate", QStringLiteral("150"));
        // The typed line has to be added to the invoice before the click that saves it.
        button(w, "cmd_AddEntry")->click();
        button(w, "cmd_New")->click();
    }

private slots:
    // Runs once, before all tests. Windows are opened by name, so their registration has to come
    // before the first show().
    void initTestCase()
    {
        testsupport::keepSettingsIn(settingsDir);
        registerFrontDeskWindows();
        registerBillingWindows();
        registerTradeWindows();
        registerItemWindows();
        registerPartyWindows();
    }
    void init()
    {
        sec().reset();
        // Set after the reset, and does nothing, so a request to quit cannot end the test program
        // halfway through.
        sec().setQuitHandler([] {});
    }
    // Qt Test runs this after a failed test too. The windows go first, while the connection and
    // the clock they may use are still in place.
    void cleanup()
    {
        m_work.reset();
        testsupport::closeViewers();
        // Drops the time a test may have fixed, so the next one does not start on 10 March.
        db::setClock({});
        sec().reset();
    }

    // Enter in the name and the password moves on; only Enter in the confirmation presses OK.
    void firstAdministratorByKeyboard()
    {
        testdb::freshEmpty();
        sec().setConnectionSettings(testdb::currentSettings());
        MessageAnswerer answers;
        QStringList steps;
        // The steps are collected here and compared after Connect(), because QVERIFY and QCOMPARE
        // return without a value and this lambda must return an int.
        sec().setModalHook([&](QDialog *d) {
            d->show();
            d->activateWindow();
            // Keyboard focus is dependable only in an active window. If activation fails, the
            // dialog counts as rejected and no steps are recorded, so the test cannot pass.
            if (!QTest::qWaitForWindowActive(d))
                return int(QDialog::Rejected);
            auto *name = field(d, "txt_LoginName");
            auto *password = field(d, "txt_Password");
            auto *confirm = field(d, "txt_ConfirmPassword");
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("Owner"));
            QTest::keyClick(name, Qt::Key_Return);
            steps << QApplication::focusWidget()->objectName();
            QTest::keyClicks(password, kPassword);
            QTest::keyClick(password, Qt::Key_Return);
            // Two entries are added here: where the focus went, and that Enter in the password
            // left the dialog open.
            steps << QApplication::focusWidget()->objectName() << (d->isVisible() ? "open" : "closed");
            QTest::keyClicks(confirm, kPassword);
            QTest::keyClick(confirm, Qt::Key_Return);
            steps << (d->isVisible() ? "open" : "closed");
            return d->result();
        });
        QVERIFY(sec().Connect());
        QCOMPARE(steps, (QStringList{"txt_Password", "txt_ConfirmPassword", "open", "closed"}));
        // Joining the messages, instead of counting them, shows their text in the failure report
        // if there are any.
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LoginInfo")), 1);
    }

    // The program's new database: the hotel chart under the seeded headings and the row naming it.
    void newDatabaseHoldsTheHotelChart()
    {
        QVERIFY(newHotel());
        // Numbers ending in 0000 are the parents under which accounts are opened, as 130001 stands
        // under 130000.
        const QList<std::pair<qint64, const char *>> chart = {
            {110001, "Cash in Hand"}, {130000, "Guest Accounts"}, {130001, "Walk-in Guests"}, {210000, "Suppliers"},
            {410001, "Room Income"}, {410002, "Services Sales"}, {410003, "Service Charges"}, {410004, "Misc Income"},
            {510001, "Discounts Allowed"}, {510002, "Purchases"}};
        for (const auto &[no, title] : chart)
            QCOMPARE(gConnection().scalar(QStringLiteral("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?"), {no}).toString(),
                     QString::fromLatin1(title));
        // Every account has its zero balance row in the session, as the seeded ones do.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Accounts a WHERE NOT EXISTS "
                                      "(SELECT 1 FROM SessionBalances b WHERE b.AccountNo = a.AccountNo)")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AppConfig")), 1);
        // These globals were filled by LoadConfiguration() in newHotel(), so the checks tie the
        // configuration row to the chart above: each setting must hold the number of its own
        // account.
        QCOMPARE(gCash, 110001);
        QCOMPARE(gCustomerParentAccount, 130000);
        QCOMPARE(gSupplierParentAccount, 210000);
        QCOMPARE(gRoomIncomeAccount, 410001);
        QCOMPARE(gSaleAccount, 410002);
        QCOMPARE(gSaleExpenseAccount, 410003);
        QCOMPARE(gMiscIncomeAccount, 410004);
        QCOMPARE(gSaleDiscountAccount, 510001);
        QCOMPARE(gPurchaseAccount, 510002);
        // Unnamed settings take their defaults: the customer and item windows open.
        QCOMPARE(gDefaultCustomerForm, qint16(0));
        QCOMPARE(shell::windowForMenuKey(QStringLiteral("mnuCustomerInfo")), QStringLiteral("frm_CustomerInfo"));
        QCOMPARE(shell::unsetWindowSetting(QStringLiteral("mnuCustomerInfo")), QString());
    }

    // A database made before (here: without the hotel chart) is opened as it is.
    void existingDatabaseKeepsItsOwn()
    {
        db::Connection &c = testdb::fresh();
        {
            const testdb::FixtureWrite fixture;
            // Names the cash account alone. The other settings stay NULL, which lets the last
            // check tell whether preparing the schema filled them in.
            c.exec(QStringLiteral("INSERT INTO AppConfig (Cash) VALUES (110001)"));
        }
        // Counted before schema::prepare(), so that a single account added by it would show.
        const qint64 accounts = count(QStringLiteral("SELECT COUNT(*) FROM Accounts"));
        {
            const db::WritePass start;     // as the program's start holds one
            schema::prepare(c);
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Accounts")), accounts);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AppConfig")), 1);
        // Still NULL: preparing the database did not write the hotel's 130000 into a row that was
        // already there.
        QVERIFY(c.scalar(QStringLiteral("SELECT CustomerParentAccount FROM AppConfig")).isNull());
    }

    // The clerk adds a room, a group and a service, then works the whole stay without opening
    // the configuration.
    void clerksFirstDay()
    {
        QVERIFY(newHotel());
        // Rights are granted for the four menu entries used below, and before the work area and
        // its windows are made.
        testsupport::grantRights({{"mnuCheckIn", kAllRights}, {"mnuAdvances", kAllRights}, {"mnuServices", kAllRights},
                                  {"mnuCheckOut", kAllRights}});
        const qint64 room = roomGroupAndService();
        m_work = std::make_unique<testsupport::WorkArea>();
        QVERIFY(m_work->isActive());
        MessageAnswerer answers;

        RecordWindow *w = show("frm_CheckIn");
        QVERIFY(w);
        checkIn(w, room, QStringLiteral("35202-1234567-1"), QStringLiteral("Saleem"));
        QCOMPARE(answers.texts().join(" | "), QString());
        // Walk-in Guests was chosen by its title, and the saved voucher must carry its number,
        // 130001.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'CI-1' AND BankAccountID = 130001")), 1);

        w = show("frm_CashSlip");
        QVERIFY(w);
        button(w, "cmd_New")->click();
        field(w, "txt_CVNo")->setText(QStringLiteral("1"));
        button(w, "cmd_GOC")->click();
        field(w, "txt_Amount")->setText(QStringLiteral("1000"));
        choose(w, "dbc_RType", QStringLiteral("Guest Receipts"));
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        // The advance of 1000 comes into Cash in Hand, 110001, on the debit side, with an equal
        // credit to 120001.
        QCOMPARE(postings(QStringLiteral("CS-1")), (QStringList{"110001 Dr 1000", "120001 Cr 1000"}));

        w = show("frm_SalesInvoice");
        QVERIFY(w);
        button(w, "cmd_New")->click();
        billTea(w, QStringLiteral("2"));
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'SI-1'")), 1);
        // Two teas at 150 make 300, credited to Services Sales. Only this posting is looked for,
        // so the document may hold others.
        QVERIFY(postings(QStringLiteral("SI-1")).contains(QStringLiteral("410002 Cr 300")));

        w = show("frm_CheckOut");
        QVERIFY(w);
        button(w, "cmd_New")->click();
        field(w, "txt_CVNo")->setText(QStringLiteral("1"));
        button(w, "cmd_GOC")->click();
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'CO-1'")), 1);
        // CI-1 was found above, so a count of 0 here means that the check-out has filled in its
        // date.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'CI-1' AND CheckOutDate IS NULL")), 0);
        const QStringList bill = postings(QStringLiteral("CO-1"));
        // Arrival and departure follow at once, and the stay is still charged one rent of 2500 to
        // Room Income.
        QVERIFY2(bill.contains(QStringLiteral("410001 Cr 2500")), qPrintable(bill.join(" | ")));
        // The whole day balances.
        const Recordset sides = gConnection().query(QStringLiteral(
            "SELECT SUM(CASE WHEN DrOrCr = 'Dr' THEN Amount ELSE 0 END) AS Dr, SUM(CASE WHEN DrOrCr = 'Cr' THEN Amount ELSE 0 END) AS Cr "
            "FROM VoucherDetails"));
        // Sums the postings of all vouchers in the database, which holds only what this test has
        // entered.
        QCOMPARE(sides.decimal(0, QStringLiteral("Dr")), sides.decimal(0, QStringLiteral("Cr")));
    }

    // A window that refuses to open for missing set-up says so before it is ever drawn, and names
    // the setting as the configuration window labels it.
    void refusedWindowsAreNeverDrawn_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("message");
        QTest::newRow("no product") << "frm_SalesInvoice" << "No Product is Defined. Please First Make At least One Product.";
        QTest::newRow("no group") << "frm_ItemsInfo" << "No Group is Defined. Please First Make At least One Group.";
        QTest::newRow("no parent account") << "frm_CustomerInfo"
                                           << "The Parent Account (Customer Parent A/c) is not set in the Application Configuration. "
                                              "Please set it to a General Account first...";
    }
    void refusedWindowsAreNeverDrawn()
    {
        QFETCH(QString, window);
        QFETCH(QString, message);
        QVERIFY(newHotel());
        // Must follow newHotel(), which has just loaded 130000 into it. Only the customer window's
        // row depends on the 0.
        gCustomerParentAccount = 0;
        testsupport::grantRights({{"mnuServices", kAllRights}, {"mnuItemsInfo", kAllRights}, {"mnuCustomerInfo", kAllRights}});
        m_work = std::make_unique<testsupport::WorkArea>();
        QVERIFY(m_work->isActive());
        QStringList seen;
        bool drawn = false;
        // Looks at the windows at the very moment the message is raised. A check after
        // showWindow() returned would miss a window that was drawn briefly and closed again.
        ui::setMessageHook([&](const ui::MessageRecord &m) {
            seen << m.text;
            for (QWidget *w : QApplication::allWidgets())
                drawn = drawn || (qobject_cast<RecordWindow *>(w) && w->isVisible());
            return QMessageBox::Ok;
        });
        // Calls the shell directly, as a refusal is the expected result and there is no window to
        // wait for.
        QVERIFY(!shell::showWindow(window));
        // The hook refers to local variables of this test, so it is removed before they go out of
        // scope.
        ui::setMessageHook({});
        QCOMPARE(seen, QStringList{message});
        QVERIFY(!drawn);
        QVERIFY(m_work->area()->subWindowList().isEmpty());
    }

    // The check-in's room box opens by F4 and as one types, as the other list boxes do.
    void roomBoxOpensByTypingOrF4()
    {
        QVERIFY(newHotel());
        testsupport::grantRights({{"mnuCheckIn", kAllRights}});
        roomGroupAndService();
        // A second room makes the search meaningful: of 101 and 210, only 210 matches the typed
        // "21".
        testsupport::addRoom(QStringLiteral("210"), QStringLiteral("3000"));
        m_work = std::make_unique<testsupport::WorkArea>();
        QVERIFY(m_work->isActive());
        MessageAnswerer answers;
        RecordWindow *w = show("frm_CheckIn");
        QVERIFY(w);
        button(w, "cmd_New")->click();
        auto *rooms = field<QComboBox>(w, "dbc_Room");
        rooms->setFocus();
        // The window system may deliver focus and popup changes a little later, so these checks
        // retry for a while.
        QTRY_VERIFY(rooms->hasFocus());
        // The key goes to whichever widget really holds the focus, which may be the edit line
        // inside the box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QTRY_VERIFY(rooms->view()->isVisible());
        // The list opened by F4 must be gone before typing, so that the popup seen next can only
        // be the completer's.
        rooms->hidePopup();
        QTRY_VERIFY(!rooms->view()->isVisible());
        rooms->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("21"));
        QTRY_VERIFY(rooms->completer()->popup()->isVisible());
        QCOMPARE(rooms->completer()->completionCount(), 1);
        QCOMPARE(rooms->completer()->currentCompletion(), QStringLiteral("210"));
    }

    // A desk left running over midnight: the next document takes the new day and is not locked
    // as a back-dated one; yesterday's is.
    void deskRunningOverMidnight()
    {
        // A day in mid-month, so the step over midnight, from 23:50 on the 10th to 00:10 on the
        // 11th, changes neither month nor year.
        const QDate day(db::today().year(), 3, 10);
        // Set before the database is made, so that the hotel, the check-in and both windows all
        // begin on the first day.
        db::setClock(QDateTime(day, QTime(23, 50)));
        QVERIFY(newHotel());
        testsupport::grantRights({{"mnuCheckIn", kAllRights}, {"mnuServices", kAllRights}});
        const qint64 room = roomGroupAndService();
        m_work = std::make_unique<testsupport::WorkArea>();
        QVERIFY(m_work->isActive());
        MessageAnswerer answers;

        RecordWindow *w = show("frm_CheckIn");
        checkIn(w, room, QStringLiteral("35202-1234567-1"), QStringLiteral("Saleem"));
        QCOMPARE(answers.texts().join(" | "), QString());
        // Opened before midnight on purpose: a date taken only on opening would still be the 10th
        // when the invoice is started.
        RecordWindow *invoice = show("frm_SalesInvoice");
        QVERIFY(invoice);

        // Only the clock moves. Both windows stay open, as on a desk nobody has closed.
        db::setClock(QDateTime(day.addDays(1), QTime(0, 10)));
        button(invoice, "cmd_New")->click();
        QCOMPARE(field<QDateTimeEdit>(invoice, "dtp_Date")->date(), day.addDays(1));
        billTea(invoice, QStringLiteral("1"));
        QCOMPARE(answers.texts().join(" | "), QString());
        // The date box was checked above; this makes sure that the saved row has the new day as
        // well.
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT VoucherDate FROM Voucher WHERE VoucherNo = 'SI-1'")).toDateTime().date(),
                 day.addDays(1));
        // The invoice carries the clock's own day, so it stays open to editing.
        QVERIFY(button(invoice, "cmd_Edit")->isEnabled());

        // In the check-in window, open since yesterday, yesterday's check-in is now a back-dated one.
        field(w, "txt_VNo")->setText(QStringLiteral("1"));
        // Loads check-in 1 again, so that the window judges its date, the 10th, against a clock
        // now at the 11th.
        button(w, "cmd_GO")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QVERIFY(!button(w, "cmd_Edit")->isEnabled());
    }
};

MARLO_DB_TEST_MAIN(TestFirstDay)
#include "tst_firstday.moc"

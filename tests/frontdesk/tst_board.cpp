// The front-desk board on both engines, in a work area under a real window system: the occupied
// and vacant rooms as of the last refresh, a guest's stays by identity-card number, staying
// behind the other windows, and launch buttons that follow the login's rights.
#include "frm_MainScreenA.h"
#include "checkinfixture.h"
#include "frontdesktest.h"

#include "config.h"
#include "dispatch.h"
#include "frm_Main.h"
#include "frontdeskwindows.h"
#include "cardforms.h"
#include "msganswer.h"
#include "partywindows.h"
#include "schema.h"
#include "tradewindows.h"
#include "windowhelpers.h"
#include "testdb.h"
#include "workarea.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QSettings>
#include <QTemporaryDir>

using namespace checkinfx;

// Each test gets a fresh database holding the rooms and vouchers init() writes, and opens the
// board itself. The expected rows in the tests depend on that data, so a room or voucher added to
// init() changes them.
class TestBoard : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    qint32 session = 0;
    qint64 guestId = 0;
    // Held by pointer so that a test can drop the work area early, as the main window test does.
    std::unique_ptr<testsupport::WorkArea> m_work;

    frm_MainScreenA *open() { return m_work->openNew<frm_MainScreenA>(); }
    static QTableWidget *grid(QWidget *w, const char *name) { return w->findChild<QTableWidget *>(QString::fromLatin1(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QString::fromLatin1(name)); }
    // Each row as "column 1|column 7|column 9" (number, room, status) or, for the vacant rooms, "room|status".
    static QStringList rows(QTableWidget *g, QList<int> cols)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            // A cell without an item reads as empty text, so a missing value shows up as a failed
            // comparison instead of a null dereference.
            for (int col : cols)
                cells << (g->item(r, col) ? g->item(r, col)->text() : QString());
            out << cells.join(u'|');
        }
        return out;
    }

private slots:
    void init()
    {
        c = &testdb::fresh();
        session = currentSession(*c);
        gSessionID = session;
        // Advances is named with NOTHING and refunds is not named at all, which gives the tests a
        // refused button beside the permitted ones.
        testsupport::grantRights({{"mnuCheckIn", "ADD NEW"}, {"mnuAdvances", "NOTHING"}, {"mnuServices", "ADD NEW"},
                                  {"mnuCheckOut", "ADD NEW"}});
        // A second session, not the current one, for the check-in that was left open from before.
        const qint32 old = otherSession(*c);
        guestId = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-0000001-1"), QStringLiteral("Ali"))); });
        const qint64 a = room(*c, "A"), b = room(*c, "B"), x = room(*c, "X"), d = room(*c, "D");
        // Discontinued and without rent, yet the tests expect it among the vacant rooms.
        room(*c, "F", "0", 1);
        // Room A counts as occupied although its check-in belongs to the other session; the
        // guest's list of stays, bound to the current session, leaves this one out.
        voucher(*c, "CI-9", old, a, guestId);                                       // open, previous session
        // The check-out stamp lies a day ahead of now, and B is still expected as vacant: having a
        // stamp is what frees the room.
        voucher(*c, "CI-3", session, b, guestId, QDateTime::currentDateTime(), true);   // closed
        // Room X has a voucher without a check-out date, but its number does not start with CI, so
        // X has to stay vacant.
        voucher(*c, "CO-1", session, x, guestId);
        // A fixed date and time, so that the board's formatted text can be compared literally.
        voucher(*c, "CI-10", session, d, guestId, QDateTime(QDate(2026, 3, 5), QTime(14, 30)));
        m_work = std::make_unique<testsupport::WorkArea>();
        QVERIFY(m_work->isActive());
    }
    void cleanup()
    {
        // The work area goes before the registrations, so no board is still open when they are
        // dropped. Clearing them keeps one test's windows from being available to the next.
        m_work.reset();
        shell::unregisterAllWindows();
    }

    void refreshListsTheRoomsOnlyWhenAsked()
    {
        auto *w = open();
        // 10 comes before 9 here, while the guest's list puts 3 before 10. CI-9 is dated on the
        // day of the run, so its date text is taken from the grid itself and is not really
        // checked.
        QCOMPARE((rows(grid(w, "Grid"), {1, 2, 4, 7, 8, 9})),
                 (QStringList{"10|05-Mar-26 02:30 PM|Ali - Karim Bux|D|2500|Booked", "9|" + grid(w, "Grid")->item(1, 2)->text()
                                                                                         + "|Ali - Karim Bux|A|2500|Booked"}));
        // A and D are missing because they are occupied. The status is compared exactly as the
        // board spells it.
        QCOMPARE((rows(grid(w, "Grid_P"), {2, 3, 4})), (QStringList{"B|2500|Vaccant", "F|0|Vaccant", "X|2500|Vaccant"}));
        // A check-in saved elsewhere shows after "Sho&w" only.
        voucher(*c, "CI-11", session, room(*c, "Y"), guestId);
        // The new row is already in the database, so a count of 2 shows that the board works from
        // its last reading; the click then brings it to 3.
        QCOMPARE(grid(w, "Grid")->rowCount(), 2);
        button(w, "cmd_Show")->click();
        QCOMPARE(grid(w, "Grid")->rowCount(), 3);
    }

    void previousStays_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stays");
        // The two stays are CI-3 and CI-10. CI-9 is in the other session and CO-1 is no check-in,
        // though both belong to the same guest.
        QTest::newRow("13 digits, Enter") << "3520200000011" << false << "35202-0000001-1" << "" << 2;
        QTest::newRow("button, empty") << "" << true << "" << "Please Provide the Correct N.I.C No" << 0;
        QTest::newRow("button, letters") << "abc" << true << "abc" << "Please Provide the Correct N.I.C No" << 0;
        // Two digits bring the message, while the five digits in the rows below are searched
        // without one and find nothing.
        QTest::newRow("button, 12") << "12" << true << "12" << "Please Provide the Correct N.I.C No" << 0;
        QTest::newRow("Enter, 12345") << "12345" << false << "12345" << "" << 0;
        QTest::newRow("button, 12345") << "12345" << true << "12345" << "" << 0;
    }
    void previousStays()
    {
        QFETCH(QString, typed);
        QFETCH(bool, button);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(int, stays);
        auto *w = open();
        MessageAnswerer answers;
        auto *nic = w->findChild<QLineEdit *>("txt_NIC");
        nic->setFocus();
        QTest::keyClicks(nic, typed);
        // The fetched bool `button` hides the helper of the same name, hence the class name on the
        // call below.
        if (button)
            TestBoard::button(w, "Cmd_NIC")->click();
        else
            QTest::keyClick(nic, Qt::Key_Return);
        QCOMPARE(nic->text(), shown);
        QCOMPARE(answers.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        // This session's stays of the guest, closed ones included, newest number text first.
        QCOMPARE((rows(grid(w, "Grid_C"), {1, 9})), (stays ? QStringList{"3|Booked", "10|Booked"} : QStringList{}));
        // One changed character has to empty the list, or the stays of one card would stand beside
        // the number of another.
        if (stays) {
            QTest::keyClick(nic, Qt::Key_Backspace);
            QCOMPARE(grid(w, "Grid_C")->rowCount(), 0);
        }
    }

    // A card given however the clerk gives it (keys with any sign between its groups, a paste, a
    // drop) shows the guest's stays at once, the card printed, without Enter.
    void previousStaysOfACardHoweverGiven_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("given");
        QTest::newRow("underscores typed") << "keys" << "35202_0000001_1";
        QTest::newRow("equals signs typed") << "keys" << "35202=0000001=1";
        QTest::newRow("blanks beside the dashes, pasted") << "paste" << "35202 - 0000001 - 1";
        QTest::newRow("a blank after, dropped") << "drop" << "3520200000011 ";
        // The digits are not ASCII, yet the field has to end up with the same ASCII card number as
        // in the other rows.
        QTest::newRow("Urdu digits, pasted") << "paste" << QString::fromUtf8("۳۵۲۰۲-۰۰۰۰۰۰۱-۱");
    }
    void previousStaysOfACardHoweverGiven()
    {
        QFETCH(QString, way);
        QFETCH(QString, given);
        auto *w = open();
        MessageAnswerer answers;
        auto *nic = w->findChild<QLineEdit *>("txt_NIC");
        nic->setFocus();
        // Keys arrive one character at a time, while a paste or a drop brings the whole text at
        // once; the result has to be the same.
        if (way == "keys")
            QTest::keyClicks(nic, given);
        else if (way == "paste")
            testsupport::pasteWithKeys(nic, given);
        else
            testsupport::dropInto(nic, given);
        QCOMPARE(nic->text(), QString("35202-0000001-1"));
        QCOMPARE(answers.texts(), QStringList{});
        QCOMPARE((rows(grid(w, "Grid_C"), {1, 9})), (QStringList{"3|Booked", "10|Booked"}));
    }

    void staysBehindAndLaunchButtonsFollowRights()
    {
        auto *w = open();
        QVERIFY(button(w, "Cmd_CheckIn")->isEnabled());
        QVERIFY(!button(w, "Cmd_Advances")->isEnabled());
        MessageAnswerer answers;
        button(w, "Cmd_CheckOut")->click();
        // This test registers no windows, so even a permitted button ends in the message.
        QCOMPARE(answers.texts(), QStringList{"This window is not available yet."});

        auto *other = new QWidget;
        other->setWindowTitle("other");
        other->resize(300, 200);
        QVERIFY(m_work->open(other));
        auto *board = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        // Activating the board (a click, Ctrl+Tab) leaves it behind.
        QVERIFY(m_work->activate(w));
        QList<QMdiSubWindow *> order = m_work->area()->subWindowList(QMdiArea::StackingOrder);
        // StackingOrder lists from the bottom up, so first() is the lowest window. The check is
        // retried because the board may go back down only after the activation has been handled.
        QTRY_COMPARE(m_work->area()->subWindowList(QMdiArea::StackingOrder).first(), board);
        Q_UNUSED(order);
        QCOMPARE(board->geometry(), m_work->area()->viewport()->rect());
    }

    // After a log-off another login's rights hold: the buttons follow the current login.
    void launchButtonsFollowTheNextLogin()
    {
        auto *w = open();
        QVERIFY(!button(w, "Cmd_Advances")->isEnabled());
        QVERIFY(button(w, "Cmd_CheckIn")->isEnabled());
        // The two rights are swapped while the board stays open, so its buttons must change
        // without the window being opened again. Refunds is again not named and has to stay
        // disabled.
        testsupport::grantRights({{"mnuCheckIn", "NOTHING"}, {"mnuAdvances", "ADD NEW"}});
        shell::applyLoginRights(m_work->area());
        QVERIFY(button(w, "Cmd_Advances")->isEnabled());
        QVERIFY(!button(w, "Cmd_CheckIn")->isEnabled());
        QVERIFY(!button(w, "Cmd_Refunds")->isEnabled());
        QVERIFY(w->isVisible());
    }

    // In the main window's work area (with its toolbar, at the screen's size) the board fills the
    // area, also while and after another window opens there; that window opens with its title bar
    // in the area.
    void windowOpeningInTheMainWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("menuKey");
        QTest::newRow("Customer Information") << "frm_CustomerInfo" << "mnuCustomerInfo";
        QTest::newRow("Check In Entry") << "frm_CheckIn" << "mnuCheckIn";
    }
    void windowOpeningInTheMainWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, menuKey);
        // The main window brings its own work area, so the one from init() is taken down first.
        m_work.reset();
        // The new database's chart and configuration: the main window loads it.
        testdb::asFixture([&] { schema::runScripts(*c, {schema::scriptFor(c->dialect(), schema::startingChartScript())}); });
        {
            // The document windows look for an employee and an item when they open. The block ends
            // the fixture's pass before any window is created.
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')");
            c->exec("INSERT INTO Items (ItemName) VALUES ('Tea')");
        }
        testsupport::grantRights({{menuKey, testsupport::kAllRights}, {"mnuCheckIn", testsupport::kAllRights}});
        registerFrontDeskWindows();
        registerPartyWindows();
        MessageAnswerer answers;
        // Declared before `main`, so the directory is removed only after the main window has been
        // destroyed. The toolbar option has to be stored before that window is built.
        QTemporaryDir settingsDir;
        testsupport::keepSettingsIn(settingsDir);
        QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), QStringLiteral("1"));
        frm_Main main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTRY_VERIFY(main.firstActivationDone());
        auto *area = main.findChild<QMdiArea *>(QStringLiteral("MDIArea"));
        QWidget *board = shell::openWindow(QStringLiteral("frm_MainScreenA"));
        QVERIFY(board);
        auto *sub = qobject_cast<QMdiSubWindow *>(board->parentWidget());
        QTRY_COMPARE(sub->geometry(), area->viewport()->rect());

        main.ItemClick(menuKey);
        // A QPointer turns null when the widget is deleted, which is what the wait after CloseForm
        // looks for.
        QPointer<QWidget> other = shell::openWindow(window);
        QVERIFY2(other, qPrintable(answers.texts().join(" | ")));
        QTRY_VERIFY(area->activeSubWindow() && area->activeSubWindow()->widget() == other);
        // Lets pending events run first, so that a late resize of the board would be caught by the
        // comparison.
        QTest::qWait(0);
        QCOMPARE(sub->geometry(), area->viewport()->rect());
        // Its title bar is in the work area, not under the menu bar and the toolbar.
        const QPoint corner = other->parentWidget()->pos();
        QVERIFY2(corner.x() >= 0 && corner.y() >= 0, qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        // Cascading and tiling, from the menu or after the modal security windows, leave it whole.
        for (const char *arrange : {"mnwincascade", "mnuwinhorizontal", "mnuwinvertical"}) {
            main.ItemClick(QString::fromLatin1(arrange));
            // Cascading and tiling normally resize subwindows, so the board has to come back to
            // the full viewport after each of them.
            QTRY_COMPARE(sub->geometry(), area->viewport()->rect());
        }
        CloseForm(other);
        QTRY_VERIFY(!other);
        QTest::qWait(0);
        QCOMPARE(sub->geometry(), area->viewport()->rect());
        // The remaining subwindows are deleted while the main window still exists; subWindowList()
        // returns its own list, so deleting them does not disturb the loop.
        qDeleteAll(area->subWindowList());
    }

    void servicesButtonOpensTheServicesInvoice()
    {
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')");
            c->exec("INSERT INTO Items (ItemName) VALUES ('Tea')");
        }
        // Registration has to come before the click, otherwise the button would answer with the
        // message seen in the rights test.
        registerTradeWindows();
        auto *w = open();
        MessageAnswerer answers;
        button(w, "Cmd_Services")->click();
        QWidget *invoice = shell::openWindow("frm_SalesInvoice");
        QVERIFY(invoice);
        QVERIFY(m_work->waitActive(invoice));
        // The leading blank is part of the expected title.
        QCOMPARE(invoice->windowTitle(), QStringLiteral(" Services Invoice"));
        QCOMPARE(answers.texts(), QStringList{});
    }
};

// The test class is declared in this source file, so its moc output has to be included below for
// the Q_OBJECT code to link.
MARLO_DB_TEST_MAIN(TestBoard)
#include "tst_board.moc"

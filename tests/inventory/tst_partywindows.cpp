// The supplier and customer windows on both engines, opened from their menu keys: a new party
// under its parent, the title check, the parent and range checks, the delete guards, cancel
// and the rights of the menu key.
#include "config.h"
#include "db.h"
#include "dispatch.h"
#include "msganswer.h"
#include "partywindows.h"
#include "recordwindow.h"
#include "formhelpers.h"
#include "windows.h"
#include "partiestest.h"
#include "testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using partiestest::account;
using partiestest::child;
using partiestest::count;

// Works the windows as a user does: opens them by menu key, types into and clicks child widgets
// found by name, then compares the boxes, the messages and the rows. The window is registered
// once, while the database, the configured parents and the rights are set anew before each test
// and the windows are deleted after it. A MessageAnswerer is created before anything that may
// raise a message; it gives the answers pushed beforehand and keeps the texts shown. The
// configured parents and form number are globals, so a test that changes them does so before it
// opens the window.
class TestPartyWindows : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    // The window of a menu key, as the main window's dispatch shows it; null when it did not stay open.
    QWidget *open(const char *key)
    {
        QWidget *w = shell::showWindow(shell::windowForMenuKey(key));
        // Work put off until the event loop runs, such as a window closing itself while it loads,
        // gets its chance here and in the short wait.
        QCoreApplication::processEvents();
        QTest::qWait(20);
        // Looked up afresh, so that a window which has closed in the meantime gives null and not a
        // pointer to a deleted widget.
        return shell::openWindow(shell::windowForMenuKey(key));
    }
    static void click(QWidget *w, const char *button) { child<QPushButton>(w, button)->click(); }
    static QString text(QWidget *w, const char *box) { return child<QLineEdit>(w, box)->text(); }
    // 0 is a window showing stored parties and 1 one with an edit under way. The widget must be a
    // RecordWindow, since the result of the cast is used at once.
    static int mode(QWidget *w) { return qobject_cast<RecordWindow *>(w)->mode(); }

private slots:
    // Qt Test runs this once, before the first test. The registry is emptied first, so the names
    // found below come from registerPartyWindows alone.
    void initTestCase()
    {
        shell::unregisterAllWindows();
        registerPartyWindows();
    }

    // Some tests change the supplier parent, the customer form or the rights; setting them all
    // here keeps such a change from reaching the next test.
    void init()
    {
        c = &partiestest::freshWithHeadings();
        gSupplierParentAccount = 210000;
        gCustomerParentAccount = 130000;
        gDefaultCustomerForm = 0;
        testsupport::grantRights({{"mnuSupplierInfo", testsupport::kAllRights}, {"mnuCustomerInfo", testsupport::kAllRights}});
    }
    // Runs after a failed test too. openWindow gives null for a window that is not open, and
    // deleting null does nothing, so both names can simply be tried.
    void cleanup()
    {
        // An entry left open is dropped with its window.
        for (const char *name : {"frm_SupplierInfo", "frm_CustomerInfo"})
            delete shell::openWindow(name);
        QCoreApplication::processEvents();
    }

    void menuKeys()
    {
        QCOMPARE(shell::windowForMenuKey("mnuSupplierInfo"), QString("frm_SupplierInfo"));
        QCOMPARE(shell::windowForMenuKey("mnuCustomerInfo"), QString("frm_CustomerInfo"));
        // The customer key depends on the configured form: with 0 it leads to frm_CustomerInfo,
        // with 2 to no window registered here, which shows as an empty name.
        gDefaultCustomerForm = 2;
        QVERIFY(shell::windowForMenuKey("mnuCustomerInfo").isEmpty());
        gDefaultCustomerForm = 0;
        MessageAnswerer answers;
        QWidget *w = open("mnuCustomerInfo");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString(" Customer's Information (A)"));
        // Columns count from 0, so this is the third heading, worded for customers.
        QCOMPARE(child<QTableWidget>(w, "Grid")->horizontalHeaderItem(2)->text(), QString("Customer Name"));
    }

    // New takes the next number under the parent; Save writes it with its zero balance row; a
    // title used anywhere in the chart is refused.
    void newSupplier()
    {
        MessageAnswerer answers;
        QWidget *w = open("mnuSupplierInfo");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString(" Supplier's Information"));
        // The counts come after the first paint.
        QTRY_COMPARE(child<QWidget>(w, "Panel1")->property("text").toString(), QString("Record(s) : 0/0"));
        // cmd_New has two parts to play. While a stored party is shown it starts a new entry;
        // while an entry is open it saves it.
        click(w, "cmd_New");
        QCOMPARE(text(w, "txt_AccountNo"), QString("210001"));
        QCOMPARE(child<QWidget>(w, "Panel1")->property("text").toString(), QString("New Record:1/1"));
        // The number comes from the parent's range, so the box can't be typed into.
        QVERIFY(!child<QLineEdit>(w, "txt_AccountNo")->isEnabled());
        QTest::keyClicks(child<QLineEdit>(w, "txt_AccountTitle"), "Ali's Traders");
        // Typed key by key, so that each character passes the filter. The hyphen and the letter
        // are dropped from "0300-12.5a", which leaves 030012.5.
        QTest::keyClicks(child<QLineEdit>(w, "txt_CellNo"), "0300-12.5a");     // the filter keeps digits and one point
        QCOMPARE(text(w, "txt_CellNo"), QString("030012.5"));
        QTest::keyClicks(child<QPlainTextEdit>(w, "txt_Remarks"), "Mall Road");
        // The second press saves.
        click(w, "cmd_New");
        // A save that succeeds shows no message.
        QCOMPARE(answers.count(), 0);
        const Recordset rs = c->query("SELECT AccountTitle, ParentAccount, AccountType FROM Accounts WHERE AccountNo = 210001");
        QCOMPARE(rs.text(0, "AccountTitle"), QString("Ali's Traders"));
        QCOMPARE(rs.text(0, "AccountType"), QString("LIABILITIES"));
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = 210001 AND SessionID = ? AND OpeningBal = 0",
                       {gSessionID}),
                 qint64(1));
        // After the save the window shows the stored party and its grid has the new row.
        QCOMPARE(text(w, "txt_AccountTitle"), QString("Ali's Traders"));
        QCOMPARE(child<QTableWidget>(w, "Grid")->rowCount(), 1);

        click(w, "cmd_New");
        // The first supplier now holds 210001, so the next entry moves on by one.
        QCOMPARE(text(w, "txt_AccountNo"), QString("210002"));
        QTest::keyClicks(child<QLineEdit>(w, "txt_AccountTitle"), " cash IN hand ");
        click(w, "cmd_New");
        // The title belongs to an account outside the suppliers, written here with other case and
        // blanks. After the refusal the box still holds the text exactly as typed, for the user to
        // correct, and the heading still has its one party.
        QCOMPARE(answers.last().text, QString("Account Name or Title Already Exists"));
        QCOMPARE(answers.last().title, QString("Repetation Discouraged"));
        QCOMPARE(text(w, "txt_AccountTitle"), QString(" cash IN hand "));
        QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE ParentAccount = 210000"), qint64(1));
    }

    // One parent is missing and the other is an account that can't have children. Each has its own
    // message, since the first is to be set and the second corrected.
    void refusesToOpen_data()
    {
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<QString>("message");
        QTest::newRow("parent not set") << qint64(0)
                                        << "The Parent Account (Supplier Parent A/c) is not set in the Application Configuration. "
                                           "Please set it to a General Account first...";
        QTest::newRow("parent is a posting account")
            << qint64(110001)
            << "The Parent Account (Supplier Parent A/c) 110001 is not a General Account of the Chart of Accounts. "
               "Please correct it in the Application Configuration first...";
    }
    void refusesToOpen()
    {
        QFETCH(qint64, parent);
        QFETCH(QString, message);
        // Changed after init and before the key is used, because the parent is checked as the
        // window opens.
        gSupplierParentAccount = parent;
        MessageAnswerer answers;
        QVERIFY(!open("mnuSupplierInfo"));
        QCOMPARE(answers.last().text, message);
    }

    void fullRangeRefusesNew()
    {
        // One final zero leaves this heading nine numbers, 210011 to 210019, and the loop fills
        // them all.
        account(210010, "Small Heading", "General", 210000, 2);
        for (int n = 210011; n <= 210019; ++n)
            account(n, QString("Party %1").arg(n), "Detail", 210010, 3);
        gSupplierParentAccount = 210010;
        MessageAnswerer answers;
        QWidget *w = open("mnuSupplierInfo");
        QVERIFY(w);
        click(w, "cmd_New");
        QCOMPARE(answers.last().text,
                 QString("No Account No is Left Under the Parent Account 210010 (210011 to 210019). A New Account Can't Be Created..."));
        // The refusal comes before an entry is started: the window stays in mode 0 and goes on
        // showing the last party, 210019, instead of an empty form.
        QCOMPARE(mode(w), 0);
        QCOMPARE(text(w, "txt_AccountNo"), QString("210019"));
    }

    // The Delete of a party is the chart's Delete of that account: the same checks, in the
    // chart's words, in either window.
    void deleteGuards_data()
    {
        // The word in "setup" tells deleteGuards which reference to write, and an empty refusal
        // means the delete must go through. The rows in the loop run in both windows, those after
        // it in one.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("refusal");
        const QString configured = "This Account No is Used in the Configuration...";
        for (const char *key : {"mnuSupplierInfo", "mnuCustomerInfo"}) {
            const QString k = QString::fromLatin1(key) + ": ";
            QTest::newRow(qPrintable(k + "free")) << key << "" << "";
            QTest::newRow(qPrintable(k + "postings")) << key << "posting" << "This Account No is Used in Accounts Vouchers...";
            QTest::newRow(qPrintable(k + "the configuration's cash account")) << key << "Cash" << configured;
            QTest::newRow(qPrintable(k + "the configuration's sales account")) << key << "SaleAccount" << configured;
        }
        QTest::newRow("opening balance") << "mnuSupplierInfo" << "opening"
                                         << "Information.....!  This Account No  (210002 - Bilal Traders)  Have Some Opening "
                                            "Balance. So! Please First Delete its Opening Balance from Accounts Opening Balances "
                                            "Form and Then Try Again Later..... ";
        QTest::newRow("party of a voucher") << "mnuSupplierInfo" << "party" << "This Account No is the Party Account of Some Vouchers...";
        QTest::newRow("receipt type") << "mnuCustomerInfo" << "receipt" << "This Account No is Used by a Receipt Type...";
        QTest::newRow("bills") << "mnuCustomerInfo" << "bill" << "Bills Are Recorded Against This Account No...";
    }
    void deleteGuards()
    {
        QFETCH(QString, key);
        QFETCH(QString, setup);
        QFETCH(QString, refusal);
        const bool customer = key == "mnuCustomerInfo";
        const qint64 heading = customer ? 130000 : 210000;
        // Two parties, so that one is left to show after the delete. The second is the one to be
        // deleted; for suppliers it is 210002, the number written into the opening balance
        // message.
        const qint64 first = heading + 1, no = heading + 2;
        account(first, "Ali Traders", "Detail", heading, 3);
        account(no, "Bilal Traders", "Detail", heading, 3);
        {
            const testdb::FixtureWrite fixture;
            // Each case has a balance row, but only "opening" gives it an amount, 250. A zero
            // balance does not stop the delete and goes with the party.
            c->exec("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal) VALUES (?, ?, ?)",
                    {gSessionID, no, setup == "opening" ? 250 : 0});
            if (setup == "Cash" || setup == "SaleAccount") {
                c->exec("DELETE FROM AppConfig");
                // A column name can't be bound as a parameter, so it is put into the text; the
                // condition above limits it to Cash or SaleAccount.
                c->exec(QString("INSERT INTO AppConfig (%1) VALUES (?)").arg(setup), {no});
            }
            if (setup == "receipt")
                c->exec("INSERT INTO ReceiptType (RTypeCode, RTypeName, RAccountNo) VALUES (7, 'Party Receipts', ?)", {no});
            if (setup == "bill")
                c->exec("INSERT INTO BillsLog (AccountNo, Amount) VALUES (?, 10)", {no});
        }
        if (setup == "posting" || setup == "party") {
            const testdb::FixtureWrite fixture;
            // The two cases are kept apart. For "party" the voucher itself names the account and
            // has no lines; for "posting" the voucher names 110001 and only its line names the
            // party.
            const qint64 v = c->insertReturning("INSERT INTO Voucher (VoucherNo, SessionID, BankAccountID) VALUES ('JV-1', ?, ?)",
                                                {gSessionID, setup == "party" ? no : 110001}, "VoucherID");
            if (setup == "posting")
                c->exec("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr) VALUES (?, ?, 5, 'Dr')", {v, no});
        }
        MessageAnswerer answers;
        QWidget *w = open(qPrintable(key));
        QVERIFY(w);
        QCOMPARE(text(w, "txt_AccountNo"), QString::number(no));     // the newest party
        // Drops anything recorded while the window opened, so the count below belongs to the
        // delete alone.
        answers.clear();
        // The answer to the delete question. In the guarded cases it is never asked for, because
        // the guards run before the question; that is why both branches expect exactly one
        // message.
        answers.push(QMessageBox::Yes);
        click(w, "cmd_Delete");
        if (refusal.isEmpty()) {
            QCOMPARE(answers.count(), 1);        // the question only
            QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?", {no}), qint64(0));
            QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = ?", {no}), qint64(0));
            // The window moves to the party that is left.
            QCOMPARE(text(w, "txt_AccountNo"), QString::number(first));
        } else {
            QCOMPARE(answers.count(), 1);        // the refusal, no question
            QCOMPARE(answers.last().text, refusal);
            QCOMPARE(answers.last().title, QString("Delete Confirmation"));
            QCOMPARE(answers.last().icon, ui::Icon::Critical);
            QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?", {no}), qint64(1));
        }
    }

    // Cancel shows again the party that was shown, with its stored values.
    void cancelShowsTheSameParty()
    {
        account(210001, "Ali Traders", "Detail", 210000, 3);
        account(210002, "Bilal Traders", "Detail", 210000, 3);
        MessageAnswerer answers;
        QWidget *w = open("mnuSupplierInfo");
        QVERIFY(w);
        auto *grid = child<QTableWidget>(w, "Grid");
        // The window opens on the newest party, 210002. Clicking the first row moves it to 210001,
        // so that a cancel which merely went back to the newest would be noticed.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        QCOMPARE(text(w, "txt_AccountNo"), QString("210001"));

        answers.push(QMessageBox::Yes);                 // the edit question
        click(w, "cmd_Edit");
        QCOMPARE(mode(w), 1);
        // Changes the box only. If cancel kept the form as it was, "Changed" would still be there
        // at the end.
        child<QLineEdit>(w, "txt_AccountTitle")->setText("Changed");
        answers.push(QMessageBox::Yes);                 // the cancel question
        // With an edit open, cmd_Close asks whether to cancel it, and after Yes the window stays
        // open in mode 0.
        click(w, "cmd_Close");
        QCOMPARE(answers.last().text, QString("Cancel the Current Voucher???"));
        QCOMPARE(mode(w), 0);
        QCOMPARE(text(w, "txt_AccountNo"), QString("210001"));
        QCOMPARE(text(w, "txt_AccountTitle"), QString("Ali Traders"));

        // The same from a new entry: 210003 is proposed, and the cancel goes back to 210001, the
        // party shown before, not to 210002. The proposed number was never stored, so the count
        // stays at two.
        click(w, "cmd_New");
        QCOMPARE(text(w, "txt_AccountNo"), QString("210003"));
        answers.push(QMessageBox::Yes);
        click(w, "cmd_Close");
        QCOMPARE(text(w, "txt_AccountNo"), QString("210001"));
        QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE ParentAccount = 210000"), qint64(2));
    }

    void rightsOfTheMenuKey()
    {
        // Replaces the full rights given in init. NOTHING keeps the window from opening at all;
        // EDIT lets it open, but with New and Delete disabled.
        testsupport::grantRights({{"mnuSupplierInfo", "NOTHING"}, {"mnuCustomerInfo", "EDIT"}});
        MessageAnswerer answers;
        QVERIFY(!open("mnuSupplierInfo"));
        QWidget *w = open("mnuCustomerInfo");
        QVERIFY(w);
        QVERIFY(!child<QPushButton>(w, "cmd_New")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "cmd_Delete")->isEnabled());
    }
};

MARLO_DB_TEST_MAIN(TestPartyWindows)
#include "tst_partywindows.moc"

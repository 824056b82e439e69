// The bill window on both engines: the composed message, the checks in order with their focus,
// a save that stores the bill and its message together or neither, the send buttons, the
// opening checks and the rights under the bill window's own key, and a save beside another desk's
// Delete of what the bill names.
#include "../writers/twodesks.h"
#include "core/clock.h"
#include "billsms.h"
#include "config.h"
#include "db.h"
#include "documentrules.h"
#include "formhelpers.h"
#include "frm_AccSMS.h"
#include "msganswer.h"
#include "chartofaccounts.h"
#include "parties.h"
#include "records.h"
#include "smsfixtures.h"
#include "testdb.h"
#include "windowrights.h"
#include "windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace smsfixtures;

namespace {
// Puts two items under one group, enough for the window to open. Item code 7, Room Rent, is the
// one enterBill types. init runs this on a fresh database, and opensOnlyWithItemsAndRights runs it
// again after emptying both tables.
void addItems()
{
    db::Connection &c = gConnection();
    // The group goes in first because both items carry the GroupID the database hands back here.
    const qint64 group = testdb::asFixture([&] { return c.insertReturning(QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (1, 'Services', 0, 1)"),
                                                                          {}, QStringLiteral("GroupID")); });
    {
        const testdb::FixtureWrite fixture;
        c.exec(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, GroupID, SRate, Discontinue) VALUES (7, 'Room Rent', ?, 1500, 0)"), {group});
        c.exec(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, GroupID, SRate, Discontinue) VALUES (8, 'Laundry', ?, 100, 0)"), {group});
    }
}

// Another desk's Delete of a customer or an item as the customers or items window's Delete writes
// it: the table's turn, the row held, what refers to it judged (the customers window's
// refusals, which are the chart's, first), then the row deleted.
void deleteAsItsWindow(db::Connection &desk, const QString &table, const QString &keyColumn, qint64 key)
{
    // The table name alone picks the path: Accounts goes through the chart's rules, anything else
    // through the dependent-records check.
    const bool customer = table == QLatin1String("Accounts");
    // The judging has to come after the table and row are held. A save that got there first has
    // then stored its bill, and the check below finds it; judged earlier, the row could be deleted
    // from under a bill about to be written.
    db::writeRetried(desk, [&] {
        desk.lockForTransaction(table);
        db::holdRow(desk, table, keyColumn, key);
        if (customer) {
            // The chart returns its refusal as a value, so it is thrown here to leave the write
            // before the delete. Its message is what the two-desk test compares with the expected
            // refusal.
            if (const coa::Refusal r = coa::CanDeleteAccount(desk, key); r.refused())
                throw docrules::Refused(r.message, r.title, true);
            coa::deleteAccount(desk, key);
        } else {
            // Nothing is returned to test here, so a refusal has to leave by exception; otherwise
            // the DELETE on the next line would run.
            refuseDependentRecords(desk, table, keyColumn, QString::number(key));
            // Table and column names cannot be bound as parameters, so they are put into the text;
            // the key is bound. The callers here pass fixed names.
            desk.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key});
        }
    });
}
} // namespace

// One window at a time, owned by w. init rebuilds the database, rights, globals and accounts
// before each test, so no test depends on what another stored, and each test opens the window
// itself once its data is ready.
class TestAccSms : public QObject {
    Q_OBJECT
    std::unique_ptr<frm_AccSMS> w;

    // Looks the control up by object name inside w, so open() has to come first.
    template <class T = QWidget> T *child(const char *name) { return testsupport::findControl<T>(w.get(), QLatin1String(name)); }
    // Waits until the window is active, because the typing in enterBill and the focus checks
    // depend on keyboard focus.
    void open()
    {
        w = testsupport::openWindow<frm_AccSMS>();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // A bill that passes every check.
    void enterBill()
    {
        // These three are typed key by key so that the window reacts as it does to a clerk: the
        // account number brings up name and cell number, the item code brings up the item name.
        const std::pair<const char *, QString> typed[] = {
            {"txt_AccountNo", QStringLiteral("130001")}, {"txt_ItemCode", QStringLiteral("7")}, {"txt_Amount", QStringLiteral("1500.50")}};
        for (const auto &[name, text] : typed) {
            auto *box = child<QLineEdit>(name);
            box->setFocus();
            // Selecting first makes the typing replace what the box holds, which matters when a
            // test enters a second bill in the same window.
            box->selectAll();
            QTest::keyClicks(box, text);
        }
        // A fixed date, so the composed text can be compared literally: 7 June 2024 appears in the
        // message as 07-06-24.
        child<QDateEdit>("dtp_DueDate")->setDate(QDate(2024, 6, 7));
    }
    // The edit box gives its line breaks as a bare LF, while the stored message has CR LF. A
    // comparison with the database therefore passes this through sms::messageText first.
    QString body() { return child<QPlainTextEdit>("txt_Body")->toPlainText(); }

private slots:
    void init()
    {
        // Has to come first: the accounts and items added further down go into this fresh
        // database.
        testdb::fresh();
        testsupport::grantAllRights({QStringLiteral("mnuAccSMS")});     // its buttons read them when pressed
        testsupport::useCurrentSession();
        // Makes accounts under 130000 the customers. Of the four added below, 130001 to 130003
        // qualify and 120009 does not.
        gCustomerParentAccount = 130000;
        gSimNo = Sim;
        gSMSHeader = QStringLiteral("Marlo Hotel");
        gSMSFooter = QStringLiteral("Thanks\r\n042-111");
        using testsupport::Account;
        // Each account stands for one case: 130001 is an ordinary customer with an 11-digit
        // number, 130002 has no number, 130003 is discontinued but has one, and 120009 has a
        // number but sits under another parent. sendButtons counts on exactly this mix.
        testsupport::addAccount(Account{.no = 130001, .title = "Ali Traders", .parent = 130000, .cellNo = "03001234567"});
        testsupport::addAccount(Account{.no = 130002, .title = "Bilal", .parent = 130000});
        testsupport::addAccount(Account{.no = 130003, .title = "Zafar", .parent = 130000, .discontinue = true, .cellNo = "03007654321"});
        testsupport::addAccount(Account{.no = 120009, .title = "Other", .parent = 120000, .cellNo = "03009999999"});
        addItems();
    }
    // Destroys the window while the database it was opened on is still in place, before the next
    // init replaces it.
    void cleanup() { w.reset(); }

    void composedMessage()
    {
        open();
        enterBill();
        // Typing the account number and item code alone has to fill in the name, the cell number
        // and the item; enterBill sets none of these.
        QCOMPARE(child<QComboBox>("dbc_Account")->currentText(), QStringLiteral("Ali Traders"));
        QCOMPARE(child<QLineEdit>("txt_CellNo")->text(), QStringLiteral("03001234567"));
        QCOMPARE(child<QComboBox>("dbc_Item")->currentText(), QStringLiteral("Room Rent"));
        QCOMPARE(child<QLabel>("lbl_Balance")->text(), QStringLiteral("0"));
        // The box shows its lines apart; the message joins them by CR LF, and the counter counts both.
        QCOMPARE(body(), QStringLiteral("Marlo Hotel\nMr. Ali Traders\nBill: Room Rent\nAmount: 1500.5\nDue DT: 07-06-24\nThanks\n042-111"));
        // The seven lines hold 11, 15, 15, 14, 16, 6 and 7 characters, 84 in all. Six line breaks
        // counted as two characters each add 12, which gives 96.
        QCOMPARE(w->panelText(1), QStringLiteral(" Character: 96"));
        QCOMPARE(w->panelText(3), QStringLiteral(" SMS: 1 "));
        QCOMPARE(w->panelText(4), QStringLiteral("Account Wise Custom SMS Composer"));
        // An account number that is no customer leaves the list unchosen; its cell number still shows.
        auto *no = child<QLineEdit>("txt_AccountNo");
        no->setFocus();
        no->selectAll();
        // 120009 exists in the accounts but under another parent, so the customer list has no
        // entry for it and its index falls to -1.
        QTest::keyClicks(no, QStringLiteral("120009"));
        QCOMPARE(child<QComboBox>("dbc_Account")->currentIndex(), -1);
        QCOMPARE(child<QLineEdit>("txt_CellNo")->text(), QStringLiteral("03009999999"));
    }

    // Each row spoils one thing in an otherwise valid bill and names the message expected and the
    // control that should get the focus. The last row spoils nothing that is checked, so it gets
    // as far as the save question.
    void checks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no account") << "account" << " Party Name is Missing" << "dbc_Account";
        QTest::newRow("no item") << "item" << " Item Name is Missing" << "dbc_Item";
        QTest::newRow("no amount") << "amount" << "Bill Amount is Missing" << "txt_Amount";
        QTest::newRow("tomorrow") << "tomorrow" << "Entry Date Can't Greater then Current Date..." << "dtp_Date";
        QTest::newRow("before the session") << "early" << "Entry Date Can't Less Than Current Session Start Date..." << "dtp_Date";
        QTest::newRow("short cell number") << "cell" << "Cell No is Invalid Or Wrong..." << "txt_CellNo";
        QTest::newRow("no text") << "text" << "SMS Text is Missing..." << "txt_Body";
        QTest::newRow("all pass at today") << "" << "Do You Want To Save This Party Bills Detail..." << "txt_AccountNo";
    }
    // Starts from the valid bill of enterBill, applies the row's single change, presses Save and
    // looks at the last message, the focus and the bill table. Since the rest of the bill is
    // valid, the message can come only from the changed part.
    void checks()
    {
        QFETCH(QString, change);
        open();
        enterBill();
        // The values sit just past each limit: a name that matches no customer, a lone decimal
        // point as amount, the day after today, the day before the session starts, 10 digits where
        // 11 are needed, and a text of two blanks, which counts as missing.
        if (change == QLatin1String("account"))
            child<QComboBox>("dbc_Account")->setEditText(QStringLiteral("Nobody"));
        else if (change == QLatin1String("item"))
            child<QComboBox>("dbc_Item")->setEditText(QString());
        else if (change == QLatin1String("amount"))
            child<QLineEdit>("txt_Amount")->setText(QStringLiteral("."));
        else if (change == QLatin1String("tomorrow"))
            child<QDateEdit>("dtp_Date")->setDate(db::today().addDays(1));
        else if (change == QLatin1String("early"))
            child<QDateEdit>("dtp_Date")->setDate(gSessionFrom.addDays(-1));
        else if (change == QLatin1String("cell"))
            child<QLineEdit>("txt_CellNo")->setText(QStringLiteral("0300123456"));
        else if (change == QLatin1String("text"))
            child<QPlainTextEdit>("txt_Body")->setPlainText(QStringLiteral("  "));
        else
            child<QDateEdit>("dtp_DueDate")->setDate(db::today().addDays(-3));     // a due date before the bill passes
        MessageAnswerer answers;
        // Queued before the click because the box opens while the click is still being handled. It
        // matters for the last row, where No must turn the save question down and leave nothing
        // stored.
        answers.push(QMessageBox::No);
        child<QPushButton>("Cmd_Save")->click();
        QTEST(answers.last().text, "message");
        QFETCH(QString, focus);
        // Retried, since the focus may settle only after the message box has closed.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM BillsLog")), QStringList{"0"});
    }

    // Saves one good bill and checks both tables and what the window keeps, then makes the message
    // insert fail and checks that the second bill is not stored either.
    void saveKeepsBillAndMessageTogether()
    {
        open();
        enterBill();
        child<QLineEdit>("txt_Fine")->setText(QStringLiteral("50"));
        // Taken before the save, because it is compared both with the stored message and with the
        // box afterwards.
        const QString text = body();
        MessageAnswerer answers;
        child<QPushButton>("Cmd_Save")->click();
        // The save question is the one box shown; a successful save adds no message of its own.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(column(QStringLiteral("SELECT AccountNo FROM BillsLog WHERE Amount = 1500.5 AND Fine = 50")), QStringList{"130001"});
        QCOMPARE(column(QStringLiteral("SELECT ToNo FROM ComRecords WHERE FromNo = '03001110000' AND IsSMS = 1")), QStringList{"03001234567"});
        QCOMPARE(column(QStringLiteral("SELECT Body FROM ComRecords")), QStringList{sms::messageText(text).trimmed()});
        // Checks the stored line break itself: CR LF between the item line and the amount line.
        QVERIFY(column(QStringLiteral("SELECT Body FROM ComRecords")).first().contains(QLatin1String("Room Rent\r\nAmount")));
        // After a save the account and amount are emptied for the next bill, while the cell number
        // and the message text stay.
        QCOMPARE(child<QLineEdit>("txt_AccountNo")->text(), QString());
        QCOMPARE(child<QComboBox>("dbc_Account")->currentText(), QString());
        QCOMPARE(child<QLineEdit>("txt_Amount")->text(), QString());
        QCOMPARE(child<QLineEdit>("txt_CellNo")->text(), QStringLiteral("03001234567"));
        QCOMPARE(body(), text);

        // A message the queue refuses takes its bill with it.
        refuseReceiver();
        enterBill();
        // Drops the answers of the first save, so that the last one seen belongs to this attempt.
        answers.clear();
        child<QPushButton>("Cmd_Save")->click();
        QVERIFY2(answers.last().title == QStringLiteral("Error occured"), qPrintable(answers.texts().join(QLatin1Char('|'))));
        QVERIFY2(answers.last().text.contains(QLatin1String("injected failure")), qPrintable(answers.texts().join(QLatin1Char('|'))));
        // Both counts stay at 1, the rows of the first save. A bill count of 2 would mean the bill
        // had been kept without its message.
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM BillsLog")), QStringList{"1"});
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM ComRecords")), QStringList{"1"});
        // After the failure the typed bill is still in the window, so it can be saved again
        // without retyping.
        QCOMPARE(child<QLineEdit>("txt_AccountNo")->text(), QStringLiteral("130001"));
    }

    // Save pressed here while another desk deletes the bill's customer or item, either first. The
    // save first (PostgreSQL: stopped before it writes the bill, once it holds both rows): the
    // Delete waits, then finds the bill and is refused. The Delete first (PostgreSQL: uncommitted
    // while the save runs until it waits): the save is refused in its own words, and neither the
    // bill nor its message is stored. SQLite: one after the other.
    void saveAndADeleteOfWhatTheBillNamesAtOnce_data()
    {
        // Two kinds of row times two orders make four cases. Whoever comes second is refused, so a
        // case with the save first expects the Delete's words, and the other expects the save's.
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<QString>("refusal");       // the Delete's when the save goes first, else the save's; %1 the row's key
        const QList<std::tuple<const char *, QString, QString>> rows{
            {"customer", QStringLiteral("Bills Are Recorded Against This Account No..."),
             QStringLiteral("The Account No. %1 does not Exist in the Chart of Accounts; it may have been deleted on another "
                            "workstation. Nothing has been Saved...")},
            {"item", QStringLiteral("\nBills Are Recorded For This Item. It Can Not Be Deleted."),
             QStringLiteral("The Item (%1) does not Exist; it may have been deleted on another workstation. Nothing has been Saved...")},
        };
        for (const auto &[deleted, used, gone] : rows)
            for (const bool saveFirst : {true, false})
                QTest::addRow("%s, %s first", deleted, saveFirst ? "the save" : "the delete")
                    << QString::fromLatin1(deleted) << saveFirst << (saveFirst ? used : gone);
    }
    // Runs the window's Save against deleteAsItsWindow on a second connection, in the order the
    // row asks for, then checks what each side was told and what is left in the tables.
    void saveAndADeleteOfWhatTheBillNamesAtOnce()
    {
        QFETCH(QString, deleted);
        QFETCH(bool, saveFirst);
        QFETCH(QString, refusal);
        db::Connection &c = gConnection();
        const bool customer = deleted == QLatin1String("customer");
        const QString table = customer ? QStringLiteral("Accounts") : QStringLiteral("Items");
        const QString keyColumn = customer ? QStringLiteral("AccountNo") : QStringLiteral("ItemID");
        // An account number is its own key, but ItemID is given out by the database, so it is
        // looked up from item code 7.
        const qint64 key = customer ? 130001 : c.scalar(QStringLiteral("SELECT ItemID FROM Items WHERE ItemCode = 7")).toLongLong();
        // The key is known only now, so the data rows carry %1 in its place. The Delete's refusals
        // contain no %1 and pass through unchanged.
        refusal.replace(QStringLiteral("%1"), QString::number(key));
        open();
        enterBill();
        // Presses Save and turns what the clerk was told into one string. The save question is
        // taken out because it appears on success too; if nothing else was said, the result is
        // kSaved, otherwise the remaining messages joined.
        auto pressSave = [&] {
            MessageAnswerer answers;
            child<QPushButton>("Cmd_Save")->click();
            QStringList told = answers.texts();
            told.removeOne(QStringLiteral("Do You Want To Save This Party Bills Detail..."));
            return told.isEmpty() ? twodesks::kSaved : told.join(QStringLiteral(" | "));
        };
        auto theirs = [&](db::Connection &desk) { deleteAsItsWindow(desk, table, keyColumn, key); };
        // The pattern names the statement before which the save is held, the insert into BillsLog,
        // with or without quotes around the table name. By then the save holds the customer and
        // item rows, so the Delete has to wait.
        const twodesks::Outcome o = saveFirst ? twodesks::atOnce(c, {}, QStringLiteral("^INSERT INTO \"?BillsLog\"?"), pressSave, theirs)
                                              : twodesks::pressAndWrite(c, false, {}, pressSave, theirs);
        QVERIFY2(o.met, qPrintable(o.text()));
        const QString row = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, keyColumn);
        // BillsLog uses the same column names, AccountNo and ItemID, as the tables it refers to,
        // so one keyColumn serves both queries.
        const QString bills = QStringLiteral("SELECT COUNT(*) FROM BillsLog WHERE %1 = ?").arg(keyColumn);
        // One number fits all three counts. With the save first, the row, its bill and the message
        // are each there once; with the Delete first, none of them is.
        const QString stored = saveFirst ? QStringLiteral("1") : QStringLiteral("0");
        QCOMPARE(saveFirst ? o.theirs : o.mine, refusal);
        QCOMPARE(saveFirst ? o.mine : o.theirs, twodesks::kSaved);
        QCOMPARE(column(row, {key}), QStringList{stored});
        QCOMPARE(column(bills, {key}), QStringList{stored});
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM ComRecords")), QStringList{stored});
    }

    // Presses both send buttons with parts missing, then sends one text to a single number and to
    // the customers, and reads the queue to see who received it.
    void sendButtons()
    {
        open();
        // With both number and text missing, Cmd_SendAc complains of the number, so it checks that
        // first. Cmd_SendAll takes its numbers from the accounts and complains of the text.
        child<QPlainTextEdit>("txt_Body")->clear();
        MessageAnswerer answers;
        child<QPushButton>("Cmd_SendAc")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Cell No is Invalid Or Wrong..."));
        QCOMPARE(answers.last().title, QStringLiteral("Missing Informtion"));
        child<QPushButton>("Cmd_SendAll")->click();
        QCOMPARE(answers.last().text, QStringLiteral("SMS Text is Missing..."));
        // A number no account has, so its row in the queue can be told apart from those
        // Cmd_SendAll adds.
        child<QLineEdit>("txt_CellNo")->setText(QStringLiteral("03005550000"));
        child<QPlainTextEdit>("txt_Body")->setPlainText(QStringLiteral("Eid Mubarak"));
        answers.clear();
        child<QPushButton>("Cmd_SendAc")->click();
        QCOMPARE(answers.texts(), (QStringList{"Are you sure want to send this sms to Selected Cell No",
                                               "Your SMS data has been saved in outbox..."}));
        child<QPushButton>("Cmd_SendAll")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Your SMS data has been saved in outbox..."));
        // Customers under the parent with 11 digits, discontinued ones too; no bill.
        QCOMPARE(column(QStringLiteral("SELECT ToNo FROM ComRecords WHERE Body = 'Eid Mubarak' ORDER BY SrNo")),
                 (QStringList{"03005550000", "03001234567", "03007654321"}));
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM BillsLog")), QStringList{"0"});
    }

    // Covers two separate gates: the window closes itself when there are no items, and
    // shell::grantOpen judges the user's rights before it is opened.
    void opensOnlyWithItemsAndRights()
    {
        {
            const testdb::FixtureWrite fixture;
            // Items go before Groups because each item refers to its group. The inner block ends
            // the fixture write before the window opens.
            gConnection().exec(QStringLiteral("DELETE FROM Items"));
            gConnection().exec(QStringLiteral("DELETE FROM Groups"));
        }
        MessageAnswerer answers;
        w = testsupport::openWindow<frm_AccSMS>();
        // The window is created first and hides itself afterwards, hence the retry.
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(answers.texts(), QStringList{"No Item is Defined. Please First Make At least One Item."});
        w.reset();
        // Puts the items back, so that the second half turns on rights alone.
        addItems();
        testsupport::grantRights({{QStringLiteral("mnuAccSMS"), QStringLiteral("NOTHING")}});
        // Kept outside w because it is never shown through openWindow. A refused grantOpen leaves
        // the object alive: the same pointer is offered again after the rights change and deleted
        // here at the end.
        auto *refused = new frm_AccSMS;
        QVERIFY(!shell::grantOpen(refused));
        testsupport::grantRights({{QStringLiteral("mnuAccSMS"), QString()}});
        QVERIFY(shell::grantOpen(refused));
        delete refused;
    }
};

// The include after this is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
MARLO_DB_TEST_MAIN(TestAccSms)
#include "tst_accsms.moc"

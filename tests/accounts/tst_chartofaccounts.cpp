// The chart of accounts window on both engines: New under a node, the checks before a save, the
// delete checks, renumbering, the tree, the rights and the printed chart.
#include "accountswindows.h"
#include "chartofaccounts.h"
#include "dispatch.h"
#include "documentrules.h"
#include "config.h"
#include "encodedtext.h"
#include "frm_HirearichalChartofAccounts.h"
#include "kelvosecurity.h"
#include "msganswer.h"
#include "../writers/twodesks.h"
#include "printing.h"
#include "report.h"
#include "schema.h"
#include "testdb.h"
#include "windows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using Window = frm_HirearichalChartofAccounts;
using testsupport::box;
using testsupport::button;

// Drives the chart of accounts window and the coa functions behind it against a fresh database for
// each test row. Tests put rows in through the fixture helpers, open the window, click tree nodes
// and buttons, then compare the panel, the messages shown and the stored Accounts and
// SessionBalances rows. The connection c and gSessionID are set in init and shared by all tests,
// so helpers that write need init to have run. A second connection plays another workstation where
// a test needs a change between the entry and its save, or during it.
class TestChartOfAccounts : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    // Writes the row straight to the table, past the window's checks, so a test can build states
    // the window would refuse, such as the account under a missing heading in treeFromFixture.
    // ReadOnly follows the nature: 1 for General, 0 for Detail.
    void account(qint64 no, const QString &title, const QString &nature, qint64 parent, int level, const QString &type = "ASSETS",
                 int discontinue = 0, int throughSystem = 0)
    {
        const testdb::FixtureWrite fixture;
        c->exec("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, "
                "Discontinue, ThroughSystemOnly) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {no, title, type, nature, parent, level, nature == "General" ? 1 : 0, discontinue, throughSystem});
    }
    // Adds one balance row of an account in one session, with both movement columns at zero. The
    // account itself need not exist: failedSaveLeavesNeither uses this to plant a row for a number
    // not yet given.
    void balance(qint64 no, int session, int opening = 0)
    {
        const testdb::FixtureWrite fixture;
        c->exec("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal, DrAmount, CrAmount) VALUES (?, ?, ?, 0, 0)",
                {session, no, opening});
    }
    // Reads any single whole number, not just counts: init fetches the current SessionID with it,
    // and the proposal test fetches an AccountNo.
    qint64 count(const QString &sql, const QVariantList &binds = {}) { return c->scalar(sql, binds, 0).toLongLong(); }
    qint64 accounts() { return count("SELECT COUNT(*) FROM Accounts"); }

    // The login of the tests (LoginID 0) with one rights letter for the chart's menu key.
    void setRights(QChar letter)
    {
        const testdb::FixtureWrite fixture;
        // Both tables are emptied first because init has already stored a login with full rights,
        // and rights() and editWithoutAddSaves call this again with another letter. Two logins for
        // one employee code would leave it open which one counts.
        c->exec("DELETE FROM LoginInfo");
        c->exec("DELETE FROM sec_RightsObjects");
        c->exec("INSERT INTO sec_RightsObjects (ObjectId, ObjectName, ObjectType, MenuName, ObjectLetters) VALUES (1, ?, ?, ?, ?)",
                {EncodeText("Chart Of Accounts", 40), EncodeText("Form", 15), EncodeText("mnuGeneralCOA", 40), EncodeText("NA", 20)});
        // The rights string is the one letter repeated 500 times, so whichever position belongs to
        // the chart's object, the same letter is found there. EmployeeCode takes the LoginID of
        // the running security instance, which ties this row to the login of the test.
        c->exec("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString, Discontinue, "
                "BackDateWorkingAllowed) VALUES (1, ?, ?, '', NULL, ?, 0, 0)",
                {EncodeText("tester", 50), KelvoSecurity::instance().LoginID(), EncodeText(QString(500, letter), 500)});
    }

    static std::unique_ptr<Window> open()
    {
        // Rights and accounts must be in the database before this call: the tests that need
        // special ones write them first, since the window decides on opening what it shows and
        // enables.
        auto w = testsupport::openWindow<Window>();
        // A fixed size gives the tree the same room on each run, which matters because click()
        // presses at a position inside the viewport.
        w->resize(1000, 700);
        return w;
    }
    static QTreeWidget *tree(Window *w) { return w->findChild<QTreeWidget *>("TV"); }
    static QComboBox *combo(Window *w, const char *name) { return w->findChild<QComboBox *>(name); }
    // A key is a two-character kind and the account number: 1: for a level-1 account, G: for a
    // heading below it, D: for a posting account, as in G:110000. Callers take the number back
    // with mid(2).
    static QTreeWidgetItem *node(Window *w, const QString &key) { return testsupport::treeNode(tree(w), key); }
    static void click(Window *w, const QString &key)
    {
        // The item is looked up afresh on each click and not kept between steps, so a tree filled
        // again after a save or delete leaves no stale pointer behind.
        QTreeWidgetItem *item = node(w, key);
        // Leaves click before a null item reaches scrollToItem and visualItemRect; the key is
        // printed so the failing node is known.
        QVERIFY2(item, qPrintable(key));
        // A node outside the visible part has no place to click, so it is scrolled into view
        // before its rectangle is asked for.
        tree(w)->scrollToItem(item);
        QTest::mouseClick(tree(w)->viewport(), Qt::LeftButton, {}, tree(w)->visualItemRect(item).center());
        // Proves the click reached the node and filled the panel. A node whose record does not
        // open, such as a discontinued account's, fails here, so treeFromFixture clicks that one
        // by hand.
        QCOMPARE(box(w, "txt_AccountNo")->text(), key.mid(2));
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // what an earlier one wrote. The connection has to come first, as everything after it reads or
    // writes through it.
    void init()
    {
        c = &testdb::fresh();
        // The current session is taken from the seed and not assumed. Tests that save pass it on
        // or expect their balance rows in it.
        gSessionID = qint32(count("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 1"));
        // These two globals come out again as parameters 1 and 2 of the printed chart.
        gCompanyName = "Marlo Grand Hotel";
        gLetterHeadFooter = "Mall Road";
        setRights('Q');
        // Beside the seeded chart: a revenue heading and a posting account nothing uses.
        account(410000, "Room Income", "General", 400000, 2, "REVENUES");
        // With 410000 this makes eleven accounts on top of a seed of nine, the count that several
        // tests compare with after a refusal.
        account(110002, "Petty Cash", "Detail", 110000, 3);
        // Only 110002 gets a balance row here; 410000 stays without one, which the row for an
        // update with the session deleted relies on.
        balance(110002, gSessionID);
    }

    void newUnderNode_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("nature");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("readOnly");
        QTest::addColumn<QString>("type");
        // The proposal follows the highest heading of the group in steps of 10000: under 400000,
        // where 410000 stands, it is 420000. Under a level-2 heading the step is 1: after 110002
        // comes 110003, and 410000 without accounts starts at 410001.
        QTest::newRow("heading under level 1") << "1:100000" << "130000" << "General" << 2 << 1 << "ASSETS";
        QTest::newRow("heading under another level 1") << "1:400000" << "420000" << "General" << 2 << 1 << "REVENUES";
        QTest::newRow("posting account under level 2") << "G:110000" << "110003" << "Detail" << 3 << 0 << "ASSETS";
        QTest::newRow("first posting account of a heading") << "G:410000" << "410001" << "Detail" << 3 << 0 << "REVENUES";
    }
    void newUnderNode()
    {
        QFETCH(QString, at);
        QFETCH(QString, proposed);
        QFETCH(QString, nature);
        QFETCH(int, level);
        QFETCH(int, readOnly);
        QFETCH(QString, type);
        auto w = open();
        MessageAnswerer answers;
        click(w.get(), at);
        // One button has two jobs: in mode 0 it starts a new account, in modes 1 and 2 it saves.
        // The modes seen in these tests are 0 for browsing, 1 for editing and 2 for a new entry.
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        QCOMPARE(w->mode(), 2);
        QCOMPARE(box(w.get(), "txt_AccountNo")->text(), proposed);
        QCOMPARE(combo(w.get(), "Cbo_Nature")->currentText(), nature);
        QCOMPARE(combo(w.get(), "Cbo_Type")->currentText(), type);
        // The parent is preset from the clicked node. Cutting the two-character kind off the key
        // G:110000 gives 110000, the value the combo carries as its data.
        QCOMPARE(combo(w.get(), "dbc_Parent")->currentData().toLongLong(), at.mid(2).toLongLong());
        // While an entry is open the tree is locked, so no other node can be chosen under it; the
        // end of this test checks that the save unlocks it.
        QVERIFY(!tree(w.get())->isEnabled());
        QCOMPARE(w->focusWidget(), box(w.get(), "txt_Title"));

        QTest::keyClicks(box(w.get(), "txt_Title"), "New Account");
        // The same button again, now as Save. The message count is still 0, so a good entry is
        // stored without any question.
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        QCOMPARE(w->mode(), 0);
        const Recordset rs = c->query("SELECT * FROM Accounts WHERE AccountNo = ?", {proposed.toLongLong()});
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.text(0, "AccountTitle"), QString("New Account"));
        QCOMPARE(rs.text(0, "AccountNature"), nature);
        QCOMPARE(rs.text(0, "AccountType"), type);
        QCOMPARE(rs.integer(0, "ParentAccount"), at.mid(2).toLongLong());
        // The stored level is one below the clicked node's: 2 under a level-1 account, 3 under a
        // heading. ReadOnly goes with the nature, 1 for General and 0 for Detail.
        QCOMPARE(rs.integer(0, "AccountLevel"), qint64(level));
        QCOMPARE(rs.integer(0, "ReadOnly"), qint64(readOnly));
        // Exactly one zero balance row, in the current session.
        const Recordset sb = c->query("SELECT SessionID, OpeningBal, DrAmount, CrAmount FROM SessionBalances WHERE AccountNo = ?",
                                      {proposed.toLongLong()});
        QCOMPARE(sb.rowCount(), 1);
        QCOMPARE(sb.integer(0, "SessionID"), qint64(gSessionID));
        QCOMPARE(sb.text(0, "OpeningBal").toDouble() + sb.text(0, "DrAmount").toDouble() + sb.text(0, "CrAmount").toDouble(), 0.0);
        // The tree shows it under its parent; the panel the account just saved.
        QTreeWidgetItem *item = node(w.get(), (nature == "Detail" ? "D:" : "G:") + proposed);
        // The key's kind must match the nature saved, so a Detail account is looked for as D: and
        // a heading as G:.
        QVERIFY(item);
        QCOMPARE(item->parent(), node(w.get(), at));
        QCOMPARE(box(w.get(), "txt_AccountNo")->text(), proposed);
        QVERIFY(tree(w.get())->isEnabled());
    }

    // A number taken, typed or saved on another desk since New: the refusal leaves the tree as
    // it now is and a free number in the box, which the next Save takes.
    void takenNumberGivesAFreeOne_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("typed");       // empty: New's proposal as it stood
        QTest::addColumn<qint64>("meanwhile");    // saved on another desk after New (0: none)
        QTest::addColumn<QString>("free");
        // Typed 110001 is taken; 110002 is too, from init, so the free number offered is 110003.
        QTest::newRow("posting account, typed") << "G:110000" << "110001" << qint64(0) << "110003";
        // New proposes 110003, another desk stores that number, and the refusal moves on to
        // 110004.
        QTest::newRow("posting account, proposal saved meanwhile") << "G:110000" << "" << qint64(110003) << "110004";
        // For headings the free number steps by 10000: typed 110000 is taken and 130000 is
        // offered, the same number New proposes under 100000.
        QTest::newRow("heading, typed") << "1:100000" << "110000" << qint64(0) << "130000";
    }
    void takenNumberGivesAFreeOne()
    {
        QFETCH(QString, at);
        QFETCH(QString, typed);
        QFETCH(qint64, meanwhile);
        QFETCH(QString, free);
        auto w = open();
        MessageAnswerer answers;
        click(w.get(), at);
        button(w.get(), "cmd_New")->click();
        if (!typed.isEmpty())
            box(w.get(), "txt_AccountNo")->setText(typed);
        QTest::keyClicks(box(w.get(), "txt_Title"), "Second Till");
        if (meanwhile) {
            const testdb::FixtureWrite fixture;
            // Goes through the second connection, so the window has had no chance to learn of the
            // row before its Save is pressed.
            testdb::second()->exec("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel) "
                                   "VALUES (?, 'Front Till', 'ASSETS', 'Detail', 110000, 3)",
                                   {meanwhile});
        }
        button(w.get(), "cmd_New")->click();
        // Compares the whole list, so a second message after the refusal would fail here as well.
        QCOMPARE(answers.texts(), QStringList{"Account No Already Exists"});
        QCOMPARE(w->mode(), 2);
        QCOMPARE(box(w.get(), "txt_AccountNo")->text(), free);
        QCOMPARE(w->focusWidget(), box(w.get(), "txt_AccountNo"));
        // Only the meanwhile row adds an account the open tree did not yet have; finding its node
        // shows that the refusal refreshed the tree.
        if (meanwhile)
            QVERIFY(node(w.get(), "D:" + QString::number(meanwhile)));
        // Nothing is typed between the two saves. The count staying at 1 proves the number put in
        // the box was free, and the title typed before the refusal must still be there to be
        // stored.
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(w->mode(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ? AND AccountTitle = 'Second Till'", {free.toLongLong()}),
                 qint64(1));
    }

    void newRefusedWithoutGeneralNode()
    {
        auto w = open();
        MessageAnswerer answers;
        // Nothing clicked yet: the panel shows the highest account, but no node is chosen.
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, coa::MsgSelectGeneral);
        // A missing node is reported as Critical, while the entry checks in
        // refusalIsShownAtItsField use Information.
        QCOMPARE(answers.last().icon, ui::Icon::Critical);
        QCOMPARE(w->mode(), 0);
        // A posting account takes no account under it.
        click(w.get(), "D:110001");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.last().text, coa::MsgSelectGeneral);
        QCOMPARE(w->mode(), 0);
        // Neither refusal stored anything: nine seeded accounts and the two from init.
        QCOMPARE(accounts(), qint64(11));
    }

    void level1WithoutHeadingsProposesNothing()
    {
        auto w = open();
        MessageAnswerer answers;
        // 300000 has no heading under it, so there is no highest number to step on from and the
        // box shows 0.
        click(w.get(), "1:300000");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(box(w.get(), "txt_AccountNo")->text(), QString("0"));
        QTest::keyClicks(box(w.get(), "txt_Title"), "Capital");
        // The untouched 0 goes through the ordinary checks. It is one digit long, so the length
        // check refuses it and the entry stays open for a number to be typed.
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.last().text, QString("Account No. Length Can't Be Less Than 6 Digits. "));
        QCOMPARE(w->mode(), 2);
        box(w.get(), "txt_AccountNo")->setText("310000");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        // The type was never typed: EQUITY comes from the level-1 account 300000 and level 2 from
        // standing directly under it.
        QCOMPARE(count("SELECT AccountLevel FROM Accounts WHERE AccountNo = 310000 AND AccountType = 'EQUITY'"), qint64(2));
    }

    void failedSaveLeavesNeither()
    {
        // A stray balance row already holds the new number in this session: the second write fails.
        balance(130000, gSessionID);
        auto w = open();
        MessageAnswerer answers;
        click(w.get(), "1:100000");
        button(w.get(), "cmd_New")->click();
        QTest::keyClicks(box(w.get(), "txt_Title"), "Fixed Assets");
        // Saving writes the account first and its balance row second. The stray row makes the
        // second write fail, and the first must be undone with it.
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().title, QString("Error occured"));
        QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 130000"), qint64(0));
        // The one row left is the stray one planted above; the failed save added none and did not
        // remove it.
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = 130000"), qint64(1));
        // A transaction left open would take in whatever this connection writes next.
        QVERIFY(!c->inTransaction());
        // The entry stays open with its title, so the user can correct it and save again without
        // typing it anew.
        QCOMPARE(w->mode(), 2);
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Fixed Assets"));
    }

    // What another desk saved or deleted after the entry was checked: the write checks again and
    // refuses in the checks' words, writing nothing (no account under no heading, no second
    // account of a title, never the database's own text for a number taken).
    void writeChecksWhatChangedMeanwhile_data()
    {
        QTest::addColumn<qint64>("current");     // 0: a new account
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title2");
        QTest::addColumn<bool>("atOnce");       // PostgreSQL: changed on a desk that commits while the write waits
        const QString taken = "Repetation Discouraged";
        QTest::newRow("new, heading deleted") << qint64(0) << "410001" << "Hall Hire" << qint64(410000)
                                              << "DELETE FROM Accounts WHERE AccountNo = 410000"
                                              << "Please Select a Valid Parent Account" << taken << false;
        // The title here is " bank " and the other desk stores 'Bank': the comparison ignores
        // outer spaces and case. The numbers 110008 and 110009 differ, so only the title can cause
        // the refusal.
        QTest::newRow("new, title saved") << qint64(0) << "110008" << " bank " << qint64(110000)
                                          << "INSERT INTO Accounts (AccountNo, AccountTitle, AccountNature, ParentAccount) "
                                             "VALUES (110009, 'Bank', 'Detail', 110000)"
                                          << "Account Name or Title Already Exists" << taken << false;
        // The reverse of the row before: the titles differ and the number 110008 is the same, so
        // the refusal can only come from the number.
        QTest::newRow("new, number saved") << qint64(0) << "110008" << "Bank" << qint64(110000)
                                           << "INSERT INTO Accounts (AccountNo, AccountTitle, AccountNature, ParentAccount) "
                                              "VALUES (110008, 'Other', 'Detail', 110000)"
                                           << "Account No Already Exists" << taken << false;
        // The new-account check and the update check word this message differently by one letter,
        // and the comparison is exact, so the text of one row cannot be reused for the other.
        QTest::newRow("update, title saved") << qint64(110002) << "110002" << "Bank" << qint64(110000)
                                             << "INSERT INTO Accounts (AccountNo, AccountTitle, AccountNature, ParentAccount) "
                                                "VALUES (110009, 'BANK', 'Detail', 110000)"
                                             << "Accouunt Name or Title Already Exists" << taken << false;
        QTest::newRow("update, heading chosen deleted") << qint64(110002) << "110002" << "Petty Cash" << qint64(410000)
                                                        << "DELETE FROM Accounts WHERE AccountNo = 410000"
                                                        << "Please Select a Valid Parent Account" << taken << false;
        // The heading made a posting account since New proposed under it: refused as New refuses one.
        const QString madePosting = "UPDATE Accounts SET AccountNature = 'Detail', ReadOnly = 0 WHERE AccountNo = 410000";
        QTest::newRow("new, heading made a posting account") << qint64(0) << "410001" << "Hall Hire" << qint64(410000)
                                                             << madePosting << coa::MsgSelectGeneral << "" << false;
        QTest::newRow("update, heading chosen made a posting account") << qint64(110002) << "110002" << "Petty Cash"
                                                                       << qint64(410000) << madePosting << coa::MsgSelectGeneral
                                                                       << "" << false;
        // Same data as the row for a heading made a posting account, but the change is still
        // uncommitted when the write reads the heading. The write has to wait for it and decide on
        // what was committed.
        QTest::newRow("new, heading made a posting account at once") << qint64(0) << "410001" << "Hall Hire" << qint64(410000)
                                                                     << madePosting << coa::MsgSelectGeneral << "" << true;
        QTest::newRow("update, heading chosen made a posting account at once")
            << qint64(110002) << "110002" << "Petty Cash" << qint64(410000) << madePosting << coa::MsgSelectGeneral << "" << true;
        // The desk's session deleted since it logged on: its balance row would stand on no session.
        const QString sessionGone = "The Current Session no longer Exists; it may have been deleted on another workstation. "
                                    "Nothing has been Saved...";
        QTest::newRow("new, session deleted") << qint64(0) << "110008" << "Bank" << qint64(110000)
                                              << "DELETE FROM SessionInfo WHERE CurrentSession = 1" << sessionGone
                                              << "CHART OF ACCOUNTS" << false;
        // 410000 has no balance row, so the update has none to write in the session. It is refused
        // all the same: the session is checked whether or not a balance row is involved.
        QTest::newRow("update of an account without a balance row, session deleted")
            << qint64(410000) << "410000" << "Room Income" << qint64(400000) << "DELETE FROM SessionInfo WHERE CurrentSession = 1"
            << sessionGone << "CHART OF ACCOUNTS" << false;
    }
    void writeChecksWhatChangedMeanwhile()
    {
        QFETCH(qint64, current);
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(qint64, parent);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        QFETCH(QString, title2);
        QFETCH(bool, atOnce);
        // Skips the row where two desks cannot write at the same moment; the rows without atOnce
        // cover the same changes made one after the other.
        if (atOnce && !testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        coa::Entry e{number, title, "ASSETS", "Detail", true, parent, false, {}};
        // The entry must pass the ordinary checks before anything changes. Otherwise the refusal
        // further down would prove nothing about the check made again by the write.
        QVERIFY(!(current ? coa::checkUpdate(*c, current, e) : coa::checkNew(*c, e)).refused());
        const auto other = testdb::second();
        // With atOnce the change is held back here and made inside testdb::atOnce, beside the
        // write.
        if (!atOnce)
            testdb::asFixture([&] { other->exec(meanwhile); });
        // Takes both tables as sorted text lines, so two states can be compared as a whole.
        // AccountNature and ReadOnly are not read.
        auto rows = [&] {
            QStringList out;
            for (const char *sql : {"SELECT AccountNo, AccountTitle, ParentAccount FROM Accounts ORDER BY AccountNo",
                                    "SELECT AccountNo, SessionID FROM SessionBalances ORDER BY AccountNo, SessionID"}) {
                const Recordset rs = c->query(sql);
                for (int r = 0; r < rs.rowCount(); ++r)
                    out << rs.value(r, 0).toString() + "|" + rs.value(r, 1).toString() + "|" + rs.value(r, 2).toString();
            }
            return out;
        };
        // Taken after the other desk's change, except with atOnce, where the change is yet to
        // come. That still compares equal, because the atOnce rows alter only AccountNature and
        // ReadOnly, which the snapshot leaves out.
        const QStringList before = rows();
        // Takes the connection as a parameter because testdb::atOnce hands it the desk to write
        // on, while the plain path writes on c.
        auto write = [&](db::Connection &desk) {
            if (current)
                testdb::asPress([&] { return coa::updateAccount(desk, current, e, gSessionID); });
            else
                testdb::asPress([&] { return coa::insertAccount(desk, e, gSessionID); });
        };
        try {
            if (atOnce)     // the write reads the heading while the change is not yet committed
                testdb::atOnce(*other, [&] { other->exec(meanwhile); }, write);
            else
                write(*c);
            // Reached only when the write came back without throwing, which means the change was
            // not noticed.
            QFAIL("written over what changed meanwhile");
        } catch (const docrules::Refused &r) {
            // A refusal carries the same message and box title as the checks, not the text of a
            // database error. Any other exception type is not caught here and fails the test.
            QCOMPARE(r.message, message);
            QCOMPARE(r.title, title2);
        }
        // The refusal is thrown from within the write, so the transaction has to be closed on the
        // way out.
        QVERIFY(!c->inTransaction());
        QCOMPARE(rows(), before);
    }

    // The entry checks in their order, as a table without the window.
    void validationOrder_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<int>("field");
        const int number = coa::Refusal::Number, title = coa::Refusal::Title;
        // Number and title are both empty, and the message is about the number: it is checked
        // first.
        QTest::newRow("empty number") << "" << "" << " Please Enter The Account No. " << "Save Validation" << number;
        // 13 is too short and the title is blank. The title message wins, so a blank title is
        // found before the length is looked at; two spaces count as blank.
        QTest::newRow("empty title before the length") << "13" << "  " << " Please Enter The Account Name or Title... "
                                                       << "Save Validation" << title;
        // 13000 is also below 100000, but the length message comes first.
        QTest::newRow("short number") << "13000" << "Fixed Assets" << "Account No. Length Can't Be Less Than 6 Digits. "
                                      << "Save Validation" << number;
        // 000123 has six characters and passes the length check; its value 123 then fails the
        // range, so the range is tested on the number and not on the text.
        QTest::newRow("leading zeros") << "000123" << "Fixed Assets" << "Account No. Must Be Between 100000 and 999999. "
                                       << "Save Validation" << number;
        QTest::newRow("taken number") << "110001" << "Fixed Assets" << "Account No Already Exists" << "Repetation Discouraged"
                                      << number;
        // The number 130000 is free, so the check goes on to the title, where outer spaces and
        // case are ignored.
        QTest::newRow("taken title in another case") << "130000" << " cash IN hand " << "Account Name or Title Already Exists"
                                                     << "Repetation Discouraged" << title;
        QTest::newRow("passes") << "130000" << "Fixed Assets" << "" << "" << int(coa::Refusal::None);
    }
    void validationOrder()
    {
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, boxTitle);
        QFETCH(int, field);
        coa::Entry e;
        e.numberText = number;
        e.title = title;
        e.type = "ASSETS";
        e.nature = "General";
        e.hasParent = true;
        e.parent = 100000;
        // checkNew only returns its verdict and stores nothing, so the table needs neither a
        // window nor a cleanup. A passing entry gives empty texts and the field None.
        const coa::Refusal r = coa::checkNew(*c, e);
        QCOMPARE(r.message, message);
        QCOMPARE(r.title, boxTitle);
        QCOMPARE(int(r.field), field);
    }

    // The window shows a refusal in its box and puts the focus on the field it names.
    void refusalIsShownAtItsField_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("number") << "" << "" << " Please Enter The Account No. " << "txt_AccountNo";
        QTest::newRow("title") << "130000" << " cash IN hand " << "Account Name or Title Already Exists" << "txt_Title";
    }
    void refusalIsShownAtItsField()
    {
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto w = open();
        MessageAnswerer answers;
        click(w.get(), "1:100000");
        button(w.get(), "cmd_New")->click();
        // Replaces the proposed number; an empty text here stands for a user who cleared the box.
        box(w.get(), "txt_AccountNo")->setText(number);
        box(w.get(), "txt_Title")->setText(title);
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, message);
        QCOMPARE(answers.last().icon, ui::Icon::Information);
        // The focus decides where the user goes on typing, so it has to match the field named by
        // the refusal, not the field left last.
        QCOMPARE(w->focusWidget()->objectName(), focus);
        QCOMPARE(w->mode(), 2);
        QCOMPARE(accounts(), qint64(11));
    }

    void canDeleteAccount_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("message");      // empty: deleted
        const QString inUse = "This Account No is Used in Accounts Vouchers...";
        const QString readOnly = "Sorry... This Account No is Read Only.  And Cannot Be Deleted...";
        // Both reasons apply here and the ledger message is the one expected, which fixes the
        // order: ledger lines are looked for before the opening balance.
        QTest::newRow("ledger lines, and an opening balance") << "ledger opening" << "D:110002" << inUse;
        QTest::newRow("opening balance") << "opening" << "D:110002"
                                         << "Information.....!  This Account No  (110002 - Petty Cash)  Have Some Opening Balance. "
                                            "So! Please First Delete its Opening Balance from Accounts Opening Balances Form and Then "
                                            "Try Again Later..... ";
        QTest::newRow("document header") << "header" << "D:110002" << "This Account No is the Party Account of Some Vouchers...";
        QTest::newRow("receipt type") << "" << "D:120001" << "This Account No is Used by a Receipt Type...";
        // The setup adds no AppConfig row, yet 110001 is held as the configured cash account. A
        // delete check that looked only at stored configuration rows would let it go.
        QTest::newRow("configured cash, no configuration row") << "" << "D:110001" << "This Account No is Used in the Configuration...";
        QTest::newRow("configured sale account") << "config" << "D:110002" << "This Account No is Used in the Configuration...";
        QTest::newRow("heading with children") << "" << "G:110000" << readOnly;
        QTest::newRow("level 1 without children") << "" << "1:300000" << readOnly;
        QTest::newRow("free posting account") << "second session" << "D:110002" << "";
        // Both this heading and the one with children are refused or allowed by their children:
        // 410000 is stored with ReadOnly 1 and is still deleted, while the level-1 account 300000
        // is refused even without any.
        QTest::newRow("heading without children") << "" << "G:410000" << "";
    }
    void canDeleteAccount()
    {
        QFETCH(QString, setup);
        QFETCH(QString, at);
        QFETCH(QString, message);
        const qint64 no = at.mid(2).toLongLong();
        if (setup.contains("opening")) {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionBalances SET OpeningBal = 250 WHERE AccountNo = 110002");
        }
        if (setup.contains("ledger") || setup.contains("header")) {
            const testdb::FixtureWrite fixture;
            // A voucher row is needed in both cases, as ledger lines hang on it. Its bank account
            // is the tested one only for header; for ledger it is 110001, so that just the line
            // refers to the tested account.
            const qint64 v = c->insertReturning("INSERT INTO Voucher (VoucherNo, SessionID, BankAccountID) VALUES ('JV1', ?, ?)",
                                                {gSessionID, setup.contains("header") ? QVariant(no) : QVariant(110001)}, "VoucherID");
            if (setup.contains("ledger"))
                c->exec("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr) VALUES (?, ?, 10, 'Dr')", {v, no});
        }
        if (setup == "config") {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO AppConfig (Cash, SaleAccount) VALUES (110001, 110002)");
        }
        if (setup == "second session") {
            {
                // The guard's block ends before balance() below, which takes a guard of its own.
                const testdb::FixtureWrite fixture;
                c->exec("INSERT INTO SessionInfo (SessionCode, SessionTitle, Discontinue, CurrentSession) VALUES (2, 'Next', 0, 0)");
            }
            // Gives the account a balance row in the session just added, beside the one from init,
            // so the delete has rows of two sessions to clear.
            balance(no, int(count("SELECT MAX(SessionID) FROM SessionInfo")));
        }
        const qint64 before = accounts();
        auto w = open();
        MessageAnswerer answers;
        click(w.get(), at);
        // The button is enabled for accounts that will be refused too; the reasons are looked up
        // when it is pressed.
        QVERIFY(button(w.get(), "cmd_Delete")->isEnabled());
        // A Yes is ready in all rows. Exactly one message may appear, so its text tells the
        // outcome: the question for a deleted account, or the refusal with no question asked.
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();
        if (message.isEmpty()) {
            QCOMPARE(answers.count(), 1);
            QCOMPARE(answers.last().text, QString("Are you sure you want to Delete this Record..."));
            QCOMPARE(accounts(), before - 1);
            // Counts over all sessions, so the row in the second session must be gone as well.
            QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = ?", {no}), qint64(0));
            QVERIFY(!node(w.get(), at));
        } else {
            QCOMPARE(answers.count(), 1);       // no delete question
            QCOMPARE(answers.last().text, message);
            QCOMPARE(answers.last().title, QString("Delete Confirmation"));
            QCOMPARE(answers.last().icon, ui::Icon::Critical);
            QCOMPARE(accounts(), before);
        }
        QVERIFY(!c->inTransaction());
    }

    // An account's Delete removes its balance rows with it, while another desk gives a session
    // its zero rows (making it current, or opening its balances). The Delete first: the session
    // gets no row of the account. The zero rows first: the Delete waits for them and removes the
    // account's. Never a balance row left of an account gone (a later account of that number
    // could not be saved in that session). SQLite: one after the other.
    void deleteAndZeroRowsOfASessionAtOnce_data()
    {
        QTest::addColumn<bool>("deleteFirst");
        QTest::newRow("the zero rows first") << false;
        QTest::newRow("the delete first") << true;
    }
    void deleteAndZeroRowsOfASessionAtOnce()
    {
        QFETCH(bool, deleteFirst);
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO SessionInfo (SessionCode, SessionTitle, Discontinue, CurrentSession) VALUES (2, 'Next', 0, 0)");
        }
        // The session added above has the highest number. It has no balance rows yet, so those
        // counted at the end come from zeroRows alone.
        const int next = int(count("SELECT MAX(SessionID) FROM SessionInfo"));
        auto zeroRows = [&](db::Connection &desk) { schema::sp_InsertIntoSessionBalances(desk, next); };
        auto w = open();
        MessageAnswerer answers;
        click(w.get(), "D:110002");
        auto pressDelete = [&] {
            answers.push(QMessageBox::Yes);
            button(w.get(), "cmd_Delete")->click();
            // The joined texts become the outcome's mine value. Getting back just the question
            // means that no refusal or error followed it.
            return answers.texts().join(QStringLiteral(" | "));
        };
        // The Delete first: stopped once the account is held.
        const twodesks::Outcome o =
            twodesks::pressAndWrite(*c, deleteFirst, QStringLiteral("FROM \"?Accounts\"? WHERE .* FOR UPDATE$"), pressDelete, zeroRows);
        QVERIFY2(o.met && o.theirs == twodesks::kSaved, qPrintable(o.text()));
        QCOMPARE(o.mine, QStringLiteral("Are you sure you want to Delete this Record..."));
        QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110002"), qint64(0));
        // Zero over all sessions, which covers both the row from init and one that the other desk
        // may have added before the delete went on.
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = 110002"), qint64(0));
        // Every other account has its zero row in the session.
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}), accounts());
    }

    // New's proposal saved as it stood while another desk deletes the account given that number
    // since New, either first. The save decides on the number as the Delete leaves it: the Delete
    // first, a number once given is not given again (the next one is saved); the save first,
    // stopped once it holds the heading's numbers, it is refused as taken, the Delete goes on,
    // and the same Save pressed again takes the next number. SQLite: one after the other.
    void proposalSavedBesideADeleteOfItsNumber_data()
    {
        QTest::addColumn<bool>("deleteFirst");
        QTest::newRow("the save first") << false;
        QTest::newRow("the delete first") << true;
    }
    void proposalSavedBesideADeleteOfItsNumber()
    {
        QFETCH(bool, deleteFirst);
        const qint64 given = 110003;
        const auto entry = [](qint64 number, const QString &title) {
            coa::Entry e{QString::number(number), title, "ASSETS", "Detail", true, 110000, false, {}};
            // Marks the number as the proposal left unchanged, which lets the save move on to the
            // next one. A typed number has no such mark.
            e.proposed = number;
            return e;
        };
        // Saved as the chart's Save saves it, on a desk of its own.
        const auto giveOnAnotherDesk = [&] {
            const auto desk = testdb::second();
            coa::insertAccount(*desk, entry(given, "Front Till"), gSessionID);
        };
        MessageAnswerer answers;
        twodesks::Outcome o;
        if (deleteFirst) {
            // The account must be stored before the window opens, so that the tree has its node to
            // click.
            testdb::asPress(giveOnAnotherDesk);
            auto w = open();
            click(w.get(), "D:" + QString::number(given));
            const auto pressDelete = [&] {
                answers.push(QMessageBox::Yes);
                button(w.get(), "cmd_Delete")->click();
                return answers.texts().join(QStringLiteral(" | "));
            };
            // The Delete stopped once the account is held; the proposal's save, as the chart's
            // Save writes it, runs on the other desk until it waits.
            o = twodesks::pressAndWrite(*c, true, QStringLiteral("FROM \"?Accounts\"? WHERE .* FOR UPDATE$"), pressDelete,
                                        [&](db::Connection &desk) {
                                            // Asks for 110003 while the delete holds it. The save
                                            // has to end on 110004, as checked below, though
                                            // 110003 is free again by then.
                                            testdb::asPress([&] { return coa::insertAccount(desk, entry(given, "Second Till"), gSessionID); });
                                        });
            QCOMPARE(o.mine, QStringLiteral("Are you sure you want to Delete this Record..."));
        } else {
            auto w = testsupport::openWindow<testsupport::OtherDeskAfterChecks<Window>>();
            w->resize(1000, 700);
            click(w.get(), "G:110000");
            button(w.get(), "cmd_New")->click();
            QCOMPARE(box(w.get(), "txt_AccountNo")->text(), QString::number(given));
            QTest::keyClicks(box(w.get(), "txt_Title"), "Second Till");
            // The window's checks still find 110003 free; the account appears just after them, so
            // it is left to the write to notice it.
            w->otherDesk = giveOnAnotherDesk;       // between the Save's checks and its write
            // The Delete as the chart's Delete writes it: the chart's turn, then the account's row.
            o = twodesks::atOnce(*c, QStringLiteral("^INSERT INTO \"?NumberMarks\"?"), {},
                                 [&] {
                                     button(w.get(), "cmd_New")->click();
                                     return answers.texts().join(QStringLiteral(" | "));
                                 },
                                 [&](db::Connection &desk) {
                                     db::Transaction t(desk);
                                     // The lock on Accounts comes before the hold on the row. Two
                                     // desks taking these in opposite orders could each wait for
                                     // the other, and the deadlock count below has to stay 0.
                                     desk.lockForTransaction(QStringLiteral("Accounts"));
                                     db::holdRow(desk, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), given);
                                     coa::deleteAccount(desk, given);
                                     t.commit();
                                 });
            QCOMPARE(o.mine, QStringLiteral("Account No Already Exists"));
            QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountTitle = 'Second Till'"), qint64(0));
            // Saved again as it stands, once the number is free.
            answers.clear();
            button(w.get(), "cmd_New")->click();
            QCOMPARE(answers.texts(), QStringList());
        }
        QVERIFY2(o.met && o.deadlocks == 0 && o.theirs == twodesks::kSaved, qPrintable(o.text()));
        QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?", {given}), qint64(0));
        // Both orders end alike: the account is stored as 110004, not as the 110003 that was given
        // once and deleted.
        QCOMPARE(count("SELECT AccountNo FROM Accounts WHERE AccountTitle = 'Second Till'"), given + 1);
        // Looks at the whole table, so a balance row left under 110003 by the deleted account
        // would show up here.
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo NOT IN (SELECT AccountNo FROM Accounts)"), qint64(0));
    }

    void renumbering_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");      // empty: saved
        QTest::newRow("free account") << "" << "110009" << "";
        // The account's own number does not count as taken, so a change of title alone is saved
        // without the checks that guard a new number getting in the way.
        QTest::newRow("same number, new title") << "" << "110002" << "";
        QTest::newRow("number of another account") << "" << "110001" << "Account No Already Exists";
        QTest::newRow("ledger lines") << "ledger" << "110009" << coa::MsgRenumberInUse;
        // The setup stores -300, so an opening balance blocks a new number when it is below zero
        // too.
        QTest::newRow("opening balance") << "opening" << "110009" << coa::MsgRenumberInUse;
        QTest::newRow("document header") << "header" << "110009" << coa::MsgRenumberInUse;
        QTest::newRow("receipt type") << "receipt" << "110009" << coa::MsgRenumberInUse;
        QTest::newRow("configuration") << "config" << "110009" << coa::MsgRenumberInUse;
    }
    void renumbering()
    {
        QFETCH(QString, setup);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        if (setup == "ledger" || setup == "header") {
            const testdb::FixtureWrite fixture;
            // Voucher and line always name two different accounts. For ledger the line has 110002
            // and the voucher 110001, for header the other way round, so each row tests one
            // reference by itself.
            const qint64 v = c->insertReturning("INSERT INTO Voucher (VoucherNo, SessionID, BankAccountID) VALUES ('JV1', ?, ?)",
                                                {gSessionID, setup == "header" ? 110002 : 110001}, "VoucherID");
            c->exec("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr) VALUES (?, ?, 10, 'Dr')",
                    {v, setup == "ledger" ? 110002 : 110001});
        }
        {
            const testdb::FixtureWrite fixture;
            if (setup == "opening")
                c->exec("UPDATE SessionBalances SET OpeningBal = -300, CrAmount = -300 WHERE AccountNo = 110002");
            if (setup == "receipt")
                c->exec("UPDATE ReceiptType SET RAccountNo = 110002");
            if (setup == "config")
                c->exec("INSERT INTO AppConfig (Cash, RoomIncomeAccount) VALUES (110001, 110002)");
        }
        auto w = open();
        MessageAnswerer answers;
        click(w.get(), "D:110002");
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        QVERIFY(box(w.get(), "txt_AccountNo")->isEnabled());
        // Number and title are changed together, so that a refusal of the number can be seen to
        // leave the old title stored as well.
        box(w.get(), "txt_AccountNo")->setText(typed);
        box(w.get(), "txt_Title")->setText("Petty Cash Box");
        button(w.get(), "cmd_New")->click();
        if (message.isEmpty()) {
            // The one message is the question asked by Edit; the save itself says nothing.
            QCOMPARE(answers.count(), 1);
            QCOMPARE(w->mode(), 0);
            QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ? AND AccountTitle = 'Petty Cash Box'", {typed.toLongLong()}),
                     qint64(1));
            // Its balance row goes with it; nothing stays on the old number.
            QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = ?", {typed.toLongLong()}), qint64(1));
            if (typed != "110002") {
                QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110002"), qint64(0));
                QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = 110002"), qint64(0));
            }
            QCOMPARE(box(w.get(), "txt_AccountNo")->text(), typed);
            QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Petty Cash Box"));
            QVERIFY(node(w.get(), "D:" + typed));
        } else {
            // The question from Edit and then the refusal. The entry stays in mode 1 with the
            // focus on the number.
            QCOMPARE(answers.count(), 2);
            QCOMPARE(answers.last().text, message);
            QCOMPARE(w->focusWidget(), box(w.get(), "txt_AccountNo"));
            QCOMPARE(w->mode(), 1);
            QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110002 AND AccountTitle = 'Petty Cash'"), qint64(1));
        }
    }

    void editRules()
    {
        account(210000, "Suppliers", "General", 200000, 2, "LIABILITIES");
        // The last argument sets ThroughSystemOnly. That flag turns off Edit and Delete for this
        // account further down.
        account(210001, "Acme Traders", "Detail", 210000, 3, "LIABILITIES", 0, 1);
        auto w = open();
        MessageAnswerer answers;
        // A level-1 account is read-only.
        click(w.get(), "1:100000");
        // The Yes answers the question Edit asks before it turns to the read-only rule, so the
        // refusal is looked for as the last message.
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(answers.last().text, QString("This Account is Read Only. You Can't Edit this Record..."));
        QCOMPARE(answers.last().title, QString("Edit Confirmation"));
        QCOMPARE(w->mode(), 0);
        // A heading keeps its number; only its title and remarks open.
        click(w.get(), "G:110000");
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        QVERIFY(!box(w.get(), "txt_AccountNo")->isEnabled());
        QVERIFY(w->findChild<QPlainTextEdit *>("txt_Remarks")->isEnabled());
        // Cancel asks the window's own question and brings the stored values back.
        box(w.get(), "txt_Title")->setText("Typed");
        answers.push(QMessageBox::Yes);
        QTest::keyClick(box(w.get(), "txt_Title"), Qt::Key_Escape);
        QCOMPARE(answers.last().text, QString("Do you want to Cancel Current Operation"));
        QCOMPARE(answers.last().title, QString("Cancel Confirmation"));
        QCOMPARE(w->mode(), 0);
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Cash and Bank"));
        // A supplier account belongs to its own window.
        click(w.get(), "D:210001");
        QVERIFY(!button(w.get(), "cmd_Edit")->isEnabled());
        QVERIFY(!button(w.get(), "cmd_Delete")->isEnabled());
        // An ordinary account right after the supplier's: the buttons must come back, as they are
        // set anew for each node.
        click(w.get(), "D:110002");
        QVERIFY(button(w.get(), "cmd_Edit")->isEnabled());
    }

    void treeFromFixture()
    {
        account(130000, "Fixed Assets", "General", 100000, 2);
        account(130001, "Furniture", "Detail", 130000, 3);
        account(130002, "Old Vans", "Detail", 130000, 3, "ASSETS", 1);       // discontinued: still in the tree
        account(510000, "Staff", "General", 500000, 2, "EXPENSES");
        account(510001, "Salaries", "Detail", 510000, 3, "EXPENSES");
        // No account 520000 is added. The node must still appear, at the top level, because an
        // account left out of the tree could not be reached there.
        account(520001, "Lost Parent", "Detail", 520000, 3, "EXPENSES");   // its heading does not exist
        auto w = open();
        QTreeWidget *tv = tree(w.get());
        int nodes = 0;
        for (QTreeWidgetItemIterator it(tv); *it; ++it)
            ++nodes;
        // Seventeen of each: eleven from before and the six above. Together with the lookup of
        // each key below, this rules out an account shown twice.
        QCOMPARE(qint64(nodes), accounts());
        const Recordset rs = c->query("SELECT AccountNo, AccountTitle, AccountNature, ParentAccount FROM Accounts");
        for (int r = 0; r < rs.rowCount(); ++r) {
            const qint64 no = rs.integer(r, "AccountNo");
            const qint64 parent = rs.integer(r, "ParentAccount");
            const bool detail = rs.text(r, "AccountNature") == "Detail";
            // Works out the expected key from the stored row: nature first, then the parent. That
            // is why 520001 is looked for as D: although it stands at the top level.
            const QString key = (detail ? "D:" : parent == 0 ? "1:" : "G:") + QString::number(no);
            QTreeWidgetItem *item = node(w.get(), key);
            QVERIFY2(item, qPrintable(key));
            QCOMPARE(item->text(0), QString::number(no) + " - " + rs.text(r, "AccountTitle"));
            QCOMPARE(item->foreground(0).color() == QColor(Qt::blue), detail);
            QTreeWidgetItem *up = item->parent();
            if (parent == 0 || no == 520001) {
                QVERIFY2(!up, qPrintable(key));       // level 1, and the account whose heading is missing
            } else {
                QVERIFY2(up, qPrintable(key));
                // The node's key is kept in its user data; without the two-character kind it is
                // the account number, compared here with the stored parent.
                QCOMPARE(up->data(0, Qt::UserRole).toString().mid(2).toLongLong(), parent);
                // Posting accounts hang under headings and headings under level-1 accounts, so the
                // parent's kind follows from the child's nature.
                QCOMPARE(up->data(0, Qt::UserRole).toString().left(2), QString(detail ? "G:" : "1:"));
            }
        }
        // The order of the children is the number order.
        QTreeWidgetItem *fixed = node(w.get(), "G:130000");
        QCOMPARE(fixed->childCount(), 2);
        QCOMPARE(fixed->child(0)->text(0), QString("130001 - Furniture"));
        // The discontinued account's node opens no record: nothing to edit or delete.
        click(w.get(), "D:130001");
        QTreeWidgetItem *gone = node(w.get(), "D:130002");
        tv->scrollToItem(gone);
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(gone).center());
        QCOMPARE(box(w.get(), "txt_AccountNo")->text(), QString());
        QVERIFY(!button(w.get(), "cmd_Edit")->isEnabled());
        QVERIFY(!button(w.get(), "cmd_Delete")->isEnabled());
    }

    void rights_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("enabled");      // New Edit Delete Print Close
        QTest::newRow("NOTHING") << QChar('N') << "";        // does not open
        QTest::newRow("ALLOWED, EDIT") << QChar('C') << "01001";
        QTest::newRow("everything") << QChar('Q') << "11111";
    }
    void rights()
    {
        QFETCH(QChar, letter);
        QFETCH(QString, enabled);
        // init has stored full rights already, so they are replaced before the window opens and
        // reads them.
        setRights(letter);
        // Set up before the window, unlike in most tests here, because the refusal to open is
        // shown while it opens.
        MessageAnswerer answers;
        auto w = open();
        if (enabled.isEmpty()) {
            QCOMPARE(answers.last().text, QString("You are not allowed to open this window."));
            // Waits instead of checking once, as the window may close only after control returns
            // to the event loop.
            QTRY_VERIFY(!w->isVisible());
            return;
        }
        QString state;
        // Fixes the meaning of the digits: 01001 is New off, Edit on, Delete off, Print off, Close
        // on.
        for (const char *name : {"cmd_New", "cmd_Edit", "cmd_Delete", "Cmd_Print", "cmd_Close"})
            state += button(w.get(), name)->isEnabled() ? "1" : "0";
        QCOMPARE(state, enabled);
        // A node click keeps to the rights too.
        click(w.get(), "D:110002");
        // Positions 1 and 2 of the same string are Edit and Delete. Choosing an account must not
        // enable what the rights turned off.
        QCOMPARE(button(w.get(), "cmd_Edit")->isEnabled(), enabled[1] == '1');
        QCOMPARE(button(w.get(), "cmd_Delete")->isEnabled(), enabled[2] == '1');
    }

    // Update follows "EDIT", not "ADD NEW".
    void editWithoutAddSaves()
    {
        setRights('C');      // ALLOWED, EDIT
        auto w = open();
        MessageAnswerer answers;
        click(w.get(), "D:110002");
        QVERIFY(!button(w.get(), "cmd_New")->isEnabled());
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        // The button that was off for adding is on now, because in mode 1 it saves the edit and
        // follows that right instead.
        QVERIFY(button(w.get(), "cmd_New")->isEnabled());
        box(w.get(), "txt_Title")->setText("Petty Cash Box");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QCOMPARE(c->scalar("SELECT AccountTitle FROM Accounts WHERE AccountNo = 110002").toString(), QString("Petty Cash Box"));
    }

    void reachedByItsMenuKeyAndToolbarButton()
    {
        // The registry is shared by the process, so it is emptied first to show that
        // registerAccountsWindows alone fills it, and emptied again at the end for the tests that
        // follow.
        shell::unregisterAllWindows();
        registerAccountsWindows();
        QCOMPARE(shell::windowForMenuKey("mnuGeneralCOA"), QString("frm_HirearichalChartofAccounts"));
        QCOMPARE(shell::windowForToolbarKey("Accounts"), QString("frm_HirearichalChartofAccounts"));
        QVERIFY(shell::isWindowRegistered("frm_HirearichalChartofAccounts"));
        // The sessions window opens from its menu item.
        QVERIFY(shell::isWindowRegistered("frm_SessionInfo"));
        QCOMPARE(shell::windowForMenuKey("mnuSessionInfo"), QString("frm_SessionInfo"));
        shell::unregisterAllWindows();
    }

    void printedChart()
    {
        account(130002, "Old Vans", "Detail", 110000, 3, "ASSETS", 1);
        // Must exist before Print is pressed, so that the report lands in it and can be examined
        // after the click.
        printing::ReportCapture capture;
        auto w = open();
        button(w.get(), "Cmd_Print")->click();
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QCOMPARE(r.templateName(), QString("rpt_COA_Report"));
        QCOMPARE(r.reportTitle(), QString("Chart Of Accounts"));
        QCOMPARE(r.parameterValue(1).toString(), QString("Marlo Grand Hotel"));
        QCOMPARE(r.parameterValue(2).toString(), QString("Mall Road"));
        const Recordset &rows = r.dataSource();
        // The discontinued 130002 added above is counted in accounts(), so it has to be printed as
        // well: twelve rows.
        QCOMPARE(qint64(rows.rowCount()), accounts());
        QCOMPARE(rows.columnCount(), 9);
        // Strictly rising numbers prove both the order and that no account is printed twice. The
        // loop starts at 1 because each row is compared with the one before.
        for (int i = 1; i < rows.rowCount(); ++i)
            QVERIFY(rows.integer(i - 1, "AccountNo") < rows.integer(i, "AccountNo"));
        QCOMPARE(rows.integer(0, "AccountNo"), qint64(100000));
        // Printing must leave the button usable for another print.
        QVERIFY(button(w.get(), "Cmd_Print")->isEnabled());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output is included at the end, where
// the class is complete.
MARLO_DB_TEST_MAIN(TestChartOfAccounts)
#include "tst_chartofaccounts.moc"

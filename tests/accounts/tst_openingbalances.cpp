// Opening balances of a session: the write rules, totals, the update against another
// workstation's change, the session rows, the printed list, and the grid window itself.
#include "frm_AccountsOpening.h"
#include "kelvosecurity.h"
#include "msganswer.h"
#include "printing.h"
#include "report.h"
#include "schema.h"
#include "testdb.h"
#include "windows.h"
#include "tst_openingbalances_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using opening::Amounts;
using fx::dec;
using testsupport::button;

namespace {
// What openGrid hands over unless a test passes less; nonCurrentSessionIsReadOnly leaves out EDIT
// to see the Edit button stay off.
const QString kAllRights = "ALLOWED, ADD NEW, EDIT, DELETE, PRINT";
}

// Each test function, and each row of a _data function, starts from the database that init lays
// down. There 110001 and 120001 are the listed accounts, both with zero amounts. Amounts are
// written in the order opening, debit, credit throughout. Tests of the rules call the opening
// functions directly; tests of the window go through its buttons and cells and then read the table
// with fx::stored, so that what is shown and what is kept are checked apart.
class TestOpeningBalances : public QObject {
    Q_OBJECT

    qint32 session = 0;

    // Rights are handed over before show(), because the window judges them while it is being
    // shown; rightsComeFromTheMenuKey sees the refusal right after that call.
    std::unique_ptr<frm_AccountsOpening> openGrid(const QString &rights = kAllRights)
    {
        auto w = std::make_unique<frm_AccountsOpening>();
        // The unique_ptr owns the window. With delete-on-close left on, a closed window would be
        // deleted a second time when the pointer goes out of scope.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        testsupport::handRights(*w, rights);
        w->show();
        w->activateWindow();
        return w;
    }
    // These helpers find widgets by object name, so renaming one in the window gives a null
    // pointer here, not a compile error. In the grid, column 2 is the title, 3 the debit and 4 the
    // credit.
    static QTableWidget *grid(QWidget *w) { return w->findChild<QTableWidget *>("Grid"); }
    static QLineEdit *editor(QWidget *w) { return w->findChild<QLineEdit *>("txt_Grid"); }
    static QString cell(QWidget *w, int r, int c) { return grid(w)->item(r, c)->text(); }
    // Edit mode, then the editor on a cell as a typed character in the grid opens it.
    static void editCell(QWidget *w, int row, int col)
    {
        // The press must come from a current cell with the grid focused. Nothing here switches to
        // edit mode: the caller clicks cmd_Edit first, and editorFilterAndEscape calls this in
        // browse mode to see that no editor opens.
        grid(w)->setCurrentCell(row, col);
        grid(w)->setFocus();
        QTest::keyClick(grid(w), Qt::Key_Return);
    }

private slots:
    void init()
    {
        // The order matters: the session is chosen in the new database, and only then is its id
        // copied from gSessionID.
        testdb::fresh();
        fx::useCurrentSession();
        session = gSessionID;
        // Drops a main form left by an earlier test, which may have been a widget on that test's
        // stack.
        KelvoSecurity::instance().setMainForm(nullptr);
    }

    // ---- rules ----

    void gridWriteRule_data()
    {
        // The typed texts come first, then the three amounts expected from them. The opening is
        // debit minus credit, and the grid's rule keeps the credit as a negative number.
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("dr");
        QTest::addColumn<QString>("cr");
        QTest::newRow("debit 500") << "500" << "" << "500" << "500" << "0";
        QTest::newRow("credit 300") << "" << "300" << "-300" << "0" << "-300";
        QTest::newRow("both sides: debit minus credit") << "500" << "300" << "200" << "500" << "-300";
        QTest::newRow("more credit than debit") << "100" << "250.5" << "-150.5" << "100" << "-250.5";
        // Each side is rounded before the subtraction: 1.23456 becomes 1.235 and 0.0025 becomes
        // 0.002, which leaves 1.233. Rounding only the difference, 1.23206, would give 1.232.
        QTest::newRow("three places, half to even") << "1.23456" << "0.0025" << "1.233" << "1.235" << "-0.002";
        // Reading stops at the first character that can't belong to the number, so " 12abc" counts
        // as 12, and "x", with no number in front, as 0.
        QTest::newRow("leading number of typed text") << " 12abc" << "x" << "12" << "12" << "0";
    }
    void gridWriteRule()
    {
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(QString, opening);
        QFETCH(QString, dr);
        QFETCH(QString, cr);
        const Amounts expected{dec(opening.toLatin1()), dec(dr.toLatin1()), dec(cr.toLatin1())};
        QCOMPARE(opening::gridAmounts(debit, credit), expected);
        // Written through the update and read back on this engine.
        const QList<opening::BalanceRow> rows = opening::loadSession(session, true);
        // The entry below is built from the first row while the result is read by account number,
        // so both must mean the same account.
        QCOMPARE(rows.first().accountNo, 110001);
        // The loaded row travels with the typed texts, since the update needs the amounts as they
        // were listed to tell what changed.
        const opening::UpdateResult r = testdb::asPress([&] { return opening::updateBalances(session, {{rows.first(), debit, credit}}); });
        QCOMPARE(r.written, 1);
        QCOMPARE(fx::stored(session, 110001), expected);
    }

    void singleWriteRuleAndMissingRow()
    {
        // The single-account rule takes one signed balance. The row is read again before each
        // write, as the first write has changed what the second one must start from.
        QCOMPARE(testdb::asPress([&] { return opening::writeOpeningBalance(session, 110001, -1500, opening::readOpeningRow(session, 110001)); }), opening::SingleWrite::Updated);
        // A credit is kept here as a positive 1500, whereas the grid's rule would store -1500.
        // Both forms occur in the table, so code that reads CrAmount can't rely on its sign.
        QCOMPARE(fx::stored(session, 110001), (Amounts{-1500, 0, 1500}));
        QCOMPARE(testdb::asPress([&] { return opening::writeOpeningBalance(session, 110001, 2500, opening::readOpeningRow(session, 110001)); }), opening::SingleWrite::Updated);
        QCOMPARE(fx::stored(session, 110001), (Amounts{2500, 2500, 0}));
        // An account without a row in the session gets one rather than a silent no-op.
        fx::addAccount(120002, "Late Account");
        QCOMPARE(testdb::asPress([&] { return opening::writeOpeningBalance(session, 120002, -300, opening::readOpeningRow(session, 120002)); }), opening::SingleWrite::Inserted);
        QCOMPARE(fx::stored(session, 120002), (Amounts{-300, 0, 300}));
        QCOMPARE(opening::storedOpening(session, 120002), Decimal(-300));
        // An account without any row reads as zero, not as an error.
        QCOMPARE(opening::storedOpening(session, 999999), Decimal(0));
    }

    void totalsRoundHalfToEven_data()
    {
        // One list of cells serves as both the debit and the credit column, so each row checks
        // both totals.
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("total");
        QTest::newRow("1.23456") << QStringList{"1.23456"} << "1.235";
        QTest::newRow("half down to even") << QStringList{"0.0005"} << "0";
        QTest::newRow("half up to even") << QStringList{"0.0015"} << "0.002";
        // Each 0.0005 is rounded to 0 as it is added, so the total stays 0. Adding first would
        // give 0.0015, which rounds to 0.002.
        QTest::newRow("rounded after each cell") << QStringList{"0.0005", "0.0005", "0.0005"} << "0";
        QTest::newRow("empty and text read as 0") << QStringList{"", "abc", "7"} << "7";
    }
    void totalsRoundHalfToEven()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, total);
        const opening::Totals t = opening::calcTotals(cells, cells);
        QCOMPARE(t.debit.toString(), total);
        QCOMPARE(t.credit.toString(), total);
    }

    // Judged on the text as the key leaves it.
    void keyFilters_data()
    {
        // The first column is the whole text with the key already in it, the second the key alone.
        // The last two columns say whether the grid's editor and the single account's balance box
        // let it through.
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("balanceBox");
        QTest::newRow("digit") << "123" << "3" << true << true;
        QTest::newRow("first point") << "12." << "." << true << true;
        QTest::newRow("second point") << "1.2." << "." << false << false;
        // Typing a point while all of 50.5 is selected leaves just this point. Judged on the old
        // text it would be refused as a second one.
        QTest::newRow("a point over the whole text") << "." << "." << true << true;
        QTest::newRow("a point before the decimals") << "50.5" << "." << true << true;
        QTest::newRow("letter") << "1a" << "a" << false << false;
        // Only the balance box takes a sign, and only in front: the grid has a credit column for
        // what the box writes as a negative balance.
        QTest::newRow("minus in front") << "-12" << "-" << false << true;
        QTest::newRow("minus over the whole text") << "-" << "-" << false << true;
        QTest::newRow("minus at the end") << "12-" << "-" << false << false;
        QTest::newRow("second minus") << "--12" << "-" << false << false;
        // The key is a digit, but the text it leaves is no number, so looking at the key alone
        // isn't enough.
        QTest::newRow("digit after trailing minus") << "12-5" << "5" << false << false;
        QTest::newRow("plus") << "+" << "+" << false << false;
        QTest::newRow("comma") << "1," << "," << false << false;
        QTest::newRow("dollar") << "$" << "$" << false << false;
        QTest::newRow("blank") << "1 " << " " << false << false;
    }
    void keyFilters()
    {
        QFETCH(QString, after);
        QFETCH(QString, typed);
        QFETCH(bool, grid);
        QFETCH(bool, balanceBox);
        QCOMPARE(opening::gridEditorAccepts(after, typed.at(0)), grid);
        QCOMPARE(opening::balanceBoxAccepts(after, typed.at(0)), balanceBox);
    }

    void negativeEditorTextBecomesZero()
    {
        // A negative text is replaced by 0 as a whole, not stripped of its sign: -5 doesn't turn
        // into 5. A trailing minus counts as negative too, while -0 isn't below zero and stays as
        // it is.
        QCOMPARE(opening::gridEditorText("-5"), QString("0"));
        QCOMPARE(opening::gridEditorText("5-"), QString("0"));
        QCOMPARE(opening::gridEditorText("-0"), QString("-0"));
        QCOMPARE(opening::gridEditorText("12.5"), QString("12.5"));
    }

    // ---- the session's rows ----

    void sessionRowsMadeWhenNeeded()
    {
        // A session that received no rows at its start, and an account created without one.
        const qint32 next = fx::addSession("2025 - 2026", true);
        fx::addAccount(120002, "Late Account");
        QCOMPARE(gConnection().scalar("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}).toInt(), 0);
        // Counted after the late account was added, and with the headings, since they get balance
        // rows as well.
        const int accounts = gConnection().scalar("SELECT COUNT(*) FROM Accounts").toInt();
        // The second call returns the same number although it has nothing left to add, so the
        // result can't be read as the number of rows made.
        QCOMPARE(testdb::asFixture([&] { return opening::ensureSessionRows(next); }), accounts);
        QCOMPARE(testdb::asFixture([&] { return opening::ensureSessionRows(next); }), accounts);     // idempotent
        QCOMPARE(testdb::asFixture([&] { return opening::ensureSessionRows(session); }), accounts);  // the late account's row in the old one
        QCOMPARE(fx::stored(next, 120002), (Amounts{0, 0, 0}));
        // Only Detail accounts are listed.
        QCOMPARE(opening::loadSession(next, true).size(), 3);
        // With no session chosen the list is empty.
        QVERIFY(opening::loadSession(std::nullopt, true).isEmpty());
    }

    // ---- another workstation ----

    void updateRefusesRowChangedElsewhere()
    {
        // addAccount leaves the session without a row for the new account, so ensureSessionRows
        // has to run before the list is loaded.
        fx::addAccount(120002, "Third Account");
        testdb::asFixture([&] { return opening::ensureSessionRows(session); });
        // This list is the state the update compares with; both changes from elsewhere come after
        // it.
        const QList<opening::BalanceRow> rows = opening::loadSession(session, true);   // 110001, 120001, 120002
        QCOMPARE(rows.size(), 3);
        // Another workstation changes the first account's balance after this list was loaded.
        {
            // A second connection stands for the other workstation, so the change is already in
            // the database when the update starts.
            auto other = testdb::second();
            {
                const testdb::FixtureWrite fixture;
                other->exec("UPDATE SessionBalances SET OpeningBal = 999, DrAmount = 999 WHERE SessionID = ? AND AccountNo = 110001",
                            {session});
            }
        }
        // ... and the third one, which this grid leaves as it showed it.
        fx::setStored(session, 120002, {77, 77, 0});
        const opening::UpdateResult r = testdb::asPress([&] {
            // Three cases in one call: a row changed on both sides, a row changed only here, and a
            // row changed only elsewhere. The third is entered as 0 and 0, just what was loaded,
            // so it counts as untouched and isn't refused either.
            return opening::updateBalances(session, {{rows[0], "500", ""}, {rows[1], "", "300"}, {rows[2], "0", "0"}});
        });
        QCOMPARE(r.refused, QList<qint64>{110001});
        QCOMPARE(r.written, 1);                                         // the unchanged third row is not written
        QCOMPARE(fx::stored(session, 110001), (Amounts{999, 999, 0})); // the other workstation's value stays
        // One refused row doesn't hold back the others.
        QCOMPARE(fx::stored(session, 120001), (Amounts{-300, 0, -300}));
        QCOMPARE(fx::stored(session, 120002), (Amounts{77, 77, 0}));   // unchanged rows are not written
    }

    // An account listed as a posting account and made a heading on another desk since: its row is
    // refused as changed there (a heading's balance stays out of every book), the others written.
    void updateRefusesAccountMadeHeadingElsewhere_data()
    {
        QTest::addColumn<bool>("atOnce");       // PostgreSQL: made one on a desk that commits while the write waits
        QTest::newRow("before the update") << false;
        QTest::newRow("at once") << true;
    }
    void updateRefusesAccountMadeHeadingElsewhere()
    {
        QFETCH(bool, atOnce);
        if (atOnce && !testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        const QList<opening::BalanceRow> rows = opening::loadSession(session, true);   // 110001, 120001
        QCOMPARE(rows.size(), 2);
        // Only the account's nature changes and its balance row stays as loaded, so comparing
        // amounts alone would not notice it.
        const QString heading = QStringLiteral("UPDATE Accounts SET AccountNature = 'General' WHERE AccountNo = 120001");
        opening::UpdateResult r;
        // The result goes into r outside the lambda, so both orders of events end in the same
        // checks.
        auto update = [&] { r = testdb::asPress([&] { return opening::updateBalances(session, {{rows[0], "500", ""}, {rows[1], "", "300"}}); }); };
        if (atOnce)     // the update holds the account while the change is not yet committed
            testdb::whileAWriteWaits([&](db::Connection &desk) { desk.exec(heading); }, update);
        else {
            // Here the change is complete before the update begins, which works on both engines.
            testdb::asFixture([&] { testdb::second()->exec(heading); });
            update();
        }
        QCOMPARE(r.refused, QList<qint64>{120001});
        QCOMPARE(r.written, 1);
        QCOMPARE(fx::stored(session, 110001), (Amounts{500, 500, 0}));
        // The refused account keeps the amounts it was loaded with, not the -300 that was typed.
        QCOMPARE(fx::stored(session, 120001), rows[1].stored);
    }

    // ---- the grid window ----

    void gridListsAndWrites()
    {
        fx::setStored(session, 120001, {-300, 0, 300});    // as the single-account window stores a credit
        // Declared before the window opens, so that it is there for each message box. An
        // unprepared question is answered in favour of going on: the Edit question below leads to
        // mode 1 with nothing pushed.
        MessageAnswerer answers;
        auto w = openGrid();
        // The headings have balance rows too, but only the two Detail accounts are shown.
        QCOMPARE(grid(w.get())->rowCount(), 2);
        QCOMPARE(cell(w.get(), 0, 2), QString("Cash in Hand"));     // by title
        QCOMPARE(cell(w.get(), 1, 4), QString("300"));              // absolute value
        QCOMPARE(w->statusText(), "Stock Opening Balance of Current " + gSessionTitle);
        QVERIFY(button(w.get(), "cmd_Edit")->isEnabled());
        // cmd_New is hidden while browsing. In edit mode it is the Update button.
        QVERIFY(button(w.get(), "cmd_New")->isHidden());

        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(answers.last().text, QString("Are you sure you want to Edit this Record..."));
        // Mode 1 is editing and mode 0 browsing, to which a successful Update returns.
        QCOMPARE(w->mode(), 1);
        editCell(w.get(), 0, 3);
        QVERIFY(editor(w.get())->isVisible());
        QTest::keyClicks(editor(w.get()), "500");
        // Enter moves the text from the editor into the cell; the totals checked below already
        // include it, before anything is written.
        QTest::keyClick(editor(w.get()), Qt::Key_Return);
        QCOMPARE(cell(w.get(), 0, 3), QString("500"));
        QCOMPARE(w->findChild<QLineEdit *>("txt_NetDebit")->text(), QString("500"));
        QCOMPARE(w->findChild<QLineEdit *>("txt_NetCredit")->text(), QString("300"));
        button(w.get(), "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QCOMPARE(fx::stored(session, 110001), (Amounts{500, 500, 0}));
        // The sign shows that the row was left alone: the grid's own rule would have turned the
        // credit into -300.
        QCOMPARE(fx::stored(session, 120001), (Amounts{-300, 0, 300}));   // unchanged row not rewritten
    }

    void editorKeysAndEdges_data()
    {
        // Two rows and the columns 3 and 4 make up the whole field of movement. Left and Right run
        // on into the neighbouring row, Up and Down keep the column.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toRow");    // -1: at the edge, the focus on Update
        QTest::addColumn<int>("toCol");
        QTest::newRow("Enter, Debit -> Credit") << 0 << 3 << int(Qt::Key_Return) << 0 << 4;
        QTest::newRow("Right, Credit -> next Debit") << 0 << 4 << int(Qt::Key_Right) << 1 << 3;
        // Past the last cell there is nowhere to go: the editor closes and the focus lands on
        // Update, so a second Enter can save.
        QTest::newRow("Enter, last Credit: edge") << 1 << 4 << int(Qt::Key_Return) << -1 << 0;
        QTest::newRow("Left, Credit -> Debit") << 1 << 4 << int(Qt::Key_Left) << 1 << 3;
        QTest::newRow("Left, Debit -> previous Credit") << 1 << 3 << int(Qt::Key_Left) << 0 << 4;
        QTest::newRow("Left, first Debit: edge") << 0 << 3 << int(Qt::Key_Left) << -1 << 0;
        QTest::newRow("Down") << 0 << 4 << int(Qt::Key_Down) << 1 << 4;
        QTest::newRow("Down, last row: edge") << 1 << 3 << int(Qt::Key_Down) << -1 << 0;
        QTest::newRow("Up") << 1 << 3 << int(Qt::Key_Up) << 0 << 3;
        QTest::newRow("Up, first row: edge") << 0 << 4 << int(Qt::Key_Up) << -1 << 0;
    }
    void editorKeysAndEdges()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, key);
        QFETCH(int, toRow);
        QFETCH(int, toCol);
        MessageAnswerer answers;
        auto w = openGrid();
        // focusWidget() is null unless the application has the active window, so the edge rows
        // need this wait.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        button(w.get(), "cmd_Edit")->click();
        editCell(w.get(), row, col);
        QLineEdit *ed = editor(w.get());
        QVERIFY(ed->isVisible());
        // The typed 7 takes the place of the cell's 0; appended to it, the text would fail the
        // check below.
        QTest::keyClicks(ed, "7");
        QTest::keyClick(ed, Qt::Key(key));
        QCOMPARE(cell(w.get(), row, col), QString("7"));     // stored before moving
        if (toRow < 0) {
            QVERIFY(!ed->isVisible());
            QCOMPARE(QApplication::focusWidget(), button(w.get(), "cmd_New"));
        } else {
            QVERIFY(ed->isVisible());
            QCOMPARE(grid(w.get())->currentRow(), toRow);
            QCOMPARE(grid(w.get())->currentColumn(), toCol);
            // The editor must be filled from the cell it moved to. Still holding 7, it would carry
            // that amount into the next cell.
            QCOMPARE(ed->text(), cell(w.get(), toRow, toCol));
        }
    }

    void editorFilterAndEscape()
    {
        MessageAnswerer answers;
        auto w = openGrid();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        button(w.get(), "cmd_Edit")->click();
        editCell(w.get(), 0, 3);
        QLineEdit *ed = editor(w.get());
        // The keys go in one by one: the minus, the letter, the second point, the dollar, comma,
        // blank and plus are dropped, which leaves 1, 2, the first point and 5.
        QTest::keyClicks(ed, "-1a2.5.$, +");
        QCOMPARE(ed->text(), QString("12.5"));
        // setText passes by the key filter as a paste does, so the rule for negative text has to
        // catch it.
        ed->setText("-40");                 // pasted
        QCOMPARE(ed->text(), QString("0"));
        QTest::keyClick(ed, Qt::Key_Escape);
        QVERIFY(!ed->isVisible());
        QCOMPARE(cell(w.get(), 0, 3), QString("0"));     // not stored
        QCOMPARE(w->mode(), 1);                          // Escape in the editor cancels nothing else
        // Browse mode: typed characters open no editor.
        answers.push(QMessageBox::Yes);
        // While editing, this button asks about cancelling and goes back to browsing; the window
        // stays open.
        button(w.get(), "cmd_Close")->click();
        QCOMPARE(answers.last().text, QString("Cancel the Current Voucher???"));
        QCOMPARE(w->mode(), 0);
        editCell(w.get(), 0, 3);
        QVERIFY(!ed->isVisible());
    }

    void nonCurrentSessionIsReadOnly()
    {
        // gSessionID still names the earlier session. Being marked current in the table is thus
        // not enough for editing: it has to be the session this desk works in.
        const qint32 next = fx::addSession("2025 - 2026", true);   // also marked current, listed first
        MessageAnswerer answers;
        auto w = openGrid();
        auto *box = w->findChild<QComboBox *>("dbc_Session");
        QCOMPARE(box->currentData().toInt(), next);
        QCOMPARE(grid(w.get())->rowCount(), 2);            // its rows were made when it was shown
        QVERIFY(!button(w.get(), "cmd_Edit")->isEnabled());
        QVERIFY(!button(w.get(), "cmd_New")->isEnabled());
        box->setCurrentIndex(box->findData(session));
        QVERIFY(button(w.get(), "cmd_Edit")->isEnabled());
        // Without the right to edit under the menu key the grid stays read-only too.
        auto readOnly = openGrid("ALLOWED, PRINT");
        // The second entry is the desk's own session, so only the missing right can be what keeps
        // Edit off.
        readOnly->findChild<QComboBox *>("dbc_Session")->setCurrentIndex(1);
        QVERIFY(!button(readOnly.get(), "cmd_Edit")->isEnabled());
    }

    void rightsComeFromTheMenuKey()
    {
        // No rights object for the key: "NOTHING", and the window does not open.
        MessageAnswerer answers;
        // Built by hand, as openGrid would hand over the rights whose absence is tested.
        auto w = std::make_unique<frm_AccountsOpening>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QCOMPARE(answers.last().text, QString("You are not allowed to open this window."));
        // Waits for the window to go, since it need not be closed yet when show() returns.
        QTRY_VERIFY(!w->isVisible());
    }

    void failedUpdateKeepsEntryAndEnablesMainWindow()
    {
        // Declared before the grid window so that it outlives it; KelvoSecurity is given its bare
        // address.
        QWidget mainWindow;
        KelvoSecurity::instance().setMainForm(&mainWindow);
        // Set up before the window opens, which still works because the session's rows exist
        // already and opening needs no update of them.
        fx::refuseUpdatesOf("SessionBalances");
        MessageAnswerer answers;
        auto w = openGrid();
        button(w.get(), "cmd_Edit")->click();
        grid(w.get())->item(0, 3)->setText("500");
        grid(w.get())->item(1, 4)->setText("300");
        button(w.get(), "cmd_New")->click();
        // Taken back before the checks: a failing QCOMPARE leaves the function at once, and the
        // address of a destroyed widget would stay behind.
        KelvoSecurity::instance().setMainForm(nullptr);
        QCOMPARE(answers.last().title, QString("Error occured"));
        QVERIFY(mainWindow.isEnabled());
        QCOMPARE(w->mode(), 1);
        QCOMPARE(cell(w.get(), 0, 3), QString("500"));
        // Neither row may be written, and the typed text stays in the grid so that the user can
        // try again.
        QCOMPARE(fx::stored(session, 110001), (Amounts{0, 0, 0}));
        QCOMPARE(fx::stored(session, 120001), (Amounts{0, 0, 0}));
    }

    // The grid's 18 characters: an amount the books keep exactly is stored as typed, one they
    // cannot is refused with a message and nothing written.
    void longAmountsStoredOrRefused_data()
    {
        // The limit lies in the significant digits: 13 plus 2 make 15 and are kept, 14 plus 2 make
        // 16 and are refused, though both texts fit the editor.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::newRow("13 digits and 2 places") << "9999999999999.99" << true;
        QTest::newRow("18 digits") << "123456789012345678" << false;
        QTest::newRow("16 significant") << "12345678901234.56" << false;
    }
    void longAmountsStoredOrRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        MessageAnswerer answers;
        auto w = openGrid();
        button(w.get(), "cmd_Edit")->click();
        // Set in the cell directly, so the amount reaches Update without the editor's help.
        grid(w.get())->item(0, 3)->setText(typed);
        button(w.get(), "cmd_New")->click();
        if (stored) {
            // Compared as text, so one altered digit or a lost place fails.
            QCOMPARE(fx::stored(session, 110001).debit.toString(), typed);
            return;
        }
        QVERIFY(answers.last().text.startsWith(opening::kAmountTooLarge));
        // The message has to name the account, as the grid may hold many amounts.
        QVERIFY(answers.last().text.contains("110001"));
        QCOMPARE(w->mode(), 1);
        QCOMPARE(cell(w.get(), 0, 3), typed);
        QCOMPARE(fx::stored(session, 110001), (Amounts{0, 0, 0}));
    }

    void refusedRowIsReportedAndShownAgain()
    {
        MessageAnswerer answers;
        auto w = openGrid();
        // Editing starts before the other desk's change, so the grid still holds the old amounts
        // when Update is pressed.
        button(w.get(), "cmd_Edit")->click();
        {
            const testdb::FixtureWrite fixture;
            testdb::second()->exec("UPDATE SessionBalances SET OpeningBal = 40, DrAmount = 40 WHERE SessionID = ? AND AccountNo = 110001",
                                   {session});
        }
        grid(w.get())->item(0, 3)->setText("500");
        grid(w.get())->item(1, 3)->setText("60");
        button(w.get(), "cmd_New")->click();
        QVERIFY(answers.last().text.contains("110001  -  Cash in Hand"));
        // The refused cell shows what the other workstation stored, not the 500 typed here, so the
        // next edit starts from the real balance.
        QCOMPARE(cell(w.get(), 0, 3), QString("40"));
        QCOMPARE(fx::stored(session, 120001), (Amounts{60, 60, 0}));
    }

    void closingWhileEditingIsRefused()
    {
        MessageAnswerer answers;
        auto w = openGrid();
        button(w.get(), "cmd_Edit")->click();
        // close() returns false when the window turns the close event down.
        QVERIFY(!w->close());
        QCOMPARE(answers.last().text, QString("Current Entry Must be Save or Cancel ? "));
    }

    void startChecksCloseTheWindow()
    {
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec("DELETE FROM Accounts");
        }
        MessageAnswerer answers;
        // Made without openGrid, because here the window must delete itself on closing. The
        // QPointer turns null when it does, which the last check waits for.
        QPointer<frm_AccountsOpening> w = new frm_AccountsOpening;
        testsupport::handRights(*w, kAllRights);
        w->show();
        QCOMPARE(answers.last().text, QString("No Accounts is  Defined. Please First Make At least One Account."));
        QTRY_VERIFY(w.isNull());
    }

    // ---- the printed list ----

    void printedOpeningBalances_data()
    {
        QTest::addColumn<bool>("byNumber");
        QTest::newRow("by title") << false;
        QTest::newRow("by number") << true;
    }
    void printedOpeningBalances()
    {
        QFETCH(bool, byNumber);
        // Sorts first by title and last by number, so the two orders can't be mistaken for each
        // other.
        fx::addAccount(120002, "Aaa Traders");
        // Gets a zero row and must be missing from the list.
        fx::addAccount(110000 + 5, "Zero Balance");
        testdb::asFixture([&] { return opening::ensureSessionRows(session); });
        fx::setStored(session, 110001, {500, 500, 0});
        fx::setStored(session, 120002, {-300, 0, -300});
        fx::setStored(session, 110000, {25, 25, 0});      // a heading with a balance is listed too
        const qint32 other = fx::addSession("Old", false);
        testdb::asFixture([&] { schema::sp_InsertIntoSessionBalances(gConnection(), other); });
        fx::setStored(other, 120001, {9, 9, 0});          // another session's balance is not

        MessageAnswerer answers;
        // Has to exist before Print is pressed; it keeps the report for the checks.
        printing::ReportCapture capture;
        auto w = openGrid();
        w->findChild<QCheckBox *>("Chk_OrderBy")->setChecked(byNumber);
        button(w.get(), "cmd_Print")->click();
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QCOMPARE(r.templateName(), QString("rpt_TrialBalanceReport2"));
        QCOMPARE(r.reportTitle(), "Opening Balances Of " + gSessionTitle);
        QCOMPARE(r.parameterValue(1).toString(), QString("Marlo Test Hotel"));
        QVERIFY(r.parameterValue(2).toString().startsWith("Dated: "));
        QCOMPARE(r.parameterValue(3).toString(), QString("Mall Road"));
        QCOMPARE(r.parameterValue(4).toInt(), 2);
        const Recordset &rows = r.dataSource();
        // Bound by position; PostgreSQL reports the names in lower case.
        QCOMPARE(rows.columns().join(',').toLower(), QString("accountno,accounttitle,openingbalance,vouchercredit,vouchersdebit"));
        // Left over are the three accounts of this session with an opening balance; the zero
        // account and the other session's 9 are gone.
        QCOMPARE(rows.rowCount(), 3);
        const QList<qint64> order = byNumber ? QList<qint64>{110000, 110001, 120002} : QList<qint64>{120002, 110000, 110001};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows.integer(i, "AccountNo"), order[i]);
            QCOMPARE(rows.decimal(i, "VoucherCredit"), Decimal(0));
            QCOMPARE(rows.decimal(i, "VouchersDebit"), Decimal(0));
        }
        // The credit account 120002 stands last by number, at index 2, and first by title, at
        // index 0. Its opening keeps the minus sign.
        QCOMPARE(rows.decimal(byNumber ? 2 : 0, "OpeningBalance"), Decimal(-300));
        QVERIFY(button(w.get(), "cmd_Print")->isEnabled());

        // No balance at all: the message, nothing printed.
        {
            const testdb::FixtureWrite fixture;
            // Only OpeningBal is cleared and the debit and credit amounts remain, so the choice of
            // rows rests on OpeningBal alone.
            gConnection().exec("UPDATE SessionBalances SET OpeningBal = 0");
        }
        button(w.get(), "cmd_Print")->click();
        // Still the one report from before.
        QCOMPARE(capture.count(), 1);
        QCOMPARE(answers.last().text, QString("No Data Found To Preview Report...."));
        QCOMPARE(answers.last().title, QString("Preview Report"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included after it.
MARLO_DB_TEST_MAIN(TestOpeningBalances)
#include "tst_openingbalances.moc"

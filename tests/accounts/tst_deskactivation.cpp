// Under a real window system: a message box closing gives the activation back without running
// the windows' activation rule; switching child windows in the work area runs it.
#include "core/clock.h"
#include "datedbox.h"
#include "frm_AccountTransferData.h"
#include "frm_HirearichalChartofAccounts.h"
#include "kelvosecurity.h"
#include "testdb.h"
#include "windows.h"
#include "tst_openingbalances_fixture.h"
#include "workarea.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
// init() creates both accounts before each test. The transfer test picks A in its combo box, and
// the chart test finds A's tree row by this number.
const qint64 A = 120005, B = 120006;
const QString kAll = "ALLOWED, ADD NEW, EDIT, DELETE, PRINT";

void choose(QComboBox *box, qint64 account) { box->setCurrentIndex(box->findData(account)); }
}

// Each test opens a form in its own WorkArea, puts it in a state the activation rule would visibly
// change, and raises a real message box. It checks that the state survived, then opens a second
// window and switches back to see the rule take effect.
class TestDeskActivation : public QObject {
    Q_OBJECT

    // Another child window to switch to.
    static QWidget *other()
    {
        auto *w = new QWidget;
        w->setWindowTitle("Other");
        w->resize(300, 200);
        return w;
    }

private slots:
    void init()
    {
        testdb::fresh();
        fx::useCurrentSession();
        fx::addAccount(A, "Ali Traders");
        fx::addAccount(B, "Bilal Traders");
        testdb::asFixture([&] { return opening::ensureSessionRows(gSessionID); });
        KelvoSecurity::instance().setMainForm(nullptr);
    }

    void transferKeepsItsChoicesAfterAMessageBox()
    {
        testsupport::WorkArea work;
        QVERIFY(work.isActive());
        auto *w = new frm_AccountTransferData;
        testsupport::handRights(*w, kAll);
        QVERIFY(work.open(w));
        work.answerWithRealBoxes();
        auto *from = w->findChild<QComboBox *>("dbc_AccountTitle");
        auto *dateFrom = w->findChild<ui::DatedBox *>("dtp_From");
        auto *dateTo = w->findChild<ui::DatedBox *>("dtp_To");
        // These values differ from what activation sets, so a wrongly run rule would show: account
        // A against index -1, 1 March 2024 against gSessionFrom, 20 March against today.
        choose(from, A);
        dateFrom->setDate(QDate(2024, 3, 1));
        dateTo->setDate(QDate(2024, 3, 20));
        w->findChild<QPushButton *>("cmd_Transfer")->click();       // no account to: refused with a box
        QCOMPARE(work.seen.size(), 1);
        QCOMPARE(work.seen.last().text,
                 QString("Pleases Select A Valid Account Title To Transfer Transactions."));
        QCOMPARE(work.realBoxes, 1);
        // The checks below expect nothing to have changed, so they would pass too early if made
        // before the window is active again.
        QTRY_VERIFY(w->isActiveWindow());
        QTest::qWait(50);      // any late activation work would have run by now
        QCOMPARE(from->currentData().toLongLong(), A);
        QCOMPARE(dateFrom->date(), QDate(2024, 3, 1));
        QCOMPARE(dateTo->date(), QDate(2024, 3, 20));
        // Focus goes to the empty second account box. The activation rule would have put it on
        // dbc_AccountTitle, as the end of this test shows.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->findChild<QComboBox *>("dbc_AccountTitleTo")));

        // Coming back from another child window reads the lists and dates afresh.
        QWidget *o = other();
        QVERIFY(work.open(o));
        QVERIFY(work.activate(w));
        // Activation work may finish after activate() returns, so the cleared index is polled for.
        // Once it is seen, the dates are compared directly.
        QTRY_COMPARE(from->currentIndex(), -1);
        QCOMPARE(dateFrom->date(), gSessionFrom);
        QCOMPARE(dateTo->date(), db::today());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(from));
    }

    void chartValidationMessageFocusesTheTitle()
    {
        testsupport::WorkArea work;
        auto *w = new frm_HirearichalChartofAccounts;
        testsupport::handRights(*w, kAll);
        w->resize(1000, 700);
        QVERIFY(work.open(w));
        auto *tree = w->findChild<QTreeWidget *>("TV");
        QTreeWidgetItem *item = nullptr;
        // Matches on the end of the stored string, so text may precede 120005. With no match item
        // stays null and QVERIFY ends the test.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString().endsWith(QString::number(A)))
                item = *it;
        QVERIFY(item);
        // Emitting the signal stands in for a mouse click and loads the account into the entry
        // fields.
        emit tree->itemClicked(item, 0);
        auto *title = w->findChild<QLineEdit *>("txt_Title");
        QCOMPARE(title->text(), QString("Ali Traders"));
        work.answerWithRealBoxes();
        // The answer is queued first because click() runs directly connected slots before it
        // returns.
        work.push(QMessageBox::Yes);
        w->findChild<QPushButton *>("cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        title->clear();
        w->findChild<QPushButton *>("cmd_New")->click();           // Update with no title
        // Both counts cover the Edit click and the refused Update together. Mode stays 1, so the
        // entry is still open.
        QCOMPARE(work.seen.size(), 2);
        QCOMPARE(work.realBoxes, 2);
        QCOMPARE(w->mode(), 1);
        QTRY_VERIFY(w->isActiveWindow());
        QTest::qWait(50);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(title));

        // Switching back from another child window: Update while the entry is open, the tree in browse mode.
        QVERIFY(work.open(other()));
        QVERIFY(work.activate(w));
        // Focus on cmd_New rather than the title tells the activation rule apart from the return
        // after a message box.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->findChild<QPushButton *>("cmd_New")));
        // With a title again, the same button completes the update and mode drops to 0, so the
        // next switch back must focus the tree.
        title->setText("Ali Traders");
        w->findChild<QPushButton *>("cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QVERIFY(work.open(other()));
        QVERIFY(work.activate(w));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tree));
    }
};

MARLO_DB_TEST_MAIN(TestDeskActivation)
#include "tst_deskactivation.moc"

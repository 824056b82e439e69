// Every report window the program registers, under a real window system and on both engines:
// after Show, by Enter in "To" and by a click on Show, the pages take the keys: PageDown scrolls
// them, Ctrl+End reaches the last page and Ctrl+Home the first, and no filter box changes its value;
// a report that comes while the clerk works in another window, or in another program, leaves the
// focus where the clerk left it; a report keeps its page across switching windows and resizing.
#include "app/programwindows.h"
#include "config.h"
#include "core/clock.h"
#include "dispatch.h"
#include "msganswer.h"
#include "records.h"
#include "reportfixture.h"
#include "reportviewer.h"
#include "testdb.h"
#include "windowlist.h"
#include "workarea.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kStart(2026, 7, 1), kDay(2026, 12, 14);
constexpr int kRows = 90;   // rows of each kind: several pages in every report

// What every filter box of the window holds.
QStringList boxes(QWidget *w)
{
    QStringList out;
    for (QWidget *box : w->findChildren<QWidget *>()) {
        QString value;
        if (auto *d = qobject_cast<QDateEdit *>(box))
            value = d->date().toString(Qt::ISODate);
        else if (auto *c = qobject_cast<QComboBox *>(box))
            value = c->currentText();
        else if (auto *e = qobject_cast<QLineEdit *>(box); e && !qobject_cast<QComboBox *>(e->parentWidget())
                                                            && !qobject_cast<QDateEdit *>(e->parentWidget()))
            value = e->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(box); b && b->isCheckable())
            value = b->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear");
        else
            continue;
        out << box->objectName() + QStringLiteral(": ") + value;
    }
    return out;
}

} // namespace

class TestReportKeys : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    QTemporaryDir dir;

    // Rows of every kind the reports read, all of today, several pages of each: the cash book's
    // and the first account's lines, accounts with balances of every type, item lines of the
    // first item, stays, check-outs and advances.
    void seed()
    {
        const qint32 s = 1;
        gCash = 110001;
        gPurchaseAccount = 120100;
        gSaleAccount = 410002;
        testsupport::addAccount({.no = 130000, .title = "Accounts Receivable", .parent = 100000, .nature = "General", .level = 2});
        testsupport::addAccount({.no = 410000, .title = "Hotel Income", .parent = 400000, .nature = "General", .level = 2, .type = "REVENUES"});
        testsupport::addAccount({.no = 120100, .title = "Stock", .parent = 120000});
        testsupport::addAccount({.no = 210000, .title = "Suppliers", .parent = 200000, .nature = "General", .level = 2, .type = "LIABILITIES"});
        testsupport::addAccount({.no = 210001, .title = "Supplier A", .parent = 210000, .type = "LIABILITIES"});
        const qint64 item = testsupport::addItem(12, "Almond Tea");
        const qint64 room = testsupport::addRoom("101", "4500");
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO CompanyInfo (CompanyName, LetterHeadFooter) VALUES ('Marlo Grand Hotel', 'Mall Road')");
        }
        for (int i = 0; i < kRows; ++i) {
            const QString n = QString::number(i + 1);
            const QDateTime at(kDay, QTime(8, 0).addSecs(i * 60));
            const qint64 holder = 130001 + i, income = 410101 + i;
            testsupport::addAccount({.no = holder, .title = QStringLiteral("Account Holder %1").arg(i + 1, 2, 10, QChar(u'0')), .parent = 130000});
            testsupport::addAccount({.no = income, .title = "Income " + n, .parent = 410000, .type = "REVENUES"});
            testsupport::addPairVoucher("JV-" + n, s, at, holder, income, QString::number(100 + i));
            testsupport::addPairVoucher("CR-" + n, s, at, gCash, 130001, QString::number(50 + i));
            const qint64 guest = testsupport::addGuest("Guest " + n, "35202-" + n);
            qint64 v = testsupport::addVoucher("PI-" + n, s, at, {{"BankAccountID", 210001}});
            testsupport::addLine(v, 120100, "Dr", "400", item, 10, 40);
            testsupport::addLine(v, 210001, "Cr", "400");
            v = testsupport::addVoucher("SI-" + n, s, at, {{"BankAccountID", 120001}, {"GuestID", guest}});
            testsupport::addLine(v, 120001, "Dr", "640");
            testsupport::addLine(v, gSaleAccount, "Cr", "640", item, 8, 80);
            testsupport::addVoucher("CI-" + n, s, at, {{"GuestID", guest}, {"RoomID", room}, {"RoomRent", 4500}, {"NoOfPerson", 1}});
            testsupport::addVoucher("CO-" + n, s, at.addSecs(30), {{"GuestID", guest}, {"RefVNo", "CI-" + n}, {"TotalAmount", 9000},
                                                                  {"NetAmount", 9000}});
            v = testsupport::addVoucher("CS-" + n, s, at, {{"GuestID", guest}, {"BankAccountID", 120001}, {"Amount", 1000}});
            testsupport::addLine(v, gCash, "Dr", "1000");
            testsupport::addLine(v, 120001, "Cr", "1000");
        }
    }

    // The day book and the trial balance open, Show clicked in the trial balance and its slow
    // build under way.
    void slowTrialBalanceBesideDayBook(testsupport::WorkArea &area, ReportWindow *&book, ReportWindow *&trial)
    {
        book = qobject_cast<ReportWindow *>(shell::showWindow("frm_rpt_DayBookReport"));
        trial = qobject_cast<ReportWindow *>(shell::showWindow("frm_rpt_TrialBalanceReport"));
        QVERIFY(book && trial);
        QTRY_VERIFY(book->isLoaded() && trial->isLoaded());
        QVERIFY(area.waitActive(trial));
        ReportWindow::setBuildDelayForTests(300);
        QTest::mouseClick(trial->cmd_Show, Qt::LeftButton);
        QVERIFY(trial->isBuilding());
    }

private slots:
    void initTestCase()
    {
        testsupport::keepSettingsIn(dir);
        registerProgramWindows();
    }
    void init()
    {
        c = &testsupport::reportDesk(kStart, kDay, QDate(2027, 6, 30));
        seed();
        LoadConfiguration();
        QStringList keys;
        for (const QString &name : shell::registeredWindows())
            keys << shell::rightsKeysShowing(name);
        testsupport::grantAllRights(keys);
        ReportWindow::setBuildDelayForTests(0);
    }
    void cleanup() { db::setClock({}); }

    void pagesTakeTheKeysAfterShow()
    {
        testsupport::WorkArea area;
        QVERIFY(area.isActive());
        MessageAnswerer answers;
        QStringList faults, walked;
        for (const QString &name : shell::registeredWindows()) {
            for (const bool byEnter : {true, false}) {
                QPointer<QWidget> opened = shell::showWindow(name);
                auto *w = qobject_cast<ReportWindow *>(opened.data());
                if (!w) {
                    if (opened)
                        opened->close();
                    break;
                }
                const QString way = name + (byEnter ? QStringLiteral(", Enter in To") : QStringLiteral(", a click on Show"));
                QTRY_VERIFY2(w->isLoaded(), qPrintable(way));
                QVERIFY2(area.waitActive(w), qPrintable(way));
                QWidget *top = w->window();
                auto show = [&] {
                    if (byEnter) {
                        w->dtp_To->setFocus(Qt::OtherFocusReason);
                        QTest::keyClick(top->windowHandle(), Qt::Key_Return);
                    } else {
                        QTest::mouseClick(w->cmd_Show, Qt::LeftButton);
                    }
                    testsupport::waitBuilt(w);
                };
                const int said = answers.count();
                const QStringList filters = boxes(w);
                show();
                // A filter the window asks for (an account, an item): its first entry, as a
                // clerk picks it, and Show again.
                if (answers.count() > said) {
                    auto *asked = qobject_cast<QComboBox *>(QApplication::focusWidget());
                    QVERIFY2(asked && asked->count() > 0, qPrintable(way + ": " + answers.last().text));
                    QTest::keyClick(asked, Qt::Key_Down);
                    show();
                }
                if (!testsupport::shown(w)) {
                    // Enter is not Show where Show is not the default button: nothing to page.
                    QVERIFY2(byEnter && answers.count() == said, qPrintable(way + ": no report; " + answers.texts().join(" / ")));
                    QCOMPARE(boxes(w), filters);
                    walked << way + QStringLiteral(": Enter does not show");
                    w->close();
                    QTRY_VERIFY(!shell::openWindow(name));
                    continue;
                }
                report::ReportViewer *pages = w->CRViewer;
                QTRY_COMPARE_WITH_TIMEOUT(pages->pagesReady(), pages->pageCount(), 20000);
                QVERIFY2(pages->pageCount() >= 3, qPrintable(way + QStringLiteral(": %1 pages").arg(pages->pageCount())));
                const QStringList before = boxes(w);
                QScrollBar *bar = pages->findChild<QScrollArea *>(QStringLiteral("scr_Pages"))->verticalScrollBar();
                const int scrolled = bar->value();
                QTest::keyClick(top->windowHandle(), Qt::Key_PageDown);
                const bool down = bar->value() > scrolled;
                QTest::keyClick(top->windowHandle(), Qt::Key_End, Qt::ControlModifier);
                const int last = pages->currentPage();
                QTest::keyClick(top->windowHandle(), Qt::Key_Home, Qt::ControlModifier);
                const int first = pages->currentPage();
                const QStringList after = boxes(w);
                if (!down || last != pages->pageCount() - 1 || first != 0 || after != before) {
                    QStringList changed;
                    for (int i = 0; i < before.size() && i < after.size(); ++i)
                        if (before[i] != after[i])
                            changed << before[i] + QStringLiteral(" -> ") + after[i];
                    faults << QStringLiteral("%1: PageDown %2, Ctrl+End page %3 of %4, Ctrl+Home page %5; changed: %6")
                                  .arg(way, down ? "scrolled" : "did not scroll")
                                  .arg(last + 1)
                                  .arg(pages->pageCount())
                                  .arg(first + 1)
                                  .arg(changed.join(", "));
                }
                walked << way + QStringLiteral(": %1 pages").arg(pages->pageCount());
                w->close();
                QTRY_VERIFY(!shell::openWindow(name));
            }
        }
        qInfo().noquote() << walked.join(u'\n');
        QVERIFY(walked.size() >= 2);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The day book at its last page and at a page between keeps it while the clerk works in
    // another window of the desk and comes back, in another program and back, and when its window
    // is made smaller, larger and maximized.
    void pageKeptAcrossSwitchingAndResizing_data()
    {
        QTest::addColumn<bool>("lastPage");
        QTest::newRow("the last page") << true;
        QTest::newRow("a page between") << false;
    }
    void pageKeptAcrossSwitchingAndResizing()
    {
        QFETCH(bool, lastPage);
        testsupport::WorkArea area;
        QVERIFY(area.isActive());
        MessageAnswerer answers;
        auto *book = qobject_cast<ReportWindow *>(shell::showWindow("frm_rpt_DayBookReport"));
        QVERIFY(book);
        QTRY_VERIFY(book->isLoaded());
        QVERIFY(area.waitActive(book));
        testsupport::clickShow(book);
        report::ReportViewer *pages = book->CRViewer;
        QTRY_COMPARE_WITH_TIMEOUT(pages->pagesReady(), pages->pageCount(), 20000);
        QVERIFY2(pages->pageCount() >= 4, qPrintable(QString::number(pages->pageCount())));
        QWidget *top = book->window();
        QTest::keyClick(top->windowHandle(), Qt::Key_End, Qt::ControlModifier);
        if (!lastPage)
            QTest::keyClick(top->windowHandle(), Qt::Key_PageUp);
        QTRY_VERIFY(pages->currentPage() > 0);
        const int page = pages->currentPage();
        if (lastPage)
            QCOMPARE(page, pages->pageCount() - 1);
        auto *sub = qobject_cast<QMdiSubWindow *>(book->parentWidget());
        QVERIFY(sub);
        QWidget *trial = shell::showWindow("frm_rpt_TrialBalanceReport");
        QVERIFY(trial);
        QVERIFY(area.waitActive(trial));
        QVERIFY(area.activate(book));
        QTRY_VERIFY(book->isActiveWindow());
        QCOMPARE(pages->currentPage(), page);
        QWidget elsewhere;
        elsewhere.resize(300, 200);
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.hide();
        top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(top));
        QCOMPARE(pages->currentPage(), page);
        for (const QSize &size : {sub->size() - QSize(300, 200), sub->size() + QSize(200, 100)}) {
            sub->resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(pages->currentPage(), page);
        }
        sub->showMaximized();
        QCoreApplication::processEvents();
        QCOMPARE(pages->currentPage(), page);
        QVERIFY(area.activate(trial));
        QVERIFY(area.activate(book));
        QCOMPARE(pages->currentPage(), page);
        QCOMPARE(answers.count(), 0);
    }

    // A report that comes while the clerk works in another window leaves the focus there.
    void reportBuiltMeanwhileLeavesAnotherWindowsFocus()
    {
        testsupport::WorkArea area;
        QVERIFY(area.isActive());
        MessageAnswerer answers;
        ReportWindow *book = nullptr, *trial = nullptr;
        slowTrialBalanceBesideDayBook(area, book, trial);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(area.activate(book));
        book->dtp_To->setFocus(Qt::OtherFocusReason);
        testsupport::waitBuilt(trial);
        QVERIFY(testsupport::shown(trial));
        QCOMPARE(QApplication::focusWidget(), book->dtp_To);
        QCOMPARE(answers.count(), 0);
    }

    // While the clerk is in another program (a window with nothing of this program's focus stands
    // in for it): back at the desk, the box left in another window has the keys; left in the
    // report's window, its pages.
    void reportBuiltWhileInAnotherProgram_data()
    {
        QTest::addColumn<bool>("leftInTheReport");
        QTest::newRow("left in another window") << false;
        QTest::newRow("left in the report's window") << true;
    }
    void reportBuiltWhileInAnotherProgram()
    {
        QFETCH(bool, leftInTheReport);
        testsupport::WorkArea area;
        QVERIFY(area.isActive());
        MessageAnswerer answers;
        ReportWindow *book = nullptr, *trial = nullptr;
        slowTrialBalanceBesideDayBook(area, book, trial);
        if (QTest::currentTestFailed())
            return;
        ReportWindow *left = leftInTheReport ? trial : book;
        QVERIFY(area.activate(left));
        left->dtp_To->setFocus(Qt::OtherFocusReason);
        QWidget elsewhere;
        elsewhere.resize(300, 200);
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QCOMPARE(QApplication::focusWidget(), nullptr);
        testsupport::waitBuilt(trial);
        QVERIFY(testsupport::shown(trial));
        elsewhere.hide();
        QWidget *desk = area.area()->window();
        desk->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(desk));
        QVERIFY(area.waitActive(left));
        if (leftInTheReport)
            QTRY_VERIFY(trial->CRViewer->isAncestorOf(QApplication::focusWidget()));
        else
            QTRY_COMPARE(QApplication::focusWidget(), book->dtp_To);
        QCOMPARE(answers.count(), 0);
    }
};

MARLO_DB_TEST_MAIN(TestReportKeys)
#include "tst_reportkeys.moc"

// The account books' windows driven as a user would, on both engines: menu keys, defaults, the
// checks before Show, the report and parameters each style hands the viewer, a slow ledger, and
// the books saved as PDF.
#include "records.h"
#include "reportfixture.h"
#include "kelvosecurity.h"
#include "accountingreports.h"
#include "config.h"
#include "decimal.h"
#include "dispatch.h"
#include "frm_Main.h"
#include "frm_rpt_AccountLedgerReport.h"
#include "frm_rpt_DailyVouchersReport.h"
#include "frm_rpt_DayBookReport.h"
#include "msganswer.h"
#include "printing.h"
#include "report.h"
#include "reportframe.h"
#include "reportviewer.h"
#include "testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using testsupport::amountsAt;
using testsupport::clickShow;
using testsupport::column;
using testsupport::pdfText;
using testsupport::shown;

namespace {

// The session's first day, and the working day on which the windows open. All the expected
// captions, openings and voucher lists below are worked out from these two dates.
const QDate kStart(2026, 7, 1), kDay(2026, 12, 14);

} // namespace

// Qt Test runs init() before each test function and each data row, so every case starts from the
// same accounts, opening balance and seven vouchers. The expected figures all come from that one
// set: a change to a voucher in init() moves the openings, row counts and PDF totals checked
// further down.
class TestBookWindows : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // Holds the redirected settings and the exported book.pdf; the directory goes away with the
    // test object.
    QTemporaryDir dir;
    qint32 S1 = 1;

    // Posts a two-line voucher in session S1, dr being the account debited and cr the one
    // credited. Each voucher therefore gives two rows in a listing of all lines, and one where the
    // cash line is left out.
    void post(const QString &no, const QDateTime &when, qint64 dr, qint64 cr, const QString &amount, int readOnly = 0)
    {
        testsupport::addPairVoucher(no, S1, when, dr, cr, amount, readOnly);
    }
    // The caller owns the window, so it is destroyed at the end of the test that opened it.
    template <class W> static std::unique_ptr<W> open() { return testsupport::openReport<W>(); }
    // Enters the account by key events rather than by setting the text, so that the window reacts
    // as it does to a user. The box is cleared first because the keys would otherwise add to a
    // number already there.
    static void chooseAccount(ReportWindow *w, const QString &no)
    {
        w->txt_AccountNo->setFocus();
        w->txt_AccountNo->clear();
        QTest::keyClicks(w->txt_AccountNo, no);
    }

private slots:
    // Runs once, ahead of every init(). The windows are registered here because
    // menuKeysOpenTheirWindows asks the shell for them by key and by name.
    void initTestCase()
    {
        testsupport::keepSettingsIn(dir);
        registerAccountingReportWindows();
    }

    // Rebuilds the data and puts back the globals that single tests change: dayBookDefaults
    // overwrites the cash book style, and slowLedgerKeepsPainting sets a build delay that is
    // static and would slow every later test.
    void init()
    {
        c = &testsupport::reportDesk(kStart, kDay, QDate(2027, 6, 30));
        gCash = 110001;
        gDefaultCashBookReportStyle = "Style B";
        {
            // The braces end the guard's life before the vouchers are posted, so it covers these
            // direct statements only.
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, Discontinue)"
                    " VALUES (410001, 'Room Rent', 'REVENUES', 'Detail', 400000, 3, 0), (510001, 'Salaries', 'EXPENSES', 'Detail', 500000, 3, 0)");
            // Leaves cash as the one account with an opening balance, 5000, the figure from which
            // every expected opening starts.
            c->exec("DELETE FROM SessionBalances");
            c->exec("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal) VALUES (?, 110001, 5000)", {S1});
        }
        // A ledger from 1 July lists this voucher; one from 14 December carries it in the opening
        // instead, 5000 + 250 = 5250.
        post("JV-1", QDateTime(kStart, QTime(10, 0)), 110001, 410001, "250");       // before a later From
        post("CR-1", QDateTime(kDay, QTime(9, 0)), 110001, 410001, "1000");
        post("CP-1", QDateTime(kDay, QTime(10, 0)), 510001, 110001, "300");
        // The one voucher posted with readOnly 1. Day book styles C and D are expected to leave it
        // out, while A and B list it.
        post("CP-2", QDateTime(kDay, QTime(10, 30)), 510001, 110001, "75", 1);
        // With CO-1, the voucher that tells a day book from a cash book: both drop out when the
        // all-vouchers box is unticked.
        post("SI-1", QDateTime(kDay, QTime(11, 0)), 110001, 410001, "500");
        post("CO-1", QDateTime(kDay, QTime(23, 30)), 110001, 410001, "40.5");
        // The first moment after the day. No list expected below contains it, which catches an
        // upper bound that includes the next midnight.
        post("CO-2", QDateTime(kDay.addDays(1), QTime(0, 0)), 110001, 410001, "99");
        ReportWindow::setBuildDelayForTests(0);
    }

    // Qt Test calls this after a failed test too. The hook set in booksAsPdf captures a local by
    // reference, so it must not outlive that function.
    void cleanup() { ui::setSaveFileHook({}); }

    void menuKeysOpenTheirWindows()
    {
        // The three lists run in parallel: entry i of each belongs to the same window. The
        // captions are compared exactly, leading spaces and closing full stop included.
        const QStringList keys{"mnuRptAcc_AccLedgerPartyWise", "mnuRptAcc_CashBook", "mnuRptAcc_DailyVouchers"};
        const QStringList names{"frm_rpt_AccountLedgerReport", "frm_rpt_DayBookReport", "frm_rpt_DailyVouchersReport"};
        const QStringList captions{" Account Ledger Report", " Cash Book Report", "  Daily Vouchers Report."};
        testsupport::grantAllRights(keys);
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(shell::windowForMenuKey(keys[i]), names[i]);
            auto *w = qobject_cast<ReportWindow *>(shell::showWindow(names[i]));
            QVERIFY2(w, qPrintable(names[i]));
            // Loading may still be under way when showWindow returns, so the event loop is run
            // until the window reports itself loaded; only then is the caption compared.
            QTRY_VERIFY(w->isLoaded());
            QCOMPARE(w->windowTitle(), captions[i]);
            w->close();
        }
    }

    // The account is checked before the session, so the test first leaves the account empty, then
    // supplies it to reach the session message. Each refusal must also put the focus on the box at
    // fault.
    void ledgerChecksBeforeShow()
    {
        MessageAnswerer answers;
        auto w = open<frm_rpt_AccountLedgerReport>();
        QTRY_COMPARE(QApplication::focusWidget(), w->dbc_AccountTitle);
        QCOMPARE(w->Cbo_Style->currentText(), QString("Ledger A"));
        QCOMPARE(w->dtp_From->date(), kStart);
        w->cmd_Show->click();
        QCOMPARE(answers.last().text, QString("Pleases Select A Valid Account Title To View its Transactions."));
        QCOMPARE(answers.last().icon, ui::Icon::Information);
        QCOMPARE(QApplication::focusWidget(), w->dbc_AccountTitle);
        chooseAccount(w.get(), "110001");
        // Index -1 takes away the session that the window had chosen by itself.
        w->dbc_Session->setCurrentIndex(-1);
        w->cmd_Show->click();
        QCOMPARE(answers.last().text, QString("Please Select A Valid Session To View its Transactions."));
        QCOMPARE(QApplication::focusWidget(), w->dbc_Session);
        // A refused Show must not have started a build, nor left a report in the viewer.
        QVERIFY(!w->isBuilding());
        QVERIFY(!shown(w.get()));
    }

    void ledgerA_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("caption");
        QTest::newRow("from the session start") << kStart << "5000"
            << "Account Title : 110001 - Cash in Hand,  From : 01-Jul-2026 To 14-Dec-2026";
        // With From equal to To the caption reads "Dated :" instead of a range, and JV-1 moves
        // from the list into the opening.
        QTest::newRow("one day") << kDay << "5250" << "Account Title : 110001 - Cash in Hand,  Dated :14-Dec-2026";
    }
    void ledgerA()
    {
        QFETCH(QDate, from);
        QFETCH(QString, opening);
        QFETCH(QString, caption);
        MessageAnswerer answers;
        auto w = open<frm_rpt_AccountLedgerReport>();
        chooseAccount(w.get(), "110001");
        w->dtp_From->setDate(from);
        w->dtp_To->setDate(kDay);
        w->cbo_Decimal->setCurrentIndex(2);
        clickShow(w.get());
        QCOMPARE(answers.count(), 0);
        const auto r = shown(w.get());
        QVERIFY(r);
        QCOMPARE(r->templateName(), QString("rpt_AccountLedgerReport"));
        QCOMPARE(r->reportTitle(), QString("Account Ledger Report"));
        // Compared as decimal text, so the opening has to be exact and not merely close as a
        // floating-point number.
        QCOMPARE(Decimal::fromVariant(r->parameterValue(3)).toString(), opening);
        QCOMPARE(r->parameterValue(4).toString(), caption);
        QCOMPARE(r->parameterValue(5).toDouble(), 2.0);
        // The check-out at 23:30 on To is listed, the one at midnight after it not.
        QStringList expected{"CR-1", "CP-1", "CP-2", "SI-1", "CO-1"};
        if (from == kStart) expected.prepend("JV-1");
        QCOMPARE(column(r->dataSource(), 2), expected);
    }

    void ledgerB()
    {
        // The apostrophe would end an SQL text literal if pasted in raw; the test expects the
        // whole text back in the report's data.
        gWarranty = "O'Neil's warranty";
        auto w = open<frm_rpt_AccountLedgerReport>();
        chooseAccount(w.get(), "110001");
        w->dtp_From->setDate(kDay);
        w->Cbo_Style->setCurrentIndex(1);
        clickShow(w.get());
        const auto r = shown(w.get());
        QCOMPARE(r->templateName(), QString("rpt_LedgerB"));
        QCOMPARE(r->dataSource().columnCount(), 35);
        // Five rows for the five cash vouchers of 14 December, each carrying the same month label.
        QCOMPARE(column(r->dataSource(), 33), QStringList(5, "12-December"));
        QCOMPARE(column(r->dataSource(), 34).first(), QString("O'Neil's warranty"));
        // Parameter 3, which holds the opening balance in Ledger A, is not set for this style.
        QVERIFY(!r->parameterValue(3).isValid());
    }

    // Shows that the window still repaints while a report is being built, and that the button and
    // the status panel follow the build from start to end.
    void slowLedgerKeepsPainting()
    {
        frm_Main main;
        ReportWindow::setBuildDelayForTests(500);
        auto w = open<frm_rpt_AccountLedgerReport>();
        chooseAccount(w.get(), "110001");
        // A bare click, without waiting for the build, so that the busy state can be looked at
        // before the report is ready.
        w->cmd_Show->click();
        QVERIFY(w->isBuilding());
        QVERIFY(!w->cmd_Show->isEnabled());
        QCOMPARE(main.panelText(2), reportframe::WaitText);
        testsupport::PaintCounter paints;
        w->Frame1->installEventFilter(&paints);
        // update() only queues a paint event. It is delivered only if the event loop keeps turning
        // during the build, which is what the counter measures.
        w->Frame1->update();
        // The limit of 400 ms lies below the build delay of 500 ms, so a paint that comes only
        // after the delay is too late to pass.
        QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, 400);
        QVERIFY(!shown(w.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isBuilding(), 20000);
        QCOMPARE(main.panelText(2), reportframe::ReadyText);
        QVERIFY(w->cmd_Show->isEnabled());
        QVERIFY(shown(w.get()));
    }

    void dayBookDefaults_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("style");
        QTest::newRow("configured") << "Style C" << "Style C";
        // A configured name that matches no style falls back to Style A instead of leaving the box
        // empty.
        QTest::newRow("unmatched") << "Style Z" << "Style A";
    }
    void dayBookDefaults()
    {
        QFETCH(QString, configured);
        QFETCH(QString, style);
        // Set before the window is opened, replacing the "Style B" that init() put there.
        gDefaultCashBookReportStyle = configured;
        auto w = open<frm_rpt_DayBookReport>();
        QCOMPARE(w->Cbo_Style->currentText(), style);
        QVERIFY(w->ChK_AllVouchers->isChecked());
        QCOMPARE(w->dtp_From->date(), kDay);
        QCOMPARE(w->dtp_To->date(), kDay);
        QCOMPARE(w->cbo_Decimal->currentText(), QString("0"));
    }

    void dayBook_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("numbers");
        const QStringList every{"CR-1", "CP-1", "CP-2", "SI-1", "CO-1"};
        QTest::newRow("A, day book") << "Style A" << true << "rpt_TransactionBookReport" << "Day Book Report"
                                     << "Session : S1,  Dated: 14-Dec-2026" << every;
        // The only row with the all-vouchers box unticked: the title turns to Cash Book Report and
        // only the CR and CP vouchers remain.
        QTest::newRow("B, cash book") << "Style B" << false << "rpt_CashBookReport" << "Cash Book Report"
                                      << "Cash Book Report, Session : S1,  Dated: 14-Dec-2026" << QStringList{"CR-1", "CP-1", "CP-2"};
        QTest::newRow("C, day book") << "Style C" << true << "rpt_CashBookReportA" << "Day Book Report"
                                     << "Session : S1,  Dated: 14-Dec-2026" << QStringList{"CR-1", "CP-1", "SI-1", "CO-1"};
        // The caption begins with "Cash Book Report" although the title says Day Book: the title
        // follows the tick box, the caption's opening words the style.
        QTest::newRow("D, day book") << "Style D" << true << "rpt_CashBookReportB" << "Day Book Report"
                                     << "Cash Book Report, Session : S1,  Dated: 14-Dec-2026" << QStringList{"CR-1", "CP-1", "SI-1", "CO-1"};
    }
    void dayBook()
    {
        QFETCH(QString, style);
        QFETCH(bool, all);
        QFETCH(QString, templateName);
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QFETCH(QStringList, numbers);
        MessageAnswerer answers;
        auto w = open<frm_rpt_DayBookReport>();
        w->Cbo_Style->setCurrentText(style);
        w->ChK_AllVouchers->setChecked(all);
        w->cbo_Decimal->setCurrentIndex(2);
        clickShow(w.get());
        QCOMPARE(answers.count(), 0);
        const auto r = shown(w.get());
        QVERIFY(r);
        QCOMPARE(r->templateName(), templateName);
        QCOMPARE(r->reportTitle(), title);
        QCOMPARE(column(r->dataSource(), 2), numbers);
        QCOMPARE(r->parameterValue(2).toString(), caption);
        QCOMPARE(r->parameterValue(3).toString(), QString("Mall Road"));
        // The session's 5000 plus the first day's 250 before the 14th.
        QCOMPARE(Decimal::fromVariant(r->parameterValue(4)).toString(), QString("5250"));
        QCOMPARE(r->parameterValue(5).toDouble(), 2.0);
        if (style == "Style B" || style == "Style D") {
            // The subreports of the two styles have different columns, so the amount is found at 5
            // in Style B and at 6 in Style D.
            const int at = style == "Style B" ? 5 : 6;
            report::Report &income = r->openSubreport("Sub_Income.rpt");
            report::Report &expense = r->openSubreport("Sub_Expense.rpt");
            QCOMPARE(income.parameterValue(1).toDouble(), 2.0);
            QCOMPARE(expense.parameterValue(1).toDouble(), 2.0);
            // Income is the cash received: CR-1 alone for the cash book, with SI-1 and CO-1 added
            // when all vouchers are taken. The outer parentheses keep the commas inside the braces
            // from splitting the macro's arguments.
            QCOMPARE(amountsAt(income.dataSource(), at), (all ? QStringList{"1000", "500", "40.5"} : QStringList{"1000"}));
            // Style D leaves out the 75 of CP-2, in line with its main list.
            QCOMPARE(amountsAt(expense.dataSource(), at), (style == "Style B" ? QStringList{"300", "75"} : QStringList{"300"}));
        }
    }

    void dayBookNeedsASession()
    {
        MessageAnswerer answers;
        auto w = open<frm_rpt_DayBookReport>();
        w->dbc_Session->setCurrentIndex(-1);
        w->cmd_Show->click();
        QCOMPARE(answers.last().text, QString("Please Select A Valid Session To View its Transactions."));
        QCOMPARE(QApplication::focusWidget(), w->dbc_Session);
        QVERIFY(!shown(w.get()));
    }

    void dailyVouchersDefaults()
    {
        auto w = open<frm_rpt_DailyVouchersReport>();
        QCOMPARE(w->Cbo_Style->currentText(), QString("Style A"));
        QCOMPARE(w->Cbo_ReadOnly->currentText(), QString("All"));
        // The type box starts empty although its list has ten entries, so no type narrows the
        // first report.
        QCOMPARE(w->Cbo_Type->currentText(), QString());
        QCOMPARE(w->Cbo_Type->count(), 10);
        QVERIFY(!w->dbc_Sector->hasSelection());
        QVERIFY(!w->dbc_AccountTitle->hasSelection());
        QCOMPARE(w->dbc_Session->currentText(), QString("S1"));
        QCOMPARE(w->dtp_From->date(), kDay);
        QTRY_COMPARE(QApplication::focusWidget(), w->dbc_AccountTitle);
        clickShow(w.get());
        const auto r = shown(w.get());
        QCOMPARE(r->templateName(), QString("rpt_DailyVouchersReports"));
        QCOMPARE(r->reportTitle(), QString("Daily Vouchers Report"));
        // Five vouchers on the day with two lines each; CP-2 counts as well, since the read-only
        // box stands at All.
        QCOMPARE(r->dataSource().rowCount(), 10);
        QCOMPARE(r->parameterValue(2).toDate(), kDay);
        QCOMPARE(r->parameterValue(3).toDate(), kDay);
        QCOMPARE(r->parameterValue(4).toString(), QString("Mall Road"));
    }

    // The same type gives different rows depending on how it got into the box: an entry chosen
    // from the list leaves the cash lines out, typed text keeps them. The steps switch between the
    // two ways in one window, so a state left over from an earlier choice would show.
    void dailyVouchersTypePickedOrTyped()
    {
        auto w = open<frm_rpt_DailyVouchersReport>();
        w->Cbo_Style->setCurrentText("Style C");
        // Entry 0 is "CP", as the text check after the arrow keys confirms.
        w->Cbo_Type->setCurrentIndex(0);
        clickShow(w.get());
        // Kept as the yardstick for the later runs that choose from the list again.
        const Recordset picked = shown(w.get())->dataSource();
        QCOMPARE(column(picked, 2), (QStringList{"CP-1", "CP-2"}));
        // Typed by hand over the chosen entry: the same vouchers with their cash lines.
        QLineEdit *typed = w->Cbo_Type->lineEdit();
        typed->setFocus();
        typed->selectAll();
        QTest::keyClicks(typed, "CP");
        w->dtp_From->setFocus();   // leaving the box takes no entry either
        clickShow(w.get());
        QCOMPARE(column(shown(w.get())->dataSource(), 2), (QStringList{"CP-1", "CP-1", "CP-2", "CP-2"}));
        QVERIFY(column(shown(w.get())->dataSource(), 3).contains("110001"));
        // Chosen again from the list: without them.
        w->Cbo_Type->setCurrentIndex(1);
        // Going by way of entry 1 makes this a real change of index; Qt does not signal a change
        // when the index set is already the current one.
        w->Cbo_Type->setCurrentIndex(0);
        clickShow(w.get());
        QCOMPARE(column(shown(w.get())->dataSource(), 3), column(picked, 3));
        // Typed, then chosen by the arrow keys: without them.
        w->Cbo_Type->setFocus();
        typed->selectAll();
        QTest::keyClicks(typed, "CR");
        QTest::keyClick(typed, Qt::Key_Down);
        // Down and Up end on entry 0 again, so the text is "CP" and no longer the typed "CR", and
        // the entry counts as chosen.
        QTest::keyClick(typed, Qt::Key_Up);
        QCOMPARE(w->Cbo_Type->currentText(), QString("CP"));
        clickShow(w.get());
        QCOMPARE(column(shown(w.get())->dataSource(), 3), column(picked, 3));
        // A quote inside the type must give a report without rows, not a statement that fails.
        w->Cbo_Type->setEditText("C'");
        clickShow(w.get());
        QCOMPARE(shown(w.get())->dataSource().rowCount(), 0);
        QCOMPARE(shown(w.get())->templateName(), QString("rpt_DailyVoucherReport3"));
        QCOMPARE(shown(w.get())->parameterValue(4).toInt(), 2);
        w->Cbo_Style->setCurrentText("Style D");
        clickShow(w.get());
        QCOMPARE(shown(w.get())->parameterValue(2).toString(),
                 QString("Account Wise Transaction Ledger, Session : S1,  Dated: 14-Dec-2026"));
        // The type itself is checked, since toInt() would accept a number stored as any other
        // integer type.
        QCOMPARE(shown(w.get())->parameterValue(4).typeId(), QMetaType::Short);
    }

    // A type typed into the empty list goes into the statement as typed, whichever way the box
    // is left, and keeps its cash lines: the list takes no entry for it.
    void dailyVouchersTypedTypeKeepsItsCashLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QStringList>("vouchers");
        // Each number appears twice, once for the expense line and once for the cash line.
        const QStringList payments{"CP-1", "CP-1", "CP-2", "CP-2"};
        QTest::newRow("CP, Tab") << "CP" << "Tab" << payments;
        QTest::newRow("CP, a click on Show") << "CP" << "click" << payments;
        QTest::newRow("CP, focus elsewhere") << "CP" << "focus" << payments;
        QTest::newRow("CP, Enter") << "CP" << "Enter" << payments;
        QTest::newRow("CR, Tab") << "CR" << "Tab" << QStringList{"CR-1", "CR-1"};
        QTest::newRow("CR, a click on Show") << "CR" << "click" << QStringList{"CR-1", "CR-1"};
        // A lone "C" matches neither CP nor CR: the box must not complete it, and the search takes
        // the type whole.
        QTest::newRow("C, Tab: not completed") << "C" << "Tab" << QStringList{};
        QTest::newRow("C, a click on Show") << "C" << "click" << QStringList{};
    }
    void dailyVouchersTypedTypeKeepsItsCashLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QStringList, vouchers);
        auto w = open<frm_rpt_DailyVouchersReport>();
        w->Cbo_Style->setCurrentText("Style C");
        QLineEdit *box = w->Cbo_Type->lineEdit();
        w->Cbo_Type->setFocus();
        // Focus can arrive late, and the ways of leaving the box mean nothing until the box has
        // it.
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, typed);
        if (leave == "Tab")
            QTest::keyClick(box, Qt::Key_Tab);
        else if (leave == "focus")
            w->dtp_From->setFocus();
        else if (leave == "Enter")
            QTest::keyClick(box, Qt::Key_Return);
        // Here the box is still being edited when the button is pressed. In the other cases the
        // key or focus change has come first, and Show follows as a separate step.
        if (leave == "click") {
            QTest::mouseClick(w->cmd_Show, Qt::LeftButton);
            testsupport::waitBuilt(w.get());
        } else {
            clickShow(w.get());
        }
        // Whichever way the box was left, the text must stand as typed, neither completed nor
        // cleared.
        QCOMPARE(w->Cbo_Type->currentText(), typed);
        const Recordset rows = shown(w.get())->dataSource();
        QCOMPARE(column(rows, 2), vouchers);
        // The "C" rows expect an empty report, which has no cash line to look for.
        if (!vouchers.isEmpty())
            QVERIFY(column(rows, 3).contains("110001"));
    }

    void booksAsPdf()
    {
        MessageAnswerer answers;
        const QString file = dir.filePath("book.pdf");
        // Answers the save dialog with a fixed path. All three exports write to this one file, so
        // each text is read before the next export replaces it.
        ui::setSaveFileHook([&](const QString &, const QString &) { return file; });
        auto ledger = open<frm_rpt_AccountLedgerReport>();
        chooseAccount(ledger.get(), "110001");
        ledger->dtp_From->setDate(kDay);
        ledger->cbo_Decimal->setCurrentIndex(2);
        clickShow(ledger.get());
        // Raises the viewer's signal directly, in place of a click on its export button.
        emit ledger->CRViewer->exportRequested();
        // 5,250.00 + 1,000 + 500 + 40.50 - 300 - 75 = 6,415.50
        QString text = pdfText(file);
        for (const QString &e : {QString("Account Ledger Report"), QString("Marlo Grand Hotel"), QString("5,250.00"), QString("6,415.50")})
            QVERIFY2(text.contains(e), qPrintable(e + " not in:\n" + text));
        // The window's defaults, all vouchers on 14 December, cover the same movements as the
        // ledger above, so opening and closing figures must agree with it.
        auto book = open<frm_rpt_DayBookReport>();
        book->cbo_Decimal->setCurrentIndex(2);
        clickShow(book.get());
        emit book->CRViewer->exportRequested();
        text = pdfText(file);
        for (const QString &e : {QString("Day Book Report"), QString("Marlo Grand Hotel"), QString("5,250.00"), QString("6,415.50")})
            QVERIFY2(text.contains(e), qPrintable(e + " not in:\n" + text));
        auto daily = open<frm_rpt_DailyVouchersReport>();
        clickShow(daily.get());
        emit daily->CRViewer->exportRequested();
        text = pdfText(file);
        // The day's vouchers added up without regard to direction: 1,000 + 300 + 75 + 500 + 40.50
        // = 1,915.50.
        for (const QString &e : {QString("Daily Vouchers Report"), QString("Marlo Grand Hotel"), QString("1,915.50")})
            QVERIFY2(text.contains(e), qPrintable(e + " not in:\n" + text));
        // None of the three exports may have raised a message.
        QCOMPARE(answers.count(), 0);
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included after
// it, as the next line does.
MARLO_DB_TEST_MAIN(TestBookWindows)
#include "tst_bookwindows.moc"

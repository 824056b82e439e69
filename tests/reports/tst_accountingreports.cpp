// The report window template and the four statement windows, driven as a user would, on both
// engines: menu keys, first activation, the date and session rules, Enter, the account selector,
// Show with its messages, failures and slow builds, and the reports handed to the viewer.
#include "core/clock.h"
#include "database/accountdays.h"
#include "records.h"
#include "reportfixture.h"
#include "kelvosecurity.h"
#include "accountingreports.h"
#include "config.h"
#include "dispatch.h"
#include "frm_Main.h"
#include "frm_rpt_AccountLedgerReport.h"
#include "frm_rpt_BalanceSheetReport.h"
#include "frm_rpt_ProfitLossReport.h"
#include "frm_rpt_SubSidiarySheetReport.h"
#include "frm_rpt_TrialBalanceReport.h"
#include "msganswer.h"
#include "printing.h"
#include "report.h"
#include "reportframe.h"
#include "reportviewer.h"
#include "testdb.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QWindow>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using testsupport::clickShow;
using testsupport::column;
using testsupport::PaintCounter;
using testsupport::pdfText;
using testsupport::shown;
using testsupport::waitBuilt;

namespace {

// Used by position: menuKeysOpenTheirWindowsOnce pairs entry i with entry i of its own list of
// window names, so a key added or moved here needs the same change there. Other tests pass the
// whole list to grantAllRights, where the order does not matter.
const QStringList kKeys{"mnuRptAcc_TrialBalance", "mnuRptAcc_SelectedTrial", "mnuRptAcc_ProfitLoss",
                        "mnuRptAcc_BalanceSheet"};

// A report window with queries of the test's choosing: the frame without a statement of its own.
class ProbeWindow : public ReportWindow {
public:
    // The empty first argument stands where a statement window would have something of its own;
    // the probe supplies just a title and an account selector, so the tests using it exercise what
    // ReportWindow itself does.
    ProbeWindow() : ReportWindow(QString(), QStringLiteral("Probe"), QStringLiteral("Probe"))
    {
        addAccountSelector(QStringLiteral("A/c :"), false, 1, 3);
    }
    // Read afresh each time a report is prepared, so a test can change it between two Shows.
    // failingStatementKeepsThePreviousReport relies on this: the first Show runs the good query,
    // the second the broken one.
    QString sql = QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts ORDER BY AccountNo");

protected:
    // Offers detail accounts only, comparing the nature in upper case because the fixture stores
    // it as "Detail". Group accounts such as 310000, added with nature "General", stay out of the
    // list.
    void PopulateAccounts() override
    {
        setAccountRows(connection().query("SELECT AccountNo, AccountTitle FROM Accounts WHERE UPPER(AccountNature) = 'DETAIL'"),
                       false);
    }
    // Returns the work in two parts: the statements to run with their parameters, and a function
    // that turns the fetched rows into a report once they have arrived.
    Build PrepareReport() override
    {
        // The caption is taken now and captured by value, not read inside the function below.
        // Filters changed while the rows are being fetched therefore cannot alter the caption of
        // the report under way.
        const QString caption = captionText();
        // The function gets one Recordset for each statement in the list, in that order, so
        // rows.value(0) holds the result of sql. value() gives an empty Recordset instead of
        // failing if the list has no entry.
        return {{{sql, {}}}, [this, caption](const QList<Recordset> &rows) {
                    return newReport(&Cls_Marlo::rpt_TrialBalanceReport2, QStringLiteral("Probe"), rows.value(0), {caption, "", 0.0});
                }};
    }
};

} // namespace

// The tests share global settings as well as the database: the report styles, the equity account,
// the build delay and the save file hook. init() and cleanup() put these back around each test, so
// a new test that changes another global must see to its reset there too.
class TestAccountingReports : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // Holds the settings written during the run and the PDF files the tests export; the folder is
    // deleted with the test object.
    QTemporaryDir dir;
    // The SessionID of the session titled S1, used for the opening balances in init() and for the
    // vouchers made by post().
    qint32 S1 = 1;

    // Adds a detail account unless told otherwise; groups are passed "General". The nature decides
    // where an account is offered: the probe lists detail accounts, while the selected trial
    // balance lists groups.
    void account(qint64 no, const QString &title, const QString &type, qint64 parent, const QString &nature = "Detail")
    {
        testsupport::addAccount({.no = no, .title = title, .parent = parent, .nature = nature, .type = type});
    }
    // Posts a two-line voucher in session S1, debiting dr and crediting cr with the same amount,
    // so the books stay in balance whatever a test adds. The amount is passed as text, which
    // spares it any rounding through a double.
    void post(const QDate &day, qint64 dr, qint64 cr, const QString &amount)
    {
        // The counter is static and goes on over all tests, so voucher numbers run JV-1, JV-2 and
        // onwards without starting again at each init().
        static int n = 0;
        testsupport::addPairVoucher(QStringLiteral("JV-%1").arg(++n), S1, QDateTime(day, QTime(11, 0)), dr, cr, amount);
    }
    // The window belongs to the returned pointer and goes when the test function ends. Windows
    // from shell::showWindow are handled differently here: the tests close those and wait until
    // the shell has let them go.
    template <class W> static std::unique_ptr<W> open() { return testsupport::openReport<W>(); }
    // For tests that must look at the window right after the click, while the build is still
    // running or when it was refused. Where just the finished report matters, the tests use
    // clickShow.
    static QPushButton *show(ReportWindow *w) { return w->cmd_Show; }

private slots:
    // Qt Test runs this once, before the first test. The settings are redirected before any window
    // is opened, and the registration is what lets later tests ask the shell for a window by its
    // name.
    void initTestCase()
    {
        testsupport::keepSettingsIn(dir);
        registerAccountingReportWindows();
    }

    // Qt Test runs this before each test and before each data row, so every row starts with the
    // same books: cash 110001 opens at 1000 debit and owner capital 310001 at 1000 credit, credits
    // being negative, followed by one receipt and one payment.
    void init()
    {
        // The three dates are the first day of the session, the day taken as today, and the last
        // day of the session. Expected captions ending in 14-Dec-2026 come from the second one.
        c = &testsupport::reportDesk(QDate(2026, 7, 1), QDate(2026, 12, 14), QDate(2027, 6, 30));
        // Must match the parent given to the Capital group below, since that is what places 310000
        // and 310001 under equity.
        gEquityAccount = 300000;
        gDefaultIncomeReportStyle = "Style A";
        gDefaultBalanceSheetReportStyle = "Style A";
        account(310000, "Capital", "EQUITY", 300000, "General");
        account(310001, "Owner Capital", "EQUITY", 310000);
        account(410000, "Room Income", "REVENUES", 400000, "General");
        account(410001, "Room Rent", "REVENUES", 410000);
        account(510000, "Operating Expenses", "EXPENSES", 500000, "General");
        account(510001, "Salaries", "EXPENSES", 510000);
        {
            // The guard covers just the two statements and is gone before post() runs, so the
            // vouchers are made without it.
            const testdb::FixtureWrite fixture;
            // An UPDATE, because the cash account already has its opening row for S1; on a missing
            // row it would change nothing without an error. Account 310001 was added just above
            // and gets its row by INSERT.
            c->exec("UPDATE SessionBalances SET OpeningBal = 1000 WHERE SessionID = ? AND AccountNo = 110001", {S1});
            c->exec("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal) VALUES (?, 310001, -1000)", {S1});
        }
        // With the payment below this gives the figures expected throughout: cash 1000 + 725.25 -
        // 340 = 1385.25, and a profit of 725.25 - 340 = 385.25, so cash equals capital 1000 plus
        // profit.
        post(QDate(2026, 8, 1), 110001, 410001, "725.25");
        post(QDate(2026, 9, 1), 510001, 110001, "340");
        // The delay is static and outlives the window, and
        // slowTrialBalanceKeepsPaintingAndDropsALateResult leaves it at 600. Without this line the
        // tests after it would build slowly.
        ReportWindow::setBuildDelayForTests(0);
    }

    // The hooks set by the PDF tests capture the local variable file by reference, so they must
    // not stay in place once the test has returned. Qt Test calls this even when a check failed
    // and left the test early.
    void cleanup() { ui::setSaveFileHook({}); }

    void menuKeysOpenTheirWindowsOnce()
    {
        testsupport::grantAllRights(kKeys);
        const QStringList names{"frm_rpt_TrialBalanceReport", "frm_rpt_SubSidiarySheetReport", "frm_rpt_ProfitLossReport",
                                "frm_rpt_BalanceSheetReport"};
        for (int i = 0; i < kKeys.size(); ++i) {
            // The key must lead to the name at the same index; the window is then opened by that
            // name.
            QCOMPARE(shell::windowForMenuKey(kKeys[i]), names[i]);
            auto *w = qobject_cast<ReportWindow *>(shell::showWindow(names[i]));
            QVERIFY2(w, qPrintable(names[i]));
            // Loading finishes after showWindow has returned, so the test lets events run until
            // then. A date set earlier could be overwritten when the filters get their first
            // values.
            QTRY_VERIFY(w->isLoaded());
            // Opening again sets nothing up again: a filter changed stays.
            w->dtp_From->setDate(QDate(2026, 8, 15));
            QCOMPARE(shell::showWindow(names[i]), w);
            QCOMPARE(w->dtp_From->date(), QDate(2026, 8, 15));
            QCOMPARE(w->dbc_Session->currentText(), QString("S1"));
            // Closed and opened again: the filters start afresh.
            w->close();
            // The shell gives back a window it still knows, as checked above, so the test waits
            // until the closed one is forgotten. From here on w must not be used.
            QTRY_VERIFY(!shell::openWindow(names[i]));
            auto *again = qobject_cast<ReportWindow *>(shell::showWindow(names[i]));
            QTRY_VERIFY(again && again->isLoaded());
            // The fresh filters run from the first day of the session to today, not to the end of
            // the session on 30-Jun-2027.
            QCOMPARE(again->dtp_From->date(), QDate(2026, 7, 1));
            QCOMPARE(again->dtp_To->date(), QDate(2026, 12, 14));
            again->close();
        }
    }

    // Opened from the main window's menu, a report window is shown maximised in the work area: its
    // pages fill what the filters leave, not a strip under them.
    void opensMaximisedInTheWorkArea_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("trial balance") << "frm_rpt_TrialBalanceReport";
        QTest::newRow("profit and loss") << "frm_rpt_ProfitLossReport";
    }
    void opensMaximisedInTheWorkArea()
    {
        QFETCH(QString, name);
        testsupport::grantAllRights(kKeys);
        MessageAnswerer answers;
        frm_Main main;
        main.show();
        main.activateWindow();
        // Waits until the main window is really active, so the sizes and states below are taken
        // from a window the window system has dealt with.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *w = qobject_cast<ReportWindow *>(shell::showWindow(name));
        QVERIFY(w);
        QTRY_VERIFY(w->isLoaded());
        // The work area wraps the report window in a sub-window, which is its parent widget.
        // Maximising happens to that wrapper, so state and size are checked there and not on w.
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        QTRY_VERIFY(sub->isMaximized());
        QCOMPARE(sub->size(), sub->mdiArea()->viewport()->size());
        show(w)->click();
        testsupport::waitBuilt(w);
        QVERIFY(shown(w));
        // Measured after a report has been built, when the pages have taken their place. More than
        // half the height must be theirs.
        QVERIFY2(w->CRViewer->height() > sub->height() / 2,
                 qPrintable(QStringLiteral("the pages %1 high in a window %2 high").arg(w->CRViewer->height()).arg(sub->height())));
        // Joining the texts makes a failure print the messages that came up, where a count would
        // give just a number.
        QCOMPARE(answers.texts().join(" | "), QString());
    }

    void nothingKeepsTheWindowClosed()
    {
        // The key is granted with the right NOTHING rather than left out, so the refusal below
        // comes from an explicit entry.
        testsupport::grantRights({{"mnuRptAcc_TrialBalance", "NOTHING"}});
        MessageAnswerer answers;
        auto *w = shell::showWindow("frm_rpt_TrialBalanceReport");
        QCOMPARE(answers.last().text, QString("You are not allowed to open this window."));
        // The window may still exist for a moment after the message, hence the wait. The pointer
        // returned by showWindow is not followed, as the window behind it may be gone.
        QTRY_VERIFY(!shell::openWindow("frm_rpt_TrialBalanceReport"));
        Q_UNUSED(w);
    }

    void datesFollowFromAndSession()
    {
        {
            const testdb::FixtureWrite fixture;
            // S2 begins on 1-Mar-2026, before S1 on 1-Jul-2026, yet it must be chosen as the
            // newest. That shows the start date is not what decides. Its end is NULL to try the
            // case of a session without a last day.
            c->exec("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession, SessionFrom, SessionTo) VALUES (2, 'S2', 1, ?, NULL)",
                    {QDateTime(QDate(2026, 3, 1), QTime(0, 0))});
        }
        auto w = open<frm_rpt_ProfitLossReport>();
        QCOMPARE(w->dbc_Session->currentText(), QString("S2"));    // the newest current session
        QCOMPARE(w->dtp_From->date(), QDate(2026, 3, 1));            // and its first day
        // By the user: From moved past To takes To along; back before To puts To at today.
        w->dtp_To->setDate(QDate(2026, 9, 30));
        w->dtp_From->setFocus();
        // The arrow key steps the section the cursor is in. With the year current, one Up takes
        // 1-Mar-2026 to 1-Mar-2027, past To at 30-Sep-2026, in a single keystroke.
        w->dtp_From->setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClick(w->dtp_From, Qt::Key_Up);
        QCOMPARE(w->dtp_From->date(), QDate(2027, 3, 1));
        QCOMPARE(w->dtp_To->date(), QDate(2027, 3, 1));
        // From is back at 1-Mar-2026, but To does not return to the 30-Sep-2026 it had: that date
        // was given up when From passed it, and To now takes today, 14-Dec-2026.
        QTest::keyClick(w->dtp_From, Qt::Key_Down);
        QCOMPARE(w->dtp_To->date(), QDate(2026, 12, 14));
        // Choosing a session takes its dates; a missing end gives today.
        w->dbc_Session->setFocus();
        // S2 stands first in the list and S1 below it, so Down chooses S1 and Up further on goes
        // back to S2. Real keys are used because the dates are to follow a choice made by the
        // user.
        QTest::keyClick(w->dbc_Session, Qt::Key_Down);
        QCOMPARE(w->dbc_Session->currentText(), QString("S1"));
        QCOMPARE(w->dtp_From->date(), QDate(2026, 7, 1));
        // The end of the session is taken as it is, even though it lies after today.
        QCOMPARE(w->dtp_To->date(), QDate(2027, 6, 30));
        QTest::keyClick(w->dbc_Session, Qt::Key_Up);
        QCOMPARE(w->dtp_From->date(), QDate(2026, 3, 1));
        QCOMPARE(w->dtp_To->date(), db::today());
        QCOMPARE(w->dtp_From->displayFormat(), QString("dd-MMM-yyyy"));
        // Month names must come out in English whatever the locale of the machine, as captions
        // such as 01-Jul-2026 do.
        QCOMPARE(w->dtp_From->locale().language(), QLocale::English);
    }

    void enterShowsWhereShowIsTheDefault()
    {
        MessageAnswerer answers;
        auto tb = open<frm_rpt_TrialBalanceReport>();
        tb->dtp_To->setFocus();
        const QDate to = tb->dtp_To->date();
        // Enter is pressed inside a date box, not on the button, so the key has to get past the
        // box to start the report.
        QTest::keyClick(tb->dtp_To, Qt::Key_Return);
        waitBuilt(tb.get());
        QVERIFY(shown(tb.get()));
        // The pages take the keys once shown; the box keeps its value.
        QVERIFY(tb->CRViewer->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(tb->dtp_To->date(), to);
        // The opposite case: in the balance sheet window the same key in the same box builds
        // nothing and raises no message.
        auto bs = open<frm_rpt_BalanceSheetReport>();
        bs->dtp_To->setFocus();
        QTest::keyClick(bs->dtp_To, Qt::Key_Return);
        waitBuilt(bs.get());
        QVERIFY(!shown(bs.get()));
        QCOMPARE(answers.count(), 0);
    }

    // Enter that picks an entry in an open list picks it and does nothing more; the keys go to
    // the open list's window as the window system sends them.
    void enterInAnOpenListDoesNotShow_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");   // opens the completion list instead of the drop-down
        QTest::addColumn<QString>("picked");
        // The last column is what one Down followed by Return picks from a list opened with
        // nothing chosen, or from the completions of the typed text.
        QTest::newRow("session list") << "dbc_Session" << "" << "S1";
        QTest::newRow("account list") << "dbc_AccountTitle" << "" << "Guests Ledger";
        QTest::newRow("completion list") << "dbc_AccountTitle" << "Cash" << "Cash in Hand";
    }
    void enterInAnOpenListDoesNotShow()
    {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(QString, picked);
        MessageAnswerer answers;
        auto w = open<frm_rpt_AccountLedgerReport>();
        auto *combo = testsupport::findControl<QComboBox>(w.get(), list);
        combo->setFocus();
        if (typed.isEmpty()) {
            // Clearing the choice first makes the pick a real change; otherwise an entry selected
            // on opening could pass for the one picked.
            combo->setCurrentIndex(-1);
            QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        } else {
            QTest::keyClicks(combo, typed);
        }
        QTRY_VERIFY(QApplication::activePopupWidget());
        // The keys go to the popup's QWindow and not to the combo box. Sent straight to the combo
        // they would bypass the popup, and the case under test, one Enter reaching both list and
        // window, would not arise.
        QWindow *popup = QApplication::activePopupWidget()->windowHandle();
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(combo->currentText(), picked);
        // A Show set off by the same Enter might start only after events have run. The short wait
        // gives it time to appear, so the two checks below mean something.
        QTest::qWait(50);
        QVERIFY(!w->isBuilding());
        QVERIFY(!shown(w.get()));
        // With no list open, Enter shows.
        if (!w->dbc_AccountTitle->hasSelection())
            w->dbc_AccountTitle->setKeyValue(110001);
        QTest::keyClick(combo, Qt::Key_Return);
        waitBuilt(w.get());
        QVERIFY(shown(w.get()));
        QCOMPARE(answers.count(), 0);
    }

    void accountSelector_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        // The box goes by the number at the start of the text: 110001x still finds account 110001,
        // while ab12 has no leading number and selects nothing.
        QTest::newRow("a number selects") << "110001" << "Cash in Hand";
        QTest::newRow("no such account") << "999999" << "";
        QTest::newRow("leading number") << "110001x" << "Cash in Hand";
        QTest::newRow("not a number") << "ab12" << "";
        QTest::newRow("empty") << "" << "";
    }
    void accountSelector()
    {
        QFETCH(QString, typed);
        QFETCH(QString, title);
        ProbeWindow w;
        // The window lives on the stack, so it must not delete itself when closed.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QApplication::setActiveWindow(&w);
        QTRY_VERIFY(w.isLoaded());
        w.txt_AccountNo->setFocus();
        // An account is selected first, so the rows that expect no selection prove that an earlier
        // one is dropped, and not merely that none was made.
        QTest::keyClicks(w.txt_AccountNo, "120001");
        QCOMPARE(w.dbc_AccountTitle->currentText(), QString("Guests Ledger"));
        w.txt_AccountNo->clear();
        // For the empty row one character is typed and taken back, so the box becomes empty
        // through the user's keys and not through clear() alone.
        QTest::keyClicks(w.txt_AccountNo, typed.isEmpty() ? QString("1") : typed);
        if (typed.isEmpty()) QTest::keyClick(w.txt_AccountNo, Qt::Key_Backspace);
        QCOMPARE(w.dbc_AccountTitle->hasSelection(), !title.isEmpty());
        QCOMPARE(w.dbc_AccountTitle->currentText(), title);
        // The typed text stays as it was, even 999999 or 110001x; just the title follows it.
        QCOMPARE(w.txt_AccountNo->text(), typed);
        // A title chosen writes its number; typed text that matches no row is cleared on leaving.
        w.dbc_AccountTitle->setFocus();
        w.dbc_AccountTitle->setCurrentIndex(w.dbc_AccountTitle->findText("Guests Ledger"));
        QCOMPARE(w.txt_AccountNo->text(), QString("120001"));
        // Two steps are told apart here: text that matches no title empties the number at once,
        // while the text itself stays until the focus leaves the box.
        w.dbc_AccountTitle->setEditText("Nobody");
        QCOMPARE(w.txt_AccountNo->text(), QString());
        w.txt_AccountNo->setFocus();
        QCOMPARE(w.dbc_AccountTitle->currentText(), QString());
    }

    void failingStatementKeepsThePreviousReport()
    {
        ProbeWindow w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QTRY_VERIFY(w.isLoaded());
        MessageAnswerer answers;
        clickShow(&w);
        // Keeps hold of the first report, so the check after the failure can compare identity: the
        // very same report must still be shown, not one built again with equal contents.
        const auto first = shown(&w);
        QVERIFY(first);
        w.sql = "SELECT NoSuchColumn FROM Accounts";
        clickShow(&w);
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().title, QString("Error occured"));
        QCOMPARE(answers.last().icon, ui::Icon::Critical);
        QCOMPARE(shown(&w), first);
        // A failed build must give the button back, or the user could not try again without
        // reopening the window.
        QVERIFY(show(&w)->isEnabled());
    }

    void slowTrialBalanceKeepsPaintingAndDropsALateResult()
    {
        // Made before the report window, because the wait and ready texts are read from its status
        // bar panel.
        frm_Main main;
        ReportWindow::setBuildDelayForTests(600);
        auto w = open<frm_rpt_TrialBalanceReport>();
        // Clicked directly and not through clickShow: the checks that follow need the build still
        // running.
        show(w.get())->click();
        QVERIFY(w->isBuilding());
        QVERIFY(!show(w.get())->isEnabled());
        QCOMPARE(main.panelText(2), reportframe::WaitText);
        // The window still paints while the rows are on their way.
        PaintCounter paints;
        w->Frame1->installEventFilter(&paints);
        w->Frame1->update();
        // The limit of 400 ms lies below the build delay of 600 ms, so a paint counted here came
        // while the rows were still outstanding.
        QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, 400);
        QVERIFY(w->isBuilding());
        QVERIFY(!shown(w.get()));
        waitBuilt(w.get());
        QCOMPARE(main.panelText(2), reportframe::ReadyText);
        QVERIFY(show(w.get())->isEnabled());
        const auto first = shown(w.get());
        QVERIFY(first);
        // Closed while building: the late rows make no report, the status bar shows the date again.
        show(w.get())->click();
        w->close();
        // Waits 900 ms, longer than the 600 ms delay, so the late rows have had time to arrive
        // before the test checks that they changed nothing.
        QTest::qWait(900);
        QCOMPARE(shown(w.get()), first);
        QVERIFY(main.panelText(2) != reportframe::WaitText && main.panelText(2) != reportframe::ReadyText);
    }

    // The filters changed while the rows are on their way show in the next report, not in this one.
    void slowBuildShowsTheFiltersItWasMadeWith()
    {
        MessageAnswerer answers;
        auto w = open<frm_rpt_TrialBalanceReport>();
        w->cbo_Decimal->setCurrentIndex(2);
        ReportWindow::setBuildDelayForTests(600);
        show(w.get())->click();
        QVERIFY(w->isBuilding());
        // These three changes come after the click and before the rows. The checks below expect
        // the values from the moment of the click: From at 1-Jul-2026, two decimals, and no Guests
        // Ledger among the rows.
        w->dtp_From->setDate(QDate(2026, 9, 15));
        w->cbo_Decimal->setCurrentIndex(0);
        w->Chk_OverAll->setChecked(true);
        waitBuilt(w.get());
        auto r = shown(w.get());
        QVERIFY(r);
        QCOMPARE(r->parameterValue(2).toString(), QString("Session : S1,  From : 01-Jul-2026 To 14-Dec-2026"));
        QCOMPARE(r->parameterValue(4).toDouble(), 2.0);
        QCOMPARE(column(r->dataSource(), 1), (QStringList{"Cash in Hand", "Owner Capital", "Room Rent", "Salaries"}));
        QCOMPARE(testsupport::amountsAt(r->dataSource(), 2).first(), QString("1000"));
        // The next Show takes them.
        ReportWindow::setBuildDelayForTests(0);
        clickShow(w.get());
        r = shown(w.get());
        QCOMPARE(r->parameterValue(2).toString(), QString("Session : S1,  From : 15-Sep-2026 To 14-Dec-2026"));
        QCOMPARE(r->parameterValue(4).toDouble(), 0.0);
        // With From at 15-Sep-2026 the vouchers of 1-Aug and 1-Sep fall before the period and move
        // into the opening: 1000 + 725.25 - 340 = 1385.25.
        QCOMPARE(testsupport::amountsAt(r->dataSource(), 2).first(), QString("1385.25"));
        QCOMPARE(answers.count(), 0);
    }

    // No session marked current: every session is offered, newest first, none chosen; the
    // statements refuse to run until one is chosen, and then read that session alone (its cash
    // opening 1000, not 2000 with the next session's carried forward).
    void noCurrentSession_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"frm_rpt_TrialBalanceReport", "frm_rpt_SubSidiarySheetReport", "frm_rpt_ProfitLossReport",
                                 "frm_rpt_BalanceSheetReport", "frm_rpt_AccountLedgerReport", "frm_rpt_DayBookReport"})
            QTest::newRow(name) << QString(name);
    }
    void noCurrentSession()
    {
        QFETCH(QString, name);
        // The new SessionID is handed out of the fixture write because the opening balances below
        // need it.
        const qint32 s2 = testdb::asFixture([&] {
            return qint32(c->insertReturning("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession, SessionFrom) VALUES (2, 'S2', 0, ?)",
                                             {QDateTime(QDate(2027, 7, 1), QTime(0, 0))}, "SessionID"));
        });
        {
            const testdb::FixtureWrite fixture;
            // The same openings as in S1, as if carried forward. A report that failed to keep to
            // one session would add the two and show cash opening at 2000.
            c->exec("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal) VALUES (?, 110001, 1000), (?, 310001, -1000)", {s2, s2});
            // Without a WHERE on purpose, so S1 loses its mark as well and no session is current.
            c->exec("UPDATE SessionInfo SET CurrentSession = 0");
        }
        // The ledger and the day book have menu keys outside kKeys, so their rights are added for
        // those two rows.
        testsupport::grantAllRights(kKeys + QStringList{"mnuRptAcc_AccLedgerPartyWise", "mnuRptAcc_CashBook"});
        MessageAnswerer answers;
        auto *w = qobject_cast<ReportWindow *>(shell::showWindow(name));
        QVERIFY(w);
        QTRY_VERIFY(w->isLoaded());
        QCOMPARE(w->dbc_Session->count(), 2);
        QCOMPARE(w->dbc_Session->itemText(0), QString("S2"));
        QCOMPARE(w->dbc_Session->itemText(1), QString("S1"));
        QVERIFY(!w->session());
        // Windows without an account selector have a null dbc_AccountTitle. Where there is one, an
        // account is filled in first, so the single message expected next is about the session and
        // not about a missing account.
        if (w->dbc_AccountTitle && !w->dbc_AccountTitle->hasSelection())
            w->dbc_AccountTitle->setKeyValue(110001);
        w->cmd_Show->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, reportframe::NoSessionText);
        QVERIFY(!w->isBuilding());
        QVERIFY(!shown(w));
        // S1 chosen: the report, of S1 alone.
        w->dbc_Session->setCurrentIndex(1);
        clickShow(w);
        const auto r = shown(w);
        QVERIFY(r);
        // Still the one message from the refused Show: the second Show must add none.
        QCOMPARE(answers.count(), 1);
        const Recordset &rows = r->dataSource();
        // The statements return different columns. Where either column is absent the index is
        // negative, and for that window the test ends with the report having been shown.
        if (rows.columnIndex("OpeningBalance") >= 0 && rows.columnIndex("AccountNo") >= 0)
            for (int i = 0; i < rows.rowCount(); ++i)
                if (rows.integer(i, "AccountNo") == 110001)
                    QCOMPARE(rows.decimal(i, "OpeningBalance").toString(), QString("1000"));
        w->close();
        // The shell owns this window, so the test waits until it is gone before the next row
        // changes the database again.
        QTRY_VERIFY(!shell::openWindow(name));
    }

    void trialBalance()
    {
        MessageAnswerer answers;
        printing::ReportCapture unused;
        auto w = open<frm_rpt_TrialBalanceReport>();
        w->cbo_Decimal->setCurrentIndex(2);
        clickShow(w.get());
        auto r = shown(w.get());
        QVERIFY(r);
        QCOMPARE(r->templateName(), QString("rpt_TrialBalanceReport2"));
        QCOMPARE(r->reportTitle(), QString("Trial Balance Report"));
        // Guests Ledger is missing because it has neither an opening balance nor a posting here.
        // With the boxes checked further on it joins the list.
        QCOMPARE(column(r->dataSource(), 1), (QStringList{"Cash in Hand", "Owner Capital", "Room Rent", "Salaries"}));
        QCOMPARE(r->parameterValue(2).toString(), QString("Session : S1,  From : 01-Jul-2026 To 14-Dec-2026"));
        QCOMPARE(r->parameterValue(4).toDouble(), 2.0);
        w->Chk_OrderBy->setChecked(true);
        w->Chk_OverAll->setChecked(true);
        clickShow(w.get());
        QCOMPARE(column(shown(w.get())->dataSource(), 1),
                 (QStringList{"Cash in Hand", "Guests Ledger", "Owner Capital", "Room Rent", "Salaries"}));
        QCOMPARE(answers.count(), 0);
        // No rows: the message, and the report shown stays.
        const auto before = shown(w.get());
        w->Chk_OverAll->setChecked(false);
        // Leaving no rows takes several steps together: the overall box off, the voucher lines
        // deleted, the day totals rebuilt from what is left, and the openings set to zero. An
        // opening left in place would still give cash and capital a row.
        w->dtp_From->setDate(QDate(2026, 12, 14));
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM VoucherDetails");
        }
        // Has to follow the DELETE, since the rebuild works from the voucher lines as they then
        // stand.
        testdb::asFixture([&] { return schema::rebuildAccountDays(*c); });   // lines removed past the document store
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionBalances SET OpeningBal = 0");
        }
        clickShow(w.get());
        QCOMPARE(answers.last().text, QString("No Data Found To Preview Report...."));
        QCOMPARE(answers.last().title, QString("Preview Report"));
        // The same report object as before: an empty result gives a message and leaves the pages
        // alone.
        QCOMPARE(shown(w.get()), before);
        // No session chosen: refused before any query.
        answers.clear();
        w->dbc_Session->setCurrentIndex(-1);
        show(w.get())->click();
        QCOMPARE(answers.last().text, reportframe::NoSessionText);
        QVERIFY(!w->isBuilding());
        // The refusal also moves the focus to the session box, where the user has to act.
        QCOMPARE(QApplication::focusWidget(), w->dbc_Session);
    }

    void selectedTrialBalance()
    {
        MessageAnswerer answers;
        auto w = open<frm_rpt_SubSidiarySheetReport>();
        // The first group by title is chosen, with its number.
        QCOMPARE(w->dbc_AccountTitle->currentText(), QString("Capital"));
        QCOMPARE(w->txt_AccountNo->text(), QString("310000"));
        w->txt_AccountNo->setFocus();
        w->txt_AccountNo->clear();
        // Typing the number of a group chooses it, as typing an account number does in the other
        // windows; the caption below then names the group by its title.
        QTest::keyClicks(w->txt_AccountNo, "510000");
        clickShow(w.get());
        auto r = shown(w.get());
        QVERIFY(r);
        // The title ends in two spaces in the rows of this statement, and the comparison is exact,
        // so they belong to the expected text.
        QCOMPARE(column(r->dataSource(), 1), QStringList{"Salaries  "});
        QCOMPARE(r->parameterValue(2).toString(),
                 QString("Session : S1, Group : Operating Expenses,  From : 01-Jul-2026 To 14-Dec-2026"));
        // No group: the message, the focus on the list, no query.
        w->txt_AccountNo->clear();
        // The number 9 belongs to no group, so the selection is cleared although the number box is
        // not empty.
        QTest::keyClicks(w->txt_AccountNo, "9");
        show(w.get())->click();
        QCOMPARE(answers.last().text, QString("Pleases Select A Valid Account Title To View its Transactions."));
        QCOMPARE(answers.last().icon, ui::Icon::Information);
        QVERIFY(!w->isBuilding());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->dbc_AccountTitle));
    }

    void profitAndLoss_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<int>("parameters");
        // The last column tells whether the template takes a fourth parameter, the number of
        // decimals. Style F takes three, so the decimals chosen in the window are not passed to
        // it.
        QTest::newRow("Style A") << "Style A" << "rpt_ProfitAndLossReport2" << 4;
        QTest::newRow("Style F") << "Style F" << "rpt_ProfitAndLossReport3" << 3;
        QTest::newRow("no style") << "Style Z" << "" << 0;
    }
    void profitAndLoss()
    {
        QFETCH(QString, style);
        QFETCH(QString, templateName);
        QFETCH(int, parameters);
        // Set before the window is opened, because the style box takes its first value from it.
        gDefaultIncomeReportStyle = style;
        MessageAnswerer answers;
        auto w = open<frm_rpt_ProfitLossReport>();
        // A default that is not in the list, such as Style Z, leaves the style box empty. Show
        // then ends without a report and without a message.
        QCOMPARE(w->Cbo_Style->currentText(), templateName.isEmpty() ? QString() : style);
        w->cbo_Decimal->setCurrentIndex(1);
        clickShow(w.get());
        QCOMPARE(answers.count(), 0);
        const auto r = shown(w.get());
        if (templateName.isEmpty()) {
            QVERIFY(!r);
            return;
        }
        QCOMPARE(r->templateName(), templateName);
        QCOMPARE(r->reportTitle(), QString("Profit And Loss Report"));
        QCOMPARE(column(r->dataSource(), 1), (QStringList{"Room Rent", "Salaries"}));
        QCOMPARE(r->parameterValue(4).isValid(), parameters == 4);
        if (parameters == 4) QCOMPARE(r->parameterValue(4).toDouble(), 1.0);
    }

    void balanceSheet_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("Style A") << "Style A";
        QTest::newRow("Style F") << "Style F";
    }
    void balanceSheet()
    {
        QFETCH(QString, style);
        gDefaultBalanceSheetReportStyle = style;
        MessageAnswerer answers;
        auto w = open<frm_rpt_BalanceSheetReport>();
        w->cbo_Decimal->setCurrentIndex(2);
        clickShow(w.get());
        const auto r = shown(w.get());
        QVERIFY(r);
        QCOMPARE(r->reportTitle(), QString("Balance Sheet"));
        if (style == "Style A") {
            QCOMPARE(r->templateName(), QString("rpt_BalanceSheetReport5"));
            QCOMPARE(r->parameterValue(4).toDouble(), 2.0);
            // The subreports are looked up by these exact names, spelling included. Each has a
            // decimals parameter of its own, at position 1, which must carry the same value as
            // parameter 4 of the main report.
            for (const QString &sub : {QString("rpt_ProfitLoss.rpt"), QString("rpt_Assests.rpt"), QString("rpt_Liabilities.rpt")}) {
                QVERIFY(r->subreport(sub));
                QCOMPARE(r->subreport(sub)->parameterValue(1).toDouble(), 2.0);
            }
            QCOMPARE(column(r->subreport("rpt_Liabilities.rpt")->dataSource(), 1), QStringList{"Owner Capital"});
            // Zoom 1 is the setting that resizeFitsThePageWidth also expects after a resize: the
            // page fitted to the width of the viewer.
            QCOMPARE(w->CRViewer->zoom(), 1);
        } else {
            QCOMPARE(r->templateName(), QString("rpt_BalanceSheetReport6"));
            QCOMPARE(column(r->dataSource(), 0), (QStringList{"110001", "120001", "290099", "310001"}));
        }
        // To look at the window: MARLO_TEST_ARTIFACTS=<folder> keeps a picture of it there.
        if (const QString keep = qEnvironmentVariable("MARLO_TEST_ARTIFACTS"); !keep.isEmpty()) {
            w->resize(1100, 700);
            QTest::qWait(50);
            w->grab().save(keep + "/balance-sheet-" + style.right(1) + ".png");
        }
        // Saved as PDF from the viewer: title, company and the totals that balance.
        const QString file = dir.filePath(style + ".pdf");
        // Answers the save dialog with a fixed path, so the export runs without anyone at the
        // screen.
        ui::setSaveFileHook([&](const QString &, const QString &) { return file; });
        emit w->CRViewer->exportRequested();
        const QString text = pdfText(file);
        for (const QString &e : {QString("Balance Sheet"), QString("Marlo Grand Hotel"), QString("1,385.25"), QString("385.25")})
            QVERIFY2(text.contains(e), qPrintable(e + " not in:\n" + text));
        QCOMPARE(answers.count(), 0);
    }

    void trialBalanceAndProfitAsPdf()
    {
        MessageAnswerer answers;
        auto tb = open<frm_rpt_TrialBalanceReport>();
        tb->cbo_Decimal->setCurrentIndex(2);
        clickShow(tb.get());
        const QString file = dir.filePath("tb.pdf");
        ui::setSaveFileHook([&](const QString &, const QString &) { return file; });
        emit tb->CRViewer->exportRequested();
        QString text = pdfText(file);
        // Closing debits 1,385.25 + 340.00 equal closing credits 1,000.00 + 725.25.
        for (const QString &e : {QString("Trial Balance Report"), QString("Marlo Grand Hotel"), QString("1,725.25")})
            QVERIFY2(text.contains(e), qPrintable(e + " not in:\n" + text));
        // The total must stand exactly twice, once under the debits and once under the credits.
        QCOMPARE(text.count("1,725.25"), 2);
        auto pl = open<frm_rpt_ProfitLossReport>();
        clickShow(pl.get());
        // The hook is still in place, so this export writes over the trial balance in the same
        // file. Its text has therefore been read and checked before this point.
        emit pl->CRViewer->exportRequested();
        text = pdfText(file);
        for (const QString &e : {QString("Profit And Loss Report"), QString("Net Profit"), QString("385")})
            QVERIFY2(text.contains(e), qPrintable(e + " not in:\n" + text));
    }

    void resizeFitsThePageWidth()
    {
        auto w = open<frm_rpt_ProfitLossReport>();
        clickShow(w.get());
        // Moves away from zoom 1 first, so that reaching 1 again can only be the work of the
        // resize.
        w->CRViewer->setZoom(100);
        w->resize(w->width() + 50, w->height());
        QTRY_COMPARE(w->CRViewer->zoom(), 1);
    }
};

// The moc file is included after this line because the class with Q_OBJECT is defined in this
// source file and not in a header; without it the meta-object code would be missing when linking.
MARLO_DB_TEST_MAIN(TestAccountingReports)
#include "tst_accountingreports.moc"

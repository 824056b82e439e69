// The cash receipt, cash payment and journal voucher windows on both engines, as child windows of
// a work area under a real window system: menu keys, postings typed through the entry line, the
// line and voucher checks as the window shows them, go to number, the back-date lock, rights,
// editing, the voucher search as a modal pick, and the prints.
#include "../writers/twodesks.h"
#include "chartofaccounts.h"
#include "core/clock.h"
#include "core/typeddate.h"
#include "frm_CashPaymentVoucher.h"
#include "frm_CashReceiptVoucher.h"
#include "frm_JournalVoucher.h"
#include "frm_SearchWindowAccounts.h"
#include "voucherfixture.h"
#include "voucherwindows.h"
#include "../accounts/sessionpresses.h"
#include "../writers/twodesks.h"

#include "dispatch.h"
#include "documentrules.h"
#include "msganswer.h"
#include "printing.h"
#include "realkeys.h"
#include "report.h"
#include "testdb.h"
#include "typeddates.h"
#include "windows.h"
#include "workarea.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

using testsupport::kAllRights;
using vouchers::Kind;

// Drives the three voucher windows as a clerk does and checks what they leave on the screen and in
// the database. A test opens a window through open(), lets a MessageAnswerer take the message
// boxes, presses buttons and keys, then compares the message texts, mode() and the stored rows.
// One button, cmd_New, starts an entry in mode 0 and saves it in mode 1 (an edit) or 2 (a new
// voucher), so tests press it twice. The settings are globals shared by the whole process: init()
// resets them, and a test that needs others sets them before the step that reads them.
Q_DECLARE_METATYPE(vouchers::Kind)

class TestVouchers : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    // Made anew by init() and dropped by cleanup(), so a test starts with a work area of its own.
    // The tests do not delete the windows they open in it.
    std::unique_ptr<testsupport::WorkArea> m_work;

    // Makes the window for a kind and opens it in the work area. A kind that is neither Receipt
    // nor Payment gives the journal window, so a new kind would need its own branch here.
    AccountVoucherWindow *open(Kind kind)
    {
        // Both sides of a conditional need one common type, and two different derived pointers
        // have none. The casts to the base class give it; the last branch then converts by itself.
        AccountVoucherWindow *w = kind == Kind::Receipt ? static_cast<AccountVoucherWindow *>(new frm_CashReceiptVoucher)
            : kind == Kind::Payment                      ? static_cast<AccountVoucherWindow *>(new frm_CashPaymentVoucher)
                                                         : new frm_JournalVoucher;
        m_work->open(w);
        return w;
    }
    // Finds a child by its object name and type, at any depth. The names in the tests must match
    // the windows' object names exactly, and a missing one gives null, which addLine uses to tell
    // whether a window has a Dr/Cr box.
    template <class T = QLineEdit> static T *field(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return field<QPushButton>(w, name); }
    // One line through the entry line, typed as a user types it.
    static void addLine(QWidget *w, const QString &account, const QString &amount, const QString &side = {})
    {
        // Takes the focus out of whatever box had it, which in the date tests is what ends the
        // typing in the date box. The keyClicks calls below send their keys to the box they name,
        // so they do not depend on the focus.
        field(w, "txt_AccountNo")->setFocus();
        QTest::keyClicks(field(w, "txt_AccountNo"), account);
        QTest::keyClicks(field(w, "txt_Amount"), amount);
        // Skipped when the window has no such box or no side was given. That lets lineChecks and
        // voucherChecks pass Dr and Cr for cash windows and journals alike.
        if (auto *sides = field<QComboBox>(w, "Cbo_DrorCr"); sides && !side.isEmpty())
            sides->setCurrentText(side);
        // Whether the line was accepted is not checked here: callers look at the row count, the
        // totals or the messages afterwards.
        button(w, "cmd_AddEntry")->click();
    }
    // Runs `work` on the search window once it is shown modal.
    static void onSearchWindow(std::function<void(frm_SearchWindowAccounts *)> work)
    {
        // The click that opens the search window does not return until that window closes, so this
        // must be called before the click. The timer then fires inside the modal window's own
        // event loop, and lives on the heap because this function has returned by then.
        auto *timer = new QTimer;
        timer->setInterval(20);
        // The timer and the work are captured by value since they outlive this call. The work
        // itself may hold references to the test's locals, because the test is still waiting in
        // its click while the work runs.
        QObject::connect(timer, &QTimer::timeout, [timer, work] {
            // With no modal window, or one of another type, the cast gives null and the next tick,
            // 20 ms later, looks again.
            auto *d = qobject_cast<frm_SearchWindowAccounts *>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            // Stopped before the work runs, because the work may process events and a further tick
            // would run it a second time. The timer is deleted later rather than at once, as this
            // code is being called from its own signal. The work has to close the search window,
            // or the click that opened it would not return.
            timer->stop();
            timer->deleteLater();
            work(d);
        });
        timer->start();
    }
    // Clicks Print: true when Print and Auto Print were both disabled while the print read the
    // voucher, and both are enabled again after it.
    bool printLocksAutoPrint(QWidget *w)
    {
        // One entry per statement run during the print, Print's state and then Auto Print's: "0 0"
        // when both are disabled, "0 1" when Auto Print is still enabled. Looking for a "1"
        // afterwards thus finds a moment when either was enabled.
        QStringList whilePrinting;
        // The print reads the voucher within the click, so the test has no turn of its own to look
        // at the buttons. The statement observer gives it one while the voucher is being read.
        c->setStatementObserver([&](const QString &, const QVariantList &) {
            whilePrinting << QStringLiteral("%1 %2").arg(button(w, "cmd_Print")->isEnabled()).arg(
                field<QCheckBox>(w, "chk_AutoPrint")->isEnabled());
        });
        button(w, "cmd_Print")->click();
        // The observer holds references to this function's locals, so it has to go before they do.
        c->setStatementObserver({});
        // The list must not be empty: a print that read nothing would leave no sample, and the
        // test of the samples would pass without having seen anything.
        return !whilePrinting.isEmpty() && whilePrinting.filter("1").isEmpty() && button(w, "cmd_Print")->isEnabled()
            && field<QCheckBox>(w, "chk_AutoPrint")->isEnabled();
    }
    // A new cash receipt on 16-Dec-2026 whose date box is typed into as a clerk types.
    AccountVoucherWindow *newReceiptToType()
    {
        // Done before the window is opened, like the clock below, so that the date box is made and
        // filled under both.
        ui::installTypedDates();
        // New takes its date from this clock, so the box starts at 16-Dec-2026 whatever day the
        // tests run. The callers' typed dates are worked out from that text. savedOn() sets the
        // clock back.
        db::setClock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        // init() starts the session on the first of January of the real year. Here it must start
        // in 2026, or the November and December 2026 dates could fall before the session and be
        // refused for that reason instead.
        gSessionFrom = QDate(2026, 1, 1);
        auto *w = open(Kind::Receipt);
        button(w, "cmd_New")->click();
        return w;
    }
    // Save's key pressed (or Save clicked): the receipt is saved on `date`, nothing said since
    // `said` was.
    void savedOn(AccountVoucherWindow *w, const MessageAnswerer &answers, const QDate &date, bool byKey = true, int said = 0)
    {
        // The key is pressed with the focus left where it is, so a date still being typed has to
        // be taken over by the save itself. click() calls the button directly and does not move
        // the focus either; it is used where a line typed after the date has already taken the
        // focus from the box.
        if (byKey)
            testsupport::pressKey(w, Qt::Key_S, Qt::AltModifier);
        else
            button(w, "cmd_New")->click();
        QTRY_COMPARE(w->mode(), 0);     // a button's key clicks it a moment later
        // The real clock is put back before the checks below, so that a failed one does not leave
        // it stopped. A failed check returns from this helper and not from the test, so the tests
        // call it as their last step.
        db::setClock({});
        // Drops the first `said` messages, which the test has already accounted for. With said =
        // 1, one refusal before the save is allowed for and a second message fails.
        QCOMPARE(answers.texts().mid(said).join(" | "), QString());
        // After a save the window stands on the voucher just saved, so its CurID names the row to
        // read. The date is compared as stored, not as the box shows it.
        QCOMPARE(c->query("SELECT VoucherDate FROM Voucher WHERE VoucherID = ?", {w->navigation().CurID}).date(0, "VoucherDate"), date);
    }
    void savedOnThe15th(AccountVoucherWindow *w, const MessageAnswerer &answers, bool byKey = true)
    {
        // The 15th is the day before the clock's date. If the typing were lost the receipt would
        // be saved on the 16th, and the check would fail.
        savedOn(w, answers, QDate(2026, 12, 15), byKey);
    }
    qint64 saved(Kind kind, const QList<vouchers::Line> &lines, const QDate &date = QDate::currentDate())
    {
        // Posts through the fixture without a window and returns the voucher's id, for tests that
        // need vouchers to exist before their window opens. The default date is worked out anew at
        // each call.
        return voucherfx::save(kind, lines, date);
    }

private slots:
    void init()
    {
        // The connection belongs to the test database, so it is kept as a plain pointer and not
        // deleted here.
        c = &testdb::fresh();
        voucherfx::accounts();
        gSessionFrom = QDate(QDate::currentDate().year(), 1, 1);
        // A null date stands for a session with no last day known to this desk. voucherChecks sets
        // one to have the save refused.
        gSessionTo = QDate();
        gModifyBackDateVouchers = false;
        gAllowDuplicateInAccountsVouchers = false;
        gAddEachDetailEntryInAccountVouchers = false;
        gAutoPrintAccount = false;
        gCompanyName = QStringLiteral("Marlo Grand Hotel");
        gLetterHeadFooter = QStringLiteral("Mall Road");
        // Full rights on the three menu keys before a window is opened. A test of narrower rights
        // first deletes these rows and then grants its own, or these would still count.
        testsupport::grantRights({{"mnuAccCRV", kAllRights}, {"mnuAccCPV", kAllRights}, {"mnuAccJV", kAllRights}});
        m_work = std::make_unique<testsupport::WorkArea>();
        // The focus checks need an active window: without one QApplication::focusWidget() gives
        // null and they would fail for a reason that has nothing to do with the vouchers.
        QVERIFY(m_work->isActive());
    }
    void cleanup()
    {
        // Qt Test runs this after a failed test too, so a clock stopped by a test that broke off
        // halfway does not reach the next one.
        db::setClock({});
        m_work.reset();
        testsupport::closeViewers();
    }

    void keysOpenTheirWindows_data()
    {
        // An empty toolbar key means that the row has none to check, as for the journal. The
        // captions begin with a blank, which the exact comparison of the window title includes.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("toolbar");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("receipt") << "mnuAccCRV" << "CRV" << "frm_CashReceiptVoucher" << " Cash Receipt Voucher";
        QTest::newRow("payment") << "mnuAccCPV" << "CPV" << "frm_CashPaymentVoucher" << " Cash Payment Voucher";
        QTest::newRow("journal") << "mnuAccJV" << "" << "frm_JournalVoucher" << " Journal Voucher";
    }
    void keysOpenTheirWindows()
    {
        QFETCH(QString, key);
        QFETCH(QString, toolbar);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        // Starts from an empty register, so that the keys found below can have come from
        // registerVoucherWindows() alone.
        shell::unregisterAllWindows();
        registerVoucherWindows();
        QCOMPARE(shell::windowForMenuKey(key), window);
        if (!toolbar.isEmpty())
            QCOMPARE(shell::windowForToolbarKey(toolbar), window);
        // The status while the first activation reads the lists.
        QStringList loading;
        // showWindow() has not returned yet while the lists are read, so there is no pointer to
        // the window. The observer looks through the application's widgets for voucher windows and
        // notes a status text that is not empty, at each statement it sees.
        c->setStatementObserver([&](const QString &, const QVariantList &) {
            for (QWidget *x : QApplication::allWidgets())
                if (auto *v = qobject_cast<AccountVoucherWindow *>(x); v && !v->statusText().isEmpty())
                    loading << v->statusText();
        });
        QWidget *w = shell::showWindow(window);
        QVERIFY(w);
        QVERIFY(m_work->waitActive(w));
        // Removed before `loading` goes out of scope, since the observer writes to it by
        // reference.
        c->setStatementObserver({});
        QVERIFY2(loading.contains("Please wait while loading Products Information"), qPrintable(loading.join(" | ")));
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(static_cast<AccountVoucherWindow *>(w)->rightsKey(), key);
        // Asking for a window that is already open gives back the same one and does not make a
        // second.
        QCOMPARE(shell::showWindow(window), w);
        shell::unregisterAllWindows();
    }

    void savesPostAsEntered_data()
    {
        // A posted line reads account, side, amount and remarks. The account, amount and side
        // typed are parted by single blanks, because the test cuts them apart with section().
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("typed");     // account amount [side]
        QTest::addColumn<QStringList>("posted");
        QTest::addColumn<QStringList>("totals");
        // A receipt credits the accounts entered and debits cash, 110001, with their sum: 1200 +
        // 300 = 1500. The cash leg comes last and is not among the lines typed.
        QTest::newRow("receipt") << Kind::Receipt << QStringList{"110002 1200", "110003 300"}
                                 << QStringList{"110002 Cr 1200 CR.V.No. 1", "110003 Cr 300 CR.V.No. 1", "110001 Dr 1500 CR.V.No. 1"}
                                 << QStringList{"1500"};
        // The same lines with the sides turned round: a payment debits the accounts and credits
        // cash with 1500.
        QTest::newRow("payment") << Kind::Payment << QStringList{"110002 1200", "110003 300"}
                                 << QStringList{"110002 Dr 1200 CP.V.No. 1", "110003 Dr 300 CP.V.No. 1", "110001 Cr 1500 CP.V.No. 1"}
                                 << QStringList{"1500"};
        // A journal has no cash leg. Its lines carry their own sides and must balance: 500 debit
        // against 300 + 200 credit, hence two totals.
        QTest::newRow("journal") << Kind::Journal << QStringList{"110002 500 Dr", "110003 300 Cr", "110004 200 Cr"}
                                 << QStringList{"110002 Dr 500 JV.No. 1", "110003 Cr 300 JV.No. 1", "110004 Cr 200 JV.No. 1"}
                                 << QStringList{"500", "500"};
    }
    void savesPostAsEntered()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, totals);
        auto *w = open(kind);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 2);
        // The database is fresh, so the first voucher of its kind gets number 1, and the default
        // remarks are built from that number.
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("1"));
        QCOMPARE(field(w, "txt_RemarksMaster")->text(), vouchers::defaultRemarks(kind, "1"));
        // For the cash rows the third part is empty, and addLine then leaves the side alone.
        for (const QString &t : typed)
            addLine(w, t.section(' ', 0, 0), t.section(' ', 1, 1), t.section(' ', 2, 2));
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(field(w, "txt_NetAmount")->text(), totals.value(0));
        if (kind == Kind::Journal)
            QCOMPARE(field(w, "txt_NetCredit")->text(), totals.value(1));
        // The same button as above, now as Save. The messages are checked before the mode, so that
        // a refused save shows its words in the failure.
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        const qint64 id = w->navigation().CurID;
        QTEST(voucherfx::stored(id), "posted");
        // Shown again: the lines entered, not the cash leg.
        QCOMPARE(w->lines()->rowCount(), typed.size());
        QCOMPARE(field(w, "txt_NetAmount")->text(), totals.value(0));
    }

    // The date typed is the date the receipt is saved on, however the clerk came into the box (a
    // click chooses the day whole and a second click leaves the caret in it, a double-click selects
    // it, Ctrl+A selects the whole box,
    // Tab selects the day), whether typed whole or part by part ("\t" a Tab between the parts, "\b"
    // Backspace, "\x7f" Delete), and whether the line is typed next or Save's key (Alt+S) is pressed
    // in the box.
    void typedDateIsSaved_data()
    {
        // The tests start from 16-12-2026 in the box. Rows that leave out the month or year rely
        // on the rest of that date staying as it was.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("savedFromTheBox");
        // A click chooses the part whole; a further click into it puts the caret there.
        QTest::newRow("a click into the day, the day") << "click" << "15" << false;
        // The literal is split because a hex escape takes as many hex digits as follow: "\x7f5"
        // would be one character. With the caret between 1 and 6, Delete removes the 6 and the 5
        // typed makes 15.
        QTest::newRow("two clicks into the day, Delete, the day's last digit") << "two clicks" << "\x7f" "5" << false;
        QTest::newRow("a double-click into the day, the whole date") << "double-click" << "15-12-2026" << false;
        QTest::newRow("Ctrl+A, the whole date") << "Ctrl+A" << "15/12/2026" << false;
        QTest::newRow("arriving by Tab, the day") << "Tab" << "15" << false;
        // The caret stands after the day's two digits: Backspace turns 16 into 1 and the 5 makes
        // it 15. No split is needed here, since \b does not take in the digit after it.
        QTest::newRow("two clicks after the day, Backspace, 5, Alt+S") << "two clicks after" << "\b5" << true;
        QTest::newRow("a double-click into the day, the month by name") << "double-click" << "15-Dec-2026" << false;
        QTest::newRow("Ctrl+A, the month by name in lower case") << "Ctrl+A" << "15-dec-2026" << false;
        QTest::newRow("a double-click into the day, the month by name, Alt+S") << "double-click" << "15-Dec-2026" << true;
        QTest::newRow("a double-click into the day, the day, Tab, the month") << "double-click" << "15\t12" << false;
        QTest::newRow("a double-click into the day, the day, Tab, the month by name, Alt+S") << "double-click" << "15\tDec" << true;
        QTest::newRow("the day, Tab, the month, Tab, the year") << "double-click" << "15\t12\t2026" << false;
        // The year typed as 26 has to be saved as 2026.
        QTest::newRow("the day, Tab, the month, Tab, the year in two digits, Alt+S") << "double-click" << "15\t12\t26" << true;
    }
    void typedDateIsSaved()
    {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(bool, savedFromTheBox);
        MessageAnswerer answers;
        auto *w = newReceiptToType();
        auto *date = field<QDateEdit>(w, "dtp_Date");
        QCOMPARE(date->date(), QDate(2026, 12, 16));
        // When Save's key is pressed in the date box, nothing may come between the typing and the
        // key, so the voucher's line must be there beforehand. Otherwise adding the line
        // afterwards is what takes the focus out of the box.
        if (savedFromTheBox)
            addLine(w, "110002", "1200");
        // Takes in "click", "two clicks" and "two clicks after", and leaves "double-click" to the
        // next branch.
        if (way.contains("click") && !way.contains("double")) {
            // Character 2 lies just after the day's two digits and character 1 between them. Two
            // single clicks differ from a double-click: the second one puts the caret down instead
            // of selecting.
            for (int i = way.startsWith("two") ? 2 : 1; i > 0; --i)
                testsupport::clickIntoDate(date, way.endsWith("after") ? 2 : 1);
        } else if (way == "double-click") {
            testsupport::doubleClickIntoDate(date, 1);
        } else if (way == "Tab") {
            // The focus is given with the reason a Tab key would give, without a key being
            // pressed.
            date->setFocus(Qt::TabFocusReason);
        } else {
            date->setFocus(Qt::MouseFocusReason);
            testsupport::pressKey(w, Qt::Key_A, Qt::ControlModifier);
        }
        // Checked before typing, because the keys below go to the window and reach whatever has
        // its focus.
        QCOMPARE(QApplication::focusWidget(), date);
        testsupport::typeKeys(w, typed);
        if (!savedFromTheBox)
            addLine(w, "110002", "1200");
        savedOnThe15th(w, answers, savedFromTheBox);
    }

    // The clerk's typing, clicks and Undo between them, at the window, and the date the receipt is
    // saved on by Save's key: a click or a double-click ends a run of typing, so Undo takes back
    // only what was typed after it; a click chooses the day whole however the box got the focus.
    // Tokens: "click@N" and "dclick@N" on the date's character N, "menu:Undo" the box's menu,
    // "Tab" the focus come by Tab, "move" the window's own move to the box; else the text typed.
    void clicksBetweenTheTyping_data()
    {
        // The actions are separated by blanks. In 16-12-2026 the day is characters 0 and 1, the
        // month 3 and 4 and the year 6 to 9, so click@4 falls in the month and click@8 in the
        // year.
        QTest::addColumn<QString>("actions");
        // 15 goes into the day and 11 into the month, giving 15-11-2026. Undo takes back the 11
        // alone, which leaves 15-12-2026; were both runs undone together, the 16th would be saved.
        QTest::newRow("15, a click on the month, 11, Ctrl+Z") << "click@1 15 click@4 11 Ctrl+Z";
        QTest::newRow("15, a click on the month, 11, the menu's Undo") << "click@1 15 click@4 11 menu:Undo";
        QTest::newRow("15, a double-click on the month, 11, Ctrl+Z") << "click@1 15 dclick@4 11 Ctrl+Z";
        QTest::newRow("15, a click on the year, 11, Ctrl+Z") << "click@1 15 click@8 11 Ctrl+Z";
        // The second click is in the same part as the typing, and still ends the run: Undo brings
        // back the 15, not the 16.
        QTest::newRow("15, a further click inside the day, 11, Ctrl+Z") << "click@1 15 click@1 11 Ctrl+Z";
        // The tab character here is a key typed in the box, unlike the word Tab in the next row,
        // which gives the box the focus.
        QTest::newRow("15, Tab, 11, Ctrl+Z") << "click@1 15 \t 11 Ctrl+Z";
        QTest::newRow("arriving by Tab, a click on the day, 15") << "Tab click@1 15";
        QTest::newRow("the window's own move, a click on the day, 15") << "move click@1 15";
    }
    void clicksBetweenTheTyping()
    {
        QFETCH(QString, actions);
        MessageAnswerer answers;
        auto *w = newReceiptToType();
        addLine(w, "110002", "1200");
        auto *date = field<QDateEdit>(w, "dtp_Date");
        // Split at blanks and not at white space in general, so that the tab character survives as
        // a token of its own and reaches typeKeys().
        for (const QString &t : actions.split(' ')) {
            if (t.startsWith("click@"))
                testsupport::clickIntoDate(date, t.mid(6).toInt());
            else if (t.startsWith("dclick@"))
                testsupport::doubleClickIntoDate(date, t.mid(7).toInt());
            else if (t == "menu:Undo")
                QVERIFY(testsupport::chooseFromDateMenu(date, QStringLiteral("Undo")));
            else if (t == "Ctrl+Z")
                testsupport::pressKey(w, Qt::Key_Z, Qt::ControlModifier);
            else if (t == "Tab")
                date->setFocus(Qt::TabFocusReason);
            else if (t == "move")
                date->setFocus(Qt::OtherFocusReason);
            else
                testsupport::typeKeys(w, t);
        }
        QCOMPARE(QApplication::focusWidget(), date);
        savedOnThe15th(w, answers);
    }

    // The wheel turned over the day the clerk chose (a click on it), as the window system gives its
    // turns (eighths of a degree, 120 a notch): the day steps once per whole notch of the vertical
    // turn, added up; the sideways wheel (X's buttons 6 and 7) and an event of no turn step
    // nothing. What Save's key then stores from 10-Dec-2026.
    void theWheelStepsByItsTurn_data()
    {
        // The 10th lies well inside the month, so a step either way changes the day and nothing
        // else.
        QTest::addColumn<QList<QPoint>>("turns");
        QTest::addColumn<QDate>("saved");
        const QDate dec10(2026, 12, 10);
        const auto times = [](int n, QPoint turn) { return QList<QPoint>(n, turn); };
        QTest::newRow("a notch up") << times(1, {0, 120}) << dec10.addDays(1);
        QTest::newRow("the sideways wheel's notch, button 6") << times(1, {120, 0}) << dec10;
        QTest::newRow("the sideways wheel's notch, button 7") << times(1, {-120, 0}) << dec10;
        QTest::newRow("a fine wheel's notch, 4 x 30") << times(4, {0, 30}) << dec10.addDays(1);
        QTest::newRow("a touchpad's short stroke, 8 x 15 down") << times(8, {0, -15}) << dec10.addDays(-1);
        // Two turns of 30 make 60, half of the 120 that a notch needs, so the day stays.
        QTest::newRow("half a notch") << times(2, {0, 30}) << dec10;
        QTest::newRow("a stroke's end, no turn") << times(8, {0, -15}) + times(1, {0, 0}) << dec10.addDays(-1);
        // A plain sum would be 60 - 120 = -60, less than a notch, and would not step. A step down
        // is expected, so the half notch up does not count against a turn the other way.
        QTest::newRow("half a notch up, a notch down") << times(2, {0, 30}) + times(4, {0, -30}) << dec10.addDays(-1);
    }
    void theWheelStepsByItsTurn()
    {
        QFETCH(QList<QPoint>, turns);
        MessageAnswerer answers;
        auto *w = newReceiptToType();
        addLine(w, "110002", "1200");
        auto *date = field<QDateEdit>(w, "dtp_Date");
        // Set from the code, not typed, so that the wheel is the one thing that can move the date
        // away from the 10th. The click after it chooses the day as the part the wheel steps.
        date->setDate(QDate(2026, 12, 10));
        testsupport::clickIntoDate(date, 1);
        QCOMPARE(QApplication::focusWidget(), date);
        // A turn of nothing is a stroke's end, as a touchpad gives it.
        for (const QPoint &turn : std::as_const(turns))
            testsupport::turnWheelOverDate(date, 1, turn, turn.isNull() ? Qt::ScrollEnd : Qt::NoScrollPhase);
        QFETCH(QDate, saved);
        savedOn(w, answers, saved);
    }

    // After a refusal the focus comes back to the box as to a box come to again: the clerk's run of
    // typing is over, and a click on the part he is told is wrong chooses it whole. The box come
    // back to from its calendar (opened on a box without the focus, closed by Esc or by a date
    // taken) has its first part chosen: what is typed replaces the day.
    void arrivalsAfterARefusalAndTheCalendar_data()
    {
        // These tests start from 30-11-2026. November has 30 days, so 31 typed into the day makes
        // a text that is no date.
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QDate>("saved");
        QTest::addColumn<int>("refusals");
        const QDate nov30(2026, 11, 30);
        QTest::newRow("31, a click elsewhere, refused, a click on the day, 30") << "click@1 31 elsewhere click@1 30" << nov30 << 1;
        QTest::newRow("31, Enter, refused, a click on the day, 30") << "click@1 31 Enter click@1 30" << nov30 << 1;
        // The 5 typed after the refusal is a run of its own, so Ctrl+Z takes back no more than
        // that. The click then chooses the day whole and 30 replaces it.
        QTest::newRow("31, a click elsewhere, refused, 5, Ctrl+Z, a click on the day, 30")
            << "click@1 31 elsewhere 5 Ctrl+Z click@1 30" << nov30 << 1;
        // Esc leaves 30-Nov-2026 as it was. The day is chosen on the way back, so 15 replaces it
        // and gives 15-Nov-2026.
        QTest::newRow("the calendar closed by Esc, 15") << "calendar Esc 15" << QDate(2026, 11, 15) << 0;
        // Right goes from 30-Nov to 1-Dec and Enter takes that date. Typing 15 over the day then
        // gives 15-Dec-2026, which shows that the date was really taken from the calendar.
        QTest::newRow("a date taken in the calendar, 15") << "calendar Right Enter 15" << QDate(2026, 12, 15) << 0;
    }
    void arrivalsAfterARefusalAndTheCalendar()
    {
        QFETCH(QString, actions);
        MessageAnswerer answers;
        auto *w = newReceiptToType();
        addLine(w, "110002", "1200");
        auto *date = field<QDateEdit>(w, "dtp_Date");
        date->setDate(QDate(2026, 11, 30));
        for (const QString &t : actions.split(' ')) {
            if (t.startsWith("click@")) {
                testsupport::clickIntoDate(date, t.mid(6).toInt());
            } else if (t == "elsewhere") {
                // The click is given to the window at a point mapped from the account box, so the
                // window itself finds what lies under it and moves the focus, as for a real click.
                QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, field(w, "txt_AccountNo")->mapTo(w->window(), QPoint(4, 4)));
                // The refusal comes after the focus has moved, so it is waited for. The later
                // tokens must not be typed before the message has been answered.
                QTRY_COMPARE(answers.count(), 1);
            } else if (t == "calendar") {
                // The calendar's button, at the box's right end.
                QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {},
                                  date->mapTo(w->window(), QPoint(date->width() - 4, date->height() / 2)));
                QTRY_VERIFY(QApplication::activePopupWidget());
            } else if (t == "Esc" || t == "Enter" || t == "Right") {
                // Asked before the key is pressed, because the key may close the calendar. Enter
                // has two uses here: in the calendar it takes the date, in the box it finishes the
                // typing and brings the refusal.
                const bool inCalendar = QApplication::activePopupWidget();
                testsupport::pressKey(w, t == "Esc" ? Qt::Key_Escape : t == "Enter" ? Qt::Key_Return : Qt::Key_Right);
                // Right moves inside the calendar and leaves it open; Esc and Enter close it, and
                // the next token must wait for that.
                if (inCalendar && t != "Right")
                    QTRY_VERIFY(!QApplication::activePopupWidget());
            } else if (t == "Ctrl+Z") {
                testsupport::pressKey(w, Qt::Key_Z, Qt::ControlModifier);
            } else {
                testsupport::typeKeys(w, t);
            }
        }
        QTRY_COMPARE(QApplication::focusWidget(), date);
        QFETCH(int, refusals);
        QCOMPARE(answers.count(), refusals);
        QFETCH(QDate, saved);
        // The refusals already counted are passed on, so that the save may say nothing more than
        // those.
        savedOn(w, answers, saved, true, refusals);
    }

    // Cancel drops what is typed into the date box, by its key (Alt+C) as by a click on it: a text
    // that is no date is not refused, nothing is saved.
    void cancelDropsWhatIsTyped_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Alt+C") << true;
        QTest::newRow("a click on Cancel") << false;
    }
    void cancelDropsWhatIsTyped()
    {
        QFETCH(bool, byKey);
        MessageAnswerer answers;
        auto *w = newReceiptToType();
        addLine(w, "110002", "1200");
        auto *date = field<QDateEdit>(w, "dtp_Date");
        // With 30-Nov-2026 in the box, typing 31 over the day makes a text that leaving the box
        // would normally have refused.
        date->setDate(QDate(2026, 11, 30));
        testsupport::clickIntoDate(date, 1);
        testsupport::typeKeys(w, "31");
        // During an entry the close button reads Cancel, and the ampersand makes Alt+C its key.
        QCOMPARE(button(w, "cmd_Close")->text(), QStringLiteral("&Cancel"));
        if (byKey)
            testsupport::pressKey(w, Qt::Key_C, Qt::AltModifier);
        else
            QTest::mouseClick(button(w, "cmd_Close"), Qt::LeftButton);
        QTRY_COMPARE(w->mode(), 0);
        QTest::qWait(20);   // a refusal would be said once the focus settles
        db::setClock({});
        // Looks for the refusal's own words, so a message of another kind would not fail this
        // check.
        QCOMPARE(answers.texts().filter("is not a date"), QStringList());
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher").toInt(), 0);
    }

    // A text that is no date, or a date before any the box holds, left in the box by a click on
    // Save: refused once in words that say what the box shows (while the message is open what waits
    // runs, as under a modal box), nothing saved, the box given the focus again with the parts as
    // typed; the correction typed then is the date saved.
    void noDateStopsTheSave_data()
    {
        QTest::addColumn<bool>("wholeBox");      // typed over the whole box (Ctrl+A), else into the day
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("said");
        // The day is typed over, the dash goes on to the month and the year stays at 2026: the box
        // shows 31-13-2026, which has no such month.
        QTest::newRow("no date") << false << "31-13" << "31-13-2026" << typedDateRefusal("31-13-2026");
        // A real day, but before the first one the box can hold, so the refusal names the box's
        // range and does not just call the text no date.
        QTest::newRow("before the box's dates") << false << "14-12-1700" << "14-12-1700"
                                                << "14-12-1700 is not a date this box takes: it takes 14-Sep-1752 to 31-Dec-9999.";
        // Typing over the whole box removes the month and year as well. What remains is the day
        // and the two separators, "15--".
        QTest::newRow("the day alone over the whole box") << true << "15" << "15--" << typedDateRefusal("15--");
    }
    void noDateStopsTheSave()
    {
        QFETCH(bool, wholeBox);
        QFETCH(QString, typed);
        ui::installTypedDates();
        db::setClock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        gSessionFrom = QDate(2026, 1, 1);
        auto *w = open(Kind::Receipt);
        MessageAnswerer answers;
        // Lets waiting events run while the message is open. If the focus changes they bring
        // caused the date to be refused again, the count of messages would show it.
        answers.whileAnyAsked([](const ui::MessageRecord &) { QCoreApplication::processEvents(); });
        button(w, "cmd_New")->click();
        addLine(w, "110002", "1200");
        auto *date = field<QDateEdit>(w, "dtp_Date");
        testsupport::doubleClickIntoDate(date, 1);
        if (wholeBox)
            testsupport::pressKey(w, Qt::Key_A, Qt::ControlModifier);
        testsupport::typeKeys(w, typed);
        QPushButton *save = button(w, "cmd_New");
        // Clicks the middle of Save through the window, so that the focus leaves the date box just
        // before the save, as it does under a clerk's mouse.
        const auto clickSave = [save] {
            QTest::mouseClick(save->window()->windowHandle(), Qt::LeftButton, {}, save->mapTo(save->window(), save->rect().center()));
        };
        clickSave();
        QTRY_COMPARE(QApplication::focusWidget(), date);
        // Gives a second refusal still waiting in the event queue the chance to appear before the
        // messages are compared.
        QCoreApplication::processEvents();
        QTEST(answers.texts().join(" | "), "said");
        QCOMPARE(w->mode(), 2);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher").toInt(), 0);
        // Reads the text of the box's inner editor, because date() can give back a valid date only
        // and would not show what was typed.
        QTEST(date->findChild<QLineEdit *>()->text(), "shows");
        testsupport::pressKey(w, Qt::Key_A, Qt::ControlModifier);
        testsupport::typeKeys(w, QStringLiteral("15-12-2026"));
        clickSave();
        QTRY_COMPARE(w->mode(), 0);
        db::setClock({});
        // Still the one refusal from the first click: the corrected save added no message.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(c->query("SELECT VoucherDate FROM Voucher WHERE VoucherID = ?", {w->navigation().CurID}).date(0, "VoucherDate"),
                 QDate(2026, 12, 15));
    }

    void enterWalksTheEntryLine_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("balance");
        // The receipt saved beforehand credits 110002 with 1200, and a balance is debit less
        // credit, hence -1200.
        QTest::newRow("receipt") << Kind::Receipt << "-1200";
        QTest::newRow("journal") << Kind::Journal << "-1200";
    }
    void enterWalksTheEntryLine()
    {
        QFETCH(Kind, kind);
        saved(Kind::Receipt, {voucherfx::line(110002, "1200")});
        auto *w = open(kind);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        // The focus is waited for, as it settles after the click. From here the keys go to
        // whatever has it, so a wrong stop on the way is caught.
        QTRY_COMPARE(QApplication::focusWidget(), field(w, "txt_AccountNo"));
        // The leading zero must not matter: the same account is found, and its number is held in
        // the grid without it.
        QTest::keyClicks(QApplication::focusWidget(), "0110002");
        QCOMPARE(field<QComboBox>(w, "dbc_AccountTitle")->currentText(), QStringLiteral("Rent Received"));
        QTEST(field<QLabel>(w, "lbl_Balance")->text(), "balance");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), field(w, "txt_Amount"));
        QTest::keyClicks(QApplication::focusWidget(), "250");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The journal has one more stop between the amount and the remarks, the Dr/Cr box.
        if (kind == Kind::Journal) {
            QTRY_COMPARE(QApplication::focusWidget(), w->findChild<QWidget *>("Cbo_DrorCr"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTRY_COMPARE(QApplication::focusWidget(), field(w, "txt_RemarksDetail"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter in the remarks adds the line, without the Add button being clicked.
        QTRY_COMPARE(w->lines()->rowCount(), 1);
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->lines()->value(0, 1).toString(), QStringLiteral("110002"));
        QCOMPARE(w->lines()->value(0, 3).toString(), QStringLiteral("250"));
        // After the line is added the entry line is ready for the next one: the focus is back at
        // the account and the amount is empty.
        QTRY_COMPARE(QApplication::focusWidget(), field(w, "txt_AccountNo"));
        QVERIFY(field(w, "txt_Amount")->text().isEmpty());
    }

    void deleteShowsTheNeighbour()
    {
        const qint64 first = saved(Kind::Receipt, {voucherfx::line(110002, "10")});
        const qint64 second = saved(Kind::Receipt, {voucherfx::line(110002, "20")});
        auto *w = open(Kind::Receipt);
        MessageAnswerer answers;
        // The window opens on the latest voucher. Deleting it moves to the one before, and
        // deleting that leaves no voucher, with the buttons that need one disabled.
        QCOMPARE(w->navigation().CurID, second);
        button(w, "cmd_Delete")->click();
        QCOMPARE(answers.texts(), QStringList{"Are you sure you want to Delete this Record..."});
        QCOMPARE(w->navigation().CurID, first);
        QCOMPARE(voucherfx::stored(second), QStringList{});
        button(w, "cmd_Delete")->click();
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record:0/0"));
        QVERIFY(!button(w, "cmd_Edit")->isEnabled());
        QVERIFY(!button(w, "cmd_Search")->isEnabled());
        QVERIFY(!button(w, "cmd_Print")->isEnabled());
        // The lines go with their vouchers, so none may be left behind.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM VoucherDetails").toInt(), 0);
    }

    void amountsTakeTwoDecimals()
    {
        auto *w = open(Kind::Journal);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        field(w, "txt_Amount")->setFocus();
        // The third decimal is refused as it is typed: the text stays 0.12 and is not rounded to
        // 0.13.
        QTest::keyClicks(field(w, "txt_Amount"), "0.125");
        QCOMPARE(field(w, "txt_Amount")->text(), QStringLiteral("0.12"));
        // addLine types into the amount without clearing it first, so the 0.12 would otherwise
        // become part of the next amount.
        field(w, "txt_Amount")->clear();
        // The sides differ by a single hundredth, 100.01 against 100, which must be enough to stop
        // the save. The entry then stays open in mode 2 with nothing stored.
        addLine(w, "110002", "100.01", "Dr");
        addLine(w, "110003", "100", "Cr");
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Total Debit And Total Credit Amount Must Be Equal..."});
        QCOMPARE(answers.last().title, QStringLiteral("Saving Validation"));
        QCOMPARE(w->mode(), 2);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher").toInt(), 0);
    }

    void lineChecks_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The grid holds 110002 already.
        for (Kind kind : {Kind::Receipt, Kind::Journal}) {
            // The journal's missing-account and missing-amount messages end in three dots and the
            // cash windows' do not. The duplicate message is the same in both.
            const QString dots = kind == Kind::Journal ? "..." : "";
            const char *k = kind == Kind::Journal ? "journal " : "cash ";
            // The return type is written out so that the row comes back by reference: a plain
            // lambda would return a copy, which QTestData does not allow. Qt Test keeps its own
            // copy of the name, so the temporary string may go.
            auto row = [k](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QString::fromLatin1(k) + QString::fromLatin1(name))); };
            row("missing account") << kind << "" << "10" << "Account Title is Missing" + dots << "dbc_AccountTitle";
            row("discontinued") << kind << "110005" << "10" << "Account Title is Missing" + dots << "dbc_AccountTitle";
            row("general") << kind << "110010" << "10" << "Account Title is Missing" + dots << "dbc_AccountTitle";
            // An account that exists but may not be entered gives the same message as an empty
            // one. Here it is the cash account, whose leg a cash voucher posts by itself; the
            // journal refuses it too.
            row("cash account") << kind << "110001" << "10" << "Account Title is Missing" + dots << "dbc_AccountTitle";
            row("zero amount") << kind << "110003" << "0" << "Account Amount is Missing" + dots << "txt_Amount";
            row("duplicate") << kind << "110002" << "10" << "This Account Name Transiction has Been Already Entered..."
                             << "dbc_AccountTitle";
            // The number is compared after the leading zero is dropped, so 0110002 counts as the
            // 110002 already in the grid.
            row("leading zero duplicate") << kind << "0110002" << "10"
                                          << "This Account Name Transiction has Been Already Entered..." << "dbc_AccountTitle";
        }
    }
    void lineChecks()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, account);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto *w = open(kind);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        addLine(w, "0110002", "5", "Dr");
        QCOMPARE(w->lines()->value(0, 1).toString(), QStringLiteral("110002"));    // stored normalised
        // The first line is a debit and this one a credit, so in the journal the duplicate is
        // refused though it stands on the other side.
        addLine(w, account, amount, "Cr");
        QCOMPARE(answers.texts(), QStringList{message});
        // A refused line is not added: the grid still holds the first one alone.
        QCOMPARE(w->lines()->rowCount(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), w->findChild<QWidget *>(focus));
    }

    void voucherChecks_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Built from today's date in the C locale, so that the month's name does not depend on the
        // language of the machine.
        const QString ended = QStringLiteral("Entry Date Can't Greater Than The Session End Date %1... The Next Session is Made in "
                                             "Session Information.")
                                  .arg(QLocale::c().toString(QDate::currentDate().addDays(-3), QStringLiteral("dd-MMM-yyyy")));
        for (Kind kind : {Kind::Payment, Kind::Journal}) {
            const char *k = kind == Kind::Journal ? "journal " : "cash ";
            auto row = [k](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QString::fromLatin1(k) + QString::fromLatin1(name))); };
            row("tomorrow") << kind << "date +1" << "Entry Date Can't Greater then Current Date..." << "dtp_Date";
            // The test starts the session 30 days ago, so a date 400 days back lies well before
            // it.
            row("before the session") << kind << "date -400" << "Entry Date Can't Less Than Current Session Start Date..."
                                      << "dtp_Date";
            // The session ended three days ago: dated today, the voucher would fall outside it.
            row("after the session's last day") << kind << "ended" << ended << "dtp_Date";
            // Another desk closed the session since this desk loaded it: refused at the save.
            row("after the last day set on another desk") << kind << "ended elsewhere" << ended << "";
            // An empty focus column means that the place of the focus is not checked for this row.
            row("no number") << kind << "number" << "Invalid or Missing V.No." << "";
            row("no lines") << kind << "lines" << "Sorry, Empty Detail Of Voucher Not Allowed...." << "txt_AccountNo";
        }
    }
    void voucherChecks()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        gSessionFrom = QDate::currentDate().addDays(-30);
        auto *w = open(kind);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        // Equal amounts on both sides keep the journal balanced. Otherwise its message about
        // unequal totals could come in place of the one being tested.
        if (change != QLatin1String("lines")) {
            addLine(w, "110002", "10", "Dr");
            addLine(w, "110003", "10", "Cr");
        }
        // The second word is the number of days with its sign: "date +1" gives tomorrow.
        if (change.startsWith(QLatin1String("date")))
            field<QDateEdit>(w, "dtp_Date")->setDate(QDate::currentDate().addDays(change.section(' ', 1).toInt()));
        if (change == QLatin1String("number"))
            field(w, "txt_VNo")->clear();
        // Both cases store the last day in the database, but "ended" alone also tells this desk
        // through gSessionTo. In "ended elsewhere" the desk still believes the session open, so
        // the refusal must come from what the save reads in the database.
        if (change.startsWith(QLatin1String("ended"))) {
            const QDate last = QDate::currentDate().addDays(-3);
            {
                const testdb::FixtureWrite fixture;
                c->exec("UPDATE SessionInfo SET SessionTo = ? WHERE SessionID = ?", {QDateTime(last, QTime(0, 0)), gSessionID});
            }
            if (change == QLatin1String("ended"))
                gSessionTo = last;
        }
        // Messages from filling in the voucher are dropped, so that what is compared comes from
        // the save.
        answers.clear();
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(w->mode(), 2);
        if (!focus.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget(), w->findChild<QWidget *>(focus));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher").toInt(), 0);
    }

    // The configuration reloaded on this desk names another current session: the window shows it
    // in its list and numbers a new voucher in it, whether it was browsing or already entering
    // one; an entry open at the change is saved in the new session.
    void followsTheCurrentSession_data()
    {
        QTest::addColumn<bool>("entering");
        QTest::newRow("browsing") << false;
        QTest::newRow("entering") << true;
    }
    void followsTheCurrentSession()
    {
        // The two receipts saved first take numbers 1 and 2 in the old session. The next number
        // there is 3, while a new session begins again at 1, which tells the two apart.
        QFETCH(bool, entering);
        saved(Kind::Receipt, {voucherfx::line(110002, "10")});
        saved(Kind::Receipt, {voucherfx::line(110002, "20")});
        // Copied now, because reloading the configuration replaces the global title.
        const QString oldTitle = gSessionTitle;
        auto *w = open(Kind::Receipt);
        MessageAnswerer answers;
        auto *sessions = field<QComboBox>(w, "dbc_Session");
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("2"));
        QCOMPARE(sessions->currentText(), oldTitle);
        if (entering) {
            button(w, "cmd_New")->click();
            QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("3"));
        }
        const qint32 next = testsupport::addSession(2, QStringLiteral("Next Year"));
        {
            const testdb::FixtureWrite fixture;
            // One statement marks the new session as current and unmarks the others, so there is
            // no moment with two current sessions or none.
            c->exec("UPDATE SessionInfo SET CurrentSession = CASE WHEN SessionID = ? THEN 1 ELSE 0 END", {next});
        }
        // The test does nothing to the window itself: the open window has to follow the reload by
        // its own means.
        LoadConfiguration();
        QCOMPARE(gSessionID, next);
        QCOMPARE(sessions->count(), 1);
        QCOMPARE(sessions->currentText(), QStringLiteral("Next Year"));
        if (!entering) {
            // The new session has no vouchers yet, so a browsing window has no number to show
            // until New is pressed.
            QCOMPARE(field(w, "txt_VNo")->text(), QString());
            button(w, "cmd_New")->click();
        }
        // An entry already open gives up number 3 for number 1, and its default remarks follow the
        // new number.
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("1"));
        QCOMPARE(field(w, "txt_RemarksMaster")->text(), vouchers::defaultRemarks(Kind::Receipt, "1"));
        addLine(w, "110003", "50");
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(w->mode(), 0);
        // Read back from the table, since the window could show the new session while the voucher
        // was stored in the old one.
        const Recordset v = c->query("SELECT VoucherNo, SessionID, Remarks FROM Voucher WHERE VoucherID = ?", {w->navigation().CurID});
        QCOMPARE(v.text(0, "VoucherNo"), QStringLiteral("CR-1"));
        QCOMPARE(v.integer(0, "SessionID"), qint64(next));
        QCOMPARE(v.text(0, "Remarks"), vouchers::defaultRemarks(Kind::Receipt, "1"));
        QTRY_COMPARE(field(w, "txt_VNo")->text(), QStringLiteral("1"));
        QCOMPARE(sessions->currentText(), QStringLiteral("Next Year"));
    }

    // This desk, logged on into the later session, saves a cash receipt in it at the moment
    // another desk deletes that session in the sessions window (the way back having left it
    // empty), or brings its last day before the receipt's date. The save first (PostgreSQL:
    // stopped once it has read the session's days): the press waits, then is refused in the
    // words of the receipt it finds. The press first (PostgreSQL: holding the session while the
    // save runs): the save waits, then is refused in its own words. Never a document in a session
    // gone or outside its days. SQLite: one after the other.
    void aReceiptAndTheSessionsPressAtOnce_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<QString>("refusal");      // the press's when the save goes first, else the save's
        // Whichever side goes second is the one refused, so this column holds the words of the
        // loser and the winner is expected to report kSaved.
        QTest::newRow("delete, the save first") << "delete" << true << "\nVouchers Exist In This Session. It Can Not Be Deleted.";
        QTest::newRow("delete, the delete first")
            << "delete" << false
            << "The Session of this Entry no longer Exists; it may have been deleted on another workstation. Nothing has been Saved...";
        QTest::newRow("days, the save first") << "days" << true << "Documents of This Session are Dated Outside These Days.";
        QTest::newRow("days, the days first") << "days" << false
                                              << "Entry Date Can't Greater Than The Session End Date 03-Jan-2027... The Next "
                                                 "Session is Made in Session Information.";
    }
    void aReceiptAndTheSessionsPressAtOnce()
    {
        QFETCH(QString, press);
        QFETCH(bool, saveFirst);
        QFETCH(QString, refusal);
        const sessionfx::Year year = sessionfx::deskInTheLaterSession(press == "delete");
        auto *w = open(Kind::Receipt);
        MessageAnswerer answers;
        // The whole entry is made inside the press, so it runs with the other desk's work placed
        // around it. It returns the messages as text, or kSaved when there were none, so both
        // sides can be compared in the same way.
        auto pressSave = [&] {
            button(w, "cmd_New")->click();
            addLine(w, "110002", "50");
            button(w, "cmd_New")->click();
            return answers.texts().isEmpty() ? twodesks::kSaved : answers.texts().join(QStringLiteral(" | "));
        };
        auto theirs = [&](db::Connection &desk) { sessionfx::press(desk, press, year); };
        // The save first: stopped once it has read the session's days.
        const twodesks::Outcome o =
            saveFirst ? twodesks::atOnce(*c, QStringLiteral("SessionFrom, SessionTo FROM SessionInfo WHERE SessionID = "), {}, pressSave, theirs)
                      : twodesks::pressAndWrite(*c, false, {}, pressSave, theirs);
        // Checked first: if the two sides did not meet as planned, the outcomes below would say
        // nothing about doing both at once.
        QVERIFY2(o.met, qPrintable(o.text()));
        QCOMPARE(sessionfx::faults(*c).join(QStringLiteral("; ")), QString());
        QCOMPARE(saveFirst ? o.theirs : o.mine, refusal);
        QCOMPARE(saveFirst ? o.mine : o.theirs, twodesks::kSaved);
        // The receipt is there when the save went first and not otherwise, in both the delete and
        // the days rows.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE SessionID = ?", {year.later}).toInt(), saveFirst ? 1 : 0);
        // The session is gone in one case alone, when the delete went first. A delete that came
        // second was refused, and a change of days does not remove the row.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionInfo WHERE SessionID = ?", {year.later}).toInt(),
                 press == "delete" && !saveFirst ? 0 : 1);
    }

    void startChecks_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("no session") << "SessionInfo" << "No Accounting Session is Strarted. Please First Strart A New Session.";
        QTest::newRow("no account") << "Accounts" << "No Account No is  Defined. Please First Make At least One Account.";
    }
    void startChecks()
    {
        QFETCH(QString, table);
        {
            const testdb::FixtureWrite fixture;
            // A table name cannot be bound as a parameter, so it is put into the text. It comes
            // from the two rows above.
            c->exec(QStringLiteral("DELETE FROM %1").arg(table));
        }
        MessageAnswerer answers;
        // The window may delete itself after the message. The guarded pointer then turns null
        // instead of pointing at freed memory.
        QPointer<AccountVoucherWindow> w = new frm_JournalVoucher;
        ui::showChildWindow(w);
        // The check is made after the window is shown, so its message is waited for.
        QTRY_VERIFY(answers.count() > 0);
        QTEST(answers.texts().join(" | "), "message");
        // Either outcome will do: the window destroyed, or still there but not visible.
        QTRY_VERIFY(w.isNull() || !w->isVisible());
    }

    void goToNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("found") << "7" << "" << "7";
        QTest::newRow("not found") << "8" << "Sorry.. Voucher No Not Found..." << "9";
        QTest::newRow("007 is 7") << "007" << "" << "7";
        QTest::newRow("7. is 7") << "7." << "" << "7";
        // setText() puts the text in without the checks made on typed keys, as a paste may, so the
        // GO button has to judge it itself.
        QTest::newRow("pasted 7abc") << "7abc" << "Invalid Voucher No..." << "9";
        QTest::newRow("zero") << "0" << "Invalid Voucher No..." << "9";
        // CR-5 exists, but in the session added as Old, so a search in the current one must not
        // find it.
        QTest::newRow("only in another session") << "5" << "Sorry.. Voucher No Not Found..." << "9";
    }
    void goToNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const qint32 old = testsupport::addSession(2, QStringLiteral("Old"));
        for (const char *no : {"CR-5", "CR-7", "CR-9"}) {
            // CR-5 goes into the old session and the other two into the current one. Each voucher
            // gets two lines of 10 and -10, so it balances.
            const qint64 id = testsupport::addVoucher(no, no == QLatin1String("CR-5") ? old : gSessionID, QDateTime::currentDateTime());
            testsupport::ledgerLine(id, 110002, Decimal(10));
            testsupport::ledgerLine(id, gCash, Decimal(-10));
        }
        auto *w = open(Kind::Receipt);
        MessageAnswerer answers;
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("9"));
        field(w, "txt_VNo")->setText(typed);
        button(w, "cmd_GO")->click();
        QCOMPARE(answers.texts().join(" | "), message);
        // The first three characters, "CR-", are cut off before comparing. After a failed search
        // the window must still stand on 9, where it opened.
        QTEST(w->navigation().Rs.text(0, "VoucherNo").mid(3), "shown");
    }

    void backDateLock_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("modifyBackDate");
        QTest::addColumn<bool>("editable");
        // Today's voucher can be changed even without the right to change back dates. An older one
        // needs the setting, and a read-only one stays locked with or without it.
        QTest::newRow("today") << false << 0 << false << true;
        QTest::newRow("yesterday") << false << 1 << false << false;
        QTest::newRow("yesterday, back dates allowed") << false << 1 << true << true;
        QTest::newRow("read-only today") << true << 0 << false << false;
        QTest::newRow("read-only, back dates allowed") << true << 1 << true << false;
    }
    void backDateLock()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, age);
        QFETCH(bool, modifyBackDate);
        // Set before the window opens, because its buttons are judged for the voucher it opens on.
        gModifyBackDateVouchers = modifyBackDate;
        const qint64 id = saved(Kind::Payment, {voucherfx::line(110002, "10")}, QDate::currentDate().addDays(-age));
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET ReadOnly = ? WHERE VoucherID = ?", {readOnly ? 1 : 0, id});
        }
        auto *w = open(Kind::Payment);
        QTEST(button(w, "cmd_Edit")->isEnabled(), "editable");
        QTEST(button(w, "cmd_Delete")->isEnabled(), "editable");
    }

    void editOnlyLoginSavesAnEdit()
    {
        {
            // The full rights granted by init() are removed first, so that the edit right is the
            // one this login has.
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM LoginInfo");
            c->exec("DELETE FROM sec_RightsObjects");
        }
        testsupport::grantRights({{"mnuAccCRV", "EDIT"}});
        const qint64 id = saved(Kind::Receipt, {voucherfx::line(110002, "100", {}, "a")});
        auto *w = open(Kind::Receipt);
        MessageAnswerer answers;
        // Without the right to add, New is disabled. After Edit the same button is Save, and must
        // be enabled for the press below to do anything.
        QVERIFY(!button(w, "cmd_New")->isEnabled());
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        addLine(w, "110003", "50");
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Are you sure you want to Edit this Record..."});
        QCOMPARE(w->mode(), 0);
        // The old line keeps its remarks and the new one gets the default for voucher 1. The cash
        // leg is posted anew with 100 + 50 = 150 and keeps the voucher's own remarks.
        QCOMPARE(voucherfx::stored(id), (QStringList{"110002 Cr 100 a", "110003 Cr 50 CR.V.No. 1", "110001 Dr 150 R"}));
        QCOMPARE(c->scalar("SELECT ModifyID FROM Voucher WHERE VoucherID = ?", {id}).isNull(), false);
    }

    void unfaithfulVoucherIsNotEdited()
    {
        const qint64 id = saved(Kind::Receipt, {voucherfx::line(110002, "100"), voucherfx::line(110003, "20")});
        {
            const testdb::FixtureWrite fixture;
            // Takes the account away from under a posted line, a state the window has to cope with
            // when it opens the voucher.
            c->exec("DELETE FROM Accounts WHERE AccountNo = 110003");
        }
        auto *w = open(Kind::Receipt);
        MessageAnswerer answers;
        // The line on the missing account is still shown, so the voucher can be read and printed
        // in full. Editing is refused, because saving it would post to an account that is gone.
        QCOMPARE(w->lines()->rowCount(), 2);
        button(w, "cmd_Edit")->click();
        QCOMPARE(answers.texts().join(" | "),
                 QString("This Voucher has a line on an Account that no longer exists. It can be shown and printed but not edited."));
        QCOMPARE(w->mode(), 0);
        // Set up before Print is pressed, so that the report is caught here and can be counted.
        printing::ReportCapture capture;
        button(w, "cmd_Print")->click();
        QCOMPARE(capture.count(), 1);
        // Two lines entered and one cash leg, as they were posted: the refused edit changed
        // nothing.
        QCOMPARE(voucherfx::stored(id).size(), 3);
    }

    // The cash account named in the settings changed since the voucher was posted: it shows its
    // lines, and an update with nothing changed keeps its cash where it was posted.
    void cashAccountChangedKeepsThePostedCash_data()
    {
        QTest::addColumn<bool>("perLine");
        QTest::newRow("once") << false;
        QTest::newRow("after each line") << true;
    }
    void cashAccountChangedKeepsThePostedCash()
    {
        QFETCH(bool, perLine);
        // Calls the fixture directly to choose the voucher's remarks and whether cash is posted
        // once or after each line, which saved() does not offer.
        const qint64 id = voucherfx::save(Kind::Receipt, {voucherfx::line(110002, "100", {}, "a"), voucherfx::line(110003, "20", {}, "b")},
                                          QDate::currentDate(), QStringLiteral("R"), perLine);
        const QStringList before = voucherfx::stored(id);
        gCash = 110004;
        // Turned the opposite way from how the voucher was posted. If the update followed the
        // setting rather than the voucher, the number of cash lines would change and the last
        // comparison would fail.
        gAddEachDetailEntryInAccountVouchers = !perLine;
        auto *w = open(Kind::Receipt);
        MessageAnswerer answers;
        // The cash lines are recognised and left out though their account is no longer the one in
        // gCash.
        QCOMPARE(w->lines()->rowCount(), 2);
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Are you sure you want to Edit this Record..."});
        QCOMPARE(w->mode(), 0);
        QCOMPARE(voucherfx::stored(id), before);
    }

    // Another desk has named another cash account in the settings since this desk read them, and
    // deletes the one this desk still posts to (the chart's Delete: the account held, what refers
    // to it judged) at the moment a cash voucher is saved here. The save first (PostgreSQL: stopped
    // once it has read its stored lines): the Delete waits, then finds the cash line. The Delete
    // first (PostgreSQL: holding the account while the save runs): the save waits, then is refused
    // in its own words. Never a line on a deleted account. SQLite: one after the other.
    void aSaveAndADeleteOfItsCashAccountAtOnce_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<QString>("refusal");       // the Delete's when the save goes first, else the save's
        for (const Kind kind : {Kind::Receipt, Kind::Payment})
            for (const bool saveFirst : {true, false})
                QTest::addRow("%s, %s first", kind == Kind::Receipt ? "receipt" : "payment", saveFirst ? "the save" : "the delete")
                    << kind << saveFirst
                    << (saveFirst ? QStringLiteral("This Account No is Used in Accounts Vouchers...")
                                  : QStringLiteral("The Account No. 110001 does not Exist in the Chart of Accounts; it may have been "
                                                   "deleted on another workstation. Nothing has been Saved..."));
    }
    void aSaveAndADeleteOfItsCashAccountAtOnce()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, saveFirst);
        QFETCH(QString, refusal);
        // The account this desk still posts to, kept under a name of its own because the settings
        // row added next names another one, 110004. gCash is not reloaded.
        const qint64 cash = gCash;
        testdb::asFixture([&] { return c->exec("INSERT INTO AppConfig (Cash) VALUES (110004)"); });
        auto *w = open(kind);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        addLine(w, "110002", "50");
        QCOMPARE(answers.texts().join(" | "), QString());
        auto pressSave = [&] {
            button(w, "cmd_New")->click();
            return answers.texts().isEmpty() ? twodesks::kSaved : answers.texts().join(QStringLiteral(" | "));
        };
        // The account's row is held before it is judged, so that no line can be posted to it
        // between the check and the delete. A refusal throws past the commit, and the account
        // stays.
        auto deleteCash = [&](db::Connection &desk) {
            db::Transaction t(desk);
            db::holdRow(desk, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), cash);
            if (const coa::Refusal r = coa::CanDeleteAccount(desk, cash); r.refused())
                throw docrules::Refused(r.message, r.title, true);
            coa::deleteAccount(desk, cash);
            t.commit();
        };
        // As with the sessions, the stop is found by a piece of the statement's text and must keep
        // to the wording of the query that reads the stored lines.
        const twodesks::Outcome o = saveFirst ? twodesks::atOnce(*c, QStringLiteral("AS HeldAccount FROM VoucherDetails"), {}, pressSave, deleteCash)
                                              : twodesks::pressAndWrite(*c, false, {}, pressSave, deleteCash);
        QVERIFY2(o.met, qPrintable(o.text()));
        // One side must wait for the other. If each held what the other needed, the database would
        // have to break one of them off, and that counts as a failure here even when the end
        // result is right.
        QCOMPARE(o.deadlocks, qint64(0));
        const qint64 accounts = c->scalar("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?", {cash}).toLongLong();
        const qint64 lines = c->scalar("SELECT COUNT(*) FROM VoucherDetails WHERE AccountNo = ?", {cash}).toLongLong();
        if (saveFirst) {
            QCOMPARE(o.mine, twodesks::kSaved);
            QCOMPARE(o.theirs, refusal);
            QCOMPARE(accounts, qint64(1));
            // The one line on this account is the cash leg of the voucher just saved.
            QCOMPARE(lines, qint64(1));
        } else {
            QCOMPARE(o.mine, refusal);
            QCOMPARE(o.theirs, twodesks::kSaved);
            QCOMPARE(accounts, qint64(0));
            QCOMPARE(lines, qint64(0));
            // The refused save leaves no voucher without lines behind: what it had written before
            // the refusal is gone too.
            QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher").toLongLong(), qint64(0));
        }
    }

    void search_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("amount");
        QTest::newRow("receipt") << Kind::Receipt << "Search Window - Cash Receipt Vouchers" << "CR-" << "1500";
        QTest::newRow("payment") << Kind::Payment << "Search Window - Cash Payment Vouchers" << "CP-" << "1500";
        QTest::newRow("journal") << Kind::Journal << "Search Window - Journal Vouchers" << "JV-" << "1500";
    }
    void search()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, caption);
        QFETCH(QString, prefix);
        QFETCH(QString, amount);
        const bool journal = kind == Kind::Journal;
        // The cash kinds take the first two lines, 1200 + 300 = 1500, and get their cash leg from
        // the posting. The journal takes all three, with 1500 on both sides, so the amount found
        // is 1500 for all kinds.
        const qint64 first = saved(kind, QList<vouchers::Line>{voucherfx::line(110002, "1200", "Dr"), voucherfx::line(110003, "300", "Dr"),
                                                               voucherfx::line(110004, "1500", "Cr")}.mid(0, journal ? 3 : 2));
        saved(kind, QList<vouchers::Line>{voucherfx::line(110002, "10", "Dr"), voucherfx::line(110003, "10", "Cr")}.mid(0, journal ? 2 : 1));
        auto *w = open(kind);
        // The two vouchers were saved one after the other, so the second one's id follows the
        // first's, and the window opens on it.
        QCOMPARE(w->navigation().CurID, first + 1);

        // Cancel keeps the caller on its voucher.
        onSearchWindow([&](frm_SearchWindowAccounts *d) {
            QCOMPARE(d->windowTitle(), caption);
            QCOMPARE(field(d, "txt_VNo")->text(), prefix);
            QVERIFY(!field(d, "txt_VNo")->isEnabled());
            QCOMPARE(field<QDateEdit>(d, "dtp_From")->date(), gSessionFrom);
            QCOMPARE(field<QDateEdit>(d, "dtp_To")->date(), db::today());
            QVERIFY(field<QCheckBox>(d, "chk_From")->isChecked());
            QCOMPARE(field<QComboBox>(d, "dbc_Session")->currentData().toLongLong(), qint64(gSessionID));
            QCOMPARE(field<QTableWidget>(d, "Grid")->rowCount(), 0);
            QCOMPARE(field<QLabel>(d, "Panel1")->text(), QStringLiteral("Ready"));
            // No voucher has this reference, so the search runs and finds nothing.
            field(d, "txt_refNo")->setText("99");
            button(d, "cmd_Show")->click();
            QCOMPARE(field<QLabel>(d, "Panel1")->text(), QStringLiteral("0 Items Found."));
            button(d, "Cmd_Cancel")->click();
        });
        button(w, "cmd_Search")->click();
        QCOMPARE(w->navigation().CurID, first + 1);

        // Unticking From unticks To; Space picks; the caller shows the pick.
        onSearchWindow([&](frm_SearchWindowAccounts *d) {
            // The second receipt, payment or journal is still in range without the dates, so both
            // vouchers are listed.
            field<QCheckBox>(d, "chk_From")->setChecked(false);
            QVERIFY(!field<QCheckBox>(d, "chk_To")->isChecked());
            button(d, "cmd_Show")->click();
            QCOMPARE(field<QLabel>(d, "Panel1")->text(), QStringLiteral("2 Items Found."));
            auto *grid = field<QTableWidget>(d, "Grid");
            QCOMPARE(grid->item(0, 4)->text(), amount);
            // Column 2 holds the number with its prefix and column 4 the amount. The first row is
            // voucher 1, not the one the window stands on, so the pick below has to move the
            // caller.
            QCOMPARE(grid->item(0, 2)->text(), prefix + "1");
            grid->setCurrentCell(0, 2);
            QTest::keyClick(grid, Qt::Key_Space);
        });
        button(w, "cmd_Search")->click();
        // The click above returned when the pick closed the search window, so the caller can be
        // checked at once.
        QCOMPARE(w->navigation().CurID, first);
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("1"));
    }

    void prints_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("title");
        // The place in the print style box decides the paper: 0 gives the slip and 1 the full
        // voucher. Receipt and payment share the templates and differ in their titles.
        QTest::newRow("receipt slip") << Kind::Receipt << 0 << "rpt_SlipD" << "CASH RECEIPT SLIP";
        QTest::newRow("receipt voucher") << Kind::Receipt << 1 << "rpt_CPV_Stlyle1_Report" << "CASH RECEIPT VOUCHER";
        QTest::newRow("payment slip") << Kind::Payment << 0 << "rpt_SlipD" << "CASH PAYMENT SLIP";
        QTest::newRow("payment voucher") << Kind::Payment << 1 << "rpt_CPV_Stlyle1_Report" << "CASH PAYMENT VOUCHER";
    }
    void prints()
    {
        QFETCH(Kind, kind);
        QFETCH(int, style);
        // The apostrophes would break a statement or a formula that put the name in without
        // quoting it.
        gCompanyName = "O'Neil's Inn";
        {
            const testdb::FixtureWrite fixture;
            // With no company row, a print that joined this table would lose its lines. The name
            // and footer must come from the globals.
            c->exec("DELETE FROM CompanyInfo");
        }
        saved(kind, {voucherfx::line(110003, "300"), voucherfx::line(110002, "1200")}, QDate::currentDate());
        auto *w = open(kind);
        MessageAnswerer answers;
        printing::ReportCapture capture;
        QCOMPARE(field<QComboBox>(w, "cbo_PrintStyle")->currentText(), QStringLiteral("Style-2"));
        field<QComboBox>(w, "cbo_PrintStyle")->setCurrentIndex(style);
        QVERIFY(printLocksAutoPrint(w));
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QTEST(r.templateName(), "templateName");
        QTEST(r.reportTitle(), "title");
        QCOMPARE(r.parameterValue(1).toString(), QStringLiteral("O'Neil's Inn"));
        QCOMPARE(r.parameterValue(2).toString(),
                 QStringLiteral("Dated: ") + QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")));
        QCOMPARE(r.parameterValue(3).toString(), QStringLiteral("Mall Road"));
        QCOMPARE(r.dataSource().rowCount(), 2);       // no company row, no cash leg
        // 110002 was entered second but is printed first, so the cash prints do not keep the order
        // of entry. The journal print does.
        QCOMPARE(r.dataSource().text(0, "AccountTitle"), QStringLiteral("Rent Received"));
    }

    void journalPrint()
    {
        gCompanyName = "O'Neil's Inn";
        // The higher account number is entered first, so a print sorted by account would put the
        // lines the other way round and fail below.
        saved(Kind::Journal, {voucherfx::line(110003, "300", "Dr", "b"), voucherfx::line(110002, "300", "Cr", "a")});
        auto *w = open(Kind::Journal);
        MessageAnswerer answers;
        printing::ReportCapture capture;
        // The journal has a single layout, so its window shows no choice of style.
        QVERIFY(!field<QComboBox>(w, "cbo_PrintStyle")->isVisible());
        QVERIFY(printLocksAutoPrint(w));
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QCOMPARE(r.templateName(), QStringLiteral("rpt_JV_Stlyle1_Report"));
        QCOMPARE(r.reportTitle(), QStringLiteral("JOURNAL VOUCHER"));
        QCOMPARE(r.parameterValue(1).toString(), QStringLiteral("O'Neil's Inn"));
        QCOMPARE(r.parameterValue(2).toString(),
                 QStringLiteral("Dated: ") + QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")));
        QCOMPARE(r.parameterValue(3).toString(), QStringLiteral("Mall Road"));
        // Both sides, in the order entered.
        QCOMPARE(r.dataSource().rowCount(), 2);
        QCOMPARE(r.dataSource().text(0, "DrOrCr"), QStringLiteral("Dr"));
        QCOMPARE(r.dataSource().text(1, "AccountNo"), QStringLiteral("110002"));
    }

    void autoPrintNeedsPrintRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("printed");
        // Two saves follow, a new voucher and an edit of it, and both are to print.
        QTest::newRow("print") << kAllRights << 2;
        QTest::newRow("no print") << "ADD NEW EDIT" << 0;
    }
    void autoPrintNeedsPrintRight()
    {
        QFETCH(QString, rights);
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM LoginInfo");
            c->exec("DELETE FROM sec_RightsObjects");
        }
        testsupport::grantRights({{"mnuAccCPV", rights}});
        // Set before the window opens, which takes the tick in its Auto Print box from this
        // setting.
        gAutoPrintAccount = true;
        auto *w = open(Kind::Payment);
        MessageAnswerer answers;
        printing::ReportCapture capture;
        // Ticked in both rows, so in the row without the print right it is the right that stops
        // the print, not the box.
        QVERIFY(field<QCheckBox>(w, "chk_AutoPrint")->isChecked());
        button(w, "cmd_New")->click();
        addLine(w, "110002", "10");
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        // Saved again with nothing changed, which is enough for the second print.
        button(w, "cmd_Edit")->click();
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QTEST(capture.count(), "printed");
        // The row without the print right has caught no report, so there is no last one to look
        // at.
        if (capture.count() > 0)
            QCOMPARE(capture.last().report->reportTitle(), QStringLiteral("CASH PAYMENT VOUCHER"));
    }
};

// Supplies the main function that runs the private slots as tests, with a slot named like the test
// plus _data giving its rows. The class is defined in this source file, so the code moc makes for
// it has to be included below it.
MARLO_DB_TEST_MAIN(TestVouchers)
#include "tst_vouchers.moc"

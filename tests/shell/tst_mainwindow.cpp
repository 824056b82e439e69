// Start-up, first activation, log-off and both ways of shutting down, on each engine.
#include "appinfo.h"
#include "closeguard.h"
#include "config.h"
#include "dispatch.h"
#include "encodedtext.h"
#include "frm_About.h"
#include "frm_RegistryConfigration.h"
#include "frm_Main.h"
#include "core/writepass.h"
#include "kelvosecurity.h"
#include "logins.h"
#include "msganswer.h"
#include "startup.h"
#include "testdb.h"
#include "windows.h"
#include "workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QStyle>
#include <QTest>
#include <QToolBar>

namespace {
// A data window that may hold an unsaved entry.
class EntryWindow : public QWidget, public shell::CloseGuard {
public:
    // The tests switch this flag directly; while it is false the window closes without a message.
    bool editing = false;
    // Shows its message as a side effect of refusing, so a test can tell from the recorded texts
    // whether the window was asked and in what order.
    bool canClose() override
    {
        if (!editing)
            return true;
        ui::message(QStringLiteral("Save or cancel the entry first."));
        return false;
    }
protected:
    // Sends Qt's own close through canClose(), so closing the widget and asking the guard give the
    // same answer. Without ignore() the event stays accepted and the window would close in spite
    // of the unsaved entry.
    void closeEvent(QCloseEvent *e) override
    {
        if (!canClose())
            e->ignore();
    }
};

// The start-up text begins with a space and ends with a full stop, and the log-off text has
// neither. The tests compare whole strings, so the two constants can't be merged.
const QString kStartMessage = QStringLiteral(" Connection Cann't Established with the DB Server.");
const QString kLogOffMessage = QStringLiteral("Connection Cann't Established with the DB Server");
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    // Set by init() to the address of the connection testdb::fresh() hands out; nothing here
    // deletes it.
    db::Connection *c = nullptr;
    // Owned by this class: showMain() creates it and cleanup() deletes it. It stays null in tests
    // that never call showMain().
    frm_Main *main = nullptr;
    // Raised by two handlers, the main window's end-of-program handler and the quit handler of
    // KelvoSecurity. A count of 0 therefore means neither of them ran.
    int ended = 0;
    // Counts how often the factory registered for frm_MainScreenA has run since init().
    int boards = 0;

    // Assigns main before the first check, so cleanup() still deletes the window when activation
    // fails. Each test chooses its stored settings before calling this, because the first
    // activation reads them.
    void showMain()
    {
        main = new frm_Main;
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Polled, since the window can be active before the work of its first activation has
        // finished.
        QTRY_VERIFY(main->firstActivationDone());
    }

    // Sets the editing state before the window is shown. The caller gets a plain pointer for
    // changing that state later and must not delete the window through it.
    EntryWindow *openEntryWindow(bool editing)
    {
        auto *w = new EntryWindow;
        w->setObjectName(QStringLiteral("frm_Entry"));
        w->editing = editing;
        ui::showChildWindow(w);
        return w;
    }

private slots:
    // Runs once, ahead of the first init(). Settings have to be directed to the temporary folder
    // before init() writes Options/ShowMyToolBar through a default QSettings. The handler is
    // static, so setting it once serves all the main windows created later; it counts instead of
    // ending the test program.
    void initTestCase()
    {
        testsupport::keepSettingsIn(settingsDir);
        frm_Main::setEndProgramHandler([this] { ++ended; });
    }

    // Runs before each test and before each data row, so the four rows of firstActivation each
    // begin with a new database and zeroed counters.
    void init()
    {
        ended = boards = 0;
        c = &testdb::fresh();
        // This administrator is the login with number 1, which logOffAndOnAgain signs in with
        // before changing to number 2.
        testdb::asFixture([&] { return logins::createAdministrator(*c, QStringLiteral("admin"), QStringLiteral("s3cret-pass")); });
        auto &sec = KelvoSecurity::instance();
        // The shared instance outlives a test, so it is cleared first and then given this test's
        // handler and connection.
        sec.reset();
        sec.setQuitHandler([this] { ++ended; });
        sec.useConnection(c);
        // The default for tests that don't care about the toolbar. logOffWithoutDatabase depends
        // on it: it expects the value 1 to survive after the store has changed to 0.
        QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), QStringLiteral("1"));
        // Clears what the program or an earlier test registered, so that the counting factory
        // below is the one behind frm_MainScreenA.
        shell::unregisterAllWindows();
        shell::registerWindow(QStringLiteral("frm_MainScreenA"), [this] {
            ++boards;
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("frm_MainScreenA"));
            return w;
        });
    }

    // Runs after a failed test as well. The window goes before the shared security instance is
    // reset, and the pointer is nulled so that a following test without a main window doesn't
    // delete it twice.
    void cleanup()
    {
        delete main;
        main = nullptr;
        KelvoSecurity::instance().reset();
        testdb::guardAsTheProgram();      // a program that ended took its guard off
    }

    // Replaces the working connection from init() with unreachable settings, and sets the quit
    // handler again on the freshly reset instance.
    void startUpWithoutDatabase()
    {
        auto &sec = KelvoSecurity::instance();
        sec.reset();
        sec.setQuitHandler([this] { ++ended; });
        sec.setConnectionSettings(testdb::unreachable());
        MessageAnswerer answers;
        shell::Program program;
        QVERIFY(!program.start());
        // Two checks on one text: it must have been shown, and it must be the last message. Other
        // messages may come before it, but none after.
        QVERIFY(answers.texts().contains(kStartMessage));
        QCOMPARE(answers.last().text, kStartMessage);
        QCOMPARE(answers.last().title, shell::applicationTitle());
        QCOMPARE(answers.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Looks at all top-level widgets rather than at named forms, so any window opened in spite
        // of the failed start is caught and reported by its object name.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));   // no login form, no main window
    }

    void startUpShowsTheLogin()
    {
        MessageAnswerer answers;
        // The guard off until the program starts: what is checked below is that it turns it on.
        db::refuseWritesOutsidePasses(false);
        shell::Program program;
        QVERIFY(program.start());
        QVERIFY(KelvoSecurity::instance().LoginForm()->isVisible());
        QVERIFY(!program.mainWindow()->isVisible());   // shown by the component after a good login
        QVERIFY(answers.seen().isEmpty());
        // The login form is reached through the shared instance, not owned by this test, so it is
        // put away before the test goes on.
        KelvoSecurity::instance().LoginForm()->hide();
        // The start's own writes held passes; from now on a write that holds none is refused.
        const QString write = QStringLiteral("UPDATE CompanyInfo SET CompanyName = CompanyName");
        // The statement sets CompanyName to itself, so the data stays the same either way and the
        // outcome shows just the guard: an exception without a pass, and success while the
        // WritePass of the next block is in scope.
        QVERIFY_THROWS_EXCEPTION(db::Error, c->exec(write));
        {
            const db::WritePass pass;
            c->exec(write);
        }
    }

    // The toolbar shows only for 1; the work of the first activation happens once.
    void firstActivation_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("visible");
        QTest::newRow("1 shows") << "1" << true;
        QTest::newRow("0 hides") << "0" << false;
        // 2 and -1 are nonzero, so a plain truth test on the setting would wrongly show the
        // toolbar for them. These rows pin the rule to equality with 1.
        QTest::newRow("2 hides") << "2" << false;
        QTest::newRow("-1 hides") << "-1" << false;
    }
    void firstActivation()
    {
        QFETCH(QString, setting);
        QFETCH(bool, visible);
        // Overwrites the "1" from init() and has to come before showMain(), whose first activation
        // reads it.
        QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), setting);
        MessageAnswerer answers;
        showMain();
        // The number is kept as stored and not reduced to 0 or 1: the row "-1" leaves -1 in
        // gShowMyToolBar while the toolbar is hidden.
        QCOMPARE(gShowMyToolBar, qint16(setting.toInt()));
        QCOMPARE(!main->Toolbar1()->isHidden(), visible);
        const QString caption = shell::mainCaption(KelvoSecurity::instance().ServerName());
        QCOMPARE(main->windowTitle(), caption);
        QVERIFY(caption.contains(QStringLiteral(" > - < Server :  ") + c->serverName() + QStringLiteral(" > < ")));
        QCOMPARE(boards, 1);
        QVERIFY(shell::openWindow(QStringLiteral("frm_MainScreenA")));

        // Another window (a modal dialog closing, say) gives the activation back: nothing reloads.
        QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), visible ? QStringLiteral("0") : QStringLiteral("1"));
        // Store and title now both differ from what the first activation produced; in the row "1",
        // for example, the store holds "0". If the second activation repeated the work, the title,
        // the global or the toolbar would change below.
        main->setWindowTitle(QStringLiteral("kept"));
        QDialog other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.accept();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(boards, 1);
        QCOMPARE(gShowMyToolBar, qint16(setting.toInt()));
        QCOMPARE(!main->Toolbar1()->isHidden(), visible);
        QCOMPARE(main->windowTitle(), QStringLiteral("kept"));
        QVERIFY(answers.seen().isEmpty());
    }

    void statusBar()
    {
        showMain();
        // The C locale gives English day and month names whatever the machine's language is.
        QCOMPARE(main->panelText(2), QLocale::c().toString(QDate::currentDate(), QStringLiteral("dddd, dd MMMM, yyyy")));
        QVERIFY(!main->panelText(1).isEmpty());
        QVERIFY(!main->panelText(3).isEmpty());
        // The setter is static and takes no window, yet it must reach the open one. It replaces
        // the date, which shares panel 2 with the status text.
        frm_Main::setStatusText(QStringLiteral("Please Wait While loading Report..."));
        QCOMPARE(main->panelText(2), QStringLiteral("Please Wait While loading Report..."));
    }

    // Closing the main window: a child in edit mode refuses, and no exit question follows.
    void closeWithChildInEditMode()
    {
        showMain();
        EntryWindow *w = openEntryWindow(true);
        MessageAnswerer answers;
        QVERIFY(!main->close());
        // The whole list is compared, so an exit question after the child's refusal would fail as
        // a second entry.
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("Save or cancel the entry first.")});
        QCOMPARE(ended, 0);
        QVERIFY(main->isVisible());
        QVERIFY(w->isVisible());
    }

    void closeAsksToExit()
    {
        showMain();
        openEntryWindow(false);
        MessageAnswerer answers;
        // Queued before close(), because the question is asked and answered inside that call.
        answers.push(QMessageBox::No);
        QVERIFY(!main->close());
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Are You Sure You Want To Exit....."));
        QCOMPARE(answers.last().title, QStringLiteral("Exit Confirmation"));
        QCOMPARE(answers.last().icon, ui::Icon::Question);
        QCOMPARE(answers.last().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(ended, 0);
        QVERIFY(main->isVisible());
        // Polled because sub-windows may leave the list after close() has returned. The No keeps
        // the main window open but doesn't bring back the children, which were closed before the
        // question.
        QTRY_VERIFY(main->mdiArea()->subWindowList().isEmpty());   // the children closed stay closed
        answers.push(QMessageBox::Yes);
        QVERIFY(main->close());
        QCOMPARE(ended, 1);
    }

    // The menu's Shut Down asks the open windows too.
    void shutDownFromMenu()
    {
        showMain();
        EntryWindow *w = openEntryWindow(true);
        MessageAnswerer answers;
        main->ItemClick(QStringLiteral("mnu_General_ShutDown"));
        // The order is the reverse of close(): here the exit question comes first and the child is
        // asked afterwards. No answer was queued, so the answerer's default reply let the question
        // pass. The wording also differs in one letter, "to" against "To".
        QCOMPARE(answers.texts(), (QStringList{QStringLiteral("Are You Sure You Want to Exit....."),
                                               QStringLiteral("Save or cancel the entry first.")}));
        QCOMPARE(answers.seen().first().title, QStringLiteral("Exit Confirmation"));
        QCOMPARE(ended, 0);
        QVERIFY(w->isVisible());

        answers.clear();
        answers.push(QMessageBox::No);
        // With the entry finished, the No alone has to stop the shutdown. The child is still
        // visible afterwards, unlike after a No to close().
        w->editing = false;
        main->ItemClick(QStringLiteral("mnu_General_ShutDown"));
        QCOMPARE(answers.count(), 1);
        QCOMPARE(ended, 0);
        QVERIFY(w->isVisible());

        answers.push(QMessageBox::Yes);
        main->ItemClick(QStringLiteral("mnu_General_ShutDown"));
        QCOMPARE(ended, 1);
    }

    // The menu's keys act from a text box of a child window: Ctrl+E is not the box's own key, and
    // Ctrl+W is not the child window's Close.
    void menuKeysFromATextBox_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("chart of accounts") << "mnuGeneralCOA" << "Ctrl+E";
        QTest::newRow("shut down") << "mnu_General_ShutDown" << "Ctrl+W";
    }
    void menuKeysFromATextBox()
    {
        QFETCH(QString, key);
        QFETCH(QString, shortcut);
        showMain();
        EntryWindow *w = openEntryWindow(false);
        auto *text = new QLineEdit(w);
        text->show();
        text->setFocus();
        // The keys must really start from the text box; without focus there the test would prove
        // nothing about the box taking them first.
        QTRY_VERIFY(text->hasFocus());
        auto *action = main->findChild<QAction *>(key);
        QVERIFY(action);
        QSignalSpy triggered(action, &QAction::triggered);
        MessageAnswerer answers;
        // Stops the Shut Down row at its question, so the window is still there for the last
        // check.
        answers.push(QMessageBox::No);
        const QKeySequence seq = QKeySequence::fromString(shortcut, QKeySequence::PortableText);
        QTest::keySequence(text, seq);
        // Exactly one trigger: 0 would mean that the text box or the sub-window took the key, or
        // that two actions share it and Qt found it ambiguous.
        QCOMPARE(triggered.count(), 1);
        QVERIFY(w->isVisible());
    }

    void logOffWithoutDatabase()
    {
        showMain();
        const QString caption = main->windowTitle();
        auto &sec = KelvoSecurity::instance();
        sec.reset();
        sec.setConnectionSettings(testdb::unreachable());
        int dialogs = 0;
        // Counts login dialogs. The expected 0 shows that log-off gives up at the failed
        // connection, before it asks for a name.
        sec.setModalHook([&](QDialog *) { ++dialogs; return int(QDialog::Rejected); });
        // Whatever the store says now is not read: the configuration stays as it was.
        QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), QStringLiteral("0"));
        MessageAnswerer answers;
        main->ItemClick(QStringLiteral("mnuGeneral_Logoff"));
        QCOMPARE(answers.texts().count(kLogOffMessage), 1);
        QCOMPARE(answers.last().text, kLogOffMessage);
        QCOMPARE(answers.last().title, shell::applicationTitle());
        QCOMPARE(answers.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Still the 1 read by showMain(), although the store now says 0.
        QCOMPARE(gShowMyToolBar, qint16(1));
        QVERIFY(!main->Toolbar1()->isHidden());
        QCOMPARE(dialogs, 0);
        QCOMPARE(ended, 0);
        QCOMPARE(main->windowTitle(), caption);
        // The global connection must still be the object from init(), even though the security
        // instance was reset and pointed elsewhere.
        QCOMPARE(&gConnection(), c);
    }

    void logOffAndOnAgain()
    {
        showMain();
        EntryWindow *w = openEntryWindow(true);
        auto &sec = KelvoSecurity::instance();
        QVERIFY(sec.Authenticate(QStringLiteral("admin"), QStringLiteral("s3cret-pass"), nullptr));
        QCOMPARE(sec.LoginID(), 1);
        // A second login, as the employees window keeps it, and a setting changed meanwhile.
        {
            const testdb::FixtureWrite fixture;
            // Goes in before the login row, which refers to this employee by code 2.
            c->exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (2, 'Clerk')"));
            // The placeholders are, in order, LoginName, Password, LoginType and RightsString.
            // Name and type are stored encoded with a width of 50, the password as a hash, so the
            // log-on below can succeed with the plain texts.
            c->exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString,"
                                   " Discontinue, BackDateWorkingAllowed) VALUES (2, ?, 2, ?, ?, ?, 0, 0)"),
                    {EncodeText(QStringLiteral("clerk"), 50), logins::hashPassword(QStringLiteral("clerk-pass")),
                     EncodeText(QStringLiteral("Operator"), 50), logins::loginTypeRights(*c, QStringLiteral("2")).trimmed()});
            c->exec(QStringLiteral("INSERT INTO AppConfig (SMSHeader) VALUES ('Dear guest')"));
        }
        // The row just inserted isn't seen yet. This fixes the value before log-off, so "Dear
        // guest" further down proves a new read.
        QCOMPARE(gSMSHeader, QStringLiteral("Alert!"));
        // Stands in for the user at the modal login: fills both fields, clicks OK and returns the
        // dialog's own result, so a refused login is not reported as accepted.
        sec.setModalHook([](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("txt_LoginName"))->setText(QStringLiteral("clerk"));
            d->findChild<QLineEdit *>(QStringLiteral("txt_Password"))->setText(QStringLiteral("clerk-pass"));
            d->findChild<QPushButton *>(QStringLiteral("cmd_OK"))->click();
            return d->result();
        });
        QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), QStringLiteral("0"));
        // A title that mainCaption() wouldn't give, so the comparison below shows that log-on set
        // it again.
        main->setWindowTitle(QStringLiteral("old"));
        MessageAnswerer answers;
        main->ItemClick(QStringLiteral("mnuGeneral_Logoff"));
        QVERIFY2(answers.seen().isEmpty(), qPrintable(answers.texts().join(QLatin1Char('|'))));
        QCOMPARE(ended, 0);
        QCOMPARE(sec.LoginID(), 2);
        QCOMPARE(main->windowTitle(), shell::mainCaption(sec.ServerName()));
        QCOMPARE(gShowMyToolBar, qint16(0));            // the configuration was read again
        QCOMPARE(gSMSHeader, QStringLiteral("Dear guest"));
        QVERIFY(!main->Toolbar1()->isHidden());         // the toolbar is not touched
        QVERIFY(w->isVisible());                        // open windows stay open
        QCOMPARE(boards, 1);
    }

    // The toolbar option: the tick shows or hides the toolbar, is stored, and is read back.
    void toolbarOption_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("tick");
        // Each row ticks the opposite of what is stored, so a save that did nothing would fail.
        QTest::newRow("shown, then hidden") << "1" << false;
        QTest::newRow("hidden, then shown") << "0" << true;
    }
    void toolbarOption()
    {
        QFETCH(QString, stored);
        QFETCH(bool, tick);
        QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), stored);
        showMain();
        auto *w = new frm_RegistryConfigration;
        ui::showChildWindow(w);
        QCOMPARE(w->windowTitle(), QStringLiteral(" Change Transactions Date"));
        QCOMPARE(w->Chk_ShowMainToolBar->isChecked(), stored == QLatin1String("1"));
        QCOMPARE(w->StatusBar1->findChild<QLabel *>()->text(), QStringLiteral("Registry Configurations Settigns..."));
        w->Chk_ShowMainToolBar->setChecked(tick);
        // Saving closes the window, which may also delete it. The guarded pointer turns null in
        // that case, and the last check accepts either outcome.
        QPointer<frm_RegistryConfigration> alive(w);
        MessageAnswerer answers;
        QTest::mouseClick(w->cmd_Transfer, Qt::LeftButton);
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Registry Configurations Saved Successfully"));
        QCOMPARE(answers.last().icon, ui::Icon::Information);
        QCOMPARE(QSettings().value(QStringLiteral("Options/ShowMyToolBar")).toString(), tick ? QStringLiteral("1") : QStringLiteral("0"));
        // Saving has to change the running program too: the global and the toolbar follow at once,
        // without a new activation.
        QCOMPARE(gShowMyToolBar, qint16(tick ? 1 : 0));
        QCOMPARE(!main->Toolbar1()->isHidden(), tick);
        QTRY_VERIFY(!alive || !alive->isVisible());
    }

    // The payment button shows a picture of its own, not the style's dustbin.
    void paymentButtonPicture()
    {
        showMain();
        auto *payment = main->Toolbar1()->findChild<QAction *>(QStringLiteral("CPV"));
        QVERIFY(payment);
        const QImage shown = payment->icon().pixmap(32, 32).toImage();
        // A missing picture would also differ from the dustbin and pass the next check, so it is
        // ruled out first. Both pictures are drawn at 32 by 32, which makes the comparison one of
        // content.
        QVERIFY(!shown.isNull());
        QVERIFY(shown != main->style()->standardIcon(QStyle::SP_DialogDiscardButton).pixmap(32, 32).toImage());
    }

    void aboutBox()
    {
        {
            const testdb::FixtureWrite fixture;
            // Removes the rows already there, so the company shown in the box can come from the
            // row inserted next and from no other.
            c->exec(QStringLiteral("DELETE FROM CompanyInfo"));
            c->exec(QStringLiteral("INSERT INTO CompanyInfo (CompanyName, LetterHeadFooter) VALUES (?, ?)"),
                    {QStringLiteral("Lakeside Inn"), QStringLiteral("")});   // empty, not NULL
        }
        showMain();
        frm_About about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About ") + shell::applicationTitle());
        QCOMPARE(about.lblVersion->text(), QStringLiteral("Version ") + shell::versionText());
        QCOMPARE(about.lbl_COMPANY->text(), QStringLiteral("Lakeside Inn"));
        QCOMPARE(about.lbl_COMPANYFooter->text(), QString());
        QCOMPARE(about.cmdOK->text(), QStringLiteral("OK"));
    }

    void logOffGivenUpEndsTheProgram()
    {
        showMain();
        auto &sec = KelvoSecurity::instance();
        sec.setModalHook([](QDialog *d) {
            d->reject();
            return int(QDialog::Rejected);
        });
        MessageAnswerer answers;
        main->ItemClick(QStringLiteral("mnuGeneral_Logoff"));
        QVERIFY(sec.LoginCancelled());
        // Not an exact count, because the two handlers add to the same counter and giving up the
        // login may reach both.
        QVERIFY(ended >= 1);
    }
};

MARLO_DB_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

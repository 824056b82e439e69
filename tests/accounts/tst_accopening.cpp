// The single-account opening balance window: choosing, writing (also an account without a row)
// and printing the session's list.
#include "frm_AccOpening.h"
#include "msganswer.h"
#include "printing.h"
#include "report.h"
#include "testdb.h"
#include "windows.h"
#include "tst_openingbalances_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Plays a clerk at the opening balance window: types an account number, enters a balance, presses
// Update or Print, then compares the message shown and the stored row with what is expected.
// Before each test init makes the database anew, and open() gives a shown window with the rights
// the test names. The tests put their starting balances in before the account is chosen, since the
// window shows the balance it reads at that moment. A MessageAnswerer stands ready before the
// window opens, and its record of messages tells a saved balance from a refused one.
class TestAccOpening : public QObject {
    Q_OBJECT

    std::unique_ptr<frm_AccOpening> open(const QString &rights = "ALLOWED, EDIT")
    {
        auto w = std::make_unique<frm_AccOpening>();
        // The unique_ptr owns the window. Were it also to delete itself on close, it would be
        // destroyed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        testsupport::handRights(*w, rights);
        w->show();
        w->activateWindow();
        // A window that doesn't become active in time only leaves a warning; the test goes on and
        // is judged by its own checks.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }
    template <class T> static T *child(QWidget *w, const char *name) { return testsupport::findControl<T>(w, name); }

private slots:
    void init()
    {
        // The database comes first, so that the session taken up next, and with it gSessionID,
        // belongs to the new database.
        testdb::fresh();
        fx::useCurrentSession();
    }

    // The opening balance is signed, a credit being negative, and the row also holds it split into
    // two unsigned amounts: -1500 is stored as debit 0 and credit 1500, 2500 as debit 2500 and
    // credit 0. An emptied box counts as zero.
    void chooseShowAndWrite_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("dr");
        QTest::addColumn<QString>("cr");
        QTest::newRow("credit") << "-1500" << "-1500" << "0" << "1500";
        QTest::newRow("debit") << "2500" << "2500" << "2500" << "0";
        QTest::newRow("empty box") << "" << "0" << "0" << "0";
    }
    void chooseShowAndWrite()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opening);
        QFETCH(QString, dr);
        QFETCH(QString, cr);
        // Starts from -700, a balance no data row expects, so an Update that wrote nothing would
        // fail even for the empty box, which must bring -700 to 0.
        fx::setStored(gSessionID, 120001, {-700, 0, 700});
        MessageAnswerer answers;
        auto w = open();
        QCOMPARE(w->statusText(), QString("Accounts Purchase Sales Rates Updation Information..."));
        // Typing the number is enough to choose the account: the title and the balance follow
        // without another press.
        QTest::keyClicks(child<QLineEdit>(w.get(), "txt_AccountNo"), "120001");
        QCOMPARE(child<QComboBox>(w.get(), "dbc_AccountTitle")->currentText(), QString("Guests Ledger"));
        QCOMPARE(child<QLabel>(w.get(), "lbl_CurrentBalance")->text(), QString("-700"));
        auto *box = child<QLineEdit>(w.get(), "txt_Balance");
        QCOMPARE(box->text(), QString("-700"));
        // The box already holds -700, so without clearing it the typed figures would be added to
        // that text.
        box->clear();
        QTest::keyClicks(box, typed);
        // The text must arrive whole, the minus sign included, before the write is judged.
        QCOMPARE(box->text(), typed);
        child<QPushButton>(w.get(), "Cmd_Update")->click();
        QCOMPARE(answers.last().text, QString("This Selected Account Opening Balances has been successfully updated...."));
        QCOMPARE(fx::stored(gSessionID, 120001),
                 (opening::Amounts{fx::dec(opening.toLatin1()), fx::dec(dr.toLatin1()), fx::dec(cr.toLatin1())}));
        // After a successful update the window lets go of the account, so the next one starts with
        // nothing chosen.
        QVERIFY(child<QLineEdit>(w.get(), "txt_AccountNo")->text().isEmpty());
        QCOMPARE(child<QComboBox>(w.get(), "dbc_AccountTitle")->currentIndex(), -1);
    }

    void nothingChosenAndNoRow()
    {
        MessageAnswerer answers;
        auto w = open();
        child<QPushButton>(w.get(), "Cmd_Update")->click();
        QCOMPARE(answers.last().text, QString("Sorry, No Data Found to update..."));
        // An account created after the window opened, without a row in the session: the row is made.
        fx::addAccount(120002, "Late Account");
        // The list was filled when the window opened, so it is filled again to offer the account
        // added since.
        w->PopulateAccounts();
        QTest::keyClicks(child<QLineEdit>(w.get(), "txt_AccountNo"), "120002");
        // An account without a balance row is shown as 0, the same as one whose balance is zero.
        QCOMPARE(child<QLabel>(w.get(), "lbl_CurrentBalance")->text(), QString("0"));
        child<QLineEdit>(w.get(), "txt_Balance")->clear();
        QTest::keyClicks(child<QLineEdit>(w.get(), "txt_Balance"), "-300");
        child<QPushButton>(w.get(), "Cmd_Update")->click();
        QCOMPARE(answers.last().text, QString("This Selected Account Opening Balances has been successfully updated...."));
        QCOMPARE(fx::stored(gSessionID, 120002), (opening::Amounts{-300, 0, 300}));
    }

    // The window shows 500 (or no row); the clerk types 600; meanwhile another desk sets 800, makes
    // the row, deletes the account or makes it a heading. Update writes nothing over it and says so.
    void anotherDeskMeanwhile_data()
    {
        QTest::addColumn<bool>("rowShown");        // the account has a balance row when it is chosen
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownAfter");   // the balance box after the refusal
        QTest::addColumn<bool>("atOnce");          // PostgreSQL: on a desk that commits while the write waits
        const QString changed = QString::fromLatin1("This record was changed on another workstation after you opened it. "
                                                    "It is shown now as it was saved there; please make your change again.");
        const QString gone = QString::fromLatin1("This record no longer exists; it may have been deleted on another workstation.");
        QTest::newRow("balance set meanwhile")
            << true << "UPDATE SessionBalances SET OpeningBal = 800, DrAmount = 800, CrAmount = 0 WHERE AccountNo = 120002"
            << changed << "800" << false;
        QTest::newRow("row made meanwhile")
            << false << "INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal, DrAmount, CrAmount) "
                        "SELECT SessionID, 120002, 800, 800, 0 FROM SessionInfo WHERE CurrentSession = 1"
            << changed << "800" << false;
        QTest::newRow("account deleted") << true << "DELETE FROM Accounts WHERE AccountNo = 120002" << gone << "" << false;
        // With no balance row either before or after, only the missing account itself can tell the
        // window that the record is gone.
        QTest::newRow("account without a row deleted") << false << "DELETE FROM Accounts WHERE AccountNo = 120002" << gone << "" << false;
        // Made a heading: the window's words for no posting account chosen.
        for (const bool atOnce : {false, true})
            QTest::newRow(atOnce ? "account made a heading at once" : "account made a heading")
                << true << "UPDATE Accounts SET AccountNature = 'General' WHERE AccountNo = 120002"
                << QString("Sorry, No Data Found to update...") << "" << atOnce;
    }
    void anotherDeskMeanwhile()
    {
        QFETCH(bool, rowShown);
        QFETCH(QString, otherDesk);
        QFETCH(QString, message);
        QFETCH(QString, shownAfter);
        QFETCH(bool, atOnce);
        if (atOnce && !testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        fx::addAccount(120002, "Late Account");
        // The new account needs its row in this session before 500 can stand in it.
        testdb::asFixture([&] { return opening::ensureSessionRows(gSessionID); });
        fx::setStored(gSessionID, 120002, {500, 500, 0});
        MessageAnswerer answers;
        auto w = open();
        if (!rowShown) {
            const testdb::FixtureWrite fixture;      // the window makes the session's missing rows as it opens
            gConnection().exec("DELETE FROM SessionBalances WHERE AccountNo = 120002");
        }
        QTest::keyClicks(child<QLineEdit>(w.get(), "txt_AccountNo"), "120002");
        QCOMPARE(child<QLabel>(w.get(), "lbl_CurrentBalance")->text(), rowShown ? QString("500") : QString("0"));
        auto *box = child<QLineEdit>(w.get(), "txt_Balance");
        box->clear();
        QTest::keyClicks(box, "600");
        // The other desk commits after the window has read the balance and 600 is typed, but
        // before Update is pressed.
        if (!atOnce)
            testdb::asFixture([&] { testdb::second()->exec(otherDesk); });
        const auto rows = [] {
            return gConnection().query("SELECT AccountNo, OpeningBal FROM SessionBalances WHERE AccountNo = 120002 ORDER BY SessionBalancesID");
        };
        // Taken after the other desk's commit, so the balance to be kept is its 800, not the 500
        // first shown. In the at-once case it is taken before the change, which touches only the
        // account's nature.
        const Recordset before = rows();
        answers.clear();
        if (atOnce)     // the update holds the account while the change is not yet committed
            testdb::whileAWriteWaits([&](db::Connection &desk) { desk.exec(otherDesk); },
                                     [&] { child<QPushButton>(w.get(), "Cmd_Update")->click(); });
        else
            child<QPushButton>(w.get(), "Cmd_Update")->click();
        // The whole list is compared, so a success message beside the refusal fails too.
        QCOMPARE(answers.texts(), QStringList{message});
        // An equal count shows that Update neither added a second row beside the other desk's nor
        // made one for a deleted account.
        QCOMPARE(rows().rowCount(), before.rowCount());
        for (int r = 0; r < before.rowCount(); ++r)
            QCOMPARE(rows().decimal(r, "OpeningBal"), before.decimal(r, "OpeningBal"));
        // A changed balance is read again into the box, 800 in place of the typed 600; for an
        // account deleted or made a heading the box is emptied.
        QCOMPARE(box->text(), shownAfter);
        if (shownAfter.isEmpty())       // the account is no longer offered
            QCOMPARE(child<QComboBox>(w.get(), "dbc_AccountTitle")->findText("Late Account"), -1);
    }

    void withoutEditRightsNothingIsWritten()
    {
        MessageAnswerer answers;
        auto w = open("ALLOWED, PRINT");
        // Judged by the button alone: without EDIT it is disabled, so no press is tried.
        QVERIFY(!child<QPushButton>(w.get(), "Cmd_Update")->isEnabled());
    }

    void printsTheSessionsList()
    {
        // The spaces around the title show that the heading is built from the trimmed text.
        gSessionTitle = "  " + gSessionTitle + " ";
        fx::setStored(gSessionID, 120001, {-700, 0, 700});
        MessageAnswerer answers;
        printing::ReportCapture capture;
        auto w = open();
        child<QPushButton>(w.get(), "Cmd_Print")->click();
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QCOMPARE(r.reportTitle(), "Opening Balances Of " + gSessionTitle.trimmed());
        QVERIFY(r.parameterValue(2).toString().startsWith("Dated:"));
        // The date must follow the colon directly, with no space between.
        QVERIFY(!r.parameterValue(2).toString().startsWith("Dated: "));
        QCOMPARE(r.dataSource().rowCount(), 1);
        // The list carries the signed opening balance, so a credit of 700 is printed from -700.
        QCOMPARE(r.dataSource().decimal(0, "OpeningBalance"), Decimal(-700));
        QCOMPARE(capture.last().zoom, 120);
    }
};

MARLO_DB_TEST_MAIN(TestAccOpening)
#include "tst_accopening.moc"

// The accounting sessions window on both engines: its code numbering, the texts it stores, the
// session's days and the year's end from the window.
#include "config.h"
#include "core/clock.h"
#include "ui/datedbox.h"
#include "frm_SessionInfo.h"
#include "frm_HirearichalChartofAccounts.h"
#include "frm_AccOpening.h"
#include "frm_AccountsOpening.h"
#include "accounts/openingbalances.h"
#include "accounts/sessions.h"
#include "core/writepass.h"
#include "msganswer.h"
#include "testdb.h"
#include "records.h"
#include "sessionpresses.h"
#include "../writers/twodesks.h"
#include "windows.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using testsupport::box;
using testsupport::button;

class TestSessionInfo : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    static void session(int code, const QString &title) { testsupport::addSession(code, title); }
    static std::unique_ptr<frm_SessionInfo> open() { return testsupport::openWindow<frm_SessionInfo>(); }
    static QPlainTextEdit *remarks(QWidget *w) { return w->findChild<QPlainTextEdit *>("txt_Remarks"); }

private slots:
    void init()
    {
        c = &testdb::fresh();
        testsupport::grantAllRights({"mnuSessionInfo"});
        db::setClock(QDateTime(QDate(2027, 1, 1), QTime(9, 0)));
    }
    void cleanup() { db::setClock({}); }

    // The grid row of a session, clicked.
    static void openRow(frm_SessionInfo *w, qint64 id)
    {
        auto *grid = w->findChild<QTableWidget *>("Grid");
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text().toLongLong() == id)
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(r, 1)).center());
        QCOMPARE(w->navigation().CurID, id);
    }

    void nextCode_data()
    {
        QTest::addColumn<QStringList>("titles");     // codes 1, 2, ... in this order; the seeded session is code 1
        QTest::addColumn<QString>("code");
        QTest::newRow("codes 1 to 3, titles out of order") << QStringList{"Zulu", "Alpha"} << "4";
        QTest::newRow("only the seeded session") << QStringList{} << "2";
    }
    void nextCode()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, code);
        for (int i = 0; i < titles.size(); ++i)
            session(i + 2, titles.at(i));
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        QCOMPARE(box(w.get(), "txt_Code")->text(), code);
        QVERIFY(!box(w.get(), "txt_Code")->isEnabled());
        QCOMPARE(w->focusWidget(), box(w.get(), "txt_Title"));
        QTest::keyClicks(box(w.get(), "txt_Title"), "New Session");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        QCOMPARE(c->scalar("SELECT SessionCode FROM SessionInfo WHERE SessionTitle = 'New Session'").toString(), code);
        // The new session is shown though its title does not sort last.
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("New Session"));
    }

    void lineBreaksAreNotStored()
    {
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        box(w.get(), "txt_Title")->setText(" Summer\r\nSession ");
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString(" SummerSession "));
        remarks(w.get())->setPlainText("First line\nSecond line");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        const Recordset rs = c->query("SELECT SessionTitle, Remarks FROM SessionInfo WHERE SessionCode = 2");
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.text(0, "SessionTitle"), QString("SummerSession"));
        QCOMPARE(rs.text(0, "Remarks"), QString("First lineSecond line"));
    }

    void enterInRemarksMovesOn()
    {
        auto w = open();
        button(w.get(), "cmd_New")->click();
        remarks(w.get())->setFocus();
        QTest::keyClicks(remarks(w.get()), "Note");
        QTest::keyClick(remarks(w.get()), Qt::Key_Return);
        QCOMPARE(remarks(w.get())->toPlainText(), QString("Note"));
        QCOMPARE(w->focusWidget(), button(w.get(), "cmd_New"));
        // At most 100 characters.
        remarks(w.get())->setPlainText(QString(120, 'x'));
        QCOMPARE(remarks(w.get())->toPlainText().size(), 100);
    }

    void updateKeepsCurrentSessionAndDates()
    {
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET Discontinue = 1");
        }
        const Recordset before = c->query("SELECT SessionID, CurrentSession, SessionFrom, SessionTo FROM SessionInfo");
        QCOMPARE(before.rowCount(), 1);
        auto w = open();
        MessageAnswerer answers;
        // A new session without days: neither current nor dated.
        button(w.get(), "cmd_New")->click();
        QTest::keyClicks(box(w.get(), "txt_Title"), "Next Year");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        const Recordset added = c->query("SELECT CurrentSession, SessionFrom, SessionTo, Discontinue FROM SessionInfo WHERE SessionTitle = 'Next Year'");
        QCOMPARE(added.integer(0, "CurrentSession"), qint64(0));
        QVERIFY(added.isNull(0, "SessionFrom"));
        QVERIFY(added.isNull(0, "SessionTo"));
        QCOMPARE(added.integer(0, "Discontinue"), qint64(0));
        // Updating the current session keeps its flag, its dates and its stored Discontinue.
        auto *grid = w->findChild<QTableWidget *>("Grid");
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text().toLongLong() == before.integer(0, "SessionID"))
                row = r;
        QVERIFY(row >= 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        box(w.get(), "txt_Title")->setText("Renamed Year");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        const Recordset after = c->query("SELECT CurrentSession, SessionFrom, SessionTo, Discontinue, SessionTitle FROM SessionInfo "
                                         "WHERE SessionID = ?", {before.integer(0, "SessionID")});
        QCOMPARE(after.text(0, "SessionTitle"), QString("Renamed Year"));
        QCOMPARE(after.integer(0, "CurrentSession"), qint64(1));
        QCOMPARE(after.dateTime(0, "SessionFrom"), before.dateTime(0, "SessionFrom"));
        QCOMPARE(after.dateTime(0, "SessionTo"), before.dateTime(0, "SessionTo"));
        QCOMPARE(after.integer(0, "Discontinue"), qint64(1));
    }

    // The year's end: the next session saved with its days, then made current from the window
    // after its question; this desk takes it at once. A refused one is told and changes nothing.
    void yearEndFromTheWindow()
    {
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ?", {QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                                                                QDateTime(QDate(2026, 12, 31), QTime(0, 0))});
        }
        const qint32 before = testsupport::currentSession();
        LoadConfiguration();
        QCOMPARE(gSessionID, before);
        int changes = 0;
        QObject listening;
        connect(&configurationSignals(), &ConfigurationSignals::sessionChanged, &listening, [&] { ++changes; });
        auto w = open();
        MessageAnswerer answers;
        auto *from = w->findChild<ui::DatedBox *>("dtp_SessionFrom");
        auto *to = w->findChild<ui::DatedBox *>("dtp_SessionTo");
        QVERIFY(from && to);
        button(w.get(), "cmd_New")->click();
        QVERIFY(!from->isChecked() && !to->isChecked());
        QVERIFY(!button(w.get(), "cmd_Current")->isEnabled());
        QTest::keyClicks(box(w.get(), "txt_Title"), "2027");
        from->setChecked(true);
        from->setDate(QDate(2027, 1, 2));      // a day left out
        to->setChecked(true);
        to->setDate(QDate(2027, 12, 31));
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        QCOMPARE(w->mode(), 0);
        const qint64 next = c->scalar("SELECT SessionID FROM SessionInfo WHERE SessionTitle = '2027'").toLongLong();
        QCOMPARE(c->query("SELECT SessionFrom FROM SessionInfo WHERE SessionID = ?", {next}).date(0, "SessionFrom"), QDate(2027, 1, 2));
        QCOMPARE(w->navigation().CurID, next);

        QVERIFY(button(w.get(), "cmd_Current")->isEnabled());
        button(w.get(), "cmd_Current")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QString("The Next Session Must Begin On 01-Jan-2027, The Day After The Current Session's Last Day."));
        QCOMPARE(testsupport::currentSession(), before);

        // The first day corrected: the question, then the new session is the current one here.
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        from->setDate(QDate(2027, 1, 1));
        button(w.get(), "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        answers.push(QMessageBox::No);
        button(w.get(), "cmd_Current")->click();
        QCOMPARE(answers.last().title, QString("Current Session"));
        QCOMPARE(testsupport::currentSession(), before);      // answered No
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Current")->click();
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionInfo WHERE CurrentSession = 1").toInt(), 1);
        QCOMPARE(testsupport::currentSession(), qint32(next));
        QCOMPARE(gSessionID, qint32(next));
        QCOMPARE(gSessionFrom, QDate(2027, 1, 1));
        QCOMPARE(changes, 1);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}).toLongLong(),
                 c->scalar("SELECT COUNT(*) FROM Accounts").toLongLong());
        const int shown = answers.count();
        button(w.get(), "cmd_Current")->click();
        QCOMPARE(answers.count(), shown + 1);
        QCOMPARE(answers.last().text, QString("This Session is Already The Current Session."));
    }

    // The year's end prepared on the afternoon before the new session's first day: Make Current
    // says so and changes nothing. Made current on its first day, the session before can still be
    // made current again while the new one holds nothing, and the new one then deleted.
    void tooEarlyAndTheWayBack()
    {
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionTitle = '2026', SessionFrom = ?, SessionTo = ?",
                    {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0))});
        }
        const qint32 before = testsupport::currentSession();
        const qint32 next = testsupport::addSession(2, "2027");
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?",
                    {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), QDateTime(QDate(2027, 12, 31), QTime(0, 0)), next});
        }
        LoadConfiguration();
        db::setClock(QDateTime(QDate(2026, 12, 31), QTime(15, 0)));
        auto w = open();
        MessageAnswerer answers;
        QCOMPARE(w->navigation().CurID, qint64(next));
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Current")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QString("The Session Begins On 01-Jan-2027, After Today. Please Make It Current On Its First Day."));
        QCOMPARE(answers.last().title, QString("Session Validation"));
        QCOMPARE(testsupport::currentSession(), before);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}).toInt(), 0);

        db::setClock(QDateTime(QDate(2027, 1, 1), QTime(9, 0)));
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Current")->click();
        QCOMPARE(testsupport::currentSession(), next);
        QCOMPARE(gSessionID, next);
        // Back: the session before is current again here, and the new one's zero rows are gone.
        openRow(w.get(), before);
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Current")->click();
        QCOMPARE(answers.last().title, QString("Current Session"));
        QCOMPARE(testsupport::currentSession(), before);
        QCOMPARE(gSessionID, before);
        QCOMPARE(gSessionFrom, QDate(2026, 1, 1));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionInfo WHERE CurrentSession = 1").toInt(), 1);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}).toInt(), 0);
        const int shown = answers.count();
        openRow(w.get(), next);
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();
        QCOMPARE(answers.count(), shown + 1);
        QCOMPARE(answers.last().title, QString("Delete Confirmation"));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionInfo WHERE SessionID = ?", {next}).toInt(), 0);
    }

    // The way back made on another desk while this desk works in the new session: this desk opens
    // an opening-balances window (the grid, or the single account's) before it logs on again. That
    // makes no zero rows in the session the way back left, which this desk then deletes.
    void theWayBackLeavesNoOpeningsOfADesksLaterSession_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::newRow("the grid") << true;
        QTest::newRow("the single account's") << false;
    }
    void theWayBackLeavesNoOpeningsOfADesksLaterSession()
    {
        QFETCH(bool, grid);
        qint32 before = 0, next = 0;
        {
            const db::WritePass fixture;
            testsupport::grantAllRights({"mnuSessionInfo", "mnuAccOpeningBal"});
            c->exec("UPDATE SessionInfo SET SessionTitle = '2026', SessionFrom = ?, SessionTo = ?",
                    {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0))});
            before = testsupport::currentSession();
            next = testsupport::addSession(2, "2027");
            c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?",
                    {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), QDateTime(QDate(2027, 12, 31), QTime(0, 0)), next});
            // This desk works in the new session; another desk then goes back.
            sessions::makeCurrent(*c, next);
            LoadConfiguration();
            sessions::makeCurrent(*testdb::second(), before);
        }
        QCOMPARE(gSessionID, next);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}).toInt(), 0);
        {
            MessageAnswerer opening;
            if (grid)
                testsupport::openWindow<frm_AccountsOpening>()->close();
            else
                testsupport::openWindow<frm_AccOpening>()->close();
        }
        auto w = open();
        MessageAnswerer answers;
        openRow(w.get(), next);
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();
        QCOMPARE(answers.texts(), QStringList{"Are you sure you want to Delete this Record..."});
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionInfo WHERE SessionID = ?", {next}).toInt(), 0);
    }

    // Make Current reads the login's rights when pressed: a login whose rights were cut since the
    // window opened changes nothing.
    void makeCurrentReadsTheRightsWhenPressed()
    {
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ?", {QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                                                                QDateTime(QDate(2026, 12, 31), QTime(0, 0))});
        }
        const qint32 next = testsupport::addSession(2, "2027");
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?",
                    {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), QDateTime(QDate(2027, 12, 31), QTime(0, 0)), next});
        }
        auto w = open();
        MessageAnswerer answers;
        QCOMPARE(w->navigation().CurID, qint64(next));
        QVERIFY(button(w.get(), "cmd_Current")->isEnabled());
        testsupport::grantRights({{"mnuSessionInfo", "NOTHING"}});
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Current")->click();
        QCOMPARE(answers.count(), 1);
        QVERIFY(answers.last().text.startsWith("You are not allowed"));
        QVERIFY(testsupport::currentSession() != next);
    }

    // This desk, logged on into the later session, saves a new account in the chart of accounts
    // (with its zero balance row in the desk's session) at the moment another desk deletes that
    // session, which the way back left empty, or takes the way back. The save first (PostgreSQL:
    // stopped once it holds the session): the Delete waits, then finds the session as empty as
    // the save left it; the way back waits, then takes the save's zero row with the others. The
    // press first (PostgreSQL: holding the session while the save runs): the save waits, then is
    // refused as the session is gone, or writes no zero row in the session left. Never a balance
    // row of a session gone or left. SQLite: one after the other.
    void aNewAccountAndTheSessionsPressAtOnce_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<QString>("refusal");      // the save's; empty: saved
        const QString gone = "The Current Session no longer Exists; it may have been deleted on another workstation. "
                             "Nothing has been Saved...";
        QTest::newRow("delete, the save first") << "delete" << true << "";
        QTest::newRow("delete, the delete first") << "delete" << false << gone;
        QTest::newRow("way back, the save first") << "way back" << true << "";
        QTest::newRow("way back, the way back first") << "way back" << false << "";
    }
    void aNewAccountAndTheSessionsPressAtOnce()
    {
        QFETCH(QString, press);
        QFETCH(bool, saveFirst);
        QFETCH(QString, refusal);
        testsupport::grantAllRights({"mnuSessionInfo", "mnuGeneralCOA"});
        const sessionfx::Year year = sessionfx::deskInTheLaterSession(press == "delete");
        QCOMPARE(gSessionID, year.later);
        auto w = testsupport::openWindow<frm_HirearichalChartofAccounts>();
        w->resize(1000, 700);
        MessageAnswerer answers;
        auto *tree = w->findChild<QTreeWidget *>("TV");
        QTreeWidgetItem *heading = testsupport::treeNode(tree, "G:110000");
        QVERIFY(heading);
        tree->scrollToItem(heading);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(heading).center());
        auto pressSave = [&] {
            button(w.get(), "cmd_New")->click();
            QTest::keyClicks(box(w.get(), "txt_Title"), "Float Cash");
            button(w.get(), "cmd_New")->click();
            return answers.texts().isEmpty() ? twodesks::kSaved : answers.texts().join(QStringLiteral(" | "));
        };
        auto theirs = [&](db::Connection &desk) { sessionfx::press(desk, press, year); };
        // The save first: stopped before it decides whether the session takes its zero row.
        const twodesks::Outcome o = saveFirst ? twodesks::atOnce(*c, {}, QStringLiteral("SessionInfo s, SessionInfo n"), pressSave, theirs)
                                              : twodesks::pressAndWrite(*c, false, {}, pressSave, theirs);
        QVERIFY2(o.met, qPrintable(o.text()));
        QCOMPARE(sessionfx::faults(*c).join(QStringLiteral("; ")), QString());
        QCOMPARE(o.mine, refusal.isEmpty() ? twodesks::kSaved : refusal);
        QCOMPARE(o.theirs, twodesks::kSaved);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Accounts WHERE AccountTitle = 'Float Cash'").toInt(), refusal.isEmpty() ? 1 : 0);
        if (press == "delete")
            QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionInfo WHERE SessionID = ?", {year.later}).toInt(), 0);
        else
            QCOMPARE(testsupport::currentSession(), year.before);
    }

    // The single account's opening balance, typed on a desk still in the later session, and
    // another desk's Delete of that session or its way back, either first. An account made after
    // the year's end has no row in a session the way back left, so Update would make one there.
    void anOpeningBalanceAndTheSessionsPressAtOnce_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<bool>("openedAfter");   // the window opened after the other desk's press
        QTest::addColumn<QString>("mine");       // empty: saved
        QTest::addColumn<QString>("theirs");     // empty: saved
        const QString gone = "The Current Session no longer Exists; it may have been deleted on another workstation. "
                             "Nothing has been Saved...";
        const QString left = "The Session Before This One is Current Again: Please Log Off and Log On Again. "
                             "Nothing has been Saved...";
        QTest::newRow("delete, the save first") << "delete" << true << false << left << "";
        QTest::newRow("delete, the delete first") << "delete" << false << false << gone << "";
        QTest::newRow("way back, the save first")
            << "way back" << true << false << ""
            << "The Current Session 2027 Holds Documents or Opening Balances. The Session Before It Can't be Made Current Again.";
        QTest::newRow("way back, the way back first") << "way back" << false << false << left << "";
        QTest::newRow("way back, then the window opened") << "way back" << false << true << left << "";
    }
    void anOpeningBalanceAndTheSessionsPressAtOnce()
    {
        QFETCH(QString, press);
        QFETCH(bool, saveFirst);
        QFETCH(bool, openedAfter);
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        testsupport::grantAllRights({"mnuSessionInfo", "mnuAccOpeningBal"});
        const sessionfx::Year year = sessionfx::deskInTheLaterSession(press == "delete");
        testsupport::addAccount({.no = 120002, .title = "Late Account"});
        std::unique_ptr<frm_AccOpening> w;
        MessageAnswerer answers;
        const auto typeTheBalance = [&] {
            w = testsupport::openWindow<frm_AccOpening>();
            QTest::keyClicks(box(w.get(), "txt_AccountNo"), "120002");
            box(w.get(), "txt_Balance")->clear();
            QTest::keyClicks(box(w.get(), "txt_Balance"), "600");
            answers.clear();
        };
        if (!openedAfter)
            typeTheBalance();
        const QString saved = "This Selected Account Opening Balances has been successfully updated....";
        auto pressUpdate = [&] {
            if (!w)
                typeTheBalance();
            button(w.get(), "Cmd_Update")->click();
            const QString said = answers.texts().join(QStringLiteral(" | "));
            return said == saved ? twodesks::kSaved : said;
        };
        auto pressTheirs = [&](db::Connection &desk) { sessionfx::press(desk, press, year); };
        // The save first: stopped before it writes its row (or, holding the session, before it
        // judges whether its row may go there).
        const twodesks::Outcome o =
            saveFirst ? twodesks::atOnce(*c, {}, QStringLiteral("SessionInfo s, SessionInfo n|INSERT INTO SessionBalances"),
                                         pressUpdate, pressTheirs)
                      : twodesks::pressAndWrite(*c, false, {}, pressUpdate, pressTheirs);
        QVERIFY2(o.met, qPrintable(o.text()));
        QCOMPARE(sessionfx::faults(*c).join(QStringLiteral("; ")), QString());
        QCOMPARE(o.mine, mine.isEmpty() ? twodesks::kSaved : mine);
        QCOMPARE(o.theirs, theirs.isEmpty() ? twodesks::kSaved : theirs);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = 120002 AND OpeningBal <> 0").toInt(),
                 mine.isEmpty() ? 1 : 0);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionInfo WHERE SessionID = ?", {year.later}).toInt(), press == "delete" ? 0 : 1);
    }

    // The opening-balances grid's Update of two rows of the later session at the moment another
    // desk takes the way back, either first. The Update first (PostgreSQL: stopped after its first
    // row, the way back then running until it waits): the way back waits for it and is refused, as
    // the session now holds opening balances. The way back first: the Update is refused as the
    // single account's is. Never a deadlock; nothing lost. SQLite: one after the other.
    void theGridsUpdateAndTheWayBackAtOnce_data()
    {
        QTest::addColumn<bool>("updateFirst");
        QTest::addColumn<QString>("mine");       // empty: saved
        QTest::addColumn<QString>("theirs");     // empty: saved
        QTest::newRow("the update first")
            << true << "" << "The Current Session 2027 Holds Documents or Opening Balances. The Session Before It Can't be Made Current Again.";
        QTest::newRow("the way back first") << false << "The Session Before This One is Current Again: Please Log Off and Log On Again. "
                                                        "Nothing has been Saved..."
                                            << "";
    }
    void theGridsUpdateAndTheWayBackAtOnce()
    {
        QFETCH(bool, updateFirst);
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        const sessionfx::Year year = sessionfx::deskInTheLaterSession(false);
        const QList<opening::BalanceRow> rows = opening::loadSession(year.later, true);
        QCOMPARE(rows.size(), 2);
        // The later row first: the way back's delete of the zero rows meets the other one first.
        const QList<opening::GridEntry> entries{{rows[1], "", "300"}, {rows[0], "300", ""}};
        // What the window says: its refusal's words, or what it wrote.
        auto update = [&] {
            try {
                const opening::UpdateResult r = testdb::asPress([&] { return opening::updateBalances(year.later, entries); });
                return r.written == 2 ? twodesks::kSaved : QStringLiteral("%1 written, %2 refused").arg(r.written).arg(r.refused.size());
            } catch (const std::exception &e) {
                return QString::fromUtf8(e.what());
            }
        };
        auto wayBack = [&](db::Connection &desk) { sessionfx::press(desk, "way back", year); };
        const twodesks::Outcome o = updateFirst ? twodesks::atOnce(*c, QStringLiteral("^UPDATE SessionBalances"), {}, update, wayBack)
                                                : twodesks::pressAndWrite(*c, false, {}, update, wayBack);
        QVERIFY2(o.met && o.deadlocks == 0, qPrintable(o.text()));
        QCOMPARE(sessionfx::faults(*c).join(QStringLiteral("; ")), QString());
        QCOMPARE(o.theirs, theirs.isEmpty() ? twodesks::kSaved : theirs);
        QCOMPARE(o.mine, mine.isEmpty() ? twodesks::kSaved : mine);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ? AND OpeningBal <> 0", {year.later}).toInt(),
                 updateFirst ? 2 : 0);
    }

    void takenTitleRefused()
    {
        session(2, "Summer");
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        QTest::keyClicks(box(w.get(), "txt_Title"), "  SUMMER ");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QString("Session Name or Title Already Exists"));
        QCOMPARE(answers.last().title, QString("Repetation Discouraged"));
        QCOMPARE(w->mode(), 2);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionInfo").toInt(), 2);
    }
};

MARLO_DB_TEST_MAIN(TestSessionInfo)
#include "tst_sessioninfo.moc"

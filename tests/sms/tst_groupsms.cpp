// The two windows that queue one message to many on both engines: the mobile series generator
// (series of a city and a network, ranges, checks) and the group composer (students by filters
// or by the saved list, phone-book groups, removing lines, queueing, the kept state and the
// printed list).
#include "config.h"
#include "db.h"
#include "frm_MobileSeries.h"
#include "frm_SMSComposer1.h"
#include "msganswer.h"
#include "printing.h"
#include "records.h"
#include "report.h"
#include "smsfixtures.h"
#include "smstools.h"
#include "testdb.h"
#include "windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace smsfixtures;

namespace {
// findText() gives -1 for a text that is not in the list and setCurrentIndex(-1) clears the
// choice, so a missing entry is caught by the check below. QVERIFY returns from this helper alone:
// the test is marked as failed, but its next lines still run.
void choose(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text));
    QVERIFY(box->currentIndex() >= 0);
}
} // namespace

// Each test function, and each of its data rows, starts from the same tables and settings because
// init() rebuilds them. The tests work the windows through their named controls and judge the
// result by the grid, the messages caught on the way, the captured report or the rows in
// ComRecords.
class TestGroupSms : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    // Both are set anew by init(): the session the program works in, and an older one whose
    // student must not turn up when the current session is loaded.
    qint32 session = 0, otherSession = 0;

    template <class T = QWidget> T *child(QWidget *w, const char *name) { return testsupport::findControl<T>(w, QLatin1String(name)); }
    // Reads a column from the top line down, so a comparison checks the order as well as the
    // contents. Each cell must hold an item, because item() gives a null pointer for a cell that
    // was not set. In the composer, column 0 is the line number, 1 the student's id, 2 the roll
    // number, 3 the name and 4 the cell number.
    QStringList gridColumn(QWidget *w, int c)
    {
        auto *g = child<QTableWidget>(w, "Grid");
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, c)->text();
        return out;
    }

private slots:
    // Runs once, before the first init(), so that the settings cleared and written by the tests
    // are those of the temporary folder. The folder is a member and lasts as long as the test
    // object.
    void initTestCase()
    {
        testsupport::keepSettingsIn(settingsDir);
    }
    // Runs before each test and each data row. The tables have to be new, since the tests below
    // count on ids given out from 1 in the order of the inserts.
    void init()
    {
        testdb::fresh();
        testsupport::useCurrentSession();
        // The composer takes its lines and text from the settings when it opens, so anything kept
        // by an earlier test would already be in the next one's grid.
        QSettings().clear();
        gSimNo = Sim;
        testsupport::grantAllRights({QStringLiteral("mnuSmsSender")});     // the queue buttons read them when pressed
        db::Connection &c = gConnection();
        session = testsupport::currentSession();
        otherSession = testsupport::addSession(99, QStringLiteral("ZZ Old Session"));
        {
            const testdb::FixtureWrite fixture;
            // Physics becomes course 1 and Chemistry course 2; the students below refer to them by
            // these numbers.
            c.exec(QStringLiteral("INSERT INTO CourseInfo (CourseName, Discontinue) VALUES ('Physics', 0), ('Chemistry', 0)"));
        }
        // The order gives the student ids: Ali 1, Sara 2, Omar 3, Zain 4. It differs from the
        // order of the roll numbers, so that sorting can be seen. Omar has a NULL cell number, for
        // the line that cannot be sent.
        const QVariantList rows[] = {
            {session, "R-3", "Ali", "Khan", "03001234567", 1},
            {session, "R-1", "Sara", "Ahmed", "03007654321", 2},
            {session, "R-2", "Omar", "Butt", QVariant(QMetaType::fromType<QString>()), 1},
            {otherSession, "R-4", "Zain", "Malik", "03009999999", 1},
        };
        {
            const testdb::FixtureWrite fixture;
            for (const QVariantList &r : rows)
                c.exec(QStringLiteral("INSERT INTO StudentsInfo (SessionID, RollNo, StudentName, FatherName, CellNo, CourseID, Discontinue) "
                                      "VALUES (?, ?, ?, ?, ?, ?, 0)"), r);
            // Group 4 is the one the tests load as "Business". Bano's number has four digits and
            // must be left out when queueing, and the names are inserted out of alphabetical
            // order.
            c.exec(QStringLiteral("INSERT INTO PhoneBook (Name, CellNo, GroupID) VALUES ('Zia', '03001112222', 4), "
                                  "('Adil', '03003334444', 1), ('Bano', '0300', 4)"));
            // The doubled quote is SQL for the city D'Kot, a name that would break any statement
            // built by plain joining of text. Two rows match D'Kot with NetOne; the other two
            // differ in the city or in the network and must be filtered out.
            c.exec(QStringLiteral("INSERT INTO MobileSeries (City, Network, SeriesCode) VALUES ('D''Kot', 'NetOne', '3150000'), "
                                  "('D''Kot', 'NetOne', '45'), ('Lahore', 'NetOne', '3160000'), ('D''Kot', 'NetTwo', '3330000')"));
        }
    }

    // ---- mobile series ----

    void mobileSeries()
    {
        auto w = testsupport::openWindow<frm_MobileSeries>();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        MessageAnswerer answers;
        auto *city = child<QComboBox>(w.get(), "dbc_City");
        auto *network = child<QComboBox>(w.get(), "dbc_Network");
        // Four rows but two cities: D'Kot stands in three of them and is listed once.
        QCOMPARE(city->count(), 2);
        QCOMPARE(w->panelText(), QStringLiteral("Mobile Series Data Loading..."));
        // Nothing is chosen yet. The export button asks for the city first; the show button is
        // tried below with a city but no network.
        child<QPushButton>(w.get(), "Cmd_Export")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Please Select A Valid City To View its Series..."));
        choose(city, QStringLiteral("D'Kot"));
        child<QPushButton>(w.get(), "cmd_ShowReport")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Please Select A Valid Network To View its Series..."));
        choose(network, QStringLiteral("NetOne"));
        QCOMPARE(child<QLineEdit>(w.get(), "txt_FileName")->text(), QStringLiteral("NetOne D'Kot"));
        child<QPushButton>(w.get(), "cmd_ShowReport")->click();
        // The two D'Kot series of NetOne, without the Lahore one and the NetTwo one.
        QCOMPARE(gridColumn(w.get(), 3), (QStringList{"3150000", "45"}));
        QCOMPARE(w->panelText(), QStringLiteral("Total Records Found....2"));

        auto *range = child<QLineEdit>(w.get(), "txt_Range");
        auto *body = child<QTextEdit>(w.get(), "txt_Body");
        // The range is good here, so the refusal can come from the body alone: spaces by
        // themselves count as no text.
        range->setText(QStringLiteral("3"));
        body->setPlainText(QStringLiteral("   "));
        child<QPushButton>(w.get(), "Cmd_Export")->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Enter The SMS Body "));
        // Now the body is good and the range is not. The leading space in the body is deliberate:
        // the query further down finds the rows by the text with its space, so the body must be
        // stored untrimmed.
        range->setText(QStringLiteral("0"));
        body->setPlainText(QStringLiteral(" New package"));
        child<QPushButton>(w.get(), "Cmd_Export")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Series Range is missing...."));
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM ComRecords")), QStringList{"0"});

        range->setText(QStringLiteral("3"));
        child<QPushButton>(w.get(), "Cmd_Export")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Your data sms has been inserted in database\nNow Use Modem to Sent SMS..."));
        // Each series gives as many numbers as the range, counting up from its code with a 0 in
        // front: 3150000 with a range of 3 gives 03150000 to 03150002, and 45 gives 045 to 047.
        // Unlike the composer, this window does not hold the numbers to 11 digits.
        QCOMPARE(column(QStringLiteral("SELECT ToNo FROM ComRecords WHERE Body = ' New package' ORDER BY SrNo")),
                 (QStringList{"03150000", "03150001", "03150002", "045", "046", "047"}));
        {
            const testdb::FixtureWrite fixture;
            // Emptied so that the next query, which has no condition on the body, sees the rows of
            // the next press alone.
            gConnection().exec(QStringLiteral("DELETE FROM ComRecords"));
        }
        // A decimal point is accepted, but 2.5 gives two numbers of each series, not three.
        range->setText(QStringLiteral("2.5"));
        child<QPushButton>(w.get(), "Cmd_Export")->click();
        QCOMPARE(column(QStringLiteral("SELECT ToNo FROM ComRecords ORDER BY SrNo")),
                 (QStringList{"03150000", "03150001", "045", "046"}));

        // A range beyond what one run may queue is refused before any number is made.
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("DELETE FROM ComRecords"));
        }
        // One past the limit, the smallest range that must be refused.
        range->setText(QString::number(sms::kMaxSeriesRange + 1));
        child<QPushButton>(w.get(), "Cmd_Export")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Series Range can't be more than 100000 numbers of each series..."));
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM ComRecords")), QStringList{"0"});
        // The same request without the window: queueSeries() keeps the limit itself and returns
        // the very message that the window showed. A caller that skips the window's checks is held
        // to it too.
        const QString queued = testdb::asPress([] {
            return sms::queueSeries(gConnection(), Sim, sms::mobileSeries(gConnection(), QStringLiteral("D'Kot"), QStringLiteral("NetOne")),
                                    sms::kMaxSeriesRange + 1, QStringLiteral("x"));
        });
        QCOMPARE(queued, answers.last().text);

        // A pasted range that is no plain number is refused, not read by its leading digits.
        for (const char *pasted : {"1,500", "-2", "3abc"}) {
            // setText() does not go through a validator as typing does, so the check made on the
            // press is what counts. Read by their leading digits, "1,500" would pass as 1 and
            // "3abc" as 3.
            range->setText(QString::fromLatin1(pasted));
            child<QPushButton>(w.get(), "Cmd_Export")->click();
            // The negative number has a message of its own; the other two share one.
            QCOMPARE(answers.last().text, pasted[0] == '-' ? QStringLiteral("Series Range cannot be negative.")
                                                           : QStringLiteral("Series Range takes a number (digits and one decimal point)."));
            QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM ComRecords")), QStringList{"0"});
        }
    }

    void longSeriesListShowsItsLastTwenty()
    {
        // Codes 3200000 to 3200029, more than the grid can show at once, so the position it
        // scrolls to can be tested.
        for (int i = 0; i < 30; ++i) {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO MobileSeries (City, Network, SeriesCode) VALUES ('Multan', 'NetOne', ?)"),
                               {QString::number(3200000 + i)});
        }
        auto w = testsupport::openWindow<frm_MobileSeries>();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        choose(child<QComboBox>(w.get(), "dbc_City"), QStringLiteral("Multan"));
        choose(child<QComboBox>(w.get(), "dbc_Network"), QStringLiteral("NetOne"));
        child<QPushButton>(w.get(), "cmd_ShowReport")->click();
        auto *grid = child<QTableWidget>(w.get(), "Grid");
        // Which row ends up on top depends on the height of the viewport, and that is not settled
        // until the window has been laid out.
        QTRY_VERIFY(grid->viewport()->height() > 100);
        child<QPushButton>(w.get(), "cmd_ShowReport")->click();       // shown again, once the grid has its height
        QCOMPARE(grid->rowCount(), 30);
        // Rows count from 0, so with row 10 on top the rows 10 to 29 follow, the last twenty of
        // thirty. The comparison is retried because the scrolling may settle after the click.
        QTRY_COMPARE(grid->rowAt(0), 10);     // the eleventh series on top, as its 31-line grid counts the header
    }

    // ---- group composer ----

    void loadByFilters()
    {
        auto w = testsupport::openWindow<frm_SMSComposer1>();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto *sessions = child<QComboBox>(w.get(), "dbc_Session");
        QCOMPARE(sessions->currentIndex(), 0);
        // The entries carry the session id as their data, so the choice does not depend on how the
        // session is written in the list.
        sessions->setCurrentIndex(sessions->findData(session));
        child<QPushButton>(w.get(), "Cmd_Load")->click();
        // Sorted by roll number, not by insertion, and without R-4 of the other session.
        QCOMPARE(gridColumn(w.get(), 2), (QStringList{"R-1", "R-2", "R-3"}));
        QCOMPARE(gridColumn(w.get(), 3).last(), QStringLiteral("Ali - Khan"));
        // The NULL cell number shows as an empty text and its line stays in the list; it is left
        // out when queueing, not when loading.
        QCOMPARE(gridColumn(w.get(), 4), (QStringList{"03007654321", "", "03001234567"}));
        // The ids follow the lines of the grid: R-1 is student 2, R-2 is 3 and R-3 is 1.
        QCOMPARE(w->studentIds(), QStringLiteral("2,3,1"));
        choose(child<QComboBox>(w.get(), "dbc_Course"), QStringLiteral("Physics"));
        child<QPushButton>(w.get(), "Cmd_Load")->click();
        // The course narrows the session further: R-1 is in Chemistry. The earlier three lines are
        // gone, so loading replaces the grid and does not add to it.
        QCOMPARE(gridColumn(w.get(), 2), (QStringList{"R-2", "R-3"}));
        sessions->setCurrentIndex(sessions->findData(otherSession));
        child<QPushButton>(w.get(), "Cmd_Load")->click();
        // Physics is still chosen and Zain is in it, so both filters hold together here.
        QCOMPARE(gridColumn(w.get(), 2), QStringList{"R-4"});
        // A phone-book group, or the whole book by name.
        choose(child<QComboBox>(w.get(), "Cbo_Group"), QStringLiteral("Business"));
        child<QPushButton>(w.get(), "cmd_LoadGroup")->click();
        QCOMPARE(gridColumn(w.get(), 3), (QStringList{"Bano", "Zia"}));
        // Index -1 means that no group is chosen, and then the whole phone book is loaded.
        child<QComboBox>(w.get(), "Cbo_Group")->setCurrentIndex(-1);
        child<QPushButton>(w.get(), "cmd_LoadGroup")->click();
        QCOMPARE(gridColumn(w.get(), 3), (QStringList{"Adil", "Bano", "Zia"}));
        child<QCheckBox>(w.get(), "Chk_ClearGrid")->click();
        QCOMPARE(child<QTableWidget>(w.get(), "Grid")->rowCount(), 0);
    }

    void savedIdList_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("ids");
        // A part that is not a plain number is dropped whole. Read by its leading digit, "2;DROP"
        // would bring in student 2, who exists and would show up in the grid.
        QTest::newRow("junk") << "1,2;DROP" << QStringList{"1"};
        QTest::newRow("empty") << "" << QStringList{};
        // Student 4 belongs to the other session: the saved list is read by id, whatever the
        // session.
        QTest::newRow("empty parts") << "3,,4" << QStringList{"3", "4"};
    }
    void savedIdList()
    {
        QFETCH(QString, saved);
        // Written before the window opens, because the list is loaded on opening; no button is
        // pressed in this test.
        QSettings().setValue(QStringLiteral("SC/STUDENTS IDs"), saved);
        auto w = testsupport::openWindow<frm_SMSComposer1>();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTEST(gridColumn(w.get(), 1), "ids");
        QCOMPARE(w->panelText(2), QStringLiteral(" Character: 0"));
    }

    // Both buttons that queue read the login's rights under the message sender's key when pressed
    // (another desk may have cut them since the window opened): without the right to add, the
    // entry is left as it is and nothing is queued.
    void queueingReadsTheRightsWhenPressed_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<QString>("rights");
        // Two windows by two sets of rights, four rows. The second set shows that holding other
        // rights does not stand in for the right to add.
        for (const bool series : {true, false}) {
            const char *window = series ? "mobile series" : "group composer";
            QTest::addRow("%s, nothing", window) << series << QStringLiteral("NOTHING");
            QTest::addRow("%s, all but add", window) << series << QStringLiteral("EDIT DELETE PRINT");
        }
    }
    void queueingReadsTheRightsWhenPressed()
    {
        QFETCH(bool, series);
        QFETCH(QString, rights);
        // The two windows are of different types, so each is handed over to a pointer of their
        // common base. QWidget's destructor is virtual, and the right window is deleted.
        std::unique_ptr<QWidget> w = series ? std::unique_ptr<QWidget>(testsupport::openWindow<frm_MobileSeries>().release())
                                            : std::unique_ptr<QWidget>(testsupport::openWindow<frm_SMSComposer1>().release());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Everything a press needs is filled in for either window, so that the missing right is
        // the sole reason left to refuse it.
        if (series) {
            choose(child<QComboBox>(w.get(), "dbc_City"), QStringLiteral("D'Kot"));
            choose(child<QComboBox>(w.get(), "dbc_Network"), QStringLiteral("NetOne"));
            child<QLineEdit>(w.get(), "txt_Range")->setText(QStringLiteral("3"));
        } else {
            child<QComboBox>(w.get(), "dbc_Session")->setCurrentIndex(child<QComboBox>(w.get(), "dbc_Session")->findData(session));
            child<QPushButton>(w.get(), "Cmd_Load")->click();
        }
        child<QTextEdit>(w.get(), "txt_Body")->setPlainText(QStringLiteral("Meeting on Monday"));
        // The rights are cut after the window is open and filled. A window that had kept the
        // rights from its opening would queue the message here.
        testsupport::grantRights({{QStringLiteral("mnuSmsSender"), rights}});
        MessageAnswerer answers;
        child<QPushButton>(w.get(), series ? "Cmd_Export" : "Cmd_InsertSMS")->click();
        // Exactly one message: the refusal comes before the question whether to send.
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("You are not allowed to send SMS.")});
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM ComRecords")), QStringList{"0"});
        QCOMPARE(child<QTextEdit>(w.get(), "txt_Body")->toPlainText(), QStringLiteral("Meeting on Monday"));
    }

    void removeLinesAndQueue()
    {
        auto w = testsupport::openWindow<frm_SMSComposer1>();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        child<QComboBox>(w.get(), "dbc_Session")->setCurrentIndex(child<QComboBox>(w.get(), "dbc_Session")->findData(session));
        MessageAnswerer answers;
        child<QTextEdit>(w.get(), "txt_Body")->setPlainText(QStringLiteral("Meeting on Monday"));
        // The body is already filled in, so the empty grid is what stops this press.
        child<QPushButton>(w.get(), "Cmd_InsertSMS")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Sorry, Empty Grid data Not Allowed to save...."));
        child<QPushButton>(w.get(), "Cmd_Load")->click();
        auto *grid = child<QTableWidget>(w.get(), "Grid");
        // Qt's item views report a double click on the item that was pressed just before, so a
        // plain click on the same cell goes first. The row is looked up on each call, as the lines
        // move up after a removal.
        auto doubleClick = [&](int row) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 3)).center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 3)).center());
        };
        // Answered with No, the question leaves all three lines. The second double click has no
        // answer pushed for it and goes through to the removal.
        answers.push(QMessageBox::No);
        doubleClick(0);
        QCOMPARE(answers.last().text, QStringLiteral("Are you sure Want to remove selected line Entry..."));
        QCOMPARE(grid->rowCount(), 3);
        doubleClick(0);
        // The remaining lines keep their numbers 2 and 3; they are not counted again from 1.
        QCOMPARE(gridColumn(w.get(), 0), (QStringList{"2", "3"}));
        // The line without a cell number is skipped.
        answers.clear();
        child<QPushButton>(w.get(), "Cmd_InsertSMS")->click();
        // The question comes first, then the result. Of the two lines left, R-2 has no cell number
        // and is counted as left out.
        QCOMPARE(answers.texts(), (QStringList{"Are you sure want to send this sms to selected students",
                                               "Your SMS data has been saved in databae...\n"
                                               "1 of 2 lines were left out: their cell numbers are not of 11 digits."}));
        // The sender's number is part of the condition, so a row queued under another number would
        // be missing here.
        QCOMPARE(column(QStringLiteral("SELECT ToNo FROM ComRecords WHERE Body = 'Meeting on Monday' AND FromNo = '03001110000'")),
                 QStringList{"03001234567"});
        // From the bottom up: with row 0 removed first, there would be no row 1 left to click.
        doubleClick(1);
        doubleClick(0);
        QCOMPARE(grid->rowCount(), 0);

        // Phone-book lines are queued the same way; a short number is left out.
        choose(child<QComboBox>(w.get(), "Cbo_Group"), QStringLiteral("Business"));
        child<QPushButton>(w.get(), "cmd_LoadGroup")->click();
        child<QPushButton>(w.get(), "Cmd_InsertSMS")->click();
        // The first number is from the earlier press, the second is Zia's; Bano's 0300 is not
        // there.
        QCOMPARE(column(QStringLiteral("SELECT ToNo FROM ComRecords ORDER BY SrNo")), (QStringList{"03001234567", "03001112222"}));

        // With no line left that can be sent, nothing is queued and the window says so.
        doubleClick(1);
        QCOMPARE(gridColumn(w.get(), 3), QStringList{"Bano"});
        answers.clear();
        child<QPushButton>(w.get(), "Cmd_InsertSMS")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Nothing was queued: no line has a cell number of 11 digits (1 left out)."));
        // Still the two rows of the earlier presses.
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM ComRecords")), QStringList{"2"});
    }

    void keptBetweenOpenings()
    {
        {
            auto w = testsupport::openWindow<frm_SMSComposer1>();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            child<QComboBox>(w.get(), "dbc_Session")->setCurrentIndex(child<QComboBox>(w.get(), "dbc_Session")->findData(session));
            child<QPushButton>(w.get(), "Cmd_Load")->click();
            // One character more than a single message holds, so that the counters read below have
            // to count in parts.
            child<QTextEdit>(w.get(), "txt_Body")->setPlainText(QString(161, QLatin1Char('x')));
            // Closing is what keeps the state. The block then destroys this window before the
            // second one opens, so nothing can be passed on except through what was kept.
            w->close();
        }
        auto w = testsupport::openWindow<frm_SMSComposer1>();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(gridColumn(w.get(), 2), (QStringList{"R-1", "R-2", "R-3"}));
        QCOMPARE(child<QTextEdit>(w.get(), "txt_Body")->toPlainText(), QString(161, QLatin1Char('x')));
        QCOMPARE(w->panelText(2), QStringLiteral(" Character: 161"));
        QCOMPARE(w->panelText(3), QStringLiteral(" SMS: 2"));
        // Two parts hold 153 characters each, 306 together, and 306 - 161 leaves 145.
        QCOMPARE(w->panelText(4), QStringLiteral(" Characters Left: 145"));
    }

    void printedList()
    {
        auto w = testsupport::openWindow<frm_SMSComposer1>();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        MessageAnswerer answers;
        printing::ReportCapture capture;
        // The grid is empty, so this press brings a message and no report; the count of 1 after
        // the second press confirms it.
        child<QPushButton>(w.get(), "Cmd_Print")->click();
        QCOMPARE(answers.last().text, QStringLiteral("No Data Found To Preview Report...."));
        QCOMPARE(answers.last().title, QStringLiteral("Preview Report"));
        child<QComboBox>(w.get(), "dbc_Session")->setCurrentIndex(child<QComboBox>(w.get(), "dbc_Session")->findData(session));
        child<QPushButton>(w.get(), "Cmd_Load")->click();
        child<QPushButton>(w.get(), "Cmd_Print")->click();
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QCOMPARE(r.reportTitle(), QStringLiteral("Students Meeting Send SMS Report"));
        QCOMPARE(r.dataSource().rowCount(), 3);
        QCOMPARE(r.parameterValue(1).toString(), gCompanyName);
        // Compared by its beginning because the date at the end changes from day to day. Filters
        // that are not chosen keep their labels with nothing after them.
        QVERIFY(r.parameterValue(2).toString().startsWith(QStringLiteral("Session: ") + child<QComboBox>(w.get(), "dbc_Session")->currentText()
                                                          + QStringLiteral(", College: , Course: , Section: , Date: ")));
        QCOMPARE(r.parameterValue(3).toString(), gLetterHeadFooter);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        r.exportPdf(pdf);
        QProcess text;
        // Needs pdftotext on the path of the machine that runs the tests. If it cannot be started,
        // waitForFinished() returns false and the test fails there. The last argument sends the
        // text to standard output.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        // Looks for pieces from the head, the lines, the total and the foot, so a part that is
        // missing from the printed page is named by the failing check.
        for (const char *expected : {"Marlo Test Hotel", "Students Meeting Send SMS Report", "Sara - Ahmed", "03007654321",
                                     "Ali - Khan", "Total Students: 3", "Mall Road"})
            QVERIFY2(page.contains(QLatin1String(expected)), expected);
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included
// below, after the class.
MARLO_DB_TEST_MAIN(TestGroupSms)
#include "tst_groupsms.moc"

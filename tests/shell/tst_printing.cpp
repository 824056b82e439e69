// The printing sequence every window follows and the report viewer window: no rows, Auto Print,
// one viewer per report, parameter 1, errors shown without ending the program, the query step
// with bound values, and the viewer's Esc, zoom, save as PDF and print.
#include "config.h"
#include "db.h"
#include "frm_ReportViewer.h"
#include "msganswer.h"
#include "printing.h"
#include "report.h"
#include "reportviewer.h"
#include "testdb.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using printing::Outcome;
using printing::PrintJob;

namespace {

// Runs the external pdftotext tool, where "-" sends the text to standard output, and waits up to
// 30 seconds. If the tool cannot start or the PDF does not exist, the result is an empty string,
// so a caller's check on the text fails instead of crashing. Machines that run these tests need
// the tool on their path.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Collects the viewers that are top-level windows and visible. Qt promises no order for that list,
// so tests with more than one viewer cannot take the first entry as the first one opened.
QList<frm_ReportViewer *> viewers()
{
    QList<frm_ReportViewer *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<frm_ReportViewer *>(w); v && v->isVisible()) out << v;
    return out;
}

// The smallest data that counts as something to print: one account in the nine columns of the
// chart report, with Remarks null so that an empty field is filled as well.
Recordset chartRows()
{
    return Recordset({"AccountNo", "AccountTitle", "AccountType", "AccountNature", "ParentAccount", "AccountLevel",
                      "Remarks", "Discontinue", "ReadOnly"},
                     {{110001, "Cash In Hand", "ASSETS", "Detail", 110000, 3, QVariant(), 0, 1}});
}

// The parameter list starts at the report's parameter 2, because printReport puts the company name
// in as parameter 1. The zoom of 120 is a request that a narrow screen overrides, see
// viewerZoomRule.
PrintJob chartJob(bool autoPrint = false)
{
    PrintJob job;
    job.method = &Cls_Marlo::rpt_COA_Report;
    job.title = QStringLiteral("Chart Of Accounts");
    job.parameters = {QStringLiteral("Mall Road, Lahore")};
    job.autoPrint = autoPrint;
    job.zoom = 120;
    return job;
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        gCompanyName = QStringLiteral("Marlo Grand Hotel");
        // Both dialogs are answered as cancelled (false, and an empty path) and counted, so a
        // dialog nobody expected cannot block the run and shows up in m_dialogs.
        ui::setPrintDialogHook([this](QPrinter &) { ++m_dialogs; return false; });
        ui::setSaveFileHook([this](const QString &, const QString &) { ++m_dialogs; return QString(); });
        // Qt Test runs all test functions on one object, so the count would otherwise carry over
        // from the test before.
        m_dialogs = 0;
    }
    void cleanup()
    {
        // A viewer left open would be found by viewers() in the next test and spoil its counts.
        for (frm_ReportViewer *v : viewers()) delete v;
        // Hooks set inside a test hold references to its local variables, which are gone by now,
        // so they have to be dropped before anything prints again.
        printing::setPrinterHook({});
        ui::setPrintDialogHook({});
        ui::setSaveFileHook({});
    }

    void noRowsShowsTheMessageAndNoViewer()
    {
        MessageAnswerer answers;
        // A column but no row. What counts as no data is the missing row, and auto print makes no
        // difference: two calls, two messages.
        const Recordset none({"AccountNo"}, {});
        QCOMPARE(printing::printReport(none, chartJob()), Outcome::NoData);
        QCOMPARE(printing::printReport(none, chartJob(true)), Outcome::NoData);
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.last().text, QStringLiteral("No Data Found To Preview Report...."));
        QCOMPARE(answers.last().title, QStringLiteral("Preview Report"));
        QCOMPARE(answers.last().icon, ui::Icon::Information);
        QVERIFY(viewers().isEmpty());
    }

    void autoPrintPrintsWithoutDialogOrViewer()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("printed.pdf"));
        // The hook gets the printer before the report is drawn and turns it into a PDF file, so
        // auto print can be checked on a machine without a printer.
        printing::setPrinterHook([&](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
        });
        MessageAnswerer answers;
        QCOMPARE(printing::printReport(chartRows(), chartJob(true)), Outcome::Printed);
        QCOMPARE(answers.count(), 0);
        QCOMPARE(m_dialogs, 0);
        QVERIFY(viewers().isEmpty());
        const QString text = pdfText(file);
        QVERIFY2(text.contains(QLatin1String("Chart Of Accounts")) && text.contains(QLatin1String("Marlo Grand Hotel"))
                 && text.contains(QLatin1String("Cash In Hand")), qPrintable(text));
    }

    void eachCallOpensItsOwnViewer()
    {
        QCOMPARE(printing::printReport(chartRows(), chartJob()), Outcome::Shown);
        PrintJob second = chartJob();
        second.title = QStringLiteral("Opening Balances Of 2024");
        second.method = &Cls_Marlo::rpt_TrialBalanceReport2;
        // These become parameters 2, 3 and 4, the last of them a number.
        second.parameters = {QStringLiteral("Dated: 05-Mar-2024"), QStringLiteral("Mall Road"), 2};
        QCOMPARE(printing::printReport(Recordset({"a", "b", "c", "d", "e"}, {{110001, "Cash In Hand", 500, 0, 0}}), second),
                 Outcome::Shown);
        const QList<frm_ReportViewer *> open = viewers();
        QCOMPARE(open.size(), 2);
        // The titles are sorted before they are compared because the order of the viewers is not
        // fixed.
        QStringList titles;
        for (frm_ReportViewer *v : open) {
            QCOMPARE(v->windowTitle(), QStringLiteral("Report Viewer"));
            QCOMPARE(v->CRViewer->objectName(), QStringLiteral("CRViewer"));
            QCOMPARE(v->CRViewer->pageCount(), 1);
            // The offscreen screen is 800 pixels (12000 twips) wide: the page width is fitted.
            QCOMPARE(v->CRViewer->zoom(), 1);
            QVERIFY(!v->grab().isNull());   // the pages paint
            titles << v->Temp->reportTitle();
        }
        titles.sort();
        QCOMPARE(titles, (QStringList{"Chart Of Accounts", "Opening Balances Of 2024"}));

        // Esc closes only the viewer it was pressed in.
        QPointer<frm_ReportViewer> first = open[0], other = open[1];
        QTest::keyClick(first->CRViewer->findChild<QWidget *>(QStringLiteral("scr_Pages")), Qt::Key_Escape);
        // Waits with the event loop running, since the window may go on a later turn of the loop
        // than the key press.
        QTRY_VERIFY(first.isNull());
        QVERIFY(!other.isNull() && other->isVisible());
    }

    void viewerZoomRule_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("zoom");
        // Up to 15000 twips the answer is 1, which fits the page width, whatever was requested;
        // above that the request stands. At 15 twips a pixel, 15000 is 1000 pixels and still gives
        // 1, while 15015 is 1001 pixels and gives the requested 125.
        QTest::newRow("1000 pixels at 15 twips") << 15000 << 120 << 1;
        QTest::newRow("smaller") << 12000 << 150 << 1;
        QTest::newRow("one pixel wider") << 15015 << 125 << 125;
        QTest::newRow("wide screen") << 28800 << 100 << 100;
    }
    void viewerZoomRule()
    {
        QFETCH(int, twips);
        QFETCH(int, requested);
        QFETCH(int, zoom);
        QCOMPARE(printing::viewerZoom(twips, requested), zoom);
    }

    void parameterOneIsTheCompanyName()
    {
        // While this object lives, printReport hands over the finished report and returns
        // Captured. That holds for an auto print job too, so no printer hook is needed here.
        printing::ReportCapture capture;
        PrintJob job = chartJob(true);
        QCOMPARE(printing::printReport(chartRows(), job), Outcome::Captured);
        QCOMPARE(capture.count(), 1);
        const printing::CapturedPrint &p = capture.last();
        QCOMPARE(p.report->templateName(), QStringLiteral("rpt_COA_Report"));
        QCOMPARE(p.report->reportTitle(), QStringLiteral("Chart Of Accounts"));
        QCOMPARE(p.report->parameterValue(1).toString(), QStringLiteral("Marlo Grand Hotel"));
        QCOMPARE(p.report->parameterValue(2).toString(), QStringLiteral("Mall Road, Lahore"));
        QCOMPARE(p.report->dataSource().rows(), chartRows().rows());
        QVERIFY(p.report->savedDataDiscarded());
        QVERIFY(p.autoPrint);
        QVERIFY(viewers().isEmpty());
    }

    void subreportsAreHandedTheirRows()
    {
        printing::ReportCapture capture;
        PrintJob job = chartJob();
        // The callback runs before the report is captured. What it throws is caught inside
        // printReport and comes back as a message and the outcome Failed.
        job.subreports = [](report::Report &r) { r.openSubreport(QStringLiteral("Sub_Income.rpt")); };
        MessageAnswerer answers;
        // The chart of accounts has no subreports: the engine's error is shown, nothing captured.
        QCOMPARE(printing::printReport(chartRows(), job), Outcome::Failed);
        QCOMPARE(capture.count(), 0);
        QVERIFY(answers.last().text.contains(QLatin1String("has no subreport \"Sub_Income.rpt\"")));
    }

    void errorsAreShownAndNothingPrinted_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::newRow("template missing") << 0 << "Report template \"rpt_Missing\" is not available.";
        QTest::newRow("parameter beyond the template's") << 1 << "has no parameter 3";
        QTest::newRow("a column its field cannot take") << 2 << "cannot fill the field AccountNo (long)";
        QTest::newRow("no such printer") << 3 << "No printer is available to print the report.";
    }
    void errorsAreShownAndNothingPrinted()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        // Only the printer case asks for auto print, as that is the path that goes to a printer at
        // once.
        PrintJob job = chartJob(which == 3);
        Recordset rows = chartRows();
        if (which == 0)
            job.makeReport = [] { return std::make_shared<report::Report>(report::loadTemplate(QStringLiteral(":/reports/rpt_Missing.json"))); };
        // The company name and the address are parameters 1 and 2, so one more value becomes
        // parameter 3, which the template does not have.
        if (which == 1) job.parameters << QStringLiteral("one too many");
        // The field is a long, and this text cannot be turned into a number.
        if (which == 2) rows = Recordset({"AccountNo"}, {{QStringLiteral("not a number")}});
        if (which == 3) printing::setPrinterHook([](QPrinter &p) { p.setPrinterName(QStringLiteral("No Such Printer 42")); });
        MessageAnswerer answers;
        QCOMPARE(printing::printReport(rows, job), Outcome::Failed);
        QCOMPARE(answers.count(), 1);
        QVERIFY2(answers.last().text.contains(text), qPrintable(answers.last().text));
        QCOMPARE(answers.last().icon, ui::Icon::Critical);
        QVERIFY(viewers().isEmpty());
    }

    void queryStepRunsWithBoundValues()
    {
        db::Connection &c = testdb::freshEmpty();
        {
            // The write pass ends with this block, so the query step below runs without one.
            const testdb::FixtureWrite fixture;
            c.exec(QStringLiteral("CREATE TABLE acc (no INTEGER, title VARCHAR(150))"));
            c.exec(QStringLiteral("INSERT INTO acc VALUES (?, ?)"), {110001, QStringLiteral("Cash In Hand")});
            // The apostrophes would end a quoted SQL string early. Finding row 110002 through this
            // name shows that the value is bound and not pasted into the statement.
            c.exec(QStringLiteral("INSERT INTO acc VALUES (?, ?)"), {110002, QStringLiteral("O'Brien's Bank")});
        }
        printing::ReportCapture capture;
        const QString sql = QStringLiteral("SELECT no, title FROM acc WHERE title = ?");
        QCOMPARE(printing::printReport(sql, {QStringLiteral("O'Brien's Bank")}, chartJob()), Outcome::Captured);
        QCOMPARE(capture.last().report->dataSource().rowCount(), 1);
        QCOMPARE(capture.last().report->dataSource().value(0, 0).toLongLong(), 110002);
        // Created after the first print, so it counts the two calls below: entry 0 is the no data
        // message, entry 1 the database error.
        MessageAnswerer answers;
        QCOMPARE(printing::printReport(sql, {QStringLiteral("nobody")}, chartJob()), Outcome::NoData);
        QCOMPARE(printing::printReport(QStringLiteral("SELECT * FROM no_such_table"), {}, chartJob()), Outcome::Failed);
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.seen().at(1).icon, ui::Icon::Critical);
        // Still the one report from the first call; neither the empty result nor the failed query
        // was captured.
        QCOMPARE(capture.count(), 1);
    }

    void viewerSavesPdfAndPrintsThroughTheDialog()
    {
        QCOMPARE(printing::printReport(chartRows(), chartJob()), Outcome::Shown);
        // value(0) gives a null pointer for an empty list, so a missing viewer fails the next
        // check and does not crash the test.
        frm_ReportViewer *v = viewers().value(0);
        QVERIFY(v);
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("saved.pdf")), printed = dir.filePath(QStringLiteral("printed.pdf"));
        QString suggested;
        // Replaces the cancelling hook from init. The suggested name is kept to show that it is
        // built from the report title.
        ui::setSaveFileHook([&](const QString &, const QString &s) { suggested = s; return saved; });
        v->saveAsPdf();
        QVERIFY(suggested.endsWith(QLatin1String("Chart Of Accounts.pdf")));
        QVERIFY(pdfText(saved).contains(QLatin1String("Cash In Hand")));

        int asked = 0;
        // The file name is set on both calls, so a viewer that printed in spite of the cancel
        // would leave a file behind. The first call compares 1 > 1 and cancels, the second 2 > 1
        // and accepts.
        ui::setPrintDialogHook([&](QPrinter &p) {
            ++asked;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(printed);
            return asked > 1;   // cancelled the first time
        });
        v->print();
        QVERIFY(!QFile::exists(printed));
        v->print();
        QCOMPARE(asked, 2);
        QVERIFY(pdfText(printed).contains(QLatin1String("Marlo Grand Hotel")));
    }

private:
    int m_dialogs = 0;
};

MARLO_DB_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"

/*
 * Turns a query or ready rows into a report and sends it to one of three places: the active
 * capture, the printer or a new viewer window. The query overload only fetches the rows and passes
 * them on; the other refuses an empty set, builds the report with prepareReport() and then picks
 * the destination. Errors of the database or the report are shown to the user here and come back
 * as Outcome::Failed. The hooks and the current capture are function-local statics, shared by the
 * whole program.
 */
#include "printing.h"

#include "config.h"
#include "db.h"
#include "dispatch.h"
#include "frm_ReportViewer.h"
#include "msgbox.h"
#include "report.h"
#include "reporterror.h"
#include "workspace.h"

#include "ui/filedialogs.h"
#include "ui/windowhelpers.h"

#include <QApplication>
#include <QMdiArea>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>

Cls_Marlo &gReportLibrary()
{
    static Cls_Marlo library;
    return library;
}

namespace printing {

namespace {
PrinterHook &printerHook() { static PrinterHook h; return h; }
ReportCapture *&currentCapture() { static ReportCapture *c = nullptr; return c; }

// The work area's current child: the window whose print or preview is being shown.
QWidget *printingWindow()
{
    // Takes the first MDI area that has a current child; null when none has one.
    for (QWidget *top : QApplication::topLevelWidgets())
        for (QMdiArea *area : top->findChildren<QMdiArea *>())
            if (QMdiSubWindow *sub = area->currentSubWindow())
                return sub->widget();
    return nullptr;
}
}

// Captures nest: each one remembers the capture it replaces and puts it back, so they must be
// destroyed in the reverse order of their creation.
ReportCapture::ReportCapture() : m_previous(currentCapture()) { currentCapture() = this; }
ReportCapture::~ReportCapture() { currentCapture() = m_previous; }

void setPrinterHook(PrinterHook hook) { printerHook() = std::move(hook); }

int viewerZoom(int screenWidthTwips, int requested)
{
    return screenWidthTwips <= 15000 ? 1 : requested;
}

int primaryScreenTwips()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    // A width of 0 makes viewerZoom() choose page width.
    if (!s) return 0;
    // A twip is 1/1440 inch: at 96 dpi, 1024 pixels give 15360 and keep the requested zoom, while
    // 800 give 12000 and get zoom 1.
    return qRound(s->geometry().width() * 1440.0 / s->logicalDotsPerInchX());
}

void setUpProgramPrinter(QPrinter &printer)
{
    const QString name = QSettings().value(QStringLiteral("Printer/Name")).toString();
    if (!name.isEmpty()) printer.setPrinterName(name);
    // The hook comes last, so it can override the printer name just set.
    if (printerHook()) printerHook()(printer);
}

void printOut(const report::Report &r)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpProgramPrinter(printer);
    r.printOut(printer);
}

std::shared_ptr<report::Report> prepareReport(const Recordset &rows, const PrintJob &job)
{
    // One source of the report is enough; makeReport wins when both are set.
    if (!job.method && !job.makeReport) throw report::Error(QStringLiteral("No report template was named."));
    std::shared_ptr<report::Report> r = job.makeReport ? job.makeReport() : (gReportLibrary().*job.method)();
    r->setReportTitle(job.title);
    if (job.subreports) job.subreports(*r);
    r->setDataSource(rows);
    r->discardSavedData();
    // With the company name as parameter 1, parameters[0] becomes number 2 and parameters[1]
    // number 3; without it they become 1 and 2.
    const int first = job.companyNameFirst ? 2 : 1;
    if (job.companyNameFirst) r->addCurrentValue(1, gCompanyName);
    for (int i = 0; i < job.parameters.size(); ++i) r->addCurrentValue(i + first, job.parameters[i]);
    return r;
}

Outcome printReport(const QString &sql, const QVariantList &binds, const PrintJob &job)
{
    Recordset rows;
    try {
        rows = gConnection().query(sql, binds);
    } catch (const db::Error &e) {
        ui::error(e.message());
        return Outcome::Failed;
    }
    return printReport(rows, job);
}

Outcome printReport(const Recordset &rows, const PrintJob &job)
{
    if (rows.isEmpty()) {
        ui::message(QStringLiteral("No Data Found To Preview Report...."), QStringLiteral("Preview Report"),
                    ui::Icon::Information);
        return Outcome::NoData;
    }
    // A template, the data or the printer that fails ends this print only, with its reason shown.
    try {
        std::shared_ptr<report::Report> r = prepareReport(rows, job);
        // Asked after the report is complete and before autoPrint is looked at, so a capture
        // receives both kinds of print with their data in place.
        if (ReportCapture *capture = currentCapture()) {
            capture->add({r, job.autoPrint, job.zoom});
            return Outcome::Captured;
        }
        if (job.autoPrint) {
            printOut(*r);
            return Outcome::Printed;
        }
        auto *viewer = new frm_ReportViewer;
        // It shows what that window printed, so it follows that window's rights at a log-on.
        viewer->setProperty(shell::kPrintedBy, shell::registeredName(printingWindow()));
        viewer->Temp = r;
        try {
            viewer->loadReport();
        } catch (...) {
            // The viewer has no parent yet, so nothing else would delete it; the outer handlers
            // then show the error.
            delete viewer;
            throw;
        }
        ui::showChildWindow(viewer);
        // Inside an MDI area the viewer's parent is its QMdiSubWindow, and that frame is what has
        // to be maximized.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(viewer->parentWidget())) sub->showMaximized();
        else viewer->showMaximized();
        viewer->setZoom(viewerZoom(primaryScreenTwips(), job.zoom));
        return Outcome::Shown;
    } catch (const report::Error &e) {
        ui::error(e.message());
    } catch (const db::Error &e) {
        ui::error(e.message());
    }
    // Reached only from the two handlers above; other exceptions pass to the caller.
    return Outcome::Failed;
}

} // namespace printing

namespace ui {

namespace {
SaveFileHook &saveHook() { static SaveFileHook h; return h; }
PrintDialogHook &printHook() { static PrintDialogHook h; return h; }
}

void setSaveFileHook(SaveFileHook hook) { saveHook() = std::move(hook); }
void setPrintDialogHook(PrintDialogHook hook) { printHook() = std::move(hook); }

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    // With a hook set, no dialog opens, and parent and filter play no part.
    if (saveHook()) return saveHook()(caption, suggested);
    KeepInFront front(parent);
    return ui::saveFileName(parent, caption, suggested, filter);
}

bool execPrintDialog(QPrinter &printer, QWidget *parent)
{
    if (printHook()) return printHook()(printer);
    KeepInFront front(parent);
    QPrintDialog dialog(&printer, parent);
    blindFileLists(&dialog);    // its file name's completer
    return dialog.exec() == QDialog::Accepted;
}

} // namespace ui

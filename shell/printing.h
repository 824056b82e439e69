#pragma once
// The printing sequence that every window which prints follows: rows, "No Data Found" when
// there are none, a new report of the template, its data, title and parameters (1 is the company
// name unless the job numbers its own from 1), then printed at once (Auto Print) or shown in a new
// report viewer window.
// Also the dialogs of printing (save file, printer), replaceable in tests like message boxes,
// and a capturing sink that keeps what a window hands its report instead of printing it.
#include "cls_marlo.h"
#include "recordset.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;
namespace report { class Report; }

// The program-wide report library, created on its first use and kept.
Cls_Marlo &gReportLibrary();

namespace printing {

struct PrintJob {
    Cls_Marlo::Method method = nullptr;     // the template, e.g. &Cls_Marlo::rpt_SlipD
    QString title;                          // the report's title
    QVariantList parameters;                // parameters 2, 3, ...: parameter 1 is the company name
    bool companyNameFirst = true;           // false: `parameters` are numbered from 1
    bool autoPrint = false;                 // the window's "Auto Print" box is ticked
    int zoom = 100;                         // the routine's own zoom percentage
    // Opens the template's subreports and hands each its rows (and parameters).
    std::function<void(report::Report &)> subreports;
};

enum class Outcome { NoData, Printed, Shown, Captured, Failed };

// The sequence on the rows of a query run on gConnection() with bound values...
Outcome printReport(const QString &sql, const QVariantList &binds, const PrintJob &job);
// ... or on rows the window already has (the report takes a copy).
Outcome printReport(const Recordset &rows, const PrintJob &job);

// Steps up to the parameters, for windows that show the report in a viewer of their own:
// a new report of the template with the rows, title and parameters. Throws report::Error.
std::shared_ptr<report::Report> prepareReport(const Recordset &rows, const PrintJob &job);

// Prints the whole report once on the program's printer (settings "Printer/Name"; empty: the
// default printer) without a dialog. Throws report::Error.
void printOut(const report::Report &report);
// Sets a printer up as the program's printer (name from the settings, or the test hook).
void setUpProgramPrinter(QPrinter &printer);

// The viewer's zoom: 1 (page width) on a screen at most 15000 twips wide, else the routine's own.
int viewerZoom(int screenWidthTwips, int requested);
int primaryScreenTwips();

// Tests: called on the program's printer before anything is printed on it (to print to a PDF file).
using PrinterHook = std::function<void(QPrinter &)>;
void setPrinterHook(PrinterHook hook);

struct CapturedPrint {
    std::shared_ptr<report::Report> report;   // title, rows, parameters and subreports as handed over
    bool autoPrint = false;
    int zoom = 100;
};

// While one is alive, the printing sequence hands its reports here instead of printing or
// showing them; nothing is painted.
class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture &) = delete;
    ReportCapture &operator=(const ReportCapture &) = delete;
    const QList<CapturedPrint> &prints() const { return m_prints; }
    int count() const { return int(m_prints.size()); }
    const CapturedPrint &last() const { return m_prints.last(); }
    void add(const CapturedPrint &p) { m_prints.append(p); }
private:
    QList<CapturedPrint> m_prints;
    ReportCapture *m_previous = nullptr;
};

} // namespace printing

namespace ui {
// The file to save into ("" when cancelled), through the hook when one is set.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter);
// The printer dialog on `printer`: true when the user chose to print.
bool execPrintDialog(QPrinter &printer, QWidget *parent);

using SaveFileHook = std::function<QString(const QString &caption, const QString &suggested)>;
using PrintDialogHook = std::function<bool(QPrinter &)>;
void setSaveFileHook(SaveFileHook hook);
void setPrintDialogHook(PrintDialogHook hook);
} // namespace ui

/*
 * Shows a report in a viewer control and handles its export and print requests. The caller puts
 * the report in Temp and then calls loadReport(); from there the viewer's signals lead to
 * saveAsPdf() and print(), which both take their pages from the viewer. Esc closes the window
 * wherever the focus is, through an event filter on the viewer's controls and a key handler on the
 * window itself.
 */
#include "frm_ReportViewer.h"

#include "layout.h"
#include "msgbox.h"
#include "printing.h"
#include "render.h"
#include "report.h"
#include "reporterror.h"
#include "reportviewer.h"

#include <QDir>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QRegularExpression>
#include <QVBoxLayout>

frm_ReportViewer::frm_ReportViewer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_ReportViewer"));
    setWindowTitle(QStringLiteral("Report Viewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    CRViewer = new report::ReportViewer(this);
    CRViewer->setObjectName(QStringLiteral("CRViewer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CRViewer);
    connect(CRViewer, &report::ReportViewer::exportRequested, this, &frm_ReportViewer::saveAsPdf);
    connect(CRViewer, &report::ReportViewer::printRequested, this, &frm_ReportViewer::print);
    // Key preview: the window sees Esc before any of its controls.
    CRViewer->installEventFilter(this);
    // Covers the controls the viewer has at this moment. Esc in one created later still reaches
    // keyPressEvent if that control does not use the key.
    for (QWidget *w : CRViewer->findChildren<QWidget *>()) w->installEventFilter(this);
}

frm_ReportViewer::~frm_ReportViewer() = default;

// Temp must be set beforehand, and the source must be handed over before viewReport() is called.
void frm_ReportViewer::loadReport()
{
    CRViewer->setReportSource(Temp);
    CRViewer->viewReport();
}

void frm_ReportViewer::setZoom(int level)
{
    CRViewer->setZoom(level);
}

void frm_ReportViewer::saveAsPdf()
{
    QString suggested = Temp ? Temp->reportTitle().trimmed() : QString();
    // Each run of other characters becomes one underscore, so the title can serve as a file name:
    // "A&B: 50%" gives "A_B_ 50_". The fallback name below is for a blank title or no report; a
    // title made wholly of other characters gives "_", not "Report".
    suggested.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _-]+")), QStringLiteral("_"));
    if (suggested.isEmpty()) suggested = QStringLiteral("Report");
    const QString file = ui::getSaveFileName(this, tr("Save Report As PDF"),
                                             QDir::home().filePath(suggested + QStringLiteral(".pdf")),
                                             tr("PDF files (*.pdf)"));
    // An empty name means the user cancelled the dialog.
    if (file.isEmpty()) return;
    try {
        report::writePdf(CRViewer->pagesToOutput(), file);
    } catch (const report::Error &e) {
        ui::error(e.message());
    }
}

void frm_ReportViewer::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The program's printer settings and the full page range go in before the dialog opens, so the
    // user starts from them and can still change them. The pages are fetched after the dialog is
    // confirmed.
    printing::setUpProgramPrinter(printer);
    printer.setFromTo(1, CRViewer->pageCount());
    if (!ui::execPrintDialog(printer, this)) return;
    try {
        report::printDocument(CRViewer->pagesToOutput(), printer);
    } catch (const report::Error &e) {
        ui::error(e.message());
    }
}

void frm_ReportViewer::closeViewer()
{
    // In the workspace the frame around this widget has to close, not just the widget inside it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) sub->close();
    else close();
}

bool frm_ReportViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The viewer is marked for deletion on close, which Qt puts off until control returns to
        // the event loop, so the watched control still exists here. Returning true keeps the key
        // from reaching it.
        closeViewer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frm_ReportViewer::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) { closeViewer(); return; }
    QWidget::keyPressEvent(e);
}

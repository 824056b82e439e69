#pragma once
// The report viewer window: a new child window for every report shown, maximised, Esc closes
// it. It saves the report as PDF and prints it through the printer dialog.
#include <QWidget>
#include <memory>

namespace report { class Report; class ReportViewer; }

class frm_ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit frm_ReportViewer(QWidget *parent = nullptr);
    ~frm_ReportViewer() override;

    std::shared_ptr<report::Report> Temp;      // the report to show, set before loadReport()
    report::ReportViewer *CRViewer = nullptr;

    // Load: the viewer takes Temp and lays it out. Throws report::Error.
    void loadReport();
    void setZoom(int level);
    void saveAsPdf();
    void print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void closeViewer();
};

#pragma once
// The viewer control: shows a laid-out report page by page in a scroll area, with page
// buttons, a zoom list and buttons to save the report as PDF and to print it (what they do
// is the owner's: it answers the two signals).
#include "layout.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

class Report;
class PagesWidget;

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    void setReportSource(std::shared_ptr<Report> report);
    std::shared_ptr<Report> reportSource() const { return m_report; }
    // Lays the report out now and shows its first page. Throws Error.
    void viewReport();
    const Document &document() const { return m_doc; }
    int pageCount() const { return m_doc.pageCount(); }

    // 1 fits the page width into the viewer; any other value is a percentage.
    void setZoom(int level);
    int zoom() const { return m_zoom; }
    double pixelsPerMm() const;            // the scale the pages are shown at now

    int currentPage() const;               // 0-based
    void showPage(int page);

signals:
    void exportRequested();
    void printRequested();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void updateScale();
    void updatePageLabel();

    std::shared_ptr<Report> m_report;
    Document m_doc;
    int m_zoom = 100;
    QScrollArea *m_scroll = nullptr;
    PagesWidget *m_pages = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
};

} // namespace report

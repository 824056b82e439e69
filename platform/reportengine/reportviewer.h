#pragma once
// The viewer control: shows a laid-out report page by page in a scroll area, with page
// buttons, a zoom list and buttons to save the report as PDF and to print it (what they do
// is the owner's: it answers the two signals).
#include "layout.h"

#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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
    // Counts the report's pages and shows the first as soon as it is laid out; the other pages
    // are laid out meanwhile and show as they come. Throws Error.
    void viewReport();
    // The whole laid-out report (waits for the pages still being laid out).
    const Document &document() const;
    int pageCount() const { return m_pageCount; }
    // Pages laid out so far.
    int pagesReady() const { return m_doc.pageCount(); }
    // The pages to save or print: the viewer's own once the whole report is laid out for it (waits
    // for it), otherwise the report laid out anew (throws Error as Report::layout does).
    Document pagesToOutput() const;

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
    void stopLayout();
    void takePages() const;

    std::shared_ptr<Report> m_report;
    mutable Document m_doc;        // the pages laid out so far, as shown
    int m_pageCount = 0;
    // The layout running on its own thread; the pages it finishes wait in m_ready.
    mutable std::thread m_worker;
    std::atomic_bool m_cancel{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_pageCame;
    Document m_ready;
    bool m_done = false;
    bool m_complete = false;       // m_ready holds every page of m_report
    mutable bool m_posted = false;
    int m_zoom = 100;
    QScrollArea *m_scroll = nullptr;
    PagesWidget *m_pages = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
};

} // namespace report

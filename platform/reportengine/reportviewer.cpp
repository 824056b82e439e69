#include "reportviewer.h"

#include "render.h"
#include "report.h"
#include "reporterror.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {
constexpr int kGap = 12;   // pixels between pages and around them
}

// The pages one under the other; paints only the pages in view.
class PagesWidget : public QWidget {
public:
    explicit PagesWidget(QWidget *parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(pal);
    }
    // `pages` is the report's page count; the document may hold fewer yet.
    void setDocument(const Document *doc, int pages, double k)
    {
        m_doc = doc;
        m_k = k;
        const QSizeF page = pageSizePx();
        m_count = doc ? pages : 0;
        resize(int(page.width()) + 2 * kGap, m_count * (int(page.height()) + kGap) + kGap);
        update();
    }
    QSizeF pageSizePx() const { return m_doc ? m_doc->pageSize * m_k : QSizeF(); }
    int pageTop(int page) const { return kGap + page * (int(pageSizePx().height()) + kGap); }
    int pageAt(int y) const
    {
        const int step = int(pageSizePx().height()) + kGap;
        return step > 0 ? qMax(0, (y - kGap / 2) / step) : 0;
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        if (!m_doc) return;
        QPainter p(this);
        const QSizeF page = pageSizePx();
        const int first = pageAt(e->rect().top()), last = pageAt(e->rect().bottom());
        for (int i = first; i <= last && i < m_count; ++i) {
            const QRectF r(kGap, pageTop(i), page.width(), page.height());
            p.fillRect(r, Qt::white);
            if (i >= m_doc->pageCount()) continue;   // still being laid out
            p.setClipRect(r);
            paintPage(p, *m_doc, i, m_k, r.topLeft());
            p.setClipping(false);
        }
    }

private:
    const Document *m_doc = nullptr;
    int m_count = 0;
    double m_k = 1;
};

ReportViewer::ReportViewer(QWidget *parent) : QWidget(parent)
{
    // Made first, so that the pages come first in the focus chain: a window opening on the
    // viewer gives them the keys, not the first page button.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scr_Pages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pages = new PagesWidget(m_scroll);
    m_scroll->setWidget(m_pages);
    m_scroll->setWidgetResizable(false);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updatePageLabel(); });

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    auto button = [&](const QString &text, const QString &name, auto slot) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("|<"), QStringLiteral("cmd_FirstPage"), [this] { showPage(0); });
    button(QStringLiteral("<"), QStringLiteral("cmd_PreviousPage"), [this] { showPage(currentPage() - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lbl_Page"));
    bar->addWidget(m_pageLabel);
    button(QStringLiteral(">"), QStringLiteral("cmd_NextPage"), [this] { showPage(currentPage() + 1); });
    button(QStringLiteral(">|"), QStringLiteral("cmd_LastPage"), [this] { showPage(pageCount() - 1); });
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbo_Zoom"));
    m_zoomBox->addItem(tr("Page Width"), 1);
    for (int z : {50, 75, 100, 110, 120, 125, 150, 200}) m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toInt()); });
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    button(tr("Save as PDF"), QStringLiteral("cmd_ExportPdf"), [this] { emit exportRequested(); });
    button(tr("Print"), QStringLiteral("cmd_Print"), [this] { emit printRequested(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll);
    setZoom(100);

    // The pages take the keys from the start: PageDown and PageUp scroll them, Ctrl+Home and
    // Ctrl+End go to the first and the last page.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_scroll);
    auto *first = new QShortcut(QKeySequence::MoveToStartOfDocument, this, [this] { showPage(0); });
    auto *last = new QShortcut(QKeySequence::MoveToEndOfDocument, this, [this] { showPage(pageCount() - 1); });
    for (QShortcut *key : {first, last})
        key->setContext(Qt::WidgetWithChildrenShortcut);
}

ReportViewer::~ReportViewer()
{
    stopLayout();
}

void ReportViewer::setReportSource(std::shared_ptr<Report> report)
{
    stopLayout();    // the caller may change the report now
    m_report = std::move(report);
    m_complete = false;
}

void ReportViewer::viewReport()
{
    stopLayout();
    m_doc = Document();
    m_ready = Document();
    m_done = false;
    m_complete = false;
    m_pageCount = m_report ? countPages(*m_report) : 0;
    if (m_report) {
        // Laid out on a thread of its own so that the window paints page 1 while the rest comes;
        // the thread keeps the report alive and touches nothing but m_ready under the mutex.
        m_cancel = false;
        LayoutOptions o;
        o.pageCount = m_pageCount;
        o.cancel = &m_cancel;
        o.pageDone = [this](const Document &doc, int page) {
            std::lock_guard lock(m_mutex);
            m_ready.title = doc.title;
            m_ready.pageSize = doc.pageSize;
            m_ready.fonts = doc.fonts;
            m_ready.images = doc.images;
            m_ready.pages.append(doc.pages.at(page));
            m_pageCame.notify_all();
            if (!m_posted) {
                m_posted = true;
                QMetaObject::invokeMethod(this, [this] { takePages(); }, Qt::QueuedConnection);
            }
        };
        m_worker = std::thread([this, report = m_report, o] {
            Document doc;
            bool complete = false;
            try {
                doc = layoutReport(*report, o);
                complete = !m_cancel && doc.pageCount() == o.pageCount;
            } catch (const std::exception &e) {
                // The count went through the same steps, so this is not expected; the pages
                // laid out so far stay.
                qWarning("Report layout stopped: %s", e.what());
            }
            std::lock_guard lock(m_mutex);
            if (doc.pageCount() > 0) m_ready = std::move(doc);
            m_complete = complete;
            m_done = true;
            m_pageCame.notify_all();
            if (!m_posted) {
                m_posted = true;
                QMetaObject::invokeMethod(this, [this] { takePages(); }, Qt::QueuedConnection);
            }
        });
        std::unique_lock lock(m_mutex);
        m_pageCame.wait(lock, [this] { return m_done || !m_ready.pages.isEmpty(); });
    }
    takePages();
    updateScale();
    showPage(0);
}

const Document &ReportViewer::document() const
{
    if (m_worker.joinable()) {
        m_worker.join();
        takePages();
    }
    return m_doc;
}

Document ReportViewer::pagesToOutput() const
{
    const Document &shown = document();
    {
        std::lock_guard lock(m_mutex);
        if (m_complete) return shown;
    }
    return m_report ? m_report->layout() : Document();
}

void ReportViewer::stopLayout()
{
    if (!m_worker.joinable()) return;
    m_cancel = true;
    m_worker.join();
    takePages();
}

void ReportViewer::takePages() const
{
    std::lock_guard lock(m_mutex);
    m_posted = false;
    m_doc = m_ready;
    m_pages->update();
}

void ReportViewer::setZoom(int level)
{
    m_zoom = level <= 1 ? 1 : level;
    const int at = m_zoomBox->findData(m_zoom);
    if (at >= 0) m_zoomBox->setCurrentIndex(at);
    else {
        m_zoomBox->addItem(QStringLiteral("%1%").arg(m_zoom), m_zoom);
        m_zoomBox->setCurrentIndex(m_zoomBox->count() - 1);
    }
    updateScale();
}

double ReportViewer::pixelsPerMm() const
{
    if (m_zoom == 1) {
        const double avail = m_scroll->viewport()->width() - 2 * kGap;
        return qMax(0.5, avail / m_doc.pageSize.width());
    }
    return m_zoom / 100.0 * logicalDpiX() / 25.4;
}

void ReportViewer::updateScale()
{
    const int page = currentPage();
    m_pages->setDocument(&m_doc, m_pageCount, pixelsPerMm());
    showPage(page);
}

int ReportViewer::currentPage() const
{
    return qMin(m_pages->pageAt(m_scroll->verticalScrollBar()->value() + kGap), qMax(0, pageCount() - 1));
}

void ReportViewer::showPage(int page)
{
    page = qBound(0, page, qMax(0, pageCount() - 1));
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Pages rescaled while the viewer is hidden (another window maximized in front of its own)
    // reach the scroll area's range only when it shows again; the old range would cut the
    // position short, and the page read back from it would be an earlier one.
    const int top = m_pages->pageTop(page) - kGap;
    if (top > bar->maximum())
        bar->setMaximum(qMax(0, m_pages->height() - m_scroll->viewport()->height()));
    bar->setValue(top);
    updatePageLabel();
}

void ReportViewer::updatePageLabel()
{
    m_pageLabel->setText(pageCount() ? tr("Page %1 of %2").arg(currentPage() + 1).arg(pageCount()) : QString());
}

void ReportViewer::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_zoom == 1) updateScale();
}

} // namespace report

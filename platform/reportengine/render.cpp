#include "render.h"

#include "fonts.h"
#include "layout.h"
#include "reporterror.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <array>
#include <memory>
#include <vector>
#include <zint.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace report {

namespace {

using Symbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// The symbol with the data encoded, and zint's answer.
Symbol encoded(int symbology, const QString &text, int *rc)
{
    Symbol sym(ZBarcode_Create(), ZBarcode_Delete);
    sym->symbology = symbology;
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = 0;     // the readable line is drawn below with the item's font
    const QByteArray data = text.toUtf8();
    *rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    return sym;
}

void drawBarcode(QPainter &p, const QRectF &r, const DrawOp &op, const QFont &font)
{
    int rc = 0;
    const Symbol sym = encoded(op.aux, op.text, &rc);
    if (rc < ZINT_ERROR) rc = ZBarcode_Buffer_Vector(sym.get(), 0);
    QRectF bars = r;
    const bool showText = op.flags & DrawOp::ShowBarcodeText;
    if (showText) {
        const double textHeight = QFontMetricsF(font, p.device()).height();
        bars.setBottom(r.bottom() - textHeight);
        p.setFont(font);
        p.setPen(QColor::fromRgba(op.color));
        p.drawText(QRectF(r.left(), bars.bottom(), r.width(), textHeight), Qt::AlignCenter, op.text);
    }
    if (rc >= ZINT_ERROR || !sym->vector || sym->vector->width <= 0 || sym->vector->height <= 0) {
        if (!showText) {   // never silently blank: show what could not be encoded
            p.setFont(font);
            p.drawText(r, Qt::AlignCenter, op.text);
        }
        return;
    }
    const double sx = bars.width() / sym->vector->width, sy = bars.height() / sym->vector->height;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(op.color));
    for (auto *rect = sym->vector->rectangles; rect; rect = rect->next)
        p.drawRect(QRectF(bars.left() + rect->x * sx, bars.top() + rect->y * sy, rect->width * sx, rect->height * sy));
    p.setBrush(Qt::NoBrush);
}

// One line that fits its box is drawn at its baseline directly: much cheaper than laying the
// text out in a rectangle, which is kept for wrapped, right-to-left and overflowing text (clipped).
// Kerning is left out of the width that places it: it moves no digit (the PDF engine shapes the
// text when drawing it).
void drawText(QPainter &p, const QRectF &r, const DrawOp &op, const TextWidths &widths)
{
    constexpr quint32 slow = Qt::TextWordWrap | Qt::TextForceRightToLeft | Qt::AlignJustify;
    // A whole text laid out to fit can still come out a little wider on a device that rounds the
    // font's pixel size: it is drawn that much smaller rather than clipped.
    double scale = 1.0;
    if (op.flags & DrawOp::Whole) {
        double widest = 0;
        if (!op.text.contains(u'\n')) widest = widths.width(op.text);
        else for (const QString &line : op.text.split(u'\n')) widest = qMax(widest, widths.width(line));
        if (widest > r.width()) scale = r.width() / widest;
    }
    if (!(op.flags & slow) && !op.text.contains(u'\n')) {
        const QFontMetricsF &fm = widths.metrics();
        const double width = widths.width(op.text);
        if (width * scale <= r.width()) {
            double x = r.left();
            if (op.flags & Qt::AlignRight) x = r.right() - width * scale;
            else if (op.flags & Qt::AlignHCenter) x = r.left() + (r.width() - width * scale) / 2;
            double y = r.top() + fm.ascent() * scale;
            if (op.flags & Qt::AlignBottom) y = r.bottom() - fm.descent() * scale;
            else if (op.flags & Qt::AlignVCenter) y = r.top() + (r.height() - fm.height() * scale) / 2 + fm.ascent() * scale;
            if (scale == 1.0) {
                p.drawText(QPointF(x, y), op.text);
                return;
            }
            p.save();
            p.translate(x, y);
            p.scale(scale, scale);
            p.drawText(QPointF(0, 0), op.text);
            p.restore();
            return;
        }
    }
    // The lines the layout broke a text into keep to the box it made for them: spaced as the
    // device would space them (its font's height rounded up to whole pixels), the last would run
    // past the box into the next row.
    if ((op.flags & DrawOp::Whole) && !(op.flags & Qt::AlignJustify) && op.text.contains(u'\n')) {
        const QStringList lines = op.text.split(u'\n');
        const double pitch = qMin(widths.metrics().height() * scale, r.height() / lines.size());
        const double block = pitch * lines.size();
        double top = r.top();
        if (op.flags & Qt::AlignBottom) top = r.bottom() - block;
        else if (op.flags & Qt::AlignVCenter) top = r.top() + (r.height() - block) / 2;
        const int flags = int(op.flags & ~quint32(DrawOp::Whole | Qt::AlignVertical_Mask)) | Qt::AlignTop | Qt::TextDontClip;
        p.save();
        p.translate(r.left(), top);
        p.scale(scale, scale);
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRectF(0, i * pitch / scale, r.width() / scale, pitch / scale), flags, lines[i]);
        p.restore();
        return;
    }
    const int flags = int(op.flags & ~quint32(DrawOp::Whole)) | ((op.flags & DrawOp::Whole) ? Qt::TextDontClip : 0);
    if (scale == 1.0) {
        p.drawText(r, flags, op.text);
        return;
    }
    p.save();
    p.translate(r.topLeft());
    p.scale(scale, scale);
    p.drawText(QRectF(0, 0, r.width() / scale, r.height() / scale), flags, op.text);
    p.restore();
}

QRectF fitted(const QSize &image, const QRectF &box)
{
    if (image.isEmpty()) return box;
    const QSizeF s = QSizeF(image).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.left() + (box.width() - s.width()) / 2, box.top() + (box.height() - s.height()) / 2,
                  s.width(), s.height());
}

QPageLayout pageLayout(const Document &doc)
{
    const QSizeF s = doc.pageSize;
    const bool landscape = s.width() > s.height();
    const QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// Qt's PDF engine takes a 10 MiB buffer to compress every page and frees it again. With glibc's
// limits the freed heap goes back to the system at each page and is faulted in again at the
// next: more time than drawing the page. While pages are written the heap is kept (up to the
// limits below, a few such buffers), and given back once at the end.
class KeepHeapWhileWriting {
public:
#if defined(__GLIBC__)
    KeepHeapWhileWriting()
    {
        mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
        mallopt(M_TRIM_THRESHOLD, kKeptFree);
    }
    ~KeepHeapWhileWriting()
    {
        // glibc's own starting values; then what is free goes back now.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        malloc_trim(0);
    }

private:
    static constexpr int kLargestFromHeap = 32 * 1024 * 1024;
    static constexpr int kKeptFree = 64 * 1024 * 1024;
#endif
};

} // namespace

void paintPage(QPainter &p, const Document &doc, int page, double k, QPointF origin)
{
    if (page < 0 || page >= doc.pages.size()) return;
    const double dpi = p.device()->logicalDpiY();
    QVector<QFont> fonts;
    std::vector<TextWidths> metrics;
    fonts.reserve(doc.fonts.size());
    metrics.reserve(doc.fonts.size());
    for (const FontSpec &f : doc.fonts) {
        fonts.append(makeFont(f, k * 25.4 / dpi));
        metrics.emplace_back(fonts.last(), p.device());
    }
    auto map = [&](const QRectF &r) {
        return QRectF(origin.x() + r.x() * k, origin.y() + r.y() * k, r.width() * k, r.height() * k);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    int currentFont = -1;
    QRgb currentColor = 0;
    p.setPen(Qt::black);
    for (const DrawOp &op : doc.pages[page].ops) {
        const QRectF r = map(op.rect);
        switch (op.kind) {
        case DrawOp::Text:
            if (op.font != currentFont) { currentFont = op.font; p.setFont(fonts.value(op.font)); }
            if (op.color != currentColor) { currentColor = op.color; p.setPen(QColor::fromRgba(op.color)); }
            drawText(p, r, op, metrics[op.font]);
            break;
        case DrawOp::Line:
            p.setPen(QPen(QColor::fromRgba(op.color), qMax(0.5, op.pen * k)));
            p.drawLine(r.topLeft(), r.bottomRight());
            currentColor = 0;
            break;
        case DrawOp::Rect:
            p.setBrush(qAlpha(op.fill) ? QBrush(QColor::fromRgba(op.fill)) : QBrush(Qt::NoBrush));
            p.setPen(op.pen > 0 ? QPen(QColor::fromRgba(op.color), qMax(0.5, op.pen * k)) : QPen(Qt::NoPen));
            p.drawRect(r);
            p.setBrush(Qt::NoBrush);
            currentColor = 0;
            break;
        case DrawOp::Image: {
            const QImage &img = doc.images.at(op.aux);
            p.drawImage(fitted(img.size(), r), img);
            break;
        }
        case DrawOp::Barcode:
            drawBarcode(p, r, op, fonts.value(op.font));
            currentColor = 0;
            currentFont = -1;
            break;
        }
    }
    p.restore();
}

QString barcodeFault(int symbology, const QString &data)
{
    int rc = 0;
    const Symbol sym = encoded(symbology, data, &rc);
    if (rc < ZINT_ERROR) return {};
    const QString why = QString::fromLatin1(sym->errtxt).trimmed();
    return why.isEmpty() ? QStringLiteral("it cannot be encoded") : why;
}

void printDocument(const Document &doc, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc));
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    if (printer.docName().isEmpty()) printer.setDocName(doc.title);
    QPainter p;
    if (!p.begin(&printer))
        throw Error(printer.printerName().isEmpty()
                        ? QStringLiteral("No printer is available to print the report.")
                        : QStringLiteral("The printer \"%1\" cannot print the report.").arg(printer.printerName()));
    int from = 1, to = doc.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qMax(1, printer.fromPage());
        to = qMin(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    const double k = printer.resolution() / 25.4;
    const KeepHeapWhileWriting keep;
    for (int i = from; i <= to; ++i) {
        if (i > from) printer.newPage();
        paintPage(p, doc, i - 1, k);
    }
    p.end();
}

void writePdf(const Document &doc, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setPageLayout(pageLayout(doc));
    writer.setResolution(300);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Marlo"));
    QPainter p;
    if (!p.begin(&writer))
        throw Error(QStringLiteral("The file \"%1\" cannot be written.").arg(QFileInfo(fileName).absoluteFilePath()));
    const double k = 300 / 25.4;
    const KeepHeapWhileWriting keep;
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) writer.newPage();
        paintPage(p, doc, i, k);
    }
    if (doc.pageCount() == 0) p.drawText(QPointF(0, 0), QString());
    p.end();
}

} // namespace report

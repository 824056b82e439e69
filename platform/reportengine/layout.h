#pragma once
// A laid-out report: pages of drawing operations in millimetres, made once and then painted
// to the preview, a printer or a PDF file as often as needed.
#include "reporttemplate.h"

#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>

namespace report {

class Report;

struct DrawOp {
    enum Kind : quint8 { Text, Line, Rect, Image, Barcode };
    // Whole: a text printed whole inside its box (smaller, or on the lines its text breaks it
    // into, when it must), never clipped.
    enum Flag : quint32 { ShowBarcodeText = 0x40000000, Whole = 0x20000000 };
    Kind kind = Text;
    quint16 font = 0;          // index into Document::fonts
    quint32 flags = 0;         // Qt alignment and text flags
    float pen = 0;             // line width in mm; 0: no outline
    QRgb color = 0xff000000;
    QRgb fill = 0;             // alpha 0: not filled
    int aux = -1;              // picture index, or the bar code's zint symbology
    QRectF rect;               // a line runs from topLeft to bottomRight
    QString text;              // text, or the bar code's data
};

struct Page {
    QVector<DrawOp> ops;
    QStringList texts() const;           // the texts in drawing order
};

} // namespace report

Q_DECLARE_TYPEINFO(report::DrawOp, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(report::Page, Q_RELOCATABLE_TYPE);

namespace report {

struct Document {
    QString title;
    QSizeF pageSize{210, 297};
    QVector<FontSpec> fonts;
    QVector<QImage> images;
    QVector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    QStringList texts(int page) const { return pages.value(page).texts(); }
};

struct LayoutOptions {
    // The number of pages, when known beforehand (countPages): each page then shows it as soon
    // as the page is complete.
    int pageCount = -1;
    // Called with the document so far each time a page is complete (its number, 0-based).
    std::function<void(const Document &, int page)> pageDone;
    // Set from another thread to stop; the layout then gives an empty document.
    const std::atomic_bool *cancel = nullptr;
    bool countOnly = false;     // pages without their contents (countPages)
    // When set, only the pages (0-based) it picks get their contents; the others are counted as
    // countPages counts them, so that every page keeps its place and number.
    std::function<bool(int page)> contentsOf;
};

// Lays a report with its data, parameters and subreports out into pages. Throws Error.
Document layoutReport(const Report &report, const LayoutOptions &options = {});
// The number of pages layoutReport makes of the report, found without drawing them (much
// cheaper). Throws Error as layoutReport does.
int countPages(const Report &report);

// A value as a report item shows it under the format (decimals < 0: as the value has them).
QString formatValue(const Value &v, const Format &f, int decimals);

} // namespace report

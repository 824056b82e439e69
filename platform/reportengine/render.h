#pragma once
// Painting laid-out pages: on screen, on a printer, into a PDF file.
#include <QPointF>
#include <QString>

class QPainter;
class QPrinter;

namespace report {

struct Document;

// Paints one page with its top left corner at `origin` (device pixels), at `pxPerMm` pixels a mm.
void paintPage(QPainter &p, const Document &doc, int page, double pxPerMm, QPointF origin = {});
// Prints the pages (the printer's page range when one is set) without a dialog. Throws Error
// when the printer cannot be used.
void printDocument(const Document &doc, QPrinter &printer);
// Writes the pages to a PDF file. Throws Error when the file cannot be written.
void writePdf(const Document &doc, const QString &fileName);
// Whether a bar code of the symbology (zint's number) can show the data: what keeps it from
// being drawn, or an empty text.
QString barcodeFault(int symbology, const QString &data);

} // namespace report

#pragma once
// Printed amounts read back from a PDF: each must come back whole, inside the box it was laid out
// in, touching no other word (pdftotext -bbox).
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace report {
struct Document;
}

namespace testsupport {

// A word of a PDF page as pdftotext reads it, its box in millimetres from the page's top left.
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};
QVector<PdfWord> pdfWords(const QString &file);

// The texts of the pages that `chosen` picks, checked in the PDF read back as `words`: one line for
// each word of such a text that is not read back whole, lies outside the text's box or runs into
// a word of another text. `read` is set to which words were read back as those texts' words,
// `texts` to how many texts were checked.
QStringList misprinted(const report::Document &doc, const QVector<PdfWord> &words,
                       const std::function<bool(const QString &)> &chosen, QVector<bool> *read = nullptr,
                       int *texts = nullptr);

// The amounts of a million or more the pages show (texts that read as one number), checked in the
// PDF written from those pages: one line for each that is not read back whole, lies outside its box
// or runs into another word, and for each piece of an amount no text of the pages shows. Empty when
// every amount prints whole. `amounts` is set to how many were checked.
QStringList cutAmounts(const report::Document &doc, const QString &pdfFile, int *amounts = nullptr);

} // namespace testsupport

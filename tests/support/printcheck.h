#pragma once
// Printed amounts read back from a PDF: each must come back whole, inside the box it was laid out
// in, touching no other word (pdftotext -bbox). And the words of laid-out pages where the page
// draws them, without writing a PDF: no two texts' words share space.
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
    double points = 0;   // laid out: the size it prints in
    int op = -1;         // laid out: the drawing operation it belongs to
};
QVector<PdfWord> pdfWords(const QString &file);

// The words of a laid-out page where it draws them (each line of a right-to-left text as one), and
// each bar code (its bars and readable line) as one word.
QVector<PdfWord> laidOutWords(const report::Document &doc, int page);
// The words of two different texts that share space: one line for each pair.
QStringList overlappingWords(const QVector<PdfWord> &words);
// The words printed under `points`: one line each.
QStringList smallWords(const QVector<PdfWord> &words, double points);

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

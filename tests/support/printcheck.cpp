/*
 * Checks printed pages in two ways. One reads a written PDF back through pdftotext and matches its
 * words to the laid-out texts, reporting those that are missing, outside their box or running into
 * others. The other works out word boxes from the layout and the font metrics alone, and looks for
 * shared space or small print. Both measure in millimetres from the page's top left and count
 * pages from 0; the fault lines show them from 1.
 */
#include "printcheck.h"

#include "fonts.h"
#include "layout.h"

#include <QProcess>
#include <QRegularExpression>

namespace testsupport {

namespace {

constexpr double kMmPerPoint = 25.4 / 72;
// pdftotext's boxes are the glyphs' advances, placed to a hundredth of a point.
constexpr double kSlack = 0.1;

// A number as the report formats it: grouped or not, signed or in brackets. Its whole digits, or -1.
int wholeDigits(const QString &text)
{
    // Grouping is all or nothing: "1,234,567.50" and "(1234567)" match, "1234,567" does not. Group
    // 1 is the whole part, so digits after the point are not counted.
    static const QRegularExpression number(QStringLiteral("^[(-]?(\\d{1,3}(,\\d{3})*|\\d+)(\\.\\d+)?\\)?$"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? int(m.captured(1).count(QRegularExpression(QStringLiteral("\\d")))) : -1;
}

// A million is the smallest number with seven whole digits: "1,000,000.00" passes, "999,999.99"
// has six and does not.
bool isAmount(const QString &text) { return wholeDigits(text) >= 7; }

// As many digits as a big amount has, yet not one amount: what is left of a cut one, or two run together.
bool looksLikeAPiece(const QString &text)
{
    // "234,567.00", left when "1,234,567.00" loses its front, has six whole digits but eight in
    // all; "1,234,567.001,000.00", two amounts run together, fails the number pattern.
    return !isAmount(text) && text.count(QRegularExpression(QStringLiteral("\\d"))) >= 7;
}

QString mm(const QRectF &r)
{
    return QStringLiteral("[%1..%2 mm across, %3..%4 down]").arg(r.left(), 0, 'f', 1).arg(r.right(), 0, 'f', 1)
        .arg(r.top(), 0, 'f', 1).arg(r.bottom(), 0, 'f', 1);
}

// Two words share ink when they overlap across by more than the slack and down by a good part of
// the lower one (lines of a band may touch at ascent and descent).
bool runInto(const QRectF &a, const QRectF &b)
{
    // For heights of 4 and 5 mm the shared height must pass 1.2 mm. Boxes that do not meet give an
    // empty rectangle, whose width of 0 fails the first test.
    const QRectF both = a.intersected(b);
    return both.width() > kSlack && both.height() > 0.3 * qMin(a.height(), b.height());
}

} // namespace

QVector<PdfWord> pdfWords(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    // A tool that does not start, takes over 30 seconds or fails gives no words, so misprinted
    // then reports each word it looks for as not read back.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern finds page starts and words in document order, so a word belongs to the last
    // page tag passed.
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QVector<PdfWord> words;
    // Starts before the first page: its tag makes this 0, the index doc.pages uses.
    int page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) { ++page; continue; }
        QString text = m.captured(5);
        // The ampersand is decoded last: a printed "&lt;" comes as "&amp;lt;", and decoding the
        // ampersand first would turn it into "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&#39;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * kMmPerPoint,
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * kMmPerPoint);
        words.append({page, box, text});
    }
    return words;
}

// Goes through the texts in drawing order and lets each word claim one printed word not yet
// claimed, so an amount shown twice on a page must also be printed twice.
QStringList misprinted(const report::Document &doc, const QVector<PdfWord> &words,
                       const std::function<bool(const QString &)> &chosen, QVector<bool> *read, int *texts)
{
    QVector<bool> used(words.size(), false);
    QStringList faults;
    int checked = 0;
    for (int page = 0; page < doc.pageCount(); ++page) {
        for (const report::DrawOp &op : doc.pages[page].ops) {
            if (op.kind != report::DrawOp::Text || !chosen(op.text)) continue;
            ++checked;
            const QString where = QStringLiteral("\"%1\" laid out in %2 on page %3").arg(op.text, mm(op.rect)).arg(page + 1);
            // Each word of the text, read back inside the box where the box holds one.
            QVector<int> mine;
            for (const QString &word : op.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                int best = -1;
                bool inside = false;
                for (int i = 0; i < words.size(); ++i) {
                    if (used[i] || words[i].page != page || words[i].text != word) continue;
                    const QRectF box = words[i].box;
                    // Across, the whole word must fit the text's box; down, only its centre has
                    // to, so a word box somewhat taller than the text's still counts as inside.
                    const bool in = box.left() >= op.rect.left() - kSlack && box.right() <= op.rect.right() + kSlack
                        && box.center().y() >= op.rect.top() && box.center().y() <= op.rect.bottom();
                    const double d = QLineF(box.center(), op.rect.center()).length();
                    // A match inside the box beats one outside at whatever distance; otherwise the
                    // one nearer the box's centre wins. An outside match is still claimed, so the
                    // fault can tell where the word went instead of calling it missing.
                    if (best < 0 || (in && !inside) || (in == inside && d < QLineF(words[best].box.center(), op.rect.center()).length())) {
                        best = i;
                        inside = in;
                    }
                }
                if (best < 0) { faults << where + QStringLiteral(": \"%1\" not read back whole").arg(word); continue; }
                used[best] = true;
                mine << best;
                if (!inside) faults << where + QStringLiteral(": \"%1\" printed at ").arg(word) + mm(words[best].box);
            }
            // Waits until the text's own words are known, so that they are not taken for foreign
            // ones. The other words of the page count here whether or not their text was chosen.
            for (int w : std::as_const(mine))
                for (int i = 0; i < words.size(); ++i)
                    if (!mine.contains(i) && words[i].page == page && runInto(words[w].box, words[i].box))
                        faults << where + QStringLiteral(": \"%1\" runs into \"%2\" at %3").arg(words[w].text, words[i].text, mm(words[i].box));
        }
    }
    if (read) *read = used;
    if (texts) *texts = checked;
    return faults;
}

QVector<PdfWord> laidOutWords(const report::Document &doc, int page)
{
    using report::DrawOp;
    QVector<PdfWord> out;
    // Millimetres in one unit of the reference device: at 254 dpi a unit would be 0.1 mm.
    const double mmPerUnit = 25.4 / report::referenceDpi();
    // The reference to a member keeps the temporary page alive until the function ends. A page
    // number out of range gives an empty page and so no words.
    const QVector<DrawOp> &ops = doc.pages.value(page).ops;
    for (int i = 0; i < ops.size(); ++i) {
        const DrawOp &op = ops[i];
        const report::FontSpec &spec = doc.fonts.value(op.font);
        if (op.kind == DrawOp::Barcode) {
            out.append({page, op.rect, op.text, spec.size, i});
            continue;
        }
        if (op.kind != DrawOp::Text) continue;
        const report::TextWidths widths(report::makeFont(spec, 1.0), report::referenceDevice(), &report::referenceAscii(spec));
        const QStringList lines = op.text.split(u'\n');
        // As the page draws it: a line wider than its box a little smaller, lines placed by the alignment.
        double widest = 0;
        for (const QString &line : lines) widest = qMax(widest, widths.width(line) * mmPerUnit);
        // The widest line sets one scale for the whole block, and it only shrinks: 50 mm in a 40
        // mm box gives 0.8, which also lowers the line height and the point size reported; 30 mm
        // stays at 1.
        const double scale = widest > op.rect.width() ? op.rect.width() / widest : 1.0;
        const double lineHeight = widths.metrics().height() * mmPerUnit * scale;
        const double block = lineHeight * lines.size();
        // Top alignment is the default. The height is not fitted, so a block taller than its box
        // runs out of it: downwards from the top, upwards from the bottom, both ways when centred.
        double top = op.rect.top();
        if (op.flags & Qt::AlignBottom) top = op.rect.bottom() - block;
        else if (op.flags & Qt::AlignVCenter) top = op.rect.top() + (op.rect.height() - block) / 2;
        // One line is placed by the sum of its advances, lines of a block by their shaped widths;
        // the glyphs of either are shaped (kerned).
        const QFontMetricsF &fm = widths.metrics();
        for (int l = 0; l < lines.size(); ++l, top += lineHeight) {
            const QString &line = lines[l];
            const double width = (lines.size() == 1 ? widths.width(line) : fm.horizontalAdvance(line)) * mmPerUnit * scale;
            double left = op.rect.left();
            if (op.flags & Qt::AlignRight) left = op.rect.right() - width;
            else if (op.flags & Qt::AlignHCenter) left = op.rect.left() + (op.rect.width() - width) / 2;
            // Offsets measured from the left end do not hold for words of a right-to-left line, so
            // it stays whole.
            if (op.flags & Qt::TextForceRightToLeft) {
                out.append({page, QRectF(left, top, width, lineHeight), line, spec.size * scale, i});
                continue;
            }
            static const QRegularExpression word(QStringLiteral("\\S+"));
            for (auto it = word.globalMatch(line); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // Measures what stands before the word, so runs of spaces count in full.
                const double x = fm.horizontalAdvance(line.left(m.capturedStart())) * mmPerUnit * scale;
                out.append({page, QRectF(left + x, top, fm.horizontalAdvance(m.captured()) * mmPerUnit * scale, lineHeight),
                            m.captured(), spec.size * scale, i});
            }
        }
    }
    return out;
}

// Takes each pair once and skips words of the same operation, which are neighbours in one text.
// Pages are not compared, so pass the words of one page. Words from pdfWords share the op -1 and
// would not be paired at all.
QStringList overlappingWords(const QVector<PdfWord> &words)
{
    QStringList faults;
    for (int a = 0; a < words.size(); ++a)
        for (int b = a + 1; b < words.size(); ++b)
            if (words[a].op != words[b].op && runInto(words[a].box, words[b].box))
                faults << QStringLiteral("page %1: \"%2\" at %3 and \"%4\" at %5 share space").arg(words[a].page + 1)
                              .arg(words[a].text, mm(words[a].box), words[b].text, mm(words[b].box));
    return faults;
}

QStringList smallWords(const QVector<PdfWord> &words, double points)
{
    QStringList faults;
    // The tiny margin keeps a size that rounding left just under the limit from being reported.
    for (const PdfWord &w : words)
        if (w.points < points - 1e-6)
            faults << QStringLiteral("page %1: \"%2\" at %3 prints at %4 pt").arg(w.page + 1).arg(w.text, mm(w.box)).arg(w.points);
    return faults;
}

QStringList cutAmounts(const report::Document &doc, const QString &pdfFile, int *amounts)
{
    const QVector<PdfWord> words = pdfWords(pdfFile);
    QVector<bool> used;
    QStringList faults = misprinted(doc, words, isAmount, &used, amounts);
    // The check in the other direction, from the print back to the layout: what no amount claimed
    // above is searched for pieces, such as the halves of a split number.
    for (int i = 0; i < words.size(); ++i)
        if (!used[i] && looksLikeAPiece(words[i].text))
            faults << QStringLiteral("\"%1\" at %2 on page %3: a piece of an amount").arg(words[i].text, mm(words[i].box)).arg(words[i].page + 1);
    return faults;
}

} // namespace testsupport

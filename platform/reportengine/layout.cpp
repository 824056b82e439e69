#include "layout.h"

#include "fonts.h"
#include "report.h"
#include "reporterror.h"

#include <QDate>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <functional>

namespace report {

QStringList Page::texts() const
{
    QStringList out;
    for (const DrawOp &op : ops)
        if (op.kind == DrawOp::Text) out << op.text;
    return out;
}

QString formatValue(const Value &v, const Format &f, int decimals)
{
    switch (v.kind) {
    case Value::Null:
    case Value::Bytes:
        return {};
    case Value::Text:
        return v.str;
    case Value::Bool:
        return v.b ? f.trueText : f.falseText;
    case Value::DateTime:
        return QLocale::c().toString(v.dt, f.dateFormat);
    case Value::Number:
        break;
    }
    if (f.blankZero && v.num.isZero()) return {};
    if (f.kind != Format::Number && decimals < 0) return v.num.toString();
    QString s = decimals >= 0 ? v.num.abs().toString(qBound(0, decimals, 4)) : v.num.abs().toString();
    if (f.grouping) {
        int point = int(s.indexOf(u'.'));
        if (point < 0) point = int(s.size());
        for (int i = point - 3; i > 0; i -= 3) s.insert(i, u',');
    }
    if (v.num.sign() < 0 && !(decimals >= 0 ? v.num.rounded(qBound(0, decimals, 4)) : v.num).isZero())
        s = f.parensNegative ? u'(' + s + u')' : u'-' + s;
    return s;
}

namespace {

constexpr double kEpsilon = 1e-6;

// One report or subreport being laid out: its rows, current row and totals.
struct Run {
    const Report *rep = nullptr;
    const Template *t = nullptr;
    int row = -1;
    QVector<Value> totals;
    QVector<int> fonts;       // template font -> document font
    QVector<int> images;      // template picture -> document picture
    double x0 = 0;            // left edge of the run's items, mm from the page's left edge
};

// Thrown through the layout when its owner no longer wants the pages.
struct Cancelled {};

class Layouter {
public:
    Layouter(const Report &r, const LayoutOptions &o) : m_main(r), m_options(o) {}

    Document run()
    {
        const Template &t = m_main.definition();
        m_doc.title = m_main.reportTitle();
        m_doc.pageSize = t.pageSize;
        m_bottom = t.pageSize.height() - t.margins.bottom();
        Run main = makeRun(m_main, t.margins.left());
        m_mainRun = &main;
        m_active.append(&main);

        m_inReportHeader = true;
        startPage();
        main.row = m_main.dataSource().rowCount() > 0 ? 0 : -1;
        for (const Band &b : t.reportHeader) placeBand(b, main);
        m_inReportHeader = false;
        if (!m_headerDone) pageHeader();
        flow(main, /*withHeaderAndFooter*/ false);
        for (const Band &b : t.reportFooter) placeBand(b, main);
        finishPage();

        // Pages handed over early carry the count given beforehand; any other count is set here.
        if (m_doc.pageCount() != m_options.pageCount) {
            const QString count = QString::number(m_doc.pages.size());
            for (const Patch &p : std::as_const(m_pagePatches)) {
                QString &text = m_doc.pages[p.page].ops[p.op].text;
                text = p.text;
                text.replace(totalPagesMark(), count);
            }
        }
        return std::move(m_doc);
    }

private:
    class RowScope : public Scope {
    public:
        RowScope(const Layouter &l, const Run &r) : m_l(l), m_r(r) {}
        Value ref(const Ref &ref) const override
        {
            switch (ref.kind) {
            case Ref::Field: return m_l.field(m_r, ref.index);
            case Ref::Formula: return m_r.t->formulas[ref.index].expr.eval(*this);
            case Ref::Total: return m_r.totals.value(ref.index);
            case Ref::Param: return m_r.rep->parameter(ref.index);
            case Ref::PageNumber: return Value::number(Decimal(int(m_l.m_doc.pages.size())));
            case Ref::TotalPages: return Value::text(QString(totalPagesMark()));
            case Ref::ReportTitle:
                return Value::text(m_r.rep->reportTitle().isEmpty() ? m_l.m_main.reportTitle() : m_r.rep->reportTitle());
            case Ref::PrintDate: return Value::dateTime(m_l.m_printDate);
            case Ref::RecordNumber: return Value::number(Decimal(m_r.row + 1));
            case Ref::None: break;
            }
            return {};
        }
    private:
        const Layouter &m_l;
        const Run &m_r;
    };

    Value field(const Run &r, int index) const
    {
        return r.rep->field(r.row, index);
    }

    Run makeRun(const Report &rep, double x0)
    {
        Run r;
        r.rep = &rep;
        r.t = &rep.definition();
        r.x0 = x0;
        for (const FontSpec &f : r.t->fonts) r.fonts.append(documentFont(f));
        for (const QImage &img : r.t->images) {
            r.images.append(int(m_doc.images.size()));
            m_doc.images.append(img);
        }
        resetTotals(r, [](const TotalDef &) { return true; });
        return r;
    }

    static void resetTotals(Run &r, const std::function<bool(const TotalDef &)> &which)
    {
        r.totals.resize(r.t->totals.size());
        for (int i = 0; i < r.t->totals.size(); ++i) {
            const TotalDef &d = r.t->totals[i];
            if (!which(d)) continue;
            r.totals[i] = (d.op == TotalDef::Sum || d.op == TotalDef::Count) ? Value::number(Decimal()) : Value();
        }
    }

    void accumulate(Run &r)
    {
        const RowScope s(*this, r);
        for (int i = 0; i < r.t->totals.size(); ++i) {
            const TotalDef &d = r.t->totals[i];
            if (d.when.isValid() && !d.when.eval(s).truthy()) continue;
            Value &acc = r.totals[i];
            if (d.op == TotalDef::Count) {
                if (d.expr.isValid() && d.expr.eval(s).isNull()) continue;
                acc = Value::number(acc.num + Decimal(1));
                continue;
            }
            const Value v = d.expr.eval(s);
            if (d.op == TotalDef::Sum) { acc = Value::number(acc.num + v.toNumber()); continue; }
            if (v.isNull()) continue;
            const int c = compareValues(v, acc);
            if (acc.isNull() || (d.op == TotalDef::Min ? c < 0 : c > 0)) acc = v;
        }
    }

    // --- pages -------------------------------------------------------------------------

    void startPage()
    {
        m_doc.pages.append(Page());
        if (m_doc.pages.size() > 1) m_doc.pages.last().ops.reserve(m_doc.pages[m_doc.pages.size() - 2].ops.size());
        m_y = m_main.definition().margins.top();
        m_bodyTop = m_y;
        m_headerDone = false;
        m_footerHeight = footerHeight();
        for (Run *r : std::as_const(m_active))
            resetTotals(*r, [](const TotalDef &d) { return d.reset == TotalDef::Page; });
        if (!m_inReportHeader) pageHeader();
    }

    void pageHeader()
    {
        for (const Band &b : m_main.definition().pageHeader) {
            const RowScope s(*this, *m_mainRun);
            if (b.visibleIf.isValid() && !b.visibleIf.eval(s).truthy()) continue;
            const double h = bandHeight(b, s, *m_mainRun);
            emitBand(b, s, *m_mainRun, h);
            m_y += h;
        }
        m_headerDone = true;
        m_bodyTop = m_y;
    }

    // The page footer's bands as tall as their texts make them (an address on more lines).
    double footerHeight() const
    {
        double h = 0;
        const RowScope s(*this, *m_mainRun);
        for (const Band &b : m_main.definition().pageFooter) h += bandHeight(b, s, *m_mainRun);
        return h;
    }

    void finishPage()
    {
        double y = m_bottom - m_footerHeight;
        for (const Band &b : m_main.definition().pageFooter) {
            const RowScope s(*this, *m_mainRun);
            const double h = bandHeight(b, s, *m_mainRun);
            if (!b.visibleIf.isValid() || b.visibleIf.eval(s).truthy()) {
                m_y = y;
                emitBand(b, s, *m_mainRun, h);
            }
            y += h;
        }
        pageDone();
    }

    void pageDone()
    {
        if (m_options.cancel && m_options.cancel->load()) throw Cancelled();
        if (m_options.countOnly) return;
        const int page = m_doc.pageCount() - 1;
        if (m_options.pageCount >= 0) {
            const QString count = QString::number(m_options.pageCount);
            for (qsizetype i = m_pagePatches.size() - 1; i >= 0 && m_pagePatches[i].page == page; --i)
                m_doc.pages[page].ops[m_pagePatches[i].op].text.replace(totalPagesMark(), count);
        }
        if (m_options.pageDone) m_options.pageDone(m_doc, page);
    }

    void ensureSpace(double h)
    {
        if (m_y + h > m_bottom - m_footerHeight + kEpsilon && m_y > m_bodyTop + kEpsilon) {
            finishPage();
            startPage();
        }
    }

    // --- bands -------------------------------------------------------------------------

    // Places one band of a run at the current position, starting a new page when it does not
    // fit. `before` runs once the band's page is settled (totals of a detail row are taken
    // there, so that a row counts on the page it prints on).
    void placeBand(const Band &b, Run &r, const std::function<void()> &before = {}, double keep = 0)
    {
        if (!b.subreport.isEmpty()) {
            if (before) before();
            runSubreport(b, r);
            return;
        }
        const RowScope s(*this, r);
        if (b.visibleIf.isValid() && !b.visibleIf.eval(s).truthy()) {
            if (before) before();
            return;
        }
        const double h = bandHeight(b, s, r);
        ensureSpace(h + keep);
        if (before) before();
        emitBand(b, s, r, h);
        m_y += h;
    }

    void flow(Run &r, bool withHeaderAndFooter)
    {
        const Template &t = *r.t;
        const int n = r.rep->dataSource().rowCount();
        if (withHeaderAndFooter) {
            r.row = n > 0 ? 0 : -1;
            for (const Band &b : t.reportHeader) placeBand(b, r);
        }
        const int levels = int(t.groups.size());
        QVector<Value> keys(levels);
        int column = 0;
        const double detailHeight = t.detail.isEmpty() ? 0 : t.detail.first().height;
        for (int row = 0; row < n; ++row) {
            r.row = row;
            QVector<Value> now(levels);
            {
                const RowScope s(*this, r);
                for (int g = 0; g < levels; ++g) now[g] = t.groups[g].key.eval(s);
            }
            int changed = row == 0 ? 0 : levels;
            for (int g = 0; row > 0 && g < levels; ++g)
                if (compareValues(now[g], keys[g]) != 0 || now[g].kind != keys[g].kind) { changed = g; break; }
            if (row > 0 && changed < levels) {
                r.row = row - 1;
                for (int g = levels - 1; g >= changed; --g)
                    for (const Band &b : t.groups[g].footer) placeBand(b, r);
                r.row = row;
            }
            for (int g = changed; g < levels; ++g) {
                resetTotals(r, [g](const TotalDef &d) { return d.reset == TotalDef::Group && d.group >= g; });
                for (const Band &b : t.groups[g].header)
                    placeBand(b, r, {}, b.keepWithNext || &b == &t.groups[g].header.last() ? detailHeight : 0);
            }
            keys = now;
            bool counted = false;
            const std::function<void()> count = [&] { if (!counted) { counted = true; accumulate(r); } };
            if (t.detailColumns > 1) {
                placeAcross(t, r, count, column);
                column = (column + 1) % t.detailColumns;
            } else {
                for (const Band &b : t.detail) placeBand(b, r, count);
            }
            count();
        }
        if (n > 0) {
            r.row = n - 1;
            for (int g = levels - 1; g >= 0; --g)
                for (const Band &b : t.groups[g].footer) placeBand(b, r);
        }
        if (withHeaderAndFooter)
            for (const Band &b : t.reportFooter) placeBand(b, r);
    }

    // One row in its column of a line of rows: the line's room is taken by its first row, the
    // others go back to the line's top, shifted right.
    void placeAcross(const Template &t, Run &r, const std::function<void()> &before, int column)
    {
        double height = 0;
        for (const Band &b : t.detail) height += b.height;
        if (column == 0) {
            ensureSpace(height);
            m_lineTop = m_y;
        }
        const double x0 = r.x0;
        m_y = m_lineTop;
        r.x0 = x0 + column * t.columnWidth;
        m_fixedHeight = true;   // a label is as tall as the sheet makes it
        for (const Band &b : t.detail) placeBand(b, r, before);
        m_fixedHeight = false;
        r.x0 = x0;
        m_y = m_lineTop + height;
    }

    void runSubreport(const Band &b, const Run &parent)
    {
        const Report *sub = parent.rep->subreport(b.subreport);
        std::unique_ptr<Report> unopened;
        if (!sub) {   // a subreport the caller never opened shows no rows
            unopened = std::make_unique<Report>(parent.t->subreport(b.subreport));
            sub = unopened.get();
        }
        Run r = makeRun(*sub, parent.x0 + b.subreportX);
        m_active.append(&r);
        flow(r, true);
        m_active.removeLast();
    }

    // The item's text; `number` tells whether it is one number and nothing else.
    QString itemText(const Item &it, const Scope &s, bool *number = nullptr) const
    {
        int decimals = it.format.decimals;
        if (it.format.decimalsExpr.isValid())
            decimals = int(it.format.decimalsExpr.eval(s).toNumber().units() / Decimal::Scale);
        QString out = it.literals.value(0);
        bool one = it.exprs.size() == 1 && out.isEmpty() && it.literals.value(1).isEmpty();
        for (int i = 0; i < it.exprs.size(); ++i) {
            const Value v = it.exprs[i].eval(s);
            one = one && v.kind == Value::Number;
            out += formatValue(v, it.format, decimals) + it.literals.value(i + 1);
        }
        if (number) *number = one;
        return out;
    }

    // Growing texts push what lies below them down, as banded reports do: an item starting below
    // a grower's middle moves by that grower's growth (and by what moved the grower itself).
    // A text that does not fit its box in its size takes more lines as a growing one does, before
    // it is made smaller: but for one number, a word wider than the box, and a label of a sheet.
    struct Growth { QVector<double> shift, grow; double extra = 0; };

    Growth growth(const Band &b, const Scope &s, const Run &r) const
    {
        Growth g;
        QVector<int> growers;
        for (int i = 0; i < b.items.size(); ++i) {
            const Item &it = b.items[i];
            if (it.kind != Item::Text || (!it.canGrow && m_fixedHeight)) continue;
            if (it.visibleIf.isValid() && !it.visibleIf.eval(s).truthy()) continue;
            bool number = false;
            const QString text = itemText(it, s, &number);
            if (text.isEmpty()) continue;
            const FontSpec f = fontForText(m_doc.fonts[r.fonts.value(it.font)], text);
            if (!it.canGrow && !growsToFit(f, it, text, number && !it.wrap)) continue;
            const double more = measureHeight(f, it.rect.width(), text) - it.rect.height();
            if (more <= 0) continue;
            if (g.grow.isEmpty()) { g.grow.fill(0, b.items.size()); g.shift.fill(0, b.items.size()); }
            g.grow[i] = more;
            growers.append(i);
        }
        if (growers.isEmpty()) return g;
        QVector<int> order(b.items.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            return b.items[x].rect.normalized().top() < b.items[y].rect.normalized().top();
        });
        for (int j : order) {
            const double top = b.items[j].rect.normalized().top();
            for (int i : growers) {
                const QRectF gr = b.items[i].rect;
                if (i != j && gr.top() + gr.height() / 2 <= top)
                    g.shift[j] = qMax(g.shift[j], g.shift[i] + g.grow[i]);
            }
        }
        for (int i : growers) g.extra = qMax(g.extra, g.shift[i] + g.grow[i]);
        return g;
    }

    bool growsToFit(const FontSpec &f, const Item &it, const QString &text, bool number) const
    {
        const double k = referenceDpi() / 25.4;
        const QSizeF box = it.rect.size() * k;
        QString lines;
        if (number || laidOut(f, box, text, false, &lines)) return false;
        // Broken between words only: a date or a code is not broken at its hyphens.
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
            if (!textWidths(f).fits(word, box.width())) return false;
        return brokenLines(f, box.width(), text).widest <= box.width();
    }

    double bandHeight(const Band &b, const Scope &s, const Run &r) const
    {
        return b.height + growth(b, s, r).extra;
    }

    void emitBand(const Band &b, const Scope &s, const Run &r, double height)
    {
        if (m_options.countOnly || (m_options.contentsOf && !m_options.contentsOf(m_doc.pageCount() - 1))) return;
        Page &page = m_doc.pages.last();
        const Growth g = height > b.height ? growth(b, s, r) : Growth();
        for (int i = 0; i < b.items.size(); ++i) {
            const Item &it = b.items[i];
            if (it.visibleIf.isValid() && !it.visibleIf.eval(s).truthy()) continue;
            DrawOp op;
            op.rect = it.rect.translated(r.x0, m_y + (g.shift.isEmpty() ? 0 : g.shift[i]));
            op.color = it.color.rgba();
            op.pen = float(it.pen);
            if (it.fill.isValid()) op.fill = it.fill.rgba();
            switch (it.kind) {
            case Item::Text: {
                bool number = false;
                op.text = itemText(it, s, &number);
                op.font = quint16(r.fonts.value(it.font));
                if (const FontSpec face = fontForText(m_doc.fonts[op.font], op.text); face.urdu != m_doc.fonts[op.font].urdu)
                    op.font = quint16(documentFont(face));
                number = number && !it.wrap && !op.text.isEmpty();
                if (!g.grow.isEmpty()) op.rect.setHeight(it.rect.height() + g.grow[i]);
                if (it.canGrow) {
                    const FontSpec &f = m_doc.fonts[op.font];
                    const double width = it.rect.width() * referenceDpi() / 25.4;
                    if (op.text.contains(u'\n') || !textWidths(f).fits(op.text, width)) op.text = brokenLines(f, width, op.text).text;
                } else if (!op.text.isEmpty()) {
                    // In the box as it grew when the text takes more lines.
                    const auto [font, text] = holdWhole(op.font, op.rect.size(), op.text, number);
                    op.font = quint16(font);
                    op.text = text;
                }
                if (it.border || it.fill.isValid()) {
                    DrawOp box = op;
                    box.kind = DrawOp::Rect;
                    box.text.clear();
                    if (!it.border) box.pen = 0;
                    page.ops.append(box);
                }
                if (op.text.isEmpty()) continue;
                op.kind = DrawOp::Text;
                // A text carries its own line breaks: the device does not wrap it again.
                op.flags = quint32(it.align) | DrawOp::Whole
                         // A right-to-left text keeps the alignment as written: "right" is the right edge.
                         | (it.rtl ? Qt::TextForceRightToLeft | Qt::AlignAbsolute : 0);
                if (it.usesPages) m_pagePatches.append({int(m_doc.pages.size()) - 1, int(page.ops.size()), op.text});
                break;
            }
            case Item::Line:
                op.kind = DrawOp::Line;
                break;
            case Item::Box:
                op.kind = DrawOp::Rect;
                break;
            case Item::Picture: {
                op.kind = DrawOp::Image;
                if (it.image >= 0) op.aux = r.images.value(it.image);
                else op.aux = imageIndex(it.exprs.value(0).eval(s));
                if (op.aux < 0) continue;
                break;
            }
            case Item::Barcode:
                op.kind = DrawOp::Barcode;
                op.text = it.exprs.value(0).eval(s).toText();
                if (op.text.isEmpty()) continue;
                op.aux = it.symbology;
                op.font = quint16(r.fonts.value(it.font));
                if (it.barcodeText) op.flags |= DrawOp::ShowBarcodeText;
                break;
            }
            page.ops.append(op);
        }
    }

    int imageIndex(const Value &v)
    {
        if (v.kind != Value::Bytes || v.bytes.isEmpty()) return -1;
        const auto hit = m_imageCache.constFind(v.bytes);
        if (hit != m_imageCache.cend()) return hit.value();
        const QImage img = QImage::fromData(v.bytes);
        const int at = img.isNull() ? -1 : int(m_doc.images.size());
        if (at >= 0) m_doc.images.append(img);
        m_imageCache.insert(v.bytes, at);
        return at;
    }

    double measureHeight(const FontSpec &f, double widthMm, const QString &text) const
    {
        const double k = referenceDpi() / 25.4;
        return brokenLines(f, widthMm * k, text).height / k;
    }

    // A text that cannot grow prints whole inside its box, never cut and never clipped: in its
    // template's font when it fits, else in the largest quarter-point size of that font that
    // holds it, on as many lines as the box is high (a number always on one line: cut, or run
    // into its neighbour, it would read as another amount). The font, and the text with its
    // line breaks.
    std::pair<int, QString> holdWhole(int font, const QSizeF &boxMm, const QString &text, bool oneLine)
    {
        const double k = referenceDpi() / 25.4;
        const QSizeF box = boxMm * k;
        FontSpec f = m_doc.fonts[font];
        QString lines;
        if (laidOut(f, box, text, oneLine, &lines)) return {font, lines};
        // On one line it fits at about the ratio of the widths (unhinted widths grow with the
        // size); the largest size that holds it lies between that and the template's.
        const double size = f.size;
        f.size = qMax(0.25, std::floor(4 * size * box.width() / textWidths(f).width(text)) / 4);
        while (f.size > 0.25 && !laidOut(f, box, text, oneLine, &lines)) f.size -= 0.25;
        if (!laidOut(f, box, text, oneLine, &lines)) lines = text;
        for (int low = qRound(f.size * 4), high = qRound(size * 4) - 1; low < high;) {
            FontSpec tried = f;
            tried.size = (low + (high - low + 1) / 2) / 4.0;
            QString more;
            if (laidOut(tried, box, text, oneLine, &more)) { f = tried; lines = more; low = qRound(tried.size * 4); }
            else high = qRound(tried.size * 4) - 1;
        }
        return {f.size < size ? documentFont(f) : font, lines};
    }

    // Whether the text fits the box (reference device units) in the font: on one line, or on
    // lines broken between words that are each no wider than the box and together no higher.
    bool laidOut(const FontSpec &f, const QSizeF &box, const QString &text, bool oneLine, QString *lines) const
    {
        if (!text.contains(u'\n') && textWidths(f).fits(text, box.width())) {
            *lines = text;
            return true;
        }
        if (oneLine) return false;
        const Lines l = brokenLines(f, box.width(), text);
        if (l.widest > box.width() || (l.count > 1 && l.height > box.height() + 0.5)) return false;
        *lines = l.text;
        return true;
    }

    // A text broken into lines between words to a width (reference device units), as it prints:
    // its lines joined by line breaks (the device does not break them again), their height and
    // the widest.
    struct Lines { QString text; double height = 0, widest = 0; int count = 0; };
    Lines brokenLines(const FontSpec &f, double width, const QString &text) const
    {
        // Rows repeat their texts (an account's title, a narration): each is broken once, whether
        // for the band's height or for drawing it.
        const QString key = f.family + QString::number(f.size) + QChar(u'0' + f.bold + 2 * f.italic + 4 * f.urdu)
                          + QString::number(width) + u'|' + text;
        if (const auto hit = m_lines.constFind(key); hit != m_lines.cend()) return hit.value();
        if (m_lines.size() > 4096) m_lines.clear();
        return m_lines[key] = breakLines(f, width, text);
    }

    Lines breakLines(const FontSpec &f, double width, const QString &text) const
    {
        QString laid = text;
        laid.replace(u'\n', QChar::LineSeparator);
        // Broken at the blanks between words only, never inside a word: a date, a code or a price
        // ("Rs.1000000/-") stays whole on its line. A word wider than the width keeps a line of its own.
        static const QRegularExpression word(QStringLiteral("\\S+"));
        const TextWidths &widths = textWidths(f);
        qsizetype at = 0;
        for (const QString &paragraph : text.split(u'\n')) {
            qsizetype lineStart = -1;
            for (auto it = word.globalMatch(paragraph); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (lineStart < 0) {
                    lineStart = m.capturedStart();
                } else if (!widths.fits(paragraph.mid(lineStart, m.capturedEnd() - lineStart), width)) {
                    laid[at + m.capturedStart() - 1] = QChar::LineSeparator;
                    lineStart = m.capturedStart();
                }
            }
            at += paragraph.size() + 1;
        }
        QTextLayout layout(laid, makeFont(f, 1.0), referenceDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        Lines out;
        QStringList broken;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            out.height += line.height();
            out.widest = qMax(out.widest, line.naturalTextWidth());
            QString piece = text.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
            broken << piece;
        }
        layout.endLayout();
        out.count = int(broken.size());
        out.text = broken.join(u'\n');
        return out;
    }

    int documentFont(const FontSpec &f)
    {
        int at = int(m_doc.fonts.indexOf(f));
        if (at < 0) { at = int(m_doc.fonts.size()); m_doc.fonts.append(f); }
        return at;
    }

    const TextWidths &textWidths(const FontSpec &f) const
    {
        for (const auto &[spec, w] : m_widths)
            if (spec == f) return w;
        return m_widths.emplace_back(std::piecewise_construct, std::forward_as_tuple(f),
                                     std::forward_as_tuple(makeFont(f, 1.0), referenceDevice(), &referenceAscii(f))).second;
    }

    // A text showing the page count, as laid out before the count was put in.
    struct Patch { int page, op; QString text; };

    const Report &m_main;
    const LayoutOptions &m_options;
    Document m_doc;
    Run *m_mainRun = nullptr;
    QVector<Run *> m_active;
    double m_y = 0, m_bodyTop = 0, m_bottom = 0, m_footerHeight = 0, m_lineTop = 0;
    bool m_inReportHeader = false, m_headerDone = false, m_fixedHeight = false;
    QVector<Patch> m_pagePatches;
    QHash<QByteArray, int> m_imageCache;
    mutable std::deque<std::pair<FontSpec, TextWidths>> m_widths;
    mutable QHash<QString, Lines> m_lines;
    QDateTime m_printDate = QDateTime::currentDateTime();
};

} // namespace

Document layoutReport(const Report &report, const LayoutOptions &options)
{
    try {
        return Layouter(report, options).run();
    } catch (const Cancelled &) {
        return {};
    }
}

int countPages(const Report &report)
{
    LayoutOptions o;
    o.countOnly = true;
    return layoutReport(report, o).pageCount();
}

} // namespace report

/*
 * Turns the JSON of a report template into a Template that reports share read-only. loadTemplate
 * finds the file in a cache or hands its bytes to parseTemplate, and a Reader then fills a new
 * Template section by section. Names in expressions are resolved to indexes while they are
 * compiled, so a section can name just what was read before it, and the order of the sections
 * matters. Subreports go through the same steps, from a file or from an object within the
 * template. A template that fails throws an Error and is not cached.
 */
#include "reporttemplate.h"

#include "reporterror.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace report {

int Template::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Template::paramIndex(const QString &name) const
{
    for (int i = 0; i < params.size(); ++i)
        if (params[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

std::shared_ptr<const Template> Template::subreport(const QString &fileName) const
{
    for (auto it = subreports.cbegin(); it != subreports.cend(); ++it)
        if (it.key().compare(fileName, Qt::CaseInsensitive) == 0) return it.value();
    return nullptr;
}

namespace {

// Fills one Template, held by reference, which must outlive it. The picture names it collects
// belong to that template, so each template needs its own Reader.
class Reader {
public:
    Reader(Template &t, const QString &folder) : m_t(t), m_folder(folder) {}

    void read(const QJsonObject &o)
    {
        // Taken first, so that the errors thrown below carry the template's own name.
        if (o.contains(QLatin1String("name"))) m_t.name = o.value(QLatin1String("name")).toString();
        readPage(o.value(QLatin1String("page")));
        FontSpec base;
        applyFont(base, o.value(QLatin1String("font")).toObject());
        // Index 0 is the base font, which font() falls back on and derives the others from; it
        // must be there before an item is read.
        m_t.fonts = {base};
        for (const QJsonValue &f : o.value(QLatin1String("fields")).toArray()) {
            const auto [name, type] = nameAndType(f, "field");
            m_t.fields.append({name, type});
        }
        for (const QJsonValue &p : o.value(QLatin1String("parameters")).toArray()) {
            const auto [name, type] = nameAndType(p, "parameter");
            m_t.params.append({name, type});
        }
        readImages(o.value(QLatin1String("images")).toObject());
        // Formulas see fields, parameters, special names and the formulas before them. A formula
        // is appended only after it is compiled, so it cannot refer to itself or to a later one,
        // and no cycle can arise.
        m_scope = Scope::Formulas;
        for (const QJsonValue &f : o.value(QLatin1String("formulas")).toArray()) {
            const QJsonArray a = f.toArray();
            if (a.size() != 2) fail(QStringLiteral("a formula is [name, expression]"));
            FormulaDef def{a.at(0).toString(), {}};
            def.expr = compile(a.at(1).toString());
            m_t.formulas.append(def);
        }
        m_scope = Scope::All;
        // Groups are read in two passes. Here they get names and keys, since a total may reset on
        // a group by name; their bands wait until the totals and subreports that bands can name
        // are there. A group key cannot name a total, as none has been read yet.
        const QJsonArray groups = o.value(QLatin1String("groups")).toArray();
        for (const QJsonValue &g : groups) {
            const QJsonObject go = g.toObject();
            GroupDef def;
            def.name = go.value(QLatin1String("name")).toString();
            def.key = compile(go.value(QLatin1String("by")).toString());
            m_t.groups.append(def);
        }
        for (const QJsonValue &tv : o.value(QLatin1String("totals")).toArray())
            readTotal(tv.toObject());
        readSubreports(o.value(QLatin1String("subreports")).toObject());
        for (int i = 0; i < groups.size(); ++i) {
            m_t.groups[i].header = bands(groups.at(i).toObject().value(QLatin1String("header")));
            m_t.groups[i].footer = bands(groups.at(i).toObject().value(QLatin1String("footer")));
        }
        m_t.reportHeader = bands(o.value(QLatin1String("reportHeader")));
        m_t.pageHeader = bands(o.value(QLatin1String("pageHeader")));
        m_t.detail = bands(o.value(QLatin1String("detail")));
        if (o.contains(QLatin1String("columns"))) {
            const QJsonObject cols = o.value(QLatin1String("columns")).toObject();
            m_t.detailColumns = cols.value(QLatin1String("count")).toInt(1);
            m_t.columnWidth = cols.value(QLatin1String("width")).toDouble();
            // A missing count is 1 and needs no width; a count of 2 without a width reads as width
            // 0 and is refused.
            if (m_t.detailColumns < 1 || (m_t.detailColumns > 1 && m_t.columnWidth <= 0))
                fail(QStringLiteral("columns need a count of at least 1 and a width"));
        }
        m_t.pageFooter = bands(o.value(QLatin1String("pageFooter")));
        m_t.reportFooter = bands(o.value(QLatin1String("reportFooter")));
    }

private:
    enum class Scope { Formulas, All };

    [[noreturn]] void fail(const QString &why) const
    {
        throw Error(QStringLiteral("Report template \"%1\": %2").arg(m_t.name, why));
    }

    std::pair<QString, FieldType> nameAndType(const QJsonValue &v, const char *what) const
    {
        const QJsonArray a = v.toArray();
        FieldType t;
        if (a.size() != 2 || !parseFieldType(a.at(1).toString(), &t))
            fail(QStringLiteral("a %1 is [name, type]: %2").arg(QLatin1String(what),
                 QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact))));
        return {a.at(0).toString(), t};
    }

    void readPage(const QJsonValue &v)
    {
        const QJsonObject p = v.toObject();
        // A4 when no size is given. Sizes are upright, in millimetres; landscape swaps the sides,
        // so A4 becomes 297 by 210.
        const QString size = p.value(QLatin1String("size")).toString(QStringLiteral("A4"));
        if (size.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) m_t.pageSize = {210, 297};
        else if (size.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0) m_t.pageSize = {148, 210};
        else if (size.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) m_t.pageSize = {215.9, 279.4};
        else fail(QStringLiteral("unknown page size \"%1\"").arg(size));
        if (p.value(QLatin1String("orientation")).toString() == QLatin1String("landscape"))
            m_t.pageSize.transpose();
        // Left, top, right, bottom. With fewer or more than four numbers the margins stay as they
        // were.
        const QJsonArray m = p.value(QLatin1String("margins")).toArray();
        if (m.size() == 4)
            m_t.margins = QMarginsF(m.at(0).toDouble(), m.at(1).toDouble(), m.at(2).toDouble(), m.at(3).toDouble());
    }

    static void applyFont(FontSpec &f, const QJsonObject &o)
    {
        if (o.contains(QLatin1String("family"))) f.family = o.value(QLatin1String("family")).toString();
        if (o.contains(QLatin1String("size"))) f.size = o.value(QLatin1String("size")).toDouble();
        if (o.contains(QLatin1String("bold"))) f.bold = o.value(QLatin1String("bold")).toBool();
        if (o.contains(QLatin1String("italic"))) f.italic = o.value(QLatin1String("italic")).toBool();
        if (o.contains(QLatin1String("underline"))) f.underline = o.value(QLatin1String("underline")).toBool();
    }

    // Gives the index of a font in m_t.fonts, adding it when no equal one is there. Each font
    // starts from the base font, so {"bold": true} is the base font in bold; without a font object
    // the item gets index 0.
    int font(const QJsonValue &v)
    {
        if (!v.isObject()) return 0;
        FontSpec f = m_t.fonts.first();
        applyFont(f, v.toObject());
        const int at = int(m_t.fonts.indexOf(f));
        if (at >= 0) return at;
        m_t.fonts.append(f);
        return int(m_t.fonts.size()) - 1;
    }

    // Loads the named pictures at once, so a missing file fails the template here. Must run before
    // the bands, whose items look the names up.
    void readImages(const QJsonObject &o)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString path = resolvePath(it.value().toString());
            QImage img(path);
            if (img.isNull()) fail(QStringLiteral("picture \"%1\" cannot be read").arg(path));
            m_imageNames.insert(it.key(), int(m_t.images.size()));
            m_t.images.append(img);
        }
    }

    QString resolvePath(const QString &file) const
    {
        // Qt resource paths start with a colon and, like absolute paths, are used as they are;
        // others are relative to the template's folder.
        if (file.startsWith(u':') || QFileInfo(file).isAbsolute() || m_folder.isEmpty()) return file;
        return m_folder + u'/' + file;
    }

    void readSubreports(const QJsonObject &o)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            std::shared_ptr<const Template> sub;
            // A string names a template file, loaded through the cache, with its own folder for
            // relative paths. An object is a template written in place: its own Reader makes its
            // expressions see its own fields and parameters, not the outer template's, but it
            // shares the outer folder.
            if (it.value().isString())
                sub = loadTemplate(resolvePath(it.value().toString()));
            else {
                auto t = std::make_shared<Template>();
                t->name = it.key();
                Reader(*t, m_folder).read(it.value().toObject());
                sub = t;
            }
            m_t.subreports.insert(it.key(), sub);
        }
    }

    void readTotal(const QJsonObject &o)
    {
        TotalDef t;
        t.name = o.value(QLatin1String("name")).toString();
        static const std::pair<const char *, TotalDef::Op> ops[] = {
            {"sum", TotalDef::Sum}, {"count", TotalDef::Count}, {"min", TotalDef::Min}, {"max", TotalDef::Max}};
        // The keys are tried in the order of the table and the last one present decides, so "sum"
        // together with "max" gives Max. Only a count may go without an expression; an empty or
        // non-text value makes the others fail.
        bool found = false;
        for (const auto &[key, op] : ops) {
            if (!o.contains(QLatin1String(key))) continue;
            t.op = op;
            const QString e = o.value(QLatin1String(key)).toString();
            if (!e.isEmpty()) t.expr = compile(e);
            found = true;
        }
        if (!found || (t.op != TotalDef::Count && !t.expr.isValid()))
            fail(QStringLiteral("total \"%1\" needs sum, count, min or max").arg(t.name));
        if (o.contains(QLatin1String("when"))) t.when = compile(o.value(QLatin1String("when")).toString());
        const QString reset = o.value(QLatin1String("reset")).toString(QStringLiteral("report"));
        if (reset == QLatin1String("report")) t.reset = TotalDef::Report;
        else if (reset == QLatin1String("page")) t.reset = TotalDef::Page;
        else if (reset.startsWith(QLatin1String("group:"))) {
            t.reset = TotalDef::Group;
            // Drops the 6 characters of "group:", so "group:Customer" looks for Customer in any
            // letter case. Of groups with equal names the last wins.
            const QString g = reset.mid(6);
            for (int i = 0; i < m_t.groups.size(); ++i)
                if (m_t.groups[i].name.compare(g, Qt::CaseInsensitive) == 0) t.group = i;
            if (t.group < 0) fail(QStringLiteral("total \"%1\" resets on an unknown group").arg(t.name));
        } else fail(QStringLiteral("total \"%1\": unknown reset \"%2\"").arg(t.name, reset));
        // Appended only now, so a total's expressions can name the totals before it but not
        // itself.
        m_t.totals.append(t);
    }

    // The order decides when names clash: field, formula, parameter, ParamN, total, special name;
    // a field called PageNumber thus hides the page number. No match gives a default Ref. The
    // index is a place in the template's lists, so these must not be reordered or cut afterwards.
    Ref resolve(const QString &name) const
    {
        int i = m_t.fieldIndex(name);
        if (i >= 0) return {Ref::Field, i};
        for (i = 0; i < m_t.formulas.size(); ++i)
            if (m_t.formulas[i].name.compare(name, Qt::CaseInsensitive) == 0) return {Ref::Formula, i};
        i = m_t.paramIndex(name);
        if (i >= 0) return {Ref::Param, i};
        if (name.startsWith(QLatin1String("Param"), Qt::CaseInsensitive)) {
            bool ok = false;
            // Parameters can also be named by number: with 3 parameters Param2 gives index 1,
            // while Param4 goes on to the names below.
            const int n = name.mid(5).toInt(&ok);
            if (ok && n >= 1 && n <= m_t.params.size()) return {Ref::Param, n - 1};
        }
        if (m_scope == Scope::All)
            for (i = 0; i < m_t.totals.size(); ++i)
                if (m_t.totals[i].name.compare(name, Qt::CaseInsensitive) == 0) return {Ref::Total, i};
        static const std::pair<const char *, Ref::Kind> specials[] = {
            {"PageNumber", Ref::PageNumber}, {"TotalPages", Ref::TotalPages}, {"ReportTitle", Ref::ReportTitle},
            {"PrintDate", Ref::PrintDate}, {"RecordNumber", Ref::RecordNumber}};
        for (const auto &[n, k] : specials)
            if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return {k, 0};
        return {};
    }

    // Names are resolved against the template as read so far, not when a report is laid out. Blank
    // text is refused, so an empty "visibleIf", or "{}" in a text, is an error and not a missing
    // condition.
    Expression compile(const QString &text) const
    {
        if (text.trimmed().isEmpty()) fail(QStringLiteral("an empty formula"));
        return Expression::compile(text, [this](const QString &n) { return resolve(n); });
    }

    QVector<Band> bands(const QJsonValue &v)
    {
        QVector<Band> out;
        if (v.isObject()) out.append(band(v.toObject()));
        else for (const QJsonValue &b : v.toArray()) out.append(band(b.toObject()));
        return out;
    }

    // {"use": "bands/letterhead.json", ...}: the shared band of that file (beside the template),
    // its names read as this template's; the using band's own keys win and its items are added.
    QJsonObject withSharedBand(const QJsonObject &o) const
    {
        const QString path = resolvePath(o.value(QLatin1String("use")).toString());
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("shared band \"%1\" is not available").arg(path));
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (!doc.isObject()) fail(QStringLiteral("shared band \"%1\" cannot be read: %2").arg(path, err.errorString()));
        QJsonObject merged = doc.object();
        // The item lists are joined, not replaced: 2 shared items and 1 own give 3, the own one
        // last.
        QJsonArray items = merged.value(QLatin1String("items")).toArray();
        for (const QJsonValue &iv : o.value(QLatin1String("items")).toArray()) items.append(iv);
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != QLatin1String("use")) merged.insert(it.key(), it.value());
        // Must come after the loop, which puts the using band's own items over the shared ones
        // when it has any.
        merged.insert(QLatin1String("items"), items);
        return merged;
    }

    Band band(const QJsonObject &given)
    {
        const QJsonObject o = given.contains(QLatin1String("use")) ? withSharedBand(given) : given;
        Band b;
        b.height = o.value(QLatin1String("height")).toDouble();
        b.keepWithNext = o.value(QLatin1String("keepWithNext")).toBool();
        if (o.contains(QLatin1String("visibleIf"))) b.visibleIf = compile(o.value(QLatin1String("visibleIf")).toString());
        if (o.contains(QLatin1String("subreport"))) {
            b.subreport = o.value(QLatin1String("subreport")).toString();
            b.subreportX = o.value(QLatin1String("x")).toDouble();
            if (!m_t.subreport(b.subreport)) fail(QStringLiteral("unknown subreport \"%1\"").arg(b.subreport));
        }
        for (const QJsonValue &iv : o.value(QLatin1String("items")).toArray())
            b.items.append(item(iv.toObject()));
        return b;
    }

    // Left, top, width, height; a missing number reads as 0.
    static QRectF rectOf(const QJsonValue &v)
    {
        const QJsonArray a = v.toArray();
        return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
    }

    // Keeps one literal more than there are expressions, so each expression stands between two
    // literals. "Page {PageNumber} of {TotalPages}" gives the literals "Page ", " of " and an
    // empty one, with two expressions. Text without braces is a single literal.
    void textPieces(Item &it, const QString &text) const
    {
        // "Page {PageNumber} of {TotalPages}": literals around {expressions}.
        int pos = 0;
        for (;;) {
            const int open = int(text.indexOf(u'{', pos));
            if (open < 0) break;
            const int close = int(text.indexOf(u'}', open));
            if (close < 0) fail(QStringLiteral("unclosed \"{\" in \"%1\"").arg(text));
            it.literals.append(text.mid(pos, open - pos));
            it.exprs.append(compile(text.mid(open + 1, close - open - 1)));
            pos = close + 1;
        }
        it.literals.append(text.mid(pos));
    }

    // The first key found, in the order of the tests, sets what the item is: one with both "text"
    // and "line" is a text. Lines and boxes take their place from their own key instead of "at".
    Item item(const QJsonObject &o)
    {
        Item it;
        it.rect = rectOf(o.value(QLatin1String("at")));
        if (o.contains(QLatin1String("text"))) {
            textPieces(it, o.value(QLatin1String("text")).toString());
        } else if (o.contains(QLatin1String("field")) || o.contains(QLatin1String("value"))) {
            const QString e = o.value(o.contains(QLatin1String("field")) ? QLatin1String("field") : QLatin1String("value")).toString();
            // An empty literal on each side keeps the rule of textPieces, as if the text were the
            // expression in braces.
            it.literals = {QString(), QString()};
            it.exprs = {compile(e)};
        } else if (o.contains(QLatin1String("line"))) {
            it.kind = Item::Line;
            const QJsonArray a = o.value(QLatin1String("line")).toArray();
            // Given as two end points, not as a size: [10, 50, 200, 50] makes a rectangle 190 wide
            // and 0 high whose corners are the ends.
            it.rect = QRectF(QPointF(a.at(0).toDouble(), a.at(1).toDouble()), QPointF(a.at(2).toDouble(), a.at(3).toDouble()));
        } else if (o.contains(QLatin1String("box"))) {
            it.kind = Item::Box;
            it.rect = rectOf(o.value(QLatin1String("box")));
        } else if (o.contains(QLatin1String("picture"))) {
            it.kind = Item::Picture;
            it.exprs = {compile(o.value(QLatin1String("picture")).toString())};
        } else if (o.contains(QLatin1String("image"))) {
            it.kind = Item::Picture;
            const QString name = o.value(QLatin1String("image")).toString();
            if (!m_imageNames.contains(name)) fail(QStringLiteral("unknown picture \"%1\"").arg(name));
            it.image = m_imageNames.value(name);
        } else if (o.contains(QLatin1String("barcode"))) {
            it.kind = Item::Barcode;
            it.exprs = {compile(o.value(QLatin1String("barcode")).toString())};
            it.symbology = o.value(QLatin1String("symbology")).toInt(20);
            it.barcodeText = o.value(QLatin1String("showText")).toBool(true);
        } else {
            fail(QStringLiteral("an item without text, field, line, box, picture or barcode"));
        }
        it.font = font(o.value(QLatin1String("font")));
        const QString align = o.value(QLatin1String("align")).toString();
        int a = align.contains(QLatin1String("right")) ? Qt::AlignRight
              : align.contains(QLatin1String("center")) ? Qt::AlignHCenter : Qt::AlignLeft;
        it.wrap = o.value(QLatin1String("wrap")).toBool();
        it.canGrow = o.value(QLatin1String("grow")).toBool();
        // Must come before the vertical alignment, which looks at wrap. Wrapped text goes to the
        // top whatever align says: "right bottom" with "grow" gives right and top.
        if (it.canGrow) it.wrap = true;
        a |= align.contains(QLatin1String("top")) || it.wrap ? Qt::AlignTop
           : align.contains(QLatin1String("bottom")) ? Qt::AlignBottom : Qt::AlignVCenter;
        it.align = a;
        it.rtl = o.value(QLatin1String("rtl")).toBool();
        it.border = o.value(QLatin1String("border")).toBool();
        if (o.contains(QLatin1String("pen"))) it.pen = o.value(QLatin1String("pen")).toDouble();
        if (o.contains(QLatin1String("color"))) it.color = QColor(o.value(QLatin1String("color")).toString());
        if (o.contains(QLatin1String("fill"))) it.fill = QColor(o.value(QLatin1String("fill")).toString());
        if (o.contains(QLatin1String("visibleIf"))) it.visibleIf = compile(o.value(QLatin1String("visibleIf")).toString());
        readFormat(it.format, o.value(QLatin1String("format")).toObject());
        // The number of pages may still be unknown when an item is laid out, so items that print
        // it are marked.
        for (const Expression &e : it.exprs)
            if (e.uses(Ref::TotalPages)) it.usesPages = true;
        return it;
    }

    // The last key that applies settles the kind: "date" is read after "decimals" and "number" and
    // so wins over them. Decimals are a number, or a text compiled as an expression. Without
    // "grouping", "yes" or "no" the Format's defaults stay, while blankZero and parens become
    // false.
    void readFormat(Format &f, const QJsonObject &o) const
    {
        if (o.isEmpty()) return;
        const QJsonValue dec = o.value(QLatin1String("decimals"));
        if (dec.isDouble()) { f.kind = Format::Number; f.decimals = dec.toInt(); }
        else if (dec.isString()) { f.kind = Format::Number; f.decimalsExpr = compile(dec.toString()); }
        if (o.contains(QLatin1String("number"))) f.kind = Format::Number;
        f.grouping = o.value(QLatin1String("grouping")).toBool(f.grouping);
        f.blankZero = o.value(QLatin1String("blankZero")).toBool();
        f.parensNegative = o.value(QLatin1String("parens")).toBool();
        if (o.contains(QLatin1String("date"))) { f.kind = Format::Date; f.dateFormat = o.value(QLatin1String("date")).toString(); }
        if (o.contains(QLatin1String("yes"))) f.trueText = o.value(QLatin1String("yes")).toString();
        if (o.contains(QLatin1String("no"))) f.falseText = o.value(QLatin1String("no")).toString();
    }

    Template &m_t;
    QString m_folder;
    Scope m_scope = Scope::All;
    // Picture name to index in m_t.images; names must match exactly, case included.
    QHash<QString, int> m_imageNames;
};

} // namespace

// The name given is used until the JSON brings its own. The Template is complete when returned and
// const from then on, so reports can share it.
std::shared_ptr<const Template> parseTemplate(const QByteArray &json, const QString &name, const QString &folder)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (doc.isNull() || !doc.isObject())
        throw Error(QStringLiteral("Report template \"%1\" cannot be read: %2 at %3")
                        .arg(name, err.errorString()).arg(err.offset));
    auto t = std::make_shared<Template>();
    t->name = name;
    Reader(*t, folder).read(doc.object());
    return t;
}

std::shared_ptr<const Template> loadTemplate(const QString &path)
{
    // Templates never change while the program runs: read each once.
    static QMutex mutex;
    // Keyed by the path as given, so two spellings of one path are read separately.
    static QHash<QString, std::shared_ptr<const Template>> cache;
    {
        // The lock is let go before the file is parsed: subreports come back into loadTemplate,
        // and a QMutex still held would block them for good. Two threads may thus both parse a new
        // path; the later insert stays in the cache and each caller's pointer stays valid.
        QMutexLocker lock(&mutex);
        if (auto hit = cache.value(path)) return hit;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Report template \"%1\" is not available.").arg(QFileInfo(path).completeBaseName()));
    const QFileInfo info(path);
    auto t = parseTemplate(f.readAll(), info.completeBaseName(), info.path());
    QMutexLocker lock(&mutex);
    cache.insert(path, t);
    return t;
}

} // namespace report

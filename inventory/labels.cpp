/*
 * Turns a list of items with sticker counts into the rows a bar-code sheet prints, and checks the
 * list on the way. The table of sheet styles supplies both the cap and the template: the checks
 * for adding and printing read the cap, while the building of rows looks in the template for the
 * kinds of bar code it draws. The caller owns the list and passes it in on each call. Refusals
 * come back as values that name the message and the field concerned.
 */
#include "labels.h"

#include "db.h"
#include "decimal.h"
#include "render.h"
#include "report.h"

#include <QHash>
#include <QRegularExpression>

namespace labels {

const QString ReportTitle = QStringLiteral("Product Barcode Report");

QVariantList SheetStyle::parameters(const QString &companyName) const
{
    // The 33-sticker template takes the style's place in the list first.
    if (method == &Cls_Marlo::rpt_BarCode)
        return {1, companyName};
    // These templates take no style number, so the company name moves up to parameter 1.
    return {companyName};
}

const QList<SheetStyle> &sheetStyles()
{
    // Built on the first call and kept until the program ends, so the pointers sheetStyle hands
    // out stay valid. DefaultSheet is an index into this order: moving the rows changes the
    // default.
    static const QList<SheetStyle> styles{
        {QStringLiteral("33"), 33, &Cls_Marlo::rpt_BarCode},
        {QStringLiteral("56"), 56, &Cls_Marlo::rpt_BarCodeB},
        {QStringLiteral("65"), 65, &Cls_Marlo::rpt_BarCodeA},
        {QStringLiteral("96"), 96, &Cls_Marlo::rpt_BarCodeC},
    };
    return styles;
}

const SheetStyle *sheetStyle(const QString &text)
{
    // Only blanks around the text are forgiven: " 56 " finds the style, "056" does not.
    for (const SheetStyle &s : sheetStyles())
        if (s.text == text.trimmed())
            return &s;
    return nullptr;
}

bool parseCount(const QString &text, int *count)
{
    // Leading zeros stay outside the capture, and nine digits at most keep toInt within an int.
    // "0012" gives 12; "000" leaves one "0" to capture and fails the test for 1; "2.5" and "-3" do
    // not match.
    static const QRegularExpression whole(QStringLiteral("^\\s*0*(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    // Written on failure too, as 0, when the text is no whole number, so the return value decides.
    if (count)
        *count = n;
    return n >= 1;
}

int CalcTotalLabels(const QList<LabelRow> &rows)
{
    int total = 0;
    for (const LabelRow &r : rows)
        total += r.count;
    return total;
}

QString capMessage(const QString &sheetText)
{
    return QStringLiteral("You can Add only ") + sheetText + QStringLiteral(" No. Of Stickers for this Sheet Style...");
}

namespace {
// An unknown sheet text counts as a sheet with no room.
int capacityOf(const QString &sheetText)
{
    const SheetStyle *s = sheetStyle(sheetText);
    return s ? s->capacity : 0;
}
} // namespace

Refusal checkAdd(const QList<LabelRow> &rows, qint64 itemId, const QString &countText, const QString &sheetText)
{
    if (itemId <= 0)
        return {QStringLiteral("Item Name is Missing"), Refusal::Item};
    // Zero or no number is reported as missing; a positive number that is not whole, such as 2.5,
    // passes here and gets the message of parseCount's test.
    if (Decimal::leading(countText) <= Decimal())
        return {QStringLiteral("Item No. Of Sticker Printing Quantity is Missing"), Refusal::Count};
    int count = 0;
    if (!parseCount(countText, &count))
        return {QStringLiteral("No. Of Stickers Must be a Whole Number..."), Refusal::Count};
    // With 50 labels listed on sheet "56", 6 more fit exactly and 7 are refused.
    if (capacityOf(sheetText) < CalcTotalLabels(rows) + count)
        return {capMessage(sheetText), Refusal::Count};
    // Tested last, so a repeated item that also exceeds the cap gets the cap message.
    for (const LabelRow &r : rows)
        if (r.itemId == itemId)
            return {QStringLiteral("This Product has Been Already Entered..."), Refusal::Item};
    return {};
}

Refusal checkPrint(const QList<LabelRow> &rows, const QString &sheetText)
{
    // The sheet may differ from the one each row was added under: 60 labels accepted for "65" do
    // not fit "56". An empty list passes.
    if (capacityOf(sheetText) < CalcTotalLabels(rows))
        return {capMessage(sheetText), Refusal::Count};
    return {};
}

QString unprintableCodeMessage(const QString &itemName, const QString &code)
{
    // The two-argument form fills both places in one pass, so a "%2" inside an item name is left
    // as it is.
    return QStringLiteral("The bar code of item \"%1\" cannot be printed: its code \"%2\" holds characters a bar code "
                          "cannot show.").arg(itemName, code);
}

namespace {

// The symbologies of the bar codes the sheet's template prints.
QList<int> symbologies(const QString &sheetText)
{
    QList<int> out;
    const SheetStyle *style = sheetStyle(sheetText);
    if (!style) return out;
    const report::Template &t = (Cls_Marlo().*(style->method))()->definition();
    // Only detail bands are searched, and a symbology used twice is listed once, so each code is
    // tested once per kind.
    for (const report::Band &b : t.detail)
        for (const report::Item &it : b.items)
            if (it.kind == report::Item::Barcode && !out.contains(it.symbology)) out << it.symbology;
    return out;
}

} // namespace

Recordset stickerRows(db::Connection &c, const QList<LabelRow> &rows, const StickerOptions &o, Refusal *unprintable)
{
    // Cleared before the early return, so a refusal from an earlier call does not linger.
    if (unprintable) *unprintable = {};
    Recordset out({QStringLiteral("SRate"), QStringLiteral("ItemName"), QStringLiteral("ItemCode")});
    // An IN list without marks is not valid SQL; the caller still gets the three columns.
    if (rows.isEmpty())
        return out;
    QStringList marks;
    QVariantList ids;
    for (const LabelRow &r : rows) {
        marks << QStringLiteral("?");
        ids << r.itemId;
    }
    const Recordset items = c.query(QStringLiteral("SELECT ItemID, ItemCode, ItemName, SRate, ArticleNo FROM Items WHERE ItemID IN (")
                                        + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                    ids);
    // The query promises no order, so rows are found by item and the output follows the label
    // list.
    QHash<qint64, int> rowOf;
    for (int i = 0; i < items.rowCount(); ++i)
        rowOf.insert(items.integer(i, QStringLiteral("ItemID")), i);

    // A prefix of two characters or more changes the texts of the sticker as well as its code.
    const bool longPrefix = o.prefix.size() >= 2;
    const QString sheet = o.sheetText.trimmed();
    const QList<int> kinds = unprintable ? symbologies(sheet) : QList<int>();
    for (const LabelRow &r : rows) {
        const auto hit = rowOf.constFind(r.itemId);
        if (hit == rowOf.cend())
            continue;
        const int i = hit.value();
        QString article = items.text(i, QStringLiteral("ArticleNo")).trimmed();
        if (article.isEmpty())
            article = items.text(i, QStringLiteral("ItemCode"));
        // A missing rate leaves the price texts blank, as the rate text would be.
        const bool hasRate = !items.isNull(i, QStringLiteral("SRate"));
        const QString rate = hasRate ? items.decimal(i, QStringLiteral("SRate")).toString(2) : QString();
        // The price text writes the rate as a plain number: Rs.150/-, Rs.150.5/-.
        const QString price = hasRate ? QStringLiteral("Rs.") + items.decimal(i, QStringLiteral("SRate")).toString()
                                            + QStringLiteral("/-")
                                      : QString();
        const QString companyPrice = hasRate ? o.companyName + QStringLiteral("  ") + price : QString();
        const QString artText = QStringLiteral("Art.# : ") + article;

        QVariant sRate, name, code;
        // The column names do not fix what is in them. For rate 150 and article A7 without the
        // company, sheet "33" gets "Rs.150/-", "Art.# : A7", "A7", while the other sheets get
        // "150.00", "Rs.150/-", "A7".
        if (!longPrefix) {
            code = article;
            if (sheet == QLatin1String("33")) {
                sRate = o.includeCompany ? companyPrice : price;
                name = artText;
            } else {
                sRate = rate;
                name = o.includeCompany ? companyPrice : price;
            }
        } else {
            // The company name has no place in this layout, so includeCompany changes nothing
            // here. Prefix "AB" and article A7 give the code "ABA7".
            sRate = price;
            name = sheet == QLatin1String("56") ? artText : items.text(i, QStringLiteral("ItemName"));
            code = o.prefix + article;
        }
        // Only the first failing item is kept, and a row that prints no sticker is not tested. The
        // rows are still produced, so the caller must look at the refusal before printing.
        if (unprintable && !unprintable->refused() && r.count > 0) {
            for (int kind : kinds)
                if (!report::barcodeFault(kind, code.toString()).isEmpty()) {
                    *unprintable = {unprintableCodeMessage(items.text(i, QStringLiteral("ItemName")), code.toString()),
                                    Refusal::Item};
                    break;
                }
        }
        for (int n = 0; n < r.count; ++n)
            out.appendRow({sRate, name, code});
    }
    return out;
}

} // namespace labels

#pragma once
// Bar-code label sheets apart from their window: the sheet styles with their caps and
// templates, the checks before a row joins the label list, the total, and the sticker rows
// (one per label, in list order) that the sheet's template prints.
#include "cls_marlo.h"
#include "recordset.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace db { class Connection; }

namespace labels {

// A sheet style: its text is the number of stickers on one sheet and the most a list may total.
struct SheetStyle {
    QString text;
    int capacity = 0;
    Cls_Marlo::Method method = nullptr;
    QVariantList parameters(const QString &companyName) const;   // numbered from 1
};
// "33", "56", "65", "96", in the list's order.
const QList<SheetStyle> &sheetStyles();
const SheetStyle *sheetStyle(const QString &text);   // nullptr for an unknown text
constexpr int DefaultSheet = 1;                      // "56"

// One row of the label list.
struct LabelRow {
    qint64 itemId = 0;
    QString code, name;
    int count = 0;
};

// A whole number of labels of at least 1 from typed text; false otherwise.
bool parseCount(const QString &text, int *count);
// The sum of the counts.
int CalcTotalLabels(const QList<LabelRow> &rows);

struct Refusal {
    enum Field { None, Item, Count };
    QString message;
    Field field = None;
    bool refused() const { return !message.isEmpty(); }
};
// "You can Add only 56 No. Of Stickers for this Sheet Style..."
QString capMessage(const QString &sheetText);
// The checks of Add in their order: an item chosen, a count, a whole count, room on the sheet,
// the item not listed yet.
Refusal checkAdd(const QList<LabelRow> &rows, qint64 itemId, const QString &countText, const QString &sheetText);
// Before printing: the list must fit the sheet.
Refusal checkPrint(const QList<LabelRow> &rows, const QString &sheetText);

// What the sticker texts are built from.
struct StickerOptions {
    QString sheetText;
    bool includeCompany = false;
    QString prefix;          // gBarCode: in front of the code when it has two characters or more
    QString companyName;     // gCompanyName
};
// One row per sticker with the columns SRate, ItemName and ItemCode, from one bound query of
// the listed items; an item without an article number carries its item code in its place.
// Items no longer on file give no stickers. `unprintable`, when given, is set to a refusal naming
// the first item whose code the sheet's bar code cannot show (Urdu letters or digits), with the
// code: such a sticker would print an empty bar area.
Recordset stickerRows(db::Connection &c, const QList<LabelRow> &rows, const StickerOptions &o,
                      Refusal *unprintable = nullptr);
// "The bar code of item \"Tea Cup\" cannot be printed: its code \"…\" holds characters a bar code cannot show."
QString unprintableCodeMessage(const QString &itemName, const QString &code);

extern const QString ReportTitle;   // "Product Barcode Report"

} // namespace labels

#pragma once
// A report template as read from its data file: page, fields bound by position, parameters,
// formulas, totals with their reset scope, groups, bands of items, and subreports.
// Lengths are millimetres; a band's items are placed relative to the band's top left corner.
#include "expression.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <memory>

namespace report {

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;
    bool bold = false, italic = false, underline = false;
    // Arabic-script letters in the Urdu face (urduFace()), the rest in `family`: set where
    // `family` lacks a letter of the text (fonts.h).
    bool urdu = false;
    bool operator==(const FontSpec &o) const = default;
};

struct FieldDef { QString name; FieldType type = FieldType::Text; };
struct ParamDef { QString name; FieldType type = FieldType::Text; };
struct FormulaDef { QString name; Expression expr; };

struct TotalDef {
    enum Op : quint8 { Sum, Count, Min, Max };
    enum Reset : quint8 { Report, Page, Group };
    QString name;
    Op op = Sum;
    Expression expr, when;
    Reset reset = Report;
    int group = -1;          // the group whose header starts it again (Reset == Group)
};

struct Format {
    enum Kind : quint8 { Auto, Number, Date, Text };
    Kind kind = Auto;
    int decimals = -1;              // fixed decimals; -1: as the value has them
    Expression decimalsExpr;        // or decimals taken from a parameter or formula
    bool grouping = true;           // thousands separators of a Number format
    bool blankZero = false;
    bool parensNegative = false;
    QString dateFormat = QStringLiteral("dd-MMM-yyyy");
    QString trueText = QStringLiteral("Yes"), falseText;
};

struct Item {
    enum Kind : quint8 { Text, Line, Box, Picture, Barcode };
    Kind kind = Text;
    QRectF rect;                              // a line goes from topLeft to bottomRight
    QVector<QString> literals;                // text: literal pieces between the expressions
    QVector<Expression> exprs;                // text: {expressions}; picture/barcode: exprs[0]
    int font = 0;
    int align = 0;                            // Qt::Alignment
    bool wrap = false, canGrow = false, rtl = false, border = false;
    bool usesPages = false;
    Format format;
    Expression visibleIf;
    double pen = 0.25;
    QColor color = Qt::black, fill;           // fill invalid: none
    int image = -1;                           // picture from the template's own images
    int symbology = 20;                       // zint symbology number, Code 128 by default
    bool barcodeText = true;
};

struct Band {
    double height = 0;
    QVector<Item> items;
    Expression visibleIf;
    QString subreport;                        // this band flows the named subreport
    double subreportX = 0;
    bool keepWithNext = false;
};

struct GroupDef {
    QString name;
    Expression key;
    QVector<Band> header, footer;
};

struct Template {
    QString name;
    QSizeF pageSize{210, 297};
    QMarginsF margins{12, 10, 12, 10};
    QVector<FontSpec> fonts;                  // 0 is the template's default font
    QVector<FieldDef> fields;
    QVector<ParamDef> params;
    QVector<FormulaDef> formulas;
    QVector<TotalDef> totals;
    QVector<GroupDef> groups;
    QVector<Band> reportHeader, pageHeader, detail, pageFooter, reportFooter;
    // Detail rows side by side (label sheets): this many across, each `columnWidth` mm to the
    // right of the one before, then the next line of rows.
    int detailColumns = 1;
    double columnWidth = 0;
    QVector<QImage> images;
    QMap<QString, std::shared_ptr<const Template>> subreports;   // by file name, as given

    int fieldIndex(const QString &name) const;
    int paramIndex(const QString &name) const;
    std::shared_ptr<const Template> subreport(const QString &fileName) const;   // without regard to case
    double contentWidth() const { return pageSize.width() - margins.left() - margins.right(); }
};

// Reads a template from a file or resource path (subreports given by file name are read from
// the same folder). Templates are read-only: one load serves every report object.
// Throws Error when the file is missing or malformed.
std::shared_ptr<const Template> loadTemplate(const QString &path);
std::shared_ptr<const Template> parseTemplate(const QByteArray &json, const QString &name,
                                              const QString &folder = {});

} // namespace report

// The report engine on templates and rows built in memory: report objects, binding by
// position, errors, and the layout of pages (checked on the drawing operations, not pixels).
#include "fonts.h"
#include "testdb.h"
#include "layout.h"
#include "printcheck.h"
#include "render.h"
#include "report.h"
#include "reporterror.h"
#include "reportviewer.h"

#include <QDate>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

// Templates here are literals in memory, and "test" is merely the source name given to the parser.
// No folder is passed, so sharedBands(), whose templates refer to a file, calls parseTemplate()
// directly. A parse error comes out as an exception, on which engineErrors() relies.
std::shared_ptr<const Template> parse(const char *json)
{
    return parseTemplate(QByteArray(json), QStringLiteral("test"));
}

// A ledger-like report: one group per account, group, page, running and grand totals.
const char *kLedger = R"({
  "fields": [["Account", "text"], ["Amount", "number"]],
  "parameters": [["Company", "text"], ["Decimals", "number"]],
  "totals": [
    {"name": "GroupSum", "sum": "Amount", "reset": "group:Acc"},
    {"name": "Grand", "sum": "Amount"},
    {"name": "PageSum", "sum": "Amount", "reset": "page"},
    {"name": "Rows", "count": ""}
  ],
  "groups": [{"name": "Acc", "by": "Account",
     "header": {"height": 6, "items": [{"text": "ACCOUNT {Account}", "at": [0, 0, 100, 6]}]},
     "footer": {"height": 6, "items": [{"text": "TOTAL {Account}: {GroupSum}", "at": [0, 0, 100, 6]}]}}],
  "reportHeader": {"height": 10, "items": [{"field": "ReportTitle", "at": [0, 0, 186, 10]}]},
  "pageHeader": {"height": 8, "items": [{"text": "HEADER {Company}", "at": [0, 0, 100, 8]}]},
  "detail": {"height": 5, "items": [{"text": "ROW {Account} {Amount} RUN {Grand}", "at": [0, 0, 180, 5]}]},
  "pageFooter": {"height": 6, "items": [{"text": "Page {PageNumber} of {TotalPages} sum {PageSum}", "at": [0, 0, 100, 6]}]},
  "reportFooter": {"height": 6, "items": [{"text": "GRAND {Grand} in {Rows} rows", "at": [0, 0, 100, 6]}]}
})";

// Five fields shown side by side in one text, to see what each holds.
const char *kFive = R"({
  "fields": [["Id", "long"], ["Name", "text"], ["When", "datetime"], ["Flag", "boolean"], ["Note", "text"]],
  "parameters": [["Company", "text"], ["Caption", "text"], ["Places", "number"]],
  "detail": {"height": 5, "items": [{"text": "[{Id}|{Name}|{When}|{Flag}|{Note}]", "at": [0, 0, 180, 5]}]},
  "subreports": {"Sub_Items.rpt": {
      "fields": [["Item", "text"], ["Qty", "number"]],
      "parameters": [["Label", "text"]],
      "reportHeader": {"height": 6, "items": [{"text": "SUBHEAD {Label}", "at": [0, 0, 100, 6]}]},
      "detail": {"height": 5, "items": [{"text": "SUB {Item} x {Qty}", "at": [0, 0, 100, 5]}]}}},
  "reportFooter": [{"subreport": "Sub_Items.rpt", "x": 10}]
})";

// The columns are called AccountTitle and Amt while kLedger's fields are Account and Amount: rows
// fill fields by position, so the names need not agree. Rows keep the order given, which the
// groups and running totals follow.
Recordset ledgerRows(const QList<std::pair<QString, int>> &rows)
{
    QVector<QVector<QVariant>> data;
    for (const auto &[acc, amount] : rows) data.append({acc, amount});
    return Recordset({QStringLiteral("AccountTitle"), QStringLiteral("Amt")}, data);
}

QStringList allTexts(const Document &doc)
{
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) out += doc.texts(p);
    return out;
}

// Picks out one kind of band by its leading word and keeps the order. A blank in the prefix
// counts: "SUB " finds the rows of the subreport in kFive, "SUB" alone finds its SUBHEAD line too.
QStringList startingWith(const QStringList &texts, const QString &prefix)
{
    QStringList out;
    for (const QString &t : texts)
        if (t.startsWith(prefix)) out << t;
    return out;
}

} // namespace

// The usual path is to parse a template, make a Report from it, give it rows with setDataSource()
// and parameters with addCurrentValue(), then call layout() and read the Document. That holds
// pages of drawing operations, whose texts, rectangles in millimetres and font indexes are
// compared with values worked out from the template. Where a PDF is made, outside tools or the
// testsupport helpers read it back. Parameters count from 1 in the order the template declares
// them.
class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    // Both reports share one parsed template through its shared pointer, so title, parameter
    // values, rows and opened subreports have to live in the Report. Opening Sub_Items.rpt in b
    // must leave a without one: openSubreport() opens on demand, while subreport() just looks and
    // gives null if nothing was opened.
    void objectsOfOneTemplateAreIndependent()
    {
        const auto t = parse(kFive);
        Report a(t), b(t);
        a.setReportTitle(QStringLiteral("First"));
        a.addCurrentValue(1, QStringLiteral("Alpha Hotel"));
        a.setDataSource(Recordset({QStringLiteral("x")}, {{1}}));
        b.setReportTitle(QStringLiteral("Second"));
        b.addCurrentValue(1, QStringLiteral("Beta Inn"));
        b.openSubreport(QStringLiteral("Sub_Items.rpt")).addCurrentValue(1, QStringLiteral("only b"));
        QCOMPARE(a.reportTitle(), QStringLiteral("First"));
        QCOMPARE(b.reportTitle(), QStringLiteral("Second"));
        QCOMPARE(a.parameterValue(1).toString(), QStringLiteral("Alpha Hotel"));
        QCOMPARE(b.parameterValue(1).toString(), QStringLiteral("Beta Inn"));
        QCOMPARE(a.dataSource().rowCount(), 1);
        QCOMPARE(b.dataSource().rowCount(), 0);
        QVERIFY(!a.subreport(QStringLiteral("Sub_Items.rpt")));
        QVERIFY(a.openedSubreports().isEmpty());
    }

    // Each row gives the column names, one record and the line kFive prints for it. The fields are
    // long, text, datetime, boolean and text. The column names never match the template's, so a
    // value can reach its field by position alone.
    void bindingByPosition_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QString>("shown");
        const QVariantList full{7, QStringLiteral("Ali"), QDate(2024, 3, 5), true, QStringLiteral("note")};
        QTest::newRow("other names") << QStringList{"a", "b", "c", "d", "e"} << full
                                     << "[7|Ali|05-Mar-2024|Yes|note]";
        QTest::newRow("fewer columns leave the last fields empty")
            << QStringList{"GuestNo", "GuestName", "Arrived"} << QVariantList{7, QStringLiteral("Ali"), QDate(2024, 3, 5)}
            << "[7|Ali|05-Mar-2024||]";
        QTest::newRow("extra columns are ignored")
            << QStringList{"a", "b", "c", "d", "e", "f", "g"} << (QVariantList(full) << 99 << QStringLiteral("zzz"))
            << "[7|Ali|05-Mar-2024|Yes|note]";
        QTest::newRow("NULL prints empty") << QStringList{"a", "b", "c", "d", "e"}
            << QVariantList{7, QVariant(), QVariant(), QVariant(), QVariant()} << "[7||||]";
        // Four of the values come in another type than their field's: the text 12 fills a long,
        // the number 5 a text, a string a datetime and 0 a boolean, where false prints nothing
        // while true prints Yes.
        QTest::newRow("numbers as text and text dates") << QStringList{"a", "b", "c", "d", "e"}
            << QVariantList{QStringLiteral("12"), 5, QStringLiteral("2024-03-05 10:00:00"), 0, QString()}
            << "[12|5|05-Mar-2024|| ]";
        const QStringList five{"a", "b", "c", "d", "e"};
        // Six spellings of one day: with and without a time, with fractions of a second, with
        // blanks around it, with the month by name and with an offset from UTC. A time of 23:59:59
        // must not roll over to the next day, and no time shows, since this item sets no date
        // format.
        for (const char *when : {"2024-03-05", "2024-03-05T23:59:59", "2024-03-05 00:00:00.250", " 2024-03-05 ",
                                 "05-Mar-2024", "2024-03-05T10:00:00+05:00"})
            QTest::newRow(qPrintable(QStringLiteral("text date %1").arg(QLatin1String(when))))
                << five << QVariantList{1, QString(), QString::fromLatin1(when), QVariant(), QVariant()} << "[1||05-Mar-2024||]";
    }
    void bindingByPosition()
    {
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, row);
        QFETCH(QString, shown);
        Report r(parse(kFive));
        r.setDataSource(Recordset(columns, {QVector<QVariant>(row.begin(), row.end())}));
        // Called between setting the rows and the layout: the rows just given must survive it, or
        // the list below would lack its line.
        r.discardSavedData();
        const QStringList rows = startingWith(allTexts(r.layout()), QStringLiteral("["));
        // A blank before the closing bracket is dropped from the expected line:
        // [12|5|05-Mar-2024|| ] is compared as [12|5|05-Mar-2024||]. The other expected lines have
        // no such blank and stay as they are.
        QCOMPARE(rows, QStringList{shown.replace(QStringLiteral("| ]"), QStringLiteral("|]"))});
    }

    // The numbers select a call in engineErrors(). The words are the part of the message that
    // names the parameter, field or subreport refused and, for an impossible date, the text
    // itself.
    void engineErrors_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("words");
        QTest::newRow("unknown subreport") << 0 << "has no subreport \"Sub_Nothing.rpt\"";
        QTest::newRow("parameter beyond the template's") << 1 << "has no parameter 4";
        QTest::newRow("parameter 0") << 2 << "has no parameter 0";
        QTest::newRow("subreport parameter beyond its own") << 3 << "has no parameter 2";
        QTest::newRow("parameter of the wrong kind") << 4 << "parameter 3 (Places) takes a number";
        QTest::newRow("column the field's type cannot take") << 5 << "cannot fill the field Id (long)";
        QTest::newRow("a day the calendar lacks") << 7 << "cannot fill the field When (datetime): \"2024-02-30 10:00:00\"";
        QTest::newRow("a time the clock lacks") << 8 << "cannot fill the field When (datetime): \"2024-03-05 24:10:00\"";
        QTest::newRow("unknown name in a template") << 6 << "unknown name \"Nothing\"";
    }
    void engineErrors()
    {
        QFETCH(int, which);
        QFETCH(QString, words);
        Report r(parse(kFive));
        try {
            switch (which) {
            case 0: r.openSubreport(QStringLiteral("Sub_Nothing.rpt")); break;
            case 1: r.addCurrentValue(4, QStringLiteral("x")); break;
            case 2: r.addCurrentValue(0, QStringLiteral("x")); break;
            // The name is found whatever its case, so this opens Sub_Items.rpt and gets as far as
            // its parameters. It has one, Label, which makes 2 the first number out of range.
            case 3: r.openSubreport(QStringLiteral("sub_items.RPT")).addCurrentValue(2, 1); break;
            case 4: r.addCurrentValue(3, QStringLiteral("two")); break;
            case 5: r.setDataSource(Recordset({QStringLiteral("a")}, {{QStringLiteral("ten")}})); break;
            case 6: parse(R"({"fields": [["A", "text"]], "detail": {"height": 5, "items": [{"field": "Nothing", "at": [0,0,1,1]}]}})"); break;
            // February 2024 ends on the 29th, so the 30th must be refused rather than carried into
            // March; the next case does the same for 24:10 on the clock. The bad value sits in the
            // third column because When is the third field.
            case 7: r.setDataSource(Recordset({"a", "b", "c"}, {{1, QString(), QStringLiteral("2024-02-30 10:00:00")}})); break;
            case 8: r.setDataSource(Recordset({"a", "b", "c"}, {{1, QString(), QStringLiteral("2024-03-05 24:10:00")}})); break;
            }
            QFAIL("no error raised");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(words), qPrintable(e.message()));
        }
        // The report stays usable after a refused call.
        r.addCurrentValue(3, 2);
        // Parameter 3 is the one that case 4 tried to fill with a word, so a refused value must
        // not leave it stuck either.
        QCOMPARE(r.parameterValue(3).toInt(), 2);
    }

    void detailRowsPaginateWithHeaderOnEveryPage()
    {
        QList<std::pair<QString, int>> rows;
        for (int i = 1; i <= 120; ++i) rows.append({QStringLiteral("Cash"), i});
        Report r(parse(kLedger));
        r.setReportTitle(QStringLiteral("Ledger"));
        r.setDataSource(ledgerRows(rows));
        r.addCurrentValue(1, QStringLiteral("Marlo Hotel"));
        const Document doc = r.layout();
        QCOMPARE(countPages(r), 3);
        // Page 1: 277 mm between the margins, less report header 10, page header 8, page footer 6,
        // group header 6 leaves 247 mm = 49 rows; then 263 mm = 52 rows a page.
        QCOMPARE(doc.pageCount(), 3);
        // The last page takes the rest, 120 - 49 - 52 = 19 rows, with room to spare for the group
        // and report footers.
        const QList<int> perPage{49, 52, 19};
        int seen = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList texts = doc.texts(p);
            QCOMPARE(startingWith(texts, QStringLiteral("HEADER ")), QStringList{QStringLiteral("HEADER Marlo Hotel")});
            QCOMPARE(startingWith(texts, QStringLiteral("ROW ")).size(), perPage[p]);
            seen += perPage[p];
            // Rows carry 1, 2, 3 and so on, so a page's sum is the sum up to its last row less the
            // sum up to the last row of the page before. Page 2 ends at 101 and page 1 at 49: (101
            // * 102 - 49 * 50) / 2 = 3926. PageSum starts over at each page, so page 1 shows 1225
            // and page 3 shows 2109.
            const int pageSum = (seen * (seen + 1) - (seen - perPage[p]) * (seen - perPage[p] + 1)) / 2;
            QCOMPARE(startingWith(texts, QStringLiteral("Page ")),
                     QStringList{QStringLiteral("Page %1 of 3 sum %2").arg(p + 1).arg(pageSum)});
            // Nothing is drawn into the bottom margin.
            for (const DrawOp &op : doc.pages[p].ops) QVERIFY(op.rect.bottom() <= 297 - 10 + 1e-6);
        }
        QCOMPARE(doc.texts(0).first(), QStringLiteral("Ledger"));
        QCOMPARE(startingWith(allTexts(doc), QStringLiteral("Ledger")).size(), 1);
    }

    // A shared band from a file beside the template: read with the template's names, its own
    // height and items given beside "use" win or are added; a missing or unknown one is refused.
    void sharedBands()
    {
        // The temporary folder is the third argument of parseTemplate(), and the names after "use"
        // are looked up there. The header replaces the band's height of 9 with 12, because the
        // item it adds spans 6 to 12 mm; the footer takes the band as it stands.
        QTemporaryDir dir;
        QFile band(dir.filePath(QStringLiteral("head.json")));
        QVERIFY(band.open(QIODevice::WriteOnly));
        band.write(R"({"height": 9, "items": [{"text": "CO {Company}", "at": [0, 0, 100, 6]}]})");
        band.close();
        const QByteArray json = R"({
          "fields": [["Account", "text"]], "parameters": [["Company", "text"]],
          "pageHeader": {"use": "head.json", "height": 12, "items": [{"text": "SUB {ReportTitle}", "at": [0, 6, 100, 6]}]},
          "pageFooter": {"use": "head.json"}
        })";
        Report r(parseTemplate(json, QStringLiteral("shared"), dir.path()));
        r.setReportTitle(QStringLiteral("Ledger"));
        r.setDataSource(ledgerRows({{QStringLiteral("Cash"), 1}}));
        r.addCurrentValue(1, QStringLiteral("Marlo"));
        // One record makes one page, and the band serves as both its header and its footer, hence
        // two lines.
        QCOMPARE(startingWith(allTexts(r.layout()), QStringLiteral("CO ")), QStringList(2, QStringLiteral("CO Marlo")));
        QVERIFY(allTexts(r.layout()).contains(QStringLiteral("SUB Ledger")));
        QVERIFY_THROWS_EXCEPTION(Error, parseTemplate(R"({"pageFooter": {"use": "none.json"}})", QStringLiteral("x"), dir.path()));
        // The shared band names a parameter this template does not have.
        QVERIFY_THROWS_EXCEPTION(Error, parseTemplate(R"({"pageFooter": {"use": "head.json"}})", QStringLiteral("y"), dir.path()));
    }

    // Grand has no reset in kLedger, so it runs on over the break where PageSum starts over. Page
    // 1 ends with row 49 at 49 * 50 / 2 = 1225, and row 50 must go on from there to 1275.
    void runningTotalCarriesAcrossThePageBreak()
    {
        QList<std::pair<QString, int>> rows;
        for (int i = 1; i <= 60; ++i) rows.append({QStringLiteral("Cash"), i});
        Report r(parse(kLedger));
        r.setDataSource(ledgerRows(rows));
        const Document doc = r.layout();
        QVERIFY(doc.pageCount() >= 2);
        const QStringList first = startingWith(doc.texts(0), QStringLiteral("ROW "));
        const QStringList second = startingWith(doc.texts(1), QStringLiteral("ROW "));
        QCOMPARE(first.last(), QStringLiteral("ROW Cash 49 RUN 1225"));
        QCOMPARE(second.first(), QStringLiteral("ROW Cash 50 RUN 1275"));
    }

    // GroupSum begins anew with each account, so Sales ends at 1 - 3 + 3 = 1, while RUN goes on
    // through the groups: 10, 30, 35, 36, 33, 36. A footer comes after the last row of its account
    // and must still show that account's name and total, not those of the next. No title is set,
    // and no empty text appears for it in the list.
    void groupFootersAndGrandTotal()
    {
        Report r(parse(kLedger));
        r.setDataSource(ledgerRows({{"Bank", 10}, {"Bank", 20}, {"Cash", 5}, {"Sales", 1}, {"Sales", -3}, {"Sales", 3}}));
        const QStringList texts = allTexts(r.layout());
        const QStringList expected{
            "ACCOUNT Bank", "ROW Bank 10 RUN 10", "ROW Bank 20 RUN 30", "TOTAL Bank: 30",
            "ACCOUNT Cash", "ROW Cash 5 RUN 35", "TOTAL Cash: 5",
            "ACCOUNT Sales", "ROW Sales 1 RUN 36", "ROW Sales -3 RUN 33", "ROW Sales 3 RUN 36", "TOTAL Sales: 1",
            "GRAND 36 in 6 rows"};
        QStringList body;
        for (const QString &t : texts)
            if (!t.startsWith(QLatin1String("HEADER")) && !t.startsWith(QLatin1String("Page"))) body << t;
        QCOMPARE(body, expected);
    }

    // A subreport is a Report with rows and parameters of its own, so parameter 1 is Label here
    // and Company in the main report. Opening it twice under different spellings must give the
    // same object, or rows set through one reference would be missing from the other.
    void subreportRowsAndItsOwnParameter()
    {
        Report r(parse(kFive));
        r.setDataSource(Recordset({QStringLiteral("a")}, {{1}}));
        Report &sub = r.openSubreport(QStringLiteral("SUB_ITEMS.RPT"));
        QCOMPARE(&sub, &r.openSubreport(QStringLiteral("Sub_Items.rpt")));
        sub.setDataSource(Recordset({QStringLiteral("ItemName"), QStringLiteral("Quantity")},
                                    {{QStringLiteral("Tea"), 2}, {QStringLiteral("Soap"), QVariant()}}));
        sub.addCurrentValue(1, QStringLiteral("Services billed"));
        // The document is kept, not just its texts, because the rectangles are needed as well: the
        // subreport's lines begin at 22 mm, the page's left margin of 12 plus the x of 10 in
        // kFive.
        const Document doc = r.layout();
        const QStringList texts = allTexts(doc);
        QCOMPARE(startingWith(texts, QStringLiteral("SUB")),
                 (QStringList{"SUBHEAD Services billed", "SUB Tea x 2", "SUB Soap x "}));
        // The subreport sits below the main rows and at its own left offset.
        for (const DrawOp &op : doc.pages[0].ops)
            if (op.text.startsWith(QLatin1String("SUB"))) QCOMPARE(op.rect.left(), 12.0 + 10);
    }

    void unopenedSubreportShowsNoRows()
    {
        Report r(parse(kFive));
        r.setDataSource(Recordset({QStringLiteral("a")}, {{1}}));
        // The blank in the prefix limits the check to the subreport's detail rows; whether its
        // heading prints is left open.
        QCOMPARE(startingWith(allTexts(r.layout()), QStringLiteral("SUB ")), QStringList());
    }

    // The column decimals is the number of places, with -1 leaving a value as it is: 12.50 prints
    // as 12.5. A tie is rounded to the even neighbour, so 2.345 becomes 2.34 and not 2.35. The
    // sign depends on the rounded value: -0.001 rounds to zero and prints 0.00 without a minus.
    void formatting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("grouping");
        QTest::addColumn<bool>("parens");
        QTest::addColumn<bool>("blankZero");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped, two places") << "1234567.5" << 2 << true << false << false << "1,234,567.50";
        QTest::newRow("negative") << "-1234.5" << 2 << true << false << false << "-1,234.50";
        QTest::newRow("negative in brackets") << "-5" << 0 << true << true << false << "(5)";
        QTest::newRow("half to even") << "2.345" << 2 << false << false << false << "2.34";
        QTest::newRow("tiny negative is no minus zero") << "-0.001" << 2 << true << false << false << "0.00";
        QTest::newRow("zero left blank") << "0" << 2 << true << false << true << "";
        QTest::newRow("as it is") << "12.50" << -1 << true << false << false << "12.5";
    }
    void formatting()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(bool, grouping);
        QFETCH(bool, parens);
        QFETCH(bool, blankZero);
        QFETCH(QString, shown);
        Decimal d;
        // The value is parsed from text, not made from a double, so 2.345 is an exact tie when it
        // is rounded.
        QVERIFY(Decimal::parse(value, &d));
        Format f;
        f.kind = Format::Number;
        f.grouping = grouping;
        f.parensNegative = parens;
        f.blankZero = blankZero;
        QCOMPARE(formatValue(Value::number(d), f, decimals), shown);
    }

    // The item's decimals name a parameter instead of a number, so the places depend on the
    // report's own values and not on the template. Each pass makes a new Report from the same
    // template: 1234.56 gives 1,235, then 1,234.6, then 1,234.56.
    void decimalsFromAParameter()
    {
        const auto t = parse(R"({"fields": [["Amount", "number"]], "parameters": [["Company", "text"], ["Places", "number"]],
            "detail": {"height": 5, "items": [{"field": "Amount", "format": {"decimals": "Places"}, "at": [0,0,40,5]}]}})");
        for (const auto &[places, shown] : {std::pair{0, "1,235"}, {1, "1,234.6"}, {2, "1,234.56"}}) {
            Report r(t);
            r.setDataSource(Recordset({QStringLiteral("x")}, {{1234.56}}));
            r.addCurrentValue(2, places);
            QCOMPARE(allTexts(r.layout()), QStringList{QString::fromLatin1(shown)});
        }
    }

    // One operation per record is expected, the first holding several lines in one box. A box
    // designed 5 mm high that is now over 9 mm has taken further lines, and the next record must
    // start exactly at its bottom, with neither gap nor overlap.
    void growingTextPushesTheNextRowDown()
    {
        const auto t = parse(R"({"fields": [["Note", "text"]],
            "detail": {"height": 5, "items": [{"field": "Note", "grow": true, "at": [0,0,30,5]}]}})");
        Report r(t);
        const QString longNote = QStringLiteral("a long remark that needs several lines in a narrow column");
        r.setDataSource(Recordset({QStringLiteral("n")}, {{longNote}, {QStringLiteral("next")}}));
        const Document doc = r.layout();
        QCOMPARE(doc.pages[0].ops.size(), 2);
        const DrawOp &first = doc.pages[0].ops[0], &second = doc.pages[0].ops[1];
        QVERIFY(first.rect.height() > 9);
        QCOMPARE(second.rect.top(), first.rect.bottom());
    }

    // Items below a growing text move down with it; those beside it stay.
    void growingTextPushesItemsBelowItInTheBand()
    {
        const auto t = parse(R"({"fields": [["Note", "text"]],
            "detail": {"height": 12, "items": [{"text": "Label", "at": [0,0,20,5]},
                                                {"field": "Note", "grow": true, "at": [20,0,30,5]},
                                                {"line": [20,4.6,50,4.6]},
                                                {"text": "Below", "at": [0,6,20,5]}]}})");
        Report r(t);
        r.setDataSource(Recordset({QStringLiteral("n")}, {{QStringLiteral("a long remark that needs several lines in a narrow column")}}));
        const Document doc = r.layout();
        const auto &ops = doc.pages[0].ops;
        QCOMPARE(ops.size(), 4);
        // What the Note box gained over its designed 5 mm. The rule drawn at 4.6 mm lies just
        // inside the box's lower edge and still has to move by the whole gain, or it would run
        // through the text. Label, beside the box, keeps its top.
        const double grow = ops[1].rect.height() - 5;
        QVERIFY(grow > 4);
        QCOMPARE(ops[0].rect.top(), ops[1].rect.top());
        QVERIFY(qAbs(ops[2].rect.top() - ops[0].rect.top() - (4.6 + grow)) < 0.01);
        QVERIFY(ops[3].rect.top() >= ops[1].rect.bottom());
    }

    // A text that cannot grow prints whole inside its box: as it is when it fits, else on the
    // lines the box is high enough for, in the largest size of its font that holds it.
    // A text that does not fit its box takes more lines in its size, its band growing; on a label of
    // a sheet (a band that cannot grow) and for a word wider than its box, it prints smaller.
    void textThatCannotGrowPrintsWhole_data()
    {
        // With wrap the item's box is 9 mm high, otherwise 5 mm; label puts the band on a sheet of
        // two columns. The column smaller tells whether the printed font must be below 9 points:
        // so it is for the label rows and for the forty digits, which have no blank to break at.
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");     // 0: more than one, as many as it takes
        QTest::addColumn<bool>("smaller");
        const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
        QTest::newRow("fits") << false << false << QStringLiteral("alpha beta") << 1 << false;
        QTest::newRow("more lines in its size") << false << false << words << 0 << false;
        QTest::newRow("label: smaller, on the two lines its box holds then") << false << true << words << 2 << true;
        QTest::newRow("one long word") << false << false << QStringLiteral("1234567890123456789012345678901234567890") << 1 << true;
        QTest::newRow("wrapped, fits") << true << false << QStringLiteral("alpha beta gamma delta") << 2 << false;
        QTest::newRow("wrapped, more lines in its size") << true << false << words + u' ' + words << 0 << false;
        QTest::newRow("label: wrapped, more lines") << true << true << words + u' ' + words << 4 << true;
        QTest::newRow("its own lines in a box of one") << false << false << words + QStringLiteral("\nomega") << 0 << false;
        QTest::newRow("label: its own lines in a box of one") << false << true << words + QStringLiteral("\nomega") << 3 << true;
    }

    void textThatCannotGrowPrintsWhole()
    {
        QFETCH(bool, wrap);
        QFETCH(bool, label);
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, smaller);
        const QByteArray json = QByteArrayLiteral(R"({"fields": [["Note", "text"]], )")
            + (label ? R"("columns": {"count": 2, "width": 40}, )" : "")
            + R"("detail": {"height": 9, "items": [{"field": "Note", "at": [0,0,30,)"
            + (wrap ? "9], \"wrap\": true" : "5]") + "}]}}";
        Report r(parse(json.constData()));
        r.setDataSource(Recordset({QStringLiteral("n")}, {{text}}));
        const Document doc = r.layout();
        const report::DrawOp &op = doc.pages[0].ops.value(0);
        // A line break takes the place of the blank between two words, so with breaks turned back
        // into blanks the text must equal the original, however many lines it took.
        QCOMPARE(QString(op.text).replace(u'\n', u' '), QString(text).replace(u'\n', u' '));
        if (lines > 0) QCOMPARE(op.text.count(u'\n') + 1, lines);
        else QVERIFY(op.text.count(u'\n') > 0 && op.rect.height() > (wrap ? 9 : 5));
        QCOMPARE(doc.fonts[op.font].size < 9, smaller);
        QVERIFY(op.flags & report::DrawOp::Whole);
        // Each line within the box's width, all of them within its height.
        const QFontMetricsF fm(report::makeFont(doc.fonts[op.font], 1.0), report::referenceDevice());
        const double k = report::referenceDpi() / 25.4;
        const int count = int(op.text.count(u'\n')) + 1;
        for (const QString &line : op.text.split(u'\n'))
            QVERIFY2(fm.horizontalAdvance(line) <= 30 * k + 0.5, qPrintable(line));
        if (count > 1) QVERIFY(count * fm.height() <= op.rect.height() * k + 0.5 + count * fm.leading());
    }

    // A number wider than its box prints whole in a smaller size of its font, inside its box and
    // clear of its neighbours (read back from the PDF); one that fits keeps the template's font.
    void numberWiderThanItsBoxIsNeverClipped_data()
    {
        // Units are ten-thousandths: -123456789000 stands for -12345678.9, shown with two places
        // and brackets as (12,345,678.90). Without a format the value prints ungrouped, with the
        // decimals it has. The box is 18 mm wide in each row, and the last amount is short enough
        // to keep the designed font.
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("smaller");
        const QByteArray bracketed = R"("align": "right", "format": {"decimals": 2, "parens": true})";
        QTest::newRow("credit in brackets") << bracketed << Q_INT64_C(-123456789000) << "(12,345,678.90)" << true;
        QTest::newRow("largest in brackets") << bracketed << Q_INT64_C(-9999999999900) << "(999,999,999.99)" << true;
        QTest::newRow("left, bold, larger font") << QByteArray(R"("format": {"decimals": 2}, "font": {"bold": true, "size": 11})")
                                                 << Q_INT64_C(9999999999900) << "999,999,999.99" << true;
        QTest::newRow("centred, minus sign") << QByteArray(R"("align": "center", "format": {"decimals": 2})")
                                             << Q_INT64_C(-9999999999900) << "-999,999,999.99" << true;
        QTest::newRow("as the value has it") << QByteArray(R"("align": "right")") << Q_INT64_C(1234567890125000)
                                             << "123456789012.5" << true;
        QTest::newRow("fits: as designed") << bracketed << Q_INT64_C(-12345000) << "(1,234.50)" << false;
    }
    void numberWiderThanItsBoxIsNeverClipped()
    {
        QFETCH(QByteArray, options);
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        QFETCH(bool, smaller);
        // The amount stands between two neighbours: LABEL is set against the right end of its box
        // at 20 mm, where the amount's box begins, and NEXT starts at 40, 2 mm after that box
        // ends. An overflow to either side would run towards one of them.
        const QByteArray json = R"({"fields": [["Label", "text"], ["Amount", "number"]], "detail": {"height": 6, "items": [
            {"field": "Label", "at": [0, 0, 20, 6], "align": "right"},
            {"field": "Amount", "at": [20, 0, 18, 6], )" + options + R"(},
            {"text": "NEXT", "at": [40, 0, 20, 6]}]}})";
        Report r(parse(json.constData()));
        r.setDataSource(Recordset({QStringLiteral("l"), QStringLiteral("a")},
                                  {{QStringLiteral("LABEL"), QVariant::fromValue(Decimal::fromUnits(units))}}));
        const Document doc = r.layout();
        const QVector<DrawOp> &ops = doc.pages.value(0).ops;
        QCOMPARE(doc.texts(0), (QStringList{QStringLiteral("LABEL"), shown, QStringLiteral("NEXT")}));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("amount.pdf"));
        writePdf(doc, pdf);
        // The helper reports in checked how many amounts it examined: one where the font was
        // reduced, none where it was kept. Comparing the count keeps an empty list of faults from
        // passing when a reduced amount was never looked at.
        int checked = 0;
        const QStringList faults = testsupport::cutAmounts(doc, pdf, &checked);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(checked, smaller ? 1 : 0);

        const DrawOp &amount = ops[1];
        const FontSpec &designed = doc.fonts[ops[0].font], &printed = doc.fonts[amount.font];
        // The label sets no font, so its size is the measure to compare with. The row set in 11
        // points has to fall below both that size and 11.
        QCOMPARE(printed.size < designed.size && printed.size < 11, smaller);
        if (!smaller) QCOMPARE(amount.font, ops[0].font);
        QVERIFY(TextWidths(makeFont(printed, 1.0), referenceDevice()).width(shown) <= amount.rect.width() * referenceDpi() / 25.4);
    }

    // Lines break at the blanks between words only: a date, a code or a price stays whole, at
    // every width of the box.
    void linesBreakBetweenWordsOnly()
    {
        // The note holds a date, a price and a code with hyphens, slashes and points in them, at
        // which an ordinary line breaker may split. Over 39 widths, from 22 to 60 mm, the breaks
        // fall in different places; split at white space, the printed text must give the same
        // words each time.
        const QString note = QStringLiteral("bill 4471 dated 12-Dec-2026 paid Rs.1000000/- by cheque CHQ-0012-77/B in full");
        const QStringList words = note.split(u' ');
        for (int width = 22; width <= 60; ++width) {
            const QByteArray json = R"({"fields": [["Note", "text"]], "detail": {"height": 5, "items": [
                {"field": "Note", "grow": true, "at": [0, 0, )" + QByteArray::number(width) + R"(, 5]}]}})";
            Report r(parse(json.constData()));
            r.setDataSource(Recordset({QStringLiteral("n")}, {{note}}));
            const QString printed = r.layout().pages.value(0).ops.value(0).text;
            QVERIFY2(printed.split(QRegularExpression(QStringLiteral("\\s+"))) == words,
                     qPrintable(QStringLiteral("%1 mm: %2").arg(width).arg(printed)));
        }
    }

    // The lines a text is broken into print inside the box its band grew for them, read back from
    // the PDF as saved and as printed: a device rounds the font to whole pixels, and its lines
    // spaced as it would space them would run past the box into the next row.
    void brokenLinesPrintInsideTheirBox_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("dpi");   // 0: saved as PDF
        // Four items at three outputs make twelve rows: 600 and 1200 dots to the inch go through a
        // QPrinter, 0 through writePdf().
        for (const int dpi : {0, 600, 1200}) {
            const QByteArray at = "dpi " + QByteArray::number(dpi);
            QTest::newRow("grows, 9 pt, " + at) << QByteArray(R"("grow": true, "font": {"size": 9})") << dpi;
            QTest::newRow("takes more lines, 9 pt, " + at) << QByteArray(R"("font": {"size": 9})") << dpi;
            QTest::newRow("takes more lines, 7.5 pt, centred, " + at) << QByteArray(R"("font": {"size": 7.5}, "align": "center")") << dpi;
            QTest::newRow("grows, 10 pt, right, " + at) << QByteArray(R"("grow": true, "font": {"size": 10}, "align": "right")") << dpi;
        }
    }
    void brokenLinesPrintInsideTheirBox()
    {
        QFETCH(QByteArray, item);
        QFETCH(int, dpi);
        const QByteArray json = R"({"fields": [["No", "text"], ["Note", "text"]], "detail": {"height": 5.5, "items": [
            {"field": "No", "at": [0, 0, 15, 5.5]}, {"field": "Note", "at": [16, 0, 45, 5.5], )" + item + R"(},
            {"line": [0, 5.5, 61, 5.5]}]}})";
        const QString narration = QStringLiteral("Paid to Al-Noor Laundry Services for the linen of the first and second floor, "
                                                 "bill number 4471 dated 12-Dec-2026, in full");
        QVector<QVariantList> rows;
        // Cutting the narration after 60, 65 and so on up to 115 characters gives twelve records
        // of different length, so boxes of several heights follow one another.
        for (int i = 0; i < 12; ++i) rows.append({QStringLiteral("CP-%1").arg(i + 1), narration.left(60 + 5 * i)});
        Report r(parse(json.constData()));
        r.setDataSource(Recordset({QStringLiteral("n"), QStringLiteral("r")}, rows));
        const Document doc = r.layout();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lines.pdf"));
        if (dpi == 0) {
            writePdf(doc, pdf);
        } else {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setResolution(dpi);
            printDocument(doc, printer);
        }
        const QVector<testsupport::PdfWord> words = testsupport::pdfWords(pdf);
        QStringList faults;
        int lines = 0;
        for (const DrawOp &op : doc.pages.value(0).ops) {
            if (op.kind != DrawOp::Text) continue;
            lines = qMax(lines, int(op.text.count(u'\n')) + 1);
            // A word is matched to a box by its centre, which can still lie inside when an edge
            // sticks out; the edges are then held against the box with 0.06 mm to spare. Words of
            // other boxes and pages are passed over.
            for (const testsupport::PdfWord &w : words) {
                const QPointF c = w.box.center();
                if (w.page != 0 || c.x() < op.rect.left() || c.x() > op.rect.right() || c.y() < op.rect.top() || c.y() > op.rect.bottom())
                    continue;
                // pdftotext places a box to a hundredth of a point; the font's own rounding is less than this.
                if (w.box.top() < op.rect.top() - 0.06 || w.box.bottom() > op.rect.bottom() + 0.06)
                    faults << QStringLiteral("\"%1\" at %2..%3 mm down, its box %4..%5").arg(w.text).arg(w.box.top()).arg(w.box.bottom())
                                  .arg(op.rect.top()).arg(op.rect.bottom());
            }
        }
        // Errors in line spacing add up from line to line, so at least one text must be broken
        // into four lines or more for the check on faults to mean something.
        QVERIFY(lines >= 4);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Dates that came as text and as date values are the same day and time: they group, compare
    // and show alike, with the time of day the database holds.
    void datesFromTextAndFromDateValuesAgree()
    {
        // The first three records are one moment given in three ways, so they share a DAY heading,
        // and the fourth, a millisecond before midnight, opens the second. Since is midnight at
        // the start of the 31st, hence "on" for the three and "before" for the last. The format
        // goes down to milliseconds, so a lost time of day would show.
        const auto t = parse(R"({"fields": [["When", "datetime"]], "parameters": [["Since", "datetime"]],
            "groups": [{"name": "Day", "by": "When", "header": {"height": 5, "items": [{"text": "DAY {When}", "at": [0,0,100,5]}]}}],
            "detail": {"height": 5, "items": [{"text": "AT {When} {iif(When >= Since, 'on', 'before')}", "format": {"date": "dd-MMM-yyyy HH:mm:ss.zzz"}, "at": [0,0,150,5]}]}})");
        Report r(t);
        r.setDataSource(Recordset({QStringLiteral("w")},
            {{QStringLiteral("2024-03-31 12:30:00")}, {QDateTime(QDate(2024, 3, 31), QTime(12, 30))},
             {QStringLiteral("2024-03-31T12:30:00.000")}, {QStringLiteral("2024-03-30 23:59:59.999")}}));
        r.addCurrentValue(1, QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
        const QStringList texts = allTexts(r.layout());
        QCOMPARE(startingWith(texts, QStringLiteral("DAY ")).size(), 2);
        QCOMPARE(startingWith(texts, QStringLiteral("AT ")),
                 (QStringList{QStringLiteral("AT 31-Mar-2024 12:30:00.000 on"), QStringLiteral("AT 31-Mar-2024 12:30:00.000 on"),
                              QStringLiteral("AT 31-Mar-2024 12:30:00.000 on"), QStringLiteral("AT 30-Mar-2024 23:59:59.999 before")}));
    }

    // The layout measures a text by the advances of its characters where that settles whether it
    // fits its box, and shapes it only where it does not: the answer is always the shaped one,
    // kerning that widens a pair ("-G", "AA" in this font) and texts beyond ASCII included.
    void fittingWithoutShapingGivesTheShapedAnswer_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        for (bool bold : {false, true})
            for (const char *text : {"-G-J-O-Q-o", "AA LA SA AA LA SA", "A, A. C- CS Py", "Cash in Hand", "(1,250.50)",
                                     "Room rent received from guest 17", "AV To Ty Wa"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(bold ? "bold" : "plain", QLatin1String(text))))
                    << bold << QString::fromLatin1(text);
        QTest::newRow("beyond ASCII") << false << QStringLiteral("Caf\u00e9 \u00c5ngstr\u00f6m");
    }
    void fittingWithoutShapingGivesTheShapedAnswer()
    {
        QFETCH(bool, bold);
        QFETCH(QString, text);
        FontSpec spec;
        spec.size = 8.5;
        spec.bold = bold;
        // referenceAscii() supplies the advances for the quick answer, and the metrics give the
        // shaped width to hold it against. Both have to come from the same spec, or two different
        // fonts would be compared.
        const TextWidths widths(makeFont(spec, 1.0), referenceDevice(), &referenceAscii(spec));
        const double shaped = widths.metrics().horizontalAdvance(text);
        // A thousandth of a pixel to either side of the shaped width is where an answer from
        // summed advances would go wrong first. A box of exactly the shaped width counts as
        // fitting.
        for (double box : {shaped - 1.0, shaped - 1e-3, shaped, shaped + 1e-3, shaped + 1.0, shaped * 2})
            QVERIFY2(widths.fits(text, box) == (shaped <= box), qPrintable(QString::number(box - shaped)));
    }

    // The viewer counts the pages, shows the first while the others are laid out on a thread of
    // their own and ends with the same pages as a layout in one go; a viewer closed meanwhile
    // stops the layout.
    void viewerShowsTheFirstPageWhileTheRestIsLaidOut()
    {
        // Dividing by 300 gives seven accounts, Acc 0 to Acc 6, over more than 30 pages. The
        // layout made below in one go is the yardstick for what the viewer shows.
        QList<std::pair<QString, int>> rows;
        for (int i = 1; i <= 2000; ++i) rows.append({QStringLiteral("Acc %1").arg(i / 300), i});
        auto r = std::make_shared<Report>(parse(kLedger));
        r->setDataSource(ledgerRows(rows));
        r->addCurrentValue(1, QStringLiteral("Marlo"));
        const Document whole = r->layout();
        QVERIFY(whole.pageCount() > 30);
        {
            ReportViewer viewer;
            viewer.setReportSource(r);
            viewer.viewReport();
            QCOMPARE(viewer.pageCount(), whole.pageCount());
            // Asked before document() is called: at this point one page is enough, and the rest
            // may still be under way. Once document() has returned the pages are complete, so the
            // order of these checks matters.
            QVERIFY(viewer.pagesReady() >= 1);
            QCOMPARE(viewer.currentPage(), 0);
            QCOMPARE(viewer.document().pageCount(), whole.pageCount());
            QCOMPARE(viewer.pagesReady(), whole.pageCount());
            QCOMPARE(allTexts(viewer.document()), allTexts(whole));
            // Page 1 may be shown before the last page exists, yet its footer has to carry the
            // final count. Its first four words are compared, leaving out the sum that follows.
            QCOMPARE(startingWith(viewer.document().texts(0), QStringLiteral("Page ")).value(0).section(u' ', 0, 3),
                     QStringLiteral("Page 1 of %1").arg(whole.pageCount()));
            // Shown again (say with other rows), the pages start anew.
            viewer.viewReport();
            QCOMPARE(viewer.pageCount(), whole.pageCount());
            QCOMPARE(allTexts(viewer.document()), allTexts(whole));
        }
        for (int i = 0; i < 3; ++i) {
            auto viewer = std::make_unique<ReportViewer>();
            viewer->setReportSource(r);
            viewer->viewReport();
            viewer.reset();                 // closed at once: the layout stops, the report stays whole
        }
        // The count is back to one when neither the closed viewers nor their layout threads hold
        // on to the report any more.
        QCOMPARE(r.use_count(), 1L);
    }

    // Saving or printing from the viewer takes its pages when it laid the whole report out, and
    // never pages of another report or a layout that was stopped.
    void viewerPagesToOutput_data()
    {
        // The column step picks the state the viewer is left in before its pages are asked for;
        // reused says whether those very pages must come back or a new layout is to be made.
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("reused");
        QTest::newRow("shown whole") << 0 << true;
        QTest::newRow("other report set, not shown") << 1 << false;
        QTest::newRow("layout stopped at once") << 2 << false;
        QTest::newRow("nothing shown") << 3 << false;
    }

    void viewerPagesToOutput()
    {
        QFETCH(int, step);
        QFETCH(bool, reused);
        // Row count and company differ between the two reports made with this, so pages taken from
        // the wrong one show up in the texts.
        auto make = [](int count, const QString &company) {
            QList<std::pair<QString, int>> rows;
            for (int i = 1; i <= count; ++i) rows.append({QStringLiteral("Acc %1").arg(i / 100), i});
            auto r = std::make_shared<Report>(parse(kLedger));
            r->setDataSource(ledgerRows(rows));
            r->addCurrentValue(1, company);
            return r;
        };
        const auto first = make(600, QStringLiteral("Marlo"));
        const auto other = make(150, QStringLiteral("Other"));
        ReportViewer viewer;
        viewer.setReportSource(first);
        if (step != 3) viewer.viewReport();
        if (step == 1) viewer.setReportSource(other);
        if (step == 2) viewer.setReportSource(first);   // stops the layout under way
        const auto &source = step == 1 ? other : first;
        const Document out = viewer.pagesToOutput();
        QCOMPARE(allTexts(out), allTexts(source->layout()));
        // Equal addresses mean that both documents share one list of pages, so nothing was laid
        // out again. The texts alone could not tell, as a new layout gives the same ones.
        QCOMPARE(out.pages.constData() == viewer.document().pages.constData(), reused);
    }

    // Urdu texts read back from the PDF as written, each letter in the form it takes joined to its
    // neighbours: every letter of a word from one face (heh goal and the other letters Urdu adds
    // to Arabic included), or the letters print unjoined.
    void urduTextReadsBackJoined_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("joined");   // letters as the PDF must hold them (presentation forms)
        // The expected letters are the lam-alef ligature, heh goal in its initial form, waw in its
        // final form and a plain reh, which stands alone because waw does not join to the letter
        // after it.
        QTest::newRow("heh goal, initial") << QStringLiteral("لاہور") << QStringLiteral("\uFEFB\uFBA8\uFEEE\u0631");
        QTest::newRow("heh goal, final") << QStringLiteral("گوجرانوالہ") << QStringLiteral("\uFEDF\uFBA7");
        QTest::newRow("heh goal, medial") << QStringLiteral("کہنا") << QStringLiteral("\uFB90\uFBA9\uFEE8\uFE8E");
        QTest::newRow("keheh, farsi yeh") << QStringLiteral("کراچی") << QStringLiteral("\uFB7C\uFBFD");
        QTest::newRow("beside a Latin word") << QStringLiteral("Lahore لاہور") << QStringLiteral("\uFBA8\uFEEE");
    }
    void urduTextReadsBackJoined()
    {
        QFETCH(QString, text);
        QFETCH(QString, joined);
        Report r(parse(R"({"fields": [["Name", "text"]],
            "detail": {"height": 10, "items": [{"field": "Name", "rtl": true, "align": "right", "at": [0, 0, 80, 8]}]}})"));
        r.setDataSource(Recordset({QStringLiteral("n")}, {{text}}));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("urdu.pdf"));
        r.exportPdf(file);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        // This is false as well if pdftotext could not be started, so a missing tool fails this
        // test, whereas barCodeReadsBack() skips when one of its tools is missing.
        QVERIFY(p.waitForFinished(30000));
        QString raw = QString::fromUtf8(p.readAllStandardOutput());
        // pdftotext may wrap runs of text in direction marks, which could otherwise stand between
        // the letters looked for.
        raw.remove(QRegularExpression(QStringLiteral("[\u202A-\u202E]")));
        QVERIFY2(raw.contains(joined), qPrintable(raw));
        // Every letter read back as itself (runs of two directions come back in another order).
        QString read = raw.normalized(QString::NormalizationForm_KC).remove(QRegularExpression(QStringLiteral("\\s"))),
                written = QString(text).remove(u' ');
        // Form KC has turned the joined forms back into plain letters, the ligature into lam and
        // alef. Sorting both sides then compares which letters there are and how often, without
        // regard to order.
        std::sort(read.begin(), read.end());
        std::sort(written.begin(), written.end());
        QCOMPARE(read, written);
    }

    void barCodeReadsBack()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("zbarimg or pdftoppm missing");
        const auto t = parse(R"({"fields": [["Code", "text"]],
            "detail": {"height": 30, "items": [{"barcode": "Code", "at": [20, 2, 80, 25]}]}})");
        Report r(t);
        r.setDataSource(Recordset({QStringLiteral("c")}, {{QStringLiteral("MRL-000123")}}));
        QTemporaryDir dir;
        r.exportPdf(dir.filePath(QStringLiteral("code.pdf")));
        // The bar code is checked through a picture: at 200 dots to the inch its 80 mm come to
        // about 630 pixels. With -singlefile the name gets no page number, so the file is
        // code.png, which zbarimg opens next; execute() returns once pdftoppm has ended.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                          QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("code.pdf")), dir.filePath(QStringLiteral("code"))});
        QProcess zbar;
        // The option --raw leaves out the kind of code that zbarimg otherwise puts before the
        // text, and trimmed() takes off the line end.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(QStringLiteral("code.png"))});
        QVERIFY(zbar.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QStringLiteral("MRL-000123"));
    }
};

MARLO_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"

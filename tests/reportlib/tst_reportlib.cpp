// The report library: its 43 methods in interface order, fresh objects per call, the templates'
// field contracts, and the built templates rendered to PDF and read back with pdftotext.
#include "cls_marlo.h"
#include "testdb.h"
#include "decimal.h"
#include "fonts.h"
#include "layout.h"
#include "printcheck.h"
#include "render.h"
#include "report.h"
#include "reporterror.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>
#include <QRegularExpression>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>

using report::Report;

namespace {

// The index in this list plus one is the position that Cls_Marlo::method, methodName and
// byPosition take. The order is part of the contract: methodsInInterfaceOrder compares name and
// member pointer entry by entry, so a method moved in the library or here fails at its position,
// even when both lists still hold the same methods.
const QList<std::pair<const char *, Cls_Marlo::Method>> kInterface = {
    {"rpt_COA_Report", &Cls_Marlo::rpt_COA_Report}, {"rpt_AccPrint", &Cls_Marlo::rpt_AccPrint},
    {"rpt_CPV_Stlyle1_Report", &Cls_Marlo::rpt_CPV_Stlyle1_Report},
    {"rpt_CPV_Stlyle2_Report", &Cls_Marlo::rpt_CPV_Stlyle2_Report},
    {"rpt_JV_Stlyle1_Report", &Cls_Marlo::rpt_JV_Stlyle1_Report},
    {"rpt_AccountLedgerReport", &Cls_Marlo::rpt_AccountLedgerReport},
    {"rpt_BalanceSheetReport5", &Cls_Marlo::rpt_BalanceSheetReport5},
    {"rpt_BalanceSheetReport6", &Cls_Marlo::rpt_BalanceSheetReport6},
    {"rpt_CashBookReport", &Cls_Marlo::rpt_CashBookReport}, {"rpt_CashBookReportA", &Cls_Marlo::rpt_CashBookReportA},
    {"rpt_CashBookReportB", &Cls_Marlo::rpt_CashBookReportB},
    {"rpt_DailyVouchersReports", &Cls_Marlo::rpt_DailyVouchersReports},
    {"rpt_DailyVoucherReport", &Cls_Marlo::rpt_DailyVoucherReport},
    {"rpt_DailyVoucherReport3", &Cls_Marlo::rpt_DailyVoucherReport3},
    {"rpt_DailyVoucherReport4", &Cls_Marlo::rpt_DailyVoucherReport4},
    {"rpt_ProfitAndLossReport2", &Cls_Marlo::rpt_ProfitAndLossReport2},
    {"rpt_ProfitAndLossReport3", &Cls_Marlo::rpt_ProfitAndLossReport3},
    {"rpt_TransactionBookReport", &Cls_Marlo::rpt_TransactionBookReport},
    {"rpt_TrialBalanceDetail", &Cls_Marlo::rpt_TrialBalanceDetail},
    {"rpt_TrialBalanceReport2", &Cls_Marlo::rpt_TrialBalanceReport2}, {"rpt_LedgerB", &Cls_Marlo::rpt_LedgerB},
    {"rpt_ProductLedger", &Cls_Marlo::rpt_ProductLedger}, {"rpt_ProductSummary", &Cls_Marlo::rpt_ProductSummary},
    {"rpt_SlipA", &Cls_Marlo::rpt_SlipA}, {"rpt_SlipB", &Cls_Marlo::rpt_SlipB}, {"rpt_SlipC", &Cls_Marlo::rpt_SlipC},
    {"rpt_SlipD", &Cls_Marlo::rpt_SlipD}, {"rpt_InvoiceA", &Cls_Marlo::rpt_InvoiceA},
    {"rpt_InvoiceAA", &Cls_Marlo::rpt_InvoiceAA}, {"rpt_InvoiceB", &Cls_Marlo::rpt_InvoiceB},
    {"rpt_InvoiceC", &Cls_Marlo::rpt_InvoiceC}, {"rpt_InvoiceD", &Cls_Marlo::rpt_InvoiceD},
    {"rpt_InvoiceE", &Cls_Marlo::rpt_InvoiceE}, {"rpt_InvoiceF", &Cls_Marlo::rpt_InvoiceF},
    {"rpt_BarCode", &Cls_Marlo::rpt_BarCode}, {"rpt_BarCodeA", &Cls_Marlo::rpt_BarCodeA},
    {"rpt_BarCodeB", &Cls_Marlo::rpt_BarCodeB}, {"rpt_BarCodeC", &Cls_Marlo::rpt_BarCodeC},
    {"rpt_ItemCost", &Cls_Marlo::rpt_ItemCost}, {"rpt_CheckIn", &Cls_Marlo::rpt_CheckIn},
    {"rpt_CheckInA", &Cls_Marlo::rpt_CheckInA}, {"rpt_CheckOut", &Cls_Marlo::rpt_CheckOut},
    {"rpt_CheckOutA", &Cls_Marlo::rpt_CheckOutA}};

// Positions count from 1, so the first entry gives 1 and the last of the 43 gives 43. A name that
// is not in kInterface gives 0, which is no valid position: methodsInInterfaceOrder checks that
// method(0) is null.
int positionOf(const QString &name)
{
    for (int i = 0; i < kInterface.size(); ++i)
        if (name == QLatin1String(kInterface[i].first)) return i + 1;
    return 0;
}

// The account books: ledgers, cash and day books, daily vouchers.
const QStringList kAccountBooks{"rpt_AccountLedgerReport", "rpt_LedgerB", "rpt_TransactionBookReport", "rpt_CashBookReport",
                                "rpt_CashBookReportA", "rpt_CashBookReportB", "rpt_DailyVouchersReports",
                                "rpt_DailyVoucherReport", "rpt_DailyVoucherReport3", "rpt_DailyVoucherReport4"};

// Names listed here must give a template, and a name left out must raise the "is not available"
// error; eachMethodGivesItsTemplateOrTheError checks both ways. The ten account books and the 33
// names below make 43, so at present every interface method is expected to be built. kAccountBooks
// has to be defined above this list, because the two are initialised in the order they are
// written.
const QStringList kBuilt = kAccountBooks + QStringList{"rpt_COA_Report", "rpt_TrialBalanceReport2", "rpt_SlipD", "rpt_CheckIn",
                        "rpt_TrialBalanceDetail", "rpt_ProfitAndLossReport2", "rpt_ProfitAndLossReport3",
                        "rpt_BalanceSheetReport5", "rpt_BalanceSheetReport6", "rpt_AccPrint", "rpt_CPV_Stlyle2_Report",
                        "rpt_InvoiceA", "rpt_BarCode", "rpt_BarCodeA", "rpt_BarCodeB", "rpt_BarCodeC",
                        "rpt_CPV_Stlyle1_Report", "rpt_JV_Stlyle1_Report", "rpt_CheckOut",
                        // trade and hotel lists
                        "rpt_InvoiceAA", "rpt_InvoiceB", "rpt_InvoiceC", "rpt_InvoiceD", "rpt_ProductLedger",
                        "rpt_ProductSummary", "rpt_InvoiceE", "rpt_InvoiceF", "rpt_ItemCost", "rpt_CheckInA", "rpt_CheckOutA",
                        // trade invoices
                        "rpt_SlipA", "rpt_SlipB", "rpt_SlipC"};

// Gives the picture fields real PNG bytes without a file on disk. QBuffer writes straight into the
// byte array it is given, so the bytes are complete once save returns; the array is declared first
// so that it outlives the buffer that points at it.
QByteArray logoPng()
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QString pdfText(const QString &file)
{
    // With -layout pdftotext keeps the columns of the page side by side, which the golden texts
    // depend on, and the final "-" sends the text to standard output instead of a file.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // waitForFinished is false both when the program could not be started and when it ran over 30
    // seconds. The failure comes back as a marker text and not as an error, so a caller's search
    // for expected words fails and its message shows the marker.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    // The renderer's fonts join "fi" and "fl" into one glyph; read them back as letters.
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), QLatin1String("fi")).replace(QChar(0xFB02), QLatin1String("fl"));
}

// The page text as compared with the golden one: the print date and time masked, blanks at line ends and
// empty lines at the end dropped.
QString comparable(QString text)
{
    // Matches "Printed 14-Dec-2026" with or without "02:30 PM" after it, together with the blanks
    // on both sides. Only blanks and tabs are taken, never a newline, so masking cannot join two
    // lines. For example "Lahore      Printed 14-Dec-2026 02:30 PM     Page 1" becomes "Lahore
    // Printed <today>  Page 1".
    static const QRegularExpression printed(QStringLiteral("[ \\t]*Printed \\d{2}-[A-Za-z]{3}-\\d{4}( \\d{2}:\\d{2}( [AP]M)?)?[ \\t]*"));
    static const QRegularExpression lineEnd(QStringLiteral("[ \\t]+\n"));
    text.replace(printed, QStringLiteral("  Printed <today>  "));   // its width moves the text around it
    // Has to come after the masking, which leaves two blanks behind "<today>" even where the print
    // date was the last thing on its line.
    text.replace(lineEnd, QStringLiteral("\n"));
    // pdftotext ends a page with a form feed, so the end of the text may mix newlines, form feeds
    // and blanks in any order; the loop takes them off one at a time. Form feeds between pages
    // stay and are compared.
    while (text.endsWith(u'\n') || text.endsWith(u'\f') || text.endsWith(u' '))
        text.chop(1);
    // Exactly one newline is put back, so the text has the same ending however many empty lines
    // the page left, and an empty page gives just a newline.
    return text + u'\n';
}

// The golden page text of a template (tests/reportlib/golden/<name>.txt); MARLO_UPDATE_GOLDEN=1
// writes it from the rendering instead.
void compareWithGolden(const QString &name, const QString &text)
{
    // QFINDTESTDATA gives an empty string when the file does not exist, as for a template whose
    // golden text has not been written yet. Both branches below depend on that.
    const QString path = QFINDTESTDATA(QStringLiteral("golden/") + name + QStringLiteral(".txt"));
    // Only the presence of the variable counts, not its value: setting it to 0 or to nothing also
    // rewrites the golden text. Nothing is compared in this mode, so the calling test says nothing
    // about the text it has just written.
    if (qEnvironmentVariableIsSet("MARLO_UPDATE_GOLDEN")) {
        // An existing golden file is overwritten where it was found. A new one goes into the
        // golden folder beside this source file, which works only where the path the compiler
        // recorded still exists.
        const QString target = path.isEmpty()
            ? QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden/") + name + QStringLiteral(".txt"))
            : path;
        QDir().mkpath(QFileInfo(target).path());
        QFile out(target);
        // QVERIFY and QFAIL return from the function they stand in, so a failure here leaves this
        // helper but not the test that called it. The callers therefore make this their last step.
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
        return;
    }
    QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("no golden text for ") + name));
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString golden = QString::fromUtf8(in.readAll());
    // The texts are compared as a whole first; splitting them into lines serves only to name the
    // first line that differs.
    if (golden != text) {
        const QStringList want = golden.split(u'\n'), got = text.split(u'\n');
        // The loop runs to the longer of the two texts, and value(i) gives an empty string past
        // the end of the shorter one, so a lost or added line shows as a difference against
        // nothing. The last two texts go into one arg call, which fills both places in one pass: a
        // "%4" inside a printed line is not taken for a placeholder.
        for (int i = 0; i < qMax(want.size(), got.size()); ++i)
            if (want.value(i) != got.value(i))
                QFAIL(qPrintable(QStringLiteral("%1, line %2:\n want: %3\n got:  %4").arg(name).arg(i + 1).arg(want.value(i), got.value(i))));
    }
}

// The faces the built templates print in that this machine lacks. A missing face is drawn
// synthesised from another, with other widths, and every page text after it shifts: name it instead.
QStringList missingFaces()
{
    // Walks every built template and its subreports, asks for each face they name, and compares it
    // with the face the system really supplies. An empty list means the golden texts can be
    // compared on this machine.
    QStringList missing;
    // Shared by all the templates walked, so a face used in many of them is looked up, and
    // reported, only once.
    QSet<QString> seen;
    // A std::function and not a plain auto lambda, because the body calls itself for subreports
    // and has to capture its own name by reference.
    std::function<void(const report::Template &)> walk = [&](const report::Template &t) {
        for (const report::FontSpec &f : t.fonts) {
            const QString face = f.family + (f.bold ? QStringLiteral(" Bold") : QString()) + (f.italic ? QStringLiteral(" Oblique") : QString());
            if (seen.contains(face)) continue;
            seen.insert(face);
            // A QFont keeps the family it was asked for even when another is used in its place.
            // QRawFont is the font really chosen, so its family and style names show the
            // substitution.
            const QRawFont raw = QRawFont::fromFont(report::makeFont(f, 1));
            const QString style = raw.styleName();
            // The style must say Bold exactly when bold was asked for, and Oblique or Italic
            // exactly when italic was. A family installed only in its regular weight fails for a
            // bold request: the family matches, but its style name lacks "Bold". The opposite, a
            // bold face given for a regular request, fails as well.
            const bool found = raw.familyName() == f.family && f.bold == style.contains(QLatin1String("Bold"))
                && f.italic == (style.contains(QLatin1String("Oblique")) || style.contains(QLatin1String("Italic")));
            if (!found) missing << face + QStringLiteral(" (got ") + raw.familyName() + u' ' + style + u')';
        }
        // Subreports carry fonts of their own, which need not occur in the template that holds
        // them.
        for (const auto &sub : t.subreports) walk(*sub);
    };
    const Cls_Marlo lib;
    // Positions start at 1 while the list starts at 0. Names outside kBuilt are passed over, since
    // asking for such a report is expected to throw.
    for (int i = 0; i < kInterface.size(); ++i)
        if (kBuilt.contains(QLatin1String(kInterface[i].first))) walk(lib.byPosition(i + 1)->definition());
    // The Urdu face is checked apart from the fonts the templates list, and by its family alone,
    // without weight or slant.
    if (!QFontDatabase::hasFamily(report::urduFace())) missing << report::urduFace() + QStringLiteral(" (Urdu texts)");
    return missing;
}

// The texts of all pages in one list, with the page boundaries lost. Tests that have a local
// variable named texts reach this function as ::texts.
QStringList texts(const report::Document &doc)
{
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i) out += doc.texts(i);
    return out;
}

// The columns are opening balance, then credit, then debit. The names here differ from the
// template's field names (Opening against OpeningBalance), which does no harm because values are
// matched to fields by position, as the many recordsets in this file whose columns are all named
// "c" also show. A negative opening is a credit balance.
Recordset trialRows()
{
    return Recordset({"AccountNo", "AccountTitle", "Opening", "Cr", "Dr"},
                     {{110001, "Cash In Hand", 1000, 250.5, 400},
                      {210003, "Sales Tax Payable", -300, 120, 0},
                      {410001, "Room Income", 0, 980.25, 0}});
}

// Profit and loss rows: revenues 845.25, expenses 340.50, in Style A's column order or Style F's.
Recordset incomeRows(bool styleF)
{
    // Opening, credit and debit stand at indexes 2 to 4. Room Rent comes to 25 + 700.25 = 725.25
    // and with Laundry's 120 to 845.25; the expenses are 300 + 40.50. The type of the last row is
    // in small letters on purpose: its 40.50 is part of the expected 340.50, so the reports have
    // to treat "expenses" and "EXPENSES" as one type.
    QVector<QVector<QVariant>> rows{{410001, "Room Rent", -25, 700.25, 0, "REVENUES", 410000, "Room Income"},
                                    {410002, "Laundry Income", 0, 120, 0, "REVENUES", 410000, "Room Income"},
                                    {510001, "Salaries", 0, 0, 300, "EXPENSES", 510000, "Operating Expenses"},
                                    {510002, "Utilities", 0, 0, 40.5, "expenses", 510000, "Operating Expenses"}};
    // Style F wants the account type last. Moving index 5 to 7 turns type, parent, parent title
    // into parent, parent title, type and leaves the amounts where they are.
    if (styleF)
        for (auto &r : rows) r.move(5, 7);
    return Recordset(QStringList(8, "c"), rows);
}

// Balance sheet rows in Style F's order; assets 1425.25 against liabilities, equity and a profit of 385.25.
Recordset balanceRows()
{
    // Amounts are opening, credit, debit. Cash gives 1525 - 300.30 + 200.55 = 1425.25 and Guests
    // Ledger nets to zero. On the other side are Supplier A's 40, a profit of 525 + 200.25 - 340 =
    // 385.25 and the capital of 1000, again 1425.25. Changing one figure means changing another,
    // or the two sides no longer agree.
    return Recordset(QStringList(8, "c"),
                     {{110001, "Cash in Hand", 1525, 300.3, 200.55, 110000, "Cash and Bank", "ASSETS"},
                      {120001, "Guests Ledger", 0, 0.3, 0.3, 120000, "Receivables", "ASSETS"},
                      {210001, "Supplier A", 0, 40, 0, 210000, "Payables", "LIABILITIES"},
                      {290099, "Current (Profit) / Loss", -525, 200.25, 340, 300000, "Current (Profit) / Loss", "LIABILITIES"},
                      {310001, "Owner Capital", -1000, 0, 0, 310000, "Capital", "EQUITY"}});
}

// The report saved as PDF and read back (MARLO_TEST_ARTIFACTS=<folder> keeps a copy of each PDF there).
QString exportedText(Report &r, const QString &name)
{
    // The folder and the PDF in it are deleted when the function returns, so the text has to be
    // read before that; only the copy made below stays.
    QTemporaryDir dir;
    const QString file = dir.filePath(name + QStringLiteral(".pdf"));
    r.exportPdf(file);
    // QFile::copy does not overwrite: a PDF of the same name left in that folder by an earlier run
    // stays as it was. Empty the folder to get the pages of the present run.
    if (const QString keep = qEnvironmentVariable("MARLO_TEST_ARTIFACTS"); !keep.isEmpty())
        QFile::copy(file, keep + u'/' + name + QStringLiteral(".pdf"));
    return pdfText(file);
}

// Writes the fields as "name:type" in template order. The order matters as much as the names,
// because rows are matched to fields by position: two amounts that change places would print in
// each other's column without any error.
QStringList fieldList(const Report &r)
{
    QStringList got;
    for (const auto &f : r.definition().fields) got << f.name + u':' + report::fieldTypeName(f.type);
    return got;
}

// ---- the account books ----

const QStringList kVoucherLine{"VoucherID:long", "VoucherDate:datetime", "VoucherNo:text", "AccountNo:long", "AccountTitle:text"};

// Adds rows to the table that fieldContracts_data is building, so it may be called only after that
// function has declared its three columns. A row holds the template's name, its fields in order
// and the number of its parameters.
void addAccountBookContracts()
{
    // The two lists differ in more than the order of the amounts: creditFirst already ends in
    // Remarks, while debitFirst stops at DrOrCr and each row adds Remarks or Description itself.
    const QStringList creditFirst{"Credit:number", "Debit:number", "DrOrCr:text", "Remarks:text"};
    const QStringList debitFirst{"Debit:number", "Credit:number", "DrOrCr:text"};
    QTest::newRow("rpt_AccountLedgerReport") << "rpt_AccountLedgerReport"
        << kVoucherLine + QStringList{"Opening:number", "Debit:number", "Credit:number", "DrOrCr:text", "Description:text"} << 5;
    // This ledger does not begin with kVoucherLine, because its fourth field is BankAccountID and
    // not AccountNo. It has 35 fields; accountBooksRenderToPdf fills them by index, so a field
    // inserted here moves the indexes used there.
    QTest::newRow("rpt_LedgerB") << "rpt_LedgerB" << QStringList{
        "VoucherID:long", "VoucherDate:datetime", "VoucherNo:text", "BankAccountID:long", "AccountTitle:text", "NameUrdu:text",
        "WaldUrdu:text", "QOM:text", "WorkType:text", "CustomerAddress:text", "ZaminName1:text", "ZaminWald1:text",
        "ZaminQOM1:text", "ZaminWork1:text", "ZaminAddress1:text", "ZaminName2:text", "ZaminWald2:text", "ZaminQOM2:text",
        "ZaminWork2:text", "ZaminAddress2:text", "TotalAmount:number", "SerialNo:text", "ModelNo:text", "ReceiptNo:text",
        "DateDelivery:datetime", "MonthRent:number", "Security:number", "ItemID:integer", "ItemNameUrdu:text", "Debit:number",
        "Credit:number", "CompanyLogo:picture", "Day:long", "MonthNo:text", "Warranty:text"} << 2;
    QTest::newRow("rpt_TransactionBookReport") << "rpt_TransactionBookReport" << kVoucherLine + creditFirst << 5;
    QTest::newRow("rpt_CashBookReport") << "rpt_CashBookReport" << kVoucherLine + creditFirst << 5;
    QTest::newRow("rpt_CashBookReportA") << "rpt_CashBookReportA"
        << kVoucherLine + debitFirst + QStringList{"Remarks:text", "SalesVNo:text"} << 5;
    QTest::newRow("rpt_CashBookReportB") << "rpt_CashBookReportB" << kVoucherLine + creditFirst + QStringList{"SalesVNo:text"} << 5;
    QTest::newRow("rpt_DailyVouchersReports") << "rpt_DailyVouchersReports" << kVoucherLine + debitFirst + QStringList{"Description:text"} << 4;
    QTest::newRow("rpt_DailyVoucherReport") << "rpt_DailyVoucherReport" << kVoucherLine + debitFirst + QStringList{"Description:text"} << 4;
    QTest::newRow("rpt_DailyVoucherReport3") << "rpt_DailyVoucherReport3"
        << kVoucherLine + debitFirst + QStringList{"Remarks:text", "SalesVNo:text"} << 4;
    QTest::newRow("rpt_DailyVoucherReport4") << "rpt_DailyVoucherReport4"
        << kVoucherLine + debitFirst + QStringList{"Remarks:text", "SalesVNo:text"} << 4;
}

// The day book's lines: CR 1000 and an SI's cash 500 received, CP 300 and a JV's cash 200 paid,
// receipts at position 6 or 7 and SalesVNo (empty) when asked.
Recordset bookRows(bool receiptsFirst, bool salesNo)
{
    // Each line holds the money received, the money paid and the Dr or Cr side. CR-1 and CP-1 show
    // the other account of the voucher, SI-1 and JV-1 the cash account itself, which is why SI-1
    // is a receipt marked "Dr" while CR-1 is a receipt marked "Cr". The totals are 1000 + 500 =
    // 1,500.00 received and 300 + 200.25 = 500.25 paid.
    const QDateTime day(QDate(2026, 12, 14), QTime(10, 0));
    const QList<std::tuple<int, const char *, int, const char *, double, double, const char *>> lines{
        {1, "CR-1", 410001, "Room Rent", 1000, 0, "Cr"}, {2, "CP-1", 510001, "Salaries", 0, 300, "Dr"},
        {3, "SI-1", 110001, "Cash in Hand", 500, 0, "Dr"}, {4, "JV-1", 110001, "Cash in Hand", 0, 200.25, "Cr"}};
    // The number of columns has to agree with the rows built below: nine values, and a tenth,
    // null, for SalesVNo when it is asked for.
    Recordset rs(QStringList(salesNo ? 10 : 9, "c"));
    for (const auto &[id, no, account, title, in, out, side] : lines) {
        // The amounts go to indexes 5 and 6. With receiptsFirst CR-1 gives 1000 then 0, without it
        // 0 then 1000; the side and the remark keep their places.
        QVector<QVariant> row{id, day, no, account, title, receiptsFirst ? in : out, receiptsFirst ? out : in, side, "daily"};
        if (salesNo) row << QVariant();
        rs.appendRow(row);
    }
    return rs;
}

// One subreport's rows: its amount at position 6 or 7, 0 at the other.
Recordset bookSubreportRows(bool income, bool atSixth, bool salesNo)
{
    Recordset rs(QStringList(salesNo ? 10 : 9, "c"));
    // Always taken with receipts first, whatever the subreport wants, so that index 5 is surely
    // the receipt and index 6 the payment when the rows are sorted out below.
    const Recordset all = bookRows(true, salesNo);
    for (const auto &row : all.rows()) {
        const QVariant amount = income ? row[5] : row[6];
        // Every line has one amount and one zero, so dropping the zeros separates the books:
        // income keeps CR-1 and SI-1, expense keeps CP-1 and JV-1.
        if (amount.toDouble() == 0) continue;
        QVector<QVariant> r = row;
        // Both places are written, because the row still has its amount where bookRows put it;
        // setting only one of them could leave the amount in both columns.
        r[5] = atSixth ? amount : QVariant(0);
        r[6] = atSixth ? QVariant(0) : amount;
        rs.appendRow(r);
    }
    return rs;
}


// ---- every amount whole ----

// Every band of a template, its subreports' apart.
void forEachBand(const report::Template &t, const std::function<void(const report::Band &)> &visit)
{
    // Goes through the sections by pointer, so no list of bands is copied. The order is that of
    // the code and not of the printed page: the group headers and footers come after the report
    // footer.
    for (const auto *section : {&t.reportHeader, &t.pageHeader, &t.detail, &t.pageFooter, &t.reportFooter})
        for (const report::Band &b : *section) visit(b);
    for (const report::GroupDef &g : t.groups)
        for (const auto *section : {&g.header, &g.footer})
            for (const report::Band &b : *section) visit(b);
}

// Reaches the items of this template alone, as forEachBand does. Callers that need the subreports
// go into them themselves.
void forEachItem(const report::Template &t, const std::function<void(const report::Item &)> &visit)
{
    forEachBand(t, [&](const report::Band &b) {
        for (const report::Item &it : b.items) visit(it);
    });
}

// The amount fields of a template and its subreports whose box runs into another text's box of
// their band: one line each.
QStringList amountBoxesOverlapping(const report::Template &t)
{
    // Works on the boxes as the template defines them, without rows or printing. Only texts within
    // one band are compared, since boxes of different bands have no common origin to be measured
    // from.
    QStringList out;
    auto isText = [](const report::Item &it) { return it.kind == report::Item::Text; };
    auto written = [](const report::Item &it) {   // as the template writes it
        // Literals and expressions take turns, starting with a literal: "Total " followed by an
        // expression Amount is written "Total {Amount}". value(i) gives an empty string where the
        // template has no literal at that place.
        QString text = it.literals.value(0);
        for (int i = 0; i < it.exprs.size(); ++i) text += u'{' + it.exprs[i].text() + u'}' + it.literals.value(i + 1);
        return text;
    };
    forEachBand(t, [&](const report::Band &b) {
        for (const report::Item &amount : b.items) {
            // Only a text with a number format counts as an amount here. What it runs into may be
            // any text, a label as well as another amount.
            if (!isText(amount) || amount.format.kind != report::Format::Number) continue;
            for (const report::Item &other : b.items) {
                // Boxes that merely touch, or overlap by no more than 0.01 through rounding, pass.
                // The addresses are compared so that an amount does not collide with itself. Two
                // amounts that overlap each other are reported twice, once from either side.
                const QRectF both = amount.rect.intersected(other.rect);
                if (&other != &amount && isText(other) && both.width() > 0.01 && both.height() > 0.01)
                    out << QStringLiteral("%1 at %2,%3 runs into \"%4\"").arg(written(amount)).arg(amount.rect.x())
                               .arg(amount.rect.y()).arg(written(other));
            }
        }
    });
    // A subreport's boxes are compared only with those of its own bands, not with the texts around
    // it in the outer template.
    for (const auto &sub : t.subreports) out += amountBoxesOverlapping(*sub);
    return out;
}

// A small report with every amount at `amount`: each number field and each number parameter, but
// the parameter that gives an amount's decimals (2); whole-number fields small. A row of texts
// (`first` of the field's or parameter's name, or "A" where it gives none), then a row for each
// text the template's formulas look for ('DR', 'REVENUES', ...), so that amounts shown only for
// such rows print too. Its subreports alike. With `counts`, the number fields it names (quantities,
// days) are 12 instead.
void fillWithAmount(report::Report &r, const Decimal &amount, const QStringList &texts,
                    const std::function<QString(const QString &)> &first = {},
                    const std::function<bool(const QString &)> &counts = {})
{
    using report::FieldType;
    // Fields and parameters are read from the template itself, so a new template or a new field is
    // covered without a change here.
    const report::Template &t = r.definition();
    const QDateTime day(QDate(2026, 12, 14), QTime(10, 0));
    // Gives a value that suits the declared type. Numbers take the amount, the whole-number types
    // take 2, and a picture falls out of the switch to the invalid value at the end, which leaves
    // it empty.
    auto valueFor = [&](FieldType type, const QString &text, const QString &name = {}) -> QVariant {
        switch (type) {
        case FieldType::Number: case FieldType::Currency:
            // An empty std::function is false, so without counts every number is the large amount.
            return QVariant::fromValue(counts && counts(name) ? Decimal(12) : amount);
        case FieldType::Long: case FieldType::Integer: case FieldType::Byte: return 2;
        case FieldType::Boolean: return false;
        case FieldType::DateTime: return day;
        case FieldType::Text: return text;
        case FieldType::Picture: break;
        }
        return {};
    };
    // The callback may be absent, or may give an empty text for a name it has nothing for; in both
    // cases "A" is used, so that a text field is never blank and its item does print.
    auto firstText = [&](const QString &name) {
        const QString text = first ? first(name) : QString();
        return text.isEmpty() ? QStringLiteral("A") : text;
    };
    Recordset rows(QStringList(t.fields.size(), QStringLiteral("c")));
    // The first row carries the texts chosen by field name; the rows after it carry the template's
    // own words. The order of values must be that of t.fields, since all columns are named "c" and
    // only the position counts.
    QVector<QVariant> row;
    for (const report::FieldDef &f : t.fields) row << valueFor(f.type, f.type == FieldType::Text ? firstText(f.name) : QString(), f.name);
    rows.appendRow(row);
    // Puts the same word into every text field of the row. Which field a formula compares with
    // 'DR' is not known here, but one of them being 'DR' is enough to make the formula true and
    // let its amount print.
    for (const QString &text : texts) {
        row.clear();
        for (const report::FieldDef &f : t.fields) row << valueFor(f.type, text, f.name);
        rows.appendRow(row);
    }
    r.setDataSource(rows);
    r.discardSavedData();
    // Collects the parameters that an item uses as its number of decimals. The expression is
    // compared as plain text, so only an expression that is nothing but a parameter's name is
    // found. Without this such a parameter would receive 999,999,999.99 as a number of decimal
    // places.
    QSet<int> places;
    forEachItem(t, [&](const report::Item &it) {
        if (it.format.decimalsExpr.isValid()) places.insert(t.paramIndex(it.format.decimalsExpr.text().trimmed()));
    });
    // Parameters are numbered from 1 by addCurrentValue but from 0 in the template. No name is
    // handed to valueFor, so counts sees an empty name here; the function of that name in this
    // file does not match it, and the parameter gets the amount.
    for (int i = 0; i < t.params.size(); ++i)
        r.addCurrentValue(i + 1, places.contains(i) ? QVariant(2)
                                 : valueFor(t.params[i].type, t.params[i].type == FieldType::Text ? firstText(t.params[i].name) : QString()));
    // Opening a subreport by its key gives its report object, which is filled by the same rules
    // with the same callbacks. A callback that numbers its texts therefore goes on counting
    // through the subreports. layoutOnPages relies on this step too, as it copies the rows of
    // opened subreports.
    for (auto sub = t.subreports.cbegin(); sub != t.subreports.cend(); ++sub)
        fillWithAmount(r.openSubreport(sub.key()), amount, texts, first, counts);
}

// ---- every text whole ----

// How many characters each text column of the schema holds, by name; a name several tables use,
// its widest.
QHash<QString, int> columnWidths()
{
    // Built from the text of the schema file, not from a database. If the file cannot be opened
    // the result is empty, and everyTextPrintsWhole guards against that by asking for the width of
    // one known column before it goes on.
    QHash<QString, int> widths;
    QFile schema(QFINDTESTDATA("../../database/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly)) return widths;
    // A column is recognised by its indented line: "  AccountTitle VARCHAR(100) NOT NULL" gives
    // accounttitle and 100. The multiline option lets ^ match at each line of the file. Columns of
    // other types have no width here and so count as having no text column behind them.
    static const QRegularExpression column(QStringLiteral("^\\s+(\\w+)\\s+VARCHAR\\((\\d+)\\)"),
                                           QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    for (auto it = column.globalMatch(QString::fromUtf8(schema.readAll())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The index operator creates the entry with 0 when the name is new, and the reference then
        // keeps the largest width seen. Names are stored in lower case, because templates and
        // schema may write them differently.
        int &w = widths[m.captured(1).toLower()];
        w = qMax(w, m.captured(2).toInt());
    }
    return widths;
}

// The width of the column a field or parameter prints: the column of its name, else the column
// with the longest name its name ends with (BankAccountTitle: an account's title, MasterRemarks:
// remarks); 0 when no text column of the schema is behind it.
int columnWidth(const QHash<QString, int> &widths, const QString &name)
{
    // A column of exactly this name wins at once, even if it is narrower than another column the
    // name happens to end with.
    const QString lower = name.toLower();
    if (widths.contains(lower)) return widths.value(lower);
    // The longest ending wins: were both title and accounttitle columns, BankAccountTitle would
    // take the width of accounttitle, 12 letters against 5. Two different columns of equal length
    // cannot both end the same name, so the random order of the hash does not affect the result.
    int width = 0, matched = 0;
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        if (lower.endsWith(it.key()) && it.key().size() > matched) { matched = int(it.key().size()); width = it.value(); }
    return width;
}

// A text of `width` characters in words as names and addresses have them, its first word naming it.
QString longestText(int index, int width)
{
    // The index makes the first word unique, so a printed piece can be traced back to its value.
    // For index 3 and width 20 the text is "Zq3 Mohammad Wasim G": words are added until the width
    // is reached and the rest is cut off.
    QString text = QStringLiteral("Zq%1").arg(index);
    while (text.size() < width) text += QStringLiteral(" Mohammad Wasim Gulberg Lahore Road Block");
    text.truncate(width);
    // A blank at the very end would not be seen on the page, and the search for the whole text
    // would fail. With index 3 and width 19 the cut falls on a blank, and the text becomes "Zq3
    // Mohammad WasimW", still 19 characters.
    if (text.endsWith(u' ')) text.back() = u'W';
    return text;
}

// The texts a template's formulas compare with: its quoted words.
QStringList quotedTexts(const QByteArray &json)
{
    // Searches the raw JSON and does not parse its formulas, so a quoted word in a label is
    // collected as well. That costs no more than one additional row in fillWithAmount. Words are
    // kept once, in the order in which they first occur.
    QStringList out;
    // Within one string of the template: an apostrophe of a label does not open a quote.
    static const QRegularExpression quoted(QStringLiteral("'([^'\"]+)'"));
    for (auto it = quoted.globalMatch(QString::fromUtf8(json)); it.hasNext();) {
        const QString text = it.next().captured(1).trimmed();
        if (!text.isEmpty() && !out.contains(text)) out << text;
    }
    return out;
}

// What a hotel ordinarily types in a text of that name: its name and address, a guest's or
// company's name and a customer's title, a narration; empty for any other text.
QString ordinaryText(const QString &name)
{
    // The order of the tests matters, since several names fit more than one of them. CompanyName,
    // UnitTitle and RoomName are settled before the general endings "name" and "title", which
    // would otherwise give them a person's long name.
    const QString lower = name.toLower();
    if (lower == QLatin1String("companyname")) return QStringLiteral("Marlo Grand Hotel & Banquets, Lahore");
    if (lower.endsWith(QLatin1String("address")) || lower == QLatin1String("letterheadfooter"))
        return QStringLiteral("Plot 21, Jinnah Avenue, Blue Area, Islamabad 44000. Ph: 051-2345678, 051-2345679 Fax: 051-2345680");
    if (lower.endsWith(QLatin1String("remarks")) || lower.endsWith(QLatin1String("description")) || lower == QLatin1String("subjectbody"))
        return QStringLiteral("Received against the room rent and services of the guest for the stay in December, "
                              "bill settled in full by the company");
    if (lower == QLatin1String("unittitle")) return QStringLiteral("Dozen");
    if (lower == QLatin1String("roomname") || lower == QLatin1String("rtypename")) return QStringLiteral("Deluxe Suite 204");
    if (lower.endsWith(QLatin1String("name")) || lower.endsWith(QLatin1String("title")))
        return QStringLiteral("Mohammad Wasim Akhtar & Sons Traders, Lahore");
    if (lower == QLatin1String("caption"))
        return QStringLiteral("Account Title : 110001 - Mohammad Wasim Akhtar & Sons Traders, Lahore,  From : 01-Jul-2026 To 14-Dec-2026");
    return {};
}

// Whether a number field counts (quantities, days, persons, sizes) rather than holds an amount.
bool counts(const QString &name)
{
    // Parts of names are enough for most words, so SaleQty and NoOfPerson both count. "age" is
    // tied to the whole name because it also occurs inside other words, and "sqrft" to the end,
    // which takes in TotalSqrFt and PerSqrFt.
    static const QRegularExpression count(QStringLiteral("qty|quantity|days|noofperson|^age$|width|height|sqrft$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return count.match(name).hasMatch();
}

// The report laid out on at least `pages` pages, or on as many as its rows can make: its rows as
// given, then copies of them with each text cut to its first word, as many as the pages take, then
// the rows as given again for the last page; a report whose own rows add next to no pages (a
// statement's rows are its subreports') has its subreports' rows copied so. Only the pages `drawn`
// picks, and those from `pages` on, get their contents.
report::Document layoutOnPages(Report &r, int pages, const std::function<bool(int)> &drawn)
{
    // Keeps for one report its rows as first given and the same rows cut to one word per text. The
    // cut rows fill the pages between the first and the last, where short lines make the number of
    // copies per page easy to estimate.
    struct Rows { Report *report; Recordset given; QVector<QVector<QVariant>> cut; };
    // The main report is always the first entry, which fill relies on to tell it from the
    // subreports. Only subreports already opened are found, so the rows have to be set, as by
    // fillWithAmount, before this function is called.
    QVector<Rows> all{{&r, r.dataSource(), {}}};
    for (const QString &sub : r.openedSubreports()) all.append({&r.openSubreport(sub), r.openSubreport(sub).dataSource(), {}});
    for (Rows &rows : all) {
        // section takes the text before the first blank: "Zq7 Mohammad Wasim" becomes "Zq7".
        // Numbers, dates and empty values are not strings and stay as they are.
        rows.cut = rows.given.rows();
        for (QVector<QVariant> &row : rows.cut)
            for (QVariant &v : row)
                if (v.typeId() == QMetaType::QString) v = v.toString().section(u' ', 0, 0);
    }
    // Captured by reference in fill, so changing it later makes the next fill copy the subreports'
    // rows as well.
    bool subreports = false;
    // Each report gets its given rows, n times the cut rows, and the given rows again, (n + 2)
    // times the row count in all. With 3 given rows and 10 copies that is 36 rows. Where n is 0
    // the given rows still come twice. It starts from the kept rows each time, so repeated calls
    // do not add up.
    auto fill = [&](int copies) {
        for (Rows &rows : all) {
            const int n = &rows == &all.first() || subreports ? copies : 0;
            QVector<QVector<QVariant>> out;
            out.reserve((n + 2) * rows.given.rowCount());
            out += rows.given.rows();
            for (int c = 0; c < n; ++c) out += rows.cut;
            out += rows.given.rows();
            rows.report->setDataSource(Recordset(rows.given.columns(), std::move(out)));
        }
    };
    // The fewest pages this report can have: its given rows twice and no copies. The estimate
    // below reckons only with the pages that copies add to these.
    fill(0);
    const int least = report::countPages(r);
    // Enough copies to measure by, but never more than 1,000: 12 pages are tried with 240 copies,
    // 120 pages with 1,000.
    const int probe = std::min(1000, 20 * pages);
    // Copies needed for one more page. If 1,000 copies add 50 pages the answer is 20. When they
    // add no page the divisor is held at 1, which avoids a division by zero and gives a large
    // number, the sign that these rows hardly lengthen the report.
    auto copiesPerPage = [&] {
        fill(probe);
        return double(probe) / qMax(1, report::countPages(r) - least);
    };
    // A report that reaches the wanted pages without copies is not measured; 0 keeps it clear of
    // the test below.
    double perPage = least < pages ? copiesPerPage() : 0;
    // When 1,000 copies add no page or only one, the result is 1,000 and the rows of the main
    // report are not what fills the pages. The subreports' rows are then copied too, and the
    // measuring is done again.
    if (perPage > 500) {
        subreports = true;
        perPage = copiesPerPage();
    }
    // Rows that still add next to no pages are not laid out by the hundred thousand: the probe's pages serve.
    const bool few = perPage > 500;
    // Every page is still laid out and counted, but only those named here keep their contents,
    // which keeps a report of 1,000 pages affordable. Pages are numbered from 0, so page >= pages
    // - 1 means the last wanted page and anything after it, wherever the report really ends.
    report::LayoutOptions options;
    options.contentsOf = [&](int page) { return page >= pages - 1 || drawn(page); };
    int copies = 0;
    for (;;) {
        // A little more than the estimate: a few more pages at the end are of the same length.
        if (least < pages) copies = few ? probe : int(std::ceil((pages - least) * perPage * 1.02)) + 1;
        // With 1 page at least, 120 wanted and 10 copies per page, the line above gives 119 * 10 *
        // 1.02 = 1213.8, rounded up and one added: 1,215 copies. If no copies are needed the
        // number stays 0.
        fill(copies);
        report::Document doc = report::layoutReport(r, options);
        // Three ways out: the pages are reached, the report was long enough without copies, or its
        // rows add so few pages that the probe's result is accepted. In the last case the document
        // may have fewer pages than asked for, so callers have to use its own page count.
        if (doc.pageCount() >= pages || copies == 0 || few) return doc;
        // The estimate was too low, so it is replaced by the rate this layout really showed and
        // the next round starts from that.
        perPage = double(copies) / qMax(1, doc.pageCount() - least);
    }
}

// True if an item of the template, or of a subreport at any depth, shows negative numbers in
// brackets. everyAmountPrintsWhole asks this before it demands that a bracketed amount was
// printed.
bool bracketsNegatives(const report::Template &t)
{
    bool any = false;
    forEachItem(t, [&](const report::Item &it) { any = any || it.format.parensNegative; });
    for (const auto &sub : t.subreports) any = any || bracketsNegatives(*sub);
    return any;
}

// Looks at the template's own fields only. A template whose numbers all come from its subreports
// gives false, and everyAmountPrintsWhole then does not insist that an amount was found.
bool hasNumberFields(const report::Template &t)
{
    for (const report::FieldDef &f : t.fields)
        if (f.type == report::FieldType::Number || f.type == report::FieldType::Currency) return true;
    return false;
}
} // namespace

// Qt Test runs these slots in the order written, initTestCase first; a slot ending in _data builds
// the table for the slot of the same name without it. If initTestCase fails, none of the others
// runs. Expected figures are worked out from the row helpers above, so a change to a helper's
// amounts has to be carried into the tables here.
class TestReportLibrary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // "AM" and "PM" in the masked print time are of different widths, which moves the columns
        // pdftotext reads back: the golden pages are those printed in the afternoon, whenever run.
        const int hour = QDateTime::currentDateTimeUtc().time().hour();
        // In a TZ value the sign is reversed: "UTC-9" means nine hours ahead of UTC. At 03:00 UTC
        // the zone is set to UTC-9 and the local time is 12:00; from 12:00 UTC onward the offset
        // is 0. The local hour at the start thus lies between 12 and 23.
        qputenv("TZ", QStringLiteral("UTC-%1").arg(hour >= 12 ? 0 : 12 - hour).toLatin1());
        // Confirms that the changed variable is really in use by Qt's local time, so that a
        // platform which ignores it fails here and not in every golden comparison.
        QCOMPARE(QDateTime::currentDateTime().time().hour() >= 12, true);

        // Stops the whole run before any page is compared. With a substituted font many golden
        // texts would differ, and none of the differences would point to the font.
        const QStringList missing = missingFaces();
        if (!missing.isEmpty())
            QFAIL(qPrintable(QStringLiteral("fonts the printed forms use are not installed (Debian: fonts-dejavu-core, "
                                            "fonts-dejavu-extra, fonts-noto-core): ") + missing.join(QStringLiteral(", "))));
    }

    // Checks the list above against the library's own table, and the edges around it. Position 44
    // has an empty name and byPosition(44) throws, while method(0) is a null pointer; both ends
    // are outside the range 1 to 43.
    void methodsInInterfaceOrder()
    {
        QCOMPARE(Cls_Marlo::MethodCount, 43);
        QCOMPARE(kInterface.size(), 43);
        for (int i = 0; i < kInterface.size(); ++i) {
            QCOMPARE(Cls_Marlo::methodName(i + 1), QString::fromLatin1(kInterface[i].first));
            QVERIFY(Cls_Marlo::method(i + 1) == kInterface[i].second);
        }
        QCOMPARE(Cls_Marlo::methodName(43), QStringLiteral("rpt_CheckOutA"));
        QVERIFY(Cls_Marlo::methodName(44).isEmpty());
        QVERIFY(!Cls_Marlo::method(0));
        QVERIFY_THROWS_EXCEPTION(report::Error, Cls_Marlo().byPosition(44));
    }

    // Rows are named after the methods, so a failure shows the method and a single one can be run
    // by its name.
    void eachMethodGivesItsTemplateOrTheError_data()
    {
        QTest::addColumn<int>("position");
        for (int i = 0; i < kInterface.size(); ++i) QTest::newRow(kInterface[i].first) << i + 1;
    }
    void eachMethodGivesItsTemplateOrTheError()
    {
        // Both outcomes are valid for a method, and kBuilt says which one is due. A template for a
        // name that is not in the list fails just as an error for a listed one does, so the list
        // has to be kept in step with the templates.
        QFETCH(int, position);
        const Cls_Marlo lib;
        const QString name = Cls_Marlo::methodName(position);
        try {
            // Calls the method through its member pointer. The template name is then checked
            // twice, for this object and for the one from byPosition, so that the two ways to a
            // report cannot lead to different templates.
            const auto r = (lib.*Cls_Marlo::method(position))();
            QVERIFY2(kBuilt.contains(name), qPrintable(name));
            QCOMPARE(r->templateName(), name);
            QCOMPARE(lib.byPosition(position)->templateName(), name);
        } catch (const report::Error &e) {
            QVERIFY2(!kBuilt.contains(name), qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("Report template \"%1\" is not available.").arg(name));
        }
    }

    // Title and parameter are set on the first object only and must not be seen in the second.
    // Different addresses alone would not prove this, since two objects could still share their
    // state behind them.
    void callsReturnIndependentObjects()
    {
        const Cls_Marlo lib;
        const auto a = lib.rpt_SlipD(), b = lib.rpt_SlipD();
        QVERIFY(a.get() != b.get());
        a->setReportTitle(QStringLiteral("CASH RECEIPT SLIP"));
        a->addCurrentValue(1, QStringLiteral("Marlo Grand"));
        QVERIFY(b->reportTitle().isEmpty());
        QVERIFY(!b->parameterValue(1).isValid());
    }

    // Each row is the order in which the program's rows must arrive, with the type of every
    // column, and the number of parameters the caller has to set. rpt_CheckOut has a test of its
    // own, because its subreports are checked along with it.
    void fieldContracts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("parameters");
        QTest::newRow("rpt_COA_Report") << "rpt_COA_Report" << QStringList{
            "AccountNo:long", "AccountTitle:text", "AccountType:text", "AccountNature:text", "ParentAccount:long",
            "AccountLevel:long", "Description:text", "Discontinue:boolean", "ReadOnly:long"} << 2;
        QTest::newRow("rpt_TrialBalanceReport2") << "rpt_TrialBalanceReport2" << QStringList{
            "AccountNo:long", "AccountTitle:text", "OpeningBalance:currency", "VoucherCredit:number",
            "VouchersDebit:number"} << 4;
        QTest::newRow("rpt_SlipD") << "rpt_SlipD" << QStringList{
            "VoucherID:long", "VoucherDate:datetime", "VoucherNo:text", "MasterRemarks:text", "AccountNo:long",
            "AccountTitle:text", "Amount:number", "GuestID:long", "GuestName:text", "CompanyName:text",
            "RoomName:text", "RoomRent:number", "RTypeName:text", "CompanyLogo:picture"} << 3;
        QTest::newRow("rpt_CheckIn") << "rpt_CheckIn" << QStringList{
            "VoucherID:long", "VoucherDate:datetime", "VoucherNo:text", "MasterRemarks:text", "BankAccountID:long",
            "BankAccountTitle:text", "NIC:text", "GuestID:long", "GuestName:text", "FatherName:text",
            "GuestCellNo:text", "GuestPhone:text", "Nationality:text", "DOB:datetime", "PassportNo:text",
            "PlaceIssue:text", "VisitPurpose:text", "CompanyName:text", "Profession:text", "NoOfPerson:number",
            "Relation:text", "Address:text", "MOP:text", "RoomName:text", "RoomRent:number", "VehicleNo:text",
            "Model:text", "Color:text", "CompanyLogo:picture"} << 3;
        // The part the profit and loss and balance sheet templates have in common; credit comes
        // before debit. What follows it differs: rpt_ProfitAndLossReport2 and
        // rpt_BalanceSheetReport5 take the account type before the parent account, the other two
        // after it. incomeRows and the balance sheet test move their columns for this reason.
        const QStringList statement{"AccountNo:long", "AccountTitle:text", "OpeningBalance:number", "VoucherCredit:number",
                                    "VouchersDebit:number"};
        QTest::newRow("rpt_TrialBalanceDetail") << "rpt_TrialBalanceDetail" << QStringList{
            "AccountNo:long", "AccountTitle:text", "AccountNature:text", "AccountType:text", "ParentAccount:long",
            "AccountLevel:long", "OpeningBal:number", "Debit:number", "Credit:number"} << 5;
        QTest::newRow("rpt_ProfitAndLossReport2") << "rpt_ProfitAndLossReport2"
            << statement + QStringList{"AccountType:text", "ParentAccount:long", "ParentAccountTitle:text"} << 4;
        QTest::newRow("rpt_ProfitAndLossReport3") << "rpt_ProfitAndLossReport3"
            << statement + QStringList{"ParentAccount:long", "ParentAccountTitle:text", "AccountType:text"} << 3;
        QTest::newRow("rpt_BalanceSheetReport6") << "rpt_BalanceSheetReport6"
            << statement + QStringList{"ParentAccount:long", "ParentAccountTitle:text", "AccountType:text"} << 3;
        QTest::newRow("rpt_BalanceSheetReport5") << "rpt_BalanceSheetReport5"
            << statement + QStringList{"AccountType:text", "ParentAccount:long", "ParentAccountTitle:text",
                                       "BusinessUnitID:byte", "BusinessUnitTitle:text"} << 4;
        QTest::newRow("rpt_AccPrint") << "rpt_AccPrint" << QStringList{
            "VoucherID:long", "VoucherDate:datetime", "VoucherNo:text", "AccountNo:long", "AccountTitle:text",
            "Amount:number", "DetailRemarks:text", "VoucherDetailID:long"} << 2;
        QTest::newRow("rpt_CPV_Stlyle2_Report") << "rpt_CPV_Stlyle2_Report" << QStringList{
            "SessionTitle:text", "BusinessUnitTitle:text", "VoucherDate:datetime", "VoucherNo:text", "Remarks:text",
            "VoucherDetailID:long", "ItemCode:integer", "ItemName:text", "DetailRemarks:text", "Nature:text",
            "Quantity:number", "Width:number", "Height:number", "TotalSqrFt:number", "PerSqrFt:number", "Amount:number",
            "CompanyLogo:picture", "CustomerName:text", "Subject:text", "SubjectBody:text", "Discount:number",
            "SalesTax:number", "STNNo:text", "NTNNo:text"} << 3;
        QTest::newRow("rpt_InvoiceA") << "rpt_InvoiceA" << QStringList{
            "VoucherID:long", "VoucherDate:datetime", "VoucherNo:text", "AccountTitle:text", "EmployeeName:text",
            "HostName:text", "EntryDateTime:datetime", "ShiftTitle:text", "ReportDate:datetime", "PatientID:long",
            "PatientName:text", "Age:number", "Gender:byte", "CellNo:text", "Address:text", "Amount:number",
            "Discount:number", "TotalAmount:number", "CashReceived:number", "Balance:number", "GroupID:integer",
            "GroupName:text", "TestRate:number"} << 2;
        // The price on a label is a text field, not a number, so it prints as the caller has
        // written it.
        const QStringList label{"SRate:text", "ItemName:text", "ItemCode:text"};
        QTest::newRow("rpt_BarCode") << "rpt_BarCode" << label << 2;     // the sheet's place, then the company
        for (const char *name : {"rpt_BarCodeA", "rpt_BarCodeB", "rpt_BarCodeC"})
            QTest::newRow(name) << QString(name) << label << 1;
        QTest::newRow("rpt_CPV_Stlyle1_Report") << "rpt_CPV_Stlyle1_Report" << QStringList{
            "SessionTitle:text", "BusinessUnitTitle:text", "VoucherDate:datetime", "VoucherNo:text", "Remarks:text",
            "AccountNo:long", "AccountTitle:text", "DrOrCr:text", "Amount:number", "DetailRemarks:text",
            "CompanyLogo:picture"} << 3;
        QTest::newRow("rpt_JV_Stlyle1_Report") << "rpt_JV_Stlyle1_Report" << QStringList{
            "SessionTitle:text", "BusinessUnitTitle:text", "VoucherDate:datetime", "VoucherNo:text", "Remarks:text",
            "AccountNo:long", "AccountTitle:text", "DrOrCr:text", "Amount:number", "DetailRemarks:text",
            "CompanyLogo:picture"} << 3;
        // Must come after the columns are declared at the top of this function, since it adds its
        // ten rows to the same table.
        addAccountBookContracts();
        // Trade and hotel lists.
        const QStringList document{"VoucherID:long", "VoucherDate:datetime", "VoucherNo:text", "CustomerName:text"};
        QTest::newRow("rpt_InvoiceAA") << "rpt_InvoiceAA" << document + QStringList{
            "BillAmount:number", "ServiceCharges:number", "GrossAmount:number", "Discount:number", "NetBill:number"} << 3;
        QTest::newRow("rpt_InvoiceB") << "rpt_InvoiceB" << document + QStringList{
            "ItemID:integer", "ItemName:text", "Qty:number", "Rate:number", "ActualAmount:number", "ServiceCharges:number",
            "Discount:number"} << 3;
        QTest::newRow("rpt_InvoiceC") << "rpt_InvoiceC" << document + QStringList{
            "ItemID:integer", "ItemName:text", "Qty:number", "Rate:number", "ActualAmount:number"} << 3;
        QTest::newRow("rpt_InvoiceD") << "rpt_InvoiceD" << QStringList{
            "VoucherDetailID:long", "VoucherDate:datetime", "VoucherNo:text", "CustomerName:text", "Qty:number",
            "Rate:number", "ActualAmount:number"} << 3;
        QTest::newRow("rpt_ProductLedger") << "rpt_ProductLedger" << QStringList{
            "VoucherID:long", "VoucherNo:text", "VoucherDate:datetime", "Remarks:text", "InQty:number", "OutQty:number"} << 5;
        QTest::newRow("rpt_ProductSummary") << "rpt_ProductSummary" << QStringList{
            "ProductCode:integer", "ProductTitle:text", "UnitTitle:text", "Opening:number", "Purchase:number",
            "Sales:number"} << 3;
        QTest::newRow("rpt_InvoiceE") << "rpt_InvoiceE" << QStringList{
            "ItemID:integer", "ItemName:text", "Qty:number", "Amount:number"} << 3;
        QTest::newRow("rpt_InvoiceF") << "rpt_InvoiceF" << QStringList{
            "AreaID:integer", "AreaName:text", "ItemID:integer", "ItemName:text", "Qty:number", "Amount:number"} << 3;
        QTest::newRow("rpt_ItemCost") << "rpt_ItemCost" << QStringList{
            "ItemID:integer", "ItemName:text", "SaleQty:number", "SaleAmount:number", "CostAmount:number",
            "GrossProfit:number", "InUnit:text"} << 5;
        QTest::newRow("rpt_CheckInA") << "rpt_CheckInA" << QStringList{
            "VoucherID:long", "VoucherNo:text", "VoucherDate:datetime", "GuestID:long", "GuestName:text", "CellNo:text",
            "NoOfPerson:number", "RoomName:text", "RoomRent:number", "CompanyLogo:picture"} << 3;
        QTest::newRow("rpt_CheckOutA") << "rpt_CheckOutA" << QStringList{
            "VoucherID:long", "VoucherNo:text", "RefVNo:text", "CheckInDate:datetime", "CheckOutDate:datetime",
            "Days:number", "GuestID:long", "GuestName:text", "NoOfPerson:number", "RoomName:text", "RoomRent:number",
            "RoomCharges:number", "ServiceCharges:number", "MiscCharges:number", "TotalCharges:number",
            "Receipts:number", "Refunds:number", "Balance:number", "CompanyLogo:picture"} << 3;
        // Shared by rpt_SlipA and rpt_SlipC. rpt_SlipB is written out separately: it has
        // ServiceCharges in place of Expense, ItemNameUrdu in place of ItemName, and no Warranty.
        const QStringList bill{"VoucherID:long", "VoucherDate:datetime", "VoucherNo:text", "CustomerName:text", "Expense:number",
                               "Discount:number", "ItemID:integer", "ItemName:text", "Qty:number", "Rate:number",
                               "ActualAmount:number", "CompanyLogo:picture", "Warranty:text"};
        QTest::newRow("rpt_SlipA") << "rpt_SlipA" << bill << 2;
        QTest::newRow("rpt_SlipC") << "rpt_SlipC" << bill << 2;
        QTest::newRow("rpt_SlipB") << "rpt_SlipB" << QStringList{
            "VoucherID:long", "VoucherDate:datetime", "VoucherNo:text", "CustomerName:text", "ServiceCharges:number",
            "Discount:number", "ItemID:integer", "ItemNameUrdu:text", "Qty:number", "Rate:number", "ActualAmount:number",
            "CompanyLogo:picture"} << 2;
    }
    // Checks the bill and its two subreports together. Days is a text here and not a number,
    // because it arrives with its words, as in "2.83 Days Stay...". The subreports share one list
    // of fields and take no parameters.
    void fieldContracts_checkOut()
    {
        const auto r = Cls_Marlo().rpt_CheckOut();
        const QStringList bill{"VoucherID:long", "VoucherDate:datetime", "CheckOutDate:datetime", "VoucherNo:text", "Remarks:text",
                               "BankAccountID:long", "BankAccountTitle:text", "NIC:text", "GuestID:long", "GuestName:text",
                               "FatherName:text", "GuestCellNo:text", "CompanyName:text", "NoOfPerson:number", "Address:text",
                               "RoomName:text", "RoomRent:number", "StayType:byte", "Days:text", "VoucherAmount:number",
                               "RoomCharges:number", "ServiceCharges:number", "MiscCharges:number", "TotalCharges:number",
                               "ReceiptsAdvances:number", "Refunds:number", "Balance:number", "CompanyLogo:picture"};
        const QStringList settled{"VoucherID:long", "VoucherDate:datetime", "VoucherNo:text", "GroupName:text", "NetAmount:number"};
        auto fieldsOf = [](const report::Report &rep) {
            QStringList got;
            for (const auto &f : rep.definition().fields) got << f.name + u':' + report::fieldTypeName(f.type);
            return got;
        };
        QCOMPARE(fieldsOf(*r), bill);
        QCOMPARE(r->parameterCount(), 3);
        for (const char *sub : {"rpt1.rpt", "rpt2.rpt"}) {
            report::Report &s = r->openSubreport(QString::fromLatin1(sub));
            QCOMPARE(fieldsOf(s), settled);
            QCOMPARE(s.parameterCount(), 0);
        }
    }

    // Finds the template by its name through positionOf and compares the field lists whole, so an
    // added, dropped, renamed or moved field fails, and so does a changed type.
    void fieldContracts()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, fields);
        QFETCH(int, parameters);
        const auto r = Cls_Marlo().byPosition(positionOf(name));
        QStringList got;
        for (const auto &f : r->definition().fields) got << f.name + u':' + report::fieldTypeName(f.type);
        QCOMPARE(got, fields);
        QCOMPARE(r->parameterCount(), parameters);
    }

    // The two sides share one list of eight fields, but the profit and loss subreport has Debit
    // before Credit, the reverse of the sides. Each has one parameter, which the caller must set
    // on the subreport itself.
    void balanceSheetSubreports()
    {
        const auto r = Cls_Marlo().rpt_BalanceSheetReport5();
        const QStringList side{"AccountNo:long", "AccountTitle:text", "OpeningBalance:number", "VoucherCredit:number",
                               "VouchersDebit:number", "AccountType:text", "ParentAccount:long", "ParentAccountTitle:text"};
        const QList<std::pair<QString, QStringList>> subs{
            {"rpt_ProfitLoss.rpt", {"AccountNo:long", "AccountTitle:text", "Debit:number", "Credit:number",
                                    "BusinessUnitID:byte", "BusinessUnitTitle:text", "AccountType:text"}},
            {"rpt_Assests.rpt", side}, {"rpt_Liabilities.rpt", side}};
        for (const auto &[file, fields] : subs) {
            report::Report &sub = r->openSubreport(file);
            QStringList got;
            for (const auto &f : sub.definition().fields) got << f.name + u':' + report::fieldTypeName(f.type);
            QCOMPARE(got, fields);
            QCOMPARE(sub.parameterCount(), 1);
        }
    }

    void trialBalanceNetsAndTotals_data()
    {
        QTest::addColumn<QVariant>("places");
        // The figures in order: Cash's closing debit, the negative opening in brackets, the two
        // closing credits, their total 420 + 980.25 = 1,400.25, the net opening 1000 - 300 =
        // 700.00, and the credit movements 250.50 + 120 + 980.25 = 1,350.75.
        QTest::addColumn<QStringList>("expected");
        // Closing balances: Cash 1000 + 400 - 250.5 = 1149.5 debit; Sales Tax -300 - 120 = 420 credit;
        // Room Income 980.25 credit. Opening -300 is a credit balance, shown in brackets.
        QTest::newRow("two places as a number") << QVariant(2.0)
            << QStringList{"1,149.50", "(300.00)", "420.00", "980.25", "1,400.25", "700.00", "1,350.75"};
        // The number of decimals may arrive as a floating-point number or as a small integer, and
        // both must print the same page.
        QTest::newRow("the integer 2") << QVariant(qint16(2))
            << QStringList{"1,149.50", "(300.00)", "420.00", "980.25", "1,400.25", "700.00", "1,350.75"};
        // Totals are rounded from the exact sum and not added up from rounded lines. The halves go
        // up: 1,149.5 prints as 1,150 and 1,350.75 as 1,351, while 1,400.25 prints as 1,400.
        QTest::newRow("no decimals") << QVariant(0.0)
            << QStringList{"1,150", "(300)", "420", "980", "1,400", "700", "1,351"};
    }
    void trialBalanceNetsAndTotals()
    {
        QFETCH(QVariant, places);
        QFETCH(QStringList, expected);
        const auto r = Cls_Marlo().rpt_TrialBalanceReport2();
        r->setDataSource(trialRows());
        r->addCurrentValue(4, places);
        // Reads the texts from the layout without writing a PDF, so a figure must match one whole
        // text and not just occur inside a longer one.
        const QStringList all = texts(r->layout());
        QCOMPARE(all.count(expected[0]), 2);     // the account's closing debit and the total of closing debits
        for (const QString &e : expected) QVERIFY2(all.contains(e), qPrintable(e));
    }

    void guestRegisterFormLeavesStayFieldsEmpty()
    {
        const auto r = Cls_Marlo().rpt_CheckIn();
        // A vector of this size starts with invalid values, the same as null columns. Number of
        // persons (index 19) and room rent (index 24) are left so. They have to print as nothing,
        // and the last loop makes sure that no "0.00" appears in their place.
        QVector<QVariant> row(29);
        row[0] = 17; row[3] = "12 Mall Road"; row[4] = 17; row[5] = "Ahmed Raza"; row[6] = "35202-1234567-1";
        row[7] = 17; row[8] = "Ahmed Raza"; row[9] = "Raza Khan"; row[21] = "12 Mall Road";
        row[22] = "CASH / BTC / OTHERS"; row[28] = logoPng();
        r->setDataSource(Recordset(QStringList(29, QStringLiteral("c")), {row}));
        const QStringList all = texts(r->layout());
        QVERIFY(all.contains(QStringLiteral("CASH / BTC / OTHERS")));
        QVERIFY(all.contains(QStringLiteral("35202-1234567-1")));
        for (const QString &t : all) QVERIFY2(!t.contains(QLatin1String("0.00")), qPrintable(t));   // no rent, no persons
    }

    // A long address wraps within its box, the rows below it move down, and the PDF holds it whole.
    void longAddressPrintsWholeAndPushesTheRowsBelowDown()
    {
        const auto r = Cls_Marlo().rpt_CheckIn();
        const QString address = QStringLiteral("House 1234, Street 56, Block C, Phase 10, Defence Housing Authority, "
                                               "near Grand Mosque, Lahore 54000");
        // Guards the test data: an edit that shortened the address could make it fit on one line,
        // and nothing would be proved about wrapping.
        QCOMPARE(address.size(), 100);
        QVector<QVariant> row(29);
        row[0] = 17; row[4] = 17; row[5] = "Ahmed Raza"; row[7] = 17; row[8] = "Ahmed Raza";
        row[21] = address; row[3] = "late arrival"; row[28] = logoPng();
        r->setDataSource(Recordset(QStringList(29, QStringLiteral("c")), {row}));
        const report::Document doc = r->layout();
        QRectF addressBox, remarksLabel;
        // A wrapped text comes back with newlines where it was broken, so they are turned into
        // blanks before the comparison. If the address were cut, no text would match and
        // addressBox would stay invalid, which the check below reports.
        for (const report::DrawOp &op : doc.pages[0].ops) {
            if (QString(op.text).replace(u'\n', u' ') == address) addressBox = op.rect;   // on its lines
            if (op.text == QLatin1String("Remarks")) remarksLabel = op.rect;
        }
        QVERIFY2(addressBox.isValid(), "the address is laid out whole");
        QVERIFY(remarksLabel.isValid());
        // The label below must start at or under the bottom of the address box as it has grown.
        // The 0.01 allows for rounding of the positions.
        QVERIFY(remarksLabel.top() >= addressBox.bottom() - 0.01);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("slip.pdf"));
        r->exportPdf(file);
        QString printed = pdfText(file);
        // pdftotext gives the wrapped address on several lines padded with blanks. Every run of
        // white space becomes one blank, so the address can be found as one text.
        printed.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        QVERIFY2(printed.contains(address), qPrintable(printed));
    }

    void templatesRenderToPdf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QVariantList>("parameters");
        // This number ties a row to its data: it picks the case in the switch of
        // templatesRenderToPdf and, for 7, 11 and 14, the subreport rows set after it. A new row
        // needs a number of its own and a matching case.
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("chart of accounts") << "rpt_COA_Report" << "Chart Of Accounts"
            << QVariantList{"Marlo Grand Hotel", "Mall Road, Lahore"} << 0
            << QStringList{"Chart Of Accounts", "Marlo Grand Hotel", "Mall Road, Lahore", "110001", "Cash In Hand", "ASSETS"};
        QTest::newRow("trial balance") << "rpt_TrialBalanceReport2" << "Trial Balance Report"
            << QVariantList{"Marlo Grand Hotel", "Session 2024 From 01-Jan-2024 To 31-Dec-2024", "Mall Road", 2.0} << 1
            << QStringList{"Trial Balance Report", "Marlo Grand Hotel", "Session 2024", "Cash In Hand", "1,149.50"};
        QTest::newRow("check-in slip") << "rpt_SlipD" << "CHECK-IN INFROMATION SLIP"
            << QVariantList{"Marlo Grand Hotel", "Dated: 05-Mar-2024", "Mall Road"} << 2
            << QStringList{"CHECK-IN INFROMATION SLIP", "Marlo Grand Hotel", "Dated: 05-Mar-2024", "CI-12",
                           "Ahmed Raza - Raza Khan", "Room 101", "CHECK IN ENTRY"};
        QTest::newRow("guest registration") << "rpt_CheckIn" << "CHECK-IN INFROMATION SLIP"
            << QVariantList{"Marlo Grand Hotel", "Dated: 05-Mar-2024", "Mall Road"} << 3
            << QStringList{"CHECK-IN INFROMATION SLIP", "Marlo Grand Hotel", "CI-12", "35202-1234567-1",
                           "Raza Khan", "Room 101", "LEA-1234", "05-Mar-2024 02:30 PM"};
        // The fourth value is the number of decimals. Style F of both statements takes only three
        // parameters, hence mid(0, 3) in its rows.
        const QVariantList statementParams{"Marlo Grand Hotel", "Session : S1,  From : 01-Jul-2026 To 14-Dec-2026", "Mall Road", 2.0};
        // The net profit is 845.25 - 340.50 = 504.75, from the rows of incomeRows. Style F must
        // come to the same result from the same rows in its other column order.
        QTest::newRow("profit and loss A") << "rpt_ProfitAndLossReport2" << "Profit And Loss Report" << statementParams << 4
            << QStringList{"Profit And Loss Report", "Marlo Grand Hotel", "From : 01-Jul-2026", "REVENUES", "Room Income",
                           "Total REVENUES", "845.25", "340.50", "Net Profit", "504.75"};
        QTest::newRow("profit and loss F") << "rpt_ProfitAndLossReport3" << "Profit And Loss Report" << statementParams.mid(0, 3)
            << 5 << QStringList{"Profit And Loss Report", "Marlo Grand Hotel", "Operating Expenses", "845.25", "340.50",
                                "Net Profit", "504.75"};
        QTest::newRow("balance sheet F") << "rpt_BalanceSheetReport6" << "Balance Sheet" << statementParams.mid(0, 3) << 6
            << QStringList{"Balance Sheet", "Marlo Grand Hotel", "Total ASSETS", "Total LIABILITIES AND EQUITY",
                           "Current (Profit) / Loss", "385.25", "1,425.25"};
        QTest::newRow("balance sheet A") << "rpt_BalanceSheetReport5" << "Balance Sheet" << statementParams << 7
            << QStringList{"Balance Sheet", "Marlo Grand Hotel", "Total Assets", "Total Liabilities and Equity",
                           "Current Profit", "385.25", "1,425.25", "Owner Capital"};
        // The expected 1,000.00 is the sum of the openings of the two Detail rows, 1525 - 525. The
        // heading row Assets repeats the 1525 of the account below it; if it were added in, the
        // total would be 2,525.00.
        QTest::newRow("trial balance detail") << "rpt_TrialBalanceDetail" << "Trial Balance Report"
            << QVariantList{"Marlo Grand Hotel", QDate(2026, 12, 14), "2026 - 2027", "Mall Road", 2.0} << 8
            << QStringList{"Trial Balance Report", "Session : 2026 - 2027", "As On 14-Dec-2026", "Cash in Hand", "1,000.00",
                           "1,425.25"};
        QTest::newRow("account voucher lines") << "rpt_AccPrint" << "JOURNAL VOUCHER" << QVariantList{"Marlo Grand Hotel", "Mall Road"}
            << 9 << QStringList{"JOURNAL VOUCHER", "Marlo Grand Hotel", "JV-7", "Cash in Hand", "Room Rent", "501.50"};
        // The net of the bill is 2000 less the discount of 100 plus the tax of 50, which gives
        // 1,950.00.
        QTest::newRow("bill by size") << "rpt_CPV_Stlyle2_Report" << "BILL"
            << QVariantList{"Marlo Grand Hotel", "Dated: 05-Mar-2024", "Mall Road"} << 10
            << QStringList{"BILL", "BL-3", "Raza Traders", "Panaflex", "2,000.00", "1,950.00", "STN-1"};
        QTest::newRow("test invoice") << "rpt_InvoiceA" << "TEST INVOICE" << QVariantList{"Marlo Grand Hotel", "Mall Road"} << 11
            << QStringList{"TEST INVOICE", "LB-9", "Ali Raza", "Haematology", "Chemistry", "1,400.00", "CBC", "Glucose"};
        // The apostrophe in the hotel's name is there to show that such a parameter prints
        // unchanged. The remark of the row is one text with line breaks in it, and its guest,
        // company and room lines are each looked for.
        QTest::newRow("advance voucher") << "rpt_CPV_Stlyle1_Report" << "ADVANCE / CASH RECEIPT VOUCHER"
            << QVariantList{"O'Neil's Inn", "Dated: 05-Mar-2024", "Mall Road"} << 12
            << QStringList{"ADVANCE / CASH RECEIPT VOUCHER", "O'Neil's Inn", "CS-7", "Guests Ledger", "1,500.00",
                           "Guest: 5- Ahmed Raza - Raza Khan", "Company: Raza Traders", "Room No: 101, Room Rent: 4500.00"};
        QTest::newRow("journal voucher") << "rpt_JV_Stlyle1_Report" << "JOURNAL VOUCHER"
            << QVariantList{"Marlo Grand Hotel", "Dated: 05-Mar-2024", "Mall Road"} << 13
            << QStringList{"JOURNAL VOUCHER", "Marlo Grand Hotel", "JV-21", "Guests Ledger", "Room Rent", "Laundry Income",
                           "4,500.00", "4,250.00", "250.00", "Rent of room 101", "Narration:"};
        // The bill adds up: room 2,830 and services 1,100 make 3,930; less receipts of 2,200, plus
        // 250 refunded, leaves 1,980. The services total of 1,100.00 is 800 + 300 from the second
        // subreport.
        QTest::newRow("check-out bill") << "rpt_CheckOut" << "CHECK OUT / HOTEL SERVICES BILL"
            << QVariantList{"Marlo Grand Hotel", "Dated: 12-Dec-2026", "Mall Road"} << 14
            << QStringList{"CHECK OUT / HOTEL SERVICES BILL", "CO-4", "5- Ahmed Raza - Raza Khan", "0300-1234567, ",
                           "12 Hours, 2.83 Days Stay...", "2,830.00", "3,930.00", "2,200.00", "1,980.00", "CS-3", "RF-4",
                           "Guest Receipts", "SI-2", "Laundry", "800.00", "Total Services", "1,100.00"};
        // Trade and hotel lists: rows as their windows hand them over (cases from 20 on).
        const QVariantList list{"Marlo Grand Hotel", "A/c Title: 510001 - Tea Sales,  From: 01-Dec-2026 To 14-Dec-2026", "Mall Road"};
        const QString productCaption = "A/c Title : 12 - Tea,  From : 01-Jul-2026 To 14-Dec-2026";
        QTest::newRow("invoice summary") << "rpt_InvoiceAA" << "Service Invoice Summarize Report" << list << 20
            << QStringList{"Service Invoice Summarize Report", "Tea Sales", "SI-7", "Ali - Raza", "1,350.00", "Total (2)"};
        // The lines come to 800 + 350 = 1,150.00. The service charge of 200 stands on both rows
        // because it belongs to the voucher, and it must be counted once: 1,350.00 and not
        // 1,550.00.
        QTest::newRow("invoice detail") << "rpt_InvoiceB" << "Service Invoice Detail Report" << list << 21
            << QStringList{"Service Invoice Detail Report", "SI-7", "Tea", "Laundry", "Net Bill", "1,150.00", "1,350.00"};
        QTest::newRow("products detail") << "rpt_InvoiceC" << "Product Wise Detail Report"
            << QVariantList{list[0], productCaption, list[2]} << 22
            << QStringList{"Product Wise Detail Report", "A/c Title : 12 - Tea", "Total Tea", "Cocoa", "12.00", "1,500.00"};
        QTest::newRow("product lines") << "rpt_InvoiceD" << "Product Wise Detail Report" << list << 23
            << QStringList{"Product Wise Detail Report", "SI-7", "Walk-in", "800.00", "12.00"};
        QTest::newRow("product ledger") << "rpt_ProductLedger" << "Product Wise Ledger Report"
            << QVariantList{list[0], list[2], qint16(0), qint16(2), productCaption} << 24
            << QStringList{"Product Wise Ledger Report", "A/c Title : 12 - Tea", "PI-3", "SI-7", "15.00", "Mall Road"};
        // Tea's balance is the opening 12 plus 15 bought less 10 sold, 17.00.
        QTest::newRow("product summary A") << "rpt_ProductSummary" << "Product Wise Summarize Report"
            << QVariantList{list[0], productCaption, list[2]} << 25
            << QStringList{"Product Wise Summarize Report", "Tea", "No", "17.00", "Total (2 items)"};
        QTest::newRow("product summary B") << "rpt_InvoiceE" << "Product Wise Summarize Report" << list << 26
            << QStringList{"Product Wise Summarize Report", "Cocoa", "1,500.00", "20.00"};
        // 1500 + 960 for Beverages and 200 for Bakery make the grand total of 2,660.00.
        QTest::newRow("group summary") << "rpt_InvoiceF" << "Group Wise Summarize Report" << list << 27
            << QStringList{"Group Wise Summarize Report", "Beverages", "Total Beverages", "Bakery", "2,660.00"};
        QTest::newRow("gross profit") << "rpt_ItemCost" << "Product Wise Gross Profit Report"
            << QVariantList{list[0], productCaption, list[2], false, qint16(0)} << 28
            << QStringList{"Product Wise Gross Profit Report", "Tea", "-50.00", "350.00", "Gross Profit"};
        QTest::newRow("check-in list") << "rpt_CheckInA" << "All Check In List Report" << list << 29
            << QStringList{"All Check In List Report", "Ali - Raza", "05-Mar-24 02:30 PM", "Room 101", "Check-ins: 2"};
        // The balance is charges of 9,000 less receipts of 5,000 plus refunds of 200, which gives
        // 4,200.00.
        QTest::newRow("check-out list") << "rpt_CheckOutA" << "All Check Out List Report" << list << 30
            << QStringList{"All Check Out List Report", "Ali", "4,200.00", "9,000.00", "Check-outs: 1"};
        // The lines are 2 * 12.50 = 25 and 3 * 100 = 300, together 325.00. With the charge of 10
        // and less the discount of 5 the bill comes to 330.00. The Urdu bill has the same amounts,
        // so its expected figures are the same.
        QTest::newRow("services bill A") << "rpt_SlipA" << "Service Bill Invoice" << QVariantList{"Marlo Grand Hotel", "Mall Road"} << 15
            << QStringList{"Service Bill Invoice", "Marlo Grand Hotel", "SI-12", "Ahmed Raza", "Tea", "Sugar", "325.00", "330.00",
                           "Goods once sold are not returned."};
        QTest::newRow("services bill B, Urdu") << "rpt_SlipB" << "Service Bill Invoice" << QVariantList{"Marlo Grand Hotel", "Mall Road"}
            << 16 << QStringList{"Service Bill Invoice", "SI-12", "325.00", "330.00"};
        QTest::newRow("purchase bill C") << "rpt_SlipC" << "Purchase Invoice" << QVariantList{"Marlo Grand Hotel", "Mall Road"} << 17
            << QStringList{"Purchase Invoice", "PI-4", "Tea Traders", "Tea", "330.00"};
    }
    void templatesRenderToPdf()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QVariantList, parameters);
        QFETCH(int, which);
        QFETCH(QStringList, expected);
        // A fixed afternoon time, which prints as "02:30 PM". The voucher dates therefore do not
        // change from run to run, and only the print date has to be masked in the golden text.
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 30));
        Recordset rows;
        // Builds the rows of the one template under test, with the values in the field order that
        // the contracts above lay down. The column names do not matter, which is why most of them
        // are just "c".
        switch (which) {
        case 0:
            rows = Recordset({"AccountNo", "AccountTitle", "AccountType", "AccountNature", "ParentAccount",
                              "AccountLevel", "Remarks", "Discontinue", "ReadOnly"},
                             {{100000, "Assets", "ASSETS", "General", 0, 1, QVariant(), 0, 1},
                              {110000, "Current Assets", "ASSETS", "General", 100000, 2, QVariant(), 0, 1},
                              {110001, "Cash In Hand", "ASSETS", "Detail", 110000, 3, "main till", 0, 1}});
            break;
        case 1: rows = trialRows(); break;
        case 2:
            rows = Recordset(QStringList(14, QStringLiteral("c")),
                             {{12, when, "CI-12", "late arrival", 5, "Ahmed Raza", 0, 5, "Ahmed Raza - Raza Khan",
                               "Raza Traders", "Room 101", 4500, "CHECK IN ENTRY", logoPng()}});
            break;
        case 3: {
            QVector<QVariant> row{12, when, "CI-12", "late arrival", 310001, "Walk-in Guests", "35202-1234567-1", 5,
                                  "Ahmed Raza", "Raza Khan", "0300-1234567", "042-111", "Pakistani",
                                  QDate(1980, 1, 2), "AB123", "Lahore", "Visit", "Raza Traders", "Trader", 2,
                                  "Family", "12 Mall Road", "CASH", "Room 101", 4500, "LEA-1234", "Corolla", "White",
                                  logoPng()};
            rows = Recordset(QStringList(29, QStringLiteral("c")), {row});
            break;
        }
        case 4: case 5: rows = incomeRows(which == 5); break;
        case 6: rows = balanceRows(); break;
        // The main report gets a single heading row. The figures of this balance sheet come from
        // its three subreports, which are filled after the switch.
        case 7: rows = Recordset(QStringList(10, "c"), {{100000, "Assets", 0, 0, 0, "ASSETS", 0, QVariant(), QVariant(), "Marlo"}}); break;
        case 8:
            rows = Recordset(QStringList(9, "c"), {{100000, "Assets", "General", "ASSETS", 0, 1, 1525, 200.55, 300.3},
                                                   {110001, "Cash in Hand", "Detail", "ASSETS", 110000, 3, 1525, 200.55, 300.3},
                                                   {410001, "Room Rent", "Detail", "REVENUES", 410000, 3, -525, 0, 200.25}});
            break;
        case 9:
            rows = Recordset(QStringList(8, "c"), {{7, when, "JV-7", 110001, "Cash in Hand", 250.75, "float", 31},
                                                   {7, when, "JV-7", 410001, "Room Rent", 250.75, "rent", 32}});
            break;
        case 10:
            rows = Recordset(QStringList(24, "c"), {{"2026 - 2027", "Marlo", when, "BL-3", "signboard", 1, 12, "Panaflex", "front",
                                                     "Sq", 2, 10, 4, 80, 25, 2000, logoPng(), "Raza Traders", "Signboard",
                                                     "As agreed", 100, 50, "STN-1", "NTN-2"}});
            break;
        case 11: {
            const QVector<QVariant> head{9, when, "LB-9", "Dr. Khan", "Asad", "DESK1", when, "Morning", when, 44, "Ali Raza", 35, 1,
                                         "0300-1234567", "Lahore", 1500, 100, 1400, 1000, 400};
            rows = Recordset(QStringList(23, "c"), {head + QVector<QVariant>{1, "Haematology", 900},
                                                    head + QVector<QVariant>{2, "Chemistry", 600}});
            break;
        }
        case 12:
            rows = Recordset(QStringList(11, QStringLiteral("c")),
                             {{"2024", "O'Neil's Inn", when, "CS-7", "Cash Receipt Slip No. 7", 120001, "Guests Ledger", "Cr",
                               1500, "Guest: 5- Ahmed Raza - Raza Khan\r\nCompany: Raza Traders\r\n Room No: 101, "
                               "Room Rent: 4500.00, Type: Guest Receipts", logoPng()}});
            break;
        case 14: {
            // From 23:00 on the 10th to 09:00 on the 12th is 34 hours, or 2.83 periods of 12
            // hours; at 1000 each that is the 2,830 of room charges. These figures are given ready
            // in the row.
            const QDateTime in(QDate(2026, 12, 10), QTime(23, 0)), out(QDate(2026, 12, 12), QTime(9, 0));
            rows = Recordset(QStringList(28, QStringLiteral("c")),
                             {{4, out, in, "CO-4", "CheckOut / Hotel Services V.No. 4", 130001, "Walk-in Guests", "35202-1234567-1",
                               5, "Ahmed Raza", "Raza Khan", "0300-1234567, ", "Raza Traders", 2, "12 Mall Road", "101", 1000, 0,
                               "2.83 Days Stay...", 3930, 2830, 1100, 0, 3930, 2200, 250, 1980, logoPng()}});
            break;
        }
        case 13: {
            // The voucher's own columns are the same on every line, so they are written once and
            // joined to each line's part. The three lines carry no remark, a real remark and an
            // empty one, the three forms in which a remark can arrive. The debit of 4500 equals
            // the credits of 4250 and 250.
            const QVector<QVariant> head{"2024", "Marlo", when, "JV-21", "Room 101 transferred to the guest's bill"};
            rows = Recordset(QStringList(11, QStringLiteral("c")),
                             {head + QVector<QVariant>{120001, "Guests Ledger", "Dr", 4500, QVariant(), logoPng()},
                              head + QVector<QVariant>{410001, "Room Rent", "Cr", 4250, "Rent of room 101", logoPng()},
                              head + QVector<QVariant>{410002, "Laundry Income", "Cr", 250, "", logoPng()}});
            break;
        }
        // Trade and hotel lists.
        case 20:
            rows = Recordset(QStringList(9, "c"), {{7, when, "SI-7", "Ali - Raza", 1150, 200, 1350, 0, 1350},
                                                   {8, when, "SI-8", "Tea Sales", 500, 0, 500, 50, 450}});
            break;
        case 21:
            rows = Recordset(QStringList(11, "c"), {{7, when, "SI-7", "Ali - Raza", 1, "Tea", 10, 80, 800, 200, 0},
                                                    {7, when, "SI-7", "Ali - Raza", QVariant(), "Laundry", 1, 350, 350, 200, 0}});
            break;
        case 22:
            rows = Recordset(QStringList(9, "c"), {{5, when, "SI-5", "Walk-in", 2, "Cocoa", 20, 75, 1500},
                                                   {7, when, "SI-7", "Walk-in", 1, "Tea", 10, 80, 800},
                                                   {9, when, "SI-9", "Walk-in", 1, "Tea", 2, 80, 160}});
            break;
        case 23:
            rows = Recordset(QStringList(7, "c"), {{31, when, "SI-7", "Walk-in", 10, 80, 800}, {32, when, "SI-9", "Walk-in", 2, 80, 160}});
            break;
        case 24:
            rows = Recordset(QStringList(6, "c"), {{3, "PI-3", when, "bought", 15, 0}, {7, "SI-7", when, "sold", 0, 10}});
            break;
        case 25:
            rows = Recordset(QStringList(6, "c"), {{12, "Tea", "No", 12, 15, 10}, {14, "Cocoa", "No", 0, 20, 20.5}});
            break;
        case 26:
            rows = Recordset(QStringList(4, "c"), {{2, "Cocoa", 20, 1500}, {1, "Tea", 12, 960}});
            break;
        case 27:
            rows = Recordset(QStringList(6, "c"), {{1, "Beverages", 2, "Cocoa", 20, 1500}, {1, "Beverages", 1, "Tea", 12, 960},
                                                   {2, "Bakery", 3, "Cake", 4, 200}});
            break;
        case 28:
            rows = Recordset(QStringList(7, "c"), {{1, "Tea", 10, 800, 450, 350, 1}, {2, "Cocoa", -1, -75, 0, -75, 1},
                                                   {3, "Sugar", -1, -50, 0, -50, 1}});
            break;
        case 29:
            rows = Recordset(QStringList(10, "c"), {{10, "10", when, 5, "Ali - Raza", "0300-1234567", 2, "Room 101", 4500, logoPng()},
                                                    {9, "9", when, 6, "Omar - ", QVariant(), 1, "Room 102", 3000, logoPng()}});
            break;
        case 30:
            rows = Recordset(QStringList(19, "c"), {{21, "4", "9", when, when.addDays(2), 2, 5, "Ali", 2, "Room 101", 4500, 9000, 0, 0,
                                                     9000, 5000, 200, 4200, logoPng()}});
            break;
        case 15: case 16: case 17: {
            // A bill of two lines, a charge of 10 and a discount of 5; the purchase bill has no warranty.
            const QVector<QVariant> head{12, when, which == 17 ? "PI-4" : "SI-12", which == 17 ? "Tea Traders" : "Ahmed Raza", 10, 5};
            // Only the Urdu bill gets Urdu item names; otherwise its lines are the same as those
            // of bill A.
            const QVariant tea = which == 16 ? QVariant(QString::fromUtf8("چائے")) : QVariant("Tea");
            const QVariant sugar = which == 16 ? QVariant(QString::fromUtf8("چینی")) : QVariant("Sugar");
            QVector<QVariant> a = head + QVector<QVariant>{7, tea, 2, 12.5, 25, logoPng()};
            QVector<QVariant> b = head + QVector<QVariant>{12, sugar, 3, 100, 300, logoPng()};
            // The warranty is a thirteenth column for bill A alone. The Urdu bill has only twelve
            // fields, while the purchase bill's template has a Warranty field that is left without
            // a column, so this case also shows that a shorter row prints.
            if (which == 15)
                a << "Goods once sold are not returned.", b << "Goods once sold are not returned.";
            rows = Recordset(QStringList(a.size(), QStringLiteral("c")), {a, b});
            break;
        }
        }
        const Cls_Marlo lib;
        const auto r = lib.byPosition(positionOf(name));
        r->setReportTitle(title);
        r->setDataSource(rows);
        r->discardSavedData();
        // Parameters are numbered from 1, in the order of the list in the data row.
        for (int i = 0; i < parameters.size(); ++i) r->addCurrentValue(i + 1, parameters[i]);
        // Gives the three subreports of Style A the same accounts that balanceRows holds for Style
        // F, so both styles must show the same totals.
        if (which == 7) {
            const Recordset sides = balanceRows();
            Recordset assets(QStringList(8, "c")), liabilities(QStringList(8, "c"));
            for (const auto &row : sides.rows()) {
                // If the row were kept, the profit would be counted twice, once as a liability and
                // once from the subreport.
                if (row[0] == 290099) continue;   // Style A's result comes from the profit and loss subreport
                QVector<QVariant> a = row;
                // Index 7 goes back to 5, the reverse of the move in incomeRows. The type is then
                // read from the untouched row and not from this copy, where index 7 now holds the
                // parent's title. Everything that is not ASSETS, equity included, goes to the
                // liabilities side.
                a.move(7, 5);   // the subreports take the type before the parent
                (row[7] == "ASSETS" ? assets : liabilities).appendRow(a);
            }
            r->openSubreport("rpt_Assests.rpt").setDataSource(assets);
            r->openSubreport("rpt_Liabilities.rpt").setDataSource(liabilities);
            // Debit stands before credit here. Room Rent carries its opening of 525 as a negative
            // debit, so the profit is 525 + 200.25 - 340 = 385.25, the figure Style F takes from
            // its own row.
            r->openSubreport("rpt_ProfitLoss.rpt").setDataSource(Recordset(QStringList(7, "c"),
                {{410001, "Room Rent", -525, 200.25, QVariant(), "Marlo", "REVENUES"}, {510001, "Salaries", 340, 0, QVariant(), "Marlo", "EXPENSES"}}));
            // Parameters of the main report do not reach the subreports by themselves here: each
            // one gets its number of decimals separately.
            for (const char *sub : {"rpt_ProfitLoss.rpt", "rpt_Assests.rpt", "rpt_Liabilities.rpt"})
                r->openSubreport(QString::fromLatin1(sub)).addCurrentValue(1, 2.0);
        }
        if (which == 14) {
            const QDate d(2026, 12, 10);
            // The receipts are in date order and not in order of their ids, with the refund RF-4
            // between the two cash slips. The slips alone, 1500 + 700, make the 2,200.00 on the
            // bill; the refund of 250 is shown apart.
            r->openSubreport("rpt1.rpt").setDataSource(Recordset(QStringList(5, "c"),
                {{31, d, "CS-3", "Guest Receipts", 1500}, {33, d.addDays(1), "RF-4", "Guest Receipts", 250},
                 {32, d.addDays(2), "CS-12", "Guest Receipts", 700}}));
            r->openSubreport("rpt2.rpt").setDataSource(Recordset(QStringList(5, "c"),
                {{41, d.addDays(1), "SI-2", "Laundry", 800}, {42, d.addDays(2), "SI-5", "Pressing", 300}}));
        }
        if (which == 11)
            r->openSubreport("rpt_InvoiceA_Tests.rpt").setDataSource(Recordset(QStringList(10, "c"),
                {{9, 1, "LB-9", "Ali Raza", 1, "Haematology", 11, "CBC", "cells", 1},
                 {9, 2, "LB-9", "Ali Raza", 2, "Chemistry", 12, "Glucose", "mg/dl", 1}}));
        // From here on the test looks at the text of the finished PDF, so layout, fonts and PDF
        // writing are all covered by the same comparison.
        const QString text = exportedText(*r, name);
        for (const QString &e : expected) QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
        // The Urdu bill's item names come back from the PDF as Urdu text.
        if (which == 16)
            for (const char *urdu : {"چائے", "چینی"})
                QVERIFY2(text.normalized(QString::NormalizationForm_KC).contains(QString::fromUtf8(urdu)), qPrintable(text));
        // Besides the page number this says that the sample rows fit on a single page, so a layout
        // that has grown onto a second page fails here.
        QVERIFY(text.contains(QLatin1String("Page 1 of 1")));
        // Kept last, because a failure inside this helper does not end the test.
        compareWithGolden(name, comparable(text));
    }

    // ---- the account books ----

    void cashBookSubreports_data()
    {
        // Both subreports of a template share one list of fields. The amounts stand in opposite
        // orders in the two templates: Debit is sixth for rpt_CashBookReport and seventh for
        // rpt_CashBookReportB. accountBooksRenderToPdf has to place its amounts accordingly.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("rpt_CashBookReport") << "rpt_CashBookReport"
            << kVoucherLine + QStringList{"Debit:number", "Credit:number", "DrOrCr:text", "Remarks:text"};
        QTest::newRow("rpt_CashBookReportB") << "rpt_CashBookReportB"
            << kVoucherLine + QStringList{"Credit:number", "Debit:number", "DrOrCr:text", "Remarks:text", "SalesVNo:text"};
    }
    void cashBookSubreports()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, fields);
        const auto r = Cls_Marlo().byPosition(positionOf(name));
        for (const char *file : {"Sub_Income.rpt", "Sub_Expense.rpt"}) {
            report::Report &sub = r->openSubreport(QString::fromLatin1(file));
            QCOMPARE(fieldList(sub), fields);
            QCOMPARE(sub.parameterCount(), 1);
        }
    }

    void accountBooksRenderToPdf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QVariantList>("parameters");
        QTest::addColumn<QStringList>("expected");
        const QString caption = "Cash Book Report, Session : S1,  Dated: 14-Dec-2026";
        // A Decimal unit is a ten-thousandth, so 1000000 units are the opening cash of 100.00.
        const QVariantList book{"Marlo Grand Hotel", caption, "Mall Road", QVariant::fromValue(Decimal::fromUnits(1000000)), 2.0};
        // Opening 100 + receipts 1,500.00 - payments 500.25 = closing 1,099.75.
        const QStringList cash{"Marlo Grand Hotel", "Cash Book Report, Session : S1", "Dated: 14-Dec-2026", "Opening Cash", "100.00", "1,500.00", "500.25", "1,099.75",
                               "Receipts", "Payments", "Room Rent"};
        // The third parameter is the opening balance. The running balance goes from 5,000.00 to
        // 6,000.00 after the receipt of 1000, and to 5,699.75 after the payment of 300.25. The
        // opening column of the rows is 0, so the 5,000.00 can only come from the parameter.
        QTest::newRow("ledger A") << "rpt_AccountLedgerReport" << "Account Ledger Report"
            << QVariantList{"Marlo Grand Hotel", "Mall Road", QVariant::fromValue(Decimal(5000)),
                            "Account Title : 110001 - Cash in Hand,  Dated :14-Dec-2026", 2.0}
            << QStringList{"Account Ledger Report", "Marlo Grand Hotel", "Cash in Hand, Dated :14-Dec-2026", "Opening Balance", "5,000.00",
                           "6,000.00", "5,699.75", "Closing Balance"};
        // The sale of 900 less the receipt of 250.50 leaves 649.50. July and December appear as
        // separate months, and the apostrophe in the warranty text must print as it is.
        QTest::newRow("ledger B") << "rpt_LedgerB" << "Account Ledger Report" << QVariantList{"Marlo Grand Hotel", "Mall Road"}
            << QStringList{"Account Ledger Report", "Raza Traders", "07-July", "12-December", "Pankha", "900.00", "649.50",
                           "O'Neil's warranty: one year", "Guarantors: Guarantor One"};
        QTest::newRow("day book A") << "rpt_TransactionBookReport" << "Day Book Report" << book << QStringList{"Day Book Report"} + cash;
        QTest::newRow("cash book B") << "rpt_CashBookReport" << "Cash Book Report" << book
            << QStringList{"Cash Book Report", "Total Receipts", "Total Payments"} + cash;
        QTest::newRow("day book C") << "rpt_CashBookReportA" << "Day Book Report" << book << QStringList{"Day Book Report"} + cash;
        QTest::newRow("cash book D") << "rpt_CashBookReportB" << "Cash Book Report" << book
            << QStringList{"Cash Book Report", "Total Receipts", "Total Payments"} + cash;
        // The first two daily styles receive the period as two dates and write it out themselves,
        // while the other two receive a finished caption.
        const QVariantList list{"Marlo Grand Hotel", QDate(2026, 12, 1), QDate(2026, 12, 14), "Mall Road"};
        const QStringList lines{"Daily Vouchers Report", "Marlo Grand Hotel", "CR-1", "Room Rent", "1,500.00", "500.25"};
        QTest::newRow("daily A") << "rpt_DailyVouchersReports" << "Daily Vouchers Report" << list
            << QStringList{"From : 01-Dec-2026 To 14-Dec-2026", "Total CP-1"} + lines;
        QTest::newRow("daily B") << "rpt_DailyVoucherReport" << "Daily Vouchers Report" << list
            << QStringList{"From : 01-Dec-2026 To 14-Dec-2026"} + lines;
        QTest::newRow("daily C") << "rpt_DailyVoucherReport3" << "Daily Vouchers Report"
            << QVariantList{"Marlo Grand Hotel", "Session : S1,  Dated: 14-Dec-2026", "Mall Road", QVariant::fromValue(qint16(2))}
            << QStringList{"Session : S1, Dated: 14-Dec-2026"} + lines;
        QTest::newRow("daily D") << "rpt_DailyVoucherReport4" << "Daily Vouchers Report"
            << QVariantList{"Marlo Grand Hotel", "Account Wise Transaction Ledger, Session : S1,  Dated: 14-Dec-2026", "Mall Road",
                            QVariant::fromValue(qint16(2))}
            << QStringList{"Account Wise Transaction Ledger, Session : S1", "110001 - Cash in Hand", "Total Cash in Hand"} + lines;
    }
    void accountBooksRenderToPdf()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QVariantList, parameters);
        QFETCH(QStringList, expected);
        const auto r = Cls_Marlo().byPosition(positionOf(name));
        r->setReportTitle(title);
        // Picks the templates whose contract ends in SalesVNo: the two cash books named here and
        // daily vouchers 3 and 4. The last two are known only by the final digit, so a new row
        // whose name ends in 3 or 4 would be given the tenth column too.
        const bool salesNo = name == "rpt_CashBookReportA" || name == "rpt_CashBookReportB" || name.endsWith("3") || name.endsWith("4");
        if (name == "rpt_AccountLedgerReport") {
            // Late in the evening of the last day, when a date that slipped by a time zone or by
            // rounding would show as another day.
            const QDateTime day(QDate(2026, 12, 14), QTime(23, 30));
            r->setDataSource(Recordset(QStringList(10, "c"), {{1, day, "CR-1", 110001, "Cash in Hand", 0, 1000, 0, "Dr", "rent"},
                                                              {2, day, "CP-1", 110001, "Cash in Hand", 0, 0, 300.25, "Cr", "salary"}}));
        } else if (name == "rpt_LedgerB") {
            // All 35 columns start as null and are then set by index, in the order of the contract
            // in addAccountBookContracts: 29 and 30 are debit and credit, 32 to 34 day, month and
            // warranty. The receipt leaves the customer and guarantor columns null and so shows
            // that they need not be repeated on every row.
            QVector<QVariant> sale(35), receipt(35);
            sale[0] = 1; sale[1] = QDateTime(QDate(2026, 7, 5), QTime(10, 0)); sale[2] = "SI-1"; sale[3] = 610001;
            sale[4] = "Raza Traders"; sale[9] = "Mall Road"; sale[10] = "Guarantor One"; sale[20] = 900; sale[27] = 7;
            sale[28] = "Pankha"; sale[29] = 900; sale[30] = 0; sale[31] = logoPng(); sale[32] = 5; sale[33] = "07-July";
            sale[34] = "O'Neil's warranty: one year";
            receipt[0] = 2; receipt[1] = QDateTime(QDate(2026, 12, 14), QTime(10, 0)); receipt[2] = "CR-1"; receipt[29] = 0;
            receipt[30] = 250.5; receipt[31] = logoPng(); receipt[32] = 14; receipt[33] = "12-December";
            receipt[34] = sale[34];
            r->setDataSource(Recordset(QStringList(35, "c"), {sale, receipt}));
        } else {
            // Style A takes payments first; the daily vouchers take Debit (received cash) first.
            r->setDataSource(bookRows(name != "rpt_TransactionBookReport", salesNo));
        }
        r->discardSavedData();
        for (int i = 0; i < parameters.size(); ++i) r->addCurrentValue(i + 1, parameters[i]);
        if (name == "rpt_CashBookReport" || name == "rpt_CashBookReportB") {
            // Sets the amount under Debit in both cases, which is the sixth column for
            // rpt_CashBookReport and the seventh for rpt_CashBookReportB.
            const bool sixth = name == "rpt_CashBookReport";
            r->openSubreport("Sub_Income.rpt").setDataSource(bookSubreportRows(true, sixth, salesNo));
            r->openSubreport("Sub_Expense.rpt").setDataSource(bookSubreportRows(false, sixth, salesNo));
            // The subreports have their own single parameter, the number of decimals; the five
            // values given to the main report are not enough.
            for (const char *sub : {"Sub_Income.rpt", "Sub_Expense.rpt"}) r->openSubreport(QString::fromLatin1(sub)).addCurrentValue(1, 2.0);
        }
        const QString text = exportedText(*r, name);
        for (const QString &e : expected) QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
        compareWithGolden(name, comparable(text));
    }

    // Every amount field of every template of the library has its box to itself in its band.
    void amountFieldsLieClearOfOtherTexts_data() { everyAmountPrintsWhole_data(); }
    void amountFieldsLieClearOfOtherTexts()
    {
        QFETCH(QString, file);
        // A check of the template's geometry alone: no rows, no layout, no PDF. The loaded
        // template lives until the call has returned, and the result holds only texts, so nothing
        // refers to it afterwards.
        const QStringList overlapping = amountBoxesOverlapping(*report::loadTemplate(QStringLiteral(":/reports/") + file));
        QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(u'\n')));
    }

    // Every template of the library (whatever its name) with each text from the database as long as
    // its column holds: read back from the PDF, each prints whole, inside its box, clear of the
    // other texts.
    void everyTextPrintsWhole_data() { everyAmountPrintsWhole_data(); }
    void everyTextPrintsWhole()
    {
        QFETCH(QString, file);
        // Static, so the schema is read once for all the rows of this test and not once per
        // template.
        static const QHash<QString, int> widths = columnWidths();
        // Without the schema every width would be 0 and each text just "A", and the test would
        // find nothing to check. This line stops that before it can look like a result.
        QVERIFY(widths.value(QStringLiteral("letterheadfooter")) > 0);
        QFile json(QStringLiteral(":/reports/") + file);
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QStringList texts = quotedTexts(json.readAll());
        Report r(report::loadTemplate(json.fileName()));
        r.setReportTitle(QStringLiteral("Texts"));
        QStringList filled;
        // The callback answers by field or parameter name. A name with no text column behind it
        // gets an empty answer and so prints "A"; the others get a text of full width, numbered by
        // its place in filled. The numbering runs on through the subreports, so no two values
        // begin with the same number.
        fillWithAmount(r, Decimal(1234), texts, [&](const QString &name) {
            const int width = columnWidth(widths, name);
            if (width == 0) return QString();
            filled << longestText(int(filled.size()), width);
            return filled.last();
        });
        const report::Document doc = r.layout();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QFileInfo(file).baseName() + QStringLiteral("-texts.pdf"));
        // The PDF is written from the same document that is examined below, so the positions in
        // both can be compared.
        report::writePdf(doc, pdf);
        if (const QString keep = qEnvironmentVariable("MARLO_TEST_ARTIFACTS"); !keep.isEmpty())
            QFile::copy(pdf, keep + u'/' + QFileInfo(pdf).fileName());
        // A text is one of them when it shows the first word of one.
        auto shows = [&](const QString &text) {
            // The blank after the first word is part of the search: without it "Zq1" would also be
            // found in "Zq12 Mohammad".
            for (const QString &value : std::as_const(filled))
                if (text.contains(value.section(u' ', 0, 0) + u' ')) return true;
            return false;
        };
        QStringList faults = testsupport::misprinted(doc, testsupport::pdfWords(pdf), shows);
        int printed = 0;
        // The local texts hides the function of that name, hence the leading colons.
        const QStringList laid = ::texts(doc);
        for (const QString &value : std::as_const(filled)) {
            const QString start = value.section(u' ', 0, 0) + u' ';
            bool seen = false, whole = false;
            // Taken by value, because the line breaks are replaced in it. One value may be laid
            // out in several places, and it is enough that one of them shows it whole.
            for (QString text : laid) {
                if (!text.contains(start)) continue;
                seen = true;
                whole = whole || text.replace(u'\n', u' ').contains(value);
            }
            // A value that is found nowhere is no fault, since a template need not print every
            // field of its contract. The total is what counts: if no value at all is printed, the
            // last check fails.
            printed += seen;
            if (seen && !whole) faults << QStringLiteral("\"%1\" (%2 characters) is cut").arg(value).arg(value.size());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY2(printed > 0, qPrintable(filled.join(u'|')));
    }

    // The page foot of every template of the library (the address beside the print date and page
    // number, whatever their lengths): its texts' boxes share no space.
    void pageFootTextsHaveBoxesOfTheirOwn_data() { everyAmountPrintsWhole_data(); }
    void pageFootTextsHaveBoxesOfTheirOwn()
    {
        QFETCH(QString, file);
        const auto t = report::loadTemplate(QStringLiteral(":/reports/") + file);
        // Compares each pair of items once and only where both are texts, so a line or picture may
        // share the space. Boxes that touch pass. Only the template's own page footer is examined,
        // not those of its subreports.
        for (const report::Band &b : t->pageFooter)
            for (int i = 0; i < b.items.size(); ++i)
                for (int j = i + 1; j < b.items.size(); ++j) {
                    const QRectF both = b.items[i].rect.intersected(b.items[j].rect);
                    const bool texts = b.items[i].kind == report::Item::Text && b.items[j].kind == report::Item::Text;
                    QVERIFY2(!texts || both.width() <= 0.01 || both.height() <= 0.01,
                             qPrintable(QStringLiteral("items %1 and %2 share %3 mm").arg(i).arg(j).arg(both.width())));
                }
    }

    // Every template of the library (whatever its name) laid out on 1, 12, 120 and 1,000 pages, with
    // the values a hotel ordinarily types and with each text as long as its column holds, amounts at
    // 999,999,999.99: on every page whose page number is of another length, and on the last, no two
    // texts' words share space, and with ordinary values no word prints under 6 pt.
    void everyPageKeepsItsTextsApart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("longest");
        const QStringList files = QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        // Fails when the compiled-in templates are fewer than the 43 interface methods, so an
        // empty or incomplete resource folder cannot pass as a run with few or no rows.
        QVERIFY(files.size() >= 43);
        for (const QString &file : files)
            for (const int pages : {1, 12, 120, 1000})
                for (const bool longest : {false, true})
                    QTest::addRow("%s, %d pages, %s", qPrintable(file), pages, longest ? "longest" : "ordinary") << file << pages << longest;
    }
    void everyPageKeepsItsTextsApart()
    {
        QFETCH(QString, file);
        QFETCH(int, pages);
        QFETCH(bool, longest);
        static const QHash<QString, int> widths = columnWidths();
        QFile json(QStringLiteral(":/reports/") + file);
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QStringList texts = quotedTexts(json.readAll());
        Report r(report::loadTemplate(json.fileName()));
        r.setReportTitle(QStringLiteral("Account Ledger Report"));
        // Numbers the long texts as they are asked for, across the main report and its subreports,
        // so each begins with a word of its own.
        int index = 0;
        // The amount is 999,999,999.99 in ten-thousandths. With longest texts every number field
        // takes it, quantities included; with ordinary ones counts keeps quantities and days at
        // 12. An ordinary text is cut to its column's width, since the database could not hold
        // more.
        fillWithAmount(r, Decimal::fromUnits(Q_INT64_C(9999999999900)), texts, [&](const QString &name) {
            const int width = columnWidth(widths, name);
            if (longest) return width > 0 ? longestText(index++, width) : QString();
            const QString text = ordinaryText(name);
            return width > 0 ? text.left(width).trimmed() : text;
        }, longest ? std::function<bool(const QString &)>() : counts);
        // The pages whose page number is of another length than the page's before, and the last.
        const QSet<int> lengths{0, 9, 99, 999};
        // Pages are numbered from 0, so 0, 9, 99 and 999 are the printed pages 1, 10, 100 and
        // 1000, where the page number first gets longer. Only these and the pages from the last
        // wanted one on get contents.
        const report::Document doc = layoutOnPages(r, pages, [&](int page) { return lengths.contains(page); });
        // May be more than the pages asked for, or fewer when the rows cannot make that many. The
        // last page is therefore taken from this number and not from pages.
        const int made = doc.pageCount();
        QVERIFY(made > 0);
        const QSet<int> checked = lengths + QSet<int>{made - 1};
        QStringList faults;
        for (const int page : checked) {
            // A report of 12 pages has no page 100 or 1000, so those entries of the fixed set are
            // passed over.
            if (page >= made) continue;
            const QVector<testsupport::PdfWord> words = testsupport::laidOutWords(doc, page);
            faults += testsupport::overlappingWords(words);
            // An amount beyond 999,999,999.99 (a total of such amounts) is no ordinary value.
            static const QRegularExpression beyond(QStringLiteral("^[(-]?\\d{1,3}(,\\d{3}){3,}"));
            // Overlaps are looked for among all words, but the size test leaves out sums beyond
            // the ordinary range. The pattern wants three groups of digits after the first:
            // 1,999,999,999.98 is left out, 999,999,999.99 is still tested.
            QVector<testsupport::PdfWord> ordinary;
            for (const testsupport::PdfWord &w : words)
                if (!beyond.match(w.text).hasMatch()) ordinary << w;
            // Long texts may be printed smaller so that they fit; only with ordinary values must a
            // word not fall under 6 pt.
            if (!longest) faults += testsupport::smallWords(ordinary, 6);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 pages:\n").arg(made) + faults.join(u'\n')));
    }

    // Every template of the library (whatever its name) with each amount at 999,999,999.99, then at
    // -999,999,999.99: read back from the PDF, each prints whole, inside its field, clear of its
    // neighbours, in brackets where the template brackets it.
    void everyAmountPrintsWhole_data()
    {
        // Three other tests use this table through their own _data slots, so a column added or
        // renamed here affects them as well.
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 43);
        for (const QString &file : files) QTest::newRow(qPrintable(file)) << file;
    }
    void everyAmountPrintsWhole()
    {
        QFETCH(QString, file);
        QFile json(QStringLiteral(":/reports/") + file);
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QStringList texts = quotedTexts(json.readAll());
        const auto definition = report::loadTemplate(json.fileName());
        QTemporaryDir dir;
        QStringList shown;
        int amounts = 0;
        // Once positive and once negative, as a minus sign or brackets make the same amount wider.
        // The value is 999,999,999.99 in ten-thousandths.
        for (const qint64 units : {Q_INT64_C(9999999999900), Q_INT64_C(-9999999999900)}) {
            // A new report for each sign, so no row or parameter of the first round is left in the
            // second; the template itself is loaded once and used by both.
            Report r(definition);
            r.setReportTitle(QStringLiteral("Amounts"));
            fillWithAmount(r, Decimal::fromUnits(units), texts);
            const report::Document doc = r.layout();
            // The two rounds need different file names, or the second would overwrite the first,
            // and the copy kept for inspection would be made only once.
            const QString pdf = dir.filePath(QFileInfo(file).baseName() + (units < 0 ? QStringLiteral("-negative") : QString())
                                             + QStringLiteral(".pdf"));
            report::writePdf(doc, pdf);
            if (const QString keep = qEnvironmentVariable("MARLO_TEST_ARTIFACTS"); !keep.isEmpty())
                QFile::copy(pdf, keep + u'/' + QFileInfo(pdf).fileName());
            // Counts the amounts that were really examined. An empty list of faults proves nothing
            // when no amount was found, so the sum over both rounds is tested after the loop.
            int checked = 0;
            const QStringList faults = testsupport::cutAmounts(doc, pdf, &checked);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            amounts += checked;
            shown += ::texts(doc);
        }
        // Templates without number fields of their own, such as the bar code labels, have no
        // amount to show and are excused.
        if (hasNumberFields(*definition)) QVERIFY2(amounts > 0, "no amount printed");
        // The whole text has to be a bracketed amount of at least three groups, such as
        // (999,999,999.99). This proves that the brackets were printed with the amount and not cut
        // off, for templates that ask for them.
        if (bracketsNegatives(*definition))
            QVERIFY2(!shown.filter(QRegularExpression(QStringLiteral("^\\(\\d{1,3}(,\\d{3}){2,}\\.\\d\\d\\)$"))).isEmpty(),
                     qPrintable(shown.join(u'|')));
    }
};

// The moc file is included after the class because a class with Q_OBJECT declared in a .cpp file
// has no header for its generated code to include; that code needs the full definition above it.
MARLO_TEST_MAIN(TestReportLibrary)
#include "tst_reportlib.moc"

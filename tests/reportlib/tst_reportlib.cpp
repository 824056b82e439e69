// The report library: its 43 methods in interface order, fresh objects per call, the templates'
// field contracts, and the built templates rendered to PDF and read back with pdftotext.
#include "cls_marlo.h"
#include "layout.h"
#include "report.h"
#include "reporterror.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using report::Report;

namespace {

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

int positionOf(const QString &name)
{
    for (int i = 0; i < kInterface.size(); ++i)
        if (name == QLatin1String(kInterface[i].first)) return i + 1;
    return 0;
}

const QStringList kBuilt{"rpt_COA_Report", "rpt_TrialBalanceReport2", "rpt_SlipD", "rpt_CheckIn", "rpt_CPV_Stlyle1_Report"};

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
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList texts(const report::Document &doc)
{
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i) out += doc.texts(i);
    return out;
}

Recordset trialRows()
{
    return Recordset({"AccountNo", "AccountTitle", "Opening", "Cr", "Dr"},
                     {{110001, "Cash In Hand", 1000, 250.5, 400},
                      {210003, "Sales Tax Payable", -300, 120, 0},
                      {410001, "Room Income", 0, 980.25, 0}});
}

} // namespace

class TestReportLibrary : public QObject {
    Q_OBJECT
private slots:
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

    void eachMethodGivesItsTemplateOrTheError_data()
    {
        QTest::addColumn<int>("position");
        for (int i = 0; i < kInterface.size(); ++i) QTest::newRow(kInterface[i].first) << i + 1;
    }
    void eachMethodGivesItsTemplateOrTheError()
    {
        QFETCH(int, position);
        const Cls_Marlo lib;
        const QString name = Cls_Marlo::methodName(position);
        try {
            const auto r = (lib.*Cls_Marlo::method(position))();
            QVERIFY2(kBuilt.contains(name), qPrintable(name));
            QCOMPARE(r->templateName(), name);
            QCOMPARE(lib.byPosition(position)->templateName(), name);
        } catch (const report::Error &e) {
            QVERIFY2(!kBuilt.contains(name), qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("Report template \"%1\" is not available.").arg(name));
        }
    }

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
        QTest::newRow("rpt_CPV_Stlyle1_Report") << "rpt_CPV_Stlyle1_Report" << QStringList{
            "SessionTitle:text", "BusinessUnitTitle:text", "VoucherDate:datetime", "VoucherNo:text", "Remarks:text",
            "AccountNo:long", "AccountTitle:text", "DrOrCr:text", "Amount:number", "DetailRemarks:text",
            "CompanyLogo:picture"} << 3;
    }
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

    void trialBalanceNetsAndTotals_data()
    {
        QTest::addColumn<QVariant>("places");
        QTest::addColumn<QStringList>("expected");
        // Closing balances: Cash 1000 + 400 - 250.5 = 1149.5 debit; Sales Tax -300 - 120 = 420 credit;
        // Room Income 980.25 credit. Opening -300 is a credit balance, shown in brackets.
        QTest::newRow("two places as a number") << QVariant(2.0)
            << QStringList{"1,149.50", "(300.00)", "420.00", "980.25", "1,400.25", "700.00", "1,350.75"};
        QTest::newRow("the integer 2") << QVariant(qint16(2))
            << QStringList{"1,149.50", "(300.00)", "420.00", "980.25", "1,400.25", "700.00", "1,350.75"};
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
        const QStringList all = texts(r->layout());
        QCOMPARE(all.count(expected[0]), 2);     // the account's closing debit and the total of closing debits
        for (const QString &e : expected) QVERIFY2(all.contains(e), qPrintable(e));
    }

    void guestRegisterFormLeavesStayFieldsEmpty()
    {
        const auto r = Cls_Marlo().rpt_CheckIn();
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

    void templatesRenderToPdf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QVariantList>("parameters");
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
        QTest::newRow("advance voucher") << "rpt_CPV_Stlyle1_Report" << "ADVANCE / CASH RECEIPT VOUCHER"
            << QVariantList{"O'Neil's Inn", "Dated: 05-Mar-2024", "Mall Road"} << 4
            << QStringList{"ADVANCE / CASH RECEIPT VOUCHER", "O'Neil's Inn", "CS-7", "Guests Ledger", "1,500.00",
                           "Guest: 5- Ahmed Raza - Raza Khan", "Company: Raza Traders", "Room No: 101, Room Rent: 4500.00"};
    }
    void templatesRenderToPdf()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QVariantList, parameters);
        QFETCH(int, which);
        QFETCH(QStringList, expected);
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 30));
        Recordset rows;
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
        case 4:
            rows = Recordset(QStringList(11, QStringLiteral("c")),
                             {{"2024", "O'Neil's Inn", when, "CS-7", "Cash Receipt Slip No. 7", 120001, "Guests Ledger", "Cr",
                               1500, "Guest: 5- Ahmed Raza - Raza Khan\r\nCompany: Raza Traders\r\n Room No: 101, "
                               "Room Rent: 4500.00, Type: Guest Receipts", logoPng()}});
            break;
        }
        const Cls_Marlo lib;
        const auto r = lib.byPosition(positionOf(name));
        r->setReportTitle(title);
        r->setDataSource(rows);
        r->discardSavedData();
        for (int i = 0; i < parameters.size(); ++i) r->addCurrentValue(i + 1, parameters[i]);
        QTemporaryDir dir;
        const QString file = dir.filePath(name + QStringLiteral(".pdf"));
        r->exportPdf(file);
        // To look at the forms: MARLO_TEST_ARTIFACTS=<folder> keeps a copy of each PDF there.
        if (const QString keep = qEnvironmentVariable("MARLO_TEST_ARTIFACTS"); !keep.isEmpty())
            QFile::copy(file, keep + u'/' + name + QStringLiteral(".pdf"));
        const QString text = pdfText(file);
        for (const QString &e : expected) QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
        QVERIFY(text.contains(QLatin1String("Page 1 of 1")));
    }
};

QTEST_MAIN(TestReportLibrary)
#include "tst_reportlib.moc"

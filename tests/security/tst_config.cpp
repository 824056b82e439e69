// The configuration record: defaults, NULL columns, the current session and the toolbar setting.
#include "config.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

// Checks how LoadConfiguration fills the global settings from the database and from QSettings.
// Each test starts from a fresh database, changes rows inside a FixtureWrite block, calls
// LoadConfiguration and compares the globals. These globals outlive a single test, so several
// tests first give them values that differ from the expected ones; otherwise a load that left them
// untouched could pass. The cases cover empty tables, stored values, NULL columns, the choice of
// session, the toolbar setting and a missing column.
class TestConfig : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once at the start, and init before each test function and each
    // data row.
    void initTestCase();
    void init();
    void emptyTablesGiveDefaults();
    void valuesAreRead();
    void nullAfterEarlierLoadGivesDefault();
    void currentSession();
    void noCurrentSessionFallsBack();
    void toolbarSetting_data();
    void toolbarSetting();
    void missingColumnIsAnError();
};

// A default-constructed QSettings takes its location from these two names, so they must be set
// before init first uses it. They also keep the test's settings apart from those of other
// applications.
void TestConfig::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("MarloTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_config"));
}

void TestConfig::init()
{
    testdb::fresh();
    // Stored settings survive both a test and the whole run. Removing the group clears the keys
    // below it, so a toolbar value saved by one data row cannot reach the next.
    QSettings().remove(QStringLiteral("Options"));
}

void TestConfig::emptyTablesGiveDefaults()
{
    {
        const testdb::FixtureWrite fixture;
        gConnection().exec(QStringLiteral("DELETE FROM CompanyInfo"));
        gConnection().exec(QStringLiteral("DELETE FROM Ports"));
    }
    // The default checks need an AppConfig without rows. This confirms that the fresh database has
    // none, which is why only the other two tables are emptied above.
    QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM AppConfig")).toInt(), 0);
    // Both values differ from the defaults, so the checks below show that the load resets them
    // even when it finds no row.
    gAutoPrintSales = true;
    gSaleAccount = 5;
    LoadConfiguration();
    QCOMPARE(gCash, qint64(110001));
    // Cash is the one account with a default number; the accounts listed here fall back to 0.
    for (qint64 v : {gEquityAccount, gCGSAccount, gSalemanParentAccount, gCustomerParentAccount, gSupplierParentAccount,
                     gPurchaseAccount, gPurchaseExpenseAccount, gPurchaseDiscountAccount, gSaleAccount,
                     gSaleExpenseAccount, gSaleDiscountAccount, gRoomIncomeAccount, gMiscIncomeAccount})
        QCOMPARE(v, qint64(0));
    for (bool b : {gAllowDuplicateInAccountsVouchers, gAllowDuplicateInSystemVouchers,
                   gAddEachDetailEntryInAccountVouchers, gModifyBackDateVouchers, gAutoPrintAccount, gAutoPrintSales})
        QVERIFY(!b);
    QCOMPARE(gDefaultOpeningPrintStyle, QStringLiteral("Style-1"));
    for (const QString &s : {gDefaultBalanceSheetReportStyle, gDefaultIncomeReportStyle, gDefaultCashBookReportStyle,
                             gDefaultAcLedgerReportStyle})
        QCOMPARE(s, QStringLiteral("Style A"));
    QCOMPARE(gSMSHeader, QStringLiteral("Alert!"));
    // For these texts only the presence of a default is checked, so their wording can change
    // without breaking the test.
    QVERIFY(!gSMSFooter.isEmpty() && !gWarranty.isEmpty() && !gBarCode.isEmpty());
    QCOMPARE(gDefaultSaleVoucher, qint16(0));
    QCOMPARE(gServiceChargesPercent, Decimal(0));
    QVERIFY(!gCompanyName.isEmpty() && !gLetterHeadFooter.isEmpty() && !gSTNNo.isEmpty() && !gNTNNo.isEmpty());
    QVERIFY(!gSimNo.isEmpty());
    QCOMPARE(gInBoxLimit, 5000);
    QCOMPARE(gFailedLimit, 5000);
    QCOMPARE(gShowMyToolBar, qint16(0));
}

void TestConfig::valuesAreRead()
{
    {
        const testdb::FixtureWrite fixture;
        // Two column names are spelled differently from the globals they fill,
        // gDefaultOpeningPrintStyle and gLabReportBottomMargin, so the SQL has to keep the table's
        // spelling. The percentage is bound as text and must come back as exactly 12.5.
        gConnection().exec(QStringLiteral("INSERT INTO AppConfig (Cash, SaleAccount, AutoPrintSales, ModifyBackDateVouchers,"
                                          " DefaultOpeiningPrintStyle, DefaultSaleVoucher, LabReportBotttomMargin,"
                                          " ServiceChargesPercent, SMSHeader) VALUES (110002, 410001, 1, 0, 'Style-2', 2, 15, ?, 'Hi')"),
                           {QStringLiteral("12.5")});
        // Existing rows are removed first, so that 'one' is the first port and its SimNo is the
        // one expected below.
        gConnection().exec(QStringLiteral("DELETE FROM Ports"));
        gConnection().exec(QStringLiteral("INSERT INTO Ports (PortName, ComNo, SimNo) VALUES ('one', 'COM1', '03001234567')"));
        gConnection().exec(QStringLiteral("INSERT INTO Ports (PortName, ComNo, SimNo) VALUES ('two', 'COM2', '03009999999')"));
    }
    LoadConfiguration();
    QCOMPARE(gCash, qint64(110002));
    QCOMPARE(gSaleAccount, qint64(410001));
    QVERIFY(gAutoPrintSales);
    QVERIFY(!gModifyBackDateVouchers);
    QCOMPARE(gDefaultOpeningPrintStyle, QStringLiteral("Style-2"));
    QCOMPARE(gDefaultSaleVoucher, qint16(2));
    QCOMPARE(gLabReportBottomMargin, 15);
    QCOMPARE(gServiceChargesPercent.toString(), QStringLiteral("12.5"));
    QCOMPARE(gSMSHeader, QStringLiteral("Hi"));
    QCOMPARE(gSimNo, QStringLiteral("03001234567"));   // the first row
}

// Loads stored values first and sets the same columns to NULL afterwards, so a load that skipped
// NULL columns would leave the old values behind and fail.
void TestConfig::nullAfterEarlierLoadGivesDefault()
{
    {
        const testdb::FixtureWrite fixture;
        gConnection().exec(QStringLiteral("INSERT INTO AppConfig (Cash, SaleAccount, AutoPrintSales, SMSHeader,"
                                          " DefaultIncomeReportStyle) VALUES (110002, 410001, 1, 'Hi', 'Style B')"));
        gConnection().exec(QStringLiteral("UPDATE CompanyInfo SET CompanyName = 'Lakeside'"));
    }
    LoadConfiguration();
    QCOMPARE(gSaleAccount, qint64(410001));
    QCOMPARE(gDefaultIncomeReportStyle, QStringLiteral("Style B"));

    // Reads the default company name by loading with an empty CompanyInfo, so the test need not
    // repeat the text. The inner block ends the fixture write before the load.
    const QString builtInCompany = [] {
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("DELETE FROM CompanyInfo"));
        }
        LoadConfiguration();
        return gCompanyName;
    }();
    {
        const testdb::FixtureWrite fixture;
        gConnection().exec(QStringLiteral("INSERT INTO CompanyInfo (CompanyName) VALUES ('Lakeside')"));
    }
    // Puts a stored name back into the global before the NULL step. Without this load gCompanyName
    // would still hold the default, and the last check could pass without any reset.
    LoadConfiguration();
    QCOMPARE(gCompanyName, QStringLiteral("Lakeside"));

    {
        const testdb::FixtureWrite fixture;
        gConnection().exec(QStringLiteral("UPDATE AppConfig SET Cash = NULL, SaleAccount = NULL, AutoPrintSales = NULL,"
                                          " SMSHeader = NULL, DefaultIncomeReportStyle = NULL"));
        gConnection().exec(QStringLiteral("UPDATE CompanyInfo SET CompanyName = NULL"));
    }
    LoadConfiguration();
    QCOMPARE(gCash, qint64(110001));
    QCOMPARE(gSaleAccount, qint64(0));
    QVERIFY(!gAutoPrintSales);
    QCOMPARE(gSMSHeader, QStringLiteral("Alert!"));
    QCOMPARE(gDefaultIncomeReportStyle, QStringLiteral("Style A"));
    QCOMPARE(gCompanyName, builtInCompany);
}

// Covers two rows marked current, a start that carries a time, and NULL columns in the chosen row.
void TestConfig::currentSession()
{
    db::Connection &c = gConnection();
    {
        const testdb::FixtureWrite fixture;
        // Clears every existing mark, so only the two sessions inserted below compete.
        c.exec(QStringLiteral("UPDATE SessionInfo SET CurrentSession = 0"));
    }
    // The start is stored with 14:30, so the later comparison shows that only its date is kept.
    const qint64 first = testdb::asFixture([&] {
        return c.insertReturning(QStringLiteral("INSERT INTO SessionInfo (SessionTitle, CurrentSession, SessionFrom) VALUES ('2031 - 2032', 1, ?)"),
                                 {QDateTime(QDate(2031, 7, 1), QTime(14, 30))}, QStringLiteral("SessionID"));
    });
    {
        const testdb::FixtureWrite fixture;
        c.exec(QStringLiteral("INSERT INTO SessionInfo (SessionTitle, CurrentSession, SessionFrom) VALUES ('later', 1, ?)"),
               {QDate(2033, 1, 1)});
    }
    LoadConfiguration();
    QCOMPARE(gSessionID, qint32(first));                   // two marked current: the first
    QCOMPARE(gSessionTitle, QStringLiteral("2031 - 2032"));
    QCOMPARE(gSessionFrom, QDate(2031, 7, 1));              // the date without its time

    {
        const testdb::FixtureWrite fixture;
        // The row stays marked current and is still the one chosen; only its start and title fall
        // back. The title is built from today's year, so in 2031 it would be "2031 - 2032".
        c.exec(QStringLiteral("UPDATE SessionInfo SET SessionFrom = NULL, SessionTitle = NULL WHERE SessionID = ?"), {first});
    }
    LoadConfiguration();
    QCOMPARE(gSessionFrom, QDate::currentDate());
    QCOMPARE(gSessionTitle, QStringLiteral("%1 - %2").arg(QDate::currentDate().year()).arg(QDate::currentDate().year() + 1));
}

void TestConfig::noCurrentSessionFallsBack()
{
    {
        const testdb::FixtureWrite fixture;
        gConnection().exec(QStringLiteral("UPDATE SessionInfo SET CurrentSession = 0"));
    }
    // 42 is neither the expected ID nor a default, so the 1 below must come from the load itself.
    gSessionID = 42;
    LoadConfiguration();
    const int year = QDate::currentDate().year();
    QCOMPARE(gSessionID, 1);
    QCOMPARE(gSessionTitle, QStringLiteral("%1 - %2").arg(year).arg(year + 1));
    QCOMPARE(gSessionFrom, QDate::currentDate());
}

void TestConfig::toolbarSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("value");
    // An invalid QVariant means that nothing is stored at all, which is a different case from a
    // stored "0".
    QTest::newRow("none") << QVariant() << 0;
    QTest::newRow("1") << QVariant(QStringLiteral("1")) << 1;
    QTest::newRow("0") << QVariant(QStringLiteral("0")) << 0;
    // The number is kept as it is and not reduced to 0 or 1.
    QTest::newRow("2") << QVariant(QStringLiteral("2")) << 2;
    QTest::newRow("not a number") << QVariant(QStringLiteral("yes")) << 0;
}

void TestConfig::toolbarSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, value);
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), stored);
    // No data row expects 7, so a load that left the global alone would fail in each of them.
    gShowMyToolBar = 7;
    LoadConfiguration();
    QCOMPARE(int(gShowMyToolBar), value);
}

void TestConfig::missingColumnIsAnError()
{
    // A database from before a column existed: the load stops with an error naming it.
    {
        const testdb::FixtureWrite fixture;
        // Ports is rebuilt without SimNo but with one row, so the load meets a filled table that
        // lacks the column, not an empty one.
        gConnection().exec(QStringLiteral("DROP TABLE Ports"));
        gConnection().exec(QStringLiteral("CREATE TABLE Ports (PortID INTEGER, ComNo VARCHAR(10))"));
        gConnection().exec(QStringLiteral("INSERT INTO Ports (PortID, ComNo) VALUES (1, 'COM1')"));
    }
    try {
        LoadConfiguration();
        // Reached only if the load did not throw. An error that does not name SimNo fails in the
        // handler below.
        QFAIL("no error");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(QLatin1String("SimNo")), qPrintable(e.message()));
    }
}

MARLO_DB_TEST_MAIN(TestConfig)
#include "tst_config.moc"

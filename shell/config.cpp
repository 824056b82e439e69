/*
 * Fills the program-wide settings variables from the tables AppConfig, SessionInfo, CompanyInfo
 * and Ports, plus one per-user setting. Each query's result is wrapped in a Row, which turns a
 * column of the first row into the wanted type, puts a default where there is no value, and throws
 * db::Error for a value it cannot convert. LoadConfiguration() assigns the variables and at the
 * end signals a changed session. Two further functions read a single switch straight from the
 * database and leave the variables alone.
 */
#include "config.h"

#include "core/clock.h"
#include "db.h"

#include <QSettings>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

// These variables have static storage, so before the first LoadConfiguration() the numbers are 0,
// the switches false and the built-in defaults not yet in place.
qint64 gCash, gEquityAccount, gCGSAccount, gSalemanParentAccount, gCustomerParentAccount, gSupplierParentAccount,
    gPurchaseAccount, gPurchaseExpenseAccount, gPurchaseDiscountAccount, gSaleAccount, gSaleExpenseAccount,
    gSaleDiscountAccount, gRoomIncomeAccount, gMiscIncomeAccount;
bool gAllowDuplicateInAccountsVouchers, gAllowDuplicateInSystemVouchers, gAddEachDetailEntryInAccountVouchers,
    gModifyBackDateVouchers, gAutoPrintAccount, gAutoPrintSales;
QString gDefaultOpeningPrintStyle, gDefaultBalanceSheetReportStyle, gDefaultIncomeReportStyle,
    gDefaultCashBookReportStyle, gDefaultAcLedgerReportStyle;
qint16 gDefaultPurchasePrintStyle, gDefaultSalePrintStyle, gDefaultPurchaseVoucher, gDefaultSaleVoucher,
    gDefaultItemForm, gDefaultCustomerForm;
QString gSMSHeader, gSMSFooter, gWarranty, gBarCode;
qint32 gLabReportTopMargin, gLabReportBottomMargin;
Decimal gServiceChargesPercent;
qint32 gSessionID;
QString gSessionTitle;
QDate gSessionFrom;
QDate gSessionTo;
QString gCompanyName, gLetterHeadFooter, gSTNNo, gNTNNo;
QString gSimNo;
qint32 gInBoxLimit, gOutBoxLimit, gSentLimit, gFailedLimit;
qint16 gShowMyToolBar;

namespace {

// Built-in values where the database holds none.
const QString kSMSFooter = QStringLiteral("For queries please contact the front desk.");
const QString kWarranty = QStringLiteral("For service please contact the front desk.");
const QString kBarCode = QStringLiteral("MH");
const QString kCompanyName = QStringLiteral("Marlo Hotel");
const QString kLetterHeadFooter = QStringLiteral("Main Road");
const QString kSTNNo = QStringLiteral("00-00-0000-000-00");
const QString kNTNNo = QStringLiteral("0000000-0");
const QString kSimNo = QStringLiteral("00000000000");

// Being noreturn, it lets callers go on after a failed check without inventing a fallback value.
[[noreturn]] void unreadable(const QString &table, const QString &column, const QVariant &v)
{
    throw db::Error(QStringLiteral("The value \"%1\" of %2.%3 cannot be read.").arg(v.toString(), table, column));
}

// Tries the integer conversion first, because a double cannot hold every 64-bit number exactly.
// Only when that fails is the value read as a double and rounded, halves away from zero: the text
// 12.5 becomes 13, while the text abc throws.
qint64 wholeNumber(const QString &table, const QString &column, const QVariant &v, qint64 lo, qint64 hi)
{
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (!ok) {
        const double d = v.toDouble(&ok);
        // The range is tested before rounding because llround() has no specified result for
        // infinity, NaN or a number too large for its type.
        if (ok && std::isfinite(d) && d >= double(lo) && d <= double(hi))
            n = qint64(std::llround(d));
        else
            ok = false;
    }
    // Needed for the direct route too, where the value has not met the limits yet.
    if (!ok || n < lo || n > hi)
        unreadable(table, column, v);
    return n;
}

// One row of a settings table read column by column: a NULL (or no row at all) gives the
// column's default.
class Row {
public:
    Row(const Recordset &rs, const QString &table) : m_rs(rs), m_table(table) {}

    QVariant value(const QString &column) const
    {
        // An empty recordset returns before the column check, so the getters below see an invalid
        // QVariant, which counts as NULL, and use their defaults.
        if (m_rs.isEmpty())
            return {};
        // A column absent from an existing row is an error, not a NULL, so a wrong name is
        // reported instead of giving the default.
        if (m_rs.columnIndex(column) < 0)
            throw db::Error(QStringLiteral("The table %1 has no column %2.").arg(m_table, column));
        return m_rs.value(0, column);
    }
    qint64 integer(const QString &column, qint64 def, qint64 lo, qint64 hi) const
    {
        const QVariant v = value(column);
        return v.isNull() ? def : wholeNumber(m_table, column, v, lo, hi);
    }
    qint64 account(const QString &column, qint64 def) const
    {
        return integer(column, def, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    }
    // The limits make the narrowing cast lossless: a stored 40000 throws here, where a bare cast
    // would wrap to -25536.
    qint16 small(const QString &column) const { return qint16(integer(column, 0, SHRT_MIN, SHRT_MAX)); }
    qint32 whole(const QString &column, qint32 def = 0) const { return qint32(integer(column, def, INT_MIN, INT_MAX)); }
    // The column may arrive as a Boolean or as a number; a number other than 0 is true, so 1 and
    // -1 both switch it on.
    bool bit(const QString &column) const
    {
        const QVariant v = value(column);
        if (v.isNull())
            return false;
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        return integer(column, 0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()) != 0;
    }
    // Only NULL gives the default; a stored empty text stays empty.
    QString text(const QString &column, const QString &def) const
    {
        const QVariant v = value(column);
        return v.isNull() ? def : v.toString();
    }
    Decimal decimal(const QString &column) const
    {
        const QVariant v = value(column);
        if (v.isNull())
            return Decimal();
        Decimal d;
        if (!Decimal::parse(v.toString().trimmed(), &d))
            unreadable(m_table, column, v);
        return d;
    }

private:
    // A reference, not a copy: the Recordset has to outlive the Row. The functions below keep both
    // in the same block or use the Row within one expression.
    const Recordset &m_rs;
    QString m_table;
};

// Stands in for a missing session title: any day of 2024 gives 2024 - 2025, whatever the month.
QString yearTitle(const QDate &today)
{
    return QStringLiteral("%1 - %2").arg(today.year(), 4, 10, QLatin1Char('0')).arg(today.year() + 1, 4, 10, QLatin1Char('0'));
}

} // namespace

// Made on the first call and then shared, so a window that connects and LoadConfiguration(), which
// emits, use the same object.
ConfigurationSignals &configurationSignals()
{
    static ConfigurationSignals s;
    return s;
}

bool storedModifyBackDateVouchers()
{
    const Recordset rs = gConnection().query(QStringLiteral("SELECT ModifyBackDateVouchers FROM AppConfig"));
    return Row(rs, QStringLiteral("AppConfig")).bit(QStringLiteral("ModifyBackDateVouchers"));
}

// The query has to run on the caller's connection: the lock belongs to the transaction open there,
// and one taken through another connection would not be tied to its commit.
bool heldModifyBackDateVouchers(db::Connection &c)
{
    const Recordset rs = c.query(QStringLiteral("SELECT ModifyBackDateVouchers FROM AppConfig")
                                 + c.rowLock("SHARE"));
    return Row(rs, QStringLiteral("AppConfig")).bit(QStringLiteral("ModifyBackDateVouchers"));
}

void LoadConfiguration()
{
    db::Connection &c = gConnection();
    const qint32 sessionBefore = gSessionID;
    // Read once so that the fallback title and start date come from the same day.
    const QDate today = db::today();
    {
        const Recordset rs = c.query(QStringLiteral("SELECT * FROM AppConfig"));
        const Row r(rs, QStringLiteral("AppConfig"));
        gCash = r.account(QStringLiteral("Cash"), 110001);
        gEquityAccount = r.account(QStringLiteral("EquityAccount"), 0);
        gCGSAccount = r.account(QStringLiteral("CGSAccount"), 0);
        gSalemanParentAccount = r.account(QStringLiteral("SalemanParentAccount"), 0);
        gCustomerParentAccount = r.account(QStringLiteral("CustomerParentAccount"), 0);
        gSupplierParentAccount = r.account(QStringLiteral("SupplierParentAccount"), 0);
        gPurchaseAccount = r.account(QStringLiteral("PurchaseAccount"), 0);
        gPurchaseExpenseAccount = r.account(QStringLiteral("PurchaseExpenseAccount"), 0);
        gPurchaseDiscountAccount = r.account(QStringLiteral("PurchaseDiscountAccount"), 0);
        gSaleAccount = r.account(QStringLiteral("SaleAccount"), 0);
        gSaleExpenseAccount = r.account(QStringLiteral("SaleExpenseAccount"), 0);
        gSaleDiscountAccount = r.account(QStringLiteral("SaleDiscountAccount"), 0);
        gRoomIncomeAccount = r.account(QStringLiteral("RoomIncomeAccount"), 0);
        gMiscIncomeAccount = r.account(QStringLiteral("MiscIncomeAccount"), 0);
        gAllowDuplicateInAccountsVouchers = r.bit(QStringLiteral("AllowDuplicateInAccountsVouchers"));
        gAllowDuplicateInSystemVouchers = r.bit(QStringLiteral("AllowDuplicateInSystemVouchers"));
        gAddEachDetailEntryInAccountVouchers = r.bit(QStringLiteral("AddEachDetailEntryInAccountVouchers"));
        gModifyBackDateVouchers = r.bit(QStringLiteral("ModifyBackDateVouchers"));
        gAutoPrintAccount = r.bit(QStringLiteral("AutoPrintAccount"));
        gAutoPrintSales = r.bit(QStringLiteral("AutoPrintSales"));
        // The column names must match what the recordset delivers, this one and
        // LabReportBotttomMargin included, since Row::value() throws on an unknown name.
        gDefaultOpeningPrintStyle = r.text(QStringLiteral("DefaultOpeiningPrintStyle"), QStringLiteral("Style-1"));
        gDefaultBalanceSheetReportStyle = r.text(QStringLiteral("DefaultBalanceSheetReportStyle"), QStringLiteral("Style A"));
        gDefaultIncomeReportStyle = r.text(QStringLiteral("DefaultIncomeReportStyle"), QStringLiteral("Style A"));
        gDefaultCashBookReportStyle = r.text(QStringLiteral("DefaultCashBookReportStyle"), QStringLiteral("Style A"));
        gDefaultAcLedgerReportStyle = r.text(QStringLiteral("DefaultAcLedgerReportStyle"), QStringLiteral("Style A"));
        gDefaultPurchasePrintStyle = r.small(QStringLiteral("DefaultPurchasePrintStyle"));
        gDefaultSalePrintStyle = r.small(QStringLiteral("DefaultSalePrintStyle"));
        gDefaultPurchaseVoucher = r.small(QStringLiteral("DefaultPurchaseVoucher"));
        gDefaultSaleVoucher = r.small(QStringLiteral("DefaultSaleVoucher"));
        gDefaultItemForm = r.small(QStringLiteral("DefaultItemForm"));
        gDefaultCustomerForm = r.small(QStringLiteral("DefaultCustomerForm"));
        gSMSHeader = r.text(QStringLiteral("SMSHeader"), QStringLiteral("Alert!"));
        gSMSFooter = r.text(QStringLiteral("SMSFooter"), kSMSFooter);
        gWarranty = r.text(QStringLiteral("Warranty"), kWarranty);
        gBarCode = r.text(QStringLiteral("BarCode"), kBarCode);
        gLabReportTopMargin = r.whole(QStringLiteral("LabReportTopMargin"));
        gLabReportBottomMargin = r.whole(QStringLiteral("LabReportBotttomMargin"));
        gServiceChargesPercent = r.decimal(QStringLiteral("ServiceChargesPercent"));
    }
    {
        // If several rows are marked current, the lowest SessionID is used. With none, the session
        // becomes number 1, titled by the year, starting today and without an end.
        const Recordset rs = c.query(QStringLiteral("SELECT * FROM SessionInfo WHERE CurrentSession = 1 ORDER BY SessionID"));
        const Row r(rs, QStringLiteral("SessionInfo"));
        gSessionID = r.whole(QStringLiteral("SessionID"), 1);
        gSessionTitle = r.text(QStringLiteral("SessionTitle"), yearTitle(today));
        const QVariant from = r.value(QStringLiteral("SessionFrom"));
        if (from.isNull()) {
            gSessionFrom = today;
        } else {
            gSessionFrom = db::toDate(from);
            if (!gSessionFrom.isValid())
                unreadable(QStringLiteral("SessionInfo"), QStringLiteral("SessionFrom"), from);
        }
        const QVariant to = r.value(QStringLiteral("SessionTo"));
        gSessionTo = to.isNull() ? QDate() : db::toDate(to);
        // An invalid date here means the session has no end, so a stored value that does not
        // convert must throw rather than turn into an open-ended session.
        if (!to.isNull() && !gSessionTo.isValid())
            unreadable(QStringLiteral("SessionInfo"), QStringLiteral("SessionTo"), to);
    }
    {
        const Recordset rs = c.query(QStringLiteral("SELECT * FROM CompanyInfo"));
        const Row r(rs, QStringLiteral("CompanyInfo"));
        gCompanyName = r.text(QStringLiteral("CompanyName"), kCompanyName);
        gLetterHeadFooter = r.text(QStringLiteral("LetterHeadFooter"), kLetterHeadFooter);
        gSTNNo = r.text(QStringLiteral("STNNo"), kSTNNo);
        gNTNNo = r.text(QStringLiteral("NTNNo"), kNTNNo);
    }
    {
        // Only the port with the lowest PortID counts; if its SimNo is NULL the built-in number is
        // used, even when a later port has one.
        const Recordset rs = c.query(QStringLiteral("SELECT * FROM Ports ORDER BY PortID"));
        gSimNo = Row(rs, QStringLiteral("Ports")).text(QStringLiteral("SimNo"), kSimNo);
    }
    gInBoxLimit = gOutBoxLimit = gSentLimit = gFailedLimit = 5000;
    gShowMyToolBar = qint16(QSettings().value(QStringLiteral("Options/ShowMyToolBar")).toString().trimmed().toInt());
    // Comes last so that slots find the whole record refilled. On the first load the old number is
    // 0, so loading session 1 emits too.
    if (gSessionID != sessionBefore)
        emit configurationSignals().sessionChanged();
}

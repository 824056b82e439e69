#pragma once
// The configuration record: program-wide settings that windows read instead of querying
// the settings tables themselves. Filled as a whole by LoadConfiguration().
#include "decimal.h"

#include <QDate>
#include <QObject>
#include <QString>

namespace db { class Connection; }

// Posting accounts (0 when none is configured).
extern qint64 gCash, gEquityAccount, gCGSAccount, gSalemanParentAccount, gCustomerParentAccount,
    gSupplierParentAccount, gPurchaseAccount, gPurchaseExpenseAccount, gPurchaseDiscountAccount,
    gSaleAccount, gSaleExpenseAccount, gSaleDiscountAccount, gRoomIncomeAccount, gMiscIncomeAccount;
// Voucher switches.
extern bool gAllowDuplicateInAccountsVouchers, gAllowDuplicateInSystemVouchers,
    gAddEachDetailEntryInAccountVouchers, gModifyBackDateVouchers, gAutoPrintAccount, gAutoPrintSales;
// Default styles.
extern QString gDefaultOpeningPrintStyle, gDefaultBalanceSheetReportStyle, gDefaultIncomeReportStyle,
    gDefaultCashBookReportStyle, gDefaultAcLedgerReportStyle;
extern qint16 gDefaultPurchasePrintStyle, gDefaultSalePrintStyle, gDefaultPurchaseVoucher,
    gDefaultSaleVoucher, gDefaultItemForm, gDefaultCustomerForm;
// Texts.
extern QString gSMSHeader, gSMSFooter, gWarranty, gBarCode;
extern qint32 gLabReportTopMargin, gLabReportBottomMargin;
extern Decimal gServiceChargesPercent;
// Current session.
extern qint32 gSessionID;
extern QString gSessionTitle;
extern QDate gSessionFrom;
extern QDate gSessionTo;      // invalid when the session has no last day
// Company.
extern QString gCompanyName, gLetterHeadFooter, gSTNNo, gNTNNo;
// Modem and message folders.
extern QString gSimNo;
extern qint32 gInBoxLimit, gOutBoxLimit, gSentLimit, gFailedLimit;
// Per-user setting "Options"/"ShowMyToolBar".
extern qint16 gShowMyToolBar;

// Refills the whole record from the database (gConnection) and the user's settings.
// Throws db::Error when a query fails.
void LoadConfiguration();

// Tells open windows that LoadConfiguration found another current session than the one before.
class ConfigurationSignals : public QObject {
    Q_OBJECT
signals:
    void sessionChanged();
};
ConfigurationSignals &configurationSignals();

// "Modify Back Date Vouchers" as stored now (switched since the load, on this desk or another);
// false without a row, as at the load. Throws db::Error.
bool storedModifyBackDateVouchers();
// The same inside a writing transaction on `c`, the settings row held until the commit
// (PostgreSQL: FOR SHARE, so that a change of the switch on another desk waits).
bool heldModifyBackDateVouchers(db::Connection &c);

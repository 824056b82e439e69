#include "dispatch.h"

#include "config.h"
#include "windowrights.h"
#include "workspace.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace shell {

namespace {
struct Entry {
    WindowFactory factory;
    QPointer<QWidget> instance;
};
QHash<QString, Entry> &registry()
{
    static QHash<QString, Entry> r;
    return r;
}

// Keys whose window does not depend on the configuration.
const QHash<QString, QString> &menuWindows()
{
    static const QHash<QString, QString> m = {
        {QStringLiteral("mnuGeneralCOA"), QStringLiteral("frm_HirearichalChartofAccounts")},
        {QStringLiteral("mnuSupplierInfo"), QStringLiteral("frm_SupplierInfo")},
        {QStringLiteral("mnuRoomInfo"), QStringLiteral("frm_RoomInfo")},
        {QStringLiteral("mnuReceiptType"), QStringLiteral("frm_ReceiptType")},
        {QStringLiteral("mnuGuestInfo"), QStringLiteral("frm_GuestInfo")},
        {QStringLiteral("mnuGroupInfo1"), QStringLiteral("frm_GroupInfo1")},
        {QStringLiteral("mnuCheckIn"), QStringLiteral("frm_CheckIn")},
        {QStringLiteral("mnuAdvances"), QStringLiteral("frm_CashSlip")},
        {QStringLiteral("mnuServices"), QStringLiteral("frm_SalesInvoice")},
        {QStringLiteral("mnuAdjustments"), QStringLiteral("frm_CashRefund")},
        {QStringLiteral("mnuCheckOut"), QStringLiteral("frm_CheckOut")},
        {QStringLiteral("mnuPurchaseInvoice"), QStringLiteral("frm_PurchaseInvoice")},
        {QStringLiteral("mnuAccCPV"), QStringLiteral("frm_CashPaymentVoucher")},
        {QStringLiteral("mnuAccCRV"), QStringLiteral("frm_CashReceiptVoucher")},
        {QStringLiteral("mnuAccJV"), QStringLiteral("frm_JournalVoucher")},
        {QStringLiteral("mnuRptAcc_CashBook"), QStringLiteral("frm_rpt_DayBookReport")},
        {QStringLiteral("mnuRptAcc_AccLedgerPartyWise"), QStringLiteral("frm_rpt_AccountLedgerReport")},
        {QStringLiteral("mnuRptAcc_DailyVouchers"), QStringLiteral("frm_rpt_DailyVouchersReport")},
        {QStringLiteral("mnuRptAcc_TrialBalance"), QStringLiteral("frm_rpt_TrialBalanceReport")},
        {QStringLiteral("mnuRptAcc_SelectedTrial"), QStringLiteral("frm_rpt_SubSidiarySheetReport")},
        {QStringLiteral("mnuRptAcc_ProfitLoss"), QStringLiteral("frm_rpt_ProfitLossReport")},
        {QStringLiteral("mnuRptAcc_BalanceSheet"), QStringLiteral("frm_rpt_BalanceSheetReport")},
        {QStringLiteral("mnuRptReceipts"), QStringLiteral("frm_rpt_Receipts")},
        {QStringLiteral("mnuRptCheckIn"), QStringLiteral("frm_rpt_CheckIn")},
        {QStringLiteral("mnuRptCheckOut"), QStringLiteral("frm_rpt_CheckOut")},
        {QStringLiteral("mnuRptPurchaselist"), QStringLiteral("frm_rpt_PurchaseInvoice")},
        {QStringLiteral("mnuRptSalelist"), QStringLiteral("frm_rpt_SaleInvoice")},
        {QStringLiteral("mnuRptProductA"), QStringLiteral("frm_rpt_ProductA")},
        {QStringLiteral("mnuUtilBackupDatabase"), QStringLiteral("frm_BackUpDB")},
        {QStringLiteral("mnuUtilRestoreDatabase"), QStringLiteral("frm_RestoreDB")},
        {QStringLiteral("mnuSecurityEmployeeInfo"), QStringLiteral("frm_LoginInfo")},
        {QStringLiteral("mnuBarCodePrint"), QStringLiteral("frm_BarCodePrint")},
        {QStringLiteral("mnuAccTransfer"), QStringLiteral("frm_AccountTransferData")},
        {QStringLiteral("mnuSmsSender"), QStringLiteral("frm_SMSComposer")},
        {QStringLiteral("mnuCustomSMSComp"), QStringLiteral("frm_AccSMS")},
        {QStringLiteral("mnuPhoneBookInfo"), QStringLiteral("frm_PhoneBookInfo")},
        {QStringLiteral("mnuPortsInfo"), QStringLiteral("frm_PortsInfo")},
        {QStringLiteral("mnuCompanyInfo"), QStringLiteral("frmCompanyInfo")},
        {QStringLiteral("mnuUtilApplications"), QStringLiteral("frm_ApplicationConfiguration")},
        {QStringLiteral("mnuUtil_frmAbout"), QStringLiteral("frm_About")},
        {QStringLiteral("mnuShowToolBar"), QStringLiteral("frm_RegistryConfigration")},
    };
    return m;
}

const QHash<QString, QString> &toolbarWindows()
{
    static const QHash<QString, QString> m = {
        {QStringLiteral("Accounts"), QStringLiteral("frm_HirearichalChartofAccounts")},
        {QStringLiteral("Purchaseinvoice"), QStringLiteral("frm_PurchaseInvoice")},
        {QStringLiteral("TestDetail"), QStringLiteral("frm_StockIssue")},
        {QStringLiteral("CPV"), QStringLiteral("frm_CashPaymentVoucher")},
        {QStringLiteral("CRV"), QStringLiteral("frm_CashReceiptVoucher")},
        {QStringLiteral("rptPurchase"), QStringLiteral("frm_rpt_PurchaseInvoice")},
        {QStringLiteral("rptSales"), QStringLiteral("frm_rpt_SaleInvoice")},
        {QStringLiteral("rptItems"), QStringLiteral("frm_rpt_ProductA")},
        {QStringLiteral("Backup"), QStringLiteral("frm_BackUpDB")},
    };
    return m;
}

bool zeroOrOne(qint16 v) { return v == 0 || v == 1; }

QString itemsWindow() { return zeroOrOne(gDefaultItemForm) ? QStringLiteral("frm_ItemsInfo") : QString(); }

void bringToFront(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}
} // namespace

void registerWindow(const QString &windowName, WindowFactory factory)
{
    registry()[windowName].factory = std::move(factory);
}

bool isWindowRegistered(const QString &windowName)
{
    auto it = registry().constFind(windowName);
    return it != registry().constEnd() && it->factory;
}

void unregisterAllWindows()
{
    registry().clear();
}

QWidget *openWindow(const QString &windowName)
{
    auto it = registry().constFind(windowName);
    return it == registry().constEnd() ? nullptr : it->instance.data();
}

QWidget *showWindow(const QString &windowName)
{
    auto it = registry().find(windowName);
    if (it == registry().end() || !it->factory)
        return nullptr;
    if (QWidget *w = it->instance.data()) {
        bringToFront(w);
        return w;
    }
    WindowFactory factory = it->factory;   // the factory may register windows itself
    QWidget *w = factory();
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(windowName);
    if (!grantOpen(w)) {       // a login with NOTHING for the window's key (it has said so)
        delete w;
        return nullptr;
    }
    registry()[windowName].instance = w;
    ui::showChildWindow(w);
    return w;
}

QString windowForMenuKey(const QString &key)
{
    if (key == QLatin1String("mnuAccOpeningBal"))
        return gDefaultOpeningPrintStyle == QLatin1String("Style-2") ? QStringLiteral("frm_AccOpening")
                                                                      : QStringLiteral("frm_AccountsOpening");
    if (key == QLatin1String("mnuCustomerInfo"))
        return zeroOrOne(gDefaultCustomerForm) ? QStringLiteral("frm_CustomerInfo") : QString();
    if (key == QLatin1String("mnuItemsInfo"))
        return itemsWindow();
    return menuWindows().value(key);
}

QString windowForToolbarKey(const QString &key)
{
    if (key == QLatin1String("ItemsInfo"))
        return itemsWindow();
    if (key == QLatin1String("Sale"))
        return gDefaultSaleVoucher >= 0 && gDefaultSaleVoucher <= 2 ? QStringLiteral("frm_SalesInvoice") : QString();
    return toolbarWindows().value(key);
}

} // namespace shell

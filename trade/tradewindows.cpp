#include "tradewindows.h"

#include "dispatch.h"
#include "frm_PurchaseInvoice.h"
#include "frm_SalesInvoice.h"
#include "frm_SalesReturn.h"
#include "frm_StockIssue.h"

void registerTradeWindows()
{
    shell::registerWindow<frm_PurchaseInvoice>();   // mnuPurchaseInvoice
    shell::registerWindow<frm_StockIssue>();        // the toolbar's "Stock Issue"
    shell::registerWindow<frm_SalesReturn>();       // mnuSaleReturn, which nothing carries
    shell::registerWindow<frm_SalesInvoice>();      // mnuServices, the toolbar's "Sale", the board
}

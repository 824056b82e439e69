/*
 * Registers the six list windows with the shell one by one, so a new list window needs its own
 * line here.
 */
#include "listreports.h"

#include "dispatch.h"
#include "frm_rpt_CheckIn.h"
#include "frm_rpt_CheckOut.h"
#include "frm_rpt_ProductA.h"
#include "frm_rpt_PurchaseInvoice.h"
#include "frm_rpt_Receipts.h"
#include "frm_rpt_SaleInvoice.h"

void registerListReportWindows()
{
    shell::registerWindow<frm_rpt_ProductA>();
    shell::registerWindow<frm_rpt_SaleInvoice>();
    shell::registerWindow<frm_rpt_PurchaseInvoice>();
    shell::registerWindow<frm_rpt_CheckIn>();
    shell::registerWindow<frm_rpt_CheckOut>();
    shell::registerWindow<frm_rpt_Receipts>();
}

/*
 * Configures the shared invoice list for purchases; in both text lists the summary comes first and
 * the detail second, because the base class picks by that position.
 */
#include "frm_rpt_PurchaseInvoice.h"

frm_rpt_PurchaseInvoice::frm_rpt_PurchaseInvoice(QWidget *parent)
    : InvoiceListWindow(listrows::InvoiceKind::Purchase,
                        {QStringLiteral("mnuRptPurchaselist"), QStringLiteral("  Purchase Invoice Report."),
                         QStringLiteral("Purchase Invoice Report"),
                         {QStringLiteral("Purchase Summarize Report"), QStringLiteral("Purchase Detail Report")},
                         {QStringLiteral("Purchase Invoice Summarize Report"), QStringLiteral("Purchase Invoice Detail Report")}},
                        parent)
{
}

#pragma once
// The purchase invoice list: purchase invoices ("PI-"), their debit lines; items of vw_Items.
#include "invoicelistwindow.h"

class frm_rpt_PurchaseInvoice : public InvoiceListWindow {
    Q_OBJECT
public:
    explicit frm_rpt_PurchaseInvoice(QWidget *parent = nullptr);
};

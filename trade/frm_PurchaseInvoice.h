#pragma once
// The purchase invoice ("PI-"): items bought from a supplier.
#include "invoicewindow.h"

class frm_PurchaseInvoice : public InvoiceWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuPurchaseInvoice";
    explicit frm_PurchaseInvoice(QWidget *parent = nullptr) : InvoiceWindow(invoices::Kind::Purchase, parent) {}
};

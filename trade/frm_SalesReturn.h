#pragma once
// The sale return ("SR-"): items a customer brings back. Nothing in the menus opens it.
#include "invoicewindow.h"

class frm_SalesReturn : public InvoiceWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuSaleReturn";
    explicit frm_SalesReturn(QWidget *parent = nullptr) : InvoiceWindow(invoices::Kind::SaleReturn, parent) {}
};

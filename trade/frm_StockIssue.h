#pragma once
// The stock issue ("ST-"): items taken out of stock at their last purchase rate.
#include "invoicewindow.h"

class frm_StockIssue : public InvoiceWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuStockIssue";
    explicit frm_StockIssue(QWidget *parent = nullptr) : InvoiceWindow(invoices::Kind::StockIssue, parent) {}
};

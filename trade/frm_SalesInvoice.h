#pragma once
// The services invoice ("SI-"): services billed to a staying guest.
#include "invoicewindow.h"

class frm_SalesInvoice : public InvoiceWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuServices";
    explicit frm_SalesInvoice(QWidget *parent = nullptr) : InvoiceWindow(invoices::Kind::Services, parent) {}
};

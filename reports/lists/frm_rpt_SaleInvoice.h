#pragma once
// The services invoice list: services invoices ("SI-"), their credit lines, one bill number
// (txt_VNo) at a time; the number boxes take digits and a point only. The area and unit lists
// are kept hidden and never chosen, as no document records them.
#include "invoicelistwindow.h"

class QLineEdit;

class frm_rpt_SaleInvoice : public InvoiceListWindow {
    Q_OBJECT
public:
    explicit frm_rpt_SaleInvoice(QWidget *parent = nullptr);

    QLineEdit *txt_VNo = nullptr;
    DataList *dbc_Area = nullptr;
    DataList *dbc_Unit = nullptr;

    void PopulateUnits();

protected:
    QString billNo() const override;
};

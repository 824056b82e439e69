#pragma once
// The advances and refunds list: the debit lines of advances or of refunds, or the lines of both
// on the cash account, on rpt_InvoiceAA.
#include "staylistwindow.h"

class frm_rpt_Receipts : public StayListWindow {
    Q_OBJECT
public:
    explicit frm_rpt_Receipts(QWidget *parent = nullptr);

protected:
    Build PrepareReport() override;
    int ZoomPercentage() const override { return 120; }
};

#pragma once
// The check-out list: the check-out bills of the range (of the chosen session), with their
// charges, receipts, refunds and balance, on rpt_CheckOutA.
#include "staylistwindow.h"

class frm_rpt_CheckOut : public LogoListWindow {
    Q_OBJECT
public:
    explicit frm_rpt_CheckOut(QWidget *parent = nullptr);

protected:
    Build PrepareReport() override;
};

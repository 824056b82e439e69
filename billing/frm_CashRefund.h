#pragma once
// The refund slip: cash paid back to a staying guest ("RF-").
#include "slipwindow.h"

class frm_CashRefund : public SlipWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuAdjustments";
    explicit frm_CashRefund(QWidget *parent = nullptr) : SlipWindow(slips::Kind::Refund, parent) {}
};

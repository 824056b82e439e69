#pragma once
// The advance slip: cash received from a staying guest ("CS-").
#include "slipwindow.h"

class frm_CashSlip : public SlipWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuAdvances";
    explicit frm_CashSlip(QWidget *parent = nullptr) : SlipWindow(slips::Kind::Advance, parent) {}
};

#pragma once
// The cash payment voucher: the lines are debited, cash is credited ("CP-").
#include "accountvoucherwindow.h"

class frm_CashPaymentVoucher : public AccountVoucherWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuAccCPV";
    explicit frm_CashPaymentVoucher(QWidget *parent = nullptr) : AccountVoucherWindow(vouchers::Kind::Payment, parent) {}
};

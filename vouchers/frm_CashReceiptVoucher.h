#pragma once
// The cash receipt voucher: the lines are credited, cash is debited ("CR-").
#include "accountvoucherwindow.h"

class frm_CashReceiptVoucher : public AccountVoucherWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuAccCRV";
    explicit frm_CashReceiptVoucher(QWidget *parent = nullptr) : AccountVoucherWindow(vouchers::Kind::Receipt, parent) {}
};

#pragma once
// The journal voucher: lines on either side as the user enters them, no cash leg; two totals
// that must be equal; one print layout.
#include "accountvoucherwindow.h"

class frm_JournalVoucher : public AccountVoucherWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuAccJV";
    explicit frm_JournalVoucher(QWidget *parent = nullptr);

protected:
    void SetFieldState(int state) override;
    int SetMode(int mode) override;
    void CalcTotals() override;
    QString entrySide() const override;
    void setEntrySide(const QString &side) override;
    void masterRemarksTyped() override {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *Cbo_DrorCr;
    QLineEdit *txt_NetCredit;
};

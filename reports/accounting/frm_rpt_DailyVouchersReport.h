#pragma once
// The daily vouchers: the voucher lines of a date range, narrowed at will to a voucher type (the
// number's prefix), account or inventory vouchers, the accounts under one parent, one account and
// one session. Styles A and B list them by entry; C and D by voucher number, without the cash
// lines of cash payments and receipts.
#include "books.h"
#include "reportwindow.h"

class frm_rpt_DailyVouchersReport : public ReportWindow {
    Q_OBJECT
public:
    explicit frm_rpt_DailyVouchersReport(QWidget *parent = nullptr);

    QComboBox *Cbo_Style = nullptr;
    QComboBox *Cbo_Type = nullptr;
    QComboBox *Cbo_ReadOnly = nullptr;
    DataList *dbc_Sector = nullptr;

protected:
    void FillCombo() override;
    void PopulateAccounts() override;
    void AfterFirstLoad() override;
    void Activated() override;
    Build PrepareReport() override;
    int ZoomPercentage() const override { return 120; }
    void PickAccount() override;

private:
    bool m_typeTyped = false;   // the type box holds text typed since the last entry was chosen
};

#pragma once
// The cash and day book: the cash account's movements over a date range of a session from its
// opening at From. The cash book lists the cash payments' and receipts' lines on other accounts;
// the day book ("Include All Vouchers") adds the cash lines of every other voucher. Four styles;
// B and D list the receipts and the payments again in two subreports. A session is required.
#include "books.h"
#include "reportwindow.h"

class frm_rpt_DayBookReport : public ReportWindow {
    Q_OBJECT
public:
    explicit frm_rpt_DayBookReport(QWidget *parent = nullptr);

    QComboBox *Cbo_Style = nullptr;
    QCheckBox *ChK_AllVouchers = nullptr;

protected:
    void AfterFirstLoad() override;
    bool CheckShow() override;
    Build PrepareReport() override;
};

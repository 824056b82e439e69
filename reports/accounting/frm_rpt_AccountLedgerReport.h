#pragma once
// The account ledger: one Detail account's lines over a date range of a session. "Ledger A"
// prints them from the account's opening balance at From; "Ledger B" prints each line with the
// party, guarantors and item of its voucher. A session and an account are required.
#include "books.h"
#include "reportwindow.h"

class frm_rpt_AccountLedgerReport : public ReportWindow {
    Q_OBJECT
public:
    explicit frm_rpt_AccountLedgerReport(QWidget *parent = nullptr);

    QComboBox *Cbo_Style = nullptr;

protected:
    void PopulateAccounts() override;
    void AfterFirstLoad() override { Activated(); }
    void Activated() override;
    bool CheckShow() override;
    Build PrepareReport() override;
    int ZoomPercentage() const override { return 125; }
    void PickAccount() override;
};

#pragma once
// The selected trial balance: the trial balance of the Detail accounts directly under one chosen
// group, each title followed by the account's phone numbers, always by title. It shows a report
// without rows when the group has none.
#include "frm_rpt_TrialBalanceReport.h"

class frm_rpt_SubSidiarySheetReport : public frm_rpt_TrialBalanceReport {
    Q_OBJECT
public:
    explicit frm_rpt_SubSidiarySheetReport(QWidget *parent = nullptr);

protected:
    QStringList captionParts() const override;
    void PopulateAccounts() override;
    bool CheckShow() override;
    statements::Statement rowsSQL() const override;
};

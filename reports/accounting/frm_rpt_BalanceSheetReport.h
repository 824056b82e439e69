#pragma once
// The balance sheet window: "Style A" flows three subreports (revenue and expense accounts,
// assets, liabilities with equity) in the template that also receives every account; "Style F"
// lists assets, then liabilities with equity and the current result under the equity heading.
// Enter does not press Show here. A session is required, as for the trial balance.
#include "reportwindow.h"
#include "statements.h"

class frm_rpt_BalanceSheetReport : public ReportWindow {
    Q_OBJECT
public:
    explicit frm_rpt_BalanceSheetReport(QWidget *parent = nullptr);

    QComboBox *cbo_Style = nullptr;

protected:
    bool CheckShow() override;
    Build PrepareReport() override;
    int ZoomPercentage() const override;

private:
    statements::Filters filters() const;
    QString m_style;   // the style of the run under way, for its zoom
};

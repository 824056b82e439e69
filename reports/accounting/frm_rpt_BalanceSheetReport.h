#pragma once
// The balance sheet window: "Style A" flows three subreports (revenue and expense accounts,
// assets, liabilities with equity) in the template that also receives every account; "Style F"
// lists assets, then liabilities with equity and the current result under the equity heading.
// Enter does not press Show here.
#include "reportwindow.h"
#include "statements.h"

class frm_rpt_BalanceSheetReport : public ReportWindow {
    Q_OBJECT
public:
    explicit frm_rpt_BalanceSheetReport(QWidget *parent = nullptr);

    QComboBox *cbo_Style = nullptr;

protected:
    QList<Query> ReportQueries() override;
    std::shared_ptr<report::Report> MakeReport(const QList<Recordset> &rows) override;
    int ZoomPercentage() const override;

private:
    statements::Filters filters() const;
    QString m_style;   // the style of the run under way
};

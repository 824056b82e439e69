#pragma once
// The profit and loss window: the revenue and expense accounts of a session and range in two
// styles ("Style A" on the template with decimals, "Style F" with the type last). A default style
// that is neither leaves no style chosen, and Show then builds nothing.
#include "reportwindow.h"
#include "statements.h"

class frm_rpt_ProfitLossReport : public ReportWindow {
    Q_OBJECT
public:
    explicit frm_rpt_ProfitLossReport(QWidget *parent = nullptr);

    QComboBox *Cbo_Style = nullptr;

protected:
    QList<Query> ReportQueries() override;
    std::shared_ptr<report::Report> MakeReport(const QList<Recordset> &rows) override;

private:
    std::optional<statements::IncomeStyle> m_style;   // the style of the run under way
};

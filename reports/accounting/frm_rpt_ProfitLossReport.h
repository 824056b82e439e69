#pragma once
// The profit and loss window: the revenue and expense accounts of a session and range in two
// styles ("Style A" on the template with decimals, "Style F" with the type last). A default style
// that is neither leaves no style chosen, and Show then builds nothing. A session is required, as
// for the trial balance.
#include "reportwindow.h"
#include "statements.h"

class frm_rpt_ProfitLossReport : public ReportWindow {
    Q_OBJECT
public:
    explicit frm_rpt_ProfitLossReport(QWidget *parent = nullptr);

    QComboBox *Cbo_Style = nullptr;

protected:
    bool CheckShow() override;
    Build PrepareReport() override;
};

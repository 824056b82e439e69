#pragma once
// The check-in list: all check-ins of the range, the guests in the house at the end of To, or
// the departed ones, on rpt_CheckInA.
#include "staylistwindow.h"

class frm_rpt_CheckIn : public LogoListWindow {
    Q_OBJECT
public:
    explicit frm_rpt_CheckIn(QWidget *parent = nullptr);

protected:
    QList<Query> ReportQueries() override;
    std::shared_ptr<report::Report> MakeReport(const QList<Recordset> &rows) override;
    int ZoomPercentage() const override { return 110; }

private:
    int m_style = 0;   // the style of the run under way
};

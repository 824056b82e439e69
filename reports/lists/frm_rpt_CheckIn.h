#pragma once
// The check-in list: all check-ins of the range, the guests in the house at the end of To, or
// the departed ones, on rpt_CheckInA.
#include "staylistwindow.h"

class frm_rpt_CheckIn : public LogoListWindow {
    Q_OBJECT
public:
    explicit frm_rpt_CheckIn(QWidget *parent = nullptr);

protected:
    Build PrepareReport() override;
    int ZoomPercentage() const override { return 110; }
};

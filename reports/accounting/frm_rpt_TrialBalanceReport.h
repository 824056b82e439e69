#pragma once
// The trial balance window: every Detail account with its opening at From and its debits and
// credits from From to To, on the trial balance template. A session is required: without one the
// openings of every session would be added on top of all earlier lines.
#include "reportwindow.h"
#include "statements.h"

class QCheckBox;

class frm_rpt_TrialBalanceReport : public ReportWindow {
    Q_OBJECT
public:
    explicit frm_rpt_TrialBalanceReport(QWidget *parent = nullptr);

    QCheckBox *Chk_OverAll = nullptr;      // "Show All Accounts"
    QCheckBox *Chk_OrderBy = nullptr;      // "ORDER BY TITLE"; none in the selected trial balance

protected:
    // The selected trial balance: its own key, captions and controls.
    frm_rpt_TrialBalanceReport(const QString &menuKey, const QString &caption, const QString &heading,
                               const QString &decimalsLabel, QWidget *parent);
    statements::Filters filters() const;
    virtual QStringList captionParts() const { return {}; }
    // The rows' statement: the trial balance of every Detail account.
    virtual statements::Statement rowsSQL() const;

    bool CheckShow() override;
    Build PrepareReport() override;
};

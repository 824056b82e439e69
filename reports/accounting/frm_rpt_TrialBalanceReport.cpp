/*
 * Provides the trial balance window and the base for its variant on a selected group.
 * PrepareReport is shared: it takes the caption parts and the statement from two virtual methods,
 * so a derived window changes the rows without touching the report. The public constructor
 * delegates to the protected one, which makes the controls both windows have.
 */
#include "frm_rpt_TrialBalanceReport.h"

#include "bookwindows.h"
#include "config.h"
#include "msgbox.h"
#include "reportframe.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>

frm_rpt_TrialBalanceReport::frm_rpt_TrialBalanceReport(QWidget *parent)
    : frm_rpt_TrialBalanceReport(QStringLiteral("mnuRptAcc_TrialBalance"), QStringLiteral("Trial Balance Report"),
                                 QStringLiteral("Trial Balance Report"), QStringLiteral("Decimal :"), parent)
{
    // Made only here, after the shared constructor has run. A window built through the protected
    // constructor keeps Chk_OrderBy null.
    Chk_OrderBy = new QCheckBox(QStringLiteral("ORDER BY TITLE"), Frame1);
    Chk_OrderBy->setObjectName(QStringLiteral("Chk_OrderBy"));
    filterGrid()->addWidget(Chk_OrderBy, 1, 3);
    setNoDataMessage(true);
}

frm_rpt_TrialBalanceReport::frm_rpt_TrialBalanceReport(const QString &menuKey, const QString &caption, const QString &heading,
                                                       const QString &decimalsLabel, QWidget *parent)
    : ReportWindow(menuKey, caption, heading, parent)
{
    addDecimals(decimalsLabel);
    Chk_OverAll = new QCheckBox(QStringLiteral("Show All Accounts"), Frame1);
    Chk_OverAll->setObjectName(QStringLiteral("Chk_OverAll"));
    filterGrid()->addWidget(Chk_OverAll, 0, 3);
    setGreyBackground(true);
}

statements::Filters frm_rpt_TrialBalanceReport::filters() const
{
    return {session(), dtp_From->date(), dtp_To->date()};
}

bool frm_rpt_TrialBalanceReport::CheckShow()
{
    return sessionChosen(this);
}

statements::Statement frm_rpt_TrialBalanceReport::rowsSQL() const
{
    // The null test serves windows without the order box; they would get the order by account
    // number.
    return statements::trialBalanceSQL(filters(), Chk_OverAll->isChecked(), Chk_OrderBy && Chk_OrderBy->isChecked());
}

ReportWindow::Build frm_rpt_TrialBalanceReport::PrepareReport()
{
    const QString caption = captionText(captionParts());
    const double places = decimals();
    // rowsSQL() runs now, while the controls still hold the choices of this run; only the building
    // of the report waits for the rows.
    return {queriesOf(QList<statements::Statement>{rowsSQL()}), [this, caption, places](const QList<Recordset> &rows) {
                return newReport(&Cls_Marlo::rpt_TrialBalanceReport2, QStringLiteral("Trial Balance Report"), rows.value(0),
                                 {caption, gLetterHeadFooter, places});
            }};
}

/*
 * Passes seven window types to shell::registerWindow as template arguments, which is why each
 * window's header is included here. A further window in this group needs both its include and its
 * own call in the function below.
 */
#include "accountingreports.h"

#include "dispatch.h"
#include "frm_rpt_AccountLedgerReport.h"
#include "frm_rpt_BalanceSheetReport.h"
#include "frm_rpt_DailyVouchersReport.h"
#include "frm_rpt_DayBookReport.h"
#include "frm_rpt_ProfitLossReport.h"
#include "frm_rpt_SubSidiarySheetReport.h"
#include "frm_rpt_TrialBalanceReport.h"

void registerAccountingReportWindows()
{
    shell::registerWindow<frm_rpt_TrialBalanceReport>();
    shell::registerWindow<frm_rpt_SubSidiarySheetReport>();
    shell::registerWindow<frm_rpt_ProfitLossReport>();
    shell::registerWindow<frm_rpt_BalanceSheetReport>();
    shell::registerWindow<frm_rpt_AccountLedgerReport>();
    shell::registerWindow<frm_rpt_DayBookReport>();
    shell::registerWindow<frm_rpt_DailyVouchersReport>();
}

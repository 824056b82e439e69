/*
 * Runs the balance sheet in one of two styles. PrepareReport records the style, which
 * ZoomPercentage consults, and returns statements with a function that turns their recordsets into
 * the report. Style A needs four statements, one for the main template and three for its
 * subreports, while Style F gets all its rows from one.
 */
#include "frm_rpt_BalanceSheetReport.h"

#include "bookwindows.h"
#include "config.h"
#include "report.h"

#include <QComboBox>
#include <QDateEdit>

namespace {
const QString kStyleA = QStringLiteral("Style A"), kStyleF = QStringLiteral("Style F");
// The order is tied to the statements of Style A in PrepareReport: the subreport at index i takes
// recordset i + 1.
const QStringList kSubreports{QStringLiteral("rpt_ProfitLoss.rpt"), QStringLiteral("rpt_Assests.rpt"),
                              QStringLiteral("rpt_Liabilities.rpt")};
} // namespace

frm_rpt_BalanceSheetReport::frm_rpt_BalanceSheetReport(QWidget *parent)
    : ReportWindow(QStringLiteral("mnuRptAcc_BalanceSheet"), QStringLiteral(" BALANCE SHEET REPORT"),
                   QStringLiteral("Balance Sheet Report"), parent)
{
    addDecimals();
    cbo_Style = addStyleList(QStringLiteral("cbo_Style"), {kStyleA, kStyleF}, &gDefaultBalanceSheetReportStyle);
    setShowIsDefault(false);
    setNoDataMessage(true);
}

statements::Filters frm_rpt_BalanceSheetReport::filters() const
{
    return {session(), dtp_From->date(), dtp_To->date()};
}

// Without a session the openings of every session would be added up.
bool frm_rpt_BalanceSheetReport::CheckShow()
{
    return sessionChosen(this);
}

ReportWindow::Build frm_rpt_BalanceSheetReport::PrepareReport()
{
    // Stored before either style is tested, so the zoom follows the style this run was built with
    // and not a later choice in the list.
    m_style = cbo_Style->currentText();
    const statements::Filters f = filters();
    const QString title = QStringLiteral("Balance Sheet");
    const QString caption = captionText();
    if (m_style == kStyleF)
        return {queriesOf(QList<statements::Statement>{statements::GetReportSQL(f, gEquityAccount)}),
                [this, title, caption](const QList<Recordset> &rows) {
                    return newReport(&Cls_Marlo::rpt_BalanceSheetReport6, title, rows.value(0), {caption, gLetterHeadFooter});
                }};
    // Any other text gives an empty Build, with no statements and no report function.
    if (m_style != kStyleA)
        return {};
    const double places = decimals();
    // Recordset 0 feeds the main template; the other three must stay in the order of kSubreports.
    return {queriesOf(QList<statements::Statement>{statements::GetAllAccountsSQL(f, gCompanyName),
                                                   statements::GetBalanceSheetProfitLossSQL(f, gCompanyName),
                                                   statements::GetAssetsSQL(f), statements::GetLiabilitiesSQL(f)}),
            [this, title, caption, places](const QList<Recordset> &rows) {
                auto r = newReport(&Cls_Marlo::rpt_BalanceSheetReport5, title, rows.value(0), {caption, gLetterHeadFooter, places});
                for (int i = 0; i < kSubreports.size(); ++i) {
                    // For example, i = 1 opens the assets subreport and gives it recordset 2, the
                    // result of GetAssetsSQL.
                    report::Report &sub = r->openSubreport(kSubreports[i]);
                    sub.setDataSource(rows.value(i + 1));
                    // Each subreport receives the decimals as a value of its own, besides the one
                    // in the main report's list.
                    sub.addCurrentValue(1, places);
                }
                return r;
            }};
}

int frm_rpt_BalanceSheetReport::ZoomPercentage() const
{
    // Before the first run m_style is still empty, which gives 100.
    return m_style == kStyleA ? 1 : 100;
}

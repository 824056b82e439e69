#include "frm_rpt_BalanceSheetReport.h"

#include "config.h"
#include "report.h"

#include <QComboBox>
#include <QDateEdit>

namespace {
const QString kStyleA = QStringLiteral("Style A"), kStyleF = QStringLiteral("Style F");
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

QList<ReportWindow::Query> frm_rpt_BalanceSheetReport::ReportQueries()
{
    m_style = cbo_Style->currentText();
    const statements::Filters f = filters();
    QList<statements::Statement> s;
    if (m_style == kStyleA)
        s = {statements::GetAllAccountsSQL(f, gCompanyName), statements::GetBalanceSheetProfitLossSQL(f, gCompanyName),
             statements::GetAssetsSQL(f), statements::GetLiabilitiesSQL(f)};
    else if (m_style == kStyleF)
        s = {statements::GetReportSQL(f, gEquityAccount)};
    QList<Query> out;
    for (const auto &q : s)
        out << Query{q.sql, q.binds};
    return out;
}

std::shared_ptr<report::Report> frm_rpt_BalanceSheetReport::MakeReport(const QList<Recordset> &rows)
{
    const QString title = QStringLiteral("Balance Sheet");
    if (m_style == kStyleF)
        return newReport(&Cls_Marlo::rpt_BalanceSheetReport6, title, rows.value(0), {captionText(), gLetterHeadFooter});
    const double places = decimals();
    auto r = newReport(&Cls_Marlo::rpt_BalanceSheetReport5, title, rows.value(0), {captionText(), gLetterHeadFooter, places});
    for (int i = 0; i < kSubreports.size(); ++i) {
        report::Report &sub = r->openSubreport(kSubreports[i]);
        sub.setDataSource(rows.value(i + 1));
        sub.addCurrentValue(1, places);
    }
    return r;
}

int frm_rpt_BalanceSheetReport::ZoomPercentage() const
{
    return m_style == kStyleA ? 1 : 100;
}

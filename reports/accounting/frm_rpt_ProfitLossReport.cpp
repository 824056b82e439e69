#include "frm_rpt_ProfitLossReport.h"

#include "config.h"

#include <QComboBox>
#include <QDateEdit>

frm_rpt_ProfitLossReport::frm_rpt_ProfitLossReport(QWidget *parent)
    : ReportWindow(QStringLiteral("mnuRptAcc_ProfitLoss"), QStringLiteral("Profit And Loss Report"),
                   QStringLiteral("Profit And Loss Report"), parent)
{
    addDecimals();
    Cbo_Style = addStyleList(QStringLiteral("Cbo_Style"), {QStringLiteral("Style A"), QStringLiteral("Style F")},
                             &gDefaultIncomeReportStyle);
    setNoDataMessage(true);
}

QList<ReportWindow::Query> frm_rpt_ProfitLossReport::ReportQueries()
{
    m_style.reset();
    if (Cbo_Style->currentText() == QLatin1String("Style A"))
        m_style = statements::IncomeStyle::A;
    else if (Cbo_Style->currentText() == QLatin1String("Style F"))
        m_style = statements::IncomeStyle::F;
    else
        return {};
    const statements::Statement s = statements::profitLossSQL({session(), dtp_From->date(), dtp_To->date()}, *m_style);
    return {{s.sql, s.binds}};
}

std::shared_ptr<report::Report> frm_rpt_ProfitLossReport::MakeReport(const QList<Recordset> &rows)
{
    const QString title = QStringLiteral("Profit And Loss Report");
    if (m_style == statements::IncomeStyle::A)
        return newReport(&Cls_Marlo::rpt_ProfitAndLossReport2, title, rows.value(0),
                         {captionText(), gLetterHeadFooter, double(decimals())});
    return newReport(&Cls_Marlo::rpt_ProfitAndLossReport3, title, rows.value(0), {captionText(), gLetterHeadFooter});
}

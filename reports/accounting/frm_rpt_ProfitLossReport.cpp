/*
 * Runs the profit and loss report from one statement whose column order depends on the style.
 * PrepareReport translates the style text into an IncomeStyle, which selects the SQL first and the
 * matching template once the rows are there. CheckShow asks for a session before that.
 */
#include "frm_rpt_ProfitLossReport.h"

#include "bookwindows.h"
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

// Without a session the openings of every session would be added up.
bool frm_rpt_ProfitLossReport::CheckShow()
{
    return sessionChosen(this);
}

ReportWindow::Build frm_rpt_ProfitLossReport::PrepareReport()
{
    // Stays empty until the text matches a known style; any other text leaves through the empty
    // Build below, so the dereference of style further down always finds a value.
    std::optional<statements::IncomeStyle> style;
    if (Cbo_Style->currentText() == QLatin1String("Style A"))
        style = statements::IncomeStyle::A;
    else if (Cbo_Style->currentText() == QLatin1String("Style F"))
        style = statements::IncomeStyle::F;
    else
        return {};
    const statements::Statement s = statements::profitLossSQL({session(), dtp_From->date(), dtp_To->date()}, *style);
    // Caption and decimals are fixed here, together with the dates in the statement, so the report
    // describes the run that was asked for.
    const QString caption = captionText();
    const double places = decimals();
    return {queriesOf(QList<statements::Statement>{s}), [this, style, caption, places](const QList<Recordset> &rows) {
                const QString title = QStringLiteral("Profit And Loss Report");
                if (style == statements::IncomeStyle::A)
                    return newReport(&Cls_Marlo::rpt_ProfitAndLossReport2, title, rows.value(0), {caption, gLetterHeadFooter, places});
                // The Style F template is given no decimals, unlike that of Style A.
                return newReport(&Cls_Marlo::rpt_ProfitAndLossReport3, title, rows.value(0), {caption, gLetterHeadFooter});
            }};
}

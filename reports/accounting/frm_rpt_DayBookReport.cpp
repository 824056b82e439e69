#include "frm_rpt_DayBookReport.h"

#include "bookwindows.h"
#include "config.h"
#include "report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>

frm_rpt_DayBookReport::frm_rpt_DayBookReport(QWidget *parent)
    : ReportWindow(QStringLiteral("mnuRptAcc_CashBook"), QStringLiteral(" Cash Book Report"), QStringLiteral("Cash Book Report"),
                   parent)
{
    addDecimals();
    Cbo_Style = addStyleList(QStringLiteral("Cbo_Style"), books::BookStyles, &gDefaultCashBookReportStyle);
    ChK_AllVouchers = new QCheckBox(QStringLiteral("Include All Vouchers"), Frame1);
    ChK_AllVouchers->setObjectName(QStringLiteral("ChK_AllVouchers"));
    ChK_AllVouchers->setLayoutDirection(Qt::RightToLeft);   // the caption stands left of the box
    filterGrid()->addWidget(ChK_AllVouchers, 1, 5);
    setFromDefault(FromDefault::Today);
}

// A configured style that is none of the four starts at the first.
void frm_rpt_DayBookReport::AfterFirstLoad()
{
    if (Cbo_Style->currentIndex() < 0)
        Cbo_Style->setCurrentIndex(0);
    ChK_AllVouchers->setChecked(true);
}

// Without a session the lines of every session would stand against no opening at all.
bool frm_rpt_DayBookReport::CheckShow()
{
    return sessionChosen(this);
}

QList<ReportWindow::Query> frm_rpt_DayBookReport::ReportQueries()
{
    const int style = books::BookStyles.indexOf(Cbo_Style->currentText());
    if (style < 0)
        return {};
    m_style = books::BookStyle(style);
    m_allVouchers = ChK_AllVouchers->isChecked();
    const books::BookFilters f{*session(), dtp_From->date(), dtp_To->date(), gCash, m_allVouchers};
    QList<books::Statement> s{books::cashBookSQL(f, m_style)};
    if (m_style == books::BookStyle::B || m_style == books::BookStyle::D)
        s << books::incomeSQL(f, m_style) << books::expenseSQL(f, m_style);
    s += books::openingSQL(gCash, f.session, f.from, gSessionFrom, books::WithoutRow::Balance);
    QList<Query> out;
    for (const auto &q : s)
        out << Query{q.sql, q.binds};
    return out;
}

std::shared_ptr<report::Report> frm_rpt_DayBookReport::MakeReport(const QList<Recordset> &rows)
{
    using books::BookStyle;
    const bool withSubreports = m_style == BookStyle::B || m_style == BookStyle::D;
    const auto method = m_style == BookStyle::A   ? &Cls_Marlo::rpt_TransactionBookReport
                        : m_style == BookStyle::B ? &Cls_Marlo::rpt_CashBookReport
                        : m_style == BookStyle::C ? &Cls_Marlo::rpt_CashBookReportA
                                                  : &Cls_Marlo::rpt_CashBookReportB;
    const QString title = m_allVouchers ? QStringLiteral("Day Book Report") : QStringLiteral("Cash Book Report");
    const Decimal opening = books::openingOf(rows.mid(withSubreports ? 3 : 1));
    const double places = decimals();
    const QString caption = captionText({}, withSubreports ? QStringLiteral("Cash Book Report") : QString());
    auto r = newReport(method, title, rows.value(0), {caption, gLetterHeadFooter, QVariant::fromValue(opening), places});
    if (withSubreports) {
        const QStringList subreports{QStringLiteral("Sub_Income.rpt"), QStringLiteral("Sub_Expense.rpt")};
        for (int i = 0; i < subreports.size(); ++i) {
            report::Report &sub = r->openSubreport(subreports[i]);
            sub.setDataSource(rows.value(i + 1));
            sub.addCurrentValue(1, places);
        }
    }
    return r;
}

/*
 * Prints the movements of the cash account gCash in four styles, as a cash book or, with all
 * vouchers included, as a day book. PrepareReport lines up the statements as book, optional income
 * and expense, then opening, and the function it returns picks the recordsets by the same
 * positions. Whether the style has subreports decides where the opening starts, so both places
 * have to change together.
 */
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
    // The window therefore starts as a day book; clearing the box turns it into the cash book.
    ChK_AllVouchers->setChecked(true);
}

// Without a session the lines of every session would stand against no opening at all.
bool frm_rpt_DayBookReport::CheckShow()
{
    return sessionChosen(this);
}

ReportWindow::Build frm_rpt_DayBookReport::PrepareReport()
{
    using books::BookStyle;
    // The index is cast to BookStyle below, so BookStyles has to list the styles in the order of
    // the enumeration.
    const int index = books::BookStyles.indexOf(Cbo_Style->currentText());
    if (index < 0)
        return {};
    const BookStyle style = BookStyle(index);
    const bool allVouchers = ChK_AllVouchers->isChecked();
    const bool withSubreports = style == BookStyle::B || style == BookStyle::D;
    // session() is dereferenced untested; CheckShow has to have passed before.
    const books::BookFilters f{*session(), dtp_From->date(), dtp_To->date(), gCash, allVouchers};
    QList<books::Statement> s{books::cashBookSQL(f, style)};
    // Income and expense go between the book and the opening, as recordsets 1 and 2, and are
    // queried only for the styles that show them.
    if (withSubreports)
        s << books::incomeSQL(f, style) << books::expenseSQL(f, style);
    // The opening comes last in every style. It is asked for the same account, session and From as
    // the book, so that the two fit together.
    s += books::openingSQL(gCash, f.session, f.from, books::WithoutRow::Balance);
    // The last arm stands for Style D, the one style left at that point.
    const auto method = style == BookStyle::A   ? &Cls_Marlo::rpt_TransactionBookReport
                        : style == BookStyle::B ? &Cls_Marlo::rpt_CashBookReport
                        : style == BookStyle::C ? &Cls_Marlo::rpt_CashBookReportA
                                                : &Cls_Marlo::rpt_CashBookReportB;
    const QString title = allVouchers ? QStringLiteral("Day Book Report") : QStringLiteral("Cash Book Report");
    const double places = decimals();
    const QString caption = captionText({}, withSubreports ? QStringLiteral("Cash Book Report") : QString());
    return {queriesOf(s), [this, method, title, places, caption, withSubreports](const QList<Recordset> &rows) {
                // Style A has one statement ahead of the opening, so its recordsets start at 1;
                // Style B has book, income and expense at 0 to 2, so they start at 3.
                const Decimal opening = books::openingOf(rows.mid(withSubreports ? 3 : 1));
                auto r = newReport(method, title, rows.value(0), {caption, gLetterHeadFooter, QVariant::fromValue(opening), places});
                if (withSubreports) {
                    // In the order of the statements: Sub_Income.rpt takes recordset 1 and
                    // Sub_Expense.rpt recordset 2.
                    const QStringList subreports{QStringLiteral("Sub_Income.rpt"), QStringLiteral("Sub_Expense.rpt")};
                    for (int i = 0; i < subreports.size(); ++i) {
                        report::Report &sub = r->openSubreport(subreports[i]);
                        sub.setDataSource(rows.value(i + 1));
                        sub.addCurrentValue(1, places);
                    }
                }
                return r;
            }};
}

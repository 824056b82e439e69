/*
 * Uses the chosen style's index for both the check-in query and the report title, and attaches the
 * company logo query to the statement.
 */
#include "frm_rpt_CheckIn.h"

#include <QComboBox>

frm_rpt_CheckIn::frm_rpt_CheckIn(QWidget *parent)
    : LogoListWindow(QStringLiteral("mnuRptCheckIn"), QStringLiteral(" Check In List Report"), QStringLiteral("Check In List Report"),
                     {QStringLiteral("All Check In List  Report"), QStringLiteral("Exisiting Check In Report"),
                      QStringLiteral("Departure Check In Report")},
                     parent)
{
}

ReportWindow::Build frm_rpt_CheckIn::PrepareReport()
{
    static const QStringList titles{QStringLiteral("All Check In List Report"), QStringLiteral("Existing Check In List Report"),
                                    QStringLiteral("Departured Check In List Report")};
    // No selection (-1) counts as 0, the first style. The index is cast to CheckInStyle, so the
    // style names, the titles and that enum must keep one order.
    const int style = qMax(0, Cbo_Style->currentIndex());
    return {withLogoQuery(listrows::checkInSQL(listrows::CheckInStyle(style), filters())),
            listReport(&Cls_Marlo::rpt_CheckInA, titles.value(style), true)};
}

/*
 * Hands the check-out statement, with the logo query attached, to a fixed report and title, since
 * the window has a single style and no index to read.
 */
#include "frm_rpt_CheckOut.h"

frm_rpt_CheckOut::frm_rpt_CheckOut(QWidget *parent)
    : LogoListWindow(QStringLiteral("mnuRptCheckOut"), QStringLiteral(" Check Out List Report"),
                     QStringLiteral("Check Out List Report"), {QStringLiteral("All Check Out List  Report")}, parent)
{
}

ReportWindow::Build frm_rpt_CheckOut::PrepareReport()
{
    return {withLogoQuery(listrows::checkOutSQL(filters())),
            listReport(&Cls_Marlo::rpt_CheckOutA, QStringLiteral("All Check Out List Report"), true)};
}

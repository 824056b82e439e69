#include "frm_rpt_CheckOut.h"

frm_rpt_CheckOut::frm_rpt_CheckOut(QWidget *parent)
    : LogoListWindow(QStringLiteral("mnuRptCheckOut"), QStringLiteral(" Check Out List Report"),
                     QStringLiteral("Check Out List Report"), {QStringLiteral("All Check Out List  Report")}, parent)
{
}

QList<ReportWindow::Query> frm_rpt_CheckOut::ReportQueries()
{
    return withLogoQuery(listrows::checkOutSQL(filters()));
}

std::shared_ptr<report::Report> frm_rpt_CheckOut::MakeReport(const QList<Recordset> &rows)
{
    return listReport(&Cls_Marlo::rpt_CheckOutA, QStringLiteral("All Check Out List Report"), rowsWithLogo(rows));
}

#include "frm_rpt_CheckIn.h"

#include <QComboBox>

frm_rpt_CheckIn::frm_rpt_CheckIn(QWidget *parent)
    : LogoListWindow(QStringLiteral("mnuRptCheckIn"), QStringLiteral(" Check In List Report"), QStringLiteral("Check In List Report"),
                     {QStringLiteral("All Check In List  Report"), QStringLiteral("Exisiting Check In Report"),
                      QStringLiteral("Departure Check In Report")},
                     parent)
{
}

QList<ReportWindow::Query> frm_rpt_CheckIn::ReportQueries()
{
    m_style = qMax(0, Cbo_Style->currentIndex());
    return withLogoQuery(listrows::checkInSQL(listrows::CheckInStyle(m_style), filters()));
}

std::shared_ptr<report::Report> frm_rpt_CheckIn::MakeReport(const QList<Recordset> &rows)
{
    static const QStringList titles{QStringLiteral("All Check In List Report"), QStringLiteral("Existing Check In List Report"),
                                    QStringLiteral("Departured Check In List Report")};
    return listReport(&Cls_Marlo::rpt_CheckInA, titles.value(m_style), rowsWithLogo(rows));
}

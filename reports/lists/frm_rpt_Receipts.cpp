#include "frm_rpt_Receipts.h"

#include "config.h"

#include <QComboBox>

frm_rpt_Receipts::frm_rpt_Receipts(QWidget *parent)
    : StayListWindow(QStringLiteral("mnuRptReceipts"), QStringLiteral(" Advances / Refunds List Report"),
                     QStringLiteral("Advances / Refunds List Report"),
                     {QStringLiteral("Advance List Report"), QStringLiteral("Refunds List Report"),
                      QStringLiteral("Advance/Refund Report")},
                     parent)
{
}

QList<ReportWindow::Query> frm_rpt_Receipts::ReportQueries()
{
    m_style = qMax(0, Cbo_Style->currentIndex());
    const listrows::Statement s = listrows::receiptsSQL(listrows::ReceiptStyle(m_style), filters(), gCash);
    return {{s.sql, s.binds}};
}

std::shared_ptr<report::Report> frm_rpt_Receipts::MakeReport(const QList<Recordset> &rows)
{
    static const QStringList titles{QStringLiteral("Advances Summarize List Report"), QStringLiteral("Refunds Summarize List Report"),
                                    QStringLiteral("Advances / Refunds Summarize List Report")};
    return listReport(&Cls_Marlo::rpt_InvoiceAA, titles.value(m_style), rows.value(0));
}

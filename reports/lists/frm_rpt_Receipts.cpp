/*
 * Selects the receipts query and the report title by one style index and prints the advances, the
 * refunds or both on the same report layout.
 */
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

ReportWindow::Build frm_rpt_Receipts::PrepareReport()
{
    static const QStringList titles{QStringLiteral("Advances Summarize List Report"), QStringLiteral("Refunds Summarize List Report"),
                                    QStringLiteral("Advances / Refunds Summarize List Report")};
    // With nothing selected, -1 becomes 0, the advances. The index is cast to ReceiptStyle, so the
    // names, the titles and that enum must stay in step.
    const int style = qMax(0, Cbo_Style->currentIndex());
    const listrows::Statement s = listrows::receiptsSQL(listrows::ReceiptStyle(style), filters());
    return {queriesOf(QList<listrows::Statement>{s}), listReport(&Cls_Marlo::rpt_InvoiceAA, titles.value(style))};
}

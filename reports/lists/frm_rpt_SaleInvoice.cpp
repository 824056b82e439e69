/*
 * Adds a bill number box to the shared invoice list; its text reaches the query through the
 * billNo() override, which the base class calls in PrepareReport. The area and unit lists are
 * created hidden and outside the filter grid, and their choice does not enter the query.
 */
#include "frm_rpt_SaleInvoice.h"

#include "numerickeyfilter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

frm_rpt_SaleInvoice::frm_rpt_SaleInvoice(QWidget *parent)
    : InvoiceListWindow(listrows::InvoiceKind::Sale,
                        {QStringLiteral("mnuRptSalelist"), QStringLiteral(" Service Invoice Report"),
                         QStringLiteral("Service Invoice Report"),
                         {QStringLiteral("Sales Summarize Report"), QStringLiteral("Sales Detail Report")},
                         {QStringLiteral("Service Invoice Summarize Report"), QStringLiteral("Service Invoice Detail Report")}},
                        parent)
{
    txt_VNo = new QLineEdit(Frame1);
    txt_VNo->setObjectName(QStringLiteral("txt_VNo"));
    txt_VNo->setAlignment(Qt::AlignCenter);
    txt_VNo->setMaxLength(10);
    txt_VNo->setMaximumWidth(80);
    auto *billLabel = new QLabel(QStringLiteral("Bill # :"), Frame1);
    billLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filterGrid()->addWidget(billLabel, 0, 2);
    filterGrid()->addWidget(txt_VNo, 0, 3);
    NumericKeyFilter::install(txt_VNo);
    NumericKeyFilter::install(txt_AccountNo);

    dbc_Area = new DataList(true, Frame1);
    dbc_Area->setObjectName(QStringLiteral("dbc_Area"));
    dbc_Area->hide();
    dbc_Unit = new DataList(true, Frame1);
    dbc_Unit->setObjectName(QStringLiteral("dbc_Unit"));
    dbc_Unit->hide();
    // Clears the unit's text when the area changes, so that no unit of the former area stays
    // shown. The rows are not reloaded here; PopulateUnits does that.
    connect(dbc_Area, &QComboBox::currentIndexChanged, dbc_Unit, [this] { dbc_Unit->setEditText(QString()); });
}

void frm_rpt_SaleInvoice::PopulateUnits()
{
    // nullopt leaves the area condition out, so units of all areas are listed.
    const std::optional<qint64> area = dbc_Area->hasSelection() ? std::optional<qint64>(dbc_Area->keyValue().toLongLong()) : std::nullopt;
    dbc_Unit->setRows(listrows::unitsSQL(area).run(connection()), QStringLiteral("UnitName"), QStringLiteral("UnitID"));
}

// Passes the raw text on; listrows::billVoucherNo reads the number from it and decides whether
// there is a bill to filter by.
QString frm_rpt_SaleInvoice::billNo() const
{
    return txt_VNo->text();
}

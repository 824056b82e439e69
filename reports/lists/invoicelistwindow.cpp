/*
 * Runs both invoice lists from one window: the subclass supplies the kind and the texts, the kind
 * selects the item list and the documents, and the style selects summary or detail. PrepareReport
 * gathers the controls into InvoiceFilters and chooses statement, report layout and title
 * together.
 */
#include "invoicelistwindow.h"

#include "config.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>

InvoiceListWindow::InvoiceListWindow(listrows::InvoiceKind kind, const Texts &texts, QWidget *parent)
    : ListWindow(texts.menuKey, texts.caption, texts.heading, parent), m_kind(kind), m_titles(texts.titles)
{
    Cbo_Style = addStyles(texts.styles);
    m_items = new ItemSelector(Frame1, false);
    dbc_Item = m_items->dbc_Item;
    auto *itemLabel = new QLabel(QStringLiteral("Item :"), Frame1);
    itemLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filterGrid()->addWidget(itemLabel, 1, 0);
    filterGrid()->addWidget(dbc_Item, 1, 1);
    placeAccountSelector(1, 2);
}

void InvoiceListWindow::FillCombo()
{
    ReportWindow::FillCombo();
    m_items->setItems(listrows::invoiceItemsSQL(m_kind).run(connection()));
}

ReportWindow::Build InvoiceListWindow::PrepareReport()
{
    // Index 1 is the detail; any other value, -1 included, gives the summary. Query, layout and
    // title below follow this one flag and so cannot disagree.
    const bool detail = Cbo_Style->currentIndex() == 1;
    const listrows::InvoiceFilters f{session(), m_items->item(),
                                     dbc_AccountTitle->hasSelection() ? std::optional<qint64>(dbc_AccountTitle->keyValue().toLongLong())
                                                                      : std::nullopt,
                                     billNo(), dtp_From->date(), dtp_To->date()};
    return {queriesOf(QList<listrows::Statement>{listrows::invoiceSQL(m_kind, detail, f)}),
            listReport(detail ? &Cls_Marlo::rpt_InvoiceB : &Cls_Marlo::rpt_InvoiceAA, m_titles.value(detail ? 1 : 0))};
}

QStringList InvoiceListWindow::ownCaptionParts() const
{
    // Tests for a selection just as ItemSelector::item() does, so the caption names an item
    // exactly when the query filters by one.
    return dbc_Item->hasSelection() ? QStringList{QStringLiteral("Item: ") + dbc_Item->currentText()} : QStringList{};
}

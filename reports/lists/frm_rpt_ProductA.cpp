/*
 * Places the product filters, fills their lists and turns the choices into one statement and the
 * report that prints its rows. The index of the style list is cast to listrows::ProductStyle, and
 * that one value selects both the SQL and the report layout. Group, code and item controls belong
 * to the shared ItemSelector; the window keeps pointers to the same widgets. FillCombo must load
 * the groups before the items, CheckShow stops a ledger without an item, and PrepareReport returns
 * an empty Build when no statement can be made.
 */
#include "frm_rpt_ProductA.h"

#include "config.h"
#include "msgbox.h"
#include "reportframe.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The row index is cast to listrows::ProductStyle, so a name moved here without moving the
// enumerator would run another style's query under this name.
const QStringList kStyles{QStringLiteral("Products Detail Report"), QStringLiteral("Product Wise Detail Report"),
                          QStringLiteral("Product Wise Ledger Report"), QStringLiteral("Product Wise Summarize Report A"),
                          QStringLiteral("Product Wise Summarize Report B"), QStringLiteral("Product Wise Gross Profit Report"),
                          QStringLiteral("Group Wise Summarize Report")};
const QString kDefaultStyle = QStringLiteral("Product Wise Ledger Report");

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

frm_rpt_ProductA::frm_rpt_ProductA(QWidget *parent)
    : ReportWindow(QStringLiteral("mnuRptProductA"), QStringLiteral("  Product Wise Reports"), QStringLiteral("Product Wise Reports"),
                   parent)
{
    hideBusinessUnit();
    Cbo_Style = addStyleList(QStringLiteral("Cbo_Style"), kStyles, &kDefaultStyle);
    m_items = new ItemSelector(Frame1, true);
    dbc_Group = m_items->dbc_Group;
    txt_ItemCode = m_items->txt_ItemCode;
    dbc_Item = m_items->dbc_Item;
    Cbo_All = new QComboBox(Frame1);
    Cbo_All->setObjectName(QStringLiteral("Cbo_All"));
    QGridLayout *g = filterGrid();
    g->addWidget(label(QStringLiteral("Group :"), Frame1), 1, 0);
    g->addWidget(dbc_Group, 1, 1);
    g->addWidget(label(QStringLiteral("Type :"), Frame1), 0, 2);
    g->addWidget(Cbo_All, 0, 3);
    g->addWidget(label(QStringLiteral("Item :"), Frame1), 1, 2);
    g->addWidget(txt_ItemCode, 1, 3);
    g->addWidget(dbc_Item, 1, 4, 1, 2);
}

void frm_rpt_ProductA::FillCombo()
{
    ReportWindow::FillCombo();
    m_items->setGroups(listrows::groupsSQL().run(connection()));
    Cbo_All->clear();
    Cbo_All->addItems({QStringLiteral("Purchase View"), QStringLiteral("Sales View"), QStringLiteral("Sale Return")});
    // Index 1 is the sales view, so a freshly filled window reports the SI lines. PrepareReport
    // casts the index to VoucherType, which must keep the order of these three entries.
    Cbo_All->setCurrentIndex(1);
    PopulateItems();
}

void frm_rpt_ProductA::PopulateItems()
{
    // Reads the group at the moment of the call; without one the condition is dropped and the
    // items of all groups are listed.
    m_items->setItems(listrows::productItemsSQL(m_items->group()).run(connection()));
}

void frm_rpt_ProductA::Activated()
{
    focusIfEnabled(dbc_Item);
}

// Tells the user why nothing is shown and moves the focus to the item list; PrepareReport alone
// would just return an empty Build, since productSQL gives no statement for such a ledger.
bool frm_rpt_ProductA::CheckShow()
{
    // The ledger of no item would show some other item's lines.
    if (Cbo_Style->currentIndex() == int(listrows::ProductStyle::Ledger) && !m_items->item()) {
        ui::message(QStringLiteral("Please Select A Valid Item To View its Transactions."), QString(), ui::Icon::Information,
                    QMessageBox::Ok, this);
        focusIfEnabled(dbc_Item);
        return false;
    }
    return true;
}

ReportWindow::Build frm_rpt_ProductA::PrepareReport()
{
    using S = listrows::ProductStyle;
    // Must come before the cast below, as -1 (no selection) is no ProductStyle.
    if (Cbo_Style->currentIndex() < 0)
        return {};
    const S style = S(Cbo_Style->currentIndex());
    const listrows::ProductFilters f{session(),
                                     m_items->group(),
                                     m_items->item(),
                                     listrows::VoucherType(qMax(0, Cbo_All->currentIndex())),
                                     dtp_From->date(),
                                     dtp_To->date()};
    const auto s = listrows::productSQL(style, f);
    if (!s)
        return {};
    // The item is named only when one is chosen: code 12 and name Soap give "A/c Title : 12 -
    // Soap". Both texts go into one arg() call, so a percent sign in the item name is not taken
    // for a marker.
    const QString caption = reportframe::captionText(
        {}, QString(),
        f.item ? QStringList{QStringLiteral("A/c Title : %1 - %2").arg(txt_ItemCode->text(), dbc_Item->currentText())} : QStringList{},
        f.from, f.to);
    // Style and caption are copied into the lambda, so the heading keeps the choices that built
    // the query even if the controls change before the rows arrive.
    return {queriesOf(QList<listrows::Statement>{*s}), [this, style, caption](const QList<Recordset> &rows) -> std::shared_ptr<report::Report> {
                // value(0) yields an empty Recordset when the list holds none, where at(0) would
                // be out of range.
                const Recordset &r = rows.value(0);
                switch (style) {
                case S::Detail:
                    return newReport(&Cls_Marlo::rpt_InvoiceC, QStringLiteral("Product Wise Detail Report"), r, {caption, gLetterHeadFooter});
                case S::ItemDetail:
                    return newReport(&Cls_Marlo::rpt_InvoiceD, QStringLiteral("Product Wise Detail Report"), r, {caption, gLetterHeadFooter});
                case S::Ledger:
                    // Parameters are positional and differ by report: this one takes the
                    // letterhead flag first and the caption last.
                    return newReport(&Cls_Marlo::rpt_ProductLedger, QStringLiteral("Product Wise Ledger Report"), r,
                                     {gLetterHeadFooter, qint16(0), qint16(2), caption});
                case S::SummaryA:
                    return newReport(&Cls_Marlo::rpt_ProductSummary, QStringLiteral("Product Wise Summarize Report"), r,
                                     {caption, gLetterHeadFooter});
                case S::SummaryB:
                    return newReport(&Cls_Marlo::rpt_InvoiceE, QStringLiteral("Product Wise Summarize Report"), r, {caption, gLetterHeadFooter});
                case S::GrossProfit:
                    return newReport(&Cls_Marlo::rpt_ItemCost, QStringLiteral("Product Wise Gross Profit Report"), r,
                                     {caption, gLetterHeadFooter, false, qint16(0)});
                case S::GroupSummary:
                    return newReport(&Cls_Marlo::rpt_InvoiceF, QStringLiteral("Group Wise Summarize Report"), r, {caption, gLetterHeadFooter});
                }
                return nullptr;
            }};
}

/*
 * Collects items with a label count in a grid and prints them as bar-code stickers. An entry is
 * found by its code, by its name or through the item search, and the code, item and quantity boxes
 * are kept in step whichever way is used. Adding moves the entry into the grid, and clicking a row
 * moves it back into the boxes. The grid is the only store of the list: checks, total and printing
 * read it afresh through labelRows. While m_filling is set, the combo handlers ignore changes, so
 * code that fills or selects must set it and reset it afterwards.
 */
#include "frm_BarCodePrint.h"
#include "ui_frm_BarCodePrint.h"

#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "decimal.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "numerickeyfilter.h"
#include "printing.h"
#include "search.h"

#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
const QString kFirstClear = QStringLiteral("First Clear the above entry....");
}

frm_BarCodePrint::frm_BarCodePrint(QWidget *parent) : RecordWindow(parent), ui(new Ui::frm_BarCodePrintFields)
{
    ui->setupUi(this);
    setRightsKey(QStringLiteral("mnuBarCodePrint"));
    setWindowTitle(QStringLiteral(" Bar Code Stickers Printing"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(235, 235, 235));
    setPalette(pal);
    attachStatusBar(ui->stb_Message);
    ui->Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->Grid->verticalHeader()->hide();
    // completer() exists only while the combo is editable, so dbc_Item has to stay editable in the
    // form design.
    ui->dbc_Item->completer()->setCompletionMode(QCompleter::PopupCompletion);
    ui->dbc_Item->completer()->setFilterMode(Qt::MatchStartsWith);
    NumericKeyFilter::install(ui->txt_Code);
    NumericKeyFilter::install(ui->txt_QtyUsed, QStringLiteral("."));
    // These four boxes need eventFilter for leaving a list, selecting text on entry and opening
    // the item search.
    for (QWidget *w : {static_cast<QWidget *>(ui->dbc_Item), static_cast<QWidget *>(ui->dbc_Group),
                       static_cast<QWidget *>(ui->txt_Code), static_cast<QWidget *>(ui->txt_QtyUsed)})
        w->installEventFilter(this);
    SetLabelGridColumns();

    // A new group empties the entry first, because the item chosen before may not be in the
    // refilled list.
    connect(ui->dbc_Group, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling) return;
        ui->txt_Code->clear();
        ui->dbc_Item->setEditText(QString());
        ui->txt_QtyUsed->clear();
        PopulateItems();
    });
    // textEdited fires for the user's typing only, not for setText. That lets showItem and
    // takeRowBack write the code without starting another lookup.
    connect(ui->txt_Code, &QLineEdit::textEdited, this, [this] { codeTyped(); });
    connect(ui->dbc_Item, &QComboBox::editTextChanged, this, [this] { itemChanged(); });
    connect(ui->dbc_Item, &QComboBox::activated, this, [this] { itemChanged(); });
    connect(ui->txt_QtyUsed, &QLineEdit::returnPressed, this, [this] { addEntry(); });
    connect(ui->cmd_AddEntry, &QPushButton::clicked, this, [this] { addEntry(); });
    connect(ui->cmd_ClearEntry, &QPushButton::clicked, this, [this] {
        clearEntry();
        focusIfEnabled(ui->txt_Code);
    });
    connect(ui->Grid, &QTableWidget::cellClicked, this, [this](int row, int) { takeRowBack(row); });
    // PrintLabels returns early on several paths, so the buttons are restored here, after it.
    // Print goes back to what the user's rights allow, not simply to enabled.
    connect(ui->cmd_Print, &QPushButton::clicked, this, [this] {
        ui->cmd_Print->setEnabled(false);
        ui->chk_AutoPrint->setEnabled(false);
        PrintLabels();
        ui->chk_AutoPrint->setEnabled(true);
        ui->cmd_Print->setEnabled(allowed(QStringLiteral("PRINT")));
    });
}

// Defined here, where the Ui class is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
frm_BarCodePrint::~frm_BarCodePrint() = default;

void frm_BarCodePrint::SetLabelGridColumns()
{
    // The column order is a contract with addEntry and labelRows: 0 is the item's ID, 1 the code,
    // 2 the name, 3 the number of labels. The ID column has width 0 and is there for the code to
    // read.
    GridColumns(ui->Grid, {QStringLiteral("ID"), 0, 4, QStringLiteral("Code"), 1050, 4, QStringLiteral("Item Name"), 6050, 1,
                           QStringLiteral("No.Of.Labels"), 1850, 4});
    QHeaderView *header = ui->Grid->horizontalHeader();
    header->setMinimumHeight(qRound(header->sizeHint().height() * 1.5));
    ui->Grid->setWordWrap(true);
}

void frm_BarCodePrint::FirstLoad()
{
    CenterForm(this);
    installEnterMovesFocus(this);
    setStatus(QStringLiteral("Bar Code Stickers Printing Utility..."));
    // The lists are filled before the mode is set and the focus placed, so the user starts on a
    // complete window.
    FillSheetAndGroups();
    CalcTotalLabels();
    Mode = SetMode(Browse);
    focusIfEnabled(ui->txt_Code);
}

void frm_BarCodePrint::Activated()
{
    focusIfEnabled(ui->txt_Code);
}

// Every mode change sets Print again from the PRINT right, then leaves the rest to the base class.
int frm_BarCodePrint::SetMode(int mode)
{
    ui->cmd_Print->setEnabled(allowed(QStringLiteral("PRINT")));
    return RecordWindow::SetMode(mode);
}

void frm_BarCodePrint::FillSheetAndGroups()
{
    // Keeps the group handler quiet while entries are added. Otherwise the first addItem, which
    // makes entry 0 current, would already refill the items.
    m_filling = true;
    ui->Cbo_Sheet->clear();
    for (const labels::SheetStyle &s : labels::sheetStyles())
        ui->Cbo_Sheet->addItem(s.text);
    ui->Cbo_Sheet->setCurrentIndex(labels::DefaultSheet);
    ui->dbc_Group->clear();
    try {
        const Recordset rs = connection().query(
            QStringLiteral("SELECT GroupID, GroupName FROM Groups WHERE Discontinue = 0 ORDER BY GroupName"));
        // An empty first entry (no group) takes the item list back to every group.
        if (rs.rowCount() > 0)
            ui->dbc_Group->addItem(QString());
        // The ID travels as the entry's data. The empty entry above has none, so its currentData()
        // is invalid, and that is what PopulateItems takes as no group.
        for (int r = 0; r < rs.rowCount(); ++r)
            ui->dbc_Group->addItem(rs.text(r, QStringLiteral("GroupName")), rs.integer(r, QStringLiteral("GroupID")));
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    ui->dbc_Group->setCurrentIndex(-1);
    m_filling = false;
    // Called directly, since the group's own signal was suppressed above. With index -1 there is
    // no group, so the items of all groups are listed.
    PopulateItems();
}

void frm_BarCodePrint::PopulateItems()
{
    m_filling = true;
    ui->dbc_Item->clear();
    QString sql = QStringLiteral("SELECT ItemID, ItemName FROM vw_Items WHERE Discontinue = 0 ");
    QVariantList binds;
    // With group 7 chosen the query gains " AND GroupID = ?" and binds 7; with no group it has
    // neither, and binds stays empty.
    if (ui->dbc_Group->currentData().isValid()) {
        sql += QStringLiteral(" AND GroupID = ?");
        binds << ui->dbc_Group->currentData();
    }
    sql += QStringLiteral(" ORDER BY ItemName");
    try {
        const Recordset rs = connection().query(sql, binds);
        for (int r = 0; r < rs.rowCount(); ++r)
            ui->dbc_Item->addItem(rs.text(r, QStringLiteral("ItemName")), rs.integer(r, QStringLiteral("ItemID")));
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    // Filling an empty combo selects its first entry by itself, so the selection and the text are
    // cleared before the handlers listen again.
    ui->dbc_Item->setCurrentIndex(-1);
    ui->dbc_Item->setEditText(QString());
    m_filling = false;
}

// Gives the chosen item's ID, or 0 for none. The index alone is not enough: in an editable combo
// it can stay on the old entry while the user types something else, so the text must match the
// entry exactly, case included.
qint64 frm_BarCodePrint::selectedItem() const
{
    const int i = ui->dbc_Item->currentIndex();
    if (i < 0 || ui->dbc_Item->itemText(i) != ui->dbc_Item->currentText())
        return 0;
    return ui->dbc_Item->itemData(i).toLongLong();
}

// Selects by ID without running itemChanged, so the caller's code and quantity boxes are left
// alone. An ID that is not in the list, such as the 0 callers pass for none, gives index -1 and an
// empty text.
void frm_BarCodePrint::selectItem(qint64 itemId)
{
    m_filling = true;
    const int i = ui->dbc_Item->findData(itemId);
    ui->dbc_Item->setCurrentIndex(i);
    if (i < 0)
        ui->dbc_Item->setEditText(QString());
    m_filling = false;
}

// Fills the code and proposes the item's Opening as the number of labels; an empty result clears
// both boxes. The item combo is not touched.
void frm_BarCodePrint::showItem(const Recordset &rs)
{
    if (rs.isEmpty()) {
        ui->txt_Code->clear();
        ui->txt_QtyUsed->clear();
        return;
    }
    ui->txt_Code->setText(rs.text(0, QStringLiteral("ItemCode")));
    ui->txt_QtyUsed->setText(rs.decimal(0, QStringLiteral("Opening")).toString());
}

// Runs at each keystroke: typing 105 looks up 1, then 10, then 105, and the item and quantity
// follow each result. Text that is empty or not a whole number, or a code without an item, clears
// those two but leaves the typed code, so the user can go on typing.
void frm_BarCodePrint::codeTyped()
{
    const QString code = ui->txt_Code->text().trimmed();
    qint64 n = 0;
    if (code.isEmpty() || !accounts::parseWhole(code, &n)) {
        selectItem(0);
        ui->txt_QtyUsed->clear();
        return;
    }
    try {
        const Recordset rs = connection().query(
            QStringLiteral("SELECT ItemID, ItemCode, Opening FROM vw_Items WHERE ItemCode = ? AND Type = 1"), {n});
        if (rs.isEmpty()) {
            selectItem(0);
            ui->txt_QtyUsed->clear();
            return;
        }
        selectItem(rs.integer(0, QStringLiteral("ItemID")));
        ui->txt_QtyUsed->setText(rs.decimal(0, QStringLiteral("Opening")).toString());
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

void frm_BarCodePrint::itemChanged()
{
    // The window's own changes of the list are not the user's choice.
    if (m_filling)
        return;
    // The search ignores case while selectedItem does not. If the list has "Sugar" and the user
    // types "sugar", setCurrentIndex puts the list's spelling in the box, and selectedItem then
    // returns its ID. The flag stops that change of text from calling this method again.
    if (!selectedItem()) {
        // A name typed in full picks its item.
        const int i = ui->dbc_Item->findText(ui->dbc_Item->currentText(), Qt::MatchFixedString);
        if (i >= 0 && !ui->dbc_Item->currentText().isEmpty()) {
            m_filling = true;
            ui->dbc_Item->setCurrentIndex(i);
            m_filling = false;
        }
    }
    const qint64 id = selectedItem();
    if (!id) {
        // An unfinished or unknown name must not keep the code and quantity of the item shown
        // before.
        showItem({});
        return;
    }
    try {
        showItem(connection().query(QStringLiteral("SELECT ItemID, ItemCode, Opening FROM vw_Items WHERE ItemID = ? AND Type = 1"),
                                    {id}));
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

void frm_BarCodePrint::pickItem()
{
    // An empty list means no group was chosen; otherwise the search gets the one selected group,
    // as the combo's own list does.
    QList<qint64> groups;
    if (ui->dbc_Group->currentData().isValid())
        groups << ui->dbc_Group->currentData().toLongLong();
    const picklist::Result r = ItemNameSearch(std::nullopt, groups, this);
    if (r.failed()) {
        ui::error(r.error);
        return;
    }
    if (!r.picked())
        return;
    // selectItem suppresses the change signal, so itemChanged is called by hand below to load the
    // code and quantity. A search closed without a choice returned above and leaves the entry as
    // it was.
    selectItem(r.value.toLongLong());
    ui->dbc_Item->setFocus(Qt::OtherFocusReason);
    itemChanged();
}

bool frm_BarCodePrint::IsItemListed(qint64 itemId) const
{
    for (const labels::LabelRow &r : labelRows())
        if (r.itemId == itemId)
            return true;
    return false;
}

QList<labels::LabelRow> frm_BarCodePrint::labelRows() const
{
    QList<labels::LabelRow> rows;
    for (int r = 0; r < ui->Grid->rowCount(); ++r) {
        // A cell without an item reads as empty text, which becomes 0 in the ID and count columns.
        auto text = [&](int c) { return ui->Grid->item(r, c) ? ui->Grid->item(r, c)->text() : QString(); };
        rows.append({text(0).toLongLong(), text(1), text(2), text(3).toInt()});
    }
    return rows;
}

// Sums the whole grid again instead of adjusting a running figure, so it must be called after rows
// are added or removed.
void frm_BarCodePrint::CalcTotalLabels()
{
    ui->txt_Total->setText(QString::number(labels::CalcTotalLabels(labelRows())));
}

void frm_BarCodePrint::addEntry()
{
    const qint64 id = selectedItem();
    // checkAdd sees the rows already listed, the item (0 for none), the count as typed and the
    // sheet. Its refusal also names the field, which decides where the focus goes.
    const labels::Refusal r = labels::checkAdd(labelRows(), id, ui->txt_QtyUsed->text(), ui->Cbo_Sheet->currentText());
    if (r.refused()) {
        ui::message(r.message, {}, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(r.field == labels::Refusal::Item ? static_cast<QWidget *>(ui->dbc_Item) : ui->txt_QtyUsed);
        return;
    }
    int count = 0;
    // Only text that checkAdd has accepted gets here, so the result of the parse is not tested.
    labels::parseCount(ui->txt_QtyUsed->text(), &count);
    const int row = ui->Grid->rowCount();
    ui->Grid->insertRow(row);
    const QStringList cells{QString::number(id), ui->txt_Code->text(), ui->dbc_Item->currentText(), QString::number(count)};
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment(gridColumnAlignment(ui->Grid, c));
        ui->Grid->setItem(row, c, item);
    }
    CalcTotalLabels();
    // The entry is emptied only after the row is in the grid, since the cells are taken from these
    // boxes. takeRowBack also needs them empty.
    clearEntry();
    focusIfEnabled(ui->txt_Code);
}

void frm_BarCodePrint::clearEntry()
{
    ui->txt_Code->clear();
    selectItem(0);
    ui->txt_QtyUsed->clear();
}

void frm_BarCodePrint::takeRowBack(int row)
{
    // Taking a row back overwrites all three boxes, so an entry still in progress has to be added
    // or cleared first.
    if (!ui->txt_Code->text().isEmpty() || !ui->dbc_Item->currentText().isEmpty() || !ui->txt_QtyUsed->text().isEmpty()) {
        ui::message(kFirstClear, {}, ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    if (row >= 0 && row < ui->Grid->rowCount()) {
        const labels::LabelRow r = labelRows().at(row);
        ui->txt_Code->setText(Decimal::leading(r.code).toString());
        // As selectItem does not start itemChanged, the count written next is the row's own: a row
        // of 12 labels comes back with 12, not with the item's Opening.
        selectItem(r.itemId);
        ui->txt_QtyUsed->setText(QString::number(r.count));
        // The row is moved, not copied. It was read into r beforehand, because its cells are gone
        // after this.
        ui->Grid->removeRow(row);
    }
    CalcTotalLabels();
    focusIfEnabled(ui->txt_Code);
}

void frm_BarCodePrint::PrintLabels()
{
    const QString sheet = ui->Cbo_Sheet->currentText();
    const QList<labels::LabelRow> rows = labelRows();
    if (const labels::Refusal r = labels::checkPrint(rows, sheet); r.refused()) {
        ui::message(r.message, {}, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(ui->txt_QtyUsed);
        return;
    }
    // The pointer is used below without a test, so each name offered in Cbo_Sheet must be one that
    // sheetStyle finds.
    const labels::SheetStyle *style = labels::sheetStyle(sheet);
    Recordset stickers;
    labels::Refusal unprintable;
    try {
        // Problems come back in two ways: a failure throws, while a row that cannot become a
        // sticker is reported through unprintable.
        stickers = labels::stickerRows(connection(), rows, {sheet, ui->Chk_Company->isChecked(), gBarCode, gCompanyName},
                                       &unprintable);
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    // Said before anything prints (Auto Print included): such a sticker has an empty bar area.
    if (unprintable.refused()) {
        ui::message(unprintable.message, {}, ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    printing::PrintJob job;
    job.method = style->method;
    job.title = labels::ReportTitle;
    job.parameters = style->parameters(gCompanyName);
    job.companyNameFirst = false;
    job.autoPrint = ui->chk_AutoPrint->isChecked();
    job.zoom = 120;
    printing::printReport(stickers, job);
}

bool frm_BarCodePrint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // A list left with nothing chosen shows nothing.
        if (watched == ui->dbc_Item && !selectedItem())
            ui->dbc_Item->setEditText(QString());
        if (watched == ui->dbc_Group && ui->dbc_Group->currentIndex() < 0)
            ui->dbc_Group->setEditText(QString());
    } else if (event->type() == QEvent::FocusIn) {
        // Queued so that it runs after the current focus event has been dealt with, whose own
        // handling could otherwise change the selection.
        if (watched == ui->txt_Code || watched == ui->txt_QtyUsed)
            QMetaObject::invokeMethod(watched, "selectAll", Qt::QueuedConnection);
    } else if (event->type() == QEvent::KeyPress && watched == ui->dbc_Item) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // F1 opens the search at any time, Enter only while no item is chosen. With an item
        // chosen, Enter goes on to the base class.
        if (key == Qt::Key_F1 || ((key == Qt::Key_Return || key == Qt::Key_Enter) && !selectedItem())) {
            pickItem();
            return true;
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

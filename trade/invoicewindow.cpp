/*
 * Drives the entry window of every invoice kind from one KindInfo: the constructor creates the
 * boxes the kind has, hands settings and grid to DocumentWindow, then connects the edits. An item
 * typed or picked fills the entry row through showItem and ComputeLineAmount, and CalcTotals turns
 * the grid's lines into the totals column. The boxes themselves are the state: each step reads its
 * numbers back from their text with readBox, so a rate must be written before its amount, and a
 * total before what follows from it. To check, save or update, entry() gathers the boxes into an
 * invoices::Entry, and the invoices functions do the rest. Boxes that a kind lacks stay null,
 * which is why shared code tests the optional ones.
 */
#include "invoicewindow.h"

#include "core/clock.h"
#include "config.h"
#include "db.h"
#include "documents.h"
#include "formhelpers.h"
#include "itemsdb.h"
#include "msgbox.h"
#include "documentquery.h"
#include "numerickeyfilter.h"
#include "ui/numberbox.h"
#include "search.h"
#include "stays.h"
#include "windowhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <tuple>

using invoices::Kind;
using invoices::readBox;
using invoices::writeNumber;

namespace {

const QColor kLightYellow(255, 255, 192), kLightGreen(192, 255, 192), kPink(255, 192, 255);

// The object name is more than a label: eventFilter decides by its "txt_" beginning which line
// edits select their text on focus, so a new box needs a name of that form to behave like the
// others.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A maxLength of 0 leaves Qt's own generous limit in place. That suits boxes such as txt_Amount,
// which the program fills.
QLineEdit *box(const char *name, int maxLength = 0, Qt::Alignment align = Qt::AlignLeft)
{
    auto *b = named(new QLineEdit, name);
    if (maxLength > 0)
        b->setMaxLength(maxLength);
    b->setAlignment(align | Qt::AlignVCenter);
    return b;
}

// A totals box: borderless, centred, large white figures on its own ground colour.
// A box the program fills has no length limit, so that no total is ever cut.
QLineEdit *totalBox(const char *name, const QColor &ground, bool readOnly, int maxLength = 9)
{
    auto *b = box(name, readOnly ? 0 : maxLength, Qt::AlignCenter);
    b->setText(QStringLiteral("0"));
    b->setFrame(false);
    QFont f(QStringLiteral("MS Sans Serif"), 20, QFont::Bold);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("background: rgb(%1, %2, %3); color: white;").arg(ground.red()).arg(ground.green()).arg(ground.blue()));
    if (readOnly) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::ClickFocus);     // no tab stop, a click still focuses it
    }
    return b;
}

// The entry of a data combo whose text is shown, or -1 when the text matches none.
int selectedIndex(const QComboBox *combo)
{
    // In an editable combo the current index can lag behind what is being typed, so the shown text
    // decides: it must equal an entry completely, and half a name counts as no choice. A combo
    // that can't be edited has only its index to go by.
    if (!combo->isEditable())
        return combo->currentIndex();
    return combo->currentText().isEmpty() ? -1 : combo->findText(combo->currentText(), Qt::MatchExactly);
}

// A null QVariant means nothing is chosen. Callers test isNull() rather than compare with 0.
QVariant selectedValue(const QComboBox *combo)
{
    const int i = selectedIndex(combo);
    return i < 0 ? QVariant() : combo->itemData(i);
}

// Chooses the entry that carries this value. Null, or a value the list does not hold, leaves
// nothing chosen; the edit text is then emptied too, because selectedIndex goes by the text and
// would otherwise still find the old entry.
void setBound(QComboBox *combo, const QVariant &value)
{
    const int i = value.isNull() ? -1 : combo->findData(value.toLongLong());
    combo->setCurrentIndex(i);
    if (i < 0 && combo->isEditable())
        combo->setEditText(QString());
}

// Qt makes the first entry added to an empty combo the current one, so the closing setBound is
// what leaves the list with nothing chosen. A caller wanting a default sets it afterwards.
void fillList(QComboBox *combo, const Recordset &rs, const QString &value, const QString &text)
{
    combo->clear();
    for (int r = 0; r < rs.rowCount(); ++r)
        combo->addItem(rs.text(r, text), rs.integer(r, value));
    setBound(combo, {});
}

QString number(const Decimal &d) { return writeNumber(d); }

} // namespace

InvoiceWindow::InvoiceWindow(Kind kind, QWidget *parent) : DocumentWindow(parent), m_kind(kind)
{
    const invoices::KindInfo &k = kindInfo();
    // Has to come before everything below: the settings, filters and connections all use the box
    // pointers that buildFields sets.
    buildFields();

    DocumentSettings s;
    s.windowTitle = k.windowTitle;
    s.caption = k.caption;
    s.menuKey = k.menuKey;
    s.prefix = k.prefix;
    // Every session's invoices of the kind.
    s.baseSQL = documentsOfKind(k.prefix);
    s.startChecks = {
        {QStringLiteral("SessionInfo"), QStringLiteral("No Accounting Session is Strarted. Please First Strart A New Session.")},
        {QStringLiteral("Employees"), QStringLiteral("No Salesman is Defined. Please First Make At least One Salesman.")},
        {QStringLiteral("Items"), QStringLiteral("No Product is Defined. Please First Make At least One Product.")}};
    s.printStyles = k.printStyles;
    s.printZoom = 150;
    s.arrowMoveButtons = true;
    // This column order is shared by showDocument, entryLine, takeBackLine and gridLines, which
    // address a line's values by position: 0 ItemID, 1 code, 2 title, 3 quantity, 4 rate, 5
    // amount. Moving a column means changing all of them together.
    const QStringList captions{QStringLiteral("ItemID"), QStringLiteral("Code"), QStringLiteral("Item Title"),
                               QStringLiteral("Qty"), QStringLiteral("Rate"), QStringLiteral("Amount")};
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignRight};
    for (int c = 0; c < 6; ++c)
        s.lineColumns << DocumentLines::Column{captions.at(c), k.gridWidths.at(c), aligns[c] | Qt::AlignVCenter};
    // Duplicates are found on the ItemID column, whose text must have the same form as
    // entryKeyText: plain digits from QString::number.
    s.duplicateColumn = 0;
    s.duplicateMessage = QStringLiteral("This Product has Been Already Entered...");
    s.visibleLines = 12;
    s.takeBackKeepsGridFocus = true;
    // The purchase rests on yellow and turns green on focus; the other kinds do the reverse.
    // buildFields picks its ground colour by the same test, so the two have to be changed
    // together.
    s.restColour = kind == Kind::Purchase ? kLightYellow : kLightGreen;
    s.focusColour = kind == Kind::Purchase ? kLightGreen : kLightYellow;
    if (kind != Kind::SaleReturn)
        s.defaultRemarks = [kind](const QString &n) { return invoices::defaultRemarks(kind, n); };
    if (kind == Kind::Services) {
        // A check-out's bill holds the services invoice: it stays as it was settled.
        s.settled = &invoices::isSettled;
        s.settledMessage = QStringLiteral("This Invoice is Settled in a CheckOut Voucher and can't be Changed...");
    }
    setDocumentSettings(s);
    setNumberBox(txt_VNo, cmd_GO);
    setLinesView(Grid);

    QList<QWidget *> entryFields{dtp_Date, dbc_Account, txt_ItemCode, dbc_Item, txt_Qty, txt_Rate};
    // buildFields creates exactly one of these two boxes, depending on remarksLength, so whichever
    // is taken here is not null.
    entryFields << (txt_Remarks ? static_cast<QWidget *>(txt_Remarks) : static_cast<QWidget *>(txt_CustomerName));
    if (txt_CVNo)
        entryFields << txt_CVNo;
    highlight(entryFields);
    highlight({txt_VNo});

    NumericKeyFilter::install(txt_VNo);
    // The caption without its access key and colon names the box in messages.
    const auto boxName = [](const QString &caption) { return QString(caption).remove(u'&').remove(u':').trimmed(); };
    // One table serves all kinds; boxes the kind did not create are null here and skipped by the
    // loop. The names are derived from the captions: "Expense :" becomes "Expense", and its
    // percent box "Expense %".
    const QList<std::tuple<QLineEdit *, QString, ui::NumberKind>> numbers{
        {txt_ItemCode, QStringLiteral("Item Code"), ui::kWholeNumber},
        {txt_Qty, QStringLiteral("QTY"), ui::kAmount},
        {txt_Rate, QStringLiteral("Rate"), ui::kAmount},
        {txt_Expense, boxName(k.chargeCaption), ui::kAmount},
        {txt_ExpensePercent, boxName(k.chargeCaption) + QStringLiteral(" %"), ui::kAmount},
        {txt_Discount, QStringLiteral("Discount"), ui::kAmount},
        {txt_DiscPercent, QStringLiteral("Discount %"), ui::kAmount},
        {txt_CashPaid, boxName(k.cashCaption), ui::kAmount},
        {txt_CVNo, QStringLiteral("Check In V.No"), ui::kWholeNumber}};
    for (const auto &[b, name, kind] : numbers)
        if (b)
            ui::installNumberBox(b, name, kind);
    // The program writes the stay's rent here: its length limit is for typing only.
    if (txt_RoomRent)
        ui::markNumberBox(txt_RoomRent, QStringLiteral("Room Rent"), ui::kAmount);
    for (QObject *o : QList<QObject *>{txt_ItemCode, dbc_Item, txt_Rate, dbc_Account})
        o->installEventFilter(this);
    // The totals boxes select their whole text on focus, as the entry fields do.
    for (QLineEdit *b : {txt_ExpensePercent, txt_Expense, txt_DiscPercent, txt_Discount, txt_CashPaid, txt_NetQty, txt_TotalAmount,
                         txt_GrossAmount, txt_NetAmount})
        if (b)
            b->installEventFilter(this);

    // textEdited fires for typing only, not for setText. That lets the handlers write into each
    // other's boxes without calling one another in circles, but code that fills a box itself must
    // call the handler too, as pickItemByCode does.
    connect(txt_ItemCode, &QLineEdit::textEdited, this, &InvoiceWindow::itemCodeEdited);
    // An item can arrive in two ways, picked from the list or typed into the combo, and both lead
    // to itemChosen. The line edit connected below exists only because buildFields made the combo
    // editable.
    connect(dbc_Item, qOverload<int>(&QComboBox::activated), this, &InvoiceWindow::itemChosen);
    connect(dbc_Item->lineEdit(), &QLineEdit::textEdited, this, &InvoiceWindow::itemChosen);
    for (QLineEdit *b : {txt_Qty, txt_Rate})
        connect(b, &QLineEdit::textEdited, this, [this] {
            if (Mode != Browse)
                ComputeLineAmount();
        });
    connect(cmd_AddEntry, &QPushButton::clicked, this, [this] { addLine(); });
    connect(cmd_ClearEntry, &QPushButton::clicked, this, &InvoiceWindow::ClearEntryRow);
    connect(txt_Expense, &QLineEdit::textEdited, this, &InvoiceWindow::chargeEdited);
    connect(txt_Discount, &QLineEdit::textEdited, this, &InvoiceWindow::discountEdited);
    connect(txt_CashPaid, &QLineEdit::textEdited, this, &InvoiceWindow::cashEdited);
    if (txt_DiscPercent)
        connect(txt_DiscPercent, &QLineEdit::textEdited, this, &InvoiceWindow::discPercentEdited);
    if (txt_ExpensePercent)
        connect(txt_ExpensePercent, &QLineEdit::textEdited, this, &InvoiceWindow::chargePercentEdited);
    // StayFields collects its boxes from this window, so it can be set up only after buildFields
    // has made them. Kinds without a stay leave m_stayFields unattached, and the later uses of it
    // are guarded by the same hasStay.
    if (k.hasStay) {
        m_stayFields = StayFields::of(this);
        m_stayFields.readNumber = readBox;
        m_stayFields.next = txt_ItemCode;
        // The party is the stay's: a retyped number leaves none until it is looked up.
        m_stayFields.retypeClearsParty = true;
        m_stayFields.attach(this);
    }
    // Sizes are kept in twips, 1440 to the inch. At 96 dpi a width of 12705 becomes 12705 x 96 /
    // 1440 = 847 pixels and a height of 8835 becomes 589. A screen that reports no resolution
    // counts as 96 dpi.
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    resize(k.widthTwips * dpi / 1440, k.heightTwips * dpi / 1440);
}

InvoiceWindow::~InvoiceWindow() = default;

// Lays out the header and the item frame on the left and the totals column on the right. What the
// kind's flags leave out is not created at all, except the stock issue's cash box, which is
// created and hidden.
void InvoiceWindow::buildFields()
{
    const invoices::KindInfo &k = kindInfo();
    const QColor ground = m_kind == Kind::Purchase ? kLightYellow : kLightGreen;
    auto *outer = new QHBoxLayout(ownFieldsArea());
    outer->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);

    // Header.
    auto *header = named(new QFrame, "fra_Header");
    header->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(header);
    int col = 0, row = 0;
    // Each field row takes two grid rows, the label above its box: with row = 1 the labels land in
    // grid row 2 and the boxes in row 3. The column moves on by the span, while row is the
    // caller's to advance, with col set back to 0. Both are captured by reference, so those
    // assignments reach the next call.
    auto put = [&](const char *label, QWidget *w, int span = 1) {
        auto *l = new QLabel(QString::fromUtf8(label));
        setFieldBuddy(l, w);
        g->addWidget(l, row * 2, col, 1, span);
        g->addWidget(w, row * 2 + 1, col, 1, span);
        col += span;
    };
    dtp_Date = named(new QDateTimeEdit, "dtp_Date");
    dtp_Date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    txt_VNo = box("txt_VNo", 0, Qt::AlignCenter);
    cmd_GO = named(new QPushButton(QStringLiteral("&?")), "cmd_GO");
    dbc_Account = named(new QComboBox, "dbc_Account");
    // The remarks length alone decides between the two boxes. A kind with a stay needs a length
    // above 0, since its layout below places txt_Remarks without testing it.
    if (k.remarksLength > 0)
        txt_Remarks = box("txt_Remarks", k.remarksLength);
    else
        txt_CustomerName = box("txt_CustomerName", 20);
    put("Date :", dtp_Date);
    put("V.N&o :", fieldWithButton(txt_VNo, cmd_GO));
    if (k.hasStay) {
        txt_CVNo = box("txt_CVNo", 0, Qt::AlignCenter);
        cmd_GOC = named(new QPushButton(QStringLiteral("&?")), "cmd_GOC");
        dtp_CInDate = named(new QDateTimeEdit, "dtp_CInDate");
        dtp_CInDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy hh:mm AP"));
        txt_GuestName = box("txt_GuestName", 50);
        txt_CompanyName = box("txt_CompanyName", 50);
        txt_GuestID = box("txt_GuestID", 25, Qt::AlignCenter);
        Cbo_MOP = named(new QComboBox, "Cbo_MOP");
        dbc_Room = named(new QComboBox, "dbc_Room");
        txt_RoomRent = box("txt_RoomRent", 9);
        put("Check In V.N&o :", fieldWithButton(txt_CVNo, cmd_GOC));
        put("Check in Date Time", dtp_CInDate);
        row = 1, col = 0;
        put("On Account Of", dbc_Account);
        put("Guest Name :", txt_GuestName);
        put("Company Name :", txt_CompanyName);
        put("Guest ID :", txt_GuestID);
        row = 2, col = 0;
        put("Remarks", txt_Remarks);
        put("Mode of Payment :", Cbo_MOP);
        put("Room No :", dbc_Room);
        put("Room Rent", txt_RoomRent);
        for (QWidget *w : QList<QWidget *>{txt_CVNo, dtp_CInDate, txt_GuestName, txt_CompanyName, txt_GuestID, Cbo_MOP, dbc_Room, txt_RoomRent})
            w->setFont(QFont(QStringLiteral("Times New Roman"), 12));
        txt_CVNo->setStyleSheet(QStringLiteral("background: rgb(255, 192, 255); color: black;"));
    } else {
        put("On Account Of", dbc_Account, 2);
        if (txt_Remarks)
            put("Remarks", txt_Remarks, 2);
        else
            put("Customer Name", txt_CustomerName, 2);
    }
    // The number boxes stay narrow; the named fields take the width.
    txt_VNo->setMaximumWidth(90);
    for (int c = 2; c < g->columnCount(); ++c)
        g->setColumnStretch(c, 1);
    for (QDateTimeEdit *d : {dtp_Date, dtp_CInDate})
        if (d) {
            // The C locale keeps the month names of "MMM" in English whatever language the desk
            // runs in.
            d->setLocale(QLocale::c());
            d->setCalendarPopup(true);
        }
    left->addWidget(header);

    // Entry row over the grid.
    m_itemFrame = named(new QFrame, "fra_Items");
    m_itemFrame->setFrameShape(QFrame::StyledPanel);
    auto *items = new QVBoxLayout(m_itemFrame);
    m_entryRow = new QWidget;
    auto *e = new QGridLayout(m_entryRow);
    e->setContentsMargins(0, 0, 0, 0);
    txt_ItemCode = box("txt_ItemCode", 6, Qt::AlignCenter);
    dbc_Item = named(new QComboBox, "dbc_Item");
    dbc_Item->setEditable(true);
    // Typed text must not become an entry of the list: selectedIndex would then find it and take
    // any half-typed name for a chosen item.
    dbc_Item->setInsertPolicy(QComboBox::NoInsert);
    txt_Qty = box("txt_Qty", 9, Qt::AlignCenter);
    txt_Rate = box("txt_Rate", 9, m_kind == Kind::SaleReturn ? Qt::AlignRight : Qt::AlignCenter);
    txt_Amount = box("txt_Amount", 0, Qt::AlignRight);
    cmd_AddEntry = named(new QPushButton(QStringLiteral("&Add ")), "cmd_AddEntry");
    cmd_ClearEntry = named(new QPushButton(QStringLiteral("Clea&r ")), "cmd_ClearEntry");
    const QList<QPair<QString, QWidget *>> cells{{QStringLiteral("Code"), txt_ItemCode}, {k.itemCaption, dbc_Item},
                                                 {QStringLiteral("QTY"), txt_Qty}, {QStringLiteral("@ Rate"), txt_Rate},
                                                 {QStringLiteral("Amount"), txt_Amount}};
    for (int c = 0; c < cells.size(); ++c) {
        auto *l = new QLabel(cells.at(c).first);
        l->setBuddy(cells.at(c).second);
        e->addWidget(l, 0, c);
        e->addWidget(cells.at(c).second, 1, c);
    }
    e->setColumnStretch(1, 1);
    for (QLineEdit *b : {txt_ItemCode, txt_Qty, txt_Rate, txt_Amount})
        b->setMaximumWidth(90);
    e->addWidget(cmd_AddEntry, 1, 5);
    e->addWidget(cmd_ClearEntry, 1, 6);
    // The stock label stands in the caption row across columns 5 and 6, over the two buttons, so
    // it needs no room of its own.
    if (k.hasStock) {
        lbl_Stock = named(new QLabel(QStringLiteral("Stock")), "lbl_Stock");
        lbl_Stock->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
        e->addWidget(lbl_Stock, 0, 5, 1, 2);
    }
    items->addWidget(m_entryRow);
    Grid = named(new QTableView, "Grid");
    items->addWidget(Grid, 1);
    left->addWidget(m_itemFrame, 1);

    // Totals column.
    auto *totals = named(new QFrame, "fra_Totals");
    totals->setFrameShape(QFrame::StyledPanel);
    auto *t = new QVBoxLayout(totals);
    auto caption = [t](const QString &text, const QColor &colour) {
        auto *l = new QLabel(text);
        l->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3); font-weight: bold;").arg(colour.red()).arg(colour.green()).arg(colour.blue()));
        t->addWidget(l);
        return l;
    };
    const QColor qtyC(255, 128, 128), totalC(192, 192, 192), chargeC(128, 128, 0), grossC(0, 128, 128), discC(128, 128, 255),
        netC(0, 0, 0), cashC(255, 192, 128);
    caption(QStringLiteral("Total Items :"), qtyC);
    t->addWidget(txt_NetQty = totalBox("txt_NetQty", qtyC, true));
    caption(QStringLiteral("Total Amount :"), totalC);
    t->addWidget(txt_TotalAmount = totalBox("txt_TotalAmount", totalC, true));
    caption(k.chargeCaption, chargeC);
    // Made before the branch because either layout uses it: alone in the column, or at twice the
    // width of the percent box on its left.
    txt_Expense = totalBox("txt_Expense", chargeC, false);
    if (k.hasChargePercent) {
        auto *h = new QHBoxLayout;
        h->addWidget(txt_ExpensePercent = totalBox("txt_ExpensePercent", chargeC, false), 1);
        h->addWidget(txt_Expense, 2);
        t->addLayout(h);
    } else {
        t->addWidget(txt_Expense);
    }
    caption(QStringLiteral("Gross Amount :"), grossC);
    t->addWidget(txt_GrossAmount = totalBox("txt_GrossAmount", grossC, true));
    QLabel *discLabel = caption(QStringLiteral("D&iscount :"), discC);
    txt_Discount = totalBox("txt_Discount", discC, false);
    if (k.hasDiscPercent) {
        auto *h = new QHBoxLayout;
        h->addWidget(txt_DiscPercent = totalBox("txt_DiscPercent", discC, false, 6), 1);
        h->addWidget(txt_Discount, 2);
        t->addLayout(h);
        discLabel->setBuddy(txt_DiscPercent);
    } else {
        t->addWidget(txt_Discount);
        discLabel->setBuddy(txt_Discount);
    }
    caption(QStringLiteral("Net Amount :"), QColor(0, 0, 0));
    t->addWidget(txt_NetAmount = totalBox("txt_NetAmount", netC, true));
    QLabel *cashLabel = caption(k.cashCaption, cashC);
    t->addWidget(txt_CashPaid = totalBox("txt_CashPaid", cashC, false));
    // The box is created even here because shared code uses txt_CashPaid without a null test, when
    // connecting, clearing and reading it. Hidden, disabled and without focus it can't take input,
    // and entry() sends 0 cash for this kind whatever the box holds.
    if (m_kind == Kind::StockIssue) {
        cashLabel->hide();
        txt_CashPaid->hide();
        txt_CashPaid->setEnabled(false);
        txt_CashPaid->setFocusPolicy(Qt::NoFocus);
    }
    if (k.hasBalance) {
        lbl_Balance = named(new QLabel(QStringLiteral("Balance")), "lbl_Balance");
        lbl_Balance->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); font-weight: bold; font-size: 18pt;"));
        t->addWidget(lbl_Balance);
    }
    t->addStretch();
    // The totals column keeps its designed width (3315 twips, the sale side 2835); the lines take the rest.
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // At 96 dpi the wider column comes to 3315 x 96 / 1440 + 24 = 245 pixels and the sale side's
    // to 213.
    totals->setFixedWidth((k.saleLinesOnly ? 2835 : 3315) * dpi / 1440 + 24);
    outer->addWidget(totals);
    for (QWidget *w : QList<QWidget *>{dbc_Account, txt_GuestName, txt_CompanyName, txt_GuestID, Cbo_MOP, dbc_Room, txt_RoomRent})
        if (w)
            w->setStyleSheet(QStringLiteral("background: rgb(%1, %2, %3); color: black;").arg(ground.red()).arg(ground.green()).arg(ground.blue()));
}

// ---- lists -------------------------------------------------------------------------------

void InvoiceWindow::FillCombo()
{
    db::Connection &c = connection();
    // Only these two kinds take their print defaults here. Kinds marked saleLinesOnly get theirs
    // from ApplyPrintDefaults once the base class's FirstLoad has finished.
    if (m_kind == Kind::Purchase || m_kind == Kind::StockIssue) {
        cbo_PrintStyle->setCurrentIndex(m_kind == Kind::Purchase ? gDefaultPurchasePrintStyle : 0);
        chk_AutoPrint->setChecked(gAutoPrintSales);
    }
    if (Cbo_MOP) {
        Cbo_MOP->clear();
        // The order matters: entry() passes on the position in this list as the mode of payment, 0
        // for Cash, 1 for BTC and 2 for Others. A new mode belongs at the end.
        Cbo_MOP->addItems({QStringLiteral("Cash"), QStringLiteral("BTC"), QStringLiteral("Others")});
        Cbo_MOP->setCurrentIndex(0);
    }
    const QString accounts = QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts WHERE (Discontinue = 0) AND (AccountNature = 'Detail')");
    switch (kindInfo().accounts) {
    case invoices::AccountList::AllDetail:
        fillList(dbc_Account, c.query(accounts + QStringLiteral(" ORDER BY AccountTitle")), QStringLiteral("AccountNo"),
                 QStringLiteral("AccountTitle"));
        // fillList leaves nothing chosen, so the default account is set after it. If gCGSAccount
        // is not among the listed detail accounts, the box stays empty.
        setBound(dbc_Account, gCGSAccount);
        break;
    case invoices::AccountList::Suppliers:
    case invoices::AccountList::Customers: {
        const bool suppliers = kindInfo().accounts == invoices::AccountList::Suppliers;
        fillList(dbc_Account,
                 c.query(accounts + QStringLiteral(" AND ParentAccount IN (?) ORDER BY AccountTitle"),
                         {suppliers ? gSupplierParentAccount : gCustomerParentAccount}),
                 QStringLiteral("AccountNo"), QStringLiteral("AccountTitle"));
        // A customer list starts on its first title, while a supplier list stays without a choice,
        // so that the supplier of a purchase is picked on purpose.
        if (!suppliers && dbc_Account->count() > 0)
            dbc_Account->setCurrentIndex(0);
        break;
    }
    }
    if (dbc_Room)
        fillList(dbc_Room, c.query(QStringLiteral("SELECT RoomID, RoomName FROM Room WHERE (Discontinue = 0) ORDER BY RoomName")),
                 QStringLiteral("RoomID"), QStringLiteral("RoomName"));
    // FillItemCombo: the items the entry row can take, as they stand when the window opens.
    fillList(dbc_Item,
             c.query(QStringLiteral("SELECT ItemID, ItemName FROM vw_Items WHERE Discontinue = 0 AND Type = 1 ORDER BY ItemName")),
             QStringLiteral("ItemID"), QStringLiteral("ItemName"));
}

void InvoiceWindow::FirstLoad()
{
    DocumentWindow::FirstLoad();
    if (kindInfo().saleLinesOnly)
        ApplyPrintDefaults();
}

void InvoiceWindow::ApplyPrintDefaults()
{
    cbo_PrintStyle->setCurrentIndex(gDefaultSalePrintStyle);
    chk_AutoPrint->setChecked(gAutoPrintSales);
}

// ---- states ------------------------------------------------------------------------------

void InvoiceWindow::SetFieldState(int state)
{
    // States 0 and 1 run the same list of boxes, opened for entry in 0 and closed in 1, so a box
    // added to the list is handled both ways. State 2 resets the contents and does not touch what
    // is enabled here. Other states are left to the base class.
    DocumentWindow::SetFieldState(state);
    const invoices::KindInfo &k = kindInfo();
    if (state == 0 || state == 1) {
        const bool entry = state == 0;
        QList<QWidget *> open{dtp_Date, txt_ItemCode, dbc_Item, txt_Qty, txt_Rate, cmd_AddEntry, cmd_ClearEntry, txt_Expense,
                              txt_Discount};
        open << (txt_Remarks ? static_cast<QWidget *>(txt_Remarks) : static_cast<QWidget *>(txt_CustomerName));
        for (QWidget *w : {static_cast<QWidget *>(txt_CVNo), static_cast<QWidget *>(cmd_GOC), static_cast<QWidget *>(txt_ExpensePercent),
                           static_cast<QWidget *>(txt_DiscPercent)})
            if (w)
                open << w;
        // Only the purchase opens and closes its cash box along with the rest. The sale side takes
        // cash in every state, and the stock issue's box was disabled for good when it was built.
        if (m_kind == Kind::Purchase)
            open << txt_CashPaid;
        for (QWidget *w : open)
            w->setEnabled(entry);
        // Entry alone does not open the account box: the kind must allow it as well.
        dbc_Account->setEnabled(entry && k.accountEnabled);
        txt_Amount->setEnabled(false);
        // The stay's details are closed in both states, since they come from the stay looked up
        // and are not typed. Only its number box and button are in the list above.
        for (QWidget *w : QList<QWidget *>{dtp_CInDate, txt_GuestID, txt_GuestName, txt_CompanyName, Cbo_MOP, dbc_Room, txt_RoomRent})
            if (w)
                w->setEnabled(false);
        return;
    }
    if (state != 2)
        return;
    // A services invoice starts at the present time of day, the other kinds at midnight.
    dtp_Date->setDateTime(m_kind == Kind::Services ? db::now() : QDateTime(today(), QTime(0, 0)));
    ClearEntryRow();
    for (QLineEdit *b : {txt_NetQty, txt_TotalAmount, txt_Expense, txt_GrossAmount, txt_Discount, txt_NetAmount, txt_CashPaid})
        b->clear();
    if (k.clearEmptiesAccount)
        setBound(dbc_Account, {});
    if (txt_Remarks)
        txt_Remarks->clear();
    if (txt_CustomerName)
        txt_CustomerName->setText(QStringLiteral("Dear Customer"));
    if (txt_DiscPercent)
        txt_DiscPercent->clear();
    if (lbl_Balance)
        lbl_Balance->clear();
    // The percent box is written without a test, so a kind with hasStay must have hasChargePercent
    // too. It goes back to the configured percent instead of being emptied.
    if (k.hasStay) {
        m_stayFields.clear();
        txt_ExpensePercent->setText(number(gServiceChargesPercent));
    }
}

void InvoiceWindow::LayoutGrid()
{
    // Browse: the grid covers the entry row's place.
    m_entryRow->setVisible(Mode != Browse);
    DocumentWindow::LayoutGrid();
}

// ---- showing -----------------------------------------------------------------------------

void InvoiceWindow::showDocument(const Recordset &rs)
{
    // The order of the steps counts. The lines go in first because CalcTotals sums them, but it
    // works with whatever charge and discount the boxes hold at that moment and, for a services
    // invoice, may compute the charge anew from today's percent. The stored charge and discount
    // are therefore written after it, and the boxes that depend on them are worked out again
    // below.
    db::Connection &c = connection();
    const qint64 id = rs.integer(0, QStringLiteral("VoucherID"));
    QList<DocumentLines::Line> rows;
    for (const invoices::Line &l : invoices::storedLines(c, m_kind, id))
        rows << DocumentLines::Line{QString::number(l.itemId), l.code, l.name, number(l.qty), number(l.rate), number(l.amount)};
    lines()->setLines(rows);
    if (!rows.isEmpty())
        CalcTotals();

    dtp_Date->setDateTime(rs.dateTime(0, QStringLiteral("VoucherDate")));
    // Drops the first three characters of the stored number, because the box, like
    // Entry::voucherNo, holds the number without its prefix.
    txt_VNo->setText(rs.text(0, QStringLiteral("VoucherNo")).mid(3));
    if (txt_Remarks)
        txt_Remarks->setText(rs.text(0, QStringLiteral("Remarks")));
    if (txt_CustomerName)
        txt_CustomerName->setText(rs.text(0, QStringLiteral("CustomerName")));
    const bool noAccount = rs.isNull(0, QStringLiteral("BankAccountID"));
    // A stock issue stored without an account shows gCGSAccount, the same default that FillCombo
    // gives a new one. The other kinds show no party.
    setBound(dbc_Account, noAccount ? (m_kind == Kind::StockIssue ? QVariant(gCGSAccount) : QVariant())
                                    : QVariant(rs.integer(0, QStringLiteral("BankAccountID"))));
    const Decimal expense = rs.decimal(0, QStringLiteral("Expense")), discount = rs.decimal(0, QStringLiteral("Discount"));
    // A stored NULL shows as an empty box, which keeps it apart from a stored 0; readBox takes
    // both as 0.
    txt_Expense->setText(rs.isNull(0, QStringLiteral("Expense")) ? QString() : number(expense));
    txt_Discount->setText(rs.isNull(0, QStringLiteral("Discount")) ? QString() : number(discount));
    if (m_kind == Kind::Purchase || m_kind == Kind::Services)
        txt_CashPaid->setText(rs.isNull(0, QStringLiteral("Cash")) ? QString() : number(rs.decimal(0, QStringLiteral("Cash"))));

    // The boxes that follow from the stored charge and discount.
    const Decimal total = readBox(txt_TotalAmount->text());
    // Worked out here instead of by another CalcTotals, which could replace the stored services
    // charge. With a total of 100, a charge of 5 and a discount of 10.5, gross is 105, the
    // discount percent is 10.5 / 105 = 10, and net is 94.5.
    const Decimal gross = (total + expense.rounded(places())).rounded(places());
    txt_GrossAmount->setText(number(gross));
    if (txt_DiscPercent)
        txt_DiscPercent->setText(number(invoices::percentOf(discount.rounded(places()), gross)));
    txt_NetAmount->setText(number((gross - discount.rounded(places())).rounded(places())));
    // The percent shown is the one the stored charge amounts to, not the one configured now: 50 on
    // a total of 1000 shows 5. It is taken on the total, whereas the discount percent is taken on
    // the gross.
    if (txt_ExpensePercent && total > Decimal(0))
        txt_ExpensePercent->setText(number(invoices::percentOf(expense, total)));

    if (kindInfo().hasStay) {
        // The stay of this invoice, by what it stored.
        txt_CVNo->setText(rs.text(0, QStringLiteral("RefVNo")).mid(3));
        m_stayFields.showStayOf(rs);
    }
}

// ---- entry row ---------------------------------------------------------------------------

void InvoiceWindow::ComputeLineAmount()
{
    // With 2 decimals, 3 x 12.5 gives 37.5. In a kind of whole units a half goes to the even
    // neighbour: 2.5 x 1 gives 2, and 3.5 x 1 gives 4. An empty box counts as 0.
    txt_Amount->setText(number(invoices::lineAmount(readBox(txt_Qty->text()), readBox(txt_Rate->text()), places())));
}

void InvoiceWindow::ClearEntryRow()
{
    txt_ItemCode->clear();
    setBound(dbc_Item, {});
    // A cleared row offers a quantity of 1, so that choosing an item is enough for a complete
    // line. For the same reason entryLineEmpty does not look at the quantity.
    txt_Qty->setText(QStringLiteral("1"));
    txt_Rate->clear();
    txt_Amount->clear();
}

// Fills the row from an item found by code or by name. fromCode tells which side the user is
// working in: the opposite box is written, and the user's own is left alone so that typing is not
// disturbed. No item empties the opposite box.
void InvoiceWindow::showItem(const std::optional<invoices::Item> &item, bool fromCode)
{
    db::Connection &c = connection();
    if (!item) {
        if (fromCode)
            setBound(dbc_Item, {});
        else
            txt_ItemCode->clear();
        if (lbl_Stock && !fromCode)
            lbl_Stock->clear();
        // The stock issue's rate of no item is 0, its amount left as it was.
        if (m_kind == Kind::StockIssue) {
            txt_Rate->setText(QStringLiteral("0"));
            return;
        }
        // The rate is emptied before the amount is computed, since the computation reads the box:
        // it then finds 0 and the amount follows.
        txt_Rate->clear();
        ComputeLineAmount();
        return;
    }
    if (fromCode)
        setBound(dbc_Item, item->itemId);
    // The stock issue also rewrites a typed code with the item's own, because the lookup matches
    // by number: where "012" was typed and item 12 found, the box shows the code as it is stored.
    if (!fromCode || m_kind == Kind::StockIssue)
        txt_ItemCode->setText(item->code);
    if (lbl_Stock && !fromCode)
        lbl_Stock->setText(number(GetItemStock(qint32(item->itemId), db::today(), gSessionID, true)));
    // The default rate replaces whatever the box held, and the amount is computed from it right
    // away: a quantity of 2 at a rate of 12.5 shows 25.
    txt_Rate->setText(number(invoices::defaultRate(c, m_kind, *item)));
    ComputeLineAmount();
}

void InvoiceWindow::itemCodeEdited()
{
    if (Mode == Browse)
        return;
    // The lookup goes to the database and may throw. An exception must not leave a slot and run
    // through Qt's event loop, so it is reported here.
    try {
        const QString code = txt_ItemCode->text().trimmed();
        showItem(code.isEmpty() ? std::nullopt : invoices::itemByCode(connection(), code), true);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

void InvoiceWindow::itemChosen()
{
    if (Mode == Browse)
        return;
    try {
        // Runs on every keystroke in the combo. Until the text equals an entry the value is null,
        // so code and rate stay empty and no lookup is made.
        const QVariant id = selectedValue(dbc_Item);
        showItem(id.isNull() ? std::nullopt : invoices::itemById(connection(), id.toLongLong()), false);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

void InvoiceWindow::pickItemByCode()
{
    const picklist::Result r = ItemCodeSearch(1, this);
    if (r.failed()) {
        ui::error(r.error);
        return;
    }
    txt_ItemCode->setFocus();
    // A list closed without a pick empties the code box, and with it the row. setText does not
    // emit textEdited, so itemCodeEdited is called by hand; the focus then goes to the item if
    // none was found, otherwise to the quantity.
    txt_ItemCode->setText(r.picked() ? r.value.toString() : QString());
    itemCodeEdited();
    focusIfEnabled(selectedIndex(dbc_Item) < 0 ? static_cast<QWidget *>(dbc_Item) : static_cast<QWidget *>(txt_Qty));
}

void InvoiceWindow::pickItemByName()
{
    const picklist::Result r = ItemNameSearch(m_kind == Kind::StockIssue ? std::optional<int>(1) : std::nullopt, {}, this);
    if (r.failed()) {
        ui::error(r.error);
        return;
    }
    dbc_Item->setFocus();
    // Binding the pick to the combo first lets itemChosen read it back like a choice made there. A
    // pick the combo does not list, or no pick at all, counts as no item and clears code and rate.
    setBound(dbc_Item, r.picked() ? QVariant(r.value.toLongLong()) : QVariant());
    itemChosen();
}

void InvoiceWindow::pickAccount()
{
    // The search is held to one parent account, the suppliers' for the purchase and the stock
    // issue and the customers' for the other two. The pick still has to be in the account box's
    // own list, or the box ends up empty.
    const qint64 parent = m_kind == Kind::Purchase || m_kind == Kind::StockIssue ? gSupplierParentAccount : gCustomerParentAccount;
    const picklist::Result r = AccountTitleSearch(0, {}, true, {parent}, this);
    if (r.failed()) {
        ui::error(r.error);
        return;
    }
    dbc_Account->setFocus();
    setBound(dbc_Account, r.picked() ? QVariant(r.value.toLongLong()) : QVariant());
}

bool InvoiceWindow::ValidateLine()
{
    // The amount is checked as its box shows it, not computed again, so code that changes the
    // quantity or rate of an item has to refresh the amount before this runs.
    return passed(invoices::validateLine(selectedIndex(dbc_Item) >= 0, readBox(txt_Qty->text()), readBox(txt_Rate->text()),
                                         readBox(txt_Amount->text())));
}

bool InvoiceWindow::IsDuplicateLine()
{
    if (gAllowDuplicateInSystemVouchers || lines()->findDuplicate(0, entryKeyText()) < 0)
        return false;
    ui::message(QStringLiteral("This Product has Been Already Entered..."), {}, ui::Icon::Information, QMessageBox::Ok, this);
    focusIfEnabled(dbc_Item);
    return true;
}

QString InvoiceWindow::entryKeyText() const
{
    const QVariant id = selectedValue(dbc_Item);
    return id.isNull() ? QString() : QString::number(id.toLongLong());
}

DocumentLines::Line InvoiceWindow::entryLine() const
{
    // Numbers pass through readBox and writeNumber, so that a typed "012.50" enters the grid as
    // "12.5", the form in which showDocument writes stored lines.
    return {entryKeyText(), txt_ItemCode->text(), dbc_Item->currentText(), number(readBox(txt_Qty->text())),
            number(readBox(txt_Rate->text())), number(readBox(txt_Amount->text()))};
}

// Lets eventFilter tell a fresh row from a started one: text in the item box that matches no entry
// already counts as started.
bool InvoiceWindow::entryLineEmpty() const
{
    // The 0 the row shows for no item (rate, amount) is no entry.
    return dbc_Item->currentText().isEmpty() && readBox(txt_Amount->text()) == Decimal(0)
        && readBox(txt_Rate->text()) == Decimal(0) && txt_ItemCode->text().isEmpty();
}

void InvoiceWindow::clearEntryLine()
{
    ClearEntryRow();
}

// Returns a grid line to the entry row for changing. It writes the boxes directly instead of going
// through showItem, which would replace the line's own rate with the item's default.
void InvoiceWindow::takeBackLine(const DocumentLines::Line &line)
{
    txt_ItemCode->setText(number(readBox(line.value(1).toString())));
    setBound(dbc_Item, line.value(0).toLongLong());
    // Reading the code as a number drops leading zeros, so the stock issue fetches the item's own
    // code instead. If that fails, the number written above stays in the box.
    if (m_kind == Kind::StockIssue) {
        try {
            txt_ItemCode->setText(GetItemCode(qint32(line.value(0).toLongLong())));
        } catch (const std::exception &e) {
            reportFailure(e);
        }
    }
    txt_Qty->setText(number(readBox(line.value(3).toString())));
    txt_Rate->setText(number(readBox(line.value(4).toString())));
    txt_Amount->setText(number(readBox(line.value(5).toString())));
}

QWidget *InvoiceWindow::entryFirstField() const
{
    return txt_ItemCode;
}

// Turns the grid's text back into numbers for the totals and for entry(). Amounts are taken as
// they stand and not multiplied again, so what is stored is what the grid shows.
QList<invoices::Line> InvoiceWindow::gridLines() const
{
    QList<invoices::Line> out;
    for (const DocumentLines::Line &l : lines()->lines()) {
        invoices::Line x;
        x.itemId = l.value(0).toLongLong();
        x.code = l.value(1).toString();
        x.name = l.value(2).toString();
        x.qty = readBox(l.value(3).toString());
        x.rate = readBox(l.value(4).toString());
        x.amount = readBox(l.value(5).toString());
        out << x;
    }
    return out;
}

// ---- totals ------------------------------------------------------------------------------

void InvoiceWindow::CalcTotals()
{
    // Set to 0 first, so that an empty grid leaves 0 in all four. The charge and discount boxes
    // keep what they hold and count again once a line is added.
    for (QLineEdit *b : {txt_NetQty, txt_TotalAmount, txt_GrossAmount, txt_NetAmount})
        b->setText(QStringLiteral("0"));
    const QList<invoices::Line> rows = gridLines();
    if (rows.isEmpty())
        return;
    QList<Decimal> amounts;
    for (const invoices::Line &l : rows)
        amounts << l.amount;
    // Amounts of 100 and 50 with a charge of 10 and a discount of 16 give a total of 150, a gross
    // of 160, a discount percent of 10 and a net of 144.
    const invoices::Totals t = invoices::calcTotals(m_kind, amounts, readBox(txt_Expense->text()), readBox(txt_Discount->text()),
                                                    gServiceChargesPercent);
    txt_NetQty->setText(QString::number(t.count));
    txt_TotalAmount->setText(number(t.total));
    // With a configured percent above 0 the services charge is computed from the lines and
    // replaces what its box held. In the other cases the typed charge is only read, so the box is
    // not rewritten.
    if (m_kind == Kind::Services && gServiceChargesPercent > Decimal(0))
        txt_Expense->setText(number(t.expense));
    txt_GrossAmount->setText(number(t.gross));
    // The discount amount is what stays fixed when lines change; its percent follows the new
    // gross.
    if (txt_DiscPercent)
        txt_DiscPercent->setText(number(t.discPercent));
    txt_NetAmount->setText(number(t.net));
}

void InvoiceWindow::writeGrossAndNet()
{
    // The charge is rounded before it is added, so a typed 10.005 counts as 10 at 2 decimals. Its
    // box is not rewritten, because the user may still be typing in it.
    const Decimal gross = (readBox(txt_TotalAmount->text()) + readBox(txt_Expense->text()).rounded(places())).rounded(places());
    txt_GrossAmount->setText(number(gross));
    txt_NetAmount->setText(number((gross - readBox(txt_Discount->text()).rounded(places())).rounded(places())));
}

void InvoiceWindow::chargeEdited()
{
    if (Mode != Browse)
        writeGrossAndNet();
}

void InvoiceWindow::discountEdited()
{
    if (Mode == Browse)
        return;
    // A discount does not change the gross, so only the net is worked out again.
    const Decimal gross = readBox(txt_GrossAmount->text());
    txt_NetAmount->setText(number((gross - readBox(txt_Discount->text()).rounded(places())).rounded(places())));
}

void InvoiceWindow::discPercentEdited()
{
    if (Mode == Browse)
        return;
    // A typed 150 is cut to 100 and written back, so the percent can't take the discount above the
    // gross. After that, 10 percent of a gross of 160 puts 16 in the discount box and leaves a net
    // of 144.
    const Decimal typed = readBox(txt_DiscPercent->text()), percent = invoices::cappedPercent(typed);
    if (typed != percent)
        txt_DiscPercent->setText(number(percent));
    const Decimal gross = readBox(txt_GrossAmount->text());
    if (percent > Decimal(0)) {
        txt_Discount->setText(number(invoices::ofPercent(percent, gross, places())));
    } else {
        txt_DiscPercent->clear();
        txt_Discount->clear();
    }
    // Needs no rounding of the discount, unlike discountEdited: the amount comes from ofPercent,
    // already at the kind's precision, or the box is empty and reads as 0.
    txt_NetAmount->setText(number((gross - readBox(txt_Discount->text())).rounded(places())));
}

void InvoiceWindow::chargePercentEdited()
{
    if (Mode == Browse)
        return;
    const Decimal typed = readBox(txt_ExpensePercent->text()), percent = invoices::cappedPercent(typed);
    if (typed != percent)
        txt_ExpensePercent->setText(number(percent));
    if (percent > Decimal(0)) {
        // The base is the total of the lines, not the gross, which already contains the charge: 5
        // percent of 150 is 7.5, and writeGrossAndNet then adds it for a gross of 157.5.
        txt_Expense->setText(number(invoices::ofPercent(percent, readBox(txt_TotalAmount->text()), places())));
    } else {
        txt_ExpensePercent->setText(number(gServiceChargesPercent));
        txt_Expense->clear();
    }
    writeGrossAndNet();
}

void InvoiceWindow::cashEdited()
{
    // Has no test for Browse, unlike the other edit handlers, because the sale side takes cash in
    // every state. With a balance label the difference is shown, 56 for cash of 200 on a net of
    // 144, and it is negative while too little is given.
    const Decimal cash = readBox(txt_CashPaid->text()), net = readBox(txt_NetAmount->text());
    if (lbl_Balance) {
        lbl_Balance->setText(number(cash - net));
        return;
    }
    // Without a balance label there is nowhere to show change, so cash above the net is cut to it:
    // 200 typed on a net of 144 becomes 144, with the cursor at its end.
    if (net < cash) {
        txt_CashPaid->setText(number(net));
        txt_CashPaid->setCursorPosition(int(txt_NetAmount->text().size()));
    }
}

// ---- new, edit, save, delete -------------------------------------------------------------

void InvoiceWindow::BeginNewDocument(const QString &previewNumber)
{
    // The number in these remarks is only a preview. saveDocument passes the preview along, so
    // that saveNew can recognise untouched default remarks and put the number really taken into
    // them.
    if (txt_Remarks)
        txt_Remarks->setText(invoices::defaultRemarks(m_kind, previewNumber));
    dtp_Date->setDate(today());
    // The party comes with the stay looked up, not from the invoice shown before.
    if (kindInfo().hasStay)
        setBound(dbc_Account, {});
}

QWidget *InvoiceWindow::firstField() const
{
    // When editing, the head of the invoice is already filled, so every kind starts at the item
    // code. A new invoice starts at whichever field its kind needs first.
    if (Mode == Edit)
        return txt_ItemCode;
    switch (m_kind) {
    case Kind::Purchase:
        return dbc_Account;
    case Kind::StockIssue:
        return txt_ItemCode;
    case Kind::SaleReturn:
        return dbc_Item;
    case Kind::Services:
        return dtp_Date;
    }
    return nullptr;
}

void InvoiceWindow::BeginEdit()
{
    DocumentWindow::BeginEdit();
    // The base class can decline the edit, and Mode is then not Edit. Stopping here keeps the
    // window as it was, without an entry row.
    if (Mode != Edit)
        return;
    // Called once Mode has changed, since LayoutGrid shows or hides the entry row according to it.
    LayoutGrid();
    ClearEntryRow();
    focusIfEnabled(txt_ItemCode);
}

void InvoiceWindow::refuseDelete(db::Connection &c, qint64 key)
{
    // Only the services invoice asks the delete rules.
    if (m_kind == Kind::Services)
        DocumentWindow::refuseDelete(c, key);
}

// A snapshot of the boxes. Checking, saving and updating each take a fresh one, so nothing may
// alter the boxes between the check and the save, or something unchecked would be stored.
invoices::Entry InvoiceWindow::entry() const
{
    invoices::Entry e;
    e.kind = m_kind;
    e.date = dtp_Date->date();
    e.voucherNo = txt_VNo->text();
    e.accountNo = selectedValue(dbc_Account);
    e.accountTitle = e.accountNo.isNull() ? QString() : dbc_Account->currentText();
    if (txt_Remarks)
        e.remarks = txt_Remarks->text();
    if (txt_CustomerName)
        e.customerName = txt_CustomerName->text();
    e.lines = gridLines();
    e.expense = readBox(txt_Expense->text());
    e.discount = readBox(txt_Discount->text());
    e.cash = m_kind == Kind::StockIssue ? Decimal(0) : readBox(txt_CashPaid->text());
    if (kindInfo().hasStay) {
        // Both numbers are handed over, the one in the box and the one the stay was looked up by.
        // Comparing them shows validateEntry that a number was retyped without a new lookup.
        e.checkInNo = txt_CVNo->text();
        e.lookedUpNo = m_stayFields.lookedUpNo;
        e.checkInId = m_stayFields.checkInId;
        e.guestId = readBox(txt_GuestID->text()).whole();
        e.roomId = selectedValue(dbc_Room);
        e.roomRent = readBox(txt_RoomRent->text());
        e.mop = Cbo_MOP->currentIndex();
    }
    return e;
}

bool InvoiceWindow::ValidateEntry()
{
    return passed(invoices::validateEntry(entry(), today(), entrySessionDays()));
}

docs::Saved InvoiceWindow::saveDocument(db::Connection &c, docs::DocumentStore &store)
{
    // saveNew writes the number taken and the final remarks into this local copy, not into the
    // boxes. The accounts are read from the configuration at the moment of saving.
    invoices::Entry e = entry();
    return invoices::saveNew(c, store, e, previewNumber(), invoices::Accounts::configured());
}

// A new services invoice refused because its stay changed on another desk: the stay as it now is.
void InvoiceWindow::showChangedSinceRead()
{
    if (kindInfo().hasStay)
        m_stayFields.showAgain();
}

void InvoiceWindow::holdBeforeRecord(db::Connection &c, qint64)
{
    if (kindInfo().hasStay)
        stays::holdStayBeforeDocument(c, m_stayFields.checkInId);
}

void InvoiceWindow::updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key)
{
    invoices::update(c, store, key, entry(), invoices::Accounts::configured());
}

void InvoiceWindow::removeDocument(db::Connection &c, docs::DocumentStore &store, qint64 key)
{
    invoices::remove(c, store, key);
}

void InvoiceWindow::CancelEntry()
{
    // Esc clears a filled entry row first, then only returns to the totals.
    if (!txt_ItemCode->text().isEmpty()) {
        // The code box alone tells whether the row is filled, because showItem writes the code of
        // an item chosen by name as well. Returning here keeps the entry going; a second Esc finds
        // the row empty and reaches the base class.
        ClearEntryRow();
        focusIfEnabled(txt_ItemCode);
        return;
    }
    DocumentWindow::CancelEntry();
}

QWidget *InvoiceWindow::escapeField() const
{
    return txt_DiscPercent ? txt_DiscPercent : txt_Expense;
}

// ---- printing ----------------------------------------------------------------------------

DocumentWindow::PrintSet InvoiceWindow::printSet(int style) const
{
    PrintSet p;
    switch (invoices::printTemplate(m_kind, style)) {
    case invoices::Template::SlipA:
        p.method = &Cls_Marlo::rpt_SlipA;
        break;
    case invoices::Template::SlipB:
        p.method = &Cls_Marlo::rpt_SlipB;
        break;
    case invoices::Template::SlipC:
        p.method = &Cls_Marlo::rpt_SlipC;
        break;
    }
    p.title = kindInfo().printTitle;
    p.parameters = QVariantList{gLetterHeadFooter};
    // The key and kind are copied so that the rows belong to the invoice shown now, even if the
    // window moves to another before they are fetched. The connection is held by pointer and must
    // outlive the returned set; the warranty text is read when the rows are.
    const qint64 key = m_nav.CurID;
    const Kind kind = m_kind;
    db::Connection *c = &connection();
    p.rows = [c, kind, style, key] {
        return invoices::printRows(*c, kind, style, key, gWarranty);
    };
    return p;
}

// ---- keys --------------------------------------------------------------------------------

bool InvoiceWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the handling of a key here. The keys have these meanings only during
    // entry; in Browse they go straight on to the base class.
    if (event->type() == QEvent::KeyPress && Mode != Browse) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter, f1 = key == Qt::Key_F1;
        if (watched == txt_ItemCode && (f1 || enter)) {
            // The list is opened from a timer of 0, after the key event has been finished, so that
            // its dialog does not run inside the event filter.
            if (f1)
                QTimer::singleShot(0, this, [this] { pickItemByCode(); });
            else
                focusIfEnabled(selectedIndex(dbc_Item) < 0 ? static_cast<QWidget *>(dbc_Item) : static_cast<QWidget *>(txt_Qty));
            return true;
        }
        // On an empty entry row Enter goes on towards the totals: the list only opens for F1 or
        // once something is typed in the row.
        if (watched == dbc_Item && (f1 || (enter && selectedIndex(dbc_Item) < 0 && !entryLineEmpty()))) {
            pickListFromKey(this, dbc_Item, enter, [this] { pickItemByName(); });
            return true;
        }
        // The rate is the last box typed in a line, so Enter there adds the line instead of moving
        // on.
        if (watched == txt_Rate && enter) {
            addLineByEnter(txt_Rate);
            return true;
        }
        // Enter opens the account list only while no account is chosen. With one chosen it falls
        // through to the base class, whereas F1 opens the list in either case.
        if (watched == dbc_Account && (f1 || (enter && selectedIndex(dbc_Account) < 0))) {
            pickListFromKey(this, dbc_Account, enter, [this] { pickAccount(); });
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn)
        if (auto *b = qobject_cast<QLineEdit *>(watched); b && b->parentWidget() && b->objectName().startsWith(QLatin1String("txt_")))
            QTimer::singleShot(0, b, [b] {
                // The selection waits for a timer of 0 because a mouse click places the cursor
                // after the focus event and would undo it at once. By then the focus may have
                // moved on, hence the test; with the box as the timer's context, nothing runs once
                // it is destroyed.
                if (b->hasFocus())
                    b->selectAll();
            });
    // Leaving a data combo whose text names no entry empties it.
    if (event->type() == QEvent::FocusOut && watched == dbc_Item && selectedIndex(dbc_Item) < 0)
        dbc_Item->setEditText(QString());
    return DocumentWindow::eventFilter(watched, event);
}

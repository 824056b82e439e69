/*
 * Closes a stay: finds its check-in by number, gathers the advances, services and refunds linked
 * to it, works out the bill, and stores or prints the check-out. The lookup hooks fill m_stay,
 * LoadLinkedVouchers fills m_linked, and ComputeBill turns both, with the dates, stay type and
 * typed charges, into m_bill and the boxes. That order matters, since the rent comes from m_stay
 * and the sums from m_linked. A stored check-out is shown from its saved figures instead.
 * m_filling is raised while code fills the form, to keep the change handlers from recomputing a
 * half-filled bill.
 */
#include "frm_CheckOut.h"

#include "core/clock.h"
#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "documents.h"
#include "documentquery.h"
#include "numerickeyfilter.h"
#include "ui/numberbox.h"
#include "report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

QString colour(int r, int g, int b)
{
    return QStringLiteral("background: rgb(%1, %2, %3); color: black;").arg(r).arg(g).arg(b);
}

// Makes a line edit without a parent; it gets one when it is put into a layout. The caller gives
// the horizontal alignment only, as vertical centring is added here.
QLineEdit *box(const char *name, int maxLength, Qt::Alignment align = Qt::AlignLeft, bool bold = false)
{
    auto *b = new QLineEdit;
    b->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)      // 0: a box the bill writes, never cut
        b->setMaxLength(maxLength);
    b->setAlignment(align | Qt::AlignVCenter);
    QFont f(QStringLiteral("Times New Roman"), 12);
    f.setBold(bold);
    b->setFont(f);
    return b;
}

// Returns the pointer it was given with its own type, so that a widget can be created, named and
// assigned in one expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Widths are in twips, 1440 to the inch; a width of 0 marks a column that carries data but is
// hidden.
struct GridColumn {
    const char *caption;
    int twips;
};

// Builds a read-only table that selects whole rows. The number of columns is fixed by the list,
// and rows come later from fillGrid.
QTableWidget *grid(const char *name, const QList<GridColumn> &columns)
{
    auto *g = named(new QTableWidget(0, int(columns.size())), name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setWordWrap(true);
    g->verticalHeader()->hide();
    // Falls back to 96 dots per inch if the widget reports none, which would otherwise make all
    // the widths 0.
    const int dpi = g->logicalDpiX() > 0 ? g->logicalDpiX() : 96;
    for (int c = 0; c < columns.size(); ++c) {
        g->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(columns[c].caption)));
        g->setColumnHidden(c, columns[c].twips == 0);
        // Multiplied before dividing because this is whole-number arithmetic: 1500 twips at 96 dpi
        // give 144000 / 1440 = 100 pixels, whereas 1500 / 1440 first would be 1 and give 96.
        g->setColumnWidth(c, columns[c].twips * dpi / 1440);
    }
    g->horizontalHeader()->setMinimumHeight(qRound(g->horizontalHeader()->sizeHint().height() * 1.3));
    return g;
}

// Replaces the table's contents. The row count is set first, which drops surplus rows, so an empty
// list empties the table.
void fillGrid(QTableWidget *g, const QList<checkout::Linked> &rows)
{
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const checkout::Linked &l = rows[r];
        // Six cells in the order of the grid columns; the first two are the hidden IDs. A column
        // added to the grids needs a cell here and a higher bound in the loop below.
        const QString cells[] = {QString::number(l.voucherId), QString::number(l.voucherDetailId), l.voucherNo,
                                 QLocale::c().toString(l.date, QStringLiteral("dd-MMM-yyyy")), l.amount.toString(), l.remarks};
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Slip number, date and amount, cells 2 to 4, are centred; the remarks are
            // left-aligned.
            item->setTextAlignment((c >= 2 && c <= 4 ? Qt::AlignCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces.
            g->setItem(r, c, item);
        }
    }
}

// Keeps a null column apart from a stored zero: null gives an empty text, zero is written as a
// number.
QString plain(const Recordset &rs, const char *column)
{
    const QString name = QString::fromLatin1(column);
    return rs.isNull(0, name) ? QString() : rs.decimal(0, name).toString();
}

} // namespace

frm_CheckOut::frm_CheckOut(QWidget *parent) : DocumentWindow(parent)
{
    const Qt::Alignment centre = Qt::AlignHCenter, right = Qt::AlignRight;
    txt_VNo = box("txt_VNo", 16, centre);
    cmd_GO = named(new QPushButton(QStringLiteral("&Go")), "cmd_GO");
    dtp_CInDate = named(new QDateTimeEdit, "dtp_CInDate");
    dtp_Date = named(new QDateTimeEdit, "dtp_Date");
    Cbo_StayType = named(new QComboBox, "Cbo_StayType");
    txt_CVNo = box("txt_CVNo", 16, centre);
    cmd_GOC = named(new QPushButton(QStringLiteral("&?")), "cmd_GOC");
    dbc_Account = named(new QComboBox, "dbc_Account");
    txt_GuestID = box("txt_GuestID", 25, centre);
    txt_GuestName = box("txt_GuestName", 50);
    txt_CompanyName = box("txt_CompanyName", 50);
    Cbo_MOP = named(new QComboBox, "Cbo_MOP");
    dbc_Room = named(new QComboBox, "dbc_Room");
    txt_RoomRent = box("txt_RoomRent", 9, centre);
    txt_Remarks = box("txt_Remarks", 150);
    txt_NoOfPerson = box("txt_NoOfPerson", 9, centre);
    txt_Days = box("txt_Days", 0, centre);
    txt_RoomCharges = box("txt_RoomCharges", 8, right, true);
    txt_SrvsCharges = box("txt_SrvsCharges", 0, right, true);
    txt_MiscCharges = box("txt_MiscCharges", 8, right, true);
    txt_TotalCharges = box("txt_TotalCharges", 0, right, true);
    txt_TotalReceipts = box("txt_TotalReceipts", 0, right, true);
    txt_TotalPayments = box("txt_TotalPayments", 0, right, true);
    txt_Balance = box("txt_Balance", 0, right, true);
    // Month names stay English through the C locale, and both boxes show minutes but no seconds.
    for (QDateTimeEdit *d : {dtp_CInDate, dtp_Date}) {
        d->setLocale(QLocale::c());
        d->setDisplayFormat(QStringLiteral("dd-MMM-yyyy hh:mm AP"));
        d->setCalendarPopup(true);
    }
    for (QWidget *w : QList<QWidget *>{txt_VNo, txt_GuestID, txt_GuestName, txt_CompanyName, Cbo_MOP, txt_RoomRent,
                                       txt_NoOfPerson, txt_Days, txt_RoomCharges, txt_SrvsCharges})
        w->setStyleSheet(colour(192, 255, 192));
    for (QWidget *w : QList<QWidget *>{Cbo_StayType, txt_CVNo, txt_Remarks, txt_MiscCharges})
        w->setStyleSheet(colour(255, 192, 255));
    txt_TotalCharges->setStyleSheet(colour(192, 255, 255));
    txt_TotalReceipts->setStyleSheet(colour(255, 224, 192));
    txt_TotalPayments->setStyleSheet(colour(255, 255, 192));
    txt_Balance->setStyleSheet(colour(255, 192, 192));

    // The stay and the guest: three rows, each field under its label.
    auto *main = named(new QGroupBox, "Fra_Main");
    auto *g = new QGridLayout(main);
    // Each logical row takes two grid rows, the label at row * 2 and the field below it: row 1
    // uses grid rows 2 and 3. A field with a button shares its cell with it through a small
    // container, in which the field takes the spare width.
    auto put = [g](int row, int col, const char *label, QWidget *w, QPushButton *button = nullptr) {
        auto *caption = new QLabel(QString::fromUtf8(label));
        setFieldBuddy(caption, w);
        g->addWidget(caption, row * 2, col);
        if (!button) {
            g->addWidget(w, row * 2 + 1, col);
            return;
        }
        auto *pair = new QWidget;
        auto *h = new QHBoxLayout(pair);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w, 1);
        button->setFixedWidth(40);
        h->addWidget(button);
        g->addWidget(pair, row * 2 + 1, col);
    };
    put(0, 0, "V.N&o :", txt_VNo, cmd_GO);
    put(0, 1, "Check in Date Time", dtp_CInDate);
    put(0, 2, "Check Out Date And Time :", dtp_Date);
    put(0, 3, "Stay Type :", Cbo_StayType);
    put(0, 4, "Check In V.N&o :", txt_CVNo, cmd_GOC);
    put(0, 5, "On Account Of", dbc_Account);
    put(1, 0, "Guest ID", txt_GuestID);
    put(1, 1, "Guest Name :", txt_GuestName);
    put(1, 2, "Company Name :", txt_CompanyName);
    put(1, 3, "Mode of Payment :", Cbo_MOP);
    put(1, 4, "Room No :", dbc_Room);
    put(1, 5, "Room Rent", txt_RoomRent);
    // Grid rows 4 and 5 are the third logical row. Remarks spans columns 0 to 3, so the two fields
    // placed by put() in that row start at column 4.
    g->addWidget(new QLabel(QStringLiteral("Remarks :")), 4, 0);
    g->addWidget(txt_Remarks, 5, 0, 1, 4);
    put(2, 4, "No of Persons :", txt_NoOfPerson);
    put(2, 5, "Total Days", txt_Days);

    // The bill beside the advances, then the services and the refunds.
    const QList<GridColumn> receipts{{"VID", 0}, {"VDID", 0}, {"Receipt Slip #", 1500}, {"Rec Date", 1600}, {"Amount", 1200},
                                     {"Remarks Detail", 4900}};
    // The three grids share the column order that fillGrid writes, with the two IDs first at width
    // 0.
    Grid = grid("Grid", receipts);
    GridSrvs = grid("GridSrvs", {{"VID", 0}, {"VDID", 0}, {"Service Slip #", 1600}, {"Srvs Date Time", 3200}, {"Amount", 1400},
                                 {"Remarks Detail", 7800}});
    GridExp = grid("GridExp", {{"VID", 0}, {"VDID", 0}, {"Refund Slip #", 1600}, {"Refund Date Time", 3200}, {"Amount", 1400},
                               {"Remarks Detail", 7800}});
    SSTab1 = named(new QTabWidget, "SSTab1");
    auto *billPage = new QWidget;
    auto *billRow = new QHBoxLayout(billPage);
    auto *charges = new QFormLayout;
    // The signs in the captions spell out the sum: total charges, less receipts, plus refunds,
    // make the balance, as showDocument also works it out.
    const struct { const char *caption; QLineEdit *box; const char *colour; } lines[] = {
        {"Room Charges ( + ) ", txt_RoomCharges, "black"},          {"Services Charges ( + ) ", txt_SrvsCharges, "black"},
        {"Misc Charges ( + ) ", txt_MiscCharges, "black"},          {"Total Charges ( = ) ", txt_TotalCharges, "rgb(0, 0, 255)"},
        {"Advances / Receipts ( - ) ", txt_TotalReceipts, "rgb(255, 128, 255)"},
        {"Adjustments / Refunds ( + ) ", txt_TotalPayments, "rgb(128, 128, 0)"},
        {"Balance Amount ( = ) ", txt_Balance, "rgb(255, 0, 0)"}};
    for (const auto &l : lines) {
        auto *label = new QLabel(QString::fromLatin1(l.caption));
        label->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(QString::fromLatin1(l.colour)));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        charges->addRow(label, l.box);
    }
    billRow->addLayout(charges);
    billRow->addWidget(Grid, 1);
    SSTab1->addTab(billPage, QStringLiteral("&1. Final Bill / Cash Receipts"));
    SSTab1->addTab(GridSrvs, QStringLiteral("&2. Services Receipts"));
    SSTab1->addTab(GridExp, QStringLiteral("&3. Cash Adjustments / Refunds"));

    // Placing the group and the tabs in this layout makes them children of the window's own area,
    // which from then on owns them.
    auto *own = new QVBoxLayout(ownFieldsArea());
    own->setContentsMargins(0, 0, 0, 0);
    own->addWidget(main);
    own->addWidget(SSTab1, 1);

    // No base query is given here, because SetBaseQuery builds it with the current session in it.
    DocumentSettings s;
    s.windowTitle = QStringLiteral(" Check Out Entry");
    s.caption = QStringLiteral("Check Out Entry");
    s.menuKey = QString::fromLatin1(MenuKey);
    s.prefix = QStringLiteral("CO");
    s.startChecks = {
        {QStringLiteral("SessionInfo"), QStringLiteral("No Accounting Session is Strarted. Please First Strart A New Session.")},
        {QStringLiteral("Accounts"), QStringLiteral("No Account No is  Defined. Please First Make At least One Account.")}};
    s.backDateRule = docrules::BackDateRule::CheckOut;
    s.printStyles = checkout::printStyles();
    s.defaultRemarks = checkout::defaultRemarks;
    s.autoPrintInBrowseOnly = true;
    s.loadingText = QStringLiteral("Please wait while loading Products Information");
    setDocumentSettings(s);
    setNumberBox(txt_VNo, cmd_GO);
    // The combo is sized for 16 characters and not for its longest entry, so a long style name
    // cannot widen the window.
    cbo_PrintStyle->setMinimumContentsLength(16);
    cbo_PrintStyle->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    NumericKeyFilter::install(txt_VNo);
    ui::installNumberBox(txt_CVNo, QStringLiteral("Check In V.No"), ui::kWholeNumber);
    // The bill keeps cents.
    ui::installNumberBox(txt_RoomCharges, QStringLiteral("Room Charges"), {2, false})->limitDecimals(2);
    ui::installNumberBox(txt_MiscCharges, QStringLiteral("Misc Charges"), {2, false})->limitDecimals(2);
    // The program writes the stay's rent here: its length limit is for typing only.
    ui::markNumberBox(txt_RoomRent, QStringLiteral("Room Rent"), ui::kAmount);
    // These boxes have their text selected when they get the focus; eventFilter does that for line
    // edits only.
    for (QLineEdit *b : {txt_VNo, txt_CVNo, txt_RoomCharges, txt_MiscCharges, txt_Remarks})
        b->installEventFilter(this);

    // Taken once the widgets exist. The hooks that follow connect the shared stay lookup with this
    // form, and all of them are set before attach().
    m_stayFields = StayFields::of(this);
    // Shows the stay and tells the lookup whether there was one. showStay also sets m_stay, which
    // the `found` hook needs for the linked documents.
    m_stayFields.find = [this](qint64 checkInId) {
        const auto stay = checkout::stayById(connection(), checkInId);
        if (stay) {
            m_filling = true;
            showStay(*stay);
            m_filling = false;
        }
        return stay.has_value();
    };
    // In edit mode the stay this check-out closed is found too.
    m_stayFields.alsoStay = [this] { return Mode == Edit ? m_closedStay : 0; };
    // Works from m_stay, so it depends on `find` having stored the stay first.
    m_stayFields.found = [this] { LoadLinkedVouchers(); };
    // An empty stay has no voucher ID, which is how entry() knows that none is chosen.
    // m_closedStay is kept, so the stay of the check-out being edited can still be found again.
    m_stayFields.forgotten = [this] { m_stay = {}; };
    m_stayFields.notFoundMessage = QStringLiteral("Sorry.. No Data Found Against This Check In No...");
    m_stayFields.next = txt_MiscCharges;
    m_stayFields.attach(this);
    // Both charge boxes listen to textEdited, which setText does not emit, so the figures
    // ComputeBill writes do not set off another round.
    connect(txt_MiscCharges, &QLineEdit::textEdited, this, [this] { ComputeBill(); });
    // Room charges typed by hand replace the computed ones in the present bill, and only the total
    // and the balance are written again. The box being typed in is left alone, so the caret does
    // not jump.
    connect(txt_RoomCharges, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_bill = checkout::withRoomCharges(m_bill, Decimal::leading(text));
        showBill();
    });
    // Another stay type or check-out time makes another bill.
    connect(Cbo_StayType, &QComboBox::currentIndexChanged, this, [this] {
        if (Mode != Browse && !m_filling)
            ComputeBill();
    });
    connect(dtp_Date, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (Mode != Browse && !m_filling)
            ComputeBill();
    });
    // Coming back to the bill page during an entry puts the focus on Misc Charges; while browsing
    // the focus is not moved.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0 && Mode != Browse)
            focusIfEnabled(txt_MiscCharges);
    });
    resize(978, 570);
}

frm_CheckOut::~frm_CheckOut() = default;

// ---- lists and the base query ------------------------------------------------------------

void frm_CheckOut::FillCombo()
{
    chk_AutoPrint->setChecked(gAutoPrintSales);
    Cbo_StayType->clear();
    Cbo_StayType->addItems(checkout::stayTypes());
    Cbo_StayType->setCurrentIndex(checkout::TwentyFourHours);
    Cbo_MOP->clear();
    // The position in this list is what entry() stores, Cash 0, BTC 1 and Others 2, and showStay
    // uses the check-in's mode as an index into it. Reordering the names would change the meaning
    // of saved records.
    Cbo_MOP->addItems({QStringLiteral("Cash"), QStringLiteral("BTC"), QStringLiteral("Others")});
    Cbo_MOP->setCurrentIndex(0);
    db::Connection &c = connection();
    // The list holds the accounts in use under one parent. An account outside it can still be
    // shown, since showStay and showDocument hand its title to choose() along with its number.
    const Recordset accounts = c.query(QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts WHERE (Discontinue = 0) "
                                                      "AND (AccountNature = 'Detail') AND ParentAccount IN (?) ORDER BY AccountTitle"),
                                       {gCustomerParentAccount});
    dbc_Account->clear();
    for (int r = 0; r < accounts.rowCount(); ++r)
        dbc_Account->addItem(accounts.text(r, QStringLiteral("AccountTitle")), accounts.integer(r, QStringLiteral("AccountNo")));
    dbc_Account->setCurrentIndex(accounts.isEmpty() ? -1 : 0);
    const Recordset rooms = c.query(QStringLiteral("SELECT RoomID, RoomName FROM Room WHERE (Discontinue = 0) ORDER BY RoomName"));
    dbc_Room->clear();
    for (int r = 0; r < rooms.rowCount(); ++r)
        dbc_Room->addItem(rooms.text(r, QStringLiteral("RoomName")), rooms.integer(r, QStringLiteral("RoomID")));
    // No room is preselected; it comes with the stay.
    dbc_Room->setCurrentIndex(-1);
}

// Built from gSessionID at each call, so it follows a change of session. The filter is emptied as
// well, to keep an earlier one from narrowing the new query.
void frm_CheckOut::SetBaseQuery()
{
    // The check-outs of the current session only.
    m_nav.BaseSQL = documentsOfKind(QStringLiteral("CO"), QStringLiteral(" AND SessionID = ") + QString::number(gSessionID));
    m_nav.FilterSQL.clear();
}

// The user types the number without its prefix: 12 looks for CO-12. The session is part of the
// condition to agree with the base query, and 0 means there is no such check-out.
qint64 frm_CheckOut::findByNumber(const QString &typed)
{
    return connection()
        .scalar(QStringLiteral("SELECT VoucherID FROM Voucher WHERE VoucherNo = ? AND SessionID = ?"),
                {QStringLiteral("CO-") + typed, gSessionID}, 0)
        .toLongLong();
}

// ---- fields ------------------------------------------------------------------------------

checkout::Entry frm_CheckOut::entry() const
{
    // Once a stay has been found, its identity, rent and check-in time are taken from m_stay and
    // not from the boxes, which only display them. Without one the IDs are those of an empty stay,
    // and the check-in number and time come from the boxes.
    checkout::Entry e;
    e.voucherNo = txt_VNo->text();
    e.date = dtp_Date->dateTime();
    e.checkInDate = m_stay.voucherId > 0 ? m_stay.checkIn : dtp_CInDate->dateTime();
    e.stayType = Cbo_StayType->currentIndex();
    e.remarks = txt_Remarks->text();
    e.stayId = m_stay.voucherId;
    e.checkInNo = m_stay.voucherId > 0 ? m_stay.number : txt_CVNo->text();
    e.accountNo = m_stay.accountNo;
    e.guestId = m_stay.guestId;
    e.guestName = txt_GuestName->text();
    e.roomId = m_stay.roomId;
    e.roomName = m_stay.roomName;
    e.roomRent = m_stay.roomRent;
    // No selection, index -1, is stored as mode 0.
    e.mop = qMax(0, Cbo_MOP->currentIndex());
    e.noOfPerson = txt_NoOfPerson->text();
    // The bill as the boxes hold it now, not as the last edit signal left it.
    e.bill = checkout::withRoomCharges(billOfTheBoxes(), Decimal::leading(txt_RoomCharges->text()));
    e.linked = m_linked;
    return e;
}

// State 0 opens only what the clerk may decide: date, stay type, check-in number, remarks and the
// two typed charges. The other fields stay locked in states 0 and 1, because they come from the
// stay or the bill. State 2 empties the form.
void frm_CheckOut::SetFieldState(int state)
{
    DocumentWindow::SetFieldState(state);
    switch (state) {
    case 0:
    case 1:
        for (QWidget *w : QList<QWidget *>{dtp_Date, Cbo_StayType, txt_CVNo, cmd_GOC, txt_Remarks, txt_RoomCharges, txt_MiscCharges})
            w->setEnabled(state == 0);
        for (QWidget *w : QList<QWidget *>{dbc_Account, dtp_CInDate, txt_GuestID, txt_GuestName, txt_CompanyName, Cbo_MOP, dbc_Room,
                                           txt_RoomRent, txt_NoOfPerson, txt_Days, txt_SrvsCharges, txt_TotalCharges,
                                           txt_TotalReceipts, txt_TotalPayments, txt_Balance})
            w->setEnabled(false);
        break;
    case 2: {
        // Raised before the dates are written: outside browse mode, the change of dtp_Date would
        // otherwise compute a bill from a stay that is about to be dropped.
        m_filling = true;
        dtp_Date->setDateTime(db::now());
        dtp_CInDate->setDateTime(db::now());
        txt_GuestID->setText(QStringLiteral("0"));
        for (QLineEdit *b : {txt_CVNo, txt_GuestName, txt_CompanyName, txt_RoomRent, txt_Remarks, txt_NoOfPerson, txt_Days,
                             txt_RoomCharges, txt_SrvsCharges, txt_MiscCharges, txt_TotalCharges, txt_TotalReceipts,
                             txt_TotalPayments, txt_Balance})
            b->clear();
        StayFields::choose(dbc_Room, {});
        m_stayFields.forget();      // m_stay with it
        // Emptied after the stay, so that neither grid rows nor sums of the previous stay can
        // enter the next bill.
        m_linked = {};
        m_bill = {};
        showLinked();
        m_filling = false;
        break;
    }
    default:
        break;
    }
}

// Keeps the stay in m_stay, the source entry() and the bill work from, and copies it into the
// locked fields. Account and room are passed with their names, so that ones missing from the lists
// can be shown.
void frm_CheckOut::showStay(const checkout::Stay &stay)
{
    m_stay = stay;
    dtp_CInDate->setDateTime(stay.checkIn);
    StayFields::choose(dbc_Account, stay.accountNo, stay.accountTitle);
    txt_GuestID->setText(QString::number(stay.guestId));
    StayFields::choose(dbc_Room, stay.roomId, stay.roomName);
    // An unknown rent leaves the box blank, so it is not mistaken for a rent of zero.
    txt_RoomRent->setText(stay.rentKnown ? stay.roomRent.toString() : QString());
    // A mode outside the list is shown as the first one.
    Cbo_MOP->setCurrentIndex(stay.mop >= 0 && stay.mop < Cbo_MOP->count() ? stay.mop : 0);
    txt_NoOfPerson->setText(stay.noOfPerson);
}

void frm_CheckOut::showDocument(const Recordset &rs)
{
    // Held up to the end of the method, because setting the date and the stay type would otherwise
    // set off ComputeBill, which would replace the saved figures in modes other than browse.
    m_filling = true;
    const qint64 id = rs.integer(0, QStringLiteral("VoucherID"));
    m_linked = checkout::settledDocuments(connection(), id);
    showLinked();
    txt_GuestID->setText(rs.isNull(0, QStringLiteral("GuestID")) ? QString() : rs.text(0, QStringLiteral("GuestID")));
    m_stayFields.LoadGuest(rs.integer(0, QStringLiteral("GuestID")));
    dtp_Date->setDateTime(rs.dateTime(0, QStringLiteral("VoucherDate")));
    // Drops the three characters of the prefix: CO-15 is shown as 15, the form findByNumber
    // expects.
    txt_VNo->setText(rs.text(0, QStringLiteral("VoucherNo")).mid(3));
    // A null column must stay a null QVariant. Read as a number it would look like a real account,
    // and its title would be looked up.
    const QVariant account = rs.isNull(0, QStringLiteral("BankAccountID")) ? QVariant() : QVariant(rs.integer(0, QStringLiteral("BankAccountID")));
    StayFields::choose(dbc_Account, account, account.isNull() ? QString() : GetAccountTitle(account.toLongLong()));
    const QVariant room = rs.isNull(0, QStringLiteral("RoomID")) ? QVariant() : QVariant(rs.integer(0, QStringLiteral("RoomID")));
    StayFields::choose(dbc_Room, room,
                       room.isNull() ? QString() : connection().scalar(QStringLiteral("SELECT RoomName FROM Room WHERE RoomID = ?"), {room}).toString());
    txt_Remarks->setText(rs.text(0, QStringLiteral("Remarks")));
    // Clamped to the list, so a stored value beyond the last stay type selects the last one.
    Cbo_StayType->setCurrentIndex(qBound(0, int(rs.integer(0, QStringLiteral("StayType"))), Cbo_StayType->count() - 1));
    txt_NoOfPerson->setText(plain(rs, "NoOfPerson"));
    // The stored bill, as it was saved; only the balance is worked out again.
    m_bill.days = rs.decimal(0, QStringLiteral("Days"));
    m_bill.roomCharges = rs.decimal(0, QStringLiteral("RoomCharges"));
    m_bill.services = rs.decimal(0, QStringLiteral("Expense"));
    m_bill.misc = rs.decimal(0, QStringLiteral("MiscCharges"));
    m_bill.total = rs.decimal(0, QStringLiteral("TotalAmount"));
    m_bill.receipts = rs.decimal(0, QStringLiteral("Discount"));
    m_bill.refunds = rs.decimal(0, QStringLiteral("NetAmount"));
    // Refunds are added because they give back money that had been counted as received. A total of
    // 5000 with 2000 received and 500 refunded leaves 3500.
    m_bill.balance = (m_bill.total - m_bill.receipts + m_bill.refunds).rounded(2);
    // The boxes are filled from the record and not from m_bill, so a figure that was never stored
    // appears blank.
    txt_Days->setText(plain(rs, "Days"));
    txt_RoomCharges->setText(plain(rs, "RoomCharges"));
    txt_SrvsCharges->setText(plain(rs, "Expense"));
    txt_MiscCharges->setText(plain(rs, "MiscCharges"));
    txt_TotalCharges->setText(plain(rs, "TotalAmount"));
    txt_TotalReceipts->setText(plain(rs, "Discount"));
    txt_TotalPayments->setText(plain(rs, "NetAmount"));
    txt_Balance->setText(m_bill.balance.toString());
    txt_CVNo->setText(rs.text(0, QStringLiteral("RefVNo")).mid(3));
    // The stay this check-out closed, by its number, check-in time and guest.
    m_stay = {};
    // Cleared before the lookup, so that a check-out whose stay is not found does not keep the
    // stay of the one shown before.
    m_closedStay = 0;
    if (const auto stay = checkout::stayOfCheckOut(connection(), rs)) {
        // Comes after the fields were filled from the check-out record, so the account, room,
        // guest ID, payment mode and number of persons shown at the end are those of the stay.
        showStay(*stay);
        // Remembered apart from m_stay, which the `forgotten` hook empties when another check-in
        // number is tried.
        m_closedStay = stay->voucherId;
    }
    m_filling = false;
}

// ---- the lookup and the bill -------------------------------------------------------------

void frm_CheckOut::LoadLinkedVouchers()
{
    try {
        // While editing, the check-out's own key is passed along, because the stay's documents may
        // already be tied to it; for a new one the key is 0.
        m_linked = checkout::linkedDocuments(connection(), m_stay.voucherId, Mode == Edit ? m_nav.CurID : 0);
    } catch (const std::exception &e) {
        reportFailure(e);
        // Leaves the grids and the bill as they were, so no bill is worked out from documents that
        // could not be read.
        return;
    }
    showLinked();
    ComputeBill();
}

// The grids are filled from the same m_linked that billOfTheBoxes sums, so the rows and the totals
// under them agree as long as both are refreshed together.
void frm_CheckOut::showLinked()
{
    fillGrid(Grid, m_linked.receipts);
    fillGrid(GridSrvs, m_linked.services);
    fillGrid(GridExp, m_linked.refunds);
}

// Computes without writing to any widget or member, which lets entry() call it at save time as
// well as ComputeBill after a change.
checkout::Bill frm_CheckOut::billOfTheBoxes() const
{
    // The rent as the stay stores it, not as its box shows it.
    return checkout::computeBill(Cbo_StayType->currentIndex(), dtp_CInDate->dateTime(), dtp_Date->dateTime(), m_stay.roomRent,
                                 checkout::total(m_linked.services), Decimal::leading(txt_MiscCharges->text()),
                                 checkout::total(m_linked.receipts), checkout::total(m_linked.refunds));
}

// Room charges worked out from the rent and the stay's length replace what stands in the box, a
// typed amount included. Misc Charges is not written, since it is one of the inputs.
void frm_CheckOut::ComputeBill()
{
    m_bill = billOfTheBoxes();
    txt_Days->setText(m_bill.days.toString());
    txt_SrvsCharges->setText(m_bill.services.toString());
    txt_TotalReceipts->setText(m_bill.receipts.toString());
    txt_TotalPayments->setText(m_bill.refunds.toString());
    txt_RoomCharges->setText(m_bill.roomCharges.toString());
    showBill();
}

// Writes the two figures that depend on all the others. Kept apart from ComputeBill for the
// room-charges handler, which must not rewrite the box in use.
void frm_CheckOut::showBill()
{
    txt_TotalCharges->setText(m_bill.total.toString());
    txt_Balance->setText(m_bill.balance.toString());
}

// ---- new, edit, save ---------------------------------------------------------------------

void frm_CheckOut::BeginNewDocument(const QString &previewNumber)
{
    txt_Remarks->setText(checkout::defaultRemarks(previewNumber));
    SSTab1->setCurrentIndex(0);
}

// A new check-out begins at its date; an existing one at the remarks.
QWidget *frm_CheckOut::firstField() const
{
    return Mode == New ? static_cast<QWidget *>(dtp_Date) : static_cast<QWidget *>(txt_Remarks);
}

void frm_CheckOut::BeginEdit()
{
    DocumentWindow::BeginEdit();
    // The base class may decline the edit, in which case the page shown is left alone.
    if (Mode == Edit)
        SSTab1->setCurrentIndex(0);
}

void frm_CheckOut::CancelEntry()
{
    DocumentWindow::CancelEntry();
    if (Mode != Browse)
        return;     // not confirmed, or only back to the number box
    SSTab1->setCurrentIndex(0);
    focusIfEnabled(cmd_New);
}

void frm_CheckOut::afterDelete(qint64 deletedKey)
{
    DocumentWindow::afterDelete(deletedKey);
    focusIfEnabled(cmd_New);
}

bool frm_CheckOut::ValidateEntry()
{
    return passed(checkout::ValidateEntry(entry(), today(), entrySessionDays()));
}

docs::Saved frm_CheckOut::saveDocument(db::Connection &c, docs::DocumentStore &store)
{
    checkout::Entry e = entry();
    // The previewed number goes along with the entry, so that saveNew knows which number the clerk
    // was shown.
    return checkout::saveNew(c, store, e, previewNumber());
}

void frm_CheckOut::holdBeforeRecord(db::Connection &c, qint64 key)
{
    checkout::holdStayBeforeCheckOut(c, key);
}

void frm_CheckOut::updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key)
{
    checkout::update(c, store, key, entry());
}

// A new check-out refused because the stay or its documents changed on another desk: the entry
// shows them as they now are (the message said so).
void frm_CheckOut::showChangedSinceRead()
{
    m_stayFields.showAgain();
}

void frm_CheckOut::removeDocument(db::Connection &c, docs::DocumentStore &store, qint64 key)
{
    checkout::remove(c, store, key);
}

// ---- focus ------------------------------------------------------------------------------

bool frm_CheckOut::eventFilter(QObject *watched, QEvent *event)
{
    // The base class still receives the event, so its own focus handling is kept.
    if (event->type() == QEvent::FocusIn && qobject_cast<QLineEdit *>(watched))
        QTimer::singleShot(0, this, [this] { SelectAllText(); });   // after the click that placed the caret
    return DocumentWindow::eventFilter(watched, event);
}

void frm_CheckOut::SelectAllText()
{
    // Looks at the widget that has the focus when the timer fires, which need not be the one that
    // started it. If that is no line edit, nothing is selected.
    if (auto *box = qobject_cast<QLineEdit *>(focusWidget()))
        box->selectAll();
}

// ---- printing ----------------------------------------------------------------------------

DocumentWindow::PrintSet frm_CheckOut::printSet(int style) const
{
    PrintSet p;
    p.title = checkout::printTitle();
    // Key and connection are copied into the callbacks below, which may run after this method has
    // returned. They keep reading this check-out even if another record becomes current, but the
    // connection has to outlive them.
    const qint64 key = m_nav.CurID;
    db::Connection *c = &connection();
    // Style 0 is the guest's bill, with the receipts and the services as two subreports, each
    // reading its own rows for the same key.
    if (style == 0) {
        p.method = &Cls_Marlo::rpt_CheckOut;
        p.rows = [c, key] { return checkout::billRows(*c, key); };
        p.subreports = [c, key](report::Report &r) {
            r.openSubreport(QStringLiteral("rpt1.rpt")).setDataSource(checkout::receiptRows(*c, key));
            r.openSubreport(QStringLiteral("rpt2.rpt")).setDataSource(checkout::serviceRows(*c, key));
        };
        return p;
    }
    // Style 1 and the remaining styles print the check-out as an accounting voucher. The style is
    // also handed to voucherRows, so that the rows fit the layout chosen here.
    p.method = style == 1 ? &Cls_Marlo::rpt_CPV_Stlyle1_Report : &Cls_Marlo::rpt_JV_Stlyle1_Report;
    p.rows = [c, style, key] { return checkout::voucherRows(*c, style, key, gCash, gCompanyName); };
    return p;
}

/*
 * Lets a clerk enter, browse, change, delete and print one check-in at a time, on top of the
 * shared document window. entry() gathers the fields into a checkin::Entry and showEntry() writes
 * one back; checking, saving and reading go through the checkin functions with that value, so the
 * widgets themselves are the working copy. The guest rows as they were read travel with the entry,
 * in m_guest.shownRow and m_extrasRead. A complete card number starts a register lookup that fills
 * the main guest's fields or the extra-guest row.
 */
#include "frm_CheckIn.h"
#include "ui_frm_CheckIn.h"

#include "core/clock.h"
#include "database/cardnumbers.h"
#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "documents.h"
#include "msgbox.h"
#include "documentquery.h"
#include "numerickeyfilter.h"
#include "ui/numberbox.h"
#include "ui/windowhelpers.h"
#include "search.h"
#include "stayfields.h"
#include "stays.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

const QString frm_CheckIn::BaseSQL = documentsOfKind(QStringLiteral("CI"));
const QString frm_CheckIn::PrintTitle = QStringLiteral("CHECK-IN INFROMATION SLIP");

frm_CheckIn::frm_CheckIn(QWidget *parent) : DocumentWindow(parent), ui(std::make_unique<Ui::frm_CheckInFields>())
{
    // Creates the widgets inside the area the base window leaves to this form. It comes first
    // because each ui-> pointer below, and the guest field group taken from the same area, needs
    // them to exist.
    ui->setupUi(ownFieldsArea());

    DocumentSettings s;
    s.windowTitle = QStringLiteral(" Check In Entry");
    s.caption = QStringLiteral("Check In Entry");
    s.menuKey = QString::fromLatin1(MenuKey);
    s.prefix = QStringLiteral("CI");
    s.baseSQL = BaseSQL;
    s.startChecks = {
        {QStringLiteral("SessionInfo"), QStringLiteral("No Accounting Session is Strarted. Please First Strart A New Session.")},
        {QStringLiteral("Employees"), QStringLiteral("No Salesman is Defined. Please First Make At least One Salesman.")},
        {QStringLiteral("Items"), QStringLiteral("No Product is Defined. Please First Make At least One Product.")}};
    s.printStyles = {QStringLiteral("CheckIn Print A"), QStringLiteral("CheckIn Print B")};
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // Cells are addressed by position in entryLine, showEntry, takeBackLine, nameRegisteredGuest
    // and entry(): 0 guest ID, 1 card number, 2 name, 3 father's name, 4 cell number, 5 the guest
    // ID again. The ID is read back from column 0 only, so code that changes it has to write
    // column 5 as well.
    s.lineColumns = {{QStringLiteral("GuestID"), 0, Qt::AlignCenter},       {QStringLiteral("NIC No"), 2025, left},
                     {QStringLiteral("Guest Name"), 3240, left},            {QStringLiteral("Father Name"), 3225, left},
                     {QStringLiteral("Cell No"), 2325, left},               {QStringLiteral("Guest ID"), 950, left}};
    // Column 1 is the card number, the same field whose normal form entryKeyText returns.
    s.duplicateColumn = 1;
    s.duplicateMessage = checkin::duplicateLineMessage();
    s.visibleLines = 10;
    setDocumentSettings(s);
    setNumberBox(ui->txt_VNo, ui->cmd_GO);
    setLinesView(ui->Grid);

    m_guest = GuestFields::of(ownFieldsArea());

    // The C locale keeps the month names English whatever language the system uses.
    ui->dtp_Date->setLocale(QLocale::c());
    ui->dtp_Date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy hh:mm AP"));
    ui->dtp_Date->setCalendarPopup(true);
    // QLineEdit applies its maximum length to text set by code as well as to typing, so a limit
    // shorter than a stored value would cut that value when it is shown.
    const std::pair<QLineEdit *, int> limits[] = {
        {ui->txt_NoOfPerson, 9}, {ui->txt_RoomRent, 9}, {ui->txt_Remarks, 150}, {ui->txt_VisitPurpose, 50},
        {ui->txt_GuestIDE, 25}, {ui->txt_GuestNameE, 50}, {ui->txt_FatherNameE, 50},
        {ui->txt_CellNoE, 25}, {ui->txt_VehicleNo, 20}, {ui->txt_Model, 20}, {ui->txt_Color, 20}};
    for (const auto &[box, length] : limits)
        box->setMaxLength(length);
    // The relation column holds 30 characters: a longer typed relation is refused by the box.
    ui->Cbo_Relation->lineEdit()->setMaxLength(30);
    // Enter must not add typed text to the lists. In the account and room combos, text that names
    // no entry is dropped when the focus leaves; the relation may be free text, which entry()
    // reads as typed.
    for (QComboBox *combo : {ui->dbc_Account, ui->dbc_Room, ui->Cbo_Relation})
        combo->setInsertPolicy(QComboBox::NoInsert);
    for (QComboBox *combo : {ui->dbc_Account, ui->dbc_Room})
        listOpensOnTyping(combo);
    NumericKeyFilter::install(ui->txt_VNo);
    NumericKeyFilter::install(ui->txt_CellNo, QStringLiteral("."));
    NumericKeyFilter::install(ui->txt_Phone);
    ui::installNumberBox(ui->txt_NoOfPerson, QStringLiteral("No of Persons"), ui::kWholeNumber);
    ui::installNumberBox(ui->txt_RoomRent, QStringLiteral("Room Rent"), ui::kAmount);
    NumericKeyFilter::install(ui->txt_CellNoE, QStringLiteral("."));
    makeCardBox(ui->txt_NICE);     // the main guest's, as a guest field

    highlight({ui->txt_VNo, ui->dbc_Account, ui->txt_NIC, ui->txt_GuestName, ui->txt_FatherName, ui->txt_CellNo,
               ui->txt_Phone, ui->txt_Nationality, ui->txt_PassportNo, ui->txt_PlaceIssue, ui->txt_VisitPurpose,
               ui->txt_CompanyName, ui->txt_Profession, ui->txt_NoOfPerson, ui->Cbo_Relation, ui->txt_Address, ui->Cbo_MOP,
               ui->dbc_Room, ui->txt_RoomRent, ui->txt_Remarks, ui->txt_NICE, ui->txt_GuestNameE, ui->txt_FatherNameE,
               ui->txt_CellNoE, ui->txt_VehicleNo, ui->txt_Model, ui->txt_Color});
    // These are the widgets eventFilter tests for. A new case there needs its widget in this list
    // too.
    for (QWidget *w : {static_cast<QWidget *>(ui->txt_NIC), static_cast<QWidget *>(ui->txt_NICE),
                       static_cast<QWidget *>(ui->txt_CellNoE), static_cast<QWidget *>(ui->txt_Remarks),
                       static_cast<QWidget *>(ui->dbc_Account), static_cast<QWidget *>(ui->dbc_Room)})
        w->installEventFilter(this);

    connect(ui->cmd_Add, &QPushButton::clicked, this, [this] { addLine(); });
    connect(ui->cmd_Clear, &QPushButton::clicked, this, [this] { clearEntryLine(); });
    // The signal also comes when code changes the room, so roomChanged checks the focus before it
    // touches the rent.
    connect(ui->dbc_Room, &QComboBox::currentIndexChanged, this, [this] { roomChanged(); });
    // A number typed over a looked-up one is no longer that guest: the save must not write over them.
    connect(ui->txt_NIC, &QLineEdit::textEdited, this, [this] { ui->txt_GuestID->setText(QStringLiteral("0")); });
    // textEdited is emitted for typing but not for setText, so FormatNicEntry and takeBackLine can
    // write a card number without losing the ID that belongs to it.
    connect(ui->txt_NICE, &QLineEdit::textEdited, this, [this] { ui->txt_GuestIDE->setText(QStringLiteral("0")); });
    // However a whole card reached the box, its guest is looked up before his details are typed.
    onWholeCard(ui->txt_NIC, this, [this] { FormatNicEntry(true); });
    onWholeCard(ui->txt_NICE, this, [this] { FormatNicEntry(false); });
    // Page 1 holds the extra guests and page 0 the main guest; either opens on its card number.
    connect(ui->SSTab1, &QTabWidget::currentChanged, this, [this](int page) {
        focusIfEnabled(page == 1 ? static_cast<QWidget *>(ui->txt_NICE) : static_cast<QWidget *>(ui->txt_NIC));
    });
    resize(816, 587);
}

// Defined here because the header only forward-declares Ui::frm_CheckInFields, and unique_ptr
// needs the complete type to delete it.
frm_CheckIn::~frm_CheckIn() = default;

// ---- lists -------------------------------------------------------------------------------

void frm_CheckIn::FillCombo()
{
    chk_AutoPrint->setChecked(gAutoPrintSales);
    ui->Cbo_MOP->clear();
    ui->Cbo_MOP->addItems(checkin::paymentModes());
    ui->Cbo_MOP->setCurrentIndex(0);
    ui->Cbo_Relation->clear();
    ui->Cbo_Relation->addItems(checkin::relations());
    // Filling an empty combo selects its first item, so the index is put back to -1 to leave the
    // relation blank.
    ui->Cbo_Relation->setCurrentIndex(-1);
    db::Connection &c = connection();
    // Offers detail accounts still in use under either of the two parent accounts. The account
    // number goes into the item data, which is what entry() reads; the title is for display.
    const Recordset accounts = c.query(
        QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts WHERE (Discontinue = 0) AND (AccountNature = 'Detail') "
                       "AND ParentAccount IN (?, ?) ORDER BY AccountTitle"),
        {gCustomerParentAccount, gSalemanParentAccount});
    ui->dbc_Account->clear();
    for (int r = 0; r < accounts.rowCount(); ++r)
        ui->dbc_Account->addItem(accounts.text(r, QStringLiteral("AccountTitle")), accounts.integer(r, QStringLiteral("AccountNo")));
    // The first account is preselected, while the room below is left unchosen. With no accounts
    // the index stays -1 and entry() leaves accountNo unset.
    ui->dbc_Account->setCurrentIndex(accounts.isEmpty() ? -1 : 0);
    const Recordset rooms = c.query(QStringLiteral("SELECT RoomID, RoomName FROM Room WHERE (Discontinue = 0) ORDER BY RoomName"));
    ui->dbc_Room->clear();
    for (int r = 0; r < rooms.rowCount(); ++r)
        ui->dbc_Room->addItem(rooms.text(r, QStringLiteral("RoomName")), rooms.integer(r, QStringLiteral("RoomID")));
    ui->dbc_Room->setCurrentIndex(-1);
}

// ---- the entry and its fields ------------------------------------------------------------

checkin::Entry frm_CheckIn::entry() const
{
    // showEntry is the reverse of this, except for the voucher number, which showDocument writes.
    // A field added to one needs adding to the other, or loading and saving a stay would lose it.
    checkin::Entry e;
    e.voucherNo = ui->txt_VNo->text();
    e.date = ui->dtp_Date->dateTime();
    if (ui->dbc_Account->currentIndex() >= 0)
        e.accountNo = ui->dbc_Account->currentData();
    // Blank or non-numeric text converts to 0, which stands for no registered guest.
    e.guestId = ui->txt_GuestID->text().trimmed().toLongLong();
    e.guest = m_guest.values();
    e.guestRead = m_guest.shownRow;
    e.extrasRead = m_extrasRead;
    e.visitPurpose = ui->txt_VisitPurpose->text();
    e.relation = ui->Cbo_Relation->currentText();
    e.noOfPerson = ui->txt_NoOfPerson->text();
    if (ui->dbc_Room->currentIndex() >= 0)
        e.roomId = ui->dbc_Room->currentData();
    e.roomRent = ui->txt_RoomRent->text();
    // With nothing selected the index is -1, and the entry takes mode 0, the first in the list.
    e.mop = qMax(0, ui->Cbo_MOP->currentIndex());
    e.remarks = ui->txt_Remarks->text();
    e.vehicleNo = ui->txt_VehicleNo->text();
    e.model = ui->txt_Model->text();
    e.color = ui->txt_Color->text();
    // Cells 0 to 4 make up the guest; cell 5 only repeats the ID.
    for (const DocumentLines::Line &l : lines()->lines())
        e.extras.append({l.value(0).toLongLong(), l.value(1).toString(), l.value(2).toString(), l.value(3).toString(),
                         l.value(4).toString()});
    return e;
}

// Serves both a stored stay and the emptied form. The guest rows read earlier are put back along
// with the fields, so that entry() hands them on at the next save.
void frm_CheckIn::showEntry(const checkin::Entry &e)
{
    ui->dtp_Date->setDateTime(e.date);
    StayFields::choose(ui->dbc_Account, e.accountNo);
    ui->txt_GuestID->setText(QString::number(e.guestId));
    m_guest.show(e.guest);
    m_guest.shownRow = e.guestRead;
    m_extrasRead = e.extrasRead;
    ui->txt_VisitPurpose->setText(e.visitPurpose);
    // A relation missing from the list gives index -1, which empties the edit box; setEditText
    // then puts the stored text in. The other way round the text would be wiped.
    ui->Cbo_Relation->setCurrentIndex(ui->Cbo_Relation->findText(e.relation));
    ui->Cbo_Relation->setEditText(e.relation);
    ui->txt_NoOfPerson->setText(e.noOfPerson);
    StayFields::choose(ui->dbc_Room, e.roomId);
    // Written after the room, so that the stay's own rent stands even if the change of room has
    // just filled in the room's current rent.
    ui->txt_RoomRent->setText(e.roomRent);
    // A mode outside the list falls back to the first one instead of leaving the combo empty.
    ui->Cbo_MOP->setCurrentIndex(e.mop >= 0 && e.mop < ui->Cbo_MOP->count() ? e.mop : 0);
    ui->txt_Remarks->setText(e.remarks);
    ui->txt_VehicleNo->setText(e.vehicleNo);
    ui->txt_Model->setText(e.model);
    ui->txt_Color->setText(e.color);
    QList<DocumentLines::Line> rows;
    // The guest ID goes into both the first and the last cell of the row.
    for (const checkin::ExtraGuest &x : e.extras)
        rows.append({QString::number(x.guestId), x.nic, x.guestName, x.fatherName, x.cellNo, QString::number(x.guestId)});
    lines()->setLines(rows);
}

// State 0 opens the entry fields, 1 locks them and 2 empties them without changing what is enabled
// here. The two guest ID boxes stay locked in both 0 and 1, because only a lookup, or code
// resetting them to 0, may write them.
void frm_CheckIn::SetFieldState(int state)
{
    DocumentWindow::SetFieldState(state);
    const QList<QWidget *> entryFields{
        ui->dtp_Date, ui->dbc_Account, ui->txt_NIC, ui->txt_GuestName, ui->txt_FatherName, ui->txt_CellNo, ui->txt_Phone,
        ui->txt_Nationality, ui->dtp_DOBirth, ui->txt_PassportNo, ui->txt_PlaceIssue, ui->txt_VisitPurpose,
        ui->txt_CompanyName, ui->txt_Profession, ui->txt_NoOfPerson, ui->Cbo_Relation, ui->txt_Address, ui->Cbo_MOP,
        ui->dbc_Room, ui->txt_RoomRent, ui->txt_Remarks, ui->txt_NICE, ui->txt_GuestNameE, ui->txt_FatherNameE,
        ui->txt_CellNoE, ui->cmd_Add, ui->cmd_Clear, ui->txt_VehicleNo, ui->txt_Model, ui->txt_Color};
    switch (state) {
    case 0:
    case 1:
        for (QWidget *w : entryFields)
            w->setEnabled(state == 0);
        ui->txt_GuestID->setEnabled(false);
        ui->txt_GuestIDE->setEnabled(false);
        break;
    case 2: {
        // The blank entry is derived from the present one and the database's clock, then shown by
        // showEntry like a stored stay. Its extra guests are removed separately, and the
        // half-typed entry row, which is no part of the entry, is emptied by clearEntryLine.
        checkin::Entry cleared = checkin::clearedEntry(entry(), db::now());
        cleared.extras.clear();
        ui->txt_NIC->clear();
        showEntry(cleared);
        clearEntryLine();
        break;
    }
    default:
        break;
    }
}

void frm_CheckIn::showDocument(const Recordset &rs)
{
    const checkin::Entry e = checkin::readEntry(connection(), rs);
    // The number is set here and not in showEntry, so that emptying the form through showEntry
    // does not touch it.
    ui->txt_VNo->setText(e.voucherNo);
    showEntry(e);
    // The stay's own party and room, whether or not the lists hold them (discontinued, or added
    // since they were read); a new entry leaves them out again.
    StayFields::choose(ui->dbc_Account, e.accountNo, e.accountNo.isNull() ? QString() : GetAccountTitle(e.accountNo.toLongLong()));
    StayFields::choose(ui->dbc_Room, e.roomId, stays::roomName(connection(), e.roomId));
}

void frm_CheckIn::BeginNewDocument(const QString &previewNumber)
{
    ui->txt_Remarks->setText(checkin::defaultRemarks(previewNumber));
    ui->SSTab1->setCurrentIndex(0);
}

// A new entry starts at the date, an existing one at the main guest's card number, the box
// BeginEdit also moves to.
QWidget *frm_CheckIn::firstField() const
{
    return Mode == New ? static_cast<QWidget *>(ui->dtp_Date) : static_cast<QWidget *>(ui->txt_NIC);
}

// ---- validation, edit, save --------------------------------------------------------------

bool frm_CheckIn::ValidateEntry()
{
    const checkin::Failure f = checkin::ValidateEntry(entry(), today(), entrySessionDays());
    // The checked fields are on the first page.
    if (!f.ok())
        ui->SSTab1->setCurrentIndex(0);
    // The order matters: the register is queried, and the user asked, only once the fields
    // themselves have passed.
    return passed(f) && confirmGuestNumber();
}

// A register row is never given another identity-card number without the user's consent.
bool frm_CheckIn::confirmGuestNumber()
{
    const checkin::Entry e = entry();
    try {
        if (!checkin::registeredNumberDiffers(connection(), e.guestId, e.guest.NIC))
            return true;
        // Read only to name the stored number in the question; whether the numbers differ has
        // already been decided above.
        const QString stored = connection().scalar(QStringLiteral("SELECT NIC FROM Guest WHERE GuestID = ?"), {e.guestId}).toString();
        // The two-value arg() fills %2 and %3 in one pass, so a percent sign inside the stored
        // number cannot be taken for a placeholder. No is the default button, so a hasty Enter
        // keeps the register as it is.
        return ui::message(QStringLiteral("Guest ID %1 is Registered with N.I.C No. %2. Change it to %3?")
                               .arg(e.guestId).arg(stored, e.guest.NIC),
                           QStringLiteral("Saving Validation"), ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, this,
                           QMessageBox::No)
            == QMessageBox::Yes;
    } catch (const std::exception &ex) {
        // If the register can't be read, the answer counts as no and the save does not go on.
        reportFailure(ex);
        return false;
    }
}

void frm_CheckIn::BeginEdit()
{
    // Judged by the stay as stored now: another desk may have checked it out, or deleted its
    // check-out, since the record was read; then it is shown as it now is first.
    if (!m_nav.Rs.isEmpty()) {
        bool closed = false;
        try {
            closed = checkin::isCheckedOut(connection(), m_nav.CurID);
        } catch (const std::exception &e) {
            // Without knowing whether the stay is closed, editing is not started at all.
            reportFailure(e);
            return;
        }
        // True when the shown record and the database disagree. A stay closed elsewhere gives
        // closed = true while the shown CheckOutDate is still null, so true == true reloads it; a
        // deleted check-out gives false == false and reloads as well. When they agree the two
        // values differ and nothing is read again.
        if (closed == m_nav.Rs.isNull(0, QStringLiteral("CheckOutDate")))
            showStored(m_nav.CurID);
        if (closed) {
            ui::message(QStringLiteral("This Information is Used In CheckOut Voucher..."), QStringLiteral("Dependancy Found"),
                        ui::Icon::Critical, QMessageBox::Ok, this);
            return;
        }
    }
    // The base class may leave the mode unchanged, so the entry row and the focus are prepared
    // only if Mode has really become Edit.
    DocumentWindow::BeginEdit();
    if (Mode == Edit) {
        LayoutGrid();
        ui->SSTab1->setCurrentIndex(0);
        focusIfEnabled(ui->txt_NIC);
    }
}

// If a card turns out to belong to a registered guest, the fields are given his ID first and the
// same exception is then passed on, so the caller still sees a failed save.
docs::Saved frm_CheckIn::saveDocument(db::Connection &c, docs::DocumentStore &store)
{
    checkin::Entry e = entry();
    try {
        return checkin::saveNew(c, store, e, previewNumber());
    } catch (const checkin::RegisteredOtherwise &r) {
        nameRegisteredGuest(r);
        throw;
    }
}

// Handles a registered card exactly as saveDocument does, but writes over the document with the
// given key.
void frm_CheckIn::updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key)
{
    checkin::Entry e = entry();
    try {
        checkin::update(c, store, key, e);
    } catch (const checkin::RegisteredOtherwise &r) {
        nameRegisteredGuest(r);
        throw;
    }
}

// What the clerk typed stays in the boxes; the guest found under the card is the one a second
// Save writes it over, as he was read.
void frm_CheckIn::nameRegisteredGuest(const checkin::RegisteredOtherwise &r)
{
    // An empty extraCard means the clash is with the main guest's card; otherwise it names the
    // card of an extra guest.
    if (r.extraCard.isEmpty()) {
        ui->txt_GuestID->setText(QString::number(r.guestId));
        m_guest.shownRow = r.row;
        return;
    }
    // This is a copy of the lines, so the changes below reach the grid only through setLines.
    QList<DocumentLines::Line> rows = lines()->lines();
    // Only lines still at ID 0 are changed. With card X found as guest 42, a line {0, X, ...}
    // becomes 42 in cells 0 and 5, while a line that already has an ID keeps it.
    for (DocumentLines::Line &l : rows)
        if (l.value(0).toLongLong() == 0 && l.value(1).toString() == r.extraCard)
            l[0] = l[5] = QString::number(r.guestId);
    lines()->setLines(rows);
    // Keyed by guest ID, so that entry() can pass the row on in extrasRead at the next Save.
    m_extrasRead.insert(r.guestId, r.row);
    ui->SSTab1->setCurrentIndex(1);
}

// Judged by the stay's own documents, not by every document of its number in any session.
void frm_CheckIn::refuseDelete(db::Connection &c, qint64 key)
{
    checkin::refuseDelete(c, key);
}

// The main guest changed on another desk since the fields showed him: the fields now show him
// as stored, the rest of the entry as typed.
void frm_CheckIn::showChangedSinceRead()
{
    try {
        m_guest.LoadGuest(connection(), ui->txt_GuestID->text().trimmed().toLongLong());
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

QWidget *frm_CheckIn::escapeField() const
{
    return ui->txt_VisitPurpose;
}

void frm_CheckIn::CancelEntry()
{
    // Cancel itself (not Esc in a field): with no check-in to show, the entry row is hidden here.
    const bool cancelling = cmd_Close->hasFocus();
    DocumentWindow::CancelEntry();
    if (cancelling)
        LayoutGrid();
}

DocumentWindow::PrintSet frm_CheckIn::printSet(int style) const
{
    PrintSet p;
    // Style 1 prints the slip, other styles the check-in report. Statement and binds are both
    // chosen by the style and have to match in their placeholders. The key is the record's, but
    // the payment mode is the text the combo shows now.
    p.method = style == 1 ? &Cls_Marlo::rpt_SlipD : &Cls_Marlo::rpt_CheckIn;
    p.title = PrintTitle;
    p.sql = checkin::printStatement(style);
    p.binds = checkin::printBinds(style, m_nav.CurID, ui->Cbo_MOP->currentText());
    return p;
}

void frm_CheckIn::LayoutGrid()
{
    // In browse mode the grid covers the extra-guest entry row.
    const bool entryRow = Mode != Browse;
    for (QWidget *w : {static_cast<QWidget *>(ui->lbl_GuestIDE), static_cast<QWidget *>(ui->txt_GuestIDE),
                       static_cast<QWidget *>(ui->lbl_NICE), static_cast<QWidget *>(ui->txt_NICE),
                       static_cast<QWidget *>(ui->lbl_GuestNameE), static_cast<QWidget *>(ui->txt_GuestNameE),
                       static_cast<QWidget *>(ui->lbl_FatherNameE), static_cast<QWidget *>(ui->txt_FatherNameE),
                       static_cast<QWidget *>(ui->lbl_CellNoE), static_cast<QWidget *>(ui->txt_CellNoE),
                       static_cast<QWidget *>(ui->cmd_Add), static_cast<QWidget *>(ui->cmd_Clear)})
        w->setVisible(entryRow);
    // Runs last, when the entry row has already been shown or hidden.
    DocumentWindow::LayoutGrid();
}

// ---- extra guests ------------------------------------------------------------------------

bool frm_CheckIn::ValidateLine()
{
    // The check gets the boxes as typed, before entryLine trims them and brings the card number to
    // its normal form. The guest ID takes no part in it, so 0 is passed.
    return passed(checkin::ValidateLine({0, ui->txt_NICE->text(), ui->txt_GuestNameE->text(), ui->txt_FatherNameE->text(),
                                         ui->txt_CellNoE->text()}));
}

// A line holds its card number as the register stores it, and a number typed otherwise is the
// same line's guest.
QString frm_CheckIn::entryKeyText() const { return cardnumbers::normal(ui->txt_NICE->text()); }

// The ID passes through a number, so a blank box becomes "0". It is placed in cells 0 and 5.
DocumentLines::Line frm_CheckIn::entryLine() const
{
    const QString id = QString::number(ui->txt_GuestIDE->text().trimmed().toLongLong());
    return {id, entryKeyText(), ui->txt_GuestNameE->text().trimmed(), ui->txt_FatherNameE->text().trimmed(),
            ui->txt_CellNoE->text().trimmed(), id};
}

// The guest ID does not count as content, since an empty row holds "0" there. Nothing is trimmed,
// so a single space makes the row non-empty.
bool frm_CheckIn::entryLineEmpty() const
{
    return ui->txt_NICE->text().isEmpty() && ui->txt_GuestNameE->text().isEmpty() && ui->txt_FatherNameE->text().isEmpty()
        && ui->txt_CellNoE->text().isEmpty();
}

// Dropping the flag matters as much as emptying the boxes: while it is set, the next unknown card
// wipes the details typed beside it.
void frm_CheckIn::clearEntryLine()
{
    m_extraLookedUp = false;
    ui->txt_GuestIDE->setText(QStringLiteral("0"));
    for (QLineEdit *box : {ui->txt_NICE, ui->txt_GuestNameE, ui->txt_FatherNameE, ui->txt_CellNoE})
        box->clear();
}

// The reverse of entryLine. A line with an ID above 0 counts as a looked-up guest, so putting an
// unknown card in its place later empties his details.
void frm_CheckIn::takeBackLine(const DocumentLines::Line &l)
{
    ui->txt_GuestIDE->setText(QString::number(l.value(0).toString().trimmed().toLongLong()));
    m_extraLookedUp = l.value(0).toString().trimmed().toLongLong() > 0;
    ui->txt_NICE->setText(l.value(1).toString());
    ui->txt_GuestNameE->setText(l.value(2).toString().trimmed());
    ui->txt_FatherNameE->setText(l.value(3).toString().trimmed());
    ui->txt_CellNoE->setText(l.value(4).toString().trimmed());
}

QWidget *frm_CheckIn::entryFirstField() const { return ui->txt_NICE; }

// ---- identity-card entry -----------------------------------------------------------------

void frm_CheckIn::FormatNicEntry(bool mainGuest)
{
    try {
        if (mainGuest) {
            if (m_guest.FormatNicEntry(connection(), 0, this) == GuestFields::NicOutcome::NewGuest) {
                // A new main guest also empties the extra-guest entry row but its number.
                ui->txt_GuestIDE->setText(QStringLiteral("0"));
                for (QLineEdit *box : {ui->txt_GuestNameE, ui->txt_FatherNameE, ui->txt_CellNoE})
                    box->clear();
            }
            return;
        }
        // An empty result means the box does not hold a whole card, and the row is left alone.
        const QString formatted = cardnumbers::card(ui->txt_NICE->text());
        if (formatted.isEmpty())
            return;
        // The query comes before any box is written, so a failure leaves the row as typed.
        const qint64 id = guests::GetGuestIDByNIC(connection(), formatted);
        ui->txt_NICE->setText(formatted);
        ui->txt_GuestIDE->setText(QString::number(id));
        // A card of nobody's keeps what was typed beside it, unless the row shows a guest looked up.
        if (id > 0 || m_extraLookedUp)
            LoadExtraGuest(id);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

// With ID 0 or a guest no longer in the register nothing is found: the ID goes back to 0 and the
// details are emptied, but the card number stays. The flag follows the outcome either way.
void frm_CheckIn::LoadExtraGuest(qint64 guestId)
{
    const auto g = guests::readGuest(connection(), guestId);
    m_extraLookedUp = g.has_value();
    if (g) {
        ui->txt_GuestNameE->setText(g->GuestName);
        ui->txt_FatherNameE->setText(g->FatherName);
        ui->txt_CellNoE->setText(g->CellNo);
        return;
    }
    ui->txt_GuestIDE->setText(QStringLiteral("0"));
    for (QLineEdit *box : {ui->txt_GuestNameE, ui->txt_FatherNameE, ui->txt_CellNoE})
        box->clear();
}

// ---- room and party ----------------------------------------------------------------------

void frm_CheckIn::roomChanged()
{
    // Only a change made in the combo itself brings the room's rent; showing a stored stay must
    // keep the rent agreed for it.
    if (ui->dbc_Room->hasFocus())
        fillRoomRent();
}

// The rent of the room chosen, over whatever rent stands in the box.
void frm_CheckIn::fillRoomRent()
{
    // Browsing must not alter a shown stay, and with no room chosen there is no rent to fetch.
    if (Mode == Browse || ui->dbc_Room->currentIndex() < 0)
        return;
    try {
        ui->txt_RoomRent->setText(GetRoomRent(ui->dbc_Room->currentData().toLongLong()).toString());
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

void frm_CheckIn::comboKey(QComboBox *combo, bool accounts)
{
    const picklist::Result r = accounts ? AccountTitleSearch(0, {}, false, {gCustomerParentAccount}, this)
                                        : RoomSearch(true, this);
    if (r.failed()) {
        ui::error(r.error);
        return;
    }
    combo->setFocus();
    // Closing the list without a pick leaves the combo with no entry. So does a pick the combo
    // does not hold, as findData then gives -1, and fillRoomRent returns at once on that index.
    combo->setCurrentIndex(r.picked() ? combo->findData(r.value.toLongLong()) : -1);
    // The list had the focus while it was open: a picked room brings its rent all the same.
    if (r.picked() && combo == ui->dbc_Room)
        fillRoomRent();
}

// Looking up a card does not consume Enter, which still goes on to the base class; adding a line
// or opening a pick list does. Enter in Remarks moves to the New button through a zero timer,
// after the key itself has been handled.
bool frm_CheckIn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == ui->txt_NIC && cardToLookUpOnEnter(ui->txt_NIC))
            FormatNicEntry(true);
        else if (enter && watched == ui->txt_NICE && cardToLookUpOnEnter(ui->txt_NICE))
            FormatNicEntry(false);
        else if (enter && watched == ui->txt_CellNoE && Mode != Browse) {
            addLineByEnter(ui->txt_CellNoE);
            return true;
        } else if (enter && watched == ui->txt_Remarks && Mode != Browse && cmd_New->isEnabled())
            QTimer::singleShot(0, this, [this] { focusIfEnabled(cmd_New); });
        else if ((watched == ui->dbc_Account || watched == ui->dbc_Room)
                 && (key == Qt::Key_F1 || (enter && static_cast<QComboBox *>(watched)->currentIndex() < 0))) {
            // F1 opens the list at any time, Enter only while no entry is chosen. With one chosen,
            // Enter goes on to the base class.
            auto *combo = static_cast<QComboBox *>(watched);
            pickListFromKey(this, combo, enter, [this, combo] { comboKey(combo, combo == ui->dbc_Account); });
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && (watched == ui->dbc_Account || watched == ui->dbc_Room)) {
        // Typed text that names no entry is dropped.
        auto *combo = static_cast<QComboBox *>(watched);
        // MatchFixedString ignores case, so "room 5" finds "Room 5". Text that matches nothing
        // clears the choice; otherwise the previous index, and with it the wrong account or room,
        // could still be saved under the new text.
        const int exact = combo->findText(combo->currentText(), Qt::MatchFixedString);
        if (exact >= 0 && !combo->currentText().isEmpty())
            combo->setCurrentIndex(exact);
        else if (combo->currentIndex() < 0 || combo->currentText() != combo->itemText(combo->currentIndex()))
            combo->setCurrentIndex(-1);
    }
    return DocumentWindow::eventFilter(watched, event);
}

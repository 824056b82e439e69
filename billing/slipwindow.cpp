/*
 * Builds and runs the entry window shared by advance and refund slips, on top of DocumentWindow.
 * The constructor makes the fields, hands the base class its settings and ties the stay fields
 * together. entry() turns the widgets into a slips::Entry, from which the overrides feed the
 * checks, saveNew and update in slips; showDocument goes the other way, from a stored row to the
 * widgets. m_stayFields remembers the stay that was looked up, and its checkInId travels with each
 * entry, so it has to match what the fields show.
 */
#include "slipwindow.h"

#include "core/clock.h"
#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "documents.h"
#include "formhelpers.h"
#include "guestfields.h"
#include "guests.h"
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
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace {

const QColor kLightGreen(192, 255, 192), kPink(255, 192, 255), kLightYellow(255, 255, 192);

// The object names given here are the ones slips::ValidateEntry puts into its failures, so a field
// has to be renamed in both places. A maxLength of 0 leaves Qt's own limit in place.
QLineEdit *box(const char *name, int maxLength = 0, bool centred = false)
{
    auto *b = new QLineEdit;
    b->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        b->setMaxLength(maxLength);
    if (centred)
        b->setAlignment(Qt::AlignCenter);
    b->setFont(QFont(QStringLiteral("Times New Roman"), 12));
    return b;
}

// Returns the pointer it was given, with its type, so that a widget can be made, named and
// assigned in one expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

SlipWindow::SlipWindow(slips::Kind kind, QWidget *parent) : DocumentWindow(parent), m_kind(kind)
{
    const slips::KindInfo &k = slips::info(kind);
    txt_VNo = box("txt_VNo", 0, true);
    cmd_GO = named(new QPushButton(QStringLiteral("&?")), "cmd_GO");
    dtp_Date = named(new QDateTimeEdit, "dtp_Date");
    txt_CVNo = box("txt_CVNo", 0, true);
    cmd_GOC = named(new QPushButton(QStringLiteral("&?")), "cmd_GOC");
    dtp_CInDate = named(new QDateTimeEdit, "dtp_CInDate");
    dbc_Account = named(new QComboBox, "dbc_Account");
    txt_GuestID = box("txt_GuestID", 25, true);
    txt_NIC = box("txt_NIC");
    makeCardBox(txt_NIC);
    txt_GuestName = box("txt_GuestName", 50);
    txt_FatherName = box("txt_FatherName", 50);
    txt_CellNo = box("txt_CellNo", 25);
    txt_Phone = box("txt_Phone", 25);
    txt_CompanyName = box("txt_CompanyName", 50);
    Cbo_MOP = named(new QComboBox, "Cbo_MOP");
    dbc_Room = named(new QComboBox, "dbc_Room");
    txt_RoomRent = box("txt_RoomRent", 9);
    txt_Amount = box("txt_Amount", 9);
    dbc_RType = named(new QComboBox, "dbc_RType");
    txt_Remarks = box("txt_Remarks", 150);
    txt_Remarks->setMinimumHeight(qRound(txt_Amount->sizeHint().height() * 1.5));
    // The C locale keeps the month names of the "MMM" format in English whatever the workstation's
    // language.
    for (QDateTimeEdit *d : {dtp_Date, dtp_CInDate}) {
        d->setLocale(QLocale::c());
        d->setCalendarPopup(true);
    }
    dtp_Date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtp_CInDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy hh:mm AP"));

    // Each field under its label, rows as on the paper slip; the tab order follows the rows.
    auto *g = new QGridLayout(ownFieldsArea());
    // Each row of the form takes two grid rows, the caption at row * 2 and the field below it at
    // row * 2 + 1; row 3 thus fills grid rows 6 and 7. A null label leaves the caption out.
    auto put = [g](int row, int col, const char *label, QWidget *w, int span = 1) {
        if (label) {
            auto *caption = new QLabel(QString::fromUtf8(label));
            setFieldBuddy(caption, w);
            g->addWidget(caption, row * 2, col, 1, span);
        }
        g->addWidget(w, row * 2 + 1, col, 1, span);
    };
    put(0, 0, "V.N&o :", fieldWithButton(txt_VNo, cmd_GO));
    put(0, 1, "Voucher Date", dtp_Date);
    put(1, 0, "Check In V.N&o :", fieldWithButton(txt_CVNo, cmd_GOC));
    put(1, 1, "Check in Date Time", dtp_CInDate);
    put(1, 2, "On Account Of", dbc_Account);
    put(2, 2, "Guest ID :", txt_GuestID);
    put(3, 0, "N.I.C No.", txt_NIC);
    put(3, 1, "Guest Name :", txt_GuestName);
    put(3, 2, "Father Name :", txt_FatherName);
    put(4, 0, "Cell No :", txt_CellNo);
    put(4, 1, "Phone No :", txt_Phone);
    put(4, 2, "Company Name :", txt_CompanyName);
    put(5, 0, "Mode of Payment :", Cbo_MOP);
    put(5, 1, "Room No :", dbc_Room);
    put(5, 2, "Room Rent :", txt_RoomRent);
    put(6, 0, "Amount :", txt_Amount);
    put(6, 1, "Receipt Type :", dbc_RType);
    put(7, 0, "Remarks :", txt_Remarks, 3);
    // The remarks, row 7, end on grid row 15; the empty row 16 takes up spare height, so the
    // fields stay together at the top.
    g->setRowStretch(16, 1);

    DocumentSettings s;
    s.windowTitle = k.windowTitle;
    s.caption = k.caption;
    s.menuKey = k.menuKey;
    s.prefix = k.prefix;
    // All sessions' slips of the kind.
    s.baseSQL = documentsOfKind(k.prefix);
    s.startChecks = {
        {QStringLiteral("SessionInfo"), QStringLiteral("No Accounting Session is Strarted. Please First Strart A New Session.")},
        {QStringLiteral("Employees"), QStringLiteral("No Salesman is Defined. Please First Make At least One Salesman.")},
        {QStringLiteral("Items"), QStringLiteral("No Product is Defined. Please First Make At least One Product.")}};
    // The positions in this list are the style numbers that printSet and slips::printRows branch
    // on, 0 for the slip and 1 for the voucher; reordering it would print the wrong form.
    s.printStyles = {QStringLiteral("Slip Print"), QStringLiteral("Voucher Print")};
    s.printAfterSave = false;
    s.restColour = kLightGreen;
    s.focusColour = kind == slips::Kind::Advance ? kLightYellow : kPink;
    // Captures the kind by value, as the base class calls this long after the constructor's
    // parameter is gone.
    s.defaultRemarks = [kind](const QString &n) { return slips::defaultRemarks(kind, n); };
    // A check-out's bill holds the slip's lines: the slip stays as it was settled.
    s.settled = &slips::isSettled;
    s.settledMessage = QStringLiteral("This Slip is Settled in a CheckOut Voucher and can't be Changed...");
    setDocumentSettings(s);
    setNumberBox(txt_VNo, cmd_GO);

    // These fields show the stay and are kept disabled by SetFieldState. The colour rule names no
    // widget state, so it holds for disabled widgets too and their text stays black instead of
    // grey.
    for (QWidget *w : QList<QWidget *>{dbc_Account, txt_GuestID, txt_NIC, txt_GuestName, txt_FatherName, txt_CellNo, txt_Phone,
                                       txt_CompanyName, Cbo_MOP, dbc_Room, txt_RoomRent})
        w->setStyleSheet(QStringLiteral("background: rgb(192, 255, 192); color: black;"));
    highlight({txt_VNo});
    // The kinds swap their colours: an advance has pink fields and a light yellow focus, a refund
    // light yellow fields and a pink focus. A focused field therefore stands out in both.
    highlight({txt_CVNo, txt_Amount, txt_Remarks, dbc_RType}, kind == slips::Kind::Advance ? kPink : kLightYellow);

    NumericKeyFilter::install(txt_VNo);
    // Cents, as the check-out's bill sums them.
    ui::installNumberBox(txt_Amount, QStringLiteral("Amount"), {2, false})->limitDecimals(2);
    // The program writes the stay's rent here: its length limit is for typing only.
    ui::markNumberBox(txt_RoomRent, QStringLiteral("Room Rent"), ui::kAmount);
    if (kind == slips::Kind::Advance)
        ui::installNumberBox(txt_CVNo, QStringLiteral("Check In V.No"), ui::kWholeNumber);
    // Shows eventFilter the keys before the combo box gets them; without it F1 and Enter would not
    // open the receipt type list.
    dbc_RType->installEventFilter(this);

    // Has to follow the creation of the widgets, since StayFields::of collects them from this
    // window.
    m_stayFields = StayFields::of(this);
    m_stayFields.next = txt_Amount;
    m_stayFields.attach(this);
    resize(760, 560);
}

SlipWindow::~SlipWindow() = default;

// ---- lists -------------------------------------------------------------------------------

void SlipWindow::FillCombo()
{
    chk_AutoPrint->setChecked(gAutoPrintSales);
    Cbo_MOP->clear();
    // A slip stores the position in this list as its MOP: 0 for Cash, 1 for BTC, 2 for Others.
    // entry() writes that index and showDocument selects by it, so a new mode may only be added at
    // the end.
    Cbo_MOP->addItems({QStringLiteral("Cash"), QStringLiteral("BTC"), QStringLiteral("Others")});
    Cbo_MOP->setCurrentIndex(0);
    db::Connection &c = connection();
    // Each item carries its number as item data, which entry() reads back. An empty list, or
    // selectFirst false, leaves the index at -1, and entry() then keeps the field null.
    auto fill = [](QComboBox *combo, const Recordset &rs, const QString &value, const QString &text, bool selectFirst) {
        combo->clear();
        for (int r = 0; r < rs.rowCount(); ++r)
            combo->addItem(rs.text(r, text), rs.integer(r, value));
        combo->setCurrentIndex(selectFirst && !rs.isEmpty() ? 0 : -1);
    };
    fill(dbc_Account,
         c.query(QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts WHERE (Discontinue = 0) AND (AccountNature = 'Detail') "
                                "AND ParentAccount IN (?, ?) ORDER BY AccountTitle"),
                 {gCustomerParentAccount, gSalemanParentAccount}),
         QStringLiteral("AccountNo"), QStringLiteral("AccountTitle"), true);
    // No room is preselected: without a stay or a stored slip to set it, roomId stays null and
    // ValidateEntry refuses the entry, where a preselected first room could be saved unnoticed.
    fill(dbc_Room, c.query(QStringLiteral("SELECT RoomID, RoomName FROM Room WHERE (Discontinue = 0) ORDER BY RoomName")),
         QStringLiteral("RoomID"), QStringLiteral("RoomName"), false);
    fill(dbc_RType, c.query(QStringLiteral("SELECT RTypeID, RTypeName FROM ReceiptType WHERE (Discontinue = 0) ORDER BY RTypeName")),
         QStringLiteral("RTypeID"), QStringLiteral("RTypeName"), true);
}

// ---- fields ------------------------------------------------------------------------------

slips::Entry SlipWindow::entry() const
{
    slips::Entry e;
    e.voucherNo = txt_VNo->text();
    e.date = dtp_Date->date();
    e.checkInNo = txt_CVNo->text();
    // The id comes from the lookup, not from the number box, whose text alone does not say which
    // stay was found; 0 means none.
    e.checkInId = m_stayFields.checkInId;
    if (dbc_Account->currentIndex() >= 0)
        e.accountNo = dbc_Account->currentData();
    // A blank or unreadable id becomes 0.
    e.guestId = txt_GuestID->text().trimmed().toLongLong();
    e.nic = txt_NIC->text();
    e.guestName = txt_GuestName->text();
    e.fatherName = txt_FatherName->text();
    e.cellNo = txt_CellNo->text();
    if (dbc_Room->currentIndex() >= 0)
        e.roomId = dbc_Room->currentData();
    e.roomName = dbc_Room->currentText();
    e.roomRent = txt_RoomRent->text();
    // No selection, index -1, is stored as 0, which is Cash.
    e.mop = qMax(0, Cbo_MOP->currentIndex());
    e.amount = txt_Amount->text();
    if (dbc_RType->currentIndex() >= 0)
        e.rTypeId = dbc_RType->currentData();
    e.remarks = txt_Remarks->text();
    return e;
}

// State 0 opens the fields the clerk fills in and state 1 locks them. State 2 empties the entry
// and, in this class, leaves the enabled flags alone. The base class goes first in each state.
void SlipWindow::SetFieldState(int state)
{
    DocumentWindow::SetFieldState(state);
    switch (state) {
    case 0:
    case 1:
        for (QWidget *w : QList<QWidget *>{dtp_Date, txt_CVNo, cmd_GOC, txt_Amount, dbc_RType, txt_Remarks})
            w->setEnabled(state == 0);
        // Disabled in both states, because their values come from the stay and slips::update and
        // saveNew refuse an entry whose stay no longer matches them.
        for (QWidget *w : QList<QWidget *>{dbc_Account, dtp_CInDate, txt_GuestID, txt_NIC, txt_GuestName, txt_FatherName,
                                           txt_CellNo, txt_Phone, txt_CompanyName, Cbo_MOP, dbc_Room, txt_RoomRent})
            w->setEnabled(false);
        break;
    case 2:
        // The account and the receipt type stay as they are.
        dtp_Date->setDateTime(db::now());
        m_stayFields.clear();
        txt_CellNo->setText(QStringLiteral("03"));
        txt_Amount->clear();
        txt_Remarks->clear();
        break;
    default:
        break;
    }
}

void SlipWindow::showDocument(const Recordset &rs)
{
    // Cuts off the two-letter prefix and its dash: "CS-7" shows as "7", "RF-12" as "12". A prefix
    // of another length would need another cut.
    txt_VNo->setText(rs.text(0, QStringLiteral("VoucherNo")).mid(3));
    dtp_Date->setDateTime(rs.dateTime(0, QStringLiteral("VoucherDate")));
    // Its own party and room, whether or not the lists hold them.
    const auto key = [&rs](const char *column) {
        const QString name = QString::fromLatin1(column);
        // Null is kept apart from a number, because a null party or room means that nothing is
        // selected.
        return rs.isNull(0, name) ? QVariant() : QVariant(rs.integer(0, name));
    };
    const QVariant party = key("BankAccountID"), room = key("RoomID");
    // FillCombo loads only accounts and rooms that are not discontinued. The title is passed along
    // with the number so that an old slip can still show a party or room missing from the lists.
    StayFields::choose(dbc_Account, party, party.isNull() ? QString() : GetAccountTitle(party.toLongLong()));
    StayFields::choose(dbc_Room, room, stays::roomName(connection(), room));
    txt_RoomRent->setText(rs.isNull(0, QStringLiteral("RoomRent")) ? QString() : rs.decimal(0, QStringLiteral("RoomRent")).toString());
    // Keeps the index inside the list: with three modes a stored 7 shows as 2 (Others) and a -1 as
    // 0 (Cash).
    Cbo_MOP->setCurrentIndex(qBound(0, int(rs.integer(0, QStringLiteral("MOP"))), Cbo_MOP->count() - 1));
    txt_Amount->setText(rs.isNull(0, QStringLiteral("Amount")) ? QString() : rs.decimal(0, QStringLiteral("Amount")).toString());
    // findData gives -1 for a type that is not in the list, such as a discontinued one. The box is
    // then empty, and ValidateEntry asks for a type before the slip can be saved again.
    dbc_RType->setCurrentIndex(dbc_RType->findData(rs.integer(0, QStringLiteral("RTypeID"))));
    txt_Remarks->setText(rs.text(0, QStringLiteral("Remarks")));
    txt_CVNo->setText(rs.text(0, QStringLiteral("RefVNo")).mid(3));
    // A stored slip shows its own stay, closed or not, as the stay reads now.
    m_stayFields.showStayOf(rs);
}

void SlipWindow::BeginNewDocument(const QString &previewNumber)
{
    // The stay of the slip shown before must not carry over, or its checkInId would go into the
    // new entry.
    m_stayFields.forget();
    // The number is only a preview; saveNew puts the number really taken into remarks left as they
    // are here.
    txt_Remarks->setText(slips::defaultRemarks(m_kind, previewNumber));
    dtp_Date->setDate(today());
}

QWidget *SlipWindow::firstField() const
{
    // Both branches are cast because the conditional operator finds no common type for two
    // unrelated widget pointers.
    return Mode == New ? static_cast<QWidget *>(dtp_Date) : static_cast<QWidget *>(txt_Amount);
}

// ---- checks, edit, save ------------------------------------------------------------------

bool SlipWindow::ValidateEntry()
{
    return passed(slips::ValidateEntry(entry(), today(), entrySessionDays()));
}

docs::Saved SlipWindow::saveDocument(db::Connection &c, docs::DocumentStore &store)
{
    // saveNew writes the number and remarks into the entry it is given. This copy is dropped on
    // return, so the caller learns the number from docs::Saved.
    slips::Entry e = entry();
    return slips::saveNew(c, store, m_kind, e, previewNumber());
}

// Takes the stay before the slip's own record. Keeping to one order stops two desks that change
// the same pair from each waiting for the other.
void SlipWindow::holdBeforeRecord(db::Connection &c, qint64)
{
    stays::holdStayBeforeDocument(c, m_stayFields.checkInId);
}

void SlipWindow::updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key)
{
    slips::update(c, store, m_kind, key, entry());
}

void SlipWindow::removeDocument(db::Connection &c, docs::DocumentStore &store, qint64 key)
{
    slips::remove(c, store, key);
}

// A new slip refused because its stay changed on another desk: the stay as it now is.
void SlipWindow::showChangedSinceRead()
{
    m_stayFields.showAgain();
}

QWidget *SlipWindow::escapeField() const
{
    // Esc (the Cancel button without the focus) only returns to the number box, disabled in an entry.
    return txt_VNo;
}

DocumentWindow::PrintSet SlipWindow::printSet(int style) const
{
    PrintSet p;
    // This tests for style 1 and printRows for style 0. With two styles both agree; a third would
    // need a branch in each, as a template has to get the columns made for it.
    p.method = style == 1 ? &Cls_Marlo::rpt_CPV_Stlyle1_Report : &Cls_Marlo::rpt_SlipD;
    p.title = style == 1 ? slips::info(m_kind).voucherTitle : slips::info(m_kind).slipTitle;
    const qint64 key = m_nav.CurID;
    db::Connection *c = &connection();
    // The slip's key and the style are copied now, so the rows belong to the slip shown at this
    // moment even if the window moves on before they are read. The connection is held as a bare
    // pointer and must outlive the PrintSet.
    p.rows = [c, style, key] { return slips::printRows(*c, style, key, gCompanyName); };
    return p;
}

// ---- keys --------------------------------------------------------------------------------

void SlipWindow::pickReceiptType()
{
    const picklist::Result r = ReceiptTypeSearch(this);
    // A failed search is reported and leaves the chosen type as it was, whereas a cancelled one
    // clears it below.
    if (r.failed()) {
        ui::error(r.error);
        return;
    }
    dbc_RType->setFocus();
    // A cancelled list leaves no type.
    dbc_RType->setCurrentIndex(r.picked() ? dbc_RType->findData(r.value.toLongLong()) : -1);
}

bool SlipWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbc_RType && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // F1 opens the list at any time, Enter only while no type is chosen; with a type chosen
        // Enter goes on to the base class like other keys.
        if (key == Qt::Key_F1 || (enter && dbc_RType->currentIndex() < 0)) {
            pickListFromKey(this, dbc_RType, enter, [this] { pickReceiptType(); });
            // Ends the key here; passed on, it would reach the combo box as well after the list
            // has closed.
            return true;
        }
    }
    return DocumentWindow::eventFilter(watched, event);
}

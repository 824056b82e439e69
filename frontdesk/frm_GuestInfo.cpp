/*
 * Keeps the register of guests: one guest at a time is shown, entered, edited, searched for and
 * printed. The base window drives the modes and calls the overrides here, while m_nav holds the
 * current row with its position and m_fields ties the entry boxes to a guest's values. Reading
 * goes from m_nav.Rs through ShowRecord into the boxes; saving goes from the boxes through the
 * validate and write methods, with afterSave redrawing the result. The number in txt_GuestID links
 * the steps: 0 stands for a guest not yet registered, and the validations depend on it.
 */
#include "frm_GuestInfo.h"
#include "ui_frm_GuestInfo.h"

#include "core/clock.h"
#include "config.h"
#include "db.h"
#include "decimal.h"
#include "documentrules.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "numerickeyfilter.h"
#include "printing.h"
#include "search.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QString kSavingValidation = QStringLiteral("Saving Validation");
// Used both by ValidateNew before the save and by writeNew during it, so the user reads the same
// words whichever check catches the duplicate.
const QString kExists = QStringLiteral("This Guest ID Data Already Exist...");
// Green is the resting colour of a text box and yellow the focused one; both set black text so
// that it stays readable under a dark desktop theme.
const QString kGreen = QStringLiteral("background: rgb(192, 255, 192); color: black;");
const QString kYellow = QStringLiteral("background: rgb(255, 255, 192); color: black;");

QString number(qint64 n) { return QString::number(n); }

} // namespace

const QString frm_GuestInfo::PrintTitle = QStringLiteral("GUEST PERSONAL INFROMATION");

frm_GuestInfo::frm_GuestInfo(QWidget *parent) : RecordWindow(parent), ui(new Ui::frm_GuestInfoForm)
{
    setObjectName(QStringLiteral("frm_GuestInfo"));
    // Creates the widgets, so it must precede every use of a ui member below.
    ui->setupUi(this);
    setRightsKey(QString::fromLatin1(MenuKey));
    setNavigationTable(QStringLiteral("Guest"), QStringLiteral("GuestID"));
    setFrameButtons(ui->cmd_New, ui->cmd_Edit, ui->cmd_Delete, ui->cmd_Close);
    setEscapeClicksClose(true);
    attachStatusBar(ui->stb_Message);
    // Changing the flags of a visible window hides it, so this is done here, before the window is
    // first shown.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // These are the form's own widgets, not copies: whatever m_fields shows, clears or reads
    // happens directly in the boxes on screen.
    m_fields.nic = ui->txt_NIC;
    m_fields.guestName = ui->txt_GuestName;
    m_fields.fatherName = ui->txt_FatherName;
    m_fields.guestId = ui->txt_GuestID;
    m_fields.cellNo = ui->txt_CellNo;
    m_fields.phone = ui->txt_Phone;
    m_fields.nationality = ui->txt_Nationality;
    m_fields.dob = ui->dtp_DOBirth;
    m_fields.passportNo = ui->txt_PassportNo;
    m_fields.placeIssue = ui->txt_PlaceIssue;
    m_fields.profession = ui->txt_Profession;
    m_fields.companyName = ui->txt_CompanyName;
    m_fields.address = ui->txt_Address;
    m_fields.prepare();
    // However a whole card reached the box, its guest is looked up before his details are typed.
    // A new guest's number changed is no longer the guest it named.
    connect(ui->txt_NIC, &QLineEdit::textEdited, this, [this] {
        // textEdited fires for the user's typing but not for setText, so filling the box from a
        // record does not reset the number. In Edit the number must stay, because ValidateUpdate
        // refuses an entry without one.
        if (Mode == New)
            ui->txt_GuestID->setText(QStringLiteral("0"));
    });
    onWholeCard(ui->txt_NIC, this, [this] { lookUpCard(); });

    NumericKeyFilter::install(ui->txt_GuestID);
    NumericKeyFilter::install(ui->txt_Phone);
    NumericKeyFilter::install(ui->txt_CellNo, QStringLiteral("."));

    // Enter moves on in tab order; the identity-card rule (filter installed later, so it runs
    // first) sees the Enter before the focus leaves the number box.
    installEnterMovesFocus(this);
    // The filter goes on the window and on each child that exists at this moment; a widget created
    // later would get neither the card lookup nor the focus colours.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    ui->txt_GuestID->setEnabled(false);
    ui->txt_Phone->setEnabled(false);

    // The boxes are redrawn only when navigate reports success; otherwise they keep the guest
    // already shown.
    connect(ui->cmd_First, &QPushButton::clicked, this, [this] { if (navigate(nav::First)) ShowRecord(); });
    connect(ui->cmd_Previous, &QPushButton::clicked, this, [this] { if (navigate(nav::Previous)) ShowRecord(); });
    connect(ui->cmd_Next, &QPushButton::clicked, this, [this] { if (navigate(nav::Next)) ShowRecord(); });
    connect(ui->cmd_Last, &QPushButton::clicked, this, [this] { if (navigate(nav::Last)) ShowRecord(); });
    connect(ui->cmd_GO, &QPushButton::clicked, this, &frm_GuestInfo::GoToGuest);
    connect(ui->cmd_Search, &QPushButton::clicked, this, &frm_GuestInfo::SearchGuest);
    connect(ui->cmd_Print, &QPushButton::clicked, this, [this] {
        // Off for the length of the call, so that a click handled while the report is open cannot
        // start a second one.
        ui->cmd_Print->setEnabled(false);
        PrintVoucher();
        ui->cmd_Print->setEnabled(true);
    });

    // Until the first activation nothing may be used.
    for (QPushButton *b : {ui->cmd_First, ui->cmd_Previous, ui->cmd_Next, ui->cmd_Last, ui->cmd_New, ui->cmd_Edit,
                           ui->cmd_Delete, ui->cmd_Search, ui->cmd_Print})
        b->setEnabled(false);
}

frm_GuestInfo::~frm_GuestInfo() = default;

// Reads the number from the box, not from m_nav, so it reflects what was typed or what a card
// lookup put there. Callers take 0 as no guest.
qint64 frm_GuestInfo::guestNumber() const
{
    return Decimal::leading(ui->txt_GuestID->text()).whole();
}

// The event filter sits on all the child widgets, so this list decides which line edits change
// colour with the focus. A new text box must be added here to be highlighted.
QList<QLineEdit *> frm_GuestInfo::textBoxes() const
{
    return {ui->txt_NIC, ui->txt_GuestName, ui->txt_FatherName, ui->txt_GuestID, ui->txt_CellNo, ui->txt_Phone,
            ui->txt_Nationality, ui->txt_PassportNo, ui->txt_PlaceIssue, ui->txt_Profession, ui->txt_CompanyName,
            ui->txt_Address};
}

// ---- keys ----------------------------------------------------------------------------------

void frm_GuestInfo::lookUpCard()
{
    try {
        // In Edit the guest's own key is passed so that his card is not taken for another guest's;
        // otherwise 0 excludes nobody. Errors are caught here because the callers are a signal
        // handler and an event filter, and Qt does not support exceptions passing through its
        // event loop.
        m_fields.FormatNicEntry(gConnection(), Mode == Edit ? m_nav.CurID : 0, this);
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
}

// Acts on the event but does not consume it: the base class decides the result, so Enter still
// goes on to move the focus after the lookup.
bool frm_GuestInfo::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == ui->txt_NIC && cardToLookUpOnEnter(ui->txt_NIC))
            lookUpCard();
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (auto *box = qobject_cast<QLineEdit *>(watched); box && textBoxes().contains(box))
            HighlightFocus(box, event->type() == QEvent::FocusIn);
        break;
    default:
        break;
    }
    return RecordWindow::eventFilter(watched, event);
}

void frm_GuestInfo::HighlightFocus(QLineEdit *box, bool focused)
{
    box->setStyleSheet(focused ? kYellow : kGreen);
    // The zero timer runs once the current event is finished. The focus is checked again because
    // it may have moved on by then, and naming the box as context drops the call if the box is
    // destroyed first.
    if (focused)   // after the click that placed the caret
        QTimer::singleShot(0, box, [box] { if (box->hasFocus()) box->selectAll(); });
}

// ---- the roles --------------------------------------------------------------------------

void frm_GuestInfo::FillCombo()
{
    // Cleared first so that a second call does not list the styles twice. PrintVoucher compares
    // the text "Style B", so a renamed item must be changed there too.
    ui->cbo_PrintStyle->clear();
    ui->cbo_PrintStyle->addItems({QStringLiteral("Style A"), QStringLiteral("Style B")});
    ui->cbo_PrintStyle->setCurrentIndex(0);
    ui->chk_AutoPrint->setChecked(false);
}

void frm_GuestInfo::SetBaseQuery()
{
    // The always true 0=0 lets further conditions be appended with AND, without asking whether one
    // is the first.
    m_nav.BaseSQL = QStringLiteral(" SELECT * ") + QStringLiteral(" FROM Guest") + QStringLiteral(" WHERE 0=0 ");
    m_nav.FilterSQL.clear();
}

void frm_GuestInfo::FirstLoad()
{
    CenterForm(this);
    setLoadingText(QStringLiteral("Please wait while loading Information..."));
    FillCombo();
    RecordWindow::FirstLoad();
}

// State 0 opens the entry boxes and locks the guest number with its GO button; state 1 does the
// reverse, so the number can be typed only to look a guest up. State 2 empties the values and
// leaves what is enabled alone.
void frm_GuestInfo::SetFieldState(int state)
{
    const QList<QWidget *> entry{ui->txt_NIC, ui->txt_GuestName, ui->txt_FatherName, ui->txt_CellNo, ui->txt_Phone,
                                 ui->txt_Nationality, ui->dtp_DOBirth, ui->txt_PassportNo, ui->txt_PlaceIssue,
                                 ui->txt_CompanyName, ui->txt_Profession, ui->txt_Address};
    switch (state) {
    case 0:
    case 1: {
        const bool open = state == 0;
        ui->txt_GuestID->setEnabled(!open);
        ui->cmd_GO->setEnabled(!open);
        for (QWidget *w : entry)
            w->setEnabled(open);
        break;
    }
    case 2:
        ui->txt_GuestID->setText(QStringLiteral("0"));
        ui->txt_NIC->clear();
        m_fields.ClearGuestFields();
        break;
    default:
        break;
    }
}

int frm_GuestInfo::SetMode(int mode)
{
    // The base class goes first, so that the button states set below are the ones that remain.
    RecordWindow::SetMode(mode);
    const bool browsing = mode == Browse;
    const bool any = hasRecords();
    for (QPushButton *b : {ui->cmd_First, ui->cmd_Last, ui->cmd_Previous, ui->cmd_Next})
        b->setEnabled(browsing && any);
    ui->cmd_Print->setEnabled(browsing && any && allowed(QStringLiteral("PRINT")));
    // Search also stays available when no record is at hand but the total is not zero: with
    // hasRecords() false and a TotalCount of 40, the four navigation buttons are off and Search is
    // on.
    ui->cmd_Search->setEnabled(browsing && (any || m_nav.TotalCount != 0));
    if (browsing)
        ui->cmd_Search->setText(QStringLiteral("Searc&h"));
    return mode;
}

void frm_GuestInfo::ShowRecord()
{
    // Clearing comes before the empty check, so an empty result leaves blank boxes and the number
    // 0 rather than the previous guest. Edit and Delete are enabled further down, only once there
    // is a row to act on.
    SetFieldState(2);
    showPosition(QStringLiteral("Record:"));
    const Recordset &rs = m_nav.Rs;
    if (rs.isEmpty())
        return;
    ui->txt_GuestID->setText(number(rs.integer(0, QStringLiteral("GuestID"))));
    m_fields.show(guests::fromRow(rs, 0));
    ui->cmd_Edit->setEnabled(allowed(QStringLiteral("EDIT")));
    ui->cmd_Delete->setEnabled(allowed(QStringLiteral("DELETE")));
}

void frm_GuestInfo::BeginNew()
{
    RecordWindow::BeginNew();
    // Counts the guest being entered as the last one: with 12 filtered records the text reads
    // "Record:13/13".
    setStatus(QStringLiteral("Record:") + number(m_nav.FilteredCount + 1) + QLatin1Char('/') + number(m_nav.FilteredCount + 1));
}

QWidget *frm_GuestInfo::firstField() const { return ui->txt_NIC; }

bool frm_GuestInfo::ValidateEntry() { return m_fields.ValidateEntry(this); }

// A number other than 0 means that the entry already names a registered guest, so saving it as new
// would store him twice.
bool frm_GuestInfo::ValidateNew()
{
    if (guestNumber() != 0) {
        ui::message(kExists, kSavingValidation, ui::Icon::Information,
                    QMessageBox::Ok, this);
        focusIfEnabled(ui->txt_NIC);
        return false;
    }
    return ValidateEntry();
}

qint64 frm_GuestInfo::writeNew(db::Connection &c)
{
    // Free when typed; registered on another desk since, it is refused as a registered one.
    const guests::Guest g = m_fields.values();
    // The key 0 excludes no guest, so any holder of this card number blocks the insert. Throwing
    // leaves before insertGuest is reached.
    if (guests::numberOfAnother(c, g.NIC, 0) > 0)
        throw docrules::Refused(kExists, kSavingValidation);
    return guests::insertGuest(c, g);
}

bool frm_GuestInfo::ValidateUpdate()
{
    // An update needs the key of an existing guest, the opposite of ValidateNew, which demands 0.
    if (guestNumber() > 0)
        return ValidateEntry();
    ui::message(QStringLiteral("Guest ID is Missing..."), kSavingValidation, ui::Icon::Information, QMessageBox::Ok, this);
    focusIfEnabled(ui->txt_NIC);
    return false;
}

void frm_GuestInfo::writeUpdate(db::Connection &c, qint64 key)
{
    const guests::Guest g = m_fields.values();
    // The guest's own key is left out of the search; without that, saving him with his card
    // unchanged would clash with his own record.
    if (const qint64 other = guests::numberOfAnother(c, g.NIC, key); other > 0)
        throw docrules::Refused(guests::belongsToAnother(other), QStringLiteral("Edit Validation"));
    // A number left as it was shown is written as it is stored, whatever form an earlier build
    // stored it in: folding it might make it another guest's card.
    guests::updateGuest(c, g, key, !m_nav.Rs.isEmpty() && g.NIC == m_nav.Rs.text(0, QStringLiteral("NIC")));
}

void frm_GuestInfo::afterSave(qint64 key, bool inserted)
{
    // The copy must be taken before the base class runs, since its work may change the position. A
    // guest updated at record 5 of 40 therefore still shows 5 of 40, while the row itself is the
    // fresh one; after an insert the base class's numbers stand.
    const NavState before = m_nav;
    RecordWindow::afterSave(key, inserted);     // the guest as stored, whoever saved after it
    if (!inserted) {
        // An update keeps the position text's numbers.
        m_nav.RecNo = before.RecNo;
        m_nav.FilteredCount = before.FilteredCount;
        m_nav.TotalCount = before.TotalCount;
        m_nav.CountsPending = before.CountsPending;     // nothing to count unless they were pending
        ShowRecord();
    }
}

// The base class's cancel is reached only while cmd_Close has the focus; from elsewhere the entry
// stays open with its values untouched.
void frm_GuestInfo::CancelEntry()
{
    // Esc in a field only takes the focus back to the number; the button itself asks.
    if (focusWidget() != ui->cmd_Close) {
        focusIfEnabled(ui->txt_NIC);
        return;
    }
    RecordWindow::CancelEntry();
}

void frm_GuestInfo::GoToGuest()
{
    if (Mode != Browse)
        return;
    const qint64 id = guestNumber();
    if (id == 0) {
        ui::message(QStringLiteral("Invalid Guest ID..."), {}, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(ui->txt_GuestID);
        return;
    }
    bool found = false;
    try {
        // Existence is asked of the whole table before navigating, so an unknown number leaves the
        // current record where it is. A failed query ends here as well, and is not reported as a
        // guest not found.
        found = !gConnection().query(QStringLiteral("SELECT GuestID FROM Guest WHERE GuestID = ?"), {id}).isEmpty();
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
        return;
    }
    if (!found) {
        ui::message(QStringLiteral("Sorry.. Guest ID Not Found..."), {}, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(ui->txt_GuestID);
        return;
    }
    navigate(id);
    ShowRecord();
    focusIfEnabled(ui->cmd_New);
}

// The guests' pick list; the guest picked is shown.
void frm_GuestInfo::SearchGuest()
{
    if (Mode != Browse)
        return;
    const picklist::Result r = GuestSearch(this);
    // A failed search reports its error, whereas a list closed without a choice passes silently
    // and keeps the guest shown.
    if (r.failed()) {
        ui::error(r.error);
        return;
    }
    if (r.picked() && navigate(r.value.toLongLong()))
        ShowRecord();
}

// ---- printing ---------------------------------------------------------------------------

QString frm_GuestInfo::printStatement(bool styleB)
{
    // A missing company profile must not hide the guest: the company row is optional.
    const QString from = QStringLiteral(" FROM Guest LEFT JOIN CompanyInfo ON 1 = 1 WHERE (Guest.GuestID = ?)");
    // Both statements take one parameter, the guest's key. Voucher and room columns have no source
    // in a guest's record, so they are returned as NULL under their names and the row still
    // carries those columns.
    if (styleB)
        return QStringLiteral(
                   "SELECT Guest.GuestID AS VoucherID, NULL AS VoucherDate, NULL AS VoucherNo, Guest.Address AS MasterRemarks, "
                   "Guest.GuestID AS AccountNo, Guest.GuestName AS AccountTitle, NULL AS Amount, Guest.GuestID, "
                   "Guest.GuestName || ' - ' || Guest.FatherName AS GuestName, Guest.CompanyName, "
                   "NULL AS RoomName, NULL AS RoomRent, Guest.GuestName AS RTypeName, CompanyInfo.CompanyLogo")
            + from;
    return QStringLiteral(
               "SELECT Guest.GuestID AS VoucherID, NULL AS VoucherDate, NULL AS VoucherNo, Guest.Address AS MasterRemarks, "
               "Guest.GuestID AS BankAccountID, Guest.GuestName AS BankAccountTitle, Guest.NIC, Guest.GuestID, "
               "Guest.GuestName, Guest.FatherName, Guest.CellNo AS GuestCellNo, Guest.Phone AS GuestPhone, "
               "Guest.Nationality, Guest.DOB, Guest.PassportNo, Guest.PlaceIssue, 'Visit' AS VisitPurpose, "
               "Guest.CompanyName, Guest.Profession, NULL AS NoOfPerson, NULL AS Relation, Guest.Address, "
               "'CASH / BTC / OTHERS' AS MOP, NULL AS RoomName, NULL AS RoomRent, NULL AS VehicleNo, NULL AS Model, "
               "NULL AS Color, CompanyInfo.CompanyLogo")
        + from;
}

void frm_GuestInfo::PrintVoucher()
{
    // One flag picks both the report and its statement, which must match because the two selects
    // return different columns.
    const bool styleB = ui->cbo_PrintStyle->currentText() == QLatin1String("Style B");
    printing::PrintJob job;
    job.method = styleB ? &Cls_Marlo::rpt_SlipD : &Cls_Marlo::rpt_CheckIn;
    job.title = PrintTitle;
    // The C locale keeps the month name in English whatever the desktop's language, as in
    // 05-Mar-2024.
    job.parameters = {QStringLiteral("Dated: ") + QLocale::c().toString(db::today(), QStringLiteral("dd-MMM-yyyy")),
                      gLetterHeadFooter};
    job.autoPrint = ui->chk_AutoPrint->isChecked();
    job.zoom = 120;
    // Prints the current record's key, not the number in the box, which may have been typed over
    // without pressing GO.
    printing::printReport(printStatement(styleB), {m_nav.CurID}, job);
}

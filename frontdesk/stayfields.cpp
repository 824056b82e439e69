/*
 * Ties a window's check-in number box to a stored stay and fills the stay, room and guest boxes
 * from it. of() finds the boxes and attach() wires Enter, the look-up button and retyping.
 * LookUpCheckIn turns the number into one stay, shows it through find or showCheckIn, then loads
 * the guest named in the guest number box. checkInId is the shared state: above zero it names the
 * stay shown, and forget() sets it back to 0 whenever the boxes stop standing for a stay. choose()
 * sets the account and room lists, including keys they lack.
 */
#include "stayfields.h"

#include "core/clock.h"
#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "guests.h"
#include "msgbox.h"
#include "platform/picklist/picklist.h"
#include "recordwindow.h"
#include "stays.h"
#include "windowhelpers.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Marks the extra entry of a key the list lacks.
constexpr int kUnlistedRole = Qt::UserRole + 1;
const QString kUnlisted = QStringLiteral("extra");
// A check-in time as the windows' date pickers show it.
const QString kShownTime = QStringLiteral("dd-MMM-yyyy hh:mm AP");

} // namespace

StayFields StayFields::of(QWidget *window)
{
    StayFields f;
    auto box = [window](const char *name) { return window->findChild<QLineEdit *>(QString::fromLatin1(name)); };
    auto list = [window](const char *name) { return window->findChild<QComboBox *>(QString::fromLatin1(name)); };
    f.checkInNo = box("txt_CVNo");
    f.lookUpButton = window->findChild<QPushButton *>(QStringLiteral("cmd_GOC"));
    f.checkInDate = window->findChild<QDateTimeEdit *>(QStringLiteral("dtp_CInDate"));
    f.account = list("dbc_Account");
    f.room = list("dbc_Room");
    f.mop = list("Cbo_MOP");
    f.guestId = box("txt_GuestID");
    f.nic = box("txt_NIC");
    f.guestName = box("txt_GuestName");
    f.fatherName = box("txt_FatherName");
    f.cellNo = box("txt_CellNo");
    f.phone = box("txt_Phone");
    f.companyName = box("txt_CompanyName");
    f.roomRent = box("txt_RoomRent");
    return f;
}

namespace {

// Enter in the check-in number box: a number typed and not yet looked up is looked up, as the
// look-up button would (Enter passes the button itself); otherwise Enter only moves on.
class LookUpOnEnter : public QObject {
public:
    // The box is the filter's parent, so the filter goes when the box does. The StayFields object
    // is held by plain pointer and must stay at its address as long as the window handles events.
    LookUpOnEnter(StayFields *fields, RecordWindow *window) : QObject(fields->checkInNo), m_fields(fields), m_window(window) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !m_window || m_window->mode() == RecordWindow::Browse)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // checkInId is 0 after retyping and above 0 after a successful look-up, so a second Enter
        // does not look the same stay up again.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_fields->checkInId == 0
            && !m_fields->checkInNo->text().trimmed().isEmpty()) {
            // After Enter has moved the focus on: the look-up then puts it where it says.
            StayFields *fields = m_fields;
            QPointer<RecordWindow> window = m_window;
            // The mode is tested again when the timer fires, as the window may have returned to
            // browsing or been destroyed in between.
            QTimer::singleShot(0, m_window, [fields, window] {
                if (window && window->mode() != RecordWindow::Browse)
                    fields->LookUpCheckIn(window);
            });
        }
        // The key is never swallowed, so Enter still does its usual work in the box.
        return false;
    }
private:
    StayFields *m_fields;
    QPointer<RecordWindow> m_window;
};

} // namespace

void StayFields::attach(RecordWindow *window)
{
    // The filter and the connections below keep this pointer, so attach() belongs on the object
    // the window keeps, not on a temporary copy from of().
    checkInNo->installEventFilter(new LookUpOnEnter(this, window));
    QObject::connect(lookUpButton, &QPushButton::clicked, window, [this, window] {
        if (window->mode() != RecordWindow::Browse)
            LookUpCheckIn(window);
    });
    // Fires for the clerk's edits only; clear() empties the box without coming here. Once the
    // number changes, the stay and guest shown no longer belong to it.
    QObject::connect(checkInNo, &QLineEdit::textEdited, window, [this, window] {
        if (window->mode() == RecordWindow::Browse)
            return;
        ClearGuestFields();
        forget();
        if (retypeClearsParty)
            choose(account, {});
    });
}

namespace {

// The stay of a typed number: the only one, or the clerk's choice among several. 0: none, or
// the list was cancelled (`cancelled`).
qint64 chooseStay(QWidget *window, const Decimal &number, qint64 alsoStay, bool &cancelled)
{
    const stays::Query q = stays::stayChoices(number.toString(), alsoStay);
    const Recordset rows = gConnection().query(q.sql, q.params);
    // Two or more rows go on to the list. A single one is taken without asking.
    if (rows.rowCount() <= 1)
        return rows.isEmpty() ? 0 : rows.integer(0, QStringLiteral("VoucherID"));
    picklist::Request r;
    r.caption = QStringLiteral("Check In Search List ...");
    r.sql = q.sql;
    r.params = q.params;
    // VoucherID has width 0 because it serves only as the key handed back; the clerk picks by the
    // other columns.
    r.columns = {{QStringLiteral("Check_In_No"), 1300}, {QStringLiteral("Guest_Name"), 4200}, {QStringLiteral("NIC"), 2000},
                 {QStringLiteral("Room_No"), 1200},     {QStringLiteral("Check_In_Time"), 2800, kShownTime}, {QStringLiteral("Session"), 2500},
                 {QStringLiteral("VoucherID"), 0}};
    r.keyField = QStringLiteral("VoucherID");
    r.searchField = QStringLiteral("Guest_Name");
    r.displayField = QStringLiteral("Check_In_No");
    const picklist::Result picked = picklist::show(r, window);
    // Thrown so that a failed list reaches LookUpCheckIn's handler like a failed query, and is not
    // taken for a cancelled choice.
    if (picked.failed())
        throw db::Error(picked.error);
    cancelled = !picked.picked();
    return picked.picked() ? picked.value.toLongLong() : 0;
}

} // namespace

bool StayFields::LookUpCheckIn(QWidget *window)
{
    // A window may supply its own reading of the number through readNumber; otherwise
    // Decimal::leading reads the text.
    const Decimal number = readNumber ? readNumber(checkInNo->text()) : Decimal::leading(checkInNo->text());
    try {
        bool cancelled = false;
        if (number <= Decimal(0)) {
            // The tests run left to right: a stay is shown only once chooseStay gives an id above
            // 0. A find that replaces showCheckIn must also fill the guest number box, since
            // LoadGuest reads it next.
            ui::message(QStringLiteral("Invalid Check In Voucher No..."), {}, ui::Icon::Information, QMessageBox::Ok, window);
        } else if (const qint64 id = chooseStay(window, number, alsoStay ? alsoStay() : 0, cancelled);
                   id > 0 && (find ? find(id) : showCheckIn(stays::stayById(gConnection(), id)))) {
            // Set here as well as in showCheckIn, because a window's own find need not do it.
            checkInId = id;
            LoadGuest(guestId->text().trimmed().toLongLong());
            if (found)
                found();
            focusIfEnabled(next);
            return true;
        } else if (!cancelled) {
            ui::message(notFoundMessage, {}, ui::Icon::Information, QMessageBox::Ok, window);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
        return false;
    }
    // Reached by an invalid number, no match and a cancelled list. The typed number stays in the
    // box, which gets the focus for correction.
    forget();
    ClearGuestFields();
    focusIfEnabled(checkInNo);
    return false;
}

bool StayFields::showCheckIn(const Recordset &rs)
{
    if (rs.isEmpty())
        return false;
    auto key = [&rs](const char *column) {
        const QString name = QString::fromLatin1(column);
        // A NULL column becomes a null QVariant, which choose() shows as no selection; a plain
        // integer could not tell it from a real key.
        return rs.isNull(0, name) ? QVariant() : QVariant(rs.integer(0, name));
    };
    checkInId = rs.integer(0, QStringLiteral("VoucherID"));
    // The first three characters of VoucherNo are passed over, so the number is compared without
    // its prefix.
    lookedUpNo = Decimal::leading(rs.text(0, QStringLiteral("VoucherNo")).mid(3)).toString();
    checkInDate->setDateTime(rs.dateTime(0, QStringLiteral("VoucherDate")));
    const QVariant party = key("BankAccountID"), roomId = key("RoomID");
    // The title is read only for a party that exists, and is used only if the list lacks that
    // account.
    choose(account, party, party.isNull() ? QString() : GetAccountTitle(party.toLongLong()));
    guestId->setText(rs.isNull(0, QStringLiteral("GuestID")) ? QString() : rs.text(0, QStringLiteral("GuestID")));
    choose(room, roomId, stays::roomName(gConnection(), roomId));
    roomRent->setText(rs.isNull(0, QStringLiteral("RoomRent")) ? QString() : rs.decimal(0, QStringLiteral("RoomRent")).toString());
    // Keeps the stored value inside the list: with three entries, 5 selects index 2 and -1 selects
    // index 0.
    mop->setCurrentIndex(qBound(0, int(rs.integer(0, QStringLiteral("MOP"))), mop->count() - 1));
    return true;
}

void StayFields::showAgain()
{
    // Without a stay looked up there is nothing to read again, and the boxes are left alone.
    if (checkInId <= 0)
        return;
    try {
        if (find ? find(checkInId) : showCheckIn(stays::stayById(gConnection(), checkInId))) {
            LoadGuest(guestId->text().trimmed().toLongLong());
            if (found)
                found();
            return;
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
        return;
    }
    // The stay is no longer found, so its id and guest must not remain on screen as if it were.
    forget();
    ClearGuestFields();
}

void StayFields::showStayOf(const Recordset &document)
{
    const qint64 documentGuestId = document.integer(0, QStringLiteral("GuestID"));
    const QVariant checkInTime = document.isNull(0, QStringLiteral("CheckOutDate"))
        ? QVariant() : QVariant(document.dateTime(0, QStringLiteral("CheckOutDate")));
    if (!showCheckIn(stays::stayOfDocument(gConnection(), document.text(0, QStringLiteral("RefVNo")), documentGuestId, checkInTime,
                                           document.date(0, QStringLiteral("VoucherDate")))))
        forget();
    // The document's own guest replaces the one showCheckIn put in the box, so the window shows
    // whom the document names even if the stay names another.
    guestId->setText(QString::number(documentGuestId));
    LoadGuest(documentGuestId);
}

void StayFields::LoadGuest(qint64 id)
{
    const std::optional<guests::Guest> g = id > 0 ? guests::readGuest(gConnection(), id) : std::nullopt;
    // An id of 0 or an unknown guest clears more than the names: ClearGuestFields also resets the
    // room, rent and mop that showCheckIn may just have set.
    if (!g) {
        ClearGuestFields();
        return;
    }
    const std::pair<QLineEdit *, QString> values[] = {{guestName, g->GuestName}, {fatherName, g->FatherName}, {nic, g->NIC},
                                                      {cellNo, g->CellNo},       {phone, g->Phone},           {companyName, g->CompanyName}};
    // A window may lack some of these boxes; those are null and skipped.
    for (const auto &[box, value] : values)
        if (box)
            box->setText(value);
}

void StayFields::ClearGuestFields()
{
    for (QLineEdit *b : {nic, guestName, fatherName, cellNo, phone, companyName, roomRent})
        if (b)
            b->clear();
    // The account, check-in date and guest number are left as they are; clear() resets the last
    // two itself.
    choose(room, {});
    mop->setCurrentIndex(mop->count() > 0 ? 0 : -1);
}

void StayFields::clear()
{
    checkInNo->clear();
    checkInDate->setDateTime(db::now());
    guestId->setText(QStringLiteral("0"));
    ClearGuestFields();
    forget();
}

void StayFields::forget()
{
    checkInId = 0;
    lookedUpNo.clear();
    // Runs on each call, even when no stay was held, so the window's handler must bear being
    // called repeatedly.
    if (forgotten)
        forgotten();
}

void StayFields::choose(QComboBox *combo, const QVariant &key, const std::optional<QString> &unlisted)
{
    // The earlier extra entry goes first, so there is at most one, and the index found below is
    // not shifted by a later removal.
    if (const int extra = combo->findData(kUnlisted, kUnlistedRole); extra >= 0)
        combo->removeItem(extra);
    int i = key.isNull() ? -1 : combo->findData(key.toLongLong());
    // With four entries and an unlisted key 7, the given text is added as index 4 and marked for
    // removal by the next call. Without a text the key selects nothing, index -1.
    if (i < 0 && !key.isNull() && unlisted) {
        combo->addItem(*unlisted, key.toLongLong());
        i = combo->count() - 1;
        combo->setItemData(i, kUnlisted, kUnlistedRole);
    }
    combo->setCurrentIndex(i);
}

/*
 * Finds a window's guest boxes by object name and moves guest data between them, the register and
 * the checks. GuestFields::of binds and prepares the boxes; values() and show() then translate
 * between them and a guests::Guest. FormatNicEntry turns a whole card into a register look-up and
 * hands the result to LoadGuest. The shared state is shownRow: LoadGuest sets it, ClearGuestFields
 * empties it, and FormatNicEntry reads it to decide whether typed values may be replaced.
 */
#include "guestfields.h"

#include "database/cardnumbers.h"
#include "msgbox.h"
#include "ui/typeddates.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>

bool cardToLookUpOnEnter(const QLineEdit *box)
{
    const QString card = cardnumbers::card(box->text());
    // False for a text that is no card, where card() is empty, and for one already equal to its
    // printed form.
    return !card.isEmpty() && card != box->text();
}

GuestFields GuestFields::of(QWidget *form)
{
    GuestFields f;
    // A name the form lacks gives null. prepare() allows for that, while values() and show()
    // require their boxes to exist.
    auto box = [form](const char *name) { return form->findChild<QLineEdit *>(QString::fromLatin1(name)); };
    f.nic = box("txt_NIC");
    f.guestName = box("txt_GuestName");
    f.fatherName = box("txt_FatherName");
    f.guestId = box("txt_GuestID");
    f.cellNo = box("txt_CellNo");
    f.phone = box("txt_Phone");
    f.nationality = box("txt_Nationality");
    f.passportNo = box("txt_PassportNo");
    f.placeIssue = box("txt_PlaceIssue");
    f.address = box("txt_Address");
    f.companyName = box("txt_CompanyName");
    f.profession = box("txt_Profession");
    f.dob = form->findChild<QDateEdit *>(QStringLiteral("dtp_DOBirth"));
    f.prepare();
    return f;
}

void makeCardBox(QLineEdit *box)
{
    // Drops any validator set on the box before, which could refuse blanks or signs before card()
    // sees them.
    box->setValidator(nullptr);
    box->setMaxLength(32767);       // the toolkit's own bound: nothing given is cut
    box->setProperty("cardBox", true);
    // textEdited fires for user edits only, so the setText below does not come back into this
    // handler.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        if (const QString card = cardnumbers::card(text); !card.isEmpty() && card != text)
            box->setText(card);
    });
}

void onWholeCard(QLineEdit *box, QObject *context, const std::function<void()> &lookUp)
{
    // Slots run in connection order, so once makeCardBox has been applied the box already shows
    // the printed form when lookUp reads it.
    QObject::connect(box, &QLineEdit::textEdited, context, [box, lookUp] {
        if (!cardnumbers::card(box->text()).isEmpty())
            lookUp();
    });
}

void GuestFields::prepare()
{
    if (nic)
        makeCardBox(nic);
    // The number box is not listed, because makeCardBox gives it its own limit.
    const std::pair<QLineEdit *, int> limits[] = {
        {guestName, 50}, {fatherName, 50}, {guestId, 25}, {cellNo, 25}, {phone, 25},
        {nationality, 25}, {passportNo, 25}, {placeIssue, 50}, {address, 100}, {companyName, 50}, {profession, 30}};
    for (const auto &[box, length] : limits)
        if (box)
            box->setMaxLength(length);
    if (dob) {
        dob->setLocale(QLocale::c());       // English month names whatever the workstation's language
        dob->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        dob->setCalendarPopup(true);
        ui::markDateOfBirth(dob);
    }
}

guests::Guest GuestFields::values() const
{
    guests::Guest g;
    g.GuestName = guestName->text();
    g.FatherName = fatherName->text();
    g.NIC = nic->text();
    g.CellNo = cellNo->text();
    g.Phone = phone->text();
    g.Nationality = nationality->text();
    g.PassportNo = passportNo->text();
    g.PlaceIssue = placeIssue->text();
    g.Address = address->text();
    g.CompanyName = companyName->text();
    g.DOB = dob->date();
    g.Profession = profession->text();
    return g;
}

void GuestFields::show(const guests::Guest &g)
{
    guestName->setText(g.GuestName);
    fatherName->setText(g.FatherName);
    nic->setText(g.NIC);
    cellNo->setText(g.CellNo);
    phone->setText(g.Phone);
    nationality->setText(g.Nationality);
    passportNo->setText(g.PassportNo);
    placeIssue->setText(g.PlaceIssue);
    address->setText(g.Address);
    companyName->setText(g.CompanyName);
    // QDateEdit ignores an invalid date, which would leave the previous guest's date standing.
    dob->setDate(g.DOB.isValid() ? g.DOB : guests::defaultDOB());
    profession->setText(g.Profession);
}

void GuestFields::ClearGuestFields()
{
    guests::Guest g = guests::newGuest();
    // show() writes the number box too, so the typed number is carried over into the blank guest.
    g.NIC = nic->text();
    show(g);
    shownRow = {};
}

void GuestFields::LoadGuest(db::Connection &c, qint64 guestId)
{
    const Recordset row = guests::readGuestRow(c, guestId);
    if (row.isEmpty()) {
        ClearGuestFields();
        return;
    }
    show(guests::fromRow(row));
    shownRow = row;
}

GuestFields::NicOutcome GuestFields::FormatNicEntry(db::Connection &c, qint64 editingGuestId, QWidget *parent)
{
    const QString formatted = cardnumbers::card(nic->text());
    if (formatted.isEmpty())
        return NicOutcome::NotApplied;
    const qint64 found = guests::GetGuestIDByNIC(c, formatted);
    // Editing guest 12 and entering a card registered to 30 stops here, before any box is touched.
    // 12's own card, or one of nobody's, goes on.
    if (editingGuestId > 0 && found > 0 && found != editingGuestId) {
        ui::message(guests::belongsToAnother(found),
                    QStringLiteral("Edit Validation"), ui::Icon::Information, QMessageBox::Ok, parent);
        return NicOutcome::Refused;
    }
    nic->setText(formatted);
    guestId->setText(QString::number(found));
    // A card of nobody's keeps what the clerk typed beside it; only a guest looked up before is
    // taken out of the fields. The guest the fields show already keeps what was typed over him.
    if (found == 0 && shownRow.isEmpty())
        return NicOutcome::NewGuestKept;
    // A reload here would put stored values over unsaved typing.
    if (found > 0 && (found == editingGuestId || (!shownRow.isEmpty() && shownRow.integer(0, QStringLiteral("GuestID")) == found)))
        return NicOutcome::Loaded;
    // With found at 0 no row is read and LoadGuest falls to ClearGuestFields, which keeps the card
    // just written above.
    LoadGuest(c, found);
    return found > 0 ? NicOutcome::Loaded : NicOutcome::NewGuest;
}

QWidget *GuestFields::widgetFor(guests::Field f) const
{
    switch (f) {
    case guests::Field::NIC: return nic;
    case guests::Field::GuestName: return guestName;
    case guests::Field::FatherName: return fatherName;
    case guests::Field::CellNo: return cellNo;
    case guests::Field::Nationality: return nationality;
    case guests::Field::Address: return address;
    case guests::Field::None: break;
    }
    return nullptr;
}

bool GuestFields::ValidateEntry(QWidget *parent) const
{
    const guests::CheckResult r = guests::checkGuest(values());
    if (r.ok())
        return true;
    ui::message(r.message, {}, ui::Icon::Information, QMessageBox::Ok, parent);
    // A disabled field cannot take the focus, so then only the message is shown.
    if (QWidget *w = widgetFor(r.field); w && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
    return false;
}

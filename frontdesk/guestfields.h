#pragma once
// The guest fields of a window that takes a guest, and the routines every such window runs on
// them: the identity-card number rule on Enter, LoadGuest, ClearGuestFields and the guest checks.
#include "guests.h"

class QDateEdit;
class QLineEdit;
class QWidget;
namespace db { class Connection; }

// What every box that takes a card accepts, typed or pasted: any text up to one character more
// than the printed form, so that a card with a blank or an invisible mark beside it, in the digits
// of any script, with any of the dashes the card's form reads, is kept whole. The card is read
// from it by cardnumbers::normal; a text that is no card is refused in words by the checks.
void makeCardBox(QLineEdit *box);

class GuestFields {
public:
    QLineEdit *nic = nullptr, *guestName = nullptr, *fatherName = nullptr, *guestId = nullptr, *cellNo = nullptr,
              *phone = nullptr, *nationality = nullptr, *passportNo = nullptr, *placeIssue = nullptr,
              *address = nullptr, *companyName = nullptr, *profession = nullptr;
    QDateEdit *dob = nullptr;
    // The register row LoadGuest last showed (empty after ClearGuestFields): what a save may write
    // over, compared inside its transaction.
    Recordset shownRow;

    // The fields of a form by their names (txt_NIC, txt_GuestName, ..., dtp_DOBirth), prepared.
    static GuestFields of(QWidget *form);
    // Sets the boxes' maximum lengths (the column widths) and the date format.
    void prepare();

    guests::Guest values() const;
    void show(const guests::Guest &g);                  // the twelve fields, the number box untouched
    // The new-guest values into every guest field but the identity-card and guest number boxes.
    void ClearGuestFields();
    // The stored guest (its number box untouched), or the new-guest values when none has that number.
    void LoadGuest(db::Connection &c, qint64 guestId);

    enum class NicOutcome { NotApplied, Loaded, NewGuest, Refused };
    // The identity-card rule for Enter in the number box: 13 characters become the 5-7-1 form, the
    // guest number box takes the registered guest's number ("0" for none) and LoadGuest runs.
    // While a stored guest is edited (editingGuestId > 0), a number registered to another guest is
    // refused with a message and nothing changes, so that the update cannot write that person's
    // data over the guest being edited.
    NicOutcome FormatNicEntry(db::Connection &c, qint64 editingGuestId = 0, QWidget *parent = nullptr);

    // The guest checks: the first failure shows its message and takes the focus to its field.
    bool ValidateEntry(QWidget *parent = nullptr) const;
    QWidget *widgetFor(guests::Field f) const;
};

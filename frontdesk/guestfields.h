#pragma once
// The guest fields of a window that takes a guest, and the routines every such window runs on
// them: the identity-card number rule on Enter, LoadGuest, ClearGuestFields and the guest checks.
#include "guests.h"

#include <functional>

class QDateEdit;
class QLineEdit;
class QWidget;
namespace db { class Connection; }

// What every box that takes a card accepts, typed, pasted or dropped: any text, never cut, so that
// a card with blanks, marks or signs beside its groups is kept whole. As soon as an edit of the
// clerk's (a key, a paste, a drop, an undo) leaves a whole card in it (cardnumbers::card), the
// box shows it in its printed form; a text that is no card stays as given, for the checks to
// refuse in words.
void makeCardBox(QLineEdit *box);
// Runs `lookUp` after each such edit that leaves a whole card in the box.
void onWholeCard(QLineEdit *box, QObject *context, const std::function<void()> &lookUp);
// Whether Enter in the box applies the card rule: the box holds a card not yet in its printed form
// (put there by the window, no edit of the clerk's). A printed card is left as it stands, so that
// Enter never reloads a guest over what the clerk typed beside it.
bool cardToLookUpOnEnter(const QLineEdit *box);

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

    // NewGuest: the new-guest values replaced a guest looked up before; NewGuestKept: the fields
    // held no looked-up guest and keep what was typed.
    enum class NicOutcome { NotApplied, Loaded, NewGuest, NewGuestKept, Refused };
    // The identity-card rule, once the number box holds a whole card: it shows the printed form, the
    // guest number box takes the registered guest's number ("0" for none) and LoadGuest runs (for
    // none, only where the fields show a guest looked up before).
    // While a stored guest is edited (editingGuestId > 0), a number registered to another guest is
    // refused with a message and nothing changes, so that the update cannot write that person's
    // data over the guest being edited.
    NicOutcome FormatNicEntry(db::Connection &c, qint64 editingGuestId = 0, QWidget *parent = nullptr);

    // The guest checks: the first failure shows its message and takes the focus to its field.
    bool ValidateEntry(QWidget *parent = nullptr) const;
    QWidget *widgetFor(guests::Field f) const;
};

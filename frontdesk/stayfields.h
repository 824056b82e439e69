#pragma once
// The stay fields of a document taken against a check-in (the advance and refund slips, the
// services invoice, the check-out) and the routines every such window runs on them: the look-up of
// the check-in number, a retyped number, the check-in shown, LoadGuest and ClearGuestFields. The
// stay the fields show is held by its key: a typed number that several open stays share is chosen
// from a list, and a stored document shows the stay it stored.
#include "decimal.h"
#include "recordset.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QWidget;
class RecordWindow;

class StayFields {
public:
    // The fields of a window by their names (txt_CVNo, cmd_GOC, dtp_CInDate, dbc_Account,
    // txt_GuestID, txt_NIC, txt_GuestName, txt_FatherName, txt_CellNo, txt_Phone, txt_CompanyName,
    // dbc_Room, txt_RoomRent, Cbo_MOP); those a window lacks stay null.
    static StayFields of(QWidget *window);

    QLineEdit *checkInNo = nullptr;
    QPushButton *lookUpButton = nullptr;
    QDateTimeEdit *checkInDate = nullptr;
    QComboBox *account = nullptr, *room = nullptr, *mop = nullptr;
    QLineEdit *guestId = nullptr, *nic = nullptr, *guestName = nullptr, *fatherName = nullptr, *cellNo = nullptr,
              *phone = nullptr, *companyName = nullptr, *roomRent = nullptr;

    // The check-in the fields show: its key and its number as stored without "CI-" (0 and empty: none).
    qint64 checkInId = 0;
    QString lookedUpNo;

    // ---- what a window varies ----
    // The typed number as the window reads it (unset: its leading number).
    std::function<Decimal(const QString &)> readNumber;
    // Shows the stay of a check-in key, or returns false when there is none (unset: by showCheckIn).
    std::function<bool(qint64 checkInId)> find;
    // A stay the number may also mean besides the open ones (unset or 0: none).
    std::function<qint64()> alsoStay;
    // After a look-up has shown the stay and its guest.
    std::function<void()> found;
    // When the fields no longer name the stay they showed (the window's own record of it).
    std::function<void()> forgotten;
    QString notFoundMessage = QStringLiteral("Sorry.. This Check In Voucher No Not Found...");
    QWidget *next = nullptr;                 // takes the focus after a look-up found the stay
    bool retypeClearsParty = false;          // a retyped number empties the party too

    // The look-up button and a retyped number, in an entry of `window` (browse mode: nothing).
    // Retyped, the number names no stay until it is looked up again: the guest fields are
    // cleared and the stay forgotten.
    void attach(RecordWindow *window);
    // The look-up: a number not above 0 is "Invalid Check In Voucher No...", a number no stay
    // has says notFoundMessage; either way the stay is forgotten, the guest fields are cleared and
    // the number takes the focus. Several stays of the number: the clerk picks one (a cancelled
    // list forgets the stay as well, without a message). Found: the guest of the guest number box
    // is loaded. A database failure is told as the error and changes nothing more.
    bool LookUpCheckIn(QWidget *window);

    // Shows a check-in's Voucher row: its time, party, guest number, room, rent and mode of
    // payment; a party or room its list lacks (added since the list was read, discontinued) shows
    // under its own name. False, with nothing changed, for no row.
    bool showCheckIn(const Recordset &checkIn);
    // The stay shown, read again after a save found it changed: its fields and guest as they are
    // now; forgotten, the guest fields cleared, when it is gone.
    void showAgain();
    // A stored document's stay (stays::stayOfDocument): its check-in as it reads now, or none when
    // it is gone, then the document's own guest.
    void showStayOf(const Recordset &document);
    // The register row of the guest into the guest fields; ClearGuestFields when there is none.
    void LoadGuest(qint64 guestId);
    // Empties the guest fields, the room and its rent; the mode of payment back to the first.
    void ClearGuestFields();
    // The fields of a new entry: no number, the check-in time now, guest "0", the guest fields
    // cleared, no stay.
    void clear();
    void forget();

    // Selects the entry of `key` (none for NULL or a key the list lacks). With `unlisted`, a key
    // the list lacks shows under that name as an extra entry, which the next choice removes.
    static void choose(QComboBox *combo, const QVariant &key, const std::optional<QString> &unlisted = std::nullopt);
};

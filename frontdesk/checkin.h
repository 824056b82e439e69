#pragma once
// The check-in document without its window: the entry as plain values, the defaults of a new
// check-in, the fourteen checks before a save, the save, update and delete through the document
// store with the guest register's writes, and the statements of the two slip styles.
#include "documentrules.h"
#include "guests.h"
#include "recordset.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace db { class Connection; }
namespace docs { class DocumentStore; struct Saved; }

namespace checkin {

// An extra guest line: GuestID (0 when not from the register), then the grid's texts.
struct ExtraGuest {
    qint64 guestId = 0;
    QString nic, guestName, fatherName, cellNo;
    bool operator==(const ExtraGuest &) const = default;
};

// The mode-of-payment list and the relation list, in their order.
const QStringList &paymentModes();     // "Cash", "BTC", "Others"
const QStringList &relations();

struct Entry {
    QString voucherNo;                  // the number box: the number without "CI-"
    QDateTime date;
    QVariant accountNo;                 // NULL: no account chosen
    qint64 guestId = 0;                 // the main guest's register number, 0 for a new guest
    guests::Guest guest;
    // The main guest's register row as the window read it (empty: none read). Fields still as read
    // are not written back; changed ones are written only over that row unchanged since.
    Recordset guestRead;
    // Extra guests a save found registered under their cards with other details than typed, their
    // register rows as read then, by guest number: what is typed for them is written over those
    // rows unchanged since (the other registered extra guests are only linked).
    QHash<qint64, Recordset> extrasRead;
    QString visitPurpose, relation, noOfPerson;
    QVariant roomId;                    // NULL: no room chosen
    QString roomRent;
    int mop = 0;                        // index in paymentModes()
    QString remarks, vehicleNo, model, color;
    QList<ExtraGuest> extras;
};

// The remark of a new check-in: "Check In Card No. " and its number.
QString defaultRemarks(const QString &number);

// The entry a new (or cleared) check-in starts with: now, the guest defaults, "Business Tour",
// one person, "Self", everything else empty; the party and mode of payment of `previous` are kept.
Entry clearedEntry(const Entry &previous, const QDateTime &now);

// The entry of a stored check-in: its Voucher row (`voucherRow`, row 0), its main guest (the
// guest defaults when the register has no such row) and its extra guests.
Entry readEntry(db::Connection &c, const Recordset &voucherRow);

// The first failing check of the fourteen (numbered 1..14), in their order.
using Failure = docrules::Failure;
// `today` is the date at the moment of the check.
Failure ValidateEntry(const Entry &e, const QDate &today, const docrules::SessionDays &session);

// The checks of the extra-guest entry row before it is added (the duplicate test is the lines
// model's, with duplicateLineMessage()).
Failure ValidateLine(const ExtraGuest &line);
QString duplicateLineMessage();

// True when the register row `guestId` holds an identity-card number other than `nic`: writing
// the entry over it needs the user's consent.
bool registeredNumberDiffers(db::Connection &c, qint64 guestId, const QString &nic);

// A guest the window judged new (the main guest, or an extra guest's line, without a guest number)
// found registered under his card at the save with details other than those typed: nothing is
// saved. The window keeps what was typed, now naming that guest as read here, so that the clerk
// chooses: Save again writes what he typed over that guest; the card given again shows that
// guest's own details. `extraCard`: the extra guest's card as his line holds it, empty for the
// main guest.
struct RegisteredOtherwise : docrules::Refused {
    RegisteredOtherwise(qint64 guestId, const Recordset &row, const QString &extraCard = {});
    qint64 guestId;
    Recordset row;
    QString extraCard;
};

// Saves a new check-in in one transaction: the main guest (updated when it has a register number,
// inserted otherwise: a number registered on another desk since it was typed takes that guest, as
// the window takes a registered number when typed), the new extra guests (likewise), the Voucher row under the number taken now, one
// type-0 link per extra guest. Remarks still reading as the default for `previewNumber` name the
// number taken. `e.guestId` receives the main guest's number.
// Both writes refuse (docrules::Refused) a party, room or registered extra guest deleted since the
// window listed it, and (db::RowChanged) main guest fields changed over a register row another
// desk has changed since `e.guestRead`.
docs::Saved saveNew(db::Connection &c, docs::DocumentStore &store, Entry &e, const QString &previewNumber);
// Rewrites check-in `voucherId` in one transaction. Refused (docrules::Refused) when its stay has been closed meanwhile,
// or when the main guest changes while advances, refunds or services invoices refer to the stay.
void update(db::Connection &c, docs::DocumentStore &store, qint64 voucherId, Entry &e);

// Whether check-in `checkInId` is checked out as stored now (false when it is gone): Edit judges
// by this, not by the row the window read, which another desk's check-out or its delete outdates.
bool isCheckedOut(db::Connection &c, qint64 checkInId);

// What keeps check-in `checkInId` from being deleted, asked before the question and again inside
// the delete on its held row: refused (docrules::Refused) while an advance, refund or services
// invoice of its stay, or its check-out, refers to it.
void refuseDelete(db::Connection &c, qint64 checkInId);

// The slip statements, bound to {check-in key, the mode of payment's text}: style 0 "CheckIn Print A"
// (the 29 fields of rpt_CheckIn), style 1 "CheckIn Print B" (the 14 fields of rpt_SlipD).
QString printStatement(int style);
QVariantList printBinds(int style, qint64 voucherId, const QString &mopText);

} // namespace checkin

#pragma once
// Another desk corrects a stay through its check-in's update, as the check-in window writes it.
#include "checkin.h"
#include "core/writepass.h"
#include "db.h"
#include "documents.h"
#include "guests.h"
#include "stays.h"

#include <functional>

namespace staycorrection {

// The check-in `checkInId` as stored, changed by `edit`, updated on connection `other`.
inline void correct(db::Connection &other, qint32 session, qint64 checkInId, const std::function<void(checkin::Entry &)> &edit)
{
    const db::WritePass otherDesk;     // the other desk's own press
    checkin::Entry e = checkin::readEntry(other, stays::stayById(other, checkInId));
    edit(e);
    docs::DocumentStore store(other, session, 2);
    checkin::update(other, store, checkInId, e);
}

// The check-in `checkInId` deleted on connection `other`, as the check-in window deletes it: its
// row held, then what refers to it (docrules::Refused while a document does).
inline void remove(db::Connection &other, qint32 session, qint64 checkInId)
{
    const db::WritePass otherDesk;     // the other desk's own press
    db::Transaction t(other);
    db::holdRow(other, QStringLiteral("Voucher"), QStringLiteral("VoucherID"), checkInId);
    checkin::refuseDelete(other, checkInId);
    docs::DocumentStore(other, session, 2).remove(checkInId);
    t.commit();
}

// The entry's main guest becomes register row `guestId`.
inline void setMainGuest(db::Connection &other, checkin::Entry &e, qint64 guestId)
{
    e.guestId = guestId;
    e.guestRead = guests::readGuestRow(other, guestId);
    e.guest = guests::fromRow(e.guestRead);
}

} // namespace staycorrection

#pragma once
// Another desk corrects a stay through its check-in's update, as the check-in window writes it.
#include "checkin.h"
#include "documents.h"
#include "guests.h"
#include "stays.h"

#include <functional>

namespace staycorrection {

// The check-in `checkInId` as stored, changed by `edit`, updated on connection `other`.
inline void correct(db::Connection &other, qint32 session, qint64 checkInId, const std::function<void(checkin::Entry &)> &edit)
{
    checkin::Entry e = checkin::readEntry(other, stays::stayById(other, checkInId));
    edit(e);
    docs::DocumentStore store(other, session, 2);
    checkin::update(other, store, checkInId, e);
}

// The entry's main guest becomes register row `guestId`.
inline void setMainGuest(db::Connection &other, checkin::Entry &e, qint64 guestId)
{
    e.guestId = guestId;
    e.guestRead = guests::readGuestRow(other, guestId);
    e.guest = guests::fromRow(e.guestRead);
}

} // namespace staycorrection

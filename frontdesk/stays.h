#pragma once
// Stays: a check-in ("CI-" and a number) is open while its CheckOutDate is NULL, and its room is
// occupied for exactly that long, whatever the session. Every query on stays lives here, with
// bound values, the same text on both engines.
#include "decimal.h"
#include "recordset.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace db { class Connection; }

namespace stays {

// Open check-ins of every session, by number text: VoucherID, VoucherNo (without "CI-"),
// VoucherDate, GuestID, GuestName ("name - father's name"), CellNo, NoOfPerson, RoomName, RoomRent,
// Status "Booked".
Recordset occupiedRooms(db::Connection &c);
// Rooms, discontinued ones included, that no open check-in holds, by name: RoomID, RoomCode,
// RoomName, Rent, Status "Vaccant".
Recordset vacantRooms(db::Connection &c);
// A guest's check-ins of a session, open or closed, newest number text first; columns as
// occupiedRooms.
Recordset guestStays(db::Connection &c, qint64 guestId, qint32 sessionId);
// A query and its bound values.
struct Query {
    QString sql;
    QVariantList params;
};
// The stays a typed check-in number may mean: the open check-ins "CI-<number>" of every session,
// and the stay `alsoStay` of that number when given (the one an edited check-out closed), by
// check-in time: VoucherID, Check_In_No, Guest_Name, NIC, Room_No, Check_In_Time, Session.
Query stayChoices(const QString &number, qint64 alsoStay = 0);
// The Voucher row of check-in `checkInId` (none for another key or another kind of document).
Recordset stayById(db::Connection &c, qint64 checkInId);
// The stay a stored document belongs to, by what it stored: its RefVNo and guest, and the
// check-in time when it stored one (CheckOutDate; NULL for none). Without the time, the stay of
// that number and guest checked in by the document's day, the latest, else the earliest after.
Recordset stayOfDocument(db::Connection &c, const QString &refVNo, qint64 guestId, const QVariant &checkInTime,
                         const QDate &documentDate);
// The account an update of a stay's stored document (slip, services invoice, check-out) names as
// its party: the one its header names now (a transfer may have moved the document, or its stay,
// alone) while the update keeps the stay it stored; `chosen`, the stay's, for another stay.
QVariant postedParty(db::Connection &c, qint64 voucherId, qint64 stayId, const QVariant &chosen);
// Inside a save's transaction: keeps check-in `checkInId` open until the commit (a check-out on
// another desk waits for it) and returns its check-in time; none when it is closed or gone.
std::optional<QDateTime> holdOpenStay(db::Connection &c, qint64 checkInId);
// One lock order for a stay and its documents: the check-in's row first, then the documents' rows
// (the check-in's update moves them, a check-out holds them, a new document is added after its
// stay is held, a transfer holds check-ins before other documents). An update or delete of a
// stored advance, refund, services invoice or check-out, whose window holds the document's row,
// holds the stay before that row: the other order waited for a check-out, a check-in's update or
// a transfer in a circle.
void holdStayBeforeDocument(db::Connection &c, qint64 checkInId);
// What a document of a stay takes from it (guest, party, room, rent), as its window shows the stay.
struct Shown {
    qint64 checkInId = 0;
    qint64 guestId = 0;
    QVariant accountNo, roomId;         // NULL: none shown
    Decimal roomRent;
};
// Inside a save's or update's transaction, the stay held: a stay that is gone, or no longer has
// the main guest, party, room and rent its window shows, throws db::RowChanged (the records'
// "changed on another workstation"): the document would store what no stay has, and fall outside
// its stay or post on a party the stay no longer has. The window then shows the stay as it is.
void refuseChangedSinceShown(db::Connection &c, const Shown &shown);
// The same on the stay's row as read already in the transaction (stayById; empty: gone).
void refuseChangedSinceShown(const Recordset &stay, const Shown &shown);
// Inside a save's or update's transaction: holdOpenStay for the stay its window shows, then
// refuseChangedSinceShown; none when the stay is closed. A stay deleted on another desk since the
// look-up throws db::RowChanged too: the window then shows it gone.
std::optional<QDateTime> holdShownStay(db::Connection &c, const Shown &shown);
// A shown stay deleted since (`checkInId` above 0, no longer stored) throws db::RowChanged.
void refuseGone(db::Connection &c, qint64 checkInId);
// The name of a room, discontinued or not (empty for none).
QString roomName(db::Connection &c, const QVariant &roomId);
// An advance, refund or services invoice dated before its stay's check-in day is refused
// (docrules::Refused), naming that day: the bill leaves it out while the ledger would keep it.
void refuseBeforeCheckIn(const QDate &documentDate, const QDateTime &checkIn);
// That refusal's text; empty when the date is not before the check-in day.
QString beforeCheckIn(const QDate &documentDate, const QDateTime &checkIn);
// The extra guests of a check-in: its VoucherDetails2 rows joined to the guests that still exist,
// in key order: VoucherDetailID2, VoucherID, GuestID, Type, GuestName, FatherName, NIC, CellNo.
Recordset extraGuests(db::Connection &c, qint64 checkInId);
// The ledger lines a check-out settled: the VW_Vouchers rows whose VoucherDetailID is among its
// stay records, in the order of those records.
Recordset settledLines(db::Connection &c, qint64 checkOutId);
// Whether a check-out has settled the document (one of its lines is a stay record of a check-out).
bool isSettled(db::Connection &c, qint64 voucherId);
// The advances, refunds and services invoices of a stay: those that stored its number
// ("CI-<number>"), its main guest and its check-in time. The day of the earliest, none without any.
std::optional<QDate> firstDocumentDay(db::Connection &c, const QString &checkInVoucherNo, qint64 guestId, const QDateTime &checkIn);
// Inside a writing transaction, after the stay's row: those documents held until the commit, in key
// order (as a transfer or a check-out takes them), before anything the write takes after them.
void holdDocuments(db::Connection &c, const QString &checkInVoucherNo, qint64 guestId, const QDateTime &checkIn);
// Those documents take the stay's corrected check-in time, by which they are shown with it again,
// and are marked changed; nothing when the time is the same.
void moveDocuments(db::Connection &c, const QString &checkInVoucherNo, qint64 guestId, const QDateTime &from, const QDateTime &to);
// The advances, refunds and services invoices of check-in `checkInId`, by the stay's key: those
// that stored its number, main guest and check-in time, and those stored without a time whose
// stay (stayOfDocument) it is. VoucherID, VoucherNo, VoucherDate, by date and number text.
Recordset stayDocuments(db::Connection &c, qint64 checkInId);

} // namespace stays

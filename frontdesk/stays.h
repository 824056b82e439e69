#pragma once
// Stays: a check-in ("CI-" and a number) is open while its CheckOutDate is NULL, and its room is
// occupied for exactly that long, whatever the session. Every query on stays lives here, with
// bound values, the same text on both engines.
#include "recordset.h"

#include <QString>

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
// The Voucher rows of check-in "CI-<number>" (any session, the number compared as typed); only
// open stays when `openOnly` (a new advance, refund or check-out accepts no other). The stay a
// lookup takes comes first: an open one, of session `sessionId`, the newest.
Recordset stayByNumber(db::Connection &c, const QString &number, bool openOnly, qint32 sessionId);
// True while the check-in exists and its stay has not been closed.
bool isStayOpen(db::Connection &c, qint64 checkInId);
// The extra guests of a check-in: its VoucherDetails2 rows joined to the guests that still exist,
// in key order: VoucherDetailID2, VoucherID, GuestID, Type, GuestName, FatherName, NIC, CellNo.
Recordset extraGuests(db::Connection &c, qint64 checkInId);
// The ledger lines a check-out settled: the VW_Vouchers rows whose VoucherDetailID is among its
// stay records, in the order of those records.
Recordset settledLines(db::Connection &c, qint64 checkOutId);
// Whether documents other than check-outs refer to the stay "CI-<number>" with that main guest
// (advances, refunds and services invoices are selected by the stay and its guest).
bool hasDocumentsForGuest(db::Connection &c, const QString &checkInVoucherNo, qint64 guestId);

} // namespace stays

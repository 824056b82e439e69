#include "stays.h"

#include "db.h"

namespace stays {

namespace {

// The board's line of a check-in; the conditions follow.
const QString &stayColumns()
{
    static const QString s = QStringLiteral(
        "SELECT v.VoucherID, SUBSTR(v.VoucherNo, 4) AS VoucherNo, v.VoucherDate, v.GuestID, "
        "g.GuestName || ' - ' || g.FatherName AS GuestName, g.CellNo, v.NoOfPerson, r.RoomName, v.RoomRent, "
        "'Booked' AS Status "
        "FROM Voucher v LEFT JOIN Guest g ON g.GuestID = v.GuestID LEFT JOIN Room r ON r.RoomID = v.RoomID ");
    return s;
}

} // namespace

Recordset occupiedRooms(db::Connection &c)
{
    return c.query(stayColumns()
                   + QStringLiteral("WHERE v.CheckOutDate IS NULL AND v.VoucherNo LIKE 'CI-%' ORDER BY v.VoucherNo, v.VoucherID"));
}

Recordset vacantRooms(db::Connection &c)
{
    // NOT EXISTS, not NOT IN: an open check-in without a room must not make every room look taken.
    return c.query(QStringLiteral(
        "SELECT r.RoomID, r.RoomCode, r.RoomName, r.Rent, 'Vaccant' AS Status FROM Room r "
        "WHERE NOT EXISTS (SELECT 1 FROM Voucher v WHERE v.RoomID = r.RoomID AND v.VoucherNo LIKE 'CI-%' "
        "AND v.CheckOutDate IS NULL) ORDER BY r.RoomName, r.RoomID"));
}

Recordset guestStays(db::Connection &c, qint64 guestId, qint32 sessionId)
{
    return c.query(stayColumns()
                       + QStringLiteral("WHERE v.VoucherNo LIKE 'CI-%' AND v.SessionID = ? AND v.GuestID = ? "
                                        "ORDER BY v.VoucherNo DESC, v.VoucherID DESC"),
                   {sessionId, guestId});
}

Recordset stayByNumber(db::Connection &c, const QString &number, bool openOnly, qint32 sessionId)
{
    return c.query(QStringLiteral("SELECT * FROM Voucher WHERE VoucherNo = ?")
                       + (openOnly ? QStringLiteral(" AND CheckOutDate IS NULL") : QString())
                       + QStringLiteral(" ORDER BY CASE WHEN CheckOutDate IS NULL THEN 0 ELSE 1 END, "
                                        "CASE WHEN SessionID = ? THEN 0 ELSE 1 END, VoucherID DESC"),
                   {QStringLiteral("CI-") + number, sessionId});
}

bool isStayOpen(db::Connection &c, qint64 checkInId)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ? AND CheckOutDate IS NULL"),
                    {checkInId}).toLongLong() > 0;
}

Recordset extraGuests(db::Connection &c, qint64 checkInId)
{
    return c.query(QStringLiteral(
                       "SELECT d.VoucherDetailID2, d.VoucherID, d.GuestID, d.Type, g.GuestName, g.FatherName, g.NIC, g.CellNo "
                       "FROM Guest g INNER JOIN VoucherDetails2 d ON g.GuestID = d.GuestID "
                       "WHERE d.VoucherID = ? ORDER BY d.VoucherDetailID2"),
                   {checkInId});
}

Recordset settledLines(db::Connection &c, qint64 checkOutId)
{
    return c.query(QStringLiteral("SELECT w.*, d.Type AS LinkType FROM VoucherDetails2 d "
                                  "INNER JOIN VW_Vouchers w ON w.VoucherDetailID = d.VoucherDetailID "
                                  "WHERE d.VoucherID = ? ORDER BY d.VoucherDetailID2"),
                   {checkOutId});
}

bool hasDocumentsForGuest(db::Connection &c, const QString &checkInVoucherNo, qint64 guestId)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE RefVNo = ? AND GuestID = ? "
                                   "AND VoucherNo NOT LIKE 'CI-%'"),
                    {checkInVoucherNo, guestId}).toLongLong() > 0;
}

} // namespace stays

/*
 * Reads stays from Voucher, holds their rows during a save and refuses a save whose window no
 * longer shows the row as it is. The functions fall into plain queries for lists, holds that
 * belong inside the caller's transaction, and refusals that throw. A document carries no key of
 * its stay: it is tied by RefVNo, GuestID and the check-in time, which it keeps in its own
 * CheckOutDate column, while on a check-in that same column tells open from closed. A save
 * therefore holds the stay, compares it with what was shown, and only then goes on to the
 * documents.
 */
#include "stays.h"

#include "db.h"
#include "documentrules.h"

#include <QLocale>

namespace stays {

namespace {

// The board's line of a check-in; the conditions follow.
const QString &stayColumns()
{
    // SUBSTR from position 4 drops the prefix: "CI-12" gives "12". The LEFT JOINs keep a check-in
    // whose guest or room row is missing; GuestName is then NULL, as it is when either of its two
    // parts is NULL. The text ends in a space because callers append their WHERE directly.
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
    // The order is that of text, so CI-10 comes before CI-9; the key settles equal numbers, which
    // different stays may share.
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
    // The session is bound first, then the guest, the reverse of the parameters' order.
    return c.query(stayColumns()
                       + QStringLiteral("WHERE v.VoucherNo LIKE 'CI-%' AND v.SessionID = ? AND v.GuestID = ? "
                                        "ORDER BY v.VoucherNo DESC, v.VoucherID DESC"),
                   {sessionId, guestId});
}

Query stayChoices(const QString &number, qint64 alsoStay)
{
    // The brackets around the OR matter: alsoStay lifts only the condition of being open, and the
    // stay must still carry the typed number. The names are coalesced so that a missing father's
    // name leaves "Ali - " in the list and not an empty cell.
    return {QStringLiteral(
                "SELECT v.VoucherID, SUBSTR(v.VoucherNo, 4) AS Check_In_No, "
                "COALESCE(g.GuestName, '') || ' - ' || COALESCE(g.FatherName, '') AS Guest_Name, g.NIC, r.RoomName AS Room_No, "
                "v.VoucherDate AS Check_In_Time, s.SessionTitle AS Session "
                "FROM Voucher v LEFT JOIN Guest g ON g.GuestID = v.GuestID LEFT JOIN Room r ON r.RoomID = v.RoomID "
                "LEFT JOIN SessionInfo s ON s.SessionID = v.SessionID "
                "WHERE v.VoucherNo = ? AND (v.CheckOutDate IS NULL OR v.VoucherID = ?) ORDER BY v.VoucherDate, v.VoucherID"),
            {QStringLiteral("CI-") + number, alsoStay}};
}

Recordset stayById(db::Connection &c, qint64 checkInId)
{
    return c.query(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ? AND VoucherNo LIKE 'CI-%'"), {checkInId});
}

Recordset stayOfDocument(db::Connection &c, const QString &refVNo, qint64 guestId, const QVariant &checkInTime,
                         const QDate &documentDate)
{
    // The binds are added in the order of the question marks, so the optional time has to come
    // before the two day limits of the ORDER BY.
    QVariantList binds{refVNo, guestId};
    QString sql = QStringLiteral("SELECT * FROM Voucher WHERE VoucherNo = ? AND GuestID = ?");
    if (!checkInTime.isNull()) {
        sql += QStringLiteral(" AND VoucherDate = ?");
        binds << checkInTime;
    }
    // The midnight that ends the document's day. For a document of 5 March it is 6 March 00:00, so
    // a check-in at 23:50 on the 5th still counts as checked in by that day.
    const QDateTime dayAfter(documentDate.addDays(1), QTime(0, 0));
    binds << dayAfter << dayAfter;
    // Callers read row 0, so the order makes the choice. Stays before the limit come first, the
    // latest of them leading; for the others the second CASE is NULL and plain VoucherDate puts
    // the earliest first. With check-ins on 1, 4 and 9 March, a document of the 5th gets 4, 1, 9.
    return c.query(sql + QStringLiteral(" ORDER BY CASE WHEN VoucherDate < ? THEN 0 ELSE 1 END, "
                                        "CASE WHEN VoucherDate < ? THEN VoucherDate END DESC, VoucherDate, VoucherID DESC"),
                   binds);
}

QVariant postedParty(db::Connection &c, qint64 voucherId, qint64 stayId, const QVariant &chosen)
{
    const Recordset d = c.query(QStringLiteral("SELECT RefVNo, GuestID, CheckOutDate, VoucherDate, BankAccountID FROM Voucher "
                                               "WHERE VoucherID = ?"),
                                {voucherId});
    // A header without a party has nothing to keep, so the stay's party is taken.
    if (d.isEmpty() || d.isNull(0, QStringLiteral("BankAccountID")) || d.integer(0, QStringLiteral("BankAccountID")) <= 0)
        return chosen;
    // The document's CheckOutDate goes in as the check-in time; a NULL becomes an invalid
    // QVariant, which makes stayOfDocument go by the document's date instead.
    const Recordset stay = stayOfDocument(c, d.text(0, QStringLiteral("RefVNo")), d.integer(0, QStringLiteral("GuestID")),
                                          d.isNull(0, QStringLiteral("CheckOutDate")) ? QVariant()
                                                                                       : QVariant(d.dateTime(0, QStringLiteral("CheckOutDate"))),
                                          d.date(0, QStringLiteral("VoucherDate")));
    // The stored party is kept only while the document still resolves to the same stay. With 7 in
    // the header and 5 chosen, the same stay gives 7 and another stay gives 5.
    if (stay.isEmpty() || stay.integer(0, QStringLiteral("VoucherID")) != stayId)
        return chosen;
    return d.integer(0, QStringLiteral("BankAccountID"));
}

namespace {
// The open stay's row, locked and kept open until the commit (a write), as it stands then; none
// when it is closed or gone.
Recordset holdOpenStayRow(db::Connection &c, qint64 checkInId)
{
    if (checkInId <= 0)
        return {};
    db::Transaction t(c);
    // Writes the NULL that is already there: the update is made for its row lock, and RETURNING
    // hands back the row as it stands under that lock, so no second read is needed.
    const Recordset stay = c.query(QStringLiteral("UPDATE Voucher SET CheckOutDate = NULL WHERE VoucherID = ? AND VoucherNo LIKE 'CI-%' "
                                                  "AND CheckOutDate IS NULL RETURNING *"),
                                   {checkInId});
    t.commit();
    return stay;
}
} // namespace

void refuseChangedSinceShown(const Recordset &stay, const Shown &shown)
{
    // The reads below need a row 0, so they rely on changedSinceRead throwing and not returning.
    if (stay.isEmpty())
        db::changedSinceRead();
    const auto key = [&stay](const char *column) {
        const QString name = QString::fromLatin1(column);
        return stay.isNull(0, name) ? QVariant() : QVariant(stay.integer(0, name));
    };
    // NULL equals only NULL: a room shown as none against a stored 0 counts as a change. Other
    // values are compared as integers, whatever type the QVariant holds.
    const auto same = [](const QVariant &a, const QVariant &b) {
        return a.isNull() == b.isNull() && (a.isNull() || a.toLongLong() == b.toLongLong());
    };
    if (stay.integer(0, QStringLiteral("GuestID")) != shown.guestId || !same(key("BankAccountID"), shown.accountNo)
        || !same(key("RoomID"), shown.roomId) || stay.decimal(0, QStringLiteral("RoomRent")) != shown.roomRent)
        db::changedSinceRead();
}

std::optional<QDateTime> holdOpenStay(db::Connection &c, qint64 checkInId)
{
    const Recordset stay = holdOpenStayRow(c, checkInId);
    // No value covers both a closed and a deleted stay; holdShownStay is the one that tells them
    // apart.
    if (stay.isEmpty())
        return std::nullopt;
    return stay.dateTime(0, QStringLiteral("VoucherDate"));
}

// The SELECT is run for its lock and its result is dropped. Where rowLock gives no clause, or the
// key is not above 0, nothing is run.
void holdStayBeforeDocument(db::Connection &c, qint64 checkInId)
{
    // Open or closed (a check-out's update reopens it); a closed or gone stay is refused after,
    // by the write's own checks.
    if (const QString lock = c.rowLock("NO KEY UPDATE"); checkInId > 0 && !lock.isEmpty())
        c.query(QStringLiteral("SELECT VoucherID FROM Voucher WHERE VoucherID = ?") + lock, {checkInId});
}

void refuseChangedSinceShown(db::Connection &c, const Shown &shown)
{
    // This read takes no lock, so the caller must hold the stay already, or the row could change
    // between the comparison and the commit.
    refuseChangedSinceShown(stayById(c, shown.checkInId), shown);
}

std::optional<QDateTime> holdShownStay(db::Connection &c, const Shown &shown)
{
    const Recordset stay = holdOpenStayRow(c, shown.checkInId);
    if (stay.isEmpty()) {
        // Throws for a deleted stay and returns for a closed one or for key 0, which leaves the
        // empty result below to mean "not open".
        refuseGone(c, shown.checkInId);
        return std::nullopt;
    }
    // Compares the row returned by the hold, so what is checked here is what stays in place until
    // the commit.
    refuseChangedSinceShown(stay, shown);
    return stay.dateTime(0, QStringLiteral("VoucherDate"));
}

void refuseGone(db::Connection &c, qint64 checkInId)
{
    if (checkInId > 0 && stayById(c, checkInId).isEmpty())
        db::changedSinceRead();
}

QString roomName(db::Connection &c, const QVariant &roomId)
{
    if (roomId.isNull())
        return {};
    return c.scalar(QStringLiteral("SELECT RoomName FROM Room WHERE RoomID = ?"), {roomId}).toString();
}

QString beforeCheckIn(const QDate &documentDate, const QDateTime &checkIn)
{
    // Days are compared, not times: with a check-in on 5 March at 22:00, a document dated the 5th
    // passes and one dated the 4th is refused.
    if (documentDate >= checkIn.date())
        return {};
    // The C locale keeps the month name English on every desk, as in 05-Mar-2024.
    return QStringLiteral("Entry Date Can't Less Than The Check In Date %1...")
        .arg(QLocale::c().toString(checkIn.date(), QStringLiteral("dd-MMM-yyyy")));
}

void refuseBeforeCheckIn(const QDate &documentDate, const QDateTime &checkIn)
{
    if (const QString refused = beforeCheckIn(documentDate, checkIn); !refused.isEmpty())
        throw docrules::Refused(refused, QStringLiteral("Date Missing"));
}

bool isSettled(db::Connection &c, qint64 voucherId)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails2 WHERE RefVoucherID = ?"), {voucherId}).toLongLong() > 0;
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
    // The INNER JOIN drops the records of this voucher that point to no line of the view.
    return c.query(QStringLiteral("SELECT w.*, d.Type AS LinkType FROM VoucherDetails2 d "
                                  "INNER JOIN VW_Vouchers w ON w.VoucherDetailID = d.VoucherDetailID "
                                  "WHERE d.VoucherID = ? ORDER BY d.VoucherDetailID2"),
                   {checkOutId});
}

namespace {

// Shared tail of three statements, which bind number, guest and time in this order. A document
// stored without a time never matches, since NULL equals nothing in SQL; stayDocuments looks for
// those as well.
const QString kStayDocuments = QStringLiteral(
    "FROM Voucher WHERE RefVNo = ? AND GuestID = ? AND CheckOutDate = ? "
    "AND (VoucherNo LIKE 'CS-%' OR VoucherNo LIKE 'RF-%' OR VoucherNo LIKE 'SI-%')");

} // namespace

std::optional<QDate> firstDocumentDay(db::Connection &c, const QString &checkInVoucherNo, qint64 guestId, const QDateTime &checkIn)
{
    const QVariant first = c.scalar(QStringLiteral("SELECT MIN(VoucherDate) ") + kStayDocuments, {checkInVoucherNo, guestId, checkIn});
    // MIN over no rows is NULL, which is how a stay without documents shows.
    if (first.isNull())
        return std::nullopt;
    return db::toDateTime(first).date();
}

void holdDocuments(db::Connection &c, const QString &checkInVoucherNo, qint64 guestId, const QDateTime &checkIn)
{
    // Two transactions that lock the same documents in key order wait one after the other and not
    // in a circle.
    if (const QString lock = c.rowLock("NO KEY UPDATE"); !lock.isEmpty())
        c.query(QStringLiteral("SELECT VoucherID ") + kStayDocuments + QStringLiteral(" ORDER BY VoucherID") + lock,
                {checkInVoucherNo, guestId, checkIn});
}

// `from` must be the time the documents still store, since they are found by it; once moved, they
// answer only to `to`. The new time is bound first because SET stands before the subquery.
void moveDocuments(db::Connection &c, const QString &checkInVoucherNo, qint64 guestId, const QDateTime &from, const QDateTime &to)
{
    // The time is all they carry of the check-in: an update that keeps it leaves them, and a
    // window open on one of them, as they were.
    if (from == to)
        return;
    // Marked changed: a window that read one of them before refuses its update.
    c.exec(QStringLiteral("UPDATE Voucher SET CheckOutDate = ?, RowVersion = RowVersion + 1 WHERE VoucherID IN (SELECT VoucherID ")
               + kStayDocuments
               + QStringLiteral(")"),
           {to, checkInVoucherNo, guestId, from});
}

Recordset stayDocuments(db::Connection &c, qint64 checkInId)
{
    const Recordset stay = stayById(c, checkInId);
    // Carries the column names, so a result without rows still has the same columns as a full one.
    const Recordset found({QStringLiteral("VoucherID"), QStringLiteral("VoucherNo"), QStringLiteral("VoucherDate")});
    if (stay.isEmpty())
        return found;
    const QString number = stay.text(0, QStringLiteral("VoucherNo"));
    const qint64 guestId = stay.integer(0, QStringLiteral("GuestID"));
    const QDateTime checkIn = stay.dateTime(0, QStringLiteral("VoucherDate"));
    // Takes documents without a time as candidates only; number and guest alone may fit several
    // stays, so the loop decides on them.
    const Recordset rs = c.query(QStringLiteral("SELECT VoucherID, VoucherNo, VoucherDate, CheckOutDate FROM Voucher "
                                                "WHERE RefVNo = ? AND GuestID = ? AND (CheckOutDate = ? OR CheckOutDate IS NULL) "
                                                "AND (VoucherNo LIKE 'CS-%' OR VoucherNo LIKE 'RF-%' OR VoucherNo LIKE 'SI-%') "
                                                "ORDER BY VoucherDate, VoucherNo"),
                                 {number, guestId, checkIn});
    Recordset mine = found;
    // Rows with a time were matched by the query and are added as they are. Given stays of 1 and 9
    // March under one number and guest, an untimed document of the 5th goes to the first and is
    // skipped for the second.
    for (int r = 0; r < rs.rowCount(); ++r) {
        // Stored without the time: the stay of its number and guest that its date tells.
        if (rs.isNull(r, QStringLiteral("CheckOutDate"))
            && stayOfDocument(c, number, guestId, QVariant(), rs.date(r, QStringLiteral("VoucherDate"))).integer(0, QStringLiteral("VoucherID"))
                   != checkInId)
            continue;
        mine.appendRow({rs.value(r, QStringLiteral("VoucherID")), rs.value(r, QStringLiteral("VoucherNo")),
                        rs.value(r, QStringLiteral("VoucherDate"))});
    }
    return mine;
}

} // namespace stays

/*
 * Builds guest values in memory and inserts Room, Voucher, VoucherDetails and SessionInfo rows
 * with plain SQL. The id one helper returns feeds the next: a room's id goes into voucher(), and
 * the voucher's id into line(). guest() and extraGuest() touch no database, so a caller that needs
 * a stored guest inserts the value itself and passes on the id. refuseInsertsInto() leaves a
 * trigger behind, so rows a test needs in that table have to be written before it.
 */
#pragma once
// Rows the check-in tests build on: guests, rooms and check-ins written directly, each under a
// fixture's pass of its own.
#include "checkin.h"
#include "db.h"
#include "guests.h"
#include "testdb.h"

#include <QDateTime>

namespace checkinfx {

// Starts from newGuest(), so fields not set here keep its defaults. Two guests built here differ
// in card number and name alone.
inline guests::Guest guest(const QString &nic, const QString &name)
{
    guests::Guest g = guests::newGuest();
    g.NIC = nic;
    g.GuestName = name;
    g.FatherName = QStringLiteral("Karim Bux");
    g.CellNo = QStringLiteral("0300-5550001");
    g.Address = QStringLiteral("House 4, Canal View");
    return g;
}

// An extra guest's line typed as guest(nic, name) is registered: a save links him as he is.
inline checkin::ExtraGuest extraGuest(const QString &nic, const QString &name)
{
    // Built through guest() so that the father's name and cell number equal those of a guest
    // registered with the same arguments.
    const guests::Guest g = guest(nic, name);
    return {0, g.NIC, g.GuestName, g.FatherName, g.CellNo};
}

inline qint64 room(db::Connection &c, const QString &name, const QString &rent = QStringLiteral("2500"), int discontinue = 0)
{
    const testdb::FixtureWrite fixture;
    // RoomCode is one above the highest stored; COALESCE makes the first room of an empty table
    // code 1.
    return c.insertReturning(QStringLiteral("INSERT INTO Room (RoomCode, RoomName, Rent, Discontinue) "
                                            "VALUES ((SELECT COALESCE(MAX(RoomCode), 0) + 1 FROM Room), ?, ?, ?)"),
                             {name, rent, discontinue}, QStringLiteral("RoomID"));
}

// A document row of any kind; `closed` stamps CheckOutDate.
inline qint64 voucher(db::Connection &c, const QString &no, qint32 session, qint64 roomId, qint64 guestId,
                      const QDateTime &date = QDateTime(QDate::currentDate(), QTime(10, 0)), bool closed = false)
{
    const testdb::FixtureWrite fixture;
    // A room or guest id of 0 is bound as a typed NULL. A closed row gets its check-out exactly
    // one day after `date`, so with the default date that is tomorrow at 10:00.
    return c.insertReturning(
        QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RoomID, GuestID, BankAccountID, RoomRent, "
                       "CheckOutDate, NoOfPerson) VALUES (?, ?, ?, ?, ?, 120001, '2500', ?, 1)"),
        {no, session, date, roomId ? QVariant(roomId) : QVariant(QMetaType::fromType<qint64>()),
         guestId ? QVariant(guestId) : QVariant(QMetaType::fromType<qint64>()),
         closed ? QVariant(date.addDays(1)) : QVariant(QMetaType::fromType<QDateTime>())},
        QStringLiteral("VoucherID"));
}

// A ledger line written as stored (the fixture's rows need not balance).
inline void line(db::Connection &c, qint64 voucherId, qint64 accountNo, const QString &amount, const QString &side,
                 const QString &remarks = {}, const QVariant &itemId = QVariant(QMetaType::fromType<qint64>()))
{
    const testdb::FixtureWrite fixture;
    // A line with an item gets quantity 2 at rate 100, one without gets 0 and 0; `amount` is
    // stored as given, not worked out from them.
    c.exec(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, Remarks, ItemID, Qty, Rate) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
           {voucherId, accountNo, amount, side, remarks, itemId, itemId.isNull() ? QStringLiteral("0") : QStringLiteral("2"),
            itemId.isNull() ? QStringLiteral("0") : QStringLiteral("100")});
}

inline qint32 currentSession(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 1")).toInt();
}

inline qint32 otherSession(db::Connection &c)
{
    const testdb::FixtureWrite fixture;
    // Inserted with CurrentSession 0, so currentSession() still finds the same session afterwards.
    return qint32(c.insertReturning(QStringLiteral("INSERT INTO SessionInfo (SessionTitle, CurrentSession) VALUES ('old', 0)"), {},
                                    QStringLiteral("SessionID")));
}

// Every later insert into the table fails, as a refusing database would.
inline void refuseInsertsInto(db::Connection &c, const QString &table)
{
    const testdb::FixtureWrite fixture;
    if (c.isSQLite()) {
        c.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'insert refused'); END").arg(table));
    } else {
        // PostgreSQL triggers need a function to call. OR REPLACE lets a second table be refused
        // in the same database; the trigger is created plainly, so a second call for the same
        // table fails.
        c.exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_insert() RETURNS trigger LANGUAGE plpgsql AS "
                              "$$ BEGIN RAISE EXCEPTION 'insert refused'; END $$"));
        c.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_insert()").arg(table));
    }
}

inline qint64 count(db::Connection &c, const QString &sql, const QVariantList &binds = {})
{
    return c.scalar(sql, binds).toLongLong();
}

} // namespace checkinfx

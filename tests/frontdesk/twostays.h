#pragma once
// A check-in number that two stays share: beside a test's own stay of this session, the same
// number in an older session for another guest (Bano, room 202, rent 4000, party 120002, "Others"),
// checked in a day earlier, closed or open. And the clerk's answer to the list of such stays.
#include "checkinfixture.h"
#include "platform/picklist/picklist.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>

namespace twostays {

constexpr qint64 kParty = 120002;

struct Older {
    qint32 session = 0;
    qint64 guestId = 0, roomId = 0, checkInId = 0;
    QDateTime checkIn;
};

inline Older add(db::Connection &c, const QString &voucherNo, bool open)
{
    const testdb::FixtureWrite fixture;
    Older o;
    o.session = checkinfx::otherSession(c);
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?"), {kParty}).toLongLong() == 0)
        c.exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, "
                              "ReadOnly, Discontinue, ThroughSystemOnly) VALUES (?, 'Bano Travels', 'ASSETS', 'Detail', 120000, 3, 0, 0, 0)"),
               {kParty});
    guests::Guest g = checkinfx::guest(QStringLiteral("35202-2222222-2"), QStringLiteral("Bano"));
    o.guestId = guests::insertGuest(c, g);
    o.roomId = checkinfx::room(c, QStringLiteral("202"), QStringLiteral("4000"));
    o.checkIn = QDateTime(QDate::currentDate().addDays(-1), QTime(21, 15));
    o.checkInId = c.insertReturning(
        QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RoomID, GuestID, BankAccountID, RoomRent, MOP, "
                       "NoOfPerson) VALUES (?, ?, ?, ?, ?, ?, '4000', 2, 1)"),
        {voucherNo, o.session, o.checkIn, o.roomId, o.guestId, kParty}, QStringLiteral("VoucherID"));
    if (!open)
        c.exec(QStringLiteral("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?"), {o.checkIn.addSecs(3600), o.checkInId});
    return o;
}

// Another desk checks the stay out (or, with `open`, that check-out is undone).
inline void setOpen(db::Connection &c, qint64 checkInId, bool open)
{
    const testdb::FixtureWrite fixture;
    c.exec(QStringLiteral("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?"),
           {open ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(QDateTime::currentDateTime()), checkInId});
}

// While it lives, answers the pick lists: the row of check-in `pick` (0: cancels the list), and
// keeps each list's caption and rows as the list shows them ("number|guest|NIC|room|check-in
// time|session").
struct StayChoice {
    qint64 pick = 0;
    QStringList captions;
    QList<QStringList> shown;

    explicit StayChoice(qint64 pickId = 0) : pick(pickId)
    {
        picklist::setHook([this](const picklist::Request &r, const Recordset &rows) {
            captions << r.caption;
            QStringList out;
            int chosen = -1;
            const picklist::PickListDialog list(r, rows);
            const QAbstractItemModel *cells = list.grid()->model();
            for (int i = 0; i < rows.rowCount(); ++i) {
                QStringList row;
                for (int col = 0; col < 6; ++col)
                    row << cells->index(i, col).data().toString();
                out << row.join(u'|');
                if (rows.integer(i, QStringLiteral("VoucherID")) == pick)
                    chosen = i;
            }
            shown << out;
            return chosen < 0 ? picklist::Result{} : picklist::pickRow(r, rows, chosen);
        });
    }
    ~StayChoice() { picklist::setHook({}); }
    StayChoice(const StayChoice &) = delete;
    StayChoice &operator=(const StayChoice &) = delete;
};

} // namespace twostays

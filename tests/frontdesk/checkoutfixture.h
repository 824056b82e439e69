#pragma once
// The rows the check-out tests build on: a customer account, the income accounts, a guest
// staying in room 101 (rent 1000) under check-in 7, and the documents a bill settles: advances,
// refunds and services invoices as their windows post them.
#include "checkinfixture.h"
#include "checkout.h"
#include "config.h"
#include "documents.h"
#include "../writers/twodesks.h"

namespace checkoutfx {

struct Stay {
    qint32 session = 0;
    qint64 guestId = 0, otherGuest = 0, roomId = 0, checkInId = 0;
    QDateTime checkIn;
};

inline void account(db::Connection &c, qint64 no, const QString &title, qint64 parent, const QString &type = QStringLiteral("ASSETS"),
                    const QString &nature = QStringLiteral("Detail"))
{
    const testdb::FixtureWrite fixture;
    c.exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, "
                          "ReadOnly, Discontinue, ThroughSystemOnly) VALUES (?, ?, ?, ?, ?, 3, 0, 0, 0)"),
           {no, title, type, nature, parent});
}

inline qint64 checkIn(db::Connection &c, const QString &no, qint32 session, qint64 roomId, qint64 guestId, const QDateTime &at,
                      const QVariant &closedAt = QVariant(QMetaType::fromType<QDateTime>()))
{
    const testdb::FixtureWrite fixture;
    return c.insertReturning(
        QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RoomID, GuestID, BankAccountID, RoomRent, MOP, "
                       "NoOfPerson, CheckOutDate) VALUES (?, ?, ?, ?, ?, 130001, '1000', 1, 2, ?)"),
        {no, session, at, roomId, guestId, closedAt}, QStringLiteral("VoucherID"));
}

// `at` in December of the session's year.
inline QDateTime dec(int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(QDate::currentDate().year(), 12, day), QTime(hour, minute));
}

inline Stay stay(db::Connection &c, const QDateTime &in = dec(10, 23))
{
    const testdb::FixtureWrite fixture;
    Stay s;
    s.session = checkinfx::currentSession(c);
    gSessionID = s.session;
    gCash = 110001;
    gCustomerParentAccount = 130000;
    gRoomIncomeAccount = 410001;
    gMiscIncomeAccount = 410002;
    gSaleAccount = 410003;
    account(c, 130000, QStringLiteral("Customers"), 100000, QStringLiteral("ASSETS"), QStringLiteral("General"));
    account(c, 130001, QStringLiteral("Walk-in Guests"), 130000);
    account(c, 410000, QStringLiteral("Hotel Income"), 400000, QStringLiteral("REVENUES"), QStringLiteral("General"));
    account(c, 410001, QStringLiteral("Room Rent"), 410000, QStringLiteral("REVENUES"));
    account(c, 410002, QStringLiteral("Misc Income"), 410000, QStringLiteral("REVENUES"));
    account(c, 410003, QStringLiteral("Services Sales"), 410000, QStringLiteral("REVENUES"));
    account(c, 510009, QStringLiteral("Discount Allowed"), 500000, QStringLiteral("EXPENSES"));
    guests::Guest g = checkinfx::guest(QStringLiteral("35202-1234567-1"), QStringLiteral("Saleem"));
    g.CompanyName = QStringLiteral("Raza Traders");
    g.Phone = QStringLiteral("");   // empty, not missing
    s.guestId = guests::insertGuest(c, g);
    s.otherGuest = guests::insertGuest(c, checkinfx::guest(QStringLiteral("35202-7654321-1"), QStringLiteral("Nadia")));
    s.roomId = checkinfx::room(c, QStringLiteral("101"), QStringLiteral("1000"));
    s.checkIn = in;
    s.checkInId = checkIn(c, QStringLiteral("CI-7"), s.session, s.roomId, s.guestId, in);
    return s;
}

// A service the services invoices bill: Laundry, code 7, at 150.
inline qint64 serviceItem(db::Connection &c)
{
    const testdb::FixtureWrite fixture;
    const qint64 group = c.insertReturning(QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) "
                                                          "VALUES (1, 'Services', '', 0, 1)"), {}, QStringLiteral("GroupID"));
    return c.insertReturning(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
                                            "VALUES (7, 'Laundry', '', ?, 0, 150, 0)"), {group}, QStringLiteral("ItemID"));
}

// An advance ("CS") or refund ("RF") of receipt type 1 on the stay, dated without a time of day.
inline qint64 slip(db::Connection &c, const Stay &s, const QString &no, const QDate &date, const QString &amount,
                   qint64 guestId = 0, const QString &ref = QStringLiteral("CI-7"))
{
    const testdb::FixtureWrite fixture;
    const qint64 id = c.insertReturning(
        QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RoomID, GuestID, BankAccountID, RTypeID, Amount, "
                       "TotalAmount, NetAmount, RefVNo, Remarks) VALUES (?, ?, ?, ?, ?, 130001, 1, ?, ?, ?, ?, ?)"),
        {no, s.session, QDateTime(date, QTime(0, 0)), s.roomId, guestId ? guestId : s.guestId, amount, amount, amount, ref,
         QStringLiteral("slip ") + no},
        QStringLiteral("VoucherID"));
    const bool advance = no.startsWith(QLatin1String("CS-"));
    checkinfx::line(c, id, 110001, amount, advance ? QStringLiteral("Dr") : QStringLiteral("Cr"), QStringLiteral("cash"));
    checkinfx::line(c, id, 120001, amount, advance ? QStringLiteral("Cr") : QStringLiteral("Dr"), QStringLiteral("ledger"));
    return id;
}

// A services invoice billed to the stay: items credited to the sale account, the discount and the
// party's net amount debited, the cash received credited to the party (and debited to cash).
inline qint64 invoice(db::Connection &c, const Stay &s, const QString &no, const QDate &date, const QString &net,
                      const QString &cash = QStringLiteral("0"), const QString &discount = QStringLiteral("0"))
{
    const testdb::FixtureWrite fixture;
    const Decimal n = Decimal::leading(net), k = Decimal::leading(cash), d = Decimal::leading(discount);
    const qint64 id = c.insertReturning(
        QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, GuestID, BankAccountID, NetAmount, Cash, Discount, "
                       "RefVNo, Remarks) VALUES (?, ?, ?, ?, 130001, ?, ?, ?, 'CI-7', ?)"),
        {no, s.session, QDateTime(date, QTime(0, 0)), s.guestId, net, cash, discount, QStringLiteral("Laundry ") + no},
        QStringLiteral("VoucherID"));
    const Decimal gross = n + d;
    const Decimal half = (gross / Decimal(2)).rounded(0);
    checkinfx::line(c, id, 410003, half.toString(), QStringLiteral("Cr"), QStringLiteral("Laundry"), qint64(1));
    checkinfx::line(c, id, 410003, (gross - half).toString(), QStringLiteral("Cr"), QStringLiteral("Pressing"), qint64(1));
    if (d > Decimal(0))
        checkinfx::line(c, id, 510009, discount, QStringLiteral("Dr"), QStringLiteral("discount"));
    checkinfx::line(c, id, 130001, net, QStringLiteral("Dr"), QStringLiteral("party ") + no);
    if (k > Decimal(0)) {
        checkinfx::line(c, id, 130001, cash, QStringLiteral("Cr"), QStringLiteral("cash received"));
        checkinfx::line(c, id, 110001, cash, QStringLiteral("Dr"), QStringLiteral("cash received"));
    }
    return id;
}

// The entry the check-out window holds after the lookup of stay `stayId` (none: no stay found),
// checked out at `out` with `misc` charges; `editing` the check-out being edited.
inline checkout::Entry entry(db::Connection &c, qint64 stayId, const QDateTime &out, const QString &guestName,
                             const Decimal &misc = Decimal(0), qint64 editing = 0)
{
    const auto stay = checkout::stayById(c, stayId);
    checkout::Entry e;
    e.voucherNo = QStringLiteral("1");
    e.date = out;
    e.stayType = checkout::TwentyFourHours;
    e.remarks = checkout::defaultRemarks(QStringLiteral("1"));
    if (stay) {
        e.stayId = stay->voucherId;
        e.checkInNo = stay->number;
        e.checkInDate = stay->checkIn;
        e.accountNo = stay->accountNo;
        e.guestId = stay->guestId;
        e.roomId = stay->roomId;
        e.roomName = stay->roomName;
        e.roomRent = stay->roomRent;
        e.mop = stay->mop;
        e.noOfPerson = stay->noOfPerson;
    }
    e.guestName = guestName;
    e.linked = checkout::linkedDocuments(c, e.stayId, editing);
    e.bill = checkout::computeBill(e.stayType, e.checkInDate, out, e.roomRent, checkout::total(e.linked.services), misc,
                                   checkout::total(e.linked.receipts), checkout::total(e.linked.refunds));
    return e;
}

// The settings naming the accounts documents post on.
inline const QList<qint64 *> &postingSettings()
{
    static const QList<qint64 *> s{&gCash, &gRoomIncomeAccount, &gMiscIncomeAccount, &gPurchaseAccount, &gPurchaseExpenseAccount,
                                   &gPurchaseDiscountAccount, &gSaleAccount, &gSaleExpenseAccount, &gSaleDiscountAccount, &gCGSAccount};
    return s;
}

// A stored document's Update pressed in its window, stopped once it holds the document's row,
// while the other desk saves check-out `out` of its stay, running until it waits.
inline twodesks::Outcome updateBesideACheckOut(db::Connection &c, const std::function<QString()> &pressUpdate,
                                               const checkout::Entry &out, qint32 session)
{
    return twodesks::atOnce(c, QStringLiteral("^SELECT \\* FROM \"?Voucher\"? WHERE .* FOR UPDATE$"), {}, pressUpdate,
                            [&](db::Connection &desk) {
                                checkout::Entry e = out;
                                docs::DocumentStore store(desk, session, 2);
                                testdb::asPress([&] { return checkout::saveNew(desk, store, e, "1"); });
                            });
}

} // namespace checkoutfx

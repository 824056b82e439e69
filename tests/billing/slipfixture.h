#pragma once
// The rows the slip tests build on: a guest staying in room 101 under check-in 3 of this session,
// and receipt types that post to the guests' ledger, to the cash account, or nowhere.
#include "../frontdesk/checkinfixture.h"
#include "config.h"
#include "slips.h"

namespace slipfx {

struct Stay {
    qint32 session = 0;
    qint64 guestId = 0, roomId = 0, checkInId = 0;
    qint64 ledgerType = 1;     // posts to 120001
    qint64 cashType = 0;       // posts to the cash account
    qint64 noAccountType = 0;  // names no account
};

inline Stay stay(db::Connection &c)
{
    const testdb::FixtureWrite fixture;
    Stay s;
    s.session = checkinfx::currentSession(c);
    gSessionID = s.session;
    gCash = 110001;
    s.guestId = guests::insertGuest(c, checkinfx::guest(QStringLiteral("35202-1234567-1"), QStringLiteral("Saleem")));
    s.roomId = checkinfx::room(c, QStringLiteral("101"), QStringLiteral("2500"));
    s.checkInId = checkinfx::voucher(c, QStringLiteral("CI-3"), s.session, s.roomId, s.guestId);
    s.cashType = c.insertReturning(QStringLiteral("INSERT INTO ReceiptType (RTypeCode, RTypeName, RAccountNo, Discontinue) "
                                                  "VALUES (2, 'Cash Counter', 110001, 0)"), {}, QStringLiteral("RTypeID"));
    s.noAccountType = c.insertReturning(QStringLiteral("INSERT INTO ReceiptType (RTypeCode, RTypeName, Discontinue) "
                                                       "VALUES (3, 'Unposted', 0)"), {}, QStringLiteral("RTypeID"));
    return s;
}

// A complete entry against the stay.
inline slips::Entry entry(const Stay &s, const QString &amount = QStringLiteral("1500"))
{
    slips::Entry e;
    e.voucherNo = QStringLiteral("1");
    e.date = QDate::currentDate();
    e.checkInNo = QStringLiteral("3");
    e.checkInId = s.checkInId;
    e.accountNo = qint64(120001);
    e.guestId = s.guestId;
    e.nic = QStringLiteral("35202-1234567-1");
    e.guestName = QStringLiteral("Saleem");
    e.fatherName = QStringLiteral("Karim Bux");
    e.cellNo = QStringLiteral("0300-5550001");
    e.roomId = s.roomId;
    e.roomName = QStringLiteral("101");
    e.roomRent = QStringLiteral("2500");
    e.amount = amount;
    e.rTypeId = s.ledgerType;
    e.remarks = QStringLiteral("Cash Receipt Slip No. 1");
    return e;
}

} // namespace slipfx

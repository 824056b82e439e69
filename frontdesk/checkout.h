#pragma once
// The check-out document without its window: the stay it closes, the advances, services invoices
// and refunds it settles, the bill, the checks before a save, the ledger lines, the save, update
// and delete that close and reopen the stay in the same transaction, and the rows of the prints.
#include "decimal.h"
#include "documentrules.h"
#include "recordset.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db { class Connection; }
namespace docs { class DocumentStore; struct Line; struct Saved; }

namespace checkout {

enum StayType { TwelveHours = 0, TwentyFourHours = 1 };
const QStringList &stayTypes();        // "12 Hours", "24 Hours"
const QStringList &printStyles();      // "CHECKOUT BILL A", "B", "C"
QString printTitle();                  // "CHECK OUT / HOTEL SERVICES BILL"

// The remark of a new check-out: "CheckOut / Hotel Services V.No. " and its number.
QString defaultRemarks(const QString &number);

// ---- the stay ----------------------------------------------------------------------------

// The check-in a check-out closes, as the lookup read it.
struct Stay {
    qint64 voucherId = 0;
    QString number;                    // without "CI-"
    QDateTime checkIn;
    QVariant accountNo;                // BankAccountID; NULL when none
    QString accountTitle;
    qint64 guestId = 0;
    QVariant roomId;                   // NULL when none
    QString roomName;
    Decimal roomRent;
    bool rentKnown = false;            // RoomRent not NULL
    int mop = 0;
    QString noOfPerson;
};

// The stay of check-in `checkInId` (none for another key).
std::optional<Stay> stayById(db::Connection &c, qint64 checkInId);
// The stay a stored check-out closed: its RefVNo, its CheckOutDate (the check-in's time) and its guest.
std::optional<Stay> stayOfCheckOut(db::Connection &c, const Recordset &checkOutRow);
// Inside an update's or delete's transaction, before the check-out's own row: the stay it closes
// (stays::holdStayBeforeDocument's order).
void holdStayBeforeCheckOut(db::Connection &c, qint64 checkOutId);

// ---- the documents the bill settles -------------------------------------------------------

// One row of a grid: the settled document and the line that stands for it.
struct Linked {
    qint64 voucherId = 0;
    qint64 voucherDetailId = 0;
    QString voucherNo;
    QDate date;
    Decimal amount;
    QString remarks;
    qint64 partyAccount = 0;           // services invoices: the account their amount moves off
    bool operator==(const Linked &) const = default;
};
// Grid, GridSrvs, GridExp: advances "CS-", services invoices "SI-", refunds "RF-".
struct LinkedSet {
    QList<Linked> receipts, services, refunds;
};

// The documents of stay `stayId` (stays::stayDocuments) the bill settles: each credit line of its
// advances and refunds, as long as the document is not wholly paid in cash, and its services
// invoices, one row each at their net amount less the cash paid, on their party line; none that
// another check-out settled. By date, then number text. `exceptCheckOut` is the check-out being
// edited or saved (0 for none).
LinkedSet linkedDocuments(db::Connection &c, qint64 stayId, qint64 exceptCheckOut);
// The rows a stored check-out settled, from its stay records (services at the same amount).
LinkedSet settledDocuments(db::Connection &c, qint64 checkOutId);

// ---- the bill ----------------------------------------------------------------------------

// The day count: "24 Hours" the calendar days; "12 Hours" the 12-hour periods of the whole hours
// between the two times, to 2 places; any other stay type 0. At least 1.
Decimal dayCount(int stayType, const QDateTime &checkIn, const QDateTime &checkOut);
// SumLinkedGrids: the amounts added up, rounded to 2 places after each row.
Decimal total(const QList<Linked> &rows);

struct Bill {
    Decimal days, roomCharges, services, misc, total, receipts, refunds, balance;
};
// ComputeBill: day count, room charges rent x days to 0 places, total, balance to 2 places.
Bill computeBill(int stayType, const QDateTime &checkIn, const QDateTime &checkOut, const Decimal &rent,
                 const Decimal &services, const Decimal &misc, const Decimal &receipts, const Decimal &refunds);
// A typed room charge: total and balance follow, the day count and the room charge stay.
Bill withRoomCharges(Bill b, const Decimal &roomCharges);

// ---- the document ------------------------------------------------------------------------

struct Entry {
    QString voucherNo;                 // the number box, without "CO-"
    QDateTime date;                    // the check-out
    QDateTime checkInDate;
    int stayType = TwentyFourHours;
    QString remarks;
    qint64 stayId = 0;                 // the stay the lookup found in this entry (0: none)
    QString checkInNo;                 // without "CI-"
    QVariant accountNo;
    qint64 guestId = 0;
    QString guestName;
    QVariant roomId;
    QString roomName;
    Decimal roomRent;
    int mop = 0;
    QString noOfPerson;
    Bill bill;
    LinkedSet linked;
};

using Failure = docrules::Failure;
// The date against today and the session's days, the number, then a stay looked up in this
// entry with a guest, a room and an account.
Failure ValidateEntry(const Entry &e, const QDate &today, const docrules::SessionDays &session);

// "12 - Saleem, # 101": the narration of the check-out's lines.
QString narration(const Entry &e);
// The ledger lines: the room pair and the miscellaneous pair, each when above 0, and the services
// with their signs (each invoice's party account credited with what is owed on it, debited with an
// overpayment; receipt type 1's account takes their total), so the receipt account's debit is the bill.
QList<docs::Line> postings(const Entry &e, qint64 roomIncome, qint64 miscIncome, qint64 receiptAccount);
// The account of receipt type 1; refused (docrules::Refused) naming the setting when it has none.
qint64 receiptAccount(db::Connection &c);

// Inside the save's or update's transaction, the stay held: a check-out dated before the stay's
// check-in day or the day of one of its documents is refused (docrules::Refused, naming the day);
// a stay or a settled document other than the entry shows (rent, check-in time, guest, room,
// account; each document's line, day and amount) throws db::RowChanged.
void refuseStayChanged(db::Connection &c, const Entry &e, qint64 exceptCheckOut);

// Saves in one transaction under the number taken now, closing the stay (refused when it was
// closed meanwhile, or as refuseStayChanged). `e` takes the saved number and remarks.
docs::Saved saveNew(db::Connection &c, docs::DocumentStore &store, Entry &e, const QString &previewNumber);
// Rewrites check-out `voucherId`: the stay it closed is reopened and the entry's stay closed at
// the entry's time, in the same transaction (refused as refuseStayChanged). Each line stays on
// the account it is posted on now, each settled invoice's line too; for another stay than the
// stored one, on the settings' accounts and the invoices' parties.
void update(db::Connection &c, docs::DocumentStore &store, qint64 voucherId, const Entry &e);
// Deletes it and reopens the stay it closed, in one transaction.
void remove(db::Connection &c, docs::DocumentStore &store, qint64 voucherId);

// ---- prints ------------------------------------------------------------------------------

// Style 0 "CHECKOUT BILL A": the bill's one row (the 28 fields of rpt_CheckOut).
Recordset billRows(db::Connection &c, qint64 checkOutId);
// "rpt1.rpt": the settled advances and refunds by date and number; "rpt2.rpt": one row per
// settled services invoice at the amount billed.
Recordset receiptRows(db::Connection &c, qint64 checkOutId);
Recordset serviceRows(db::Connection &c, qint64 checkOutId);
// Styles 1 and 2, "B" and "C": the check-out's lines off the cash account (B its debit lines only)
// in the 11 fields of the voucher templates, by account title.
Recordset voucherRows(db::Connection &c, int style, qint64 checkOutId, qint64 cashAccount, const QString &companyName);

} // namespace checkout

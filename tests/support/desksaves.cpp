// The saves of each kind as its window makes them: see desksaves.h.
#include "desksaves.h"

#include "checkin.h"
#include "checkout.h"
#include "config.h"
#include "documents.h"
#include "guests.h"
#include "invoices.h"
#include "kelvosecurity.h"
#include "rightsobjects.h"
#include "slips.h"
#include "vouchers.h"
#include "writegate.h"

#include <QCoreApplication>
#include <memory>
#include <optional>
#include <stdexcept>

namespace desksaves {

// A kind's position in this list is also its index into kKeys, which saveAsItsWindow uses to find
// the menu key, so a kind added or moved here has to be added or moved there too.
const QStringList &kinds()
{
    static const QStringList kinds{QStringLiteral("CI"), QStringLiteral("CS"), QStringLiteral("SI"), QStringLiteral("CO"),
                                   QStringLiteral("CR"), QStringLiteral("JV"), QStringLiteral("PI")};
    return kinds;
}
const QString kLogin = QStringLiteral("desk"), kPassword = QStringLiteral("desk password");

namespace {

// Desk indexes run from 0 to 15. Party numbers run one further than the desks, because offset 1 is
// kept for mode 1: desk 15 takes customer 130017, which is why the loop in prepareDatabase ends at
// kMaxDesks + 1.
constexpr int kMaxDesks = 16;
// The menu key of each kind's window, in kinds()' order: what its Save's gate asks.
const QStringList kKeys{QStringLiteral("mnuCheckIn"), QStringLiteral("mnuAdvances"), QStringLiteral("mnuServices"),
                        QStringLiteral("mnuCheckOut"), QStringLiteral("mnuAccCRV"), QStringLiteral("mnuAccJV"),
                        QStringLiteral("mnuPurchaseInvoice")};
// The parent accounts. A party's number is its parent plus a small offset, so desk 0 in mode 0 has
// customer 130002 and supplier 210002.
constexpr qint64 kCustomers = 130000, kSuppliers = 210000;

// Adds an account unless its number is already there, so an account the schema brings with it
// keeps its own title and type. A General account gets level 2, any other nature level 3.
void account(db::Connection &c, qint64 no, const QString &title, qint64 parent, const QString &type, const QString &nature)
{
    // The values follow the column list, not the order of the function's parameters, and `no` is
    // bound twice: first as the number to insert, last for the NOT EXISTS test.
    c.exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, "
                          "ReadOnly, Discontinue, ThroughSystemOnly) SELECT ?, ?, ?, ?, ?, ?, 0, 0, 0 "
                          "WHERE NOT EXISTS (SELECT 1 FROM Accounts WHERE AccountNo = ?)"),
           {no, title, type, nature, parent, nature == QLatin1String("General") ? 2 : 3, no});
}

// The process id goes into the middle group, so runs in different processes get different cards.
// Desk 3 with n = 257 in process 41234 gives 35203-4123457-2: 41234 * 100 + 57 in the middle, and
// the hundreds digit of n at the end. At n = 1000 the numbers start again.
QString cardNumber(int desk, int n)
{
    // A thousand numbers of each desk's own: every check-in of a run registers a new guest.
    return QStringLiteral("%1-%2-%3").arg(35200 + desk).arg(QCoreApplication::applicationPid() % 100000 * 100 + n % 100, 7, 10, QLatin1Char('0'))
        .arg(n / 100 % 10);
}

checkin::Entry checkInEntry(Desk &k)
{
    checkin::Entry e;
    // One minute past midnight, and checkOutEntry uses two minutes past, so a stay made and ended
    // on the same day has its check-out after its check-in whatever the hour of the run.
    e.date = QDateTime(QDate::currentDate(), QTime(0, 0)).addSecs(60);
    e.accountNo = k.party;
    e.guest = guests::newGuest();
    // The count goes up as the entry is built, not when it is saved, so building the entry again
    // gives a new card. The name below is read after the increment: card 0 belongs to "Guest 1".
    e.guest.NIC = cardNumber(k.index, k.made++);
    e.guest.GuestName = QStringLiteral("Guest %1").arg(k.made);
    e.guest.FatherName = QStringLiteral("Father");
    e.guest.Address = QStringLiteral("Street 1");
    e.visitPurpose = QStringLiteral("Business Tour");
    e.relation = QStringLiteral("Self");
    e.noOfPerson = QStringLiteral("1");
    e.roomId = k.roomId;
    e.roomRent = QStringLiteral("2500");
    e.remarks = checkin::defaultRemarks(QStringLiteral("1"));
    return e;
}

// A stay of the desk's, checked in through its rules.
struct Stay {
    qint64 id = 0, guestId = 0;
    QString number;
};
// The guest's id is taken from the entry after the save, since checkInEntry leaves it unset and a
// new guest has no id until it is stored.
Stay checkIn(Desk &k)
{
    docs::DocumentStore store(*k.c, gSessionID, 1);
    checkin::Entry e = checkInEntry(k);
    const docs::Saved s = checkin::saveNew(*k.c, store, e, QStringLiteral("1"));
    return {s.voucherId, e.guestId, s.number};
}

// Saves an advance of 500 against the stay. It makes its own store at every call, as checkIn does,
// while the other kinds share the one prepareKind made.
docs::Saved advance(Desk &k, const Stay &stay)
{
    slips::Entry e;
    e.voucherNo = QStringLiteral("1");
    e.date = QDate::currentDate();
    e.checkInNo = stay.number;
    e.checkInId = stay.id;
    e.accountNo = k.party;
    e.guestId = stay.guestId;
    e.nic = QStringLiteral("-");
    e.guestName = QStringLiteral("Guest");
    e.roomId = k.roomId;
    // Has to agree with the room deskOf looked up: code index + 1, which prepareDatabase named "R"
    // and the same number.
    e.roomName = QStringLiteral("R%1").arg(k.index + 1);
    e.roomRent = QStringLiteral("2500");
    e.amount = QStringLiteral("500");
    e.rTypeId = k.rType;
    e.remarks = slips::defaultRemarks(slips::Kind::Advance, QStringLiteral("1"));
    docs::DocumentStore store(*k.c, gSessionID, 1);
    return slips::saveNew(*k.c, store, slips::Kind::Advance, e, QStringLiteral("1"));
}

// Builds a services invoice on the desk's customer or a purchase invoice on its supplier. `stay`
// is read for services alone, so a purchase may pass an empty one.
invoices::Entry invoice(Desk &k, invoices::Kind kind, const Stay &stay)
{
    invoices::Entry e;
    e.kind = kind;
    e.date = QDate::currentDate();
    e.voucherNo = QStringLiteral("1");
    e.accountNo = kind == invoices::Kind::Services ? k.party : k.other;
    e.remarks = invoices::defaultRemarks(kind, QStringLiteral("1"));
    for (int i = 0; i < 3; ++i) {
        invoices::Line l;
        // value() gives 0 instead of failing when the desk holds fewer than three items.
        l.itemId = k.items.value(i);
        l.code = QString::number(i + 1);
        l.name = QStringLiteral("Service %1").arg(i + 1);
        // Quantities 1, 2 and 3 at a rate of 25 give amounts of 25, 50 and 75, 150 in all.
        l.qty = Decimal(i + 1);
        l.rate = Decimal(25);
        l.amount = l.qty * l.rate;
        e.lines << l;
    }
    if (kind == invoices::Kind::Services) {
        e.checkInNo = e.lookedUpNo = stay.number;
        e.checkInId = stay.id;
        e.guestId = stay.guestId;
        e.roomId = k.roomId;
        e.roomRent = Decimal(2500);
    }
    return e;
}

// Takes the stay's details from the database, not from the Stay passed in, so the stay must
// already be saved where the desk's connection can see it.
checkout::Entry checkOutEntry(Desk &k, const Stay &stay)
{
    const auto s = checkout::stayById(*k.c, stay.id);
    checkout::Entry e;
    e.voucherNo = QStringLiteral("1");
    e.date = QDateTime(QDate::currentDate(), QTime(0, 0)).addSecs(120);
    e.stayType = checkout::TwentyFourHours;
    e.remarks = checkout::defaultRemarks(QStringLiteral("1"));
    e.stayId = s->voucherId;
    e.checkInNo = s->number;
    e.checkInDate = s->checkIn;
    e.accountNo = s->accountNo;
    e.guestId = s->guestId;
    e.roomId = s->roomId;
    e.roomName = s->roomName;
    e.roomRent = s->roomRent;
    e.mop = s->mop;
    e.noOfPerson = s->noOfPerson;
    e.guestName = QStringLiteral("Guest");
    // Has to come before the bill, which is worked out from the totals of these services, receipts
    // and refunds.
    e.linked = checkout::linkedDocuments(*k.c, e.stayId, 0);
    e.bill = checkout::computeBill(e.stayType, e.checkInDate, e.date, e.roomRent, checkout::total(e.linked.services), Decimal(0),
                                   checkout::total(e.linked.receipts), checkout::total(e.linked.refunds));
    return e;
}

// A cash receipt of two lines, or a journal voucher of the same two accounts, each side.
docs::Document voucher(Desk &k, const QString &kind)
{
    vouchers::Entry e;
    e.date = QDate::currentDate();
    e.number = QStringLiteral("1");
    // Any kind other than JV becomes a cash receipt here.
    const bool journal = kind == QLatin1String("JV");
    // In a journal voucher the party is debited 300 and the other account credited 300, so the two
    // sides balance. Receipt lines carry no side.
    e.lines = {{k.party, {}, Decimal(300), journal ? QStringLiteral("Dr") : QString(), QStringLiteral("a")},
               {k.other, {}, Decimal(300), journal ? QStringLiteral("Cr") : QString(), QStringLiteral("b")}};
    return vouchers::document(journal ? vouchers::Kind::Journal : vouchers::Kind::Receipt, e, QStringLiteral("R"), gCash, false,
                              QStringLiteral("1"));
}

} // namespace

// Parents go in before the accounts under them, and the item group before its items, which need
// the id it returns.
void prepareDatabase(db::Connection &c)
{
    // A plain CREATE TABLE, which is an SQL error on a database that has been prepared before.
    c.exec(QStringLiteral("CREATE TABLE BenchDesks (Name VARCHAR(10) PRIMARY KEY, Taken INTEGER NOT NULL)"));
    shell::ensureRightsObjects(c);
    logins::createAdministrator(c, kLogin, kPassword);      // the desks' login, that may do everything
    account(c, kCustomers, QStringLiteral("Customers"), 100000, QStringLiteral("ASSETS"), QStringLiteral("General"));
    account(c, kSuppliers, QStringLiteral("Suppliers"), 200000, QStringLiteral("LIABILITIES"), QStringLiteral("General"));
    account(c, 410000, QStringLiteral("Hotel Income"), 400000, QStringLiteral("REVENUES"), QStringLiteral("General"));
    account(c, 510000, QStringLiteral("Hotel Expenses"), 500000, QStringLiteral("EXPENSES"), QStringLiteral("General"));
    // Makes 410001 to 410005 and 510001 to 510005, the numbers configure() hands out as income and
    // expense accounts.
    for (int i = 1; i <= 5; ++i) {
        account(c, 410000 + i, QStringLiteral("Income %1").arg(i), 410000, QStringLiteral("REVENUES"), QStringLiteral("Detail"));
        account(c, 510000 + i, QStringLiteral("Expense %1").arg(i), 510000, QStringLiteral("EXPENSES"), QStringLiteral("Detail"));
    }
    // Party 1 is the one party of mode 1; desk d's own are d + 2.
    for (int i = 1; i <= kMaxDesks + 1; ++i) {
        account(c, kCustomers + i, QStringLiteral("Customer %1").arg(i), kCustomers, QStringLiteral("ASSETS"), QStringLiteral("Detail"));
        account(c, kSuppliers + i, QStringLiteral("Supplier %1").arg(i), kSuppliers, QStringLiteral("LIABILITIES"), QStringLiteral("Detail"));
        c.exec(QStringLiteral("INSERT INTO Room (RoomCode, RoomName, Rent, Discontinue) VALUES (?, ?, 2500, 0)"),
               {i, QStringLiteral("R%1").arg(i)});
    }
    const qint64 group = c.insertReturning(QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) "
                                                          "VALUES (1, 'Services', '', 0, 1)"),
                                           {}, QStringLiteral("GroupID"));
    for (int i = 1; i <= 3; ++i)
        c.exec(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
                              "VALUES (?, ?, '', ?, 10, 25, 0)"),
               {i, QStringLiteral("Service %1").arg(i), group});
}

// Call it before prepareKind, whose store is given gSessionID when it is made, and keep the
// numbers in step with prepareDatabase. The cash account, 110001, is not among those inserted
// there.
void configure(qint32 session)
{
    gSessionID = session;
    gCash = 110001;
    gCustomerParentAccount = kCustomers;
    gSupplierParentAccount = kSuppliers;
    gRoomIncomeAccount = 410001;
    gSaleAccount = 410002;
    gSaleExpenseAccount = 410003;
    gMiscIncomeAccount = 410004;
    gPurchaseDiscountAccount = 410005;
    gSaleDiscountAccount = 510001;
    gPurchaseAccount = 510002;
    gPurchaseExpenseAccount = 510003;
    gCGSAccount = 510004;
}

// Authenticate takes no connection of its own, so the shared KelvoSecurity instance has to be
// given `c` first.
bool logIn(db::Connection &c, QString *why)
{
    KelvoSecurity &sec = KelvoSecurity::instance();
    sec.useConnection(&c);
    return sec.Authenticate(kLogin, kPassword, why);
}

// In mode 0 desk 3 gets customer 130005 and supplier 210005; in mode 1 every desk gets 130001 and
// 210001. The room is the desk's own in both modes.
Desk deskOf(db::Connection &c, int index, int mode)
{
    Desk k;
    k.c = &c;
    k.index = index;
    k.party = kCustomers + (mode == 1 ? 1 : index + 2);
    k.other = kSuppliers + (mode == 1 ? 1 : index + 2);
    k.roomId = c.scalar(QStringLiteral("SELECT RoomID FROM Room WHERE RoomCode = ?"), {index + 1}).toLongLong();
    k.rType = c.scalar(QStringLiteral("SELECT MIN(RTypeID) FROM ReceiptType")).toLongLong();
    // The order matters: invoice() takes item i to be the one coded i + 1 and named "Service" with
    // that number.
    const Recordset items = c.query(QStringLiteral("SELECT ItemID FROM Items ORDER BY ItemCode"));
    for (int r = 0; r < items.rowCount(); ++r)
        k.items << items.integer(r, QStringLiteral("ItemID"));
    return k;
}

// The stays are made before this returns, so their cost stays out of the saves. The store is
// shared by pointer, so it lives as long as the returned function and its copies.
std::function<void(int)> prepareKind(Desk &k, const QString &kind, int n)
{
    const auto store = std::make_shared<docs::DocumentStore>(*k.c, gSessionID, 1);
    if (kind == QLatin1String("CI"))
        return [&k](int) { checkIn(k); };
    if (kind == QLatin1String("CS") || kind == QLatin1String("SI")) {
        // One stay serves every advance or invoice saved by the returned function.
        const Stay stay = checkIn(k);
        if (kind == QLatin1String("CS"))
            return [&k, stay](int) { advance(k, stay); };
        return [&k, stay, store](int) {
            invoices::Entry e = invoice(k, invoices::Kind::Services, stay);
            invoices::saveNew(*k.c, *store, e, QStringLiteral("1"), invoices::Accounts::configured());
        };
    }
    if (kind == QLatin1String("CO")) {
        // Check-outs need a stay apiece, with its advance, so `n` counts here and the returned
        // function takes i from 0 to n - 1.
        QList<Stay> stays;
        for (int i = 0; i < n; ++i) {
            stays << checkIn(k);
            advance(k, stays.last());
        }
        return [&k, stays, store](int i) {
            // Built at save time, so reading the stay and its linked documents is part of what
            // each save costs.
            checkout::Entry e = checkOutEntry(k, stays.at(i));
            checkout::saveNew(*k.c, *store, e, QStringLiteral("1"));
        };
    }
    if (kind == QLatin1String("PI"))
        return [&k, store](int) {
            invoices::Entry e = invoice(k, invoices::Kind::Purchase, {});
            invoices::saveNew(*k.c, *store, e, QStringLiteral("1"), invoices::Accounts::configured());
        };
    // Built once and saved unchanged each time, so every save starts from the same number "1".
    const docs::Document d = voucher(k, kind);
    return [store, d](int) { store->save(d); };
}

void saveAsItsWindow(db::Connection &c, const QString &kind, const std::function<void()> &save, bool gated)
{
    // Declared outside the `if` so that an open gate lasts until the write below is done.
    std::optional<shell::WriteGate> gate;
    if (gated) {
        // `kind` must be one of kinds(): indexOf gives -1 for any other, which is no valid index.
        gate.emplace(kKeys.at(int(kinds().indexOf(kind))), QStringLiteral("You are not allowed to save this record."), kind,
                     QStringLiteral("ADD NEW"));
        // Throws instead of returning, so a refused save cannot be counted as one that was made.
        if (!*gate)
            throw std::runtime_error("the gate stayed shut");
    }
    // `save` may run more than once, so it has to bear repeating. A repeated check-in builds a new
    // entry with the next card number.
    db::writeRetried(c, save);
}

} // namespace desksaves

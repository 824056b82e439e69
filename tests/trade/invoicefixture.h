/*
 * Builds the accounts, items and stay that invoice tests share, and invoices that refer to them.
 * data() writes the rows, sets the program's globals through configure() and returns the generated
 * ids; entry() then turns those ids into an invoice in memory and writes nothing. So data() comes
 * first, on a database that has the schema but not yet these rows. The globals belong to the
 * process, not to the database, and keep their values until something sets them again.
 */
#pragma once
// The rows the invoice tests build on: posting accounts set in the configuration, a supplier and
// two customers, an employee, items of type 1 (Tea code 7, Sugar code 12) and one of another
// type (code 30), and a guest staying in room 101 under check-in 3 of this session.
#include "../frontdesk/checkinfixture.h"
#include "config.h"
#include "invoices.h"

namespace invoicefx {

// Posting accounts.
constexpr qint64 kPurchase = 510001, kPurchaseExpense = 510002, kPurchaseDiscount = 410003, kSale = 410001,
                 kSaleExpense = 410002, kSaleDiscount = 510003, kCGS = 510004, kCash = 110001;
// Parties: a supplier; the customers, the counter sale account and the guests' ledger under 120000.
constexpr qint64 kSupplier = 210001, kCustomer = 130002, kCounter = 130001, kGuests = 120001;

// Holds the ids known only once data() has inserted the rows; all are 0 before that. Account
// numbers are fixed constants and so are not kept here.
struct Data {
    qint32 session = 0;
    qint64 tea = 0, sugar = 0, soap = 0;
    qint64 guestId = 0, roomId = 0, checkInId = 0;
};

// Every account is stored with type ASSETS, whatever it stands for, so a test can't rely on
// AccountType. Holds its own write pass, so a test can also call it outside data().
inline void account(db::Connection &c, qint64 no, const QString &title, qint64 parent, const char *nature = "Detail")
{
    const testdb::FixtureWrite fixture;
    c.exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, Discontinue) "
                          "VALUES (?, ?, 'ASSETS', ?, ?, 0)"),
           {no, title, QString::fromLatin1(nature), parent});
}

// Returns the generated ItemID, which is not the item code: invoice lines take the id, while code
// 7 or 12 is only a column of the row.
inline qint64 item(db::Connection &c, qint64 group, int code, const QString &name, const QString &urdu, const QString &pRate,
                   const QString &sRate)
{
    const testdb::FixtureWrite fixture;
    return c.insertReturning(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
                                            "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                             {code, name, urdu, group, pRate, sRate}, QStringLiteral("ItemID"));
}

// Assigns globals only and touches no database. A test that changes one of them leaves it changed
// for the tests after it, until configure() or data() runs again.
inline void configure()
{
    gPurchaseAccount = kPurchase;
    gPurchaseExpenseAccount = kPurchaseExpense;
    gPurchaseDiscountAccount = kPurchaseDiscount;
    gSaleAccount = kSale;
    gSaleExpenseAccount = kSaleExpense;
    gSaleDiscountAccount = kSaleDiscount;
    gCGSAccount = kCGS;
    gCash = kCash;
    // These must match the parents data() gives its accounts: kSupplier is put under 210000,
    // kCounter and kCustomer under 120000.
    gSupplierParentAccount = 210000;
    gCustomerParentAccount = 120000;
    gServiceChargesPercent = Decimal(0);
    gAllowDuplicateInSystemVouchers = false;
    gModifyBackDateVouchers = false;
    gAutoPrintSales = false;
    gDefaultPurchasePrintStyle = 0;
    gDefaultSalePrintStyle = 0;
}

inline Data data(db::Connection &c)
{
    const testdb::FixtureWrite fixture;
    Data d;
    // The program's current session is set to the one the stay is recorded in. It starts on 1
    // January of this year, so the date entry() uses, today, is never before it.
    d.session = checkinfx::currentSession(c);
    gSessionID = d.session;
    gSessionFrom = QDate(QDate::currentDate().year(), 1, 1);
    configure();
    account(c, 210000, QStringLiteral("Suppliers"), 200000, "General");
    account(c, kSupplier, QStringLiteral("Tea Traders"), 210000);
    account(c, kCounter, QStringLiteral("Counter Sale"), 120000);
    account(c, kCustomer, QStringLiteral("Bashir Stores"), 120000);
    // Integer division drops the last four digits to get the parent: 510001 / 10000 is 51, times
    // 10000 gives 510000. An account added here needs a number that follows this pattern.
    for (const auto &[no, title] : QList<QPair<qint64, QString>>{{kPurchase, "Purchases"}, {kPurchaseExpense, "Carriage In"},
                                                                 {kPurchaseDiscount, "Discount Received"}, {kSale, "Sales"},
                                                                 {kSaleExpense, "Service Charges"}, {kSaleDiscount, "Discount Allowed"},
                                                                 {kCGS, "Cost of Goods Sold"}})
        account(c, no, title, no / 10000 * 10000);
    c.exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')"));
    // The two groups differ in Type, and an item has its type only through its group: tea and
    // sugar go into type 1, soap into type 2.
    const qint64 goods = c.insertReturning(QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, Type) VALUES (1, 'Kitchen', 1)"), {},
                                           QStringLiteral("GroupID"));
    const qint64 other = c.insertReturning(QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, Type) VALUES (2, 'Store', 2)"), {},
                                           QStringLiteral("GroupID"));
    d.tea = item(c, goods, 7, QStringLiteral("Tea"), QString::fromUtf8("چائے"), QStringLiteral("10"), QStringLiteral("12.5"));
    d.sugar = item(c, goods, 12, QStringLiteral("Sugar"), QString::fromUtf8("چینی"), QStringLiteral("80"), QStringLiteral("100"));
    d.soap = item(c, other, 30, QStringLiteral("Soap"), QString(), QStringLiteral("5"), QStringLiteral("6"));
    // Guest and room come before the check-in, which takes both of their ids.
    d.guestId = guests::insertGuest(c, checkinfx::guest(QStringLiteral("35202-1234567-1"), QStringLiteral("Saleem")));
    d.roomId = checkinfx::room(c, QStringLiteral("101"), QStringLiteral("2500"));
    d.checkInId = checkinfx::voucher(c, QStringLiteral("CI-3"), d.session, d.roomId, d.guestId);
    return d;
}

// Name and id are taken as given and not looked up, so the caller has to pass a matching pair. The
// amount comes from the program's own lineAmount(), not from a figure typed into the test.
inline invoices::Line line(qint64 itemId, const QString &name, const QString &qty, const QString &rate, int places)
{
    invoices::Line l;
    l.itemId = itemId;
    l.name = name;
    l.qty = Decimal::leading(qty);
    l.rate = Decimal::leading(rate);
    l.amount = invoices::lineAmount(l.qty, l.rate, places);
    return l;
}

// An invoice of two items (Tea 2 @ 12.5, Sugar 3 @ 100) with a charge of 10, a discount of 5 and
// cash of 50; the services invoice on the stay of check-in 3.
inline invoices::Entry entry(const Data &d, invoices::Kind kind)
{
    // The decimal places belong to the kind of invoice, so they are read before the lines are
    // made. Here the products are 2 x 12.5 = 25 and 3 x 100 = 300, together 325 before charge and
    // discount.
    const int p = invoices::info(kind).places;
    invoices::Entry e;
    e.kind = kind;
    e.date = QDate::currentDate();
    // The number is the same for every kind and every call; a test that needs two different
    // vouchers changes it on the returned entry.
    e.voucherNo = QStringLiteral("1");
    e.lines = {line(d.tea, QStringLiteral("Tea"), "2", "12.5", p), line(d.sugar, QStringLiteral("Sugar"), "3", "100", p)};
    e.expense = Decimal(10);
    e.discount = Decimal(5);
    e.cash = Decimal(50);
    // Sets what depends on the kind, above all the account the invoice is made out to. A kind
    // without a case here keeps the defaults of Entry for these fields.
    switch (kind) {
    case invoices::Kind::Purchase:
        e.accountNo = kSupplier;
        e.remarks = QStringLiteral("PI.No. 1");
        break;
    // An issue has no outside party, so the cost of goods sold account takes that place.
    case invoices::Kind::StockIssue:
        e.accountNo = kCGS;
        e.remarks = QStringLiteral("ST.No. 1");
        break;
    // The customer name differs from the account title, so a test can tell which of the two was
    // stored or shown.
    case invoices::Kind::SaleReturn:
        e.accountNo = kCustomer;
        e.accountTitle = QStringLiteral("Bashir Stores");
        e.customerName = QStringLiteral("Dear Customer");
        break;
    // Needs a Data filled by data(), since the three ids would otherwise be 0. The rent repeats
    // the 2500 that room 101 is created with there; change both together.
    case invoices::Kind::Services:
        e.accountNo = kGuests;
        e.remarks = QStringLiteral("SI.No. 1");
        e.checkInNo = QStringLiteral("3");
        e.lookedUpNo = QStringLiteral("3");
        e.checkInId = d.checkInId;
        e.guestId = d.guestId;
        e.roomId = d.roomId;
        e.roomRent = Decimal(2500);
        break;
    }
    return e;
}

} // namespace invoicefx

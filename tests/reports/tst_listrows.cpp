// The trade and hotel lists' rows on a small set of documents stored as the schema holds them,
// on both engines: each product-wise style, the invoice lists with their filters, the stay lists'
// styles and the advances, whole days, exact sums, and the filter descriptions.
#include "decimal.h"
#include "listrows.h"
#include "records.h"
#include "testdb.h"

#include <QTest>

using namespace listrows;

namespace {

// The range most functions ask for. Documents lie before it, inside it, late on its last day and
// at midnight after it, so that both ends are tested.
const QDate kFrom(2026, 7, 1), kTo(2026, 12, 14);
const qint64 kPurchase = 120100, kSale = 410100, kService = 410200, kSupplier = 210001, kCustomer = 120005,
             kGuests = 120001, kCash = 110001, kBank = 110002;

// A time in 2026, at ten o'clock unless told otherwise. Hour 0 and hour 23 are used where a
// document must sit at the edge of a day.
QDateTime at(int m, int d, int h = 10) { return {QDate(2026, m, d), QTime(h, 0)}; }

// Each row as the named columns joined by "|", numbers exact whatever type the engine returns.
QStringList rowsOf(const Recordset &rs, const QStringList &columns)
{
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList cells;
        for (const QString &c : columns) {
            const QVariant v = rs.value(r, c);
            // Strings are kept apart because an engine may return a sum as text; dates are left
            // out because they would not convert to a number.
            const bool number = v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QDateTime && !v.isNull();
            Decimal d;
            // Null gives an empty cell, so it stays distinct from 0. Text becomes a number only if
            // it parses as one and has a decimal point; a voucher number such as 10 is left
            // exactly as stored.
            cells << (v.isNull() ? QString()
                      : number || (v.typeId() == QMetaType::QString && Decimal::parse(v.toString(), &d) && v.toString().contains(u'.'))
                          ? Decimal::fromVariant(v).toString()
                          : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

// All functions share one database that initTestCase fills once, so nothing is restored between
// them. A function that needs more documents puts them into a session and year of its own, and one
// that fills another table empties it again; otherwise the expected rows of its neighbours would
// change.
class TestListRows : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // Session 1 is used as it stands; the keys of the others come from their inserts.
    qint32 S1 = 1, S2 = 0, S4 = 0;   // S4: made by the first function that needs it
    qint64 tea = 0, coffee = 0, cake = 0, sugar = 0, beverages = 0, bakery = 0, roomService = 0;
    qint64 guestA = 0, guestB = 0, guestC = 0, room101 = 0;

    // The purchase rate is a QVariant so that Cake can be stored with NULL. The sale rate is 0
    // throughout: sales amounts in the reports come from the document lines, not from the item.
    qint64 item(int code, const QString &name, qint64 group, const QVariant &pRate)
    {
        const testdb::FixtureWrite fixture;
        return c->insertReturning("INSERT INTO Items (ItemCode, ItemName, GroupID, PRate, SRate, Discontinue) VALUES (?, ?, ?, ?, 0, 0)",
                                  {code, name, group, pRate}, "ItemID");
    }
    // A document header as stored: the columns given, the rest NULL.
    qint64 doc(const QString &no, const QDateTime &when, const QVariantMap &columns = {}, qint32 session = 0)
    {
        // Session 0 stands for S1, so only documents meant for another session need to name one.
        return testsupport::addVoucher(no, session ? session : S1, when, columns);
    }
    // Item, quantity and rate stay NULL when left out, which is how the party's and the cash lines
    // are stored. The line's text is made from its voucher's key.
    void line(qint64 voucher, qint64 account, const QString &side, const QString &amount, const QVariant &itemId = {},
              const QVariant &qty = {}, const QVariant &rate = {})
    {
        testsupport::addLine(voucher, account, side, amount, itemId, qty, rate, QStringLiteral("line of ") + QString::number(voucher));
    }
    // Every account gets the same parent; the reports under test depend only on the number and the
    // title.
    void account(qint64 no, const QString &title) { testsupport::addAccount({.no = no, .title = title, .parent = 100000}); }
    // A null father's name must still give a guest label: Ali appears as "Ali - ". The cell number
    // is the same for all guests, and checkInFilters reads it back.
    qint64 guest(const QString &name, const QVariant &father)
    {
        const testdb::FixtureWrite fixture;
        return c->insertReturning("INSERT INTO Guest (GuestName, FatherName, CellNo) VALUES (?, ?, '0300')", {name, father}, "GuestID");
    }
    // The starting filter: session S1, the whole range, no group and no item. The functions copy
    // it and change one field at a time.
    ProductFilters product(VoucherType type = VoucherType::Sales) const
    {
        return {S1, std::nullopt, std::nullopt, type, kFrom, kTo};
    }

private slots:
    void initTestCase()
    {
        c = &testdb::fresh();
        // Cleared along with the database. A key kept from an earlier one would make
        // productReadsItemLinesAsPosted skip storing its documents.
        S4 = 0;
        S2 = testdb::asFixture([&] { return qint32(c->insertReturning("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession) VALUES (2, 'S2', 0)",
                                                                      {}, "SessionID")); });
        // kGuests and kCash are not added here, though documents below post to both; advances_data
        // expects kGuests to bear the title Guests Ledger.
        for (const auto &[no, title] : QList<std::pair<qint64, QString>>{
                 {kPurchase, "Purchases"}, {kSale, "Tea Sales"}, {kService, "Service Income"}, {kSupplier, "Supplier A"},
                 {kCustomer, "Walk-in"}, {kBank, "Bank"}})
            account(no, title);
        beverages = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (1, 'Beverages', 0, 1)", {}, "GroupID"); });
        bakery = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (2, 'Bakery', 0, 1)", {}, "GroupID"); });
        tea = item(12, "Tea", beverages, 45);
        coffee = item(14, "Coffee", beverages, 50);
        cake = item(20, "Cake", bakery, QVariant());   // no purchase rate: costs 0
        sugar = item(30, "Sugar", beverages, 5);
        roomService = testdb::asFixture([&] { return c->insertReturning("INSERT INTO ReceiptType (RTypeCode, RTypeName, Discontinue) VALUES (9, 'Room Service', 0)",
                                                                        {}, "RTypeID"); });
        guestA = guest("Ali", QVariant());
        guestB = guest("Bilal", "Khan");
        guestC = guest("Chand", "Mir");
        room101 = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Room (RoomCode, RoomName, Rent, Discontinue) VALUES (1, 'Room 101', 4500, 0)", {}, "RoomID"); });

        // Trade documents: before From, in the range, late on To, after To.
        qint64 v = doc("PI-1", at(6, 20), {{"BankAccountID", kSupplier}});
        line(v, kPurchase, "Dr", "800", tea, 20, 40);
        line(v, kSupplier, "Cr", "800");
        v = doc("SI-1", at(6, 25), {{"BankAccountID", kCustomer}});
        line(v, kCustomer, "Dr", "400");
        line(v, kSale, "Cr", "400", tea, 5, 80);
        // Coffee's only purchase lies before From, so it has an opening of 4 and within the range
        // nothing but the return SR-2.
        v = doc("PI-3", at(6, 26), {{"BankAccountID", kSupplier}});
        line(v, kPurchase, "Dr", "200", coffee, 4, 50);
        line(v, kSupplier, "Cr", "200");
        // Stored at midnight exactly. 400 plus expense 15 is the gross 415; less discount 5 it is
        // the 410 owed to the supplier.
        v = doc("PI-2", at(7, 10, 0), {{"BankAccountID", kSupplier}, {"Expense", 15}, {"Discount", 5}});
        line(v, kPurchase, "Dr", "400", tea, 10, 40);
        line(v, kSupplier, "Cr", "410");
        // Has both a guest, Bilal, and a party, Walk-in; the invoice list must show the guest. Its
        // net is 640 + 50 - 20 = 670, from the one item line, the expense and the discount.
        v = doc("SI-7", at(8, 1), {{"BankAccountID", kCustomer}, {"GuestID", guestB}, {"RTypeID", roomService}, {"Expense", 50},
                                   {"Discount", 20}});
        line(v, kCustomer, "Dr", "830");
        line(v, kSale, "Cr", "640", tea, 8, 80);
        // A charge on the sale account with no item but a quantity and rate of 0. SI-10's charge
        // below leaves these NULL instead, so both ways of storing such a line are covered.
        line(v, kSale, "Cr", "100", QVariant(), 0, 0);
        line(v, kService, "Cr", "60.25");
        v = doc("SR-1", at(9, 1), {{"BankAccountID", kCustomer}});
        // A return is a debit on the sale account and counts as stock coming in. It brings Tea in
        // gross profit from 8 sold for 640 to 7 for 560; at 45 each the cost is 315 and the profit
        // 245.
        line(v, kSale, "Dr", "80", tea, 1, 80);
        line(v, kCustomer, "Cr", "80");
        v = doc("SR-2", at(9, 10), {{"BankAccountID", kCustomer}});
        // Coffee is returned without a sale in the range, which takes gross profit below zero:
        // quantity -2, sales -150, cost -2 x 50 = -100, profit -50.
        line(v, kSale, "Dr", "150", coffee, 2, 75);
        line(v, kCustomer, "Cr", "150");
        v = doc("PI-4", at(9, 5), {{"BankAccountID", kSupplier}});
        // The 2 bought here and the 2 sold in SI-9 cancel out, so Cake is absent from summary A
        // yet still present in the sales summaries.
        line(v, kPurchase, "Dr", "200", cake, 2, 100);
        line(v, kSupplier, "Cr", "200");
        v = doc("SI-10", at(10, 1), {{"BankAccountID", kCustomer}});
        line(v, kCustomer, "Dr", "50");
        line(v, kSale, "Cr", "30", sugar, 3, 10);
        line(v, kSale, "Cr", "20");
        // An hour before midnight on To: it counts only if the range takes in the whole last day.
        v = doc("SI-9", at(12, 14, 23), {{"BankAccountID", kCustomer}});
        line(v, kCustomer, "Dr", "300");
        line(v, kSale, "Cr", "300", cake, 2, 150);
        // The first moment after To. It must be missing everywhere, or Tea would show 9 sold
        // instead of 8.
        v = doc("SI-11", at(12, 15, 0), {{"BankAccountID", kCustomer}});
        line(v, kSale, "Cr", "80", tea, 1, 80);

        // Stays: A arrived before From and is still in; B arrived in the range and is still in;
        // C arrived at B's very time and left; D left after To.
        doc("CI-5", at(6, 20), {{"GuestID", guestA}, {"RoomID", room101}, {"RoomRent", 4500}, {"NoOfPerson", 1}});
        // The only stay with an account, which lets checkInFilters test that filter.
        doc("CI-9", at(8, 1), {{"GuestID", guestB}, {"RoomID", room101}, {"RoomRent", 4500}, {"BankAccountID", kGuests}});
        // CheckOutDate marks the guest as gone from 3 September, 12:00. Up to then the stay still
        // counts as existing, which checkInFilters tries with 15 August.
        doc("CI-10", at(8, 1), {{"GuestID", guestC}, {"RoomID", room101}, {"RoomRent", 3000}, {"CheckOutDate", at(9, 3, 12)}});
        // On a check-out the document's own date is the departure, and its CheckOutDate column
        // holds the arrival, here 1 August. checkOuts expects the report to put the two the right
        // way round.
        doc("CO-4", at(9, 3, 12), {{"GuestID", guestC}, {"RoomID", room101}, {"RoomRent", 3000}, {"RefVNo", "CI-10"},
                                    {"CheckOutDate", at(8, 1)}, {"Days", 33}, {"RoomCharges", 9000}, {"Expense", 0},
                                    {"MiscCharges", 0}, {"TotalAmount", 9000}, {"Discount", 5000}, {"NetAmount", 200}});
        // Lies in S2 and leaves the room and service charges NULL, so it tests both the session
        // filter and empty cells beside a balance of 100 - 100 + 0 = 0.
        doc("CO-1", at(10, 1, 9), {{"GuestID", guestA}, {"RefVNo", "CI-1"}, {"TotalAmount", 100}, {"Discount", 100}, {"NetAmount", 0}}, S2);

        // Advances and refunds; slips store no expense or discount.
        v = doc("CS-1", at(12, 14, 23), {{"GuestID", guestA}, {"BankAccountID", kGuests}, {"Amount", 1000}});
        line(v, kCash, "Dr", "1000");
        line(v, kGuests, "Cr", "1000");
        // No guest, so the list falls back to the title of the account. The cash is split over two
        // debit lines, 300 and 200, and each gives a row of its own.
        v = doc("CS-2", at(8, 2), {{"BankAccountID", kGuests}, {"Amount", 500}});
        line(v, kCash, "Dr", "300");
        line(v, kBank, "Dr", "200");
        line(v, kGuests, "Cr", "500");
        // A refund pays cash out, so its cash line is on the credit side, opposite to an advance.
        v = doc("RF-1", at(9, 4), {{"GuestID", guestC}, {"BankAccountID", kGuests}, {"Amount", 150}});
        line(v, kGuests, "Dr", "150");
        line(v, kCash, "Cr", "150");
    }

    // Style and type are passed as plain numbers and cast to the enums in productStyles; type 0 is
    // purchases, 1 sales, 2 sale returns. Summary A for Tea: opening 20 - 5 = 15, in 10 from PI-2
    // plus 1 from SR-1 = 11, out 8 from SI-7. Row order is part of each check.
    void productStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("rows");
        const QStringList lines{"VoucherNo", "ItemName", "Qty", "Rate", "ActualAmount"};
        // Sorted by item name, not by date: Cake's invoice of December comes before Tea's of
        // August. The item detail below runs by date instead.
        QTest::newRow("detail: sales lines with an item") << 0 << 1 << lines
            << QStringList{"SI-9|Cake|2|150|300", "SI-10|Sugar|3|10|30", "SI-7|Tea|8|80|640"};
        QTest::newRow("detail: purchases") << 0 << 0 << lines << QStringList{"PI-4|Cake|2|100|200", "PI-2|Tea|10|40|400"};
        QTest::newRow("detail: sale returns") << 0 << 2 << lines << QStringList{"SR-2|Coffee|2|75|150", "SR-1|Tea|1|80|80"};
        // A line without an item on the sale account (a charge posted there) is no item line.
        QTest::newRow("item detail: the sales item lines") << 1 << 1
            << QStringList{"VoucherNo", "BankAccountTitle", "Qty", "Rate", "ActualAmount"}
            << QStringList{"SI-7|Walk-in|8|80|640", "SI-10|Walk-in|3|10|30", "SI-9|Walk-in|2|150|300"};
        // Opening before From, in and out in the range; Cake nets to 0; Coffee moved before From.
        QTest::newRow("summary A") << 3 << 1 << QStringList{"ItemCode", "ItemName", "Unit", "Opening", "InQty", "OutQty"}
            << QStringList{"14|Coffee|No|4|2|0", "30|Sugar|No|0|0|3", "12|Tea|No|15|11|8"};
        // Counts the sales alone; SR-1 does not reduce Tea here, while in gross profit it does.
        QTest::newRow("summary B") << 4 << 1 << QStringList{"ItemName", "Qty", "Amount"}
            << QStringList{"Cake|2|300", "Sugar|3|30", "Tea|8|640"};
        // Returns reduce, below 0 too; Sugar was never bought; Cake has no purchase rate.
        QTest::newRow("gross profit") << 5 << 0
            << QStringList{"ItemName", "SaleQty", "SaleAmount", "CostAmount", "GrossProfit", "InUnit"}
            << QStringList{"Cake|2|300|0|300|1", "Coffee|-2|-150|-100|-50|1", "Tea|7|560|315|245|1"};
        QTest::newRow("group summary") << 6 << 1 << QStringList{"GroupName", "ItemName", "Qty", "Amount"}
            << QStringList{"Bakery|Cake|2|300", "Beverages|Sugar|3|30", "Beverages|Tea|8|640"};
    }
    void productStyles()
    {
        QFETCH(int, style);
        QFETCH(int, type);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, rows);
        const auto s = productSQL(ProductStyle(style), product(VoucherType(type)));
        // productSQL gives no statement when a required filter is missing, so this has to be
        // checked before the result is used.
        QVERIFY(s);
        QCOMPARE(rowsOf(s->run(*c), columns), rows);
    }

    // Without an item there is no ledger statement at all. With Tea, purchases, sales and returns
    // appear together by date even though the type asks for purchases; PI-1 and SI-1, dated before
    // From, give no row.
    void productLedgerNeedsAnItem()
    {
        ProductFilters f = product();
        QVERIFY(!productSQL(ProductStyle::Ledger, f));
        f.item = tea;
        f.type = VoucherType::Purchase;   // the voucher type does not matter
        QCOMPARE(rowsOf(productSQL(ProductStyle::Ledger, f)->run(*c), {"VoucherNo", "InQty", "OutQty"}),
                 QStringList({"PI-2|10|0", "SI-7|0|8", "SR-1|1|0"}));
        // Tea has no document in S2, so the same question there must come back empty.
        f.session = S2;
        QVERIFY(productSQL(ProductStyle::Ledger, f)->run(*c).isEmpty());
    }

    void productGroupAndItemFilters()
    {
        ProductFilters f = product();
        f.group = bakery;
        QCOMPARE(rowsOf(productSQL(ProductStyle::SummaryB, f)->run(*c), {"ItemName"}), QStringList{"Cake"});
        QCOMPARE(rowsOf(productSQL(ProductStyle::GrossProfit, f)->run(*c), {"ItemName"}), QStringList{"Cake"});
        // The group is taken off first: Tea is not in Bakery, and both filters together would
        // leave nothing to compare.
        f.group.reset();
        f.item = tea;
        QCOMPARE(rowsOf(productSQL(ProductStyle::SummaryA, f)->run(*c), {"ItemName", "Opening"}), QStringList{"Tea|15"});
        QCOMPARE(rowsOf(productItemsSQL(beverages).run(*c), {"ItemName"}), QStringList({"Coffee", "Sugar", "Tea"}));
        // Only the four items of initTestCase are stored at this point. Test functions run in the
        // order they are declared, and Salt is added by the last one.
        QCOMPARE(productItemsSQL(std::nullopt).run(*c).rowCount(), 4);
    }

    // Invoices whose item lines lie on accounts the configuration no longer names, in a session
    // and a year of their own: every style still reads them, and the charge each posted to its
    // item account is no item line.
    void productReadsItemLinesAsPosted_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("rows");
        const QStringList lines{"VoucherNo", "ItemName", "Qty", "ActualAmount"};
        QTest::newRow("detail: purchases") << 0 << 0 << lines << QStringList{"PI-91|Tea|6|240"};
        QTest::newRow("detail: sales") << 0 << 1 << lines << QStringList{"SI-91|Tea|2|160"};
        QTest::newRow("detail: sale returns") << 0 << 2 << lines << QStringList{"SR-91|Tea|1|80"};
        QTest::newRow("item detail") << 1 << 1 << QStringList{"VoucherNo", "Qty", "ActualAmount"} << QStringList{"SI-91|2|160"};
        // Both documents that bring Tea in are counted: 6 bought plus 1 returned is 7, against 2
        // sold.
        QTest::newRow("summary A") << 3 << 1 << QStringList{"ItemName", "Opening", "InQty", "OutQty"} << QStringList{"Tea|0|7|2"};
        QTest::newRow("summary B") << 4 << 1 << QStringList{"ItemName", "Qty", "Amount"} << QStringList{"Tea|2|160"};
        // The return is taken off the sale: 2 - 1 = 1 piece and 160 - 80 = 80.
        QTest::newRow("gross profit") << 5 << 0 << QStringList{"ItemName", "SaleQty", "SaleAmount"} << QStringList{"Tea|1|80"};
        QTest::newRow("group summary") << 6 << 1 << QStringList{"GroupName", "ItemName", "Qty", "Amount"}
                                       << QStringList{"Beverages|Tea|2|160"};
    }
    void productReadsItemLinesAsPosted()
    {
        QFETCH(int, style);
        QFETCH(int, type);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, rows);
        const qint64 oldPurchase = 120900, oldSale = 410900;
        // The function runs once per data row, but the documents may be stored only once; a second
        // set would double every sum.
        if (!S4) {
            S4 = testdb::asFixture([&] { return qint32(c->insertReturning("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession) VALUES (4, 'S4', 0)",
                                                                          {}, "SessionID")); });
            qint64 v = doc("PI-91", at(3, 1).addYears(2), {{"BankAccountID", kSupplier}, {"Expense", 10}}, S4);
            line(v, oldPurchase, "Dr", "240", tea, 6, 40);
            // The charge equals the document's expense and sits on the same account as the item
            // line. Were lines chosen by account, the purchase would come to 250 instead of 240.
            line(v, oldPurchase, "Dr", "10");
            line(v, kSupplier, "Cr", "250");
            v = doc("SI-91", at(3, 2).addYears(2), {{"BankAccountID", kCustomer}, {"Expense", 15}}, S4);
            line(v, oldSale, "Cr", "160", tea, 2, 80);
            line(v, oldSale, "Cr", "15");
            line(v, kCustomer, "Dr", "175");
            v = doc("SR-91", at(3, 3).addYears(2), {{"BankAccountID", kCustomer}}, S4);
            line(v, oldSale, "Dr", "80", tea, 1, 80);
            line(v, kCustomer, "Cr", "80");
        }
        ProductFilters f = product(VoucherType(type));
        f.session = S4;
        f.from = QDate(2028, 1, 1);
        f.to = QDate(2028, 12, 31);
        QCOMPARE(rowsOf(productSQL(ProductStyle(style), f)->run(*c), columns), rows);
        // The ledger is checked again with each data row, since it needs an item and has no row in
        // the table above.
        f.item = tea;
        QCOMPARE(rowsOf(productSQL(ProductStyle::Ledger, f)->run(*c), {"VoucherNo", "InQty", "OutQty"}),
                 QStringList({"PI-91|6|0", "SI-91|0|2", "SR-91|1|0"}));
    }

    // Only the digits in front count, so text that starts with a letter gives an empty code.
    void itemCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("a code") << "12" << "12";
        QTest::newRow("digits then letters") << "12ab" << "12";
        QTest::newRow("letters") << "ab" << "";
        QTest::newRow("empty") << "" << "";
    }
    void itemCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QCOMPARE(itemCodeText(typed), code);
    }

    // The item column is only a flag: invoiceLists turns any value other than 0 into Tea. The
    // account is used as given, with 0 for no filter. Kind 0 is the services list and 1 the
    // purchases.
    void invoiceLists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<QString>("billNo");
        QTest::addColumn<qint64>("item");
        QTest::addColumn<qint64>("account");
        QTest::addColumn<QStringList>("rows");
        // An invoice late on To counts; one the day after does not. The customer is the guest, else the party.
        // Only the item lines add up: not SI-7's service income line, nor the lines without an item
        // on the sale account (SI-7's 100, SI-10's 20), whatever account is configured.
        const QStringList services{"SI-7|Bilal|640|50|690|20|670", "SI-10|Walk-in|30|0|30|0|30", "SI-9|Walk-in|300|0|300|0|300"};
        QTest::newRow("services summary") << 0 << false << "" << 0LL << 0LL << services;
        QTest::newRow("bill 0: no filter") << 0 << false << "0" << 0LL << 0LL << services;
        QTest::newRow("bill 007") << 0 << false << "007" << 0LL << 0LL << QStringList{"SI-7|Bilal|640|50|690|20|670"};
        // A fraction is not cut to a whole number: 7.5 asks for SI-7.5, which does not exist, and
        // must not find SI-7.
        QTest::newRow("bill 7.5") << 0 << false << "7.5" << 0LL << 0LL << QStringList{};
        // An item narrows the lines summed; the invoice's expense and discount then read 0.
        QTest::newRow("an item") << 0 << false << "" << -1LL << 0LL << QStringList{"SI-7|Bilal|640|0|640|0|640"};
        // An account: the invoices charged to it, whole.
        QTest::newRow("the party") << 0 << false << "" << 0LL << kCustomer << services;
        // SI-7 has a line of 60.25 on this account, but no invoice is charged to it, so the list
        // is empty.
        QTest::newRow("another account") << 0 << false << "" << 0LL << kService << QStringList{};
        // PI-2 reads 400 + 15 = 415 gross, less 5 = 410 net. PI-4 stores neither expense nor
        // discount, and both must read 0, not empty.
        QTest::newRow("purchases summary") << 1 << false << "" << 0LL << 0LL
            << QStringList{"PI-2|Supplier A|400|15|415|5|410", "PI-4|Supplier A|200|0|200|0|200"};
        // In the detail the expense and discount of the invoice stand beside its item line.
        QTest::newRow("services detail") << 0 << true << "" << 0LL << 0LL
            << QStringList{"SI-7|Tea|8|80|640|50|20", "SI-10|Sugar|3|10|30|0|0", "SI-9|Cake|2|150|300|0|0"};
        QTest::newRow("detail of an item") << 0 << true << "" << -1LL << 0LL << QStringList{"SI-7|Tea|8|80|640|0|0"};
    }
    void invoiceLists()
    {
        QFETCH(int, kind);
        QFETCH(bool, detail);
        QFETCH(QString, billNo);
        QFETCH(qint64, item);
        QFETCH(qint64, account);
        QFETCH(QStringList, rows);
        InvoiceFilters f{S1, item ? std::optional<qint64>(tea) : std::nullopt,
                         account ? std::optional<qint64>(account) : std::nullopt, billNo, kFrom, kTo};
        const Statement s = invoiceSQL(InvoiceKind(kind), detail, f);
        // The two forms return different columns: the detail one row per item line, the summary
        // one row per invoice with its sums.
        const QStringList columns = detail ? QStringList{"VoucherNo", "ItemName", "Qty", "Rate", "ActualAmount", "Expense", "Discount"}
                                           : QStringList{"VoucherNo", "CustomerName", "BillAmount", "Expense", "GrossAmount",
                                                         "Discount", "NetBill"};
        QCOMPARE(rowsOf(s.run(*c), columns), rows);
        // Another session has none of them.
        f.session = S2;
        QVERIFY(invoiceSQL(InvoiceKind(kind), detail, f).run(*c).isEmpty());
    }

    // An empty expected text stands for no filter at all: both an empty box and 0 give no voucher
    // number, and then every invoice is listed.
    void billNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("voucherNo");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("0") << "0" << "";
        QTest::newRow("007") << "007" << "SI-7";
        QTest::newRow("7.5") << "7.5" << "SI-7.5";
    }
    void billNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, voucherNo);
        QCOMPARE(billVoucherNo(typed).value_or(QString()), voucherNo);
    }

    // The list shows voucher numbers without their CI- prefix. The styles are all arrivals in the
    // range, guests still in the house, and guests who have left.
    void checkIns_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("rows");
        // Same time: "10" before "9", compared as text. A's father is unknown.
        QTest::newRow("all") << 0 << QStringList{"10|Chand - Mir", "9|Bilal - Khan"};
        // Ali arrived on 20 June, before From, and is listed because he has not left; Chand
        // arrived in the range but is gone by its end.
        QTest::newRow("existing at the end of To") << 1 << QStringList{"5|Ali - ", "9|Bilal - Khan"};
        QTest::newRow("departed") << 2 << QStringList{"10|Chand - Mir"};
    }
    void checkIns()
    {
        QFETCH(int, style);
        QFETCH(QStringList, rows);
        StayFilters f{S1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, kFrom, kTo};
        QCOMPARE(rowsOf(checkInSQL(CheckInStyle(style), f).run(*c), {"VoucherNo", "GuestName"}), rows);
        // Early in the next session the guests checked in during this one are still in the house.
        f.session = S2;
        // The other two styles look only at their own session and come back empty in S2.
        QCOMPARE(rowsOf(checkInSQL(CheckInStyle(style), f).run(*c), {"VoucherNo", "GuestName"}),
                 CheckInStyle(style) == CheckInStyle::Existing ? rows : QStringList{});
        // Back to S1 before the receipt type is set, so that the empty result below can come only
        // from that filter.
        f.session = S1;
        // Stays carry no receipt type.
        f.receiptType = roomService;
        QVERIFY(checkInSQL(CheckInStyle(style), f).run(*c).isEmpty());
    }

    void checkInFilters()
    {
        // No session and three filters at once. Every stay is in Room 101, so the guest and the
        // account are what single out CI-9.
        StayFilters f{std::nullopt, std::nullopt, room101, guestB, kGuests, kFrom, kTo};
        QCOMPARE(rowsOf(checkInSQL(CheckInStyle::All, f).run(*c), {"VoucherNo", "CellNo", "RoomName", "RoomRent"}),
                 QStringList{"9|0300|Room 101|4500"});
        // The day after To at midnight is out; From at midnight in.
        f = {S1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, QDate(2026, 8, 1), QDate(2026, 8, 1)};
        // Both arrivals were at 10:00 on 1 August, so a range of one single day must cover all its
        // hours.
        QCOMPARE(checkInSQL(CheckInStyle::All, f).run(*c).rowCount(), 2);
        f.from = f.to = QDate(2026, 7, 31);
        QCOMPARE(checkInSQL(CheckInStyle::All, f).run(*c).rowCount(), 0);
        // Existing on 2026-08-15: A, B and C (C left in September).
        f.from = f.to = QDate(2026, 8, 15);
        QCOMPARE(rowsOf(checkInSQL(CheckInStyle::Existing, f).run(*c), {"VoucherNo"}), QStringList({"5", "10", "9"}));
    }

    // The session column holds 1, 2 or 0 as a choice that checkOuts translates; they are not
    // database keys. CO-1's two empty cells are charges stored as NULL, and they stay empty
    // instead of turning into 0.
    void checkOuts_data()
    {
        QTest::addColumn<int>("session");
        QTest::addColumn<QStringList>("rows");
        const QString co4 = "4|10|Chand|9000|0|9000|5000|200|4200";
        QTest::newRow("the current session") << 1 << QStringList{co4};
        QTest::newRow("another session") << 2 << QStringList{"1|1|Ali|||100|100|0|0"};
        QTest::newRow("none: all") << 0 << QStringList{co4, "1|1|Ali|||100|100|0|0"};
    }
    void checkOuts()
    {
        QFETCH(int, session);
        QFETCH(QStringList, rows);
        const std::optional<qint32> s = session == 1 ? std::optional<qint32>(S1) : session == 2 ? std::optional<qint32>(S2) : std::nullopt;
        const Recordset rs = checkOutSQL({s, std::nullopt, std::nullopt, std::nullopt, std::nullopt, kFrom, kTo}).run(*c);
        // Receipts come from the stored Discount and Refunds from the stored NetAmount. Balance is
        // charges less receipts plus refunds: 9000 - 5000 + 200 = 4200.
        QCOMPARE(rowsOf(rs, {"VoucherNo", "RefVNo", "GuestName", "RoomCharges", "ServiceCharges", "TotalCharges", "Receipts",
                             "Refunds", "Balance"}),
                 rows);
        // Only CO-4 has an arrival stored, so the dates are checked for its session alone.
        if (session == 1) {
            QCOMPARE(rs.dateTime(0, "CheckInDate"), at(8, 1));
            QCOMPARE(rs.dateTime(0, "CheckOutDate"), at(9, 3, 12));
        }
    }

    // The logo is read separately and added to every row afterwards. With two companies stored,
    // the two stays must remain two rows and not be multiplied to four, and with none they must
    // still appear, with an empty logo.
    void stayRowsTakeTheLogoOnce()
    {
        const StayFilters f{S1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, kFrom, kTo};
        for (int companies : {0, 2}) {
            {
                const testdb::FixtureWrite fixture;
                c->exec("DELETE FROM CompanyInfo");
                for (int i = 0; i < companies; ++i)
                    c->exec("INSERT INTO CompanyInfo (CompanyName, CompanyLogo) VALUES ('Marlo', ?)", {QByteArray("logo") + QByteArray::number(i)});
            }
            const Recordset logo = companyLogoSQL().run(*c);
            const Recordset rows = withLogo(checkInSQL(CheckInStyle::All, f).run(*c), logo.isEmpty() ? QVariant() : logo.value(0, 0));
            QCOMPARE(rows.rowCount(), 2);
            QCOMPARE(rows.columns().last(), QString("CompanyLogo"));
            // Read from the second row, to show that the logo is not put into the first one only.
            // With two companies the first one's logo is taken.
            QCOMPARE(rows.value(1, "CompanyLogo").toByteArray(), companies ? QByteArray("logo0") : QByteArray());
        }
        {
            const testdb::FixtureWrite fixture;
            // Leaves no company behind for the functions that follow.
            c->exec("DELETE FROM CompanyInfo");
        }
    }

    void advances_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<qint64>("account");
        QTest::addColumn<QStringList>("rows");
        // Two debit lines: two rows, each with the voucher's amounts. An advance late on To counts.
        QTest::newRow("advances") << 0 << 0LL
            << QStringList{"CS-2|Guests Ledger|500|0|500|0|500", "CS-2|Guests Ledger|500|0|500|0|500", "CS-1|Ali|1000|0|1000|0|1000"};
        QTest::newRow("refunds") << 1 << 0LL << QStringList{"RF-1|Chand|150|0|150|0|150"};
        // A slip's cash lines are its lines on the accounts it posted its cash to (its lines on its
        // kind's cash side), whatever account the configuration names as cash now: CS-2 posted
        // cash on 110001 and 110002.
        QTest::newRow("cash lines, either side") << 2 << 0LL
            << QStringList{"CS-2|Guests Ledger|500|0|500|0|500", "CS-2|Guests Ledger|500|0|500|0|500",
                           "RF-1|Chand|150|0|150|0|150", "CS-1|Ali|1000|0|1000|0|1000"};
        // Only the 200 of CS-2 was posted on the bank, so one of its two rows remains, still with
        // the voucher's full 500 and not the line's amount.
        QTest::newRow("cash lines posted on another account") << 2 << kBank << QStringList{"CS-2|Guests Ledger|500|0|500|0|500"};
        QTest::newRow("advances on the bank") << 0 << kBank << QStringList{"CS-2|Guests Ledger|500|0|500|0|500"};
    }
    // An account of 0 in the data means no filter. Rows come by date, so the refund of September
    // falls between the advances of August and December.
    void advances()
    {
        QFETCH(int, style);
        QFETCH(qint64, account);
        QFETCH(QStringList, rows);
        const StayFilters f{S1, std::nullopt, std::nullopt, std::nullopt, account ? std::optional<qint64>(account) : std::nullopt, kFrom, kTo};
        QCOMPARE(rowsOf(receiptsSQL(ReceiptStyle(style), f).run(*c),
                        {"VoucherNo", "CustomerName", "BillAmount", "Expense", "GrossAmount", "Discount", "NetBill"}),
                 rows);
    }

    void lists()
    {
        QCOMPARE(rowsOf(guestsSQL().run(*c), {"GuestName"}), QStringList({"Ali - ", "Bilal - Khan", "Chand - Mir"}));
        QCOMPARE(rowsOf(roomsSQL().run(*c), {"RoomName"}), QStringList{"Room 101"});
        // Only asks that the type is among the rows, so other receipt types in the database do no
        // harm.
        QVERIFY(rowsOf(receiptTypesSQL().run(*c), {"RTypeName"}).contains("Room Service"));
        QCOMPARE(rowsOf(groupsSQL().run(*c), {"GroupName"}), QStringList({"Bakery", "Beverages"}));
        QCOMPARE(rowsOf(invoiceItemsSQL(InvoiceKind::Purchase).run(*c), {"ItemName"}), QStringList({"Cake", "Coffee", "Sugar", "Tea"}));
        {
            const testdb::FixtureWrite fixture;
            // Area 3 is the only one with a unit: the query for 3 must find it, labelled with code
            // and name, and the query for 4 must find none.
            c->exec("INSERT INTO Unit (UnitCode, UnitName, AreaID, Discontinue) VALUES ('U1', 'Hall', 3, 0)");
        }
        QCOMPARE(rowsOf(unitsSQL(3).run(*c), {"UnitName"}), QStringList{"U1 - Hall"});
        QVERIFY(unitsSQL(4).run(*c).isEmpty());
        {
            const testdb::FixtureWrite fixture;
            // Removes the unit again, because the database is shared with the functions that
            // follow.
            c->exec("DELETE FROM Unit");
        }
    }

    void captions_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("caption");
        // From equals To here, so the caption shows a single Date. The parts are joined by a comma
        // and a space, and the date brings a space of its own, which is why two stand before it;
        // without parts just that one is left.
        QTest::newRow("account, item, one day") << QStringList{"A/c Title: 510001 - Tea Sales", "Item: Tea"} << kTo
            << "A/c Title: 510001 - Tea Sales, Item: Tea,  Date: 14-Dec-2026";
        QTest::newRow("a range alone") << QStringList{} << kFrom << " From: 01-Jul-2026 To 14-Dec-2026";
    }
    void captions()
    {
        QFETCH(QStringList, parts);
        QFETCH(QDate, from);
        QFETCH(QString, caption);
        QCOMPARE(listCaption(parts, from, kTo), caption);
    }

    // SQLite sums the quantities in binary floating point, where 0.1 + 0.2 - 0.3 is not 0: an
    // item whose stock nets to zero is still left out. Its documents lie in a session and a year
    // of their own, out of the other functions' way.
    void summaryALeavesOutFractionalZeroStock()
    {
        const qint32 s3 = testdb::asFixture([&] {
            return qint32(c->insertReturning("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession) VALUES (3, 'S3', 0)", {}, "SessionID"));
        });
        // Salt is stored as discontinued, yet its movements must still show in the summary, as the
        // last check proves.
        const qint64 salt = testdb::asFixture([&] {
            return c->insertReturning("INSERT INTO Items (ItemCode, ItemName, GroupID, PRate, SRate, Discontinue) VALUES (40, 'Salt', ?, 1, 1, 1)",
                                      {beverages}, "ItemID");
        });
        const QDateTime bought(QDate(2027, 2, 1), QTime(10, 0)), sold(QDate(2027, 2, 3), QTime(10, 0));
        qint64 v = doc("PI-90", bought, {{"BankAccountID", kSupplier}}, s3);
        // Amounts and quantities are passed as text, so 0.1 reaches the database without first
        // going through a C++ double.
        line(v, kPurchase, "Dr", "0.1", salt, QStringLiteral("0.1"), 1);
        line(v, kPurchase, "Dr", "0.2", salt, QStringLiteral("0.2"), 1);
        line(v, kSupplier, "Cr", "0.3");
        v = doc("SI-90", sold, {{"BankAccountID", kCustomer}}, s3);
        line(v, kCustomer, "Dr", "0.3");
        line(v, kSale, "Cr", "0.3", salt, QStringLiteral("0.3"), 1);
        ProductFilters f = product();
        f.session = s3;
        f.from = QDate(2027, 1, 1);
        f.to = QDate(2027, 12, 31);
        QVERIFY(productSQL(ProductStyle::SummaryA, f)->run(*c).isEmpty());
        // Netting to zero as an opening: the same.
        f.from = QDate(2027, 3, 1);
        QVERIFY(productSQL(ProductStyle::SummaryA, f)->run(*c).isEmpty());
        // Before the sale the stock is there.
        f.from = QDate(2027, 1, 1);
        // To is the day before the sale, so the full purchase counts. The quantity must read
        // exactly 0.3, although 0.1 + 0.2 in binary floating point gives slightly more.
        f.to = QDate(2027, 2, 2);
        QCOMPARE(rowsOf(productSQL(ProductStyle::SummaryA, f)->run(*c), {"ItemName", "InQty", "OutQty"}), QStringList{"Salt|0.3|0"});
    }
};

MARLO_DB_TEST_MAIN(TestListRows)
#include "tst_listrows.moc"

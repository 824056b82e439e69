// The trade invoice rules without a window, on both engines: line amounts and totals with their
// rounding, the line and invoice checks, the item lookups, the ledger lines of each kind through
// the document store, the refusals inside the transaction, update and delete, and the bills' rows.
#include "invoicefixture.h"

#include "accounttransfer.h"
#include "checkout.h"
#include "db.h"
#include "documentrules.h"
#include "documents.h"
#include "itemsdb.h"
#include "stays.h"
#include "testdb.h"

#include <QLocale>
#include <QTest>

using invoices::Kind;

// The data tables carry the kind as a column, and QTest::addColumn and QFETCH work through Qt's
// metatype system. The declaration stands at file scope because the macro has to be outside any
// namespace.
Q_DECLARE_METATYPE(invoices::Kind)

namespace {

// Builds an expected fraction from its text, so 12.5 never passes through a binary floating value
// on its way into a Decimal. Whole numbers in the tests use the Decimal constructor directly.
Decimal dec(const char *text) { return Decimal::leading(QString::fromLatin1(text)); }

// Turns a cell such as "700,300" into two line amounts. Empty parts are skipped, so an empty cell
// means no line at all, while "0" is one line with the amount 0 and still counts as a line in the
// totals.
QList<Decimal> amounts(const QString &list)
{
    QList<Decimal> out;
    for (const QString &a : list.split(u',', Qt::SkipEmptyParts))
        out << Decimal::leading(a);
    return out;
}

} // namespace

// Each test method with a partner ending in _data runs once per row of that table, and init runs
// before every row. A test may therefore write to the database or change the configured accounts
// without undoing it, and may count on voucher numbers starting from 1.
class TestInvoiceRules : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    // The records that the fixture made, such as the tea and sugar items, the session, the stay
    // and its guest and room. It is filled again by init for each row, so its ids belong to the
    // current database only and must not be kept between tests.
    invoicefx::Data d;

    // Opens the document store on the test's connection and session for user 1. The last argument
    // is what an update leaves in the header's ModifyID, which is why updateAndDelete makes its
    // own store with 7 to tell the editor from the one who saved.
    docs::DocumentStore store() { return docs::DocumentStore(*c, d.session, 1); }
    // Writes each ledger line of a voucher as one text: account, side, amount, remarks, item,
    // quantity and rate. Comparing the whole list fixes the number and order of the lines too,
    // since they are read in the order of their detail ids. The left join keeps lines without an
    // item; a charge of 10 reads "510002|Dr|10|PI.No. 1||0|0".
    QStringList lines(qint64 id)
    {
        const Recordset rs = c->query("SELECT d.AccountNo, d.DrOrCr, d.Amount, d.Remarks, i.ItemName, d.Qty, d.Rate FROM VoucherDetails d "
                                      "LEFT JOIN Items i ON i.ItemID = d.ItemID WHERE d.VoucherID = ? ORDER BY d.VoucherDetailID",
                                      {id});
        QStringList out;
        // The account number fills %1 first. The other six go through one arg() call, which
        // replaces them in a single pass, so a percent sign followed by a digit in a remark or
        // item name is not taken for a placeholder.
        for (int r = 0; r < rs.rowCount(); ++r)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(rs.integer(r, "AccountNo"))
                       .arg(rs.text(r, "DrOrCr"), rs.decimal(r, "Amount").toString(), rs.text(r, "Remarks"), rs.text(r, "ItemName"),
                            rs.decimal(r, "Qty").toString(), rs.decimal(r, "Rate").toString());
        return out;
    }
    Decimal sideTotal(qint64 id, const char *side)
    {
        return Decimal::fromVariant(c->scalar("SELECT COALESCE(SUM(Amount), 0) FROM VoucherDetails WHERE VoucherID = ? AND DrOrCr = ?",
                                              {id, QString::fromLatin1(side)}));
    }
    qint64 count(const QString &sql) { return checkinfx::count(*c, sql); }

private slots:
    // Runs before every row. The database must be fresh before the fixture data is put in, because
    // data() writes through this connection and returns ids from it. Tests that change configured
    // accounts, such as gCash in postings, rely on this step for the next row to start from the
    // usual ones.
    void init()
    {
        c = &testdb::fresh();
        d = invoicefx::data(*c);
    }

    // Amounts round half to even at the kind's precision: whole units for SI, two decimals for PI.
    // 2 x 12.25 = 24.5 goes down to 24, while 25.5 goes up to 26, as both land on the even
    // neighbour. 36.75 is no tie and simply goes to the nearest, 37.
    void lineAmount_data()
    {
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::newRow("SI 24.5 to even") << 0 << "2" << "12.25" << "24";
        QTest::newRow("SI 36.75 up") << 0 << "3" << "12.25" << "37";
        QTest::newRow("SI 25.5 to even") << 0 << "1" << "25.5" << "26";
        // The same tie rule one cent lower: 0.5 x 0.25 = 0.125 ends on the even 0.12, and 1.5 x
        // 0.25 = 0.375 in the last but one row ends on the even 0.38.
        QTest::newRow("PI 0.125 to even") << 2 << "0.5" << "0.25" << "0.12";
        QTest::newRow("PI exact") << 2 << "2" << "12.125" << "24.25";
        QTest::newRow("PI 0.375 up") << 2 << "1.5" << "0.25" << "0.38";
        // A quantity and a rate that are both above 0 can still give an amount of 0. This is the
        // case that validateLine refuses with its check 4.
        QTest::newRow("SI rounds to 0") << 0 << "0.4" << "1" << "0";
        // The product must be rounded once, from its exact value. 0.0051 rounds to 0.01, but going
        // through three decimals first would give 0.005, a tie, and then the even 0.00.
        QTest::newRow("exact product, no double rounding") << 2 << "0.0051" << "1" << "0.01";
    }
    void lineAmount()
    {
        QFETCH(int, places);
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        // The amount is compared as text, so the test also fixes how it is written: "24" without
        // decimals and "24.25" with two.
        QCOMPARE(invoices::lineAmount(Decimal::leading(qty), Decimal::leading(rate), places).toString(), amount);
    }

    // How the text of a number box is read: blanks are dropped wherever they stand, then the
    // longest leading number counts and the rest is ignored. "1.2.3" ends at the second point and
    // gives 1.2. Text with no leading number is 0 and not an error, so a missing value is caught
    // later by the checks for 0.
    void readingBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("blanks ignored") << " 1 2.5 " << "12.5";
        QTest::newRow("two points") << "1.2.3" << "1.2";
        QTest::newRow("lone point") << "." << "0";
        QTest::newRow("letters") << "abc" << "0";
        QTest::newRow("leading digits") << "15kg" << "15";
    }
    void readingBoxes()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        // Reads the text and writes the number back, so the value column shows what the box's
        // number looks like after the round trip. A lone point comes back as "0", for example.
        QCOMPARE(testdb::asPress([&] { return invoices::writeNumber(invoices::readBox(text)); }), value);
    }

    // CalcTotals and the typed boxes, with charges and discounts rounded to the window's precision.
    void totals_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("expense");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("chargePercent");
        QTest::addColumn<QString>("expected");   // count|total|expense|gross|percent|discount|net
        QTest::newRow("SR typed discount") << Kind::SaleReturn << "700,300" << "" << "50" << "0" << "2|1000|0|1000|5|50|950";
        // The discount is held as an amount, not as a percent. When a line of 250 joins, the typed
        // 50 stays and the percent is worked out again: 50 of 1250 is 4, where it was 5 of 1000.
        QTest::newRow("SR a line added keeps it") << Kind::SaleReturn << "700,300,250" << "" << "50" << "0" << "3|1250|0|1250|4|50|1200";
        // The configured percent sets the charge: 10 % of 125 is 12.5, which rounds to the even 12
        // in whole units, so the gross is 137. With a configured 0 in the next row, the typed 30
        // is used as it stands.
        QTest::newRow("SI configured 10 %") << Kind::Services << "125" << "" << "" << "10" << "1|125|12|137|0|0|137";
        QTest::newRow("SI configured 0: typed charge stays") << Kind::Services << "125" << "30" << "" << "0" << "1|125|30|155|0|0|155";
        QTest::newRow("PI charge 0.125 rounds to even") << Kind::Purchase << "100" << "0.125" << "" << "0" << "1|100|0.12|100.12|0|0|100.12";
        // The discount is rounded first and the percent follows from the rounded amount: 125 of
        // 1001 gives 12.49. Taken from the typed 125.12 it would be 12.50, and the percent shown
        // would no longer belong to the discount that is posted.
        QTest::newRow("SI typed discount 125.12 is whole") << Kind::Services << "1001" << "" << "125.12" << "0"
                                                            << "1|1001|0|1001|12.49|125|876";
        QTest::newRow("ST gross with half-cent charge") << Kind::StockIssue << "100" << "0.125" << "" << "0" << "1|100|0.12|100.12|0|0|100.12";
        // The charge is rounded alone before it is added, so 0.5 becomes 0 here and in the next
        // row. Rounding the sum instead would agree here, as 100.5 goes to 100, but would turn
        // 101.5 into 102; the pair of rows tells the two orders apart.
        QTest::newRow("SI charge 0.5 on 100") << Kind::Services << "100" << "0.5" << "" << "0" << "1|100|0|100|0|0|100";
        QTest::newRow("SI charge 0.5 on 101") << Kind::Services << "101" << "0.5" << "" << "0" << "1|101|0|101|0|0|101";
        // With nothing to take a percent of, the percent is 0 and no division is made. The single
        // line of 0 is still counted.
        QTest::newRow("gross 0: percent 0") << Kind::SaleReturn << "0" << "" << "" << "0" << "1|0|0|0|0|0|0";
        // calcTotals does not limit a discount. 150 on 100 gives 150 % and a net of -50, and it is
        // check 6 of validateEntry that keeps such an entry from being saved.
        QTest::newRow("discount above gross") << Kind::Purchase << "100" << "" << "150" << "0" << "1|100|0|100|150|150|-50";
    }
    void totals()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, lines);
        QFETCH(QString, expense);
        QFETCH(QString, discount);
        QFETCH(QString, chargePercent);
        QFETCH(QString, expected);
        const invoices::Totals t = invoices::calcTotals(kind, amounts(lines), invoices::readBox(expense), invoices::readBox(discount),
                                                        invoices::readBox(chargePercent));
        // All seven figures go into one text in the order given at the expected column, so a
        // failing row shows every figure at once and not just the first that differs.
        QCOMPARE(QStringList({QString::number(t.count), t.total.toString(), t.expense.toString(), t.gross.toString(),
                              t.discPercent.toString(), t.discount.toString(), t.net.toString()})
                     .join(u'|'),
                 expected);
    }

    // The percent is applied to the exact base and the result is then rounded. 12.5 % of 1001 is
    // 125.125, which is 125 in whole units and 125.12 with two decimals. 12.5 % of 100 is the tie
    // 12.5 and goes to 12, but of 101 it is 12.625 and goes to 13.
    void percents_data()
    {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("amount");
        QTest::newRow("discount 12.5 % of 1001, whole units") << "12.5" << "1001" << 0 << "125";
        QTest::newRow("charge 12.5 % of 100, whole units") << "12.5" << "100" << 0 << "12";
        QTest::newRow("charge 12.5 % of 101, whole units") << "12.5" << "101" << 0 << "13";
        QTest::newRow("discount 12.5 % of 1001, 2 decimals") << "12.5" << "1001" << 2 << "125.12";
        QTest::newRow("capped 100 %") << "100" << "1200" << 0 << "1200";
    }
    void percents()
    {
        QFETCH(QString, percent);
        QFETCH(QString, base);
        QFETCH(int, places);
        QFETCH(QString, amount);
        QCOMPARE(invoices::ofPercent(invoices::cappedPercent(Decimal::leading(percent)), Decimal::leading(base), places).toString(), amount);
        // These three don't depend on the row. A percent above 100 is cut to 100, a percent worked
        // out from two amounts has two decimals, and a base of 0 gives 0 instead of a division by
        // zero.
        QCOMPARE(invoices::cappedPercent(Decimal(150)), Decimal(100));
        QCOMPARE(invoices::percentOf(Decimal(1), Decimal(3)).toString(), QStringLiteral("33.33"));
        QCOMPARE(invoices::percentOf(Decimal(5), Decimal(0)), Decimal(0));
    }

    // The first check that fails is the one reported. The rows for a quantity of 0 and a rate of 0
    // also have an amount of 0, yet expect 2 and 3, so the cause is named before its consequence.
    // Check 4 is left for amounts that only rounding has brought to 0.
    void validateLine_data()
    {
        QTest::addColumn<bool>("item");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("passes") << true << "2" << "12.5" << "25" << 0 << "" << "";
        QTest::newRow("1 no item") << false << "2" << "12.5" << "25" << 1 << " Product Title is Missing" << "dbc_Item";
        QTest::newRow("2 quantity 0") << true << "0" << "12.5" << "0" << 2 << "Product Quantity is Missing" << "txt_Qty";
        QTest::newRow("2 quantity empty") << true << "" << "12.5" << "0" << 2 << "Product Quantity is Missing" << "txt_Qty";
        QTest::newRow("3 rate 0") << true << "2" << "0" << "0" << 3 << "Product Rate is Missing" << "txt_Rate";
        QTest::newRow("4 amount rounds to 0") << true << "0.4" << "1" << "0" << 4
                                              << "Product Amount is Zero. Please Correct the Quantity or Rate..." << "txt_Qty";
    }
    void validateLine()
    {
        QFETCH(bool, item);
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(int, check);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The result carries the number of the failed check, its message and the name of the box
        // to go to. A check of 0, with both texts empty, means the line passes.
        const invoices::Failure f = invoices::validateLine(item, invoices::readBox(qty), invoices::readBox(rate), invoices::readBox(amount));
        QCOMPARE(f.check, check);
        QCOMPARE(f.message, message);
        QCOMPARE(f.focus, focus);
        if (check == 3)
            QCOMPARE(f.title, QStringLiteral("Missing Informtion"));
    }

    // IsValid: the five checks in order, then the mended ones.
    void validateEntry_data()
    {
        // Each row starts from a complete entry and names one change to it, which the test method
        // translates. The complete entry has lines of 25 and 300, a charge of 10 and a discount of
        // 5, so its gross is 335 and its net 330.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("PI complete") << Kind::Purchase << "" << 0 << "" << "";
        QTest::newRow("SI complete") << Kind::Services << "" << 0 << "" << "";
        QTest::newRow("1 SR no account") << Kind::SaleReturn << "account" << 1 << "Please Select The On Account of Head..." << "dbc_Account";
        // A purchase without an account gets past check 1 and is stopped by check 7, with the
        // supplier's own message. Check 7 applies only while something is owed: a later row, with
        // the discount equal to the gross and so a net of 0, passes without a supplier.
        QTest::newRow("1 PI no account: not this check") << Kind::Purchase << "account" << 7 << "Please Select The Supplier..." << "dbc_Account";
        QTest::newRow("2 tomorrow") << Kind::Purchase << "tomorrow" << 2 << "Entry Date Can't Greater then Current Date..." << "dtp_Date";
        QTest::newRow("3 before the session") << Kind::StockIssue << "lastYear" << 3
                                              << "Entry Date Can't Less Than Current Session Start Date..." << "dtp_Date";
        QTest::newRow("3 SI after the session's last day") << Kind::Services << "ended" << 3 << "ended" << "dtp_Date";
        QTest::newRow("4 number") << Kind::SaleReturn << "number" << 4 << "Invalid or Missing V.No." << "txt_ItemCode";
        QTest::newRow("5 no line") << Kind::Services << "lines" << 5 << "Sorry, Empty Detail Of Voucher Not Allowed...." << "txt_ItemCode";
        // 336 is one more than the gross of 335 and is refused. The next row takes exactly 335, so
        // a net of 0 is still allowed.
        QTest::newRow("6 discount above gross") << Kind::SaleReturn << "discount" << 6 << "Discount Can't Greater then Gross Amount..."
                                                << "txt_DiscPercent";
        QTest::newRow("6 net of 0 passes") << Kind::Purchase << "discountAll" << 0 << "" << "";
        QTest::newRow("ST without account passes") << Kind::StockIssue << "account" << 0 << "" << "";
        QTest::newRow("PI net 0 without supplier passes") << Kind::Purchase << "accountAndDiscountAll" << 0 << "" << "";
        QTest::newRow("8 SI without a lookup") << Kind::Services << "noLookup" << 8 << "Please Look Up The Check In V.No. First..." << "txt_CVNo";
        // The number in the box must still be the one that was looked up, otherwise the invoice
        // would go to the stay found before the retyping. The two are compared as numbers, so
        // "003" in the last row still matches the stay with number 3.
        QTest::newRow("8 SI number retyped") << Kind::Services << "retyped" << 8 << "Please Look Up The Check In V.No. First..." << "txt_CVNo";
        QTest::newRow("SI number with leading zeros") << Kind::Services << "zeros" << 0 << "" << "";
    }
    void validateEntry()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, change);
        QFETCH(int, check);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        invoices::Entry e = invoicefx::entry(d, kind);
        const QDate today = QDate::currentDate();
        // Matches both "account" and "accountAndDiscountAll". The discount test further down looks
        // at the end of the word for the same reason, and without its first letter, because that
        // is a small d in one name and a capital in the other.
        if (change.startsWith("account")) e.accountNo = QVariant();
        if (change == "tomorrow") e.date = today.addDays(1);
        // The day before the session starts, which is the nearest date that must be refused
        // whatever the name of the change suggests.
        if (change == "lastYear") e.date = gSessionFrom.addDays(-1);
        if (change == "number") e.voucherNo = "0";
        if (change == "lines") e.lines.clear();
        if (change == "discount") e.discount = Decimal(336);
        if (change.endsWith("iscountAll")) e.discount = Decimal(335);
        if (change == "noLookup") e.checkInId = 0, e.lookedUpNo.clear();
        if (change == "retyped") e.checkInNo = "31";
        if (change == "zeros") e.checkInNo = "003";
        // The session ended three days ago.
        const QDate last = change == "ended" ? today.addDays(-3) : QDate();
        // The message holds a date that depends on the day of the run, so it can't stand in the
        // table and replaces the row's text here. The date is today, which passes check 2 and
        // reaches check 3. In all other rows the last day stays null, which means a session that
        // has not ended.
        if (change == "ended")
            e.date = today, message = QStringLiteral("Entry Date Can't Greater Than The Session End Date %1... The Next Session is Made "
                                     "in Session Information.")
                          .arg(QLocale::c().toString(last, QStringLiteral("dd-MMM-yyyy")));
        // Today and the session's limits are handed in, so the check itself needs neither the
        // clock nor the database.
        const invoices::Failure f = invoices::validateEntry(e, today, {gSessionFrom, last});
        QCOMPARE(f.check, check);
        QCOMPARE(f.message, message);
        QCOMPARE(f.focus, focus);
    }

    void itemLookups()
    {
        // A code is matched by its number and not its text: " 012 " finds 12 and "007" finds 7.
        // What doesn't read as one whole number, such as "7.5" or "1,2", finds nothing instead of
        // being cut to its leading digits as in the number boxes.
        QCOMPARE(invoices::itemByCode(*c, "7")->itemId, d.tea);
        QCOMPARE(invoices::itemByCode(*c, " 012 ")->itemId, d.sugar);
        QVERIFY(!invoices::itemByCode(*c, "30"));            // another type
        QVERIFY(!invoices::itemByCode(*c, "7 OR 1=1"));      // not digits: no item, no statement
        QVERIFY(!invoices::itemByCode(*c, "."));
        QCOMPARE(invoices::itemByCode(*c, "7.")->itemId, d.tea);      // the box's number
        QCOMPARE(invoices::itemByCode(*c, "007")->itemId, d.tea);
        QVERIFY(!invoices::itemByCode(*c, "7.5"));
        QVERIFY(!invoices::itemByCode(*c, "1,2"));
        QVERIFY(!invoices::itemByCode(*c, "99"));
        QCOMPARE(invoices::itemById(*c, d.tea)->sRate, dec("12.5"));
        // The suggested rate depends on the kind: a purchase offers the item's purchase rate, 10,
        // and a services invoice its sale rate, 12.5.
        QCOMPARE(invoices::defaultRate(*c, Kind::Purchase, *invoices::itemById(*c, d.tea)), Decimal(10));
        QCOMPARE(invoices::defaultRate(*c, Kind::Services, *invoices::itemById(*c, d.tea)), dec("12.5"));
        // The stock issue's rate: the most recent purchase line, whatever its session; 0 never bought.
        QCOMPARE(invoices::defaultRate(*c, Kind::StockIssue, *invoices::itemById(*c, d.tea)), Decimal(0));
        auto s = store();
        // Buys tea twice, at 40 and then at 45, so that the latest rate can be told from the first
        // and from the highest price on the item before. Both ask for number 1, and the second is
        // given the next free one.
        for (const char *rate : {"40", "45"}) {
            invoices::Entry e = invoicefx::entry(d, Kind::Purchase);
            e.lines = {invoicefx::line(d.tea, "Tea", "1", rate, 2)};
            // The fixture's charge, discount and cash belong to an invoice of 325. They are
            // cleared so that each purchase is just its one line.
            e.expense = e.discount = e.cash = Decimal(0);
            testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); });
        }
        QCOMPARE(invoices::lastPurchaseRate(*c, d.tea), Decimal(45));
        // Saving a purchase also writes the line's rate into the item itself, so its purchase rate
        // has moved from 10 to 45.
        QCOMPARE(invoices::itemById(*c, d.tea)->pRate, Decimal(45));
    }

    // One invoice of two items with a charge, a discount and cash, per kind: the exact lines.
    void postings_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("party");
        QTest::addColumn<QStringList>("expected");
        // The supplier is credited with 25 + 300 + 10 - 5 = 330, and the cash paid is a second
        // pair of lines on top, not a deduction. Each side comes to 385: 335 + 50 debited, and 5 +
        // 330 + 50 credited.
        QTest::newRow("PI") << Kind::Purchase << invoicefx::kSupplier
                            << QStringList{"510001|Dr|25|PI.No. 1, Tea - 2 @ 12.5|Tea|2|12.5",
                                           "510001|Dr|300|PI.No. 1, Sugar - 3 @ 100|Sugar|3|100",
                                           "510002|Dr|10|PI.No. 1||0|0",
                                           "410003|Cr|5|PI.No. 1||0|0",
                                           "210001|Cr|330|PI.No. 1||0|0",
                                           "110001|Cr|50|PI.No. 1, CASH PAID||0|0",
                                           "210001|Dr|50|PI.No. 1, CASH PAID||0|0"};
        // An issue posts a pair for each item, out of the purchase account and into cost of goods
        // sold, and only the first of the pair carries the item. If both did, the quantity would
        // be counted twice. The charge and the discount get no ledger lines here, though the
        // header keeps them.
        QTest::newRow("ST") << Kind::StockIssue << invoicefx::kCGS
                            << QStringList{"510001|Cr|25|ST.No. 1, Tea - 2 @ 12.5|Tea|2|12.5",
                                           "510004|Dr|25|ST.No. 1, Tea - 2 @ 12.5||0|0",
                                           "510001|Cr|300|ST.No. 1, Sugar - 3 @ 100|Sugar|3|100",
                                           "510004|Dr|300|ST.No. 1, Sugar - 3 @ 100||0|0"};
        QTest::newRow("SR") << Kind::SaleReturn << invoicefx::kCustomer
                            << QStringList{"410001|Dr|25|SR.No. 1, Bashir Stores, Tea - 2 @ 12.5|Tea|2|12.5",
                                           "410001|Dr|300|SR.No. 1, Bashir Stores, Sugar - 3 @ 100|Sugar|3|100",
                                           "410002|Dr|10|SR.No. 1, Bashir Stores||0|0",
                                           "510003|Cr|5|SR.No. 1, Bashir Stores||0|0",
                                           "130002|Cr|330|SR.No. 1, Bashir Stores||0|0"};
        // For the counter sale account the closing credit of 330 goes straight to cash and not to
        // the party. The header still names 130001 as its account, which the test checks for every
        // kind.
        QTest::newRow("SR on 130001 to cash") << Kind::SaleReturn << invoicefx::kCounter
                                              << QStringList{"410001|Dr|25|SR.No. 1, Counter Sale, Tea - 2 @ 12.5|Tea|2|12.5",
                                                             "410001|Dr|300|SR.No. 1, Counter Sale, Sugar - 3 @ 100|Sugar|3|100",
                                                             "410002|Dr|10|SR.No. 1, Counter Sale||0|0",
                                                             "510003|Cr|5|SR.No. 1, Counter Sale||0|0",
                                                             "110001|Cr|330|SR.No. 1, Counter Sale||0|0"};
        // Unlike the other kinds, the item lines here have no voucher number in their remarks. The
        // guests' account is debited with the full 330 and then credited with the 50 received,
        // leaving 280 owed; each side comes to 385.
        QTest::newRow("SI") << Kind::Services << invoicefx::kGuests
                            << QStringList{"410001|Cr|25|Tea - 2 @ 12.5|Tea|2|12.5",
                                           "410001|Cr|300|Sugar - 3 @ 100|Sugar|3|100",
                                           "410002|Cr|10|SI.No. 1, Service Charges||0|0",
                                           "510003|Dr|5|SI.No. 1, Discount||0|0",
                                           "120001|Dr|330|SI.No. 1||0|0",
                                           "110001|Dr|50|SI.No. 1, CASH RECEIVED||0|0",
                                           "120001|Cr|50|SI.No. 1, CASH RECEIVED||0|0"};
    }
    void postings()
    {
        QFETCH(Kind, kind);
        QFETCH(qint64, party);
        QFETCH(QStringList, expected);
        invoices::Entry e = invoicefx::entry(d, kind);
        // The party comes from the row. For a sale return its title is set as well, because the
        // title is written into the remarks of every line.
        e.accountNo = party;
        if (kind == Kind::SaleReturn)
            e.accountTitle = party == invoicefx::kCounter ? "Counter Sale" : "Bashir Stores";
        auto s = store();
        const docs::Saved saved = testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); });
        QCOMPARE(saved.voucherNo, invoices::info(kind).prefix + "-1");
        QCOMPARE(lines(saved.voucherId), expected);
        QCOMPARE(sideTotal(saved.voucherId, "Dr"), sideTotal(saved.voucherId, "Cr"));
        const Recordset v = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {saved.voucherId});
        QCOMPARE(v.decimal(0, "Expense"), Decimal(10));
        QCOMPARE(v.decimal(0, "Discount"), Decimal(5));
        QCOMPARE(v.integer(0, "BankAccountID"), party);
        // The net amount is stored in the header of a purchase and a services invoice only. For an
        // issue and a return it must be null and not 0.
        const bool totals = kind == Kind::Purchase || kind == Kind::Services;
        QCOMPARE(v.isNull(0, "NetAmount"), !totals);
        if (totals)
            QCOMPARE(v.decimal(0, "NetAmount"), Decimal(330));
        if (kind == Kind::SaleReturn)
            QCOMPARE(v.text(0, "Remarks"), QStringLiteral("SR.No. 1"));
        // The header also keeps the stay's number, guest and room, taken from the check-in that
        // was looked up.
        if (kind == Kind::Services) {
            QCOMPARE(v.text(0, "RefVNo"), QStringLiteral("CI-3"));
            QCOMPARE(v.integer(0, "GuestID"), d.guestId);
            QCOMPARE(v.integer(0, "RoomID"), d.roomId);
        }
        if (kind == Kind::Purchase) {
            QCOMPARE(invoices::itemById(*c, d.tea)->pRate, dec("12.5"));
            QCOMPARE(invoices::itemById(*c, d.sugar)->pRate, Decimal(100));
        }
        // The stock: a purchase and a return add, an issue and a services invoice take.
        const Decimal stock = GetItemStock(qint32(d.sugar), QDate::currentDate(), d.session, true);
        // No stock of sugar exists before the save, so the three in the invoice are the whole
        // balance, with a minus where the kind takes from stock.
        QCOMPARE(stock, kind == Kind::Purchase || kind == Kind::SaleReturn ? Decimal(3) : Decimal(-3));

        // The configuration names another cash account since: an update with nothing changed
        // posts the same lines, its cash staying on the till it was posted to.
        invoicefx::account(*c, 110006, "Front Till", 110000);
        // The account has to be in the chart before the configuration names it. configured() is
        // called again for the update and so hands over 110006, while the expected lines still
        // have 110001.
        gCash = 110006;
        testdb::asPress([&] { return invoices::update(*c, s, saved.voucherId, e, invoices::Accounts::configured()); });
        QCOMPARE(lines(saved.voucherId), expected);
    }

    // The rounding cases balance: net = lines + charge - discount exactly.
    void roundingCasesBalance_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("expense");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("net");
        // 0.125 is rounded to 0.12 before it is posted, giving 1001.12. The other kinds here work
        // in whole units: 12.5 becomes 12 for a net of 1013, and the discount of 0.5 becomes 0. If
        // one line used the rounded figure and another the typed one, the two sides would differ
        // by the fraction.
        QTest::newRow("PI charge 0.125") << Kind::Purchase << "0.125" << "0" << "1001.12";
        QTest::newRow("SI discount 125.12") << Kind::Services << "0" << "125.12" << "876";
        QTest::newRow("SI charge 12.5") << Kind::Services << "12.5" << "0" << "1013";
        QTest::newRow("SR discount 0.5") << Kind::SaleReturn << "0" << "0.5" << "1001";
    }
    void roundingCasesBalance()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, expense);
        QFETCH(QString, discount);
        QFETCH(QString, net);
        invoices::Entry e = invoicefx::entry(d, kind);
        // One line of 1001 replaces the fixture's two, and the kind's own precision decides its
        // rounding. The cash is 0, so only the charge and the discount can unbalance the document.
        e.lines = {invoicefx::line(d.tea, "Tea", "1", "1001", invoices::info(kind).places)};
        e.expense = Decimal::leading(expense);
        e.discount = Decimal::leading(discount);
        e.cash = Decimal(0);
        auto s = store();
        const docs::Saved saved = testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); });
        QCOMPARE(sideTotal(saved.voucherId, "Dr"), sideTotal(saved.voucherId, "Cr"));
        QCOMPARE(invoices::totalsOf(e).net.toString(), net);
    }

    // Refused inside the transaction: nothing written.
    void refusals_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // An account of 0 counts as not set, while a number that isn't in the chart is reported
        // with that number. The two have separate messages, and each names the account that the
        // kind needs.
        QTest::newRow("unset sale account") << Kind::Services << "sale"
                                            << "The Sale Account is not Set in the Configuration. The Invoice can't be Saved...";
        QTest::newRow("missing purchase account") << Kind::Purchase << "purchase"
                                                  << "The Purchase Account (999999) does not Exist in the Chart of Accounts. The Invoice can't be Saved...";
        QTest::newRow("unset cost of goods") << Kind::StockIssue << "cgs"
                                             << "The Cost of Goods Sold Account is not Set in the Configuration. The Invoice can't be Saved...";
        QTest::newRow("stay closed since the lookup") << Kind::Services << "closed"
                                                      << "Sorry.. This Check In is Checked Out. The Invoice can't be Saved...";
        QTest::newRow("dated before the check-in day")
            << Kind::Services << "before"
            << QStringLiteral("Entry Date Can't Less Than The Check In Date %1...")
                   .arg(QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")));
        QTest::newRow("item deleted since it was entered") << Kind::Purchase << "item"
                                                           << "The Item (Sugar) does not Exist. The Invoice can't be Saved...";
        QTest::newRow("services: item deleted since it was entered")
            << Kind::Services << "item" << "The Item (Sugar) does not Exist. The Invoice can't be Saved...";
        // Chosen from the posting accounts; made a heading on another desk since: refused as none chosen.
        QTest::newRow("supplier made a heading since it was chosen") << Kind::Purchase << "party" << "Please Select The Supplier...";
        QTest::newRow("services: the stay's party made a heading") << Kind::Services << "party"
                                                                   << "Please Select The On Account of Head...";
        // PostgreSQL: made one on a desk that commits while the save waits.
        QTest::newRow("supplier made a heading at once") << Kind::Purchase << "party at once" << "Please Select The Supplier...";
        QTest::newRow("services: the stay's party made a heading at once") << Kind::Services << "party at once"
                                                                           << "Please Select The On Account of Head...";
    }
    void refusals()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, change);
        QFETCH(QString, message);
        // The row needs two connections with open writes at the same time, one holding its change
        // while the other waits for it.
        if (change == "party at once" && !testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        invoices::Entry e = invoicefx::entry(d, kind);
        // The changes are made to this copy, which is passed to the save; the configured accounts
        // themselves stay as they are.
        invoices::Accounts a = invoices::Accounts::configured();
        if (change == "sale") a.sale = 0;
        if (change == "purchase") a.purchase = 999999;
        if (change == "cgs") a.cgs = 0;
        // The stay is closed after the entry was built, so the entry still carries a valid lookup.
        // Only a fresh reading of the stay during the save can find the check-out.
        if (change == "closed") {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?", {QDateTime::currentDateTime(), d.checkInId});
        }
        // The fixture's stay begins today, so one day back is the nearest date before the
        // check-in.
        if (change == "before")
            e.date = e.date.addDays(-1);
        {
            const testdb::FixtureWrite fixture;
            if (change == "item")
                c->exec("DELETE FROM Items WHERE ItemID = ?", {d.sugar});
            // The change is made over the second connection, as another desk would do it, and is
            // complete before the save starts. The row with "at once" differs just in that the
            // change is still open when the save reaches the account.
            if (change == "party")
                testdb::second()->exec(QStringLiteral("UPDATE Accounts SET AccountNature = 'General' WHERE AccountNo = ?"), {e.accountNo});
        }
        auto s = store();
        const QString heading = QStringLiteral("UPDATE Accounts SET AccountNature = 'General' WHERE AccountNo = ?");
        try {
            // The first function makes the change that is held open and the second is the save
            // that runs into it. A save that looked at the party without waiting would still see a
            // posting account and go through.
            if (change == "party at once")      // the save holds the party while the change is not yet committed
                testdb::whileAWriteWaits([&](db::Connection &desk) { desk.exec(heading, {e.accountNo}); },
                                         [&] { testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", a); }); });
            else
                testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", a); });
            QFAIL("saved");
        } catch (const docrules::Refused &r) {
            // Only Refused is caught, with its full message compared. Any other exception leaves
            // the test method and fails the row, so a database error can't pass for a refusal.
            QCOMPARE(r.message, message);
        }
        // The fixture's check-ins are vouchers too and are left out of the count. It has no ledger
        // lines, so that table must be completely empty.
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo NOT LIKE 'CI-%'"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails"), 0);
    }

    // The database turns down the ledger lines, so the save fails with a db::Error partway. The
    // header and the new purchase rate must go back with it: tea stays at 10 and does not become
    // the 12.5 of the invoice.
    void failureMidSaveLeavesNothing()
    {
        checkinfx::refuseInsertsInto(*c, "VoucherDetails");
        invoices::Entry e = invoicefx::entry(d, Kind::Purchase);
        auto s = store();
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); }));
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'PI-%'"), 0);
        QCOMPARE(invoices::itemById(*c, d.tea)->pRate, Decimal(10));
    }

    void saveTakesTheNumberAndRenamesDefaultRemarks()
    {
        auto s = store();
        invoices::Entry first = invoicefx::entry(d, Kind::Services);
        testdb::asPress([&] { return invoices::saveNew(*c, s, first, "1", invoices::Accounts::configured()); });
        // Another desk took 1: this one saves as 2 and its default remarks follow.
        invoices::Entry e = invoicefx::entry(d, Kind::Services);
        const docs::Saved saved = testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); });
        // The number handed to saveNew is a proposal. As SI-1 exists, the next one is taken, and
        // saveNew changes the caller's entry too, so the remarks in it agree with what was stored.
        QCOMPARE(saved.voucherNo, QStringLiteral("SI-2"));
        QCOMPARE(e.remarks, QStringLiteral("SI.No. 2"));
        QVERIFY(lines(saved.voucherId).contains("120001|Dr|330|SI.No. 2||0|0"));
        // A remark that fits the header but not, with its suffix, the posting column is cut there.
        invoices::Entry longOne = invoicefx::entry(d, Kind::Services);
        // 195 characters fit, but ", Discount" makes 205 and ", CASH RECEIVED" 210, so the
        // postings are cut to 200. The header keeps the whole text, and remarks the clerk has
        // typed are not replaced by the default ones.
        longOne.remarks = QString(195, u'x');
        const docs::Saved third = testdb::asPress([&] { return invoices::saveNew(*c, s, longOne, "3", invoices::Accounts::configured()); });
        QCOMPARE(c->scalar("SELECT Remarks FROM Voucher WHERE VoucherID = ?", {third.voucherId}).toString(), longOne.remarks);
        QCOMPARE(c->scalar("SELECT MAX(LENGTH(Remarks)) FROM VoucherDetails WHERE VoucherID = ?", {third.voucherId}).toInt(), 200);
    }

    // The update refuses a line on an item deleted since, as the save does, and keeps what was posted.
    void updateRefusesMissingItem()
    {
        auto s = store();
        invoices::Entry e = invoicefx::entry(d, Kind::Purchase);
        // Saves tea alone. Soap then joins only in the entry and has no ledger line yet when it is
        // deleted, so the update is the first to meet the missing item.
        e.lines.removeLast();
        const qint64 id = testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); }).voucherId;
        const QStringList before = lines(id);
        e.lines << invoicefx::line(d.soap, "Soap", "1", "5", invoices::info(Kind::Purchase).places);
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM Items WHERE ItemID = ?", {d.soap});
        }
        try {
            testdb::asPress([&] { return invoices::update(*c, s, id, e, invoices::Accounts::configured()); });
            QFAIL("updated");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, QStringLiteral("The Item (Soap) does not Exist. The Invoice can't be Saved..."));
        }
        // The old lines must still be there word for word. An update that removed them before
        // checking the new ones, without taking that back, would leave the invoice empty.
        QCOMPARE(lines(id), before);
    }

    void updateAndDelete()
    {
        auto s = store();
        invoices::Entry e = invoicefx::entry(d, Kind::Services);
        const qint64 id = testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); }).voucherId;
        // Without sugar, discount and cash only tea and the charge remain: 25 + 10 = 35. The
        // update must drop the discount and cash lines altogether and not leave them with an
        // amount of 0.
        e.lines.removeLast();
        e.discount = Decimal(0);
        e.cash = Decimal(0);
        docs::DocumentStore editor(*c, d.session, 7);
        testdb::asPress([&] { return invoices::update(*c, editor, id, e, invoices::Accounts::configured()); });
        QCOMPARE(lines(id), (QStringList{"410001|Cr|25|Tea - 2 @ 12.5|Tea|2|12.5", "410002|Cr|10|SI.No. 1, Service Charges||0|0",
                                         "120001|Dr|35|SI.No. 1||0|0"}));
        const Recordset v = c->query("SELECT VoucherNo, ModifyID, NetAmount FROM Voucher WHERE VoucherID = ?", {id});
        QCOMPARE(v.text(0, "VoucherNo"), QStringLiteral("SI-1"));
        QCOMPARE(v.integer(0, "ModifyID"), 7);
        QCOMPARE(v.decimal(0, "NetAmount"), Decimal(35));

        // Settled by a check-out: neither updated nor deleted.
        {
            const testdb::FixtureWrite fixture;
            // A row of the check-in that refers to this invoice is what makes it settled. It is
            // put in directly, without a real check-out.
            c->exec("INSERT INTO VoucherDetails2 (VoucherID, GuestID, Type, RefVoucherID) VALUES (?, ?, 2, ?)", {d.checkInId, d.guestId, id});
        }
        QVERIFY(invoices::isSettled(*c, id));
        QVERIFY_THROWS_EXCEPTION(docrules::Refused, testdb::asPress([&] { return invoices::update(*c, editor, id, e, invoices::Accounts::configured()); }));
        QVERIFY_THROWS_EXCEPTION(docrules::Refused, testdb::asPress([&] { return invoices::remove(*c, editor, id); }));
        {
            // With the reference gone the same delete goes through, so it was the settlement alone
            // that stopped it. The delete takes the header and its ledger lines together.
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM VoucherDetails2");
        }
        testdb::asPress([&] { return invoices::remove(*c, editor, id); });
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'SI-%'"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails"), 0);
    }

    // A transfer of the party's lines takes the headers that name it along: the services invoice
    // stays on its stay's bill, and an update with nothing changed keeps the account it moved to.
    void transferKeepsHeaderAndLinesTogether()
    {
        invoicefx::account(*c, 120009, "Guests Ledger Two", 120000);
        auto s = store();
        invoices::Entry e = invoicefx::entry(d, Kind::Services);
        // Without cash the invoice has one line on the guests' account, which is why the transfer
        // is expected to return 1. With it there would be a debit of 330 and a credit of 50.
        e.cash = Decimal(0);
        const qint64 id = testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); }).voucherId;
        transfer::Criteria session;
        session.session = d.session;
        QCOMPARE(testdb::asPress([&] { return transfer::transferTransactions(invoicefx::kGuests, 120009, session); }), 1);
        // Asks the check-out's own lookup whether the invoice is on the stay's bill, with its
        // amount and the new account. It queries again at each call, so it serves both after the
        // transfer and after the update.
        const auto onBill = [&] {
            const QList<checkout::Linked> rows =
                checkout::linkedDocuments(*c, d.checkInId, 0).services;
            return rows.size() == 1 && rows[0].voucherId == id && rows[0].amount == Decimal(330) && rows[0].partyAccount == 120009;
        };
        QVERIFY(onBill());
        QCOMPARE(c->scalar("SELECT BankAccountID FROM Voucher WHERE VoucherID = ?", {id}).toLongLong(), 120009);
        // The window's entry reads the header's account again.
        e.accountNo = c->scalar("SELECT BankAccountID FROM Voucher WHERE VoucherID = ?", {id});
        testdb::asPress([&] { return invoices::update(*c, s, id, e, invoices::Accounts::configured()); });
        QVERIFY(lines(id).contains("120009|Dr|330|SI.No. 1||0|0"));
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails WHERE AccountNo = 120001"), 0);
        QVERIFY(onBill());
    }

    // A services invoice stores its stay's check-in time, by which it is shown again.
    void servicesInvoiceStoresItsStay()
    {
        // Another session has a stay with the same number CI-3 and the same guest, so number and
        // guest alone can't tell the two apart. The check-in time has to decide.
        const qint32 old = checkinfx::otherSession(*c);
        const qint64 olderStay = checkinfx::voucher(*c, "CI-3", old, d.roomId, d.guestId, QDateTime(QDate::currentDate(), QTime(8, 0)));
        invoices::Entry e = invoicefx::entry(d, Kind::Services);
        e.checkInId = olderStay;
        docs::DocumentStore st(*c, d.session, 1);
        const qint64 id = testdb::asPress([&] { return invoices::saveNew(*c, st, e, "1", invoices::Accounts::configured()); }).voucherId;
        const Recordset row = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {id});
        // In a services invoice the header's CheckOutDate holds the time the stay began, 8:00
        // here. On the check-in's own voucher the same column means that the stay is closed.
        QCOMPARE(row.dateTime(0, "CheckOutDate"), QDateTime(QDate::currentDate(), QTime(8, 0)));
        QCOMPARE(stays::stayOfDocument(*c, "CI-3", d.guestId, row.dateTime(0, "CheckOutDate"), QDate::currentDate())
                     .integer(0, "VoucherID"),
                 olderStay);
    }

    // An invoice is read by what it posted: its item lines are its lines with an item on its side,
    // whatever item account the configuration names now, and a charge or discount posted to the
    // item account is none of them. The grid, the bill and the stock keep them, and an update of
    // the grid as shown keeps them in the ledger.
    void itemLinesAsPosted_data()
    {
        // Two situations are crossed with the kinds: the configured item account changes after the
        // save, or the charge and discount accounts are the item account from the start. An issue
        // appears only in the first, as it posts no charge or discount.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("chargesOnItemAccount");
        QTest::addColumn<QString>("stock");   // Sugar's after the invoice
        QTest::newRow("PI, purchase account changed") << Kind::Purchase << false << "3";
        QTest::newRow("ST, purchase account changed") << Kind::StockIssue << false << "-3";
        QTest::newRow("SR, sale account changed") << Kind::SaleReturn << false << "3";
        QTest::newRow("SI, sale account changed") << Kind::Services << false << "-3";
        QTest::newRow("PI, charges on the purchase account") << Kind::Purchase << true << "3";
        QTest::newRow("SR, charges on the sale account") << Kind::SaleReturn << true << "3";
        QTest::newRow("SI, charges on the sale account") << Kind::Services << true << "-3";
    }
    void itemLinesAsPosted()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, chargesOnItemAccount);
        QFETCH(QString, stock);
        // This must come before the save, so that the charge and the discount are posted to the
        // same account as the items. The change of the item accounts further down must come after
        // it, so that the stored lines and the configuration disagree.
        if (chargesOnItemAccount) {
            gPurchaseExpenseAccount = gPurchaseDiscountAccount = invoicefx::kPurchase;
            gSaleExpenseAccount = gSaleDiscountAccount = invoicefx::kSale;
        }
        invoices::Entry e = invoicefx::entry(d, kind);
        auto s = store();
        const qint64 id = testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); }).voucherId;
        if (!chargesOnItemAccount) {
            invoicefx::account(*c, 590001, "Purchases B", 590000);
            invoicefx::account(*c, 490001, "Sales B", 490000);
            gPurchaseAccount = 590001;
            gSaleAccount = 490001;
        }
        const QStringList items{"Tea|2|25", "Sugar|3|300"};
        // Reads the stored item lines afresh at each call and is used before and after the update.
        // A charge taken for an item line would show up as a third entry.
        auto shown = [&] {
            QStringList out;
            for (const invoices::Line &l : invoices::storedLines(*c, kind, id))
                out << QStringLiteral("%1|%2|%3").arg(l.name, l.qty.toString(), l.amount.toString());
            return out;
        };
        QCOMPARE(shown(), items);
        const Recordset bill = invoices::printRows(*c, kind, 0, id, QString());
        QStringList printed;
        for (int r = 0; r < bill.rowCount(); ++r)
            printed << QStringLiteral("%1|%2|%3").arg(bill.text(r, "ItemName"), bill.decimal(r, "Qty").toString(),
                                                      bill.decimal(r, "ActualAmount").toString());
        QCOMPARE(printed, items);
        QCOMPARE(GetItemStock(qint32(d.sugar), QDate::currentDate(), d.session, true).toString(), stock);

        // The clerk updates the invoice as reopened: its item lines stay in the ledger.
        e.lines = invoices::storedLines(*c, kind, id);
        docs::DocumentStore editor(*c, d.session, 7);
        testdb::asPress([&] { return invoices::update(*c, editor, id, e, invoices::Accounts::configured()); });
        QCOMPARE(shown(), items);
        // Two lines with an item means that the update replaced the old ones and did not add to
        // them. It holds for an issue as well, since the second line of each pair has no item.
        QCOMPARE(checkinfx::count(*c, "SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ? AND ItemID IS NOT NULL", {id}), 2);
        QCOMPARE(GetItemStock(qint32(d.sugar), QDate::currentDate(), d.session, true).toString(), stock);
    }

    // The bills' rows per kind and style.
    void printRows_data()
    {
        // The column names and their order are fixed, because the bill templates find their fields
        // by them. The kind decides the party's column and whether there is a warranty, and the
        // template decides between the English and the Urdu item name.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("templ");
        QTest::addColumn<QString>("columns");
        const QString head = "VoucherID,VoucherDate,VoucherNo,";
        const QString tail = ",Expense,Discount,ItemID,";
        QTest::newRow("PI English") << Kind::Purchase << 0 << int(invoices::Template::SlipA)
                                    << head + "BankAccountTitle" + tail + "ItemName,Qty,Rate,ActualAmount,CompanyLogo";
        // A style number has a meaning only within its kind: 1 is the Urdu slip for an issue but
        // the second English one for a return. For a services invoice Urdu is 2, and -1, no style
        // chosen, falls back to the first slip.
        QTest::newRow("ST Urdu") << Kind::StockIssue << 1 << int(invoices::Template::SlipB)
                                 << head + "BankAccountTitle" + tail + "ItemNameUrdu,Qty,Rate,ActualAmount,CompanyLogo";
        QTest::newRow("SR English B") << Kind::SaleReturn << 1 << int(invoices::Template::SlipC)
                                      << head + "CustomerName" + tail + "ItemName,Qty,Rate,ActualAmount,CompanyLogo,Warranty";
        QTest::newRow("SI Urdu") << Kind::Services << 2 << int(invoices::Template::SlipB)
                                 << head + "GuestName" + tail + "ItemNameUrdu,Qty,Rate,ActualAmount,CompanyLogo,Warranty";
        QTest::newRow("SI no style") << Kind::Services << -1 << int(invoices::Template::SlipA)
                                     << head + "GuestName" + tail + "ItemName,Qty,Rate,ActualAmount,CompanyLogo,Warranty";
    }
    void printRows()
    {
        QFETCH(Kind, kind);
        QFETCH(int, style);
        QFETCH(int, templ);
        QFETCH(QString, columns);
        QCOMPARE(int(invoices::printTemplate(kind, style)), templ);
        invoices::Entry e = invoicefx::entry(d, kind);
        auto s = store();
        const qint64 id = testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); }).voucherId;
        // No company row: the bill still has its lines.
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM CompanyInfo");
        }
        // The warranty text has an apostrophe and must come back unchanged in the rows that carry
        // it.
        const Recordset rows = invoices::printRows(*c, kind, style, id, "6 months' warranty");
        QCOMPARE(rows.columns().join(u','), columns);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.decimal(1, "ActualAmount"), Decimal(300));
        // A column that isn't there has a negative index. The text is checked only where the kind
        // or the template has that column; the exact list was compared above.
        if (rows.columnIndex("Warranty") >= 0)
            QCOMPARE(rows.text(0, "Warranty"), QStringLiteral("6 months' warranty"));
        if (rows.columnIndex("ItemNameUrdu") >= 0)
            QCOMPARE(rows.text(0, "ItemNameUrdu"), QString::fromUtf8("چائے"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the generated .moc has to be included
// after it, or the test's meta-object would be missing at link time.
MARLO_DB_TEST_MAIN(TestInvoiceRules)
#include "tst_invoices_rules.moc"

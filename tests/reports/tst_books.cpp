// The account books' rows on both engines: the openings at From, the ledger's whole days and
// party columns, the day book's receipts and payments by position in each style, and the daily
// vouchers' filters, with amounts exact.
#include "books.h"
#include "decimal.h"
#include "records.h"
#include "reportfixture.h"
#include "testdb.h"

#include <QTest>

using namespace books;
using testsupport::amountsAt;
using testsupport::column;

namespace {

// kStart is also the SessionFrom that init() gives session 1, so tests dated around it check the
// session's edge. kDay lies well inside the session.
const QDate kStart(2026, 7, 1), kDay(2026, 12, 14);

// One voucher line to be posted. The sign of the amount picks the side, so "-4500.75" becomes a
// credit of 4500.75. The amount stays text so that no fraction goes through a double on its way to
// addLine. An item left out is an invalid QVariant.
struct Line {
    qint64 account;
    QString amount;   // positive: debit, negative: credit
    QVariant item = {};
};

// Each row as its cells joined by "|", the amounts (columns 6 and 7 unless said) exact.
QStringList rowsOf(const Recordset &rs, QList<int> amounts = {5, 6})
{
    // The positions in amounts count from 0, so the default {5, 6} means the sixth and seventh
    // columns.
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList cells;
        // The NULL test comes first, so a NULL amount gives an empty cell and can't be mistaken
        // for a real 0. Column 1 is read as a date and time and formatted here, which keeps the
        // expected text the same whatever form the engine returns.
        for (int c = 0; c < rs.columnCount(); ++c)
            cells << (rs.value(r, c).isNull()  ? QString()
                      : amounts.contains(c)    ? Decimal::fromVariant(rs.value(r, c)).toString()
                      : c == 1                 ? rs.dateTime(r, "VoucherDate").toString("dd HH:mm")
                                               : rs.value(r, c).toString());
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

// Qt Test calls init() before each test function and each of its data rows. Most tests therefore
// start from a new database and post their own vouchers, while three read-only ones keep a fixture
// between rows. Expected amounts are compared as decimal text.
class TestBooks : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // S1 is the key of the session row that init() updates. S2 is filled from the key of the row
    // init() inserts, and it stays valid while a shared fixture is reused.
    qint32 S1 = 1, S2 = 0;

    // Detail accounts take the voucher lines in these tests; "General" is passed for the groups
    // above them.
    void account(qint64 no, const QString &title, qint64 parent, const QString &nature = "Detail")
    {
        testsupport::addAccount({.no = no, .title = title, .parent = parent, .nature = nature});
    }
    // A NULL amount still writes a balance row, which is a different case from writing no row at
    // all. openings() tests both.
    void opening(qint64 account, const QVariant &amount, qint32 session = 1) { testsupport::setOpening(session, account, amount); }
    // Posts one voucher with its lines in the order given. The lines are not checked for balance
    // here, so each caller must pass debits and credits that cancel out.
    qint64 post(const QString &no, const QDateTime &when, const QList<Line> &lines, int readOnly = 0, qint32 session = 1,
                const QVariant &party = {})
    {
        // The header amount is 900 and the serial SN-1 for every voucher, whatever its lines add
        // up to. ledgerB() relies on this to tell the header's amount from a line's.
        const qint64 id = testsupport::addVoucher(no, session, when, {{"ReadOnly", readOnly}, {"BankAccountID", party}, {"Amount", 900},
                                                                      {"SerialNo", "SN-1"}});
        for (const Line &l : lines) {
            // The side is read from the text: "-300" gives "Cr" and "300", and "1000" gives "Dr"
            // and stays as it is. The remark is built from the voucher number, so ledger() can
            // expect "CI-1 line".
            const bool debit = !l.amount.startsWith(u'-');
            testsupport::addLine(id, l.account, debit ? "Dr" : "Cr", debit ? l.amount : l.amount.mid(1), l.item, {}, {}, no + " line");
        }
        return id;
    }
    static QDateTime at(const QDate &d, int h, int m = 0) { return {d, QTime(h, m)}; }

    // The day book's vouchers on kDay: CR 1000, CP 300, an SI debiting cash 500, a JV crediting it 200.
    void dayBookVouchers()
    {
        // The times rise in posting order, and the expected rows follow them. The first two are
        // cash vouchers, which the books show by their other account; the last two appear by their
        // own line on 110001.
        post("CR-1", at(kDay, 9), {{110001, "1000"}, {410001, "-1000"}});
        post("CP-1", at(kDay, 10), {{510001, "300"}, {110001, "-300"}});
        post("SI-1", at(kDay, 11), {{110001, "500"}, {410001, "-500"}});
        post("JV-1", at(kDay, 12), {{510001, "200"}, {110001, "-200"}});
    }
    // From and To are the same day, so the book covers exactly kDay. With all set the result is
    // the day book; without it, only cash vouchers are listed.
    BookFilters book(bool all = true) const { return {S1, kDay, kDay, 110001, all}; }

    // The daily vouchers' lines on kDay: cash payments numbered 1, 9 and 10, an inventory voucher,
    // another session's voucher and one at midnight after kDay.
    void dailyVoucherLines()
    {
        post("CR-1", at(kDay, 9), {{110001, "1000"}, {410001, "-1000"}});
        post("CP-1", at(kDay, 10), {{510001, "300"}, {110001, "-300"}});
        // 511001 sits under 511000, which sits under 510000. The line is thus two levels below
        // 510000, and the parent filter row expects it to be left out.
        post("CP-9", at(kDay, 10), {{511001, "30"}, {110001, "-30"}});
        // Numbers 9 and 10 show which order a query uses: as text CP-10 comes before CP-9, in
        // posting order after it. All three payments share the time 10:00, so the time alone can't
        // order them.
        post("CP-10", at(kDay, 10), {{510001, "3.5"}, {110001, "-3.5"}});
        // The only voucher here with ReadOnly 1, and the only one expected under Kinds::Inventory.
        // Its time of 23:59 checks that To covers the whole day.
        post("SI-1", at(kDay, 23, 59), {{120001, "500"}, {410001, "-500"}}, 1);
        // Posted after SI-1 but timed at noon, so when no session is given it must be listed
        // before SI-1.
        post("JV-1", at(kDay, 12), {{510001, "200"}, {110001, "-200"}}, 0, S2);
        post("JV-2", at(kDay.addDays(1), 0), {{510001, "1"}, {110001, "-1"}});
    }

    // Test functions whose rows only read one fixture share it: a fresh database per row costs
    // more than the rows themselves on PostgreSQL.
    QByteArray m_shared;

private slots:
    // A function name left over from an earlier run of this object would make init() skip its
    // setup, so the name is cleared first.
    void initTestCase() { m_shared.clear(); }

    void init()
    {
        const QByteArray function = QTest::currentTestFunction();
        // Only functions that write nothing may be named here. A row that posted a voucher would
        // leave it in the database for the next row to find.
        const bool reads = function == "dailyVouchers" || function == "dayBook" || function == "dayBookSubreports";
        // A later row of the same function keeps the connection, S2 and the vouchers of the first
        // row.
        if (reads && m_shared == function)
            return;
        // For a function that writes, the name is stored as empty, so its next row builds a new
        // database too.
        m_shared = reads ? function : QByteArray();
        c = &testdb::fresh();
        {
            // The guard lives until the end of its braces, so it covers this write and nothing
            // after it.
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionTitle = 'S1', SessionFrom = ?, SessionTo = ? WHERE SessionID = ?",
                    {QDateTime(kStart, QTime(0, 0)), QDateTime(QDate(2027, 6, 30), QTime(0, 0)), S1});
        }
        // The new session is not the current one. Tests post to it to prove that a query keeps to
        // the session it was given.
        S2 = testdb::asFixture([&] { return qint32(c->insertReturning("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession) VALUES (2, 'S2', 0)",
                                                                      {}, "SessionID")); });
        // These accounts must exist before the vouchers at the end of init() are posted on them.
        // 110001 and 120001 are not added here because the fresh database already holds them.
        account(410000, "Room Income", 400000, "General");
        account(410001, "Room Rent", 410000);
        account(510000, "Expenses Group", 500000, "General");
        account(510001, "Salaries", 510000);
        account(511000, "Staff Costs", 510000, "General");
        account(511001, "Staff Meals", 511000);
        {
            const testdb::FixtureWrite fixture;
            // With every balance row gone, a test that calls no opening() really has the "no row"
            // case.
            c->exec("DELETE FROM SessionBalances");
        }
        if (function == "dailyVouchers")
            dailyVoucherLines();
        else if (reads)
            dayBookVouchers();
    }

    // ---- openings ----

    void openings_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QVariant>("row");          // the session-balance row's OpeningBal; invalid: no row
        QTest::addColumn<int>("without");
        QTest::addColumn<QString>("expected");
        // Zero and Balance differ only when From is the session start and there is no balance row.
        // Zero then gives 0, while Balance falls back on the vouchers dated before From.
        const int zero = int(WithoutRow::Zero), balance = int(WithoutRow::Balance);
        // Lines: 40 dated the day before the session start (still in the session), 700 on its first day.
        QTest::newRow("start, a row") << kStart << QVariant("5000") << zero << "5000";
        QTest::newRow("start, a row, cash") << kStart << QVariant("5000") << balance << "5000";
        QTest::newRow("start, no row") << kStart << QVariant() << zero << "0";
        // The 40 posted the day before the start is all there is before From, so it becomes the
        // opening. Where a row exists, the 5000 stands alone and the 40 is not added.
        QTest::newRow("start, no row, cash: the balance") << kStart << QVariant() << balance << "40";
        // This QVariant is valid but null, so openings() does write a row, with NULL in it. It
        // must count as 0.
        QTest::newRow("start, NULL") << kStart << QVariant(QMetaType(QMetaType::QString)) << zero << "0";
        // 5000 from the row, plus 40 from before the start, plus 700 from the first day, makes
        // 5740. Once From is past the start, the session's earlier-dated voucher counts as well.
        QTest::newRow("a day later") << kStart.addDays(1) << QVariant("5000") << zero << "5740";
        QTest::newRow("a day later, no row") << kStart.addDays(1) << QVariant() << zero << "740";
        QTest::newRow("a day later, cash") << kStart.addDays(1) << QVariant("5000.25") << balance << "5740.25";
    }
    void openings()
    {
        QFETCH(QDate, from);
        QFETCH(QVariant, row);
        QFETCH(int, without);
        QFETCH(QString, expected);
        // isValid() is true for the typed null, so only the "no row" cases skip this. Testing
        // isNull() instead would turn the NULL case into a second "no row" case.
        if (row.isValid()) opening(120001, row);
        // The other session has its own opening on the same account; if it leaked in, each
        // expected sum would be off by 999.
        opening(120001, "999", S2);
        post("JV-1", at(kStart.addDays(-1), 12), {{120001, "40"}, {410001, "-40"}});
        // Together with JV-3 this gives the first day's 700: 1000 debit less 300 credit. The late
        // hour checks that all of the day before From is counted.
        post("JV-2", at(kStart, 23, 30), {{120001, "1000"}, {410001, "-1000"}});
        post("JV-3", at(kStart, 8), {{410001, "300"}, {120001, "-300"}});
        post("JV-4", at(kStart.addDays(1), 0), {{120001, "7"}, {410001, "-7"}});   // From itself: not in the opening
        post("JV-5", at(kStart, 9), {{120001, "9"}, {410001, "-9"}}, 0, S2);       // another session
        QList<Recordset> rows;
        // The opening takes more than one result set, run in the order openingSQL gives them and
        // put together by openingOf.
        for (const Statement &s : openingSQL(120001, S1, from, WithoutRow(without))) rows << s.run(*c);
        QCOMPARE(openingOf(rows).toString(), expected);
    }

    // ---- the ledger ----

    void ledger()
    {
        post("CI-1", at(kDay, 14), {{120001, "4500"}, {410001, "-4500"}});
        // Late in the evening of To, so a bound at To's midnight would lose it. CO-2 and CO-3 lie
        // just outside the day, at the next midnight and one minute before the day begins.
        post("CO-1", at(kDay, 23, 30), {{110001, "4500.75"}, {120001, "-4500.75"}});
        post("CO-2", at(kDay.addDays(1), 0), {{110001, "100"}, {120001, "-100"}});
        post("CO-3", at(kDay.addDays(-1), 23, 59), {{110001, "100"}, {120001, "-100"}});
        post("CO-4", at(kDay, 15), {{110001, "5"}, {120001, "-5"}}, 0, S2);
        const Recordset rs = ledgerSQL({S1, 120001, kDay, kDay}).run(*c);
        // PostgreSQL folds unquoted column names to lower case, so the names are compared in lower
        // case on both engines. Their order is part of the check.
        QCOMPARE(rs.columns().join(u',').toLower(),
                 QString("voucherid,voucherdate,voucherno,accountno,accounttitle,opening,debit,credit,drorcr,remarks"));
        QCOMPARE(rowsOf(rs, {5, 6, 7}), (QStringList{"1|14 14:00|CI-1|120001|Guests Ledger|0|4500|0|Dr|CI-1 line",
                                                     "2|14 23:30|CO-1|120001|Guests Ledger|0|0|4500.75|Cr|CO-1 line"}));
    }

    // Two lines of one document on the account come in the order of their keys, also after the
    // first was rewritten (PostgreSQL then stores it after the second, as a restore may).
    void ledgerLinesOfOneDocumentByKey()
    {
        // Both lines on 120001 share voucher, date and account, so only their keys can order them.
        // The line on 410001 brings the voucher to zero: 70 - 30 - 40.
        post("JV-5", at(kDay, 16), {{120001, "70"}, {120001, "-30"}, {410001, "-40"}});
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE VoucherDetails SET Remarks = 'first' WHERE VoucherDetailID ="
                    " (SELECT MIN(VoucherDetailID) FROM VoucherDetails WHERE AccountNo = 120001)");
        }
        // The amounts are found by column name because the two ledgers place Debit and Credit at
        // different positions.
        for (const Recordset &rs : {ledgerSQL({S1, 120001, kDay, kDay}).run(*c), ledgerBSQL({S1, 120001, kDay, kDay}).run(*c)}) {
            QCOMPARE(amountsAt(rs, rs.columnIndex("Debit")), (QStringList{"70", "0"}));
            QCOMPARE(amountsAt(rs, rs.columnIndex("Credit")), (QStringList{"0", "30"}));
        }
    }

    void ledgerCaption_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("caption");
        // When From equals To the caption has one date after "Dated"; otherwise it gives both ends
        // of the range.
        QTest::newRow("one day") << kDay << "Account Title : 110001 - Cash in Hand,  Dated :14-Dec-2026";
        QTest::newRow("a range") << kStart << "Account Title : 110001 - Cash in Hand,  From : 01-Jul-2026 To 14-Dec-2026";
    }
    void ledgerCaption()
    {
        QFETCH(QDate, from);
        QFETCH(QString, caption);
        // The namespace is needed: inside the class, the plain name would find this test method
        // and not the function under test.
        QCOMPARE(books::ledgerCaption("110001", "Cash in Hand", from, kDay), caption);
    }

    // Two lines run through both steps of this ledger: a bill with a party and an item, and a
    // receipt with neither. Each expected list therefore pairs a filled value with an empty one,
    // or shows a value common to both lines.
    void ledgerB()
    {
        account(610001, "Raza Traders", 120000);
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Accounts SET NameUrdu = 'Raza', ZaminName1 = 'Guarantor One', ZaminAddress2 = 'Lahore', Remarks = 'Mall Road'"
                    " WHERE AccountNo = 610001");
        }
        const qint64 item = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Items (ItemName, ItemNameUrdu, ItemCode, Discontinue) VALUES ('Fan', 'Pankha', 7, 0)",
                                                                              {}, "ItemID"); });
        // The party goes in the header's BankAccountID while the line stays on 120001, so the
        // party columns must be looked up from the header.
        post("SI-1", at(QDate(2026, 7, 5), 10), {{120001, "900", item}, {410001, "-900"}}, 0, S1, 610001);
        post("CR-1", at(kDay, 10), {{110001, "250.5"}, {120001, "-250.5"}});
        {
            const testdb::FixtureWrite fixture;
            // With no company row at all, both lines must still come back. Joining CompanyInfo
            // directly would return nothing.
            c->exec("DELETE FROM CompanyInfo");
        }
        const Recordset lines = ledgerBSQL({S1, 120001, kStart, kDay}).run(*c);
        QCOMPARE(lines.rowCount(), 2);
        QCOMPARE(lines.columnCount(), 31);
        // ledgerBRows adds four columns to the query's 31: the logo, the day, the month and the
        // closing text, at positions 31 to 34. The apostrophe must come through unchanged.
        const Recordset rs = ledgerBRows(lines, QByteArray("logo"), "Owner's warranty");
        QCOMPARE(rs.columnCount(), 35);
        // The party of the header account, or none; the item or none; the amounts by side.
        QCOMPARE(column(rs, 4), (QStringList{"Raza Traders", ""}));
        QCOMPARE(column(rs, 5), (QStringList{"Raza", ""}));
        QCOMPARE(column(rs, 9), (QStringList{"Mall Road", ""}));
        QCOMPARE(column(rs, 10), (QStringList{"Guarantor One", ""}));
        QCOMPARE(column(rs, 19), (QStringList{"Lahore", ""}));
        // This is the header's amount, so the receipt shows 900 too, although its line is 250.5.
        QCOMPARE(amountsAt(rs, 20), (QStringList{"900", "900"}));
        QCOMPARE(column(rs, 21), (QStringList{"SN-1", "SN-1"}));
        QCOMPARE(column(rs, 28), (QStringList{"Pankha", ""}));
        // The receipt has no item, so this column must be a true NULL, which a comparison of texts
        // might not tell from an empty string.
        QVERIFY(rs.value(1, 27).isNull());
        QCOMPARE(amountsAt(rs, 29), (QStringList{"900", "0"}));
        QCOMPARE(amountsAt(rs, 30), (QStringList{"0", "250.5"}));
        QCOMPARE(column(rs, 31), (QStringList{"logo", "logo"}));
        // The day has no leading zero, but the month in the next check does: 5 July gives "5" and
        // "07-July".
        QCOMPARE(column(rs, 32), (QStringList{"5", "14"}));
        QCOMPARE(column(rs, 33), (QStringList{"07-July", "12-December"}));
        QCOMPARE(column(rs, 34), (QStringList{"Owner's warranty", "Owner's warranty"}));
        // The company rows do not change the lines: none or two, each line once.
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO CompanyInfo (CompanyName) VALUES ('A')");
            c->exec("INSERT INTO CompanyInfo (CompanyName) VALUES ('B')");
        }
        // Two company rows joined to two lines would give four rows; the count must stay at two.
        QCOMPARE(ledgerBSQL({S1, 120001, kStart, kDay}).run(*c).rowCount(), 2);
        QCOMPARE(companyLogoSQL().run(*c).rowCount(), 2);
    }

    void monthNo_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("month");
        // The two-digit month number in front makes the text sort in calendar order, with
        // "07-July" before "12-December".
        QTest::newRow("5 Jul") << QDate(2026, 7, 5) << "07-July";
        QTest::newRow("31 Dec") << QDate(2026, 12, 31) << "12-December";
    }
    void monthNo()
    {
        QFETCH(QDate, day);
        QFETCH(QString, month);
        QCOMPARE(books::monthNo(day), month);
    }

    // ---- the cash and day book ----

    void dayBook_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("sixth");
        QTest::addColumn<QStringList>("seventh");
        QTest::addColumn<int>("columns");
        // By date: CR 1000 received, CP 300 paid, SI's cash 500 received, JV's cash 200 paid.
        const QStringList payments{"0", "300", "0", "200"}, receipts{"1000", "0", "500", "0"};
        // Style A puts payments in the sixth column and receipts in the seventh; the other styles
        // have them the other way round. C and D also return a tenth column.
        QTest::newRow("Style A") << int(BookStyle::A) << payments << receipts << 9;
        QTest::newRow("Style B") << int(BookStyle::B) << receipts << payments << 9;
        QTest::newRow("Style C") << int(BookStyle::C) << receipts << payments << 10;
        QTest::newRow("Style D") << int(BookStyle::D) << receipts << payments << 10;
    }
    // Each style lists the same vouchers in the same order. Only the places of the two amounts and
    // the number of columns change.
    void dayBook()
    {
        QFETCH(int, style);
        QFETCH(QStringList, sixth);
        QFETCH(QStringList, seventh);
        QFETCH(int, columns);
        const Recordset rs = cashBookSQL(book(), BookStyle(style)).run(*c);
        QCOMPARE(rs.columnCount(), columns);
        QCOMPARE(column(rs, 2), (QStringList{"CR-1", "CP-1", "SI-1", "JV-1"}));
        // CR-1 and CP-1 appear by their contra accounts, where a credit means cash received: the
        // 1000 credited to 410001 is a receipt. SI-1 and JV-1 appear by the cash line itself,
        // where a debit means received.
        QCOMPARE(column(rs, 3), (QStringList{"410001", "510001", "110001", "110001"}));
        QCOMPARE(amountsAt(rs, 5), sixth);
        QCOMPARE(amountsAt(rs, 6), seventh);
        // The tenth column of styles C and D exists but holds NULL in each row.
        if (columns == 10)
            for (int r = 0; r < rs.rowCount(); ++r) QVERIFY(rs.value(r, 9).isNull());
        // The cash book: only the cash vouchers' lines on other accounts.
        QCOMPARE(column(cashBookSQL(book(false), BookStyle(style)).run(*c), 2), (QStringList{"CR-1", "CP-1"}));
    }

    void dayBookSubreports_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("position");
        // Style B has the amount in the sixth column and style D in the seventh, for income and
        // expense alike.
        QTest::newRow("Style B") << int(BookStyle::B) << 5;
        QTest::newRow("Style D") << int(BookStyle::D) << 6;
    }
    void dayBookSubreports()
    {
        QFETCH(int, style);
        QFETCH(int, position);
        // The column not used must hold 0 in each row, so the amount can't show up on both sides.
        const int other = position == 5 ? 6 : 5;
        const Recordset income = incomeSQL(book(), BookStyle(style)).run(*c), expense = expenseSQL(book(), BookStyle(style)).run(*c);
        // Income is the 1000 of CR-1 and the 500 that SI-1 debits to cash. Expense is the 300 of
        // CP-1 and the 200 that JV-1 credits.
        QCOMPARE(amountsAt(income, position), (QStringList{"1000", "500"}));
        QCOMPARE(amountsAt(income, other), (QStringList{"0", "0"}));
        QCOMPARE(amountsAt(expense, position), (QStringList{"300", "200"}));
        QCOMPARE(amountsAt(expense, other), (QStringList{"0", "0"}));
        QCOMPARE(column(incomeSQL(book(false), BookStyle(style)).run(*c), 2), (QStringList{"CR-1"}));
        QCOMPARE(column(expenseSQL(book(false), BookStyle(style)).run(*c), 2), (QStringList{"CP-1"}));
    }

    void dayBookLeavesOutReadOnlyCashVouchersInCAndD_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("listed");
        QTest::newRow("Style A") << int(BookStyle::A) << true;
        QTest::newRow("Style B") << int(BookStyle::B) << true;
        QTest::newRow("Style C") << int(BookStyle::C) << false;
        QTest::newRow("Style D") << int(BookStyle::D) << false;
    }
    void dayBookLeavesOutReadOnlyCashVouchersInCAndD()
    {
        QFETCH(int, style);
        QFETCH(bool, listed);
        // Marked read-only, this cash payment is listed in styles A and B but not in C and D.
        post("CP-2", at(kDay, 9), {{510001, "75"}, {110001, "-75"}}, 1);
        post("SI-2", at(kDay, 10), {{110001, "60"}, {410001, "-60"}}, 1);   // another kind: listed in every style
        QCOMPARE(column(cashBookSQL(book(), BookStyle(style)).run(*c), 2),
                 (listed ? QStringList{"CP-2", "SI-2"} : QStringList{"SI-2"}));
    }

    // A check-out timed 14:00 on To is in that day's book and in the next day's opening.
    void dayBookChainsDays()
    {
        // The balance row is 100 and the check-out adds 450, so the next day opens at 550. The
        // next day's own book is empty, which shows that the 450 is counted once.
        opening(110001, "100");
        post("CO-1", at(kDay, 14), {{110001, "450"}, {120001, "-450"}});
        QCOMPARE(column(cashBookSQL({S1, kStart, kDay, 110001, true}, BookStyle::A).run(*c), 2), QStringList{"CO-1"});
        QList<Recordset> rows;
        for (const Statement &s : openingSQL(110001, S1, kDay.addDays(1), WithoutRow::Balance)) rows << s.run(*c);
        QCOMPARE(openingOf(rows).toString(), QString("550"));
        QCOMPARE(cashBookSQL({S1, kDay.addDays(1), kDay.addDays(1), 110001, true}, BookStyle::A).run(*c).rowCount(), 0);
    }

    // The configuration named 110001 as cash, then the new till 110002. A cash voucher belongs to
    // the book of the till it posted its cash to, whichever till is configured now; its cash leg
    // is never one of its contra lines. CP-2 paid from the old till into the new one.
    void booksReadCashAsPosted_data()
    {
        QTest::addColumn<qint64>("till");
        QTest::addColumn<QStringList>("dayBook");   // VoucherNo:AccountNo:received:paid
        QTest::addColumn<QStringList>("cashBook");
        QTest::addColumn<QStringList>("income");    // VoucherNo:amount
        QTest::addColumn<QStringList>("expense");
        // CP-2 credits 110001, so in the old till's book it is a payment of 50 against 110002.
        // SI-1 is no cash voucher, so it shows by its own cash line and is missing from the cash
        // book.
        QTest::newRow("the old till") << qint64(110001)
            << QStringList{"CP-1:510001:0:300", "CR-1:410001:1000:0", "CP-2:110002:0:50", "SI-1:110001:500:0"}
            << QStringList{"CP-1", "CR-1", "CP-2"} << QStringList{"CR-1:1000", "SI-1:500"} << QStringList{"CP-1:300", "CP-2:50"};
        // CP-2 was paid from the other till, so this book treats it like any other voucher
        // touching its cash: it shows the line on 110002 as 50 received. It is in the day book and
        // income but not in the cash book.
        QTest::newRow("the new till") << qint64(110002) << QStringList{"CR-2:410001:400:0", "CP-2:110002:50:0"}
            << QStringList{"CR-2"} << QStringList{"CR-2:400", "CP-2:50"} << QStringList{};
    }
    void booksReadCashAsPosted()
    {
        QFETCH(qint64, till);
        QFETCH(QStringList, dayBook);
        QFETCH(QStringList, cashBook);
        QFETCH(QStringList, income);
        QFETCH(QStringList, expense);
        account(110002, "New Till", 110000);
        post("CP-1", at(kDay, 9), {{510001, "300"}, {110001, "-300"}});
        post("CR-1", at(kDay, 10), {{110001, "1000"}, {410001, "-1000"}});
        post("CR-2", at(kDay, 11), {{110002, "400"}, {410001, "-400"}});
        post("CP-2", at(kDay, 12), {{110002, "50"}, {110001, "-50"}});
        post("SI-1", at(kDay, 13), {{110001, "500"}, {410001, "-500"}});
        // The till takes the place of the configured cash account; the vouchers posted below stay
        // the same for both rows.
        const BookFilters f{S1, kDay, kDay, till, true};
        const Recordset rs = cashBookSQL(f, BookStyle::B).run(*c);   // received, then paid
        QStringList got;
        for (int r = 0; r < rs.rowCount(); ++r)
            got << QStringList{rs.text(r, "VoucherNo"), rs.text(r, "AccountNo"), Decimal::fromVariant(rs.value(r, 5)).toString(),
                               Decimal::fromVariant(rs.value(r, 6)).toString()}.join(u':');
        QCOMPARE(got, dayBook);
        QCOMPARE(column(cashBookSQL({S1, kDay, kDay, till, false}, BookStyle::B).run(*c), 2), cashBook);
        // Position 5 holds the amount in both subreports of style B, so one helper serves income
        // and expense.
        auto amounts = [](const Recordset &lines) {
            QStringList out;
            for (int r = 0; r < lines.rowCount(); ++r)
                out << lines.text(r, "VoucherNo") + u':' + Decimal::fromVariant(lines.value(r, 5)).toString();
            return out;
        };
        QCOMPARE(amounts(incomeSQL(f, BookStyle::B).run(*c)), income);
        QCOMPARE(amounts(expenseSQL(f, BookStyle::B).run(*c)), expense);
        // The daily vouchers leave out each voucher's own cash leg, whichever till is configured.
        for (const auto &[entry, rows] : {std::pair{0, QStringList{"CP-1:510001", "CP-2:110002"}},
                                          std::pair{1, QStringList{"CR-1:410001", "CR-2:410001"}}}) {
            // The filters name no till, so the cash leg has to be found from each voucher. For
            // CP-2 the credit on 110001 is dropped and the debit on 110002 stays, though that
            // account is a till as well.
            const DailyFilters d{S1, std::nullopt, std::nullopt, entry == 0 ? "CP" : "CR", Kinds::All, kDay, kDay, entry};
            const Recordset ledger = dailyLedgerSQL(d).run(*c);
            QStringList lines;
            for (int r = 0; r < ledger.rowCount(); ++r) lines << ledger.text(r, "VoucherNo") + u':' + ledger.text(r, "AccountNo");
            QCOMPARE(lines, rows);
        }
    }

    // ---- the daily vouchers ----

    void dailyVouchers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("entry");   // position chosen from the type list, -1: typed
        QTest::addColumn<int>("kinds");
        QTest::addColumn<bool>("session");
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<qint64>("account");
        QTest::addColumn<bool>("ledger");
        QTest::addColumn<QStringList>("rows");   // VoucherNo:AccountNo
        const int all = int(Kinds::All);
        // The plain list shows both lines of a voucher, cash included, and puts CP-9 before CP-10.
        const QStringList cp{"CP-1:510001", "CP-1:110001", "CP-9:511001", "CP-9:110001", "CP-10:510001", "CP-10:110001"};
        QTest::newRow("everything") << "" << -1 << all << true << qint64(0) << qint64(0) << false
            << QStringList{"CR-1:110001", "CR-1:410001"} + cp + QStringList{"SI-1:120001", "SI-1:410001"};
        // Without a session, the voucher of S2 joins the list at its noon time, between the
        // payments and SI-1.
        QTest::newRow("no session") << "" << -1 << all << false << qint64(0) << qint64(0) << false
            << QStringList{"CR-1:110001", "CR-1:410001"} + cp + QStringList{"JV-1:510001", "JV-1:110001", "SI-1:120001", "SI-1:410001"};
        QTest::newRow("A/c") << "" << -1 << int(Kinds::Accounts) << true << qint64(0) << qint64(0) << false
            << QStringList{"CR-1:110001", "CR-1:410001"} + cp;
        QTest::newRow("Inv") << "" << -1 << int(Kinds::Inventory) << true << qint64(0) << qint64(0) << false
            << QStringList{"SI-1:120001", "SI-1:410001"};
        QTest::newRow("CP, list") << "CP" << 0 << all << true << qint64(0) << qint64(0) << false << cp;
        // The leading space and the lower case must make no difference to a typed type.
        QTest::newRow("cp typed, list") << " cp" << -1 << all << true << qint64(0) << qint64(0) << false << cp;
        // The cash lines are left out for the entry chosen, CP or CR by position, not for a typed type.
        QTest::newRow("CP chosen, ledger by number as text") << "CP" << 0 << all << true << qint64(0) << qint64(0) << true
            << QStringList{"CP-1:510001", "CP-10:510001", "CP-9:511001"};
        QTest::newRow("cp typed, ledger keeps cash lines") << " cp" << -1 << all << true << qint64(0) << qint64(0) << true
            << QStringList{"CP-1:510001", "CP-1:110001", "CP-10:510001", "CP-10:110001", "CP-9:511001", "CP-9:110001"};
        // The type filters the vouchers and the entry position decides on the cash lines, each on
        // its own. Position 1 still drops the cash lines although the typed type is CP.
        QTest::newRow("CP typed over CR chosen") << "CP" << 1 << all << true << qint64(0) << qint64(0) << true
            << QStringList{"CP-1:510001", "CP-10:510001", "CP-9:511001"};
        QTest::newRow("SI, ledger keeps cash lines") << "SI" << 8 << all << true << qint64(0) << qint64(0) << true
            << QStringList{"SI-1:120001", "SI-1:410001"};
        // Wildcards must be taken as plain characters. As a pattern, "%" would match every voucher
        // and "C_" the CR and CP ones.
        QTest::newRow("percent") << "%" << -1 << all << true << qint64(0) << qint64(0) << false << QStringList{};
        QTest::newRow("underscore") << "C_" << -1 << all << true << qint64(0) << qint64(0) << false << QStringList{};
        // A quote must arrive as data. Pasted into the SQL text, it would break the statement and
        // not simply find nothing.
        QTest::newRow("quote") << "C'" << -1 << all << true << qint64(0) << qint64(0) << true << QStringList{};
        // Only direct children of 510000 match, so CP-9 on 511001 is left out. The cash lines go
        // too, since the filter works on lines and not on whole vouchers.
        QTest::newRow("parent one level down") << "" << -1 << all << true << qint64(510000) << qint64(0) << false
            << QStringList{"CP-1:510001", "CP-10:510001"};
        QTest::newRow("account") << "" << -1 << all << true << qint64(0) << qint64(511001) << true << QStringList{"CP-9:511001"};
    }
    void dailyVouchers()
    {
        QFETCH(QString, type);
        QFETCH(int, entry);
        QFETCH(int, kinds);
        QFETCH(bool, session);
        QFETCH(qint64, parent);
        QFETCH(qint64, account);
        QFETCH(bool, ledger);
        QFETCH(QStringList, rows);
        // A 0 in the data rows stands for no filter and becomes an empty optional. Passed on as 0,
        // it would look for an account with that number.
        DailyFilters f{session ? std::optional<qint32>(S1) : std::nullopt, parent ? std::optional<qint64>(parent) : std::nullopt,
                       account ? std::optional<qint64>(account) : std::nullopt, type, Kinds(kinds), kDay, kDay, entry};
        // The same filters go to either query; the ledger returns one column more than the list.
        const Recordset rs = ledger ? dailyLedgerSQL(f).run(*c) : dailyListSQL(f).run(*c);
        QCOMPARE(rs.columnCount(), ledger ? 10 : 9);
        QStringList got;
        for (int r = 0; r < rs.rowCount(); ++r) got << rs.text(r, "VoucherNo") + u':' + rs.text(r, "AccountNo");
        QCOMPARE(got, rows);
    }

    void accountLists()
    {
        {
            const testdb::FixtureWrite fixture;
            // A discontinued account must drop out of the detail list, yet its group Staff Costs
            // stays among the parents.
            c->exec("UPDATE Accounts SET Discontinue = 1 WHERE AccountNo = 511001");
        }
        // The order is by title and not by number: Expenses Group (510000) comes before Room
        // Income (410000).
        QCOMPARE(column(parentAccountsSQL().run(*c), 1),
                 (QStringList{"Cash and Bank", "Expenses Group", "Receivables", "Room Income", "Staff Costs"}));
        QCOMPARE(column(detailAccountsSQL().run(*c), 1), (QStringList{"Cash in Hand", "Guests Ledger", "Room Rent", "Salaries"}));
    }
};

// The .moc include has to follow the class, because Q_OBJECT is used in a .cpp file and the code
// generated for it needs the full class definition.
MARLO_DB_TEST_MAIN(TestBooks)
#include "tst_books.moc"

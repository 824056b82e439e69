// The financial statements' rows on a small balanced ledger, on both engines: openings at From,
// whole days, exact sums, the accounts each statement lists, and the balance sheet balancing.
#include "decimal.h"
#include "records.h"
#include "statements.h"
#include "testdb.h"

#include <QTest>

using namespace statements;

namespace {

// Checks the rows that the statement queries return from one small ledger, rebuilt before each
// test, against expected rows written out as text. init places openings and vouchers just inside
// and just outside the range kFrom to kTo. A test then builds a query from Filters, runs it on the
// shared connection and flattens the Recordset with rowsOf. Debits count as positive and credits
// as negative, so an account closes at opening + debit - credit and a complete statement sums to
// zero. Changing one posting in init therefore moves the expected figures of several tests.
const QDate kSessionStart(2026, 6, 1), kFrom(2026, 7, 1), kTo(2026, 12, 14);

// A malformed literal aborts the run through qFatal, so a typo in an expected amount cannot end up
// compared as some other number.
Decimal dec(const QString &text)
{
    Decimal d;
    if (!Decimal::parse(text, &d)) qFatal("bad decimal %s", qPrintable(text));
    return d;
}

// Each row as its cells joined by "|", amounts exact whatever type the engine returns them in.
QStringList rowsOf(const Recordset &rs)
{
    // A new amount column must be added here, or its text will depend on the type the engine
    // returns.
    static const QStringList amounts{"OpeningBalance", "VoucherCredit", "VouchersDebit", "Debit", "Credit"};
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        // NULL becomes an empty cell, so an expected "0" demands a real zero and not a missing
        // value.
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c)
            cells << (rs.value(r, c).isNull() ? QString()
                      : amounts.contains(rs.columnName(c), Qt::CaseInsensitive) ? Decimal::fromVariant(rs.value(r, c)).toString()
                                                                        : rs.value(r, c).toString());
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestStatements : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // init updates the row with ID 1, so the fresh database must already hold that session; S2
    // gets its ID in init.
    qint32 S1 = 1, S2 = 0;

    // Type and nature are handed on as given, which lets init store spellings such as "equity" and
    // " detail ".
    void account(qint64 no, const QString &title, const QString &type, qint64 parent, const QString &nature = "Detail",
                 const QString &cell = {})
    {
        testsupport::addAccount({.no = no, .title = title, .parent = parent, .nature = nature, .type = type, .cellNo = cell});
    }
    // The amount is signed: a debit balance is positive, a credit balance negative.
    void opening(qint32 session, qint64 account, const QString &amount) { testsupport::setOpening(session, account, amount); }
    // A balanced document: `amount` debited to `dr`, credited to `cr`.
    void post(const QDateTime &when, qint64 dr, qint64 cr, const QString &amount, qint32 session = 0,
              const QString &drSide = "Dr", const QString &crSide = "Cr")
    {
        // The counter lives as long as the process, so document numbers keep rising from test to
        // test although the database starts afresh.
        static int n = 0;
        // Session 0 stands for S1, because a default argument cannot name a non-static member.
        testsupport::addPairVoucher(QStringLiteral("JV-%1").arg(++n), session ? session : S1, when, dr, cr, amount, 0, drSide, crSide);
    }
    static QDateTime at(int y, int m, int d, int h = 10, int mi = 0, int s = 0) { return {QDate(y, m, d), QTime(h, mi, s)}; }

    Filters filters(std::optional<qint32> session, QDate from = kFrom) const { return {session, from, kTo}; }

private slots:
    // Qt Test calls this before each test function and each data row, so a test may add or delete
    // accounts without affecting the next one.
    void init()
    {
        c = &testdb::fresh();
        {
            const testdb::FixtureWrite fixture;
            // With the session starting on 1 June, the voucher of 30 June lies inside the session
            // but before kFrom, which makes it part of the opening.
            c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?",
                    {QDateTime(kSessionStart, QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0)), S1});
        }
        // The ID comes back from the insert, so nothing depends on the number the engine assigns.
        S2 = testdb::asFixture([&] { return qint32(c->insertReturning("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession) VALUES (2, 'S2', 0)",
                                                                      {}, "SessionID")); });
        account(210000, "Payables", "LIABILITIES", 200000, "General");
        account(210001, "Supplier A", "LIABILITIES", 210000);
        account(310000, "Capital", "EQUITY", 300000, "General");
        // The lower-case type must still place this account with the equity accounts.
        account(310001, "Owner Capital", "equity", 310000);
        account(410000, "Room Income", "REVENUES", 400000, "General");
        account(410001, "Room Rent", "REVENUES", 410000);
        account(410002, "Idle Income", "REVENUES", 410000);
        account(510000, "Operating Expenses", "EXPENSES", 500000, "General");
        account(510001, "Salaries", "EXPENSES", 510000, "Detail", "0300-1");
        account(510002, "Utilities", "Expenses", 510000, " detail ");
        account(511000, "Staff Costs", "EXPENSES", 510000, "General");
        account(511001, "Staff Meals", "EXPENSES", 511000);
        // Nothing here creates a parent 777777. The trial balance over all accounts still lists
        // this one, while the profit and loss, which prints each account's parent heading, leaves
        // it out.
        account(999001, "Orphan Income", "REVENUES", 777777);
        // Each session's openings sum to zero: 1025 - 1000 - 25 for S1 and 9000 - 9000 for S2. The
        // balance checks rely on this, as vouchers add equal debits and credits.
        opening(S1, 110001, "1025");
        opening(S1, 310001, "-1000");
        opening(S1, 410001, "-25");
        opening(S2, 110001, "9000");
        opening(S2, 310001, "-9000");
        post(at(2026, 6, 30), 110001, 410001, "500");                // before From: opening
        post(at(2026, 7, 1, 0, 0, 0), 110001, 410001, "200.25");     // From 00:00
        post(at(2026, 12, 14, 23, 59, 59), 510001, 110001, "300");   // To 23:59:59
        post(at(2026, 12, 15, 0, 0, 0), 110001, 410001, "50");       // the day after To: out
        post(at(2026, 8, 1), 110001, 410001, "7", S2);               // another session
        post(at(2026, 8, 1), 510002, 210001, "40");                  // no session-balance rows
        // In binary floating point 0.1 + 0.2 - 0.3 leaves a small remainder, which would keep this
        // account in the short trial balance. Exact sums give zero.
        post(at(2026, 9, 1), 120001, 110001, "0.1");                 // a zero closing from movements
        post(at(2026, 9, 1), 120001, 110001, "0.2");
        post(at(2026, 9, 2), 110001, 120001, "0.3", 0, " dr", "CR ");   // sides in any case, with blanks
    }

    void trialBalance_data()
    {
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<bool>("byTitle");
        QTest::addColumn<QStringList>("rows");
        // Credit stands before debit in these rows. Cash opens at 1025 + 500 = 1525, is credited
        // 300 + 0.1 + 0.2 = 300.3 and debited 200.25 + 0.3 = 200.55.
        const QString cash = "110001|Cash in Hand|1525|300.3|200.55", supplier = "210001|Supplier A|0|40|0",
                      capital = "310001|Owner Capital|-1000|0|0", rent = "410001|Room Rent|-525|200.25|0",
                      salaries = "510001|Salaries|0|0|300", utilities = "510002|Utilities|0|0|40";
        // Without showAll, 120001 is missing although it has movements, since 0 + 0.3 - 0.3 closes
        // at zero.
        QTest::newRow("by number") << false << false << QStringList{cash, supplier, capital, rent, salaries, utilities};
        QTest::newRow("by title") << false << true << QStringList{cash, capital, rent, salaries, supplier, utilities};
        // showAll adds the detail accounts that close at zero, but the General headings stay out.
        QTest::newRow("all accounts") << true << false
            << QStringList{cash, "120001|Guests Ledger|0|0.3|0.3", supplier, capital, rent, "410002|Idle Income|0|0|0",
                           salaries, utilities, "511001|Staff Meals|0|0|0", "999001|Orphan Income|0|0|0"};
    }
    void trialBalance()
    {
        QFETCH(bool, showAll);
        QFETCH(bool, byTitle);
        QFETCH(QStringList, rows);
        const Recordset rs = trialBalanceSQL(filters(S1), showAll, byTitle).run(*c);
        // Names are compared in lower case, so only their order and spelling count, not the case
        // an engine returns.
        QCOMPARE(rs.columns().join(u',').toLower(), QStringLiteral("accountno,accounttitle,openingbalance,vouchercredit,vouchersdebit"));
        QCOMPARE(rowsOf(rs), rows);
        // The closings cancel out: 1425.25 - 40 - 1000 - 725.25 + 300 + 40 = 0. Accounts hidden
        // without showAll close at zero, so the sum holds for every data row.
        Decimal closing;
        for (int r = 0; r < rs.rowCount(); ++r)
            closing += rs.decimal(r, "OpeningBalance") + rs.decimal(r, "VouchersDebit") - rs.decimal(r, "VoucherCredit");
        QCOMPARE(closing, Decimal(0));
    }

    // One line on an account without a session balance, at the edges of the range.
    void trialBalanceDays_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("debit");
        QTest::newRow("the day before From") << at(2026, 6, 30, 23, 59, 59) << "12.5" << "0";
        QTest::newRow("From 00:00") << at(2026, 7, 1, 0, 0, 0) << "0" << "12.5";
        QTest::newRow("To 23:59:59") << at(2026, 12, 14, 23, 59, 59) << "0" << "12.5";
        QTest::newRow("To + 1 day 00:00") << at(2026, 12, 15, 0, 0, 0) << "0" << "0";
    }
    // Moves a single voucher of 12.5 across the range: before From it counts as opening, within
    // the range as debit, and after To not at all.
    void trialBalanceDays()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, opening);
        QFETCH(QString, debit);
        account(130001, "Deposits", "ASSETS", 110000);
        post(when, 130001, 110001, "12.5");
        // showAll is needed for the last data row, where the account has neither opening nor
        // movement and would otherwise be missing.
        const Recordset rs = trialBalanceSQL(filters(S1), true, false).run(*c);
        for (int r = 0; r < rs.rowCount(); ++r)
            if (rs.integer(r, "AccountNo") == 130001) {
                QCOMPARE(rs.decimal(r, "OpeningBalance"), dec(opening));
                QCOMPARE(rs.decimal(r, "VouchersDebit"), dec(debit));
                return;
            }
        // Reached only if the loop never met 130001, so a missing account cannot pass unnoticed.
        QFAIL("account missing");
    }

    // Cash now opens at 1025 + 500 + 9000 = 10525 and is debited 200.25 + 0.3 + 7 = 207.55.
    void trialBalanceWithoutSession()
    {
        // Every session's openings and lines: the other session's 9000 and 7 come in.
        const Recordset rs = trialBalanceSQL(filters(std::nullopt), false, false).run(*c);
        QCOMPARE(rowsOf(rs).first(), QStringLiteral("110001|Cash in Hand|10525|300.3|207.55"));
    }

    void subsidiarySheet()
    {
        // Children one level down only, 'detail' in any case and with blanks, cell and phone blanks.
        QCOMPARE(rowsOf(subsidiarySheetSQL(filters(S1), 510000, false).run(*c)),
                 (QStringList{"510001|Salaries 0300-1 |0|0|300", "510002|Utilities  |0|0|40"}));
        // Staff Meals has no amounts, so it shows only when the last argument is true; the same
        // call with false returns no rows.
        QCOMPARE(rowsOf(subsidiarySheetSQL(filters(S1), 511000, true).run(*c)),
                 (QStringList{"511001|Staff Meals  |0|0|0"}));
        QCOMPARE(subsidiarySheetSQL(filters(S1), 511000, false).run(*c).rowCount(), 0);
        // A detail account has no children, so the sheet is empty even when zero rows are asked
        // for.
        QCOMPARE(subsidiarySheetSQL(filters(S1), 110001, true).run(*c).rowCount(), 0);
        // The groups are the General accounts ordered by title, including two this test class does
        // not add, Cash and Bank and Receivables.
        const Recordset groups = subsidiaryGroupsSQL().run(*c);
        QStringList titles;
        for (int r = 0; r < groups.rowCount(); ++r) titles << groups.text(r, "AccountTitle");
        QCOMPARE(titles, (QStringList{"Capital", "Cash and Bank", "Operating Expenses", "Payables", "Receivables",
                                      "Room Income", "Staff Costs"}));
    }

    void profitLoss_data()
    {
        QTest::addColumn<QDate>("from");
        // The opening is the session's whatever From is; only the range moves.
        QTest::newRow("From at the session start") << kSessionStart;
        QTest::newRow("From a month later") << kFrom;
    }
    void profitLoss()
    {
        QFETCH(QDate, from);
        const bool start = from == kSessionStart;
        // From 1 June the voucher of 30 June falls in the range, giving 500 + 200.25 = 700.25.
        // From 1 July it is in neither the credit nor the opening, which stays at the session's
        // -25.
        const QString rentCredit = start ? "700.25" : "200.25";
        const QStringList styleA{"410001|Room Rent|-25|" + rentCredit + "|0|REVENUES|410000|Room Income",
                                 "410002|Idle Income|0|0|0|REVENUES|410000|Room Income",
                                 "510001|Salaries|0|0|300|EXPENSES|510000|Operating Expenses",
                                 "510002|Utilities|0|0|40|Expenses|510000|Operating Expenses",
                                 "511001|Staff Meals|0|0|0|EXPENSES|511000|Staff Costs"};
        QCOMPARE(rowsOf(profitLossSQL(filters(S1, from), IncomeStyle::A).run(*c)), styleA);
        const Recordset f = profitLossSQL(filters(S1, from), IncomeStyle::F).run(*c);
        QCOMPARE(f.columns().last().toLower(), QStringLiteral("accounttype"));
        QStringList styleF;
        // Style F returns the same rows with the account type last, so the expected rows are
        // derived from style A. Moving cell 5 to place 7 shifts the parent's number and title one
        // place left.
        for (const QString &row : styleA) {
            QStringList cells = row.split(u'|');
            cells.move(5, 7);
            styleF << cells.join(u'|');
        }
        QCOMPARE(rowsOf(f), styleF);
    }

    // Amounts here are debit, then credit, the reverse of the other statements. Rent has -525 as
    // debit and 200.25 as credit, so debit - credit gives its closing of -725.25.
    void balanceSheetIncomeRows()
    {
        // Opening at From enters as a debit; accounts without a balance row or lines are left out
        // (the seeded headings have zero rows).
        QCOMPARE(rowsOf(GetBalanceSheetProfitLossSQL(filters(S1), "O'Brien's Inn").run(*c)),
                 (QStringList{"400000|Revenues|0|0||O'Brien's Inn|REVENUES",
                              "410001|Room Rent|-525|200.25||O'Brien's Inn|REVENUES",
                              "500000|Expenses|0|0||O'Brien's Inn|EXPENSES",
                              "510001|Salaries|300|0||O'Brien's Inn|EXPENSES",
                              "510002|Utilities|40|0||O'Brien's Inn|Expenses"}));
        // An opening alone is enough to bring an account in: Idle Income has no vouchers but now
        // appears between Room Rent and the Expenses heading.
        opening(S1, 410002, "-100");
        const Recordset rs = GetBalanceSheetProfitLossSQL(filters(S1), "Inn").run(*c);
        QCOMPARE(rowsOf(rs).at(2), QStringLiteral("410002|Idle Income|-100|0||Inn|REVENUES"));
    }

    // Row order matters here: GetLiabilitiesSQL puts equity before liabilities, while GetReportSQL
    // puts it last. The 290099 row sums the income and expense accounts: opening -525, credit
    // 200.25 and debit 300 + 40 = 340, a closing of -385.25.
    void balanceSheetSides()
    {
        // Guests Ledger is listed although it closes at zero, unlike in the short trial balance.
        QCOMPARE(rowsOf(GetAssetsSQL(filters(S1)).run(*c)),
                 (QStringList{"110001|Cash in Hand|1525|300.3|200.55|ASSETS|110000|Cash and Bank",
                              "120001|Guests Ledger|0|0.3|0.3|ASSETS|120000|Receivables"}));
        QCOMPARE(rowsOf(GetLiabilitiesSQL(filters(S1)).run(*c)),
                 (QStringList{"310001|Owner Capital|-1000|0|0|equity|310000|Capital",
                              "210001|Supplier A|0|40|0|LIABILITIES|210000|Payables"}));
        // Style F: assets, then liabilities with equity and the current result under the equity heading.
        QCOMPARE(rowsOf(GetReportSQL(filters(S1), 300000).run(*c)),
                 (QStringList{"110001|Cash in Hand|1525|300.3|200.55|110000|Cash and Bank|ASSETS",
                              "120001|Guests Ledger|0|0.3|0.3|120000|Receivables|ASSETS",
                              "210001|Supplier A|0|40|0|210000|Payables|LIABILITIES",
                              "290099|Current (Profit) / Loss|-525|200.25|340|300000|Current (Profit) / Loss|LIABILITIES",
                              "310001|Owner Capital|-1000|0|0|310000|Capital|equity"}));
    }

    void balanceSheetBalances_data()
    {
        QTest::addColumn<bool>("styleF");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<bool>("session");
        QTest::newRow("A, session start") << false << kSessionStart << true;
        QTest::newRow("A, a month later") << false << kFrom << true;
        QTest::newRow("F, session start") << true << kSessionStart << true;
        QTest::newRow("F, a month later") << true << kFrom << true;
        QTest::newRow("F, no session") << true << kFrom << false;
        QTest::newRow("A, no session") << false << kFrom << false;
    }
    // Adds up both sides separately for each style. For S1 the other side is -40 - 1000 - 385.25 =
    // -1425.25, against assets of 1425.25.
    void balanceSheetBalances()
    {
        QFETCH(bool, styleF);
        QFETCH(QDate, from);
        QFETCH(bool, session);
        const Filters f = filters(session ? std::optional<qint32>(S1) : std::nullopt, from);
        auto closing = [](const Recordset &rs, int r) {
            return rs.decimal(r, "OpeningBalance") + rs.decimal(r, "VouchersDebit") - rs.decimal(r, "VoucherCredit");
        };
        Decimal assets, others;
        if (styleF) {
            const Recordset rs = GetReportSQL(f, 300000).run(*c);
            // Each row whose type is not exactly "ASSETS" goes to the other side, including the
            // current result and the lower-case "equity".
            for (int r = 0; r < rs.rowCount(); ++r)
                (rs.text(r, "AccountType") == "ASSETS" ? assets : others) += closing(rs, r);
        } else {
            const Recordset a = GetAssetsSQL(f).run(*c), l = GetLiabilitiesSQL(f).run(*c),
                            pl = GetBalanceSheetProfitLossSQL(f, "Inn").run(*c);
            for (int r = 0; r < a.rowCount(); ++r) assets += closing(a, r);
            for (int r = 0; r < l.rowCount(); ++r) others += closing(l, r);
            // Style A has no current result row among the liabilities, so the income and expense
            // rows supply it. Their debit already contains the opening, which must not be added
            // again.
            for (int r = 0; r < pl.rowCount(); ++r) others += pl.decimal(r, "Debit") - pl.decimal(r, "Credit");
        }
        // Without a session the other one's 9000 and 7 come in: 1425.25 + 9007 = 10432.25.
        QCOMPARE(assets, session ? dec("1425.25") : dec("10432.25"));
        QCOMPARE(assets + others, Decimal(0));
    }

    // With no accounts to sum, the query must still return its one row, with zeros and not NULLs.
    // The second argument appears as the parent number, here 0.
    void currentResultWithoutIncomeAccounts()
    {
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM Accounts WHERE UPPER(AccountType) IN ('REVENUES', 'EXPENSES')");
        }
        QCOMPARE(rowsOf(GetCurrentProfitLossSQL(filters(S1), 0).run(*c)),
                 QStringList{"290099|Current (Profit) / Loss|0|0|0|0|Current (Profit) / Loss|LIABILITIES"});
    }

    void allAccounts()
    {
        const Recordset rs = GetAllAccountsSQL(filters(S1), "Inn").run(*c);
        QCOMPARE(rs.columnCount(), 10);
        // Comparing with the table's own count shows that no account is dropped or repeated,
        // whatever the fresh database contains.
        QCOMPARE(rs.rowCount(), int(c->scalar("SELECT COUNT(*) FROM Accounts").toLongLong()));
        QCOMPARE(rowsOf(rs).first(), QStringLiteral("100000|Assets|0|0|0|ASSETS|0|||Inn"));
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a source
// file and not in a header.
MARLO_DB_TEST_MAIN(TestStatements)
#include "tst_statements.moc"

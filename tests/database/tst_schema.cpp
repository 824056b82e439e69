/*
 * Runs the schema functions against a live database and reads the tables and views back with plain
 * SQL. init() puts a fresh database in c and looks up its current session, while the tests of
 * creation itself take an empty one from testdb::freshEmpty(). Rows a test plants go in under
 * testdb::FixtureWrite or testdb::asFixture(); the schema's own calls are generally made under a
 * db::WritePass, which has to be open before the write. addVoucher() and addLine() build the
 * documents that the view tests read. Where two desks compete, testdb::atOnce() or a thread with
 * its own connection plays the second one.
 */
#include "db.h"
#include "decimal.h"
#include "accountdays.h"
#include "schema.h"
#include "testdb.h"
#include "core/writepass.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// The schema on both engines: seed rows, views, the number backstop, creation that never leaves
// half a schema, and the session-balance routine. The schema is made and changed under a pass, as
// the program's start makes it; the program's guard is on.
class TestSchema : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // The SessionID marked current in the database that c points to. init() sets both again for
    // each test, so neither may be carried from one test to the next. The connection is borrowed
    // from testdb and is not deleted here.
    int session = 0;

    static QString dt(const char *text) { return QString::fromLatin1(text); }

    // Inserts a voucher header and returns its VoucherID. The names in extraColumns are pasted
    // into the SQL, and extra must hold one value for each of them in the same order, because the
    // question marks are counted from extra. With "RoomID, RoomRent" and two values the statement
    // gets five marks. Extra values without column names would leave more parameters than marks. A
    // refused insert comes out as db::Error.
    qint64 addVoucher(const QString &no, int sessionId, const QString &date, const QVariantList &extra = {},
                      const QString &extraColumns = {})
    {
        QString cols = QStringLiteral("VoucherNo, SessionID, VoucherDate");
        QString marks = QStringLiteral("?, ?, ?");
        if (!extraColumns.isEmpty()) {
            cols += QStringLiteral(", ") + extraColumns;
            for (int i = 0; i < extra.size(); ++i)
                marks += QStringLiteral(", ?");
        }
        QVariantList params{no, sessionId, QDateTime::fromString(date, Qt::ISODate)};
        params += extra;
        return testdb::asFixture([&] { return c->insertReturning(QStringLiteral("INSERT INTO Voucher (%1) VALUES (%2)").arg(cols, marks), params,
                                                                 QStringLiteral("VoucherID")); });
    }

    // Inserts one debit or credit line and returns its VoucherDetailID. The voucher and the
    // account are not looked up first, which lets vouchersDetailKeepsLinesOfMissingAccounts()
    // plant lines that point at nothing.
    qint64 addLine(qint64 voucherId, int account, const QString &amount, const QString &side,
                   const QVariant &item = {}, const QVariant &qty = {})
    {
        // The guard object lives until the function returns, so the insert in the return statement
        // still runs under it.
        const testdb::FixtureWrite fixture;
        return c->insertReturning(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, ItemID, Qty) "
                                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                                  {voucherId, account, Decimal::leading(amount).toVariant(), side,
                                   item.isValid() ? item : QVariant(QMetaType::fromType<int>()),
                                   qty.isValid() ? Decimal::leading(qty.toString()).toVariant() : QVariant(QMetaType::fromType<QString>())},
                                  QStringLiteral("VoucherDetailID"));
    }

    // Gives the first value of the query as an int. A value that is no number also reads as 0, so
    // a check against 0 should rest on a count(*) query.
    int count(const QString &sql, const QVariantList &params = {})
    {
        return c->scalar(sql, params).toInt();
    }

    // Not a slot, so Qt Test does not run it as a test. QVERIFY2 returns only from this helper: a
    // column that is absent marks the test as failed, but the caller carries on with its next
    // line.
    static void hasColumns(const Recordset &rs, const QStringList &names)
    {
        for (const QString &n : names)
            QVERIFY2(rs.columnIndex(n) >= 0, qPrintable(QStringLiteral("column %1 missing").arg(n)));
    }

private slots:
    void initTestCase()
    {
        // Every program with the logins has their encoder: these checks read the seeded rows
        // plain (encodedLoginTypes sets an encoder of its own).
        schema::setTextEncoder({});
    }
    // Qt Test calls this before each test function and again before each data row, so documents
    // written by one row are not seen by the next.
    void init()
    {
        c = &testdb::fresh();
        session = c->scalar(QStringLiteral("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 1")).toInt();
    }

    // Works on the script text alone and needs no tables. The fixed date makes the session row
    // predictable: 9 March 2026 must give the title 2026 and a session from 1 January to 31
    // December 2026. Placeholders such as {ID} differ by engine, and one left in the text would
    // reach the server as a syntax error.
    void tokensAreReplacedForBothEngines()
    {
        for (db::Dialect d : {db::Dialect::SQLite, db::Dialect::PostgreSQL}) {
            const QString all = schema::scriptFor(d, schema::schemaScript() + schema::seedScript(), QDate(2026, 3, 9));
            QVERIFY2(!all.contains(QRegularExpression(QStringLiteral("\\{[A-Z_]+\\}"))), "a token is left");
            QVERIFY(all.contains(QStringLiteral("(1, '2026', '', 0, 1, '2026-01-01 00:00:00', '2026-12-31 00:00:00')")));
        }
    }

    // Text columns hold what their boxes accept: the configuration's warranty text and a serial
    // device path.
    void textColumnsHoldWhatTheBoxesAccept()
    {
        // SQLite does not enforce a declared VARCHAR length by itself and PostgreSQL does, so
        // reading the whole text back matters on both engines.
        const QString warranty(786, QLatin1Char('w'));
        {
            // The inner block ends the fixture write before the value is read back.
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO AppConfig (Warranty) VALUES (?)"), {warranty});
        }
        QCOMPARE(c->scalar(QStringLiteral("SELECT Warranty FROM AppConfig")).toString(), warranty);
        // The path has 53 characters, so a column of 50 would not hold it.
        const QString device = QStringLiteral("/dev/serial/by-id/usb-Modem_GSM_0123456789-if00-port0");
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Ports (PortName, ComNo) VALUES ('Modem', ?)"), {device});
        }
        QCOMPARE(c->scalar(QStringLiteral("SELECT ComNo FROM Ports")).toString(), device);
    }

    // Checks the rows that a new database must hold before the first document is written. Later
    // tests lean on them: account 110001 as cash, 120001 as the guests' ledger, receipt type 1,
    // and one current session.
    void seedRows()
    {
        QVERIFY(schema::isInitialised(*c));
        for (const QString &t : schema::tableNames())
            QVERIFY2(c->tableExists(t), qPrintable(t));

        const Recordset level1 = c->query(QStringLiteral(
            "SELECT AccountNo, AccountType, AccountNature, ParentAccount, ReadOnly FROM Accounts WHERE AccountLevel = 1 ORDER BY AccountNo"));
        // The level-1 headings are the roots of the account tree: their parent is 0, their nature
        // is General, and their numbers end in five zeros. The list of types is compared in order,
        // so the headings must also sort by number from ASSETS to EXPENSES.
        QCOMPARE(level1.rowCount(), 5);
        QStringList types;
        for (int r = 0; r < level1.rowCount(); ++r) {
            types << level1.text(r, QStringLiteral("AccountType"));
            QCOMPARE(level1.text(r, QStringLiteral("AccountNature")), QStringLiteral("General"));
            QCOMPARE(level1.integer(r, QStringLiteral("ParentAccount")), 0);
            QVERIFY(level1.text(r, QStringLiteral("AccountNo")).endsWith(QStringLiteral("00000")));
        }
        QCOMPARE(types, (QStringList{"ASSETS", "LIABILITIES", "EQUITY", "REVENUES", "EXPENSES"}));

        // The cash account under a level-2 heading.
        const Recordset cash = c->query(QStringLiteral(
            "SELECT a.AccountNature, a.AccountLevel, p.AccountLevel AS ParentLevel FROM Accounts a "
            "INNER JOIN Accounts p ON p.AccountNo = a.ParentAccount WHERE a.AccountNo = ?"), {110001});
        // The inner join drops the row if the parent account does not exist, so one row also
        // proves that the link resolves.
        QCOMPARE(cash.rowCount(), 1);
        QCOMPARE(cash.text(0, QStringLiteral("AccountNature")), QStringLiteral("Detail"));
        QCOMPARE(cash.integer(0, QStringLiteral("AccountLevel")), 3);
        QCOMPARE(cash.integer(0, QStringLiteral("ParentLevel")), 2);

        // One current session, the calendar year, titled as its dates run.
        const Recordset s = c->query(QStringLiteral("SELECT SessionTitle, SessionFrom, SessionTo FROM SessionInfo WHERE CurrentSession = 1"));
        QCOMPARE(s.rowCount(), 1);
        // The expected title and end date are worked out from the stored SessionFrom and not from
        // today's date, so the check does not depend on the year it runs in. A start of 2026-01-01
        // requires the title 2026 and the end 2026-12-31.
        QCOMPARE(s.text(0, QStringLiteral("SessionTitle")), QString::number(s.date(0, QStringLiteral("SessionFrom")).year()));
        QCOMPARE(s.date(0, QStringLiteral("SessionTo")), QDate(s.date(0, QStringLiteral("SessionFrom")).year(), 12, 31));
        QCOMPARE(s.date(0, QStringLiteral("SessionFrom")).month(), 1);
        QCOMPARE(s.date(0, QStringLiteral("SessionFrom")).day(), 1);
        QVERIFY(s.date(0, QStringLiteral("SessionTo")) > s.date(0, QStringLiteral("SessionFrom")));

        // Receipt type 1 posts to a Detail account that is not the cash account.
        const Recordset rt = c->query(QStringLiteral(
            "SELECT a.AccountNo, a.AccountNature FROM ReceiptType r INNER JOIN Accounts a ON a.AccountNo = r.RAccountNo WHERE r.RTypeID = 1"));
        QCOMPARE(rt.rowCount(), 1);
        QCOMPARE(rt.text(0, QStringLiteral("AccountNature")), QStringLiteral("Detail"));
        // A receipt debits cash and credits the receipt type's account, as the slip in stayViews()
        // does. With the same account on both sides the two lines would cancel out.
        QVERIFY(rt.integer(0, QStringLiteral("AccountNo")) != 110001);

        // Every account has its zero balance row in the current session; no login, no password.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SessionBalances WHERE SessionID = ? AND OpeningBal = 0"), {session}),
                 count(QStringLiteral("SELECT count(*) FROM Accounts")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM LoginInfo")), 0);

        // The administrator type may do everything (plain here: no encoder registered).
        const Recordset lt = c->query(QStringLiteral("SELECT RightsString FROM LoginTypes WHERE LoginTypeID = 1"));
        QCOMPARE(lt.rowCount(), 1);
        QCOMPARE(lt.text(0, QStringLiteral("RightsString")), QString(500, QLatin1Char('Q')));
    }

    // Each rule names a table and key, and a foreign table and column to search before a delete.
    // The names are plain text that the database does not check, so a misspelt one would show only
    // when its count ran. The loop therefore looks up the names and runs the count of each rule.
    // The cast to text lets a key such as CI-1 be compared with an integer column, which
    // PostgreSQL would otherwise refuse.
    void deleteRulesNameRealColumns()
    {
        // The table and key pairs that must have at least one rule. Add a pair here when another
        // kind of record gets a guarded delete.
        const QStringList asked{"EMPLOYEES/EMPLOYEEID", "SESSIONINFO/SESSIONID", "AREA/AREAID", "GROUPS/GROUPID",
                                "ACCOUNTS/ACCOUNTNO", "ITEMS/ITEMID", "RECEIPTTYPE/RTYPEID", "ROOM/ROOMID",
                                "GUEST/GUESTID", "VOUCHER/VOUCHERID", "VOUCHER/VOUCHERNO"};
        const Recordset rules = c->query(QStringLiteral("SELECT * FROM TableRelationships"));
        QSet<QString> covered;
        for (int r = 0; r < rules.rowCount(); ++r) {
            const QString table = rules.text(r, QStringLiteral("TableName"));
            const QString key = rules.text(r, QStringLiteral("PrimaryKey"));
            // The pairs are matched by exact text in the covered set, so a rule stored as
            // Guest/GuestID would not be found under GUEST/GUESTID.
            QCOMPARE(table, table.toUpper());
            QCOMPARE(key, key.toUpper());
            covered << table + QLatin1Char('/') + key;
            const QString foreign = rules.text(r, QStringLiteral("ForeignTableName"));
            const QString column = rules.text(r, QStringLiteral("ForeignKey"));
            QVERIFY2(c->tableExists(foreign), qPrintable(foreign));
            // Case is ignored because PostgreSQL folds unquoted names to lower case, while SQLite
            // keeps them as written.
            QVERIFY2(c->columns(foreign).contains(column, Qt::CaseInsensitive), qPrintable(foreign + "." + column));
            // The guard's count runs with the key as text, as the windows pass it.
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE CAST(%2 AS VARCHAR(50)) = ?").arg(foreign, column),
                           {QStringLiteral("CI-1")}), 0);
            QVERIFY(!rules.text(r, QStringLiteral("ErrorMessage")).isEmpty());
        }
        for (const QString &pair : asked)
            QVERIFY2(covered.contains(pair), qPrintable(pair));
    }

    // Shows that creation passes the login type texts through the registered encoder, together
    // with the width of the column each one goes to.
    void encodedLoginTypes()
    {
        const db::WritePass start;
        db::Connection &e = testdb::freshEmpty();
        // Reversing the text makes encoding visible, and padding with ~ shows which width was
        // asked for. Cutting to the width first keeps the result from growing longer than the
        // column.
        schema::setTextEncoder([](const QString &plain, int width) {
            QString s = plain.left(width);
            std::reverse(s.begin(), s.end());
            return s.leftJustified(width, QLatin1Char('~'));
        });
        // The encoder is shared by the whole test program. If creation throws, it has to be
        // cleared before the exception goes on, or later tests would find encoded login types in
        // their new databases.
        try {
            schema::create(e);
        } catch (...) {
            schema::setTextEncoder({});
            throw;
        }
        // Cleared before the first comparison, because a failing QCOMPARE leaves the function at
        // once.
        schema::setTextEncoder({});
        const Recordset lt = e.query(QStringLiteral("SELECT TypeName, RightsString FROM LoginTypes WHERE LoginTypeID = 1"));
        // "Administrator" has 13 letters, so 37 fill characters follow to make up the 50.
        QCOMPARE(lt.text(0, QStringLiteral("TypeName")), QStringLiteral("rotartsinimdA").leftJustified(50, QLatin1Char('~')));
        QCOMPARE(lt.text(0, QStringLiteral("RightsString")).size(), 500);
    }

    // Amounts and quantities are split by side: a Dr line of 250.5 shows Debit 250.5 and Credit 0.
    // Quantities follow the same side, but only on a line with an item, so 3 pieces on a Dr line
    // are InQty 3 and OutQty 0.
    void vouchersDetailSides_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QVariant>("item");
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("inQty");
        QTest::addColumn<QString>("outQty");
        QTest::newRow("Dr without item") << "Dr" << QVariant() << "250.5" << "0" << "0" << "0";
        QTest::newRow("Cr without item") << "Cr" << QVariant() << "0" << "250.5" << "0" << "0";
        QTest::newRow("Dr with item") << "Dr" << QVariant(7) << "250.5" << "0" << "3" << "0";
        QTest::newRow("Cr with item") << "Cr" << QVariant(7) << "0" << "250.5" << "0" << "3";
        // The view has to ignore case and trailing blanks in DrOrCr; otherwise such a line would
        // fall on neither side and vanish from the balances.
        QTest::newRow("side in other case and padded") << "dr " << QVariant(7) << "250.5" << "0" << "3" << "0";
    }
    void vouchersDetailSides()
    {
        QFETCH(QString, side);
        QFETCH(QVariant, item);
        const qint64 v = addVoucher(QStringLiteral("PI-1"), session, dt("2026-03-09T00:00:00"));
        // The quantity is sent only together with an item, so the rows without an item store NULL
        // in both columns.
        addLine(v, 110001, QStringLiteral("250.5"), side, item, item.isValid() ? QVariant(QStringLiteral("3")) : QVariant());
        const Recordset rs = c->query(QStringLiteral("SELECT * FROM vw_VouchersDetail WHERE VoucherID = ?"), {v});
        QCOMPARE(rs.rowCount(), 1);
        hasColumns(rs, {"VoucherID", "VoucherNo", "VoucherDate", "SessionID", "BusinessUnitID", "AccountNo", "DrOrCr",
                        "Remarks", "ItemID", "AccountTitle", "ParentAccount", "Debit", "Credit", "InQty", "OutQty"});
        // The unused side must be 0 and not NULL: in SQL, 250.5 minus NULL is NULL, and a
        // difference taken per line would be lost.
        for (const char *col : {"Debit", "Credit", "InQty", "OutQty"})
            QVERIFY2(!rs.isNull(0, QString::fromLatin1(col)), col);
        // QTEST compares with the current data row's column of that name, so the expected values
        // need no QFETCH.
        QTEST(rs.decimal(0, QStringLiteral("Debit")).toString(), "debit");
        QTEST(rs.decimal(0, QStringLiteral("Credit")).toString(), "credit");
        QTEST(rs.decimal(0, QStringLiteral("InQty")).toString(), "inQty");
        QTEST(rs.decimal(0, QStringLiteral("OutQty")).toString(), "outQty");
        QCOMPARE(rs.text(0, QStringLiteral("AccountTitle")), QStringLiteral("Cash in Hand"));
    }

    // Guards the two joins of the view. A line whose account does not exist stays, with a NULL
    // title, since dropping it would put the totals out of balance. A line whose voucher does not
    // exist is left out.
    void vouchersDetailKeepsLinesOfMissingAccounts()
    {
        const qint64 v = addVoucher(QStringLiteral("JV-1"), session, dt("2026-03-09T00:00:00"));
        addLine(v, 999999, QStringLiteral("40"), QStringLiteral("Dr"));
        addLine(v, 110001, QStringLiteral("40"), QStringLiteral("Cr"));
        addLine(v + 1000, 110001, QStringLiteral("5"), QStringLiteral("Dr"));   // no header: not a document line
        const Recordset rs = c->query(QStringLiteral("SELECT AccountNo, AccountTitle, Debit, Credit, InQty FROM vw_VouchersDetail ORDER BY AccountNo"));
        // Three lines were written and two are expected. Ordered by number, account 110001 is row
        // 0 and 999999 is row 1.
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.integer(1, QStringLiteral("AccountNo")), 999999);
        QVERIFY(rs.isNull(1, QStringLiteral("AccountTitle")));
        QCOMPARE(rs.decimal(1, QStringLiteral("Debit")), Decimal(40));
        QVERIFY(!rs.isNull(1, QStringLiteral("InQty")));
        // And its sums group as the balance reports do.
        QCOMPARE(Decimal::fromVariant(c->scalar(QStringLiteral("SELECT SUM(Debit) - SUM(Credit) FROM vw_VouchersDetail WHERE SessionID = ?"), {session})),
                 Decimal(0));
    }

    // The view must give one row for each row of SessionBalances, so one account can appear under
    // several sessions. Lines count only towards the session of their voucher, and an account
    // without lines keeps its opening balance.
    void currentAccountsBalanceOneRowPerBalanceRow()
    {
        const int other = testdb::asFixture([&] { return int(c->insertReturning(QStringLiteral("INSERT INTO SessionInfo (SessionTitle, CurrentSession) VALUES (?, 0)"),
                                                                                {QStringLiteral("old")}, QStringLiteral("SessionID"))); });
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal, DrAmount, CrAmount) VALUES (?, ?, ?, 0, 0)"),
                    {other, 110001, QStringLiteral("-300")});
            // The current session already has a seeded row for this account, so its balance is
            // changed by an update; the new session has none and gets an insert above.
            c->exec(QStringLiteral("UPDATE SessionBalances SET OpeningBal = ? WHERE SessionID = ? AND AccountNo = ?"),
                    {QStringLiteral("100"), session, 110001});
        }
        // The voucher balances: 25 debit against 5 and 20 credit. Only the 25 and the 5 touch the
        // cash account.
        const qint64 v = addVoucher(QStringLiteral("CR-1"), session, dt("2026-03-09T00:00:00"));
        addLine(v, 110001, QStringLiteral("25"), QStringLiteral("Dr"));
        addLine(v, 110001, QStringLiteral("5"), QStringLiteral("Cr"));
        addLine(v, 120001, QStringLiteral("20"), QStringLiteral("Cr"));
        // addLine() writes straight to VoucherDetails, so the daily account totals have to be
        // rebuilt before the balances are read.
        testdb::asFixture([&] { return schema::rebuildAccountDays(*c); });   // lines written past the document store

        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM CurrentAccountsBalance")),
                 count(QStringLiteral("SELECT count(*) FROM SessionBalances")));
        const Recordset rs = c->query(QStringLiteral("SELECT SessionID, OpeningBal, CurrentBalance FROM CurrentAccountsBalance "
                                                     "WHERE AccountNo = ? ORDER BY SessionID"), {110001});
        // The session made in this test has the higher SessionID and comes second. Row 0 is the
        // current session, 100 + 25 - 5 = 120; row 1 has no lines and stays at -300.
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.decimal(0, QStringLiteral("OpeningBal")), Decimal(100));
        QCOMPARE(rs.decimal(0, QStringLiteral("CurrentBalance")), Decimal(120));
        QCOMPARE(rs.decimal(1, QStringLiteral("OpeningBal")), Decimal(-300));
        QCOMPARE(rs.decimal(1, QStringLiteral("CurrentBalance")), Decimal(-300));
        // An account without lines still has its row, never NULL.
        const Recordset none = c->query(QStringLiteral("SELECT OpeningBal, CurrentBalance FROM CurrentAccountsBalance WHERE AccountNo = ? AND SessionID = ?"),
                                        {100000, session});
        QCOMPARE(none.rowCount(), 1);
        QVERIFY(!none.isNull(0, QStringLiteral("OpeningBal")));
        QCOMPARE(none.decimal(0, QStringLiteral("CurrentBalance")), Decimal(0));
    }

    // Builds one stay and reads it through both views: check-in CI-1 without lines, cash slip CS-1
    // with two lines, and check-out CO-1 with two lines. The slip and the check-out point back to
    // the check-in through RefVNo, which holds its voucher number and not its ID.
    void stayViews()
    {
        const qint64 guest = testdb::asFixture([&] { return c->insertReturning(QStringLiteral("INSERT INTO Guest (GuestName, FatherName, NIC, CellNo, Phone) VALUES (?, ?, ?, ?, ?)"),
                                                                               {QStringLiteral("Ali"), QStringLiteral("Raza"), QStringLiteral("12345-1234567-1"),
                                                                                QStringLiteral("03001234567"), QString()}, QStringLiteral("GuestID")); });
        const qint64 room = testdb::asFixture([&] { return c->insertReturning(QStringLiteral("INSERT INTO Room (RoomCode, RoomName, Rent, Discontinue) VALUES (1, ?, ?, 0)"),
                                                                              {QStringLiteral("101"), QStringLiteral("1500")}, QStringLiteral("RoomID")); });
        // The columns shared by the three headers. Each list of extra values has to begin with
        // these five in this order, followed by the values for the names added behind them.
        const QString cols = QStringLiteral("Remarks, BankAccountID, GuestID, RoomID, RoomRent");
        const qint64 ci = addVoucher(QStringLiteral("CI-1"), session, dt("2026-03-09T22:15:05"),
                                     {QStringLiteral("Check In Card No. 1"), 120001, guest, room, QStringLiteral("1500")}, cols);
        const qint64 cs = addVoucher(QStringLiteral("CS-1"), session, dt("2026-03-10T00:00:00"),
                                     {QStringLiteral("Cash Receipt Slip No. 1"), 120001, guest, room, QStringLiteral("1500"), 1,
                                      QStringLiteral("CI-1"), QStringLiteral("500"), QStringLiteral("500")},
                                     cols + QStringLiteral(", RTypeID, RefVNo, Amount, NetAmount"));
        addLine(cs, 110001, QStringLiteral("500"), QStringLiteral("Dr"));
        // The ID of the credit line is kept because the stay record below refers to this one line,
        // not to the slip as a whole.
        const qint64 csCredit = addLine(cs, 120001, QStringLiteral("500"), QStringLiteral("Cr"));
        // On a check-out the two dates trade places: VoucherDate is the departure, 11 March
        // 14:35:20, and CheckOutDate holds the arrival, 9 March 22:15:05. The charge is 2 days at
        // 1500, which makes 3000.
        const qint64 co = addVoucher(QStringLiteral("CO-1"), session, dt("2026-03-11T14:35:20"),
                                     {QStringLiteral("Check Out"), 120001, guest, room, QStringLiteral("1500"),
                                      QDateTime(QDate(2026, 3, 9), QTime(22, 15, 5)), 1, QStringLiteral("2"),
                                      QStringLiteral("3000"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3000"),
                                      QStringLiteral("500"), QStringLiteral("0"), QStringLiteral("CI-1")},
                                     cols + QStringLiteral(", CheckOutDate, StayType, Days, RoomCharges, Expense, MiscCharges, "
                                                           "TotalAmount, Discount, NetAmount, RefVNo"));
        addLine(co, 400000, QStringLiteral("3000"), QStringLiteral("Cr"));
        addLine(co, 120001, QStringLiteral("3000"), QStringLiteral("Dr"));
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO VoucherDetails2 (VoucherID, GuestID, RefVoucherID, VoucherDetailID, Type) VALUES (?, ?, ?, ?, 1)"),
                    {co, guest, cs, csCredit});
            // The check-in is marked with the departure time, so on this header VoucherDate is the
            // arrival and CheckOutDate the departure.
            c->exec(QStringLiteral("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?"),
                    {QDateTime(QDate(2026, 3, 11), QTime(14, 35, 20)), ci});
        }

        // VW_Vouchers: the check-in as one header row, the slip as two lines.
        Recordset rs = c->query(QStringLiteral("SELECT * FROM VW_Vouchers WHERE VoucherID = ?"), {ci});
        hasColumns(rs, {"VoucherID", "VoucherDate", "VoucherNo", "MasterRemarks", "SessionID", "SessionTitle", "ReadOnly",
                        "RefVNo", "BankAccountID", "BankAccountTitle", "CustomerName", "GuestID", "GuestName",
                        "FatherName", "NIC", "GuestCellNo", "GuestPhone", "Nationality", "DOB", "PassportNo",
                        "PlaceIssue", "CompanyName", "Profession", "Address", "VisitPurpose", "NoOfPerson", "Relation",
                        "VehicleNo", "Model", "Color", "RoomID", "RoomName", "RoomRent", "RTypeID", "RTypeName",
                        "Amount", "NetAmount", "Cash", "Expense", "Discount", "VoucherDetailID", "AccountNo",
                        "AccountTitle", "DrOrCr", "ActualAmount", "Debit", "Credit", "Remarks", "ItemID", "Qty",
                        "Rate", "ItemName", "ItemNameUrdu", "GroupID", "GroupName"});
        // A voucher without lines still gives one row. Its line columns are NULL, but the amounts
        // read as 0, so a report can add them up without special handling.
        QCOMPARE(rs.rowCount(), 1);
        QVERIFY(rs.isNull(0, QStringLiteral("VoucherDetailID")));
        QVERIFY(rs.isNull(0, QStringLiteral("AccountNo")));
        QCOMPARE(rs.decimal(0, QStringLiteral("Debit")), Decimal(0));
        QVERIFY(!rs.isNull(0, QStringLiteral("Credit")));
        QCOMPARE(rs.decimal(0, QStringLiteral("Cash")), Decimal(0));
        QCOMPARE(rs.text(0, QStringLiteral("GuestName")), QStringLiteral("Ali"));
        QCOMPARE(rs.text(0, QStringLiteral("RoomName")), QStringLiteral("101"));
        QCOMPARE(rs.text(0, QStringLiteral("BankAccountTitle")), QStringLiteral("Guests Ledger"));
        // Compared to the second, because a view that cut the value to a date would lose the hour
        // of arrival.
        QCOMPARE(rs.dateTime(0, QStringLiteral("VoucherDate")), QDateTime(QDate(2026, 3, 9), QTime(22, 15, 5)));
        QVERIFY(!rs.text(0, QStringLiteral("SessionTitle")).isEmpty());

        // Finds the receipts of a stay by the check-in's number. Leaving out cash account 110001
        // keeps only the credit line of the slip; without that condition the 500 would come back
        // twice.
        rs = c->query(QStringLiteral("SELECT RTypeName, AccountNo, ActualAmount, DrOrCr, MasterRemarks FROM VW_Vouchers "
                                     "WHERE RefVNo = ? AND VoucherNo LIKE 'CS-%' AND AccountNo <> ?"), {QStringLiteral("CI-1"), 110001});
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.text(0, QStringLiteral("RTypeName")), QStringLiteral("Guest Receipts"));
        QCOMPARE(rs.decimal(0, QStringLiteral("ActualAmount")), Decimal(500));

        // The bill's subreport joins the stay records to the view by line.
        rs = c->query(QStringLiteral("SELECT w.VoucherNo, w.NetAmount FROM VoucherDetails2 d2 LEFT JOIN VW_Vouchers w "
                                     "ON d2.VoucherDetailID = w.VoucherDetailID WHERE d2.VoucherID = ? AND d2.Type IN (1, 3)"), {co});
        // Joining on the line ID matches one row. Joined on the voucher, the slip's two lines
        // would give two rows and count its NetAmount twice.
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.text(0, QStringLiteral("VoucherNo")), QStringLiteral("CS-1"));

        // vw_CheckIn: the check-out's header with its times of day kept.
        rs = c->query(QStringLiteral("SELECT * FROM vw_CheckIn WHERE VoucherID = ?"), {co});
        hasColumns(rs, {"VoucherID", "VoucherDate", "CheckOutDate", "VoucherNo", "Remarks", "BankAccountID",
                        "BankAccountTitle", "NIC", "GuestID", "GuestName", "FatherName", "GuestCellNo", "GuestPhone",
                        "CompanyName", "NoOfPerson", "Address", "RoomName", "RoomRent", "StayType", "Days",
                        "VoucherAmount", "RoomCharges", "Expense", "MiscCharges", "TotalAmount", "Discount", "NetAmount"});
        // vw_CheckIn gives one row per header, although CO-1 has two lines.
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.dateTime(0, QStringLiteral("VoucherDate")), QDateTime(QDate(2026, 3, 11), QTime(14, 35, 20)));
        QCOMPARE(rs.dateTime(0, QStringLiteral("CheckOutDate")), QDateTime(QDate(2026, 3, 9), QTime(22, 15, 5)));
        // The debit and the credit line are 3000 each, and the voucher's amount is 3000, not the
        // 6000 that adding both lines would give.
        QCOMPARE(rs.decimal(0, QStringLiteral("VoucherAmount")), Decimal(3000));
        QCOMPARE(rs.decimal(0, QStringLiteral("Days")), Decimal(2));
        QCOMPARE(rs.text(0, QStringLiteral("NIC")), QStringLiteral("12345-1234567-1"));

        // A header whose guest and room are gone keeps its row; without lines its amount is 0.
        {
            // The vouchers stay behind with IDs that no longer lead anywhere, which is the case
            // the outer joins of the view have to survive.
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("DELETE FROM Guest"));
            c->exec(QStringLiteral("DELETE FROM Room"));
        }
        rs = c->query(QStringLiteral("SELECT GuestName, RoomName, VoucherAmount FROM vw_CheckIn WHERE VoucherID = ?"), {ci});
        QCOMPARE(rs.rowCount(), 1);
        QVERIFY(rs.isNull(0, QStringLiteral("GuestName")));
        QVERIFY(rs.isNull(0, QStringLiteral("RoomName")));
        QCOMPARE(rs.decimal(0, QStringLiteral("VoucherAmount")), Decimal(0));
        // One row for the check-in, two for the slip and two for the check-out. Deleting the guest
        // and the room must not remove any of them.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM VW_Vouchers")), 5);
    }

    // The database itself refuses a second voucher with the same number in the same session. The
    // same number in another session, or another prefix in this one, is accepted.
    void voucherNumberOncePerSession()
    {
        const int other = testdb::asFixture([&] { return int(c->insertReturning(QStringLiteral("INSERT INTO SessionInfo (SessionTitle, CurrentSession) VALUES (?, 0)"),
                                                                                {QStringLiteral("next")}, QStringLiteral("SessionID"))); });
        addVoucher(QStringLiteral("CI-7"), session, dt("2026-03-09T10:00:00"));
        QVERIFY_THROWS_EXCEPTION(db::Error, addVoucher(QStringLiteral("CI-7"), session, dt("2026-03-09T11:00:00")));
        // The refused insert must not leave a transaction open: on PostgreSQL the statements after
        // it would fail until a rollback, including the two inserts below.
        QVERIFY(!c->inTransaction());
        addVoucher(QStringLiteral("CI-7"), other, dt("2026-03-09T11:00:00"));
        addVoucher(QStringLiteral("CS-7"), session, dt("2026-03-09T11:00:00"));
        // One CI-7 in each session; the refused copy is not stored.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE VoucherNo = ?"), {QStringLiteral("CI-7")}), 2);
    }

    // Creating over a finished schema must stop with a clear message and change nothing. Running
    // the seeds a second time would otherwise show as more than five level-1 headings.
    void createTwiceIsRefused()
    {
        const db::WritePass start;
        try {
            schema::create(*c);
            // QFAIL returns from the test and does not throw, so the handler below sees only
            // errors raised by create().
            QFAIL("created twice");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("already set up")), qPrintable(e.message()));
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Accounts WHERE AccountLevel = 1")), 5);
    }

    // Two desks starting on a new database at once: the second finds no tables, then waits for the
    // first, which is making them, and goes on with the tables it made (made once, seeded once).
    void twoDesksStartOnANewDatabaseAtOnce()
    {
        // Replaces the database that init() provided, so the value in session does not apply in
        // this test.
        c = &testdb::freshEmpty();
        const auto firstDesk = [this] { schema::prepare(*c); };     // its transaction still open
        // Atomic because the second thread sets it while this one polls it. The text in refused is
        // a plain string, and on the SQLite path it is read only after join().
        std::atomic<bool> done = false;
        QString refused;
        // An exception that leaves a std::thread ends the whole program, so a database error is
        // caught here and kept as text for the check at the end.
        const auto secondDesk = [&](db::Connection &other) {
            try {
                schema::prepare(other);
            } catch (const db::Error &e) {
                refused = e.message();
            }
            done = true;
        };
        if (testdb::isPostgres()) {
            testdb::atOnce(*c, firstDesk, secondDesk);
        } else {
            std::thread second;
            {
                // The pass is opened before the transaction, and as locals end in reverse order,
                // the transaction is closed before the pass is given up.
                const db::WritePass start;
                db::Transaction first(*c);
                firstDesk();
                // The second desk starts only after the first has made its tables but not yet
                // committed, which is the moment under test. It needs a connection and a write
                // pass of its own, since the first desk still holds both of its own.
                second = std::thread([&] {
                    const auto desk = testdb::second();
                    const db::WritePass press;
                    secondDesk(*desk);
                });
                // The second desk reads the file as it was, then waits for the first's transaction.
                for (int i = 0; i < 25 && !done; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Up to 25 waits of 20 ms give the second desk about half a second to reach the
                // lock, and fewer if it finishes early. This commit is what lets a waiting desk go
                // on.
                first.commit();
            }
            // Joined only after the commit. Inside the block above, this thread would wait for the
            // second desk while that desk waited for this transaction.
            second.join();
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QVERIFY(schema::isInitialised(*c));
        // Seeding by both desks would give more login types than the seed list holds, or a second
        // identity row.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM LoginTypes")), int(schema::loginTypeSeeds().size()));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM DatabaseIdentity")), 1);
    }

    // A text longer than its column is refused with the same words on both engines. Lengths
    // count characters, so a text of emoji up to the length is kept whole on both.
    void textLongerThanItsColumn()
    {
        const db::WritePass write;
        const QString insert = QStringLiteral("INSERT INTO SessionInfo (SessionCode, SessionTitle, Remarks) VALUES (?, 'x', ?)");
        try {
            c->exec(insert, {99, QString(10000, QLatin1Char('r'))});
            QFAIL("a 10,000-character remark was stored");
        } catch (const db::Error &e) {
            // The whole sentence is compared, including the limit of 100, so both engines must
            // give the same wording instead of their own driver's message.
            QCOMPARE(e.message(), QStringLiteral("A text is too long: its field holds at most 100 characters."));
        }
        // The text must be refused outright, not cut to 100 characters and stored.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SessionInfo WHERE SessionCode = 99")), 0);
        // Each emoji is one character but two QChar units and four UTF-8 bytes, so this text has
        // 100 characters, 200 units and 400 bytes. A limit measured in units or bytes would
        // wrongly refuse it; with one more character it has to fail.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100);
        c->exec(insert, {98, emoji});
        QCOMPARE(c->scalar(QStringLiteral("SELECT Remarks FROM SessionInfo WHERE SessionCode = 98")).toString(), emoji);
        QVERIFY_THROWS_EXCEPTION(db::Error, c->exec(insert, {97, emoji + QLatin1Char('!')}));
    }

    // Another program's database (its tables, none of ours) is refused and left as it was; an
    // empty one is set up, and ours is taken as it is.
    void foreignDatabaseIsRefusedUntouched()
    {
        const db::WritePass start;
        db::Connection &foreign = testdb::freshEmpty();
        {
            const testdb::FixtureWrite fixture;
            // Patients is not a table of this schema. That sets the case apart from
            // halfMadeDatabaseIsRefusedUntouched(), where the table found is one of the schema's
            // own and the message differs.
            foreign.exec(QStringLiteral("CREATE TABLE Patients (PatientID INTEGER, PatientName VARCHAR(50))"));
        }
        try {
            schema::prepare(foreign);
            QFAIL("another program's database was taken");
        } catch (const db::Error &err) {
            QVERIFY2(err.message().contains(QStringLiteral("another program")), qPrintable(err.message()));
        }
        // The refusal has to come before the first CREATE TABLE.
        QVERIFY(!foreign.tableExists(QStringLiteral("Voucher")));

        db::Connection &empty = testdb::freshEmpty();
        schema::prepare(empty);
        QVERIFY(schema::isInitialised(empty));
        // prepare() may be run again on a finished database, unlike create(), which refuses one.
        // Five headings show that the seeds were not repeated.
        schema::prepare(empty);
        QCOMPARE(empty.scalar(QStringLiteral("SELECT count(*) FROM Accounts WHERE AccountLevel = 1")).toInt(), 5);
    }

    // A lone Guest table means an earlier set-up did not finish, or the table came from elsewhere.
    // create() must not build around it: the message names the table found, and no others are
    // added.
    void halfMadeDatabaseIsRefusedUntouched()
    {
        const db::WritePass start;
        db::Connection &e = testdb::freshEmpty();
        {
            const testdb::FixtureWrite fixture;
            e.exec(QStringLiteral("CREATE TABLE Guest (GuestID INTEGER, GuestName VARCHAR(50))"));
        }
        try {
            schema::create(e);
            QFAIL("created over a half-made database");
        } catch (const db::Error &err) {
            QVERIFY2(err.message().contains(QStringLiteral("partly set up")) && err.message().contains(QStringLiteral("Guest")),
                     qPrintable(err.message()));
        }
        QVERIFY(!e.tableExists(QStringLiteral("Voucher")));
        // One known table is not enough for a database to count as set up.
        QVERIFY(!schema::isInitialised(e));
    }

    void failureHalfwayLeavesNothing()
    {
        const db::WritePass start;
        db::Connection &e = testdb::freshEmpty();
        // The first two statements succeed and the third fails, because Room exists by then. This
        // puts the failure after both a table and a row have been made. scriptFor() turns {ID}
        // into the key type of the engine in use.
        const QString broken = schema::scriptFor(e.dialect(), QStringLiteral(
            "CREATE TABLE Room (RoomID {ID}, RoomName VARCHAR(50));\n"
            "INSERT INTO Room (RoomName) VALUES ('101');\n"
            "CREATE TABLE Room (RoomID INTEGER);\n"));
        // runScripts() has to keep all its statements in one transaction. Both engines can roll
        // back CREATE TABLE, so the failure takes the new table away along with its row.
        QVERIFY_THROWS_EXCEPTION(db::Error, schema::runScripts(e, {broken}));
        QVERIFY(!e.inTransaction());
        QVERIFY(!e.tableExists(QStringLiteral("Room")));
        // The real scripts then build the whole schema on the same database.
        schema::create(e);
        // A Room table left behind would also have made create() refuse the database as partly set
        // up.
        QVERIFY(schema::isInitialised(e));
    }

    // The routine adds a zero balance row for each account that lacks one in the given session,
    // and leaves the rows already there alone.
    void sessionBalancesFillsMissingRowsOnly()
    {
        // Counted before account 110002 is added, which is why the totals below are accounts + 1.
        const int accounts = count(QStringLiteral("SELECT count(*) FROM Accounts"));
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel) "
                                   "VALUES (?, ?, ?, ?, ?, 3)"),
                    {110002, QStringLiteral("Bank"), QStringLiteral("ASSETS"), QStringLiteral("Detail"), 110000});
        }
        const int other = testdb::asFixture([&] { return int(c->insertReturning(QStringLiteral("INSERT INTO SessionInfo (SessionTitle, CurrentSession) VALUES (?, 0)"),
                                                                                {QStringLiteral("next")}, QStringLiteral("SessionID"))); });
        {
            const testdb::FixtureWrite fixture;
            // A balance of -300 entered beforehand, to show that filling the gaps does not set it
            // back to zero.
            c->exec(QStringLiteral("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal, DrAmount, CrAmount) VALUES (?, ?, ?, ?, ?)"),
                    {other, 110001, QStringLiteral("-300"), 0, QStringLiteral("-300")});
        }

        {
            const db::WritePass write;     // as the windows that make the rows write them
            schema::sp_InsertIntoSessionBalances(*c, other);
            // The second call finds no gaps and must add nothing. The call after it fills the one
            // gap in the current session, the new account 110002.
            schema::sp_InsertIntoSessionBalances(*c, other);
            schema::sp_InsertIntoSessionBalances(*c, session);
        }

        // Both sessions end with one row per account: the new one had a single row to begin with,
        // the current one lacked only 110002.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SessionBalances WHERE SessionID = ?"), {other}), accounts + 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SessionBalances WHERE SessionID = ?"), {session}), accounts + 1);
        QCOMPARE(Decimal::fromVariant(c->scalar(QStringLiteral("SELECT OpeningBal FROM SessionBalances WHERE SessionID = ? AND AccountNo = ?"),
                                                {other, 110001})), Decimal(-300));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SessionBalances WHERE SessionID = ? AND AccountNo = ? AND OpeningBal = 0 "
                                      "AND DrAmount = 0 AND CrAmount = 0"), {other, 110002}), 1);
        // The backstop: a second row for one session and account is refused.
        {
            const testdb::FixtureWrite fixture;
            // Two rows for one account would count its balance twice, so the table refuses the
            // second even when a write does not go through the routine.
            QVERIFY_THROWS_EXCEPTION(db::Error, c->exec(QStringLiteral("INSERT INTO SessionBalances (SessionID, AccountNo) VALUES (?, ?)"),
                                                        {other, 110002}));
        }
    }

    // PostgreSQL: two desks making a session's missing rows at once (the opening balances windows
    // opened together, one beside Make Current): the second waits for the first and then finds
    // the rows made, never the server's refusal of a second row.
    void sessionBalancesMadeOnTwoDesksAtOnce()
    {
        // QSKIP leaves the function here, so the rest runs on PostgreSQL alone.
        if (!testdb::isPostgres())
            QSKIP("PostgreSQL only: on SQLite one writing transaction waits for the other to end");
        const int accounts = count(QStringLiteral("SELECT count(*) FROM Accounts"));
        const int other = testdb::asFixture([&] { return int(c->insertReturning(QStringLiteral("INSERT INTO SessionInfo (SessionTitle, CurrentSession) VALUES (?, 0)"),
                                                                                {QStringLiteral("next")}, QStringLiteral("SessionID"))); });
        // The error is caught to put the server's own words in the test result.
        try {
            // The first desk uses c, and atOnce() hands the second a connection of its own. Both
            // fill the same new session, so each would see all its rows as missing if neither
            // waited.
            testdb::atOnce(*c, [&] { schema::sp_InsertIntoSessionBalances(*c, other); },
                           [&](db::Connection &desk) { schema::sp_InsertIntoSessionBalances(desk, other); });
        } catch (const db::Error &e) {
            QFAIL(qPrintable(e.message()));
        }
        // No account was added in this test, so the count is exactly one row per account, made by
        // whichever desk went first.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SessionBalances WHERE SessionID = ?"), {other}), accounts);
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the test's slots would not link.
MARLO_DB_TEST_MAIN(TestSchema)
#include "tst_schema.moc"

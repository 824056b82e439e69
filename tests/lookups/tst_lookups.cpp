/*
 * Checks voucher numbering, the posting of voucher lines, account and item lookups, balances and
 * stock against a freshly seeded database. init() adds a second session beside the seeded one, so
 * the tests can show that figures of one session do not leak into the other. The small helpers
 * write rows directly under a fixture permission, while the tests of posting and of month edges go
 * through docs::DocumentStore. Expected amounts are compared as text, which also fixes how a
 * Decimal is printed. Amounts handed to the posting helpers are signed: negative is a debit, and a
 * debit raises an account's balance.
 */
#include "accountsdb.h"
#include "documents.h"
#include "itemsdb.h"
#include "records.h"
#include "testdb.h"

#include <QTest>

// Numbering, posting and the account and item lookups, on both engines.
class TestLookups : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // The tests rely on the seed giving the current session the ID 1; S2 by contrast is read back
    // from its insert.
    const qint32 S1 = 1;   // the seeded current session
    qint32 S2 = 0;         // another session
    const QDate D{2024, 3, 10};

    // Writes only the voucher header, past the document store, so a test can choose number,
    // session and time freely. Returns the VoucherID to which lines are then attached.
    qint64 voucher(const QString &no, qint32 session, const QDateTime &date = QDateTime(QDate(2024, 3, 1), QTime(9, 0)))
    {
        const testdb::FixtureWrite fixture;
        return c->insertReturning(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate) VALUES (?, ?, ?)"),
                                  {no, session, date}, QStringLiteral("VoucherID"));
    }
    // The number is appended to the title, so account 110002 is called "acc110002", which the
    // title lookup relies on.
    static void account(qint64 no, qint64 parent, const QString &title = QStringLiteral("acc"))
    {
        testsupport::addAccount({.no = no, .title = title + QString::number(no), .parent = parent, .cellNo = "0300-1234567"});
    }
    // Without this row an account has no opening balance in that session; balances() tests both
    // cases.
    void opening(qint64 account, qint32 session, const QString &amount)
    {
        const testdb::FixtureWrite fixture;
        c->exec(QStringLiteral("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal) VALUES (?, ?, ?)"),
                {session, account, amount});
    }

private slots:
    void init()
    {
        c = &testdb::fresh();
        // Not current and without an end date: sessionDates() needs the NULL to see the fallback
        // to the present time.
        S2 = testdb::asFixture([&] { return qint32(c->insertReturning(QStringLiteral("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession, SessionFrom, SessionTo) "
                                                                                     "VALUES (2, 'old', 0, ?, NULL)"),
                                                                      {QDateTime(QDate(2023, 1, 1), QTime(0, 0))}, QStringLiteral("SessionID"))); });
    }

    void nextVoucherNo_data()
    {
        QTest::addColumn<QStringList>("existing");   // "session:number"
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << "JV" << "1";
        // In text order CP-2 would come after CP-10 and the next number would be 3; compared as
        // numbers the highest is 10, so 11 follows.
        QTest::newRow("numeric, not text, order") << QStringList{"1:CP-1", "1:CP-2", "1:CP-10"} << "CP" << "11";
        QTest::newRow("other prefixes ignored") << QStringList{"1:CR-40", "1:JV-7", "1:CP-3"} << "CP" << "4";
        QTest::newRow("other sessions ignored") << QStringList{"2:CP-99", "1:CP-5"} << "CP" << "6";
        QTest::newRow("only other sessions") << QStringList{"2:CP-99"} << "CP" << "1";
        // The next number is the highest plus one, 9 + 1 = 10; the free numbers between 3 and 9
        // are not filled.
        QTest::newRow("gaps below the highest") << QStringList{"1:CI-9", "1:CI-3"} << "CI" << "10";
    }
    void nextVoucherNo()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, prefix);
        QFETCH(QString, expected);
        for (const QString &e : existing)
            voucher(e.section(':', 1), e.section(':', 0, 0) == "1" ? S1 : S2);
        QCOMPARE(NextVoucherNo(*c, prefix, S1), expected);
    }

    void nextVoucherNoRefusesOddPrefix()
    {
        // The percent sign is a wildcard in an SQL LIKE pattern and could match numbers of other
        // prefixes, so such a prefix must raise an error instead of yielding a number.
        QVERIFY_THROWS_EXCEPTION(db::Error, NextVoucherNo(*c, QStringLiteral("C%"), S1));
    }

    void addVoucherDetail_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("item");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("storedItem");
        QTest::addColumn<QString>("storedQty");
        QTest::addColumn<QString>("storedRate");
        // The sign of the amount picks the side and the stored amount has no sign: 2500 becomes Cr
        // 2500, -2500 becomes Dr 2500. An empty QVariant in storedItem stands for NULL.
        QTest::newRow("credit") << "2500" << qint64(0) << "0" << "0" << "Cr" << "2500" << QVariant() << "0" << "0";
        QTest::newRow("debit") << "-2500" << qint64(0) << "0" << "0" << "Dr" << "2500" << QVariant() << "0" << "0";
        QTest::newRow("zero is a debit") << "0" << qint64(0) << "0" << "0" << "Dr" << "0" << QVariant() << "0" << "0";
        QTest::newRow("item line") << "-450" << qint64(12) << "3" << "150" << "Dr" << "450" << QVariant(12) << "3" << "150";
        // An item ID of -1 is stored as NULL, as 0 is, and a negative quantity or rate is stored
        // as 0, not as its absolute value.
        QTest::newRow("negative qty and rate") << "10.5" << qint64(-1) << "-2" << "-7" << "Cr" << "10.5" << QVariant() << "0" << "0";
        QTest::newRow("four decimals") << "-0.0001" << qint64(0) << "0.5" << "0" << "Dr" << "0.0001" << QVariant() << "0.5" << "0";
    }
    void addVoucherDetail()
    {
        QFETCH(QString, amount);
        QFETCH(qint64, item);
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, side);
        QFETCH(QString, stored);
        QFETCH(QVariant, storedItem);
        QFETCH(QString, storedQty);
        QFETCH(QString, storedRate);
        Decimal a, q, r;
        QVERIFY(Decimal::parse(amount, &a) && Decimal::parse(qty, &q) && Decimal::parse(rate, &r));
        // Through the document store, with the line that balances it.
        docs::Document d;
        d.prefix = QStringLiteral("PI");
        d.set(QStringLiteral("VoucherDate"), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        // The document has no lines of its own; both come from this callback, which receives the
        // new voucher's ID. The amounts a and -a cancel out, so the voucher balances. The lambda
        // captures by reference, which works because save() is called while these locals still
        // exist.
        d.alsoWrite = [&](db::Connection &conn, qint64 id) {
            AddVoucherDetail(conn, id, 110001, a, QStringLiteral("O'Brien's \"room\""), item, q, r);
            AddVoucherDetail(conn, id, 120001, -a, QStringLiteral("other side"));
        };
        const qint64 v = testdb::asPress([&] { return docs::DocumentStore(*c, S1, 1).save(d); }).voucherId;
        // The account filter leaves out the balancing line on 120001, so exactly one row is
        // expected.
        const Recordset rs = c->query(QStringLiteral("SELECT AccountNo, Amount, DrOrCr, Remarks, ItemID, Qty, Rate FROM VoucherDetails "
                                                     "WHERE VoucherID = ? AND AccountNo = 110001"), {v});
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.text(0, "DrOrCr"), side);
        QCOMPARE(rs.decimal(0, "Amount").toString(), stored);
        QCOMPARE(rs.isNull(0, "ItemID"), storedItem.isNull());
        // The ID is compared only where one is expected; the line above has already settled
        // whether the column is NULL.
        if (!storedItem.isNull())
            QCOMPARE(rs.integer(0, "ItemID"), storedItem.toLongLong());
        // Qty and Rate must hold 0 rather than NULL on a line without an item, which a comparison
        // of the values alone might not tell apart.
        QVERIFY(!rs.isNull(0, "Qty") && !rs.isNull(0, "Rate"));
        QCOMPARE(rs.decimal(0, "Qty").toString(), storedQty);
        QCOMPARE(rs.decimal(0, "Rate").toString(), storedRate);
        QCOMPARE(rs.text(0, "Remarks"), QStringLiteral("O'Brien's \"room\""));
    }

    void receiptTypeAccount()
    {
        QCOMPARE(GetReceiptTypeAccount(1), qint64(120001));
        // A deleted type, a type without account, a type whose account is gone: reported, never 110001.
        QVERIFY_THROWS_EXCEPTION(NoReceiptAccount, GetReceiptTypeAccount(99));
        // RAccountNo is left out of the insert, so this type exists but names no account.
        const qint64 none = testdb::asFixture([&] { return c->insertReturning("INSERT INTO ReceiptType (RTypeCode, RTypeName) VALUES (2, 'none')", {}, "RTypeID"); });
        QVERIFY_THROWS_EXCEPTION(NoReceiptAccount, GetReceiptTypeAccount(qint32(none)));
        const qint64 gone = testdb::asFixture([&] { return c->insertReturning("INSERT INTO ReceiptType (RTypeCode, RTypeName, RAccountNo) VALUES (3, 'gone', 777777)",
                                                                              {}, "RTypeID"); });
        // Written as try and catch because the message is checked too: it has to name the missing
        // account number.
        try {
            GetReceiptTypeAccount(qint32(gone));
            QFAIL("no error");
        } catch (const NoReceiptAccount &e) {
            QVERIFY2(e.message().contains("777777"), qPrintable(e.message()));
        }
        // A statement that fails is that failure, not a missing account.
        {
            const testdb::FixtureWrite fixture;
            c->exec("ALTER TABLE ReceiptType RENAME TO ReceiptTypeAway");
        }
        // Handlers are tried in order, so NoReceiptAccount has to stand before db::Error: it fails
        // the test, while the other handler is the expected outcome and is empty on purpose.
        try {
            GetReceiptTypeAccount(1);
            QFAIL("no error");
        } catch (const NoReceiptAccount &) {
            QFAIL("a failed statement was taken for a missing account");
        } catch (const db::Error &) {
        }
    }

    void accountLookups()
    {
        account(110002, 110000);
        // Blanks around the typed number are accepted.
        QCOMPARE(AccountNoIfExists(" 110002 "), 110002);
        QCOMPARE(AccountNoIfExists("110003"), 0);
        QCOMPARE(AccountNoIfExists("1 OR 1=1"), 0);   // typed text is never part of the statement
        QCOMPARE(AccountNoIfExists("abc"), 0);
        // Ten digits fit the boxes but not the column: no such account, not a database error.
        QCOMPARE(AccountNoIfExists("9999999999"), 0);
        QCOMPARE(AccountNoTextIfExists(9999999999LL), QString());
        QCOMPARE(GetAccountTitle(-9999999999LL), QString());
        QCOMPARE(AccountNoTextIfExists(110002), QStringLiteral("110002"));
        QCOMPARE(AccountNoTextIfExists(110003), QString());
        QCOMPARE(GetAccountTitle(110002), QStringLiteral("acc110002"));
        QCOMPARE(GetAccountTitle(999999), QString());
        QCOMPARE(GetAccountCellNo(110002), QStringLiteral("0300-1234567"));
        QCOMPARE(GetAccountLevel(110002), QStringLiteral("3"));
        // An unknown account gives level "2", not an empty text as the title lookup does.
        QCOMPARE(GetAccountLevel(999999), QStringLiteral("2"));
        const qint64 room = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Room (RoomCode, RoomName, Rent) VALUES (101, 'r', ?)", {"2500.5"}, "RoomID"); });
        QCOMPARE(GetRoomRent(room).toString(), QStringLiteral("2500.5"));
        // A room that does not exist has a rent of 0 and raises no error.
        QCOMPARE(GetRoomRent(room + 100).toString(), QStringLiteral("0"));
    }

    void sessionDates()
    {
        // The year is taken from the result, so the test holds whatever year the seeded session
        // covers, as long as it runs from 1 January to 31 December.
        const QDateTime from = GetSessionDate(S1, false);
        QCOMPARE(from.time(), QTime(0, 0));
        QCOMPARE(from.date(), QDate(from.date().year(), 1, 1));
        QCOMPARE(GetSessionDate(S1, true).date(), QDate(from.date().year(), 12, 31));
        QCOMPARE(GetSessionDate(S2, false), QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
        // No end date, or no session: now.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(GetSessionDate(S2, true) >= before);
        QVERIFY(GetSessionDate(999, false) >= before);
    }

    void balances()
    {
        account(110002, 110000);
        opening(110002, S1, "5000");
        // The last argument true asks for the whole session, and false for what lies before the
        // given day. With no lines posted yet, both readings are just the opening balance.
        QCOMPARE(GetAccountBalance(110002, D, S1, true).toString(), QStringLiteral("5000"));
        QCOMPARE(GetAccountBalanceBefore(110002, D, S1).toString(), QStringLiteral("5000"));

        // The last second of the day before D, the latest whole second that still counts as before
        // D.
        const qint64 v1 = voucher("JV-1", S1, QDateTime(D.addDays(-1), QTime(23, 59, 59)));
        testsupport::ledgerLine(v1, 110002, Decimal(-1200), "dr");
        testsupport::ledgerLine(v1, 110001, Decimal(1200), "cr");
        const qint64 v2 = voucher("JV-2", S1, QDateTime(D.addDays(-3), QTime(8, 0)));
        testsupport::ledgerLine(v2, 110002, Decimal(700), "cr");
        // 5000 opening, plus the debit of 1200, less the credit of 700, gives 5500. Both vouchers
        // are dated before D, so the two readings agree.
        QCOMPARE(GetAccountBalance(110002, D, S1, true).toString(), QStringLiteral("5500"));
        QCOMPARE(GetAccountBalance(110002, D, S1, false).toString(), QStringLiteral("5500"));

        // A line dated on D itself, even at midnight, is not "before D".
        const qint64 v3 = voucher("JV-3", S1, QDateTime(D, QTime(0, 0)));
        testsupport::ledgerLine(v3, 110002, Decimal(-300), "dr on D");
        QCOMPARE(GetAccountBalance(110002, D, S1, false).toString(), QStringLiteral("5500"));
        QCOMPARE(GetAccountBalanceBefore(110002, D, S1).toString(), QStringLiteral("5500"));
        // Moving the limit one day on takes in the debit of 300 at midnight of D: 5500 + 300 =
        // 5800.
        QCOMPARE(GetAccountBalanceBefore(110002, D.addDays(1), S1).toString(), QStringLiteral("5800"));
        QCOMPARE(GetAccountBalance(110002, D, S1, true).toString(), QStringLiteral("5800"));

        // Another session's lines and opening balance are not this session's.
        opening(110002, S2, "100");
        // The number JV-1 is already used in S1; numbers are counted per session, so S2 may have
        // its own. There the balance is 100 opening plus the debit of 999, which is 1099.
        const qint64 old = voucher("JV-1", S2, QDateTime(D.addDays(-2), QTime(8, 0)));
        testsupport::ledgerLine(old, 110002, Decimal(-999), "other session");
        QCOMPARE(GetAccountBalance(110002, D, S1, true).toString(), QStringLiteral("5800"));
        QCOMPARE(GetAccountBalance(110002, D, S2, true).toString(), QStringLiteral("1099"));

        // An account without a session-balance row still has its postings.
        account(110003, 110000);
        // A debit of 250 and a credit of 50 leave 200 without any opening row. Account 110004
        // below was never added and has a balance of 0.
        testsupport::ledgerLine(v1, 110003, Decimal(-250), "no opening row");
        testsupport::ledgerLine(v2, 110003, Decimal(50), "no opening row");
        QCOMPARE(GetAccountBalance(110003, D, S1, true).toString(), QStringLiteral("200"));
        QCOMPARE(GetAccountBalanceBefore(110003, D, S1).toString(), QStringLiteral("200"));
        QCOMPARE(GetAccountBalance(110004, D, S1, true).toString(), QStringLiteral("0"));
    }

    // A balance before a day reads whole months before that day's month and that month's days:
    // the month's edges on either side, a leap day, an undated document (whole session only).
    void balanceBeforeAcrossMonths_data()
    {
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QString>("expected");
        // The only line of that day is at 23:59:59, and the day itself is not included.
        QTest::newRow("before the first line") << QDate(2024, 1, 31) << "0";
        QTest::newRow("first of a month, late line before it") << QDate(2024, 2, 1) << "100";
        QTest::newRow("day after the first") << QDate(2024, 2, 2) << "120";
        QTest::newRow("leap day itself not included") << QDate(2024, 2, 29) << "120";
        // The credit of 3 on 29 February is now in: 100 + 20 - 3 = 117. The 4000 posted at
        // midnight of 1 March joins a day later and gives 4117.
        QTest::newRow("first of the next month") << QDate(2024, 3, 1) << "117";
        QTest::newRow("within the next month") << QDate(2024, 3, 2) << "4117";
        QTest::newRow("next year") << QDate(2025, 1, 1) << "4117";
        // An invalid date gives 0 for the balance before it, while the whole-session balance does
        // not depend on the date.
        QTest::newRow("no day") << QDate() << "0";
    }
    void balanceBeforeAcrossMonths()
    {
        QFETCH(QDate, before);
        QFETCH(QString, expected);
        docs::DocumentStore store(*c, S1, 1);
        // A positive amount debits 110001 and credits 120001; a negative one swaps the sides and
        // is negated, so -3 posts a credit of 3 on 110001. The lines themselves always carry
        // positive amounts.
        auto post = [&](const QVariant &date, Decimal debit) {
            docs::Document d;
            d.prefix = QStringLiteral("JV");
            d.set(QStringLiteral("VoucherDate"), date);
            d.lines << (debit > Decimal(0) ? docs::Line::debit(110001, debit, QString()) : docs::Line::credit(110001, -debit, QString()))
                    << (debit > Decimal(0) ? docs::Line::credit(120001, debit, QString()) : docs::Line::debit(120001, -debit, QString()));
            testdb::asFixture([&] { return store.save(d); });
        };
        post(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)), Decimal(100));
        post(QDateTime(QDate(2024, 2, 1), QTime(0, 0)), Decimal(20));
        post(QDateTime(QDate(2024, 2, 29), QTime(12, 0)), Decimal(-3));
        post(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), Decimal(4000));
        // A null value typed as QDateTime makes the undated document. Its 1 shows up only in the
        // whole-session figure, 4117 + 1 = 4118.
        post(QVariant(QMetaType::fromType<QDateTime>()), Decimal(1));
        QCOMPARE(GetAccountBalanceBefore(110001, before, S1).toString(), expected);
        QCOMPARE(GetAccountBalance(110001, before, S1, true).toString(), QStringLiteral("4118"));
        // The other account mirrors each posting, so its balance is the negated one; zero is kept
        // apart because it prints without a sign.
        QCOMPARE(GetAccountBalanceBefore(120001, before, S1).toString(), expected == "0" ? expected : "-" + expected);
    }

    void nextAccountNumbers_data()
    {
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<QList<qint64>>("children");
        QTest::addColumn<qint64>("general");
        QTest::addColumn<qint64>("detail");
        // 100000 holds the seeded 110000 and 120000; 110000 holds 110001.
        QTest::newRow("level 1") << qint64(100000) << QList<qint64>{} << qint64(130000) << qint64(120001);
        QTest::newRow("three zeros") << qint64(123000) << QList<qint64>{123100} << qint64(123200) << qint64(123101);
        QTest::newRow("four zeros") << qint64(110000) << QList<qint64>{111000} << qint64(112000) << qint64(111001);
        // Without a child there is no general number, which is reported as 0, and the first detail
        // number is the parent plus one.
        QTest::newRow("no child") << qint64(130000) << QList<qint64>{} << qint64(0) << qint64(130001);
        // A parent without trailing zeros leaves no room for a step, so the general number is 0
        // while detail numbers go on.
        QTest::newRow("no trailing zero") << qint64(110001) << QList<qint64>{110005} << qint64(0) << qint64(110006);
        // The step is added to the highest child without rounding, 140004 + 1000 = 141004. The
        // children are inserted out of order, so the highest must be found by value, not by
        // position.
        QTest::newRow("detail children") << qint64(140000) << QList<qint64>{140001, 140004, 140002} << qint64(141004) << qint64(140005);
    }
    void nextAccountNumbers()
    {
        QFETCH(qint64, parent);
        QFETCH(QList<qint64>, children);
        QFETCH(qint64, general);
        QFETCH(qint64, detail);
        for (qint64 ch : children)
            account(ch, parent);
        QCOMPARE(NextGeneralAccountNo(parent), general);
        QCOMPARE(NextDetailAccountNo(parent), detail);
    }

    void itemStock()
    {
        const qint64 purchase = 500001, sale = 400001, other = 410009;
        account(purchase, 500000);
        account(sale, 400000);
        const qint64 group = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, Type) VALUES (1, 'g', 1)", {}, "GroupID"); });
        const qint64 item = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Items (ItemCode, ItemName, GroupID) VALUES (77, 'soap', ?)", {group}, "ItemID"); });
        const qint32 id = qint32(item);
        // The bar-code print offers the item's stock in the current session as its label count.
        auto labels = [&] {
            return Decimal::fromVariant(c->scalar(QStringLiteral("SELECT Opening FROM vw_Items WHERE ItemID = ?"), {item})).toString();
        };
        // For the whole session the stock must also equal the view's label count; if the two
        // differ, the returned text names both, so the failing comparison shows them. With whole
        // false only the stock before d is returned, as the view is read without a date.
        auto stock = [&](bool whole, const QDate &d = QDate(2024, 3, 10)) {
            const QString s = GetItemStock(id, d, S1, whole).toString();
            return !whole || labels() == s ? s : QStringLiteral("%1 labels for a stock of %2").arg(labels(), s);
        };
        QCOMPARE(stock(true), QStringLiteral("0"));
        const qint64 pi = voucher("PI-1", S1, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        // A debit on a purchase invoice brings 10 pieces in. The credit on the sales invoice below
        // takes 4 out, which leaves 6.
        testsupport::ledgerLine(pi, purchase, Decimal(-1000), "bought", item, Decimal(10), Decimal(100));
        const qint64 si = voucher("SI-1", S1, QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        testsupport::ledgerLine(si, sale, Decimal(600), "sold", item, Decimal(4), Decimal(150));
        QCOMPARE(stock(true), QStringLiteral("6"));
        const qint64 sr = voucher("SR-1", S1, QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
        // A negative amount on the sale account is a debit, so the one piece comes back: 6 + 1 =
        // 7.
        testsupport::ledgerLine(sr, sale, Decimal(-150), "returned", item, Decimal(1), Decimal(150));
        QCOMPARE(stock(true), QStringLiteral("7"));
        QCOMPARE(stock(false), QStringLiteral("6"));                      // the return is on the 10th
        QCOMPARE(stock(false, QDate(2024, 3, 5)), QStringLiteral("10"));   // the sale is on the 5th
        // Other sessions do not move this stock, nor a line with the item off its invoice's side
        // or on a document that is no invoice.
        const qint64 old = voucher("PI-1", S2);
        // None of these three quantities may count: 50 in the other session, 5 as a credit on a
        // purchase invoice, and 5 on a CS document. The stock stays at 7.
        testsupport::ledgerLine(old, purchase, Decimal(-1), "old session", item, Decimal(50), Decimal(1));
        testsupport::ledgerLine(pi, purchase, Decimal(1), "off its side", item, Decimal(5), Decimal(1));
        const qint64 slip = voucher("CS-1", S1, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        testsupport::ledgerLine(slip, purchase, Decimal(-1), "no invoice", item, Decimal(5), Decimal(1));
        QCOMPARE(stock(true), QStringLiteral("7"));
        // An item line moves it on whatever account it was posted: the configuration may name
        // another purchase or sale account since.
        testsupport::ledgerLine(pi, other, Decimal(-1), "earlier purchase account", item, Decimal(30), Decimal(1));
        QCOMPARE(stock(true), QStringLiteral("37"));
        QCOMPARE(GetItemStock(id + 1000, D, S1, true).toString(), QStringLiteral("0"));

        QCOMPARE(GetItemID("77"), id);
        // The second argument narrows the search by the item's group, and a leading blank in the
        // code is ignored. Text that is not a number finds nothing and gives 0.
        QCOMPARE(GetItemID(" 77", "1"), id);
        QCOMPARE(GetItemID("77", "0"), 0);
        QCOMPARE(GetItemID("78"), 0);
        QCOMPARE(GetItemID("77 OR 1=1"), 0);
        QCOMPARE(GetItemCode(id), QStringLiteral("77"));
        QCOMPARE(GetItemCode(id + 1000), QString());
        // An item without a group is found by its code alone, but not once a group condition is
        // given.
        const qint64 loose = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Items (ItemCode, ItemName) VALUES (88, 'no group')", {}, "ItemID"); });
        QCOMPARE(GetItemID("88"), qint32(loose));
        QCOMPARE(GetItemID("88", "1"), 0);
    }
};

MARLO_DB_TEST_MAIN(TestLookups)
#include "tst_lookups.moc"

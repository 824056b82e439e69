// Rules of the supplier and customer accounts on both engines: the parent check, numbering
// inside the parent's range, the one-transaction insert, the title checks, updates and deletes.
#include "appconfig.h"
#include "chartofaccounts.h"
#include "config.h"
#include "db.h"
#include "documentrules.h"
#include "parties.h"
#include "partiestest.h"
#include "testdb.h"

#include <QTest>

#include <functional>

using parties::Kind;
using partiestest::account;
using partiestest::count;

// Calls the party and chart functions directly, without a window, and reads the tables back to see
// what they left. A press of a button is played by testdb::asPress around the call, while rows
// that a test needs beforehand are written inside a testdb::FixtureWrite scope. What another desk
// does is played by changing rows between two steps or through a second connection. Refusals
// arrive in two ways, and the tests keep them apart: the check functions return a Refusal, and the
// writing functions throw. The pointer c is set again before each test, so no test builds on the
// rows of another.
class TestParties : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    // The blanks around the cell number and the remarks are deliberate: insertedRow expects "0300"
    // and "Mall Road" back. The number "1" only fills the account code, which checkNew wants
    // non-empty. It is not the number stored: an insert with this entry under 210000 gives 210001.
    static parties::Entry entry(const QString &title, const QString &no = "1")
    {
        return {no, title, " 0300 ", "042-1", " Mall Road "};
    }

private slots:
    // Qt Test calls this before each test function and before each row of its data, so the first
    // supplier of a test gets 210001 and the first customer 130001.
    void init()
    {
        c = &partiestest::freshWithHeadings();
    }

    // An empty refusal means the parent is accepted. An account that is not a heading and a number
    // that is not in the chart get the same words, so the check need not tell them apart.
    void parentCheck_data()
    {
        QTest::addColumn<int>("parent");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("not set") << 0 << "The Parent Account (Supplier Parent A/c) is not set";
        QTest::newRow("a posting account") << 110001 << "The Parent Account (Supplier Parent A/c) 110001 is not a General Account";
        QTest::newRow("no such account") << 777000 << "The Parent Account (Supplier Parent A/c) 777000 is not a General Account";
        QTest::newRow("a heading") << 210000 << "";
    }
    void parentCheck()
    {
        QFETCH(int, parent);
        QFETCH(QString, refusal);
        const parties::Refusal r = parties::checkParent(*c, Kind::Supplier, parent);
        QCOMPARE(r.refused(), !refusal.isEmpty());
        // Only the start is compared, because the message goes on with advice;
        // parentDeletedMeanwhile_data has the whole text.
        QVERIFY2(refusal.isEmpty() || r.message.startsWith(refusal), qPrintable(r.message));
        // The setting named in the message follows the kind, whatever parent the row is about.
        QVERIFY(parties::checkParent(*c, Kind::Customer, 0).message.contains("Customer Parent A/c"));
    }

    // The zeros at the end of the parent give the width of its range. 210000 ends in four, so its
    // parties run from 210001 to 219999; 210010 ends in one, which leaves 210011 to 210019. A
    // parent without a final zero gets a high equal to itself, one below its low: an empty range.
    void ranges_data()
    {
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::newRow("level 2") << qint64(210000) << qint64(210001) << qint64(219999);
        QTest::newRow("level 1") << qint64(100000) << qint64(100001) << qint64(199999);
        QTest::newRow("one zero") << qint64(210010) << qint64(210011) << qint64(210019);
        QTest::newRow("no zero") << qint64(210005) << qint64(210006) << qint64(210005);
    }
    void ranges()
    {
        QFETCH(qint64, parent);
        QFETCH(qint64, low);
        QFETCH(qint64, high);
        const parties::Range r = parties::numberRange(parent);
        QCOMPARE(r.low, low);
        QCOMPARE(r.high, high);
    }

    // New numbers go on above the highest party ever given, pass numbers others hold, and stop
    // at the range.
    void numbering()
    {
        // With no party yet the first number of the range is proposed.
        QCOMPARE(parties::nextPartyNo(*c, 210000), qint64(210001));
        // The three inserts take 210001, 210002 and 210003.
        for (const char *t : {"A", "B", "C"})
            testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210000, entry(t), gSessionID); });
        QCOMPARE(parties::nextPartyNo(*c, 210000), qint64(210004));
        // The highest supplier left is now 210002, so a maximum over the remaining accounts would
        // propose 210003 again. The answer has to come from what was given, not only from what is
        // still there.
        testdb::asPress([&] { return coa::deleteAccount(*c, 210003); });
        QCOMPARE(parties::nextPartyNo(*c, 210000), qint64(210004));   // the deleted party's number is not given again
        // This one takes 210004. Deleting 210002 afterwards opens a gap in the middle, which
        // numbering must not go back to fill.
        testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210000, entry("C again"), gSessionID); });
        testdb::asPress([&] { return coa::deleteAccount(*c, 210002); });
        QCOMPARE(parties::nextPartyNo(*c, 210000), qint64(210005));   // the gap below stays

        // An account of another parent already holding the next number is passed over.
        account(210005, "Stray", "Detail", 110000, 3);
        account(210006, "Stray 2", "Detail", 110000, 3);
        // The highest number given is 210004, and 210005 and 210006 are held under 110000, so the
        // search steps twice and settles on 210007. Account numbers are unique over the whole
        // chart, not within a parent.
        QCOMPARE(testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210000, entry("D"), gSessionID); }), qint64(210007));

        // A party numbered beyond the range (old data) does not push numbering out of it.
        account(220001, "Beyond", "Detail", 210000, 3);
        // 220001 is a child of 210000 but lies above 219999. Had it counted as the highest, the
        // next number would have been outside the range; instead numbering goes on from 210007.
        QCOMPARE(parties::nextPartyNo(*c, 210000), qint64(210008));
    }

    // The heading 210010 has room for nine numbers. Eight parties take 210011 to 210018 and an
    // account of another parent holds 210019, so the range is full although only eight of its
    // numbers are children of the heading. nextPartyNo says so with 0, which callers must not take
    // for an account number.
    void fullRange()
    {
        account(210010, "Small Heading", "General", 210000, 2);
        for (int i = 1; i <= 8; ++i)
            testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210010, entry(QString("P%1").arg(i)), gSessionID); });
        account(210019, "Taken", "Detail", 110000, 3);     // the last number, held by another parent
        QCOMPARE(parties::nextPartyNo(*c, 210010), qint64(0));
        // Counted before the press, so that the comparison at the end shows the refused insert
        // added no account.
        const qint64 before = count("SELECT COUNT(*) FROM Accounts");
        try {
            testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210010, entry("P9"), gSessionID); });
            QFAIL("a full range took a number");
        } catch (const db::Error &e) {
            // The insert throws the text that rangeFull builds, with the bounds worked out from
            // the parent.
            QCOMPARE(e.message(), parties::rangeFull(210010).message);
            QVERIFY(e.message().contains("210010 (210011 to 210019)"));
        }
        QCOMPARE(count("SELECT COUNT(*) FROM Accounts"), before);
    }

    // The entry carries no account type. The row expected under the supplier heading is a
    // liability and the one under the customer heading an asset.
    void insertedRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<QString>("type");
        QTest::newRow("supplier") << int(Kind::Supplier) << qint64(210000) << "LIABILITIES";
        QTest::newRow("customer") << int(Kind::Customer) << qint64(130000) << "ASSETS";
    }
    void insertedRow()
    {
        QFETCH(int, kind);
        QFETCH(qint64, parent);
        QFETCH(QString, type);
        // The title has blanks around it and an apostrophe inside: the blanks are cut off and the
        // apostrophe must reach the table unchanged.
        const qint64 no = testdb::asPress([&] { return parties::insertParty(*c, Kind(kind), parent, entry("  Ali's Traders "), gSessionID); });
        QCOMPARE(no, parent + 1);
        const Recordset rs = c->query("SELECT * FROM Accounts WHERE AccountNo = ?", {no});
        QCOMPARE(rs.text(0, "AccountTitle"), QString("Ali's Traders"));
        QCOMPARE(rs.text(0, "AccountType"), type);
        // From here to Discontinue the values are set by the insert; the entry passes none of
        // them.
        QCOMPARE(rs.text(0, "AccountNature"), QString("Detail"));
        QCOMPARE(rs.integer(0, "ParentAccount"), parent);
        QCOMPARE(rs.integer(0, "AccountLevel"), qint64(3));
        QCOMPARE(rs.integer(0, "ReadOnly"), qint64(1));
        QCOMPARE(rs.integer(0, "ThroughSystemOnly"), qint64(1));
        QCOMPARE(rs.integer(0, "Discontinue"), qint64(0));
        QCOMPARE(rs.text(0, "CellNo"), QString("0300"));
        QCOMPARE(rs.text(0, "Remarks"), QString("Mall Road"));
        // The same call writes the balance row: exactly one, in the session handed to insertParty,
        // with all three amounts zero rather than null.
        const Recordset sb = c->query("SELECT * FROM SessionBalances WHERE AccountNo = ?", {no});
        QCOMPARE(sb.rowCount(), 1);
        QCOMPARE(sb.integer(0, "SessionID"), qint64(gSessionID));
        for (const char *col : {"OpeningBal", "DrAmount", "CrAmount"})
            QVERIFY(sb.decimal(0, col).isZero());
    }

    // The balance row that cannot be written takes the account with it.
    void insertIsOneTransaction()
    {
        {
            // The inner braces end the fixture scope before the press starts; the other tests do
            // the same.
            const testdb::FixtureWrite fixture;
            // A balance row for 210001 is put in place before the account exists. The insert then
            // picks 210001, since no account holds it, and fails on the balance row after the
            // account has been written.
            c->exec("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal) VALUES (?, 210001, 0)", {gSessionID});
        }
        // The error alone would not be enough: an account left without its balance row would show
        // in the count that follows.
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210000, entry("Ali"), gSessionID); }));
        QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 210001"), qint64(0));
    }

    // Two desks that both saw 210001 proposed: the second save takes the next free number.
    void twoDesks()
    {
        // A second connection to the same database stands for the other desk.
        auto other = testdb::second();
        // Asking for the next number only reads and reserves nothing. insertParty is given the
        // parent, not the proposed number, and chooses the number as it saves, which is why both
        // saves succeed with different numbers.
        QCOMPARE(parties::nextPartyNo(*other, 210000), qint64(210001));
        QCOMPARE(testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210000, entry("First"), gSessionID); }), qint64(210001));
        QCOMPARE(testdb::asPress([&] { return parties::insertParty(*other, Kind::Supplier, 210000, entry("Second"), gSessionID); }), qint64(210002));
    }

    // The desk's session deleted on another desk since it logged on: the save is refused under
    // the window's title and writes nothing (no balance row on no session).
    void sessionDeletedMeanwhile_data()
    {
        // The title column holds the caption expected on the refusal, which depends on the kind
        // and not on whether the party is new.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("update");     // of a party without a balance row, which gets one
        QTest::addColumn<QString>("title");
        QTest::newRow("new supplier") << int(Kind::Supplier) << false << "Supplier's Information";
        QTest::newRow("new customer") << int(Kind::Customer) << false << "Customer's Information (A)";
        QTest::newRow("supplier updated") << int(Kind::Supplier) << true << "Supplier's Information";
    }
    void sessionDeletedMeanwhile()
    {
        QFETCH(int, kind);
        QFETCH(bool, update);
        QFETCH(QString, title);
        const qint64 parent = Kind(kind) == Kind::Supplier ? 210000 : 130000;
        qint64 key = 0;
        // An update can only run into the missing session when it has a balance row to write, so
        // the party's own row is removed first.
        if (update) {
            key = testdb::asPress([&] { return parties::insertParty(*c, Kind(kind), parent, entry("Ali"), gSessionID); });
            {
                const testdb::FixtureWrite fixture;
                c->exec("DELETE FROM SessionBalances WHERE AccountNo = ?", {key});
            }
        }
        {
            const testdb::FixtureWrite fixture;
            // Deleted through another connection, while gSessionID on this desk keeps the old
            // number. The save therefore has to look the session up itself and cannot rely on the
            // value it is handed.
            testdb::second()->exec("DELETE FROM SessionInfo WHERE SessionID = ?", {gSessionID});
        }
        // Taken after the preparations, so a difference at the end can only come from the press.
        const QStringList before = testdb::digest(*c);
        try {
            if (update)
                testdb::asPress([&] { return parties::updateParty(*c, Kind(kind), key, entry("Ali Renamed"), gSessionID); });
            else
                testdb::asPress([&] { return parties::insertParty(*c, Kind(kind), parent, entry("Ali"), gSessionID); });
            QFAIL("a balance row written on a session deleted meanwhile");
        } catch (const docrules::Refused &r) {
            // The refusal carries its message and its title separately, and both are checked.
            QCOMPARE(r.message, QString("The Current Session no longer Exists; it may have been deleted on another workstation. "
                                        "Nothing has been Saved..."));
            QCOMPARE(r.title, title);
        }
        // The refusal must also have ended the transaction it was raised in; one left open would
        // take in whatever this connection does next.
        QVERIFY(!c->inTransaction());
        QCOMPARE(testdb::digest(*c), before);
    }

    // The configured heading deleted on another desk after the window checked it: no party under it.
    void parentDeletedMeanwhile_data()
    {
        // The words are those of the parent check made on opening, here expected from the insert.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("supplier") << int(Kind::Supplier)
                                  << "The Parent Account (Supplier Parent A/c) 210000 is not a General Account of the Chart of Accounts. "
                                     "Please correct it in the Application Configuration first...";
        QTest::newRow("customer") << int(Kind::Customer)
                                  << "The Parent Account (Customer Parent A/c) 130000 is not a General Account of the Chart of Accounts. "
                                     "Please correct it in the Application Configuration first...";
    }
    void parentDeletedMeanwhile()
    {
        QFETCH(int, kind);
        // This number stands for the one the window read earlier. It is passed on unchanged after
        // the heading is gone, so insertParty has to check the parent again when it writes.
        const qint64 parent = Kind(kind) == Kind::Supplier ? 210000 : 130000;
        {
            const testdb::FixtureWrite fixture;
            testdb::second()->exec("DELETE FROM Accounts WHERE AccountNo = ?", {parent});
        }
        const QStringList before = testdb::digest(*c);
        try {
            testdb::asPress([&] { return parties::insertParty(*c, Kind(kind), parent, entry("Ali"), gSessionID); });
            QFAIL("a party saved under a heading deleted meanwhile");
        } catch (const docrules::Refused &r) {
            // QTEST compares with the "message" column of the current data row, so no QFETCH is
            // needed for it.
            QTEST(r.message, "message");
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(testdb::digest(*c), before);
    }

    void titleChecks()
    {
        const qint64 no = testdb::asPress([&] { return parties::insertParty(*c, Kind::Customer, 130000, entry("Ali Traders"), gSessionID); });
        // Titles are compared without regard to case or to blanks at the ends, and against the
        // whole chart, not only against parties.
        QCOMPARE(parties::checkNew(*c, entry("  cash IN hand ")).message, QString("Account Name or Title Already Exists"));
        QCOMPARE(parties::checkNew(*c, entry("ALI TRADERS")).title, QString("Repetation Discouraged"));   // a customer's
        // The comparison takes the whole title: one that merely begins like an existing title is
        // free.
        QVERIFY(!parties::checkNew(*c, entry("Ali Traders 2")).refused());
        // checkUpdate is given the party's own number and leaves that account out, otherwise a
        // change of case alone would be refused. The title of another account is still refused.
        QVERIFY(!parties::checkUpdate(*c, no, entry("ali traders ")).refused());                   // itself
        QVERIFY(parties::checkUpdate(*c, no, entry("Cash in Hand")).refused());
        // A title of blanks counts as no title, because it is empty once trimmed.
        QCOMPARE(parties::checkNew(*c, entry("   ")).message, QString(" Please Enter The Account Title "));
        QCOMPARE(parties::checkNew(*c, entry("X", "")).message, QString(" Please Enter The Account Code "));
        // Taken meanwhile by another desk: the insert itself refuses.
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210000, entry("ALI traders"), gSessionID); }));
    }

    // Compares two suppliers that differ in their balance rows: a has none at all, b has one in an
    // earlier session only. The update writes a row for a in the current session and none for b,
    // so a row in any session is enough to keep it from adding one.
    void updates()
    {
        const qint64 a = testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210000, entry("A"), gSessionID); });
        const qint64 b = testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210000, entry("B"), gSessionID); });
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM SessionBalances WHERE AccountNo IN (?, ?)", {a, b});
            // CurrentSession is 0 only for this session, which is how its number is found below.
            c->exec("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession) VALUES (0, 'Earlier', 0)");
        }
        // The helper count gives back the single value of its query, here a SessionID and not a
        // number of rows.
        const qint64 earlier = count("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 0");
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal) VALUES (?, ?, 0)", {earlier, b});
        }

        testdb::asPress([&] { return parties::updateParty(*c, Kind::Supplier, a, entry("A Renamed"), gSessionID); });
        testdb::asPress([&] { return parties::updateParty(*c, Kind::Supplier, b, entry("B Renamed"), gSessionID); });
        QCOMPARE(c->scalar("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?", {a}).toString(), QString("A Renamed"));
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = ? AND SessionID = ?", {a, gSessionID}), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = ?", {b}), qint64(1));   // the earlier one only

        // A party deleted at another desk meanwhile gets no orphan balance row.
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM SessionBalances WHERE AccountNo = ?", {a});
            c->exec("DELETE FROM Accounts WHERE AccountNo = ?", {a});
        }
        // An update that matches no account must throw. If it went on quietly, the missing balance
        // row would be written for an account that is gone.
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return parties::updateParty(*c, Kind::Supplier, a, entry("A"), gSessionID); }));
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = ?", {a}), qint64(0));
    }

    // The delete removes the balance rows of every session; a posting, or the configuration
    // naming the party, made meanwhile at another desk stops it inside its transaction (the
    // window's own checks ran before it).
    void deletes()
    {
        const qint64 no = testdb::asPress([&] { return parties::insertParty(*c, Kind::Supplier, 210000, entry("Ali Traders"), gSessionID); });
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession) VALUES (0, 'Earlier', 0)");
        }
        const qint64 earlier = count("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 0");
        {
            const testdb::FixtureWrite fixture;
            // The party now has two balance rows, one for each session.
            c->exec("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal) VALUES (?, ?, 0)", {earlier, no});
        }
        // The check passes here because the posting is not there yet. It is added next, so
        // deleteAccount has to find it by itself.
        QVERIFY(!coa::CanDeleteAccount(*c, no).refused());
        // asFixture hands back the result of its function, which makes the new VoucherID available
        // to the detail row.
        const qint64 v = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Voucher (VoucherNo, SessionID) VALUES ('JV-1', ?)", {gSessionID}, "VoucherID"); });
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr) VALUES (?, ?, 10, 'Dr')", {v, no});
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return coa::deleteAccount(*c, no); }));
        // Still two rows: the failed delete must not have removed the balances on its way to the
        // error.
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = ?", {no}), qint64(2));
        {
            const testdb::FixtureWrite fixture;
            // The posting goes, so that the configuration is the only thing left naming the party.
            // The voucher itself stays; without a line on this account it does not stop the
            // delete.
            c->exec("DELETE FROM VoucherDetails");
            c->exec("DELETE FROM AppConfig");
            c->exec("INSERT INTO AppConfig (Cash, SaleAccount) VALUES (110001, ?)", {no});
        }
        try {
            testdb::asPress([&] { return coa::deleteAccount(*c, no); });
            QFAIL("a configured party was deleted");
        } catch (const db::Error &e) {
            QCOMPARE(e.message(), QString("This Account No is Used in the Configuration..."));
        }
        {
            const testdb::FixtureWrite fixture;
            // With the last reference cleared the same call succeeds, which shows that the two
            // refusals came from the references alone.
            c->exec("UPDATE AppConfig SET SaleAccount = NULL");
        }
        testdb::asPress([&] { return coa::deleteAccount(*c, no); });
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = ?", {no}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?", {no}), qint64(0));
    }

    // A party's Delete (the chart's) beside the configuration's save naming the party, either
    // first (PostgreSQL: at once, the second waiting for the first's hold; SQLite: one after the
    // other). The save first: the Delete is refused in the chart's words. The Delete first: the
    // save is refused, naming no account. Never a configuration naming a deleted account.
    void deleteBesideTheConfigurationNamingIt_data()
    {
        // The refusal is the one expected from whichever action comes second; the first one has to
        // succeed.
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the save first") << true << "This Account No is Used in the Configuration...";
        QTest::newRow("the delete first") << false << "There is no account";
    }
    void deleteBesideTheConfigurationNamingIt()
    {
        QFETCH(bool, saveFirst);
        QFETCH(QString, refusal);
        const qint64 no = testdb::asPress([&] { return parties::insertParty(*c, Kind::Customer, 130000, entry("Ali Traders"), gSessionID); });
        // Read before either action, as a desk does that opens the configuration first and saves
        // it later.
        const Recordset read = admin::readConfiguration(*c);
        QList<QVariant> values;
        // One value for each setting, in the order of configSettings(). Cash gets 110001,
        // SaleAccount the party, and the others stay null.
        for (const admin::SettingDef &s : admin::configSettings())
            values << (s.column == "SaleAccount" ? QVariant(no) : s.column == "Cash" ? QVariant(110001) : QVariant());
        const std::function<void(db::Connection &)> save = [&](db::Connection &desk) { admin::saveConfiguration(desk, values, read); };
        // As the party window's Delete writes: the row held, the chart's checks, then the delete.
        const std::function<void(db::Connection &)> remove = [&](db::Connection &desk) {
            db::Transaction t(desk);
            // The row is held before the check. In the other order a save could name the party
            // after the check had passed and before the delete, and the configuration would be
            // left with a deleted account.
            db::holdRow(desk, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), no);
            // The check returns its refusal, so it is thrown here. That leaves the transaction
            // without a commit and brings the refusal to the same catch as one from the save.
            if (const coa::Refusal r = coa::CanDeleteAccount(desk, no); r.refused())
                throw db::Error(r.message);
            coa::deleteAccount(desk, no);
            t.commit();
        };
        const auto other = testdb::second();
        QString refused;
        try {
            if (testdb::isPostgres())
                testdb::atOnce(*c, [&] { saveFirst ? save(*c) : remove(*c); }, saveFirst ? remove : save);
            else {
                // One after the other, on two connections: the first action is complete before the
                // second starts.
                testdb::asPress([&] { saveFirst ? save(*c) : remove(*c); });
                testdb::asPress([&] { saveFirst ? remove(*other) : save(*other); });
            }
        } catch (const db::Error &e) {
            // If neither action throws, this stays empty and the check below fails, as both
            // expected texts are non-empty.
            refused = e.message();
        }
        QVERIFY2(refused.contains(refusal), qPrintable(refused));
        // The two counts go together: 1 and 1 when the save came first, 0 and 0 when the delete
        // did. An account count of 0 beside a configuration count of 1 would be the state the
        // holding is there to prevent.
        QCOMPARE(count("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?", {no}), qint64(saveFirst ? 1 : 0));
        QCOMPARE(count("SELECT COUNT(*) FROM AppConfig WHERE SaleAccount = ?", {no}), qint64(saveFirst ? 1 : 0));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its .moc has to be included below it.
MARLO_DB_TEST_MAIN(TestParties)
#include "tst_parties.moc"

/*
 * Moves a NavState through a small table, rebuilt before each test function and data row, and
 * checks what NavigateRecord leaves in it: the rows, the current key, its position, both ends and
 * the two counts. A test gets its state from at(), then passes a mode: 0 for the newest, -1 first,
 * -2 previous, -3 next, -4 last, or a positive number as the key itself. The state carries the
 * base query and the last position into the next call, so the order of moves within a test
 * matters. Some tests write rows between two moves to see which figures are read again.
 */
#include "navigator.h"

#include "db.h"
#include "msganswer.h"
#include "testdb.h"

#include <QTest>

// The navigator on a fixture of keys 2, 5, 9, 12, 20 (the rows of kind 1), with rows of another
// kind (3, 10, 25) around them that the base queries leave out.
class TestNavigator : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    // Key 0 leaves the state as constructed apart from its base query, which is how a window looks
    // before its first move. Any other key is reached through a real navigation, so the ends and
    // counts are filled as well.
    NavState at(const QString &base, qint64 key)
    {
        NavState s;
        s.BaseSQL = base;
        if (key != 0) {
            NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), key);
            // QCOMPARE leaves the enclosing function with a bare return when it fails, which does
            // not compile in a function returning NavState. The lambda gives it a void scope; a
            // mismatch is still recorded, but at() goes on and returns the state.
            [&] { QCOMPARE(s.CurID, key); }();
        }
        return s;
    }

private slots:
    // QTest calls this before each data row too, so rows that one case inserts or deletes never
    // reach the next.
    void init()
    {
        c = &testdb::freshEmpty();
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("CREATE TABLE Owner (OwnerID INTEGER PRIMARY KEY, Title VARCHAR(50))"));
            c->exec(QStringLiteral("CREATE TABLE Rows (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Kind INTEGER, OwnerID INTEGER)"));
            c->exec(QStringLiteral("INSERT INTO Owner VALUES (1, 'one'), (2, 'two')"));
            // The owner follows from the key, k % 2 + 1: the even keys 2, 12 and 20 belong to
            // owner 1 ('one'), the odd keys 5 and 9 to owner 2 ('two'). joinKeepsSecondTable
            // relies on this.
            for (int k : {2, 5, 9, 12, 20})
                c->exec(QStringLiteral("INSERT INTO Rows VALUES (?, ?, 1, ?)"), {k, QStringLiteral("row %1").arg(k), k % 2 + 1});
            for (int k : {3, 10, 25})
                c->exec(QStringLiteral("INSERT INTO Rows VALUES (?, ?, 2, 1)"), {k, QStringLiteral("other %1").arg(k)});
        }
    }

    void modes_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<qint64>("from");     // key to stand on first (0: a window that never navigated)
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<qint64>("recNo");

        // The shapes differ in where a key condition can go wrong. Put unbracketed in front of the
        // OR, as in ID = 9 AND Kind = 7 OR Kind = 1, it would let all five rows through, since AND
        // binds tighter. The sub-select has a FROM and a WHERE of its own ahead of the outer ones.
        const QList<QPair<const char *, QString>> bases = {
            {"where", "SELECT ID, Name FROM Rows WHERE Kind = 1"},
            {"lower-case where", "select ID, Name from Rows where Kind=1"},
            {"or in where", "SELECT ID, Name FROM Rows WHERE Kind = 7 OR Kind = 1"},
            {"join", "SELECT Rows.ID, Rows.Name, Owner.Title FROM Rows JOIN Owner ON Owner.OwnerID = Rows.OwnerID "
                     "WHERE Rows.Kind = 1"},
            {"sub-select", "SELECT ID, (SELECT Title FROM Owner WHERE Owner.OwnerID = Rows.OwnerID) AS Title "
                           "FROM Rows WHERE Kind = 1"},
        };
        struct Case { const char *name; qint64 from, mode, key, recNo; };
        // Positions count from 1 in key order over 2, 5, 9, 12, 20. From 12, which is fourth,
        // previous gives key 9 at position 3 and next gives key 20 at position 5.
        const QList<Case> cases = {
            {"newest", 0, 0, 20, 5},      {"newest from 5", 5, 0, 20, 5},
            {"first from 12", 12, -1, 2, 1}, {"previous from 12", 12, -2, 9, 3},
            {"previous from 5", 5, -2, 2, 1}, {"next from 12", 12, -3, 20, 5},
            {"next from 2", 2, -3, 5, 2},  {"last from 5", 5, -4, 20, 5},
            {"key 9", 20, 9, 9, 3},        {"key 2", 0, 2, 2, 1},
        };
        // Five queries times ten moves make 50 rows, and the expected values do not depend on the
        // query.
        for (const auto &b : bases)
            for (const Case &k : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(b.first, k.name)))
                    << b.second << k.from << k.mode << k.key << k.recNo;
    }
    void modes()
    {
        QFETCH(QString, base);
        QFETCH(qint64, from);
        QFETCH(qint64, mode);
        QFETCH(qint64, key);
        QFETCH(qint64, recNo);
        MessageAnswerer answers;
        NavState s = at(base, from);
        QVERIFY(NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), mode));
        QCOMPARE(answers.count(), 0);
        QCOMPARE(s.Rs.rowCount(), 1);
        QCOMPARE(s.Rs.integer(0, QStringLiteral("ID")), key);
        QCOMPARE(s.CurID, key);
        QCOMPARE(s.RecNo, recNo);
        QCOMPARE(s.MaxID, qint64(20));
        QCOMPARE(s.MinID, qint64(2));
        QCOMPARE(s.FilteredCount, qint64(5));
        QCOMPARE(s.TotalCount, qint64(5));
        QVERIFY(!s.CountsPending);

        // The record first, the counts a moment later: the same result.
        NavState later = at(base, from);
        // With NavCounts::Later the record, the current key and both ends are there at once.
        // CountsPending marks that the position and the counts still have to come from
        // CountRecords, so they are not compared before that call.
        QVERIFY(NavigateRecord(*c, later, QStringLiteral("Rows"), QStringLiteral("ID"), mode, NavCounts::Later));
        QVERIFY(later.CountsPending && later.AnyRecord);
        QCOMPARE(later.CurID, key);
        QCOMPARE(later.MaxID, qint64(20));
        QCOMPARE(later.MinID, qint64(2));
        CountRecords(*c, later, QStringLiteral("Rows"), QStringLiteral("ID"));
        QVERIFY(!later.CountsPending);
        QCOMPARE(later.RecNo, recNo);
        QCOMPARE(later.FilteredCount, qint64(5));
        QCOMPARE(later.TotalCount, qint64(5));
    }

    void joinCountsItsOwnRows()
    {
        // A row without its owner is in the table's count, not in the inner join's.
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Rows VALUES (30, 'orphan', 1, 9)"));
        }
        NavState s = at(QStringLiteral("SELECT Rows.ID, Owner.Title FROM Rows JOIN Owner ON Owner.OwnerID = Rows.OwnerID "
                                       "WHERE Rows.Kind = 1"), 12);
        // The table now holds nine rows, six of them of kind 1. TotalCount keeps the condition on
        // Kind but not the join, hence 6, while FilteredCount and MaxID come from the joined rows,
        // where key 30 has no owner to match.
        QCOMPARE(s.TotalCount, qint64(6));
        QCOMPARE(s.FilteredCount, qint64(5));
        QCOMPARE(s.RecNo, qint64(4));
        QCOMPARE(s.MaxID, qint64(20));
    }

    void noWhereCountsWholeTable()
    {
        NavState s = at(QStringLiteral("SELECT ID, Name FROM Rows"), 0);
        QCOMPARE(s.CurID, 0);
        QVERIFY(NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), 0));
        QCOMPARE(s.CurID, qint64(25));
        // Both kinds count here: 2, 3, 5, 9, 10, 12, 20, 25. One step back from 25 is therefore
        // 20, the seventh of eight.
        QCOMPARE(s.TotalCount, qint64(8));
        QCOMPARE(s.FilteredCount, qint64(8));
        QVERIFY(NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), -2));
        QCOMPARE(s.CurID, qint64(20));
        QCOMPARE(s.RecNo, qint64(7));
    }

    void joinKeepsSecondTable()
    {
        NavState s = at(QStringLiteral("SELECT Rows.ID, Rows.Name, Owner.Title FROM Rows JOIN Owner ON Owner.OwnerID = Rows.OwnerID "
                                       "WHERE Rows.Kind = 1"), 9);
        QCOMPARE(s.Rs.text(0, QStringLiteral("Title")), QStringLiteral("two"));
        QVERIFY(NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), -3));
        QCOMPARE(s.Rs.text(0, QStringLiteral("Title")), QStringLiteral("one"));
        QCOMPARE(s.CurID, qint64(12));
    }

    void endsRefuseAndChangeNothing_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("previous at first") << qint64(2) << qint64(-2) << "You are at the First Record...";
        QTest::newRow("next at last") << qint64(20) << qint64(-3) << "You are at the Last Record...";
    }
    void endsRefuseAndChangeNothing()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, mode);
        QFETCH(QString, message);
        NavState s = at(QStringLiteral("SELECT ID, Name FROM Rows WHERE Kind = 1"), from);
        // A copy of the whole state, compared field by field after the refused move.
        const NavState before = s;
        // Another workstation adds a row: a refused move must not even recount.
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Rows VALUES (30, 'late', 1, 1)"));
        }
        MessageAnswerer answers;
        // Key 30 now exists beyond 20, yet next from 20 is still refused: the end is judged by
        // what the state already knew, not by a new look at the table.
        QVERIFY(!NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), mode));
        QCOMPARE(answers.count(), 0);   // the caller shows it: a timer or a transaction may be waiting
        QCOMPARE(NavigationEndText(mode), message);
        QCOMPARE(s.CurID, before.CurID);
        QCOMPARE(s.RecNo, before.RecNo);
        QCOMPARE(s.MaxID, before.MaxID);
        QCOMPARE(s.MinID, before.MinID);
        QCOMPARE(s.FilteredCount, before.FilteredCount);
        QCOMPARE(s.TotalCount, before.TotalCount);
        QCOMPARE(s.Rs.rows(), before.Rs.rows());
    }

    void neighboursOfDeletedKey_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<qint64>("recNo");
        // With 9 gone the keys are 2, 5, 12, 20. The neighbours are found from the key value, so 5
        // is second and 12 has moved up to third, the place 9 held.
        QTest::newRow("previous") << qint64(-2) << qint64(5) << qint64(2);
        QTest::newRow("next") << qint64(-3) << qint64(12) << qint64(3);
    }
    void neighboursOfDeletedKey()
    {
        QFETCH(qint64, mode);
        QFETCH(qint64, key);
        QFETCH(qint64, recNo);
        NavState s = at(QStringLiteral("SELECT ID, Name FROM Rows WHERE Kind = 1"), 9);
        auto other = testdb::second();
        {
            const testdb::FixtureWrite fixture;
            other->exec(QStringLiteral("DELETE FROM Rows WHERE ID = 9"));
        }
        QVERIFY(NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), mode));
        QCOMPARE(s.CurID, key);
        QCOMPARE(s.RecNo, recNo);
        // A move that succeeds counts again, so the deletion made through the second connection
        // shows up here.
        QCOMPARE(s.FilteredCount, qint64(4));
    }

    void keyOutsideQueryShowsNothing()
    {
        NavState s = at(QStringLiteral("SELECT ID, Name FROM Rows WHERE Kind = 1"), 9);
        // The call succeeds although no row matches. The current key and position fall back to 0,
        // while the ends and counts still describe the query.
        QVERIFY(NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), 10));   // a row of the other kind
        QCOMPARE(s.Rs.rowCount(), 0);
        QCOMPARE(s.CurID, 0);
        QCOMPARE(s.RecNo, 0);
        QCOMPARE(s.FilteredCount, qint64(5));
        QCOMPARE(s.MaxID, qint64(20));
    }

    void emptyQuery()
    {
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("DELETE FROM Rows WHERE Kind = 1"));
        }
        NavState s = at(QStringLiteral("SELECT ID, Name FROM Rows WHERE Kind = 1"), 0);
        MessageAnswerer answers;
        QVERIFY(NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), 0));
        QCOMPARE(s.Rs.rowCount(), 0);
        QCOMPARE(s.RecNo, 0);
        QCOMPARE(s.FilteredCount, 0);
        QCOMPARE(s.TotalCount, 0);
        QCOMPARE(s.MaxID, 0);
        QCOMPARE(s.MinID, 0);
        QCOMPARE(s.CurID, 0);
        // With no record there is no neighbour either, so both moves return false, again without a
        // message box.
        QVERIFY(!NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), -3));
        QVERIFY(!NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), -2));
        QCOMPARE(answers.count(), 0);
    }

    void filterRestrictsKeys()
    {
        NavState s = at(QStringLiteral("SELECT ID, Name FROM Rows WHERE Kind = 1"), 0);
        // The filter alone yields 5, 9, 10 and 12; the base query drops 10, which is of the other
        // kind, and three keys remain. TotalCount ignores the filter and stays at 5.
        s.FilterSQL = QStringLiteral("SELECT ID FROM Rows WHERE ID BETWEEN 5 AND 12");
        QVERIFY(NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), 0));
        QCOMPARE(s.Rs.rowCount(), 3);           // every row of the filtered query
        QCOMPARE(s.FilteredCount, qint64(3));
        QCOMPARE(s.TotalCount, qint64(5));
        QCOMPARE(s.MinID, qint64(5));
        QCOMPARE(s.MaxID, qint64(12));
        QVERIFY(NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), 12));
        QVERIFY(NavigateRecord(s, QStringLiteral("Rows"), QStringLiteral("ID"), -2));
        QCOMPARE(s.CurID, qint64(9));
        // Positions are counted within the filter: 9 is second of 5, 9, 12, though third in the
        // base query.
        QCOMPARE(s.RecNo, qint64(2));
    }
};

MARLO_DB_TEST_MAIN(TestNavigator)
#include "tst_navigator.moc"

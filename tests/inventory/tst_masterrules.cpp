/*
 * Runs the rules for codes and names of master records against a real database: which code comes
 * next, which one a save takes, and when a code or name counts as taken. Small helpers write rows
 * directly, and the tests then call the rule functions with a MasterTable saying which table, type
 * or group is meant. The connection, the group ids and the running number are shared by the
 * helpers and reset by init() before each data row. Code tests describe their rows in short
 * strings that build() turns into inserts, while the other tests call the insert helpers or write
 * SQL themselves.
 */
#include "masterrules.h"

#include "db.h"
#include "testdb.h"

#include <QTest>

using namespace inventory;

// Codes and duplicate checks of groups, items, areas and shifts, on both engines.
class TestMasterRules : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    // Type 1 is an item group and type 0 a general group; the two follow different rules for codes
    // and Urdu names.
    qint64 group(int type, const QVariant &code, const QString &name, const QString &urdu = {})
    {
        const testdb::FixtureWrite fixture;
        return c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) VALUES (?, ?, ?, 0, ?)",
                                  {code, name, urdu, type}, "GroupID");
    }
    // A null groupId stores an item that belongs to no group.
    qint64 item(const QVariant &groupId, const QVariant &code, const QString &name)
    {
        const testdb::FixtureWrite fixture;
        return c->insertReturning("INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
                                  "VALUES (?, ?, '', ?, 0, 0, 0)",
                                  {code, name, groupId}, "ItemID");
    }
    qint64 area(const QVariant &code, const QString &name, const QString &urdu)
    {
        const testdb::FixtureWrite fixture;
        return c->insertReturning("INSERT INTO Area (AreaCode, AreaName, AreaNameUrdu, Discontinue) VALUES (?, ?, ?, 0)",
                                  {code, name, urdu}, "AreaID");
    }
    qint64 shift(const QString &title)
    {
        const testdb::FixtureWrite fixture;
        return c->insertReturning("INSERT INTO Shifts (ShiftTitle, Remarks, Discontinue) VALUES (?, '', 0)", {title}, "ShiftID");
    }

    // Rows from a list such as {"g1 5", "g0 3", "i1 4", "i0 50", "i- 60", "a 7"}: a group of type 1
    // or 0 with a code, an item with a code in a type-1 group, a type-0 group or no group, an area.
    qint64 g1 = 0, g0 = 0;     // the groups build() made for its items
    // Counts the rows built since init() and goes on over several build() calls, so a later call
    // cannot repeat a name or a stand-by group code.
    int n = 0;
    // Rows are written in list order. Items go into the latest group of their type, and a group is
    // made for them only if there is none yet, so a second call reuses the group of the first.
    void build(const QStringList &rows)
    {
        for (const QString &row : rows) {
            const QStringList p = row.split(' ');
            const qint64 code = p.at(1).toLongLong();
            // The running number makes each name different, so that a code test cannot stumble
            // over equal names.
            const QString name = QString("%1 %2").arg(p.at(0)).arg(++n);
            if (p.at(0) == "g1")
                g1 = group(1, code, name);
            else if (p.at(0) == "g0")
                g0 = group(0, code, name);
            else if (p.at(0) == "a")
                area(code, name, name);
            else {
                // The stand-by group gets a code above 900: "i1 3" as the first row makes group
                // 901. This does not touch item codes, but in a row that tests group codes such an
                // item would raise the next code to 902.
                if (p.at(0) == "i1" && !g1)
                    g1 = group(1, 900 + n, "items " + name);
                if (p.at(0) == "i0" && !g0)
                    g0 = group(0, 900 + n, "general " + name);
                // "i-" passes a null value, so the item is stored without a group.
                item(p.at(0) == "i1" ? QVariant(g1) : p.at(0) == "i0" ? QVariant(g0) : QVariant(), code, name);
            }
        }
    }
    MasterTable table(const QString &which)
    {
        if (which == "item groups")
            return groupsTable(ItemGroup);
        if (which == "general groups")
            return groupsTable(GeneralGroup);
        // The argument is a group id, which matters for the name check in duplicates(). The code
        // tests pass 0, as item codes are counted across all item groups.
        if (which == "items")
            return itemsTable(0);
        return areaTable();
    }

private slots:
    void init()
    {
        c = &testdb::fresh();
        // The ids belong to the previous database. Left in place, they would make build() skip
        // creating the group its items need.
        g1 = g0 = 0;
        n = 0;
    }

    void nextCode_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("item groups: none") << QStringList{} << "item groups" << qint64(1);
        // The highest code of type 1 is 2, so 3 comes next; the 9 of a general group is ignored.
        QTest::newRow("item groups: within type 1 only") << QStringList{"g1 1", "g1 2", "g0 5", "g0 9"} << "item groups" << qint64(3);
        QTest::newRow("item groups: general ones do not count") << QStringList{"g0 1", "g0 5"} << "item groups" << qint64(1);
        // The next code is the highest plus one, 7 + 1 = 8; the free codes 2 to 6 are not filled.
        QTest::newRow("item groups: gaps below stay") << QStringList{"g1 1", "g1 7"} << "item groups" << qint64(8);
        // The rule is not symmetrical: a general group counts the codes of both types, so item
        // groups alone push it to 8.
        QTest::newRow("general groups: over every group") << QStringList{"g1 1", "g1 7"} << "general groups" << qint64(8);
        QTest::newRow("general groups: none at all") << QStringList{} << "general groups" << qint64(1);
        QTest::newRow("items: none") << QStringList{} << "items" << qint64(1);
        // Only 3 and 4 lie in an item group, which gives 5. The 50 in a general group and the 60
        // without a group do not count.
        QTest::newRow("items: over item groups only") << QStringList{"i1 3", "i1 4", "i0 50", "i- 60"} << "items" << qint64(5);
        QTest::newRow("areas") << QStringList{"a 1", "a 2", "a 7"} << "areas" << qint64(8);
        QTest::newRow("areas: none") << QStringList{} << "areas" << qint64(1);
    }
    void nextCode()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, table);
        QFETCH(qint64, expected);
        build(rows);
        // The fetched name table hides the helper of the same name, hence this->.
        QCOMPARE(inventory::nextCode(*c, this->table(table)), expected);
        // With nobody else saving, the save takes the code New proposed.
        const db::WritePass press;     // as Save's gate holds one
        // takeCode() is called with a write pass held and a transaction open. The pass is declared
        // first, so it is released only after the transaction has ended.
        db::Transaction t(*c);
        QCOMPARE(takeCode(*c, this->table(table)), expected);
    }

    // New showed a code; another desk saved a row with that code before this desk saved.
    void takeCodeAtSave_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("otherDesk");     // the row the other desk saves meanwhile
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("taken");
        QTest::newRow("item groups") << QStringList{"g1 1", "g1 2"} << "item groups" << "g1 3" << qint64(3) << qint64(4);
        // The other desk saves an item group, yet the code of the general group moves from 5 to 6,
        // since general groups count both types.
        QTest::newRow("general groups") << QStringList{"g1 4"} << "general groups" << "g1 5" << qint64(5) << qint64(6);
        QTest::newRow("items") << QStringList{"i1 3"} << "items" << "i1 4" << qint64(4) << qint64(5);
        QTest::newRow("areas") << QStringList{"a 1"} << "areas" << "a 2" << qint64(2) << qint64(3);
        // An item of a general group holds the code the item groups reach next.
        QTest::newRow("items: code held outside item groups") << QStringList{"i1 3", "i0 4", "i- 9"} << "items" << "" << qint64(4)
                                                              << qint64(10);
    }
    void takeCodeAtSave()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, table);
        QFETCH(QString, otherDesk);
        QFETCH(qint64, shown);
        QFETCH(qint64, taken);
        build(rows);
        QCOMPARE(inventory::nextCode(*c, this->table(table)), shown);
        // The other desk is played on the same connection, between the moment the code is shown
        // and the moment it is taken.
        if (!otherDesk.isEmpty())
            build({otherDesk});
        const db::WritePass press;     // as Save's gate holds one
        db::Transaction t(*c);
        QCOMPARE(takeCode(*c, this->table(table)), taken);
    }

    // The unique indexes stop a second row with a code, whatever wrote it.
    void uniqueCodes_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("refused");
        QTest::newRow("group code within a type") << "INSERT INTO Groups (GroupCode, GroupName, Type) VALUES (3, 'a', 1)"
                                                  << "INSERT INTO Groups (GroupCode, GroupName, Type) VALUES (3, 'b', 1)" << true;
        // The same code 3 is accepted here because the index covers type and code together.
        QTest::newRow("group code in the other type") << "INSERT INTO Groups (GroupCode, GroupName, Type) VALUES (3, 'a', 1)"
                                                      << "INSERT INTO Groups (GroupCode, GroupName, Type) VALUES (3, 'b', 0)" << false;
        QTest::newRow("item code") << "INSERT INTO Items (ItemCode, ItemName) VALUES (7, 'a')"
                                   << "INSERT INTO Items (ItemCode, ItemName) VALUES (7, 'b')" << true;
        QTest::newRow("area code") << "INSERT INTO Area (AreaCode, AreaName) VALUES (2, 'a')"
                                   << "INSERT INTO Area (AreaCode, AreaName) VALUES (2, 'b')" << true;
        // Rows without a code do not collide: a unique index here lets several NULLs stand side by
        // side.
        QTest::newRow("groups without code") << "INSERT INTO Groups (GroupName, Type) VALUES ('a', 1)"
                                             << "INSERT INTO Groups (GroupName, Type) VALUES ('b', 1)" << false;
    }
    void uniqueCodes()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, refused);
        const testdb::FixtureWrite fixture;     // whatever wrote them
        c->exec(first);
        bool failed = false;
        // Only the second insert may fail; an error in the first one ends the test. Any database
        // error counts as a refusal, so the second statement must be valid in everything but its
        // code.
        try {
            c->exec(second);
        } catch (const db::Error &) {
            failed = true;
        }
        QCOMPARE(failed, refused);
    }

    void duplicates_data()
    {
        QTest::addColumn<QString>("kind");          // what is stored and checked
        QTest::addColumn<QString>("stored");        // name|urdu of the row already there
        QTest::addColumn<QString>("entered");       // name|urdu of the entry
        QTest::addColumn<bool>("sameRow");          // an update of the stored row itself
        QTest::addColumn<bool>("nameIsTaken");
        QTest::addColumn<bool>("urduIsTaken");
        // Blanks at the ends and upper or lower case make no difference: "  dRINKS " is the same
        // name as "Drinks".
        QTest::newRow("item group: other case and blanks") << "g1" << "Drinks|" << "  dRINKS |x" << false << true << false;
        // The name is stored in a general group and checked for an item group, where it is still
        // free.
        QTest::newRow("item group: name of a general group") << "g0>g1" << "Drinks|" << "Drinks|" << false << false << false;
        QTest::newRow("item group: Urdu names not checked") << "g1" << "A|ق" << "B|ق" << false << false << false;
        QTest::newRow("item group: its own name on update") << "g1" << "Drinks|" << "drinks|" << true << false << false;
        QTest::newRow("general group: name") << "g0" << "Misc|" << "MISC|" << false << true << false;
        QTest::newRow("general group: equal Urdu names") << "g0" << "A|قہوہ" << "B| قہوہ " << false << false << true;
        // Two empty Urdu names are not equal for this check; otherwise only one group could be
        // left without one.
        QTest::newRow("general group: two empty Urdu names") << "g0" << "A|" << "B|" << false << false << false;
        QTest::newRow("general group: own Urdu name on update") << "g0" << "A|ق" << "A|ق" << true << false << false;
        QTest::newRow("item: same group, other case") << "item" << "Tea|" << "TEA|" << false << true << false;
        // The name of an item has to be unique within its group only, so the same "Tea" may stand
        // in another one.
        QTest::newRow("item: other group") << "item vs other group" << "Tea|" << "Tea|" << false << false << false;
        QTest::newRow("area: name with blanks") << "area" << "Hall|x" << " hall |y" << false << true << false;
        QTest::newRow("area: equal Urdu names") << "area" << "Hall|ہال" << "Roof|ہال" << false << false << true;
        QTest::newRow("area: two empty Urdu names") << "area" << "Hall|" << "Roof|" << false << false << false;
        QTest::newRow("shift: blanks and other case") << "shift" << "Morning|" << "  MORNING |" << false << true << false;
        QTest::newRow("shift: own title on update") << "shift" << "Morning|" << "morning|" << true << false << false;
        QTest::newRow("shift: another title") << "shift" << "Morning|" << "Evening|" << false << false << false;
    }
    void duplicates()
    {
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        QFETCH(QString, entered);
        QFETCH(bool, sameRow);
        QFETCH(bool, nameIsTaken);
        QFETCH(bool, urduIsTaken);
        // The part before the bar is the name and all after it the Urdu name; "Drinks|" gives an
        // empty Urdu name.
        const QString sName = stored.section('|', 0, 0), sUrdu = stored.section('|', 1);
        const QString eName = entered.section('|', 0, 0), eUrdu = entered.section('|', 1);
        qint64 key = 0;
        MasterTable t;
        if (kind.startsWith("g")) {        // "g0>g1": a general group stored, item groups checked
            // The second character is the type stored and the last one the type checked: "g0>g1"
            // stores 0 and checks 1, while plain "g1" gives 1 for both.
            key = group(kind.mid(1, 1).toInt(), 1, sName, sUrdu);
            t = groupsTable(kind.right(1).toInt());
        } else if (kind.startsWith("item")) {
            const qint64 g = group(1, 1, "Food"), other = group(1, 2, "Drinks");
            key = item(g, 1, sName);
            // The item is stored in the first group; the group id given here decides where its
            // name is looked for.
            t = itemsTable(kind == "item" ? g : other);
        } else if (kind == "area") {
            key = area(1, sName, sUrdu);
            t = areaTable();
        } else {
            key = shift(sName);
            t = shiftsTable();
        }
        // The id of a row being updated is left out of the search, so it does not clash with
        // itself. 0 stands for a new entry and leaves out nothing.
        const qint64 except = sameRow ? key : 0;
        QCOMPARE(nameTaken(*c, t, eName, except), nameIsTaken);
        QCOMPARE(urduTaken(*c, t, eUrdu, except), urduIsTaken);
    }

    // Two rows that came to share a code (written before the codes were unique) can each still
    // be updated; a changed code is checked.
    void codeCheckOfAnUpdate_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("item groups") << "item groups";
        QTest::newRow("general groups") << "general groups";
        QTest::newRow("areas") << "areas";
    }
    void codeCheckOfAnUpdate()
    {
        QFETCH(QString, table);
        const MasterTable t = this->table(table);
        {
            const testdb::FixtureWrite fixture;
            // With the unique index in place the second row with code 5 could not be stored.
            // init() asks for a fresh database before the next data row, so the index is back by
            // then.
            c->exec(QString("DROP INDEX %1").arg(t.table == "Area" ? "UX_Area_AreaCode" : "UX_Groups_TypeCode"));
        }
        const int type = table == "item groups" ? 1 : 0;
        qint64 a = 0, b = 0;
        if (t.table == "Area") {
            a = area(5, "one", "");
            b = area(5, "two", "");
            area(6, "three", "");
        } else {
            a = group(type, 5, "one");
            b = group(type, 5, "two");
            group(type, 6, "three");
        }
        // Row a keeps code 5 although b holds it too. A plain search for other rows with the code
        // would answer true and block each update of such a pair, so an unchanged code has to
        // pass.
        QCOMPARE(codeTaken(*c, t, 5, a), false);
        QCOMPARE(codeTaken(*c, t, 5, b), false);
        // Changing a to 6 meets the third row and is refused; 7 is held by nobody.
        QCOMPARE(codeTaken(*c, t, 6, a), true);
        QCOMPARE(codeTaken(*c, t, 7, a), false);
    }

    // Readers of the item view rely on a code and both rates, whatever the table holds.
    void itemViewNeverNull()
    {
        const qint64 g = group(1, 1, "Food");
        // Code and both rates are left out of the insert, so the view has to supply the zeros
        // itself.
        const qint64 i = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Items (ItemName, GroupID) VALUES ('bare', ?)", {g}, "ItemID"); });
        const Recordset rs = c->query("SELECT ItemCode, PRate, SRate, Opening, GroupName, Type FROM vw_Items WHERE ItemID = ?", {i});
        QCOMPARE(rs.rowCount(), 1);
        for (const char *column : {"ItemCode", "PRate", "SRate", "Opening"}) {
            // Must come before the comparison with 0.0: a null value also converts to 0.0 and
            // would pass unnoticed.
            QVERIFY2(!rs.isNull(0, column), column);
            QCOMPARE(rs.value(0, column).toDouble(), 0.0);
        }
        QCOMPARE(rs.text(0, "GroupName"), QString("Food"));
        QCOMPARE(rs.value(0, "Type").toInt(), 1);
    }

    void activeItemGroups()
    {
        // Zeta is stored first and with the lower code, so finding Alpha in front proves the list
        // is sorted by name and not by code or id.
        group(1, 1, "Zeta");
        group(1, 2, "Alpha");
        group(0, 3, "General");
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (4, 'Old', 1, 1)");
        }
        QVERIFY(anyGroup(*c));
        const Recordset rs = c->query(activeItemGroupsSQL());
        // Two of four groups remain: General is of type 0 and Old is discontinued.
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.text(0, "GroupName"), QString("Alpha"));
        QCOMPARE(rs.text(1, "GroupName"), QString("Zeta"));
        {
            const testdb::FixtureWrite fixture;
            // This test stores no items, so the groups can be deleted without leaving any item
            // behind.
            c->exec("DELETE FROM Groups");
        }
        QVERIFY(!anyGroup(*c));
    }
};

MARLO_DB_TEST_MAIN(TestMasterRules)
#include "tst_masterrules.moc"

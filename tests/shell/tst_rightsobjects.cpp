/*
 * Builds the rights objects table from the menu and checks that an object's number picks the
 * letter which governs that menu item in a login's rights string. Object n reads the letter at
 * index n - 1, so a number that moved would hand an item the rights of another; most checks here
 * are about numbers staying put. Names, types and rights strings are stored encoded, so the tests
 * decode what they read and encode what they write. Writes run under a pass: the start's, a press
 * or a fixture's.
 */
#include "encodedtext.h"
#include "msganswer.h"
#include "menutable.h"
#include "rightsobjects.h"
#include "security.h"
#include "testdb.h"
#include "core/writepass.h"

#include <QTest>
#include <algorithm>

// The rights objects numbered from the menu, and what a login's rights string then governs.
class TestRightsObjects : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    // Built as the program's start builds it, under the start's pass.
    bool ensuredAtStart()
    {
        // The pass lasts until the function returns, so it covers the whole call. The result is
        // true when objects were written and false when the table was already complete.
        const db::WritePass start;
        return shell::ensureRightsObjects(*c);
    }

private slots:
    // Fetched again before each test, as builtOnceFromTheMenu counts on a database without any
    // rights objects.
    void init() { c = &testdb::fresh(); }

    void builtOnceFromTheMenu()
    {
        QVERIFY(ensuredAtStart());
        QVERIFY(!ensuredAtStart());     // a built table is left alone
        // Sorted by number so that row id - 1 holds object id. That works only if the numbers run
        // from 1 without a gap, which the first check in the loop confirms for the listed ones.
        // Object 50 has an empty name: an entry without a key still takes up a number.
        const Recordset rs = c->query(QStringLiteral("SELECT ObjectId, MenuName, ObjectType FROM sec_RightsObjects ORDER BY ObjectId"));
        QCOMPARE(rs.rowCount(), 105);
        // The menu's items keep their positions; the keys no item carries come after them.
        const QList<QPair<int, QString>> expected{{1, "mnu_General"}, {2, "mnuGeneralCOA"}, {18, "mnuInvSystem"},
                                                  {50, ""}, {51, "mnuRptCheckIn"}, {76, "mnuAccTransfer"},
                                                  {78, "mnuSessionInfo"}, {102, "mnuShowToolBar"}, {103, "mnuStockIssue"},
                                                  {104, "mnuSaleInvoice"}, {105, "mnuAccSMS"}};
        for (const auto &[id, key] : expected) {
            QCOMPARE(rs.integer(id - 1, QStringLiteral("ObjectId")), id);
            QCOMPARE(DecodeText(rs.text(id - 1, QStringLiteral("MenuName"))), key);
            QCOMPARE(DecodeText(rs.text(id - 1, QStringLiteral("ObjectType"))), QStringLiteral("Form"));
        }
    }

    // A database built before a menu item existed gets that item's object at its next start,
    // after the others: the stored rights strings keep their letters.
    void itemAddedLaterIsAppended()
    {
        QVector<shell::MenuItemDef> before = shell::menuTable();
        // Both removed entries stand before mnuShowToolBar, so it moves from 102 to 100, and
        // mnuAccSMS, the last one, from 105 to 103.
        before.erase(std::remove_if(before.begin(), before.end(),
                                    [](const shell::MenuItemDef &d) { return d.key == "mnuSessionInfo" || d.key == "mnuSysAdvLine1"; }),
                     before.end());
        testdb::asPress([&] { return shell::rebuildRightsObjects(*c, before, true); });
        // Compares in the program and not in SQL because the stored names are encoded. Numbers
        // start at 1, so 0 can mean that the key was not found.
        auto idOf = [&](const QString &key) {
            const Recordset rs = c->query(QStringLiteral("SELECT ObjectId, MenuName FROM sec_RightsObjects"));
            for (int r = 0; r < rs.rowCount(); ++r)
                if (DecodeText(rs.text(r, QStringLiteral("MenuName"))) == key)
                    return rs.integer(r, QStringLiteral("ObjectId"));
            return qint64(0);
        };
        QCOMPARE(idOf("mnuSessionInfo"), qint64(0));
        QCOMPARE(idOf("mnuShowToolBar"), qint64(100));
        // The missing entries are added here as 104 and 105. Putting them back at their menu
        // positions would shift the later numbers and with them the meaning of stored letters.
        QVERIFY(ensuredAtStart());
        QVERIFY(!ensuredAtStart());
        QCOMPARE(idOf("mnuShowToolBar"), qint64(100));
        QCOMPARE(idOf("mnuAccSMS"), qint64(103));
        QVERIFY(idOf("mnuSessionInfo") > 103);
        QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM sec_RightsObjects")).toInt(), 105);
    }

    void rebuildKeepsNumbersAndFillsThePlainCopy()
    {
        // The second run must replace the rows of the first; if it appended, the count would be
        // 210.
        testdb::asPress([&] { return shell::rebuildRightsObjects(*c, true); });
        testdb::asPress([&] { return shell::rebuildRightsObjects(*c, true); });
        QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM sec_RightsObjects")).toInt(), 105);
        // With false the names go unencoded into the table RightsObjects, so the query below can
        // compare the text directly.
        testdb::asPress([&] { return shell::rebuildRightsObjects(*c, false); });
        QCOMPARE(c->scalar(QStringLiteral("SELECT MenuName FROM RightsObjects WHERE ObjectId = 3")).toString(),
                 QStringLiteral("mnuAccOpeningBal"));
    }

    void rightsStringGovernsTheItems()
    {
        ensuredAtStart();
        // Position 2 (chart of accounts) may only look; position 8 (rooms) may do everything.
        QString letters(500, QLatin1Char('N'));
        // Strings count from 0, so position 2 is index 1 and position 8 is index 7.
        letters[1] = QLatin1Char('B');
        letters[7] = QLatin1Char('Q');
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, RightsString, Discontinue)"
                                   " VALUES (3, ?, 7, '', ?, 0)"),
                    {EncodeText(QStringLiteral("desk"), 50), EncodeText(letters, 500)});
        }
        // The 7 is the EmployeeCode of the row above, not its LoginId 3.
        QCOMPARE(GetRights(QStringLiteral("mnuRoomInfo"), 7), RightsText(QStringLiteral("Q")));
        // Capitals find the same object, so the key is matched without regard to case.
        QCOMPARE(GetRights(QStringLiteral("MNUGENERALCOA"), 7), RightsText(QStringLiteral("B")));
        QCOMPARE(GetRights(QStringLiteral("mnuReceiptType"), 7), QStringLiteral("NOTHING"));
        // The stock issue's key can be granted now: position 103.
        QCOMPARE(GetRights(QStringLiteral("mnuStockIssue"), 7), QStringLiteral("NOTHING"));
        letters[102] = QLatin1Char('Q');
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("UPDATE LoginInfo SET RightsString = ? WHERE LoginId = 3"), {EncodeText(letters, 500)});
        }
        // The new letter counts at the next call, without a new login in between.
        QCOMPARE(GetRights(QStringLiteral("mnuStockIssue"), 7), RightsText(QStringLiteral("Q")));
    }
};

MARLO_DB_TEST_MAIN(TestRightsObjects)
#include "tst_rightsobjects.moc"

/*
 * Gives FindTopLevelWhere one query per row and checks both its result and the text it hands back.
 * It works on plain strings and needs no database.
 */
#include "navigator.h"
#include "testdb.h"

#include <QTest>

// Finding the query's own WHERE clause, past those of sub-selects.
class TestFindWhere : public QObject {
    Q_OBJECT
private slots:
    void find_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("where");
        QTest::newRow("no where") << "SELECT ID, Name From PhoneBook" << false << "untouched";
        // The clause runs from the blank before the keyword to the end of the query, trailing
        // blank included.
        QTest::newRow("upper") << "SELECT RoomID FROM Room WHERE 0 = 0 " << true << " WHERE 0 = 0 ";
        QTest::newRow("mixed case kept") << "Select a From T Where 0=0" << true << " Where 0=0";
        QTest::newRow("lower") << "select a from t where Type = 1" << true << " where Type = 1";
        QTest::newRow("sub-select passed over")
            << "SELECT a, (SELECT x FROM y WHERE y.k = t.k) AS b FROM t WHERE t.c = 1" << true << " WHERE t.c = 1";
        // The WHERE inside the brackets belongs to the sub-select, so the outer query counts as
        // having none.
        QTest::newRow("only sub-select")
            << "SELECT a, (SELECT x FROM y WHERE y.k = t.k) AS b FROM t" << false << "untouched";
        QTest::newRow("where with sub-select")
            << "SELECT a FROM t WHERE k IN (SELECT k FROM y WHERE z = 1)" << true
            << " WHERE k IN (SELECT k FROM y WHERE z = 1)";
        QTest::newRow("xWHERE not taken") << "SELECT a FROM xWHERE t" << false << "untouched";
        QTest::newRow("WHEREx not taken") << "SELECT a FROM t WHEREx 1" << false << "untouched";
        // The keyword needs a blank after it; a bracket directly behind it is not recognised.
        QTest::newRow("no blank after") << "SELECT a FROM t WHERE(1=1)" << false << "untouched";
        QTest::newRow("empty") << "" << false << "untouched";
    }
    void find()
    {
        QFETCH(QString, sql);
        QFETCH(bool, found);
        QFETCH(QString, where);
        // Starting from a marker text shows that the output argument is left alone when nothing is
        // found, instead of being emptied.
        QString out = QStringLiteral("untouched");
        QCOMPARE(FindTopLevelWhere(sql, out), found);
        QCOMPARE(out, where);
    }
};

MARLO_TEST_GUILESS_MAIN(TestFindWhere)
#include "tst_findwhere.moc"

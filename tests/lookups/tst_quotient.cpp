/*
 * Feeds pairs of decimals to QuotientRemainderText and compares the text, which is the whole
 * quotient, a dot and the remainder. It needs no database.
 */
#include "itemsdb.h"
#include "testdb.h"

#include <QTest>

// The quotient-and-remainder text of the twelve-hour stay.
class TestQuotient : public QObject {
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::newRow("30/12") << "30" << "12" << "2.6";
        // The dot separates two whole numbers and is no decimal point: 34 = 2 * 12 + 10 gives
        // "2.10", which differs from "2.1".
        QTest::newRow("34/12 remainder of two digits") << "34" << "12" << "2.10";
        QTest::newRow("24/12 no remainder") << "24" << "12" << "2.0";
        QTest::newRow("5/12 under one") << "5" << "12" << "0.5";
        QTest::newRow("12/12") << "12" << "12" << "1.0";
        QTest::newRow("35/12 repeating quotient") << "35" << "12" << "2.11";
        QTest::newRow("1/3 repeating quotient") << "1" << "3" << "0.1";
        // Beyond 2 * 12, 30.5 leaves 6.5, which goes to the even 6; 30.6 leaves 6.6 and gives 7.
        QTest::newRow("fraction rounds half to even") << "30.5" << "12" << "2.6";
        QTest::newRow("fraction rounds up") << "30.6" << "12" << "2.7";
        // The quotient rounds down, so the remainder stays positive: -5 = -1 * 12 + 7.
        QTest::newRow("negative rounds down") << "-5" << "12" << "-1.7";
    }
    void text()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        Decimal da, db;
        QVERIFY(Decimal::parse(a, &da) && Decimal::parse(b, &db));
        QCOMPARE(QuotientRemainderText(da, db), expected);
    }
};

MARLO_TEST_GUILESS_MAIN(TestQuotient)
#include "tst_quotient.moc"

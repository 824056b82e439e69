/*
 * Pins down how Decimal reads text, tells exact amounts from others, rounds and calculates. Most
 * checks come in pairs: the _data slot fills a table, and Qt Test runs the slot of the same base
 * name once per row, where QFETCH picks the values up by column name. Results are mostly compared
 * as toString() text, so a row fixes both the value and the way it is written.
 */
#include "decimal.h"
#include "testdb.h"

#include <QTest>

class TestValues : public QObject {
    Q_OBJECT
private slots:
    // Decimal::leading() takes the number at the start of a text and drops the rest: " 12.5abc"
    // skips the blank and stops at the letter, giving 12.5. A text without a number gives 0.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::newRow("number then letters") << " 12.5abc" << "12.5";
        QTest::newRow("letters") << "abc" << "0";
        QTest::newRow("trailing minus") << "12-" << "12";
        QTest::newRow("tab") << "\t7" << "7";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("negative") << "-3.25" << "-3.25";
        QTest::newRow("point only") << "." << "0";
        QTest::newRow("leading point") << ".5" << "0.5";
        QTest::newRow("trailing point") << "12." << "12";
        QTest::newRow("two points") << "1.2.3" << "1.2";
        QTest::newRow("blank inside") << "1 2" << "1";
        // Four places are kept and a tie goes to the even digit: 0.00005 lies halfway between 0
        // and 0.0001 and becomes 0, while 0.00015 becomes 0.0002.
        QTest::newRow("five places") << "0.00005" << "0";
        QTest::newRow("five places up") << "0.00015" << "0.0002";
    }
    void leadingNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QCOMPARE(Decimal::leading(typed).toString(), value);
    }

    // What the books keep exactly: 15 significant digits within the type's range; beyond, refused.
    void exactAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exact");
        QTest::newRow("15 digits") << "999999999999999" << false;   // beyond the type's range
        QTest::newRow("15 digits in range") << "922337203685477" << true;
        QTest::newRow("13 and 2 places") << "9999999999999.99" << true;
        QTest::newRow("16 significant") << "99999999999999.99" << false;
        QTest::newRow("18 digits") << "123456789012345678" << false;
        // The type can hold this value, as parseRefusesWhatTheTypeCannotHold() shows, but its 19
        // significant digits exceed the 15 allowed here.
        QTest::newRow("type's largest") << "922337203685477.5807" << false;
        QTest::newRow("trailing zeros do not count") << "100000000000000.0000" << true;
        QTest::newRow("negative") << "-9999999999999.99" << true;
        // A text without a number counts as exact, so a false result means a number that cannot be
        // kept, not bad typing.
        QTest::newRow("not a number") << "abc" << true;
        QTest::newRow("empty") << "" << true;
    }
    void exactAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exact);
        QCOMPARE(Decimal::exact(typed), exact);
    }

    void parseRefusesWhatTheTypeCannotHold()
    {
        // Starting from 7 shows that a failed parse sets the target to zero instead of leaving the
        // old value.
        Decimal d = Decimal(7);
        QVERIFY(!Decimal::parse(QStringLiteral("99999999999999999999"), &d));
        QCOMPARE(d, Decimal());
        QVERIFY(Decimal::parse(QStringLiteral("922337203685477.5807"), &d));
        // One unit is a ten-thousandth, so 922337203685477.5807 is 9223372036854775807 units, the
        // top of the 64-bit range.
        QCOMPARE(d.units(), INT64_MAX);
    }

    void halfToEven_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("rounded");
        QTest::newRow("0.125") << "0.125" << 2 << "0.12";
        QTest::newRow("0.135") << "0.135" << 2 << "0.14";
        QTest::newRow("100.125") << "100.125" << 2 << "100.12";
        QTest::newRow("2.5") << "2.5" << 0 << "2";
        QTest::newRow("3.5") << "3.5" << 0 << "4";
        QTest::newRow("-2.5") << "-2.5" << 0 << "-2";
        QTest::newRow("-3.5") << "-3.5" << 0 << "-4";
        QTest::newRow("-0.125") << "-0.125" << 2 << "-0.12";
        QTest::newRow("above half") << "0.1251" << 2 << "0.13";
        QTest::newRow("four places kept") << "1.2345" << 4 << "1.2345";
    }
    void halfToEven()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, rounded);
        Decimal d;
        QVERIFY(Decimal::parse(value, &d));
        QCOMPARE(d.toString(places), rounded);
        // Rounding first and formatting afterwards must agree with toString(places) rounding by
        // itself.
        QCOMPARE(d.rounded(places).toString(places), rounded);
    }

    void arithmeticIsExact()
    {
        Decimal sum;
        // A binary double would drift over 1000 additions of 0.1; the decimal sum is exactly 100.
        for (int i = 0; i < 1000; ++i)
            sum += Decimal::leading(QStringLiteral("0.1"));
        QCOMPARE(sum.toString(), QStringLiteral("100"));
        // Rate x quantity rounds once, half to even, at four places.
        QCOMPARE((Decimal::leading("1.00005") * Decimal(1)).toString(), QStringLiteral("1"));
        QCOMPARE((Decimal::leading("0.3333") * Decimal(3)).toString(), QStringLiteral("0.9999"));
        QCOMPARE((Decimal(10) / Decimal(3)).toString(), QStringLiteral("3.3333"));
        // Dividing by zero yields zero, with no exception.
        QCOMPARE((Decimal(10) / Decimal(0)).toString(), QStringLiteral("0"));
        // The two unit counts multiply to about 1e20, beyond 64 bits, although the result itself
        // fits.
        QCOMPARE((Decimal::leading("999999999.99") * Decimal(1000)).toString(), QStringLiteral("999999999990"));
    }

    void plainText_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("numeric text") << QVariant(QStringLiteral("1250.5000")) << "1250.5";
        QTest::newRow("integer") << QVariant(42) << "42";
        // The double holds slightly more than 0.3; rounding to four places removes the excess.
        QTest::newRow("binary double") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("null") << QVariant() << "0";
        QTest::newRow("negative") << QVariant(QStringLiteral("-0.0500")) << "-0.05";
        QTest::newRow("no grouping") << QVariant(QStringLiteral("1234567.25")) << "1234567.25";
    }
    void plainText()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        QCOMPARE(Decimal::fromVariant(stored).toString(), text);
    }
};

MARLO_TEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"

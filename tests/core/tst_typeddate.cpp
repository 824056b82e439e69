// The dates clerks type, read against the date the box holds (16-Dec-2026): the day alone, the
// day and month, the whole date in the separators and month spellings clerks use; what is no date
// stays unread.
#include "core/typeddate.h"

#include <QTest>

class TestTypedDate : public QObject {
    Q_OBJECT
private slots:
    void reads_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");     // invalid: not read
        const QDate none;
        QTest::newRow("day") << "14" << QDate(2026, 12, 14);
        QTest::newRow("one-digit day") << "5" << QDate(2026, 12, 5);
        QTest::newRow("day and month") << "14-11" << QDate(2026, 11, 14);
        QTest::newRow("day and month, slash") << "14/11" << QDate(2026, 11, 14);
        QTest::newRow("day and month name") << "14 nov" << QDate(2026, 11, 14);
        QTest::newRow("dashes") << "14-12-2025" << QDate(2025, 12, 14);
        QTest::newRow("slashes") << "14/12/2025" << QDate(2025, 12, 14);
        QTest::newRow("points") << "14.12.2025" << QDate(2025, 12, 14);
        QTest::newRow("short month name") << "14-Dec-2025" << QDate(2025, 12, 14);
        QTest::newRow("long month name") << "14 December 2025" << QDate(2025, 12, 14);
        QTest::newRow("one digits") << "1-2-2027" << QDate(2027, 2, 1);
        QTest::newRow("blanks around") << "  15-12-2026 " << QDate(2026, 12, 15);
        QTest::newRow("leap day") << "29-02-2028" << QDate(2028, 2, 29);
        QTest::newRow("no such day") << "31-11-2026" << none;
        QTest::newRow("no leap day") << "29-02-2027" << none;
        QTest::newRow("day 0") << "0" << none;
        QTest::newRow("day 32") << "32" << none;
        QTest::newRow("month 13") << "14-13" << none;
        QTest::newRow("two-letter month") << "14-de-2026" << none;
        QTest::newRow("unknown month name") << "14-Dek-2026" << none;
        QTest::newRow("two-digit year") << "14-12-26" << none;
        QTest::newRow("year first") << "2026-12-14" << none;
        QTest::newRow("digits run together") << "14122026" << none;
        QTest::newRow("four parts") << "14-12-2026-1" << none;
        QTest::newRow("word") << "today" << none;
        QTest::newRow("empty") << "" << none;
    }
    void reads()
    {
        QFETCH(QString, typed);
        QTEST(readTypedDate(typed, QDate(2026, 12, 16)), "date");
    }
};

QTEST_GUILESS_MAIN(TestTypedDate)
#include "tst_typeddate.moc"

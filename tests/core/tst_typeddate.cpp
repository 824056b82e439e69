// The dates clerks type, read against the date the box holds (16-Dec-2026): the day alone, the
// day and month, the whole date in the separators and month spellings clerks use; what is no date
// stays unread. The times typed into a part of a box showing 04:41 PM: into the hour a time whole,
// into the minutes the minutes, into AM/PM the half of the day.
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
        QTest::newRow("month name in lower case") << "14-dec-2025" << QDate(2025, 12, 14);
        QTest::newRow("month name in capitals") << "14-DEC-2025" << QDate(2025, 12, 14);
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

    void readsTimes_data()
    {
        QTest::addColumn<TimePart>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");     // invalid: not read
        const QTime none;
        QTest::newRow("hour: an hour") << TimePart::Hour << "10" << QTime(10, 0);
        QTest::newRow("hour: an evening hour") << TimePart::Hour << "22" << QTime(22, 0);
        QTest::newRow("hour: hour and minutes") << TimePart::Hour << "10:30" << QTime(10, 30);
        QTest::newRow("hour: 24-hour clock") << TimePart::Hour << "22:30" << QTime(22, 30);
        QTest::newRow("hour: AM") << TimePart::Hour << "10:30 AM" << QTime(10, 30);
        QTest::newRow("hour: pm, lower case") << TimePart::Hour << "10:30 pm" << QTime(22, 30);
        QTest::newRow("hour: hour and PM") << TimePart::Hour << "10 PM" << QTime(22, 0);
        QTest::newRow("hour: 12 AM") << TimePart::Hour << "12:05 AM" << QTime(0, 5);
        QTest::newRow("hour: 12 PM") << TimePart::Hour << "12 PM" << QTime(12, 0);
        QTest::newRow("hour: 24") << TimePart::Hour << "24" << none;
        QTest::newRow("hour: 13 PM") << TimePart::Hour << "13 PM" << none;
        QTest::newRow("hour: 60 minutes") << TimePart::Hour << "10:60" << none;
        QTest::newRow("hour: one-digit minutes") << TimePart::Hour << "10:3" << none;
        QTest::newRow("hour: a date") << TimePart::Hour << "14-12" << none;
        QTest::newRow("hour: AM alone") << TimePart::Hour << "AM" << none;
        QTest::newRow("minutes: minutes") << TimePart::Minute << "30" << QTime(16, 30);
        QTest::newRow("minutes: one digit") << TimePart::Minute << "5" << QTime(16, 5);
        QTest::newRow("minutes: a whole time") << TimePart::Minute << "10:30" << QTime(10, 30);
        QTest::newRow("minutes: 60") << TimePart::Minute << "60" << none;
        QTest::newRow("AM/PM: AM") << TimePart::AmPm << "AM" << QTime(4, 41);
        QTest::newRow("AM/PM: am") << TimePart::AmPm << "am" << QTime(4, 41);
        QTest::newRow("AM/PM: PM") << TimePart::AmPm << "PM" << QTime(16, 41);
        QTest::newRow("AM/PM: A") << TimePart::AmPm << "a" << QTime(4, 41);
        QTest::newRow("AM/PM: a whole time") << TimePart::AmPm << "10:30 AM" << QTime(10, 30);
        QTest::newRow("AM/PM: a word") << TimePart::AmPm << "noon" << none;
        QTest::newRow("empty") << TimePart::Hour << "" << none;
    }
    void readsTimes()
    {
        QFETCH(TimePart, part);
        QFETCH(QString, typed);
        QTEST(readTypedTime(typed, QTime(16, 41), part), "time");
    }
};

QTEST_GUILESS_MAIN(TestTypedDate)
#include "tst_typeddate.moc"

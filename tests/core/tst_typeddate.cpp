// The dates clerks type, read against the date the box holds (16-Dec-2026): the day alone, the
// day and month, the whole date in the separators and month spellings clerks use; what is no date
// stays unread. The times typed into a part of a box showing 04:41 PM: into the hour a time whole,
// into the minutes the minutes, into AM/PM the half of the day. What is typed into each part of a
// box is that part, a date of more parts the date wherever it is typed; a refusal names the forms
// the box takes.
#include "core/typeddate.h"
#include "testdb.h"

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
        QTest::addColumn<TypedPart>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");     // invalid: not read
        const QTime none;
        QTest::newRow("hour: an hour") << TypedPart::Hour << "10" << QTime(10, 0);
        QTest::newRow("hour: an evening hour") << TypedPart::Hour << "22" << QTime(22, 0);
        QTest::newRow("hour: hour and minutes") << TypedPart::Hour << "10:30" << QTime(10, 30);
        QTest::newRow("hour: 24-hour clock") << TypedPart::Hour << "22:30" << QTime(22, 30);
        QTest::newRow("hour: AM") << TypedPart::Hour << "10:30 AM" << QTime(10, 30);
        QTest::newRow("hour: pm, lower case") << TypedPart::Hour << "10:30 pm" << QTime(22, 30);
        QTest::newRow("hour: hour and PM") << TypedPart::Hour << "10 PM" << QTime(22, 0);
        QTest::newRow("hour: 12 AM") << TypedPart::Hour << "12:05 AM" << QTime(0, 5);
        QTest::newRow("hour: 12 PM") << TypedPart::Hour << "12 PM" << QTime(12, 0);
        QTest::newRow("hour: 24") << TypedPart::Hour << "24" << none;
        QTest::newRow("hour: 13 PM") << TypedPart::Hour << "13 PM" << none;
        QTest::newRow("hour: 60 minutes") << TypedPart::Hour << "10:60" << none;
        QTest::newRow("hour: one-digit minutes") << TypedPart::Hour << "10:3" << none;
        QTest::newRow("hour: a date") << TypedPart::Hour << "14-12" << none;
        QTest::newRow("hour: AM alone") << TypedPart::Hour << "AM" << none;
        QTest::newRow("minutes: minutes") << TypedPart::Minute << "30" << QTime(16, 30);
        QTest::newRow("minutes: one digit") << TypedPart::Minute << "5" << QTime(16, 5);
        QTest::newRow("minutes: a whole time") << TypedPart::Minute << "10:30" << QTime(10, 30);
        QTest::newRow("minutes: 60") << TypedPart::Minute << "60" << none;
        QTest::newRow("AM/PM: AM") << TypedPart::AmPm << "AM" << QTime(4, 41);
        QTest::newRow("AM/PM: am") << TypedPart::AmPm << "am" << QTime(4, 41);
        QTest::newRow("AM/PM: PM") << TypedPart::AmPm << "PM" << QTime(16, 41);
        QTest::newRow("AM/PM: A") << TypedPart::AmPm << "a" << QTime(4, 41);
        QTest::newRow("AM/PM: a whole time") << TypedPart::AmPm << "10:30 AM" << QTime(10, 30);
        QTest::newRow("AM/PM: a word") << TypedPart::AmPm << "noon" << none;
        QTest::newRow("empty") << TypedPart::Hour << "" << none;
    }
    void readsTimes()
    {
        QFETCH(TypedPart, part);
        QFETCH(QString, typed);
        QTEST(readTypedTime(typed, QTime(16, 41), part), "time");
    }

    // Typed into a part of a box showing 16-Dec-2026 04:41 PM: the date boxes show "dd-MMM-yyyy",
    // the date and time boxes "dd-MMM-yyyy hh:mm AP".
    void readsParts_data()
    {
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<TypedPart>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDateTime>("when");     // invalid: not read
        QTest::addColumn<TypedPart>("last");
        QTest::addColumn<bool>("whole");
        using P = TypedPart;
        const auto at = [](int y, int m, int d, int h = 16, int min = 41) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
        const QDateTime none;
        QTest::newRow("day: the day") << false << P::Day << "12" << at(2026, 12, 12) << P::Day << false;
        QTest::newRow("day: the day and month") << false << P::Day << "12-11" << at(2026, 11, 12) << P::Month << true;
        QTest::newRow("day: a month name") << false << P::Day << "Nov" << none << P::Day << false;
        QTest::newRow("day: a year") << false << P::Day << "2025" << none << P::Day << false;
        QTest::newRow("month: a number") << false << P::Month << "12" << at(2026, 12, 16) << P::Month << false;
        QTest::newRow("month: another number") << false << P::Month << "11" << at(2026, 11, 16) << P::Month << false;
        QTest::newRow("month: one digit") << false << P::Month << "3" << at(2026, 3, 16) << P::Month << false;
        QTest::newRow("month: a name") << false << P::Month << "Nov" << at(2026, 11, 16) << P::Month << false;
        QTest::newRow("month: a long name in capitals") << false << P::Month << "NOVEMBER" << at(2026, 11, 16) << P::Month << false;
        QTest::newRow("month: 13") << false << P::Month << "13" << none << P::Month << false;
        QTest::newRow("month: two letters") << false << P::Month << "no" << none << P::Month << false;
        QTest::newRow("month: a whole date") << false << P::Month << "14-11-2025" << at(2025, 11, 14) << P::Year << true;
        QTest::newRow("month: the day and month") << false << P::Month << "14-11" << at(2026, 11, 14) << P::Month << true;
        QTest::newRow("year: four digits") << false << P::Year << "2025" << at(2025, 12, 16) << P::Year << false;
        QTest::newRow("year: two digits") << false << P::Year << "25" << at(2025, 12, 16) << P::Year << false;
        QTest::newRow("year: two digits of the last century") << false << P::Year << "80" << at(1980, 12, 16) << P::Year << false;
        QTest::newRow("year: two digits ahead") << false << P::Year << "30" << at(2030, 12, 16) << P::Year << false;
        QTest::newRow("year: three digits") << false << P::Year << "202" << none << P::Year << false;
        QTest::newRow("year: a whole date") << false << P::Year << "14/11/2025" << at(2025, 11, 14) << P::Year << true;
        QTest::newRow("hour: an hour in the afternoon") << true << P::Hour << "10" << at(2026, 12, 16, 22, 0) << P::Hour << false;
        QTest::newRow("hour: 12 in the afternoon") << true << P::Hour << "12" << at(2026, 12, 16, 12, 0) << P::Hour << false;
        QTest::newRow("hour: an evening hour") << true << P::Hour << "22" << at(2026, 12, 16, 22, 0) << P::Hour << false;
        QTest::newRow("hour: a time on the 24-hour clock") << true << P::Hour << "10:30" << at(2026, 12, 16, 10, 30) << P::Minute << true;
        QTest::newRow("hour: a time with AM") << true << P::Hour << "10:30 AM" << at(2026, 12, 16, 10, 30) << P::AmPm << true;
        QTest::newRow("hour: a whole date") << true << P::Hour << "14-12-2026" << at(2026, 12, 14) << P::Year << true;
        QTest::newRow("minutes: the minutes") << true << P::Minute << "30" << at(2026, 12, 16, 16, 30) << P::Minute << false;
        QTest::newRow("AM/PM: AM") << true << P::AmPm << "AM" << at(2026, 12, 16, 4, 41) << P::AmPm << false;
        QTest::newRow("AM/PM: a day") << true << P::AmPm << "16" << none << P::AmPm << false;
        QTest::newRow("AM/PM: a whole time") << true << P::AmPm << "10:30" << at(2026, 12, 16, 10, 30) << P::Minute << true;
        QTest::newRow("day of a date and time box: the day") << true << P::Day << "14" << at(2026, 12, 14) << P::Day << false;
        QTest::newRow("a date and a time") << true << P::Day << "16-12-2026 10:30" << none << P::Day << false;
    }
    void readsParts()
    {
        QFETCH(bool, withTime);
        QFETCH(TypedPart, part);
        QFETCH(QString, typed);
        QFETCH(QDateTime, when);
        const TypedReading r = readTyped(typed, QDateTime(QDate(2026, 12, 16), QTime(16, 41)), part,
                                         withTime ? QStringLiteral("dd-MMM-yyyy hh:mm AP") : QStringLiteral("dd-MMM-yyyy"));
        QCOMPARE(r.when, when);
        if (when.isValid()) {
            QTEST(r.last, "last");
            QTEST(r.whole, "whole");
        }
    }

    // A refusal names the forms of every part the box shows and of the date typed whole.
    void refusalNamesTheForms_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("notNamed");
        const QStringList dateForms{"\"31-13\" is not a date", "as 14,", "as 12 or Dec", "as 2026 or 26", "14-12-2026", "14-Dec-2026"};
        QTest::newRow("date") << "dd-MMM-yyyy" << dateForms << QStringList{"10:30", "AM"};
        QTest::newRow("date and time")
            << "dd-MMM-yyyy hh:mm AP"
            << dateForms + QStringList{"10:30 PM or 22:30", "as 30", "AM or PM", "as 14-Dec-2026 10:30 PM."} << QStringList{};
    }
    void refusalNamesTheForms()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, named);
        QFETCH(QStringList, notNamed);
        const QString said = typedDateRefusal(QStringLiteral(" 31-13 "), form);
        for (const QString &n : std::as_const(named))
            QVERIFY2(said.contains(n), qPrintable(n + " in: " + said));
        for (const QString &n : std::as_const(notNamed))
            QVERIFY2(!said.contains(n), qPrintable(n + " in: " + said));
    }
};

MARLO_TEST_GUILESS_MAIN(TestTypedDate)
#include "tst_typeddate.moc"

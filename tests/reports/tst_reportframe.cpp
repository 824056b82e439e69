// The report window frame's rules without a window: the From rule, session dates, captions,
// zoom, the session list and Enter, on both engines where the database takes part.
#include "reportframe.h"
#include "testdb.h"

#include <QTest>

using namespace reportframe;

// Checks the frame's rules by calling its free functions with plain values and comparing what
// comes back. Each method ending in _data fills a table, and Qt Test runs the method of the same
// name once per row. sessionChange has no table: it writes its own sessions to a database and
// reads them back through sessionRange and offeredSessions. The fixed day in today is passed in
// wherever a rule needs a current day, so those results do not move with the calendar.
class TestReportFrame : public QObject {
    Q_OBJECT

    const QDate today{2026, 12, 14};

private slots:
    void fromChange_data()
    {
        // Column names and types must match the QFETCH lines of fromChange, which look the values
        // up by name.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("From after To moves To to From") << QDate(2026, 12, 20) << QDate(2026, 12, 10) << QDate(2026, 12, 20);
        QTest::newRow("From equal to To puts To back to today") << QDate(2026, 12, 10) << QDate(2026, 12, 10) << today;
        // A valid range is changed too: with From 1 July, a To of 1 August becomes 14 December.
        QTest::newRow("From before To puts To back to today") << QDate(2026, 7, 1) << QDate(2026, 8, 1) << today;
    }
    void fromChange()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QDate, expected);
        QCOMPARE(toAfterFromChange(from, to, today), expected);
    }

    void sessionChange()
    {
        db::Connection &c = testdb::fresh();
        const qint32 dated = testdb::asFixture([&] {
            return qint32(c.insertReturning(
                "INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession, SessionFrom, SessionTo) VALUES (2, 'S2', 1, ?, ?)",
                {QDateTime(QDate(2026, 7, 1), QTime(0, 0)), QDateTime(QDate(2027, 6, 30), QTime(0, 0))}, "SessionID"));
        });
        const qint32 open = testdb::asFixture([&] {
            return qint32(c.insertReturning(
                "INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession, SessionFrom, SessionTo) VALUES (3, 'S3', 0, ?, NULL)",
                {QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, "SessionID"));
        });
        // Both dates of the stored row replace the range passed in.
        const Range r = sessionRange(dated, QDate(2026, 1, 1), today);
        QCOMPARE(r.from, QDate(2026, 7, 1));
        QCOMPARE(r.to, QDate(2027, 6, 30));
        // A NULL end falls back to the machine's date, not to the today argument; an unknown ID
        // such as 9999 does so for From as well.
        const Range nullEnd = sessionRange(open, QDate(2026, 1, 1), today);
        QCOMPARE(nullEnd.from, QDate(2026, 3, 1));
        QCOMPARE(nullEnd.to, QDate::currentDate());
        QCOMPARE(sessionRange(9999, QDate(2026, 1, 1), today).from, QDate::currentDate());
        // With no session picked, the range passed in comes back unchanged.
        const Range none = sessionRange(std::nullopt, QDate(2026, 1, 1), today);
        QCOMPARE(none.from, QDate(2026, 1, 1));
        QCOMPARE(none.to, today);
        // The list: every session, newest first, the newest current one chosen.
        const Sessions s = offeredSessions(c);
        // Two sessions are inserted above, so the third is one the fresh database already holds.
        QCOMPARE(s.rows.rowCount(), 3);
        // This session starts in March, before the other's July, yet comes first: the order does
        // not follow SessionFrom.
        QCOMPARE(s.rows.integer(0, "SessionID"), qint64(open));
        QCOMPARE(s.rows.integer(1, "SessionID"), qint64(dated));
        // The choice follows the CurrentSession flag, not the position: this is the second row.
        QCOMPARE(s.chosen.toLongLong(), qint64(dated));
        // None current: the same sessions, none chosen.
        {
            // The inner braces end the fixture's life before the list is read again.
            const testdb::FixtureWrite fixture;
            c.exec("UPDATE SessionInfo SET CurrentSession = 0");
        }
        const Sessions all = offeredSessions(c);
        QCOMPARE(all.rows.rowCount(), 3);
        QCOMPARE(all.rows.integer(0, "SessionID"), qint64(open));
        QVERIFY(all.chosen.isNull());
    }

    void caption_data()
    {
        QTest::addColumn<QString>("leading");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("expected");
        QTest::newRow("session and range") << QString() << "S1" << QStringList() << QDate(2026, 7, 1)
                                           << "Session : S1,  From : 01-Jul-2026 To 14-Dec-2026";
        // The date piece brings its own leading blank, so it stays when nothing precedes it and
        // makes two blanks after a comma.
        QTest::newRow("one day, no session") << QString() << QString() << QStringList() << today << " Dated: 14-Dec-2026";
        QTest::newRow("window part") << QString() << "S1" << QStringList{"Group : Operating Expenses"} << today
                                     << "Session : S1, Group : Operating Expenses,  Dated: 14-Dec-2026";
        QTest::newRow("leading text") << "Cash Book Report" << "S1" << QStringList() << today
                                      << "Cash Book Report, Session : S1,  Dated: 14-Dec-2026";
    }
    void caption()
    {
        QFETCH(QString, leading);
        QFETCH(QString, session);
        QFETCH(QStringList, parts);
        QFETCH(QDate, from);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(QLocale::German));   // month names stay English
        // To is today in every row, so a From of today gives the one-day "Dated" form.
        QCOMPARE(captionText(leading, session, parts, from, today), expected);
        QLocale::setDefault(QLocale::c());
    }

    void zoom_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("percentage");
        QTest::addColumn<int>("expected");
        QTest::newRow("999 pixels") << 999 << 100 << 1;
        QTest::newRow("1000 pixels") << 1000 << 100 << 1;
        // The limit is exclusive: 1000 pixels still gives 1, and only from 1001 does the window's
        // own percentage come through.
        QTest::newRow("1001 pixels") << 1001 << 100 << 100;
        QTest::newRow("balance sheet Style A") << 1920 << 1 << 1;
    }
    void zoom()
    {
        QFETCH(int, width);
        QFETCH(int, percentage);
        QFETCH(int, expected);
        QCOMPARE(zoomAfterShow(width, percentage), expected);
    }

    void enter_data()
    {
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("trial balance") << true << false << true;
        QTest::newRow("balance sheet") << false << false << false;
        // An open drop-down keeps Enter from clicking Show even where Show is the default button.
        QTest::newRow("open drop-down") << true << true << false;
    }
    void enter()
    {
        QFETCH(bool, isDefault);
        QFETCH(bool, popup);
        QFETCH(bool, clicks);
        QCOMPARE(enterClicksShow(isDefault, popup), clicks);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a source file
// needs it there.
MARLO_DB_TEST_MAIN(TestReportFrame)
#include "tst_reportframe.moc"

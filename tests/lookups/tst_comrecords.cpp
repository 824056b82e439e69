/*
 * Stores messages with AddComRecord and reads the ComRecords rows back to check what was written,
 * refused or kept. Qt Test runs init() before each test function and each data row, so c points at
 * a fresh database and row counts start from nothing. The storing calls run under a WritePass, and
 * a MessageAnswerer counts the boxes raised, which must stay at 0. Refusals are provoked inside an
 * open transaction, where the caller's earlier and later work has to survive.
 */
#include "comrecords.h"
#include "core/clock.h"
#include "msganswer.h"
#include "testdb.h"

#include <QSysInfo>
#include <QTest>

// The message queue record on both engines.
class TestComRecords : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // Whole seconds only, so the received row can be compared for equality without a fraction
    // being lost in storage.
    const QDateTime when{QDate(2024, 5, 6), QTime(13, 45, 10)};

    int rows() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords")).toInt(); }

private slots:
    void init() { c = &testdb::fresh(); }

    void storedVerbatim()
    {
        const db::WritePass press;     // as the sender that stores a message holds one
        MessageAnswerer answers;
        // The quotes, the semicolon, the dashes and the line break would break or change a
        // statement that had the text pasted into it. Reading back the same string shows that none
        // of it was interpreted or trimmed.
        const QString body = QStringLiteral("Dear O'Brien,\r\nyour \"room\" is ready; -- 'x'");
        // The trailing line breaks of both numbers are expected to be dropped, while the quote
        // inside the receiver stays.
        QVERIFY(AddComRecord(QStringLiteral("03001234567\r\n"), QStringLiteral("0321'7654321\n"), body, when, false));
        QVERIFY(AddComRecord(QStringLiteral("0333"), QStringLiteral("0300"), QStringLiteral("in"), when, true));
        QCOMPARE(answers.count(), 0);
        // SrNo gives the order of storing, so row 0 is the message queued with false and row 1 the
        // one received with true.
        const Recordset rs = c->query(QStringLiteral("SELECT FromNo, ToNo, Body, ComTime, HostName, IsSMS, IsProcessed, IsFailed "
                                                     "FROM ComRecords ORDER BY SrNo"));
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.text(0, "FromNo"), QStringLiteral("03001234567"));
        QCOMPARE(rs.text(0, "ToNo"), QStringLiteral("0321'7654321"));
        QCOMPARE(rs.text(0, "Body"), body);
        // Queued by the server's clock, as the sender reads the queue; received at its own time.
        QCOMPARE(rs.dateTime(0, "ComTime").date(), db::serverNow(*c).date());
        QCOMPARE(rs.dateTime(1, "ComTime"), when);
        QCOMPARE(rs.text(0, "HostName"), QSysInfo::machineHostName());
        QCOMPARE(rs.integer(0, "IsSMS"), qint64(1));
        QCOMPARE(rs.integer(0, "IsProcessed"), qint64(0));
        QCOMPARE(rs.integer(0, "IsFailed"), qint64(0));
        QCOMPARE(rs.integer(1, "IsSMS"), qint64(0));
    }

    void tooLongIsReported_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("bodyLength");
        QTest::addColumn<QString>("says");
        // Each row goes just past one limit and keeps the other values short, so the reason can
        // only name that field.
        QTest::newRow("body of 501") << "0300" << "0301" << 501 << "at most 500";
        QTest::newRow("receiver of 21") << "0300" << QString(21, '1') << 10 << "receiver";
        QTest::newRow("sender of 22") << QString(22, '1') << "0301" << 10 << "sender";
    }
    void tooLongIsReported()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, bodyLength);
        QFETCH(QString, says);
        MessageAnswerer answers;
        const db::WritePass press;     // as the sender that stores a message holds one
        // Inside a caller's transaction: refused with its reason, no box, and the caller's work goes on.
        db::Transaction t(*c);
        // This row and the one stored after the refusal make the 2 counted after the commit; a
        // refusal that rolled back the transaction would lose this one.
        QVERIFY(AddComRecord(QStringLiteral("0300"), QStringLiteral("0301"), QStringLiteral("before"), when, false));
        QString reason;
        QVERIFY(!AddComRecord(from, to, QString(bodyLength, QLatin1Char('x')), when, false, &reason));
        QCOMPARE(answers.count(), 0);
        QVERIFY2(reason.contains(says), qPrintable(reason));
        QVERIFY(reason.endsWith(QStringLiteral("The message was not stored.")));
        QVERIFY(AddComRecord(QStringLiteral("0300"), QStringLiteral("0301"), QStringLiteral("after"), when, false));
        t.commit();
        QCOMPARE(rows(), 2);
        // Exactly 500, a sender of 21 ("+" and 20 digits) and a receiver of 20 fit.
        QVERIFY(AddComRecord(QString(21, '2'), QString(20, '3'), QString(500, QLatin1Char('y')), when, false));
        QCOMPARE(rows(), 3);
    }

    void databaseFailureKeepsCallersTransaction()
    {
        MessageAnswerer answers;
        {
            // The inner block ends the fixture's write permission before the WritePass below is
            // taken.
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("DROP TABLE ComRecords"));
            // The CHECK on IsSMS makes the database itself refuse a queued message, which is
            // stored with 1, while a received one with 0 still passes. The lengths are within
            // their limits, so the failure comes from the statement and not from the length test.
            c->exec(QStringLiteral("CREATE TABLE ComRecords (SrNo INTEGER, FromNo VARCHAR(20) NOT NULL, ToNo VARCHAR(20) NOT NULL, "
                                   "Body VARCHAR(500) NOT NULL, ComTime %1, HostName VARCHAR(50), IsSMS SMALLINT CHECK (IsSMS = 0), "
                                   "IsProcessed SMALLINT, IsFailed SMALLINT)").arg(c->isSQLite() ? "TEXT" : "TIMESTAMP(0)"));
        }
        const db::WritePass press;     // as the sender that stores a message holds one
        db::Transaction t(*c);
        // Stands for the caller's own work: it must still be there after the failed insert and the
        // commit.
        c->exec(QStringLiteral("INSERT INTO Room (RoomCode, RoomName) VALUES (1, 'kept')"));
        QString reason;
        QVERIFY(!AddComRecord(QStringLiteral("0300"), QStringLiteral("0301"), QStringLiteral("refused"), when, false, &reason));
        QCOMPARE(answers.count(), 0);
        QVERIFY2(reason.startsWith(QStringLiteral("The message was not stored:\n")), qPrintable(reason));
        // The same numbers and time as the refused call but with the received flag, so it passes
        // the CHECK. It also proves that the transaction still accepts statements after the
        // failure.
        QVERIFY(AddComRecord(QStringLiteral("0300"), QStringLiteral("0301"), QStringLiteral("received"), when, true));
        t.commit();
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Room WHERE RoomName = 'kept'")).toInt(), 1);
        QCOMPARE(rows(), 1);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included below it.
MARLO_DB_TEST_MAIN(TestComRecords)
#include "tst_comrecords.moc"

// The dependency check before a delete, on each engine: rules from TableRelationships, one box
// for all the rules that find rows (or one refusal inside a delete's transaction), and names from
// data checked against the schema.
#include "db.h"
#include "documentrules.h"
#include "formhelpers.h"
#include "msganswer.h"
#include "testdb.h"

#include <QTest>

class TestDependencies : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;

    void rule(const QString &table, const QString &key, const QString &foreignTable, const QString &foreignKey,
              const QString &message)
    {
        c->exec(QStringLiteral("INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {table, key, foreignTable, foreignKey, message});
    }

private slots:
    void init()
    {
        c = &testdb::freshEmpty();
        setGConnection(c);
        c->exec(QStringLiteral("CREATE TABLE TableRelationships (TableName VARCHAR(50), PrimaryKey VARCHAR(50), "
                               "ForeignTableName VARCHAR(50), ForeignKey VARCHAR(50), ErrorMessage VARCHAR(250))"));
        c->exec(QStringLiteral("CREATE TABLE Room (RoomID INTEGER, RoomName VARCHAR(50))"));
        c->exec(QStringLiteral("CREATE TABLE Voucher (VoucherID INTEGER, VoucherNo VARCHAR(16), RoomID INTEGER)"));
        c->exec(QStringLiteral("CREATE TABLE RoomRates (RoomID INTEGER, Rate INTEGER)"));
        c->exec(QStringLiteral("INSERT INTO Room (RoomID, RoomName) VALUES (5, 'Five'), (6, 'Six')"));
        c->exec(QStringLiteral("INSERT INTO Voucher (VoucherID, VoucherNo, RoomID) VALUES (1, 'CI-7', 5)"));
        c->exec(QStringLiteral("INSERT INTO RoomRates (RoomID, Rate) VALUES (5, 100), (6, 120)"));
        rule(QStringLiteral("ROOM"), QStringLiteral("ROOMID"), QStringLiteral("Voucher"), QStringLiteral("RoomID"),
             QStringLiteral("The room has check-ins."));
        rule(QStringLiteral("ROOM"), QStringLiteral("ROOMID"), QStringLiteral("RoomRates"), QStringLiteral("RoomID"),
             QStringLiteral("The room has rates."));
        rule(QStringLiteral("VOUCHER"), QStringLiteral("VOUCHERNO"), QStringLiteral("Voucher"), QStringLiteral("VoucherNo"),
             QStringLiteral("The check-in is still open."));
    }

    void twoRulesOneMessage()
    {
        MessageAnswerer answers;
        QString message;
        QVERIFY(HasDependentRecords(QStringLiteral("Room"), QStringLiteral("RoomID"), QStringLiteral("5"), message));
        QCOMPARE(message, QStringLiteral("\nThe room has check-ins.\nThe room has rates."));
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.last().text, message);
        QCOMPARE(answers.last().icon, ui::Icon::Critical);
    }

    // Inside a delete's transaction: the same message as a refusal, no box; nothing refused without rows.
    void refusedWithoutABox()
    {
        MessageAnswerer answers;
        try {
            refuseDependentRecords(*c, QStringLiteral("Room"), QStringLiteral("RoomID"), QStringLiteral("5"));
            QFAIL("not refused");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, QStringLiteral("\nThe room has check-ins.\nThe room has rates."));
            QCOMPARE(r.title, QString());
            QVERIFY(r.critical);
        }
        refuseDependentRecords(*c, QStringLiteral("Room"), QStringLiteral("RoomID"), QStringLiteral("9"));
        QVERIFY(answers.seen().isEmpty());
    }

    void oneRuleFindsRows()
    {
        MessageAnswerer answers;
        QString message;
        QVERIFY(HasDependentRecords(QStringLiteral("room"), QStringLiteral("roomid"), QStringLiteral("6"), message));
        QCOMPARE(message, QStringLiteral("\nThe room has rates."));
    }

    void nothingRefers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("room without rows") << "ROOM" << "ROOMID" << "9";
        QTest::newRow("table without rules") << "GUEST" << "GUESTID" << "5";
        QTest::newRow("quote in the value stays a value") << "ROOM" << "ROOMID" << "5' OR '1'='1";
    }
    void nothingRefers()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, value);
        MessageAnswerer answers;
        QString message = QStringLiteral("stale");
        QVERIFY(!HasDependentRecords(table, key, value, message));
        QCOMPARE(message, QString());
        QVERIFY(answers.seen().isEmpty());
    }

    // A text key, as the check-in asks by its number.
    void textKey()
    {
        MessageAnswerer answers;
        QString message;
        QVERIFY(HasDependentRecords(QStringLiteral("VOUCHER"), QStringLiteral("VOUCHERNO"), QStringLiteral("CI-7"), message));
        QCOMPARE(message, QStringLiteral("\nThe check-in is still open."));
        QVERIFY(!HasDependentRecords(QStringLiteral("VOUCHER"), QStringLiteral("VOUCHERNO"), QStringLiteral("CI-8"), message));
    }

    // A rule naming a table or column the database does not have is refused before anything runs.
    void unknownNamesRefused_data()
    {
        QTest::addColumn<QString>("foreignTable");
        QTest::addColumn<QString>("foreignKey");
        QTest::newRow("unknown table") << "Bookings" << "RoomID";
        QTest::newRow("statement as table") << "Voucher; DROP TABLE Room" << "RoomID";
        QTest::newRow("unknown column") << "Voucher" << "RoomNo";
        QTest::newRow("expression as column") << "Voucher" << "RoomID OR 1=1 OR RoomID";
    }
    void unknownNamesRefused()
    {
        QFETCH(QString, foreignTable);
        QFETCH(QString, foreignKey);
        rule(QStringLiteral("AREA"), QStringLiteral("AREAID"), foreignTable, foreignKey, QStringLiteral("Bad rule."));
        MessageAnswerer answers;
        QString message;
        QVERIFY_THROWS_EXCEPTION(db::Error, HasDependentRecords(QStringLiteral("AREA"), QStringLiteral("AREAID"),
                                                                 QStringLiteral("5"), message));
        QVERIFY(answers.seen().isEmpty());
        QVERIFY(c->tableExists(QStringLiteral("Room")));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Room")).toInt(), 2);
    }
};

MARLO_DB_TEST_MAIN(TestDependencies)
#include "tst_dependencies.moc"

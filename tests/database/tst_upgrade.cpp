#include "accountdays.h"
#include "accountsdb.h"
#include "billing/slips.h"
#include "core/writepass.h"
#include "db.h"
#include "frontdesk/guests.h"
#include "numbermarks.h"
#include "records.h"
#include "schema.h"
#include "smstools.h"
#include "testdb.h"
#include "upgrade.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTest>

// A database made by an earlier version of the program is brought up to the schema when it is
// opened: on both engines, all or nothing, and at no cost once it is up to date.
class TestUpgrade : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    // The tables, views and their columns and the indexes, by name (and type on PostgreSQL, where
    // a text column holds its declared length); with `definitions`, every statement that made them.
    QString snapshot(bool definitions = false)
    {
        const QString sql = c->isSQLite()
            ? QStringLiteral("SELECT m.type || ' ' || m.name || ' ' || COALESCE(p.name, '') || %1 AS line "
                             "FROM sqlite_master m LEFT JOIN pragma_table_xinfo(m.name) p ON m.type IN ('table', 'view') "
                             "WHERE m.name NOT LIKE 'sqlite%' ORDER BY 1")
                  .arg(definitions ? QStringLiteral("' ' || COALESCE(m.sql, '')") : QStringLiteral("''"))
            : QStringLiteral("SELECT k.relkind::text || ' ' || k.relname || ' ' "
                             "|| COALESCE(a.attname || ' ' || format_type(a.atttypid, a.atttypmod), '') || %1 AS line "
                             "FROM pg_class k LEFT JOIN pg_attribute a ON a.attrelid = k.oid AND k.relkind IN ('r', 'v') "
                             "AND a.attnum > 0 AND NOT a.attisdropped "
                             "WHERE k.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
                             "AND k.relkind IN ('r', 'v', 'i') ORDER BY 1")
                  .arg(definitions ? QStringLiteral("' ' || CASE k.relkind WHEN 'i' THEN pg_get_indexdef(k.oid) "
                                                    "WHEN 'v' THEN pg_get_viewdef(k.oid) ELSE '' END")
                                   : QStringLiteral("''"));
        QStringList lines;
        const Recordset rs = c->query(sql);
        for (int r = 0; r < rs.rowCount(); ++r)
            lines << rs.text(r, QStringLiteral("line"));
        return lines.join(QLatin1Char('\n'));
    }

    // What an earlier version made: the numbering columns came later, with their indexes.
    static QStringList beforeNumberingColumns()
    {
        return {"DROP INDEX IX_Voucher_Session_Kind_Serial", "DROP INDEX IX_Voucher_Kind",
                "ALTER TABLE Voucher DROP COLUMN VoucherSerial", "ALTER TABLE Voucher DROP COLUMN VoucherKind"};
    }

    void makeOlder(const QStringList &statements)
    {
        const testdb::FixtureWrite fixture;
        for (const QString &s : statements)
            c->exec(s);
    }
    // The version an older program stamped, as it stamped it: inside its write.
    void stampAs(db::Connection &on, int version)
    {
        const testdb::FixtureWrite fixture;
        db::Transaction t(on);
        schema::stampVersion(on, version);
        t.commit();
    }
    // Brought up to date as the program's start does it, under the start's pass.
    static void prepareAtStart(db::Connection &on)
    {
        const db::WritePass start;
        schema::prepare(on);
    }

    QStringList columnOf(const QString &sql)
    {
        QStringList out;
        const Recordset rs = c->query(sql);
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, 0).toString();
        return out;
    }

    QSet<QString> readCatalogueIndexes() { return schema::readCatalogue(*c).indexes; }

    // The statements prepare() runs, apart from the switch to the write-ahead log.
    QStringList prepareRuns()
    {
        QStringList run;
        c->setStatementObserver([&](const QString &sql, const QVariantList &) {
            if (!sql.startsWith(QLatin1String("PRAGMA journal_mode")))
                run << sql;
        });
        try {
            prepareAtStart(*c);
        } catch (...) {
            c->setStatementObserver({});
            throw;
        }
        c->setStatementObserver({});
        return run;
    }

    int session() { return c->scalar(QStringLiteral("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 1")).toInt(); }

    // A new database of this engine holding the guest register and the stays of a database that
    // an earlier version's own windows wrote (fixtures/<name>.json, made by fixtures/genfixture.cpp
    // in that version's tree), as that version stored them, stamped with its schema version.
    void loadFixture(const QString &name)
    {
        QFile file(QFINDTESTDATA(QStringLiteral("fixtures/") + name + QStringLiteral(".json")));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
        c = &testdb::fresh();
        const db::WritePass pass;
        db::Transaction t(*c);
        static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d[ T]\\d\\d:\\d\\d:\\d\\d$"));
        for (const auto &[table, key] : {std::pair{"Room", "RoomID"}, std::pair{"Guest", "GuestID"}, std::pair{"Voucher", "VoucherID"},
                                         std::pair{"VoucherDetails2", "VoucherDetailID2"}}) {
            const QJsonObject rows = fixture.value(QStringLiteral("tables")).toObject().value(QLatin1String(table)).toObject();
            // The columns this schema has, the engine's computed ones left to it.
            QList<int> taken;
            QStringList columns;
            const QJsonArray names = rows.value(QStringLiteral("columns")).toArray();
            for (int k = 0; k < names.size(); ++k)
                for (const QString &have : c->columns(QLatin1String(table)))
                    if (have.compare(names.at(k).toString(), Qt::CaseInsensitive) == 0 && have.compare(QLatin1String("VoucherKind"), Qt::CaseInsensitive) != 0
                        && have.compare(QLatin1String("VoucherSerial"), Qt::CaseInsensitive) != 0) {
                        taken << k;
                        columns << c->quoteName(have);
                    }
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(QLatin1String(table), columns.join(QStringLiteral(", ")),
                                            QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
            for (const QJsonValue &row : rows.value(QStringLiteral("rows")).toArray()) {
                QVariantList values;
                for (const int k : std::as_const(taken)) {
                    const QJsonValue v = row.toArray().at(k);
                    const QString text = v.toString();
                    values << (v.isNull() ? QVariant() : stamp.match(text).hasMatch() ? QVariant(QDateTime::fromString(text.left(10) + QLatin1Char(' ') + text.mid(11), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                                                                   : QVariant(text));
                }
                c->exec(insert, values);
            }
            if (!c->isSQLite())
                c->exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), (SELECT MAX(%2) FROM %1))")
                            .arg(QString::fromLatin1(table).toLower(), QString::fromLatin1(key).toLower()));
        }
        schema::stampVersion(*c, fixture.value(QStringLiteral("version")).toInt());
        t.commit();
    }
    qint64 guestNamed(const QString &name)
    {
        return c->scalar(QStringLiteral("SELECT GuestID FROM Guest WHERE GuestName = ?"), {name}).toLongLong();
    }

private slots:
    void olderDatabaseIsBroughtUpToDate_data()
    {
        QTest::addColumn<QStringList>("older");
        QTest::addColumn<bool>("postgresOnly");
        QTest::newRow("up to date") << QStringList{} << false;
        QTest::newRow("numbering columns and their indexes") << beforeNumberingColumns() << false;
        QTest::newRow("unique codes") << QStringList{"DROP INDEX UX_Items_ItemCode", "CREATE INDEX IX_Items_ItemCode ON Items (ItemCode)",
                                                     "DROP INDEX UX_Room_RoomCode", "DROP INDEX UX_Groups_TypeCode",
                                                     "DROP INDEX UX_SessionInfo_SessionCode"} << false;
        QTest::newRow("login name key") << QStringList{"DROP INDEX UX_LoginInfo_LoginNameKey", "ALTER TABLE LoginInfo DROP COLUMN LoginNameKey",
                                                       "DROP INDEX UX_LoginInfo_EmployeeCode",
                                                       "CREATE INDEX IX_LoginInfo_EmployeeCode ON LoginInfo (EmployeeCode)"} << false;
        QTest::newRow("one cell number per contact") << QStringList{"DROP INDEX UX_PhoneBook_CellNo",
                                                                     "CREATE INDEX IX_PhoneBook_CellNo ON PhoneBook (CellNo)"} << false;
        QTest::newRow("the message queue's holds") << QStringList{"DROP INDEX IX_ComRecords_ClaimTime", "ALTER TABLE ComRecords DROP COLUMN ClaimTime",
                                                                  "ALTER TABLE ComRecords DROP COLUMN ClaimToken"} << false;
        QTest::newRow("the received parts' names") << QStringList{"DROP TABLE ComParts"} << false;
        QTest::newRow("failed messages that may have gone out") << QStringList{"ALTER TABLE ComRecords DROP COLUMN MayHaveGone"} << false;
        QTest::newRow("the SIM places of stored messages") << QStringList{"DROP TABLE ComSimPlaces"} << false;
        QTest::newRow("a table") << QStringList{"DROP TABLE ReceiptInfo"} << false;
        QTest::newRow("a table with a key of two columns") << QStringList{"DROP TABLE VoucherCounters"} << false;
        QTest::newRow("the marks of the numbers given") << QStringList{"DROP TABLE NumberMarks"} << false;
        QTest::newRow("a view") << QStringList{"DROP VIEW vw_StudentsInfo"} << false;
        QTest::newRow("an earlier view") << QStringList{"DROP VIEW vw_Items",
                                                         "CREATE VIEW vw_Items AS SELECT i.ItemID, i.ItemCode, i.ItemName FROM Items i"} << false;
        QTest::newRow("a narrower text") << QStringList{"ALTER TABLE AppConfig ALTER COLUMN Warranty TYPE VARCHAR(250)"} << true;
        QTest::newRow("all of these at once") << beforeNumberingColumns() + QStringList{
            "DROP INDEX UX_Items_ItemCode", "DROP INDEX UX_PhoneBook_CellNo", "DROP TABLE ReceiptInfo", "DROP VIEW vw_Items",
            "DROP INDEX UX_LoginInfo_LoginNameKey", "ALTER TABLE LoginInfo DROP COLUMN LoginNameKey"} << false;
    }
    void olderDatabaseIsBroughtUpToDate()
    {
        QFETCH(QStringList, older);
        QFETCH(bool, postgresOnly);
        if (postgresOnly && !testdb::isPostgres())
            QSKIP("SQLite holds a text to its length by a check, which the earlier versions did not add");
        c = &testdb::fresh();
        const QString current = snapshot();
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Items (ItemCode, ItemName) VALUES (NULL, 'loose')"));
        }
        makeOlder(older);
        QVERIFY(older.isEmpty() || snapshot() != current);

        prepareAtStart(*c);
        // Everything of the script is there; an index the earlier version had and the script
        // no longer names stays.
        QStringList missing;
        const QStringList upgradedLines = snapshot().split(QLatin1Char('\n'));
        for (const QString &line : current.split(QLatin1Char('\n')))
            if (!upgradedLines.contains(line))
                missing << line;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        QVERIFY(!c->inTransaction());
        QVERIFY(schema::isInitialised(*c));
        // Views come from the script: an item without a code reads as code 0.
        QCOMPARE(c->scalar(QStringLiteral("SELECT ItemCode FROM vw_Items WHERE ItemName = 'loose'")).toInt(), 0);

        // Any later start finds nothing to do: one read of the catalogue, nothing written.
        const QString upgraded = snapshot(true);
        const QStringList run = prepareRuns();
        QCOMPARE(run.size(), 1);
        QVERIFY2(run.first().startsWith(QLatin1String("SELECT")), qPrintable(run.first()));
        QCOMPARE(snapshot(true), upgraded);
    }

    // A database names itself: a new one as it is made, one of an earlier version (without the
    // name) as it is brought up to date; two databases made apart never alike, and a later start
    // keeps the name it has.
    void databaseNamesItself()
    {
        c = &testdb::fresh();
        const QString made = schema::databaseIdentity(*c);
        QVERIFY(!made.isEmpty());
        QVERIFY(schema::databaseIdentity(*testdb::second()) == made);
        prepareAtStart(*c);
        QCOMPARE(schema::databaseIdentity(*c), made);
        makeOlder({"DROP TABLE DatabaseIdentity"});
        stampAs(*c, schema::kNamedItself - 1);
        prepareAtStart(*c);
        const QString upgraded = schema::databaseIdentity(*c);
        QVERIFY(!upgraded.isEmpty());
        QVERIFY(upgraded != made);
        QVERIFY(schema::databaseIdentity(testdb::fresh()) != upgraded);
    }

    // A database from before the day totals, or before the month totals: the upgrade builds them
    // from its lines, in all sessions, on the lines' days and months; sides as typed count, an
    // undated document in the whole session.
    void dayTotalsAreBuiltFromTheLines_data()
    {
        QTest::addColumn<QStringList>("older");
        QTest::newRow("no totals") << QStringList{"DROP VIEW CurrentAccountsBalance", "DROP TABLE AccountDays", "DROP TABLE AccountMonths"};
        QTest::newRow("no month totals") << QStringList{"DROP VIEW CurrentAccountsBalance", "DROP TABLE AccountMonths"};
    }
    void dayTotalsAreBuiltFromTheLines()
    {
        QFETCH(QStringList, older);
        c = &testdb::fresh();
        makeOlder(older);
        const int s = session();
        const int other = testdb::asFixture([&] { return int(c->insertReturning(QStringLiteral("INSERT INTO SessionInfo (SessionCode, SessionTitle) VALUES (2, 'next')"), {},
                                                                                QStringLiteral("SessionID"))); });
        auto document = [&](const QString &no, int session, const QVariant &date) {
            const testdb::FixtureWrite fixture;
            return c->insertReturning(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate) VALUES (?, ?, ?)"),
                                      {no, session, date}, QStringLiteral("VoucherID"));
        };
        const qint64 a = document(QStringLiteral("JV-1"), s, QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59)));
        const qint64 b = document(QStringLiteral("JV-2"), s, QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        const qint64 u = document(QStringLiteral("JV-3"), s, QVariant(QMetaType::fromType<QDateTime>()));
        const qint64 o = document(QStringLiteral("JV-1"), other, QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr) VALUES "
                                   "(?, 110001, 10.25, 'Dr'), (?, 110001, 0.5, ' cr '), (?, 110001, 7, 'Dr'), (?, 110001, 100, 'Cr'), "
                                   "(?, 110001, 1000, 'Dr'), (?, 120001, 3, 'xx')"),
                    {a, a, b, u, o, a});
        }
        prepareAtStart(*c);
        // "S|O account day debit credit lines" in key order, S for this session.
        auto totals = [&](const QString &table, const QString &day) {
            const Recordset rs = c->query(QStringLiteral("SELECT SessionID, AccountNo, %2, Debit, Credit, LineCount FROM %1 "
                                                         "ORDER BY SessionID, AccountNo, %2").arg(table, day));
            QStringList rows;
            for (int r = 0; r < rs.rowCount(); ++r)
                rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                            .arg(rs.integer(r, "SessionID") == s ? QStringLiteral("S") : QStringLiteral("O"))
                            .arg(rs.integer(r, "AccountNo"))
                            .arg(rs.date(r, day).toString(Qt::ISODate), rs.decimal(r, "Debit").toString(), rs.decimal(r, "Credit").toString())
                            .arg(rs.integer(r, "LineCount"));
            return rows;
        };
        QCOMPARE(totals(QStringLiteral("AccountDays"), QStringLiteral("VoucherDay")),
                 (QStringList{"S 110001 2026-03-09 10.25 0.5 2", "S 110001 2026-03-10 7 0 1", "S 110001 9999-12-31 0 100 1",
                              "S 120001 2026-03-09 0 0 1", "O 110001 2026-03-09 1000 0 1"}));
        QCOMPARE(totals(QStringLiteral("AccountMonths"), QStringLiteral("VoucherMonth")),
                 (QStringList{"S 110001 2026-03-01 17.25 0.5 3", "S 110001 9999-12-01 0 100 1", "S 120001 2026-03-01 0 0 1",
                              "O 110001 2026-03-01 1000 0 1"}));
        QCOMPARE(GetAccountBalance(110001, QDate(2026, 3, 10), s, true).toString(), QStringLiteral("-83.25"));
        QCOMPARE(GetAccountBalanceBefore(110001, QDate(2026, 3, 10), s).toString(), QStringLiteral("9.75"));
    }

    // Documents saved before the numbering columns existed are numbered on from, through the index.
    void numberingGoesOnAfterTheUpgrade()
    {
        c = &testdb::fresh();
        makeOlder(beforeNumberingColumns());
        const int s = session();
        const int other = testdb::asFixture([&] { return int(c->insertReturning(QStringLiteral("INSERT INTO SessionInfo (SessionCode, SessionTitle) VALUES (2, 'next')"), {},
                                                                                QStringLiteral("SessionID"))); });
        {
            const testdb::FixtureWrite fixture;
            for (const char *no : {"CI-1", "CI-2", "CI-10", "CS-5", "CI-x"})
                c->exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID) VALUES (?, ?)"), {QString::fromLatin1(no), s});
            c->exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID) VALUES ('CI-40', ?)"), {other});
        }

        prepareAtStart(*c);
        QCOMPARE(NextVoucherNo(*c, QStringLiteral("CI"), s), QStringLiteral("11"));
        QCOMPARE(NextVoucherNo(*c, QStringLiteral("CS"), s), QStringLiteral("6"));
        QCOMPARE(NextVoucherNo(*c, QStringLiteral("JV"), s), QStringLiteral("1"));
        QCOMPARE(NextVoucherNo(*c, QStringLiteral("CI"), other), QStringLiteral("41"));
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID) VALUES ('CI-11', ?)"), {s});
        }
        QCOMPARE(NextVoucherNo(*c, QStringLiteral("CI"), s), QStringLiteral("12"));
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("DELETE FROM Voucher WHERE VoucherNo = 'CI-11'"));
        }
        QCOMPARE(NextVoucherNo(*c, QStringLiteral("CI"), s), QStringLiteral("11"));

        // The number is one index lookup on the added columns.
        if (!c->isSQLite())
            c->exec(QStringLiteral("SET enable_seqscan = off"));
        const QString query = QStringLiteral("SELECT MAX(VoucherSerial) FROM Voucher WHERE SessionID = %1 AND VoucherKind = 'CI'").arg(s);
        const Recordset plan = c->query((c->isSQLite() ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + query);
        QStringList steps;
        for (int r = 0; r < plan.rowCount(); ++r)
            steps << plan.value(r, plan.columnCount() - 1).toString();
        const QString all = steps.join(QLatin1Char('\n'));
        static const QRegularExpression fullScan(QStringLiteral("^SCAN Voucher\\b|Seq Scan"), QRegularExpression::MultilineOption);
        QVERIFY2(!fullScan.match(all).hasMatch() && all.contains(QStringLiteral("voucherkind"), Qt::CaseInsensitive)
                     && all.contains(QStringLiteral("index"), Qt::CaseInsensitive),
                 qPrintable(all));
    }

    // A database from before the marks of the numbers given: every series the program numbers on
    // goes on from the highest its rows hold, so the newest rows deleted after the upgrade do not
    // give their numbers again.
    void numbersGoOnAfterTheUpgrade()
    {
        c = &testdb::fresh();
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (4, 'Clerk')"));
        }
        testsupport::addRoom(QStringLiteral("101"), QStringLiteral("500"));
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO ReceiptType (RTypeCode, RTypeName) VALUES (7, 'Refunds')"));
            c->exec(QStringLiteral("INSERT INTO Area (AreaCode, AreaName) VALUES (2, 'Hall')"));
            c->exec(QStringLiteral("INSERT INTO Groups (GroupID, GroupCode, GroupName, Type) VALUES (50, 3, 'Services', 1), (51, 5, 'Staff', 0)"));
            c->exec(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, GroupID) VALUES (9, 'Tea', 50)"));
        }
        makeOlder({"DROP TABLE NumberMarks"});
        prepareAtStart(*c);

        struct Given {
            const numbers::Family *family;
            QVariant scope;
            qint64 highest;
        };
        QList<Given> given;
        QStringList tables;
        for (const numbers::Family &f : numbers::families()) {
            QVariantList scopes{QVariant()};
            if (!f.scopeColumn.isEmpty()) {
                scopes.clear();
                const Recordset rs = c->query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL AND (%3)")
                                                  .arg(f.scopeColumn, f.table, f.where.isEmpty() ? QStringLiteral("0 = 0") : f.where));
                for (int r = 0; r < rs.rowCount(); ++r)
                    scopes << rs.value(r, 0);
            }
            QVERIFY2(!scopes.isEmpty(), qPrintable(f.name));
            for (const QVariant &scope : scopes) {
                given.append({&f, scope, numbers::highestGiven(*c, f, scope)});
                QVERIFY2(given.last().highest > 0, qPrintable(f.name));
            }
            if (!tables.contains(f.table))
                tables << f.table;
        }
        for (const QString &t : tables) {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("DELETE FROM %1").arg(t));
        }
        for (const Given &g : given)
            QVERIFY2(numbers::highestGiven(*c, *g.family, g.scope) == g.highest,
                     qPrintable(QStringLiteral("%1 %2").arg(g.family->name, g.scope.toString())));
    }

    // A text column made wider since takes the longer texts: on SQLite, whose check held the
    // older length, the table is made again with its rows, its index and its numbering.
    void widerTextTakesLongerTexts()
    {
        c = &testdb::fresh();
        const QString longest = QStringLiteral("+12345678901234567890");
        if (c->isSQLite()) {
            QString older = c->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ComRecords'")).toString();
            older.replace(QStringLiteral("VARCHAR(21) CHECK (length(FromNo) <= 21)"), QStringLiteral("VARCHAR(20) CHECK (length(FromNo) <= 20)"));
            makeOlder({"DROP TABLE ComRecords", older, "CREATE INDEX IX_ComRecords_ComTime ON ComRecords (ComTime)"});
        } else {
            makeOlder({"ALTER TABLE ComRecords ALTER COLUMN FromNo TYPE VARCHAR(20)"});
        }
        const QString insert = QStringLiteral("INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime) VALUES (?, '0300', ?, ?)");
        const QDateTime when(QDate(2026, 3, 9), QTime(8, 0));
        {
            const testdb::FixtureWrite fixture;
            for (const char *body : {"kept", "deleted"})
                c->exec(insert, {QStringLiteral("0301"), QString::fromLatin1(body), when});
            c->exec(QStringLiteral("DELETE FROM ComRecords WHERE Body = 'deleted'"));
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, c->exec(insert, {longest, QStringLiteral("refused"), when}));

        prepareAtStart(*c);
        const qint64 added = testdb::asFixture([&] { return c->insertReturning(insert, {longest, QStringLiteral("whole"), when}, QStringLiteral("SrNo")); });
        QCOMPARE(added, qint64(3));
        const Recordset rs = c->query(QStringLiteral("SELECT SrNo, FromNo, Body FROM ComRecords ORDER BY SrNo"));
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.text(0, QStringLiteral("Body")), QStringLiteral("kept"));
        QCOMPARE(rs.text(1, QStringLiteral("FromNo")), longest);
        QVERIFY_THROWS_EXCEPTION(db::Error, c->exec(insert, {longest + QLatin1Char('1'), QStringLiteral("too long"), when}));
        QVERIFY(readCatalogueIndexes().contains(QStringLiteral("ix_comrecords_comtime")));
        QCOMPARE(prepareRuns().size(), 1);            // up to date from now on
    }

    // Two desks opening an older database together: the one that comes second finds it brought
    // up to date by the first between its look at the catalogue and its transaction.
    void desksStartingTogether()
    {
        c = &testdb::fresh();
        makeOlder(beforeNumberingColumns());
        const schema::Catalogue seen = schema::readCatalogue(*c);
        std::unique_ptr<db::Connection> first = testdb::second();
        prepareAtStart(*first);
        const QString upgraded = snapshot(true);
        {
            const db::WritePass start;
            schema::upgrade(*c, seen);
        }
        QCOMPARE(snapshot(true), upgraded);
        QCOMPARE(NextVoucherNo(*c, QStringLiteral("CI"), session()), QStringLiteral("1"));
    }

    // Rows that repeat what a new unique index forbids: refused with the table, the columns and
    // a repeated value; nothing of the upgrade is kept.
    void repeatedValuesAreRefused_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("words");
        QTest::newRow("item codes") << "UX_Items_ItemCode"
            << QStringList{"INSERT INTO Items (ItemCode, ItemName) VALUES (12, 'Tea')", "INSERT INTO Items (ItemCode, ItemName) VALUES (12, 'Soap')",
                           "INSERT INTO Items (ItemCode, ItemName) VALUES (NULL, 'a')", "INSERT INTO Items (ItemCode, ItemName) VALUES (NULL, 'b')"}
            << "In table Items each row needs its own ItemCode, but 12 is stored in more than one row.";
        QTest::newRow("group codes within a type") << "UX_Groups_TypeCode"
            << QStringList{"INSERT INTO Groups (Type, GroupCode, GroupName) VALUES (1, 5, 'a')", "INSERT INTO Groups (Type, GroupCode, GroupName) VALUES (2, 5, 'b')",
                           "INSERT INTO Groups (Type, GroupCode, GroupName) VALUES (1, 5, 'c')"}
            << "In table Groups each row needs its own Type and GroupCode, but 1 and 5 are stored in more than one row.";
        QTest::newRow("cell numbers") << "UX_PhoneBook_CellNo"
            << QStringList{"INSERT INTO PhoneBook (Name, CellNo) VALUES ('a', '03001234567')", "INSERT INTO PhoneBook (Name, CellNo) VALUES ('b', '03001234567')"}
            << "In table PhoneBook each row needs its own CellNo, but 03001234567 is stored in more than one row.";
    }
    void repeatedValuesAreRefused()
    {
        QFETCH(QString, index);
        QFETCH(QStringList, rows);
        QFETCH(QString, words);
        c = &testdb::fresh();
        makeOlder(beforeNumberingColumns() + QStringList{QStringLiteral("DROP INDEX ") + index} + rows);
        const QString before = snapshot(true);
        try {
            prepareAtStart(*c);
            QFAIL("repeated values were taken");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().contains(words) && e.message().contains(QStringLiteral("left unchanged")), qPrintable(e.message()));
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(snapshot(true), before);
        QVERIFY_THROWS_EXCEPTION(db::Error, c->query(QStringLiteral("SELECT MAX(VoucherKind) FROM Voucher")));
        // Once the rows are corrected, the same database opens.
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("DELETE FROM Items WHERE ItemName = 'Soap'"));
            c->exec(QStringLiteral("DELETE FROM Groups WHERE GroupName = 'c'"));
            c->exec(QStringLiteral("DELETE FROM PhoneBook WHERE Name = 'b'"));
        }
        prepareAtStart(*c);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(VoucherKind) FROM Voucher")).toInt(), 0);
    }

    // The schema version is stamped in the database. One without a stamp (an earlier version's)
    // or with this program's opens and carries this program's; one a newer program brought to a
    // newer schema is refused untouched, naming both versions, so that no desk on an older
    // version writes rows the newer one's totals never receive.
    void schemaVersionIsStampedAndNewerRefused_data()
    {
        QTest::addColumn<int>("stamped");   // 0: no stamp
        QTest::addColumn<bool>("opens");
        QTest::newRow("earlier, without a stamp") << 0 << true;
        QTest::newRow("this program's") << schema::kSchemaVersion << true;
        QTest::newRow("newer") << schema::kSchemaVersion + 1 << false;
    }
    void schemaVersionIsStampedAndNewerRefused()
    {
        QFETCH(int, stamped);
        QFETCH(bool, opens);
        c = &testdb::fresh();
        QCOMPARE(schema::readCatalogue(*c).version, schema::kSchemaVersion);   // a new database carries it
        stampAs(*c, stamped);
        QCOMPARE(schema::readCatalogue(*c).version, stamped);
        const QString before = snapshot(true);
        try {
            prepareAtStart(*c);
            QVERIFY2(opens, "a database of a newer schema was opened");
            QCOMPARE(schema::readCatalogue(*c).version, schema::kSchemaVersion);
        } catch (const db::Error &e) {
            QVERIFY2(!opens, qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("It is of version %1 of the database, made by a newer version").arg(stamped))
                         && e.message().contains(QStringLiteral("this program knows version %1").arg(schema::kSchemaVersion)),
                     qPrintable(e.message()));
            QCOMPARE(schema::readCatalogue(*c).version, stamped);
        }
        QCOMPARE(snapshot(true), before);
    }

    // A database of the previous version counts an item's stock on the accounts configured today;
    // brought up to date, it counts the item lines as posted: the bar-code labels offered for an
    // item bought on an earlier purchase account are its stock.
    void itemStockViewOfThePreviousVersion()
    {
        c = &testdb::fresh();
        const QString previous = QStringLiteral(
            "CREATE VIEW vw_Items AS SELECT i.ItemID, COALESCE(i.ItemCode, 0) AS ItemCode, i.ItemName, i.ItemNameUrdu, i.GroupID, "
            "COALESCE(i.PRate, 0) AS PRate, COALESCE(i.SRate, 0) AS SRate, i.Discontinue, i.ArticleNo, g.GroupName, g.Type, "
            "COALESCE((SELECT SUM(CASE WHEN UPPER(TRIM(d.DrOrCr)) = 'DR' THEN COALESCE(d.Qty, 0) "
            "WHEN UPPER(TRIM(d.DrOrCr)) = 'CR' THEN -COALESCE(d.Qty, 0) ELSE 0 END) FROM VoucherDetails d "
            "INNER JOIN Voucher v ON v.VoucherID = d.VoucherID "
            "INNER JOIN SessionInfo s ON s.SessionID = v.SessionID AND s.CurrentSession = 1 WHERE d.ItemID = i.ItemID "
            "AND d.AccountNo IN (SELECT PurchaseAccount FROM AppConfig WHERE PurchaseAccount IS NOT NULL "
            "UNION SELECT SaleAccount FROM AppConfig WHERE SaleAccount IS NOT NULL)), 0) AS Opening "
            "FROM Items i LEFT JOIN Groups g ON g.GroupID = i.GroupID");
        {
            const testdb::FixtureWrite fixture;
            db::Transaction t(*c);
            c->exec(QStringLiteral("DROP VIEW vw_Items"));
            c->exec(previous);
            if (!c->isSQLite())   // as that version marked it
                c->exec(QStringLiteral("COMMENT ON VIEW vw_Items IS 'schema %1'")
                            .arg(QString::fromLatin1(QCryptographicHash::hash(previous.simplified().toUtf8(), QCryptographicHash::Sha256).toHex())));
            t.commit();
        }
        stampAs(*c, 3);
        const qint64 item = testdb::asFixture([&] { return c->insertReturning(QStringLiteral("INSERT INTO Items (ItemCode, ItemName) VALUES (5, 'soap')"), {},
                                                                              QStringLiteral("ItemID")); });
        const qint64 pi = testdb::asFixture([&] { return c->insertReturning(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID) VALUES ('PI-1', ?)"), {session()},
                                                                            QStringLiteral("VoucherID")); });
        testsupport::ledgerLine(pi, 510009, Decimal(-60), QStringLiteral("an earlier purchase account"), item, Decimal(6), Decimal(10));
        const QString opening = QStringLiteral("SELECT Opening FROM vw_Items WHERE ItemID = ?");
        QCOMPARE(Decimal::fromVariant(c->scalar(opening, {item})).toString(), QStringLiteral("0"));

        prepareAtStart(*c);
        QCOMPARE(Decimal::fromVariant(c->scalar(opening, {item})).toString(), QStringLiteral("6"));
        QCOMPARE(schema::readCatalogue(*c).version, schema::kSchemaVersion);
    }

    // The versions before the mark failed a message that may have gone out (a hold given up
    // after its hour, a send without a final answer) like one certainly not sent: brought up to
    // date, every failed message they hold is marked, and Resend Failed SMS answered No sends
    // none of them; other rows stay unmarked. The version with the mark keeps its marks. The
    // received messages of both are known by their times alone (a name of reference -2).
    void failedMessagesOfEarlierVersionsMayHaveGone_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("before the mark") << 5 << QStringList{"hold given up", "failed at once"};
        QTest::newRow("with the mark") << 6 << QStringList{"hold given up"};
    }
    void failedMessagesOfEarlierVersionsMayHaveGone()
    {
        QFETCH(int, version);
        QFETCH(QStringList, marked);
        c = &testdb::fresh();
        const QDateTime queued(QDate::currentDate(), QTime(0, 5));
        struct Row { const char *body; int isSms, processed, failed, minutesToOutcome; };
        const Row rows[] = {{"hold given up", 1, 0, 1, 61}, {"failed at once", 1, 0, 1, 1}, {"sent", 1, 1, 0, 1},
                            {"queued", 1, 0, 0, 0}, {"received", 0, 0, 0, 0}};
        for (const Row &r : rows) {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, SentTime, IsSMS, IsProcessed, IsFailed, MayHaveGone) "
                                   "VALUES ('03001110000', '03005550001', ?, ?, ?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(r.body), queued, queued.addSecs(60 * r.minutesToOutcome), r.isSms, r.processed, r.failed,
                     int(r.minutesToOutcome > 60)});
        }
        makeOlder({QStringLiteral("DROP TABLE ComSimPlaces")});
        if (version < 6)
            makeOlder({QStringLiteral("ALTER TABLE ComRecords DROP COLUMN MayHaveGone")});
        stampAs(*c, version);

        prepareAtStart(*c);
        QCOMPARE(columnOf(QStringLiteral("SELECT Body FROM ComRecords WHERE MayHaveGone = 1 ORDER BY SrNo")), marked);
        QCOMPARE(testdb::asPress([&] { return sms::resendFailed(*c, QDate::currentDate(), QDateTime::currentDateTime()); }), 2 - int(marked.size()));
        QCOMPARE(columnOf(QStringLiteral("SELECT Body FROM ComRecords WHERE IsFailed = 1 ORDER BY SrNo")), marked);
        QCOMPARE(columnOf(QStringLiteral("SELECT r.Body FROM ComParts p INNER JOIN ComRecords r ON r.SrNo = p.ComSrNo "
                                         "WHERE p.Reference = -2")), QStringList{"received"});
    }

    // The versions before stored a card number as typed: blanks around it, digits without their
    // dashes, blanks (or minus signs) for them, digits of another script; and a build that stamped
    // version 9 before the printed form was settled stored it without its blanks around, and a
    // text that is no card number shortened so. Brought up to date, each guest's number is in the
    // form the look-ups compare, a text that is no card number keeps its characters (the checks
    // read its length again), and one shortened takes blanks after it up to that length again.
    // Where several guests' numbers would then read as one (blanks around aside, as the earlier
    // look-ups compared them), whether stored alike before or only now, the guests are told, with
    // how each number was written, and the database is left as it was, for the version that
    // last opened it to correct: no guest is merged. Guests already stored alike in that form,
    // without blanks around it, are left as they are: the earlier look-ups found the first of them.
    void cardNumbersOfEarlierVersionsInTheirForm_data()
    {
        QTest::addColumn<int>("stamped");
        QTest::addColumn<QStringList>("stored");     // one guest each
        QTest::addColumn<QStringList>("upgraded");   // empty: refused
        QTest::addColumn<QString>("told");           // %1, %2, ...: the guests in order
        const QString printed = QStringLiteral("35202-7777777-7");
        struct Row {
            const char *name;
            QStringList stored, upgraded;
            QString told;
        };
        const QList<Row> rows{
            {"blanks around", {QStringLiteral(" 3520277777777 ")}, {printed}, {}},
            {"digits alone", {QStringLiteral("3520277777777")}, {printed}, {}},
            {"blanks after", {QStringLiteral("3520277777777  ")}, {printed}, {}},
            {"blanks for dashes", {QStringLiteral("35202 7777777 7")}, {printed}, {}},
            {"minus signs for dashes", {QString::fromUtf8("35202\u22127777777\u22127")}, {printed}, {}},
            {"full-width digits", {QString::fromUtf8("３５２０２-７７７７７７７-７")}, {printed}, {}},
            {"no card number, blanks around",
             {QStringLiteral(" 352027777777  "), QStringLiteral("AB1234567      ")},
             {QStringLiteral(" 352027777777  "), QStringLiteral("AB1234567      ")},
             {}},
            {"no card number, shortened", {QStringLiteral("352027777777"), QStringLiteral("AB1234567")},
             {QStringLiteral("352027777777   "), QStringLiteral("AB1234567      ")}, {}},
            {"another number beside", {QStringLiteral("35202-1111111-1"), QStringLiteral(" 3520277777777 ")},
             {QStringLiteral("35202-1111111-1"), printed}, {}},
            {"printed alike twice", {printed, printed}, {printed, printed}, {}},
            {"no card number alike twice, no blanks around", {QStringLiteral("AB-1234567-CDEF"), QStringLiteral("AB-1234567-CDEF")},
             {QStringLiteral("AB-1234567-CDEF"), QStringLiteral("AB-1234567-CDEF")}, {}},
            {"one number written alike twice", {QStringLiteral(" 3520277777777 "), QStringLiteral(" 3520277777777 ")}, {},
             QStringLiteral("35202-7777777-7 as \" 3520277777777 \" (guests %1, %2)")},
            {"one number written two ways", {printed, QStringLiteral(" 3520277777777 ")}, {},
             QStringLiteral("35202-7777777-7 as \"35202-7777777-7\" (guest %1) and \" 3520277777777 \" (guest %2)")},
            {"blanks for dashes beside printed", {QStringLiteral("35202 7777777 7"), printed}, {},
             QStringLiteral("35202-7777777-7 as \"35202 7777777 7\" (guest %1) and \"35202-7777777-7\" (guest %2)")},
            {"printed twice, then without dashes", {printed, printed, QStringLiteral("3520277777777")}, {},
             QStringLiteral("35202-7777777-7 as \"35202-7777777-7\" (guests %1, %2) and \"3520277777777\" (guest %3)")},
            // Never found by the earlier look-ups, which took the blanks off what was typed.
            {"no card number padded alike twice", {QStringLiteral("AB1234567      "), QStringLiteral("AB1234567      ")}, {},
             QStringLiteral("AB1234567 as \"AB1234567      \" (guests %1, %2)")},
            // The earlier look-ups found the second; the look-up of what was typed finds the first now.
            {"no card number with and without its blanks", {QStringLiteral(" 352027777777  "), QStringLiteral("352027777777")}, {},
             QStringLiteral("352027777777 as \" 352027777777  \" (guest %1) and \"352027777777\" (guest %2)")},
            {"no card number shortened beside its padded form", {QStringLiteral("352027777777"), QStringLiteral("352027777777   ")}, {},
             QStringLiteral("352027777777 as \"352027777777\" (guest %1) and \"352027777777   \" (guest %2)")},
        };
        for (const int stamped : {8, 9})
            for (const Row &r : rows)
                QTest::addRow("version %d, %s", stamped, r.name) << stamped << r.stored << r.upgraded << r.told;
    }
    void cardNumbersOfEarlierVersionsInTheirForm()
    {
        QFETCH(int, stamped);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, upgraded);
        QFETCH(QString, told);
        c = &testdb::fresh();
        for (const QString &nic : stored) {
            const qint64 guest = testdb::asFixture([&] { return c->insertReturning(QStringLiteral("INSERT INTO Guest (GuestName, NIC) VALUES ('Guest', ?)"), {nic},
                                                                                   QStringLiteral("GuestID")); });
            if (!told.isEmpty())
                told = told.arg(guest);
        }
        stampAs(*c, stamped);
        const QString nics = QStringLiteral("SELECT NIC FROM Guest ORDER BY GuestID");
        try {
            prepareAtStart(*c);
            QVERIFY2(!upgraded.isEmpty(), "card numbers of two guests were made one");
            QCOMPARE(columnOf(nics), upgraded);
            QCOMPARE(schema::readCatalogue(*c).version, schema::kSchemaVersion);
        } catch (const db::Error &e) {
            QVERIFY2(upgraded.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(told) && e.message().contains(QStringLiteral("left unchanged"))
                         && e.message().contains(QStringLiteral("Only the version of the program that last opened the database can open it")),
                     qPrintable(e.message()));
            QCOMPARE(columnOf(nics), stored);
            QCOMPARE(schema::readCatalogue(*c).version, stamped);
        }
    }

    // Cards the versions before stored with signs they did not read as dashes: brought to the
    // printed form where no other guest holds that card; beside another guest's card, each of
    // them stays as stored and they are named in words, the database opened all the same.
    void cardsStoredWithOtherSigns_data()
    {
        QTest::addColumn<QStringList>("stored");     // one guest each
        QTest::addColumn<QStringList>("upgraded");
        QTest::addColumn<QStringList>("told");       // %1, %2, ...: the guests in order
        const QString printed = QStringLiteral("35202-7777777-7");
        const QString lookAlike = QString::fromUtf8("35202ｰ7777777ｰ7");
        QTest::newRow("underscores alone") << QStringList{QStringLiteral("35202_7777777_7")} << QStringList{printed} << QStringList();
        QTest::newRow("a look-alike dash alone") << QStringList{lookAlike} << QStringList{printed} << QStringList();
        QTest::newRow("keypad signs beside another card")
            << QStringList{QStringLiteral("35202*1111111*1"), printed} << QStringList{QStringLiteral("35202-1111111-1"), printed}
            << QStringList();
        QTest::newRow("a look-alike dash beside the printed card") << QStringList{printed, lookAlike} << QStringList{printed, lookAlike}
                                                                   << QStringList{printed, lookAlike};
        QTest::newRow("two signs beside each other") << QStringList{QStringLiteral("35202=7777777=7"), QStringLiteral("35202/7777777/7")}
                                                     << QStringList{QStringLiteral("35202=7777777=7"), QStringLiteral("35202/7777777/7")}
                                                     << QStringList{QStringLiteral("35202=7777777=7"), QStringLiteral("35202/7777777/7")};
        QTest::newRow("printed twice") << QStringList{printed, printed} << QStringList{printed, printed} << QStringList();
        QTest::newRow("letters stay") << QStringList{QStringLiteral("ABCDE-1234567-8")} << QStringList{QStringLiteral("ABCDE-1234567-8")}
                                      << QStringList();
    }
    void cardsStoredWithOtherSigns()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, upgraded);
        QFETCH(QStringList, told);
        c = &testdb::fresh();
        QStringList named;
        for (const QString &nic : stored) {
            const qint64 guest = testdb::asFixture([&] { return c->insertReturning(QStringLiteral("INSERT INTO Guest (GuestName, NIC) VALUES ('Guest', ?)"), {nic},
                                                                                   QStringLiteral("GuestID")); });
            if (told.contains(nic))
                named << QStringLiteral("Guest ID %1 as \"%2\"").arg(guest).arg(nic);
        }
        stampAs(*c, schema::kCardsWithAnySign - 1);
        schema::takeUpgradeNotes();
        prepareAtStart(*c);
        QCOMPARE(columnOf(QStringLiteral("SELECT NIC FROM Guest ORDER BY GuestID")), upgraded);
        QCOMPARE(schema::readCatalogue(*c).version, schema::kSchemaVersion);
        const QStringList notes = schema::takeUpgradeNotes();
        QCOMPARE(notes.size(), named.isEmpty() ? 0 : 1);
        for (const QString &guest : std::as_const(named))
            QVERIFY2(notes.first().contains(guest), qPrintable(notes.first() + QStringLiteral("\n") + guest));
    }

    // Databases as the earlier versions' own windows left them (fixtures/): version 8, and a
    // database the build that stamped version 9 before the printed form wrote after bringing that
    // one up. Brought up to date, each guest's number is in the form the look-ups compare (a
    // passport shortened by that build padded again, so that its stay's slips take it), and each
    // is found as typed; the guests whose numbers read as one are named and the database left as
    // it was: a passport registered twice padded, never found by version 8; a passport padded for
    // a stay's main guest beside the shortened line of its extra guest, where version 8 found the
    // extra guest; a card that build stored with blanks for its dashes, typed again since on the
    // version before this one, which found none and registered it again.
    void guestsAsEarlierVersionsWroteThem_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("typedAgain");       // the card "3520244444444" registered on the version before this one
        QTest::addColumn<QStringList>("upgraded");  // "name=number"; empty: refused
        QTest::addColumn<QStringList>("found");     // "typed=name"
        QTest::addColumn<QStringList>("told");      // {name}: the guest's key
        QTest::newRow("version 8, twins")
            << "version8-twins" << false << QStringList() << QStringList()
            << QStringList{"AB1234567 as \"AB1234567      \" (guests {First Passport}, {Second Passport})",
                           "352027777777 as \" 352027777777  \" (guest {Main Passport}) and \"352027777777\" (guest {Extra Passport})"};
        QTest::newRow("version 8") << "version8" << false
                                   << QStringList{"Spaced Card=35202-7777777-7", "Main= 352023333333  ", "Extra=35202-2222222-2",
                                                  "Passport=AB1234567      "}
                                   << QStringList{"3520277777777=Spaced Card", " 352023333333  =Main", "3520222222222=Extra",
                                                  "AB1234567      =Passport"}
                                   << QStringList();
        QTest::newRow("version 9 before the printed form")
            << "version9-before-printed-form" << false
            << QStringList{"Spaced Card=35202-7777777-7", "Main=352023333333   ", "Extra=35202-2222222-2", "Passport=AB1234567      ",
                           "Blanks Card=35202-4444444-4", "Shortened=352025555555   "}
            << QStringList{"35202 4444444 4=Blanks Card", "3520244444444=Blanks Card", "352023333333   =Main"} << QStringList();
        QTest::newRow("version 9 before the printed form, the card typed again since")
            << "version9-before-printed-form" << true << QStringList() << QStringList()
            << QStringList{"35202-4444444-4 as \"35202 4444444 4\" (guest {Blanks Card}) and \"35202-4444444-4\" (guest {Typed Again})"};
    }
    void guestsAsEarlierVersionsWroteThem()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, typedAgain);
        QFETCH(QStringList, upgraded);
        QFETCH(QStringList, found);
        QFETCH(QStringList, told);
        loadFixture(fixture);
        if (QTest::currentTestFailed())
            return;
        const int version = schema::readCatalogue(*c).version;
        if (typedAgain) {
            // As Guest Information's Save registers the card typed and formatted on Enter.
            const db::WritePass press;
            db::Transaction t(*c);
            QCOMPARE(guests::numberOfAnother(*c, QStringLiteral("35202-4444444-4"), 0), 0);
            guests::Guest g = guests::newGuest();
            g.GuestName = QStringLiteral("Typed Again");
            g.NIC = QStringLiteral("35202-4444444-4");
            guests::insertGuest(*c, g);
            t.commit();
        }
        const QString nics = QStringLiteral("SELECT GuestName || '=' || NIC FROM Guest ORDER BY GuestID");
        const QStringList before = columnOf(nics);
        for (QString &text : told) {
            static const QRegularExpression name(QStringLiteral("\\{([^}]*)\\}"));
            for (QRegularExpressionMatch m = name.match(text); m.hasMatch(); m = name.match(text))
                text.replace(m.captured(0), QString::number(guestNamed(m.captured(1))));
        }
        try {
            const db::WritePass start;
            schema::prepare(*c);
            QVERIFY2(!upgraded.isEmpty(), "card numbers of several guests were made one");
        } catch (const db::Error &e) {
            QVERIFY2(upgraded.isEmpty(), qPrintable(e.message()));
            for (const QString &group : std::as_const(told))
                QVERIFY2(e.message().contains(group), qPrintable(e.message() + QStringLiteral("\n") + group));
            QCOMPARE(e.message().count(QStringLiteral(" as ")), told.size());
            QCOMPARE(columnOf(nics), before);
            QCOMPARE(schema::readCatalogue(*c).version, version);
            return;
        }
        QCOMPARE(schema::readCatalogue(*c).version, schema::kSchemaVersion);
        QStringList now = columnOf(nics);
        now.sort();
        upgraded.sort();
        QCOMPARE(now, upgraded);
        for (const QString &pair : std::as_const(found)) {
            const qsizetype at = pair.lastIndexOf(QLatin1Char('='));
            QCOMPARE(guests::GetGuestIDByNIC(*c, pair.left(at)), guestNamed(pair.mid(at + 1)));
        }
        // The stay's slip, its guest as the slip's window loads him, passes the slip's checks.
        const Recordset stay = c->query(QStringLiteral("SELECT VoucherID, GuestID, RoomID, BankAccountID, RoomRent FROM Voucher "
                                                       "WHERE VoucherNo LIKE 'CI-%'"));
        QCOMPARE(stay.rowCount(), 1);
        const std::optional<guests::Guest> g = guests::readGuest(*c, stay.integer(0, "GuestID"));
        QVERIFY(g);
        slips::Entry slip;
        slip.voucherNo = QStringLiteral("1");
        slip.date = QDate::currentDate();
        slip.checkInId = stay.integer(0, "VoucherID");
        slip.accountNo = stay.integer(0, "BankAccountID");
        slip.guestId = stay.integer(0, "GuestID");
        slip.nic = g->NIC;
        slip.guestName = g->GuestName;
        slip.fatherName = g->FatherName;
        slip.cellNo = g->CellNo;
        slip.roomId = stay.integer(0, "RoomID");
        slip.roomRent = stay.decimal(0, "RoomRent").toString();
        slip.amount = QStringLiteral("1500");
        slip.rTypeId = qint64(1);
        QCOMPARE(slips::ValidateEntry(slip, QDate::currentDate(), docrules::SessionDays(QDate(QDate::currentDate().year(), 1, 1))).message,
                 QString());
    }

    // A few of our tables are no database of ours: refused untouched, as before.
    void fewOfOurTablesAreRefused()
    {
        c = &testdb::freshEmpty();
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("CREATE TABLE Guest (GuestID INTEGER, GuestName VARCHAR(50))"));
            c->exec(QStringLiteral("CREATE TABLE Room (RoomID INTEGER, RoomName VARCHAR(50))"));
        }
        const QString before = snapshot(true);
        try {
            prepareAtStart(*c);
            QFAIL("a partly set-up database was taken");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("partly set up")) && e.message().contains(QStringLiteral("Guest")),
                     qPrintable(e.message()));
        }
        QCOMPARE(snapshot(true), before);
    }
};

MARLO_DB_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"

#include "accountsdb.h"
#include "appconfig.h"
#include "backuprestore.h"
#include "billsms.h"
#include "companyprofile.h"
#include "documents.h"
#include "frm_BackUpDB.h"
#include "frm_RestoreDB.h"
#include "kelvosecurity.h"
#include "logins.h"
#include "msganswer.h"
#include "openingbalances.h"
#include "records.h"
#include "restorestamp.h"
#include "schema.h"
#include "testdb.h"
#include "windows.h"
#include "upgrade.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// A desk of its own that restores the backup and nothing else, so that a test can kill it.
int restoreWorker(const QStringList &args)
{
    db::Settings s;
    s.driver = QStringLiteral("QPSQL");
    s.database = args.value(0);
    s.host = args.value(1);
    s.port = args.value(2).toInt();
    s.user = args.value(3);
    s.password = qEnvironmentVariable("MARLO_WORKER_PASSWORD");
    testdb::guardAsTheProgram();
    try {
        const std::unique_ptr<db::Connection> desk(db::Connection::open(s));
        const db::WritePass press;     // the other desk's Restore, its gate's pass
        backup::restoreDatabase(*desk, args.value(4));
    } catch (const backup::Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.description));
        return 1;
    }
    return 0;
}

} // namespace

// Backup and restore on both engines, in a folder whose name holds an apostrophe.
class TestBackup : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    QTemporaryDir tmp;
    QString folder;

    QStringList snapshot()
    {
        QStringList out;
        for (const QString &t : {QStringLiteral("Voucher"), QStringLiteral("VoucherDetails"), QStringLiteral("Accounts"),
                                 QStringLiteral("ComRecords"), QStringLiteral("AppConfig")}) {
            const Recordset rs = c->query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t));
            for (int r = 0; r < rs.rowCount(); ++r) {
                QStringList cells;
                for (int col = 0; col < rs.columnCount(); ++col)
                    cells << (rs.value(r, col).isNull() ? QStringLiteral("<null>") : rs.value(r, col).toString());
                out << t + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }
    void someData()
    {
        docs::DocumentStore store(*c, 1, 1);
        docs::Document d;
        d.prefix = QStringLiteral("JV");
        d.set(QStringLiteral("VoucherDate"), QDate(2024, 2, 2));
        d.set(QStringLiteral("Remarks"), QStringLiteral("O'Brien's deposit"));
        d.lines << docs::Line::debit(110001, Decimal(700), QStringLiteral("in")) << docs::Line::credit(120001, Decimal(700), QStringLiteral("out"));
        testdb::asFixture([&] { return store.save(d); });
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO AppConfig (BackUpAlias) VALUES (?)"), {QStringLiteral("Hotel Data")});
        }
    }
    QString backupFile() { return QDir(folder).filePath(QStringLiteral("Hotel Data.bak")); }

    // A backup of a database as an earlier version made it: the current schema less what
    // `older` takes away, with the rows of someData() and the rows `older` adds.
    QString olderBackup(const QStringList &older)
    {
        c = &testdb::fresh();
        someData();
        testdb::asFixture([&] {
            for (const QString &statement : older)
                c->exec(statement);
        });
        const QString file = QDir(folder).filePath(QStringLiteral("older.bak"));
        backup::backUpDatabase(*c, file);
        return file;
    }
    // What `have` holds differently from `want`: tables and their columns with types, indexes, views.
    static QString differences(const schema::Catalogue &want, const schema::Catalogue &have)
    {
        auto lines = [](const schema::Catalogue &cat) {
            QSet<QString> out;
            for (auto t = cat.tables.cbegin(); t != cat.tables.cend(); ++t)
                for (auto col = t->cbegin(); col != t->cend(); ++col)
                    out << QStringLiteral("column %1.%2 %3").arg(t.key(), col.key(), col.value());
            for (const QString &i : cat.indexes)
                out << QStringLiteral("index ") + i;
            for (auto v = cat.views.cbegin(); v != cat.views.cend(); ++v)
                out << QStringLiteral("view %1: %2").arg(v.key(), v.value().left(60));
            return out;
        };
        const QSet<QString> a = lines(want), b = lines(have);
        QStringList out;
        for (const QString &l : a - b)
            out << QStringLiteral("missing ") + l;
        for (const QString &l : b - a)
            out << QStringLiteral("extra ") + l;
        return out.join(QLatin1Char('\n'));
    }
    static QStringList beforeNumberingColumns()
    {
        return {"DROP INDEX IX_Voucher_Session_Kind_Serial", "DROP INDEX IX_Voucher_Kind",
                "ALTER TABLE Voucher DROP COLUMN VoucherSerial", "ALTER TABLE Voucher DROP COLUMN VoucherKind"};
    }
    static QStringList beforeTableViewAndIndex()
    {
        return {"DROP TABLE ReceiptInfo", "DROP VIEW vw_StudentsInfo", "DROP VIEW vw_Items",
                "CREATE VIEW vw_Items AS SELECT i.ItemID, i.ItemCode, i.ItemName FROM Items i", "DROP INDEX UX_Items_ItemCode"};
    }
    QStringList backups() { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    // A restore run from another desk's connection in a thread of its own, as a desk restores while
    // this one goes on; its outcome once joined.
    struct RestoreElsewhere {
        std::thread thread;
        QString failure;
        std::atomic<bool> done = false;
        RestoreElsewhere(const db::Settings &where, const QString &file)
        {
            thread = std::thread([this, where, file] {
                {
                    const std::unique_ptr<db::Connection> desk(db::Connection::open(where, QStringLiteral("restoring desk")));
                    try {
                        testdb::asPress([&] { backup::restoreDatabase(*desk, file); });     // that desk's Restore
                    } catch (const backup::Failure &f) {
                        failure = f.description;
                    }
                }
                QSqlDatabase::removeDatabase(QStringLiteral("restoring desk"));
                done = true;
            });
        }
        ~RestoreElsewhere()
        {
            if (thread.joinable())
                thread.join();
        }
        QString finish()
        {
            thread.join();
            return failure;
        }
    };
    // Until the restore's pg_restore waits for a lock another session holds.
    bool restoreWaits(const RestoreElsewhere &r)
    {
        for (int i = 0; i < 3000 && !r.done; ++i) {
            if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                         "AND application_name LIKE 'marlo restore %' AND wait_event_type = 'Lock'"))
                    .toInt()
                > 0)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.filePath(QStringLiteral("settings")));
        QCoreApplication::setOrganizationName(QStringLiteral("MarloTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_backup"));
        folder = tmp.filePath(QStringLiteral("O'Brien's backups"));
        backup::setBackupFolder(folder);
    }
    void init()
    {
        c = &testdb::fresh();
        QDir(folder).removeRecursively();
    }

    void backupThenRestoreGivesBackTheRows()
    {
        someData();
        // Totals the backup holds wrongly are built again from its lines.
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("UPDATE AccountDays SET Debit = Debit + 1"));
            c->exec(QStringLiteral("INSERT INTO AccountDays (SessionID, AccountNo, VoucherDay, Debit, Credit, LineCount) "
                                   "VALUES (1, 110002, ?, 5, 0, 1)"), {QDate(2024, 2, 1)});
            c->exec(QStringLiteral("UPDATE AccountMonths SET Credit = Credit + 2"));
        }
        const QStringList before = snapshot();
        MessageAnswerer answers;
        DatabaseBackup b(*c);
        QVERIFY(b.run(b.configuredDevice()));
        const QString written = b.writtenFile();
        QCOMPARE(answers.last().text, "Backup of Accounts Data Base Completed Successfully\n\n" + QDir::toNativeSeparators(written));
        QVERIFY(QFileInfo(written).size() > 0);
        // Guests' data: the backup and its folder are for their owner only.
        QCOMPARE(int(QFile::permissions(written) & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(int(QFile::permissions(folder) & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // Changes after the backup.
        docs::DocumentStore store(*c, 1, 1);
        const qint64 first = c->scalar(QStringLiteral("SELECT MIN(VoucherID) FROM Voucher")).toLongLong();
        {
            const testdb::FixtureWrite fixture;
            store.remove(first);
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')"));
            c->exec(QStringLiteral("INSERT INTO ComRecords (FromNo, ToNo, Body) VALUES ('1', '2', 'later')"));
        }
        QVERIFY(snapshot() != before);

        int reloads = 0;
        DatabaseRestore restore(*c, QStringLiteral("ALLOWED"));
        restore.reloadConfiguration = [&] { ++reloads; };
        answers.clear();
        QVERIFY(testdb::asPress([&] { return restore.run(written); }));
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.seen().first().icon, ui::Icon::Question);
        QCOMPARE(answers.seen().first().defaultButton, QMessageBox::No);
        QCOMPARE(answers.last().text, QStringLiteral("Restore Operation was Successful"));
        QCOMPARE(reloads, 1);
        QCOMPARE(snapshot(), before);
        QVERIFY2(testsupport::accountDaysDifferences(*c).isEmpty(), qPrintable(testsupport::accountDaysDifferences(*c).join('\n')));
        // Keys go on after the restored ones.
        const docs::Saved s = testdb::asPress([&] {
            docs::Document d;
            d.prefix = QStringLiteral("JV");
            d.set(QStringLiteral("VoucherDate"), QDate(2024, 2, 3));
            return store.save(d);
        });
        QCOMPARE(s.voucherNo, QStringLiteral("JV-2"));
        QVERIFY(s.voucherId > first);
    }

    // A damaged database is not copied: the copy would pass for a sound backup and could replace
    // the last good one. The earlier backup stays as it was.
    void damagedDatabaseIsNotBackedUp()
    {
        if (!c->isSQLite())
            QSKIP("the server keeps its own files");
        someData();
        backup::backUpDatabase(*c, backupFile());
        const QByteArray good = [&] { QFile f(backupFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        db::Settings s;
        s.file = QDir(folder).filePath(QStringLiteral("damaged.db"));
        testdb::writeDamagedFile(s.file);
        std::unique_ptr<db::Connection> damaged(db::Connection::open(s));
        try {
            backup::backUpDatabase(*damaged, backupFile());
            QFAIL("a damaged database was backed up");
        } catch (const backup::Failure &f) {
            QVERIFY2(f.description.startsWith(QStringLiteral("The database is damaged (")), qPrintable(f.description));
        }
        QFile f(backupFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), good);
        QVERIFY(!QFile::exists(backupFile() + QStringLiteral(".part")));
    }

    void restoreNeedsConfirmationRightsAndAFile()
    {
        someData();
        MessageAnswerer answers;
        DatabaseBackup b(*c);
        QVERIFY(b.run(QStringLiteral("Hotel Data")));
        const QString written = b.writtenFile();
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')"));
        }
        const QStringList after = snapshot();
        int reloads = 0;

        DatabaseRestore allowed(*c, QStringLiteral("ALLOWED, EDIT"));
        allowed.reloadConfiguration = [&] { ++reloads; };
        answers.clear();
        answers.push(QMessageBox::No);
        QVERIFY(!testdb::asPress([&] { return allowed.run(written); }));
        QCOMPARE(answers.count(), 1);
        QCOMPARE(snapshot(), after);

        answers.clear();
        QVERIFY(!testdb::asPress([&] { return allowed.run(QString()); }));
        QCOMPARE(answers.last().text, QStringLiteral("Please Select Backup File to Restore."));
        QCOMPARE(answers.last().title, QStringLiteral("Backup Validation"));

        DatabaseRestore refused(*c, QStringLiteral("NOTHING"));
        answers.clear();
        QVERIFY(!testdb::asPress([&] { return refused.run(written); }));
        QCOMPARE(answers.count(), 1);   // told, never asked
        QCOMPARE(answers.last().icon, ui::Icon::Warning);
        QCOMPARE(snapshot(), after);

        // A file that is no backup: reported, nothing changed.
        const QString junk = QDir(folder).filePath(QStringLiteral("junk.bak"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        answers.clear();
        QVERIFY(!testdb::asPress([&] { return allowed.run(junk); }));
        QCOMPARE(answers.last().title, QStringLiteral("Restore Error"));
        QVERIFY(answers.last().text.startsWith(QStringLiteral("Error# ")));
        QCOMPARE(snapshot(), after);
        QCOMPARE(reloads, 0);
        QVERIFY(!c->inTransaction());
    }

    // Another program's backup, valid for its engine, and one holding only a few of our tables
    // are refused before anything is restored.
    void foreignBackupIsRefused_data()
    {
        QTest::addColumn<QStringList>("tables");
        QTest::newRow("another program") << QStringList{"CREATE TABLE Patients (PatientID INTEGER, PatientName VARCHAR(50))",
                                                        "INSERT INTO Patients VALUES (1, 'Someone')"};
        QTest::newRow("a few of ours") << QStringList{"CREATE TABLE Guest (GuestID INTEGER, GuestName VARCHAR(50))",
                                                      "CREATE TABLE Room (RoomID INTEGER, RoomName VARCHAR(50))"};
    }
    void foreignBackupIsRefused()
    {
        QFETCH(QStringList, tables);
        db::Connection &foreign = testdb::freshEmpty();
        for (const QString &statement : tables)
            testdb::asFixture([&] { foreign.exec(statement); });
        const QString file = QDir(folder).filePath(QStringLiteral("other program.bak"));
        backup::backUpDatabase(foreign, file);
        c = &testdb::fresh();
        someData();
        const QStringList before = snapshot();
        const schema::Catalogue catalogue = schema::readCatalogue(*c);
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        DatabaseRestore restore(*c, QStringLiteral("ALLOWED"));
        QVERIFY(!testdb::asPress([&] { return restore.run(file); }));
        QCOMPARE(answers.last().title, QStringLiteral("Restore Error"));
        QVERIFY2(answers.last().text.contains(QStringLiteral("not a backup of this database")), qPrintable(answers.last().text));
        QCOMPARE(snapshot(), before);
        QVERIFY2(differences(catalogue, schema::readCatalogue(*c)).isEmpty(), qPrintable(differences(catalogue, schema::readCatalogue(*c))));
        QVERIFY(!c->tableExists(QStringLiteral("Patients")));
    }

    // A backup made by an earlier version comes back with the whole schema, as opening it would
    // bring it: what the schema added since is there, and a table the backup lacks is empty.
    void olderBackupIsBroughtUpToDate_data()
    {
        QTest::addColumn<QStringList>("older");
        QTest::newRow("numbering columns") << beforeNumberingColumns();
        QTest::newRow("a table, a view, an earlier view, an index") << beforeTableViewAndIndex();
        QTest::newRow("all of these") << beforeNumberingColumns() + beforeTableViewAndIndex();
        QTest::newRow("no day totals") << QStringList{"DROP VIEW CurrentAccountsBalance", "DROP TABLE AccountDays", "DROP TABLE AccountMonths"};
        QTest::newRow("no month totals") << QStringList{"DROP VIEW CurrentAccountsBalance", "DROP TABLE AccountMonths"};
    }
    void olderBackupIsBroughtUpToDate()
    {
        QFETCH(QStringList, older);
        const QString file = olderBackup(older + QStringList{"INSERT INTO Items (ItemCode, ItemName) VALUES (NULL, 'loose')"});
        c = &testdb::fresh();
        const schema::Catalogue full = schema::readCatalogue(*c);
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO ReceiptInfo (ReceiptVNo, StudentID) VALUES (7, 1)"));
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')"));
        }

        MessageAnswerer answers;
        QVERIFY(testdb::asPress([&] { return DatabaseRestore(*c, QStringLiteral("ALLOWED")).run(file); }));
        QCOMPARE(answers.last().text, QStringLiteral("Restore Operation was Successful"));
        QVERIFY2(differences(full, schema::readCatalogue(*c)).isEmpty(), qPrintable(differences(full, schema::readCatalogue(*c))));
        QVERIFY(!c->inTransaction());

        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM ReceiptInfo")).toInt(), 0);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110009")).toInt(), 0);
        QCOMPARE(c->scalar(QStringLiteral("SELECT Remarks FROM Voucher WHERE VoucherNo = 'JV-1'")).toString(), QStringLiteral("O'Brien's deposit"));
        // Views from the script: an item without a code reads as code 0.
        QCOMPARE(c->scalar(QStringLiteral("SELECT ItemCode FROM vw_Items WHERE ItemName = 'loose'")).toInt(), 0);
        // Day totals built from the restored lines.
        QVERIFY2(testsupport::accountDaysDifferences(*c).isEmpty(), qPrintable(testsupport::accountDaysDifferences(*c).join('\n')));
        QCOMPARE(GetAccountBalance(110001, QDate(2024, 2, 2), 1, true).toString(), QStringLiteral("700"));
        // Numbering goes on after the restored documents.
        const docs::Saved s = testdb::asPress([&] {
            docs::Document d;
            d.prefix = QStringLiteral("JV");
            d.set(QStringLiteral("VoucherDate"), QDate(2024, 2, 3));
            return docs::DocumentStore(*c, 1, 1).save(d);
        });
        QCOMPARE(s.voucherNo, QStringLiteral("JV-2"));
    }

    // Rows an index added since forbids: SQLite restores nothing; PostgreSQL's restore has
    // happened and the database waits, unchanged, for the rows to be corrected. Nothing is lost.
    void olderBackupWithRepeatedValues()
    {
        const QString file = olderBackup({"DROP INDEX UX_Items_ItemCode", "INSERT INTO Items (ItemCode, ItemName) VALUES (12, 'Tea')",
                                          "INSERT INTO Items (ItemCode, ItemName) VALUES (12, 'Soap')"});
        c = &testdb::fresh();
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')"));
        }
        const QStringList before = snapshot();
        MessageAnswerer answers;
        int reloads = 0;
        DatabaseRestore restore(*c, QStringLiteral("ALLOWED"));
        restore.reloadConfiguration = [&] { ++reloads; };
        const bool restored = testdb::asPress([&] { return restore.run(file); });
        const QString words = QStringLiteral("In table Items each row needs its own ItemCode, but 12 is stored in more than one row.");
        QVERIFY2(answers.last().text.contains(words), qPrintable(answers.last().text));
        QCOMPARE(answers.last().icon, ui::Icon::Critical);
        QVERIFY(!c->inTransaction());
        if (c->isSQLite()) {
            QVERIFY(!restored);
            QCOMPARE(answers.last().title, QStringLiteral("Restore Error"));
            QCOMPARE(snapshot(), before);
            QCOMPARE(reloads, 0);
            return;
        }
        QVERIFY(restored);
        QCOMPARE(answers.last().title, QStringLiteral("Restore Database"));
        QVERIFY2(answers.last().text.startsWith(QStringLiteral("The database was restored from the backup, but it cannot be used until it is corrected")),
                 qPrintable(answers.last().text));
        QCOMPARE(reloads, 1);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE ItemCode = 12")).toInt(), 2);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110009")).toInt(), 0);
        // Once the rows are corrected, the database opens.
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("DELETE FROM Items WHERE ItemName = 'Soap'"));
        }
        {
            const db::WritePass start;     // as the program's start holds one
            schema::prepare(*c);
        }
        QVERIFY(schema::readCatalogue(*c).indexes.contains(QStringLiteral("ux_items_itemcode")));
    }

    // A desk logged in before a restore is refused its next write, whatever it writes, and
    // writes nothing; after a new login it writes again. The restoring desk goes on.
    void otherDesksLearnOfARestore()
    {
        someData();
        backup::backUpDatabase(*c, backupFile());
        const std::unique_ptr<db::Connection> deskB = testdb::second();
        schema::watchRestores(*c);      // as each login does
        schema::watchRestores(*deskB);
        docs::DocumentStore storeB(*deskB, 1, 1);
        auto voucher = [] {
            docs::Document d;
            d.prefix = QStringLiteral("JV");
            d.set(QStringLiteral("VoucherDate"), QDate(2024, 2, 3));
            d.lines << docs::Line::debit(110001, Decimal(5), QStringLiteral("in")) << docs::Line::credit(120001, Decimal(5), QStringLiteral("out"));
            return d;
        };
        testdb::asPress([&] { return storeB.save(voucher()); });      // before the restore: saved
        // Rows the restore puts back as they were, read by desk B before it: its writes over them
        // would be refused for a change or a delete, but the restore is what it learns first.
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("UPDATE AppConfig SET BackUpAlias = 'Later'"));
            c->exec(QStringLiteral("UPDATE LoginTypes SET RightsString = NULL"));
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110008, 'later')"));
        }
        testdb::asPress([&] { return admin::saveCompanyProfile(*c, {QStringLiteral("Later"), QStringLiteral("Footer")}, {}); });
        const Recordset configAsRead = admin::readConfiguration(*deskB);
        QList<QVariant> config;
        for (const admin::SettingDef &s : admin::configSettings())
            config << configAsRead.value(0, s.column);
        Recordset profileAsRead;
        admin::readCompanyProfile(*deskB, &profileAsRead);
        const logins::LoginType typeAsRead = logins::loginTypes(*deskB).value(0);
        // A failed restore is no restore.
        const QString junk = QDir(folder).filePath(QStringLiteral("junk.bak"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        MessageAnswerer answers;
        QVERIFY(!testdb::asPress([&] { return DatabaseRestore(*c, QStringLiteral("ALLOWED")).run(junk); }));
        const qint64 goneByRestore = testdb::asPress([&] { return storeB.save(voucher()); }).voucherId;

        QVERIFY(testdb::asPress([&] { return DatabaseRestore(*c, QStringLiteral("ALLOWED")).run(backupFile()); }));
        const QStringList restored = snapshot();
        const std::function<void()> writes[] = {
            [&] { storeB.save(voucher()); },
            [&] { storeB.update(goneByRestore, voucher()); },   // the restore's refusal, before the document's
            [&] { storeB.remove(goneByRestore); },
            [&] { deskB->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')")); },
            [&] { admin::saveConfiguration(*deskB, config, configAsRead); },
            [&] { admin::saveCompanyProfile(*deskB, {QStringLiteral("B"), QStringLiteral("Footer")}, profileAsRead); },
            [&] { logins::saveTypeRights(*deskB, typeAsRead, typeAsRead.letters); },
            [&] {
                db::Connection *was = gConnectionPtr();
                setGConnection(deskB.get());
                const struct Back {
                    db::Connection *was;
                    ~Back() { setGConnection(was); }
                } back{was};
                opening::writeOpeningBalance(1, 110008, Decimal(5), {});
            },
            [&] {   // says why it saved nothing
                const QString why = sms::saveBill(*deskB, {QDate(2024, 2, 3), QDate(2024, 2, 3), 110008, 1, Decimal(5), Decimal(0)},
                                                  QStringLiteral("1"), QStringLiteral("03001234567"), QStringLiteral("bill"));
                if (!why.isEmpty())
                    throw db::Error(why);
            },
            [&] { deskB->insertReturning(QStringLiteral("INSERT INTO ComRecords (FromNo, ToNo, Body) VALUES ('1', '2', 'later')"), {},
                                         QStringLiteral("SrNo")); },
        };
        for (const auto &write : writes) {
            try {
                testdb::asPress(write);     // desk B's press
                QFAIL("a desk logged in before the restore wrote");
            } catch (const db::Error &e) {
                QCOMPARE(e.message(), QString::fromLatin1(schema::kRestoredText));
            }
            QVERIFY(!deskB->inTransaction());
        }
        QCOMPARE(snapshot(), restored);
        // The restoring desk writes; desk B does once it logs in again.
        testdb::asPress([&] { return docs::DocumentStore(*c, 1, 1).save(voucher()); });
        schema::watchRestores(*deskB);
        testdb::asPress([&] { return storeB.save(voucher()); });
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Voucher")).toInt(), 3);
    }

    // A backup of a newer version is refused before anything is written, on both engines.
    void newerBackupIsRefusedUntouched()
    {
        someData();
        {
            const testdb::FixtureWrite fixture;
            db::Transaction t(*c);
            schema::stampVersion(*c, schema::kSchemaVersion + 1);
            t.commit();
        }
        const QString file = QDir(folder).filePath(QStringLiteral("newer.bak"));
        backup::backUpDatabase(*c, file);
        c = &testdb::fresh();
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')"));
        }
        const QStringList before = snapshot();
        const schema::Catalogue catalogue = schema::readCatalogue(*c);
        MessageAnswerer answers;
        QVERIFY(!testdb::asPress([&] { return DatabaseRestore(*c, QStringLiteral("ALLOWED")).run(file); }));
        QCOMPARE(answers.last().title, QStringLiteral("Restore Error"));
        QVERIFY2(answers.last().text.contains(QStringLiteral("The backup cannot be restored; the database was not changed."))
                     && answers.last().text.contains(QStringLiteral("made by a newer version of the program")),
                 qPrintable(answers.last().text));
        QCOMPARE(snapshot(), before);
        QVERIFY2(differences(catalogue, schema::readCatalogue(*c)).isEmpty(), qPrintable(differences(catalogue, schema::readCatalogue(*c))));
        QCOMPARE(schema::readCatalogue(*c).version, schema::kSchemaVersion);
    }

    // Another desk's open transaction holds the restore up: it gives up at its limit (short here),
    // says why, and changes nothing; once the desk is done, the restore goes through.
    void restoreGivesUpOnAnotherDesksTransaction()
    {
        if (c->isSQLite())
            QSKIP("SQLite's restore is one transaction of this desk, which waits for the file as every write does");
        someData();
        backup::backUpDatabase(*c, backupFile());
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')"));
        }
        const QStringList before = snapshot();
        const std::unique_ptr<db::Connection> deskB = testdb::second();
        schema::watchRestores(*deskB);
        testdb::asFixture([&] { deskB->begin(); });     // desk B's own write, left open
        deskB->query(QStringLiteral("SELECT COUNT(*) FROM Voucher"));
        backup::setRestoreWaitLimit(500);
        MessageAnswerer answers;
        const bool restored = testdb::asPress([&] { return DatabaseRestore(*c, QStringLiteral("ALLOWED")).run(backupFile()); });
        backup::setRestoreWaitLimit(backup::kRestoreWaitLimitMs);
        QVERIFY(!restored);
        QCOMPARE(answers.last().title, QStringLiteral("Restore Error"));
        QVERIFY2(answers.last().text.startsWith(QStringLiteral("Error# 0\n\nAnother workstation holds the database open in a transaction "
                                                               "that did not end within "))
                     && answers.last().text.contains(QStringLiteral("so the database was not restored and nothing was changed.")),
                 qPrintable(answers.last().text));
        deskB->commit();
        QCOMPARE(snapshot(), before);
        // No restore happened: desk B goes on writing.
        {
            const testdb::FixtureWrite fixture;
            deskB->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110010, 'desk B')"));
        }
        QVERIFY(testdb::asPress([&] { return DatabaseRestore(*c, QStringLiteral("ALLOWED")).run(backupFile()); }));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo IN (110009, 110010)")).toInt(), 0);
    }

    // A desk that logs in while another desk's restore waits for a third desk reads the old rows:
    // it is told to wait for the restore, and nothing it read then passes for what the restore
    // left. Desks logged in before write nothing until they log in again.
    void loginWhileARestoreWaits()
    {
        if (c->isSQLite())
            QSKIP("SQLite's restore writes its rows and its stamp in one transaction of its own desk");
        const QString password = QStringLiteral("restore's pass");
        testdb::asFixture([&] { return logins::createAdministrator(*c, QStringLiteral("admin"), password); });
        someData();
        backup::backUpDatabase(*c, backupFile());
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')"));
        }
        const std::unique_ptr<db::Connection> deskB = testdb::second(), deskC = testdb::second();
        schema::watchRestores(*deskB);
        testdb::asFixture([&] { deskB->begin(); });     // desk B's own write, left open
        deskB->query(QStringLiteral("SELECT COUNT(*) FROM Voucher"));   // holds the restore up
        KelvoSecurity &login = KelvoSecurity::instance();
        login.useConnection(deskC.get());
        QString why;
        {
            RestoreElsewhere restore(testdb::currentSettings(), backupFile());
            QVERIFY(restoreWaits(restore));
            const bool loggedIn = login.Authenticate(QStringLiteral("admin"), password, &why);
            deskB->rollback();
            QCOMPARE(restore.finish(), QString());
            // Had it logged in, what it read before the restore must not be written after it.
            if (loggedIn) {
                try {
                    const testdb::FixtureWrite fixture;
                    deskC->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110011, 'read before')"));
                } catch (const db::Error &) {
                }
                QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110011")).toInt(), 0);
            }
            QVERIFY(!loggedIn);
            QCOMPARE(why, QString::fromLatin1(schema::kRestoringText));
        }
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110009")).toInt(), 0);
        // Desk B logged in before: refused. After the restore a login goes through and writes.
        {
            const testdb::FixtureWrite fixture;
            QVERIFY_THROWS_EXCEPTION(db::Error, deskB->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110010, 'B')")));
        }
        QVERIFY(login.Authenticate(QStringLiteral("admin"), password, &why));
        {
            const testdb::FixtureWrite fixture;
            deskC->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110012, 'after')"));
        }
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo IN (110010, 110012)")).toInt(), 1);
        login.useConnection(nullptr);
    }

    // A desk saving while pg_restore runs may take a table the restore needs while it waits for
    // one the restore holds; the server undoes one of them. The restore then runs again and goes
    // through, never showing the server's text, and the desk's save is refused after it.
    void restoreMeetsADesksWrite()
    {
        if (c->isSQLite())
            QSKIP("SQLite's restore is one transaction of its desk: other desks wait for the file");
        someData();
        backup::backUpDatabase(*c, backupFile());
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')"));
        }
        const std::unique_ptr<db::Connection> deskB = testdb::second();
        schema::watchRestores(*deskB);
        // Desk B holds a row of a table the restore replaces late (pg_restore drops the archive's
        // tables in reverse order), then writes to one it took first.
        testdb::asFixture([&] { deskB->begin(); });     // desk B's own write, left open
        deskB->exec(QStringLiteral("UPDATE AppConfig SET BackUpAlias = BackUpAlias"));
        RestoreElsewhere restore(testdb::currentSettings(), backupFile());
        QVERIFY(restoreWaits(restore));
        bool deskRefused = false;
        try {
            deskB->exec(QStringLiteral("UPDATE VoucherDetails SET Remarks = Remarks"));
            deskB->exec(QStringLiteral("UPDATE Voucher SET Remarks = Remarks"));
            deskB->exec(QStringLiteral("UPDATE Accounts SET AccountTitle = AccountTitle"));
            deskB->commit();
        } catch (const db::Error &) {
            deskRefused = true;
            if (deskB->inTransaction())
                deskB->rollback();
        }
        const QString failure = restore.finish();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(deskRefused);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110009")).toInt(), 0);
    }

    // The desk that restores is killed at the worst moments: while its pg_restore waits for
    // another desk, and once pg_restore has committed while the restore's last steps wait. As long
    // as the restore can still land, no login passes; then the restore has ended as a whole:
    // nothing restored (it ended with its desk), or restored with its last steps and a new stamp.
    // A desk logged in before writes nothing until it logs in again when the backup's rows came,
    // and writes on, untold, when nothing was restored.
    void restoringDeskKilled_data()
    {
        QTest::addColumn<bool>("landed");
        QTest::newRow("while pg_restore waits") << false;
        QTest::newRow("after pg_restore committed") << true;
    }
    void restoringDeskKilled()
    {
        if (c->isSQLite())
            QSKIP("SQLite's restore is one transaction of its desk: it ends with the desk");
        QFETCH(bool, landed);
        // Landing: a backup of an earlier version, whose restore drops a table the backup lacks
        // as its first last step, which waits for a desk reading that table.
        const QString password = QStringLiteral("restore's pass");
        for (const bool backedUp : {false, true}) {   // the backup's database, then ours
            c = &testdb::fresh();
            someData();
            testdb::asFixture([&] { return logins::createAdministrator(*c, QStringLiteral("admin"), password); });
            if (backedUp)
                break;
            testdb::asFixture([&] {
                for (const QString &statement : landed ? beforeTableViewAndIndex() : QStringList())
                    c->exec(statement);
            });
            backup::backUpDatabase(*c, backupFile());
        }
        const QString file = backupFile();
        const schema::Catalogue full = schema::readCatalogue(*c);
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')"));
            c->exec(QStringLiteral("INSERT INTO ReceiptInfo (ReceiptVNo, StudentID) VALUES (7, 1)"));
        }
        const std::unique_ptr<db::Connection> before = testdb::second(), holder = testdb::second(), desk = testdb::second();
        schema::watchRestores(*before);
        testdb::asFixture([&] { holder->begin(); });     // another desk's own write, left open
        holder->query(landed ? QStringLiteral("SELECT COUNT(*) FROM ReceiptInfo") : QStringLiteral("SELECT COUNT(*) FROM Voucher"));

        const db::Settings s = testdb::currentSettings();
        QProcess restoring;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MARLO_WORKER_PASSWORD"), s.password);
        restoring.setProcessEnvironment(env);
        restoring.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--restore-worker"), s.database, s.host, QString::number(s.port), s.user, file});
        const QString waiting = landed ? QStringLiteral("SELECT COUNT(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database AND d.datname = current_database() "
                                                        "WHERE NOT l.granted AND l.relation = to_regclass('receiptinfo')")
                                       : QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                        "AND application_name LIKE 'marlo restore %' AND wait_event_type = 'Lock'");
        bool waits = false;
        for (int i = 0; i < 3000 && !waits && restoring.state() != QProcess::NotRunning; ++i) {
            waits = c->scalar(waiting).toInt() > 0;
            if (!waits)
                restoring.waitForFinished(20);
        }
        if (!waits)
            restoring.kill();
        QVERIFY2(waits, restoring.readAllStandardError().constData());
        if (landed)   // pg_restore's rows are in: the later account is gone
            QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110009")).toInt(), 0);
        restoring.kill();
        QVERIFY(restoring.waitForFinished());
        // The dead desk's own session has gone (landed: it still waits for the reader, alive).
        for (int i = 0; i < 3000 && !landed && c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database AND d.datname = current_database() "
                                                                                   "WHERE l.locktype = 'advisory'")).toInt() > 0; ++i)
            QThread::msleep(20);

        KelvoSecurity &login = KelvoSecurity::instance();
        login.useConnection(desk.get());
        QString why;
        const bool early = login.Authenticate(QStringLiteral("admin"), password, &why);
        login.useConnection(nullptr);
        QVERIFY(!early);
        QCOMPARE(why, QString::fromLatin1(schema::kRestoringText));
        holder->rollback();
        // The restore ends on the server; until then every login is told to wait.
        login.useConnection(desk.get());
        bool in = false;
        for (int i = 0; i < 3000 && !in; ++i) {
            in = login.Authenticate(QStringLiteral("admin"), password, &why);
            if (!in) {
                QCOMPARE(why, QString::fromLatin1(schema::kRestoringText));
                QThread::msleep(20);
            }
        }
        login.useConnection(nullptr);
        QVERIFY(in);

        QVERIFY(!schema::restoreStamp(*c).startsWith(QLatin1String("restore ")));
        QVERIFY2(differences(full, schema::readCatalogue(*c)).isEmpty(), qPrintable(differences(full, schema::readCatalogue(*c))));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110009")).toInt(), landed ? 0 : 1);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM ReceiptInfo")).toInt(), landed ? 0 : 1);
        QVERIFY2(testsupport::accountDaysDifferences(*c).isEmpty(), qPrintable(testsupport::accountDaysDifferences(*c).join('\n')));
        QString refused;
        try {
            const testdb::FixtureWrite fixture;
            before->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110010, 'B')"));
        } catch (const db::Error &e) {
            refused = e.message();
        }
        QCOMPARE(refused, landed ? QString::fromLatin1(schema::kRestoredText) : QString());
        {
            const testdb::FixtureWrite fixture;
            desk->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110012, 'after')"));
        }
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo IN (110010, 110012)")).toInt(), landed ? 1 : 2);
    }

    // A damaged backup is named as the user chose it and called damaged; nothing is changed.
    void damagedBackupIsNamedAndRefused_data()
    {
        QTest::addColumn<int>("cut");   // bytes cut from the end; -1: half of it; 0: a file of no database
        QTest::newRow("cut by 100 bytes") << 100;
        QTest::newRow("cut by a page") << 4096;
        QTest::newRow("cut in half") << -1;
        QTest::newRow("no database") << 0;
    }
    void damagedBackupIsNamedAndRefused()
    {
        if (!c->isSQLite())
            QSKIP("pg_restore reads its own archives");
        QFETCH(int, cut);
        // Enough pages that a cut takes rows away.
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("CREATE TABLE Filler (ID INTEGER PRIMARY KEY, Body VARCHAR(200))"));
            for (int i = 0; i < 200; ++i)
                c->exec(QStringLiteral("INSERT INTO Filler (Body) VALUES (?)"), {QString(180, QLatin1Char('a' + i % 26))});
        }
        someData();
        const QString file = QDir(folder).filePath(QStringLiteral("O'Brien's cut.bak"));
        backup::backUpDatabase(*c, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (cut == 0)
            f.write(QByteArray(8192, 'x'));
        else
            QVERIFY(f.resize(cut < 0 ? f.size() / 2 : f.size() - cut));
        f.close();
        c = &testdb::fresh();
        const QStringList before = snapshot();
        MessageAnswerer answers;
        QVERIFY(!testdb::asPress([&] { return DatabaseRestore(*c, QStringLiteral("ALLOWED")).run(file); }));
        const QString text = answers.last().text;
        QVERIFY2(text.startsWith(QStringLiteral("Error# 0\n\nThe backup file %1 is damaged, so it cannot be restored; the database was not changed.")
                                     .arg(QDir::toNativeSeparators(file))),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("restore.db")) && !text.contains(QStringLiteral("earlier version")), qPrintable(text));
        QCOMPARE(snapshot(), before);
    }

    void backupDevice_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("file");   // "" when refused
        QTest::newRow("plain") << "Hotel" << "Hotel.bak";
        QTest::newRow("own extension") << "Hotel.dump" << "Hotel.dump";
        QTest::newRow("apostrophe") << "O'Brien" << "O'Brien.bak";
        QTest::newRow("path") << "../etc/x" << "";
        QTest::newRow("blank") << "  " << "";
    }
    void backupDevice()
    {
        QFETCH(QString, alias);
        QFETCH(QString, file);
        QString problem;
        const QString path = backup::backupFilePath(alias, &problem);
        QCOMPARE(path.isEmpty(), file.isEmpty());
        if (!file.isEmpty())
            QCOMPARE(path, QDir(folder).filePath(file));
        else
            QVERIFY(!problem.isEmpty());
    }

    // A new database has no configuration row: the default device applies, and each backup
    // is a new file, so the first one can still be restored.
    void newDatabaseBacksUpTwiceUnderTheDefaultName()
    {
        testsupport::grantAllRights({QStringLiteral("mnuUtilBackupDatabase")});
        MessageAnswerer answers;
        frm_BackUpDB w;
        w.show();
        auto *device = w.findChild<QComboBox *>(QStringLiteral("Cbo_BackUpDevice"));
        QCOMPARE(device->currentText(), QString::fromLatin1(backup::kDefaultDevice));
        w.findChild<QPushButton *>(QStringLiteral("cmd_Ok"))->click();
        QCOMPARE(backups().size(), 1);
        const QString first = QDir(folder).filePath(backups().first());
        QVERIFY(answers.last().text.endsWith(QDir::toNativeSeparators(first)));
        QVERIFY(backups().first().startsWith(QStringLiteral("Hotel Data ")));
        QVERIFY(backups().first().endsWith(QStringLiteral(".bak")));

        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle) VALUES (110009, 'later')"));
        }
        w.show();
        w.findChild<QPushButton *>(QStringLiteral("cmd_Ok"))->click();
        QCOMPARE(backups().size(), 2);

        QVERIFY(testdb::asPress([&] { return DatabaseRestore(*c, QStringLiteral("ALLOWED")).run(first); }));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 110009")).toInt(), 0);

        answers.clear();
        device->setCurrentText(QStringLiteral("  "));
        w.findChild<QPushButton *>(QStringLiteral("cmd_Ok"))->click();
        QCOMPARE(answers.last().text, QStringLiteral("Please. Select A Valid Back Up Device From Combo Box....."));
        QCOMPARE(backups().size(), 2);
    }

    void datedNames()
    {
        const QDateTime at(QDate(2026, 12, 14), QTime(14, 30, 5));
        QCOMPARE(backup::datedBackupPath(QStringLiteral("Hotel"), at), QDir(folder).filePath(QStringLiteral("Hotel 2026-12-14 143005.bak")));
        QCOMPARE(backup::datedBackupPath(QStringLiteral("Hotel.dump"), at), QDir(folder).filePath(QStringLiteral("Hotel 2026-12-14 143005.dump")));
        QVERIFY(QDir().mkpath(folder));
        QFile taken(QDir(folder).filePath(QStringLiteral("Hotel 2026-12-14 143005.bak")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QCOMPARE(backup::datedBackupPath(QStringLiteral("Hotel"), at), QDir(folder).filePath(QStringLiteral("Hotel 2026-12-14 143005 (2).bak")));
        QVERIFY(backup::datedBackupPath(QStringLiteral("../x"), at).isEmpty());
    }

    void captionsAsGiven()
    {
        MessageAnswerer answers;
        frm_BackUpDB backupWindow;
        backupWindow.show();
        QCOMPARE(backupWindow.windowTitle(), QStringLiteral(" Back Up DataBase"));
        QCOMPARE(backupWindow.findChild<QStatusBar *>(QStringLiteral("StatusBar1"))->currentMessage(),
                 QStringLiteral("Please Select The One of Backup Option."));
        frm_RestoreDB restoreWindow;
        QCOMPARE(restoreWindow.windowTitle(), QString(52, QLatin1Char(' ')) + QStringLiteral("- Restore Utility -"));
    }

    void restoreWindowFiltersByThePatternBox()
    {
        QString seenFilter, seenFolder;
        frm_RestoreDB::setFileDialogHook([&](const QString &start, const QString &filter) {
            seenFolder = start;
            seenFilter = filter;
            return QDir(folder).filePath(QStringLiteral("Hotel Data.bak"));
        });
        MessageAnswerer answers;
        frm_RestoreDB w;
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("txt_extension"))->text(), QStringLiteral("*.Bak*"));
        w.findChild<QPushButton *>(QStringLiteral("cmd_Browse"))->click();
        QCOMPARE(seenFolder, folder);
        QCOMPARE(seenFilter, QStringLiteral("*.Bak* (*.[Bb][Aa][Kk]*)"));
        QCOMPARE(QDir::fromNativeSeparators(w.findChild<QLineEdit *>(QStringLiteral("File"))->text()), backupFile());
        frm_RestoreDB::setFileDialogHook({});
        QCOMPARE(backup::caseInsensitivePattern(QStringLiteral("x?.Db")), QStringLiteral("[Xx]?.[Dd][Bb]"));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--restore-worker") == 0) {
        QCoreApplication app(argc, argv);
        return restoreWorker(app.arguments().mid(2));
    }
    MARLO_TEST_APPLICATION app(argc, argv);
    TestBackup tc;
    return testdb::runOnEngines(&tc, argc, argv);
}
#include "tst_backup.moc"

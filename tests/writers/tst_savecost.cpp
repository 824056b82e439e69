// What a save costs the database, each kind saved as its window's Save makes it (through its
// write gate, with the login's rights), with the program's guard on: saved twice, the second save
// compiles no statement again (the engine's read-only mode kept without expiring what was
// prepared), and sends no more statements than 443327d's same save sent, counted where they leave
// the program, so that one the database layer sends past its observer counts too.

#include "core/writepass.h"
#include "desksaves.h"
#include "schema.h"
#include "testdb.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The statements `run` sends on the connection: SQLite's trace of each statement begun (not the
// statements of the triggers they fire), PostgreSQL's trace of the client's messages (each simple
// query and each execution of a prepared one).
QStringList statementsSent(db::Connection &c, const std::function<void()> &run)
{
    const QVariant handle = c.database().driver()->handle();
    void *native = *static_cast<void *const *>(handle.constData());
    QStringList sent;
    if (c.isSQLite()) {
        auto *engine = static_cast<sqlite3 *>(native);
        sqlite3_trace_v2(engine, SQLITE_TRACE_STMT,
                         [](unsigned, void *out, void *, void *text) {
                             const char *sql = static_cast<const char *>(text);
                             if (qstrncmp(sql, "--", 2) != 0)
                                 static_cast<QStringList *>(out)->append(QString::fromUtf8(sql));
                             return 0;
                         },
                         &sent);
        const auto off = qScopeGuard([engine] { sqlite3_trace_v2(engine, 0, nullptr, nullptr); });
        run();
        return sent;
    }
    auto *pg = static_cast<PGconn *>(native);
    QTemporaryFile file;
    if (!file.open())
        qFatal("no file for the client's trace");
    FILE *trace = fdopen(dup(file.handle()), "w");
    PQtrace(pg, trace);
    PQsetTraceFlags(pg, PQTRACE_SUPPRESS_TIMESTAMPS);
    {
        const auto off = qScopeGuard([pg, trace] {
            PQuntrace(pg);
            std::fclose(trace);
        });
        run();
    }
    QFile lines(file.fileName());
    if (!lines.open(QIODevice::ReadOnly))
        qFatal("the client's trace cannot be read");
    while (!lines.atEnd()) {
        const QList<QByteArray> fields = lines.readLine().split('\t');
        if (fields.size() > 2 && fields.at(0) == "F" && (fields.at(2) == "Query" || fields.at(2).startsWith("Execute")))
            sent << QString::fromUtf8(fields.mid(2).join('\t')).trimmed();
    }
    return sent;
}

// The statements 443327d's second save of each kind sent, counted by this test's saves run
// against its code.
struct Bound {
    const char *kind;
    int sqlite, postgres;
};
constexpr Bound kBounds[] = {
    {"CI", 12, 13}, {"CS", 17, 15}, {"SI", 17, 15}, {"CO", 34, 33}, {"CR", 14, 12}, {"JV", 14, 12}, {"PI", 19, 17},
};

} // namespace

class TestSaveCost : public QObject {
    Q_OBJECT

private slots:
    void secondSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("bound");
        for (const Bound &b : kBounds)
            QTest::newRow(b.kind) << QString::fromLatin1(b.kind) << (testdb::isPostgres() ? b.postgres : b.sqlite);
    }
    void secondSave()
    {
        QFETCH(QString, kind);
        QFETCH(int, bound);
        db::Connection *made = &testdb::freshEmpty();
        {
            const db::WritePass fixture;
            schema::create(*made);
            desksaves::prepareDatabase(*made);
        }
        db::Connection &c = *made;
        desksaves::configure(c.scalar(QStringLiteral("SELECT MIN(SessionID) FROM SessionInfo WHERE CurrentSession = 1")).toInt());
        QString why;
        {
            const db::WritePass fixture;
            QVERIFY2(desksaves::logIn(c, &why), qPrintable(why));
        }
        desksaves::Desk desk = desksaves::deskOf(c, 0, 0);
        std::function<void(int)> save;
        {
            const db::WritePass fixture;
            save = desksaves::prepareKind(desk, kind, 2);
        }
        // The window's opening reads its key's rights before any press: the key's place is known.
        desksaves::saveAsItsWindow(c, kind, [] {});
        desksaves::saveAsItsWindow(c, kind, [&] { save(0); });
        const qint64 prepared = c.statementsPrepared();
        const QStringList sent = statementsSent(c, [&] { desksaves::saveAsItsWindow(c, kind, [&] { save(1); }); });
        QCOMPARE(c.statementsPrepared() - prepared, 0);
        QVERIFY2(sent.size() <= bound, qPrintable(QStringLiteral("%1 statements sent, %2 at most:\n%3")
                                                      .arg(sent.size()).arg(bound).arg(sent.join(QLatin1Char('\n')))));
    }
};

MARLO_DB_TEST_MAIN(TestSaveCost)
#include "tst_savecost.moc"

// What a save costs the database, each kind saved as its window's Save makes it (through its
// write gate, with the login's rights), with the program's guard on: saved twice, the second save
// compiles no statement again but the transaction's own (the engine's read-only mode kept without
// expiring what was prepared; SQLite's own count), and sends no more than 443327d's same save sent,
// counted where it leaves the program on every connection open or opened meanwhile (on PostgreSQL
// every message of the client), so that one the database layer sends past its observer, or on a
// connection of its own, counts too.

#include "core/writepass.h"
#include "desksaves.h"
#include "schema.h"
#include "testdb.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// What leaves the program while a save runs, on every connection open then or opened meanwhile.
struct Sent {
    // SQLite: each statement begun (not those of the triggers they fire); PostgreSQL: each simple
    // query and each execution of a prepared one.
    QStringList statements;
    // PostgreSQL: every message the client sends (Parse, Bind, Sync, ...), each a part of a round trip.
    QStringList messages;
    // SQLite: each statement SQLite compiled, by its own counters: run for the first time since it was
    // prepared, or prepared again behind a statement kept.
    QStringList compiled;
    int connectionsOpened = 0;
    QString text() const
    {
        return QStringLiteral("connections opened: %1\nstatements:\n%2\nmessages:\n%3\ncompiled:\n%4")
            .arg(connectionsOpened)
            .arg(statements.join(QLatin1Char('\n')), messages.join(QLatin1Char('\n')), compiled.join(QLatin1Char('\n')));
    }
};

// Traces every connection the layer has open, and each it opens, until finished: SQLite's trace of
// each statement begun with the statement's own counters, PostgreSQL's trace of the client's messages.
class Watch {
public:
    Watch()
    {
        for (db::Connection *c : db::Connection::openConnections())
            attach(*c);
        db::Connection::setOpenObserver([this](db::Connection &c) {
            {
                const std::lock_guard<std::mutex> hold(m_lock);
                ++m_sent.connectionsOpened;
            }
            attach(c);
        });
    }
    ~Watch() { finish(); }

    Sent finish()
    {
        if (m_done)
            return m_sent;
        m_done = true;
        db::Connection::setOpenObserver({});
        const QList<db::Connection *> open = db::Connection::openConnections();
        for (Traced &t : m_traced) {
            // One closed meanwhile traces nothing more; its handle is gone.
            const bool stillOpen = open.contains(t.connection) && nativeOf(*t.connection) == t.native;
            if (t.file) {
                if (stillOpen)
                    PQuntrace(static_cast<PGconn *>(t.native));
                std::fclose(t.trace);
                readMessages(*t.file);
                continue;
            }
            if (!stillOpen)
                continue;
            auto *engine = static_cast<sqlite3 *>(t.native);
            sqlite3_trace_v2(engine, 0, nullptr, nullptr);
            for (sqlite3_stmt *s = sqlite3_next_stmt(engine, nullptr); s; s = sqlite3_next_stmt(engine, s)) {
                const int before = t.reprepared.value(s, -1);
                for (int n = std::max(before, 0); before >= 0 && n < sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0); ++n)
                    m_sent.compiled << QStringLiteral("(prepared again) ") + QString::fromUtf8(sqlite3_sql(s));
            }
        }
        return m_sent;
    }

private:
    struct Traced {
        db::Connection *connection;
        void *native;
        QHash<sqlite3_stmt *, int> reprepared;      // SQLite: the statements kept, by their count
        std::unique_ptr<QTemporaryFile> file;       // PostgreSQL: the client's trace
        FILE *trace = nullptr;
    };

    static void *nativeOf(db::Connection &c)
    {
        const QVariant handle = c.database().driver()->handle();
        return handle.isValid() && handle.constData() ? *static_cast<void *const *>(handle.constData()) : nullptr;
    }

    static int statementBegun(unsigned, void *watch, void *statement, void *text)
    {
        const char *sql = static_cast<const char *>(text);
        if (qstrncmp(sql, "--", 2) == 0)
            return 0;
        auto *w = static_cast<Watch *>(watch);
        const std::lock_guard<std::mutex> hold(w->m_lock);
        w->m_sent.statements << QString::fromUtf8(sql);
        if (sqlite3_stmt_status(static_cast<sqlite3_stmt *>(statement), SQLITE_STMTSTATUS_RUN, 0) == 0)
            w->m_sent.compiled << QString::fromUtf8(sql);
        return 0;
    }

    void attach(db::Connection &c)
    {
        Traced t{&c, nativeOf(c), {}, {}, nullptr};
        if (c.isSQLite()) {
            auto *engine = static_cast<sqlite3 *>(t.native);
            for (sqlite3_stmt *s = sqlite3_next_stmt(engine, nullptr); s; s = sqlite3_next_stmt(engine, s))
                t.reprepared.insert(s, sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0));
            sqlite3_trace_v2(engine, SQLITE_TRACE_STMT, &Watch::statementBegun, this);
        } else {
            t.file = std::make_unique<QTemporaryFile>();
            if (!t.file->open())
                qFatal("no file for the client's trace");
            t.trace = fdopen(dup(t.file->handle()), "w");
            PQtrace(static_cast<PGconn *>(t.native), t.trace);
            PQsetTraceFlags(static_cast<PGconn *>(t.native), PQTRACE_SUPPRESS_TIMESTAMPS);
        }
        const std::lock_guard<std::mutex> hold(m_lock);
        m_traced.push_back(std::move(t));
    }

    void readMessages(const QTemporaryFile &file)
    {
        QFile lines(file.fileName());
        if (!lines.open(QIODevice::ReadOnly))
            qFatal("the client's trace cannot be read");
        while (!lines.atEnd()) {
            const QList<QByteArray> fields = lines.readLine().split('\t');
            if (fields.size() < 3 || fields.at(0) != "F")
                continue;
            const QString message = QString::fromUtf8(fields.mid(2).join('\t')).trimmed();
            m_sent.messages << message;
            if (fields.at(2) == "Query" || fields.at(2).startsWith("Execute"))
                m_sent.statements << message;
        }
    }

    std::mutex m_lock;
    std::vector<Traced> m_traced;
    Sent m_sent;
    bool m_done = false;
};

// The statements 443327d's second save of each kind sent, counted by this test's saves run
// against its code.
struct Bound {
    const char *kind;
    int sqlite, postgres;
};
constexpr Bound kBounds[] = {
    {"CI", 12, 13}, {"CS", 17, 15}, {"SI", 17, 15}, {"CO", 34, 33}, {"CR", 14, 12}, {"JV", 14, 12}, {"PI", 19, 17},
};

// SQLite compiles the transaction's BEGIN and COMMIT at each save: statements without values run
// plain. Every other statement stays prepared.
constexpr qsizetype kCompiledEachSave = 2;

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
        Sent sent;
        {
            Watch watch;
            desksaves::saveAsItsWindow(c, kind, [&] { save(1); });
            sent = watch.finish();
        }
        QCOMPARE(c.statementsPrepared() - prepared, 0);
        // PostgreSQL: every message the client sends, each a round trip's part (the program sends a
        // statement as one simple query); SQLite: every statement begun.
        const qsizetype counted = testdb::isPostgres() ? sent.messages.size() : sent.statements.size();
        QVERIFY2(counted <= bound, qPrintable(QStringLiteral("%1 sent, %2 at most:\n%3").arg(counted).arg(bound).arg(sent.text())));
        QVERIFY2(sent.compiled.size() <= kCompiledEachSave,
                 qPrintable(QStringLiteral("%1 compiled, %2 at most:\n%3").arg(sent.compiled.size()).arg(kCompiledEachSave).arg(sent.text())));
    }
};

MARLO_DB_TEST_MAIN(TestSaveCost)
#include "tst_savecost.moc"

// What a save costs the database, each kind saved as its window's Save makes it (through its
// write gate, with the login's rights), with the program's guard on: saved twice, the second save
// compiles no statement again but the transaction's own (the engine's read-only mode kept without
// expiring what was prepared; SQLite's own count), and sends no more than 443327d's same save sent,
// counted where it leaves the program on every connection open or opened meanwhile (on PostgreSQL
// every message of the client), so that one the database layer sends past its observer, or on a
// connection of its own, counts too. Every connection the process holds to the save's database,
// however opened (the file's descriptors on SQLite, the server's sessions of this process's sockets
// on PostgreSQL), is one the layer knows and so is counted.

#include "core/writepass.h"
#include "desksaves.h"
#include "schema.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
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

// The connections the process holds to the save's database, however they were opened: SQLite, the
// descriptors open on its file; PostgreSQL, the local ports of the process's sockets (the server
// then says which of them are sessions of this database).
class Held {
public:
    explicit Held(db::Connection &c)
        : m_sqlite(c.isSQLite()), m_file(m_sqlite ? QFileInfo(c.database().databaseName()).canonicalFilePath() : QString())
    {
        if (m_sqlite && m_file.isEmpty())
            qFatal("the save's database is no file");
    }

    // Taken at any moment of the save: reads only what the kernel shows of this process.
    void look()
    {
        const QDir fds(QStringLiteral("/proc/self/fd"));
        QSet<QString> sockets;
        int onFile = 0;
        for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString link = QString::fromLocal8Bit(readLink(fd.absoluteFilePath()));
            if (m_sqlite && link == m_file)
                ++onFile;
            else if (link.startsWith(QLatin1String("socket:[")))
                sockets.insert(link.mid(8, link.size() - 9));
        }
        m_mostOnFile = std::max(m_mostOnFile, onFile);
        if (!m_sqlite)
            for (const char *table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
                QFile f(QString::fromLatin1(table));
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                f.readLine();
                while (!f.atEnd()) {
                    const QStringList fields = QString::fromLatin1(f.readLine()).simplified().split(QLatin1Char(' '));
                    if (fields.size() > 9 && sockets.contains(fields.at(9)))
                        m_ports.insert(fields.at(1).section(QLatin1Char(':'), -1).toInt(nullptr, 16));
                }
            }
    }

    // The most connections to the database seen at once (SQLite) or every session of this database
    // from the process's sockets (PostgreSQL, asked of the server on `c` after the save).
    int count(db::Connection &c) const
    {
        if (m_sqlite)
            return m_mostOnFile;
        int n = 0;
        const Recordset rs = c.query(QStringLiteral("SELECT client_port FROM pg_stat_activity WHERE datname = current_database()"));
        for (int r = 0; r < rs.rowCount(); ++r)
            n += m_ports.contains(int(rs.integer(r, QStringLiteral("client_port")))) ? 1 : 0;
        return n;
    }

    // The connections the database layer has open to the same database.
    static int known(db::Connection &c)
    {
        int n = 0;
        for (db::Connection *o : db::Connection::openConnections())
            n += o->isSQLite() == c.isSQLite() && o->database().databaseName() == c.database().databaseName()
                         && o->database().hostName() == c.database().hostName() && o->database().port() == c.database().port()
                     ? 1
                     : 0;
        return n;
    }

private:
    static QByteArray readLink(const QString &path)
    {
        char buffer[512];
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
        return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
    }

    bool m_sqlite;
    QString m_file;
    int m_mostOnFile = 0;
    QSet<int> m_ports;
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
        Held holding(c);
        holding.look();
        {
            Watch watch;
            desksaves::saveAsItsWindow(c, kind, [&] {
                save(1);
                holding.look();
            });
            sent = watch.finish();
        }
        holding.look();
        QCOMPARE(c.statementsPrepared() - prepared, 0);
        // PostgreSQL: every message the client sends, each a round trip's part (the program sends a
        // statement as one simple query); SQLite: every statement begun.
        const qsizetype counted = testdb::isPostgres() ? sent.messages.size() : sent.statements.size();
        QVERIFY2(counted <= bound, qPrintable(QStringLiteral("%1 sent, %2 at most:\n%3").arg(counted).arg(bound).arg(sent.text())));
        QVERIFY2(sent.compiled.size() <= kCompiledEachSave,
                 qPrintable(QStringLiteral("%1 compiled, %2 at most:\n%3").arg(sent.compiled.size()).arg(kCompiledEachSave).arg(sent.text())));
        // Every connection to the database is one the layer traced: none opened round it (the save's
        // own is seen, so the look reaches them).
        const int held = holding.count(c), known = Held::known(c) + sent.connectionsOpened;
        QVERIFY2(held >= 1 && held <= known, qPrintable(QStringLiteral("%1 connections to the database, %2 of them the layer's").arg(held).arg(known)));
    }
};

MARLO_DB_TEST_MAIN(TestSaveCost)
#include "tst_savecost.moc"

#pragma once
// The database layer every part of the program goes through: bound values only, rows in
// memory, one transaction guard, and the few differences between SQLite and PostgreSQL.
#include "recordset.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

class QSqlQuery;

namespace db {

enum class Dialect { SQLite, PostgreSQL };

// A failed statement: what was run and what the driver said.
class Error : public std::runtime_error {
public:
    Error(const QString &message, const QString &statement = {}, const QString &driverText = {}, bool lost = false);
    QString message() const { return m_message; }       // for the user: the driver's description
    QString statement() const { return m_statement; }
    QString driverText() const { return m_driverText; }
    // The connection to the server was lost; the next statement outside a transaction connects again.
    bool connectionLost() const { return m_lost; }
private:
    QString m_message, m_statement, m_driverText;
    bool m_lost = false;
};

// An update found the row it is to write over changed since the program read it (another desk
// saved it meanwhile).
class RowChanged : public Error {
public:
    using Error::Error;
};
// Throws RowChanged with the records' message (a row changed on another desk since it was read).
[[noreturn]] void changedSinceRead();

// A write refused by the decision its write gate made inside the write's transaction (the login's
// rights as they are there): the user is told the gate's words under its title; nothing is written.
class WriteRefused : public Error {
public:
    WriteRefused(const QString &message, const QString &title) : Error(message), m_title(title) {}
    QString title() const { return m_title; }
private:
    QString m_title;
};

// The server undid the transaction because another desk wrote the same rows at the same moment
// (a deadlock or a serialization failure). Nothing of it remains; run again, it is expected to pass.
class WriteConflict : public Error {
public:
    using Error::Error;
};

// What the user reads when such a conflict is left after the tries.
inline constexpr const char *kWriteConflictText =
    "Another workstation was writing the same records at the same moment, so nothing has been changed.\n"
    "Please try again.";

// What the user reads when the database server cannot be reached.
inline constexpr const char *kConnectionLostText =
    "The connection to the database server has been lost.\n"
    "Please try again when the server is running again.";

struct Settings {
    QString driver = QStringLiteral("QSQLITE");   // QSQLITE or QPSQL
    QString file;                                 // SQLite: the database file
    QString host, database, user;                 // PostgreSQL; the password comes from libpq (~/.pgpass)
    int port = 5432;
    QString password;                             // tests only; never stored in settings

    // A PostgreSQL server from "host=... port=... user=... [dbname=...]" (the form the test
    // script hands to tests and benchmarks in MARLO_TEST_PG); the database defaults to "postgres".
    static Settings postgresFromKeywords(const QString &keywords);
};

class Connection {
public:
    // Opens (creating a SQLite file when missing). Throws Error naming the database on failure.
    static Connection *open(const Settings &s, const QString &connectionName = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Dialect dialect() const { return m_dialect; }
    bool isSQLite() const { return m_dialect == Dialect::SQLite; }
    QSqlDatabase database() const;
    QString connectionName() const { return m_name; }
    // "local <file>" for SQLite, the host for PostgreSQL.
    QString serverName() const;
    const Settings &settings() const { return m_settings; }

    // Statements. Values are bound by position ('?'); QDate/QDateTime become canonical
    // timestamps, Decimal its exact text, bool 0/1. All throw Error.
    int exec(const QString &sql, const QVariantList &params = {});        // rows affected
    Recordset query(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {}, const QVariant &ifNone = {});
    // INSERT ... RETURNING keyColumn; the new key.
    qint64 insertReturning(const QString &insertSql, const QVariantList &params, const QString &keyColumn);
    // Runs a script of statements separated by ';' at line ends (no bound values).
    void execScript(const QString &script);

    // Transactions: prefer the Transaction guard below.
    void begin(bool write = true);
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    // PostgreSQL: how long connecting again to a lost server waits for it to answer, in seconds
    // (0: the driver's own wait, without end for a server that takes the call and says nothing).
    void setReconnectWait(int seconds);
    int reconnectWait() const { return m_reconnectWait; }
    // The rows this transaction holds already through holdReferencedRows and holdReferencedValues,
    // by "table.keyColumn" (and ".column" with the values read): not asked for again until a
    // statement may change them.
    struct HeldRows {
        QHash<QString, QSet<qint64>> keys;
        QHash<QString, QHash<qint64, QVariant>> values;
        bool isEmpty() const { return keys.isEmpty() && values.isEmpty(); }
    };
    HeldRows &heldRows() { return m_held; }
    // Serialises a piece of work (such as taking the next code of a table) between desks for the
    // rest of the current writing transaction; SQLite's writing transaction already does.
    void lockForTransaction(const QString &name);
    // Runs inside every writing transaction just before it commits, and around a statement that
    // writes outside one; a throw refuses the write and nothing of it stays. The login sets it, so
    // that a desk learns the database was restored since (empty: none).
    using WriteCheck = std::function<void(Connection &)>;
    void setWriteCheck(WriteCheck check) { m_writeCheck = std::move(check); }
    bool hasWriteCheck() const { return bool(m_writeCheck); }
    // Outside a transaction or inside a writing one: runs the check as a commit would (a write
    // refused for what it found says first that the database was restored since).
    void runWriteCheck();
    // SQLite: switches the file to write-ahead logging, so that desks read while one writes.
    // A new file gets it at open; a file with contents once it is known to be ours.
    void useWriteAheadLog();
    // SQLite: a compact copy of the database into `file` (VACUUM INTO); the database itself is
    // not written, so it needs no pass.
    void copyInto(const QString &file);

    // SQLite: checks the whole file (fileDamage) on a connection of its own in another thread, so
    // that a start does not wait for a read of the whole file. Until the check has passed, every
    // write on this connection waits for it, and is refused with the damaged file's message when
    // it failed. Nothing on PostgreSQL.
    void checkFileMeanwhile();
    // Waits for that check (returns at once when none is pending or it passed); throws Error
    // saying the file is damaged, or in use when it could not be read.
    void awaitFileCheck();
    // True while that check still reads the file (a caller with a window keeps it painting meanwhile).
    bool fileCheckRunning() const;
    // Tests: runs in the check's thread before it reads, to hold it as a large file would.
    static void setFileCheckPause(std::function<void()> pause);

    // Dialect helpers.
    bool tableExists(const QString &table);
    QStringList columns(const QString &table);           // as the schema spells them
    QString quoteName(const QString &name) const;        // a checked identifier, quoted
    // " FOR <lock>" (UPDATE, NO KEY UPDATE, SHARE, KEY SHARE) where a row lock holds something:
    // on PostgreSQL inside a writing transaction, until its commit. Elsewhere empty: SQLite's
    // writing transaction holds the whole file, and outside a write a read is plain (a read-only
    // session refuses a row lock, which would end with the statement anyway).
    QString rowLock(const char *lock) const;
    // The statement fragment "UPPER(TRIM(col)) = UPPER(TRIM(?))": compare without letter case.
    static QString sameText(const QString &column);
    // An amount expression as SQL compares it: rounded to four places, so that sums of binary
    // floating-point amounts on SQLite (0.1 + 0.1 + 0.1 - 0.3) compare as the exact sums do.
    static QString amount(const QString &expression);
    // The database server's current local time, for stamps that several desks must order alike:
    // in the server's zone whatever a session sets.
    QString serverNow() const;
    // Current date and time as the engine's canonical form (bound from the program, not the server).
    static QVariant bindValue(const QVariant &v);

    // Tests: every connection open now, and a call as each opens (and opens again after a loss),
    // before its first statement, in the thread that opens it; empty: none. A test counting what a
    // save sends sees every connection, not only the save's own.
    using OpenObserver = std::function<void(Connection &)>;
    static QList<Connection *> openConnections();
    static void setOpenObserver(OpenObserver observer);

    // Sees every statement before it runs (tests explain what the routines run); empty: none.
    using StatementObserver = std::function<void(const QString &sql, const QVariantList &params)>;
    void setStatementObserver(StatementObserver observer) { m_observer = std::move(observer); }
    // Statements compiled so far: those this layer prepared, and those the engine prepared again
    // behind a statement kept prepared (SQLite's count). A save's statements are kept, so the
    // second save of a kind adds none. Statements without values that are not read (BEGIN,
    // COMMIT) run unprepared and are not counted.
    qint64 statementsPrepared() const;

private:
    Connection(const QString &name, const Settings &s, Dialect d);
    // The query that ran; valid until the next statement. The caller finishes it after reading.
    QSqlQuery &prepareAndRun(const QString &sql, const QVariantList &params, bool own = false);
    QSqlQuery &run(const QString &sql, const QVariantList &params, bool own);
    // After a failed statement on PostgreSQL: whether the server is gone (a probe fails too).
    bool lostConnection();
    // Opens the connection again outside a transaction; throws the lost-connection Error.
    void reconnect(const QString &sql);
    void setUp();   // per-connection settings, after every open
    // While the program guards its writes (writepass.h), the engine refuses every write outside a
    // writing transaction begun under a pass: on SQLite its commit hook refuses to commit a write
    // no such transaction holds (query_only would make every statement be compiled again at each
    // switch), on PostgreSQL read-only transactions by default. Brought to the guard's state
    // outside a transaction.
    void keepReadOnly();
    void setReadOnly(bool on);
    void endWrite();     // the writing transaction ended: read-only again
    void runPlain(const QString &sql);
    // The layer's own statements (transaction control with its mode) pass the check below.
    void execOwn(const QString &sql);
    // Ends a statement; throws when the engine refused the write it committed as it ended.
    void finish(QSqlQuery &q, const QString &sql, bool own = false);
    // Throws when `sql` would change the engine's read-only mode, which only this layer sets.
    void refuseModeChange(const QString &sql) const;
    // PostgreSQL: after a statement, the session's default as the server reports it (no round
    // trip); a statement that turned it off is refused and the mode put back.
    void checkModeKept(const QString &sql);
    static int commitHook(void *connection);
    struct Statements;
    std::unique_ptr<Statements> m_statements;   // prepared once per text, reused on this connection
    struct FileCheck;
    std::shared_ptr<FileCheck> m_fileCheck;     // pending or failed; none once passed
    StatementObserver m_observer;
    WriteCheck m_writeCheck;
    QString m_name;
    Settings m_settings;
    Dialect m_dialect;
    int m_depth = 0;
    HeldRows m_held;             // emptied when the outermost transaction begins
    bool m_writing = false;      // the outermost transaction was begun for writing
    bool m_rollbackOnly = false;
    int m_reconnectWait = 0;
    bool m_broken = false;       // lost inside a transaction, or not yet back
    bool m_readOnly = false;     // the engine refuses writes outside a pass's writing transaction
    bool m_opened = false;       // and this writing transaction may write
    bool m_hookRefused = false;  // SQLite's commit hook refused the last commit
    void *m_native = nullptr;    // the engine's handle (PostgreSQL: for the reported mode)
    qint64 m_prepared = 0;
    friend class Transaction;
};

// Begins on construction (BEGIN IMMEDIATE on SQLite for a writing transaction); rolls back
// on destruction unless committed. Nested guards join the outer transaction; an inner guard
// that ends uncommitted makes the outer commit fail.
class Transaction {
public:
    explicit Transaction(Connection &c, bool write = true);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    Connection &m_c;
    bool m_done = false;
};

// Runs `write` in a writing transaction of its own and commits it, returning what `write` returns.
// A transaction the server undid for a conflict between desks (WriteConflict) runs again from the
// start a few times, as PostgreSQL advises. Inside a caller's transaction it only joins that one,
// and a conflict ends the caller's transaction.
inline constexpr int kWriteAttempts = 5;
// Before try `attempt` + 1: a short pause of random length, so that the desks do not meet again.
void pauseBeforeRetry(int attempt);
template <typename Write>
auto writeRetried(Connection &c, Write write) -> decltype(write())
{
    const bool joined = c.inTransaction();
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction t(c);
            if constexpr (std::is_void_v<decltype(write())>) {
                write();
                t.commit();
                return;
            } else {
                auto result = write();
                t.commit();
                return result;
            }
        } catch (const WriteConflict &) {
            if (joined || attempt >= kWriteAttempts)
                throw;
        } catch (...) {
            // What the write found (a row gone) may be what a restore since the login left.
            if (!joined)
                c.runWriteCheck();
            throw;
        }
        pauseBeforeRetry(attempt);
    }
}

// Inside a writing transaction, before an update writes over a row: locks the row of `key` and
// checks that each column of `read` (the row as the program read it, any column list of that
// table) still holds the value read. Throws RowChanged when one differs, Error when the row is gone.
// Each check that refuses for a row changed or gone, and holdReferencedRows when a row is gone,
// first runs the connection's write check: a restore since the login is what the desk is told.
void checkRowAsRead(Connection &c, const QString &table, const QString &keyColumn, qint64 key, const Recordset &read);
// Inside a writing transaction, before a delete checks what refers to the row: locks the row of
// `key` until the commit (SQLite's writing transaction holds the whole file already). A writer
// that holds the same row for what it refers to (a stay, an item) waits, then finds it gone.
void holdRow(Connection &c, const QString &table, const QString &keyColumn, qint64 key);
// The same for a table of one row without a key (the settings): the row now against the row
// read, none read meaning none may have been written since. Throws RowChanged.
void checkOnlyRowAsRead(Connection &c, const QString &table, const Recordset &read);
// Inside a writing transaction: whether the row of `key` is still there for the write to refer to.
// PostgreSQL keeps it from being deleted (KEY SHARE) until the commit: a desk deleting it meanwhile
// waits, then finds it referred to.
bool holdReferencedRow(Connection &c, const QString &table, const QString &keyColumn, qint64 key);
// The same for several keys at once: those of `keys` still there, each held as above.
QSet<qint64> holdReferencedRows(Connection &c, const QString &table, const QString &keyColumn, const QList<qint64> &keys);
// Inside a writing transaction: a column of the row of `key` as committed now, for a write that
// depends on its value (an account's nature). PostgreSQL keeps the row from being changed or
// deleted (FOR SHARE) until the commit: a desk changing it meanwhile waits. Null when it is gone.
QVariant holdReferencedValue(Connection &c, const QString &table, const QString &keyColumn, qint64 key, const QString &column);
// The same for several keys in one statement, the rows held in key order (desks holding some of the
// same rows wait in one order): the column's value by key, none for a key whose row is gone.
QHash<qint64, QVariant> holdReferencedValues(Connection &c, const QString &table, const QString &keyColumn, const QList<qint64> &keys,
                                             const QString &column);

// SQLite: the first problem SQLite's quick check finds in the file's pages; empty when the file
// is sound (and always on PostgreSQL, whose server keeps its own files). Throws Error when
// another program keeps the file locked longer than the connection waits.
QString fileDamage(Connection &c);
// At start: throws Error saying so when the SQLite file is read-only (nothing could be saved in
// it) or in use by another program, before anything is written to it.
void checkFileWritable(Connection &c);
// The same, and first whether the file is damaged (a read of the whole file).
void checkDatabaseFile(Connection &c);

// Database files and backups hold guests' identity numbers and password hashes: they are created
// readable by their owner only, in folders only the owner can enter. False when it cannot be done.
bool makePrivateFolder(const QString &folder);   // the missing folders of the path, each owner-only
bool createPrivateFile(const QString &file);     // an empty owner-only file (with its folders) when missing

// Canonical timestamp text "yyyy-MM-dd HH:mm:ss" and back (also reads PostgreSQL's QDateTime).
QString canonical(const QDateTime &dt);
QDateTime toDateTime(const QVariant &v);
QDate toDate(const QVariant &v);

} // namespace db

// The program-wide connection, opened by the login component.
db::Connection &gConnection();
db::Connection *gConnectionPtr();
void setGConnection(db::Connection *c);   // takes no ownership

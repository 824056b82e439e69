#include "db.h"

#include "decimal.h"
#include "writepass.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <atomic>
#include <future>
#include <mutex>
#include <optional>

namespace db {

Error::Error(const QString &message, const QString &statement, const QString &driverText, bool lost)
    : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement),
      m_driverText(driverText), m_lost(lost)
{
}

bool makePrivateFolder(const QString &folder)
{
    QStringList missing;
    for (QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(path);) {
        missing.prepend(path);
        const QString up = QFileInfo(path).absolutePath();
        if (up == path)
            break;
        path = up;
    }
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &path : std::as_const(missing))
        if (!QDir().mkdir(path, ownerOnly) && !QFileInfo(path).isDir())
            return false;
    return QFileInfo(folder).isDir();
}

bool createPrivateFile(const QString &file)
{
    if (QFileInfo::exists(file))
        return true;
    if (!makePrivateFolder(QFileInfo(file).absolutePath()))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return QFileInfo::exists(file);     // made by another process meanwhile
    return true;
}

QString canonical(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime toDateTime(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QDate toDate(const QVariant &v)
{
    return toDateTime(v).date();
}

Settings Settings::postgresFromKeywords(const QString &keywords)
{
    Settings s;
    s.driver = QStringLiteral("QPSQL");
    s.database = QStringLiteral("postgres");
    for (const QString &part : keywords.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        const QString value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host")) s.host = value;
        else if (key == QLatin1String("port")) s.port = value.toInt();
        else if (key == QLatin1String("user")) s.user = value;
        else if (key == QLatin1String("password")) s.password = value;
        else if (key == QLatin1String("dbname")) s.database = value;
    }
    return s;
}

namespace {
// Desks' connections may be opened from several threads at once: each must get a name of its own.
std::atomic<int> &connectionCounter()
{
    static std::atomic<int> n{0};
    return n;
}

// The connections open now, for tests that watch them all.
struct OpenConnections {
    std::mutex lock;
    QList<Connection *> open;
    Connection::OpenObserver observer;
};
OpenConnections &openConnectionList()
{
    static OpenConnections list;
    return list;
}
void opened(Connection &c)
{
    Connection::OpenObserver observer;
    {
        const std::lock_guard<std::mutex> hold(openConnectionList().lock);
        observer = openConnectionList().observer;
    }
    if (observer)
        observer(c);
}

// SQLite's own words for a file another connection keeps locked past the wait, and for a write
// to a file it could open only for reading.
bool inUse(const Error &e)
{
    return e.message().contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
}

bool writeRefused(const Error &e)
{
    return e.message().contains(QLatin1String("attempt to write a readonly database"), Qt::CaseInsensitive);
}

// The file, or the folder SQLite keeps its journals in, cannot be written by this program.
bool notWritable(const QString &file)
{
    const QFileInfo f(file);
    return !f.isWritable() || !QFileInfo(f.absolutePath()).isWritable();
}

Error inUseError(const QString &file, const QString &detail)
{
    return Error(QStringLiteral("The database file \"%1\" is in use by another program, which has kept it locked longer "
                                "than this program waits (%2). Close that program or let it finish, then try again.")
                     .arg(file, detail));
}

Error readOnlyError(const QString &file, const QString &detail)
{
    return Error(QStringLiteral("The database file \"%1\" is read-only: nothing could be saved in it (%2). "
                                "Make the file and its folder writable, or open another database.").arg(file, detail));
}

Error damagedError(const QString &file, const QString &damage)
{
    return Error(QStringLiteral("The database file \"%1\" is damaged (%2). Nothing has been changed in it; "
                                "restore the database from a backup.").arg(file, damage));
}
}

// The quick check running beside the connection: the damage found, or why the file could not be read.
struct Connection::FileCheck {
    struct Outcome {
        QString damage, failure;
    };
    std::future<Outcome> running;
    std::optional<Outcome> outcome;
};

// Statements with bound values stay prepared on the connection and run again with new values:
// on PostgreSQL one round trip instead of prepare, run and deallocate.
struct Connection::Statements {
    QHash<QString, QSqlQuery> prepared;
    std::unique_ptr<QSqlQuery> plain;   // the last statement without values
};

Connection::Connection(const QString &name, const Settings &s, Dialect d)
    : m_name(name), m_settings(s), m_dialect(d)
{
    m_statements = std::make_unique<Statements>();
    const std::lock_guard<std::mutex> hold(openConnectionList().lock);
    openConnectionList().open.append(this);
}

QList<Connection *> Connection::openConnections()
{
    const std::lock_guard<std::mutex> hold(openConnectionList().lock);
    return openConnectionList().open;
}

void Connection::setOpenObserver(OpenObserver observer)
{
    const std::lock_guard<std::mutex> hold(openConnectionList().lock);
    openConnectionList().observer = std::move(observer);
}

Connection *Connection::open(const Settings &s, const QString &connectionName)
{
    const QString name = connectionName.isEmpty()
        ? QStringLiteral("marlo-%1").arg(++connectionCounter())
        : connectionName;
    const bool sqlite = s.driver.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) != 0;
    const QString what = sqlite ? QStringLiteral("the database file \"%1\"").arg(s.file)
                                : QStringLiteral("the database \"%1\" on %2:%3").arg(s.database, s.host).arg(s.port);
    if (!QSqlDatabase::isDriverAvailable(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL")))
        throw Error(QStringLiteral("Cannot open %1: the database driver is not installed.").arg(what));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
        if (sqlite) {
            if (s.file.isEmpty())
                failure = QStringLiteral("no file is named");
            else if (!createPrivateFile(s.file))    // SQLite gives its journal files the file's permissions
                failure = QStringLiteral("the file cannot be created");
            db.setDatabaseName(s.file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        } else {
            db.setHostName(s.host);
            db.setPort(s.port);
            db.setDatabaseName(s.database);
            db.setUserName(s.user);
            if (!s.password.isEmpty())
                db.setPassword(s.password);
        }
        if (failure.isEmpty() && !db.open())
            failure = db.lastError().text();
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(name);
        throw Error(QStringLiteral("Cannot open %1: %2").arg(what, failure));
    }
    auto *c = new Connection(name, s, sqlite ? Dialect::SQLite : Dialect::PostgreSQL);
    opened(*c);
    try {
        if (sqlite) {
            c->setUp();
            // A file that is not a database only shows itself on the first read.
            const bool empty = c->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() == 0;
            c->exec(QStringLiteral("PRAGMA foreign_keys=ON"));
            c->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            // A file with contents keeps its journal mode until it is known to be ours.
            if (empty)
                c->useWriteAheadLog();
        } else {
            c->setUp();
        }
    } catch (const Error &e) {
        delete c;
        // A file SQLite opened only for reading fails its first read when its journal cannot be made.
        if (sqlite && inUse(e))
            throw inUseError(s.file, e.message());
        if (sqlite && (writeRefused(e) || notWritable(s.file)))
            throw readOnlyError(s.file, e.message());
        throw Error(QStringLiteral("Cannot open %1: %2").arg(what, e.message()));
    }
    return c;
}

Connection::~Connection()
{
    {
        const std::lock_guard<std::mutex> hold(openConnectionList().lock);
        openConnectionList().open.removeOne(this);
    }
    m_statements.reset();   // every statement finalised before the connection closes
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_depth > 0) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QString Connection::serverName() const
{
    if (m_dialect == Dialect::SQLite)
        return QStringLiteral("local ") + QFileInfo(m_settings.file).fileName();
    return m_settings.host.isEmpty() ? QStringLiteral("localhost") : m_settings.host;
}

QVariant Connection::bindValue(const QVariant &v)
{
    if (!v.isValid())
        return v;
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(canonical(v.toDateTime()));
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(canonical(QDateTime(v.toDate(), QTime(0, 0))));
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    default:
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>().toVariant();
        return v;
    }
}

namespace {
// A statement that may change or remove rows of a table this transaction holds (the holds stay
// the transaction's own): those rows are asked for again.
void forgetHeldRowsChangedBy(Connection::HeldRows &held, const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    if (text.startsWith(u"SELECT", Qt::CaseInsensitive))
        return;     // changes nothing
    const auto tableOf = [](const QString &name) { return QStringView(name).left(name.indexOf(QLatin1Char('.'))); };
    // An INSERT adds rows; it changes some only of its own table, by ON CONFLICT.
    QStringView target;
    if (text.startsWith(u"INSERT", Qt::CaseInsensitive)) {
        QStringView rest = text.mid(6).trimmed();
        if (rest.startsWith(u"INTO", Qt::CaseInsensitive))
            rest = rest.mid(4).trimmed();
        qsizetype end = 0;
        while (end < rest.size() && (rest.at(end).isLetterOrNumber() || rest.at(end) == QLatin1Char('_')))
            ++end;
        target = rest.left(end);
    }
    const auto forget = [&](auto &byName) {
        for (auto it = byName.begin(); it != byName.end();) {
            const QStringView table = tableOf(it.key());
            const bool changed = target.isNull() ? sql.contains(table, Qt::CaseInsensitive)
                                                 : target.compare(table, Qt::CaseInsensitive) == 0
                                                       && text.contains(u"CONFLICT", Qt::CaseInsensitive);
            if (changed)
                it = byName.erase(it);
            else
                ++it;
        }
    };
    forget(held.keys);
    forget(held.values);
}
} // namespace

QSqlQuery &Connection::prepareAndRun(const QString &sql, const QVariantList &params, bool own)
{
    if (m_observer)
        m_observer(sql, params);
    if (!m_held.isEmpty())
        forgetHeldRowsChangedBy(m_held, sql);
    // PostgreSQL refuses a NUL inside a text and SQLite would cut it there: one message on both.
    for (const QVariant &p : params)
        if (p.typeId() == QMetaType::QString && p.toString().contains(QChar(0)))
            throw Error(QStringLiteral("A text may not contain the NUL character (code 0)."), sql);
    if (m_broken) {
        if (m_depth > 0)        // the transaction ended with the connection: nothing of it stays
            throw Error(QString::fromLatin1(kConnectionLostText), sql, {}, true);
        reconnect(sql);
    }
    if (m_depth == 0)
        keepReadOnly();
    m_hookRefused = false;      // a refusal of a statement sent round this layer is not this one's
    try {
        return run(sql, params, own);
    } catch (const Error &e) {
        if (m_dialect != Dialect::PostgreSQL || !lostConnection())
            throw;
        // Only a statement that writes nothing runs again on the new connection; inside a
        // transaction the whole save fails and stays in its window to be saved again.
        static const QRegularExpression repeatable(QStringLiteral("^\\s*(SELECT|BEGIN|SET|SHOW)\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
        if (m_depth > 0 || !repeatable.match(sql).hasMatch()) {
            m_broken = true;
            throw Error(QString::fromLatin1(kConnectionLostText), sql, e.driverText(), true);
        }
        reconnect(sql);
        return run(sql, params, own);
    }
}

bool Connection::lostConnection()
{
    QSqlQuery probe(database());
    if (probe.exec(QStringLiteral("SELECT 1")))
        return false;
    // A failed statement inside a transaction only aborts the transaction.
    return probe.lastError().nativeErrorCode() != QLatin1String("25P02");
}

void Connection::setReconnectWait(int seconds)
{
    if (m_dialect != Dialect::PostgreSQL)
        return;
    m_reconnectWait = seconds;
    // Read by the driver at its next open, which only a reconnect makes.
    database().setConnectOptions(seconds > 0 ? QStringLiteral("connect_timeout=%1").arg(seconds) : QString());
}

void Connection::reconnect(const QString &sql)
{
    m_statements->prepared.clear();
    m_statements->plain.reset();
    m_depth = 0;
    m_rollbackOnly = false;
    m_opened = false;
    m_broken = true;
    QSqlDatabase db = database();
    db.close();
    if (!db.open())
        throw Error(QString::fromLatin1(kConnectionLostText), sql, db.lastError().text(), true);
    opened(*this);
    try {
        setUp();
    } catch (const Error &e) {
        throw Error(QString::fromLatin1(kConnectionLostText), sql, e.driverText(), true);
    }
    m_broken = false;
}

void Connection::setUp()
{
    const QVariant handle = database().driver()->handle();
    m_native = handle.isValid() && handle.constData() ? *static_cast<void *const *>(handle.constData()) : nullptr;
    if (!m_native)
        throw Error(QStringLiteral("The database driver gives no handle to its connection."));
    if (m_dialect != Dialect::PostgreSQL) {
        // Set once: unlike query_only, it leaves every prepared statement as it is.
        sqlite3_commit_hook(static_cast<sqlite3 *>(m_native), &Connection::commitHook, this);
        m_readOnly = guardingWrites();
        return;
    }
    runPlain(QStringLiteral("SET client_min_messages TO WARNING"));
    m_readOnly = false;     // a new session
    keepReadOnly();
}

void Connection::runPlain(const QString &sql)
{
    QSqlQuery q(database());
    if (!q.exec(sql))
        throw Error(q.lastError().text(), sql, q.lastError().driverText());
}

void Connection::keepReadOnly()
{
    if (guardingWrites() != m_readOnly)
        setReadOnly(!m_readOnly);
}

void Connection::setReadOnly(bool on)
{
    // SQLite's commit hook reads the guard as it commits: nothing to send.
    if (!isSQLite())
        runPlain(on ? QStringLiteral("SET default_transaction_read_only = on") : QStringLiteral("SET default_transaction_read_only = off"));
    m_readOnly = on;
}

void Connection::endWrite()
{
    m_opened = false;
}

int Connection::commitHook(void *connection)
{
    // Any write commits: refused unless a pass's writing transaction holds it, whatever spelled it.
    auto *c = static_cast<Connection *>(connection);
    if (c->m_opened || !guardingWrites())
        return 0;
    c->m_hookRefused = true;
    return 1;
}

namespace {
const char *const kModeChangeText = "A statement may not change the database's read-only mode: the program alone switches it.";
}

void Connection::refuseModeChange(const QString &sql) const
{
    // Read as the engine reads it: without comments, quotes round names, letter case or extra blanks.
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression block(QStringLiteral("^\\(*\\s*do\\b"));
    QString text = sql;
    text.remove(comments);
    text = text.toLower().remove(QLatin1Char('"')).simplified();
    const bool changes = isSQLite()
        ? text.contains(u"query_only")
        : text.contains(u"read_only") || text.contains(u"read write") || text.contains(u"characteristics")
              || text.contains(u"reset all") || text.contains(u"discard all")
              || block.match(text).hasMatch();      // code run by the server could spell any of these
    // A setting named by a bound value or built by the server (set_config) is caught by the mode
    // the server reports after the statement.
    if (changes)
        throw Error(QString::fromLatin1(kModeChangeText), sql);
}

void Connection::checkModeKept(const QString &sql)
{
    // Reported by the server with every change (PostgreSQL 14 and later), just before it is ready
    // again: read without a statement, once libpq has taken in what already came.
    PGconn *pg = static_cast<PGconn *>(m_native);
    if (PQconsumeInput(pg))
        PQisBusy(pg);
    const char *now = PQparameterStatus(pg, "default_transaction_read_only");
    if (!now || qstrcmp(now, "off") != 0)
        return;
    try {
        runPlain(QStringLiteral("SET default_transaction_read_only = on"));
    } catch (const Error &) {
        m_readOnly = false;     // put on again before the next statement outside a transaction
    }
    throw Error(QString::fromLatin1(kModeChangeText), sql);
}

void Connection::execOwn(const QString &sql)
{
    finish(prepareAndRun(sql, {}, true), sql, true);
}

void Connection::finish(QSqlQuery &q, const QString &sql, bool own)
{
    q.finish();
    // SQLite commits a statement's write when it is reset, after its rows were read: its commit
    // hook's refusal is known only now. PostgreSQL's report of a changed setting comes with the
    // statement's last answer, read by now.
    if (std::exchange(m_hookRefused, false))
        throw refusedOutsidePass(sql, {});
    if (m_readOnly && !own && m_dialect == Dialect::PostgreSQL)
        checkModeKept(sql);
}

qint64 Connection::statementsPrepared() const
{
    qint64 n = m_prepared;
    if (isSQLite())
        for (const QSqlQuery &q : std::as_const(m_statements->prepared))
            if (const QVariant h = q.result()->handle(); h.isValid() && h.constData())
                n += sqlite3_stmt_status(*static_cast<sqlite3_stmt *const *>(h.constData()), SQLITE_STMTSTATUS_REPREPARE, 0);
    return n;
}

QSqlQuery &Connection::run(const QString &sql, const QVariantList &params, bool own)
{
    // Throws: a conflict between desks as WriteConflict in the program's words, the rest as Error.
    auto fail = [this, &sql](const QSqlError &e) -> Error {
        if (e.nativeErrorCode() == QLatin1String("40P01") || e.nativeErrorCode() == QLatin1String("40001"))
            throw WriteConflict(QString::fromLatin1(kWriteConflictText), sql, e.driverText());
        QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        // The engine's refusal of a write no pass opened.
        if (std::exchange(m_hookRefused, false)
            || (m_readOnly && !m_opened && m_dialect == Dialect::PostgreSQL && e.nativeErrorCode() == QLatin1String("25006")))
            return refusedOutsidePass(sql, e.driverText());
        // A text longer than its column: the same words on both engines (SQLite checks the
        // length by the column's CHECK, PostgreSQL by its type).
        static const QRegularExpression tooLong(
            QStringLiteral("CHECK constraint failed: length\\(\\w+\\) <= (\\d+)|value too long for type character varying\\((\\d+)\\)"));
        if (const QRegularExpressionMatch m = tooLong.match(text); m.hasMatch())
            return Error(QStringLiteral("A text is too long: its field holds at most %1 characters.")
                             .arg(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)),
                         sql, e.driverText());
        // Never an empty message: name the operation that failed.
        if (text.trimmed().isEmpty())
            text = QStringLiteral("The database failed without saying why while running: %1")
                       .arg(sql.simplified().section(QLatin1Char(' '), 0, 2));
        return Error(text, sql, e.driverText());
    };
    auto fresh = [this] {
        auto q = std::make_unique<QSqlQuery>(database());
        q->setForwardOnly(true);
        if (m_dialect == Dialect::PostgreSQL)
            q->setNumericalPrecisionPolicy(QSql::HighPrecision);   // NUMERIC as exact text
        return q;
    };
    Statements &st = *m_statements;
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    if (params.isEmpty() && !select.match(sql).hasMatch()) {
        // PostgreSQL cannot prepare DDL or transaction control: run it as it is. A changed table
        // must not meet a statement prepared for its old columns.
        static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|DROP|ALTER)\\b"), QRegularExpression::CaseInsensitiveOption);
        if (!own)
            refuseModeChange(sql);
        if (ddl.match(sql).hasMatch())
            st.prepared.clear();
        st.plain = fresh();
        if (!st.plain->exec(sql))
            throw fail(st.plain->lastError());
        return *st.plain;
    }
    auto it = st.prepared.find(sql);
    if (it == st.prepared.end()) {
        if (!own)
            refuseModeChange(sql);
        std::unique_ptr<QSqlQuery> q = fresh();
        if (!q->prepare(sql))
            throw fail(q->lastError());
        ++m_prepared;
        if (st.prepared.size() >= 256)    // statements built from data: keep the cache bounded
            st.prepared.clear();
        it = st.prepared.insert(sql, std::move(*q));
    }
    QSqlQuery &q = it.value();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindValue(params.at(i)));
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        st.prepared.erase(it);
        throw fail(e);
    }
    return q;
}

namespace {
// A statement that writes rows (not a transaction's, a setting's or the schema's statement).
bool writesRows(const QString &sql)
{
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE)\\b"), QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}
// A statement that changes the schema.
bool changesSchema(const QString &sql)
{
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|DROP|ALTER)\\b"), QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}
} // namespace

int Connection::exec(const QString &sql, const QVariantList &params)
{
    awaitFileCheck();
    if (m_depth == 0 && writesRows(sql))
        requireWritePass(sql);
    // Checked as a transaction of its own; and one the engine lets write, while it refuses the rest.
    if (m_depth == 0
        && (((m_writeCheck || decisionPending(*this) || guardingWrites()) && writesRows(sql)) || (guardingWrites() && changesSchema(sql)))) {
        refuseModeChange(sql);      // in its own words, before the gate's
        Transaction t(*this);
        const int rows = exec(sql, params);
        t.commit();
        return rows;
    }
    QSqlQuery &q = prepareAndRun(sql, params);
    const int rows = q.numRowsAffected();
    finish(q, sql);
    return rows;
}

Recordset Connection::query(const QString &sql, const QVariantList &params)
{
    QSqlQuery &q = prepareAndRun(sql, params);
    const QSqlRecord rec = q.record();
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    Recordset rs(cols);
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = q.value(i);
        rs.appendRow(row);
    }
    finish(q, sql);
    return rs;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params, const QVariant &ifNone)
{
    QSqlQuery &q = prepareAndRun(sql, params);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    finish(q, sql);
    return v.isValid() && !v.isNull() ? v : ifNone;
}

qint64 Connection::insertReturning(const QString &insertSql, const QVariantList &params, const QString &keyColumn)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(keyColumn).hasMatch())
        throw Error(QStringLiteral("Invalid key column name."), insertSql);
    awaitFileCheck();
    if (m_depth == 0)
        requireWritePass(insertSql);
    if (m_depth == 0 && (m_writeCheck || decisionPending(*this) || guardingWrites())) {
        Transaction t(*this);
        const qint64 key = insertReturning(insertSql, params, keyColumn);
        t.commit();
        return key;
    }
    QSqlQuery &q = prepareAndRun(insertSql + QStringLiteral(" RETURNING ") + keyColumn, params);
    if (!q.next()) {
        finish(q, insertSql);
        throw Error(QStringLiteral("The new row's key was not returned."), insertSql);
    }
    const qint64 key = q.value(0).toLongLong();
    finish(q, insertSql);
    return key;
}

void Connection::execScript(const QString &script)
{
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("--")) && current.trimmed().isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            QString stmt = current.trimmed();
            stmt.chop(1);
            current.clear();
            if (!stmt.trimmed().isEmpty())
                exec(stmt);
        }
    }
    if (!current.trimmed().isEmpty())
        exec(current.trimmed());
}

void Connection::begin(bool write)
{
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    m_rollbackOnly = false;
    if (write) {
        requireWritePass(QStringLiteral("BEGIN"));
        awaitFileCheck();
    }
    // Still outside the transaction while it begins: a lost connection is opened again here.
    m_held = {};
    keepReadOnly();
    // Only a pass's write may write: without one the engine refuses what a statement writes.
    const bool opening = write && (!m_readOnly || writeMayBegin());
    m_opened = false;
    if (m_dialect == Dialect::SQLite) {
        m_opened = opening;
        try {
            execOwn(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        } catch (...) {
            endWrite();
            throw;
        }
    } else {
        execOwn(opening && m_readOnly ? QStringLiteral("BEGIN READ WRITE") : QStringLiteral("BEGIN"));
        m_opened = opening;
    }
    m_depth = 1;
    m_writing = write;
    if (!write)
        return;
    try {
        decideInsideWrite(*this);   // the write gate's decision, on rows this transaction holds
    } catch (...) {
        rollback();
        throw;
    }
}

void Connection::commit()
{
    if (m_depth <= 0)
        throw Error(QStringLiteral("No transaction is open."));
    if (m_depth == 1 && m_writing && !m_rollbackOnly && m_writeCheck) {
        try {
            m_writeCheck(*this);
        } catch (...) {
            rollback();
            throw;
        }
    }
    if (--m_depth > 0)
        return;
    if (m_rollbackOnly) {
        rollback();
        throw Error(QStringLiteral("The transaction was rolled back because a part of it failed."));
    }
    try {
        execOwn(QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed commit leaves nothing written: end the transaction on the server too.
        QSqlQuery q(database());
        q.exec(QStringLiteral("ROLLBACK"));
        endWrite();
        throw;
    }
    endWrite();
    if (m_writing)
        writeCommitted(*this);
}

void Connection::runWriteCheck()
{
    if ((m_depth == 0 || m_writing) && m_writeCheck)
        m_writeCheck(*this);
}

void Connection::rollback()
{
    if (m_depth > 1) {          // an inner part failed: the whole transaction must not commit
        --m_depth;
        m_rollbackOnly = true;
        return;
    }
    m_depth = 0;
    m_rollbackOnly = false;
    {
        QSqlQuery q(database());
        q.exec(QStringLiteral("ROLLBACK"));
    }
    endWrite();
}

void Connection::useWriteAheadLog()
{
    // The switch needs the file to itself, so it waits for a check reading beside it.
    if (isSQLite() && scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        awaitFileCheck();
        // It writes the file's header: the layer's own write, let through for it alone.
        const bool outside = m_depth == 0;
        if (outside)
            m_opened = true;
        try {
            query(QStringLiteral("PRAGMA journal_mode=WAL"));
        } catch (...) {
            if (outside)
                endWrite();
            throw;
        }
        if (outside)
            endWrite();
    }
}

void Connection::copyInto(const QString &file)
{
    // VACUUM INTO writes only the copy: let through for it alone.
    keepReadOnly();
    if (isSQLite() && m_depth == 0)
        m_opened = true;
    try {
        exec(QStringLiteral("VACUUM INTO ?"), {file});
    } catch (...) {
        endWrite();
        throw;
    }
    endWrite();
}

namespace {
std::function<void()> &fileCheckPause()
{
    static std::function<void()> pause;
    return pause;
}
}

void Connection::setFileCheckPause(std::function<void()> pause)
{
    fileCheckPause() = std::move(pause);
}

bool Connection::fileCheckRunning() const
{
    return m_fileCheck && !m_fileCheck->outcome
        && m_fileCheck->running.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void Connection::checkFileMeanwhile()
{
    if (!isSQLite() || m_fileCheck)
        return;
    m_fileCheck = std::make_shared<FileCheck>();
    m_fileCheck->running = std::async(std::launch::async, [s = m_settings, pause = fileCheckPause()] {
        if (pause)
            pause();
        // A connection belongs to the thread that opened it: this one is the check's own.
        const QString name = QStringLiteral("file-check-") + QUuid::createUuid().toString(QUuid::Id128);
        try {
            std::unique_ptr<Connection> c(open(s, name));
            return FileCheck::Outcome{fileDamage(*c), {}};
        } catch (const Error &e) {
            return FileCheck::Outcome{{}, e.message()};
        }
    });
}

void Connection::awaitFileCheck()
{
    if (!m_fileCheck)
        return;
    if (!m_fileCheck->outcome)
        m_fileCheck->outcome = m_fileCheck->running.get();
    FileCheck::Outcome &o = *m_fileCheck->outcome;
    if (!o.failure.isEmpty()) {
        o.damage = fileDamage(*this);   // not read beside: read here (throws while still in use)
        o.failure.clear();
    }
    if (!o.damage.isEmpty())
        throw damagedError(m_settings.file, o.damage);     // and so every later write
    m_fileCheck.reset();
}

void Connection::lockForTransaction(const QString &name)
{
    if (isSQLite())
        return;
    quint32 h = 2166136261u;        // FNV-1a of the name: the same key on every desk
    for (const QChar ch : name.toUpper())
        h = (h ^ ch.unicode()) * 16777619u;
    const qint64 key = (qint64(0x4D43) << 48) | qint64(h);
    query(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS BIGINT))"), {key});
}

void changedSinceRead()
{
    throw RowChanged(QStringLiteral("This record was changed on another workstation after you opened it. "
                                    "It is shown now as it was saved there; please make your change again."));
}

namespace {

// A row found changed or gone inside a write may be what a restore since the login left: that
// is said first.
void restoredFirst(Connection &c)
{
    if (c.inTransaction())
        c.runWriteCheck();
}

// Each column of the row read against the same column of the row now; a differing one refuses.
void checkColumnsAsRead(Connection &c, const Recordset &now, const Recordset &read)
{
    for (int col = 0; !read.isEmpty() && col < read.columnCount(); ++col) {
        const int at = now.columnIndex(read.columnName(col));
        const QVariant was = read.value(0, col), is = now.value(0, at < 0 ? 0 : at);
        if (at >= 0 && (was.isNull() != is.isNull() || was != is)) {
            restoredFirst(c);
            changedSinceRead();
        }
    }
}
} // namespace

void checkRowAsRead(Connection &c, const QString &table, const QString &keyColumn, qint64 key, const Recordset &read)
{
    // SQLite's writing transaction holds the whole file already; PostgreSQL locks the row, so
    // that a desk saving the same row at once waits and then reads what the first one wrote.
    const Recordset now = c.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?%3")
                                      .arg(c.quoteName(table), c.quoteName(keyColumn), c.rowLock("UPDATE")),
                                  {key});
    if (now.isEmpty()) {
        restoredFirst(c);
        throw Error(QStringLiteral("This record no longer exists; it may have been deleted on another workstation."));
    }
    checkColumnsAsRead(c, now, read);
}

bool holdReferencedRow(Connection &c, const QString &table, const QString &keyColumn, qint64 key)
{
    return holdReferencedRows(c, table, keyColumn, {key}).contains(key);
}

QSet<qint64> holdReferencedRows(Connection &c, const QString &table, const QString &keyColumn, const QList<qint64> &keys)
{
    QSet<qint64> found, distinct;
    QSet<qint64> *held = c.inTransaction() ? &c.heldRows().keys[table + QLatin1Char('.') + keyColumn] : nullptr;
    QVariantList asked;
    for (const qint64 k : keys)
        if (held && held->contains(k))
            found.insert(k);
        else if (!distinct.contains(k)) {
            distinct.insert(k);
            asked << k;
        }
    if (asked.isEmpty())
        return found;
    const Recordset rs = c.query(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IN (%3)%4")
                                     .arg(c.quoteName(table), c.quoteName(keyColumn),
                                          QStringList(asked.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                                          c.rowLock("KEY SHARE")),
                                 asked);
    QSet<qint64> now;
    for (int r = 0; r < rs.rowCount(); ++r)
        now.insert(rs.value(r, 0).toLongLong());
    if (held)
        held->unite(now);
    found.unite(now);
    if (now.size() < asked.size())
        restoredFirst(c);
    return found;
}

QVariant holdReferencedValue(Connection &c, const QString &table, const QString &keyColumn, qint64 key, const QString &column)
{
    return holdReferencedValues(c, table, keyColumn, {key}, column).value(key);
}

QHash<qint64, QVariant> holdReferencedValues(Connection &c, const QString &table, const QString &keyColumn, const QList<qint64> &keys,
                                             const QString &column)
{
    QHash<qint64, QVariant> found;
    const QString name = table + QLatin1Char('.') + keyColumn;
    QHash<qint64, QVariant> *held = c.inTransaction() ? &c.heldRows().values[name + QLatin1Char('.') + column] : nullptr;
    QList<qint64> distinct;
    for (const qint64 k : keys)
        if (held && held->contains(k))
            found.insert(k, held->value(k));
        else
            distinct << k;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.isEmpty())
        return found;
    QVariantList asked;
    for (const qint64 k : std::as_const(distinct))
        asked << k;
    const Recordset rs = c.query(QStringLiteral("SELECT %2, %3 FROM %1 WHERE %2 IN (%4) ORDER BY %2%5")
                                     .arg(c.quoteName(table), c.quoteName(keyColumn), c.quoteName(column),
                                          QStringList(asked.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                                          c.rowLock("SHARE")),
                                 asked);
    // A NULL value of a row still there is told apart from a row gone.
    int now = 0;
    for (int r = 0; r < rs.rowCount(); ++r, ++now) {
        const qint64 k = rs.value(r, 0).toLongLong();
        const QVariant v = rs.value(r, 1).isNull() ? QVariant(QString()) : rs.value(r, 1);
        found.insert(k, v);
        if (held) {
            held->insert(k, v);
            c.heldRows().keys[name].insert(k);   // held harder than a reference needs
        }
    }
    if (now < asked.size())
        restoredFirst(c);
    return found;
}

void holdRow(Connection &c, const QString &table, const QString &keyColumn, qint64 key)
{
    if (const QString lock = c.rowLock("UPDATE"); !lock.isEmpty())
        c.query(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?%3").arg(c.quoteName(table), c.quoteName(keyColumn), lock), {key});
}

void checkOnlyRowAsRead(Connection &c, const QString &table, const Recordset &read)
{
    // Desks saving the table at once take turns, also while it has no row to lock.
    c.lockForTransaction(table);
    const Recordset now = c.query(QStringLiteral("SELECT * FROM %1").arg(c.quoteName(table)));
    // No row read and one written since (or the reverse) is a change too.
    if (now.isEmpty() != read.isEmpty()) {
        restoredFirst(c);
        changedSinceRead();
    }
    checkColumnsAsRead(c, now, read);
}

QString fileDamage(Connection &c)
{
    if (!c.isSQLite())
        return {};
    try {
        const Recordset rs = c.query(QStringLiteral("PRAGMA quick_check(1)"));
        const QString first = rs.isEmpty() ? QString() : rs.value(0, 0).toString();
        return first == QLatin1String("ok") ? QString() : first;
    } catch (const Error &e) {
        if (inUse(e))
            throw inUseError(c.settings().file, e.message());
        return e.message();     // a page too damaged for the check itself to read
    }
}

void checkFileWritable(Connection &c)
{
    if (!c.isSQLite())
        return;
    // A file SQLite could only open for reading fails at the first save; find out now, by a
    // write that is rolled back (before any check of the file is pending: it would wait for it).
    try {
        Transaction t(c);
        const QVariant version = c.scalar(QStringLiteral("PRAGMA user_version"));
        c.exec(QStringLiteral("PRAGMA user_version = %1").arg(version.toLongLong()));
    } catch (const Error &e) {
        if (e.connectionLost())
            throw;
        if (inUse(e))
            throw inUseError(c.settings().file, e.message());
        throw readOnlyError(c.settings().file, e.message());
    }
}

void checkDatabaseFile(Connection &c)
{
    if (!c.isSQLite())
        return;
    if (const QString damage = fileDamage(c); !damage.isEmpty())
        throw damagedError(c.settings().file, damage);
    checkFileWritable(c);
}

bool Connection::tableExists(const QString &table)
{
    if (m_dialect == Dialect::SQLite)
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)"),
                      {table}).toInt() > 0;
    return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                                 "AND lower(table_name) = lower(?)"),
                  {table}).toInt() > 0;
}

QStringList Connection::columns(const QString &table)
{
    if (!tableExists(table))
        return {};
    // Read by a statement, so that a failed read (the server gone meanwhile) is its error, never
    // a table without columns.
    return query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(quoteName(table))).columns();
}

QString Connection::quoteName(const QString &name) const
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("Invalid name \"%1\".").arg(name));
    // Unquoted names fold to one case on PostgreSQL, so the schema is written unquoted;
    // a checked plain name is safe as it is.
    return name;
}

QString Connection::rowLock(const char *lock) const
{
    if (m_dialect != Dialect::PostgreSQL || m_depth == 0 || !m_writing)
        return {};
    return QStringLiteral(" FOR ") + QLatin1String(lock);
}

QString Connection::sameText(const QString &column)
{
    return QStringLiteral("UPPER(TRIM(%1)) = UPPER(TRIM(?))").arg(column);
}

QString Connection::amount(const QString &expression)
{
    return QStringLiteral("ROUND(%1, 4)").arg(expression);
}

QString Connection::serverNow() const
{
    // On PostgreSQL in the server's own zone (the one its log keeps, which no session can change),
    // not the session's: a desk's PGTZ or SET TIME ZONE moves no stamp and ages no hold.
    return isSQLite() ? QStringLiteral("datetime('now', 'localtime')")
                      : QStringLiteral("CAST(CURRENT_TIMESTAMP(0) AT TIME ZONE current_setting('log_timezone') AS TIMESTAMP(0))");
}

void pauseBeforeRetry(int attempt)
{
    QThread::msleep(QRandomGenerator::global()->bounded(5, 25) * attempt);
}

Transaction::Transaction(Connection &c, bool write) : m_c(c)
{
    m_c.begin(write);
}

Transaction::~Transaction()
{
    if (!m_done)
        m_c.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_c.commit();
}

} // namespace db

namespace {
db::Connection *&current() { static db::Connection *c = nullptr; return c; }
}

db::Connection &gConnection()
{
    if (!current())
        throw db::Error(QStringLiteral("There is no database connection."));
    return *current();
}

db::Connection *gConnectionPtr() { return current(); }
void setGConnection(db::Connection *c) { current() = c; }

#include "keptoutcomes.h"

#include "core/clock.h"
#include "core/writepass.h"
#include "database/schema.h"
#include "db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace sms {

namespace {

KeptOutcomes *&running()
{
    static KeptOutcomes *k = nullptr;
    return k;
}

const char *const kFinishNames[] = {"sent", "failed", "uncertain", "queued"};

// An outcome kept while its database's identity could not be read: it belongs to the connection.
QString unknownOn(db::Connection &c) { return QStringLiteral("connection:") + c.connectionName(); }

// How long a write to the file, or the keeper's write to an SQLite database, waits for another
// program that holds it before it tries again later.
constexpr int kShortWaitMs = 250;

// The least the PostgreSQL driver waits for a server as it connects.
constexpr int kReconnectWaitS = 2;

QString shortWait() { return QStringLiteral("PRAGMA busy_timeout = %1").arg(kShortWaitMs); }

// Every column this version reads and writes is there (a later version may name them otherwise).
bool ofThisLayout(db::Connection &s)
{
    try {
        s.query(QStringLiteral("SELECT Id, DatabaseId, SrNo, Token, Finish, FinishedAt FROM KeptOutcome WHERE 0 = 1"));
        return true;
    } catch (const db::Error &e) {
        return !(e.message() + e.driverText()).contains(QLatin1String("no such column"), Qt::CaseInsensitive);
    }
}

const QString kMakeTable = QStringLiteral(
    "CREATE TABLE KeptOutcome (Id INTEGER PRIMARY KEY, DatabaseId TEXT NOT NULL, SrNo INTEGER NOT NULL, "
    "Token TEXT NOT NULL, Finish TEXT NOT NULL, FinishedAt TEXT NOT NULL)");

QString connectionName()
{
    static int serial = 0;
    return QStringLiteral("kept-outcomes-%1").arg(++serial);
}

db::Settings fileSettings(const QString &file)
{
    db::Settings s;
    s.file = file;
    return s;
}

// A new file is made whole under another name and only then put in place: a file of the name is
// never one a copy of the program is still making, so an empty one was emptied.
void makeStore(const QString &path)
{
    const QString made = path + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(made);
    try {
        const std::unique_ptr<db::Connection> c(db::Connection::open(fileSettings(made), connectionName()));
        db::Transaction t(*c);
        c->exec(kMakeTable);
        t.commit();
    } catch (const db::Error &) {
        QFile::remove(made);
        return;
    }
    // Another copy that put its own in place first keeps it.
    if (!QFile::rename(made, path))
        QFile::remove(made);
}

// The database's own wait, short while the keeper writes: a file held by another program, or a
// server that stops answering as the keeper connects again, does not hold the program's thread
// for the whole of its usual wait; the keeper tries again later.
class ShortWait {
public:
    explicit ShortWait(db::Connection &c) : m_c(c)
    {
        if (!c.isSQLite()) {
            m_reconnectBefore = c.reconnectWait();
            c.setReconnectWait(kReconnectWaitS);
            return;
        }
        m_before = c.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
        c.query(shortWait());
    }
    ~ShortWait()
    {
        if (!m_c.isSQLite())
            m_c.setReconnectWait(m_reconnectBefore);
        if (m_before < 0)
            return;
        try {
            // A number the connection gave, not a value typed by anyone.
            m_c.query(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_before));
        } catch (const db::Error &) {
        }
    }
    ShortWait(const ShortWait &) = delete;
    ShortWait &operator=(const ShortWait &) = delete;

private:
    db::Connection &m_c;
    int m_before = -1;
    int m_reconnectBefore = 0;
};

// The file the program kept its outcomes in before, under the path or server the database was
// reached by.
QString earlierFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kept-outcomes.json"));
}

QString earlierName(db::Connection &c)
{
    const db::Settings &s = c.settings();
    if (c.isSQLite())
        return QStringLiteral("file:") + QFileInfo(s.file).absoluteFilePath();
    return QStringLiteral("server:%1:%2/%3").arg(s.host).arg(s.port).arg(s.database);
}

int &retryInterval()
{
    static int ms = 5000;
    return ms;
}

} // namespace

void KeptOutcomes::setRetryMs(int ms)
{
    retryInterval() = ms;
    if (running())
        running()->m_retry.setInterval(ms);
}

KeptOutcomes::KeptOutcomes() : m_before(running())
{
    running() = this;
    m_retry.setInterval(retryInterval());
    connect(&m_retry, &QTimer::timeout, this, &KeptOutcomes::retry);
    openStore(true, false);
    if (QFileInfo::exists(earlierFile()))
        m_retry.start();
    try {
        if (m_store && m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM KeptOutcome")).toInt() > 0)
            m_retry.start();
    } catch (const db::Error &) {
        m_retry.start();
    }
}

KeptOutcomes::~KeptOutcomes()
{
    if (running() == this)
        running() = m_before;
}

KeptOutcomes &KeptOutcomes::current()
{
    if (!running())
        (new KeptOutcomes)->setParent(QCoreApplication::instance());
    return *running();
}

QString KeptOutcomes::filePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kept-outcomes.sqlite"));
}

void KeptOutcomes::openStore(bool atStart, bool create)
{
    // Its own transactions (the program's thread holds the pass of each).
    const db::WritePass own;
    const QString path = filePath();
    if (!QFileInfo::exists(path)) {
        if (!create)
            return;     // made when the first outcome is kept
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return;     // a read-only folder: kept while the program runs only
        makeStore(path);
    }
    QString damage;
    if (QFileInfo(path).size() == 0) {
        damage = QStringLiteral("it is empty");
    } else {
        try {
            m_store.reset(db::Connection::open(fileSettings(path), connectionName()));
            m_store->query(shortWait());
            if (m_store->scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() != QLatin1String("ok"))
                damage = QStringLiteral("its contents are cut short or garbled");
            else if (!m_store->tableExists(QStringLiteral("KeptOutcome")))
                damage = QStringLiteral("it holds no kept outcomes");
            else if (!ofThisLayout(*m_store))
                damage = QStringLiteral("its layout is not the one this version reads");
        } catch (const db::Error &e) {
            m_store.reset();
            const QString said = e.message();
            if (said.contains(QLatin1String("not a database"), Qt::CaseInsensitive))
                damage = QStringLiteral("it is not a database file");
            else if (said.contains(QLatin1String("malformed"), Qt::CaseInsensitive))
                damage = QStringLiteral("its contents are cut short or garbled");
            else if (atStart)
                m_startProblem = QStringLiteral("The file of the message outcomes kept for the next start, \"%1\", could not be "
                                                "opened:\n%2\nWhat it holds is written once it can be; until then an outcome "
                                                "the database does not take is kept while the program runs only.")
                                     .arg(QDir::toNativeSeparators(path), said);
            if (damage.isEmpty())
                return;
        }
    }
    if (damage.isEmpty())
        return;
    // Set aside, never dropped: a person may still read it.
    m_store.reset();
    const QString aside = path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const bool moved = QFile::rename(path, aside);
    if (moved) {
        // Moved with it, never removed: another copy of the program may still have them open.
        for (const QString &part : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::rename(path + part, aside + part);
    }
    (atStart ? m_startProblem : m_found) = QStringLiteral("The file of the message outcomes kept for the next start, \"%1\", is damaged (%2), "
                                        "so what it held cannot be read. %3\nA message whose outcome it held stays held "
                                        "for an hour, then is marked failed as one that may have gone out: check those "
                                        "before you send them again.")
                             .arg(QDir::toNativeSeparators(path), damage,
                                  moved ? QStringLiteral("It was set aside as \"%1\".").arg(QDir::toNativeSeparators(aside))
                                        : QStringLiteral("It could not be set aside and is left as it is: outcomes are kept "
                                                         "while the program runs only."));
    if (!moved)
        return;
    makeStore(path);
    try {
        m_store.reset(db::Connection::open(fileSettings(path), connectionName()));
        m_store->query(shortWait());
    } catch (const db::Error &) {
        m_store.reset();
    }
}

db::Connection *KeptOutcomes::store(bool create)
{
    if (!m_store)
        openStore(false, create);
    return m_store.get();
}

void KeptOutcomes::storeFailed()
{
    // Opened again as at the start: a file found damaged, or of another layout, is set aside and
    // said; one only held by another program is tried again later.
    m_store.reset();
    openStore(false, false);
}

int KeptOutcomes::storedCount()
{
    try {
        if (db::Connection *s = store())
            return s->scalar(QStringLiteral("SELECT COUNT(*) FROM KeptOutcome")).toInt();
    } catch (const db::Error &) {
        storeFailed();
    }
    return 0;
}

QString KeptOutcomes::identity(db::Connection &c)
{
    const auto known = m_identities.constFind(c.connectionName());
    if (known != m_identities.cend())
        return *known;
    const QString id = schema::databaseIdentity(c);
    if (!id.isEmpty())
        m_identities.insert(c.connectionName(), id);
    return id;
}

bool KeptOutcomes::identify(db::Connection &c)
{
    try {
        // Read again: the database may have been made again under the same name since.
        m_identities.remove(c.connectionName());
        return !identity(c).isEmpty();
    } catch (const db::Error &) {
        return false;
    }
}

bool KeptOutcomes::keep(db::Connection &c, const ClaimedRow &row, Finish f, const QDateTime &when)
{
    Kept k{0, {}, row, f, when};
    try {
        k.database = identity(c);
    } catch (const db::Error &) {
    }
    // Its database not known: kept for the connection it came from, while the program runs only.
    if (k.database.isEmpty())
        k.database = unknownOn(c);
    m_retry.start();
    // Tried again once when the file was found damaged and set aside for a new one.
    for (int tries = 0; tries < 2 && k.database != unknownOn(c); ++tries) {
        try {
            if (db::Connection *s = store(true)) {
                const db::WritePass own;
                db::Transaction t(*s);
                k.id = s->insertReturning(QStringLiteral(
                    "INSERT INTO KeptOutcome (DatabaseId, SrNo, Token, Finish, FinishedAt) VALUES (?, ?, ?, ?, ?)"),
                    {k.database, row.srNo, row.token, QLatin1String(kFinishNames[int(f)]), when}, QStringLiteral("Id"));
                t.commit();
                return true;
            }
        } catch (const db::Error &) {
            // What the file held before stays as it was.
            const QString before = m_found;
            storeFailed();
            if (m_found == before)
                break;
        }
    }
    k.id = 0;
    m_unstored << k;
    return false;
}

void KeptOutcomes::takeEarlierFile(db::Connection &c)
{
    // Once for each database this run reaches: the file only loses entries after that.
    const QString mine = earlierName(c);
    if (m_earlierTaken.contains(mine))
        return;
    QFile f(earlierFile());
    if (!f.open(QIODevice::ReadOnly)) {
        m_earlierTaken.insert(mine);
        return;
    }
    const QJsonArray all = QJsonDocument::fromJson(f.readAll()).array();
    f.close();
    QJsonArray rest;
    QList<QJsonObject> taken;
    for (const QJsonValue &v : all) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("database")).toString() == mine)
            taken << o;
        else
            rest << o;
    }
    if (taken.isEmpty()) {
        m_earlierTaken.insert(mine);
        return;
    }
    const QString database = identity(c);
    db::Connection *s = database.isEmpty() ? nullptr : store(true);
    if (!s)
        return;     // taken at a later try
    db::Transaction t(*s);
    for (const QJsonObject &o : std::as_const(taken)) {
        const QString finish = o.value(QLatin1String("finish")).toString();
        for (const char *name : kFinishNames)
            if (finish == QLatin1String(name))
                // It kept no time: it was written with the time it was written at.
                s->exec(QStringLiteral("INSERT INTO KeptOutcome (DatabaseId, SrNo, Token, Finish, FinishedAt) VALUES (?, ?, ?, ?, ?)"),
                        {database, o.value(QLatin1String("row")).toString().toLongLong(), o.value(QLatin1String("token")).toString(),
                         finish, db::now()});
    }
    t.commit();
    m_earlierTaken.insert(mine);
    // Only once the store holds them (taken twice, the second finds its row no longer held).
    if (rest.isEmpty()) {
        QFile::remove(earlierFile());
        return;
    }
    QSaveFile left(earlierFile());
    if (left.open(QIODevice::WriteOnly) && left.write(QJsonDocument(rest).toJson(QJsonDocument::Compact)) >= 0)
        left.commit();
}

QList<KeptOutcomes::Kept> KeptOutcomes::keptFor(const QString &database, const QString &orOn)
{
    QList<Kept> out;
    try {
        if (db::Connection *s = store()) {
            const Recordset rs = s->query(QStringLiteral(
                "SELECT Id, SrNo, Token, Finish, FinishedAt FROM KeptOutcome WHERE DatabaseId = ? ORDER BY Id"), {database});
            for (int i = 0; i < rs.rowCount(); ++i)
                for (int f = 0; f < 4; ++f)
                    if (rs.text(i, QStringLiteral("Finish")) == QLatin1String(kFinishNames[f]))
                        out << Kept{rs.integer(i, QStringLiteral("Id")), database,
                                    ClaimedRow{rs.integer(i, QStringLiteral("SrNo")), rs.text(i, QStringLiteral("Token")), {}, {}},
                                    Finish(f), rs.dateTime(i, QStringLiteral("FinishedAt"))};
        }
    } catch (const db::Error &) {
        // The file's trouble is not the database's: what it holds waits, the rest is written.
        out.clear();
        storeFailed();
    }
    for (const Kept &k : std::as_const(m_unstored))
        if (k.database == database || k.database == orOn)
            out << k;
    return out;
}

void KeptOutcomes::forget(const Kept &k)
{
    if (k.id == 0) {
        m_unstored.removeIf([&](const Kept &u) { return u.row.srNo == k.row.srNo && u.row.token == k.row.token; });
        return;
    }
    try {
        if (db::Connection *s = store()) {
            db::Transaction t(*s);
            s->exec(QStringLiteral("DELETE FROM KeptOutcome WHERE Id = ?"), {k.id});
            t.commit();
        }
    } catch (const db::Error &) {
        // Written again later: the row, no longer held under its token, then takes nothing.
    }
}

bool KeptOutcomes::write(db::Connection &c, std::optional<db::Error> *refused)
{
    if (c.inTransaction())
        return false;
    const db::WritePass own;
    try {
        takeEarlierFile(c);
        // Nothing asked of the database while nothing waits for it (a sender runs every few seconds,
        // and says itself when the database does not answer).
        const QString known = m_identities.value(c.connectionName());
        const bool none = known.isEmpty()
            ? m_unstored.isEmpty() && storedCount() == 0
            : keptFor(known, unknownOn(c)).isEmpty();
        if (none) {
            m_retry.stop();
            return true;
        }
        const ShortWait wait(c);
        // Read again: the database may have been made again under the same name since.
        m_identities.remove(c.connectionName());
        for (const Kept &k : keptFor(identity(c), unknownOn(c))) {
            finishClaim(c, k.row, k.finish, k.when);
            forget(k);
        }
    } catch (const db::Error &e) {
        if (refused)
            refused->emplace(e);
        return false;
    }
    return true;
}

int KeptOutcomes::waiting(db::Connection &c)
{
    try {
        return int(keptFor(identity(c), unknownOn(c)).size());
    } catch (const db::Error &) {
        return int(m_unstored.size());
    }
}

void KeptOutcomes::retry()
{
    if (db::Connection *c = gConnectionPtr())
        write(*c);
}

} // namespace sms

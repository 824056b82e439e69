#include "backuprestore.h"

#include "database/accountdays.h"
#include "db.h"
#include "core/livefiles.h"
#include "msgbox.h"
#include "numbermarks.h"
#include "restorestamp.h"
#include "schema.h"
#include "upgrade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace backup {

namespace {

const QString FolderKey = QStringLiteral("Options/BackUpFolder");

int &lockWaitLimit()
{
    static int ms = kRestoreWaitLimitMs;
    return ms;
}

// A restore that waited its limit for the locks of another desk's transaction.
bool waitedForLocks(const QString &words)
{
    return words.contains(QLatin1String("lock timeout"), Qt::CaseInsensitive);
}

Failure heldOpen()
{
    return Failure{0, QStringLiteral("Another workstation holds the database open in a transaction that did not end within %1 "
                                     "seconds, so the database was not restored and nothing was changed.\n"
                                     "Please try again when the other workstations have finished saving.")
                          .arg((lockWaitLimit() + 999) / 1000)};
}

// The words of a refused backup, before anything was restored.
Failure notRestored(const db::Error &e)
{
    return Failure{0, QStringLiteral("The backup cannot be restored; the database was not changed.\n") + e.message()};
}

Failure fromDb(const db::Error &e) { return Failure{0, e.message()}; }

// pg_dump and pg_restore: on the path, else from the newest installed server version.
QString tool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty())
        return path;
    QDir base(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions) {
        const QString p = base.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(p).isExecutable())
            return p;
    }
    throw Failure{0, QStringLiteral("The PostgreSQL program %1 is not installed.").arg(name)};
}

// Runs a PostgreSQL tool against the connection's server (or, without c, on a file alone);
// never through a shell, never asking for a password (libpq's own password file serves).
// What the tool wrote.
// With a `session` (the restore's), a tool that after the restore's wait limit still waits for
// another desk's locks is stopped (its transaction cancelled, nothing of it kept), and the
// Failure says why; a tool busy with work goes on. (An archive's own script switches the
// server's lock timeout off.) Such a tool also dies with this desk.
QString runTool(db::Connection *c, const QString &name, QStringList args, const QString &session = {})
{
    const bool limited = !session.isEmpty();
    const db::Settings s = c ? c->settings() : db::Settings{};
    QStringList common;
    if (c) {
        common << QStringLiteral("--no-password");
        if (!s.host.isEmpty())
            common << QStringLiteral("--host=") + s.host;
        common << QStringLiteral("--port=") + QString::number(s.port);
        if (!s.user.isEmpty())
            common << QStringLiteral("--username=") + s.user;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!s.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), s.password);
    if (limited) {
        env.insert(QStringLiteral("PGAPPNAME"), session);
#ifdef Q_OS_LINUX
        // Uncommitted, its transaction ends with this desk; a login meanwhile waits for its
        // server session (restorestamp.h).
        const pid_t desk = getpid();
        p.setChildProcessModifier([desk] {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != desk)
                _exit(1);
        });
#endif
    }
    p.setProcessEnvironment(env);
    p.start(tool(name), common + args);
    if (!p.waitForStarted())
        throw Failure{0, QStringLiteral("%1 could not be started: %2").arg(name, p.errorString())};
    QElapsedTimer waited;
    waited.start();
    bool stopped = false;
    while (!p.waitForFinished(limited ? 200 : -1)) {
        if (p.state() == QProcess::NotRunning || !limited || !c)
            break;
        if (waited.elapsed() < lockWaitLimit())
            continue;
        // Its server session, waiting on a lock another session holds.
        const Recordset waiting = c->query(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = ? AND wait_event_type = 'Lock'"),
                                           {session});
        for (int r = 0; r < waiting.rowCount(); ++r)
            stopped = c->scalar(QStringLiteral("SELECT pg_cancel_backend(?)"), {waiting.value(r, 0)}).toBool() || stopped;
    }
    if (stopped && (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0))
        throw heldOpen();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString words = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        throw Failure{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                      words.isEmpty() ? QStringLiteral("%1 failed.").arg(name) : words};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A backup of this database, perhaps made by an earlier version: every version made all the
// tables it knew at once and tables are only ever added, so it holds most of ours (the rule
// the program opens a database by). Names in lower case.
void checkHoldsOurs(const QStringList &theirs, const QStringList &ours)
{
    int held = 0;
    for (const QString &t : schema::tableNames())
        held += theirs.contains(t.toLower()) ? 1 : 0;
    if (held * 2 > schema::tableNames().size())
        return;
    for (const QString &t : ours)
        if (!theirs.contains(t))
            throw Failure{0, QStringLiteral("The file is not a backup of this database: it holds no table %1.").arg(t)};
}

// The tables and views of a PostgreSQL archive, from pg_restore's own listing; names in lower case.
struct ArchiveContents {
    QStringList tables, views;
    QString listing;    // as pg_restore --list wrote it
};

// A list of the archive's entries for pg_restore --use-list.
QString writeList(const QTemporaryDir &dir, const QString &name, const QStringList &lines)
{
    const QString file = dir.filePath(name);
    QFile f(file);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit()) < 0)
        throw Failure{0, QStringLiteral("The list of the backup's contents cannot be written to %1.").arg(file)};
    return file;
}

// The schema version the archive carries (the comment of its table AppConfig), read from the file
// alone; 0 for none (an earlier version's).
int archiveVersion(const QString &file, const QString &listing)
{
    static const QRegularExpression comment(QStringLiteral("^\\d+;\\s+\\d+\\s+\\d+\\s+COMMENT\\s+\\S+\\s+TABLE\\s+appconfig\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList entries;
    for (const QString &line : listing.split(QLatin1Char('\n')))
        if (comment.match(line).hasMatch())
            entries << line;
    if (entries.isEmpty())
        return 0;
    const QTemporaryDir dir;
    const QString list = writeList(dir, QStringLiteral("version.list"), entries);
    const QString script = runTool(nullptr, QStringLiteral("pg_restore"),
                                   {QStringLiteral("--use-list=") + list, QStringLiteral("--file=-"), file});
    static const QRegularExpression text(QStringLiteral("COMMENT ON TABLE \\S+ IS '([^']*)'"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = text.match(script);
    return m.hasMatch() ? schema::versionOfStamp(m.captured(1)) : 0;
}

// A restore replaces the tables of this database and adds none: another program's archive is
// refused before anything is restored.
ArchiveContents checkArchive(db::Connection &c, const QString &file)
{
    ArchiveContents theirs;
    theirs.listing = runTool(nullptr, QStringLiteral("pg_restore"), {QStringLiteral("--list"), file});
    // "214; 1259 18098 TABLE public voucher owner": a table's entry (its rows are "TABLE DATA").
    static const QRegularExpression entry(
        QStringLiteral("^\\d+;\\s+\\d+\\s+\\d+\\s+(TABLE|VIEW)\\s+(\\S+)\\s+(\\S+)\\s+\\S+\\s*$"));
    for (const QString &line : theirs.listing.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch())
            (m.captured(1) == QLatin1String("TABLE") ? theirs.tables : theirs.views) << m.captured(3).toLower();
    }
    const QStringList ours = schema::readCatalogue(c).tables.keys();
    for (const QString &t : std::as_const(theirs.tables))
        if (!ours.contains(t))
            throw Failure{0, QStringLiteral("The file is not a backup of this database: it holds a table %1 of another program.").arg(t)};
    checkHoldsOurs(theirs.tables, ours);
    // A newer version's backup is refused before pg_restore, which would commit it.
    schema::Catalogue stamped;
    stamped.version = archiveVersion(file, theirs.listing);
    try {
        schema::refuseNewer(stamped);
    } catch (const db::Error &e) {
        throw notRestored(e);
    }
    return theirs;
}

// pg_restore replaces what the archive holds. What this database has beyond it came with a later
// version: views go first (one that reads a restored table would stop its replacement) and are
// made again from the script; tables go after, their rows being newer than the backup, and the
// upgrade makes them again empty.
void restorePostgres(db::Connection &c, const QString &file)
{
    const ArchiveContents theirs = checkArchive(c, file);
    // The restore stamp stays out of pg_restore's reach: marked before pg_restore, so that a desk
    // saving after that moment learns of the restore, put back should pg_restore fail, and
    // stamped anew once the backup's rows are in. So do the number marks (numbermarks.h).
    const QString stampTable = QString::fromLatin1(schema::kRestoreStampTable).toLower();
    const QString marksTable = QString::fromLatin1(numbers::kMarksTable).toLower();
    static const QRegularExpression keptEntry(QStringLiteral("\\b(%1|%2)\\b").arg(stampTable, marksTable),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList entries;
    for (const QString &line : theirs.listing.split(QLatin1Char('\n')))
        if (!keptEntry.match(line).hasMatch())
            entries << line;
    const QTemporaryDir dir;
    const QString list = writeList(dir, QStringLiteral("restore.list"), entries);
    // Waits for another desk's locks no longer than the limit, here and in pg_restore.
    c.exec(QStringLiteral("SET lock_timeout = %1").arg(lockWaitLimit()));
    struct ResetLimit {
        db::Connection &c;
        ~ResetLimit()
        {
            try {
                c.exec(QStringLiteral("RESET lock_timeout"));
            } catch (const db::Error &) {
            }
        }
    } resetLimit{c};
    const schema::Catalogue before = schema::readCatalogue(c);
    // One restore at a time; a login meanwhile is told to wait for it (restorestamp.h).
    if (!schema::holdRestore(c))
        throw Failure{0, QStringLiteral("The database is being restored on another workstation, so it was not restored here and "
                                        "nothing was changed.")};
    struct Release {
        db::Connection &c;
        ~Release()
        {
            try {
                schema::releaseRestore(c);
            } catch (const db::Error &) {
            }
        }
    } release{c};
    const QString stampBefore = schema::restoreStamp(c);
    // Nothing restored: the views dropped are made again, and the desks keep their stamp.
    auto undo = [&] {
        try {
            schema::prepare(c);
            schema::setRestoreStamp(c, stampBefore);
        } catch (const db::Error &) {
        }
    };
    QStringList replaced = theirs.tables;
    replaced.removeAll(stampTable);
    replaced.removeAll(marksTable);
    QString mark;
    try {
        {
            db::Transaction marks(c);
            numbers::seed(c);   // the numbers of the rows about to go count as given
            marks.commit();
        }
        mark = schema::markRestoring(c, replaced);
        db::Transaction tx(c);
        for (const QString &view : before.views.keys())
            if (!theirs.views.contains(view))
                c.exec(QStringLiteral("DROP VIEW IF EXISTS %1 CASCADE").arg(c.quoteName(view)));
        tx.commit();
    } catch (const db::WriteRefused &) {
        undo();
        throw;
    } catch (const db::Error &e) {
        undo();
        throw waitedForLocks(e.message()) ? heldOpen() : fromDb(e);
    }
    // pg_restore's one transaction takes each table in its own order, so a desk saving meanwhile
    // may hold one it needs while waiting for one it took: the server then undoes one of the two.
    // Undone, the restore changed nothing and runs again as a whole.
    for (int attempt = 1;; ++attempt) {
        try {
            runTool(&c, QStringLiteral("pg_restore"),
                    {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                     QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                     QStringLiteral("--use-list=") + list, QStringLiteral("--dbname=") + c.settings().database, file},
                    schema::restoreSessionName(mark));
            break;
        } catch (const Failure &f) {
            const bool conflict = f.description.contains(QLatin1String("deadlock detected"), Qt::CaseInsensitive);
            if (conflict && attempt < db::kWriteAttempts) {
                db::pauseBeforeRetry(attempt);
                continue;
            }
            undo();
            if (conflict)
                throw Failure{0, QStringLiteral("Other workstations were writing to the database at the same moment, so the database "
                                                "was not restored and nothing was changed.\n"
                                                "Please try again when the other workstations have finished saving.")};
            throw;
        }
    }
    // The rows are the backup's from here: the desks learn of it by the stamp only now, so that a
    // stamp read while pg_restore ran is never the one the restore leaves.
    try {
        schema::finishRestore(c, mark);
    } catch (const db::Error &e) {
        throw Failure{0, e.message(), true};
    }
}

QStringList sqliteTables(db::Connection &c, const QString &schemaName)
{
    QStringList out;
    const Recordset rs = c.query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
                                     .arg(schemaName));
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.text(r, QStringLiteral("name"));
    return out;
}

QStringList sqliteColumns(db::Connection &c, const QString &schemaName, const QString &table)
{
    QStringList out;
    const Recordset rs = c.query(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schemaName, c.quoteName(table)));
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.text(r, QStringLiteral("name"));
    return out;
}

// Copies the rows of a backup, brought up to the schema, into this database's tables.
void copySQLite(db::Connection &c, const QString &file)
{
    const QString src = QStringLiteral("marlo_restore");
    c.exec(QStringLiteral("ATTACH DATABASE ? AS marlo_restore"), {file});
    try {
        QStringList have;
        for (const QString &t : sqliteTables(c, src))
            have << t.toUpper();
        const QStringList tables = sqliteTables(c, QStringLiteral("main"));
        for (const QString &t : tables)
            if (!have.contains(t.toUpper()))
                throw Failure{0, QStringLiteral("The file is not a backup of this database: it holds no table %1.").arg(t)};
        db::Transaction tx(c);
        numbers::seed(c);   // the numbers of the rows about to go count as given
        for (const QString &t : tables) {
            if (t.compare(QLatin1String(schema::kRestoreStampTable), Qt::CaseInsensitive) == 0)
                continue;   // stamped anew below
            if (t.compare(QLatin1String(numbers::kMarksTable), Qt::CaseInsensitive) == 0) {
                numbers::raiseTo(c, QStringLiteral("marlo_restore.") + t);
                continue;
            }
            const QStringList theirs = sqliteColumns(c, src, t);
            QStringList cols;
            for (const QString &col : sqliteColumns(c, QStringLiteral("main"), t))
                if (theirs.contains(col, Qt::CaseInsensitive))
                    cols << c.quoteName(col);
            const QString list = cols.join(QStringLiteral(", "));
            c.exec(QStringLiteral("DELETE FROM main.%1").arg(c.quoteName(t)));
            c.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM marlo_restore.%1").arg(c.quoteName(t), list));
        }
        // Identity counters go back with the rows.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM marlo_restore.sqlite_master WHERE name = 'sqlite_sequence'")).toInt() > 0
            && c.scalar(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'sqlite_sequence'")).toInt() > 0) {
            c.exec(QStringLiteral("DELETE FROM main.sqlite_sequence"));
            c.exec(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT name, seq FROM marlo_restore.sqlite_sequence"));
        }
        schema::stampRestore(c);
        tx.commit();
    } catch (...) {
        try {
            c.exec(QStringLiteral("DETACH DATABASE marlo_restore"));
        } catch (const db::Error &) {
        }
        throw;
    }
    c.exec(QStringLiteral("DETACH DATABASE marlo_restore"));
}

// A file cut short: its header counts more pages than it holds. Such a file may still read, with
// a row of its schema cut (SQLite's own checks read no row's text). Empty when whole, or when the
// header vouches for no count (the first read then says what the file is).
QString cutShort(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith("SQLite format 3"))
        return {};
    auto number = [&h](int at, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | quint8(h.at(at + i));
        return qint64(v);
    };
    const qint64 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
    const qint64 pages = number(28, 4);
    if (pages == 0 || number(24, 4) != number(92, 4))   // the count is valid for this change only
        return {};
    if (f.size() >= pageSize * pages)
        return {};
    return QStringLiteral("it ends after %1 of its %2 bytes").arg(f.size()).arg(pageSize * pages);
}

// The backup is brought up to the schema in a copy before any row is restored, so a backup the
// upgrade refuses leaves this database and the backup file as they were.
void restoreSQLite(db::Connection &c, const QString &file)
{
    const QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("restore.db"));
    if (!dir.isValid() || !QFile::copy(file, copy))
        throw Failure{0, QStringLiteral("The backup file %1 cannot be copied for the restore.").arg(file)};
    {
        // Named as the user chose it: the copy's name means nothing to anyone.
        const QString chosen = QDir::toNativeSeparators(file);
        auto damaged = [&](const QString &why) {
            return Failure{0, QStringLiteral("The backup file %1 is damaged, so it cannot be restored; the database was not "
                                             "changed.\n%2").arg(chosen, QString(why).replace(copy, chosen))};
        };
        std::unique_ptr<db::Connection> archive;
        QStringList theirs;
        if (const QString cut = cutShort(copy); !cut.isEmpty())
            throw damaged(cut);
        try {
            archive.reset(db::Connection::open(db::Settings{QStringLiteral("QSQLITE"), copy}));
            // A cut or overwritten file: its pages are checked before the upgrade reads them.
            if (const QString damage = db::fileDamage(*archive); !damage.isEmpty())
                throw damaged(damage);
            for (const QString &t : sqliteTables(*archive, QStringLiteral("main")))
                theirs << t.toLower();
        } catch (const db::Error &e) {
            throw damaged(e.message());
        }
        QStringList ours;
        for (const QString &t : sqliteTables(c, QStringLiteral("main")))
            ours << t.toLower();
        checkHoldsOurs(theirs, ours);
        try {
            schema::prepare(*archive);
            schema::rebuildAccountDays(*archive);   // whatever the backup held, they follow its lines
        } catch (const db::Error &e) {
            throw notRestored(e);
        }
    }
    copySQLite(c, copy);
}

} // namespace

QString backupFolder()
{
    const QString configured = QSettings().value(FolderKey).toString().trimmed();
    if (!configured.isEmpty())
        return configured;
    // Beside the data folder, not in it: a dialog looking for a backup never lists the live files.
    const QDir data(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return QDir::cleanPath(data.absoluteFilePath(QStringLiteral("../%1 Backups").arg(data.dirName())));
}

void setBackupFolder(const QString &folder)
{
    QSettings().setValue(FolderKey, folder);
}

QString backupFilePath(const QString &alias, QString *problem)
{
    const QString name = alias.trimmed();
    QString why;
    if (name.isEmpty())
        why = QStringLiteral("No backup device is configured.");
    else if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
             || name == QLatin1String(".."))
        why = QStringLiteral("The backup device \"%1\" is not a plain file name.").arg(name);
    if (!why.isEmpty()) {
        if (problem)
            *problem = why;
        return {};
    }
    const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".bak") : name;
    return QDir(backupFolder()).filePath(file);
}

QString datedBackupPath(const QString &alias, const QDateTime &at, QString *problem)
{
    const QFileInfo device(backupFilePath(alias, problem));
    if (device.fileName().isEmpty())
        return {};
    const QString stem = device.completeBaseName() + QLatin1Char(' ') + at.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    const QString suffix = QLatin1Char('.') + device.suffix();
    QString file = device.dir().filePath(stem + suffix);
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = device.dir().filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
    return file;
}

void backUpDatabase(db::Connection &c, const QString &file)
{
    if (c.inTransaction())
        throw Failure{0, QStringLiteral("A backup cannot be taken while changes are being saved.")};
    // A copy of damaged pages would pass for a good backup and may replace the last sound one.
    if (const QString damage = db::fileDamage(c); !damage.isEmpty())
        throw Failure{0, QStringLiteral("The database is damaged (%1), so no backup was taken: a copy of it would not "
                                        "be sound. Restore the database from an earlier backup.").arg(damage)};
    const QFileInfo target(file);
    if (!db::makePrivateFolder(target.absolutePath()))
        throw Failure{0, QStringLiteral("The backup folder %1 cannot be created.").arg(target.absolutePath())};
    // Written beside the target and moved over it once complete: a failed backup keeps the last good one.
    const QString part = target.absoluteFilePath() + QStringLiteral(".part");
    QFile::remove(part);
    // Owner-only from the start; both engines' tools write into an empty file and keep its permissions.
    if (!db::createPrivateFile(part))
        throw Failure{0, QStringLiteral("The backup could not be written to %1.").arg(part)};
    try {
        if (c.isSQLite())
            c.copyInto(part);
        else
            runTool(&c, QStringLiteral("pg_dump"),
                    {QStringLiteral("--format=custom"), QStringLiteral("--file=") + part,
                     QStringLiteral("--dbname=") + c.settings().database});
    } catch (const db::Error &e) {
        QFile::remove(part);
        throw fromDb(e);
    } catch (const Failure &) {
        QFile::remove(part);
        throw;
    }
    QFile::remove(target.absoluteFilePath());
    if (!QFile::rename(part, target.absoluteFilePath()))
        throw Failure{0, QStringLiteral("The backup could not be written to %1.").arg(target.absoluteFilePath())};
}

void restoreDatabase(db::Connection &c, const QString &file)
{
    const QFileInfo f(file);
    if (!f.isFile() || !f.isReadable())
        throw Failure{0, QStringLiteral("The backup file %1 cannot be read.").arg(file)};
    if (c.inTransaction())
        throw Failure{0, QStringLiteral("The database cannot be restored while changes are being saved.")};
    // Read through another handle, the program's own files would lose the locks it holds on them.
    if (db::isLiveFile(f.absoluteFilePath()))
        throw Failure{0, QStringLiteral("The file %1 is one the program is using (its database or its kept message outcomes), "
                                        "not a backup, so it cannot be restored; the database was not changed.")
                             .arg(QDir::toNativeSeparators(file))};
    // The restore writes its own stamp; this desk goes on with the stamp the database then holds.
    struct Watch {
        db::Connection &c;
        const bool watched = c.hasWriteCheck();
        ~Watch()
        {
            if (!watched)
                return;
            try {
                schema::watchRestores(c);
            } catch (const db::Error &) {
            }
        }
    } watch{c};
    c.setWriteCheck({});
    try {
        if (c.isSQLite())
            restoreSQLite(c, f.absoluteFilePath());
        else
            restorePostgres(c, f.absoluteFilePath());
    } catch (const db::WriteRefused &) {
        throw;      // the gate's own words, as when Restore was pressed
    } catch (const db::Error &e) {
        throw fromDb(e);
    }
}

void setRestoreWaitLimit(int ms)
{
    lockWaitLimit() = ms;
}

QString caseInsensitivePattern(const QString &pattern)
{
    QString out;
    for (const QChar ch : pattern) {
        if (ch.isLetter() && ch.toLower() != ch.toUpper())
            out += QLatin1Char('[') + ch.toUpper() + ch.toLower() + QLatin1Char(']');
        else
            out += ch;
    }
    return out;
}

} // namespace backup

DatabaseBackup::DatabaseBackup(db::Connection &c) : m_c(c) {}

QString DatabaseBackup::configuredDevice()
{
    const QString configured = m_c.scalar(QStringLiteral("SELECT BackUpAlias FROM AppConfig")).toString().trimmed();
    return configured.isEmpty() ? QString::fromLatin1(backup::kDefaultDevice) : configured;
}

bool DatabaseBackup::run(const QString &device)
{
    if (device.trimmed().isEmpty()) {
        ui::message(QStringLiteral("Please. Select A Valid Back Up Device From Combo Box....."), {}, ui::Icon::Information);
        return false;
    }
    QString problem;
    const QString file = backup::datedBackupPath(device, QDateTime::currentDateTime(), &problem);
    try {
        if (file.isEmpty())
            throw backup::Failure{0, problem};
        backup::backUpDatabase(m_c, file);
    } catch (const backup::Failure &f) {
        ui::message(QStringLiteral("Error# %1\n\n%2").arg(f.number).arg(f.description), QStringLiteral("Backup Error"),
                    ui::Icon::Critical);
        return false;
    }
    m_written = file;
    ui::message(QStringLiteral("Backup of Accounts Data Base Completed Successfully\n\n%1").arg(QDir::toNativeSeparators(file)), {},
                ui::Icon::Information);
    return true;
}

DatabaseRestore::DatabaseRestore(db::Connection &c, const QString &rightsText) : m_c(c), m_rights(rightsText) {}

bool DatabaseRestore::mayRestore() const
{
    return m_rights.startsWith(QLatin1String("ALLOWED"));
}

bool DatabaseRestore::run(const QString &file)
{
    if (file.trimmed().isEmpty()) {
        ui::message(QStringLiteral("Please Select Backup File to Restore."), QStringLiteral("Backup Validation"), ui::Icon::Information);
        return false;
    }
    if (!mayRestore()) {
        ui::message(QStringLiteral("You are not allowed to restore the database."), QStringLiteral("Restore Database"),
                    ui::Icon::Warning);
        return false;
    }
    const QString question = QStringLiteral("Restoring replaces every record of the database with the records of the backup\n%1\n\n"
                                            "Do you want to restore it?").arg(QDir::toNativeSeparators(file));
    if (ui::message(question, QStringLiteral("Restore Database"), ui::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                    nullptr, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    // Under the pass of the window's gate, made when Restore was pressed.
    try {
        backup::restoreDatabase(m_c, file);
    } catch (const db::WriteRefused &e) {
        ui::dbError(e);
        return false;
    } catch (const backup::Failure &f) {
        if (!f.restored) {
            ui::message(QStringLiteral("Error# %1\n\n%2").arg(f.number).arg(f.description), QStringLiteral("Restore Error"),
                        ui::Icon::Critical);
            return false;
        }
        ui::message(QStringLiteral("The database was restored from the backup, but it cannot be used until it is corrected:\n")
                        + f.description,
                    QStringLiteral("Restore Database"), ui::Icon::Critical);
        // The open windows show rows the restore replaced.
        if (reloadConfiguration) {
            try {
                reloadConfiguration();
            } catch (const db::Error &) {
            }
        }
        return true;
    }
    if (reloadConfiguration) {
        try {
            reloadConfiguration();
        } catch (const db::Error &e) {
            ui::message(QStringLiteral("The database was restored, but its settings could not be read again:\n") + e.message(),
                        QStringLiteral("Restore Database"), ui::Icon::Warning);
            return true;
        }
    }
    ui::message(QStringLiteral("Restore Operation was Successful"), QStringLiteral("Restore Database"), ui::Icon::Information);
    return true;
}

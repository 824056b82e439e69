#include "backuprestore.h"

#include "database/accountdays.h"
#include "db.h"
#include "msgbox.h"
#include "schema.h"
#include "upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace backup {

namespace {

const QString FolderKey = QStringLiteral("Options/BackUpFolder");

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
QString runTool(const db::Connection *c, const QString &name, QStringList args)
{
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
    p.setProcessEnvironment(env);
    p.start(tool(name), common + args);
    if (!p.waitForStarted())
        throw Failure{0, QStringLiteral("%1 could not be started: %2").arg(name, p.errorString())};
    p.waitForFinished(-1);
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
};

// A restore replaces the tables of this database and adds none: another program's archive is
// refused before anything is restored.
ArchiveContents checkArchive(db::Connection &c, const QString &file)
{
    ArchiveContents theirs;
    // "214; 1259 18098 TABLE public voucher owner": a table's entry (its rows are "TABLE DATA").
    static const QRegularExpression entry(
        QStringLiteral("^\\d+;\\s+\\d+\\s+\\d+\\s+(TABLE|VIEW)\\s+(\\S+)\\s+(\\S+)\\s+\\S+\\s*$"));
    for (const QString &line : runTool(nullptr, QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch())
            (m.captured(1) == QLatin1String("TABLE") ? theirs.tables : theirs.views) << m.captured(3).toLower();
    }
    const QStringList ours = schema::readCatalogue(c).tables.keys();
    for (const QString &t : std::as_const(theirs.tables))
        if (!ours.contains(t))
            throw Failure{0, QStringLiteral("The file is not a backup of this database: it holds a table %1 of another program.").arg(t)};
    checkHoldsOurs(theirs.tables, ours);
    return theirs;
}

// pg_restore replaces what the archive holds. What this database has beyond it came with a later
// version: views go first (one that reads a restored table would stop its replacement) and are
// made again from the script; tables go after, their rows being newer than the backup, and the
// upgrade makes them again empty.
void restorePostgres(db::Connection &c, const QString &file)
{
    const ArchiveContents theirs = checkArchive(c, file);
    const schema::Catalogue before = schema::readCatalogue(c);
    auto dropNotIn = [&](const QStringList &names, const QStringList &kept, const QString &kind) {
        db::Transaction tx(c);
        for (const QString &n : names)
            if (!kept.contains(n))
                c.exec(QStringLiteral("DROP %1 IF EXISTS %2 CASCADE").arg(kind, c.quoteName(n)));
        tx.commit();
    };
    dropNotIn(before.views.keys(), theirs.views, QStringLiteral("VIEW"));
    try {
        runTool(&c, QStringLiteral("pg_restore"),
                {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                 QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                 QStringLiteral("--dbname=") + c.settings().database, file});
    } catch (const Failure &) {
        try {
            schema::prepare(c);   // the views dropped above
        } catch (const db::Error &) {
        }
        throw;
    }
    QStringList ourTables;
    for (const QString &t : schema::ourTablesIn(before))
        ourTables << t.toLower();
    dropNotIn(ourTables, theirs.tables, QStringLiteral("TABLE"));
    try {
        schema::prepare(c);
        schema::rebuildAccountDays(c);   // whatever the backup held, they follow its lines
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
        for (const QString &t : tables) {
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

// The backup is brought up to the schema in a copy before any row is restored, so a backup the
// upgrade refuses leaves this database and the backup file as they were.
void restoreSQLite(db::Connection &c, const QString &file)
{
    const QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("restore.db"));
    if (!dir.isValid() || !QFile::copy(file, copy))
        throw Failure{0, QStringLiteral("The backup file %1 cannot be copied for the restore.").arg(file)};
    {
        const std::unique_ptr<db::Connection> archive(db::Connection::open(db::Settings{QStringLiteral("QSQLITE"), copy}));
        QStringList theirs;
        for (const QString &t : sqliteTables(*archive, QStringLiteral("main")))   // the first read shows a file that is no database
            theirs << t.toLower();
        QStringList ours;
        for (const QString &t : sqliteTables(c, QStringLiteral("main")))
            ours << t.toLower();
        checkHoldsOurs(theirs, ours);
        try {
            schema::prepare(*archive);
            schema::rebuildAccountDays(*archive);   // whatever the backup held, they follow its lines
        } catch (const db::Error &e) {
            throw Failure{0, QStringLiteral("The backup cannot be restored; the database was not changed.\n") + e.message()};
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
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Backups"));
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
            c.exec(QStringLiteral("VACUUM INTO ?"), {part});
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
    try {
        if (c.isSQLite())
            restoreSQLite(c, f.absoluteFilePath());
        else
            restorePostgres(c, f.absoluteFilePath());
    } catch (const db::Error &e) {
        throw fromDb(e);
    }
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
    try {
        backup::restoreDatabase(m_c, file);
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

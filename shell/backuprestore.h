#pragma once
// Backup and restore with the engines' own means: SQLite copies itself into a file
// (VACUUM INTO); PostgreSQL runs pg_dump and pg_restore with an argument list, no shell.
// The backup device of the configuration (AppConfig.BackUpAlias) names a file in the backup
// folder of the user's settings.
#include <QDateTime>
#include <QString>
#include <functional>

namespace db { class Connection; }

namespace backup {

// A failed backup or restore: the tool's exit code (0 for a database error) and its words.
struct Failure {
    int number = 0;
    QString description;
    // The backup's rows were restored, but the upgrade to the schema refused them (PostgreSQL).
    bool restored = false;
};

// Settings "Options/BackUpFolder"; by default the folder "<data folder's name> Backups" beside the
// user's data folder (never in it, where the live database file is).
QString backupFolder();
void setBackupFolder(const QString &folder);

// The file a device name stands for: <folder>/<alias>, with ".bak" when the alias has no
// extension. Empty, with *problem set, when the alias cannot name a file of that folder.
QString backupFilePath(const QString &alias, QString *problem = nullptr);

// The device name used when the configuration names none.
inline constexpr const char *kDefaultDevice = "Hotel Data";

// The file one backup under a device name is written to: the device's file with the moment of
// the backup in its name ("<folder>/Hotel Data 2026-12-14 143005.bak"), so that each backup
// keeps the earlier ones; " (2)" and so on when that name is taken. Empty as backupFilePath.
QString datedBackupPath(const QString &alias, const QDateTime &at, QString *problem = nullptr);

// How long a PostgreSQL restore waits for another desk's transaction before it gives up, saying so
// (the restore's command timeout). Tests shorten it.
inline constexpr int kRestoreWaitLimitMs = 100 * 1000;
void setRestoreWaitLimit(int ms);

// Writes a complete copy of the database to the file (replacing an earlier backup only once
// the new one is complete). Throws Failure.
void backUpDatabase(db::Connection &c, const QString &file);
// Replaces every row of the database with the rows of the backup, all at once or not at all,
// and brings a backup made by an earlier version up to the schema, as opening it would. A backup
// the upgrade refuses: on SQLite nothing is restored; PostgreSQL's pg_restore has already
// committed, so the Failure says `restored`. A newer version's backup is refused before anything
// is written. Every desk that logged in before the restore is refused its next write (restorestamp.h).
// Throws Failure; a write its gate refuses inside the restore, db::WriteRefused (nothing restored).
void restoreDatabase(db::Connection &c, const QString &file);

// A file pattern that matches without regard to letter case, as the pattern box means it:
// "*.Bak*" -> "*.[Bb][Aa][Kk]*".
QString caseInsensitivePattern(const QString &pattern);

} // namespace backup

// The rules of the backup window's Ok button.
class DatabaseBackup {
public:
    explicit DatabaseBackup(db::Connection &c);
    // The device name of the configuration; the default name when it names none.
    QString configuredDevice();
    // Checks the device, backs up into a new dated file, reports it; true when it was written.
    bool run(const QString &device);
    // The file the last successful run wrote.
    QString writtenFile() const { return m_written; }
private:
    db::Connection &m_c;
    QString m_written;
};

// The rules of the restore window's Restore button; the rights text is the login's rights
// for the window's menu key.
class DatabaseRestore {
public:
    DatabaseRestore(db::Connection &c, const QString &rightsText);
    bool mayRestore() const;
    // Checks the file and the rights, asks, restores, reloads the configuration, reports;
    // true when the database was restored.
    bool run(const QString &file);
    // What follows a restore (the program's configuration is read again).
    std::function<void()> reloadConfiguration;
private:
    db::Connection &m_c;
    QString m_rights;
};

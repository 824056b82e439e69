#pragma once
// A restore replaces every row the desks have read (sessions, accounts, logins) while they stay
// logged in. Each restore leaves a new stamp in the database; a desk reads it at its login and
// finds it changed before it writes again.
#include "db.h"

#include <QString>

namespace schema {

// The table of the stamp: one row, none before the first restore.
inline constexpr const char *kRestoreStampTable = "RestoreStamp";

// What a desk reads when its write is refused.
inline constexpr const char *kRestoredText =
    "The database was restored from a backup after you logged in, so nothing has been saved.\n"
    "Please log in again.";

// The stamp now; empty when the database was never restored.
QString restoreStamp(db::Connection &c);
// Writes a new stamp (in the caller's transaction, or one of its own).
void stampRestore(db::Connection &c);
// Puts back a stamp read before (empty: none), when a restore that stamped first did not happen.
void setRestoreStamp(db::Connection &c, const QString &stamp);
// Reads the stamp and from now on refuses every write on the connection (db::Error with
// kRestoredText) once the stamp is another. Returns the stamp read.
QString watchRestores(db::Connection &c);

// PostgreSQL: while pg_restore runs, the database holds the old rows under a stamp no finished
// restore leaves, so that neither a desk logged in before nor one logging in meanwhile writes
// after the restore on rows it read before it. The mark names a table of `replaced` (those
// pg_restore makes again) and the newest table there now, so that whoever finds the mark later
// tells whether pg_restore committed and which tables it left alone. The stamp before stays
// beside the mark until the restore ends. Returns the mark.
QString markRestoring(db::Connection &c, const QStringList &replaced);
// The application name of pg_restore's server session under `mark`: while one is alive, the
// restore can still land.
QString restoreSessionName(const QString &mark);
// After pg_restore committed under `mark`: drops the tables of ours it left alone (a later
// version's, holding rows newer than the backup), brings the schema up to date, builds the
// totals again and writes a new stamp. A db::Error when the upgrade refuses, the stamp written.
void finishRestore(db::Connection &c, const QString &mark);
// What a login says while another desk's restore runs.
inline constexpr const char *kRestoringText =
    "The database is being restored from a backup on another workstation.\n"
    "Please log in when the restore has finished.";
// At a login: reads the stamp and watches it, as watchRestores does. False while a restore can
// still land: its desk holds it, or a server session of its pg_restore is alive. A mark whose
// restore can no longer land (its desk died) is settled first: finished when pg_restore
// committed, else undone (the views made again) under the stamp before the mark, since nothing
// was restored. SQLite: always true.
bool watchRestoresAtLogin(db::Connection &c);
// Held by the desk that restores, from before the mark until the end: false when another desk
// holds it (a restore runs there). releaseRestore lets it go. SQLite: always true.
bool holdRestore(db::Connection &c);
void releaseRestore(db::Connection &c);

} // namespace schema

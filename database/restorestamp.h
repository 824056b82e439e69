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
// after the restore on rows it read before it.
void markRestoring(db::Connection &c);
// What a login says while another desk's restore runs.
inline constexpr const char *kRestoringText =
    "The database is being restored from a backup on another workstation.\n"
    "Please log in when the restore has finished.";
// Whether `stamp` (as read) marks a restore that is still running on some desk: the mark of one
// whose desk went away without finishing it is no longer a running restore.
bool restoreRunning(db::Connection &c, const QString &stamp);
// Held by the desk that restores, from before the mark until the end: false when another desk
// holds it (a restore runs there). releaseRestore lets it go. SQLite: always true.
bool holdRestore(db::Connection &c);
void releaseRestore(db::Connection &c);

} // namespace schema

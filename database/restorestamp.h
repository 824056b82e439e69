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
// kRestoredText) once the stamp is another.
void watchRestores(db::Connection &c);

} // namespace schema

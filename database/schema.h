#pragma once
// The database of the whole system: tables, views and seed rows, created on an empty database
// by the program at first start and by the test fixtures.
#include "core/clock.h"
#include "db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace schema {

// True when every table of the schema exists.
bool isInitialised(db::Connection &c);

// What a new database holds besides the seed rows: nothing more (the test fixtures' databases),
// or the small hotel chart and the configuration row naming it (the program's new database).
enum class Start { Bare, HotelChart };

// Creates every table, index and view and the seed rows in one transaction. Refuses (db::Error)
// a database that already holds any of the tables, naming the first one found; on any failure
// nothing is left behind.
void create(db::Connection &c, Start start = Start::Bare);

// Makes the database the program was pointed at ready: creates the schema in an empty one (with
// the hotel chart and its configuration row),
// brings one made by an earlier version up to the schema (missing tables, columns, indexes,
// views made again when one changed; one transaction, nothing written when nothing is missing) and switches ours
// to the engine's settings. Refuses (db::Error), leaving it untouched, a database that holds
// tables of another program and none of ours, or only a few of ours, one whose rows repeat
// a value a new unique index forbids, and one a newer version of the program brought to a newer
// schema (naming both versions). The schema version is stamped in the database.
void prepare(db::Connection &c);

// The creation scripts as embedded, before token replacement.
QString schemaScript();
QString seedScript();
QString startingChartScript();

// A script with its tokens replaced for the engine ({ID}, {BIGID}, {MONEY}, {DATETIME}, {BLOB},
// {NOW}, {VOUCHER_SERIAL}, and {YEAR}/{NEXT_YEAR} taken from `today`).
QString scriptFor(db::Dialect d, const QString &script, const QDate &today = db::today());

// The statements of a script, comments dropped: each ends with ';' at the end of a line.
QStringList statements(const QString &script);

// Runs scripts (already replaced) statement by statement inside one transaction.
void runScripts(db::Connection &c, const QStringList &scripts);

// The tables the schema creates, in order.
QStringList tableNames();

// The database's identity, written as it was made or brought up to date (a new one at each, never
// the same for two databases made apart): what the program keeps outside the database belongs to
// the database by it, whatever path, link or host name a desk reaches it by. Empty when it has none.
QString databaseIdentity(db::Connection &c);
// Writes one when the database has none (in the caller's transaction, or one of its own).
void nameDatabase(db::Connection &c);

// Creates the missing zero SessionBalances rows of a session, one per account. Idempotent.
void sp_InsertIntoSessionBalances(db::Connection &c, int sessionId);

// Login type names and rights strings are stored encoded. The login component registers its
// encoder (plain text, fixed width) before it creates a database; without one they are stored
// as plain text.
using TextEncoder = std::function<QString(const QString &plain, int width)>;
void setTextEncoder(TextEncoder encoder);

// The seeded login types: id, name and the one rights letter every rights object gets.
struct LoginTypeSeed { int id; const char *name; char letter; };
const QList<LoginTypeSeed> &loginTypeSeeds();

} // namespace schema

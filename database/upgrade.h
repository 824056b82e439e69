#pragma once
// What a database holds, read in one statement, and the step that brings a database made by an
// earlier version of the program up to the schema script. Used by schema.cpp and the restore.
#include "db.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace schema {

// Names folded to lower case (PostgreSQL folds unquoted names).
struct Catalogue {
    QHash<QString, QHash<QString, QString>> tables;   // table -> column -> declared type
    QSet<QString> indexes;
    QHash<QString, QString> views;                     // view -> what tells its definition
    int version = 0;                                   // the stamped schema version; 0: none (earlier)
    QHash<QString, QString> tableStatements;           // SQLite: table -> the statement that made it
    bool isEmpty() const { return tables.isEmpty() && views.isEmpty(); }
};

// The version of the schema this program writes. Raised with every change to the schema script,
// so that a program whose schema is older refuses a database brought up to a newer one (its
// desks would write rows the newer version's totals never receive).
inline constexpr int kSchemaVersion = 12;
// The first version whose stored card numbers are all in the form they are looked up in: an
// earlier build stamped version 9 before that form was settled and stored some otherwise.
inline constexpr int kCardNumbersInForm = 10;
// The first version that names itself (DatabaseIdentity); an upgrade from an earlier one names it.
inline constexpr int kNamedItself = 11;
// The first version that reads a card given with any sign between its groups as that card.
inline constexpr int kCardsWithAnySign = 12;

// What the last upgrade left for the administrator to correct, in words (guests it did not bring
// to one card, as their cards are another guest's); taken once.
QStringList takeUpgradeNotes();

// Refuses (db::Error naming both versions) a database stamped with a newer schema than this
// program's.
void refuseNewer(const Catalogue &cat);

// The version a stamp stands for (a PostgreSQL comment "schema version N" or SQLite's number);
// 0 for none.
int versionOfStamp(const QString &stamp);

// Stamps the schema version in the database (SQLite: the file's user version; PostgreSQL: the
// comment of the table AppConfig), inside the caller's transaction.
void stampVersion(db::Connection &c, int version = kSchemaVersion);

Catalogue readCatalogue(db::Connection &c);

// The schema's tables the catalogue holds, in script order.
QStringList ourTablesIn(const Catalogue &cat);

// Stamps the schema version when the database has an older one, and adds what the script has and
// the database lacks: tables, columns (on SQLite a stored computed column is added as a virtual
// one), wider texts (on SQLite, where a check holds a text to its length, the table is made again
// with its rows and numbering), indexes; the views are made again
// from the script when one is missing or made from another text. One transaction; nothing is written when nothing is missing. Refuses
// (db::Error), leaving the database unchanged, when stored rows repeat a value a new unique
// index forbids.
void upgrade(db::Connection &c, const Catalogue &cat);

// Inside the caller's transaction, until it ends: one desk at a time makes or changes the tables
// (PostgreSQL; on SQLite the transaction's write lock does it).
void holdSchema(db::Connection &c);

// Marks the views just made from the script so a later start sees they are current (PostgreSQL
// keeps no text of a view's statement; SQLite does).
void markViews(db::Connection &c);

} // namespace schema

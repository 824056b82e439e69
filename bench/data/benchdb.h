#pragma once
// A database of a benchmark's own on either engine, filled with the generated hotel at the scale
// the run asks for, and dropped again at the end.
#include "datagen.h"
#include "db.h"

#include <QString>
#include <memory>

namespace benchdata {

// Whether MARLO_TEST_PG names a PostgreSQL server, and its settings.
bool hasPgServer();
db::Settings pgServer();

// The hotel at the scale MARLO_BENCH_SCALE asks for (1 when unset or not a positive number).
Volume scaledVolume();

// On SQLite the file `name`.db in a folder of the run; on PostgreSQL the database
// bench_`name`_<pid>, created on the server, its name in *pgName for dropDatabase.
db::Settings newDatabase(const QString &name, bool postgres, QString *pgName);
// Drops a database newDatabase created once no connection uses it; nothing for an empty name.
void dropDatabase(const QString &pgName);

// fill(), then the planner's statistics brought up to date on PostgreSQL.
FillResult fillAnalyzed(db::Connection &c, const Volume &v);

// A benchmark's own database on one engine: its connection, settings and PostgreSQL name.
struct BenchDb {
    std::unique_ptr<db::Connection> c;
    db::Settings settings;
    QString pgName;

    // A new database (newDatabase) with the schema, filled with `v` (fillAnalyzed).
    void create(const QString &name, bool postgres, const Volume &v);
    // The connection closed and a PostgreSQL database dropped.
    void drop();
};

// The current session (the first when several are marked).
qint32 currentSession(db::Connection &c);

} // namespace benchdata

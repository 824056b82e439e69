#pragma once
// Desks working at once: copies of the running benchmark started as worker processes, each with
// its own connection to the same database.
#include "db.h"

#include <QString>
#include <QStringList>

namespace benchdata {

// Starts `processes` copies of this program as "--save-worker", the connection `s` (its password
// by environment) and `extra`, and waits for all; returns the wall-clock seconds. A worker that
// fails leaves its error output in *failure.
double runDesks(int processes, const db::Settings &s, bool sqlite, const QStringList &extra, QString *failure);
// In a worker: the connection from the arguments after "--save-worker"; `extra` gets the rest.
db::Settings workerSettings(const QStringList &arguments, QStringList *extra);

} // namespace benchdata

#pragma once
// Desks working at once: copies of the running benchmark started as worker processes, each with
// its own connection to the same database. Only the saving is timed: every worker connects and
// prepares first, then all start together.
#include "db.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <functional>

namespace benchdata {

// Starts `processes` copies of this program as "--save-worker", the connection `s` (its password
// by environment) and `extra`, lets them start saving together once all are ready, and waits for
// all; returns the wall-clock seconds from the first worker's start to the last one's end. A
// worker that fails leaves its error output in *failure.
double runDesks(int processes, const db::Settings &s, bool sqlite, const QStringList &extra, QString *failure);
// One desk saving 2 x `each` documents, then `desks` desks saving `each` at once: the two
// wall-clock rates and the second as a share of `desks` times the first, as the state's counters.
// `arguments(n)` gives the workers' extra arguments for n documents each.
void measureDesks(benchmark::State &state, int desks, int each, const db::Settings &s, bool sqlite,
                  const std::function<QStringList(int n)> &arguments);
// In a worker: the connection from the arguments after "--save-worker"; `extra` gets the rest.
db::Settings workerSettings(const QStringList &arguments, QStringList *extra);
// In a worker, once connected and prepared: says so and waits until every desk is; returns the
// start time to hand to workerDone.
qint64 workerReady();
// In a worker, when its saving is done.
void workerDone(qint64 started);

} // namespace benchdata

// How long it takes to fill a database with five years of a 100-room hotel, on SQLite and (when
// MARLO_TEST_PG names a server) on PostgreSQL. MARLO_BENCH_SCALE shrinks or grows the volume.
#include "benchdb.h"
#include "db.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Called after the timing loop, so the totals are those of the last fill.
void report(benchmark::State &state, const benchdata::FillResult &r)
{
    state.counters["documents"] = double(r.documents);
    state.counters["lines"] = double(r.lines);
    state.counters["guests"] = double(r.guests);
    state.counters["accounts"] = double(r.accounts);
    state.counters["items"] = double(r.items);
    // The library multiplies this count by the iterations and divides by the measured time:
    // 1,000,000 lines in one iteration of 20 s show as 50,000 a second.
    state.counters["lines_per_s"] = benchmark::Counter(double(r.lines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FillSQLite(benchmark::State &state)
{
    const benchdata::Volume v = benchdata::scaledVolume();
    benchdata::FillResult r;
    for (auto _ : state) {
        // The directory, the file and the schema are made with the clock stopped, so that they
        // don't count as filling.
        state.PauseTiming();
        QTemporaryDir dir;
        db::Settings s;
        s.file = QDir(dir.path()).filePath(QStringLiteral("hotel.db"));
        // Declared after dir and so destroyed before it: the connection is closed before the
        // directory with its file is removed.
        std::unique_ptr<db::Connection> c(db::Connection::open(s));
        schema::create(*c);
        state.ResumeTiming();
        r = benchdata::fill(*c, v);
    }
    report(state, r);
}

void BM_FillPostgreSQL(benchmark::State &state)
{
    if (!benchdata::hasPgServer()) {
        // SkipWithError does not leave the function, and a loop begun after it runs no iteration.
        state.SkipWithError("MARLO_TEST_PG not set");
        for (auto _ : state) {}
        return;
    }
    const benchdata::Volume v = benchdata::scaledVolume();
    benchdata::FillResult r;
    for (auto _ : state) {
        state.PauseTiming();
        const db::Settings server = benchdata::pgServer();
        // The process id and a random number keep runs on one server apart. The name is all lower
        // case because the unquoted SQL below folds it so, while the connection settings take it
        // as written.
        const QString name = QStringLiteral("bench_fill_%1_%2").arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->bounded(1000000));
        std::unique_ptr<db::Connection>(db::Connection::open(server))->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        db::Settings s = server;
        s.database = name;
        {
            // The inner block ends this connection before the database is dropped, and with the
            // clock already stopped.
            std::unique_ptr<db::Connection> c(db::Connection::open(s));
            schema::create(*c);
            state.ResumeTiming();
            r = benchdata::fill(*c, v);
            state.PauseTiming();
        }
        // Dropped from the server's own connection, as PostgreSQL refuses to drop the database a
        // session is connected to.
        std::unique_ptr<db::Connection>(db::Connection::open(server))->exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
        // The library stops the clock itself when the loop ends, so it must be running again by
        // then.
        state.ResumeTiming();
    }
    report(state, r);
}

} // namespace

BENCHMARK(BM_FillSQLite)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FillPostgreSQL)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

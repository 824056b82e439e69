// The navigator on a table of a million rows beside a single primary-key lookup on the same table.
// SQLite always; PostgreSQL too when MARLO_TEST_PG names a server ("host=... port=... user=...").
#include "db.h"
#include "navigator.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// RowIDs run from 1 to this number without gaps. fill() writes them, and BM_Navigate takes kRows /
// 2 as an ID that is sure to exist.
constexpr int kRows = 1000000;

db::Connection *openSqlite()
{
    // Static, because the connection outlives this call: the directory and the database file in it
    // must stay until the process ends.
    static QTemporaryDir dir;
    db::Settings s;
    s.file = dir.filePath(QStringLiteral("bench.sqlite"));
    return db::Connection::open(s, QStringLiteral("bench-sqlite"));
}

db::Connection *openPostgres()
{
    const QString env = qEnvironmentVariable("MARLO_TEST_PG");
    if (env.isEmpty())
        return nullptr;
    db::Settings s;
    s.driver = QStringLiteral("QPSQL");
    s.database = QStringLiteral("postgres");
    // "host=db port=5433" gives two parts, each cut at its first '=', so a value may itself
    // contain '='. Keys other than these three are ignored.
    for (const QString &part : env.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString k = part.section(QLatin1Char('='), 0, 0), v = part.section(QLatin1Char('='), 1);
        if (k == QLatin1String("host")) s.host = v;
        else if (k == QLatin1String("port")) s.port = v.toInt();
        else if (k == QLatin1String("user")) s.user = v;
    }
    return db::Connection::open(s, QStringLiteral("bench-pg"));
}

// Dropping first matters on PostgreSQL, where the table of an earlier run is still in the server's
// database. The SQLite file is new in each run.
void fill(db::Connection &c)
{
    c.exec(QStringLiteral("DROP TABLE IF EXISTS BenchRows"));
    c.exec(QStringLiteral("CREATE TABLE BenchRows (RowID INTEGER PRIMARY KEY, RowCode INTEGER, RowName VARCHAR(50), Kind INTEGER)"));
    db::Transaction t(c);
    // Both engines get the same rows, generated inside the database: i = 7 becomes (7, 7, 'Row 7',
    // 2). The recursion stops by itself, as i = 999999 still yields 1000000 and that row yields
    // none.
    if (c.isSQLite())
        c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO BenchRows SELECT i, i, 'Row ' || i, i % 5 FROM n").arg(kRows));
    else
        c.exec(QStringLiteral("INSERT INTO BenchRows SELECT i, i, 'Row ' || i, i % 5 FROM generate_series(1, %1) i").arg(kRows));
    t.commit();
    // Gives PostgreSQL's planner statistics on the new rows at once, so the timings don't depend
    // on when autovacuum gets to the table.
    if (!c.isSQLite())
        c.exec(QStringLiteral("ANALYZE BenchRows"));
}

db::Connection *engine(int which)
{
    static db::Connection *conns[2] = {nullptr, nullptr};
    static bool tried[2] = {false, false};
    // Marked before opening, so a null result is kept too and a missing server is not tried again
    // by each benchmark. `which` must be 0 or 1. All benchmarks on one engine share its connection
    // and its filled table.
    if (!tried[which]) {
        tried[which] = true;
        conns[which] = which == 0 ? openSqlite() : openPostgres();
        if (conns[which])
            fill(*conns[which]);
    }
    return conns[which];
}

// The condition that is always true lets further ones be appended as " AND ...", as the key lookup
// does.
const char *const kBase = "SELECT RowID, RowCode, RowName, Kind FROM BenchRows WHERE 0 = 0";

void BM_PrimaryKeyLookup(benchmark::State &state)
{
    db::Connection *c = engine(int(state.range(0)));
    if (!c) { state.SkipWithError("no PostgreSQL server named"); return; }
    qint64 key = 1;
    for (auto _ : state) {
        Recordset rs = c->query(QString::fromLatin1(kBase) + QStringLiteral(" AND RowID = ?"), {key});
        benchmark::DoNotOptimize(rs);
        key = key % kRows + 7919;
    }
}

// A window moving to a record; counts:0 counts at once, counts:1 shows the record first and
// leaves the counts to CountRecords (what a window opening on a million rows waits for).
void BM_Navigate(benchmark::State &state)
{
    db::Connection *c = engine(int(state.range(0)));
    if (!c) { state.SkipWithError("no PostgreSQL server named"); return; }
    const qint64 mode = state.range(1);
    const NavCounts counts = state.range(2) ? NavCounts::Later : NavCounts::Now;
    NavState s;
    s.BaseSQL = QString::fromLatin1(kBase);
    // Untimed: it fills `s` before the loop starts. The last number is either a RowID to go to, as
    // in kRows / 2 below, or one of the codes 0, -2 and -3 from the registration.
    NavigateRecord(*c, s, QStringLiteral("BenchRows"), QStringLiteral("RowID"), 0);
    for (auto _ : state) {
        // Previous and next from the middle, so both ends of the count are exercised.
        if (mode != 0) {
            // Each step changes `s`, so it is put back before the next one; otherwise repeated
            // steps would walk away from the middle. The pause keeps this extra move out of the
            // time.
            state.PauseTiming();
            NavigateRecord(*c, s, QStringLiteral("BenchRows"), QStringLiteral("RowID"), kRows / 2);
            state.ResumeTiming();
        }
        NavigateRecord(*c, s, QStringLiteral("BenchRows"), QStringLiteral("RowID"), mode, counts);
        benchmark::DoNotOptimize(s.CurID);
    }
}

// The counts a window fills in a moment after its record is shown.
void BM_CountRecords(benchmark::State &state)
{
    db::Connection *c = engine(int(state.range(0)));
    if (!c) { state.SkipWithError("no PostgreSQL server named"); return; }
    NavState s;
    s.BaseSQL = QString::fromLatin1(kBase);
    NavigateRecord(*c, s, QStringLiteral("BenchRows"), QStringLiteral("RowID"), 0, NavCounts::Later);
    for (auto _ : state) {
        CountRecords(*c, s, QStringLiteral("BenchRows"), QStringLiteral("RowID"));
        benchmark::DoNotOptimize(s.FilteredCount);
    }
}

// Prints each navigation's time as a multiple of the key lookup on the same engine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            // Leaves out skipped benchmarks, such as those for a PostgreSQL server that isn't
            // named, and the mean and median rows that repetitions add.
            if (r.error_occurred || r.run_type != Run::RT_Iteration)
                continue;
            // The time comes in the benchmark's own unit and is stored in nanoseconds: 12.5 us
            // becomes 12500. Units other than milliseconds and microseconds count as nanoseconds,
            // so a benchmark registered in seconds would need its own case.
            const double ns = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1e6
                                                         : r.time_unit == benchmark::kMicrosecond ? 1e3 : 1.0);
            m_times.emplace_back(r.benchmark_name(), ns);
        }
    }
    // Ratios wait until every benchmark has run, so the order of registration doesn't matter.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // These match the names the library builds from ArgName, such as
        // "BM_Navigate/pg:0/mode:-2/counts:1/real_time". Renaming the argument would silently
        // empty this summary.
        for (const char *engine : {"pg:0", "pg:1"}) {
            double lookup = 0;
            for (const auto &[name, ns] : m_times)
                if (name.find("PrimaryKeyLookup") != std::string::npos && name.find(engine) != std::string::npos)
                    lookup = ns;
            // No lookup was measured on this engine, for instance because a filter left it out, so
            // there is nothing to divide by.
            if (lookup <= 0)
                continue;
            std::printf("%s: one key lookup %.1f us\n", engine[3] == '0' ? "SQLite" : "PostgreSQL", lookup / 1e3);
            for (const auto &[name, ns] : m_times)
                if (name.find("PrimaryKeyLookup") == std::string::npos && name.find(std::string(engine) + "/") != std::string::npos)
                    std::printf("  %-40s %10.3f ms = %8.1f x key lookup\n", name.c_str(), ns / 1e6, ns / lookup);
        }
    }
private:
    std::vector<std::pair<std::string, double>> m_times;
};

} // namespace

// Wall-clock time, since PostgreSQL works in a server process whose CPU time isn't counted here.
// It also adds "/real_time" to the name, which the "pg:0/" search in Finalize needs to find
// BM_CountRecords.
BENCHMARK(BM_PrimaryKeyLookup)->ArgName("pg")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
// Twelve runs: two engines, three modes and two ways of counting, read back as range(0), range(1)
// and range(2) in this order.
BENCHMARK(BM_Navigate)->ArgNames({"pg", "mode", "counts"})->ArgsProduct({{0, 1}, {0, -2, -3}, {0, 1}})->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountRecords)->ArgName("pg")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// Desks saving documents at once, each kind on its own: a check-in of a new guest, an advance, a
// services invoice of three items, a check-out with its bill (room charges and an advance
// settled), a cash receipt, a journal voucher and a purchase invoice, each through the rules its
// window saves by. PostgreSQL with 1, 8 and 16 desks, each desk on its own stay and accounts
// (mode 0) or all desks on one party (mode 1); SQLite with one desk. Each desk is a process of
// its own with its own connection; it prepares what it needs (its stays) first, then all save
// together: the documents saved a second, wall clock, over all desks, and the duplicate numbers
// found afterwards. Every run has a database of its own with the schema and the accounts only.
// SQLite always; PostgreSQL when MARLO_TEST_PG names a server. MARLO_DESK_DOCS sets the
// documents each desk saves (20 when unset; 600 over all desks at least). Every desk is logged in;
// one desk, and 8 and 16 desks each on its own stay, also save each kind through the write gate
// its window's Save makes (gate 1), the login's rights read when pressed and decided again inside
// the write, beside the same saves without it (gate 0). On PostgreSQL a desk marks where its
// saving begins and ends in the server's log ("SELECT 'saves begin'"), so that the statements a
// save sends can be counted there.
#include "benchdb.h"
#include "config.h"
#include "db.h"
#include "desks.h"
#include "desksaves.h"
#include "schema.h"
#include "core/writepass.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

using namespace desksaves;

// Made here, before the runs are listed below (another file's constants may not be made yet then);
// bench/beside.sh gives an earlier commit's benchmark this file's list of runs, which reads it.
const QStringList kKinds = kinds();

// Each desk's documents: MARLO_DESK_DOCS, and at least 600 over all desks, so that one desk's run
// lasts long enough to be measured apart from its start.
int documentsPerDesk(int desks)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("MARLO_DESK_DOCS", &ok);
    return std::max(ok && n > 0 ? n : 20, (600 + desks - 1) / desks);
}

// Arguments: kind (index in kKinds), engine (0 SQLite, 1 PostgreSQL), desks, mode, gate (1: each
// save through its window's write gate).
void BM_DesksSave(benchmark::State &state)
{
    const QString kind = kKinds.at(int(state.range(0)));
    const bool pg = state.range(1) == 1;
    const int desks = int(state.range(2));
    const int mode = int(state.range(3));
    const bool gated = state.range(4) == 1;
    if (pg && !benchdata::hasPgServer()) {
        state.SkipWithError("no PostgreSQL server named");
        return;
    }
    state.SetLabel((kind + (gated ? QStringLiteral(" gated") : QString())).toStdString());
    benchdata::BenchDb b;
    b.settings = benchdata::newDatabase(QStringLiteral("desks%1%2").arg(kind.toLower(), gated ? QStringLiteral("g") : QString()), pg,
                                        &b.pgName);
    b.c.reset(db::Connection::open(b.settings));
    schema::create(*b.c);
    prepareDatabase(*b.c);
    const int n = documentsPerDesk(desks);
    QString failure;
    double seconds = 0;
    for (auto _ : state)
        seconds = benchdata::runDesks(desks, b.settings, !pg, {kind, QString::number(mode), QString::number(n), QString::number(gated)},
                                      &failure);
    if (!failure.isEmpty())
        state.SkipWithError(failure.toLocal8Bit().constData());
    state.counters["documents_per_s"] = seconds > 0 ? desks * n / seconds : 0.0;
    state.counters["duplicates"] = b.c->scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT VoucherNo) FROM Voucher")).toDouble();
    state.counters["guests"] = b.c->scalar(QStringLiteral("SELECT COUNT(*) FROM Guest")).toDouble();
    b.drop();
}

int saveWorker(const QStringList &a)
{
    QStringList extra;
    const db::Settings s = benchdata::workerSettings(a, &extra);
    try {
        std::unique_ptr<db::Connection> c(db::Connection::open(s));
        setGConnection(c.get());
        configure(benchdata::currentSession(*c));
        const QString kind = extra.value(0);
        const int mode = extra.value(1).toInt();
        const int n = extra.value(2).toInt();
        const bool gated = extra.value(3) == QLatin1String("1");
        QString why;
        if (!logIn(*c, &why))
            throw std::runtime_error(why.toStdString());
        // The desk's index: its place among the desks, as they come.
        int index = 0;
        {
            db::Transaction t(*c);
            index = c->query(QStringLiteral("INSERT INTO BenchDesks (Name, Taken) VALUES ('desk', 0) "
                                            "ON CONFLICT (Name) DO UPDATE SET Taken = BenchDesks.Taken + 1 RETURNING Taken"))
                        .value(0, 0).toInt();
            t.commit();
        }
        Desk k = deskOf(*c, index, mode);
        const std::function<void(int)> save = prepareKind(k, kind, n);
        // Gated, the desk runs as the program does: its connection refuses what no pass opened.
        if (gated)
            db::refuseWritesOutsidePasses(true);
        const qint64 started = benchdata::workerReady();
        if (!c->isSQLite())
            c->query(QStringLiteral("SELECT 'saves begin'"));
        for (int i = 0; i < n; ++i)
            saveAsItsWindow(*c, kind, [&] { save(i); }, gated);
        if (!c->isSQLite())
            c->query(QStringLiteral("SELECT 'saves end'"));
        benchdata::workerDone(started);
        setGConnection(nullptr);
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n%s\n%s\n", qPrintable(e.message()), qPrintable(e.statement()), qPrintable(e.driverText()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

void desksArguments(benchmark::internal::Benchmark *b)
{
    for (int kind = 0; kind < int(kKinds.size()); ++kind) {
        for (const int gate : {0, 1}) {
            b->Args({kind, 0, 1, 0, gate});
            b->Args({kind, 1, 1, 0, gate});
        }
        for (const int desks : {8, 16}) {
            for (const int mode : {0, 1})
                b->Args({kind, 1, desks, mode, 0});
            b->Args({kind, 1, desks, 0, 1});    // as the program saves, beside an earlier commit (bench/beside.sh)
        }
    }
}

} // namespace

BENCHMARK(BM_DesksSave)->ArgNames({"kind", "pg", "desks", "mode", "gate"})->Apply(desksArguments)->Iterations(1)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--save-worker") == 0)
        return saveWorker(app.arguments().mid(2));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

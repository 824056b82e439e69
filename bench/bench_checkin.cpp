// The check-in window on the generated hotel (five years, 200,000 documents), each beside a single
// indexed key lookup on the same engine, as a ratio (goal: within 5x): opening the window and
// showing its newest record (the whole opening, and its database part: the navigator on the newest
// check-in with its guest and extra guests), the first paint beside the same on an empty database,
// and the occupied and vacant rooms. SQLite always;
// PostgreSQL too when MARLO_TEST_PG names a server. MARLO_BENCH_SCALE shrinks or grows the volume.
// Run it offscreen: QT_QPA_PLATFORM=offscreen bench/bench_checkin
#include "checkin.h"
#include "benchdb.h"
#include "db.h"
#include "navigator.h"
#include "schema.h"
#include "stays.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config.h"
#include "frm_CheckIn.h"
#include "msgbox.h"

namespace {

// 0 SQLite, 1 PostgreSQL; 2 and 3 the same with a handful of documents (the first paint's baseline).
db::Connection *engine(int which)
{
    static std::unique_ptr<db::Connection> conns[4];
    static bool tried[4] = {false, false, false, false};
    static QTemporaryDir dir;
    if (!tried[which]) {
        tried[which] = true;
        const benchdata::Volume v = benchdata::scaledVolume();
        const QString name = QStringLiteral("checkin%1").arg(which);
        if (which % 2 == 0) {
            db::Settings s;
            s.file = QDir(dir.path()).filePath(name + QStringLiteral(".db"));
            conns[which].reset(db::Connection::open(s, QStringLiteral("bench-sqlite") + name));
        } else {
            if (!benchdata::hasPgServer())
                return nullptr;
            db::Settings s = benchdata::pgServer();
            std::unique_ptr<db::Connection> admin(db::Connection::open(s, QStringLiteral("bench-admin")));
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS marlo_bench_%1").arg(name));
            admin->exec(QStringLiteral("CREATE DATABASE marlo_bench_%1").arg(name));
            s.database = QStringLiteral("marlo_bench_") + name;
            conns[which].reset(db::Connection::open(s, QStringLiteral("bench-pg") + name));
        }
        schema::create(*conns[which]);
        // The baseline keeps the hotel's rooms, guests and accounts, but a handful of documents.
        benchdata::fill(*conns[which], which < 2 ? v : benchdata::Volume{}.scaled(0.0001));
        conns[which]->exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')"));
        if (which % 2 == 1)
            conns[which]->exec(QStringLiteral("ANALYZE"));
    }
    return conns[which].get();
}

// Whether the widget it watches has been painted.
struct PaintWatch : QObject {
    bool seen = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        seen = seen || e->type() == QEvent::Paint;
        return false;
    }
};

// From creating the check-in window to its first paint, on the filled hotel (0, 1) and on an
// almost empty database (2, 3; goal: the filled within 1.2x of the empty), and how many openings counted
// their records before that paint (goal: none).
void BM_FirstPaintCheckIn(benchmark::State &state)
{
    db::Connection *c = engine(int(state.range(0)));
    if (!c) { state.SkipWithError("no PostgreSQL server named"); return; }
    setGConnection(c);
    LoadConfiguration();
    int messages = 0, countedFirst = 0;
    ui::setMessageHook([&](const ui::MessageRecord &) { ++messages; return QMessageBox::Ok; });
    for (auto _ : state) {
        PaintWatch painted;
        bool counted = false;
        c->setStatementObserver([&](const QString &sql, const QVariantList &) {
            counted = counted || (!painted.seen && sql.contains(QLatin1String("RecCount FROM")) && sql.contains(QLatin1String("Voucher")));
        });
        auto *w = new frm_CheckIn;
        w->installEventFilter(&painted);
        w->setUserRights(QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT"));
        w->show();
        while (!painted.seen)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        c->setStatementObserver({});
        countedFirst += counted;
        delete w;
        state.ResumeTiming();
    }
    state.counters["counted_before_paint"] = countedFirst;
    ui::setMessageHook({});
    setGConnection(nullptr);
    if (messages)
        state.SkipWithError("the window showed a message");
}

void BM_KeyLookup(benchmark::State &state)
{
    db::Connection *c = engine(int(state.range(0)));
    if (!c) { state.SkipWithError("no PostgreSQL server named"); return; }
    const qint64 max = c->scalar(QStringLiteral("SELECT MAX(VoucherID) FROM Voucher")).toLongLong();
    qint64 key = 1;
    for (auto _ : state) {
        Recordset rs = c->query(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {key});
        benchmark::DoNotOptimize(rs);
        key = key % max + 7919;
    }
}

// What the window reads to show its newest check-in: the navigator's move, the entry (guest and
// extra guests).
void BM_ShowNewestCheckIn(benchmark::State &state)
{
    db::Connection *c = engine(int(state.range(0)));
    if (!c) { state.SkipWithError("no PostgreSQL server named"); return; }
    for (auto _ : state) {
        NavState s;
        s.BaseSQL = frm_CheckIn::BaseSQL;
        NavigateRecord(*c, s, QStringLiteral("Voucher"), QStringLiteral("VoucherID"), 0);
        const checkin::Entry e = checkin::readEntry(*c, s.Rs);
        benchmark::DoNotOptimize(e);
    }
}

// The whole opening of the window as the desk sees it: widgets, the opening counts, the lists,
// the newest check-in shown. Reported beside the others; its widgets dominate it.
void BM_OpenCheckInWindow(benchmark::State &state)
{
    db::Connection *c = engine(int(state.range(0)));
    if (!c) { state.SkipWithError("no PostgreSQL server named"); return; }
    setGConnection(c);
    LoadConfiguration();
    int messages = 0;
    ui::setMessageHook([&](const ui::MessageRecord &) { ++messages; return QMessageBox::Ok; });
    for (auto _ : state) {
        auto *w = new frm_CheckIn;
        w->setUserRights(QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT"));
        w->show();
        benchmark::DoNotOptimize(w->navigation().CurID);
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    ui::setMessageHook({});
    setGConnection(nullptr);
    if (messages)
        state.SkipWithError("the window showed a message");
}

void BM_OccupiedRooms(benchmark::State &state)
{
    db::Connection *c = engine(int(state.range(0)));
    if (!c) { state.SkipWithError("no PostgreSQL server named"); return; }
    for (auto _ : state) {
        Recordset rs = stays::occupiedRooms(*c);
        benchmark::DoNotOptimize(rs);
    }
}

void BM_VacantRooms(benchmark::State &state)
{
    db::Connection *c = engine(int(state.range(0)));
    if (!c) { state.SkipWithError("no PostgreSQL server named"); return; }
    for (auto _ : state) {
        Recordset rs = stays::vacantRooms(*c);
        benchmark::DoNotOptimize(rs);
    }
}

// Prints each query's time as a multiple of the key lookup on the same engine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                m_times.emplace_back(r.benchmark_name(), r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1e6
                                                         : r.time_unit == benchmark::kMicrosecond ? 1e3 : 1.0));
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char *engine : {"pg:0", "pg:1"}) {
            double lookup = 0;
            for (const auto &[name, ns] : m_times)
                if (name.find("KeyLookup") != std::string::npos && name.find(engine) != std::string::npos)
                    lookup = ns;
            if (lookup <= 0)
                continue;
            std::printf("%s: one key lookup %.1f us (goal: each within 5x)\n", engine[3] == '0' ? "SQLite" : "PostgreSQL", lookup / 1e3);
            for (const auto &[name, ns] : m_times)
                if (name.find("KeyLookup") == std::string::npos && name.find(engine) != std::string::npos)
                    std::printf("  %-32s %8.1f us = %6.1f x key lookup\n", name.c_str(), ns / 1e3, ns / lookup);
        }
    }
private:
    std::vector<std::pair<std::string, double>> m_times;
};

} // namespace

BENCHMARK(BM_KeyLookup)->ArgName("pg")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowNewestCheckIn)->ArgName("pg")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCheckInWindow)->ArgName("pg")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstPaintCheckIn)->ArgName("pg")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OccupiedRooms)->ArgName("pg")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VacantRooms)->ArgName("pg")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

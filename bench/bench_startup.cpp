// The program's start up to its first window (the login, painted), on a new database and on the
// generated hotel (a million ledger lines at scale 1) side by side in one run, as a ratio (goal:
// the hotel within 1.2x of the new database). Each start is the whole entry procedure: the main
// and splash windows made, the database opened, checked and brought up to date, the login shown.
// SQLite always; PostgreSQL when MARLO_TEST_PG names a server. MARLO_BENCH_SCALE shrinks or grows
// the hotel. Run it offscreen: QT_QPA_PLATFORM=offscreen bench/bench_startup
#include "benchdb.h"
#include "db.h"
#include "kelvosecurity.h"
#include "logins.h"
#include "msgbox.h"
#include "schema.h"
#include "startup.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// 0 SQLite, 1 PostgreSQL: a new database (the schema and its seed rows) and the hotel, each with
// its administrator.
struct Pair {
    benchdata::BenchDb fresh, hotel;
    bool ready = false;
};
Pair pairs[2];
bool prepared[2] = {false, false};

Pair *pair(int which)
{
    Pair &p = pairs[which];
    if (!prepared[which]) {
        prepared[which] = true;
        const bool pg = which == 1;
        if (pg && !benchdata::hasPgServer())
            return nullptr;
        p.fresh.settings = benchdata::newDatabase(QStringLiteral("startnew%1").arg(which), pg, &p.fresh.pgName);
        p.fresh.c.reset(db::Connection::open(p.fresh.settings));
        schema::create(*p.fresh.c, schema::Start::HotelChart);
        p.hotel.create(QStringLiteral("starthotel%1").arg(which), pg, benchdata::scaledVolume());
        for (benchdata::BenchDb *d : {&p.fresh, &p.hotel}) {
            logins::createAdministrator(*d->c, QStringLiteral("admin"), QStringLiteral("bench pass"));
            d->c.reset();       // the program opens its own
        }
        p.ready = true;
    }
    return p.ready ? &p : nullptr;
}

// Whether the login window has been painted.
struct LoginPainted : QObject {
    bool seen = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        seen = seen || (e->type() == QEvent::Paint && o->objectName() == QLatin1String("frm_Login"));
        return false;
    }
};

// One start on `s` to the login's first paint, in nanoseconds; what runs on after it (the check
// of the whole file) is waited for outside the time.
qint64 firstWindow(const db::Settings &s, int *failures)
{
    auto &sec = KelvoSecurity::instance();
    sec.reset();
    sec.setConnectionSettings(s);
    sec.setQuitHandler([] {});
    LoginPainted painted;
    qApp->installEventFilter(&painted);
    QElapsedTimer t;
    t.start();
    auto program = std::make_unique<shell::Program>();
    const bool up = program->start();
    while (up && !painted.seen)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 ns = t.nsecsElapsed();
    qApp->removeEventFilter(&painted);
    if (!up)
        ++*failures;
    else if (!KelvoSecurity::fileCheckFailure(*sec.Connection()).isEmpty())
        ++*failures;
    sec.reset();
    program.reset();
    return ns;
}

void BM_FirstWindow(benchmark::State &state)
{
    Pair *p = pair(int(state.range(0)));
    if (!p) { state.SkipWithError("no PostgreSQL server named"); return; }
    int failures = 0, messages = 0;
    ui::setMessageHook([&](const ui::MessageRecord &) { ++messages; return QMessageBox::Ok; });
    // The first start on each builds the rights objects and warms the caches: not counted.
    firstWindow(p->fresh.settings, &failures);
    firstWindow(p->hotel.settings, &failures);
    qint64 freshNs = 0, hotelNs = 0;
    for (auto _ : state) {
        const qint64 hotel = firstWindow(p->hotel.settings, &failures);
        hotelNs += hotel;
        freshNs += firstWindow(p->fresh.settings, &failures);
        state.SetIterationTime(double(hotel) / 1e9);
    }
    ui::setMessageHook({});
    const double n = double(state.iterations());
    state.counters["new_ms"] = double(freshNs) / n / 1e6;
    state.counters["hotel_ms"] = double(hotelNs) / n / 1e6;
    state.counters["ratio_to_new"] = freshNs > 0 ? double(hotelNs) / double(freshNs) : 0.0;
    if (p->hotel.settings.driver == QLatin1String("QSQLITE"))
        state.counters["hotel_file_mb"] = double(QFileInfo(p->hotel.settings.file).size()) / 1e6;
    if (failures || messages)
        state.SkipWithError("a start failed or showed a message");
}

} // namespace

BENCHMARK(BM_FirstWindow)->ArgName("pg")->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    KelvoSecurity::instance().reset();
    setGConnection(nullptr);
    for (Pair &p : pairs) {
        p.fresh.drop();
        p.hotel.drop();
    }
    return 0;
}

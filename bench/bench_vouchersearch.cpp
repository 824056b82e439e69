// The voucher search window's default query (every cash receipt of the current session dated from
// the session start to today) on the generated hotel of 200,000 documents, beside the bare grouped
// SQL over the same rows in the same run, as a ratio; the goal is within 2x. SQLite always;
// PostgreSQL when MARLO_TEST_PG names a server. MARLO_BENCH_SCALE shrinks or grows the data.
#include "benchdb.h"
#include "db.h"
#include "vouchers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Engine : benchdata::BenchDb {
    qint32 session = 0;
    QDate from, to;
};

Engine engines[2];
bool prepared[2] = {false, false};

Engine *engine(int which)
{
    Engine &e = engines[which];
    if (!prepared[which]) {
        prepared[which] = true;
        if (which == 1 && !benchdata::hasPgServer())
            return nullptr;
        e.create(QStringLiteral("vouchersearch"), which == 1, benchdata::scaledVolume());
        const Recordset r = e.c->query(QStringLiteral("SELECT SessionID, SessionFrom, SessionTo FROM SessionInfo "
                                                      "WHERE CurrentSession = 1 ORDER BY SessionID DESC"));
        e.session = qint32(r.integer(0, QStringLiteral("SessionID")));
        e.from = r.date(0, QStringLiteral("SessionFrom"));
        e.to = r.date(0, QStringLiteral("SessionTo"));
    }
    return e.c ? &e : nullptr;
}

void BM_VoucherSearchDefault(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) {
        state.SkipWithError("no PostgreSQL server named");
        return;
    }
    vouchers::SearchFilter f;
    f.sessionId = e->session;
    f.from = e->from;
    f.to = e->to;
    qint64 rows = 0;
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    for (auto _ : state) {
        const Recordset rs = vouchers::search(*e->c, vouchers::Kind::Receipt, f);
        rows = rs.rowCount();
        ++n;
    }
    const qint64 searchNs = t.nsecsElapsed();
    // The bare grouped statement over the same rows, nothing around it.
    const QString bare = QStringLiteral(
        "SELECT v.VoucherID, v.VoucherNo, v.VoucherDate, s.SessionTitle, v.Remarks, v.SessionID, SUM(d.Amount) "
        "FROM VoucherDetails d JOIN Voucher v ON d.VoucherID = v.VoucherID LEFT JOIN SessionInfo s ON v.SessionID = s.SessionID "
        "WHERE v.VoucherNo LIKE 'CR-%' AND d.AccountNo <> 110001 AND v.SessionID = ? AND v.VoucherDate >= ? AND v.VoucherDate < ? "
        "GROUP BY v.VoucherID, v.VoucherNo, v.VoucherDate, s.SessionTitle, v.Remarks, v.SessionID ORDER BY v.VoucherDate, v.VoucherNo");
    t.restart();
    for (qint64 i = 0; i < n; ++i)
        benchmark::DoNotOptimize(e->c->query(bare, {e->session, QDateTime(e->from, QTime(0, 0)), QDateTime(e->to.addDays(1), QTime(0, 0))}));
    const qint64 bareNs = t.nsecsElapsed();
    state.counters["rows"] = double(rows);
    state.counters["ratio_to_bare_sql"] = bareNs > 0 ? double(searchNs) / double(bareNs) : 0.0;
}
BENCHMARK(BM_VoucherSearchDefault)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (Engine &e : engines)
        e.drop();
    return 0;
}

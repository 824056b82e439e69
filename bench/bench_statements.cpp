// The trial balance on generated data (a million ledger lines at scale 1): from the filters to
// the rows handed to the report, beside a bare GROUP BY of the session's ledger lines by account
// in the same run, as a ratio (goal: within 2x). SQLite always; PostgreSQL when MARLO_TEST_PG
// names a server. MARLO_BENCH_SCALE shrinks or grows the data.
#include "cls_marlo.h"
#include "datagen.h"
#include "db.h"
#include "report.h"
#include "schema.h"
#include "statements.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Engine {
    std::unique_ptr<db::Connection> c;
    QString pgName;
    qint32 session = 0;
    QDate from, to;
};

db::Settings pgServer() { return db::Settings::postgresFromKeywords(qEnvironmentVariable("MARLO_TEST_PG")); }

Engine engines[2];
bool prepared[2] = {false, false};

Engine *engine(int which)
{
    Engine &e = engines[which];
    if (!prepared[which]) {
        prepared[which] = true;
        if (which == 1 && qEnvironmentVariableIsEmpty("MARLO_TEST_PG"))
            return nullptr;
        static QTemporaryDir dir;
        db::Settings s;
        if (which == 0) {
            s.file = QDir(dir.path()).filePath(QStringLiteral("statements.db"));
        } else {
            s = pgServer();
            e.pgName = QStringLiteral("bench_statements_%1").arg(QCoreApplication::applicationPid());
            std::unique_ptr<db::Connection>(db::Connection::open(s))->exec(QStringLiteral("CREATE DATABASE %1").arg(e.pgName));
            s.database = e.pgName;
        }
        e.c.reset(db::Connection::open(s));
        schema::create(*e.c);
        bool ok = false;
        const double scale = qEnvironmentVariable("MARLO_BENCH_SCALE").toDouble(&ok);
        benchdata::fill(*e.c, benchdata::Volume().scaled(ok && scale > 0 ? scale : 1.0));
        if (!e.c->isSQLite())
            e.c->exec(QStringLiteral("ANALYZE"));
        e.session = e.c->scalar(QStringLiteral("SELECT MIN(SessionID) FROM SessionInfo WHERE CurrentSession = 1")).toInt();
        const Recordset span = e.c->query(QStringLiteral("SELECT MIN(VoucherDate) AS F, MAX(VoucherDate) AS T FROM Voucher WHERE SessionID = ?"),
                                          {e.session});
        e.from = span.date(0, QStringLiteral("F"));
        e.to = span.date(0, QStringLiteral("T"));
    }
    return e.c ? &e : nullptr;
}

void BM_TrialBalance(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    // From a month into the session, so the openings take the earlier lines.
    const statements::Filters f{e->session, e->from.addMonths(1), e->to};
    const Cls_Marlo lib;
    QElapsedTimer t;
    t.start();
    qint64 n = 0, rows = 0;
    for (auto _ : state) {
        const auto report = lib.rpt_TrialBalanceReport2();
        report->setDataSource(statements::trialBalanceSQL(f, false, false).run(*e->c));
        rows = report->dataSource().rowCount();
        ++n;
    }
    const qint64 routineNs = t.nsecsElapsed();
    t.restart();
    for (qint64 i = 0; i < n; ++i)
        benchmark::DoNotOptimize(e->c->query(QStringLiteral("SELECT d.AccountNo, SUM(d.Amount) AS Amount FROM VoucherDetails d"
                                                            " INNER JOIN Voucher v ON v.VoucherID = d.VoucherID"
                                                            " WHERE v.SessionID = ? GROUP BY d.AccountNo"),
                                             {e->session}));
    const qint64 bareNs = t.nsecsElapsed();
    state.counters["ratio_to_bare_group_by"] = bareNs > 0 ? double(routineNs) / double(bareNs) : 0.0;
    state.counters["bare_group_by_ms"] = n > 0 ? double(bareNs) / n / 1e6 : 0.0;
    state.counters["accounts"] = double(rows);
}

} // namespace

BENCHMARK(BM_TrialBalance)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engines[0].c.reset();
    if (engines[1].c) {
        engines[1].c.reset();
        try {
            std::unique_ptr<db::Connection>(db::Connection::open(pgServer()))
                ->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(engines[1].pgName));
        } catch (const db::Error &) {
        }
    }
    return 0;
}

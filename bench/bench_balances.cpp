// Balances and stock on generated data (a million ledger lines at scale 1) beside a bare SQL sum
// over the same rows, as a ratio; and how many documents a second the store saves from one and
// from several processes. SQLite always; PostgreSQL when MARLO_TEST_PG names a server.
// MARLO_BENCH_SCALE shrinks or grows the data.
#include "accountsdb.h"
#include "datagen.h"
#include "db.h"
#include "documents.h"
#include "itemsdb.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const qint64 Account = 110001;                     // the cash account: the busiest one
const qint64 PurchaseAccount = 510001, SaleAccount = 410001;

struct Engine {
    std::unique_ptr<db::Connection> c;
    db::Settings settings;
    QString pgName;
    qint32 session = 0;
    qint32 item = 0;
};

db::Settings pgServer()
{
    return db::Settings::postgresFromKeywords(qEnvironmentVariable("MARLO_TEST_PG"));
}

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
        if (which == 0) {
            e.settings.file = QDir(dir.path()).filePath(QStringLiteral("balances.db"));
        } else {
            e.settings = pgServer();
            e.pgName = QStringLiteral("bench_balances_%1").arg(QCoreApplication::applicationPid());
            std::unique_ptr<db::Connection>(db::Connection::open(e.settings))->exec(QStringLiteral("CREATE DATABASE %1").arg(e.pgName));
            e.settings.database = e.pgName;
        }
        e.c.reset(db::Connection::open(e.settings));
        schema::create(*e.c);
        bool ok = false;
        const double scale = qEnvironmentVariable("MARLO_BENCH_SCALE").toDouble(&ok);
        benchdata::fill(*e.c, benchdata::Volume().scaled(ok && scale > 0 ? scale : 1.0));
        if (!e.c->isSQLite())
            e.c->exec(QStringLiteral("ANALYZE"));
        e.session = e.c->scalar(QStringLiteral("SELECT MIN(SessionID) FROM SessionInfo WHERE CurrentSession = 1")).toInt();
        e.item = e.c->scalar(QStringLiteral("SELECT d.ItemID FROM VoucherDetails d JOIN Voucher v ON v.VoucherID = d.VoucherID "
                                            "WHERE v.SessionID = ? AND d.ItemID IS NOT NULL AND d.AccountNo IN (?, ?) "
                                            "GROUP BY d.ItemID ORDER BY COUNT(*) DESC LIMIT 1"),
                             {e.session, PurchaseAccount, SaleAccount}).toInt();
    }
    return e.c ? &e : nullptr;
}

// Runs `routine` under the benchmark's loop and `bare` as often afterwards; reports the ratio.
template <class Routine, class Bare>
void againstBareSum(benchmark::State &state, Engine *e, Routine routine, Bare bare)
{
    setGConnection(e->c.get());
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(routine());
        ++n;
    }
    const qint64 routineNs = t.nsecsElapsed();
    t.restart();
    for (qint64 i = 0; i < n; ++i)
        benchmark::DoNotOptimize(bare());
    const qint64 bareNs = t.nsecsElapsed();
    state.counters["ratio_to_bare_sum"] = bareNs > 0 ? double(routineNs) / double(bareNs) : 0.0;
    state.counters["bare_sum_us"] = n > 0 ? double(bareNs) / n / 1000.0 : 0.0;
}

void BM_GetAccountBalance(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const QDate today = QDate::currentDate();
    againstBareSum(state, e,
        [&] { return GetAccountBalance(Account, today, e->session, true); },
        [&] {
            return e->c->scalar(QStringLiteral("SELECT SUM(CASE WHEN d.DrOrCr = 'Dr' THEN d.Amount ELSE -d.Amount END) "
                                               "FROM VoucherDetails d JOIN Voucher v ON v.VoucherID = d.VoucherID "
                                               "WHERE v.SessionID = ? AND d.AccountNo = ?"),
                                {e->session, Account});
        });
    state.counters["balance"] = GetAccountBalance(Account, today, e->session, true).toDouble();
}

void BM_GetItemStock(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const QDate today = QDate::currentDate();
    againstBareSum(state, e,
        [&] { return GetItemStock(e->item, today, e->session, true, PurchaseAccount, SaleAccount); },
        [&] {
            return e->c->scalar(QStringLiteral("SELECT SUM(CASE WHEN d.DrOrCr = 'Dr' THEN d.Qty ELSE -d.Qty END) "
                                               "FROM VoucherDetails d JOIN Voucher v ON v.VoucherID = d.VoucherID "
                                               "WHERE v.SessionID = ? AND d.ItemID = ? AND d.AccountNo IN (?, ?)"),
                                {e->session, e->item, PurchaseAccount, SaleAccount});
        });
}

docs::Document journal(int i)
{
    docs::Document d;
    d.prefix = QStringLiteral("JV");
    d.set(QStringLiteral("VoucherDate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    d.set(QStringLiteral("Remarks"), QStringLiteral("bench %1").arg(i));
    for (int k = 0; k < 2; ++k)
        d.lines << docs::Line::debit(130001 + k, Decimal(100 + i), QStringLiteral("dr"))
                << docs::Line::credit(Account, Decimal(100 + i), QStringLiteral("cr"));
    return d;
}

int saveMany(db::Connection &c, qint32 session, int count)
{
    docs::DocumentStore store(c, session, 1);
    for (int i = 0; i < count; ++i)
        store.save(journal(i));
    return count;
}

void BM_SaveOneProcess(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    qint64 saved = 0;
    for (auto _ : state)
        saved += saveMany(*e->c, e->session, 1);
    state.counters["documents_per_s"] = benchmark::Counter(double(saved), benchmark::Counter::kIsRate);
}

void BM_SaveSeveralProcesses(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const int processes = int(state.range(1)), each = 200;
    for (auto _ : state) {
        QList<QProcess *> procs;
        for (int p = 0; p < processes; ++p) {
            auto *proc = new QProcess;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MARLO_WORKER_PASSWORD"), e->settings.password);
            proc->setProcessEnvironment(env);
            proc->start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--save-worker"), e->settings.driver,
                         e->c->isSQLite() ? e->settings.file : e->settings.database, e->settings.host,
                         QString::number(e->settings.port), e->settings.user, QString::number(e->session),
                         QString::number(each)});
            procs << proc;
        }
        for (QProcess *proc : procs) {
            proc->waitForFinished(-1);
            if (proc->exitCode() != 0)
                state.SkipWithError(proc->readAllStandardError().constData());
            delete proc;
        }
    }
    state.counters["documents_per_s"] =
        benchmark::Counter(double(processes * each) * double(state.iterations()), benchmark::Counter::kIsRate);
}

int saveWorker(const QStringList &a)
{
    db::Settings s;
    s.driver = a.value(0);
    s.file = a.value(1);
    s.database = a.value(1);
    s.host = a.value(2);
    s.port = a.value(3).toInt();
    s.user = a.value(4);
    s.password = qEnvironmentVariable("MARLO_WORKER_PASSWORD");
    try {
        std::unique_ptr<db::Connection> c(db::Connection::open(s));
        saveMany(*c, a.value(5).toInt(), a.value(6).toInt());
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

} // namespace

BENCHMARK(BM_GetAccountBalance)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetItemStock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveOneProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSeveralProcesses)->Args({1, 1})->Args({1, 4})->Args({1, 8})->Iterations(1)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--save-worker") == 0) {
        QCoreApplication app(argc, argv);
        return saveWorker(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setGConnection(nullptr);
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

// The desk on the generated hotel (a million ledger lines at scale 1), each beside its bare-SQL
// baseline in the same run, as a ratio: balances and stock beside a bare sum over the same rows
// (also with four more years of other sessions kept), the trial balance's rows beside a bare
// GROUP BY (goal: within 1.5x, and the same with the older years), opening the check-in window beside one key
// lookup, and documents saved a second (wall clock) by one desk and by eight desks at once, beside
// the same for the bare statements.
// SQLite always; PostgreSQL when MARLO_TEST_PG names a server. MARLO_BENCH_SCALE shrinks or
// grows the data.
#include "accountsdb.h"
#include "benchdb.h"
#include "datagen.h"
#include "desks.h"
#include "db.h"
#include "documents.h"
#include "itemsdb.h"
#include "navigator.h"
#include "statements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const qint64 Account = 110001;                     // the cash account: the busiest one
const qint64 PurchaseAccount = 510001, SaleAccount = 410001;

struct Engine : benchdata::BenchDb {
    qint32 session = 0;
    qint32 item = 0;
};

// 0 SQLite, 1 PostgreSQL; 2 and 3 the same hotel keeping four more years of older sessions.
Engine engines[4];
bool prepared[4] = {false, false, false, false};

Engine *engine(int which)
{
    Engine &e = engines[which];
    if (!prepared[which]) {
        prepared[which] = true;
        const bool pg = which % 2 == 1;
        if (pg && !benchdata::hasPgServer())
            return nullptr;
        benchdata::Volume v = benchdata::scaledVolume();
        if (which >= 2) {   // the same years, and four more before them
            v.documents = v.documents / v.years * (v.years + 4);
            v.lines = v.lines / v.years * (v.years + 4);
            v.years += 4;
        }
        e.create(QStringLiteral("balances%1").arg(which), pg, v);
        e.session = benchdata::currentSession(*e.c);
        e.item = e.c->scalar(QStringLiteral("SELECT d.ItemID FROM VoucherDetails d JOIN Voucher v ON v.VoucherID = d.VoucherID "
                                            "WHERE v.SessionID = ? AND d.ItemID IS NOT NULL AND d.AccountNo IN (?, ?) "
                                            "GROUP BY d.ItemID ORDER BY COUNT(*) DESC LIMIT 1"),
                             {e.session, PurchaseAccount, SaleAccount}).toInt();
    }
    return e.c ? &e : nullptr;
}

// Runs `routine` under the benchmark's loop and `bare` as often afterwards (a few seconds at most); reports the ratio of
// wall-clock times.
template <class Routine, class Bare>
void againstBare(benchmark::State &state, Engine *e, Routine routine, Bare bare, const std::string &name = "bare_sum")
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
    // As often as the routine ran, but no longer than a few seconds: on a million lines a bare
    // sum can cost a thousand times the routine. The ratio is of the means.
    t.restart();
    qint64 runs = 0;
    while (runs < n && (runs < 3 || t.nsecsElapsed() < 3'000'000'000)) {
        benchmark::DoNotOptimize(bare());
        ++runs;
    }
    const double bareMean = runs > 0 ? double(t.nsecsElapsed()) / double(runs) : 0.0;
    const double routineMean = n > 0 ? double(routineNs) / double(n) : 0.0;
    state.counters["ratio_to_" + name] = bareMean > 0 ? routineMean / bareMean : 0.0;
    state.counters[name + "_us"] = bareMean / 1000.0;
}

// The same over the current session of the busiest account (second argument 0) or the sales
// account (1), the whole session (third argument 0) or before the session's last day (1, beside
// the bare sum of the same lines); engines 2 and 3 keep four more years. Its time beside the same
// at another scale (MARLO_BENCH_SCALE=0.01: 10k lines) tells whether a balance grows with the ledger.
void BM_GetAccountBalance(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const qint64 account = state.range(1) == 0 ? Account : SaleAccount;
    const bool wholeSession = state.range(2) == 0;
    const QDate day = wholeSession ? QDate::currentDate()
                                   : e->c->query(QStringLiteral("SELECT MAX(VoucherDate) AS D FROM Voucher WHERE SessionID = ?"),
                                                 {e->session}).date(0, QStringLiteral("D"));
    const QDateTime before(day, QTime(0, 0));
    againstBare(state, e,
        [&] { return wholeSession ? GetAccountBalance(account, day, e->session, true) : GetAccountBalanceBefore(account, day, e->session); },
        [&] {
            return e->c->scalar(QStringLiteral("SELECT SUM(CASE WHEN d.DrOrCr = 'Dr' THEN d.Amount ELSE -d.Amount END) "
                                               "FROM VoucherDetails d JOIN Voucher v ON v.VoucherID = d.VoucherID "
                                               "WHERE v.SessionID = ? AND d.AccountNo = ? AND v.VoucherDate < ?"),
                                {e->session, account, wholeSession ? QDateTime(QDate(9999, 12, 31), QTime(0, 0)) : before});
        });
    state.counters["balance"] = (wholeSession ? GetAccountBalance(account, day, e->session, true)
                                              : GetAccountBalanceBefore(account, day, e->session)).toDouble();
    state.counters["lines"] = e->c->scalar(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails WHERE AccountNo = ?"), {account}).toDouble();
    state.counters["day_rows"] = e->c->scalar(QStringLiteral("SELECT COUNT(*) FROM AccountDays WHERE SessionID = ? AND AccountNo = ?"),
                                              {e->session, account}).toDouble();
    state.counters["month_rows"] = e->c->scalar(QStringLiteral("SELECT COUNT(*) FROM AccountMonths WHERE SessionID = ? AND AccountNo = ?"),
                                                {e->session, account}).toDouble();
}

// The trial balance's rows over the session (from its second month on), beside the bare GROUP BY
// of the session's lines; engines 2 and 3 keep four more years of other sessions, which should
// cost nothing.
void BM_TrialBalanceRows(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const Recordset span = e->c->query(QStringLiteral("SELECT MIN(VoucherDate) AS F, MAX(VoucherDate) AS T FROM Voucher WHERE SessionID = ?"),
                                       {e->session});
    const statements::Filters f{e->session, span.date(0, QStringLiteral("F")).addMonths(1), span.date(0, QStringLiteral("T"))};
    againstBare(state, e,
        [&] { return statements::trialBalanceSQL(f, false, false).run(*e->c).rowCount(); },
        [&] {
            return e->c->query(QStringLiteral("SELECT d.AccountNo, SUM(d.Amount) AS Amount FROM VoucherDetails d"
                                              " INNER JOIN Voucher v ON v.VoucherID = d.VoucherID"
                                              " WHERE v.SessionID = ? GROUP BY d.AccountNo"),
                               {e->session}).rowCount();
        },
        "bare_group_by");
}

// The session-balance view for one session, every account.
void BM_CurrentAccountsBalance(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    againstBare(state, e,
        [&] {
            return e->c->scalar(QStringLiteral("SELECT SUM(CurrentBalance) FROM CurrentAccountsBalance WHERE SessionID = ?"),
                                {e->session});
        },
        [&] {
            return e->c->scalar(QStringLiteral("SELECT SUM(CASE WHEN d.DrOrCr = 'Dr' THEN d.Amount ELSE -d.Amount END) "
                                               "FROM VoucherDetails d JOIN Voucher v ON v.VoucherID = d.VoucherID "
                                               "WHERE v.SessionID = ?"),
                                {e->session});
        });
}

// Opening the check-in window: its newest check-in shown (the counts come later), beside one
// key lookup of a document.
void BM_OpenCheckIn(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const QString columns = QStringLiteral("SELECT VoucherID, VoucherNo, VoucherDate, GuestID, RoomID, RoomRent, CheckOutDate FROM Voucher");
    const qint64 newest = e->c->scalar(QStringLiteral("SELECT MAX(VoucherID) FROM Voucher")).toLongLong();
    qint64 key = 1;
    againstBare(state, e,
        [&] {
            NavState s;
            s.BaseSQL = columns + QStringLiteral(" WHERE VoucherKind = 'CI'");
            NavigateRecord(*e->c, s, QStringLiteral("Voucher"), QStringLiteral("VoucherID"), nav::Newest, NavCounts::Later);
            return s.CurID;
        },
        [&] {
            key = key % newest + 7919;
            return e->c->query(columns + QStringLiteral(" WHERE VoucherID = ?"), {key}).rowCount();
        },
        "key_lookup");
}

void BM_GetItemStock(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const QDate today = QDate::currentDate();
    againstBare(state, e,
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

// How a bare save takes the kind's counter row: not at all, last before the commit as the program
// takes its number (so that desks wait for each other as they do in the program), or on
// PostgreSQL last and in one round trip with the commit (one simple-protocol message; the session
// is the program's own number, not typed text).
enum class Counter { None, Last, LastWithCommit };

// A bare save of the same document: header and four lines in one transaction, no numbering.
void bareSave(db::Connection &c, qint32 session, int i, Counter counter = Counter::None)
{
    QSqlQuery raw(c.database());
    std::optional<db::Transaction> t;
    if (counter == Counter::LastWithCommit)
        raw.exec(QStringLiteral("BEGIN"));
    else
        t.emplace(c);
    const qint64 id = c.insertReturning(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, LoginID, VoucherDate, Remarks) "
                                                       "VALUES (?, ?, 1, ?, ?)"),
                                       {QStringLiteral("ZZ-%1").arg(i), session, QDateTime(QDate::currentDate(), QTime(0, 0)),
                                        QStringLiteral("bench %1").arg(i)},
                                       QStringLiteral("VoucherID"));
    for (const docs::Line &l : journal(i).lines)
        c.exec(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, Remarks) VALUES (?, ?, ?, ?, ?)"),
               {id, l.accountNo, l.amount.toVariant(), l.side, l.remarks});
    const QString take = QStringLiteral("UPDATE VoucherCounters SET LastNo = LastNo + 1 WHERE SessionID = %1 AND VoucherKind = 'ZZ'")
                             .arg(session);
    if (counter == Counter::LastWithCommit) {
        if (!raw.exec(take + QStringLiteral("; COMMIT")))
            throw db::Error(raw.lastError().text());
        return;
    }
    if (counter == Counter::Last)
        c.exec(take);
    t->commit();
}

int bareSaveMany(db::Connection &c, qint32 session, int count, bool oneTrip)
{
    const int first = int(QCoreApplication::applicationPid() % 2000) * 1'000'000;   // numbers of this desk's own
    for (int i = 0; i < count; ++i)
        bareSave(c, session, first + i, oneTrip ? Counter::LastWithCommit : Counter::Last);
    return count;
}

void BM_SaveOneProcess(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    int bare = e->c->scalar(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherKind = 'ZZ'")).toInt();
    againstBare(state, e, [&] { return saveMany(*e->c, e->session, 1); },
                [&] { bareSave(*e->c, e->session, ++bare); return bare; }, "bare_save");
    state.counters["documents_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One desk, then eight desks saving journal vouchers at once: their rate as a share of eight
// times one desk, and the duplicate numbers found afterwards.
void BM_SaveDesks(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    benchdata::measureDesks(state, int(state.range(1)), 200, e->settings, e->c->isSQLite(),
                            [e](int n) { return QStringList{QString::number(e->session), QString::number(n)}; });
    state.counters["duplicates"] = e->c->scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT VoucherNo) FROM Voucher WHERE SessionID = ?"),
                                                {e->session}).toDouble();
}

// The ceiling of the same: eight desks driving the bare statements with the counter row, as a
// share of eight times one desk doing so; on PostgreSQL also with the counter row and the commit
// in one round trip (third argument 1), which shortens the time the row is held by one trip.
void BM_SaveDesksBare(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const bool oneTrip = state.range(2) == 1;
    e->c->exec(QStringLiteral("DELETE FROM VoucherCounters WHERE SessionID = ? AND VoucherKind = 'ZZ'"), {e->session});
    e->c->exec(QStringLiteral("INSERT INTO VoucherCounters (SessionID, VoucherKind, LastNo) VALUES (?, 'ZZ', 0)"), {e->session});
    benchdata::measureDesks(state, int(state.range(1)), 200, e->settings, e->c->isSQLite(),
                            [e, oneTrip](int n) {
                                return QStringList{QString::number(e->session), QString::number(n),
                                                   oneTrip ? QStringLiteral("bare-one-trip") : QStringLiteral("bare")};
                            });
}

int saveWorker(const QStringList &a)
{
    QStringList extra;
    const db::Settings s = benchdata::workerSettings(a, &extra);
    try {
        std::unique_ptr<db::Connection> c(db::Connection::open(s));
        const qint64 started = benchdata::workerReady();
        if (extra.value(2).startsWith(QLatin1String("bare")))
            bareSaveMany(*c, extra.value(0).toInt(), extra.value(1).toInt(), extra.value(2) == QLatin1String("bare-one-trip"));
        else
            saveMany(*c, extra.value(0).toInt(), extra.value(1).toInt());
        benchdata::workerDone(started);
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

} // namespace

// Engine argument: 0 SQLite, 1 PostgreSQL, 2 and 3 the same with four more years kept.
BENCHMARK(BM_GetAccountBalance)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrialBalanceRows)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurrentAccountsBalance)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetItemStock)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCheckIn)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveOneProcess)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDesks)->Args({0, 8})->Args({1, 8})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDesksBare)->Args({0, 8, 0})->Args({1, 8, 0})->Args({1, 8, 1})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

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
    for (Engine &e : engines)
        e.drop();
    return 0;
}

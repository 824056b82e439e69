// The desk on the generated hotel (a million ledger lines at scale 1), each beside its bare-SQL
// baseline in the same run, as a ratio: balances and stock beside a bare sum over the same rows
// (also with four more years of other sessions kept), the trial balance's rows beside a bare
// GROUP BY (goal: within 1.5x, and the same with the older years), opening the check-in window beside one key
// lookup, and documents saved a second (wall clock) by one desk and by eight desks at once, beside
// the statements the program sends for those saves, recorded from it and sent without it.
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
#include <QHash>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>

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
        [&] { return GetItemStock(e->item, today, e->session, true); },
        [&] {
            return e->c->scalar(QStringLiteral("SELECT SUM(CASE WHEN d.DrOrCr = 'Dr' THEN d.Qty ELSE -d.Qty END) "
                                               "FROM VoucherDetails d JOIN Voucher v ON v.VoucherID = d.VoucherID "
                                               "WHERE v.SessionID = ? AND d.ItemID = ? AND d.AccountNo IN (?, ?)"),
                                {e->session, e->item, PurchaseAccount, SaleAccount});
        });
}

docs::Document journal(int i, const QString &kind = QStringLiteral("JV"))
{
    docs::Document d;
    d.prefix = kind;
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

// One save of the program as it reaches the database: each statement's text and values, and
// which values stand for that document (its key, its number), so that the same statements can
// be sent again for another document without the program.
struct SaveScript {
    struct Statement {
        QString sql;
        QVariantList params;
        QList<int> keyAt;                               // the document's key
        QHash<int, QPair<QString, QString>> numberAt;   // a text around the document's number
    };
    QList<Statement> statements;
    qsizetype returnsKey = -1;                          // the statement that gives the key
};

// Records two saves of the same journal voucher (of its own kind) by the program; the values in
// which they differ are the document's key and number, anything else is refused.
SaveScript recordSave(db::Connection &c, qint32 session)
{
    QList<QPair<QString, QVariantList>> seen[2];
    docs::Saved saved[2];
    docs::DocumentStore store(c, session, 1);
    for (int k = 0; k < 2; ++k) {
        c.setStatementObserver([&seen, k](const QString &sql, const QVariantList &p) { seen[k].append({sql, p}); });
        saved[k] = store.save(journal(0, QStringLiteral("ZZ")));
    }
    c.setStatementObserver({});
    if (seen[0].size() != seen[1].size())
        throw db::Error(QStringLiteral("Two saves of the program sent different statements."));
    SaveScript script;
    for (qsizetype i = 0; i < seen[0].size(); ++i) {
        const QString &sql = seen[0].at(i).first;
        const QVariantList &a = seen[0].at(i).second, &b = seen[1].at(i).second;
        if (sql != seen[1].at(i).first || a.size() != b.size())
            throw db::Error(QStringLiteral("Two saves of the program sent different statements: ") + sql);
        SaveScript::Statement st{sql, a, {}, {}};
        for (int v = 0; v < int(a.size()); ++v) {
            if (a.at(v) == b.at(v))
                continue;
            if (a.at(v).toLongLong() == saved[0].voucherId && b.at(v).toLongLong() == saved[1].voucherId) {
                st.keyAt << v;
            } else if (a.at(v).typeId() == QMetaType::QString) {
                const QString x = a.at(v).toString(), y = b.at(v).toString();
                qsizetype head = 0, tail = 0;
                while (head < x.size() && head < y.size() && x.at(head) == y.at(head))
                    ++head;
                while (tail < x.size() - head && tail < y.size() - head && x.at(x.size() - 1 - tail) == y.at(y.size() - 1 - tail))
                    ++tail;
                while (head > 0 && x.at(head - 1).isDigit())     // the whole number, not its last digits
                    --head;
                while (tail > 0 && x.at(x.size() - tail).isDigit())
                    --tail;
                st.numberAt.insert(v, {x.left(head), x.right(tail)});
            } else {
                throw db::Error(QStringLiteral("A value of the program's save that is neither its key nor its number: ") + sql);
            }
        }
        if (script.returnsKey < 0 && sql.contains(QLatin1String("RETURNING")))
            script.returnsKey = i;
        script.statements << st;
    }
    return script;
}

// The recorded statements sent again through the connection for a document numbered `number`.
void replaySave(db::Connection &c, const SaveScript &script, const QString &number)
{
    QVariant key;
    for (qsizetype i = 0; i < script.statements.size(); ++i) {
        const SaveScript::Statement &st = script.statements.at(i);
        QVariantList p = st.params;
        for (const int v : st.keyAt)
            p[v] = key;
        for (auto n = st.numberAt.cbegin(); n != st.numberAt.cend(); ++n)
            p[n.key()] = n->first + number + n->second;
        const Recordset rs = c.query(st.sql, p);
        if (i == script.returnsKey)
            key = rs.value(0, 0);
    }
}

int bareSaveMany(db::Connection &c, const SaveScript &script, int count)
{
    const qint64 first = qint64(QCoreApplication::applicationPid() % 2000 + 1) * 1'000'000;   // numbers of this desk's own
    for (int i = 0; i < count; ++i)
        replaySave(c, script, QString::number(first + i));
    return count;
}

// One save by the program beside the same statements sent without it.
void BM_SaveOneProcess(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const SaveScript script = recordSave(*e->c, e->session);
    qint64 bare = e->c->scalar(QStringLiteral("SELECT MAX(VoucherSerial) FROM Voucher WHERE SessionID = ? AND VoucherKind = 'ZZ'"),
                               {e->session}).toLongLong();
    againstBare(state, e, [&] { return saveMany(*e->c, e->session, 1); },
                [&] { replaySave(*e->c, script, QString::number(++bare)); return bare; }, "bare_save");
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

// The ceiling of the same: eight desks sending the statements the program sends for a save (as
// recorded from it: the read-backs, the header, the numbering with its sub-select, the day and
// month totals) without the program, as a share of eight times one desk doing so.
void BM_SaveDesksBare(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    benchdata::measureDesks(state, int(state.range(1)), 200, e->settings, e->c->isSQLite(),
                            [e](int n) { return QStringList{QString::number(e->session), QString::number(n), QStringLiteral("bare")}; });
}

int saveWorker(const QStringList &a)
{
    QStringList extra;
    const db::Settings s = benchdata::workerSettings(a, &extra);
    try {
        std::unique_ptr<db::Connection> c(db::Connection::open(s));
        const bool bare = extra.value(2) == QLatin1String("bare");
        const SaveScript script = bare ? recordSave(*c, extra.value(0).toInt()) : SaveScript{};
        const qint64 started = benchdata::workerReady();
        if (bare)
            bareSaveMany(*c, script, extra.value(1).toInt());
        else
            saveMany(*c, extra.value(0).toInt(), extra.value(1).toInt());
        benchdata::workerDone(started);
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.statement()));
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
BENCHMARK(BM_SaveDesksBare)->Args({0, 8})->Args({1, 8})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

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

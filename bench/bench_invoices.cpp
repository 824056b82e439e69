// Saving services invoices of 10 lines through the trade rules (number under the lock, checks,
// postings, balance check) beside bare inserts of the same rows, as a ratio; and eight desks
// saving at once beside one desk, with the duplicate numbers found afterwards. SQLite always;
// PostgreSQL when MARLO_TEST_PG names a server.
// Run: bench/bench_invoices
#include "benchdb.h"
#include "db.h"
#include "desks.h"
#include "documents.h"
#include "invoices.h"
#include "schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Its own database with the schema only: the invoices need no generated hotel.
struct Engine : benchdata::BenchDb {
    // The session the stay and the bare rows are stored under; the duplicate count looks at this
    // one only.
    qint32 session = 0;
    qint64 guest = 0, room = 0, checkIn = 0;
    // In the order of insertion; entry() takes them by position.
    QList<qint64> items;
};

// Indexed by the engine argument. Both benchmarks use the same database, so the invoices of one
// are still there when the other runs.
Engine engines[2];
bool prepared[2] = {false, false};

// prepare() inserts 410001, 410002 and 510003 under the same numbers, so a change here has to be
// made there too.
invoices::Accounts accounts()
{
    invoices::Accounts a;
    a.sale = 410001;
    a.saleExpense = 410002;
    a.saleDiscount = 510003;
    a.cash = 110001;
    return a;
}

// Accounts, ten items and one open stay.
void prepare(Engine &e)
{
    db::Connection &c = *e.c;
    for (const auto &[no, title] : QList<QPair<qint64, QString>>{{410001, "Sales"}, {410002, "Service Charges"}, {510003, "Discount"}})
        c.exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle, AccountNature, ParentAccount, Discontinue) "
                              "VALUES (?, ?, 'Detail', 400000, 0)"),
               {no, title});
    const qint64 group = c.insertReturning(QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, Type) VALUES (1, 'Kitchen', 1)"), {},
                                           QStringLiteral("GroupID"));
    // Collects the ten ids that the invoice lines name, one line to an item.
    for (int i = 1; i <= 10; ++i)
        e.items << c.insertReturning(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, GroupID, PRate, SRate) VALUES (?, ?, ?, 10, 25)"),
                                     {i, QStringLiteral("Service %1").arg(i), group}, QStringLiteral("ItemID"));
    // Read before the stay is inserted, because the stay's row carries it.
    e.session = benchdata::currentSession(c);
    e.guest = c.insertReturning(QStringLiteral("INSERT INTO Guest (GuestName) VALUES ('Guest')"), {}, QStringLiteral("GuestID"));
    e.room = c.insertReturning(QStringLiteral("INSERT INTO Room (RoomCode, RoomName, Rent, Discontinue) VALUES (1, '101', 2500, 0)"), {},
                               QStringLiteral("RoomID"));
    // The stay as its invoices show it: the room's rent.
    e.checkIn = c.insertReturning(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, GuestID, RoomID, BankAccountID, "
                                                 "RoomRent) VALUES ('CI-1', ?, ?, ?, ?, 120001, 2500)"),
                                  {e.session, QDateTime::currentDateTime(), e.guest, e.room}, QStringLiteral("VoucherID"));
}

// Prepares an engine on its first use and hands out the same one afterwards; null means that no
// PostgreSQL server is named, and the callers skip their run.
Engine *engine(int which)
{
    Engine &e = engines[which];
    if (!prepared[which]) {
        // Set before anything is tried, so that an engine is prepared at most once.
        prepared[which] = true;
        if (which == 1 && !benchdata::hasPgServer())
            return nullptr;
        e.settings = benchdata::newDatabase(QStringLiteral("invoices"), which == 1, &e.pgName);
        e.c.reset(db::Connection::open(e.settings));
        schema::create(*e.c);
        prepare(e);
    }
    // After a first call that found no server, later calls pass over the block above, and the
    // empty connection gives null here.
    return e.c ? &e : nullptr;
}

// Builds the same invoice each time. bareSave() repeats its totals as literals in its SQL, so a
// changed quantity, rate, expense or discount has to be changed there as well.
invoices::Entry entry(const Engine &e)
{
    invoices::Entry x;
    x.kind = invoices::Kind::Services;
    x.date = QDate::currentDate();
    x.voucherNo = QStringLiteral("1");
    x.accountNo = qint64(120001);
    x.remarks = QStringLiteral("SI.No. 1");
    for (int i = 0; i < 10; ++i) {
        invoices::Line l;
        // value() gives 0 instead of failing when the list is shorter than ten.
        l.itemId = e.items.value(i);
        l.name = QStringLiteral("Service %1").arg(i + 1);
        // Quantities 1 to 10 at 25 give 25, 50 and so on to 250, together 1375; with 50 expense
        // and 25 discount the net is 1400.
        l.qty = Decimal(i + 1);
        l.rate = Decimal(25);
        l.amount = invoices::lineAmount(l.qty, l.rate, 0);
        x.lines << l;
    }
    x.expense = Decimal(50);
    x.discount = Decimal(25);
    x.cash = Decimal(100);
    // The stay's id, guest, room and rent are filled in beside its number, so they must be those
    // that prepare() stored.
    x.checkInNo = x.lookedUpNo = QStringLiteral("1");
    x.checkInId = e.checkIn;
    x.guestId = e.guest;
    x.roomId = e.room;
    x.roomRent = Decimal(2500);
    return x;
}

// One store serves all the saves of a call, but each save gets a newly built entry, so nothing a
// save changes in it reaches the next.
void saveMany(db::Connection &c, const Engine &e, int count)
{
    docs::DocumentStore store(c, e.session, 1);
    for (int i = 0; i < count; ++i) {
        invoices::Entry x = entry(e);
        invoices::saveNew(c, store, x, QStringLiteral("1"), accounts());
    }
}

// The same rows inserted bare: header and the 15 lines the rules write, one transaction, no checks.
void bareSave(db::Connection &c, const Engine &e, int i)
{
    // The entry and its postings are built here as well, so that the ratio does not charge that
    // work to the rules alone.
    const invoices::Entry x = entry(e);
    const QList<docs::Line> lines = invoices::postings(x, QString::number(i), accounts());
    // One transaction around the header and its lines, so that the bare side pays for one commit
    // an invoice and not one a row.
    db::Transaction t(c);
    const qint64 id = c.insertReturning(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, LoginID, VoucherDate, Remarks, "
                                                       "BankAccountID, Expense, Discount, TotalAmount, NetAmount, Cash, GuestID, RoomID, "
                                                       "RoomRent, MOP, RefVNo) VALUES (?, ?, 1, ?, ?, 120001, 50, 25, 1375, 1400, 100, ?, ?, "
                                                       "2500, 0, 'CI-1')"),
                                       {QStringLiteral("ZZ-%1").arg(i), e.session, x.date, x.remarks, e.guest, e.room},
                                       QStringLiteral("VoucherID"));
    for (const docs::Line &l : lines)
        c.exec(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, Remarks, ItemID, Qty, Rate) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, l.accountNo, l.amount.toVariant(), l.side, l.remarks, l.itemId, l.qty.value<Decimal>().toVariant(),
                l.rate.value<Decimal>().toVariant()});
    t.commit();
}

// One desk: an invoice saved through the rules, then the bare rows, alternately; the ratio of
// their mean times.
void BM_SaveServicesInvoice(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    // Sums over all iterations. The two kinds of save alternate, so that growing tables and a
    // changing load on the machine touch both alike.
    qint64 rulesNs = 0, bareNs = 0;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        saveMany(*e->c, *e, 1);
        rulesNs += t.nsecsElapsed();
        // The elapsed time is read before the restart, which sets the timer back to zero for the
        // bare rows.
        t.restart();
        // n counts the iterations and also makes the bare rows' numbers: the first is ZZ-1000001.
        bareSave(*e->c, *e, ++n + 1000000);
        bareNs += t.nsecsElapsed();
    }
    // The library's own time covers both saves of an iteration; these counters part them.
    // 400,000,000 ns over 200 iterations are 2000 us an invoice.
    state.counters["invoice_us"] = n ? rulesNs / 1000.0 / n : 0;
    state.counters["bare_us"] = n ? bareNs / 1000.0 / n : 0;
    state.counters["ratio"] = bareNs > 0 ? double(rulesNs) / double(bareNs) : 0;
}

// One desk, then eight desks saving services invoices at once: their rate as a share of eight
// times one desk, and the duplicate numbers found afterwards.
void BM_SaveServicesDesks(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    // The string the lambda makes reaches each desk's process as its first extra argument, which
    // saveWorker() reads as the number of invoices to save.
    benchdata::measureDesks(state, int(state.range(1)), 50, e->settings, e->c->isSQLite(),
                            [](int n) { return QStringList{QString::number(n)}; });
    // Rows less distinct numbers: three invoices numbered A, A and B give 3 - 2 = 1. The count
    // takes in all services invoices of the session, those of earlier runs on this database too.
    state.counters["duplicates"] = e->c->scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT VoucherNo) FROM Voucher "
                                                               "WHERE SessionID = ? AND VoucherKind = 'SI'"),
                                                {e->session}).toDouble();
}

// The body of one desk's process. It prepares nothing, but reads back what prepare() stored in the
// parent process, and reports a failure on stderr and by exit code 1.
int saveWorker(const QStringList &a)
{
    QStringList extra;
    const db::Settings s = benchdata::workerSettings(a, &extra);
    try {
        // An Engine of this process alone, with no pgName set; the database stays the parent's to
        // drop.
        Engine e;
        e.c.reset(db::Connection::open(s));
        db::Connection &c = *e.c;
        e.session = benchdata::currentSession(c);
        // Found by the literal number prepare() gave the stay; the guest and the room are then
        // read from that row.
        e.checkIn = c.scalar(QStringLiteral("SELECT VoucherID FROM Voucher WHERE VoucherNo = 'CI-1'")).toLongLong();
        e.guest = c.scalar(QStringLiteral("SELECT GuestID FROM Voucher WHERE VoucherID = ?"), {e.checkIn}).toLongLong();
        e.room = c.scalar(QStringLiteral("SELECT RoomID FROM Voucher WHERE VoucherID = ?"), {e.checkIn}).toLongLong();
        // Ordered by id, so that the list matches the one prepare() built.
        const Recordset items = c.query(QStringLiteral("SELECT ItemID FROM Items ORDER BY ItemID"));
        for (int r = 0; r < items.rowCount(); ++r)
            e.items << items.integer(r, QStringLiteral("ItemID"));
        // Everything the desk has to look up comes before this call, so that the span handed to
        // workerDone() holds the saves only.
        const qint64 started = benchdata::workerReady();
        saveMany(c, e, extra.value(0).toInt());
        benchdata::workerDone(started);
    } catch (const std::exception &ex) {
        std::fprintf(stderr, "%s\n", ex.what());
        return 1;
    }
    return 0;
}

} // namespace

// Engine argument: 0 SQLite, 1 PostgreSQL.
BENCHMARK(BM_SaveServicesInvoice)->Arg(0)->Arg(1)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);
// Engine, then desks: SQLite with 8, PostgreSQL with 2, 4 and 8.
BENCHMARK(BM_SaveServicesDesks)->Args({0, 8})->Args({1, 2})->Args({1, 4})->Args({1, 8})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Made before the worker branch, which takes its arguments from app and opens its connection
    // while app lives.
    QCoreApplication app(argc, argv);
    // Checked before the benchmark library sees the arguments, as a desk's process must save and
    // leave without running any benchmark.
    if (argc > 1 && std::strcmp(argv[1], "--save-worker") == 0)
        return saveWorker(app.arguments().mid(2));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Dropped only now because the benchmarks share the engines. An engine that was never prepared
    // comes through here too, so drop() has to accept one without a connection.
    for (Engine &e : engines)
        e.drop();
    return 0;
}

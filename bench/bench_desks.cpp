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
#include "checkin.h"
#include "checkout.h"
#include "config.h"
#include "db.h"
#include "desks.h"
#include "documents.h"
#include "guests.h"
#include "invoices.h"
#include "kelvosecurity.h"
#include "rightsobjects.h"
#include "schema.h"
#include "slips.h"
#include "vouchers.h"
#include "writegate.h"
#include "core/writepass.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const QStringList kKinds{QStringLiteral("CI"), QStringLiteral("CS"), QStringLiteral("SI"), QStringLiteral("CO"),
                         QStringLiteral("CR"), QStringLiteral("JV"), QStringLiteral("PI")};
constexpr int kMaxDesks = 16;
// The menu key of each kind's window, in kKinds' order: what its Save's gate asks.
const QStringList kKeys{QStringLiteral("mnuCheckIn"), QStringLiteral("mnuAdvances"), QStringLiteral("mnuServices"),
                        QStringLiteral("mnuCheckOut"), QStringLiteral("mnuAccCRV"), QStringLiteral("mnuAccJV"),
                        QStringLiteral("mnuPurchaseInvoice")};
constexpr qint64 kCustomers = 130000, kSuppliers = 210000;
const QString kLogin = QStringLiteral("desk"), kPassword = QStringLiteral("desk password");

// Each desk's documents: MARLO_DESK_DOCS, and at least 600 over all desks, so that one desk's run
// lasts long enough to be measured apart from its start.
int documentsPerDesk(int desks)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("MARLO_DESK_DOCS", &ok);
    return std::max(ok && n > 0 ? n : 20, (600 + desks - 1) / desks);
}

void account(db::Connection &c, qint64 no, const QString &title, qint64 parent, const QString &type, const QString &nature)
{
    c.exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, "
                          "ReadOnly, Discontinue, ThroughSystemOnly) SELECT ?, ?, ?, ?, ?, ?, 0, 0, 0 "
                          "WHERE NOT EXISTS (SELECT 1 FROM Accounts WHERE AccountNo = ?)"),
           {no, title, type, nature, parent, nature == QLatin1String("General") ? 2 : 3, no});
}

// The accounts, rooms and items every desk uses; a customer and a supplier of each desk's own.
void prepareDatabase(db::Connection &c)
{
    c.exec(QStringLiteral("CREATE TABLE BenchDesks (Name VARCHAR(10) PRIMARY KEY, Taken INTEGER NOT NULL)"));
    shell::ensureRightsObjects(c);
    logins::createAdministrator(c, kLogin, kPassword);      // the desks' login, that may do everything
    account(c, kCustomers, QStringLiteral("Customers"), 100000, QStringLiteral("ASSETS"), QStringLiteral("General"));
    account(c, kSuppliers, QStringLiteral("Suppliers"), 200000, QStringLiteral("LIABILITIES"), QStringLiteral("General"));
    account(c, 410000, QStringLiteral("Hotel Income"), 400000, QStringLiteral("REVENUES"), QStringLiteral("General"));
    account(c, 510000, QStringLiteral("Hotel Expenses"), 500000, QStringLiteral("EXPENSES"), QStringLiteral("General"));
    for (int i = 1; i <= 5; ++i) {
        account(c, 410000 + i, QStringLiteral("Income %1").arg(i), 410000, QStringLiteral("REVENUES"), QStringLiteral("Detail"));
        account(c, 510000 + i, QStringLiteral("Expense %1").arg(i), 510000, QStringLiteral("EXPENSES"), QStringLiteral("Detail"));
    }
    // Party 1 is the one party of mode 1; desk d's own are d + 2.
    for (int i = 1; i <= kMaxDesks + 1; ++i) {
        account(c, kCustomers + i, QStringLiteral("Customer %1").arg(i), kCustomers, QStringLiteral("ASSETS"), QStringLiteral("Detail"));
        account(c, kSuppliers + i, QStringLiteral("Supplier %1").arg(i), kSuppliers, QStringLiteral("LIABILITIES"), QStringLiteral("Detail"));
        c.exec(QStringLiteral("INSERT INTO Room (RoomCode, RoomName, Rent, Discontinue) VALUES (?, ?, 2500, 0)"),
               {i, QStringLiteral("R%1").arg(i)});
    }
    const qint64 group = c.insertReturning(QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) "
                                                          "VALUES (1, 'Services', '', 0, 1)"),
                                           {}, QStringLiteral("GroupID"));
    for (int i = 1; i <= 3; ++i)
        c.exec(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
                              "VALUES (?, ?, '', ?, 10, 25, 0)"),
               {i, QStringLiteral("Service %1").arg(i), group});
}

// The settings the rules read.
void configure(db::Connection &c)
{
    gSessionID = benchdata::currentSession(c);
    gCash = 110001;
    gCustomerParentAccount = kCustomers;
    gSupplierParentAccount = kSuppliers;
    gRoomIncomeAccount = 410001;
    gSaleAccount = 410002;
    gSaleExpenseAccount = 410003;
    gMiscIncomeAccount = 410004;
    gPurchaseDiscountAccount = 410005;
    gSaleDiscountAccount = 510001;
    gPurchaseAccount = 510002;
    gPurchaseExpenseAccount = 510003;
    gCGSAccount = 510004;
}

// One desk: its party, its room, its second account, and what it saves on.
struct Desk {
    db::Connection *c = nullptr;
    int index = 0;
    qint64 party = 0, other = 0, roomId = 0, rType = 0;
    QList<qint64> items;
    int made = 0;          // guests and stays made by this desk
};

QString cardNumber(int desk, int n)
{
    // A thousand numbers of each desk's own: every check-in of a run registers a new guest.
    return QStringLiteral("%1-%2-%3").arg(35200 + desk).arg(QCoreApplication::applicationPid() % 100000 * 100 + n % 100, 7, 10, QLatin1Char('0'))
        .arg(n / 100 % 10);
}

checkin::Entry checkInEntry(Desk &k)
{
    checkin::Entry e;
    e.date = QDateTime(QDate::currentDate(), QTime(0, 0)).addSecs(60);
    e.accountNo = k.party;
    e.guest = guests::newGuest();
    e.guest.NIC = cardNumber(k.index, k.made++);
    e.guest.GuestName = QStringLiteral("Guest %1").arg(k.made);
    e.guest.FatherName = QStringLiteral("Father");
    e.guest.Address = QStringLiteral("Street 1");
    e.visitPurpose = QStringLiteral("Business Tour");
    e.relation = QStringLiteral("Self");
    e.noOfPerson = QStringLiteral("1");
    e.roomId = k.roomId;
    e.roomRent = QStringLiteral("2500");
    e.remarks = checkin::defaultRemarks(QStringLiteral("1"));
    return e;
}

// A stay of the desk's, checked in through its rules.
struct Stay {
    qint64 id = 0, guestId = 0;
    QString number;
};
Stay checkIn(Desk &k)
{
    docs::DocumentStore store(*k.c, gSessionID, 1);
    checkin::Entry e = checkInEntry(k);
    const docs::Saved s = checkin::saveNew(*k.c, store, e, QStringLiteral("1"));
    return {s.voucherId, e.guestId, s.number};
}

docs::Saved advance(Desk &k, const Stay &stay)
{
    slips::Entry e;
    e.voucherNo = QStringLiteral("1");
    e.date = QDate::currentDate();
    e.checkInNo = stay.number;
    e.checkInId = stay.id;
    e.accountNo = k.party;
    e.guestId = stay.guestId;
    e.nic = QStringLiteral("-");
    e.guestName = QStringLiteral("Guest");
    e.roomId = k.roomId;
    e.roomName = QStringLiteral("R%1").arg(k.index + 1);
    e.roomRent = QStringLiteral("2500");
    e.amount = QStringLiteral("500");
    e.rTypeId = k.rType;
    e.remarks = slips::defaultRemarks(slips::Kind::Advance, QStringLiteral("1"));
    docs::DocumentStore store(*k.c, gSessionID, 1);
    return slips::saveNew(*k.c, store, slips::Kind::Advance, e, QStringLiteral("1"));
}

invoices::Entry invoice(Desk &k, invoices::Kind kind, const Stay &stay)
{
    invoices::Entry e;
    e.kind = kind;
    e.date = QDate::currentDate();
    e.voucherNo = QStringLiteral("1");
    e.accountNo = kind == invoices::Kind::Services ? k.party : k.other;
    e.remarks = invoices::defaultRemarks(kind, QStringLiteral("1"));
    for (int i = 0; i < 3; ++i) {
        invoices::Line l;
        l.itemId = k.items.value(i);
        l.code = QString::number(i + 1);
        l.name = QStringLiteral("Service %1").arg(i + 1);
        l.qty = Decimal(i + 1);
        l.rate = Decimal(25);
        l.amount = l.qty * l.rate;
        e.lines << l;
    }
    if (kind == invoices::Kind::Services) {
        e.checkInNo = e.lookedUpNo = stay.number;
        e.checkInId = stay.id;
        e.guestId = stay.guestId;
        e.roomId = k.roomId;
        e.roomRent = Decimal(2500);
    }
    return e;
}

checkout::Entry checkOutEntry(Desk &k, const Stay &stay)
{
    const auto s = checkout::stayById(*k.c, stay.id);
    checkout::Entry e;
    e.voucherNo = QStringLiteral("1");
    e.date = QDateTime(QDate::currentDate(), QTime(0, 0)).addSecs(120);
    e.stayType = checkout::TwentyFourHours;
    e.remarks = checkout::defaultRemarks(QStringLiteral("1"));
    e.stayId = s->voucherId;
    e.checkInNo = s->number;
    e.checkInDate = s->checkIn;
    e.accountNo = s->accountNo;
    e.guestId = s->guestId;
    e.roomId = s->roomId;
    e.roomName = s->roomName;
    e.roomRent = s->roomRent;
    e.mop = s->mop;
    e.noOfPerson = s->noOfPerson;
    e.guestName = QStringLiteral("Guest");
    e.linked = checkout::linkedDocuments(*k.c, e.stayId, 0);
    e.bill = checkout::computeBill(e.stayType, e.checkInDate, e.date, e.roomRent, checkout::total(e.linked.services), Decimal(0),
                                   checkout::total(e.linked.receipts), checkout::total(e.linked.refunds));
    return e;
}

// A cash receipt of two lines, or a journal voucher of the same two accounts, each side.
docs::Document voucher(Desk &k, const QString &kind)
{
    vouchers::Entry e;
    e.date = QDate::currentDate();
    e.number = QStringLiteral("1");
    const bool journal = kind == QLatin1String("JV");
    e.lines = {{k.party, {}, Decimal(300), journal ? QStringLiteral("Dr") : QString(), QStringLiteral("a")},
               {k.other, {}, Decimal(300), journal ? QStringLiteral("Cr") : QString(), QStringLiteral("b")}};
    return vouchers::document(journal ? vouchers::Kind::Journal : vouchers::Kind::Receipt, e, QStringLiteral("R"), gCash, false,
                              QStringLiteral("1"));
}

// What the desk saves, prepared before the start; then `save(i)` saves document i.
std::function<void(int)> prepareKind(Desk &k, const QString &kind, int n)
{
    const auto store = std::make_shared<docs::DocumentStore>(*k.c, gSessionID, 1);
    if (kind == QLatin1String("CI"))
        return [&k](int) { checkIn(k); };
    if (kind == QLatin1String("CS") || kind == QLatin1String("SI")) {
        const Stay stay = checkIn(k);
        if (kind == QLatin1String("CS"))
            return [&k, stay](int) { advance(k, stay); };
        return [&k, stay, store](int) {
            invoices::Entry e = invoice(k, invoices::Kind::Services, stay);
            invoices::saveNew(*k.c, *store, e, QStringLiteral("1"), invoices::Accounts::configured());
        };
    }
    if (kind == QLatin1String("CO")) {
        QList<Stay> stays;
        for (int i = 0; i < n; ++i) {
            stays << checkIn(k);
            advance(k, stays.last());
        }
        return [&k, stays, store](int i) {
            checkout::Entry e = checkOutEntry(k, stays.at(i));
            checkout::saveNew(*k.c, *store, e, QStringLiteral("1"));
        };
    }
    if (kind == QLatin1String("PI"))
        return [&k, store](int) {
            invoices::Entry e = invoice(k, invoices::Kind::Purchase, {});
            invoices::saveNew(*k.c, *store, e, QStringLiteral("1"), invoices::Accounts::configured());
        };
    const docs::Document d = voucher(k, kind);
    return [store, d](int) { store->save(d); };
}

// Desk `index` of mode `mode` (0 its own party and accounts, 1 all on one party).
Desk deskOf(db::Connection &c, int index, int mode)
{
    Desk k;
    k.c = &c;
    k.index = index;
    k.party = kCustomers + (mode == 1 ? 1 : index + 2);
    k.other = kSuppliers + (mode == 1 ? 1 : index + 2);
    k.roomId = c.scalar(QStringLiteral("SELECT RoomID FROM Room WHERE RoomCode = ?"), {index + 1}).toLongLong();
    k.rType = c.scalar(QStringLiteral("SELECT MIN(RTypeID) FROM ReceiptType")).toLongLong();
    const Recordset items = c.query(QStringLiteral("SELECT ItemID FROM Items ORDER BY ItemCode"));
    for (int r = 0; r < items.rowCount(); ++r)
        k.items << items.integer(r, QStringLiteral("ItemID"));
    return k;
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
        configure(*c);
        const QString kind = extra.value(0);
        const int mode = extra.value(1).toInt();
        const int n = extra.value(2).toInt();
        const bool gated = extra.value(3) == QLatin1String("1");
        KelvoSecurity &sec = KelvoSecurity::instance();
        sec.useConnection(c.get());
        QString why;
        if (!sec.Authenticate(kLogin, kPassword, &why))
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
        const QString key = kKeys.at(int(kKinds.indexOf(kind)));
        // Gated, the desk runs as the program does: its connection refuses what no pass opened.
        if (gated)
            db::refuseWritesOutsidePasses(true);
        const qint64 started = benchdata::workerReady();
        if (!c->isSQLite())
            c->query(QStringLiteral("SELECT 'saves begin'"));
        for (int i = 0; i < n; ++i) {
            std::optional<shell::WriteGate> gate;
            if (gated) {
                gate.emplace(key, QStringLiteral("You are not allowed to save this record."), kind, QStringLiteral("ADD NEW"));
                if (!*gate)
                    throw std::runtime_error("the gate stayed shut");
            }
            db::writeRetried(*c, [&] { save(i); });
        }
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

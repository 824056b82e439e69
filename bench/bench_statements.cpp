// The trial balance on generated data (a million ledger lines at scale 1): from the filters to
// the rows handed to the report, beside a bare GROUP BY of the session's ledger lines by account
// in the same run, as a ratio (goal: within 2x). The cash account's ledger (the busiest account)
// from its statements to the laid-out report, to page 1 shown in the viewer and to a PDF file,
// each beside the bare SELECT of its lines (goals: the laid-out report within 3x; page 1 within
// 1 s; the PDF under 5 s and 200 MB: the cash ledger is about 330 pages at scale 1 and 1,000 at
// MARLO_BENCH_SCALE=3); and a 950-page ledger of rows made in memory, shown and saved as PDF.
// Times are wall-clock. SQLite always; PostgreSQL when
// MARLO_TEST_PG names a server. MARLO_BENCH_SCALE shrinks or grows the data.
#include "benchdb.h"
#include "books.h"
#include "cls_marlo.h"
#include "layout.h"
#include "db.h"
#include "report.h"
#include "reportviewer.h"
#include "statements.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sys/resource.h>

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
        e.create(QStringLiteral("statements"), which == 1, benchdata::scaledVolume());
        e.session = benchdata::currentSession(*e.c);
        const Recordset span = e.c->query(QStringLiteral("SELECT MIN(VoucherDate) AS F, MAX(VoucherDate) AS T FROM Voucher WHERE SessionID = ?"),
                                          {e.session});
        e.from = span.date(0, QStringLiteral("F"));
        e.to = span.date(0, QStringLiteral("T"));
    }
    return e.c ? &e : nullptr;
}

// Runs the bare statement as often as the routine ran (n times in routineNs) and reports the
// ratio of their wall-clock times and the bare statement's mean.
void againstBare(benchmark::State &state, qint64 n, qint64 routineNs, db::Connection &c, const QString &bare,
                 const QVariantList &binds, const std::string &name)
{
    QElapsedTimer t;
    t.start();
    for (qint64 i = 0; i < n; ++i)
        benchmark::DoNotOptimize(c.query(bare, binds));
    const qint64 bareNs = t.nsecsElapsed();
    state.counters["ratio_to_" + name] = bareNs > 0 ? double(routineNs) / double(bareNs) : 0.0;
    state.counters[name + "_ms"] = n > 0 ? double(bareNs) / n / 1e6 : 0.0;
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
    againstBare(state, n, t.nsecsElapsed(), *e->c,
                QStringLiteral("SELECT d.AccountNo, SUM(d.Amount) AS Amount FROM VoucherDetails d"
                               " INNER JOIN Voucher v ON v.VoucherID = d.VoucherID"
                               " WHERE v.SessionID = ? GROUP BY d.AccountNo"),
                {e->session}, "bare_group_by");
    state.counters["accounts"] = double(rows);
}

// Show's work for the ledger of the cash account over the whole session: the lines and the
// opening into the report (on SQLite the dates come as text).
std::shared_ptr<report::Report> cashLedger(const Engine &e, const Cls_Marlo &lib)
{
    const books::LedgerFilters f{e.session, 110001, e.from, e.to};
    QList<Recordset> opening;
    for (const books::Statement &s : books::openingSQL(f.account, f.session, f.from, books::WithoutRow::Zero))
        opening << s.run(*e.c);
    const auto report = lib.rpt_AccountLedgerReport();
    report->setDataSource(books::ledgerSQL(f).run(*e.c));
    report->addCurrentValue(1, QStringLiteral("Marlo Grand Hotel"));
    report->addCurrentValue(3, QVariant::fromValue(books::openingOf(opening)));
    report->addCurrentValue(5, 2.0);
    return report;
}

// The bare fetch of the same lines, beside which the ledger is measured.
void againstBareLedger(benchmark::State &state, qint64 n, qint64 routineNs, const Engine &e)
{
    againstBare(state, n, routineNs, *e.c,
                QStringLiteral("SELECT v.VoucherID, v.VoucherDate, v.VoucherNo, d.AccountNo, d.Amount,"
                               " d.DrOrCr, d.Remarks FROM VoucherDetails d"
                               " INNER JOIN Voucher v ON v.VoucherID = d.VoucherID"
                               " WHERE v.SessionID = ? AND d.AccountNo = 110001"),
                {e.session}, "bare_select");
}

// The process's peak memory since resetPeak (Linux; elsewhere since the start).
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Minor page faults of the process so far: the heap given back and taken again shows here.
double minorFaults()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_minflt);
}

double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_maxrss) / 1024.0;
}

// Show's work to the first page on screen: the statements, the report and the viewer painting
// page 1 (the rest is laid out meanwhile); then the time until the last page is laid out.
void showFirstPage(benchmark::State &state, const std::function<std::shared_ptr<report::Report>()> &make,
                   qint64 *firstNs, int *pages)
{
    QElapsedTimer t;
    t.start();
    report::ReportViewer viewer;
    viewer.resize(1000, 1200);
    viewer.setReportSource(make());
    viewer.viewReport();
    benchmark::DoNotOptimize(viewer.grab());
    *firstNs += t.nsecsElapsed();
    *pages = viewer.document().pageCount();
    state.counters["all_pages_ms"] = double(t.nsecsElapsed()) / 1e6;
}

void BM_CashLedger(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const Cls_Marlo lib;
    QElapsedTimer t;
    t.start();
    qint64 n = 0, rows = 0, pages = 0;
    for (auto _ : state) {
        const auto report = cashLedger(*e, lib);
        pages = report->layout().pageCount();
        rows = report->dataSource().rowCount();
        ++n;
    }
    againstBareLedger(state, n, t.nsecsElapsed(), *e);
    state.counters["lines"] = double(rows);
    state.counters["pages"] = double(pages);
}

// The same ledger from the database: page 1 shown in the viewer, and saved as PDF, each beside
// the bare fetch of its lines (goals: page 1 within 1 s; the PDF under 5 s and 200 MB).
void BM_CashLedgerShown(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const Cls_Marlo lib;
    qint64 n = 0, firstNs = 0;
    int pages = 0;
    for (auto _ : state) {
        showFirstPage(state, [&] { return cashLedger(*e, lib); }, &firstNs, &pages);
        ++n;
    }
    againstBareLedger(state, n, firstNs, *e);
    state.counters["first_page_ms"] = n > 0 ? double(firstNs) / n / 1e6 : 0.0;
    state.counters["pages"] = pages;
}

void BM_CashLedgerPdf(benchmark::State &state)
{
    Engine *e = engine(int(state.range(0)));
    if (!e) { state.SkipWithError("no PostgreSQL server named"); return; }
    const Cls_Marlo lib;
    QTemporaryDir dir;
    resetPeak();
    const double faults = minorFaults();
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    for (auto _ : state) {
        cashLedger(*e, lib)->exportPdf(QDir(dir.path()).filePath(QStringLiteral("ledger.pdf")));
        ++n;
    }
    const qint64 ns = t.nsecsElapsed();
    state.counters["minor_faults"] = (minorFaults() - faults) / double(qMax<qint64>(n, 1));
    state.counters["peak_rss_mb"] = peakMb();
    againstBareLedger(state, n, ns, *e);
}

// A ledger of 1,000 pages, its rows made in memory, with the real template: page 1 shown, and
// saved as PDF with the peak memory of the process.
std::shared_ptr<report::Report> syntheticLedger(const Cls_Marlo &lib, const Recordset &rows)
{
    const auto report = lib.rpt_AccountLedgerReport();
    report->setDataSource(rows);
    report->addCurrentValue(1, QStringLiteral("Marlo Grand Hotel"));
    report->addCurrentValue(3, 5000.0);
    report->addCurrentValue(5, 2.0);
    return report;
}

Recordset syntheticRows()
{
    Recordset rows(QStringList(10, QStringLiteral("c")));
    const QDateTime day(QDate(2026, 7, 1), QTime(10, 0));
    for (int i = 0; i < 40000; ++i)
        rows.appendRow({i + 1, day.addSecs(i * 600), QStringLiteral("CR-%1").arg(i + 1), 110001, QStringLiteral("Cash in Hand"), 0,
                        i % 2 ? 0 : 1250.5, i % 2 ? 300.25 : 0, i % 2 ? QStringLiteral("Cr") : QStringLiteral("Dr"),
                        QStringLiteral("Room rent received from guest %1").arg(i)});
    return rows;
}

void BM_LedgerShown(benchmark::State &state)
{
    const Recordset rows = syntheticRows();
    const Cls_Marlo lib;
    qint64 n = 0, firstNs = 0;
    int pages = 0;
    for (auto _ : state) {
        showFirstPage(state, [&] { return syntheticLedger(lib, rows); }, &firstNs, &pages);
        ++n;
    }
    state.counters["first_page_ms"] = n > 0 ? double(firstNs) / n / 1e6 : 0.0;
    state.counters["pages"] = pages;
}

void BM_LedgerPdf(benchmark::State &state)
{
    const Recordset rows = syntheticRows();
    const Cls_Marlo lib;
    QTemporaryDir dir;
    int pages = 0;
    resetPeak();
    const double faults = minorFaults();
    for (auto _ : state) {
        const auto report = syntheticLedger(lib, rows);
        report->exportPdf(QDir(dir.path()).filePath(QStringLiteral("ledger.pdf")));
        state.PauseTiming();
        pages = report::countPages(*report);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["minor_faults"] = (minorFaults() - faults) / double(qMax<qint64>(state.iterations(), 1));
    state.counters["peak_rss_mb"] = peakMb();
}

} // namespace

BENCHMARK(BM_TrialBalance)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CashLedger)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CashLedgerShown)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CashLedgerPdf)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LedgerShown)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LedgerPdf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);   // the PDF needs fonts, the first page a viewer
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (Engine &e : engines)
        e.drop();
    return 0;
}

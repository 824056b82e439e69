// A ledger-like report of about 1,000 pages (one group per account, running balance per
// account, page totals, page x of y) laid out and written to PDF.
// Goal: under 5 s and under 200 MB peak (the "peak_MB" counter is the process's maximum).
#include "layout.h"
#include "render.h"
#include "report.h"

#include <QDate>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// The field names must match the columns that ledgerRows() names, and the two parameters are
// filled by position in layOut(). Balance is reset only per account but printed on each detail
// line, which makes it a running balance; the page totals are reset per page and printed in the
// page footer. "Page x of y" needs the final page count, so page 1 can't be completed until the
// whole report has been laid out.
const char *kLedger = R"({
  "name": "bench_ledger",
  "font": {"size": 8},
  "fields": [["AccountNo", "long"], ["AccountTitle", "text"], ["VoucherDate", "datetime"], ["VoucherNo", "text"],
             ["Remarks", "text"], ["Debit", "number"], ["Credit", "number"]],
  "parameters": [["CompanyName", "text"], ["Caption", "text"]],
  "totals": [
    {"name": "Balance", "sum": "Debit - Credit", "reset": "group:Account"},
    {"name": "AccDebit", "sum": "Debit", "reset": "group:Account"},
    {"name": "AccCredit", "sum": "Credit", "reset": "group:Account"},
    {"name": "PageDebit", "sum": "Debit", "reset": "page"},
    {"name": "PageCredit", "sum": "Credit", "reset": "page"}],
  "groups": [{"name": "Account", "by": "AccountNo",
    "header": {"height": 7, "items": [{"text": "{AccountNo}  {AccountTitle}", "font": {"bold": true}, "at": [0, 1, 186, 6]}]},
    "footer": {"height": 7, "items": [
      {"line": [100, 0.5, 186, 0.5]},
      {"field": "AccDebit", "format": {"decimals": 2}, "align": "right", "at": [100, 1, 28, 6]},
      {"field": "AccCredit", "format": {"decimals": 2}, "align": "right", "at": [129, 1, 28, 6]},
      {"field": "Balance", "format": {"decimals": 2, "parens": true}, "align": "right", "at": [158, 1, 28, 6]}]}}],
  "pageHeader": [
    {"height": 16, "items": [
      {"text": "{CompanyName}", "font": {"size": 14, "bold": true}, "align": "center", "at": [0, 0, 186, 8]},
      {"text": "{ReportTitle} - {Caption}", "align": "center", "at": [0, 8, 186, 6]}]},
    {"height": 7, "items": [
      {"box": [0, 0, 186, 7], "fill": "#e6e6e6"},
      {"text": "Date", "at": [1, 0, 20, 7]}, {"text": "Voucher", "at": [22, 0, 20, 7]},
      {"text": "Remarks", "at": [43, 0, 56, 7]}, {"text": "Debit", "align": "right", "at": [100, 0, 28, 7]},
      {"text": "Credit", "align": "right", "at": [129, 0, 28, 7]},
      {"text": "Balance", "align": "right", "at": [158, 0, 28, 7]}]}],
  "detail": {"height": 5, "items": [
    {"field": "VoucherDate", "at": [1, 0, 20, 5]}, {"field": "VoucherNo", "at": [22, 0, 20, 5]},
    {"field": "Remarks", "at": [43, 0, 56, 5]},
    {"field": "Debit", "format": {"decimals": 2, "blankZero": true}, "align": "right", "at": [100, 0, 28, 5]},
    {"field": "Credit", "format": {"decimals": 2, "blankZero": true}, "align": "right", "at": [129, 0, 28, 5]},
    {"field": "Balance", "format": {"decimals": 2, "parens": true}, "align": "right", "at": [158, 0, 28, 5]}]},
  "pageFooter": {"height": 7, "items": [
    {"line": [0, 0.5, 186, 0.5]},
    {"text": "Page total {PageDebit} / {PageCredit}", "format": {"decimals": 2}, "at": [0, 1, 120, 6]},
    {"text": "Page {PageNumber} of {TotalPages}", "align": "right", "at": [120, 1, 66, 6]}]}
})";

// Rows come out already grouped by account: i = 0 to 199 belong to 110001, and i = 200 starts
// 110002. With 48500 rows that makes 243 accounts, the last with 100 lines.
Recordset ledgerRows(int rows)
{
    QVector<QVector<QVariant>> data;
    data.reserve(rows);
    const QDate start(2024, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const int account = 110001 + i / 200;     // 200 lines an account
        // Every third row is a credit: i = 0 gives credit 980.5, i = 1 gives debit 1251.75. The
        // other side is 0.0, the case for the template's blankZero.
        const bool debit = i % 3 != 0;
        // The values must stay in the order of the column names given to the Recordset below.
        data.append({account, QStringLiteral("Account %1").arg(account), start.addDays(i % 365).startOfDay(),
                     QStringLiteral("JV-%1").arg(i + 1), QStringLiteral("Room service and laundry %1").arg(i % 97),
                     debit ? 1250.75 + i % 50 : 0.0, debit ? 0.0 : 980.5 + i % 30});
    }
    return Recordset({"AccountNo", "AccountTitle", "VoucherDate", "VoucherNo", "Remarks", "Debit", "Credit"}, data);
}

// Linux gives ru_maxrss in kilobytes, so 204800 becomes 200. It is a high-water mark that doesn't
// fall again: the PDF benchmark's figure includes the layout benchmark that ran before it, unless
// a filter picks the PDF one alone.
double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

constexpr int kRows = 48500;   // about 1,000 pages

// Builds a new Report for each call, so no totals or pages carry over between iterations; only the
// parsed template and the rows are shared.
report::Document layOut(const std::shared_ptr<const report::Template> &t, const Recordset &rows)
{
    report::Report r(t);
    r.setReportTitle(QStringLiteral("Account Ledger"));
    r.setDataSource(rows);
    // Numbered from 1 in the order of the template's "parameters": CompanyName, then Caption. The
    // second header line thus reads "Account Ledger - Session 2024".
    r.addCurrentValue(1, QStringLiteral("Marlo Grand Hotel"));
    r.addCurrentValue(2, QStringLiteral("Session 2024"));
    return r.layout();
}

void BM_LedgerLayout(benchmark::State &state)
{
    // Parsing and making the rows stay outside the loop, so only the layout is timed.
    const auto t = report::parseTemplate(kLedger, QStringLiteral("bench_ledger"));
    const Recordset rows = ledgerRows(kRows);
    int pages = 0;
    for (auto _ : state) {
        const report::Document doc = layOut(t, rows);
        pages = doc.pageCount();
        benchmark::DoNotOptimize(doc.pages.data());
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakMb();
}

void BM_LedgerToPdf(benchmark::State &state)
{
    const auto t = report::parseTemplate(kLedger, QStringLiteral("bench_ledger"));
    const Recordset rows = ledgerRows(kRows);
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        // The layout is timed here together with the writing; the cost of the PDF alone is the
        // difference from BM_LedgerLayout.
        const report::Document doc = layOut(t, rows);
        pages = doc.pageCount();
        report::writePdf(doc, dir.filePath(QStringLiteral("ledger.pdf")));
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakMb();
}

} // namespace

// Fixed counts stop the library from repeating such long runs until it reaches its minimum time.
BENCHMARK(BM_LedgerLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LedgerToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform plugin when constructed. A value
    // already set by the user is kept. The GUI application is needed for fonts, though no window
    // is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Measures how throughput grows when several processes work on one database at once. runDesks
 * starts copies of the running program, and measureDesks compares the rate of many with that of
 * one. In a worker the calls go workerSettings, workerReady, the work, workerDone; the two sides
 * talk in lines over standard input and output, so a worker must print nothing else there.
 */
#include "desks.h"

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <limits>

namespace benchdata {

namespace {

// One clock for all the workers of the machine.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The worker's next line on its output, or what is left once it has ended.
QByteArray nextLine(QProcess *proc)
{
    while (!proc->canReadLine())
        if (!proc->waitForReadyRead(-1))
            return proc->readAll().trimmed();
    return proc->readLine().trimmed();
}

} // namespace

double runDesks(int processes, const db::Settings &s, bool sqlite, const QStringList &extra, QString *failure)
{
    // The order is read back by position in workerSettings; change both together.
    const QStringList arguments = QStringList{QStringLiteral("--save-worker"), s.driver, sqlite ? s.file : s.database, s.host,
                                              QString::number(s.port), s.user}
                                  + extra;
    QList<QProcess *> procs;
    for (int p = 0; p < processes; ++p) {
        auto *proc = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Passed through the environment to keep it off the command line.
        env.insert(QStringLiteral("MARLO_WORKER_PASSWORD"), s.password);
        proc->setProcessEnvironment(env);
        proc->start(QCoreApplication::applicationFilePath(), arguments);
        procs << proc;
    }
    // Waiting for all workers before the first go keeps their start-up time out of the
    // measurement.
    for (QProcess *proc : procs)
        nextLine(proc);      // "ready", or nothing from a worker that failed
    for (QProcess *proc : procs) {
        proc->write("go\n");
        proc->waitForBytesWritten(-1);   // no event loop here to send it later
    }
    qint64 first = std::numeric_limits<qint64>::max(), last = 0;
    for (QProcess *proc : procs) {
        const QList<QByteArray> span = nextLine(proc).split(' ');
        proc->waitForFinished(-1);
        if (proc->exitCode() != 0 || span.size() != 3) {
            if (failure)
                *failure = QString::fromLocal8Bit(proc->readAllStandardError());
        } else {
            // Time runs from the earliest start to the latest end: spans of 10 to 50 and 12 to 55
            // count as 45. If no worker succeeds, last stays below first and the result is 0.
            first = std::min(first, span.at(1).toLongLong());
            last = std::max(last, span.at(2).toLongLong());
        }
        delete proc;
    }
    return last > first ? double(last - first) / 1e9 : 0.0;
}

void measureDesks(benchmark::State &state, int desks, int each, const db::Settings &s, bool sqlite,
                  const std::function<QStringList(int n)> &arguments)
{
    QString failure;
    auto rate = [&](int processes, int n) {
        const double seconds = runDesks(processes, s, sqlite, arguments(n), &failure);
        return seconds > 0 ? processes * n / seconds : 0.0;
    };
    double one = 0, many = 0;
    for (auto _ : state) {
        one = rate(1, each * 2);
        many = rate(desks, each);
    }
    if (!failure.isEmpty())
        state.SkipWithError(failure.toLocal8Bit().constData());
    state.counters["one_desk_per_s"] = one;
    state.counters["desks_per_s"] = many;
    // 1 means perfect scaling: one desk at 50 per second and four at 150 together give 0.75.
    state.counters["ratio_to_desks_x_one"] = one > 0 ? many / (desks * one) : 0.0;
}

// Expects the arguments after --save-worker. value() yields an empty string for a missing one, and
// whatever follows the fifth goes to extra.
db::Settings workerSettings(const QStringList &a, QStringList *extra)
{
    db::Settings s;
    s.driver = a.value(0);
    s.file = a.value(1);
    s.database = a.value(1);
    s.host = a.value(2);
    s.port = a.value(3).toInt();
    s.user = a.value(4);
    s.password = qEnvironmentVariable("MARLO_WORKER_PASSWORD");
    if (extra)
        *extra = a.mid(5);
    return s;
}

qint64 workerReady()
{
    std::fputs("ready\n", stdout);
    // Output to a pipe is buffered; without the flush the coordinator would wait for ready while
    // this worker waits for go.
    std::fflush(stdout);
    char go[8];
    const bool told = std::fgets(go, sizeof go, stdin) != nullptr;   // "go", or the coordinator has gone
    Q_UNUSED(told);
    return nowNs();
}

void workerDone(qint64 started)
{
    std::fprintf(stdout, "span %lld %lld\n", static_cast<long long>(started), static_cast<long long>(nowNs()));
    std::fflush(stdout);
}

} // namespace benchdata

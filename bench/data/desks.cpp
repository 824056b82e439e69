#include "desks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>

namespace benchdata {

double runDesks(int processes, const db::Settings &s, bool sqlite, const QStringList &extra, QString *failure)
{
    const QStringList arguments = QStringList{QStringLiteral("--save-worker"), s.driver, sqlite ? s.file : s.database, s.host,
                                              QString::number(s.port), s.user}
                                  + extra;
    QElapsedTimer t;
    t.start();
    QList<QProcess *> procs;
    for (int p = 0; p < processes; ++p) {
        auto *proc = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MARLO_WORKER_PASSWORD"), s.password);
        proc->setProcessEnvironment(env);
        proc->start(QCoreApplication::applicationFilePath(), arguments);
        procs << proc;
    }
    for (QProcess *proc : procs) {
        proc->waitForFinished(-1);
        if (proc->exitCode() != 0 && failure)
            *failure = QString::fromLocal8Bit(proc->readAllStandardError());
        delete proc;
    }
    return double(t.nsecsElapsed()) / 1e9;
}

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

} // namespace benchdata

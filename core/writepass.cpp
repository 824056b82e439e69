#include "writepass.h"

#include "db.h"

#include <QCoreApplication>
#include <QThread>

namespace db {

namespace {
int &openPasses()
{
    static int n = 0;
    return n;
}
UngatedWriteHook &ungatedHook()
{
    static UngatedWriteHook hook;
    return hook;
}
qint64 &begun()
{
    static qint64 n = 0;
    return n;
}
bool onProgramThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
} // namespace

WritePass::WritePass() { ++openPasses(); }
WritePass::~WritePass() { --openPasses(); }
bool writePassOpen() { return openPasses() > 0; }
void setUngatedWriteHook(UngatedWriteHook hook) { ungatedHook() = std::move(hook); }

qint64 writesBegun() { return begun(); }

void requireWritePass(const QString &sql)
{
    if (!onProgramThread())
        return;     // the file check's own connection
    ++begun();
    if (!ungatedHook() || openPasses() > 0)
        return;
    ungatedHook()(sql);
    throw Error(QStringLiteral("A write was begun outside the write gate."), sql);
}

} // namespace db

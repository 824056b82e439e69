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
} // namespace

WritePass::WritePass() { ++openPasses(); }
WritePass::~WritePass() { --openPasses(); }
bool writePassOpen() { return openPasses() > 0; }
void setUngatedWriteHook(UngatedWriteHook hook) { ungatedHook() = std::move(hook); }

void requireWritePass(const QString &sql)
{
    if (!ungatedHook() || openPasses() > 0)
        return;
    if (const QCoreApplication *app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
        return;     // the file check's own connection
    ungatedHook()(sql);
    throw Error(QStringLiteral("A write was begun outside the write gate."), sql);
}

} // namespace db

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
WritePass *&innermost()
{
    static WritePass *p = nullptr;
    return p;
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

WritePass::WritePass() : m_outer(innermost())
{
    ++openPasses();
    innermost() = this;
}

WritePass::WritePass(Connection &c, std::function<void(Connection &)> decide) : WritePass()
{
    m_on = &c;
    m_decide = std::move(decide);
}

WritePass::~WritePass()
{
    --openPasses();
    if (innermost() == this)
        innermost() = m_outer;
}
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

void decideInsideWrite(Connection &c)
{
    if (!onProgramThread())
        return;
    WritePass *p = innermost();
    if (!p || p->m_on != &c || !p->m_decide || p->m_decided)
        return;
    p->m_inWrite = false;
    p->m_decide(c);
    p->m_inWrite = true;
}

bool decisionPending(const Connection &c)
{
    const WritePass *p = onProgramThread() ? innermost() : nullptr;
    return p && p->m_on == &c && p->m_decide && !p->m_decided;
}

void writeCommitted(Connection &c)
{
    WritePass *p = onProgramThread() ? innermost() : nullptr;
    if (p && p->m_on == &c && p->m_inWrite)
        p->m_decided = true;
}

} // namespace db

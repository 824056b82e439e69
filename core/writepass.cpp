/*
 * Keeps, per thread, a chain of the write passes now held and checks each beginning write against
 * the innermost one. A pass counts only at the event-loop level it was made at. A gate's pass also
 * carries a decision, which decideInsideWrite runs after BEGIN and writeCommitted makes final, so
 * the calls must come in that order.
 */
#include "writepass.h"

#include "db.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>

namespace db {

namespace {
WritePass *&innermost()
{
    thread_local WritePass *p = nullptr;
    return p;
}
// Read by every thread's connections; set on the program's thread.
std::atomic<bool> &refusingOutsidePasses()
{
    static std::atomic<bool> on = false;
    return on;
}
// Atomic, so that other threads can ask whether a hook is set without touching the hook itself,
// which has no lock.
std::atomic<bool> &hookSet()
{
    static std::atomic<bool> set = false;
    return set;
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
    // Before an application object exists, whatever thread asks counts as the program's.
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
int currentLoopLevel() { return QThread::currentThread()->loopLevel(); }
// The pass a write begun now belongs to: this thread's innermost, when it was made at this
// event-loop level. A loop nested since (a modal question's) runs what is not its action.
WritePass *belonging()
{
    WritePass *p = innermost();
    // Outer passes are not searched: with a pass made at level 1, a write from a loop at level 2
    // gets null.
    return p && p->loopLevel() == currentLoopLevel() ? p : nullptr;
}
} // namespace

WritePass::WritePass() : m_outer(innermost()), m_loopLevel(currentLoopLevel())
{
    innermost() = this;
}

WritePass::WritePass(Connection &c, std::function<void(Connection &)> decide) : WritePass()
{
    m_on = &c;
    m_decide = std::move(decide);
}

WritePass::~WritePass()
{
    if (innermost() == this)
        innermost() = m_outer;
}
bool writePassOpen() { return onProgramThread() && belonging() != nullptr; }
void refuseWritesOutsidePasses(bool on) { refusingOutsidePasses() = on; }
void setUngatedWriteHook(UngatedWriteHook hook)
{
    // Read before the move below, which leaves `hook` unspecified.
    hookSet() = bool(hook);
    ungatedHook() = std::move(hook);
}
bool guardingWrites() { return refusingOutsidePasses() || hookSet(); }
bool writeMayBegin() { return !guardingWrites() || belonging() != nullptr; }

Error refusedOutsidePass(const QString &sql, const QString &driverText)
{
    if (onProgramThread()) {
        ++begun();
        if (ungatedHook())
            ungatedHook()(sql);
    }
    return Error(QStringLiteral("A write was begun outside the write gate."), sql, driverText);
}

qint64 writesBegun() { return begun(); }

void requireWritePass(const QString &sql)
{
    if (!onProgramThread())
        return;     // the file check's own connection
    // Counted before the check, so writes under a pass count too.
    ++begun();
    if ((!ungatedHook() && !refusingOutsidePasses()) || belonging())
        return;
    if (ungatedHook())
        ungatedHook()(sql);
    throw Error(QStringLiteral("A write was begun outside the write gate."), sql);
}

void decideInsideWrite(Connection &c)
{
    WritePass *p = belonging();
    if (!p || p->m_on != &c || !p->m_decide || p->m_decided)
        return;
    // Cleared first: if the decision throws, a later commit must not take it as made, even when an
    // earlier transaction had set this.
    p->m_inWrite = false;
    p->m_decide(c);
    p->m_inWrite = true;
}

bool decisionPending(const Connection &c)
{
    const WritePass *p = belonging();
    return p && p->m_on == &c && p->m_decide && !p->m_decided;
}

void writeCommitted(Connection &c)
{
    WritePass *p = belonging();
    if (p && p->m_on == &c && p->m_inWrite)
        p->m_decided = true;
}

} // namespace db

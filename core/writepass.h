#pragma once
// The pass of the program's one write gate (shell::WriteGate, shell/writegate.h): an action that
// writes holds one from the moment its button was pressed and the login's rights were read, until
// it is done. The database layer asks for one whenever a write begins (requireWritePass).
//
// A pass belongs to what made it, at the event-loop level it was made at: what runs in an event
// loop nested inside (a timer, a modem's reply, another window while a question of the press is
// open) is not that action, and writes under a pass of its own or not at all.
#include <QString>
#include <functional>

namespace db {

class Connection;
class Error;

class WritePass {
public:
    WritePass();
    // A gate's pass: `decide` runs on `c` inside the action's write, right after the BEGIN of its
    // writing transaction (or of the one a writing statement outside a transaction makes), so
    // that it decides on rows it holds there; a throw refuses the write, nothing of it stays. It
    // runs in each such transaction until one commits: what the action writes after that follows
    // the decision made (a restore, a transfer of many parts is not cut in two).
    WritePass(Connection &c, std::function<void(Connection &)> decide);
    ~WritePass();
    WritePass(const WritePass &) = delete;
    WritePass &operator=(const WritePass &) = delete;
    int loopLevel() const { return m_loopLevel; }

private:
    friend void decideInsideWrite(Connection &c);
    friend void writeCommitted(Connection &c);
    friend bool decisionPending(const Connection &c);
    Connection *m_on = nullptr;
    std::function<void(Connection &)> m_decide;
    bool m_inWrite = false;      // decided inside a transaction not yet committed
    bool m_decided = false;      // and that transaction committed
    WritePass *m_outer = nullptr;
    int m_loopLevel = 0;         // of the program's thread when made
};
// A pass held on the program's thread belongs to what runs now (passes nest). Another thread's
// passes are its own: a worker that writes holds one there.
bool writePassOpen();

// The program (while on): a writing transaction, or a writing statement outside one, begun on the
// program's thread that belongs to no pass is refused (Error), so that no writer goes round the
// gate. Off, nothing is checked but what a test's hook below asks for.
void refuseWritesOutsidePasses(bool on);
// Tests: while a hook is set, such a write is told to the hook with its statement and refused
// (Error), so that a writer that goes round the gate is found.
using UngatedWriteHook = std::function<void(const QString &sql)>;
void setUngatedWriteHook(UngatedWriteHook hook);
// Where a write begins (the database layer): the check above, by the statement's text.
void requireWritePass(const QString &sql);
// While either is on, every connection is read-only in the engine itself outside a writing
// transaction begun under a pass of its thread, so that no spelling of a write goes round the
// gate: the text check above only names it.
bool guardingWrites();
// Whether a writing transaction begun now on this thread may write (a pass of its own belongs to it).
bool writeMayBegin();
// The engine refused a write outside a pass: counted and told as requireWritePass tells one.
Error refusedOutsidePass(const QString &sql, const QString &driverText);
// The database layer, right after a writing transaction's BEGIN on the program's thread: the
// pass the write belongs to decides, when it is a gate's pass on `c` that has still to (a pass
// without a decision inside, such as a sender's own, decides nothing). Throws what it throws.
void decideInsideWrite(Connection &c);
// Whether a write statement on `c` outside a transaction has a decision to wait for (it is then
// made a transaction of its own).
bool decisionPending(const Connection &c);
// A writing transaction on `c` committed: a decision made in it stands for the rest of the action.
void writeCommitted(Connection &c);
// Tests: the writes begun so far on the program's thread, each told to requireWritePass (a walk
// over a window knows by it, whatever other databases of the server do, that a press began one).
qint64 writesBegun();

} // namespace db

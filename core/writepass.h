#pragma once
// The pass of the program's one write gate (shell::WriteGate, shell/writegate.h): an action that
// writes holds one from the moment its button was pressed and the login's rights were read, until
// it is done. The database layer asks for one whenever a write begins (requireWritePass).
#include <QString>
#include <functional>

namespace db {

class WritePass {
public:
    WritePass();
    ~WritePass();
    WritePass(const WritePass &) = delete;
    WritePass &operator=(const WritePass &) = delete;
};
// Some pass is held on the program's thread (passes nest).
bool writePassOpen();

// Tests: while a hook is set, a writing transaction, or a writing statement outside one, begun on
// the program's thread while no pass is held is told to the hook with its statement and refused
// (Error), so that a writer that goes round the gate is found. Without a hook nothing is checked.
using UngatedWriteHook = std::function<void(const QString &sql)>;
void setUngatedWriteHook(UngatedWriteHook hook);
// Where a write begins (the database layer): the check above.
void requireWritePass(const QString &sql);
// Tests: the writes begun so far on the program's thread, each told to requireWritePass (a walk
// over a window knows by it, whatever other databases of the server do, that a press began one).
qint64 writesBegun();

} // namespace db

#pragma once
// The one door of every action that writes, whatever window it is in. Made when the action's
// button is pressed, before any question: it reads the current login's rights for `key` as they
// are now (another desk may have cut them, discontinued or deleted the login). "NOTHING" (or, given
// a `word` such as "EDIT", rights without it) shows `refusal` under `title`, and the gate stays
// shut. An open gate holds the database's write pass (db::WritePass) until it goes, so the action
// writes inside its scope:
//
//     const shell::WriteGate gate(key, QStringLiteral("You are not allowed to ..."), title, QStringLiteral("EDIT"));
//     if (!gate)
//         return;
//
// What was read when pressed is a courtesy: a question may stand open between the press and the
// write. The gate decides again inside the action's write, right after its transaction begins:
// the login's row held there, still there, not discontinued, its rights for `key` holding `word`,
// then the window's own checks of the press (`rule`). A refusal there is db::WriteRefused
// in the gate's own words (or the rule's), and nothing is written.
//
// An empty key (a window that follows no rights) opens without reading; a default-made gate is
// shut and says nothing (the window's own rights refused already). Record windows: recordgate.h.
#include "core/writepass.h"

#include <QString>
#include <functional>
#include <optional>

namespace shell {

class WriteGate {
public:
    // `rule`: the window's own checks when pressed, made again inside the write after the rights
    // (it throws to refuse, in its own words).
    using Rule = std::function<void(db::Connection &)>;
    WriteGate() = default;
    WriteGate(const QString &key, const QString &refusal, const QString &title, const QString &word = {}, Rule rule = {});
    explicit operator bool() const { return m_open; }

    // Tests: while set, every gate made opens as if its action had none (no rights read, no pass
    // held, nothing decided inside the write), so that a test can take the gate out of one action
    // and see its walk find that.
    static void takeOutForTests(bool out);
    // Tests: run as each gate opens, once its rights were read when pressed and before its action
    // writes: another desk's change made there is seen only by the decision inside the write.
    static void setOpenedHookForTests(std::function<void()> hook);

private:
    bool m_open = false;
    std::optional<db::WritePass> m_pass;
};

// Inside a writing transaction on `c`: the login `loginNumber`'s rights at the key's `place` (read
// when pressed) as committed now, its row held and read alone (logins::heldRightsAt); "NOTHING",
// or rights without `word`, throws db::WriteRefused(refusal, title), first telling a restore since
// the login (the connection's write check). The gate's decision inside the write.
void refuseUnlessHeldRights(db::Connection &c, qint64 place, const QString &word, qint64 loginNumber,
                            const QString &refusal, const QString &title);

} // namespace shell

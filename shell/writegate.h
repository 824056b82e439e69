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
// An empty key (a window that follows no rights) opens without reading; a default-made gate is
// shut and says nothing (the window's own rights refused already). Record windows: recordgate.h.
#include "core/writepass.h"

#include <QString>
#include <optional>

namespace shell {

class WriteGate {
public:
    WriteGate() = default;
    WriteGate(const QString &key, const QString &refusal, const QString &title, const QString &word = {});
    explicit operator bool() const { return m_open; }

    // Tests: while set, every gate made opens as if its action had none (no rights read, no pass
    // held), so that a test can take the gate out of one action and see its walk find that.
    static void takeOutForTests(bool out);

private:
    bool m_open = false;
    std::optional<db::WritePass> m_pass;
};

} // namespace shell

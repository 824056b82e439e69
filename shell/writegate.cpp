#include "writegate.h"

#include "windowrights.h"

namespace shell {

namespace {
bool &takenOut()
{
    static bool out = false;
    return out;
}
} // namespace

void WriteGate::takeOutForTests(bool out) { takenOut() = out; }

WriteGate::WriteGate(const QString &key, const QString &refusal, const QString &title, const QString &word)
{
    if (takenOut()) {
        m_open = true;
        return;
    }
    if (key.isEmpty() || grantAction(key, refusal, title, word)) {
        m_pass.emplace();
        m_open = true;
    }
}

} // namespace shell

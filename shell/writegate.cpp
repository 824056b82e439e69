#include "writegate.h"

#include "windowrights.h"

namespace shell {

WriteGate::WriteGate(const QString &key, const QString &refusal, const QString &title, const QString &word)
{
    if (key.isEmpty() || grantAction(key, refusal, title, word))
        m_pass.emplace();
}

} // namespace shell

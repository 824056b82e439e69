#include "writegate.h"

#include "windowrights.h"

#include "core/db.h"
#include "logins.h"

#include <QWidget>   // before kelvosecurity.h, which holds QPointer<QWidget> members

#include "kelvosecurity.h"

namespace shell {

namespace {
bool &takenOut()
{
    static bool out = false;
    return out;
}

std::function<void()> &openedHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void WriteGate::takeOutForTests(bool out) { takenOut() = out; }
void WriteGate::setOpenedHookForTests(std::function<void()> hook) { openedHook() = std::move(hook); }

void refuseUnlessHeldRights(db::Connection &c, qint64 place, const QString &word, qint64 loginNumber,
                            const QString &refusal, const QString &title)
{
    const QString rights = logins::heldRightsAt(c, place, loginNumber);
    if (rights != QLatin1String("NOTHING") && (word.isEmpty() || rights.contains(word)))
        return;
    c.runWriteCheck();      // a restore since the login is what the desk is told first
    throw db::WriteRefused(refusal, title);
}

WriteGate::WriteGate(const QString &key, const QString &refusal, const QString &title, const QString &word, Rule rule)
{
    if (takenOut()) {
        m_open = true;
        return;
    }
    qint64 place = 0;       // the key's place in the rights letters, as read when pressed
    if (!key.isEmpty() && !grantAction(key, refusal, title, word, &place))
        return;
    m_open = true;
    db::Connection *c = gConnectionPtr();
    if (!c || (key.isEmpty() && !rule)) {     // nothing to decide inside the write
        m_pass.emplace();
        return;
    }
    const qint64 login = key.isEmpty() ? 0 : KelvoSecurity::instance().LoginID();
    m_pass.emplace(*c, [key, place, word, login, refusal, title, rule = std::move(rule)](db::Connection &conn) {
        if (!key.isEmpty())
            refuseUnlessHeldRights(conn, place, word, login, refusal, title);
        if (rule)
            rule(conn);
    });
    if (openedHook())
        openedHook()();
}

} // namespace shell

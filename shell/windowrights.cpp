#include "windowrights.h"

#include "dispatch.h"
#include "loginrights.h"
#include "msgbox.h"
#include "ui/windowhelpers.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>

namespace shell {

namespace {
const QString kNothing = QStringLiteral("NOTHING");

// "NOTHING" refuses, and says so.
bool refused(const QString &rights, const QString &title)
{
    if (rights != kNothing)
        return false;
    ui::message(QStringLiteral("You are not allowed to open this window."), title, ui::Icon::Information, QMessageBox::Ok);
    return true;
}
} // namespace

bool grantOpen(QWidget *window)
{
    auto *guard = dynamic_cast<RightsGuard *>(window);
    if (!guard || guard->rightsKey().isEmpty())
        return true;
    const QString rights = LoginRights(guard->rightsKey());    // a failed lookup has shown its error
    if (refused(rights, window->windowTitle().trimmed()))
        return false;
    guard->setUserRights(rights);
    return true;
}

bool grantKey(const QString &key, const QString &title)
{
    return !refused(LoginRights(key), title);
}

bool grantAction(const QString &key, const QString &refusal, const QString &title, const QString &word, qint64 *place)
{
    const QString rights = LoginRights(key, place);
    if (rights != kNothing && (word.isEmpty() || rights.contains(word)))
        return true;
    ui::message(refusal, title, ui::Icon::Warning, QMessageBox::Ok);
    return false;
}

void applyLoginRights(QMdiArea *area)
{
    if (!area)
        return;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        if (auto *follower = dynamic_cast<LoginFollower *>(sub->widget()))
            follower->followLogin();
        auto *guard = dynamic_cast<RightsGuard *>(sub->widget());
        if (guard && !guard->rightsKey().isEmpty()) {
            guard->setUserRights(LoginRights(guard->rightsKey()));   // unknown rights: "NOTHING", it closes
            continue;
        }
        // Any other window a key shows (backup, restore, the utility windows) closes when the new
        // login may open it by none of its keys, as it could not open it now.
        QString name = registeredName(sub->widget());
        if (name.isEmpty())     // a report's viewer: the window that printed it
            name = sub->widget()->property(kPrintedBy).toString();
        const QStringList keys = rightsKeysShowing(name);
        if (!keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [](const QString &key) { return LoginRights(key) == kNothing; }))
            CloseForm(sub->widget());
    }
}

} // namespace shell

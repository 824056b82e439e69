#include "windowrights.h"

#include "loginrights.h"
#include "msgbox.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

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

void applyLoginRights(QMdiArea *area)
{
    if (!area)
        return;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        if (auto *follower = dynamic_cast<LoginFollower *>(sub->widget()))
            follower->followLogin();
        auto *guard = dynamic_cast<RightsGuard *>(sub->widget());
        if (!guard || guard->rightsKey().isEmpty())
            continue;
        guard->setUserRights(LoginRights(guard->rightsKey()));   // unknown rights: "NOTHING", it closes
    }
}

} // namespace shell

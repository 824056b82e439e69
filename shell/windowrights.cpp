#include "windowrights.h"

#include "formhelpers.h"
#include "msgbox.h"
#include "security.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>   // before kelvosecurity.h, which holds QPointer<QWidget> members

#include "kelvosecurity.h"

namespace shell {

namespace {
const QString kNothing = QStringLiteral("NOTHING");
} // namespace

QString CurrentLoginRights(const QString &menuKey)
{
    return GetRights(menuKey, KelvoSecurity::instance().LoginID());
}

bool grantOpen(QWidget *window)
{
    auto *guard = dynamic_cast<RightsGuard *>(window);
    if (!guard || guard->rightsKey().isEmpty())
        return true;
    QString rights;
    try {
        rights = CurrentLoginRights(guard->rightsKey());
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
        return false;
    }
    if (rights == kNothing) {
        ui::message(QStringLiteral("You are not allowed to open this window."), window->windowTitle().trimmed(),
                    ui::Icon::Information, QMessageBox::Ok);
        return false;
    }
    guard->setUserRights(rights);
    return true;
}

void applyLoginRights(QMdiArea *area)
{
    if (!area)
        return;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        auto *guard = dynamic_cast<RightsGuard *>(sub->widget());
        if (!guard || guard->rightsKey().isEmpty())
            continue;
        QString rights = kNothing;
        try {
            rights = CurrentLoginRights(guard->rightsKey());
        } catch (const std::exception &e) {
            ShowErrorMessage(e);    // unknown rights: the window closes
        }
        guard->setUserRights(rights);
    }
}

} // namespace shell

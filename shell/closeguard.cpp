/*
 * Decides whether windows may close: one function refuses with a message outside browse mode, the
 * other goes through an MDI area in two passes, asking first and closing afterwards.
 */
#include "closeguard.h"

#include "msgbox.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace shell {

bool closeAllowedInMode(bool browsing, QWidget *window, const QString &title)
{
    if (browsing)
        return true;
    ui::message(QStringLiteral("Current Entry Must be Save or Cancel ? "), title, ui::Icon::Information,
                QMessageBox::Ok, window);
    return false;
}

bool closeChildWindows(QMdiArea *area, QMdiSubWindow *keep)
{
    if (!area)
        return true;
    auto subs = area->subWindowList(QMdiArea::StackingOrder);
    subs.removeAll(keep);
    // Ask first, so that a refusal leaves every window as it was.
    for (QMdiSubWindow *sub : subs) {
        if (auto *guard = dynamic_cast<CloseGuard *>(sub->widget()); guard && !guard->canClose())
            return false;
    }
    bool allClosed = true;
    for (QMdiSubWindow *sub : subs) {
        // close() runs the window's own closeEvent, which can still refuse; the loop goes on, so
        // the others are closed even then.
        if (!sub->close())
            allClosed = false;
    }
    return allClosed;
}

} // namespace shell

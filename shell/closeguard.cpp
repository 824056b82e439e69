#include "closeguard.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace shell {

bool closeChildWindows(QMdiArea *area)
{
    if (!area)
        return true;
    const auto subs = area->subWindowList(QMdiArea::StackingOrder);
    // Ask first, so that a refusal leaves every window as it was.
    for (QMdiSubWindow *sub : subs) {
        if (auto *guard = dynamic_cast<CloseGuard *>(sub->widget()); guard && !guard->canClose())
            return false;
    }
    bool allClosed = true;
    for (QMdiSubWindow *sub : subs) {
        if (!sub->close())
            allClosed = false;
    }
    return allClosed;
}

} // namespace shell

/*
 * Hands a new window to the installed host, or shows it by itself, deleted on closing, without
 * one.
 */
#include "workspace.h"

#include <QWidget>

namespace ui {
namespace {
ChildWindowHost &host() { static ChildWindowHost h; return h; }
}
void setChildWindowHost(ChildWindowHost h) { host() = std::move(h); }
void showChildWindow(QWidget *w)
{
    if (host()) { host()(w); return; }
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->raise();
}
}

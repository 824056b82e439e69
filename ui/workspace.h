#pragma once
// Where data windows live: the main window's MDI area once it exists, a plain top-level
// window before (and in tests that have no main window).
#include <functional>

class QWidget;

namespace ui {
// Shows the widget as a child of the workspace (the widget becomes owned by it).
void showChildWindow(QWidget *w);
using ChildWindowHost = std::function<void(QWidget *)>;
void setChildWindowHost(ChildWindowHost host);
}

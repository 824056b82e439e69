#pragma once
// "Whenever the window becomes the active child window again": the child window's activation in
// the main window's work area after another child window was active. A message box, a pick list
// or another program taking the focus for a while is no such change, nor is the first activation.
#include <functional>

class QWidget;

namespace shell {

// Calls `again` at each such activation of the window while it lives. The window may be created
// before it is put into the work area; the watch starts when it is shown there.
void onActivatedAgain(QWidget *window, std::function<void()> again);

} // namespace shell

#pragma once
// Every window a subsystem registered with the shell (dispatch.h), by name, sorted: what tests
// that walk every window go through, so that a window registered later is walked too.
#include <QStringList>

namespace shell {

QStringList registeredWindows();

} // namespace shell

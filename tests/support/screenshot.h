#pragma once
// The screenshot programs (not tests): the real main window on a new embedded database, a scene
// set up on it, and a picture of the screen saved to the file named by the first argument.
// Without an argument (as the test runner calls them) they do nothing.
#include "db.h"

#include <functional>

class frm_Main;

namespace testsupport {

struct Scene {
    std::function<void(db::Connection &)> fill;   // rows on the new database (may throw db::Error)
    std::function<void()> registerWindows;        // before the main window opens
    std::function<void(frm_Main *)> act;          // after actMs: a menu opened, a window shown
    int actMs = 0;
    int shotMs = 0;                               // when the picture is taken
};

// The program's exit code: 0 with the picture saved (or nothing asked), 1 otherwise.
int screenshot(int argc, char **argv, const Scene &scene);

} // namespace testsupport

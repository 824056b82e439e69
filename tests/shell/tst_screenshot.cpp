// Not a test: opens the real main window on a new embedded database, with a child window and a
// menu open, and saves a picture of the screen to the file named by the first argument.
// Without an argument (as the test runner calls it) it does nothing.
#include "frm_Main.h"
#include "screenshot.h"

#include <QMenu>
#include <QMenuBar>
#include <QSettings>

int main(int argc, char **argv)
{
    testsupport::Scene scene;
    scene.fill = [](db::Connection &) { QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), QStringLiteral("1")); };
    scene.act = [](frm_Main *main) {
        main->ItemClick(QStringLiteral("mnuShowToolBar"));
        if (auto *menu = main->findChild<QMenu *>(QStringLiteral("mnuInvSystem_menu")))
            main->menuBar()->setActiveAction(menu->menuAction());
    };
    scene.actMs = 600;
    scene.shotMs = 1800;
    return testsupport::screenshot(argc, argv, scene);
}

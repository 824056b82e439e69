#include "app/programwindows.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Marlo"));
    QApplication::setApplicationName(QStringLiteral("Marlo"));
    // The shell closes the program itself (after its exit question).
    QApplication::setQuitOnLastWindowClosed(false);

    // Each subsystem registers its windows with the shell here, before start-up.
    registerProgramWindows();

    shell::Program program;
    if (!program.start())
        return 1;
    return app.exec();
}

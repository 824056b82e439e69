// Not a test: opens the real main window on a new embedded database, with a child window and a
// menu open, and saves a picture of the screen to the file named by the first argument.
// Without an argument (as the test runner calls it) it does nothing.
#include "db.h"
#include "dispatch.h"
#include "frm_Main.h"
#include "kelvosecurity.h"
#include "schema.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 0;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("MarloScreenshot"));
    QApplication::setApplicationName(QStringLiteral("Marlo"));
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), QStringLiteral("1"));

    db::Settings s;
    s.file = dir.filePath(QStringLiteral("hotel.db"));
    std::unique_ptr<db::Connection> c;
    try {
        c.reset(db::Connection::open(s));
        schema::create(*c);
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    setGConnection(c.get());
    KelvoSecurity::instance().useConnection(c.get());

    const QString file = QString::fromLocal8Bit(argv[1]);
    auto *main = new frm_Main;
    main->setGeometry(main->screen()->availableGeometry());
    main->show();
    main->activateWindow();

    QTimer::singleShot(600, main, [main] {
        main->ItemClick(QStringLiteral("mnuShowToolBar"));
        if (auto *menu = main->findChild<QMenu *>(QStringLiteral("mnuInvSystem_menu")))
            main->menuBar()->setActiveAction(menu->menuAction());
    });
    QTimer::singleShot(1800, main, [main, file] {
        const QPixmap shot = main->screen()->grabWindow(0);
        QApplication::exit(shot.save(file) ? 0 : 1);
    });
    const int rc = app.exec();
    delete main;
    KelvoSecurity::instance().reset();
    setGConnection(nullptr);
    c.reset();
    return rc;
}

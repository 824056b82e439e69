/*
 * Builds the main window over a new database in a temporary folder, lets a scene act on it, and
 * saves a picture of the whole screen. The settings path and the connection must be in place
 * before the window is made, and the connection outlives it.
 */
#include "screenshot.h"

#include "dispatch.h"
#include "frm_Main.h"
#include "kelvosecurity.h"
#include "schema.h"
#include "testdb.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace testsupport {

int screenshot(int argc, char **argv, const Scene &scene)
{
    if (argc < 2)
        return 0;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("MarloScreenshot"));
    QApplication::setApplicationName(QStringLiteral("Marlo"));
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());

    db::Settings s;
    s.file = dir.filePath(QStringLiteral("hotel.db"));
    std::unique_ptr<db::Connection> c;
    try {
        testdb::guardAsTheProgram();
        c.reset(db::Connection::open(s));
        // The pass covers only this block; later writes need one of their own.
        const testdb::FixtureWrite fixture;
        schema::create(*c);
        if (scene.fill)
            scene.fill(*c);
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    setGConnection(c.get());
    KelvoSecurity::instance().useConnection(c.get());
    if (scene.registerWindows)
        scene.registerWindows();

    const QString file = QString::fromLocal8Bit(argv[1]);
    auto *main = new frm_Main;
    main->setGeometry(main->screen()->availableGeometry());
    main->show();
    main->activateWindow();

    // Both timers count from here, so shotMs must be the larger: 400 and 1000 leave the scene 600
    // ms to settle.
    QTimer::singleShot(scene.actMs, main, [main, &scene] {
        if (scene.act)
            scene.act(main);
    });
    QTimer::singleShot(scene.shotMs, main, [main, file] {
        const QPixmap shot = main->screen()->grabWindow(0);
        QApplication::exit(shot.save(file) ? 0 : 1);
    });
    const int rc = app.exec();
    // The window goes before the connection, which it may still use.
    delete main;
    KelvoSecurity::instance().reset();
    setGConnection(nullptr);
    c.reset();
    return rc;
}

} // namespace testsupport

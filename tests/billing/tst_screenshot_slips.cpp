// Not a test: opens the real main window on a new embedded database with a stay, the front-desk
// board behind an open advance slip, and saves a picture of the screen to the file named by the
// first argument. Without an argument (as the test runner calls it) it does nothing.
#include "billingwindows.h"
#include "db.h"
#include "dispatch.h"
#include "frm_Main.h"
#include "frontdeskwindows.h"
#include "guests.h"
#include "kelvosecurity.h"
#include "schema.h"

#include <QApplication>
#include <QDateTime>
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

    db::Settings s;
    s.file = dir.filePath(QStringLiteral("hotel.db"));
    std::unique_ptr<db::Connection> c;
    try {
        c.reset(db::Connection::open(s));
        schema::create(*c);
        c->exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')"));
        c->exec(QStringLiteral("INSERT INTO Items (ItemName) VALUES ('Tea')"));
        guests::Guest g = guests::newGuest();
        g.NIC = QStringLiteral("35202-1234567-1");
        g.GuestName = QStringLiteral("Saleem Akhtar");
        g.FatherName = QStringLiteral("Karim Bux");
        g.CellNo = QStringLiteral("0300-5550001");
        const qint64 guest = guests::insertGuest(*c, g);
        const QVariant session = c->scalar(QStringLiteral("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 1"));
        for (const char *name : {"101", "102", "103"}) {
            const qint64 room = c->insertReturning(QStringLiteral("INSERT INTO Room (RoomCode, RoomName, Rent, Discontinue) "
                                                                  "VALUES ((SELECT COALESCE(MAX(RoomCode), 0) + 1 FROM Room), ?, 2500, 0)"),
                                                   {QString::fromLatin1(name)}, QStringLiteral("RoomID"));
            if (QLatin1String(name) == QLatin1String("101"))
                c->exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RoomID, GuestID, BankAccountID, "
                                       "RoomRent, NoOfPerson) VALUES ('CI-1', ?, ?, ?, ?, 120001, 2500, 2)"),
                        {session, QDateTime::currentDateTime(), room, guest});
        }
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    setGConnection(c.get());
    KelvoSecurity::instance().useConnection(c.get());
    registerFrontDeskWindows();
    registerBillingWindows();

    const QString file = QString::fromLocal8Bit(argv[1]);
    auto *main = new frm_Main;
    main->setGeometry(main->screen()->availableGeometry());
    main->show();
    main->activateWindow();

    QTimer::singleShot(800, main, [main] { main->ItemClick(QStringLiteral("mnuAdvances")); });
    QTimer::singleShot(2200, main, [main, file] {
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

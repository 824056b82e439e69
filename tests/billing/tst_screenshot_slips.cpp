// Not a test: opens the real main window on a new embedded database with a stay, the front-desk
// board behind an open advance slip, and saves a picture of the screen to the file named by the
// first argument. Without an argument (as the test runner calls it) it does nothing.
#include "billingwindows.h"
#include "frm_Main.h"
#include "frontdeskwindows.h"
#include "guests.h"
#include "screenshot.h"

#include <QDateTime>

int main(int argc, char **argv)
{
    testsupport::Scene scene;
    scene.fill = [](db::Connection &c) {
        c.exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')"));
        c.exec(QStringLiteral("INSERT INTO Items (ItemName) VALUES ('Tea')"));
        guests::Guest g = guests::newGuest();
        g.NIC = QStringLiteral("35202-1234567-1");
        g.GuestName = QStringLiteral("Saleem Akhtar");
        g.FatherName = QStringLiteral("Karim Bux");
        g.CellNo = QStringLiteral("0300-5550001");
        const qint64 guest = guests::insertGuest(c, g);
        const QVariant session = c.scalar(QStringLiteral("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 1"));
        for (const char *name : {"101", "102", "103"}) {
            const qint64 room = c.insertReturning(QStringLiteral("INSERT INTO Room (RoomCode, RoomName, Rent, Discontinue) "
                                                                 "VALUES ((SELECT COALESCE(MAX(RoomCode), 0) + 1 FROM Room), ?, 2500, 0)"),
                                                  {QString::fromLatin1(name)}, QStringLiteral("RoomID"));
            if (QLatin1String(name) == QLatin1String("101"))
                c.exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RoomID, GuestID, BankAccountID, "
                                      "RoomRent, NoOfPerson) VALUES ('CI-1', ?, ?, ?, ?, 120001, 2500, 2)"),
                       {session, QDateTime::currentDateTime(), room, guest});
        }
    };
    scene.registerWindows = [] {
        registerFrontDeskWindows();
        registerBillingWindows();
    };
    scene.act = [](frm_Main *main) { main->ItemClick(QStringLiteral("mnuAdvances")); };
    scene.actMs = 800;
    scene.shotMs = 2200;
    return testsupport::screenshot(argc, argv, scene);
}

#pragma once
// What every walk over the program's windows starts from: the rows (a current session, a chart
// with customers, suppliers, income and expenses, two rooms with a guest staying in each since
// yesterday, an item, the company, a number series and a student to message, and the login with
// every right under every rights object of the program), pick lists answered as a clerk picks, and
// the dialogs that would wait for a person cancelled.
#include "app/programwindows.h"
#include "backuprestore.h"
#include "config.h"
#include "dispatch.h"
#include "encodedtext.h"
#include "fakemodem.h"
#include "frmCompanyInfo.h"
#include "frm_RestoreDB.h"
#include "kelvosecurity.h"
#include "picklist.h"
#include "printerdialog.h"
#include "printing.h"
#include "records.h"
#include "rightsobjects.h"
#include "shellwindows.h"
#include "testdb.h"
#include "windowlist.h"
#include "windows.h"
#include "workarea.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace walkseed {

inline QString letters(const rights::Flags &f) { return EncodeText(QString(500, rights::letterOf(f)), 500); }

inline void seed(db::Connection *c)
{
    const testdb::FixtureWrite fixture;
    testsupport::useCurrentSession();
    testsupport::addAccount({.no = 130000, .title = "Customers", .parent = 100000, .nature = "General", .level = 2});
    testsupport::addAccount({.no = 210000, .title = "Suppliers", .parent = 200000, .nature = "General", .level = 2});
    testsupport::addAccount({.no = 130001, .title = "Ali Traders", .parent = 130000});
    c->exec("UPDATE Accounts SET CellNo = '03001112222' WHERE AccountNo = 130001");     // a customer to message
    testsupport::addAccount({.no = 410000, .title = "Hotel Income", .parent = 400000, .nature = "General", .level = 2, .type = "REVENUES"});
    testsupport::addAccount({.no = 410001, .title = "Room Income", .parent = 410000, .type = "REVENUES"});
    testsupport::addAccount({.no = 410002, .title = "Services Sales", .parent = 410000, .type = "REVENUES"});
    gCustomerParentAccount = 130000;
    gSupplierParentAccount = 210000;
    testsupport::addAccount({.no = 210001, .title = "Karim Suppliers", .parent = 210000, .type = "LIABILITIES"});
    testsupport::addAccount({.no = 510000, .title = "Hotel Expenses", .parent = 500000, .nature = "General", .level = 2, .type = "EXPENSES"});
    testsupport::addAccount({.no = 510001, .title = "Purchases", .parent = 510000, .type = "EXPENSES"});
    testsupport::addAccount({.no = 510002, .title = "Charges and Discounts", .parent = 510000, .type = "EXPENSES"});
    gPurchaseAccount = gCGSAccount = 510001;
    gPurchaseExpenseAccount = gPurchaseDiscountAccount = gSaleExpenseAccount = gSaleDiscountAccount = 510002;
    gCash = 110001;
    gRoomIncomeAccount = gMiscIncomeAccount = 410001;
    gSaleAccount = 410002;
    const qint64 room = testsupport::addRoom(QStringLiteral("101"), QStringLiteral("500"));
    const qint64 group = c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) "
                                            "VALUES (1, 'Services', '', 0, 1)", {}, "GroupID");
    c->exec("INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
            "VALUES (7, 'Laundry', '', ?, 150, 150, 0)", {group});
    const qint64 guest = testsupport::addGuest(QStringLiteral("Ahmed"), QStringLiteral("35202-1111111-1"));
    c->exec("UPDATE Guest SET FatherName = 'Karim', CellNo = '03001234567', Nationality = 'Pakistani', Address = 'Lahore'");
    // A guest staying since yesterday: what advances, refunds, services and the check-out take.
    testsupport::addVoucher(QStringLiteral("CI-1"), gSessionID, QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0)),
                            {{QStringLiteral("RoomID"), room}, {QStringLiteral("GuestID"), guest},
                             {QStringLiteral("BankAccountID"), 130001}, {QStringLiteral("RoomRent"), QStringLiteral("500")},
                             {QStringLiteral("MOP"), 1}, {QStringLiteral("NoOfPerson"), 1}});
    // Another stay, numbered as the walk's typing changes the first one's number (a shown number
    // edited for an update): the look-up then finds it.
    testsupport::addVoucher(QStringLiteral("CI-2"), gSessionID, QDateTime(QDate::currentDate().addDays(-1), QTime(13, 0)),
                            {{QStringLiteral("RoomID"), testsupport::addRoom(QStringLiteral("102"), QStringLiteral("600"))},
                             {QStringLiteral("GuestID"), testsupport::addGuest(QStringLiteral("Bashir"), QStringLiteral("35202-2222222-2"))},
                             {QStringLiteral("BankAccountID"), 130001}, {QStringLiteral("RoomRent"), QStringLiteral("600")},
                             {QStringLiteral("MOP"), 1}, {QStringLiteral("NoOfPerson"), 1}});
    c->exec("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')");
    c->exec("INSERT INTO CompanyInfo (CompanyName, LetterHeadFooter) VALUES ('Marlo Test Hotel', 'Mall Road')");
    // What the message windows queue to: a number series, a student of the session.
    c->exec("INSERT INTO MobileSeries (City, Network, SeriesCode) VALUES ('Lahore', 'NetOne', '3150000')");
    c->exec("INSERT INTO StudentsInfo (SessionID, RollNo, StudentName, FatherName, CellNo, Discontinue) "
            "VALUES (?, 'R-1', 'Bilal', 'Aslam', '03007654321', 0)", {gSessionID});
    // Every rights object of the program, and this login with every right under each.
    shell::rebuildRightsObjects(*c);
    c->exec("DELETE FROM LoginInfo WHERE LoginId = ?", {KelvoSecurity::instance().LoginID()});
    c->exec("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString, Discontinue,"
            " BackDateWorkingAllowed) VALUES (?, ?, ?, '', NULL, ?, 0, 0)",
            {KelvoSecurity::instance().LoginID(), EncodeText(QStringLiteral("desk"), 50), KelvoSecurity::instance().LoginID(),
             letters({true, true, true, true, true})});
}

// What a window's writing presses act on beyond the rows every walk starts from: the current
// session of the last thirty days ended yesterday and the next one, begun today and holding a
// document, to make current; a message that failed today, to send again (its number the first of
// a series) and a modem; a backup of the rows, chosen when a file is asked for, with a row written since; a
// receipt of today, its lines on the cash account and a customer's, for Transfer to move.
inline void seedFor(db::Connection *c, const QString &window)
{
    const testdb::FixtureWrite fixture;
    if (window == QLatin1String("frm_AccountTransferData"))
        testsupport::addPairVoucher(QStringLiteral("CR-1"), gSessionID, QDateTime(QDate::currentDate(), QTime(10, 0)), gCash, 130001,
                                    QStringLiteral("100"));
    if (window == QLatin1String("frm_RestoreDB")) {
        static const QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("walk.bak"));
        QFile::remove(file);
        backup::backUpDatabase(*c, file);
        c->exec("UPDATE CompanyInfo SET LetterHeadFooter = 'Written after the backup'");
        frm_RestoreDB::setFileDialogHook([file](const QString &, const QString &) { return file; });
    }
    if (window == QLatin1String("frm_SMSComposer")) {
        // The modem, a simulated one, on the port Connect opens.
        static FakeModem *modem = new FakeModem(qApp);
        c->exec("INSERT INTO Ports (PortName, ComNo, SimNo, BuadRate, AutoStartonStartup) VALUES ('Modem', ?, '03001234567', 9600, 0)",
                {modem->slavePath()});
    }
    if (window == QLatin1String("frm_SMSComposer"))
        c->exec("INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, SentTime, HostName, IsSMS, IsProcessed, IsFailed, MayHaveGone) "
                "VALUES ('03001234567', '03007654321', 'Meeting on Monday', ?, ?, 'DESK', 1, 1, 1, 0)",
                {QDateTime::currentDateTime(), QDateTime::currentDateTime()});
    if (window == QLatin1String("frm_LoginInfo")) {
        // Another clerk with a login, shown first: the walk edits it, not the desk's own login, which
        // a cut on another desk changes under the edit.
        c->exec("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (2, 'Clerk')");
        c->exec("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString, Discontinue,"
                " BackDateWorkingAllowed) VALUES (2, ?, 2, '', NULL, ?, 0, 0)",
                {EncodeText(QStringLiteral("clerk"), 50), letters({true, true, true, true, true})});
    }
    if (window == QLatin1String("frm_SessionInfo")) {
        const QDate today = QDate::currentDate();
        c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE CurrentSession = 1",
                {QDateTime(today.addDays(-30), QTime(0, 0)), QDateTime(today.addDays(-1), QTime(0, 0))});
        const qint64 next = c->insertReturning("INSERT INTO SessionInfo (SessionCode, SessionTitle, Remarks, Discontinue, CurrentSession,"
                                               " SessionFrom, SessionTo) VALUES (2, 'Next', '', 0, 0, ?, ?)",
                                               {QDateTime(today, QTime(0, 0)), QDateTime(today.addYears(1).addDays(-1), QTime(0, 0))},
                                               "SessionID");
        testsupport::addVoucher(QStringLiteral("CS-1"), qint32(next), QDateTime(today, QTime(9, 0)), {});
    }
}

// A pick list answered with its first row, as a clerk picks; for a document's next line, the row
// after the one the line before took (`line`: the lines the document holds), so that no line
// repeats another.
inline picklist::Result firstRow(const picklist::Request &request, const Recordset &rows, int line = 0)
{
    picklist::Result r;
    const int key = rows.columnIndex(request.keyField), display = rows.columnIndex(request.displayField);
    if (!rows.isEmpty() && key >= 0) {
        const int at = line % rows.rowCount();
        r.status = picklist::Result::Picked;
        r.value = rows.value(at, key);
        r.display = display >= 0 ? rows.value(at, display).toString() : r.value.toString();
    }
    return r;
}

// The lines of the window's lists (a document's lines).
inline QList<QAbstractItemView *> linesViews(QWidget *window)
{
    QList<QAbstractItemView *> out;
    if (window)
        for (QAbstractItemView *list : window->findChildren<QAbstractItemView *>())
            if (list->model() && !qobject_cast<QComboBox *>(list->parentWidget()))
                out << list;
    return out;
}
inline int linesOf(QWidget *window)
{
    int n = 0;
    for (const QAbstractItemView *list : linesViews(window))
        n += list->model()->rowCount();
    return n;
}

// A row for each window the program registers, named after it, in the column "window".
inline void windowRows()
{
    QTest::addColumn<QString>("window");
    for (const QString &name : shell::registeredWindows())
        QTest::newRow(qPrintable(name)) << name;
}

// The window opened as the menu opens it, once it has the focus and has run its queued calls; null
// when it did not open (or closed itself at once).
inline QPointer<QWidget> openToWalk(const QString &window)
{
    QPointer<QWidget> w = shell::showWindow(window);
    if (w)
        (void)QTest::qWaitFor([&] { return w->isAncestorOf(QApplication::focusWidget()); }, 1000);
    if (w)
        testsupport::runQueued(w);
    return w && w->isVisible() ? w : nullptr;
}

// The window's button shown and enabled under one of the captions (its & left out), or null.
inline QAbstractButton *buttonCaptioned(QWidget *w, const QStringList &captions)
{
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(w) && b->isEnabled() && captions.contains(QString(b->text()).remove(QLatin1Char('&')).trimmed(), Qt::CaseInsensitive))
            return b;
    return nullptr;
}

// An entry, where the window makes one: under the first heading of a tree of them, clicked as a
// clerk clicks it, New (or Edit).
inline void beginEntry(QWidget *w)
{
    for (QTreeWidget *tree : w->findChildren<QTreeWidget *>())
        if (tree->topLevelItemCount() > 0 && tree->isVisibleTo(w)) {
            tree->scrollToItem(tree->topLevelItem(0));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
        }
    QAbstractButton *newEntry = buttonCaptioned(w, {QStringLiteral("New")});
    if (!newEntry)
        newEntry = buttonCaptioned(w, {QStringLiteral("Edit")});
    const QPointer<QWidget> window = w;
    if (newEntry)
        newEntry->click();
    if (window)
        QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
    if (window)
        testsupport::runQueued(window);
}

// The window opened (openToWalk) with its entry begun (beginEntry); null when it did not open or
// closed meanwhile.
inline QPointer<QWidget> openWithEntry(const QString &window)
{
    QPointer<QWidget> w = openToWalk(window);
    if (w)
        beginEntry(w);
    return w;
}

// Printers, print dialogs and files cancelled; any other modal window, which would wait for a
// person, closed (and told to `closed`) while `owner` lives, unless keepDialog() keeps it open (a
// walk walking it).
inline std::function<bool(QWidget *)> &keepDialog()
{
    static std::function<bool(QWidget *)> keep;
    return keep;
}
inline void cancelDialogs(QObject *owner, const std::function<void(QWidget *)> &closed = {})
{
    shell::setPrinterDialogHook([](const QString &) { return std::optional<QString>(); });
    ui::setSaveFileHook([](const QString &, const QString &) { return QString(); });
    ui::setPrintDialogHook([](QPrinter &) { return false; });
    frm_RestoreDB::setFileDialogHook([](const QString &, const QString &) { return QString(); });
    frmCompanyInfo::setFileDialogHook([](const QString &, const QString &) { return QString(); });
    auto *watch = new QTimer(owner);
    QObject::connect(watch, &QTimer::timeout, owner, [closed] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (keepDialog() && keepDialog()(modal))
                return;
            if (closed)
                closed(modal);
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
            else
                modal->close();
        }
    });
    watch->start(50);
}

// A walk's desk, made before each walk and put away after it: a fresh database holding the rows
// every walk starts from, and the work area its window opens in.
struct WalkDesk {
    db::Connection *c = nullptr;
    std::unique_ptr<testsupport::WorkArea> work;
    void begin()
    {
        c = &testdb::fresh();
        seed(c);
        work = std::make_unique<testsupport::WorkArea>();
    }
    void end()
    {
        work.reset();
        testsupport::closeViewers();
    }
};

// What a test walking every window sets up once: the program's windows registered as the program
// registers them, settings in the test's own folder, the dialogs that would wait for a person
// cancelled while `owner` lives.
inline void prepareWalks(QObject *owner, const QTemporaryDir &settingsDir)
{
    QStandardPaths::setTestModeEnabled(true);
    testsupport::keepSettingsIn(settingsDir);
    registerProgramWindows();
    shell::registerShellWindows();
    cancelDialogs(owner);
}

} // namespace walkseed

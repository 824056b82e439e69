// Menu and toolbar dispatch: each key opens its window once, menus and separators do nothing,
// the configuration conditions, the toolbar's trapped error, the window actions, and the rights:
// a login with "NOTHING" opens nothing by any key, shortcut or button.
#include "config.h"
#include "db.h"
#include "dispatch.h"
#include "frm_Main.h"
#include "kelvosecurity.h"
#include "menutable.h"
#include "msganswer.h"
#include "printerdialog.h"
#include "printing.h"
#include "testdb.h"
#include "windowrights.h"
#include "windows.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {
// The names under which init() registers a plain widget each. A window that a test expects to open
// must be listed here, because a click on a key whose window is not registered does nothing.
const QStringList &allWindows()
{
    static const QStringList w = {
        "frm_HirearichalChartofAccounts", "frm_AccOpening", "frm_AccountsOpening", "frm_SupplierInfo",
        "frm_CustomerInfo", "frm_RoomInfo", "frm_ReceiptType", "frm_GuestInfo", "frm_GroupInfo1", "frm_ItemsInfo",
        "frm_CheckIn", "frm_CashSlip", "frm_SalesInvoice", "frm_CashRefund", "frm_CheckOut", "frm_PurchaseInvoice",
        "frm_CashPaymentVoucher", "frm_CashReceiptVoucher", "frm_JournalVoucher", "frm_rpt_DayBookReport",
        "frm_rpt_AccountLedgerReport", "frm_rpt_DailyVouchersReport", "frm_rpt_TrialBalanceReport",
        "frm_rpt_SubSidiarySheetReport", "frm_rpt_ProfitLossReport", "frm_rpt_BalanceSheetReport", "frm_rpt_Receipts",
        "frm_rpt_CheckIn", "frm_rpt_CheckOut", "frm_rpt_PurchaseInvoice", "frm_rpt_SaleInvoice", "frm_rpt_ProductA",
        "frm_BackUpDB", "frm_RestoreDB", "frm_LoginInfo", "frm_BarCodePrint", "frm_AccountTransferData",
        "frm_SessionInfo", "frm_SMSComposer", "frm_AccSMS", "frm_PhoneBookInfo", "frm_PortsInfo", "frmCompanyInfo",
        "frm_ApplicationConfiguration", "frm_About", "frm_RegistryConfigration", "frm_StockIssue",
    };
    return w;
}

// The menu keys that act on the program itself (no window, no rights).
const QStringList &programActions()
{
    // Spelled as in the menu table, "mnwincascade" included: programActionsAskNoRights checks that
    // each of these is a command there. nothingOpensNothing_data leaves these keys out.
    static const QStringList k = {"mnuGeneral_Logoff", "mnu_General_ShutDown", "mnwincascade", "mnuwinhorizontal",
                                  "mnuwinvertical", "mnuwinArrange", "mnuWinNew"};
    return k;
}

// Every key the rights objects hold: the menu's, and the two windows' keys no menu item carries.
QStringList rightsKeys()
{
    QStringList keys = {QStringLiteral("mnuStockIssue")};
    // Entries without a key are passed over, since there is nothing to store rights under.
    for (const shell::MenuItemDef &d : shell::menuTable())
        if (!d.key.isEmpty())
            keys << d.key;
    return keys;
}

// Each menu key with the window it shows (under the configuration init() sets).
const QList<QPair<const char *, const char *>> &menuWindows()
{
    // Plain literals, which live as long as the program: newRow can use them directly as row
    // names, and the tests turn them into strings where they need them.
    static const QList<QPair<const char *, const char *>> rows = {
        {"mnuGeneralCOA", "frm_HirearichalChartofAccounts"}, {"mnuAccOpeningBal", "frm_AccountsOpening"},
        {"mnuSupplierInfo", "frm_SupplierInfo"}, {"mnuCustomerInfo", "frm_CustomerInfo"},
        {"mnuRoomInfo", "frm_RoomInfo"}, {"mnuReceiptType", "frm_ReceiptType"}, {"mnuGuestInfo", "frm_GuestInfo"},
        {"mnuGroupInfo1", "frm_GroupInfo1"}, {"mnuItemsInfo", "frm_ItemsInfo"}, {"mnuCheckIn", "frm_CheckIn"},
        {"mnuAdvances", "frm_CashSlip"}, {"mnuServices", "frm_SalesInvoice"}, {"mnuAdjustments", "frm_CashRefund"},
        {"mnuCheckOut", "frm_CheckOut"}, {"mnuPurchaseInvoice", "frm_PurchaseInvoice"},
        {"mnuAccCPV", "frm_CashPaymentVoucher"}, {"mnuAccCRV", "frm_CashReceiptVoucher"},
        {"mnuAccJV", "frm_JournalVoucher"}, {"mnuRptAcc_CashBook", "frm_rpt_DayBookReport"},
        {"mnuRptAcc_AccLedgerPartyWise", "frm_rpt_AccountLedgerReport"},
        {"mnuRptAcc_DailyVouchers", "frm_rpt_DailyVouchersReport"},
        {"mnuRptAcc_TrialBalance", "frm_rpt_TrialBalanceReport"},
        {"mnuRptAcc_SelectedTrial", "frm_rpt_SubSidiarySheetReport"},
        {"mnuRptAcc_ProfitLoss", "frm_rpt_ProfitLossReport"}, {"mnuRptAcc_BalanceSheet", "frm_rpt_BalanceSheetReport"},
        {"mnuRptReceipts", "frm_rpt_Receipts"}, {"mnuRptCheckIn", "frm_rpt_CheckIn"},
        {"mnuRptCheckOut", "frm_rpt_CheckOut"}, {"mnuRptPurchaselist", "frm_rpt_PurchaseInvoice"},
        {"mnuRptSalelist", "frm_rpt_SaleInvoice"}, {"mnuRptProductA", "frm_rpt_ProductA"},
        {"mnuUtilBackupDatabase", "frm_BackUpDB"}, {"mnuUtilRestoreDatabase", "frm_RestoreDB"},
        {"mnuSecurityEmployeeInfo", "frm_LoginInfo"}, {"mnuBarCodePrint", "frm_BarCodePrint"},
        {"mnuAccTransfer", "frm_AccountTransferData"}, {"mnuSessionInfo", "frm_SessionInfo"},
        {"mnuSmsSender", "frm_SMSComposer"},
        {"mnuCustomSMSComp", "frm_AccSMS"}, {"mnuPhoneBookInfo", "frm_PhoneBookInfo"},
        {"mnuPortsInfo", "frm_PortsInfo"}, {"mnuCompanyInfo", "frmCompanyInfo"},
        {"mnuUtilApplications", "frm_ApplicationConfiguration"}, {"mnuUtil_frmAbout", "frm_About"},
        {"mnuShowToolBar", "frm_RegistryConfigration"},
    };
    return rows;
}

// Gives the same words to all keys. Tests call it again in the middle of a run and count on the
// new grant taking the place of the earlier one.
void grantToEveryKey(const QString &words)
{
    QList<QPair<QString, QString>> rights;
    for (const QString &key : rightsKeys())
        rights << qMakePair(key, words);
    testsupport::grantRights(rights);
}

// "ALLOWED" under the one key, "NOTHING" under every other.
void grantOnly(const QString &own)
{
    // All keys are named, not just the allowed one. A window that asked under the wrong key would
    // then meet "NOTHING" and stay shut, which makes the mistake visible.
    QList<QPair<QString, QString>> rights;
    for (const QString &key : rightsKeys())
        rights << qMakePair(key, key == own ? QStringLiteral("ALLOWED") : QStringLiteral("NOTHING"));
    testsupport::grantRights(rights);
}
} // namespace

// Clicks through the real main window while the windows it opens are empty widgets that count how
// often they are made. initTestCase() sets up the settings and the database once; init() then
// gives full rights, registers the widgets and starts a new main window before each test or data
// row. The tests trigger the actions or call ItemClick and ButtonClick, and read the outcome from
// openNames(), created and the recorded messages. Rights, registered windows, hooks and
// configuration values are global, so what a test changes there has to be set again or cleared.
class TestDispatch : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    // Owned here: made in init(), deleted in cleanup() and null in between. The data slots run in
    // that gap and so use the static tables alone.
    frm_Main *main = nullptr;
    // How often each window was made, by name. A window that is merely raised again does not add
    // to it.
    QHash<QString, int> created;

    // Names the widgets inside the MDI frames, not the frames. The name is the one the factory in
    // init() gave, so it is also the registered window name.
    QStringList openNames() const
    {
        QStringList names;
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            names << sub->widget()->objectName();
        return names;
    }

private slots:
    void initTestCase()
    {
        // The directory is a member, so it exists as long as the test object and is removed with
        // it.
        testsupport::keepSettingsIn(settingsDir);
        try {
            KelvoSecurity::instance().useConnection(&testdb::fresh());
        } catch (const db::Error &e) {
            // Shows the failing statement next to the error. A failure in this slot makes Qt Test
            // skip the tests, which could not run without a database.
            QFAIL(qPrintable(e.message() + QLatin1Char(' ') + e.statement()));
        }
    }

    void init()
    {
        // Full rights are the starting point, and a test about rights narrows them itself. They
        // are in place before the main window is made.
        grantToEveryKey(testsupport::kAllRights);
        // The registry outlasts a test, and some tests empty it or replace a factory, so it is
        // filled from scratch.
        shell::unregisterAllWindows();
        created.clear();
        for (const QString &name : allWindows())
            shell::registerWindow(name, [this, name] {
                // Counted inside the factory, which runs when a window is made. The name is
                // captured by value because the loop variable is gone by the time of the click.
                ++created[name];
                auto *w = new QWidget;
                w->setObjectName(name);
                return w;
            });
        main = new frm_Main;
        {
            // Records any box shown while the window starts, then goes out of scope before the
            // test makes its own, so start-up messages cannot mix with the test's.
            MessageAnswerer answers;
            main->show();
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            // Activation arrives through the event loop, so its work has to be waited for. Values
            // set earlier would be overwritten when it loads the configuration.
            QTRY_VERIFY(main->firstActivationDone());
            QVERIFY(answers.seen().isEmpty());
        }
        // Set after the first activation has loaded the configuration.
        gDefaultOpeningPrintStyle = QStringLiteral("Style-1");
        // With 0 here and "Style-1" above, the keys open the windows that menuWindows() lists; a
        // test that needs another choice sets it afterwards.
        gDefaultCustomerForm = 0;
        gDefaultItemForm = 0;
        gDefaultSaleVoucher = 0;
    }

    void cleanup()
    {
        delete main;
        main = nullptr;
        // The hooks refer to local variables of the test that set them, so they are cleared before
        // another test can call them.
        shell::setPrinterDialogHook({});
        KelvoSecurity::instance().setModalHook({});
    }

    void nothingOpensNothing_data()
    {
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<QString>("key");
        // Taken from the tables themselves, so a new menu command or toolbar button gets its row
        // without a change here.
        for (const shell::MenuItemDef &d : shell::menuTable())
            if (d.type == shell::MenuItemType::Command && !programActions().contains(d.key))
                QTest::addRow("menu %s", qPrintable(d.key)) << false << d.key;
        for (const shell::ToolButtonDef &b : shell::toolbarTable())
            QTest::addRow("toolbar %s", qPrintable(b.key)) << true << b.key;
    }
    // Clicked as the user would (the shortcuts are these same actions): refused before anything
    // is made, the utility windows and the security and printer dialogs as much as the others.
    void nothingOpensNothing()
    {
        QFETCH(bool, toolbar);
        QFETCH(QString, key);
        grantToEveryKey(QStringLiteral("NOTHING"));
        gDefaultCustomerForm = 1;       // the keys whose window the configuration picks show one
        gDefaultItemForm = 1;
        int dialogs = 0;
        // Counts the call and answers as if the user had cancelled, so no real dialog opens to
        // hold up the run.
        shell::setPrinterDialogHook([&](const QString &) -> std::optional<QString> {
            ++dialogs;
            return std::nullopt;
        });
        KelvoSecurity::instance().setModalHook([&](QDialog *) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        // The toolbar's own children are searched for a toolbar key and the whole window for a
        // menu key. A key without an action gives null, which the next line catches.
        QAction *action = toolbar ? main->Toolbar1()->findChild<QAction *>(key) : main->findChild<QAction *>(key);
        QVERIFY(action);
        MessageAnswerer answers;
        action->trigger();
        QVERIFY(openNames().isEmpty());
        QVERIFY(created.isEmpty());
        QCOMPARE(dialogs, 0);
        // Exactly one message, and nothing made: the refusal comes before any window or dialog
        // exists.
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("You are not allowed to open this window.")});
        // The key's own rights open it: nothing else is asked.
        answers.clear();
        // Rights are stored under the keys of rightsKeys(), so a toolbar key is translated first.
        // Granted as it stands it might match none of them, and all keys would say "NOTHING".
        grantOnly(toolbar ? shell::rightsKeyForToolbarKey(key) : key);
        action->trigger();
        QVERIFY(answers.texts().isEmpty());
        // Some keys show a window and others a dialog, so the sum is checked: one of the two,
        // once.
        QCOMPARE(created.size() + dialogs, 1);
    }

    // Log off, shut down and the window arrangement act on the program: no rights are asked.
    void programActionsAskNoRights()
    {
        grantToEveryKey(QStringLiteral("NOTHING"));
        QStringList commands;
        for (const shell::MenuItemDef &d : shell::menuTable())
            if (d.type == shell::MenuItemType::Command)
                commands << d.key;
        // Makes sure that each key is a real command before it is clicked; the loop below uses the
        // action it finds without a test for null.
        for (const QString &key : programActions())
            QVERIFY2(commands.contains(key), qPrintable(key));
        MessageAnswerer answers;
        // Answers the question that shutting down asks, so the window stays open for the clicks
        // that follow.
        answers.push(QMessageBox::No);      // "Are You Sure You Want to Exit....."
        for (const QString &key : programActions())
            if (key != QLatin1String("mnuGeneral_Logoff"))
                main->findChild<QAction *>(key)->trigger();
        // The two messages are the exit question and the version box of mnuWinNew, in the order of
        // the list. The keys that arrange windows say nothing.
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.seen().at(0).text, QStringLiteral("Are You Sure You Want to Exit....."));
        QVERIFY(answers.seen().at(1).text.contains(QStringLiteral("Product Version")));
    }

    void logOnClosesWhatItMayNotUse_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        // The rows are named by window and not by key, so a failure tells which window stayed open
        // or closed.
        for (const auto &[key, window] : menuWindows())
            QTest::newRow(window) << QString::fromLatin1(key) << QString::fromLatin1(window);
        QTest::newRow("frm_StockIssue") << "mnuStockIssue" << "frm_StockIssue";    // the toolbar's own key
    }
    // A window left open at a log-off stays for a login allowed under its key and closes for one
    // with "NOTHING" there, whatever kind of window it is (these are plain widgets).
    void logOnClosesWhatItMayNotUse()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        // Opened while the full rights from init() still hold. The rights change only afterwards,
        // as they do when another login takes over an open program.
        QVERIFY(shell::showWindow(window));
        grantOnly(key);
        shell::applyLoginRights(main->mdiArea());
        // The window's own key is the only one allowed here, so the check has to find the right
        // key for the window's name to keep it.
        QCOMPARE(openNames(), QStringList{window});
        grantToEveryKey(QStringLiteral("NOTHING"));
        shell::applyLoginRights(main->mdiArea());
        // Closing may finish in the event loop, so the test waits until the registry no longer
        // reports the window.
        QTRY_VERIFY(!shell::openWindow(window));
        QVERIFY(openNames().isEmpty());
    }

    // A report's viewer follows the window that printed it: it closes at a log-on with "NOTHING"
    // under that window's key.
    void logOnClosesAViewerWithItsWindow()
    {
        const auto &[key, window] = menuWindows().first();
        // The window is opened first, so that the report printed below has a window to belong to.
        QVERIFY(shell::showWindow(QString::fromLatin1(window)));
        grantOnly(QString::fromLatin1(key));
        printing::PrintJob job;
        job.method = &Cls_Marlo::rpt_COA_Report;
        job.title = QStringLiteral("Chart Of Accounts");
        job.parameters = {QString()};
        // One row is enough for a viewer to appear. Its nine values stand in the order of the nine
        // column names.
        const Recordset rows({"AccountNo", "AccountTitle", "AccountType", "AccountNature", "ParentAccount", "AccountLevel",
                              "Remarks", "Discontinue", "ReadOnly"},
                             {{110001, "Cash In Hand", "ASSETS", "Detail", 110000, 3, QVariant(), 0, 1}});
        QCOMPARE(printing::printReport(rows, job), printing::Outcome::Shown);
        QCOMPARE(openNames().size(), 2);
        shell::applyLoginRights(main->mdiArea());
        // With the window's key allowed, the viewer stays too, although it is not a registered
        // window itself.
        QCOMPARE(openNames().size(), 2);
        grantToEveryKey(QStringLiteral("NOTHING"));
        shell::applyLoginRights(main->mdiArea());
        // The viewer is given no rights of its own, so both disappear together once the window's
        // key says "NOTHING".
        QTRY_VERIFY(openNames().isEmpty());
    }

    void menuKeyOpensItsWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        for (const auto &[key, window] : menuWindows())
            QTest::newRow(key) << QString::fromLatin1(key) << QString::fromLatin1(window);
    }
    // Clicked through the menu action itself, as the user would; a second click raises it.
    void menuKeyOpensItsWindow()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QAction *action = main->findChild<QAction *>(key);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(openNames(), QStringList{window});
        // One after the first click and still one after the second: the open window is raised, not
        // made again.
        QCOMPARE(created.value(window), 1);
        action->trigger();
        QCOMPARE(openNames(), QStringList{window});
        QCOMPARE(created.value(window), 1);
        // Raising has to make the window the active one as well, not just leave it in the list.
        QCOMPARE(main->mdiArea()->activeSubWindow()->widget()->objectName(), window);
    }

    void toolbarKeyOpensItsWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        // The printer button DP has no row here because it opens a dialog; printerDialog() covers
        // it.
        QTest::newRow("Accounts") << "Accounts" << "frm_HirearichalChartofAccounts";
        QTest::newRow("ItemsInfo") << "ItemsInfo" << "frm_ItemsInfo";
        QTest::newRow("Purchaseinvoice") << "Purchaseinvoice" << "frm_PurchaseInvoice";
        QTest::newRow("Sale") << "Sale" << "frm_SalesInvoice";
        // No menu key opens this window: its rights stand under mnuStockIssue, which rightsKeys()
        // adds by hand.
        QTest::newRow("TestDetail") << "TestDetail" << "frm_StockIssue";
        QTest::newRow("CPV") << "CPV" << "frm_CashPaymentVoucher";
        QTest::newRow("CRV") << "CRV" << "frm_CashReceiptVoucher";
        QTest::newRow("rptPurchase") << "rptPurchase" << "frm_rpt_PurchaseInvoice";
        QTest::newRow("rptSales") << "rptSales" << "frm_rpt_SaleInvoice";
        QTest::newRow("rptItems") << "rptItems" << "frm_rpt_ProductA";
        QTest::newRow("Backup") << "Backup" << "frm_BackUpDB";
    }
    void toolbarKeyOpensItsWindow()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QAction *action = main->Toolbar1()->findChild<QAction *>(key);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(openNames(), QStringList{window});
    }

    // Menus, submenus, separators and keys nobody knows open nothing and say nothing.
    void nonCommandsDoNothing()
    {
        MessageAnswerer answers;
        // Calls ItemClick directly, since these entries are not commands a user could trigger. An
        // entry without a key passes an empty one, which must do nothing either.
        for (const shell::MenuItemDef &d : shell::menuTable())
            if (d.type != shell::MenuItemType::Command)
                main->ItemClick(d.key);
        main->ItemClick(QStringLiteral("mnuSaleReturn"));
        // Differs from mnuCheckIn only in case and still opens nothing. The rights lookup behaves
        // differently: it finds a key whatever its case.
        main->ItemClick(QStringLiteral("MNUCHECKIN"));   // keys compare with case
        main->ButtonClick(QStringLiteral("Unknown"));
        QVERIFY(openNames().isEmpty());
        QVERIFY(answers.seen().isEmpty());
    }

    // A key whose window no subsystem registered yet does nothing.
    void unregisteredWindowDoesNothing()
    {
        // Takes back what init() registered. Both ways in have to cope with it without a message,
        // although the login is allowed everything.
        shell::unregisterAllWindows();
        MessageAnswerer answers;
        main->ItemClick(QStringLiteral("mnuCheckIn"));
        main->ButtonClick(QStringLiteral("CPV"));
        QVERIFY(openNames().isEmpty());
        QVERIFY(answers.seen().isEmpty());
    }

    void conditions_data()
    {
        QTest::addColumn<QString>("openingStyle");
        QTest::addColumn<int>("customerForm");
        QTest::addColumn<int>("itemForm");
        QTest::addColumn<int>("saleVoucher");
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");   // empty: nothing opens
        QTest::addColumn<QString>("message");  // what the click says when nothing opens
        // Builds the expected message from the setting's name, so the rows below differ in that
        // name alone.
        const auto unset = [](const char *setting) {
            return QStringLiteral("The %1 is not set in the Application Configuration. Please choose it there first...")
                .arg(QLatin1String(setting));
        };
        const QString unsetCustomer = unset("Default Customer Info. Form"), unsetItem = unset("Default Item Info. Form"),
                      unsetSale = unset("Default Sale Voucher");
        // Only the exact text "Style-2" gives the single opening window. "style-2", an empty text
        // and "Style-1" all lead to the grid.
        QTest::newRow("Style-2 single opening") << "Style-2" << 0 << 0 << 0 << false << "mnuAccOpeningBal" << "frm_AccOpening" << "";
        QTest::newRow("Style-1 grid") << "Style-1" << 0 << 0 << 0 << false << "mnuAccOpeningBal" << "frm_AccountsOpening" << "";
        QTest::newRow("style-2 other case") << "style-2" << 0 << 0 << 0 << false << "mnuAccOpeningBal" << "frm_AccountsOpening" << "";
        QTest::newRow("empty style") << "" << 0 << 0 << 0 << false << "mnuAccOpeningBal" << "frm_AccountsOpening" << "";
        QTest::newRow("customer form 1") << "" << 1 << 0 << 0 << false << "mnuCustomerInfo" << "frm_CustomerInfo" << "";
        // A value that stands for no form is answered with a message naming the setting instead of
        // a silent click.
        QTest::newRow("customer form 2") << "" << 2 << 0 << 0 << false << "mnuCustomerInfo" << "" << unsetCustomer;
        QTest::newRow("item form 1 menu") << "" << 0 << 1 << 0 << false << "mnuItemsInfo" << "frm_ItemsInfo" << "";
        QTest::newRow("item form 2 menu") << "" << 0 << 2 << 0 << false << "mnuItemsInfo" << "" << unsetItem;
        // Menu and toolbar obey the same item form setting, so the unset message has to come from
        // both.
        QTest::newRow("item form 2 toolbar") << "" << 0 << 2 << 0 << true << "ItemsInfo" << "" << unsetItem;
        QTest::newRow("item form -1 toolbar") << "" << 0 << -1 << 0 << true << "ItemsInfo" << "" << unsetItem;
        QTest::newRow("sale voucher 2 toolbar") << "" << 0 << 0 << 2 << true << "Sale" << "frm_SalesInvoice" << "";
        QTest::newRow("sale voucher 3 toolbar") << "" << 0 << 0 << 3 << true << "Sale" << "" << unsetSale;
        // The sale voucher setting counts for the toolbar button alone: with 3 the button refuses,
        // while the menu key opens the same window.
        QTest::newRow("sale voucher 3 menu") << "" << 0 << 0 << 3 << false << "mnuServices" << "frm_SalesInvoice" << "";
    }
    // The conditions read the configuration record at the moment of the click.
    void conditions()
    {
        QFETCH(QString, openingStyle);
        QFETCH(int, customerForm);
        QFETCH(int, itemForm);
        QFETCH(int, saleVoucher);
        QFETCH(bool, toolbar);
        QFETCH(QString, key);
        QFETCH(QString, window);
        QFETCH(QString, message);
        gDefaultOpeningPrintStyle = openingStyle;
        // The configuration variables are narrower than int, hence the casts; the values in the
        // rows, from -1 to 3, fit.
        gDefaultCustomerForm = qint16(customerForm);
        gDefaultItemForm = qint16(itemForm);
        gDefaultSaleVoucher = qint16(saleVoucher);
        MessageAnswerer answers;
        if (toolbar)
            main->ButtonClick(key);
        else
            main->ItemClick(key);
        QCOMPARE(openNames(), window.isEmpty() ? QStringList() : QStringList{window});
        QCOMPARE(answers.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Closed windows are made again at the next click.
    void closedWindowIsMadeAgain()
    {
        main->ItemClick(QStringLiteral("mnuRoomInfo"));
        main->mdiArea()->closeAllSubWindows();
        // Waits for the closed window to leave the registry. Clicking sooner could find the old
        // one and raise it instead of making a second.
        QTRY_VERIFY(shell::openWindow(QStringLiteral("frm_RoomInfo")) == nullptr);
        main->ItemClick(QStringLiteral("mnuRoomInfo"));
        QCOMPARE(created.value(QStringLiteral("frm_RoomInfo")), 2);
        QCOMPARE(openNames(), QStringList{QStringLiteral("frm_RoomInfo")});
    }

    void toolbarTrapsWindowErrors()
    {
        // Takes the place of the counting factory from init(). The return type is written out
        // because a lambda that only throws would otherwise return void and not fit as a factory.
        shell::registerWindow(QStringLiteral("frm_CashPaymentVoucher"), []() -> QWidget * {
            throw db::Error(QStringLiteral("no such table: Voucher"));
        });
        MessageAnswerer answers;
        // The toolbar answers a failure with its own fixed text and title and drops the cause,
        // whereas the menu click below shows the error's own words.
        main->ButtonClick(QStringLiteral("CPV"));
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QStringLiteral(" Error Found in Main Form Tool Bar Buttons...."));
        QCOMPARE(answers.last().title, QStringLiteral("Main Tool Bar Error"));
        QCOMPARE(answers.last().icon, ui::Icon::Information);
        // From the menu the same failure is reported with its own description.
        main->ItemClick(QStringLiteral("mnuAccCPV"));
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.last().text, QStringLiteral("no such table: Voucher"));
        // Neither way in may leave an empty frame behind when the factory throws.
        QVERIFY(openNames().isEmpty());
    }

    void versionMessage()
    {
        MessageAnswerer answers;
        main->ItemClick(QStringLiteral("mnuWinNew"));
        QCOMPARE(answers.count(), 1);
        // The text has seven lines, and the parts checked below stand at index 2, 4 and 6.
        const QStringList lines = answers.last().text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 7);
        QVERIFY(lines.at(2).startsWith(QStringLiteral(" Product Version : ")));
        // The C locale gives English day and month names whatever the machine's language is.
        QCOMPARE(lines.at(4), QStringLiteral(" Current Date : ")
                                  + QLocale::c().toString(QDate::currentDate(), QStringLiteral("dddd dd-MMMM-yyyy")) + QLatin1Char(' '));
        QVERIFY(lines.at(6).startsWith(QStringLiteral(" Computrized By : Kelvo Development Team, ")));
        QCOMPARE(answers.last().icon, ui::Icon::Information);
    }

    // The printer picked is kept; cancel keeps the old one and shows nothing.
    void printerDialog()
    {
        MessageAnswerer answers;
        shell::setProgramPrinterName(QStringLiteral("Front Desk"));
        QString offered;
        // Keeps the name the dialog was opened with and returns no value, which stands for cancel.
        shell::setPrinterDialogHook([&](const QString &current) -> std::optional<QString> {
            offered = current;
            return std::nullopt;
        });
        main->ItemClick(QStringLiteral("mnuSysDefaultPrinter"));
        QCOMPARE(offered, QStringLiteral("Front Desk"));
        // Cancelled, so the name set at the start is still there.
        QCOMPARE(shell::programPrinterName(), QStringLiteral("Front Desk"));
        shell::setPrinterDialogHook([](const QString &) -> std::optional<QString> { return QStringLiteral("Back Office"); });
        // The toolbar's way to the same dialog; this time the hook picks a printer.
        main->ButtonClick(QStringLiteral("DP"));
        QCOMPARE(shell::programPrinterName(), QStringLiteral("Back Office"));
        // The choice also has to reach the settings, not just the running program, or it would be
        // gone at the next start.
        QCOMPARE(QSettings().value(QStringLiteral("Printer/Name")).toString(), QStringLiteral("Back Office"));
        QVERIFY(answers.seen().isEmpty());
    }

    void tiling()
    {
        main->ItemClick(QStringLiteral("mnuRoomInfo"));
        main->ItemClick(QStringLiteral("mnuGuestInfo"));
        // The viewport is the space the windows are laid out in, and its size is the measure for
        // both arrangements.
        const QSize area = main->mdiArea()->viewport()->size();
        main->ItemClick(QStringLiteral("mnuwinhorizontal"));
        // Asks for creation order so that index 0 is the room window and 1 the guest window,
        // whichever of them is active.
        const auto subs = main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(subs.at(0)->geometry(), QRect(0, 0, area.width(), area.height() / 2));
        // Whole-number halves: with a height of 601 each window gets 300 and the second starts at
        // 300, leaving one row of pixels free.
        QCOMPARE(subs.at(1)->geometry(), QRect(0, area.height() / 2, area.width(), area.height() / 2));
        main->ItemClick(QStringLiteral("mnuwinvertical"));
        // The list still holds the same two windows. The second now starts at half the width and
        // takes the full height.
        QCOMPARE(subs.at(1)->geometry(), QRect(area.width() / 2, 0, area.width() / 2, area.height()));
    }
};

// The class is declared in a .cpp, so the moc output has to be included after it; without it the
// code behind Q_OBJECT and the test slots would not be linked in.
MARLO_DB_TEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"

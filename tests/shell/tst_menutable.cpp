// The menu tree and toolbar: the tables equal the agreed tree (keys, captions, order, shortcut
// texts, bold), and the main window's menu bar and toolbar are built from them.
#include "frm_Main.h"
#include "testdb.h"
#include "menutable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QToolBar>

namespace {
// position | type | caption | key | shortcut text | bold
const char *const kTree = R"TREE(
1 | menu | " &General " | "mnu_General" | | yes
1.1 | command | "Chart Of Accounts" | "mnuGeneralCOA" | "Ctrl+E" | yes
1.2 | command | "Accounts Opening Balances" | "mnuAccOpeningBal" |  | 
1.3 | separator | | "mnuGeneralline0" | |
1.4 | command | "Supplier Information" | "mnuSupplierInfo" |  | 
1.5 | command | "Customer Information" | "mnuCustomerInfo" |  | yes
1.6 | separator | | "mnuGeneralline1" | |
1.7 | command | "Rooms Information" | "mnuRoomInfo" |  | 
1.8 | command | "Receipt Types" | "mnuReceiptType" |  | yes
1.9 | separator | | "mnuGeneralline2" | |
1.10 | command | "Guests Information" | "mnuGuestInfo" | "Ctrl+G" | 
1.11 | separator | | "mnuGeneralline3" | |
1.12 | command | "Groups Information" | "mnuGroupInfo1" |  | 
1.13 | command | "Services Information" | "mnuItemsInfo" | "Ctrl+I" | yes
1.14 | separator | | "mnuGeneralline4" | |
1.15 | command | "Log Off" | "mnuGeneral_Logoff" | "Ctrl+L" | 
1.16 | command | "Shut Down" | "mnu_General_ShutDown" | "Ctrl+W" | yes
2 | menu | " Transactions " | "mnuInvSystem" | | yes
2.1 | command | "Check In Entry" | "mnuCheckIn" | "F5" | yes
2.2 | separator | | "mnuTransLine0" | |
2.3 | command | "Advances / Cash Receipts" | "mnuAdvances" | "F6" | 
2.4 | separator | | "mnuTransLine1" | |
2.5 | command | "Services Entry" | "mnuServices" | "F7" | yes
2.6 | separator | | "mnuTransLine2" | |
2.7 | command | "Adjustments / Cash Refunds" | "mnuAdjustments" | "F8" | 
2.8 | separator | | "mnuTransLine3" | |
2.9 | command | "Check Out Entry" | "mnuCheckOut" | "F9" | yes
2.10 | separator | | "mnuTransLine4" | |
2.11 | command | "Purchase Invoice" | "mnuPurchaseInvoice" | "F10" | 
3 | menu | " Accounts " | "mnuAccounts" | | yes
3.1 | command | "Cash Payment Voucher" | "mnuAccCPV" | "F2" | yes
3.2 | separator | | "mnuAccline0" | |
3.3 | command | "Cash Receipt Voucher" | "mnuAccCRV" | "F3" | yes
3.4 | separator | | "mnuAccline1" | |
3.5 | command | "Journal Voucher" | "mnuAccJV" | "Ctrl+J" | 
4 | menu | " Account Reports " | "mnuAccountsRpts" | | yes
4.1 | command | "Cash Book Report" | "mnuRptAcc_CashBook" |  | 
4.2 | separator | | "mnuAccRptline0" | |
4.3 | command | "Accounts Ledger Report " | "mnuRptAcc_AccLedgerPartyWise" |  | yes
4.4 | separator | | "mnuAccRptline1" | |
4.5 | command | "Daily Vouchers Report" | "mnuRptAcc_DailyVouchers" |  | yes
4.6 | separator | | "mnuAccRptline2" | |
4.7 | command | "Trial Balance" | "mnuRptAcc_TrialBalance" |  | 
4.8 | command | "Selected Trial Balance" | "mnuRptAcc_SelectedTrial" |  | yes
4.9 | separator | | "mnuAccRptline3" | |
4.10 | command | "Profit And Loss" | "mnuRptAcc_ProfitLoss" |  | 
4.11 | command | "Balance Sheet" | "mnuRptAcc_BalanceSheet" |  | 
5 | menu | " System Reports " | "mnuRptsSection" | | yes
5.1 | command | "Advances / Refunds Report" | "mnuRptReceipts" |  | yes
5.2 | separator | | (none) | |
5.3 | command | "Check In List Report" | "mnuRptCheckIn" |  | 
5.4 | command | "Check Out List Report" | "mnuRptCheckOut" |  | yes
5.5 | separator | | "mnuRptsline" | |
5.6 | command | "Purchase List Report" | "mnuRptPurchaselist" |  | 
5.7 | command | "Sales List Report" | "mnuRptSalelist" |  | yes
5.8 | separator | | "mnuRptsline2" | |
5.9 | command | "Product Wise Report" | "mnuRptProductA" |  | 
6 | menu | " Utilities " | "mnuUtiltities" | | yes
6.1 | submenu | "BackUp Management" | "mnuToolsBackUp" | | yes
6.1.1 | command | "Daily Backup" | "mnuUtilBackupDatabase" | "Ctrl+B" | yes
6.1.2 | separator | | "mnuUtilline0" | |
6.1.3 | command | "Restore Database" | "mnuUtilRestoreDatabase" |  | 
6.2 | separator | | "mnuUtilLine1" | |
6.3 | submenu | "Securities Management" | "mnuUtilSecurityManagement" | | 
6.3.1 | command | "Change Password" | "mnuSecurityChangePassword" |  | yes
6.3.2 | separator | | "mnuSecLine0" | |
6.3.3 | command | "Employees Information" | "mnuSecurityEmployeeInfo" |  | 
6.3.4 | separator | | "mnuSecLine1" | |
6.3.5 | command | "Group Management" | "mnuSecurityGroupsManagement" |  | yes
6.3.6 | separator | | "mnuSecLine2" | |
6.3.7 | command | "Users Management" | "mnuSecurityLoginInfo" |  | 
6.4 | separator | | "mnuUtilline2" | |
6.5 | submenu | "System Advance Options     " | "mnuSysAdvOptions" | | yes
6.5.1 | command | "Bar Code Sticker Prints" | "mnuBarCodePrint" | "Alt+B" | yes
6.5.2 | separator | | "mnuSysAdvLine0" | |
6.5.3 | command | "Account Data Transfer" | "mnuAccTransfer" | "Ctrl+Shift+T" | 
6.5.4 | separator | | "mnuSysAdvLine1" | |
6.5.5 | command | "Session Information" | "mnuSessionInfo" | | 
6.6 | separator | | "mnuSMSSystemline" | |
6.7 | submenu | "SMS Managment System" | "mnuSMSSystem" | | 
6.7.1 | command | "SMS Sender" | "mnuSmsSender" | "Ctrl+Shift+S" | yes
6.7.2 | separator | | "mnuSMSSystemline0" | |
6.7.3 | command | "Custom SMS Composer" | "mnuCustomSMSComp" | "Ctrl+Shift+C" | yes
6.7.4 | separator | | "mnuSMSSystemline1" | |
6.7.5 | command | "Phone Book Information" | "mnuPhoneBookInfo" |  | 
6.7.6 | separator | | "mnuSMSSystemline2" | |
6.7.7 | command | "Ports Information" | "mnuPortsInfo" |  | 
6.8 | separator | | "mnuCompanyInfoline" | |
6.9 | command | "Company Information" | "mnuCompanyInfo" |  | yes
6.10 | separator | | "mnuUtilLine3" | |
6.11 | command | "Application Configuration" | "mnuUtilApplications" |  | 
7 | menu | " Window " | "mnuwin" | | yes
7.1 | command | "Cascade" | "mnwincascade" |  | 
7.2 | command | "Tile Horizontal" | "mnuwinhorizontal" |  | 
7.3 | command | "Tile Vertical" | "mnuwinvertical" |  | 
7.4 | command | "Arrange Icons" | "mnuwinArrange" |  | 
7.5 | command | "New Window" | "mnuWinNew" |  | 
7.6 | separator | | "mnuWinline" | |
7.7 | command | "System Default Printer" | "mnuSysDefaultPrinter" |  | yes
7.8 | separator | | "mnuWinLine0" | |
7.9 | command | "About This Product" | "mnuUtil_frmAbout" |  | 
7.10 | command | "Registry Configurations" | "mnuShowToolBar" |  | yes
)TREE";

// caption | key | description | tool tip
const char *const kToolbar = R"TOOLS(
"Accounts" | "Accounts" | "Charto of Accounts" | "Chart of Accounts ( Ctrl+E )" 
"Items" | "ItemsInfo" | "Items Information" | "Items Information ( Ctrl + I )" 
"Purchase" | "Purchaseinvoice" | "Purchase Invoice" | "Purchase Invoice ( F5 )" 
"Sale" | "Sale" | "Sale Invoice" | "Sale Invoice ( F6 )" 
"Stock Issue" | "TestDetail" | "Stock Issue Invoice" | "Stock Issue Invoice ( F7 )" 
"Payment" | "CPV" | "Cash Payment Voucher" | "Cash Payment Voucher ( F2 )" 
"Receipt" | "CRV" | "Cash Receipt Voucher" | "Cash Receipt Voucher (F3)" 
"Purchase Rpt" | "rptPurchase" | "Purchase Report" | "Purchase Report" 
"Sales Rpt." | "rptSales" | "Sales Report" | "Sales Report" 
"Items Rpt" | "rptItems" | "Item Wise Report" | "Item Wise Report" 
"Backup" | "Backup" | "Backup Database" | "Backup Database ( Ctrl + B)" 
"Default Printer" | "DP" | "Default Printer Selection" | "Default Printer Selection" 
)TOOLS";

// The text between a cell's quotes; empty for an empty cell or "(none)".
QString unquote(const QString &cell)
{
    // Takes the first and the last quote, so spaces inside them survive: the cell for the first
    // menu yields " &General " with both its outer spaces. Without quotes both positions are -1,
    // and with a single quote they are equal; both cases end in an empty string.
    const qsizetype open = cell.indexOf(QLatin1Char('"')), close = cell.lastIndexOf(QLatin1Char('"'));
    return open >= 0 && close > open ? cell.mid(open + 1, close - open - 1) : QString();
}

// Skips empty lines, which drops the line break right after the opening of the raw string, but
// keeps empty cells, so a separator row still has its sixth cell. The cells come back untrimmed. A
// caption must not contain "|", since that would shift the cells after it.
QList<QStringList> rows(const char *text)
{
    QList<QStringList> out;
    for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out.append(line.split(QLatin1Char('|')));
    return out;
}

// One action of the built menu, flattened to the same fields as a table row, so the two can be
// compared by index.
struct Walked {
    // Starts at 1 for the entries of the menu bar and grows by one with each nested menu.
    int level;
    QString type, caption, key, shortcut;
    bool bold;
};

// Appends an action before going into its menu, which gives the order of the table: 6.1, then
// 6.1.1 to 6.1.3, then 6.2. The results of all depths gather in the one list passed by reference.
void walk(const QList<QAction *> &actions, int level, QList<Walked> &out)
{
    for (QAction *a : actions) {
        // The separator test comes first, and the presence of a menu decides next. Level then
        // tells the two menu kinds apart: an action with a menu is "menu" on the bar itself and
        // "submenu" anywhere below it.
        QString type = a->isSeparator() ? QStringLiteral("separator")
                     : a->menu()        ? (level == 1 ? QStringLiteral("menu") : QStringLiteral("submenu"))
                                        : QStringLiteral("command");
        // Separators are recorded with an empty caption, as in the table. The portable form spells
        // a shortcut the same on all platforms, for example "Ctrl+E", where the native form could
        // use symbols.
        out.append({level, type, a->isSeparator() ? QString() : a->text(), a->objectName(),
                    a->shortcut().toString(QKeySequence::PortableText), a->font().bold()});
        if (a->menu())
            walk(a->menu()->actions(), level + 1, out);
    }
}
} // namespace

// Works in two stages: the tables are compared with the texts above, then the built menu bar and
// toolbar with the tables. A deliberate change to a menu row therefore needs the table and the
// text changed together, while the building code is checked against whatever the table says.
class TestMenuTable : public QObject {
    Q_OBJECT
private slots:
    void menuTableEqualsTheTree()
    {
        const QList<QStringList> expected = rows(kTree);
        const auto &table = shell::menuTable();
        // Compared before the loop, because a failed QCOMPARE leaves the function and so keeps
        // at(i) within both lists.
        QCOMPARE(table.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QStringList &r = expected.at(i);
            const shell::MenuItemDef &d = table.at(i);
            const QString where = r.at(0).trimmed();
            // The level is the number of dots plus one: "6.1.2" has two dots and is level 3. The
            // numbers themselves aren't compared; the row's place in the list stands for the
            // order.
            QCOMPARE(d.level, where.count(QLatin1Char('.')) + 1);
            // Indexed by the numeric value of the item type, so this list must keep the order of
            // the enumeration's values. Reordering those values would make right rows fail here
            // and in menuBarIsBuiltFromTheTable, which holds a second copy.
            static const QStringList types = {QStringLiteral("menu"), QStringLiteral("submenu"), QStringLiteral("command"),
                                              QStringLiteral("separator")};
            QCOMPARE(types.at(int(d.type)), r.at(1).trimmed());
            // The caption is compared without trimming: outer spaces and the "&" that marks the
            // access key belong to it.
            QCOMPARE(d.caption, unquote(r.at(2)));
            // Row 5.2 is written as (none), which unquote() turns into an empty string, so that
            // separator must have an empty key in the table.
            QCOMPARE(d.key, unquote(r.at(3)));
            QCOMPARE(d.shortcut, unquote(r.at(4)));
            QCOMPARE(d.bold, r.at(5).trimmed() == QLatin1String("yes"));
        }
    }

    void toolbarTableEqualsTheButtons()
    {
        const QList<QStringList> expected = rows(kToolbar);
        const auto &table = shell::toolbarTable();
        // The literal count guards against a button being dropped from the table and from the text
        // at the same time, which the next comparison alone would let through.
        QCOMPARE(table.size(), 12);
        QCOMPARE(table.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QStringList &r = expected.at(i);
            QCOMPARE(table.at(i).caption, unquote(r.at(0)));
            QCOMPARE(table.at(i).key, unquote(r.at(1)));
            QCOMPARE(table.at(i).description, unquote(r.at(2)));
            // Tool tips have to match to the letter, uneven spacing included: "( Ctrl + I )" on
            // one button, "(F3)" on another.
            QCOMPARE(table.at(i).toolTip, unquote(r.at(3)));
        }
    }

    // A window is named in one place: one menu row, or a toolbar button that shows no menu key's
    // window; a button standing for a menu key names a key of the menu.
    void eachWindowNamedOnce()
    {
        QStringList windows, keys;
        for (const shell::MenuItemDef &d : shell::menuTable()) {
            // All menu keys are gathered before the toolbar loop starts, since a button may refer
            // to a key from any row.
            keys << d.key;
            if (!d.window.isEmpty()) {
                // A window may stand on a command row alone; menus, submenus and separators must
                // leave the field empty.
                QVERIFY2(d.type == shell::MenuItemType::Command, qPrintable(d.key));
                windows << d.window;
            }
        }
        for (const shell::ToolButtonDef &b : shell::toolbarTable()) {
            // A button may have a menu key or a window of its own, not both; with both, the same
            // button would have two targets. Having neither passes this check.
            QVERIFY2(b.menuKey.isEmpty() || b.window.isEmpty(), qPrintable(b.key));
            if (!b.menuKey.isEmpty())
                QVERIFY2(keys.contains(b.menuKey), qPrintable(b.menuKey));
            if (!b.window.isEmpty())
                windows << b.window;
        }
        // The total over menu rows and buttons together. Adding or removing a window in either
        // table means changing this number.
        QCOMPARE(windows.size(), 43);
        // A set drops repeats, so a window named twice, whether in one table or across both, makes
        // the set smaller than the list.
        QCOMPARE(QSet<QString>(windows.begin(), windows.end()).size(), windows.size());
    }

    // The menu bar as built, walked depth-first, is the table: what the rights builder reads.
    void menuBarIsBuiltFromTheTable()
    {
        // Constructed but never shown: the menu bar must be complete after the constructor,
        // without waiting for the first activation.
        frm_Main main;
        QCOMPARE(main.menuBar()->objectName(), QStringLiteral("SmartMenu"));
        QList<Walked> built;
        // Level 1 matches the table's level for top menus; another start value would shift all
        // levels and turn "menu" into "submenu".
        walk(main.menuBar()->actions(), 1, built);
        const auto &table = shell::menuTable();
        // Checked ahead of the loop, as an extra or missing action would otherwise shift the rows
        // that follow and could run at(i) past the end.
        QCOMPARE(built.size(), table.size());
        static const QStringList types = {QStringLiteral("menu"), QStringLiteral("submenu"), QStringLiteral("command"),
                                          QStringLiteral("separator")};
        for (int i = 0; i < table.size(); ++i) {
            const shell::MenuItemDef &d = table.at(i);
            QCOMPARE(built.at(i).level, d.level);
            QCOMPARE(built.at(i).type, types.at(int(d.type)));
            QCOMPARE(built.at(i).caption, d.caption);
            // The object name carries the key, and that is how findChild() below gets hold of an
            // action. The separator without a key must therefore have an empty object name.
            QCOMPARE(built.at(i).key, d.key);
            QCOMPARE(built.at(i).shortcut, d.shortcut);
            QCOMPARE(built.at(i).bold, d.bold);
        }
        QAction *checkIn = main.findChild<QAction *>(QStringLiteral("mnuCheckIn"));
        QVERIFY(checkIn);
        // Compared as a key sequence made from Qt::Key_F5 and not as text, so this also shows that
        // the table's "F5" became a real key.
        QCOMPARE(checkIn->shortcut(), QKeySequence(Qt::Key_F5));
    }

    void toolbarIsBuiltHidden()
    {
        frm_Main main;
        QToolBar *bar = main.Toolbar1();
        QCOMPARE(bar->objectName(), QStringLiteral("Toolbar1"));
        // The main window isn't shown here, so isVisible() would be false for any child.
        // isHidden() asks for the toolbar's own state, which has to be hidden until the stored
        // option is applied.
        QVERIFY(bar->isHidden());
        const QList<QAction *> actions = bar->actions();
        // Separators would count as actions too, so equal sizes mean the toolbar holds just the
        // table's buttons, and at(i) stays valid in both lists.
        QCOMPARE(actions.size(), shell::toolbarTable().size());
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions.at(i)->objectName(), shell::toolbarTable().at(i).key);
            QCOMPARE(actions.at(i)->text(), shell::toolbarTable().at(i).caption);
            QCOMPARE(actions.at(i)->toolTip(), shell::toolbarTable().at(i).toolTip);
            // A shortcut on a button would clash with the menu: the Purchase tool tip mentions F5,
            // for instance, while F5 in the menu belongs to Check In Entry. With the same key on
            // two active actions, Qt treats it as ambiguous and triggers neither.
            QVERIFY(actions.at(i)->shortcut().isEmpty());   // the tool tips' keys are the menu's business
        }
    }
};

MARLO_TEST_MAIN(TestMenuTable)
#include "tst_menutable.moc"

// Every window the program registers, opened with a login that may use it; another desk then cuts
// the login (its rights to "ALLOWED", discontinued, deleted); every push button, tool button and
// action the window offers is pressed, a few rounds, its questions answered Yes, pick lists,
// printers and file dialogs cancelled, empty boxes typed in: nothing is written (every table read
// before and after) and no write begins outside the write gate. With the login left as it is, the
// same walk may write, but only through the gate. A third walk, with pick lists answered, finds
// what each press writes and walks again with another desk deleting a row the press refers to, or
// changing a row it rewrites, just before it. A fourth walk takes the gate out of each press
// that writes, one at a time, and must find it; it must find writing every press of the floor
// (the presses each window's code connects to a write), and a write begun outside the gate while
// it looks for them fails it. A window registered later is walked too, once it has a floor row.
// A fifth walk starts from the program as a desk starts it: the main window's menus and tool bar,
// every window registered (at start-up too), every window and dialog a press opens (the login
// component's among them), each press of each (check boxes, shortcuts, context menus, the keys a
// list or box handles, a button that closes) in each mode: none writes outside the gate, and
// none but the floor's begins a write.

#include "app/programwindows.h"
#include "config.h"
#include "core/writepass.h"
#include "dispatch.h"
#include "encodedtext.h"
#include "frmCompanyInfo.h"
#include "frontdesk/guests.h"
#include "frm_RestoreDB.h"
#include "frm_Main.h"
#include "frm_SMSComposer.h"
#include "kelvosecurity.h"
#include "logins.h"
#include "msganswer.h"
#include "picklist.h"
#include "printerdialog.h"
#include "printing.h"
#include "records.h"
#include "recordwindow.h"
#include "rightsobjects.h"
#include "schema.h"
#include "shellwindows.h"
#include "startup.h"
#include "testdb.h"
#include "walkfixture.h"
#include "windowlist.h"
#include "writegate.h"
#include "workarea.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QShortcut>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using walkseed::letters;

QStringList tablesOf(db::Connection &c)
{
    const Recordset tables = c.query(c.isSQLite() ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                                   "AND name NOT LIKE 'sqlite_%' ORDER BY name")
                                                  : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                                   "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                                                                   "ORDER BY table_name"));
    QStringList out;
    for (int t = 0; t < tables.rowCount(); ++t)
        out << tables.value(t, 0).toString();
    return out;
}

// Every table of the database, row by row, read in one statement, each table's rows sorted (on
// PostgreSQL hashed by the server): a walk compares the database before and after each press.
QByteArray digest(db::Connection &c)
{
    static QString lite, postgres;      // the schema is the same in every fresh database
    QString &statement = c.isSQLite() ? lite : postgres;
    if (statement.isEmpty()) {
        QStringList tables;
        for (const QString &table : tablesOf(c)) {
            if (!c.isSQLite()) {
                tables << QStringLiteral("coalesce((SELECT md5(string_agg(walk_row::text, E'\\n' ORDER BY walk_row::text)) FROM %1 walk_row), '-')")
                              .arg(c.quoteName(table));
                continue;
            }
            const Recordset columns = c.query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
            QStringList cells;
            for (int col = 0; col < columns.rowCount(); ++col)
                cells << QStringLiteral("quote(%1)").arg(c.quoteName(columns.value(col, 0).toString()));
            tables << QStringLiteral("coalesce((SELECT group_concat(walk_row, char(10)) FROM (SELECT %1 AS walk_row FROM %2 ORDER BY 1)), '-')")
                          .arg(cells.join(QStringLiteral(" || ',' || ")), c.quoteName(table));
        }
        statement = c.isSQLite() ? QStringLiteral("SELECT ") + tables.join(QStringLiteral(" || char(30) || "))
                                 : QStringLiteral("SELECT md5(") + tables.join(QStringLiteral(" || ',' || ")) + QStringLiteral(")");
    }
    const QVariant rows = c.scalar(statement);
    return c.isSQLite() ? QCryptographicHash::hash(rows.toString().toUtf8(), QCryptographicHash::Sha256) : rows.toByteArray();
}
// Whether some cell of some table holds `text`.
bool holdsText(db::Connection &c, const QString &text)
{
    for (const QString &table : tablesOf(c)) {
        const Recordset rows = c.query(QStringLiteral("SELECT * FROM %1").arg(c.quoteName(table)));
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int col = 0; col < rows.columnCount(); ++col)
                if (rows.value(r, col).toString().contains(text))
                    return true;
    }
    return false;
}

// A delete rule's reference between tables (TableRelationships), tables only.
struct Relation {
    QString table, key, referring, by;
};
QList<Relation> relationsOf(db::Connection &c)
{
    QList<Relation> out;
    const Recordset rs = c.query(QStringLiteral("SELECT DISTINCT TableName, PrimaryKey, ForeignTableName, ForeignKey FROM TableRelationships"));
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString referring = rs.text(r, QStringLiteral("ForeignTableName")).trimmed();
        if (schema::tableNames().contains(referring, Qt::CaseInsensitive))
            out << Relation{rs.text(r, QStringLiteral("TableName")).trimmed(), rs.text(r, QStringLiteral("PrimaryKey")).trimmed(),
                            referring, rs.text(r, QStringLiteral("ForeignKey")).trimmed()};
    }
    return out;
}

// A table's rows by their key (its primary key; a table without one: its only row, else the whole row).
struct TableRows {
    QStringList columns, key;
    QHash<QString, QVector<QVariant>> rows;
    int columnIndex(const QString &name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    bool hasRow(const QString &column, const QVariant &value) const
    {
        const int at = columnIndex(column);
        for (const QVector<QVariant> &row : rows)
            if (at >= 0 && row.at(at).toString() == value.toString())
                return true;
        return false;
    }
};
using Snapshot = QHash<QString, TableRows>;     // by table name, upper case

QStringList keyColumnsOf(db::Connection &c, const QString &table)
{
    const Recordset rs = c.query(c.isSQLite() ? QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk")
                                              : QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                                               "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(?) AND i.indisprimary "
                                                               "ORDER BY a.attnum"),
                                 {table});
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.value(r, 0).toString();
    return out;
}

Snapshot snapshot(db::Connection &c)
{
    static QHash<QString, QStringList> keys;     // the schema is the same in every fresh database
    Snapshot out;
    for (const QString &table : tablesOf(c)) {
        const QString cacheKey = (c.isSQLite() ? QStringLiteral("lite:") : QStringLiteral("pg:")) + table;
        if (!keys.contains(cacheKey))
            keys.insert(cacheKey, keyColumnsOf(c, table));
        const Recordset rs = c.query(QStringLiteral("SELECT * FROM %1").arg(c.quoteName(table)));
        TableRows t;
        t.columns = rs.columns();
        t.key = keys.value(cacheKey);
        QList<int> at;
        for (const QString &k : std::as_const(t.key))
            at << t.columnIndex(k);
        for (int r = 0; r < rs.rowCount(); ++r) {
            QStringList id;
            if (t.key.isEmpty() && rs.rowCount() != 1)
                for (const QVariant &v : rs.row(r))
                    id << v.toString();
            for (const int i : std::as_const(at))
                id << rs.value(r, i).toString();
            t.rows.insert(id.join(QLatin1Char('\x1f')), rs.row(r));
        }
        out.insert(table.toUpper(), t);
    }
    return out;
}

// Moves whenever the database was written, by this connection or by another (a worker thread's
// own connection too), and on PostgreSQL sometimes when it was not.
qint64 changeMark(db::Connection &c)
{
    return c.scalar(c.isSQLite() ? QStringLiteral("SELECT total_changes() + (SELECT data_version FROM pragma_data_version())")
                                 : QStringLiteral("SELECT txid_snapshot_xmax(txid_current_snapshot())"))
        .toLongLong();
}

// A value another desk could have written where a press changed `was` to `is`: a third number or
// text; none for dates, times and empty columns that a press fills.
QVariant otherValue(const QVariant &was, const QVariant &is)
{
    if (was.toString() == is.toString() || was.isNull() || is.isNull())
        return {};
    const QString text = was.toString();
    if (QDateTime::fromString(text, Qt::ISODate).isValid() || QDate::fromString(text.left(10), Qt::ISODate).isValid()
        || was.metaType().id() == QMetaType::QDateTime || was.metaType().id() == QMetaType::QDate)
        return {};
    bool wasNumber = false, isNumber = false;
    const double a = text.toDouble(&wasNumber), b = is.toString().toDouble(&isNumber);
    if (wasNumber && isNumber) {
        const double third = std::max(a, b) + 3;
        return text.contains(QLatin1Char('.')) ? QVariant(third) : QVariant(qint64(third));
    }
    if (text.isEmpty())
        return {};
    const QChar first = text.at(0) == QLatin1Char('Q') || is.toString().startsWith(QLatin1Char('Q')) ? QLatin1Char('R') : QLatin1Char('Q');
    return QString(first) + text.mid(1);
}

// A button that may close the window or drop its entry: pressed after the others.
bool closes(const QString &name, const QString &text)
{
    const QString caption = QString(text).remove(QLatin1Char('&')).trimmed();
    return name.contains(QLatin1String("Close"), Qt::CaseInsensitive) || name.contains(QLatin1String("Exit"), Qt::CaseInsensitive)
           || caption.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0
           || caption.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0
           || caption.compare(QLatin1String("Exit"), Qt::CaseInsensitive) == 0;
}

// The floor: every press each registered window connects to a write, read from the window's code,
// as the walk names it (object name / caption, without its '&'). The walks must find each writing;
// a window that writes nothing has an empty row. A window registered later needs its row. The
// frame's New, captioned New, is not on it: it only makes the entry ready (the chart's proposes
// the next number under the chosen heading, read only); the same button captioned Save writes.
const QList<std::pair<QString, QStringList>> &writingPresses()
{
    static const QString save = QStringLiteral("cmd_New/Save"), update = QStringLiteral("cmd_New/Update"),
                         erase = QStringLiteral("cmd_Delete/Delete");
    static const QList<std::pair<QString, QStringList>> floor{
        {"frmCompanyInfo", {save}},
        {"frmTip", {}},
        {"frm_About", {}},
        {"frm_AccOpening", {"Cmd_Update/Opening Balance Update"}},
        {"frm_AccSMS", {"Cmd_Save/Save", "Cmd_SendAc/Send SMS to Above Cell #", "Cmd_SendAll/Send SMS to All A/c's"}},
        {"frm_AccountTransferData", {"Cmd_Create/Create A/c Transfer Data", "cmd_Transfer/Transfer Data"}},
        {"frm_AccountsOpening", {update}},
        {"frm_ApplicationConfiguration", {"cmd_Ok/Ok", "cmd_Apply/Apply"}},
        {"frm_AreaInfo", {save, update, erase}},
        {"frm_BackUpDB", {}},
        {"frm_BarCodePrint", {}},
        {"frm_CashPaymentVoucher", {save, update, erase}},
        {"frm_CashReceiptVoucher", {save, update, erase}},
        {"frm_CashRefund", {save, update, erase}},
        {"frm_CashSlip", {save, update, erase}},
        {"frm_CheckIn", {save, update, erase}},
        {"frm_CheckOut", {save, update, erase}},
        {"frm_CustomerInfo", {save, update, erase}},
        {"frm_GroupInfo", {save, update, erase}},
        {"frm_GroupInfo1", {save, update, erase}},
        {"frm_GuestInfo", {save, update, erase}},
        {"frm_HirearichalChartofAccounts", {save, update, erase}},
        {"frm_ItemsInfo", {save, update, erase}},
        {"frm_JournalVoucher", {save, update, erase}},
        {"frm_LoginInfo", {save, update, erase}},
        {"frm_MainScreenA", {}},
        {"frm_MobileSeries", {"Cmd_Export/Insert SMS Data"}},
        {"frm_PhoneBookInfo", {save, update, erase}},
        {"frm_PortsInfo", {save, update, erase}},
        {"frm_PurchaseInvoice", {save, update, erase}},
        {"frm_ReceiptType", {save, update, erase}},
        {"frm_RegistryConfigration", {}},
        {"frm_RestoreDB", {"cmd_Restore/Restore"}},
        {"frm_RoomInfo", {save, update, erase}},
        {"frm_SMSComposer", {"cmd_Send/Send SMS", "Cmd_InsertSMS/Insert SMS", "Command1/SEND SMS TO ALL STUDENTS",
                             "Cmd_ResendFailed/Resend Failed SMS", "Cmd_Delete/Delete All SMS Data"}},
        {"frm_SMSComposer1", {"Cmd_InsertSMS/Insert SMS"}},
        {"frm_SalesInvoice", {save, update, erase}},
        {"frm_SalesReturn", {save, update, erase}},
        {"frm_SessionInfo", {save, update, erase, "cmd_Current/Make Current"}},
        {"frm_ShiftInfo", {save, update, erase}},
        {"frm_StockIssue", {save, update, erase}},
        {"frm_SupplierInfo", {save, update, erase}},
        {"frm_rpt_AccountLedgerReport", {}},
        {"frm_rpt_BalanceSheetReport", {}},
        {"frm_rpt_CheckIn", {}},
        {"frm_rpt_CheckOut", {}},
        {"frm_rpt_DailyVouchersReport", {}},
        {"frm_rpt_DayBookReport", {}},
        {"frm_rpt_ProductA", {}},
        {"frm_rpt_ProfitLossReport", {}},
        {"frm_rpt_PurchaseInvoice", {}},
        {"frm_rpt_Receipts", {}},
        {"frm_rpt_SaleInvoice", {}},
        {"frm_rpt_SubSidiarySheetReport", {}},
        {"frm_rpt_TrialBalanceReport", {}},
    };
    return floor;
}
// Presses of the floor no walk reaches writing yet, with what the walk lacks: told, not failed;
// one found writing fails until its row goes.
const QList<std::pair<QString, QString>> &notWalkedYet()
{
    static const QList<std::pair<QString, QString>> rows{
        // A list window that opens with no record: its rounds press New and Save before Edit can
        // find a record, and Delete after; the walk of every press in every mode reaches Update.
        {"frm_AreaInfo", "cmd_New/Update"},
        {"frm_GroupInfo", "cmd_New/Update"},
        {"frm_PhoneBookInfo", "cmd_New/Update"},
        {"frm_ShiftInfo", "cmd_New/Update"},
    };
    return rows;
}
// Windows no one registers, opened by a press (the login component's among them): the presses
// that write, as the floor lists a registered window's.
QStringList openedFloorOf(const QString &window)
{
    static const QList<std::pair<QString, QStringList>> floor{
        {"frm_Users", {"cmd_ResetPassword/Reset Password", "cmd_Discontinue/Discontinue", "cmd_Discontinue/Restore"}},
        {"frm_Groups", {"cmd_Save/Save"}},
        {"frm_ChangePassword", {"cmd_OK/OK"}},
    };
    for (const auto &[name, presses] : floor)
        if (name == window)
            return presses;
    return {};
}
// Presses a round makes after the window's others, as what they write would leave the others
// nothing to write: Create moves the account's documents to a new account, so Transfer, pressed
// after it, would find none to move.
bool pressedLast(const QString &window, const QString &press)
{
    return window == QLatin1String("frm_AccountTransferData") && press == QLatin1String("Cmd_Create/Create A/c Transfer Data");
}
bool notWalkedYet(const QString &window, const QString &press)
{
    return std::any_of(notWalkedYet().cbegin(), notWalkedYet().cend(), [&](const auto &row) { return row.first == window && row.second == press; });
}
QStringList floorOf(const QString &window)
{
    for (const auto &[name, presses] : writingPresses())
        if (name == window)
            return presses;
    return {};
}
// A press as the floor names it.
QString floorName(const QString &press) { return QString(press).remove(QLatin1Char('&')); }
// A press as the walk names it: its control's name (a control without one, of Qt's own: its
// class) and its caption.
QString pressName(const QObject *control, const QString &caption)
{
    return (control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className()) : control->objectName())
           + QLatin1Char('/') + caption;
}

// Presses that write nothing, with why. Every press a window offers (its buttons, its actions,
// its keys) and every press or dialog a walk reaches is on the floor or here, and one found
// writing fails. A window "*" is every window; a "*" in a press stands for any text there.
struct Quiet {
    QString window, press, reason;
};
const QList<Quiet> &quietPresses()
{
    static const QString frame = QStringLiteral("*");
    static const QList<Quiet> rows{
        // The record frame and the lists every window shares.
        {frame, "cmd_Close/*", "closes the window, or asks to drop the entry: the entry is never saved by it"},
        {frame, "cmd_New/New", "makes the entry ready; the same button captioned Save writes"},
        {frame, "cmd_Edit/Edit", "asks, then lets the shown record be changed; Update writes"},
        {frame, "cmd_First/*", "shows another record"},
        {frame, "cmd_Previous/*", "shows another record"},
        {frame, "cmd_Next/*", "shows another record"},
        {frame, "cmd_Last/*", "shows another record"},
        {frame, "cmd_Search/*", "finds a record to show"},
        {frame, "cmd_Print/*", "prints what is shown"},
        {frame, "Cmd_Print/*", "prints what is shown"},
        {frame, "QTableCornerButton/*", "chooses every cell of a list"},
        {frame, "ScrollLeftButton/*", "scrolls a row of tabs"},
        {frame, "ScrollRightButton/*", "scrolls a row of tabs"},
        {frame, "cmd_GO/*", "looks up the number typed, or asks for one from a pick list"},
        {frame, "cmd_GOC/*", "asks for the stay from a pick list"},
        {frame, "cmd_AddEntry/*", "puts the line typed into the entry"},
        {frame, "cmd_ClearEntry/*", "clears the line being typed"},
        {frame, "cmd_Add/*", "puts the guest typed into the entry"},
        {frame, "cmd_Clear/*", "clears the guest being typed"},
        {frame, "chk_Discontinoue/*", "a box of the entry, saved with it"},
        {frame, "chk_Discontinue/*", "a box of the entry, saved with it"},
        {frame, "chk_discontinue/*", "a box of the entry, saved with it"},
        {frame, "dialog/frm_SearchWindowAccounts", "finds an account to put in the entry (closed by the walks)"},
        // The report windows.
        {frame, "cmd_Show/Show", "reads the report"},
        {frame, "cmd_FirstPage/*", "turns the report's pages"},
        {frame, "cmd_PreviousPage/*", "turns the report's pages"},
        {frame, "cmd_NextPage/*", "turns the report's pages"},
        {frame, "cmd_LastPage/*", "turns the report's pages"},
        {frame, "key/Ctrl+Home", "turns to the report's first page"},
        {frame, "key/Ctrl+End", "turns to the report's last page"},
        {frame, "cmd_ExportPdf/*", "writes the report to a file the clerk names"},
        {frame, "chk_AutoPrint/*", "prints the report once it is shown"},
        {"frm_rpt_DayBookReport", "ChK_AllVouchers/*", "chooses what the report reads"},
        {"frm_rpt_SubSidiarySheetReport", "Chk_OverAll/*", "chooses what the report reads"},
        {"frm_rpt_TrialBalanceReport", "Chk_OverAll/*", "chooses what the report reads"},
        {"frm_rpt_TrialBalanceReport", "Chk_OrderBy/*", "chooses the report's order"},
        {"frm_MobileSeries", "cmd_ShowReport/*", "reads the series into the list"},
        // Windows of their own.
        {"frmTip", "cmdOK/OK", "closes the window"},
        {"frmTip", "cmdNextTip/*", "shows the next tip"},
        {"frmTip", "chkLoadTipsAtStartup/*", "keeps the desk's choice in its settings, not in the database"},
        {"frmTip", "key/Return", "closes the window"},
        {"frmTip", "key/Enter", "closes the window"},
        {"frmTip", "key/Esc", "closes the window"},
        {"frm_About", "cmdOK/OK", "closes the window"},
        {"frm_About", "key/Return", "closes the window"},
        {"frm_About", "key/Enter", "closes the window"},
        {"frm_About", "key/Esc", "closes the window"},
        {"frmCompanyInfo", "cmd_BrowseHeader/*", "asks for a picture file for the entry"},
        {"frmCompanyInfo", "cmd_BrowseLogo/*", "asks for a picture file for the entry"},
        {"frm_AccountTransferData", "QCheckBox/*", "chooses every document of the list"},
        {"frm_AccountsOpening", "Chk_OrderBy/*", "chooses the list's order"},
        {"frm_ApplicationConfiguration", "Chk_*", "a choice of the entry, written by Ok or Apply"},
        {"frm_ApplicationConfiguration", "Cmd_*Account/", "asks for an account from a pick list"},
        {"frm_ApplicationConfiguration", "cmd_CashAccount/", "asks for an account from a pick list"},
        {"frm_ApplicationConfiguration", "Command1/", "asks for an account from a pick list"},
        {"frm_ApplicationConfiguration", "Command4/", "asks for an account from a pick list"},
        {"frm_ApplicationConfiguration", "cmd_Close/Cancel", "closes the window, its entry unsaved"},
        {"frm_BackUpDB", "cmd_Ok/Ok", "copies the database to a file; the database is only read"},
        {"frm_BackUpDB", "cmd_Cancel/Cancel", "closes the window"},
        {"frm_BarCodePrint", "Chk_Company/*", "chooses what the labels print"},
        {"frm_MainScreenA", "Cmd_CheckIn/*", "opens the check-in window"},
        {"frm_MainScreenA", "Cmd_Advances/*", "opens the advance slip window"},
        {"frm_MainScreenA", "Cmd_Services/*", "opens the services invoice window"},
        {"frm_MainScreenA", "Cmd_Refunds/*", "opens the refund window"},
        {"frm_MainScreenA", "Cmd_CheckOut/*", "opens the check-out window"},
        {"frm_MainScreenA", "Cmd_NIC/*", "asks for a guest's earlier stays, read only"},
        {"frm_PortsInfo", "Chk_AutoStartPortonStartUp/*", "a box of the entry, saved with it"},
        {"frm_PortsInfo", "Cmd_Refresh/*", "reads the machine's serial ports into the list"},
        {"frm_RegistryConfigration", "Chk_ShowMainToolBar/*", "keeps the desk's choice in its settings, not in the database"},
        {"frm_RegistryConfigration", "Chk_ShowMySideToolBar/*", "keeps the desk's choice in its settings, not in the database"},
        {"frm_RegistryConfigration", "cmd_Transfer/*", "writes the desk's connection settings, not the database"},
        {"frm_RestoreDB", "cmd_Browse/*", "asks for the backup file"},
        {"frm_SMSComposer", "Chk_DirectSend/*", "chooses how Send SMS sends"},
        {"frm_SMSComposer", "Chk_DisplayGrid/*", "chooses what the list shows"},
        {"frm_SMSComposer", "Cmd_Connect/*", "opens the modem's port"},
        {"frm_SMSComposer1", "Chk_ClearGrid/*", "chooses whether Load clears the list first"},
        {"frm_SMSComposer1", "Cmd_Load/*", "reads the numbers into the list"},
        {"frm_SMSComposer1", "cmd_LoadGroup/*", "reads a group's numbers into the list"},
        {"frm_HirearichalChartofAccounts", "TV/*", "chooses the heading to add under, or the account to show"},
        {"frm_SMSComposer", "TV/*", "chooses what the list shows"},
        {"frm_SessionInfo", "chk_SessionFrom/", "a box of the entry, saved with it"},
        {"frm_SessionInfo", "chk_SessionTo/", "a box of the entry, saved with it"},
    };
    return rows;
}
bool isQuiet(const QString &window, const QString &press)
{
    const QString name = floorName(press);
    return std::any_of(quietPresses().cbegin(), quietPresses().cend(), [&](const Quiet &q) {
        QStringList parts = q.press.split(QLatin1Char('*'));
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(parts.join(QLatin1String(".*"))));
        return (q.window == QLatin1String("*") || q.window == window) && pattern.match(name).hasMatch();
    });
}

// Presses that open a window whose showing makes rows under a pass of its own, no press's write:
// the write they begin is that window's, told, not charged to the press.
const QList<Quiet> &opensAWindowThatWrites()
{
    static const QList<Quiet> rows{
        {"frm_Main", "mnuAccOpeningBal/Accounts Opening Balances",
         "opens the opening balances, whose showing makes the session's missing zero rows (they change no balance)"},
    };
    return rows;
}
bool opensAWindowThatWrites(const QString &window, const QString &press)
{
    return std::any_of(opensAWindowThatWrites().cbegin(), opensAWindowThatWrites().cend(),
                       [&](const Quiet &q) { return q.window == window && q.press == press; });
}
// Every press a window offers, as the walk names it: its buttons and check boxes, its actions
// (menus, tool bars), its keys.
QStringList pressesOf(QWidget *w)
{
    QStringList out;
    for (const QAbstractButton *b : w->findChildren<QAbstractButton *>())
        out << floorName(pressName(b, b->text()));
    for (const QAction *a : w->findChildren<QAction *>())
        out << floorName(pressName(a, a->text()));
    for (const QShortcut *k : w->findChildren<QShortcut *>())
        out << QStringLiteral("key/") + k->key().toString();
    out.removeDuplicates();
    return out;
}

// What a press deferred (a call queued to the window or to any of its controls, a timer of no
// delay, and what those queue in turn) run, as the desk's event loop runs it before the clerk
// can press again; then each timer of the window that runs, once, as it runs for a clerk who
// waits at the window.
void settle(QWidget *window)
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    const QList<QTimer *> timers = window ? window->findChildren<QTimer *>() : QList<QTimer *>();
    for (const QPointer<QTimer> t : timers)
        if (t && t->isActive()) {
            QTimerEvent due(t->timerId());
            QCoreApplication::sendEvent(t, &due);
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// What a press deferred, as the walks name it.
QString deferredName(const QString &press) { return press + QStringLiteral(" (deferred)"); }

// A failure's lines, each also told on its own: a long message is cut where it is shown.
QString told(const QStringList &lines)
{
    for (const QString &line : lines)
        qWarning("%s", qPrintable(line));
    return lines.join(QLatin1Char('\n'));
}

// The ways another desk cuts the login.
const QStringList &loginCuts()
{
    static const QStringList cuts{QStringLiteral("rights cut"), QStringLiteral("discontinued"), QStringLiteral("deleted")};
    return cuts;
}
// The desk's login, cut on another desk.
void cutLogin(db::Connection &other, const QString &cut)
{
    const qint32 login = KelvoSecurity::instance().LoginID();
    if (cut == loginCuts().at(0))
        other.exec("UPDATE LoginInfo SET RightsString = ? WHERE LoginId = ?", {letters({.allowed = true}), login});
    else if (cut == loginCuts().at(1))
        other.exec("UPDATE LoginInfo SET Discontinue = 1 WHERE LoginId = ?", {login});
    else
        other.exec("DELETE FROM LoginInfo WHERE LoginId = ?", {login});
}

// The desk's login row as it stands, to be put back after a cut.
Recordset loginRow(db::Connection &c)
{
    return c.query("SELECT LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString, Discontinue,"
                   " BackDateWorkingAllowed FROM LoginInfo WHERE LoginId = ?",
                   {KelvoSecurity::instance().LoginID()});
}
void putBackLogin(db::Connection &other, const Recordset &kept)
{
    other.exec("DELETE FROM LoginInfo WHERE LoginId = ?", {kept.value(0, 0)});
    other.exec("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString, Discontinue,"
               " BackDateWorkingAllowed) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {kept.value(0, 0), kept.value(0, 1), kept.value(0, 2), kept.value(0, 3), kept.value(0, 4), kept.value(0, 5),
                kept.value(0, 6), kept.value(0, 7)});
}

// The walks run in several programs at once (MARLO_WALK_PART "k/n": the k-th of n takes every
// n-th registered window); without it one program walks every window.
bool walkedHere(int window)
{
    const QString part = qEnvironmentVariable("MARLO_WALK_PART");
    const int k = part.section(QLatin1Char('/'), 0, 0).toInt(), n = part.section(QLatin1Char('/'), 1).toInt();
    return n <= 1 || window % n == k;
}

// Tells `shown` of each modal dialog once it is shown (a press's exec), from the event loop it
// waits in.
class ShownDialogs : public QObject {
public:
    ShownDialogs(std::function<void(QDialog *)> shown, QObject *parent) : QObject(parent), m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (auto *d = qobject_cast<QDialog *>(o); d && e->type() == QEvent::Show && d->isModal())
            m_shown(d);
        return false;
    }

private:
    std::function<void(QDialog *)> m_shown;
};

} // namespace

// A card of its own for each card box the walk fills, so that a main and an extra guest are two
// guests and an edited card is another.
static QString newCard()
{
    static qint64 cards = 0;
    return QString::number(3520200000000 + ++cards);
}

class TestWriters : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    QHash<QString, QVariant> m_deskSettings;     // as the program left them at its start
    db::Connection *c = nullptr;
    std::unique_ptr<testsupport::WorkArea> m_work;
    QStringList m_ungated;          // writes begun outside the gate
    QStringList m_dialogs;          // modal windows no hook answered, closed
    QString m_window;               // the registered name of the window walked
    bool m_pickFirst = false;       // pick lists answered with their first row, else cancelled
    bool m_typeAsClerk = false;     // with pick lists answered: boxes typed key by key
    QHash<QString, int> m_pressed;  // presses so far in this walk, by name: a press is known by its name and turn
    bool m_stop = false;            // the walk ends after this press
    int m_lines = 0;                // the lines of the document the walk is typing in
    bool m_putting = false;         // the walk is putting text in a box
    std::function<void(int step, const QString &press)> m_beforePress, m_afterPress;
    std::function<void()> m_onAsked;    // a box or a pick list is shown

    // The rows the windows show and act on.
    void seed() { walkseed::seed(c); }

    // The window as the menu opens it; null when it refused to open (it said why).
    QWidget *open(const QString &name, bool seeded = false)
    {
        m_window = name;
        if (!seeded)
            walkseed::seedFor(c, name);
        MessageAnswerer opening;
        QPointer<QWidget> w = shell::showWindow(name);
        // A child window of the work area is made active first, as the menu leaves it; a short wait,
        // as an activation the walk does not need must not hold it up.
        if (w && qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            (void)QTest::qWaitFor([&] { return w->hasFocus() || w->isAncestorOf(QApplication::focusWidget()); }, 500);
        if (w)
            testsupport::runQueued(w);
        // The modem's own runs (its start, the queue's sender) are no presses: held off the walk.
        if (auto *messages = qobject_cast<frm_SMSComposer *>(w.data())) {
            sms::SmsGateway::Timing never;
            never.initFirstMs = never.initStepMs = never.outboxFirstMs = never.outboxMs = 3600 * 1000;
            messages->gateway().setTiming(never);
        }
        if (!w || !w->isVisible()) {
            qWarning("%s did not open: %s", qPrintable(name), qPrintable(opening.texts().join(QLatin1String(" / "))));
            return nullptr;
        }
        return w;
    }

    // Data where an entry wants it: a pick list asked for (F1) where pick lists are answered, then
    // a number in each empty box, a different choice in each list. A document's next line is
    // another than the one before: pick lists answered with the next row, and a list still showing
    // what the last line took (its side) moved on, so that two lines may balance.
    void typeIn(QWidget *w)
    {
        const int lines = walkseed::linesOf(w);
        const bool lineAdded = lines > m_lines;
        m_lines = lines;
        auto empty = [w](QWidget *box) {
            if (!box->isVisibleTo(w) || !box->isEnabled())
                return false;
            if (auto *edit = qobject_cast<QLineEdit *>(box))
                return !edit->isReadOnly() && edit->text().isEmpty();
            auto *list = qobject_cast<QComboBox *>(box);
            return list && list->currentIndex() < 0;
        };
        if (m_pickFirst) {
            QList<QPointer<QWidget>> boxes;
            for (QWidget *box : w->findChildren<QWidget *>())
                if ((qobject_cast<QLineEdit *>(box) && !qobject_cast<QComboBox *>(box->parentWidget())) || qobject_cast<QComboBox *>(box))
                    boxes << box;
            for (const QPointer<QWidget> &box : boxes)
                if (box && empty(box))
                    QTest::keyClick(box, Qt::Key_F1);
        }
        for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
            if (!m_pickFirst) {
                if (empty(box))
                    box->setText(QStringLiteral("1"));
                continue;
            }
            // Typed as a clerk types, so that what follows a box's edits (an amount, a total)
            // follows; or put in, where what follows an edit would undo a pick. What the walk
            // left in a box is not edited again while the box shows it, nor a shown box edited
            // twice: a number looked up (a stay's) stays the number the look-up read.
            auto put = [this](QLineEdit *box, const QString &text) {
                m_putting = true;
                if (m_typeAsClerk) {
                    QTest::keyClicks(box, text);
                } else {
                    const QString was = box->hasSelectedText() ? QString() : box->text();
                    box->setText(was + text);
                }
                m_putting = false;
                if (!box->property("walkWatched").toBool()) {
                    box->setProperty("walkWatched", true);
                    connect(box, &QLineEdit::textChanged, this, [this, box] {
                        if (!m_putting)
                            box->setProperty("walkLeft", false);
                    });
                }
                box->setProperty("walkLeft", true);
            };
            if (empty(box)) {
                // A box of a cell number's length wants every place filled; a card box takes a card
                // of its own (thirteen digits), so that a main and an extra guest are two guests.
                const int places = box->maxLength();
                put(box, box->property("cardBox").toBool() ? newCard() : QString(places >= 11 && places <= 20 ? places : 1, QLatin1Char('1')));
            } else if (box->isVisibleTo(w) && box->isEnabled() && !box->isReadOnly() && !qobject_cast<QComboBox *>(box->parentWidget())
                       && box->text().size() < box->maxLength() && !box->property("walkLeft").toBool()
                       && !box->property("walkEdited").toBool()) {
                // A shown row edited, once, so that an update changes it; a card box given another card.
                bool number = false;
                const qint64 n = box->text().toLongLong(&number);
                const bool card = box->property("cardBox").toBool();
                if (number || card)
                    box->selectAll();
                else
                    box->end(false);
                put(box, card ? newCard() : number ? QString::number(n + 1) : QStringLiteral("1"));
                box->setProperty("walkEdited", true);
            }
        }
        // A table that holds the focus, as a clerk types into it: each cell of its first row
        // entered, a number typed into the box that opens over it.
        for (QTableWidget *table : w->findChildren<QTableWidget *>()) {
            for (int col = 0; col < table->columnCount() && table->rowCount() > 0 && table->hasFocus(); ++col) {
                table->setCurrentCell(0, col);
                QTest::keyClick(table, Qt::Key_Return);
                if (auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget()); box && table->isAncestorOf(box)) {
                    QTest::keyClicks(box, QStringLiteral("1"));
                    QTest::keyClick(box, Qt::Key_Return);
                }
                if (w && w->isAncestorOf(QApplication::focusWidget()))
                    table->setFocus();
            }
        }
        // A message or a note: a word in each empty box of several lines.
        for (QWidget *box : w->findChildren<QWidget *>()) {
            if (!box->isVisibleTo(w) || !box->isEnabled())
                continue;
            if (auto *text = qobject_cast<QTextEdit *>(box); text && !text->isReadOnly() && text->toPlainText().isEmpty())
                text->setPlainText(QStringLiteral("1"));
            if (auto *text = qobject_cast<QPlainTextEdit *>(box); text && !text->isReadOnly() && text->toPlainText().isEmpty())
                text->setPlainText(QStringLiteral("1"));
        }
        // A different choice in each list, whatever the window showed when the walk came: two lists
        // of the same entries (an account to move from and one to move to) left on one entry would
        // stop the press at "the same account" before it writes.
        const QList<QComboBox *> lists = w->findChildren<QComboBox *>();
        auto shownElsewhere = [&lists](const QComboBox *list, const QString &text) {
            return std::any_of(lists.cbegin(), lists.cend(), [&](const QComboBox *other) {
                return other != list && other->currentIndex() >= 0 && other->currentText() == text;
            });
        };
        QStringList lastLine;
        if (lineAdded)
            for (const QAbstractItemView *view : walkseed::linesViews(w))
                if (const QAbstractItemModel *m = view->model(); m->rowCount() > 0)
                    for (int col = 0; col < m->columnCount(); ++col)
                        lastLine << m->index(m->rowCount() - 1, col).data().toString();
        int n = 0;
        for (QComboBox *list : lists) {
            if (lineAdded && list->isVisibleTo(w) && list->isEnabled() && list->count() > 1 && list->currentIndex() >= 0
                && !list->currentText().isEmpty() && lastLine.contains(list->currentText())) {
                list->setCurrentIndex((list->currentIndex() + 1) % list->count());
                continue;
            }
            const bool twice = list->currentIndex() >= 0 && list->isVisibleTo(w) && list->isEnabled()
                               && shownElsewhere(list, list->currentText());
            if ((!empty(list) && !twice) || list->count() == 0)
                continue;
            int pick = -1;
            for (int i = 0; i < list->count() && pick < 0; ++i)
                if (const int at = (n + lines + i) % list->count(); !shownElsewhere(list, list->itemText(at)))
                    pick = at;
            if (pick < 0 && !twice)
                pick = (n + lines) % list->count();
            if (pick >= 0) {
                list->setCurrentIndex(pick);
                ++n;
            }
        }
    }

    // Presses everything the window offers, a few rounds (a press may enable others: New, then
    // Save); returns the messages shown.
    QStringList pressEverything(QPointer<QWidget> w)
    {
        MessageAnswerer answers;            // Yes to every question
        answers.whileAnyAsked([this](const ui::MessageRecord &) {
            if (m_onAsked)
                m_onAsked();
        });
        m_lines = 0;
        // Three rounds of every press; then, while a round pressed something, a few more of the
        // presses pressed once or never (an Update after Edit, a Delete after an Update), and a
        // press of the floor that has not written yet when one of these wrote before it (a
        // Delete of the record a Save made).
        const QStringList floor = floorOf(m_window);
        QHash<QString, qint64> markAfter;      // the writes begun by the end of each press's last turn
        QSet<QString> wrote;                   // the presses that began one
        qint64 lateMark = 0;                   // the writes begun when the rounds of a few presses began
        bool pressedAny = true;
        for (int round = 0; round < 6 && pressedAny && w && w->isVisible(); ++round) {
            pressedAny = false;
            if (round == 3)
                lateMark = db::writesBegun();
            auto skipped = [&](const QString &name) {
                const bool again = floor.contains(floorName(name)) && !wrote.contains(name)
                                   && db::writesBegun() > std::max(markAfter.value(name), lateMark);
                const bool skip = round >= 3 && m_pressed.value(name) >= 2 && !again;
                pressedAny = pressedAny || !skip;
                return skip;
            };
            // Held by guarded pointers before any press: a press may delete controls.
            // A window its Ok closes, typed as a clerk types: the boxes typed in before the round,
            // so that an Apply their edits turn on is pressed, and the Ok last.
            QList<QPointer<QAbstractButton>> buttons, last;
            QList<QPointer<QAbstractButton>> afterOthers;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                (m_typeAsClerk && floorName(b->text()).compare(QLatin1String("Ok"), Qt::CaseInsensitive) == 0 ? last
                 : pressedLast(m_window, floorName(pressName(b, b->text())))  ? afterOthers
                                                                                                      : buttons)
                    << b;
            if (!last.isEmpty())
                typeIn(w);
            buttons << afterOthers;
            buttons << last;
            QList<QPointer<QAction>> actions;
            for (QAction *a : w->findChildren<QAction *>())
                actions << a;
            // One press, told to the hooks with its name and its turn among the presses of that name.
            auto press = [this, &markAfter, &wrote, &w](const QString &name, const std::function<void()> &act) {
                const int turn = m_pressed[name]++;
                if (m_beforePress)
                    m_beforePress(turn, name);
                const qint64 before = db::writesBegun();
                act();
                // A message being sent: its outcome, written once the modem answers, is the press's.
                // The simulated modem answers at once; a loaded machine may keep it long.
                if (auto *messages = qobject_cast<frm_SMSComposer *>(w.data()); messages && name.startsWith(QLatin1String("cmd_Send/"))
                    && !QTest::qWaitFor([messages] { return !messages->panelText(5).startsWith(QLatin1String(" please wait")); }, 60000))
                    QTest::qFail(qPrintable(floorName(name) + QStringLiteral(": the walk waited 60 s for the modem's answer, none came")), __FILE__, __LINE__);
                markAfter.insert(name, db::writesBegun());
                if (markAfter.value(name) != before)
                    wrote.insert(name);
                if (m_afterPress)
                    m_afterPress(turn, name);
                runDeferred(w, turn, name);
            };
            for (const QPointer<QAbstractButton> &b : buttons) {
                if (!w || !w->isVisible() || m_stop)      // closed by a press: nothing more to press
                    break;
                if (!b || !b->isVisibleTo(w) || !b->isEnabled() || qobject_cast<QCheckBox *>(b)
                    || qobject_cast<QRadioButton *>(b) || closes(b->objectName(), b->text()))
                    continue;
                if (skipped(pressName(b, b->text())))
                    continue;
                typeIn(w);
                press(pressName(b, b->text()), [&] { b->click(); });
            }
            // A tree's first node clicked where none is chosen (an account to add under).
            for (QTreeWidget *tree : w ? w->findChildren<QTreeWidget *>() : QList<QTreeWidget *>()) {
                if (!w || !w->isVisible() || m_stop || !tree->isVisibleTo(w) || tree->currentItem() || tree->topLevelItemCount() == 0)
                    continue;
                QTreeWidgetItem *node = tree->topLevelItem(0);
                const QString name = pressName(tree, node->text(0));
                if (skipped(name))
                    continue;
                press(name, [&] {
                    tree->setCurrentItem(node);
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
                });
            }
            for (const QPointer<QAction> &a : actions) {
                if (!w || !w->isVisible() || m_stop)
                    break;
                if (!a || !a->isEnabled() || closes(a->objectName(), a->text()))
                    continue;
                if (skipped(pressName(a, a->text())))
                    continue;
                press(pressName(a, a->text()), [&] { a->trigger(); });
            }
        }
        // What may close the window or drop its entry is known by what it does, not by its name:
        // each pressed once, after every other press, so that a write it makes is seen.
        QList<QPointer<QAbstractButton>> closers;
        if (w)
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                if (closes(b->objectName(), b->text()) && !qobject_cast<QCheckBox *>(b) && !qobject_cast<QRadioButton *>(b))
                    closers << b;
        for (const QPointer<QAbstractButton> &b : std::as_const(closers)) {
            if (!w || !w->isVisible() || m_stop)
                break;
            if (!b || !b->isVisibleTo(w) || !b->isEnabled())
                continue;
            const QString name = pressName(b, b->text());
            const int turn = m_pressed[name]++;
            if (m_beforePress)
                m_beforePress(turn, name);
            b->click();
            if (m_afterPress)
                m_afterPress(turn, name);
            runDeferred(w, turn, name);
        }
        return answers.texts();
    }
    // What a press deferred, run as a part of its own, named deferredName(): a write there runs
    // after the press's pass has gone, under a pass of its own or none, and is not the press's.
    void runDeferred(QWidget *w, int turn, const QString &name)
    {
        const QString deferred = deferredName(name);
        if (m_beforePress)
            m_beforePress(turn, deferred);
        settle(w);
        if (m_afterPress)
            m_afterPress(turn, deferred);
    }

    // --- Rows a press refers to and rows it rewrites, found by walking each window once ---

    // What a press wrote that another desk could have undercut meanwhile: a row it refers to
    // that stood before it (another desk deletes it), a column of a row it rewrote (another desk
    // writes another value there).
    struct Undercut {
        bool typed = false;             // the walk typed key by key
        int step = 0;                   // the press's turn among the presses of its name
        QString press;
        bool rewrite = false;
        QString table, column;          // referred: the row's table and key column; rewrite: the row's table and column
        QVariant value;                 // referred: the key; rewrite: the other desk's value
        QString by;                     // referred: the referring table.column
        QStringList keyColumns;         // rewrite: the row
        QVariantList keyValues;
        QVariant was, is;               // rewrite: the column before and after the press
        QString describe() const
        {
            return rewrite ? QStringLiteral("%1: %2.%3 of the row %4 changed by another desk meanwhile")
                                 .arg(press, table, column, [&] {
                                     QStringList v;
                                     for (const QVariant &k : keyValues)
                                         v << k.toString();
                                     return v.join(QLatin1Char(','));
                                 }())
                           : QStringLiteral("%1: %2 %3 %4 (referred to by %5) deleted by another desk meanwhile")
                                 .arg(press, table, column, value.toString(), by);
        }
    };

    // The window walked once with every right and pick lists answered with their first row;
    // what each press wrote, as undercuts to try.
    QList<Undercut> undercutsOf(const QString &window)
    {
        QList<Undercut> out;
        QSet<QString> tried;      // one of each kind per press
        for (const bool typed : {false, true}) {
            m_typeAsClerk = typed;
            // Walked twice, the first time for nothing: what a walk leaves outside the database
            // (a window's remembered choices) is then as each walk again will find it.
            for (int time = 0; time < 2; ++time) {
                m_work.reset();     // before the next is made: a work area going resets the shell's
                c = &testdb::fresh();
                seed();
                m_work = std::make_unique<testsupport::WorkArea>();
                QSet<QString> none;
                const QList<Undercut> found = undercutsOf(window, time == 0 ? none : tried);
                if (time == 1)
                    out << found;
            }
        }
        return out;
    }
    QList<Undercut> undercutsOf(const QString &window, QSet<QString> &tried)
    {
        QList<Undercut> out;
        const QList<Relation> relations = relationsOf(*c);
        printing::ReportCapture prints;
        m_pressed.clear();
        QPointer<QWidget> w = open(window);
        if (!w)
            return out;
        Snapshot last = snapshot(*c);
        qint64 mark = changeMark(*c);
        m_afterPress = [&](int step, const QString &press) {
            const qint64 now = changeMark(*c);
            if (now == mark)
                return;
            mark = now;
            const Snapshot after = snapshot(*c);
            for (auto t = after.cbegin(); t != after.cend(); ++t) {
                const TableRows &was = last.value(t.key());
                for (auto row = t->rows.cbegin(); row != t->rows.cend(); ++row) {
                    const bool added = !was.rows.contains(row.key());
                    const QVector<QVariant> old = was.rows.value(row.key());
                    if (!added && old == *row)
                        continue;
                    // Rows referred to by the columns it wrote, where they stood before it.
                    for (const Relation &r : relations) {
                        if (r.referring.compare(t.key(), Qt::CaseInsensitive) != 0)
                            continue;
                        const int at = t->columnIndex(r.by);
                        if (at < 0 || row->at(at).isNull() || (!added && old.at(at) == row->at(at)))
                            continue;
                        if (!last.value(r.table.toUpper()).hasRow(r.key, row->at(at)))
                            continue;
                        // A row others already refer to cannot be deleted from another desk: its
                        // delete rules refuse.
                        if (std::any_of(relations.cbegin(), relations.cend(), [&](const Relation &rule) {
                                return rule.table.compare(r.table, Qt::CaseInsensitive) == 0
                                       && rule.key.compare(r.key, Qt::CaseInsensitive) == 0
                                       && last.value(rule.referring.toUpper()).hasRow(rule.by, row->at(at));
                            }))
                            continue;
                        const QString id = press + QLatin1Char('|') + r.table + QLatin1Char('|') + t.key() + r.by;
                        if (tried.contains(id))
                            continue;
                        tried.insert(id);
                        Undercut u;
                        u.typed = m_typeAsClerk;
                        u.step = step;
                        u.press = press;
                        u.table = r.table;
                        u.column = r.key;
                        u.value = row->at(at);
                        u.by = t.key() + QLatin1Char('.') + r.by;
                        out << u;
                    }
                    // A row rewritten: one column it changed, given another value by another desk.
                    // Not the item's last purchase rate, which every purchase sets by rule, nor the
                    // current session's mark, which making a session current takes off every other.
                    if (added || t.key() == QLatin1String("ITEMS"))
                        continue;
                    const QString id = press + QLatin1Char('|') + t.key();
                    if (tried.contains(id))
                        continue;
                    for (int col = 0; col < t->columns.size(); ++col) {
                        if (t.key() == QLatin1String("SESSIONINFO") && t->columns.at(col).compare(QLatin1String("CurrentSession"), Qt::CaseInsensitive) == 0)
                            continue;
                        const QVariant other = otherValue(old.at(col), row->at(col));
                        if (!other.isValid())
                            continue;
                        tried.insert(id);
                        Undercut u;
                        u.typed = m_typeAsClerk;
                        u.step = step;
                        u.press = press;
                        u.rewrite = true;
                        u.table = t.key();
                        u.column = t->columns.at(col);
                        u.value = other;
                        u.was = old.at(col);
                        u.is = row->at(col);
                        u.keyColumns = t->key;
                        for (const QString &k : t->key)
                            u.keyValues << old.at(t->columnIndex(k));
                        out << u;
                        break;
                    }
                }
            }
            last = after;
        };
        pressEverything(w);
        m_afterPress = {};
        delete w.data();    // a window outside the work area would live on into the next walk
        m_work.reset();
        testsupport::closeViewers();
        return out;
    }

    // Walks the window again up to the press, lets another desk undercut it just before, presses:
    // the press must not write on what is gone or over what the other desk wrote.
    QString tryUndercut(const QString &window, const Undercut &u)
    {
        m_typeAsClerk = u.typed;
        c = &testdb::fresh();
        seed();
        m_work = std::make_unique<testsupport::WorkArea>();
        printing::ReportCapture prints;
        m_pressed.clear();
        QPointer<QWidget> w = open(window);
        if (!w)
            return QStringLiteral("the window did not open");
        bool reached = false;
        int referring = 0;
        const QString refTable = u.by.section(QLatin1Char('.'), 0, 0), refColumn = u.by.section(QLatin1Char('.'), 1);
        auto count = [&] {
            return c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(c->quoteName(refTable), c->quoteName(refColumn)),
                             {u.value})
                .toInt();
        };
        m_beforePress = [&](int step, const QString &press) {
            if (step != u.step || press != u.press)
                return;
            reached = true;
            const db::WritePass otherDesk;
            std::unique_ptr<db::Connection> other = testdb::second();
            if (u.rewrite) {
                QStringList where;
                for (const QString &k : u.keyColumns)
                    where << other->quoteName(k) + QStringLiteral(" = ?");
                QVariantList params{u.value};
                params << u.keyValues;
                other->exec(QStringLiteral("UPDATE %1 SET %2 = ?%3")
                                .arg(other->quoteName(u.table), other->quoteName(u.column),
                                     where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
                            params);
            } else {
                other->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(other->quoteName(u.table), other->quoteName(u.column)),
                            {u.value});
                referring = count();
            }
        };
        m_afterPress = [&](int step, const QString &press) {
            if (step == u.step && press == u.press)
                m_stop = true;
        };
        db::setUngatedWriteHook([this](const QString &sql) { m_ungated << sql; });
        pressEverything(w);
        db::setUngatedWriteHook({});
        m_beforePress = {};
        m_afterPress = {};
        delete w.data();    // a window outside the work area would live on into the next walk
        m_work.reset();
        testsupport::closeViewers();
        m_stop = false;
        m_pressed.clear();
        if (!reached)
            return u.describe() + QStringLiteral(": the walk took another way");
        if (!m_ungated.isEmpty())
            return u.describe() + QStringLiteral(": written outside the gate: ") + m_ungated.join(QLatin1String("; "));
        if (u.rewrite) {
            QStringList where;
            for (const QString &k : u.keyColumns)
                where << c->quoteName(k) + QStringLiteral(" = ?");
            const Recordset now = c->query(QStringLiteral("SELECT %2 FROM %1%3")
                                               .arg(c->quoteName(u.table), c->quoteName(u.column),
                                                    where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
                                           u.keyValues);
            // Refused, or the other desk's value carried on (an action that moves a row as it is
            // at the write, such as a transfer's copy): not lost.
            // A total the press adds to keeps the other desk's part: its value plus the press's.
            bool numbers = false, otherNumber = false;
            const double nowNumber = now.isEmpty() ? 0 : now.value(0, 0).toString().toDouble(&numbers),
                         other = u.value.toString().toDouble(&otherNumber), added = u.is.toDouble() - u.was.toDouble();
            numbers = numbers && otherNumber;
            // A number mark only rises: one above the other desk's keeps it (the press gave a higher number).
            const bool mark = u.table.compare(QLatin1String("NumberMarks"), Qt::CaseInsensitive) == 0;
            const bool kept = !now.isEmpty()
                              && (now.value(0, 0).toString() == u.value.toString()
                                  || (numbers && (qFuzzyCompare(1 + nowNumber, 1 + other) || qFuzzyCompare(1 + nowNumber, 1 + other + added)))
                                  || (numbers && mark && nowNumber > other));
            if (!kept && (u.value.typeId() != QMetaType::QString || !holdsText(*c, u.value.toString())))
                return u.describe() + QStringLiteral(": written over");
        } else if (count() > referring) {
            return u.describe() + QStringLiteral(": written on a row that is gone");
        }
        return {};
    }

    // `turn`: the walks of another function take the windows in another share, so that the
    // longest windows' walks fall to different parts.
    static void windows(int turn)
    {
        QTest::addColumn<QString>("window");
        const QStringList names = shell::registeredWindows();
        for (int i = 0; i < names.size(); ++i)
            if (walkedHere(i + turn))
                QTest::newRow(qPrintable(names.at(i))) << names.at(i);
    }

    // The ways a walk puts values in: boxes put in, pick lists cancelled; picked; typed as a clerk types.
    struct WalkMode {
        bool pickFirst = false, typed = false;
        QString name;
    };
    static QList<WalkMode> walkModes()
    {
        return {{false, false, QStringLiteral("boxes put in")}, {true, false, QStringLiteral("picked")}, {true, true, QStringLiteral("typed")}};
    }
    struct Writer {
        int step = 0;       // its turn among the presses of its name
        QString press;
    };

    // One walk of the window on a fresh database; the hooks see each press.
    bool walkOnce(const QString &window, const std::function<void(int, const QString &)> &before,
                  const std::function<void(int, const QString &)> &after)
    {
        m_work.reset();
        c = &testdb::fresh();
        seed();
        m_work = std::make_unique<testsupport::WorkArea>();
        m_pressed.clear();
        m_ungated.clear();
        printing::ReportCapture prints;
        QPointer<QWidget> w = open(window);
        if (!w)
            return false;
        m_beforePress = before;
        m_afterPress = after;
        db::setUngatedWriteHook([this](const QString &sql) { m_ungated << sql; });
        pressEverything(w);
        db::setUngatedWriteHook({});
        shell::WriteGate::takeOutForTests(false);
        m_beforePress = {};
        m_afterPress = {};
        m_stop = false;
        delete w.data();
        m_work.reset();
        testsupport::closeViewers();
        return true;
    }

    // The presses that wrote in a walk of the window in `mode` (walked once for nothing first: what
    // a walk leaves outside the database, remembered choices, is then as each walk after it finds
    // it); a write the gate's hook refused, a press without its gate, told to `problems`. Every
    // press the walk made and every dialog it closed go to `reached`.
    std::optional<QList<Writer>> writersOf(const QString &window, const WalkMode &mode, QStringList &problems,
                                           QSet<QString> *reached = nullptr)
    {
        m_pickFirst = mode.pickFirst;
        m_typeAsClerk = mode.typed;
        if (!walkOnce(window, {}, {}))
            return std::nullopt;
        QList<Writer> writers;
        QByteArray last;
        qint64 mark = 0;
        qsizetype refused = 0;
        m_dialogs.clear();
        const bool opened = walkOnce(
            window,
            [&](int, const QString &) {
                if (last.isEmpty()) {
                    last = digest(*c);
                    mark = changeMark(*c);
                }
            },
            [&](int step, const QString &press) {
                // A write the hook refused is a press without its gate, not one that wrote nothing.
                if (m_ungated.size() > refused) {
                    problems << mode.name + QStringLiteral(", ") + press + QStringLiteral(": written outside the gate: ")
                                    + m_ungated.mid(refused).join(QLatin1String("; "));
                    refused = m_ungated.size();
                }
                if (changeMark(*c) == mark)
                    return;
                mark = changeMark(*c);
                if (const QByteArray now = digest(*c); now != last) {
                    writers << Writer{step, press};
                    last = now;
                }
            });
        if (!opened)
            return std::nullopt;
        if (reached) {
            for (auto p = m_pressed.cbegin(); p != m_pressed.cend(); ++p)
                reached->insert(p.key());
            for (const QString &dialog : std::as_const(m_dialogs))
                reached->insert(QStringLiteral("dialog/") + dialog);
        }
        return writers;
    }

    // Walks the window again up to the writer's press and has another desk cut the login just
    // before it, or while the first box or pick the press shows before it begins to write is open,
    // or as the first gate the press makes opens. Empty when the press wrote nothing; "asks
    // nothing" when it showed none before it wrote.
    enum class CutWhen { Before, WhileAsked, GateOpened };
    QString cutAt(const QString &window, const Writer &writer, const QString &cut, CutWhen when)
    {
        const bool whileAsked = when != CutWhen::Before;
        bool pressed = false, armed = false, cutDone = false;
        QByteArray before, after;
        QStringList ungated;
        qint64 begunAtPress = 0;
        auto cutNow = [&] {
            {
                const db::WritePass otherDesk;
                cutLogin(*testdb::second(), cut);
            }
            before = digest(*c);
            cutDone = true;
        };
        const auto cutIfArmed = [&] {
            if (armed && !cutDone && db::writesBegun() == begunAtPress)
                cutNow();
        };
        if (when == CutWhen::GateOpened)
            shell::WriteGate::setOpenedHookForTests(cutIfArmed);
        else
            m_onAsked = cutIfArmed;
        const bool opened = walkOnce(
            window,
            [&](int turn, const QString &name) {
                if (turn != writer.step || name != writer.press)
                    return;
                pressed = true;
                begunAtPress = db::writesBegun();
                if (whileAsked)
                    armed = true;
                else
                    cutNow();
            },
            [&](int turn, const QString &name) {
                if (turn != writer.step || name != writer.press)
                    return;
                m_stop = true;
                armed = false;
                after = digest(*c);
                ungated = m_ungated;
            });
        m_onAsked = {};
        shell::WriteGate::setOpenedHookForTests({});
        if (!opened)
            return QStringLiteral("the window did not open");
        if (!pressed)
            return QStringLiteral("the walk took another way");
        if (!cutDone && when == CutWhen::GateOpened)
            return QStringLiteral("it wrote with no gate opened before it");
        if (!cutDone)
            return QStringLiteral("asks nothing");
        if (!ungated.isEmpty())
            return QStringLiteral("written outside the gate: ") + ungated.join(QLatin1String("; "));
        if (after != before)
            return QStringLiteral("it wrote");
        return {};
    }

    // --- Every window the program opens, and every press of each in every mode ---
    //
    // From a window: its buttons (check boxes and radio buttons too, and a button that closes the
    // window: pressed like any other, the window opened again after it), its actions (menus, tool
    // bars), its shortcuts, the actions of each context menu it makes, a double-click on each
    // list's row, a drop on each control that takes one, and the keys a list or a box of it may
    // handle, alone and with Ctrl, Shift or Alt, as a keyboard sends them. Each press in each mode
    // the window has (a record window's browse, new and edit), the window opened again where a
    // press closed it, and what the press deferred run before the next; each window or dialog a
    // press opens walked the same way, once a kind, at any depth; a pick list shown as on a desk,
    // walked, and answered with a row, so that what follows the answer runs. The database is
    // compared before and after each press: a write begun outside the gate fails, and so does a
    // press that began a write or changed the database and is not on the window's floor (a press
    // listed as writing nothing among them).

    struct Press {
        QString name;
        std::function<void()> act;
        std::function<bool()> offered;      // still shown and enabled when the walk comes to it
        int tier = 0;                       // closingTier()
        QPointer<QAbstractItemView> list;   // the list it presses on
    };
    // A press under way: whether the database changed under it, before the windows it opened were
    // walked or after.
    struct Underway {
        bool changed = false;
    };
    QStringList m_reachFailures;        // what the walk of every press found
    QSet<QString> m_walkedKinds;        // the windows walked, by kind
    QStringList m_reachedKinds;         // every window a press opened, by kind
    QString m_rowWindow;                // the registered window the row walks (its own row walks another)
    QSet<QWidget *> m_modalsWalking;    // modal windows being walked, left open
    QSet<QDialog *> m_modalsTaken;      // modal windows shown by a press, to be walked and answered
    qint64 m_attributed = 0;            // writes begun so far that a press was charged with
    qsizetype m_ungatedTold = 0;        // of m_ungated, those told
    QList<Underway *> m_underway;       // the presses under way, one inside another
    qint64 m_lookedMark = 0;            // the database's change mark and digest when last looked at
    QByteArray m_lookedDigest;
    bool m_lookedAtPressEnd = false;    // and that was at the end of the walk's last press
    int m_pressesMade = 0;
    int m_cutsMade = 0;                 // presses of the login component made with the login cut
    bool m_cutting = false;             // and one under way
    QString m_menuChoice;               // the action of a context menu to press; empty: read them
    QStringList m_menuTexts;            // a context menu's actions, read

    // The window a control, an action or a shortcut belongs to: the nearest top-level window or
    // child window of a work area (a menu's, its owner's).
    static QWidget *ownerWindow(QObject *o)
    {
        for (QObject *p = o; p; p = p->parent()) {
            auto *w = qobject_cast<QWidget *>(p);
            if (!w || qobject_cast<QMenu *>(w))
                continue;
            if (qobject_cast<QMdiSubWindow *>(w) || w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                return w;
        }
        return nullptr;
    }
    // The windows open: the top-level ones shown, and those in each work area.
    static QList<QWidget *> openWindows()
    {
        QList<QWidget *> out;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || qobject_cast<QMenu *>(top) || top->windowType() == Qt::ToolTip || top->windowType() == Qt::Popup)
                continue;
            out << top;
            for (const QMdiArea *area : top->findChildren<QMdiArea *>())
                for (const QMdiSubWindow *sub : area->subWindowList())
                    if (sub->widget())
                        out << sub->widget();
        }
        return out;
    }
    static QString kindOf(const QWidget *w)
    {
        const QString registered = shell::registeredName(w);
        if (!registered.isEmpty())
            return registered;
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }
    static void closeWindow(QWidget *w)
    {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            delete sub;
        else if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
    }
    // A context menu shown: its actions read, or the chosen one pressed as a clerk presses it.
    void answerMenu(QMenu *menu)
    {
        QAction *chosen = nullptr;
        m_menuTexts.clear();
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || !a->isEnabled())
                continue;
            m_menuTexts << floorName(a->text());
            if (!m_menuChoice.isEmpty() && floorName(a->text()) == m_menuChoice)
                chosen = a;
        }
        if (!chosen) {
            menu->close();
            return;
        }
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    void requestMenu(QWidget *x)
    {
        emit x->customContextMenuRequested(x->rect().center());
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))      // shown with popup(), not exec()
            answerMenu(menu);
    }

    // Every press the window offers now, each under its name.
    QList<Press> pressesIn(QWidget *w)
    {
        QList<Press> out;
        QSet<QString> names;
        auto add = [&](QString name, std::function<void()> act, std::function<bool()> offered) {
            const QString base = floorName(name);
            name = base;
            for (int n = 2; names.contains(name); ++n)
                name = base + QStringLiteral("#%1").arg(n);
            names.insert(name);
            const int tier = closingTier(name);
            out << Press{name, std::move(act), std::move(offered), tier, {}};
        };
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (ownerWindow(b) != w || !b->isVisibleTo(w) || !b->isEnabled())
                continue;
            if (auto *tool = qobject_cast<QToolButton *>(b); tool && tool->defaultAction())
                continue;       // pressed as its action
            const QPointer<QAbstractButton> p = b;
            // A box is clicked twice, each a press: ticked and cleared, whichever it showed.
            for (int click = qobject_cast<QCheckBox *>(b) ? 2 : 1; click > 0; --click)
                add(pressName(b, b->text()), [p] {
                    if (p)
                        clickAsMouse(p);
                }, [p, w] { return p && p->isVisibleTo(w) && p->isEnabled(); });
        }
        for (QAction *a : w->findChildren<QAction *>()) {
            if (ownerWindow(a) != w || !a->isEnabled() || a->isSeparator() || a->menu())
                continue;
            const QPointer<QAction> p = a;
            add(pressName(a, a->text()), [p] {
                if (p)
                    p->trigger();
            }, [p] { return p && p->isEnabled(); });
        }
        for (QShortcut *k : w->findChildren<QShortcut *>()) {
            if (ownerWindow(k) != w || !k->isEnabled())
                continue;
            const QPointer<QShortcut> p = k;
            add(QStringLiteral("key/") + k->key().toString(), [p] {
                if (p)
                    emit p->activated();
            }, [p] { return p && p->isEnabled(); });
        }
        QList<QWidget *> widgets = w->findChildren<QWidget *>();
        widgets.prepend(w);
        static const QList<Qt::Key> keys{Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Return, Qt::Key_Escape, Qt::Key_F1, Qt::Key_F2,
                                         Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9,
                                         Qt::Key_F10, Qt::Key_F11, Qt::Key_F12};
        static const QList<Qt::KeyboardModifier> modifiers{Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier};
        for (QWidget *x : std::as_const(widgets)) {
            if (ownerWindow(x) != w || !x->isVisibleTo(w) || !x->isEnabled())
                continue;
            const QString name = x->objectName().isEmpty() ? QString::fromLatin1(x->metaObject()->className()) : x->objectName();
            const QPointer<QWidget> p = x;
            auto shown = [p, w] { return p && p->isVisibleTo(w) && p->isEnabled(); };
            const qsizetype pressesBefore = out.size();
            auto *onList = qobject_cast<QAbstractItemView *>(x) ? qobject_cast<QAbstractItemView *>(x)
                                                                 : qobject_cast<QAbstractItemView *>(x->parentWidget());
            // A list's row double-clicked, the chosen row or, where none is, the last.
            if (auto *list = qobject_cast<QAbstractItemView *>(x); list && !qobject_cast<QHeaderView *>(x) && list->model()
                && list->model()->rowCount() > 0) {
                const QPointer<QAbstractItemView> l = list;
                add(QStringLiteral("dclick/") + name, [l] {
                    if (l && l->model() && l->model()->rowCount() > 0)
                        doubleClick(l, l->currentIndex().isValid() ? l->currentIndex() : l->model()->index(l->model()->rowCount() - 1, 0));
                }, shown);
            }
            if (x->acceptDrops())
                add(QStringLiteral("drop/") + name, [p] {
                    if (p)
                        dropOn(p);
                }, shown);
            if (x->contextMenuPolicy() == Qt::CustomContextMenu) {
                m_menuChoice.clear();
                m_menuTexts.clear();
                requestMenu(x);
                for (const QString &text : QStringList(m_menuTexts))
                    add(QStringLiteral("menu/") + name + QLatin1Char('/') + text, [this, p, text] {
                        m_menuChoice = text;
                        if (p)
                            requestMenu(p);
                        m_menuChoice.clear();
                    }, shown);
            }
            if (x->contextMenuPolicy() == Qt::ActionsContextMenu)
                for (QAction *a : x->actions()) {
                    const QPointer<QAction> action = a;
                    if (a->isEnabled() && !a->isSeparator())
                        add(QStringLiteral("menu/") + name + QLatin1Char('/') + a->text(), [action] {
                            if (action)
                                action->trigger();
                        }, [action] { return action && action->isEnabled(); });
                }
            // The keys a list or a box, or the window, may handle (in its own key filter).
            const bool typedInto = x == w || qobject_cast<QAbstractItemView *>(x) || qobject_cast<QLineEdit *>(x)
                                   || qobject_cast<QComboBox *>(x) || qobject_cast<QTextEdit *>(x)
                                   || qobject_cast<QPlainTextEdit *>(x) || qobject_cast<QAbstractSpinBox *>(x);
            if (typedInto && (x == w || (x->focusPolicy() & Qt::TabFocus)))
                for (const Qt::KeyboardModifier modifier : modifiers)
                    for (const Qt::Key key : keys)
                        add(QStringLiteral("key/") + QKeySequence(QKeyCombination(modifier, key)).toString() + QLatin1Char('@') + name,
                            [p, key, modifier] {
                                if (!p)
                                    return;
                                p->setFocus();
                                QTest::keyClick(p, key, modifier);      // the modifier's own key pressed first, released last
                            },
                            shown);
            for (qsizetype i = pressesBefore; onList && i < out.size(); ++i)
                out[i].list = onList;
        }
        return out;
    }

    // The modes a window has: a record window's browse, new and edit; another's one.
    static QList<std::pair<int, QString>> modesOf(QWidget *w)
    {
        if (!dynamic_cast<RecordWindow *>(w))
            return {{-1, QString()}};
        // Browse again at the end: a list that was empty at first holds the records the entries
        // saved, for its presses on a row.
        return {{RecordWindow::Browse, QStringLiteral("browse")}, {RecordWindow::New, QStringLiteral("new")},
                {RecordWindow::Edit, QStringLiteral("edit")}, {RecordWindow::Browse, QStringLiteral("browse")}};
    }
    // The window brought to the mode as a clerk brings it (Close drops an entry; New; Edit), with
    // boxes filled in an entry; false where the window does not offer the mode now.
    bool intoMode(QWidget *w, int mode)
    {
        m_lookedAtPressEnd = false;
        auto *record = dynamic_cast<RecordWindow *>(w);
        if (!record || record->mode() == mode)
            return true;
        auto frameButton = [w](const char *name) {
            QAbstractButton *b = w->findChild<QAbstractButton *>(QLatin1String(name));
            return b && b->isVisibleTo(w) && b->isEnabled() ? b : nullptr;
        };
        if (record->mode() != RecordWindow::Browse)
            if (QAbstractButton *close = frameButton("cmd_Close"))
                clickAsMouse(close);
        if (record->mode() != RecordWindow::Browse)
            return false;
        if (QAbstractButton *b = frameButton(mode == RecordWindow::New ? "cmd_New" : "cmd_Edit"); b && mode != RecordWindow::Browse)
            clickAsMouse(b);
        if (record->mode() != mode)
            return false;
        typeIn(w);
        return true;
    }

    // Presses that close a window, or may: walked after the others, so that the rest are walked
    // in the window as it stood; those that answer it (Ok, Return: a dialog's caller goes on with
    // the answer) before those that leave it.
    static int closingTier(const QString &name)
    {
        static const QRegularExpression leaving(QStringLiteral("close|cancel|exit|^key/(.*\\+)?(esc|f4)(@|$)"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression answering(QStringLiteral("ok/|/ok|^key/(.*\\+)?(return|enter)(@|$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        return leaving.match(name).hasMatch() ? 2 : answering.match(name).hasMatch() ? 1 : 0;
    }
    // A button clicked as a mouse clicks it, the focus taken first (a window may ask where it is):
    // a box or a round button on its mark.
    static void clickAsMouse(QAbstractButton *b)
    {
        const bool marked = qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, marked ? QPoint(qMin(b->width() / 2, 6), b->height() / 2) : b->rect().center());
    }
    static int modeOf(QWidget *w)
    {
        const auto *record = dynamic_cast<RecordWindow *>(w);
        return record ? record->mode() : -1;
    }
    // A list's row double-clicked as a mouse does it, in the first column it shows.
    static void doubleClick(QAbstractItemView *list, const QModelIndex &row)
    {
        for (int col = 0; col < list->model()->columnCount(row.parent()); ++col) {
            const QModelIndex at = row.siblingAtColumn(col);
            list->scrollTo(at);
            if (const QRect cell = list->visualRect(at); cell.isValid() && list->viewport()->rect().contains(cell.center())) {
                // Press, release, the second press (which the window system makes a double-click), release.
                const QPointer<QWidget> into = list->viewport();
                QTest::mousePress(into, Qt::LeftButton, {}, cell.center());
                if (into)
                    QTest::mouseRelease(into, Qt::LeftButton, {}, cell.center());
                if (into)
                    QTest::mouseDClick(into, Qt::LeftButton, {}, cell.center());
                if (into)
                    QTest::mouseRelease(into, Qt::LeftButton, {}, cell.center());
                return;
            }
        }
    }
    // A drop as a mouse makes it: the text "1", and on a list one of its own rows, dragged onto its
    // last row; entered, moved over and dropped, each only where the one before was taken.
    static void dropOn(QWidget *x)
    {
        QMimeData data;
        QPoint at = x->rect().center();
        auto *list = qobject_cast<QAbstractItemView *>(x);
        if (!list)
            list = qobject_cast<QAbstractItemView *>(x->parentWidget());
        if (list && list->model() && list->model()->rowCount() > 0) {
            const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
            if (const std::unique_ptr<QMimeData> row{list->model()->mimeData({last})})
                for (const QString &format : row->formats())
                    data.setData(format, row->data(format));
            if (const QRect cell = list->visualRect(last); x == list->viewport() && cell.isValid())
                at = cell.center();
        }
        data.setText(QStringLiteral("1"));
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(x, &enter);
        if (!enter.isAccepted())
            return;
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(x, &move);
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(x, &leave);
            return;
        }
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(x, &drop);
    }

    // Every press of the window in each of its modes. `reopen` opens it again where a press closed
    // it (null: a press that closes it ends its walk).
    void walkWindow(QPointer<QWidget> w, const QString &kind, const std::function<QWidget *()> &reopen)
    {
        m_walkedKinds.insert(kind);
        const QString outerWindow = m_window;
        m_window = kind;
        auto alive = [&] {
            if ((!w || !w->isVisible()) && reopen) {
                m_lookedAtPressEnd = false;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                w = reopen();
                toldUngated(kind, QStringLiteral("opened again"));
            }
            return w && w->isVisible();
        };
        QHash<int, QSet<QString>> doneIn, onEmptyListIn;     // by mode: the presses made, those made on an empty list
        for (const auto &[mode, modeName] : modesOf(w)) {
            // The presses offered, the window brought back to the mode where a press left it: a
            // press another turns on (Save after Edit) is walked too. Those offered when the window
            // was read are pressed in turn while it stays open in the mode; a closing one only
            // once the window, read again, offers no other. A press made on an empty list is
            // made again where the mode comes again.
            const bool again = doneIn.contains(mode);
            QSet<QString> &done = doneIn[mode];
            done.subtract(onEmptyListIn[mode]);
            onEmptyListIn[mode].clear();
            bool pressedAny = true;
            while (pressedAny && alive() && intoMode(w, mode)) {
                pressedAny = false;
                chooseRows(w);
                QList<Press> presses = pressesIn(w);
                // Where the mode comes again, the presses on a list first: another may empty it.
                std::stable_sort(presses.begin(), presses.end(), [again](const Press &a, const Press &b) {
                    return a.tier != b.tier ? a.tier < b.tier : again && a.list && !b.list;
                });
                const int inMode = modeOf(w);
                int tier = -1;
                for (const Press &p : std::as_const(presses)) {
                    if (done.contains(p.name))
                        continue;
                    if (tier >= 0 && p.tier > tier)
                        break;
                    if (!p.offered())
                        continue;
                    tier = p.tier;
                    done.insert(p.name);
                    if (p.list && p.list->model() && p.list->model()->rowCount() == 0)
                        onEmptyListIn[mode].insert(p.name);
                    pressedAny = true;
                    pressOnce(w, kind, modeName, p);
                    if (!w || !w->isVisible() || modeOf(w) != inMode)
                        break;
                    chooseRows(w);
                }
            }
        }
        m_window = outerWindow;
    }

    // Whether the database holds other rows than when it was last looked at (its digest read only
    // where its change mark moved).
    bool databaseChanged()
    {
        const qint64 mark = changeMark(*c);
        if (mark == m_lookedMark)
            return false;
        m_lookedMark = mark;
        const QByteArray now = digest(*c);
        if (now == m_lookedDigest)
            return false;
        m_lookedDigest = now;
        return true;
    }
    // The database looked at: a change since is the press's under way (whose window is being
    // walked), or, between the walk's presses, no press's.
    void lookAtDatabase()
    {
        if (databaseChanged() && !m_underway.isEmpty())
            m_underway.last()->changed = true;
    }

    // An administrator's press of the login component that writes (no cut walk reaches those
    // windows), pressed first with the desk's login cut on another desk just before it, each cut in
    // turn: it writes nothing. The login is put back for the press as the walk makes it. (A login's
    // own password is changed whatever its rights; its cuts are tried where it is built.)
    void pressCut(const QPointer<QWidget> &w, const QString &kind, const QString &where, const Press &press)
    {
        lookAtDatabase();
        const qint64 begun = db::writesBegun();
        const QString cut = loginCuts().at(m_cutsMade++ % loginCuts().size());
        const std::unique_ptr<db::Connection> other = testdb::second();
        const Recordset kept = loginRow(*other);
        {
            const db::WritePass otherDesks;        // another program's, where the program refuses writes no pass opened
            cutLogin(*other, cut);
        }
        databaseChanged();      // the cut is the other desk's
        m_cutting = true;
        try {
            press.act();
        } catch (const std::exception &e) {
            m_reachFailures << where + QStringLiteral(", the login ") + cut + QStringLiteral(": an error no window caught: ")
                                   + QString::fromLocal8Bit(e.what());
        }
        settle(w);
        m_cutting = false;
        if (databaseChanged())
            m_reachFailures << where + QStringLiteral(", the login ") + cut + QStringLiteral(" on another desk just before it: it wrote");
        {
            const db::WritePass otherDesks;
            putBackLogin(*other, kept);
        }
        // Shown again as its menu shows it: the refusal left it empty.
        if (kind == QLatin1String("frm_Users"))
            KelvoSecurity::instance().UsersForm();
        else
            KelvoSecurity::instance().GroupsForm();
        databaseChanged();
        m_attributed += db::writesBegun() - begun;      // the other desk's, and the press's refused: not the window's opener's
    }

    void pressOnce(const QPointer<QWidget> &w, const QString &kind, const QString &modeName, const Press &press)
    {
        const QList<QWidget *> before = openWindows();
        // Looked at as the press before ended, at the same depth: the row a walk chose since is
        // part of this press, as a clerk's click on it would be.
        if (!m_underway.isEmpty() || !m_lookedAtPressEnd)
            lookAtDatabase();
        const QString where = kind + (modeName.isEmpty() ? QString() : QStringLiteral(" in ") + modeName + QStringLiteral(" mode"))
                              + QStringLiteral(", ") + press.name;
        if ((kind == QLatin1String("frm_Users") || kind == QLatin1String("frm_Groups")) && openedFloorOf(kind).contains(press.name)
            && !m_cutting) {
            pressCut(w, kind, where, press);
            if (!w || !w->isVisible())
                return;
        }
        Underway underway;
        m_underway << &underway;
        const qint64 begun = db::writesBegun(), attributed = m_attributed;
        // The window's buttons the press clicked on its way (a key that presses the default button):
        // it writes as they write.
        QStringList clicked{press.name};
        QList<QMetaObject::Connection> watching;
        if (w)
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                if (ownerWindow(b) == w)
                    watching << connect(b, &QAbstractButton::clicked, this, [&clicked, b] { clicked << floorName(pressName(b, b->text())); });
        ++m_pressesMade;
        try {
            press.act();
        } catch (const std::exception &e) {
            m_reachFailures << where + QStringLiteral(": an error no window caught: ") + QString::fromLocal8Bit(e.what());
        }
        for (const QMetaObject::Connection &watch : std::as_const(watching))
            disconnect(watch);
        // What it deferred, judged as a press of its own.
        lookAtDatabase();
        const qint64 deferredFrom = db::writesBegun();
        Underway deferred;
        m_underway << &deferred;
        settle(w);
        lookAtDatabase();
        m_underway.removeLast();
        const qint64 deferredWrites = db::writesBegun() - deferredFrom;
        // The windows it opened, each walked where its kind was not.
        QList<QPointer<QWidget>> opened;
        for (QWidget *x : openWindows())
            if (!before.contains(x))
                opened << x;
        for (const QPointer<QWidget> &x : std::as_const(opened))
            if (x)
                walkOpened(x);
        lookAtDatabase();
        m_underway.removeLast();
        m_lookedAtPressEnd = true;
        const qint64 own = db::writesBegun() - begun - (m_attributed - attributed) - deferredWrites;
        m_attributed += own + deferredWrites;
        const bool wrote = own > 0 || underway.changed;
        const QString what = own > 0 ? QStringLiteral("began a write") : QStringLiteral("changed the database");
        const bool onFloor = std::any_of(clicked.cbegin(), clicked.cend(), [&](const QString &name) {
            return floorOf(kind).contains(name) || openedFloorOf(kind).contains(name);
        });
        if (!m_ungated.isEmpty() && m_ungated.size() > m_ungatedTold) {
        } else if ((deferredWrites > 0 || deferred.changed) && !floorOf(kind).contains(deferredName(press.name))
                   && !openedFloorOf(kind).contains(deferredName(press.name))) {
            m_reachFailures << deferredName(where) + QStringLiteral(": ")
                               + (deferredWrites > 0 ? QStringLiteral("began a write") : QStringLiteral("changed the database"))
                               + QStringLiteral(" after the press (in what it deferred or in a timer of its window), but is not on the floor");
        }
        if (toldUngated(kind, press.name, where)) {
        } else if (wrote && opensAWindowThatWrites(kind, press.name)) {
            qInfo("%s: %s of the window it opened", qPrintable(where), qPrintable(what));
        } else if (wrote && !onFloor) {
            m_reachFailures << where + QStringLiteral(": ") + what
                               + (isQuiet(kind, press.name) ? QStringLiteral(", but is listed as writing nothing")
                                                            : QStringLiteral(", but is not on the floor"));
        }
    }

    // A write begun outside the gate since the last told, told as the press's (or the opening's).
    bool toldUngated(const QString &kind, const QString &press, const QString &where = {})
    {
        if (m_ungated.size() <= m_ungatedTold)
            return false;
        const QString line = (where.isEmpty() ? kind + QStringLiteral(", ") + press : where) + QStringLiteral(": written outside the gate: ")
                             + m_ungated.mid(m_ungatedTold).join(QLatin1String("; "));
        m_reachFailures << line;
        m_ungatedTold = m_ungated.size();
        return true;
    }
    // Each list's last row chosen, where none is, as a clerk chooses the row a press acts on (the
    // newest: the first may be one a press refuses, such as the desk's own login).
    static void chooseRows(QWidget *w)
    {
        for (QAbstractItemView *list : w->findChildren<QAbstractItemView *>())
            if (ownerWindow(list) == w && list->isVisibleTo(w) && list->model() && list->model()->rowCount() > 0
                && !list->currentIndex().isValid() && !qobject_cast<QComboBox *>(list->parentWidget()))
                list->setCurrentIndex(list->model()->index(list->model()->rowCount() - 1, 0));
    }

    // A window a press opened: walked once a kind (one the program registers has its own row),
    // then closed.
    void walkOpened(QPointer<QWidget> x)
    {
        const QString kind = kindOf(x);
        if (!m_reachedKinds.contains(kind))
            m_reachedKinds << kind;
        const bool ownRow = shell::isWindowRegistered(kind) && kind != m_rowWindow;
        if (!ownRow && !m_walkedKinds.contains(kind))
            walkWindow(x, kind, {});
        if (x && x->isVisible())
            closeWindow(x);
    }

    // A modal window shown where its caller waits for it (a search, a pick list, a login
    // component's dialog): walked once a kind while its caller waits, then answered where the walk
    // left it open: a pick list with a row, as a clerk picks, another dialog cancelled. Accepted
    // where the walk accepted it, for its caller to go on as after a clerk's Ok.
    int walkModal(QDialog *d, bool shownHere)
    {
        const QPointer<QDialog> p = d;
        const QString kind = kindOf(d);
        if (!m_reachedKinds.contains(kind))
            m_reachedKinds << kind;
        bool accepted = false;
        const QMetaObject::Connection seen = connect(d, &QDialog::accepted, this, [&accepted] { accepted = true; });
        if (!m_walkedKinds.contains(kind)) {
            m_modalsWalking.insert(d);
            if (shownHere)
                d->show();
            walkWindow(p.data(), kind, shownHere ? std::function<QWidget *()>([p] {
                if (p)
                    p->show();
                return p.data();
            })
                                                 : std::function<QWidget *()>());
            m_modalsWalking.remove(d);
        }
        if (auto *list = qobject_cast<picklist::PickListDialog *>(p.data()); list && list->isVisible())
            pickARow(list);
        disconnect(seen);
        if (p && p->isVisible())
            p->reject();
        return accepted ? QDialog::Accepted : QDialog::Rejected;
    }
    // A pick list answered as a clerk answers it: its first row shown, double-clicked.
    static void pickARow(picklist::PickListDialog *list)
    {
        QTableView *grid = list->grid();
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (!grid->isRowHidden(row)) {
                doubleClick(grid, grid->model()->index(row, 0));
                return;
            }
    }
    // A modal dialog a press showed (exec), walked and answered from the event loop it waits in.
    // One the walk showed itself (the login, to log on) is the walk's.
    void takeModal(QDialog *d)
    {
        if (m_modalsWalking.contains(d) || m_modalsTaken.contains(d) || m_underway.isEmpty())
            return;
        m_modalsTaken.insert(d);
        const QPointer<QDialog> p = d;
        QTimer::singleShot(0, d, [this, p] {
            if (p && p->isVisible())
                walkModal(p, false);
            m_modalsTaken.remove(p.data());
        });
    }

    // The walk of every press set up: modal windows walked, context menus answered, the login
    // component's dialogs walked where the program waits for them.
    void startReach()
    {
        m_reachFailures.clear();
        m_walkedKinds.clear();
        m_reachedKinds.clear();
        m_modalsWalking.clear();
        m_modalsTaken.clear();
        m_attributed = 0;
        m_ungated.clear();
        m_ungatedTold = 0;
        m_underway.clear();
        m_lookedMark = changeMark(*c);
        m_lookedDigest = digest(*c);
        m_lookedAtPressEnd = false;
        m_pressesMade = 0;
        m_cutsMade = 0;
        m_cutting = false;
        // Each modal dialog a press shows taken as soon as it is shown; one the watch finds first,
        // then; any other closed.
        walkseed::keepDialog() = [this](QWidget *modal) {
            auto *d = qobject_cast<QDialog *>(modal);
            if (!d || m_underway.isEmpty())
                return m_modalsWalking.contains(modal);
            takeModal(d);
            return true;
        };
        auto *shown = new ShownDialogs([this](QDialog *d) { takeModal(d); }, this);
        shown->setObjectName(QStringLiteral("walkShownDialogs"));
        // Pick lists shown as on a desk.
        picklist::setHook({});
        KelvoSecurity::instance().setModalHook([this](QDialog *d) { return walkModal(d, true); });
        auto *menus = new QTimer(this);
        menus->setObjectName(QStringLiteral("walkMenus"));
        connect(menus, &QTimer::timeout, this, [this] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                answerMenu(menu);
        });
        menus->start(10);
        db::setUngatedWriteHook([this](const QString &sql) { m_ungated << sql; });
    }
    void endReach()
    {
        db::setUngatedWriteHook({});
        delete findChild<QObject *>(QStringLiteral("walkShownDialogs"));
        answerPickLists();
        walkseed::keepDialog() = {};
        KelvoSecurity::instance().setModalHook({});
        delete findChild<QTimer *>(QStringLiteral("walkMenus"));
    }

    // Pick lists answered, without their window, with a row where the walk asks it, else cancelled.
    void answerPickLists()
    {
        picklist::setHook([this](const picklist::Request &request, const Recordset &rows) {
            if (m_onAsked)
                m_onAsked();
            return m_pickFirst ? walkseed::firstRow(request, rows, m_lines) : picklist::Result();
        });
    }

    // The program as a desk starts it, logged on by an administrator with every right: its main
    // window, once it has opened the board.
    frm_Main *startProgram(std::unique_ptr<shell::Program> &program)
    {
        m_work.reset();
        {
            // A database that no one has logged on to yet, as a desk first finds it: the program
            // sets up its administrator only where there is no login.
            const db::WritePass setUp;
            c->exec("DELETE FROM LoginInfo");
            logins::createAdministrator(*c, QStringLiteral("admin"), QStringLiteral("walk-pass"));
            walkseed::seedFor(c, QStringLiteral("frm_LoginInfo"));     // another login, for the administrator's windows
        }
        startReach();
        auto &sec = KelvoSecurity::instance();
        sec.reset();
        sec.setQuitHandler([] {});
        sec.useConnection(c);
        frm_Main::setEndProgramHandler([] {});
        program = std::make_unique<shell::Program>();
        if (!program->start())
            return nullptr;
        // The login's own window walked first, then the administrator logged on.
        QDialog *login = qobject_cast<QDialog *>(sec.LoginForm());
        walkModal(login, true);
        // The walk's presses failed to log on many times: a clerk logs on once the wait they
        // brought is over.
        sec.setClock([] { return QDateTime::currentMSecsSinceEpoch() + 3600 * 1000; });
        login = qobject_cast<QDialog *>(sec.LoginForm());
        login->show();
        login->findChild<QLineEdit *>(QStringLiteral("txt_LoginName"))->setText(QStringLiteral("admin"));
        login->findChild<QLineEdit *>(QStringLiteral("txt_Password"))->setText(QStringLiteral("walk-pass"));
        login->findChild<QAbstractButton *>(QStringLiteral("cmd_OK"))->click();
        frm_Main *main = program->mainWindow();
        {
            const db::WritePass setUp;
            c->exec("UPDATE LoginInfo SET RightsString = ? WHERE LoginId = ?", {letters({true, true, true, true, true}), sec.LoginID()});
        }
        if (!main->isVisible())
            return nullptr;
        main->activateWindow();
        // The board opens at the main window's first activation.
        return QTest::qWaitFor([main] { return main->firstActivationDone(); }, testsupport::readyWithin) ? main : nullptr;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);      // a backup pressed goes to the test's folder
        testsupport::keepSettingsIn(settingsDir);
        registerProgramWindows();
        shell::registerShellWindows();
        {
            // The program started as on a desk, up to its login: every window it registers on the
            // way is walked too.
            c = &testdb::fresh();
            testdb::asFixture([&] { logins::createAdministrator(*c, QStringLiteral("admin"), QStringLiteral("walk-pass")); });
            auto &sec = KelvoSecurity::instance();
            sec.setQuitHandler([] {});
            sec.useConnection(c);
            MessageAnswerer answers;
            shell::Program program;
            QVERIFY2(program.start(), qPrintable(answers.texts().join(QLatin1String(" / "))));
            sec.LoginForm()->hide();
            sec.reset();
        }
        testdb::guardAsTheProgram();      // the program's end above took its guard off
        // Pick lists answered where the walk asks it, else cancelled; printers and files cancelled;
        // any other modal window closed, and named.
        answerPickLists();
        walkseed::cancelDialogs(this, [this](QWidget *modal) { m_dialogs << QString::fromLatin1(modal->metaObject()->className()); });
        const QSettings desk;
        for (const QString &key : desk.allKeys())
            m_deskSettings.insert(key, desk.value(key));
    }
    void init()
    {
        // The desk's settings as the first walk found them: a press that keeps a choice there (the
        // message window's direct send, which writes no row) must not change a later walk's window.
        QSettings desk;
        desk.clear();
        for (auto kept = m_deskSettings.cbegin(); kept != m_deskSettings.cend(); ++kept)
            desk.setValue(kept.key(), kept.value());
        // Every row, the first too, walks under the program's guard.
        QVERIFY(db::guardingWrites());
        c = &testdb::fresh();
        seed();
        m_work = std::make_unique<testsupport::WorkArea>();
        m_ungated.clear();
        m_dialogs.clear();
        m_pickFirst = false;
        m_pressed.clear();
        m_stop = false;
    }
    void cleanup()
    {
        db::setUngatedWriteHook({});
        m_work.reset();
        testsupport::closeViewers();
        testdb::guardAsTheProgram();      // a program a walk started and ended took its guard off
    }

    // Each window with each cut: one row a cut keeps a row's time within the function limit.
    void cutLoginWritesNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("cut");
        const QStringList names = shell::registeredWindows();
        for (int i = 0; i < names.size(); ++i)
            for (const QString &cut : loginCuts())
                if (walkedHere(i))
                    QTest::addRow("%s, %s", qPrintable(names.at(i)), qPrintable(cut)) << names.at(i) << cut;
    }
    void cutLoginWritesNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, cut);
        if (window == QLatin1String("frm_RestoreDB") && cut == QLatin1String("rights cut"))
            QSKIP("the restore window's one right, to open it, is the right to restore");
        const Recordset granted = loginRow(*c);
        {
            printing::ReportCapture prints;
            m_work = std::make_unique<testsupport::WorkArea>();
            QPointer<QWidget> w = open(window);
            QVERIFY2(w, "the window did not open");
            {
                const db::WritePass otherDesk;
                cutLogin(*testdb::second(), cut);
            }
            const QByteArray before = digest(*c);
            db::setUngatedWriteHook([this](const QString &sql) { m_ungated << sql; });
            const QStringList messages = pressEverything(w);
            db::setUngatedWriteHook({});
            m_work.reset();
            testsupport::closeViewers();
            QVERIFY2(m_ungated.isEmpty(), qPrintable(cut + QLatin1Char('\n') + m_ungated.join(QLatin1String("\n"))));
            QVERIFY2(digest(*c) == before, qPrintable(cut + QLatin1Char('\n') + messages.join(QLatin1String("\n"))));
            // The login as it was, for the next cut.
            testdb::asFixture([&] { putBackLogin(*c, granted); });
        }
        if (!m_dialogs.isEmpty())
            qInfo("closed unanswered: %s", qPrintable(m_dialogs.join(QLatin1String(", "))));
    }

    // The floor names every registered window, and only those, and each press it lists is a
    // control or an action of that window; every other press the window offers is on the list of
    // presses that write nothing.
    void theFloorListsEveryWindowsWritingPresses()
    {
        if (!walkedHere(0))
            QSKIP("checked by the first of the walks' programs");
        QStringList wrong;
        QStringList listed;
        for (const auto &[window, presses] : writingPresses()) {
            listed << window;
            if (!shell::registeredWindows().contains(window)) {
                wrong << window + QStringLiteral(": on the floor, not registered");
                continue;
            }
            QPointer<QWidget> w = open(window);
            if (!w) {
                wrong << window + QStringLiteral(": did not open");
                continue;
            }
            for (const QString &press : presses) {
                // By its name and caption; the frame's New is captioned Save or Update as it writes.
                const QString object = press.section(QLatin1Char('/'), 0, 0), caption = press.section(QLatin1Char('/'), 1);
                const QList<QObject *> found = w->findChildren<QObject *>(object);
                if (std::none_of(found.cbegin(), found.cend(), [&](const QObject *o) {
                        const auto *b = qobject_cast<const QAbstractButton *>(o);
                        const auto *a = qobject_cast<const QAction *>(o);
                        const QString text = floorName(b ? b->text() : a ? a->text() : QString());
                        return (b || a)
                               && (text == caption
                                   || (object == QLatin1String("cmd_New") && (caption == QLatin1String("Save") || caption == QLatin1String("Update"))));
                    }))
                    wrong << window + QStringLiteral(", ") + press + QStringLiteral(": no such press");
            }
            for (const QString &press : pressesOf(w))
                if (!presses.contains(press) && !isQuiet(window, press))
                    wrong << window + QStringLiteral(", ") + press + QStringLiteral(": on neither the floor nor the list of presses that write nothing");
            delete w.data();
        }
        for (const QString &window : shell::registeredWindows())
            if (!listed.contains(window))
                wrong << window + QStringLiteral(": registered, without a row on the floor");
        QVERIFY2(wrong.isEmpty(), qPrintable(told(wrong)));
    }

    void everyWriteGoesThroughTheGate_data() { windows(1); }
    void everyWriteGoesThroughTheGate()
    {
        QFETCH(QString, window);
        printing::ReportCapture prints;
        QPointer<QWidget> w = open(window);
        QVERIFY2(w, "the window did not open");
        const QByteArray before = digest(*c);
        db::setUngatedWriteHook([this](const QString &sql) { m_ungated << sql; });
        pressEverything(w);
        db::setUngatedWriteHook({});
        m_work.reset();
        QVERIFY2(m_ungated.isEmpty(), qPrintable(m_ungated.join(QLatin1String("\n"))));
        if (digest(*c) != before)
            qInfo("%s wrote through the gate", qPrintable(window));
    }

    // Each press that writes, walked again with the gate taken out of it alone (its gate opens
    // without reading the rights and holds no pass): the walk finds it, on each engine. The
    // presses are found by walking the window as the walks above do (boxes put in; pick lists
    // answered; typed as a clerk types), so a writer added later is tried too; every press of the
    // window's floor must be among them, every press found writing must be on the floor, every
    // press or dialog the walks reach is on the floor or on the list of presses that write
    // nothing, and a press whose write the gate's hook refused while they were looked for (a press
    // without its gate) fails the walk.
    void takingTheGateOutOfAnyWriterFailsTheWalk_data() { windows(2); }
    void takingTheGateOutOfAnyWriterFailsTheWalk()
    {
        QFETCH(QString, window);
        QStringList unnoticed;
        QStringList floor = floorOf(window);
        int found = 0;
        QSet<QString> reached;      // every press a walk made, and every dialog it closed
        for (const WalkMode &mode : walkModes()) {
            const std::optional<QList<Writer>> writers = writersOf(window, mode, unnoticed, &reached);
            QVERIFY2(writers, "the window did not open");
            for (const Writer &writer : *writers) {
                bool pressed = false;
                QVERIFY(walkOnce(
                    window,
                    [&](int turn, const QString &name) {
                        if (turn == writer.step && name == writer.press) {
                            pressed = true;
                            shell::WriteGate::takeOutForTests(true);
                        }
                    },
                    [&](int turn, const QString &name) {
                        shell::WriteGate::takeOutForTests(false);
                        m_stop = m_stop || (turn == writer.step && name == writer.press);
                    }));
                if (!pressed)
                    unnoticed << mode.name + QStringLiteral(", ") + writer.press + QStringLiteral(": the walk took another way");
                else if (m_ungated.isEmpty())
                    unnoticed << mode.name + QStringLiteral(", ") + writer.press + QStringLiteral(": its gate taken out, the walk found nothing");
                if (!floorOf(window).contains(floorName(writer.press)))
                    unnoticed << mode.name + QStringLiteral(", ") + writer.press
                                     + (isQuiet(window, writer.press) ? QStringLiteral(": writes, but listed as writing nothing")
                                                                      : QStringLiteral(": writes, but is not on the floor"));
            }
            found += int(writers->size());
            for (const Writer &writer : *writers)
                floor.removeAll(floorName(writer.press));
        }
        for (const QString &press : std::as_const(floor))
            if (notWalkedYet(window, press))
                qInfo("%s, %s: not walked yet", qPrintable(window), qPrintable(press));
            else
                unnoticed << press + QStringLiteral(": writes, but no walk found it writing");
        for (const QString &press : floorOf(window))
            if (notWalkedYet(window, press) && !floor.contains(press))
                unnoticed << press + QStringLiteral(": found writing, but listed as not walked yet");
        for (const QString &press : std::as_const(reached))
            if (!floorOf(window).contains(floorName(press)) && !isQuiet(window, press))
                unnoticed << press + QStringLiteral(": reached by the walk, on neither the floor nor the list of presses that write nothing");
        m_ungated.clear();
        QVERIFY2(unnoticed.isEmpty(), qPrintable(window + QLatin1String(": ") + told(unnoticed)));
        qInfo("%s: %d presses wrote, each found with its gate taken out", qPrintable(window), found);
    }

    // Each press of the floor, reached as the walk above reaches it writing (values picked and
    // typed), walked again with another desk cutting the login just before the press, and again
    // while the question or pick the press asks before it writes is open: the press writes
    // nothing; a failure names the press and the cut.
    void cuttingTheLoginAtAnyWriterWritesNothing_data() { windows(3); }
    void cuttingTheLoginAtAnyWriterWritesNothing()
    {
        QFETCH(QString, window);
        QStringList failures, notReached;
        QStringList floor = floorOf(window);
        int cuts = 0;
        for (const WalkMode &mode : walkModes()) {
            if (floor.isEmpty())
                break;
            QStringList ignored;
            const std::optional<QList<Writer>> writers = writersOf(window, mode, ignored);
            QVERIFY2(writers, "the window did not open");
            for (const Writer &writer : *writers) {
                if (!floor.contains(floorName(writer.press)))
                    continue;       // found once, in the first way that reaches it
                floor.removeAll(floorName(writer.press));
                ++cuts;
                for (const CutWhen when : {CutWhen::Before, CutWhen::WhileAsked, CutWhen::GateOpened}) {
                    // Just before the press, its rights are cut, as the login's row stays (a press
                    // that reads no rights writes); while it asks, and once its gate has read the
                    // rights when pressed (only the decision inside the write sees that cut), each
                    // cut in turn. The restore window's one right is to open it: its rights are
                    // never cut alone.
                    const QString cut = when == CutWhen::Before ? loginCuts().at(0) : loginCuts().at((cuts + int(when)) % 3);
                    const QString what = window == QLatin1String("frm_RestoreDB") && cut == loginCuts().at(0) ? loginCuts().at(1) : cut;
                    const QString failure = cutAt(window, writer, what, when);
                    if (failure == QLatin1String("asks nothing"))
                        qInfo("%s, %s: asks nothing before it writes", qPrintable(window), qPrintable(writer.press));
                    else if (!failure.isEmpty())
                        failures << mode.name + QStringLiteral(", ") + writer.press + QStringLiteral(", the login ") + what
                                        + (when == CutWhen::WhileAsked   ? QStringLiteral(" while its question was open")
                                           : when == CutWhen::GateOpened ? QStringLiteral(" once its gate had opened")
                                                                         : QStringLiteral(" just before it"))
                                        + QStringLiteral(": ") + failure;
                }
            }
        }
        for (const QString &press : std::as_const(floor))
            if (!notWalkedYet(window, press))
                notReached << press + QStringLiteral(": no walk reached it writing, to cut the login at it");
        QVERIFY2(failures.isEmpty() && notReached.isEmpty(), qPrintable(window + QLatin1String(": ") + told(failures + notReached)));
    }

    // Each press that wrote, walked again with another desk deleting a row it referred to (one that
    // no other row referred to, so the delete rules let it go), or changing a column of a row it
    // rewrote, just before it: the press writes on no row that is gone and over no other desk's
    // value. The presses are found by walking the window, so a
    // window registered later, or a new way of writing, is tried without a new row here.
    void everyRowReferredToOrRewrittenIsCheckedAtTheWrite_data() { windows(4); }
    void everyRowReferredToOrRewrittenIsCheckedAtTheWrite()
    {
        QFETCH(QString, window);
        if (window == QLatin1String("frm_RestoreDB"))
            QSKIP("a restore puts back every row of its backup, whatever another desk wrote since");
        m_pickFirst = true;
        const QList<Undercut> undercuts = undercutsOf(window);
        if (undercuts.isEmpty())
            qInfo("%s: no press wrote a row that another desk could undercut", qPrintable(window));
        QStringList failures;
        for (const Undercut &u : undercuts) {
            const QString failure = tryUndercut(window, u);
            if (!failure.isEmpty())
                failures << failure;
            else
                qInfo("held: %s", qPrintable(u.describe()));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // Every window the program can open, each press of it in each of its modes: the main window
    // (its menus and tool bar, and the login component's windows they open), every window
    // registered, and every window or dialog a press of them opens. No press writes outside the
    // gate, and none but those of the floor begins a write.
    void everyPressOfEveryWindowInEveryMode_data()
    {
        QTest::addColumn<QString>("window");
        QStringList names = shell::registeredWindows();
        names.prepend(QStringLiteral("frm_Main"));
        for (int i = 0; i < names.size(); ++i)
            if (walkedHere(i + 5))
                QTest::newRow(qPrintable(names.at(i))) << names.at(i);
    }
    void everyPressOfEveryWindowInEveryMode()
    {
        QFETCH(QString, window);
        printing::ReportCapture prints;
        std::unique_ptr<shell::Program> program;
        QPointer<QWidget> w;
        m_rowWindow = window;
        std::optional<MessageAnswerer> answers;     // Yes to every question
        if (window == QLatin1String("frm_Main")) {
            m_work.reset();     // its going takes the message hook
            answers.emplace();
            w = startProgram(program);
        } else {
            walkseed::seedFor(c, window);
            startReach();
            w = open(window, true);
            toldUngated(window, QStringLiteral("opening it"));
            answers.emplace();
        }
        const bool opened = w;
        if (w)
            walkWindow(w, window, [this, window]() -> QWidget * {
                if (window == QLatin1String("frm_Main"))
                    return nullptr;
                if (QWidget *hidden = shell::openWindow(window); hidden && !hidden->isVisible()) {
                    if (auto *sub = qobject_cast<QMdiSubWindow *>(hidden->parentWidget()))
                        delete sub;
                    else
                        delete hidden;
                }
                QWidget *again = shell::showWindow(window);
                if (again)
                    testsupport::runQueued(again);
                return again;
            });
        endReach();
        if (window == QLatin1String("frm_Main")) {
            qInfo("reached from the main window: %s", qPrintable(m_reachedKinds.join(QLatin1String(", "))));
            program.reset();
            KelvoSecurity::instance().reset();
        }
        QVERIFY2(opened || window != QLatin1String("frm_Main"), "the program did not start, or waited 5 s for its main window's first activation");
        QVERIFY2(opened, "the window did not open");
        QVERIFY2(m_reachFailures.isEmpty(), qPrintable(window + QLatin1String(": ") + told(m_reachFailures)));
        qInfo("%s: %d presses, in %s", qPrintable(window), m_pressesMade, qPrintable(QStringList(m_walkedKinds.cbegin(), m_walkedKinds.cend()).join(QLatin1String(", "))));
    }
};

MARLO_DB_TEST_MAIN(TestWriters)
#include "tst_writers.moc"

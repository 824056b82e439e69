/*
 * Browses, edits and deletes rows of Employees together with the login of each, on top of the
 * record handling in RecordWindow. A move goes through navigateAndShow, which repositions m_nav
 * and has ShowRecord copy the employee and the login into the boxes; a save runs the other way,
 * from the boxes through entry() to the check and write functions in admin. ShowRecord also keeps
 * the login row it read in m_loginRead, and a later update or delete passes that row on, so it
 * must belong to the record on screen. The grid lists the same table through its own query and is
 * refilled after a load, save or delete.
 */
#include "frm_LoginInfo.h"
#include "ui_frm_LoginInfo.h"

#include "adminwindows.h"
#include "db.h"
#include "formhelpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

frm_LoginInfo::frm_LoginInfo(QWidget *parent) : RecordWindow(parent), ui(new Ui::frm_LoginInfo)
{
    ui->setupUi(this);
    // The status bar below is placed by hand from height() and width(), with no layout to move it,
    // so the window must keep its designed size.
    setFixedSize(size());
    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setGeometry(0, height() - 19, width(), 19);
    attachStatusBar(stb_Message);
    setRightsKey(QString::fromLatin1(MenuKey));
    setNavigationTable(QStringLiteral("Employees"), QStringLiteral("EmployeeID"));
    setFrameButtons(ui->cmd_New, ui->cmd_Edit, ui->cmd_Delete, ui->cmd_Close);
    setEscapeClicksClose(true);
    frameTexts().closeRefusalTitle = QStringLiteral("Save Validation");
    frameTexts().noRecordTitle = QStringLiteral("Out of Bound");
    frameTexts().editTitle = QStringLiteral("Edit Confirmation");
    frameTexts().cancelQuestion = QStringLiteral("Do you want to Cancel Current Operation");
    frameTexts().cancelTitle = QStringLiteral("Cancel Confirmation");
    frameTexts().cancelIcon = ui::Icon::Critical;

    admin::paintBackground(this, QStringLiteral("formGraphicsMedium3"));
    // The boxes are of different classes; the casts give the braced list one element type, without
    // which the loop would not compile.
    for (QWidget *box : {static_cast<QWidget *>(ui->txt_EmpCode), static_cast<QWidget *>(ui->txt_EmpName),
                         static_cast<QWidget *>(ui->Cbo_LoginType), static_cast<QWidget *>(ui->txt_LoginName),
                         static_cast<QWidget *>(ui->txt_Password)})
        admin::paintEntry(box, QColor(255, 255, 192));

    connect(ui->cmd_First, &QPushButton::clicked, this, [this] {
        navigateAndShow(nav::First);
        ui->Grid->setCurrentCell(0, 1);
        ui->Grid->scrollToTop();
    });
    connect(ui->cmd_Previous, &QPushButton::clicked, this, [this] { navigateAndShow(nav::Previous); });
    connect(ui->cmd_Next, &QPushButton::clicked, this, [this] { navigateAndShow(nav::Next); });
    // Rows count from 0, so with 12 employees the current cell goes to row 11. Setting it from
    // code emits no cellClicked, so the record is not navigated to a second time.
    connect(ui->cmd_Last, &QPushButton::clicked, this, [this] {
        navigateAndShow(nav::Last);
        ui->Grid->setCurrentCell(ui->Grid->rowCount() - 1, 1);
    });
    // Column 0 holds the EmployeeID, and navigateAndShow takes such a key in the same argument as
    // the nav constants.
    connect(ui->Grid, &QTableWidget::cellClicked, this, [this](int row) {
        if (QTableWidgetItem *key = ui->Grid->item(row, 0))
            navigateAndShow(key->text().toLongLong());
    });
    installEnterMovesFocus(this);
    SetupGrid();
    CenterForm(this);
}

frm_LoginInfo::~frm_LoginInfo() = default;

// ---- roles --------------------------------------------------------------------------------

void frm_LoginInfo::SetBaseQuery()
{
    m_nav.BaseSQL = QStringLiteral("SELECT     EmployeeID, EmployeeCode, EmployeeName FROM         Employees");
}

// State 0 opens the boxes and locks the grid, so that a click there cannot move to another record
// during an entry. State 1 does the reverse. State 2 blanks the boxes and leaves what is enabled
// alone.
void frm_LoginInfo::SetFieldState(int state)
{
    const QList<QWidget *> open = {ui->txt_EmpName, ui->Cbo_LoginType, ui->txt_LoginName, ui->txt_Password};
    switch (state) {
    case 0:
    case 1:
        for (QWidget *w : open)
            w->setEnabled(state == 0);
        ui->txt_EmpCode->setEnabled(false);      // the code is never typed
        ui->Grid->setEnabled(state == 1);
        break;
    case 2:                                      // the login type keeps its entry
        ui->txt_EmpCode->clear();
        ui->txt_EmpName->clear();
        ui->txt_LoginName->clear();
        ui->txt_Password->clear();
        break;
    default:
        break;
    }
}

// The move buttons work only while browsing and only when there are records. They are set after
// the base call, so this choice is the one that stands.
int frm_LoginInfo::SetMode(int mode)
{
    RecordWindow::SetMode(mode);
    const bool browse = mode == Browse, any = hasRecords();
    for (QPushButton *b : {ui->cmd_First, ui->cmd_Previous, ui->cmd_Next, ui->cmd_Last})
        b->setEnabled(browse && any);
    return mode;
}

void frm_LoginInfo::FirstLoad()
{
    setLoadingText(QStringLiteral("Please Wait while loading Previously Feeded data..."));
    // ShowRecord finds an employee's login type by searching this list, so it has to be filled
    // before a record is shown.
    FillLoginTypes();
    ui->Cbo_LoginType->setCurrentIndex(ui->Cbo_LoginType->count() ? 0 : -1);
    RecordWindow::FirstLoad();
    FillGrid();
}

void frm_LoginInfo::ShowRecord()
{
    // Blanking comes first, so an empty table or an employee without a login leaves no values of
    // the previous record behind.
    SetFieldState(2);
    showPosition(QStringLiteral("Record(s) : "));
    // Reset before the early return and the query, so that a failed read cannot leave another
    // employee's login row here for writeUpdate to use.
    m_loginRead = {};
    const Recordset &rs = m_nav.Rs;
    if (rs.rowCount() == 0)
        return;
    ui->txt_EmpCode->setText(rs.value(0, QStringLiteral("EmployeeCode")).toString());
    ui->txt_EmpName->setText(rs.value(0, QStringLiteral("EmployeeName")).toString());
    try {
        // The login is looked up by EmployeeCode, not by the EmployeeID that navigation uses.
        const admin::StoredLogin login = admin::storedLogin(connection(), rs.integer(0, QStringLiteral("EmployeeCode")));
        m_loginRead = login.row;
        if (!login.exists)
            return;             // the login type list keeps the entry it showed
        // MatchFixedString ignores case but not spaces, hence the trim. A type name missing from
        // the list gives -1, which leaves no type selected.
        ui->Cbo_LoginType->setCurrentIndex(ui->Cbo_LoginType->findText(login.loginTypeName.trimmed(), Qt::MatchFixedString));
        ui->txt_LoginName->setText(login.loginName);
    } catch (const db::Error &e) {
        reportFailure(e);
    }
}

void frm_LoginInfo::BeginNew()
{
    RecordWindow::BeginNew();
    // The new record is counted as one past the filtered rows: with 12 of them the status reads
    // "New Record:13/13", since arg() fills both %1 places.
    const qint64 n = qint64(m_nav.FilteredCount) + 1;
    setStatus(QStringLiteral("New Record:%1/%1").arg(n));
    try {
        ui->txt_EmpCode->setText(QString::number(admin::nextEmployeeCode(connection())));
        // A new login is given the fewest rights until more are chosen.
        const QList<admin::LoginTypeChoice> types = admin::loginTypeChoices(connection());
        const int fewest = admin::fewestRightsChoice(types);
        // The value in fewest is a position in types, not in the combo box, so it is translated
        // through the type's id. With no types it is negative and nothing is selected.
        ui->Cbo_LoginType->setCurrentIndex(fewest < 0 ? -1 : ui->Cbo_LoginType->findData(types.at(fewest).id));
    } catch (const db::Error &e) {
        reportFailure(e);
    }
    focusIfEnabled(ui->txt_EmpName);
}

void frm_LoginInfo::BeginEdit()
{
    if (!passesAdministratorGuard(QStringLiteral("Can Not Edit the Administrator Account."), QStringLiteral("Edit Validation")))
        return;
    RecordWindow::BeginEdit();
    // The base class may leave the mode unchanged, so focus moves only once Edit has really begun.
    if (Mode == Edit)
        focusIfEnabled(ui->txt_LoginName);
}

void frm_LoginInfo::DeleteRecord()
{
    if (!passesAdministratorGuard(QStringLiteral("Can Not Delete the Administrator Account."),
                                  QStringLiteral("Delete Validation")))
        return;
    RecordWindow::DeleteRecord();
}

// With no record shown there is nothing to guard and the caller goes on. A failed query ends in
// false as well, so an employee whose status could not be read is neither edited nor deleted.
bool frm_LoginInfo::passesAdministratorGuard(const QString &text, const QString &title)
{
    if (m_nav.Rs.rowCount() == 0)
        return true;
    try {
        if (!admin::isGuardedAdministrator(connection(), m_nav.CurID))
            return true;
        ui::message(text, title, ui::Icon::Information, QMessageBox::Ok, this);
    } catch (const db::Error &e) {
        reportFailure(e);
    }
    return false;
}

// Read afresh from the boxes by ValidateEntry and again by each write. Without a selected type,
// the type id and name keep the defaults of EmployeeEntry.
admin::EmployeeEntry frm_LoginInfo::entry() const
{
    admin::EmployeeEntry e;
    e.code = ui->txt_EmpCode->text();
    e.name = ui->txt_EmpName->text();
    if (ui->Cbo_LoginType->currentIndex() >= 0) {
        e.loginTypeId = ui->Cbo_LoginType->currentData().toInt();
        e.loginTypeName = ui->Cbo_LoginType->currentText();
    }
    e.loginName = ui->txt_LoginName->text();
    e.password = ui->txt_Password->text();
    return e;
}

bool frm_LoginInfo::ValidateEntry()
{
    const admin::EmployeeEntry e = entry();
    admin::EntryCheck check = admin::checkEntry(e);
    if (check.ok()) {
        try {
            // An employee being edited may already own the login name, so its code goes along with
            // the question; a new employee has none yet and passes -1.
            const qint64 code = Mode == Edit ? m_nav.Rs.integer(0, QStringLiteral("EmployeeCode")) : -1;
            if (admin::loginNameTaken(connection(), e.loginName, code))
                check = {admin::EntryCheck::LoginName, admin::kLoginNameTaken};
        } catch (const db::Error &err) {
            // If the name could not be looked up, the entry counts as not valid and nothing is
            // saved.
            reportFailure(err);
            return false;
        }
    }
    if (check.ok())
        return true;
    ui::message(check.message, QStringLiteral("Save Validation"), ui::Icon::Information, QMessageBox::Ok, this);
    // Indexed by check.field, so the order must follow the field values of EntryCheck; slot 0 has
    // no box. A taken login name, for example, leads to txt_LoginName at index 3.
    QWidget *const fields[] = {nullptr, ui->txt_EmpCode, ui->Cbo_LoginType, ui->txt_LoginName};
    focusIfEnabled(fields[check.field]);
    return false;
}

void frm_LoginInfo::CancelEntry()
{
    if (ConfirmCancel())
        FirstLoad();
}

QWidget *frm_LoginInfo::firstField() const
{
    return ui->txt_EmpName;
}

qint64 frm_LoginInfo::writeNew(db::Connection &c)
{
    return admin::insertEmployee(c, entry());
}

void frm_LoginInfo::writeUpdate(db::Connection &c, qint64 key)
{
    // The row ShowRecord read goes along, so the update is tied to the login the user actually
    // saw.
    admin::updateEmployee(c, key, entry(), m_loginRead);
}

void frm_LoginInfo::holdRowsDeletedWith(db::Connection &c, qint64 key)
{
    admin::holdLoginAsRead(c, key, m_loginRead);
}

void frm_LoginInfo::writeDelete(db::Connection &c, qint64 key)
{
    admin::deleteEmployee(c, key);
}

// The grid is not bound to m_nav, so a new or changed name appears in it only after this refill.
void frm_LoginInfo::afterSave(qint64 key, bool inserted)
{
    RecordWindow::afterSave(key, inserted);
    FillGrid();
}

void frm_LoginInfo::afterDelete(qint64 deletedKey)
{
    RecordWindow::afterDelete(deletedKey);
    FillGrid();
}

// ---- lists --------------------------------------------------------------------------------

void frm_LoginInfo::FillLoginTypes()
{
    // CancelEntry runs FirstLoad again, so without clearing the types would be listed twice. Each
    // id is stored as item data, where entry() and BeginNew look for it.
    ui->Cbo_LoginType->clear();
    try {
        for (const admin::LoginTypeChoice &t : admin::loginTypeChoices(connection()))
            ui->Cbo_LoginType->addItem(t.name, t.id);
    } catch (const db::Error &e) {
        reportFailure(e);
    }
}

void frm_LoginInfo::SetupGrid()
{
    // The columns must stay in the order of FillGrid's SELECT, with the ID first, because the
    // click handler reads its key from column 0.
    GridColumns(ui->Grid, {QStringLiteral("ID"), 0, 1, QStringLiteral("Ref. No"), 1000, 4, QStringLiteral("Employee"), 2700, 1});
    ui->Grid->setWordWrap(true);
    ui->Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void frm_LoginInfo::FillGrid()
{
    QTableWidget *g = ui->Grid;
    // Emptied before the query, so a failed read leaves an empty grid rather than outdated rows.
    g->setRowCount(0);
    try {
        const Recordset rs = connection().query(
            QStringLiteral("SELECT EmployeeID, EmployeeCode, EmployeeName FROM Employees ORDER BY EmployeeID"));
        g->setRowCount(rs.rowCount());
        for (int r = 0; r < rs.rowCount(); ++r)
            for (int col = 0; col < 3; ++col) {
                auto *item = new QTableWidgetItem(rs.value(r, col).toString());
                item->setTextAlignment(gridColumnAlignment(g, col));
                g->setItem(r, col, item);
            }
        // Up to 9 rows the view stays at the top; from 10 on it moves to the highest EmployeeID.
        if (g->rowCount() > 9)
            g->scrollToBottom();
    } catch (const db::Error &e) {
        reportFailure(e);
    }
}

void frm_LoginInfo::navigateAndShow(qint64 mode)
{
    navigate(mode);
    ShowRecord();
}

// Selecting is put off to the next turn of the event loop, since the mouse click that gave the
// focus would otherwise place the cursor and drop the selection. The event itself still goes on to
// the base class.
bool frm_LoginInfo::eventFilter(QObject *watched, QEvent *event)
{
    // The code and password boxes select their text on entry.
    if (event->type() == QEvent::FocusIn && (watched == ui->txt_Password || watched == ui->txt_EmpCode))
        QTimer::singleShot(0, static_cast<QLineEdit *>(watched), &QLineEdit::selectAll);
    return RecordWindow::eventFilter(watched, event);
}

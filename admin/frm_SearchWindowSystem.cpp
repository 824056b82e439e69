/*
 * Narrows records by session, college, course, section, student, reference number and dates, lists
 * the matches and hands back the one picked. Callers and window talk through shared state:
 * gSelectedSearchWindow must be set before the first show, as it decides caption, columns and
 * statement, and PickVoucher leaves its answer in gSelectedId and gCurrentRow. Both the student
 * list and the search take their conditions from filters(). While the window is open,
 * gCallingObject is disabled; closeEvent enables it again.
 */
#include "frm_SearchWindowSystem.h"

#include "core/clock.h"
#include "adminwindows.h"
#include "config.h"
#include "datedbox.h"
#include "db.h"
#include "formhelpers.h"
#include "kelvosecurity.h"
#include "msgbox.h"
#include "ui/typeddates.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The box can be typed in, but NoInsert keeps typed text from becoming an item, so the items are
// only those fillList added with their keys.
QComboBox *dataList(const char *name)
{
    auto *list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

// The key of the chosen item; 0 when the text names no item.
qint64 chosenKey(const QComboBox *list)
{
    // Goes by the text and not by currentIndex(), because typed text can differ from the item last
    // chosen. The match ignores case, so typing "morning" finds "Morning".
    const int i = list->findText(list->currentText(), Qt::MatchFixedString);
    return i < 0 || list->currentText().isEmpty() ? 0 : list->itemData(i).toLongLong();
}

void fillList(QComboBox *list, const Recordset &rs, const QString &display, const QString &key)
{
    // Without the blocker each refill would emit currentTextChanged, and the handlers would clear
    // the roll number or query the students again.
    const QSignalBlocker quiet(list);
    list->clear();
    for (int r = 0; r < rs.rowCount(); ++r)
        list->addItem(rs.value(r, display).toString(), rs.value(r, key));
    // Adding the first item to an empty combo box selects it, so the choice is taken back here;
    // the list then starts as no filter.
    list->setCurrentIndex(-1);
    list->setEditText(QString());
}

} // namespace

frm_SearchWindowSystem::frm_SearchWindowSystem(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_SearchWindowSystem"));
    setWindowTitle(QStringLiteral(" Search Window -"));
    admin::paintBackground(this, QStringLiteral("formGraphicsLarge"));
    lbl_Caption = captionLabel(QStringLiteral(" Search Window -"), this);
    lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));

    dbc_Session = dataList("dbc_Session");
    dbc_College = dataList("dbc_College");
    dbc_Course = dataList("dbc_Course");
    dbc_Section = dataList("dbc_Section");
    dbc_Student = dataList("dbc_Student");
    txt_VNo = new QLineEdit;
    txt_VNo->setObjectName(QStringLiteral("txt_VNo"));
    // Never typed in: it only shows the prefix that FirstLoad puts there for the kind of search.
    txt_VNo->setEnabled(false);
    txt_refNo = new QLineEdit;
    txt_refNo->setObjectName(QStringLiteral("txt_refNo"));
    // A reference number is a running number: digits only, bound as a number.
    txt_refNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), txt_refNo));
    txt_RollNo = new QLineEdit;
    txt_RollNo->setObjectName(QStringLiteral("txt_RollNo"));
    txt_RollNo->setMaxLength(6);
    for (QLineEdit *box : {txt_VNo, txt_refNo, txt_RollNo})
        box->setAlignment(Qt::AlignCenter);
    dtp_From = new ui::DatedBox;
    dtp_From->setObjectName(QStringLiteral("dtp_From"));
    dtp_To = new ui::DatedBox;
    dtp_To->setObjectName(QStringLiteral("dtp_To"));
    cmd_Clear = new QPushButton(QStringLiteral("C&lear"));
    cmd_Clear->setObjectName(QStringLiteral("cmd_Clear"));
    cmd_Show = new QPushButton(QStringLiteral("Sho&w"));
    cmd_Show->setObjectName(QStringLiteral("cmd_Show"));
    cmd_Show->setDefault(true);
    Cmd_Cancel = new QPushButton(QStringLiteral("&Cancel"));
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    Grid = new QTableWidget;
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_panel = new QLabel;
    StatusBar1->addWidget(m_panel, 1);

    auto *filtersBox = new QWidget;
    auto *g = new QGridLayout(filtersBox);
    g->addWidget(new QLabel(QStringLiteral("Session :")), 0, 0);
    g->addWidget(dbc_Session, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("College :")), 1, 0);
    g->addWidget(dbc_College, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Course :")), 2, 0);
    g->addWidget(dbc_Course, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Section :")), 3, 0);
    g->addWidget(dbc_Section, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("V.No :")), 0, 2);
    g->addWidget(txt_VNo, 0, 3);
    g->addWidget(txt_refNo, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Date From To :")), 1, 2);
    g->addWidget(dtp_From, 1, 3);
    g->addWidget(dtp_To, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Roll # Name :")), 2, 2);
    g->addWidget(txt_RollNo, 2, 3);
    g->addWidget(dbc_Student, 2, 4);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmd_Clear, cmd_Show, Cmd_Cancel})
        buttons->addWidget(b);
    g->addLayout(buttons, 3, 2, 1, 3);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lbl_Caption);
    main->addWidget(filtersBox);
    main->addWidget(Grid, 1);
    main->addWidget(StatusBar1);
    resize(706, 452);

    // A change in one of these lists changes which students qualify. The student text must be
    // emptied before FillStudentCombo, because filters() reads that box too and would otherwise
    // carry the old student into the query for the new list.
    for (QComboBox *list : {dbc_Session, dbc_College, dbc_Course, dbc_Section})
        connect(list, &QComboBox::currentTextChanged, this, [this] {
            txt_RollNo->clear();
            dbc_Student->setEditText(QString());
            FillStudentCombo();
        });
    // The roll number goes with a chosen student, so it is dropped as soon as the text names none.
    connect(dbc_Student, &QComboBox::currentTextChanged, this, [this] {
        if (chosenKey(dbc_Student) == 0)
            txt_RollNo->clear();
    });
    // Results on screen would no longer fit the changed date, so they are removed. Unticking the
    // start date unticks the end date with it.
    connect(dtp_From, &ui::DatedBox::changed, this, [this] {
        ClearResults();
        if (!dtp_From->isChecked())
            dtp_To->setChecked(false);
    });
    connect(dtp_To, &ui::DatedBox::changed, this, &frm_SearchWindowSystem::ClearResults);
    connect(txt_refNo, &QLineEdit::textChanged, this, &frm_SearchWindowSystem::ClearResults);
    connect(cmd_Show, &QPushButton::clicked, this, [this] {
        // A false result ends the click here, so no search runs and the present results stay.
        if (!ui::typedDatesRead(this))
            return;
        RunSearch();
        Grid->setFocus();
    });
    connect(cmd_Clear, &QPushButton::clicked, this, &frm_SearchWindowSystem::Clear);
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { CloseForm(this); });
    connect(Grid, &QTableWidget::cellClicked, this, [this] { PickVoucher(); });
    installEnterMovesFocus(this);
    Grid->installEventFilter(this);     // after Enter-as-Tab, so that Enter in the grid picks
    // Qt calls the filter installed last first, so this window sees Enter in the roll number box
    // before the general rule that moves the focus.
    txt_RollNo->installEventFilter(this);
    for (QComboBox *list : {dbc_Session, dbc_College, dbc_Course, dbc_Section, dbc_Student})
        list->installEventFilter(this);
}

void frm_SearchWindowSystem::setStatus(const QString &text)
{
    m_panel->setText(text);
}

void frm_SearchWindowSystem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event comes each time the window is shown, but loading must happen once, or the
    // user's filters would be reset.
    if (m_loaded)
        return;
    m_loaded = true;
    Load();
    FirstLoad();
}

void frm_SearchWindowSystem::Load()
{
    gExists = true;
    setWindowTitle(admin::searchCaption(gSelectedSearchWindow));
    lbl_Caption->setText(windowTitle());
    // The caller stays disabled until closeEvent, so it cannot be used while a pick is pending. It
    // may be null, in which case nothing is locked.
    if (gCallingObject)
        gCallingObject->setEnabled(false);
    CenterForm(this);
    SetupGrid();
}

void frm_SearchWindowSystem::FirstLoad()
{
    // The search starts out covering the session's first day up to today, with both dates ticked.
    dtp_From->setDate(gSessionFrom);
    dtp_From->setChecked(true);
    dtp_To->setDate(db::today());
    dtp_To->setChecked(true);
    txt_VNo->setText(admin::searchPrefix(gSelectedSearchWindow));
    // Comes after the dates are set, because the student list is queried with filters(), which
    // includes them.
    FillCombo();
    setStatus(QStringLiteral("Ready"));
    focusIfEnabled(txt_RollNo);
}

void frm_SearchWindowSystem::SetupGrid()
{
    // A kind without columns of its own gives an empty list, and the grid is then left as it is.
    const QVariantList columns = admin::searchGridColumns(gSelectedSearchWindow);
    if (!columns.isEmpty())
        GridColumns(Grid, columns);
    Grid->setWordWrap(true);
}

void frm_SearchWindowSystem::FillCombo()
{
    struct ListQuery { QComboBox *list; const char *sql; const char *display; const char *key; };
    const ListQuery lists[] = {
        {dbc_Session, "SELECT SessionID, SessionTitle FROM SessionInfo WHERE Discontinue = 0 ORDER BY SessionTitle",
         "SessionTitle", "SessionID"},
        {dbc_College, "SELECT CollegeID, CollegeName FROM CollegeInfo WHERE Discontinue = 0 ORDER BY CollegeName",
         "CollegeName", "CollegeID"},
        {dbc_Course, "SELECT CourseID, CourseName FROM CourseInfo WHERE Discontinue = 0 ORDER BY CourseName", "CourseName",
         "CourseID"},
        {dbc_Section, "SELECT SectionID, SectionName FROM SectionInfo WHERE Discontinue = 0 ORDER BY SectionName",
         "SectionName", "SectionID"},
    };
    // One try covers the whole loop: if a query fails, one message appears and the lists after it
    // are not filled.
    try {
        for (const ListQuery &q : lists)
            fillList(q.list, gConnection().query(QLatin1String(q.sql)), QLatin1String(q.display), QLatin1String(q.key));
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
    // fillList keeps the four lists silent, so their handlers do not run and the students are
    // queried just once, here.
    FillStudentCombo();
}

void frm_SearchWindowSystem::FillStudentCombo()
{
    const admin::Statement st = admin::studentListStatement(filters());
    try {
        fillList(dbc_Student, gConnection().query(st.sql, st.params), QStringLiteral("StudentName"), QStringLiteral("StudentID"));
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
}

// A key of 0 means that nothing was chosen in that list, and an unticked date leaves its field
// unset. The login id of the current user is always included.
admin::SearchFilters frm_SearchWindowSystem::filters() const
{
    admin::SearchFilters f;
    f.kind = gSelectedSearchWindow;
    f.sessionId = chosenKey(dbc_Session);
    f.collegeId = chosenKey(dbc_College);
    f.courseId = chosenKey(dbc_Course);
    f.sectionId = chosenKey(dbc_Section);
    f.studentId = chosenKey(dbc_Student);
    f.refNo = txt_refNo->text();
    if (dtp_From->isChecked())
        f.from = dtp_From->date();
    if (dtp_To->isChecked())
        f.to = dtp_To->date();
    f.loginId = KelvoSecurity::instance().LoginID();
    return f;
}

// Empties only the grid; gCurrentRs keeps the rows of the last search until FillResultGrid
// replaces them.
void frm_SearchWindowSystem::ClearResults()
{
    Grid->setRowCount(0);
}

void frm_SearchWindowSystem::Clear()
{
    ClearResults();
    // Each list that held text emits a change here, so the students are queried again with one
    // filter fewer each time, ending with no filter from these four.
    for (QComboBox *list : {dbc_Session, dbc_College, dbc_Course, dbc_Section})
        list->setEditText(QString());
    txt_RollNo->clear();
    dbc_Student->setEditText(QString());
    txt_refNo->clear();
    dtp_To->setChecked(false);
    dtp_From->setChecked(false);
    setStatus(QStringLiteral("Ready..."));
}

void frm_SearchWindowSystem::RunSearch()
{
    if (admin::isSearchKind(gSelectedSearchWindow))
        FillResultGrid();
}

void frm_SearchWindowSystem::FillResultGrid()
{
    const admin::Statement st = admin::BuildSearchWhere(filters());
    try {
        // If the query throws, gCurrentRs is not assigned and the function returns before touching
        // the grid, so the earlier results and their rows still belong together.
        gCurrentRs = gConnection().query(st.sql, st.params);
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return;
    }
    // Nothing has been picked from the new rows yet; PickVoucher replaces the -1.
    gCurrentRow = -1;
    ClearResults();
    setStatus(QStringLiteral("%1 Items Found.").arg(gCurrentRs.rowCount()));
    Grid->setRowCount(gCurrentRs.rowCount());
    for (int r = 0; r < gCurrentRs.rowCount(); ++r) {
        // The number of cells depends on the kind of search. The first must be the record's key,
        // since PickVoucher reads it back as a number.
        const QStringList cells = admin::searchRowCells(gSelectedSearchWindow, gCurrentRs, r);
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells.at(col));
            item->setTextAlignment(gridColumnAlignment(Grid, col));
            Grid->setItem(r, col, item);
        }
    }
}

void frm_SearchWindowSystem::PickVoucher()
{
    const int row = Grid->currentRow();
    if (!admin::isSearchKind(gSelectedSearchWindow) || row < 0 || !Grid->item(row, 0))
        return;                 // the header row, or no row: the window stays open
    const double key = Grid->item(row, 0)->text().toDouble();
    gSelectedId = key;
    const QString column = admin::searchKeyColumn(gSelectedSearchWindow);
    // The row is found by key, not by its position in the grid. If key 57 stands in row 3 of
    // gCurrentRs, gCurrentRow becomes 3; without a match it keeps its value.
    for (int r = 0; r < gCurrentRs.rowCount(); ++r)
        if (gCurrentRs.value(r, column).toDouble() == key) {
            gCurrentRow = r;
            break;
        }
    // Closing comes last, because closeEvent enables the caller again and the shared values must
    // be ready by then.
    CloseForm(this);
}

void frm_SearchWindowSystem::closeEvent(QCloseEvent *event)
{
    gExists = false;
    if (gCallingObject)
        gCallingObject->setEnabled(true);
    QWidget::closeEvent(event);
}

void frm_SearchWindowSystem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Cmd_Cancel->click();        // Cancel is the window's Esc button
        return;
    }
    QWidget::keyPressEvent(event);
}

// Watches the grid, the roll number box and the five lists. Returning true for a handled key keeps
// the control and the other filters from acting on it too, while focus events are passed on.
bool frm_SearchWindowSystem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == Grid && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            PickVoucher();
            return true;
        }
        if (watched == txt_RollNo && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Enter leads to the student list while no student is chosen, and straight to Show
            // once one is.
            focusIfEnabled(chosenKey(dbc_Student) == 0 ? static_cast<QWidget *>(dbc_Student) : cmd_Show);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == Grid) {
        // Inside the grid Enter means picking a row, so Show gives up its role as the default
        // button.
        cmd_Show->setDefault(false);
    } else if (event->type() == QEvent::FocusOut) {
        // A list left without a choice loses its text.
        if (auto *list = qobject_cast<QComboBox *>(watched); list && chosenKey(list) == 0)
            list->setEditText(QString());
    }
    return QWidget::eventFilter(watched, event);
}

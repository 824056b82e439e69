/*
 * Queues one text for a list of people and prints that list. The grid is the working set: filters,
 * a phone-book group or the ids saved last time fill it, a double click removes a line, and
 * queueing and printing start from what it holds. m_ids is a text copy of the ids in the grid and
 * has to be refreshed by CollectStudentIds before it is saved or printed from. Closing stores it
 * with the message text, and the first show of the next window brings both back. Messages go into
 * the database queue; the modem is not used here.
 */
#include "frm_SMSComposer1.h"
#include "ui_frm_SMSComposer1.h"

#include "core/clock.h"
#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "printing.h"
#include "report.h"
#include "smstools.h"
#include "smswindows.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>

// The printed list's template is a resource of this static library (outside any namespace).
static void initTemplates() { Q_INIT_RESOURCE(smstemplates); }

namespace {

const QString kIdsKey = QStringLiteral("SC/STUDENTS IDs");
const QString kLastSmsKey = QStringLiteral("SC/LAST SMS");
// Place of the cell number in the grid set up by SetupGrid; showLines fills it from column 3 of
// the rows, as the serial number in front shifts them by one.
constexpr int CellColumn = 4;

void fillList(QComboBox *box, db::Connection &c, const QString &sql)
{
    fillBoundList(box, c.query(sql));
}

} // namespace

frm_SMSComposer1::frm_SMSComposer1(QWidget *parent) : QWidget(parent), ui(new Ui::frm_SMSComposer1)
{
    ui->setupUi(this);
    setSmsWindowPicture(this, QStringLiteral("reportGraphics"), QColor(224, 224, 224));
    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setSizeGripEnabled(false);
    // rowCount() is the first free row of the layout, so the bar lands under the form and spans
    // its full width.
    ui->grid->addWidget(stb_Message, ui->grid->rowCount(), 0, 1, ui->grid->columnCount());
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(stb_Message);
        m_panels[i]->setObjectName(QStringLiteral("stb_Message_%1").arg(i + 1));
        stb_Message->addWidget(m_panels[i], i == 0 || i == 4 ? 2 : 1);
    }
    ui->Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->Grid->verticalHeader()->hide();

    connect(ui->Cmd_Load, &QPushButton::clicked, this, [this] { LoadStudents(LoadBy::Filters); });
    connect(ui->cmd_LoadGroup, &QPushButton::clicked, this, &frm_SMSComposer1::LoadGroup);
    connect(ui->Chk_ClearGrid, &QCheckBox::clicked, this, [this] { ui->Grid->setRowCount(0); });
    connect(ui->Grid, &QTableWidget::cellDoubleClicked, this, &frm_SMSComposer1::RemoveLine);
    connect(ui->txt_Body, &QTextEdit::textChanged, this, &frm_SMSComposer1::UpdateSmsCounter);
    connect(ui->Cmd_InsertSMS, &QPushButton::clicked, this, &frm_SMSComposer1::QueueMessages);
    connect(ui->Cmd_Print, &QPushButton::clicked, this, &frm_SMSComposer1::PrintSmsList);
    connect(ui->cmd_Close, &QPushButton::clicked, this, [this] { CloseForm(this); });
    for (QComboBox *box : {ui->dbc_Session, ui->dbc_College, ui->dbc_Course, ui->dbc_Section})
        box->installEventFilter(this);
    CenterForm(this);
    SetupGrid();
}

frm_SMSComposer1::~frm_SMSComposer1() = default;

QString frm_SMSComposer1::panelText(int panel) const
{
    return panel >= 1 && panel <= 5 ? m_panels[panel - 1]->text() : QString();
}

void frm_SMSComposer1::SetupGrid()
{
    // The SID column has width 0: it keeps the id in the line, unseen, for CollectStudentIds to
    // read from column 1.
    GridColumns(ui->Grid, {QStringLiteral("S.No"), 900, 4, QStringLiteral("SID"), 0, 4, QStringLiteral("R.No"), 1200, 4,
                           QStringLiteral("Name - Father Name"), 4300, 1, QStringLiteral("Cell No"), 1800, 4});
    QHeaderView *header = ui->Grid->horizontalHeader();
    header->setMinimumHeight(qRound(header->sizeHint().height() * 1.4));
    ui->Grid->setWordWrap(true);
}

void frm_SMSComposer1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        // Set before FirstLoad, which can open an error box: a further show event meanwhile must
        // not load the window a second time.
        m_activated = true;
        FirstLoad();
    }
}

void frm_SMSComposer1::closeEvent(QCloseEvent *event)
{
    // Gathered anew, because RemoveLine and LoadGroup change the grid without touching m_ids.
    CollectStudentIds();
    QSettings s;
    s.setValue(kIdsKey, m_ids);
    s.setValue(kLastSmsKey, ui->txt_Body->toPlainText());
    QWidget::closeEvent(event);
}

void frm_SMSComposer1::FillComposerLists()
{
    ui->Cbo_Group->clear();
    ui->Cbo_Group->addItems(sms::phoneGroups());
    ui->Cbo_Group->setCurrentIndex(-1);
    // One try covers the four lists: a query that fails leaves those after it unfilled.
    try {
        db::Connection &c = gConnection();
        fillList(ui->dbc_Session, c, QStringLiteral(
            "SELECT SessionID, SessionTitle FROM SessionInfo WHERE Discontinue = 0 ORDER BY SessionTitle"));
        // A session is chosen from the start because ValidateEntry refuses to queue without one;
        // the first title in order is taken.
        if (ui->dbc_Session->count())
            ui->dbc_Session->setCurrentIndex(0);
        fillList(ui->dbc_College, c, QStringLiteral(
            "SELECT CollegeID, CollegeName FROM CollegeInfo WHERE Discontinue = 0 ORDER BY CollegeName"));
        fillList(ui->dbc_Course, c, QStringLiteral(
            "SELECT CourseID, CourseName FROM CourseInfo WHERE Discontinue = 0 ORDER BY CourseName"));
        fillList(ui->dbc_Section, c, QStringLiteral(
            "SELECT SectionID, SectionName FROM SectionInfo WHERE Discontinue = 0 ORDER BY SectionName"));
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
}

void frm_SMSComposer1::FirstLoad()
{
    FillComposerLists();
    QSettings s;
    m_ids = s.value(kIdsKey).toString();
    const QString last = s.value(kLastSmsKey).toString();
    ui->txt_Body->setPlainText(last);
    UpdateSmsCounter();
    if (last.isEmpty())
        m_panels[1]->setText(QStringLiteral(" Character: 0"));
    if (!m_ids.isEmpty())
        LoadStudents(LoadBy::IdList);
}

void frm_SMSComposer1::showLines(const Recordset &rs)
{
    QTableWidget *g = ui->Grid;
    g->setRowCount(0);
    g->show();
    g->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r) {
        // The rows must bring id, R.No, name and cell number in this order, whichever query made
        // them.
        const QStringList texts = {QString::number(r + 1), rs.value(r, 0).toString(), rs.value(r, 1).toString(),
                                   rs.value(r, 2).toString(), rs.value(r, 3).toString()};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(gridColumnAlignment(g, c));
            g->setItem(r, c, item);
        }
    }
    m_panels[0]->clear();
}

// Both ways fill the grid only once the query has succeeded; on a database error the old lines and
// m_ids stay.
void frm_SMSComposer1::LoadStudents(LoadBy by)
{
    try {
        if (by == LoadBy::IdList) {
            // The saved list is read as numbers only: anything else in it is dropped.
            showLines(sms::studentsByIds(gConnection(), sms::parseIdList(m_ids)));
        } else {
            sms::StudentFilter f;
            f.session = boundValue(ui->dbc_Session);
            f.college = boundValue(ui->dbc_College);
            f.course = boundValue(ui->dbc_Course);
            f.section = boundValue(ui->dbc_Section);
            showLines(sms::studentsByFilter(gConnection(), f));
        }
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return;
    }
    // The ids are those of the lines found, so a saved id that brought no student drops out of the
    // list.
    CollectStudentIds();
}

void frm_SMSComposer1::LoadGroup()
{
    try {
        // The group is passed by its place in the list, so the order of sms::phoneGroups() has to
        // agree with what phoneBookGroup expects; with none chosen the place is -1.
        showLines(sms::phoneBookGroup(gConnection(), ui->Cbo_Group->currentIndex()));
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
}

void frm_SMSComposer1::CollectStudentIds()
{
    QStringList ids;
    for (int r = 0; r < ui->Grid->rowCount(); ++r)
        ids << (ui->Grid->item(r, 1) ? ui->Grid->item(r, 1)->text() : QString());
    m_ids = sms::idListText(ids);
}

void frm_SMSComposer1::RemoveLine()
{
    if (ui::message(QStringLiteral("Are you sure Want to remove selected line Entry..."), QString(), ui::Icon::Information,
                    QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No) != QMessageBox::Yes)
        return;
    QTableWidget *g = ui->Grid;
    // Read after the question and checked, since the message box runs its own event loop and the
    // grid may have changed by then.
    const int row = g->currentRow();
    if (row < 0 || row >= g->rowCount())
        return;
    if (g->rowCount() < 2)
        g->setRowCount(0);
    else
        g->removeRow(row);
    focusIfEnabled(g);
}

void frm_SMSComposer1::UpdateSmsCounter()
{
    showSmsCounter(ui->txt_Body->toPlainText(), m_panels[1], m_panels[2], m_panels[3]);
    m_panels[4]->setText(QStringLiteral(" Creating SMS Body"));
}

// Shows the first problem found and returns false. A session is needed even when the lines came
// from a phone-book group. Cell numbers are not looked at here; QueueMessages sorts them out.
bool frm_SMSComposer1::ValidateEntry()
{
    auto refuse = [this](const QString &text, QWidget *focus) {
        ui::message(text, QString(), ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(focus);
        return false;
    };
    const QString body = ui->txt_Body->toPlainText();
    if (!boundValue(ui->dbc_Session).isValid())
        return refuse(QStringLiteral(" Please Select Session Title "), ui->dbc_Session);
    if (body.trimmed().isEmpty())
        return refuse(QStringLiteral(" Please Enter The SMS Body "), ui->txt_Body);
    if (ui->Grid->rowCount() == 0)
        return refuse(QStringLiteral("Sorry, Empty Grid data Not Allowed to save...."), ui->txt_Body);
    if (const QString p = sms::bodyProblem(body); !p.isEmpty())
        return refuse(p, ui->txt_Body);
    return true;
}

void frm_SMSComposer1::QueueMessages()
{
    const shell::WriteGate gate = queueGate(this);
    // The gate is tested first, so a user without the right gets no messages about the entry.
    if (!gate || !ValidateEntry())
        return;
    if (ui::message(QStringLiteral("Are you sure want to send this sms to selected students"), QString(), ui::Icon::Question,
                    QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return;
    // A line without a cell number of 11 digits cannot be sent: it is left out.
    QStringList numbers;
    // A number standing on two lines is taken twice. With 30 lines, 27 of them valid, numbers ends
    // with 27 entries, and both figures go into the closing message.
    for (int r = 0; r < ui->Grid->rowCount(); ++r) {
        const QString cell = ui->Grid->item(r, CellColumn) ? ui->Grid->item(r, CellColumn)->text() : QString();
        if (sms::isCellNumber(cell))
            numbers << cell;
    }
    if (numbers.isEmpty()) {
        ui::message(sms::skippedLinesText(0, ui->Grid->rowCount()), QString(), ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    // Queued under gSimNo, the SIM number the gateway window takes from its first port row.
    const QString problem = sms::queueMessages(gConnection(), gSimNo, sms::sameText(numbers, ui->txt_Body->toPlainText()));
    if (!problem.isEmpty()) {
        ShowErrorMessage(problem);
        return;
    }
    ui::message(QStringLiteral("Your SMS data has been saved in databae...") + sms::skippedLinesText(numbers.size(), ui->Grid->rowCount()),
                QString(), ui::Icon::Information, QMessageBox::Ok, this);
}

std::shared_ptr<report::Report> frm_SMSComposer1::newSmsListReport()
{
    // A static library's resources are not registered by themselves, so this must run before the
    // template is loaded. The template is loaded once and shared; each call makes a new report on
    // it.
    initTemplates();
    static const std::shared_ptr<const report::Template> t = report::loadTemplate(QStringLiteral(":/reports/rpt_SmsList.json"));
    return std::make_shared<report::Report>(t);
}

void frm_SMSComposer1::PrintSmsList()
{
    const QString filter = sms::smsListFilter(ui->dbc_Session->currentText(), ui->dbc_College->currentText(),
                                              ui->dbc_Course->currentText(), ui->dbc_Section->currentText(),
                                              db::today());
    CollectStudentIds();
    Recordset rows;
    try {
        // The lines are read again by id rather than copied from the grid, so the print shows the
        // students as the database has them now.
        rows = sms::smsListRows(gConnection(), sms::parseIdList(m_ids), db::now());
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return;
    }
    printing::PrintJob job;
    job.makeReport = &frm_SMSComposer1::newSmsListReport;
    job.title = QStringLiteral("Students Meeting Send SMS Report");
    job.parameters = {filter, gLetterHeadFooter};
    job.zoom = 120;
    printing::printReport(rows, job);
}

// Watches the four filter lists. Leaving a box with a text that matches no entry clears it, so
// neither LoadStudents nor the printed heading works with a half-typed name. The event still goes
// on to the box.
bool frm_SMSComposer1::eventFilter(QObject *watched, QEvent *event)
{
    // A list left with a text that is none of its entries is emptied.
    if (event->type() == QEvent::FocusOut)
        if (auto *box = qobject_cast<QComboBox *>(watched); box && !boundValue(box).isValid())
            box->setEditText(QString());
    return QWidget::eventFilter(watched, event);
}

/*
 * Maintains the rows of the Ports table: a form for one port, a grid to pick a port from, and a
 * button that scans for the ports present. A click in the grid navigates to the row's key and
 * ShowRecord fills the form from m_nav.Rs. On the way back, entry() gathers the fields once for
 * validation and writing alike, so both see the same values. SetFieldState keeps form and grid
 * from being usable together, and after a save or a cancel the window returns to browsing on the
 * newest row.
 */
#include "frm_PortsInfo.h"
#include "ui_frm_PortsInfo.h"

#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "ports.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

namespace {
const QString kTable = QStringLiteral("Ports");
const QString kKey = QStringLiteral("PortID");

// A port's stable name (/dev/serial/by-id/..., some 70 characters) reads whole: the list opens as
// wide as its longest entry, past the window's edge if need be, and the box, which keeps its
// place, names the whole port in its tip.
void showWholeNames(QComboBox *box)
{
    // The width is worked out from all entries at each change of the list, so it also shrinks when
    // long names go.
    auto fit = [box] {
        QAbstractItemView *list = box->view();
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(box->itemText(i)));
        // Adds the text margins on both sides, the frame and room for a scroll bar, so that the
        // bar does not cover the end of a name. With a focus margin of 2, a frame of 1 and a bar
        // of 16 this is 2 * 3 + 2 + 16 = 24 pixels.
        const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1)
                            + 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        list->setMinimumWidth(widest + margins);
    };
    // The connections belong to the model the box has now; giving the box another model would need
    // this function again.
    QAbstractItemModel *model = box->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, box, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, box, fit);
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box](const QString &text) { box->setToolTip(text); });
}
} // namespace

frm_PortsInfo::frm_PortsInfo(QWidget *parent) : RecordWindow(parent), ui(new Ui::frm_PortsInfo)
{
    ui->setupUi(this);
    // The status bar below is placed by fixed coordinates and not by a layout, so the window must
    // not change its size.
    setFixedSize(size());
    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setGeometry(0, height() - 20, width(), 20);
    attachStatusBar(stb_Message);
    setRightsKey(QString::fromLatin1(MenuKey));
    setNavigationTable(kTable, kKey);
    setFrameButtons(ui->cmd_New, ui->cmd_Edit, ui->cmd_Delete, ui->cmd_Close);
    frameTexts().cancelQuestion = QStringLiteral("Do you want to Cancel Current Operation");
    frameTexts().cancelTitle = QStringLiteral("Cancel Confirmation");
    frameTexts().cancelIcon = ui::Icon::Critical;
    // Called before the first entries are added, so that they already set the list width and the
    // tip.
    showWholeNames(ui->Cmb_PortNo);
    ui->Cmb_PortNo->addItems({QStringLiteral("1"), QStringLiteral("2")});
    connect(ui->Cmd_Refresh, &QPushButton::clicked, this, &frm_PortsInfo::RefreshPorts);
    connect(ui->Grid, &QTableWidget::cellClicked, this, [this](int row) {
        // Column 0 holds the PortID as text. The form is refilled only if the move to that key
        // succeeded.
        if (QTableWidgetItem *key = ui->Grid->item(row, 0)) {
            if (navigate(key->text().toLongLong()))
                ShowRecord();
        }
    });
    installEnterMovesFocus(this);
    SetupGrid();
    CenterForm(this);
}

frm_PortsInfo::~frm_PortsInfo() = default;

// ---- roles --------------------------------------------------------------------------------

void frm_PortsInfo::SetBaseQuery()
{
    m_nav.BaseSQL = QStringLiteral("SELECT PortID, PortName, ComNo, SimNo, AutoStartonStartup, BuadRate FROM Ports");
}

// State 0 opens the fields for entry and turns the grid off, since a click there would load
// another port over the typed values. State 1 is the reverse, for browsing. State 2 only puts the
// fields back to their defaults and leaves both enabled states alone; other values do nothing.
void frm_PortsInfo::SetFieldState(int state)
{
    const QList<QWidget *> fields = {ui->txt_PortName, ui->Cmb_PortNo, ui->txt_SimNo, ui->Cbo_BuadRate,
                                     ui->Chk_AutoStartPortonStartUp, ui->Cmd_Refresh};
    switch (state) {
    case 0:
    case 1:
        for (QWidget *w : fields)
            w->setEnabled(state == 0);
        ui->Grid->setEnabled(state == 1);
        break;
    case 2:
        ui->txt_PortName->clear();
        ui->Cmb_PortNo->setCurrentIndex(ui->Cmb_PortNo->count() ? 0 : -1);
        if (!ui->Cmb_PortNo->count())
            ui->Cmb_PortNo->setEditText(QString());
        ui->txt_SimNo->clear();
        // Index 5 is the sixth rate, so it is preselected only if the list has at least six.
        ui->Cbo_BuadRate->setCurrentIndex(ui->Cbo_BuadRate->count() > 5 ? 5 : -1);
        ui->Chk_AutoStartPortonStartUp->setChecked(false);
        break;
    default:
        break;
    }
}

void frm_PortsInfo::FirstLoad()
{
    setLoadingText(QStringLiteral("Please Wait while loading Previously Feeded data..."));
    // The rates must be in the list before a record is shown, because ShowRecord selects the rate
    // by searching for its text.
    FillBaudRates();
    RecordWindow::FirstLoad();
    FillGrid();
}

void frm_PortsInfo::ShowRecord()
{
    // Clearing first means that an empty table leaves the default form and not the fields of the
    // port shown before.
    SetFieldState(2);
    showPosition(QStringLiteral("Record(s) : "));
    const Recordset &rs = m_nav.Rs;
    if (rs.rowCount() == 0)
        return;
    ui->txt_PortName->setText(rs.value(0, QStringLiteral("PortName")).toString());
    const QVariant com = rs.value(0, QStringLiteral("ComNo"));
    // The stored port may be missing from the list, so it is set as text and not by index. This is
    // why entry() reads the box by its text.
    ui->Cmb_PortNo->setEditText(com.isNull() ? QStringLiteral("0") : com.toString());
    ui->txt_SimNo->setText(rs.value(0, QStringLiteral("SimNo")).toString());
    const QVariant rate = rs.value(0, QStringLiteral("BuadRate"));
    const QString rateText = rate.isNull() ? QStringLiteral("9600") : QString::number(rate.toLongLong());
    // A stored rate that is none of the list's is shown unselected.
    ui->Cbo_BuadRate->setCurrentIndex(ui->Cbo_BuadRate->findText(rateText));
    ui->Chk_AutoStartPortonStartUp->setChecked(rs.value(0, QStringLiteral("AutoStartonStartup")).toInt() != 0);
}

void frm_PortsInfo::BeginNew()
{
    RecordWindow::BeginNew();
    // The new row is counted as already there: with 4 rows the status reads "New Record:5/5", as
    // arg() replaces both %1 marks at once.
    const qint64 n = qint64(m_nav.FilteredCount) + 1;
    setStatus(QStringLiteral("New Record:%1/%1").arg(n));
}

QWidget *frm_PortsInfo::firstField() const
{
    return ui->txt_PortName;
}

sms::PortEntry frm_PortsInfo::entry() const
{
    sms::PortEntry e;
    e.portName = ui->txt_PortName->text();
    e.comNo = ui->Cmb_PortNo->currentText();
    e.simNo = ui->txt_SimNo->text();
    // The rate counts only when a list entry is selected; otherwise an empty text goes to the
    // check and to the write.
    e.baudRate = ui->Cbo_BuadRate->currentIndex() >= 0 ? ui->Cbo_BuadRate->currentText() : QString();
    e.autoStart = ui->Chk_AutoStartPortonStartUp->isChecked();
    return e;
}

bool frm_PortsInfo::ValidateEntry()
{
    const sms::PortCheck check = sms::checkPort(entry());
    if (check.field < 0)
        return true;
    ui::message(check.message, QString(), ui::Icon::Information, QMessageBox::Ok, this);
    // check.field is used as an index here, so the order of this array must match the field
    // numbers of sms::checkPort. A negative number means the entry is in order and has returned
    // above.
    QWidget *const fields[] = {ui->txt_PortName, ui->Cmb_PortNo, ui->txt_SimNo, ui->Cbo_BuadRate};
    fields[check.field]->setFocus();
    return false;
}

// A refused confirmation leaves the entry untouched. Otherwise the navigation comes before
// ShowRecord, which reads the recordset it moved; the window ends on the newest port, even if an
// older one was being edited.
void frm_PortsInfo::CancelEntry()
{
    if (!ConfirmCancel())
        return;
    navigate(nav::Newest);
    Mode = SetMode(Browse);
    SetFieldState(1);
    ShowRecord();
    focusIfEnabled(cmd_New);
}

qint64 frm_PortsInfo::writeNew(db::Connection &c)
{
    return sms::insertPort(c, entry());
}

void frm_PortsInfo::writeUpdate(db::Connection &c, qint64 key)
{
    sms::updatePort(c, key, entry());
}

void frm_PortsInfo::refuseDelete(db::Connection &c, qint64 key)
{
    Q_UNUSED(c);
    Q_UNUSED(key);              // no rule refers to a port
}

// Does the whole return to browsing itself, without the base class version. The navigation has to
// come before ShowRecord, and the grid is read again so that it shows the new or changed row.
void frm_PortsInfo::afterSave(qint64 key, bool inserted)
{
    Q_UNUSED(key);
    Q_UNUSED(inserted);
    // The newest row follows a save and an update alike.
    navigate(nav::Newest);
    Mode = SetMode(Browse);
    SetFieldState(1);
    FillGrid();
    LoadConfiguration();
    ShowRecord();
}

// The grid is rebuilt after the base class has finished, so the deleted port can no longer be
// clicked.
void frm_PortsInfo::afterDelete(qint64 deletedKey)
{
    RecordWindow::afterDelete(deletedKey);
    LoadConfiguration();
    FillGrid();
}

// ---- list, rates and ports ------------------------------------------------------------------

void frm_PortsInfo::FillBaudRates()
{
    ui->Cbo_BuadRate->clear();
    ui->Cbo_BuadRate->addItems(sms::baudRates());
}

void frm_PortsInfo::SetupGrid()
{
    GridColumns(ui->Grid, {QStringLiteral("ID"), 0, 1, QStringLiteral("Port Name"), 2000, 1,
                           QStringLiteral("Com No"), 1200, 1, QStringLiteral("Sim No"), 1400, 1});
    ui->Grid->setWordWrap(true);
}

void frm_PortsInfo::AddGridRow(const QString &key, const QString &name, const QString &port, const QString &sim)
{
    QTableWidget *g = ui->Grid;
    const int row = g->rowCount();
    g->insertRow(row);
    const QStringList texts = {key, name, port, sim};
    for (int c = 0; c < texts.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(texts[c]));
    // The seventh row is the first to pass, as 7 + 1 is over 7. From then on each added row is
    // scrolled into view, so a long list ends up at its last port.
    if (g->rowCount() + 1 > 7)
        g->scrollToItem(g->item(row, 1));
}

// The rows are removed before the query, so a failed read is reported over an empty grid and not
// over old rows.
void frm_PortsInfo::FillGrid()
{
    ui->Grid->setRowCount(0);
    try {
        const Recordset rs = connection().query(QStringLiteral("SELECT PortID, PortName, ComNo, SimNo FROM Ports ORDER BY PortID"));
        for (int i = 0; i < rs.rowCount(); ++i)
            AddGridRow(rs.value(i, 0).toString(), rs.value(i, 1).toString(), rs.value(i, 2).toString(),
                       rs.value(i, 3).toString());
    } catch (const db::Error &e) {
        reportFailure(e);
    }
}

// Replaces the whole list with the ports found, including the starting entries 1 and 2. The port
// in the box is lost too: the first one found takes its place, or none if the scan returns
// nothing.
void frm_PortsInfo::RefreshPorts()
{
    const QStringList extra = QSettings().value(QStringLiteral("SC/ExtraPorts")).toStringList();
    ui->Cmb_PortNo->clear();
    ui->Cmb_PortNo->addItems(modem::scanPorts(extra));
    ui->Cmb_PortNo->setCurrentIndex(ui->Cmb_PortNo->count() ? 0 : -1);
}

// Asks for the focused widget when the timer fires, so if the focus has moved on, the box left
// behind is not selected.
void frm_PortsInfo::SelectAllText()
{
    if (auto *box = qobject_cast<QLineEdit *>(focusWidget()))
        box->selectAll();
}

bool frm_PortsInfo::eventFilter(QObject *watched, QEvent *event)
{
    // Escape is consumed even when Refresh is off, so it goes no further. The button is enabled
    // only in state 0, so the key rescans the ports during an entry and does nothing while
    // browsing.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (ui->Cmd_Refresh->isEnabled())          // Refresh is the window's cancel button
            ui->Cmd_Refresh->click();
        return true;
    }
    // The text boxes select their text on entry; the port list's own box does not.
    if (event->type() == QEvent::FocusIn && qobject_cast<QLineEdit *>(watched)
        && !qobject_cast<QComboBox *>(watched->parent()))
        QTimer::singleShot(0, this, [this] { SelectAllText(); });
    return RecordWindow::eventFilter(watched, event);
}

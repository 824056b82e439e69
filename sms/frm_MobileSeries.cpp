/*
 * Picks a city and a network, lists their number series in a grid and queues one message body to
 * the numbers of those series. The two lists are filled on the first show, and both buttons then
 * go through the same check that a real list entry is chosen. Showing and queueing each read the
 * series from the database for themselves, so queueing needs no earlier look at the grid. Database
 * errors are caught here and told in a message, with the window left open.
 */
#include "frm_MobileSeries.h"
#include "ui_frm_MobileSeries.h"

#include "core/clock.h"
#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "numberbox.h"
#include "search.h"
#include "smstools.h"
#include "smswindows.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

frm_MobileSeries::frm_MobileSeries(QWidget *parent) : QWidget(parent), ui(new Ui::frm_MobileSeries)
{
    ui->setupUi(this);
    setSmsWindowPicture(this, QStringLiteral("formGraphicsLarge"), QColor(235, 235, 235));
    ui->lbl_Caption->setFont(QFont(QStringLiteral("Arial"), 15, QFont::Bold));
    ui->lbl_Caption->setStyleSheet(QStringLiteral("color: rgb(13, 29, 66);"));
    for (QWidget *w : {static_cast<QWidget *>(ui->txt_FileName), static_cast<QWidget *>(ui->txt_Range)})
        w->setStyleSheet(QStringLiteral("background: rgb(192, 255, 192);"));
    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setSizeGripEnabled(false);
    m_panel = new QLabel(stb_Message);
    stb_Message->addWidget(m_panel, 1);
    ui->grid->addWidget(stb_Message, ui->grid->rowCount(), 0, 1, ui->grid->columnCount());
    ui::installNumberBox(ui->txt_Range, QStringLiteral("Series Range"), ui::kAmount);

    // editTextChanged fires for typed text as well as for a picked entry, so the file name follows
    // every change of either box.
    connect(ui->dbc_City, &QComboBox::editTextChanged, this, &frm_MobileSeries::UpdateFileName);
    connect(ui->dbc_Network, &QComboBox::editTextChanged, this, &frm_MobileSeries::UpdateFileName);
    connect(ui->cmd_ShowReport, &QPushButton::clicked, this, &frm_MobileSeries::showData);
    connect(ui->Cmd_Export, &QPushButton::clicked, this, &frm_MobileSeries::QueueSeriesSms);
    connect(ui->cmd_Close, &QPushButton::clicked, this, [this] { CloseForm(this); });
    installEnterMovesFocus(this);
    // Qt runs the event filter installed last first, so the key handling in eventFilter comes
    // ahead of any filter the Enter helper has put on these boxes. Keep this loop after that call.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->dbc_City, ui->dbc_Network, ui->txt_FileName, ui->txt_Range})
        w->installEventFilter(this);
    ui->Grid->hide();
    CenterForm(this);
    SetupGrid();
}

frm_MobileSeries::~frm_MobileSeries() = default;

QString frm_MobileSeries::panelText() const { return m_panel->text(); }

void frm_MobileSeries::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown many times; the flag keeps later shows from reloading the lists and
    // wiping what the user chose.
    if (!m_activated) {
        m_activated = true;
        FirstLoad();
    }
    // The zero timer waits for the event loop, so the focus is set after the show has been dealt
    // with.
    QTimer::singleShot(0, this, [this] { focusIfEnabled(ui->dbc_City); });
}

void frm_MobileSeries::FirstLoad()
{
    PopulateCity();
    PopulateNetwork();
    m_panel->setText(QStringLiteral("Mobile Series Data Loading..."));
}

namespace {
// A failed query is reported and leaves an empty list. QComboBox selects the first entry added to
// an empty box, so the index and the text are reset afterwards; otherwise a city or network nobody
// picked would count as chosen.
void fill(QComboBox *box, const QString &column)
{
    box->clear();
    try {
        box->addItems(sms::distinctSeriesColumn(gConnection(), column));
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}
} // namespace

void frm_MobileSeries::PopulateCity() { fill(ui->dbc_City, QStringLiteral("City")); }
void frm_MobileSeries::PopulateNetwork() { fill(ui->dbc_Network, QStringLiteral("Network")); }

// While the user types, an editable box keeps the index of the entry last picked, so the index
// alone proves nothing. With "North" picked and "Northx" typed over it, the index is still valid
// but the texts differ, and the result is empty.
QString frm_MobileSeries::chosen(const QComboBox *box) const
{
    const int i = box->currentIndex();
    return i >= 0 && box->itemText(i) == box->currentText() ? box->currentText().trimmed() : QString();
}

void frm_MobileSeries::UpdateFileName()
{
    ui->txt_FileName->setText(ui->dbc_Network->currentText().trimmed() + QLatin1Char(' ') + ui->dbc_City->currentText().trimmed());
}

void frm_MobileSeries::SetupGrid()
{
    // The four columns must stay in step with the four texts FillGrid writes for each row.
    GridColumns(ui->Grid, {QStringLiteral("ID"), 0, 1, QStringLiteral("City"), 2375, 1, QStringLiteral("Network"), 1300, 4,
                           QStringLiteral("Series Code"), 1650, 4});
    QHeaderView *header = ui->Grid->horizontalHeader();
    header->setMinimumHeight(qRound(header->sizeHint().height() * 1.5));
    ui->Grid->setWordWrap(true);
}

bool frm_MobileSeries::chosenListsOk()
{
    auto refuse = [this](const QString &text, QWidget *focus) {
        ui::message(text, QString(), ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(focus);
        return false;
    };
    if (chosen(ui->dbc_City).isEmpty())
        return refuse(QStringLiteral("Please Select A Valid City To View its Series..."), ui->dbc_City);
    if (chosen(ui->dbc_Network).isEmpty())
        return refuse(QStringLiteral("Please Select A Valid Network To View its Series..."), ui->dbc_Network);
    return true;
}

void frm_MobileSeries::showData()
{
    if (!chosenListsOk())
        return;
    ui->Grid->show();
    FillGrid();
}

// The old rows go before the query runs, so a failed read leaves an empty grid and not the series
// of an earlier choice. For a long list, say 30 rows, 30 + 1 is over 21 and the row with index 10
// is put on top, followed by the rest up to index 29.
void frm_MobileSeries::FillGrid()
{
    QTableWidget *g = ui->Grid;
    g->setRowCount(0);
    QList<sms::SeriesRow> rows;
    try {
        rows = sms::mobileSeries(gConnection(), chosen(ui->dbc_City), chosen(ui->dbc_Network));
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return;
    }
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList texts = {rows[r].seriesCode, rows[r].city, rows[r].network, rows[r].seriesCode};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(gridColumnAlignment(g, c));
            g->setItem(r, c, item);
        }
    }
    if (rows.isEmpty())
        return;
    // More than 21 lines with the header: the last twenty show, the first of them on top.
    if (g->rowCount() + 1 > 21)
        g->scrollToItem(g->item(g->rowCount() - 20, 1), QAbstractItemView::PositionAtTop);
    m_panel->setText(QStringLiteral("Total Records Found....%1").arg(rows.size()));
}

void frm_MobileSeries::QueueSeriesSms()
{
    const shell::WriteGate gate = queueGate(this);
    // The checks run left to right and stop at the first that fails, so the later ones do not run
    // after a refusal.
    if (!gate || !chosenListsOk() || !ui::numberBoxPlain(ui->txt_Range, this))
        return;
    const qint64 range = sms::wholeRange(ui->txt_Range->text());
    const QString body = ui->txt_Body->toPlainText();
    QString refusal;
    QWidget *focus = nullptr;
    // Each branch that calls a check stores its answer in refusal while testing it. The chain ends
    // at the first problem, and when the last check finds none, refusal is empty and the code goes
    // on to queue.
    if (!(refusal = sms::seriesRangeProblem(range)).isEmpty()) {
        focus = ui->txt_Range;
    } else if (body.trimmed().isEmpty()) {
        refusal = QStringLiteral(" Please Enter The SMS Body ");
        focus = ui->txt_Body;
    } else if (!(refusal = sms::bodyProblem(body)).isEmpty()) {
        focus = ui->txt_Body;
    }
    if (!refusal.isEmpty()) {
        ui::message(refusal, QString(), ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(focus);
        return;
    }
    QString problem;
    try {
        // A returned text and a thrown database error end in the same variable; only an empty one
        // leads to the success message.
        problem = sms::queueSeries(gConnection(), gSimNo, sms::mobileSeries(gConnection(), chosen(ui->dbc_City), chosen(ui->dbc_Network)),
                                   range, body);
    } catch (const db::Error &e) {
        problem = e.message();
    }
    if (!problem.isEmpty()) {
        ShowErrorMessage(problem);
        return;
    }
    ui::message(QStringLiteral("Your data sms has been inserted in database\nNow Use Modem to Sent SMS..."), QString(),
                ui::Icon::Information, QMessageBox::Ok, this);
}

bool frm_MobileSeries::eventFilter(QObject *watched, QEvent *event)
{
    // The selection is delayed because the mouse press that brings the focus would otherwise place
    // the cursor and undo it.
    if (event->type() == QEvent::FocusIn)
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    // Text that matches no entry is wiped when the box loses the focus, which also updates the
    // file name.
    if (event->type() == QEvent::FocusOut)
        for (QComboBox *box : {ui->dbc_City, ui->dbc_Network})
            if (watched == box && chosen(box).isEmpty())
                box->setEditText(QString());
    if (watched == ui->dbc_Network && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // F1 opens the search at any time, Enter only while no valid network is chosen; with one
        // chosen, Enter passes on to the base class. The key is consumed even if nothing was
        // picked, so the focus stays here.
        if (key == Qt::Key_F1 || ((key == Qt::Key_Return || key == Qt::Key_Enter) && chosen(ui->dbc_Network).isEmpty())) {
            if (const picklist::Result r = NetworkSearch(this); pickedFrom(r))
                ui->dbc_Network->setCurrentIndex(ui->dbc_Network->findText(r.text()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

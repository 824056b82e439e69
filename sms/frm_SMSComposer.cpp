/*
 * Runs the gateway window: a tree of modem ports with four message folders, a grid for the chosen
 * folder, and a composer that sends through the modem or queues messages in the database. The
 * first show restores the check boxes, fills the number lists and builds the tree; that last step
 * takes the first port row as the window's port, sets gSimNo and may connect. Folder keys, queued
 * messages and captions rest on gSimNo from then on. The modem's answers come by signals and
 * callbacks, so a send is matched to its answer by a count of the composer's changes.
 */
#include "frm_SMSComposer.h"
#include "ui_frm_SMSComposer.h"

#include "core/clock.h"
#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "numberbox.h"
#include "ports.h"
#include "smstools.h"
#include "smswindows.h"
#include "windowrights.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

namespace {
const QString kPortsRoot = QStringLiteral("OnPorts");
const QString kNotAllowedToSend = QStringLiteral("You are not allowed to send SMS.");
// Tree nodes are found by the key kept under this role: the root has kPortsRoot, a port "00:" and
// its SIM number, a folder its two-digit code, a colon and gSimNo. nodeClicked cuts the folder
// keys by position, so the code must stay two characters long.
constexpr int KeyRole = Qt::UserRole;
} // namespace

frm_SMSComposer::frm_SMSComposer(QWidget *parent)
    : QWidget(parent), ui(new Ui::frm_SMSComposer)
{
    ui->setupUi(this);
    setFixedSize(size());
    setSmsWindowPicture(this, QStringLiteral("reportGraphics"), QColor(224, 224, 224));
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QPushButton *>(w) || qobject_cast<QGroupBox *>(w)) {
            QPalette p = w->palette();
            p.setColor(QPalette::Button, QColor(235, 235, 235));
            p.setColor(QPalette::Window, QColor(235, 235, 235));
            w->setPalette(p);
        }
    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setSizeGripEnabled(false);
    stb_Message->setGeometry(0, height() - 20, width(), 20);
    // Panel 0 takes the running count or the folder total, 1 to 3 the character counter and 4 the
    // send status; the first and last get twice the stretch of the others. Object names count from
    // 1, as panelText does.
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(stb_Message);
        m_panels[i]->setObjectName(QStringLiteral("stb_Message_%1").arg(i + 1));
        stb_Message->addWidget(m_panels[i], i == 0 || i == 4 ? 2 : 1);
    }
    m_gateway.initTimer().setObjectName(QStringLiteral("Tmr_Init_1st"));
    m_gateway.outboxTimer().setObjectName(QStringLiteral("Tmr_OutBox1st"));
    ui->txt_Buffer_1st->installEventFilter(this);
    installEventFilter(this);

    connect(ui->Cmd_Connect, &QPushButton::clicked, this, &frm_SMSComposer::ConnectModemPort);
    connect(ui->cmd_Send, &QPushButton::clicked, this, &frm_SMSComposer::sendClicked);
    connect(ui->cmd_Close, &QPushButton::clicked, this, [this] { CloseForm(this); });
    connect(ui->dbc_From, &QComboBox::currentTextChanged, &m_gateway, &sms::SmsGateway::setSender);
    connect(&m_gateway, &sms::SmsGateway::log, this, &frm_SMSComposer::receiveLog);
    connect(&m_gateway, &sms::SmsGateway::portLost, this, &frm_SMSComposer::portLost);
    connect(&m_gateway, &sms::SmsGateway::problem, this, [](const QString &text) { ShowErrorMessage(text); });
    connect(&m_gateway, &sms::SmsGateway::runningCount, this, [this](int n) {
        m_panels[0]->setText(QStringLiteral("Total Runing Sent SMS ===> (%1)").arg(n));
    });
    connect(ui->TV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { nodeClicked(item); });
    connect(ui->Grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 3 && ui->Grid->item(row, column))
            ui->Grid->setToolTip(ui->Grid->item(row, column)->text());
    });
    connect(ui->Cmd_InsertSMS, &QPushButton::clicked, this, &frm_SMSComposer::InsertSeries);
    connect(ui->Command1, &QPushButton::clicked, this, &frm_SMSComposer::SendToAllStudents);
    connect(ui->Cmd_ResendFailed, &QPushButton::clicked, this, &frm_SMSComposer::ResendFailed);
    connect(ui->Cmd_Delete, &QPushButton::clicked, this, &frm_SMSComposer::DeleteAllSmsData);
    connect(ui->txt_Body, &QTextEdit::textChanged, this, &frm_SMSComposer::UpdateSmsCounter);
    for (QComboBox *box : {ui->dbc_To, ui->dbc_From})
        connect(box, &QComboBox::currentTextChanged, this, [this] { ++m_composition; });
    connect(ui->txt_Body, &QTextEdit::textChanged, this, [this] { ++m_composition; });
    // Only the user's clicks are kept: a value the program sets is not stored.
    connect(ui->Chk_DirectSend, &QCheckBox::clicked, this, [](bool on) {
        QSettings().setValue(QStringLiteral("SC/DSM"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(ui->Chk_DisplayGrid, &QCheckBox::clicked, this, [](bool on) {
        QSettings().setValue(QStringLiteral("SC/DSG"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    ui::installNumberBox(ui->txt_Range, QStringLiteral("Counter"), ui::kAmount);
    ui->txt_Range->installEventFilter(this);
    SetupGrid();
    escapeClicks(this, ui->cmd_Close);      // as in the other windows (not Connect)
}

frm_SMSComposer::~frm_SMSComposer() = default;

QString frm_SMSComposer::panelText(int panel) const
{
    return panel >= 1 && panel <= 5 ? m_panels[panel - 1]->text() : QString();
}

void frm_SMSComposer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events also come when a minimised window is restored; the flag keeps those from
    // rebuilding the tree and connecting again.
    if (!m_loaded) {
        CenterForm(this);
        FirstLoad();
        m_loaded = true;
    }
}

void frm_SMSComposer::closeEvent(QCloseEvent *event)
{
    // The timers stop before the port closes, so neither can fire on a port that is going away.
    m_gateway.initTimer().stop();
    m_gateway.outboxTimer().stop();
    if (m_gateway.isOpen())
        m_gateway.closePort();
    QWidget::closeEvent(event);
}

bool frm_SMSComposer::eventFilter(QObject *watched, QEvent *event)
{
    // The selection waits for the next turn of the event loop: a mouse click that gives the box
    // its focus places the cursor after this event and would undo a selection made here. The event
    // itself is passed on unchanged.
    if (watched == ui->txt_Range && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, ui->txt_Range, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, event);
}

void frm_SMSComposer::FirstLoad()
{
    // The numbers come before the tree: PopulateNumbers selects the first stored sender, and
    // PopulatePortsTree then puts the first port's SIM number over it. The other way round the
    // From box would end with an old sender.
    SetComposerState(2);
    PopulateNumbers();
    PopulatePortsTree();
}

// Puts the composer back to its starting state for mode 2; other modes change nothing. It serves
// both the first load and a finished send, so the check boxes are read again from the settings,
// and the two number boxes keep what they hold.
void frm_SMSComposer::SetComposerState(int mode)
{
    if (mode != 2)
        return;
    QSettings s;
    ui->Chk_DirectSend->setChecked(s.value(QStringLiteral("SC/DSM"), 0).toInt() != 0);
    ui->Chk_DisplayGrid->setChecked(s.value(QStringLiteral("SC/DSG"), 0).toInt() != 0);
    ui->txt_Body->clear();
    m_panels[1]->setText(QStringLiteral(" Character: 0"));
    m_panels[2]->setText(QStringLiteral(" SMS: 1 "));
    m_panels[3]->setText(QStringLiteral(" Characters Left: 160 "));
}

void frm_SMSComposer::SetupGrid()
{
    // Title, width and alignment code for each column. fillFolder builds its row texts in this
    // order and the click handler in the constructor reads column 3, so a moved column must be
    // moved there too.
    GridColumns(ui->Grid, {QStringLiteral("S.No"), 600, 4, QStringLiteral("To No"), 1400, 4,
                           QStringLiteral("Date & Time"), 2000, 4, QStringLiteral("SMS Text"), 4800, 1});
    ui->Grid->setWordWrap(true);
}

void frm_SMSComposer::PopulateNumbers()
{
    auto fill = [](QComboBox *box, const QString &sql) {
        box->clear();
        try {
            const Recordset rs = gConnection().query(sql);
            for (int i = 0; i < rs.rowCount(); ++i)
                box->addItem(rs.value(i, 0).toString());
        } catch (const db::Error &e) {
            ShowErrorMessage(e);
        }
        box->setCurrentIndex(box->count() ? 0 : -1);
        if (!box->count())
            box->setEditText(QString());
    };
    // The pattern finds 03 anywhere in the number: 03001234567 is listed, while 923001234567 has
    // no 0 followed by 3 and is not. The sender list takes rows marked IsSMS; the recipient list
    // has no such condition.
    fill(ui->dbc_From, QStringLiteral("SELECT DISTINCT FromNo FROM ComRecords WHERE FromNo LIKE '%03%' AND IsSMS = 1 ORDER BY FromNo"));
    fill(ui->dbc_To, QStringLiteral("SELECT DISTINCT ToNo FROM ComRecords WHERE ToNo LIKE '%03%' ORDER BY ToNo"));
}

QTreeWidgetItem *frm_SMSComposer::node(const QString &key) const
{
    for (QTreeWidgetItemIterator it(ui->TV); *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    return nullptr;
}

void frm_SMSComposer::PopulatePortsTree()
{
    QTreeWidget *tv = ui->TV;
    tv->clear();
    QList<sms::PortRow> rows;
    try {
        rows = sms::portRows(gConnection());
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
    auto *root = new QTreeWidgetItem(tv, {QStringLiteral("MODEM PORTS")});
    root->setData(0, KeyRole, kPortsRoot);
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    root->setForeground(0, Qt::red);
    bool first = true;
    for (const sms::PortRow &p : rows) {
        // Two rows with one SIM number: the second's node takes its key apart.
        QString key = QStringLiteral("00:") + p.simNo;
        // With ports 4 and 7 on 03001234567, the first gets the key 00:03001234567 and the second
        // 00:03001234567#7, so a search by SIM number still finds the first.
        if (node(key))
            key += QStringLiteral("#%1").arg(p.portId);
        auto *item = new QTreeWidgetItem(root, {p.simNo + QStringLiteral(" (OFF)")});
        item->setData(0, KeyRole, key);
        item->setFont(0, bold);
        // The first row alone becomes the window's port; the rows after it are listed as OFF and
        // not connected here. Setting the From box also passes the number to the gateway as
        // sender.
        if (first) {
            first = false;
            m_portNo = p.comNo;
            gSimNo = p.simNo;
            m_gateway.setSimNo(gSimNo);
            ui->dbc_From->setEditText(gSimNo);
            ui->txt_PortNo->setText(p.comNo);
            // Connecting has to wait until the node is in the tree with its key, and m_portNo and
            // gSimNo are set: ConnectModemPort opens the one and marks the other's node as ON.
            if (p.autoStart)
                ConnectModemPort();
        }
    }
    // With no port rows there may be no match, and the folders then hang under the root so that
    // the In Box can still be opened.
    QTreeWidgetItem *owner = node(QStringLiteral("00:") + gSimNo);
    if (!owner)
        owner = root;
    const QStringList folders = {QStringLiteral("In Box"), QStringLiteral("Out Box"), QStringLiteral("Sent"), QStringLiteral("Failed")};
    for (int i = 0; i < folders.size(); ++i) {
        auto *f = new QTreeWidgetItem(owner, {folders[i]});
        // The codes run from 11 for the In Box to 14 for Failed, in the order of the names above
        // and of the limits in fillFolder. For i = 2 and SIM 03001234567 the key is
        // 13:03001234567, the Sent folder.
        f->setData(0, KeyRole, QStringLiteral("%1:").arg(11 + i) + gSimNo);
    }
    tv->expandAll();
}

void frm_SMSComposer::ConnectModemPort()
{
    if (m_portNo.isEmpty())
        m_portNo = ui->txt_PortNo->text();
    if (!m_gateway.connectPort(modem::portDevice(m_portNo)))
        return;                                     // silently, as a port that is missing or busy
    if (QTreeWidgetItem *n = node(QStringLiteral("00:") + gSimNo)) {
        n->setText(0, gSimNo + QStringLiteral(" (ON)"));
        n->setForeground(0, Qt::blue);
    }
}

void frm_SMSComposer::receiveLog(const QString &text)
{
    QPlainTextEdit *log = ui->txt_Buffer_1st;
    log->setPlainText(sms::appendToLog(log->toPlainText(), text));
    // Setting the text anew took the box back to its top, so the scroll comes after it. The length
    // in characters serves as a position past the last line; SetVerticalScrollPos cuts it down to
    // the bar's maximum.
    SetVerticalScrollPos(log, log->toPlainText().size());
}

void frm_SMSComposer::SetVerticalScrollPos(QPlainTextEdit *box, double position)
{
    QScrollBar *bar = box->verticalScrollBar();
    bar->setValue(qBound(bar->minimum(), qRound(position), bar->maximum()));
}

double frm_SMSComposer::GetVerticalScrollPos(QPlainTextEdit *box)
{
    return box->verticalScrollBar()->value();
}

void frm_SMSComposer::portLost()
{
    ui::message(QStringLiteral("1st Port Modem is Powered Off... \r\n OR \r\n1st Port Modem Not Connected Properly..."),
                QString(), ui::Icon::Critical, QMessageBox::Ok, this);
}

// Stops at the first problem, shows it, moves the focus to the box concerned and returns false.
// The recipient is tested only for being blank, not for its form. InsertSeries and
// SendToAllStudents need both numbers filled in too, though queue() works under gSimNo and not the
// From box.
bool frm_SMSComposer::ValidateSms()
{
    auto fail = [this](const QString &text, QWidget *focus) {
        ui::message(text, QString(), ui::Icon::Information, QMessageBox::Ok, this);
        focus->setFocus();
        return false;
    };
    if (ui->dbc_To->currentText().trimmed().isEmpty())
        return fail(QStringLiteral(" Please Enter The Body To Number "), ui->dbc_To);
    if (ui->dbc_From->currentText().trimmed().isEmpty())
        return fail(QStringLiteral(" Please Enter The Body From Number "), ui->dbc_From);
    if (ui->txt_Body->toPlainText().trimmed().isEmpty())
        return fail(QStringLiteral(" Please Enter The SMS Body "), ui->txt_Body);
    if (const QString p = sms::bodyProblem(ui->txt_Body->toPlainText()); !p.isEmpty())
        return fail(p, ui->txt_Body);
    return true;
}

void frm_SMSComposer::sendClicked()
{
    // The right is asked before the modem's state. SendSmsNow tests neither, so a new caller has
    // to do both first.
    const shell::WriteGate gate = writeGate(QStringLiteral("ADD NEW"), kNotAllowedToSend);
    if (!gate)
        return;
    if (!m_gateway.isOpen()) {
        ui::message(QStringLiteral("Modem Port 3 is not Opened... Plz check ur device..."), QString(),
                    ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    SendSmsNow();
}

void frm_SMSComposer::SendSmsNow()
{
    if (!ValidateSms())
        return;
    // The same message pressed again while it waits for the modem is not sent twice; another one
    // goes after it, in the link's turn.
    if (m_sendsOut.contains(m_composition)) {
        ui::message(QStringLiteral("This sms is being sent already... Please wait for the modem's answer."), QString(),
                    ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    // Kept apart because m_composition can move on while the modem works. Say 7 is sent and the
    // user types a letter, making it 8: the answer for 7 removes 7 and leaves the new text alone,
    // and 8 may be sent meanwhile.
    const quint64 composition = m_composition;
    // Noted before sendNow, so the entry is there to remove even if the answer comes during the
    // call.
    m_sendsOut << composition;
    m_panels[4]->setText(QStringLiteral(" please wait while sending sms..........."));
    // Taken once, at the press: the box can be ticked or unticked before the answer, which must
    // follow the way the message was sent. A direct send leaves the body in place.
    const bool direct = ui->Chk_DirectSend->isChecked();
    m_gateway.sendNow(ui->dbc_From->currentText(), ui->dbc_To->currentText(), ui->txt_Body->toPlainText(), direct,
                      [this, direct, composition](sms::SmsGateway::Outcome o) {
                          m_sendsOut.removeOne(composition);
                          // Emptied only while it holds, untouched, the message this answer is for.
                          // Emptying the body runs the counter, whose status must not hide the outcome.
                          if (!direct && o != sms::SmsGateway::Outcome::Withheld     // nothing went and nothing kept
                              && composition == m_composition)
                              SetComposerState(2);
                          if (!m_sendsOut.isEmpty())
                              return;       // the panel waits with the rest
                          if (o == sms::SmsGateway::Outcome::Sent)
                              m_panels[4]->setText(QStringLiteral(" sms has been sent successfully..........."));
                          else if (o == sms::SmsGateway::Outcome::Withheld)
                              m_panels[4]->clear();
                      });
}

// ---- folders ----------------------------------------------------------------------------------

void frm_SMSComposer::nodeClicked(QTreeWidgetItem *item)
{
    const QString text = item ? item->text(0) : QString();
    // A folder is told by the first four characters, because fillFolder adds a count to its
    // caption: Sent (12) still begins with Sent. A null item gives an empty text, matches no
    // folder and so is not dereferenced.
    const QString head = text.left(4);
    if (head == QLatin1String("In B") || head == QLatin1String("Out ") || head == QLatin1String("Sent")
        || head == QLatin1String("Fail")) {
        const QString key = item->data(0, KeyRole).toString();
        // From 12:03001234567 come the code 12 and the number 03001234567. With no SIM number the
        // In Box key is just 11: and the number comes out empty.
        m_folderCode = key.left(2).trimmed();
        m_folderSim = key.mid(3).trimmed();
        // The In Box holds every received message, also with no port (and so no number) set up.
        sms::Folder folder;
        if (!m_folderSim.isEmpty() || (sms::folderFromCode(m_folderCode, &folder) && folder == sms::Folder::InBox))
            LoadSmsFolder();
        return;
    }
    m_folderCode.clear();
    m_folderSim.clear();
    ui->Grid->setRowCount(0);
    ui->Grid->hide();
}

void frm_SMSComposer::LoadSmsFolder()
{
    ui->Grid->setRowCount(0);
    ui->Grid->show();
    sms::Folder folder;
    if (m_folderCode.isEmpty() || !sms::folderFromCode(m_folderCode, &folder))
        return;
    // The In Box first takes in what waits on the SIM.
    if (folder == sms::Folder::InBox && m_gateway.isOpen()) {
        // fillFolder looks at m_folderCode when the callback runs, so if another folder has been
        // clicked by then, that one is filled. The count the callback receives is not used.
        m_gateway.readInbox([this](int) { fillFolder(); });
        return;
    }
    fillFolder();
}

void frm_SMSComposer::fillFolder()
{
    sms::Folder folder;
    if (!sms::folderFromCode(m_folderCode, &folder))
        return;
    // With the box unticked the limit passed is 0; the node's caption still comes from
    // content.count, not from the number of rows.
    const bool display = ui->Chk_DisplayGrid->isChecked();
    // Indexed by the folder's code less 11: Sent is 13, so 13 - 11 = 2 picks gSentLimit. The order
    // must follow the codes.
    const qint32 limits[] = {gInBoxLimit, gOutBoxLimit, gSentLimit, gFailedLimit};
    sms::FolderContent content;
    try {
        content = sms::loadFolder(gConnection(), folder, m_folderSim, db::today(),
                                  display ? limits[int(folder) - 11] : 0);
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return;
    }
    QTableWidget *g = ui->Grid;
    g->setRowCount(0);
    g->setRowCount(int(content.rows.size()));
    for (int r = 0; r < content.rows.size(); ++r) {
        const sms::FolderRow &row = content.rows[r];
        const QStringList texts = {QString::number(r + 1), row.number, sms::folderTimeText(row.time), row.body};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(gridColumnAlignment(g, c));
            g->setItem(r, c, item);
        }
    }
    const QString name = sms::folderName(folder);
    // The caption is changed first because the total below copies the current node's text: with 5
    // messages both read In Box (5). A count of 0 leaves the bare name.
    if (QTreeWidgetItem *n = node(QStringLiteral("%1:").arg(int(folder)) + gSimNo))
        n->setText(0, content.count ? QStringLiteral("%1 (%2)").arg(name).arg(content.count) : name);
    m_panels[0]->clear();
    if (m_folderSim == gSimNo && ui->TV->currentItem())
        m_panels[0]->setText(QStringLiteral("Total SMS in ===> ") + ui->TV->currentItem()->text(0));
}

void frm_SMSComposer::UpdateSmsCounter()
{
    showSmsCounter(ui->txt_Body->toPlainText(), m_panels[1], m_panels[2], m_panels[3]);
    m_panels[4]->setText(QStringLiteral(" Creating SMS Body"));
}

shell::WriteGate frm_SMSComposer::writeGate(const QString &word, const QString &refusal) const
{
    return shell::WriteGate(QString::fromLatin1(MenuKey), refusal, QString(), word);
}

// ---- queue tools ------------------------------------------------------------------------------

bool frm_SMSComposer::queue(const QStringList &numbers, const QString &body)
{
    // An empty answer means the messages were stored. Otherwise it is the reason, shown here, and
    // the false result keeps InsertSeries from reloading the folder.
    const QString problem = sms::queueMessages(gConnection(), gSimNo, sms::sameText(numbers, body));
    if (!problem.isEmpty()) {
        ShowErrorMessage(problem);
        return false;
    }
    ui::message(QStringLiteral("Your SMS data has been saved in databae..."), QString(), ui::Icon::Information,
                QMessageBox::Ok, this);
    return true;
}

void frm_SMSComposer::InsertSeries()
{
    const shell::WriteGate gate = writeGate(QStringLiteral("ADD NEW"), kNotAllowedToSend);
    if (!gate)
        return;
    if (!ValidateSms() || !ui::numberBoxPlain(ui->txt_Range, this))
        return;
    const sms::NumberSeries series = sms::numberSeries(ui->dbc_To->currentText(), ui->txt_Range->text());
    if (!series.problem.isEmpty()) {
        ui::message(series.problem, QString(), ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(series.rangeMissing ? static_cast<QWidget *>(ui->txt_Range) : ui->dbc_To);
        return;
    }
    if (queue(series.numbers, ui->txt_Body->toPlainText()))
        LoadSmsFolder();
}

void frm_SMSComposer::SendToAllStudents()
{
    const shell::WriteGate gate = writeGate(QStringLiteral("ADD NEW"), kNotAllowedToSend);
    if (!gate)
        return;
    if (!ValidateSms())
        return;
    // As pressed: a Send's answer while the question is open may empty the box.
    const QString body = ui->txt_Body->toPlainText();
    if (ui::message(QStringLiteral("Are you sure want to send this sms to all students"), QString(), ui::Icon::Question,
                    QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return;
    QStringList numbers;
    try {
        // Read after the question, so the list is as it stands when the user agrees; if the read
        // fails, nothing is queued.
        numbers = sms::studentNumbers(gConnection());
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return;
    }
    queue(numbers, body);
}

void frm_SMSComposer::ResendFailed()
{
    const shell::WriteGate gate = writeGate(QStringLiteral("EDIT"), QStringLiteral("You are not allowed to resend SMS."));
    if (!gate)
        return;
    if (ui::message(QStringLiteral("Are you sure want to resend failed sms "), QString(), ui::Icon::Question,
                    QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return;
    try {
        // One that may have gone out is sent again only when the clerk, shown it, says so.
        const QList<sms::FolderRow> unsure = sms::failedMayHaveGone(gConnection(), db::today());
        // Stays empty unless the second question is answered with Yes; after a No the call below
        // still runs for the other failed messages.
        QList<sms::FolderRow> alsoThese;
        if (!unsure.isEmpty()) {
            QStringList lines;
            // Up to ten are shown, each on one line: simplified() turns line breaks into spaces
            // before the text is cut to 40 characters. For 13 messages the list ends with: and 3
            // more.
            for (const sms::FolderRow &r : unsure.mid(0, 10))
                lines << r.number + QStringLiteral("  ") + r.body.simplified().left(40);
            if (unsure.size() > 10)
                lines << QStringLiteral("and %1 more").arg(unsure.size() - 10);
            if (ui::message(QStringLiteral("These failed sms may have gone out already:\n%1\nResend them too?")
                                .arg(lines.join(QLatin1Char('\n'))),
                            QString(), ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No)
                == QMessageBox::Yes)
                alsoThese = unsure;
        }
        sms::resendFailed(gConnection(), db::today(), db::now(), alsoThese);
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return;
    }
    LoadSmsFolder();
    ui::message(QStringLiteral("Your Failed SMS status has been changed in Database..."), QString(),
                ui::Icon::Information, QMessageBox::Ok, this);
}

void frm_SMSComposer::DeleteAllSmsData()
{
    const shell::WriteGate gate = writeGate(QStringLiteral("DELETE"), QStringLiteral("You are not allowed to delete the SMS data."));
    if (!gate)
        return;
    if (ui::message(QStringLiteral("Are you sure want to delete all sms data..."), QString(), ui::Icon::Question,
                    QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        sms::clearAllMessages(gConnection());
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return;
    }
    // With the In Box chosen and the port open, this first reads the SIM, so messages waiting
    // there can show up right after the deletion.
    LoadSmsFolder();
    ui::message(QStringLiteral("All SMS Data has been deleted..."), QString(), ui::Icon::Information, QMessageBox::Ok, this);
}

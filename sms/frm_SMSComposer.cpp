#include "frm_SMSComposer.h"
#include "ui_frm_SMSComposer.h"

#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "ports.h"
#include "smswindows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTreeWidget>

namespace {
const QString kPortsRoot = QStringLiteral("OnPorts");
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
    SetupGrid();
}

frm_SMSComposer::~frm_SMSComposer() = default;

QString frm_SMSComposer::panelText(int panel) const
{
    return panel >= 1 && panel <= 5 ? m_panels[panel - 1]->text() : QString();
}

void frm_SMSComposer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        CenterForm(this);
        FirstLoad();
        m_loaded = true;
    }
}

void frm_SMSComposer::closeEvent(QCloseEvent *event)
{
    m_gateway.initTimer().stop();
    m_gateway.outboxTimer().stop();
    if (m_gateway.isOpen())
        m_gateway.closePort();
    QWidget::closeEvent(event);
}

bool frm_SMSComposer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {            // Connect is the window's cancel button
            ui->Cmd_Connect->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frm_SMSComposer::FirstLoad()
{
    SetComposerState(2);
    PopulateNumbers();
    PopulatePortsTree();
}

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
        if (node(key))
            key += QStringLiteral("#%1").arg(p.portId);
        auto *item = new QTreeWidgetItem(root, {p.simNo + QStringLiteral(" (OFF)")});
        item->setData(0, KeyRole, key);
        item->setFont(0, bold);
        if (first) {
            first = false;
            m_portNo = p.comNo;
            gSimNo = p.simNo;
            m_gateway.setSimNo(gSimNo);
            ui->dbc_From->setEditText(gSimNo);
            ui->txt_PortNo->setText(p.comNo);
            if (p.autoStart)
                ConnectModemPort();
        }
    }
    QTreeWidgetItem *owner = node(QStringLiteral("00:") + gSimNo);
    if (!owner)
        owner = root;
    const QStringList folders = {QStringLiteral("In Box"), QStringLiteral("Out Box"), QStringLiteral("Sent"), QStringLiteral("Failed")};
    for (int i = 0; i < folders.size(); ++i) {
        auto *f = new QTreeWidgetItem(owner, {folders[i]});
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
    return true;
}

void frm_SMSComposer::sendClicked()
{
    if (!m_gateway.isOpen()) {
        ui::message(QStringLiteral("Modem Port 3 is not Opened... Plz check ur device..."), QString(),
                    ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    SendSmsNow();
}

void frm_SMSComposer::SendSmsNow()
{
    if (m_sending || !ValidateSms())
        return;
    m_sending = true;
    m_panels[4]->setText(QStringLiteral(" please wait while sending sms..........."));
    const bool direct = ui->Chk_DirectSend->isChecked();
    m_gateway.sendNow(ui->dbc_From->currentText(), ui->dbc_To->currentText(), ui->txt_Body->toPlainText(), direct,
                      [this, direct](sms::SmsGateway::Outcome o) {
                          m_sending = false;
                          if (o == sms::SmsGateway::Outcome::Sent)
                              m_panels[4]->setText(QStringLiteral(" sms has been sent successfully..........."));
                          if (!direct)
                              SetComposerState(2);
                      });
}

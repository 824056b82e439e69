/*
 * Shows what DecodeText and EncodeText make of a typed text: each button reads the input box and
 * writes the answer into the result box. The constructor wires this up, and event() prepares the
 * window when it is shown or becomes active.
 */
#include "frm_Cruption.h"

#include "formhelpers.h"
#include "security.h"
#include "ui_frm_Cruption.h"

#include <QEvent>

frm_Cruption::frm_Cruption(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::frm_Cruption>())
{
    ui->setupUi(this);
    setWindowTitle(QString(53, QLatin1Char(' ')) + QStringLiteral("Cruption Vs Decrption"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint().expandedTo(size()));
    // The button captions are the system's own: "CRUPTION" decodes and "DECRUPTION" encodes.
    connect(ui->cmd_Go, &QPushButton::clicked, this, [this] { ui->txt_Result->setText(DecodeText(ui->txt_String->text())); });
    connect(ui->cmd_DE, &QPushButton::clicked, this,
            [this] { ui->txt_Result->setText(EncodeText(ui->txt_String->text(), 20)); });
    installEnterMovesFocus(this);
}

frm_Cruption::~frm_Cruption() = default;

bool frm_Cruption::event(QEvent *e)
{
    if (e->type() == QEvent::Show) {
        if (!m_centred) {   // on load only
            m_centred = true;
            CenterForm(this);
        }
        activated();
    } else if (e->type() == QEvent::WindowActivate) {
        activated();
    }
    return QWidget::event(e);
}

// Runs on the first show and on later activations, so coming back from another window clears both
// the typed text and the result.
void frm_Cruption::activated()
{
    ui->txt_String->clear();
    ui->txt_Result->clear();
    ui->txt_String->setFocus();
}

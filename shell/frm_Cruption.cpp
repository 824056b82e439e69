#include "frm_Cruption.h"

#include "security.h"
#include "ui_frm_Cruption.h"

#include <QEvent>
#include <QMdiSubWindow>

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
    connect(ui->txt_String, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(ui->txt_Result, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
}

frm_Cruption::~frm_Cruption() = default;

bool frm_Cruption::event(QEvent *e)
{
    if (e->type() == QEvent::Show) {
        // Centred in the workspace when it is a child window there.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->parentWidget())
            sub->move((sub->parentWidget()->width() - sub->width()) / 2,
                      (sub->parentWidget()->height() - sub->height()) / 2);
        activated();
    } else if (e->type() == QEvent::WindowActivate) {
        activated();
    }
    return QWidget::event(e);
}

void frm_Cruption::activated()
{
    ui->txt_String->clear();
    ui->txt_Result->clear();
    ui->txt_String->setFocus();
}

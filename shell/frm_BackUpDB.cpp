/*
 * Lets the user choose a backup device and runs the database backup on it. Each show, and each
 * later activation reported by the shell, puts the configured device in the box and the focus on
 * OK. OK asks for the right, runs the backup and closes the window only on success.
 */
#include "frm_BackUpDB.h"

#include "activation.h"
#include "backuprestore.h"
#include "db.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "ui_frm_BackUpDB.h"
#include "windowrights.h"

#include <QEvent>

frm_BackUpDB::frm_BackUpDB(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::frm_BackUpDB>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint().expandedTo(size()));
    ui->StatusBar1->showMessage(QStringLiteral("Please Select The One of Backup Option."));
    connect(ui->cmd_Ok, &QPushButton::clicked, this, &frm_BackUpDB::okClicked);
    connect(ui->cmd_Cancel, &QPushButton::clicked, this, [this] { CloseForm(this); });
    escapeClicks(this, ui->cmd_Cancel);
    shell::onActivatedAgain(this, [this] { activated(); });
}

// Defined here because the unique_ptr needs the complete Ui type to delete it.
frm_BackUpDB::~frm_BackUpDB() = default;

bool frm_BackUpDB::event(QEvent *e)
{
    if (e->type() == QEvent::Show) {
        CenterForm(this);
        activated();
    }
    return QWidget::event(e);
}

void frm_BackUpDB::activated()
{
    // A failed read of the configured device is reported, yet the window stays usable and the
    // focus still moves.
    try {
        ui->Cbo_BackUpDevice->setCurrentText(DatabaseBackup(gConnection()).configuredDevice());
    } catch (const db::Error &e) {
        ui::message(e.message(), QStringLiteral("Error occured"), ui::Icon::Critical, QMessageBox::Ok, this);
    }
    if (ui->cmd_Ok->isEnabled())
        ui->cmd_Ok->setFocus();
}

bool frm_BackUpDB::StartBackUp()
{
    return DatabaseBackup(gConnection()).run(ui->Cbo_BackUpDevice->currentText());
}

void frm_BackUpDB::okClicked()
{
    if (!shell::grantAction(QStringLiteral("mnuUtilBackupDatabase"), QStringLiteral("You are not allowed to back up the database."),
                            QStringLiteral("Backup Database")))
        return;
    // With a blank device the wait text is skipped, but StartBackUp still runs and decides the
    // outcome.
    if (!ui->Cbo_BackUpDevice->currentText().trimmed().isEmpty()) {
        ui->StatusBar1->showMessage(QStringLiteral("Please Wait While Taking Backup..."));
        // Paints the text at once; an ordinary update would wait for the event loop, which this
        // slot holds up until the backup returns.
        ui->StatusBar1->repaint();
    }
    const bool done = StartBackUp();
    ui->StatusBar1->showMessage(QStringLiteral("Please Select The One of Backup Option."));
    if (done)
        CloseForm(this);
}

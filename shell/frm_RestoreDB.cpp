/*
 * Lets the user pick a backup file and restores the database from it. browse() turns the pattern
 * box into a dialog filter and puts the chosen path in the File box; restore() passes the write
 * gate, reads that box and hands the path to DatabaseRestore. The File box is the only link
 * between the two, so a changed pattern empties it. The callback given to DatabaseRestore reloads
 * the configuration and closes the other child windows.
 */
#include "frm_RestoreDB.h"

#include "backuprestore.h"
#include "closeguard.h"
#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "ui/filedialogs.h"
#include "loginrights.h"
#include "msgbox.h"
#include "security.h"
#include "ui_frm_RestoreDB.h"
#include "writegate.h"

#include <QDir>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
frm_RestoreDB::FileDialogHook &fileDialogHook()
{
    // Built on the first call, so it is ready whenever the hook is set; an empty hook tests false
    // and browse() then shows the real dialog.
    static frm_RestoreDB::FileDialogHook h;
    return h;
}
}

void frm_RestoreDB::setFileDialogHook(FileDialogHook hook) { fileDialogHook() = std::move(hook); }

frm_RestoreDB::frm_RestoreDB(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::frm_RestoreDB>())
{
    ui->setupUi(this);
    setWindowTitle(QString(52, QLatin1Char(' ')) + QStringLiteral("- Restore Utility -"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint().expandedTo(size()));
    connect(ui->cmd_Browse, &QPushButton::clicked, this, &frm_RestoreDB::browse);
    connect(ui->cmd_Restore, &QPushButton::clicked, this, &frm_RestoreDB::restore);
    connect(ui->cmd_Close, &QPushButton::clicked, this, [this] { CloseForm(this); });
    escapeClicks(this, ui->cmd_Close);
    // A new pattern is a new choice of file.
    connect(ui->txt_extension, &QLineEdit::textChanged, ui->File, &QLineEdit::clear);
}

frm_RestoreDB::~frm_RestoreDB() = default;

QString frm_RestoreDB::UserRights() const
{
    return LoginRights(QStringLiteral("mnuUtilRestoreDatabase"));
}

bool frm_RestoreDB::event(QEvent *e)
{
    if (e->type() == QEvent::Show)
        CenterForm(this);
    return QWidget::event(e);
}

void frm_RestoreDB::browse()
{
    const QString pattern = ui->txt_extension->text().trimmed().isEmpty() ? QStringLiteral("*")
                                                                          : ui->txt_extension->text().trimmed();
    const QString filter = QStringLiteral("%1 (%2)").arg(pattern, backup::caseInsensitivePattern(pattern));
    // The dialog opens where the last chosen file lies, or in the backup folder while nothing is
    // chosen.
    const QString start = ui->File->text().isEmpty() ? backup::backupFolder() : QFileInfo(ui->File->text()).absolutePath();
    KeepInFront front(this);
    const QString chosen = fileDialogHook() ? fileDialogHook()(start, filter)
                                            : ui::openFileName(this, QStringLiteral("Select File"), start, filter);
    // A cancelled dialog gives an empty text and leaves the earlier choice standing.
    if (!chosen.isEmpty())
        ui->File->setText(QDir::toNativeSeparators(chosen));
}

void frm_RestoreDB::restore()
{
    // The one write gate, as every writing press: the login's rights as they are now, and the pass
    // the restore writes under.
    const shell::WriteGate gate(QStringLiteral("mnuUtilRestoreDatabase"), QStringLiteral("You are not allowed to restore the database."),
                                QStringLiteral("Restore Database"));
    if (!gate)
        return;
    DatabaseRestore rules(gConnection(), UserRights());
    // Has to be set before run(), which does the restore.
    rules.reloadConfiguration = [this] {
        LoadConfiguration();
        // The other open windows show rows the restore replaced: they close (an entry still
        // open keeps its window, which says so).
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            shell::closeChildWindows(sub->mdiArea(), sub);
    };
    // Anything but success keeps the window open with the path still in the box.
    if (rules.run(QDir::fromNativeSeparators(ui->File->text())))
        CloseForm(this);
}

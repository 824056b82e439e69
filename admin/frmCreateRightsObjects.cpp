/*
 * A small fixed dialog with two buttons that rebuild the rights objects, one in encoded form and
 * one in plain form. Both go through build(), which differs only in the flag it passes on and
 * reports success or the database error.
 */
#include "frmCreateRightsObjects.h"

#include "adminwindows.h"
#include "db.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "rightsobjects.h"
#include "shell/writegate.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmCreateRightsObjects::frmCreateRightsObjects(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmCreateRightsObjects"));
    setWindowTitle(QStringLiteral("Creating Rights Objects "));
    admin::paintBackground(this, QString());
    cmdStart = new QPushButton(QStringLiteral("Start"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    Command1 = new QPushButton(QStringLiteral("Rights Objects Table"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto *layout = new QVBoxLayout(this);
    for (QPushButton *b : {cmdStart, Command1}) {
        b->setFixedSize(165, 35);
        layout->addWidget(b, 0, Qt::AlignHCenter);
    }
    setFixedSize(353, 120);
    // Needs the fixed size set above. On a 1920 by 1040 work area at the origin the centre is
    // (959, 519), the dialog's own is (176, 59), and the window moves to (783, 460).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(cmdStart, &QPushButton::clicked, this, [this] { build(true); });
    connect(Command1, &QPushButton::clicked, this, [this] { build(false); });
}

void frmCreateRightsObjects::build(bool encoded)
{
    // Held until build() returns, so it spans the whole rebuild.
    const shell::WriteGate gate({}, {}, windowTitle());     // the window follows no rights of its own
    try {
        shell::rebuildRightsObjects(gConnection(), encoded);
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return;                 // the objects stay as they were
    }
    ui::message(QStringLiteral("All Rights Objects Created Successfully"), QStringLiteral("Rights Objects Created"),
                ui::Icon::Information, QMessageBox::Ok, this);
}

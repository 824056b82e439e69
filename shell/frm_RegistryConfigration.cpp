/*
 * Lets the user show or hide the main window's toolbar and stores the choice in the program's
 * settings. activate() fills the box from gShowMyToolBar, and updateData() applies, saves and
 * reloads the choice, then closes the window. The window can stand alone or live in the workspace,
 * and each case has its own way of noticing an activation: event() for the first, a connection
 * made in showEvent() for the second.
 */
#include "frm_RegistryConfigration.h"

#include "config.h"
#include "formhelpers.h"
#include "frm_Main.h"
#include "msgbox.h"
#include "pictures.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

frm_RegistryConfigration::frm_RegistryConfigration(QWidget *parent)
    : QWidget(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frm_RegistryConfigration"));
    setWindowTitle(QStringLiteral(" Change Transactions Date"));
    setFixedSize(420, 240);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Registry Configurations"), this);
    heading->setObjectName(QStringLiteral("lbl_Heading"));
    QFont hf = heading->font();
    hf.setPointSize(13);
    hf.setBold(true);
    heading->setFont(hf);
    Chk_ShowMainToolBar = new QCheckBox(QStringLiteral("Show Main Tool Bar"), this);
    Chk_ShowMainToolBar->setObjectName(QStringLiteral("Chk_ShowMainToolBar"));
    Chk_ShowMySideToolBar = new QCheckBox(QStringLiteral("Show My Side Tool Bar"), this);
    Chk_ShowMySideToolBar->setObjectName(QStringLiteral("Chk_ShowMySideToolBar"));
    cmd_Transfer = new QPushButton(QStringLiteral("&Update Data"), this);
    cmd_Transfer->setObjectName(QStringLiteral("cmd_Transfer"));
    cmd_Close = new QPushButton(QStringLiteral("&Close"), this);
    cmd_Close->setObjectName(QStringLiteral("cmd_Close"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_panel = new QLabel(StatusBar1);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    StatusBar1->addWidget(m_panel, 1);   // the panel takes the window's width

    layout->addWidget(heading);
    layout->addSpacing(8);
    layout->addWidget(Chk_ShowMainToolBar);
    layout->addWidget(Chk_ShowMySideToolBar);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd_Transfer);
    buttons->addWidget(cmd_Close);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);

    connect(cmd_Transfer, &QPushButton::clicked, this, &frm_RegistryConfigration::updateData);
    connect(cmd_Close, &QPushButton::clicked, this, [this] { CloseForm(this); });
    installEnterMovesFocus(this);
    CenterForm(this);
    // Fills the box at once, so it is right even before the first activation arrives.
    activate();
}

// The box is set again from the loaded configuration, so a tick that was changed but not saved
// with the update button is lost when the window is activated again.
void frm_RegistryConfigration::activate()
{
    Chk_ShowMainToolBar->setChecked(gShowMyToolBar != 0);
    m_panel->setText(QStringLiteral("Registry Configurations Settigns..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frm_RegistryConfigration::updateData()
{
    const bool show = Chk_ShowMainToolBar->isChecked();
    // The toolbar changes at once. Without a main window this step is skipped and the choice is
    // still saved.
    if (frm_Main *main = frm_Main::instance())
        main->Toolbar1()->setVisible(show);
    // Stored as the text "1" or "0". The temporary QSettings object uses the application's own
    // organisation and name, and passes the value on when it is destroyed at the end of the line.
    QSettings().setValue(QStringLiteral("Options/ShowMyToolBar"), show ? QStringLiteral("1") : QStringLiteral("0"));
    try {
        // Comes after the write, since loading earlier would miss the new value. If it fails, the
        // error is shown and the window stays open without the success message; the toolbar and
        // the stored setting keep the new choice.
        LoadConfiguration();
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ui::message(QStringLiteral("Registry Configurations Saved Successfully"), {}, ui::Icon::Information);
    CloseForm(this);
}

bool frm_RegistryConfigration::event(QEvent *e)
{
    // Handles the stand-alone window. Inside the workspace this event also arrives when the main
    // window as a whole is activated, so there the sub-window's signal is used instead.
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow *>(parentWidget()))
        activate();
    return QWidget::event(e);
}

void frm_RegistryConfigration::showEvent(QShowEvent *e)
{
    // In the workspace the window's own activation is its sub-window's.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !m_hooked) {
        // Done here because the constructor runs before the workspace wraps the window, so the
        // sub-window is not yet its parent. m_hooked keeps a second show from connecting again,
        // which would run activate() twice for one activation.
        connect(sub, &QMdiSubWindow::aboutToActivate, this, &frm_RegistryConfigration::activate);
        m_hooked = true;
    }
    QWidget::showEvent(e);
}

void frm_RegistryConfigration::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The grey goes on first because the picture is drawn at half strength and lets it through: a
    // black picture point over grey 235 comes out near 118. The picture is stretched to the window
    // without keeping its proportions.
    p.fillRect(rect(), QColor(235, 235, 235));
    p.setOpacity(0.5);
    p.drawPixmap(rect(), shell::desktopPicture(QStringLiteral("formGraphicsMedium")));
}

#include "startup.h"

#include "appinfo.h"
#include "core/writepass.h"
#include "frmSplash.h"
#include "frm_Main.h"
#include "kelvosecurity.h"
#include "msgbox.h"
#include "rightsobjects.h"
#include "ui/filedialogs.h"
#include "ui/typeddates.h"
#include "ui/windowhelpers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMenuBar>

namespace shell {

Program::Program() = default;

Program::~Program()
{
    db::refuseWritesOutsidePasses(false);
    auto &sec = KelvoSecurity::instance();
    if (sec.MainForm() == m_main.get())
        sec.setMainForm(nullptr);
    if (sec.SplashForm() == m_splash.get())
        sec.setSplashForm(nullptr);
}

bool Program::start()
{
    installReadOnlyLook();
    ui::installTypedDates();
    ui::installFileDialogGuard();
    m_splash = std::make_unique<frmSplash>();
    m_main = std::make_unique<frm_Main>();

    auto &sec = KelvoSecurity::instance();
    sec.setAppTitle(applicationTitle());
    sec.setAppPath(QCoreApplication::applicationDirPath());
    sec.setMainForm(m_main.get());
    sec.setSplashForm(m_splash.get());
    sec.setStartupMode(true);
    sec.setMenuBar(m_main->menuBar());
    // From here every write the program begins holds a pass: a press's gate, or one of its own.
    db::refuseWritesOutsidePasses(true);

    if (!sec.Connect()) {
        ui::message(QStringLiteral(" Connection Cann't Established with the DB Server."), {}, ui::Icon::None);
        return false;
    }
    try {
        const db::WritePass startup;
        ensureRightsObjects(*sec.Connection());
    } catch (const db::Error &e) {
        ui::error(e.message());
    }
    sec.LoginForm()->show();   // modeless: a good login shows the main window, giving up ends
    return true;
}

} // namespace shell

/*
 * Registers the shell's windows by name, checking each first so that a repeated call adds nothing
 * twice.
 */
#include "shellwindows.h"

#include "backupwindows.h"
#include "dispatch.h"
#include "frmTip.h"
#include "frm_About.h"
#include "frm_RegistryConfigration.h"

namespace shell {

void registerShellWindows()
{
    if (!isWindowRegistered(QStringLiteral("frm_About")))
        registerWindow<frm_About>();
    if (!isWindowRegistered(QStringLiteral("frm_RegistryConfigration")))
        registerWindow<frm_RegistryConfigration>();
    if (!isWindowRegistered(QStringLiteral("frmTip")))
        registerWindow<frmTip>();
    // This one name decides for everything that registerBackupWindows() registers.
    if (!isWindowRegistered(QStringLiteral("frm_BackUpDB")))
        registerBackupWindows();
}

} // namespace shell

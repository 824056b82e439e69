/*
 * Passes each window class to the dispatch as a template argument.
 */
#include "backupwindows.h"

#include "dispatch.h"
#include "frm_BackUpDB.h"
#include "frm_RestoreDB.h"

void registerBackupWindows()
{
    shell::registerWindow<frm_BackUpDB>();
    shell::registerWindow<frm_RestoreDB>();
}

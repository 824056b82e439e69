#include "accountswindows.h"

#include "dispatch.h"
#include "frm_AccOpening.h"
#include "frm_AccountTransferData.h"
#include "frm_AccountsOpening.h"

void registerAccountsWindows()
{
    shell::registerWindow<frm_AccountsOpening>();
    shell::registerWindow<frm_AccOpening>();
    shell::registerWindow<frm_AccountTransferData>();
}

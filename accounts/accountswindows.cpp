/*
 * Hands the accounts windows' classes to the shell, one template call for each; another window
 * needs its header included and a call added here.
 */
#include "accountswindows.h"

#include "dispatch.h"
#include "frm_AccOpening.h"
#include "frm_AccountTransferData.h"
#include "frm_AccountsOpening.h"
#include "frm_HirearichalChartofAccounts.h"
#include "frm_SessionInfo.h"

void registerAccountsWindows()
{
    shell::registerWindow<frm_HirearichalChartofAccounts>();
    shell::registerWindow<frm_SessionInfo>();
    shell::registerWindow<frm_AccountsOpening>();
    shell::registerWindow<frm_AccOpening>();
    shell::registerWindow<frm_AccountTransferData>();
}

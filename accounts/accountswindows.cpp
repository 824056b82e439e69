#include "accountswindows.h"

#include "dispatch.h"
#include "frm_HirearichalChartofAccounts.h"
#include "frm_SessionInfo.h"

void registerAccountsWindows()
{
    shell::registerWindow<frm_HirearichalChartofAccounts>();
    shell::registerWindow<frm_SessionInfo>();
}

/*
 * Calls the registration function of each subsystem in turn, so that a single call makes their
 * windows known to the shell; another subsystem joins by adding its include and its call here.
 */
#include "app/programwindows.h"

#include "accountingreports.h"
#include "accountswindows.h"
#include "adminwindows.h"
#include "billingwindows.h"
#include "frontdeskwindows.h"
#include "itemwindows.h"
#include "listreports.h"
#include "partywindows.h"
#include "smswindows.h"
#include "tradewindows.h"
#include "voucherwindows.h"

void registerProgramWindows()
{
    registerPartyWindows();
    registerAccountsWindows();
    registerFrontDeskWindows();
    registerBillingWindows();
    registerAccountingReportWindows();
    registerListReportWindows();
    registerSmsWindows();
    registerItemWindows();
    registerVoucherWindows();
    registerAdminWindows();
    registerTradeWindows();
}

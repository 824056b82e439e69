/*
 * Registers the advance and refund slip windows with the shell, one call each.
 */
#include "billingwindows.h"

#include "dispatch.h"
#include "frm_CashRefund.h"
#include "frm_CashSlip.h"

void registerBillingWindows()
{
    shell::registerWindow<frm_CashSlip>();          // mnuAdvances
    shell::registerWindow<frm_CashRefund>();        // mnuAdjustments
}

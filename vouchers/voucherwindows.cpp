/*
 * Ties three voucher form classes to the shell in one call, passing each as a template argument,
 * not an object.
 */
#include "voucherwindows.h"

#include "frm_CashPaymentVoucher.h"
#include "frm_CashReceiptVoucher.h"
#include "frm_JournalVoucher.h"

#include "shell/dispatch.h"

void registerVoucherWindows()
{
    // A further voucher window needs its own include above and its own line here.
    shell::registerWindow<frm_CashReceiptVoucher>();    // mnuAccCRV, toolbar "CRV"
    shell::registerWindow<frm_CashPaymentVoucher>();    // mnuAccCPV, toolbar "CPV"
    shell::registerWindow<frm_JournalVoucher>();        // mnuAccJV
}

#include "partywindows.h"

#include "dispatch.h"
#include "frm_BarCodePrint.h"
#include "frm_PartyInfo.h"

void registerPartyWindows()
{
    // One class for both kinds of party, each under its own window name.
    shell::registerWindow(QStringLiteral("frm_SupplierInfo"), [] { return new frm_PartyInfo(parties::Kind::Supplier); });   // mnuSupplierInfo
    shell::registerWindow(QStringLiteral("frm_CustomerInfo"), [] { return new frm_PartyInfo(parties::Kind::Customer); });   // mnuCustomerInfo
    shell::registerWindow<frm_BarCodePrint>();                                                                            // mnuBarCodePrint
}

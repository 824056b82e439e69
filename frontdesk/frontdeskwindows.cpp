#include "frontdeskwindows.h"

#include "dispatch.h"
#include "frm_CheckIn.h"
#include "frm_CheckOut.h"
#include "frm_GuestInfo.h"
#include "frm_MainScreenA.h"
#include "frm_ReceiptType.h"
#include "frm_RoomInfo.h"

void registerFrontDeskWindows()
{
    shell::registerWindow<frm_RoomInfo>();          // mnuRoomInfo
    shell::registerWindow<frm_ReceiptType>();       // mnuReceiptType
    shell::registerWindow<frm_GuestInfo>();         // mnuGuestInfo
    shell::registerWindow<frm_CheckIn>();           // mnuCheckIn
    shell::registerWindow<frm_CheckOut>();          // mnuCheckOut
    shell::registerWindow<frm_MainScreenA>();       // the board, at the main window's first activation
}

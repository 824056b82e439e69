#include "itemwindows.h"

#include "dispatch.h"
#include "frm_AreaInfo.h"
#include "frm_GroupInfo1.h"
#include "frm_ItemsInfo.h"
#include "frm_ShiftInfo.h"

void registerItemWindows()
{
    shell::registerWindow<frm_GroupInfo1>();    // mnuGroupInfo1
    shell::registerWindow<frm_ItemsInfo>();     // mnuItemsInfo, toolbar ItemsInfo
    // No menu item opens these three.
    shell::registerWindow<frm_GroupInfo>();
    shell::registerWindow<frm_AreaInfo>();
    shell::registerWindow<frm_ShiftInfo>();
}

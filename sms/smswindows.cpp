#include "smswindows.h"

#include "dispatch.h"
#include "frm_SMSComposer.h"

void registerSmsWindows()
{
    shell::registerWindow<frm_SMSComposer>();       // mnuSmsSender
}

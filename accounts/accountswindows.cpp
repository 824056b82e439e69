#include "accountswindows.h"

#include "dispatch.h"

void registerAccountsWindows()
{
}

#include "frontdeskwindows.h"

#include "dispatch.h"

void registerFrontDeskWindows()
{
}

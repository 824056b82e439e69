#pragma once
// Registers this subsystem's windows with the shell's dispatch.
void registerVoucherWindows();

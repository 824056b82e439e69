#pragma once
namespace shell {
// Registers the shell's own child windows (about box, toolbar option, tip window) unless
// already registered.
void registerShellWindows();
}

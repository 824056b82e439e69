#pragma once
// Registers the windows of groups, items, serving areas and shifts with the shell's dispatch.
void registerItemWindows();

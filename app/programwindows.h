#pragma once

// Registers every subsystem's windows with the shell: what the program opens, and what the tests
// that walk every window walk.
void registerProgramWindows();

#pragma once
// Registers the trade invoice windows with the shell.
void registerTradeWindows();

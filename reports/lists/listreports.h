#pragma once
// Registers the trade and hotel list windows with the shell's dispatch.
void registerListReportWindows();

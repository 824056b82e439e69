#pragma once
// Registers the accounting report windows with the shell's dispatch.
void registerAccountingReportWindows();

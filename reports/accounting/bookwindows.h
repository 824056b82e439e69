#pragma once
// What the account books' windows share beyond the report window.
class ReportWindow;

// Show's check of the books that cannot run without a session: the message, the focus on the
// session list, false.
bool sessionChosen(ReportWindow *w);

/*
 * Lets a run go on only with a session chosen; otherwise it informs the user, then moves the focus
 * to the session list.
 */
#include "bookwindows.h"

#include "msgbox.h"
#include "reportframe.h"
#include "reportwindow.h"
#include "ui/windowhelpers.h"

bool sessionChosen(ReportWindow *w)
{
    if (w->session())
        return true;
    ui::message(reportframe::NoSessionText, QString(), ui::Icon::Information, QMessageBox::Ok, w);
    focusIfEnabled(w->dbc_Session);
    return false;
}

#include "bookwindows.h"

#include "msgbox.h"
#include "reportframe.h"
#include "reportwindow.h"
#include "search.h"
#include "ui/windowhelpers.h"

bool sessionChosen(ReportWindow *w)
{
    if (w->session())
        return true;
    ui::message(reportframe::NoSessionText, QString(), ui::Icon::Information, QMessageBox::Ok, w);
    focusIfEnabled(w->dbc_Session);
    return false;
}

void pickDetailAccount(ReportWindow *w)
{
    const picklist::Result r = AccountTitleSearch(2, {}, false, {}, w);
    if (r.failed()) {
        ui::error(r.error);
        return;
    }
    if (r.picked())
        w->dbc_AccountTitle->setKeyValue(r.value);
}

#include "smswindows.h"

#include "dispatch.h"
#include "frm_AccSMS.h"
#include "frm_MobileSeries.h"
#include "frm_PhoneBookInfo.h"
#include "frm_PortsInfo.h"
#include "frm_SMSComposer1.h"
#include "frm_SMSComposer.h"
#include "pictures.h"

#include <QPalette>

void registerSmsWindows()
{
    shell::registerWindow<frm_SMSComposer>();       // mnuSmsSender
    shell::registerWindow<frm_PortsInfo>();         // mnuPortsInfo
    shell::registerWindow<frm_AccSMS>();            // mnuCustomSMSComp
    shell::registerWindow<frm_PhoneBookInfo>();     // mnuPhoneBookInfo
    // Registered though no menu item opens them.
    shell::registerWindow<frm_MobileSeries>();
    shell::registerWindow<frm_SMSComposer1>();
}

void setSmsWindowPicture(QWidget *w, const QString &key, const QColor &fallback)
{
    QPalette p = w->palette();
    const QPixmap picture = shell::desktopPicture(key);
    p.setBrush(QPalette::Window, picture.isNull() ? QBrush(fallback) : QBrush(picture));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

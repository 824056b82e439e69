/*
 * Registers the administration windows with the shell and paints the look they share through each
 * widget's own palette: a picture or a plain colour behind a window, a fill colour in an entry
 * box.
 */
#include "adminwindows.h"

#include "dispatch.h"
#include "frmCompanyInfo.h"
#include "frm_ApplicationConfiguration.h"
#include "frm_LoginInfo.h"
#include "pictures.h"

#include <QPalette>
#include <QWidget>

void registerAdminWindows()
{
    shell::registerWindow<frm_LoginInfo>();                  // mnuSecurityEmployeeInfo
    shell::registerWindow<frm_ApplicationConfiguration>();   // mnuUtilApplications
    shell::registerWindow<frmCompanyInfo>();                 // mnuCompanyInfo
}

namespace admin {

void paintBackground(QWidget *window, const QString &pictureKey)
{
    QPalette p = window->palette();
    const QPixmap picture = shell::desktopPicture(pictureKey);
    p.setBrush(QPalette::Window, picture.isNull() ? QBrush(QColor(235, 235, 235)) : QBrush(picture));
    window->setPalette(p);
    // Qt fills a child widget with its Window brush only when this is set; without it the new
    // background could stay unseen.
    window->setAutoFillBackground(true);
}

void paintEntry(QWidget *box, const QColor &fill)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, fill);
    box->setPalette(p);
}

} // namespace admin

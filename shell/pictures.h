#pragma once
// Built-in pictures: the backgrounds of the main window, the splash window and the child
// windows (the picture list img_Desktop, by key).
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace shell {
// Keys: formGraphicsSmall, formGraphicsLarge2, formGraphicsLarge, formGraphicsMedium2,
// formGraphicsMedium, formGraphicsMedium3, reportGraphics. An unknown key gives a null pixmap.
QPixmap desktopPicture(const QString &key);
QStringList desktopPictureKeys();
QPixmap mainBackgroundPicture();
QPixmap splashPicture();
} // namespace shell

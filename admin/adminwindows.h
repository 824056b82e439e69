#pragma once
// The administration windows: registration with the shell, and the look they share.
#include <QColor>
#include <QString>

class QWidget;

void registerAdminWindows();

namespace admin {
// The window's background: the picture of the main window's list under `pictureKey`, grey
// (235, 235, 235) where there is none.
void paintBackground(QWidget *window, const QString &pictureKey);
// The fill of entry boxes and lists.
void paintEntry(QWidget *box, const QColor &fill);
} // namespace admin

#pragma once
// Registers this subsystem's windows with the shell's dispatch.
void registerSmsWindows();

class QColor;
class QString;
class QWidget;
// The window's background: the built-in picture of that key, or the colour when there is none.
void setSmsWindowPicture(QWidget *w, const QString &key, const QColor &fallback);

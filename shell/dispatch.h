#pragma once
// The window registry behind the menu and toolbar. A subsystem registers each of its windows
// under the window's class name; the shell knows which key opens which window (and under which
// configuration condition), so a key whose window nobody registered does nothing.
//
//   shell::registerWindow<frm_RoomInfo>();                  // name from the class
//   shell::registerWindow("frm_RoomInfo", [] { return new frm_RoomInfo; });
#include <QString>
#include <QWidget>
#include <functional>

namespace shell {

using WindowFactory = std::function<QWidget *()>;

void registerWindow(const QString &windowName, WindowFactory factory);
template <class W> void registerWindow()
{
    registerWindow(QString::fromLatin1(W::staticMetaObject.className()), [] { return new W; });
}
bool isWindowRegistered(const QString &windowName);
void unregisterAllWindows();                      // tests

// One instance per window: created and shown as a child of the workspace when it is not open,
// brought to the front when it is. Returns the window, or nullptr when none is registered.
QWidget *showWindow(const QString &windowName);
// The open instance, or nullptr.
QWidget *openWindow(const QString &windowName);

// Which window a menu or toolbar key shows, read from the configuration record at the moment
// of the call; empty when the key shows no window (an action, a menu, a separator, an unmet
// condition or an unknown key).
QString windowForMenuKey(const QString &key);
QString windowForToolbarKey(const QString &key);
// The menu key whose rights open what a toolbar button shows; empty for an unknown button.
QString rightsKeyForToolbarKey(const QString &key);
// The name an open window was made under by showWindow(); empty for any other window.
QString registeredName(const QWidget *window);
// The property of a report's viewer that names the window it was printed from.
inline constexpr char kPrintedBy[] = "printedBy";
// The keys whose rights open the window from a menu item or a toolbar button (read from the
// configuration record at the moment of the call); empty for a window no key shows.
QStringList rightsKeysShowing(const QString &windowName);

// Why a menu or toolbar key whose window the configuration decides shows none: the message naming
// the setting as the configuration window labels it; empty when the key shows its window or is
// not one of those.
QString unsetWindowSetting(const QString &menuKey, const QString &toolbarKey = {});

} // namespace shell

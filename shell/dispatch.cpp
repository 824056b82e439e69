/*
 * Connects menu and toolbar keys to windows in two steps. The key functions turn a key into a
 * window name, using the menu and toolbar tables and, for a few keys, the configuration variables;
 * showWindow() turns a name into a window through the registry. A registry entry holds the factory
 * and a guarded pointer to the open instance, which is how a second request finds the first window
 * again.
 */
#include "dispatch.h"

#include "config.h"
#include "menutable.h"
#include "windowlist.h"
#include "windowrights.h"
#include "workspace.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace shell {

namespace {
// The QPointer turns null when the widget is destroyed, so showWindow() then builds a new window
// instead of touching a dead one.
struct Entry {
    WindowFactory factory;
    QPointer<QWidget> instance;
};
QHash<QString, Entry> &registry()
{
    static QHash<QString, Entry> r;
    return r;
}

// The window the tables name for a key; the conditional keys are decided below.
const QHash<QString, QString> &menuWindows()
{
    static const QHash<QString, QString> m = [] {
        QHash<QString, QString> h;
        for (const MenuItemDef &item : menuTable())
            if (!item.window.isEmpty())
                h.insert(item.key, item.window);
        return h;
    }();
    return m;
}

// A NULL form setting is loaded as 0 and so counts as set; 2 or -1 leaves the key without a
// window.
bool zeroOrOne(qint16 v) { return v == 0 || v == 1; }

QString itemsWindow() { return zeroOrOne(gDefaultItemForm) ? QStringLiteral("frm_ItemsInfo") : QString(); }

// Inside the workspace the frame around the widget must be activated, not the widget. showNormal()
// is kept to minimised windows, as it would also undo a maximised one.
void bringToFront(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}
} // namespace

// Registering a name again replaces the factory and keeps the open instance.
void registerWindow(const QString &windowName, WindowFactory factory)
{
    registry()[windowName].factory = std::move(factory);
}

bool isWindowRegistered(const QString &windowName)
{
    auto it = registry().constFind(windowName);
    return it != registry().constEnd() && it->factory;
}

QStringList registeredWindows()
{
    QStringList names;
    for (auto it = registry().cbegin(); it != registry().cend(); ++it)
        if (it->factory)
            names << it.key();
    names.sort();
    return names;
}

void unregisterAllWindows()
{
    registry().clear();
}

QWidget *openWindow(const QString &windowName)
{
    auto it = registry().constFind(windowName);
    return it == registry().constEnd() ? nullptr : it->instance.data();
}

QWidget *showWindow(const QString &windowName)
{
    auto it = registry().find(windowName);
    if (it == registry().end() || !it->factory)
        return nullptr;
    if (QWidget *w = it->instance.data()) {
        bringToFront(w);
        return w;
    }
    // Such a registration may rehash the table and invalidate `it`, hence the copy here and the
    // fresh lookup when the instance is stored.
    WindowFactory factory = it->factory;   // the factory may register windows itself
    QWidget *w = factory();
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(windowName);
    // OpenCheck is optional: a window without it needs only grantOpen(), and readyToOpen() is
    // asked only after the rights were granted.
    auto *check = dynamic_cast<OpenCheck *>(w);
    // A login with NOTHING for the window's key, or missing set-up: it has said so, unseen.
    if (!grantOpen(w) || (check && !check->readyToOpen())) {
        delete w;
        return nullptr;
    }
    // Stored before showing, so code that runs during the show already finds the window through
    // openWindow().
    registry()[windowName].instance = w;
    ui::showChildWindow(w);
    return w;
}

QString windowForMenuKey(const QString &key)
{
    if (key == QLatin1String("mnuAccOpeningBal"))
        return gDefaultOpeningPrintStyle == QLatin1String("Style-2") ? QStringLiteral("frm_AccOpening")
                                                                      : QStringLiteral("frm_AccountsOpening");
    if (key == QLatin1String("mnuCustomerInfo"))
        return zeroOrOne(gDefaultCustomerForm) ? QStringLiteral("frm_CustomerInfo") : QString();
    if (key == QLatin1String("mnuItemsInfo"))
        return itemsWindow();
    return menuWindows().value(key);
}

QString unsetWindowSetting(const QString &menuKey, const QString &toolbarKey)
{
    const auto unset = [](const QString &setting) {
        return QStringLiteral("The %1 is not set in the Application Configuration. Please choose it there first...").arg(setting);
    };
    QString key = menuKey;
    if (!toolbarKey.isEmpty()) {
        if (toolbarKey == QLatin1String("Sale"))
            return windowForToolbarKey(toolbarKey).isEmpty() ? unset(QStringLiteral("Default Sale Voucher")) : QString();
        // A toolbar key overrides the menu key, so an unknown button ends with an empty key and no
        // message.
        key.clear();
        for (const ToolButtonDef &button : toolbarTable())
            if (button.key == toolbarKey)
                key = button.menuKey;
    }
    // With gDefaultItemForm at 2, mnuItemsInfo has no window here and the message names the
    // Default Item Info. Form.
    if (!windowForMenuKey(key).isEmpty())
        return {};
    if (key == QLatin1String("mnuCustomerInfo"))
        return unset(QStringLiteral("Default Customer Info. Form"));
    if (key == QLatin1String("mnuItemsInfo"))
        return unset(QStringLiteral("Default Item Info. Form"));
    return {};
}

QString windowForToolbarKey(const QString &key)
{
    if (key == QLatin1String("Sale"))
        return gDefaultSaleVoucher >= 0 && gDefaultSaleVoucher <= 2 ? QStringLiteral("frm_SalesInvoice") : QString();
    for (const ToolButtonDef &button : toolbarTable())
        if (button.key == key)
            return button.menuKey.isEmpty() ? button.window : windowForMenuKey(button.menuKey);
    return {};
}

QString rightsKeyForToolbarKey(const QString &key)
{
    for (const ToolButtonDef &button : toolbarTable())
        if (button.key == key)
            return button.menuKey.isEmpty() ? button.rightsKey : button.menuKey;
    return {};
}

QString registeredName(const QWidget *window)
{
    // Destroyed windows leave null instances, and a null argument would match one of them; hence
    // the test of `window`.
    for (auto it = registry().cbegin(); window && it != registry().cend(); ++it)
        if (it->instance == window)
            return it.key();
    return {};
}

QStringList rightsKeysShowing(const QString &windowName)
{
    QStringList keys;
    // Keys that show nothing also map to an empty name and would all match.
    if (windowName.isEmpty())
        return keys;
    for (const MenuItemDef &item : menuTable())
        if (item.type == MenuItemType::Command && windowForMenuKey(item.key) == windowName)
            keys << item.key;
    for (const ToolButtonDef &button : toolbarTable())
        if (windowForToolbarKey(button.key) == windowName)
            keys << rightsKeyForToolbarKey(button.key);
    // A menu item and the button that goes through it give the same key.
    keys.removeDuplicates();
    return keys;
}

} // namespace shell

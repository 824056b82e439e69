#pragma once
// The main window's menu tree and toolbar, in display order, with the window each key shows.
// The menu bar, the toolbar, the rights-objects builder and dispatch all walk these tables, so
// the order and a key's window live here only.
#include <QString>
#include <QVector>

namespace shell {

enum class MenuItemType { Menu, Submenu, Command, Separator };

struct MenuItemDef {
    int level;              // 1 for a top-level menu, 2 below it, 3 below a submenu
    MenuItemType type;
    QString caption;        // "&" marks the underlined letter
    QString key;            // also the action's object name; empty for one separator
    QString shortcut;       // shown beside the caption and acting as the keyboard shortcut
    bool bold;
    QString window;         // the window the key shows (its class name); empty for the keys whose
                            // window depends on the configuration (decided in dispatch.cpp)
};

// Depth-first: each item comes before its sub-items.
const QVector<MenuItemDef> &menuTable();

struct ToolButtonDef {
    QString caption;
    QString key;
    QString description;
    QString toolTip;
    QString menuKey;        // the menu key the button stands for (it shows that key's window)
    QString window;         // else the window it shows; both empty: decided in dispatch.cpp
    QString rightsKey;      // without a menu key: the key whose rights open what it shows
};

// Left to right.
const QVector<ToolButtonDef> &toolbarTable();

} // namespace shell

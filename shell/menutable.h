#pragma once
// The main window's menu tree and toolbar, in display order. The menu bar, the toolbar and
// the rights-objects builder all walk these tables, so the order lives here only.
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
};

// Depth-first: each item comes before its sub-items.
const QVector<MenuItemDef> &menuTable();

struct ToolButtonDef {
    QString caption;
    QString key;
    QString description;
    QString toolTip;
};

// Left to right.
const QVector<ToolButtonDef> &toolbarTable();

} // namespace shell

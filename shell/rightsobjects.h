#pragma once
// The rights objects: one row per menu item, numbered depth first from 1; an item's number is
// the position of its letter in every stored rights string.
#include <QVector>

namespace db { class Connection; }

namespace shell {

struct MenuItemDef;

// Rebuilds sec_RightsObjects (texts encoded) or RightsObjects (plain texts) from the menu table,
// in one transaction, so no workstation ever reads a half-built table. An object already stored
// keeps its ObjectId (found by its menu key; items without a key by their order among those), so
// the letters of stored rights strings stay with their windows; a new item is appended after the
// highest ObjectId, and objects of keys that are no item are left as they are.
void rebuildRightsObjects(db::Connection &c, bool encoded = true);
void rebuildRightsObjects(db::Connection &c, const QVector<MenuItemDef> &items, bool encoded);

// A database whose rights objects were never built gets them, so that the rights strings of
// its logins govern the menu items, and one built before a menu item was added gets that item's
// (after the others); returns true when it built them.
bool ensureRightsObjects(db::Connection &c);

} // namespace shell

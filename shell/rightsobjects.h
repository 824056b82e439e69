#pragma once
// The rights objects: one row per menu item, numbered depth first from 1; an item's number is
// the position of its letter in every stored rights string.
namespace db { class Connection; }

namespace shell {

// Rebuilds sec_RightsObjects (texts encoded) or RightsObjects (plain texts) from the menu table,
// in one transaction, so no workstation ever reads a half-built table.
void rebuildRightsObjects(db::Connection &c, bool encoded = true);

// A database whose rights objects were never built gets them, so that the rights strings of
// its logins govern the menu items; returns true when it built them.
bool ensureRightsObjects(db::Connection &c);

} // namespace shell

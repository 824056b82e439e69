#pragma once
#include <QString>

// The current login's rights text under a menu key; "NOTHING" (with the error shown) when the
// lookup fails, so a window still opens for browsing.
QString LoginRights(const QString &menuKey);

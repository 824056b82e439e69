#pragma once
#include <QString>

// The one way a window asks for the current login's rights under its menu key: "NOTHING",
// "ALLOWED" or "ALLOWED" followed by some of "ADD NEW", "EDIT", "DELETE", "PRINT". When the
// lookup fails the error is shown and the answer is "NOTHING".
QString LoginRights(const QString &menuKey);

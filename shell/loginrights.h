#pragma once
#include <QString>

// The one way a window asks for the current login's rights under its menu key: "NOTHING",
// "ALLOWED" or "ALLOWED" followed by some of "ADD NEW", "EDIT", "DELETE", "PRINT". When the
// lookup fails the error is shown and the answer is "NOTHING". `place`, when given, takes the
// key's place in the rights letters (what the write gate decides by inside the write).
QString LoginRights(const QString &menuKey, qint64 *place = nullptr);

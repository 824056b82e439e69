#pragma once
// Encoded text and the rights lookup of the windows. The encoder itself lives with the login
// component (encodedtext.h), which stores logins in the same form.
#include "encodedtext.h"   // EncodeText, DecodeText, RightsText

#include <QString>

// The rights text of a menu key for a login number (the login component's LoginID):
// "NOTHING", "ALLOWED" or "ALLOWED" followed by some of "ADD NEW", "EDIT", "DELETE", "PRINT";
// "NOTHING" for a login without a LoginInfo row or a discontinued one. Runs on gConnection; database errors pass to the caller as db::Error.
// `place`, when given, takes the key's place in the rights letters (logins::rightsFor).
QString GetRights(const QString &menuKey, qint64 loginNumber, qint64 *place = nullptr);

// The stored, still encoded rights string of a login type (its id as text), or the built-in
// default when the type has no row or no rights string.
QString GetLoginTypeRights(const QString &loginTypeId);

#pragma once
// A guest's identity-card number as the register stores and compares it.
#include <QString>

namespace cardnumbers {

// The form stored and looked up: without blanks around it, and thirteen digits in the printed
// form 5-7-1 that Enter sets in the card boxes ("3520212345671" is "35202-1234567-1").
QString normal(const QString &typed);

} // namespace cardnumbers

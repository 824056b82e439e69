#pragma once
// A guest's identity-card number as the register stores and compares it.
#include <QString>

namespace cardnumbers {

// The form stored, looked up and held: the digits of any script read as digits; a card's thirteen
// digits, whatever blanks or dashes are typed around or among them, in the printed form 5-7-1 that
// Enter sets in the card boxes ("3520212345671" and "35202 1234567 1" are "35202-1234567-1").
// Any other text is no card number and keeps its characters, blanks included: the checks read
// its length again when its stay's documents are written.
QString normal(const QString &typed);

} // namespace cardnumbers

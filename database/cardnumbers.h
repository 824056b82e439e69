#pragma once
// A guest's identity-card number as the register stores and compares it.
#include <QString>

namespace cardnumbers {

// The form stored, looked up and held: the digits of any script read as digits; a card's thirteen
// digits, whatever blanks or dashes (minus signs, soft hyphens, zero-width spaces) are typed around
// or among them, in the printed form 5-7-1 that Enter sets in the card boxes ("3520212345671" and
// "35202 1234567 1" are "35202-1234567-1").
// Any other text is no card number: without its blanks around when what remains has the printed
// form's 15 characters, else as typed, blanks included, for the checks read its length again when
// its stay's documents are written (" 352027777777  " stays so).
QString normal(const QString &typed);

} // namespace cardnumbers

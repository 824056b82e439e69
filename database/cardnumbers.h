#pragma once
// A guest's identity-card number as the register stores and compares it.
#include <QString>

namespace cardnumbers {

// The card a text is, in its printed form 5-7-1 ("35202-1234567-1"), or an empty text when it is
// none. A card is thirteen digits (of any script) with, around or among them, only characters
// that are neither digit nor letter: blanks, invisible marks, any dash or other sign, whatever
// key or paste put them there ("35202_1234567_1", " 3520212345671 ", "35202 - 1234567 - 1").
// A letter or a number of another kind (a fraction, a superscript digit) makes the text no card.
QString card(const QString &typed);

// The form stored, looked up and held: a card in its printed form; any other text is no card
// number: without its blanks around when what remains has the printed form's 15 characters, else
// as typed, blanks included, for the checks read its length again when its stay's documents are
// written (" 352027777777  " stays so). Digits of other scripts are read as digits in both.
QString normal(const QString &typed);

} // namespace cardnumbers

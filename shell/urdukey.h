#pragma once
// Phonetic Urdu typing on a Latin keyboard for the Urdu name boxes. Text is held as Unicode.
class QLineEdit;

// The character to type instead of `key` (a UTF-16 code), 0 when the key types nothing.
// For the three keys that put their letter in at the caret themselves (R, T, X) the box gets
// the letter and the caret moves past it, and the result is 0.
char16_t UrduKey(char16_t key, QLineEdit *box);

// Makes the box an Urdu box: the key map above on every typed character, right-to-left text
// and a font that has the Urdu letters.
void installUrduKeyboard(QLineEdit *box);

#pragma once
// Entry boxes the account windows share.
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace accounts {

// A remarks box of several lines that takes at most maxChars characters; Enter inserts no line
// break and moves the focus to the next control of `form` in tab order.
void setupRemarksBox(QPlainTextEdit *box, int maxChars, QWidget *form);

// The text without its line breaks.
QString withoutLineBreaks(const QString &text);
// A typed or pasted text as it is stored: trimmed, without line breaks.
QString oneLine(const QString &text);

} // namespace accounts

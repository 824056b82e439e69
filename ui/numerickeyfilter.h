#pragma once
// The numeric key rule of the amount and number boxes: a typed character is kept only when the
// box's whole text with that character appended still reads as a number (Backspace and Enter
// always pass); a blank, "+", ",", "-" and "$" never do. The test looks at the whole text even
// when a selection is about to be replaced, so a lone "." can still result from typing over a
// selected number; the save checks catch that. The clipboard keys (paste, cut, copy) are refused;
// a paste by mouse or menu still gets in, which is why number boxes are checked whole where they
// are read (ui/numberbox.h).
#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;

// True when the text reads as a number: digits with at most one decimal point (a lone point is
// none), an optional sign and exponent, blanks around.
bool IsNumericText(const QString &text);

// Whether a character typed into a box holding `current` is kept.
bool NumericKeyAccepts(const QString &current, QChar typed, const QString &alsoAccepted = {});

class NumericKeyFilter : public QObject {
public:
    // `alsoAccepted`: characters kept whatever the text (the cell number box takes "." always).
    explicit NumericKeyFilter(QLineEdit *box, const QString &alsoAccepted = {});
    static NumericKeyFilter *install(QLineEdit *box, const QString &alsoAccepted = {});
    // A decimals limit: a typed character is refused when the text after it (the selection
    // replaced, the character at the caret) would have more decimals.
    NumericKeyFilter *limitDecimals(int places) { m_maxDecimals = places; return this; }

    // Whether the key is one of the clipboard keys.
    static bool isClipboardKey(const QKeyEvent *key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_also;
    int m_maxDecimals = -1;
};

#pragma once
// The numeric key rule of the amount and number boxes: a typed character is kept only when the
// box's text as it will be after the key (the selection replaced, the character at the caret)
// reads as a number, or is a lone point still waiting for its digits (Backspace and Enter always
// pass); a blank, "+", ",", "-" and "$" never do. A lone point can be left in a box; the save
// checks catch that. The clipboard keys (paste, cut, copy) are refused; a paste by mouse or menu
// still gets in, which is why number boxes are checked whole where they are read (ui/numberbox.h).
#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;

// True when the text reads as a number: digits with at most one decimal point (a lone point is
// none), an optional sign, blanks around. No exponent: "e" is a letter like any other.
bool IsNumericText(const QString &text);

// Whether a character typed is kept, `after` being the box's text as the key would leave it.
bool NumericKeyAccepts(const QString &after, QChar typed, const QString &alsoAccepted = {});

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

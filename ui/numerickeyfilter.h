#pragma once
// The numeric key rule of the amount and number boxes: a typed character is kept only when the
// box's whole text with that character appended still reads as a number (Backspace and Enter
// always pass); a blank, "+", ",", "-" and "$" never do. The test looks at the whole text even
// when a selection is about to be replaced, so a lone "." can still result from typing over a
// selected number; the save checks catch that.
#include <QObject>
#include <QString>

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_also;
};

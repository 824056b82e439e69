#pragma once
// Number boxes that cannot be fooled. The key filter keeps what is typed sensible, but a mouse or
// menu paste passes no filter; so every box that holds an amount or a number is marked with its
// kind and the name its messages use, and its whole text is checked where it is read (the record
// and document templates check every marked box before a save or an added line).
#include <QString>

class NumericKeyFilter;
class QLineEdit;
class QWidget;

namespace ui {

struct NumberKind {
    int decimals = 4;           // places after the point it takes (0: whole numbers only)
    bool negative = false;      // a leading minus allowed
};
// An amount, rate or quantity as stored (four places); a box whose window allows fewer says so.
inline constexpr NumberKind kAmount{4, false};
inline constexpr NumberKind kWholeNumber{0, false};

enum class NumberProblem { None, NotNumber, Negative, TooManyDecimals, TooLarge };

// The whole text judged as a number of that kind: blanks around, digits, at most one point, the
// kind's decimals and sign, within what both engines keep exactly. An empty text is None (the
// windows' own checks ask for a missing amount).
NumberProblem numberTextProblem(const QString &text, NumberKind kind);
// The message naming the box: `name` is what the user reads beside it ("Amount").
QString numberProblemMessage(NumberProblem problem, const QString &name, NumberKind kind);

// Marks a box as a number box. A maximum length the box has becomes a limit on typing only, so
// that neither a paste nor a value the program writes is ever cut.
void markNumberBox(QLineEdit *box, const QString &name, NumberKind kind);
// Marks it and installs the numeric key filter.
NumericKeyFilter *installNumberBox(QLineEdit *box, const QString &name, NumberKind kind);
bool isNumberBox(const QLineEdit *box);
// The problem of a marked box's text (None for a box not marked).
NumberProblem numberBoxProblem(const QLineEdit *box);

// Checks the box: when its text is not a plain number of its kind, tells which box and why,
// gives it the focus and returns false.
bool numberBoxPlain(QLineEdit *box, QWidget *parent = nullptr);
// The same over every marked box under `form` that takes entry (enabled, not read-only, not
// hidden itself: a cell editor put away), in tab order; false at the first one refused.
bool numberBoxesPlain(QWidget *form);

// The box's text as it would be after typing `typed`: the selection replaced, else inserted at
// the caret.
QString textAfterTyping(const QLineEdit *box, const QString &typed);

} // namespace ui

/*
 * Judges the text of number boxes and refuses what is not a plain number of the box's kind.
 * Marking stores the name and kind as dynamic properties on the widget, and the checks read them
 * back later, so they need only the box itself and pass one that was not marked. The form check
 * runs the single-box check over its boxes, and that one tells the user what numberTextProblem
 * found.
 */
#include "ui/numberbox.h"

#include "core/decimal.h"
#include "ui/msgbox.h"
#include "ui/numerickeyfilter.h"
#include "ui/windowhelpers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVariant>

namespace ui {

namespace {
const int kNoLimit = 32767;     // QLineEdit's own default
const char *const kNameProperty = "numberBoxName";
const char *const kDecimalsProperty = "numberBoxDecimals";
const char *const kNegativeProperty = "numberBoxNegative";

// The box's length limit, for typing only: a character is refused when the text after it would
// be longer. The box's own maximum length would also cut a paste and what the program writes.
class TypingLimit : public QObject {
public:
    TypingLimit(int maxChars, QObject *parent) : QObject(parent), m_max(maxChars) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *box = qobject_cast<QLineEdit *>(watched);
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Backspace, arrows and the like carry no printable text and pass, so a text already over
        // the limit can still be shortened.
        if (!box || typed.isEmpty() || !typed.at(0).isPrint())
            return false;
        // True swallows the key. With a limit of 5 and "12345" in the box a sixth digit is
        // refused, but a digit typed over a selected one passes, the length staying 5.
        return textAfterTyping(box, typed).size() > m_max;
    }

private:
    int m_max;
};

NumberKind kindOf(const QLineEdit *box)
{
    return {box->property(kDecimalsProperty).toInt(), box->property(kNegativeProperty).toBool()};
}
} // namespace

NumberProblem numberTextProblem(const QString &text, NumberKind kind)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return NumberProblem::None;
    // Group 1 is the sign, 2 the digits before the point, 3 those after: "-12.50" gives "-", "12"
    // and "50". Both digit groups may be empty, so "." and "-" match too and are turned away by
    // the length test below.
    static const QRegularExpression plain(QStringLiteral("^(-?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = plain.match(t);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return NumberProblem::NotNumber;
    if (!m.captured(1).isEmpty() && !kind.negative)
        return NumberProblem::Negative;
    // Places are counted as written, trailing zeros included: "1.50000" has five and is refused
    // where four are allowed.
    if (m.capturedLength(3) > kind.decimals)
        return NumberProblem::TooManyDecimals;
    if (!Decimal::exact(t))
        return NumberProblem::TooLarge;
    return NumberProblem::None;
}

QString numberProblemMessage(NumberProblem problem, const QString &name, NumberKind kind)
{
    switch (problem) {
    case NumberProblem::None:
        return {};
    case NumberProblem::NotNumber:
        return kind.decimals == 0 ? QStringLiteral("%1 takes a whole number (digits only).").arg(name)
                                  : QStringLiteral("%1 takes a number (digits and one decimal point).").arg(name);
    case NumberProblem::Negative:
        return QStringLiteral("%1 cannot be negative.").arg(name);
    case NumberProblem::TooManyDecimals:
        return kind.decimals == 0 ? QStringLiteral("%1 takes a whole number (digits only).").arg(name)
                                  : QStringLiteral("%1 takes at most %2 decimals.").arg(name).arg(kind.decimals);
    case NumberProblem::TooLarge:
        return QStringLiteral("%1 is too large.").arg(name);
    }
    return {};
}

void markNumberBox(QLineEdit *box, const QString &name, NumberKind kind)
{
    box->setProperty(kNameProperty, name);
    box->setProperty(kDecimalsProperty, kind.decimals);
    box->setProperty(kNegativeProperty, kind.negative);
    // Moving the limit puts the maximum back at the default, so marking the box again adds no
    // second filter. The filter belongs to the box and goes with it.
    if (box->maxLength() < kNoLimit) {
        box->installEventFilter(new TypingLimit(box->maxLength(), box));
        box->setMaxLength(kNoLimit);
    }
}

NumericKeyFilter *installNumberBox(QLineEdit *box, const QString &name, NumberKind kind)
{
    markNumberBox(box, name, kind);
    // Qt runs the filter installed last first, so the numeric filter sees a key before the typing
    // limit does.
    return NumericKeyFilter::install(box);
}

bool isNumberBox(const QLineEdit *box)
{
    return box && box->property(kNameProperty).isValid();
}

NumberProblem numberBoxProblem(const QLineEdit *box)
{
    // Without the mark test, the missing properties would read as 0 and false, and any box would
    // be judged as a whole number.
    return isNumberBox(box) ? numberTextProblem(box->text(), kindOf(box)) : NumberProblem::None;
}

bool numberBoxPlain(QLineEdit *box, QWidget *parent)
{
    const NumberProblem p = numberBoxProblem(box);
    if (p == NumberProblem::None)
        return true;
    message(numberProblemMessage(p, box->property(kNameProperty).toString(), kindOf(box)), {}, Icon::Information,
            QMessageBox::Ok, parent ? parent : box->window());
    focusIfEnabled(box);
    box->selectAll();
    return false;
}

bool numberBoxesPlain(QWidget *form)
{
    // Tab order, so the first box refused is the first the user meets.
    QList<QLineEdit *> boxes;
    // The focus chain is a ring through the whole window: the walk ends on coming back to the
    // form, and boxes outside it are dropped.
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (auto *b = qobject_cast<QLineEdit *>(w); b && form->isAncestorOf(b) && !boxes.contains(b))
            boxes << b;
    for (QLineEdit *b : form->findChildren<QLineEdit *>())
        if (!boxes.contains(b))
            boxes << b;
    // isHidden tells of the box itself, so a box out of sight only because its page is hidden is
    // still checked.
    for (QLineEdit *b : boxes)
        if (b->isEnabled() && !b->isReadOnly() && !b->isHidden() && !numberBoxPlain(b, form))
            return false;
    return true;
}

QString textAfterTyping(const QLineEdit *box, const QString &typed)
{
    QString t = box->text();
    // With "12345" and "23" selected, typing 9 gives "1945".
    if (box->hasSelectedText())
        return t.replace(box->selectionStart(), box->selectedText().size(), typed);
    return t.insert(box->cursorPosition(), typed);
}

} // namespace ui

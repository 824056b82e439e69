#include "ui/typeddates.h"

#include "core/typeddate.h"
#include "ui/msgbox.h"
#include "ui/numberbox.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {

// The text being typed, on the box. While it is there the box's edit tells the box nothing, so
// that the box neither reads the unfinished text section by section nor puts its date back, and
// the edit checks nothing, so that the box's correction of a month's case leaves the text typed.
const char *const kTyped = "typedDateText";
// The part of the box the typing began in: a time part reads a time.
const char *const kPart = "typedDatePart";
// The edit's check, kept aside while the text is typed.
const char *const kCheck = "typedDateCheck";

QLineEdit *editOf(QDateTimeEdit *box)
{
    return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

void stopTyping(QDateTimeEdit *box, QLineEdit *edit)
{
    box->setProperty(kTyped, QVariant());
    if (auto *check = qobject_cast<QValidator *>(box->property(kCheck).value<QObject *>()))
        edit->setValidator(check);
    box->setProperty(kCheck, QVariant());
    edit->blockSignals(false);
}

void endTyping(QDateTimeEdit *box, QLineEdit *edit, const QDateTime &when)
{
    stopTyping(box, edit);
    box->setDateTime(when);   // shows it, the same date again too
}

// Whether the box holds typed text not read yet. The program writing a date into the box meanwhile
// (a record shown, a session chosen) replaces the text, and the typing with it.
bool isTyping(QDateTimeEdit *box, QLineEdit *edit)
{
    const QVariant typed = box->property(kTyped);
    if (!edit || !typed.isValid())
        return false;
    if (edit->text() == typed.toString())
        return true;
    stopTyping(box, edit);
    return false;
}

// The part of the box the caret or the selection is in, by what the box shows; none when all of
// it is selected.
QDateTimeEdit::Section partAtCaret(QDateTimeEdit *box, QLineEdit *edit)
{
    const QString shown = edit->text();
    if (edit->hasSelectedText() && edit->selectedText() == shown)
        return QDateTimeEdit::NoSection;
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    QDateTimeEdit::Section part = QDateTimeEdit::NoSection;
    int from = 0;
    for (int i = 0; i < box->sectionCount(); ++i) {
        const QDateTimeEdit::Section section = box->sectionAt(i);
        const int at = int(shown.indexOf(box->sectionText(section), from));
        if (at < 0 || at > caret)
            break;
        part = section;
        from = at + int(box->sectionText(section).size());
    }
    return part == QDateTimeEdit::NoSection ? box->sectionAt(0) : part;
}

void showTyped(QDateTimeEdit *box, QLineEdit *edit, const QString &text, int caret)
{
    if (!box->property(kTyped).isValid())
        box->setProperty(kPart, int(partAtCaret(box, edit)));
    if (const QValidator *check = edit->validator()) {
        box->setProperty(kCheck, QVariant::fromValue(static_cast<QObject *>(const_cast<QValidator *>(check))));
        edit->setValidator(nullptr);
    }
    box->setProperty(kTyped, text);
    edit->blockSignals(true);
    edit->setText(text);
    edit->setCursorPosition(caret);
}

// The part of the box a text typed at `part` goes into; all of it selected, the day.
TypedPart typedPart(QDateTimeEdit::Section part)
{
    switch (part) {
    case QDateTimeEdit::MonthSection: return TypedPart::Month;
    case QDateTimeEdit::YearSection: return TypedPart::Year;
    case QDateTimeEdit::HourSection: return TypedPart::Hour;
    case QDateTimeEdit::MinuteSection: return TypedPart::Minute;
    case QDateTimeEdit::AmPmSection: return TypedPart::AmPm;
    default: return TypedPart::Day;
    }
}

QDateTimeEdit::Section sectionOf(TypedPart part)
{
    switch (part) {
    case TypedPart::Month: return QDateTimeEdit::MonthSection;
    case TypedPart::Year: return QDateTimeEdit::YearSection;
    case TypedPart::Hour: return QDateTimeEdit::HourSection;
    case TypedPart::Minute: return QDateTimeEdit::MinuteSection;
    case TypedPart::AmPm: return QDateTimeEdit::AmPmSection;
    default: return QDateTimeEdit::DaySection;
    }
}

struct Reading {
    QDateTime when;                                            // invalid: refused
    QString refusal;
    QDateTimeEdit::Section last = QDateTimeEdit::NoSection;    // the part the text gave last
    bool whole = false;                                        // more than the part typed into
};

// The typed text read: the box's own form first, else what was typed into the part the typing
// began in, or a date of more parts wherever it was typed; what the text leaves out is kept.
Reading read(QDateTimeEdit *box, QLineEdit *edit)
{
    const QString typed = edit->text().trimmed();
    Reading r;
    r.when = QLocale::c().toDateTime(typed, box->displayFormat());
    if (!r.when.isValid())
        r.when = box->locale().toDateTime(typed, box->displayFormat());
    if (r.when.isValid()) {
        r.when.setTimeSpec(box->timeSpec());
        r.last = box->sectionAt(box->sectionCount() - 1);
        r.whole = true;
        return r;
    }
    const TypedReading typedAs = readTyped(typed, box->dateTime(), typedPart(QDateTimeEdit::Section(box->property(kPart).toInt())),
                                           box->displayFormat());
    if (!typedAs.when.isValid()) {
        r.refusal = typedDateRefusal(typed, box->displayFormat());
        return r;
    }
    r.when = typedAs.when;
    r.when.setTimeSpec(box->timeSpec());
    r.last = sectionOf(typedAs.last);
    r.whole = typedAs.whole;
    return r;
}

// The typed text read and, when it is a date the box takes, shown; `reading` gets what it gave.
// Empty when taken, else the refusal.
QString take(QDateTimeEdit *box, QLineEdit *edit, Reading *reading = nullptr)
{
    const Reading r = read(box, edit);
    if (!r.when.isValid())
        return r.refusal;
    if (r.when < box->minimumDateTime() || r.when > box->maximumDateTime())
        return QStringLiteral("%1 is not a date this box takes: it takes %2 to %3.")
            .arg(edit->text().trimmed(), box->minimumDate().toString(QStringLiteral("dd-MMM-yyyy")),
                 box->maximumDate().toString(QStringLiteral("dd-MMM-yyyy")));
    endTyping(box, edit, r.when);
    if (reading)
        *reading = r;
    return {};
}

// After a text is taken the box's steps (Up, Down, the wheel, its arrows) act on the part it gave
// last, and Tab goes on from there part by part; a date or time typed whole is left by Tab.
void stepFromTyped(QDateTimeEdit *box, const Reading &r, bool tab, bool backwards)
{
    QDateTimeEdit::Section part = r.last;
    if (tab && r.whole)
        part = box->sectionAt(backwards ? 0 : box->sectionCount() - 1);
    if (box->displayedSections() & part)
        box->setCurrentSection(part);
}

// The refusals said of each box, and whether one is open now: a text is refused once, however
// many reads reach it while its refusal is open (a Save pressed by a click both leaves the box and
// reads it, and a message box runs what waits meanwhile).
const char *const kRefusals = "typedDateRefusals";
bool refusalOpen = false;

void refuse(QDateTimeEdit *box, QLineEdit *edit, const QString &why)
{
    if (refusalOpen)
        return;
    const QString typed = edit->text();
    box->setProperty(kRefusals, box->property(kRefusals).toInt() + 1);
    refusalOpen = true;
    message(why, {}, Icon::Information, QMessageBox::Ok, box->window());
    refusalOpen = false;
    box->setFocus(Qt::OtherFocusReason);
    // Coming back, the box shows its date again: the clerk corrects what was typed.
    if (edit->text() != typed)
        showTyped(box, edit, typed, int(typed.size()));
    edit->selectAll();
}

class TypedDates : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::FocusOut
            && type != QEvent::MouseButtonPress && type != QEvent::Wheel)
            return false;
        auto *box = qobject_cast<QDateTimeEdit *>(watched);
        if (!box || box->isReadOnly())
            return false;
        QLineEdit *edit = editOf(box);
        if (!edit)
            return false;
        if (type == QEvent::FocusIn) {
            // Come back to by Shift+Tab, the box would select its last part, where a day typed
            // is read as a year or an hour: it selects its first, as when come to by Tab.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::BacktabFocusReason)
                return false;
            QFocusEvent asByTab(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box, &asByTab);
            return true;
        }
        const bool typing = isTyping(box, edit);
        if (type == QEvent::KeyPress)
            return key(box, edit, static_cast<QKeyEvent *>(event), typing);
        if (!typing)
            return false;
        if (type == QEvent::FocusOut) {
            // Another window or a calendar in front: the text waits for the clerk's return.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return true;
            const QString why = take(box, edit);
            if (why.isEmpty())
                return false;
            // Said once the focus has settled, unless a Save reached meanwhile has said it or the
            // clerk has changed the text since.
            QTimer::singleShot(0, box, [box = QPointer<QDateTimeEdit>(box), why, typed = edit->text(),
                                        said = box->property(kRefusals).toInt()] {
                if (box && QApplication::focusWidget() != box && isTyping(box, editOf(box)) && editOf(box)->text() == typed
                    && box->property(kRefusals).toInt() == said)
                    refuse(box, editOf(box), why);
            });
            return true;
        }
        Reading r;
        const QString why = take(box, edit, &r);   // a click on its buttons, the wheel
        if (why.isEmpty()) {
            stepFromTyped(box, r, false, false);
            return false;
        }
        refuse(box, edit, why);
        return true;
    }

private:
    static bool key(QDateTimeEdit *box, QLineEdit *edit, QKeyEvent *k, bool typing)
    {
        const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        const QString text = k->text();
        if (mods == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint()) {
            if (!typing) {
                showTyped(box, edit, text, int(text.size()));
            } else {
                const int at = (edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition()) + int(text.size());
                showTyped(box, edit, textAfterTyping(edit, text), at);
            }
            return true;
        }
        if (!typing)
            return false;
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        switch (k->key()) {
        // A key that types nothing (the Shift for a capital or a colon) reads nothing.
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        case Qt::Key_Backspace:
        case Qt::Key_Delete: {
            QString t = edit->text();
            int at = edit->cursorPosition();
            if (edit->hasSelectedText()) {
                at = edit->selectionStart();
                t.remove(at, edit->selectedText().size());
            } else if (k->key() == Qt::Key_Backspace && at > 0) {
                t.remove(--at, 1);
            } else if (k->key() == Qt::Key_Delete) {
                t.remove(at, 1);
            }
            showTyped(box, edit, t, at);
            return true;
        }
        case Qt::Key_Left: edit->cursorBackward(shift); return true;
        case Qt::Key_Right: edit->cursorForward(shift); return true;
        case Qt::Key_Home: edit->home(shift); return true;
        case Qt::Key_End: edit->end(shift); return true;
        case Qt::Key_Escape:
            endTyping(box, edit, box->dateTime());
            return true;
        default:
            break;
        }
        if (k->matches(QKeySequence::SelectAll)) {
            edit->selectAll();
            return true;
        }
        // Enter, Tab and every other key act on the date typed, once it is read: Up and Down step
        // the part it gave last, Tab goes on from there.
        Reading r;
        const QString why = take(box, edit, &r);
        if (why.isEmpty()) {
            const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
            stepFromTyped(box, r, tab, k->key() == Qt::Key_Backtab || (tab && shift));
            return false;
        }
        refuse(box, edit, why);
        return true;
    }
};

} // namespace

void installTypedDates()
{
    static QPointer<TypedDates> filter;
    if (filter)
        return;
    filter = new TypedDates(qApp);
    qApp->installEventFilter(filter);
}

bool typedDatesRead(QWidget *form)
{
    for (QDateTimeEdit *box : form->findChildren<QDateTimeEdit *>()) {
        QLineEdit *edit = editOf(box);
        if (!isTyping(box, edit))
            continue;
        if (const QString why = take(box, edit); !why.isEmpty()) {
            refuse(box, edit, why);
            return false;
        }
    }
    return true;
}

} // namespace ui

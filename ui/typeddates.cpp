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
// that the box neither reads the unfinished text section by section nor puts its date back.
const char *const kTyped = "typedDateText";

QLineEdit *editOf(QDateTimeEdit *box)
{
    return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

void endTyping(QDateTimeEdit *box, QLineEdit *edit, const QDateTime &when)
{
    box->setProperty(kTyped, QVariant());
    edit->blockSignals(false);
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
    box->setProperty(kTyped, QVariant());
    edit->blockSignals(false);
    return false;
}

void showTyped(QDateTimeEdit *box, QLineEdit *edit, const QString &text, int caret)
{
    box->setProperty(kTyped, text);
    edit->blockSignals(true);
    edit->setText(text);
    edit->setCursorPosition(caret);
}

// The typed text read: the box's own form first (a date and time box takes its time so), else
// the clerks' forms, the time kept. Empty when taken, else the refusal.
QString take(QDateTimeEdit *box, QLineEdit *edit)
{
    const QString typed = edit->text().trimmed();
    QDateTime when = box->locale().toDateTime(typed, box->displayFormat());
    if (!when.isValid())
        if (const QDate day = readTypedDate(typed, box->date()); day.isValid())
            when = QDateTime(day, box->time(), box->timeSpec());
    if (!when.isValid())
        return typedDateRefusal(typed);
    if (when < box->minimumDateTime() || when > box->maximumDateTime())
        return QStringLiteral("%1 is not a date this box takes: it takes %2 to %3.")
            .arg(typed, box->minimumDate().toString(QStringLiteral("dd-MMM-yyyy")),
                 box->maximumDate().toString(QStringLiteral("dd-MMM-yyyy")));
    endTyping(box, edit, when);
    return {};
}

void refuse(QDateTimeEdit *box, QLineEdit *edit, const QString &why)
{
    const QString typed = edit->text();
    message(why, {}, Icon::Information, QMessageBox::Ok, box->window());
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
        if (type != QEvent::KeyPress && type != QEvent::FocusOut && type != QEvent::MouseButtonPress
            && type != QEvent::Wheel)
            return false;
        auto *box = qobject_cast<QDateTimeEdit *>(watched);
        if (!box || box->isReadOnly())
            return false;
        QLineEdit *edit = editOf(box);
        if (!edit)
            return false;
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
            // Said once the focus has settled, unless a Save reached meanwhile has said it.
            QTimer::singleShot(0, box, [box = QPointer<QDateTimeEdit>(box), why] {
                if (box && QApplication::focusWidget() != box && isTyping(box, editOf(box)))
                    refuse(box, editOf(box), why);
            });
            return true;
        }
        const QString why = take(box, edit);   // a click on its buttons, the wheel
        if (why.isEmpty())
            return false;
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
        // Enter, Tab and every other key act on the date typed, once it is read.
        const QString why = take(box, edit);
        if (why.isEmpty())
            return false;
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

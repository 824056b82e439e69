#include "ui/typeddates.h"

#include "core/clock.h"
#include "core/typeddate.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <optional>

namespace ui {

namespace {

const char *const kBirth = "typedDateOfBirth";

// The boxes whose parts are the clerk's now: the text the parts show, the parts, whether he changed
// one. The box's edit then tells the box nothing, so that the box neither reads nor corrects the
// parts, and checks nothing; its check is kept aside.
struct Typing {
    QString shown;
    QStringList parts;
    bool changed = false;
    QPointer<const QValidator> check;
    QMetaObject::Connection gone;
};
QHash<const QDateTimeEdit *, Typing> &typings()
{
    static QHash<const QDateTimeEdit *, Typing> all;
    return all;
}

QLineEdit *editOf(QDateTimeEdit *box)
{
    return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// The parts of a box's display format, read once for each format.
const DateForm &formOf(QDateTimeEdit *box)
{
    static QHash<QString, DateForm> forms;
    const QString format = box->displayFormat();
    auto it = forms.find(format);
    if (it == forms.end())
        it = forms.insert(format, DateForm::of(format));
    return *it;
}

DateBox dateBoxOf(QDateTimeEdit *box)
{
    return {formOf(box), box->dateTime(), box->locale(), box->property(kBirth).toBool(), db::today()};
}

void stopTyping(QDateTimeEdit *box, QLineEdit *edit)
{
    const Typing t = typings().take(box);
    QObject::disconnect(t.gone);
    if (t.check)
        edit->setValidator(t.check);
    edit->blockSignals(false);
}

// Whether the box's parts are the clerk's. The program writing a date into the box meanwhile (a
// record shown, a session chosen) replaces the text, and the typing with it.
bool isTyping(QDateTimeEdit *box, QLineEdit *edit)
{
    const auto it = typings().constFind(box);
    if (!edit || it == typings().cend())
        return false;
    if (edit->text() == it->shown)
        return true;
    stopTyping(box, edit);
    return false;
}

bool isChanged(QDateTimeEdit *box) { return typings().value(box).changed; }

void caretOf(QLineEdit *edit, TypedDate &t)
{
    t.caret = edit->cursorPosition();
    t.anchor = t.caret;
    if (edit->hasSelectedText())
        t.anchor = t.caret == edit->selectionStart() ? edit->selectionEnd() : edit->selectionStart();
}

// What the box holds now: the clerk's parts, or those of its date. False for a box whose form is
// not typed part by part (it keeps the toolkit's own keys).
bool holds(QDateTimeEdit *box, QLineEdit *edit, const DateBox &b, TypedDate &t)
{
    if (b.form.isEmpty())
        return false;
    if (isTyping(box, edit)) {
        const Typing &typing = typings()[box];
        t.parts = typing.parts;
        t.changed = typing.changed;
    } else {
        t.parts = b.form.partsOf(b.shown, b.locale);
        if (b.form.text(t.parts) != edit->text())
            return false;
    }
    caretOf(edit, t);
    return true;
}

void show(QDateTimeEdit *box, QLineEdit *edit, const DateForm &form, const TypedDate &t)
{
    auto it = typings().find(box);
    if (it == typings().end()) {
        it = typings().insert(box, {});
        it->check = edit->validator();
        edit->setValidator(nullptr);
        edit->blockSignals(true);
        it->gone = QObject::connect(box, &QObject::destroyed, qApp, [box] { typings().remove(box); });
    }
    const QString text = form.text(t.parts);
    it->shown = text;
    it->parts = t.parts;
    it->changed = t.changed;
    if (edit->text() != text)
        edit->setText(text);
    if (t.anchor == t.caret)
        edit->setCursorPosition(t.caret);
    else
        edit->setSelection(t.anchor, t.caret - t.anchor);
}

// The clerk's parts read together and, when they are a date the box takes, shown. Empty when taken,
// else the refusal.
QString take(QDateTimeEdit *box, QLineEdit *edit)
{
    const DateBox b = dateBoxOf(box);
    const QStringList parts = typings().value(box).parts;
    const QString typed = b.form.text(parts);
    QDateTime when = readParts(b, parts);
    if (!when.isValid())
        return typedDateRefusal(typed, box->displayFormat());
    when.setTimeSpec(box->timeSpec());
    if (when < box->minimumDateTime() || when > box->maximumDateTime())
        return QStringLiteral("%1 is not a date this box takes: it takes %2 to %3.")
            .arg(typed, box->minimumDate().toString(QStringLiteral("dd-MMM-yyyy")), box->maximumDate().toString(QStringLiteral("dd-MMM-yyyy")));
    stopTyping(box, edit);
    box->setDateTime(when);   // shows it, the same date again too
    return {};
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
    TypedDate t;
    t.parts = typings().value(box).parts;
    t.changed = true;
    caretOf(edit, t);
    const DateForm form = formOf(box);
    box->setProperty(kRefusals, box->property(kRefusals).toInt() + 1);
    refusalOpen = true;
    message(why, {}, Icon::Information, QMessageBox::Ok, box->window());
    refusalOpen = false;
    box->setFocus(Qt::OtherFocusReason);
    // Coming back, the box may show its date again: the clerk corrects the parts as he typed them.
    if (typings().contains(box))
        show(box, edit, form, t);
}

std::optional<DateKey> dateKeyOf(const QKeyEvent *k)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    const QString text = k->text();
    if (k->matches(QKeySequence::SelectAll))
        return DateKey{DateKey::SelectAll};
    if (mods != Qt::NoModifier)
        return std::nullopt;
    // A key is read by what it types, whatever the keyboard's layout calls it.
    if (text.size() == 1 && text.at(0).isPrint())
        return DateKey{DateKey::Text, text};
    switch (k->key()) {
    case Qt::Key_Backspace: return DateKey{DateKey::Backspace};
    case Qt::Key_Delete: return DateKey{DateKey::Delete};
    case Qt::Key_Left: return DateKey{DateKey::Left, {}, shift};
    case Qt::Key_Right: return DateKey{DateKey::Right, {}, shift};
    case Qt::Key_Home: return DateKey{DateKey::Home, {}, shift};
    case Qt::Key_End: return DateKey{DateKey::End, {}, shift};
    case Qt::Key_Tab: return DateKey{shift ? DateKey::Backtab : DateKey::Tab};
    case Qt::Key_Backtab: return DateKey{DateKey::Backtab};
    case Qt::Key_Up: return DateKey{DateKey::Up};
    case Qt::Key_Down: return DateKey{DateKey::Down};
    case Qt::Key_Return:
    case Qt::Key_Enter: return DateKey{DateKey::Enter};
    default: return std::nullopt;
    }
}

bool typesNothing(int key)
{
    switch (key) {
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
    default:
        return false;
    }
}

// The parts changed are read before the box or a window acts otherwise: true when that may go on.
bool readBeforeActing(QDateTimeEdit *box, QLineEdit *edit)
{
    if (!isTyping(box, edit))
        return true;
    if (!isChanged(box)) {
        stopTyping(box, edit);
        return true;
    }
    if (const QString why = take(box, edit); !why.isEmpty()) {
        refuse(box, edit, why);
        return false;
    }
    return true;
}

// A key on the box's parts: false when the key goes on to the box or the window.
bool typeInto(QDateTimeEdit *box, QLineEdit *edit, const DateKey &key)
{
    const DateBox b = dateBoxOf(box);
    TypedDate t;
    if (!holds(box, edit, b, t))
        return false;
    const KeyLeaves leaves = typeKey(b, t, key);
    if (leaves == KeyLeaves::No) {
        show(box, edit, b.form, t);
        return true;
    }
    if (!readBeforeActing(box, edit))
        return true;
    // Tab and Shift+Tab go on to the next field or back to the one before, as the box's own Tab
    // does from its last part or its first (the box learns where its caret is from a move only).
    if (key.kind == DateKey::Tab || key.kind == DateKey::Backtab) {
        const bool back = leaves == KeyLeaves::Backwards;
        edit->setCursorPosition(back ? int(edit->text().size()) : 0);
        box->setCurrentSectionIndex(back ? 0 : box->sectionCount() - 1);
    }
    return false;   // Enter moves on
}

// Where a click on the box lands: its up arrow (1) or its down arrow (-1), which stand one over the
// other beside its text, else elsewhere (0: the calendar's button, the frame).
int arrowAt(QDateTimeEdit *box, QLineEdit *edit, const QPoint &at)
{
    if (box->calendarPopup() || box->buttonSymbols() == QAbstractSpinBox::NoButtons || at.x() <= edit->geometry().right())
        return 0;
    return at.y() < box->height() / 2 ? 1 : -1;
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
        switch (type) {
        case QEvent::FocusIn: {
            // Come back to by Shift+Tab, the box would select its last part: it selects its first,
            // as when come to by Tab.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::BacktabFocusReason)
                return false;
            QFocusEvent asByTab(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box, &asByTab);
            return true;
        }
        case QEvent::KeyPress: {
            const auto *k = static_cast<QKeyEvent *>(event);
            if (const std::optional<DateKey> key = dateKeyOf(k))
                return typeInto(box, edit, *key);
            // A key that types nothing (the Shift for a capital or a colon) leaves the parts alone.
            if (typesNothing(k->key()))
                return isTyping(box, edit);
            if (k->key() == Qt::Key_Escape && isTyping(box, edit) && isChanged(box)) {
                stopTyping(box, edit);
                box->setDateTime(box->dateTime());
                return true;
            }
            return !readBeforeActing(box, edit);
        }
        case QEvent::Wheel:
            if (!box->hasFocus())
                return isTyping(box, edit);
            return typeInto(box, edit, DateKey{static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? DateKey::Up : DateKey::Down});
        case QEvent::MouseButtonPress:
            if (const int arrow = arrowAt(box, edit, static_cast<QMouseEvent *>(event)->position().toPoint())) {
                box->setFocus(Qt::MouseFocusReason);
                return typeInto(box, edit, DateKey{arrow > 0 ? DateKey::Up : DateKey::Down});
            }
            return !readBeforeActing(box, edit);   // the calendar shows the date typed
        default:
            break;
        }
        // The focus going elsewhere.
        if (!isTyping(box, edit))
            return false;
        // Another window or a calendar in front: the parts wait for the clerk's return.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return true;
        if (!isChanged(box)) {
            stopTyping(box, edit);
            return false;
        }
        const QString why = take(box, edit);
        if (why.isEmpty())
            return false;
        // Said once the focus has settled, unless a Save reached meanwhile has said it or the
        // clerk has changed the parts since.
        QTimer::singleShot(0, box, [box = QPointer<QDateTimeEdit>(box), why, typed = edit->text(),
                                    said = box->property(kRefusals).toInt()] {
            if (box && QApplication::focusWidget() != box && isTyping(box, editOf(box)) && editOf(box)->text() == typed
                && box->property(kRefusals).toInt() == said)
                refuse(box, editOf(box), why);
        });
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
    for (QDateTimeEdit *box : form->findChildren<QDateTimeEdit *>())
        if (QLineEdit *edit = editOf(box); edit && isTyping(box, edit) && isChanged(box) && !readBeforeActing(box, edit))
            return false;
    return true;
}

void markDateOfBirth(QDateTimeEdit *box) { box->setProperty(kBirth, true); }

DateTyping dateTyping(QDateTimeEdit *box)
{
    TypedDate t;
    if (!holds(box, editOf(box), dateBoxOf(box), t))
        return {};
    return {t.parts, t.caret, t.anchor, t.changed};
}

void setDateTyping(QDateTimeEdit *box, const DateTyping &typing)
{
    TypedDate t;
    t.parts = typing.parts;
    t.caret = typing.caret;
    t.anchor = typing.anchor;
    t.changed = typing.changed;
    show(box, editOf(box), formOf(box), t);
}

} // namespace ui

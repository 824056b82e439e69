#include "ui/typeddates.h"

#include "core/clock.h"
#include "core/typeddate.h"
#include "ui/msgbox.h"
#include "ui/windowhelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <optional>

namespace ui {

namespace {

const char *const kBirth = "typedDateOfBirth";
const char *const kWheelRest = "typedDateWheelRest";   // the wheel's turn short of a notch

// The boxes whose parts are the clerk's now: the text the parts show, the parts (whether he changed
// one, what he can take back). The box's edit then tells the box nothing, so that the box neither
// reads nor corrects the parts, and checks nothing; its check is kept aside.
struct Typing {
    QString shown;
    TypedDate typed;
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

bool isChanged(QDateTimeEdit *box) { return typings().value(box).typed.changed; }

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
        t = typings()[box].typed;
        // The caret moved otherwise than by the parts' rule (a drag, the toolkit): the run of typing ends.
        TypedDate now = t;
        caretOf(edit, now);
        if (now.caret != t.caret || now.anchor != t.anchor)
            t.run = false;
    } else {
        t.parts = b.form.partsOf(b.shown, b.locale);
        // Nothing but the parts edits the box: any other text in it gives way to its date.
        if (const QString text = b.form.text(t.parts); text != edit->text()) {
            const int caret = qMin(edit->cursorPosition(), int(text.size()));
            edit->setText(text);
            edit->setCursorPosition(caret);
        }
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
    it->typed = t;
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
    const QStringList parts = typings().value(box).typed.parts;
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
    TypedDate t = typings().value(box).typed;
    t.changed = true;
    caretOf(edit, t);
    const DateForm form = formOf(box);
    box->setProperty(kRefusals, box->property(kRefusals).toInt() + 1);
    refusalOpen = true;
    message(why, {}, Icon::Information, QMessageBox::Ok, box->window());
    refusalOpen = false;
    box->setFocus(Qt::OtherFocusReason);
    // Coming back, the box may show its date again: the clerk corrects the parts as he typed them,
    // come to the box again: his run of typing is over and he is editing inside no part.
    if (typings().contains(box)) {
        typeKey(dateBoxOf(box), t, DateKey{DateKey::Arrive});
        show(box, edit, form, t);
    }
}

std::optional<DateKey> dateKeyOf(const QKeyEvent *k)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    const QString text = k->text();
    const int key = k->key();
    // PageUp, PageDown and Up and Down with any modifier step the part as Up and Down do.
    if (key == Qt::Key_Up || key == Qt::Key_PageUp)
        return DateKey{DateKey::Up};
    if (key == Qt::Key_Down || key == Qt::Key_PageDown)
        return DateKey{DateKey::Down};
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_A: return shift ? std::nullopt : std::optional(DateKey{DateKey::SelectAll});
        case Qt::Key_Z: return DateKey{shift ? DateKey::Redo : DateKey::Undo};
        case Qt::Key_Y: return shift ? std::nullopt : std::optional(DateKey{DateKey::Redo});
        case Qt::Key_X: return shift ? std::nullopt : std::optional(DateKey{DateKey::Cut});
        case Qt::Key_V: return shift ? std::nullopt : std::optional(DateKey{DateKey::Paste, QGuiApplication::clipboard()->text()});
        case Qt::Key_Left: return DateKey{DateKey::PartLeft, {}, shift};
        case Qt::Key_Right: return DateKey{DateKey::PartRight, {}, shift};
        default: return std::nullopt;
        }
    }
    if (mods == Qt::AltModifier && key == Qt::Key_Backspace && !shift)
        return DateKey{DateKey::Undo};
    if (mods != Qt::NoModifier)
        return std::nullopt;
    if (key == Qt::Key_Insert)
        return shift ? std::optional(DateKey{DateKey::Paste, QGuiApplication::clipboard()->text()}) : std::nullopt;
    // A key is read by what it types, whatever the keyboard's layout calls it.
    if (text.size() == 1 && text.at(0).isPrint())
        return DateKey{DateKey::Text, text};
    switch (key) {
    case Qt::Key_Backspace: return DateKey{DateKey::Backspace};
    case Qt::Key_Delete: return DateKey{shift ? DateKey::Cut : DateKey::Delete};   // Shift+Delete cuts, as in every text box
    case Qt::Key_Left: return DateKey{DateKey::Left, {}, shift};
    case Qt::Key_Right: return DateKey{DateKey::Right, {}, shift};
    case Qt::Key_Home: return DateKey{DateKey::Home, {}, shift};
    case Qt::Key_End: return DateKey{DateKey::End, {}, shift};
    case Qt::Key_Tab: return DateKey{shift ? DateKey::Backtab : DateKey::Tab};
    case Qt::Key_Backtab: return DateKey{DateKey::Backtab};
    case Qt::Key_Return:
    case Qt::Key_Enter: return shift ? std::nullopt : std::optional(DateKey{DateKey::Enter});
    default: return std::nullopt;
    }
}

// Ctrl+C and Ctrl+Insert: what the parts show selected is copied, nothing read.
bool isCopy(const QKeyEvent *k)
{
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && (k->key() == Qt::Key_C || k->key() == Qt::Key_Insert);
}

void copySelection(QLineEdit *edit)
{
    if (edit->hasSelectedText())
        QGuiApplication::clipboard()->setText(edit->selectedText());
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

// What the clerk typed dropped, the box showing its date again with the first part chosen (what is
// typed next replaces it), as after Tab.
void giveDateBack(QDateTimeEdit *box, QLineEdit *edit)
{
    stopTyping(box, edit);
    box->setDateTime(box->dateTime());
    const DateForm &form = formOf(box);
    const QStringList parts = form.partsOf(box->dateTime(), box->locale());
    edit->setSelection(int(parts.first().size()), -int(parts.first().size()));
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

// A click (or a double-click) at a place in the box's text, as core/typeddate.h says: false for a
// box not typed part by part.
bool clickInto(QDateTimeEdit *box, QLineEdit *edit, DateKey::Kind kind, const QPoint &at)
{
    const DateBox b = dateBoxOf(box);
    TypedDate t;
    if (!holds(box, edit, b, t))
        return false;
    typeKey(b, t, DateKey{kind, {}, false, edit->cursorPositionAt(at)});
    show(box, edit, b.form, t);   // the parts are the clerk's: the box learns nothing of the caret
    return true;
}

// The focus come to the box: the clerk is editing inside no part yet.
void arrive(QDateTimeEdit *box, QLineEdit *edit)
{
    if (!isTyping(box, edit))
        return;
    Typing &typing = typings()[box];
    typeKey(dateBoxOf(box), typing.typed, DateKey{DateKey::Arrive});
}

// The box's own menu: what it offers acts on the parts, as its keys do.
void showMenu(QDateTimeEdit *box, QLineEdit *edit, const QPoint &at)
{
    TypedDate t;
    holds(box, edit, dateBoxOf(box), t);
    const bool selection = t.caret != t.anchor;
    auto *menu = new QMenu(box);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QDateTimeEdit> target(box);
    const auto add = [&](const QString &caption, bool enabled, DateKey::Kind kind, bool copies = false) {
        QAction *a = menu->addAction(caption);
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, box, [target, kind, copies] {
            if (!target)
                return;
            QLineEdit *e = editOf(target);
            if (copies)
                copySelection(e);
            if (kind == DateKey::Enter)   // Copy alone
                return;
            typeInto(target, e, DateKey{kind, kind == DateKey::Paste ? QGuiApplication::clipboard()->text() : QString()});
        });
    };
    add(QObject::tr("&Undo"), !t.back.empty(), DateKey::Undo);
    add(QObject::tr("&Redo"), !t.ahead.empty(), DateKey::Redo);
    menu->addSeparator();
    add(QObject::tr("Cu&t"), selection, DateKey::Cut, true);
    add(QObject::tr("&Copy"), selection, DateKey::Enter, true);
    add(QObject::tr("&Paste"), !QGuiApplication::clipboard()->text().isEmpty(), DateKey::Paste);
    add(QObject::tr("Delete"), selection, DateKey::Cut);
    menu->addSeparator();
    add(QObject::tr("Select All"), true, DateKey::SelectAll);
    menu->addSeparator();
    add(QObject::tr("&Step up"), true, DateKey::Up);
    add(QObject::tr("Step &down"), true, DateKey::Down);
    menu->popup(at);
}

class TypedDates : public QObject {
public:
    using QObject::QObject;

protected:
    // The box the mouse gave the focus to (a press, a wheel notch) where the clerk has chosen no
    // place yet: its caret is unseen, so what the mouse does acts on the part under it. The edit
    // whose press was taken, whose moves and release go with it.
    QPointer<QDateTimeEdit> m_unplaced;
    QPointer<QLineEdit> m_pressTaken;
    int m_dragFrom = -1;
    QPointer<QDateTimeEdit> m_inCalendar;   // the box whose calendar is open

    // A window's shortcut (a button's key, a menu's) acts as a click on it would: the parts are
    // read first, and a refusal stops it.
    static bool readBeforeShortcut()
    {
        auto *box = qobject_cast<QDateTimeEdit *>(QApplication::focusWidget());
        QLineEdit *edit = box ? editOf(box) : nullptr;
        return !edit || !isTyping(box, edit) || readBeforeActing(box, edit);
    }

    // A window's Cancel pressed by its key: what is typed is dropped, as Esc and a click on it drop it.
    static bool cancels(QObject *watched)
    {
        const auto *button = qobject_cast<QAbstractButton *>(watched);
        return button && QString(button->text()).remove(QLatin1Char('&')) == QLatin1String("Cancel");
    }
    static void dropTyping()
    {
        auto *box = qobject_cast<QDateTimeEdit *>(QApplication::focusWidget());
        if (QLineEdit *edit = box ? editOf(box) : nullptr; edit && isTyping(box, edit))
            giveDateBack(box, edit);
    }

    // What reaches the box's edit: clicks, the menu, drops.
    bool editEvent(QDateTimeEdit *box, QLineEdit *edit, QEvent *event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto *m = static_cast<QMouseEvent *>(event);
            const bool unplaced = m_unplaced == box;
            m_unplaced = nullptr;
            const QPoint at = m->position().toPoint();
            if (m->button() == Qt::MiddleButton) {
                clickInto(box, edit, DateKey::Click, at);   // its release pastes there
                return true;
            }
            // The menu a right press opens in a box the mouse just came into acts on the part under it.
            if (m->button() == Qt::RightButton && unplaced)
                clickInto(box, edit, DateKey::Click, at);
            // The back and forward buttons and the like move nothing; Shift and a click stretch the
            // selection as in any text box.
            if (m->button() != Qt::LeftButton && m->button() != Qt::RightButton)
                return true;
            if (m->button() != Qt::LeftButton || (m->modifiers() & Qt::ShiftModifier))
                return false;
            if (!clickInto(box, edit, event->type() == QEvent::MouseButtonDblClick ? DateKey::DoubleClick : DateKey::Click, at))
                return false;
            m_pressTaken = edit;
            // A drag from a caret the click put selects; from a part chosen whole it does nothing.
            m_dragFrom = edit->hasSelectedText() ? -1 : edit->cursorPosition();
            return true;
        }
        case QEvent::MouseMove:
            if (m_pressTaken != edit)
                return false;
            if (m_dragFrom >= 0 && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton))
                edit->setSelection(m_dragFrom, edit->cursorPositionAt(static_cast<QMouseEvent *>(event)->position().toPoint()) - m_dragFrom);
            return true;
        case QEvent::MouseButtonRelease: {
            const auto *m = static_cast<QMouseEvent *>(event);
            if (m->button() == Qt::MiddleButton) {
                // The X selection pasted as the clerk's keys would type it.
                if (box->hasFocus())
                    typeInto(box, edit, DateKey{DateKey::Paste, QGuiApplication::clipboard()->text(QClipboard::Selection)});
                return true;
            }
            const bool taken = m_pressTaken == edit;
            m_pressTaken = nullptr;
            return taken;
        }
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return boxEvent(box, edit, event);
        default:
            return false;
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (!dateBoxEventsTaken().contains(type))
            return false;
        if (type == QEvent::Shortcut) {
            if (cancels(watched)) {
                dropTyping();
                return false;
            }
            return !readBeforeShortcut();
        }
        auto *box = qobject_cast<QDateTimeEdit *>(watched);
        const bool onEdit = !box && watched->isWidgetType() && qobject_cast<QDateTimeEdit *>(static_cast<QWidget *>(watched)->parentWidget());
        if (onEdit)
            box = static_cast<QDateTimeEdit *>(static_cast<QWidget *>(watched)->parentWidget());
        // A form the clerk does not type part by part keeps the toolkit's own ways.
        if (!box || box->isReadOnly() || formOf(box).isEmpty())
            return false;
        QLineEdit *edit = editOf(box);
        if (!edit || (onEdit && watched != edit))
            return false;
        return onEdit ? editEvent(box, edit, event) : boxEvent(box, edit, event);
    }

    bool boxEvent(QDateTimeEdit *box, QLineEdit *edit, QEvent *event)
    {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Back from its calendar (closed by Esc or by a date taken) the box is come to as by
            // Tab: its first part chosen whole.
            if (reason == Qt::PopupFocusReason && m_inCalendar == box) {
                m_inCalendar = nullptr;
                m_unplaced = nullptr;
                QFocusEvent asByTab(QEvent::FocusIn, Qt::TabFocusReason);
                QCoreApplication::sendEvent(box, &asByTab);
                return true;
            }
            m_unplaced = reason == Qt::MouseFocusReason ? box : nullptr;
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                arrive(box, edit);
            // Come back to by Shift+Tab, the box would select its last part: it selects its first,
            // as when come to by Tab.
            if (reason != Qt::BacktabFocusReason)
                return false;
            QFocusEvent asByTab(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box, &asByTab);
            return true;
        }
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(event);
            m_unplaced = nullptr;
            if (isCopy(k)) {
                copySelection(edit);
                return true;
            }
            if (const std::optional<DateKey> key = dateKeyOf(k)) {
                if (key->kind == DateKey::Cut)
                    copySelection(edit);
                return typeInto(box, edit, *key);
            }
            // A key that types nothing (the Shift for a capital or a colon) leaves the parts alone.
            if (typesNothing(k->key()))
                return isTyping(box, edit);
            if (k->key() == Qt::Key_Escape) {
                if (!isTyping(box, edit) || !isChanged(box))
                    return false;
                giveDateBack(box, edit);
                return true;
            }
            // A caption's key of a field on a page behind goes on to the window once the parts are read.
            if (captionKeyOnHiddenPage(box, k, false)) {
                if (readBeforeActing(box, edit))
                    captionKeyOnHiddenPage(box, k, true);
                return true;
            }
            // Tab with a modifier the rule does not name (Meta) moves nothing: the window would take
            // it as Tab and leave the box.
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
                return true;
            // Any other key edits nothing and reads nothing: it goes on past the box, to the window.
            k->ignore();
            return true;
        }
        case QEvent::InputMethod: {
            // An input method's text goes through the parts as keys typed do: what it takes back
            // about the caret as Backspace and Delete would, then what it commits as typed. What it
            // composes meanwhile is not shown.
            const auto *im = static_cast<QInputMethodEvent *>(event);
            const int from = im->replacementStart(), to = from + im->replacementLength();
            if (im->replacementLength() > 0 && from <= 0 && to >= 0) {
                for (int i = from; i < 0; ++i)
                    typeInto(box, edit, DateKey{DateKey::Backspace});
                for (int i = 0; i < to; ++i)
                    typeInto(box, edit, DateKey{DateKey::Delete});
            }
            if (!im->commitString().isEmpty())
                typeInto(box, edit, DateKey{DateKey::Paste, im->commitString()});
            return true;
        }
        case QEvent::ContextMenu:
            showMenu(box, edit, static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            event->ignore();
            return true;
        case QEvent::Wheel: {
            // A box without the focus takes no notch; one the notch itself gave the focus to steps
            // the part under the mouse, not where its unseen caret was left.
            if (!box->hasFocus()) {
                event->ignore();
                return true;
            }
            // A step per whole notch of the vertical turn, added up as it comes; a sideways turn
            // or an event of no turn (a stroke's end) steps nothing.
            const auto *wheel = static_cast<QWheelEvent *>(event);
            int rest = box->property(kWheelRest).toInt();
            const int notches = wheelNotches(rest, wheel->angleDelta().y());
            box->setProperty(kWheelRest, rest);
            if (notches == 0)
                return true;
            if (m_unplaced == box) {
                m_unplaced = nullptr;
                clickInto(box, edit, DateKey::Click, edit->mapFrom(box, wheel->position().toPoint()));
            }
            for (int i = 0; i < qAbs(notches); ++i)
                typeInto(box, edit, DateKey{notches > 0 ? DateKey::Up : DateKey::Down});
            return true;
        }
        case QEvent::Leave:
            box->setProperty(kWheelRest, 0);   // the turn begins again over the box
            return false;
        case QEvent::MouseButtonPress:
            m_unplaced = nullptr;
            if (const int arrow = arrowAt(box, edit, static_cast<QMouseEvent *>(event)->position().toPoint())) {
                box->setFocus(Qt::MouseFocusReason);
                return typeInto(box, edit, DateKey{arrow > 0 ? DateKey::Up : DateKey::Down});
            }
            return !readBeforeActing(box, edit);   // the calendar shows the date typed
        case QEvent::FocusOut:
            break;
        default:
            return false;
        }
        // The focus going elsewhere: the wheel's turn begins again.
        box->setProperty(kWheelRest, 0);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason && box->calendarPopup()) {
            const QWidget *popup = QApplication::activePopupWidget();
            // The box's own calendar is a popup it parents; asking the box for its calendar would
            // make one where none was opened.
            m_inCalendar = popup && popup->parentWidget() == box && popup->findChild<QCalendarWidget *>()
                ? box : nullptr;
        }
        if (!isTyping(box, edit))
            return false;
        // Another window or a calendar in front: the parts wait for the clerk's return.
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

const QList<QEvent::Type> &dateBoxEventsTaken()
{
    static const QList<QEvent::Type> taken{QEvent::KeyPress, QEvent::Shortcut, QEvent::FocusIn, QEvent::FocusOut,
                                           QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                           QEvent::MouseMove, QEvent::Wheel, QEvent::Leave, QEvent::ContextMenu,
                                           QEvent::DragEnter, QEvent::DragMove, QEvent::Drop, QEvent::InputMethod};
    return taken;
}

const QList<QEvent::Type> &dateBoxEventsLeft()
{
    static const QList<QEvent::Type> left{
        // Painting, the box's place, size and looks, its children.
        QEvent::Paint, QEvent::UpdateRequest, QEvent::UpdateLater, QEvent::Resize, QEvent::Move, QEvent::Show, QEvent::Hide,
        QEvent::ShowToParent, QEvent::HideToParent, QEvent::Polish, QEvent::PolishRequest, QEvent::LayoutRequest,
        QEvent::ChildAdded, QEvent::ChildPolished, QEvent::ChildRemoved, QEvent::ParentChange, QEvent::ParentAboutToChange,
        QEvent::StyleChange, QEvent::FontChange, QEvent::PaletteChange, QEvent::ApplicationPaletteChange,
        QEvent::ApplicationFontChange, QEvent::LocaleChange, QEvent::LanguageChange, QEvent::EnabledChange,
        QEvent::ReadOnlyChange, QEvent::CursorChange, QEvent::ToolTipChange, QEvent::StyleAnimationUpdate,
        QEvent::DynamicPropertyChange, QEvent::ZOrderChange, QEvent::WinIdChange, QEvent::ScreenChangeInternal,
        QEvent::ThemeChange, QEvent::WindowTitleChange, QEvent::ModifiedChange,
        QEvent::MouseTrackingChange,
        // The window's activation (the focus it takes and gives back comes as FocusOut and FocusIn).
        QEvent::ActivationChange, QEvent::WindowActivate, QEvent::WindowDeactivate,
        // The pointer passing over, its tips, a drag passing by.
        QEvent::Enter, QEvent::HoverEnter, QEvent::HoverMove, QEvent::HoverLeave, QEvent::ToolTip, QEvent::StatusTip,
        QEvent::WhatsThis, QEvent::QueryWhatsThis, QEvent::DragLeave,
        // The toolkit's questions before a key or of an input method, a key let go, its timers and calls.
        QEvent::ShortcutOverride, QEvent::KeyRelease, QEvent::InputMethodQuery, QEvent::FocusAboutToChange, QEvent::Timer,
        QEvent::MetaCall, QEvent::DeferredDelete};
    return left;
}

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
    return {t.parts, t.caret, t.anchor, t.changed, t.halfSet, t.halfBefore};
}

void setDateTyping(QDateTimeEdit *box, const DateTyping &typing)
{
    TypedDate t;
    t.parts = typing.parts;
    t.caret = typing.caret;
    t.anchor = typing.anchor;
    t.changed = typing.changed;
    t.halfSet = typing.halfSet;
    t.halfBefore = typing.halfBefore;
    show(box, editOf(box), formOf(box), t);
}

} // namespace ui

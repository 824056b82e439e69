#pragma once
// Keys and clicks as the keyboard and the mouse give them: through the window system to the
// window in front, as at a desk (for the tests under a real window system).
#include <QDateTimeEdit>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>

// The door the window system's wheel comes through into the toolkit (what the X connection calls
// for buttons 4 to 7 and a smooth wheel's or a touchpad's turns); the toolkit's tests have no
// wheel of their own.
class QWindowSystemInterface {
public:
    static bool handleWheelEvent(QWindow *window, const QPointF &local, const QPointF &global, QPoint pixelDelta, QPoint angleDelta,
                                 Qt::KeyboardModifiers mods, Qt::ScrollPhase phase, Qt::MouseEventSource source);
};

namespace testsupport {

// The text typed, one character after the other, as a keyboard sends it: Shift pressed before a
// capital or a sign typed with Shift (':'), and released after it; "\t" Tab, "\b" Backspace and
// "\x7f" Delete.
inline void typeKeys(QWidget *window, const QString &text)
{
    static const QString shifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    for (const QChar ch : text) {
        if (ch == QChar(0x7f) || ch == QLatin1Char('\b'))
            QTest::keyClick(window->window()->windowHandle(), ch == QLatin1Char('\b') ? Qt::Key_Backspace : Qt::Key_Delete);
        else
            QTest::keyClick(window->window()->windowHandle(), ch.toLatin1(),
                            ch.isUpper() || shifted.contains(ch) ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// The text typed with Caps Lock on: Caps Lock pressed and released before and after, its letters
// coming as capitals without Shift.
inline void typeKeysInCapitals(QWidget *window, const QString &text)
{
    QWindow *w = window->window()->windowHandle();
    QTest::keyClick(w, Qt::Key_CapsLock);
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, QTest::asciiToKey(ch.toUpper().toLatin1()), QString(ch.toUpper()), Qt::NoModifier);
    QTest::keyClick(w, Qt::Key_CapsLock);
}

inline void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->window()->windowHandle(), key, modifiers);
}

// Where the date box's text shows its character `at`, in the window: left of the character's
// middle.
inline QPoint dateCharacterAt(QDateTimeEdit *box, int at)
{
    auto *edit = box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    const QString text = edit->text();
    const QFontMetrics fm = edit->fontMetrics();
    // A line edit's text starts two pixels in from its contents.
    const int x = edit->contentsRect().left() + edit->textMargins().left() + 2 + fm.horizontalAdvance(text.left(at))
        + fm.horizontalAdvance(text.mid(at, 1)) / 4;
    // A box too narrow for its whole text shows its end no further than its edge.
    return edit->mapTo(edit->window(), QPoint(qMin(x, edit->width() - 3), edit->height() / 2));
}

// A click into the date box's text on its character `at`: where a clerk clicks into the day, the
// month or the year, the caret then in front of that character.
inline void clickIntoDate(QDateTimeEdit *box, int at)
{
    QTest::mouseClick(box->window()->windowHandle(), Qt::LeftButton, {}, dateCharacterAt(box, at));
}

// The wheel turned over the date box's character `at` (`turn` in eighths of a degree, 120 a notch:
// (0, 120) a notch up, (120, 0) a notch of the sideways wheel, X's button 6), as the window system
// gives it: to the control under the mouse, which it may give the focus.
inline void turnWheelOverDate(QDateTimeEdit *box, int at, QPoint turn, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    QWindow *w = box->window()->windowHandle();
    const QPointF p = dateCharacterAt(box, at);
    QWindowSystemInterface::handleWheelEvent(w, p, w->mapToGlobal(p.toPoint()), QPoint(), turn, Qt::NoModifier, phase,
                                             Qt::MouseEventNotSynthesized);
    QCoreApplication::processEvents();
}

// A double-click there: the part under it selected, as a text box selects a word.
inline void doubleClickIntoDate(QDateTimeEdit *box, int at)
{
    QTest::mouseDClick(box->window()->windowHandle(), Qt::LeftButton, {}, dateCharacterAt(box, at));
}

// The date box's context menu opened, `inMenu` done while it is open: by a right click on the
// text's character `at`, or (`at` < 0) as a right click over the caret opens it.
inline void withDateMenu(QDateTimeEdit *box, const std::function<void(QMenu *)> &inMenu, int at = -1)
{
    QTimer::singleShot(0, box, [inMenu] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            inMenu(menu);
    });
    if (at >= 0) {
        QTest::mouseClick(box->window()->windowHandle(), Qt::RightButton, {}, dateCharacterAt(box, at));
    } else {
        auto *edit = box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        const QPoint p = edit->mapFrom(box->window(), dateCharacterAt(box, edit->cursorPosition()));
        QContextMenuEvent click(QContextMenuEvent::Mouse, p, edit->mapToGlobal(p));
        QApplication::sendEvent(edit, &click);
    }
    (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
}

inline QString menuCaption(const QAction *a) { return a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0); }

// The menu's action `name` chosen as a clerk chooses it; false when it offers no such action.
inline bool chooseFromDateMenu(QDateTimeEdit *box, const QString &name, int at = -1)
{
    bool found = false;
    withDateMenu(
        box,
        [&found, name](QMenu *menu) {
            for (QAction *a : menu->actions())
                if (menuCaption(a) == name && a->isEnabled()) {
                    found = true;
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        },
        at);
    return found;
}

} // namespace testsupport

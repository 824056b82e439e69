#pragma once
// Keys and clicks as the keyboard and the mouse give them: through the window system to the
// window in front, as at a desk (for the tests under a real window system).
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

// The text typed, one character after the other.
inline void typeKeys(QWidget *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(window->window()->windowHandle(), ch.toLatin1());
}

inline void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->window()->windowHandle(), key, modifiers);
}

// A click into the date box's text on its character `at`, left of the character's middle: where a
// clerk clicks into the day, the month or the year, the caret then in front of that character.
inline void clickIntoDate(QDateTimeEdit *box, int at)
{
    auto *edit = box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    const QString text = edit->text();
    const QFontMetrics fm = edit->fontMetrics();
    // A line edit's text starts two pixels in from its contents.
    const int x = edit->contentsRect().left() + edit->textMargins().left() + 2 + fm.horizontalAdvance(text.left(at))
        + fm.horizontalAdvance(text.mid(at, 1)) / 4;
    // A box too narrow for its whole text shows its end no further than its edge.
    const QPoint inWindow = edit->mapTo(edit->window(), QPoint(qMin(x, edit->width() - 3), edit->height() / 2));
    QTest::mouseClick(edit->window()->windowHandle(), Qt::LeftButton, {}, inWindow);
}

} // namespace testsupport

#pragma once
// One card number as clerks bring it into a box (copied from a message or a booking, typed on
// another keyboard), and a paste as a clerk makes it: the clipboard taken by Ctrl+V, or by the
// box's own context menu.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace testsupport {

// The forms of the card 35202-7777777-7 that stand for it, each with the name of its row: a card
// box shows each of them as the printed card.
inline QList<std::pair<const char *, QString>> cardForms()
{
    // The card's digits in a script whose zero is `zero`, `dash` between its three parts.
    const auto card = [](char16_t zero, const QString &dash) {
        QString t;
        for (const QChar d : QStringLiteral("3520277777777")) {
            if (t.size() == 5 || t.size() == 13 + dash.size() - 1)
                t += dash;
            t += QChar(char16_t(zero + d.digitValue()));
        }
        return t;
    };
    const QString printed = card(u'0', QStringLiteral("-"));
    const auto with = [&](char16_t dash) { return card(u'0', QString(QChar(dash))); };
    return {
        {"printed", printed},
        {"blanks for dashes", with(u' ')},
        {"a blank before", QLatin1Char(' ') + printed},
        {"a blank after", printed + QLatin1Char(' ')},
        {"a left-to-right mark after", printed + QChar(0x200e)},
        {"a right-to-left mark before", QChar(0x200f) + printed},
        {"a byte-order mark before", QChar(0xfeff) + printed},
        {"a zero-width space after", printed + QChar(0x200b)},
        {"full-width digits and dashes", card(0xff10, QString(QChar(0xff0d)))},
        {"Urdu digits", card(0x06f0, QStringLiteral("-"))},
        {"Urdu digits, non-breaking hyphens", card(0x06f0, QString(QChar(0x2011)))},
        {"non-breaking hyphens", with(0x2011)},
        {"en dashes", with(0x2013)},
        {"minus signs", with(0x2212)},
        {"soft hyphens", with(0x00ad)},
        {"long-vowel marks", with(0x30fc)},
        {"hyphen bullets", with(0x2043)},
        {"modifier minus signs", with(0x02d7)},
        {"heavy minus signs", with(0x2796)},
        {"half-width long-vowel marks", with(0xff70)},
        {"superscript minus signs", with(0x207b)},
        {"subscript minus signs", with(0x208b)},
        {"box-drawing lines", with(0x2500)},
        {"tatweels", with(0x0640)},
        {"underscores", with(u'_')},
        {"asterisks", with(u'*')},
        {"slashes", with(u'/')},
        {"plus signs", with(u'+')},
        {"decimal points", with(u'.')},
        {"equals signs", with(u'=')},
        {"an underscore in one place", QStringLiteral("35202_7777777-7")},
        {"blanks beside the dashes", QStringLiteral("35202 - 7777777 - 7")},
        {"a blank beside each dash", QStringLiteral("35202 -7777777- 7")},
        {"thirteen digits, a blank after", QStringLiteral("3520277777777 ")},
        {"Devanagari digits", card(0x0966, QStringLiteral("-"))},
    };
}

// The card's printed form, as a card box shows every one of those forms.
inline QString printedCard() { return QStringLiteral("35202-7777777-7"); }

// The text dragged from another program and dropped on the box: the events a drop gives it.
inline void dropInto(QLineEdit *box, const QString &text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at = box->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
}

// Ctrl+V in the box, the clipboard holding `text`: through the window system when the box's
// window is the one in front, as at a desk.
inline void pasteWithKeys(QLineEdit *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    box->setFocus();
    QWindow *front = box->window()->windowHandle();
    if (front && QGuiApplication::focusWindow() == front && box->hasFocus())
        QTest::keyClick(front, Qt::Key_V, Qt::ControlModifier);
    else
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// The box's context menu opened by a right click, its Paste chosen, the clipboard holding `text`.
// False when the menu offers no Paste.
inline bool pasteFromMenu(QLineEdit *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    bool found = false;
    QTimer::singleShot(0, box, [&found] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions())
            if (a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == QLatin1String("Paste") && a->isEnabled()) {
                found = true;
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
    const QPoint at = box->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &click);
    (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
    return found;
}

} // namespace testsupport

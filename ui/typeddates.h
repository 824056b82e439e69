#pragma once
// One date box for the whole program. Every date and date-and-time box is a row of parts as it
// shows them, typed into as core/typeddate.h says: the keys edit the part where the caret is (a
// click chooses a part or puts the caret, a double-click chooses a part, Ctrl+A the whole box; the
// wheel, a right click's menu and a middle click that bring the focus act on the part under the
// mouse, and a notch over a box without the focus does nothing), a separator or Tab
// goes to the next part, Shift+Tab to the one before, Up, Down, the wheel and the box's arrows step
// the part. Nothing typed is read until the clerk leaves the box: Tab from its last part, Shift+Tab
// from its first, Enter, a click elsewhere, and every press that acts on the dates (Save, Show,
// Print, a search) read all parts together, once. A date is taken; anything else is refused once in
// words that say what the box shows and the forms it takes, the box keeping the focus and the parts
// as typed. Esc gives the box its date back, the first part chosen; a date the program writes into
// the box while the clerk types ends his typing. Come to by Shift+Tab the box selects its first
// part. A caption's key (Alt and a letter) of a field on a page behind goes on to the window once
// the parts are read; Cancel's key drops what is typed. The wheel steps once per whole notch of
// its vertical turn, added up as it comes. The focus given back after a refusal, and the box come
// back to from its calendar (its first part chosen), are arrivals as any other.
#include <QEvent>
#include <QList>
#include <QStringList>

class QDateTimeEdit;
class QWidget;

namespace ui {

// Once, for the whole program: every date box of every window, those made later too.
void installTypedDates();

// A date typed into a box under `form` and not read yet is read now (a Save by its key may leave
// nothing): false at the first that is no date, having said why and given it the focus.
bool typedDatesRead(QWidget *form);

// The kinds of event that reach a date box or its text, each named: those the box's rule takes
// (keys, a window's key, the mouse, the wheel, the menu, an input method, drops, the focus, the
// pointer leaving), each saying what becomes of the parts, the caret, the run of typing and the
// focus; and those that change none of these and go on to the toolkit (painting, the box's place,
// size and looks, the pointer passing, the window's activation, the toolkit's own timers and
// questions). The tests hold the two lists whole against every kind a real session brings.
const QList<QEvent::Type> &dateBoxEventsTaken();
const QList<QEvent::Type> &dateBoxEventsLeft();

// The box takes a date of birth: a year typed in two digits is never one still to come.
void markDateOfBirth(QDateTimeEdit *box);

// What a box holds as the clerk types: its parts, the caret and the selection's other end in its
// text, and whether he changed a part (the box then reads them when he leaves it). Tests put a box
// back into a state it was in, to try each key from there.
struct DateTyping {
    QStringList parts;
    int caret = 0;
    int anchor = 0;
    bool changed = false;
    bool halfSet = false;      // AM/PM set by the hour, `halfBefore` the clerk's
    QString halfBefore;
};
DateTyping dateTyping(QDateTimeEdit *box);
void setDateTyping(QDateTimeEdit *box, const DateTyping &typing);

} // namespace ui

#pragma once
// One date box for the whole program. In every date box a clerk types the date whole, in the forms
// clerks type (core/typeddate.h), whatever part of the box the caret is in and whatever is
// selected (after a click, after Ctrl+A): the first key replaces what the box shows. In a date and
// time box, typing begun in a time part is a time (core/typeddate.h), begun in the date a date; the
// box's own form typed whole is read wherever it begins. Keys that type nothing (Shift, Ctrl, Caps
// Lock) leave the text as it is. Enter, Tab, leaving the box, a click on its buttons, Up and Down
// (which then step the part typed last) and every press that acts on the dates (Save, Show, Print,
// a search) read the text: a date is taken, anything else refused in words, the box keeping the
// focus and the text. Esc gives the box its date back. Arrows, the calendar and the mouse work as
// in any date box.
class QWidget;

namespace ui {

// Once, for the whole program: every date box of every window, those made later too.
void installTypedDates();

// A date typed into a box under `form` and not read yet is read now (a Save by its key may leave
// nothing): false at the first that is no date, having said why and given it the focus.
bool typedDatesRead(QWidget *form);

} // namespace ui

#pragma once
// One date box for the whole program. In every date box a clerk types into the part the caret or
// the selection is in (after a click, after Tab from the part before, after Ctrl+A the whole box):
// the first key replaces what the box shows, and what is typed is that part, or a date typed whole
// wherever it begins (core/typeddate.h); the box's own form typed whole is read wherever it
// begins. Keys that type nothing (Shift, Ctrl, Caps Lock) leave the text as it is. Enter, Tab,
// leaving the box, a click on its buttons, the wheel, Up and Down and every press that acts on the
// dates (Save, Show, Print, a search) read the text: a date is taken, anything else refused once
// in words naming the forms the box takes, the box keeping the focus and the text. Once taken,
// the box's steps (Up, Down, the wheel, its arrows) act on the part typed last and Tab goes on to
// the next part, or leaves the box after a date or time typed whole. Come to by Tab or Shift+Tab
// the box selects its first part. Esc gives the box its date back. Arrows, the calendar and the
// mouse work as in any date box.
class QWidget;

namespace ui {

// Once, for the whole program: every date box of every window, those made later too.
void installTypedDates();

// A date typed into a box under `form` and not read yet is read now (a Save by its key may leave
// nothing): false at the first that is no date, having said why and given it the focus.
bool typedDatesRead(QWidget *form);

} // namespace ui

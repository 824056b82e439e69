#pragma once
// A date box as a clerk types into it: a row of parts, as the box shows them ("dd-MMM-yyyy": the
// day, the month, the year; "dd-MMM-yyyy hh:mm AP": the hour, the minutes and AM/PM too), with the
// box's separators between them.
//
// What the clerk types goes into the part where the caret is, edited as a text box edits text: the
// caret, Backspace, Delete, a selection, typing over a selection. The separators stay where the box
// shows them: Backspace at the start of a part and Delete at its end step over one and remove
// nothing. A separator typed ("-", "/", ".", a blank, ":") or Tab goes to the next part and selects
// it, Shift+Tab to the part before; so a whole date typed ("16-12-2026", "14 Dec 2026", "10:30 PM")
// fills the parts one after the other. Tab from the last part, Shift+Tab from the first and Enter
// leave the box. Home and End choose the first and the last part, Ctrl+Left and Ctrl+Right the part
// they come to (with Shift they move the caret to the start of a part). An hour of 13 to 23 or 0 in the hour part sets AM/PM while the
// hour holds it, and gives the clerk's back after: AM/PM is his. Up and Down step the part where
// the caret is, within its range (the day 1 to 31, the month 1 to 12, the hour 1 to 12 or 0 to 23,
// the minutes 0 to 59; AM/PM turns, and turns as a clock's when the hour passes 11 or 12), from what
// it holds when that reads, else from the box's date, and select it. A paste types its text as
// keys would, a cut empties the selection; Undo takes back the clerk's last change to the parts (a
// run of characters typed is one, ended by anything else that moves the caret), Redo makes it
// again, back to the parts he began from. A click chooses the part under it whole, unless the clerk
// is editing inside that part already (he typed or clicked into it since he came to the box): then
// it puts the caret there. A double-click chooses the part whole.
//
// Nothing is read until the clerk leaves the box; then, when he changed a part, all parts are read
// together, once: the day in one or two digits, the month by its number or its English name (three
// letters or more, in any case), the year in four digits or two (the year nearest the box's, within
// 50 years; for a date of birth a century earlier when the date would be after today), the hour in
// one or two digits (the hour, the minutes and AM/PM all empty: the box's time) (12 with AM is midnight, 13 to 23 only with PM, 0 only with AM), the minutes in
// one or two, AM/PM as A, AM, P or PM. What the box does not show is the box's: a date box's time,
// and the seconds while the time is the one it showed (a time typed is on its minute). Anything
// else, or a day the month does not have, is no date.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

enum class TypedPart { Day, Month, Year, Hour, Minute, AmPm };

// The parts a box shows, read from its display format; empty when the format has a part the clerk
// cannot type (a day's name, seconds).
struct DateForm {
    QList<TypedPart> parts;
    QStringList formats;       // each part's own: "dd", "MMM", "yyyy", "hh", "mm", "AP"
    QStringList separators;    // what stands after each part but the last
    QString before;            // what stands before the first

    static DateForm of(const QString &displayFormat);
    bool isEmpty() const { return parts.isEmpty(); }
    int indexOf(TypedPart p) const { return int(parts.indexOf(p)); }
    bool twelveHour() const { return parts.contains(TypedPart::AmPm); }
    // The box's text of these parts; where a part begins in it; the part holding a position.
    QString text(const QStringList &texts) const;
    int startOf(const QStringList &texts, int part) const;
    int partAt(const QStringList &texts, int position) const;
    // The parts of `when`, as the box shows them.
    QStringList partsOf(const QDateTime &when, const QLocale &locale) const;
};

// What a box holds while the clerk types: each part's text, the caret and the selection's other
// end in the box's text, and whether a part was changed.
struct TypedDate {
    QStringList parts;
    int caret = 0;
    int anchor = 0;
    bool changed = false;
    bool halfSet = false;          // AM/PM set by the hour; `halfBefore` the clerk's
    QString halfBefore;
    std::vector<TypedDate> back, ahead;   // what Undo goes back to and Redo on to
    bool run = false;              // the last change typed a character
    int editing = -1;              // the part the clerk typed or clicked into since he came, while the caret is there
};

// The box a date is typed into: its date, which the parts are read against, and its kind.
struct DateBox {
    DateForm form;
    QDateTime shown;
    QLocale locale = QLocale::c();
    bool birthDate = false;
    QDate today;
};

struct DateKey {
    enum Kind { Text, Backspace, Delete, Left, Right, Home, End, Tab, Backtab, Up, Down, SelectAll, Enter,
                PartLeft, PartRight, Paste, Cut, Undo, Redo, Click, DoubleClick, Arrive };
    Kind kind = Text;
    QString text;              // what a Text key or a Paste types
    bool shift = false;        // Left, Right, Home, End, PartLeft and PartRight extend the selection
    int at = 0;                // where in the box's text a Click or a DoubleClick lands
};

enum class KeyLeaves { No, Forwards, Backwards };

// One key, click or arrival of the focus (Arrive) on what the box holds: whether it leaves the box
// (whose parts are then to be read).
KeyLeaves typeKey(const DateBox &box, TypedDate &typed, const DateKey &key);

// The wheel's vertical turn (eighths of a degree, 120 a notch, up positive) added up as it comes:
// the whole notches it makes, up positive, `rest` keeping what falls short of a notch until the
// turn goes the other way (a wheel of finer steps, a touchpad's stroke). No turn steps nothing.
int wheelNotches(int &rest, int turn);

// All parts read together: invalid when they are no date.
QDateTime readParts(const DateBox &box, const QStringList &parts);

// The refusal of a text that is no date, in the clerk's words, naming the forms a box under
// `boxForm` takes (its time forms too when it shows a time).
QString typedDateRefusal(const QString &typed, const QString &boxForm = QStringLiteral("dd-MMM-yyyy"));

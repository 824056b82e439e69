#pragma once
// A model of the date box, written from its rule and from nothing of the box's own code, for the
// tests that compare the real box with it key by key.
//
// The rule. A date box is a row of parts as it shows them: the day, the month and the year
// ("17-Dec-2026"), in a date-and-time box the hour, the minutes and AM/PM too
// ("17-Dec-2026 04:41 PM"). What the clerk types goes into the part where the caret is, edited as
// a text box edits text: the caret, Backspace, Delete, a selection, typing over a selection. The
// separators stay where the box shows them: Backspace at the start of a part and Delete at its
// end step over one and remove nothing. A separator typed ("-", "/", ".", a blank, ":") or Tab
// goes to the next part and selects it, Shift+Tab to the part before; Tab from the last part,
// Shift+Tab from the first and Enter (without Shift) leave the box. An hour of 13 to 23 or 0 typed into the hour
// sets AM/PM. Up and Down step the part where the caret is, within its own range (the day 1 to
// 31, the month 1 to 12, the hour 1 to 12, the minutes 0 to 59; AM/PM turns), from what the part
// holds when it reads, else from what the box shows, and select it. Nothing is read until the
// clerk leaves the box: then, when he changed a part, all parts are read together, once: the day
// in one or two digits, the month by its number or an English name of three letters or more, the
// year in four digits or two (the year nearest the one the box shows, within 50 years; in a date
// of birth a century earlier when that date is after today), the hour in one or two digits (12
// with AM is midnight, 13 to 23 only with PM, 0 only with AM), the minutes in one or two, AM/PM as
// A, AM, P or PM; the seconds the box does not show stay while the time is the one it showed. A
// date that does not exist, or one outside the box's dates, is refused in words that say what the
// box shows; the box keeps the focus and the parts stay as typed.
//
// The box is closed while the clerk types: a key or event the rule does not name leaves the parts,
// the caret and the box's date as they were and reads nothing. Named besides: Home and End choose
// the first and the last part, with Shift they stretch the selection, as Shift+Left and
// Shift+Right do; Ctrl+Left and Ctrl+Right choose the part they come to (the part before, or the
// one the caret is in when it is not at its start; the part after), with Shift they move the caret
// to the start of that part; Esc over parts changed gives the box its date back with the first
// part chosen; PageUp,
// PageDown and Up and Down with any modifier step the part as Up and Down do; the hour stepped
// past 11 or 12 turns AM/PM as a clock does. Ctrl+A selects all; Ctrl+V and Shift+Insert type what
// the clipboard holds as keys would, as one change; Ctrl+X and Shift+Delete empty the selection as
// Delete does, Ctrl+C and Ctrl+Insert change nothing. Ctrl+Z and Alt+Backspace take back the last change to the
// parts (a run of characters typed one after the other is one change), Ctrl+Y and Ctrl+Shift+Z
// make it again, back to the parts shown when the clerk began. The AM/PM part is the clerk's: an
// hour of 0 or 13 to 23 sets it only while the hour holds one, and gives it back after. Over a
// date and time box whose time parts are all empty (Ctrl+A and a whole date), the time is the
// box's.
//
// The mouse and the focus. A click ends a run of typing; it chooses the part under it whole, unless
// the clerk is editing inside that part already: he typed into it (a character, Backspace or Delete
// that changed it) or clicked into it since he came to the box, and the caret is still in it; then
// it puts the caret there. A key that chooses a part (a separator, Tab, Shift+Tab, Home, End,
// Ctrl+Left, Ctrl+Right, Ctrl+A) ends that. A double-click chooses the part whole. The focus arriving
// (by a click, Tab, Enter, the window's own move, the focus given back after a refusal) ends both.
// The wheel steps the part the caret is in, as Up and Down do, once for each whole notch (120) of
// its vertical turns summed while they go one way; a sideways turn steps nothing. Over a box
// without the focus it does nothing, and over one it has just given the focus to it first clicks
// where the mouse is. An input method's text is typed as keys; what it takes back before the caret
// is Backspace. A right click into a box the mouse just
// came into clicks there first, and the menu's actions then act there; a middle click clicks there
// and types the X selection.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

struct DateModelKey {
    QString name;                    // as a sequence of keys is written out: "5", "Tab", "Backspace"
    Qt::Key key = Qt::Key_unknown;
    QString text;                    // what the key types; empty for keys that type nothing
    Qt::KeyboardModifiers modifiers;
};

// Every key of the rule: digits, separators, the letters of the month names, A and P (upper and
// lower case), Tab, Shift+Tab, Backspace, Delete, Left, Right, Up, Down and Enter, and keys as
// foreign layouts send them (a digit and a slash with Shift).
QList<DateModelKey> allDateKeys();
// The key of that name among allDateKeys(), else as named with its modifiers ("Ctrl+Z", "PageDown").
DateModelKey dateKey(const QString &name);
// A key as the keyboard sends it: the text it types with these modifiers (none with Ctrl).
DateModelKey keyOf(Qt::Key key, Qt::KeyboardModifiers modifiers);

struct DateModelBox {
    bool withTime = false;           // "dd-MMM-yyyy hh:mm AP", else "dd-MMM-yyyy"
    bool birth = false;              // a date of birth
    QDateTime shown;                 // what the box showed when the clerk came to it
    QDate today;
    QDate minimum = QDate(1752, 9, 14), maximum = QDate(9999, 12, 31);
    QString clipboard;               // what a paste types
    QString format() const;
    int partCount() const { return withTime ? 6 : 3; }
};

struct DateModelState {
    QStringList parts;
    int caret = 0, anchor = 0;       // in the box's text
    bool changed = false;            // the clerk changed a part since the box last showed its date
    bool halfSet = false;            // AM/PM set by the hour, `halfBefore` the clerk's
    QString halfBefore;
    std::vector<DateModelState> back, ahead;   // what Ctrl+Z and Ctrl+Y go back and on to
    bool run = false;                // the last change typed a character
    int editing = -1;                // the part the clerk typed or clicked into since he came
    friend bool operator==(const DateModelState &, const DateModelState &) = default;
};

struct DateModelOutcome {
    DateModelState state;            // the box's parts and caret; as the box shows its date once left
    QDateTime when;                  // what the box holds
    bool left = false;               // the focus went on (or back, by Shift+Tab)
    QString said;                    // a refusal
};

class DateModel {
public:
    explicit DateModel(const DateModelBox &box) : m_box(box) {}
    const DateModelBox &box() const { return m_box; }
    // The box as it shows its date, `part` selected: as Tab (and then Tab again) brings the clerk there.
    DateModelState start(int part) const;
    QString text(const DateModelState &s) const;
    DateModelOutcome press(const DateModelState &s, const DateModelKey &key) const;
    // A click (a double-click) at position `at` of the box's text.
    DateModelState click(const DateModelState &s, int at, bool doubleClick = false) const;
    // The focus come to the box again, the parts as they were.
    DateModelState arrive(const DateModelState &s) const;
    // Esc: the box's date back, the first part chosen, when a part was changed.
    DateModelState escape(const DateModelState &s) const;
    // The wheel's turns one after the other (eighths of a degree, up positive) over the part the
    // caret is in.
    DateModelOutcome wheel(const DateModelState &s, const QList<int> &turns) const;

private:
    DateModelOutcome step(const DateModelState &s, const DateModelKey &key) const;
    DateModelOutcome typed(const DateModelState &s, const DateModelKey &key) const;
    DateModelOutcome named(const DateModelState &s, const DateModelKey &key) const;
    DateModelBox m_box;
};

} // namespace testsupport

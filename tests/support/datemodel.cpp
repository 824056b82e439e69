/*
 * Works out, from a state and an input, what a date box made of separate text parts should hold
 * next. press() takes a key: it deals with Esc, undo and redo itself and sends the rest down
 * through named() for shortcuts and paste, typed() for the hour's hold on AM/PM, and step() for
 * the edit itself and for reading the date on leaving. The methods change no member, so a caller
 * must hand the returned state to the next call to carry a sequence on. Caret and anchor are
 * positions in the joined text; startsOf() and partHolding() turn them into parts, and must be
 * asked again once a part's length has changed.
 */
#include "datemodel.h"

#include "core/typeddate.h"

#include <QKeySequence>
#include <QLocale>

namespace testsupport {

namespace {

// The values index the state's parts, so their order must be that of partsShowing(). Hour, Minute
// and Half are valid indexes only in a box with a time.
enum Part { Day, Month, Year, Hour, Minute, Half };

// Entry i stands between part i and part i + 1, so there is one separator fewer than parts. Code
// below counts on each being one character long.
const QStringList &separatorsOf(bool withTime)
{
    static const QStringList date{QStringLiteral("-"), QStringLiteral("-")};
    static const QStringList dateTime{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral(" "), QStringLiteral(":"),
                                      QStringLiteral(" ")};
    return withTime ? dateTime : date;
}

// Where each part begins in the box's text.
QList<int> startsOf(const QStringList &parts, const QStringList &separators)
{
    // For "17-Dec-2026" the starts are 0, 3 and 7. An empty part still has a start, so the caret
    // can stand in it.
    QList<int> starts;
    int at = 0;
    for (int i = 0; i < parts.size(); ++i) {
        starts << at;
        at += int(parts.at(i).size()) + (i < separators.size() ? int(separators.at(i).size()) : 0);
    }
    return starts;
}

// Both ends of a part count as inside it, and as separators are one character wide no position
// belongs to two parts: in "17-Dec-2026" 2 is the end of the day and 3 the start of the month. A
// position past the text falls to the last part.
int partHolding(int position, const QStringList &parts, const QStringList &separators)
{
    const QList<int> starts = startsOf(parts, separators);
    for (int i = 0; i < parts.size(); ++i)
        if (position >= starts.at(i) && position <= starts.at(i) + parts.at(i).size())
            return i;
    return int(parts.size()) - 1;
}

// Takes ASCII digits only, and the bound on the length keeps the callers' toInt() from
// overflowing. With `least` at 1 or more an empty part is turned down.
bool digits(const QString &s, int least, int most)
{
    if (s.size() < least || s.size() > most)
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// 0 when the text names no month.
int monthNamed(const QString &s)
{
    // A number is settled here, so "13" gives 0 and is not tried as a name.
    if (digits(s, 1, 2))
        return s.toInt() >= 1 && s.toInt() <= 12 ? s.toInt() : 0;
    static const char *const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    // Three letters are the fewest that tell the months apart: "ma" would fit March and May, "ju"
    // June and July. Longer beginnings such as "sept" match too.
    if (s.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m)
        if (QString::fromLatin1(names[m]).startsWith(s.toLower()))
            return m + 1;
    return 0;
}

// The year of a year part, 0 when none: two digits nearest the year shown.
int yearNamed(const QString &s, int shownYear)
{
    if (digits(s, 4, 4))
        return s.toInt();
    if (!digits(s, 2, 2))
        return 0;
    // The shown year's century is tried first, then moved by one when that lands more than 50
    // years off. With 2026 shown, "80" gives 2080, 54 years ahead, and so 1980; "76" is exactly 50
    // ahead and stays 2076. With 1990 shown, "10" goes from 1910 to 2010.
    int year = shownYear / 100 * 100 + s.toInt();
    if (year - shownYear > 50)
        year -= 100;
    else if (shownYear - year > 50)
        year += 100;
    return year;
}

// AM or PM: -1 when the text is neither, 0 AM, 1 PM.
int halfNamed(const QString &s)
{
    const QString t = s.toUpper();
    if (t == QLatin1String("A") || t == QLatin1String("AM"))
        return 0;
    if (t == QLatin1String("P") || t == QLatin1String("PM"))
        return 1;
    return -1;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QStringList partsShowing(const QDateTime &when, bool withTime)
{
    // The C locale keeps the month names English whatever the machine's language, which
    // monthNamed() needs to read them back.
    const QLocale c = QLocale::c();
    QStringList parts{twoDigits(when.date().day()), c.monthName(when.date().month(), QLocale::ShortFormat),
                      QStringLiteral("%1").arg(when.date().year(), 4, 10, QLatin1Char('0'))};
    if (withTime) {
        // The clock has no hour 0: 0 shows as 12 AM, 12 as 12 PM and 13 as 01 PM.
        const int h = when.time().hour();
        parts << twoDigits(h % 12 == 0 ? 12 : h % 12) << twoDigits(when.time().minute())
              << (h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    }
    return parts;
}

} // namespace

// Describes the layout that partsShowing() builds by hand, so the two must be changed together.
// step() passes it on for the words of a refusal.
QString DateModelBox::format() const
{
    return withTime ? QStringLiteral("dd-MMM-yyyy hh:mm AP") : QStringLiteral("dd-MMM-yyyy");
}

QList<DateModelKey> allDateKeys()
{
    QList<DateModelKey> keys;
    const auto typing = [&keys](const QString &name, Qt::Key key, const QString &text, Qt::KeyboardModifiers mods = {}) {
        keys << DateModelKey{name, key, text, mods};
    };
    for (char d = '0'; d <= '9'; ++d)
        typing(QString(QLatin1Char(d)), Qt::Key(Qt::Key_0 + (d - '0')), QString(QLatin1Char(d)));
    typing(QStringLiteral("-"), Qt::Key_Minus, QStringLiteral("-"));
    typing(QStringLiteral("/"), Qt::Key_Slash, QStringLiteral("/"));
    typing(QStringLiteral("."), Qt::Key_Period, QStringLiteral("."));
    typing(QStringLiteral("blank"), Qt::Key_Space, QStringLiteral(" "));
    typing(QStringLiteral(":"), Qt::Key_Colon, QStringLiteral(":"), Qt::ShiftModifier);
    // The letters of the month names, A and P, in both cases; capitals with Shift.
    for (const QChar c : QStringLiteral("JFMAPSONDabceghilmnoprtuvy")) {
        // Both cases of a letter share one key code; only the text and the Shift modifier tell
        // them apart.
        const Qt::Key key = Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'));
        typing(QString(c), key, QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
    // As foreign layouts send them: a digit with Shift (French), a slash with Shift (German).
    typing(QStringLiteral("Shift+1"), Qt::Key_1, QStringLiteral("1"), Qt::ShiftModifier);
    typing(QStringLiteral("Shift+/"), Qt::Key_Slash, QStringLiteral("/"), Qt::ShiftModifier);
    const auto control = [&keys](const QString &name, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        keys << DateModelKey{name, key, QString(), mods};
    };
    control(QStringLiteral("Tab"), Qt::Key_Tab);
    // Qt reports Shift+Tab as a key of its own, Backtab, with Shift still set. step() takes this
    // form and Tab with Shift alike.
    control(QStringLiteral("Shift+Tab"), Qt::Key_Backtab, Qt::ShiftModifier);
    control(QStringLiteral("Backspace"), Qt::Key_Backspace);
    control(QStringLiteral("Delete"), Qt::Key_Delete);
    control(QStringLiteral("Left"), Qt::Key_Left);
    control(QStringLiteral("Right"), Qt::Key_Right);
    control(QStringLiteral("Up"), Qt::Key_Up);
    control(QStringLiteral("Down"), Qt::Key_Down);
    control(QStringLiteral("Enter"), Qt::Key_Return);
    return keys;
}

DateModelKey dateKey(const QString &name)
{
    // Built on the first call and kept, as tests look up keys by name again and again.
    static const QList<DateModelKey> all = allDateKeys();
    for (const DateModelKey &k : all)
        if (k.name == name)
            return k;
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    // The name must stand for exactly one key press: an empty name, or several presses joined by
    // commas, ends the program.
    if (sequence.count() != 1)
        qFatal("no date key %s", qPrintable(name));
    DateModelKey k = keyOf(sequence[0].key(), sequence[0].keyboardModifiers());
    // The name asked for replaces the one Qt writes, so a sequence of keys prints as the test
    // spelled it.
    k.name = name;
    return k;
}

DateModelKey keyOf(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    DateModelKey k{QKeySequence(QKeyCombination(modifiers, key)).toString(QKeySequence::PortableText), key, QString(), modifiers};
    // In this range Qt's key codes equal Latin-1 characters, with letters as capitals, so Key_A
    // gives "a" and with Shift "A". Ctrl and Meta leave the text empty; Alt does not, but
    // typesText() turns such a key down.
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
        const QChar c(key);
        k.text = modifiers & Qt::ShiftModifier ? QString(c) : QString(c.toLower());
    }
    return k;
}

// `part` must be an index the box has. The rest of the state keeps its defaults: nothing changed,
// no history, no part being edited. Part 1 of "17-Dec-2026" gives caret 3 and anchor 6.
DateModelState DateModel::start(int part) const
{
    DateModelState s;
    s.parts = partsShowing(m_box.shown, m_box.withTime);
    // Selected as the box selects a part: from its end back to its start, the caret there.
    s.caret = int(startsOf(s.parts, separatorsOf(m_box.withTime)).at(part));
    s.anchor = s.caret + int(s.parts.at(part).size());
    return s;
}

QString DateModel::text(const DateModelState &s) const
{
    const QStringList &seps = separatorsOf(m_box.withTime);
    QString t;
    for (int i = 0; i < s.parts.size(); ++i)
        t += s.parts.at(i) + (i < seps.size() ? seps.at(i) : QString());
    return t;
}

namespace {

// Shift and the keypad flag are let through, since they still type; a key with Ctrl, Alt or Meta
// is a shortcut even when it carries text.
bool typesText(const DateModelKey &key)
{
    return key.text.size() == 1 && key.text.at(0).isPrint()
        && !(key.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// What Ctrl+Z and Ctrl+Y put back: the parts, the caret and the AM/PM rule's memory.
DateModelState withoutHistory(DateModelState s)
{
    // A snapshot that kept its own lists would hold copies of all earlier snapshots and grow with
    // each change. With `run` off, typing after an undo starts a new change.
    s.back.clear();
    s.ahead.clear();
    s.run = false;
    return s;
}

} // namespace

DateModelOutcome DateModel::press(const DateModelState &was, const DateModelKey &key) const
{
    const Qt::KeyboardModifiers mods = key.modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool shift = key.modifiers & Qt::ShiftModifier;
    const bool undo = (mods == Qt::ControlModifier && !shift && key.key == Qt::Key_Z)
        || (mods == Qt::AltModifier && !shift && key.key == Qt::Key_Backspace);
    const bool redo = mods == Qt::ControlModifier && ((!shift && key.key == Qt::Key_Y) || (shift && key.key == Qt::Key_Z));
    // Esc comes first and with any modifier. Its outcome is not "left": the focus stays.
    if (key.key == Qt::Key_Escape)
        return {escape(was), m_box.shown, false, {}};
    if (undo || redo) {
        DateModelOutcome out{was, m_box.shown, false, {}};
        // Undo and redo are one move in opposite directions. With back [A, B] and present C, undo
        // gives back [A], present B and ahead [C]; redo reverses it. Both names refer to lists
        // inside out.state, so that must not be replaced before they are done with.
        std::vector<DateModelState> &from = undo ? out.state.back : out.state.ahead;
        std::vector<DateModelState> &to = undo ? out.state.ahead : out.state.back;
        if (from.empty())
            return out;
        to.push_back(withoutHistory(was));
        DateModelState then = from.back();
        from.pop_back();
        // Snapshots are stored without lists, so the current ones are put into the restored state;
        // otherwise a second undo would find nothing.
        then.back = out.state.back;
        then.ahead = out.state.ahead;
        out.state = then;
        return out;
    }
    DateModelOutcome out = named(was, key);
    // Once the box is left its history is gone: undo does not reach back past a date already
    // taken.
    if (out.left) {
        out.state = withoutHistory(out.state);
        return out;
    }
    DateModelState &s = out.state;
    // A separator has text but only moves to another part, so it does not count as typing.
    const bool typing = typesText(key) && !QStringLiteral("-/. :").contains(key.text);
    // The texts decide, not the `changed` flag, so a key that puts back the same text adds no undo
    // step. Typing "2" then "5" saves only the state before the "2", and one Ctrl+Z takes back
    // both; each Backspace that alters a part is a step of its own.
    if (s.parts != was.parts) {
        // A run of characters typed is one change.
        if (!typing || !was.run)
            s.back.push_back(withoutHistory(was));
        // A new change starts from here, so what was undone before can no longer be made again.
        s.ahead.clear();
        s.run = typing;
    } else if (s.caret != was.caret || s.anchor != was.anchor) {
        // Moving the caret ends the run, so what is typed afterwards is undone separately. A key
        // that does nothing leaves the run going.
        s.run = false;
    }
    return out;
}

DateModelOutcome DateModel::named(const DateModelState &was, const DateModelKey &key) const
{
    const Qt::KeyboardModifiers mods = key.modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool shift = key.modifiers & Qt::ShiftModifier;
    DateModelOutcome out{was, m_box.shown, false, {}};
    DateModelState &s = out.state;
    const auto plain = [shift](Qt::Key k) { return DateModelKey{{}, k, {}, shift ? Qt::ShiftModifier : Qt::NoModifier}; };
    // Settled before the modifiers are looked at, so Ctrl+Up or Alt+PageDown steps the part too.
    // plain() strips those modifiers.
    switch (key.key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        return typed(was, plain(Qt::Key_Up));
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        return typed(was, plain(Qt::Key_Down));
    default:
        break;
    }
    // The characters go through typed(), not press(), so the history sees only the state before
    // and after and the paste is one change. Separators move on as they do when typed:
    // "05-Jan-2027" pasted over a selected day fills all three parts.
    const auto pasted = [&] {
        // Its text typed, a Tab as a blank, what types nothing left out.
        for (const QChar c : m_box.clipboard) {
            const QString typedChar = c == QLatin1Char('\t') ? QStringLiteral(" ") : QString(c);
            if (typedChar.at(0).isPrint())
                s = typed(s, DateModelKey{typedChar, Qt::Key_unknown, typedChar, {}}).state;
        }
        return out;
    };
    if (mods == Qt::NoModifier && shift && key.key == Qt::Key_Insert)
        return pasted();
    // Shift+Delete cuts, as Ctrl+X.
    if (mods == Qt::NoModifier && shift && key.key == Qt::Key_Delete)
        return s.caret == s.anchor ? out : typed(was, DateModelKey{{}, Qt::Key_Delete, {}, {}});
    if (mods == Qt::ControlModifier) {
        const QStringList &seps = separatorsOf(m_box.withTime);
        const QList<int> starts = startsOf(s.parts, seps);
        const int here = partHolding(s.caret, s.parts, seps);
        switch (key.key) {
        case Qt::Key_A:
            if (!shift) {
                s.anchor = 0;
                s.caret = int(text(s).size());
                // No part counts as edited now, so the next click chooses a part whole instead of
                // placing the caret.
                s.editing = -1;
            }
            return out;
        case Qt::Key_V:
            return shift ? out : pasted();
        case Qt::Key_X:
            // Without a selection a cut does nothing, whereas a plain Delete would remove a
            // character.
            return shift || s.caret == s.anchor ? out : typed(was, plain(Qt::Key_Delete));
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const bool left = key.key == Qt::Key_Left;
            const int last = int(s.parts.size()) - 1;
            // In "17-Dec-2026" Ctrl+Left from position 5 selects "Dec"; from 3, the month's start,
            // it selects the day. At either end the outermost part is selected again. With Shift
            // only the caret moves and the anchor stays, which stretches the selection, at the
            // ends to 0 or to the length of the text.
            if (!shift) {
                const int to = left ? (s.caret > starts.at(here) ? here : qMax(0, here - 1)) : qMin(last, here + 1);
                s.caret = starts.at(to);
                s.anchor = s.caret + int(s.parts.at(to).size());
                s.editing = -1;
            } else if (left) {
                s.caret = s.caret > starts.at(here) ? starts.at(here) : here > 0 ? starts.at(here - 1) : 0;
            } else {
                s.caret = here < last ? starts.at(here + 1) : int(text(s).size());
            }
            return out;
        }
        default:
            return out;
        }
    }
    // Combinations with Alt or Meta, and Insert alone, stop here, so step() does not meet them.
    if (mods != Qt::NoModifier || key.key == Qt::Key_Insert)
        return out;
    return typed(was, key);
}

DateModelOutcome DateModel::typed(const DateModelState &was, const DateModelKey &key) const
{
    // step() makes the edit first; the hour's effect on AM/PM is then found by comparing the parts
    // before and after.
    DateModelOutcome out = step(was, key);
    if (!m_box.withTime || out.left)
        return out;
    DateModelState &s = out.state;
    // AM/PM is the clerk's: an hour of 0 or 13 to 23 sets it while the hour holds one, and gives
    // his back after.
    if (s.parts.at(Half) != was.parts.at(Half)) {
        // The key itself altered AM/PM, so the hour's hold ends and the older value must not come
        // back over it.
        s.halfSet = false;
        s.halfBefore.clear();
    }
    if (s.parts.at(Hour) != was.parts.at(Hour)) {
        // Judged after each character. With PM shown, typing "05" over the hour first gives "0",
        // which saves "PM" and sets AM; the "5" makes the hour 5 and PM returns. An unreadable
        // hour is -1 and also gives AM/PM back.
        const int h = digits(s.parts.at(Hour), 1, 2) ? s.parts.at(Hour).toInt() : -1;
        if (h == 0 || (h >= 13 && h <= 23)) {
            // Saved only when the hold begins. Going from 13 straight to 14 would otherwise save
            // the "PM" that the hour itself had set.
            if (!s.halfSet)
                s.halfBefore = s.parts.at(Half);
            s.halfSet = true;
            s.parts[Half] = h == 0 ? QStringLiteral("AM") : QStringLiteral("PM");
        } else if (s.halfSet) {
            s.parts[Half] = s.halfBefore;
            s.halfSet = false;
            s.halfBefore.clear();
        }
    }
    return out;
}

// Inside the switch `return` means the focus stays, while `break` goes on to the code below it,
// which tries to leave the box. A new key must choose between the two with care.
DateModelOutcome DateModel::step(const DateModelState &was, const DateModelKey &key) const
{
    const QStringList &seps = separatorsOf(m_box.withTime);
    DateModelOutcome out;
    out.state = was;
    out.when = m_box.shown;
    DateModelState &s = out.state;
    // These starts describe the text before the key. Code that has changed a part's length asks
    // startsOf() again.
    const QList<int> starts = startsOf(s.parts, seps);
    const int length = int(text(s).size());
    const int here = partHolding(s.caret, s.parts, seps);
    const int from = qMin(s.caret, s.anchor), to = qMax(s.caret, s.anchor);
    const auto selectPart = [&s, &seps](int part) {
        s.caret = startsOf(s.parts, seps).at(part);
        s.anchor = s.caret + int(s.parts.at(part).size());
    };
    // The selection taken out of each part it covers; the caret where it began.
    const auto removeSelection = [&] {
        // Each part is cut by its own offsets, so separators survive and the old starts stay right
        // throughout. Selecting 1 to 5 in "17-Dec-2026" leaves "1-c-2026" with the caret at 1.
        for (int i = int(s.parts.size()) - 1; i >= 0; --i) {
            const int a = qMax(from, starts.at(i)), b = qMin(to, starts.at(i) + int(s.parts.at(i).size()));
            if (a < b) {
                s.parts[i].remove(a - starts.at(i), b - a);
                s.changed = true;
            }
        }
        s.caret = s.anchor = from;
    };

    const bool shift = key.modifiers & Qt::ShiftModifier;
    if (typesText(key)) {
        if (QStringLiteral("-/. :").contains(key.text)) {
            if (here < s.parts.size() - 1) {
                selectPart(here + 1);
                s.editing = -1;
            }
            return out;
        }
        removeSelection();
        // The removal has moved the caret and perhaps shortened parts, so part and start are
        // looked up anew. Typing over several parts puts the character into the one where the
        // selection began.
        const int part = partHolding(s.caret, s.parts, seps);
        s.parts[part].insert(s.caret - startsOf(s.parts, seps).at(part), key.text);
        s.caret = s.anchor = s.caret + int(key.text.size());
        s.changed = true;
        s.editing = part;
        return out;
    }

    switch (key.key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        const bool back = key.key == Qt::Key_Backspace;
        if (from != to) {
            // With a selection Backspace and Delete do the same: neither takes a further
            // character.
            removeSelection();
        } else if (back && s.caret == starts.at(here)) {
            if (here > 0)
                s.caret = s.anchor = starts.at(here - 1) + int(s.parts.at(here - 1).size());
        } else if (!back && s.caret == starts.at(here) + s.parts.at(here).size()) {
            if (here < s.parts.size() - 1)
                s.caret = s.anchor = starts.at(here + 1);
        } else {
            // Backspace takes the character before the caret, Delete the one after. In "17" with
            // the caret at its end, Backspace has `at` 1 and leaves "1". The branches above have
            // dealt with the part's edges, so the index lies inside the part.
            const int at = s.caret - starts.at(here) - (back ? 1 : 0);
            s.parts[here].remove(at, 1);
            s.caret = s.anchor = starts.at(here) + at;
            s.changed = true;
            s.editing = here;
        }
        return out;
    }
    // Without Shift an existing selection collapses to its near edge instead of moving a character
    // further. With Shift only the caret moves, and the anchor holds the other end.
    case Qt::Key_Left:
        if (shift)
            s.caret = qMax(0, s.caret - 1);
        else
            s.caret = s.anchor = from != to ? from : qMax(0, s.caret - 1);
        return out;
    case Qt::Key_Right:
        if (shift)
            s.caret = qMin(length, s.caret + 1);
        else
            s.caret = s.anchor = from != to ? to : qMin(length, s.caret + 1);
        return out;
    case Qt::Key_Home:
    case Qt::Key_End:
        // The first or the last part chosen; with Shift the selection stretched to the end.
        if (shift) {
            s.caret = key.key == Qt::Key_Home ? 0 : length;
        } else {
            selectPart(key.key == Qt::Key_Home ? 0 : int(s.parts.size()) - 1);
            s.editing = -1;
        }
        return out;
    case Qt::Key_Tab:
        if (shift) {
            if (here > 0) {
                selectPart(here - 1);
                s.editing = -1;
                return out;
            }
            break;
        }
        if (here < s.parts.size() - 1) {
            selectPart(here + 1);
            s.editing = -1;
            return out;
        }
        break;
    case Qt::Key_Backtab:
        if (here > 0) {
            selectPart(here - 1);
            s.editing = -1;
            return out;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int by = key.key == Qt::Key_Up ? 1 : -1;
        const QString &p = s.parts.at(here);
        const QDateTime &shown = m_box.shown;
        // Adding the span before the second remainder keeps it from being negative, as C++
        // remainders can be. For 1 to 31, Up from 31 gives 1 and Down from 1 gives 31.
        const auto wrap = [by](int v, int low, int high) { return low + ((v - low + by) % (high - low + 1) + (high - low + 1)) % (high - low + 1); };
        QString stepped;
        switch (here) {
        case Day: {
            // A day that does not read is stepped from the shown one. The range ignores the month,
            // so 31 can be reached in February; whether the date exists is asked only on leaving.
            const int d = digits(p, 1, 2) && p.toInt() >= 1 && p.toInt() <= 31 ? p.toInt() : shown.date().day();
            stepped = twoDigits(wrap(d, 1, 31));
            break;
        }
        case Month: {
            const int m = monthNamed(p) ? monthNamed(p) : shown.date().month();
            stepped = QLocale::c().monthName(wrap(m, 1, 12), QLocale::ShortFormat);
            break;
        }
        case Year: {
            // The year stops at 1 and 9999 instead of wrapping. Two digits are read first: with
            // 2026 shown, Up on "27" gives 2028.
            const int y = yearNamed(p, shown.date().year()) ? yearNamed(p, shown.date().year()) : shown.date().year();
            stepped = QStringLiteral("%1").arg(qBound(1, y + by, 9999), 4, 10, QLatin1Char('0'));
            break;
        }
        case Hour: {
            int h = digits(p, 1, 2) && p.toInt() <= 23 ? p.toInt() : shown.time().hour();
            // An hour typed as 15 counts as 3 here, so Up gives 04, and the AM/PM that the 15 had
            // set stays.
            h = h % 12 == 0 ? 12 : h % 12;
            stepped = twoDigits(wrap(h, 1, 12));
            // Past 11 or back from 12 AM/PM turns, as a clock's.
            if ((by > 0 && h == 11) || (by < 0 && h == 12)) {
                const int half = halfNamed(s.parts.at(Half)) >= 0 ? halfNamed(s.parts.at(Half)) : (shown.time().hour() < 12 ? 0 : 1);
                s.parts[Half] = half == 0 ? QStringLiteral("PM") : QStringLiteral("AM");
            }
            // Ending the hold here keeps typed() from putting the older AM/PM back now that the
            // hour is within 1 to 12.
            s.halfSet = false;
            s.halfBefore.clear();
            break;
        }
        case Minute: {
            const int m = digits(p, 1, 2) && p.toInt() <= 59 ? p.toInt() : shown.time().minute();
            stepped = twoDigits(wrap(m, 0, 59));
            break;
        }
        default: {
            const int half = halfNamed(p) >= 0 ? halfNamed(p) : (shown.time().hour() < 12 ? 0 : 1);
            stepped = half == 0 ? QStringLiteral("PM") : QStringLiteral("AM");
        }
        }
        s.parts[here] = stepped;
        s.changed = true;
        // The new text may differ in length, as "7" becoming "08", so the selection is measured
        // after it is stored.
        selectPart(here);
        return out;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (shift)
            return out;
        break;
    default:
        return out;
    }

    // Leaving the box: the parts read together, when the clerk changed one.
    if (!s.changed) {
        // `when` still holds the shown date, so nothing is parsed or checked against the range.
        out.left = true;
        return out;
    }
    const QStringList &p = s.parts;
    // 0 stands for a part that does not read, and no valid date has a day, month or year of 0.
    const int day = digits(p.at(Day), 1, 2) ? p.at(Day).toInt() : 0;
    const int month = monthNamed(p.at(Month));
    int year = yearNamed(p.at(Year), m_box.shown.date().year());
    // Only a year of two digits moves back; four digits are taken as written. With 2026 shown and
    // today in 2026, "30" reads as 2030, lies ahead and becomes 1930.
    if (m_box.birth && digits(p.at(Year), 2, 2) && QDate(year, month, day).isValid() && QDate(year, month, day) > m_box.today)
        year -= 100;
    QDate date(year, month, day);
    QTime time = m_box.shown.time();
    // A date typed whole over the whole box: the time parts left empty are the box's.
    if (m_box.withTime && !(p.at(Hour).isEmpty() && p.at(Minute).isEmpty() && p.at(Half).isEmpty())) {
        const int half = halfNamed(p.at(Half));
        const int h = digits(p.at(Hour), 1, 2) ? p.at(Hour).toInt() : -1;
        const int min = digits(p.at(Minute), 1, 2) ? p.at(Minute).toInt() : -1;
        // 12 AM becomes 0, 12 PM stays 12 and 4 PM becomes 16. Hours outside the clock's twelve
        // must agree with AM/PM: 15 with AM stays -1, and so does an unreadable AM/PM.
        int hour = -1;
        if (half >= 0 && h >= 1 && h <= 12)
            hour = h % 12 + 12 * half;
        else if ((h == 0 && half == 0) || (h >= 13 && h <= 23 && half == 1))
            hour = h;
        // The seconds stay with the time the box showed; another time is on its minute.
        const QTime was = m_box.shown.time();
        const bool same = hour == was.hour() && min == was.minute();
        // A default QTime is invalid, so a time that does not read is refused below along with a
        // bad date.
        time = hour >= 0 && min >= 0 && min <= 59 ? QTime(hour, min, same ? was.second() : 0, same ? was.msec() : 0) : QTime();
    }
    if (!date.isValid() || !time.isValid() || !year || !month) {
        // A refusal leaves `left` false and the parts as typed, so the clerk can go on correcting
        // them.
        out.said = typedDateRefusal(text(s), m_box.format());
        return out;
    }
    if (date < m_box.minimum || date > m_box.maximum) {
        // This form of arg() fills all places in one pass, so a "%2" among the typed characters is
        // not taken for a place.
        out.said = QStringLiteral("%1 is not a date this box takes: it takes %2 to %3.")
                       .arg(text(s), QLocale::c().toString(m_box.minimum, QStringLiteral("dd-MMM-yyyy")),
                            QLocale::c().toString(m_box.maximum, QStringLiteral("dd-MMM-yyyy")));
        return out;
    }
    out.when = QDateTime(date, time);
    out.left = true;
    // The accepted date is written back in the box's own form: "5-1-27" becomes "05-Jan-2027".
    // With `changed` off, leaving again reads nothing.
    s.parts = partsShowing(out.when, m_box.withTime);
    s.changed = false;
    s.caret = s.anchor = 0;
    return out;
}

DateModelState DateModel::click(const DateModelState &was, int at, bool doubleClick) const
{
    const QStringList &seps = separatorsOf(m_box.withTime);
    DateModelState s = was;
    at = qBound(0, at, int(text(s).size()));
    const int part = partHolding(at, s.parts, seps);
    // Both tests are needed, as the arrow keys can carry the caret out of the part last edited. In
    // "17-Dec-2026" a first click at 4 selects 3 to 6 and marks the month; a second click there
    // sets the caret at 4.
    if (!doubleClick && s.editing == part && partHolding(s.caret, s.parts, seps) == part) {
        s.caret = s.anchor = at;
    } else {
        s.caret = startsOf(s.parts, seps).at(part);
        s.anchor = s.caret + int(s.parts.at(part).size());
    }
    s.editing = part;
    s.run = false;
    return s;
}

// Parts, selection and undo history stay. Only the editing mark and the run are dropped, so the
// next click selects a whole part.
DateModelState DateModel::arrive(const DateModelState &was) const
{
    DateModelState s = was;
    s.editing = -1;
    s.run = false;
    return s;
}

DateModelOutcome DateModel::wheel(const DateModelState &was, const QList<int> &turns) const
{
    DateModelOutcome out{was, m_box.shown, false, {}};
    int sum = 0;
    for (const int turn : turns) {
        // A turn the other way discards the part of a notch gathered so far; a turn of 0 leaves it
        // alone.
        if ((sum > 0) != (turn > 0) && turn != 0)
            sum = 0;
        // Turns of 80 and 80 make 160: one step up with 40 left over. The sign is read before the
        // 120 is taken off. Each notch goes through press(), so it can be undone by itself; what
        // is left over is lost when the call ends.
        for (sum += turn; qAbs(sum) >= 120; sum -= sum > 0 ? 120 : -120)
            out = press(out.state, DateModelKey{{}, sum > 0 ? Qt::Key_Up : Qt::Key_Down, {}, {}});
    }
    return out;
}

// A changed box gets a fresh state without history, so Esc cannot be undone. An unchanged one
// keeps its selection and history.
DateModelState DateModel::escape(const DateModelState &was) const
{
    return was.changed ? start(0) : was;
}

} // namespace testsupport

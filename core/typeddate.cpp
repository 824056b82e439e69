/*
 * Turns keys pressed in a date box into edits of its separate parts, and the parts back into a
 * date and time. DateForm::of splits a display format into parts and separators, and partsOf fills
 * the parts from a value. typeKey keeps the undo history and passes a key to typeOne, which lets a
 * typed hour set AM/PM, and that to edit, where text, caret and selection change. TypedDate
 * carries this state from key to key; its caret and anchor count characters of the joined text.
 * readParts reads the parts, giving an invalid value where they name no moment.
 */
#include "core/typeddate.h"

namespace {

// Typing one of these moves to the next part instead of entering the text.
const QString kSeparators = QStringLiteral("-/. :");

// A number of `least` to `most` digits (of any script the box's language writes), else -1.
int numberOf(const QString &s, int least, int most)
{
    if (s.size() < least || s.size() > most)
        return -1;
    int n = 0;
    for (const QChar c : s) {
        if (!c.isDigit())
            return -1;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// The month by its number or its name, 0 for none: an English name from its first three letters,
// or the box's own name of it.
int monthOf(const QString &s, const QLocale &locale)
{
    // A number settles it: 13 gives 0 and is not tried as a name.
    if (const int n = numberOf(s, 1, 2); n >= 0)
        return n >= 1 && n <= 12 ? n : 0;
    const QLocale english = QLocale::c();
    for (int m = 1; m <= 12; ++m) {
        // Three letters tell the English months apart, so "jun" or "Sept" is enough.
        if (s.size() >= 3 && english.monthName(m, QLocale::LongFormat).startsWith(s, Qt::CaseInsensitive))
            return m;
        for (const QString &name : {locale.monthName(m, QLocale::LongFormat), locale.monthName(m, QLocale::ShortFormat)})
            if (!s.isEmpty() && name.compare(s, Qt::CaseInsensitive) == 0)
                return m;
    }
    return 0;
}

// The year of four digits, or of two: the year ending in them nearest `around`; 0 for none.
int yearOf(const QString &s, int around)
{
    if (const int four = numberOf(s, 4, 4); four >= 0)
        return four;
    const int two = numberOf(s, 2, 2);
    if (two < 0)
        return 0;
    // Starts in the century of `around` and moves by one when more than 50 years off: near 2026,
    // 76 gives 2076, exactly 50 years away, and 80 gives 1980; near 1990, 26 gives 2026.
    int year = around - around % 100 + two;
    if (year - around > 50)
        year -= 100;
    else if (around - year > 50)
        year += 100;
    return year;
}

// AM 0, PM 1, neither -1.
int halfOf(const QString &s, const QLocale &locale)
{
    for (const QString &am : {QStringLiteral("A"), QStringLiteral("AM"), locale.amText()})
        if (s.compare(am, Qt::CaseInsensitive) == 0)
            return 0;
    for (const QString &pm : {QStringLiteral("P"), QStringLiteral("PM"), locale.pmText()})
        if (s.compare(pm, Qt::CaseInsensitive) == 0)
            return 1;
    return -1;
}

// A value of a part in the part's own form.
QString partText(TypedPart part, const QString &format, int value, const QLocale &locale)
{
    // The rest of the date or time is filler chosen to be valid: January has 31 days, and the
    // first exists in every month. The hour is printed as given, since its format alone holds no
    // AM/PM, so a twelve-hour box must pass 1 to 12.
    switch (part) {
    case TypedPart::Day: return locale.toString(QDate(2000, 1, value), format);
    case TypedPart::Month: return locale.toString(QDate(2000, value, 1), format);
    case TypedPart::Year: return locale.toString(QDate(value, 1, 1), format);
    case TypedPart::Hour: return locale.toString(QTime(value, 0), format);
    case TypedPart::Minute: return locale.toString(QTime(0, value), format);
    case TypedPart::AmPm: return locale.toString(QTime(value ? 12 : 0, 0), format);
    }
    return {};
}

int twelve(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

// The hour part's value as a twelve-hour box counts it (1 to 12), or as a 24-hour one; -1 for none.
int hourOf(const QString &s, bool twelveHour)
{
    // Hours up to 23 are taken in a twelve-hour box too: 22 counts as 10, and 0 as 12.
    const int n = numberOf(s, 1, 2);
    if (n < 0 || n > 23)
        return -1;
    return twelveHour ? twelve(n) : n;
}

// `value` stepped by one within low..high, round the end.
int wrapped(int value, int by, int low, int high)
{
    const int span = high - low + 1;
    // Span is added because the remainder of a negative number is negative: 1 stepped back within
    // 1 to 12 gives -1, plus 12 is 11, plus low is 12.
    return low + ((value - low + by) % span + span) % span;
}

// A part selected as the box selects one come to by Tab: from its end back to its start.
void selectPart(const DateForm &f, TypedDate &t, int part)
{
    t.caret = f.startOf(t.parts, part);
    t.anchor = t.caret + int(t.parts.at(part).size());
}

// The selection taken out of each part it covers; the caret where it began.
void removeSelection(const DateForm &f, TypedDate &t)
{
    const int from = qMin(t.caret, t.anchor), to = qMax(t.caret, t.anchor);
    // Goes from the last part to the first, so that a removal does not shift the start of a part
    // still to come. Separators stay: with positions 1 to 4 of 14-12-2026 selected, 1-2-2026
    // remains.
    for (int i = int(t.parts.size()) - 1; i >= 0; --i) {
        const int start = f.startOf(t.parts, i);
        const int a = qMax(from, start), b = qMin(to, start + int(t.parts.at(i).size()));
        if (a < b) {
            t.parts[i].remove(a - start, b - a);
            t.changed = true;
        }
    }
    t.caret = t.anchor = from;
}

// Steps a part from what is typed in it, or from the shown value where that cannot be read, and
// selects it afterwards. Minute 59 goes to 0 without touching the hour, and the day runs to 31
// whatever the month, leaving readParts to refuse a date that does not exist.
void step(const DateBox &box, TypedDate &t, int part, int by)
{
    const DateForm &f = box.form;
    const QString &s = t.parts.at(part);
    const QDateTime &shown = box.shown;
    int value = 0;
    switch (f.parts.at(part)) {
    case TypedPart::Day: {
        const int d = numberOf(s, 1, 2);
        value = wrapped(d >= 1 && d <= 31 ? d : shown.date().day(), by, 1, 31);
        break;
    }
    case TypedPart::Month: {
        const int m = monthOf(s, box.locale);
        value = wrapped(m ? m : shown.date().month(), by, 1, 12);
        break;
    }
    case TypedPart::Year: {
        const int y = yearOf(s, shown.date().year());
        // The year stops at 1 and 9999 instead of going round.
        value = qBound(1, (y ? y : shown.date().year()) + by, 9999);
        break;
    }
    case TypedPart::Hour: {
        const int h = hourOf(s, f.twelveHour());
        if (!f.twelveHour()) {
            value = wrapped(h >= 0 ? h : shown.time().hour(), by, 0, 23);
            break;
        }
        const int from = h > 0 ? h : twelve(shown.time().hour());
        value = wrapped(from, by, 1, 12);
        // Past 11 or back from 12 AM/PM turns, as on a clock; the half is then the step's.
        if (const int half = f.indexOf(TypedPart::AmPm); half >= 0 && ((by > 0 && from == 11) || (by < 0 && from == 12))) {
            // 11 AM up gives 12 PM, and 12 PM down gives 11 AM. Where the AM/PM text cannot be
            // read, the opposite of the shown time's half is written.
            const int was = halfOf(t.parts.at(half), box.locale);
            t.parts[half] = partText(TypedPart::AmPm, f.formats.at(half), was >= 0 ? 1 - was : shown.time().hour() < 12, box.locale);
        }
        // Forgets an AM/PM remembered from a typed hour: the stepped hour is within 1 to 12, and
        // typeOne would otherwise put the remembered one back at once.
        t.halfSet = false;
        t.halfBefore.clear();
        break;
    }
    case TypedPart::Minute: {
        const int m = numberOf(s, 1, 2);
        value = wrapped(m >= 0 && m <= 59 ? m : shown.time().minute(), by, 0, 59);
        break;
    }
    case TypedPart::AmPm: {
        const int half = halfOf(s, box.locale);
        // Up and Down both turn AM/PM over.
        value = 1 - (half >= 0 ? half : (shown.time().hour() < 12 ? 0 : 1));
        break;
    }
    }
    t.parts[part] = partText(f.parts.at(part), f.formats.at(part), value, box.locale);
    t.changed = true;
    selectPart(f, t, part);
}

KeyLeaves edit(const DateBox &box, TypedDate &t, const DateKey &key)
{
    // Needs as many texts as the form has parts, and at least one. The positions taken here are
    // those before the key, so the Text branch finds its part again after removing the selection.
    const DateForm &f = box.form;
    const int last = int(t.parts.size()) - 1;
    const int here = f.partAt(t.parts, t.caret);
    const int hereStart = f.startOf(t.parts, here);
    const int hereEnd = hereStart + int(t.parts.at(here).size());
    const int length = int(f.text(t.parts).size());
    const bool selection = t.caret != t.anchor;
    switch (key.kind) {
    case DateKey::Text:
        // A separator selects the next part whole, so that the next character replaces it: in a
        // day-month form with everything selected, typing 14-12 fills the day and then the month.
        // In the last part it does nothing.
        if (key.text.size() == 1 && kSeparators.contains(key.text)) {
            if (here < last) {
                selectPart(f, t, here + 1);
                t.editing = -1;
            }
        } else {
            removeSelection(f, t);
            const int part = f.partAt(t.parts, t.caret);
            t.parts[part].insert(t.caret - f.startOf(t.parts, part), key.text);
            t.caret = t.anchor = t.caret + int(key.text.size());
            t.changed = true;
            // Marks the part as being edited, so that a click in it sets the caret instead of
            // selecting it whole.
            t.editing = part;
        }
        return KeyLeaves::No;
    case DateKey::Backspace:
        // At a part's start the caret steps back to the end of the part before and deletes
        // nothing, so the separators stay.
        if (selection)
            removeSelection(f, t);
        else if (t.caret == hereStart)
            t.caret = t.anchor = here > 0 ? f.startOf(t.parts, here - 1) + int(t.parts.at(here - 1).size()) : t.caret;
        else {
            t.parts[here].remove(t.caret - hereStart - 1, 1);
            t.caret = t.anchor = t.caret - 1;
            t.changed = true;
            t.editing = here;
        }
        return KeyLeaves::No;
    case DateKey::Delete:
        if (selection)
            removeSelection(f, t);
        else if (t.caret == hereEnd)
            t.caret = t.anchor = here < last ? f.startOf(t.parts, here + 1) : t.caret;
        else {
            t.parts[here].remove(t.caret - hereStart, 1);
            t.changed = true;
            t.editing = here;
        }
        return KeyLeaves::No;
    case DateKey::Left:
    case DateKey::Right: {
        const bool left = key.kind == DateKey::Left;
        // Without Shift a selection closes to the edge on the arrow's side, and the caret goes no
        // further.
        if (selection && !key.shift)
            t.caret = left ? qMin(t.caret, t.anchor) : qMax(t.caret, t.anchor);
        else
            t.caret = qBound(0, t.caret + (left ? -1 : 1), length);
        if (!key.shift)
            t.anchor = t.caret;
        return KeyLeaves::No;
    }
    case DateKey::Home:
    case DateKey::End:
        if (key.shift)
            t.caret = key.kind == DateKey::Home ? 0 : length;
        else {
            selectPart(f, t, key.kind == DateKey::Home ? 0 : last);
            t.editing = -1;
        }
        return KeyLeaves::No;
    case DateKey::PartLeft:
    case DateKey::PartRight: {
        const bool left = key.kind == DateKey::PartLeft;
        // Without Shift the part come to is chosen whole, as Tab chooses one.
        if (!key.shift) {
            // A caret past the part's start chooses the present part first. selectPart leaves the
            // caret at the start, so pressing again goes on to the part before.
            selectPart(f, t, left ? (t.caret > hereStart ? here : qMax(0, here - 1)) : qMin(last, here + 1));
            t.editing = -1;
        } else if (left) {
            t.caret = t.caret > hereStart ? hereStart : here > 0 ? f.startOf(t.parts, here - 1) : 0;
        } else {
            t.caret = here < last ? f.startOf(t.parts, here + 1) : length;
        }
        return KeyLeaves::No;
    }
    case DateKey::Click:
    case DateKey::DoubleClick: {
        const int part = f.partAt(t.parts, qBound(0, key.at, length));
        // The first click selects the part, and a second one in it places the caret. A double
        // click selects it in either case.
        if (key.kind == DateKey::Click && t.editing == part && here == part)
            t.caret = t.anchor = qBound(0, key.at, length);
        else
            selectPart(f, t, part);
        t.editing = part;
        return KeyLeaves::No;
    }
    case DateKey::Arrive:
        // Makes the first click after the focus arrives select a whole part.
        t.editing = -1;
        return KeyLeaves::No;
    case DateKey::Cut:
        if (selection)
            removeSelection(f, t);
        return KeyLeaves::No;
    case DateKey::Paste:
    case DateKey::Undo:
    case DateKey::Redo:
        break;   // typeKey's
    case DateKey::SelectAll:
        // Typing over this selection empties the parts, keeps the separators and starts in the
        // first part, ready for a date typed whole.
        t.anchor = 0;
        t.caret = length;
        t.editing = -1;
        return KeyLeaves::No;
    case DateKey::Tab:
        // Tab leaves the box from its last part, as Backtab does from its first; the text stays as
        // it is.
        if (here == last)
            return KeyLeaves::Forwards;
        selectPart(f, t, here + 1);
        t.editing = -1;
        return KeyLeaves::No;
    case DateKey::Backtab:
        if (here == 0)
            return KeyLeaves::Backwards;
        selectPart(f, t, here - 1);
        t.editing = -1;
        return KeyLeaves::No;
    case DateKey::Up:
    case DateKey::Down:
        step(box, t, here, key.kind == DateKey::Up ? 1 : -1);
        return KeyLeaves::No;
    case DateKey::Enter:
        return KeyLeaves::Forwards;
    }
    return KeyLeaves::No;
}

} // namespace

DateForm DateForm::of(const QString &displayFormat)
{
    // Reads the format from left to right, gathering literal text until the next part: dd-MM-yyyy
    // gives Day, Month and Year with two separators. A form without parts is the answer for a
    // format that cannot be typed part by part.
    DateForm f;
    QString literal;
    for (int i = 0; i < displayFormat.size();) {
        const QChar c = displayFormat.at(i);
        if (c == QLatin1Char('\'')) {
            const int close = int(displayFormat.indexOf(QLatin1Char('\''), i + 1));
            if (close < 0)
                return {};
            // Two quotes in a row stand for a quote itself; otherwise the text between them is
            // taken literally, format letters included.
            literal += close == i + 1 ? QStringLiteral("'") : displayFormat.mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (!QStringLiteral("dMyhHmAaszt").contains(c)) {
            literal += c;
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < displayFormat.size() && displayFormat.at(i + run) == c)
            ++run;
        QString token = displayFormat.mid(i, run);
        // AP is two different letters, so the run counted above is 1 and the second letter has to
        // be taken along.
        if ((c == QLatin1Char('A') || c == QLatin1Char('a')) && i + 1 < displayFormat.size()
            && displayFormat.at(i + 1).toLower() == QLatin1Char('p')) {
            token = displayFormat.mid(i, 2);
            run = 2;
        }
        TypedPart part;
        if (c == QLatin1Char('d') && run <= 2)
            part = TypedPart::Day;
        else if (c == QLatin1Char('M') && run <= 4)
            part = TypedPart::Month;
        else if (c == QLatin1Char('y') && (run == 2 || run == 4))
            part = TypedPart::Year;
        else if ((c == QLatin1Char('h') || c == QLatin1Char('H')) && run <= 2)
            part = TypedPart::Hour;
        else if (c == QLatin1Char('m') && run <= 2)
            part = TypedPart::Minute;
        else if ((c == QLatin1Char('A') || c == QLatin1Char('a')) && run <= 2)
            part = TypedPart::AmPm;
        else
            return {};   // a day's name, seconds, a time zone: not typed part by part
        // Each part once, a separator between two, none before the first or after the last.
        if (f.parts.contains(part) || (f.parts.isEmpty() ? !literal.isEmpty() : literal.isEmpty()))
            return {};
        // Keeps one separator fewer than parts, which startOf relies on when it adds up the parts
        // before another.
        if (!f.parts.isEmpty())
            f.separators << literal;
        literal.clear();
        f.parts << part;
        f.formats << token;
        i += run;
    }
    if (!literal.isEmpty())
        return {};
    // 'H' counts the day's hours whatever else the form shows: no AM/PM beside it.
    if (f.parts.contains(TypedPart::AmPm) && f.parts.contains(TypedPart::Hour) && f.formats.at(f.indexOf(TypedPart::Hour)).startsWith(QLatin1Char('H')))
        return {};
    return f;
}

QString DateForm::text(const QStringList &texts) const
{
    QString t;
    for (int i = 0; i < texts.size(); ++i)
        t += texts.at(i) + (i < separators.size() ? separators.at(i) : QString());
    return t;
}

int DateForm::startOf(const QStringList &texts, int part) const
{
    // Counts the earlier parts with their separators: in 14-12-2026 part 2 starts at 6.
    int at = 0;
    for (int i = 0; i < part; ++i)
        at += int(texts.at(i).size() + separators.at(i).size());
    return at;
}

int DateForm::partAt(const QStringList &texts, int position) const
{
    // A position at a part's end belongs to that part, and one past it to the next: in 14-12, 2 is
    // in the first part and 3 in the second. Beyond the text it is the last part; without texts
    // the result is -1.
    for (int i = 0; i < texts.size(); ++i)
        if (position <= startOf(texts, i) + texts.at(i).size())
            return i;
    return int(texts.size()) - 1;
}

QStringList DateForm::partsOf(const QDateTime &when, const QLocale &locale) const
{
    QStringList texts;
    for (int i = 0; i < parts.size(); ++i) {
        const QTime t = when.time();
        switch (parts.at(i)) {
        case TypedPart::Hour:
            // 22:30 in a twelve-hour form gives 10 here, and PM in the AM/PM part.
            texts << partText(TypedPart::Hour, formats.at(i), twelveHour() ? twelve(t.hour()) : t.hour(), locale);
            break;
        case TypedPart::Minute: texts << partText(TypedPart::Minute, formats.at(i), t.minute(), locale); break;
        case TypedPart::AmPm: texts << partText(TypedPart::AmPm, formats.at(i), t.hour() >= 12, locale); break;
        default: texts << locale.toString(when.date(), formats.at(i));
        }
    }
    return texts;
}

namespace {

// One key, and the hour's AM/PM: an hour of the day's second half, or 0, typed into the hour sets
// AM/PM while the hour holds it; the clerk's comes back after.
KeyLeaves typeOne(const DateBox &box, TypedDate &typed, const DateKey &key)
{
    const int hour = box.form.indexOf(TypedPart::Hour);
    const int half = box.form.indexOf(TypedPart::AmPm);
    const QString hourWas = hour >= 0 ? typed.parts.at(hour) : QString();
    const QString halfWas = half >= 0 ? typed.parts.at(half) : QString();
    const KeyLeaves leaves = edit(box, typed, key);
    if (leaves != KeyLeaves::No || half < 0 || hour < 0)
        return leaves;
    // An AM/PM changed by the key itself replaces the remembered one, which must not come back
    // over it.
    if (typed.parts.at(half) != halfWas) {
        typed.halfSet = false;
        typed.halfBefore.clear();
    }
    if (typed.parts.at(hour) == hourWas)
        return leaves;
    const int h = numberOf(typed.parts.at(hour), 1, 2);
    // With AM in the box, typing 2 changes nothing and 22 sets PM; deleting the second 2 brings AM
    // back. With PM, 0 sets AM, and going on to 05 brings PM back.
    if (h == 0 || (h >= 13 && h <= 23)) {
        // Remembered once: when 0 becomes 00, the AM/PM in the box is already the one set here,
        // not the clerk's.
        if (!typed.halfSet)
            typed.halfBefore = typed.parts.at(half);
        typed.halfSet = true;
        typed.parts[half] = partText(TypedPart::AmPm, box.form.formats.at(half), h != 0, box.locale);
    } else if (typed.halfSet) {
        typed.parts[half] = typed.halfBefore;
        typed.halfSet = false;
        typed.halfBefore.clear();
    }
    return leaves;
}

TypedDate withoutHistory(TypedDate t)
{
    // A kept state carries no history, or it would hold copies of the states before it. The run
    // ends too, so typing after an undo is a new change.
    t.back.clear();
    t.ahead.clear();
    t.run = false;
    return t;
}

} // namespace

KeyLeaves typeKey(const DateBox &box, TypedDate &typed, const DateKey &key)
{
    if (key.kind == DateKey::Undo || key.kind == DateKey::Redo) {
        std::vector<TypedDate> &from = key.kind == DateKey::Undo ? typed.back : typed.ahead;
        if (from.empty())
            return KeyLeaves::No;
        std::vector<TypedDate> &to = key.kind == DateKey::Undo ? typed.ahead : typed.back;
        // The present state goes to the other list, so that Redo can reverse an Undo and the other
        // way about.
        to.push_back(withoutHistory(typed));
        TypedDate then = from.back();
        from.pop_back();
        // Both lists move on to the restored state, whose own entry must already be out of them.
        then.back = std::move(typed.back);
        then.ahead = std::move(typed.ahead);
        typed = std::move(then);
        return KeyLeaves::No;
    }
    TypedDate was = withoutHistory(typed);
    KeyLeaves leaves = KeyLeaves::No;
    // The parts are compared once, after the whole paste, so it is taken back in one step. Line
    // breaks are not printable and are left out.
    if (key.kind == DateKey::Paste) {
        // As typed key by key, a Tab as a blank, what types nothing left out.
        for (const QChar c : key.text) {
            const QChar typedChar = c == QLatin1Char('\t') ? QLatin1Char(' ') : c;
            if (typedChar.isPrint())
                typeOne(box, typed, DateKey{DateKey::Text, QString(typedChar)});
        }
    } else {
        leaves = typeOne(box, typed, key);
    }
    if (leaves != KeyLeaves::No)
        return leaves;
    // A change is kept to be taken back; a run of characters typed is one, which a click, the focus
    // arriving or a move of the caret ends.
    const bool typing = key.kind == DateKey::Text && !(key.text.size() == 1 && kSeparators.contains(key.text));
    if (key.kind == DateKey::Click || key.kind == DateKey::DoubleClick || key.kind == DateKey::Arrive) {
        typed.run = false;
    } else if (typed.parts != was.parts) {
        // Typing 14-12 keeps two states: the separator moves the caret and ends the run, so an
        // undo takes back the month and the next one the day.
        if (!typing || !typed.run)
            typed.back.push_back(std::move(was));
        typed.ahead.clear();
        typed.run = typing;
    } else if (typed.caret != was.caret || typed.anchor != was.anchor) {
        typed.run = false;
    }
    return leaves;
}

int wheelNotches(int &rest, int turn)
{
    // A rest from the other direction would eat into the new turn.
    if ((turn > 0 && rest < 0) || (turn < 0 && rest > 0))
        rest = 0;
    // Part turns add up: a rest of 80 and a turn of 60 make 140, which gives one notch and leaves
    // 20. Backwards, -150 gives -1 and leaves -30.
    const int sum = rest + turn;
    rest = sum % 120;
    return sum / 120;
}

QDateTime readParts(const DateBox &box, const QStringList &parts)
{
    // A part the form lacks comes from the shown value, so a form without a year keeps the shown
    // year.
    const DateForm &f = box.form;
    const QDate was = box.shown.date();
    const QTime at = box.shown.time();
    const auto partOf = [&](TypedPart p) { return f.indexOf(p) >= 0 ? parts.at(f.indexOf(p)) : QString(); };
    // The order is day, month, year, hour, minute, AM/PM; the indexes used below depend on it.
    const bool has[] = {f.indexOf(TypedPart::Day) >= 0, f.indexOf(TypedPart::Month) >= 0, f.indexOf(TypedPart::Year) >= 0,
                        f.indexOf(TypedPart::Hour) >= 0, f.indexOf(TypedPart::Minute) >= 0, f.indexOf(TypedPart::AmPm) >= 0};
    const int day = has[0] ? numberOf(partOf(TypedPart::Day), 1, 2) : was.day();
    const int month = has[1] ? monthOf(partOf(TypedPart::Month), box.locale) : was.month();
    // With 2026 shown, 30 reads as 2030; in a birth date box whose today is in 2026 it becomes
    // 1930 below.
    int year = has[2] ? yearOf(partOf(TypedPart::Year), was.year()) : was.year();
    // A birth is never after today: two digits of a year to come name the century before.
    if (box.birthDate && numberOf(partOf(TypedPart::Year), 2, 2) >= 0 && QDate(year, month, day).isValid()
        && QDate(year, month, day) > box.today)
        year -= 100;
    // An unreadable year or month is 0 and an unreadable day -1; QDate itself refuses a date such
    // as 31 February.
    const QDate date = year && month && day > 0 ? QDate(year, month, day) : QDate();
    int hour = at.hour();
    // A date typed whole over the whole box leaves the time parts empty: the time is the box's.
    const bool noTime = partOf(TypedPart::Hour).isEmpty() && partOf(TypedPart::Minute).isEmpty() && partOf(TypedPart::AmPm).isEmpty();
    // The shown time stands when the time parts are empty together; an hour typed with its minutes
    // left empty is refused.
    if (has[3] && !noTime) {
        const int h = numberOf(partOf(TypedPart::Hour), 1, 2);
        // 12 AM gives 0, 12 PM 12 and 10 PM 22. An hour written the 24-hour way passes where its
        // half agrees, as 0 with AM or 22 with PM; 22 with AM gives -1, which makes the time
        // invalid.
        const int half = has[5] ? halfOf(partOf(TypedPart::AmPm), box.locale) : -1;
        if (!has[5])
            hour = h >= 0 && h <= 23 ? h : -1;
        else if (half >= 0 && h >= 1 && h <= 12)
            hour = h % 12 + 12 * half;
        else
            hour = (h == 0 && half == 0) || (h >= 13 && h <= 23 && half == 1) ? h : -1;
    }
    const int minute = has[4] && !noTime ? numberOf(partOf(TypedPart::Minute), 1, 2) : at.minute();
    // The seconds the box does not show stay while the time is the box's; a time typed is on its minute.
    const bool same = hour == at.hour() && minute == at.minute();
    const QTime time = hour >= 0 && minute >= 0 && minute <= 59 ? QTime(hour, minute, same ? at.second() : 0, same ? at.msec() : 0) : QTime();
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, box.shown.timeSpec());
}

QString typedDateRefusal(const QString &typed, const QString &boxForm)
{
    // An hour letter of either case in the form calls for the message about date and time.
    if (!boxForm.contains(QLatin1Char('h'), Qt::CaseInsensitive))
        return QStringLiteral("\"%1\" is not a date. Type the day into the day, as 14, the month into the month, as 12 or Dec, "
                              "the year into the year, as 2026 or 26; or the date whole, as 14-12, 14-12-2026, 14/12/2026 "
                              "or 14-Dec-2026.")
            .arg(typed.trimmed());
    // The example follows the box's own form: dd-MM-yyyy hh:mm AP shows 14-12-2026 10:30 PM.
    const QString asShown = QLocale::c().toString(QDateTime(QDate(2026, 12, 14), QTime(22, 30)), boxForm);
    // Both texts go in through one arg call, so that a %2 within the typed text is not itself
    // replaced.
    return QStringLiteral("\"%1\" is not a date and time. Type the day into the day, as 14, the month into the month, as 12 "
                          "or Dec, the year into the year, as 2026 or 26, the time into the hour, as 10, 10:30, 10:30 PM "
                          "or 22:30, the minutes into the minutes, as 30, AM or PM into AM/PM; or the date whole, as 14-12, "
                          "14-12-2026, 14/12/2026 or 14-Dec-2026, or the date and time as the box shows them, as %2.")
        .arg(typed.trimmed(), asShown);
}

// What clerks type into the parts of a date box showing 16-Dec-2026 (a date and time box 16-Dec-2026
// 04:41 PM), read once the box is left: the day, the day and month, the whole date in the
// separators and month spellings clerks use, typed from the day part as Tab brings the clerk there
// ("\t" a Tab); what is typed into another part; the times typed into the hour, the minutes and
// AM/PM. Then the keys that edit a part as a text box edits text, and a refusal names the forms the
// box takes.
#include "core/typeddate.h"
#include "testdb.h"

#include <QTest>

namespace {

// The moment nearly all expected values start from. A part the clerk doesn't touch keeps its piece
// of it: typing 14 into the day gives 14-Dec-2026, and typing 10 into the hour gives 10:41 PM.
const QDateTime kShown(QDate(2026, 12, 16), QTime(16, 41));
const QString kDateForm = QStringLiteral("dd-MMM-yyyy");
const QString kDateTimeForm = QStringLiteral("dd-MMM-yyyy hh:mm AP");

// Today is fixed at 17-Dec-2026, one day after the date shown, so the rule for dates of birth
// doesn't depend on the clock. The C locale makes the month names English on any machine.
DateBox boxOf(const QString &form, bool birth = false, const QDateTime &shown = kShown)
{
    return {DateForm::of(form), shown, QLocale::c(), birth, QDate(2026, 12, 17)};
}

// The box with `part` selected as Tab brings the clerk there.
TypedDate cameTo(const DateBox &box, TypedPart part)
{
    TypedDate t;
    t.parts = box.form.partsOf(box.shown, box.locale);
    // The caret goes to the start of the part and the anchor to its end, so the part is selected
    // with the caret in front. For the month of 16-Dec-2026 that is caret 3 and anchor 6, which
    // the key tests write as 16-|[Dec]-2026.
    const int at = box.form.indexOf(part);
    t.caret = box.form.startOf(t.parts, at);
    t.anchor = t.caret + int(t.parts.at(at).size());
    return t;
}

// The text typed key by key ("\t" Tab), then the box left: what it holds then, invalid when refused.
QDateTime typedThenLeft(const DateBox &box, TypedPart part, const QString &typed)
{
    TypedDate t = cameTo(box, part);
    for (const QChar c : typed) {
        // A Tab inside the box moves to the next part. One that would leave the box ends the
        // typing, and the rest of the text is dropped.
        if (c == QLatin1Char('\t')) {
            if (typeKey(box, t, {DateKey::Tab}) != KeyLeaves::No)
                break;
        } else {
            // One key event per character, as from a keyboard. This is why a separator in the
            // typed text moves on to the next part and doesn't end up as text inside the current
            // one.
            typeKey(box, t, {DateKey::Text, QString(c)});
        }
    }
    // Without a change the parts are not read at all and the box keeps what it showed. Otherwise
    // readParts decides, and an invalid result means the text was refused.
    return t.changed ? readParts(box, t.parts) : box.shown;
}

// Turns one word of a key script into a key event. The named keys come from the table, some words
// carry a position or a text behind a colon, and whatever remains is typed as text.
DateKey keyNamed(const QString &name)
{
    static const QHash<QString, DateKey::Kind> kinds{
        {"Backspace", DateKey::Backspace}, {"Delete", DateKey::Delete}, {"Left", DateKey::Left}, {"Right", DateKey::Right},
        {"Home", DateKey::Home}, {"End", DateKey::End}, {"Tab", DateKey::Tab}, {"Shift+Tab", DateKey::Backtab},
        {"Up", DateKey::Up}, {"Down", DateKey::Down}, {"Ctrl+A", DateKey::SelectAll}, {"Enter", DateKey::Enter},
        {"Ctrl+Left", DateKey::PartLeft}, {"Ctrl+Right", DateKey::PartRight}, {"Cut", DateKey::Cut}, {"Undo", DateKey::Undo},
        {"Redo", DateKey::Redo}};
    if (name == QLatin1String("Shift+Left"))
        return {DateKey::Left, {}, true};
    // Shift+ is cut off and the rest looked up, so Shift+Home becomes Home with the shift flag,
    // and Shift+Ctrl+Right becomes PartRight with it. Names already in the table are left out
    // first, because Shift+Tab is a key of its own there and not a Tab with shift.
    if (!kinds.contains(name) && name.startsWith(QLatin1String("Shift+")) && kinds.contains(name.mid(6)))
        return {kinds.value(name.mid(6)), {}, true};
    if (name == QLatin1String("Arrive"))
        return {DateKey::Arrive};
    // The first letter tells the two apart, C for Click and D for DoubleClick. The number behind
    // the colon is a position in the box's text: Click:4 lands inside Dec of 16-Dec-2026.
    if (name.startsWith(QLatin1String("Click:")) || name.startsWith(QLatin1String("DoubleClick:")))
        return {name.startsWith(QLatin1Char('C')) ? DateKey::Click : DateKey::DoubleClick, {}, false, name.section(QLatin1Char(':'), 1).toInt()};
    // A script is split at its blanks, so a pasted text writes them as underscores:
    // Paste:14_Nov_25 pastes "14 Nov 25".
    if (name.startsWith(QLatin1String("Paste:")))
        return {DateKey::Paste, name.mid(6).replace(QLatin1Char('_'), QLatin1Char(' '))};
    if (kinds.contains(name))
        return {kinds.value(name)};
    // A typed blank has to be spelled out for the same reason, since a real one would only
    // separate two words of the script.
    return {DateKey::Text, name == QLatin1String("blank") ? QStringLiteral(" ") : name};
}

} // namespace

// The tests need no window. They send key events to typeKey(), which changes a plain TypedDate,
// and let readParts() turn its parts into a date. The state in between can therefore be checked
// after any key, together with the caret and the selection.
class TestTypedDate : public QObject {
    Q_OBJECT
private slots:
    // Typed from the day of a date box, as Tab brings the clerk there.
    void reads_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");     // invalid: not read
        const QDate none;
        QTest::newRow("day") << "14" << QDate(2026, 12, 14);
        QTest::newRow("one-digit day") << "5" << QDate(2026, 12, 5);
        // The separator ends the day and selects the month, where 11 replaces Dec. The year was
        // not touched and stays 2026.
        QTest::newRow("day and month") << "14-11" << QDate(2026, 11, 14);
        QTest::newRow("day and month, slash") << "14/11" << QDate(2026, 11, 14);
        QTest::newRow("day and month name") << "14 nov" << QDate(2026, 11, 14);
        QTest::newRow("dashes") << "14-12-2025" << QDate(2025, 12, 14);
        QTest::newRow("slashes") << "14/12/2025" << QDate(2025, 12, 14);
        QTest::newRow("points") << "14.12.2025" << QDate(2025, 12, 14);
        QTest::newRow("short month name") << "14-Dec-2025" << QDate(2025, 12, 14);
        QTest::newRow("long month name") << "14 December 2025" << QDate(2025, 12, 14);
        QTest::newRow("month name in lower case") << "14-dec-2025" << QDate(2025, 12, 14);
        QTest::newRow("month name in capitals") << "14-DEC-2025" << QDate(2025, 12, 14);
        QTest::newRow("one digits") << "1-2-2027" << QDate(2027, 2, 1);
        // A blank goes to the next part: two before the day leave it in the year.
        QTest::newRow("blanks around") << "  15-12-2026 " << none;
        QTest::newRow("leap day") << "29-02-2028" << QDate(2028, 2, 29);
        // Every part is fine by itself here, but November has 30 days. The date is refused; it is
        // not moved to 30-Nov or 1-Dec.
        QTest::newRow("no such day") << "31-11-2026" << none;
        QTest::newRow("no leap day") << "29-02-2027" << none;
        QTest::newRow("day 0") << "0" << none;
        QTest::newRow("day 32") << "32" << none;
        QTest::newRow("month 13") << "14-13" << none;
        // A month name needs at least three letters. "de" is refused although no other English
        // month begins with it.
        QTest::newRow("two-letter month") << "14-de-2026" << none;
        QTest::newRow("unknown month name") << "14-Dek-2026" << none;
        QTest::newRow("two-digit year") << "14-12-26" << QDate(2026, 12, 14);
        // Typing starts in the day, so "2026" is taken as a day. The order of the parts is that of
        // the box and is not guessed from the digits.
        QTest::newRow("year first") << "2026-12-14" << none;
        // Without a separator nothing leaves the day, and all eight digits end up in it.
        QTest::newRow("digits run together") << "14122026" << none;
        // The year is the last part, so the third separator has nowhere to go and the 1 lands in
        // the year as well.
        QTest::newRow("four parts") << "14-12-2026-1" << none;
        QTest::newRow("word") << "today" << none;
        // Nothing typed, nothing read: the box keeps its date.
        QTest::newRow("empty") << "" << QDate(2026, 12, 16);
    }
    void reads()
    {
        QFETCH(QString, typed);
        QTEST(typedThenLeft(boxOf(kDateForm), TypedPart::Day, typed).date(), "date");
    }

    // Typed into a part of a date and time box showing 04:41 PM: what the other parts show stays.
    void readsTimes_data()
    {
        QTest::addColumn<TypedPart>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");     // invalid: not read
        const QTime none;
        // The box shows PM, and an hour from 1 to 12 is read in the half of the day shown: 10
        // becomes 22:41. The minutes stay at 41.
        QTest::newRow("hour: an hour") << TypedPart::Hour << "10" << QTime(22, 41);
        // An hour above 12 is read on the 24-hour clock, so 22 and 10 give the same time here.
        QTest::newRow("hour: an evening hour") << TypedPart::Hour << "22" << QTime(22, 41);
        QTest::newRow("hour: hour and minutes") << TypedPart::Hour << "10:30" << QTime(22, 30);
        QTest::newRow("hour: 24-hour clock") << TypedPart::Hour << "22:30" << QTime(22, 30);
        QTest::newRow("hour: AM") << TypedPart::Hour << "10:30 AM" << QTime(10, 30);
        QTest::newRow("hour: pm, lower case") << TypedPart::Hour << "10:30 pm" << QTime(22, 30);
        // The blank goes on to the minutes, which "PM" is not.
        QTest::newRow("hour: hour and PM") << TypedPart::Hour << "10 PM" << none;
        // 12 AM is the first hour of the day, so 12:05 AM is five past midnight, 00:05.
        QTest::newRow("hour: 12 AM") << TypedPart::Hour << "12:05 AM" << QTime(0, 5);
        QTest::newRow("hour: 12 PM") << TypedPart::Hour << "12 PM" << none;
        QTest::newRow("hour: 24") << TypedPart::Hour << "24" << none;
        QTest::newRow("hour: 13 PM") << TypedPart::Hour << "13 PM" << none;
        QTest::newRow("hour: 60 minutes") << TypedPart::Hour << "10:60" << none;
        QTest::newRow("hour: one-digit minutes") << TypedPart::Hour << "10:3" << QTime(22, 3);
        // The separators of a date also move on between the parts of a time. "14-12" typed into
        // the hour is 14 hours and 12 minutes.
        QTest::newRow("hour: a date") << TypedPart::Hour << "14-12" << QTime(14, 12);
        QTest::newRow("hour: AM alone") << TypedPart::Hour << "AM" << none;
        QTest::newRow("minutes: minutes") << TypedPart::Minute << "30" << QTime(16, 30);
        QTest::newRow("minutes: one digit") << TypedPart::Minute << "5" << QTime(16, 5);
        // The colon leaves the minutes for AM/PM, and 30 is neither of the two.
        QTest::newRow("minutes: a whole time") << TypedPart::Minute << "10:30" << none;
        QTest::newRow("minutes: 60") << TypedPart::Minute << "60" << none;
        QTest::newRow("AM/PM: AM") << TypedPart::AmPm << "AM" << QTime(4, 41);
        QTest::newRow("AM/PM: am") << TypedPart::AmPm << "am" << QTime(4, 41);
        QTest::newRow("AM/PM: PM") << TypedPart::AmPm << "PM" << QTime(16, 41);
        // One letter is enough, in either case, though a month needs three.
        QTest::newRow("AM/PM: A") << TypedPart::AmPm << "a" << QTime(4, 41);
        QTest::newRow("AM/PM: a whole time") << TypedPart::AmPm << "10:30 AM" << none;
        QTest::newRow("AM/PM: a word") << TypedPart::AmPm << "noon" << none;
        QTest::newRow("empty") << TypedPart::Hour << "" << QTime(16, 41);
    }
    void readsTimes()
    {
        QFETCH(TypedPart, part);
        QFETCH(QString, typed);
        QTEST(typedThenLeft(boxOf(kDateTimeForm), part, typed).time(), "time");
    }

    // Typed into a part of a box showing 16-Dec-2026 04:41 PM: the date boxes show "dd-MMM-yyyy",
    // the date and time boxes "dd-MMM-yyyy hh:mm AP".
    void readsParts_data()
    {
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<TypedPart>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDateTime>("when");     // invalid: not read
        using P = TypedPart;
        // Leaving out the time gives 16:41, the time the box shows, so a row states a time only
        // when the typing changes it.
        const auto at = [](int y, int m, int d, int h = 16, int min = 41) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
        const QDateTime none;
        QTest::newRow("day: the day") << false << P::Day << "12" << at(2026, 12, 12);
        QTest::newRow("day: the day and month") << false << P::Day << "12-11" << at(2026, 11, 12);
        QTest::newRow("day: a month name") << false << P::Day << "Nov" << none;
        QTest::newRow("day: a year") << false << P::Day << "2025" << none;
        // The number typed is the month already shown. The box has still changed, so this goes
        // through reading the parts and must come out as the same date.
        QTest::newRow("month: a number") << false << P::Month << "12" << at(2026, 12, 16);
        QTest::newRow("month: another number") << false << P::Month << "11" << at(2026, 11, 16);
        QTest::newRow("month: one digit") << false << P::Month << "3" << at(2026, 3, 16);
        QTest::newRow("month: a name") << false << P::Month << "Nov" << at(2026, 11, 16);
        QTest::newRow("month: a long name in capitals") << false << P::Month << "NOVEMBER" << at(2026, 11, 16);
        QTest::newRow("month: 13") << false << P::Month << "13" << none;
        QTest::newRow("month: two letters") << false << P::Month << "no" << none;
        // Typed from the month a whole date fills the month and the year: no month 14.
        QTest::newRow("month: a whole date") << false << P::Month << "14-11-2025" << none;
        QTest::newRow("month: the day and month") << false << P::Month << "14-11" << none;
        QTest::newRow("year: four digits") << false << P::Year << "2025" << at(2025, 12, 16);
        QTest::newRow("year: two digits") << false << P::Year << "25" << at(2025, 12, 16);
        // The nearest year ending in 80 is taken: 1980 is 46 years from 2026 and 2080 is 54. For
        // 30 it is 2030, only 4 years ahead.
        QTest::newRow("year: two digits of the last century") << false << P::Year << "80" << at(1980, 12, 16);
        QTest::newRow("year: two digits ahead") << false << P::Year << "30" << at(2030, 12, 16);
        QTest::newRow("year: three digits") << false << P::Year << "202" << none;
        // No part follows the year in a date box, so the slashes move nowhere and all the digits
        // gather in the year.
        QTest::newRow("year: a whole date") << false << P::Year << "14/11/2025" << none;
        QTest::newRow("hour: an hour in the afternoon") << true << P::Hour << "10" << at(2026, 12, 16, 22, 41);
        // 12 PM is noon, so the hour stays 12. Adding 12 hours, as for 10 PM, would give 24.
        QTest::newRow("hour: 12 in the afternoon") << true << P::Hour << "12" << at(2026, 12, 16, 12, 41);
        QTest::newRow("hour: an evening hour") << true << P::Hour << "22" << at(2026, 12, 16, 22, 41);
        QTest::newRow("hour: a time on the 24-hour clock") << true << P::Hour << "10:30" << at(2026, 12, 16, 22, 30);
        QTest::newRow("hour: a time with AM") << true << P::Hour << "10:30 AM" << at(2026, 12, 16, 10, 30);
        // 14 goes into the hour and 12 into the minutes, which would do as a time. It is 2026
        // landing in AM/PM that gets the whole refused.
        QTest::newRow("hour: a whole date") << true << P::Hour << "14-12-2026" << none;
        QTest::newRow("minutes: the minutes") << true << P::Minute << "30" << at(2026, 12, 16, 16, 30);
        QTest::newRow("AM/PM: AM") << true << P::AmPm << "AM" << at(2026, 12, 16, 4, 41);
        QTest::newRow("AM/PM: a day") << true << P::AmPm << "16" << none;
        QTest::newRow("AM/PM: a whole time") << true << P::AmPm << "10:30" << none;
        QTest::newRow("day of a date and time box: the day") << true << P::Day << "14" << at(2026, 12, 14);
        // A blank leads from the year to the hour just as a dash leads from the day to the month.
        // The 10:30 falls under the PM still shown and is read as 22:30.
        QTest::newRow("a date and a time") << true << P::Day << "16-12-2026 10:30" << at(2026, 12, 16, 22, 30);
    }
    void readsParts()
    {
        QFETCH(bool, withTime);
        QFETCH(TypedPart, part);
        QFETCH(QString, typed);
        QFETCH(QDateTime, when);
        const QDateTime got = typedThenLeft(boxOf(withTime ? kDateTimeForm : kDateForm), part, typed);
        // A date box shows no time but still holds one, and reading it must give that time back.
        // For date rows the expected value is thus the row's date at 16:41.
        QCOMPARE(got, withTime || !when.isValid() ? when : QDateTime(when.date(), kShown.time()));
    }

    // The keys that edit the parts, from a part as Tab brings the clerk there: the box's text and
    // caret after them, and what leaving then reads. "|" marks the caret, "[...]" the selection.
    void keys_data()
    {
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<TypedPart>("part");
        QTest::addColumn<QString>("keys");
        // A part shows exactly what was typed until it is stepped or undone: 5 stays "5" and does
        // not become "05". The separators belong to the form and stand even between empty parts.
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QDateTime>("when");     // invalid: refused
        using P = TypedPart;
        const auto at = [](int y, int m, int d, int h = 16, int min = 41) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
        QTest::newRow("after the day, Backspace, 5") << false << P::Day << "Right Backspace 5" << "15|-Dec-2026" << at(2026, 12, 15);
        QTest::newRow("before its last digit, Delete, 5") << false << P::Day << "Right Left Delete 5" << "15|-Dec-2026" << at(2026, 12, 15);
        QTest::newRow("the year, Backspace, 5") << false << P::Year << "Right Backspace 5" << "16-Dec-2025|" << at(2025, 12, 16);
        // Left puts the caret before Dec. The first Backspace only crosses the dash, and the
        // second removes the 6 of 16.
        QTest::newRow("Backspace over a separator removes nothing") << false << P::Month << "Left Backspace Backspace"
                                                                   << "1|-Dec-2026" << at(2026, 12, 1);
        // The first Delete crosses the dash, the second removes the D. "ec" is no month, so
        // leaving is refused.
        QTest::newRow("Delete over a separator removes nothing") << false << P::Day << "Right Delete Delete" << "16-|ec-2026" << QDateTime();
        // End selects the year and Right drops the selection at its end, position 11. Six steps
        // back reach position 5, which selects "c-2026". The 9 replaces the c and empties the
        // year, but the dash between them stays.
        QTest::newRow("typing over a selection across parts")
            << false << P::Day << "End Right Shift+Left Shift+Left Shift+Left Shift+Left Shift+Left Shift+Left 9" << "16-De9|-" << QDateTime();
        QTest::newRow("Home chooses the first part") << false << P::Year << "Home 5" << "5|-Dec-2026" << at(2026, 12, 5);
        QTest::newRow("End chooses the last part") << false << P::Day << "End 2 5" << "16-Dec-25|" << at(2025, 12, 16);
        // The selection runs from the end of Dec back to the start of the box. The 9 takes the
        // day's place and the month is left empty, so the date is refused.
        QTest::newRow("Shift+Home stretches the selection") << false << P::Month << "Right Shift+Home 9" << "9|--2026" << QDateTime();
        QTest::newRow("Ctrl+Right chooses the next part") << false << P::Day << "3 Ctrl+Right Ctrl+Right" << "3-Dec-|[2026]" << at(2026, 12, 3);
        QTest::newRow("Ctrl+Right in the last part chooses it") << false << P::Year << "Ctrl+Right" << "16-Dec-|[2026]" << at(2026, 12, 16);
        QTest::newRow("Ctrl+Right, then typing replaces the part") << false << P::Day << "3 1 Ctrl+Right 1 1" << "31-11|-2026" << QDateTime();
        // From a caret without a selection the first Ctrl+Left selects the year the caret is in.
        // It takes the second to reach the month.
        QTest::newRow("Ctrl+Left chooses the part, then the one before") << false << P::Year << "Right Ctrl+Left Ctrl+Left"
                                                                         << "16-|[Dec]-2026" << at(2026, 12, 16);
        QTest::newRow("Shift+Ctrl+Right selects to the next part") << false << P::Day << "Right Right Shift+Ctrl+Right 1 1"
                                                                   << "16-11|-2026" << at(2026, 11, 16);
        // A click chooses its part whole, or puts the caret where the clerk is editing already; it
        // and the focus arriving end a run of typing.
        QTest::newRow("a click chooses the part") << false << P::Day << "Click:4 1 1" << "16-11|-2026" << at(2026, 11, 16);
        // The click falls in the day that was just typed, so the caret goes between 1 and 5 and
        // the next 1 is inserted there. The day becomes 115 and is refused.
        QTest::newRow("a click where the clerk typed puts the caret") << false << P::Day << "1 5 Click:1 1" << "11|5-Dec-2026" << QDateTime();
        // The first click selects the whole day, as the clerk was not editing it yet. The second
        // sets the caret after the 1, so Delete removes the 6.
        QTest::newRow("a click where the clerk clicked puts the caret") << false << P::Day << "Click:1 Click:1 Delete 5" << "15|-Dec-2026"
                                                                        << at(2026, 12, 15);
        // Going away and back selects the day anew and ends the editing there. The click then
        // selects the whole part, and 2 replaces 15.
        QTest::newRow("a click after Tab chooses the part") << false << P::Day << "1 5 Tab Shift+Tab Click:1 2" << "2|-Dec-2026"
                                                           << at(2026, 12, 2);
        QTest::newRow("a click after the focus arrives chooses the part") << false << P::Day << "1 5 Arrive Click:1 2" << "2|-Dec-2026"
                                                                          << at(2026, 12, 2);
        QTest::newRow("a double-click chooses the part") << false << P::Day << "1 5 DoubleClick:1 2" << "2|-Dec-2026" << at(2026, 12, 2);
        // The click splits the typing into two runs, and Undo takes back just the second. The
        // month returns selected, as it was after the click, and the 15 stays.
        QTest::newRow("a click ends a run of typing") << false << P::Day << "1 5 Click:4 1 1 Undo" << "15-|[Dec]-2026" << at(2026, 12, 15);
        QTest::newRow("a click inside the run's part ends it") << false << P::Day << "1 5 Click:1 1 Undo" << "1|5-Dec-2026" << at(2026, 12, 15);
        QTest::newRow("a double-click ends a run of typing") << false << P::Day << "1 5 DoubleClick:4 1 1 Undo" << "15-|[Dec]-2026"
                                                            << at(2026, 12, 15);
        QTest::newRow("the focus arriving ends a run of typing") << false << P::Day << "1 Arrive 5 Undo" << "1|-Dec-2026" << at(2026, 12, 1);
        QTest::newRow("a cut empties the selection") << false << P::Month << "Cut 1 1" << "16-11|-2026" << at(2026, 11, 16);
        QTest::newRow("a cut without a selection cuts nothing") << false << P::Month << "Right Cut" << "16-Dec|-2026" << at(2026, 12, 16);
        // Pasted text goes the way of typed text: the dash inside it moves on, so 5 fills the day
        // and 11 the month.
        QTest::newRow("a paste types its text") << false << P::Day << "Paste:5-11" << "5-11|-2026" << at(2026, 11, 5);
        QTest::newRow("a paste's blank goes on") << false << P::Day << "Paste:14_Nov_25" << "14-Nov-25|" << at(2025, 11, 14);
        QTest::newRow("Undo takes back a run of typing") << false << P::Day << "1 4 Undo" << "|[16]-Dec-2026" << at(2026, 12, 16);
        QTest::newRow("Undo, part by part") << false << P::Day << "1 4 Tab 1 1 Undo" << "14-|[Dec]-2026" << at(2026, 12, 14);
        // The first Undo brings Dec back and the second 16. Redo returns to the state the second
        // Undo left, with the month selected by the Tab, and not to the caret right behind the 14.
        QTest::newRow("Undo twice, Redo") << false << P::Day << "1 4 Tab 1 1 Undo Undo Redo" << "14-|[Dec]-2026" << at(2026, 12, 14);
        // There is one change to take back. The second Undo finds nothing more and must leave the
        // box as it is, with the caret where it stood before the Backspace.
        QTest::newRow("Undo back to the date shown, no further") << false << P::Day << "Right Backspace Undo Undo" << "16|-Dec-2026"
                                                                 << at(2026, 12, 16);
        // Typing 2 after the Undo starts a new line of changes, so the 1 that was undone can't
        // return.
        QTest::newRow("a change after Undo: no Redo") << false << P::Day << "1 Undo 2 Redo" << "2|-Dec-2026" << at(2026, 12, 2);
        QTest::newRow("Undo takes back a paste whole") << false << P::Day << "Paste:5-11 Undo" << "|[16]-Dec-2026" << at(2026, 12, 16);
        QTest::newRow("Undo takes back a step") << false << P::Day << "Up Undo" << "|[16]-Dec-2026" << at(2026, 12, 16);
        QTest::newRow("Ctrl+A and the box's own form") << false << P::Month << "Ctrl+A 1 4 - D e c - 2 0 2 5" << "14-Dec-2025|"
                                                       << at(2025, 12, 14);
        // Typing over the whole box empties all its parts. The month and the year are then missing
        // and are not filled in from the date shown, unlike when the day alone is replaced.
        QTest::newRow("Ctrl+A and the day alone") << false << P::Day << "Ctrl+A 1 4" << "14|--" << QDateTime();
        QTest::newRow("a separator goes to the next part") << false << P::Day << "3 / 1" << "3-1|-2026" << at(2026, 1, 3);
        QTest::newRow("Shift+Tab to the part before") << false << P::Year << "Shift+Tab 5" << "16-5|-2026" << at(2026, 5, 16);
        QTest::newRow("a separator in the last part") << false << P::Year << "- 2" << "16-Dec-2|" << QDateTime();
        QTest::newRow("a day the month has not, part by part") << false << P::Day << "3 1 Tab 1 1" << "31-11|-2026" << QDateTime();
        QTest::newRow("the day stepped up") << false << P::Day << "Up" << "|[17]-Dec-2026" << at(2026, 12, 17);
        // Stepping turns round within the part: after 31 comes 01, while the month stays Dec. In
        // the same way Dec is followed by Jan of the same year.
        QTest::newRow("the day stepped round") << false << P::Day << "3 1 Up" << "|[01]-Dec-2026" << at(2026, 12, 1);
        QTest::newRow("the month stepped round") << false << P::Month << "Up" << "16-|[Jan]-2026" << at(2026, 1, 16);
        // Stepping starts from what was typed, here month 3, and writes the result in the box's
        // own form, Feb and not 2.
        QTest::newRow("a typed month stepped") << false << P::Month << "3 Down" << "16-|[Feb]-2026" << at(2026, 2, 16);
        QTest::newRow("12 with AM is midnight") << true << P::Hour << "1 2 Tab 0 0 Tab A" << "16-Dec-2026 12:00 A|" << at(2026, 12, 16, 0, 0);
        QTest::newRow("12 with PM is noon") << true << P::Hour << "1 2 : 0 0" << "16-Dec-2026 12:00| PM" << at(2026, 12, 16, 12, 0);
        // 13 can only be an afternoon hour, so the A typed before gives way to PM. The hour stays
        // "13" as typed and is read as 13:41.
        QTest::newRow("an hour of 13 to 23 sets PM") << true << P::AmPm << "A Shift+Tab Shift+Tab 1 3" << "16-Dec-2026 13|:41 PM"
                                                    << at(2026, 12, 16, 13, 41);
        QTest::newRow("an hour of 0 sets AM") << true << P::Hour << "0" << "16-Dec-2026 0|:41 AM" << at(2026, 12, 16, 0, 41);
        // Here the A is typed after the 13 and stays. The two contradict each other, so the time
        // is refused; neither of them wins.
        QTest::newRow("13 with AM is no time") << true << P::Hour << "1 3 Tab Tab A" << "16-Dec-2026 13:41 A|" << QDateTime();
        QTest::newRow("the hour stepped round") << true << P::Hour << "1 2 Up" << "16-Dec-2026 |[01]:41 PM" << at(2026, 12, 16, 13, 41);
        QTest::newRow("AM/PM stepped") << true << P::AmPm << "Down" << "16-Dec-2026 04:41 |[AM]" << at(2026, 12, 16, 4, 41);
        // One step from 11 PM crosses into the other half of the day and AM/PM changes with it.
        // The date doesn't move: the result is 00:41 on the same 16-Dec.
        QTest::newRow("11 PM stepped up: 12 AM") << true << P::Hour << "1 1 Up" << "16-Dec-2026 |[12]:41 AM" << at(2026, 12, 16, 0, 41);
        QTest::newRow("12 PM stepped down: 11 AM") << true << P::Hour << "1 2 Down" << "16-Dec-2026 |[11]:41 AM" << at(2026, 12, 16, 11, 41);
        // 15 is 3 PM, so a step up gives 4 PM, written 04 as on the 12-hour clock.
        QTest::newRow("an evening hour stepped keeps PM") << true << P::Hour << "1 5 Up" << "16-Dec-2026 |[04]:41 PM" << at(2026, 12, 16, 16, 41);
        // The 0 alone sets AM, as a row above shows. Once the 7 follows, the hour is 07 and fits
        // either half, so the PM shown before has to come back: 19:41.
        QTest::newRow("07 into a PM box keeps PM") << true << P::Hour << "0 7" << "16-Dec-2026 07|:41 PM" << at(2026, 12, 16, 19, 41);
        QTest::newRow("an hour set AM, the clerk's PM back after") << true << P::Hour << "0 Backspace 9" << "16-Dec-2026 9|:41 PM"
                                                                   << at(2026, 12, 16, 21, 41);
        // The 13 had set PM by itself, but the A came from the clerk. An hour of 1 fits both
        // halves, so the clerk's A holds and the time is 01:41.
        QTest::newRow("AM typed after 13 stays the clerk's") << true << P::Hour << "1 3 Tab Tab A Shift+Tab Shift+Tab 1"
                                                            << "16-Dec-2026 1|:41 A" << at(2026, 12, 16, 1, 41);
        // The hour, minutes and AM/PM are all empty here, and then the time the box showed is
        // kept. An empty month or year would be refused instead.
        QTest::newRow("Ctrl+A and a whole date: the box's time") << true << P::Day << "Ctrl+A 1 5 - 1 2 - 2 0 2 6"
                                                                 << "15-12-2026| : " << at(2026, 12, 15, 16, 41);
        // Once the hour is filled, the empty minutes and AM/PM are no longer taken from the time
        // shown, and the entry is refused.
        QTest::newRow("Ctrl+A and the hour alone: no time") << true << P::Day << "Ctrl+A 1 5 - 1 2 - 2 0 2 6 blank 9" << "15-12-2026 9|: "
                                                            << QDateTime();
    }
    void keys()
    {
        QFETCH(bool, withTime);
        QFETCH(TypedPart, part);
        QFETCH(QString, keys);
        const DateBox box = boxOf(withTime ? kDateTimeForm : kDateForm);
        TypedDate t = cameTo(box, part);
        // None of the keys in a script may leave the box, so a Tab or Shift+Tab too many fails at
        // that key.
        for (const QString &k : keys.split(QLatin1Char(' ')))
            QCOMPARE(typeKey(box, t, keyNamed(k)), KeyLeaves::No);
        QString shows = box.form.text(t.parts);
        if (t.caret == t.anchor) {
            shows.insert(t.caret, QLatin1Char('|'));
        } else {
            // The marks go in from the back, so an insertion doesn't shift the places still to be
            // filled. With the caret behind the selection, both brackets stand before it and move
            // it by 2; with the caret in front, nothing does.
            shows.insert(qMax(t.caret, t.anchor), QLatin1Char(']'));
            shows.insert(qMin(t.caret, t.anchor), QLatin1Char('['));
            shows.insert(t.caret < t.anchor ? t.caret : t.caret + 2, QLatin1Char('|'));
        }
        QTEST(shows, "shows");
        // Enter leaves the box even when the parts can't be read. The refusal comes from
        // readParts() afterwards and not from the key.
        QCOMPARE(typeKey(box, t, {DateKey::Enter}), KeyLeaves::Forwards);
        QFETCH(QDateTime, when);
        QCOMPARE(readParts(box, t.parts), withTime || !when.isValid() ? when : QDateTime(when.date(), kShown.time()));
    }

    // A year of two digits is the one nearest the year the box shows; in a date of birth never one
    // still to come (today 17-Dec-2026).
    void twoDigitYears_data()
    {
        QTest::addColumn<bool>("birth");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        // By distance 2029 would win, 49 years from 1980 against 51 for 1929. It lies after today,
        // so a date of birth takes 1929; the same typing in an ordinary date, further down, gives
        // 2029.
        QTest::newRow("birth: 29 over 1980") << true << QDate(1980, 1, 1) << "1-Jan-29" << QDate(1929, 1, 1);
        QTest::newRow("birth: this year, before today") << true << QDate(1980, 1, 1) << "16-Dec-26" << QDate(2026, 12, 16);
        // The whole date is held against today and not just its year: 16-Dec-26 has passed and
        // stays 2026, while 31-Dec-26 is still to come and goes back to 1926.
        QTest::newRow("birth: this year, after today") << true << QDate(1980, 1, 1) << "31-Dec-26" << QDate(1926, 12, 31);
        QTest::newRow("birth: 90 over 1980") << true << QDate(1980, 1, 1) << "1-Jan-90" << QDate(1990, 1, 1);
        // The rule covers years of two digits. A year typed in full is taken as it is, even one
        // still to come.
        QTest::newRow("birth: four digits as typed") << true << QDate(1980, 1, 1) << "1-Jan-2029" << QDate(2029, 1, 1);
        QTest::newRow("a date: 29 over 1980") << false << QDate(1980, 1, 1) << "1-Jan-29" << QDate(2029, 1, 1);
        // 1976 and 2076 are both 50 years from 2026, and the tie goes to the later one. With 77
        // the distances are 49 and 51, and 1977 wins.
        QTest::newRow("a date: 76 over 2026, 50 years ahead") << false << QDate(2026, 1, 1) << "1-Jan-76" << QDate(2076, 1, 1);
        QTest::newRow("a date: 75 over 2026") << false << QDate(2026, 1, 1) << "1-Jan-75" << QDate(2075, 1, 1);
        QTest::newRow("a date: 77 over 2026") << false << QDate(2026, 1, 1) << "1-Jan-77" << QDate(1977, 1, 1);
    }
    void twoDigitYears()
    {
        QFETCH(bool, birth);
        QFETCH(QDate, shown);
        QFETCH(QString, typed);
        const DateBox box = boxOf(kDateForm, birth, QDateTime(shown, QTime()));
        QTEST(typedThenLeft(box, TypedPart::Day, typed).date(), "date");
    }

    // The wheel's turns one after the other (eighths of a degree, up positive) and the notches each
    // steps: once per whole notch of 120 added up, the rest kept until the turn goes the other way.
    void wheelNotches_data()
    {
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<QList<int>>("notches");
        QTest::newRow("a notch up, a notch down") << QList<int>{120, -120} << QList<int>{1, -1};
        QTest::newRow("a fine wheel's notch, 4 x 30") << QList<int>{30, 30, 30, 30} << QList<int>{0, 0, 0, 1};
        QTest::newRow("a touchpad's stroke, 8 x 15") << QList<int>{15, 15, 15, 15, 15, 15, 15, 15} << QList<int>{0, 0, 0, 0, 0, 0, 0, 1};
        // The sum passes a notch twice: -150 at the third turn gives one step and leaves -30, and
        // the next two turns bring it to -130, one more step with -10 left.
        QTest::newRow("down by 50s") << QList<int>{-50, -50, -50, -50, -50} << QList<int>{0, 0, -1, 0, -1};
        // A turn of 0 has no direction, so it must not clear the 60 gathered before it.
        QTest::newRow("no turn, a stroke's end") << QList<int>{0, 60, 0, 60} << QList<int>{0, 0, 0, 1};
        QTest::newRow("two notches at once") << QList<int>{240, -360} << QList<int>{2, -3};
        // The 90 is dropped when the turn goes down, so two turns of -60 make a full notch. If it
        // were kept, the sum would be -30 by then and nothing would step.
        QTest::newRow("the other way starts again") << QList<int>{90, -60, -60, 90} << QList<int>{0, 0, -1, 0};
    }
    void wheelNotches()
    {
        QFETCH(QList<int>, turns);
        // What is left of a notch lives here, outside the function: each call takes it, changes it
        // and leaves it for the next turn.
        int rest = 0;
        QList<int> notches;
        // Inside the loop the :: is needed because this test has the same name as the function
        // under test and would hide it.
        for (const int turn : std::as_const(turns))
            notches << ::wheelNotches(rest, turn);
        QTEST(notches, "notches");
    }

    // A refusal names the forms of every part the box shows and of the date typed whole.
    void refusalNamesTheForms_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("notNamed");
        // The text is quoted without the blanks around it, though the test passes it in with them.
        // The other entries are pieces the message must contain, in whatever order.
        const QStringList dateForms{"\"31-13\" is not a date", "as 14,", "as 12 or Dec", "as 2026 or 26", "14-12-2026", "14-Dec-2026"};
        // A box without a time must not mention the forms of one, since the clerk can't type them
        // there.
        QTest::newRow("date") << "dd-MMM-yyyy" << dateForms << QStringList{"10:30", "AM"};
        QTest::newRow("date and time")
            << "dd-MMM-yyyy hh:mm AP"
            << dateForms + QStringList{"10:30 PM or 22:30", "as 30", "AM or PM", "as 14-Dec-2026 10:30 PM."} << QStringList{};
    }
    void refusalNamesTheForms()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, named);
        QFETCH(QStringList, notNamed);
        const QString said = typedDateRefusal(QStringLiteral(" 31-13 "), form);
        for (const QString &n : std::as_const(named))
            QVERIFY2(said.contains(n), qPrintable(n + " in: " + said));
        for (const QString &n : std::as_const(notNamed))
            QVERIFY2(!said.contains(n), qPrintable(n + " in: " + said));
    }
};

MARLO_TEST_GUILESS_MAIN(TestTypedDate)
#include "tst_typeddate.moc"

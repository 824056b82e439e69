#pragma once
// What a clerk types into a date box, read as a date. Clerks type the day first: the day alone
// ("14": that day of the box's month), the day and the month ("14-12", "14 Dec": of the box's
// year), or the whole date ("14-12-2026", "14/12/2026", "14.12.2026", "14-Dec-2026",
// "14 December 2026"); "-", "/", "." and blanks separate, a month may be its number or its
// English name (three letters or more, in any case), a year has four digits. Anything else, or a
// day the month does not have, is no date.
//
// A time is typed into a time part of a box: into the hour the time whole, on the 24-hour clock
// unless AM or PM follows ("10:30", "22:30", "10:30 PM", "10 pm"), or the hour alone ("10" is 10:00;
// in a box showing AM or PM, of the half of the day it shows); into the minutes the minutes
// alone ("30") or the time whole; into the AM/PM part "AM" or "PM" (or "A", "P") or the time whole
// (with its minutes or its AM or PM). What the text leaves out is the box's.
//
// What is typed into a part of a box is that part: a day into the day, a month by number or name
// into the month, a year of four digits or two into the year, an hour, minutes or AM/PM into
// theirs. A date of more than one part ("14-12", "14-12-2026") is the date wherever it is typed.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

enum class TypedPart { Day, Month, Year, Hour, Minute, AmPm };

// The date typed, `around` giving the month and year left out; an invalid date when the text
// cannot be read. `partsGiven`, when asked, gets how many parts the text gave (1 the day, 2 the
// month too, 3 the year too).
QDate readTypedDate(const QString &typed, const QDate &around, int *partsGiven = nullptr);

// The time typed into `part` (Hour, Minute or AmPm) of a box showing `around`; an invalid time
// when the text cannot be read. `twelveHour`: the box shows AM or PM. `lastGiven`, when asked,
// gets the part the text gave last, `whole` whether it gave more than that one part.
QTime readTypedTime(const QString &typed, const QTime &around, TypedPart part, bool twelveHour = false,
                    TypedPart *lastGiven = nullptr, bool *whole = nullptr);

struct TypedReading {
    QDateTime when;                      // invalid: the text cannot be read
    TypedPart last = TypedPart::Day;     // the part the text gave last
    bool whole = false;                  // it gave more than the part it was typed into
};

// The text typed into `part` of a box showing `shown` under the display format `boxForm`.
TypedReading readTyped(const QString &typed, const QDateTime &shown, TypedPart part, const QString &boxForm);

// The refusal of a text that is no date, in the clerk's words, naming the forms a box under
// `boxForm` takes (its time forms too when it shows a time).
QString typedDateRefusal(const QString &typed, const QString &boxForm = QStringLiteral("dd-MMM-yyyy"));

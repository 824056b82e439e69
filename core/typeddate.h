#pragma once
// What a clerk types into a date box, read as a date. Clerks type the day first: the day alone
// ("14": that day of the box's month), the day and the month ("14-12", "14 Dec": of the box's
// year), or the whole date ("14-12-2026", "14/12/2026", "14.12.2026", "14-Dec-2026",
// "14 December 2026"); "-", "/", "." and blanks separate, a month may be its number or its
// English name (three letters or more, in any case), a year has four digits. Anything else, or a
// day the month does not have, is no date.
//
// A time is typed into a time part of a box: into the hour the time whole, on the 24-hour clock
// unless AM or PM follows ("10" is 10:00, "10:30", "22:30", "10:30 PM", "10 pm"); into the minutes
// the minutes alone ("30") or the time whole; into the AM/PM part "AM" or "PM" (or "A", "P") or
// the time whole. What the text leaves out is the box's.
#include <QDate>
#include <QString>
#include <QTime>

// The date typed, `around` giving the month and year left out; an invalid date when the text
// cannot be read. `partsGiven`, when asked, gets how many parts the text gave (1 the day, 2 the
// month too, 3 the year too).
QDate readTypedDate(const QString &typed, const QDate &around, int *partsGiven = nullptr);

// The refusal of a text that is no date, in the clerk's words.
QString typedDateRefusal(const QString &typed);

enum class TimePart { Hour, Minute, AmPm };

// The time typed into `part` of a box showing `around`; an invalid time when the text cannot be
// read. `lastGiven`, when asked, gets the part the text gave last.
QTime readTypedTime(const QString &typed, const QTime &around, TimePart part, TimePart *lastGiven = nullptr);

// The refusal of a text that is no time, in the clerk's words.
QString typedTimeRefusal(const QString &typed);

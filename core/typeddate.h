#pragma once
// What a clerk types into a date box, read as a date. Clerks type the day first: the day alone
// ("14": that day of the box's month), the day and the month ("14-12", "14 Dec": of the box's
// year), or the whole date ("14-12-2026", "14/12/2026", "14.12.2026", "14-Dec-2026",
// "14 December 2026"); "-", "/", "." and blanks separate, a month may be its number or its
// English name (three letters or more), a year has four digits. Anything else, or a day the month
// does not have, is no date.
#include <QDate>
#include <QString>

// The date typed, `around` giving the month and year left out; an invalid date when the text
// cannot be read.
QDate readTypedDate(const QString &typed, const QDate &around);

// The refusal of a text that is no date, in the clerk's words.
QString typedDateRefusal(const QString &typed);

#pragma once
// Moving a data window between the records of its base query. The window owns the state and
// hands it in on every call; the navigator keeps nothing between calls.
#include "recordset.h"

#include <QString>

namespace db { class Connection; }

// What a data window holds about its position among the records of its base query.
struct NavState {
    QString BaseSQL;            // the window's own SELECT (program text, never typed text)
    QString FilterSQL;          // a SELECT of keys restricting the base query; empty in every window
    Recordset Rs;               // the chosen record (one row, or none)
    qint64 RecNo = 0;           // 1-based rank of CurID in ascending key order
    qint64 MaxID = 0;           // highest and lowest key of the (filtered) base query
    qint64 MinID = 0;
    qint64 CurID = 0;           // key of the record in Rs
    qint64 FilteredCount = 0;   // rows of the (filtered) base query
    qint64 TotalCount = 0;      // rows of the base table under the base query's own WHERE
    bool CountsPending = false; // the record is shown; RecNo and the counts wait for CountRecords
    bool AnyRecord = false;     // the (filtered) base query has rows (known without counting)
};

namespace nav {
// The modes besides a key value.
enum Mode : qint64 { Newest = 0, First = -1, Previous = -2, Next = -3, Last = -4 };
}

// Finds the WHERE clause of the query itself (not one of a sub-select): " WHERE " with a blank on
// both sides, in any letter case, followed by as many "(" as ")". On success `where` receives the
// text from the blank before the keyword to the end, keeping its letter case.
bool FindTopLevelWhere(const QString &sql, QString &where);

// Whether NavigateRecord counts at once, or leaves RecNo and the counts to CountRecords so that
// a window shows its record first and fills its position text a moment later.
enum class NavCounts { Now, Later };

// Positions `s` on the record chosen by `mode` (0 newest, -1 first, -2 previous, -3 next, -4 last,
// any other value: that key). Previous at the first record and Next at the last change nothing
// and return false; the caller shows NavigationEndText(mode) when a person is waiting (the
// navigator itself shows nothing). Statement errors propagate as db::Error.
bool NavigateRecord(NavState &s, const QString &table, const QString &keyField, qint64 mode);
bool NavigateRecord(db::Connection &c, NavState &s, const QString &table, const QString &keyField, qint64 mode,
                    NavCounts counts = NavCounts::Now);
// Fills TotalCount, FilteredCount and RecNo of the record `s` stands on (one count when the two
// counts are the same query) and clears CountsPending.
void CountRecords(db::Connection &c, NavState &s, const QString &table, const QString &keyField);
// "You are at the First Record..." for Previous, "You are at the Last Record..." for Next.
QString NavigationEndText(qint64 mode);

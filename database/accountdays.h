#pragma once
// The AccountDays table: each account's debits and credits by session and day, and AccountMonths:
// the same by month. The document store adds a document's sums to both when it writes its lines
// and takes them away before it replaces or deletes them, in the same transaction; the upgrade and
// a restore build the days from the lines and the months from the days.
#include "db.h"
#include "decimal.h"

#include <QList>
#include <QString>

namespace schema {

struct DayTotal {
    qint32 session = 0;
    qint64 accountNo = 0;
    QString day;            // as stored: "yyyy-MM-dd 00:00:00"
    Decimal debit, credit;
    qint64 lines = 0;
};

// The sums of one document's stored lines by session, account and day (lines without an account
// count nowhere). With `lockFirst` the document's row is locked before its lines are read (on
// PostgreSQL), so that two desks changing the same document take away what the other wrote.
QList<DayTotal> documentDayTotals(db::Connection &c, qint64 voucherId, bool lockFirst);

// The same for the lines meeting `condition` (" AND ..." on d and v).
QList<DayTotal> dayTotalsOfLines(db::Connection &c, const QString &condition, const QVariantList &binds);

// Adds `plus` and takes away `minus` (days, then months), keys in order, so that desks writing at
// once lock the rows in the same order and never wait for each other in a circle.
void addDayTotals(db::Connection &c, const QList<DayTotal> &plus, const QList<DayTotal> &minus = {});

// The same as data-changing WITH parts named "d" and "m" that run only after the part `after` has
// given its row (PostgreSQL), so that it goes to the server with the statement that part belongs
// to; its values are appended to `params`. Empty when nothing changes or there are too many rows
// for one statement: then addDayTotals writes them.
QString dayTotalsPart(const QList<DayTotal> &plus, const QString &after, QVariantList *params);

// Builds both tables again from the lines: all of them, or only the rows of `accounts`.
void rebuildAccountDays(db::Connection &c);
void rebuildAccountDays(db::Connection &c, const QList<qint64> &accounts);

// The statement behind the rebuild: the lines' sums as AccountDays holds them (SessionID,
// AccountNo, VoucherDay as text, Debit, Credit, LineCount), for lines meeting `condition` (" AND ..." on d and v).
QString accountDaysOfLines(const db::Connection &c, const QString &condition = {});

} // namespace schema

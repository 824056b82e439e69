#pragma once
// The numbers the program hands out as the highest given plus one (employee codes, account
// numbers under a heading, the codes of rooms, receipt types, sessions, groups, items and areas)
// follow the highest number ever given in their series, not the highest a row holds now: a
// number a deleted row had is not given again, so a desk or a window that still holds it never
// reaches another row by it. NumberMarks keeps the highest given per series; the rows themselves
// count too, so a number typed by hand or written before the marks existed is never given either.
// Document numbers are not among them (they keep their own numbering).
#include "db.h"

#include <QList>
#include <QString>

namespace numbers {

// One series, or one per value of `scopeColumn` (the accounts under each heading).
struct Family {
    QString name;
    QString table, column;
    QString where;          // the rows that count in it (program text over the table's columns); empty: all
    QString scopeColumn;    // empty: one series
};
const QList<Family> &families();
// The family of that name; throws db::Error for a name the program does not know.
const Family &family(const QString &name);
// The family the column of the table follows when every row counts (nullptr: none).
const Family *familyOf(const QString &table, const QString &column);

inline const QString kEmployeeCodes = QStringLiteral("Employees.EmployeeCode");
inline const QString kAccountsUnder = QStringLiteral("Accounts.AccountNo under");
// The same within the numbers a heading's digits leave for its customers or suppliers
// (parties::numberRange): its mark stays in that range when a number typed under the heading
// lies beyond it.
inline const QString kAccountsInRange = QStringLiteral("Accounts.AccountNo in the heading's range");
inline const QString kGroupCodes = QStringLiteral("Groups.GroupCode");
inline const QString kItemGroupCodes = QStringLiteral("Groups.GroupCode of item groups");
inline const QString kItemCodes = QStringLiteral("Items.ItemCode of item groups");

// The highest number given in the series (of the scope's value, for a family kept per scope):
// the mark or the highest its rows hold now, whichever is higher; 0 when none was ever given.
qint64 highestGiven(db::Connection &c, const Family &f, const QVariant &scope = {});
// The same inside a writing transaction, holding the series until the commit: another desk
// taking a number of it waits, then finds this one's.
//
// One lock order for every write that gives a number or moves a mark, so that no two desks wait
// for each other in a circle:
//   1. the series: its table's turn (Connection::lockForTransaction of the family's table; for
//      accounts that is the chart's, which every write of the chart takes), then its mark row;
//      a write raises other marks of the same table only under that turn (noteRow), so one desk
//      at a time takes them;
//   2. then the rest: the rows the write reads or holds (the heading, the account a transfer
//      copies or a receipt type posts to, the sessions) and the rows it writes (the new row, its
//      balance row).
// holdHighestGiven takes 1 and reads the highest number in a statement of its own after it,
// from what is committed then; what is free is decided only after that. (Documents keep their
// own order: the kind's counter row, then the day totals, then the months.)
qint64 holdHighestGiven(db::Connection &c, const Family &f, const QVariant &scope = {});

// After a row was written (added, or its number changed): the series it counts in follow its
// number when it is above their mark. Inside the writing transaction, after the table's turn.
void noteRow(db::Connection &c, const QString &table, const QString &keyColumn, const QVariant &key);

// Marks every series at the highest number its rows hold: for a database that had no marks.
void seed(db::Connection &c);

// A restore leaves the marks where they are (seeded first from the rows it replaces), so that a
// number given before it, which a desk may still hold, is not given again after it.
inline constexpr const char *kMarksTable = "NumberMarks";
// SQLite: raises each mark to the backup's of the same series (its attached table).
void raiseTo(db::Connection &c, const QString &backupMarks);

} // namespace numbers

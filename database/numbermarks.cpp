/*
 * Keeps a high-water mark for each number series in NumberMarks and answers what the highest
 * number given so far is. The list of families drives it all: each entry says which table, column
 * and rows feed a series, and the SQL is built from it. A writer first calls holdHighestGiven,
 * writes its row, then calls noteRow in the same transaction to lift the marks. Seeding and
 * merging a backup's marks go through the same upsert, so no path here lowers a mark.
 */
#include "numbermarks.h"

namespace numbers {

namespace {

// Heading 10200 gives "Accounts.AccountNo under 10200". seed builds the same text in SQL, so both
// must change together or a series would get two marks.
QString seriesName(const Family &f, const QVariant &scope)
{
    return f.scopeColumn.isEmpty() ? f.name : f.name + QLatin1Char(' ') + QString::number(scope.toLongLong());
}

// The rows of the family (of the scope's value) that hold a number.
QString rowsHolding(const Family &f)
{
    QString cond = f.column + QStringLiteral(" IS NOT NULL");
    // The parentheses keep an OR inside a family's condition from escaping the ANDs around it.
    if (!f.where.isEmpty())
        cond += QStringLiteral(" AND (%1)").arg(f.where);
    return cond;
}

// Upward only: a mark never comes down.
const QString kRaise = QStringLiteral(" ON CONFLICT (Series) DO UPDATE SET LastNo = "
                                      "CASE WHEN EXCLUDED.LastNo > NumberMarks.LastNo THEN EXCLUDED.LastNo ELSE NumberMarks.LastNo END");

void raise(db::Connection &c, const QString &series, qint64 given)
{
    c.exec(QStringLiteral("INSERT INTO NumberMarks (Series, LastNo) VALUES (?, ?)") + kRaise, {series, given});
}

} // namespace

// One row may count in several families. In the range condition the largest power of ten must be
// tested first: heading 10200 first divides evenly by 100, so its range is 10201 to 10299.
const QList<Family> &families()
{
    // Type 1: the groups that hold items (inventory::ItemGroup).
    static const QList<Family> all{
        {kEmployeeCodes, QStringLiteral("Employees"), QStringLiteral("EmployeeCode"), {}, {}},
        {kAccountsUnder, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), {}, QStringLiteral("ParentAccount")},
        {kAccountsInRange, QStringLiteral("Accounts"), QStringLiteral("AccountNo"),
         QStringLiteral("AccountNo > ParentAccount AND AccountNo < ParentAccount + CASE WHEN ParentAccount % 100000 = 0 THEN 100000 "
                        "WHEN ParentAccount % 10000 = 0 THEN 10000 WHEN ParentAccount % 1000 = 0 THEN 1000 "
                        "WHEN ParentAccount % 100 = 0 THEN 100 WHEN ParentAccount % 10 = 0 THEN 10 ELSE 1 END"),
         QStringLiteral("ParentAccount")},
        {QStringLiteral("Room.RoomCode"), QStringLiteral("Room"), QStringLiteral("RoomCode"), {}, {}},
        {QStringLiteral("ReceiptType.RTypeCode"), QStringLiteral("ReceiptType"), QStringLiteral("RTypeCode"), {}, {}},
        {QStringLiteral("SessionInfo.SessionCode"), QStringLiteral("SessionInfo"), QStringLiteral("SessionCode"), {}, {}},
        {QStringLiteral("Area.AreaCode"), QStringLiteral("Area"), QStringLiteral("AreaCode"), {}, {}},
        {kGroupCodes, QStringLiteral("Groups"), QStringLiteral("GroupCode"), {}, {}},
        {kItemGroupCodes, QStringLiteral("Groups"), QStringLiteral("GroupCode"), QStringLiteral("Type = 1"), {}},
        {kItemCodes, QStringLiteral("Items"), QStringLiteral("ItemCode"),
         QStringLiteral("GroupID IN (SELECT GroupID FROM Groups WHERE Type = 1)"), {}},
    };
    return all;
}

const Family &family(const QString &name)
{
    for (const Family &f : families())
        if (f.name == name)
            return f;
    throw db::Error(QStringLiteral("No number series is named %1.").arg(name));
}

// Families with a condition or a scope are passed over, so Groups.GroupCode finds the series of
// all groups and Accounts.AccountNo finds none.
const Family *familyOf(const QString &table, const QString &column)
{
    for (const Family &f : families())
        if (f.table.compare(table, Qt::CaseInsensitive) == 0 && f.column.compare(column, Qt::CaseInsensitive) == 0
            && f.where.isEmpty() && f.scopeColumn.isEmpty())
            return &f;
    return nullptr;
}

qint64 highestGiven(db::Connection &c, const Family &f, const QVariant &scope)
{
    QString cond = rowsHolding(f);
    QVariantList params;
    if (!f.scopeColumn.isEmpty()) {
        cond += QStringLiteral(" AND %1 = ?").arg(f.scopeColumn);
        params << scope;
    }
    // MAX over no rows is NULL and reads as 0. With 12 held and a mark of 15 the answer is 15.
    const qint64 held = c.scalar(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3").arg(f.column, f.table, cond), params).toLongLong();
    const qint64 mark = c.scalar(QStringLiteral("SELECT LastNo FROM NumberMarks WHERE Series = ?"), {seriesName(f, scope)}).toLongLong();
    return qMax(held, mark);
}

qint64 holdHighestGiven(db::Connection &c, const Family &f, const QVariant &scope)
{
    // The table's turn first, then the series' row, taken before anything of it is read: both
    // stay held until the commit (the order is in the header).
    c.lockForTransaction(f.table);
    // The update changes nothing but locks an existing mark row on PostgreSQL, which DO NOTHING
    // would not; a new series gets a row at 0 to hold.
    c.exec(QStringLiteral("INSERT INTO NumberMarks (Series, LastNo) VALUES (?, 0) "
                          "ON CONFLICT (Series) DO UPDATE SET LastNo = NumberMarks.LastNo"),
           {seriesName(f, scope)});
    return highestGiven(c, f, scope);
}

// Only the first row found is read, so the key must identify one row. Account 10950 under heading
// 10200 raises the "under" mark but not the range's.
void noteRow(db::Connection &c, const QString &table, const QString &keyColumn, const QVariant &key)
{
    for (const Family &f : families()) {
        if (f.table.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        const QString scope = f.scopeColumn.isEmpty() ? QStringLiteral("NULL") : f.scopeColumn;
        const Recordset rs = c.query(QStringLiteral("SELECT %1 AS Given, %2 AS Scope FROM %3 WHERE %4 = ? AND %5")
                                         .arg(f.column, scope, f.table, keyColumn, rowsHolding(f)),
                                     {key});
        // A row outside the family's condition, or an account without a heading, moves no mark.
        if (rs.isEmpty() || (!f.scopeColumn.isEmpty() && rs.isNull(0, QStringLiteral("Scope"))))
            continue;
        raise(c, seriesName(f, rs.value(0, QStringLiteral("Scope"))), rs.integer(0, QStringLiteral("Given")));
    }
}

void seed(db::Connection &c)
{
    for (const Family &f : families()) {
        // The cast gives the parameter a type, which PostgreSQL may be unable to infer for a bare
        // one here.
        QString name = QStringLiteral("CAST(? AS VARCHAR(80))");
        QString cond = rowsHolding(f);
        QString group;
        if (!f.scopeColumn.isEmpty()) {
            name += QStringLiteral(" || ' ' || CAST(%1 AS VARCHAR(20))").arg(f.scopeColumn);
            cond += QStringLiteral(" AND %1 IS NOT NULL").arg(f.scopeColumn);
            group = QStringLiteral(" GROUP BY ") + f.scopeColumn;
        }
        // Without GROUP BY, MAX returns a NULL row even for an empty table; the outer WHERE drops
        // it.
        c.exec(QStringLiteral("INSERT INTO NumberMarks (Series, LastNo) SELECT Series, Highest FROM "
                              "(SELECT %1 AS Series, MAX(%2) AS Highest FROM %3 WHERE %4%5) x WHERE Highest IS NOT NULL")
                       .arg(name, f.column, f.table, cond, group)
                   + kRaise,
               {f.name});
    }
}

// The table name goes into the statement as it stands, so it must be ready SQL. Series unknown
// here are added.
void raiseTo(db::Connection &c, const QString &backupMarks)
{
    // "WHERE" keeps SQLite from reading ON CONFLICT as part of the SELECT.
    c.exec(QStringLiteral("INSERT INTO NumberMarks (Series, LastNo) SELECT Series, LastNo FROM %1 WHERE LastNo IS NOT NULL").arg(backupMarks)
           + kRaise);
}

} // namespace numbers

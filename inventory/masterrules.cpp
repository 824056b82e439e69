/*
 * Works out codes and finds duplicates for several lists with one set of queries, driven by a
 * description of each table. The description holds separate scopes for names, for the run of codes
 * and for their uniqueness; an empty scope means the whole table. The duplicate checks share one
 * counting query, whose bound values must follow the order of its placeholders. A proposed code is
 * only a forecast: the one to be stored is worked out again under a lock in the writing
 * transaction.
 */
#include "masterrules.h"

#include "db.h"
#include "numbermarks.h"

namespace inventory {

namespace {

// Items hold no type of their own, so it is looked up through their group.
const Scope kItemGroupsOnly{QStringLiteral("GroupID IN (SELECT GroupID FROM Groups WHERE Type = ?)"), {ItemGroup}};

// " WHERE cond AND extra" with the scope's values first.
QString where(const Scope &s, const QString &extra, QVariantList &params)
{
    // The parentheses keep an OR inside a scope from mixing with the AND that follows. Values for
    // the extra condition are not added here; the caller appends them after this call.
    QStringList parts;
    if (!s.where.isEmpty()) {
        parts << QLatin1Char('(') + s.where + QLatin1Char(')');
        params << s.params;
    }
    if (!extra.isEmpty())
        parts << extra;
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

qint64 highestCode(db::Connection &c, const MasterTable &t, const Scope &s)
{
    QVariantList params;
    const QString sql = QStringLiteral("SELECT MAX(%1) AS MxVNo FROM %2").arg(c.quoteName(t.code), c.quoteName(t.table))
        + where(s, {}, params);
    const QVariant mx = c.scalar(sql, params);
    // MAX over no rows is NULL; taken as 0, it makes the first code 1.
    return mx.isNull() || !mx.isValid() ? 0 : mx.toLongLong();
}

// Counts the other rows of the scope that match `condition` (one bound value).
bool otherRowMatches(db::Connection &c, const MasterTable &t, const Scope &s, const QString &condition,
                     const QVariant &value, qint64 exceptKey)
{
    QVariantList params;
    QString extra = condition;
    QString sql = QStringLiteral("SELECT COUNT(*) AS RecCount FROM %1").arg(c.quoteName(t.table));
    // The key test goes in front of the condition, so the values are bound as scope, key, value:
    // for a group, its type, then exceptKey, then the name.
    if (exceptKey != 0)
        extra = QStringLiteral("%1 <> ? AND ").arg(c.quoteName(t.key)) + extra;
    sql += where(s, extra, params);
    if (exceptKey != 0)
        params << exceptKey;
    params << value;
    return c.scalar(sql, params, 0).toLongLong() > 0;
}

} // namespace

MasterTable groupsTable(int type)
{
    MasterTable t{QStringLiteral("Groups"), QStringLiteral("GroupID"), QStringLiteral("GroupCode"),
                  QStringLiteral("GroupName"), QStringLiteral("GroupNameUrdu")};
    t.scope = {QStringLiteral("Type = ?"), {type}};
    // A general group gets the empty scope and counts over all groups: if an item group holds 12
    // as the highest code, the next general group gets 13.
    t.codeScope = type == ItemGroup ? t.scope : Scope{};
    t.codeSeries = type == ItemGroup ? numbers::kItemGroupCodes : numbers::kGroupCodes;
    t.uniqueCodes = t.scope;
    t.urduUnique = type == GeneralGroup;
    return t;
}

MasterTable itemsTable(qint64 groupId)
{
    MasterTable t{QStringLiteral("Items"), QStringLiteral("ItemID"), QStringLiteral("ItemCode"),
                  QStringLiteral("ItemName"), QStringLiteral("ItemNameUrdu")};
    // Three different reaches: names within this group, codes over all item groups, and
    // uniqueness, left empty, over the whole table.
    t.scope = {QStringLiteral("GroupID = ?"), {groupId}};
    t.codeScope = kItemGroupsOnly;
    t.codeSeries = numbers::kItemCodes;
    return t;
}

MasterTable areaTable()
{
    MasterTable t{QStringLiteral("Area"), QStringLiteral("AreaID"), QStringLiteral("AreaCode"),
                  QStringLiteral("AreaName"), QStringLiteral("AreaNameUrdu")};
    t.urduUnique = true;
    t.codeSeries = QStringLiteral("Area.AreaCode");
    return t;
}

MasterTable shiftsTable()
{
    // With no code and no Urdu column, codeTaken and urduTaken answer false. nextCode and takeCode
    // need a table that has a code column.
    return {QStringLiteral("Shifts"), QStringLiteral("ShiftID"), QString(), QStringLiteral("ShiftTitle"), QString()};
}

qint64 nextCode(db::Connection &c, const MasterTable &t)
{
    // If the highest code in the table is 8 but 10 was given before, the result is 11, so codes of
    // deleted rows do not return.
    const qint64 held = highestCode(c, t, t.codeScope);
    return (t.codeSeries.isEmpty() ? held : qMax(held, numbers::highestGiven(c, numbers::family(t.codeSeries)))) + 1;
}

qint64 takeCode(db::Connection &c, const MasterTable &t)
{
    // Must come before the maximum is read, or two desks could read the same one and write the
    // same code.
    c.lockForTransaction(t.table);
    if (!t.codeSeries.isEmpty())
        numbers::holdHighestGiven(c, numbers::family(t.codeSeries));
    // If this gives 21 and an item of a general group already holds 21, the code becomes the
    // highest of the whole unique scope plus 1.
    qint64 code = nextCode(c, t);
    // Rows outside the code scope (an item of a general group) may already hold it.
    if (otherRowMatches(c, t, t.uniqueCodes, c.quoteName(t.code) + QStringLiteral(" = ?"), code, 0))
        code = highestCode(c, t, t.uniqueCodes) + 1;
    return code;
}

bool nameTaken(db::Connection &c, const MasterTable &t, const QString &name, qint64 exceptKey)
{
    return otherRowMatches(c, t, t.scope, db::Connection::sameText(c.quoteName(t.name)), name.trimmed(), exceptKey);
}

bool urduTaken(db::Connection &c, const MasterTable &t, const QString &urdu, qint64 exceptKey)
{
    if (!t.urduUnique || t.urdu.isEmpty() || urdu.trimmed().isEmpty())
        return false;
    return otherRowMatches(c, t, t.scope, db::Connection::sameText(c.quoteName(t.urdu)), urdu.trimmed(), exceptKey);
}

bool codeTaken(db::Connection &c, const MasterTable &t, qint64 code, qint64 exceptKey)
{
    if (t.code.isEmpty())
        return false;
    if (exceptKey != 0) {
        // A stored code that is NULL counts as changed and goes on to the duplicate check.
        const QVariant stored = c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                             .arg(c.quoteName(t.code), c.quoteName(t.table), c.quoteName(t.key)),
                                         {exceptKey});
        if (!stored.isNull() && stored.isValid() && stored.toLongLong() == code)
            return false;
    }
    return otherRowMatches(c, t, t.uniqueCodes, c.quoteName(t.code) + QStringLiteral(" = ?"), code, exceptKey);
}

QString activeItemGroupsSQL()
{
    // The literal 1 is ItemGroup and must stay in step with the enum. A group whose Discontinue is
    // NULL is left out too.
    return QStringLiteral("SELECT GroupID, GroupName FROM Groups WHERE Discontinue = 0 AND Type = 1 ORDER BY GroupName");
}

bool anyGroup(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Groups"), {}, 0).toLongLong() > 0;
}

} // namespace inventory

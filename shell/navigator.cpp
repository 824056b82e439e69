#include "navigator.h"

#include "db.h"

bool FindTopLevelWhere(const QString &sql, QString &where)
{
    static const QString keyword = QStringLiteral(" WHERE ");
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i + keyword.size() <= n; ++i) {
        if (QStringView(sql).mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
            continue;
        const QStringView rest = QStringView(sql).mid(i);
        if (rest.count(QLatin1Char('(')) == rest.count(QLatin1Char(')'))) {
            where = rest.toString();
            return true;
        }
    }
    return false;
}

namespace {

// The base query split at its own WHERE, so that further conditions can be added without an OR
// in the window's condition swallowing them.
struct BaseParts {
    QString head;        // everything before the top-level WHERE (the whole query when there is none)
    QString condition;   // the condition after the keyword, or empty
    bool hasWhere() const { return !condition.isEmpty(); }
    // head + WHERE (condition) AND extra, or head + WHERE extra.
    QString with(const QString &extra) const
    {
        if (extra.isEmpty())
            return hasWhere() ? head + QStringLiteral(" WHERE ") + condition : head;
        return hasWhere() ? head + QStringLiteral(" WHERE (") + condition + QStringLiteral(") AND ") + extra
                          : head + QStringLiteral(" WHERE ") + extra;
    }
};

BaseParts split(const QString &sql)
{
    QString where;
    if (!FindTopLevelWhere(sql, where))
        return {sql, {}};
    BaseParts p{sql.left(sql.size() - where.size()), where.mid(7).trimmed()};
    if (p.condition.isEmpty())     // " WHERE " with nothing after it: leave the text as written
        return {sql, {}};
    return p;
}

// The top-level " FROM " of a query (not one of a sub-select), or -1.
qsizetype topLevelFrom(const QString &sql)
{
    static const QString keyword = QStringLiteral(" FROM ");
    for (qsizetype i = sql.indexOf(keyword, 0, Qt::CaseInsensitive); i >= 0;
         i = sql.indexOf(keyword, i + 1, Qt::CaseInsensitive)) {
        const QStringView rest = QStringView(sql).mid(i);
        if (rest.count(QLatin1Char('(')) == rest.count(QLatin1Char(')')))
            return i;
    }
    return -1;
}

// The base query reads the table alone (no join): its rows are the table's rows under its WHERE.
bool readsTableAlone(const BaseParts &base, const QString &table)
{
    const qsizetype from = topLevelFrom(base.head);
    return from >= 0 && base.head.mid(from + 6).trimmed().compare(table, Qt::CaseInsensitive) == 0;
}

// The base query B: the window's query, restricted to the keys of FilterSQL when there is one.
QString filteredBase(const NavState &s, const QString &TK, const QString &K)
{
    if (s.FilterSQL.trimmed().isEmpty())
        return s.BaseSQL;
    return split(s.BaseSQL).with(QStringLiteral("%1 IN (SELECT %2 FROM (%3) ZirTempTable)").arg(TK, K, s.FilterSQL));
}

} // namespace

QString NavigationEndText(qint64 mode)
{
    return mode == nav::Previous ? QStringLiteral("You are at the First Record...")
                                 : QStringLiteral("You are at the Last Record...");
}

bool NavigateRecord(NavState &s, const QString &table, const QString &keyField, qint64 mode)
{
    return NavigateRecord(gConnection(), s, table, keyField, mode);
}

bool NavigateRecord(db::Connection &c, NavState &s, const QString &table, const QString &keyField, qint64 mode,
                    NavCounts counts)
{
    const QString T = c.quoteName(table);
    const QString K = c.quoteName(keyField);
    const QString TK = T + QLatin1Char('.') + K;
    const bool filtered = !s.FilterSQL.trimmed().isEmpty();

    // The base table alone under the base query's own condition (W of the query).
    const BaseParts table_{QStringLiteral("SELECT %1 FROM %2").arg(K, T), split(s.BaseSQL).condition};
    const QString filterIn = filtered
        ? QStringLiteral("%1 IN (SELECT %1 FROM (%2) ZirTempTable01)").arg(K, s.FilterSQL)
        : QString();

    // The key condition of the mode; every number is bound.
    QString keyCondition;
    QVariantList keyParams;
    switch (mode) {
    case nav::Newest:
        if (!filtered)
            keyCondition = QStringLiteral("%1 = (SELECT MAX(%2) FROM %3%4)")
                               .arg(TK, K, T, table_.hasWhere() ? QStringLiteral(" WHERE ") + table_.condition : QString());
        break;
    case nav::First:
        keyCondition = TK + QStringLiteral(" = ?");
        keyParams << s.MinID;
        break;
    case nav::Last:
        keyCondition = TK + QStringLiteral(" = ?");
        keyParams << s.MaxID;
        break;
    case nav::Previous:
    case nav::Next: {
        const bool previous = mode == nav::Previous;
        if (previous ? !(s.CurID > s.MinID) : !(s.CurID < s.MaxID))
            return false;
        QString inner = K + (previous ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
        if (filtered)
            inner = filterIn + QStringLiteral(" AND ") + inner;
        const QString sub = BaseParts{QStringLiteral("SELECT %1(%2) FROM %3").arg(previous ? QStringLiteral("MAX") : QStringLiteral("MIN"), K, T),
                                      table_.condition}.with(inner);
        keyCondition = QStringLiteral("%1 = (%2)").arg(TK, sub);
        keyParams << s.CurID;
        break;
    }
    default:
        keyCondition = TK + QStringLiteral(" = ?");
        keyParams << mode;
        break;
    }

    s.RecNo = s.MaxID = s.MinID = s.CurID = 0;
    s.FilteredCount = s.TotalCount = 0;
    s.AnyRecord = false;
    s.CountsPending = true;

    const QString B = filteredBase(s, TK, K);
    QString P = B;
    if (!keyCondition.isEmpty())
        P = filtered ? B + QStringLiteral(" AND ") + keyCondition : split(s.BaseSQL).with(keyCondition);

    // Both ends in one statement; ORDER BY ... LIMIT 1 walks the key's index on both engines,
    // also when the base query is a join (one MIN and one MAX together would scan on SQLite).
    const Recordset ends = c.query(QStringLiteral("SELECT (SELECT %1 FROM (%2) ZirTempTable ORDER BY %1 DESC LIMIT 1) AS MxID, "
                                                  "(SELECT %1 FROM (%2) ZirTempTable ORDER BY %1 LIMIT 1) AS MnID").arg(K, B));
    s.AnyRecord = !ends.isEmpty() && !ends.isNull(0, QStringLiteral("MxID"));
    if (s.AnyRecord) {
        s.MaxID = ends.integer(0, QStringLiteral("MxID"));
        s.MinID = ends.integer(0, QStringLiteral("MnID"));
    }
    s.Rs = c.query(P, keyParams);
    // A key that is gone (deleted from another workstation, or outside the query) shows no
    // record: CurID and RecNo stay 0 and the window shows empty fields.
    if (s.AnyRecord && s.Rs.rowCount() > 0)
        s.CurID = s.Rs.integer(0, keyField);
    if (counts == NavCounts::Now)
        CountRecords(c, s, table, keyField);
    return true;
}

void CountRecords(db::Connection &c, NavState &s, const QString &table, const QString &keyField)
{
    const QString T = c.quoteName(table);
    const QString K = c.quoteName(keyField);
    const BaseParts base = split(s.BaseSQL);
    const QString tableCount = QStringLiteral("SELECT COUNT(*) AS RecCount FROM %1%2")
                                   .arg(T, base.hasWhere() ? QStringLiteral(" WHERE ") + base.condition : QString());
    s.TotalCount = c.scalar(tableCount, {}, 0).toLongLong();
    const bool filtered = !s.FilterSQL.trimmed().isEmpty();
    const QString B = filteredBase(s, T + QLatin1Char('.') + K, K);
    s.FilteredCount = !filtered && readsTableAlone(base, T)
        ? s.TotalCount
        : c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM (%1) ZirTempTable").arg(B), {}, 0).toLongLong();
    // The ends need no count: every key of the query lies between them.
    if (s.CurID == 0 || s.FilteredCount == 0)
        s.RecNo = 0;
    else if (s.CurID == s.MaxID)
        s.RecNo = s.FilteredCount;
    else if (s.CurID == s.MinID)
        s.RecNo = 1;
    else
        s.RecNo = c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM (%1) ZirTempTable WHERE %2 <= ?").arg(B, K),
                           {s.CurID}, 0).toLongLong();
    s.CountsPending = false;
}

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

bool NavigateRecord(db::Connection &c, NavState &s, const QString &table, const QString &keyField, qint64 mode)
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

    s.TotalCount = c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM %1%2")
                                .arg(T, table_.hasWhere() ? QStringLiteral(" WHERE ") + table_.condition : QString()),
                            {}, 0).toLongLong();

    const BaseParts base = split(s.BaseSQL);
    const QString B = filtered
        ? base.with(QStringLiteral("%1 IN (SELECT %2 FROM (%3) ZirTempTable)").arg(TK, K, s.FilterSQL))
        : s.BaseSQL;
    QString P = B;
    if (!keyCondition.isEmpty())
        P = filtered ? B + QStringLiteral(" AND ") + keyCondition : base.with(keyCondition);

    s.FilteredCount = c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM (%1) ZirTempTable").arg(B), {}, 0).toLongLong();
    s.Rs = c.query(P, keyParams);

    if (s.FilteredCount > 0) {
        // ORDER BY ... LIMIT 1 walks the key's index on both engines, also when the base query is a join.
        s.MaxID = c.scalar(QStringLiteral("SELECT %1 AS MxID FROM (%2) ZirTempTable ORDER BY %1 DESC LIMIT 1").arg(K, B), {}, 0).toLongLong();
        s.MinID = c.scalar(QStringLiteral("SELECT %1 AS MnID FROM (%2) ZirTempTable ORDER BY %1 LIMIT 1").arg(K, B), {}, 0).toLongLong();
        if (s.Rs.rowCount() > 0) {
            s.CurID = s.Rs.integer(0, keyField);
            // Every key of the query is at or below the highest one: no need to count them again.
            s.RecNo = s.CurID == s.MaxID
                ? s.FilteredCount
                : c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM (%1) ZirTempTable WHERE %2 <= ?").arg(B, K),
                           {s.CurID}, 0).toLongLong();
        }
        // A key that is gone (deleted from another workstation, or outside the query) shows no
        // record: CurID and RecNo stay 0 and the window shows empty fields.
    }
    return true;
}

/*
 * Looks up cells of rows held in memory and converts them on the way out. The typed getters go
 * through the lookup by name, which finds the column and hands on to the lookup by number; an
 * unknown column ends the program, while a row out of range reads as NULL.
 */
#include "recordset.h"

#include "db.h"
#include "decimal.h"

Recordset::Recordset(const QStringList &columns, QVector<QVector<QVariant>> rows)
    : m_columns(columns), m_rows(std::move(rows))
{
}

int Recordset::columnIndex(const QString &name) const
{
    // Where two columns share a name, the first wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    // A row with fewer values than there are columns gives an invalid variant here.
    return m_rows.at(row).value(column);
}

QVariant Recordset::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        qFatal("Recordset: no column %s", qPrintable(column));
    return value(row, c);
}

bool Recordset::isNull(int row, const QString &column) const
{
    const QVariant v = value(row, column);
    return !v.isValid() || v.isNull();
}

QString Recordset::text(int row, const QString &column) const
{
    const QVariant v = value(row, column);
    return v.isNull() ? QString() : v.toString();
}

qint64 Recordset::integer(int row, const QString &column) const
{
    const QVariant v = value(row, column);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok)
        return i;
    // Text such as "2.5" is no integer and is rounded half to even: 2.5 gives 2 and 3.5 gives 4.
    // Text that is no number gives 0.
    return Decimal::fromVariant(v).rounded(0).units() / Decimal::Scale;
}

Decimal Recordset::decimal(int row, const QString &column) const
{
    return Decimal::fromVariant(value(row, column));
}

QDateTime Recordset::dateTime(int row, const QString &column) const
{
    return db::toDateTime(value(row, column));
}

QDate Recordset::date(int row, const QString &column) const
{
    return db::toDate(value(row, column));
}

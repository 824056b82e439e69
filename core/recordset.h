#pragma once
// Rows of a query held in memory: row count known, copyable (windows navigate it and
// reports take a copy as their data source), columns found by name without regard to case.
#include <QDate>
#include <QDateTime>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Decimal;

class Recordset {
public:
    Recordset() = default;
    Recordset(const QStringList &columns, QVector<QVector<QVariant>> rows = {});

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QStringList &columns() const { return m_columns; }
    QString columnName(int c) const { return m_columns.value(c); }
    int columnIndex(const QString &name) const;            // -1 when absent

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;  // an unknown column is a programming error: qFatal
    bool isNull(int row, const QString &column) const;
    QString text(int row, const QString &column) const;     // NULL gives ""
    qint64 integer(int row, const QString &column) const;   // NULL gives 0
    Decimal decimal(int row, const QString &column) const;  // NULL gives 0
    QDateTime dateTime(int row, const QString &column) const;
    QDate date(int row, const QString &column) const;
    const QVector<QVariant> &row(int r) const { return m_rows.at(r); }
    const QVector<QVector<QVariant>> &rows() const { return m_rows; }

    void appendRow(const QVector<QVariant> &r) { m_rows.append(r); }

private:
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
};

/*
 * Keeps a document's lines in memory as rows of cells and presents them to a grid. addLine() and
 * setLines() bring a line to the column count before storing it, so stored lines have one cell per
 * column. Changes are announced to the views through the begin and end calls around them.
 */
#include "documentlines.h"

DocumentLines::DocumentLines(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

int DocumentLines::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent, which is a cell, has no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int DocumentLines::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DocumentLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant v = m_lines.at(index.row()).value(index.column());
        return v.isNull() ? QVariant(QString()) : v;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.at(index.column()).alignment);
    return {};
}

QVariant DocumentLines::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns.at(section).caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_columns.at(section).alignment);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void DocumentLines::addLine(Line line)
{
    line.resize(m_columns.size());
    const int row = int(m_lines.size());
    // Views must be told before the list changes; with three lines stored, the new one is row 3.
    beginInsertRows({}, row, row);
    m_lines.append(std::move(line));
    endInsertRows();
}

void DocumentLines::setLines(const QList<Line> &lines)
{
    beginResetModel();
    m_lines.clear();
    for (Line l : lines) {
        l.resize(m_columns.size());
        m_lines.append(std::move(l));
    }
    endResetModel();
}

void DocumentLines::clear()
{
    setLines({});
}

DocumentLines::Line DocumentLines::takeBack(int row)
{
    if (row < 0 || row >= m_lines.size())
        return {};
    beginRemoveRows({}, row, row);
    Line l = m_lines.takeAt(row);
    endRemoveRows();
    return l;
}

// Skipping exceptRow lets a line be compared with the others only: for cells A1, B2, A1 and the
// text A1 the result is 0, or 2 when row 0 is excepted. A null cell matches empty text.
int DocumentLines::findDuplicate(int column, const QString &text, int exceptRow) const
{
    for (int r = 0; r < m_lines.size(); ++r)
        if (r != exceptRow && m_lines.at(r).value(column).toString() == text)
            return r;
    return -1;
}

Decimal DocumentLines::total(int column) const
{
    Decimal sum;
    for (const Line &l : m_lines)
        sum += Decimal::fromVariant(l.value(column));
    return sum;
}

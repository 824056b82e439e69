#pragma once
// The lines of a document window (extra guests, ledger lines, invoice items): a table model under
// the window's grid. The window adds a line from its entry row, takes one back into the entry row,
// and asks the model for totals and duplicates, so those rules run without widgets.
#include "decimal.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

class DocumentLines : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        int widthTwips = 0;        // 0: hidden
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    using Line = QVector<QVariant>;

    explicit DocumentLines(QList<Column> columns, QObject *parent = nullptr);

    const QList<Column> &columnSpecs() const { return m_columns; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<Line> &lines() const { return m_lines; }
    const Line &line(int row) const { return m_lines.at(row); }
    QVariant value(int row, int column) const { return m_lines.value(row).value(column); }

    // A line of as many cells as there are columns (missing cells are empty, extra ones dropped).
    void addLine(Line line);
    void setLines(const QList<Line> &lines);
    void clear();
    // Removes the line and returns it, for the entry row to take back; an invalid row gives {}.
    Line takeBack(int row);

    // The first line whose cell equals `text` exactly (case and blanks count), or -1.
    int findDuplicate(int column, const QString &text, int exceptRow = -1) const;
    // The sum of a column's cells, each read as an exact decimal (empty cells count 0).
    Decimal total(int column) const;

private:
    QList<Column> m_columns;
    QList<Line> m_lines;
};

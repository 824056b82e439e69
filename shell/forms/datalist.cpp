/*
 * Keeps a combo box's text and its selected row in agreement, so that the key handed out belongs
 * to the text on screen. keyValue and focusOutEvent both rely on hasSelection for that.
 */
#include "datalist.h"

#include "windowhelpers.h"

#include <QLineEdit>

DataList::DataList(bool takesTypedText, QWidget *parent) : QComboBox(parent)
{
    setEditable(takesTypedText);
    setInsertPolicy(QComboBox::NoInsert);
    listOpensOnTyping(this);
}

void DataList::setRows(const Recordset &rows, const QString &displayColumn, const QString &keyColumn)
{
    const QSignalBlocker block(this);
    clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        addItem(rows.text(r, displayColumn), rows.value(r, keyColumn));
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(QString());
}

bool DataList::hasSelection() const
{
    const int i = currentIndex();
    // While the user types, the index can stay on the old row, so the text must match too.
    return i >= 0 && (!isEditable() || currentText() == itemText(i));
}

QVariant DataList::keyValue() const
{
    return hasSelection() ? itemData(currentIndex()) : QVariant();
}

void DataList::setKeyValue(const QVariant &key)
{
    int found = -1;
    const QString wanted = key.toString();
    // An empty key selects nothing, even if a row carries one; among equal keys the first row
    // wins.
    if (key.isValid() && !wanted.isEmpty())
        for (int i = 0; i < count() && found < 0; ++i)
            if (itemData(i).toString() == wanted)
                found = i;
    setCurrentIndex(found);
    if (found < 0 && isEditable())
        setEditText(QString());
}

void DataList::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    if (isEditable() && !hasSelection() && !currentText().isEmpty()) {
        setCurrentIndex(-1);
        setEditText(QString());
    }
}

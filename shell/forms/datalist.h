#pragma once
// A data-bound list: rows copied from a recordset, one column shown (the display column), another
// carried as the key. It has a selection when one of its rows is selected and its text is that
// row's; setting the key value selects the matching row (no row when none matches). Lists that
// take typed text keep what was typed until the focus leaves: text that matches no row is then
// cleared, so it never stays.
#include "recordset.h"

#include <QComboBox>
#include <QVariant>

class DataList : public QComboBox {
    Q_OBJECT
public:
    explicit DataList(bool takesTypedText, QWidget *parent = nullptr);

    // The rows (none: an empty list with an empty text); nothing is selected afterwards.
    void setRows(const Recordset &rows, const QString &displayColumn, const QString &keyColumn);
    bool hasSelection() const;
    QVariant keyValue() const;                   // invalid without a selection
    void setKeyValue(const QVariant &key);       // compared as text; no match clears the selection

protected:
    void focusOutEvent(QFocusEvent *e) override;
};

#pragma once
// The item selector of the trade lists: the item list `dbc_Item` with its pick list on F1 and,
// in the product-wise report, the group list `dbc_Group` and the item code box `txt_ItemCode`.
// A typed code chooses the item of its leading number (none for an unknown code or an empty box);
// choosing an item writes its code; a chosen group narrows the pick list, not the item list.
#include "datalist.h"

#include <QObject>
#include <optional>

class QLineEdit;

class ItemSelector : public QObject {
    Q_OBJECT
public:
    // The controls are made in `frame`; the window places them.
    ItemSelector(QWidget *frame, bool withGroupAndCode);

    DataList *dbc_Group = nullptr;      // null without group and code
    QLineEdit *txt_ItemCode = nullptr;  // null without group and code
    DataList *dbc_Item = nullptr;

    std::optional<qint64> group() const;
    std::optional<qint64> item() const;
    void setGroups(const Recordset &rows);
    void setItems(const Recordset &rows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void codeEdited(const QString &text);
    void itemChanged();
    bool m_settingFromCode = false;
};

/*
 * Keeps the item list and the code box in step and opens an item search on F1. Typing a code runs
 * codeEdited, which looks up the item and selects it; choosing an item runs itemChanged, which
 * writes the code back. The flag m_settingFromCode stops the first path from setting off the
 * second. Windows read the result through group() and item(), which are empty when nothing is
 * chosen.
 */
#include "itemselector.h"

#include "itemsdb.h"
#include "listrows.h"
#include "reportwindow.h"
#include "search.h"

#include <QKeyEvent>
#include <QLineEdit>

ItemSelector::ItemSelector(QWidget *frame, bool withGroupAndCode) : QObject(frame)
{
    if (withGroupAndCode) {
        dbc_Group = new DataList(true, frame);
        dbc_Group->setObjectName(QStringLiteral("dbc_Group"));
        dbc_Group->setMinimumWidth(165);
        txt_ItemCode = new QLineEdit(frame);
        txt_ItemCode->setObjectName(QStringLiteral("txt_ItemCode"));
        txt_ItemCode->setAlignment(Qt::AlignCenter);
        txt_ItemCode->setMaxLength(10);
        txt_ItemCode->setMaximumWidth(70);
        // textEdited fires for typing but not for setText, so a code written by itemChanged does
        // not come back as an edit.
        connect(txt_ItemCode, &QLineEdit::textEdited, this, &ItemSelector::codeEdited);
    }
    dbc_Item = new DataList(true, frame);
    dbc_Item->setObjectName(QStringLiteral("dbc_Item"));
    dbc_Item->setMinimumWidth(200);
    dbc_Item->installEventFilter(this);
    connect(dbc_Item, &QComboBox::currentIndexChanged, this, &ItemSelector::itemChanged);
    // Editing the text of a combo box need not change its index, so both signals are watched; when
    // both fire, the second call writes the same code again.
    connect(dbc_Item, &QComboBox::editTextChanged, this, &ItemSelector::itemChanged);
}

std::optional<qint64> ItemSelector::group() const
{
    if (!dbc_Group || !dbc_Group->hasSelection())
        return std::nullopt;
    return dbc_Group->keyValue().toLongLong();
}

std::optional<qint64> ItemSelector::item() const
{
    if (!dbc_Item->hasSelection())
        return std::nullopt;
    return dbc_Item->keyValue().toLongLong();
}

void ItemSelector::setGroups(const Recordset &rows)
{
    // Requires a selector made with group and code, as dbc_Group is null otherwise.
    dbc_Group->setRows(rows, QStringLiteral("GroupName"), QStringLiteral("GroupID"));
}

void ItemSelector::setItems(const Recordset &rows)
{
    dbc_Item->setRows(rows, QStringLiteral("ItemName"), QStringLiteral("ItemID"));
}

void ItemSelector::codeEdited(const QString &text)
{
    const QString code = listrows::itemCodeText(text);
    // While this is set, itemChanged leaves the box alone; otherwise a half-typed code that
    // matches no item would be erased under the user's cursor.
    m_settingFromCode = true;
    dbc_Item->setKeyValue(code.isEmpty() ? QVariant() : QVariant(QString::number(GetItemID(code))));
    m_settingFromCode = false;
}

void ItemSelector::itemChanged()
{
    if (!txt_ItemCode || m_settingFromCode)
        return;
    txt_ItemCode->setText(item() ? GetItemCode(qint32(*item())) : QString());
}

bool ItemSelector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbc_Item && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        QList<qint64> groups;
        if (group())
            groups << *group();
        ReportWindow::takePick(dbc_Item, ItemNameSearch({}, groups, dbc_Item->window()));
        // The key counts as handled whatever the search returned, so F1 does not reach the combo
        // box.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

/*
 * Builds three selectors on a window's frame, loads them through fill, and reads each choice back
 * twice: as an optional key for the statement and as text for the caption. The frame is parent to
 * the selectors and to this object, so Qt deletes them with it.
 */
#include "stayfilters.h"

#include "listrows.h"
#include "reportwindow.h"
#include "search.h"

#include <QKeyEvent>

namespace {
DataList *list(QWidget *frame, const QString &name, int width)
{
    auto *l = new DataList(true, frame);
    l->setObjectName(name);
    l->setMinimumWidth(width);
    return l;
}
} // namespace

StayFilters::StayFilters(QWidget *frame) : QObject(frame)
{
    dbc_RType = list(frame, QStringLiteral("dbc_RType"), 140);
    dbc_Room = list(frame, QStringLiteral("dbc_Room"), 140);
    dbc_Guest = list(frame, QStringLiteral("dbc_Guest"), 220);
    dbc_Guest->installEventFilter(this);
}

void StayFilters::fill(db::Connection &c)
{
    dbc_Room->setRows(listrows::roomsSQL().run(c), QStringLiteral("RoomName"), QStringLiteral("RoomID"));
    dbc_RType->setRows(listrows::receiptTypesSQL().run(c), QStringLiteral("RTypeName"), QStringLiteral("RTypeID"));
    dbc_Guest->setRows(listrows::guestsSQL().run(c), QStringLiteral("GuestName"), QStringLiteral("GuestID"));
}

// No selection gives nullopt, meaning no filter. Without the test an unset key would convert to 0
// and be searched for as an ID.
std::optional<qint64> StayFilters::keyOf(const DataList *list)
{
    if (!list->hasSelection())
        return std::nullopt;
    return list->keyValue().toLongLong();
}

QStringList StayFilters::captionParts() const
{
    QStringList parts;
    if (dbc_RType->hasSelection())
        parts << QStringLiteral("RType: ") + dbc_RType->currentText();
    if (dbc_Room->hasSelection())
        parts << QStringLiteral("Room: ") + dbc_Room->currentText();
    if (dbc_Guest->hasSelection())
        parts << QStringLiteral("Guest: ") + dbc_Guest->currentText();
    return parts;
}

bool StayFilters::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, which is valid only for key events. F1 returns
    // true and so stops here; other keys reach the list as usual.
    if (watched == dbc_Guest && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        ReportWindow::takePick(dbc_Guest, GuestSearch(dbc_Guest->window()));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

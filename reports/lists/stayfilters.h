#pragma once
// The stay filters of the check-in, check-out and advances lists: the receipt type list
// `dbc_RType`, the room list `dbc_Room` and the guest list `dbc_Guest` with the guest pick list
// on F1, filled from their tables, each narrowing the list when chosen and naming itself in the
// caption ("RType: ", "Room: ", "Guest: ").
#include "datalist.h"

#include <QObject>
#include <QStringList>
#include <optional>

namespace db { class Connection; }

class StayFilters : public QObject {
    Q_OBJECT
public:
    explicit StayFilters(QWidget *frame);

    DataList *dbc_RType = nullptr;
    DataList *dbc_Room = nullptr;
    DataList *dbc_Guest = nullptr;

    // Rooms, receipt types and guests, nothing chosen.
    void fill(db::Connection &c);
    std::optional<qint64> receiptType() const { return keyOf(dbc_RType); }
    std::optional<qint64> room() const { return keyOf(dbc_Room); }
    std::optional<qint64> guest() const { return keyOf(dbc_Guest); }
    QStringList captionParts() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static std::optional<qint64> keyOf(const DataList *list);
};

#pragma once
// The eight pick lists of the program: accounts by number and by title, items by code and by
// name, rooms, receipt types, guests and mobile networks. Each returns the pick (its key and
// display text), a cancel (no value), or a failure with the database's text for the caller.
#include "picklist.h"

#include <QList>
#include <QStringList>
#include <optional>

class QWidget;

// nature 1: heading accounts ("General"), otherwise posting accounts ("Detail"). Empty lists set
// no condition.
picklist::Result AccountNoSearch(int nature, const QStringList &accountTypes = {}, bool excludeReadOnly = false,
                                 const QList<qint64> &parentAccounts = {}, QWidget *parent = nullptr);
// The third argument is accepted for the callers' sake and not used: read-only accounts stay listed.
picklist::Result AccountTitleSearch(int nature, const QStringList &accountTypes = {}, bool unused = false,
                                    const QList<qint64> &parentAccounts = {}, QWidget *parent = nullptr);
picklist::Result ItemCodeSearch(std::optional<int> itemType = {}, QWidget *parent = nullptr);
picklist::Result ItemNameSearch(std::optional<int> itemType = {}, const QList<qint64> &groups = {},
                                QWidget *parent = nullptr);
// Without includeOccupied, rooms held by a check-in that is not checked out are left out.
picklist::Result RoomSearch(bool includeOccupied, QWidget *parent = nullptr);
picklist::Result ReceiptTypeSearch(QWidget *parent = nullptr);
picklist::Result GuestSearch(QWidget *parent = nullptr);
picklist::Result NetworkSearch(QWidget *parent = nullptr);

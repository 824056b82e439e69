#pragma once
// Item lookups and stock, and the quotient-and-remainder text of the twelve-hour stay.
#include "config.h"
#include "decimal.h"

#include <QDate>
#include <QString>

// Key of the item with the typed code (and group type, when given); 0 when none, or when the
// code or type is not a whole number.
qint32 GetItemID(const QString &itemCode, const QString &itemType = {});
// Code of an item as text; "" when none.
QString GetItemCode(qint32 itemId);

// Stock of an item in a session: quantity in minus quantity out on the invoices' item lines
// (postedlines.h), whatever accounts they were posted to, over the whole session or before the
// date's midnight; 0 for an item that does not exist.
Decimal GetItemStock(qint32 itemId, const QDate &date, qint32 sessionId, bool wholeSession);

// "w.r": w = a / b rounded down, r = what is left of a, rounded to a whole number (half to even).
// (30, 12) gives "2.6", (34, 12) "2.10". b must not be 0 (gives "").
QString QuotientRemainderText(Decimal a, Decimal b);

#pragma once
// The rules of the bill window without the window: the bill message, the checks before a save,
// the save of a bill with its queued message, and the customers that send-to-all reaches.
#include "core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class Connection; }

namespace sms {

// A message box's text as the message carries it: each line break CR LF, as the composed
// message joins its lines (the box itself keeps plain line feeds).
QString messageText(const QString &boxText);

// Six lines joined by CR LF: header, "Mr. " account, "Bill: " item, "Amount: " amount, "Due DT: "
// dd-MM-yy, footer.
QString composeBillSms(const QString &header, const QString &account, const QString &item,
                       const QString &amountText, const QDate &dueDate, const QString &footer);

enum class BillField { None, Account, Item, Amount, BillDate, CellNo, Body };
struct BillEntry {
    bool hasAccount = false, hasItem = false;
    QString amountText;
    QDate billDate;
    QString cellNo, body;
};
struct BillCheck {
    BillField field = BillField::None;      // None: every check passed
    QString message, title;
    bool critical = false;                  // else the information icon
    bool passed() const { return field == BillField::None; }
};
// The checks in the window's order; the first that fails.
BillCheck validateBill(const BillEntry &e, const QDate &today, const QDate &sessionFrom);
// The checks of the send buttons: the cell number and the message text (blank, or too long).
BillCheck validateSend(const QString &cellNo, const QString &body);
BillCheck validateBody(const QString &body);

struct Bill {
    QDate date, dueDate;
    QVariant accountNo, itemId;             // invalid: none selected
    Decimal amount, fine;
};
// The bill and its message in one transaction; returns why neither was stored ("" when both were).
QString saveBill(db::Connection &c, const Bill &b, const QString &fromNo, const QString &cellNo,
                 const QString &body);

// The cell numbers of 11 digits of the accounts under the customer parent, in account order.
QStringList customerNumbers(db::Connection &c, qint64 parentAccount);

} // namespace sms

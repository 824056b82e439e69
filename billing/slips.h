#pragma once
// The advance and refund slips without their window: the two kinds, the entry as plain values,
// the checks before a save, the ledger lines, the save and update through the document store
// with the checks that belong inside their transaction, and the rows of the two print styles.
#include "decimal.h"
#include "documentrules.h"
#include "recordset.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace db { class Connection; }
namespace docs { class DocumentStore; struct Document; struct Line; struct Saved; }

namespace slips {

// An advance takes cash from a staying guest ("CS"); a refund pays it back ("RF").
enum class Kind { Advance, Refund };

struct KindInfo {
    QString prefix;            // "CS", "RF"
    QString windowTitle;       // " Cash Receipt Slip"
    QString caption;           // "Cash Receipt Slip"
    QString menuKey;           // "mnuAdvances", "mnuAdjustments"
    QString remarksText;       // "Cash Receipt Slip No. "
    QString slipTitle;         // title of "Slip Print"
    QString voucherTitle;      // title of "Voucher Print"
};
const KindInfo &info(Kind kind);

// The remark a new slip starts with: "Cash Receipt Slip No. 7" (the number as a number).
QString defaultRemarks(Kind kind, const QString &number);

struct Entry {
    QString voucherNo;                  // the number box: without the prefix
    QDate date;
    QString checkInNo;                  // the check-in's number without "CI-"
    qint64 checkInId = 0;               // the stay the lookup found (0: none)
    QVariant accountNo;                 // NULL: no list entry selected
    qint64 guestId = 0;
    QString nic, guestName, fatherName, cellNo;
    QVariant roomId;                    // NULL: no list entry selected
    QString roomName;
    QString roomRent;
    int mop = 0;
    QString amount;
    QVariant rTypeId;                   // NULL: no receipt type chosen
    QString remarks;
};

// The first failing check, in their order.
using Failure = docrules::Failure;
// The eleven checks, then a receipt type must be chosen (without one the slip would post its
// amount to the cash account against itself).
Failure ValidateEntry(const Entry &e, const QDate &today, const docrules::SessionDays &session);

// "Cash Receipt Slip No. 7, R#101".
QString narration(const QString &remarks, const QString &roomName);
// The two lines of a slip of `amount` (none when it is not above 0): an advance debits cash and
// credits the receipt type's account; a refund the reverse.
QList<docs::Line> postings(Kind kind, const Decimal &amount, qint64 cashAccount, qint64 receiptAccount,
                           const QString &narration);

// A slip that a check-out has settled (one of its lines is a stay record of the check-out).
bool isSettled(db::Connection &c, qint64 voucherId);
// Refuses (docrules::Refused) a change of a settled slip.
void refuseIfSettled(db::Connection &c, qint64 voucherId);

// Saves a new slip in one transaction under the number taken now; refused when its stay was
// closed meanwhile or its receipt type has no account. Remarks still reading as the default for
// `previewNumber` name the number taken; `e` takes the saved number and remarks.
docs::Saved saveNew(db::Connection &c, docs::DocumentStore &store, Kind kind, Entry &e, const QString &previewNumber);
// Rewrites slip `voucherId` and its lines in one transaction, each line on the account it is
// posted on now (the receipt line on the new receipt type's account when the entry changes the
// type); refused when it has been settled or its stay closed meanwhile.
void update(db::Connection &c, docs::DocumentStore &store, Kind kind, qint64 voucherId, const Entry &e);
// Deletes it in one transaction; refused when settled.
void remove(db::Connection &c, docs::DocumentStore &store, qint64 voucherId);

// The rows a print style hands its template, the slip's lines on the account it posted its cash
// to left out: style 0 "Slip Print" (the 14 fields of rpt_SlipD), style 1 "Voucher
// Print" (the 11 fields of rpt_CPV_Stlyle1_Report, with the three-line DetailRemarks).
Recordset printRows(db::Connection &c, int style, qint64 voucherId, const QString &companyName);

} // namespace slips

/*
 * Composes the bill message, checks an entry, stores a bill with its queued message and lists the
 * customers' cell numbers, with no widget involved. The checks are nested: validateBill ends in
 * validateSend, which ends in validateBody, so a rule added to the innermost binds all three. A
 * failed check comes back as a BillCheck and a failed save as text; customerNumbers lets database
 * errors through to its caller.
 */
#include "billsms.h"

#include "comrecords.h"
#include "smstools.h"
#include "core/db.h"
#include "core/recordset.h"

namespace sms {

QString messageText(const QString &boxText)
{
    // The order of the three passes keeps breaks from doubling: CR LF and a lone CR both become LF
    // first, and then each LF becomes CR LF. The last pass alone would turn an existing CR LF into
    // CR CR LF.
    QString t = boxText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

QString composeBillSms(const QString &header, const QString &account, const QString &item,
                       const QString &amountText, const QDate &dueDate, const QString &footer)
{
    // The fine is not part of the message. A due date of 5 March 2024 reads "05-03-24".
    return QStringList{header, QStringLiteral("Mr. ") + account.trimmed(), QStringLiteral("Bill: ") + item.trimmed(),
                       QStringLiteral("Amount: ") + Decimal::leading(amountText).toString(),
                       QStringLiteral("Due DT: ") + dueDate.toString(QStringLiteral("dd-MM-yy")), footer}
        .join(QStringLiteral("\r\n"));
}

namespace {
const QString kDateMissing = QStringLiteral("Date Missing");
const QString kMissing = QStringLiteral("Missing Informtion");
} // namespace

BillCheck validateBody(const QString &body)
{
    if (body.trimmed().isEmpty())
        return {BillField::Body, QStringLiteral("SMS Text is Missing..."), kMissing, true};
    // An empty answer from bodyProblem means the text may go out; any other answer is the message
    // to show.
    if (const QString p = bodyProblem(body); !p.isEmpty())
        return {BillField::Body, p, kMissing, true};
    return {};
}

BillCheck validateSend(const QString &cellNo, const QString &body)
{
    // The length is taken untrimmed, so 11 digits and a trailing space count as 12 and are
    // refused.
    if (cellNo.size() != 11)
        return {BillField::CellNo, QStringLiteral("Cell No is Invalid Or Wrong..."), kMissing, true};
    return validateBody(body);
}

BillCheck validateBill(const BillEntry &e, const QDate &today, const QDate &sessionFrom)
{
    if (!e.hasAccount)
        return {BillField::Account, QStringLiteral(" Party Name is Missing"), QString(), true};
    if (!e.hasItem)
        return {BillField::Item, QStringLiteral(" Item Name is Missing"), QString(), true};
    if (Decimal::leading(e.amountText).sign() <= 0)
        return {BillField::Amount, QStringLiteral("Bill Amount is Missing"), QString(), false};
    // Both date limits are inclusive: a bill dated today or on the session's first day passes.
    if (e.billDate > today)
        return {BillField::BillDate, QStringLiteral("Entry Date Can't Greater then Current Date..."), kDateMissing, false};
    if (e.billDate < sessionFrom)
        return {BillField::BillDate, QStringLiteral("Entry Date Can't Less Than Current Session Start Date..."),
                kDateMissing, false};
    return validateSend(e.cellNo, e.body);
}

QString saveBill(db::Connection &c, const Bill &b, const QString &fromNo, const QString &cellNo,
                 const QString &body)
{
    try {
        db::Transaction t(c);
        // The party and the item may have been deleted on another desk since they were chosen;
        // held until the commit, so that their delete waits and then finds the bill.
        if (!db::holdReferencedRow(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), b.accountNo.toLongLong()))
            return QStringLiteral("The Account No. %1 does not Exist in the Chart of Accounts; it may have been deleted on another "
                                  "workstation. Nothing has been Saved...")
                .arg(b.accountNo.toLongLong());
        if (!db::holdReferencedRow(c, QStringLiteral("Items"), QStringLiteral("ItemID"), b.itemId.toLongLong()))
            return QStringLiteral("The Item (%1) does not Exist; it may have been deleted on another workstation. Nothing has been "
                                  "Saved...")
                .arg(b.itemId.toLongLong());
        // The two dates are stored as date and time, at midnight.
        c.exec(QStringLiteral("INSERT INTO BillsLog (Date, DueDate, AccountNo, ItemID, Amount, Fine) VALUES (?, ?, ?, ?, ?, ?)"),
               {QDateTime(b.date, QTime(0, 0)), QDateTime(b.dueDate, QTime(0, 0)), b.accountNo, b.itemId,
                b.amount.toVariant(), b.fine.toVariant()});
        QString reason;
        if (!AddComRecord(c, fromNo, cellNo.trimmed(), body.trimmed(), {}, false, &reason))
            return reason;              // the bill goes with its message
        // Reached only when the bill and its message are both in; the returns above leave the
        // transaction uncommitted.
        t.commit();
    } catch (const db::Error &e) {
        return e.message();
    }
    return {};
}

QStringList customerNumbers(db::Connection &c, qint64 parentAccount)
{
    const Recordset rs = c.query(QStringLiteral(
        "SELECT CellNo FROM Accounts WHERE LENGTH(CellNo) = 11 AND ParentAccount = ? ORDER BY AccountNo"),
        {parentAccount});
    QStringList out;
    // The query tests only the length; isCellNumber has the last word on each value. Two accounts
    // sharing a number give it twice.
    for (int i = 0; i < rs.rowCount(); ++i)
        if (isCellNumber(rs.text(i, QStringLiteral("CellNo"))))
            out << rs.text(i, QStringLiteral("CellNo"));
    return out;
}

} // namespace sms

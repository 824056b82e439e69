/*
 * Checks, saves, rewrites, deletes and prints advance and refund slips, which share one path and
 * differ in their texts and in the signs of their two ledger lines. ValidateEntry looks only at
 * the values it is given, before any transaction. saveNew and update then open one, hold the stay
 * and, where its account is needed, the receipt type, build a docs::Document and hand it to the
 * store. A check that fails in there throws docrules::Refused before t.commit() is reached.
 */
#include "slips.h"

#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "documentrules.h"
#include "documents.h"
#include "postedlines.h"
#include "guests.h"
#include "stays.h"

#include <optional>

namespace slips {

// Both records are built once, on the first call, and live until the program ends, so callers may
// keep the reference.
const KindInfo &info(Kind kind)
{
    static const KindInfo advance{QStringLiteral("CS"), QStringLiteral(" Cash Receipt Slip"), QStringLiteral("Cash Receipt Slip"),
                                  QStringLiteral("mnuAdvances"), QStringLiteral("Cash Receipt Slip No. "),
                                  QStringLiteral("ADVANCE / CASH RECEIPT SLIP"), QStringLiteral("ADVANCE / CASH RECEIPT VOUCHER")};
    static const KindInfo refund{QStringLiteral("RF"), QStringLiteral(" Cash Refund Slip"), QStringLiteral("Cash Refund Slip"),
                                 QStringLiteral("mnuAdjustments"), QStringLiteral("Cash Refund Slip No. "),
                                 QStringLiteral("ADJUSTMENT / CASH REFUND SLIP"), QStringLiteral("ADJUSTMENT / CASH REFUND VOUCHER")};
    return kind == Kind::Advance ? advance : refund;
}

QString defaultRemarks(Kind kind, const QString &number)
{
    // The text depends on the kind and the number alone, so saveNew can have it built again for
    // the preview number and tell untouched remarks from typed ones.
    return info(kind).remarksText + Decimal::leading(number).toString();
}

Failure ValidateEntry(const Entry &e, const QDate &today, const docrules::SessionDays &session)
{
    const QString saving = QStringLiteral("Saving Validation");
    if (Decimal::leading(e.voucherNo) <= Decimal(0))
        return {1, QStringLiteral("Invalid or Missing V.No."), saving, QStringLiteral("txt_NIC")};
    if (const Failure f = docrules::dateFailure(e.date, today, session, 2); !f.ok())
        return f;
    if (e.accountNo.isNull())
        return {4, QStringLiteral("Please Select The On Account of Head..."), saving, QStringLiteral("dbc_Account")};
    // The length is taken untrimmed, so blanks around the number count towards guests::NicLength;
    // a field of nothing but blanks fails on the first test even at the right length.
    if (e.nic.trimmed().isEmpty() || e.nic.length() != guests::NicLength)
        return {5, QStringLiteral("NIC No is Missing OR Invalid..."), {}, QStringLiteral("txt_NIC")};
    if (e.guestName.trimmed().isEmpty())
        return {6, QStringLiteral("Guest Name is Missing..."), {}, QStringLiteral("txt_GuestName")};
    if (e.fatherName.trimmed().isEmpty())
        return {7, QStringLiteral("Guest Father Name is Missing..."), {}, QStringLiteral("txt_FatherName")};
    if (e.cellNo.trimmed().isEmpty())
        return {8, QStringLiteral("Guest Cell No is Missing..."), {}, QStringLiteral("txt_CellNo")};
    // Only a blank amount stops here; the number itself is looked at in document(), by
    // refuseUnplainAmount.
    if (e.amount.trimmed().isEmpty())
        return {9, QStringLiteral("Amount is Missing..."), {}, QStringLiteral("txt_Amount")};
    if (e.roomId.isNull())
        return {10, QStringLiteral(" Room No is Missing..."), {}, QStringLiteral("dbc_Room"), docrules::Icon::Critical};
    if (Decimal::leading(e.roomRent) <= Decimal(0))
        return {11, QStringLiteral("Room Rent is Missing..."), {}, QStringLiteral("txt_RoomRent")};
    // toLongLong gives 0 for a value that is no number, so such an id is turned away together with
    // null, zero and negative ones.
    if (e.rTypeId.isNull() || e.rTypeId.toLongLong() <= 0)
        return {12, QStringLiteral("Please Select The Receipt Type..."), saving, QStringLiteral("dbc_RType")};
    return {};
}

QString narration(const QString &remarks, const QString &roomName)
{
    return remarks.trimmed() + QStringLiteral(", R#") + roomName.trimmed();
}

QList<docs::Line> postings(Kind kind, const Decimal &amount, qint64 cashAccount, qint64 receiptAccount, const QString &text)
{
    // Zero or less gives an empty list, not a pair of zero lines or a swapped pair. update passes
    // the stored amount through here too, so a stored 0 leaves it no lines to match.
    if (amount <= Decimal(0))
        return {};
    // The posting form: a negative amount is a debit.
    const Decimal cash = kind == Kind::Advance ? -amount : amount;
    // The two lines carry the same amount with opposite signs and so sum to zero: an advance of
    // 500 is -500 on cash and 500 on the receipt account, a refund of 500 is 500 on cash and -500
    // on the receipt account.
    return {docs::Line::posting(cashAccount, cash, text), docs::Line::posting(receiptAccount, -cash, text)};
}

bool isSettled(db::Connection &c, qint64 voucherId)
{
    return stays::isSettled(c, voucherId);
}

// Has to run inside the caller's transaction and before the store writes, as update and remove do;
// the exception then leaves them before their commit.
void refuseIfSettled(db::Connection &c, qint64 voucherId)
{
    if (isSettled(c, voucherId))
        throw docrules::Refused(QStringLiteral("This Slip is Settled in a CheckOut Voucher and can't be Changed..."),
                                QStringLiteral("Dependancy Found"), true);
}

namespace {

const int kAmountPlaces = 2;     // the bill's

// The check-in time of the entry's stay, held open until the commit; a slip dated before it is
// refused, and so is one whose stay no longer has the guest, party, room and rent the entry shows.
// The time is taken as it is: it only ties the slip to its stay, as a corrected time carries the
// stay's other documents.
QDateTime refuseClosedStay(db::Connection &c, const Entry &e)
{
    const std::optional<QDateTime> checkIn =
        stays::holdShownStay(c, {e.checkInId, e.guestId, e.accountNo, e.roomId, Decimal::leading(e.roomRent)});
    if (!checkIn)
        throw docrules::Refused(QStringLiteral("Sorry.. This Check In is Checked Out. The Slip can't be Saved..."),
                                QStringLiteral("Saving Validation"), false);
    // Comes last because it needs the check-in time; when this function returns, the stay was
    // found open and the slip's date was accepted.
    stays::refuseBeforeCheckIn(e.date, *checkIn);
    return *checkIn;
}

// The receipt type chosen, held until the commit and its account read in the same statement: its
// Delete on another desk waits and then finds the slip, or went first and the slip is refused.
qint64 receiptAccount(db::Connection &c, const Entry &e)
{
    const qint64 type = e.rTypeId.toLongLong();
    const QVariant account = db::holdReferencedValue(c, QStringLiteral("ReceiptType"), QStringLiteral("RTypeID"), type,
                                                     QStringLiteral("RAccountNo"));
    // An invalid QVariant stands for a receipt type whose row is gone. A row without a usable
    // account is a different case, answered by receiptTypeAccount below with its own message.
    if (!account.isValid())
        throw docrules::Refused(QStringLiteral("The Receipt Type of this Slip no longer Exists; it may have been deleted on another "
                                               "workstation. Nothing has been Saved..."),
                                QStringLiteral("Saving Validation"), false);
    // Only NoReceiptAccount is turned into a refusal the clerk can act on; other exceptions, a
    // database error for instance, pass through unchanged.
    try {
        return receiptTypeAccount(c, qint32(type), account);
    } catch (const NoReceiptAccount &) {
        throw docrules::Refused(QStringLiteral("The Receipt Type has no Account to Post to. Please Correct the Receipt Type..."),
                                QStringLiteral("Saving Validation"), false);
    }
}

// `checkIn`: the time of the stay, stored to tell it from another stay of its number. `receipt`:
// the account of the receipt line; none: its receipt type's.
docs::Document document(db::Connection &c, Kind kind, const Entry &e, const QDateTime &checkIn, qint64 cashAccount,
                        std::optional<qint64> receipt)
{
    const Decimal amount = Decimal::leading(e.amount);
    // The bill sums receipts in cents: a finer amount would leave it apart from the ledger.
    docrules::refuseUnplainAmount(amount, QStringLiteral("Amount"), kAmountPlaces);
    docs::Document d;
    d.prefix = info(kind).prefix;
    d.set(QStringLiteral("VoucherDate"), e.date);
    d.set(QStringLiteral("Remarks"), e.remarks);
    d.set(QStringLiteral("BankAccountID"), e.accountNo.toLongLong());
    d.set(QStringLiteral("GuestID"), e.guestId);
    d.set(QStringLiteral("RoomID"), e.roomId.toLongLong());
    d.set(QStringLiteral("RoomRent"), Decimal::leading(e.roomRent).toVariant());
    d.set(QStringLiteral("MOP"), e.mop);
    // A slip has a single amount, so the three columns of the voucher row are kept equal.
    for (const char *column : {"Amount", "TotalAmount", "NetAmount"})
        d.set(QString::fromLatin1(column), amount.toVariant());
    d.set(QStringLiteral("RTypeID"), e.rTypeId.toLongLong());
    // Check-in 12 is stored as "CI-12". SlipWindow::showDocument cuts off the first three
    // characters again, so the prefix and that cut have to change together.
    d.set(QStringLiteral("RefVNo"), QStringLiteral("CI-") + Decimal::leading(e.checkInNo).toString());
    // Whatever the column's name suggests, a slip's row holds the check-in time here; code that
    // reads it must not take it for a departure.
    d.set(QStringLiteral("CheckOutDate"), checkIn);
    // The receipt type is looked up and held only when no account was handed in: saveNew hands in
    // none, update the posted one while the type is unchanged.
    d.lines = postings(kind, amount, cashAccount, receipt ? *receipt : receiptAccount(c, e), narration(e.remarks, e.roomName));
    return d;
}

} // namespace

docs::Saved saveNew(db::Connection &c, docs::DocumentStore &store, Kind kind, Entry &e, const QString &previewNumber)
{
    // Opened before the document is built, because the holds on the stay and the receipt type are
    // to last until the commit.
    db::Transaction t(c);
    // The stay is held before the receipt type: refuseClosedStay runs while the arguments are
    // evaluated, receiptAccount later inside document(). update keeps the same order; two desks
    // taking the holds in opposite orders could block each other.
    docs::Document d = document(c, kind, e, refuseClosedStay(c, e), gCash, std::nullopt);
    // Kept apart from `remarks` so that the callback starts from the clerk's own text however
    // often it is called.
    const QString typed = e.remarks;
    QString remarks = typed;
    // The lines' narration names the remarks as saved.
    d.numbered = [&](docs::Document &doc, const QString &number) {
        // If the preview said 7 and the number taken is 9, remarks still reading "Cash Receipt
        // Slip No. 7" become "Cash Receipt Slip No. 9", and the lines of room 101 read "Cash
        // Receipt Slip No. 9, R#101".
        remarks = docrules::renumberedRemarks(typed, previewNumber, number, [kind](const QString &n) { return defaultRemarks(kind, n); });
        doc.set(QStringLiteral("Remarks"), remarks);
        for (docs::Line &l : doc.lines)
            l.remarks = narration(remarks, e.roomName);
    };
    // The callback refers to locals of this function, so it may run only while save() is under
    // way.
    const docs::Saved s = store.save(d);
    t.commit();
    // The entry is changed only after the commit; a save that throws leaves it as the clerk typed
    // it.
    e.voucherNo = s.number;
    e.remarks = remarks;
    return s;
}

void update(db::Connection &c, docs::DocumentStore &store, Kind kind, qint64 voucherId, const Entry &e)
{
    db::Transaction t(c);
    refuseIfSettled(c, voucherId);
    // Each line stays on the account it is posted on now, whatever the configuration or the receipt
    // type names since (a transfer moved it there, or the setting changed after it was posted);
    // the receipt line follows a receipt type the clerk changed.
    enum : qint64 { kCash = -1, kReceipt = -2 };
    const Recordset stored = c.query(QStringLiteral("SELECT Amount, RTypeID FROM Voucher WHERE VoucherID = ?"), {voucherId});
    QHash<qint64, qint64> posted;
    // Without a stored row `posted` stays empty, and the lines fall back to gCash and the receipt
    // type's account.
    if (!stored.isEmpty()) {
        // The old lines are rebuilt from the stored amount, not the entry's, as the clerk may have
        // changed it. kCash and kReceipt stand in for the account numbers and come back as keys:
        // posted[kCash] is the account the cash line is on now, posted[kReceipt] that of the
        // receipt line.
        posted = postedlines::accountsAsPosted(c, voucherId,
                                               postings(kind, stored.decimal(0, QStringLiteral("Amount")), kCash, kReceipt, {}));
        // A stored type that is null counts as changed. Dropping the key makes document() look up
        // the account of the type now chosen; the cash line keeps its account either way.
        if (stored.isNull(0, QStringLiteral("RTypeID")) || stored.integer(0, QStringLiteral("RTypeID")) != e.rTypeId.toLongLong())
            posted.remove(kReceipt);
    }
    const std::optional<qint64> receipt = posted.contains(kReceipt) ? std::optional<qint64>(posted.value(kReceipt)) : std::nullopt;
    Entry written = e;
    written.accountNo = stays::postedParty(c, voucherId, e.checkInId, e.accountNo);
    // The stay is checked against `e`, the values the window showed, while the row is written from
    // `written`, whose party comes from postedParty. Passing `written` to both would compare the
    // stay with a party the clerk did not see.
    store.update(voucherId, document(c, kind, written, refuseClosedStay(c, e), posted.value(kCash, gCash), receipt));
    t.commit();
}

// Being settled is the one ground for refusal tested here; unlike update, this function does not
// ask whether the stay is still open.
void remove(db::Connection &c, docs::DocumentStore &store, qint64 voucherId)
{
    db::Transaction t(c);
    refuseIfSettled(c, voucherId);
    store.remove(voucherId);
    t.commit();
}

Recordset printRows(db::Connection &c, int style, qint64 voucherId, const QString &companyName)
{
    // The join on 1 = 1 puts the company's logo on each line. As a LEFT JOIN it still gives the
    // lines, with a null logo, when CompanyInfo is empty; a second row there would double them.
    const QString where = QStringLiteral(" FROM VW_Vouchers w LEFT JOIN CompanyInfo ci ON 1 = 1 "
                                         "WHERE (w.VoucherID = ?) AND w.AccountNo NOT IN %1 ORDER BY w.AccountTitle")
                              .arg(postedlines::cashAccountsOf(QStringLiteral("w.VoucherID")));
    // Style 0 goes straight from the query to its template; other values take the path below,
    // where the rows are rebuilt.
    if (style == 0)
        return c.query(QStringLiteral("SELECT w.VoucherID, w.VoucherDate, w.VoucherNo, w.MasterRemarks, w.AccountNo, "
                                      "w.AccountTitle, w.ActualAmount AS Amount, w.GuestID, "
                                      "w.GuestName || ' - ' || w.FatherName AS GuestName, w.CompanyName, w.RoomName, "
                                      "w.RoomRent, w.RTypeName, ci.CompanyLogo")
                           + where,
                       {voucherId});
    const Recordset raw = c.query(QStringLiteral("SELECT w.SessionTitle, w.VoucherDate, w.VoucherNo, w.MasterRemarks, w.AccountNo, "
                                                 "w.AccountTitle, w.DrOrCr, w.ActualAmount, w.GuestID, w.GuestName, "
                                                 "w.FatherName, w.CompanyName, w.RoomName, w.RoomRent, w.RTypeName, "
                                                 "ci.CompanyLogo")
                                      + where,
                                  {voucherId});
    // appendRow below fills these columns by position, so both lists must keep the same order.
    // BusinessUnitTitle, the second, takes the company name passed in.
    Recordset rows({QStringLiteral("SessionTitle"), QStringLiteral("BusinessUnitTitle"), QStringLiteral("VoucherDate"),
                    QStringLiteral("VoucherNo"), QStringLiteral("MasterRemarks"), QStringLiteral("AccountNo"),
                    QStringLiteral("AccountTitle"), QStringLiteral("DrOrCr"), QStringLiteral("ActualAmount"),
                    QStringLiteral("DetailRemarks"), QStringLiteral("CompanyLogo")});
    for (int r = 0; r < raw.rowCount(); ++r) {
        // Any missing part leaves the row without a detail text, as a concatenation with NULL does.
        QVariant detail;
        bool complete = true;
        for (const char *part : {"GuestID", "GuestName", "FatherName", "CompanyName", "RoomName", "RoomRent", "RTypeName"})
            complete = complete && !raw.isNull(r, QString::fromLatin1(part));
        // The six texts go into one arg() call, which replaces their markers in a single pass. In
        // chained calls a "%5" inside a guest's name would be taken for a marker and filled with
        // the room.
        if (complete)
            detail = QStringLiteral("Guest: %1- %2 - %3\r\nCompany: %4\r\n Room No: %5, Room Rent: %6, Type: %7")
                         .arg(raw.integer(r, QStringLiteral("GuestID")))
                         .arg(raw.text(r, QStringLiteral("GuestName")), raw.text(r, QStringLiteral("FatherName")),
                              raw.text(r, QStringLiteral("CompanyName")), raw.text(r, QStringLiteral("RoomName")),
                              raw.decimal(r, QStringLiteral("RoomRent")).toString(2), raw.text(r, QStringLiteral("RTypeName")));
        rows.appendRow({raw.value(r, QStringLiteral("SessionTitle")), companyName, raw.value(r, QStringLiteral("VoucherDate")),
                        raw.value(r, QStringLiteral("VoucherNo")), raw.value(r, QStringLiteral("MasterRemarks")),
                        raw.value(r, QStringLiteral("AccountNo")), raw.value(r, QStringLiteral("AccountTitle")),
                        raw.value(r, QStringLiteral("DrOrCr")), raw.value(r, QStringLiteral("ActualAmount")), detail,
                        raw.value(r, QStringLiteral("CompanyLogo"))});
    }
    return rows;
}

} // namespace slips

/*
 * Settles a guest's stay: finds the check-in, gathers the receipts, refunds and services invoices
 * linked to it, works out the bill and books it as a check-out document. An Entry carries the
 * stay, the linked rows and the bill; document() turns it into stored columns, ledger lines and
 * links. Saving, updating and removing each run in one transaction that also closes or reopens the
 * check-in row, so bill and stay change together. Two desks are kept apart by conditional updates,
 * row locks taken in key order, and a second reading of the stay before the commit.
 */
#include "checkout.h"

#include "accountsdb.h"
#include "config.h"
#include "daterange.h"
#include "db.h"
#include "documentrules.h"
#include "documents.h"
#include "postedlines.h"
#include "stays.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace checkout {

namespace {

const QString kSaving = QStringLiteral("Saving Validation");

QVariant nullInt() { return QVariant(QMetaType::fromType<qint64>()); }

} // namespace

const QStringList &stayTypes()
{
    static const QStringList s{QStringLiteral("12 Hours"), QStringLiteral("24 Hours")};
    return s;
}

const QStringList &printStyles()
{
    static const QStringList s{QStringLiteral("CHECKOUT BILL A"), QStringLiteral("CHECKOUT BILL B"),
                               QStringLiteral("CHECKOUT BILL C")};
    return s;
}

QString printTitle() { return QStringLiteral("CHECK OUT / HOTEL SERVICES BILL"); }

// saveNew hands this function to docrules::renumberedRemarks, so the text shown for the preview
// number and the text built for the number taken must both come from here.
QString defaultRemarks(const QString &number)
{
    return QStringLiteral("CheckOut / Hotel Services V.No. ") + Decimal::leading(number).toString();
}

// ---- the stay ----------------------------------------------------------------------------

namespace {

// Reads row 0 without a test, so both callers turn away an empty recordset first. A NULL account
// or room leaves those fields as a new Stay has them and skips the lookup of the title or name.
Stay stayOf(db::Connection &c, const Recordset &rs)
{
    Stay s;
    s.voucherId = rs.integer(0, QStringLiteral("VoucherID"));
    // Drops the three-character prefix: "CI-125" becomes "125". document() puts "CI-" back when it
    // writes the reference.
    s.number = rs.text(0, QStringLiteral("VoucherNo")).mid(3);
    s.checkIn = rs.dateTime(0, QStringLiteral("VoucherDate"));
    if (!rs.isNull(0, QStringLiteral("BankAccountID"))) {
        s.accountNo = rs.integer(0, QStringLiteral("BankAccountID"));
        s.accountTitle = c.scalar(QStringLiteral("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?"), {s.accountNo}).toString();
    }
    s.guestId = rs.integer(0, QStringLiteral("GuestID"));
    if (!rs.isNull(0, QStringLiteral("RoomID"))) {
        s.roomId = rs.integer(0, QStringLiteral("RoomID"));
        s.roomName = c.scalar(QStringLiteral("SELECT RoomName FROM Room WHERE RoomID = ?"), {s.roomId}).toString();
    }
    // Keeps a stay stored without a rent apart from one with a rent, which the number in roomRent
    // need not show.
    s.rentKnown = !rs.isNull(0, QStringLiteral("RoomRent"));
    s.roomRent = rs.decimal(0, QStringLiteral("RoomRent"));
    s.mop = int(rs.integer(0, QStringLiteral("MOP")));
    s.noOfPerson = rs.isNull(0, QStringLiteral("NoOfPerson")) ? QString() : rs.decimal(0, QStringLiteral("NoOfPerson")).toString();
    return s;
}

} // namespace

std::optional<Stay> stayById(db::Connection &c, qint64 checkInId)
{
    const Recordset rs = stays::stayById(c, checkInId);
    if (rs.isEmpty())
        return std::nullopt;
    return stayOf(c, rs);
}

// A check-out holds no key of its stay. It is found again by the check-in's number, the guest and
// the check-in time, which a check-out row keeps in CheckOutDate; without a number or that time
// there is nothing to look for.
std::optional<Stay> stayOfCheckOut(db::Connection &c, const Recordset &row)
{
    if (row.isEmpty() || row.isNull(0, QStringLiteral("RefVNo")) || row.isNull(0, QStringLiteral("CheckOutDate")))
        return std::nullopt;
    const Recordset rs = stays::stayOfDocument(c, row.text(0, QStringLiteral("RefVNo")), row.integer(0, QStringLiteral("GuestID")),
                                               row.dateTime(0, QStringLiteral("CheckOutDate")), row.date(0, QStringLiteral("VoucherDate")));
    if (rs.isEmpty())
        return std::nullopt;
    return stayOf(c, rs);
}

// ---- linked documents --------------------------------------------------------------------

namespace {

// The amount comes from the caller because it depends on the kind of document: the line's amount
// for a slip, what is still owed for an invoice. The values are given by position and must follow
// the order of Linked's fields.
Linked linkedOf(const Recordset &rs, int r, const Decimal &amount)
{
    return {rs.integer(r, QStringLiteral("VoucherID")), rs.integer(r, QStringLiteral("VoucherDetailID")),
            rs.text(r, QStringLiteral("VoucherNo")), rs.date(r, QStringLiteral("VoucherDate")), amount,
            rs.text(r, QStringLiteral("Remarks")), rs.integer(r, QStringLiteral("BankAccountID"))};
}

// The kind is told by the number's first three characters alone; a document with another prefix
// goes into no list and so never reaches the bill.
void sortInto(LinkedSet &set, const Linked &l)
{
    const QString kind = l.voucherNo.left(3);
    if (kind == QLatin1String("CS-"))
        set.receipts << l;
    else if (kind == QLatin1String("SI-"))
        set.services << l;
    else if (kind == QLatin1String("RF-"))
        set.refunds << l;
}

// A services invoice is billed at what is still owed on it.
Decimal owed(const Recordset &rs, int r)
{
    // Negative when more cash was taken than the invoice's net: net 500 with cash 700 gives -200,
    // which lowers the services total and is debited back to the party by postings().
    return rs.decimal(r, QStringLiteral("NetAmount")) - rs.decimal(r, QStringLiteral("Cash"));
}

} // namespace

// Collects what a check-out of this stay has to settle. Documents already settled by another
// check-out are left out, but those settled by `exceptCheckOut` still count as open, so that a
// stored check-out finds its own rows again when it is edited. An unknown stay gives an empty set.
LinkedSet linkedDocuments(db::Connection &c, qint64 stayId, qint64 exceptCheckOut)
{
    LinkedSet set;
    const Recordset stay = stays::stayById(c, stayId);
    if (stay.isEmpty())
        return set;
    const Recordset documents = stays::stayDocuments(c, stayId);
    // The queries below match on the check-in's number and the guest; only rows whose document is
    // also among the stay's own, as stays::stayDocuments gives them, are kept.
    QSet<qint64> ofTheStay;
    for (int r = 0; r < documents.rowCount(); ++r)
        ofTheStay.insert(documents.integer(r, QStringLiteral("VoucherID")));
    // Both queries take these three values in this order: the check-out to overlook, the
    // check-in's number, the guest.
    const QVariantList binds{exceptCheckOut, stay.value(0, QStringLiteral("VoucherNo")), stay.value(0, QStringLiteral("GuestID"))};
    // The side as the ledger reads it: an earlier database may have stored "CR" or "Cr ".
    const Recordset slips = c.query(
        QStringLiteral("SELECT w.VoucherDetailID, w.VoucherID, w.VoucherDate, w.VoucherNo, COALESCE(w.RTypeName, w.Remarks) AS Remarks, "
                       "w.ActualAmount, w.BankAccountID FROM VW_Vouchers w "
                       "WHERE NOT EXISTS (SELECT 1 FROM VoucherDetails2 s WHERE s.RefVoucherID = w.VoucherID AND s.VoucherID <> ?) "
                       "AND w.RefVNo = ? AND w.GuestID = ? AND (w.VoucherNo LIKE 'CS-%' OR w.VoucherNo LIKE 'RF-%') "
                       "AND UPPER(TRIM(w.DrOrCr)) = 'CR' AND COALESCE(w.NetAmount, 0) - w.Cash <> 0 "
                       "ORDER BY w.VoucherDate, w.VoucherNo"),
        binds);
    for (int r = 0; r < slips.rowCount(); ++r)
        if (ofTheStay.contains(slips.integer(r, QStringLiteral("VoucherID"))))
            sortInto(set, linkedOf(slips, r, slips.decimal(r, QStringLiteral("ActualAmount"))));

    // The subquery picks the first debit line on the invoice's own party account, so that an
    // invoice with several such lines is billed once. Its line number is what the link stores
    // later. An invoice without such a line doesn't appear, and neither does one with nothing left
    // owing.
    const Recordset invoices = c.query(
        QStringLiteral("SELECT v.VoucherID, v.VoucherDate, v.VoucherNo, v.NetAmount, COALESCE(v.Cash, 0) AS Cash, v.BankAccountID, "
                       "d.VoucherDetailID, COALESCE(d.Remarks, v.Remarks) AS Remarks "
                       "FROM Voucher v INNER JOIN VoucherDetails d ON d.VoucherDetailID = "
                       "(SELECT MIN(p.VoucherDetailID) FROM VoucherDetails p WHERE p.VoucherID = v.VoucherID "
                       "AND UPPER(TRIM(p.DrOrCr)) = 'DR' AND p.AccountNo = v.BankAccountID) "
                       "WHERE NOT EXISTS (SELECT 1 FROM VoucherDetails2 s WHERE s.RefVoucherID = v.VoucherID AND s.Type = 2 "
                       "AND s.VoucherID <> ?) "
                       "AND v.RefVNo = ? AND v.GuestID = ? AND v.VoucherNo LIKE 'SI-%' "
                       "AND COALESCE(v.NetAmount, 0) - COALESCE(v.Cash, 0) <> 0 ORDER BY v.VoucherDate, v.VoucherNo"),
        binds);
    for (int r = 0; r < invoices.rowCount(); ++r)
        if (ofTheStay.contains(invoices.integer(r, QStringLiteral("VoucherID"))))
            set.services << linkedOf(invoices, r, owed(invoices, r));
    return set;
}

// Reads what a stored check-out settled, through the line numbers kept in its links. Unlike
// linkedDocuments it doesn't ask whether anything is still open, since the links themselves
// decide.
LinkedSet settledDocuments(db::Connection &c, qint64 checkOutId)
{
    LinkedSet set;
    const Recordset rs = c.query(
        QStringLiteral("SELECT VoucherDetailID, VoucherID, VoucherDate, VoucherNo, COALESCE(RTypeName, Remarks) AS Remarks, "
                       "ActualAmount, NetAmount, Cash, BankAccountID FROM VW_Vouchers "
                       "WHERE VoucherDetailID IN (SELECT VoucherDetailID FROM VoucherDetails2 WHERE VoucherID = ?) "
                       "ORDER BY VoucherDate, VoucherNo"),
        {checkOutId});
    for (int r = 0; r < rs.rowCount(); ++r) {
        const bool invoice = rs.text(r, QStringLiteral("VoucherNo")).startsWith(QLatin1String("SI-"));
        sortInto(set, linkedOf(rs, r, invoice ? owed(rs, r) : rs.decimal(r, QStringLiteral("ActualAmount"))));
    }
    return set;
}

// ---- the bill ----------------------------------------------------------------------------

Decimal dayCount(int stayType, const QDateTime &checkIn, const QDateTime &checkOut)
{
    // Stays at zero for a stay type that is neither of the two, and the lower limit at the end
    // then makes it one day.
    Decimal days;
    if (stayType == TwentyFourHours) {
        // Counts midnights, not hours: from 23:00 on the 10th to 01:00 on the 12th is 2 days, and
        // leaving on the day of arrival gives 0, raised to 1 below.
        days = Decimal(checkIn.date().daysTo(checkOut.date()));
    } else if (stayType == TwelveHours) {
        // Whole hours: each time cut down to its hour; counted on the calendar, not the clock.
        const qint64 hours = checkIn.date().daysTo(checkOut.date()) * 24 + checkOut.time().hour() - checkIn.time().hour();
        // A day of this type is twelve hours, kept to two decimals. In at 14:30 and out at 09:50
        // the next day is 24 + 9 - 14 = 19 hours; 1900 / 12 rounds to 158 hundredths, so 1.58
        // days. The last factor turns hundredths into Decimal's own units.
        days = Decimal::fromUnits(roundHalfEven(__int128(hours) * 100, 12) * (Decimal::Scale / 100));
    }
    // At least one day is charged: 8 hours of a 12-hour stay come to 0.67 and are billed as 1. A
    // check-out time before the check-in, which would count negative, ends here too.
    return days > Decimal(1) ? days : Decimal(1);
}

// Signed sum, rounded to cents after each row: invoices owing 500 and -200 give 300, and an empty
// list gives zero. The bill's services and the services postings have to agree on this figure.
Decimal total(const QList<Linked> &rows)
{
    Decimal sum;
    for (const Linked &l : rows)
        sum = (sum + l.amount).rounded(2);
    return sum;
}

Bill computeBill(int stayType, const QDateTime &checkIn, const QDateTime &checkOut, const Decimal &rent,
                 const Decimal &services, const Decimal &misc, const Decimal &receipts, const Decimal &refunds)
{
    Bill b;
    b.days = dayCount(stayType, checkIn, checkOut);
    b.services = services;
    b.misc = misc;
    b.receipts = receipts;
    b.refunds = refunds;
    // The room charge is rounded to a whole amount: a rent of 1250.50 for 1.58 days is 1975.79,
    // charged as 1976.
    return withRoomCharges(b, (rent * b.days).rounded(0));
}

// The last step of computeBill, usable alone to put another room charge on a bill. Days, services,
// misc, receipts and refunds are kept as they are; only the total and the balance are worked out
// again, so the days need not explain the charge any more.
Bill withRoomCharges(Bill b, const Decimal &roomCharges)
{
    b.roomCharges = roomCharges;
    b.total = b.roomCharges + b.services + b.misc;
    // Receipts were already paid in and lower what is due; refunds went back to the guest and
    // raise it. Room 2370, services 300 and misc 100 make 2770; with receipts of 1000 and refunds
    // of 200 the balance is 1970.
    b.balance = (b.total - b.receipts + b.refunds).rounded(2);
    return b;
}

// ---- checks and postings -----------------------------------------------------------------

Failure ValidateEntry(const Entry &e, const QDate &today, const docrules::SessionDays &session)
{
    // The first failing check ends the validation, so the order decides which message the clerk
    // sees. The date rules are numbered from 1, and the checks here go on at 3.
    if (const Failure f = docrules::dateFailure(e.date.date(), today, session, 1); !f.ok())
        return f;
    if (Decimal::leading(e.voucherNo) <= Decimal(0))
        return {3, QStringLiteral("Invalid or Missing V.No."), kSaving, QStringLiteral("txt_VNo")};
    if (e.stayId <= 0)
        return {4, QStringLiteral("Please Enter The Check In V.No and Press ? To Find The Stay..."), kSaving, QStringLiteral("txt_CVNo")};
    // Guest, room and account come with the stay and aren't typed here, so these failures all
    // point at the check-in number box.
    if (e.guestId <= 0)
        return {5, QStringLiteral("This Check In has no Guest..."), kSaving, QStringLiteral("txt_CVNo")};
    if (e.roomId.isNull() || e.roomId.toLongLong() <= 0)
        return {6, QStringLiteral("This Check In has no Room..."), kSaving, QStringLiteral("txt_CVNo")};
    if (e.accountNo.isNull() || e.accountNo.toLongLong() <= 0)
        return {7, QStringLiteral("This Check In has no On Account Of Head..."), kSaving, QStringLiteral("txt_CVNo")};
    return {};
}

QString narration(const Entry &e)
{
    // Gives for example "17 - Guest, # 204". The lines on the receipt account add a suffix telling
    // room, services and misc charges apart.
    return QString::number(e.guestId) + QStringLiteral(" - ") + e.guestName.trimmed() + QStringLiteral(", # ") + e.roomName.trimmed();
}

// A positive amount is a credit, a negative one a debit. Each charge is credited to its income
// account, or to the party for services, and debited to the receipt account, so the lines sum to
// zero. Room 2370, one invoice of 300 and misc 100 give credits of 2370, 300 and 100 and the same
// three debits. A charge of zero writes no line.
QList<docs::Line> postings(const Entry &e, qint64 roomIncome, qint64 miscIncome, qint64 receiptAccount)
{
    using docs::Line;
    const QString n = narration(e);
    QList<Line> lines;
    if (e.bill.roomCharges > Decimal(0))
        lines << Line::posting(roomIncome, e.bill.roomCharges, n)
              << Line::posting(receiptAccount, -e.bill.roomCharges, n + QStringLiteral(", R/C"));
    // What is left on each invoice moves onto the guest's bill, with its sign: a receivable is
    // credited to the party, an overpayment (cash above the net) debited back to it, so that the
    // bill equals the postings and the party nets to zero. The sale was booked by the invoice.
    const Decimal services = total(e.linked.services);
    for (const Linked &l : e.linked.services)
        if (!l.amount.isZero())
            lines << Line::posting(l.partyAccount, l.amount, n);
    // One line for all invoices together. When they cancel out, say 200 and -200, the party lines
    // already balance each other and no line is needed here.
    if (!services.isZero())
        lines << Line::posting(receiptAccount, -services, n + QStringLiteral(", S/C"));
    if (e.bill.misc > Decimal(0))
        lines << Line::posting(miscIncome, e.bill.misc, n) << Line::posting(receiptAccount, -e.bill.misc, n + QStringLiteral(", M/C"));
    return lines;
}

qint64 receiptAccount(db::Connection &c)
{
    // Turns the lookup's exception into a refusal that tells the clerk what to set up first.
    try {
        return GetReceiptTypeAccount(c, 1);
    } catch (const NoReceiptAccount &) {
        throw docrules::Refused(QStringLiteral("Receipt Type 1 has no Account to Post the Check Out Bill to. "
                                               "Please Define Receipt Type 1 and its Account First..."),
                                kSaving);
    }
}

// ---- saving ------------------------------------------------------------------------------

namespace {

// Stand-ins of the accounts the settings choose (postedlines::accountsAsPosted).
enum : qint64 { kRoomIncome = -1, kMiscIncome = -2, kReceipt = -3 };

// `posted`: the accounts of the stored check-out's lines by stand-in; a line not among them goes
// on the account the settings name now.
docs::Document document(db::Connection &c, const Entry &e, const QHash<qint64, qint64> &posted = {})
{
    docs::Document d;
    d.prefix = QStringLiteral("CO");
    d.set(QStringLiteral("VoucherDate"), e.date);
    // On a check-out row this column holds the check-in time, while on the check-in row it holds
    // the time of leaving. stayOfCheckOut and reopenStay find the stay by it, so it must equal the
    // check-in's VoucherDate.
    d.set(QStringLiteral("CheckOutDate"), e.checkInDate);
    d.set(QStringLiteral("StayType"), e.stayType);
    d.set(QStringLiteral("Days"), e.bill.days.toVariant());
    d.set(QStringLiteral("Remarks"), e.remarks);
    d.set(QStringLiteral("BankAccountID"), e.accountNo.toLongLong());
    d.set(QStringLiteral("RoomCharges"), e.bill.roomCharges.toVariant());
    // The bill's parts go into columns with other names: services in Expense, receipts in
    // Discount, refunds in NetAmount. billRows reads them back the same way and works out the
    // balance, which isn't stored.
    d.set(QStringLiteral("Expense"), e.bill.services.toVariant());
    d.set(QStringLiteral("MiscCharges"), e.bill.misc.toVariant());
    d.set(QStringLiteral("TotalAmount"), e.bill.total.toVariant());
    d.set(QStringLiteral("Discount"), e.bill.receipts.toVariant());
    d.set(QStringLiteral("NetAmount"), e.bill.refunds.toVariant());
    d.set(QStringLiteral("GuestID"), e.guestId);
    d.set(QStringLiteral("RoomID"), e.roomId.toLongLong());
    d.set(QStringLiteral("RoomRent"), e.roomRent.toVariant());
    d.set(QStringLiteral("MOP"), e.mop);
    d.set(QStringLiteral("NoOfPerson"), Decimal::leading(e.noOfPerson).toVariant());
    // reopenStay compares this text with the check-in's VoucherNo, so it needs the same form:
    // "125" is stored as "CI-125".
    d.set(QStringLiteral("RefVNo"), QStringLiteral("CI-") + Decimal::leading(e.checkInNo).toString());
    // An account is asked for only when its charge posts a line, so a bill without misc charges
    // can be saved while no misc account is set.
    const auto configured = [](qint64 account, const Decimal &charge, const QString &setting) {
        if (charge > Decimal(0) && account <= 0)
            throw docrules::Refused(QStringLiteral("The %1 is not Set. Please Set it in the Configuration First...").arg(setting), kSaving);
        return account;
    };
    // A negative charge would count in the bill and not in the postings; a finer one than the
    // bill's cents would leave the balance apart from the ledger.
    docrules::refuseUnplainAmount(e.bill.roomCharges, QStringLiteral("Room Charges"), 2);
    docrules::refuseUnplainAmount(e.bill.misc, QStringLiteral("Misc Charges"), 2);
    // The account the stored line is posted on goes before the setting; for a new check-out
    // `posted` is empty and the setting is used.
    const qint64 room = configured(posted.value(kRoomIncome, gRoomIncomeAccount), e.bill.roomCharges, QStringLiteral("Room Income Account"));
    const qint64 misc = configured(posted.value(kMiscIncome, gMiscIncomeAccount), e.bill.misc, QStringLiteral("Misc Income Account"));
    // receiptAccount() throws when Receipt Type 1 has no account, so it is asked only when a line
    // will use it and no stored account is known. A check-out with nothing to post is saved
    // without one.
    const bool posts = e.bill.roomCharges > Decimal(0) || e.bill.misc > Decimal(0) || !total(e.linked.services).isZero();
    d.lines = postings(e, room, misc, !posts ? 0 : posted.contains(kReceipt) ? posted.value(kReceipt) : receiptAccount(c));
    // The numbers are stored as the link's type, and the queries depend on them: 2 marks services
    // in linkedDocuments and serviceRows, 1 and 3 the slips in receiptRows.
    const std::pair<const QList<Linked> *, int> grids[] = {{&e.linked.receipts, 1}, {&e.linked.services, 2}, {&e.linked.refunds, 3}};
    for (const auto &[rows, type] : grids)
        for (const Linked &l : *rows)
            d.links << docs::StayLink{e.guestId, type, l.voucherId, l.voucherDetailId};
    return d;
}

// Closes the stay at the check-out's time; only an open one, so two desks never close one stay twice.
void closeStay(db::Connection &c, qint64 stayId, const QDateTime &when)
{
    // Testing and closing are one statement, so of two desks closing the same stay only one
    // changes a row. The raised RowVersion marks the check-in as changed for whoever read it
    // before.
    const int n = c.exec(QStringLiteral("UPDATE Voucher SET CheckOutDate = ?, RowVersion = RowVersion + 1 WHERE VoucherID = ? AND VoucherNo LIKE 'CI-%' "
                                        "AND CheckOutDate IS NULL"),
                         {when, stayId});
    if (n != 1) {
        stays::refuseGone(c, stayId);       // deleted on another desk, not checked out
        throw docrules::Refused(QStringLiteral("Sorry.. This Check In has been Checked Out Meanwhile. The Check Out can't be Saved..."),
                                kSaving);
    }
}

// Reopens the stay the stored check-out closed: its number, check-in time and guest, exactly one.
void reopenStay(db::Connection &c, qint64 checkOutId)
{
    // Works from the check-out row as stored, not from the entry, so that the stay closed earlier
    // is reopened even when the clerk has now chosen another one. It must therefore run before
    // that row is rewritten or deleted.
    const Recordset r = c.query(QStringLiteral("SELECT RefVNo, CheckOutDate, GuestID FROM Voucher WHERE VoucherID = ?"), {checkOutId});
    if (r.isEmpty())
        throw db::Error(QStringLiteral("This document no longer exists; it may have been deleted on another workstation."));
    if (r.isNull(0, QStringLiteral("CheckOutDate")) || Decimal::leading(r.text(0, QStringLiteral("RefVNo")).mid(3)) <= Decimal(0))
        return;   // it closed no stay
    const int n = c.exec(QStringLiteral("UPDATE Voucher SET CheckOutDate = NULL, RowVersion = RowVersion + 1 WHERE VoucherNo = ? AND VoucherDate = ? AND GuestID = ?"),
                         {r.text(0, QStringLiteral("RefVNo")), r.dateTime(0, QStringLiteral("CheckOutDate")),
                          r.integer(0, QStringLiteral("GuestID"))});
    // None means the check-in is gone or no longer matches; more than one would open a stay this
    // check-out never closed. Either way the exception comes before the commit.
    if (n != 1)
        throw docrules::Refused(QStringLiteral("Sorry.. The Check In of this Check Out can't be Found. It can't be Opened Again..."),
                                QStringLiteral("Dependancy Found"), true);
}

// The parts of the settled rows that make the bill and the postings, in one order.
QStringList billed(const LinkedSet &set)
{
    // One text per row, with the grid, both keys, date, amount and party account. Numbers and
    // remarks are left out, so a reworded remark doesn't count as a change, and sorting makes the
    // order of the rows irrelevant.
    QStringList rows;
    const std::pair<const QList<Linked> *, int> grids[] = {{&set.receipts, 1}, {&set.services, 2}, {&set.refunds, 3}};
    for (const auto &[list, grid] : grids)
        for (const Linked &l : *list)
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(grid)
                        .arg(l.voucherId)
                        .arg(l.voucherDetailId)
                        .arg(l.date.toString(Qt::ISODate), l.amount.toString())
                        .arg(l.partyAccount);
    rows.sort();
    return rows;
}

// Held to the commit in key order, as a transfer takes them (SQLite's writing transaction holds
// the file already).
void holdInKeyOrder(db::Connection &c, QList<qint64> ids)
{
    const QString lock = c.rowLock("UPDATE");
    if (lock.isEmpty())
        return;
    // Two transactions that lock the same rows in the same order wait for each other instead of
    // deadlocking. The queries are run for their locks; what they return isn't used.
    std::sort(ids.begin(), ids.end());
    for (const qint64 id : std::as_const(ids))
        c.query(QStringLiteral("SELECT VoucherID FROM Voucher WHERE VoucherID = ?") + lock, {id});
}

} // namespace

void holdStayBeforeCheckOut(db::Connection &c, qint64 checkOutId)
{
    // Meant to run before the check-out's own row is locked. A check-out that is gone or has no
    // stay leaves nothing to hold, and that isn't an error here.
    const std::optional<Stay> stay = stayOfCheckOut(c, c.query(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {checkOutId}));
    if (!stay)
        return;
    stays::holdStayBeforeDocument(c, stay->voucherId);
    // The check-out is the stay's last document: the stay's documents before it come first.
    const Recordset documents = stays::stayDocuments(c, stay->voucherId);
    // Documents with a higher key than the check-out are left out: locking them ahead of its row
    // would break the ascending order.
    QList<qint64> before;
    for (int r = 0; r < documents.rowCount(); ++r)
        if (const qint64 id = documents.integer(r, QStringLiteral("VoucherID")); id < checkOutId)
            before << id;
    holdInKeyOrder(c, before);
}

// Makes sure that the bill about to be written is still the bill of the stay as stored. Both
// callers run it after closeStay, which has shown that the stay exists and was open.
// `exceptCheckOut` is the check-out being written, whose own links must not make its documents
// look settled elsewhere.
void refuseStayChanged(db::Connection &c, const Entry &e, qint64 exceptCheckOut)
{
    const Recordset stay = stays::stayById(c, e.stayId);
    stays::refuseChangedSinceShown(stay, {e.stayId, e.guestId, e.accountNo, e.roomId, e.roomRent});
    // The bill's days follow from the check-in time: a corrected one is another bill.
    const QDateTime checkIn = stay.dateTime(0, QStringLiteral("VoucherDate"));
    if (checkIn != e.checkInDate)
        db::changedSinceRead();
    const QDate day = e.date.date();
    if (const QString refused = stays::beforeCheckIn(day, checkIn); !refused.isEmpty())
        throw docrules::Refused(refused, QStringLiteral("Date Missing"));
    const Recordset documents = stays::stayDocuments(c, e.stayId);
    QDate last;
    QList<qint64> ids;
    for (int r = 0; r < documents.rowCount(); ++r) {
        ids << documents.integer(r, QStringLiteral("VoucherID"));
        // An invalid QDate compares below any valid one, so the first document's date replaces it.
        // Without documents `last` stays invalid and the date test below is skipped.
        last = qMax(last, documents.date(r, QStringLiteral("VoucherDate")));
    }
    // Held to the commit: a change or delete on another desk waits, or has been made.
    holdInKeyOrder(c, ids);
    if (last.isValid() && day < last)
        throw docrules::Refused(QStringLiteral("Entry Date Can't Less Than The Date of its Advances, Refunds or Services Entries %1...")
                                    .arg(QLocale::c().toString(last, QStringLiteral("dd-MMM-yyyy"))),
                                QStringLiteral("Date Missing"));
    // Read again only after the rows are held, so the comparison stays true until the commit. A
    // receipt added, changed or removed on another desk makes the lists differ, and so does a
    // linked document missing from the entry: a check-out settles all of them or isn't saved.
    if (billed(linkedDocuments(c, e.stayId, exceptCheckOut)) != billed(e.linked))
        db::changedSinceRead();
}

docs::Saved saveNew(db::Connection &c, docs::DocumentStore &store, Entry &e, const QString &previewNumber)
{
    db::Transaction t(c);
    docs::Document d = document(c, e);
    const QString typed = e.remarks;
    QString remarks = typed;
    // The final number is known only inside the save, so the remark is settled in this callback.
    // The result is also kept in a local for the entry, which isn't touched yet.
    d.numbered = [&](docs::Document &doc, const QString &number) {
        remarks = docrules::renumberedRemarks(typed, previewNumber, number, defaultRemarks);
        doc.set(QStringLiteral("Remarks"), remarks);
    };
    const qint64 stay = e.stayId;
    const QDateTime when = e.date;
    // Runs within the save, once the check-out has its key. Closing comes first: its UPDATE
    // settles which desk has the stay before the bill is compared.
    d.alsoWrite = [stay, when, &e](db::Connection &conn, qint64 voucherId) {
        closeStay(conn, stay, when);
        refuseStayChanged(conn, e, voucherId);
    };
    const docs::Saved s = store.save(d);
    t.commit();
    // The entry changes only after the commit, so a refused save leaves the number and remarks as
    // the clerk had them.
    e.voucherNo = s.number;
    e.remarks = remarks;
    return s;
}

void update(db::Connection &c, docs::DocumentStore &store, qint64 voucherId, const Entry &e)
{
    db::Transaction t(c);
    // Each line stays on the account it is posted on now (moved there by a transfer, or posted
    // before a setting changed), unless the clerk chose another stay: then it is another bill.
    const Recordset row = c.query(QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {voucherId});
    QHash<qint64, qint64> posted;
    // Each settled invoice's line has a stand-in of its own: the line stays where it is posted,
    // not on the invoice's party as it is now (a transfer of one day moves the one, not the other).
    QHash<qint64, qint64> invoiceStandIn;
    if (const std::optional<Stay> stay = stayOfCheckOut(c, row); stay && stay->voucherId == e.stayId) {
        Entry stored;
        stored.bill.roomCharges = row.decimal(0, QStringLiteral("RoomCharges"));
        stored.bill.misc = row.decimal(0, QStringLiteral("MiscCharges"));
        stored.linked = settledDocuments(c, voucherId);
        qint64 next = kReceipt;
        for (Linked &l : stored.linked.services)
            invoiceStandIn.insert(l.voucherId, l.partyAccount = --next);
        posted = postedlines::accountsAsPosted(c, voucherId, postings(stored, kRoomIncome, kMiscIncome, kReceipt));
    }
    // The accounts are replaced in a copy because refuseStayChanged below must compare the stay
    // with what the clerk was shown, which is still in `e`.
    Entry written = e;
    for (Linked &l : written.linked.services)
        l.partyAccount = posted.value(invoiceStandIn.value(l.voucherId), l.partyAccount);
    written.accountNo = stays::postedParty(c, voucherId, e.stayId, e.accountNo);
    // Reopening must come before closing: closeStay accepts only an open stay, and for an
    // unchanged choice it is the same row. With another stay chosen, the old one is left open and
    // the new one closed.
    reopenStay(c, voucherId);
    closeStay(c, e.stayId, e.date);
    refuseStayChanged(c, e, voucherId);
    store.update(voucherId, document(c, written, posted));
    t.commit();
}

void remove(db::Connection &c, docs::DocumentStore &store, qint64 voucherId)
{
    db::Transaction t(c);
    // Comes before the delete, since the reference to the stay is read from the check-out's own
    // row.
    reopenStay(c, voucherId);
    store.remove(voucherId);
    t.commit();
}

// ---- prints ------------------------------------------------------------------------------

Recordset billRows(db::Connection &c, qint64 checkOutId)
{
    // The columns stand in the order of the result below, which renames four of them by position
    // and adds the balance; a column added here must be added there in the same place. The outer
    // join keeps the bill when CompanyInfo has no row.
    const Recordset raw = c.query(
        QStringLiteral("SELECT v.VoucherID, v.VoucherDate, v.CheckOutDate, v.VoucherNo, v.Remarks, v.BankAccountID, "
                       "v.BankAccountTitle, v.NIC, v.GuestID, v.GuestName, v.FatherName, "
                       "v.GuestCellNo || ', ' || v.GuestPhone AS GuestCellNo, v.CompanyName, v.NoOfPerson, v.Address, "
                       "v.RoomName, v.RoomRent, v.StayType, v.Days, v.VoucherAmount, v.RoomCharges, v.Expense, v.MiscCharges, "
                       "v.TotalAmount, v.Discount, v.NetAmount, ci.CompanyLogo "
                       "FROM vw_CheckIn v LEFT JOIN CompanyInfo ci ON 1 = 1 WHERE v.VoucherID = ?"),
        {checkOutId});
    Recordset rows({QStringLiteral("VoucherID"), QStringLiteral("VoucherDate"), QStringLiteral("CheckOutDate"),
                    QStringLiteral("VoucherNo"), QStringLiteral("Remarks"), QStringLiteral("BankAccountID"),
                    QStringLiteral("BankAccountTitle"), QStringLiteral("NIC"), QStringLiteral("GuestID"), QStringLiteral("GuestName"),
                    QStringLiteral("FatherName"), QStringLiteral("GuestCellNo"), QStringLiteral("CompanyName"),
                    QStringLiteral("NoOfPerson"), QStringLiteral("Address"), QStringLiteral("RoomName"), QStringLiteral("RoomRent"),
                    QStringLiteral("StayType"), QStringLiteral("Days"), QStringLiteral("VoucherAmount"),
                    QStringLiteral("RoomCharges"), QStringLiteral("ServiceCharges"), QStringLiteral("MiscCharges"),
                    QStringLiteral("TotalCharges"), QStringLiteral("ReceiptsAdvances"), QStringLiteral("Refunds"),
                    QStringLiteral("Balance"), QStringLiteral("CompanyLogo")});
    for (int r = 0; r < raw.rowCount(); ++r) {
        QVector<QVariant> row = raw.row(r);
        const QVariant days = raw.isNull(r, QStringLiteral("Days"))
            ? QVariant(QMetaType::fromType<QString>())
            : QVariant(raw.decimal(r, QStringLiteral("Days")).toString() + QStringLiteral(" Days Stay..."));
        row[raw.columnIndex(QStringLiteral("Days"))] = days;
        // The same sum as withRoomCharges, taken from the stored columns: total 2770, less
        // receipts 1000, plus refunds 200, gives 1970.
        const Decimal balance = raw.decimal(r, QStringLiteral("TotalAmount")) - raw.decimal(r, QStringLiteral("Discount"))
            + raw.decimal(r, QStringLiteral("NetAmount"));
        // Put in at the logo's place, which moves the logo to the end, as the result's column list
        // has it.
        row.insert(raw.columnIndex(QStringLiteral("CompanyLogo")), balance.toVariant());
        rows.appendRow(row);
    }
    return rows;
}

Recordset receiptRows(db::Connection &c, qint64 checkOutId)
{
    // Joined on the settled line, not on the document, so the other lines of a slip don't repeat
    // it in the list.
    return c.query(QStringLiteral("SELECT w.VoucherID, w.VoucherDate, w.VoucherNo, COALESCE(w.RTypeName, '') AS GroupName, w.NetAmount "
                                  "FROM VoucherDetails2 d LEFT JOIN VW_Vouchers w ON d.VoucherDetailID = w.VoucherDetailID "
                                  "WHERE d.VoucherID = ? AND d.Type IN (1, 3) ORDER BY w.VoucherDate, w.VoucherNo"),
                   {checkOutId});
}

Recordset serviceRows(db::Connection &c, qint64 checkOutId)
{
    const Recordset raw = c.query(
        QStringLiteral("SELECT v.VoucherID, v.VoucherDate, v.VoucherNo, COALESCE(v.Remarks, '') AS GroupName, v.NetAmount, "
                       "COALESCE(v.Cash, 0) AS Cash FROM Voucher v "
                       "WHERE v.VoucherID IN (SELECT RefVoucherID FROM VoucherDetails2 WHERE VoucherID = ? AND Type = 2) "
                       "ORDER BY v.VoucherDate, v.VoucherNo"),
        {checkOutId});
    Recordset rows({QStringLiteral("VoucherID"), QStringLiteral("VoucherDate"), QStringLiteral("VoucherNo"),
                    QStringLiteral("GroupName"), QStringLiteral("NetAmount")});
    // NetAmount here carries what is still owed, not the invoice's net: net 500 with cash 200
    // prints as 300. The printed rows thus add up to the services on the bill.
    for (int r = 0; r < raw.rowCount(); ++r)
        rows.appendRow({raw.value(r, QStringLiteral("VoucherID")), raw.value(r, QStringLiteral("VoucherDate")),
                        raw.value(r, QStringLiteral("VoucherNo")), raw.value(r, QStringLiteral("GroupName")),
                        owed(raw, r).toVariant()});
    return rows;
}

Recordset voucherRows(db::Connection &c, int style, qint64 checkOutId, qint64 cashAccount, const QString &companyName)
{
    // Lists the check-out's ledger lines except those on `cashAccount`; style 1 keeps only the
    // debit side. The CAST gives the bound company name a text type of its own in the select list.
    // It is the first placeholder, so it is also the first value bound.
    return c.query(QStringLiteral("SELECT w.SessionTitle, CAST(? AS VARCHAR(60)) AS BusinessUnitTitle, w.VoucherDate, w.VoucherNo, "
                                  "w.MasterRemarks, w.AccountNo, w.AccountTitle, w.DrOrCr, w.ActualAmount, w.Remarks, ci.CompanyLogo "
                                  "FROM VW_Vouchers w LEFT JOIN CompanyInfo ci ON 1 = 1 WHERE w.VoucherID = ? AND w.AccountNo <> ?")
                       + (style == 1 ? QStringLiteral(" AND UPPER(TRIM(w.DrOrCr)) = 'DR'") : QString())
                       + QStringLiteral(" ORDER BY w.AccountTitle, w.VoucherDetailID"),
                   {companyName, checkOutId, cashAccount});
}

} // namespace checkout

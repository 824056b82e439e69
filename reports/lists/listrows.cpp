/*
 * Composes the SELECT statements for the product, invoice and stay lists as text with question
 * marks plus the values they take, in the same order. The private Builder appends condition and
 * value together, so an empty filter leaves out both. Public functions choose columns and grouping
 * by kind or style and share helpers for the common conditions; the document kind is recognised by
 * the prefix of the voucher number, such as SI- or CO-. A few functions work on values instead:
 * they read typed numbers, add the logo column and write captions.
 */
#include "listrows.h"

#include "core/daterange.h"
#include "core/decimal.h"
#include "shell/postedlines.h"

#include <QLocale>

namespace listrows {

namespace {

// Appends text and the values its placeholders take, in statement order.
struct Builder {
    // The nth question mark takes the nth value, so text and its values must be appended in the
    // same step.
    Statement s;
    Builder &add(const QString &text, const QVariantList &binds = {})
    {
        s.sql += text;
        s.binds += binds;
        return *this;
    }
    template <class T> Builder &filter(const QString &text, const std::optional<T> &value)
    {
        // An empty filter adds nothing and so lets all rows through; binding NULL instead would
        // match none, since a comparison with NULL is never true.
        return value ? add(text, {QVariant::fromValue(*value)}) : *this;
    }
    Builder &range(const QString &column, const QDate &from, const QDate &to)
    {
        // condition() is handed s.binds for its own values, so it has to be called exactly where
        // its text belongs. The text follows earlier conditions directly and must bring its own
        // AND.
        s.sql += db::DateRange::days(from, to).condition(column, s.binds);
        return *this;
    }
};

QString dayText(const QDate &d)
{
    // The locale is fixed so that month names stay English whatever the machine's settings: March
    // is written Mar.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QStringLiteral("dd-MMM-yyyy"));
}

// ---- product-wise ----

// The chosen voucher type's item lines.
void typeCondition(Builder &b, const ProductFilters &f)
{
    // Any type other than purchase or sales falls through to the returns, SR.
    const QString prefix = f.type == VoucherType::Purchase ? QStringLiteral("PI")
                           : f.type == VoucherType::Sales  ? QStringLiteral("SI")
                                                           : QStringLiteral("SR");
    // Opens the WHERE clause, so callers append AND conditions after it. The percent sign before
    // the quote is LIKE's wildcard and no marker for arg(). Both texts go into one arg() call, so
    // a percent sign inside the inserted condition is left alone too.
    b.add(QStringLiteral(" WHERE (VoucherNo LIKE '%1-%') AND %2").arg(prefix, postedlines::ofKind(prefix)));
}

void sessionGroupItem(Builder &b, const ProductFilters &f)
{
    b.filter(QStringLiteral(" AND SessionID = ?"), f.session)
        .filter(QStringLiteral(" AND GroupID = ?"), f.group)
        .filter(QStringLiteral(" AND ItemID = ?"), f.item);
}

// Lines of the chosen type: detail rows or totals per item (and group).
Statement typeLines(const QString &select, const QString &tail, const ProductFilters &f)
{
    // The pieces follow SQL's clause order: select list, kind, filters, dates, then the tail with
    // its grouping and sorting. The tail is added without values, so it must not contain a
    // question mark.
    Builder b;
    b.add(select + QStringLiteral(" FROM VW_Vouchers"));
    typeCondition(b, f);
    sessionGroupItem(b, f);
    b.range(QStringLiteral("VoucherDate"), f.from, f.to);
    return b.add(tail).s;
}

// The invoices' item lines (the stock's movements) in a subquery of the summary.
void stockLines(Builder &b, const ProductFilters &f)
{
    // summaryA calls this for both of its subqueries, so the filter values are bound twice, once
    // for each copy of the text. The WHERE clause is left open for the caller's date condition.
    b.add(QStringLiteral(" FROM vw_VouchersDetail WHERE ") + postedlines::ofAnyInvoice())
        .filter(QStringLiteral(" AND SessionID = ?"), f.session)
        .filter(QStringLiteral(" AND ItemID IN (SELECT ItemID FROM Items WHERE GroupID = ?)"), f.group)
        .filter(QStringLiteral(" AND ItemID = ?"), f.item);
}

// Gives one row per item with its stock before From and its movements in the range. With 10 in and
// 4 out before From, then 5 in and 3 out, the row shows Opening 6, InQty 5 and OutQty 3, a closing
// stock of 8. An item whose closing stock is 0 is left out even if it moved.
Statement summaryA(const ProductFilters &f)
{
    Builder b;
    // Opening and range are summed in separate subqueries because joining the lines of both
    // directly would repeat each line for every match on the other side. The LEFT JOINs keep items
    // that have lines in only one of the two, and COALESCE turns the missing side into 0.
    b.add(QStringLiteral("SELECT i.ItemCode, i.ItemName, 'No' AS Unit, COALESCE(o.Opening, 0) AS Opening,"
                         " COALESCE(s.InQty, 0) AS InQty, COALESCE(s.OutQty, 0) AS OutQty FROM vw_Items i"
                         " LEFT JOIN (SELECT ItemID, COALESCE(SUM(InQty), 0) - COALESCE(SUM(OutQty), 0) AS Opening"));
    stockLines(b, f);
    // The opening has to stop where the range starts, so that a movement on From counts in the
    // range and not in both. The values land in b.s.binds after those of stockLines, matching
    // their place in the text.
    b.s.sql += db::DateRange::before(f.from).condition(QStringLiteral("VoucherDate"), b.s.binds);
    b.add(QStringLiteral(" GROUP BY ItemID) o ON o.ItemID = i.ItemID"
                         " LEFT JOIN (SELECT ItemID, SUM(InQty) AS InQty, SUM(OutQty) AS OutQty"));
    stockLines(b, f);
    b.range(QStringLiteral("VoucherDate"), f.from, f.to);
    // WHERE 0 = 0 is always true and gives the optional conditions, which begin with AND,
    // something to follow.
    b.add(QStringLiteral(" GROUP BY ItemID) s ON s.ItemID = i.ItemID WHERE 0 = 0"))
        .filter(QStringLiteral(" AND i.GroupID = ?"), f.group)
        .filter(QStringLiteral(" AND i.ItemID = ?"), f.item);
    // The rounded stock, as the trial balance compares its balances: SQLite sums quantities in
    // binary floating point (0.1 + 0.2 - 0.3 is not 0 there).
    return b.add(QStringLiteral(" AND %1 <> 0 ORDER BY i.ItemName, i.ItemID")
                     .arg(db::Connection::amount(QStringLiteral("COALESCE(o.Opening, 0) + COALESCE(s.InQty, 0) - COALESCE(s.OutQty, 0)"))))
        .s;
}

// Sold item lines of one kind in the range, signed, per item.
void soldLines(Builder &b, const QString &kind, int sign, const ProductFilters &f)
{
    // A sign of -1 makes returned quantities and amounts negative, so adding them to the sales
    // gives the net. The order of the calls matters: arg(sign) fills the lowest marker, %1, in
    // both places, and the second call then fills %2 and %3.
    b.add(QStringLiteral(" SELECT ItemID, %1 * SUM(COALESCE(Qty, 0)) AS SaleQty, %1 * SUM(ActualAmount) AS SaleAmount"
                         " FROM VW_Vouchers WHERE VoucherNo LIKE '%2-%' AND %3")
              .arg(sign)
              .arg(kind, postedlines::ofKind(kind)))
        .filter(QStringLiteral(" AND GroupID = ?"), f.group)
        .filter(QStringLiteral(" AND ItemID = ?"), f.item)
        .range(QStringLiteral("VoucherDate"), f.from, f.to);
    b.add(QStringLiteral(" GROUP BY ItemID"));
}

// Nets returns against sales and costs the net quantity at the item's PRate. With 10 sold for 500
// and 2 returned for 100, SaleQty is 8 and SaleAmount 400; at a PRate of 30 CostAmount is 240 and
// GrossProfit 160. The INNER JOIN leaves out items neither sold nor returned in the range.
Statement grossProfit(const ProductFilters &f)
{
    Builder b;
    b.add(QStringLiteral("SELECT i.ItemID, i.ItemName, s.SaleQty, s.SaleAmount, i.PRate * s.SaleQty AS CostAmount,"
                         " s.SaleAmount - i.PRate * s.SaleQty AS GrossProfit, 1 AS InUnit FROM vw_Items i"
                         " INNER JOIN (SELECT ItemID, SUM(SaleQty) AS SaleQty, SUM(SaleAmount) AS SaleAmount FROM ("));
    soldLines(b, QStringLiteral("SI"), 1, f);
    // A union and not a join, so an item that was only returned in the range still gets a row,
    // with a negative quantity.
    b.add(QStringLiteral(" UNION ALL"));
    soldLines(b, QStringLiteral("SR"), -1, f);
    // Only items bought at some time, whenever.
    b.add(QStringLiteral(") t GROUP BY ItemID) s ON s.ItemID = i.ItemID"
                         " WHERE EXISTS (SELECT 1 FROM VoucherDetails p INNER JOIN Voucher pv ON pv.VoucherID = p.VoucherID"
                         " WHERE p.ItemID = i.ItemID AND pv.VoucherNo LIKE 'PI-%')"))
        .filter(QStringLiteral(" AND i.GroupID = ?"), f.group)
        .filter(QStringLiteral(" AND i.ItemID = ?"), f.item);
    return b.add(QStringLiteral(" ORDER BY i.ItemName, i.ItemID")).s;
}

// ---- invoice lists ----

// The kind's item lines that pass the filters.
Statement invoiceLines(InvoiceKind kind, const QString &select, const InvoiceFilters &f, const QString &tail)
{
    const bool sale = kind == InvoiceKind::Sale;
    const QString prefix = sale ? QStringLiteral("SI") : QStringLiteral("PI");
    Builder b;
    b.add(select + QStringLiteral(" FROM VW_Vouchers WHERE (VoucherNo LIKE '%1-%') AND %2").arg(prefix, postedlines::ofKind(prefix)));
    // Only sale invoices can be narrowed to one bill; billVoucherNo gives nullopt for a box
    // without a positive number, and the condition is then left out.
    if (sale)
        b.filter(QStringLiteral(" AND VoucherNo = ?"), billVoucherNo(f.billNo));
    b.filter(QStringLiteral(" AND SessionID = ?"), f.session)
        .filter(QStringLiteral(" AND ItemID = ?"), f.item)
        .filter(QStringLiteral(" AND BankAccountID = ?"), f.account)
        .range(QStringLiteral("VoucherDate"), f.from, f.to);
    return b.add(tail).s;
}

// ---- stays ----

const QString kStayJoins = QStringLiteral(" FROM Voucher v LEFT JOIN Guest g ON g.GuestID = v.GuestID"
                                          " LEFT JOIN Room r ON r.RoomID = v.RoomID");

// `table` is the column prefix with its dot ("v."), or empty where the view is read without an
// alias. It becomes part of the SQL text, so pass only literals from the code; the filter values
// are bound. The account is left to the callers because its column differs: BankAccountID for the
// stays, AccountNo for the receipts.
void stayFilters(Builder &b, const StayFilters &f, const QString &table)
{
    b.filter(QStringLiteral(" AND %1SessionID = ?").arg(table), f.session)
        .filter(QStringLiteral(" AND %1RTypeID = ?").arg(table), f.receiptType)
        .filter(QStringLiteral(" AND %1RoomID = ?").arg(table), f.room)
        .filter(QStringLiteral(" AND %1GuestID = ?").arg(table), f.guest);
}

} // namespace

// ---- product-wise ----------------------------------------------------------------------------

std::optional<Statement> productSQL(ProductStyle style, const ProductFilters &f)
{
    switch (style) {
    case ProductStyle::Detail:
        // Sorting by item first keeps an item's lines together, and VoucherDetailID settles the
        // order of lines within one voucher.
        return typeLines(QStringLiteral("SELECT VoucherID, VoucherDate, VoucherNo, BankAccountTitle, ItemID, ItemName,"
                                        " COALESCE(Qty, 0) AS Qty, COALESCE(Rate, 0) AS Rate, ActualAmount"),
                         QStringLiteral(" ORDER BY ItemName, VoucherDate, VoucherID, VoucherDetailID"), f);
    case ProductStyle::ItemDetail:
        return typeLines(QStringLiteral("SELECT VoucherDetailID, VoucherDate, VoucherNo, BankAccountTitle,"
                                        " COALESCE(Qty, 0) AS Qty, COALESCE(Rate, 0) AS Rate, ActualAmount"),
                         QStringLiteral(" ORDER BY VoucherDate, VoucherID, VoucherDetailID"), f);
    case ProductStyle::Ledger: {
        // Has to be tested here, because filter() would drop an empty item condition without
        // notice and mix the movements of all items into one ledger.
        if (!f.item)
            return std::nullopt;
        Builder b;
        // Takes the lines of all invoice kinds and ignores the chosen voucher type, as a ledger
        // needs both incoming and outgoing quantities. The rows hold the movements of the range
        // only, with no opening stock among them.
        b.add(QStringLiteral("SELECT VoucherID, VoucherNo, VoucherDate, Remarks, InQty, OutQty FROM vw_VouchersDetail WHERE ")
              + postedlines::ofAnyInvoice())
            .filter(QStringLiteral(" AND SessionID = ?"), f.session)
            .filter(QStringLiteral(" AND ItemID = ?"), f.item)
            .range(QStringLiteral("VoucherDate"), f.from, f.to);
        return b.add(QStringLiteral(" ORDER BY VoucherDate, VoucherID, VoucherDetailID")).s;
    }
    case ProductStyle::SummaryA: return summaryA(f);
    case ProductStyle::SummaryB:
        // COALESCE in the sorting makes an item without a name sort as empty text instead of where
        // the database places NULL; ItemID then separates items of equal name.
        return typeLines(QStringLiteral("SELECT ItemID, ItemName, SUM(COALESCE(Qty, 0)) AS Qty, SUM(ActualAmount) AS Amount"),
                         QStringLiteral(" GROUP BY ItemID, ItemName ORDER BY COALESCE(ItemName, ''), ItemID"), f);
    case ProductStyle::GrossProfit: return grossProfit(f);
    case ProductStyle::GroupSummary:
        return typeLines(QStringLiteral("SELECT GroupID, GroupName, ItemID, ItemName, SUM(COALESCE(Qty, 0)) AS Qty,"
                                        " SUM(ActualAmount) AS Amount"),
                         QStringLiteral(" GROUP BY GroupID, GroupName, ItemID, ItemName"
                                        " ORDER BY COALESCE(GroupName, ''), COALESCE(ItemName, ''), ItemID"), f);
    }
    return std::nullopt;
}

Statement groupsSQL()
{
    return {QStringLiteral("SELECT GroupID, GroupName FROM Groups WHERE Discontinue = 0 ORDER BY GroupName"), {}};
}

Statement productItemsSQL(std::optional<qint64> group)
{
    Builder b;
    b.add(QStringLiteral("SELECT ItemID, ItemName FROM Items WHERE Discontinue = 0")).filter(QStringLiteral(" AND GroupID = ?"), group);
    return b.add(QStringLiteral(" ORDER BY ItemName")).s;
}

QString itemCodeText(const QString &typed)
{
    const Decimal d = Decimal::leading(typed);
    // A zero can mean a typed 0 or no number at all, and the leading character tells them apart:
    // "12ab" gives "12", "0" gives "0", while "abc" and an empty box give an empty string, which
    // clears the item choice.
    return d.isZero() && !typed.trimmed().startsWith(u'0') ? QString() : QString::number(d.whole());
}

// ---- invoice lists ---------------------------------------------------------------------------

Statement invoiceSQL(InvoiceKind kind, bool detail, const InvoiceFilters &f)
{
    // With an item the lines listed are part of the invoice: its expense and discount belong to
    // the whole invoice and would not add up with them.
    const QString expense = f.item ? QStringLiteral("0") : QStringLiteral("COALESCE(Expense, 0)");
    const QString discount = f.item ? QStringLiteral("0") : QStringLiteral("COALESCE(Discount, 0)");
    // The customer is the guest where there is one, otherwise the title of the bank account.
    const QString head = QStringLiteral("SELECT VoucherID, VoucherDate, VoucherNo, COALESCE(GuestName, BankAccountTitle) AS CustomerName, ");
    // A line without a quantity counts as one piece, and a line without a rate takes its amount as
    // the rate: quantity 0, rate 0 and ActualAmount 500 are listed as 1 at 500. A line without an
    // item name shows its RTypeName instead.
    if (detail)
        return invoiceLines(kind,
                            head + QStringLiteral("ItemID, COALESCE(ItemName, RTypeName) AS ItemName,"
                                                  " CASE WHEN COALESCE(Qty, 0) = 0 THEN 1 ELSE Qty END AS Qty,"
                                                  " CASE WHEN COALESCE(Rate, 0) = 0 THEN ActualAmount ELSE Rate END AS Rate,"
                                                  " ActualAmount, %1 AS Expense, %2 AS Discount")
                                       .arg(expense, discount),
                            f, QStringLiteral(" ORDER BY VoucherDate, VoucherID, VoucherDetailID"));
    // Expense and discount are voucher values, so they are applied once after the sum and not
    // inside it, where they would count once per line. Lines of 300 and 200 with expense 50 and
    // discount 20 give BillAmount 500, GrossAmount 550 and NetBill 530. Used outside SUM, both
    // also have to stand in the GROUP BY.
    return invoiceLines(kind,
                        head + QStringLiteral("SUM(ActualAmount) AS BillAmount, %1 AS Expense, SUM(ActualAmount) + %1 AS GrossAmount,"
                                              " %2 AS Discount, SUM(ActualAmount) + %1 - %2 AS NetBill")
                                   .arg(expense, discount),
                        f,
                        QStringLiteral(" GROUP BY VoucherID, VoucherDate, VoucherNo, Expense, Discount, GuestName, BankAccountTitle"
                                       " ORDER BY VoucherDate, VoucherID"));
}

std::optional<QString> billVoucherNo(const QString &typed)
{
    const Decimal d = Decimal::leading(typed);
    // An empty box reads as zero, and zero or less means no bill filter. Otherwise the stored form
    // is rebuilt from the number, so "12" becomes SI-12.
    if (d <= Decimal(0))
        return std::nullopt;
    return QStringLiteral("SI-") + d.toString();
}

Statement invoiceItemsSQL(InvoiceKind kind)
{
    return {QStringLiteral("SELECT ItemID, ItemName FROM %1 WHERE Discontinue = 0 ORDER BY ItemName")
                .arg(kind == InvoiceKind::Sale ? QStringLiteral("Items") : QStringLiteral("vw_Items")),
            {}};
}

Statement detailAccountsSQL()
{
    // Trimming and upper-casing let a stored "Detail " with a trailing blank count as well.
    return {QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts WHERE Discontinue = 0"
                           " AND UPPER(TRIM(AccountNature)) = 'DETAIL' ORDER BY AccountTitle"),
            {}};
}

Statement unitsSQL(std::optional<qint64> area)
{
    Builder b;
    // Joining text with NULL gives NULL, so without COALESCE a unit lacking its code or its name
    // would lose the whole label.
    b.add(QStringLiteral("SELECT UnitID, COALESCE(UnitCode, '') || ' - ' || COALESCE(UnitName, '') AS UnitName FROM Unit"
                         " WHERE Discontinue = 0"))
        .filter(QStringLiteral(" AND AreaID = ?"), area);
    // UnitName here is the label built above and not the column, so units sort by code first.
    return b.add(QStringLiteral(" ORDER BY UnitName")).s;
}

// ---- stay lists and advances -----------------------------------------------------------------

Statement checkInSQL(CheckInStyle style, const StayFilters &f)
{
    Builder b;
    // SUBSTR from the fourth character drops the prefix: CI-25 is listed as 25. The CASE leaves
    // the name NULL when the join finds no guest; the COALESCE form alone would print a lone dash.
    b.add(QStringLiteral("SELECT v.VoucherID, SUBSTR(v.VoucherNo, 4) AS VoucherNo, v.VoucherDate, v.GuestID,"
                         " CASE WHEN g.GuestID IS NULL THEN NULL"
                         " ELSE COALESCE(g.GuestName, '') || ' - ' || COALESCE(g.FatherName, '') END AS GuestName,"
                         " g.CellNo, v.NoOfPerson, r.RoomName, v.RoomRent")
          + kStayJoins + QStringLiteral(" WHERE (v.VoucherNo LIKE 'CI-%')"));
    // Who is in the house does not depend on the session that holds the check-in.
    StayFilters narrowing = f;
    if (style == CheckInStyle::Existing)
        narrowing.session.reset();
    stayFilters(b, narrowing, QStringLiteral("v."));
    b.filter(QStringLiteral(" AND v.BankAccountID = ?"), f.account);
    // All and departed check-ins go by their arrival date in the range, while the guests in the
    // house are judged at one moment, so From plays no part for them.
    switch (style) {
    case CheckInStyle::All: b.range(QStringLiteral("v.VoucherDate"), f.from, f.to); break;
    case CheckInStyle::Departed:
        b.add(QStringLiteral(" AND (v.CheckOutDate IS NOT NULL)")).range(QStringLiteral("v.VoucherDate"), f.from, f.to);
        break;
    case CheckInStyle::Existing: {
        // In the house at the end of To: arrived before it and not gone by then.
        const QDateTime end(f.to.addDays(1), QTime(0, 0));
        // With To on the 10th, `end` is the 11th at 00:00. A guest who came on the 10th and leaves
        // on the 11th at noon is listed; one who left on the 10th at 20:00 is not. Without a
        // CheckOutDate the guest counts as still staying.
        b.add(QStringLiteral(" AND (v.VoucherDate < ?) AND (v.CheckOutDate IS NULL OR v.CheckOutDate >= ?)"), {end, end});
        break;
    }
    }
    return b.add(QStringLiteral(" ORDER BY v.VoucherDate, v.VoucherNo")).s;
}

Statement checkOutSQL(const StayFilters &f)
{
    Builder b;
    // A check-out bill keeps its figures in the general voucher columns, hence the aliases:
    // CheckOutDate holds the arrival and VoucherDate the departure, Discount the receipts and
    // NetAmount the refunds. Charges of 1000, receipts of 1200 and refunds of 200 leave a Balance
    // of 0.
    b.add(QStringLiteral("SELECT v.VoucherID, SUBSTR(v.VoucherNo, 4) AS VoucherNo, SUBSTR(v.RefVNo, 4) AS RefVNo,"
                         " v.CheckOutDate AS CheckInDate, v.VoucherDate AS CheckOutDate, v.Days, v.GuestID, g.GuestName,"
                         " v.NoOfPerson, r.RoomName, v.RoomRent, v.RoomCharges, v.Expense AS ServiceCharges, v.MiscCharges,"
                         " v.TotalAmount AS TotalCharges, v.Discount AS Receipts, v.NetAmount AS Refunds,"
                         " v.TotalAmount - v.Discount + v.NetAmount AS Balance")
          + kStayJoins + QStringLiteral(" WHERE (v.VoucherNo LIKE 'CO-%')"));
    stayFilters(b, f, QStringLiteral("v."));
    // The range applies to VoucherDate, which on these bills is the day of departure.
    b.filter(QStringLiteral(" AND v.BankAccountID = ?"), f.account).range(QStringLiteral("v.VoucherDate"), f.from, f.to);
    return b.add(QStringLiteral(" ORDER BY v.VoucherDate, v.VoucherNo")).s;
}

Statement companyLogoSQL()
{
    return {QStringLiteral("SELECT CompanyLogo FROM CompanyInfo"), {}};
}

Recordset withLogo(const Recordset &rows, const QVariant &logo)
{
    Recordset out(rows.columns() + QStringList{QStringLiteral("CompanyLogo")});
    // Each row is copied before the logo is appended, so the caller's rows stay unchanged. Without
    // rows the result is empty but still has the CompanyLogo column.
    for (QVector<QVariant> r : rows.rows()) {
        r.append(logo);
        out.appendRow(r);
    }
    return out;
}

Statement receiptsSQL(ReceiptStyle style, const StayFilters &f)
{
    // Slips store no expense or discount: they count as 0, so the net is the amount.
    Builder b;
    b.add(QStringLiteral("SELECT VoucherID, VoucherDate, VoucherNo, COALESCE(GuestName, BankAccountTitle) AS CustomerName,"
                         " Amount AS BillAmount, COALESCE(Expense, 0) AS Expense, Amount + COALESCE(Expense, 0) AS GrossAmount,"
                         " COALESCE(Discount, 0) AS Discount, Amount + COALESCE(Expense, 0) - COALESCE(Discount, 0) AS NetBill"
                         " FROM VW_Vouchers"));
    // Advances and refunds list the debit side only, so that the credit line of the same slip does
    // not appear as a second entry.
    switch (style) {
    case ReceiptStyle::Advances: b.add(QStringLiteral(" WHERE (VoucherNo LIKE 'CS-%') AND UPPER(TRIM(DrOrCr)) = 'DR'")); break;
    case ReceiptStyle::Refunds: b.add(QStringLiteral(" WHERE (VoucherNo LIKE 'RF-%') AND UPPER(TRIM(DrOrCr)) = 'DR'")); break;
    case ReceiptStyle::CashLines:
        // The parentheses around the OR are needed: AND binds tighter, so without them the
        // conditions that follow would apply to the RF slips alone. The VoucherID of the outer row
        // is passed in, so a slip is compared with its own cash accounts.
        b.add(QStringLiteral(" WHERE (VoucherNo LIKE 'CS-%' OR VoucherNo LIKE 'RF-%') AND AccountNo IN ")
              + postedlines::cashAccountsOf(QStringLiteral("VW_Vouchers.VoucherID")));
        break;
    }
    stayFilters(b, f, QString());
    b.filter(QStringLiteral(" AND AccountNo = ?"), f.account).range(QStringLiteral("VoucherDate"), f.from, f.to);
    return b.add(QStringLiteral(" ORDER BY VoucherDate, VoucherNo, VoucherDetailID")).s;
}

Statement roomsSQL()
{
    return {QStringLiteral("SELECT RoomID, RoomName FROM Room WHERE Discontinue = 0 ORDER BY RoomName"), {}};
}

Statement receiptTypesSQL()
{
    return {QStringLiteral("SELECT RTypeID, RTypeName FROM ReceiptType WHERE Discontinue = 0 ORDER BY RTypeName"), {}};
}

Statement guestsSQL()
{
    // Builds the same "name - father's name" label as the check-in list; GuestID settles the order
    // of guests with equal labels.
    return {QStringLiteral("SELECT GuestID, COALESCE(GuestName, '') || ' - ' || COALESCE(FatherName, '') AS GuestName"
                           " FROM Guest ORDER BY GuestName, GuestID"),
            {}};
}

// ---- captions --------------------------------------------------------------------------------

QString listCaption(const QStringList &parts, const QDate &from, const QDate &to)
{
    QStringList all = parts;
    // A single day is written once and a longer range as From and To. The dates come last, after
    // the filter parts; without parts the caption is the date text alone.
    all << (from == to ? QStringLiteral(" Date: ") + dayText(from)
                       : QStringLiteral(" From: %1 To %2").arg(dayText(from), dayText(to)));
    return all.join(QStringLiteral(", "));
}

} // namespace listrows

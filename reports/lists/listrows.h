#pragma once
// The trade and hotel lists' rows: one SELECT per report with its bound values, built from a
// window's filters, and the texts the windows print above them. No widgets: the windows hand
// these to their templates and the tests run them directly. Columns come in the order of the
// template that takes them (templates bind by position); amounts are the database's exact decimals.
//
// Rules every list keeps:
// - a day range is half-open: From 00:00 up to the day after To at 00:00, also where the
//   documents are stored with their date alone;
// - a filter is added only when its list has a choice, its value always bound;
// - quantity and rate read 0 where a line has none.
#include "db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace listrows {

struct Statement {
    QString sql;
    QVariantList binds;
    Recordset run(db::Connection &c) const { return c.query(sql, binds); }
};

// ---- product-wise report -------------------------------------------------------------------

enum class ProductStyle { Detail, ItemDetail, Ledger, SummaryA, SummaryB, GrossProfit, GroupSummary };
// The voucher type list: which item lines styles Detail, ItemDetail, SummaryB and GroupSummary
// read: those of purchases, sales or sale returns. Every style reads item lines (the lines with an
// item on their invoice's side, shell/postedlines.h), whatever accounts the configuration names now:
// a charge or discount posted to the item account is no item line.
enum class VoucherType { Purchase, Sales, SaleReturn };

struct ProductFilters {
    std::optional<qint32> session;
    std::optional<qint64> group, item;
    VoucherType type = VoucherType::Sales;
    QDate from, to;
};

// The style's rows (the ledger needs an item: without one it has no statement).
std::optional<Statement> productSQL(ProductStyle style, const ProductFilters &f);

// The item selector's lists: groups in use by name; items in use (of a group) by name.
Statement groupsSQL();
Statement productItemsSQL(std::optional<qint64> group);
// The item code box: the code formed by the typed text's leading digits as the lookup takes it
// ("12ab" gives "12"); empty when the text has none.
QString itemCodeText(const QString &typed);

// ---- services and purchase invoice lists -----------------------------------------------------

enum class InvoiceKind { Sale, Purchase };
struct InvoiceFilters {
    std::optional<qint32> session;
    std::optional<qint64> item, account;   // account: the one the invoice is charged to
    QString billNo;          // services list: the bill number box as typed
    QDate from, to;
};

// Summary: VoucherID, VoucherDate, VoucherNo, CustomerName, BillAmount, Expense, GrossAmount,
// Discount, NetBill per invoice. Detail: VoucherID, VoucherDate, VoucherNo, CustomerName, ItemID,
// ItemName, Qty, Rate, ActualAmount, Expense, Discount per line. Only the item lines are listed:
// the lines with an item on the kind's side (credit for services, debit for purchases), never the
// charge, discount, party or cash lines the invoice also posts, whatever accounts the
// configuration names now or named then. The account filter takes the invoices charged to that
// account; with an item filter the invoice's expense and discount read 0, so the amounts are
// those of the lines listed.
Statement invoiceSQL(InvoiceKind kind, bool detail, const InvoiceFilters &f);
// The voucher number a bill number box asks for: "SI-" and its leading number in plain decimals;
// none for an empty box or 0.
std::optional<QString> billVoucherNo(const QString &typed);
// The item lists: services from Items, purchases from vw_Items, in use, by name.
Statement invoiceItemsSQL(InvoiceKind kind);
// Detail accounts in use, by title (the account selectors of the lists).
Statement detailAccountsSQL();
// The services list's hidden unit list: units in use (of an area), by name.
Statement unitsSQL(std::optional<qint64> area);

// ---- stay lists and advances ----------------------------------------------------------------

struct StayFilters {
    std::optional<qint32> session;
    std::optional<qint64> receiptType, room, guest, account;
    QDate from, to;
};

enum class CheckInStyle { All, Existing, Departed };
// Check-ins: VoucherID, VoucherNo (no "CI-"), VoucherDate, GuestID, GuestName (name - father),
// CellNo, NoOfPerson, RoomName, RoomRent. All and Departed: arrived in the range (Departed: since
// checked out); Existing: every guest in the house at the end of To, whenever they arrived and
// whatever session holds the check-in.
Statement checkInSQL(CheckInStyle style, const StayFilters &f);
// Check-outs in the range: VoucherID, VoucherNo (no "CO-"), RefVNo (no "CI-"), CheckInDate,
// CheckOutDate, Days, GuestID, GuestName, NoOfPerson, RoomName, RoomRent, RoomCharges,
// ServiceCharges, MiscCharges, TotalCharges, Receipts, Refunds, Balance.
Statement checkOutSQL(const StayFilters &f);
// The company logo, read once for the stay lists.
Statement companyLogoSQL();
// The rows with the logo added to each as the last column, CompanyLogo.
Recordset withLogo(const Recordset &rows, const QVariant &logo);

enum class ReceiptStyle { Advances, Refunds, CashLines };
// Advance and refund lines: VoucherID, VoucherDate, VoucherNo, CustomerName, BillAmount, Expense,
// GrossAmount, Discount, NetBill. Advances and Refunds: their debit lines; CashLines: the lines
// of both kinds, either side, on the account each posted its cash to (shell/postedlines.h),
// whatever the cash account is now.
Statement receiptsSQL(ReceiptStyle style, const StayFilters &f);

// The stay filters' lists: rooms and receipt types in use, guests (name - father), by name.
Statement roomsSQL();
Statement receiptTypesSQL();
Statement guestsSQL();

// ---- captions -------------------------------------------------------------------------------

// The lists' filter description: the parts, then " From: <From> To <To>" or " Date: <From>",
// each after ", " when text stands before it.
QString listCaption(const QStringList &parts, const QDate &from, const QDate &to);

} // namespace listrows

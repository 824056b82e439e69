#pragma once
// A document is read by what it posted, never by the accounts the configuration names today.
// An invoice's item lines are the lines that carry an item on the side its kind posts them
// (purchase and sale return debit, stock issue and services invoice credit): a charge or discount
// posted to the item account carries no item and is no item line. A slip's or cash voucher's cash
// line is its line on its kind's cash side (advance and cash receipt debit, refund and cash payment
// credit): its other lines are on the other side.
#include <QString>

namespace postedlines {

// The side ("DR" or "CR", as compared upper-cased and trimmed) of the item lines of a document
// kind ("PI", "ST", "SR", "SI"); empty for a kind that posts no item lines.
QString side(const QString &prefix);

// Program text for a WHERE clause, true on the item lines of a document of kind `prefix`.
// `table`: the qualifier of the line columns ItemID and DrOrCr ("d." or empty).
QString ofKind(const QString &prefix, const QString &table = {});

// True on the item lines of every invoice kind (the stock's movements); the lines need the
// column VoucherNo of their document beside ItemID and DrOrCr.
QString ofAnyInvoice(const QString &table = {});

// The side ("DR" or "CR") of the cash lines of a kind ("CS", "RF", "CR", "CP"); empty for another kind.
QString cashSide(const QString &prefix);

// True on the cash lines of a slip of either kind (advance or refund); the lines need the column
// VoucherNo of their document beside DrOrCr, qualified by `table`.
QString slipCashLines(const QString &table = {});

} // namespace postedlines

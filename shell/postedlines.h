#pragma once
// A document is read by what it posted, never by the accounts the configuration names today.
// An invoice's item lines are the lines that carry an item on the side its kind posts them
// (purchase and sale return debit, stock issue and services invoice credit): a charge or discount
// posted to the item account carries no item and is no item line. A slip or cash voucher posts its
// cash on its kind's cash side (advance and cash receipt debit, refund and cash payment credit).
#include <QHash>
#include <QList>
#include <QString>

namespace db { class Connection; }
namespace docs { struct Line; }

namespace postedlines {

// The counter sale account: a sale return on it pays its net from the till, not to the account.
inline constexpr qint64 kCounterSaleAccount = 130001;

// Program text for a WHERE clause on Voucher (`voucher`: its name or alias), true where the
// header's BankAccountID names a party the document stands for: every header but a sale
// return's on the counter account without a line on it (the header chooses the till there).
QString headerNamesParty(const QString &voucher);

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

// A subquery (program text) giving the accounts a slip or cash voucher posted its cash to: the
// accounts of its lines on its kind's cash side. `voucherId`: the expression of its key. Its cash
// lines are its lines on those accounts, whatever account the configuration names as cash now.
QString cashAccountsOf(const QString &voucherId);

// The account each line of stored document `voucherId` is posted on now, by the part the line
// plays. `shape`: the lines its posting routine makes of the document as stored, with a stand-in
// (a negative number) for each account a setting chooses. When the stored lines, in the order
// written, match the shape line by line on side and amount, each stand-in maps to the account
// its first line is on now (moved by a transfer or not); otherwise nothing maps. An update posts
// a line on its stand-in's account, and on the setting's account for a line posted first now.
QHash<qint64, qint64> accountsAsPosted(db::Connection &c, qint64 voucherId, const QList<docs::Line> &shape);

} // namespace postedlines

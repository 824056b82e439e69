#pragma once
// The trade invoices without their window: the four kinds (purchase invoice, stock issue, sale
// return, services invoice) as one descriptor each, the arithmetic of lines and totals, the checks
// of a line and of an invoice, the ledger lines of each kind, the item lookups, the save, update
// and delete through the document store, and the rows of the bills.
//
// Amounts carry the kind's precision (2 decimals or whole units), rounded half to even. Charges
// and discounts are rounded to that precision wherever they are read or computed, so that
// net = lines + charges - discount holds exactly and the postings balance.
#include "decimal.h"
#include "documentrules.h"
#include "recordset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db { class Connection; }
namespace docs { class DocumentStore; struct Line; struct Saved; }

namespace invoices {

enum class Kind { Purchase, StockIssue, SaleReturn, Services };

// Which detail accounts the account box lists.
enum class AccountList { Suppliers, AllDetail, Customers };

struct KindInfo {
    Kind kind;
    QString windowClass;          // "frm_PurchaseInvoice"
    QString prefix;               // "PI"
    QString windowTitle;          // " Purchase Invoice"
    QString caption;              // "Purchase Invoice"
    QString menuKey;              // the rights key
    QString remarksPrefix;        // "PI.No. " (sale return: generated "SR.No. ")
    QString itemCaption;          // "Product &Title"
    QString chargeCaption;        // "Expense :"
    QString cashCaption;          // "" when the box is hidden
    QString printTitle;           // "Purchase Invoice"
    int places = 2;               // precision of amounts
    int remarksLength = 100;      // 0: no remarks box (the sale return has a customer name)
    AccountList accounts = AccountList::Suppliers;
    bool accountEnabled = true;   // in the entry state
    bool clearEmptiesAccount = false;
    bool hasStay = false, hasStock = false, hasChargePercent = false, hasDiscPercent = false, hasBalance = false;
    bool cashAlwaysEnabled = false;   // the sale side takes cash in every state
    bool saleLinesOnly = false;       // the sale side: its print styles and the warranty on its bill
    bool storesTotals = false;        // TotalAmount, NetAmount, Cash
    QStringList printStyles;
    int widthTwips = 12705, heightTwips = 8835;
    QList<int> gridWidths;            // the six columns, twips
};
const KindInfo &info(Kind kind);
const QList<Kind> &allKinds();

// ---- numbers in boxes ----
// The leading decimal number of a box's text (blanks ignored; empty or not a number: 0).
Decimal readBox(const QString &text);
// Shortest decimal text (12.5, 24, 0).
QString writeNumber(const Decimal &value);
// Quantity x rate rounded half to even to `places` from the exact product.
Decimal lineAmount(const Decimal &qty, const Decimal &rate, int places);
// part / whole x 100 to 2 decimals; 0 when whole is not above 0.
Decimal percentOf(const Decimal &part, const Decimal &whole);
// percent x base / 100 to `places`.
Decimal ofPercent(const Decimal &percent, const Decimal &base, int places);
// A typed percent: capped at 100.
Decimal cappedPercent(const Decimal &typed);

struct Totals {
    int count = 0;
    Decimal total, expense, gross, discPercent, discount, net;
};
// CalcTotals: lines summed (each addition rounded), the services invoice's configured charge
// (when the percent is above 0), gross, discount percent, net. `expense` and `discount` are the
// boxes' values; they are rounded to the kind's precision.
Totals calcTotals(Kind kind, const QList<Decimal> &amounts, const Decimal &expense, const Decimal &discount,
                  const Decimal &serviceChargesPercent);

// ---- a line ----
struct Line {
    qint64 itemId = 0;
    QString code, name;
    Decimal qty, rate, amount;
};

// The first failing check.
using Failure = docrules::Failure;
// ValidateLine: item chosen, quantity above 0, rate above 0, and an amount that does not round
// to 0 (such a line would never be posted and would vanish at save).
Failure validateLine(bool itemSelected, const Decimal &qty, const Decimal &rate, const Decimal &amount);

// ---- items ----
struct Item {
    qint64 itemId = 0;
    QString code, name;
    Decimal sRate, pRate;
};
// The type-1 item with that code; the code is matched as a number ("012" finds 12), and text that
// is not digits finds nothing.
std::optional<Item> itemByCode(db::Connection &c, const QString &code);
std::optional<Item> itemById(db::Connection &c, qint64 itemId);
// The rate of the item's most recent purchase line (any session); 0 when never bought.
Decimal lastPurchaseRate(db::Connection &c, qint64 itemId);
// The kind's default rate of an item.
Decimal defaultRate(db::Connection &c, Kind kind, const Item &item);

// ---- an invoice ----
struct Entry {
    Kind kind = Kind::Purchase;
    QDate date;
    QString voucherNo;                  // the number box (without the prefix)
    QVariant accountNo;                 // NULL: no account chosen
    QString accountTitle;
    QString remarks, customerName;
    QList<Line> lines;
    Decimal expense, discount, cash;    // as the boxes read (rounded here)
    // Services invoice: the stay.
    QString checkInNo;                  // the number box
    QString lookedUpNo;                 // the number the stay fields were looked up by ("" when none)
    qint64 checkInId = 0;
    qint64 guestId = 0;
    QVariant roomId;
    Decimal roomRent;
    int mop = 0;
};
Totals totalsOf(const Entry &e, const Decimal &serviceChargesPercent = Decimal(0));

// IsValid: a services invoice's stay looked up by the number now in its box (its party comes
// from the stay), the five checks, then the discount within the gross and a supplier for a
// purchase with a net above 0.
Failure validateEntry(const Entry &e, const QDate &today, const docrules::SessionDays &session);

// The posting accounts of the configuration.
struct Accounts {
    qint64 purchase = 0, purchaseExpense = 0, purchaseDiscount = 0, sale = 0, saleExpense = 0, saleDiscount = 0, cgs = 0,
           cash = 0;
    static Accounts configured();
};
// The ledger lines of an invoice numbered `number`, in posting order.
QList<docs::Line> postings(const Entry &e, const QString &number, const Accounts &a);

// Whether a check-out has settled the invoice.
bool isSettled(db::Connection &c, qint64 voucherId);
// The accounts an update of stored invoice `voucherId` posts on: each of its lines stays on the
// account it is posted on now (a transfer moved it there, or the setting changed since); a line it
// did not post before takes `configured`. The party is the entry's.
Accounts postedAccounts(db::Connection &c, Kind kind, qint64 voucherId, const Accounts &configured);

// Save, update, delete, each in one transaction through the store. Refused (docrules::Refused)
// when an account the invoice posts to is unset or missing, when a services invoice's stay is no
// longer open, or when a check-out has settled it. Remarks still reading as the default for
// `previewNumber` name the number taken; `e` gets the saved number and remarks.
docs::Saved saveNew(db::Connection &c, docs::DocumentStore &store, Entry &e, const QString &previewNumber,
                    const Accounts &a);
// An update posts on postedAccounts(`a`).
void update(db::Connection &c, docs::DocumentStore &store, qint64 voucherId, const Entry &e, const Accounts &a);
void remove(db::Connection &c, docs::DocumentStore &store, qint64 voucherId);

// The default remarks of a new invoice: "PI.No. 15"; the sale return's generated remarks.
QString defaultRemarks(Kind kind, const QString &number);

// ---- showing ----
// The item lines of a stored invoice as the grid shows them: its lines with an item on its kind's
// side (postedlines.h), whatever accounts the configuration names now.
QList<Line> storedLines(db::Connection &c, Kind kind, qint64 voucherId);

// ---- printing ----
// The template of a print style (index into the kind's list; -1 counts as the first).
enum class Template { SlipA, SlipB, SlipC };
Template printTemplate(Kind kind, int style);
// The bill's rows: VoucherID, VoucherDate, VoucherNo, the party (BankAccountTitle, CustomerName
// or GuestName), Expense, Discount, ItemID, ItemName or ItemNameUrdu, Qty, Rate, ActualAmount,
// CompanyLogo, and Warranty on the sale side; one row per item line (as storedLines takes them).
// The company row is read once.
Recordset printRows(db::Connection &c, Kind kind, int style, qint64 voucherId, const QString &warranty);

} // namespace invoices

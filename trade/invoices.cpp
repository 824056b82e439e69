/*
 * Turns an invoice as entered in a window into a stored document with its ledger postings, for
 * four kinds of invoice that differ through one table of settings and a few branches by kind.
 * Amounts become totals through exact decimal arithmetic, and the same totals feed validation, the
 * document header and the postings, so the three agree. Saving and updating run their refusals
 * inside one transaction, build the header, derive the posting lines and hand both to the document
 * store before committing. An update first finds the accounts its lines are posted on now, which
 * has to happen before those lines are rewritten. Reading back serves two uses: the lines of a
 * stored invoice and the rows its printed slip is filled from.
 */
#include "invoices.h"

#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "documentrules.h"
#include "documents.h"
#include "postedlines.h"
#include "stays.h"

#include <QRegularExpression>
#include <QSet>

namespace invoices {

using docrules::Icon;

namespace {

// Shared by validateEntry and by the refusals thrown inside the transaction, so both show under
// one title.
const QString kSavingTitle = QStringLiteral("Saving Validation");
// The posting remarks column.
constexpr int kRemarksLength = 200;

// A field not set for a kind keeps the default KindInfo gives it, so a new field needs a default
// that suits the kinds which don't name it here. The switch holds what differs from kind to kind;
// the block after it holds what the two sale-side kinds share.
KindInfo make(Kind k)
{
    KindInfo i;
    i.kind = k;
    switch (k) {
    case Kind::Purchase:
        i.windowClass = QStringLiteral("frm_PurchaseInvoice");
        i.prefix = QStringLiteral("PI");
        i.windowTitle = QStringLiteral(" Purchase Invoice");
        i.caption = QStringLiteral("Purchase Invoice");
        i.menuKey = QStringLiteral("mnuPurchaseInvoice");
        i.remarksPrefix = QStringLiteral("PI.No. ");
        i.cashCaption = QStringLiteral("Cash Paid :");
        i.printTitle = QStringLiteral("Purchase Invoice");
        i.clearEmptiesAccount = true;
        // Makes document() write TotalAmount, NetAmount and Cash into the header. Kinds without it
        // leave those columns alone, and their postings use no cash either.
        i.storesTotals = true;
        i.printStyles = {QStringLiteral("English Bill"), QStringLiteral("Urdu Bill")};
        i.gridWidths = {0, 840, 4455, 885, 945, 1635};
        break;
    case Kind::StockIssue:
        i.windowClass = QStringLiteral("frm_StockIssue");
        i.prefix = QStringLiteral("ST");
        i.windowTitle = QStringLiteral(" Stock Issue Invoice");
        i.caption = QStringLiteral("Stock Issue Invoice");
        i.menuKey = QStringLiteral("mnuStockIssue");
        i.remarksPrefix = QStringLiteral("ST.No. ");
        i.printTitle = QStringLiteral("Stock Issue Invoice");
        i.remarksLength = 20;
        i.accounts = AccountList::AllDetail;
        i.accountEnabled = false;
        i.printStyles = {QStringLiteral("English Bill"), QStringLiteral("Urdu Bill")};
        i.gridWidths = {0, 810, 4515, 840, 930, 1665};
        break;
    case Kind::SaleReturn:
        i.windowClass = QStringLiteral("frm_SalesReturn");
        i.prefix = QStringLiteral("SR");
        i.windowTitle = QStringLiteral(" Sales Return Invoice");
        i.caption = QStringLiteral("Sales Return Invoice");
        i.menuKey = QStringLiteral("mnuSaleInvoice");
        i.remarksPrefix = QStringLiteral("SR.No. ");
        i.printTitle = QStringLiteral("Sales Invoice");
        i.remarksLength = 0;
        i.accounts = AccountList::Customers;
        i.widthTwips = 12180;
        i.gridWidths = {0, 810, 4515, 840, 900, 1650};
        break;
    case Kind::Services:
        i.windowClass = QStringLiteral("frm_SalesInvoice");
        i.prefix = QStringLiteral("SI");
        i.windowTitle = QStringLiteral(" Services Invoice");
        i.caption = QStringLiteral("Services Invoice");
        i.menuKey = QStringLiteral("mnuServices");
        i.remarksPrefix = QStringLiteral("SI.No. ");
        i.printTitle = QStringLiteral("Service Bill Invoice");
        i.accounts = AccountList::Customers;
        i.accountEnabled = false;
        i.hasStay = true;
        i.hasChargePercent = true;
        i.storesTotals = true;
        i.widthTwips = 12180;
        i.heightTwips = 8895;
        i.gridWidths = {0, 840, 4440, 915, 960, 1635};
        break;
    }
    // The sale-side kinds work in whole units (places 0), so their line amounts and totals carry
    // no fraction. The order of printStyles matters: printTemplate() picks the slip by the
    // position in this list.
    if (k == Kind::SaleReturn || k == Kind::Services) {
        i.itemCaption = k == Kind::Services ? QStringLiteral("Service &Title") : QStringLiteral("Product &Title");
        i.chargeCaption = QStringLiteral("Service Charges :");
        i.cashCaption = QStringLiteral("Cash Received :");
        i.places = 0;
        i.hasStock = i.hasDiscPercent = i.hasBalance = i.cashAlwaysEnabled = i.saleLinesOnly = true;
        i.printStyles = {QStringLiteral("English Bill A"), QStringLiteral("English Bill B"), QStringLiteral("Urdu Bill")};
    } else {
        i.itemCaption = QStringLiteral("Product &Title");
        i.chargeCaption = QStringLiteral("Expense :");
    }
    return i;
}

// value rounded half to even to `places` from the exact ratio numerator / denominator of units.
Decimal exactRatio(__int128 numerator, __int128 denominator, int places)
{
    // The table reaches 10000, so places must lie between 0 and Decimal::Places, and
    // Decimal::Places must not exceed 4.
    static const std::int64_t pow10[] = {1, 10, 100, 1000, 10000};
    // Rounding happens once, on the whole ratio, so no earlier rounding can tip a half. With
    // places 0, a ratio of 5 / 2 gives 2 and 7 / 2 gives 4, as halves go to the even neighbour.
    const std::int64_t scaled = roundHalfEven(numerator * pow10[places], denominator);
    // The rounded count is in steps of the last place kept; the factor brings it back to the units
    // Decimal stores.
    return Decimal::fromUnits(scaled * pow10[Decimal::Places - places]);
}

// Reads the first row, so a query that can match several must order them itself. No row gives
// nullopt, and an item without a code gets an empty text rather than "0".
std::optional<Item> itemFrom(const Recordset &rs)
{
    if (rs.isEmpty())
        return std::nullopt;
    Item i;
    i.itemId = rs.integer(0, QStringLiteral("ItemID"));
    i.code = rs.isNull(0, QStringLiteral("ItemCode")) ? QString() : QString::number(rs.integer(0, QStringLiteral("ItemCode")));
    i.name = rs.text(0, QStringLiteral("ItemName"));
    i.sRate = rs.decimal(0, QStringLiteral("SRate"));
    i.pRate = rs.decimal(0, QStringLiteral("PRate"));
    return i;
}

// Ends in AND, so each caller must append its own condition. The join limits every lookup to items
// whose group has Type 1, and a rate that is null reads as 0.
const QString kItemSelect = QStringLiteral("SELECT i.ItemID, i.ItemCode, i.ItemName, COALESCE(i.SRate, 0) AS SRate, "
                                           "COALESCE(i.PRate, 0) AS PRate FROM Items i "
                                           "INNER JOIN Groups g ON g.GroupID = i.GroupID WHERE g.Type = 1 AND ");

// Keeps the first 200 characters. The callers put the number first and the item text last, so a
// long item name loses its tail while the invoice number stays.
QString cut(const QString &text)
{
    return text.left(kRemarksLength);
}

QString lineText(const Line &l)
{
    return l.name.trimmed() + QStringLiteral(" - ") + writeNumber(l.qty) + QStringLiteral(" @ ") + writeNumber(l.rate);
}

using postedlines::kCounterSaleAccount;

} // namespace

// The table is built on the first call and lives as long as the program, so the reference may be
// kept. It is indexed by the enumerator's value: the order of the make() calls must follow the
// order of Kind, or a kind would get another's settings.
const KindInfo &info(Kind kind)
{
    static const KindInfo kinds[] = {make(Kind::Purchase), make(Kind::StockIssue), make(Kind::SaleReturn), make(Kind::Services)};
    return kinds[int(kind)];
}

const QList<Kind> &allKinds()
{
    static const QList<Kind> k{Kind::Purchase, Kind::StockIssue, Kind::SaleReturn, Kind::Services};
    return k;
}

// ---- numbers -----------------------------------------------------------------------------

Decimal readBox(const QString &text)
{
    QString s = text;
    // Spaces go first, inner ones included, so "1 250" is read as 1250 and not just up to the gap.
    s.remove(u' ');
    return Decimal::leading(s);
}

QString writeNumber(const Decimal &value)
{
    return value.toString();
}

// Each operand's units carry the factor Scale, so their product carries it twice and is divided by
// it twice. The 128-bit product keeps large quantities and rates from overflowing 64 bits. At 0
// places, 1 at 36.50 gives 36 and 1 at 37.50 gives 38.
Decimal lineAmount(const Decimal &qty, const Decimal &rate, int places)
{
    return exactRatio(__int128(qty.units()) * rate.units(), __int128(Decimal::Scale) * Decimal::Scale, places);
}

Decimal percentOf(const Decimal &part, const Decimal &whole)
{
    // A whole of 0 would divide by zero; an empty invoice, with a gross of 0, therefore shows 0
    // percent.
    if (whole <= Decimal(0))
        return Decimal(0);
    // Scale stands in both units and cancels out. 50 of 200 gives 25, and 1 of 3 gives 33.33.
    return exactRatio(__int128(part.units()) * 100, whole.units(), 2);
}

// The divisor holds Scale for each operand and 100 for the percent. 10 percent of 1245 is 124.5,
// which becomes 124 at 0 places; 10 percent of 1255 is 125.5 and becomes 126.
Decimal ofPercent(const Decimal &percent, const Decimal &base, int places)
{
    return exactRatio(__int128(percent.units()) * base.units(), __int128(100) * Decimal::Scale * Decimal::Scale, places);
}

// Caps the upper end only: 150 becomes 100, while a value below 0 comes back as it is.
Decimal cappedPercent(const Decimal &typed)
{
    return typed > Decimal(100) ? Decimal(100) : typed;
}

// The steps depend on each other: the total first, then a charge taken as a percent of it, then
// gross, discount percent and net. For a services invoice with lines of 500 and 750, a charge of
// 10 percent and a discount of 75, the total is 1250, the charge 125, the gross 1375, the discount
// 5.45 percent and the net 1300.
Totals calcTotals(Kind kind, const QList<Decimal> &amounts, const Decimal &expense, const Decimal &discount,
                  const Decimal &serviceChargesPercent)
{
    const int d = info(kind).places;
    Totals t;
    t.expense = expense.rounded(d);
    t.discount = discount.rounded(d);
    for (const Decimal &a : amounts) {
        ++t.count;
        t.total = (t.total + a).rounded(d);
    }
    // A percent above 0 replaces the expense passed in, and the charge is rounded to a whole unit.
    // With 0 the passed amount stands, which is how totalsOf(e) keeps the charge already in an
    // entry.
    if (kind == Kind::Services && serviceChargesPercent > Decimal(0))
        t.expense = ofPercent(serviceChargesPercent, t.total, 0);
    t.gross = (t.total + t.expense).rounded(d);
    t.discPercent = percentOf(t.discount, t.gross);
    // Nothing stops the net from going below 0 here; validateEntry() is where a discount above the
    // gross is refused.
    t.net = (t.gross - t.discount).rounded(d);
    return t;
}

// ---- a line ------------------------------------------------------------------------------

Failure validateLine(bool itemSelected, const Decimal &qty, const Decimal &rate, const Decimal &amount)
{
    // The first failure found is the one returned, and it names the box to go back to.
    if (!itemSelected)
        return Failure(1, QStringLiteral(" Product Title is Missing"), {}, QStringLiteral("dbc_Item"), Icon::Critical);
    // A quantity not above 0 is typed again from an empty box.
    if (qty <= Decimal(0))
        return Failure(2, QStringLiteral("Product Quantity is Missing"), {}, QStringLiteral("txt_Qty"), Icon::Information, true);
    if (rate <= Decimal(0))
        return Failure(3, QStringLiteral("Product Rate is Missing"), QStringLiteral("Missing Informtion"), QStringLiteral("txt_Rate"),
                       Icon::Critical);
    // Can fail with both quantity and rate above 0: at 0 places, 0.1 at 4 is 0.4, and that rounds
    // to an amount of 0. Such a line would get no posting.
    if (amount <= Decimal(0))
        return Failure(4, QStringLiteral("Product Amount is Zero. Please Correct the Quantity or Rate..."),
                       QStringLiteral("Missing Informtion"), QStringLiteral("txt_Qty"), Icon::Critical);
    return {};
}

// ---- items -------------------------------------------------------------------------------

std::optional<Item> itemByCode(db::Connection &c, const QString &code)
{
    // The number the box holds: "7." and "007" are item 7; anything else finds none.
    const std::optional<Decimal> d = docrules::typedNumber(code);
    // A fraction such as 7.5 names no item, so the units must divide evenly by Scale. The upper
    // limit keeps the code to nine digits, which fits a 32-bit integer.
    if (!d || *d < Decimal(0) || d->units() % Decimal::Scale != 0 || d->whole() > 999999999)
        return std::nullopt;
    // Where several items share a code, the one with the lowest ItemID is taken.
    return itemFrom(c.query(kItemSelect + QStringLiteral("i.ItemCode = ? ORDER BY i.ItemID"), {qint64(d->whole())}));
}

// The group condition of kItemSelect holds here as well: an item in a group of another type gives
// nullopt although its id exists.
std::optional<Item> itemById(db::Connection &c, qint64 itemId)
{
    return itemFrom(c.query(kItemSelect + QStringLiteral("i.ItemID = ?"), {itemId}));
}

// Last means the purchase line with the highest VoucherDetailID, the one written last, not the one
// on the latest invoice date.
Decimal lastPurchaseRate(db::Connection &c, qint64 itemId)
{
    return Decimal::fromVariant(c.scalar(QStringLiteral("SELECT d.Rate FROM VoucherDetails d INNER JOIN Voucher v ON v.VoucherID = d.VoucherID "
                                                        "WHERE v.VoucherNo LIKE 'PI-%' AND d.ItemID = ? "
                                                        "ORDER BY d.VoucherDetailID DESC LIMIT 1"),
                                         {itemId}));
}

// A purchase proposes the item's own PRate, which saving a purchase updates through document(). A
// stock issue reads the last purchase line instead, and the sale-side kinds take the sale rate.
Decimal defaultRate(db::Connection &c, Kind kind, const Item &item)
{
    switch (kind) {
    case Kind::Purchase:
        return item.pRate;
    case Kind::StockIssue:
        return lastPurchaseRate(c, item.itemId);
    default:
        return item.sRate;
    }
}

// ---- an invoice --------------------------------------------------------------------------

Totals totalsOf(const Entry &e, const Decimal &serviceChargesPercent)
{
    // The amounts are taken as the lines hold them and not worked out again from quantity and
    // rate, so a stored invoice gives the totals it was posted with.
    QList<Decimal> amounts;
    for (const Line &l : e.lines)
        amounts << l.amount;
    // The charge the entry carries is the one saved: the configured percent is the window's.
    Totals t = calcTotals(e.kind, amounts, e.expense, e.discount, serviceChargesPercent);
    return t;
}

// Returns the first failure, so the order of the checks decides which message the user sees. For a
// services invoice, lookedUpNo is compared with the box as it reads now: a stay looked up as 12 is
// refused once the box says 13, because the guest, room and party still belong to 12.
Failure validateEntry(const Entry &e, const QDate &today, const docrules::SessionDays &session)
{
    const KindInfo &k = info(e.kind);
    // The services invoice's party comes with its stay: the stay first.
    if (e.kind == Kind::Services
        && (e.checkInId <= 0 || e.lookedUpNo.isEmpty() || e.lookedUpNo != readBox(e.checkInNo).toString()))
        return Failure(8, QStringLiteral("Please Look Up The Check In V.No. First..."), kSavingTitle, QStringLiteral("txt_CVNo"));
    if ((e.kind == Kind::SaleReturn || e.kind == Kind::Services) && e.accountNo.isNull())
        return Failure(1, QStringLiteral("Please Select The On Account of Head..."), kSavingTitle, QStringLiteral("dbc_Account"));
    if (const Failure f = docrules::dateFailure(e.date, today, session, 2); !f.ok())
        return f;
    if (readBox(e.voucherNo) <= Decimal(0))
        return Failure(4, QStringLiteral("Invalid or Missing V.No."), kSavingTitle, QStringLiteral("txt_ItemCode"));
    if (e.lines.isEmpty())
        return Failure(5, QStringLiteral("Sorry, Empty Detail Of Voucher Not Allowed...."), kSavingTitle,
                       QStringLiteral("txt_ItemCode"));
    const Totals t = totalsOf(e);
    // A discount equal to the gross passes: the net is then 0 and postings() writes no party line.
    if (t.discount > t.gross)
        return Failure(6, QStringLiteral("Discount Can't Greater then Gross Amount..."), kSavingTitle,
                       k.hasDiscPercent ? QStringLiteral("txt_DiscPercent") : QStringLiteral("txt_Discount"));
    // A supplier is needed only when there is a net to post on him; a purchase discounted down to
    // 0 may go without.
    if (e.kind == Kind::Purchase && t.net > Decimal(0) && e.accountNo.toLongLong() <= 0)
        return Failure(7, QStringLiteral("Please Select The Supplier..."), kSavingTitle, QStringLiteral("dbc_Account"));
    return {};
}

// Copies the configured numbers at the moment of the call, so a caller works with one set
// throughout even if the configuration is loaded again meanwhile.
Accounts Accounts::configured()
{
    Accounts a;
    a.purchase = gPurchaseAccount;
    a.purchaseExpense = gPurchaseExpenseAccount;
    a.purchaseDiscount = gPurchaseDiscountAccount;
    a.sale = gSaleAccount;
    a.saleExpense = gSaleExpenseAccount;
    a.saleDiscount = gSaleDiscountAccount;
    a.cgs = gCGSAccount;
    a.cash = gCash;
    return a;
}

QString defaultRemarks(Kind kind, const QString &number)
{
    return info(kind).remarksPrefix + readBox(number).toString();
}

// A credit is stored as a positive amount and a debit as a negative one, and amounts of 0 get no
// line. A purchase of 1000 with expense 50, discount 100 and 400 paid gives purchase -1000,
// expense -50, discount +100, supplier +950, cash +400 and supplier -400, which sums to 0.
// refuseMissingAccounts() repeats these conditions, so a change here needs one there.
QList<docs::Line> postings(const Entry &e, const QString &number, const Accounts &a)
{
    using docs::Line;
    const Totals t = totalsOf(e);
    const qint64 party = e.accountNo.toLongLong();
    const QString n = readBox(number).toString();
    QList<Line> out;
    // Item lines carry the item, quantity and rate besides the amount; the plain lines below carry
    // the amount alone.
    auto itemLine = [&](qint64 account, bool credit, const invoices::Line &l, const QString &remarks) {
        out << Line::posting(account, credit ? l.amount : -l.amount, cut(remarks), l.itemId, l.qty, l.rate);
    };
    auto plain = [&](qint64 account, bool credit, const Decimal &amount, const QString &remarks) {
        out << Line::posting(account, credit ? amount : -amount, cut(remarks));
    };
    switch (e.kind) {
    case Kind::Purchase: {
        const QString base = QStringLiteral("PI.No. ") + n;
        for (const invoices::Line &l : e.lines)
            if (l.amount > Decimal(0))
                itemLine(a.purchase, false, l, base + QStringLiteral(", ") + lineText(l));
        if (t.expense > Decimal(0))
            plain(a.purchaseExpense, false, t.expense, base);
        if (t.discount > Decimal(0))
            plain(a.purchaseDiscount, true, t.discount, base);
        if (t.net > Decimal(0)) {
            plain(party, true, t.net, base);
            // Cash paid is a pair of its own after the full net, so the supplier's account shows
            // both the invoice and the payment. It is posted only when there is a net.
            if (e.cash.rounded(2) > Decimal(0)) {
                plain(a.cash, true, e.cash.rounded(2), base + QStringLiteral(", CASH PAID"));
                plain(party, false, e.cash.rounded(2), base + QStringLiteral(", CASH PAID"));
            }
        }
        break;
    }
    // Each line becomes a pair of equal amount, out of purchase and into cost of goods sold. Only
    // the purchase side names the item, so its quantity is posted once. Expense, discount, cash
    // and party play no part in these postings.
    case Kind::StockIssue: {
        const QString base = QStringLiteral("ST.No. ") + n;
        for (const invoices::Line &l : e.lines)
            if (l.amount > Decimal(0)) {
                const QString r = base + QStringLiteral(", ") + lineText(l);
                itemLine(a.purchase, true, l, r);
                plain(a.cgs, false, l.amount, r);
            }
        break;
    }
    case Kind::SaleReturn: {
        const QString base = QStringLiteral("SR.No. ") + n + QStringLiteral(", ") + e.accountTitle;
        for (const invoices::Line &l : e.lines)
            if (l.amount > Decimal(0))
                itemLine(a.sale, false, l, base + QStringLiteral(", ") + lineText(l));
        if (t.expense > Decimal(0))
            plain(a.saleExpense, false, t.expense, base);
        if (t.discount > Decimal(0))
            plain(a.saleDiscount, true, t.discount, base);
        // A return on the counter sale account is credited to cash directly; any other party is
        // credited on its own account.
        if (t.net > Decimal(0))
            plain(party == kCounterSaleAccount ? a.cash : party, true, t.net, base);
        break;
    }
    case Kind::Services: {
        // The remarks of the entry head the lines other than the item lines, so the entry passed
        // in must already hold its final remarks; saveNew() puts them into a copy first.
        const QString base = e.remarks.trimmed();
        for (const invoices::Line &l : e.lines)
            if (l.amount > Decimal(0))
                itemLine(a.sale, true, l, lineText(l));
        if (t.expense > Decimal(0))
            plain(a.saleExpense, true, t.expense, base + QStringLiteral(", Service Charges"));
        if (t.discount > Decimal(0))
            plain(a.saleDiscount, false, t.discount, base + QStringLiteral(", Discount"));
        if (t.net > Decimal(0)) {
            plain(party, false, t.net, base);
            const Decimal cash = e.cash.rounded(0);
            if (cash > Decimal(0)) {
                plain(a.cash, false, cash, base + QStringLiteral(", CASH RECEIVED"));
                plain(party, true, cash, base + QStringLiteral(", CASH RECEIVED"));
            }
        }
        break;
    }
    }
    return out;
}

bool isSettled(db::Connection &c, qint64 voucherId)
{
    return stays::isSettled(c, voucherId);
}

// Finds, for each role, the account the stored invoice is posted on, so that editing an old
// invoice keeps its accounts after the configuration has changed. If the purchase lines stand on
// account 501 and the configuration now says 502, the result holds 501. It must run before the
// lines are rewritten.
Accounts postedAccounts(db::Connection &c, Kind kind, qint64 voucherId, const Accounts &configured)
{
    const Recordset h = c.query(QStringLiteral("SELECT VoucherNo, BankAccountID, COALESCE(Expense, 0) AS Expense, "
                                               "COALESCE(Discount, 0) AS Discount, COALESCE(Cash, 0) AS Cash "
                                               "FROM Voucher WHERE VoucherID = ?"),
                                {voucherId});
    if (h.isEmpty())
        return configured;
    // The invoice as stored, posted on stand-ins: each stand-in then names the account its lines are on now.
    Entry stored;
    stored.kind = kind;
    stored.accountNo = h.value(0, QStringLiteral("BankAccountID"));
    stored.lines = storedLines(c, kind, voucherId);
    stored.expense = h.decimal(0, QStringLiteral("Expense"));
    stored.discount = h.decimal(0, QStringLiteral("Discount"));
    stored.cash = h.decimal(0, QStringLiteral("Cash"));
    Accounts standIn;
    qint64 Accounts::*const roles[] = {&Accounts::purchase, &Accounts::purchaseExpense, &Accounts::purchaseDiscount, &Accounts::sale,
                                       &Accounts::saleExpense, &Accounts::saleDiscount, &Accounts::cgs, &Accounts::cash};
    qint64 next = 0;
    for (qint64 Accounts::*role : roles)
        standIn.*role = --next;
    const QHash<qint64, qint64> posted =
        postedlines::accountsAsPosted(c, voucherId, postings(stored, h.text(0, QStringLiteral("VoucherNo")), standIn));
    Accounts a = configured;
    // A role without a line in the stored invoice, such as the discount account of an invoice that
    // had none, falls back to the configured one.
    for (qint64 Accounts::*role : roles)
        a.*role = posted.value(standIn.*role, configured.*role);
    return a;
}

namespace {

// Called by update() and remove() before they write anything. The kind is tested first, so the
// other kinds cost no query.
void refuseIfSettled(db::Connection &c, Kind kind, qint64 voucherId)
{
    if (kind == Kind::Services && isSettled(c, voucherId))
        throw docrules::Refused(QStringLiteral("This Invoice is Settled in a CheckOut Voucher and can't be Changed..."),
                                QStringLiteral("Dependancy Found"), true);
}

// Every account the invoice posts to must be set and exist: a line on account 0 or on a missing
// account would be lost to every statement.
void refuseMissingAccounts(db::Connection &c, const Entry &e, const Accounts &a)
{
    // A role is asked for only under the condition that makes postings() use it, so an unset
    // discount account hinders no invoice until one has a discount.
    const Totals t = totalsOf(e);
    const bool net = t.net > Decimal(0), cash = net && e.cash > Decimal(0);
    QList<QPair<QString, qint64>> needed;
    switch (e.kind) {
    case Kind::Purchase:
        needed = {{QStringLiteral("Purchase Account"), a.purchase}};
        if (t.expense > Decimal(0))
            needed << qMakePair(QStringLiteral("Purchase Expense Account"), a.purchaseExpense);
        if (t.discount > Decimal(0))
            needed << qMakePair(QStringLiteral("Purchase Discount Account"), a.purchaseDiscount);
        break;
    case Kind::StockIssue:
        needed = {{QStringLiteral("Purchase Account"), a.purchase}, {QStringLiteral("Cost of Goods Sold Account"), a.cgs}};
        break;
    case Kind::SaleReturn:
    case Kind::Services:
        needed = {{QStringLiteral("Sale Account"), a.sale}};
        if (t.expense > Decimal(0))
            needed << qMakePair(QStringLiteral("Sale Expense Account"), a.saleExpense);
        if (t.discount > Decimal(0))
            needed << qMakePair(QStringLiteral("Sale Discount Account"), a.saleDiscount);
        // Cash is needed here only because the net goes to it in place of the party; a return's
        // own cash field is never posted.
        if (e.kind == Kind::SaleReturn && net && e.accountNo.toLongLong() == kCounterSaleAccount)
            needed << qMakePair(QStringLiteral("Cash Account"), a.cash);
        break;
    }
    if (cash && e.kind != Kind::SaleReturn)
        needed << qMakePair(QStringLiteral("Cash Account"), a.cash);
    const qint64 party = e.accountNo.toLongLong();
    // One read for all the accounts the postings need.
    QVariantList asked;
    for (const auto &[name, account] : needed)
        asked << account;
    // A party of 0 is not looked up, since a stock issue can be saved without one; asking the user
    // for a party is the work of validateEntry().
    if (net && party > 0)
        asked << party;
    QSet<qint64> known;
    if (!asked.isEmpty()) {
        // One placeholder is written for each account asked, so three accounts give "?, ?, ?",
        // bound in the order of the list. An account that serves two roles may appear twice
        // without harm.
        const Recordset rs = c.query(QStringLiteral("SELECT AccountNo FROM Accounts WHERE AccountNo IN (%1)")
                                         .arg(QStringList(asked.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                                     asked);
        for (int r = 0; r < rs.rowCount(); ++r)
            known.insert(rs.integer(r, QStringLiteral("AccountNo")));
    }
    for (const auto &[name, account] : needed) {
        // Tested before the lookup result, so an account that was never set gets its own message
        // instead of being reported as a missing account 0.
        if (account <= 0)
            throw docrules::Refused(QStringLiteral("The %1 is not Set in the Configuration. The Invoice can't be Saved...").arg(name),
                                    kSavingTitle);
        if (!known.contains(account))
            throw docrules::Refused(QStringLiteral("The %1 (%2) does not Exist in the Chart of Accounts. The Invoice can't be Saved...")
                                        .arg(name)
                                        .arg(account),
                                    kSavingTitle);
    }
    if (net && party > 0 && !known.contains(party))
        throw docrules::Refused(QStringLiteral("The On Account Of Head (%1) does not Exist. The Invoice can't be Saved...").arg(party),
                                kSavingTitle);
}

// Every item a line names must still exist (it may have been deleted on another desk since it
// was entered). The items are held until the commit: an item's delete waits and then finds the line.
void refuseMissingItems(db::Connection &c, const Entry &e)
{
    QList<qint64> asked;
    for (const Line &l : e.lines)
        asked << l.itemId;
    // A missing item is reported by the name its line carries, as there is no row left to read it
    // from.
    const QSet<qint64> known = db::holdReferencedRows(c, QStringLiteral("Items"), QStringLiteral("ItemID"), asked);
    for (const Line &l : e.lines)
        if (!known.contains(l.itemId))
            throw docrules::Refused(QStringLiteral("The Item (%1) does not Exist. The Invoice can't be Saved...").arg(l.name),
                                    kSavingTitle);
}

// A services invoice: the check-in time of its stay, held open until the commit; one dated before
// it is refused, and so is one whose stay no longer has the guest, party, room and rent the entry
// shows (the invoice would post on the party the stay had). The time only ties it to its stay.
QVariant refuseClosedStay(db::Connection &c, const Entry &e)
{
    // The other kinds have no stay and return an empty value, which document() does not store for
    // them.
    if (e.kind != Kind::Services)
        return {};
    const std::optional<QDateTime> checkIn = stays::holdShownStay(c, {e.checkInId, e.guestId, e.accountNo, e.roomId, e.roomRent});
    if (!checkIn)
        throw docrules::Refused(QStringLiteral("Sorry.. This Check In is Checked Out. The Invoice can't be Saved..."), kSavingTitle);
    stays::refuseBeforeCheckIn(e.date, *checkIn);
    return *checkIn;
}

// `checkIn`: the time of a services invoice's stay, stored to tell it from another stay of its number.
docs::Document document(const Entry &e, bool inserting, const QVariant &checkIn)
{
    // Builds the header and the extra writes but no posting lines: those depend on the final
    // number, so saveNew() adds them in its callback and update() sets them itself.
    const KindInfo &k = info(e.kind);
    const Totals t = totalsOf(e);
    docs::Document d;
    d.prefix = k.prefix;
    d.set(QStringLiteral("VoucherDate"), e.date);
    // A sale return keeps the customer's name in place of typed remarks. Its remarks start empty
    // on an insert and are filled once the number is known; an update leaves the stored ones
    // alone.
    if (e.kind == Kind::SaleReturn) {
        d.set(QStringLiteral("CustomerName"), e.customerName);
        if (inserting)
            d.set(QStringLiteral("Remarks"), QString());
    } else {
        d.set(QStringLiteral("Remarks"), e.remarks);
    }
    // No account chosen is stored as 0, not as null.
    d.set(QStringLiteral("BankAccountID"), e.accountNo.isNull() ? qint64(0) : e.accountNo.toLongLong());
    d.set(QStringLiteral("Expense"), t.expense.toVariant());
    d.set(QStringLiteral("Discount"), t.discount.toVariant());
    if (k.storesTotals) {
        d.set(QStringLiteral("TotalAmount"), t.total.toVariant());
        d.set(QStringLiteral("NetAmount"), t.net.toVariant());
        d.set(QStringLiteral("Cash"), e.cash.rounded(k.places).toVariant());
    }
    if (e.kind == Kind::Services) {
        d.set(QStringLiteral("GuestID"), e.guestId);
        d.set(QStringLiteral("RoomID"), e.roomId.isNull() ? qint64(0) : e.roomId.toLongLong());
        d.set(QStringLiteral("RoomRent"), e.roomRent.toVariant());
        d.set(QStringLiteral("MOP"), e.mop);
        // Check-in number 12 is stored as "CI-12", the form of a voucher number.
        d.set(QStringLiteral("RefVNo"), QStringLiteral("CI-") + readBox(e.checkInNo).toString());
        // For a services invoice this column holds the check-in time of the stay, whatever its
        // name suggests.
        d.set(QStringLiteral("CheckOutDate"), checkIn);
    }
    // The purchase rate of each item bought, in line order: the last line's rate stands.
    QList<QPair<qint64, Decimal>> rates;
    if (e.kind == Kind::Purchase)
        for (const Line &l : e.lines)
            if (l.amount > Decimal(0))
                rates << qMakePair(l.itemId, l.rate);
    const qint64 party = e.accountNo.isNull() ? 0 : e.accountNo.toLongLong();
    const QString noParty = e.kind == Kind::Purchase ? QStringLiteral("Please Select The Supplier...")
                                                     : QStringLiteral("Please Select The On Account of Head...");
    // The store calls this after document() has returned, so what it needs is captured by value; a
    // reference would point at locals that are gone. It runs before the caller commits, so a
    // refusal here keeps the invoice from being committed.
    d.alsoWrite = [rates, party, noParty](db::Connection &c, qint64) {
        // The party was a posting account when chosen; made a heading on another desk since, it
        // is refused as none chosen. Held until the commit.
        if (party > 0 && accounts::holdAccount(c, party) == accounts::Held::Heading)
            throw docrules::Refused(noParty, kSavingTitle);
        for (const auto &[item, rate] : rates)
            c.exec(QStringLiteral("UPDATE Items SET PRate = ? WHERE ItemID = ?"), {rate.toVariant(), item});
    };
    return d;
}

} // namespace

// The transaction is opened before the checks, because the rows they hold must stay held until the
// commit. The entry receives its number and remarks only after the commit, so a refused save
// leaves it as the user typed it.
docs::Saved saveNew(db::Connection &c, docs::DocumentStore &store, Entry &e, const QString &previewNumber, const Accounts &a)
{
    db::Transaction t(c);
    refuseMissingAccounts(c, e, a);
    refuseMissingItems(c, e);
    docs::Document d = document(e, true, refuseClosedStay(c, e));
    const QString typed = e.remarks;
    QString remarks = typed;
    const Kind kind = e.kind;
    // Runs inside store.save(), once the number is known, and fills in all that depends on it:
    // remarks and posting lines. Capturing by reference works because the call ends before this
    // function does.
    d.numbered = [&](docs::Document &doc, const QString &number) {
        if (kind == Kind::SaleReturn)
            doc.set(QStringLiteral("Remarks"), defaultRemarks(kind, number));
        else {
            // Starts from the typed remarks each time, so being called again with another number
            // does not build on the earlier result. The preview number is passed so that remarks
            // made for it can be told from ones the user wrote.
            remarks = docrules::renumberedRemarks(typed, previewNumber, number,
                                                  [kind](const QString &n) { return defaultRemarks(kind, n); });
            doc.set(QStringLiteral("Remarks"), remarks);
        }
        // A copy, so that the entry itself stays unchanged until the commit.
        Entry numberedEntry = e;
        numberedEntry.remarks = remarks;
        doc.lines = postings(numberedEntry, number, a);
    };
    const docs::Saved s = store.save(d);
    t.commit();
    e.voucherNo = s.number;
    e.remarks = remarks;
    return s;
}

// The order matters: the settled check comes before any other work, and the posted accounts are
// read while the old lines still exist. From then on, written is what gets checked and stored,
// while e stays as the window shows it for the comparison with the stay.
void update(db::Connection &c, docs::DocumentStore &store, qint64 voucherId, const Entry &e, const Accounts &configured)
{
    db::Transaction t(c);
    refuseIfSettled(c, e.kind, voucherId);
    const Accounts a = postedAccounts(c, e.kind, voucherId, configured);
    // A services invoice's party is its stay's: the one it is posted on while it keeps its stay.
    Entry written = e;
    if (e.kind == Kind::Services)
        written.accountNo = stays::postedParty(c, voucherId, e.checkInId, e.accountNo);
    refuseMissingAccounts(c, written, a);
    refuseMissingItems(c, written);
    // The stay as the window shows it, party included; the header keeps the party it is posted on.
    docs::Document d = document(written, false, refuseClosedStay(c, e));
    // The number doesn't change on an update, so the lines can be built at once, without the
    // callback saveNew() needs.
    d.lines = postings(written, written.voucherNo, a);
    store.update(voucherId, d);
    t.commit();
}

void remove(db::Connection &c, docs::DocumentStore &store, qint64 voucherId)
{
    db::Transaction t(c);
    const QString no = c.scalar(QStringLiteral("SELECT VoucherNo FROM Voucher WHERE VoucherID = ?"), {voucherId}).toString();
    // The caller gives only an id, so the kind is read from the prefix of the stored number; only
    // a services invoice can be held back as settled.
    if (no.startsWith(QLatin1String("SI-")))
        refuseIfSettled(c, Kind::Services, voucherId);
    store.remove(voucherId);
    t.commit();
}

// ---- showing -----------------------------------------------------------------------------

QList<Line> storedLines(db::Connection &c, Kind kind, qint64 voucherId)
{
    // Lines come in the order they were written. The inner join leaves out a line without an
    // existing item, so the plain postings on party, cash, expense and discount don't show up as
    // invoice lines.
    const QString sql = QStringLiteral("SELECT d.ItemID, i.ItemCode, i.ItemName, d.Qty, d.Rate, d.Amount FROM VoucherDetails d "
                                       "INNER JOIN Items i ON i.ItemID = d.ItemID WHERE d.VoucherID = ? AND %1 "
                                       "ORDER BY d.VoucherDetailID")
                            .arg(postedlines::ofKind(info(kind).prefix, QStringLiteral("d.")));
    const QVariantList binds{voucherId};
    const Recordset rs = c.query(sql, binds);
    QList<Line> out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        Line l;
        l.itemId = rs.integer(r, QStringLiteral("ItemID"));
        l.code = rs.isNull(r, QStringLiteral("ItemCode")) ? QString() : QString::number(rs.integer(r, QStringLiteral("ItemCode")));
        l.name = rs.text(r, QStringLiteral("ItemName"));
        l.qty = rs.decimal(r, QStringLiteral("Qty"));
        l.rate = rs.decimal(r, QStringLiteral("Rate"));
        l.amount = rs.decimal(r, QStringLiteral("Amount"));
        out << l;
    }
    return out;
}

// ---- printing ----------------------------------------------------------------------------

Template printTemplate(Kind kind, int style)
{
    // The numbers are positions in printStyles. For the sale-side kinds 1 is the second English
    // bill and 2 the Urdu one; for the others 1 is already the Urdu one. Any other number falls
    // back to SlipA.
    const bool sale = info(kind).saleLinesOnly;
    if (sale)
        return style == 1 ? Template::SlipC : style == 2 ? Template::SlipB : Template::SlipA;
    return style == 1 ? Template::SlipB : Template::SlipA;
}

Recordset printRows(db::Connection &c, Kind kind, int style, qint64 voucherId, const QString &warranty)
{
    const KindInfo &k = info(kind);
    const QString party = kind == Kind::Services ? QStringLiteral("GuestName")
                          : kind == Kind::SaleReturn ? QStringLiteral("CustomerName")
                                                     : QStringLiteral("BankAccountTitle");
    // SlipB is the Urdu bill under both numberings, so the template decides the name column rather
    // than the style number.
    const QString name = printTemplate(kind, style) == Template::SlipB ? QStringLiteral("ItemNameUrdu") : QStringLiteral("ItemName");
    // The selected columns must stay in the order of the list below: rows are copied by position,
    // and the logo and warranty are appended after them.
    const Recordset raw = c.query(QStringLiteral("SELECT VoucherID, VoucherDate, VoucherNo, %1, Expense, Discount, ItemID, %2, Qty, "
                                                 "Rate, ActualAmount FROM VW_Vouchers WHERE VoucherID = ? AND %3 "
                                                 "ORDER BY VoucherDetailID")
                                      .arg(party, name, postedlines::ofKind(k.prefix)),
                                  {voucherId});
    // Named here: the server may fold the names' case.
    QStringList columns{QStringLiteral("VoucherID"), QStringLiteral("VoucherDate"), QStringLiteral("VoucherNo"), party,
                        QStringLiteral("Expense"), QStringLiteral("Discount"), QStringLiteral("ItemID"), name,
                        QStringLiteral("Qty"), QStringLiteral("Rate"), QStringLiteral("ActualAmount"), QStringLiteral("CompanyLogo")};
    if (k.saleLinesOnly)
        columns << QStringLiteral("Warranty");
    Recordset rows(columns);
    // An invoice without lines gives a recordset that has its columns but no rows, and the logo is
    // not read.
    if (raw.isEmpty())
        return rows;
    // Read once and repeated on every row; with several companies on file the order by name
    // settles which logo is used.
    const QVariant logo = c.scalar(QStringLiteral("SELECT CompanyLogo FROM CompanyInfo ORDER BY CompanyName"));
    for (int r = 0; r < raw.rowCount(); ++r) {
        QVector<QVariant> row = raw.row(r);
        row << logo;
        // Has to follow the same condition and order as the column list, or the values would stand
        // under the wrong names.
        if (k.saleLinesOnly)
            row << warranty;
        rows.appendRow(row);
    }
    return rows;
}

} // namespace invoices

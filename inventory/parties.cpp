/*
 * Keeps suppliers and customers as detail accounts below a general parent account, the kind
 * choosing the texts, the account type and the configured parent. Before a save, the checks return
 * a refusal for the window to show. The writes then repeat the tests that other desks can upset,
 * inside their own transaction, and throw instead. A new party's number is worked out from the
 * parent's range, the numbers given earlier and those held by other accounts.
 */
#include "parties.h"

#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "numbermarks.h"
#include "shell/documentrules.h"

namespace parties {

namespace {

const QString kSaveValidation = QStringLiteral("Save Validation");
const QString kRepetition = QStringLiteral("Repetation Discouraged");
const QString kTitleTaken = QStringLiteral("Account Name or Title Already Exists");

bool any(db::Connection &c, const QString &sql, const QVariantList &binds)
{
    return !c.query(sql, binds).isEmpty();
}

// Text that is not a whole number becomes 0, which checkEntry refuses like a missing number.
qint64 numberOf(const Entry &e)
{
    qint64 n = 0;
    return accounts::parseWhole(e.numberText, &n) ? n : 0;
}

bool titleTaken(db::Connection &c, const QString &title, qint64 leaveOut)
{
    // Searches the whole chart, not just the parties. A new party has no account to leave out and
    // passes 0.
    return c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Accounts WHERE AccountNo <> ? AND ")
                        + db::Connection::sameText(QStringLiteral("AccountTitle")),
                    {leaveOut, title.trimmed()}, 0)
               .toLongLong()
        > 0;
}

} // namespace

const WindowValues &windowValues(Kind kind)
{
    static const WindowValues supplier{
        QStringLiteral(" Supplier's Information"), QStringLiteral("Supplier's Information"),
        QStringLiteral("Supplier Name :"), QStringLiteral("Supplier Name"), QStringLiteral("LIABILITIES"),
        QStringLiteral("mnuSupplierInfo"), QStringLiteral("Supplier Parent A/c")};
    static const WindowValues customer{
        QStringLiteral(" Customer's Information (A)"), QStringLiteral("Customer's Information"),
        QStringLiteral("Customer Name :"), QStringLiteral("Customer Name"), QStringLiteral("ASSETS"),
        QStringLiteral("mnuCustomerInfo"), QStringLiteral("Customer Parent A/c")};
    return kind == Kind::Supplier ? supplier : customer;
}

qint64 configuredParent(Kind kind)
{
    // Read from the configuration globals on each call, so a changed setting counts from the next
    // call on.
    return kind == Kind::Supplier ? gSupplierParentAccount : gCustomerParentAccount;
}

Refusal checkParent(db::Connection &c, Kind kind, qint64 parent)
{
    const QString setting = windowValues(kind).settingName;
    if (parent <= 0)
        return {QStringLiteral("The Parent Account (%1) is not set in the Application Configuration. "
                               "Please set it to a General Account first...").arg(setting),
                kSaveValidation};
    const Recordset rs = c.query(QStringLiteral("SELECT AccountNature FROM Accounts WHERE AccountNo = ?"), {parent});
    // The empty result is tested first because there is no row 0 to read then. A missing account
    // and one of another nature get the same message.
    if (rs.isEmpty() || rs.text(0, QStringLiteral("AccountNature")).trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
        return {QStringLiteral("The Parent Account (%1) %2 is not a General Account of the Chart of Accounts. "
                               "Please correct it in the Application Configuration first...").arg(setting).arg(parent),
                kSaveValidation};
    return {};
}

Range numberRange(qint64 parent)
{
    // Each trailing zero widens the range tenfold: 210000 has four, so the step is 10000 and the
    // range 210001 to 219999. The test for p above 0 matters, since 0 divides by 10 forever.
    qint64 step = 1;
    for (qint64 p = parent; p > 0 && p % 10 == 0; p /= 10)
        step *= 10;
    // A parent of 210005 keeps step 1 and gives 210006 to 210005, which is empty. The cap also
    // empties the range of a parent above 999999.
    return {parent + 1, qMin<qint64>(parent + step - 1, 999999)};
}

qint64 nextPartyNo(db::Connection &c, qint64 parent)
{
    const Range r = numberRange(parent);
    if (r.isEmpty())
        return 0;
    // Limited to the range, so a child numbered elsewhere does not pull the proposal out of it.
    const QVariant highest = c.scalar(QStringLiteral("SELECT MAX(AccountNo) FROM Accounts WHERE ParentAccount = ? AND AccountNo BETWEEN ? AND ?"),
                                      {parent, r.low, r.high});
    // Each later step can only raise this. With 210004 as the highest party the start is 210005;
    // if 210007 was given before, it becomes 210008; if other accounts hold 210008 and 210009, the
    // result is 210010.
    qint64 next = highest.isNull() ? r.low : highest.toLongLong() + 1;
    // Nor is a number given before to an account deleted since.
    const qint64 given = numbers::highestGiven(c, numbers::family(numbers::kAccountsUnder), parent);
    if (given >= next && given <= r.high)
        next = given + 1;
    // Nor one of the range when the heading's highest lies beyond it (a number the clerk typed).
    const qint64 givenInRange = numbers::highestGiven(c, numbers::family(numbers::kAccountsInRange), parent);
    if (givenInRange >= next)
        next = givenInRange + 1;
    // Numbers another account already holds are passed over, not reused.
    const Recordset taken = c.query(QStringLiteral("SELECT AccountNo FROM Accounts WHERE AccountNo BETWEEN ? AND ? ORDER BY AccountNo"),
                                    {next, r.high});
    // Relies on the ascending order: the loop stops at the first gap, and that gap is the number.
    for (int i = 0; i < taken.rowCount() && taken.integer(i, QStringLiteral("AccountNo")) == next; ++i)
        ++next;
    return next <= r.high ? next : 0;
}

Refusal rangeFull(qint64 parent)
{
    const Range r = numberRange(parent);
    // In an empty range the high end lies below the low one; qMax then shows the low number twice
    // instead of a backward range.
    return {QStringLiteral("No Account No is Left Under the Parent Account %1 (%2 to %3). A New Account Can't Be Created...")
                .arg(parent).arg(r.low).arg(qMax(r.low, r.high)),
            kSaveValidation, Refusal::Number};
}

Refusal checkEntry(const Entry &e)
{
    if (numberOf(e) <= 0)
        return {QStringLiteral(" Please Enter The Account Code "), kSaveValidation, Refusal::Number};
    if (e.title.trimmed().isEmpty())
        return {QStringLiteral(" Please Enter The Account Title "), kSaveValidation, Refusal::Title};
    return {};
}

Refusal checkNew(db::Connection &c, const Entry &e)
{
    // The entry goes first, so a blank title is refused without a query.
    if (Refusal r = checkEntry(e); r.refused())
        return r;
    if (titleTaken(c, e.title, 0))
        return {kTitleTaken, kRepetition, Refusal::Title};
    return {};
}

Refusal checkUpdate(db::Connection &c, qint64 key, const Entry &e)
{
    if (Refusal r = checkEntry(e); r.refused())
        return r;
    // Leaving out the party's own account lets it be saved with its title unchanged.
    if (titleTaken(c, e.title, key))
        return {kTitleTaken, kRepetition, Refusal::Title};
    return {};
}

qint64 insertParty(db::Connection &c, Kind kind, qint64 parent, const Entry &e, qint32 sessionId)
{
    // Covers the number, the account and its balance row together; leaving by a throw skips the
    // commit.
    db::Transaction t(c);
    // The heading's numbers with the chart's turn first (titles and numbers are compared across
    // the chart: desks saving accounts take turns), in numbers::holdHighestGiven's order.
    numbers::holdHighestGiven(c, numbers::family(numbers::kAccountsUnder), parent);
    // The heading may have been deleted on another desk since the window checked it; held until
    // the commit.
    db::holdReferencedRow(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), parent);
    // Repeated after the parent row is held, so the answer still stands at the commit. This
    // exception carries the box title along with the message.
    if (const Refusal r = checkParent(c, kind, parent); r.refused())
        throw docrules::Refused(r.message, r.title);
    // The typed number is not used: the stored one may differ from the one proposed, so the caller
    // must go by the return value.
    const qint64 number = nextPartyNo(c, parent);
    if (number <= 0)
        throw db::Error(rangeFull(parent).message);
    // Tested again after the waiting is over, since another desk may have saved the same title in
    // the meantime.
    if (titleTaken(c, e.title, 0))
        throw db::Error(kTitleTaken);
    // Parties are posting accounts at level 3, and the typed address is kept in Remarks.
    c.exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, "
                          "ReadOnly, ThroughSystemOnly, CellNo, Phone, Remarks) VALUES (?, ?, ?, 'Detail', ?, 3, 1, 1, ?, ?, ?)"),
           {number, e.title.trimmed(), windowValues(kind).accountType, parent, e.cellNo.trimmed(), e.phone.trimmed(),
            e.address.trimmed()});
    numbers::noteRow(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), number);
    // Part of the same transaction, so no party is stored without its balance row.
    accounts::addZeroBalance(c, sessionId, number, windowValues(kind).windowTitle.trimmed());
    t.commit();
    return number;
}

// Number, parent and account type stay as they are; only the title, the contact numbers and the
// address are written.
void updateParty(db::Connection &c, Kind kind, qint64 key, const Entry &e, qint32 sessionId)
{
    db::Transaction t(c);
    // Taken before the title test, so no other desk can save that title between the test and the
    // update.
    c.lockForTransaction(QStringLiteral("Accounts"));
    if (titleTaken(c, e.title, key))
        throw db::Error(kTitleTaken);
    // A party another desk deleted meanwhile gets no orphan balance row.
    if (c.exec(QStringLiteral("UPDATE Accounts SET AccountTitle = ?, CellNo = ?, Phone = ?, Remarks = ? WHERE AccountNo = ?"),
               {e.title.trimmed(), e.cellNo.trimmed(), e.phone.trimmed(), e.address.trimmed(), key})
        == 0)
        throw db::Error(QStringLiteral("The account %1 no longer exists.").arg(key));
    // A balance row of any session is enough; the zero row is added only for a party that has none
    // at all.
    if (!any(c, QStringLiteral("SELECT AccountNo FROM SessionBalances WHERE AccountNo = ?"), {key}))
        accounts::addZeroBalance(c, sessionId, key, windowValues(kind).windowTitle.trimmed());
    t.commit();
}

} // namespace parties

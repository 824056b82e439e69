/*
 * Keeps the chart of accounts: proposes numbers, checks an entry, writes or deletes the account
 * and lists the tree. The checks only read and return a Refusal; insertAccount and updateAccount
 * run them again inside their transaction and throw what they find. Both take the heading's number
 * mark first, then the chart's turn, then check, and only then write the row, its mark and its
 * balance. Deleting and renumbering share accountInUse, which looks for references to the account
 * in the other tables.
 */
#include "chartofaccounts.h"

#include "accountsdb.h"
#include "db.h"
#include "numbermarks.h"
#include "shell/documentrules.h"

#include <QHash>
#include <QRegularExpression>
#include <functional>

namespace coa {

const QString WindowTitle = QStringLiteral(" CHART OF ACCOUNTS");
const QString MsgSelectGeneral = QStringLiteral(
    "Please Select On A Valid General Account No From Given Account Tree View on Left Side...");
const QString MsgRenumberInUse = QStringLiteral(
    "This Account No is Used in Other Records. Its Number Can't Be Changed...");

namespace {

const QString kSaveValidation = QStringLiteral("Save Validation");
const QString kRepetition = QStringLiteral("Repetation Discouraged");
const QString kDeleteConfirmation = QStringLiteral("Delete Confirmation");
const QString kReadOnly = QStringLiteral("Sorry... This Account No is Read Only.  And Cannot Be Deleted...");

// The field stays None where no single input is to blame, as in the refusals of a delete.
Refusal refuse(const QString &message, const QString &title, Refusal::Field field = Refusal::None)
{
    return Refusal{message, title, field};
}

bool any(db::Connection &c, const QString &sql, const QVariantList &binds)
{
    return !c.query(sql, binds).isEmpty();
}

// Reads without holding anything, so the answer may be out of date by the time of a save;
// refuseAtWrite therefore asks again under the chart's turn.
bool numberTaken(db::Connection &c, qint64 number)
{
    return any(c, QStringLiteral("SELECT AccountNo FROM Accounts WHERE AccountNo = ?"), {number});
}

// The same inside a writing transaction, an account found held until the commit: a delete on
// another desk waits, so that the number stays taken for the checks after.
bool numberHeld(db::Connection &c, qint64 number)
{
    const QString hold = c.rowLock("KEY SHARE");
    return any(c, QStringLiteral("SELECT AccountNo FROM Accounts WHERE AccountNo = ?") + hold, {number});
}

// A heading sits one level below its parent (an unknown level counts as 0); a posting account at 3.
void levelAndLock(db::Connection &c, const Entry &e, qint64 *level, int *readOnly)
{
    // A heading under a level 1 account gets level 2. One whose parent's level is unknown gets
    // level 1, and CanDeleteAccount then refuses to delete it.
    if (e.nature.trimmed() == QLatin1String("General")) {
        const QVariant parentLevel = c.scalar(QStringLiteral("SELECT AccountLevel FROM Accounts WHERE AccountNo = ?"), {e.parent});
        *level = (parentLevel.isNull() ? 0 : parentLevel.toLongLong()) + 1;
        *readOnly = 1;
    } else {
        *level = 3;
        *readOnly = 0;
    }
}

void addZeroBalance(db::Connection &c, qint32 sessionId, qint64 number)
{
    accounts::addZeroBalance(c, sessionId, number, WindowTitle.trimmed());
}

// The AppConfig columns that hold an account number. configuredAccounts skips a name the table
// lacks, but an account column not listed here does not keep its account from being deleted or
// renumbered.
const QStringList kConfigColumns{
    QStringLiteral("Cash"), QStringLiteral("EquityAccount"), QStringLiteral("CGSAccount"),
    QStringLiteral("SalemanParentAccount"), QStringLiteral("CustomerParentAccount"), QStringLiteral("SupplierParentAccount"),
    QStringLiteral("PurchaseAccount"), QStringLiteral("PurchaseExpenseAccount"), QStringLiteral("PurchaseDiscountAccount"),
    QStringLiteral("SaleAccount"), QStringLiteral("SaleExpenseAccount"), QStringLiteral("SaleDiscountAccount"),
    QStringLiteral("RoomIncomeAccount"), QStringLiteral("MiscIncomeAccount")};

// The checks before a save made again inside its transaction, desks that save accounts taking
// turns (numbers and titles are compared across the chart), and a heading chosen (other than
// the one the account is under already) still there and held until the commit: another desk
// may have saved or deleted any of them since.
void refuseAtWrite(db::Connection &c, const std::function<Refusal()> &checks, const Entry &e, qint64 parentBefore = 0)
{
    // The checks are plain reads that hold nothing: without the turn, two desks adding the same
    // title at once would both count 0 and both insert it.
    c.lockForTransaction(QStringLiteral("Accounts"));
    // Only the message and the title travel with the exception; the field and the free number are
    // known just to callers that run the checks themselves.
    if (const Refusal r = checks(); r.refused())
        throw docrules::Refused(r.message, r.title);
    // An insert leaves parentBefore at 0, so its heading is held whichever it is. An update that
    // keeps its heading passes by, and is not refused here over what has become of that heading
    // since.
    if (e.parent != 0 && e.parent != parentBefore)
        holdHeading(c, e.parent);
}

} // namespace

// Returns only when the account is a heading, its row then held for the caller's transaction; a
// missing or posting account throws. Call it inside a transaction, or the hold protects nothing
// that follows.
void holdHeading(db::Connection &c, qint64 parent)
{
    const accounts::Held held = accounts::holdAccount(c, parent);
    if (held == accounts::Held::Gone)
        throw docrules::Refused(QStringLiteral("Please Select a Valid Parent Account"), kRepetition);
    // Made a posting account on another desk since New: refused as New refuses one.
    if (held == accounts::Held::Posting)
        throw docrules::Refused(MsgSelectGeneral, QString(), true);
}

// Spaces and case are ignored, so " general " is a heading. A text that is neither word fails both
// tests, and the callers then differ: proposeNewAccount goes on as for a heading, insertAccount
// numbers the entry as a posting account.
bool isGeneral(const QString &nature) { return nature.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0; }
bool isDetail(const QString &nature) { return nature.trimmed().compare(QLatin1String("Detail"), Qt::CaseInsensitive) == 0; }

// When no row has the number it returns false and leaves `out` untouched, so test the result
// before reading it. Any non-zero flag reads as true.
bool readAccount(db::Connection &c, qint64 number, Account *out)
{
    const Recordset rs = c.query(QStringLiteral("SELECT AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, "
                                                "ReadOnly, Discontinue, ThroughSystemOnly, Remarks FROM Accounts WHERE AccountNo = ?"),
                                 {number});
    if (rs.isEmpty())
        return false;
    out->number = rs.integer(0, QStringLiteral("AccountNo"));
    out->title = rs.text(0, QStringLiteral("AccountTitle"));
    out->type = rs.text(0, QStringLiteral("AccountType"));
    out->nature = rs.text(0, QStringLiteral("AccountNature"));
    out->parent = rs.integer(0, QStringLiteral("ParentAccount"));
    out->level = rs.integer(0, QStringLiteral("AccountLevel"));
    out->readOnly = rs.integer(0, QStringLiteral("ReadOnly")) != 0;
    out->discontinue = rs.integer(0, QStringLiteral("Discontinue")) != 0;
    out->throughSystemOnly = rs.integer(0, QStringLiteral("ThroughSystemOnly")) != 0;
    out->remarks = rs.text(0, QStringLiteral("Remarks"));
    return true;
}

Proposal proposeNewAccount(const Account &shown)
{
    return proposeNewAccount(gConnection(), shown);
}

// Works out what New offers for the account shown, writing nothing. A posting account, or no
// account, gives a proposal that is not allowed. Otherwise the type is inherited and the place in
// the chart decides the nature: General under a top account, Detail under a level 2 heading. A
// number that falls outside the range becomes 0 while the proposal stays allowed, its parent, type
// and nature still being usable.
Proposal proposeNewAccount(db::Connection &c, const Account &shown)
{
    // The highest number is read, not held, so two desks may be offered the same one;
    // insertAccount settles that when the second saves.
    const auto highest = [&c](qint64 parent) {
        return numbers::highestGiven(c, numbers::family(numbers::kAccountsUnder), parent);
    };
    Proposal p;
    if (shown.number <= 0 || isDetail(shown.nature))
        return p;
    p.allowed = true;
    p.type = shown.type;
    // The level decides, not whether the parent list happens to hold the parent.
    const qint64 level = shown.level > 0 ? shown.level : 2;
    // Tested before the level: an account without a parent gets headings below it even if its
    // stored level is 2 or unknown.
    if (shown.parent == 0) {
        p.parent = shown.number;
        p.number = NextGeneralAccountNo(shown.number, highest(shown.number));
        p.nature = QStringLiteral("General");
    } else if (level == 2) {
        p.parent = shown.number;
        p.number = NextDetailAccountNo(shown.number, highest(shown.number));
        p.nature = QStringLiteral("Detail");
    } else {
        // A heading with a parent at any level but 2 gets nothing proposed beneath it: its own
        // parent and its own number come back.
        p.parent = shown.parent;
        p.number = shown.number;
        p.nature = QStringLiteral("General");
    }
    // A number beyond six digits would be cut short in the box: propose none instead.
    if (p.number < LowestAccountNo || p.number > HighestAccountNo)
        p.number = 0;
    return p;
}

// Text that is no whole number gives 0, which lies below LowestAccountNo, so checkEntry refuses it
// and no row is written under it.
qint64 numberOf(const Entry &e)
{
    qint64 n = 0;
    return accounts::parseWhole(e.numberText, &n) ? n : 0;
}

// Judges the typed texts alone, without the database. The first failing test is the one reported,
// so their order is the order in which the user is led through the fields. An empty Refusal means
// that all passed.
Refusal checkEntry(const Entry &e)
{
    if (e.numberText.trimmed().isEmpty())
        return refuse(QStringLiteral(" Please Enter The Account No. "), kSaveValidation, Refusal::Number);
    if (e.title.trimmed().isEmpty())
        return refuse(QStringLiteral(" Please Enter The Account Name or Title... "), kSaveValidation, Refusal::Title);
    if (e.type.trimmed().isEmpty())
        return refuse(QStringLiteral(" Please Select The Account Type... "), kSaveValidation, Refusal::Type);
    if (e.nature.trimmed().isEmpty())
        return refuse(QStringLiteral(" Please Enter The Account Nature... "), kSaveValidation, Refusal::Nature);
    if (!e.hasParent)
        return refuse(QStringLiteral("Please Select a Valid Parent Account"), kRepetition, Refusal::Parent);
    // Counts the characters as typed, spaces included: "12345 " has six and passes here, then
    // fails the pattern below, which sees the trimmed "12345".
    if (e.numberText.size() < 6)
        return refuse(QStringLiteral("Account No. Length Can't Be Less Than 6 Digits. "), kSaveValidation, Refusal::Number);
    // Six characters are not enough: "000123" is no account number.
    static const QRegularExpression digits(QStringLiteral("^\\d{6}$"));
    const qint64 n = numberOf(e);
    if (!digits.match(e.numberText.trimmed()).hasMatch() || n < LowestAccountNo || n > HighestAccountNo)
        return refuse(QStringLiteral("Account No. Must Be Between 100000 and 999999. "), kSaveValidation, Refusal::Number);
    return {};
}

namespace {

// The typed number is taken: the one New proposes under the heading chosen, of the entry's
// nature, when that one is free.
Refusal numberTakenRefusal(db::Connection &c, const Entry &e)
{
    Refusal r = refuse(QStringLiteral("Account No Already Exists"), kRepetition, Refusal::Number);
    Account heading;
    if (!e.hasParent || !readAccount(c, e.parent, &heading))
        return r;
    const Proposal p = proposeNewAccount(c, heading);
    // The heading's own parent comes back from proposeNewAccount's last case, so comparing the
    // parents drops that proposal. The nature must agree too: a number meant for a posting account
    // is not offered to a heading. Failing any of these, the refusal goes out without a free
    // number.
    if (p.allowed && p.parent == e.parent && p.number > 0 && isGeneral(p.nature) == isGeneral(e.nature) && !numberTaken(c, p.number))
        r.freeNumber = p.number;
    return r;
}

} // namespace

// The entry's form comes first, so the number looked up is known to be in range. insertAccount
// repeats the whole check under the chart's turn, so a pass here is no promise that the save will
// succeed.
Refusal checkNew(db::Connection &c, const Entry &e)
{
    if (Refusal r = checkEntry(e); r.refused())
        return r;
    if (numberTaken(c, numberOf(e)))
        return numberTakenRefusal(c, e);
    // Titles are compared across the whole chart, not just under one heading, and discontinued
    // accounts count as well.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Accounts WHERE ") + db::Connection::sameText(QStringLiteral("AccountTitle")),
                 {e.title.trimmed()}, 0).toLongLong() > 0)
        return refuse(QStringLiteral("Account Name or Title Already Exists"), kRepetition, Refusal::Title);
    return {};
}

// `current` is the number the account is stored under, the entry's number the one wanted. When
// they are equal the taken and in-use tests are skipped, so an account with postings can still
// change its title, heading or remarks.
Refusal checkUpdate(db::Connection &c, qint64 current, const Entry &e)
{
    if (Refusal r = checkEntry(e); r.refused())
        return r;
    const qint64 n = numberOf(e);
    if (n != current) {
        if (numberTaken(c, n))
            return numberTakenRefusal(c, e);
        // updateAccount carries only the balance rows over to a new number; voucher lines, bills,
        // child accounts and the rest would go on naming the old one. The reason found is worded
        // for a delete, so a message about renumbering replaces it.
        if (accountInUse(c, current).refused())
            return refuse(MsgRenumberInUse, kSaveValidation, Refusal::Number);
    }
    // The account's own row is left out, or saving it with its title unchanged would be refused.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Accounts WHERE AccountNo <> ? AND ")
                     + db::Connection::sameText(QStringLiteral("AccountTitle")),
                 {current, e.title.trimmed()}, 0).toLongLong() > 0)
        return refuse(QStringLiteral("Accouunt Name or Title Already Exists"), kRepetition, Refusal::Title);
    return {};
}

// Returns the number actually written, which may differ from the one typed; go by the result
// afterwards, not by the entry. The work is done on a copy, so the caller's entry keeps its text.
qint64 insertAccount(db::Connection &c, const Entry &typed, qint32 sessionId)
{
    Entry e = typed;
    db::Transaction t(c);
    // The heading's numbers with the chart first (numbers::holdHighestGiven's order), whatever
    // the number: the account's mark is raised under them below.
    if (e.hasParent) {
        const qint64 highest = numbers::holdHighestGiven(c, numbers::family(numbers::kAccountsUnder), e.parent);
        // Decided only now: a proposal saved as it stood, free but given on another desk since,
        // takes the next number; one still held (and held now) is refused below as before.
        if (e.proposed > 0 && numberOf(e) == e.proposed && !numberHeld(c, e.proposed)) {
            // Say 110005 was proposed, then saved and deleted again on another desk: it is free in
            // the chart, but if the next number has become 110006, that one is written instead.
            const qint64 next = isGeneral(e.nature) ? NextGeneralAccountNo(e.parent, highest) : NextDetailAccountNo(e.parent, highest);
            // With nothing given since, the next number is still the proposed one and the entry
            // stands. A next number above 999999 goes into the text as well, and checkEntry
            // refuses it in the checks below.
            if (next > e.proposed)
                e.numberText = QString::number(next);
        }
    }
    // Read after the possible change above, so that the row, the mark and the balance all carry
    // the number that is checked.
    const qint64 number = numberOf(e);
    refuseAtWrite(c, [&] { return checkNew(c, e); }, e);
    qint64 level = 0;
    int readOnly = 0;
    // Done once refuseAtWrite has the chart's turn, so that no other desk's save changes the
    // heading's level between this read and the insert.
    levelAndLock(c, e, &level, &readOnly);
    c.exec(QStringLiteral("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, "
                          "ReadOnly, Discontinue, Remarks) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {number, e.title.trimmed(), e.type.trimmed(), e.nature.trimmed(), e.parent, level, readOnly, e.discontinue ? 1 : 0,
            e.remarks.trimmed()});
    // A typed number above the heading's mark: the proposals follow it.
    numbers::noteRow(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), number);
    // A session deleted meanwhile is refused here, after the account's row was written but before
    // the commit.
    addZeroBalance(c, sessionId, number);
    t.commit();
    return number;
}

// Follows insertAccount's order, but the typed number is never replaced: if it is taken, the
// update is refused. `current` finds the row, so it must be the number stored, not the one in the
// edited box.
void updateAccount(db::Connection &c, qint64 current, const Entry &e, qint32 sessionId)
{
    const qint64 number = numberOf(e);
    db::Transaction t(c);
    // The mark its number is noted in below, first (numbers::holdHighestGiven's order).
    if (e.hasParent)
        numbers::holdHighestGiven(c, numbers::family(numbers::kAccountsUnder), e.parent);
    // Checked again here: another workstation may have used the account since the check.
    refuseAtWrite(c, [&] { return checkUpdate(c, current, e); }, e,
                  c.scalar(QStringLiteral("SELECT ParentAccount FROM Accounts WHERE AccountNo = ?"), {current}, 0).toLongLong());
    qint64 level = 0;
    int readOnly = 0;
    levelAndLock(c, e, &level, &readOnly);
    c.exec(QStringLiteral("UPDATE Accounts SET AccountNo = ?, AccountTitle = ?, AccountType = ?, AccountNature = ?, ParentAccount = ?, "
                          "Discontinue = ?, Remarks = ?, AccountLevel = ?, ReadOnly = ? WHERE AccountNo = ?"),
           {number, e.title.trimmed(), e.type.trimmed(), e.nature.trimmed(), e.parent, e.discontinue ? 1 : 0, e.remarks.trimmed(),
            level, readOnly, current});
    numbers::noteRow(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), number);
    if (number != current)     // its balance rows (none with an opening balance) follow it
        c.exec(QStringLiteral("UPDATE SessionBalances SET AccountNo = ? WHERE AccountNo = ?"), {number, current});
    // Runs after the rows have moved, hence the lookup by the new number. A row in any session is
    // enough; the zero row is added only for an account that has none at all.
    if (!any(c, QStringLiteral("SELECT AccountNo FROM SessionBalances WHERE AccountNo = ?"), {number}))
        addZeroBalance(c, sessionId, number);
    t.commit();
}

// Collects the accounts named in any row of AppConfig. Without a row, or with Cash null, 110001
// counts as configured, so the fallback cash account is protected although no column names it.
QSet<qint64> configuredAccounts(db::Connection &c)
{
    QSet<qint64> set;
    const Recordset rs = c.query(QStringLiteral("SELECT * FROM AppConfig"));
    if (rs.isEmpty())
        set.insert(110001);
    for (int r = 0; r < rs.rowCount(); ++r)
        for (const QString &col : kConfigColumns) {
            if (rs.columnIndex(col) < 0)
                continue;
            if (rs.isNull(r, col)) {
                if (col == QLatin1String("Cash"))
                    set.insert(110001);     // the cash account the configuration falls back to
                continue;
            }
            set.insert(rs.integer(r, col));
        }
    // A column holding 0 names no account.
    set.remove(0);
    return set;
}

// Returns the first use found, or an empty Refusal. CanDeleteAccount passes its message on, while
// checkUpdate only asks whether there is one. A new table that stores account numbers needs its
// own test here, or accounts it names could be deleted or renumbered.
Refusal accountInUse(db::Connection &c, qint64 number)
{
    if (any(c, QStringLiteral("SELECT AccountNo FROM VoucherDetails WHERE AccountNo = ?"), {number}))
        return refuse(QStringLiteral("This Account No is Used in Accounts Vouchers..."), kDeleteConfirmation);
    // Zero rows must not count: insertAccount gives each new account one, so none could ever be
    // deleted. They go with a deleted account and follow a renumbered one.
    if (any(c, QStringLiteral("SELECT AccountNo FROM SessionBalances WHERE AccountNo = ? AND OpeningBal <> 0"), {number})) {
        const QString title = c.scalar(QStringLiteral("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?"), {number}).toString();
        return refuse(QStringLiteral("Information.....!  This Account No  (") + QString::number(number) + QStringLiteral(" - ")
                          + title.trimmed()
                          + QStringLiteral(")  Have Some Opening Balance. So! Please First Delete its Opening Balance from Accounts "
                                           "Opening Balances Form and Then Try Again Later..... "),
                      kDeleteConfirmation);
    }
    // A voucher's header can name the account when none of its lines does, so the test on
    // VoucherDetails is not enough.
    if (any(c, QStringLiteral("SELECT VoucherID FROM Voucher WHERE BankAccountID = ?"), {number}))
        return refuse(QStringLiteral("This Account No is the Party Account of Some Vouchers..."), kDeleteConfirmation);
    if (any(c, QStringLiteral("SELECT RTypeID FROM ReceiptType WHERE RAccountNo = ?"), {number}))
        return refuse(QStringLiteral("This Account No is Used by a Receipt Type..."), kDeleteConfirmation);
    if (any(c, QStringLiteral("SELECT BillID FROM BillsLog WHERE AccountNo = ?"), {number}))
        return refuse(QStringLiteral("Bills Are Recorded Against This Account No..."), kDeleteConfirmation);
    if (configuredAccounts(c).contains(number))
        return refuse(QStringLiteral("This Account No is Used in the Configuration..."), kDeleteConfirmation);
    // The second condition keeps an account stored as its own parent from counting as its own
    // child.
    if (any(c, QStringLiteral("SELECT AccountNo FROM Accounts WHERE ParentAccount = ? AND AccountNo <> ?"), {number, number}))
        return refuse(kReadOnly, kDeleteConfirmation);
    return {};
}

// Beyond the uses, an account without a parent or at level 1 stays even when nothing refers to it.
// The stored ReadOnly flag is not consulted: a level 2 heading with nothing under it can go.
Refusal CanDeleteAccount(db::Connection &c, qint64 number)
{
    if (Refusal r = accountInUse(c, number); r.refused())
        return r;
    Account a;
    if (readAccount(c, number, &a) && (a.parent == 0 || a.level == 1))
        return refuse(kReadOnly, kDeleteConfirmation);
    return {};
}

// Asks again inside its own transaction, whatever the window asked before. A refusal comes out as
// db::Error with the message alone, not as the docrules::Refused that the two saves throw.
void deleteAccount(db::Connection &c, qint64 number)
{
    db::Transaction t(c);
    if (Refusal r = CanDeleteAccount(c, number); r.refused())
        throw db::Error(r.message);
    // accountInUse has already turned away an account with an opening balance other than zero, so
    // no amount is lost with these rows.
    c.exec(QStringLiteral("DELETE FROM SessionBalances WHERE AccountNo = ?"), {number});
    c.exec(QStringLiteral("DELETE FROM Accounts WHERE AccountNo = ?"), {number});
    t.commit();
}

// Lists every account with parents ahead of their children, so a view can add the nodes in list
// order and find each parent already there. It first makes the nodes, then links them by key, then
// orders them; an empty parentKey means the top.
QList<TreeNode> accountTree(db::Connection &c)
{
    const Recordset rs = c.query(QStringLiteral("SELECT AccountNo, AccountTitle, AccountNature, ParentAccount FROM Accounts ORDER BY AccountNo"));
    QList<TreeNode> nodes;
    QHash<qint64, qint64> parentOf;
    QHash<qint64, int> indexOf;
    for (int r = 0; r < rs.rowCount(); ++r) {
        TreeNode n;
        n.number = rs.integer(r, QStringLiteral("AccountNo"));
        const qint64 parent = rs.integer(r, QStringLiteral("ParentAccount"));
        const QString nature = rs.text(r, QStringLiteral("AccountNature"));
        n.detail = isDetail(nature);
        // The nature is tested before the parent: a posting account is "D:110001" even without a
        // parent, a top heading "1:110000", a heading below another "G:" and its number.
        const QString prefix = n.detail ? QStringLiteral("D:") : parent == 0 ? QStringLiteral("1:") : QStringLiteral("G:");
        n.key = prefix + QString::number(n.number);
        n.text = QString::number(n.number) + QStringLiteral(" - ") + rs.text(r, QStringLiteral("AccountTitle"));
        parentOf.insert(n.number, n.detail || parent != 0 ? parent : 0);
        // A position rather than a pointer, since appending may move the nodes in memory.
        indexOf.insert(n.number, int(nodes.size()));
        nodes.append(n);
    }
    // Parent node: the parent's own node whatever its kind; a missing parent leaves it at the top.
    for (TreeNode &n : nodes) {
        // Needs a pass of its own: a parent may have a higher number than its child, and its key
        // would not be known yet in the first.
        const qint64 p = parentOf.value(n.number);
        if (p != 0 && p != n.number && indexOf.contains(p))
            n.parentKey = nodes.at(indexOf.value(p)).key;
    }
    // Order: the top first, then each node after its parent, in number order within a level.
    QList<TreeNode> ordered;
    QSet<QString> placed;
    QList<TreeNode> pending = nodes;
    // Each round places the nodes whose parent is placed, including one placed earlier in the same
    // round. With 110001 under 120000, the first round puts off 110001 and places 120000, and the
    // second places 110001.
    while (!pending.isEmpty()) {
        QList<TreeNode> rest;
        for (const TreeNode &n : pending) {
            if (n.parentKey.isEmpty() || placed.contains(n.parentKey)) {
                ordered.append(n);
                placed.insert(n.key);
            } else {
                rest.append(n);
            }
        }
        // A round that places nothing would repeat for ever. If 110001 and 110002 name each other,
        // 110001 goes to the top and 110002 follows under it in the next round. The one taken is
        // the lowest number still waiting, which may hang from the circle rather than belong to
        // it.
        if (rest.size() == pending.size()) {      // a circle of parents: one of them goes to the top
            TreeNode n = rest.takeFirst();
            n.parentKey.clear();
            ordered.append(n);
            placed.insert(n.key);
        }
        pending = rest;
    }
    return ordered;
}

// Gives the text of the query without running it. Discontinued accounts are included, with their
// flag as a column, in the same number order that accountTree reads.
QString printSQL()
{
    return QStringLiteral("SELECT Accounts.AccountNo, Accounts.AccountTitle, Accounts.AccountType, Accounts.AccountNature, "
                          "Accounts.ParentAccount, Accounts.AccountLevel, Accounts.Remarks, Accounts.Discontinue, Accounts.ReadOnly "
                          "FROM Accounts ORDER BY Accounts.AccountNo");
}

} // namespace coa

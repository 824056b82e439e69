#include "accounttransfer.h"

#include "accountsdb.h"
#include "chartofaccounts.h"
#include "core/daterange.h"
#include "database/accountdays.h"
#include "db.h"
#include "numbermarks.h"
#include "postedlines.h"
#include "shell/documentrules.h"

#include <QSet>

#include <functional>

namespace transfer {

const QString WindowTitle = QStringLiteral(" Transfer Account Data");

namespace {

// An account listed in the window (a posting account) may have been deleted or made a heading on
// another desk since: held until the commit, so that its delete waits and then finds the lines
// moved to it. A heading is refused as no account chosen (`notPosting`).
void holdAccount(db::Connection &c, qint64 account, const QString &notPosting)
{
    const accounts::Held held = accounts::holdAccount(c, account);
    if (held == accounts::Held::Gone)
        throw db::Error(QStringLiteral("This account no longer exists; it may have been deleted on another workstation."));
    if (held == accounts::Held::Heading)
        throw docrules::Refused(notPosting, QString(), true);
}

// The keys in parts small enough for one statement's bound values: `run` gets " IN (?, ...)" and them.
void byKeys(const QList<qint64> &keys, const std::function<void(const QString &, const QVariantList &)> &run)
{
    constexpr qsizetype kKeysPerStatement = 500;
    for (qsizetype first = 0; first < keys.size(); first += kKeysPerStatement) {
        QVariantList part;
        for (const qint64 key : keys.mid(first, kKeysPerStatement))
            part << key;
        run(QStringLiteral(" IN (%1)").arg(QStringList(part.size(), QStringLiteral("?")).join(QStringLiteral(", "))), part);
    }
}

// The documents are chosen, held, and then moved by their keys, header and lines alike: a
// document saved on another desk after the choice is left whole, never split between the two accounts
// (its header here, its lines there would drop it off its stay's bill). The headers that name the
// account go with its lines; a header that names no party of the document
// (postedlines::headerNamesParty) stays.
// `beforeDays` writes what else changes an account row: after the documents, before the day
// totals, the order in which every writer takes them (a document's update holds its row, then its
// lines' accounts).
int moveDocuments(db::Connection &c, qint64 fromAccount, qint64 toAccount, const Criteria &criteria,
                  const std::function<void()> &beforeDays = {})
{
    holdAccount(c, fromAccount, kNoFrom);
    holdAccount(c, toAccount, kNoTo);
    const QString party = QStringLiteral(" AND ") + postedlines::headerNamesParty(QStringLiteral("Voucher"));
    QVariantList chosen{fromAccount, fromAccount};
    const QString conditions = documentConditions(criteria, chosen);
    // Held in the order a stay's writers take them (stays::holdStayBeforeDocument): the check-ins
    // before the other documents, each by its key (those a later choice finds, after). SQLite's
    // writing transaction already excludes the others.
    const QString lock = c.rowLock("NO KEY UPDATE");
    const QString choose = QStringLiteral("SELECT VoucherID FROM Voucher WHERE ((BankAccountID = ?") + party
                           + QStringLiteral(") OR VoucherID IN (SELECT VoucherID FROM VoucherDetails WHERE AccountNo = ?))") + conditions
                           + QStringLiteral(" ORDER BY CASE WHEN VoucherNo LIKE 'CI-%' THEN 0 ELSE 1 END, VoucherID") + lock;
    QList<qint64> keys;
    QSet<qint64> seen;
    // A statement that waited for a held document sees only what was committed when it began: a
    // document saved by the desk it waited for (a check-out of the stay) would be left behind. So
    // chosen again, each time a new statement, until no new one appears.
    for (bool grew = true; grew;) {
        const Recordset held = c.query(choose, chosen);
        grew = false;
        for (int r = 0; r < held.rowCount(); ++r) {
            const qint64 key = held.integer(r, QStringLiteral("VoucherID"));
            if (!seen.contains(key)) {
                seen.insert(key);
                keys << key;
                grew = !lock.isEmpty();
            }
        }
    }
    // Every document moved is marked changed: a window that read it before refuses its update.
    byKeys(keys, [&](const QString &in, const QVariantList &part) {
        c.exec(QStringLiteral("UPDATE Voucher SET RowVersion = RowVersion + 1 WHERE VoucherID") + in, part);
    });
    byKeys(keys, [&](const QString &in, const QVariantList &part) {
        c.exec(QStringLiteral("UPDATE Voucher SET BankAccountID = ? WHERE BankAccountID = ?") + party + QStringLiteral(" AND VoucherID") + in,
               QVariantList{toAccount, fromAccount} + part);
    });
    // The day totals move with the lines: what the held lines add up to on the one account goes to the other.
    QList<schema::DayTotal> leaving;
    int moved = 0;
    byKeys(keys, [&](const QString &in, const QVariantList &part) {
        leaving += schema::dayTotalsOfLines(c, QStringLiteral(" AND d.AccountNo = ? AND d.VoucherID") + in, QVariantList{fromAccount} + part);
        moved += c.exec(QStringLiteral("UPDATE VoucherDetails SET AccountNo = ? WHERE AccountNo = ? AND VoucherID") + in,
                        QVariantList{toAccount, fromAccount} + part);
    });
    if (beforeDays)
        beforeDays();
    QList<schema::DayTotal> arriving = leaving;
    for (schema::DayTotal &t : arriving)
        t.accountNo = toAccount;
    schema::addDayTotals(c, arriving, leaving);
    return moved;
}

qint64 copyAccountAndMove(db::Connection &c, qint64 fromAccount, qint32 sessionId, const Criteria &criteria)
{
    // The copy stands where the source stands: a party's kind is its parent (the supplier and
    // customer boxes list the accounts under their configured parent), so the documents moved to
    // it still find their party.
    // The heading's numbers with the chart's turn before any row (numbers::holdHighestGiven's
    // order); under the turn the source keeps the heading it is read under.
    c.lockForTransaction(QStringLiteral("Accounts"));
    const qint64 parent = c.scalar(QStringLiteral("SELECT ParentAccount FROM Accounts WHERE AccountNo = ?"), {fromAccount}, 0).toLongLong();
    const qint64 highest = numbers::holdHighestGiven(c, numbers::family(numbers::kAccountsUnder), parent);
    holdAccount(c, fromAccount, kNoFrom);
    // The heading may have been deleted on another desk since the account was listed.
    if (parent != 0)
        coa::holdHeading(c, parent);
    const qint64 newNo = NextDetailAccountNo(parent, highest);
    // An account typed under another heading may hold it (no desk adds one while this one has the
    // chart's turn): refused in the chart's words, nothing written.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?"), {newNo}, 0).toLongLong() > 0)
        throw docrules::Refused(QStringLiteral("Account No Already Exists"), WindowTitle.trimmed());
    c.exec(QStringLiteral(
               "INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel,"
               " ReadOnly, ThroughSystemOnly, CellNo, Phone, Remarks, NameUrdu, WaldUrdu, QOM, WorkType, ZaminName1,"
               " ZaminWald1, ZaminQOM1, ZaminWork1, ZaminAddress1, ZaminName2, ZaminWald2, ZaminQOM2, ZaminWork2, ZaminAddress2)"
               " SELECT CAST(? AS INTEGER), AccountTitle || ' Transfered', AccountType, AccountNature, ParentAccount, AccountLevel,"
               " ReadOnly, ThroughSystemOnly, CellNo, Phone, Remarks, NameUrdu, WaldUrdu, QOM, WorkType, ZaminName1,"
               " ZaminWald1, ZaminQOM1, ZaminWork1, ZaminAddress1, ZaminName2, ZaminWald2, ZaminQOM2, ZaminWork2, ZaminAddress2"
               " FROM Accounts WHERE AccountNo = ?"),
           {newNo, fromAccount});
    numbers::noteRow(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), newNo);
    accounts::addZeroBalance(c, sessionId, newNo, WindowTitle.trimmed());
    // The source is blanked once the documents are held: blanked first, it would wait for a
    // document's update holding it while that update waited for the document.
    moveDocuments(c, fromAccount, newNo, criteria, [&] {
        c.exec(QStringLiteral("UPDATE Accounts SET AccountTitle = '.', CellNo = '.', Phone = '.', Remarks = '.', NameUrdu = '.',"
                              " WaldUrdu = '.', QOM = '.', WorkType = '.', ZaminName1 = '.', ZaminWald1 = '.', ZaminQOM1 = '.',"
                              " ZaminWork1 = '.', ZaminAddress1 = '.', ZaminName2 = '.', ZaminWald2 = '.', ZaminQOM2 = '.',"
                              " ZaminWork2 = '.', ZaminAddress2 = '.' WHERE AccountNo = ?"),
               {fromAccount});
    });
    return newNo;
}

} // namespace

QString documentConditions(const Criteria &criteria, QVariantList &binds)
{
    QString sql;
    if (criteria.session) {
        sql += QStringLiteral(" AND (SessionID = ?)");
        binds << *criteria.session;
    }
    if (criteria.from) {
        // A document's date carries its time (check-outs do): the last day counts whole.
        sql += db::DateRange::days(*criteria.from, criteria.to ? *criteria.to : *criteria.from)
                   .condition(QStringLiteral("VoucherDate"), binds);
    }
    return sql;
}

int transferTransactions(qint64 fromAccount, qint64 toAccount, const Criteria &criteria)
{
    db::Connection &c = gConnection();
    return db::writeRetried(c, [&] { return moveDocuments(c, fromAccount, toAccount, criteria); });
}

qint64 createAccountAndTransfer(qint64 fromAccount, qint32 sessionId, const Criteria &criteria)
{
    return createAccountAndTransfer(gConnection(), fromAccount, sessionId, criteria);
}

qint64 createAccountAndTransfer(db::Connection &c, qint64 fromAccount, qint32 sessionId, const Criteria &criteria)
{
    return db::writeRetried(c, [&] { return copyAccountAndMove(c, fromAccount, sessionId, criteria); });
}

} // namespace transfer

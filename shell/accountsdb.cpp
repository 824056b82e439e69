/*
 * Supplies accounting writes with the rows they depend on, and works out voucher numbers, new
 * account numbers and balances. Functions given a db::Connection run on it, so inside a
 * transaction they see that transaction's own rows; the plain lookups go through gConnection(). A
 * balance takes two steps: balanceQuery builds one statement with its binds, and balanceOf turns
 * the resulting row into a signed amount. The hold functions belong inside the write's
 * transaction, before the write acts on their answer.
 */
#include "accountsdb.h"

#include "core/clock.h"
#include "core/daterange.h"
#include "documentrules.h"
#include "documents.h"
#include "numbermarks.h"

#include <QRegularExpression>

#include <limits>

namespace accounts {

BalanceSession holdBalanceSession(db::Connection &c, qint32 sessionId)
{
    // The row is held before its state is read, so the answer below is not about a session that
    // another desk then deletes.
    if (!db::holdReferencedRow(c, QStringLiteral("SessionInfo"), QStringLiteral("SessionID"), sessionId))
        return BalanceSession::Gone;
    docrules::readSessionDays(c, sessionId);
    // Pairs the session s with the current session n and counts the pair when n ends before s
    // starts. With s starting 1 July and the current session ending 30 June the count is 1, so
    // Left. If s is itself current, no session is current, or a date is NULL, the count is 0, so
    // Open. COALESCE lets a NULL CurrentSession count as not current.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM SessionInfo s, SessionInfo n WHERE s.SessionID = ? "
                                   "AND COALESCE(s.CurrentSession, 0) <> 1 AND n.CurrentSession = 1 AND n.SessionTo < s.SessionFrom"),
                    {sessionId}, 0)
                   .toLongLong()
               > 0
        ? BalanceSession::Left
        : BalanceSession::Open;
}

void addZeroBalance(db::Connection &c, qint32 sessionId, qint64 accountNo, const QString &windowTitle)
{
    // A missing zero row is the same as one, and that session's Make Current writes it.
    const BalanceSession session = holdBalanceSession(c, sessionId);
    // The two states end differently: Gone throws and so stops the surrounding write, while Left
    // returns quietly and lets the account be written without a balance row.
    if (session == BalanceSession::Gone)
        throw docrules::Refused(kSessionGone, windowTitle);
    if (session == BalanceSession::Left)
        return;
    c.exec(QStringLiteral("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal, DrAmount, CrAmount) VALUES (?, ?, 0, 0, 0)"),
           {sessionId, accountNo});
}

namespace {
Held heldAs(const QVariant &nature)
{
    // Null here means no row was found. An existing row with a NULL nature comes as empty text, so
    // it passes this test and counts as a Heading.
    if (nature.isNull())
        return Held::Gone;
    // Natures are compared as the account lists compare them.
    return nature.toString().trimmed().compare(QLatin1String("Detail"), Qt::CaseInsensitive) == 0 ? Held::Posting : Held::Heading;
}
} // namespace

Held holdAccount(db::Connection &c, qint64 accountNo)
{
    return heldAs(db::holdReferencedValue(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), accountNo,
                                          QStringLiteral("AccountNature")));
}

QHash<qint64, Held> holdAccounts(db::Connection &c, const QList<qint64> &accountNos)
{
    const QHash<qint64, QVariant> natures = db::holdReferencedValues(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"),
                                                                     accountNos, QStringLiteral("AccountNature"));
    QHash<qint64, Held> held;
    // Walks the numbers asked for, not the rows found, so an account without a row still gets an
    // entry: value() gives a null QVariant, which heldAs reads as Gone. A number listed twice just
    // overwrites its own entry.
    for (const qint64 account : accountNos)
        held.insert(account, heldAs(natures.value(account)));
    return held;
}

bool parseWhole(const QString &text, qint64 *out)
{
    // Eighteen digits always fit a qint64, whose largest value has nineteen, so the conversion
    // below cannot overflow. " -42 " gives -42; "4.2" and blank text are refused.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return false;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // On failure the caller's variable keeps its old value; a null out only asks whether the text
    // is a number.
    if (ok && out)
        *out = v;
    return ok;
}

} // namespace accounts

namespace {

QVariant firstValue(const QString &sql, const QVariantList &params)
{
    return gConnection().scalar(sql, params);
}

// Account numbers are 32-bit columns; a longer number a box let through names no account,
// and PostgreSQL would refuse to compare it.
bool accountColumnHolds(qint64 accountNo)
{
    return accountNo >= std::numeric_limits<qint32>::min() && accountNo <= std::numeric_limits<qint32>::max();
}

// The key is the only value bound, so the statement must have exactly one placeholder.
QString textOf(const QString &sql, qint64 key, const QString &ifNone = {})
{
    if (!accountColumnHolds(key))
        return ifNone;
    const QVariant v = firstValue(sql, {key});
    return v.isNull() ? ifNone : v.toString();
}

} // namespace

QString NextVoucherNo(db::Connection &c, const QString &prefix, qint32 sessionId)
{
    // Anything but two capital letters throws. A prefix such as "ci" would otherwise match no
    // voucher and quietly start again at "1".
    static const QRegularExpression kind(QStringLiteral("^[A-Z]{2}$"));
    if (!kind.match(prefix).hasMatch())
        throw db::Error(QStringLiteral("\"%1\" is not a document kind.").arg(prefix));
    // The kind and the running number are their own indexed columns (only numbers made of
    // digits count), so this is one index lookup however many documents the session holds.
    const QVariant v = c.scalar(QStringLiteral("SELECT MAX(VoucherSerial) FROM Voucher WHERE SessionID = ? AND VoucherKind = ?"),
                                {sessionId, prefix});
    // MAX over no rows is NULL, not 0. Gaps are not filled: serials 1, 2 and 5 give "6". Reading
    // reserves nothing; the number is taken only when the caller's voucher is written.
    if (v.isNull())
        return QStringLiteral("1");
    return QString::number(v.toLongLong() + 1);
}

void AddVoucherDetail(db::Connection &c, qint64 voucherId, qint64 accountNo, Decimal amount,
                      const QString &remarks, qint64 itemId, Decimal qty, Decimal rate)
{
    docs::addLine(c, voucherId, docs::Line::posting(accountNo, amount, remarks, itemId, qty, rate));
}

qint64 GetReceiptTypeAccount(db::Connection &c, qint32 rTypeId)
{
    const Recordset rs = c.query(QStringLiteral("SELECT RAccountNo FROM ReceiptType WHERE RTypeID = ?"), {rTypeId});
    // Tested apart from a NULL account, because value(0, 0) needs a row and the user gets a
    // different message.
    if (rs.isEmpty())
        throw NoReceiptAccount(QStringLiteral("Receipt type %1 does not exist, so there is no account to post it to.").arg(rTypeId));
    return receiptTypeAccount(c, rTypeId, rs.value(0, 0));
}

qint64 receiptTypeAccount(db::Connection &c, qint32 rTypeId, const QVariant &accountColumn)
{
    // A held row's NULL comes as an empty text.
    if (accountColumn.isNull() || accountColumn.toString().isEmpty())
        throw NoReceiptAccount(QStringLiteral("Receipt type %1 names no account to post to.").arg(rTypeId));
    const qint64 account = accountColumn.toLongLong();
    // Asked on the caller's connection, so an account added earlier in the same transaction is
    // found.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?"), {account}).toLongLong() == 0)
        throw NoReceiptAccount(QStringLiteral("The account %1 of receipt type %2 does not exist.").arg(account).arg(rTypeId));
    return account;
}

qint32 AccountNoIfExists(const QString &accountNoText)
{
    qint64 n = 0;
    // The range test also makes the narrowing to qint32 below lossless. A missing row gives a null
    // value, which toLongLong turns into 0.
    if (!accounts::parseWhole(accountNoText, &n) || !accountColumnHolds(n))
        return 0;
    return qint32(firstValue(QStringLiteral("SELECT AccountNo FROM Accounts WHERE AccountNo = ?"), {n}).toLongLong());
}

QString AccountNoTextIfExists(qint64 accountNo)
{
    return textOf(QStringLiteral("SELECT AccountNo FROM Accounts WHERE AccountNo = ?"), accountNo);
}

QString GetAccountTitle(qint64 accountNo)
{
    return textOf(QStringLiteral("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?"), accountNo);
}

QString GetAccountCellNo(qint64 accountNo)
{
    return textOf(QStringLiteral("SELECT CellNo FROM Accounts WHERE AccountNo = ?"), accountNo);
}

QString GetAccountLevel(qint64 accountNo)
{
    if (!accountColumnHolds(accountNo))
        return QStringLiteral("2");
    const QVariant v = firstValue(QStringLiteral("SELECT AccountLevel FROM Accounts WHERE AccountNo = ?"), {accountNo});
    return v.isNull() ? QStringLiteral("2") : QString::number(v.toLongLong());
}

Decimal GetRoomRent(qint64 roomId)
{
    return Decimal::fromVariant(firstValue(QStringLiteral("SELECT Rent FROM Room WHERE RoomID = ?"), {roomId}));
}

QDateTime GetSessionDate(qint32 sessionId, bool endDate)
{
    const QVariant v = firstValue(endDate ? QStringLiteral("SELECT SessionTo FROM SessionInfo WHERE SessionID = ?")
                                          : QStringLiteral("SELECT SessionFrom FROM SessionInfo WHERE SessionID = ?"),
                                  {sessionId});
    const QDate d = db::toDate(v);
    if (!d.isValid())
        return db::now();
    return QDateTime(d, QTime(0, 0));
}

namespace accounts {

// The account's month totals of the session, and before a day the days of that day's month: a
// balance reads at most a row a month and a month's days, however many lines the account has.
BalanceQuery balanceQuery(qint64 accountNo, const QDate *before, qint32 sessionId)
{
    BalanceQuery q;
    // Binds are positional and must follow the placeholders in the finished text: the
    // opening-balance subselect's pair, the AccountMonths pair, the month condition's values, then
    // those of the days.
    q.binds = {sessionId, accountNo, sessionId, accountNo};
    QString from = QStringLiteral("AccountMonths WHERE SessionID = ? AND AccountNo = ?");
    if (before) {
        // Before 15 March, the months up to February come from AccountMonths and 1 to 14 March
        // from AccountDays. Before 1 March, the day range ends before it starts, leaving only the
        // months.
        const QDate month(before->year(), before->month(), 1);
        QString days = QStringLiteral("SELECT Debit, Credit FROM AccountDays WHERE SessionID = ? AND AccountNo = ?");
        QVariantList dayBinds{sessionId, accountNo};
        // The day values gather in a list of their own, because their placeholders come after the
        // month condition, which is added to q.binds only in the next statement.
        days += db::DateRange::days(month, before->addDays(-1)).condition(QStringLiteral("VoucherDay"), dayBinds);
        // UNION ALL, since a plain UNION would merge equal rows: two days with a debit of 100 each
        // would count once.
        from = QStringLiteral("(SELECT Debit, Credit FROM ") + from
            + db::DateRange::before(month).condition(QStringLiteral("VoucherMonth"), q.binds) + QStringLiteral(" UNION ALL ") + days
            + QStringLiteral(") t");
        q.binds << dayBinds;
    }
    // The opening balance is a subselect so that it counts once; joined to the month rows, it
    // would be added once for each of them.
    q.sql = QStringLiteral(
        "SELECT (SELECT COALESCE(SUM(OpeningBal), 0) FROM SessionBalances WHERE SessionID = ? AND AccountNo = ?) AS OpeningBal, "
        "COALESCE(SUM(Debit), 0) AS Debit, COALESCE(SUM(Credit), 0) AS Credit FROM ") + from;
    return q;
}

Decimal balanceOf(const Recordset &rs)
{
    if (rs.isEmpty())
        return Decimal(0);
    // An opening of 500, debits of 200 and credits of 300 give 400; a negative result is a credit
    // balance.
    return rs.decimal(0, QStringLiteral("OpeningBal")) + rs.decimal(0, QStringLiteral("Debit"))
        - rs.decimal(0, QStringLiteral("Credit"));
}

} // namespace accounts

namespace {

// Opening balance of the session (0 without a session-balance row) + debits - credits.
Decimal balance(qint64 accountNo, const QDate *before, qint32 sessionId)
{
    const accounts::BalanceQuery q = accounts::balanceQuery(accountNo, before, sessionId);
    return accounts::balanceOf(gConnection().query(q.sql, q.binds));
}

} // namespace

Decimal GetAccountBalance(qint64 accountNo, const QDate &date, qint32 sessionId, bool wholeSession)
{
    // For the whole session the date is not looked at, so its value does not matter.
    return balance(accountNo, wholeSession ? nullptr : &date, sessionId);
}

Decimal GetAccountBalanceBefore(qint64 accountNo, const QDate &date, qint32 sessionId)
{
    return balance(accountNo, &date, sessionId);
}

namespace {
// The highest number ever given under the parent (a deleted account's too); 0 for none.
qint64 highestChild(qint64 parentAccount)
{
    return numbers::highestGiven(gConnection(), numbers::family(numbers::kAccountsUnder), parentAccount);
}
}

qint64 NextDetailAccountNo(qint64 parentAccount)
{
    return NextDetailAccountNo(parentAccount, highestChild(parentAccount));
}

qint64 NextGeneralAccountNo(qint64 parentAccount)
{
    return NextGeneralAccountNo(parentAccount, highestChild(parentAccount));
}

qint64 NextDetailAccountNo(qint64 parentAccount, qint64 highestGiven)
{
    return highestGiven > 0 ? highestGiven + 1 : parentAccount + 1;
}

qint64 NextGeneralAccountNo(qint64 parentAccount, qint64 highestGiven)
{
    if (highestGiven <= 0)
        return 0;
    const QString p = QString::number(parentAccount);
    qint64 step = 0;
    // The longest run of zeros is tested first, as a number ending in "00000" also ends in "0".
    // The step is a tenth of the run's place value: parent 1100 steps by 10, parent 1200000 by
    // 10000. Longer runs stay at 10000.
    if (p.endsWith(QLatin1String("00000")))
        step = 10000;
    else if (p.endsWith(QLatin1String("0000")))
        step = 1000;
    else if (p.endsWith(QLatin1String("000")))
        step = 100;
    else if (p.endsWith(QLatin1String("00")))
        step = 10;
    else if (p.endsWith(QLatin1String("0")))
        step = 1;
    else
        return 0;
    // The step is added without rounding: under parent 1100, a highest number of 1120 gives 1130,
    // but 1125 gives 1135.
    return highestGiven + step;
}

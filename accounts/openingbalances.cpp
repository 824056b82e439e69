/*
 * Turns typed debit, credit and balance text into amounts and keeps them in SessionBalances by
 * session and account. For a grid, loadSession hands out rows with their stored amounts, and
 * updateBalances writes a changed entry only where those amounts still stand. For a single
 * account, writeOpeningBalance compares the row read earlier with the stored one before it writes.
 * Both writers hold the session first and then the account, in one transaction, and refuse a
 * session that is gone or left. The keystroke checks, totals and print query write nothing.
 */
#include "openingbalances.h"

#include "accountsdb.h"
#include "db.h"
#include "documentrules.h"
#include "schema.h"
#include "accounts/sessions.h"
#include "core/writepass.h"

namespace opening {

namespace {

// Sign, digits and point of typed text; false when it is no number.
bool scanNumber(const QString &text, bool *negative)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool neg = false, signSeen = false;
    // A sign in front may be followed by spaces, so "- 12" reads as minus 12.
    if (i < n && (t[i] == u'-' || t[i] == u'+')) {
        neg = t[i] == u'-';
        signSeen = true;
        ++i;
        while (i < n && t[i] == u' ')
            ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar ch = t[i];
        if (ch.unicode() >= '0' && ch.unicode() <= '9')
            ++digits;
        else if (ch == u'.' && !point)
            point = true;
        else
            break;
    }
    // One digit is enough on either side of the point: "5." and ".5" pass, while "." and "-" alone
    // do not.
    if (digits == 0)
        return false;
    // A sign may also stand right behind the number, but only if none stood in front: "12-" is
    // minus 12, "-12-" is no number, and "12 -" fails because the space is left unread.
    if (i < n && !signSeen && (t[i] == u'-' || t[i] == u'+')) {
        neg = t[i] == u'-';
        ++i;
    }
    // Whatever stopped the digit loop is still unread here, so "1,200" fails at the comma and
    // "1.2.3" at the second point.
    if (i != n)
        return false;
    if (negative) {
        // Zero has no sign: "-0.00" is a number but does not count as negative, since no digit
        // from 1 to 9 occurs in it.
        bool nonZero = false;
        for (QChar ch : t)
            nonZero = nonZero || (ch.unicode() >= '1' && ch.unicode() <= '9');
        *negative = neg && nonZero;
    }
    return true;
}

// The values are bound in this order: three new amounts, session, account, three amounts as
// loaded. NULL counts as 0 in the comparison, and the casts bring the loaded amounts to four
// decimals. A row changed since matches nothing and is left as it is.
const QString kUpdateChanged = QStringLiteral(
    "UPDATE SessionBalances SET OpeningBal = ?, DrAmount = ?, CrAmount = ?"
    " WHERE SessionID = ? AND AccountNo = ?"
    " AND COALESCE(OpeningBal, 0) = CAST(? AS NUMERIC(19,4))"
    " AND COALESCE(DrAmount, 0) = CAST(? AS NUMERIC(19,4))"
    " AND COALESCE(CrAmount, 0) = CAST(? AS NUMERIC(19,4))");

// The desk's session, as every writer of a session's rows holds it: gone, or left by the way
// back (which leaves it empty so it can be deleted), it takes no row.
void holdOpenSession(db::Connection &c, qint32 sessionId)
{
    // Both refusals are thrown, so the caller never reaches its commit.
    const accounts::BalanceSession session = accounts::holdBalanceSession(c, sessionId);
    if (session == accounts::BalanceSession::Gone)
        throw docrules::Refused(accounts::kSessionGone, QString());
    if (session == accounts::BalanceSession::Left)
        throw docrules::Refused(kSessionLeft, QString());
}

} // namespace

bool readsAsNumber(const QString &text) { return scanNumber(text, nullptr); }

bool readsAsNegative(const QString &text)
{
    bool neg = false;
    return scanNumber(text, &neg) && neg;
}

namespace {
// A number, or its first characters before any digit (".", and with a sign "-" or "-.").
bool numberSoFar(const QString &after, bool withSign)
{
    // These beginnings must pass although scanNumber rejects them, or ".5" and "-5" could not be
    // typed one key at a time.
    const QString t = after.trimmed();
    return readsAsNumber(t) || t == QStringLiteral(".") || (withSign && (t == QStringLiteral("-") || t == QStringLiteral("-.")));
}
} // namespace

// Takes the text as it would stand after the key, and the key itself. The key is tested first
// because the number check alone is too generous: it would accept "5+", "5-" and a trailing space.
bool gridEditorAccepts(const QString &after, QChar c)
{
    if (c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'$')
        return false;
    return numberSoFar(after, false);
}

bool balanceBoxAccepts(const QString &after, QChar c)
{
    if (c == u' ' || c == u'+' || c == u',' || c == u'$')
        return false;
    // "5-" would pass as a number with its sign behind, so it is stopped here. A second minus as
    // in "-5-" gets past this line but fails in numberSoFar.
    if (c == u'-' && !after.trimmed().startsWith(u'-'))
        return false;   // a minus only in front
    return numberSoFar(after, true);
}

// Only negative numbers are replaced; text that is no number comes back unchanged.
QString gridEditorText(const QString &text)
{
    return readsAsNegative(text) ? QStringLiteral("0") : text;
}

// The credit is returned with its sign turned. Debit 200 and credit 50.5 give an opening of 149.5,
// a debit of 200 and a credit of -50.5, each side rounded to three decimals first.
Amounts gridAmounts(const QString &debitText, const QString &creditText)
{
    const Decimal debit = Decimal::leading(debitText).rounded(3);
    const Decimal credit = Decimal::leading(creditText).rounded(3);
    return {debit - credit, debit, -credit};
}

// The sign picks the side: -75 gives an opening of -75 and a credit of 75, while 75 gives an
// opening and a debit of 75. Zero goes the debit way. The credit is positive here, unlike in
// gridAmounts.
Amounts singleAmounts(Decimal balance)
{
    if (balance.sign() < 0)
        return {balance, Decimal(), balance.abs()};
    return {balance, balance, Decimal()};
}

// Rounds after every addition, not once at the end. Three cells of 0.0004 therefore total 0, where
// their plain sum would round to 0.001.
Totals calcTotals(const QStringList &debitCells, const QStringList &creditCells)
{
    Totals t;
    for (const QString &cell : debitCells)
        t.debit = (t.debit + Decimal::leading(cell)).rounded(3);
    for (const QString &cell : creditCells)
        t.credit = (t.credit + Decimal::leading(cell)).rounded(3);
    return t;
}

// Sessions are looked at first, so NoSession is the answer when both tables are empty.
StartProblem startProblem()
{
    db::Connection &c = gConnection();
    if (c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM SessionInfo"), {}, 0).toLongLong() == 0)
        return StartProblem::NoSession;
    if (c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Accounts"), {}, 0).toLongLong() == 0)
        return StartProblem::NoAccount;
    return StartProblem::None;
}

int ensureSessionRows(qint32 sessionId)
{
    // Made when the rows are shown, not by a press: a pass of its own (the zero rows change no
    // balance, and making them again makes nothing). Only in the current session: a desk still
    // in the session the way back left would otherwise make it one that holds opening balances.
    {
        const db::WritePass own;
        db::Connection &c = gConnection();
        db::Transaction t(c);
        // When the session is not the current one no rows are made, yet the count below still
        // reports those already there.
        if (sessions::heldCurrent(c, sessionId))
            schema::sp_InsertIntoSessionBalances(c, sessionId);
        t.commit();
    }
    // Counts the session's rows whatever the account's nature, while loadSession lists only DETAIL
    // accounts, so the two numbers can differ.
    return gConnection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?"), {sessionId}, 0)
        .toInt();
}

// NULL shows as an empty cell, not as zero. abs() makes a credit look the same whether it was
// stored as -50 by gridAmounts or as 50 by singleAmounts.
QString BalanceRow::debitText() const { return debitNull ? QString() : stored.debit.abs().toString(); }
QString BalanceRow::creditText() const { return creditNull ? QString() : stored.credit.abs().toString(); }

// Without a session the list is empty and no query runs. The inner join leaves out balances whose
// account does not exist, and the account number settles the order of equal titles.
QList<BalanceRow> loadSession(std::optional<qint32> sessionId, bool orderByNumber)
{
    QList<BalanceRow> out;
    if (!sessionId)
        return out;
    const Recordset rs = gConnection().query(
        QStringLiteral("SELECT SessionBalances.SessionBalancesID, SessionBalances.SessionID, SessionBalances.AccountNo,"
                       " Accounts.AccountTitle, SessionBalances.OpeningBal, SessionBalances.DrAmount, SessionBalances.CrAmount"
                       " FROM Accounts INNER JOIN SessionBalances ON Accounts.AccountNo = SessionBalances.AccountNo"
                       " WHERE UPPER(Accounts.AccountNature) = 'DETAIL' AND SessionBalances.SessionID = ?"
                       " ORDER BY ")
            + (orderByNumber ? QStringLiteral("Accounts.AccountNo") : QStringLiteral("Accounts.AccountTitle, Accounts.AccountNo")),
        {*sessionId});
    for (int r = 0; r < rs.rowCount(); ++r) {
        BalanceRow row;
        row.accountNo = rs.integer(r, QStringLiteral("AccountNo"));
        row.title = rs.text(r, QStringLiteral("AccountTitle"));
        row.stored = {rs.decimal(r, QStringLiteral("OpeningBal")), rs.decimal(r, QStringLiteral("DrAmount")),
                      rs.decimal(r, QStringLiteral("CrAmount"))};
        row.debitNull = rs.isNull(r, QStringLiteral("DrAmount"));
        row.creditNull = rs.isNull(r, QStringLiteral("CrAmount"));
        out.append(row);
    }
    return out;
}

// Compares sizes without signs, as the cells show them: a stored credit of -50 and the text "50"
// are equal. The text is not rounded first, so "50.0004" counts as a change.
bool GridEntry::unchanged() const
{
    return Decimal::leading(debitText) == loaded.stored.debit.abs() && Decimal::leading(creditText) == loaded.stored.credit.abs();
}

// Points into the list passed in, so the result is good only while that list lives unaltered;
// nullptr means every text was exact. updateBalances does not make this check itself.
const GridEntry *inexactEntry(const QList<GridEntry> &entries)
{
    for (const GridEntry &e : entries)
        if (!Decimal::exact(e.debitText) || !Decimal::exact(e.creditText))
            return &e;
    return nullptr;
}

UpdateResult updateBalances(qint32 sessionId, const QList<GridEntry> &entries)
{
    UpdateResult result;
    db::Connection &c = gConnection();
    db::Transaction tx(c);
    // The session is held at the first changed entry. If nothing changed, neither it nor any
    // account is held, and nothing is written.
    bool sessionHeld = false;
    for (const GridEntry &e : entries) {
        if (e.unchanged())
            continue;
        // The session before the first row (shared, as the way back changes its row before it
        // deletes the session's zero rows): the two never take the rows in two orders.
        if (!sessionHeld) {
            holdOpenSession(c, sessionId);
            sessionHeld = true;
        }
        // Listed as a posting account; made a heading or deleted on another desk since, it is
        // refused as changed there. Held until the commit.
        if (accounts::holdAccount(c, e.loaded.accountNo) != accounts::Held::Posting) {
            result.refused.append(e.loaded.accountNo);
            continue;
        }
        const Amounts want = gridAmounts(e.debitText, e.creditText);
        const Amounts &was = e.loaded.stored;
        // Only while the row still holds what this grid loaded: another workstation's change wins.
        const int n = c.exec(kUpdateChanged,
                             {QVariant::fromValue(want.opening), QVariant::fromValue(want.debit),
                              QVariant::fromValue(want.credit), sessionId, e.loaded.accountNo,
                              QVariant::fromValue(was.opening), QVariant::fromValue(was.debit),
                              QVariant::fromValue(was.credit)});
        // No match means the row was changed or is gone. Loaded as 100 and now standing at 120, it
        // stays at 120 and its account number is reported, while the other entries go on and are
        // committed together.
        if (n > 0)
            ++result.written;
        else
            result.refused.append(e.loaded.accountNo);
    }
    tx.commit();
    return result;
}

// COALESCE only helps where a row exists with a NULL balance; with no row the query yields no
// value at all.
Decimal storedOpening(qint32 sessionId, qint64 accountNo)
{
    return Decimal::fromVariant(gConnection().scalar(
        QStringLiteral("SELECT COALESCE(OpeningBal, 0) AS Balance FROM SessionBalances WHERE SessionID = ? AND AccountNo = ?"),
        {sessionId, accountNo}));
}

// An empty result matters as much as a row: handed to writeOpeningBalance, it means that there
// must still be no row when it writes.
Recordset readOpeningRow(qint32 sessionId, qint64 accountNo)
{
    return gConnection().query(QStringLiteral("SELECT SessionBalancesID, OpeningBal, DrAmount, CrAmount FROM SessionBalances"
                                              " WHERE SessionID = ? AND AccountNo = ? ORDER BY SessionBalancesID"),
                               {sessionId, accountNo});
}

SingleWrite writeOpeningBalance(qint32 sessionId, qint64 accountNo, Decimal balance, const Recordset &read)
{
    const Amounts a = singleAmounts(balance);
    db::Connection &c = gConnection();
    db::Transaction tx(c);
    holdOpenSession(c, sessionId);
    // The account as listed (a posting account), and its balance as shown: another desk's delete
    // or change wins.
    const accounts::Held held = accounts::holdAccount(c, accountNo);
    if (held == accounts::Held::Gone)
        throw db::Error(QStringLiteral("This record no longer exists; it may have been deleted on another workstation."));
    if (held == accounts::Held::Heading)
        throw docrules::Refused(kNoAccountChosen, QString());
    // There are two ways to be out of date: the row read earlier no longer matches, or none was
    // read and one has appeared since. The second look runs on the connection that holds the
    // transaction.
    if (!read.isEmpty())
        db::checkRowAsRead(c, QStringLiteral("SessionBalances"), QStringLiteral("SessionBalancesID"),
                           read.integer(0, QStringLiteral("SessionBalancesID")), read);
    else if (!readOpeningRow(sessionId, accountNo).isEmpty())
        db::changedSinceRead();
    // One list serves both statements, so the INSERT names its columns in the order of the
    // UPDATE's placeholders.
    const QVariantList values{QVariant::fromValue(a.opening), QVariant::fromValue(a.debit), QVariant::fromValue(a.credit),
                              sessionId, accountNo};
    SingleWrite how = SingleWrite::Updated;
    // No row updated means the account has none in this session yet, so one is inserted and the
    // caller is told which happened.
    if (c.exec(QStringLiteral("UPDATE SessionBalances SET OpeningBal = ?, DrAmount = ?, CrAmount = ?"
                              " WHERE SessionID = ? AND AccountNo = ?"),
               values) == 0) {
        c.exec(QStringLiteral("INSERT INTO SessionBalances (OpeningBal, DrAmount, CrAmount, SessionID, AccountNo)"
                              " VALUES (?, ?, ?, ?, ?)"),
               values);
        how = SingleWrite::Inserted;
    }
    tx.commit();
    return how;
}

// With sessionGiven the text has one placeholder and the caller must bind the session; otherwise
// it has none and covers all sessions. Zero balances are left out, and NULL ones too, as NULL <> 0
// is not true. The outer joins keep a balance whose account is missing, without a title.
QString printSql(bool sessionGiven, bool orderByNumber)
{
    QString sql = QStringLiteral(
        "SELECT SessionBalances.AccountNo, Accounts.AccountTitle, SessionBalances.OpeningBal AS OpeningBalance,"
        " 0 AS VoucherCredit, 0 AS VouchersDebit"
        " FROM SessionBalances LEFT OUTER JOIN SessionInfo ON SessionBalances.SessionID = SessionInfo.SessionID"
        " LEFT OUTER JOIN Accounts ON SessionBalances.AccountNo = Accounts.AccountNo"
        " WHERE (SessionBalances.OpeningBal <> 0)");
    if (sessionGiven)
        sql += QStringLiteral(" AND SessionBalances.SessionID = ?");
    sql += orderByNumber ? QStringLiteral(" ORDER BY Accounts.AccountNo")
                         : QStringLiteral(" ORDER BY Accounts.AccountTitle, Accounts.AccountNo");
    return sql;
}

QString printTitle(const QString &sessionTitle) { return QStringLiteral("Opening Balances Of ") + sessionTitle; }

} // namespace opening

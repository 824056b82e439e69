#include "documents.h"

#include "accountsdb.h"
#include "database/accountdays.h"
#include "db.h"
#include "documentrules.h"
#include "recordset.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <algorithm>

namespace docs {

namespace {

QVariant nullInt() { return QVariant(QMetaType::fromType<qint64>()); }
QString nonNull(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// Columns the store writes itself.
const QSet<QString> &ownColumns()
{
    static const QSet<QString> s{QStringLiteral("VOUCHERID"), QStringLiteral("VOUCHERNO"), QStringLiteral("SESSIONID"),
                                 QStringLiteral("LOGINID"), QStringLiteral("MODIFYID"), QStringLiteral("MODIFYDATETIME"),
                                 QStringLiteral("MODIFYHOSTNAME"), QStringLiteral("ROWVERSION")};
    return s;
}

void checkPrefix(const QString &prefix)
{
    static const QRegularExpression kind(QStringLiteral("^[A-Z]{2}$"));
    if (!kind.match(prefix).hasMatch())
        throw db::Error(QStringLiteral("\"%1\" is not a document kind.").arg(prefix));
}

// A second document with the same number in the session (the unique index's refusal).
bool isDuplicateNumber(const db::Error &e)
{
    const QString t = (e.message() + QLatin1Char(' ') + e.driverText()).toLower();
    return t.contains(QLatin1String("unique")) && t.contains(QLatin1String("voucherno"));
}

} // namespace

Line Line::posting(qint64 accountNo, Decimal signedAmount, const QString &remarks, qint64 itemId, Decimal qty, Decimal rate)
{
    Line l;
    l.accountNo = accountNo;
    l.side = signedAmount > Decimal(0) ? QStringLiteral("Cr") : QStringLiteral("Dr");
    l.amount = signedAmount.abs();
    l.remarks = remarks;
    l.itemId = itemId > 0 ? QVariant(itemId) : nullInt();
    l.qty = QVariant::fromValue(qty > Decimal(0) ? qty : Decimal(0));
    l.rate = QVariant::fromValue(rate > Decimal(0) ? rate : Decimal(0));
    return l;
}

Line Line::debit(qint64 accountNo, Decimal amount, const QString &remarks)
{
    Line l;
    l.accountNo = accountNo;
    l.amount = amount;
    l.side = QStringLiteral("Dr");
    l.remarks = remarks;
    return l;
}

Line Line::credit(qint64 accountNo, Decimal amount, const QString &remarks)
{
    Line l = debit(accountNo, amount, remarks);
    l.side = QStringLiteral("Cr");
    return l;
}

void Document::set(const QString &column, const QVariant &v)
{
    for (auto &p : header)
        if (p.first.compare(column, Qt::CaseInsensitive) == 0) {
            p.second = v;
            return;
        }
    header.append({column, v});
}

QVariant Document::value(const QString &column) const
{
    for (const auto &p : header)
        if (p.first.compare(column, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

namespace {

// The documents the store is writing now, by connection: the only ones that take lines.
struct OpenDocument {
    db::Connection *c;
    qint64 voucherId;
};
thread_local QList<OpenDocument> openDocuments;

class Writing {
public:
    Writing(db::Connection &c, qint64 voucherId) { openDocuments.append({&c, voucherId}); }
    ~Writing() { openDocuments.removeLast(); }
    Writing(const Writing &) = delete;
    Writing &operator=(const Writing &) = delete;
};

// Several lines to a statement: one round trip for a usual document, well inside both engines'
// limits on bound values.
void insertLines(db::Connection &c, qint64 voucherId, const QList<Line> &lines)
{
    for (const Line &l : lines) {
        if (l.side != QLatin1String("Dr") && l.side != QLatin1String("Cr"))
            throw db::Error(QStringLiteral("A ledger line must be \"Dr\" or \"Cr\"."));
        if (l.amount < Decimal(0))
            throw db::Error(QStringLiteral("A ledger line's amount is stored without sign."));
        if (l.remarks.size() > 200)
            throw db::Error(QStringLiteral("The narration of a ledger line may hold at most 200 characters."));
    }
    auto num = [](const QVariant &v) {
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : Decimal::fromVariant(v).toVariant();
    };
    const int perStatement = 50;
    for (qsizetype first = 0; first < lines.size(); first += perStatement) {
        const qsizetype n = std::min<qsizetype>(perStatement, lines.size() - first);
        QVariantList params;
        params.reserve(n * 8);
        for (qsizetype i = first; i < first + n; ++i) {
            const Line &l = lines.at(i);
            params << voucherId << l.accountNo << l.amount.toVariant() << l.side << nonNull(l.remarks)
                   << (l.itemId.isNull() ? nullInt() : l.itemId) << num(l.qty) << num(l.rate);
        }
        c.exec(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, Remarks, ItemID, Qty, Rate) VALUES ")
                   + QStringList(n, QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)")).join(QStringLiteral(", ")),
               params);
    }
}

void refuseGoneAccounts(const QList<qint64> &accounts, const QSet<qint64> &there);

// What is stored for the document, not what the caller meant to write: a line from any path
// counts. Each line is read with its account held (KEY SHARE on PostgreSQL), in one statement;
// the accounts of `held` (the header's) not among them are held after (refuseGoneAccounts). Then
// exact sums of the stored amounts, compared to the cent. Returns the lines' ids in the order
// they were written.
QList<qint64> checkStoredLines(db::Connection &c, qint64 voucherId, const QList<qint64> &held)
{
    const Recordset rs = c.query(QStringLiteral("SELECT d.VoucherDetailID, d.AccountNo, d.Amount, d.DrOrCr, "
                                                "(SELECT a.AccountNo FROM Accounts a WHERE a.AccountNo = d.AccountNo%1) AS HeldAccount "
                                                "FROM VoucherDetails d WHERE d.VoucherID = ? ORDER BY d.VoucherDetailID")
                                     .arg(c.rowLock("KEY SHARE")),
                                 {voucherId});
    QList<qint64> accounts = held;
    QSet<qint64> there;
    bool lineAccountGone = false;
    for (int r = 0; r < rs.rowCount(); ++r) {
        accounts << rs.integer(r, QStringLiteral("AccountNo"));
        if (rs.isNull(r, QStringLiteral("HeldAccount")))
            lineAccountGone = true;
        else
            there.insert(rs.integer(r, QStringLiteral("AccountNo")));
    }
    if (lineAccountGone && c.inTransaction())
        c.runWriteCheck();   // a restore since is said first
    QList<qint64> rest;
    for (const qint64 account : held)
        if (!there.contains(account))
            rest << account;
    there.unite(db::holdReferencedRows(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), rest));
    refuseGoneAccounts(accounts, there);
    QList<qint64> ids;
    Decimal debits, credits;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString side = rs.text(r, QStringLiteral("DrOrCr"));
        const Decimal amount = rs.decimal(r, QStringLiteral("Amount"));
        if (side == QLatin1String("Dr") && amount >= Decimal(0))
            debits += amount;
        else if (side == QLatin1String("Cr") && amount >= Decimal(0))
            credits += amount;
        else
            throw db::Error(QStringLiteral("A ledger line of the document is neither a debit nor a credit of a positive amount."));
        ids << rs.integer(r, QStringLiteral("VoucherDetailID"));
    }
    if (debits.rounded(2) != credits.rounded(2))
        throw db::Error(QStringLiteral("The document does not balance: debits %1, credits %2.")
                            .arg(debits.toString(2), credits.toString(2)));
    return ids;
}

// A number of ten digits that stands in for the document's own until it is taken: what
// numbering makes of it can then be turned into the real texts by replacing it.
QString standInNumber()
{
    return QString::number(QRandomGenerator::global()->bounded(Q_INT64_C(1000000000), Q_INT64_C(10000000000)));
}

bool sameAmounts(const Line &a, const Line &b)
{
    return a.accountNo == b.accountNo && a.amount == b.amount && a.side == b.side && a.itemId == b.itemId && a.qty == b.qty
        && a.rate == b.rate;
}

// Accounts chosen in a window, or read from the settings, may have been deleted on another desk
// since: held until the commit (`there`, those still on file), so that an account's delete waits
// and then finds the lines.
void refuseGoneAccounts(const QList<qint64> &accounts, const QSet<qint64> &there)
{
    for (const qint64 account : accounts)
        if (!there.contains(account))
            throw docrules::Refused(QStringLiteral("The Account No. %1 does not Exist in the Chart of Accounts; it may have been deleted "
                                                   "on another workstation. Nothing has been Saved...")
                                        .arg(account),
                                    QStringLiteral("Saving Validation"));
}

// Every document is written in its session, which another desk may have deleted since this
// desk read it: held until the commit with the days its date is checked against, so that the
// session's delete waits and then finds it.
void refuseGoneSession(db::Connection &c, qint32 sessionId, const QDate &date, bool desksSession)
{
    const docrules::SessionDays days = docrules::readSessionDays(c, sessionId);
    if (!days.found)
        throw docrules::Refused(QStringLiteral("The Session of this Entry no longer Exists; it may have been deleted on another "
                                               "workstation. Nothing has been Saved..."),
                                QStringLiteral("Saving Validation"));
    docrules::refuseAfterSession(c, sessionId, days, date, desksSession);
}

// The party account the header names (taken from the stay or chosen in the window): held with
// the lines' accounts.
QList<qint64> partyOf(const Document &d)
{
    const QVariant party = d.value(QStringLiteral("BankAccountID"));
    if (!party.isNull() && party.isValid() && party.toLongLong() != 0)
        return {party.toLongLong()};
    return {};
}

} // namespace

void addLine(db::Connection &c, qint64 voucherId, const Line &line)
{
    for (const OpenDocument &d : openDocuments)
        if (d.c == &c && d.voucherId == voucherId) {
            insertLines(c, voucherId, {line});
            return;
        }
    throw db::Error(QStringLiteral("A ledger line is written only with its document, through the document store."));
}

DocumentStore::DocumentStore(db::Connection &c, qint32 sessionId, qint32 loginId)
    : m_c(c), m_session(sessionId), m_login(loginId)
{
}

void DocumentStore::writeHeaderChecks(const Document &d) const
{
    checkPrefix(d.prefix);
    for (const auto &p : d.header) {
        m_c.quoteName(p.first);   // a plain column name, or it throws
        if (ownColumns().contains(p.first.toUpper()))
            throw db::Error(QStringLiteral("The column %1 is written by the document store.").arg(p.first));
    }
}

qint64 DocumentStore::insertHeader(const Document &d, const QString &voucherNo)
{
    QStringList cols{QStringLiteral("VoucherNo"), QStringLiteral("SessionID"), QStringLiteral("LoginID")};
    QVariantList params{voucherNo, m_session, m_login};
    for (const auto &p : d.header) {
        cols << p.first;
        params << p.second;
    }
    const QStringList marks(cols.size(), QStringLiteral("?"));
    return m_c.insertReturning(QStringLiteral("INSERT INTO Voucher (%1) VALUES (%2)").arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                               params, QStringLiteral("VoucherID"));
}

QList<qint64> DocumentStore::writeLinesAndLinks(qint64 voucherId, const Document &d)
{
    const Writing writing(m_c, voucherId);
    insertLines(m_c, voucherId, d.lines);
    for (const StayLink &k : d.links)
        m_c.exec(QStringLiteral("INSERT INTO VoucherDetails2 (VoucherID, GuestID, Type, RefVoucherID, VoucherDetailID) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {voucherId, k.guestId.isNull() ? nullInt() : k.guestId, k.type,
                  k.refVoucherId.isNull() ? nullInt() : k.refVoucherId,
                  k.voucherDetailId.isNull() ? nullInt() : k.voucherDetailId});
    if (d.alsoWrite)
        d.alsoWrite(m_c, voucherId);
    // An account deleted on another desk after its line was entered, or after the setting that
    // chose it was read: no line on no account. A posted document balances to the cent, or
    // nothing of it is written.
    return checkStoredLines(m_c, voucherId, partyOf(d));
}

Saved DocumentStore::save(const Document &input)
{
    writeHeaderChecks(input);
    // Inside a caller's transaction a collision is retried with the caller's whole write (PostgreSQL
    // has aborted it).
    const bool joined = m_c.inTransaction();
    qint64 tried = 0;
    for (int attempt = 0;; ++attempt) {
        try {
            return db::writeRetried(m_c, [&] {
                refuseGoneSession(m_c, m_session, db::toDate(input.value(QStringLiteral("VoucherDate"))), true);
                return m_c.isSQLite() ? saveNumberedFirst(input, tried) : saveNumberedLast(input);
            });
        } catch (const db::Error &e) {
            if (!isDuplicateNumber(e))
                throw;
            // Another desk's number, met inside the caller's write: that whole write runs again.
            if (joined)
                throw db::WriteConflict(QString::fromLatin1(db::kWriteConflictText), e.statement(), e.driverText());
            if (attempt >= 4)
                throw db::Error(QString::fromLatin1(db::kWriteConflictText), e.statement(), e.driverText());
        }
    }
}

// SQLite: the writing transaction began IMMEDIATE and already excludes other writers, so the
// number is simply the first thing taken.
Saved DocumentStore::saveNumberedFirst(const Document &input, qint64 &tried)
{
    Document d = input;
    qint64 n = NextVoucherNo(m_c, d.prefix, m_session).toLongLong();
    if (n <= tried)
        n = tried + 1;
    tried = n;
    const QString number = QString::number(n);
    if (d.numbered) {
        d.numbered(d, number);
        writeHeaderChecks(d);
    }
    Saved s{0, number, d.prefix + QLatin1Char('-') + number};
    s.voucherId = insertHeader(d, s.voucherNo);
    // A document of no lines (a check-in) counts in no day's totals.
    if (!writeLinesAndLinks(s.voucherId, d).isEmpty())
        schema::addDayTotals(m_c, schema::documentDayTotals(m_c, s.voucherId, false));
    return s;
}

// PostgreSQL: desks write at once, and the numbers of a kind must follow each other without a
// gap, so a desk holds its kind from the moment it takes a number until it commits. Everything
// is written first under a stand-in; one statement then takes the number from the kind's
// counter row (which it keeps locked until the commit) and puts it in place of the stand-in.
Saved DocumentStore::saveNumberedLast(const Document &input)
{
    const QString standIn = standInNumber();
    Document early = input;
    if (early.numbered) {
        early.numbered(early, standIn);
        writeHeaderChecks(early);
    }
    // "XX-~..." has no running number, so it never counts as the kind's highest.
    const qint64 id = insertHeader(early, early.prefix + QStringLiteral("-~") + standIn);
    const QList<qint64> lineIds = writeLinesAndLinks(id, early);
    // Read now, added after the number: the rows they change stay locked only from then on. A
    // document of no lines (a check-in) counts in no day's totals.
    const QList<schema::DayTotal> totals = lineIds.isEmpty() ? QList<schema::DayTotal>() : schema::documentDayTotals(m_c, id, false);

    const QString taken = QStringLiteral("CAST((SELECT LastNo FROM n) AS VARCHAR(20))");
    QStringList sets{QStringLiteral("VoucherNo = CAST(? AS VARCHAR(3)) || ") + taken};
    QVariantList params{m_session, early.prefix, m_session, early.prefix, early.prefix + QLatin1Char('-')};
    for (const auto &p : early.header)
        if (p.second.typeId() == QMetaType::QString && p.second.toString().contains(standIn)) {
            sets << QStringLiteral("%1 = REPLACE(%1, ?, %2)").arg(p.first, taken);
            params << standIn;
        }
    params << id;
    // The lines that carry the number, by key: the fewer rows changed while the kind is held,
    // the sooner the next desk gets it.
    QVariantList carrying;
    for (qsizetype i = 0; i < early.lines.size(); ++i)
        if (early.lines.at(i).remarks.contains(standIn))
            carrying << lineIds.at(i);
    QString lines;
    if (!carrying.isEmpty()) {
        lines = QStringLiteral(", l AS (UPDATE VoucherDetails SET Remarks = REPLACE(Remarks, ?, %1) WHERE VoucherDetailID IN (%2) "
                               "RETURNING VoucherDetailID)")
                    .arg(taken, QStringList(carrying.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        params << standIn << carrying;
    }
    // One statement takes the kind's counter row and the number from it, with the day totals
    // (after the counter row, so desks still lock in one order): the kind is held for one round
    // trip and the commit. The row's LastNo is read as it stands once held, so it counts every
    // desk this one waited for; the documents' highest counts only where the row is missing or
    // behind them (documents written without it), and a delete never takes the row away.
    const QString days = schema::dayTotalsPart(totals, QStringLiteral("n"), &params);
    const qint64 n = m_c.scalar(
        QStringLiteral("WITH n AS (INSERT INTO VoucherCounters (SessionID, VoucherKind, LastNo) "
                       "SELECT CAST(? AS INTEGER), CAST(? AS VARCHAR(2)), COALESCE(MAX(VoucherSerial), 0) + 1 FROM Voucher "
                       "WHERE SessionID = ? AND VoucherKind = ? "
                       "ON CONFLICT (SessionID, VoucherKind) DO UPDATE "
                       "SET LastNo = GREATEST(VoucherCounters.LastNo + 1, EXCLUDED.LastNo) RETURNING LastNo), "
                       "h AS (UPDATE Voucher SET %1 WHERE VoucherID = ? RETURNING VoucherID)%2%3 "
                       "SELECT LastNo FROM n")
            .arg(sets.join(QStringLiteral(", ")), lines, days),
        params).toLongLong();
    const QString number = QString::number(n);
    if (input.numbered) {
        Document numbered = input;
        numbered.numbered(numbered, number);
        writeHeaderChecks(numbered);
        writeWhatReplacingMissed(id, lineIds, early, numbered, standIn, number);
    }
    if (days.isEmpty())
        schema::addDayTotals(m_c, totals);
    return {id, number, input.prefix + QLatin1Char('-') + number};
}

// Texts in which numbering does more than write the number (a cut, a calculation) are written
// as numbering made them with the real number.
void DocumentStore::writeWhatReplacingMissed(qint64 voucherId, const QList<qint64> &lineIds, const Document &early,
                                             const Document &numbered, const QString &standIn, const QString &number)
{
    auto replaced = [&](const QVariant &v) {
        return v.typeId() == QMetaType::QString ? QVariant(v.toString().replace(standIn, number)) : v;
    };
    QStringList sets;
    QVariantList params;
    for (const auto &p : numbered.header)
        if (replaced(early.value(p.first)) != p.second) {
            sets << p.first + QStringLiteral(" = ?");
            params << p.second;
        }
    if (!sets.isEmpty()) {
        params << voucherId;
        m_c.exec(QStringLiteral("UPDATE Voucher SET %1 WHERE VoucherID = ?").arg(sets.join(QStringLiteral(", "))), params);
    }
    if (numbered.lines.size() != early.lines.size())
        throw db::Error(QStringLiteral("Numbering a document may change its texts, not its lines."));
    for (qsizetype i = 0; i < numbered.lines.size(); ++i) {
        const Line &was = early.lines.at(i), &is = numbered.lines.at(i);
        if (!sameAmounts(was, is))
            throw db::Error(QStringLiteral("Numbering a document may change its texts, not its lines."));
        if (QString(was.remarks).replace(standIn, number) != is.remarks)
            m_c.exec(QStringLiteral("UPDATE VoucherDetails SET Remarks = ? WHERE VoucherDetailID = ?"),
                     {nonNull(is.remarks), lineIds.at(i)});
    }
}

void DocumentStore::update(qint64 voucherId, const Document &d)
{
    writeHeaderChecks(d);
    db::writeRetried(m_c, [&] { writeUpdate(voucherId, d); });
}

// The document's row first (locked while its lines are read), then its lines, then the day
// totals and the months, as every writer takes them.
void DocumentStore::writeUpdate(qint64 voucherId, const Document &d)
{
    const Recordset stored = m_c.query(QStringLiteral("SELECT VoucherNo, SessionID, VoucherDate FROM Voucher WHERE VoucherID = ?"),
                                       {voucherId});
    if (stored.isEmpty())
        throw db::Error(QStringLiteral("This document no longer exists; it may have been deleted on another workstation."));
    const QString no = stored.text(0, QStringLiteral("VoucherNo"));
    if (!no.startsWith(d.prefix + QLatin1Char('-')))
        throw db::Error(QStringLiteral("Document %1 is not of the kind %2.").arg(no, d.prefix));
    // The document stays in its own session, so its date stays inside that session's days.
    const QVariant date = d.value(QStringLiteral("VoucherDate"));
    refuseGoneSession(m_c, qint32(stored.integer(0, QStringLiteral("SessionID"))),
                      db::toDate(date.isValid() ? date : stored.value(0, QStringLiteral("VoucherDate"))), false);
    // Under the date and session the document had: the header may change them below.
    const QList<schema::DayTotal> before = schema::documentDayTotals(m_c, voucherId, true);
    QStringList sets;
    QVariantList params;
    for (const auto &p : d.header) {
        sets << p.first + QStringLiteral(" = ?");
        params << p.second;
    }
    sets << QStringLiteral("ModifyID = ?") << QStringLiteral("RowVersion = RowVersion + 1");
    params << m_login << voucherId;
    m_c.exec(QStringLiteral("UPDATE Voucher SET %1 WHERE VoucherID = ?").arg(sets.join(QStringLiteral(", "))), params);
    m_c.exec(QStringLiteral("DELETE FROM VoucherDetails2 WHERE VoucherID = ?"), {voucherId});
    m_c.exec(QStringLiteral("DELETE FROM VoucherDetails WHERE VoucherID = ?"), {voucherId});
    writeLinesAndLinks(voucherId, d);
    m_c.exec(QStringLiteral("UPDATE Voucher SET ModifyDateTime = %1, ModifyHostName = ? WHERE VoucherID = ?").arg(m_c.serverNow()),
             {QSysInfo::machineHostName().left(50), voucherId});
    schema::addDayTotals(m_c, schema::documentDayTotals(m_c, voucherId, false), before);
}

void DocumentStore::remove(qint64 voucherId)
{
    db::writeRetried(m_c, [&] { writeRemoval(voucherId); });
}

// The document's row first (locked while its lines are read), then in the order every writer
// takes them: its kind's counter (a save holds it from its number to its commit), its lines, the
// day totals, the months. The other order met a save halfway: each waited for the other.
void DocumentStore::writeRemoval(qint64 voucherId)
{
    const QList<schema::DayTotal> totals = schema::documentDayTotals(m_c, voucherId, true);
    const Recordset doc = m_c.query(QStringLiteral("SELECT SessionID, VoucherKind, VoucherSerial FROM Voucher WHERE VoucherID = ?"),
                                    {voucherId});
    const bool numbered = !doc.isEmpty() && !doc.isNull(0, QStringLiteral("VoucherSerial"));
    const QVariantList kind = numbered ? QVariantList{doc.value(0, QStringLiteral("SessionID")), doc.value(0, QStringLiteral("VoucherKind"))}
                                       : QVariantList{};
    if (const QString lock = m_c.rowLock("UPDATE"); numbered && !lock.isEmpty())   // SQLite's writing transaction already excludes the others
        m_c.query(QStringLiteral("SELECT LastNo FROM VoucherCounters WHERE SessionID = ? AND VoucherKind = ?") + lock, kind);
    m_c.exec(QStringLiteral("DELETE FROM VoucherDetails2 WHERE VoucherID = ?"), {voucherId});
    m_c.exec(QStringLiteral("DELETE FROM VoucherDetails WHERE VoucherID = ?"), {voucherId});
    m_c.exec(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {voucherId});
    schema::addDayTotals(m_c, {}, totals);
    // The last number of its kind comes back: the counter falls to the highest document left, read
    // while the row is held, so it counts every desk's committed before. The row stays, for a save
    // waiting for it reads its number from it. A counter that has moved on since (another desk's
    // newer document) stays as it is.
    if (numbered)
        m_c.exec(QStringLiteral("UPDATE VoucherCounters SET LastNo = (SELECT COALESCE(MAX(VoucherSerial), 0) FROM Voucher "
                                "WHERE SessionID = ? AND VoucherKind = ?) WHERE SessionID = ? AND VoucherKind = ? AND LastNo = ?"),
                 kind + kind + QVariantList{doc.value(0, QStringLiteral("VoucherSerial"))});
}

} // namespace docs

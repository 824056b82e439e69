#include "documents.h"

#include "accountsdb.h"
#include "db.h"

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
                                 QStringLiteral("MODIFYHOSTNAME")};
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

// What is stored for the document, not what the caller meant to write: a line from any path
// counts. Exact sums of the stored amounts, compared to the cent.
void checkStoredBalance(db::Connection &c, qint64 voucherId)
{
    const Recordset rs = c.query(QStringLiteral("SELECT Amount, DrOrCr FROM VoucherDetails WHERE VoucherID = ?"), {voucherId});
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
    }
    if (debits.rounded(2) != credits.rounded(2))
        throw db::Error(QStringLiteral("The document does not balance: debits %1, credits %2.")
                            .arg(debits.toString(2), credits.toString(2)));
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

void DocumentStore::lockNumbering(const QString &prefix)
{
    // SQLite: the writing transaction began IMMEDIATE and already excludes other writers.
    if (m_c.isSQLite())
        return;
    const qint64 key = (qint64(0x4D4C) << 48) | (qint64(prefix.at(0).unicode() & 0xFF) << 40)
        | (qint64(prefix.at(1).unicode() & 0xFF) << 32) | qint64(quint32(m_session));
    m_c.query(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS BIGINT))"), {key});
}

void DocumentStore::writeLinesAndLinks(qint64 voucherId, const Document &d)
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
    // A posted document balances to the cent, or nothing of it is written.
    checkStoredBalance(m_c, voucherId);
}

Saved DocumentStore::save(const Document &input)
{
    writeHeaderChecks(input);
    // Inside a caller's transaction a collision cannot be retried (PostgreSQL has aborted it).
    const bool joined = m_c.inTransaction();
    qint64 tried = 0;
    for (int attempt = 0;; ++attempt) {
        Document d = input;
        try {
            db::Transaction t(m_c);
            lockNumbering(d.prefix);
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
            QStringList cols{QStringLiteral("VoucherNo"), QStringLiteral("SessionID"), QStringLiteral("LoginID")};
            QVariantList params{s.voucherNo, m_session, m_login};
            for (const auto &p : d.header) {
                cols << p.first;
                params << p.second;
            }
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            s.voucherId = m_c.insertReturning(QStringLiteral("INSERT INTO Voucher (%1) VALUES (%2)")
                                                  .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                              params, QStringLiteral("VoucherID"));
            writeLinesAndLinks(s.voucherId, d);
            t.commit();
            return s;
        } catch (const db::Error &e) {
            if (joined || attempt >= 4 || !isDuplicateNumber(e))
                throw;
        }
    }
}

void DocumentStore::update(qint64 voucherId, const Document &d)
{
    writeHeaderChecks(d);
    db::Transaction t(m_c);
    const QVariant no = m_c.scalar(QStringLiteral("SELECT VoucherNo FROM Voucher WHERE VoucherID = ?"), {voucherId});
    if (no.isNull())
        throw db::Error(QStringLiteral("This document no longer exists; it may have been deleted on another workstation."));
    if (!no.toString().startsWith(d.prefix + QLatin1Char('-')))
        throw db::Error(QStringLiteral("Document %1 is not of the kind %2.").arg(no.toString(), d.prefix));
    QStringList sets;
    QVariantList params;
    for (const auto &p : d.header) {
        sets << p.first + QStringLiteral(" = ?");
        params << p.second;
    }
    sets << QStringLiteral("ModifyID = ?");
    params << m_login << voucherId;
    m_c.exec(QStringLiteral("UPDATE Voucher SET %1 WHERE VoucherID = ?").arg(sets.join(QStringLiteral(", "))), params);
    m_c.exec(QStringLiteral("DELETE FROM VoucherDetails2 WHERE VoucherID = ?"), {voucherId});
    m_c.exec(QStringLiteral("DELETE FROM VoucherDetails WHERE VoucherID = ?"), {voucherId});
    writeLinesAndLinks(voucherId, d);
    m_c.exec(QStringLiteral("UPDATE Voucher SET ModifyDateTime = %1, ModifyHostName = ? WHERE VoucherID = ?").arg(m_c.serverNow()),
             {QSysInfo::machineHostName().left(50), voucherId});
    t.commit();
}

void DocumentStore::remove(qint64 voucherId)
{
    db::Transaction t(m_c);
    m_c.exec(QStringLiteral("DELETE FROM VoucherDetails2 WHERE VoucherID = ?"), {voucherId});
    m_c.exec(QStringLiteral("DELETE FROM VoucherDetails WHERE VoucherID = ?"), {voucherId});
    m_c.exec(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {voucherId});
    t.commit();
}

} // namespace docs

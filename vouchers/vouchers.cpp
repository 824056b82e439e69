/*
 * Turns what a voucher window holds into ledger lines, and stored ledger lines back into what the
 * window shows. On the way in, typed text becomes an account number and an exact amount, one check
 * guards each line and another the whole entry, and a document is built whose callbacks finish the
 * work at save. On the way out, the cash legs are told apart from the entered lines by their side
 * when a voucher is loaded, but by account in the search and the prints. The kinds share this code
 * and differ through one table of texts and sides, plus branches for the journal, which has no
 * cash leg.
 */
#include "vouchers.h"

#include "core/daterange.h"
#include "core/db.h"
#include "shell/accountsdb.h"
#include "shell/documentrules.h"
#include "shell/documents.h"
#include "shell/postedlines.h"

#include <QRegularExpression>

namespace vouchers {

// The entries are built on the first call and live until the program ends, so callers may keep the
// reference. The journal's lineSide, cashSide and slipTitle are empty, so code that needs a side
// must test the kind first, as postings(), loadLines() and postedCash() do.
const KindInfo &info(Kind kind)
{
    static const KindInfo payment{QStringLiteral("CP"), QStringLiteral(" Cash Payment Voucher"), QStringLiteral("Cash Payment Voucher"),
                                  QStringLiteral("mnuAccCPV"), QStringLiteral("CP.V.No. "),
                                  QStringLiteral("Search Window - Cash Payment Vouchers"), QStringLiteral("Dr"), QStringLiteral("Cr"),
                                  QStringLiteral("CASH PAYMENT SLIP"), QStringLiteral("CASH PAYMENT VOUCHER")};
    static const KindInfo receipt{QStringLiteral("CR"), QStringLiteral(" Cash Receipt Voucher"), QStringLiteral("Cash Receipt Voucher"),
                                  QStringLiteral("mnuAccCRV"), QStringLiteral("CR.V.No. "),
                                  QStringLiteral("Search Window - Cash Receipt Vouchers"), QStringLiteral("Cr"), QStringLiteral("Dr"),
                                  QStringLiteral("CASH RECEIPT SLIP"), QStringLiteral("CASH RECEIPT VOUCHER")};
    static const KindInfo journal{QStringLiteral("JV"), QStringLiteral(" Journal Voucher"), QStringLiteral("Journal Voucher"),
                                  QStringLiteral("mnuAccJV"), QStringLiteral("JV.No. "),
                                  QStringLiteral("Search Window - Journal Vouchers"), {}, {}, {}, QStringLiteral("JOURNAL VOUCHER")};
    switch (kind) {
    case Kind::Payment: return payment;
    case Kind::Receipt: return receipt;
    case Kind::Journal: break;
    }
    return journal;
}

QString defaultRemarks(Kind kind, const QString &number)
{
    return info(kind).remarksText + Decimal::leading(number).toString();
}

// ---- amounts -----------------------------------------------------------------------------

bool withinTwoDecimals(const QString &text)
{
    // Counts the characters after the first point: "12.345" has 6 - 2 - 1 = 3 and fails, "12." has
    // 0 and passes. Trailing zeros count too, so "1.500" fails although its value needs one place.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 || text.size() - point - 1 <= 2;
}

// Writes to out only when the result is Valid; out may be null when just the verdict is wanted, as
// in ValidateLine(). A sign, an exponent or a thousands separator fails the pattern, so "-5",
// "1e3" and "1,000" are all NotAbove0.
AmountText readAmount(const QString &text, Decimal *out)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    const QString t = text.trimmed();
    Decimal d;
    if (!plain.match(t).hasMatch() || !Decimal::parse(t, &d) || d <= Decimal(0))
        return AmountText::NotAbove0;
    // Comes after the comparison with 0, so "0.001" is reported for its decimals while "0.000" has
    // already been turned away as not above 0.
    if (!withinTwoDecimals(t))
        return AmountText::TooManyDecimals;
    if (out)
        *out = d;
    return AmountText::Valid;
}

// ---- accounts of a line --------------------------------------------------------------------

qint64 lineAccount(db::Connection &c, const QString &typed, qint64 cashAccount)
{
    // 18 digits is the longest run that fits a qint64 whatever the digits are, so the conversion
    // below cannot overflow.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,18}$"));
    const QString t = typed.trimmed();
    if (!whole.match(t).hasMatch())
        return 0;
    const qint64 n = t.toLongLong();
    // Compared as a number, after leading zeros are gone, so the cash account is recognised
    // however it was typed.
    if (n == cashAccount)
        return 0;
    // An unknown, discontinued or non-Detail account finds no row and falls back to 0, the same
    // answer as for unreadable text. Callers see only usable or not, without the reason.
    return c.scalar(QStringLiteral("SELECT AccountNo FROM Accounts WHERE AccountNo = ? AND Discontinue = 0 "
                                   "AND AccountNature = 'Detail'"),
                    {n}, 0)
        .toLongLong();
}

// ---- lines and checks ----------------------------------------------------------------------

namespace {

const QString kSaving = QStringLiteral("Saving Validation");

// What the line check says of a line without a posting account.
Failure missingAccount(Kind kind)
{
    return Failure(1, QStringLiteral("Account Title is Missing") + (kind == Kind::Journal ? QStringLiteral("...") : QString()), {},
                   QStringLiteral("dbc_AccountTitle"), Icon::Critical);
}

} // namespace

int duplicateOf(const QList<Line> &lines, qint64 accountNo)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).accountNo == accountNo)
            return i;
    return -1;
}

// Returns the first failure in the order account, amount, side, duplicate; an empty Failure means
// the line passed. The account is tested only against 0, so it must already have come through
// lineAccount(). When duplicates are not allowed, a line being replaced must not still be in the
// list, or it is found as its own duplicate.
Failure ValidateLine(Kind kind, const EntryLine &e, const QList<Line> &lines, bool allowDuplicates)
{
    const bool journal = kind == Kind::Journal;
    const QString dots = journal ? QStringLiteral("...") : QString();
    if (e.accountNo == 0)
        return missingAccount(kind);
    const AmountText amount = readAmount(e.amount, nullptr);
    if (amount == AmountText::NotAbove0)
        return Failure(2, QStringLiteral("Account Amount is Missing") + dots, {}, QStringLiteral("txt_Amount"), Icon::Information,
                       journal);
    if (amount == AmountText::TooManyDecimals)
        return Failure(2, QStringLiteral("Amount can't have more than 2 Decimals..."), {}, QStringLiteral("txt_Amount"));
    // The match is exact, so "dr" fails here. This matters because totals() and postings() test
    // only for "Dr" and take any other text as a credit.
    if (journal && e.side != QLatin1String("Dr") && e.side != QLatin1String("Cr"))
        return Failure(3, QStringLiteral("Dr or Cr Amount Choice is Missing"), {}, QStringLiteral("Cbo_DrorCr"), Icon::None);
    if (!allowDuplicates && duplicateOf(lines, e.accountNo) >= 0)
        return Failure(4, QStringLiteral("This Account Name Transiction has Been Already Entered..."), {},
                       QStringLiteral("dbc_AccountTitle"));
    return {};
}

Totals totals(Kind kind, const QList<Line> &lines)
{
    Totals t;
    for (const Line &l : lines) {
        // A journal with Dr 100, Cr 60 and Cr 40 gives debit 100 and credit 100. The cash kinds
        // add every line to debit, even for a receipt, whose lines are posted as credits.
        if (kind == Kind::Journal && l.side != QLatin1String("Dr"))
            t.credit += l.amount;
        else
            t.debit += l.amount;
    }
    return t;
}

// Returns the first failure only. The lines are counted and, for the journal, summed, but their
// accounts, amounts and sides are not tested again, so each must have passed ValidateLine() when
// it was added.
Failure ValidateEntry(Kind kind, const Entry &e, const QDate &today, const docrules::SessionDays &session)
{
    if (!e.hasSession)
        return Failure(1, QStringLiteral("Please Select The Session"), kSaving, QStringLiteral("dbc_Session"));
    // A lambda, so that the same date check can run early for the cash kinds and last for the
    // journal.
    auto dates = [&] { return docrules::dateFailure(e.date, today, session, 2); };
    if (kind != Kind::Journal) {
        if (const Failure f = dates(); !f.ok())
            return f;
    }
    if (Decimal::leading(e.number) <= Decimal(0))
        return Failure(4, QStringLiteral("Invalid or Missing V.No."), kSaving, QStringLiteral("txt_VNo"));
    // Must stand before the balance check: a journal without lines has equal totals of 0 and would
    // pass it.
    if (e.lines.isEmpty())
        return Failure(5, QStringLiteral("Sorry, Empty Detail Of Voucher Not Allowed...."), kSaving, QStringLiteral("txt_AccountNo"));
    if (kind == Kind::Journal) {
        // Exact: the amounts carry at most two decimals, so nothing is lost to rounding.
        const Totals t = totals(kind, e.lines);
        if (t.debit != t.credit)
            return Failure(6, QStringLiteral("Total Debit And Total Credit Amount Must Be Equal..."), kSaving,
                           QStringLiteral("txt_AccountNo"));
        return dates();
    }
    return {};
}

// The order of the result matters, because postedCash() later reads the cash form back from it. A
// payment of 100 and 50 gives Dr 100, Cr 100, Dr 50, Cr 50 with a cash line per line, and
// otherwise Dr 100, Dr 50, Cr 150. Change the order here and there together.
QList<docs::Line> postings(Kind kind, const QList<Line> &lines, qint64 cashAccount, bool cashLinePerLine,
                           const QString &masterRemarks)
{
    auto line = [](qint64 account, const Decimal &amount, const QString &side, const QString &remarks) {
        return side == QLatin1String("Dr") ? docs::Line::debit(account, amount, remarks) : docs::Line::credit(account, amount, remarks);
    };
    QList<docs::Line> out;
    if (kind == Kind::Journal) {
        for (const Line &l : lines)
            out << line(l.accountNo, l.amount, l.side, l.remarks);
        return out;
    }
    const KindInfo &k = info(kind);
    Decimal total;
    for (const Line &l : lines) {
        out << line(l.accountNo, l.amount, k.lineSide, l.remarks);
        // The leg follows its line directly, with the same amount and remarks; postedCash() looks
        // for exactly this alternation.
        if (cashLinePerLine)
            out << line(cashAccount, l.amount, k.cashSide, l.remarks);
        total += l.amount;
    }
    // Without lines no leg is written, rather than one of 0. The remarks are trimmed, and
    // postedCash() trims the stored master remarks before comparing the two.
    if (!cashLinePerLine && !lines.isEmpty())
        out << line(cashAccount, total, k.cashSide, masterRemarks.trimmed());
    return out;
}

// Only builds the document in memory; nothing is read or written until its callbacks are called.
// The number is not known yet, which is why the remarks are corrected in a callback and not here.
docs::Document document(Kind kind, const Entry &e, const QString &masterRemarks, qint64 cashAccount, bool cashLinePerLine,
                        const QString &previewNumber)
{
    docs::Document d;
    d.prefix = info(kind).prefix;
    d.set(QStringLiteral("VoucherDate"), e.date);
    d.set(QStringLiteral("Remarks"), masterRemarks);
    d.lines = postings(kind, e.lines, cashAccount, cashLinePerLine, masterRemarks);
    // Each line's account was a posting account when the line was entered; another desk may have
    // made it a heading since. One deleted is the store's to refuse.
    QList<qint64> entered;
    for (const Line &l : e.lines)
        entered << l.accountNo;
    // Both callbacks capture copies, because they are kept in the returned document and run when
    // this function's arguments may be gone. This one reports by throwing and stops at the first
    // heading it meets.
    d.alsoWrite = [kind, entered](db::Connection &c, qint64) {
        for (const accounts::Held held : accounts::holdAccounts(c, entered))
            if (held == accounts::Held::Heading) {
                const Failure f = missingAccount(kind);
                throw docrules::Refused(f.message, f.title, f.critical());
            }
    };
    // With a preview of 7 and 8 taken at save, "CP.V.No. 7" becomes "CP.V.No. 8". The change
    // covers the master remarks and every ledger line, cash legs included, so a leg that repeated
    // the master remarks still does. It must work on the document passed in, not on the local one.
    d.numbered = [kind, previewNumber](docs::Document &doc, const QString &number) {
        auto renamed = [&](const QString &text) {
            return docrules::renumberedRemarks(text, previewNumber, number, [kind](const QString &n) { return defaultRemarks(kind, n); });
        };
        doc.set(QStringLiteral("Remarks"), renamed(doc.value(QStringLiteral("Remarks")).toString()));
        for (docs::Line &l : doc.lines)
            l.remarks = renamed(l.remarks);
    };
    return d;
}

namespace {

// The stored lines in the order written, the side as the ledger reads it, whatever case and
// blanks an earlier database stored.
Recordset storedRows(db::Connection &c, qint64 voucherId)
{
    // The left join keeps a line whose account was deleted; its Known column is then null, which
    // differs from an account that merely has no title. The order by detail ID is what lets
    // postedCash() reason about row positions.
    return c.query(QStringLiteral("SELECT d.AccountNo, CASE UPPER(TRIM(d.DrOrCr)) WHEN 'DR' THEN 'Dr' WHEN 'CR' THEN 'Cr' "
                                  "ELSE d.DrOrCr END AS DrOrCr, d.Amount, d.Remarks, a.AccountNo AS Known, a.AccountTitle "
                                  "FROM VoucherDetails d LEFT JOIN Accounts a ON a.AccountNo = d.AccountNo "
                                  "WHERE d.VoucherID = ? ORDER BY d.VoucherDetailID"),
                   {voucherId});
}

} // namespace

Stored loadLines(db::Connection &c, Kind kind, qint64 voucherId)
{
    const Recordset rs = storedRows(c, voucherId);
    Stored s;
    bool missing = false;
    for (int r = 0; r < rs.rowCount(); ++r) {
        Line l{rs.integer(r, QStringLiteral("AccountNo")), rs.text(r, QStringLiteral("AccountTitle")),
               rs.decimal(r, QStringLiteral("Amount")), rs.text(r, QStringLiteral("DrOrCr")), rs.text(r, QStringLiteral("Remarks"))};
        // Goes by side, not by account, so the legs are still found after the cash account setting
        // changes. It stands before the test for a missing account, so a cash leg on a deleted
        // account does not block editing.
        if (isCash(kind) && l.side == info(kind).cashSide)
            continue;
        missing = missing || rs.isNull(r, QStringLiteral("Known"));
        s.lines << l;
    }
    // The lines are returned in either case; the refusal only tells the caller that they may be
    // shown but not edited.
    if (missing)
        s.editRefusal = QStringLiteral("This Voucher has a line on an Account that no longer exists. "
                                       "It can be shown and printed but not edited.");
    return s;
}

// Works the form out from the positions, amounts and remarks of the stored rows. Once a cash leg
// exists its account is used, even when the form cannot be told and perLine stays as configured.
CashPosting postedCash(db::Connection &c, Kind kind, qint64 voucherId, const CashPosting &configured)
{
    if (!isCash(kind))
        return configured;
    const Recordset rs = storedRows(c, voucherId);
    const QString cashSide = info(kind).cashSide;
    QList<int> cash;
    for (int r = 0; r < rs.rowCount(); ++r)
        if (rs.text(r, QStringLiteral("DrOrCr")) == cashSide)
            cash << r;
    if (cash.isEmpty())
        return configured;
    // The first leg stands for all of them. perLine starts as configured and is replaced only
    // where the rows give a clear answer.
    CashPosting posted{rs.integer(cash.first(), QStringLiteral("AccountNo")), configured.perLine};
    const int lines = rs.rowCount() - int(cash.size());
    auto amount = [&rs](int r) { return rs.decimal(r, QStringLiteral("Amount")); };
    auto remarks = [&rs](int r) { return rs.text(r, QStringLiteral("Remarks")); };
    // After each line: every odd row a leg of the line before it. Once: the last row, the sum.
    bool each = cash.size() == lines;
    // Leg i must be at row 2i + 1 and equal the amount at row 2i. Of four rows, legs at 1 and 3
    // pass, while legs at 2 and 3 fail at once. Equal counts of legs and lines keep both indexes
    // within the rows.
    for (int i = 0; each && i < cash.size(); ++i)
        each = cash.at(i) == 2 * i + 1 && amount(2 * i) == amount(2 * i + 1);
    // Goes by position alone; the leg's amount is not compared with the sum of the lines.
    const bool once = cash.size() == 1 && cash.first() == rs.rowCount() - 1;
    // Both hold only for two rows, a line and then its leg with the same amount, since either form
    // writes such a voucher alike except for the leg's remarks.
    if (each && once) {
        // One line: the leg's narration tells, the line's own (after each line) or the voucher's.
        const QString master = c.scalar(QStringLiteral("SELECT Remarks FROM Voucher WHERE VoucherID = ?"), {voucherId}).toString().trimmed();
        const bool asLine = remarks(1) == remarks(0), asMaster = remarks(1) == master;
        // If the leg matches both texts or neither, it proves nothing and the configured form
        // stays. A line and a master both reading "Rent" are such a case.
        if (asLine != asMaster)
            posted.perLine = asLine;
    } else if (each || once) {
        // Just one of the two forms fits here, so each alone decides.
        posted.perLine = each;
    }
    return posted;
}

qint64 findByNumber(db::Connection &c, Kind kind, const QString &typed, qint32 sessionId)
{
    // If a number occurs more than once in a session, the voucher with the highest ID wins. MAX
    // returns a row even when nothing matches, and its null ends as 0 like the default.
    return c.scalar(QStringLiteral("SELECT MAX(VoucherID) FROM Voucher WHERE VoucherNo = ? AND SessionID = ?"),
                    {info(kind).prefix + QLatin1Char('-') + typed, sessionId}, 0)
        .toLongLong();
}

// ---- the voucher search --------------------------------------------------------------------

Recordset search(db::Connection &c, Kind kind, const SearchFilter &f)
{
    // The kind of a voucher is known only from the prefix of its number; the dash belongs to the
    // match.
    const QString prefix = info(kind).prefix + QLatin1Char('-');
    QVariantList binds;
    QString sql = QStringLiteral("SELECT v.VoucherID, v.VoucherNo, v.VoucherDate, s.SessionTitle, v.Remarks AS MasterRemarks, "
                                 "v.SessionID, ");
    if (kind == Kind::Journal) {
        // A balanced journal holds its amount twice, so only the debits are summed: Dr 100 and Cr
        // 100 show as 100, not 200.
        sql += QStringLiteral("SUM(CASE WHEN UPPER(TRIM(d.DrOrCr)) = 'DR' THEN d.Amount ELSE 0 END) AS NetAmount ");
    } else {
        sql += QStringLiteral("SUM(d.Amount) AS NetAmount ");
    }
    sql += QStringLiteral("FROM VoucherDetails d INNER JOIN Voucher v ON d.VoucherID = v.VoucherID "
                          "LEFT OUTER JOIN SessionInfo s ON v.SessionID = s.SessionID WHERE v.VoucherNo LIKE ?");
    // The binds are matched by position, so each condition below must add its text and its value
    // at the same point. Reordering one without the other would bind values to the wrong columns.
    binds << prefix + QLatin1Char('%');
    if (kind != Kind::Journal) {
        // Filters the rows before they are summed, so a payment stored as Dr 100 and a cash leg of
        // Cr 100 shows 100.
        sql += QStringLiteral(" AND d.AccountNo NOT IN ") + postedlines::cashAccountsOf(QStringLiteral("d.VoucherID"));
    }
    if (!f.number.isEmpty()) {
        sql += QStringLiteral(" AND v.VoucherNo = ?");
        binds << prefix + f.number;
    }
    if (!f.sessionId.isNull()) {
        sql += QStringLiteral(" AND v.SessionID = ?");
        binds << f.sessionId;
    }
    if (f.from)
        sql += (f.to ? db::DateRange::days(*f.from, *f.to) : db::DateRange::day(*f.from))
                   .condition(QStringLiteral("v.VoucherDate"), binds);
    // Grouping by the voucher ID gives one row per voucher; the other columns are listed because
    // they are selected without an aggregate. The number sorts as text, so within one date CP-10
    // comes before CP-9.
    sql += QStringLiteral(" GROUP BY v.VoucherID, v.VoucherNo, v.VoucherDate, s.SessionTitle, v.Remarks, v.SessionID "
                          "ORDER BY v.VoucherDate, v.VoucherNo");
    return c.query(sql, binds);
}

// ---- prints ------------------------------------------------------------------------------

Recordset printRows(db::Connection &c, Kind kind, int style, qint64 voucherId, const QString &companyName)
{
    // The style matters only for the cash kinds; the journal gets the second layout whatever style
    // is passed.
    const bool journal = kind == Kind::Journal;
    QVariantList binds{voucherId};
    QString where = QStringLiteral(" WHERE d.VoucherID = ?");
    if (!journal) {
        where += QStringLiteral(" AND d.AccountNo NOT IN ") + postedlines::cashAccountsOf(QStringLiteral("d.VoucherID"));
    }
    where += journal ? QStringLiteral(" ORDER BY d.VoucherDetailID") : QStringLiteral(" ORDER BY a.AccountTitle, d.VoucherDetailID");
    // The left joins keep a line whose session or account is gone: it prints with blanks instead
    // of dropping out of the voucher.
    const Recordset raw = c.query(QStringLiteral("SELECT v.VoucherID, v.VoucherDate, v.VoucherNo, v.Remarks, s.SessionTitle, "
                                                 "d.AccountNo, a.AccountTitle, d.DrOrCr, d.Amount, d.Remarks AS DetailRemarks "
                                                 "FROM VoucherDetails d INNER JOIN Voucher v ON v.VoucherID = d.VoucherID "
                                                 "LEFT JOIN SessionInfo s ON s.SessionID = v.SessionID "
                                                 "LEFT JOIN Accounts a ON a.AccountNo = d.AccountNo")
                                      + where,
                                  binds);
    const Recordset company = c.query(QStringLiteral("SELECT CompanyLogo FROM CompanyInfo"));
    // Without a company row the logo is a null that still has the byte array type, so the column's
    // type does not depend on the data. The typed nulls below do the same for the number and text
    // columns.
    const QVariant logo = company.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : company.value(0, QStringLiteral("CompanyLogo"));
    auto v = [&raw](int r, const char *column) { return raw.value(r, QString::fromLatin1(column)); };
    const QVariant nullInt(QMetaType::fromType<qint64>()), nullText(QMetaType::fromType<QString>());
    if (style == 0 && !journal) {
        // Values are added by position, so this list and the appendRow() call must change
        // together. The layout has columns a voucher has no data for: GuestID and RoomName stay
        // null, RoomRent is 0, GuestName repeats the company name and RTypeName the account title.
        Recordset rows({QStringLiteral("VoucherID"), QStringLiteral("VoucherDate"), QStringLiteral("VoucherNo"),
                        QStringLiteral("MasterRemarks"), QStringLiteral("AccountNo"), QStringLiteral("AccountTitle"),
                        QStringLiteral("Amount"), QStringLiteral("GuestID"), QStringLiteral("GuestName"),
                        QStringLiteral("CompanyName"), QStringLiteral("RoomName"), QStringLiteral("RoomRent"),
                        QStringLiteral("RTypeName"), QStringLiteral("CompanyLogo")});
        for (int r = 0; r < raw.rowCount(); ++r)
            rows.appendRow({v(r, "VoucherID"), v(r, "VoucherDate"), v(r, "VoucherNo"), v(r, "Remarks"), v(r, "AccountNo"),
                            v(r, "AccountTitle"), v(r, "Amount"), nullInt, companyName, companyName, nullText, 0,
                            v(r, "AccountTitle"), logo});
        return rows;
    }
    // This layout keeps the side and the line's own remarks, which the slip leaves out.
    // BusinessUnitTitle is filled with the company name. The order of names must match the values
    // appended below.
    Recordset rows({QStringLiteral("SessionTitle"), QStringLiteral("BusinessUnitTitle"), QStringLiteral("VoucherDate"),
                    QStringLiteral("VoucherNo"), QStringLiteral("Remarks"), QStringLiteral("AccountNo"),
                    QStringLiteral("AccountTitle"), QStringLiteral("DrOrCr"), QStringLiteral("Amount"),
                    QStringLiteral("DetailRemarks"), QStringLiteral("CompanyLogo")});
    for (int r = 0; r < raw.rowCount(); ++r)
        rows.appendRow({v(r, "SessionTitle"), companyName, v(r, "VoucherDate"), v(r, "VoucherNo"), v(r, "Remarks"),
                        v(r, "AccountNo"), v(r, "AccountTitle"), v(r, "DrOrCr"), v(r, "Amount"), v(r, "DetailRemarks"), logo});
    return rows;
}

} // namespace vouchers

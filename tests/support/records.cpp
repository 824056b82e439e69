/*
 * Writes test records into the database with plain SQL and checks the kept day and month sums
 * against the voucher lines. The id that addVoucher returns goes to addLine or ledgerLine, which
 * add the lines and then rebuild the day sums of their account, since these inserts bypass the
 * document store. The writers hold a testdb::FixtureWrite around their statements and use the
 * global connection; the comparison reads through the connection it is given.
 */
#include "records.h"

#include "config.h"
#include "testdb.h"
#include "database/accountdays.h"

#include <map>
#include <set>
#include <tuple>

namespace testsupport {

namespace {
// A null string is passed as a null value of string type, an empty one as an empty string, so an
// unset field and a blank one stay distinct.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }
}

void addAccount(const Account &a)
{
    const testdb::FixtureWrite fixture;
    gConnection().exec(QStringLiteral(
        "INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel,"
        " ReadOnly, Discontinue, ThroughSystemOnly, CellNo, Phone, Remarks, QOM)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {a.no, a.title, a.type, a.nature, a.parent, a.level, a.readOnly ? 1 : 0, a.discontinue ? 1 : 0,
         a.throughSystemOnly ? 1 : 0, text(a.cellNo), text(a.phone), text(a.remarks), text(a.qom)});
}

qint64 addRoom(const QString &name, const QString &rent, bool discontinue)
{
    const testdb::FixtureWrite fixture;
    // The code is one above the highest in the table; in an empty table the maximum is null,
    // COALESCE makes it 0 and the first room gets 1. The function returns the RoomID, not this
    // code.
    return gConnection().insertReturning(QStringLiteral(
        "INSERT INTO Room (RoomCode, RoomName, RoomNameUrdu, Rent, Discontinue)"
        " VALUES ((SELECT COALESCE(MAX(RoomCode), 0) + 1 FROM Room), ?, '', ?, ?)"),
        {name, rent, discontinue ? 1 : 0}, QStringLiteral("RoomID"));
}

qint64 addGuest(const QString &name, const QString &nic)
{
    const testdb::FixtureWrite fixture;
    return gConnection().insertReturning(QStringLiteral("INSERT INTO Guest (GuestName, NIC) VALUES (?, ?)"), {name, nic},
                                         QStringLiteral("GuestID"));
}

qint64 addItem(int code, const QString &name)
{
    const testdb::FixtureWrite fixture;
    // The item has to name a GroupID, so its group comes first, under the same code: code 7 gives
    // "Group 7" and an item in it with PRate 45 and SRate 80.
    const qint64 group = gConnection().insertReturning(
        QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (?, ?, 0, 1)"),
        {code, QStringLiteral("Group %1").arg(code)}, QStringLiteral("GroupID"));
    return gConnection().insertReturning(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, GroupID, PRate, SRate, Discontinue)"
                                                        " VALUES (?, ?, ?, 45, 80, 0)"),
                                         {code, name, group}, QStringLiteral("ItemID"));
}

// Sessions already marked as current keep their mark when another is added as current.
qint32 addSession(int code, const QString &title, bool current)
{
    const testdb::FixtureWrite fixture;
    return qint32(gConnection().insertReturning(QStringLiteral(
        "INSERT INTO SessionInfo (SessionCode, SessionTitle, Remarks, Discontinue, CurrentSession) VALUES (?, ?, '', 0, ?)"),
        {code, title, current ? 1 : 0}, QStringLiteral("SessionID")));
}

qint32 currentSession()
{
    // Several sessions may carry the mark, and MIN settles on the lowest SessionID. With none
    // marked the result is null, which becomes 0.
    return gConnection().scalar(QStringLiteral("SELECT MIN(SessionID) FROM SessionInfo WHERE CurrentSession = 1")).toInt();
}

void useCurrentSession()
{
    // The id is set first because the title is looked up by it. Add the session before calling
    // this; the start date is fixed and not read from the table.
    gSessionID = currentSession();
    gSessionTitle = gConnection().scalar(QStringLiteral("SELECT SessionTitle FROM SessionInfo WHERE SessionID = ?"), {gSessionID}).toString();
    gSessionFrom = QDate(2024, 1, 1);
    gCompanyName = QStringLiteral("Marlo Test Hotel");
    gLetterHeadFooter = QStringLiteral("Mall Road");
    gSalemanParentAccount = 0;
}

qint64 addVoucher(const QString &voucherNo, qint32 session, const QDateTime &date, const QVariantMap &columns)
{
    // Names and values grow in step, so the placeholders match the bound values: one extra column
    // gives "?, ?, ?, ?". Column names go into the SQL text as they are, so they must be columns
    // of Voucher other than these three.
    QStringList names{QStringLiteral("VoucherNo"), QStringLiteral("SessionID"), QStringLiteral("VoucherDate")};
    QVariantList values{voucherNo, session, date};
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        values << it.value();
    }
    const testdb::FixtureWrite fixture;
    return gConnection().insertReturning(QStringLiteral("INSERT INTO Voucher (%1) VALUES (%2)")
                                             .arg(names.join(QStringLiteral(", ")),
                                                  QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                                         values, QStringLiteral("VoucherID"));
}

// Stores the side and the amount as given; ledgerLine instead takes the side from the sign.
void addLine(qint64 voucherId, qint64 accountNo, const QString &side, const QString &amount, const QVariant &itemId,
             const QVariant &qty, const QVariant &rate, const QVariant &remarks)
{
    const testdb::FixtureWrite fixture;
    gConnection().exec(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, ItemID, Qty, Rate, Remarks)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {voucherId, accountNo, amount, side, itemId, qty, rate, remarks});
    schema::rebuildAccountDays(gConnection(), {accountNo});   // written past the document store
}

qint64 addPairVoucher(const QString &voucherNo, qint32 session, const QDateTime &date, qint64 dr, qint64 cr,
                      const QString &amount, int readOnly, const QString &drSide, const QString &crSide)
{
    // Takes no FixtureWrite itself: addVoucher and addLine each hold their own in turn. Both lines
    // get the same amount, so the voucher balances as long as the two sides are opposite.
    const qint64 id = addVoucher(voucherNo, session, date, {{QStringLiteral("ReadOnly"), readOnly}});
    addLine(id, dr, drSide, amount);
    addLine(id, cr, crSide, amount);
    return id;
}

void setOpening(qint32 session, qint64 accountNo, const QVariant &amount)
{
    const testdb::FixtureWrite fixture;
    // Removing the old row first lets a test call this again for the same session and account: the
    // new amount replaces the earlier one.
    gConnection().exec(QStringLiteral("DELETE FROM SessionBalances WHERE SessionID = ? AND AccountNo = ?"), {session, accountNo});
    gConnection().exec(QStringLiteral("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal) VALUES (?, ?, ?)"),
                       {session, accountNo, amount});
}

// The sign picks the side and is then dropped: 250 is stored as 250 on "Cr", -250 as 250 on "Dr",
// and zero also goes to "Dr". An itemId of 0 or less becomes null, a negative quantity or rate
// becomes 0, and null remarks become an empty string.
void ledgerLine(qint64 voucherId, qint64 accountNo, Decimal signedAmount, const QString &remarks, qint64 itemId,
                Decimal qty, Decimal rate)
{
    const testdb::FixtureWrite fixture;
    gConnection().exec(QStringLiteral(
        "INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, Remarks, ItemID, Qty, Rate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {voucherId, accountNo, signedAmount.abs().toVariant(),
         signedAmount > Decimal(0) ? QStringLiteral("Cr") : QStringLiteral("Dr"), remarks.isNull() ? QStringLiteral("") : remarks,
         itemId > 0 ? QVariant(itemId) : QVariant(QMetaType::fromType<qint64>()),
         (qty > Decimal(0) ? qty : Decimal(0)).toVariant(), (rate > Decimal(0) ? rate : Decimal(0)).toVariant()});
    // Has to follow the insert, so that the new line is counted.
    schema::rebuildAccountDays(gConnection(), {accountNo});
}

// Sums the voucher lines afresh and sets them against AccountDays and AccountMonths. Each session,
// account and day or month that differs gives one line; an empty list means that they agree. It
// repairs nothing.
QStringList accountDaysDifferences(db::Connection &c)
{
    using Key = std::tuple<qint64, qint64, QDate>;
    struct Sums {
        Decimal debit, credit;
        qint64 lines = 0;
        // Also the value compare tests for equality, so debit, credit and line count each take
        // part in the check.
        QString text() const
        {
            return QStringLiteral("Dr %1 Cr %2 in %3 lines").arg(debit.toString(), credit.toString()).arg(lines);
        }
    };
    // A later row with the same session, account and day replaces the earlier one, so the query
    // must already be summed to one row for each key.
    auto read = [&](const QString &sql, const QString &dayColumn) {
        std::map<Key, Sums> out;
        const Recordset rs = c.query(sql);
        for (int r = 0; r < rs.rowCount(); ++r)
            out[{rs.integer(r, QStringLiteral("SessionID")), rs.integer(r, QStringLiteral("AccountNo")), rs.date(r, dayColumn)}] =
                Sums{rs.decimal(r, QStringLiteral("Debit")), rs.decimal(r, QStringLiteral("Credit")), rs.integer(r, QStringLiteral("LineCount"))};
        return out;
    };
    // Goes through the keys of both sides, so a kept sum without lines is found as well as lines
    // without a kept sum; the absent side reads "nothing".
    auto compare = [](const QString &what, const std::map<Key, Sums> &kept, const std::map<Key, Sums> &lines) {
        std::set<Key> keys;
        for (const auto &[k, v] : kept)
            keys.insert(k);
        for (const auto &[k, v] : lines)
            keys.insert(k);
        QStringList out;
        for (const Key &k : keys) {
            const auto a = kept.find(k), b = lines.find(k);
            const QString keptText = a == kept.end() ? QStringLiteral("nothing") : a->second.text();
            const QString linesText = b == lines.end() ? QStringLiteral("nothing") : b->second.text();
            if (keptText != linesText)
                out << QStringLiteral("%1 %2 %3 %4: kept %5, lines %6")
                           .arg(what).arg(std::get<0>(k)).arg(std::get<1>(k))
                           .arg(std::get<2>(k).toString(Qt::ISODate), keptText, linesText);
        }
        return out;
    };
    const auto lines = read(schema::accountDaysOfLines(c), QStringLiteral("VoucherDay"));
    std::map<Key, Sums> linesByMonth;
    // Month sums come from the day sums, each day moved to the first of its month: 5 and 20 March
    // 2024 both add to 1 March 2024. VoucherMonth must hold that same first day for the keys to
    // meet.
    for (const auto &[k, v] : lines) {
        const QDate day = std::get<2>(k);
        Sums &m = linesByMonth[{std::get<0>(k), std::get<1>(k), QDate(day.year(), day.month(), 1)}];
        m.debit += v.debit;
        m.credit += v.credit;
        m.lines += v.lines;
    }
    // Kept rows with a LineCount of 0 are left out, so a day whose lines are gone counts the same
    // as a day without a row.
    return compare(QStringLiteral("day"),
                   read(QStringLiteral("SELECT SessionID, AccountNo, VoucherDay, Debit, Credit, LineCount FROM AccountDays "
                                       "WHERE LineCount <> 0"), QStringLiteral("VoucherDay")),
                   lines)
        + compare(QStringLiteral("month"),
                  read(QStringLiteral("SELECT SessionID, AccountNo, VoucherMonth, Debit, Credit, LineCount FROM AccountMonths "
                                      "WHERE LineCount <> 0"), QStringLiteral("VoucherMonth")),
                  linesByMonth);
}

} // namespace testsupport

/*
 * Lays down and reads back rows with plain SQL, apart from the opening functions under test, so a
 * check of stored amounts doesn't rest on the code it checks. Helpers that hold their own writing
 * SQL open a testdb::FixtureWrite for as long as they run; the readers need none. Everything here
 * works on the test's current database, which has to be set up first.
 */
#pragma once
// Rows the opening-balance and transfer tests build on: accounts, balances, documents.
#include "config.h"
#include "db.h"
#include "decimal.h"
#include "openingbalances.h"
#include "records.h"
#include "testdb.h"

#include <QDateTime>

namespace fx {

using testsupport::currentSession;
using testsupport::useCurrentSession;

inline qint32 addSession(const QString &title, bool current) { return testsupport::addSession(9, title, current); }

inline void addAccount(qint64 no, const QString &title, qint64 parent = 120000, const QString &nature = "Detail",
                       int level = 3)
{
    testsupport::addAccount({.no = no, .title = title, .parent = parent, .nature = nature, .level = level, .cellNo = "0300-1234567",
                             .phone = "042-111", .remarks = "Main Bazar", .qom = "Qom"});
}

// Only updates: without a row for this session and account nothing is stored. The amounts go in as
// given, so a credit can be laid down as 300 or as -300.
inline void setStored(qint32 session, qint64 account, const opening::Amounts &a)
{
    const testdb::FixtureWrite fixture;
    gConnection().exec("UPDATE SessionBalances SET OpeningBal = ?, DrAmount = ?, CrAmount = ? WHERE SessionID = ? AND AccountNo = ?",
                       {QVariant::fromValue(a.opening), QVariant::fromValue(a.debit), QVariant::fromValue(a.credit), session,
                        account});
}

inline opening::Amounts stored(qint32 session, qint64 account)
{
    const Recordset rs = gConnection().query(
        "SELECT OpeningBal, DrAmount, CrAmount FROM SessionBalances WHERE SessionID = ? AND AccountNo = ?", {session, account});
    // A missing row reads as -999 three times, so a comparison with zero amounts fails instead of
    // passing.
    if (rs.isEmpty())
        return {Decimal(-999), Decimal(-999), Decimal(-999)};
    return {rs.decimal(0, "OpeningBal"), rs.decimal(0, "DrAmount"), rs.decimal(0, "CrAmount")};
}

inline Decimal dec(const char *text)
{
    Decimal d;
    Decimal::parse(QString::fromLatin1(text), &d);
    return d;
}

// A document with one ledger line on `account`, its header naming `headerAccount`.
inline qint64 addDocument(const QString &no, const QDateTime &when, qint32 session, qint64 headerAccount, qint64 account)
{
    const testdb::FixtureWrite fixture;
    const qint64 id = gConnection().insertReturning(
        "INSERT INTO Voucher (VoucherNo, VoucherDate, SessionID, BankAccountID) VALUES (?, ?, ?, ?)",
        {no, when, session, headerAccount}, "VoucherID");
    testsupport::ledgerLine(id, account, Decimal(-100));
    return id;
}

inline qint64 lineAccount(qint64 voucherId)
{
    return gConnection().scalar("SELECT AccountNo FROM VoucherDetails WHERE VoucherID = ?", {voucherId}).toLongLong();
}

inline qint64 headerAccount(qint64 voucherId)
{
    return gConnection().scalar("SELECT BankAccountID FROM Voucher WHERE VoucherID = ?", {voucherId}).toLongLong();
}

// Makes every later update of the table fail, as a refusing database would.
inline void refuseUpdatesOf(const QString &table)
{
    const testdb::FixtureWrite fixture;
    db::Connection &c = gConnection();
    if (c.isSQLite()) {
        // The one arg fills both places, so the trigger bears the table's name.
        c.exec(QString("CREATE TRIGGER refuse_%1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'updates refused'); END").arg(table));
    } else {
        // A PostgreSQL trigger needs a function; OR REPLACE lets a second table share it.
        c.exec("CREATE OR REPLACE FUNCTION refuse_update() RETURNS trigger LANGUAGE plpgsql AS "
               "$$ BEGIN RAISE EXCEPTION 'updates refused'; END $$");
        c.exec(QString("CREATE TRIGGER refuse_%1 BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_update()").arg(table));
    }
}

} // namespace fx

namespace opening {
// QCOMPARE finds this through the namespace of Amounts and frees the text with delete[], which is
// why it comes from qstrdup.
inline char *toString(const Amounts &a)
{
    return qstrdup(QString("{%1, %2, %3}").arg(a.opening.toString(), a.debit.toString(), a.credit.toString()).toUtf8());
}
} // namespace opening

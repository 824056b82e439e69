// The slip rules without a window, on both engines: the checks before a save, the ledger lines,
// saving and updating through the document store with the checks inside the transaction, and
// the rows of the two print styles.
#include "slipfixture.h"

#include "db.h"
#include "documentrules.h"
#include "documents.h"
#include "testdb.h"

#include <QLocale>
#include <QTest>

using slips::Kind;

// The data tables below keep a Kind in their columns. QTest::addColumn and QFETCH move such values
// through QVariant, which needs the type known to Qt's meta-type system.
Q_DECLARE_METATYPE(slips::Kind)

class TestSlipRules : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    // The ids of the stay the fixture puts into the database: session, room, guest, check-in and
    // receipt types. They belong to the database that init() has just made, so nothing may carry
    // them over to another test row.
    slipfx::Stay s;

    // Made anew on request and not kept as a member, because init() replaces both the connection
    // and the session before the next row runs.
    docs::DocumentStore store() { return docs::DocumentStore(*c, s.session, 1); }
    Recordset lines(qint64 id)
    {
        // Ordering by VoucherDetailID gives the lines in the order they were posted. The tests
        // lean on that: row 0 is the cash line, and the receipt type's line follows it.
        return c->query("SELECT AccountNo, DrOrCr, Amount, Remarks, ItemID, Qty, Rate FROM VoucherDetails WHERE VoucherID = ? "
                        "ORDER BY VoucherDetailID", {id});
    }

    // Saves the entry as an advance: the message of its refusal, empty when it is saved.
    QString refusalOfAdvance(slips::Entry &e)
    {
        // The entry comes in by reference because saveNew may rewrite its remarks. Only a Refused
        // is turned into text; a database error passes through and fails the test, so it can't be
        // mistaken for a refusal or for a save.
        docs::DocumentStore st = store();
        try {
            testdb::asPress([&] { return slips::saveNew(*c, st, Kind::Advance, e, "1"); });
        } catch (const docrules::Refused &r) {
            return r.message;
        }
        return {};
    }

private slots:
    // Qt Test calls this before every test function and again before every row of a data table. So
    // a row always meets a new database, and voucher numbers can be expected to start at 1.
    void init()
    {
        c = &testdb::fresh();
        s = slipfx::stay(*c);
    }

    void validation_data()
    {
        // A row names one member of a complete entry to spoil, and the value to spoil it with.
        // "check" is the number of the check that must stop the entry, 0 when it must pass, and
        // "focus" names the input that failure points to.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("complete") << "" << "" << 0 << "" << "";
        QTest::newRow("1 number") << "voucherNo" << "0" << 1 << "Invalid or Missing V.No." << "txt_NIC";
        // For the date the value is an offset in days from the fixed today, 15-Jun-2026: "+1"
        // makes the entry 16-Jun-2026.
        QTest::newRow("2 tomorrow") << "date" << "+1" << 2 << "Entry Date Can't Greater then Current Date..." << "dtp_Date";
        // 400 days before 15-Jun-2026 is 11-May-2025, well before the session's first day,
        // 1-Jan-2026.
        QTest::newRow("3 before the session") << "date" << "-400" << 3
                                              << "Entry Date Can't Less Than Current Session Start Date..." << "dtp_Date";
        // "ended" spoils no member of the entry. It gives the session a last day of 12-Jun-2026
        // instead, three days before the entry's date, and the message must name that day.
        QTest::newRow("3 after the session's last day") << "ended" << "" << 3
                                                        << "Entry Date Can't Greater Than The Session End Date 12-Jun-2026... The Next "
                                                           "Session is Made in Session Information." << "dtp_Date";
        QTest::newRow("4 account") << "accountNo" << "" << 4 << "Please Select The On Account of Head..." << "dbc_Account";
        QTest::newRow("5 no lookup") << "nic" << "" << 5 << "NIC No is Missing OR Invalid..." << "txt_NIC";
        QTest::newRow("5 short number") << "nic" << "35202-1234567" << 5 << "NIC No is Missing OR Invalid..." << "txt_NIC";
        // Blanks alone count as missing, here and in the cell number and amount rows, so the check
        // can't be a plain test for an empty string.
        QTest::newRow("6 name") << "guestName" << "  " << 6 << "Guest Name is Missing..." << "txt_GuestName";
        QTest::newRow("7 father") << "fatherName" << "" << 7 << "Guest Father Name is Missing..." << "txt_FatherName";
        QTest::newRow("8 cell") << "cellNo" << " " << 8 << "Guest Cell No is Missing..." << "txt_CellNo";
        QTest::newRow("9 amount") << "amount" << " " << 9 << "Amount is Missing..." << "txt_Amount";
        // The amount check asks whether something was typed, not whether it is above zero: "0"
        // passes while " " fails. The room rent differs, as "0" is refused there by check 11.
        QTest::newRow("9 zero passes") << "amount" << "0" << 0 << "" << "";
        QTest::newRow("10 room") << "roomId" << "" << 10 << " Room No is Missing..." << "dbc_Room";
        QTest::newRow("11 rent") << "roomRent" << "0" << 11 << "Room Rent is Missing..." << "txt_RoomRent";
        QTest::newRow("12 receipt type") << "rTypeId" << "" << 12 << "Please Select The Receipt Type..." << "dbc_RType";
    }
    void validation()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, check);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        slips::Entry e = slipfx::entry(s);
        // A fixed day is handed to ValidateEntry in place of the clock, so the day offsets and the
        // date inside the expected message stay true whenever the test runs.
        const QDate today(2026, 6, 15);
        e.date = today;
        if (field == "voucherNo") e.voucherNo = value;
        if (field == "date") e.date = today.addDays(value.toInt());
        // A null QVariant stands for nothing chosen. The row's value column is not read for this
        // member, nor for the room and the receipt type.
        if (field == "accountNo") e.accountNo = QVariant();
        if (field == "nic") e.nic = value;
        if (field == "guestName") e.guestName = value;
        if (field == "fatherName") e.fatherName = value;
        if (field == "cellNo") e.cellNo = value;
        if (field == "amount") e.amount = value;
        if (field == "roomId") e.roomId = QVariant();
        if (field == "roomRent") e.roomRent = value;
        if (field == "rTypeId") e.rTypeId = QVariant();
        // Apart from the "ended" row the session's last day is a null QDate, which sets no upper
        // limit: the complete entry passes with it.
        const slips::Failure f = slips::ValidateEntry(e, today, {QDate(2026, 1, 1), field == "ended" ? today.addDays(-3) : QDate()});
        QCOMPARE(f.check, check);
        QCOMPARE(f.message, message);
        QCOMPARE(f.focus, focus);
        // The missing room is the one failure in this table marked critical. The comparison also
        // holds for rows that pass, where check is 0 and critical() must be false.
        QCOMPARE(f.critical(), check == 10);
    }

    void postings_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("expected");     // account side amount, in order
        // 110001 is the cash account and 120001 the receipt type's. An advance debits cash and
        // credits the receipt type, and a refund swaps the two sides while the order of the lines
        // stays the same.
        QTest::newRow("advance") << Kind::Advance << "1500" << QStringList{"110001 Dr 1500", "120001 Cr 1500"};
        QTest::newRow("refund") << Kind::Refund << "500" << QStringList{"110001 Cr 500", "120001 Dr 500"};
        // A zero amount posts no ledger lines at all, yet the voucher itself is saved: the test
        // goes on to read its head and compares the amounts there with 0.
        QTest::newRow("zero") << Kind::Advance << "0" << QStringList{};
    }
    void postings()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, amount);
        QFETCH(QStringList, expected);
        slips::Entry e = slipfx::entry(s, amount);
        // The remarks name number 7 although this first slip gets number 1. The ledger lines must
        // still say 7, which shows that the save doesn't rebuild the remarks when the number
        // offered was free.
        e.remarks = slips::defaultRemarks(kind, "7");
        docs::DocumentStore st = store();
        const docs::Saved saved = testdb::asPress([&] { return slips::saveNew(*c, st, kind, e, "1"); });
        QCOMPARE(saved.voucherNo, slips::info(kind).prefix + "-1");
        const Recordset l = lines(saved.voucherId);
        QStringList got;
        for (int r = 0; r < l.rowCount(); ++r) {
            // The account number has its own arg() call because the overload taking several values
            // accepts strings only.
            got << QStringLiteral("%1 %2 %3").arg(l.integer(r, "AccountNo")).arg(l.text(r, "DrOrCr"), l.decimal(r, "Amount").toString());
            QCOMPARE(l.text(r, "Remarks"), slips::defaultRemarks(kind, "7") + ", R#101");
            // A slip line concerns no item, so ItemID must be NULL and not 0, while Qty is a real
            // 0.
            QVERIFY(l.isNull(r, "ItemID"));
            QCOMPARE(l.decimal(r, "Qty"), Decimal(0));
        }
        QCOMPARE(got, expected);
        const Recordset v = c->query("SELECT Amount, TotalAmount, NetAmount, RefVNo, GuestID, RoomID, RTypeID, SessionID "
                                     "FROM Voucher WHERE VoucherID = ?", {saved.voucherId});
        // The head carries the same amount in three columns, and a save has to fill them alike,
        // also when it is zero and there are no lines to add up.
        for (const char *col : {"Amount", "TotalAmount", "NetAmount"})
            QCOMPARE(v.decimal(0, col), Decimal::leading(amount));
        QCOMPARE(v.text(0, "RefVNo"), QStringLiteral("CI-3"));
        QCOMPARE(v.integer(0, "RoomID"), s.roomId);
        QCOMPARE(v.integer(0, "RTypeID"), s.ledgerType);
    }

    void saveTakesTheNumberAgainAndRenamesDefaultRemarks()
    {
        // CS-1 is taken before the slip is saved, as if another desk had been quicker. The save is
        // offered number 1 and has to move on to CS-2.
        checkinfx::voucher(*c, "CS-1", s.session, 0, 0);
        slips::Entry e = slipfx::entry(s);
        e.remarks = slips::defaultRemarks(Kind::Advance, "1");
        docs::DocumentStore st = store();
        const docs::Saved saved = testdb::asPress([&] { return slips::saveNew(*c, st, Kind::Advance, e, "1"); });
        QCOMPARE(saved.voucherNo, QStringLiteral("CS-2"));
        // The entry itself is changed: its default text "No. 1" becomes "No. 2". The voucher must
        // hold the same text, and the ledger line that text with the room number added.
        QCOMPARE(e.remarks, QStringLiteral("Cash Receipt Slip No. 2"));
        QCOMPARE(c->scalar("SELECT Remarks FROM Voucher WHERE VoucherID = ?", {saved.voucherId}).toString(), e.remarks);
        QCOMPARE(lines(saved.voucherId).text(0, "Remarks"), QStringLiteral("Cash Receipt Slip No. 2, R#101"));
        // Typed remarks stay as typed.
        slips::Entry typed = slipfx::entry(s);
        // Number 2, offered for this entry, already belongs to the slip saved above, so this save
        // can't keep its number either. Unlike the default text, these remarks must come through
        // unchanged.
        typed.remarks = "paid at the desk";
        QCOMPARE(c->scalar("SELECT Remarks FROM Voucher WHERE VoucherID = ?",
                           {testdb::asPress([&] { return slips::saveNew(*c, st, Kind::Advance, typed, "2"); }).voucherId}).toString(), QStringLiteral("paid at the desk"));
    }

    void refusalsInsideTheTransaction_data()
    {
        QTest::addColumn<QString>("what");
        // The rows all start from an entry that is complete in itself. What is wrong lies in the
        // database or in the chosen receipt type, so it takes a look at the stored data during the
        // save to find it.
        QTest::newRow("stay closed meanwhile") << "closed";
        QTest::newRow("receipt type without an account") << "noAccount";
        QTest::newRow("receipt type deleted on another desk") << "typeGone";
        QTest::newRow("receipt types unreadable") << "unreadable";
    }
    // A refusal says what is wrong with the entry; a database that fails while the receipt type
    // is read (a lost connection, a missing table) is reported as that failure, not as a refusal.
    void refusalsInsideTheTransaction()
    {
        QFETCH(QString, what);
        slips::Entry e = slipfx::entry(s);
        if (what == "closed") {
            // The guard lives until the end of this block, so it covers the direct write and is
            // gone before the save under test begins.
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?", {QDateTime::currentDateTime(), s.checkInId});
        }
        else if (what == "noAccount")
            e.rTypeId = s.noAccountType;
        else if (what == "typeGone") {
            const testdb::FixtureWrite fixture;
            // The delete goes through the second connection, so the connection that saves learns
            // of it only by reading the receipt type again.
            testdb::second()->exec("DELETE FROM ReceiptType WHERE RTypeID = ?", {e.rTypeId});
        }
        else {
            const testdb::FixtureWrite fixture;
            // With the table renamed, reading the receipt type fails as a database error. It must
            // not be taken for a type that no longer exists, which has a message of its own.
            c->exec("ALTER TABLE ReceiptType RENAME TO ReceiptTypeAway");
        }
        docs::DocumentStore st = store();
        QString got;
        try {
            testdb::asPress([&] { return slips::saveNew(*c, st, Kind::Advance, e, "1"); });
        } catch (const docrules::Refused &r) {
            // The two catch blocks keep the outcomes apart: a refusal leaves its own message, a
            // database failure a fixed text. If the save went through, the text would stay empty
            // and match no row.
            got = r.message;
        } catch (const db::Error &) {
            got = QStringLiteral("database error");
        }
        QCOMPARE(got, what == "closed" ? QStringLiteral("Sorry.. This Check In is Checked Out. The Slip can't be Saved...")
                      : what == "noAccount" ? QStringLiteral("The Receipt Type has no Account to Post to. Please Correct the Receipt Type...")
                      : what == "typeGone"  ? QStringLiteral("The Receipt Type of this Slip no longer Exists; it may have been deleted on "
                                                             "another workstation. Nothing has been Saved...")
                                            : QStringLiteral("database error"));
        // Whatever stopped the save, no part of it may remain. Slips are counted by their prefix
        // because the stay's own check-in is a row in the same table.
        QCOMPARE(checkinfx::count(*c, "SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CS-%'"), 0);
        QCOMPARE(checkinfx::count(*c, "SELECT COUNT(*) FROM VoucherDetails"), 0);
    }

    // A slip dated before its stay's check-in day is refused, saved or updated, naming that day:
    // the bill would leave it out while the ledger keeps it. The check-in day itself is taken.
    void notBeforeTheCheckInDay_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("update");
        QTest::addColumn<int>("offset");       // days from the check-in day
        QTest::newRow("advance the day before") << Kind::Advance << false << -1;
        QTest::newRow("advance on the day") << Kind::Advance << false << 0;
        QTest::newRow("refund the day before") << Kind::Refund << false << -1;
        QTest::newRow("advance updated to the day before") << Kind::Advance << true << -1;
        QTest::newRow("refund updated to the day before") << Kind::Refund << true << -1;
    }
    void notBeforeTheCheckInDay()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, update);
        QFETCH(int, offset);
        // The real current date is used here because saveNew takes no date for today. Three days
        // back, both the check-in day and the day before it are in the past, so the rule against
        // future dates can't interfere.
        const QDate checkInDay = QDate::currentDate().addDays(-3);
        {
            const testdb::FixtureWrite fixture;
            // The check-in is stored at 22:30 while an entry has a date without a time. A
            // comparison of moments would put a slip of the same day before the check-in, so the
            // rule has to compare days.
            c->exec("UPDATE Voucher SET VoucherDate = ? WHERE VoucherID = ?", {QDateTime(checkInDay, QTime(22, 30)), s.checkInId});
        }
        slips::Entry e = slipfx::entry(s);
        e.date = checkInDay;
        docs::DocumentStore st = store();
        // For an update the slip is first saved on the check-in day, which is allowed, and its
        // date is moved afterwards. A new slip needs no id, and the 0 is not used.
        const qint64 id = update ? testdb::asPress([&] { return slips::saveNew(*c, st, kind, e, "1"); }).voucherId : 0;
        e.date = checkInDay.addDays(offset);
        QString refused;
        try {
            if (update)
                testdb::asPress([&] { return slips::update(*c, st, kind, id, e); });
            else
                testdb::asPress([&] { return slips::saveNew(*c, st, kind, e, "1"); });
        } catch (const docrules::Refused &r) {
            refused = r.message;
        }
        // The C locale gives English month names on any machine, as in 12-Jun-2026, which is how
        // the message must write the day.
        const QString day = QLocale::c().toString(checkInDay, QStringLiteral("dd-MMM-yyyy"));
        QCOMPARE(refused, offset < 0 ? QStringLiteral("Entry Date Can't Less Than The Check In Date %1...").arg(day) : QString());
        const Recordset v = c->query("SELECT VoucherDate FROM Voucher WHERE VoucherNo LIKE ?", {slips::info(kind).prefix + "-%"});
        // A refused save leaves no voucher and no lines. A refused update leaves the slip as it
        // was first saved, one voucher with two lines, still dated on the check-in day.
        QCOMPARE(v.rowCount(), update || offset >= 0 ? 1 : 0);
        if (update)
            QCOMPARE(v.date(0, "VoucherDate"), checkInDay);
        QCOMPARE(checkinfx::count(*c, "SELECT COUNT(*) FROM VoucherDetails"), update || offset >= 0 ? 2 : 0);
    }

    // The bill sums receipts to the cent: a slip takes its amount at that, or is refused, so that
    // the bill and the ledger agree.
    void amountAtTheBillsDecimals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refused");
        QTest::newRow("cents") << "100.12" << "";
        // A third decimal is refused and not rounded: 100.125 must become neither 100.12 nor
        // 100.13.
        QTest::newRow("a third decimal") << "100.125" << "Amount takes at most 2 decimals.";
        QTest::newRow("negative") << "-5" << "Amount cannot be negative.";
    }
    void amountAtTheBillsDecimals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, refused);
        slips::Entry e = slipfx::entry(s, amount);
        QCOMPARE(refusalOfAdvance(e), refused);
        // An accepted amount has posted its two lines. A refused one must leave the table empty.
        QCOMPARE(checkinfx::count(*c, "SELECT COUNT(*) FROM VoucherDetails"), refused.isEmpty() ? 2 : 0);
        if (refused.isEmpty())
            QCOMPARE(Decimal::fromVariant(c->scalar("SELECT Amount FROM VoucherDetails WHERE DrOrCr = 'Cr'")), Decimal::leading(amount));
    }

    void updateAndSettledSlips()
    {
        slips::Entry e = slipfx::entry(s);
        docs::DocumentStore st = store();
        const qint64 id = testdb::asPress([&] { return slips::saveNew(*c, st, Kind::Advance, e, "1"); }).voucherId;
        // Updating to zero takes both ledger lines away but keeps the voucher, and the update to
        // 700 posts them again under the same id.
        e.amount = "0";
        testdb::asPress([&] { return slips::update(*c, st, Kind::Advance, id, e); });
        QCOMPARE(lines(id).rowCount(), 0);
        e.amount = "700";
        testdb::asPress([&] { return slips::update(*c, st, Kind::Advance, id, e); });
        QCOMPARE(lines(id).rowCount(), 2);
        QVERIFY(!slips::isSettled(*c, id));
        // A check-out takes the slip's receipt-type line into its stay records.
        const qint64 co = checkinfx::voucher(*c, "CO-1", s.session, s.roomId, s.guestId);
        // The cash line is posted first, so the highest detail id of the slip is its receipt type
        // line, the one a check-out refers to.
        const qint64 line = c->scalar("SELECT MAX(VoucherDetailID) FROM VoucherDetails WHERE VoucherID = ?", {id}).toLongLong();
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO VoucherDetails2 (VoucherID, GuestID, Type, RefVoucherID, VoucherDetailID) VALUES (?, ?, 1, ?, ?)",
                    {co, s.guestId, id, line});
        }
        // The row in VoucherDetails2 is all that changed since isSettled answered no; the slip's
        // own voucher and lines were not touched.
        QVERIFY(slips::isSettled(*c, id));
        e.amount = "900";
        QVERIFY_THROWS_EXCEPTION(docrules::Refused, testdb::asPress([&] { return slips::update(*c, st, Kind::Advance, id, e); }));
        QVERIFY_THROWS_EXCEPTION(docrules::Refused, testdb::asPress([&] { return slips::remove(*c, st, id); }));
        // The refused update asked for 900 and the refused removal for no slip at all. The lines
        // must still be there at 700.
        QCOMPARE(lines(id).decimal(0, "Amount"), Decimal(700));
    }

    // A slip is read by what it posted: after the configuration names another cash account an
    // update keeps its cash line on the account it posted to, and both prints leave that line out.
    void cashLineAsPosted_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("updated");
        QTest::newRow("advance") << Kind::Advance << QStringList{"110001 Dr 700", "120001 Cr 700"};
        QTest::newRow("refund") << Kind::Refund << QStringList{"110001 Cr 700", "120001 Dr 700"};
    }
    void cashLineAsPosted()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, updated);
        slips::Entry e = slipfx::entry(s, "1000");
        docs::DocumentStore st = store();
        const qint64 id = testdb::asPress([&] { return slips::saveNew(*c, st, kind, e, "1"); }).voucherId;
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, Discontinue) "
                    "VALUES (110006, 'Front Till', 'ASSETS', 'Detail', 110000, 0)");
        }
        // The cash account changes after the slip was saved, so the configuration says 110006
        // while the slip's line stands on 110001. Code that looked for the cash line by the
        // current setting would miss it: a print would show two rows, and an update would post to
        // 110006.
        gCash = 110006;
        for (int style : {0, 1}) {
            const Recordset rows = slips::printRows(*c, style, id, "x");
            QCOMPARE(rows.rowCount(), 1);
            QCOMPARE(rows.integer(0, "AccountNo"), qint64(120001));
        }
        // The lines are read at the time of the call, so after the update this gives the new
        // amount, still on the old cash account.
        auto posted = [&] {
            const Recordset l = lines(id);
            QStringList got;
            for (int r = 0; r < l.rowCount(); ++r)
                got << QStringLiteral("%1 %2 %3").arg(l.integer(r, "AccountNo")).arg(l.text(r, "DrOrCr"), l.decimal(r, "Amount").toString());
            return got;
        };
        e.amount = "700";
        testdb::asPress([&] { return slips::update(*c, st, kind, id, e); });
        QCOMPARE(posted(), updated);
    }

    void printRows_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("cashType");
        QTest::addColumn<QString>("side");     // of the one row; empty: no row
        QTest::newRow("advance slip print") << Kind::Advance << 0 << false << "Cr";
        QTest::newRow("refund slip print") << Kind::Refund << 0 << false << "Dr";
        // This receipt type posts to the cash account as well, so both lines of the slip are on
        // cash. The print leaves cash lines out, and no row is left.
        QTest::newRow("receipt type on the cash account") << Kind::Advance << 0 << true << "";
        QTest::newRow("advance voucher print") << Kind::Advance << 1 << false << "Cr";
        QTest::newRow("refund voucher print") << Kind::Refund << 1 << false << "Dr";
    }
    void printRows()
    {
        QFETCH(Kind, kind);
        QFETCH(int, style);
        QFETCH(bool, cashType);
        QFETCH(QString, side);
        {
            const testdb::FixtureWrite fixture;
            // The detail text of the voucher print includes the guest's company, so one is needed
            // here for that text to come out whole.
            c->exec("UPDATE Guest SET CompanyName = 'Indus Traders' WHERE GuestID = ?", {s.guestId});
        }
        slips::Entry e = slipfx::entry(s, "500");
        if (cashType)
            e.rTypeId = s.cashType;
        docs::DocumentStore st = store();
        const qint64 id = testdb::asPress([&] { return slips::saveNew(*c, st, kind, e, "1"); }).voucherId;
        // The apostrophes would end a quoted SQL text early if the title were pasted into the
        // query. The voucher print must give the title back unchanged.
        const Recordset rows = slips::printRows(*c, style, id, "O'Neil's Inn");
        QCOMPARE(rows.rowCount(), side.isEmpty() ? 0 : 1);
        if (side.isEmpty())
            return;
        QCOMPARE(rows.integer(0, "AccountNo"), qint64(120001));
        // The two styles have different columns. Style 0 has its amount and names checked and ends
        // here; the side of the line is compared in style 1 alone.
        if (style == 0) {
            QCOMPARE(rows.columnCount(), 14);
            QCOMPARE(rows.decimal(0, "Amount"), Decimal(500));
            QCOMPARE(rows.text(0, "GuestName"), QStringLiteral("Saleem - Karim Bux"));
            QCOMPARE(rows.text(0, "RTypeName"), QStringLiteral("Guest Receipts"));
            return;
        }
        // Names and order are both compared, so a column that is added, renamed or moved fails
        // here.
        QCOMPARE(rows.columns(), (QStringList{"SessionTitle", "BusinessUnitTitle", "VoucherDate", "VoucherNo", "MasterRemarks",
                                              "AccountNo", "AccountTitle", "DrOrCr", "ActualAmount", "DetailRemarks", "CompanyLogo"}));
        QCOMPARE(rows.text(0, "DrOrCr"), side);
        QCOMPARE(rows.text(0, "BusinessUnitTitle"), QStringLiteral("O'Neil's Inn"));
        QCOMPARE(rows.text(0, "DetailRemarks"),
                 QStringLiteral("Guest: %1- Saleem - Karim Bux\r\nCompany: Indus Traders\r\n Room No: 101, Room Rent: 2500.00, "
                                "Type: Guest Receipts").arg(s.guestId));
        // A missing part leaves no detail text.
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Guest SET CompanyName = NULL");
        }
        QVERIFY(slips::printRows(*c, 1, id, "x").isNull(0, "DetailRemarks"));
    }
};

MARLO_DB_TEST_MAIN(TestSlipRules)
#include "tst_slips_rules.moc"

// The check-out's rules without its window, on both engines: the day count and the bill, the
// documents a bill settles, the checks, the save with its postings and the stay it closes, two
// desks on one stay, update and delete that reopen the right stay, and the rows of the prints.
#include "checkoutfixture.h"

#include "db.h"
#include "documentrules.h"
#include "documents.h"
#include "stays.h"
#include "testdb.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

using namespace checkoutfx;

namespace {

// The wording is compared in full with the message of db::RowChanged in
// changedSinceShownIsRefused, so a change to the text shown at the desk has to be made here too.
const QString kChanged = QStringLiteral("This record was changed on another workstation after you opened it. "
                                        "It is shown now as it was saved there; please make your change again.");

// The C locale keeps the month in English on a machine of another language: the 13th of December
// reads "13-Dec-" and the year, the form the refusals use.
QString dayText(const QDate &d) { return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")); }

// One string for a row, such as "CS-3 10 1500": number, two-digit day, amount. The list's order is
// kept, so comparing two results checks the order of the rows as well as their content. Month and
// year are not part of it.
QStringList rowsOf(const QList<checkout::Linked> &rows)
{
    QStringList out;
    for (const checkout::Linked &l : rows)
        out << QStringLiteral("%1 %2 %3").arg(l.voucherNo, l.date.toString(QStringLiteral("dd")), l.amount.toString());
    return out;
}

} // namespace

// Each test starts from the database and the open stay that init makes, adds documents with slip
// and invoice, and lets entry() gather what the window would hold. That entry then goes through
// saveNew, update or remove inside testdb::asPress, and the test reads the tables back with its
// own SQL. Tests named with _data supply the rows that QFETCH reads in their namesake. Within a
// test the order matters: an entry is a picture of the stay at the moment it was taken, so
// documents must exist before it.
class TestCheckOutRules : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    // The open stay CI-7, checked in on the 10th at 23:00 at a rent of 1000. Tests that need a
    // variation change a copy of it and leave this one as init made it.
    Stay s;

    // Built anew in each test because init points c at that test's connection. The 1 sets this
    // desk apart from the second one in twoDesksOnOneStay, which passes 2.
    docs::DocumentStore store() { return docs::DocumentStore(*c, s.session, 1); }
    // Returns the first value of the query, whatever it is: mostly a COUNT, but
    // linkedDocumentsOfTheStay reads a row's key through it.
    qint64 count(const QString &sql, const QVariantList &binds = {}) { return checkinfx::count(*c, sql, binds); }
    // A stay is open while its CheckOutDate is null. An id without a row also counts 0 and so
    // reads as not open; a test that expects false learns nothing about whether the row still
    // exists.
    bool stayOpen(qint64 id) { return count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ? AND CheckOutDate IS NULL", {id}) == 1; }

    // The entry the window holds after the lookup of CI-7 (its open stay, or the stay `stayId`),
    // checked out at `out`; `editing` the check-out being edited.
    checkout::Entry entry(const QDateTime &out, const QString &misc = QStringLiteral("0"), qint64 stayId = 0, qint64 editing = 0)
    {
        // Without a stayId the newest open CI-7 is taken, which is how billEqualsItsPostings gets
        // the current round's guest. A stay that is already closed is not found this way, and MAX
        // over no rows is NULL, which becomes 0; tests that look at a closed stay, or at one of
        // two open ones, pass its key.
        const qint64 open = stayId ? stayId
                                   : c->scalar("SELECT MAX(VoucherID) FROM Voucher WHERE VoucherNo = 'CI-7' AND CheckOutDate IS NULL")
                                         .toLongLong();
        return checkoutfx::entry(*c, open, out, QStringLiteral("Saleem"), Decimal::leading(misc), editing);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no case sees
    // another's vouchers and the first check-out can be number 1 each time. The connection stays
    // owned by testdb; c only points to it.
    void init()
    {
        c = &testdb::fresh();
        s = stay(*c);
    }

    // The two rules side by side. By 24 hours the count is the number of midnights passed, by 12
    // hours it is the clock hours divided by 12 and rounded to two decimals; neither goes below 1.
    void dayCount_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QDateTime>("in");
        QTest::addColumn<QDateTime>("out");
        QTest::addColumn<QString>("days");
        const int h24 = checkout::TwentyFourHours, h12 = checkout::TwelveHours;
        // Two hours, but one midnight between them, so one day.
        QTest::newRow("24 h: 23:00 to 01:00 next day") << h24 << dec(10, 23) << dec(11, 1) << "1";
        QTest::newRow("24 h: same day") << h24 << dec(10, 9) << dec(10, 18) << "1";
        // The dates lie two days backwards; the lower limit of 1 applies in place of a negative
        // count.
        QTest::newRow("24 h: out before in") << h24 << dec(10, 9) << dec(8, 9) << "1";
        QTest::newRow("24 h: three nights") << h24 << dec(10, 23) << dec(13, 8) << "3";
        QTest::newRow("12 h: 11 hours") << h12 << dec(10, 8) << dec(10, 19) << "1";
        QTest::newRow("12 h: 12 hours") << h12 << dec(10, 8) << dec(10, 20) << "1";
        // 13 / 12 = 1.0833, kept as 1.08. The row above shows that exactly 12 hours is still one
        // day.
        QTest::newRow("12 h: 13 hours") << h12 << dec(10, 8) << dec(10, 21) << "1.08";
        QTest::newRow("12 h: 18 hours") << h12 << dec(10, 8) << dec(11, 2) << "1.5";
        QTest::newRow("12 h: 24 hours") << h12 << dec(10, 23) << dec(11, 23) << "2";
        QTest::newRow("12 h: 30 hours") << h12 << dec(10, 23) << dec(12, 5) << "2.5";
        // 34 / 12 = 2.8333, kept as 2.83. printRows uses the same span and bills 2.83 days.
        QTest::newRow("12 h: 34 hours") << h12 << dec(10, 23) << dec(12, 9) << "2.83";
        // Only 12 hours and 2 minutes pass, but the hour goes from 10 to 23, and 13 / 12 = 1.08.
        // Elapsed time cut to whole hours would give 12 and a count of 1.
        QTest::newRow("12 h: whole hours, 10:59 to 23:01") << h12 << dec(10, 10, 59) << dec(10, 23, 1) << "1.08";
        // With a type that is neither of the two the dates are not looked at: four days apart
        // still counts 1.
        QTest::newRow("no stay type") << -1 << dec(10, 8) << dec(14, 8) << "1";
    }
    void dayCount()
    {
        QFETCH(int, type);
        QFETCH(QDateTime, in);
        QFETCH(QDateTime, out);
        QFETCH(QString, days);
        // Compared as text, so the form is checked too: 2 must not come out as 2.00, nor 1.5 as
        // 1.50.
        QCOMPARE(checkout::dayCount(type, in, out).toString(), days);
    }

    // All rows use the 12-hour rule from the 10th at 23:00. Out on the 11th at 17:00 is 18 hours,
    // so 1.5 days; out on the 12th at 05:00 is 30 hours, so 2.5.
    void bill_data()
    {
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QDateTime>("out");
        QTest::addColumn<QString>("misc");
        QTest::addColumn<QStringList>("expected");   // days, room, total, balance
        // 1005 x 1.5 = 1507.5 becomes 1508. The balance takes off the 500 received and adds the
        // 200 refunded: 1508 - 500 + 200 = 1208.
        QTest::newRow("1005 x 1.5") << "1005" << dec(11, 17) << "0" << QStringList{"1.5", "1508", "1508", "1208"};
        // 1003 x 1.5 = 1504.5 becomes 1504, not 1505: a half goes to the even neighbour. Together
        // with the row above this tells the rule from rounding halves up, which would pass the
        // first row alone.
        QTest::newRow("1003 x 1.5") << "1003" << dec(11, 17) << "0" << QStringList{"1.5", "1504", "1504", "1204"};
        // Only the room charge is rounded to a whole amount. The misc charge keeps its half: 2500
        // + 99.5 = 2599.5, and less 500 plus 200 is 2299.5.
        QTest::newRow("1000 x 2.5 and misc") << "1000" << dec(12, 5) << "99.5" << QStringList{"2.5", "2500", "2599.5", "2299.5"};
        QTest::newRow("misc only, before any lookup") << "0" << dec(10, 23) << "100" << QStringList{"1", "0", "100", "100"};
    }
    void bill()
    {
        QFETCH(QString, rent);
        QFETCH(QDateTime, out);
        QFETCH(QString, misc);
        QFETCH(QStringList, expected);
        // A rent of 0 stands for the window before a stay is looked up, when there are no receipts
        // or refunds either; the balance is then the misc charge by itself.
        const bool lookedUp = rent != "0";
        // After the rent come services, misc charges, receipts and refunds, in that order.
        // Services are 0 here; their share in the total is checked where invoices exist.
        const checkout::Bill b = checkout::computeBill(checkout::TwelveHours, dec(10, 23), out, Decimal::leading(rent), 0,
                                                       Decimal::leading(misc), lookedUp ? 500 : 0, lookedUp ? 200 : 0);
        QCOMPARE((QStringList{b.days.toString(), b.roomCharges.toString(), b.total.toString(), b.balance.toString()}), expected);
        // A typed room charge moves the total and balance only; the next recomputation replaces it.
        const checkout::Bill typed = checkout::withRoomCharges(b, 5000);
        // In the row with misc 99.5 the typed 5000 gives a total of 5099.5 and a balance of 5099.5
        // - 500 + 200 = 4799.5, while the days stay at 2.5.
        QCOMPARE(typed.days, b.days);
        QCOMPARE(typed.total, Decimal(5000) + Decimal::leading(misc));
        QCOMPARE(typed.balance, (typed.total - b.receipts + b.refunds).rounded(2));
    }

    // A document belongs to the stay through its guest and its check-in number, and in this test
    // its date decides nothing. The rows come back by date; on the 12th CS-12 stands before CS-9,
    // so the numbers are not sorted by their numeric value.
    void linkedDocumentsOfTheStay()
    {
        const int y = QDate::currentDate().year();
        slip(*c, s, "CS-3", QDate(y, 12, 10), "1500");
        slip(*c, s, "CS-12", QDate(y, 12, 12), "700");
        slip(*c, s, "CS-9", QDate(y, 12, 12), "300");
        slip(*c, s, "CS-14", QDate(y, 12, 13), "900");                // after the check-out day: still the stay's
        slip(*c, s, "CS-2", QDate(y, 12, 9), "100");                  // before the check-in day: the stay's too
        slip(*c, s, "CS-5", QDate(y, 12, 11), "400", s.otherGuest);   // another guest on the stay
        slip(*c, s, "CS-6", QDate(y, 12, 11), "400", 0, "CI-8");      // another stay
        slip(*c, s, "RF-4", QDate(y, 12, 11), "250");
        // Net 1000, of which 200 was paid in cash, leaves 800 to bill. The 50 does not lower that:
        // it shows up in the sale that the invoice books, 1050 in servicesAreBilledOnce.
        invoice(*c, s, "SI-2", QDate(y, 12, 11), "1000", "200", "50");
        invoice(*c, s, "SI-3", QDate(y, 12, 11), "600", "600");        // paid wholly in cash
        // The last argument is the check-out being edited, whose own settled documents still count
        // as available. 0 means a new one.
        const checkout::LinkedSet l = checkout::linkedDocuments(*c, s.checkInId, 0);
        QCOMPARE(rowsOf(l.receipts), (QStringList{"CS-2 09 100", "CS-3 10 1500", "CS-12 12 700", "CS-9 12 300", "CS-14 13 900"}));
        QCOMPARE(rowsOf(l.services), QStringList{"SI-2 11 800"});
        QCOMPARE(rowsOf(l.refunds), QStringList{"RF-4 11 250"});
        QCOMPARE(l.receipts.first().remarks, QStringLiteral("Guest Receipts"));
        // The invoice stands on its party line.
        QCOMPARE(l.services.first().voucherDetailId,
                 count("SELECT VoucherDetailID FROM VoucherDetails WHERE Remarks = 'party SI-2'"));
        // The save credits this account with the 800, as saveEndToEnd shows, so the row has to
        // bring it along.
        QCOMPARE(l.services.first().partyAccount, qint64(130001));
    }

    // A check-out dated before its stay's check-in day, or before the day of one of the stay's
    // advances, refunds or services invoices (also one paid wholly in cash, which the bill does not
    // show), is refused naming that day, new or updated; nothing changes.
    void datedWithinItsStay_data()
    {
        QTest::addColumn<QDateTime>("checkIn");
        QTest::addColumn<QString>("document");     // on the 13th; "": none
        QTest::addColumn<QDateTime>("out");
        QTest::addColumn<bool>("update");          // of a check-out saved on the 14th
        QTest::addColumn<QString>("refused");      // "": saved
        const QString beforeCheckIn = QStringLiteral("Entry Date Can't Less Than The Check In Date %1...");
        const QString beforeDocument = QStringLiteral("Entry Date Can't Less Than The Date of its Advances, Refunds or Services Entries %1...");
        const QString the13th = dayText(dec(13).date());
        // Both limits are broken here, by the check-in and by an advance on the 13th. The expected
        // text is the check-in's, so that check comes first.
        QTest::newRow("the day before the check-in") << dec(13, 10) << "CS-3" << dec(12, 12) << false << beforeCheckIn.arg(the13th);
        // Out at 09:00 on the day of a 10:00 check-in is accepted: days are compared, not times.
        QTest::newRow("the check-in's day") << dec(13, 10) << "" << dec(13, 9) << false << "";
        QTest::newRow("the day before an advance") << dec(11, 10) << "CS-3" << dec(12, 12) << false << beforeDocument.arg(the13th);
        QTest::newRow("the day before a refund") << dec(11, 10) << "RF-3" << dec(12, 12) << false << beforeDocument.arg(the13th);
        QTest::newRow("the day before a services invoice") << dec(11, 10) << "SI-3" << dec(12, 12) << false << beforeDocument.arg(the13th);
        // SI-4 is the number the test pays wholly in cash. With nothing left to bill it is missing
        // from the linked services, so this date limit cannot be taken from the rows the bill
        // shows.
        QTest::newRow("the day before an invoice paid in cash") << dec(11, 10) << "SI-4" << dec(12, 12) << false
                                                                << beforeDocument.arg(the13th);
        // Midnight is the earliest moment of the advance's day and is still accepted.
        QTest::newRow("an advance's day") << dec(11, 10) << "CS-3" << dec(13, 0) << false << "";
        QTest::newRow("updated to the day before the check-in") << dec(13, 10) << "" << dec(12, 12) << true << beforeCheckIn.arg(the13th);
        QTest::newRow("updated to the day before an advance") << dec(11, 10) << "CS-3" << dec(12, 12) << true << beforeDocument.arg(the13th);
        QTest::newRow("updated to an advance's day") << dec(11, 10) << "CS-3" << dec(13, 8) << true << "";
    }
    void datedWithinItsStay()
    {
        QFETCH(QDateTime, checkIn);
        QFETCH(QString, document);
        QFETCH(QDateTime, out);
        QFETCH(bool, update);
        QFETCH(QString, refused);
        {
            const testdb::FixtureWrite fixture;
            // Moves the check-in to the row's time before any document or entry is made. The
            // guard's block ends with this write and is over before the fixture helpers and the
            // rules run.
            c->exec("UPDATE Voucher SET VoucherDate = ? WHERE VoucherID = ?", {checkIn, s.checkInId});
        }
        const QDate the13th = dec(13).date();
        if (document.startsWith("SI-"))
            invoice(*c, s, document, the13th, "600", document == "SI-4" ? "600" : "0");
        else if (!document.isEmpty())
            slip(*c, s, document, the13th, "1000");
        {
            const testdb::FixtureWrite fixture;
            // On an advance, refund or invoice CheckOutDate holds the check-in time of its stay.
            // On the stay itself the same column holds the time it was closed, which is what the
            // end of this test reads.
            c->exec("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherNo = ?", {checkIn, document});   // as the windows store them
        }
        docs::DocumentStore st = store();
        qint64 saved = 0;
        if (update) {
            // The 14th lies after every date used in the rows, so this first save is accepted and
            // the update under test starts from a valid check-out.
            checkout::Entry first = entry(dec(14, 9));
            saved = testdb::asPress([&] { return checkout::saveNew(*c, st, first, "1"); }).voucherId;
        }
        // The stay is passed by key because after the first save it is closed and the lookup of an
        // open CI-7 would not find it. The saved id tells the entry which check-out is being
        // edited.
        checkout::Entry e = entry(out, "0", s.checkInId, saved);
        QString got;
        try {
            if (update)
                testdb::asPress([&] { return checkout::update(*c, st, saved, e); });
            else
                testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });
        } catch (const docrules::Refused &r) {
            got = r.message;
        }
        // Empty on both sides when the save went through; otherwise the whole message, with the
        // day in it, has to match.
        QCOMPARE(got, refused);
        // A refusal thrown from inside the save must not leave its transaction open, or the next
        // press on this connection would run in it.
        QVERIFY(!c->inTransaction());
        const Recordset co = c->query("SELECT VoucherDate FROM Voucher WHERE VoucherNo LIKE 'CO-%'");
        // An update has its one check-out whether it was accepted or not; a refused new one must
        // leave none.
        QCOMPARE(co.rowCount(), update || refused.isEmpty() ? 1 : 0);
        if (update)
            QCOMPARE(co.dateTime(0, "VoucherDate"), refused.isEmpty() ? out : dec(14, 9));
        // Three outcomes: closed at the new time when accepted, still closed on the 14th at 09:00
        // when an update was refused, and still open when a new check-out was refused.
        const QVariant closedAt = c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {s.checkInId});
        if (update || refused.isEmpty())
            QCOMPARE(db::toDateTime(closedAt), refused.isEmpty() ? out : dec(14, 9));
        else
            QVERIFY(closedAt.isNull());
    }

    // One guest's two stays of one number (check-in numbers start again each session): each bill
    // takes the documents of its own stay, by the check-in time they stored or, stored without it,
    // by their date; each once, and never a slip another check-out settled.
    void twoStaysOfOneNumberBillTheirOwn_data()
    {
        QTest::addColumn<bool>("stamped");
        QTest::newRow("stored with the stay's check-in time") << true;
        QTest::newRow("stored without it") << false;
    }
    // Guest and check-in number are the same for both stays, so neither can tell their documents
    // apart. The stamped case leaves the stored time as the only difference, the other case the
    // dates.
    void twoStaysOfOneNumberBillTheirOwn()
    {
        QFETCH(bool, stamped);
        // The older session's CI-7 of the same guest, in room 102, still open.
        Stay older = s;
        older.session = checkinfx::otherSession(*c);
        older.roomId = checkinfx::room(*c, QStringLiteral("102"), QStringLiteral("1000"));
        older.checkIn = dec(9, 10);
        older.checkInId = checkIn(*c, "CI-7", older.session, older.roomId, s.guestId, older.checkIn);
        // Stamped, the older stay's documents share the newer one's days; else their date tells.
        const QDate olderDay = stamped ? dec(11).date() : dec(9).date();
        QList<qint64> ofOlder{slip(*c, older, "CS-1", olderDay, "1000"), slip(*c, older, "RF-1", olderDay, "50"),
                              invoice(*c, older, "SI-1", olderDay, "200")};
        // On the 11th both stays are running. Unstamped, this advance still has to go to the newer
        // stay, which began on the 10th, while the papers of the 9th fall before it and go to the
        // older one.
        const qint64 newerAdvance = slip(*c, s, "CS-2", dec(11).date(), "300");
        if (stamped) {
            const testdb::FixtureWrite fixture;
            for (qint64 id : ofOlder)
                c->exec("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?", {older.checkIn, id});
            c->exec("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?", {s.checkIn, newerAdvance});
        }
        // Both entries are taken before either is saved, so neither lookup is helped by documents
        // the other has already settled.
        checkout::Entry newer = entry(dec(12, 9), "0", s.checkInId), old = entry(dec(12, 9), "0", older.checkInId);
        QCOMPARE(rowsOf(newer.linked.receipts), QStringList{"CS-2 11 300"});
        QVERIFY(newer.linked.services.isEmpty() && newer.linked.refunds.isEmpty());
        const QString day = olderDay.toString("dd");
        QCOMPARE(rowsOf(old.linked.receipts), QStringList{"CS-1 " + day + " 1000"});
        QCOMPARE(rowsOf(old.linked.refunds), QStringList{"RF-1 " + day + " 50"});
        QCOMPARE(rowsOf(old.linked.services), QStringList{"SI-1 " + day + " 200"});
        docs::DocumentStore st = store();
        testdb::asPress([&] { return checkout::saveNew(*c, st, newer, "1"); });
        testdb::asPress([&] { return checkout::saveNew(*c, st, old, "2"); });
        // A check-out keeps the total of its receipts in Discount: 300 for the newer stay, 1000
        // for the older.
        QCOMPARE(c->scalar("SELECT Discount FROM Voucher WHERE VoucherNo = 'CO-1'").toString().toDouble(), 300.0);
        QCOMPARE(c->scalar("SELECT Discount FROM Voucher WHERE VoucherNo = 'CO-2'").toString().toDouble(), 1000.0);
        // One link for the newer stay and three for the older. The next line counts them without
        // repeats and also gets 4, so no document was settled twice.
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails2 WHERE RefVoucherID IS NOT NULL"), 4);
        QCOMPARE(count("SELECT COUNT(DISTINCT RefVoucherID) FROM VoucherDetails2 WHERE RefVoucherID IS NOT NULL"), 4);

        // A slip a stored check-out already settled is left out of another bill of its stay.
        {
            const testdb::FixtureWrite fixture;
            // Puts the newer stay back to open and removes the links of CO-1, so that its advance
            // is free again before another check-out claims it.
            c->exec("UPDATE Voucher SET CheckOutDate = NULL WHERE VoucherID = ?", {s.checkInId});
            c->exec("DELETE FROM VoucherDetails2 WHERE VoucherID = (SELECT VoucherID FROM Voucher WHERE VoucherNo = 'CO-1')");
        }
        // This check-out names neither a guest nor a check-in number. The link row added next is
        // all that marks the advance as settled, so the lookup has to go by the link and not by
        // the check-out's stay.
        const qint64 stray = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate) VALUES ('CO-9', ?, ?)",
                                                                               {s.session, dec(12, 9)}, "VoucherID"); });
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO VoucherDetails2 (VoucherID, GuestID, Type, RefVoucherID, VoucherDetailID) "
                    "SELECT ?, ?, 1, VoucherID, VoucherDetailID FROM VoucherDetails WHERE VoucherID = ? AND DrOrCr = 'Cr'",
                    {stray, s.guestId, newerAdvance});
        }
        // CS-2 still matches by guest, number and date, and appeared in the first entry above; its
        // link to CO-9 is what keeps it out now.
        QVERIFY(entry(dec(12, 9), "0", s.checkInId).linked.receipts.isEmpty());
    }

    // An earlier database may hold a line's side in another case or with trailing blanks; the bill
    // reads it as the ledger does.
    void sideReadAsTheLedger_data()
    {
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("debit");
        QTest::newRow("upper case") << "CR" << "DR";
        QTest::newRow("lower case") << "cr" << "dr";
        QTest::newRow("trailing blank") << "Cr " << "Dr ";
    }
    // The odd spelling is written twice: on the lines the bill reads, before the entry is taken,
    // and on the check-out's own lines, before the print reads them.
    void sideReadAsTheLedger()
    {
        QFETCH(QString, credit);
        QFETCH(QString, debit);
        const qint64 cs = slip(*c, s, "CS-3", dec(11).date(), "1500");
        const qint64 si = invoice(*c, s, "SI-2", dec(11).date(), "400");
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE VoucherDetails SET DrOrCr = ? WHERE VoucherID = ? AND DrOrCr = 'Cr'", {credit, cs});
            c->exec("UPDATE VoucherDetails SET DrOrCr = ? WHERE VoucherID = ? AND DrOrCr = 'Dr'", {debit, si});
        }
        checkout::Entry e = entry(dec(12, 9));
        QCOMPARE(rowsOf(e.linked.receipts), QStringList{"CS-3 11 1500"});
        QCOMPARE(rowsOf(e.linked.services), QStringList{"SI-2 11 400"});
        docs::DocumentStore st = store();
        const qint64 id = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); }).voucherId;
        // Print style 1 ("B"): the debit lines off cash, however their side is written.
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE VoucherDetails SET DrOrCr = ? WHERE VoucherID = ? AND DrOrCr = 'Dr'", {debit, id});
        }
        // Two debits, the room charge and the 400 of services. Neither is on 110001, passed here
        // as the cash account, so both are printed.
        QCOMPARE(checkout::voucherRows(*c, 1, id, 110001, "x").rowCount(), 2);
    }

    // The stay and its documents are read again inside the save, the stay held: one changed on
    // another desk since the window showed it refuses the save, new or updated, and nothing changes.
    void changedSinceShownIsRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("update");
        // Eight changes for a new check-out and the same eight for an update. The row "nothing" is
        // the control: the same steps without a change must save.
        for (bool update : {false, true}) {
            const char *kind = update ? "update: " : "new: ";
            for (const char *change : {"nothing", "invoice updated", "invoice deleted", "advance updated", "advance deleted",
                                       "refund added", "rent", "check-in time"})
                QTest::addRow("%s%s", kind, change) << QString::fromLatin1(change) << update;
        }
    }
    // The entry is taken first, the database is changed behind it, and then the old entry is
    // saved. A changed stay is reported with db::RowChanged, not with the docrules::Refused that
    // the other rules throw.
    void changedSinceShownIsRefused()
    {
        QFETCH(QString, change);
        QFETCH(bool, update);
        const qint64 si = invoice(*c, s, "SI-2", dec(11).date(), "330", "50");
        const qint64 cs = slip(*c, s, "CS-3", dec(11).date(), "1000");
        slip(*c, s, "RF-4", dec(11).date(), "100");
        docs::DocumentStore st = store();
        qint64 saved = 0;
        if (update) {   // a check-out of another stay, edited to close this one
            // The first check-out closes CI-8, of another guest, and settles no documents. That
            // way the updated check-out has a stay to leave, and CI-7 and its three documents are
            // still free.
            const qint64 other = checkIn(*c, "CI-8", s.session, s.roomId, s.otherGuest, dec(11, 8));
            checkout::Entry first = entry(dec(12, 9), "0", other);
            saved = testdb::asPress([&] { return checkout::saveNew(*c, st, first, "1"); }).voucherId;
        }
        checkout::Entry e = entry(dec(12, 9), "0", s.checkInId);
        // 330 net less 50 in cash. The change to 305 further down would make this 255.
        QCOMPARE(e.bill.services, Decimal(280));
        {
            const testdb::FixtureWrite fixture;
            if (change == "invoice updated")
                c->exec("UPDATE Voucher SET NetAmount = 305 WHERE VoucherID = ?", {si});
            // The lines go before the voucher they belong to, so that no line is left pointing to
            // a missing voucher.
            if (change == "invoice deleted" || change == "advance deleted")
                for (const char *table : {"VoucherDetails", "Voucher"})
                    c->exec(QStringLiteral("DELETE FROM %1 WHERE VoucherID = ?").arg(table), {change == "invoice deleted" ? si : cs});
            if (change == "advance updated")
                c->exec("UPDATE VoucherDetails SET Amount = 900 WHERE VoucherID = ?", {cs});
        }
        if (change == "refund added")
            slip(*c, s, "RF-5", dec(12).date(), "20");
        {
            const testdb::FixtureWrite fixture;
            if (change == "rent")
                c->exec("UPDATE Voucher SET RoomRent = 1200 WHERE VoucherID = ?", {s.checkInId});
            // Two hours earlier on the same day. The stay passes the same two midnights, so the
            // bill would come out the same; the save is refused all the same because the stay is
            // not the one shown.
            if (change == "check-in time")
                c->exec("UPDATE Voucher SET VoucherDate = ? WHERE VoucherID = ?", {dec(10, 21), s.checkInId});
        }
        QString got;
        try {
            if (update)
                testdb::asPress([&] { return checkout::update(*c, st, saved, e); });
            else
                testdb::asPress([&] { return checkout::saveNew(*c, st, e, update ? "2" : "1"); });
        } catch (const db::RowChanged &r) {
            got = r.message();
        }
        const bool refused = change != "nothing";
        QCOMPARE(got, refused ? kChanged : QString());
        QVERIFY(!c->inTransaction());
        QCOMPARE(stayOpen(s.checkInId), refused);
        // An advance, an invoice and a refund make three links when nothing changed. After a
        // refusal there must be none, since the earlier check-out in the update rows settled no
        // document.
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails2 WHERE RefVoucherID IS NOT NULL"), refused ? 0 : 3);
        // The check-in number is part of the condition because in the update rows a check-out of
        // CI-8 exists from the start and would be counted too.
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CO-%' AND RefVNo = 'CI-7'"), refused ? 0 : 1);
        // Looked up again, the stay as it now is saves.
        if (refused) {
            // A fresh entry takes in the change. Number 1 can be used again for a new check-out,
            // as the refused attempt left no voucher behind.
            e = entry(dec(12, 9), "0", s.checkInId);
            if (update)
                testdb::asPress([&] { return checkout::update(*c, st, saved, e); });
            else
                testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });
            QVERIFY(!stayOpen(s.checkInId));
        }
    }

    // Follows one check-out through everything it writes: its own voucher, the postings, the links
    // to the settled documents and the stamp on the stay. Then it is read back, updated with a
    // typed charge and looked up again.
    void saveEndToEnd()
    {
        const int y = QDate::currentDate().year();
        const qint64 cs = slip(*c, s, "CS-3", QDate(y, 12, 10), "1500");
        const qint64 si = invoice(*c, s, "SI-2", QDate(y, 12, 11), "1000", "200", "50");
        const qint64 rf = slip(*c, s, "RF-4", QDate(y, 12, 11), "250");
        checkout::Entry e = entry(dec(12, 9), "120");
        QCOMPARE(e.bill.days.toString(), QStringLiteral("2"));
        docs::DocumentStore st = store();
        const docs::Saved saved = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });
        QCOMPARE(saved.voucherNo, QStringLiteral("CO-1"));
        QCOMPARE(e.remarks, checkout::defaultRemarks("1"));

        const Recordset v = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {saved.voucherId});
        QCOMPARE(v.dateTime(0, "VoucherDate"), dec(12, 9));
        // The check-out carries its own time in VoucherDate and the stay's check-in time in
        // CheckOutDate, the reverse of what the name suggests.
        QCOMPARE(v.dateTime(0, "CheckOutDate"), s.checkIn);
        QCOMPARE(v.text(0, "RefVNo"), QStringLiteral("CI-7"));
        QCOMPARE(v.integer(0, "BankAccountID"), 130001);
        QCOMPARE(v.integer(0, "StayType"), 1);
        QStringList figures;
        for (const char *col : {"Days", "RoomCharges", "Expense", "MiscCharges", "TotalAmount", "Discount", "NetAmount", "RoomRent",
                                "NoOfPerson"})
            figures << v.decimal(0, col).toString();
        // 2 days x 1000 = 2000, services 800 in Expense and misc 120 make 2920. Receipts of 1500
        // stand in Discount and the refund of 250 in NetAmount, so those two names cannot be read
        // literally on a check-out.
        QCOMPARE(figures, (QStringList{"2", "2000", "800", "120", "2920", "1500", "250", "1000", "2"}));

        // Ordered by key to get the lines in the order they were written, which the expected list
        // relies on.
        const Recordset l = c->query("SELECT AccountNo, DrOrCr, Amount, Remarks FROM VoucherDetails WHERE VoucherID = ? "
                                     "ORDER BY VoucherDetailID", {saved.voucherId});
        QStringList got;
        Decimal dr, cr;
        for (int r = 0; r < l.rowCount(); ++r) {
            got << QStringLiteral("%1 %2 %3 %4").arg(l.integer(r, "AccountNo")).arg(l.text(r, "DrOrCr"),
                                                       l.decimal(r, "Amount").toString(), l.text(r, "Remarks"));
            (l.text(r, "DrOrCr") == "Dr" ? dr : cr) += l.decimal(r, "Amount");
        }
        const QString n = QString::number(s.guestId) + " - Saleem, # 101";
        // Each charge is a pair: a credit to the account it comes from, then a debit of the same
        // amount on 120001, the account of receipt type 1. The ending R/C, S/C or M/C tells the
        // room, services and misc debits apart.
        QCOMPARE(got, (QStringList{"410001 Cr 2000 " + n, "120001 Dr 2000 " + n + ", R/C", "130001 Cr 800 " + n,
                                   "120001 Dr 800 " + n + ", S/C", "410002 Cr 120 " + n, "120001 Dr 120 " + n + ", M/C"}));
        QCOMPARE(dr, cr);

        const Recordset links = c->query("SELECT Type, RefVoucherID, GuestID FROM VoucherDetails2 WHERE VoucherID = ? "
                                         "ORDER BY VoucherDetailID2", {saved.voucherId});
        QCOMPARE(links.rowCount(), 3);
        // Type 1 is a receipt, 2 a services invoice and 3 a refund. The prints and later lookups
        // depend on these values.
        const qint64 expected[3][2] = {{1, cs}, {2, si}, {3, rf}};
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(links.integer(r, "Type"), expected[r][0]);
            QCOMPARE(links.integer(r, "RefVoucherID"), expected[r][1]);
            QCOMPARE(links.integer(r, "GuestID"), s.guestId);
        }
        QCOMPARE(db::toDateTime(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {s.checkInId})), dec(12, 9));

        // Shown again, the stored check-out settles the same rows at the same amounts.
        const checkout::LinkedSet shown = checkout::settledDocuments(*c, saved.voucherId);
        QCOMPARE(shown.receipts, e.linked.receipts);
        QCOMPARE(rowsOf(shown.services), rowsOf(e.linked.services));
        QCOMPARE(rowsOf(shown.refunds), rowsOf(e.linked.refunds));
        // Updated as it is shown again (its settled rows), it is the stay as it now is.
        e.linked = shown;
        // A typed 2100 takes the place of 2 x 1000. The update has to store it as it stands and
        // not work the charge out again from the days.
        e.bill = checkout::withRoomCharges(e.bill, 2100);
        testdb::asPress([&] { return checkout::update(*c, st, saved.voucherId, e); });
        QCOMPARE(c->scalar("SELECT RoomCharges FROM Voucher WHERE VoucherID = ?", {saved.voucherId}).toString().toDouble(), 2100.0);
        // The stay's own check-out does not bill the invoice twice; another one does not see it.
        QVERIFY(checkout::linkedDocuments(*c, s.checkInId, saved.voucherId).services.size() == 1);
        // With 0 the lookup is for some other check-out, and the invoice is already settled. The
        // line above passes the check-out's own id and gets it back, without which an edited bill
        // would lose its services.
        QVERIFY(checkout::linkedDocuments(*c, s.checkInId, 0).services.isEmpty());
    }

    void servicesAreBilledOnce()
    {
        invoice(*c, s, "SI-2", dec(11).date(), "1000", "200", "50");
        checkout::Entry e = entry(dec(12, 9));
        QCOMPARE(e.bill.services, Decimal(800));
        docs::DocumentStore st = store();
        testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });
        // Sums over all vouchers, the invoice's and the check-out's together, since the point is
        // what both leave on an account. COALESCE turns an account without lines into 0.
        auto side = [&](qint64 account, const char *drOrCr) {
            return Decimal::fromVariant(c->scalar("SELECT COALESCE(SUM(Amount), 0) FROM VoucherDetails WHERE AccountNo = ? AND DrOrCr = ?",
                                                  {account, drOrCr}));
        };
        QCOMPARE(side(410003, "Cr"), Decimal(1050));          // the sale, once, as the invoice booked it
        QCOMPARE(side(410003, "Dr"), Decimal(0));
        // The invoice leaves 800 owed on the party's account and the check-out credits 800, so
        // nothing stays there. Crediting the sale again instead would have shown on 410003 above.
        QCOMPARE(side(130001, "Dr") - side(130001, "Cr"), Decimal(0));   // the receivable moved onto the bill
        QCOMPARE(side(120001, "Dr"), Decimal(2000 + 800));
    }

    // An overpaid invoice (cash above its net) moves its credit onto the bill: the party is
    // debited, receipt type 1's account credited, so the bill equals the postings.
    void overpaidInvoiceMovesItsCreditOntoTheBill()
    {
        // 300 more was paid than the net of 1200, so services are -300 and the bill is 2000 - 300
        // = 1700.
        invoice(*c, s, "SI-2", dec(11).date(), "1200", "1500");
        checkout::Entry e = entry(dec(12, 9));
        QCOMPARE(e.bill.services, Decimal(-300));
        QCOMPARE(e.bill.total, Decimal(1700));
        docs::DocumentStore st = store();
        const docs::Saved saved = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });
        const QString n = QString::number(s.guestId) + " - Saleem, # 101";
        const Recordset l = c->query("SELECT AccountNo, DrOrCr, Amount FROM VoucherDetails WHERE VoucherID = ? ORDER BY VoucherDetailID",
                                     {saved.voucherId});
        QStringList got;
        for (int r = 0; r < l.rowCount(); ++r)
            got << QStringLiteral("%1 %2 %3").arg(l.integer(r, "AccountNo")).arg(l.text(r, "DrOrCr"), l.decimal(r, "Amount").toString());
        // The negative amount is posted as a positive 300 with the sides exchanged. On 120001 that
        // leaves 2000 - 300 = 1700, the bill's total. A misc charge of 0 posts no lines at all.
        QCOMPARE(got, (QStringList{"410001 Cr 2000", "120001 Dr 2000", "130001 Dr 300", "120001 Cr 300"}));
    }

    // For random stays with advances, refunds and services invoices (some overpaid, some paid
    // exactly), each check-out's net debit on receipt type 1's account equals its bill total, and
    // the party account of the settled invoices nets to zero. Fixed seed: a failure repeats.
    void billEqualsItsPostings()
    {
        QRandomGenerator rnd(35);
        // Multiples of 50 from 50 x from to 50 x to, both included: bounded() leaves out its upper
        // limit, hence the + 1. amount(1, 60) is 50 to 3000.
        auto amount = [&](int from, int to) { return Decimal::fromUnits(qint64(rnd.bounded(from, to + 1)) * 50 * Decimal::Scale); };
        // Debits less credits on one account, in one voucher or, with 0 as the id, in all of them.
        auto net = [&](qint64 account, qint64 voucherId) {
            QString sql = "SELECT COALESCE(SUM(CASE WHEN DrOrCr = 'Dr' THEN Amount ELSE 0 END), 0) - "
                          "COALESCE(SUM(CASE WHEN DrOrCr = 'Cr' THEN Amount ELSE 0 END), 0) FROM VoucherDetails WHERE AccountNo = ?";
            QVariantList binds{account};
            if (voucherId) {
                sql += " AND VoucherID = ?";
                binds << voucherId;
            }
            return Decimal::fromVariant(c->scalar(sql, binds));
        };
        int overpaid = 0, negativeBills = 0;
        for (int round = 1; round <= 30; ++round) {
            // Each round a new guest in the open stay CI-7; the last round's stay is closed.
            Stay r = s;
            if (round > 1) {
                // The closed stay keeps its rows under another number; CI-7 is the new guest's.
                {
                    const testdb::FixtureWrite fixture;
                    // In round 2 the earlier stay becomes CI-72, and so on, which frees the number
                    // CI-7 for the new guest. The closed stay and its check-out stay in the
                    // database, so the rounds build on each other.
                    c->exec("UPDATE Voucher SET VoucherNo = ? WHERE VoucherNo = 'CI-7'", {QStringLiteral("CI-7%1").arg(round)});
                }
                r.guestId = testdb::asFixture([&] {
                    return guests::insertGuest(*c, checkinfx::guest(QStringLiteral("35202-%1-1").arg(1000000 + round), QStringLiteral("Saleem")));
                });
                r.checkInId = checkIn(*c, "CI-7", s.session, s.roomId, r.guestId, s.checkIn);
            }
            // One to three nights, as the upper limit is not included.
            const int nights = rnd.bounded(1, 4);
            const QDateTime out = dec(10 + nights, 9);
            // From the check-in's day to the day of the check-out, both included. A later date
            // would have the save refused for being dated before one of its documents.
            auto day = [&] { return dec(10 + rnd.bounded(0, nights + 1)).date(); };
            const QString tag = QString::number(round);
            // The number is the round followed by k, and k is a single digit from 1, so numbers do
            // not repeat between rounds: round 1 gives CS-11 and CS-12, round 11 gives CS-111 and
            // CS-112.
            for (int k = rnd.bounded(0, 3); k > 0; --k)
                slip(*c, r, QStringLiteral("CS-%1%2").arg(tag).arg(k), day(), amount(1, 60).toString(), r.guestId);
            for (int k = rnd.bounded(0, 2); k > 0; --k)
                slip(*c, r, QStringLiteral("RF-%1%2").arg(tag).arg(k), day(), amount(1, 10).toString(), r.guestId);
            for (int k = rnd.bounded(0, 4); k > 0; --k) {
                const Decimal netAmount = amount(2, 100);
                // A third of the invoices are overpaid, some paid in part, some not at all.
                const int how = rnd.bounded(0, 3);
                // 50 to 500 above the net, or 0 or 50 in cash, or nothing. The net is at least
                // 100, so the middle case never pays an invoice off.
                const Decimal cash = how == 0 ? netAmount + amount(1, 10) : how == 1 ? amount(0, 1) : Decimal(0);
                overpaid += how == 0;
                invoice(*c, r, QStringLiteral("SI-%1%2").arg(tag).arg(k), day(), netAmount.toString(), cash.toString());
            }
            checkout::Entry e = entry(out, amount(0, 6).toString());
            // Makes sure that the lookup of the open CI-7 found this round's stay; the comparisons
            // below would mean little on another guest's.
            QCOMPARE(e.guestId, r.guestId);
            negativeBills += e.bill.services < Decimal(0);
            docs::DocumentStore st = store();
            const docs::Saved saved = testdb::asPress([&] { return checkout::saveNew(*c, st, e, tag); });
            // The bill is worked out from the linked documents and the postings are written line
            // by line; this holds the two against each other, whatever the signs of the services.
            QCOMPARE(net(120001, saved.voucherId), e.bill.total);
            // Taken over all vouchers so far, so an amount left on the party account in an earlier
            // round would show in each later one as well.
            QCOMPARE(net(130001, 0), Decimal(0));
        }
        QVERIFY(overpaid > 5 && negativeBills > 0);     // the runs cover what they are for
    }

    // The rules refuse the charges the window's boxes refuse: a negative charge (which the bill
    // would count and the postings leave out) and one finer than the bill's cents.
    void chargesTheBillKeeps_data()
    {
        QTest::addColumn<QString>("misc");
        QTest::addColumn<QString>("roomCharges");    // "": as computed
        QTest::addColumn<QString>("refused");
        QTest::newRow("misc in cents") << "0.12" << "" << "";
        QTest::newRow("negative misc") << "-50" << "" << "Misc Charges cannot be negative.";
        QTest::newRow("misc of a third decimal") << "0.125" << "" << "Misc Charges takes at most 2 decimals.";
        QTest::newRow("negative room charges") << "0" << "-1" << "Room Charges cannot be negative.";
        QTest::newRow("room charges of a third decimal") << "0" << "1000.005" << "Room Charges takes at most 2 decimals.";
    }
    // Misc charges go in through the entry, room charges through withRoomCharges as if typed. The
    // expected text is empty for a row that must save.
    void chargesTheBillKeeps()
    {
        QFETCH(QString, misc);
        QFETCH(QString, roomCharges);
        QFETCH(QString, refused);
        checkout::Entry e = entry(dec(12, 9), misc);
        if (!roomCharges.isEmpty())
            e.bill = checkout::withRoomCharges(e.bill, Decimal::leading(roomCharges));
        docs::DocumentStore st = store();
        QString got;
        try {
            const docs::Saved saved = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });
            const Decimal debit = Decimal::fromVariant(c->scalar("SELECT SUM(Amount) FROM VoucherDetails WHERE VoucherID = ? AND DrOrCr = 'Dr'",
                                                                 {saved.voucherId}));
            // For 0.12 both sides are 2000.12. The comparison is exact, so a cent lost between
            // bill and postings fails it.
            QCOMPARE(debit, e.bill.total);
        } catch (const docrules::Refused &r) {
            got = r.message;
        }
        QCOMPARE(got, refused);
        // The check-out's existence and the stay's state must agree: saved and closed, or refused
        // and still open.
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CO-%'"), refused.isEmpty() ? 1 : 0);
        QCOMPARE(stayOpen(s.checkInId), !refused.isEmpty());
    }

    // The number is the check that fails, 0 when the entry passes, and focus names the box the
    // window should go to. Each row breaks one thing in an otherwise complete entry.
    void validation_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("complete") << "" << 0 << "" << "";
        QTest::newRow("1 tomorrow") << "tomorrow" << 1 << "Entry Date Can't Greater then Current Date..." << "dtp_Date";
        QTest::newRow("2 before the session") << "old" << 2 << "Entry Date Can't Less Than Current Session Start Date..." << "dtp_Date";
        // The message holds a date that depends on the current year, so the row carries a marker
        // and the test puts in the real text.
        QTest::newRow("2 after the session's last day") << "ended" << 2 << "ended" << "dtp_Date";
        QTest::newRow("3 number") << "number" << 3 << "Invalid or Missing V.No." << "txt_VNo";
        QTest::newRow("4 no stay looked up") << "stay" << 4 << "Please Enter The Check In V.No and Press ? To Find The Stay..."
                                             << "txt_CVNo";
        QTest::newRow("5 no guest") << "guest" << 5 << "This Check In has no Guest..." << "txt_CVNo";
        QTest::newRow("6 no room") << "room" << 6 << "This Check In has no Room..." << "txt_CVNo";
        QTest::newRow("7 no account") << "account" << 7 << "This Check In has no On Account Of Head..." << "txt_CVNo";
    }
    void validation()
    {
        QFETCH(QString, field);
        QFETCH(int, check);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        checkout::Entry e = entry(dec(12, 9));
        // Today is given as the 14th, so the result does not hang on the day the test runs; out on
        // the 15th at 01:00 is then tomorrow.
        const QDate today = dec(14).date();
        if (field == "tomorrow") e.date = dec(15, 1);
        if (field == "old") e.date = QDateTime(QDate(2000, 1, 1), QTime(9, 0));
        if (field == "number") e.voucherNo = "0";
        if (field == "stay") e.stayId = 0;
        if (field == "guest") e.guestId = 0;
        if (field == "room") e.roomId = QVariant();
        if (field == "account") e.accountNo = QVariant();
        // The session ended the day before the check-out's date.
        const QDate last = field == "ended" ? e.date.date().addDays(-1) : QDate();
        const checkout::Failure f = checkout::ValidateEntry(e, today, {QDate(today.year(), 1, 1), last});
        QCOMPARE(f.check, check);
        if (field == "ended")
            message = QStringLiteral("Entry Date Can't Greater Than The Session End Date %1... The Next Session is Made "
                                     "in Session Information.")
                          .arg(QLocale::c().toString(last, QStringLiteral("dd-MMM-yyyy")));
        QCOMPARE(f.message, message);
        QCOMPARE(f.focus, focus);
    }

    // A stay by its key; a stored check-out's own stay, whatever else has its number.
    void stayByKeyAndOfAStoredCheckOut()
    {
        const qint32 old = checkinfx::otherSession(*c);
        // An open stay with the same number, in the same room, but of another session and another
        // guest. A lookup by number alone could return this one.
        const qint64 oldOpen = checkIn(*c, "CI-7", old, s.roomId, s.otherGuest, dec(1, 10));
        const auto found = checkout::stayById(*c, s.checkInId);
        QCOMPARE(found->voucherId, s.checkInId);
        QCOMPARE(found->accountTitle, QStringLiteral("Walk-in Guests"));
        QCOMPARE(found->roomName, QStringLiteral("101"));
        QCOMPARE(found->checkIn, s.checkIn);
        // A key without a row gives an empty result, which callers have to test before they use
        // it.
        QVERIFY(!checkout::stayById(*c, 9999));
        checkout::Entry e = entry(dec(12, 9), QStringLiteral("0"), s.checkInId);
        docs::DocumentStore st = store();
        const qint64 id = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); }).voucherId;
        const Recordset row = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {id});
        // Starts from the stored check-out's row, which holds the number CI-7 that both stays
        // share, and must still arrive at the stay this check-out closed.
        QCOMPARE(checkout::stayOfCheckOut(*c, row)->voucherId, s.checkInId);
        QCOMPARE(checkout::stayById(*c, oldOpen)->guestId, s.otherGuest);
    }

    // Both entries are taken while the stay is open, as on two screens, and the second is saved
    // over its own connection after the first has closed the stay.
    void twoDesksOnOneStay()
    {
        checkout::Entry first = entry(dec(12, 9)), second = entry(dec(12, 10), "50");
        docs::DocumentStore st = store();
        testdb::asPress([&] { return checkout::saveNew(*c, st, first, "1"); });
        const std::unique_ptr<db::Connection> desk2 = testdb::second();
        docs::DocumentStore other(*desk2, s.session, 2);
        QVERIFY_THROWS_EXCEPTION(docrules::Refused, testdb::asPress([&] { return checkout::saveNew(*desk2, other, second, "2"); }));
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CO-%'"), 1);
        // Only the second entry has a misc charge, 50, so a line on 410002 would be a trace of the
        // refused save.
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails WHERE AccountNo = 410002"), 0);
        // Still 09:00, the first desk's time, and not the 10:00 of the second.
        QCOMPARE(db::toDateTime(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {s.checkInId})), dec(12, 9));
    }

    void failureLeavesNothing()
    {
        // The slip gives the save a document to link, and the insert of that link is where the
        // failure is set to happen.
        slip(*c, s, "CS-3", dec(10).date(), "1500");
        checkout::Entry e = entry(dec(12, 9));
        checkinfx::refuseInsertsInto(*c, "VoucherDetails2");
        docs::DocumentStore st = store();
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); }));
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CO-%'"), 0);
        // The room income is posted by the check-out alone, so a line on this account would mean
        // that part of the failed save stayed behind.
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails WHERE AccountNo = 410001"), 0);
        QVERIFY(stayOpen(s.checkInId));
    }

    void receiptTypeOneIsRequired()
    {
        {
            const testdb::FixtureWrite fixture;
            // The bill is debited to this account. Without it the charges would have no debit
            // side, so the save has to stop before it closes the stay.
            c->exec("UPDATE ReceiptType SET RAccountNo = NULL WHERE RTypeID = 1");
        }
        checkout::Entry e = entry(dec(12, 9));
        docs::DocumentStore st = store();
        try {
            testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });
            QFAIL("saved without receipt type 1's account");
        } catch (const docrules::Refused &r) {
            QVERIFY(r.message.contains("Receipt Type 1"));
        }
        QVERIFY(stayOpen(s.checkInId));
    }

    void deleteReopensItsOwnStay()
    {
        // Another session holds a stay of the same number, closed, in the same room.
        const qint32 old = checkinfx::otherSession(*c);
        // The last argument is the closing time, so this stay is closed from the start. Number,
        // guest and room are the same as the current stay's; reopening by any of those would open
        // this one too.
        const qint64 oldStay = checkIn(*c, "CI-7", old, s.roomId, s.guestId, dec(1, 10), dec(3, 10));
        checkout::Entry e = entry(dec(12, 9));
        docs::DocumentStore st = store();
        const docs::Saved saved = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });
        QVERIFY(!stayOpen(s.checkInId));
        testdb::asPress([&] { return checkout::remove(*c, st, saved.voucherId); });
        QVERIFY(stayOpen(s.checkInId));
        QVERIFY(!stayOpen(oldStay));
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {saved.voucherId}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {saved.voucherId}), 0);
        QVERIFY(stays::vacantRooms(*c).isEmpty());   // room 101 is occupied again
    }

    void updateMovesTheStamp()
    {
        // A second open stay of the same guest, to which the check-out is moved below.
        const qint64 second = checkIn(*c, "CI-8", s.session, s.roomId, s.guestId, dec(11, 8));
        checkout::Entry e = entry(dec(12, 9));
        docs::DocumentStore st = store();
        const docs::Saved saved = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });
        // A later time re-stamps the same stay.
        e.date = dec(12, 11);
        testdb::asPress([&] { return checkout::update(*c, st, saved.voucherId, e); });
        QCOMPARE(db::toDateTime(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {s.checkInId})), dec(12, 11));
        // Another check-in: the first is open again, the second closed.
        const auto other = checkout::stayById(*c, second);
        // Key, number and check-in time have to change together, as a lookup in the window would
        // do it. The number is entered without its prefix: "8" is stored as CI-8.
        e.stayId = other->voucherId;
        e.checkInNo = "8";
        e.checkInDate = other->checkIn;
        testdb::asPress([&] { return checkout::update(*c, st, saved.voucherId, e); });
        QVERIFY(stayOpen(s.checkInId));
        QCOMPARE(db::toDateTime(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {second})), dec(12, 11));
        QCOMPARE(c->scalar("SELECT RefVNo FROM Voucher WHERE VoucherID = ?", {saved.voucherId}).toString(), QStringLiteral("CI-8"));
        // An update onto a stay closed by another check-out is refused and changes nothing.
        checkout::Entry mine = entry(dec(12, 9));
        // CI-7 was reopened by the move, so entry() found it and this new check-out closes it. The
        // first check-out can now no longer go back there.
        testdb::asPress([&] { return checkout::saveNew(*c, st, mine, "2"); });
        e.stayId = s.checkInId;
        e.checkInNo = "7";
        e.checkInDate = s.checkIn;
        QVERIFY_THROWS_EXCEPTION(docrules::Refused, testdb::asPress([&] { return checkout::update(*c, st, saved.voucherId, e); }));
        // The refused update had to release CI-8 in order to move; it must still be closed, by the
        // same check-out as before.
        QVERIFY(!stayOpen(second));
    }

    void printRows()
    {
        const int y = QDate::currentDate().year();
        // Stored before CS-3 although it is dated later, so that the order of the printed rows
        // shows whether they are sorted by date.
        slip(*c, s, "CS-12", QDate(y, 12, 12), "700");
        slip(*c, s, "CS-3", QDate(y, 12, 10), "1500");
        slip(*c, s, "RF-4", QDate(y, 12, 11), "250");
        invoice(*c, s, "SI-2", QDate(y, 12, 11), "1000", "200", "50");
        invoice(*c, s, "SI-5", QDate(y, 12, 12), "300");
        checkout::Entry e = entry(dec(12, 9));
        e.stayType = checkout::TwelveHours;
        // The entry came with the 24-hour rule and 2 days, so the bill has to be worked out again
        // after the change of type. 34 hours give 2.83 days, a fraction the print must show.
        e.bill = checkout::computeBill(e.stayType, e.checkInDate, e.date, e.roomRent, checkout::total(e.linked.services), 0,
                                       checkout::total(e.linked.receipts), checkout::total(e.linked.refunds));
        QCOMPARE(e.bill.days.toString(), QStringLiteral("2.83"));
        docs::DocumentStore st = store();
        const docs::Saved saved = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });

        const Recordset a = checkout::billRows(*c, saved.voucherId);
        QCOMPARE(a.rowCount(), 1);
        QCOMPARE(a.columnCount(), 28);
        QCOMPARE(a.text(0, "Days"), QStringLiteral("2.83 Days Stay..."));
        QCOMPARE(a.text(0, "GuestCellNo"), QStringLiteral("0300-5550001, "));
        // The room charge is 2.83 x 1000 = 2830, from the rounded days; 34 / 12 x 1000 would give
        // 2833. The services add 800 + 300.
        QCOMPARE(a.decimal(0, "TotalCharges"), Decimal(2830 + 1100));
        // Receipts are 700 + 1500 and the refund 250, so the balance is 3930 - 2200 + 250 = 1980.
        QCOMPARE(a.decimal(0, "Balance"), Decimal(2830 + 1100 - 2200 + 250));
        QCOMPARE(a.text(0, "BankAccountTitle"), QStringLiteral("Walk-in Guests"));
        QCOMPARE(a.text(0, "RoomName"), QStringLiteral("101"));

        const Recordset r1 = checkout::receiptRows(*c, saved.voucherId);
        QStringList got;
        for (int r = 0; r < r1.rowCount(); ++r)
            got << r1.text(r, "VoucherNo") + " " + r1.text(r, "GroupName") + " " + r1.decimal(r, "NetAmount").toString();
        // Receipts and refunds share one list ordered by date, the 10th, 11th and 12th. The
        // refund's amount is positive; only its number tells it from a receipt.
        QCOMPARE(got, (QStringList{"CS-3 Guest Receipts 1500", "RF-4 Guest Receipts 250", "CS-12 Guest Receipts 700"}));
        const Recordset r2 = checkout::serviceRows(*c, saved.voucherId);
        got.clear();
        for (int r = 0; r < r2.rowCount(); ++r)
            got << r2.text(r, "VoucherNo") + " " + r2.text(r, "GroupName") + " " + r2.decimal(r, "NetAmount").toString();
        QCOMPARE(got, (QStringList{"SI-2 Laundry SI-2 800", "SI-5 Laundry SI-5 300"}));

        // B: the debit lines off cash; C: every line off cash.
        const Recordset b = checkout::voucherRows(*c, 1, saved.voucherId, 110001, "O'Neil's Inn");
        const Recordset cc = checkout::voucherRows(*c, 2, saved.voucherId, 110001, "O'Neil's Inn");
        QCOMPARE(b.columnCount(), 11);
        QCOMPARE(b.rowCount(), 2);
        // The two debits and three credits: one for the room and two for the services. The 1100 of
        // services is debited in one line although it comes from two invoices.
        QCOMPARE(cc.rowCount(), 5);
        for (int r = 0; r < b.rowCount(); ++r)
            QCOMPARE(b.text(r, "DrOrCr"), QStringLiteral("Dr"));
        // The title must arrive unchanged, with its two apostrophes, which would end a text
        // literal if it were pasted into the SQL.
        QCOMPARE(b.text(0, "BusinessUnitTitle"), QStringLiteral("O'Neil's Inn"));
    }

    void billWithEveryLineOnCash()
    {
        // The room income posted to the very account the bill is charged to, and that is the cash account.
        gRoomIncomeAccount = 120001;
        checkout::Entry e = entry(dec(12, 9));
        docs::DocumentStore st = store();
        const docs::Saved saved = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); });
        // One pair for the room charge, with the credit and the debit on the same account.
        QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {saved.voucherId}), 2);
        // Passing 120001 as the cash account leaves neither line to print. The result has to be
        // empty rather than an error, for both styles.
        QVERIFY(checkout::voucherRows(*c, 1, saved.voucherId, 120001, "x").isEmpty());
        QVERIFY(checkout::voucherRows(*c, 2, saved.voucherId, 120001, "x").isEmpty());
        // The bill itself is read from the check-out's voucher, so it prints even when its
        // postings give the other two styles nothing.
        QCOMPARE(checkout::billRows(*c, saved.voucherId).rowCount(), 1);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included here, after the class is complete.
MARLO_DB_TEST_MAIN(TestCheckOutRules)
#include "tst_checkout_rules.moc"

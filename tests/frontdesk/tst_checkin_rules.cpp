// The check-in's rules without its window, the stay queries and the voucher view, on both engines.
#include "checkin.h"
#include "checkinfixture.h"
#include "database/cardnumbers.h"
#include "documentrules.h"
#include "documents.h"
#include "records.h"
#include "slips.h"
#include "stays.h"
#include "testdb.h"

#include <QLocale>
#include <optional>
#include <QMap>
#include <QSet>
#include <QTest>
#include <atomic>
#include <thread>

using namespace checkinfx;

namespace {

checkin::Entry goodEntry()
{
    checkin::Entry e = checkin::clearedEntry({}, QDateTime(QDate::currentDate(), QTime(9, 30)));
    e.voucherNo = QStringLiteral("1");
    e.accountNo = qint64(120001);
    e.guest = guest(QStringLiteral("35202-1234567-1"), QStringLiteral("Nadia"));
    e.roomId = qint64(1);
    e.roomRent = QStringLiteral("2500");
    return e;
}

QSet<QString> column(const Recordset &rs, const QString &name)
{
    QSet<QString> s;
    for (int r = 0; r < rs.rowCount(); ++r)
        s.insert(rs.text(r, name));
    return s;
}

} // namespace

class TestCheckInRules : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    qint32 session = 0;

    void freshDb()
    {
        c = &testdb::fresh();
        session = currentSession(*c);
    }

    // A good entry for the registered guest "Main" in room 1.
    checkin::Entry mainGuestEntry()
    {
        checkin::Entry e = goodEntry();
        e.guest = guest(QStringLiteral("35202-1111111-1"), QStringLiteral("Main"));
        e.guestId = testdb::asFixture([&] { return guests::insertGuest(*c, e.guest); });
        e.roomId = room(*c, QStringLiteral("1"));
        return e;
    }

    // Two stays numbered CI-1 of the guest "Main" in one room: one saved now in this session (its
    // entry `e`), one checked in 20 days ago in an older session (checked out when `olderClosed`).
    struct TwoStays {
        checkin::Entry e;
        qint64 guest = 0, room = 0, id = 0;
        qint32 older = 0;
        QDateTime thisTime, olderTime;
        // A document of either stay ("CS-1" and the like) dated that stay's noon, stamped with
        // the stay's check-in time or not.
        qint64 document(db::Connection &c, qint32 session, const QString &no, bool mine, bool stamped) const
        {
            const QDateTime stayTime = mine ? thisTime : olderTime;
            const qint64 doc = voucher(c, no, session, room, guest, QDateTime(stayTime.date(), QTime(12, 0)));
            {
                const testdb::FixtureWrite fixture;
                c.exec("UPDATE Voucher SET RefVNo = 'CI-1', CheckOutDate = ? WHERE VoucherID = ?",
                       {stamped ? QVariant(stayTime) : QVariant(QMetaType::fromType<QDateTime>()), doc});
            }
            return doc;
        }
    };
    TwoStays twoStays(docs::DocumentStore &store, bool olderClosed = false)
    {
        TwoStays t;
        t.e = mainGuestEntry();
        t.guest = t.e.guestId;
        t.room = t.e.roomId.toLongLong();
        t.id = testdb::asPress([&] { return checkin::saveNew(*c, store, t.e, "1"); }).voucherId;
        t.thisTime = c->query("SELECT VoucherDate FROM Voucher WHERE VoucherID = ?", {t.id}).dateTime(0, "VoucherDate");
        t.olderTime = QDateTime(QDate::currentDate().addDays(-20), QTime(10, 0));
        t.older = otherSession(*c);
        voucher(*c, QStringLiteral("CI-1"), t.older, t.room, t.guest, t.olderTime, olderClosed);
        return t;
    }

    // The message an update is refused with; empty when it is saved.
    QString updateRefusal(docs::DocumentStore &store, qint64 id, checkin::Entry &e)
    {
        try {
            testdb::asPress([&] { return checkin::update(*c, store, id, e); });
        } catch (const docrules::Refused &x) {
            return x.message;
        }
        return {};
    }

private slots:
    void viewRowShape()
    {
        freshDb();
        const qint64 g = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-0000001-1"), QStringLiteral("Ali"))); });
        const qint64 r = room(*c, QStringLiteral("101"));
        const qint64 ci = voucher(*c, QStringLiteral("CI-1"), session, r, g);
        const qint64 cs = voucher(*c, QStringLiteral("CS-1"), session, r, g);
        line(*c, cs, 110001, "1500", "Dr", "cash");
        line(*c, cs, 120001, "1500", "Cr", "advance");
        const qint64 slip0 = voucher(*c, QStringLiteral("CS-2"), session, r, g);
        const qint64 jv = voucher(*c, QStringLiteral("JV-1"), session, 0, 0);
        line(*c, jv, 110001, "40", "Dr");
        line(*c, jv, 120001, "40", "Cr");
        const qint64 item = testdb::asFixture([&] { return c->insertReturning(QStringLiteral("INSERT INTO Items (ItemName) VALUES ('Tea')"), {}, QStringLiteral("ItemID")); });
        const qint64 si = voucher(*c, QStringLiteral("SI-1"), session, r, g);
        line(*c, si, 120001, "200", "Cr", "tea", item);
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("DELETE FROM Items WHERE ItemID = ?"), {item});
        }
        const qint64 party = voucher(*c, QStringLiteral("CS-3"), session, r, g);
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("UPDATE Voucher SET BankAccountID = 999999, Cash = NULL WHERE VoucherID IN (?, ?)"), {party, slip0});
        }

        auto rows = [&](qint64 id) {
            return c->query(QStringLiteral("SELECT * FROM VW_Vouchers WHERE VoucherID = ? ORDER BY VoucherDetailID"), {id});
        };
        struct Case { qint64 id; int rows; bool headerOnly; };
        for (const Case &k : {Case{ci, 1, true}, Case{cs, 2, false}, Case{slip0, 1, true}, Case{jv, 2, false},
                              Case{si, 1, false}, Case{party, 1, true}}) {
            const Recordset rs = rows(k.id);
            QCOMPARE(rs.rowCount(), k.rows);
            for (int i = 0; i < rs.rowCount(); ++i) {
                QCOMPARE(rs.decimal(i, QStringLiteral("Cash")), Decimal(0));
                if (k.headerOnly) {
                    for (const char *col : {"VoucherDetailID", "AccountNo", "AccountTitle", "DrOrCr", "ActualAmount", "Remarks",
                                            "ItemID", "Qty", "Rate", "ItemName", "ItemNameUrdu", "GroupID", "GroupName"})
                        QVERIFY2(rs.isNull(i, QString::fromLatin1(col)), col);
                    QVERIFY(!rs.isNull(i, QStringLiteral("Debit")) && !rs.isNull(i, QStringLiteral("Credit")));
                    QCOMPARE(rs.decimal(i, QStringLiteral("Debit")), Decimal(0));
                    QCOMPARE(rs.decimal(i, QStringLiteral("Credit")), Decimal(0));
                }
            }
        }
        // The advance: its two lines, identical header columns, the cash line left out by account.
        const Recordset adv = rows(cs);
        QCOMPARE(adv.decimal(0, QStringLiteral("Debit")) + adv.decimal(1, QStringLiteral("Credit")), Decimal(3000));
        QCOMPARE(c->query(QStringLiteral("SELECT * FROM VW_Vouchers WHERE VoucherID = ? AND AccountNo <> 110001"), {cs}).rowCount(), 1);
        QCOMPARE(c->query(QStringLiteral("SELECT * FROM VW_Vouchers WHERE VoucherID = ? AND AccountNo <> 110001"), {slip0}).rowCount(), 0);
        // The journal voucher: no guest, room or receipt type, every line.
        const Recordset j = rows(jv);
        QVERIFY(j.isNull(0, QStringLiteral("GuestName")) && j.isNull(1, QStringLiteral("RoomName")) && j.isNull(0, QStringLiteral("RTypeName")));
        // The line whose item was deleted keeps its item number; its names are NULL.
        const Recordset s = rows(si);
        QCOMPARE(s.integer(0, QStringLiteral("ItemID")), item);
        QVERIFY(s.isNull(0, QStringLiteral("ItemName")) && s.isNull(0, QStringLiteral("GroupName")));
        QCOMPARE(s.text(0, QStringLiteral("GuestName")), QStringLiteral("Ali"));
        // The missing party account: its title NULL, the row kept.
        QVERIFY(rows(party).isNull(0, QStringLiteral("BankAccountTitle")));
        QCOMPARE(rows(ci).text(0, QStringLiteral("BankAccountTitle")), QStringLiteral("Guests Ledger"));
        QCOMPARE(count(*c, QStringLiteral("SELECT COUNT(*) FROM VW_Vouchers")), 8);
    }

    // What the view's readers rely on: header columns equal on every row of a document, and no
    // column but CompanyName that a cross join with CompanyInfo would make ambiguous.
    void viewReaderContract()
    {
        freshDb();
        const qint64 g = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-0000001-1"), QStringLiteral("Ali"))); });
        const qint64 cs = voucher(*c, QStringLiteral("CS-1"), session, room(*c, QStringLiteral("7")), g);
        for (int i = 1; i <= 3; ++i)
            line(*c, cs, 120001, QString::number(i * 10), i == 2 ? "Dr" : "Cr", QString::number(i));
        const Recordset rs = c->query(QStringLiteral("SELECT * FROM VW_Vouchers WHERE VoucherID = ?"), {cs});
        QCOMPARE(rs.rowCount(), 3);
        for (const char *h : {"VoucherID", "VoucherDate", "VoucherNo", "Expense", "Discount", "BankAccountID", "MasterRemarks",
                              "NetAmount", "GuestName", "RoomName", "SessionTitle", "Cash"})
            QCOMPARE(column(rs, QString::fromLatin1(h)).size(), 1);
        QSet<QString> view, company;
        for (const QString &n : c->columns(QStringLiteral("VW_Vouchers")))
            view.insert(n.toUpper());
        for (const QString &n : c->columns(QStringLiteral("CompanyInfo")))
            company.insert(n.toUpper());
        QVERIFY(view.size() >= 55);
        QCOMPARE(QSet<QString>(view).intersect(company), QSet<QString>{QStringLiteral("COMPANYNAME")});
    }

    void occupancy()
    {
        freshDb();
        const qint32 old = otherSession(*c);
        const qint64 g = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-0000001-1"), QStringLiteral("Ali"))); });
        const qint64 a = room(*c, QStringLiteral("A")), b = room(*c, QStringLiteral("B")), x = room(*c, QStringLiteral("X")),
                     d = room(*c, QStringLiteral("D")), free = room(*c, QStringLiteral("F"), QStringLiteral("0"), 1);
        voucher(*c, QStringLiteral("CI-9"), old, a, g);                       // open, previous session
        voucher(*c, QStringLiteral("CI-3"), session, b, g, QDateTime::currentDateTime(), true);   // closed
        voucher(*c, QStringLiteral("CO-1"), session, x, g);                   // a check-out row on X
        voucher(*c, QStringLiteral("CI-10"), session, d, g);                  // two open stays on D
        voucher(*c, QStringLiteral("CI-11"), session, d, g);
        voucher(*c, QStringLiteral("CI-12"), session, 0, g);                  // an open stay without a room
        const Recordset occ = stays::occupiedRooms(*c);
        QCOMPARE(occ.rowCount(), 4);
        QCOMPARE(occ.text(0, QStringLiteral("VoucherNo")), QStringLiteral("10"));   // number text order
        QCOMPARE(occ.text(3, QStringLiteral("VoucherNo")), QStringLiteral("9"));
        QCOMPARE(occ.text(0, QStringLiteral("GuestName")), QStringLiteral("Ali - Karim Bux"));
        QCOMPARE(occ.text(0, QStringLiteral("Status")), QStringLiteral("Booked"));
        QCOMPARE(column(occ, QStringLiteral("RoomName")), (QSet<QString>{"A", "D", ""}));
        const Recordset vac = stays::vacantRooms(*c);
        QCOMPARE(column(vac, QStringLiteral("RoomName")), (QSet<QString>{"B", "X", "F"}));
        QCOMPARE(vac.text(0, QStringLiteral("RoomName")), QStringLiteral("B"));
        QCOMPARE(vac.text(0, QStringLiteral("Status")), QStringLiteral("Vaccant"));
        Q_UNUSED(free);
    }

    // A stored document's stay, by its number and guest, and the check-in time it stored; without
    // the time, the stay checked in by the document's day, else the first after it.
    void stayOfAStoredDocument_data()
    {
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("checkInTime");     // "" none, else the stay whose time it is
        QTest::addColumn<int>("dayOffset");           // the document's day
        QTest::addColumn<QString>("stay");            // "" none
        QTest::newRow("stored time") << "Ali" << "A" << 0 << "A";
        QTest::newRow("stored time, another guest's") << "Ali" << "C" << 0 << "";
        QTest::newRow("by day: the one then") << "Ali" << "" << -2 << "A";
        QTest::newRow("by day: the latest") << "Ali" << "" << 0 << "B";
        QTest::newRow("by day: before both") << "Ali" << "" << -9 << "A";
        QTest::newRow("other guest") << "Bano" << "" << 0 << "C";
        QTest::newRow("no stay of the guest") << "Gone" << "" << 0 << "";
    }
    void stayOfAStoredDocument()
    {
        QFETCH(QString, guest);
        QFETCH(QString, checkInTime);
        QFETCH(int, dayOffset);
        QFETCH(QString, stay);
        freshDb();
        const QDate today = QDate::currentDate();
        QMap<QString, qint64> people;
        for (const QString &name : {"Ali", "Bano", "Gone"})
            people[name] = testdb::asFixture([&] { return guests::insertGuest(*c, checkinfx::guest(QStringLiteral("35202-000000%1-1").arg(people.size() + 1), name)); });
        const qint64 r = room(*c, QStringLiteral("1"));
        const QMap<QString, QDateTime> times{{"A", QDateTime(today.addDays(-5), QTime(10, 0))},
                                             {"B", QDateTime(today.addDays(-1), QTime(9, 0))},
                                             {"C", QDateTime(today.addDays(-1), QTime(8, 0))}};
        QMap<QString, qint64> ids;
        ids["A"] = voucher(*c, QStringLiteral("CI-8"), otherSession(*c), r, people["Ali"], times["A"], true);
        ids["B"] = voucher(*c, QStringLiteral("CI-8"), session, r, people["Ali"], times["B"]);
        ids["C"] = voucher(*c, QStringLiteral("CI-8"), otherSession(*c), r, people["Bano"], times["C"]);
        voucher(*c, QStringLiteral("CI-9"), session, r, people["Gone"], times["B"]);
        const Recordset rs = stays::stayOfDocument(*c, QStringLiteral("CI-8"), people[guest],
                                                   checkInTime.isEmpty() ? QVariant() : QVariant(times[checkInTime]),
                                                   today.addDays(dayOffset));
        QCOMPARE(rs.isEmpty() ? qint64(0) : rs.integer(0, QStringLiteral("VoucherID")), stay.isEmpty() ? qint64(0) : ids[stay]);
    }

    void staysByNumberGuestAndLinks()
    {
        freshDb();
        const qint32 old = otherSession(*c);
        const qint64 g = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-0000001-1"), QStringLiteral("Ali"))); });
        const qint64 e1 = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-0000002-1"), QStringLiteral("Bano"))); });
        const qint64 e2 = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-0000003-1"), QStringLiteral("Gone"))); });
        const qint64 r = room(*c, QStringLiteral("1"));
        const qint64 oldStay = voucher(*c, QStringLiteral("CI-5"), old, r, g);
        const qint64 closed = voucher(*c, QStringLiteral("CI-5"), session, r, g, QDateTime(QDate::currentDate(), QTime(12, 0)), true);
        voucher(*c, QStringLiteral("CI-6"), session, r, e1);
        // A typed number means its open stays, whatever the session (and a stay named besides).
        auto choices = [this](qint64 also) {
            const stays::Query q = stays::stayChoices(QStringLiteral("5"), also);
            const Recordset rs = c->query(q.sql, q.params);
            QList<qint64> ids;
            for (int i = 0; i < rs.rowCount(); ++i)
                ids << rs.integer(i, QStringLiteral("VoucherID"));
            return ids;
        };
        QCOMPARE(choices(0), QList<qint64>{oldStay});
        QCOMPARE(choices(closed), (QList<qint64>{oldStay, closed}));
        const qint64 newer = voucher(*c, QStringLiteral("CI-5"), otherSession(*c), r, g, QDateTime(QDate::currentDate(), QTime(13, 0)));
        QCOMPARE(choices(0), (QList<qint64>{oldStay, newer}));
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {newer});
        }
        QCOMPARE(stays::stayById(*c, closed).integer(0, QStringLiteral("VoucherID")), closed);
        QVERIFY(stays::stayById(*c, 9999).isEmpty());
        // Held open for a save: only an open check-in, which stays open.
        {
            const db::WritePass press;     // as a save holds it
            QCOMPARE(stays::holdOpenStay(*c, oldStay), std::optional<QDateTime>(QDateTime(QDate::currentDate(), QTime(10, 0))));
            QVERIFY(!stays::holdOpenStay(*c, closed) && !stays::holdOpenStay(*c, 9999) && !stays::holdOpenStay(*c, 0));
        }
        QCOMPARE(count(*c, QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE CheckOutDate IS NULL AND VoucherID = ?"), {oldStay}), 1);
        const Recordset mine = stays::guestStays(*c, g, session);
        QCOMPARE(mine.rowCount(), 1);
        QCOMPARE(mine.integer(0, QStringLiteral("VoucherID")), closed);

        // Extra guests: a guest row that no longer exists drops out.
        {
            const testdb::FixtureWrite fixture;
            for (qint64 x : {e1, e2})
                c->exec(QStringLiteral("INSERT INTO VoucherDetails2 (VoucherID, GuestID, Type) VALUES (?, ?, 0)"), {closed, x});
            c->exec(QStringLiteral("DELETE FROM Guest WHERE GuestID = ?"), {e2});
        }
        const Recordset extras = stays::extraGuests(*c, closed);
        QCOMPARE(extras.rowCount(), 1);
        QCOMPARE(extras.text(0, QStringLiteral("GuestName")), QStringLiteral("Bano"));

        // A check-out's settled lines through the view.
        const qint64 cs = voucher(*c, QStringLiteral("CS-1"), session, r, g);
        line(*c, cs, 110001, "700", "Dr");
        line(*c, cs, 120001, "700", "Cr");
        const qint64 line = c->scalar(QStringLiteral("SELECT VoucherDetailID FROM VoucherDetails WHERE VoucherID = ? AND DrOrCr = 'Cr'"), {cs}).toLongLong();
        const qint64 co = voucher(*c, QStringLiteral("CO-1"), session, r, g);
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO VoucherDetails2 (VoucherID, GuestID, Type, RefVoucherID, VoucherDetailID) VALUES (?, ?, 1, ?, ?)"),
                    {co, g, cs, line});
        }
        const Recordset settled = stays::settledLines(*c, co);
        QCOMPARE(settled.rowCount(), 1);
        QCOMPARE(settled.text(0, QStringLiteral("VoucherNo")), QStringLiteral("CS-1"));
        QCOMPARE(settled.decimal(0, QStringLiteral("ActualAmount")), Decimal(700));
    }

    void validateEntry_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<QString>("focus");
        using E = checkin::Entry;
        struct Row { const char *name; int check; const char *message; const char *title; bool critical; const char *focus; std::function<void(E &)> spoil; };
        const QDate today = QDate::currentDate();
        const QList<Row> rows{
            {"number", 1, "Invalid or Missing V.No.", "Saving Validation", false, "txt_NIC", [](E &e) { e.voucherNo = "0"; }},
            {"after today", 2, "Entry Date Can't Greater then Current Date...", "Date Missing", false, "dtp_Date",
             [today](E &e) { e.date = QDateTime(today.addDays(1), QTime(0, 0, 1)); }},
            {"before session", 3, "Entry Date Can't Less Than Current Session Start Date...", "Date Missing", false, "dtp_Date",
             [today](E &e) { e.date = QDateTime(today.addYears(-1), QTime(23, 59)); }},
            {"account", 4, "Please Select The On Account of Head...", "Saving Validation", false, "dbc_Account", [](E &e) { e.accountNo = {}; }},
            {"nic blank", 5, "NIC No is Missing OR Invalid...", "", false, "txt_NIC", [](E &e) { e.guest.NIC = "   "; }},
            {"nic length", 6, "NIC No Length is Invalid...", "", false, "txt_NIC", [](E &e) { e.guest.NIC = "352021234567"; }},
            {"name", 7, "Guest Name is Missing...", "", false, "txt_GuestName", [](E &e) { e.guest.GuestName = " "; }},
            {"father", 8, "Guest Father Name is Missing...", "", false, "txt_FatherName", [](E &e) { e.guest.FatherName = ""; }},
            {"cell", 9, "Guest Cell No is Missing...", "", false, "txt_CellNo", [](E &e) { e.guest.CellNo = ""; }},
            {"nationality", 10, "Guest Nationality is Missing...", "", false, "txt_Nationality", [](E &e) { e.guest.Nationality = ""; }},
            {"persons", 11, "No of Persons is Missing...", "", false, "txt_NoOfPerson", [](E &e) { e.noOfPerson = " "; }},
            {"address", 12, "Guest Address is Missing", "", false, "txt_Address", [](E &e) { e.guest.Address = ""; }},
            {"room", 13, " Room No is Missing...", "", true, "dbc_Room", [](E &e) { e.roomId = {}; }},
            {"rent", 14, "Room Rent is Missing...", "", false, "txt_RoomRent", [](E &e) { e.roomRent = "0"; }},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << r.check << QString::fromUtf8(r.message) << QString::fromUtf8(r.title) << r.critical
                                  << QString::fromLatin1(r.focus);
        m_spoilers.clear();
        for (const Row &r : rows)
            m_spoilers.insert(r.check, r.spoil);
    }
    void validateEntry()
    {
        QFETCH(int, check);
        const QDate today = QDate::currentDate(), from(today.year(), 1, 1);
        checkin::Entry e = goodEntry();
        QVERIFY(checkin::ValidateEntry(e, today, from).ok());
        m_spoilers.value(check)(e);
        const checkin::Failure f = checkin::ValidateEntry(e, today, from);
        QCOMPARE(f.check, check);
        QTEST(f.message, "message");
        QTEST(f.title, "title");
        QTEST(f.critical(), "critical");
        QTEST(f.focus, "focus");
    }

    void validateEntryEdges()
    {
        const QDate today = QDate::currentDate();
        checkin::Entry e = goodEntry();
        e.noOfPerson = "0";          // 0 passes
        e.date = QDateTime(today, QTime(23, 59, 59));   // later today passes
        QVERIFY(checkin::ValidateEntry(e, today, QDate(today.year(), 1, 1)).ok());
        // The limit is the date handed in: a check made the next day accepts the next day.
        e.date = e.date.addSecs(2);
        QCOMPARE(checkin::ValidateEntry(e, today, QDate(today.year(), 1, 1)).check, 2);
        QVERIFY(checkin::ValidateEntry(e, today.addDays(1), QDate(today.year(), 1, 1)).ok());
        // The session's last day is taken; the day after it is refused under the session's check.
        const docrules::SessionDays ended{today.addDays(-30), today.addDays(-3)};
        e.date = QDateTime(today.addDays(-3), QTime(23, 59));
        QVERIFY(checkin::ValidateEntry(e, today, ended).ok());
        e.date = QDateTime(today.addDays(-2), QTime(0, 0));
        const checkin::Failure f = checkin::ValidateEntry(e, today, ended);
        QCOMPARE(f.check, 3);
        QVERIFY(f.message.startsWith("Entry Date Can't Greater Than The Session End Date "));
    }

    void validateLine_data()
    {
        QTest::addColumn<QString>("nic");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("father");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("ok") << "35202-1234567-1" << "A" << "B" << "03" << "" << "";
        QTest::newRow("12 digits") << "352021234567" << "A" << "B" << "03" << "Extra Guest NIC No is Missing OR Invalid..." << "txt_NICE";
        QTest::newRow("a blank before") << " 35202-1234567-1" << "A" << "B" << "03" << "" << "";
        QTest::newRow("a direction mark after") << QString::fromUtf8("35202-1234567-1\u200e") << "A" << "B" << "03" << "" << "";
        QTest::newRow("sixteen, no card") << "35202-1234567-1X" << "A" << "B" << "03" << "Extra Guest NIC No is Missing OR Invalid..."
                                          << "txt_NICE";
        QTest::newRow("empty nic") << "" << "A" << "B" << "03" << "Extra Guest NIC No is Missing OR Invalid..." << "txt_NICE";
        QTest::newRow("name") << "35202-1234567-1" << " " << "B" << "03" << "Extra Guest Name is Missing..." << "txt_GuestNameE";
        QTest::newRow("father") << "35202-1234567-1" << "A" << "" << "03" << "Extra Guest Father Name is Missing..." << "txt_FatherNameE";
        QTest::newRow("cell") << "35202-1234567-1" << "A" << "B" << "" << "Extra Guest Cell No is Missing..." << "txt_CellNoE";
    }
    void validateLine()
    {
        QFETCH(QString, nic);
        QFETCH(QString, name);
        QFETCH(QString, father);
        QFETCH(QString, cell);
        const checkin::Failure f = checkin::ValidateLine({0, nic, name, father, cell});
        QTEST(f.message, "message");
        QTEST(f.focus, "focus");
    }

    void goToNumber()
    {
        freshDb();
        const qint32 old = otherSession(*c);
        const qint64 r = room(*c, QStringLiteral("1"));
        const qint64 oldFive = voucher(*c, QStringLiteral("CI-5"), old, r, 0);
        const qint64 seven = voucher(*c, QStringLiteral("CI-7"), old, r, 0);
        const qint64 five = voucher(*c, QStringLiteral("CI-5"), session, r, 0);
        const qint64 olderEight = voucher(*c, QStringLiteral("CI-8"), old, r, 0);
        const qint32 third = otherSession(*c);
        const qint64 newerEight = voucher(*c, QStringLiteral("CI-8"), third, r, 0);
        QVERIFY(!docrules::isGoToNumberValid("") && !docrules::isGoToNumberValid("0") && docrules::isGoToNumberValid("07"));
        QVERIFY(!docrules::isGoToNumberValid("7abc") && !docrules::isGoToNumberValid("-7") && !docrules::isGoToNumberValid("1,500"));
        // The box's number: "007" and "7." are 7.
        QCOMPARE(docrules::goToNumber("007"), QStringLiteral("7"));
        QCOMPARE(docrules::goToNumber(" 7. "), QStringLiteral("7"));
        QCOMPARE(docrules::findDocumentByNumber(*c, "CI", docrules::goToNumber("007"), session), seven);
        QCOMPARE(docrules::findDocumentByNumber(*c, "CI", "7", session), seven);
        QCOMPARE(docrules::findDocumentByNumber(*c, "CI", "5", session), five);
        QCOMPARE(docrules::findDocumentByNumber(*c, "CI", "5", old), oldFive);
        QCOMPARE(docrules::findDocumentByNumber(*c, "CI", "8", session), newerEight);
        Q_UNUSED(olderEight);
    }

    void saveNewWithGuests()
    {
        freshDb();
        const qint64 main = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-1111111-1"), QStringLiteral("Old Name"))); });
        const qint64 known = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-2222222-2"), QStringLiteral("Known"))); });
        const qint64 r = room(*c, QStringLiteral("12"));
        voucher(*c, QStringLiteral("CI-1"), session, r, known);
        docs::DocumentStore store(*c, session, 42);
        checkin::Entry e = goodEntry();
        e.voucherNo = "2";                                // the preview; another desk takes 2 first
        e.remarks = checkin::defaultRemarks("2");
        e.roomId = r;
        e.guestId = main;
        e.guest = guest(QStringLiteral("35202-1111111-1"), QStringLiteral("New Name"));
        e.extras = {{known, QStringLiteral("35202-2222222-2"), "shown only", "x", "y"},
                    {0, QStringLiteral("35202-3333333-3"), "Fresh", "Father", "0301"}};
        voucher(*c, QStringLiteral("CI-2"), session, r, known);
        const qint64 guestsBefore = count(*c, "SELECT COUNT(*) FROM Guest");
        const docs::Saved s = testdb::asPress([&] { return checkin::saveNew(*c, store, e, "2"); });
        QCOMPARE(s.voucherNo, QStringLiteral("CI-3"));
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM Guest"), guestsBefore + 1);
        QCOMPARE(c->scalar("SELECT GuestName FROM Guest WHERE GuestID = ?", {main}).toString(), QStringLiteral("New Name"));
        QCOMPARE(c->scalar("SELECT GuestName FROM Guest WHERE GuestID = ?", {known}).toString(), QStringLiteral("Known"));
        const Recordset v = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {s.voucherId});
        QVERIFY(v.isNull(0, "CheckOutDate"));
        QCOMPARE(v.text(0, "Remarks"), QStringLiteral("Check In Card No. 3"));
        QCOMPARE(v.integer(0, "GuestID"), main);
        QCOMPARE(v.integer(0, "LoginID"), 42);
        QCOMPARE(v.integer(0, "SessionID"), session);
        QCOMPARE(v.decimal(0, "RoomRent"), Decimal(2500));
        const Recordset links = c->query("SELECT GuestID, Type FROM VoucherDetails2 WHERE VoucherID = ? ORDER BY VoucherDetailID2", {s.voucherId});
        QCOMPARE(links.rowCount(), 2);
        QCOMPARE(links.integer(0, "GuestID"), known);
        QCOMPARE(links.integer(1, "GuestID"), e.extras.at(1).guestId);
        QVERIFY(e.extras.at(1).guestId > 0);
        QCOMPARE(links.integer(1, "Type"), 0);
        QCOMPARE(e.voucherNo, QStringLiteral("3"));
        QCOMPARE(e.remarks, QStringLiteral("Check In Card No. 3"));

        // Typed remarks stay as typed.
        checkin::Entry t = e;
        t.guestId = 0;
        t.extras.clear();
        t.remarks = "late arrival";
        QCOMPARE(testdb::asPress([&] { return checkin::saveNew(*c, store, t, "4"); }).voucherNo, QStringLiteral("CI-4"));
        QCOMPARE(c->scalar("SELECT Remarks FROM Voucher WHERE VoucherNo = 'CI-4'").toString(), QStringLiteral("late arrival"));
        // The number is registered: its guest, not a second row with the same card.
        QCOMPARE(t.guestId, main);
    }

    // A card number is one guest however it was typed: with blanks around it (the length the box
    // allows, so Enter leaves it as typed), as the digits Enter sets in the printed form, with
    // blanks for its dashes or its dashes elsewhere, in the digits of another script. A later
    // check-in of the same card, as the main or an extra guest, takes the registered guest, the
    // register's look-ups find it, and it is stored in the printed form.
    // What a text is: the card in its printed form, or no card (empty). Thirteen digits of any script
    // with only signs, blanks or marks around or among them are the card; a letter, a number of
    // another kind, or another count of digits is none.
    void cardOfAText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("card");
        const QString printed = QStringLiteral("35202-7777777-7"), none;
        const auto with = [](const QString &sign) { return QStringLiteral("35202") + sign + QStringLiteral("7777777") + sign + QStringLiteral("7"); };
        QTest::newRow("printed") << printed << printed;
        QTest::newRow("thirteen digits") << QStringLiteral("3520277777777") << printed;
        for (const char *sign : {"_", "*", "/", "+", ".", "=", " - ", " -", "- ", "  "})
            QTest::addRow("\"%s\" for dashes", sign) << with(QString::fromLatin1(sign)) << printed;
        QTest::newRow("underscore in one place") << QStringLiteral("35202_7777777-7") << printed;
        QTest::newRow("half-width long-vowel marks") << with(QString(QChar(0xff70))) << printed;
        QTest::newRow("direction marks around") << QChar(0x200f) + printed + QChar(0x200e) << printed;
        QTest::newRow("a byte-order mark before") << QChar(0xfeff) + printed << printed;
        QTest::newRow("zero-width spaces for dashes") << with(QString(QChar(0x200b))) << printed;
        QTest::newRow("a combining mark after") << printed + QChar(0x0301) << printed;
        QTest::newRow("a blank after thirteen digits") << QStringLiteral("3520277777777 ") << printed;
        QTest::newRow("Urdu digits") << QString::fromUtf8("۳۵۲۰۲-۷۷۷۷۷۷۷-۷") << printed;
        QTest::newRow("Devanagari digits") << QString::fromUtf8("३५२०२-७७७७७७७-७") << printed;
        QTest::newRow("mathematical digits, outside the basic plane")
            << QString::fromUtf8("𝟑𝟓𝟐𝟎𝟐-𝟕𝟕𝟕𝟕𝟕𝟕𝟕-𝟕") << printed;
        QTest::newRow("twelve digits") << QStringLiteral("35202-7777777") << none;
        QTest::newRow("fourteen digits") << QStringLiteral("35202-7777777-77") << none;
        QTest::newRow("letters in the card's form") << QStringLiteral("ABCDE12345678") << none;
        QTest::newRow("a letter after") << printed + QLatin1Char('X') << none;
        QTest::newRow("an Urdu letter among") << QString::fromUtf8("35202ب7777777-7") << none;
        QTest::newRow("a superscript digit") << QString::fromUtf8("35202-7777777-7²") << none;
        QTest::newRow("a fraction") << QString::fromUtf8("35202-7777777-7½") << none;
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("blanks") << QStringLiteral("   ") << none;
    }
    void cardOfAText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, card);
        QCOMPARE(cardnumbers::card(typed), card);
        // A card is stored in its printed form; a text that is no card keeps its characters.
        QCOMPARE(cardnumbers::normal(typed), card.isEmpty() ? (typed.trimmed().size() == 15 ? typed.trimmed() : typed) : card);
    }

    void oneCardOneGuestHoweverTyped_data()
    {
        QTest::addColumn<bool>("extra");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("later");
        const QList<std::pair<const char *, std::pair<QString, QString>>> typings{
            {"blanks around, twice", {QStringLiteral(" 3520277777777 "), QStringLiteral(" 3520277777777 ")}},
            {"blanks around, then printed", {QStringLiteral(" 3520277777777 "), QStringLiteral("35202-7777777-7")}},
            {"printed, then blanks around", {QStringLiteral("35202-7777777-7"), QStringLiteral(" 3520277777777 ")}},
            {"blanks after, then before", {QStringLiteral("3520277777777  "), QStringLiteral("  3520277777777")}},
            {"blanks for dashes, then printed", {QStringLiteral("35202 7777777 7"), QStringLiteral("35202-7777777-7")}},
            {"printed, then dashes out of place", {QStringLiteral("35202-7777777-7"), QStringLiteral("3520-27777777-7")}},
            {"full-width digits, then printed", {QString::fromUtf8("３５２０２-７７７７７７７-７"), QStringLiteral("35202-7777777-7")}},
            {"blanks around, then Urdu digits", {QStringLiteral(" 3520277777777 "), QString::fromUtf8("۳۵۲۰۲-۷۷۷۷۷۷۷-۷")}},
        };
        for (const bool extra : {false, true})
            for (const auto &[name, typed] : typings)
                QTest::addRow("%s guest, %s", extra ? "extra" : "main", name) << extra << typed.first << typed.second;
    }
    void oneCardOneGuestHoweverTyped()
    {
        QFETCH(bool, extra);
        QFETCH(QString, first);
        QFETCH(QString, later);
        freshDb();
        docs::DocumentStore store(*c, session, 1);
        auto checkIn = [&](const QString &roomName, const QString &nic) {
            checkin::Entry e = goodEntry();
            e.roomId = room(*c, roomName);
            if (extra)
                e.extras = {{0, nic, QStringLiteral("Extra"), QStringLiteral("Father"), QStringLiteral("0301")}};
            else
                e.guest = guest(nic, QStringLiteral("Main"));
            testdb::asPress([&] { return checkin::saveNew(*c, store, e, QStringLiteral("1")); });
            return extra ? e.extras.at(0).guestId : e.guestId;
        };
        const qint64 guestsBefore = count(*c, "SELECT COUNT(*) FROM Guest");
        const qint64 registered = checkIn(QStringLiteral("1"), first);
        QCOMPARE(checkIn(QStringLiteral("2"), later), registered);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM Guest"), guestsBefore + (extra ? 2 : 1));   // an extra guest beside a main one
        QCOMPARE(c->scalar("SELECT NIC FROM Guest WHERE GuestID = ?", {registered}).toString(), QStringLiteral("35202-7777777-7"));
        for (const QString &typed : {first, later, QStringLiteral("35202-7777777-7")}) {
            QCOMPARE(guests::GetGuestIDByNIC(*c, typed), registered);
            QCOMPARE(guests::numberOfAnother(*c, typed, 0), registered);   // the register's save of a new guest refuses it
        }
    }

    // A number the check-in takes when typed is stored as every later check reads it: the stay's
    // update and its slips take the stored number again, and the same text typed for the next stay
    // is the same guest. A text that is no card number (a passport number padded to the length the
    // check asks for, letters in the card's form) keeps its characters.
    // (A card given with signs between its groups is stored in its printed form.)
    void takenWhenTypedTakenWhenReadAgain_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const QString printed = QStringLiteral("35202-7777777-7");
        QTest::newRow("twelve digits, blanks around") << QStringLiteral(" 352027777777  ") << QStringLiteral(" 352027777777  ");
        QTest::newRow("passport number, blanks after") << QStringLiteral("AB1234567      ") << QStringLiteral("AB1234567      ");
        QTest::newRow("letters in the card's form") << QStringLiteral("ABCDE-1234567-8") << QStringLiteral("ABCDE-1234567-8");
        // Any sign between the groups is the card, the keyboard's own signs and their full-width
        // forms too.
        QTest::newRow("plus signs for dashes") << QStringLiteral("35202+7777777+7") << printed;
        QTest::newRow("full-width plus signs for dashes") << QString::fromUtf8("35202＋7777777＋7") << printed;
        QTest::newRow("decimal points for dashes") << QStringLiteral("35202.7777777.7") << printed;
        QTest::newRow("slashes for dashes") << QStringLiteral("35202/7777777/7") << printed;
        QTest::newRow("asterisks for dashes") << QStringLiteral("35202*7777777*7") << printed;
        QTest::newRow("per-mille signs for dashes") << QString::fromUtf8("35202‰7777777‰7") << printed;
        QTest::newRow("full-width asterisks for dashes") << QString::fromUtf8("35202＊7777777＊7") << printed;
        QTest::newRow("card, blanks for dashes") << QStringLiteral("35202 7777777 7") << printed;
        QTest::newRow("card, blanks around") << QStringLiteral(" 3520277777777 ") << printed;
        QTest::newRow("card, full-width digits") << QString::fromUtf8("３５２０２-７７７７７７７-７") << printed;
    }
    void takenWhenTypedTakenWhenReadAgain()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        freshDb();
        docs::DocumentStore store(*c, session, 1);
        const QDate today = QDate::currentDate(), from(today.year(), 1, 1);
        checkin::Entry e = goodEntry();
        e.roomId = room(*c, QStringLiteral("1"));
        e.guest = guest(typed, QStringLiteral("Main"));
        QCOMPARE(checkin::ValidateEntry(e, today, from).message, QString());
        const qint64 stay = testdb::asPress([&] { return checkin::saveNew(*c, store, e, QStringLiteral("1")); }).voucherId;
        // The check-in's update, as its window reads the stay.
        const checkin::Entry again = checkin::readEntry(*c, stays::stayById(*c, stay));
        QCOMPARE(checkin::ValidateEntry(again, today, from).message, QString());
        // A slip of the stay, its guest fields as the slip's window loads them.
        const std::optional<guests::Guest> g = guests::readGuest(*c, e.guestId);
        QVERIFY(g);
        slips::Entry slip;
        slip.voucherNo = QStringLiteral("1");
        slip.date = today;
        slip.checkInId = stay;
        slip.accountNo = e.accountNo;
        slip.guestId = e.guestId;
        slip.nic = g->NIC;
        slip.guestName = g->GuestName;
        slip.fatherName = g->FatherName;
        slip.cellNo = g->CellNo;
        slip.roomId = e.roomId;
        slip.roomRent = e.roomRent;
        slip.amount = QStringLiteral("1500");
        slip.rTypeId = qint64(1);
        QCOMPARE(slips::ValidateEntry(slip, today, from).message, QString());
        // The next stay of the same text.
        checkin::Entry next = goodEntry();
        next.roomId = room(*c, QStringLiteral("2"));
        next.guest = guest(typed, QStringLiteral("Main"));
        testdb::asPress([&] { return checkin::saveNew(*c, store, next, QStringLiteral("2")); });
        QCOMPARE(next.guestId, e.guestId);
        QCOMPARE(c->scalar("SELECT NIC FROM Guest WHERE GuestID = ?", {e.guestId}).toString(), stored);
    }

    // A new guest's number, judged free when typed, registered on another desk before the save
    // (its own check-in of the same guest): one card stays one guest. The guest, main or extra,
    // typed here with other details, is not taken in their place: the save is refused in words
    // naming that guest, nothing is written, and a second save (the window then names that guest
    // as read) writes what was typed here to him. Typed here as registered there, he is linked.
    // An extra guest changed there again before the second save is named again as he is then.
    // At once (PostgreSQL: both saves under way, the other desk's not yet committed), the second
    // save waits for the first and then finds its guest, also when the desks typed the card
    // otherwise.
    void numberRegisteredMeanwhile_data()
    {
        QTest::addColumn<bool>("extra");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<QString>("typedThere");
        QTest::addColumn<QString>("nameHere");
        QTest::addColumn<bool>("changedAgain");
        const QString printed = QStringLiteral("35202-7777777-7"), otherwise = QString::fromUtf8("３５２０２ ７７７７７７７ ７");
        const QString here = QStringLiteral("Typed Here"), asThere = QStringLiteral("Typed There");
        QTest::newRow("main guest") << false << false << printed << here << false;
        QTest::newRow("extra guest") << true << false << printed << here << false;
        QTest::newRow("main guest, at once") << false << true << printed << here << false;
        QTest::newRow("extra guest, at once") << true << true << printed << here << false;
        QTest::newRow("main guest, at once, typed otherwise there") << false << true << otherwise << here << false;
        QTest::newRow("extra guest, at once, typed otherwise there") << true << true << otherwise << here << false;
        QTest::newRow("main guest typed as registered there") << false << false << printed << asThere << false;
        QTest::newRow("extra guest typed as registered there") << true << false << printed << asThere << false;
        QTest::newRow("extra guest typed as registered there, at once") << true << true << otherwise << asThere << false;
        QTest::newRow("extra guest changed there before the second save") << true << false << printed << here << true;
    }
    void numberRegisteredMeanwhile()
    {
        QFETCH(bool, extra);
        QFETCH(bool, atOnce);
        QFETCH(QString, typedThere);
        QFETCH(QString, nameHere);
        QFETCH(bool, changedAgain);
        if (atOnce && !testdb::isPostgres())
            QSKIP("PostgreSQL only: on SQLite one writing transaction waits for the other to end");
        freshDb();
        const QString nic = QStringLiteral("35202-7777777-7");
        auto entryIn = [&](const QString &roomName, const QString &name, const QString &typed) {
            checkin::Entry e = goodEntry();
            e.roomId = room(*c, roomName);
            if (extra)
                e.extras = {{0, typed, name, "Father", "0301"}};
            else
                e.guest = guest(typed, name);
            return e;
        };
        checkin::Entry e = entryIn(QStringLiteral("1"), nameHere, nic);
        checkin::Entry there = entryIn(QStringLiteral("2"), QStringLiteral("Typed There"), typedThere);
        QCOMPARE(guests::GetGuestIDByNIC(*c, nic), 0);
        // The other desk saves its check-in of the same guest first.
        const auto otherDesk = testdb::second();
        docs::DocumentStore otherStore(*otherDesk, session, 2);
        docs::Saved s;
        std::optional<checkin::RegisteredOtherwise> refused;
        auto saveHere = [&](db::Connection &here) {
            docs::DocumentStore store(here, session, 1);
            try {
                s = testdb::asPress([&] { return checkin::saveNew(here, store, e, "2"); });
            } catch (const checkin::RegisteredOtherwise &r) {
                refused = r;
            }
        };
        if (atOnce) {
            testdb::atOnce(*otherDesk, [&] { testdb::asPress([&] { return checkin::saveNew(*otherDesk, otherStore, there, "1"); }); },
                           saveHere);
        } else {
            testdb::asPress([&] { return checkin::saveNew(*otherDesk, otherStore, there, "1"); });
            saveHere(*c);
        }
        const qint64 other = extra ? there.extras.at(0).guestId : there.guestId;
        QCOMPARE(refused.has_value(), nameHere != QLatin1String("Typed There"));
        if (refused) {
            QCOMPARE(refused->guestId, other);
            QCOMPARE(refused->message, (extra ? QStringLiteral("Extra Guest N.I.C No. %1").arg(nic) : QStringLiteral("This N.I.C No."))
                                           + QStringLiteral(" is Registered to Guest ID %1 (Typed There). Nothing has been "
                                                            "Saved: the Details You Typed are Kept. Save Again to Write Them to That "
                                                            "Guest, or Give the N.I.C No. Again to See His Registered Details...")
                                                 .arg(other));
            QCOMPARE(count(*c, "SELECT COUNT(*) FROM Voucher"), 1);
            QCOMPARE(c->scalar("SELECT GuestName FROM Guest WHERE GuestID = ?", {other}).toString(), QStringLiteral("Typed There"));
            // Save again, as the window then stands.
            auto nameRefused = [&] {
                if (extra) {
                    e.extras[0].guestId = refused->guestId;
                    e.extrasRead.insert(refused->guestId, refused->row);
                } else {
                    e.guestId = refused->guestId;
                    e.guestRead = refused->row;
                }
                refused.reset();
            };
            nameRefused();
            if (changedAgain) {
                testdb::asFixture([&] { c->exec("UPDATE Guest SET CellNo = '0399' WHERE GuestID = ?", {other}); });
                saveHere(*c);
                QVERIFY(refused);
                QCOMPARE(refused->guestId, other);
                QCOMPARE(refused->row.text(0, QStringLiteral("CellNo")), QStringLiteral("0399"));
                QCOMPARE(count(*c, "SELECT COUNT(*) FROM Voucher"), 1);
                nameRefused();
            }
            saveHere(*c);
            QVERIFY(!refused);
        }
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM Guest WHERE NIC = ?", {nic}), 1);
        if (extra) {
            QCOMPARE(e.extras.at(0).guestId, other);
            QCOMPARE(count(*c, "SELECT GuestID FROM VoucherDetails2 WHERE VoucherID = ?", {s.voucherId}), other);
        } else {
            QCOMPARE(e.guestId, other);
            QCOMPARE(count(*c, "SELECT GuestID FROM Voucher WHERE VoucherID = ?", {s.voucherId}), other);
        }
        QCOMPARE(c->scalar("SELECT GuestName FROM Guest WHERE GuestID = ?", {other}).toString(), nameHere);
    }

    // PostgreSQL: a desk registering a new guest holds that guest's card number until it commits,
    // not the whole register: another desk's check-in of a new guest with another number saves
    // meanwhile; one with the same number waits, then takes that guest (one card, one guest).
    void numberHeldAloneWhileRegistering_data()
    {
        QTest::addColumn<bool>("sameNumber");
        QTest::addColumn<bool>("extra");
        QTest::newRow("another number, main guest") << false << false;
        QTest::newRow("another number, extra guest") << false << true;
        QTest::newRow("the same number, main guest") << true << false;
        QTest::newRow("the same number, extra guest") << true << true;
    }
    void numberHeldAloneWhileRegistering()
    {
        QFETCH(bool, sameNumber);
        QFETCH(bool, extra);
        if (!testdb::isPostgres())
            QSKIP("PostgreSQL only: on SQLite one writing transaction waits for the other to end");
        freshDb();
        const QString held = QStringLiteral("35202-7777777-7");
        const QString typed = sameNumber ? held : QStringLiteral("35202-8888888-8");
        checkin::Entry e = goodEntry();
        e.roomId = room(*c, QStringLiteral("1"));
        // The guest as the other desk registers him: one typed otherwise is refused in words.
        if (extra)
            e.extras = {{0, typed, "Registered Here", "Karim Bux", "0300-5550001"}};
        else
            e.guest = guest(typed, QStringLiteral("Registered Here"));
        const auto registering = testdb::second();
        std::atomic<bool> done = false;
        bool savedMeanwhile = false;
        QString failure;
        qint64 registered = 0;
        {
            const db::WritePass press;     // the guest register's Save, its write left open
            db::Transaction t(*registering);
            // As the guest register's Save writes a new guest.
            QCOMPARE(guests::numberOfAnother(*registering, held, 0), 0);
            registered = guests::insertGuest(*registering, guest(held, QStringLiteral("Registered Here")));
            std::thread desk([&] {
                try {
                    const auto other = testdb::second();
                    docs::DocumentStore store(*other, session, 1);
                    testdb::asPress([&] { return checkin::saveNew(*other, store, e, "1"); });
                } catch (const db::Error &x) {
                    failure = x.message();
                } catch (const std::exception &x) {
                    failure = QString::fromUtf8(x.what());
                }
                done = true;
            });
            testdb::untilADeskWaits(done);
            savedMeanwhile = done;
            t.commit();
            desk.join();
        }
        QCOMPARE(failure, QString());
        QCOMPARE(savedMeanwhile, !sameNumber);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM Guest WHERE NIC = ?", {typed}), 1);
        if (sameNumber)
            QCOMPARE(extra ? e.extras.at(0).guestId : e.guestId, registered);
    }

    // A document of a stay (an advance, a refund, a services invoice) holds the stay open and reads
    // it against the one its window shows in one statement; a stay changed, closed or gone since is
    // refused all the same.
    void shownStayHeldAndReadAtOnce_data()
    {
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("outcome");   // "held", "closed" or "changed"
        QTest::newRow("as shown") << "" << "held";
        QTest::newRow("rent changed") << "UPDATE Voucher SET RoomRent = 3000 WHERE VoucherID = ?" << "changed";
        QTest::newRow("checked out") << "UPDATE Voucher SET CheckOutDate = VoucherDate WHERE VoucherID = ?" << "closed";
        QTest::newRow("deleted") << "DELETE FROM Voucher WHERE VoucherID = ?" << "changed";
    }
    void shownStayHeldAndReadAtOnce()
    {
        QFETCH(QString, since);
        QFETCH(QString, outcome);
        freshDb();
        const qint64 g = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-0000001-1"), QStringLiteral("Ali"))); });
        const qint64 r = room(*c, QStringLiteral("1"));
        const qint64 stay = voucher(*c, QStringLiteral("CI-5"), session, r, g);
        if (!since.isEmpty())
            testdb::asFixture([&] { c->exec(since, {stay}); });
        const db::WritePass press;     // the hold a save makes inside its write
        db::Transaction t(*c);
        QString got;
        const QStringList statements = testdb::statementsOf(*c, [&] {
            try {
                got = stays::holdShownStay(*c, {stay, g, 120001, r, Decimal(2500)}) ? QStringLiteral("held") : QStringLiteral("closed");
            } catch (const db::RowChanged &) {
                got = QStringLiteral("changed");
            }
        });
        QCOMPARE(got, outcome);
        if (outcome == QLatin1String("held"))
            QCOMPARE(statements.size(), 1);
    }

    // A new check-in holds its party once, as a posting account, before anything of it is written,
    // and reads no day totals (it has no ledger lines): a round trip less each while desks wait.
    void newCheckInAsksItsPartyOnce()
    {
        freshDb();
        checkin::Entry e = goodEntry();
        e.roomId = room(*c, QStringLiteral("1"));
        docs::DocumentStore store(*c, session, 1);
        const QStringList statements = testdb::statementsOf(*c, [&] { testdb::asPress([&] { return checkin::saveNew(*c, store, e, "1"); }); });
        int party = 0, dayTotals = 0;
        for (const QString &sql : statements) {
            party += sql.contains(QLatin1String("FROM Accounts WHERE AccountNo IN")) ? 1 : 0;
            dayTotals += sql.contains(QLatin1String("AS VoucherDay")) ? 1 : 0;
        }
        QCOMPARE(party, 1);
        QCOMPARE(dayTotals, 0);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CI-%'"), 1);
    }

    void failedSaveLeavesNothing()
    {
        freshDb();
        const qint64 main = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-1111111-1"), QStringLiteral("Kept"))); });
        refuseInsertsInto(*c, QStringLiteral("VoucherDetails2"));
        docs::DocumentStore store(*c, session, 1);
        checkin::Entry e = goodEntry();
        e.roomId = room(*c, QStringLiteral("1"));
        e.guestId = main;
        e.guest.GuestName = "Changed";
        e.extras = {{0, QStringLiteral("35202-3333333-3"), "Fresh", "Father", "0301"}};
        const checkin::Entry before = e;
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return checkin::saveNew(*c, store, e, "1"); }));
        QVERIFY(!c->inTransaction());
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM Voucher"), 0);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM Guest"), 1);
        QCOMPARE(c->scalar("SELECT GuestName FROM Guest").toString(), QStringLiteral("Kept"));
        QCOMPARE(e.extras, before.extras);
        QCOMPARE(e.guestId, main);
        QCOMPARE(e.voucherNo, before.voucherNo);
    }

    void updateRules()
    {
        freshDb();
        checkin::Entry e = mainGuestEntry();
        const qint64 g = e.guestId;
        const qint64 r = e.roomId.toLongLong();
        const qint64 x = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-2222222-2"), QStringLiteral("Extra"))); });
        docs::DocumentStore store(*c, session, 1);
        e.extras = {{x, "35202-2222222-2", "Extra", "F", "03"}};
        const qint64 id = testdb::asPress([&] { return checkin::saveNew(*c, store, e, "1"); }).voucherId;
        const qint64 oldLink = c->scalar("SELECT VoucherDetailID2 FROM VoucherDetails2 WHERE VoucherID = ?", {id}).toLongLong();

        // Update: links replaced, the modifier stamped, number and creator kept.
        docs::DocumentStore editor(*c, session, 77);
        e.extras.append({0, "35202-4444444-4", "New", "F", "03"});
        e.visitPurpose = "Wedding";
        testdb::asPress([&] { return checkin::update(*c, editor, id, e); });
        const Recordset v = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {id});
        QCOMPARE(v.integer(0, "ModifyID"), 77);
        QCOMPARE(v.integer(0, "LoginID"), 1);
        QVERIFY(!v.isNull(0, "ModifyDateTime"));
        QCOMPARE(v.text(0, "VoucherNo"), QStringLiteral("CI-1"));
        QCOMPARE(v.text(0, "VisitPurpose"), QStringLiteral("Wedding"));
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM VoucherDetails2 WHERE VoucherID = ?", {id}), 2);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM VoucherDetails2 WHERE VoucherDetailID2 = ?", {oldLink}), 0);

        // Another main guest while an advance refers to the stay and its guest: refused, unchanged.
        voucher(*c, QStringLiteral("CS-1"), session, r, g);
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET RefVNo = 'CI-1' WHERE VoucherNo = 'CS-1'");
        }
        checkin::Entry other = e;
        other.guestId = 0;
        other.guest.NIC = "35202-9999999-9";
        const qint64 guestsBefore = count(*c, "SELECT COUNT(*) FROM Guest");
        try {
            testdb::asPress([&] { return checkin::update(*c, editor, id, other); });
            QFAIL("the change of guest was accepted");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.title, QStringLiteral("Edit Validation"));
        }
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM Guest"), guestsBefore);
        QCOMPARE(c->scalar("SELECT GuestID FROM Voucher WHERE VoucherID = ?", {id}).toLongLong(), g);
        // The same guest is still updated.
        testdb::asPress([&] { return checkin::update(*c, editor, id, e); });

        // Closed by another desk meanwhile: refused inside the transaction.
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?", {QDateTime::currentDateTime(), id});
        }
        try {
            testdb::asPress([&] { return checkin::update(*c, editor, id, e); });
            QFAIL("the closed stay was updated");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, QStringLiteral("This Information is Used In CheckOut Voucher..."));
            QCOMPARE(r.title, QStringLiteral("Dependancy Found"));
            QVERIFY(r.critical);
        }
        QVERIFY(!c->inTransaction());
        QVERIFY(checkin::registeredNumberDiffers(*c, g, "35202-0000000-0"));
        QVERIFY(!checkin::registeredNumberDiffers(*c, g, " 35202-1111111-1"));
        QVERIFY(!checkin::registeredNumberDiffers(*c, 0, "x"));
    }

    // The main guest was looked up (or the stored check-in read) before another desk saved his
    // address and cell number. Fields left as read are not written back over that change; fields
    // the clerk changed are refused over it with the records' message, and nothing is saved.
    void guestChangedOnAnotherDesk_data()
    {
        QTest::addColumn<bool>("editing");          // a stored check-in is edited, else a new one saved
        QTest::addColumn<bool>("touched");          // the clerk changed the guest's fields
        QTest::newRow("new, guest untouched") << false << false;
        QTest::newRow("new, guest changed") << false << true;
        QTest::newRow("edit, remarks only") << true << false;
        QTest::newRow("edit, guest changed") << true << true;
    }
    void guestChangedOnAnotherDesk()
    {
        QFETCH(bool, editing);
        QFETCH(bool, touched);
        freshDb();
        docs::DocumentStore store(*c, session, 1);
        checkin::Entry e = mainGuestEntry();
        qint64 id = 0;
        if (editing) {
            id = testdb::asPress([&] { return checkin::saveNew(*c, store, e, "1"); }).voucherId;
            e = checkin::readEntry(*c, c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {id}));
            e.remarks = "late arrival";
        } else {
            e.guestRead = guests::readGuestRow(*c, e.guestId);
        }
        QCOMPARE(guests::fromRow(e.guestRead), e.guest);
        if (touched)
            e.guest.Profession = "Engineer";
        {
            const testdb::FixtureWrite fixture;
            testdb::second()->exec("UPDATE Guest SET Address = 'Other Desk Street', CellNo = '0333-1112223' WHERE GuestID = ?",
                                   {e.guestId});
        }
        const qint64 vouchers = count(*c, "SELECT COUNT(*) FROM Voucher");
        const QString remarks = c->scalar("SELECT Remarks FROM Voucher WHERE VoucherID = ?", {id}).toString();
        try {
            if (editing)
                testdb::asPress([&] { return checkin::update(*c, store, id, e); });
            else
                testdb::asPress([&] { return checkin::saveNew(*c, store, e, "1"); });
            QVERIFY2(!touched, "changed fields were written over the other desk's change");
        } catch (const db::RowChanged &r) {
            QVERIFY2(touched, qPrintable(r.message()));
            QCOMPARE(r.message(), QStringLiteral("This record was changed on another workstation after you opened it. "
                                                 "It is shown now as it was saved there; please make your change again."));
            QCOMPARE(count(*c, "SELECT COUNT(*) FROM Voucher"), vouchers);
        }
        QVERIFY(!c->inTransaction());
        const guests::Guest stored = *guests::readGuest(*c, e.guestId);
        QCOMPARE(stored.Address, QStringLiteral("Other Desk Street"));
        QCOMPARE(stored.CellNo, QStringLiteral("0333-1112223"));
        QCOMPARE(stored.Profession, QString());
        if (editing)
            QCOMPARE(c->scalar("SELECT Remarks FROM Voucher WHERE VoucherID = ?", {id}).toString(),
                     touched ? remarks : QStringLiteral("late arrival"));
        else
            QCOMPARE(count(*c, "SELECT COUNT(*) FROM Voucher"), vouchers + (touched ? 0 : 1));

        // Shown again as stored, the changed fields save.
        if (touched) {
            e.guestRead = guests::readGuestRow(*c, e.guestId);
            e.guest = guests::fromRow(e.guestRead);
            e.guest.Profession = "Engineer";
            if (editing)
                testdb::asPress([&] { return checkin::update(*c, store, id, e); });
            else
                testdb::asPress([&] { return checkin::saveNew(*c, store, e, "1"); });
            QCOMPARE(guests::readGuest(*c, e.guestId)->Profession, QStringLiteral("Engineer"));
            QCOMPARE(guests::readGuest(*c, e.guestId)->Address, QStringLiteral("Other Desk Street"));
        }
    }

    // A row the check-in names was deleted (its party also made a heading) on another desk after
    // the window listed or looked it up: the save and the update are refused inside their
    // transaction, in the window's words, and nothing is written.
    void deletedReferenceRefused_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("atOnce");       // PostgreSQL: on a desk that commits while the write waits
        const QString account = QStringLiteral("Please Select The On Account of Head...");
        const QString room = QStringLiteral(" Room No is Missing...");
        const QString extra = QStringLiteral("Extra Guest N.I.C No. 35202-2222222-2 is no longer in the Guest Register. "
                                             "Please Enter the Extra Guest Again...");
        for (const bool editing : {false, true}) {
            const char *how = editing ? "edit" : "new";
            QTest::addRow("%s, on account of", how) << "account" << editing << account << "Saving Validation" << false;
            // Listed as a posting account; made a heading since: refused as none chosen.
            for (const bool atOnce : {false, true})
                QTest::addRow("%s, on account of made a heading%s", how, atOnce ? " at once" : "")
                    << "heading" << editing << account << "Saving Validation" << atOnce;
            QTest::addRow("%s, room", how) << "room" << editing << room << "" << false;
            QTest::addRow("%s, extra guest", how) << "extra" << editing << extra << "Saving Validation" << false;
        }
    }
    void deletedReferenceRefused()
    {
        QFETCH(QString, gone);
        QFETCH(bool, editing);
        QFETCH(bool, atOnce);
        if (atOnce && !testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        freshDb();
        testsupport::addAccount(120099, QStringLiteral("Travel Agent"));
        docs::DocumentStore store(*c, session, 1);
        checkin::Entry e = mainGuestEntry();
        e.accountNo = qint64(120099);
        const qint64 extra = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-2222222-2"), QStringLiteral("Extra"))); });
        e.extras = {{extra, QStringLiteral("35202-2222222-2"), "Extra", "Karim Bux", "0300-5550001"}};
        qint64 id = 0;
        if (editing) {
            // The stored check-in names other rows; the edit chooses the ones that go.
            checkin::Entry stored = e;
            stored.accountNo = qint64(120001);
            stored.roomId = room(*c, QStringLiteral("2"));
            stored.extras.clear();
            id = testdb::asPress([&] { return checkin::saveNew(*c, store, stored, "1"); }).voucherId;
        }
        const auto other = testdb::second();
        const QString heading = QStringLiteral("UPDATE Accounts SET AccountNature = 'General' WHERE AccountNo = 120099");
        if (gone == QLatin1String("account")) {
            const testdb::FixtureWrite fixture;
            other->exec("DELETE FROM Accounts WHERE AccountNo = 120099");
        }
        else if (gone == QLatin1String("heading")) {
            if (!atOnce)
                testdb::asFixture([&] { other->exec(heading); });
        }
        else if (gone == QLatin1String("room")) {
            const testdb::FixtureWrite fixture;
            other->exec("DELETE FROM Room WHERE RoomID = ?", {e.roomId});
        }
        else {
            const testdb::FixtureWrite fixture;
            other->exec("DELETE FROM Guest WHERE GuestID = ?", {extra});
        }
        const Recordset before = c->query("SELECT * FROM Voucher ORDER BY VoucherID");
        const qint64 guestsBefore = count(*c, "SELECT COUNT(*) FROM Guest");
        e.guest.Profession = "Engineer";
        auto write = [&] {
            if (editing)
                testdb::asPress([&] { return checkin::update(*c, store, id, e); });
            else
                testdb::asPress([&] { return checkin::saveNew(*c, store, e, "1"); });
        };
        try {
            if (atOnce)     // the write holds the party while the change is not yet committed
                testdb::whileAWriteWaits([&](db::Connection &desk) { desk.exec(heading); }, write);
            else
                write();
            QFAIL("saved with a deleted row");
        } catch (const docrules::Refused &r) {
            QTEST(r.message, "message");
            QTEST(r.title, "title");
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(c->query("SELECT * FROM Voucher ORDER BY VoucherID").rowCount(), before.rowCount());
        if (editing)
            QCOMPARE(c->scalar("SELECT BankAccountID FROM Voucher WHERE VoucherID = ?", {id}).toLongLong(), 120001);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM VoucherDetails2"), 0);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM Guest"), guestsBefore);
        QCOMPARE(guests::readGuest(*c, e.guestId)->Profession, QString());
    }

    // The main guest may change while no document of this stay holds it: documents of an older
    // session's stay of the same number and guest do not count, found by the check-in time they
    // stored or, stored without it, by their date. His own number retyped (the window then names
    // no guest by key) is no change.
    void guestChangeHeldByItsOwnStayOnly_data()
    {
        QTest::addColumn<QString>("documentOf");   // "older" or "this" stay
        QTest::addColumn<bool>("stamped");         // stored with its stay's check-in time
        QTest::addColumn<QString>("typed");        // the main guest's number; empty: another guest's
        QTest::addColumn<bool>("refused");
        QTest::newRow("the older stay's, stamped") << "older" << true << "" << false;
        QTest::newRow("the older stay's, by its date") << "older" << false << "" << false;
        QTest::newRow("this stay's, stamped") << "this" << true << "" << true;
        QTest::newRow("this stay's, by its date") << "this" << false << "" << true;
        QTest::newRow("this stay's, own number retyped") << "this" << true << "%1" << false;
        QTest::newRow("this stay's, own number with a blank after") << "this" << false << "%1 " << false;
    }
    void guestChangeHeldByItsOwnStayOnly()
    {
        QFETCH(QString, documentOf);
        QFETCH(bool, stamped);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        freshDb();
        docs::DocumentStore store(*c, session, 1);
        const TwoStays t = twoStays(store);     // the older one still open
        const qint64 id = t.id, g = t.guest;
        t.document(*c, session, QStringLiteral("CS-1"), documentOf == "this", stamped);
        checkin::Entry other = t.e;
        other.guestId = 0;
        if (typed.isEmpty())
            other.guest = guest(QStringLiteral("35202-9999999-9"), QStringLiteral("Other"));
        else
            other.guest.NIC = typed.arg(t.e.guest.NIC);
        QCOMPARE(updateRefusal(store, id, other), refused ? QStringLiteral("The Main Guest Can't be Changed: Advances, Refunds or Services are Entered "
                                                   "Against this Check In...")
                                  : QString());
        QCOMPARE(c->scalar("SELECT GuestID FROM Voucher WHERE VoucherID = ?", {id}).toLongLong() == g, refused || !typed.isEmpty());
    }

    // A check-in is kept from being deleted by its own stay's documents and check-out only:
    // check-in numbers start again each session, so an older stay of the same number and guest,
    // with its documents and check-out, does not count.
    void deleteHeldByItsOwnStayOnly_data()
    {
        QTest::addColumn<QString>("documentOf");   // "older" or "this" stay; "" none
        QTest::addColumn<QString>("kind");         // "CS" (stamped with the stay's time), "RF" (by its date), "SI", "CO"
        QTest::addColumn<bool>("refused");
        QTest::newRow("no document") << "" << "" << false;
        QTest::newRow("the older stay's advance, stamped") << "older" << "CS" << false;
        QTest::newRow("the older stay's refund, by its date") << "older" << "RF" << false;
        QTest::newRow("the older stay's services invoice") << "older" << "SI" << false;
        QTest::newRow("the older stay's check-out") << "older" << "CO" << false;
        QTest::newRow("this stay's advance, stamped") << "this" << "CS" << true;
        QTest::newRow("this stay's refund, by its date") << "this" << "RF" << true;
        QTest::newRow("this stay's services invoice") << "this" << "SI" << true;
        QTest::newRow("this stay's check-out") << "this" << "CO" << true;
    }
    void deleteHeldByItsOwnStayOnly()
    {
        QFETCH(QString, documentOf);
        QFETCH(QString, kind);
        QFETCH(bool, refused);
        freshDb();
        docs::DocumentStore store(*c, session, 1);
        const TwoStays t = twoStays(store, kind == "CO" && documentOf == "older");
        const qint64 id = t.id;
        if (!documentOf.isEmpty()) {
            const bool mine = documentOf == "this";
            t.document(*c, mine ? session : t.older, kind + QStringLiteral("-1"), mine, kind != "RF");
            if (kind == "CO" && mine) {
                const testdb::FixtureWrite fixture;       // its check-out closed the stay
                c->exec("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?", {QDateTime(t.thisTime.date(), QTime(12, 0)), id});
            }
        }
        QString message;
        bool critical = false;
        try {
            checkin::refuseDelete(*c, id);
        } catch (const docrules::Refused &x) {
            message = x.message;
            critical = x.critical;
        }
        QCOMPARE(message, refused ? QStringLiteral("Advances, Refunds, Services Invoices or a Check Out Refer to This Check In. It Can Not "
                                                   "Be Deleted.")
                                  : QString());
        QCOMPARE(critical, refused);
    }

    // A corrected check-in time is carried to the advances, refunds and services invoices that
    // stored the stay's time, in the same transaction, so they still show and save with their
    // stay; a document of another stay of the number keeps its own. A check-in moved past the day
    // of one of its documents is refused: the bill would leave that document out.
    void correctedTimeFollowsItsDocuments_data()
    {
        QTest::addColumn<QDateTime>("corrected");
        QTest::addColumn<bool>("refused");
        const QDate day = QDate::currentDate().addDays(-1);     // of the check-in and its documents
        QTest::newRow("the time") << QDateTime(day, QTime(0, 30)) << false;
        QTest::newRow("the day before") << QDateTime(day.addDays(-1), QTime(23, 0)) << false;
        QTest::newRow("later the same day") << QDateTime(day, QTime(22, 0)) << false;
        QTest::newRow("after the documents' day") << QDateTime(day.addDays(1), QTime(0, 30)) << true;
    }
    void correctedTimeFollowsItsDocuments()
    {
        QFETCH(QDateTime, corrected);
        QFETCH(bool, refused);
        freshDb();
        const QDate day = QDate::currentDate().addDays(-1);
        const QDateTime checkedIn(day, QTime(1, 0));
        checkin::Entry e = mainGuestEntry();
        e.date = checkedIn;
        const qint64 g = e.guestId;
        const qint64 r = e.roomId.toLongLong();
        docs::DocumentStore store(*c, session, 1);
        const qint64 id = testdb::asPress([&] { return checkin::saveNew(*c, store, e, "1"); }).voucherId;
        // The same number and guest in an older session, checked in at another time.
        const QDateTime olderTime(day.addDays(-30), QTime(1, 0));
        voucher(*c, QStringLiteral("CI-1"), otherSession(*c), r, g, olderTime, true);
        QMap<QString, qint64> documents;
        for (const QString &no : {"CS-1", "RF-1", "SI-1", "CS-2"}) {
            documents[no] = voucher(*c, no, session, r, g, QDateTime(day, QTime(12, 0)));
            {
                const testdb::FixtureWrite fixture;
                c->exec("UPDATE Voucher SET RefVNo = 'CI-1', CheckOutDate = ? WHERE VoucherID = ?",
                        {no == "CS-2" ? olderTime : checkedIn, documents[no]});
            }
        }
        e.date = corrected;
        const Recordset versions = c->query("SELECT VoucherID, RowVersion FROM Voucher ORDER BY VoucherID");
        QCOMPARE(updateRefusal(store, id, e), refused ? QStringLiteral("Check In Date Can't Greater Than The Date of its Advances, Refunds or Services "
                                                   "Entries %1...").arg(QLocale::c().toString(day, QStringLiteral("dd-MMM-yyyy")))
                                  : QString());
        const QDateTime now = refused ? checkedIn : corrected;
        QCOMPARE(db::toDateTime(c->scalar("SELECT VoucherDate FROM Voucher WHERE VoucherID = ?", {id})), now);
        for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
            const Recordset doc = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {it.value()});
            const bool ours = it.key() != "CS-2";
            QCOMPARE(doc.dateTime(0, "CheckOutDate"), ours ? now : olderTime);
            // Marked changed for a window that read it before, only where the time was carried.
            for (int v = 0; v < versions.rowCount(); ++v)
                if (versions.integer(v, "VoucherID") == it.value())
                    QCOMPARE(doc.integer(0, "RowVersion"), versions.integer(v, "RowVersion") + (ours && !refused ? 1 : 0));
            const Recordset stay = stays::stayOfDocument(*c, "CI-1", g, QVariant(doc.dateTime(0, "CheckOutDate")), day);
            QCOMPARE(stay.integer(0, "VoucherID") == id, ours);
        }
    }

    // An update that changes nothing its documents carry (the persons, the extra guests, the
    // remarks) leaves them as they were: a window open on one of them saves it without a refusal.
    // A corrected time is carried to them, and marks them.
    void onlyWhatTheDocumentsCarryMarksThem_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("marked");
        QTest::newRow("persons") << "persons" << false;
        QTest::newRow("extra guest added") << "extra added" << false;
        QTest::newRow("extra guest removed") << "extra removed" << false;
        QTest::newRow("remarks") << "remarks" << false;
        QTest::newRow("the time") << "time" << true;
    }
    void onlyWhatTheDocumentsCarryMarksThem()
    {
        QFETCH(QString, change);
        QFETCH(bool, marked);
        freshDb();
        docs::DocumentStore store(*c, session, 1);
        TwoStays t = twoStays(store);
        if (change == QLatin1String("extra removed")) {
            t.e.extras = {{0, QStringLiteral("35202-2222222-2"), "Extra", "F", "03"}};
            QCOMPARE(updateRefusal(store, t.id, t.e), QString());
        }
        QList<qint64> documents;
        for (const QString &no : {"CS-1", "RF-1", "SI-1"})
            documents << t.document(*c, session, no, true, true);
        const Recordset before = c->query("SELECT VoucherID, RowVersion, CheckOutDate FROM Voucher ORDER BY VoucherID");
        if (change == QLatin1String("persons"))
            t.e.noOfPerson = QStringLiteral("3");
        else if (change == QLatin1String("extra added"))
            t.e.extras.append({0, QStringLiteral("35202-4444444-4"), "New", "F", "03"});
        else if (change == QLatin1String("extra removed"))
            t.e.extras.clear();
        else if (change == QLatin1String("remarks"))
            t.e.remarks = QStringLiteral("Late arrival");
        else
            t.e.date = t.thisTime.addSecs(-600);
        QCOMPARE(updateRefusal(store, t.id, t.e), QString());
        const Recordset after = c->query("SELECT VoucherID, RowVersion, CheckOutDate FROM Voucher ORDER BY VoucherID");
        QCOMPARE(after.rowCount(), before.rowCount());
        for (int r = 0; r < after.rowCount(); ++r) {
            const qint64 id = after.integer(r, "VoucherID");
            if (!documents.contains(id))
                continue;
            QCOMPARE(after.integer(r, "RowVersion"), before.integer(r, "RowVersion") + (marked ? 1 : 0));
            QCOMPARE(after.dateTime(r, "CheckOutDate"), marked ? t.e.date : t.thisTime);
        }
    }

    void printStatements()
    {
        freshDb();
        const qint64 g = testdb::asFixture([&] { return guests::insertGuest(*c, guest(QStringLiteral("35202-1111111-1"), QStringLiteral("Main"))); });
        const qint64 id = voucher(*c, QStringLiteral("CI-1"), session, room(*c, QStringLiteral("101")), g);
        const Recordset a = c->query(checkin::printStatement(0), checkin::printBinds(0, id, "BTC"));
        QCOMPARE(a.rowCount(), 1);
        QCOMPARE(a.columnCount(), 29);
        QCOMPARE(a.columnName(22).toUpper(), QStringLiteral("MOP"));
        QCOMPARE(a.text(0, "MOP"), QStringLiteral("BTC"));
        QCOMPARE(a.columnName(28).toUpper(), QStringLiteral("COMPANYLOGO"));
        const Recordset b = c->query(checkin::printStatement(1), checkin::printBinds(1, id, "BTC"));
        QCOMPARE(b.rowCount(), 1);
        QCOMPARE(b.columnCount(), 14);
        QCOMPARE(b.decimal(0, "Amount"), Decimal(0));
        QCOMPARE(b.text(0, "RTypeName"), QStringLiteral("CHECK IN ENTRY"));
        QCOMPARE(b.text(0, "GuestName"), QStringLiteral("Main - Karim Bux"));
        QVERIFY(b.isNull(0, "AccountNo"));
        // No company profile: the slip still prints.
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM CompanyInfo");
        }
        QCOMPARE(c->query(checkin::printStatement(1), checkin::printBinds(1, id, "")).rowCount(), 1);
    }

private:
    QHash<int, std::function<void(checkin::Entry &)>> m_spoilers;
};

MARLO_DB_TEST_MAIN(TestCheckInRules)
#include "tst_checkin_rules.moc"

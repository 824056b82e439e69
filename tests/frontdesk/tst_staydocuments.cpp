// Every document a window writes against a looked-up stay (advance, refund, services invoice,
// check-out), on both engines, with another desk changing each field of the stay between the
// look-up and the save: the save takes the stay as it is or is refused, and what it saves belongs
// to its stay (the bill takes it, the check-in cannot be deleted under it, it stores the stay's
// guest, party and room). The rules are driven as the windows call them.
#include "checkoutfixture.h"
#include "staycorrection.h"

#include "accounttransfer.h"
#include "checkin.h"
#include "db.h"
#include "documentrules.h"
#include "documents.h"
#include "guests.h"
#include "invoices.h"
#include "slips.h"
#include "stays.h"
#include "testdb.h"

#include <QTest>

#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

using namespace checkoutfx;

namespace {

const QString kChanged = QStringLiteral("This record was changed on another workstation after you opened it. "
                                        "It is shown now as it was saved there; please make your change again.");
const QString kSaved = QStringLiteral("saved");

// The windows that look up a stay (those with the stay fields: the check-in number and its
// look-up button), by the prefix of what they save; the window test finds the same among every
// window the program registers.
const QStringList &stayWindows()
{
    static const QStringList w{QStringLiteral("CS"), QStringLiteral("RF"), QStringLiteral("SI"), QStringLiteral("CO")};
    return w;
}

// Each field of a stay another desk can change while a window holds it, and what a save then
// comes to: for the slips and the services invoice, and for the check-out, whose bill counts the
// days from the check-in time.
struct Change {
    const char *name;
    QString document, checkOut;
};
const QList<Change> &changes()
{
    static const QString closed = QStringLiteral("closed");
    static const QList<Change> c{
        {"nothing", kSaved, kSaved},
        {"main guest", kChanged, kChanged},
        {"party", kChanged, kChanged},
        {"party, one added since", kChanged, kChanged},
        {"room", kChanged, kChanged},
        {"room, one added since", kChanged, kChanged},
        {"rent", kChanged, kChanged},
        {"check-in time", kSaved, kChanged},
        {"checked out", closed, closed},
        {"checked out and opened again", kSaved, kSaved},
        {"room discontinued", kSaved, kSaved},
        {"party discontinued", kSaved, kSaved},
        {"deleted", kChanged, kChanged},
    };
    return c;
}

const QString &closedText(const QString &prefix)
{
    static const QString slip = QStringLiteral("Sorry.. This Check In is Checked Out. The Slip can't be Saved...");
    static const QString invoice = QStringLiteral("Sorry.. This Check In is Checked Out. The Invoice can't be Saved...");
    static const QString checkOut = QStringLiteral("Sorry.. This Check In has been Checked Out Meanwhile. The Check Out can't be Saved...");
    return prefix == QLatin1String("SI") ? invoice : prefix == QLatin1String("CO") ? checkOut : slip;
}

QVariant key(const Recordset &rs, const char *column)
{
    const QString name = QString::fromLatin1(column);
    return rs.isNull(0, name) ? QVariant() : QVariant(rs.integer(0, name));
}

} // namespace

class TestStayDocuments : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    Stay s;
    qint64 item = 0, secondParty = 0, secondRoom = 0;

    qint64 count(const QString &sql, const QVariantList &binds = {}) { return checkinfx::count(*c, sql, binds); }

    // The entry each window holds after the look-up of the stay: the stay's fields as the look-up
    // read them, the guest's register row, and what the clerk adds.
    slips::Entry slipEntry(const QString &prefix)
    {
        const Recordset stay = stays::stayById(*c, s.checkInId);
        const qint64 guestId = stay.integer(0, "GuestID");
        const guests::Guest g = *guests::readGuest(*c, guestId);
        slips::Entry e;
        e.voucherNo = QStringLiteral("1");
        e.date = QDate::currentDate();
        e.checkInNo = QStringLiteral("7");
        e.checkInId = s.checkInId;
        e.accountNo = key(stay, "BankAccountID");
        e.guestId = guestId;
        e.nic = g.NIC;
        e.guestName = g.GuestName;
        e.fatherName = g.FatherName;
        e.cellNo = g.CellNo;
        e.roomId = key(stay, "RoomID");
        e.roomName = stays::roomName(*c, e.roomId);
        e.roomRent = stay.decimal(0, "RoomRent").toString();
        e.mop = int(stay.integer(0, "MOP"));
        e.amount = QStringLiteral("700");
        e.rTypeId = qint64(1);
        e.remarks = slips::defaultRemarks(prefix == QLatin1String("CS") ? slips::Kind::Advance : slips::Kind::Refund, "1");
        return e;
    }
    invoices::Entry invoiceEntry()
    {
        const Recordset stay = stays::stayById(*c, s.checkInId);
        invoices::Entry e;
        e.kind = invoices::Kind::Services;
        e.date = QDate::currentDate();
        e.voucherNo = QStringLiteral("1");
        e.accountNo = key(stay, "BankAccountID");
        e.remarks = invoices::defaultRemarks(e.kind, "1");
        invoices::Line l;
        l.itemId = item;
        l.name = QStringLiteral("Laundry");
        l.qty = Decimal(2);
        l.rate = Decimal(150);
        l.amount = Decimal(300);
        e.lines = {l};
        e.checkInNo = e.lookedUpNo = QStringLiteral("7");
        e.checkInId = s.checkInId;
        e.guestId = stay.integer(0, "GuestID");
        e.roomId = key(stay, "RoomID");
        e.roomRent = stay.decimal(0, "RoomRent");
        e.mop = int(stay.integer(0, "MOP"));
        return e;
    }

    // The window's writes as it calls its rules, on the entry it holds: the save of a new
    // document (its key), and the update of a stored one it shows (none for the check-out).
    struct Writes {
        std::function<qint64()> save;
        std::function<void(qint64)> update;
    };
    Writes lookUp(const QString &prefix)
    {
        if (prefix == QLatin1String("SI")) {
            auto e = std::make_shared<invoices::Entry>(invoiceEntry());
            return {[this, e] {
                        docs::DocumentStore st(*c, s.session, 1);
                        return testdb::asPress([&] { return invoices::saveNew(*c, st, *e, "1", invoices::Accounts::configured()); }).voucherId;
                    },
                    [this, e](qint64 id) {
                        docs::DocumentStore st(*c, s.session, 1);
                        testdb::asPress([&] { return invoices::update(*c, st, id, *e, invoices::Accounts::configured()); });
                    }};
        }
        if (prefix == QLatin1String("CO")) {
            auto e = std::make_shared<checkout::Entry>(checkoutfx::entry(*c, s.checkInId, QDateTime::currentDateTime(), "Saleem"));
            return {[this, e] {
                        docs::DocumentStore st(*c, s.session, 1);
                        return testdb::asPress([&] { return checkout::saveNew(*c, st, *e, "1"); }).voucherId;
                    },
                    {}};
        }
        const slips::Kind kind = prefix == QLatin1String("CS") ? slips::Kind::Advance : slips::Kind::Refund;
        auto e = std::make_shared<slips::Entry>(slipEntry(prefix));
        return {[this, kind, e] {
                    docs::DocumentStore st(*c, s.session, 1);
                    return testdb::asPress([&] { return slips::saveNew(*c, st, kind, *e, "1"); }).voucherId;
                },
                [this, kind, e](qint64 id) {
                    docs::DocumentStore st(*c, s.session, 1);
                    testdb::asPress([&] { return slips::update(*c, st, kind, id, *e); });
                }};
    }

    // The document belongs to the stay as the stay is now: it stores its guest, room and
    // check-in time, the bill takes it, and the check-in cannot be deleted under it.
    void belongsToTheStay(const QString &prefix, qint64 id)
    {
        const Recordset stay = stays::stayById(*c, s.checkInId);
        const Recordset doc = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {id});
        QCOMPARE(doc.integer(0, "GuestID"), stay.integer(0, "GuestID"));
        QCOMPARE(doc.integer(0, "RoomID"), stay.integer(0, "RoomID"));
        QCOMPARE(doc.text(0, "RefVNo"), QStringLiteral("CI-7"));
        QCOMPARE(doc.dateTime(0, "CheckOutDate"), stay.dateTime(0, "VoucherDate"));
        const Recordset mine = stays::stayDocuments(*c, s.checkInId);
        QCOMPARE(mine.rowCount(), 1);
        QCOMPARE(mine.integer(0, "VoucherID"), id);
        const checkout::LinkedSet billed = checkout::linkedDocuments(*c, s.checkInId, 0);
        const QList<checkout::Linked> &rows = prefix == QLatin1String("CS") ? billed.receipts
                                              : prefix == QLatin1String("RF") ? billed.refunds
                                                                              : billed.services;
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().voucherId, id);
        QVERIFY_THROWS_EXCEPTION(docrules::Refused, checkin::refuseDelete(*c, s.checkInId));
    }

    // Another desk changes the stay: through its check-in's update where the check-in window
    // writes the field, else as the check-out, its delete and the master-data windows write.
    void change(const QString &what)
    {
        const std::unique_ptr<db::Connection> other = testdb::second();
        if (what == "checked out" || what == "checked out and opened again") {
            {
                const testdb::FixtureWrite fixture;
                other->exec("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?", {QDateTime::currentDateTime(), s.checkInId});
                if (what == "checked out and opened again")
                    other->exec("UPDATE Voucher SET CheckOutDate = NULL WHERE VoucherID = ?", {s.checkInId});
            }
            return;
        }
        if (what == "room discontinued" || what == "party discontinued") {
            {
                const testdb::FixtureWrite fixture;
                if (what.startsWith("room"))
                    other->exec("UPDATE Room SET Discontinue = 1 WHERE RoomID = ?", {s.roomId});
                else
                    other->exec("UPDATE Accounts SET Discontinue = 1 WHERE AccountNo = 130001");
            }
            return;
        }
        if (what == "nothing")
            return;
        if (what == "deleted") {
            staycorrection::remove(*other, s.session, s.checkInId);
            return;
        }
        if (what == "party, one added since")
            account(*other, 130003, "Added Travels", 130000);
        const qint64 addedRoom = what == "room, one added since" ? checkinfx::room(*other, "301", "1000") : 0;
        staycorrection::correct(*other, s.session, s.checkInId, [&](checkin::Entry &e) {
            if (what == "main guest")
                staycorrection::setMainGuest(*other, e, s.otherGuest);
            else if (what == "party")
                e.accountNo = secondParty;
            else if (what == "party, one added since")
                e.accountNo = qint64(130003);
            else if (what == "room")
                e.roomId = secondRoom;
            else if (what == "room, one added since")
                e.roomId = addedRoom;
            else if (what == "rent")
                e.roomRent = QStringLiteral("1200");
            else if (what == "check-in time")
                e.date = s.checkIn.addSecs(-3600);
            else
                QFAIL(qPrintable("unknown change " + what));
        });
    }

    // A write's outcome: "saved", the records' refusal, or the message of another refusal.
    static QString outcome(const std::function<qint64()> &save, qint64 &id)
    {
        try {
            id = save();
            return kSaved;
        } catch (const db::RowChanged &e) {
            return QString::fromUtf8(e.what());
        } catch (const docrules::Refused &r) {
            return r.message;
        }
    }

private slots:
    void init()
    {
        c = &testdb::fresh();
        s = stay(*c, QDateTime(QDate::currentDate().addDays(-2), QTime(23, 0)));
        secondParty = 130002;
        account(*c, secondParty, "Raza Traders", 130000);
        secondRoom = checkinfx::room(*c, "102", "1000");
        item = serviceItem(*c);
    }

    void saveTakesTheStayAsItIsOrRefuses_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        for (const QString &prefix : stayWindows())
            for (const Change &ch : changes()) {
                const QString expected = prefix == QLatin1String("CO") ? ch.checkOut : ch.document;
                QTest::addRow("%s, %s", qPrintable(prefix), ch.name)
                    << prefix << QString::fromLatin1(ch.name) << (expected == QLatin1String("closed") ? closedText(prefix) : expected);
            }
    }
    void saveTakesTheStayAsItIsOrRefuses()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        const Writes writes = lookUp(prefix);
        change(what);
        const qint64 lines = count("SELECT COUNT(*) FROM VoucherDetails");
        qint64 id = 0;
        QCOMPARE(outcome(writes.save, id), expected);
        if (expected != kSaved) {
            QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE ?", {prefix + "-%"}), 0);
            QCOMPARE(count("SELECT COUNT(*) FROM VoucherDetails"), lines);
            return;
        }
        const Recordset stay = stays::stayById(*c, s.checkInId);
        const Recordset doc = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {id});
        // A new document takes the stay's party too (the services invoice posts on it).
        QCOMPARE(doc.integer(0, "BankAccountID"), stay.integer(0, "BankAccountID"));
        if (prefix == QLatin1String("CO")) {
            // It closed its own stay.
            QVERIFY(!stay.isNull(0, "CheckOutDate"));
            QCOMPARE(checkout::stayOfCheckOut(*c, doc)->voucherId, s.checkInId);
            QCOMPARE(doc.integer(0, "GuestID"), stay.integer(0, "GuestID"));
            QCOMPARE(doc.integer(0, "RoomID"), stay.integer(0, "RoomID"));
            return;
        }
        if (prefix == QLatin1String("SI"))
            QCOMPARE(checkout::linkedDocuments(*c, s.checkInId, 0).services.value(0).partyAccount, stay.integer(0, "BankAccountID"));
        belongsToTheStay(prefix, id);
    }

    // A stored advance, refund or services invoice shown in its window, the stay changed on
    // another desk, then Update: the same, but the main guest of a stay with documents is not
    // another desk's to change, and the party stays the one the document is posted on.
    void updateTakesTheStayAsItIsOrRefuses_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        for (const QString &prefix : stayWindows())
            for (const Change &ch : changes())
                if (prefix != QLatin1String("CO"))
                    QTest::addRow("%s, %s", qPrintable(prefix), ch.name)
                        << prefix << QString::fromLatin1(ch.name)
                        << (ch.document == QLatin1String("closed") ? closedText(prefix) : ch.document);
    }
    void updateTakesTheStayAsItIsOrRefuses()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        const Writes writes = lookUp(prefix);
        const qint64 id = writes.save();
        QString otherDesk;
        try {
            change(what);
        } catch (const docrules::Refused &r) {
            otherDesk = r.message;
        }
        if (what == "main guest") {
            QCOMPARE(otherDesk, QStringLiteral("The Main Guest Can't be Changed: Advances, Refunds or Services are Entered Against "
                                               "this Check In..."));
            expected = kSaved;
        }
        if (what == "deleted") {
            QCOMPARE(otherDesk, QStringLiteral("Advances, Refunds, Services Invoices or a Check Out Refer to This Check In. "
                                               "It Can Not Be Deleted."));
            expected = kSaved;
        }
        const auto stored = [this, id] {
            return QList<QVector<QVariant>>{c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {id}).row(0),
                                            c->query("SELECT * FROM VoucherDetails WHERE VoucherID = ? ORDER BY VoucherDetailID",
                                                     {id}).row(0)};
        };
        const auto changed = stored();
        qint64 unused = 0;
        QCOMPARE(outcome([&] { writes.update(id); return id; }, unused), expected);
        if (expected != kSaved) {
            QCOMPARE(stored(), changed);
            return;
        }
        QCOMPARE(c->scalar("SELECT BankAccountID FROM Voucher WHERE VoucherID = ?", {id}).toLongLong(), qint64(130001));
        belongsToTheStay(prefix, id);
    }

    // A stored advance, refund or services invoice updated as its window updates it (its row
    // checked as read first), or its stay's check-in updated, while another desk checks the stay
    // out, updates its check-in or transfers its party, both pressed at once: the desks take the
    // stay and its documents in one order, so neither waits for the other in a circle; the first
    // saves, and the document stays in its stay.
    void updateMeetsTheStaysWriterAtOnce_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("writer");
        for (const QString &prefix : stayWindows())
            if (prefix != QLatin1String("CO")) {
                for (const char *writer : {"check-out", "check-in update", "transfer of the party"})
                    QTest::addRow("%s update, %s", qPrintable(prefix), writer) << prefix << "document update" << QString::fromLatin1(writer);
                for (const char *first : {"check-in update", "check-out update", "check-out delete"})
                    QTest::addRow("%s, %s, transfer of the party", qPrintable(prefix), first)
                        << prefix << QString::fromLatin1(first) << "transfer of the party";
            }
    }
    void updateMeetsTheStaysWriterAtOnce()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, first);
        QFETCH(QString, writer);
        if (!testdb::isPostgres())
            QSKIP("SQLite's writing transaction keeps every other desk from writing until it ends");
        const bool documentFirst = first == QLatin1String("document update");
        const Writes writes = lookUp(prefix);
        const qint64 id = writes.save();
        // Another document of the stay saved after it (the stay's row written again since).
        lookUp(prefix).save();
        const qint64 checkOut = first.startsWith(QLatin1String("check-out")) ? lookUp("CO").save() : 0;
        const qint64 shown = documentFirst ? id : checkOut > 0 ? checkOut : s.checkInId;
        checkout::Entry checkOutEntry = checkoutfx::entry(*c, s.checkInId, QDateTime::currentDateTime(), "Saleem", Decimal(0), checkOut);
        const Recordset read = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {shown});
        checkin::Entry checkIn = checkin::readEntry(*c, stays::stayById(*c, s.checkInId));
        const auto deadlocks = [this] {
            return c->scalar("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()").toLongLong();
        };
        const qint64 before = deadlocks();
        QString here = kSaved, there = kSaved;
        std::atomic<bool> done = false;
        std::thread other;
        try {
            const db::WritePass press;     // the window's Update, its write open while the other desk writes
            db::Transaction t(*c);
            // As the window updates: the stay it shows, then the document's row checked as read.
            if (documentFirst)
                stays::holdStayBeforeDocument(*c, s.checkInId);
            else if (checkOut > 0)
                checkout::holdStayBeforeCheckOut(*c, checkOut);
            db::checkRowAsRead(*c, QStringLiteral("Voucher"), QStringLiteral("VoucherID"), shown, read);
            other = std::thread([&] {
                try {
                    const auto desk = testdb::second();
                    if (writer == QLatin1String("check-out")) {
                        checkout::Entry e = checkoutfx::entry(*desk, s.checkInId, QDateTime::currentDateTime(), "Saleem");
                        docs::DocumentStore st(*desk, s.session, 2);
                        testdb::asPress([&] { return checkout::saveNew(*desk, st, e, "1"); });
                    } else if (writer == QLatin1String("transfer of the party")) {
                        testdb::asPress([&] { return transfer::createAccountAndTransfer(*desk, 130001, s.session, {}); });
                    } else {
                        staycorrection::correct(*desk, s.session, s.checkInId, [](checkin::Entry &) {});
                    }
                } catch (const std::exception &e) {
                    there = QString::fromUtf8(e.what());
                }
                done = true;
            });
            testdb::untilADeskWaits(done);
            docs::DocumentStore st(*c, s.session, 1);
            if (documentFirst) {
                writes.update(id);
            } else if (first == QLatin1String("check-out update")) {
                checkout::update(*c, st, checkOut, checkOutEntry);
            } else if (first == QLatin1String("check-out delete")) {
                checkout::remove(*c, st, checkOut);
            } else {
                checkin::update(*c, st, s.checkInId, checkIn);
            }
            t.commit();
        } catch (const std::exception &e) {
            here = QString::fromUtf8(e.what());
        }
        other.join();
        // A desk's server process reports its deadlocks by the time its next statement ends.
        c->exec("SELECT pg_stat_force_next_flush()");
        for (int i = 0; i < 500 && c->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                              "AND pid <> pg_backend_pid() AND backend_type = 'client backend'").toInt() > 1; ++i)
            QThread::msleep(10);
        QCOMPARE(deadlocks() - before, 0);
        QCOMPARE(here, kSaved);
        // The check-out's bill was read before the document's update: refused as changed, or saved.
        QVERIFY2(there == kSaved || (writer == QLatin1String("check-out") && there == kChanged), qPrintable(there));
        // Still in its stay, as the stay now is.
        const Recordset doc = c->query("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {id});
        QCOMPARE(doc.dateTime(0, "CheckOutDate"), stays::stayById(*c, s.checkInId).dateTime(0, "VoucherDate"));
        const Recordset mine = stays::stayDocuments(*c, s.checkInId);
        QCOMPARE(mine.rowCount(), 2);
        QVERIFY(mine.integer(0, "VoucherID") == id || mine.integer(1, "VoucherID") == id);
    }
};

MARLO_DB_TEST_MAIN(TestStayDocuments)
#include "tst_staydocuments.moc"

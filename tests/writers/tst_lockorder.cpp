// Two desks writing rows they share, at once, on PostgreSQL: one desk's write stops between two of
// its locks while the other desk's write runs until it ends or waits for this one; then the first
// goes on. Every writer takes the rows in one order, so the server finds no deadlock and both
// writes are stored. The record windows' updates are pressed in the windows; the other writers run
// as their windows call them. SQLite has one writer at a time: there the two run one after the other.
#include "../frontdesk/checkoutfixture.h"

#include "accounttransfer.h"
#include "chartofaccounts.h"
#include "checkin.h"
#include "config.h"
#include "documents.h"
#include "frm_HirearichalChartofAccounts.h"
#include "frm_PartyInfo.h"
#include "frm_SessionInfo.h"
#include "guests.h"
#include "msganswer.h"
#include "parties.h"
#include "records.h"
#include "desksaves.h"
#include "recordwindow.h"
#include "accountdays.h"
#include "schema.h"
#include "sessions.h"
#include "stays.h"
#include "testdb.h"
#include "twodesks.h"
#include "windows.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <atomic>
#include <thread>

using testsupport::box;
using testsupport::button;

using twodesks::kSaved;
using twodesks::Outcome;

class TestLockOrder : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    checkoutfx::Stay s;

    Outcome atOnce(const QString &after, const QString &before, const std::function<QString()> &mine,
                   const std::function<void(db::Connection &)> &theirs)
    {
        return twodesks::atOnce(*c, after, before, mine, theirs);
    }

    // A record window's update: the record shown, Edit answered Yes, a box changed, Update.
    // kSaved when it is stored and the window is back in browse mode, else the last message shown.
    static QString pressUpdate(RecordWindow *w, const char *boxName, const QString &text)
    {
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        button(w, "cmd_Edit")->click();
        if (w->mode() != 1)
            return QStringLiteral("not editing: ") + answers.last().text;
        box(w, boxName)->setText(text);
        const int asked = answers.count();
        button(w, "cmd_New")->click();
        return w->mode() == 0 && answers.count() == asked ? kSaved : answers.last().text;
    }
    static void clickGridRowOf(QTableWidget *grid, qint64 key)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0) && grid->item(r, 0)->text().toLongLong() == key)
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(r, 1)).center());
    }

private slots:
    void init()
    {
        c = &testdb::fresh();
        testsupport::grantAllRights({"mnuGeneralCOA", "mnuCustomerInfo", "mnuSessionInfo"});
        s = checkoutfx::stay(*c, QDateTime(QDate::currentDate().addDays(-2), QTime(23, 0)));
    }

    // A record window's update holds its record's row; the other desk's write takes the table's
    // turn, then the same row (the heading it saves under, the account it copies, the session it
    // makes not current).
    void recordUpdateWithAWriterOfItsRow_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::newRow("heading edited, an account saved under it") << "heading, account";
        QTest::newRow("heading edited, a customer saved under it") << "heading, customer";
        QTest::newRow("customer edited, Transfer Data's Create from it") << "customer, transfer";
        QTest::newRow("current session edited, the next one made current") << "session, make current";
    }
    void recordUpdateWithAWriterOfItsRow()
    {
        QFETCH(QString, pair);
        const qint32 current = testsupport::currentSession();
        qint32 next = 0;
        std::unique_ptr<RecordWindow> w;
        QString table = QStringLiteral("Accounts");
        if (pair.startsWith("heading")) {
            auto chart = testsupport::openWindow<frm_HirearichalChartofAccounts>();
            chart->resize(1000, 700);
            auto *tree = chart->findChild<QTreeWidget *>("TV");
            QTreeWidgetItem *item = testsupport::treeNode(tree, "G:130000");
            QVERIFY(item);
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            w = std::move(chart);
        } else if (pair.startsWith("customer")) {
            w = testsupport::openWindow<frm_PartyInfo>(parties::Kind::Customer);
            clickGridRowOf(w->findChild<QTableWidget *>("Grid"), 130001);
        } else {
            {
                const testdb::FixtureWrite fixture;
                c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?",
                        {QDateTime(QDate::currentDate().addYears(-1), QTime()), QDateTime(QDate::currentDate().addDays(-1), QTime()), current});
            }
            next = testsupport::addSession(2, "Next Year");
            {
                const testdb::FixtureWrite fixture;
                c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?",
                        {QDateTime(QDate::currentDate(), QTime()), QDateTime(QDate::currentDate().addYears(1), QTime()), next});
            }
            w = testsupport::openWindow<frm_SessionInfo>();
            clickGridRowOf(w->findChild<QTableWidget *>("Grid"), current);
            table = QStringLiteral("SessionInfo");
        }
        QCOMPARE(w->navigation().CurID, pair.startsWith("heading") ? qint64(130000) : pair.startsWith("customer") ? qint64(130001) : qint64(current));
        qint64 added = 0;
        const Outcome o = atOnce(QStringLiteral("^SELECT \\* FROM \"?%1\"? WHERE .* FOR UPDATE$").arg(table), {},
                                 [&] {
                                     return pressUpdate(w.get(), pair.startsWith("customer") ? "txt_AccountTitle" : "txt_Title",
                                                        QStringLiteral("Edited"));
                                 },
                                 [&](db::Connection &desk) {
                                     if (pair == "heading, account") {
                                         coa::Entry e;
                                         e.numberText = QStringLiteral("130009");
                                         e.title = QStringLiteral("Corporate Guests");
                                         e.type = QStringLiteral("ASSETS");
                                         e.nature = QStringLiteral("Detail");
                                         e.hasParent = true;
                                         e.parent = 130000;
                                         added = testdb::asPress([&] { return coa::insertAccount(desk, e, current); });
                                     } else if (pair == "heading, customer") {
                                         added = testdb::asPress([&] { return parties::insertParty(desk, parties::Kind::Customer, 130000,
                                                                                                   {QString(), QStringLiteral("Corporate Guests"), {}, {}, {}}, current); });
                                     } else if (pair == "customer, transfer") {
                                         added = testdb::asPress([&] { return transfer::createAccountAndTransfer(desk, 130001, current, {}); });
                                     } else {
                                         testdb::asPress([&] { return sessions::makeCurrent(desk, next); });
                                     }
                                 });
        QVERIFY2(o.clean(), qPrintable(o.text()));
        // Both stored.
        const QString edited = table == QLatin1String("Accounts")
            ? c->scalar("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?", {w->navigation().CurID}).toString()
            : c->scalar("SELECT SessionTitle FROM SessionInfo WHERE SessionID = ?", {current}).toString();
        QCOMPARE(edited.trimmed(), pair == "customer, transfer" ? QStringLiteral(".") : QStringLiteral("Edited"));
        if (next > 0)
            QCOMPARE(testsupport::currentSession(), next);
        else
            QCOMPARE(c->scalar("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ? AND ParentAccount = 130000", {added}).toLongLong(), qint64(1));
    }

    // A stay's documents of today (a services invoice saved before an advance: the advance comes
    // first by number text, the invoice by key), with a transfer of the party's data of today that
    // takes them without the check-in (of two days ago), and a write of the stay that holds its
    // check-in row and then the same documents.
    void stayWriterWithOneDayTransfer_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("before");
        // The check-in's update: between its day totals and the documents taking its new time.
        QTest::newRow("check-in update") << "check-in update" << QString() << "^UPDATE Voucher SET CheckOutDate = \\?, RowVersion";
        // The check-out: between its first document and the next.
        QTest::newRow("check-out") << "check-out" << "^SELECT VoucherID FROM Voucher WHERE VoucherID = \\? FOR UPDATE$" << QString();
        // The check-out's update, as its window writes it: after its own row.
        QTest::newRow("check-out update") << "check-out update" << "^SELECT \\* FROM \"?Voucher\"? WHERE .* FOR UPDATE$" << QString();
    }
    void stayWriterWithOneDayTransfer()
    {
        QFETCH(QString, writer);
        QFETCH(QString, after);
        QFETCH(QString, before);
        const QDate today = QDate::currentDate();
        const qint64 invoice = checkoutfx::invoice(*c, s, "SI-1", today, "300");
        const qint64 advance = checkoutfx::slip(*c, s, "CS-1", today, "700");
        QVERIFY(invoice < advance);
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID IN (?, ?)", {s.checkIn, invoice, advance});
        }
        const Recordset checkInRow = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {s.checkInId});
        checkin::Entry checkIn = checkin::readEntry(*c, stays::stayById(*c, s.checkInId));
        checkIn.date = s.checkIn.addSecs(-3600);      // its documents move with it
        checkout::Entry checkOut = checkoutfx::entry(*c, s.checkInId, QDateTime::currentDateTime(), "Saleem");
        qint64 checkOutId = 0;
        Recordset checkOutRow;
        if (writer == QLatin1String("check-out update")) {
            docs::DocumentStore store(*c, s.session, 1);
            checkOutId = testdb::asPress([&] { return checkout::saveNew(*c, store, checkOut, "1"); }).voucherId;
            checkOutRow = c->query("SELECT * FROM Voucher WHERE VoucherID = ?", {checkOutId});
            checkOut = checkoutfx::entry(*c, s.checkInId, checkOut.date, "Saleem", Decimal(50), checkOutId);
        }
        qint64 copy = 0;
        const Outcome o = atOnce(after, before,
                                 [&] {
                                     docs::DocumentStore store(*c, s.session, 1);
                                     if (writer == QLatin1String("check-out")) {
                                         testdb::asPress([&] { return checkout::saveNew(*c, store, checkOut, "1"); });
                                         return kSaved;
                                     }
                                     if (writer == QLatin1String("check-out update")) {
                                         // As the window updates: the stay before its documents, then the row as read.
                                         const db::WritePass press;
                                         db::Transaction t(*c);
                                         checkout::holdStayBeforeCheckOut(*c, checkOutId);
                                         db::checkRowAsRead(*c, QStringLiteral("Voucher"), QStringLiteral("VoucherID"), checkOutId, checkOutRow);
                                         checkout::update(*c, store, checkOutId, checkOut);
                                         t.commit();
                                         return kSaved;
                                     }
                                     // As the window updates: the check-in's row checked as read, then its update.
                                     const db::WritePass press;
                                     db::Transaction t(*c);
                                     db::checkRowAsRead(*c, QStringLiteral("Voucher"), QStringLiteral("VoucherID"), s.checkInId, checkInRow);
                                     checkin::update(*c, store, s.checkInId, checkIn);
                                     t.commit();
                                     return kSaved;
                                 },
                                 [&](db::Connection &desk) {
                                     copy = testdb::asPress([&] { return transfer::createAccountAndTransfer(desk, 130001, s.session, {std::nullopt, today, today}); });
                                 });
        QVERIFY2(o.clean(), qPrintable(o.text()));
        // The transfer took both documents of today to the copy; the stay's write is stored.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE BankAccountID = ? AND VoucherID IN (?, ?)", {copy, invoice, advance})
                     .toLongLong(),
                 qint64(2));
        if (writer == QLatin1String("check-in update"))
            QCOMPARE(stays::stayById(*c, s.checkInId).dateTime(0, "VoucherDate"), checkIn.date);
        else
            QVERIFY(!stays::stayById(*c, s.checkInId).isNull(0, "CheckOutDate"));
        if (checkOutId > 0)
            QCOMPARE(c->scalar("SELECT MiscCharges FROM Voucher WHERE VoucherID = ?", {checkOutId}).toString().toDouble(), 50.0);
    }

    // A numbered document deleted on this desk while the other desk saves one of its kind on the
    // same accounts and day: the Delete holds the kind's counter before the day totals, the order
    // a save takes them in. The Delete stops before it sets the counter back; the save runs until
    // it waits.
    void deleteAndASaveOfItsKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("cash receipt") << "CR";
        QTest::newRow("journal voucher") << "JV";
    }
    void deleteAndASaveOfItsKind()
    {
        QFETCH(QString, kind);
        db::Connection *made = &testdb::freshEmpty();
        {
            const db::WritePass fixture;
            schema::create(*made);
            desksaves::prepareDatabase(*made);
        }
        c = made;
        const qint32 session = c->scalar("SELECT MIN(SessionID) FROM SessionInfo WHERE CurrentSession = 1").toInt();
        desksaves::configure(session);
        QString why;
        {
            const db::WritePass fixture;
            QVERIFY2(desksaves::logIn(*c, &why), qPrintable(why));
        }
        desksaves::Desk here = desksaves::deskOf(*c, 0, 1);
        std::function<void(int)> save;
        {
            const db::WritePass fixture;
            save = desksaves::prepareKind(here, kind, 1);
        }
        desksaves::saveAsItsWindow(*c, kind, [&] { save(0); });
        const QString ofKind = QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE ?");
        const qint64 first = c->scalar("SELECT MAX(VoucherID) FROM Voucher WHERE VoucherNo LIKE ?", {kind + QStringLiteral("-%")}).toLongLong();
        QVERIFY(first > 0);
        const Outcome o = atOnce({}, QStringLiteral("^UPDATE VoucherCounters"),
                                 [&] {
                                     const db::WritePass press;
                                     docs::DocumentStore(*c, session, 1).remove(first);
                                     return kSaved;
                                 },
                                 [&](db::Connection &other) {
                                     desksaves::Desk there = desksaves::deskOf(other, 1, 1);
                                     desksaves::prepareKind(there, kind, 1)(0);
                                 });
        QVERIFY2(o.clean(), qPrintable(o.text()));
        QCOMPARE(c->scalar(ofKind, {kind + QStringLiteral("-%")}).toLongLong(), qint64(1));
    }

    // One document changed on two desks at once, through the document store alone (no window's
    // check of the row as read before it): this desk's update stops once it has taken its old
    // lines away; the other desk's update or delete of the same document runs until it waits. The
    // other desk's day totals take away the lines this desk wrote, not those it read before.
    void oneDocumentChangedOnTwoDesks_data()
    {
        QTest::addColumn<QString>("theirs");
        QTest::newRow("update") << "update";
        QTest::newRow("delete") << "delete";
    }
    void oneDocumentChangedOnTwoDesks()
    {
        QFETCH(QString, theirs);
        const auto payment = [](int amount) {
            docs::Document d;
            d.prefix = QStringLiteral("CP");
            d.set(QStringLiteral("VoucherDate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
            d.lines << docs::Line::debit(130001, Decimal(amount), QString()) << docs::Line::credit(110001, Decimal(amount), QString());
            return d;
        };
        docs::DocumentStore here(*c, s.session, 1);
        const qint64 id = testdb::asPress([&] { return here.save(payment(100)); }).voucherId;
        const Outcome o = atOnce({}, QStringLiteral("^INSERT INTO VoucherDetails "),
                                 [&] {
                                     const db::WritePass press;
                                     here.update(id, payment(200));
                                     return kSaved;
                                 },
                                 [&](db::Connection &desk) {
                                     docs::DocumentStore there(desk, s.session, 1);
                                     if (theirs == QLatin1String("delete"))
                                         there.remove(id);
                                     else
                                         there.update(id, payment(300));
                                 });
        QVERIFY2(o.clean(), qPrintable(o.text()));
        const QStringList differences = testsupport::accountDaysDifferences(*c);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {id}).toInt(), theirs == "delete" ? 0 : 2);
    }

    // The whole rebuild of the day totals (an upgrade's, a restore's) beside a desk saving two
    // documents in one write, the second on an account whose day row lies first in the table:
    // the rebuild takes the rows in key order, as the save does, so it waits holding none of them.
    // This desk stops after its first document's totals; the rebuild runs until it waits.
    void aWholeRebuildBesideASave()
    {
        const auto payment = [](qint64 debit, qint64 credit) {
            docs::Document d;
            d.prefix = QStringLiteral("CP");
            d.set(QStringLiteral("VoucherDate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
            d.lines << docs::Line::debit(debit, Decimal(10), QString()) << docs::Line::credit(credit, Decimal(10), QString());
            return d;
        };
        docs::DocumentStore here(*c, s.session, 1);
        // Today's row of 130001 is written before that of 110001.
        testdb::asPress([&] { return here.save(payment(130001, 410002)); });
        testdb::asPress([&] { return here.save(payment(110001, 410002)); });
        const Outcome o = atOnce(QStringLiteral("AccountDays"), {},
                                 [&] {
                                     const db::WritePass press;
                                     db::Transaction t(*c);
                                     here.save(payment(110001, 410002));
                                     here.save(payment(130001, 410002));
                                     t.commit();
                                     return kSaved;
                                 },
                                 [&](db::Connection &desk) { schema::rebuildAccountDays(desk); });
        QVERIFY2(o.clean(), qPrintable(o.text()));
        const QStringList differences = testsupport::accountDaysDifferences(*c);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    }

    // Two stays' check-ins updated at once, each rewriting its own main guest and naming the
    // other's main guest as an extra guest: the guests' rows are taken in key order, each as
    // strongly as the write needs it. This desk's write stops before it checks its main guest as read.
    void checkInsNamingEachOthersGuests_data()
    {
        QTest::addColumn<bool>("firstGuestHere");   // this desk's stay is the first guest's
        QTest::newRow("the first guest's stay here") << true;
        QTest::newRow("the second guest's stay here") << false;
    }
    void checkInsNamingEachOthersGuests()
    {
        QFETCH(bool, firstGuestHere);
        QVERIFY(s.guestId < s.otherGuest);
        const qint64 otherRoom = checkinfx::room(*c, QStringLiteral("102"), QStringLiteral("1000"));
        const qint64 otherStay = checkoutfx::checkIn(*c, QStringLiteral("CI-8"), s.session, otherRoom, s.otherGuest, s.checkIn);
        const qint64 here = firstGuestHere ? s.checkInId : otherStay, there = firstGuestHere ? otherStay : s.checkInId;
        // The stay's main guest renamed, the other stay's main guest named as an extra guest.
        auto edited = [&](db::Connection &desk, qint64 stay, qint64 extra, const QString &name) {
            checkin::Entry e = checkin::readEntry(desk, stays::stayById(desk, stay));
            e.guest.GuestName = name;
            const Recordset g = guests::readGuestRow(desk, extra);
            e.extras = {{extra, g.text(0, "NIC"), g.text(0, "GuestName"), g.text(0, "FatherName"), g.text(0, "CellNo")}};
            return e;
        };
        auto update = [&](db::Connection &desk, qint64 stay, checkin::Entry e) {
            const db::WritePass press;     // as the window's Update holds its gate's
            db::Transaction t(desk);
            db::checkRowAsRead(desk, QStringLiteral("Voucher"), QStringLiteral("VoucherID"), stay,
                               desk.query("SELECT * FROM Voucher WHERE VoucherID = ?", {stay}));
            docs::DocumentStore store(desk, s.session, 1);
            checkin::update(desk, store, stay, e);
            t.commit();
        };
        const qint64 hereGuest = firstGuestHere ? s.guestId : s.otherGuest, thereGuest = firstGuestHere ? s.otherGuest : s.guestId;
        const checkin::Entry mine = edited(*c, here, thereGuest, QStringLiteral("Edited Here"));
        const checkin::Entry theirs = edited(*c, there, hereGuest, QStringLiteral("Edited There"));
        const Outcome o = atOnce({}, QStringLiteral("^SELECT \\* FROM \"?Guest\"? WHERE .* FOR UPDATE$"),
                                 [&] {
                                     update(*c, here, mine);
                                     return kSaved;
                                 },
                                 [&](db::Connection &desk) { update(desk, there, theirs); });
        QVERIFY2(o.clean(), qPrintable(o.text()));
        QCOMPARE(c->scalar("SELECT GuestName FROM Guest WHERE GuestID = ?", {hereGuest}).toString(), QStringLiteral("Edited Here"));
        QCOMPARE(c->scalar("SELECT GuestName FROM Guest WHERE GuestID = ?", {thereGuest}).toString(), QStringLiteral("Edited There"));
        for (const auto &[stay, extra] : {std::pair{here, thereGuest}, std::pair{there, hereGuest}})
            QCOMPARE(c->scalar("SELECT GuestID FROM VoucherDetails2 WHERE VoucherID = ?", {stay}).toLongLong(), extra);
    }
};

MARLO_DB_TEST_MAIN(TestLockOrder)
#include "tst_lockorder.moc"

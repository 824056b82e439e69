// Numbers the program hands out as the highest plus one are never given again, on both engines:
// the newest row deleted on another desk, the next row made gets a new number, so a desk or a
// window still holding the old one reaches no other row by it.
#include "accounttransfer.h"
#include "backuprestore.h"
#include "chartofaccounts.h"
#include "employees.h"
#include "frm_AreaInfo.h"
#include "frm_GroupInfo1.h"
#include "frm_ItemsInfo.h"
#include "frm_ReceiptType.h"
#include "frm_RoomInfo.h"
#include "frm_SessionInfo.h"
#include "logins.h"
#include "parties.h"

#include "config.h"
#include "documentrules.h"
#include "documents.h"
#include "msganswer.h"
#include "numbermarks.h"
#include "records.h"
#include "encodedtext.h"
#include "testdb.h"
#include "vouchers.h"
#include "windows.h"

#include <QComboBox>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <atomic>
#include <thread>

using namespace testsupport;

namespace {
constexpr qint64 kHeading = 130000;     // the customers' heading, under the assets
constexpr qint64 kSuppliers = 210000;   // the suppliers' heading, under the liabilities

// Where the next number of a series is made, as the program makes it.
struct Maker {
    QString name, series;
};
const QList<Maker> &makers()
{
    static const QList<Maker> all{
        {QStringLiteral("employee"), numbers::kEmployeeCodes},
        {QStringLiteral("customer"), numbers::kAccountsUnder},
        {QStringLiteral("customer, an account typed beyond the heading's digits"), numbers::kAccountsInRange},
        {QStringLiteral("chart of accounts"), numbers::kAccountsUnder},
        {QStringLiteral("Create A/c Transfer Data"), numbers::kAccountsUnder},
        {QStringLiteral("room"), QStringLiteral("Room.RoomCode")},
        {QStringLiteral("receipt type"), QStringLiteral("ReceiptType.RTypeCode")},
        {QStringLiteral("session"), QStringLiteral("SessionInfo.SessionCode")},
        {QStringLiteral("area"), QStringLiteral("Area.AreaCode")},
        {QStringLiteral("general group"), numbers::kGroupCodes},
        {QStringLiteral("item group"), numbers::kItemGroupCodes},
        {QStringLiteral("item"), numbers::kItemCodes},
    };
    return all;
}
} // namespace

class TestNumbering : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    int m_made = 0;
    qint64 m_source = 0;        // the account Create A/c Transfer Data copies

    QString nextName(const QString &what) { return QStringLiteral("%1 %2").arg(what).arg(++m_made); }

    static admin::EmployeeEntry employee(const QString &name, bool administrator)
    {
        // The seeded types: Q allows everything, E only looking and printing.
        for (const logins::LoginType &t : logins::loginTypes(gConnection()))
            if ((t.letters == rights::allowAll()) == administrator)
                return {QString(), name, t.id, t.name, name, QStringLiteral("pw")};
        qFatal("no login type");
        return {};
    }
    static qint64 addEmployee(db::Connection &on, const QString &name, bool administrator = false)
    {
        return testdb::asPress([&] {     // as the window's Save writes it
            db::Transaction t(on);
            const qint64 id = admin::insertEmployee(on, employee(name, administrator));
            t.commit();
            return id;
        });
    }
    static qint64 codeOf(db::Connection &on, qint64 employeeId)
    {
        return on.scalar(QStringLiteral("SELECT EmployeeCode FROM Employees WHERE EmployeeID = ?"), {employeeId}).toLongLong();
    }
    static qint64 addCustomer(db::Connection &on, const QString &name)
    {
        return testdb::asPress([&] { return parties::insertParty(on, parties::Kind::Customer, kHeading, {QStringLiteral("1"), name, {}, {}, {}}, gSessionID); });
    }

    // Types a title into a new entry of the window and saves it; the code the row was given.
    template <class W> qint64 saveInWindow(const QString &table, const QString &codeColumn, const QString &titleColumn,
                                           const std::function<void(W *)> &fill = {})
    {
        auto w = openWindow<W>();
        MessageAnswerer answers;
        button(w.get(), QStringLiteral("cmd_New"))->click();
        if (fill)
            fill(w.get());
        const QString title = nextName(QStringLiteral("Entry"));
        QTest::keyClicks(box(w.get(), QStringLiteral("txt_Title")), title);
        button(w.get(), QStringLiteral("cmd_New"))->click();
        if (!answers.texts().isEmpty())
            qWarning() << answers.texts();
        return c->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(codeColumn, table, titleColumn), {title}).toLongLong();
    }

    // What the chart's New proposes under the customers' heading.
    static coa::Proposal proposalUnderHeading()
    {
        coa::Account heading;
        heading.number = kHeading;
        heading.parent = 100000;
        heading.level = 2;
        heading.nature = QStringLiteral("General");
        heading.type = QStringLiteral("ASSETS");
        return coa::proposeNewAccount(heading);
    }

    // The next row of the series, made as the program makes it; the number it was given.
    qint64 make(const QString &maker)
    {
        if (maker == QLatin1String("employee"))
            return codeOf(*c, addEmployee(*c, nextName(QStringLiteral("clerk"))));
        if (maker == QLatin1String("customer"))
            return addCustomer(*c, nextName(QStringLiteral("Customer")));
        if (maker.startsWith(QLatin1String("customer, "))) {
            // The clerk's own number, under the heading but past the numbers its customers take.
            if (!c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 140500")).toInt())
                testdb::asPress([&] {
                    return coa::insertAccount(*c, {QStringLiteral("140500"), QStringLiteral("Typed"), QStringLiteral("ASSETS"), QStringLiteral("Detail"),
                                                   true, kHeading, false, {}},
                                              gSessionID);
                });
            return addCustomer(*c, nextName(QStringLiteral("Customer")));
        }
        if (maker == QLatin1String("chart of accounts")) {
            const coa::Proposal p = proposalUnderHeading();
            coa::Entry e{QString::number(p.number), nextName(QStringLiteral("Account")), p.type, p.nature, true, p.parent, false, {}};
            testdb::asPress([&] { return coa::insertAccount(*c, e, gSessionID); });
            return p.number;
        }
        if (maker == QLatin1String("Create A/c Transfer Data")) {
            if (!m_source)
                m_source = addCustomer(*c, QStringLiteral("Source"));
            return testdb::asPress([&] { return transfer::createAccountAndTransfer(m_source, gSessionID, {}); });
        }
        if (maker == QLatin1String("room"))
            return saveInWindow<frm_RoomInfo>(QStringLiteral("Room"), QStringLiteral("RoomCode"), QStringLiteral("RoomName"),
                                              [](frm_RoomInfo *w) { box(w, QStringLiteral("txt_Rent"))->setText(QStringLiteral("500")); });
        if (maker == QLatin1String("receipt type"))
            return saveInWindow<frm_ReceiptType>(QStringLiteral("ReceiptType"), QStringLiteral("RTypeCode"), QStringLiteral("RTypeName"),
                                                 [](frm_ReceiptType *w) {
                                                     auto *a = w->findChild<QComboBox *>(QStringLiteral("dbc_Account"));
                                                     a->setCurrentIndex(a->findData(120001));
                                                 });
        if (maker == QLatin1String("session"))
            return saveInWindow<frm_SessionInfo>(QStringLiteral("SessionInfo"), QStringLiteral("SessionCode"), QStringLiteral("SessionTitle"));
        if (maker == QLatin1String("area"))
            return saveInWindow<frm_AreaInfo>(QStringLiteral("Area"), QStringLiteral("AreaCode"), QStringLiteral("AreaName"));
        if (maker == QLatin1String("general group"))
            return saveInWindow<frm_GroupInfo>(QStringLiteral("Groups"), QStringLiteral("GroupCode"), QStringLiteral("GroupName"));
        if (maker == QLatin1String("item group"))
            return saveInWindow<frm_GroupInfo1>(QStringLiteral("Groups"), QStringLiteral("GroupCode"), QStringLiteral("GroupName"));
        if (maker == QLatin1String("item"))
            return saveInWindow<frm_ItemsInfo>(QStringLiteral("Items"), QStringLiteral("ItemCode"), QStringLiteral("ItemName"),
                                               [](frm_ItemsInfo *w) {
                                                   auto *g = w->findChild<QComboBox *>(QStringLiteral("dbc_Group"));
                                                   g->setCurrentIndex(g->findText(QStringLiteral("Services")));
                                               });
        qFatal("no maker %s", qPrintable(maker));
        return 0;
    }

    // ---- several desks at once (PostgreSQL) ----

    // What one desk does once on its own connection: the number it gave (empty: none).
    using DeskWork = std::function<QString(db::Connection &)>;

    struct Desks {
        QMutex lock;
        QStringList given;          // every number handed out, by every adding desk
        QStringList refusals;       // in the program's words
        QStringList failures;       // anything else: a server's text, a conflict left over
    };

    // One attempt of a desk, sorted by what it ended in.
    static void attempt(Desks &out, const DeskWork &work, db::Connection &desk, bool adds)
    {
        QString given, refusal, failure;
        try {
            const db::WritePass press;     // each a press of that desk
            given = work(desk);
        } catch (const docrules::Refused &r) {
            refusal = r.message;
        } catch (const db::WriteConflict &e) {
            failure = e.message() + QLatin1Char(' ') + e.driverText();
        } catch (const db::Error &e) {
            (e.driverText().isEmpty() ? refusal : failure) = e.message() + QLatin1Char(' ') + e.driverText();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        const QMutexLocker hold(&out.lock);
        if (adds && !given.isEmpty())
            out.given << given;
        if (!refusal.isEmpty())
            out.refusals << refusal;
        if (!failure.isEmpty())
            out.failures << failure;
    }

    static qint64 deadlocks(db::Connection &on)
    {
        return on.scalar(QStringLiteral("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()")).toLongLong();
    }
    static int otherBackends(db::Connection &on)
    {
        return on.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()"))
            .toInt();
    }

    // Until another desk waits for a lock one holds (a bounded wait: the test's outcome is what
    // the desk does after, not how long it took).
    void waitUntilADeskWaits()
    {
        for (int i = 0; i < 500 && !c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                             "AND wait_event_type = 'Lock'")).toInt(); ++i)
            QThread::msleep(10);
    }

    // The adding desks each add `rounds` times while one more deletes the newest until they are done.
    // Every desk works on a connection of its own, as a workstation does.
    void runDesks(const QList<DeskWork> &adders, const DeskWork &deleter, int rounds, Desks &out)
    {
        const int before = otherBackends(*c);
        std::atomic<int> adding{int(adders.size())};
        std::vector<std::thread> desks;
        for (const DeskWork &add : adders)
            desks.emplace_back([&, add] {
                {
                    const auto desk = testdb::second();
                    for (int i = 0; i < rounds; ++i)
                        attempt(out, add, *desk, true);
                }
                --adding;
            });
        desks.emplace_back([&] {
            const auto desk = testdb::second();
            while (adding > 0)
                attempt(out, deleter, *desk, false);
        });
        for (std::thread &t : desks)
            t.join();
        // A desk's server process reports its deadlocks as it ends.
        for (int i = 0; i < 500 && otherBackends(*c) > before; ++i)
            QThread::msleep(10);
    }

    // An account added under the heading, by each way the program adds one there.
    static DeskWork accountAdder(const QString &maker, qint64 source = 0)
    {
        static std::atomic<int> names{0};
        return [maker, source](db::Connection &desk) -> QString {
            const QString title = QStringLiteral("%1 %2").arg(maker).arg(++names);
            if (maker == QLatin1String("customer"))
                return QString::number(db::writeRetried(desk, [&] {
                    return parties::insertParty(desk, parties::Kind::Customer, kHeading, {QStringLiteral("1"), title, {}, {}, {}}, gSessionID);
                }));
            if (maker == QLatin1String("supplier"))
                return QString::number(db::writeRetried(desk, [&] {
                    return parties::insertParty(desk, parties::Kind::Supplier, kSuppliers, {QStringLiteral("1"), title, {}, {}, {}}, gSessionID);
                }));
            if (maker == QLatin1String("Create A/c Transfer Data"))
                return QString::number(transfer::createAccountAndTransfer(desk, source, gSessionID, {}));
            // The chart: New proposes the next number under the heading, Save saves it as it stands.
            const qint64 proposed = numbers::highestGiven(desk, numbers::family(numbers::kAccountsUnder), kHeading) + 1;
            coa::Entry e{QString::number(proposed), title, QStringLiteral("ASSETS"), QStringLiteral("Detail"), true, kHeading, false, {}};
            e.proposed = proposed;
            return QString::number(db::writeRetried(desk, [&] { return coa::insertAccount(desk, e, gSessionID); }));
        };
    }
    // Deletes the newest account under the headings (the transfer's source stays).
    static DeskWork accountDeleter(qint64 keep)
    {
        return [keep](db::Connection &desk) -> QString {
            const qint64 newest = desk.scalar(QStringLiteral("SELECT MAX(AccountNo) FROM Accounts WHERE ParentAccount IN (?, ?) AND AccountNo <> ?"),
                                              {kHeading, kSuppliers, keep}, 0).toLongLong();
            if (newest > 0)
                db::writeRetried(desk, [&] { coa::deleteAccount(desk, newest); });
            return {};
        };
    }

    // An employee added as the employee window adds one (its login with it); the code he was given.
    static DeskWork employeeAdder(const admin::EmployeeEntry &like)
    {
        static std::atomic<int> names{0};
        return [like](db::Connection &desk) -> QString {
            admin::EmployeeEntry e = like;
            e.name = e.loginName = QStringLiteral("Clerk %1").arg(++names);
            return QString::number(db::writeRetried(desk, [&] {
                return codeOf(desk, admin::insertEmployee(desk, e));
            }));
        };
    }
    // Deletes the newest employee but the first (the administrator the fixture logs in as).
    static DeskWork employeeDeleter()
    {
        return [](db::Connection &desk) -> QString {
            const qint64 newest = desk.scalar(QStringLiteral("SELECT MAX(EmployeeID) FROM Employees")).toLongLong();
            if (newest > desk.scalar(QStringLiteral("SELECT MIN(EmployeeID) FROM Employees")).toLongLong())
                db::writeRetried(desk, [&] { admin::deleteEmployee(desk, newest); });
            return {};
        };
    }

    // A cash document of the kind, on the guests' ledger.
    static docs::Document cashDocument(vouchers::Kind kind)
    {
        vouchers::Entry e;
        e.date = QDate::currentDate();
        e.number = QStringLiteral("1");
        e.lines = {{120001, {}, Decimal::leading(QStringLiteral("500")), {}, QStringLiteral("Guest")}};
        return vouchers::document(kind, e, QStringLiteral("R"), gCash, false, QStringLiteral("1"));
    }
    // A document of the kind saved as its window saves it: the whole write retried.
    static DeskWork documentAdder(vouchers::Kind kind)
    {
        const docs::Document d = cashDocument(kind);
        return [d](db::Connection &desk) -> QString {
            docs::DocumentStore store(desk, gSessionID, 1);
            return db::writeRetried(desk, [&] { return store.save(d); }).voucherNo;
        };
    }
    static DeskWork documentDeleter()
    {
        return [](db::Connection &desk) -> QString {
            const qint64 newest = desk.scalar(QStringLiteral("SELECT MAX(VoucherID) FROM Voucher")).toLongLong();
            if (newest > 0)
                docs::DocumentStore(desk, gSessionID, 1).remove(newest);
            return {};
        };
    }

private slots:
    void init()
    {
        c = &testdb::fresh();
        m_made = 0;
        m_source = 0;
        useCurrentSession();
        gCash = 110001;
        gCustomerParentAccount = kHeading;
        addAccount({.no = kHeading, .title = QStringLiteral("Customers"), .parent = 100000, .nature = QStringLiteral("General"), .level = 2});
        gSupplierParentAccount = kSuppliers;
        addAccount({.no = kSuppliers, .title = QStringLiteral("Suppliers"), .parent = 200000, .nature = QStringLiteral("General"), .level = 2,
                    .type = QStringLiteral("LIABILITIES")});
        if (!c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 120001")).toInt())
            addAccount(120001, QStringLiteral("Guests Ledger"));
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) VALUES (1, 'Services', '', 0, 1)"));
        }
        testdb::asFixture([&] { return numbers::seed(*c); });      // the fixture's rows were written past the program
        grantRights({{"mnuRoomInfo", kAllRights}, {"mnuReceiptType", kAllRights}, {frm_SessionInfo::MenuKey, kAllRights},
                     {"mnuGroupInfo1", kAllRights}, {"mnuItemsInfo", kAllRights}});
    }

    // Every series the program numbers on is made here, in each place that makes its numbers.
    void everySeriesIsMadeHere()
    {
        QSet<QString> made, known;
        for (const Maker &m : makers())
            made << m.series;
        for (const numbers::Family &f : numbers::families())
            known << f.name;
        QCOMPARE(made, known);
    }

    // The chart proposed a number; another desk gave it (and deleted it) before the clerk saved the
    // proposal as it stood: the account takes the next number, not the one given meanwhile.
    void chartProposalGivenMeanwhile()
    {
        const coa::Proposal p = proposalUnderHeading();
        QVERIFY(p.number > kHeading);

        const auto other = testdb::second();
        const qint64 ali = addCustomer(*other, QStringLiteral("Ali"));
        QCOMPARE(ali, p.number);
        {
            const testdb::FixtureWrite fixture;
            other->exec(QStringLiteral("DELETE FROM SessionBalances WHERE AccountNo = ?"), {ali});
            other->exec(QStringLiteral("DELETE FROM Accounts WHERE AccountNo = ?"), {ali});
        }

        coa::Entry e{QString::number(p.number), QStringLiteral("Babar"), p.type, p.nature, true, p.parent, false, {}};
        e.proposed = p.number;
        const qint64 saved = testdb::asPress([&] { return coa::insertAccount(*c, e, gSessionID); });
        QCOMPARE(saved, ali + 1);
        QCOMPARE(c->scalar(QStringLiteral("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?"), {saved}).toString(), QStringLiteral("Babar"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?"), {ali}).toInt(), 0);

        // A number the clerk typed is the clerk's, given before or not.
        coa::Entry typed{QString::number(ali), QStringLiteral("Typed"), p.type, p.nature, true, p.parent, false, {}};
        typed.proposed = saved + 1;
        QCOMPARE(testdb::asPress([&] { return coa::insertAccount(*c, typed, gSessionID); }), ali);
    }

    // Desk Y saved the number the chart proposed to desk X too. X presses Save while a third desk
    // is saving an account; meanwhile Y's account is deleted. X's Save decides what is free only
    // once it holds the heading's numbers and the chart: the number Y was given is not given again.
    void chartSaveDecidesUnderItsLocks()
    {
        if (!testdb::isPostgres())
            QSKIP("SQLite's writing transaction keeps every other desk from writing until it ends");
        const coa::Proposal p = proposalUnderHeading();
        const auto y = testdb::second();
        const qint64 ali = addCustomer(*y, QStringLiteral("Ali"));
        QCOMPARE(ali, p.number);
        const auto third = testdb::second();
        qint64 saved = 0;
        QString refusal;
        {
            const db::WritePass press;     // the third desk's save, its write left open
            db::Transaction saving(*third);
            third->lockForTransaction(QStringLiteral("Accounts"));
            std::thread x([&] {
                try {
                    const auto desk = testdb::second();
                    coa::Entry e{QString::number(p.number), QStringLiteral("Babar"), p.type, p.nature, true, p.parent, false, {}};
                    e.proposed = p.number;
                    saved = testdb::asPress([&] { return coa::insertAccount(*desk, e, gSessionID); });
                } catch (const std::exception &e) {
                    refusal = QString::fromUtf8(e.what());
                }
            });
            waitUntilADeskWaits();
            coa::deleteAccount(*y, ali);
            saving.commit();
            x.join();
        }
        QCOMPARE(refusal, QString());
        QCOMPARE(saved, ali + 1);
        QCOMPARE(c->scalar(QStringLiteral("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?"), {saved}).toString(), QStringLiteral("Babar"));
    }

    // Desk A's one transaction saves documents N and N+1 of a kind and deletes N+1 (as desks saving
    // and deleting one after another leave them). Desk B saves meanwhile, waiting for the kind: it
    // takes the number after N, read once it holds the kind, and no server's refusal reaches it.
    void documentNumberIsReadOnceTheKindIsHeld_data()
    {
        QTest::addColumn<bool>("asWindow");
        QTest::newRow("saved as its window saves it (the whole write retried)") << true;
        QTest::newRow("saved inside the caller's transaction") << false;
    }
    void documentNumberIsReadOnceTheKindIsHeld()
    {
        QFETCH(bool, asWindow);
        if (!testdb::isPostgres())
            QSKIP("SQLite's writing transaction keeps every other desk from writing until it ends");
        const docs::Document d = cashDocument(vouchers::Kind::Receipt);
        testdb::asPress([&] { return docs::DocumentStore(*c, gSessionID, 1).save(d); });
        const auto a = testdb::second();
        QString taken, refusal;
        QString kept;
        {
            const db::WritePass press;     // desk A's press, its write left open
            db::Transaction t(*a);
            docs::DocumentStore storeA(*a, gSessionID, 1);
            kept = storeA.save(d).voucherNo;
            storeA.remove(storeA.save(d).voucherId);
            std::thread b([&] {
                try {
                    const auto desk = testdb::second();
                    const db::WritePass press;     // that desk's Save
                    docs::DocumentStore store(*desk, gSessionID, 1);
                    if (asWindow) {
                        taken = db::writeRetried(*desk, [&] { return store.save(d); }).voucherNo;
                    } else {
                        db::Transaction own(*desk);
                        taken = store.save(d).voucherNo;
                        own.commit();
                    }
                } catch (const db::Error &e) {
                    refusal = e.message() + QLatin1Char(' ') + e.driverText();
                } catch (const std::exception &e) {
                    refusal = QString::fromUtf8(e.what());
                }
            });
            waitUntilADeskWaits();
            t.commit();
            b.join();
        }
        QCOMPARE(refusal, QString());
        QCOMPARE(taken, QStringLiteral("CR-%1").arg(kept.mid(3).toLongLong() + 1));
    }

    // A desk holds its kind's counter from the statement that takes its number until it commits:
    // the counter row is taken and the number read from it in one statement, the kind's first
    // document and a later one, also after the newest was deleted.
    void documentNumberTakesOneStatement_data()
    {
        QTest::addColumn<int>("before");     // documents of the kind saved first
        QTest::addColumn<bool>("deleted");   // the newest of them deleted
        QTest::newRow("the kind's first") << 0 << false;
        QTest::newRow("after another") << 1 << false;
        QTest::newRow("after the newest was deleted") << 2 << true;
    }
    void documentNumberTakesOneStatement()
    {
        QFETCH(int, before);
        QFETCH(bool, deleted);
        if (!testdb::isPostgres())
            QSKIP("SQLite's writing transaction numbers without the counter");
        const docs::Document d = cashDocument(vouchers::Kind::Payment);
        docs::DocumentStore store(*c, gSessionID, 1);
        qint64 newest = 0;
        for (int i = 0; i < before; ++i)
            newest = testdb::asPress([&] { return store.save(d); }).voucherId;
        if (deleted)
            testdb::asPress([&] { store.remove(newest); });
        QStringList counter;
        c->setStatementObserver([&](const QString &sql, const QVariantList &) {
            if (sql.contains(QLatin1String("VoucherCounters")))
                counter << sql;
        });
        const docs::Saved s = testdb::asPress([&] { return store.save(d); });
        c->setStatementObserver({});
        QCOMPARE(counter.size(), 1);
        QCOMPARE(s.voucherNo, QStringLiteral("CP-%1").arg(before - (deleted ? 1 : 0) + 1));
    }

    // Another desk's document holds the number this save reads as next (written past the kind's
    // counter: the unique index is the backstop): the window's whole write runs again and takes
    // the number after it; no server's refusal reaches the desk.
    void documentMeetingAnotherDesksNumberIsSavedAgain()
    {
        if (!testdb::isPostgres())
            QSKIP("SQLite's writing transaction keeps every other desk from writing until it ends");
        const docs::Document d = cashDocument(vouchers::Kind::Receipt);
        const qint64 first = testdb::asPress([&] { return docs::DocumentStore(*c, gSessionID, 1).save(d); }).number.toLongLong();
        const auto z = testdb::second();
        QString taken, refusal;
        {
            const testdb::FixtureWrite fixture;     // another desk's document, its write left open
            db::Transaction t(*z);
            z->exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, LoginID) VALUES (?, ?, 1)"),
                    {QStringLiteral("CR-%1").arg(first + 1), gSessionID});
            std::thread b([&] {
                try {
                    const auto desk = testdb::second();
                    const db::WritePass press;     // that desk's Save
                    docs::DocumentStore store(*desk, gSessionID, 1);
                    taken = db::writeRetried(*desk, [&] { return store.save(d); }).voucherNo;
                } catch (const db::Error &e) {
                    refusal = e.message() + QLatin1Char(' ') + e.driverText();
                }
            });
            waitUntilADeskWaits();
            t.commit();
            b.join();
        }
        QCOMPARE(refusal, QString());
        QCOMPARE(taken, QStringLiteral("CR-%1").arg(first + 2));
    }

    // Desks add in each pair of places that share a lock (two or three at once) while one more
    // deletes the newest: no number is given twice, no desk waits for another in a circle (the
    // server counts no deadlock), and every refusal is in the program's words.
    void desksAddWhileOneDeletesTheNewest_data()
    {
        QTest::addColumn<QStringList>("adders");
        QTest::newRow("chart of accounts, chart of accounts, chart of accounts")
            << QStringList{"chart of accounts", "chart of accounts", "chart of accounts"};
        QTest::newRow("chart of accounts, customer") << QStringList{"chart of accounts", "customer", "customer"};
        QTest::newRow("chart of accounts, supplier") << QStringList{"chart of accounts", "supplier"};
        QTest::newRow("customer, supplier") << QStringList{"customer", "supplier"};
        QTest::newRow("chart of accounts, Create A/c Transfer Data") << QStringList{"chart of accounts", "Create A/c Transfer Data"};
        QTest::newRow("customer, Create A/c Transfer Data") << QStringList{"customer", "Create A/c Transfer Data"};
        QTest::newRow("employee, employee") << QStringList{"employee", "employee"};
        QTest::newRow("cash receipt, cash receipt, cash receipt") << QStringList{"receipt", "receipt", "receipt"};
        QTest::newRow("cash receipt, cash payment") << QStringList{"receipt", "payment"};
    }
    void desksAddWhileOneDeletesTheNewest()
    {
        QFETCH(QStringList, adders);
        if (!testdb::isPostgres())
            QSKIP("SQLite's writing transaction keeps every other desk from writing until it ends");
        const bool documents = adders.contains(QStringLiteral("receipt"));
        const bool employees = adders.contains(QStringLiteral("employee"));
        const qint64 source = adders.contains(QStringLiteral("Create A/c Transfer Data")) ? addCustomer(*c, QStringLiteral("Source")) : 0;
        if (employees)
            addEmployee(*c, QStringLiteral("Older"));
        QList<DeskWork> work;
        for (const QString &a : adders)
            work << (a == QLatin1String("receipt")    ? documentAdder(vouchers::Kind::Receipt)
                     : a == QLatin1String("payment")  ? documentAdder(vouchers::Kind::Payment)
                     : a == QLatin1String("employee") ? employeeAdder(employee(QString(), false))
                                                      : accountAdder(a, source));
        const qint64 deadlocksBefore = deadlocks(*c);
        Desks out;
        runDesks(work, documents ? documentDeleter() : employees ? employeeDeleter() : accountDeleter(source), 20, out);
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QCOMPARE(deadlocks(*c) - deadlocksBefore, 0);
        QVERIFY2(out.given.size() > adders.size(), qPrintable(out.refusals.join(QLatin1Char('\n'))));
        // A document's number comes back when the newest is deleted (the unique index keeps two
        // standing documents from sharing one); the numbers of the series are never given again.
        if (documents)
            return;
        QStringList twice;
        for (const QString &n : out.given)
            if (out.given.count(n) > 1 && !twice.contains(n))
                twice << n;
        QVERIFY2(twice.isEmpty(), qPrintable(QStringLiteral("given twice: ") + twice.join(QStringLiteral(", "))));
    }

    // The newest row deleted on another desk, the next one made has a number never given before.
    void numberIsNotGivenAgain_data()
    {
        QTest::addColumn<QString>("maker");
        for (const Maker &m : makers())
            QTest::newRow(qPrintable(m.name)) << m.name;
    }
    void numberIsNotGivenAgain()
    {
        QFETCH(QString, maker);
        const qint64 first = make(maker);
        const qint64 newest = make(maker);
        QVERIFY2(first > 0 && newest > first, qPrintable(QStringLiteral("%1, %2").arg(first).arg(newest)));
        const auto other = testdb::second();
        const numbers::Family &f = numbers::family(
            std::find_if(makers().cbegin(), makers().cend(), [&](const Maker &m) { return m.name == maker; })->series);
        if (f.table == QLatin1String("Employees")) {
            const db::WritePass otherDesk;     // the other desk's Delete
            db::Transaction t(*other);
            admin::deleteEmployee(*other, other->scalar(QStringLiteral("SELECT EmployeeID FROM Employees WHERE EmployeeCode = ?"),
                                                        {newest}).toLongLong());
            t.commit();
        } else {
            const testdb::FixtureWrite fixture;
            if (f.table == QLatin1String("Accounts"))
                other->exec(QStringLiteral("DELETE FROM SessionBalances WHERE AccountNo = ?"), {newest});
            QCOMPARE(other->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3").arg(f.table, f.column,
                                                                                         f.where.isEmpty() ? QStringLiteral("0 = 0") : f.where),
                                 {newest}),
                     1);
        }
        const qint64 next = make(maker);
        QVERIFY2(next > newest, qPrintable(QStringLiteral("%1 given again").arg(next)));
    }

    // A backup taken before the newest row is restored: a desk may still hold the newest row's
    // number (the restoring desk goes on logged in), so the next row made has another.
    void restoreDoesNotGiveANumberAgain_data() { numberIsNotGivenAgain_data(); }
    void restoreDoesNotGiveANumberAgain()
    {
        QFETCH(QString, maker);
        make(maker);
        const QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("before.bak"));
        backup::backUpDatabase(*c, file);
        const qint64 newest = make(maker);
        testdb::asPress([&] { backup::restoreDatabase(*c, file); });
        const qint64 next = make(maker);
        QVERIFY2(next > newest, qPrintable(QStringLiteral("%1 given again").arg(next)));
    }

    // A desk adding a row holds its series until it commits: another desk cannot take the same
    // number meanwhile, and takes the next one after.
    void addingHoldsTheSeriesUntilTheCommit_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::newRow("employee") << "employee";
        QTest::newRow("customer") << "customer";
    }
    void addingHoldsTheSeriesUntilTheCommit()
    {
        QFETCH(QString, maker);
        if (!testdb::isPostgres())
            QSKIP("SQLite's writing transaction keeps every other desk from writing until it ends");
        make(maker);
        const auto desk2 = testdb::second();
        db::Connection &desk1 = *c;
        qint64 taken = 0;
        {
            const db::WritePass press;     // desk 2's press, its write left open
            db::Transaction t(*desk2);
            c = desk2.get();
            taken = make(maker);
            c = &desk1;
            const QString series = maker == QLatin1String("employee") ? numbers::kEmployeeCodes
                                                                      : numbers::kAccountsUnder + QStringLiteral(" %1").arg(kHeading);
            // Desk 1 takes the series inside a write of its own, as an adding press takes it.
            const auto takeSeries = [&] {
                db::Transaction own(desk1);
                desk1.query(QStringLiteral("SELECT LastNo FROM NumberMarks WHERE Series = ? FOR UPDATE NOWAIT"), {series});
            };
            QVERIFY_THROWS_EXCEPTION(db::Error, takeSeries());
            t.commit();
        }
        QCOMPARE(make(maker), taken + 1);
    }

    // Desk 1 is logged in as Clerk, the newest employee; desk 2 deletes Clerk and adds another.
    // Desk 1 is refused every window, as a deleted login is, and never reads the new one's rights.
    void deletedLoginsDeskGetsNoOnesRights_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::newRow("a manager, administrator, added") << true;
        QTest::newRow("an operator added") << false;
    }
    void deletedLoginsDeskGetsNoOnesRights()
    {
        QFETCH(bool, administrator);
        addEmployee(*c, QStringLiteral("Older"));
        const qint64 clerk = codeOf(*c, addEmployee(*c, QStringLiteral("Clerk")));
        const auto desk2 = testdb::second();
        {
            const db::WritePass otherDesk;     // the other desk's Delete
            db::Transaction t(*desk2);
            admin::deleteEmployee(*desk2, desk2->scalar(QStringLiteral("SELECT EmployeeID FROM Employees WHERE EmployeeCode = ?"), {clerk})
                                              .toLongLong());
            t.commit();
        }
        const qint64 manager = codeOf(*desk2, addEmployee(*desk2, QStringLiteral("Manager"), administrator));
        QVERIFY(!logins::isAdministrator(*c, qint32(clerk)));
        QCOMPARE(logins::isAdministrator(*c, qint32(manager)), administrator);
        const QList<logins::RightsObject> objects = logins::rightsObjects(*c);
        QVERIFY(!objects.isEmpty());
        for (const logins::RightsObject &o : objects)
            QCOMPARE(logins::rightsFor(*c, o.menuKey, clerk), QStringLiteral("NOTHING"));
        QVERIFY(manager != clerk);
    }

    // A receipt typed on Ali, the newest customer; another desk deletes Ali and adds Babar. The
    // save is refused as for an account deleted meanwhile, and nothing is posted on Babar.
    void receiptOnDeletedPartyIsRefused_data()
    {
        QTest::addColumn<QString>("addedBy");
        QTest::newRow("Babar added as a customer") << "customer";
        QTest::newRow("Babar added in the chart of accounts") << "chart of accounts";
    }
    void receiptOnDeletedPartyIsRefused()
    {
        QFETCH(QString, addedBy);
        addCustomer(*c, QStringLiteral("Older"));
        const qint64 ali = addCustomer(*c, QStringLiteral("Ali"));
        const auto desk2 = testdb::second();
        testdb::asPress([&] { return coa::deleteAccount(*desk2, ali); });
        db::Connection &desk1 = *c;
        c = desk2.get();
        const qint64 babar = make(addedBy);
        c = &desk1;

        vouchers::Entry e;
        e.date = QDate::currentDate();
        e.number = QStringLiteral("1");
        e.lines = {{ali, {}, Decimal::leading(QStringLiteral("500")), {}, QStringLiteral("Ali")}};
        docs::DocumentStore store(*c, gSessionID, 1);
        try {
            testdb::asPress([&] { return store.save(vouchers::document(vouchers::Kind::Receipt, e, QStringLiteral("R"), gCash, false, QStringLiteral("1"))); });
            QFAIL("the receipt was saved");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, QStringLiteral("The Account No. %1 does not Exist in the Chart of Accounts; it may have been deleted on "
                                               "another workstation. Nothing has been Saved...").arg(ali));
        }
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")).toInt(), 0);
        QVERIFY(babar != ali);
    }
};

MARLO_DB_TEST_MAIN(TestNumbering)
#include "tst_numbering.moc"

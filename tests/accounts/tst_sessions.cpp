// The sessions' days and the year's end without a window, on both engines: which session may be
// made current, that one write makes it the only current one with its zero opening balances,
// and which days a session may take.
#include "accounts/chartofaccounts.h"
#include "accounts/sessions.h"
#include "core/clock.h"
#include "decimal.h"
#include "documents.h"
#include "openingbalances.h"
#include "formhelpers.h"
#include "records.h"
#include "shell/documentrules.h"
#include "testdb.h"

#include <QDateTime>
#include <QTest>
#include <functional>
#include <thread>

namespace {

QDateTime midnight(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

} // namespace

class TestSessions : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    qint32 current = 0;

    qint32 dated(int code, const QString &title, const QDate &first, const QDate &last, bool isCurrent = false)
    {
        const qint32 id = testsupport::addSession(code, title, isCurrent);
        setDays(id, first, last);
        return id;
    }
    void setDays(qint32 id, const QDate &first, const QDate &last)
    {
        const testdb::FixtureWrite fixture;
        c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?",
                {first.isValid() ? QVariant(midnight(first)) : QVariant(QMetaType::fromType<QDateTime>()),
                 last.isValid() ? QVariant(midnight(last)) : QVariant(QMetaType::fromType<QDateTime>()), id});
    }
    QList<qint32> currentOnes()
    {
        QList<qint32> ids;
        const Recordset rs = c->query("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 1 ORDER BY SessionID");
        for (int r = 0; r < rs.rowCount(); ++r)
            ids << qint32(rs.integer(r, "SessionID"));
        return ids;
    }
    qint64 count(const QString &sql, const QVariantList &binds = {}) { return c->scalar(sql, binds).toLongLong(); }

private slots:
    void init()
    {
        c = &testdb::fresh();
        current = testsupport::currentSession();
        setDays(current, QDate(2026, 1, 1), QDate(2026, 12, 31));
        db::setClock(QDateTime(QDate(2027, 1, 1), QTime(9, 0)));
    }
    void cleanup() { db::setClock({}); }

    // The next session follows the current one's last day with no gap and no overlap; the
    // session made current is the only current one, and a refused one changes nothing.
    void makeCurrent_data()
    {
        QTest::addColumn<QString>("setup");      // "", "other dated", "two current", "current undated", "the current one"
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QDate>("today");
        const QDate jan1(2027, 1, 1), dec31(2027, 12, 31);
        const QString follow = "The Next Session Must Begin On 01-Jan-2027, The Day After The Current Session's Last Day.";
        QTest::newRow("follows the current one") << "" << jan1 << dec31 << "" << QDate();
        QTest::newRow("a short session") << "" << jan1 << jan1 << "" << QDate();
        QTest::newRow("gap") << "" << jan1.addDays(1) << dec31 << follow << QDate();
        QTest::newRow("overlap with the current one")
            << "" << QDate(2026, 12, 31) << dec31 << "The Session's Days Overlap The Session 2026 (01-Jan-2026 to 31-Dec-2026)." << QDate();
        QTest::newRow("first day wrong: before the current one") << "" << QDate(2024, 1, 1) << QDate(2024, 12, 31) << follow << QDate();
        QTest::newRow("overlap with another session")
            << "other dated" << jan1 << dec31 << "The Session's Days Overlap The Session Summer (01-Jun-2027 to 30-Jun-2027)." << QDate();
        QTest::newRow("last before first") << "" << jan1 << jan1.addDays(-1)
                                           << "The Last Day of The Session Can't be Before Its First Day." << QDate();
        QTest::newRow("no days") << "" << QDate() << QDate()
                                 << "Please Enter The First And The Last Day of The Session Before Making It Current." << QDate();
        QTest::newRow("two current: follows the later, leaves one") << "two current" << jan1 << dec31 << "" << QDate();
        QTest::newRow("the current one has no last day")
            << "current undated" << jan1 << dec31 << "The Current Session 2026 Has No Last Day. Please First Enter Its Last Day." << QDate();
        QTest::newRow("session already current") << "the current one" << QDate() << QDate()
                                                 << "This Session is Already The Current Session." << QDate();
        // The afternoon before its first day: every desk would refuse today's documents.
        QTest::newRow("first day after today") << "" << jan1 << dec31
                                               << "The Session Begins On 01-Jan-2027, After Today. Please Make It Current On Its First Day."
                                               << QDate(2026, 12, 31);
        QTest::newRow("first day is today") << "" << jan1 << dec31 << "" << jan1;
        QTest::newRow("begun long ago") << "" << jan1 << dec31 << "" << QDate(2027, 3, 1);
    }
    void makeCurrent()
    {
        QFETCH(QString, setup);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, refusal);
        QFETCH(QDate, today);
        if (today.isValid())
            db::setClock(QDateTime(today, QTime(15, 0)));
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionTitle = '2026' WHERE SessionID = ?", {current});
        }
        if (setup == "other dated")
            dated(5, "Summer", QDate(2027, 6, 1), QDate(2027, 6, 30));
        if (setup == "two current")
            dated(6, "2025", QDate(2025, 1, 1), QDate(2025, 12, 31), true);
        if (setup == "current undated")
            setDays(current, QDate(2026, 1, 1), QDate());
        const qint32 next = setup == "the current one" ? current : dated(7, "2027", first, last);
        const QList<qint32> before = currentOnes();

        QCOMPARE(testdb::asPress([&] { return sessions::currentRefusal(*c, next); }), refusal);
        try {
            testdb::asPress([&] { return sessions::makeCurrent(*c, next); });
            QVERIFY2(refusal.isEmpty(), "made current");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, refusal);
            QCOMPARE(r.title, QStringLiteral("Session Validation"));
        }
        QVERIFY(!c->inTransaction());
        if (!refusal.isEmpty()) {
            QCOMPARE(currentOnes(), before);
            if (next != current)
                QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}), 0);
            return;
        }
        QCOMPARE(currentOnes(), QList<qint32>{next});
        // Its zero opening balances, one per account, as a new session has them.
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}), count("SELECT COUNT(*) FROM Accounts"));
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ? AND (OpeningBal <> 0 OR DrAmount <> 0 OR CrAmount <> 0)",
                       {next}),
                 0);
        // The desks still in the earlier session are told to log on again; none is in the new one.
        QVERIFY(docrules::sessionReplaced(*c, current));
        QVERIFY(!docrules::sessionReplaced(*c, next));
    }

    // The way back: the session before the current one is made current again, in one write,
    // while the current one holds nothing but the zero rows its Make Current wrote; they go with
    // it, so that session can then be deleted. Anything else it holds keeps it current.
    void goBack_data()
    {
        QTest::addColumn<QString>("newer");      // what the newer session holds beside its zero rows
        QTest::addColumn<bool>("sessionBefore"); // the session made current again is the one before it
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("early");         // today is the day before the newer session's first
        const QString holds = "The Current Session 2027 Holds Documents or Opening Balances. "
                              "The Session Before It Can't be Made Current Again.";
        QTest::newRow("nothing") << "" << true << "" << false;
        // As an earlier version left it: made current the afternoon before, every desk locked out.
        QTest::newRow("made current before its first day") << "" << true << "" << true;
        QTest::newRow("a document") << "document" << true << holds << false;
        QTest::newRow("an opening balance") << "opening" << true << holds << false;
        QTest::newRow("an older session") << "" << false
                                          << "The Next Session Must Begin On 01-Jan-2028, The Day After The Current Session's Last Day."
                                          << false;
    }
    void goBack()
    {
        QFETCH(QString, newer);
        QFETCH(bool, sessionBefore);
        QFETCH(QString, refusal);
        QFETCH(bool, early);
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionTitle = '2026' WHERE SessionID = ?", {current});
        }
        const qint32 older = dated(5, "2025", QDate(2025, 1, 1), QDate(2025, 12, 31));
        testsupport::setOpening(current, 110001, 750);
        const qint64 currentRows = count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {current});
        const qint32 next = dated(7, "2027", QDate(2027, 1, 1), QDate(2027, 12, 31));
        testdb::asPress([&] { return sessions::makeCurrent(*c, next); });
        if (early)
            db::setClock(QDateTime(QDate(2026, 12, 31), QTime(15, 0)));
        if (newer == "document")
            testsupport::addVoucher("JV-1", next, QDateTime(QDate(2027, 1, 1), QTime(10, 0)));
        if (newer == "opening") {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionBalances SET OpeningBal = 5, DrAmount = 5 WHERE SessionID = ? AND AccountNo = 110001", {next});
        }
        const qint64 nextRows = count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next});
        const qint32 back = sessionBefore ? current : older;

        QCOMPARE(testdb::asPress([&] { return sessions::currentRefusal(*c, back); }), refusal);
        QVERIFY(!c->inTransaction());
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}), nextRows);   // only a trial
        QString message;
        try {
            testdb::asPress([&] { return sessions::makeCurrent(*c, back); });
        } catch (const docrules::Refused &r) {
            message = r.message;
        }
        QCOMPARE(message, refusal);
        QVERIFY(!c->inTransaction());
        if (!refusal.isEmpty()) {
            QCOMPARE(currentOnes(), QList<qint32>{next});
            QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}), nextRows);
            QVERIFY_THROWS_EXCEPTION(docrules::Refused, refuseDependentRecords(*c, "SessionInfo", "SessionID", QString::number(next)));
            return;
        }
        QCOMPARE(currentOnes(), QList<qint32>{current});
        // Its own rows as they were; the newer session holds nothing and may be deleted.
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {current}), currentRows);
        QCOMPARE(c->scalar("SELECT OpeningBal FROM SessionBalances WHERE SessionID = ? AND AccountNo = 110001", {current}).toDouble(),
                 750.0);
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}), 0);
        refuseDependentRecords(*c, "SessionInfo", "SessionID", QString::number(next));
        // The desks that logged on into the newer session are told to log on again.
        QVERIFY(docrules::sessionReplaced(*c, next));
        // And it can be made current again on its first day.
        db::setClock(QDateTime(QDate(2027, 1, 1), QTime(9, 0)));
        testdb::asPress([&] { return sessions::makeCurrent(*c, next); });
        QCOMPARE(currentOnes(), QList<qint32>{next});
    }

    // The way back while a desk logged on into the newer session saves into it at the same moment
    // (PostgreSQL; SQLite's writing transactions take turns): whichever holds first, what the desk
    // saves is never left behind in a session the way back leaves.
    void goBackWhileSaving_data()
    {
        QTest::addColumn<QString>("first");   // what holds first: "document", "opening" or "way back"
        QTest::newRow("a document's save holds first") << "document";
        QTest::newRow("an opening balance's save holds first") << "opening";
        QTest::newRow("the way back holds first") << "way back";
    }
    void goBackWhileSaving()
    {
        QFETCH(QString, first);
        if (!testdb::isPostgres())
            QSKIP("PostgreSQL only: on SQLite one writing transaction waits for the other to end");
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionTitle = '2026' WHERE SessionID = ?", {current});
        }
        const qint32 next = dated(7, "2027", QDate(2027, 1, 1), QDate(2027, 12, 31));
        testdb::asPress([&] { return sessions::makeCurrent(*c, next); });
        docs::Document d;
        d.prefix = QStringLiteral("CP");
        d.set(QStringLiteral("VoucherDate"), midnight(QDate(2027, 1, 1)));
        d.lines << docs::Line::debit(120001, Decimal(3), QStringLiteral("paid")) << docs::Line::credit(110001, Decimal(3), QStringLiteral("cash"));
        auto refusal = [](const std::function<void()> &write) {
            try {
                write();
            } catch (const docrules::Refused &r) {
                return r.message;
            }
            return QString();
        };
        const auto watch = testdb::second();
        QString back, saved;
        {
            const db::WritePass press;     // this desk's press, its write left open
            db::Transaction t(*c);
            std::thread other;
            if (first == "document")
                docs::DocumentStore(*c, next, 1).save(d);
            if (first == "opening")
                opening::writeOpeningBalance(next, 110001, Decimal(5), opening::readOpeningRow(next, 110001));
            if (first == "way back") {
                sessions::makeCurrent(*c, current);
                other = std::thread([&] { saved = refusal([&] { testdb::asPress([&] { return docs::DocumentStore(*testdb::second(), next, 1).save(d); }); }); });
            } else {
                other = std::thread([&] { back = refusal([&] { testdb::asPress([&] { return sessions::makeCurrent(*testdb::second(), current); }); }); });
            }
            QTRY_VERIFY2_WITH_TIMEOUT(testdb::desksWaiting(*watch) > 0, "no desk of this test waited for a lock", 30000);   // a busy machine starts the other desk late
            t.commit();
            other.join();
        }
        QCOMPARE(saved, QString());
        if (first != "way back") {
            // The way back waited for the save, saw what it wrote and changed nothing.
            QCOMPARE(back, QString("The Current Session 2027 Holds Documents or Opening Balances. "
                                   "The Session Before It Can't be Made Current Again."));
            QCOMPARE(currentOnes(), QList<qint32>{next});
            QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}), count("SELECT COUNT(*) FROM Accounts"));
            QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE SessionID = ?", {next}), first == "document" ? 1 : 0);
            return;
        }
        // The save waited for the way back and went into the session its date is in; that session
        // keeps it, so it can't be deleted, and made current again it can't be left again.
        QCOMPARE(count("SELECT COUNT(*) FROM Voucher WHERE SessionID = ?", {next}), 1);
        QCOMPARE(currentOnes(), QList<qint32>{current});
        QVERIFY_THROWS_EXCEPTION(docrules::Refused, refuseDependentRecords(*c, "SessionInfo", "SessionID", QString::number(next)));
        testdb::asPress([&] { return sessions::makeCurrent(*c, next); });
        QVERIFY_THROWS_EXCEPTION(docrules::Refused, testdb::asPress([&] { return sessions::makeCurrent(*c, current); }));
    }

    // An account saved on a desk logged on into a session: its zero row goes into that session,
    // but for a desk still in the session the way back left, which stays empty and can be deleted
    // (it gets the row when it is made current again).
    void zeroRowOfAnAccountSavedMeanwhile_data()
    {
        QTest::addColumn<QString>("desk");   // the session the desk logged on into
        QTest::addColumn<bool>("rowThere");
        QTest::newRow("the current session") << "current" << true;
        QTest::newRow("the session before, after the year's end") << "older" << true;
        QTest::newRow("the later session, after the way back") << "later" << false;
    }
    void zeroRowOfAnAccountSavedMeanwhile()
    {
        QFETCH(QString, desk);
        QFETCH(bool, rowThere);
        const qint32 next = dated(7, "2027", QDate(2027, 1, 1), QDate(2027, 12, 31));
        testdb::asPress([&] { return sessions::makeCurrent(*c, next); });
        if (desk != "older")
            testdb::asPress([&] { return sessions::makeCurrent(*c, current); });   // the way back
        const qint32 session = desk == "later" ? next : current;
        const qint64 number = testdb::asPress([&] { return coa::insertAccount(*c, {"110008", "Petty Cash", "ASSETS", "Detail", true, 110000, false, {}}, session); });
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ? AND AccountNo = ?", {session, number}),
                 qint64(rowThere ? 1 : 0));
        if (desk != "later")
            return;
        refuseDependentRecords(*c, "SessionInfo", "SessionID", QString::number(next));
        db::setClock(QDateTime(QDate(2027, 1, 2), QTime(9, 0)));
        testdb::asPress([&] { return sessions::makeCurrent(*c, next); });
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ? AND AccountNo = ?", {next, number}), qint64(1));
    }

    // The zero rows are made once: an opening entered before the session was made current stays,
    // and no account gets a second row.
    void zeroRowsMadeOnce()
    {
        const qint32 next = dated(2, "2027", QDate(2027, 1, 1), QDate(2027, 12, 31));
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO SessionBalances (SessionID, AccountNo, OpeningBal, DrAmount, CrAmount) VALUES (?, 110001, 500, 500, 0)",
                    {next});
        }
        testdb::asPress([&] { return sessions::makeCurrent(*c, next); });
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}), count("SELECT COUNT(*) FROM Accounts"));
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ? AND AccountNo = 110001", {next}), 1);
        QCOMPARE(c->scalar("SELECT OpeningBal FROM SessionBalances WHERE SessionID = ? AND AccountNo = 110001", {next}).toDouble(),
                 500.0);
        QVERIFY_THROWS_EXCEPTION(docrules::Refused, testdb::asPress([&] { return sessions::makeCurrent(*c, next); }));
        QCOMPARE(count("SELECT COUNT(*) FROM SessionBalances WHERE SessionID = ?", {next}), count("SELECT COUNT(*) FROM Accounts"));
    }

    // The days a session may be saved with (key 0: a new session).
    void refuseDays_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("refusal");
        const QDate jan1(2027, 1, 1), dec31(2027, 12, 31);
        QTest::newRow("no days") << false << QDate() << QDate() << "";
        QTest::newRow("the next year") << false << jan1 << dec31 << "";
        QTest::newRow("a first day alone") << false << jan1 << QDate() << "Please Enter Both The First And The Last Day of The Session.";
        QTest::newRow("a last day alone") << true << QDate() << dec31 << "Please Enter Both The First And The Last Day of The Session.";
        QTest::newRow("last before first") << false << dec31 << jan1 << "The Last Day of The Session Can't be Before Its First Day.";
        QTest::newRow("overlap") << false << QDate(2026, 7, 1) << dec31
                                 << "The Session's Days Overlap The Session Current (01-Jan-2026 to 31-Dec-2026).";
        QTest::newRow("its own days again") << true << QDate(2026, 1, 1) << QDate(2026, 12, 31) << "";
        QTest::newRow("its documents stay inside") << true << QDate(2026, 1, 1) << QDate(2026, 3, 10) << "";
        QTest::newRow("a document outside") << true << QDate(2026, 1, 1) << QDate(2026, 3, 9)
                                            << "Documents of This Session are Dated Outside These Days.";
    }
    void refuseDays()
    {
        QFETCH(bool, existing);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, refusal);
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionTitle = 'Current' WHERE SessionID = ?", {current});
        }
        // A document late on its day, which the last day still holds.
        testsupport::addVoucher("JV-1", current, QDateTime(QDate(2026, 3, 10), QTime(23, 30)));
        QString message;
        try {
            testdb::asPress([&] {     // the check Save makes again inside its write
                db::Transaction t(*c);
                sessions::refuseDays(*c, existing ? current : 0, {first, last});
            });
        } catch (const docrules::Refused &r) {
            message = r.message;
        }
        QCOMPARE(message, refusal);
        QVERIFY(!c->inTransaction());
    }
};

MARLO_DB_TEST_MAIN(TestSessions)
#include "tst_sessions.moc"

// Every identity the program compares, typed otherwise than it is stored (blanks around it, another
// letter case, a card's digits without their dashes, with blanks for them or in another script),
// on both engines: the write's check or the look-up takes it for the stored one, and a card typed
// so is stored as the look-ups compare it, so that one thing never becomes two.
#include "accounts/chartofaccounts.h"
#include "frontdesk/guests.h"
#include "inventory/masterrules.h"
#include "inventory/parties.h"
#include "platform/login/logins.h"
#include "records.h"
#include "sms/smstools.h"
#include "testdb.h"

#include <QTest>

// Each row pairs the name of an identity with one way of typing it. The test runs once per row: it
// takes its connection from testdb::fresh(), stores the plain form itself, then hands the typed
// form to the module that owns that identity. The row's identity text picks the branch, so a new
// kind of identity needs both a row and a branch; a text no branch knows falls through to the
// phone book.
class TestIdentities : public QObject {
    Q_OBJECT

private slots:
    void typedOtherwiseIsTheStoredOne_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("typed");
        const QList<std::pair<const char *, QStringList>> rows{
            // stored "35202-7777777-7"
            {"card number", {" 3520277777777 ", "3520277777777", "35202-7777777-7  ", "35202 7777777 7", "3520-27777777-7",
                             "\u0663\u0665\u0662\u0660\u0662\u0667\u0667\u0667\u0667\u0667\u0667\u0667\u0667",
                             "\uff13\uff15\uff12\uff10\uff12-\uff17\uff17\uff17\uff17\uff17\uff17\uff17-\uff17",
                             "\u06f3\u06f5\u06f2\u06f0\u06f2 \u06f7\u06f7\u06f7\u06f7\u06f7\u06f7\u06f7 \u06f7",
                             "35202\u22127777777\u22127", "35202\u00ad7777777\u00ad7", "\u200b35202-7777777-7\u200b"}},
            // stored "Walk-in Guests"
            {"account title", {" Walk-in Guests ", "WALK-IN GUESTS", " walk-in guests "}},
            {"party name", {" Walk-in Guests ", "WALK-IN GUESTS", " walk-in guests "}},
            // stored "Kitchen"
            {"group name", {" Kitchen ", "KITCHEN", " kitchen "}},
            {"area name", {" Kitchen ", "KITCHEN", " kitchen "}},
            // stored "Admin"
            {"login name", {" Admin ", "ADMIN", " admin "}},
            // stored "03001234567"
            {"phone book number", {" 03001234567 ", "03001234567  "}},
        };
        // The typed text stands in quotes in the row's name, so that rows differing only in blanks
        // can be told apart in the results.
        for (const auto &[identity, typings] : rows)
            for (const QString &typed : typings)
                QTest::addRow("%s, \"%s\"", identity, qPrintable(typed)) << QString::fromLatin1(identity) << typed;
    }
    void typedOtherwiseIsTheStoredOne()
    {
        QFETCH(QString, identity);
        QFETCH(QString, typed);
        db::Connection &c = testdb::fresh();
        testsupport::useCurrentSession();
        // Serves two branches, account title and party name: no party is stored there, so it is
        // this account's title that the party's name runs into.
        testsupport::addAccount(130001, QStringLiteral("Walk-in Guests"));
        if (identity == QLatin1String("card number")) {
            const QString printed = QStringLiteral("35202-7777777-7");
            const qint64 guest = testdb::asFixture([&] { return guests::insertGuest(c, guests::Guest{.NIC = printed}); });
            QCOMPARE(guests::GetGuestIDByNIC(c, typed), guest);
            QCOMPARE(guests::numberOfAnother(c, typed, 0), guest);
            // Typed so at the register's door, it is stored as the look-ups compare it (the column
            // takes the printed form's 15 characters, not always the typed ones).
            try {
                // A second guest with the same number has to go in: the insert does not refuse a
                // duplicate, the look-ups above are what find it. "35202-7777777-7  " is 17
                // characters long and fits the column only once brought to its 15-character form.
                const qint64 typedIn = testdb::asFixture([&] { return guests::insertGuest(c, guests::Guest{.NIC = typed}); });
                QCOMPARE(c.scalar("SELECT NIC FROM Guest WHERE GuestID = ?", {typedIn}).toString(), printed);
                testdb::asPress([&] { return guests::updateGuest(c, guests::Guest{.NIC = typed}, guest); });
                QCOMPARE(c.scalar("SELECT NIC FROM Guest WHERE GuestID = ?", {guest}).toString(), printed);
            } catch (const db::Error &e) {
                // A refusal by the database becomes a failure of this row that carries the
                // database's own message.
                QFAIL(qPrintable(e.message()));
            }
        } else if (identity == QLatin1String("account title")) {
            coa::Entry e{QStringLiteral("120009"), typed, QStringLiteral("ASSETS"), QStringLiteral("Detail"), true, 120000};
            // The entry must pass on its own first, so that the refusal that follows comes from
            // comparing it with what is stored. Its code, 120009, differs from the stored 130001,
            // which leaves the title as the clash.
            QCOMPARE(coa::checkEntry(e).field, coa::Refusal::None);
            QCOMPARE(coa::checkNew(c, e).field, coa::Refusal::Title);
        } else if (identity == QLatin1String("party name")) {
            const parties::Entry e{QStringLiteral("120009"), typed, {}, {}, {}};
            QVERIFY(!parties::checkEntry(e).refused());
            QVERIFY(parties::checkNew(c, e).refused());
        } else if (identity == QLatin1String("group name") || identity == QLatin1String("area name")) {
            const inventory::MasterTable t = identity == QLatin1String("group name") ? inventory::groupsTable(inventory::ItemGroup)
                                                                                        : inventory::areaTable();
            {
                // The inner braces end the fixture's life before nameTaken is asked.
                const testdb::FixtureWrite fixture;
                // Groups is given a Type besides its code and name, and the look-up through the
                // ItemGroup table must find the row stored with Type 1.
                if (t.table == QLatin1String("Groups"))
                    c.exec("INSERT INTO Groups (GroupCode, GroupName, Type) VALUES (1, 'Kitchen', 1)");
                else
                    c.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, 'Kitchen')").arg(t.table, t.code, t.name));
            }
            QVERIFY(inventory::nameTaken(c, t, typed));
        } else if (identity == QLatin1String("login name")) {
            {
                const testdb::FixtureWrite fixture;
                // With the table emptied, the Admin created next is the only login a typed name
                // can match.
                c.exec("DELETE FROM LoginInfo");
            }
            testdb::asFixture([&] { return logins::createAdministrator(c, QStringLiteral("Admin"), QStringLiteral("secret")); });
            QCOMPARE(logins::loginNameKey(typed), logins::loginNameKey(QStringLiteral("Admin")));
            // The password is given exactly as it was set, so the outcome turns on the name alone.
            QCOMPARE(logins::checkLogin(c, typed, QStringLiteral("secret")).outcome, logins::Outcome::Ok);
        } else {
            {
                const testdb::FixtureWrite fixture;
                c.exec("INSERT INTO PhoneBook (Name, CellNo, GroupID) VALUES ('Saleem', '03001234567', 0)");
            }
            QVERIFY(sms::cellNoTaken(c, typed, 0));
        }
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
MARLO_DB_TEST_MAIN(TestIdentities)
#include "tst_identities.moc"

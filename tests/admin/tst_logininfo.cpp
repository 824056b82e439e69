// Employees and their logins on both engines: the rules of a save (codes, login names, login
// types, passwords, the administrator) and the window's wiring around them.
#include "../writers/twodesks.h"
#include "db.h"
#include "employees.h"
#include "encodedtext.h"
#include "frm_LoginInfo.h"
#include "kelvosecurity.h"
#include "logins.h"
#include "msganswer.h"
#include "testdb.h"
#include "windows.h"
#include "writegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using testsupport::button;
using testsupport::box;

namespace {

// Compared whole with what the window shows after a refused Update or Delete, so the wording must
// match the program's letter for letter.
const QString kChanged = QStringLiteral("This record was changed on another workstation after you opened it. "
                                        "It is shown now as it was saved there; please make your change again.");
// Also the key by which whileAsked finds the moment to let another desk write, so it must match
// the question exactly.
const QString kDeleteQuestion = QStringLiteral("Are you sure you want to Delete this Record...");

// Makes an employee without a login. The caller gives the EmployeeCode; the EmployeeID returned
// comes from the database, and the two must not be mixed up: updates go by the ID, logins by the
// code.
qint64 addEmployee(qint64 code, const QString &name)
{
    const testdb::FixtureWrite fixture;
    return gConnection().insertReturning(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (?, ?)"),
                                         {code, name}, QStringLiteral("EmployeeID"));
}

// A complete entry that passes the checks, by default an Operator (type 2). The code "1" merely
// fills the field: insertEmployee takes the next free code itself, and updateEmployee leaves the
// stored code as it is.
admin::EmployeeEntry entry(const QString &name, const QString &login, const QString &password, int typeId = 2,
                           const QString &typeName = QStringLiteral("Operator"))
{
    admin::EmployeeEntry e;
    e.code = QStringLiteral("1");
    e.name = name;
    e.loginTypeId = typeId;
    e.loginTypeName = typeName;
    e.loginName = login;
    e.password = password;
    return e;
}

// Saves employee and login in one transaction and returns the EmployeeID. If the insert throws,
// commit is not reached and neither row stays, which the duplicate test counts on. In a fresh
// database the first employee saved gets code 1, the next 2.
qint64 saved(const admin::EmployeeEntry &e)
{
    return testdb::asPress([&] {     // as the window's Save writes it
        db::Transaction t(gConnection());
        const qint64 id = admin::insertEmployee(gConnection(), e);
        t.commit();
        return id;
    });
}

// Takes a finished statement without parameters, for counts whose conditions are fixed.
qint64 count(const char *sql)
{
    return gConnection().scalar(QLatin1String(sql)).toLongLong();
}

} // namespace

// The first group of tests calls the admin and logins functions directly; the second works the
// window's buttons with queued answers to its questions. Both start from a fresh database, so
// codes can be written as plain numbers. testdb::second() and the twodesks helpers play the other
// desk, on a connection of its own.
class TestLoginInfo : public QObject {
    Q_OBJECT
    std::unique_ptr<frm_LoginInfo> w;

    // The window as the desk's login opens it: with its rights in the database (read again when
    // Save, Update or Delete is pressed), or, not `granted`, with those of the login signed in.
    void open(bool granted = true)
    {
        // Granted before the window is made, so that it opens with these rights already in the
        // database.
        if (granted)
            testsupport::grantRights({{QString::fromLatin1(frm_LoginInfo::MenuKey), QStringLiteral("ADD NEW EDIT DELETE")}});
        w = std::make_unique<frm_LoginInfo>();
        // The unique_ptr owns the window; deleting itself on close would leave the pointer
        // dangling and the window deleted twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Loading goes on after the window is exposed, so the event loop has to run until it is
        // finished; buttons pressed earlier would meet a half-filled window.
        QTRY_VERIFY(w->isLoaded());
    }
    // The position text appears after the counting, so it is waited for instead of being read at
    // once.
    QString status() const { return testsupport::statusAfterCounts(w); }
    // Fills the three text boxes and leaves the login type as the window chose it.
    void type(const QString &name, const QString &login, const QString &password)
    {
        box(w.get(), "txt_EmpName")->setText(name);
        box(w.get(), "txt_LoginName")->setText(login);
        box(w.get(), "txt_Password")->setText(password);
    }

private slots:
    // Runs before each data row too, so codes, logins and rights from one row do not reach the
    // next.
    void init() { testdb::fresh(); }
    void cleanup()
    {
        // The window goes first, while the login it was opened under is still signed in.
        w.reset();
        KelvoSecurity::instance().reset();
    }

    // ---- rules ----

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << " " << 2 << "desk" << " Please Enter The Ref. No ";
        // The login is empty here as well, yet the type's message is expected: the type is judged
        // before the login name.
        QTest::newRow("no type") << "4" << 0 << "" << " Please Enter The Department ";
        QTest::newRow("no login") << "4" << 2 << "  " << " Please Enter The Login Name";
        // An empty message means the entry passes; neither the employee's name nor the password is
        // required by this check.
        QTest::newRow("complete, name and password empty") << "4" << 2 << "desk" << "";
    }
    void checksInOrder()
    {
        QFETCH(QString, code);
        QFETCH(int, typeId);
        QFETCH(QString, login);
        QFETCH(QString, message);
        // Type id 0 stands for nothing chosen, so the type name is left empty with it.
        admin::EmployeeEntry e = entry(QString(), login, QString(), typeId, typeId ? QStringLiteral("Operator") : QString());
        e.code = code;
        QCOMPARE(admin::checkEntry(e).message, message);
    }

    // The next code is the highest plus one and 1 in an empty table. With 1, 2, 4 and 7 taken it
    // is 8: the gaps at 3, 5 and 6 are not filled.
    void codeIsTakenAtSaveAndUnique()
    {
        QCOMPARE(admin::nextEmployeeCode(gConnection()), 1);
        for (qint64 code : {1, 2, 4, 7})
            addEmployee(code, QStringLiteral("E%1").arg(code));
        QCOMPARE(admin::nextEmployeeCode(gConnection()), 8);
        // The entry carries the code "1", which is taken; the row still gets 8, because the code
        // is settled at the save.
        const qint64 id = saved(entry(QStringLiteral("O'Brien"), QStringLiteral("obrien"), QStringLiteral("pw")));
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT EmployeeCode FROM Employees WHERE EmployeeID = ?"), {id}).toInt(), 8);
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT EmployeeName FROM Employees WHERE EmployeeID = ?"), {id}).toString(),
                 QStringLiteral("O'Brien"));
        // addEmployee goes past the admin rules straight to the table, so the refusal of a second
        // 8 comes from the database itself.
        QVERIFY_THROWS_EXCEPTION(db::Error, addEmployee(8, QStringLiteral("twin")));
    }

    // The password is 64 characters, 60 p's and "!end", so that what sets it apart from its own
    // beginning lies beyond the 50th. The login name is typed with spaces and capitals and must
    // still be found as "ann.desk".
    void passwordIsHashedAndLogsIn()
    {
        const QString password = QString(60, QLatin1Char('p')) + QStringLiteral("!end");
        saved(entry(QStringLiteral("Ann"), QStringLiteral(" Ann.Desk "), password));
        const QString stored = gConnection().scalar(QStringLiteral("SELECT Password FROM LoginInfo WHERE EmployeeCode = 1")).toString();
        // The prefix names the Argon2id scheme in the stored hash; the plain password must not be
        // found in the column.
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!stored.contains(password.left(20)));
        // The whole password counts: nothing is cut at 50 characters.
        QCOMPARE(logins::checkLogin(gConnection(), QStringLiteral("ann.desk"), password).outcome, logins::Outcome::Ok);
        QCOMPARE(logins::checkLogin(gConnection(), QStringLiteral("ann.desk"), password.left(50)).outcome, logins::Outcome::Refused);
    }

    // Type 3 is renumbered 5 so that a type's id no longer equals its place in the list plus one.
    // Code that worked the id out from the list position would arrive at 3, which no type has now.
    void listEntriesKeepTheirLoginTypeIds()
    {
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("UPDATE LoginTypes SET LoginTypeID = 5 WHERE LoginTypeID = 3"));
        }
        const QList<admin::LoginTypeChoice> types = admin::loginTypeChoices(gConnection());
        QCOMPARE(types.size(), 3);
        // The third entry has list index 2 but id 5; it is the id that the save below must use.
        QCOMPARE(types.at(2).id, 5);
        saved(entry(QStringLiteral("Vi"), QStringLiteral("viewer"), QStringLiteral("pw"), types.at(2).id, types.at(2).name));
        const QString rights = gConnection().scalar(QStringLiteral("SELECT RightsString FROM LoginInfo WHERE EmployeeCode = 1")).toString();
        // The login gets its own copy of the type's rights, one letter for each of 500 places; the
        // seeded viewer type has E in all of them.
        QCOMPARE(logins::plainRights(rights), QString(500, QLatin1Char('E')));
        QCOMPARE(admin::storedLogin(gConnection(), 1).loginTypeName, QStringLiteral("Viewer"));
    }

    // A new employee's login type starts at the type giving the fewest permissions.
    void fewestRightsChoice_data()
    {
        QTest::addColumn<QStringList>("letters");   // each type's letter over every window, in LoginTypeID order
        QTest::addColumn<int>("fewest");
        QTest::newRow("the seeded types: the viewer") << QStringList{"Q", "M", "E"} << 2;
        // N gives less than E, so the choice moves from the last entry to the middle one, index 1.
        QTest::newRow("a type that may do nothing") << QStringList{"Q", "N", "E"} << 1;
        // Entries 0 and 2 are equal; the earlier one wins.
        QTest::newRow("a tie: the first") << QStringList{"E", "Q", "E"} << 0;
    }
    void fewestRightsChoice()
    {
        QFETCH(QStringList, letters);
        // List index i belongs to LoginTypeID i + 1, which is why the expected column holds an
        // index and not an id.
        for (int i = 0; i < letters.size(); ++i) {
            const testdb::FixtureWrite fixture;
            // The column holds the encoded form, so the 500 letters go through EncodeText before
            // they are stored.
            gConnection().exec(QStringLiteral("UPDATE LoginTypes SET RightsString = ? WHERE LoginTypeID = ?"),
                               {EncodeText(QString(500, letters.at(i).at(0)), 500), i + 1});
        }
        QTEST(admin::fewestRightsChoice(admin::loginTypeChoices(gConnection())), "fewest");
        // With no types there is nothing to choose, and -1 is also QComboBox's index for no
        // selection.
        QCOMPARE(admin::fewestRightsChoice({}), -1);
    }

    // The administrator is stored first so that the list stands on another type before New is
    // pressed; a New that merely kept the current type would then be caught.
    void newLoginStartsAtTheFewestRights()
    {
        saved(entry(QStringLiteral("Boss"), QStringLiteral("boss"), QStringLiteral("pw"), 1, QStringLiteral("Administrator")));
        open();
        auto *types = testsupport::findControl<QComboBox>(w.get(), "Cbo_LoginType");
        QCOMPARE(types->currentText(), QStringLiteral("Administrator"));     // the employee shown
        button(w.get(), "cmd_New")->click();
        QCOMPARE(types->currentText(), QStringLiteral("Viewer"));
    }

    // Login names are compared without regard to case or surrounding spaces. The third argument of
    // loginNameTaken leaves one employee's own login out of the search, and -1 leaves out nobody.
    void duplicateLoginNameRefused()
    {
        saved(entry(QStringLiteral("Ann"), QStringLiteral("desk"), QStringLiteral("pw")));
        QVERIFY(admin::loginNameTaken(gConnection(), QStringLiteral(" DESK "), -1));
        QVERIFY(!admin::loginNameTaken(gConnection(), QStringLiteral("desk"), 1));   // his own
        // The insert is refused as a whole: the count below shows that Bob's employee row did not
        // stay either.
        QVERIFY_THROWS_EXCEPTION(db::Error, saved(entry(QStringLiteral("Bob"), QStringLiteral("Desk"), QStringLiteral("pw"))));
        QCOMPARE(count("SELECT COUNT(*) FROM Employees"), 1);
    }

    // A cut of the type's rights saved on another desk while a new login of the type is saved:
    // before the save, the login gets the cut rights; during it (PostgreSQL: the save holds the
    // type's row), the cut waits for the save and then names the login among those keeping their
    // earlier rights. Never a login left with the old rights unsaid.
    void rightsCutWhileANewLoginIsSaved_data()
    {
        QTest::addColumn<bool>("duringSave");
        QTest::addColumn<bool>("typeChanged");      // a Viewer's login made one of the type, not a new login
        QTest::newRow("cut before the save") << false << false;
        QTest::newRow("cut during the save") << true << false;
        QTest::newRow("cut before a login's type is changed to it") << false << true;
        QTest::newRow("cut while a login's type is changed to it") << true << true;
    }
    // Two things are checked afterwards: the rights Ann's login ended up with, and whether
    // loginsNotFollowing names her. They have to agree whichever write came first.
    void rightsCutWhileANewLoginIsSaved()
    {
        QFETCH(bool, duringSave);
        QFETCH(bool, typeChanged);
        if (duringSave && !testdb::isPostgres())
            QSKIP("PostgreSQL only: on SQLite one writing transaction waits for the other to end");
        logins::LoginType type = logins::loginTypes(gConnection()).at(1);
        QCOMPARE(type.name, QStringLiteral("Operator"));
        // Kept as read, because saveTypeRights is given the type as this desk saw it along with
        // the new letters; type itself goes on to carry the cut letters.
        const logins::LoginType read = type;
        type.letters = QString(500, QLatin1Char('N'));
        QStringList behind;
        // Ann starts as a Viewer (type 3); the later entry() without a type makes her an Operator
        // (type 2), the type being cut.
        const qint64 id = typeChanged ? saved(entry(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("pw"), 3,
                                                    QStringLiteral("Viewer")))
                                      : 0;
        // Read before the cut. The cut changes the type's row and not Ann's login, so this copy
        // still matches when updateEmployee compares it.
        const Recordset loginRead = typeChanged ? admin::storedLogin(gConnection(), 1).row : Recordset();
        // Opens no transaction of its own; the caller has to supply one, as the first branch below
        // does. The empty password of the update leaves Ann's as it is.
        auto write = [&] {
            if (typeChanged)
                admin::updateEmployee(gConnection(), id, entry(QStringLiteral("Ann"), QStringLiteral("ann"), QString()), loginRead);
            else
                admin::insertEmployee(gConnection(), entry(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("pw")));
        };
        // The cut is saved on the second connection before write() starts, so the login is built
        // from the rights as already cut.
        if (!duringSave) {
            testdb::asPress([&] { return logins::saveTypeRights(*testdb::second(), read, type.letters); });
            testdb::asPress([&] {
                db::Transaction t(gConnection());
                write();
                t.commit();
            });
            behind = logins::loginsNotFollowing(gConnection(), type);
        } else {
            // The save runs on this desk's connection while the cut runs on the other's. The list
            // of logins left behind is read there straight after the cut, as that desk would see
            // it.
            testdb::atOnce(
                gConnection(), write,
                [&](db::Connection &desk) {
                    testdb::asPress([&] { return logins::saveTypeRights(desk, read, type.letters); });
                    behind = logins::loginsNotFollowing(desk, type);
                });
        }
        const QString rights = gConnection().scalar(QStringLiteral("SELECT RightsString FROM LoginInfo WHERE EmployeeCode = 1")).toString();
        if (duringSave)
            QCOMPARE(behind, QStringList{QStringLiteral("ann")});
        else
            QCOMPARE(logins::plainRights(rights), type.letters);
        // The rule behind both cases: the list is empty exactly when the login has the cut rights.
        // In the case during the save both sides are false, as Ann keeps the old letters and is
        // named.
        QVERIFY(behind.isEmpty() == (logins::plainRights(rights) == type.letters));
    }

    // The window's Save of a login of a type (a new login, or a login given the type by Update) and
    // another desk's cut of that type's rights in Groups Management (saved, then the logins keeping
    // earlier rights named), at once. The save first (PostgreSQL: stopped once it has read the
    // type's rights): the cut waits, then names the login. The cut first (PostgreSQL: held while the
    // save runs): the save waits, then gives the login the cut rights. SQLite: one after the other.
    void aLoginSavedAndACutOfItsTypeAtOnce_data()
    {
        QTest::addColumn<bool>("given");        // an existing login given the type, not a new one
        QTest::addColumn<bool>("saveFirst");
        // Two choices of two make four rows, with names put together from the same flags that go
        // into the columns.
        for (const bool given : {false, true})
            for (const bool saveFirst : {true, false})
                QTest::addRow("%s, %s first", given ? "a login given the type" : "a new login", saveFirst ? "the save" : "the cut")
                    << given << saveFirst;
    }
    // The save goes through the window's own button here, where the test above calls the admin
    // functions. Both orders must end with both desks saved; what differs is whether Ann has the
    // cut rights or is named as lacking them.
    void aLoginSavedAndACutOfItsTypeAtOnce()
    {
        QFETCH(bool, given);
        QFETCH(bool, saveFirst);
        const logins::LoginType read = logins::loginTypes(gConnection()).at(1);
        QCOMPARE(read.name, QStringLiteral("Operator"));
        const QString cut(500, QLatin1Char('N'));
        // She must exist before open(), so that the window shows her and Edit has a record to work
        // on.
        if (given)
            saved(entry(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("pw"), 3, QStringLiteral("Viewer")));
        open();
        MessageAnswerer answers;
        if (given) {
            // Edit asks before it starts, so the Yes has to be waiting when the button is pressed.
            answers.push(QMessageBox::Yes);
            button(w.get(), "cmd_Edit")->click();
        } else {
            button(w.get(), "cmd_New")->click();
            type(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("pw"));
        }
        auto *types = testsupport::findControl<QComboBox>(w.get(), "Cbo_LoginType");
        // The list entries carry the LoginTypeID as their data, so the type is found by id and not
        // by place.
        types->setCurrentIndex(types->findData(read.id));
        QCOMPARE(types->currentText(), read.name);
        // Drops the Edit question, so that pressSave sees messages from the save alone.
        answers.clear();
        // No message means saved; otherwise the messages themselves become the result, so a failed
        // comparison shows what the window said.
        auto pressSave = [&] {
            button(w.get(), "cmd_New")->click();
            return answers.texts().isEmpty() ? twodesks::kSaved : answers.texts().join(QStringLiteral(" | "));
        };
        QStringList behind;
        // Works on a copy of the type as read: the new letters are saved, the stored value handed
        // back is kept in the copy, and the copy is then used to ask which logins do not follow
        // it.
        auto cutRights = [&](db::Connection &desk) {
            logins::LoginType type = read;
            type.letters = cut;
            type.stored = logins::saveTypeRights(desk, read, cut);
            behind = logins::loginsNotFollowing(desk, type);
        };
        // The pattern has to match the statement with which the save reads the type's rights,
        // since that is the point where it is stopped; a rewording of that query has to be
        // followed here.
        const twodesks::Outcome o = saveFirst ? twodesks::atOnce(gConnection(), QStringLiteral("^SELECT RightsString FROM LoginTypes WHERE"), {},
                                                                 pressSave, cutRights)
                                              : twodesks::pressAndWrite(gConnection(), false, {}, pressSave, cutRights);
        // Checked first, because the results below say nothing about the order if the two desks
        // did not meet as planned.
        QVERIFY2(o.met, qPrintable(o.text()));
        QCOMPARE(o.mine, twodesks::kSaved);
        QCOMPARE(o.theirs, twodesks::kSaved);
        // Found through the employee's name, which leaves out the login the desk itself works
        // under.
        const QString rights = gConnection().scalar(QStringLiteral("SELECT l.RightsString FROM LoginInfo l JOIN Employees e ON e.EmployeeCode = l.EmployeeCode "
                                                                   "WHERE e.EmployeeName = 'Ann'")).toString();
        // With the save first the login keeps the old rights and is named; with the cut first it
        // has the cut rights and the list is empty.
        QCOMPARE(logins::plainRights(rights) == cut, !saveFirst);
        QCOMPARE(behind, saveFirst ? QStringList{QStringLiteral("ann")} : QStringList());
    }

    // The login is rewritten whole: only over its row as this desk read it.
    void loginChangedSinceReadIsNotWrittenOver_data()
    {
        QTest::addColumn<QString>("change");          // what another desk writes after the read
        QTest::newRow("type and rights") << "UPDATE LoginInfo SET LoginType = 'x', RightsString = 'y' WHERE EmployeeCode = 1";
        QTest::newRow("password") << "UPDATE LoginInfo SET Password = 'z' WHERE EmployeeCode = 1";
        QTest::newRow("discontinued") << "UPDATE LoginInfo SET Discontinue = 1 WHERE EmployeeCode = 1";
        QTest::newRow("login deleted") << "DELETE FROM LoginInfo WHERE EmployeeCode = 1";
        // The empty text stands for a case made on the reading side: the test clears what was read
        // and leaves the login in place.
        QTest::newRow("login made where none was") << "";
    }
    // The entry is valid apart from being based on an outdated row, so the refusal can come from
    // the comparison alone.
    void loginChangedSinceReadIsNotWrittenOver()
    {
        QFETCH(QString, change);
        const qint64 id = saved(entry(QStringLiteral("Ann"), QStringLiteral("desk"), QStringLiteral("old")));
        Recordset read = admin::storedLogin(gConnection(), 1).row;
        if (change.isEmpty()) {
            // An empty Recordset says there was no login at the time of reading. The statement set
            // below it rewrites the name with itself, so the row stays the same and its mere
            // presence has to cause the refusal.
            read = {};
            change = QStringLiteral("UPDATE LoginInfo SET LoginName = LoginName WHERE EmployeeCode = 1");
        }
        testdb::asFixture([&] { testdb::second()->exec(change); });
        // Taken after the other desk's write, so the comparison at the end shows that this desk
        // added nothing of its own.
        const Recordset before = gConnection().query(QStringLiteral("SELECT * FROM LoginInfo"));
        {
            // The braces end the transaction and its rollback before the table is read again.
            const db::WritePass press;     // as the window's Update holds its gate's
            db::Transaction t(gConnection());       // rolled back, as the window's would be
            QVERIFY_THROWS_EXCEPTION(db::Error, admin::updateEmployee(gConnection(), id, entry(QStringLiteral("Ann B"), QStringLiteral("desk"),
                                                                                               QStringLiteral("new")), read));
        }
        QCOMPARE(gConnection().query(QStringLiteral("SELECT * FROM LoginInfo")).rows(), before.rows());
    }

    // Three cases in turn: an empty password keeps the stored one, a typed password replaces it,
    // and an employee without a login gets one.
    void updateKeepsOrReplacesThePasswordAndAddsAMissingLogin()
    {
        const qint64 id = saved(entry(QStringLiteral("Ann"), QStringLiteral("desk"), QStringLiteral("old")));
        auto update = [&](qint64 key, const admin::EmployeeEntry &e) {
            // updateEmployee goes by the EmployeeID and storedLogin by the code, so the code is
            // looked up first. The login is read afresh for each call, as a copy from before an
            // earlier update would be refused.
            const qint64 code = gConnection().scalar(QStringLiteral("SELECT EmployeeCode FROM Employees WHERE EmployeeID = ?"), {key}).toLongLong();
            const Recordset read = admin::storedLogin(gConnection(), code).row;
            const db::WritePass press;     // as the window's Update holds its gate's
            db::Transaction t(gConnection());
            admin::updateEmployee(gConnection(), key, e, read);
            t.commit();
        };
        update(id, entry(QStringLiteral("Ann B"), QStringLiteral("desk2"), QString()));
        QCOMPARE(logins::checkLogin(gConnection(), QStringLiteral("desk2"), QStringLiteral("old")).outcome, logins::Outcome::Ok);
        update(id, entry(QStringLiteral("Ann B"), QStringLiteral("desk2"), QStringLiteral("new")));
        QCOMPARE(logins::checkLogin(gConnection(), QStringLiteral("desk2"), QStringLiteral("new")).outcome, logins::Outcome::Ok);

        const qint64 bare = addEmployee(9, QStringLiteral("No Login"));
        // storedLogin finds no row for code 9, so the update inserts the login. The entry's own
        // code is "1", yet the new login is numbered 9 after the employee's stored code.
        update(bare, entry(QStringLiteral("No Login"), QStringLiteral("late"), QStringLiteral("pw")));
        QCOMPARE(count("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode = 9 AND LoginId = 9"), 1);
        QCOMPARE(logins::checkLogin(gConnection(), QStringLiteral("late"), QStringLiteral("pw")).loginId, 9);
    }

    // Guarded means the login the program was set up with, or the last administrator left. It
    // depends on the login's number and type, not on the employee's name.
    void guardedAdministrators()
    {
        testdb::asFixture([&] { return logins::createAdministrator(gConnection(), QStringLiteral("admin"), QStringLiteral("secret")); });
        const qint64 setUp = gConnection().scalar(QStringLiteral("SELECT EmployeeID FROM Employees WHERE EmployeeCode = 1")).toLongLong();
        {
            const testdb::FixtureWrite fixture;
            // Renamed so that a check by name would miss this employee.
            gConnection().exec(QStringLiteral("UPDATE Employees SET EmployeeName = 'Boss ' WHERE EmployeeID = ?"), {setUp});
        }
        QVERIFY(admin::isGuardedAdministrator(gConnection(), setUp));       // whatever its name
        const QString adminType = QStringLiteral("Administrator");
        const qint64 second = saved(entry(QStringLiteral("Second"), QStringLiteral("second"), QStringLiteral("pw"), 1, adminType));
        // The reverse case: the name says administrator, the type is Operator, and so the employee
        // is not guarded.
        const qint64 clerk = saved(entry(QStringLiteral("ADMINISTRATOR"), QStringLiteral("op"), QStringLiteral("pw")));
        QVERIFY(!admin::isGuardedAdministrator(gConnection(), second));
        QVERIFY(!admin::isGuardedAdministrator(gConnection(), clerk));
        // The set-up login no longer an administrator: the one left is the last, and is kept.
        {
            const testdb::FixtureWrite fixture;
            // Login types are stored encoded, so the new value must be encoded to the column's
            // width to be recognised. With login 1 an Operator, Second is the one administrator
            // remaining and becomes guarded.
            gConnection().exec(QStringLiteral("UPDATE LoginInfo SET LoginType = ? WHERE LoginId = 1"), {EncodeText(QStringLiteral("Operator"), encoded::LoginWidth)});
        }
        QVERIFY(!admin::isGuardedAdministrator(gConnection(), setUp));
        QVERIFY(admin::isGuardedAdministrator(gConnection(), second));
    }

    // ---- the window ----

    void emptyTableThenNewProposesTheNextCode()
    {
        open();
        QCOMPARE(status(), QStringLiteral("Record(s) : 0/0"));
        QVERIFY(button(w.get(), "cmd_New")->isEnabled());
        QVERIFY(button(w.get(), "cmd_Close")->isEnabled());
        // With no record there is nothing to edit, delete or move to; New and Close are what is
        // left.
        for (const char *name : {"cmd_Edit", "cmd_Delete", "cmd_First", "cmd_Previous", "cmd_Next", "cmd_Last"})
            QVERIFY2(!button(w.get(), name)->isEnabled(), name);
        QCOMPARE(testsupport::findControl<QTableWidget>(w.get(), "Grid")->rowCount(), 0);
        // The first window showed an empty table, so it is dropped and a new one opened after the
        // employees are added.
        w.reset();

        for (qint64 code : {1, 2, 5, 7})
            addEmployee(code, QStringLiteral("E%1").arg(code));
        open();
        button(w.get(), "cmd_New")->click();
        // The highest code is 7, so 8 is proposed although 3, 4 and 6 are free. The box is off, as
        // the code is settled by the save and not typed.
        QCOMPARE(box(w.get(), "txt_EmpCode")->text(), QStringLiteral("8"));
        QVERIFY(!box(w.get(), "txt_EmpCode")->isEnabled());
    }

    void saveShowsNoPasswordAndRefusesDuplicates()
    {
        open();
        MessageAnswerer answers;
        // cmd_New has two roles: in mode 0 it starts a new record (mode 2), and pressed again it
        // saves. A refused save stays in mode 2 with the entry kept; a good one returns to mode 0.
        button(w.get(), "cmd_New")->click();
        type(QStringLiteral("O'Brien"), QString(), QStringLiteral("pw1"));
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Enter The Login Name"));
        QCOMPARE(answers.last().title, QStringLiteral("Save Validation"));
        QCOMPARE(w->mode(), 2);

        box(w.get(), "txt_LoginName")->setText(QStringLiteral("obrien"));
        button(w.get(), "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QCOMPARE(box(w.get(), "txt_EmpName")->text(), QStringLiteral("O'Brien"));
        QCOMPARE(box(w.get(), "txt_LoginName")->text(), QStringLiteral("obrien"));
        // After the save the record is shown again without its password, so the box says nothing
        // about whether one is stored.
        QVERIFY(box(w.get(), "txt_Password")->text().isEmpty());
        QCOMPARE(box(w.get(), "txt_Password")->echoMode(), QLineEdit::Password);
        QCOMPARE(logins::checkLogin(gConnection(), QStringLiteral("obrien"), QStringLiteral("pw1")).outcome, logins::Outcome::Ok);

        answers.clear();
        button(w.get(), "cmd_New")->click();
        // Differs from the stored login in case alone, which is enough to be refused.
        type(QStringLiteral("Other"), QStringLiteral("OBRIEN"), QStringLiteral("pw2"));
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.last().text, admin::kLoginNameTaken);
        QCOMPARE(w->mode(), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM Employees"), 1);
    }

    // A login is numbered after its employee's code. Ann is the first employee and gets code 1,
    // whose login number is already taken, so the second of the two inserts fails and must take
    // the first back with it.
    void failedLoginInsertLeavesNoEmployee()
    {
        // A stray login already numbered 1: the employee's login row cannot go in.
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password) VALUES (1, 'x', NULL, '')"));
        }
        open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        type(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("pw"));
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        // The window stays in the new record with the name still there, so the user can try again
        // without typing it anew.
        QCOMPARE(w->mode(), 2);
        QCOMPARE(box(w.get(), "txt_EmpName")->text(), QStringLiteral("Ann"));
        QCOMPARE(count("SELECT COUNT(*) FROM Employees"), 0);
    }

    // Second is an administrator but neither the set-up login nor the last one, so editing and
    // deleting her must work; the same presses on the set-up login must be refused.
    void onlyTheSetUpAndTheLastAdministratorAreKept()
    {
        testdb::asFixture([&] { return logins::createAdministrator(gConnection(), QStringLiteral("admin"), QStringLiteral("secret")); });
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("UPDATE Employees SET EmployeeName = 'Administrator ' WHERE EmployeeCode = 1"));
        }
        const QString adminType = QStringLiteral("Administrator");
        saved(entry(QStringLiteral("Second"), QStringLiteral("second"), QStringLiteral("pw"), 1, adminType));
        open();
        MessageAnswerer answers;
        // The window opens on the newest employee: a second administrator, edited and deleted.
        QCOMPARE(box(w.get(), "txt_EmpName")->text(), QStringLiteral("Second"));
        // The question is asked inside click(), so its answer has to be queued before the press.
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        // Mode 1 is editing a stored record, 0 is showing one, 2 is entering a new one.
        QCOMPARE(w->mode(), 1);
        box(w.get(), "txt_EmpName")->setText(QStringLiteral("Second Admin"));
        button(w.get(), "cmd_New")->click();
        QCOMPARE(count("SELECT COUNT(*) FROM Employees WHERE EmployeeName = 'Second Admin'"), 1);
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();
        QCOMPARE(count("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode > 0"), 1);     // besides the desk's own
        // The login the program was set up with is neither edited nor deleted.
        QCOMPARE(box(w.get(), "txt_EmpName")->text(), QStringLiteral("Administrator "));
        answers.clear();
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Can Not Edit the Administrator Account."));
        QCOMPARE(answers.last().title, QStringLiteral("Edit Validation"));
        QCOMPARE(w->mode(), 0);
        button(w.get(), "cmd_Delete")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Can Not Delete the Administrator Account."));
        // Two presses, two messages: each refusal came in place of the usual question and not
        // after it.
        QCOMPARE(answers.count(), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode > 0"), 1);
    }

    // The window opens on the newest employee before anything is counted; the position text follows.
    void showsTheEmployeeBeforeTheCounts()
    {
        saved(entry(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("pw")));
        saved(entry(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("pw")));
        testsupport::grantRights({{QString::fromLatin1(frm_LoginInfo::MenuKey), QStringLiteral("ADD NEW EDIT DELETE")}});
        w = std::make_unique<frm_LoginInfo>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Records the statements run by show() itself, before the event loop gets a chance to
        // start the counting. That is why this test does not use open(), which waits for the
        // loading to end.
        const QStringList statements = testdb::statementsOf(gConnection(), [&] { w->show(); });
        QCOMPARE(box(w.get(), "txt_EmpName")->text(), QStringLiteral("B"));
        QCOMPARE(w->statusText(), QStringLiteral("Please Wait while loading Previously Feeded data..."));
        QVERIFY(button(w.get(), "cmd_Previous")->isEnabled());
        // A COUNT among these statements would mean that the user waits for the counting before
        // seeing the employee.
        QCOMPARE(statements.filter("COUNT(", Qt::CaseInsensitive), QStringList());
        // Waits for the counts, then checks that the position follows: B is the second of two.
        QCOMPARE(status(), QStringLiteral("Record(s) : 2/2"));
    }

    // Goes through the three places a record can have: last, first and sole. CurID is an
    // EmployeeID, so it is compared with the values saved() returned and not with codes.
    void deleteMovesToTheNeighbour()
    {
        const qint64 a = saved(entry(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("pw")));
        const qint64 b = saved(entry(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("pw")));
        saved(entry(QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("pw")));
        open();
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();                 // C, the newest: to the previous, B
        QCOMPARE(w->navigation().CurID, b);
        QCOMPARE(count("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode = 3"), 0);
        button(w.get(), "cmd_First")->click();
        QCOMPARE(w->navigation().CurID, a);
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();                 // the lowest: to the next
        QCOMPARE(w->navigation().CurID, b);
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();                 // the only one
        QCOMPARE(status(), QStringLiteral("Record(s) : 0/0"));
        QCOMPARE(testsupport::findControl<QTableWidget>(w.get(), "Grid")->rowCount(), 0);
    }

    // Two desks on the same login: the other demotes it to Viewer; this one, which read it as an
    // Operator, only resets the password. The update is refused with the records' message and the
    // window shows the login as it now is; the demotion stands.
    void loginEditedOnTwoDesksKeepsTheOtherDesksChange()
    {
        // Ann gets code 1 and, by entry()'s default, the Operator type.
        saved(entry(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("old")));
        open();
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        box(w.get(), "txt_Password")->setText(QStringLiteral("new"));
        {
            const testdb::FixtureWrite fixture;
            // Written after Edit and before Save, so the window still holds the login as an
            // Operator's. Type and rights change together, as a real change of type would leave
            // them.
            testdb::second()->exec(QStringLiteral("UPDATE LoginInfo SET LoginType = ?, RightsString = ? WHERE EmployeeCode = 1"),
                                   {EncodeText(QStringLiteral("Viewer"), encoded::LoginWidth), logins::loginTypeRights(gConnection(), QStringLiteral("3"))});
        }
        answers.clear();
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{kChanged});
        QCOMPARE(w->mode(), 0);
        QCOMPARE(testsupport::findControl<QComboBox>(w.get(), "Cbo_LoginType")->currentText(), QStringLiteral("Viewer"));
        QCOMPARE(admin::storedLogin(gConnection(), 1).loginTypeName, QStringLiteral("Viewer"));
        // The old password still works, so the refused update wrote no part of itself.
        QCOMPARE(logins::checkLogin(gConnection(), QStringLiteral("ann"), QStringLiteral("old")).outcome, logins::Outcome::Ok);
    }

    // An administrator demotes his own login in the open window: from then on it may not promote
    // itself back, the window's Update reading the rights as they now are.
    void demotedLoginCannotPromoteItselfBack()
    {
        {
            const testdb::FixtureWrite fixture;
            // The open(false) below grants nothing, so the window's key is entered among the
            // rights objects here. The texts are stored encoded to the widths of their columns.
            gConnection().exec(QStringLiteral("INSERT INTO sec_RightsObjects (ObjectId, ObjectName, ObjectType, MenuName, ObjectLetters)"
                                              " VALUES (1, ?, ?, ?, ?)"),
                               {EncodeText(QStringLiteral("Employees Information"), 40), EncodeText(QStringLiteral("Form"), 15),
                                EncodeText(QString::fromLatin1(frm_LoginInfo::MenuKey), 40), EncodeText(QStringLiteral("NA"), 20)});
        }
        const QString adminType = QStringLiteral("Administrator");
        // First is there so that Boss is neither login 1 nor the last administrator, either of
        // which could not be edited at all. Boss is saved second because the window opens on the
        // newest employee.
        saved(entry(QStringLiteral("First"), QStringLiteral("first"), QStringLiteral("pw"), 1, adminType));
        saved(entry(QStringLiteral("Boss"), QStringLiteral("boss"), QStringLiteral("pw"), 1, adminType));
        KelvoSecurity::instance().useConnection(&gConnection());
        QString why;
        // Signs in as the very login that is then edited in the window.
        QVERIFY(KelvoSecurity::instance().Authenticate(QStringLiteral("boss"), QStringLiteral("pw"), &why));
        open(false);
        QCOMPARE(box(w.get(), "txt_EmpName")->text(), QStringLiteral("Boss"));
        auto *types = testsupport::findControl<QComboBox>(w.get(), "Cbo_LoginType");
        // Runs one full round of Edit, choice of type and Save, and returns the messages after the
        // first. The first is Edit's question, so an empty list means the save went through in
        // silence.
        auto editTo = [&](const QString &type) {
            MessageAnswerer answers;
            answers.push(QMessageBox::Yes);
            button(w.get(), "cmd_Edit")->click();
            types->setCurrentIndex(types->findText(type));
            button(w.get(), "cmd_New")->click();
            return answers.texts().mid(1);
        };
        // Still allowed: when Save is pressed, the rights in the database are the administrator's.
        QCOMPARE(editTo(QStringLiteral("Viewer")), QStringList());
        QCOMPARE(admin::storedLogin(gConnection(), 2).loginTypeName, QStringLiteral("Viewer"));
        // Edit still starts, but Save reads the rights again and finds a Viewer's. The window
        // stays in mode 1 and the stored type is unchanged.
        QCOMPARE(editTo(adminType), QStringList{QStringLiteral("You are not allowed to update this record.")});
        QCOMPARE(w->mode(), 1);
        QCOMPARE(admin::storedLogin(gConnection(), 2).loginTypeName, QStringLiteral("Viewer"));
    }

    // The Delete removes the employee and the login shown beside him, both only as the window
    // showed them: another desk renames the login, makes it an administrator's, discontinues it,
    // deletes it or gives him one while the question is open. Yes then deletes nothing, says the
    // record changed, and shows it as it now is.
    void deleteTakesTheLoginAsShown_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shownLogin");        // the login name shown after
        // The plain case, without which a Delete that refused everything would pass.
        QTest::newRow("left alone") << QString() << QString();
        QTest::newRow("login renamed") << "UPDATE LoginInfo SET LoginName = ?, LoginNameKey = ? WHERE EmployeeCode = 2" << "robert";
        QTest::newRow("made an administrator") << "UPDATE LoginInfo SET LoginType = ?, RightsString = ? WHERE EmployeeCode = 2" << "bob";
        QTest::newRow("discontinued") << "UPDATE LoginInfo SET Discontinue = 1 WHERE EmployeeCode = 2" << "bob";
        QTest::newRow("login deleted") << "DELETE FROM LoginInfo WHERE EmployeeCode = 2" << "";
        QTest::newRow("login made where none was") << "INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, "
                                                      "RightsString, Discontinue, BackDateWorkingAllowed, LoginNameKey) "
                                                      "VALUES (2, ?, 2, '', NULL, '', 0, 0, ?)"
                                                   << "bob";
    }
    // Bob gets code 2 in either case, with or without a login, and the statements in the data rows
    // rely on that.
    void deleteTakesTheLoginAsShown()
    {
        QFETCH(QString, change);
        QFETCH(QString, shownLogin);
        saved(entry(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("pw")));
        const bool made = change.startsWith(QLatin1String("INSERT"));
        // In the case where the other desk makes the login, Bob must start without one, so the
        // bare employee is added instead.
        const qint64 bob = made ? addEmployee(2, QStringLiteral("Bob")) : saved(entry(QStringLiteral("Bob"), QStringLiteral("bob"), QStringLiteral("pw")));
        open();
        QCOMPARE(w->navigation().CurID, bob);
        // The values for the ? marks, in the order the statement has them. They are encoded or
        // looked up and so cannot be written into the data rows; a rename also has to change the
        // LoginNameKey that goes with the name.
        QVariantList binds;
        if (change.contains(QLatin1String("LoginName = ?")))
            binds = {EncodeText(QStringLiteral("robert"), encoded::LoginWidth), logins::loginNameKey(QStringLiteral("robert"))};
        else if (change.contains(QLatin1String("LoginType = ?")))
            binds = {EncodeText(QStringLiteral("Administrator"), encoded::LoginWidth), logins::loginTypeRights(gConnection(), QStringLiteral("1"))};
        else if (made)
            binds = {EncodeText(QStringLiteral("bob"), encoded::LoginWidth), logins::loginNameKey(QStringLiteral("bob"))};
        const Recordset before = gConnection().query(QStringLiteral("SELECT * FROM LoginInfo WHERE EmployeeCode = 2"));
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        // The change lands after the window has shown the record and before Yes is given, the time
        // in which a user sits thinking over the question.
        answers.whileAsked(kDeleteQuestion, [&] {
            if (!change.isEmpty())
                testdb::second()->exec(change, binds);
        });
        button(w.get(), "cmd_Delete")->click();
        if (change.isEmpty()) {
            QCOMPARE(answers.texts(), QStringList{kDeleteQuestion});
            // The two counts added together are 0 when both the employee and his login are gone.
            QCOMPARE(count("SELECT COUNT(*) FROM Employees WHERE EmployeeCode = 2") + count("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode = 2"), 0);
            return;
        }
        QCOMPARE(answers.texts(), (QStringList{kDeleteQuestion, kChanged}));
        QCOMPARE(count("SELECT COUNT(*) FROM Employees WHERE EmployeeCode = 2"), 1);
        // The login is missing only where the other desk deleted it; in the other cases this
        // desk's Delete must have left it in place.
        QCOMPARE(count("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode = 2"), change.startsWith(QLatin1String("DELETE")) ? 0 : 1);
        // Makes sure that the other desk's statement really altered Bob's login.
        QVERIFY(gConnection().query(QStringLiteral("SELECT * FROM LoginInfo WHERE EmployeeCode = 2")).rows() != before.rows());
        // Shown as it now is: a second Delete takes it as shown then.
        QCOMPARE(w->mode(), 0);
        QCOMPARE(w->navigation().CurID, bob);
        QCOMPARE(box(w.get(), "txt_LoginName")->text(), shownLogin);
        answers.clear();
        answers.push(QMessageBox::Yes);
        // The refusal showed the record anew, so this press is judged against the row as it is
        // now, and one question is enough to delete it.
        button(w.get(), "cmd_Delete")->click();
        QCOMPARE(answers.texts(), QStringList{kDeleteQuestion});
        QCOMPARE(count("SELECT COUNT(*) FROM Employees WHERE EmployeeCode = 2") + count("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode = 2"), 0);
    }

    // A clerk's save under way on another desk (its pass holds his login's row until it commits)
    // while his employee is deleted here. The save first: the Delete holds the login before it
    // judges what he entered, so it waits and is refused in the delete rule's words. The Delete
    // first: the clerk's pass finds his login gone and refuses in the gate's words. Never a
    // document of a clerk deleted. SQLite: one after the other.
    void deleteOfAClerkWhoseSaveIsUnderWay_data()
    {
        QTest::addColumn<bool>("deleteFirst");
        QTest::newRow("the save first") << false;
        QTest::newRow("the delete first") << true;
    }
    // Bob is the clerk, with code and login number 2. Either his voucher is stored and he stays,
    // or he is deleted and there is no voucher; the counts at the end check both sides of this.
    void deleteOfAClerkWhoseSaveIsUnderWay()
    {
        QFETCH(bool, deleteFirst);
        const QString key = QStringLiteral("mnuAdvances"), refusal = QStringLiteral("You are not allowed to save this record.");
        // Granted together here, and the window is then opened with open(false), because open()
        // would grant again with the window's key alone.
        testsupport::grantRights({{QString::fromLatin1(frm_LoginInfo::MenuKey), QStringLiteral("ADD NEW EDIT DELETE")},
                                  {key, QStringLiteral("ADD NEW")}});
        saved(entry(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("pw")));
        const qint64 clerk = saved(entry(QStringLiteral("Bob"), QStringLiteral("bob"), QStringLiteral("pw")));
        // The clerk may save under the key, as the desk may.
        {
            const testdb::FixtureWrite fixture;
            // Copies the rights string of the desk's own login, which may add under the voucher
            // key, to Bob's.
            gConnection().exec(QStringLiteral("UPDATE LoginInfo SET RightsString = (SELECT RightsString FROM LoginInfo WHERE EmployeeCode = ?) "
                                              "WHERE EmployeeCode = 2"),
                               {KelvoSecurity::instance().LoginID()});
        }
        qint64 place = 0;
        // Fills in the key's place in the rights string, which the clerk's check needs; it must be
        // above 0 for the key to have been found.
        logins::rightsFor(gConnection(), key, 2, &place);
        QVERIFY(place > 0);
        const qint32 session = gConnection().scalar(QStringLiteral("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 1")).toInt();
        // His slip, as his pass writes it: the decision on his login's row held, then the document.
        auto clerkSaves = [&](db::Connection &desk) {
            db::Transaction t(desk);
            shell::refuseUnlessHeldRights(desk, place, QStringLiteral("ADD NEW"), 2, refusal, QStringLiteral("Cash Receipt Slip"));
            desk.exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, LoginID) VALUES ('CS-1', ?, ?, 2)"),
                      {session, QDateTime::currentDateTime()});
            t.commit();
        };
        open(false);
        QCOMPARE(w->navigation().CurID, clerk);
        MessageAnswerer answers;
        // Queues the Yes and returns the messages in order, so the result tells a deletion after
        // the question alone from one refused after it.
        auto pressDelete = [&] {
            answers.push(QMessageBox::Yes);
            button(w.get(), "cmd_Delete")->click();
            return answers.texts().join(QStringLiteral(" | "));
        };
        // The Delete first: stopped once the employee and his login are held.
        const twodesks::Outcome o = twodesks::pressAndWrite(gConnection(), deleteFirst, QStringLiteral("FROM \"?LoginInfo\"? WHERE .* FOR UPDATE$"),
                                                            pressDelete, clerkSaves);
        QVERIFY2(o.met, qPrintable(o.text()));
        const qint64 documents = count("SELECT COUNT(*) FROM Voucher WHERE LoginID = 2");
        if (deleteFirst) {
            // The question and nothing after it: the Delete went through without a complaint.
            QCOMPARE(o.mine, kDeleteQuestion);
            QCOMPARE(o.theirs, refusal);
            QCOMPARE(documents, 0);
            QCOMPARE(count("SELECT COUNT(*) FROM Employees WHERE EmployeeCode = 2") + count("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode = 2"), 0);
            return;
        }
        const QString used = QStringLiteral("\nThis Employee Has Entered Vouchers. It Can Not Be Deleted.");
        // SQLite: his slip committed before Delete was pressed, which refuses before its question.
        QCOMPARE(o.mine, testdb::isPostgres() ? kDeleteQuestion + QStringLiteral(" | ") + used : used);
        QCOMPARE(o.theirs, twodesks::kSaved);
        QCOMPARE(documents, 1);
        // Two, one employee and one login: the refused Delete took neither.
        QCOMPARE(count("SELECT COUNT(*) FROM Employees WHERE EmployeeCode = 2") + count("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode = 2"), 2);
    }

    // Escape asks first. No leaves mode 2 and the typed name as they were; Yes drops the entry and
    // shows the employee from before, A, in mode 0.
    void escapeAsksBeforeDroppingTheEntry()
    {
        saved(entry(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("pw")));
        open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        box(w.get(), "txt_EmpName")->setText(QStringLiteral("typed"));
        answers.push(QMessageBox::No);
        QTest::keyClick(box(w.get(), "txt_EmpName"), Qt::Key_Escape);
        QCOMPARE(answers.last().text, QStringLiteral("Do you want to Cancel Current Operation"));
        QCOMPARE(answers.last().title, QStringLiteral("Cancel Confirmation"));
        QCOMPARE(w->mode(), 2);
        QCOMPARE(box(w.get(), "txt_EmpName")->text(), QStringLiteral("typed"));
        answers.push(QMessageBox::Yes);
        QTest::keyClick(box(w.get(), "txt_EmpName"), Qt::Key_Escape);
        QCOMPARE(w->mode(), 0);
        QCOMPARE(box(w.get(), "txt_EmpName")->text(), QStringLiteral("A"));
    }
};

// The class has Q_OBJECT in a source file, so the moc output is included right after this and must
// carry the file's own name.
MARLO_DB_TEST_MAIN(TestLoginInfo)
#include "tst_logininfo.moc"

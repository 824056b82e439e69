// The rights lookup of the windows and the login types' rights strings, on both engines.
#include "encodedtext.h"
#include "logins.h"
#include "menutable.h"
#include "rightsobjects.h"
#include "security.h"
#include "testdb.h"

#include <QTest>

// Asks for a login's rights by menu key and compares the words that come back. The key leads to
// the lowest ObjectId stored with it, that number is a position in the login's decoded rights
// string, and the letter there gives the words. init() makes a new database before each test or
// data row, with login 7 and seven rights objects whose positions the expected words rely on.
// GetRights can also hand out the place it read, which the tests pass to logins::heldRightsAt
// inside a write transaction. The last test reads the rights strings of login types instead.
class TestRights : public QObject {
    Q_OBJECT
private slots:
    void init();
    void getRights_data();
    void getRights();
    void shortOrEmptyRightsStringAllowsNothing_data();
    void shortOrEmptyRightsStringAllowsNothing();
    void discontinuedLoginHasNothing();
    void placeFollowsTheObjectsMadeAgain_data();
    void placeFollowsTheObjectsMadeAgain();
    void loginReadAtEveryPressAndWrite_data();
    void loginReadAtEveryPressAndWrite();
    void loginTypeRights();

private:
    void addObject(int id, const QString &menuKey);
    void addLogin(int code, const QVariant &rightsString);
};

// Stores one rights object. The texts go in encoded, as the lookup expects them, while the id
// stays a plain number because it is the position in the rights string.
void TestRights::addObject(int id, const QString &menuKey)
{
    const testdb::FixtureWrite fixture;
    gConnection().exec(QStringLiteral("INSERT INTO sec_RightsObjects (ObjectId, ObjectName, ObjectType, MenuName, ObjectLetters)"
                                      " VALUES (?, ?, ?, ?, ?)"),
                       {id, EncodeText(menuKey + QStringLiteral(" caption"), 40), EncodeText(QStringLiteral("Form"), 15),
                        EncodeText(menuKey, 40), EncodeText(QStringLiteral("NA"), 20)});
}

// Stores one login that is not discontinued. The code serves as both LoginId and EmployeeCode, and
// the type stays NULL, so the rights found can come from this row's own string. A null variant
// stores a NULL rights string.
void TestRights::addLogin(int code, const QVariant &rightsString)
{
    const testdb::FixtureWrite fixture;
    gConnection().exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType,"
                                      " RightsString, Discontinue, BackDateWorkingAllowed) VALUES (?, ?, ?, '', NULL, ?, 0, 0)"),
                       {code, EncodeText(QStringLiteral("user%1").arg(code), 50), code, rightsString});
}

void TestRights::init()
{
    testdb::fresh();
    // Login 7: letters by position; 'c' in lower case at 2, 'E' at 4, 'Q' at 500.
    QString letters = QStringLiteral("BcNEA").leftJustified(500, QLatin1Char('N'));
    // Positions count from 1, so index 499 is position 500, the last one a rights string has.
    letters[499] = QLatin1Char('Q');
    addLogin(7, EncodeText(letters, 500));
    // Inserted out of order: the lowest ObjectId with the key wins, whatever the case of the key.
    addObject(4, QStringLiteral("mnuCheckIn"));
    // Same key as object 4 but for its case. Position 2 holds 'c' and position 4 holds 'E', so
    // picking the wrong object would show as PRINT instead of EDIT.
    addObject(2, QStringLiteral("MNUCHECKIN"));
    addObject(1, QStringLiteral("mnuAccCRV"));
    addObject(3, QStringLiteral("mnuAccCPV"));
    addObject(5, QStringLiteral("mnuAccJV"));
    addObject(500, QStringLiteral("mnuLast"));
    // One past the 500 letters, for the lookup that must not read beyond the string.
    addObject(501, QStringLiteral("mnuBeyond"));
}

void TestRights::getRights_data()
{
    QTest::addColumn<QString>("menuKey");
    QTest::addColumn<int>("login");
    QTest::addColumn<QString>("rights");
    QTest::newRow("first position") << "mnuAccCRV" << 7 << "ALLOWED, ADD NEW";
    // Objects 2 and 4 both match; 2 is the lower, and its 'c' counts as C, which allows editing.
    QTest::newRow("lowest ObjectId wins, lower-case letter") << "mnuCheckIn" << 7 << "ALLOWED, EDIT";
    QTest::newRow("letter N") << "mnuAccCPV" << 7 << "NOTHING";
    QTest::newRow("key without regard to case") << "MNUaccJv" << 7 << "ALLOWED";
    QTest::newRow("position 500") << "mnuLast" << 7 << "ALLOWED, ADD NEW, EDIT, DELETE, PRINT";
    QTest::newRow("position beyond the string") << "mnuBeyond" << 7 << "NOTHING";
    QTest::newRow("key no rights object has") << "mnuStockIssue" << 7 << "NOTHING";
    // A login that is not stored gives "NOTHING" rather than an error.
    QTest::newRow("login without LoginInfo row") << "mnuAccCRV" << 8 << "NOTHING";
}

void TestRights::getRights()
{
    QFETCH(QString, menuKey);
    QFETCH(int, login);
    QFETCH(QString, rights);
    QCOMPARE(GetRights(menuKey, login), rights);
}

void TestRights::shortOrEmptyRightsStringAllowsNothing_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("NULL") << QVariant();
    QTest::newRow("empty") << QVariant(QString());
    // A short encoded string: its filler must not be read as rights letters.
    QTest::newRow("two letters") << QVariant(EncodeText(QStringLiteral("QQ"), 500));
}

void TestRights::shortOrEmptyRightsStringAllowsNothing()
{
    QFETCH(QVariant, stored);
    // The key asked for first has ObjectId 5. With "QQ" stored, positions 1 and 2 are letters, 3
    // is the marker and 5 lies in the filler, where a letter could stand by chance.
    addLogin(9, stored);
    for (int i = 0; i < 20; ++i)   // filler differs per call of the encoder: ask often
        QCOMPARE(GetRights(QStringLiteral("mnuAccJV"), 9), QStringLiteral("NOTHING"));
    // Position 1 is still a real letter, so a short string keeps the rights it does hold. NULL and
    // empty have no letter to check.
    if (!stored.toString().isEmpty())
        QCOMPARE(GetRights(QStringLiteral("mnuAccCRV"), 9), QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT"));
}

void TestRights::discontinuedLoginHasNothing()
{
    addLogin(9, EncodeText(QString(500, QLatin1Char('Q')), 500));
    const QString all = QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT");
    // Asked while the login is still in use, so that the "NOTHING" further down can come from the
    // Discontinue column alone.
    QCOMPARE(GetRights(QStringLiteral("mnuAccCRV"), 9), all);
    QVERIFY(logins::isAdministrator(gConnection(), 9));
    {
        const testdb::FixtureWrite fixture;
        gConnection().exec(QStringLiteral("UPDATE LoginInfo SET Discontinue = 1 WHERE EmployeeCode = 9"));
    }
    QCOMPARE(GetRights(QStringLiteral("mnuAccCRV"), 9), QStringLiteral("NOTHING"));
    QVERIFY(!logins::isAdministrator(gConnection(), 9));
    {
        const testdb::FixtureWrite fixture;
        // A NULL in Discontinue counts as not discontinued, and the full rights return.
        gConnection().exec(QStringLiteral("UPDATE LoginInfo SET Discontinue = NULL WHERE EmployeeCode = 9"));
    }
    QCOMPARE(GetRights(QStringLiteral("mnuAccCRV"), 9), all);
}

// A key's place, once known, is not read from the whole table again; the rights objects may
// still be made again meanwhile (a new database, an upgrade): the place read is the key's object
// as stored now, in the one statement that reads the login.
void TestRights::placeFollowsTheObjectsMadeAgain_data()
{
    QTest::addColumn<QString>("remake");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("place");
    // The key moves to position 5, letter A. Its old position 1 now belongs to mnuAccJV, and a
    // remembered place used unchecked would still give B, "ALLOWED, ADD NEW".
    QTest::newRow("moved, another key at its place") << "moved" << "ALLOWED" << 5;
    // Place 0 stands for a key that no object has.
    QTest::newRow("its object gone") << "gone" << "NOTHING" << 0;
    // The rebuilt list has the key second, so its place is 2, where 'c' allows editing.
    QTest::newRow("made again by the program") << "rebuilt" << "ALLOWED, EDIT" << 2;
    QTest::newRow("left as it was") << QString() << "ALLOWED, ADD NEW" << 1;
}

void TestRights::placeFollowsTheObjectsMadeAgain()
{
    QFETCH(QString, remake);
    QFETCH(QString, rights);
    QFETCH(int, place);
    const QString key = QStringLiteral("mnuAccCRV");
    // Starts at a value that is no place, so the comparison with 1 shows that GetRights wrote to
    // it.
    qint64 read = -1;
    for (int press = 0; press < 2; ++press) {      // the second press knows the place
        QCOMPARE(GetRights(key, 7, &read), QStringLiteral("ALLOWED, ADD NEW"));
        QCOMPARE(read, 1);
    }
    db::Connection &c = gConnection();
    if (remake == QLatin1String("moved")) {
        {
            const testdb::FixtureWrite fixture;
            c.exec(QStringLiteral("DELETE FROM sec_RightsObjects"));
        }
        addObject(1, QStringLiteral("mnuAccJV"));
        addObject(5, key);
    } else if (remake == QLatin1String("gone")) {
        const testdb::FixtureWrite fixture;
        c.exec(QStringLiteral("DELETE FROM sec_RightsObjects WHERE ObjectId = 1"));
    } else if (remake == QLatin1String("rebuilt")) {
        const testdb::FixtureWrite fixture;
        c.exec(QStringLiteral("DELETE FROM sec_RightsObjects"));
        const auto item = [](const QString &k) { return shell::MenuItemDef{2, shell::MenuItemType::Command, k, k, {}, false, {}}; };
        // The order of the items decides their ids: mnuAccJV gets 1 and the key gets 2.
        shell::rebuildRightsObjects(c, {item(QStringLiteral("mnuAccJV")), item(key)}, true);
    }
    // The first press meets a remembered place that may be out of date, the second the place found
    // by the first. Both must agree.
    for (int press = 0; press < 2; ++press) {
        QCOMPARE(GetRights(key, 7, &read), rights);
        QCOMPARE(read, place);
        // Declared before the transaction and so destroyed after it: the pass covers the
        // transaction until its end.
        const db::WritePass pass;      // the gate's decision, inside the write
        db::Transaction t(c);
        QCOMPARE(logins::heldRightsAt(c, read, 7), rights);
    }
}

// The login's row is read at every press and in every write, however well the key's place is
// known: each costs one statement once the place is known.
void TestRights::loginReadAtEveryPressAndWrite_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("rights");
    QTest::newRow("rights cut") << "UPDATE LoginInfo SET RightsString = ? WHERE EmployeeCode = 7" << "NOTHING";
    QTest::newRow("rights widened") << "UPDATE LoginInfo SET RightsString = ? WHERE EmployeeCode = 7"
                                    << "ALLOWED, ADD NEW, EDIT, DELETE, PRINT";
    QTest::newRow("discontinued") << "UPDATE LoginInfo SET Discontinue = 1 WHERE EmployeeCode = 7" << "NOTHING";
    QTest::newRow("deleted") << "DELETE FROM LoginInfo WHERE EmployeeCode = 7" << "NOTHING";
}

void TestRights::loginReadAtEveryPressAndWrite()
{
    QFETCH(QString, change);
    QFETCH(QString, rights);
    db::Connection &c = gConnection();
    const QString key = QStringLiteral("mnuAccJV");
    qint64 place = 0;
    // This press may read the whole table to learn the place, so it runs before the observer
    // starts counting.
    QCOMPARE(GetRights(key, 7, &place), QStringLiteral("ALLOWED"));
    QStringList sent;
    c.setStatementObserver([&](const QString &sql, const QVariantList &) { sent << sql; });
    QCOMPARE(GetRights(key, 7, &place), QStringLiteral("ALLOWED"));
    QCOMPARE(sent.size(), 1);
    {
        const db::WritePass pass;      // the gate's decision, inside the write
        db::Transaction t(c);
        // Cleared once the transaction has begun, so that only what the rights lookup sends is
        // counted.
        sent.clear();
        QCOMPARE(logins::heldRightsAt(c, place, 7), QStringLiteral("ALLOWED"));
        QCOMPARE(sent.size(), 1);
    }
    // The observer holds a reference to the local list, and the connection outlives this test, so
    // it has to be taken off.
    c.setStatementObserver({});

    // Two rows share one UPDATE and differ in the string bound to it: 500 times N to cut the
    // rights, 500 times Q to widen them.
    const QChar letter = rights == QLatin1String("NOTHING") ? QLatin1Char('N') : QLatin1Char('Q');
    testdb::asFixture([&] {     // another desk's change
        // Sent over the second connection, so the first one does not see the statement pass.
        // Values are bound only where the text has a placeholder.
        testdb::second()->exec(change, change.contains(QLatin1Char('?')) ? QVariantList{EncodeText(QString(500, letter), 500)} : QVariantList{});
    });
    QCOMPARE(GetRights(key, 7), rights);
    const db::WritePass pass;      // the gate's decision, inside the write
    db::Transaction t(c);
    // The place was learned before the change, yet the answer is the new one: a known place spares
    // the search for the key, never the reading of the login.
    QCOMPARE(logins::heldRightsAt(c, place, 7), rights);
}

void TestRights::loginTypeRights()
{
    // The seeded types are stored encoded: type 1 allows everything.
    const QString admin = GetLoginTypeRights(QStringLiteral("1"));
    QCOMPARE(admin.size(), 500);
    // The string comes back still encoded. As it fills all 500 places, encoding it once more gives
    // the plain letters.
    QCOMPARE(EncodeText(admin, 500), QString(500, QLatin1Char('Q')));
    QCOMPARE(gConnection().scalar(QStringLiteral("SELECT RightsString FROM LoginTypes WHERE LoginTypeID = 1")).toString(), admin);

    // 500 letters leave no room for filler, so this encoding is the same at each call and can be
    // compared directly.
    const QString nothing = EncodeText(QString(500, QLatin1Char('N')), 500);
    QCOMPARE(GetLoginTypeRights(QStringLiteral("99")), nothing);          // no such type
    QCOMPARE(GetLoginTypeRights(QStringLiteral("x")), nothing);           // not a number
    {
        const testdb::FixtureWrite fixture;
        gConnection().exec(QStringLiteral("UPDATE LoginTypes SET RightsString = NULL WHERE LoginTypeID = 2"));
    }
    QCOMPARE(GetLoginTypeRights(QStringLiteral("2")), nothing);           // no rights string
    QCOMPARE(GetLoginTypeRights(QStringLiteral(" 3 ")).size(), 500);
}

MARLO_DB_TEST_MAIN(TestRights)
#include "tst_rights.moc"

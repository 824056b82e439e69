// The rules of the message tools on both engines: the counter, the folders of a SIM, the queueing
// tools with their one transaction, the repairs of the queue, bill messages, the phone book's
// cell numbers, mobile series and the group composer's lists.
#include "billsms.h"
#include "db.h"
#include "records.h"
#include "smsfixtures.h"
#include "smstools.h"
#include "testdb.h"

#include <QTest>

using namespace sms;

using namespace smsfixtures;

namespace {
// Shorthand for a queue row with a fixed body. It returns the row's SrNo, which the tests keep to
// tell rows apart. The three ints are plain flags in the order IsSMS, IsProcessed, IsFailed: 1, 0,
// 0 waits to be sent, 1, 1, 0 is sent, 1, 0, 1 has failed and 0, 0, 0 is a received message.
qint64 row(const QString &from, const QString &to, const QDateTime &at, int isSms, int processed, int failed)
{
    return queueRow(from, to, at, isSms, processed, failed, QStringLiteral("text"));
}

// Both arguments are pasted into the SQL unbound, so pass only literals written in this file.
// Without a condition every row of the table counts.
int count(const QString &table, const QString &where = QStringLiteral("1 = 1"))
{
    return gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
}
} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The class holds no state of its own; what the tests share is the database behind
// gConnection(), which init() renews.
class TestSmsTools : public QObject {
    Q_OBJECT

    // A bill of the guests' ledger for the shop's rent, with the item it names.
    static Bill shopBill(const QString &amount)
    {
        // The IDs are fixed, so call this once per fresh database. Account 120001 is not inserted
        // here: it has to come with the fresh database, since billSave() succeeds on it and
        // billOnARowGone() deletes it.
        db::Connection &c = gConnection();
        {
            // The guard lives only inside these braces, so it has ended before the tool under test
            // runs.
            const testdb::FixtureWrite fixture;
            c.exec("INSERT INTO Groups (GroupID, GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) VALUES (1, 1, 'Rent', '', 0, 1)");
            c.exec("INSERT INTO Items (ItemID, ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
                   "VALUES (3, 3, 'Shop', '', 1, 0, 0, 0)");
        }
        Bill b;
        b.date = QDate(2024, 5, 30);
        b.dueDate = QDate(2024, 6, 6);
        b.accountNo = 120001;
        b.itemId = 3;
        b.amount = Decimal::leading(amount);
        return b;
    }

private slots:
    // Qt Test calls this before every data row too, not just once per test function, so a
    // table-driven test that uses the database gets a clean one for each row.
    void init()
    {
        // The rules without tables need no fresh database for each of their rows.
        static const QList<QByteArray> pure{"counter", "series", "idList", "billMessage", "billChecks"};
        // The list goes by function name. A test left out of it merely runs slower, but a listed
        // test that touched tables would see the rows left by the test before it.
        if (!pure.contains(QByteArray(QTest::currentTestFunction())))
            testdb::fresh();
    }

    // As many messages as the send will take: 160 alone or 153 a part in the GSM alphabet (a
    // character of its extension takes two), 70 alone or 67 a part in UCS-2.
    void counter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QString>("left");
        // The Latin text is one character past the limit of 500. The Urdu phrase has 11 characters
        // with its blanks, so 40 copies make 440, enough for the longest cut of 396.
        const QString a(501, QLatin1Char('a')), urdu = QStringLiteral("\u0622\u067e \u06a9\u0627 \u06a9\u0645\u0631\u06c1 ").repeated(40);
        // The blanks inside the expected strings are part of the result. An empty text still shows
        // one part and the full 160 characters left.
        QTest::newRow("blank") << QString() << " Character: 0 " << " SMS: 1 " << " Characters Left: 160 ";
        QTest::newRow("1") << a.left(1) << " Character: 1" << " SMS: 1 " << " Characters Left: 159";
        QTest::newRow("160") << a.left(160) << " Character: 160" << " SMS: 1 " << " Characters Left: 0";
        // One character too many for a single message drops the size of every part to 153: two
        // parts hold 306, and 306 - 161 leaves 145.
        QTest::newRow("161") << a.left(161) << " Character: 161" << " SMS: 2" << " Characters Left: 145";
        QTest::newRow("306") << a.left(306) << " Character: 306" << " SMS: 2" << " Characters Left: 0";
        // Three parts hold 459, and 459 - 307 leaves 152.
        QTest::newRow("307") << a.left(307) << " Character: 307" << " SMS: 3" << " Characters Left: 152";
        // A text past the limit is still counted in full: four parts hold 612, and 612 - 501
        // leaves 111.
        QTest::newRow("past the limit") << a << " Character: 501 (at most 500)" << " SMS: 4" << " Characters Left: 111";
        // Each euro sign takes two places, so 80 of them fill the 160 exactly, while the character
        // count still says 80.
        QTest::newRow("80 euro signs") << QString(80, QChar(0x20ac)) << " Character: 80" << " SMS: 1 " << " Characters Left: 0";
        QTest::newRow("Urdu 70") << urdu.left(70) << " Character: 70" << " SMS: 1 " << " Characters Left: 0";
        // Two UCS-2 parts hold 2 x 67 = 134, and 134 - 71 leaves 63.
        QTest::newRow("Urdu 71") << urdu.left(71) << " Character: 71" << " SMS: 2" << " Characters Left: 63";
        // Five parts hold only 335, so 396 characters need six: 6 x 67 = 402, which leaves 6.
        QTest::newRow("Urdu 396") << urdu.left(396) << " Character: 396" << " SMS: 6" << " Characters Left: 6";
    }
    void counter()
    {
        QFETCH(QString, text);
        const SmsCounter c = countSms(text);
        QTEST(c.characters, "characters");
        QTEST(c.parts, "parts");
        QTEST(c.left, "left");
        // A text of blanks only counts as empty.
        QCOMPARE(countSms(QStringLiteral("   ")).characters, QStringLiteral(" Character: 0 "));
        // The limit is on characters and not on parts: 396 Urdu characters in six parts pass, 501
        // Latin ones in four do not. An empty text is no problem to this check either.
        QCOMPARE(bodyProblem(text).isEmpty(), text.size() <= 500);
    }

    // Each row placed here differs from a matching one in a single respect, such as day, SIM or
    // flag, so a wrong list points to the condition that failed.
    void folders()
    {
        // Read once, so that the rows and the folders are measured from the same day.
        const QDate today = QDate::currentDate();
        auto at = [&](int days, int hour = 10) { return QDateTime(today.addDays(days), QTime(hour, 0)); };
        const QString other = QStringLiteral("03002220000");
        // The window is today and the six days before it. This row, at 23:00 on the seventh day
        // back, falls just outside; the next one, an hour later at midnight, is the earliest that
        // counts.
        row(Sim, QStringLiteral("03005550001"), at(-7, 23), 1, 0, 0);         // too old
        const qint64 out1 = row(Sim, QStringLiteral("03005550002"), at(-6, 0), 1, 0, 0);
        const qint64 out2 = row(Sim, QStringLiteral("03005550003"), at(0), 1, 0, 0);
        row(Sim, QStringLiteral("03005550004"), at(1), 1, 0, 0);              // tomorrow
        row(other, QStringLiteral("03005550005"), at(0), 1, 0, 0);            // another SIM
        const qint64 sent = row(Sim, QStringLiteral("03005550006"), at(0), 1, 1, 0);
        const qint64 failed = row(Sim, QStringLiteral("03005550007"), at(-6, 12), 1, 0, 1);
        // For received messages the outside number is the sender and the SIM the receiver, the
        // reverse of the rows above.
        const qint64 in1 = row(QStringLiteral("03005550008"), Sim, at(-1), 0, 0, 0);
        const qint64 in2 = row(QStringLiteral("03005550009"), Sim, at(0, 8), 0, 0, 0);
        // Received through another SIM (or with no number, before a port was set up): the In Box
        // shows every received message.
        const qint64 in3 = row(QStringLiteral("03005550010"), other, at(0), 0, 0, 0);

        // Reduces a folder to its SrNo values in the order shown, so one comparison checks both
        // the choice of rows and their sorting.
        auto ids = [](const FolderContent &f) {
            QList<qint64> out;
            for (const FolderRow &r : f.rows)
                out << r.srNo;
            return out;
        };
        db::Connection &c = gConnection();
        // The newest message comes first.
        QCOMPARE(ids(loadFolder(c, Folder::OutBox, Sim, today, 5000)), (QList<qint64>{out2, out1}));
        QCOMPARE(ids(loadFolder(c, Folder::Sent, Sim, today, 5000)), QList<qint64>{sent});
        QCOMPARE(ids(loadFolder(c, Folder::Failed, Sim, today, 5000)), QList<qint64>{failed});
        const FolderContent in = loadFolder(c, Folder::InBox, Sim, today, 5000);
        QCOMPARE(ids(in), (QList<qint64>{in3, in2, in1}));
        // With no SIM number at all, the In Box still lists the same three messages.
        QCOMPARE(ids(loadFolder(c, Folder::InBox, QString(), today, 5000)), (QList<qint64>{in3, in2, in1}));
        // The In Box shows the other side's number, here the sender's. Row 1 is in2, from 08:00
        // today, below in3 from 10:00.
        QCOMPARE(in.rows.at(1).number, QStringLiteral("03005550009"));
        QCOMPARE(in.rows.at(1).time, at(0, 8));
        // The limit applies to the rows read; counting alone takes them all.
        const FolderContent limited = loadFolder(c, Folder::OutBox, Sim, today, 1);
        QCOMPARE(ids(limited), QList<qint64>{out2});
        // The count follows the limit as well: two messages match, but one was read, so it says 1.
        QCOMPARE(limited.count, 1);
        // A limit of 0 means count without reading rows; it does not mean unlimited.
        const FolderContent counted = loadFolder(c, Folder::OutBox, Sim, today, 0);
        QVERIFY(counted.rows.isEmpty());
        QCOMPARE(counted.count, 2);
        QCOMPARE(folderTimeText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), QStringLiteral("05-Mar-2024 02:07:09 PM"));
    }

    void series_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("problem");
        // The number is text with a leading zero that must survive the counting, and the carry
        // from 0099 goes to 0100.
        QTest::newRow("past 0099") << "03001230099" << "3"
                                   << QStringList{"03001230099", "03001230100", "03001230101"} << "";
        // A fractional range loses its fraction: 2.5 gives two numbers.
        QTest::newRow("fraction") << "03001230000" << "2.5" << QStringList{"03001230000", "03001230001"} << "";
        QTest::newRow("up to 9999") << "03001239998" << "2" << QStringList{"03001239998", "03001239999"} << "";
        QTest::newRow("range 0") << "03001230099" << "0" << QStringList{} << "Series Range is missing....";
        QTest::newRow("no range") << "03001230099" << "" << QStringList{} << "Series Range is missing....";
        // The series may not run past 9999 in its last four digits. From 9998 there is room for
        // 9999 - 9998 + 1 = 2 numbers, so a range of 3 is refused whole instead of being cut
        // short.
        QTest::newRow("past 9999") << "03001239998" << "3" << QStringList{}
                                   << "The series would pass 03001239999: at most 2 numbers follow from 03001239998.";
        QTest::newRow("short number") << "0300123099" << "3" << QStringList{}
                                      << "The first number of a series must have 11 digits.";
    }
    // A problem text and a list of numbers exclude each other: the refused rows expect an empty
    // list, the good ones an empty problem.
    void series()
    {
        QFETCH(QString, first);
        QFETCH(QString, range);
        const NumberSeries s = numberSeries(first, range);
        QTEST(s.numbers, "numbers");
        QTEST(s.problem, "problem");
    }

    void queueIsAllOrNothing()
    {
        db::Connection &c = gConnection();
        const QDateTime now = QDateTime::currentDateTime();
        const QStringList numbers = numberSeries(QStringLiteral("03001230099"), QStringLiteral("3")).numbers;
        // An empty result means success. The blanks around the body are kept in the queue, unlike
        // in saveBill(), which trims its text.
        QCOMPARE(testdb::asPress([&] { return queueMessages(c, Sim, sameText(numbers, QStringLiteral(" hello "))); }), QString());
        // Sorting by SrNo shows that the messages were queued in the order of the list.
        QCOMPARE(column(QStringLiteral("SELECT ToNo FROM ComRecords WHERE FromNo = ? AND Body = ' hello ' AND IsSMS = 1 "
                                       "AND IsProcessed = 0 AND IsFailed = 0 ORDER BY SrNo"), {Sim}), numbers);
        {
            const testdb::FixtureWrite fixture;
            // The table is emptied so that a count of 0 below can only mean that the refused
            // action left nothing behind.
            c.exec(QStringLiteral("DELETE FROM ComRecords"));
        }
        // The refused number is the second of three, so the first message has already been written
        // when the failure comes and has to be rolled back.
        refuseReceiver(QStringLiteral("03001230100"));
        const QString problem = testdb::asPress([&] { return queueMessages(c, Sim, sameText(numbers, QStringLiteral("hello"))); });
        QVERIFY2(problem.contains(QLatin1String("injected failure")), qPrintable(problem));
        QCOMPARE(count(QStringLiteral("ComRecords")), 0);
        // The connection is shared, so a transaction left open here would take in the work of
        // whatever runs next.
        QVERIFY(!c.inTransaction());
        // A body the queue cannot hold stops the whole action too.
        QVERIFY(!testdb::asPress([&] { return queueMessages(c, Sim, {{QStringLiteral("03001230001"), QStringLiteral("a")}, {QStringLiteral("03001230002"), QString(501, 'a')}}); }).isEmpty());
        QCOMPARE(count(QStringLiteral("ComRecords")), 0);
    }

    void resendAndClear()
    {
        db::Connection &c = gConnection();
        const QDate today = QDate::currentDate();
        // Resending reaches two days back: this row is taken, the next one, from three days ago,
        // is not.
        const qint64 oldFailed = row(Sim, QStringLiteral("03005550001"), QDateTime(today.addDays(-2), QTime(9, 0)), 1, 0, 1);
        const qint64 tooOld = row(Sim, QStringLiteral("03005550002"), QDateTime(today.addDays(-3), QTime(9, 0)), 1, 0, 1);
        // Recent enough to be resent, but its number has 13 characters with the plus sign, so it
        // stays failed.
        const qint64 longNo = row(Sim, QStringLiteral("+923005550003"), QDateTime(today, QTime(0, 1)), 1, 0, 1);
        const QDateTime now = QDateTime::currentDateTime().addSecs(-5);
        // The result is the number of messages put back in the queue, here only oldFailed.
        QCOMPARE(testdb::asPress([&] { return resendFailed(c, today, now); }), 1);
        QCOMPARE(column(QStringLiteral("SELECT SrNo FROM ComRecords WHERE IsFailed = 1 ORDER BY SrNo")),
                 (QStringList{QString::number(tooOld), QString::number(longNo)}));
        // Back in today's queue, where the sender finds it.
        const Recordset rs = c.query(QStringLiteral("SELECT ComTime FROM ComRecords WHERE SrNo = ?"), {oldFailed});
        // The message was two days old, so resending has to move its time as well as clear its
        // failed flag.
        QCOMPARE(rs.dateTime(0, QStringLiteral("ComTime")).date(), QDate::currentDate());

        testdb::asPress([&] { return clearAllMessages(c); });
        QCOMPARE(count(QStringLiteral("ComRecords")), 0);
        // Clearing also restarts the numbering: the next message gets SrNo 1 again.
        QCOMPARE(row(Sim, QStringLiteral("03005550001"), QDateTime::currentDateTime(), 1, 0, 0), 1);
    }

    void students()
    {
        db::Connection &c = gConnection();
        // The columns are session, roll number, name, father's name and cell number. Roll numbers
        // run against the insertion order, R-2 before R-1, so that sorting by roll number can be
        // told from sorting by ID.
        const char *rows[][5] = {{"1", "R-2", "Ali", "Khan", "03001234567"}, {"2", "R-1", "Sara", "Ahmed", "0300123"},
                                 {"1", "R-3", "Omar", "Butt", "03007654321"}, {"2", "R-4", "Zain", "Malik", "03009999999"}};
        for (const auto &r : rows) {
            const testdb::FixtureWrite fixture;
            // The students get IDs 1 to 4 in the order of insertion, and the lookups by ID below
            // rely on that. Only R-4 is in course 7; the others are in course 5.
            c.exec(QStringLiteral("INSERT INTO StudentsInfo (SessionID, RollNo, StudentName, FatherName, CellNo, CourseID, "
                                  "CollegeID, SectionID, Discontinue) VALUES (?, ?, ?, ?, ?, ?, 1, 1, 0)"),
                   {QString::fromLatin1(r[0]).toInt(), QLatin1String(r[1]), QLatin1String(r[2]), QLatin1String(r[3]),
                    QLatin1String(r[4]), QString::fromLatin1(r[1]) == QLatin1String("R-4") ? 7 : 5});
        }
        // The seven-digit number of R-1 is left out, since it is no full cell number.
        QCOMPARE(studentNumbers(c), (QStringList{"03001234567", "03007654321", "03009999999"}));
        StudentFilter f;
        // Fields of the filter that are not set do not restrict the result.
        f.session = 1;
        QCOMPARE(column(QStringLiteral("SELECT 1")).size(), 1);
        Recordset rs = studentsByFilter(c, f);
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.text(0, QStringLiteral("StudentName")), QStringLiteral("Ali - Khan"));
        f.session = 2;
        // The conditions add up: session 2 alone holds R-1 and R-4, and the course leaves only
        // R-4.
        f.course = 7;
        rs = studentsByFilter(c, f);
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.text(0, QStringLiteral("RollNo")), QStringLiteral("R-4"));
        // The middle part is not a number as a whole, so it is dropped and not read as 1. IDs 3
        // and 2 remain, and the rows come back by roll number, not in the order asked for.
        rs = studentsByIds(c, parseIdList(QStringLiteral("3, 1;DROP TABLE StudentsInfo,2")));
        QCOMPARE(rs.rowCount(), 2);
        QCOMPARE(rs.text(0, QStringLiteral("RollNo")), QStringLiteral("R-1"));
        QCOMPARE(rs.text(1, QStringLiteral("RollNo")), QStringLiteral("R-3"));
        // The chosen students are returned in the column layout of an attendance list, with the
        // cell number carried in LeaveType. Code that reads these rows must take the number from
        // there.
        const Recordset list = smsListRows(c, {1, 4}, QDateTime(QDate(2024, 5, 31), QTime(9, 0)));
        QCOMPARE(list.columns(), (QStringList{"AttendanceID", "AttendanceVNo", "AttendanceDate", "RollNo", "StudentName", "LeaveType"}));
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.value(1, 1).toInt(), 786);
        QCOMPARE(list.text(1, QStringLiteral("LeaveType")), QStringLiteral("03009999999"));
        // No IDs means no rows, not every student.
        QCOMPARE(smsListRows(c, {}, QDateTime::currentDateTime()).rowCount(), 0);
    }

    void idList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");
        // A part with anything after its digits is dropped entirely; it is not shortened to 2.
        QTest::newRow("junk") << "1,2;DROP" << QList<qint64>{1};
        QTest::newRow("empty") << "" << QList<qint64>{};
        QTest::newRow("empty parts") << "3,,4" << QList<qint64>{3, 4};
        // Blanks around a number are allowed. Signs, zero and a decimal point are not, so only 5
        // is left.
        QTest::newRow("blanks and signs") << " 5 ,-6,+7,0,8.0" << QList<qint64>{5};
    }
    void idList()
    {
        QFETCH(QString, text);
        QTEST(parseIdList(text), "ids");
    }

    void phoneBook()
    {
        db::Connection &c = gConnection();
        QCOMPARE(phoneGroups().size(), 15);
        QCOMPARE(phoneGroups().at(4), QStringLiteral("Business"));
        // The ID is kept for the check below, which has to leave out the entry's own row.
        const qint64 a = testdb::asFixture([&] { return c.insertReturning(QStringLiteral("INSERT INTO PhoneBook (Name, CellNo, GroupID) VALUES ('Zia', '03001112222', 4)"),
                                                                          {}, QStringLiteral("ID")); });
        {
            const testdb::FixtureWrite fixture;
            c.exec(QStringLiteral("INSERT INTO PhoneBook (Name, CellNo, GroupID) VALUES ('Adil', '03003334444', 1)"));
        }
        // The last argument is the ID of the entry being edited, or 0 for a new one. Blanks around
        // the number are ignored.
        QVERIFY(cellNoTaken(c, QStringLiteral(" 03001112222 "), 0));
        // An entry may be saved again with its own number unchanged.
        QVERIFY(!cellNoTaken(c, QStringLiteral("03001112222"), a));
        QVERIFY(!cellNoTaken(c, QStringLiteral("03009998888"), 0));
        // The database backs the window's check.
        {
            const testdb::FixtureWrite fixture;
            // Another name and another group do not help: the cell number alone has to be unique.
            QVERIFY_THROWS_EXCEPTION(db::Error, c.exec(QStringLiteral("INSERT INTO PhoneBook (Name, CellNo, GroupID) VALUES ('X', '03001112222', 0)")));
        }
        QCOMPARE(phoneBookGroup(c, 4).rowCount(), 1);
        // A group of -1 stands for all groups. Rows are sorted by name, so Adil comes before Zia,
        // who was added first, and the name is in StudentName, the same column the student lists
        // use.
        const Recordset all = phoneBookGroup(c, -1);
        QCOMPARE(all.rowCount(), 2);
        QCOMPARE(all.text(0, QStringLiteral("StudentName")), QStringLiteral("Adil"));
    }

    void mobileSeriesNumbers()
    {
        db::Connection &c = gConnection();
        {
            const testdb::FixtureWrite fixture;
            // The doubled quote is SQL's way to write D'Kot. The lookup below passes the plain
            // name, so it also proves that a quote in a city does no harm.
            c.exec(QStringLiteral("INSERT INTO MobileSeries (City, Network, SeriesCode) VALUES "
                                  "('D''Kot', 'NetOne', '3150000'), ('D''Kot', 'NetOne', '45'), ('Lahore', 'NetOne', '3160000')"));
        }
        const QList<SeriesRow> rows = mobileSeries(c, QStringLiteral("D'Kot"), QStringLiteral("NetOne"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].seriesCode, QStringLiteral("3150000"));
        // A zero is put in front of the code and the result is counted upwards. Unlike
        // numberSeries(), this asks for no set length: 45 gives 045, 046, 047.
        QCOMPARE(seriesNumbers(QStringLiteral("45"), wholeRange(QStringLiteral("3"))), (QStringList{"045", "046", "047"}));
        QCOMPARE(seriesNumbers(QStringLiteral("3150000"), wholeRange(QStringLiteral("2.5"))), (QStringList{"03150000", "03150001"}));
        // D'Kot has two series but is listed once.
        QCOMPARE(distinctSeriesColumn(c, QStringLiteral("City")), (QStringList{"D'Kot", "Lahore"}));
    }

    void billMessage()
    {
        // Party and item are given with stray blanks to show the trimming, and the amount loses
        // its closing zero. Day 7 and month 6 differ, so a swapped date would be noticed.
        const QString text = composeBillSms(QStringLiteral("Marlo Hotel"), QStringLiteral(" Ali Traders "), QStringLiteral("Room Rent "),
                                            QStringLiteral("1500.50"), QDate(2024, 6, 7), QStringLiteral("Thank you\r\n042-111"));
        QCOMPARE(text, QStringLiteral("Marlo Hotel\r\nMr. Ali Traders\r\nBill: Room Rent\r\nAmount: 1500.5\r\nDue DT: 07-06-24\r\nThank you\r\n042-111"));
        // With no amount the line still appears, with 0.
        QVERIFY(composeBillSms({}, {}, {}, {}, QDate(2024, 1, 2), {}).contains(QLatin1String("Amount: 0\r\n")));
    }

    // Each failing row breaks a single rule, so the field reported names the rule that caught it.
    // Which rule wins when several are broken is not covered here.
    void billChecks_data()
    {
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("item");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("dayOffset");     // from today
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("critical");
        const int none = int(BillField::None);
        // The bill date may be today itself, and a cell number with letters passes as long as it
        // has 11 characters.
        QTest::newRow("passes today") << true << true << "10" << 0 << "0300ABC1234" << "x" << none << "" << "" << false;
        QTest::newRow("no account") << false << true << "10" << 0 << "03001234567" << "x" << int(BillField::Account)
                                    << " Party Name is Missing" << "" << true;
        QTest::newRow("no item") << true << false << "10" << 0 << "03001234567" << "x" << int(BillField::Item)
                                 << " Item Name is Missing" << "" << true;
        // Zero, nothing and a lone decimal point all count as no amount.
        for (const char *amount : {"0", "", "."})
            QTest::newRow(qPrintable(QStringLiteral("amount '%1'").arg(QLatin1String(amount))))
                << true << true << amount << 0 << "03001234567" << "x" << int(BillField::Amount) << "Bill Amount is Missing" << "" << false;
        QTest::newRow("tomorrow") << true << true << "10" << 1 << "03001234567" << "x" << int(BillField::BillDate)
                                  << "Entry Date Can't Greater then Current Date..." << "Date Missing" << false;
        // 200 days before 31 May 2024 is 13 November 2023, ahead of the session start on 1 January
        // 2024.
        QTest::newRow("before session") << true << true << "10" << -200 << "03001234567" << "x" << int(BillField::BillDate)
                                        << "Entry Date Can't Less Than Current Session Start Date..." << "Date Missing" << false;
        QTest::newRow("short cell") << true << true << "10" << 0 << "0300123456" << "x" << int(BillField::CellNo)
                                    << "Cell No is Invalid Or Wrong..." << "Missing Informtion" << true;
        // Line breaks count as blank too, so this text is treated as missing.
        QTest::newRow("blank text") << true << true << "10" << 0 << "03001234567" << "  \r\n" << int(BillField::Body)
                                    << "SMS Text is Missing..." << "Missing Informtion" << true;
        QTest::newRow("long text") << true << true << "10" << 0 << "03001234567" << QString(501, 'a') << int(BillField::Body)
                                   << "The message is 501 characters long; at most 500 fit." << "Missing Informtion" << true;
    }
    void billChecks()
    {
        // Today is handed to the check and not read from the clock, so fixed dates keep these rows
        // valid on any day.
        const QDate today(2024, 5, 31), sessionFrom(2024, 1, 1);
        QFETCH(int, dayOffset);
        BillEntry e;
        QFETCH(bool, account);
        QFETCH(bool, item);
        e.hasAccount = account;
        e.hasItem = item;
        QFETCH(QString, amount);
        e.amountText = amount;
        e.billDate = today.addDays(dayOffset);
        QFETCH(QString, cell);
        QFETCH(QString, body);
        e.cellNo = cell;
        e.body = body;
        const BillCheck check = validateBill(e, today, sessionFrom);
        QTEST(int(check.field), "field");
        QTEST(check.message, "message");
        QTEST(check.title, "title");
        QTEST(check.critical, "critical");
    }

    void billSave()
    {
        db::Connection &c = gConnection();
        const Bill b = shopBill(QStringLiteral("1500.5"));
        const QDateTime now = QDateTime::currentDateTime();
        // The cell number and the text go in with blanks and a line break around them; the query
        // two lines down expects them trimmed.
        QCOMPARE(testdb::asPress([&] { return saveBill(c, b, Sim, QStringLiteral(" 03001234567 "), QStringLiteral(" Bill \r\n")); }), QString());
        QCOMPARE(count(QStringLiteral("BillsLog"), QStringLiteral("AccountNo = 120001 AND Amount = 1500.5 AND Fine = 0")), 1);
        QCOMPARE(column(QStringLiteral("SELECT ToNo || '|' || Body FROM ComRecords WHERE IsSMS = 1")), QStringList{"03001234567|Bill"});
        // Neither without the other.
        refuseReceiver(QStringLiteral("03007654321"));
        // The message is the part that is refused, so the bill must vanish with it. The counts of
        // 1 below are the pair from the first save.
        QVERIFY(!testdb::asPress([&] { return saveBill(c, b, Sim, QStringLiteral("03007654321"), QStringLiteral("Bill")); }).isEmpty());
        QCOMPARE(count(QStringLiteral("BillsLog")), 1);
        QCOMPARE(count(QStringLiteral("ComRecords")), 1);
    }

    // The party and the item chosen may be deleted on another desk before the save: no bill on them.
    void billOnARowGone_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("message");
        // The deletions use the same keys as shopBill(), account 120001 and item 3; change them
        // together.
        QTest::newRow("party") << "DELETE FROM Accounts WHERE AccountNo = 120001"
                               << "The Account No. 120001 does not Exist in the Chart of Accounts; it may have been deleted on "
                                  "another workstation. Nothing has been Saved...";
        QTest::newRow("item") << "DELETE FROM Items WHERE ItemID = 3"
                              << "The Item (3) does not Exist; it may have been deleted on another workstation. Nothing has been Saved...";
    }
    void billOnARowGone()
    {
        QFETCH(QString, gone);
        db::Connection &c = gConnection();
        // The bill is complete before the row disappears, so saveBill() can only notice by looking
        // the party and the item up again when it saves.
        const Bill b = shopBill(QStringLiteral("100"));
        // The deletion goes through a second connection, standing in for the other desk.
        testdb::asFixture([&] { testdb::second()->exec(gone); });
        QTEST(testdb::asPress([&] { return saveBill(c, b, Sim, QStringLiteral("03001234567"), QStringLiteral("Bill")); }), "message");
        QCOMPARE(count(QStringLiteral("BillsLog")), 0);
        QCOMPARE(count(QStringLiteral("ComRecords")), 0);
    }

    void customers()
    {
        using testsupport::Account;
        // Designated initialisers must follow the order in which Account declares its fields.
        testsupport::addAccount(Account{.no = 130001, .title = "B", .parent = 130000, .cellNo = "03001234567"});
        testsupport::addAccount(Account{.no = 130002, .title = "A", .parent = 130000, .discontinue = true, .cellNo = "03007654321"});
        // This number has 11 characters but one is a dash, so it is left out; here the length
        // alone is not enough, unlike in validateBill().
        testsupport::addAccount(Account{.no = 130003, .title = "C", .parent = 130000, .cellNo = "0300-765432"});
        testsupport::addAccount(Account{.no = 130004, .title = "D", .parent = 130000, .cellNo = "0300765"});
        testsupport::addAccount(Account{.no = 120009, .title = "E", .parent = 120000, .cellNo = "03009999999"});
        // A discontinued customer is still listed, and the order does not follow the titles, or A
        // would come before B. Account 120009 has a full number but another parent.
        QCOMPARE(customerNumbers(gConnection(), 130000), (QStringList{"03001234567", "03007654321"}));
        // A parent of 0 gives an empty list, not the customers of all parents.
        QCOMPARE(customerNumbers(gConnection(), 0), QStringList{});
    }
};

// The moc output is included after the class because the class is declared in this source file and
// the generated code needs its full declaration.
MARLO_DB_TEST_MAIN(TestSmsTools)
#include "tst_smstools.moc"

// The system search on both engines: the conditions of each kind on a small school, the date
// rules, the login's own result vouchers, and how a pick or a cancel ends the window.
#include "config.h"
#include "datedbox.h"
#include "db.h"
#include "frm_SearchWindowSystem.h"
#include "systemsearch.h"
#include "testdb.h"
#include "windows.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Adds one row as a fixture and returns the value the database gave to the column named by key, so
// that later rows can refer to it.
qint64 insert(const QString &sql, const QVariantList &values, const char *key)
{
    const testdb::FixtureWrite fixture;
    return gConnection().insertReturning(sql, values, QLatin1String(key));
}

// The keys of the rows the tests filter by. Session 1 has no field: buildSchool() does not insert
// it, and the rows that belong to it name it by the literal 1.
struct School {
    qint64 session2 = 0, college1 = 0, college2 = 0, course = 0, section = 0;
    qint64 ann = 0, bob = 0, cy = 0;
};

School buildSchool()
{
    School s;
    s.session2 = insert(QStringLiteral("INSERT INTO SessionInfo (SessionTitle, Discontinue, CurrentSession) VALUES ('Spring', 0, 0)"),
                        {}, "SessionID");
    s.college1 = insert(QStringLiteral("INSERT INTO CollegeInfo (CollegeName, Discontinue) VALUES ('North', 0)"), {}, "CollegeID");
    s.college2 = insert(QStringLiteral("INSERT INTO CollegeInfo (CollegeName, Discontinue) VALUES ('South', 0)"), {}, "CollegeID");
    s.course = insert(QStringLiteral("INSERT INTO CourseInfo (CourseName, Discontinue) VALUES ('Maths', 0)"), {}, "CourseID");
    s.section = insert(QStringLiteral("INSERT INTO SectionInfo (SectionName, Discontinue) VALUES ('A', 0)"), {}, "SectionID");
    const QString student = QStringLiteral("INSERT INTO StudentsInfo (RollNo, StudentName, FatherName, SessionID, CollegeID,"
                                           " CourseID, SectionID, Discontinue) VALUES (?, ?, ?, ?, ?, ?, ?, 0)");
    // Ann is inserted first but has roll 2, and Bob has roll 1, so a list in order of insertion
    // cannot pass for one in order of roll. Ann and Cy are in college1, Bob in college2; Cy alone
    // is in session2.
    s.ann = insert(student, {QStringLiteral("2"), QStringLiteral("Ann"), QStringLiteral("Al"), 1, s.college1, s.course, s.section}, "StudentID");
    s.bob = insert(student, {QStringLiteral("1"), QStringLiteral("Bob"), QStringLiteral("Bo"), 1, s.college2, s.course, s.section}, "StudentID");
    s.cy = insert(student, {QStringLiteral("3"), QStringLiteral("Cy"), QStringLiteral("Ca"), s.session2, s.college1, s.course, s.section}, "StudentID");
    const QString result = QStringLiteral("INSERT INTO ResultInfo (ResultVNo, ResultDate, ReultName, SessionID, CollegeID, CourseID,"
                                          " SectionID, LoginID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Vouchers 10 and 12 belong to login 2, and 11 to login 3. Their times are chosen for the date
    // rules: 11 lies at the very start of its day and 12 an hour before the end of its day.
    insert(result, {10, QDateTime(QDate(2026, 3, 1), QTime(9, 30)), QStringLiteral("Mid"), 1, s.college1, s.course, s.section, 2}, "ResultID");
    insert(result, {11, QDateTime(QDate(2026, 3, 2), QTime(0, 0)), QStringLiteral("Final"), 1, s.college1, s.course, s.section, 3}, "ResultID");
    insert(result, {12, QDateTime(QDate(2026, 3, 5), QTime(23, 0)), QStringLiteral("Retake"), s.session2, s.college2, s.course, s.section, 2}, "ResultID");
    const QString receipt = QStringLiteral("INSERT INTO ReceiptInfo (ReceiptVNo, ReceiptDate, Amount, StudentID, Type) VALUES (?, ?, ?, ?, ?)");
    // With a valid date and an empty QTime, QDateTime takes midnight. A receipt names just its
    // student, so a search by college has to go through the student's row.
    insert(receipt, {20, QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("150.5"), s.ann, QStringLiteral("REC FEE")}, "ReceiptID");
    insert(receipt, {21, QDateTime(QDate(2026, 3, 3), QTime()), QStringLiteral("99"), s.bob, QStringLiteral("REC FEE")}, "ReceiptID");
    insert(receipt, {22, QDateTime(QDate(2026, 3, 3), QTime()), QStringLiteral("10"), s.ann, QStringLiteral("PRINT FEE")}, "ReceiptID");
    return s;
}

// Column 1 of every row found (roll number or voucher number).
QStringList found(const admin::SearchFilters &f)
{
    const admin::Statement st = admin::BuildSearchWhere(f);
    // An empty statement means there is nothing to run. The marker keeps this apart from a query
    // that ran and found no rows, which gives an empty list.
    if (st.sql.isEmpty())
        return {QStringLiteral("nothing run")};
    const Recordset rs = gConnection().query(st.sql, st.params);
    QStringList out;
    // value(1) gives an empty text where at(1) would stop the test on a row with too few cells;
    // the comparison then shows the failure.
    for (int r = 0; r < rs.rowCount(); ++r)
        out << admin::searchRowCells(f.kind, rs, r).value(1);
    return out;
}

} // namespace

class TestSystemSearch : public QObject {
    Q_OBJECT
    School s;

private slots:
    // Runs before each data row too, so the school is built anew and s holds its present keys. The
    // School must come after fresh(), since its keys belong to the new database.
    void init()
    {
        testdb::fresh();
        s = buildSchool();
        LoadConfiguration();
    }

    void conditionsByKind_data()
    {
        // Qt Test calls this function before init(), when s does not yet hold the keys of the
        // school the rows will run on. The filter column therefore names what to filter by, and
        // conditionsByKind() looks up the keys.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("students: all, by roll") << 0 << "" << QStringList{"1", "2", "3"};
        QTest::newRow("students: college") << 0 << "college1" << QStringList{"2", "3"};
        QTest::newRow("students: session") << 0 << "session2" << QStringList{"3"};
        QTest::newRow("students: ref and dates ignored") << 0 << "ref 99 from" << QStringList{"1", "2", "3"};
        QTest::newRow("attendance as students") << 1 << "college1" << QStringList{"2", "3"};
        QTest::newRow("results: all for login 1") << 2 << "" << QStringList{"10", "11", "12"};
        QTest::newRow("results: ref") << 2 << "ref 11" << QStringList{"11"};
        QTest::newRow("results: college ignored") << 2 << "college2" << QStringList{"10", "11", "12"};
        QTest::newRow("results: session") << 2 << "session2" << QStringList{"12"};
        QTest::newRow("receipts: type") << 5 << "" << QStringList{"20", "21"};
        QTest::newRow("receipts: student") << 5 << "bob" << QStringList{"21"};
        // Voucher 20 is Ann's, who is in college1. Voucher 21 drops out because Bob is in
        // college2, and 22, also Ann's, because it is a print fee.
        QTest::newRow("receipts: college of the student") << 5 << "college1" << QStringList{"20"};
        QTest::newRow("print fees") << 3 << "" << QStringList{"22"};
        QTest::newRow("package fees: none") << 4 << "" << QStringList{};
        // Kind 6 has no search. Compare the package fees above, where the query runs and the list
        // is empty.
        QTest::newRow("unknown kind runs nothing") << 6 << "" << QStringList{"nothing run"};
    }
    void conditionsByKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        admin::SearchFilters f;
        f.kind = kind;
        // Login 1 sees the results of all logins, so the conditions under test alone decide what
        // is found.
        f.loginId = 1;
        if (filter.contains(QLatin1String("college1"))) f.collegeId = s.college1;
        if (filter.contains(QLatin1String("college2"))) f.collegeId = s.college2;
        if (filter.contains(QLatin1String("session2"))) f.sessionId = s.session2;
        if (filter.contains(QLatin1String("bob"))) f.studentId = s.bob;
        // Later than all dates in the school, so a kind that wrongly applied it would find
        // nothing.
        if (filter.contains(QLatin1String("from"))) f.from = QDate(2030, 1, 1);
        // The second word is the number: "ref 99 from" gives 99 and still sets the From date
        // above.
        if (filter.startsWith(QLatin1String("ref"))) f.refNo = filter.section(QLatin1Char(' '), 1, 1);
        QStringList got = found(f);
        if (kind >= 3)
            got.sort();          // fee vouchers come in the server's order
        QCOMPARE(got, expected);
    }

    void dateRules_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        // Voucher 10 alone would be left if To counted without a From.
        QTest::newRow("no From, whatever To") << QDate() << QDate(2026, 3, 1) << QStringList{"10", "11", "12"};
        // Voucher 10 is of 09:30, so the condition has to cover the day and not just its midnight.
        QTest::newRow("From only: that day") << QDate(2026, 3, 1) << QDate() << QStringList{"10"};
        // Both ends are included in full: 11 is of midnight on the first day, and 12 of 23:00 on
        // the last.
        QTest::newRow("From and To: whole days") << QDate(2026, 3, 2) << QDate(2026, 3, 5) << QStringList{"11", "12"};
    }
    void dateRules()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        QCOMPARE(found({.kind = 2, .from = from, .to = to, .loginId = 1}), expected);
    }

    // Login 0 is not held to its own vouchers, as login 1 is not in conditionsByKind(). Logins 2
    // and 3 get just the ones that carry their number.
    void aLoginSeesOnlyItsOwnResults()
    {
        QCOMPARE(found({.kind = 2, .loginId = 0}), (QStringList{"10", "11", "12"}));
        QCOMPARE(found({.kind = 2, .loginId = 2}), (QStringList{"10", "12"}));
        QCOMPARE(found({.kind = 2, .loginId = 3}), QStringList{"11"});
    }

    void rowCells()
    {
        // Ann has one receipt of this kind, number 20, so row 0 is known without an order.
        const admin::Statement st = admin::BuildSearchWhere({.kind = 5, .studentId = s.ann, .loginId = 1});
        const Recordset rs = gConnection().query(st.sql, st.params);
        // The cells in the order of the grid's columns. The student's cell joins roll, name and
        // father's name: "2 - Ann-Al". The key and the session title are taken from the record, as
        // the database supplies them.
        QCOMPARE(admin::searchRowCells(5, rs, 0),
                 (QStringList{QString::number(rs.integer(0, QStringLiteral("ReceiptID"))), "20", "01-Mar-2026", "150.5",
                              "2 - Ann-Al", rs.text(0, QStringLiteral("SessionTitle")), "Maths"}));
        // The comparison above would also hold if both titles were empty, so the title is checked
        // by itself.
        QVERIFY(!rs.text(0, QStringLiteral("SessionTitle")).isEmpty());
    }

    // Rows on show must match the dates and the reference in the boxes, so a change to either
    // empties the grid until the next Show. A change in the college list does not.
    void datesAndReferenceEmptyTheGrid()
    {
        frm_SearchWindowSystem w;
        // The kind is set before the window is shown, as open() does in the next test.
        w.gSelectedSearchWindow = 2;
        w.show();
        w.dtp_From->setDate(QDate(2026, 1, 1));
        w.dtp_To->setDate(QDate(2026, 12, 31));
        w.cmd_Show->click();
        QCOMPARE(w.Grid->rowCount(), 3);
        w.dbc_College->setCurrentIndex(1);             // a list: the grid stays
        QCOMPARE(w.Grid->rowCount(), 3);
        w.txt_refNo->setText(QStringLiteral("11"));
        QCOMPARE(w.Grid->rowCount(), 0);
        w.cmd_Show->click();
        QCOMPARE(w.Grid->rowCount(), 1);
        w.dtp_From->setChecked(false);                 // no From: no To either
        QCOMPARE(w.Grid->rowCount(), 0);
        QVERIFY(!w.dtp_To->isChecked());
        QTest::keyClicks(w.txt_refNo, QStringLiteral("x1;"));
        // The box held "11" and takes digits alone: of the three keys typed, the 1 is added and
        // the x and the semicolon are dropped.
        QCOMPARE(w.txt_refNo->text(), QStringLiteral("111"));
    }

    void pickCancelAndTheCaller()
    {
        // Declared before the windows and so destroyed after them: they hold a pointer to it.
        QWidget caller;
        caller.show();
        auto open = [&](int kind) {
            auto w = std::make_unique<frm_SearchWindowSystem>();
            // The unique_ptr owns the window. Without this a close would delete it as well, and
            // the checks after closing would read a destroyed object.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->gSelectedSearchWindow = kind;
            w->gCallingObject = &caller;
            w->show();
            return w;
        };
        auto w = open(0);
        QCOMPARE(w->windowTitle(), QStringLiteral("Search Window - Students Informations"));
        QCOMPARE(w->txt_VNo->text(), QStringLiteral("ST-"));
        QVERIFY(!caller.isEnabled());
        QVERIFY(w->gExists);
        w->cmd_Show->click();
        QCOMPARE(w->Grid->rowCount(), 3);
        // A click on the header row picks nothing.
        QTest::mouseClick(w->Grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(w->isVisible());
        QVERIFY(!w->gSelectedId.isValid());
        // Row 1, column 1: Return picks the row of the current cell, whichever column that is in.
        w->Grid->setCurrentCell(1, 1);
        QTest::keyClick(w->Grid, Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->gSelectedId.toLongLong(), s.ann);              // roll 2 is the second row
        // Besides the key, the caller can read the whole record: gCurrentRow is the picked row's
        // place in gCurrentRs.
        QCOMPARE(w->gCurrentRs.integer(w->gCurrentRow, QStringLiteral("StudentID")), s.ann);
        QVERIFY(caller.isEnabled());
        QVERIFY(!w->gExists);

        // The new window is shown before the assignment destroys the old one, so the next check
        // also proves that the old window's end does not enable the caller again.
        w = open(2);
        QVERIFY(!caller.isEnabled());
        w->Cmd_Cancel->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!w->gSelectedId.isValid());

        // Esc is Cancel, from a box or the grid alike, and gives the caller back.
        for (int at = 0; at < 2; ++at) {
            w = open(2);
            QVERIFY(!caller.isEnabled());
            // Both sides are cast to QWidget because the two branches of ?: have different pointer
            // types.
            QTest::keyClick(at == 0 ? static_cast<QWidget *>(w->txt_refNo) : static_cast<QWidget *>(w->Grid), Qt::Key_Escape);
            QVERIFY(!w->isVisible());
            QVERIFY(caller.isEnabled());
            QVERIFY(!w->gSelectedId.isValid());
        }
        QVERIFY(caller.isEnabled());

        // A kind without a search still opens: the title has no name after the dash, the voucher
        // box has no prefix, and Show leaves the grid empty.
        w = open(9);
        QCOMPARE(w->windowTitle(), QStringLiteral(" Search Window -"));
        QVERIFY(w->txt_VNo->text().isEmpty());
        w->cmd_Show->click();
        QCOMPARE(w->Grid->rowCount(), 0);
    }
};

MARLO_DB_TEST_MAIN(TestSystemSearch)
#include "tst_systemsearch.moc"

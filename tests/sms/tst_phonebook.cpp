// The phone book window on both engines: its checks in order, the group kept for a new contact,
// a cell number that belongs to one contact only, and the cell number's key filter.
#include "db.h"
#include "frm_PhoneBookInfo.h"
#include "msganswer.h"
#include "testdb.h"
#include "windows.h"

#include <QComboBox>
#include <QTableWidget>
#include <QTest>

// Each test drives the real window through its named controls, then checks three things: the
// messages caught by MessageAnswerer, the state of the controls, and the PhoneBook rows read
// straight from the database. The window in w belongs to one test at a time, and child() searches
// inside it, so w must be set before any control is looked up.
class TestPhoneBook : public QObject {
    Q_OBJECT
    std::unique_ptr<frm_PhoneBookInfo> w;

    template <class T = QWidget> T *child(const char *name) { return testsupport::findControl<T>(w.get(), QLatin1String(name)); }
    void open()
    {
        w = testsupport::openWindow<frm_PhoneBookInfo>();
        // The focus checks read QApplication::focusWidget(), which is only meaningful once the
        // window is active.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void enter(const QString &name, const QString &cell)
    {
        child<QLineEdit>("txt_Name")->setText(name);
        child<QLineEdit>("txt_CellNo")->setText(cell);
    }
    // Reads the table itself rather than the grid, one string per row such as "Sara|0300|4".
    // Ordering by ID keeps the expected lists independent of the grid, which sorts by cell number.
    QStringList rows()
    {
        const Recordset rs = gConnection().query(QStringLiteral("SELECT Name, CellNo, GroupID FROM PhoneBook ORDER BY ID"));
        QStringList out;
        for (int i = 0; i < rs.rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3").arg(rs.text(i, QStringLiteral("Name")), rs.text(i, QStringLiteral("CellNo")))
                       .arg(rs.integer(i, QStringLiteral("GroupID")));
        return out;
    }

private slots:
    void init()
    {
        testdb::fresh();
        testsupport::grantRights({{QStringLiteral("mnuPhoneBookInfo"), QStringLiteral("ALLOWED ") + testsupport::kAllRights}});
    }
    // Qt Test calls this after every test and every data row, even a failed one, so no window is
    // left open when init() next renews the database.
    void cleanup() { w.reset(); }

    // One continuous scenario: each step relies on the rows, mode and selection left by the step
    // before, so steps can't be reordered or removed singly.
    void contacts()
    {
        open();
        MessageAnswerer answers;
        auto *save = child<QPushButton>("cmd_New");
        auto *group = child<QComboBox>("Cbo_Group");
        QCOMPARE(group->count(), 15);
        QCOMPARE(group->itemText(14), QStringLiteral("Group 10"));
        save->click();
        // cmd_New has two roles: the first click opens a new entry, the second tries to save it,
        // here with nothing filled in.
        save->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Enter The Name "));
        // The blanks and the apostrophe are deliberate: the row must later read "Ali's", trimmed
        // and with the quote intact.
        enter(QStringLiteral(" Ali's "), QString());
        save->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Enter The Cell No "));
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txt_CellNo"));
        enter(QStringLiteral(" Ali's "), QStringLiteral("03001234567"));
        save->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Select A Valid Group Name   "));
        QCOMPARE(answers.count(), 3);
        group->setCurrentIndex(1);
        save->click();
        // Still the three refusals for name, cell number and group, so the successful save raised
        // no message.
        QCOMPARE(answers.count(), 3);
        QCOMPARE(rows(), QStringList{"Ali's|03001234567|1"});

        // A new contact starts in the group shown last; its number must be its own.
        save->click();
        QCOMPARE(group->currentText(), QStringLiteral("Students"));
        QCOMPARE(child<QLineEdit>("txt_CellNo")->text(), QString());
        enter(QStringLiteral("Sara"), QStringLiteral("03001234567"));
        save->click();
        QCOMPARE(answers.last().text, QStringLiteral("This Cell No. Information Already Exists"));
        QCOMPARE(answers.last().title, QStringLiteral("Repetation Discouraged"));
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txt_CellNo"));
        // The button still reads "&Save" because a refusal leaves the entry open; the next lines
        // correct that same entry and save it without starting another.
        QCOMPARE(save->text(), QStringLiteral("&Save"));
        enter(QStringLiteral("Sara"), QStringLiteral("0300"));
        group->setCurrentIndex(4);
        save->click();
        QCOMPARE(rows(), (QStringList{"Ali's|03001234567|1", "Sara|0300|4"}));

        // The list is ordered by cell number; an update of a contact keeps its own number.
        auto *grid = child<QTableWidget>("Grid");
        // "0300" sorts ahead of "03001234567" because it is a prefix of it, so Sara is in row 0
        // and Ali's in row 1, the reverse of their ID order.
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("0300"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
        QCOMPARE(child<QLineEdit>("txt_Name")->text(), QStringLiteral("Ali's"));
        answers.clear();
        child<QPushButton>("cmd_Edit")->click();
        child<QLineEdit>("txt_Name")->setText(QStringLiteral("Ali Khan"));
        save->click();
        // The cell number was not touched, so the duplicate check must leave out the contact being
        // edited. On failure the caught messages are printed, joined by "|".
        QVERIFY2(!answers.texts().contains(QStringLiteral("This Cell No. Information Already Exists")), qPrintable(answers.texts().join('|')));
        QCOMPARE(rows(), (QStringList{"Ali Khan|03001234567|1", "Sara|0300|4"}));
        // The book comes back on its newest contact after an update.
        QCOMPARE(child<QLineEdit>("txt_Name")->text(), QStringLiteral("Sara"));
        // Another contact's number is refused on update too.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
        QCOMPARE(child<QLineEdit>("txt_Name")->text(), QStringLiteral("Ali Khan"));
        child<QPushButton>("cmd_Edit")->click();
        child<QLineEdit>("txt_CellNo")->setText(QStringLiteral("0300"));
        save->click();
        QCOMPARE(answers.last().text, QStringLiteral("This Cell No. Information Already Exists"));
        // A confirmed cancel comes back on the newest contact too.
        answers.push(QMessageBox::Yes);
        // While an entry is open, cmd_Close asks whether to cancel it; the Yes has to be queued
        // first because the question comes up during the click.
        child<QPushButton>("cmd_Close")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Do you want to Cancel Current Operation"));
        QCOMPARE(child<QLineEdit>("txt_Name")->text(), QStringLiteral("Sara"));
        QCOMPARE(rows(), (QStringList{"Ali Khan|03001234567|1", "Sara|0300|4"}));
    }

    // Another desk saves the same cell number after this window's check and before its save: the
    // save checks again inside its transaction and refuses in the window's words (not in the
    // unique index's), keeping the entry.
    void cellNoTakenMeanwhile_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new contact") << false;
        QTest::newRow("update") << true;
    }
    void cellNoTakenMeanwhile()
    {
        QFETCH(bool, editing);
        {
            // The inner block ends the fixture guard before the window opens. Sara's row gives the
            // update case a contact to edit.
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO PhoneBook (Name, CellNo, GroupID) VALUES ('Sara', '0300', 4)"));
        }
        // Kept in its own variable at first because otherDesk is not reachable through w, whose
        // type is the plain window. The hook is set, then the window moves into w so that child()
        // and cleanup() work as usual.
        auto raced = testsupport::openWindow<testsupport::OtherDeskAfterChecks<frm_PhoneBookInfo>>();
        raced->otherDesk = [] {
            // Goes through the second connection, so the row arrives from outside the window's own
            // connection, as another desk's would.
            testdb::second()->exec(QStringLiteral("INSERT INTO PhoneBook (Name, CellNo, GroupID) VALUES ('Theirs', '03009998887', 2)"));
        };
        w = std::move(raced);
        MessageAnswerer answers;
        child<QPushButton>(editing ? "cmd_Edit" : "cmd_New")->click();
        enter(QStringLiteral("Mine"), QStringLiteral("03009998887"));
        child<QComboBox>("Cbo_Group")->setCurrentIndex(1);
        answers.clear();
        child<QPushButton>("cmd_New")->click();
        // Comparing the whole list also proves that no second message, such as a database error,
        // followed the refusal.
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("This Cell No. Information Already Exists")});
        QCOMPARE(answers.last().title, QStringLiteral("Repetation Discouraged"));
        // The window stays in the mode it was in before the save: 1 for an update, 2 for a new
        // contact.
        QCOMPARE(w->mode(), editing ? 1 : 2);
        QCOMPARE(child<QLineEdit>("txt_CellNo")->text(), QStringLiteral("03009998887"));
        QCOMPARE(rows(), (QStringList{"Sara|0300|4", "Theirs|03009998887|2"}));
    }

    void cellNoKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("eleven digits") << "03001234567" << "03001234567";
        QTest::newRow("a twelfth") << "030012345678" << "03001234567";
        QTest::newRow("letters") << "0300abc12" << "030012";
        QTest::newRow("blank, signs, comma, dollar") << "0 3-0+0,1$2" << "030012";
        // The first point is accepted and the second dropped, while the digits after it still go
        // in: "12.5.3" becomes "12.53".
        QTest::newRow("one point") << "12.5.3" << "12.53";
        // "paste:" marks text put in as a paste from the menu or the mouse does.
        QTest::newRow("pasted digits") << "paste:03001234567" << "03001234567";
        // Typing drops unwanted characters one by one, but a paste containing one is refused
        // whole, so the box stays empty.
        QTest::newRow("pasted dash") << "paste:0300-1234567" << "";
        QTest::newRow("pasted blank") << "paste:0300 123" << "";
    }
    void cellNoKeys()
    {
        open();
        child<QPushButton>("cmd_New")->click();
        auto *cell = child<QLineEdit>("txt_CellNo");
        cell->setFocus();
        QFETCH(QString, typed);
        // insert() puts the text in at once without key events, so it tests a different path from
        // keyClicks(). mid(6) cuts off the six characters of "paste:".
        if (typed.startsWith("paste:"))
            cell->insert(typed.mid(6));
        else
            QTest::keyClicks(cell, typed);
        QTEST(cell->text(), "kept");
    }
};

MARLO_DB_TEST_MAIN(TestPhoneBook)
#include "tst_phonebook.moc"

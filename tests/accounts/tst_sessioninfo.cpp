// The accounting sessions window on both engines: its code numbering, the texts it stores and
// the columns it never writes.
#include "config.h"
#include "frm_SessionInfo.h"
#include "msganswer.h"
#include "testdb.h"
#include "records.h"
#include "windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using testsupport::box;
using testsupport::button;

class TestSessionInfo : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    static void session(int code, const QString &title) { testsupport::addSession(code, title); }
    static std::unique_ptr<frm_SessionInfo> open() { return testsupport::openWindow<frm_SessionInfo>(); }
    static QPlainTextEdit *remarks(QWidget *w) { return w->findChild<QPlainTextEdit *>("txt_Remarks"); }

private slots:
    void init() { c = &testdb::fresh(); }

    void nextCode_data()
    {
        QTest::addColumn<QStringList>("titles");     // codes 1, 2, ... in this order; the seeded session is code 1
        QTest::addColumn<QString>("code");
        QTest::newRow("codes 1 to 3, titles out of order") << QStringList{"Zulu", "Alpha"} << "4";
        QTest::newRow("only the seeded session") << QStringList{} << "2";
    }
    void nextCode()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, code);
        for (int i = 0; i < titles.size(); ++i)
            session(i + 2, titles.at(i));
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        QCOMPARE(box(w.get(), "txt_Code")->text(), code);
        QVERIFY(!box(w.get(), "txt_Code")->isEnabled());
        QCOMPARE(w->focusWidget(), box(w.get(), "txt_Title"));
        QTest::keyClicks(box(w.get(), "txt_Title"), "New Session");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        QCOMPARE(c->scalar("SELECT SessionCode FROM SessionInfo WHERE SessionTitle = 'New Session'").toString(), code);
        // The new session is shown though its title does not sort last.
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("New Session"));
    }

    void lineBreaksAreNotStored()
    {
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        box(w.get(), "txt_Title")->setText(" Summer\r\nSession ");
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString(" SummerSession "));
        remarks(w.get())->setPlainText("First line\nSecond line");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        const Recordset rs = c->query("SELECT SessionTitle, Remarks FROM SessionInfo WHERE SessionCode = 2");
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.text(0, "SessionTitle"), QString("SummerSession"));
        QCOMPARE(rs.text(0, "Remarks"), QString("First lineSecond line"));
    }

    void enterInRemarksMovesOn()
    {
        auto w = open();
        button(w.get(), "cmd_New")->click();
        remarks(w.get())->setFocus();
        QTest::keyClicks(remarks(w.get()), "Note");
        QTest::keyClick(remarks(w.get()), Qt::Key_Return);
        QCOMPARE(remarks(w.get())->toPlainText(), QString("Note"));
        QCOMPARE(w->focusWidget(), button(w.get(), "cmd_New"));
        // At most 100 characters.
        remarks(w.get())->setPlainText(QString(120, 'x'));
        QCOMPARE(remarks(w.get())->toPlainText().size(), 100);
    }

    void neverWritesCurrentSessionOrDates()
    {
        c->exec("UPDATE SessionInfo SET Discontinue = 1");
        const Recordset before = c->query("SELECT SessionID, CurrentSession, SessionFrom, SessionTo FROM SessionInfo");
        QCOMPARE(before.rowCount(), 1);
        auto w = open();
        MessageAnswerer answers;
        // A new session: neither current nor dated.
        button(w.get(), "cmd_New")->click();
        QTest::keyClicks(box(w.get(), "txt_Title"), "Next Year");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        const Recordset added = c->query("SELECT CurrentSession, SessionFrom, SessionTo, Discontinue FROM SessionInfo WHERE SessionTitle = 'Next Year'");
        QCOMPARE(added.integer(0, "CurrentSession"), qint64(0));
        QVERIFY(added.isNull(0, "SessionFrom"));
        QVERIFY(added.isNull(0, "SessionTo"));
        QCOMPARE(added.integer(0, "Discontinue"), qint64(0));
        // Updating the current session keeps its flag, its dates and its stored Discontinue.
        auto *grid = w->findChild<QTableWidget *>("Grid");
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text().toLongLong() == before.integer(0, "SessionID"))
                row = r;
        QVERIFY(row >= 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        box(w.get(), "txt_Title")->setText("Renamed Year");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        const Recordset after = c->query("SELECT CurrentSession, SessionFrom, SessionTo, Discontinue, SessionTitle FROM SessionInfo "
                                         "WHERE SessionID = ?", {before.integer(0, "SessionID")});
        QCOMPARE(after.text(0, "SessionTitle"), QString("Renamed Year"));
        QCOMPARE(after.integer(0, "CurrentSession"), qint64(1));
        QCOMPARE(after.dateTime(0, "SessionFrom"), before.dateTime(0, "SessionFrom"));
        QCOMPARE(after.dateTime(0, "SessionTo"), before.dateTime(0, "SessionTo"));
        QCOMPARE(after.integer(0, "Discontinue"), qint64(1));
    }

    void takenTitleRefused()
    {
        session(2, "Summer");
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        QTest::keyClicks(box(w.get(), "txt_Title"), "  SUMMER ");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QString("Session Name or Title Already Exists"));
        QCOMPARE(answers.last().title, QString("Repetation Discouraged"));
        QCOMPARE(w->mode(), 2);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM SessionInfo").toInt(), 2);
    }
};

MARLO_DB_TEST_MAIN(TestSessionInfo)
#include "tst_sessioninfo.moc"

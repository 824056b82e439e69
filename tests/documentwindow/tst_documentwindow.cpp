// The document-window template with a small window of its own: an advance-like slip whose lines
// come from an entry row, saved through the template's default path, on both engines.
#include "documentwindow.h"

#include "config.h"
#include "db.h"
#include "documents.h"
#include "msganswer.h"
#include "records.h"
#include "testdb.h"
#include "windows.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {

// Two lines per amount typed in the entry row: cash debit, the party's credit.
class TestSlip : public DocumentWindow {
public:
    // The boxes, button and grid start without a parent. Adding them to the layout in the
    // constructor hands them to the template's field area, which then owns and deletes them.
    QLineEdit *txt_VNo = new QLineEdit, *txt_Remarks = new QLineEdit, *txt_Amount = new QLineEdit;
    QPushButton *cmd_GO = new QPushButton(QStringLiteral("&?"));
    QTableView *Grid = new QTableView;

    TestSlip()
    {
        auto *g = new QGridLayout(ownFieldsArea());
        txt_VNo->setObjectName("txt_VNo");
        txt_Remarks->setObjectName("txt_Remarks");
        txt_Amount->setObjectName("txt_Amount");
        g->addWidget(txt_VNo, 0, 0);
        g->addWidget(cmd_GO, 0, 1);
        g->addWidget(txt_Remarks, 1, 0);
        g->addWidget(txt_Amount, 2, 0);
        g->addWidget(Grid, 3, 0, 1, 2);
        // The number format is held in three places that must agree: this prefix, the LIKE pattern
        // of baseSQL, and the three characters showDocument cuts off. The pattern selects by
        // number alone, so slips of every session are in the list.
        DocumentSettings s;
        s.windowTitle = " Test Slip";
        s.caption = "Test Slip";
        s.prefix = "CS";
        s.baseSQL = " SELECT * FROM Voucher WHERE VoucherNo like  'CS-%' ";
        s.backDateRule = docrules::BackDateRule::CheckOut;
        s.printStyles = {"Slip"};
        s.lineColumns = {{"Amount", 1200}};
        // Column 0 is the amount, the one column of a line, so typing an amount already in the
        // grid counts as a repeat and gives the message below.
        s.duplicateColumn = 0;
        s.duplicateMessage = "Already Entered...";
        // Makes the remarks from a number, in the same words BeginNewDocument writes for the
        // preview. When the number saved differs from the preview, the stored remarks must name
        // the saved one.
        s.defaultRemarks = [](const QString &n) { return "Cash Receipt Slip No. " + n; };
        setDocumentSettings(s);
        setNumberBox(txt_VNo, cmd_GO);
        setLinesView(Grid);
        highlight({txt_Remarks, txt_Amount});
    }
    using DocumentWindow::addLine;

protected:
    // Fills the boxes from row 0 of the record set, then reads the lines with a query of its own.
    // It adds to lines() without emptying it, so the grid must already be empty when this runs.
    void showDocument(const Recordset &rs) override
    {
        // Drops "CS-", so that "CS-12" shows as "12", the form in which a number is also typed to
        // go to it.
        txt_VNo->setText(rs.text(0, "VoucherNo").mid(3));
        txt_Remarks->setText(rs.text(0, "Remarks"));
        // PostDetails stores two rows per amount, so reading the credit side alone gives one grid
        // line per amount: 500 and 250 are four rows and come back as two lines. The ordering by
        // detail number keeps them as entered.
        const Recordset l = connection().query("SELECT Amount FROM VoucherDetails WHERE VoucherID = ? AND DrOrCr = 'Cr' "
                                               "ORDER BY VoucherDetailID", {rs.integer(0, "VoucherID")});
        for (int r = 0; r < l.rowCount(); ++r)
            lines()->addLine({l.decimal(r, "Amount").toString()});
    }
    void BeginNewDocument(const QString &preview) override { txt_Remarks->setText("Cash Receipt Slip No. " + preview); }
    // Starts from the template's document, so what the template has set is kept, and adds the two
    // header fields of this slip. The date is the moment of the call, not the one the slip had
    // before.
    docs::Document documentOf() const override
    {
        docs::Document d = DocumentWindow::documentOf();
        d.set("VoucherDate", QDateTime::currentDateTime());
        d.set("Remarks", txt_Remarks->text());
        return d;
    }
    // Turns each grid line into a debit and a credit of the same amount, so the document balances
    // whatever was typed. It appends to d.lines: if a write is run again, d must come without the
    // lines of the failed try, or they would be stored twice.
    void PostDetails(db::Connection &, docs::Document &d) override
    {
        for (const DocumentLines::Line &l : lines()->lines()) {
            const Decimal amount = Decimal::fromVariant(l.value(0));
            d.lines << docs::Line::debit(110001, amount, {}) << docs::Line::credit(120001, amount, {});
        }
    }
    PrintSet printSet(int) const override { return {}; }
    // From here to takeBackLine the entry row is described to the template through one box. The
    // key text, the line and the empty test all read txt_Amount, and an amount of "0" is not
    // empty, since the test is on the text.
    QString entryKeyText() const override { return txt_Amount->text(); }
    DocumentLines::Line entryLine() const override { return {txt_Amount->text()}; }
    bool entryLineEmpty() const override { return txt_Amount->text().isEmpty(); }
    void clearEntryLine() override { txt_Amount->clear(); }
    // The reverse of entryLine: column 0 goes back into the box it came from, so a line taken back
    // and added again is unchanged.
    void takeBackLine(const DocumentLines::Line &l) override { txt_Amount->setText(l.value(0).toString()); }
    QWidget *entryFirstField() const override { return txt_Amount; }
    QWidget *firstField() const override { return txt_Remarks; }
};

// Whether the widget it watches has been painted.
struct PaintWatch : QObject {
    // Once true it stays true; later events do not reset it, so it can be read at any time after
    // the first paint.
    bool seen = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        seen = seen || e->type() == QEvent::Paint;
        // False lets the event go on to the widget. Returning true would swallow it, and the
        // window would not be painted at all.
        return false;
    }
};

} // namespace

// The cases share one connection pointer and the program's global settings, both set again by
// init. Statement observers hang on that connection and capture locals by reference, so a case
// that sets one removes it before those locals go and before running check queries of its own.
class TestDocumentWindow : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;

    // Slips CS-1 .. CS-n of the current session, each with its number as remarks.
    void addSlips(int n)
    {
        // The guard lives to the end of the function and so covers the whole loop of direct
        // inserts.
        const testdb::FixtureWrite fixture;
        for (int i = 1; i <= n; ++i)
            c->exec("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, Remarks) VALUES (?, ?, ?, ?)",
                    {QStringLiteral("CS-%1").arg(i), gSessionID, QDateTime::currentDateTime(), QStringLiteral("CS-%1").arg(i)});
    }

private slots:
    // Qt Test calls this before each case and each data row, so slips saved by one are not seen by
    // the next, and the back-date flag that one case turns off is on again.
    void init()
    {
        c = &testdb::fresh();
        // Needs the fresh database above. The slips inserted by hand take their session from this
        // global, so it must name the session marked current.
        gSessionID = c->scalar("SELECT SessionID FROM SessionInfo WHERE CurrentSession = 1").toInt();
        gModifyBackDateVouchers = true;
    }

    // Saves a slip whose previewed number is taken in the meantime, then edits it. It follows the
    // number, the remarks and the count of detail rows through both writes.
    void savesThroughTheStoreWithTheNumberTaken()
    {
        TestSlip w;
        testsupport::handRights(w, "ALLOWED, ADD NEW, EDIT, DELETE, PRINT");
        w.show();
        MessageAnswerer answers;
        // The position is counted from the event loop, so the check has to wait for it. An empty
        // list reads 0/0.
        QTRY_COMPARE(w.statusText(), QStringLiteral("Record:0/0"));
        w.findChild<QPushButton *>("cmd_New")->click();
        QCOMPARE(w.txt_VNo->text(), QStringLiteral("1"));
        // The number box is closed during an entry: the number shown is a preview, which the save
        // may still change.
        QVERIFY(!w.txt_VNo->isEnabled());
        // The second 500 repeats column 0 and is refused with the message, which leaves 500 + 250
        // = 750 instead of 1250.
        for (const char *amount : {"500", "250", "500"}) {
            w.txt_Amount->setText(amount);
            w.addLine();
        }
        QCOMPARE(answers.texts(), QStringList{"Already Entered..."});
        QCOMPARE(w.lines()->total(0), Decimal(750));
        // Another desk takes number 1 meanwhile.
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate) VALUES ('CS-1', ?, ?)", {gSessionID, QDateTime::currentDateTime()});
        }
        // Leaves nothing in the entry row after the refused 500, so the save concerns the two
        // accepted lines alone.
        w.txt_Amount->clear();
        // The same button begins a new entry in browse mode and saves during one. Mode 0 is
        // browsing, 1 editing, 2 a new document.
        w.findChild<QPushButton *>("cmd_New")->click();
        QCOMPARE(w.mode(), 0);
        // CS-1 now belongs to the other desk, so the slip must be stored as CS-2, and its remarks
        // must say 2 although the box was filled with the preview 1.
        const Recordset v = c->query("SELECT VoucherID, Remarks FROM Voucher WHERE VoucherNo = 'CS-2'");
        QCOMPARE(v.text(0, "Remarks"), QStringLiteral("Cash Receipt Slip No. 2"));
        // Two lines at two rows each.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {v.integer(0, "VoucherID")}).toInt(), 4);
        QCOMPARE(w.txt_VNo->text(), QStringLiteral("2"));
        QCOMPARE(w.lines()->rowCount(), 2);

        // Update through the same path: the lines are replaced.
        w.findChild<QPushButton *>("cmd_Edit")->click();
        QCOMPARE(w.mode(), 1);
        w.txt_Amount->setText("100");
        w.addLine();
        w.findChild<QPushButton *>("cmd_New")->click();
        QCOMPARE(w.mode(), 0);
        // Three amounts make six rows. Had the update left the old four in place, there would be
        // ten.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ?", {v.integer(0, "VoucherID")}).toInt(), 6);
        w.close();
    }

    // A conflict between desks undoes the whole write: the window runs its save, update or delete
    // again from the start (its own part and the store's), and nothing else: no box until the
    // outcome. One still refused after the tries says so in the program's words, the entry kept.
    // The conflict is made where the other desk meets the write: on the document's header row.
    void conflictsRunTheWholeWriteAgain_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("conflicts");
        for (const char *write : {"save", "update", "delete"}) {
            // The bracket or blank after the table name matters: without it the save and delete
            // texts would also match statements on VoucherDetails. The observer compares with
            // startsWith, so these must be the exact opening words of the header statement.
            const QString statement = QString(write) == "save" ? "INSERT INTO Voucher ("
                : QString(write) == "update"                   ? "UPDATE Voucher SET"
                                                               : "DELETE FROM Voucher ";
            QTest::newRow(qPrintable(QString(write) + ", once")) << write << statement << 1;
            // 99 is meant to exceed db::kWriteAttempts, so that no try gets through. The case
            // works out which outcome to expect by comparing the two.
            QTest::newRow(qPrintable(QString(write) + ", on every try")) << write << statement << 99;
        }
    }
    void conflictsRunTheWholeWriteAgain()
    {
        QFETCH(QString, write);
        QFETCH(QString, statement);
        QFETCH(int, conflicts);
        TestSlip w;
        w.setUserRights("ALLOWED, ADD NEW, EDIT, DELETE, PRINT");
        w.show();
        testsupport::runQueued(&w);
        MessageAnswerer answers;
        auto *save = w.findChild<QPushButton *>("cmd_New");
        save->click();
        w.txt_Amount->setText("500");
        w.addLine();
        // An update or a delete needs a stored slip, so the first entry is saved here. For an
        // update a second line of 100 is then added and left unsaved, which makes the write under
        // test the next click.
        if (write != "save") {
            save->click();
            QCOMPARE(w.mode(), 0);
            answers.clear();
            if (write == "update") {
                w.findChild<QPushButton *>("cmd_Edit")->click();
                w.txt_Amount->setText("100");
                w.addLine();
            }
        }
        // The mode just before the write: 2 for a save, 1 for an update, 0 for a delete. A refused
        // write must leave the window in it.
        const int mode = w.mode();
        answers.clear();
        int tries = 0;
        bool begun = false;
        // Throws from inside the statement call, so the window meets the conflict where a database
        // would report it.
        c->setStatementObserver([&](const QString &sql, const QVariantList &) {
            if (sql.startsWith("BEGIN")) {
                begun = true;
            } else if (begun && sql.startsWith(statement)) {
                // Lowered after the first match, so a transaction counts as one try even if it
                // touches the header again. The next BEGIN raises it.
                begun = false;
                // With one conflict the first try throws and the second passes, giving tries = 2.
                // With 99 each try throws, and the count ends at kWriteAttempts.
                if (++tries <= conflicts)
                    throw db::WriteConflict(QString::fromLatin1(db::kWriteConflictText), sql);
            }
        });
        (write == "delete" ? w.findChild<QPushButton *>("cmd_Delete") : save)->click();
        // Removed before the checks below, whose own queries run on the same connection.
        c->setStatementObserver({});
        const bool written = conflicts < db::kWriteAttempts;
        QCOMPARE(tries, written ? conflicts + 1 : db::kWriteAttempts);
        // The delete's question is asked once, before the tries.
        QStringList said;
        if (write == "delete")
            said << "Are you sure you want to Delete this Record...";
        if (!written)
            said << QString::fromLatin1(db::kWriteConflictText);
        QCOMPARE(answers.texts(), said);
        QCOMPARE(w.mode(), written ? 0 : mode);
        // Rows are counted over the whole table, as this case has a single slip: 2 for the line of
        // 500, 4 once the update adds 100, and 0 after a delete. After a refused write both counts
        // must be what they were before it.
        const int lines = c->scalar("SELECT COUNT(*) FROM VoucherDetails").toInt();
        const int documents = c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'CS-1'").toInt();
        if (write == "save")
            QCOMPARE(QList<int>({documents, lines}), written ? QList<int>({1, 2}) : QList<int>({0, 0}));
        else if (write == "update")
            QCOMPARE(QList<int>({documents, lines}), written ? QList<int>({1, 4}) : QList<int>({1, 2}));
        else
            QCOMPARE(QList<int>({documents, lines}), written ? QList<int>({0, 0}) : QList<int>({1, 2}));
        if (!written && write != "delete")
            QCOMPARE(w.lines()->rowCount(), write == "save" ? 1 : 2);   // the entry as typed, to be saved again
        // Each refused try must have rolled back its transaction; one left open would also take in
        // whatever this connection does next.
        QVERIFY(!c->inTransaction());
        w.close();
    }

    // Opening shows the newest document before anything is counted; the position text follows,
    // once the window has been painted.
    void showsTheRecordBeforeTheCounts()
    {
        addSlips(3);
        QStringList statements;
        // Set before the window is built, so that statements run while constructing and opening it
        // are recorded too.
        c->setStatementObserver([&](const QString &sql, const QVariantList &) { statements << sql; });
        TestSlip w;
        PaintWatch painted;
        // Watches the window itself. Paint events of its child boxes go to those boxes and do not
        // set the flag.
        w.installEventFilter(&painted);
        QStringList countsBeforePaint;
        testsupport::handRights(w, "ALLOWED, ADD NEW, EDIT, DELETE, PRINT");
        w.show();
        // Takes over once show() has returned: the list above then holds what opening ran, while
        // this one looks for counts that come before the first paint.
        c->setStatementObserver([&](const QString &sql, const QVariantList &) {
            if (sql.contains("COUNT(", Qt::CaseInsensitive) && !painted.seen)
                countsBeforePaint << sql;
        });
        // From here to the count check nothing runs the event loop, so these values must already
        // be in place when show() returns. A waiting macro here would let the count in and defeat
        // the case.
        QCOMPARE(w.txt_VNo->text(), QStringLiteral("3"));
        QCOMPARE(w.txt_Remarks->text(), QStringLiteral("CS-3"));
        QVERIFY(w.findChild<QPushButton *>("cmd_Previous")->isEnabled());
        QVERIFY(w.findChild<QPushButton *>("cmd_Edit")->isEnabled());
        QCOMPARE(w.statusText(), QStringLiteral("Please wait while loading Information..."));
        QVERIFY(!statements.filter("FROM VoucherDetails").isEmpty());   // the document's lines were read
        QCOMPARE(statements.filter("COUNT(", Qt::CaseInsensitive), QStringList());
        // Waiting runs the event loop, which lets the window paint and then count.
        QTRY_COMPARE(w.statusText(), QStringLiteral("Record:3/3"));
        c->setStatementObserver({});
        QVERIFY(painted.seen);
        QCOMPARE(countsBeforePaint, QStringList());
        QCOMPARE(w.navigation().FilteredCount, 3);
        QVERIFY(!w.navigation().CountsPending);
        w.close();
    }

    // Every move shows its document before anything is counted; the position text follows once
    // the event loop runs, and until then the loading text stands, never the position of the
    // document left.
    void movesShowTheRecordBeforeTheCounts_data()
    {
        QTest::addColumn<int>("from");           // the number gone to first (0: the newest)
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("shown");      // remarks of the document shown
        QTest::addColumn<QString>("status");     // once counted
        QTest::newRow("first") << 0 << "cmd_First" << "CS-1" << "Record:1/4";
        QTest::newRow("previous") << 0 << "cmd_Previous" << "CS-3" << "Record:3/4";
        QTest::newRow("next") << 2 << "cmd_Next" << "CS-3" << "Record:3/4";
        QTest::newRow("last") << 2 << "cmd_Last" << "CS-4" << "Record:4/4";
        QTest::newRow("go to number") << 0 << "go 2" << "CS-2" << "Record:2/4";
        // The four slips end at CS-4, so the saved one becomes number 5 and the last of five.
        QTest::newRow("after a save") << 0 << "save" << "Cash Receipt Slip No. 5" << "Record:5/5";
        QTest::newRow("after an update") << 2 << "update" << "CS-2" << "Record:2/4";
        // Deleting CS-2 shows the slip before it, and the total falls from four to three.
        QTest::newRow("after a delete") << 2 << "delete" << "CS-1" << "Record:1/3";
    }
    // Makes one move and splits what happened in two: the state and statements at the moment the
    // click returns, and those after the queued calls have run.
    void movesShowTheRecordBeforeTheCounts()
    {
        QFETCH(int, from);
        QFETCH(QString, move);
        QFETCH(QString, shown);
        QFETCH(QString, status);
        const QString loading = QStringLiteral("Please wait while loading Information...");
        addSlips(4);
        MessageAnswerer answers;
        TestSlip w;
        testsupport::handRights(w, "ALLOWED, ADD NEW, EDIT, DELETE, PRINT");
        w.show();
        // Goes to a number as a person does, by typing it in the number box and pressing the
        // button beside it.
        auto goTo = [&](int number) {
            w.txt_VNo->setText(QString::number(number));
            w.cmd_GO->click();
        };
        if (from > 0)
            goTo(from);
        // Lets the opening count finish first. Otherwise the loading text found later could be
        // left from opening and not come from the move.
        testsupport::runQueued(&w);
        QVERIFY(w.statusText().startsWith("Record:"));
        // The entry is prepared before the observer is set, so the list holds the statements of
        // the save or update click and not those of beginning the entry.
        if (move == "save") {
            w.findChild<QPushButton *>("cmd_New")->click();
            w.txt_Amount->setText("40");
            w.addLine();
        } else if (move == "update") {
            w.findChild<QPushButton *>("cmd_Edit")->click();      // answered Yes
        }

        QStringList statements;
        c->setStatementObserver([&](const QString &sql, const QVariantList &) { statements << sql; });
        if (move.startsWith("go "))
            goTo(move.mid(3).toInt());
        else if (move == "save" || move == "update")
            w.findChild<QPushButton *>("cmd_New")->click();
        else if (move == "delete")
            w.findChild<QPushButton *>("cmd_Delete")->click();   // answered Yes
        else
            w.findChild<QPushButton *>(move)->click();
        // A copy, because the observer goes on adding to the list. Its length marks where the
        // queued part begins.
        const QStringList beforeCounts = statements;
        const QString statusBefore = w.statusText();
        const bool buttonsBefore = w.findChild<QPushButton *>("cmd_First")->isEnabled() && w.findChild<QPushButton *>("cmd_Edit")->isEnabled();
        testsupport::runQueued(&w);
        c->setStatementObserver({});

        QCOMPARE(answers.texts().filter("Sorry"), QStringList());
        QCOMPARE(w.mode(), 0);
        QCOMPARE(w.txt_Remarks->text(), shown);
        QCOMPARE(statusBefore, loading);
        QVERIFY(buttonsBefore);
        // No count from the last write on (a delete's guard counts what refers to the document before).
        qsizetype read = 0;
        // Leaves read just past the last write, or at 0 when the move wrote nothing, in which case
        // every statement up to the click's return is checked for counts.
        for (qsizetype i = 0; i < beforeCounts.size(); ++i)
            if (QRegularExpression("^\\s*(WITH\\s+\\w+\\s+AS\\s*\\(\\s*)?(INSERT|UPDATE|DELETE)\\b", QRegularExpression::CaseInsensitiveOption)
                    .match(beforeCounts.at(i)).hasMatch())   // a WITH that writes (the numbering statement) is a write
                read = i + 1;
        QCOMPARE(beforeCounts.mid(read).filter("COUNT(", Qt::CaseInsensitive), QStringList());
        // The other half of the rule: the count must really have run afterwards, or a window that
        // never counted would pass the check above.
        QCOMPARE(statements.mid(beforeCounts.size()).filter("RecCount").isEmpty(), false);
        QCOMPARE(w.statusText(), status);
        QVERIFY(!w.navigation().CountsPending);
        w.close();
    }

    // Quick moves leave one count, for the document the window ends on: the position of a document
    // already left is never counted nor shown.
    void quickMovesCountOnceWhereTheWindowStands()
    {
        addSlips(4);
        TestSlip w;
        testsupport::handRights(w, "ALLOWED, ADD NEW, EDIT, DELETE, PRINT");
        w.show();
        testsupport::runQueued(&w);
        QCOMPARE(w.statusText(), QStringLiteral("Record:4/4"));
        QList<QVariantList> countBinds;
        // Keeps the bound values and not the text, since the values tell which document a count
        // was made for.
        c->setStatementObserver([&](const QString &sql, const QVariantList &params) {
            if (sql.contains("RecCount"))
                countBinds << params;
        });
        // From CS-4 the clicks go to CS-1, CS-2 and CS-3 without the event loop running between
        // them, so a count asked for by an earlier move is still waiting when the next one comes.
        for (const char *b : {"cmd_First", "cmd_Next", "cmd_Next"}) {
            w.findChild<QPushButton *>(b)->click();
            QCOMPARE(w.statusText(), QStringLiteral("Please wait while loading Information..."));
        }
        QCOMPARE(w.txt_Remarks->text(), QStringLiteral("CS-3"));
        QCOMPARE(countBinds.size(), 0);
        testsupport::runQueued(&w);
        c->setStatementObserver({});
        QCOMPARE(w.statusText(), QStringLiteral("Record:3/4"));
        // One count: the rank bound to the document shown, and nothing counted twice.
        const qint64 shown = c->scalar("SELECT VoucherID FROM Voucher WHERE VoucherNo = 'CS-3'").toLongLong();
        QCOMPARE(countBinds.count(QVariantList{}), 1);          // the rows of the list
        QCOMPARE(countBinds.count(QVariantList{shown}), 1);     // the rank of the document shown
        // The two together make up "3/4". Had each of the three moves been counted, there would be
        // more.
        QCOMPARE(countBinds.size(), 2);
        w.close();
    }

    // An entry is dated within its session: an edited document of an earlier session within that
    // session's days as its row holds them, a new document within the current session's.
    void entryDatesKeepToTheDocumentsOwnSession()
    {
        const QDate first(2025, 1, 1), last(2025, 12, 31);
        // Added as not current, so gSessionID still names the other session. The returned number
        // ties the slip below to this one.
        const qint32 earlier = testdb::asFixture([&] { return qint32(c->insertReturning("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession, SessionFrom, SessionTo) "
                                                                                        "VALUES (9, 'Earlier', 0, ?, ?)",
                                                                                        {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0))}, "SessionID")); });
        // Set by hand to a year that shares no day with the earlier session, so the checks can
        // tell which of the two the window used.
        gSessionFrom = QDate(2026, 1, 1);
        gSessionTo = QDate(2026, 12, 31);
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate) VALUES ('CS-1', ?, ?)", {earlier, QDateTime(QDate(2025, 6, 1), QTime(9, 0))});
        }
        TestSlip w;
        w.setUserRights("ALLOWED, ADD NEW, EDIT");
        w.show();
        MessageAnswerer answers;
        QTRY_COMPARE(w.statusText(), QStringLiteral("Record:1/1"));
        w.findChild<QPushButton *>("cmd_Edit")->click();
        QCOMPARE(w.mode(), 1);
        QCOMPARE(w.entrySessionDays().first, first);
        QCOMPARE(w.entrySessionDays().last, last);
        // During an entry this button ends the entry and leaves the window open, as the new entry
        // begun next shows.
        w.findChild<QPushButton *>("cmd_Close")->click();
        QCOMPARE(w.mode(), 0);
        w.findChild<QPushButton *>("cmd_New")->click();
        QCOMPARE(w.mode(), 2);
        QCOMPARE(w.entrySessionDays().first, gSessionFrom);
        QCOMPARE(w.entrySessionDays().last, gSessionTo);
        gSessionTo = QDate();
    }

    // Another current session loaded on this desk: a browsing window loads again as when opened;
    // an open entry is kept, and the window loads again once it ends.
    void loadsAgainWhenTheCurrentSessionChanges()
    {
        addSlips(1);
        TestSlip w;
        w.setUserRights("ALLOWED, ADD NEW, EDIT");
        w.show();
        MessageAnswerer answers;
        QTRY_COMPARE(w.txt_VNo->text(), QStringLiteral("1"));
        const qint32 next = testsupport::addSession(2, QStringLiteral("Next"), false);
        int saved = 1;
        // Stores one more slip under the session still current, then makes the given session
        // current and loads the configuration. The extra slip is what makes a reload visible:
        // FilteredCount rises by one only if the window reads its list again.
        auto changeTo = [&](qint32 session) {
            // Each time another desk has saved one more slip.
            {
                const testdb::FixtureWrite fixture;
                c->exec("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate) VALUES (?, ?, ?)",
                        {QStringLiteral("CS-%1").arg(++saved), gSessionID, QDateTime::currentDateTime()});
                // One statement sets the chosen session and clears the others, so there is no
                // moment with two current sessions or none.
                c->exec("UPDATE SessionInfo SET CurrentSession = CASE WHEN SessionID = ? THEN 1 ELSE 0 END", {session});
            }
            LoadConfiguration();
            QCOMPARE(gSessionID, session);
        };
        // Kept before the first change, because LoadConfiguration overwrites the global.
        const qint32 first = gSessionID;
        // The opening count must have arrived, so that the later rise to 2 is known to come from
        // the reload.
        QTRY_COMPARE(w.navigation().FilteredCount, qint64(1));
        changeTo(next);
        QTRY_COMPARE(w.navigation().FilteredCount, qint64(2));
        w.findChild<QPushButton *>("cmd_Edit")->click();
        QCOMPARE(w.mode(), 1);
        changeTo(first);
        QCOMPARE(w.mode(), 1);
        // Three slips are stored by now, but the open edit holds the reload back, so the window
        // still reports 2. The third appears once the entry has ended.
        QCOMPARE(w.navigation().FilteredCount, qint64(2));
        w.findChild<QPushButton *>("cmd_Close")->click();
        QCOMPARE(w.mode(), 0);
        QTRY_COMPARE(w.navigation().FilteredCount, qint64(3));
    }

    void backDateLockOfTheCheckOutKind()
    {
        const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
        {
            const testdb::FixtureWrite fixture;
            // ReadOnly is 0, so yesterday's date is the one thing that can lock the slip here.
            c->exec("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, ReadOnly) VALUES ('CS-1', ?, ?, 0)", {gSessionID, yesterday});
        }
        // A new window is opened for each value, so the buttons are worked out afresh from the
        // flag.
        for (bool flag : {true, false}) {
            gModifyBackDateVouchers = flag;
            TestSlip w;
            testsupport::handRights(w, "ALLOWED, EDIT, DELETE");
            w.show();
            QCOMPARE(w.findChild<QPushButton *>("cmd_Edit")->isEnabled(), flag);
            QCOMPARE(w.findChild<QPushButton *>("cmd_Delete")->isEnabled(), flag);
        }
        {
            const testdb::FixtureWrite fixture;
            // The flag is still false from the last pass, so the slip is moved to today: that
            // leaves ReadOnly as the reason the Edit button is closed.
            c->exec("UPDATE Voucher SET ReadOnly = 1, VoucherDate = ?", {QDateTime::currentDateTime()});
        }
        TestSlip w;
        testsupport::handRights(w, "ALLOWED, EDIT, DELETE");
        w.show();
        QVERIFY(!w.findChild<QPushButton *>("cmd_Edit")->isEnabled());
    }

    void focusColours()
    {
        TestSlip w;
        testsupport::handRights(w, "ALLOWED, ADD NEW");
        w.show();
        // A widget gets the keyboard focus, and with it the focus events the colours follow, only
        // while its window is active.
        QApplication::setActiveWindow(&w);
        w.findChild<QPushButton *>("cmd_New")->click();
        // Some text is needed to see that entering the box selects its content.
        w.txt_Amount->setText("12");
        w.txt_Amount->setFocus();
        QTRY_VERIFY(w.txt_Amount->styleSheet().contains("rgb(255, 255, 192)"));
        QTRY_COMPARE(w.txt_Amount->selectedText(), QStringLiteral("12"));
        w.txt_Remarks->setFocus();
        // Leaving the box must change its colour from the focus yellow to green, and not merely
        // remove the yellow.
        QTRY_VERIFY(w.txt_Amount->styleSheet().contains("rgb(192, 255, 192)"));
    }
};

MARLO_DB_TEST_MAIN(TestDocumentWindow)
#include "tst_documentwindow.moc"

/*
 * Saves, updates and removes ledger documents through DocumentStore on a real database, then reads
 * the tables with plain SQL to see what is stored. Before a test runs, init() takes a fresh
 * database and leaves its connection in `c`, which the helpers and the stores share. Store writes
 * go through testdb::asPress, or through a WritePass and a Transaction where the test itself
 * decides about the commit; setup SQL written past the store stands under a FixtureWrite. The same
 * program has a second role: started with --save-worker it runs saveWorker as another desk, so
 * that several processes compete for numbers in one database. main() chooses the role before any
 * test is set up.
 */
#include "accountsdb.h"
#include "documentrules.h"
#include "documents.h"
#include "records.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QTest>
#include <cstdio>

using docs::Document;
using docs::DocumentStore;
using docs::Line;

namespace {

// Several raw statements below write this session as a plain 1, so they must change together with
// it.
const qint32 Session = 1;
// Differs from the session number and from the editor's login 9 in updateReplacesLinesAndStamps,
// so a value stored in the wrong column shows.
const qint32 Login = 7;

// Builds a balanced payment: the debit on 120001 comes first and the credit on 110001 second, both
// of `amount`. Tests rely on that order when they read row 0 as the debit and row 1 as the credit,
// and on 1 March 2024 when they ask for balances.
Document cashPayment(const QString &remarks, Decimal amount)
{
    Document d;
    d.prefix = QStringLiteral("CP");
    d.set(QStringLiteral("VoucherDate"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    d.set(QStringLiteral("Remarks"), remarks);
    d.lines << Line::debit(120001, amount, QStringLiteral("paid out")) << Line::credit(110001, amount, QStringLiteral("cash"));
    return d;
}

// A cash payment whose header names `party`.
Document partyPayment(qint64 party)
{
    // The lines stand on 120001 and 110001. A party of 120001 is therefore also the account of a
    // line, while 110002 is on no line; the read and lock tests below depend on that difference.
    Document d = cashPayment(QStringLiteral("party"), Decimal(5));
    d.set(QStringLiteral("BankAccountID"), party);
    return d;
}

// Another workstation: saves `count` cash payments in a loop and prints their numbers; with
// "delete", after each save it deletes the newest payment there is and prints "deleted" and its number.
int saveWorker(const QStringList &args)
{
    // The arguments are taken by position and must keep the order in which
    // severalWorkstationsNeverShareANumber passes them: driver, file or database, host, port,
    // user, count, mode. A missing one reads as an empty text, which makes the port or the count
    // 0.
    db::Settings s;
    s.driver = args.value(0);
    // One argument fills both the file and the database name, because the caller sends whichever
    // of the two its engine uses.
    s.file = args.value(1);
    s.database = args.value(1);
    s.host = args.value(2);
    s.port = args.value(3).toInt();
    s.user = args.value(4);
    // The password comes through the environment the parent process sets up, not with the other
    // arguments.
    s.password = qEnvironmentVariable("MARLO_WORKER_PASSWORD");
    const int count = args.value(5).toInt();
    const bool deletes = args.value(6) == QLatin1String("delete");
    testdb::guardAsTheProgram();
    try {
        // Connection and store last for the whole loop, as for one desk that stays logged on. Both
        // are gone before the function returns, also when an error ends the loop early.
        std::unique_ptr<db::Connection> c(db::Connection::open(s));
        DocumentStore store(*c, Session, Login);
        // The amounts run 1, 2, ... `count`, so a worker pays out count * (count + 1) / 2 in all,
        // 820 for 40 saves. The parent's expected balance is built on this sum.
        for (int i = 0; i < count; ++i) {
            // The other desk's Save, then its Delete, each as its press makes it.
            const docs::Saved saved = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("worker"), Decimal(i + 1))); });
            // One number to a line is the format the parent reads back; a line starting with
            // "deleted " is counted there instead of being taken as a saved number.
            std::printf("%s\n", qPrintable(saved.voucherNo));
            if (!deletes)
                continue;
            // The newest payment is looked up by its serial across all desks, so it may well be
            // one that another worker has just saved. The lookup and the removal are separate
            // steps, and other desks can save or delete between them.
            const Recordset newest = c->query(QStringLiteral("SELECT VoucherID, VoucherNo FROM Voucher WHERE SessionID = ? AND VoucherKind = 'CP' "
                                                             "ORDER BY VoucherSerial DESC LIMIT 1"),
                                              {Session});
            testdb::asPress([&] { return store.remove(newest.integer(0, QStringLiteral("VoucherID"))); });
            std::printf("deleted %s\n", qPrintable(newest.text(0, QStringLiteral("VoucherNo"))));
        }
    } catch (const db::Error &e) {
        // The parent shows this text as the failure message when the exit code is not 0.
        std::fprintf(stderr, "worker failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

} // namespace

// The document store: save, update and delete on both engines.
class TestDocuments : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    // Runs on the connection under test, so inside an open transaction it would also count rows
    // not yet committed.
    int count(const QString &sql, const QVariantList &p = {}) { return c->scalar(sql, p).toInt(); }
    // Rows come in the order of their VoucherDetailID. The tests take row 0 to be the document's
    // first line, row 1 its second, and so on.
    Recordset lines(qint64 id)
    {
        return c->query(QStringLiteral("SELECT AccountNo, Amount, DrOrCr, Remarks, ItemID, Qty, Rate FROM VoucherDetails "
                                       "WHERE VoucherID = ? ORDER BY VoucherDetailID"), {id});
    }
    // Makes the database itself refuse a line with this remark, so that a write breaks off in the
    // middle of the store's work and not in a check beforehand. The remark is pasted into the SQL
    // as it is and must contain no quote. The trigger is not dropped here: it stays in force for
    // the rest of the test.
    void failOnRemark(const QString &remark)
    {
        if (c->isSQLite()) {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("CREATE TRIGGER fail_line BEFORE INSERT ON VoucherDetails WHEN NEW.Remarks = '%1' "
                                   "BEGIN SELECT RAISE(ABORT, 'line refused'); END").arg(remark));
        } else {
            const testdb::FixtureWrite fixture;
            // PostgreSQL needs the function before the trigger that names it. RETURN NEW lets the
            // other lines through: a BEFORE trigger that returned null would silently drop the
            // row.
            c->exec(QStringLiteral("CREATE FUNCTION fail_line() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "IF NEW.Remarks = '%1' THEN RAISE EXCEPTION 'line refused'; END IF; RETURN NEW; END $$").arg(remark));
            c->exec(QStringLiteral("CREATE TRIGGER fail_line BEFORE INSERT ON VoucherDetails FOR EACH ROW EXECUTE FUNCTION fail_line()"));
        }
    }

private slots:
    // Qt Test calls this before each test function, and again before each data row of one, so no
    // row sees the documents or triggers of another.
    void init()
    {
        // The connection belongs to testdb; this class just points to it and must not delete it.
        c = &testdb::fresh();
        // The store writes lines only on accounts that stand.
        testsupport::addAccount(110002, QStringLiteral("Bank"), 110000);
        // 110001 and 120001, which cashPayment posts to, are not added here and so have to be in
        // the fresh database already.
        testsupport::addAccount(120002, QStringLiteral("Debtors"));
        testsupport::addAccount({.no = 400001, .title = "Sales", .parent = 400000, .type = "REVENUES"});
    }

    // A new number is one more than the highest stored for the same prefix and the same session.
    void saveWritesHeaderLinesAndNumber()
    {
        {
            const testdb::FixtureWrite fixture;
            // As texts CP-2 sorts after CP-10 and would lead to 3; compared as numbers the highest
            // is 10, which gives 11. CP-50 belongs to session 2 and CR-70 to another prefix, so
            // neither may count.
            c->exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID) VALUES ('CP-10', 1), ('CP-2', 1), ('CP-50', 2), ('CR-70', 1)"));
        }
        DocumentStore store(*c, Session, Login);
        // The apostrophes would end a text pasted into the SQL, so this also shows that remarks
        // reach the table unchanged.
        const docs::Saved s = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("O'Brien's rent"), Decimal(2500))); });
        QCOMPARE(s.number, QStringLiteral("11"));
        QCOMPARE(s.voucherNo, QStringLiteral("CP-11"));
        const Recordset h = c->query(QStringLiteral("SELECT VoucherNo, SessionID, LoginID, Remarks, ModifyID, ModifyDateTime "
                                                    "FROM Voucher WHERE VoucherID = ?"), {s.voucherId});
        QCOMPARE(h.text(0, "VoucherNo"), QStringLiteral("CP-11"));
        QCOMPARE(h.integer(0, "SessionID"), qint64(Session));
        QCOMPARE(h.integer(0, "LoginID"), qint64(Login));
        QCOMPARE(h.text(0, "Remarks"), QStringLiteral("O'Brien's rent"));
        // A save leaves the modify columns null; they are filled by an update, as
        // updateReplacesLinesAndStamps shows.
        QVERIFY(h.isNull(0, "ModifyID") && h.isNull(0, "ModifyDateTime"));
        const Recordset l = lines(s.voucherId);
        QCOMPARE(l.rowCount(), 2);
        QCOMPARE(l.text(0, "DrOrCr"), QStringLiteral("Dr"));
        QCOMPARE(l.text(1, "DrOrCr"), QStringLiteral("Cr"));
        // The credit is stored as a positive amount too: DrOrCr alone tells the side.
        QCOMPARE(l.decimal(1, "Amount").toString(), QStringLiteral("2500"));
        // A line without an item stores null here, not 0.
        QVERIFY(l.isNull(0, "ItemID") && l.isNull(0, "Qty") && l.isNull(0, "Rate"));
        QVERIFY(!c->inTransaction());
    }

    void numberedHeaderAndStoreOwnColumns()
    {
        DocumentStore store(*c, Session, Login);
        Document d;
        d.prefix = QStringLiteral("SR");
        d.set(QStringLiteral("VoucherDate"), QDate(2024, 3, 1));
        // `numbered` is handed the bare number without its prefix, so the first return gives
        // "SR.No. 1" and not "SR.No. SR-1".
        d.numbered = [](Document &doc, const QString &n) { doc.set(QStringLiteral("Remarks"), QStringLiteral("SR.No. ") + n); };
        // The two signed amounts cancel out, -300 and 300, and the first agrees with its quantity
        // and rate, 2 * 150. Without that balance the save would be refused.
        d.lines << Line::posting(400001, Decimal(-300), QStringLiteral("return"), 5, Decimal(2), Decimal(150))
                << Line::posting(120001, Decimal(300), QStringLiteral("return"));
        const docs::Saved s = testdb::asPress([&] { return store.save(d); });
        QCOMPARE(c->scalar(QStringLiteral("SELECT Remarks FROM Voucher WHERE VoucherID = ?"), {s.voucherId}).toString(),
                 QStringLiteral("SR.No. 1"));
        // The number, session and logins are the store's: a window cannot set them.
        Document bad = cashPayment(QStringLiteral("x"), Decimal(1));
        bad.set(QStringLiteral("VoucherNo"), QStringLiteral("CP-999"));
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return store.save(bad); }));
        Document injected = cashPayment(QStringLiteral("x"), Decimal(1));
        // Pasted into a statement, this name would set two columns, the second of them the number.
        // The store has to refuse it as a column name, although the value is harmless.
        injected.set(QStringLiteral("Remarks = 'x', VoucherNo"), QStringLiteral("y"));
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return store.save(injected); }));
        // Both refused payments must leave no header behind. The return saved above is numbered
        // SR-1 and falls outside the pattern.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CP-%'")), 0);
    }

    void collisionRetriesWithNextNumber()
    {
        // A writer that ignored the numbering lock took the number in the meantime: the unique
        // index refuses the second one and the save goes again with the next number.
        if (!c->isSQLite())
            QSKIP("PostgreSQL takes the number in the statement before the commit; only another desk can collide there");
        DocumentStore store(*c, Session, Login);
        Document d = cashPayment(QStringLiteral("mine"), Decimal(10));
        // Counts how often the store asks for the texts of a number. One save can call `numbered`
        // more than once, so a callback should set its texts afresh and not append to what an
        // earlier call left.
        int calls = 0;
        d.numbered = [&](Document &, const QString &n) {
            // On the first call the number is 1, and the row put in here takes CP-1 before the
            // store can use it. The second call gets 2 and leaves it alone, so the save ends as
            // CP-2.
            if (++calls == 1)
                c->exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, Remarks) VALUES (?, ?, 'other')"),
                        {QStringLiteral("CP-") + n, Session});
        };
        const docs::Saved s = testdb::asPress([&] { return store.save(d); });
        QCOMPARE(calls, 2);
        QCOMPARE(s.voucherNo, QStringLiteral("CP-2"));
        QCOMPARE(lines(s.voucherId).rowCount(), 2);
        // Counted over the whole table: the refused attempt must not leave its two lines behind.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 2);
    }

    void numbersTakenElsewhereAreSkipped()
    {
        // The store may not go on from the last number it gave out itself. After its own CP-1, two
        // rows arrive that it knows nothing about, so its next number has to come from the table:
        // 4, not 2.
        DocumentStore store(*c, Session, Login);
        QCOMPARE(testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("x"), Decimal(5))); }).voucherNo, QStringLiteral("CP-1"));
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID) VALUES ('CP-2', 1), ('CP-3', 1)"));
        }
        QCOMPARE(testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("x"), Decimal(5))); }).voucherNo, QStringLiteral("CP-4"));
    }

    // Numbering may do more with the number than write it; the stored texts are what it makes of
    // the number taken, whatever stood in for it while the document was written.
    void numberedTextsAreThoseOfTheNumberTaken()
    {
        DocumentStore store(*c, Session, Login);
        testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("first"), Decimal(5))); });
        Document d = cashPayment(QStringLiteral("x"), Decimal(7));
        d.set(QStringLiteral("CustomerName"), QStringLiteral("walk-in"));
        d.numbered = [](Document &doc, const QString &n) {
            doc.set(QStringLiteral("Remarks"), QStringLiteral("CP.No. ") + n);
            // The real number 2 has one digit and gives "near 2"; "far" would mean the choice was
            // made on a text of more than four characters.
            doc.set(QStringLiteral("RefVNo"), n.size() > 4 ? QStringLiteral("far") : QStringLiteral("near ") + n);
            // For number 2 this must read "twice 4", a text in which the number itself no longer
            // occurs.
            doc.lines[0].remarks = QStringLiteral("twice %1").arg(n.toLongLong() * 2);
            doc.lines[1].remarks = QString(196, QLatin1Char('x')) + n;
            doc.lines[1].remarks.truncate(198);
        };
        const docs::Saved s = testdb::asPress([&] { return store.save(d); });
        QCOMPARE(s.voucherNo, QStringLiteral("CP-2"));
        const Recordset h = c->query(QStringLiteral("SELECT VoucherNo, Remarks, RefVNo, CustomerName FROM Voucher WHERE VoucherID = ?"),
                                     {s.voucherId});
        QCOMPARE(h.text(0, "VoucherNo"), QStringLiteral("CP-2"));
        QCOMPARE(h.text(0, "Remarks"), QStringLiteral("CP.No. 2"));
        QCOMPARE(h.text(0, "RefVNo"), QStringLiteral("near 2"));
        // A header value that the callback does not touch must come through the numbering
        // unchanged.
        QCOMPARE(h.text(0, "CustomerName"), QStringLiteral("walk-in"));
        const Recordset l = lines(s.voucherId);
        QCOMPARE(l.text(0, "Remarks"), QStringLiteral("twice 4"));
        QCOMPARE(l.text(1, "Remarks"), QString(196, QLatin1Char('x')) + QStringLiteral("2"));
        QCOMPARE(l.decimal(0, "Amount").toString(), QStringLiteral("7"));
        // One save takes one number, however often its texts were made: 2 was stored, so 3 is
        // next.
        QCOMPARE(NextVoucherNo(*c, QStringLiteral("CP"), Session), QStringLiteral("3"));
    }

    // A save rolled back with its caller's transaction leaves no number behind.
    void rolledBackSaveLeavesNoNumber()
    {
        DocumentStore store(*c, Session, Login);
        testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("first"), Decimal(5))); });
        {
            const db::WritePass press;     // a save inside its caller's transaction, as a window's press makes it
            // The block ends without a commit, so leaving it undoes the save. asPress is not used
            // here because the test needs the transaction in its own hands.
            db::Transaction t(*c);
            QCOMPARE(store.save(cashPayment(QStringLiteral("undone"), Decimal(5))).voucherNo, QStringLiteral("CP-2"));
        }
        // CP-2 is given out a second time. A database sequence would not do for this, since it
        // does not step back when a transaction is rolled back.
        QCOMPARE(testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("again"), Decimal(5))); }).voucherNo, QStringLiteral("CP-2"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE Remarks = 'undone'")), 0);
    }

    void failedSaveLeavesNothing()
    {
        failOnRemark(QStringLiteral("boom"));
        DocumentStore store(*c, Session, Login);
        Document d = cashPayment(QStringLiteral("x"), Decimal(5));
        // The extra pair balances, 1 against 1, so the failure comes from the trigger and not from
        // the balance check. The refused line is the third of four, with good lines before and
        // after it.
        d.lines << Line::debit(120001, Decimal(1), QStringLiteral("boom")) << Line::credit(110001, Decimal(1), QStringLiteral("pair"));
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return store.save(d); }));
        QVERIFY(!c->inTransaction());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 0);
        // The connection is usable again and numbering goes on at 1.
        QCOMPARE(testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("ok"), Decimal(5))); }).voucherNo, QStringLiteral("CP-1"));
    }

    // The next number follows from the highest one still stored, so a gap below it is not filled,
    // while removing the highest makes its number free.
    void deletedLastNumberComesBack()
    {
        DocumentStore store(*c, Session, Login);
        QList<docs::Saved> saved;
        for (int i = 0; i < 3; ++i)
            saved << testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("x"), Decimal(5))); });
        // CP-1 and CP-3 remain after this, and the next save gets 4.
        testdb::asPress([&] { return store.remove(saved.at(1).voucherId); });   // a number below the highest stays a gap
        QCOMPARE(testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("x"), Decimal(5))); }).voucherNo, QStringLiteral("CP-4"));
        // CP-1 and CP-4 remain, so the save that follows gets 5.
        testdb::asPress([&] { return store.remove(saved.at(2).voucherId); });
        const docs::Saved last = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("x"), Decimal(5))); });
        QCOMPARE(last.voucherNo, QStringLiteral("CP-5"));
        testdb::asPress([&] { return store.remove(last.voucherId); });          // the highest number is free again
        QCOMPARE(testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("x"), Decimal(5))); }).voucherNo, QStringLiteral("CP-5"));
        // A number with a stray text after the prefix does not stop numbering.
        {
            const testdb::FixtureWrite fixture;
            // "77x" is no number and "CPX99" lacks the dash after the prefix. Neither counts, and
            // CP-5 remains the highest.
            c->exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID) VALUES ('CP-77x', 1), ('CPX99', 1)"));
        }
        QCOMPARE(NextVoucherNo(*c, QStringLiteral("CP"), Session), QStringLiteral("6"));
    }

    // Whatever path writes the lines, the store checks what is stored just before the commit.
    void unbalancedDocumentIsRefused_data()
    {
        // `path` chooses the branch in the test that spoils the document and `message` is the
        // exact text of the refusal. A new row needs a branch of the same name there.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // The payment's own lines are 100 on both sides, and one more cent of debit makes 100.01
        // against 100.00. Three paths lead to these same sums and so share the text.
        const QString cent = QStringLiteral("The document does not balance: debits 100.01, credits 100.00.");
        QTest::newRow("document lines") << "lines" << cent;
        QTest::newRow("AddVoucherDetail in alsoWrite") << "AddVoucherDetail" << cent;
        QTest::newRow("statement in alsoWrite") << "insert" << cent;
        QTest::newRow("line changed in alsoWrite") << "update"
                                                   << QStringLiteral("The document does not balance: debits 100.00, credits 99.00.");
        QTest::newRow("negative amount") << "negative"
                                         << QStringLiteral("A ledger line of the document is neither a debit nor a credit of a positive amount.");
        QTest::newRow("line for another document") << "other"
                                                   << QStringLiteral("A ledger line is written only with its document, through the document store.");
    }
    void unbalancedDocumentIsRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        DocumentStore store(*c, Session, Login);
        const docs::Saved kept = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("kept"), Decimal(100))); });
        // Balanced as it stands; the path under test adds the fault, either as a line of the
        // document or from alsoWrite.
        Document d = cashPayment(QStringLiteral("short"), Decimal(100));
        // Made from a text because 0.01 has no exact value as a binary floating-point number, and
        // the check has to notice a difference of exactly one cent.
        const Decimal oneCent = Decimal::leading(QStringLiteral("0.01"));
        if (path == "lines")
            d.lines << Line::debit(120001, oneCent, QStringLiteral("a cent more"));
        // Runs within the save and also within the update further down, with the id of the
        // document being written. In the update that is the id of `kept`.
        d.alsoWrite = [&](db::Connection &conn, qint64 id) {
            // AddVoucherDetail takes a signed amount in which a negative one is a debit: -0.01
            // raises the debits to 100.01.
            if (path == "AddVoucherDetail")
                AddVoucherDetail(conn, id, 120001, -oneCent, QStringLiteral("a cent more"));
            else if (path == "insert")
                conn.exec(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr) VALUES (?, 120001, 0.01, 'Dr')"), {id});
            else if (path == "update")
                conn.exec(QStringLiteral("UPDATE VoucherDetails SET Amount = 99 WHERE VoucherID = ? AND DrOrCr = 'Cr'"), {id});
            else if (path == "negative")
                conn.exec(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr) VALUES (?, 120001, -5, 'Cr')"), {id});
            else if (path == "other")
                AddVoucherDetail(conn, id + 1, 120001, Decimal(-5), QStringLiteral("into another"));
        };
        // Caught by hand instead of with QVERIFY_THROWS_EXCEPTION, because the text of the error
        // is compared as well.
        try {
            testdb::asPress([&] { return store.save(d); });
            QFAIL("an unbalanced document was saved");
        } catch (const db::Error &e) {
            QCOMPARE(e.message(), message);
        }
        try {
            // The same document goes over a stored one of the same amount, so the sums and
            // therefore the message are the same as for the save.
            testdb::asPress([&] { return store.update(kept.voucherId, d); });
            QFAIL("an update made a document unbalanced");
        } catch (const db::Error &e) {
            QCOMPARE(e.message(), message);
        }
        // A refusal must roll back fully: no transaction stays open, and the kept document has its
        // old header, its two lines and its amount.
        QVERIFY(!c->inTransaction());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 2);
        QCOMPARE(c->scalar(QStringLiteral("SELECT Remarks FROM Voucher WHERE VoucherID = ?"), {kept.voucherId}).toString(),
                 QStringLiteral("kept"));
        QCOMPARE(lines(kept.voucherId).decimal(0, "Amount").toString(), QStringLiteral("100"));
    }

    // A line outside any document the store is writing, even one that balances another, is refused.
    void lineOutsideTheStoreIsRefused()
    {
        DocumentStore store(*c, Session, Login);
        const docs::Saved kept = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("kept"), Decimal(100))); });
        // This debit of 5 and the credit of 5 in the next statement would balance each other. Each
        // is refused by itself, since the rule is about who writes the line and not about the sum.
        QVERIFY_THROWS_EXCEPTION(db::Error, AddVoucherDetail(*c, kept.voucherId, 120001, Decimal(-5), QStringLiteral("loose")));
        QVERIFY_THROWS_EXCEPTION(db::Error, docs::addLine(*c, kept.voucherId, Line::credit(110001, Decimal(5), QStringLiteral("loose"))));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 2);
    }

    // Lines added in alsoWrite that balance are kept with the document's own.
    void linesOfAlsoWriteAreKept()
    {
        DocumentStore store(*c, Session, Login);
        Document d = cashPayment(QStringLiteral("with more"), Decimal(100));
        d.alsoWrite = [](db::Connection &conn, qint64 id) {
            // Debit 40 and credit 40, which brings both sides to 140. The balance check has to
            // look at all four stored lines, not just at the two the document carried.
            AddVoucherDetail(conn, id, 120001, Decimal(-40), QStringLiteral("service"));
            AddVoucherDetail(conn, id, 110001, Decimal(40), QStringLiteral("service cash"));
        };
        const docs::Saved s = testdb::asPress([&] { return store.save(d); });
        QCOMPARE(lines(s.voucherId).rowCount(), 4);
    }

    void updateReplacesLinesAndStamps()
    {
        DocumentStore creator(*c, Session, Login);
        const docs::Saved s = testdb::asPress([&] { return creator.save(cashPayment(QStringLiteral("first"), Decimal(100))); });
        // The second store stands for another user in the same session; its login 9 must appear as
        // the modifier and leave the creator's 7 alone.
        DocumentStore editor(*c, Session, 9);
        Document d = cashPayment(QStringLiteral("second"), Decimal(250));
        // A line of amount zero is accepted and kept as a third row, unlike the negative amount
        // refused in unbalancedDocumentIsRefused. It changes neither sum, so the document stays at
        // 250 on both sides.
        d.lines << Line::debit(120001, Decimal(0), QStringLiteral("third line"));
        // Two seconds of room on either side, so that the comparison does not depend on fractions
        // of a second in the stored time.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        testdb::asPress([&] { return editor.update(s.voucherId, d); });
        const Recordset h = c->query(QStringLiteral("SELECT VoucherNo, LoginID, ModifyID, ModifyDateTime, ModifyHostName, Remarks "
                                                    "FROM Voucher WHERE VoucherID = ?"), {s.voucherId});
        // An update keeps the number and the first login; the modify columns and the document's
        // own values are what changes.
        QCOMPARE(h.text(0, "VoucherNo"), QStringLiteral("CP-1"));
        QCOMPARE(h.integer(0, "LoginID"), qint64(Login));
        QCOMPARE(h.integer(0, "ModifyID"), qint64(9));
        QCOMPARE(h.text(0, "Remarks"), QStringLiteral("second"));
        QCOMPARE(h.text(0, "ModifyHostName"), QSysInfo::machineHostName());
        QVERIFY(h.dateTime(0, "ModifyDateTime") >= before);
        QVERIFY(h.dateTime(0, "ModifyDateTime") <= QDateTime::currentDateTime().addSecs(2));
        const Recordset l = lines(s.voucherId);
        QCOMPARE(l.rowCount(), 3);
        QCOMPARE(l.decimal(0, "Amount").toString(), QStringLiteral("250"));
        // Counted without a document id, so old lines left anywhere in the table would show: 3,
        // not 5.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 3);
    }

    void updateFailingHalfwayKeepsOldDocument()
    {
        DocumentStore store(*c, Session, Login);
        const docs::Saved s = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("old"), Decimal(100))); });
        failOnRemark(QStringLiteral("boom"));
        Document d = cashPayment(QStringLiteral("new"), Decimal(999));
        d.lines << Line::debit(120001, Decimal(1), QStringLiteral("boom"))   // the third line fails
                << Line::credit(110001, Decimal(1), QStringLiteral("pair"));
        // An update replaces lines that already exist, so breaking off halfway could lose them.
        // The old header, without a modify stamp, and both old lines have to be back afterwards.
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return store.update(s.voucherId, d); }));
        QVERIFY(!c->inTransaction());
        const Recordset h = c->query(QStringLiteral("SELECT Remarks, ModifyID FROM Voucher WHERE VoucherID = ?"), {s.voucherId});
        QCOMPARE(h.text(0, "Remarks"), QStringLiteral("old"));
        QVERIFY(h.isNull(0, "ModifyID"));
        const Recordset l = lines(s.voucherId);
        QCOMPARE(l.rowCount(), 2);
        QCOMPARE(l.decimal(0, "Amount").toString(), QStringLiteral("100"));
        QCOMPARE(l.text(0, "Remarks"), QStringLiteral("paid out"));
    }

    // A save or an update reads the session and the accounts it holds once each, the party
    // account among the lines' accounts, and the lines once after writing them, with their
    // accounts held in the same statement: a second read of the same rows is a round trip more
    // while the desks wait on each other. A party the write held already is not asked again, and a
    // document of no lines (a check-in) reads no day totals.
    void eachRowIsReadOnce_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<qint64>("party");
        QTest::addColumn<bool>("heldBefore");   // the write held the party before the store
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<int>("accountReads");
        QTest::addColumn<int>("dayTotalReads");
        // The counts of account reads follow one pattern. The statement that reads the lines
        // together with their accounts makes one, even when there are no lines; a party that is on
        // no line and was not held before makes a second.
        QTest::newRow("save") << false << qint64(120001) << false << true << 1 << 1;
        // An update reads the day totals twice where a save with lines reads them once.
        QTest::newRow("update") << true << qint64(120001) << false << true << 1 << 2;
        QTest::newRow("save, the party on no line") << false << qint64(110002) << false << true << 2 << 1;
        QTest::newRow("save, the party held before") << false << qint64(110002) << true << true << 1 << 1;
        QTest::newRow("save of no lines") << false << qint64(110002) << false << false << 2 << 0;
        QTest::newRow("save of no lines, the party held before") << false << qint64(110002) << true << false << 1 << 0;
    }
    void eachRowIsReadOnce()
    {
        QFETCH(bool, update);
        QFETCH(qint64, party);
        QFETCH(bool, heldBefore);
        QFETCH(bool, withLines);
        QFETCH(int, accountReads);
        QFETCH(int, dayTotalReads);
        DocumentStore store(*c, Session, Login);
        Document d = partyPayment(party);
        if (!withLines)
            d.lines.clear();
        // The document to be updated is saved in a press of its own before the recording starts,
        // so that its statements are not counted.
        const qint64 id = update ? testdb::asPress([&] { return store.save(d); }).voucherId : 0;
        // Press and transaction are opened by hand so that the hold on the party and the store's
        // write share one transaction. A hold from an earlier transaction would have ended with
        // it.
        const db::WritePass press;     // a save inside its caller's transaction, as a window's press makes it
        db::Transaction t(*c);
        if (heldBefore)
            QCOMPARE(accounts::holdAccount(*c, party), accounts::Held::Posting);
        const QStringList statements = testdb::statementsOf(*c, [&] {
            if (update)
                store.update(id, d);
            else
                store.save(d);
        });
        t.commit();
        auto reading = [&](const QString &from) {
            int n = 0;
            // Counts statements, not occurrences: one that names the table twice still adds 1.
            // Inserts, updates and deletes are left out by the test for SELECT.
            for (const QString &sql : statements)
                n += sql.trimmed().startsWith(QLatin1String("SELECT")) && sql.contains(from) ? 1 : 0;
            return n;
        };
        QCOMPARE(reading(QStringLiteral("FROM SessionInfo")), 1);
        QCOMPARE(reading(QStringLiteral("FROM Accounts")), accountReads);
        // The search texts copy the store's own SQL, down to the alias `d` and the name
        // VoucherDay. Rewording those statements changes the counts here even if the number of
        // reads stays the same.
        QCOMPARE(reading(QStringLiteral("FROM VoucherDetails d WHERE")), 1);
        QCOMPARE(reading(QStringLiteral("AS VoucherDay")), dayTotalReads);
    }

    // PostgreSQL: the accounts a save refers to, read with its lines or held after them, stay held
    // until the commit: another desk deleting one meanwhile waits (here: gives up at once).
    void accountsStayHeldUntilTheCommit_data()
    {
        // `deleted` is the account the other desk tries to remove; together the rows cover an
        // account held through a line, through the party, and before the store was called.
        QTest::addColumn<qint64>("party");
        QTest::addColumn<bool>("heldBefore");
        QTest::addColumn<qint64>("deleted");
        QTest::newRow("a line's account") << qint64(120001) << false << qint64(110001);
        QTest::newRow("the party on a line") << qint64(120001) << false << qint64(120001);
        QTest::newRow("the party on no line") << qint64(110002) << false << qint64(110002);
        QTest::newRow("the party held before") << qint64(110002) << true << qint64(110002);
    }
    void accountsStayHeldUntilTheCommit()
    {
        if (c->isSQLite())
            QSKIP("SQLite's writing transaction excludes the other desks from its start");
        QFETCH(qint64, party);
        QFETCH(bool, heldBefore);
        QFETCH(qint64, deleted);
        DocumentStore store(*c, Session, Login);
        const Document d = partyPayment(party);
        const std::unique_ptr<db::Connection> other = testdb::second();
        // Both connections are driven from this one thread. Without the limit the DELETE would
        // wait for a commit that the thread could not reach, and the test would hang.
        other->exec(QStringLiteral("SET lock_timeout = '100ms'"));
        {
            const db::WritePass press;     // a save inside its caller's transaction, as a window's press makes it
            db::Transaction t(*c);
            if (heldBefore)
                accounts::holdAccount(*c, party);
            store.save(d);
            // Has to come after the save and before the commit, because the row locks end with the
            // transaction.
            QVERIFY_THROWS_EXCEPTION(db::Error, other->exec(QStringLiteral("DELETE FROM Accounts WHERE AccountNo = ?"), {deleted}));
            t.commit();
        }
        // The account is still there because the DELETE failed; it was not merely put off until
        // after the commit.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?"), {deleted}), 1);
    }

    void updateOfDeletedDocumentIsRefused()
    {
        DocumentStore store(*c, Session, Login);
        const docs::Saved s = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("x"), Decimal(1))); });
        testdb::asPress([&] { return store.remove(s.voucherId); });
        // An update of a document that is gone must fail, not write its lines under an id without
        // a header; the count that follows checks for such lines.
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return store.update(s.voucherId, cashPayment(QStringLiteral("y"), Decimal(1))); }));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 0);
        // Nor may an update turn a document into another kind.
        const docs::Saved t = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("x"), Decimal(1))); });
        // Apart from the prefix this is a valid payment, so the change of kind is the one thing
        // left to refuse.
        Document jv = cashPayment(QStringLiteral("y"), Decimal(1));
        jv.prefix = QStringLiteral("JV");
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return store.update(t.voucherId, jv); }));
    }

    // A date after the session's last day is refused on the session's row as it is at the save:
    // a desk still working in a session that another desk closed since is refused too, and told
    // to log on again. An update keeps the document inside its own session's days, whichever
    // session the desk is in.
    void datesAfterTheSessionsLastDayAreRefused()
    {
        // The date cashPayment uses, so that an unchanged payment falls exactly on the session's
        // last day.
        const QDate last(2024, 3, 1);
        DocumentStore store(*c, Session, Login);
        const docs::Saved earlier = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("before"), Decimal(1))); });
        // Another desk closes the session on its last day and makes the next one current.
        {
            const testdb::FixtureWrite fixture;
            // Written past the store, which was built before this change. If it remembered the
            // session's end from then, the later refusal would not come.
            c->exec(QStringLiteral("UPDATE SessionInfo SET SessionTo = ?, CurrentSession = 0 WHERE SessionID = ?"),
                    {QDateTime(last, QTime(0, 0)), Session});
        }
        const qint32 next = testsupport::addSession(2, QStringLiteral("Next"), true);
        // The last day still belongs to the session, and a session that is no longer current still
        // takes documents within its days.
        testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("on the last day"), Decimal(1))); });
        Document after = cashPayment(QStringLiteral("after"), Decimal(1));
        after.set(QStringLiteral("VoucherDate"), QDateTime(last.addDays(1), QTime(9, 0)));
        const QString ended = QStringLiteral(
            "Entry Date Can't Greater Than The Session End Date 01-Mar-2024... The Next Session is Made in Session Information.");
        // The request to log on again is added because this desk works in a session that has
        // stopped being the current one.
        const QString refusal = ended + QStringLiteral(" It is Current Now: Please Log Off and Log On Again.");
        try {
            testdb::asPress([&] { return store.save(after); });
            QFAIL("saved after the session's last day");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, refusal);
            QCOMPARE(r.title, QStringLiteral("Date Missing"));
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 2);
        // In the next session the same date is saved, and the earlier document cannot move there.
        DocumentStore nextStore(*c, next, Login);
        // Numbers are counted per session, so the new session starts at 1 although the earlier one
        // already has payments.
        QCOMPARE(testdb::asPress([&] { return nextStore.save(after); }).voucherNo, QStringLiteral("CP-1"));
        try {
            // The date fits the session this desk is in, but the document belongs to the earlier
            // one and is held to that session's last day.
            testdb::asPress([&] { return nextStore.update(earlier.voucherId, after); });
            QFAIL("an earlier session's document moved past its last day");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, ended);     // logging on again would not help it
        }
        QCOMPARE(c->scalar(QStringLiteral("SELECT Remarks FROM Voucher WHERE VoucherID = ?"), {earlier.voucherId}).toString(),
                 QStringLiteral("before"));
        testdb::asPress([&] { return nextStore.update(earlier.voucherId, cashPayment(QStringLiteral("kept in its days"), Decimal(2))); });
        // Changed from a desk in the next session, the document still stays with the session it
        // was made in.
        QCOMPARE(c->scalar(QStringLiteral("SELECT SessionID FROM Voucher WHERE VoucherID = ?"), {earlier.voucherId}).toInt(), Session);
    }

    // The day totals follow the lines after every kind of write, failed ones included; balances
    // and statements read them.
    void dayTotalsFollowTheLines_data()
    {
        // The texts are both the row names and the values compared in the test below. A step
        // renamed in one place alone would enter no branch there and would check just the starting
        // state.
        QTest::addColumn<QString>("step");
        for (const char *step : {"save", "save with lines of alsoWrite", "update: other amounts and accounts",
                                 "update: another day", "update: the same amounts", "update: no lines", "remove",
                                 "failed update", "failed save"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }
    void dayTotalsFollowTheLines()
    {
        QFETCH(QString, step);
        DocumentStore store(*c, Session, Login);
        // Tenths are chosen because they have no exact binary form: totals added up as
        // floating-point numbers could drift from the lines.
        const qint64 kept = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("kept"), Decimal::leading(QStringLiteral("0.1")))); }).voucherId;
        const qint64 id = testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("changed"), Decimal::leading(QStringLiteral("100.2")))); }).voucherId;
        Document d = cashPayment(QStringLiteral("changed"), Decimal::leading(QStringLiteral("100.2")));
        // Two payments credit the cash account, 0.1 and 100.2, which makes -100.3. Steps that
        // fail, or that leave the amounts alone, keep this value; the others set their own.
        QString cash = QStringLiteral("-100.3");   // the cash account's balance for the session afterwards
        if (step == QLatin1String("save")) {
            testdb::asPress([&] { return store.save(cashPayment(QStringLiteral("third"), Decimal::leading(QStringLiteral("0.2")))); });
            cash = QStringLiteral("-100.5");
        } else if (step == QLatin1String("save with lines of alsoWrite")) {
            Document more = cashPayment(QStringLiteral("more"), Decimal(1));
            more.alsoWrite = [](db::Connection &conn, qint64 v) {
                AddVoucherDetail(conn, v, 120002, Decimal(-40), QStringLiteral("service"));
                AddVoucherDetail(conn, v, 110001, Decimal(40), QStringLiteral("service cash"));
            };
            testdb::asPress([&] { return store.save(more); });
            cash = QStringLiteral("-141.3");
        } else if (step == QLatin1String("update: other amounts and accounts")) {
            // Neither new line is on 110001, so the 100.2 has to leave the cash account's totals
            // and just the kept 0.1 remains.
            d.lines = {Line::debit(120002, Decimal(7), QString()), Line::credit(110002, Decimal(7), QString())};
            testdb::asPress([&] { return store.update(id, d); });
            cash = QStringLiteral("-0.1");
        } else if (step == QLatin1String("update: another day")) {
            d.set(QStringLiteral("VoucherDate"), QDateTime(QDate(2024, 3, 9), QTime(18, 0)));
            testdb::asPress([&] { return store.update(id, d); });
            // The balance before 9 March leaves that day out, so the moved payment no longer
            // counts and 0.1 remains.
            QCOMPARE(GetAccountBalanceBefore(110001, QDate(2024, 3, 9), Session).toString(), QStringLiteral("-0.1"));
        } else if (step == QLatin1String("update: the same amounts")) {
            d.set(QStringLiteral("Remarks"), QStringLiteral("other words"));
            testdb::asPress([&] { return store.update(id, d); });
        } else if (step == QLatin1String("update: no lines")) {
            // A document without lines is balanced at zero and is accepted; its former amounts
            // must still leave the totals.
            d.lines.clear();
            testdb::asPress([&] { return store.update(id, d); });
            cash = QStringLiteral("-0.1");
        } else if (step == QLatin1String("remove")) {
            testdb::asPress([&] { return store.remove(id); });
            cash = QStringLiteral("-0.1");
        } else if (step == QLatin1String("failed update")) {
            // Set up after the two saves at the top, so it affects just this step. The totals must
            // be those from before the failed write.
            failOnRemark(QStringLiteral("boom"));
            d.lines << Line::debit(120001, Decimal(1), QStringLiteral("boom")) << Line::credit(110001, Decimal(1), QStringLiteral("pair"));
            QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return store.update(id, d); }));
        } else if (step == QLatin1String("failed save")) {
            failOnRemark(QStringLiteral("boom"));
            d.lines << Line::debit(120001, Decimal(1), QStringLiteral("boom")) << Line::credit(110001, Decimal(1), QStringLiteral("pair"));
            QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return store.save(d); }));
        }
        // Compares the stored day totals with the lines and lists what differs; an empty list
        // means they agree.
        const QStringList differences = testsupport::accountDaysDifferences(*c);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        // The expected value is the same for the payment moved to 9 March, so with `true` as the
        // last argument the balance is that of the session and does not stop at the date given.
        QCOMPARE(GetAccountBalance(110001, QDate(2024, 3, 1), Session, true).toString(), cash);
        QVERIFY(kept > 0);
    }

    // Closing and reopening a stay belongs to the check-out's own rules (frontdesk/checkout).
    void checkInLinksGoWithTheirDocument()
    {
        DocumentStore store(*c, Session, Login);
        Document ci;
        // A check-in carries stay links and no ledger lines, so this also covers a save in which
        // there is nothing to balance.
        ci.prefix = QStringLiteral("CI");
        ci.set(QStringLiteral("VoucherDate"), QDateTime(QDate(2024, 3, 1), QTime(14, 30, 5)));
        ci.set(QStringLiteral("GuestID"), 41);
        ci.set(QStringLiteral("RoomID"), 3);
        ci.links << docs::StayLink{42, 0, {}, {}} << docs::StayLink{43, 0, {}, {}};
        const docs::Saved checkIn = testdb::asPress([&] { return store.save(ci); });
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails2 WHERE VoucherID = ? AND Type = 0"), {checkIn.voucherId}), 2);
        // Removing the document must take its links along, or VoucherDetails2 would keep rows that
        // point to no header.
        testdb::asPress([&] { return store.remove(checkIn.voucherId); });
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails2")), 0);
    }

    void severalWorkstationsNeverShareANumber_data()
    {
        QTest::addColumn<int>("deleting");   // of the workers, those that delete the newest payment after each save
        QTest::newRow("saves") << 0;
        // Three of the six workers delete, so the others save while the highest number keeps being
        // freed.
        QTest::newRow("saves and deletes of the newest") << 3;
    }
    void severalWorkstationsNeverShareANumber()
    {
        QFETCH(int, deleting);
        const db::Settings s = testdb::currentSettings();
        // 6 * 40 = 240 payments in the row without deletes. The totals further down are worked out
        // from these two values.
        const int workers = 6, each = 40;
        QList<QProcess *> procs;
        for (int w = 0; w < workers; ++w) {
            // The test object is the parent, so the processes are freed with it even if a check
            // leaves the function early.
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MARLO_WORKER_PASSWORD"), s.password);
            p->setProcessEnvironment(env);
            // Starts this same program, where main() sees --save-worker and hands the rest to
            // saveWorker. The order of the list has to match the positions read there.
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--save-worker"), s.driver, c->isSQLite() ? s.file : s.database, s.host,
                      QString::number(s.port), s.user, QString::number(each),
                      w < deleting ? QStringLiteral("delete") : QStringLiteral("save")});
            procs << p;
        }
        // Filled only after all the workers have been started, so they really run side by side. A
        // number given out twice would fall together in the set and make it too small.
        QSet<QString> numbers;
        int deleted = 0;
        for (QProcess *p : procs) {
            // Up to three minutes for one worker; saves on one database wait for each other.
            QVERIFY(p->waitForFinished(180000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
                if (line.startsWith("deleted "))
                    ++deleted;
                else if (!line.isEmpty())
                    numbers.insert(QString::fromLatin1(line));
        }
        // Desks deleting the newest payment while others save: no desk fails, the totals keep
        // up with the lines, and the payments left never share a number.
        QVERIFY(testsupport::accountDaysDifferences(*c).isEmpty());
        // Here the printed numbers prove nothing, since a number freed by a delete may rightly be
        // given out again. The check looks at the payments left in the table instead.
        if (deleting > 0) {
            QVERIFY(deleted > 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT VoucherNo) FROM Voucher WHERE SessionID = 1")),
                     count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE SessionID = 1")));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 2 * count(QStringLiteral("SELECT COUNT(*) FROM Voucher")));
            // These payments have just credits on 110001, so the sum of the amounts is what was
            // paid out and the balance is its negative.
            const Decimal paid = Decimal::fromVariant(c->scalar(QStringLiteral("SELECT SUM(Amount) FROM VoucherDetails WHERE AccountNo = 110001")));
            QCOMPARE(GetAccountBalance(110001, QDate(2024, 3, 1), Session, true).toString(), (-paid).toString());
            return;
        }
        QCOMPARE(numbers.size(), workers * each);
        for (int n = 1; n <= workers * each; ++n)   // no gap
            QVERIFY2(numbers.contains(QStringLiteral("CP-%1").arg(n)), qPrintable(QString::number(n)));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT VoucherNo) FROM Voucher WHERE SessionID = 1")), workers * each);
        QCOMPARE(NextVoucherNo(*c, QStringLiteral("CP"), Session), QString::number(workers * each + 1));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VoucherDetails")), 2 * workers * each);
        // A payment with three lines and another with one would still add up to the right total
        // above, so the lines are counted per payment as well.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voucher v WHERE (SELECT COUNT(*) FROM VoucherDetails d "
                                      "WHERE d.VoucherID = v.VoucherID) <> 2")), 0);
        // Desks adding to the same day's totals at once lose none of them.
        QVERIFY(testsupport::accountDaysDifferences(*c).isEmpty());
        // Each worker pays 1 + 2 + ... + 40 = 820, six of them 4920, so the cash balance must be
        // -4920. A total overwritten by another desk would leave it short.
        QCOMPARE(GetAccountBalance(110001, QDate(2024, 3, 1), Session, true).toString(),
                 QString::number(-workers * each * (each + 1) / 2));
    }
};

int main(int argc, char **argv)
{
    // Must come before the test setup: a worker uses the database its parent has already prepared
    // and must not run the tests itself.
    if (argc > 1 && qstrcmp(argv[1], "--save-worker") == 0) {
        QCoreApplication app(argc, argv);
        // mid(2) drops the program's path and the switch, so that the driver is argument 0 in
        // saveWorker.
        return saveWorker(app.arguments().mid(2));
    }
    QApplication app(argc, argv);
    TestDocuments tc;
    // What runOnEngines returns becomes the exit code of the test program.
    return testdb::runOnEngines(&tc, argc, argv);
}
#include "tst_documents.moc"

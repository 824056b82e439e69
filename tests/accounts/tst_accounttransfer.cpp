// The account transfer: which documents a criteria picks, lines moved with their headers, the
// create with its copy, a failure that leaves nothing behind, and a document's window pressed on
// another desk at once.
#include "core/clock.h"
#include "accounttransfer.h"
#include "frm_AccountTransferData.h"
#include "frm_CashSlip.h"
#include "../billing/slipfixture.h"
#include "../frontdesk/frontdesktest.h"
#include "../writers/twodesks.h"
#include "stays.h"
#include "kelvosecurity.h"
#include "datedbox.h"
#include "documentrules.h"
#include "documents.h"
#include "msganswer.h"
#include "testdb.h"
#include "windows.h"
#include "tst_openingbalances_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
const qint64 A = 120005, B = 120006;
// What a slip's window presses beside a transfer.
enum SlipPress { SlipUpdate, SlipDelete, NewSlip };
}

class TestAccountTransfer : public QObject {
    Q_OBJECT

    qint32 session = 0, other = 0;
    QList<qint64> docs;   // 10 Mar 00:00, 12 Mar 23:00, 13 Mar 00:00 (session), 11 Mar (other session)

    static QDateTime at(int day, int hour = 0) { return QDateTime(QDate(2024, 3, day), QTime(hour, 0)); }

    static std::unique_ptr<frm_AccountTransferData> openWindow(const QString &rights)
    {
        auto w = std::make_unique<frm_AccountTransferData>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        testsupport::handRights(*w, rights);
        w->show();
        return w;
    }

private slots:
    void init()
    {
        testdb::fresh();
        fx::useCurrentSession();
        session = gSessionID;
        other = fx::addSession("Old", false);
        fx::addAccount(A, "Ali Traders");
        fx::addAccount(B, "Bilal Traders");
        fx::addAccount(130000, "Salesmen", 100000, "General", 2);
        testdb::asFixture([&] { return opening::ensureSessionRows(session); });
        docs = {fx::addDocument("1", at(10), session, A, A), fx::addDocument("2", at(12, 23), session, A, A),
                fx::addDocument("3", at(13), session, A, A), fx::addDocument("4", at(11), other, A, A)};
        KelvoSecurity::instance().setMainForm(nullptr);
    }

    void criteria_data()
    {
        QTest::addColumn<bool>("bySession");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("moved");     // which of the four documents, as 1 or 0
        QTest::newRow("session only") << true << QDate() << QDate() << "1110";
        QTest::newRow("from..to takes a document at 23:00 on the last day")
            << true << QDate(2024, 3, 10) << QDate(2024, 3, 12) << "1100";
        QTest::newRow("from only covers that whole day") << true << QDate(2024, 3, 12) << QDate() << "0100";
        QTest::newRow("no from: all dates, every session") << false << QDate() << QDate(2024, 3, 10) << "1111";
        QTest::newRow("dates across sessions") << false << QDate(2024, 3, 11) << QDate(2024, 3, 13) << "0111";
    }
    void criteria()
    {
        QFETCH(bool, bySession);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, moved);
        transfer::Criteria c;
        if (bySession)
            c.session = session;
        if (from.isValid()) {
            c.from = from;
            if (to.isValid())
                c.to = to;
        }
        QCOMPARE(testdb::asPress([&] { return transfer::transferTransactions(A, B, c); }), int(moved.count('1')));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(fx::lineAccount(docs[i]), moved[i] == '1' ? B : A);
            QCOMPARE(fx::headerAccount(docs[i]), moved[i] == '1' ? B : A);     // the header goes with its lines
        }
        // The day totals move with the lines.
        const QStringList differences = testsupport::accountDaysDifferences(gConnection());
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    }

    void createCopiesBlanksAndMoves()
    {
        transfer::Criteria c;
        c.session = session;
        c.from = QDate(2024, 3, 12);
        c.to = QDate(2024, 3, 31);
        const qint64 newNo = testdb::asPress([&] { return transfer::createAccountAndTransfer(A, session, c); });
        QCOMPARE(newNo, 120007);
        const Recordset copy = gConnection().query("SELECT * FROM Accounts WHERE AccountNo = ?", {newNo});
        QCOMPARE(copy.text(0, "AccountTitle"), QString("Ali Traders Transfered"));
        QCOMPARE(copy.integer(0, "ParentAccount"), 120000);
        QCOMPARE(copy.text(0, "AccountNature"), QString("Detail"));
        QCOMPARE(copy.integer(0, "AccountLevel"), 3);
        QCOMPARE(copy.text(0, "CellNo"), QString("0300-1234567"));
        QCOMPARE(copy.text(0, "QOM"), QString("Qom"));
        QCOMPARE(fx::stored(session, newNo), (opening::Amounts{0, 0, 0}));
        const Recordset source = gConnection().query("SELECT * FROM Accounts WHERE AccountNo = ?", {A});
        for (const char *col : {"AccountTitle", "CellNo", "Phone", "Remarks", "QOM", "ZaminAddress2"})
            QCOMPARE(source.text(0, col), QString("."));
        QCOMPARE(source.integer(0, "ParentAccount"), 120000);
        QCOMPARE(fx::stored(session, A), (opening::Amounts{0, 0, 0}));   // keeps its balance row
        const QList<qint64> expected{A, newNo, newNo, A};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(fx::headerAccount(docs[i]), expected[i]);
            QCOMPARE(fx::lineAccount(docs[i]), expected[i]);
        }
        // A second create copies the blanked title.
        QCOMPARE(testdb::asPress([&] { return transfer::createAccountAndTransfer(A, session, c); }), 120008);
        QCOMPARE(gConnection().scalar("SELECT AccountTitle FROM Accounts WHERE AccountNo = 120008").toString(),
                 QString(". Transfered"));
    }

    // The new account stands where the moved one stands: a supplier's under the supplier parent
    // (so the purchase invoices moved to it still find their supplier), a customer's under the
    // customer parent, any other under its own parent; the salesman parent, set or not, plays no part.
    void createUnderTheMovedAccountsParent_data()
    {
        QTest::addColumn<qint64>("source");
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<qint64>("salesmen");   // the salesman parent configured
        QTest::addColumn<qint64>("expected");
        QTest::newRow("a supplier") << qint64(210001) << qint64(210000) << qint64(130000) << qint64(210002);
        QTest::newRow("a customer") << qint64(120009) << qint64(120000) << qint64(130000) << qint64(120010);
        QTest::newRow("a supplier, no salesman parent") << qint64(210001) << qint64(210000) << qint64(0) << qint64(210002);
        QTest::newRow("neither, no salesman parent") << qint64(510001) << qint64(510000) << qint64(0) << qint64(510002);
    }
    void createUnderTheMovedAccountsParent()
    {
        QFETCH(qint64, source);
        QFETCH(qint64, parent);
        QFETCH(qint64, salesmen);
        QFETCH(qint64, expected);
        gSupplierParentAccount = 210000;
        gCustomerParentAccount = 120000;
        gSalemanParentAccount = salesmen;
        if (gConnection().scalar("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?", {parent}).toInt() == 0)
            fx::addAccount(parent, "Parent", parent / 100000 * 100000, "General", 2);
        fx::addAccount(source, "Moved", parent);
        const qint64 doc = fx::addDocument("PI-1", at(12), session, source, source);
        const qint64 newNo = testdb::asPress([&] { return transfer::createAccountAndTransfer(source, session, {}); });
        QCOMPARE(newNo, expected);
        QCOMPARE(gConnection().scalar("SELECT ParentAccount FROM Accounts WHERE AccountNo = ?", {newNo}).toLongLong(), parent);
        QCOMPARE(fx::headerAccount(doc), newNo);
        QCOMPARE(fx::lineAccount(doc), newNo);
    }

    // The source deleted on another desk meanwhile: nothing is made, nothing moves.
    void createOfAGoneAccountFailsWhole()
    {
        const int accounts = gConnection().scalar("SELECT COUNT(*) FROM Accounts").toInt();
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return transfer::createAccountAndTransfer(120099, session, {}); }));
        QCOMPARE(gConnection().scalar("SELECT COUNT(*) FROM Accounts").toInt(), accounts);
        QCOMPARE(gConnection().scalar("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo NOT IN (SELECT AccountNo FROM Accounts)").toInt(), 0);
    }

    // What the new account refers to, deleted on another desk after the window listed the moved
    // account: refused inside the write, in the chart's words for the heading, and nothing is
    // written (no account under no heading, no balance row on no session, no line moved). At once
    // (PostgreSQL): the heading's delete not yet committed when the write comes to it, the write
    // waits for it on the heading it holds, then is refused.
    void createRefusedOnWhatWasDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("atOnce");
        const QString heading = "DELETE FROM Accounts WHERE AccountNo = 120000";
        QTest::newRow("the moved account's heading") << heading << "Please Select a Valid Parent Account" << "Repetation Discouraged" << false;
        QTest::newRow("the moved account's heading, at once") << heading << "Please Select a Valid Parent Account" << "Repetation Discouraged"
                                                              << true;
        QTest::newRow("the desk's session") << "DELETE FROM SessionInfo WHERE CurrentSession = 1"
                                            << "The Current Session no longer Exists; it may have been deleted on another "
                                               "workstation. Nothing has been Saved..."
                                            << "Transfer Account Data" << false;
    }
    void createRefusedOnWhatWasDeletedMeanwhile()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(bool, atOnce);
        if (atOnce && !testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        if (!atOnce)
            testdb::asFixture([&] { testdb::second()->exec(meanwhile); });
        const QStringList before = testdb::digest(gConnection());
        const QString accounts = "SELECT COUNT(*) FROM Accounts";
        const QString underHeading = "SELECT COUNT(*) FROM Accounts WHERE ParentAccount = 120000";
        const QString linesOfA = "SELECT COUNT(*) FROM VoucherDetails WHERE AccountNo = ?";
        const int accountsBefore = gConnection().scalar(accounts).toInt(), underBefore = gConnection().scalar(underHeading).toInt(),
                  linesBefore = gConnection().scalar(linesOfA, {A}).toInt();
        auto write = [&] { testdb::asPress([&] { return transfer::createAccountAndTransfer(A, session, {}); }); };
        try {
            if (atOnce)
                testdb::whileAWriteWaits([&](db::Connection &desk) { desk.exec(meanwhile); }, write);
            else
                write();
            QFAIL("an account made on what was deleted meanwhile");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, message);
            QCOMPARE(r.title, title);
        }
        QVERIFY(!gConnection().inTransaction());
        if (atOnce) {       // the heading gone, nothing else changed
            QCOMPARE(gConnection().scalar(accounts).toInt(), accountsBefore - 1);
            QCOMPARE(gConnection().scalar(underHeading).toInt(), underBefore);
            QCOMPARE(gConnection().scalar(linesOfA, {A}).toInt(), linesBefore);
        } else {
            QCOMPARE(testdb::digest(gConnection()), before);
        }
    }

    // The account moved to, deleted on another desk after it was listed (it had no postings, so the
    // chart let it go): nothing moves onto no account.
    void transferToAnAccountDeletedMeanwhile()
    {
        {
            const testdb::FixtureWrite fixture;
            testdb::second()->exec("DELETE FROM Accounts WHERE AccountNo = ?", {B});
        }
        const QStringList before = testdb::digest(gConnection());
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return transfer::transferTransactions(A, B, {}); }));
        QVERIFY(!gConnection().inTransaction());
        QCOMPARE(testdb::digest(gConnection()), before);
    }

    // An account the window listed as a posting account, made a heading on another desk since:
    // refused inside the write in the window's words for no account chosen; nothing moves.
    void accountMadeHeadingMeanwhile_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<qint64>("madeHeading");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("atOnce");       // PostgreSQL: made one on a desk that commits while the write waits
        for (const bool atOnce : {false, true}) {
            const char *when = atOnce ? ", at once" : "";
            QTest::addRow("transfer, from%s", when) << false << A << transfer::kNoFrom << atOnce;
            QTest::addRow("transfer, to%s", when) << false << B << transfer::kNoTo << atOnce;
            QTest::addRow("create, from%s", when) << true << A << transfer::kNoFrom << atOnce;
        }
    }
    void accountMadeHeadingMeanwhile()
    {
        QFETCH(bool, create);
        QFETCH(qint64, madeHeading);
        QFETCH(QString, message);
        QFETCH(bool, atOnce);
        if (atOnce && !testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        const QString heading = QStringLiteral("UPDATE Accounts SET AccountNature = 'General' WHERE AccountNo = ?");
        const QVariant nature = gConnection().scalar("SELECT AccountNature FROM Accounts WHERE AccountNo = ?", {madeHeading});
        if (!atOnce)
            testdb::asFixture([&] { testdb::second()->exec(heading, {madeHeading}); });
        // Every row as the other desk leaves it, but for the heading it makes.
        const QStringList before = testdb::digest(gConnection());
        auto write = [&] {
            if (create)
                testdb::asPress([&] { return transfer::createAccountAndTransfer(A, session, {}); });
            else
                testdb::asPress([&] { return transfer::transferTransactions(A, B, {}); });
        };
        try {
            if (atOnce)     // the write holds the account while the change is not yet committed
                testdb::whileAWriteWaits([&](db::Connection &desk) { desk.exec(heading, {madeHeading}); }, write);
            else
                write();
            QFAIL("moved from or to a heading");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, message);
            QVERIFY(r.critical);
        }
        QVERIFY(!gConnection().inTransaction());
        if (atOnce) {
            const testdb::FixtureWrite fixture;
            gConnection().exec("UPDATE Accounts SET AccountNature = ? WHERE AccountNo = ?", {nature, madeHeading});
        }
        QCOMPARE(testdb::digest(gConnection()), before);
    }

    void createOnATakenNumberFailsWhole()
    {
        // The number after the parent's last child is an account elsewhere: refused in the
        // chart's words, not the server's.
        fx::addAccount(120007, "Elsewhere", 110000);
        try {
            testdb::asPress([&] { return transfer::createAccountAndTransfer(A, session, {}); });
            QFAIL("the account was created");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, QString("Account No Already Exists"));
        }
        QCOMPARE(gConnection().scalar("SELECT AccountTitle FROM Accounts WHERE AccountNo = 120007").toString(), QString("Elsewhere"));
        QCOMPARE(gConnection().scalar("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?", {A}).toString(), QString("Ali Traders"));
        QCOMPARE(fx::headerAccount(docs[0]), A);
        QCOMPARE(fx::lineAccount(docs[0]), A);
    }

    void windowTransferAndFailure()
    {
        QWidget mainWindow;
        KelvoSecurity::instance().setMainForm(&mainWindow);
        MessageAnswerer answers;
        auto w = openWindow("ALLOWED, EDIT");
        auto *from = w->findChild<QComboBox *>("dbc_AccountTitle");
        auto *to = w->findChild<QComboBox *>("dbc_AccountTitleTo");
        auto *transferButton = w->findChild<QPushButton *>("cmd_Transfer");
        auto *createButton = w->findChild<QPushButton *>("Cmd_Create");

        // Validation.
        transferButton->click();
        QCOMPARE(answers.last().text, QString("Pleases Select A Valid Account Title From to Transfer its Transactions."));
        QCOMPARE(answers.last().icon, ui::Icon::Critical);
        from->setCurrentIndex(from->findData(A));
        QCOMPARE(w->findChild<QLineEdit *>("txt_AccountNo")->text(), QString::number(A));
        to->setCurrentIndex(to->findData(A));
        transferButton->click();
        QCOMPARE(answers.last().text,
                 QString("Both Accounts are the same..., Pleases Select A Valid Account Title To Transfer Transactions."));

        // The defaults: session start to today, the current session.
        const transfer::Criteria c = w->criteria();
        QCOMPARE(c.session.value(), session);
        QCOMPARE(c.from.value(), gSessionFrom);
        QCOMPARE(c.to.value(), db::today());

        // A failure in the middle of a create: nothing stays, the window and main window are usable.
        fx::refuseUpdatesOf("VoucherDetails");
        answers.clear();
        createButton->click();
        QCOMPARE(answers.count(), 2);     // the question, then the error
        QVERIFY(answers.seen().first().text.startsWith("Are You Sure..... You Want to Create A New Account"));
        QCOMPARE(answers.last().title, QString("Error occured"));
        QCOMPARE(gConnection().scalar("SELECT COUNT(*) FROM Accounts WHERE AccountNo = 120007").toInt(), 0);
        QCOMPARE(gConnection().scalar("SELECT COUNT(*) FROM SessionBalances WHERE AccountNo = 120007").toInt(), 0);
        QCOMPARE(gConnection().scalar("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?", {A}).toString(),
                 QString("Ali Traders"));
        QCOMPARE(fx::headerAccount(docs[1]), A);
        QVERIFY(mainWindow.isEnabled());
        QVERIFY(createButton->isEnabled());
        QVERIFY(transferButton->isEnabled());
        QVERIFY(w->findChild<QPushButton *>("cmd_Close")->isEnabled());

        // The same window then transfers; success is told after the commit, in the Part's words.
        testdb::asFixture([] {
            gConnection().exec(gConnection().isSQLite() ? "DROP TRIGGER refuse_VoucherDetails"
                                                        : "DROP TRIGGER refuse_VoucherDetails ON VoucherDetails");
        });
        to->setCurrentIndex(to->findData(B));
        answers.clear();
        answers.push(QMessageBox::Yes);
        answers.push(QMessageBox::Ok);
        transferButton->click();
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.seen().at(0).text,
                 QString("Are You Sure..... You Want to Transfer All Transaction In Given Criteria \r\n \r\n Of Account No   "
                         "[ 120005  -  Ali Traders ]  \r\n \r\n To Account No   [ 120006  -  Bilal Traders ]  "));
        QCOMPARE(answers.last().title, QString("Transfer Data Confirmation"));
        QCOMPARE(answers.last().text,
                 QString(" All The Accounts Transactions In Given Criteria.....\r\n \r\n Of  Account No   [ 120005  -  "
                         "Ali Traders ]   \r\n  \r\n Have Been Successfully Transfered........  \r\n \r\n To Account No   "
                         "[ 120006  -  Bilal Traders ]    "));
        QCOMPARE(fx::lineAccount(docs[0]), B);
        QCOMPARE(fx::lineAccount(docs[3]), A);      // other session
        KelvoSecurity::instance().setMainForm(nullptr);
    }

    void windowWithoutEditRightsWritesNothing()
    {
        MessageAnswerer answers;
        auto w = openWindow("ALLOWED, ADD NEW, DELETE, PRINT");
        QVERIFY(!w->findChild<QPushButton *>("cmd_Transfer")->isEnabled());
        QVERIFY(!w->findChild<QPushButton *>("Cmd_Create")->isEnabled());
    }

    void fromDateMovesToDate()
    {
        // Today is before the From dates below.
        db::setClock(QDateTime(QDate(2024, 5, 31), QTime(12, 0)));
        struct ClockBack { ~ClockBack() { db::setClock({}); } } clockBack;
        MessageAnswerer answers;
        auto w = openWindow("ALLOWED, EDIT");
        auto *from = w->findChild<ui::DatedBox *>("dtp_From");
        auto *to = w->findChild<ui::DatedBox *>("dtp_To");
        from->setDate(QDate(2024, 7, 1));                 // after To: To follows
        QCOMPARE(to->date(), QDate(2024, 7, 1));
        from->setDate(QDate(2024, 2, 1));                 // on or before To: To is today
        QCOMPARE(to->date(), db::today());
        from->setChecked(false);                          // no From: no To either
        QVERIFY(!to->isChecked());
        QVERIFY(!w->criteria().from.has_value());
    }

    // A stay's advance slip pressed in its window (Update, Delete, or a new slip's Save) while
    // another desk moves the documents of its party to another account, either first. The slip's
    // press holds its stay, then the slip; the transfer holds the documents it moves before it
    // changes any, the check-in first. The slip first: the transfer waits for the stay, then moves
    // what the press left, a slip saved meanwhile too. The transfer first: the press waits, then
    // is refused as changed since it was read. Never a deadlock; nothing is left on the party; the
    // day totals stay those of the lines.
    void slipPressAndATransferOfItsPartyAtOnce_data()
    {
        QTest::addColumn<bool>("transferFirst");
        QTest::addColumn<int>("press");
        QTest::newRow("the slip's update first") << false << int(SlipUpdate);
        QTest::newRow("the slip's delete first") << false << int(SlipDelete);
        QTest::newRow("a new slip's save first") << false << int(NewSlip);
        QTest::newRow("the transfer first, the slip's update") << true << int(SlipUpdate);
        QTest::newRow("the transfer first, the slip's delete") << true << int(SlipDelete);
    }
    void slipPressAndATransferOfItsPartyAtOnce()
    {
        QFETCH(bool, transferFirst);
        QFETCH(int, press);
        const bool remove = press == SlipDelete;
        db::Connection &c = gConnection();
        const qint64 party = 120001;
        const slipfx::Stay s = slipfx::stay(c);
        frontdesktest::openDesk(c, s.session);
        testsupport::grantRights({{"mnuAdvances", testsupport::kAllRights}});
        slips::Entry typed = slipfx::entry(s);
        const qint64 slip = testdb::asPress([&] {
            docs::DocumentStore store(c, s.session, 1);
            return slips::saveNew(c, store, slips::Kind::Advance, typed, "1").voucherId;
        });
        // The check-in edited since: its row now stored after the slip's, the order in which a
        // scan of the table meets them.
        testdb::asFixture([&] { c.exec("UPDATE Voucher SET NoOfPerson = 2 WHERE VoucherID = ?", {s.checkInId}); });
        const Recordset read = c.query("SELECT * FROM Voucher WHERE VoucherID = ?", {slip});
        MessageAnswerer answers;
        qint64 movedTo = B;
        twodesks::Outcome o;
        if (transferFirst) {
            // This desk's Transfer stops once it holds the documents; the slip's press, as its
            // window writes it (its stay, its row, the row checked as read), runs on the other
            // desk until it waits.
            auto w = openWindow("ALLOWED, EDIT");
            auto *from = w->findChild<QComboBox *>("dbc_AccountTitle");
            auto *to = w->findChild<QComboBox *>("dbc_AccountTitleTo");
            from->setCurrentIndex(from->findData(party));
            to->setCurrentIndex(to->findData(B));
            const slips::Entry edited = slipfx::entry(s, "700");
            o = twodesks::atOnce(c, "^SELECT VoucherID FROM Voucher WHERE \\(\\(BankAccountID = \\?", {},
                                 [&] {
                                     answers.push(QMessageBox::Yes);
                                     answers.push(QMessageBox::Ok);
                                     w->findChild<QPushButton *>("cmd_Transfer")->click();
                                     return answers.last().title == "Transfer Data Confirmation" ? twodesks::kSaved : answers.last().text;
                                 },
                                 [&](db::Connection &desk) {
                                     db::Transaction t(desk);
                                     stays::holdStayBeforeDocument(desk, s.checkInId);
                                     if (remove)
                                         db::holdRow(desk, "Voucher", "VoucherID", slip);
                                     db::checkRowAsRead(desk, "Voucher", "VoucherID", slip, read);
                                     docs::DocumentStore store(desk, s.session, 2);
                                     if (remove)
                                         slips::remove(desk, store, slip);
                                     else
                                         slips::update(desk, store, slips::Kind::Advance, slip, edited);
                                     t.commit();
                                 });
            QCOMPARE(o.mine, twodesks::kSaved);
            QCOMPARE(o.theirs, QString("This record was changed on another workstation after you opened it. "
                                       "It is shown now as it was saved there; please make your change again."));
        } else {
            // This desk's press stops once it holds the stay; the other desk's Create runs until it waits.
            auto w = testsupport::openWindow<frm_CashSlip>();
            QCOMPARE(w->navigation().CurID, slip);
            o = twodesks::atOnce(c, "^(SELECT VoucherID FROM Voucher WHERE VoucherID = \\? FOR NO KEY UPDATE$|UPDATE Voucher SET CheckOutDate)", {},
                                 [&] {
                                     answers.push(QMessageBox::Yes);
                                     if (press == NewSlip) {
                                         testsupport::button(w.get(), "cmd_New")->click();
                                         testsupport::box(w.get(), "txt_CVNo")->setText("3");
                                         testsupport::button(w.get(), "cmd_GOC")->click();
                                         testsupport::box(w.get(), "txt_Amount")->setText("700");
                                         auto *type = w->findChild<QComboBox *>("dbc_RType");
                                         type->setCurrentIndex(type->findData(s.ledgerType));
                                         testsupport::button(w.get(), "cmd_New")->click();
                                     } else if (remove) {
                                         testsupport::button(w.get(), "cmd_Delete")->click();
                                     } else {
                                         testsupport::button(w.get(), "cmd_Edit")->click();
                                         testsupport::box(w.get(), "txt_Amount")->setText("700");
                                         testsupport::button(w.get(), "cmd_New")->click();
                                     }
                                     QStringList shown = answers.texts();
                                     shown.removeAll("Are you sure you want to Delete this Record...");
                                     shown.removeAll("Are you sure you want to Edit this Record...");
                                     return w->mode() == 0 && shown.isEmpty() ? twodesks::kSaved : shown.join(" | ");
                                 },
                                 [&](db::Connection &desk) {
                                     movedTo = testdb::asPress([&] { return transfer::createAccountAndTransfer(desk, party, session, {}); });
                                 });
            QVERIFY2(o.clean(), qPrintable(o.text()));
        }
        QVERIFY2(o.met && o.deadlocks == 0, qPrintable(o.text()));
        // Every document of the party moved, the slip as the desk that went first left it.
        QCOMPARE(fx::headerAccount(s.checkInId), movedTo);
        const bool gone = remove && !transferFirst;
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {slip}).toInt(), gone ? 0 : 1);
        if (!gone) {
            QCOMPARE(fx::headerAccount(slip), movedTo);
            for (const auto &[account, lines] : {std::pair{party, 0}, std::pair{movedTo, 1}})
                QCOMPARE(c.scalar("SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ? AND AccountNo = ?", {slip, account}).toInt(), lines);
            QCOMPARE(c.scalar("SELECT Amount FROM Voucher WHERE VoucherID = ?", {slip}).toString().toDouble(),
                     press != SlipUpdate || transferFirst ? 1500.0 : 700.0);
        }
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo = 'CS-2'").toInt(), press == NewSlip ? 1 : 0);
        const Recordset left = c.query("SELECT VoucherNo FROM Voucher WHERE BankAccountID = ? "
                                       "OR VoucherID IN (SELECT VoucherID FROM VoucherDetails WHERE AccountNo = ?)",
                                       {party, party});
        QStringList leftOnParty;
        for (int r = 0; r < left.rowCount(); ++r)
            leftOnParty << left.text(r, "VoucherNo");
        QCOMPARE(leftOnParty.join(", "), QString());
        const QStringList differences = testsupport::accountDaysDifferences(c);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    }
};

MARLO_DB_TEST_MAIN(TestAccountTransfer)
#include "tst_accounttransfer.moc"

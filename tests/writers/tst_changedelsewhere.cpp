// A document changed by a write outside its own save, update and delete, on both engines, through
// its window. For every kind of document the program's windows keep, a saved document with every
// line role its posting makes (a check-out settling services invoices, one owing and one paid
// over, an advance and a refund; cash vouchers with their cash once and after each line); for
// each, every account it names in its header or its lines (read from the saved document), and
// each way that account changes under it (the setting naming it changed, "Transfer Data" to
// another account and back, of every day and of each day alone, "Create A/c Transfer Data"). A
// window that read the document before a write refuses its update with the records' "changed on
// another workstation" and shows it as it now is; an update with nothing changed then leaves its
// header, its lines (every column) and its stay records exactly as they are.

#include "../billing/slipfixture.h"
#include "../frontdesk/checkoutfixture.h"
#include "../trade/invoicefixture.h"
#include "../vouchers/voucherfixture.h"
#include "accounttransfer.h"
#include "app/programwindows.h"
#include "checkout.h"
#include "config.h"
#include "dispatch.h"
#include "documentwindow.h"
#include "encodedtext.h"
#include "kelvosecurity.h"
#include "msganswer.h"
#include "picklist.h"
#include "printerdialog.h"
#include "records.h"
#include "rightsobjects.h"
#include "shellwindows.h"
#include "slips.h"
#include "testdb.h"
#include "windowlist.h"
#include "windows.h"
#include "workarea.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kEditQuestion = QStringLiteral("Are you sure you want to Edit this Record...");
const QString kChanged = QStringLiteral("This record was changed on another workstation after you opened it. "
                                        "It is shown now as it was saved there; please make your change again.");

} // namespace

class TestChangedElsewhere : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    QTemporaryDir settingsDir;
    std::unique_ptr<testsupport::WorkArea> m_work;
    QHash<QString, QString> m_windowOfKind;     // "CR" -> "frm_CashReceiptVoucher"

    // One document of every kind the fixture knows, each as its rules save it.
    void seed()
    {
        voucherfx::accounts();
        const invoicefx::Data d = invoicefx::data(*c);
        gRoomIncomeAccount = 410004;
        gMiscIncomeAccount = 410005;
        invoicefx::account(*c, 410004, QStringLiteral("Room Rent"), 410000);
        invoicefx::account(*c, 410005, QStringLiteral("Misc Income"), 410000);
        gAddEachDetailEntryInAccountVouchers = false;
        gModifyBackDateVouchers = true;
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO AppConfig (ModifyBackDateVouchers) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM AppConfig)");
            c->exec("UPDATE AppConfig SET ModifyBackDateVouchers = 1");
        }
        gCompanyName = QStringLiteral("Marlo Test Hotel");
        const QDate today = QDate::currentDate();
        // Check-in 3 the day before its documents: a transfer of one day takes them without their stay.
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET VoucherDate = ? WHERE VoucherID = ?", {QDateTime(today.addDays(-1), QTime(10, 0)), d.checkInId});
        }
        docs::DocumentStore store(*c, d.session, 1);

        // A stay checked out: its check-in and its check-out.
        const qint64 room = checkinfx::room(*c, QStringLiteral("102"), QStringLiteral("1000"));
        const qint64 guest = testdb::asFixture([&] { return guests::insertGuest(*c, checkinfx::guest(QStringLiteral("35202-7654321-1"), QStringLiteral("Nadia"))); });
        const qint64 stay = checkinfx::voucher(*c, QStringLiteral("CI-1"), d.session, room, guest, QDateTime(today.addDays(-1), QTime(10, 0)));
        checkout::Entry out = checkoutfx::entry(*c, stay, QDateTime(today, QTime(0, 0)), QStringLiteral("Nadia"), Decimal(120));
        testdb::asPress([&] { return checkout::saveNew(*c, store, out, QStringLiteral("1")); });

        // A stay on a customer, checked out: an advance, a refund, an invoice owing 280 and one paid
        // 70 over, the day before its check-out, which settles them with room and misc charges; each
        // line role of a check-out on its own line.
        const qint64 room2 = checkinfx::room(*c, QStringLiteral("103"), QStringLiteral("2500"));
        const qint64 guest2 = testdb::asFixture([&] { return guests::insertGuest(*c, checkinfx::guest(QStringLiteral("35202-1111111-1"), QStringLiteral("Farah"))); });
        const qint64 stay2 = checkinfx::voucher(*c, QStringLiteral("CI-2"), d.session, room2, guest2, QDateTime(today.addDays(-1), QTime(9, 0)));
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET BankAccountID = ? WHERE VoucherID = ?", {invoicefx::kCustomer, stay2});
        }
        for (const slips::Kind kind : {slips::Kind::Advance, slips::Kind::Refund}) {
            slips::Entry e = slipfx::entry({d.session, guest2, room2, stay2}, kind == slips::Kind::Advance ? QStringLiteral("500") : QStringLiteral("100"));
            e.date = today.addDays(-1);
            e.checkInNo = QStringLiteral("2");
            e.accountNo = invoicefx::kCustomer;
            e.roomName = QStringLiteral("103");
            e.remarks = slips::defaultRemarks(kind, QStringLiteral("1"));
            testdb::asPress([&] { return slips::saveNew(*c, store, kind, e, QStringLiteral("1")); });
        }
        for (const Decimal cash : {Decimal(50), Decimal(400)}) {
            invoices::Entry e = invoicefx::entry(d, invoices::Kind::Services);
            e.date = today.addDays(-1);
            e.cash = cash;
            e.accountNo = invoicefx::kCustomer;
            e.checkInNo = e.lookedUpNo = QStringLiteral("2");
            e.checkInId = stay2;
            e.guestId = guest2;
            e.roomId = room2;
            testdb::asPress([&] { return invoices::saveNew(*c, store, e, QStringLiteral("1"), invoices::Accounts::configured()); });
        }
        checkout::Entry settling = checkoutfx::entry(*c, stay2, QDateTime(today, QTime(0, 0)), QStringLiteral("Farah"), Decimal(120));
        testdb::asPress([&] { return checkout::saveNew(*c, store, settling, QStringLiteral("1")); });

        // The open stay of check-in 3: an advance, a refund and a services invoice on it.
        const slipfx::Stay stayed{d.session, d.guestId, d.roomId, d.checkInId};
        for (const slips::Kind kind : {slips::Kind::Advance, slips::Kind::Refund}) {
            slips::Entry e = slipfx::entry(stayed, kind == slips::Kind::Advance ? QStringLiteral("1500") : QStringLiteral("200"));
            e.remarks = slips::defaultRemarks(kind, QStringLiteral("1"));
            testdb::asPress([&] { return slips::saveNew(*c, store, kind, e, QStringLiteral("1")); });
        }
        for (const invoices::Kind kind : invoices::allKinds()) {
            invoices::Entry e = invoicefx::entry(d, kind);
            testdb::asPress([&] { return invoices::saveNew(*c, store, e, QStringLiteral("1"), invoices::Accounts::configured()); });
        }
        // A sale return on the counter: its net paid from the till.
        invoices::Entry counter = invoicefx::entry(d, invoices::Kind::SaleReturn);
        counter.accountNo = invoicefx::kCounter;
        counter.accountTitle = QStringLiteral("Counter Sale");
        testdb::asPress([&] { return invoices::saveNew(*c, store, counter, QStringLiteral("2"), invoices::Accounts::configured()); });

        // The cash vouchers with their cash once and after each line.
        for (const bool perLine : {false, true}) {
            voucherfx::save(vouchers::Kind::Receipt, {voucherfx::line(110002, "100", {}, "a"), voucherfx::line(110003, "20", {}, "b")}, today,
                            QStringLiteral("R"), perLine);
            voucherfx::save(vouchers::Kind::Payment, {voucherfx::line(110004, "60", {}, "c")}, today, QStringLiteral("P"), !perLine);
        }
        // The headings the accounts stand under, where the fixtures left them out: a copy made
        // beside an account goes under its heading.
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, "
                    "Discontinue, ThroughSystemOnly) SELECT DISTINCT a.ParentAccount, 'Heading', 'ASSETS', 'General', "
                    "a.ParentAccount / 100000 * 100000, 2, 0, 0, 0 FROM Accounts a WHERE NOT EXISTS "
                    "(SELECT 1 FROM Accounts p WHERE p.AccountNo = a.ParentAccount) AND a.ParentAccount % 100000 <> 0");
        }
        // Every rights object of the program, and this login with every right under each.
        testdb::asFixture([&] { shell::rebuildRightsObjects(*c); });
        const qint32 login = KelvoSecurity::instance().LoginID();
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM LoginInfo WHERE LoginId = ?", {login});
            c->exec("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString, Discontinue,"
                    " BackDateWorkingAllowed) VALUES (?, ?, ?, '', NULL, ?, 0, 1)",
                    {login, EncodeText(QStringLiteral("desk"), 50), login,
                     EncodeText(QString(500, rights::letterOf({true, true, true, true, true})), 500)});
        }
        voucherfx::save(vouchers::Kind::Journal, {voucherfx::line(110002, "100", "Dr", "d"), voucherfx::line(110003, "100", "Cr", "e")},
                        today);
    }

    QStringList lines(qint64 id) const
    {
        // Every column of each line as stored. A sale return's narration names its party's title,
        // which follows the account its lines are on: that title is left out.
        static const QRegularExpression partyTitle(QStringLiteral("^(SR\\.No\\. \\d+, )[^,]*"));
        const Recordset rs = c->query("SELECT AccountNo, DrOrCr, Amount, ItemID, Qty, Rate, Remarks FROM VoucherDetails "
                                      "WHERE VoucherID = ? ORDER BY VoucherDetailID",
                                      {id});
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(rs.integer(r, "AccountNo"))
                       .arg(rs.text(r, "DrOrCr"), rs.decimal(r, "Amount").toString(), rs.text(r, "ItemID"),
                            rs.decimal(r, "Qty").toString(), rs.decimal(r, "Rate").toString(),
                            rs.text(r, "Remarks").replace(partyTitle, QStringLiteral("\\1(party)")));
        // The stay records a check-out wrote of the lines it settled.
        const Recordset links = c->query("SELECT GuestID, Type, RefVoucherID, VoucherDetailID FROM VoucherDetails2 "
                                         "WHERE VoucherID = ? ORDER BY Type, RefVoucherID, VoucherDetailID, GuestID",
                                         {id});
        for (int r = 0; r < links.rowCount(); ++r)
            out << QStringLiteral("link %1 %2 %3 %4")
                       .arg(links.text(r, "GuestID"), links.text(r, "Type"), links.text(r, "RefVoucherID"),
                            links.text(r, "VoucherDetailID"));
        return out;
    }
    QString party(qint64 id) const { return c->scalar("SELECT BankAccountID FROM Voucher WHERE VoucherID = ?", {id}).toString(); }
    // The row of the document's stay (its check-in), as text: a window that read it may refuse.
    QString stay(qint64 id) const
    {
        return c->scalar("SELECT CAST(s.BankAccountID AS VARCHAR(20)) || '/' || CAST(s.RowVersion AS VARCHAR(20)) FROM Voucher d "
                         "INNER JOIN Voucher s ON s.VoucherNo = d.RefVNo AND s.GuestID = d.GuestID WHERE d.VoucherID = ?",
                         {id})
            .toString();
    }

    // A new account beside `account` (under its parent); returns its number.
    qint64 besides(qint64 account)
    {
        const qint64 no = c->scalar("SELECT MAX(AccountNo) + 1 FROM Accounts WHERE ParentAccount = "
                                    "(SELECT ParentAccount FROM Accounts WHERE AccountNo = ?)",
                                    {account})
                              .toLongLong();
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, "
                    "Discontinue, ThroughSystemOnly) SELECT ?, 'Moved', AccountType, AccountNature, ParentAccount, AccountLevel, 0, 0, 0 "
                    "FROM Accounts WHERE AccountNo = ?",
                    {no, account});
        }
        return no;
    }

    // The window of the document's kind showing it, as the clerk reaches it by its number.
    DocumentWindow *show(const QString &number)
    {
        const QString window = m_windowOfKind.value(number.left(2));
        auto *w = qobject_cast<DocumentWindow *>(shell::showWindow(window));
        if (!w) {
            qWarning("%s: no window %s", qPrintable(number), qPrintable(window));
            return nullptr;
        }
        testsupport::runQueued(w);
        MessageAnswerer answers;
        testsupport::box(w, "txt_VNo")->setText(number.mid(3));
        w->GoToNumber();
        if (testsupport::box(w, "txt_VNo")->text() != number.mid(3) || !answers.texts().isEmpty()) {
            qWarning("%s in %s: %s", qPrintable(number), qPrintable(window), qPrintable(answers.texts().join(" | ")));
            return nullptr;
        }
        return w;
    }

    // Edit, Yes, Update with nothing changed; the messages shown. `edited`: whether Edit was taken.
    QStringList updateUnchanged(DocumentWindow *w, bool *edited = nullptr)
    {
        MessageAnswerer answers;
        testsupport::button(w, "cmd_Edit")->click();
        if (edited)
            *edited = w->mode() == 1;
        if (w->mode() == 1)
            testsupport::button(w, "cmd_New")->click();
        return answers.texts();
    }

    // `w`, showing document `id`, read it before `change` ran. `asSaved`: what an update with
    // nothing changed shows on this document untouched (the question, and any refusal of its own).
    void check(DocumentWindow *w, qint64 id, const QString &named, const QStringList &asSaved, bool editable,
               const std::function<void()> &change)
    {
        const QStringList linesBefore = lines(id);
        const QString partyBefore = party(id), stayBefore = stay(id);
        change();
        const QStringList linesNow = lines(id);
        const QString partyNow = party(id);
        if (editable && (linesNow != linesBefore || partyNow != partyBefore)) {
            // (b) The window that read it before: refused, and shown as it now is.
            const QStringList refused = updateUnchanged(w);
            QVERIFY2(refused == (QStringList{kEditQuestion, kChanged}), qPrintable(named + QStringLiteral(": ") + refused.join(" | ")));
            QCOMPARE(w->mode(), 0);
        }
        // (a) An update with nothing changed leaves it as it is; a window that read its stay, which
        // changed, may first refuse.
        QStringList shown = updateUnchanged(w);
        if (editable && stay(id) != stayBefore && shown == (QStringList{kEditQuestion, kChanged}))
            shown = updateUnchanged(w);
        QVERIFY2(shown == asSaved, qPrintable(named + QStringLiteral(": ") + shown.join(QStringLiteral(" | "))));
        if (w->mode() != 0)
            testsupport::button(w, "cmd_Close")->click();
        QCOMPARE(w->mode(), 0);
        QVERIFY2(lines(id) == linesNow, qPrintable(named + QStringLiteral(": ") + lines(id).join(QStringLiteral(" | "))));
        QCOMPARE(party(id), partyNow);
    }

private slots:
    void initTestCase()
    {
        testsupport::keepSettingsIn(settingsDir);
        registerProgramWindows();
        shell::registerShellWindows();
        picklist::setHook([](const picklist::Request &, const Recordset &) { return picklist::Result{}; });
        shell::setPrinterDialogHook([](const QString &) { return std::optional<QString>(); });
        c = &testdb::fresh();
        seed();
        m_work = std::make_unique<testsupport::WorkArea>();
        // The kinds of document: those of every window the program registers that keeps them.
        for (const QString &name : shell::registeredWindows()) {
            MessageAnswerer opening;
            QPointer<QWidget> w = shell::showWindow(name);
            if (auto *d = qobject_cast<DocumentWindow *>(w.data()))
                m_windowOfKind.insert(d->documentSettings().prefix, name);
            if (w)
                w->close();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
        QVERIFY(!m_windowOfKind.isEmpty());
    }
    void cleanupTestCase() { m_work.reset(); }
    // Each row on the documents as saved, in windows opened for it.
    void init()
    {
        m_work.reset();
        c = &testdb::fresh();
        seed();
        m_work = std::make_unique<testsupport::WorkArea>();
    }

    void changedElsewhere_data()
    {
        QTest::addColumn<qint64>("voucherId");
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("account");
        init();
        QSet<QString> kinds;
        const Recordset docs = c->query("SELECT VoucherID, VoucherNo, BankAccountID FROM Voucher ORDER BY VoucherID");
        for (int r = 0; r < docs.rowCount(); ++r) {
            const qint64 id = docs.integer(r, "VoucherID");
            const QString number = docs.text(r, "VoucherNo");
            kinds.insert(number.left(2));
            QList<qint64> named;
            if (!docs.isNull(r, "BankAccountID") && docs.integer(r, "BankAccountID") != 0)
                named << docs.integer(r, "BankAccountID");
            const Recordset l = c->query("SELECT DISTINCT AccountNo FROM VoucherDetails WHERE VoucherID = ? ORDER BY AccountNo", {id});
            for (int i = 0; i < l.rowCount(); ++i)
                if (!named.contains(l.integer(i, "AccountNo")))
                    named << l.integer(i, "AccountNo");
            for (const qint64 account : std::as_const(named))
                QTest::addRow("%s, %lld", qPrintable(number), account) << id << number << account;
        }
        // Every kind a window keeps has a saved document here.
        const QStringList windowKinds = m_windowOfKind.keys();
        for (const QString &kind : windowKinds)
            QVERIFY2(kinds.contains(kind), qPrintable(kind));
    }
    void changedElsewhere()
    {
        QFETCH(qint64, voucherId);
        QFETCH(QString, number);
        QFETCH(qint64, account);
        // The accounts a day's documents go to, in the window's lists (an account made after it
        // opened is listed once it reads its lists again).
        const qint64 dayTo = besides(account);
        DocumentWindow *w = show(number);
        QVERIFY2(w, qPrintable(number));
        bool editable = false;
        const QStringList linesSaved = lines(voucherId);
        const QStringList asSaved = updateUnchanged(w, &editable);
        QVERIFY2(!editable || asSaved == QStringList{kEditQuestion}, qPrintable(asSaved.join(" | ")));
        QCOMPARE(lines(voucherId), linesSaved);

        // The setting naming the account names another now: a document posted before keeps it.
        QList<qint64 *> naming;
        for (qint64 *setting : checkoutfx::postingSettings())
            if (*setting == account)
                naming << setting;
        const bool receiptType = c->scalar("SELECT COUNT(*) FROM ReceiptType WHERE RAccountNo = ?", {account}).toInt() > 0;
        if (!naming.isEmpty() || receiptType) {
            const qint64 other = besides(account);
            check(w, voucherId, QStringLiteral("setting changed"), asSaved, editable, [&] {
                for (qint64 *setting : std::as_const(naming))
                    *setting = other;
                {
                    const testdb::FixtureWrite fixture;
                    c->exec("UPDATE ReceiptType SET RAccountNo = ? WHERE RAccountNo = ?", {other, account});
                }
            });
            for (qint64 *setting : std::as_const(naming))
                *setting = account;
            if (QTest::currentTestFailed())
                return;
        }
        const qint64 to = besides(account);
        check(w, voucherId, QStringLiteral("transferred"), asSaved, editable, [&] { testdb::asPress([&] { return transfer::transferTransactions(account, to, {}); }); });
        if (QTest::currentTestFailed())
            return;
        check(w, voucherId, QStringLiteral("transferred back"), asSaved, editable, [&] { testdb::asPress([&] { return transfer::transferTransactions(to, account, {}); }); });
        if (QTest::currentTestFailed())
            return;
        // One day's documents at a time, each day a document holds: a stay's documents may go
        // without their stay, or their stay without them.
        const Recordset days = c->query("SELECT DISTINCT VoucherDate FROM Voucher ORDER BY VoucherDate");
        QSet<QDate> seen;
        for (int r = 0; r < days.rowCount(); ++r) {
            transfer::Criteria day;
            day.from = days.date(r, "VoucherDate");
            if (seen.contains(*day.from))
                continue;
            seen.insert(*day.from);
            const QString named = QStringLiteral("transferred on ") + day.from->toString(Qt::ISODate);
            check(w, voucherId, named, asSaved, editable, [&] { testdb::asPress([&] { return transfer::transferTransactions(account, dayTo, day); }); });
            if (QTest::currentTestFailed())
                return;
            check(w, voucherId, named + QStringLiteral(" and back"), asSaved, editable,
                  [&] { testdb::asPress([&] { return transfer::transferTransactions(dayTo, account, day); }); });
            if (QTest::currentTestFailed())
                return;
        }
        check(w, voucherId, QStringLiteral("created and transferred"), asSaved, editable,
              [&] { testdb::asPress([&] { return transfer::createAccountAndTransfer(account, gSessionID, {}); }); });
    }
};

MARLO_DB_TEST_MAIN(TestChangedElsewhere)
#include "tst_changedelsewhere.moc"

// A write that moves the documents it chose, on PostgreSQL, with another desk saving a document
// of the same kind on the same party between its statements: the documents chosen move whole,
// header and lines, and the one saved meanwhile is left whole on its party; the day totals follow
// the lines. SQLite has one writer at a time: nothing comes between a write's statements there.
#include "../billing/slipfixture.h"
#include "../frontdesk/checkoutfixture.h"
#include "../trade/invoicefixture.h"
#include "../vouchers/voucherfixture.h"
#include "accounts/accounttransfer.h"
#include "billing/slips.h"
#include "frontdesk/checkin.h"
#include "frontdesk/checkout.h"
#include "records.h"
#include "shell/config.h"
#include "shell/documents.h"
#include "testdb.h"
#include "twodesks.h"

#include <QTest>

class TestWholeMoves : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    invoicefx::Data d;
    QList<qint64> openStays;       // checked in yesterday, for the check-outs

    // A document of `kind` on its party, saved on `desk` as its window saves it; `n` tells apart
    // the first and the second of a kind. Returns its key.
    qint64 save(db::Connection &desk, const QString &kind, int n)
    {
        const db::WritePass press;     // the window's Save, as its gate holds one
        docs::DocumentStore store(desk, d.session, 1);
        const QDate today = QDate::currentDate();
        if (kind == QLatin1String("check-in")) {
            checkin::Entry e = checkin::clearedEntry({}, QDateTime(today, QTime(0, 0)));
            e.voucherNo = QStringLiteral("1");
            e.accountNo = qint64(120001);
            e.guest = checkinfx::guest(QStringLiteral("35202-100000%1-1").arg(n), QStringLiteral("Guest %1").arg(n));
            e.roomId = desk.scalar("SELECT RoomID FROM Room WHERE RoomName = ?", {QStringLiteral("20%1").arg(n)});
            e.roomRent = QStringLiteral("2500");
            return checkin::saveNew(desk, store, e, QStringLiteral("1")).voucherId;
        }
        if (kind == QLatin1String("check-out")) {
            checkout::Entry e = checkoutfx::entry(desk, openStays.at(n), QDateTime::currentDateTime(), QStringLiteral("Guest"));
            return checkout::saveNew(desk, store, e, QStringLiteral("1")).voucherId;
        }
        if (kind == QLatin1String("advance") || kind == QLatin1String("refund")) {
            const slips::Kind k = kind == QLatin1String("advance") ? slips::Kind::Advance : slips::Kind::Refund;
            slips::Entry e = slipfx::entry({d.session, d.guestId, d.roomId, d.checkInId}, QStringLiteral("100"));
            e.remarks = slips::defaultRemarks(k, QStringLiteral("1"));
            return slips::saveNew(desk, store, k, e, QStringLiteral("1")).voucherId;
        }
        const QMap<QString, invoices::Kind> invoiceKinds{{QStringLiteral("services invoice"), invoices::Kind::Services},
                                                         {QStringLiteral("purchase invoice"), invoices::Kind::Purchase},
                                                         {QStringLiteral("stock issue"), invoices::Kind::StockIssue},
                                                         {QStringLiteral("sale return"), invoices::Kind::SaleReturn}};
        if (invoiceKinds.contains(kind)) {
            invoices::Entry e = invoicefx::entry(d, invoiceKinds.value(kind));
            return invoices::saveNew(desk, store, e, QStringLiteral("1"), invoices::Accounts::configured()).voucherId;
        }
        vouchers::Entry e;
        e.date = today;
        e.number = QStringLiteral("1");
        vouchers::Kind k = vouchers::Kind::Journal;
        if (kind == QLatin1String("journal voucher")) {
            e.lines = {voucherfx::line(110002, "100", "Dr", "d"), voucherfx::line(110003, "100", "Cr", "e")};
        } else {
            k = kind == QLatin1String("cash receipt voucher") ? vouchers::Kind::Receipt : vouchers::Kind::Payment;
            e.lines = {voucherfx::line(110002, "60", {}, "a")};
        }
        return store.save(vouchers::document(k, e, QStringLiteral("R"), gCash, false, QStringLiteral("1"))).voucherId;
    }

    // Where the document's header and lines are, on the two accounts: "header 120001, lines 120001 120001".
    QString parts(qint64 id, qint64 from, qint64 to)
    {
        QStringList out;
        const qint64 header = c->scalar("SELECT BankAccountID FROM Voucher WHERE VoucherID = ?", {id}).toLongLong();
        if (header == from || header == to)
            out << QStringLiteral("header %1").arg(header);
        const Recordset lines = c->query("SELECT AccountNo FROM VoucherDetails WHERE VoucherID = ? AND AccountNo IN (?, ?) "
                                         "ORDER BY VoucherDetailID",
                                         {id, from, to});
        for (int r = 0; r < lines.rowCount(); ++r)
            out << QStringLiteral("line %1").arg(lines.integer(r, "AccountNo"));
        return out.join(QStringLiteral(", "));
    }

private slots:
    void init()
    {
        if (!testdb::isPostgres())
            QSKIP("SQLite has one writer at a time");
        c = &testdb::fresh();
        d = invoicefx::data(*c);
        voucherfx::accounts();
        gRoomIncomeAccount = 410004;
        gMiscIncomeAccount = 410005;
        invoicefx::account(*c, 410004, QStringLiteral("Room Rent"), 410000);
        invoicefx::account(*c, 410005, QStringLiteral("Misc Income"), 410000);
        // The headings the parties stand under, where the fixture left them out: a copy goes beside its account.
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, "
                    "Discontinue, ThroughSystemOnly) SELECT DISTINCT a.ParentAccount, 'Heading', 'ASSETS', 'General', "
                    "a.ParentAccount / 100000 * 100000, 2, 0, 0, 0 FROM Accounts a WHERE NOT EXISTS "
                    "(SELECT 1 FROM Accounts p WHERE p.AccountNo = a.ParentAccount) AND a.ParentAccount % 100000 <> 0");
        }
        // The stays began yesterday: a transfer of today takes their documents without them.
        const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(10, 0));
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET VoucherDate = ? WHERE VoucherID = ?", {yesterday, d.checkInId});
        }
        openStays.clear();
        for (int n = 0; n < 2; ++n) {
            checkinfx::room(*c, QStringLiteral("20%1").arg(n));
            const qint64 guest = testdb::asFixture([&] { return guests::insertGuest(*c, checkinfx::guest(QStringLiteral("35202-200000%1-1").arg(n), QStringLiteral("Stayed"))); });
            openStays << checkinfx::voucher(*c, QStringLiteral("CI-%1").arg(4 + n), d.session,
                                            checkinfx::room(*c, QStringLiteral("30%1").arg(n)), guest, yesterday);
        }
    }

    // Transfer Data of one day, to an account beside the party or to its new copy (Create), stopped
    // before its lines move (Create and Transfer) or before its headers do (Transfer: the two share
    // their moves); the other desk saves a document of the kind on the party there.
    void documentSavedMeanwhileIsLeftWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("party");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("before");
        const QList<std::pair<const char *, qint64>> kinds{
            {"check-in", 120001},          {"check-out", 120001},          {"advance", 120001},
            {"refund", 120001},            {"services invoice", 120001},   {"purchase invoice", invoicefx::kSupplier},
            {"stock issue", invoicefx::kCGS}, {"sale return", invoicefx::kCustomer}, {"cash receipt voucher", 110002},
            {"cash payment voucher", 110002}, {"journal voucher", 110002}};
        struct Stop {
            const char *name, *before;
            QList<bool> creates;
        };
        const Stop stops[] = {{"headers", "^UPDATE Voucher SET BankAccountID", {false}},
                              {"lines", "^UPDATE VoucherDetails SET AccountNo", {false, true}}};
        for (const Stop &stop : stops)
            for (const bool create : stop.creates)
                for (const auto &[kind, party] : kinds)
                    QTest::addRow("%s, %s, before the %s", kind, create ? "create" : "transfer", stop.name)
                        << QString::fromLatin1(kind) << party << create << QString::fromLatin1(stop.before);
    }
    void documentSavedMeanwhileIsLeftWhole()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, party);
        QFETCH(bool, create);
        QFETCH(QString, before);
        const QDate today = QDate::currentDate();
        const qint64 chosen = save(*c, kind, 0);
        const QString chosenParts = parts(chosen, party, party);
        QVERIFY2(chosenParts.contains(QString::number(party)), qPrintable(chosenParts));
        qint64 to = 0;
        if (!create) {
            to = c->scalar("SELECT MAX(AccountNo) + 1 FROM Accounts WHERE ParentAccount = (SELECT ParentAccount FROM Accounts "
                           "WHERE AccountNo = ?)",
                           {party})
                     .toLongLong();
            {
                const testdb::FixtureWrite fixture;
                c->exec("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, ReadOnly, "
                        "Discontinue, ThroughSystemOnly) SELECT ?, 'Moved', AccountType, AccountNature, ParentAccount, AccountLevel, 0, 0, 0 "
                        "FROM Accounts WHERE AccountNo = ?",
                        {to, party});
            }
        }
        qint64 meanwhile = 0;
        const transfer::Criteria oneDay{d.session, today, today};
        const twodesks::Outcome o = twodesks::atOnce(
            *c, {}, before,
            [&] {
                if (create)
                    to = testdb::asPress([&] { return transfer::createAccountAndTransfer(party, d.session, oneDay); });
                else
                    testdb::asPress([&] { return transfer::transferTransactions(party, to, oneDay); });
                return twodesks::kSaved;
            },
            [&](db::Connection &desk) { meanwhile = save(desk, kind, 1); });
        QVERIFY2(o.clean(), qPrintable(o.text()));
        QVERIFY(to > 0 && meanwhile > 0);
        // The chosen document moved whole; the one saved meanwhile is whole where it was saved.
        QCOMPARE(parts(chosen, party, to), QString(chosenParts).replace(QString::number(party), QString::number(to)));
        QCOMPARE(parts(meanwhile, party, to), chosenParts);
        QCOMPARE(testsupport::accountDaysDifferences(*c), QStringList());
    }
};

MARLO_DB_TEST_MAIN(TestWholeMoves)
#include "tst_wholemoves.moc"

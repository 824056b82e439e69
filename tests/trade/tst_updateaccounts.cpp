// An update posts each line on the account it is posted on now, on both engines, for every
// document that posts on an account a setting or a receipt type chooses, through the rules the
// windows call: after a transfer of that account the line stays where the transfer moved it; after
// the setting changed it stays where it was posted; only a choice the clerk changes in the update
// (the receipt type, the party, the stay) sends it where the new choice says.
#include "../billing/slipfixture.h"
#include "../frontdesk/checkoutfixture.h"
#include "invoicefixture.h"

#include "accounttransfer.h"
#include "db.h"
#include "documents.h"
#include "testdb.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// InvoiceDay, CheckOutDay: a transfer of the one day of a check-out's settled invoice, or of its own.
enum class Event { Transfer, Setting, Chooser, InvoiceDay, CheckOutDay };
// The transfers of a check-out's parties: of its own day, of its invoices' day, of all days.
constexpr int kCheckOutDay = 1, kInvoiceDay = 2, kAllDays = 4;

// The account a transfer or a setting moves `account` to (none of the fixtures uses it).
qint64 moved(qint64 account) { return account + 5; }

using checkoutfx::postingSettings;

} // namespace

Q_DECLARE_METATYPE(Event)

class TestUpdateAccounts : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;

    QStringList lines(qint64 id)
    {
        const Recordset rs = c->query("SELECT AccountNo, DrOrCr, Amount FROM VoucherDetails WHERE VoucherID = ? ORDER BY VoucherDetailID",
                                      {id});
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << QStringLiteral("%1 %2 %3").arg(rs.integer(r, "AccountNo")).arg(rs.text(r, "DrOrCr"), rs.decimal(r, "Amount").toString());
        return out;
    }

    // The receipt type 1 of the starting data, or the setting naming `account`, now names `to`.
    void changeSetting(qint64 account, qint64 to)
    {
        if (account == 120001) {
            {
                const testdb::FixtureWrite fixture;
                c->exec("UPDATE ReceiptType SET RAccountNo = ? WHERE RAccountNo = 120001", {to});
            }
            return;
        }
        for (qint64 *setting : postingSettings())
            if (*setting == account) {
                *setting = to;
                return;
            }
        QFAIL("no setting names the account");
    }

    void event(Event ev, qint64 account)
    {
        checkoutfx::account(*c, moved(account), QStringLiteral("Moved"), account / 10000 * 10000);
        transfer::Criteria day;
        if (ev == Event::InvoiceDay || ev == Event::CheckOutDay)
            day.from = checkoutfx::dec(ev == Event::InvoiceDay ? 11 : 12).date();
        if (ev == Event::Setting)
            changeSetting(account, moved(account));
        else
            QVERIFY(testdb::asPress([&] { return transfer::transferTransactions(account, moved(account), day); }) > 0);
    }

    // Saves the kind's document, lets `ev` happen to `account`, then updates it as its window
    // shows it again; the clerk changes its chooser for Event::Chooser. Returns its key.
    qint64 slip(const QString &kind, Event ev, qint64 account, QStringList &before)
    {
        const slipfx::Stay s = slipfx::stay(*c);
        checkoutfx::account(*c, 120008, QStringLiteral("Company Ledger"), 120000);
        const qint64 company = testdb::asFixture([&] { return c->insertReturning("INSERT INTO ReceiptType (RTypeCode, RTypeName, RAccountNo, Discontinue) "
                                                                                 "VALUES (4, 'Company', 120008, 0)", {}, "RTypeID"); });
        const slips::Kind k = kind == "CS" ? slips::Kind::Advance : slips::Kind::Refund;
        slips::Entry e = slipfx::entry(s);
        docs::DocumentStore st(*c, s.session, 1);
        const qint64 id = testdb::asPress([&] { return slips::saveNew(*c, st, k, e, "1"); }).voucherId;
        before = lines(id);
        // The clerk's choice holds over the setting as it is now.
        event(ev == Event::Chooser ? Event::Setting : ev, account);
        if (ev == Event::Chooser)
            e.rTypeId = company;
        // The window shows the stay again, with the party a transfer moved it to.
        e.accountNo = c->scalar("SELECT BankAccountID FROM Voucher WHERE VoucherID = ?", {s.checkInId});
        testdb::asPress([&] { return slips::update(*c, st, k, id, e); });
        return id;
    }

    checkout::Entry checkOutEntry(qint64 stayId, const QString &guestName, qint64 editing)
    {
        return checkoutfx::entry(*c, stayId, checkoutfx::dec(12, 9), guestName, Decimal(120), editing);
    }

    qint64 checkOut(Event ev, qint64 account, QStringList &before)
    {
        const checkoutfx::Stay s = checkoutfx::stay(*c);
        checkoutfx::slip(*c, s, "CS-3", checkoutfx::dec(11).date(), "1500");
        checkoutfx::invoice(*c, s, "SI-2", checkoutfx::dec(11).date(), "800");
        checkout::Entry e = checkOutEntry(s.checkInId, QStringLiteral("Saleem"), 0);
        docs::DocumentStore st(*c, s.session, 1);
        const qint64 id = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); }).voucherId;
        before = lines(id);
        if (ev == Event::Chooser) {
            changeSetting(account, moved(account));
            checkoutfx::account(*c, moved(account), QStringLiteral("Moved"), account / 10000 * 10000);
            const qint64 room = checkinfx::room(*c, QStringLiteral("102"), QStringLiteral("1000"));
            const qint64 other = checkoutfx::checkIn(*c, QStringLiteral("CI-8"), s.session, room, s.otherGuest, checkoutfx::dec(10, 22));
            const QString number = e.voucherNo;
            e = checkOutEntry(other, QStringLiteral("Nadia"), id);
            e.voucherNo = number;
        } else {
            event(ev, account);
            // The window shows the stay and what it settled as they are now.
            const QString number = e.voucherNo;
            e = checkOutEntry(s.checkInId, QStringLiteral("Saleem"), id);
            e.voucherNo = number;
        }
        testdb::asPress([&] { return checkout::update(*c, st, id, e); });
        return id;
    }

    qint64 invoice(invoices::Kind kind, Event ev, qint64 account, QStringList &before)
    {
        const invoicefx::Data d = invoicefx::data(*c);
        invoices::Entry e = invoicefx::entry(d, kind);
        // A sale return's net is cash when it is the counter's.
        if (kind == invoices::Kind::SaleReturn && account == invoicefx::kCash)
            e.accountNo = invoicefx::kCounter;
        docs::DocumentStore st(*c, d.session, 1);
        const qint64 id = testdb::asPress([&] { return invoices::saveNew(*c, st, e, "1", invoices::Accounts::configured()); }).voucherId;
        before = lines(id);
        if (ev == Event::Chooser) {
            checkoutfx::account(*c, moved(account), QStringLiteral("Other Party"), account / 10000 * 10000);
            if (kind == invoices::Kind::Services) {
                const qint64 room = checkinfx::room(*c, QStringLiteral("102"), QStringLiteral("2500"));
                e.checkInId = checkinfx::voucher(*c, QStringLiteral("CI-4"), d.session, room, d.guestId);
                {
                    const testdb::FixtureWrite fixture;
                    c->exec("UPDATE Voucher SET BankAccountID = ? WHERE VoucherID = ?", {moved(account), e.checkInId});
                }
                e.checkInNo = e.lookedUpNo = QStringLiteral("4");
                e.roomId = room;
            }
            e.accountNo = moved(account);
        } else {
            event(ev, account);
            // The window reads the header's party again, and the lines it shows.
            e.accountNo = c->scalar("SELECT BankAccountID FROM Voucher WHERE VoucherID = ?", {id});
        }
        e.lines = invoices::storedLines(*c, kind, id);
        testdb::asPress([&] { return invoices::update(*c, st, id, e, invoices::Accounts::configured()); });
        return id;
    }

private slots:
    void eachLineKeepsItsAccount_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("account");   // the line's account when saved
        QTest::addColumn<Event>("event");
        QTest::addColumn<qint64>("chosen");    // Event::Chooser: where the new choice puts it
        const QList<QPair<QString, Event>> events{{"transfer", Event::Transfer}, {"setting changed", Event::Setting}};
        const auto rows = [&](const QString &kind, const QString &line, qint64 account) {
            for (const auto &[name, ev] : events)
                QTest::addRow("%s %s, %s", qPrintable(kind), qPrintable(line), qPrintable(name)) << kind << account << ev << qint64(0);
        };
        for (const QString kind : {"CS", "RF"}) {
            rows(kind, "receipt line", 120001);
            rows(kind, "cash line", 110001);
            QTest::addRow("%s receipt line, receipt type changed", qPrintable(kind)) << kind << qint64(120001) << Event::Chooser
                                                                                    << qint64(120008);
        }
        rows("CO", "guests' ledger lines", 120001);
        rows("CO", "room income", 410001);
        rows("CO", "misc income", 410002);
        // The services line: the settled invoice's party, moved with the one or the other.
        QTest::addRow("CO services line, transfer") << "CO" << qint64(130001) << Event::Transfer << qint64(0);
        QTest::addRow("CO services line, transfer of the invoice's day") << "CO" << qint64(130001) << Event::InvoiceDay << qint64(0);
        QTest::addRow("CO services line, transfer of the check-out's day") << "CO" << qint64(130001) << Event::CheckOutDay << qint64(0);
        QTest::addRow("CO guests' ledger lines, another stay") << "CO" << qint64(120001) << Event::Chooser << moved(120001);
        QTest::addRow("CO room income, another stay") << "CO" << qint64(410001) << Event::Chooser << moved(410001);
        using namespace invoicefx;
        rows("PI", "item lines", kPurchase);
        rows("PI", "expense", kPurchaseExpense);
        rows("PI", "discount", kPurchaseDiscount);
        rows("PI", "cash", kCash);
        rows("ST", "item lines", kPurchase);
        rows("ST", "cost of goods sold", kCGS);
        rows("SR", "item lines", kSale);
        rows("SR", "service charges", kSaleExpense);
        rows("SR", "discount", kSaleDiscount);
        rows("SR", "counter cash", kCash);
        rows("SI", "item lines", kSale);
        rows("SI", "service charges", kSaleExpense);
        rows("SI", "discount", kSaleDiscount);
        rows("SI", "cash", kCash);
        QTest::addRow("PI party, supplier changed") << "PI" << kSupplier << Event::Chooser << moved(kSupplier);
        QTest::addRow("SI party, another stay") << "SI" << kGuests << Event::Chooser << moved(kGuests);
    }
    void eachLineKeepsItsAccount()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, account);
        QFETCH(Event, event);
        QFETCH(qint64, chosen);
        c = &testdb::fresh();
        for (qint64 *setting : postingSettings())
            *setting = 0;
        const QMap<QString, invoices::Kind> invoiceKinds{{"PI", invoices::Kind::Purchase}, {"ST", invoices::Kind::StockIssue},
                                                         {"SR", invoices::Kind::SaleReturn}, {"SI", invoices::Kind::Services}};
        QStringList before;
        const qint64 id = kind == "CO"                ? checkOut(event, account, before)
                          : invoiceKinds.contains(kind) ? invoice(invoiceKinds.value(kind), event, account, before)
                                                        : slip(kind, event, account, before);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(before.filter(QString::number(account) + ' ').size() > 0);
        const QStringList after = lines(id);
        if (event == Event::Chooser) {
            QVERIFY2(after.filter(QString::number(account) + ' ').isEmpty(), qPrintable(after.join(" | ")));
            QVERIFY2(!after.filter(QString::number(chosen) + ' ').isEmpty(), qPrintable(after.join(" | ")));
            return;
        }
        // Every line where it was: the transfer's lines on the account they moved to.
        QStringList expected = before;
        if (event == Event::Transfer || event == Event::CheckOutDay)
            expected.replaceInStrings(QRegularExpression(QStringLiteral("^%1 ").arg(account)), QString::number(moved(account)) + ' ');
        QCOMPARE(after, expected);
    }

    // A check-out settling invoices on two parties, one of them (or all) paid over, after a
    // transfer of one party's lines on the check-out's day only, of the other's on the invoices'
    // day only, or of all days; then updated with nothing changed, a later day (other room
    // charges) or other misc charges: each invoice's line stays on the account it is posted on,
    // and the bill's figures equal the postings.
    void settledInvoicesKeepTheirAccounts_data()
    {
        QTest::addColumn<int>("transfers");   // bits: kCheckOutDay, kInvoiceDay, kAllDays
        QTest::addColumn<QDateTime>("out");
        QTest::addColumn<Decimal>("misc");
        QTest::addColumn<bool>("allPaidOver");   // the services' total below zero: S/C on the other side
        for (const int t : {kCheckOutDay, kInvoiceDay, kCheckOutDay | kInvoiceDay, kAllDays | kInvoiceDay})
            for (const bool over : {false, true}) {
                if (over && t != (kCheckOutDay | kInvoiceDay))
                    continue;
                const char *paid = over ? ", all paid over" : "";
                QTest::addRow("transfers %d%s, nothing changed", t, paid) << t << checkoutfx::dec(12, 9) << Decimal(120) << over;
                QTest::addRow("transfers %d%s, a later day", t, paid) << t << checkoutfx::dec(14, 9) << Decimal(120) << over;
                QTest::addRow("transfers %d%s, other misc charges", t, paid) << t << checkoutfx::dec(12, 9) << Decimal(300) << over;
            }
    }
    void settledInvoicesKeepTheirAccounts()
    {
        QFETCH(int, transfers);
        QFETCH(QDateTime, out);
        QFETCH(Decimal, misc);
        QFETCH(bool, allPaidOver);
        c = &testdb::fresh();
        for (qint64 *setting : postingSettings())
            *setting = 0;
        const checkoutfx::Stay s = checkoutfx::stay(*c);
        checkoutfx::account(*c, 130002, QStringLiteral("Raza Traders"), 130000);
        checkoutfx::slip(*c, s, "CS-3", checkoutfx::dec(11).date(), "1500");
        checkoutfx::invoice(*c, s, "SI-2", checkoutfx::dec(11).date(), allPaidOver ? "100" : "800", allPaidOver ? "180" : "0");
        // On the company: its party as the stay named it when it was saved.
        const qint64 company = checkoutfx::invoice(*c, s, "SI-3", checkoutfx::dec(11).date(), allPaidOver ? "20" : "280", allPaidOver ? "40" : "0");
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET BankAccountID = 130002 WHERE VoucherID = ?", {company});
            c->exec("UPDATE VoucherDetails SET AccountNo = 130002 WHERE VoucherID = ? AND AccountNo = 130001", {company});
        }
        checkoutfx::invoice(*c, s, "SI-4", checkoutfx::dec(11).date(), "100", "170");   // paid 70 over
        checkout::Entry e = checkOutEntry(s.checkInId, QStringLiteral("Saleem"), 0);
        docs::DocumentStore st(*c, s.session, 1);
        const qint64 id = testdb::asPress([&] { return checkout::saveNew(*c, st, e, "1"); }).voucherId;
        const auto move = [&](qint64 from, qint64 to, int day) {
            checkoutfx::account(*c, to, QStringLiteral("Moved"), 130000);
            transfer::Criteria days;
            if (day)
                days.from = days.to = checkoutfx::dec(day).date();
            QVERIFY(testdb::asPress([&] { return transfer::transferTransactions(from, to, days); }) > 0);
        };
        if (transfers & kCheckOutDay)
            move(130001, moved(130001), 12);
        if (transfers & kInvoiceDay)
            move(130002, moved(130002), 11);
        if (transfers & kAllDays)
            move(130001, 130008, 0);
        const auto parties = [](const QStringList &l) { return l.filter(QRegularExpression(QStringLiteral("^1300"))); };
        const QStringList before = lines(id);
        const QString number = e.voucherNo;
        e = checkoutfx::entry(*c, s.checkInId, out, QStringLiteral("Saleem"), misc, id);
        e.voucherNo = number;
        testdb::asPress([&] { return checkout::update(*c, st, id, e); });
        QCOMPARE(parties(lines(id)), parties(before));
        // The rows that change something change the bill's lines.
        QCOMPARE(lines(id) == before, out == checkoutfx::dec(12, 9) && misc == Decimal(120));
        // The bill: room and misc charges on their lines, the services on the parties' lines.
        const Recordset bill = checkout::billRows(*c, id);
        Decimal services;
        const Recordset invoices = checkout::serviceRows(*c, id);
        for (int r = 0; r < invoices.rowCount(); ++r)
            services += invoices.decimal(r, "NetAmount");
        QCOMPARE(bill.decimal(0, "ServiceCharges").toString(), services.toString());
        const auto net = [this, id](qint64 first, qint64 last) {
            return Decimal::fromVariant(c->scalar("SELECT SUM(CASE WHEN UPPER(TRIM(DrOrCr)) = 'CR' THEN Amount ELSE -Amount END) "
                                                  "FROM VoucherDetails WHERE VoucherID = ? AND AccountNo BETWEEN ? AND ?",
                                                  {id, first, last}))
                .toString();
        };
        QCOMPARE(net(130000, 139999), services.toString());
        QCOMPARE(net(410001, 410001), bill.decimal(0, "RoomCharges").toString());
        QCOMPARE(net(410002, 410002), bill.decimal(0, "MiscCharges").toString());
    }
};

MARLO_DB_TEST_MAIN(TestUpdateAccounts)
#include "tst_updateaccounts.moc"

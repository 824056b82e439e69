// The services and purchase invoice lists over invoices saved by the invoice rules, on both
// engines. An invoice posts its charge, discount, party and cash lines beside its item lines;
// the lists add up the item lines alone, so a bill reads as the invoice window showed it.
#include "../trade/invoicefixture.h"
#include "decimal.h"
#include "documents.h"
#include "listrows.h"
#include "testdb.h"

#include <QTest>

using namespace listrows;
using invoices::Kind;

class TestInvoiceLists : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    invoicefx::Data d;

    // The fixture's invoice (Tea 2 @ 12.5 and Sugar 3 @ 100, charge 10, discount 5, cash 50),
    // then one of Sugar alone without charge, discount or cash; both saved by the rules.
    void saveTwo(Kind kind)
    {
        docs::DocumentStore store(*c, d.session, 1);
        invoices::Entry first = invoicefx::entry(d, kind);
        testdb::asPress([&] { return invoices::saveNew(*c, store, first, "1", invoices::Accounts::configured()); });
        invoices::Entry second = invoicefx::entry(d, kind);
        second.lines = {invoicefx::line(d.sugar, QStringLiteral("Sugar"), "1", "100", invoices::info(kind).places)};
        second.expense = second.discount = second.cash = Decimal(0);
        testdb::asPress([&] { return invoices::saveNew(*c, store, second, "2", invoices::Accounts::configured()); });
    }
    // Each row as the named columns joined by "|", amounts exact.
    static QStringList rowsOf(const Recordset &rs, const QStringList &text, const QStringList &amounts)
    {
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r) {
            QStringList cells;
            for (const QString &t : text)
                cells << rs.text(r, t);
            for (const QString &a : amounts)
                cells << Decimal::fromVariant(rs.value(r, a)).toString();
            out << cells.join(u'|');
        }
        return out;
    }

private slots:
    void init()
    {
        c = &testdb::fresh();
        d = invoicefx::data(*c);
    }

    void listsAddUpTheItemLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<bool>("item");      // Tea only
        QTest::addColumn<bool>("account");   // the invoices' own party
        QTest::addColumn<QStringList>("rows");
        // Items 25 + 300, charge 10, discount 5: 325 / 335 / 330, whatever the cash line.
        const QStringList services{"SI-1|Saleem|325|10|335|5|330", "SI-2|Saleem|100|0|100|0|100"};
        const QStringList purchases{"PI-1|Tea Traders|325|10|335|5|330", "PI-2|Tea Traders|100|0|100|0|100"};
        QTest::newRow("services summary") << int(Kind::Services) << false << false << false << services;
        QTest::newRow("purchases summary") << int(Kind::Purchase) << false << false << false << purchases;
        QTest::newRow("services of the party") << int(Kind::Services) << false << false << true << services;
        QTest::newRow("purchases of the supplier") << int(Kind::Purchase) << false << false << true << purchases;
        // An item: its lines alone, without the invoice's charge and discount.
        QTest::newRow("services of Tea") << int(Kind::Services) << false << true << false << QStringList{"SI-1|Saleem|25|0|25|0|25"};
        QTest::newRow("purchases of Tea") << int(Kind::Purchase) << false << true << false
                                          << QStringList{"PI-1|Tea Traders|25|0|25|0|25"};
        // The detail: one row per item line, never one for the charge or the cash.
        const QStringList detail{"Tea|2|12.5|25|10|5", "Sugar|3|100|300|10|5", "Sugar|1|100|100|0|0"};
        QTest::newRow("services detail") << int(Kind::Services) << true << false << false << detail;
        QTest::newRow("purchases detail") << int(Kind::Purchase) << true << false << false << detail;
    }
    void listsAddUpTheItemLines()
    {
        QFETCH(int, kind);
        QFETCH(bool, detail);
        QFETCH(bool, item);
        QFETCH(bool, account);
        QFETCH(QStringList, rows);
        saveTwo(Kind(kind));
        const bool sale = Kind(kind) == Kind::Services;
        const qint64 party = sale ? invoicefx::kGuests : invoicefx::kSupplier;
        const QDate today = QDate::currentDate();
        InvoiceFilters f{d.session, item ? std::optional<qint64>(d.tea) : std::nullopt,
                         account ? std::optional<qint64>(party) : std::nullopt, QString(), today, today};
        const InvoiceKind listKind = sale ? InvoiceKind::Sale : InvoiceKind::Purchase;
        const Recordset rs = invoiceSQL(listKind, detail, f).run(*c);
        if (detail)
            QCOMPARE(rowsOf(rs, {"ItemName"}, {"Qty", "Rate", "ActualAmount", "Expense", "Discount"}), rows);
        else
            QCOMPARE(rowsOf(rs, {"VoucherNo", "CustomerName"}, {"BillAmount", "Expense", "GrossAmount", "Discount", "NetBill"}), rows);
        // Another party's invoices: none.
        f.account = invoicefx::kCustomer;
        QVERIFY(invoiceSQL(listKind, detail, f).run(*c).isEmpty());
    }

    // The item lines are told by their item, not by the accounts configured today: a charge
    // posted to the item account stays out, and a change of the configured account after the
    // invoices were saved keeps them in their list.
    void itemLinesWhateverTheConfiguration_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("chargeOnItemAccount");
        QTest::addColumn<bool>("accountChangedAfter");
        QTest::newRow("services, charge on the sale account") << int(Kind::Services) << true << false;
        QTest::newRow("purchases, charge on the purchase account") << int(Kind::Purchase) << true << false;
        QTest::newRow("services, sale account changed since") << int(Kind::Services) << false << true;
        QTest::newRow("purchases, purchase account changed since") << int(Kind::Purchase) << false << true;
    }
    void itemLinesWhateverTheConfiguration()
    {
        QFETCH(int, kind);
        QFETCH(bool, chargeOnItemAccount);
        QFETCH(bool, accountChangedAfter);
        const bool sale = Kind(kind) == Kind::Services;
        if (chargeOnItemAccount)
            (sale ? gSaleExpenseAccount : gPurchaseExpenseAccount) = sale ? gSaleAccount : gPurchaseAccount;
        saveTwo(Kind(kind));
        if (accountChangedAfter)
            (sale ? gSaleAccount : gPurchaseAccount) = invoicefx::kCGS;
        const QDate today = QDate::currentDate();
        const InvoiceFilters f{d.session, std::nullopt, std::nullopt, QString(), today, today};
        const InvoiceKind listKind = sale ? InvoiceKind::Sale : InvoiceKind::Purchase;
        QCOMPARE(rowsOf(invoiceSQL(listKind, false, f).run(*c), {},
                        {"BillAmount", "Expense", "GrossAmount", "Discount", "NetBill"}),
                 (QStringList{"325|10|335|5|330", "100|0|100|0|100"}));
        QCOMPARE(rowsOf(invoiceSQL(listKind, true, f).run(*c), {"ItemName"}, {"ActualAmount"}),
                 (QStringList{"Tea|25", "Sugar|300", "Sugar|100"}));
    }
};

MARLO_DB_TEST_MAIN(TestInvoiceLists)
#include "tst_invoicelists.moc"

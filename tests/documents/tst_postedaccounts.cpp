// The documents of the front desk post to accounts the settings name as this desk read them. Another
// desk may have named others since, and then deletes one in the chart of accounts at the moment a
// document posting to it is saved: on both engines, never a line on a deleted account.
#include "../billing/slipfixture.h"
#include "../frontdesk/checkoutfixture.h"
#include "../trade/invoicefixture.h"
#include "frm_HirearichalChartofAccounts.h"
#include "invoices.h"
#include "kelvosecurity.h"
#include "msganswer.h"
#include "slips.h"
#include "testdb.h"
#include "windows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
const QString kDeleteQuestion = QStringLiteral("Are you sure you want to Delete this Record...");
}

class TestPostedAccounts : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;

private slots:
    void init()
    {
        c = &testdb::fresh();
        testsupport::grantRights({{"mnuGeneralCOA", testsupport::kAllRights}});
    }

    // The Delete of the chart of accounts pressed here while the other desk saves a document whose
    // line posts to the account, the settings naming another since that desk read them (an advance
    // or a refund its cash, a services invoice its sale, a check-out its room rent). Nothing held
    // the account before its line went in. The Delete first (PostgreSQL: stopped once it holds the
    // account): the save waits and is refused in its words. The save first (PostgreSQL: holding what
    // it wrote while the Delete runs): the Delete waits and is refused for the line. SQLite: one
    // after the other.
    void deleteOfAnAccountADocumentPostsTo_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<qint64>("account");
        QTest::addColumn<bool>("deleteFirst");
        QTest::addColumn<QString>("ownWords");      // the save's own check's, for an account gone before it began (SQLite)
        const QList<std::tuple<const char *, qint64, QString>> documents{
            {"advance", 110001, {}},
            {"refund", 110001, {}},
            {"services invoice", 410003, QStringLiteral("The Sale Account (410003) does not Exist in the Chart of Accounts. "
                                                        "The Invoice can't be Saved...")},
            {"check-out", 410001, {}}};
        for (const auto &[document, account, ownWords] : documents)
            for (const bool deleteFirst : {true, false})
                QTest::addRow("%s, %s first", document, deleteFirst ? "the delete" : "the save")
                    << QString::fromLatin1(document) << account << deleteFirst << ownWords;
    }
    void deleteOfAnAccountADocumentPostsTo()
    {
        QFETCH(QString, document);
        QFETCH(qint64, account);
        QFETCH(bool, deleteFirst);
        QFETCH(QString, ownWords);
        const checkoutfx::Stay stay = checkoutfx::stay(*c);
        const qint64 item = checkoutfx::serviceItem(*c);
        // The settings as another desk has named them since.
        testdb::asFixture([&] {
            return c->exec("INSERT INTO AppConfig (Cash, SaleAccount, RoomIncomeAccount, MiscIncomeAccount) VALUES (110009, 410009, 410008, 410002)");
        });
        auto theirs = [&](db::Connection &desk) {
            docs::DocumentStore store(desk, stay.session, KelvoSecurity::instance().LoginID());
            if (document == QLatin1String("check-out")) {
                checkout::Entry e = checkoutfx::entry(desk, stay.checkInId, QDateTime::currentDateTime(), QStringLiteral("Saleem"));
                testdb::asPress([&] { return checkout::saveNew(desk, store, e, "1"); });
            } else if (document == QLatin1String("services invoice")) {
                invoicefx::Data d{.session = stay.session, .guestId = stay.guestId, .roomId = stay.roomId, .checkInId = stay.checkInId};
                invoices::Entry e = invoicefx::entry(d, invoices::Kind::Services);
                e.lines = {invoicefx::line(item, QStringLiteral("Laundry"), "1", "150", invoices::info(e.kind).places)};
                e.expense = e.discount = e.cash = Decimal(0);
                e.accountNo = qint64(130001);
                e.checkInNo = e.lookedUpNo = QStringLiteral("7");
                e.roomRent = Decimal(1000);
                testdb::asPress([&] { return invoices::saveNew(desk, store, e, "1", invoices::Accounts::configured()); });
            } else {
                slips::Entry e = slipfx::entry({stay.session, stay.guestId, stay.roomId, stay.checkInId});
                e.checkInNo = QStringLiteral("7");
                e.accountNo = qint64(130001);
                e.roomRent = QStringLiteral("1000");
                testdb::asPress([&] {
                    return slips::saveNew(desk, store, document == QLatin1String("refund") ? slips::Kind::Refund : slips::Kind::Advance, e, "1");
                });
            }
        };
        auto w = testsupport::openWindow<frm_HirearichalChartofAccounts>();
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("TV"));
        QTreeWidgetItem *node = testsupport::treeNode(tree, QStringLiteral("D:%1").arg(account));
        QVERIFY(node);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QCOMPARE(testsupport::box(w.get(), "txt_AccountNo")->text(), QString::number(account));
        MessageAnswerer answers;
        auto pressDelete = [&] {
            answers.push(QMessageBox::Yes);
            testsupport::button(w.get(), "cmd_Delete")->click();
            return answers.texts().join(QStringLiteral(" | "));
        };
        const qint64 newest = c->scalar("SELECT MAX(VoucherID) FROM Voucher").toLongLong();
        const twodesks::Outcome o =
            twodesks::pressAndWrite(*c, deleteFirst, QStringLiteral("FROM \"?Accounts\"? WHERE .* FOR UPDATE$"), pressDelete, theirs);
        QVERIFY2(o.met, qPrintable(o.text()));
        QCOMPARE(o.deadlocks, qint64(0));
        const qint64 accounts = c->scalar("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?", {account}).toLongLong();
        const qint64 saved = c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherID > ?", {newest}).toLongLong();
        const qint64 lines = c->scalar("SELECT COUNT(*) FROM VoucherDetails WHERE AccountNo = ?", {account}).toLongLong();
        if (deleteFirst) {
            QCOMPARE(o.mine, kDeleteQuestion);
            // PostgreSQL: the save's own checks found the account still there, the Delete holding it.
            QCOMPARE(o.theirs, testdb::isPostgres() || ownWords.isEmpty()
                                   ? QStringLiteral("The Account No. %1 does not Exist in the Chart of Accounts; it may have been "
                                                    "deleted on another workstation. Nothing has been Saved...").arg(account)
                                   : ownWords);
            QCOMPARE(accounts, qint64(0));
            QCOMPARE(saved, qint64(0));
        } else {
            // SQLite: the document committed before Delete was pressed, which refuses before its question.
            const QString used = QStringLiteral("This Account No is Used in Accounts Vouchers...");
            QCOMPARE(o.mine, testdb::isPostgres() ? kDeleteQuestion + QStringLiteral(" | ") + used : used);
            QCOMPARE(o.theirs, twodesks::kSaved);
            QCOMPARE(accounts, qint64(1));
            QCOMPARE(saved, qint64(1));
        }
        QCOMPARE(lines, saved);
    }
};

MARLO_DB_TEST_MAIN(TestPostedAccounts)
#include "tst_postedaccounts.moc"

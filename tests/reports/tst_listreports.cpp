// The trade and hotel list windows driven as a user would, on both engines: menu and toolbar keys,
// the item selector and its pick list, the ledger's item check, the number boxes' keys, the filter
// descriptions handed to the templates, a slow summary, and each report saved as PDF.
#include "records.h"
#include "reportfixture.h"
#include "config.h"
#include "dispatch.h"
#include "frm_Main.h"
#include "frm_rpt_CheckIn.h"
#include "frm_rpt_CheckOut.h"
#include "frm_rpt_ProductA.h"
#include "frm_rpt_PurchaseInvoice.h"
#include "frm_rpt_Receipts.h"
#include "frm_rpt_SaleInvoice.h"
#include "kelvosecurity.h"
#include "listreports.h"
#include "msganswer.h"
#include "picklist.h"
#include "printing.h"
#include "report.h"
#include "reportframe.h"
#include "reportviewer.h"
#include "testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using testsupport::addLine;
using testsupport::clickShow;
using testsupport::PaintCounter;
using testsupport::pdfText;
using testsupport::shown;

namespace {

// Pairs of menu key and window name. grantMenuKeys takes the rights to grant from the first half,
// and keysOpenTheirWindows looks whole pairs up here to tell a menu key from a toolbar key, so a
// new list window needs its pair added once.
const QList<std::pair<QString, QString>> kMenuKeys{
    {"mnuRptProductA", "frm_rpt_ProductA"}, {"mnuRptSalelist", "frm_rpt_SaleInvoice"},
    {"mnuRptPurchaselist", "frm_rpt_PurchaseInvoice"}, {"mnuRptCheckIn", "frm_rpt_CheckIn"},
    {"mnuRptCheckOut", "frm_rpt_CheckOut"}, {"mnuRptReceipts", "frm_rpt_Receipts"}};

} // namespace

// Qt Test calls init before each function and again before each data row, so every case starts
// from the same freshly stored documents and may change windows, filters and hooks freely.
// Expected figures in the functions are worked out from the documents init stores.
class TestListReports : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // Holds the settings and the PDFs that reportsAsPdf writes; the folder is removed together
    // with the test object.
    QTemporaryDir dir;
    // Keys handed out by the database on insert. init fills them again for each case, so a test
    // must read them here and not assume a number.
    qint64 tea = 0, beverages = 0;

    // Stores a document header in session 1, the same number init puts into gSessionID, so the
    // windows' session filter finds it.
    qint64 doc(const QString &no, const QDateTime &when, const QVariantMap &columns)
    {
        return testsupport::addVoucher(no, 1, when, columns);
    }
    // Gives a window by its class, owned by the calling function and destroyed when that function
    // returns. Tests that go through shell::showWindow instead get a plain pointer and close the
    // window themselves.
    template <class W> static std::unique_ptr<W> open() { return testsupport::openReport<W>(); }
    static void grantMenuKeys()
    {
        QStringList keys;
        for (const auto &[key, name] : kMenuKeys) keys << key;
        testsupport::grantAllRights(keys);
    }
    // Looks the box up by object name, so it also works on a plain ReportWindow pointer, where the
    // concrete window's members cannot be reached.
    static QComboBox *style(QWidget *w) { return testsupport::findControl<QComboBox>(w, "Cbo_Style"); }
    static DataList *list(QWidget *w, const QString &name) { return testsupport::findControl<DataList>(w, name); }

private slots:
    // The windows must be registered before the first shell::showWindow, which finds them by name
    // only.
    void initTestCase()
    {
        testsupport::keepSettingsIn(dir);
        registerListReportWindows();
    }

    void init()
    {
        // These two dates are what firstActivation expects in the date boxes: the product window
        // opens on the whole span, the other five on 14 December alone.
        c = &testsupport::reportDesk(QDate(2026, 7, 1), QDate(2026, 12, 14));
        gSessionID = 1;
        // The item lines below are posted on these same accounts: PI-1 on 120100, SI-7 on 510001,
        // and the advance's cash on 110001.
        gPurchaseAccount = 120100;
        gSaleAccount = 510001;
        gCash = 110001;
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Accounts (AccountNo, AccountTitle, AccountType, AccountNature, ParentAccount, AccountLevel, Discontinue)"
                    " VALUES (510001, 'Tea Sales', 'REVENUES', 'Detail', 510000, 3, 0), (120100, 'Stock', 'ASSETS', 'Detail', 120000, 3, 0),"
                    " (210001, 'Supplier A', 'LIABILITIES', 'Detail', 210000, 3, 0)");
        }
        beverages = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (1, 'Beverages', 0, 1)", {}, "GroupID"); });
        const qint64 bakery = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (2, 'Bakery', 0, 1)", {}, "GroupID"); });
        // Tea's purchase rate of 45 is the cost behind the gross profit figure, although PI-1
        // below buys it at 40.
        tea = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Items (ItemCode, ItemName, GroupID, PRate, SRate, Discontinue) VALUES (12, 'Tea', ?, 45, 80, 0)",
                                                                {beverages}, "ItemID"); });
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Items (ItemCode, ItemName, GroupID, PRate, SRate, Discontinue) VALUES (20, 'Cake', ?, 100, 150, 0)", {bakery});
        }
        const qint64 ali = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Guest (GuestName, FatherName) VALUES ('Ali', NULL)", {}, "GuestID"); });
        const qint64 chand = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Guest (GuestName, FatherName) VALUES ('Chand', 'Mir')", {}, "GuestID"); });
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO CompanyInfo (CompanyName, LetterHeadFooter) VALUES ('Marlo Grand Hotel', 'Mall Road')");
        }

        // 10 x 40 gives 400, plus expense 15, less discount 5, makes the 410 credited to the
        // supplier. It is the only document here not dated 14 December, so a window that opens on
        // that one day does not show it.
        qint64 v = doc("PI-1", QDateTime(QDate(2026, 7, 10), QTime(0, 0)), {{"BankAccountID", 210001}, {"Expense", 15}, {"Discount", 5}});
        addLine(v, 120100, "Dr", "400", tea, 10, 40);
        addLine(v, 210001, "Cr", "410");
        // Stored at 23:00 on the last day, so a date filter that stopped at midnight would lose
        // it. The debit of 850 is 640 for the Tea, 160 posted without an item and the expense of
        // 50; the lists count only the 640 as goods.
        v = doc("SI-7", QDateTime(QDate(2026, 12, 14), QTime(23, 0)), {{"BankAccountID", 120001}, {"GuestID", ali}, {"Expense", 50}});
        addLine(v, 120001, "Dr", "850");
        addLine(v, 510001, "Cr", "640", tea, 8, 80);
        addLine(v, 510001, "Cr", "160");
        doc("CI-9", QDateTime(QDate(2026, 12, 14), QTime(10, 0)), {{"GuestID", ali}, {"RoomRent", 4500}});
        // The check-out list's balance is the total less Discount plus NetAmount: 9000 - 5000 +
        // 200 = 4200, the figure reportsAsPdf looks for.
        doc("CO-4", QDateTime(QDate(2026, 12, 14), QTime(12, 0)), {{"GuestID", chand}, {"RefVNo", "CI-3"}, {"TotalAmount", 9000},
                                                                    {"Discount", 5000}, {"NetAmount", 200}});
        v = doc("CS-1", QDateTime(QDate(2026, 12, 14), QTime(23, 0)), {{"GuestID", chand}, {"BankAccountID", 120001}, {"Amount", 1000}});
        addLine(v, 110001, "Dr", "1000");
        addLine(v, 120001, "Cr", "1000");
        // The delay is a static setting that outlives a window. Without this reset the 600 ms from
        // slowSummaryKeepsPainting would slow every later function.
        ReportWindow::setBuildDelayForTests(0);
    }

    // Both hooks are global and some capture a test's local variables by reference. Qt Test calls
    // cleanup after a failed check too, so no hook survives into the next function with dangling
    // references.
    void cleanup()
    {
        ui::setSaveFileHook({});
        picklist::setHook({});
    }

    void keysOpenTheirWindows()
    {
        grantMenuKeys();
        const QList<std::pair<QString, QString>> toolbar{
            {"rptItems", "frm_rpt_ProductA"}, {"rptSales", "frm_rpt_SaleInvoice"}, {"rptPurchase", "frm_rpt_PurchaseInvoice"}};
        // The toolbar's three windows are opened a second time here, after the menu's six, to show
        // that both kinds of key lead to the same windows.
        for (const auto &[key, name] : kMenuKeys + toolbar) {
            QCOMPARE(kMenuKeys.contains({key, name}) ? shell::windowForMenuKey(key) : shell::windowForToolbarKey(key), name);
            auto *w = qobject_cast<ReportWindow *>(shell::showWindow(name));
            // The class name must equal the registered name, as otherwise a key could open some
            // other report window unnoticed.
            QVERIFY2(w && QString(w->metaObject()->className()) == name, qPrintable(name));
            QTRY_VERIFY(w->isLoaded());
            w->close();
            // The window has to be gone before the next round: frm_rpt_ProductA comes up again
            // under rptItems, and a leftover one would answer for the new key.
            QTRY_VERIFY(!shell::openWindow(name));
        }
    }

    void firstActivation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QDate>("from");
        // Leading and doubled spaces in the captions and styles are part of the compared text,
        // here and in the rows below. This window alone starts on 1 July.
        QTest::newRow("product") << "frm_rpt_ProductA" << "  Product Wise Reports" << "Product Wise Ledger Report" << QDate(2026, 7, 1);
        QTest::newRow("services") << "frm_rpt_SaleInvoice" << " Service Invoice Report" << "Sales Summarize Report" << QDate(2026, 12, 14);
        QTest::newRow("purchases") << "frm_rpt_PurchaseInvoice" << "  Purchase Invoice Report." << "Purchase Summarize Report"
                                   << QDate(2026, 12, 14);
        QTest::newRow("check-ins") << "frm_rpt_CheckIn" << " Check In List Report" << "All Check In List  Report" << QDate(2026, 12, 14);
        QTest::newRow("check-outs") << "frm_rpt_CheckOut" << " Check Out List Report" << "All Check Out List  Report" << QDate(2026, 12, 14);
        QTest::newRow("advances") << "frm_rpt_Receipts" << " Advances / Refunds List Report" << "Advance List Report" << QDate(2026, 12, 14);
    }
    void firstActivation()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, style);
        QFETCH(QDate, from);
        const QString firstStyle = style;
        grantMenuKeys();
        auto *w = qobject_cast<ReportWindow *>(shell::showWindow(name));
        // showWindow may give a null pointer when the name or the right is missing; the check on w
        // comes first so that this fails as a test instead of crashing.
        QTRY_VERIFY(w && w->isLoaded());
        QCOMPARE(w->windowTitle(), caption);
        // The local string named style hides the helper of the same name, so the helper has to be
        // called with its class name.
        QCOMPARE(TestListReports::style(w)->currentText(), firstStyle);
        QCOMPARE(w->dtp_From->date(), from);
        QCOMPARE(w->dtp_To->date(), QDate(2026, 12, 14));
        QCOMPARE(w->dbc_Session->currentText(), QString("S1"));
        QVERIFY(!w->dbc_BusinessUnit->isVisible());
        w->close();
        QTRY_VERIFY(!shell::openWindow(name));
    }

    void itemCodeBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("item");
        QTest::newRow("a code") << "12" << "Tea";
        QTest::newRow("digits, then letters") << "12ab" << "Tea";
        QTest::newRow("unknown code") << "99" << "";
        QTest::newRow("empty") << "" << "";
    }
    void itemCodeBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, item);
        auto w = open<frm_rpt_ProductA>();
        w->txt_ItemCode->setFocus();
        // Typing nothing would send no key at all. For the empty case a 2, which is no item's
        // code, is typed and then deleted, so the box really passes through a change to empty.
        QTest::keyClicks(w->txt_ItemCode, typed.isEmpty() ? QString("2") : typed);
        if (typed.isEmpty()) QTest::keyClick(w->txt_ItemCode, Qt::Key_Backspace);
        QCOMPARE(w->dbc_Item->hasSelection(), !item.isEmpty());
        QCOMPARE(w->dbc_Item->currentText(), item);
        // The box keeps what was typed: 12ab stays as it is although only its leading 12 chose
        // Tea.
        QCOMPARE(w->txt_ItemCode->text(), typed);
        // Picking an item writes its code.
        w->dbc_Item->setFocus();
        w->dbc_Item->setCurrentIndex(w->dbc_Item->findText("Cake"));
        QCOMPARE(w->txt_ItemCode->text(), QString("20"));
    }

    void groupNarrowsThePickListNotTheItems()
    {
        auto w = open<frm_rpt_ProductA>();
        QCOMPARE(w->dbc_Item->count(), 2);
        // Choosing a group leaves both items in the box itself, so an item of another group can
        // still be chosen there; only the list opened with F1 is narrowed.
        w->dbc_Group->setKeyValue(beverages);
        QCOMPARE(w->dbc_Item->count(), 2);
        picklist::Request asked;
        // Stands in for the pick list and takes its first row. Tea is the only item in Beverages,
        // so getting Tea back, together with the group's key in the request, shows that the group
        // reached the query.
        picklist::setHook([&](const picklist::Request &r, const Recordset &rows) {
            asked = r;
            picklist::Result res;
            res.status = picklist::Result::Picked;
            res.value = rows.value(0, "ItemID");
            return res;
        });
        w->dbc_Item->setFocus();
        QTest::keyClick(w->dbc_Item, Qt::Key_F1);
        QCOMPARE(asked.caption, QString("Items Name Search List ..."));
        QVERIFY(asked.params.contains(QVariant(beverages)) || asked.sql.contains(QString::number(beverages)));
        QCOMPARE(w->dbc_Item->currentText(), QString("Tea"));
        QCOMPARE(w->txt_ItemCode->text(), QString("12"));
        // A cancelled list gives no key: the item is no longer chosen.
        picklist::setHook([](const picklist::Request &, const Recordset &) { return picklist::Result{}; });
        QTest::keyClick(w->dbc_Item, Qt::Key_F1);
        QVERIFY(!w->dbc_Item->hasSelection());
        QCOMPARE(w->txt_ItemCode->text(), QString());
    }

    void ledgerNeedsAnItem()
    {
        // Created before the window so that it is in place to answer the message box that Show
        // brings up without an item, and to record its text and icon.
        MessageAnswerer answers;
        auto w = open<frm_rpt_ProductA>();
        QCOMPARE(w->Cbo_Style->currentText(), QString("Product Wise Ledger Report"));
        // Focus starts on the date box, so finding it on the item box afterwards proves that the
        // refusal moved it there.
        w->dtp_From->setFocus();
        clickShow(w.get());
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QString("Please Select A Valid Item To View its Transactions."));
        QCOMPARE(answers.last().icon, ui::Icon::Information);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->dbc_Item));
        QVERIFY(!shown(w.get()));
        // With an item: its ledger, the caption as parameter 5 and the footer as parameter 2.
        w->dbc_Item->setKeyValue(tea);
        clickShow(w.get());
        const auto r = shown(w.get());
        QVERIFY(r);
        QCOMPARE(r->templateName(), QString("rpt_ProductLedger"));
        QCOMPARE(r->parameterValue(5).toString(), QString("A/c Title : 12 - Tea,  From : 01-Jul-2026 To 14-Dec-2026"));
        QCOMPARE(r->parameterValue(2).toString(), QString("Mall Road"));
        // The ledger has PI-1's 10 in and SI-7's 8 out. SI-7's 160 carries no item and gives no
        // row.
        QCOMPARE(r->dataSource().rowCount(), 2);
    }

    void slowSummaryKeepsPainting()
    {
        frm_Main main;
        auto w = open<frm_rpt_ProductA>();
        w->Cbo_Style->setCurrentIndex(3);
        ReportWindow::setBuildDelayForTests(600);
        // Clicked directly, since the checks that follow must run while the report is still being
        // built.
        testsupport::button(w.get(), "cmd_Show")->click();
        QVERIFY(w->isBuilding());
        QVERIFY(!w->cmd_Show->isEnabled());
        QCOMPARE(main.panelText(2), reportframe::WaitText);
        PaintCounter paints;
        w->Frame1->installEventFilter(&paints);
        w->Frame1->update();
        // The limit of 400 ms lies below the build delay of 600 ms, so a paint seen here happened
        // during the build; the isBuilding check after it confirms that. Raising the limit or
        // lowering the delay would take away that proof.
        QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, 400);
        QVERIFY(w->isBuilding());
        // Filters changed meanwhile belong to the next report: the caption is the rows' own.
        w->dbc_Item->setKeyValue(tea);
        w->dtp_From->setDate(QDate(2026, 12, 1));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isBuilding(), 20000);
        QCOMPARE(main.panelText(2), reportframe::ReadyText);
        QVERIFY(w->cmd_Show->isEnabled());
        QCOMPARE(shown(w.get())->templateName(), QString("rpt_ProductSummary"));
        QCOMPARE(shown(w.get())->dataSource().rowCount(), 1);   // Tea: 10 in, 8 out
        // The row count would be 1 with or without the item filter, as Cake has no documents. The
        // caption is what tells: it names neither Tea nor 1 December, both set after the click.
        QCOMPARE(shown(w.get())->parameterValue(2).toString(), QString(" From : 01-Jul-2026 To 14-Dec-2026"));
    }

    void numberBoxKeys()
    {
        // The services list's boxes refuse them; the purchase list's account box takes them and
        // reads the number in front.
        auto sale = open<frm_rpt_SaleInvoice>();
        auto purchase = open<frm_rpt_PurchaseInvoice>();
        // Each character is typed after a valid number, so a refusal leaves exactly 51 in the
        // services boxes, while the purchase box keeps the character and still resolves 510001 to
        // its title.
        for (const QString key : {"a", " ", "+", ",", "-", "$"}) {
            for (QLineEdit *box : {sale->txt_VNo, sale->txt_AccountNo}) {
                box->clear();
                box->setFocus();
                QTest::keyClicks(box, "51" + key);
                QVERIFY2(box->text() == "51", qPrintable(box->objectName() + " took " + key));
            }
            purchase->txt_AccountNo->clear();
            purchase->txt_AccountNo->setFocus();
            QTest::keyClicks(purchase->txt_AccountNo, "510001" + key);
            QCOMPARE(purchase->txt_AccountNo->text(), QString("510001") + key);
            QCOMPARE(purchase->dbc_AccountTitle->currentText(), QString("Tea Sales"));
        }
    }

    void invoiceFiltersAndCaption()
    {
        auto w = open<frm_rpt_SaleInvoice>();
        w->txt_AccountNo->setFocus();
        // The account the invoice is charged to.
        QTest::keyClicks(w->txt_AccountNo, "120001");
        w->dbc_Item->setKeyValue(tea);
        clickShow(w.get());
        auto r = shown(w.get());
        QCOMPARE(r->templateName(), QString("rpt_InvoiceAA"));
        QCOMPARE(r->reportTitle(), QString("Service Invoice Summarize Report"));
        QCOMPARE(r->parameterValue(2).toString(), QString("A/c Title: 120001 - Guests Ledger, Item: Tea,  Date: 14-Dec-2026"));
        QCOMPARE(r->dataSource().rowCount(), 1);
        // With an item chosen only that item's lines count, 8 x 80 = 640, and the invoice's
        // expense of 50 is left out. Without the item the same invoice comes to 690.
        QCOMPARE(Decimal::fromVariant(r->dataSource().value(0, "NetBill")).toString(), QString("640"));
        // The bill number: SI-7 only, and no other.
        w->dbc_Item->setKeyValue(QVariant());
        w->dbc_AccountTitle->setKeyValue(QVariant());
        w->txt_VNo->setText("8");
        clickShow(w.get());
        QCOMPARE(shown(w.get())->dataSource().rowCount(), 0);
        // Leading zeros do not matter: 007 is read as 7 and finds SI-7.
        w->txt_VNo->setText("007");
        w->Cbo_Style->setCurrentIndex(1);
        clickShow(w.get());
        r = shown(w.get());
        QCOMPARE(r->templateName(), QString("rpt_InvoiceB"));
        QCOMPARE(r->reportTitle(), QString("Service Invoice Detail Report"));
        // Its item line; the line without an item is no item line, whatever account it is on.
        QCOMPARE(r->dataSource().rowCount(), 1);
        // The bill number filters the rows but is not named in the caption, which is left with the
        // date alone. From and To are the same day, hence Date and not a range.
        QCOMPARE(r->parameterValue(2).toString(), QString(" Date: 14-Dec-2026"));
    }

    void stayFiltersAndGuestPickList()
    {
        auto w = open<frm_rpt_CheckOut>();
        // Picks the row by guest name instead of position and returns the key under the field the
        // request asks for. If no row matched, the result would stay as for a cancelled list.
        picklist::setHook([](const picklist::Request &r, const Recordset &rows) {
            picklist::Result res;
            for (int i = 0; i < rows.rowCount(); ++i)
                if (rows.text(i, "Guest_Name").startsWith("Chand")) {
                    res.status = picklist::Result::Picked;
                    res.value = rows.value(i, r.keyField);
                }
            return res;
        });
        w->dbc_Guest->setFocus();
        QTest::keyClick(w->dbc_Guest, Qt::Key_F1);
        QCOMPARE(w->dbc_Guest->currentText(), QString("Chand - Mir"));
        clickShow(w.get());
        auto r = shown(w.get());
        QCOMPARE(r->templateName(), QString("rpt_CheckOutA"));
        QCOMPARE(r->parameterValue(2).toString(), QString("Guest: Chand - Mir,  Date: 14-Dec-2026"));
        QCOMPARE(r->dataSource().rowCount(), 1);
        // The logo column must be there for the template even though init stores no logo.
        QVERIFY(r->dataSource().columns().contains("CompanyLogo"));
        // A receipt type chosen: nothing.
        w->dbc_RType->setRows(Recordset({"RTypeID", "RTypeName"}, {{1, "Room Service"}}), "RTypeName", "RTypeID");
        w->dbc_RType->setKeyValue(1);
        clickShow(w.get());
        QCOMPARE(shown(w.get())->dataSource().rowCount(), 0);
        QCOMPARE(shown(w.get())->parameterValue(2).toString(), QString("RType: Room Service, Guest: Chand - Mir,  Date: 14-Dec-2026"));
    }

    void reportsAsPdf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("expected");
        // Tea sold for 640 less 8 x 45 at its purchase rate, 360, leaves 280.
        QTest::newRow("gross profit") << "frm_rpt_ProductA" << 5 << QStringList{"Product Wise Gross Profit Report", "Tea", "280.00"};
        // 640 for the item line plus the expense of 50; the 160 without an item stays out.
        QTest::newRow("services") << "frm_rpt_SaleInvoice" << 0 << QStringList{"Service Invoice Summarize Report", "Ali", "690.00"};
        QTest::newRow("purchases") << "frm_rpt_PurchaseInvoice" << 0 << QStringList{"Purchase Invoice Summarize Report", "410.00"};
        QTest::newRow("check-ins") << "frm_rpt_CheckIn" << 0 << QStringList{"All Check In List Report", "Ali - ", "4,500.00"};
        QTest::newRow("check-outs") << "frm_rpt_CheckOut" << 0 << QStringList{"All Check Out List Report", "Chand", "4,200.00"};
        QTest::newRow("advances") << "frm_rpt_Receipts" << 0 << QStringList{"Advances Summarize List Report", "Chand", "1,000.00"};
    }
    void reportsAsPdf()
    {
        QFETCH(QString, name);
        QFETCH(int, style);
        QFETCH(QStringList, expected);
        grantMenuKeys();
        auto *w = qobject_cast<ReportWindow *>(shell::showWindow(name));
        QTRY_VERIFY(w && w->isLoaded());
        // The purchase window opens on 14 December only and PI-1 is dated 10 July, so From has to
        // be moved back. The product window already starts on 1 July.
        if (name == "frm_rpt_PurchaseInvoice") w->dtp_From->setDate(QDate(2026, 7, 1));
        TestListReports::style(w)->setCurrentIndex(style);
        clickShow(w);
        QVERIFY(shown(w));
        // To look at the window: MARLO_TEST_ARTIFACTS=<folder> keeps a picture of it there.
        if (const QString keep = qEnvironmentVariable("MARLO_TEST_ARTIFACTS"); !keep.isEmpty()) {
            w->showNormal();
            w->resize(1100, 700);
            // Lets the event loop deliver the resize and repaint, so that the picture shows the
            // window at its new size.
            QTest::qWait(100);
            w->grab().save(keep + "/" + name + ".png");
        }
        const QString file = dir.filePath(name + ".pdf");
        // Answers the save dialog with the path below dir. The hook refers to the local file, so
        // it must not outlive this function; cleanup removes it.
        ui::setSaveFileHook([&](const QString &, const QString &) { return file; });
        emit w->CRViewer->exportRequested();
        const QString text = pdfText(file);
        // Every report must also carry the company name from CompanyInfo, whatever its own texts
        // are.
        for (const QString &e : expected + QStringList{"Marlo Grand Hotel"})
            QVERIFY2(text.contains(e), qPrintable(e + " not in:\n" + text));
        w->close();
        QTRY_VERIFY(!shell::openWindow(name));
    }
};

// The .moc include has to follow the class, since Q_OBJECT is used in a .cpp and moc's output
// needs the full declaration.
MARLO_DB_TEST_MAIN(TestListReports)
#include "tst_listreports.moc"

// The four trade invoice windows on both engines, as child windows of a work area under a real
// window system: how each kind opens, line entry, totals, showing and moving, the services
// invoice's stay, saving, updating and deleting, and the bills.
#include "core/clock.h"
#include "frm_PurchaseInvoice.h"
#include "frm_SalesInvoice.h"
#include "frm_SalesReturn.h"
#include "frm_StockIssue.h"
#include "invoicefixture.h"
#include "../frontdesk/twostays.h"
#include "../frontdesk/checkoutfixture.h"
#include "tradewindows.h"

#include "dispatch.h"
#include "documents.h"
#include "msganswer.h"
#include "printing.h"
#include "report.h"
#include "testdb.h"
#include "windows.h"
#include "workarea.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>

using invoices::Kind;
using testsupport::kAllRights;

// Lets Kind serve as a test data column: addColumn<Kind> keeps the values as QVariant and QFETCH
// takes them out again under the same type. The macro has to stand at global scope, before the
// class that uses it.
Q_DECLARE_METATYPE(invoices::Kind)

class TestInvoices : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    // Keys of the records that init() puts in the fresh database, such as the items, the stay, its
    // guest and the session. They are read again for every test row, so a key must not be carried
    // from one row to the next.
    invoicefx::Data d;
    std::unique_ptr<testsupport::WorkArea> m_work;

    // Creates a new window of the class that belongs to the kind and hands the raw pointer to the
    // work area; the tests never delete it themselves. Each call gives another window, so settings
    // a window reads when it opens must be set before the call.
    InvoiceWindow *open(Kind kind)
    {
        InvoiceWindow *w = nullptr;
        // There is no default branch: a fifth Kind would leave w null and send that to the work
        // area, so a new kind needs its own case here.
        switch (kind) {
        case Kind::Purchase: w = new frm_PurchaseInvoice; break;
        case Kind::StockIssue: w = new frm_StockIssue; break;
        case Kind::SaleReturn: w = new frm_SalesReturn; break;
        case Kind::Services: w = new frm_SalesInvoice; break;
        }
        m_work->open(w);
        return w;
    }
    // Finds a control by object name at any depth below w. A missing control ends the whole run
    // through qFatal, so callers use the result without a null check. Where absence is a valid
    // outcome, as with lbl_Balance, the tests call findChild directly instead.
    template <class T = QLineEdit> static T *field(QWidget *w, const char *name)
    {
        T *f = w->findChild<T *>(QString::fromLatin1(name));
        if (!f)
            qFatal("no control %s", name);
        return f;
    }
    static QPushButton *button(QWidget *w, const char *name) { return field<QPushButton>(w, name); }
    static QString text(QWidget *w, const char *name) { return field(w, name)->text(); }
    // Enters a value by key events instead of setText, so the box reacts as it does to a user,
    // including textEdited and any validator. Selecting everything first makes the first key
    // replace the old text. An empty value sends no key at all and would leave the old text
    // standing, so boxes are emptied with setText("").
    static void type(QWidget *w, const char *name, const QString &value)
    {
        // The item box is a combo box, so the keys go to its inner line edit; other names are
        // taken as plain line edits. Comparing with a QByteArray compares the characters of the
        // name, where two plain char pointers would compare addresses.
        QLineEdit *b = name == QByteArrayLiteral("dbc_Item") ? field<QComboBox>(w, name)->lineEdit() : field(w, name);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, value);
    }
    // An entry row by code: code, then quantity (and rate when given), then Add.
    static void addByCode(QWidget *w, const QString &code, const QString &qty, const QString &rate = {})
    {
        // The code comes first because finding the item fills the rate box with a default rate. A
        // given rate has to be typed after that, and without one the default is what gets added.
        type(w, "txt_ItemCode", code);
        type(w, "txt_Qty", qty);
        if (!rate.isEmpty())
            type(w, "txt_Rate", rate);
        button(w, "cmd_AddEntry")->click();
    }
    // Returns the grid as one string per line, in grid order, with the shown texts joined by bars:
    // two of tea at 12.5 read "7|Tea|2|12.5|25". This lets a test compare the whole grid in one
    // step.
    QStringList gridRows(QWidget *w)
    {
        auto *g = field<QTableView>(w, "Grid");
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList cells;
            // Columns 1 to 5 are code, name, quantity, rate and amount; column 0 is left out of
            // the comparison.
            for (int col = 1; col < 6; ++col)
                cells << g->model()->index(r, col).data().toString();
            out << cells.join(u'|');
        }
        return out;
    }
    // Stores the fixture's entry of this kind through saveNew without any window and returns its
    // voucher key. Tests use it for invoices that exist before a window opens, and for one that
    // another desk saves while a window is already holding an entry.
    qint64 saveStored(Kind kind, const QDate &date = QDate::currentDate(), qint32 session = 0)
    {
        invoices::Entry e = invoicefx::entry(d, kind);
        e.date = date;
        // A session of 0 stands for the fixture's own session; showAndNavigate passes another one
        // to get the same number twice.
        docs::DocumentStore s(*c, session ? session : d.session, 1);
        return testdb::asPress([&] { return invoices::saveNew(*c, s, e, "1", invoices::Accounts::configured()); }).voucherId;
    }
    // The services invoice's stay looked up: New, check-in 3, Go.
    void newServicesInvoice(QWidget *w)
    {
        button(w, "cmd_New")->click();
        type(w, "txt_CVNo", "3");
        button(w, "cmd_GOC")->click();
    }

private slots:
    // Qt Test calls this before every test function and before each of its data rows, so a row
    // starts from a fresh database and cannot see what an earlier one stored.
    void init()
    {
        // The connection belongs to testdb; the class keeps just its address and never deletes it.
        c = &testdb::fresh();
        d = invoicefx::data(*c);
        // The company name and the footer come back as parameters 1 and 2 of the printed bills,
        // which saveUpdateDelete and prints compare with these exact texts.
        gCompanyName = QStringLiteral("Marlo Grand Hotel");
        gLetterHeadFooter = QStringLiteral("Mall Road");
        gWarranty = QString();
        // The rights are in place before a window opens. The keys are the same ones that
        // eachKindOpens expects from rightsKey(), with the sales return under mnuSaleInvoice.
        testsupport::grantRights({{"mnuPurchaseInvoice", kAllRights}, {"mnuStockIssue", kAllRights},
                                  {"mnuSaleInvoice", kAllRights}, {"mnuServices", kAllRights}});
        m_work = std::make_unique<testsupport::WorkArea>();
        // Focus checks mean something only in an active window. When this fails, Qt Test does not
        // run the test body, so the cause is reported here and not as a series of focus failures.
        QVERIFY(m_work->isActive());
    }
    // Runs after a failed row too. The work area goes before the report viewers are closed, and
    // the next init() builds a new one.
    void cleanup()
    {
        m_work.reset();
        testsupport::closeViewers();
    }

    // Qt Test pairs this with the function of the same name without _data and runs that once per
    // row, with init() and cleanup() around each. The other _data functions here work the same
    // way.
    void keysOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        QTest::newRow("menu: purchase") << "mnuPurchaseInvoice" << "frm_PurchaseInvoice";
        QTest::newRow("menu: services") << "mnuServices" << "frm_SalesInvoice";
    }
    void keysOpenTheirWindows()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        // The registry outlives a single test, so it is emptied first; what is found afterwards
        // can come only from registerTradeWindows().
        shell::unregisterAllWindows();
        registerTradeWindows();
        QCOMPARE(shell::windowForMenuKey(key), window);
        QWidget *w = shell::showWindow(window);
        QVERIFY(w);
        QVERIFY(m_work->waitActive(w));
        QCOMPARE(shell::showWindow(window), w);     // one instance
        // The stock issue and the sales return have no row in the data, so here it is checked only
        // that their windows are registered by name.
        QVERIFY(shell::isWindowRegistered("frm_StockIssue"));
        QVERIFY(shell::isWindowRegistered("frm_SalesReturn"));
        shell::unregisterAllWindows();
    }

    // Each kind as the table of kinds says, and New.
    void eachKindOpens_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("styles");
        // The account selected on opening. 0 stands for no selection: currentData() of a combo box
        // without a current entry is an invalid QVariant, and toLongLong() turns that into 0.
        QTest::addColumn<qint64>("account");
        // Whether the account box can be changed once New has been pressed. The stock issue keeps
        // its fixed account, and the services invoice takes its party from the stay.
        QTest::addColumn<bool>("accountOpen");
        QTest::addColumn<bool>("cashShown");
        // The remarks after New. The sales return row leaves this empty because its customer name
        // is compared instead.
        QTest::addColumn<QString>("remarks");
        // Object name of the control that has the focus after New.
        QTest::addColumn<QString>("first");
        QTest::newRow("PI") << Kind::Purchase << " Purchase Invoice" << "mnuPurchaseInvoice"
                            << QStringList{"English Bill", "Urdu Bill"} << qint64(0) << true << true << "PI.No. 1" << "dbc_Account";
        QTest::newRow("ST") << Kind::StockIssue << " Stock Issue Invoice" << "mnuStockIssue"
                            << QStringList{"English Bill", "Urdu Bill"} << invoicefx::kCGS << false << false << "ST.No. 1"
                            << "txt_ItemCode";
        QTest::newRow("SR") << Kind::SaleReturn << " Sales Return Invoice" << "mnuSaleInvoice"
                            << QStringList{"English Bill A", "English Bill B", "Urdu Bill"} << invoicefx::kCustomer << true << true
                            << "" << "dbc_Item";
        QTest::newRow("SI") << Kind::Services << " Services Invoice" << "mnuServices"
                            << QStringList{"English Bill A", "English Bill B", "Urdu Bill"} << invoicefx::kCustomer << false << true
                            << "SI.No. 1" << "dtp_Date";
    }
    void eachKindOpens()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, title);
        QFETCH(QString, rights);
        QFETCH(QStringList, styles);
        QFETCH(qint64, account);
        QFETCH(bool, accountOpen);
        QFETCH(bool, cashShown);
        QFETCH(QString, remarks);
        QFETCH(QString, first);
        // Both default styles are set to 1 before the window opens, so that a window which follows
        // its default can be told from one that starts at 0.
        gDefaultSalePrintStyle = 1;
        gDefaultPurchasePrintStyle = 1;
        gAutoPrintSales = true;
        InvoiceWindow *w = open(kind);
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->rightsKey(), rights);
        auto *styleBox = field<QComboBox>(w, "cbo_PrintStyle");
        QStringList got;
        for (int i = 0; i < styleBox->count(); ++i)
            got << styleBox->itemText(i);
        QCOMPARE(got, styles);
        // The stock issue opens on style 0 although both defaults say 1; the other three windows
        // follow the setting.
        QCOMPARE(styleBox->currentIndex(), kind == Kind::StockIssue ? 0 : 1);
        QVERIFY(field<QCheckBox>(w, "chk_AutoPrint")->isChecked());
        // The customers' list is in title order: Bashir Stores first.
        QCOMPARE(field<QComboBox>(w, "dbc_Account")->currentData().toLongLong(), account);
        QCOMPARE(field(w, "txt_CashPaid")->isVisible(), cashShown);
        // The fresh database holds no invoice of the kind, so the position is 0 of 0, and neither
        // changing nor moving is offered.
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record:0/0"));
        QVERIFY(!button(w, "cmd_Edit")->isEnabled());
        QVERIFY(!button(w, "cmd_First")->isEnabled());
        QVERIFY(!field(w, "txt_ItemCode")->isEnabled());
        // Looked up with findChild because half of the kinds lack these controls, and field()
        // would end the run on a missing one.
        QCOMPARE(bool(w->findChild<QLineEdit *>("txt_DiscPercent")), kind == Kind::SaleReturn || kind == Kind::Services);
        QCOMPARE(bool(w->findChild<QLabel *>("lbl_Stock")), kind == Kind::SaleReturn || kind == Kind::Services);

        button(w, "cmd_New")->click();
        // The modes as the tests meet them: 2 while a new entry is open, 1 while a stored invoice
        // is being edited, 0 when neither is the case. A save that went through is recognised by
        // the return to 0.
        QCOMPARE(w->mode(), 2);
        QCOMPARE(text(w, "txt_VNo"), QStringLiteral("1"));
        // While an entry is open the same two buttons change their job: cmd_New saves and
        // cmd_Close cancels. That is why a second click on cmd_New means Save throughout these
        // tests.
        QCOMPARE(button(w, "cmd_New")->text(), QStringLiteral("&Save"));
        QCOMPARE(button(w, "cmd_Close")->text(), QStringLiteral("&Cancel"));
        // The unsaved entry already counts as a record, so the display goes from 0/0 to 1/1.
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record:1/1"));
        QCOMPARE(text(w, "txt_Qty"), QStringLiteral("1"));
        QCOMPARE(field<QComboBox>(w, "dbc_Account")->isEnabled(), accountOpen);
        QVERIFY(field(w, "txt_ItemCode")->isEnabled());
        QVERIFY(!field(w, "txt_Amount")->isEnabled());
        if (kind == Kind::SaleReturn)
            QCOMPARE(text(w, "txt_CustomerName"), QStringLiteral("Dear Customer"));
        else
            QCOMPARE(text(w, "txt_Remarks"), remarks);
        QCOMPARE(field<QDateTimeEdit>(w, "dtp_Date")->date(), db::today());
        // The focus may move only when the event loop runs, so the check is repeated for a while.
        // Until then there may be no focus widget at all, which the condition turns into an empty
        // name.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), first);
        // To look at the windows: MARLO_TEST_ARTIFACTS=<folder> keeps a picture of each there.
        if (const QString keep = qEnvironmentVariable("MARLO_TEST_ARTIFACTS"); !keep.isEmpty()) {
            // Adds a line so that the picture shows a filled grid. The file takes its name from
            // the data row, for example PI-invoice.png.
            addByCode(w, "7", "2", "12.5");
            w->grab().save(keep + u'/' + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-invoice.png"));
        }
        // A window holding an entry does not close.
        MessageAnswerer answers;
        // The entry opened by New is still unsaved here, so the window refuses to close and says
        // why.
        QVERIFY(!w->canClose());
        QCOMPARE(answers.texts(), QStringList{"Current Entry Must be Save or Cancel ? "});
    }

    // The first activation refuses in order: no session, no employee, no item.
    void firstActivationChecks_data()
    {
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("message");
        // The emptied tables overlap on purpose of the order: with all three empty the session
        // message must win, with employees and items empty the salesman message, and with items
        // alone the product message. Rows that emptied one table each would not show which check
        // comes first.
        QTest::newRow("no session") << QStringList{"SessionInfo", "Employees", "Items"}
                                    << "No Accounting Session is Strarted. Please First Strart A New Session.";
        QTest::newRow("no employee") << QStringList{"Employees", "Items"} << "No Salesman is Defined. Please First Make At least One Salesman.";
        QTest::newRow("no item") << QStringList{"Items"} << "No Product is Defined. Please First Make At least One Product.";
    }
    void firstActivationChecks()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, message);
        for (const QString &t : emptied) {
            // Each direct exec in these tests stands inside the scope of a FixtureWrite. Here that
            // scope is one pass of the loop, so it has ended before the window opens.
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM " + t);
        }
        // Set up before the window opens, because the refusal comes with the first activation and
        // its message box has to be answered from the start.
        MessageAnswerer answers;
        // The window may be destroyed once it has refused, and a QPointer then turns null where a
        // plain pointer would dangle. The last check accepts both ends, gone or merely hidden.
        QPointer<InvoiceWindow> w = open(Kind::Purchase);
        QTRY_COMPARE(answers.texts(), QStringList{message});
        QTRY_VERIFY(!w || !w->isVisible());
    }

    // Line entry per kind: by code, default rate, amount rounding, Add, duplicates, take back.
    void lineEntry_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");     // 3 x 12.25 typed over the default rate
        // Stock shown next to the item; empty for the two kinds whose window has no lbl_Stock.
        QTest::addColumn<QString>("stock");
        // Sugar has three different rates so that the source of the default shows: 80 is the
        // item's own PRate, 75 the rate of the last purchase, 100 the sale rate. The amount 3 x
        // 12.25 = 36.75 stays as it is on the purchase and stock issue side and becomes the whole
        // number 37 on the sale side.
        QTest::newRow("PI purchase rate") << Kind::Purchase << "80" << "36.75" << "";
        QTest::newRow("ST last purchase rate") << Kind::StockIssue << "75" << "36.75" << "";
        QTest::newRow("SR sale rate, stock") << Kind::SaleReturn << "100" << "37" << "5";
        QTest::newRow("SI sale rate, stock") << Kind::Services << "100" << "37" << "5";
    }
    void lineEntry()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(QString, stock);
        // Five bags of sugar bought at 75.
        invoices::Entry bought = invoicefx::entry(d, Kind::Purchase);
        // The purchase is reduced to this one line without charge, discount or cash, so it comes
        // to 5 x 75 = 375 and leaves a stock of 5.
        bought.lines = {invoicefx::line(d.sugar, "Sugar", "5", "75", 2)};
        bought.expense = bought.discount = bought.cash = Decimal(0);
        docs::DocumentStore s(*c, d.session, 1);
        testdb::asPress([&] { return invoices::saveNew(*c, s, bought, "1", invoices::Accounts::configured()); });
        {
            const testdb::FixtureWrite fixture;
            // Written after the purchase is stored, so that the item's rate of 80 differs from the
            // 75 last paid.
            c->exec("UPDATE Items SET PRate = 80 WHERE ItemID = ?", {d.sugar});
        }

        InvoiceWindow *w = kind == Kind::Services ? nullptr : open(kind);
        // The services window needs a stay as well: it gets New, check-in 3 and Go, while the
        // other kinds need New alone.
        if (!w) {
            w = open(kind);
            newServicesInvoice(w);
            QCOMPARE(text(w, "txt_GuestName"), QStringLiteral("Saleem"));
        } else {
            button(w, "cmd_New")->click();
        }
        MessageAnswerer answers;
        // By code: "012" finds Sugar.
        type(w, "txt_ItemCode", "012");
        QCOMPARE(field<QComboBox>(w, "dbc_Item")->currentText(), QStringLiteral("Sugar"));
        // Finding the item has already filled in the default rate of the kind, before anything is
        // typed there.
        QCOMPARE(text(w, "txt_Rate"), rate);
        type(w, "txt_Qty", "3");
        type(w, "txt_Rate", "12.25");
        // The amount follows while typing, already rounded the way the kind rounds; Add has not
        // been pressed yet.
        QCOMPARE(text(w, "txt_Amount"), amount);
        button(w, "cmd_AddEntry")->click();
        QCOMPARE(answers.texts(), QStringList{});
        // The stock issue puts the item's own code 12 in the grid, while the other kinds keep the
        // code as it was typed, 012.
        QCOMPARE(gridRows(w), QStringList{kind == Kind::StockIssue ? "12|Sugar|3|12.25|" + amount : "012|Sugar|3|12.25|" + amount});
        // This box counts lines, not pieces: one line of 3 gives 1.
        QCOMPARE(text(w, "txt_NetQty"), QStringLiteral("1"));
        QCOMPARE(text(w, "txt_TotalAmount"), amount);
        // A successful Add empties the entry row and puts the quantity back to 1, ready for the
        // next item.
        QCOMPARE(text(w, "txt_ItemCode"), QString());
        QCOMPARE(text(w, "txt_Qty"), QStringLiteral("1"));

        // By name, with the stock label on the sale side.
        type(w, "dbc_Item", "Sugar");
        // Choosing by name fills in the item's own code, without the leading zero typed earlier.
        QCOMPARE(text(w, "txt_ItemCode"), QStringLiteral("12"));
        // The label still says 5 although the grid holds an unsaved line of 3: lines of the open
        // entry do not change the stock shown.
        if (!stock.isEmpty())
            QCOMPARE(field<QLabel>(w, "lbl_Stock")->text(), stock);
        // Sugar is already in the grid, so a second line for it is refused. The refused item stays
        // in the entry row, which is why it is cleared before the next checks.
        button(w, "cmd_AddEntry")->click();
        QCOMPARE(answers.texts(), QStringList{"This Product has Been Already Entered..."});
        answers.clear();

        // The checks of a line, in order.
        button(w, "cmd_ClearEntry")->click();
        // Pressed with an empty entry row, which lacks both item and rate. Only the title message
        // comes, so the checks stop at the first one that fails.
        button(w, "cmd_AddEntry")->click();
        type(w, "txt_ItemCode", "7");
        type(w, "txt_Qty", "0");
        button(w, "cmd_AddEntry")->click();
        // The refused quantity of 0 leaves the box blank, so the next quantity is typed into an
        // empty box.
        QCOMPARE(text(w, "txt_Qty"), QString());
        type(w, "txt_Qty", "2");
        type(w, "txt_Rate", "0");
        button(w, "cmd_AddEntry")->click();
        // Three presses of Add gave one message each, in the order title, quantity, rate.
        QCOMPARE(answers.texts(), (QStringList{" Product Title is Missing", "Product Quantity is Missing", "Product Rate is Missing"}));
        QCOMPARE(answers.last().title, QStringLiteral("Missing Informtion"));
        answers.clear();
        type(w, "txt_Rate", "12.5");
        QTest::keyClick(field(w, "txt_Rate"), Qt::Key_Return);     // Enter in the rate box adds
        QCOMPARE(gridRows(w).size(), 2);

        // Taking a line back: not over a filled entry row; then the line leaves and the totals drop.
        auto *grid = field<QTableView>(w, "Grid");
        // Typing a code is enough to fill the entry row. Taking a line back would overwrite it, so
        // the double click below is refused.
        type(w, "txt_ItemCode", "7");
        // Emits the grid's doubleClicked signal directly, which needs no mouse position and works
        // whether or not the row is scrolled into view. The index names row 0, the sugar line.
        QMetaObject::invokeMethod(grid, "doubleClicked", Q_ARG(QModelIndex, grid->model()->index(0, 2)));
        QCOMPARE(answers.texts(), QStringList{"First Clear the above entry...."});
        button(w, "cmd_ClearEntry")->click();
        QMetaObject::invokeMethod(grid, "doubleClicked", Q_ARG(QModelIndex, grid->model()->index(0, 2)));
        QCOMPARE(gridRows(w).size(), 1);
        // The line returns to the entry row with the item's own code 12, even where the grid
        // showed 012, and with the typed rate of 12.25 instead of the default.
        QCOMPARE(text(w, "txt_ItemCode"), QStringLiteral("12"));
        QCOMPARE(text(w, "txt_Rate"), QStringLiteral("12.25"));
        QCOMPARE(text(w, "txt_Amount"), amount);
        QCOMPARE(text(w, "txt_NetQty"), QStringLiteral("1"));
        // Only the tea line is left: 2 x 12.5 = 25.
        QCOMPARE(text(w, "txt_TotalAmount"), QStringLiteral("25"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));   // the focus stays on the grid
    }

    // Enter in the code box: on to the quantity when the code found an item, else to the item box.
    void enterInTheCodeBox()
    {
        InvoiceWindow *w = open(Kind::Purchase);
        button(w, "cmd_New")->click();
        // No item has the code 99, so Enter leads to the item box, where the product can be chosen
        // by name.
        type(w, "txt_ItemCode", "99");
        QTest::keyClick(field(w, "txt_ItemCode"), Qt::Key_Return);
        // The inner line edit of an editable combo box has the combo box as its focus proxy, so Qt
        // reports the combo box itself as the focus widget.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field<QComboBox>(w, "dbc_Item")));
        type(w, "txt_ItemCode", "7");
        QTest::keyClick(field(w, "txt_ItemCode"), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), field(w, "txt_Qty"));
        // The default quantity arrives selected, so the next digit replaces the 1 and is not
        // appended to it.
        QTRY_COMPARE(field(w, "txt_Qty")->selectedText(), QStringLiteral("1"));
    }

    // On the sale side 0.4 x 1 = 0.4 is rounded to 0. Quantity and rate are both above zero and
    // pass their own checks, so the amount needs a check of its own, and no line is added.
    void amountRoundingToZeroRefused()
    {
        InvoiceWindow *w = open(Kind::SaleReturn);
        button(w, "cmd_New")->click();
        MessageAnswerer answers;
        addByCode(w, "7", "0.4", "1");
        QCOMPARE(text(w, "txt_Amount"), QStringLiteral("0"));
        QCOMPARE(answers.texts(), QStringList{"Product Amount is Zero. Please Correct the Quantity or Rate..."});
        QVERIFY(gridRows(w).isEmpty());
    }

    // The totals panel as the user types.
    void totalsPanel_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("percent");        // configured service charges
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // Six boxes joined by bars. A blank discount or charge stays blank, while the cash goes
        // through readBox, so that an empty box reads as 0. The balance is also empty where the
        // window has no such label.
        QTest::addColumn<QString>("expected");       // expense|gross|discount|net|cash|balance
        // Every row sells or buys one piece at 1001. Here 10 % gives 100.1, rounded to 100, so the
        // gross amount is 1101.
        QTest::newRow("SI configured 10 %") << Kind::Services << "10" << "" << "" << "100|1101||1101|0|";
        // 12.5 % of 1001 is 125.125, rounded to 125, which leaves 876. At 150 % the discount would
        // be 1501.5; it is held at the gross amount, so the net amount stops at 0.
        QTest::newRow("SI discount 12.5 % of 1001") << Kind::Services << "0" << "txt_DiscPercent" << "12.5" << "|1001|125|876|0|";
        QTest::newRow("SI discount 150 % capped") << Kind::Services << "0" << "txt_DiscPercent" << "150" << "|1001|1001|0|0|";
        // A charge is added before the net amount is formed: 125.125 becomes 125, and both gross
        // and net amount are 1126.
        QTest::newRow("SI charge 12.5 % of 1001") << Kind::Services << "0" << "txt_ExpensePercent" << "12.5" << "125|1126||1126|0|";
        QTest::newRow("SR typed discount") << Kind::SaleReturn << "0" << "txt_Discount" << "51" << "|1001|51|950|0|";
        // The balance is the cash received less the net amount: 1200.5 - 1001 = 199.5. In the row
        // above, without cash, the label stays empty.
        QTest::newRow("SR cash drives balance") << Kind::SaleReturn << "0" << "txt_CashPaid" << "1200.5" << "|1001||1001|1200.5|199.5";
        // A purchase keeps fractions where the sale side rounds to whole numbers: 1001 + 0.125 =
        // 1001.125, shown with two decimals as 1001.12, while the charge box keeps its three.
        QTest::newRow("PI charge 0.125") << Kind::Purchase << "0" << "txt_Expense" << "0.125" << "0.125|1001.12||1001.12|0|";
        // On a purchase the cash cannot exceed the net amount: 1500 becomes 1001. The next row
        // pays 800, which is below it and stays as typed.
        QTest::newRow("PI cash capped at net") << Kind::Purchase << "0" << "txt_CashPaid" << "1500" << "|1001||1001|1001|";
        QTest::newRow("PI cash below net") << Kind::Purchase << "0" << "txt_CashPaid" << "800" << "|1001||1001|800|";
    }
    void totalsPanel()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, percent);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // Set before the window opens, so that the new entry already starts with the configured
        // percentage.
        gServiceChargesPercent = Decimal::leading(percent);
        InvoiceWindow *w = open(kind);
        if (kind == Kind::Services)
            newServicesInvoice(w);
        else
            button(w, "cmd_New")->click();
        addByCode(w, "7", "1", "1001");
        // The first row types nothing, since the configured percentage alone must give its charge.
        // An empty control name would end the run in field().
        if (!box.isEmpty())
            type(w, box.toLatin1().constData(), typed);
        // All six values are compared as one string, so a failure shows the whole panel at once.
        QCOMPARE(QStringList({text(w, "txt_Expense"), text(w, "txt_GrossAmount"), text(w, "txt_Discount"), text(w, "txt_NetAmount"),
                              invoices::readBox(text(w, "txt_CashPaid")).toString(),
                              w->findChild<QLabel *>("lbl_Balance") ? field<QLabel>(w, "lbl_Balance")->text() : QString()})
                     .join(u'|'),
                 expected);
        // Every case balances when saved.
        MessageAnswerer answers;
        // A purchase opens without a supplier and would be refused for that, so the first one in
        // the list is chosen.
        if (kind == Kind::Purchase)
            field<QComboBox>(w, "dbc_Account")->setCurrentIndex(0);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{});
        QCOMPARE(w->mode(), 0);
    }

    void discountAboveGrossRefused()
    {
        InvoiceWindow *w = open(Kind::Purchase);
        button(w, "cmd_New")->click();
        field<QComboBox>(w, "dbc_Account")->setCurrentIndex(0);
        addByCode(w, "7", "1", "100");
        type(w, "txt_Discount", "150");
        // A typed discount is not held at the gross amount while typing: 100 - 150 shows as -50.
        // The refusal comes on Save.
        QCOMPARE(text(w, "txt_NetAmount"), QStringLiteral("-50"));
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Discount Can't Greater then Gross Amount..."});
        // The refused entry stays open with its line, so correcting the discount is enough to save
        // it.
        QCOMPARE(w->mode(), 2);
        type(w, "txt_Discount", "100");
        button(w, "cmd_New")->click();            // a net of 0 passes
        QCOMPARE(w->mode(), 0);
    }

    // A stored invoice: its lines, header, recomputed totals, position and lock; moving and going to a number.
    void showAndNavigate()
    {
        // A second, older session. Numbers are counted per session, so it can hold an SI-1 of its
        // own.
        const qint32 old = checkinfx::otherSession(*c);
        // The stay began yesterday, so that yesterday's invoice is one of it.
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Voucher SET VoucherDate = ? WHERE VoucherID = ?",
                    {QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0)), d.checkInId});
        }
        // Number 1 of the current session, dated yesterday. It is the first record of the three
        // and the one that is locked for changes.
        const qint64 first = saveStored(Kind::Services, QDate::currentDate().addDays(-1));
        // A line on another account is not shown.
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, ItemID, Qty, Rate) VALUES (?, 410009, 1, 'Cr', ?, 1, 1)",
                    {first, d.tea});
        }
        const qint64 oldOne = saveStored(Kind::Services, QDate::currentDate(), old);   // SI-1 of the older session
        const qint64 newest = saveStored(Kind::Services);                              // SI-2 of this one
        Q_UNUSED(oldOne);
        InvoiceWindow *w = open(Kind::Services);
        // The window opens on the newest invoice, found by its key and not by its number.
        QCOMPARE(w->navigation().CurID, newest);
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record:3/3"));
        QCOMPARE(gridRows(w), (QStringList{"7|Tea|2|12.5|25", "12|Sugar|3|100|300"}));
        QCOMPARE(text(w, "txt_VNo"), QStringLiteral("2"));
        // The totals are worked out from the stored lines: 2 x 12.5 + 3 x 100 = 325, with the
        // charge of 10 a gross amount of 335, less the discount of 5 a net amount of 330. The
        // percentage is worked back from the gross amount: 5 / 335 = 1.49 %.
        QCOMPARE(text(w, "txt_TotalAmount"), QStringLiteral("325"));
        QCOMPARE(text(w, "txt_GrossAmount"), QStringLiteral("335"));
        QCOMPARE(text(w, "txt_NetAmount"), QStringLiteral("330"));
        QCOMPARE(text(w, "txt_DiscPercent"), QStringLiteral("1.49"));
        QCOMPARE(text(w, "txt_CVNo"), QStringLiteral("3"));
        QCOMPARE(text(w, "txt_GuestName"), QStringLiteral("Saleem"));
        // Today's invoice of the current session can be changed; the one from yesterday, shown
        // next, can not.
        QVERIFY(button(w, "cmd_Edit")->isEnabled());
        MessageAnswerer answers;
        button(w, "cmd_First")->click();
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record:1/3"));
        QVERIFY(!button(w, "cmd_Edit")->isEnabled());        // yesterday's
        QVERIFY(!button(w, "cmd_Delete")->isEnabled());
        // Already at the first record, so the button answers with a message and does not move.
        button(w, "cmd_Previous")->click();
        QCOMPARE(answers.texts(), QStringList{"You are at the First Record..."});
        answers.clear();
        // Going to a number: "07" is not 7; 1 stands in two sessions: this session's wins.
        field(w, "txt_VNo")->setText("07");
        button(w, "cmd_GO")->click();
        QCOMPARE(answers.texts(), QStringList{"Sorry.. Voucher No Not Found..."});
        field(w, "txt_VNo")->setText("1");
        button(w, "cmd_GO")->click();
        // Both sessions hold an SI-1, and the older session's was stored later. The result must be
        // the key of the current session's invoice, so neither the last stored nor just any match
        // will do.
        QCOMPARE(w->navigation().CurID, first);
        // Set directly because type() sends no key for an empty value. An empty number gets a
        // message of its own, different from the one for a number that is not found.
        field(w, "txt_VNo")->setText("");
        button(w, "cmd_GO")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Invalid Voucher No..."));
    }

    // Esc clears the entry row, then returns to the discount box; only Cancel itself asks.
    void escapeCascade()
    {
        InvoiceWindow *w = open(Kind::SaleReturn);
        button(w, "cmd_New")->click();
        type(w, "txt_ItemCode", "7");
        MessageAnswerer answers;
        // The first Esc finds a filled entry row and empties it. The second finds it empty and
        // moves the focus on, and neither of them asks a question or closes the entry.
        QTest::keyClick(field(w, "txt_ItemCode"), Qt::Key_Escape);
        QCOMPARE(text(w, "txt_ItemCode"), QString());
        QTest::keyClick(field(w, "txt_ItemCode"), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), field(w, "txt_DiscPercent"));
        QCOMPARE(answers.count(), 0);
        // Queues No for the question that Cancel asks; the entry must then remain open.
        answers.push(QMessageBox::No);
        // click() does not move the focus, so the button gets it by hand.
        button(w, "cmd_Close")->setFocus();
        button(w, "cmd_Close")->click();
        QCOMPARE(answers.texts(), QStringList{"Cancel the Current Voucher???"});
        QCOMPARE(w->mode(), 2);
        // No answer is queued for this second press, and the answerer's default reply lets the
        // cancel go through.
        button(w, "cmd_Close")->click();
        QCOMPARE(w->mode(), 0);
    }

    // The stay's rent shows and is stored whole.
    void servicesInvoiceRentIsNeverCut()
    {
        {
            const testdb::FixtureWrite fixture;
            // Twelve digits and a half are more than a short number format can show: with six
            // significant digits it would read 1.23457e+11. The value is written as text and read
            // back as a Decimal, so no binary fraction comes in between.
            c->exec("UPDATE Voucher SET RoomRent = '123456789012.5' WHERE VoucherID = ?", {d.checkInId});
        }
        InvoiceWindow *w = open(Kind::Services);
        MessageAnswerer answers;
        newServicesInvoice(w);
        QCOMPARE(text(w, "txt_RoomRent"), QStringLiteral("123456789012.5"));
        addByCode(w, "7", "2");
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        // The database started empty of services invoices, so the one just saved is SI-1.
        QCOMPARE(Decimal::fromVariant(c->scalar("SELECT RoomRent FROM Voucher WHERE VoucherNo = 'SI-1'")).toString(),
                 QStringLiteral("123456789012.5"));
    }

    // The services invoice's stay: only an open stay, only by the number looked up.
    void servicesInvoiceStay()
    {
        // A second stay, CI-4, that is already closed. The fixture's CI-3 is the open one.
        checkinfx::voucher(*c, "CI-4", d.session, d.roomId, d.guestId, QDateTime::currentDateTime(), true);   // closed
        InvoiceWindow *w = open(Kind::Services);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        type(w, "txt_CVNo", "4");
        button(w, "cmd_GOC")->click();
        // A closed stay is reported in the same way as a number that does not exist.
        QCOMPARE(answers.texts(), QStringList{"Sorry.. This Check In Voucher No Not Found..."});
        answers.clear();
        // Lines can be entered without a stay; the refusal comes on Save. The number 4 still in
        // the box does not count, since its lookup failed.
        addByCode(w, "7", "2");
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Please Look Up The Check In V.No. First..."});
        answers.clear();
        type(w, "txt_CVNo", "3");
        button(w, "cmd_GOC")->click();
        // Go brings the party account and the room rent over from the stay, so the user types
        // neither.
        QCOMPARE(field<QComboBox>(w, "dbc_Account")->currentData().toLongLong(), invoicefx::kGuests);
        QCOMPARE(text(w, "txt_RoomRent"), QStringLiteral("2500"));
        // Retyping the number drops the stay and its party.
        type(w, "txt_CVNo", "31");
        // The box now says 31 while the stay looked up was 3. Keeping the old party would bill the
        // wrong guest, so the account and the guest name are emptied until Go is pressed again.
        QCOMPARE(field<QComboBox>(w, "dbc_Account")->currentIndex(), -1);
        QCOMPARE(text(w, "txt_GuestName"), QString());
        type(w, "txt_CVNo", "3");
        button(w, "cmd_GOC")->click();
        // Another desk checks the guest out before the save: nothing is written.
        {
            const testdb::FixtureWrite fixture;
            // The window still holds the stay it found open. Only a new look at the database
            // during Save can notice that it has been closed since.
            c->exec("UPDATE Voucher SET CheckOutDate = ? WHERE VoucherID = ?", {QDateTime::currentDateTime(), d.checkInId});
        }
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Sorry.. This Check In is Checked Out. The Invoice can't be Saved..."});
        QCOMPARE(w->mode(), 2);
        // Covers both refused saves of this test: neither left a voucher behind.
        QCOMPARE(checkinfx::count(*c, "SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'SI-%'"), 0);
    }

    // An invoice on the older stay of a shared number: shown with that stay, kept by an update.
    void storedServicesInvoiceKeepsItsOwnStay_data()
    {
        QTest::addColumn<bool>("olderOpen");
        QTest::newRow("older closed") << false;
        QTest::newRow("both open") << true;
    }
    void storedServicesInvoiceKeepsItsOwnStay()
    {
        QFETCH(bool, olderOpen);
        // An older stay that carries the same number CI-3 as the fixture's stay, so the number
        // alone no longer says which one is meant. It starts open because an invoice cannot be
        // saved on a closed stay.
        const twostays::Older o = twostays::add(*c, "CI-3", true);
        invoices::Entry e = invoicefx::entry(d, Kind::Services);
        // The entry is moved to the older stay as a whole: key, guest, party, room and rent must
        // all belong to the same stay.
        e.checkInId = o.checkInId;
        e.guestId = o.guestId;
        e.accountNo = twostays::kParty;
        e.roomId = o.roomId;
        e.roomRent = Decimal(4000);
        e.mop = 2;
        docs::DocumentStore st(*c, d.session, 1);
        const qint64 id = testdb::asPress([&] { return invoices::saveNew(*c, st, e, "1", invoices::Accounts::configured()); }).voucherId;
        // Closed only now, after the invoice has been stored on it.
        if (!olderOpen)
            twostays::setOpen(*c, o.checkInId, false);
        InvoiceWindow *w = open(Kind::Services);
        QCOMPARE(w->navigation().CurID, id);
        // The check-in time, party, room 202, rent 4000 and guest Bano all belong to the older
        // stay. A lookup by the number CI-3 could bring up Saleem and 2500 instead.
        QCOMPARE(field<QDateTimeEdit>(w, "dtp_CInDate")->dateTime(), o.checkIn);
        QCOMPARE(field<QComboBox>(w, "dbc_Account")->currentData().toLongLong(), twostays::kParty);
        QCOMPARE(field<QComboBox>(w, "dbc_Room")->currentText(), QStringLiteral("202"));
        QCOMPARE(text(w, "txt_RoomRent"), QStringLiteral("4000"));
        QCOMPARE(text(w, "txt_GuestName"), QStringLiteral("Bano"));
        MessageAnswerer answers;
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        // Removing the discount of 5 changes the net amount from 330 to 335, which later shows
        // whether the update was written.
        type(w, "txt_Discount", "0");
        button(w, "cmd_New")->click();
        const Recordset row = c->query("SELECT GuestID, RoomID, RoomRent, BankAccountID, NetAmount FROM Voucher WHERE VoucherID = ?", {id});
        // These four columns must be the older stay's in both data rows, whether the update was
        // stored or refused.
        QCOMPARE(row.integer(0, "GuestID"), o.guestId);
        QCOMPARE(row.integer(0, "RoomID"), o.roomId);
        QCOMPARE(row.decimal(0, "RoomRent"), Decimal(4000));
        QCOMPARE(row.integer(0, "BankAccountID"), twostays::kParty);
        if (olderOpen) {
            QCOMPARE(w->mode(), 0);
            QCOMPARE(row.decimal(0, "NetAmount"), Decimal(335));     // without the discount
        } else {
            // An update is bound by the same rule as a new invoice. The window stays in edit mode,
            // and the stored net amount is still 330.
            QCOMPARE(answers.last().text, QStringLiteral("Sorry.. This Check In is Checked Out. The Invoice can't be Saved..."));
            QCOMPARE(w->mode(), 1);
            QCOMPARE(row.decimal(0, "NetAmount"), Decimal(330));
        }
    }

    // New leaves no party; only two open stays of the number ask which; the chosen stay is saved
    // by its key, and not once another desk has checked it out.
    void servicesInvoiceChoosesAmongOpenStays()
    {
        // The older stay of the same number starts closed, so just one open stay answers to the
        // number 3.
        const twostays::Older o = twostays::add(*c, "CI-3", false);
        InvoiceWindow *w = open(Kind::Services);
        MessageAnswerer answers;
        auto *party = field<QComboBox>(w, "dbc_Account");
        {
            // Ready to pick the older stay if the window asks. It must not ask here, so the list
            // of questions stays empty and the party is that of the open stay. The block ends this
            // helper before the next one is made.
            twostays::StayChoice choice(o.checkInId);
            newServicesInvoice(w);
            QCOMPARE(choice.shown.size(), 0);
            QCOMPARE(party->currentData().toLongLong(), invoicefx::kGuests);
            addByCode(w, "7", "2");
            button(w, "cmd_New")->click();
            QCOMPARE(w->mode(), 0);
        }
        twostays::setOpen(*c, o.checkInId, true);
        twostays::StayChoice choice(o.checkInId);
        button(w, "cmd_New")->click();
        // The invoice just saved had a party; New must not carry it over into the next entry.
        QCOMPARE(party->currentIndex(), -1);
        type(w, "txt_CVNo", "3");
        button(w, "cmd_GOC")->click();
        QCOMPARE(choice.shown.size(), 1);
        // One question was asked, and it offered both open stays.
        QCOMPARE(choice.shown[0].size(), 2);
        QCOMPARE(party->currentData().toLongLong(), twostays::kParty);
        QCOMPARE(text(w, "txt_GuestName"), QStringLiteral("Bano"));
        addByCode(w, "7", "2");
        // Closes the chosen stay while the other CI-3 is still open. A save that went by the
        // number would find that one and bill the wrong guest.
        twostays::setOpen(*c, o.checkInId, false);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Sorry.. This Check In is Checked Out. The Invoice can't be Saved..."});
        QCOMPARE(w->mode(), 2);
        twostays::setOpen(*c, o.checkInId, true);
        answers.clear();
        // The same entry is saved once the stay is open again, without another lookup: the window
        // has kept the key of the chosen stay through the refusal.
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(c->scalar("SELECT GuestID FROM Voucher WHERE VoucherID = ?", {w->navigation().CurID}).toLongLong(), o.guestId);
    }

    // Save with Auto Print prints the saved invoice; update replaces; a settled invoice stays.
    void saveUpdateDelete()
    {
        // Set before the window opens, because the check box takes its state from it at that
        // moment.
        gAutoPrintSales = true;
        InvoiceWindow *w = open(Kind::Services);
        // Takes the printed reports, so that the test can count them and read their title,
        // parameters and data.
        printing::ReportCapture capture;
        MessageAnswerer answers;
        newServicesInvoice(w);
        // Entry 2 of the services styles is the Urdu bill; the Urdu item name is checked further
        // down.
        field<QComboBox>(w, "cbo_PrintStyle")->setCurrentIndex(2);
        addByCode(w, "7", "2");
        addByCode(w, "12", "3");
        // Another desk saves an invoice meanwhile: this one is stored as 2 and printed as itself.
        const qint64 other = saveStored(Kind::Services);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        // The window had offered number 1 since New, and the other desk has taken it. Number and
        // remarks both move on to 2 with the save.
        QCOMPARE(text(w, "txt_VNo"), QStringLiteral("2"));
        QCOMPARE(text(w, "txt_Remarks"), QStringLiteral("SI.No. 2"));
        // The window must stand on its own invoice, not on the one stored by the other desk.
        QVERIFY(w->navigation().CurID != other);
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QCOMPARE(r.reportTitle(), QStringLiteral("Service Bill Invoice"));
        QCOMPARE(r.parameterValue(1).toString(), QStringLiteral("Marlo Grand Hotel"));
        QCOMPARE(r.parameterValue(2).toString(), QStringLiteral("Mall Road"));
        QCOMPARE(r.dataSource().text(0, "VoucherNo"), QStringLiteral("SI-2"));
        QCOMPARE(r.dataSource().text(0, "ItemNameUrdu"), QString::fromUtf8("چائے"));
        const qint64 id = w->navigation().CurID;

        // Update: the lines are replaced and the modifier stamped.
        answers.push(QMessageBox::Yes);
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        // Takes the second line, the sugar, back into the entry row.
        QMetaObject::invokeMethod(field<QTableView>(w, "Grid"), "doubleClicked",
                                  Q_ARG(QModelIndex, field<QTableView>(w, "Grid")->model()->index(1, 2)));
        // The line taken back now exists only in the entry row, so clearing that row drops it for
        // good. What remains is the tea, 2 x 12.5 = 25.
        button(w, "cmd_ClearEntry")->click();
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QCOMPARE(capture.count(), 1);              // an update prints nothing
        // Counts the rows that carry an item and passes over postings without one. One row shows
        // that the old lines were replaced and not added to.
        QCOMPARE(checkinfx::count(*c, "SELECT COUNT(*) FROM VoucherDetails WHERE VoucherID = ? AND ItemID IS NOT NULL", {id}), 1);
        QCOMPARE(c->scalar("SELECT NetAmount FROM Voucher WHERE VoucherID = ?", {id}).toString().toDouble(), 25.0);

        // Settled by a check-out: neither edited nor deleted.
        {
            const testdb::FixtureWrite fixture;
            // A row whose RefVoucherID points at the invoice is enough to mark it as settled.
            c->exec("INSERT INTO VoucherDetails2 (VoucherID, GuestID, Type, RefVoucherID) VALUES (?, ?, 2, ?)", {d.checkInId, d.guestId, id});
        }
        answers.clear();
        // Both buttons can still be pressed on a settled invoice; each answers with the same
        // message, and the mode stays 0.
        button(w, "cmd_Edit")->click();
        button(w, "cmd_Delete")->click();
        QCOMPARE(answers.texts(), (QStringList{"This Invoice is Settled in a CheckOut Voucher and can't be Changed...",
                                               "This Invoice is Settled in a CheckOut Voucher and can't be Changed..."}));
        QCOMPARE(w->mode(), 0);
        {
            const testdb::FixtureWrite fixture;
            // With the reference gone, the invoice can be deleted again.
            c->exec("DELETE FROM VoucherDetails2");
        }
        // Delete: the previous invoice is shown.
        answers.clear();
        // Answers the question that Delete asks before it removes the invoice.
        answers.push(QMessageBox::Yes);
        button(w, "cmd_Delete")->click();
        QCOMPARE(w->navigation().CurID, other);
        QCOMPARE(checkinfx::count(*c, "SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {id}), 0);
    }

    // Print per kind and style: the template, the title and the two parameters.
    void prints_data()
    {
        QTest::addColumn<Kind>("kind");
        // Position in the window's style list, which depends on the kind: 1 is the Urdu bill on a
        // purchase but English Bill B on a sales return, hence rpt_SlipB for one and rpt_SlipC for
        // the other.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("title");
        // The party as printed: the supplier on a purchase, the account's title on a stock issue,
        // the customer name on a sales return and the guest on a services invoice.
        QTest::addColumn<QString>("party");
        QTest::newRow("PI English") << Kind::Purchase << 0 << "rpt_SlipA" << "Purchase Invoice" << "Tea Traders";
        QTest::newRow("PI Urdu") << Kind::Purchase << 1 << "rpt_SlipB" << "Purchase Invoice" << "Tea Traders";
        QTest::newRow("ST English") << Kind::StockIssue << 0 << "rpt_SlipA" << "Stock Issue Invoice" << "Cost of Goods Sold";
        QTest::newRow("SR English B") << Kind::SaleReturn << 1 << "rpt_SlipC" << "Sales Invoice" << "Dear Customer";
        QTest::newRow("SI English A") << Kind::Services << 0 << "rpt_SlipA" << "Service Bill Invoice" << "Saleem";
    }
    void prints()
    {
        QFETCH(Kind, kind);
        QFETCH(int, style);
        QFETCH(QString, templ);
        QFETCH(QString, title);
        QFETCH(QString, party);
        // Stored before the window opens, so the window comes up on this invoice and Print has
        // something to print.
        saveStored(kind);
        InvoiceWindow *w = open(kind);
        printing::ReportCapture capture;
        field<QComboBox>(w, "cbo_PrintStyle")->setCurrentIndex(style);
        button(w, "cmd_Print")->click();
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QCOMPARE(r.templateName(), templ);
        QCOMPARE(r.reportTitle(), title);
        QCOMPARE(r.parameterValue(1).toString(), QStringLiteral("Marlo Grand Hotel"));
        QCOMPARE(r.parameterValue(2).toString(), QStringLiteral("Mall Road"));
        QCOMPARE(r.dataSource().rowCount(), 2);
        QCOMPARE(r.dataSource().value(0, 3).toString(), party);
        // The bill came from the Print button, so it must not be marked as an automatic print.
        QVERIFY(!capture.last().autoPrint);
        // Another sale or purchase account configured since: the bill still prints the lines posted.
        (kind == Kind::Purchase || kind == Kind::StockIssue ? gPurchaseAccount : gSaleAccount) = 999999;
        MessageAnswerer answers;
        button(w, "cmd_Print")->click();
        QCOMPARE(answers.texts(), QStringList{});
        QCOMPARE(capture.count(), 2);
        // A bill that looked for its lines under the configured account would find none under
        // 999999; both lines are still there.
        QCOMPARE(capture.last().report->dataSource().rowCount(), 2);
    }

    // An unset posting account names itself; a purchase without supplier is refused.
    void refusedSaves()
    {
        InvoiceWindow *w = open(Kind::Purchase);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        addByCode(w, "7", "2");
        button(w, "cmd_New")->click();
        // The missing supplier is reported before the accounts are looked at.
        QCOMPARE(answers.texts(), QStringList{"Please Select The Supplier..."});
        answers.clear();
        field<QComboBox>(w, "dbc_Account")->setCurrentIndex(0);
        // 0 means that the account is not set. It changes while the entry is open, so the refusal
        // shows that the configuration is read on Save and not when the window opens.
        gPurchaseAccount = 0;
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"The Purchase Account is not Set in the Configuration. The Invoice can't be Saved..."});
        QCOMPARE(w->mode(), 2);
        // The refused save keeps the line, so once the account is set again the same entry is
        // stored without being typed anew.
        QCOMPARE(gridRows(w).size(), 1);
        gPurchaseAccount = invoicefx::kPurchase;
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QCOMPARE(invoices::itemById(*c, d.tea)->pRate, Decimal(10));
    }

    // A stored services invoice's Update pressed in its window while another desk checks its stay
    // out: the window holds the stay before the invoice's row, the order of the check-out (the
    // stay, then its documents), so neither waits for the other in a circle. The Update stops once
    // it holds the invoice's row; the check-out runs until it waits.
    void updateAndACheckOutOfItsStayAtOnce()
    {
        // Puts both accounts back on every way out, including the early return of a failed check.
        // The old values are copied into the guard before the lines below change them.
        const auto kept = qScopeGuard([was = std::pair{gRoomIncomeAccount, gMiscIncomeAccount}] {
            std::tie(gRoomIncomeAccount, gMiscIncomeAccount) = was;
        });
        gRoomIncomeAccount = invoicefx::kSale;     // the check-out's postings
        gMiscIncomeAccount = invoicefx::kSaleExpense;
        const qint64 id = saveStored(Kind::Services);
        InvoiceWindow *w = open(Kind::Services);
        QCOMPARE(w->navigation().CurID, id);
        MessageAnswerer answers;
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        // Dropping the discount of 5 is the change to be saved: the net amount goes from 330 to
        // 335.
        type(w, "txt_Discount", "0");
        // The messages are part of the result given to the helper below, so any left from before
        // would count as a failed Update.
        answers.clear();
        const checkout::Entry out = checkoutfx::entry(*c, d.checkInId, QDateTime::currentDateTime(), "Saleem");
        // The check-out must include this invoice. Otherwise the two desks would not compete for
        // its row and the test would prove nothing.
        QCOMPARE(out.linked.services.size(), qsizetype(1));
        // Runs Update in the window beside the check-out. The lambda reports kSaved when the
        // window is back in mode 0 without a message, and otherwise returns the messages, so a
        // refusal can be read in the failure text.
        const twodesks::Outcome o = checkoutfx::updateBesideACheckOut(*c, [&] {
            button(w, "cmd_New")->click();
            return w->mode() == 0 && answers.texts().isEmpty() ? twodesks::kSaved : answers.texts().join(" | ");
        }, out, d.session);
        // The two desks must really have met: without that, a run free of deadlocks would say
        // nothing about the locking order.
        QVERIFY2(o.met && o.deadlocks == 0 && o.mine == twodesks::kSaved, qPrintable(o.text()));
        // 325 for the lines and the charge of 10, without discount: the Update was written and not
        // lost beside the check-out.
        QCOMPARE(c->scalar("SELECT NetAmount FROM Voucher WHERE VoucherID = ?", {id}).toString().toDouble(), 335.0);
    }
};

// The class with Q_OBJECT stands in this source file and not in a header, so the generated
// tst_invoices.moc has to be included at its end.
MARLO_DB_TEST_MAIN(TestInvoices)
#include "tst_invoices.moc"

// The label window on both engines, opened from its menu key: choosing items by name or code,
// the sheet caps, the checks of Add and Print, the rows and parameters handed to the template,
// and Auto Print going to the printer without a viewer.
#include "config.h"
#include "db.h"
#include "dispatch.h"
#include "frm_BarCodePrint.h"
#include "frm_ReportViewer.h"
#include "msganswer.h"
#include "partywindows.h"
#include "formhelpers.h"
#include "printing.h"
#include "report.h"
#include "windows.h"
#include "partiestest.h"
#include "testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using partiestest::child;
using partiestest::count;

// Drives the label window through its own controls against a database rebuilt before each test.
// init seeds ten items, one purchase and the rights; open() brings the window up by its menu key,
// and add() and setSheet() make the entries. Pressing Print then ends in a captured report, a PDF
// file or a message, and the tests read back whichever they expect. The connection pointer is
// shared by the slots and holds good once init has run. cleanup deletes the window, so that the
// next open() starts with empty entry boxes and an empty list.
class TestBarCodePrint : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    qint64 cup = 0, sugar = 0;

    // Files the item under group id 1, the group init inserts just before into an empty database.
    // A null article is stored as NULL, and the label then carries the item code instead.
    qint64 item(int code, const QString &name, const QVariant &article)
    {
        const testdb::FixtureWrite fixture;
        return c->insertReturning("INSERT INTO Items (ItemCode, ItemName, GroupID, PRate, SRate, Discontinue, ArticleNo) "
                                  "VALUES (?, ?, 1, 10, 150, 0, ?)",
                                  {code, name, article}, "ItemID");
    }

    // Goes through the menu key, so the windows must be registered first. Returns null when no
    // such window opened, which is why callers verify the pointer before using it.
    frm_BarCodePrint *open()
    {
        shell::showWindow(shell::windowForMenuKey("mnuBarCodePrint"));
        auto *w = qobject_cast<frm_BarCodePrint *>(shell::openWindow("frm_BarCodePrint"));
        if (w) {
            QApplication::setActiveWindow(w->window());
            // QVERIFY returns without a value and cannot be used in a function that returns a
            // pointer, so a window that stays inactive gives a warning, and the focus steps after
            // it may then fail.
            if (!QTest::qWaitForWindowActive(w->window()))
                qWarning("the label window did not become active");
        }
        return w;
    }
    static QLineEdit *box(QWidget *w, const char *name) { return child<QLineEdit>(w, name); }
    // An entry as the user makes it: the code typed, the count typed over the stock, Add.
    static void add(QWidget *w, const QString &code, const QString &labels)
    {
        // The code box is not emptied here. An accepted entry leaves it blank, but after a refused
        // one the caller has to clear it, or the next code is typed behind the old one.
        box(w, "txt_Code")->setFocus();
        QTest::keyClicks(box(w, "txt_Code"), code);
        // Choosing the code has already filled in the stock. Without the clear, "3" typed for item
        // 101 would land beside its stock of 12 and be read as another number.
        box(w, "txt_QtyUsed")->clear();
        QTest::keyClicks(box(w, "txt_QtyUsed"), labels);
        child<QPushButton>(w, "cmd_AddEntry")->click();
    }
    static void setSheet(QWidget *w, const QString &sheet)
    {
        auto *combo = child<QComboBox>(w, "Cbo_Sheet");
        // findText gives -1 for a text not in the list, which would leave no sheet chosen, so the
        // sheet must be spelt as the combo shows it.
        combo->setCurrentIndex(combo->findText(sheet));
    }

private slots:
    // Runs once, before the first init. The registrations stay in place for all the tests, while
    // the windows themselves are deleted after each.
    void initTestCase()
    {
        shell::unregisterAllWindows();
        registerPartyWindows();
    }

    void init()
    {
        // Comes first because it replaces the database and sets gSessionID, which the voucher
        // below is stored with.
        c = &partiestest::freshWithHeadings();
        // Expected again as a template parameter in stickersInListOrder.
        gCompanyName = "Marlo Grand Hotel";
        gBarCode = "";
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (1, 'Crockery', 0, 1)");
        }
        // One item with an article number and one without, so both sources of the printed code are
        // covered.
        cup = item(101, "Tea Cup", "A1001");
        sugar = item(102, "Sugar", QVariant());
        // Codes 200 to 207. With the cup and the sugar that makes the ten items the list is
        // expected to hold.
        for (int i = 0; i < 8; ++i)
            item(200 + i, QString("Filler %1").arg(i), QString("F%1").arg(i));
        // Twelve cups in stock: a purchase of 12 on the configured purchase account.
        {
            const testdb::FixtureWrite fixture;
            // Leaves a single configuration row, whose purchase account 510001 is the one the
            // voucher line below is posted to.
            c->exec("DELETE FROM AppConfig");
            c->exec("INSERT INTO AppConfig (Cash, PurchaseAccount, SaleAccount) VALUES (110001, 510001, 410001)");
        }
        const qint64 v = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Voucher (VoucherNo, SessionID) VALUES ('PI-1', ?)", {gSessionID}, "VoucherID"); });
        {
            const testdb::FixtureWrite fixture;
            // The debit of 12 pieces at 10 is the one stock movement in the database, so the cup
            // shows 12 and the sugar 0.
            c->exec("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, ItemID, Qty, Rate) "
                    "VALUES (?, 510001, 120, 'Dr', ?, 12, 10)",
                    {v, cup});
        }
        testsupport::grantRights({{"mnuBarCodePrint", testsupport::kAllRights}});
        printing::setPrinterHook({});
    }
    void cleanup()
    {
        // Runs after a failed test too. Deleting a null pointer does nothing, so a test whose
        // window did not open is no special case.
        delete shell::openWindow("frm_BarCodePrint");
        testsupport::closeViewers();
        // The hook of autoPrintGoesToThePrinter refers to a local variable of that test, so it
        // must be gone before a later test prints.
        printing::setPrinterHook({});
        QCoreApplication::processEvents();
    }

    void opensWithItsLists()
    {
        {
            // A group without items, added before the window opens, so that choosing it has to
            // empty the item list.
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (2, 'Linen', 0, 1)");
        }
        // Created before open() so that a message shown during opening would be counted as well.
        MessageAnswerer answers;
        frm_BarCodePrint *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString(" Bar Code Stickers Printing"));
        QCOMPARE(child<QComboBox>(w, "Cbo_Sheet")->currentText(), QString("56"));
        auto *groups = child<QComboBox>(w, "dbc_Group");
        QCOMPARE(groups->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(w, "dbc_Item")->count(), 10);
        // One group narrows the items; the empty entry brings every group back.
        groups->setCurrentIndex(groups->findText("Linen"));
        QCOMPARE(child<QComboBox>(w, "dbc_Item")->count(), 0);
        QCOMPARE(groups->itemText(0), QString());
        groups->setCurrentIndex(0);
        QCOMPARE(child<QComboBox>(w, "dbc_Item")->count(), 10);
        QCOMPARE(box(w, "txt_Total")->text(), QString("0"));
        QCOMPARE(child<QWidget>(w, "Panel1")->property("text").toString(), QString("Bar Code Stickers Printing Utility..."));
        QCOMPARE(answers.count(), 0);
    }

    // Choosing an item by name or by code fills its code and its stock as the count.
    void choosingAnItem()
    {
        frm_BarCodePrint *w = open();
        QVERIFY(w);
        auto *items = child<QComboBox>(w, "dbc_Item");
        items->setFocus();
        QTest::keyClicks(items, "Tea Cup");
        QCOMPARE(box(w, "txt_Code")->text(), QString("101"));
        QCOMPARE(box(w, "txt_QtyUsed")->text(), QString("12"));
        child<QPushButton>(w, "cmd_ClearEntry")->click();
        box(w, "txt_Code")->setFocus();
        QTest::keyClicks(box(w, "txt_Code"), "102");
        QCOMPARE(items->currentText(), QString("Sugar"));
        QCOMPARE(box(w, "txt_QtyUsed")->text(), QString("0"));
        // "10" is left in the box, which is the code of no item, so the chosen name has to go too.
        QTest::keyClick(box(w, "txt_Code"), Qt::Key_Backspace);
        QCOMPARE(items->currentText(), QString());
    }

    // The cap of the sheet, whole counts, one row per item, and Print checked against the sheet.
    void capsAndChecks()
    {
        MessageAnswerer answers;
        frm_BarCodePrint *w = open();
        QVERIFY(w);
        // Five rows of 10 give 50, which leaves room for 6 more on the sheet of 56.
        for (int i = 0; i < 5; ++i)
            add(w, QString::number(200 + i), "10");
        QCOMPARE(answers.count(), 0);
        QCOMPARE(box(w, "txt_Total")->text(), QString("50"));
        // 50 + 7 = 57 is one over the cap.
        add(w, "101", "7");
        QCOMPARE(answers.last().text, QString("You can Add only 56 No. Of Stickers for this Sheet Style..."));
        QCOMPARE(child<QTableWidget>(w, "Grid")->rowCount(), 5);
        box(w, "txt_Code")->clear();
        // 52.5 would still fit the sheet, so the refusal can come from the whole number check
        // alone.
        add(w, "101", "2.5");
        QCOMPARE(answers.last().text, QString("No. Of Stickers Must be a Whole Number..."));
        box(w, "txt_Code")->clear();
        // 51 would fit as well, so here it is the second row for item 200 that is refused.
        add(w, "200", "1");
        QCOMPARE(answers.last().text, QString("This Product has Been Already Entered..."));
        box(w, "txt_Code")->clear();
        // 50 + 6 = 56 fills the sheet exactly, and the cap itself is still allowed.
        add(w, "101", "6");
        QCOMPARE(box(w, "txt_Total")->text(), QString("56"));
        QCOMPARE(child<QTableWidget>(w, "Grid")->rowCount(), 6);
        QCOMPARE(box(w, "txt_Code")->text(), QString());

        // Back to 40 listed, then the smaller sheet refuses to print.
        auto *grid = child<QTableWidget>(w, "Grid");
        // visualRect is in viewport coordinates, so the click goes to the viewport. A clicked row
        // comes back into the entry boxes, and clearing the entry then drops it: 56 - 6 = 50.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(5, 1)).center());
        QCOMPARE(box(w, "txt_QtyUsed")->text(), QString("6"));
        child<QPushButton>(w, "cmd_ClearEntry")->click();
        // Row 4 is the last one now; dropping its 10 leaves 40.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(4, 1)).center());
        child<QPushButton>(w, "cmd_ClearEntry")->click();
        QCOMPARE(box(w, "txt_Total")->text(), QString("40"));
        setSheet(w, "33");
        printing::ReportCapture capture;
        // Taken after the sheet was changed, so the one message more is that of Print: 40 listed
        // against a cap of 33.
        const int before = answers.count();
        child<QPushButton>(w, "cmd_Print")->click();
        QCOMPARE(answers.count(), before + 1);
        QCOMPARE(answers.last().text, QString("You can Add only 33 No. Of Stickers for this Sheet Style..."));
        QCOMPARE(capture.count(), 0);
    }

    // Counts 2 and 1 give three stickers in list order, with the parameters of the sheet's template.
    void stickersInListOrder_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QVariantList>("parameters");
        // The parameters are compared by position: this template takes a number before the company
        // name, the other one the name alone.
        QTest::newRow("33") << "33" << "rpt_BarCode" << QVariantList{1, "Marlo Grand Hotel"};
        QTest::newRow("56") << "56" << "rpt_BarCodeB" << QVariantList{"Marlo Grand Hotel"};
    }
    void stickersInListOrder()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, templateName);
        QFETCH(QVariantList, parameters);
        MessageAnswerer answers;
        frm_BarCodePrint *w = open();
        QVERIFY(w);
        setSheet(w, sheet);
        // The higher code goes in first, so an output sorted by code would not pass for list
        // order.
        add(w, "102", "2");
        add(w, "101", "1");
        printing::ReportCapture capture;
        child<QPushButton>(w, "cmd_Print")->click();
        QCOMPARE(answers.count(), 0);
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QCOMPARE(r.templateName(), templateName);
        QCOMPARE(r.reportTitle(), QString("Product Barcode Report"));
        QStringList codes;
        // Column 2 holds the code to print: "102" twice for the sugar, which has no article
        // number, and "A1001" for the cup in place of 101.
        for (int i = 0; i < r.dataSource().rowCount(); ++i)
            codes << r.dataSource().value(i, 2).toString();
        QCOMPARE(codes, QStringList({"102", "102", "A1001"}));
        for (int i = 0; i < parameters.size(); ++i)
            QCOMPARE(r.parameterValue(i + 1), parameters[i]);
        QVERIFY(!capture.last().autoPrint);
        // The list stays for another print.
        QCOMPARE(child<QTableWidget>(w, "Grid")->rowCount(), 2);
    }

    void emptyListPrintsNothing()
    {
        MessageAnswerer answers;
        frm_BarCodePrint *w = open();
        QVERIFY(w);
        printing::ReportCapture capture;
        child<QPushButton>(w, "cmd_Print")->click();
        QCOMPARE(answers.last().text, QString("No Data Found To Preview Report...."));
        QCOMPARE(answers.last().title, QString("Preview Report"));
        QCOMPARE(capture.count(), 0);
    }

    void autoPrintGoesToThePrinter()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("labels.pdf");
        // No ReportCapture in this test: the report is really printed, and the hook turns the
        // printer to a PDF in the temporary folder.
        printing::setPrinterHook([&](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
        });
        MessageAnswerer answers;
        frm_BarCodePrint *w = open();
        QVERIFY(w);
        add(w, "101", "3");
        child<QCheckBox>(w, "chk_AutoPrint")->setChecked(true);
        child<QPushButton>(w, "cmd_Print")->click();
        QCOMPARE(answers.count(), 0);
        // The size of a missing file is 0, so this fails both when nothing was written and when
        // the file is empty.
        QVERIFY(QFile(file).size() > 0);
        for (QWidget *t : QApplication::allWidgets())
            QVERIFY(!qobject_cast<frm_ReportViewer *>(t));
    }

    // An item whose code the bar code cannot show (Urdu letters or digits) is named with its code
    // before anything prints: nothing goes to the viewer, nor with Auto Print to the printer.
    void unprintableCodeIsNamedBeforePrinting_data()
    {
        QTest::addColumn<bool>("autoPrint");
        QTest::newRow("to the viewer") << false;
        QTest::newRow("Auto Print") << true;
    }
    void unprintableCodeIsNamedBeforePrinting()
    {
        QFETCH(bool, autoPrint);
        // Stored before the window opens, so that add() can find it by its code.
        item(301, "Chai Cup", QString("چائے-۱۲"));
        MessageAnswerer answers;
        frm_BarCodePrint *w = open();
        QVERIFY(w);
        // A printable item stands first in the list, so a check made row by row while printing
        // would already have let a label out.
        add(w, "101", "1");
        add(w, "301", "2");
        // Add takes the code without complaint; it is Print that refuses it.
        QCOMPARE(answers.count(), 0);
        child<QCheckBox>(w, "chk_AutoPrint")->setChecked(autoPrint);
        printing::ReportCapture capture;
        child<QPushButton>(w, "cmd_Print")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QString("The bar code of item \"Chai Cup\" cannot be printed: its code \"چائے-۱۲\" "
                                              "holds characters a bar code cannot show."));
        QCOMPARE(capture.count(), 0);
        QCOMPARE(child<QTableWidget>(w, "Grid")->rowCount(), 2);   // the list stays to be mended
    }

    void rightsOfTheMenuKey()
    {
        // Set before open(). The right to add still lets the window open but does not enable
        // Print.
        testsupport::grantRights({{"mnuBarCodePrint", "ADD NEW"}});
        frm_BarCodePrint *w = open();
        QVERIFY(w);
        QVERIFY(!child<QPushButton>(w, "cmd_Print")->isEnabled());
    }
};

MARLO_DB_TEST_MAIN(TestBarCodePrint)
#include "tst_barcodeprint.moc"

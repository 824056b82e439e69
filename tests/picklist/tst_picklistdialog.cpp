/*
 * Drives a pick-list dialog through keys, mouse clicks and widget state, then reads what it would
 * hand back to a caller. One fixed request and one four-row record set feed the tests, and each
 * test builds a dialog of its own, so no filter text or choice carries over. Input goes to the
 * filter box or the grid. The outcome is read from result(), whose status, key value and display
 * text must agree with the row chosen.
 */
#include "picklist.h"
#include "testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

// The pick-list window itself: typing narrows on the search field, Enter or a double-click picks,
// Esc gives nothing back.
class TestPickListDialog : public QObject {
    Q_OBJECT

    Recordset rows() const
    {
        // The gaps matter: key 8 has no NIC and key 9 no search text, so the filter has to cope
        // with a null field.
        return Recordset({"Guest_Name", "NIC", "Search", "GuestID"},
                         {{"Ali - Raza", "11111-1111111-1", "Ali Raza 11111-1111111-1 Lahore", 7},
                          {"Sara - ", QVariant(), "Sara    Karachi", 8},
                          {"Bilal - Khan", "22222-2222222-2", QVariant(), 9},
                          {"Zara - Ali", "33333-3333333-3", "Zara Ali 33333-3333333-3 Quetta", 10}});
    }
    picklist::Request request() const
    {
        picklist::Request r;
        r.caption = "Guests Information Search List ...";
        // Widths are in 1440ths of an inch and 0 hides a column. Missing has no field in rows(),
        // so five entries give four columns.
        r.columns = {{"Guest_Name", 4500}, {"NIC", 1700}, {"Missing", 900}, {"Search", 0}, {"GuestID", 0}};
        r.keyField = "GuestID";
        r.searchField = "Search";
        r.displayField = "Guest_Name";
        return r;
    }

private slots:
    void layout()
    {
        picklist::PickListDialog d(request(), rows());
        QCOMPARE(d.windowTitle(), QString("Guests Information Search List ..."));
        QCOMPARE(d.grid()->model()->columnCount(), 4);    // the field the query lacks is left out
        QCOMPARE(d.grid()->model()->headerData(0, Qt::Horizontal).toString(), QString("Guest_Name"));
        QVERIFY(!d.grid()->isColumnHidden(0));
        QVERIFY(!d.grid()->isColumnHidden(1));
        QVERIFY(d.grid()->isColumnHidden(2));              // Search, width 0
        QVERIFY(d.grid()->isColumnHidden(3));              // GuestID, width 0
        // At 96 dpi, 4500 units come to 4500 * 96 / 1440 = 300 pixels.
        QCOMPARE(d.grid()->columnWidth(0), qRound(4500 * d.logicalDpiX() / 1440.0));
        QCOMPARE(d.visibleRowCount(), 4);
    }

    void typingNarrows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("firstKey");
        QTest::newRow("nothing typed") << "" << 4 << 7;
        QTest::newRow("contains, any case") << "ali" << 2 << 7;
        QTest::newRow("inside the text") << "ETTA" << 1 << 10;
        QTest::newRow("city of a guest without NIC") << "karachi" << 1 << 8;
        // Key 0 stands for no row to pick and sends typingNarrows() into its other branch.
        QTest::newRow("no match") << "xyz" << 0 << 0;
    }
    void typingNarrows()
    {
        QFETCH(QString, typed);
        QFETCH(int, visible);
        QFETCH(int, firstKey);
        picklist::PickListDialog d(request(), rows());
        d.show();
        QTest::keyClicks(d.filterBox(), typed);
        QCOMPARE(d.visibleRowCount(), visible);
        // Enter goes to the filter box, not the grid, and takes the first row still shown without
        // an arrow key.
        QTest::keyClick(d.filterBox(), Qt::Key_Return);
        if (firstKey == 0) {
            QVERIFY(d.isVisible());                         // nothing to pick: the list stays open
            QVERIFY(!d.result().picked());
        } else {
            QCOMPARE(d.result().status, picklist::Result::Picked);
            QCOMPARE(d.result().value.toInt(), firstKey);
        }
    }

    void arrowsThenEnter()
    {
        picklist::PickListDialog d(request(), rows());
        d.show();
        QTest::keyClicks(d.filterBox(), "a");               // all but Bilal, whose search text is empty
        QCOMPARE(d.visibleRowCount(), 3);
        QTest::keyClick(d.filterBox(), Qt::Key_Down);
        // The rows left are keys 7, 8 and 10 with the first one current, so one Down reaches 8.
        QTest::keyClick(d.filterBox(), Qt::Key_Return);
        QCOMPARE(d.result().value.toInt(), 8);
        QCOMPARE(d.result().display, QString("Sara - "));
    }

    void doubleClickPicks()
    {
        picklist::PickListDialog d(request(), rows());
        d.show();
        // The cell's rectangle serves as the click position, so the window must be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QRect cell = d.grid()->visualRect(d.grid()->model()->index(2, 0));
        QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(d.result().value.toInt(), 9);
        QCOMPARE(d.result().display, QString("Bilal - Khan"));
        QCOMPARE(d.result().text(), QString("9"));
    }

    void escapeGivesNothing()
    {
        picklist::PickListDialog d(request(), rows());
        // exec() blocks, so the key press is queued beforehand and delivered by the dialog's own
        // event loop.
        QTimer::singleShot(0, [&] { QTest::keyClick(d.filterBox(), Qt::Key_Escape); });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QCOMPARE(d.result().status, picklist::Result::Cancelled);
        QVERIFY(!d.result().value.isValid());
        QCOMPARE(d.result().text(), QString());
    }
};

MARLO_TEST_MAIN(TestPickListDialog)
#include "tst_picklistdialog.moc"

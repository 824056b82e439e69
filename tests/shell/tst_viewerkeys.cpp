// The report viewer window takes the page keys from the moment it opens, before anything is
// clicked: PageDown scrolls the pages, Ctrl+End goes to the last page and Ctrl+Home to the first.
#include "cls_marlo.h"
#include "config.h"
#include "frm_ReportViewer.h"
#include "printing.h"
#include "reportviewer.h"
#include "testdb.h"
#include "workarea.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class TestViewerKeys : public QObject {
    Q_OBJECT
private slots:
    // Pages count from 0, so in a chart of three pages Ctrl+End must arrive at 2. Ctrl+Home is
    // pressed after Ctrl+End because on a viewer that has just opened it would have nothing to do.
    void pageKeysWorkFromTheStart_data()
    {
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<int>("page");          // the page shown after the keys; -1: scrolled down within the first
        QTest::newRow("PageDown") << QList<QKeyCombination>{Qt::Key_PageDown} << -1;
        QTest::newRow("Ctrl+End") << QList<QKeyCombination>{Qt::ControlModifier | Qt::Key_End} << 2;
        QTest::newRow("Ctrl+End, Ctrl+Home")
            << QList<QKeyCombination>{Qt::ControlModifier | Qt::Key_End, Qt::ControlModifier | Qt::Key_Home} << 0;
    }
    void pageKeysWorkFromTheStart()
    {
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(int, page);
        // The work area has to exist before the report is printed: the viewer opens inside it and
        // is therefore looked up below as a child of the active window, not as a window of its
        // own.
        testsupport::WorkArea area;
        // A chart of three pages.
        QVector<QVector<QVariant>> lines;
        // 120 accounts, 110001 to 110120, are enough to fill three pages, which is checked below.
        for (int i = 0; i < 120; ++i)
            lines.append({110001 + i, QStringLiteral("Account %1").arg(i), "ASSETS", "Detail", 110000, 3, QVariant(), 0, 1});
        printing::PrintJob job;
        job.method = &Cls_Marlo::rpt_COA_Report;
        job.title = QStringLiteral("Chart Of Accounts");
        job.parameters = {QStringLiteral("Mall Road, Lahore")};
        QCOMPARE(printing::printReport(Recordset({"AccountNo", "AccountTitle", "AccountType", "AccountNature", "ParentAccount",
                                                  "AccountLevel", "Remarks", "Discontinue", "ReadOnly"},
                                                 lines),
                                       job),
                 printing::Outcome::Shown);
        auto *viewer = QApplication::activeWindow()->findChild<frm_ReportViewer *>();
        QVERIFY(viewer);
        report::ReportViewer *pages = viewer->CRViewer;
        // The pages become ready while the event loop runs. Keys sent earlier could meet a scroll
        // area that has not reached its full length.
        QTRY_COMPARE(pages->pagesReady(), pages->pageCount());
        QCOMPARE(pages->pageCount(), 3);
        // Nothing is clicked here: the viewer must take the focus by itself. The keys below go to
        // whichever widget has it, so they would miss the pages otherwise.
        QTRY_VERIFY(viewer->isAncestorOf(QApplication::focusWidget()));
        QScrollBar *bar = pages->findChild<QScrollArea *>(QStringLiteral("scr_Pages"))->verticalScrollBar();
        const int top = bar->value();
        for (const QKeyCombination &key : keys)
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        if (page < 0) {
            // PageDown moves by less than a page here, so the bar has moved while the first page
            // is still the current one.
            QVERIFY(bar->value() > top);
            QCOMPARE(pages->currentPage(), 0);
        } else {
            QCOMPARE(pages->currentPage(), page);
        }
        // Deleted while the work area around it still exists, so that the next row starts without
        // an open viewer.
        delete viewer;
    }
};

MARLO_DB_TEST_MAIN(TestViewerKeys)
#include "tst_viewerkeys.moc"

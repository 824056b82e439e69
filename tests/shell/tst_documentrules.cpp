// The document window's rules without a window: buttons by mode and rights, the back-date lock,
// where a delete moves, and the lines model.
#include "documentlines.h"
#include "documentrules.h"

#include <QTest>

class TestDocumentRules : public QObject {
    Q_OBJECT
private slots:
    void backDateLock_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<bool>("modifyBackDate");
        QTest::addColumn<QVariant>("readOnly");
        QTest::addColumn<bool>("today");
        QTest::addColumn<bool>("locked");
        const QVariant null, zero(0), one(1);
        const int D = int(docrules::BackDateRule::DateOrReadOnly), C = int(docrules::BackDateRule::CheckOut);
        struct R { int rule; bool flag; QVariant ro; bool today; bool locked; };
        const QList<R> rows{
            {D, false, null, true, false}, {D, false, zero, true, false}, {D, false, one, true, false},
            {D, false, null, false, true}, {D, false, zero, false, true}, {D, false, one, false, true},
            {D, true, null, true, false},  {D, true, zero, true, false},  {D, true, one, true, false},
            {D, true, null, false, false}, {D, true, zero, false, false}, {D, true, one, false, true},
            {C, false, null, true, false}, {C, false, one, true, true},   {C, false, zero, false, true},
            {C, true, null, false, false}, {C, true, one, false, true},   {C, true, one, true, true},
        };
        for (const R &r : rows)
            QTest::addRow("%s flag=%d ro=%s %s", r.rule == D ? "doc" : "checkout", r.flag,
                          r.ro.isNull() ? "NULL" : qPrintable(r.ro.toString()), r.today ? "today" : "before")
                << r.rule << r.flag << r.ro << r.today << r.locked;
    }
    void backDateLock()
    {
        QFETCH(int, rule);
        QFETCH(bool, modifyBackDate);
        QFETCH(QVariant, readOnly);
        QFETCH(bool, today);
        const QDate now = QDate::currentDate();
        QTEST(docrules::backDateLocked(docrules::BackDateRule(rule), today ? now : now.addDays(-1), now, modifyBackDate, readOnly),
              "locked");
    }

    void buttons_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("expected");   // New Edit Delete Print First Search, 1/0, then the caption
        QTest::newRow("browse all") << 0 << "ALLOWED, ADD NEW, EDIT, DELETE, PRINT" << 3 << "111111 &New";
        QTest::newRow("browse nothing") << 0 << "NOTHING" << 3 << "000011 &New";
        QTest::newRow("browse empty") << 0 << "ALLOWED, ADD NEW, EDIT, DELETE, PRINT" << 0 << "100000 &New";
        QTest::newRow("new with add") << 2 << "ALLOWED, ADD NEW" << 3 << "100000 &Save";
        QTest::newRow("new without add") << 2 << "ALLOWED, EDIT" << 3 << "000000 &Save";
        QTest::newRow("edit with edit only") << 1 << "ALLOWED, EDIT" << 3 << "100000 &Update";
        QTest::newRow("edit without edit") << 1 << "ALLOWED, ADD NEW" << 3 << "000000 &Update";
    }
    void buttons()
    {
        QFETCH(int, mode);
        QFETCH(QString, rights);
        QFETCH(int, records);
        const docrules::Buttons b = docrules::buttonsFor(mode, {rights}, records, records);
        auto bit = [](bool v) { return v ? QLatin1Char('1') : QLatin1Char('0'); };
        const QString got = QString() + bit(b.newSave) + bit(b.edit) + bit(b.erase) + bit(b.print) + bit(b.first) + bit(b.search)
            + QLatin1Char(' ') + b.newCaption;
        QTEST(got, "expected");
        QCOMPARE(b.closeCaption, mode == 0 ? QStringLiteral("&Close") : QStringLiteral("&Cancel"));
    }

    void linesModel()
    {
        DocumentLines m({{"GuestID", 0}, {"NIC No", 2025}, {"Guest Name", 3240}});
        m.addLine({7, "35202-1", "A"});
        m.addLine({0, "35202-2"});
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.line(1).size(), 3);
        QCOMPARE(m.findDuplicate(1, "35202-2"), 1);
        QCOMPARE(m.findDuplicate(1, "35202-2 "), -1);     // blanks count
        QCOMPARE(m.findDuplicate(1, "35202-2", 1), -1);
        QCOMPARE(m.total(0), Decimal(7));
        QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Guest Name"));
        const DocumentLines::Line back = m.takeBack(0);
        QCOMPARE(back.value(2).toString(), QStringLiteral("A"));
        QCOMPARE(m.rowCount(), 1);
        QVERIFY(m.takeBack(5).isEmpty());
        m.takeBack(0);
        QCOMPARE(m.rowCount(), 0);
    }

    void modeAfterDelete()
    {
        QCOMPARE(docrules::modeAfterDelete(5, 3, 9), -2);
        QCOMPARE(docrules::modeAfterDelete(3, 3, 9), -3);
        QCOMPARE(docrules::modeAfterDelete(3, 3, 3), 0);
    }

    void renumberedRemarks()
    {
        auto text = [](const QString &n) { return QStringLiteral("Slip No. ") + n; };
        QCOMPARE(docrules::renumberedRemarks("Slip No. 4", "4", "6", text), QStringLiteral("Slip No. 6"));
        QCOMPARE(docrules::renumberedRemarks("Slip No. 4 late", "4", "6", text), QStringLiteral("Slip No. 4 late"));
    }
};

QTEST_GUILESS_MAIN(TestDocumentRules)
#include "tst_documentrules.moc"

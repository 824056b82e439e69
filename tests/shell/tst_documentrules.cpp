// The document window's rules without a window: the back-date lock, the date checks, renumbered
// remarks and the lines model.
#include "documentlines.h"
#include "testdb.h"
#include "documentrules.h"

#include <QTest>

// Checks functions and a model that work on plain values, so no widget is created here. Qt Test
// runs each private slot as a test. A slot with a partner ending in _data is table-driven: the
// partner fills the table first, then the slot runs once per row and fetches its columns by name,
// so names and types must agree on both sides. The other slots build their input in place. The
// tests share no state, so their order doesn't matter.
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
        // A default-constructed QVariant is null while QVariant(0) is not, so the table can tell
        // an unset flag from a zero one.
        const QVariant null, zero(0), one(1);
        const int D = int(docrules::BackDateRule::DateOrReadOnly), C = int(docrules::BackDateRule::CheckOut);
        struct R { int rule; bool flag; QVariant ro; bool today; bool locked; };
        // The two rules part only where the read-only value is 1 and the date is today: D stays
        // open, C locks. For an earlier date both lock unless modifyBackDate is true and the value
        // isn't 1; null counts like 0.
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
        // One reading of the clock serves as both the document's date and today, so a run across
        // midnight can't turn a "today" row into a back-dated one.
        QTEST(docrules::backDateLocked(docrules::BackDateRule(rule), today ? now : now.addDays(-1), now, modifyBackDate, readOnly),
              "locked");
    }

    // Every document's date checks, in one place: today first, then the session's first and last
    // days (either may be unset).
    void dateChecks_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("replaced");
        // The session ends three days before today, which leaves dates such as 13 December that
        // are past the session but not in the future. The test slot repeats today's date as a
        // literal, so change both together.
        const QDate today(2026, 12, 15), first(2026, 1, 1), last(2026, 12, 12);
        // Messages are compared in full, and the last one spells out the session's end date, so it
        // has to follow any change to last.
        const QString later = "Entry Date Can't Greater then Current Date...", earlier = "Entry Date Can't Less Than Current Session Start Date...",
                      after = "Entry Date Can't Greater Than The Session End Date 12-Dec-2026... The Next Session is Made in Session Information.";
        QTest::newRow("the first day") << first << first << last << 0 << "" << false;
        QTest::newRow("the last day") << last << first << last << 0 << "" << false;
        QTest::newRow("before the first day") << first.addDays(-1) << first << last << 6 << earlier << false;
        QTest::newRow("after the last day, before today") << last.addDays(1) << first << last << 6 << after << false;
        // The replaced flag only lengthens the message of a date that already fails; the next row
        // shows that it doesn't reject a date by itself.
        QTest::newRow("after the last day, the next session current since")
            << last.addDays(1) << first << last << 6 << after + " It is Current Now: Please Log Off and Log On Again." << true;
        QTest::newRow("the last day, the next session current since") << last << first << last << 0 << "" << true;
        // 16 December breaks both limits, and the expected 5 shows that the check against today
        // wins. The caller passes 5 as the first check number; session failures come back as 6,
        // and a pass as 0.
        QTest::newRow("after today comes first") << today.addDays(1) << first << last << 5 << later << false;
        QTest::newRow("no last day") << today << first << QDate() << 0 << "" << false;
        QTest::newRow("no days at all") << first.addDays(-300) << QDate() << QDate() << 0 << "" << false;
    }
    void dateChecks()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(bool, replaced);
        const docrules::Failure f = docrules::dateFailure(date, QDate(2026, 12, 15), {first, last, replaced}, 5);
        QTEST(f.check, "check");
        QTEST(f.message, "message");
        if (!f.ok()) {
            QCOMPARE(f.title, QStringLiteral("Date Missing"));
            QCOMPARE(f.focus, QStringLiteral("dtp_Date"));
        }
    }

    void linesModel()
    {
        DocumentLines m({{"GuestID", 0}, {"NIC No", 2025}, {"Guest Name", 3240}});
        m.addLine({7, "35202-1", "A"});
        // A line shorter than the columns is padded, so this one still has three cells.
        m.addLine({0, "35202-2"});
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.line(1).size(), 3);
        QCOMPARE(m.findDuplicate(1, "35202-2"), 1);
        QCOMPARE(m.findDuplicate(1, "35202-2 "), -1);     // blanks count
        // The third argument leaves out one row, so a line being edited isn't reported as its own
        // duplicate.
        QCOMPARE(m.findDuplicate(1, "35202-2", 1), -1);
        QCOMPARE(m.total(0), Decimal(7));
        QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Guest Name"));
        const DocumentLines::Line back = m.takeBack(0);
        QCOMPARE(back.value(2).toString(), QStringLiteral("A"));
        QCOMPARE(m.rowCount(), 1);
        // An index past the end gives back an empty line and removes nothing; the one remaining
        // line is still there for the next call.
        QVERIFY(m.takeBack(5).isEmpty());
        m.takeBack(0);
        QCOMPARE(m.rowCount(), 0);
    }

    void renumberedRemarks()
    {
        auto text = [](const QString &n) { return QStringLiteral("Slip No. ") + n; };
        // The remark is rewritten only if it equals the text generated for the old number. With
        // anything added, as in "Slip No. 4 late", it is kept whole, old number included.
        QCOMPARE(docrules::renumberedRemarks("Slip No. 4", "4", "6", text), QStringLiteral("Slip No. 6"));
        QCOMPARE(docrules::renumberedRemarks("Slip No. 4 late", "4", "6", text), QStringLiteral("Slip No. 4 late"));
    }
};

MARLO_TEST_GUILESS_MAIN(TestDocumentRules)
#include "tst_documentrules.moc"

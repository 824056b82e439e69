/*
 * Runs database routines, records the statements they send and asks the database to explain them,
 * failing if a plan passes over a whole table. init() prepares three vouchers and two lines before
 * each data row. indexesServe() picks a routine by number and hands it to fullScans(), which
 * observes, explains and returns the offending steps. The routines' results are checked too, so a
 * plan is judged on a call that did find its records. SQLite and PostgreSQL word their plans
 * differently, and fullScans() reads both.
 */
#include "accountsdb.h"
#include "database/accountdays.h"
#include "documentquery.h"
#include "documents.h"
#include "navigator.h"
#include "testdb.h"

#include <QRegularExpression>
#include <QTest>

// The statements of numbering, navigation and balances, as the routines run them, must reach
// the documents and their lines through an index: a plan that reads a whole table would slow
// every desk down as the books grow.
class TestPlans : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // Filled by fullScans() and kept after it, so that indexesServe() can tell a run without scans
    // from one in which nothing was observed.
    QList<QPair<QString, QVariantList>> statements;

    // Every statement `run` sends, explained; the lines of a plan that reads a whole table.
    template <class Run>
    QStringList fullScans(Run run)
    {
        statements.clear();
        c->setStatementObserver([&](const QString &sql, const QVariantList &params) { statements.append({sql, params}); });
        run();
        // Taken off before the loop: the EXPLAIN queries go through the same connection and would
        // be appended to the list being walked.
        c->setStatementObserver({});
        QStringList scans;
        static const QRegularExpression unplanned(QStringLiteral("^\\s*(BEGIN|COMMIT|ROLLBACK)\\b"));
        for (const auto &[sql, params] : statements) {
            if (unplanned.match(sql).hasMatch())
                continue;
            const bool lite = c->isSQLite();
            // PostgreSQL explains no prepared statement: its values go in as literals here.
            const Recordset plan = lite ? c->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params)
                                        : c->query(QStringLiteral("EXPLAIN ") + withLiterals(sql, params));
            // SQLite's pass over the few rows a subquery made (named in its CO-ROUTINE or MATERIALIZE step) reads no table.
            QStringList subqueries;
            static const QRegularExpression subquery(QStringLiteral("^(?:CO-ROUTINE|MATERIALIZE) (\\S+)"));
            for (int r = 0; lite && r < plan.rowCount(); ++r)
                if (const auto m = subquery.match(plan.text(r, QStringLiteral("detail"))); m.hasMatch())
                    subqueries << m.captured(1);
            for (int r = 0; r < plan.rowCount(); ++r) {
                const QString step = plan.text(r, lite ? QStringLiteral("detail") : QStringLiteral("QUERY PLAN"));
                // The captured word is the name of the table or subquery. A pass over a whole
                // index (SCAN Voucher USING INDEX ...) counts as a scan as well; SEARCH Voucher
                // USING INDEX ... does not.
                static const QRegularExpression liteScan(QStringLiteral("^SCAN (?!CONSTANT ROW|\\d+ CONSTANT ROWS)(\\S+)"));
                // Five tables are watched here, in the lower case PostgreSQL gives unquoted names;
                // a sequential scan of another table is not reported.
                static const QRegularExpression pgScan(
                    QStringLiteral("Seq Scan on (voucher|voucherdetails|sessionbalances|accountdays|accountmonths)\\b"));
                const auto m = (lite ? liteScan : pgScan).match(step);
                if (m.hasMatch() && !(lite && subqueries.contains(m.captured(1))))
                    scans << sql + QStringLiteral("\n    ") + step;
            }
        }
        return scans;
    }

    // Puts the values in place of the question marks from left to right: SessionID = ? AND
    // AccountNo = ? with 1 and 110001 gives SessionID = 1 AND AccountNo = 110001. A mark left over
    // once the values run out is copied as it is. Strings are quoted with inner quotes doubled, so
    // it's becomes 'it''s', and a null becomes NULL.
    static QString withLiterals(const QString &sql, const QVariantList &params)
    {
        QString out;
        int next = 0;
        for (const QChar ch : sql) {
            if (ch != QLatin1Char('?') || next >= params.size()) {
                out += ch;
                continue;
            }
            const QVariant v = db::Connection::bindValue(params.at(next++));
            out += v.isNull() ? QStringLiteral("NULL")
                : v.metaType().id() == QMetaType::QString
                ? QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'')
                : v.toString();
        }
        return out;
    }

private slots:
    // Qt Test calls this before each data row. With enable_seqscan off PostgreSQL shuns a
    // sequential scan but can still use one, so where no index serves, the scan appears in the
    // plan and is caught.
    void init()
    {
        c = &testdb::fresh();
        // PostgreSQL reads a table this small whole whenever it may; forbid it where an index serves.
        if (!c->isSQLite())
            c->exec(QStringLiteral("SET enable_seqscan = off"));
        {
            const testdb::FixtureWrite fixture;
            // The expected keys and counts rest on these getting keys 1, 2 and 3: CI at 1 and 3,
            // CP at 2.
            c->exec(QStringLiteral("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate) VALUES "
                                   "('CI-1', 1, '2024-03-01 10:00:00'), ('CP-1', 1, '2024-03-01 00:00:00'), ('CI-2', 1, '2024-03-02 11:00:00')"));
            // Voucher 2 credits 5 to 110001 and debits 5 to 120001, hence the balance of -5
            // expected for 110001.
            c->exec(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr) VALUES (2, 110001, 5, 'Cr'), (2, 120001, 5, 'Dr')"));
        }
        testdb::asFixture([&] { return schema::rebuildAccountDays(*c); });
    }

    void indexesServe_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("numbering") << 0;
        QTest::newRow("navigator: newest check-in") << 1;
        QTest::newRow("navigator: a key") << 2;
        QTest::newRow("navigator: previous check-in") << 3;
        QTest::newRow("account balance") << 4;
        QTest::newRow("account balance before a date") << 5;
        QTest::newRow("session balances of an account") << 6;
        QTest::newRow("saving a document") << 7;
        QTest::newRow("counts of a document window") << 8;
        QTest::newRow("counts of a document window of the session") << 9;
    }
    void indexesServe()
    {
        QFETCH(int, what);
        const QString table = QStringLiteral("Voucher"), key = QStringLiteral("VoucherID");
        NavState s;
        s.BaseSQL = QStringLiteral("SELECT VoucherID, VoucherNo, VoucherDate, GuestID FROM Voucher WHERE VoucherKind = 'CI'");
        // Previous needs a current record. Moving to the newest one here, outside fullScans(),
        // keeps that move's statements out of the plans. From key 3 the step back lands on 1,
        // since 2 is of another kind.
        if (what == 3)
            NavigateRecord(*c, s, table, key, nav::Newest, NavCounts::Later);
        // A failed QCOMPARE returns from this lambda alone, so fullScans() still goes on to take
        // its observer off.
        const QStringList scans = fullScans([&] {
            switch (what) {
            case 0: QCOMPARE(NextVoucherNo(*c, QStringLiteral("CI"), 1), QStringLiteral("3")); break;
            case 1: NavigateRecord(*c, s, table, key, nav::Newest, NavCounts::Later); QCOMPARE(s.CurID, 3); break;
            case 2: NavigateRecord(*c, s, table, key, 1, NavCounts::Later); QCOMPARE(s.CurID, 1); break;
            case 3: NavigateRecord(*c, s, table, key, nav::Previous, NavCounts::Later); QCOMPARE(s.CurID, 1); break;
            case 4: QCOMPARE(GetAccountBalance(110001, QDate(2024, 3, 2), 1, true).toString(), QStringLiteral("-5")); break;
            case 5: QCOMPARE(GetAccountBalanceBefore(110001, QDate(2024, 3, 2), 1).toString(), QStringLiteral("-5")); break;
            case 6:
                QCOMPARE(Decimal::fromVariant(c->scalar(QStringLiteral("SELECT CurrentBalance FROM CurrentAccountsBalance "
                                                                       "WHERE SessionID = ? AND AccountNo = ?"), {1, 110001})).toString(),
                         QStringLiteral("-5"));
                break;
            case 8:
            case 9: {
                // A record between the ends, so that its position is counted too.
                NavState w;
                w.BaseSQL = what == 8 ? documentsOfKind(QStringLiteral("CI")) : documentsOfKind(QStringLiteral("CI"), QStringLiteral(" AND SessionID = 1"));
                w.MinID = 1;
                // Key 2 is not of kind CI. Of the two that are, 1 and 3, just one lies at or
                // before it, hence position 1.
                w.CurID = 2;
                w.MaxID = 3;
                CountRecords(*c, w, table, key);
                QCOMPARE(w.TotalCount, 2);
                QCOMPARE(w.RecNo, 1);
                break;
            }
            case 7: {
                docs::Document d;
                d.prefix = QStringLiteral("CI");
                // The callback is handed the document's number and writes it into the remarks of
                // both the document and its first line.
                d.numbered = [](docs::Document &doc, const QString &n) {
                    doc.set(QStringLiteral("Remarks"), QStringLiteral("CI.No. ") + n);
                    doc.lines[0].remarks = QStringLiteral("CI.No. ") + n;
                };
                d.lines << docs::Line::debit(120001, Decimal(5), QString()) << docs::Line::credit(110001, Decimal(5), QString());
                QCOMPARE(testdb::asPress([&] { return docs::DocumentStore(*c, 1, 1).save(d); }).voucherNo, QStringLiteral("CI-3"));
                break;
            }
            }
        });
        QVERIFY2(!statements.isEmpty(), "no statement was seen");
        QVERIFY2(scans.isEmpty(), qPrintable(scans.join(QLatin1Char('\n'))));
    }
};

MARLO_DB_TEST_MAIN(TestPlans)
#include "tst_plans.moc"

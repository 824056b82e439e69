// The books of a chosen session are that session's on every desk, on both engines: after the
// year's end and the way back, every report that takes a session (the cash and day book, the
// ledgers, the daily vouchers, the statements, the trade and hotel lists) gives the same rows from
// a desk logged on into another session as from a desk of that session, at each session's first
// day, at the other session's first day and later; and the cash book window of the old session,
// shown on the desk still logged on into the new one, closes its day with the old session's cash.
#include "books.h"
#include "frm_rpt_DayBookReport.h"
#include "statements.h"
#include "app/programwindows.h"
#include "config.h"
#include "core/clock.h"
#include "decimal.h"
#include "listrows.h"
#include "msganswer.h"
#include "records.h"
#include "report.h"
#include "reportfixture.h"
#include "testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

const QDate kFirst1(2026, 1, 1), kLast1(2026, 12, 31), kFirst2(2027, 1, 1), kLast2(2027, 12, 31);
const qint64 kCash = 110001;

QString textOf(const Recordset &rs)
{
    QStringList lines;
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QVariant v = rs.value(r, c);
            bool number = false;
            v.toString().toDouble(&number);
            cells << (v.isNull() ? QStringLiteral("NULL") : number ? Decimal::fromVariant(v).toString() : v.toString());
        }
        lines << cells.join(u'|');
    }
    return lines.join(u'\n');
}

} // namespace

class TestSessionBooks : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    QTemporaryDir dir;
    const qint32 s1 = 1;
    qint32 s2 = 0;

    // This desk logs on while `session` is the current one (what a Make Current and the way back
    // leave), and keeps that session until it logs on again.
    void logOnInto(qint32 session)
    {
        c->exec("UPDATE SessionInfo SET CurrentSession = CASE WHEN SessionID = ? THEN 1 ELSE 0 END", {session});
        LoadConfiguration();
        QCOMPARE(gSessionID, session);
    }

    // Every report that takes a session, by name, as rows of text: each with the session, From
    // and To given.
    QMap<QString, QString> books(qint32 session, const QDate &from, const QDate &to)
    {
        QMap<QString, QString> out;
        auto add = [&](const QString &name, const auto &statement) { out[name] = textOf(statement.run(*c)); };
        auto opening = [&](const QString &name, qint64 account, books::WithoutRow without) {
            QList<Recordset> rows;
            for (const books::Statement &s : books::openingSQL(account, session, from, without))
                rows << s.run(*c);
            out[name] = books::openingOf(rows).toString();
        };
        using namespace books;
        for (const qint64 account : {kCash, qint64(120001), qint64(410001), qint64(510001)}) {
            const LedgerFilters f{session, account, from, to};
            const QString no = QString::number(account);
            add("ledger A " + no, ledgerSQL(f));
            add("ledger B " + no, ledgerBSQL(f));
            opening("ledger opening " + no, account, WithoutRow::Zero);
            opening("cash book opening " + no, account, WithoutRow::Balance);
        }
        for (const bool all : {true, false})
            for (int style = 0; style < BookStyles.size(); ++style) {
                const BookFilters f{session, from, to, kCash, all};
                const QString name = QStringLiteral("%1 %2").arg(all ? "day book" : "cash book", BookStyles[style]);
                add(name, cashBookSQL(f, BookStyle(style)));
                add(name + " income", incomeSQL(f, BookStyle(style)));
                add(name + " expense", expenseSQL(f, BookStyle(style)));
            }
        DailyFilters daily;
        daily.session = session;
        daily.from = from;
        daily.to = to;
        add("daily vouchers A", dailyListSQL(daily));
        add("daily vouchers C", dailyLedgerSQL(daily));

        using namespace statements;
        const Filters f{session, from, to};
        for (const bool all : {true, false}) {
            add(QStringLiteral("trial balance %1").arg(all), trialBalanceSQL(f, all, false));
            add(QStringLiteral("selected trial balance %1").arg(all), subsidiarySheetSQL(f, 120000, all));
        }
        add("profit and loss A", profitLossSQL(f, IncomeStyle::A));
        add("profit and loss F", profitLossSQL(f, IncomeStyle::F));
        add("balance sheet accounts", GetAllAccountsSQL(f, "Marlo Grand Hotel"));
        add("balance sheet result", GetBalanceSheetProfitLossSQL(f, "Marlo Grand Hotel"));
        add("balance sheet assets", GetAssetsSQL(f));
        add("balance sheet liabilities", GetLiabilitiesSQL(f));
        add("balance sheet F", GetReportSQL(f, 290000));
        add("current result", GetCurrentProfitLossSQL(f, 290000));

        using namespace listrows;
        for (const ProductStyle style : {ProductStyle::Detail, ProductStyle::ItemDetail, ProductStyle::Ledger, ProductStyle::SummaryA,
                                         ProductStyle::SummaryB, ProductStyle::GrossProfit, ProductStyle::GroupSummary})
            if (const auto s = productSQL(style, ProductFilters{session, {}, {}, VoucherType::Sales, from, to}))
                add(QStringLiteral("product style %1").arg(int(style)), *s);
        for (const InvoiceKind kind : {InvoiceKind::Sale, InvoiceKind::Purchase})
            for (const bool detail : {false, true})
                add(QStringLiteral("invoices %1 %2").arg(int(kind)).arg(detail),
                    invoiceSQL(kind, detail, InvoiceFilters{session, {}, {}, {}, from, to}));
        const StayFilters stays{session, {}, {}, {}, {}, from, to};
        for (const CheckInStyle style : {CheckInStyle::All, CheckInStyle::Existing, CheckInStyle::Departed})
            add(QStringLiteral("check-ins %1").arg(int(style)), checkInSQL(style, stays));
        add("check-outs", checkOutSQL(stays));
        for (const ReceiptStyle style : {ReceiptStyle::Advances, ReceiptStyle::Refunds, ReceiptStyle::CashLines})
            add(QStringLiteral("receipts %1").arg(int(style)), receiptsSQL(style, stays));
        return out;
    }

private slots:
    void initTestCase()
    {
        testsupport::keepSettingsIn(dir);
        registerProgramWindows();
    }

    // Session 1 (2026) opened cash at 5,000 and took in 1,300 more over the year; session 2
    // (2027) carried 6,300 and has its first day today. Another cash account, an account without a
    // session-balance row, revenue and expense lines in both.
    void init()
    {
        c = &testsupport::reportDesk(kFirst1, kFirst2, kLast1);
        s2 = testsupport::addSession(2, "S2");
        c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?",
                {QDateTime(kFirst2, QTime(0, 0)), QDateTime(kLast2, QTime(0, 0)), s2});
        gCash = kCash;
        for (const testsupport::Account &a : {testsupport::Account{.no = 410001, .title = "Room Income", .parent = 400000, .type = "REVENUES"},
                                              testsupport::Account{.no = 510001, .title = "Salaries", .parent = 500000, .type = "EXPENSES"}})
            if (c->scalar("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?", {a.no}).toInt() == 0)
                testsupport::addAccount(a);
        c->exec("DELETE FROM SessionBalances");
        testsupport::setOpening(s1, kCash, "5000");
        testsupport::setOpening(s1, 410001, "0");
        testsupport::setOpening(s2, kCash, "6300");
        testsupport::setOpening(s2, 410001, "-1300");
        testsupport::addPairVoucher("CR-1", s1, QDateTime(kFirst1, QTime(9, 0)), kCash, 410001, "1000");
        testsupport::addPairVoucher("CP-1", s1, QDateTime(QDate(2026, 6, 15), QTime(10, 0)), 510001, kCash, "300");
        testsupport::addPairVoucher("JV-1", s1, QDateTime(QDate(2026, 6, 15), QTime(11, 0)), 120001, 410001, "250");
        testsupport::addPairVoucher("CR-2", s1, QDateTime(kLast1, QTime(18, 0)), kCash, 410001, "600");
        testsupport::addPairVoucher("CR-1", s2, QDateTime(kFirst2.addDays(1), QTime(9, 0)), kCash, 410001, "200");
        testsupport::addPairVoucher("JV-1", s2, QDateTime(kFirst2.addDays(2), QTime(9, 0)), 120001, 410001, "75");
    }
    void cleanup() { db::setClock({}); }

    // From each session's first day, the other's, and later days; To the same day or the
    // session's last.
    void everySessionsBooksOnEveryDesk_data()
    {
        QTest::addColumn<int>("session");   // 1 or 2
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        for (const int session : {1, 2}) {
            const QDate last = session == 1 ? kLast1 : kLast2;
            for (const QDate &from : {kFirst1, QDate(2026, 6, 15), kLast1, kFirst2, kFirst2.addDays(2)})
                for (const QDate &to : {from, last})
                    if (to >= from)
                        QTest::addRow("S%d %s to %s", session, qPrintable(from.toString(Qt::ISODate)), qPrintable(to.toString(Qt::ISODate)))
                            << session << from << to;
        }
    }
    void everySessionsBooksOnEveryDesk()
    {
        QFETCH(int, session);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const qint32 chosen = session == 1 ? s1 : s2, other = session == 1 ? s2 : s1;
        logOnInto(chosen);
        const QMap<QString, QString> own = books(chosen, from, to);
        logOnInto(other);
        const QMap<QString, QString> elsewhere = books(chosen, from, to);
        QCOMPARE(elsewhere.keys(), own.keys());
        for (auto it = own.cbegin(); it != own.cend(); ++it)
            QVERIFY2(elsewhere.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1 on a desk of the other session:\n%2\nits own desk:\n%3")
                                    .arg(it.key(), elsewhere.value(it.key()), it.value())));
        // What the books hold, not only that they agree.
        if (chosen == s1 && from == kFirst2)
            QCOMPARE(own.value("cash book opening 110001"), QString("6300"));
        if (from == kFirst1)
            QCOMPARE(own.value("cash book opening 110001"), QString(chosen == s1 ? "5000" : "6300"));
    }

    // The way back on another desk: this desk, logged on into the new session, shows the old
    // session's cash book for today and closes it with the old session's cash.
    void oldSessionsCashBookOnADeskOfTheNewOne()
    {
        logOnInto(s2);
        c->exec("UPDATE SessionInfo SET CurrentSession = CASE WHEN SessionID = ? THEN 1 ELSE 0 END", {s1});
        MessageAnswerer answers;
        testsupport::grantAllRights({"mnuRptAcc_CashBook"});
        auto w = testsupport::openReport<frm_rpt_DayBookReport>();
        w->dbc_Session->setKeyValue(s1);
        QCOMPARE(w->dtp_From->date(), kFirst2);
        QCOMPARE(w->dtp_To->date(), kFirst2);
        testsupport::clickShow(w.get());
        const auto r = testsupport::shown(w.get());
        QVERIFY(r);
        QCOMPARE(r->dataSource().rowCount(), 0);   // nothing moved today: Closing Cash is the opening
        QCOMPARE(Decimal::fromVariant(r->parameterValue(4)).toString(), QString("6300"));
        QCOMPARE(answers.count(), 0);
    }
};

MARLO_DB_TEST_MAIN(TestSessionBooks)
#include "tst_sessionbooks.moc"

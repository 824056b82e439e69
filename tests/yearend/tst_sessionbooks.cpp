// The books of a chosen session are that session's on every desk, on both engines: after the
// year's end and the way back, every report that takes a session gives the same rows from a desk
// logged on into another session as from a desk of that session: the rules of the books, the
// statements and the trade and hotel lists at each session's first day, at the other session's
// first day and later; every report window the program registers, in each of its styles, over
// each session's days and for today; and the cash book of the old session, shown on the desk
// still logged on into the new one, closes today with the old session's cash.
#include "books.h"
#include "frm_rpt_DayBookReport.h"
#include "statements.h"
#include "app/programwindows.h"
#include "config.h"
#include "core/clock.h"
#include "decimal.h"
#include "listrows.h"
#include "dispatch.h"
#include "msganswer.h"
#include "records.h"
#include "report.h"
#include "reportfixture.h"
#include "testdb.h"
#include "windowlist.h"
#include "windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

const QDate kFirst1(2026, 1, 1), kLast1(2026, 12, 31), kFirst2(2027, 1, 1), kLast2(2027, 12, 31);
const qint64 kCash = 110001;

// A value as text, amounts exact whatever type the engine gives them.
QString cellText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return Decimal::fromVariant(v).toString();
    bool number = false;
    v.toString().toDouble(&number);
    return number ? Decimal::fromVariant(v).toString() : v.toString();
}

QString textOf(const Recordset &rs)
{
    QStringList lines;
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c)
            cells << cellText(rs.value(r, c));
        lines << cells.join(u'|');
    }
    return lines.join(u'\n');
}

// What a report shows: its rows and parameters, and its subreports'.
QString textOf(const report::Report &r)
{
    QStringList parts{textOf(r.dataSource())};
    for (int p = 1; p <= r.parameterCount(); ++p)
        parts << QStringLiteral("parameter %1: %2").arg(p).arg(cellText(r.parameterValue(p)));
    for (const QString &sub : r.openedSubreports())
        parts << sub + QStringLiteral(":\n") + textOf(*r.subreport(sub));
    return parts.join(u'\n');
}

} // namespace

class TestSessionBooks : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    QTemporaryDir dir;
    const qint32 s1 = 1;
    qint32 s2 = 0;
    bool m_shared = false;

    void makeCurrent(qint32 session)
    {
        const testdb::FixtureWrite fixture;
        c->exec("UPDATE SessionInfo SET CurrentSession = CASE WHEN SessionID = ? THEN 1 ELSE 0 END", {session});
    }
    // This desk logged on while `session` was the current one and keeps it until it logs on
    // again; the way back has been made since on another desk: the database is the same for
    // every desk, only the session the desk logged on into differs.
    void logOnInto(qint32 session)
    {
        makeCurrent(session);
        LoadConfiguration();
        QCOMPARE(gSessionID, session);
        makeCurrent(s1);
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
        m_shared = false;
    }

    // Session 1 (2026) opened cash at 5,000 and took in 1,300 more over the year (an advance
    // among it); session 2 (2027) carried 6,300 and has its first day today. Another cash account, an account without a
    // session-balance row, revenue and expense lines in both.
    void init()
    {
        // The rows of the rules' comparison only read the fixture (each leaves the first session
        // current, as it found it): one fixture for all of them.
        const bool reads = QByteArray(QTest::currentTestFunction()) == "everySessionsBooksOnEveryDesk";
        if (reads && m_shared) {
            db::setClock(QDateTime(kFirst2, QTime(12, 0)));
            return;
        }
        m_shared = reads;
        c = &testsupport::reportDesk(kFirst1, kFirst2, kLast1);
        s2 = testsupport::addSession(2, "S2");
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?",
                    {QDateTime(kFirst2, QTime(0, 0)), QDateTime(kLast2, QTime(0, 0)), s2});
        }
        gCash = kCash;
        for (const testsupport::Account &a : {testsupport::Account{.no = 410001, .title = "Room Income", .parent = 400000, .type = "REVENUES"},
                                              testsupport::Account{.no = 510001, .title = "Salaries", .parent = 500000, .type = "EXPENSES"}})
            if (c->scalar("SELECT COUNT(*) FROM Accounts WHERE AccountNo = ?", {a.no}).toInt() == 0)
                testsupport::addAccount(a);
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM SessionBalances");
        }
        testsupport::setOpening(s1, kCash, "5000");
        testsupport::setOpening(s1, 410001, "0");
        testsupport::setOpening(s2, kCash, "6300");
        testsupport::setOpening(s2, 410001, "-1300");
        testsupport::addPairVoucher("CR-1", s1, QDateTime(kFirst1, QTime(9, 0)), kCash, 410001, "1000");
        testsupport::addPairVoucher("CP-1", s1, QDateTime(QDate(2026, 6, 15), QTime(10, 0)), 510001, kCash, "300");
        testsupport::addPairVoucher("JV-1", s1, QDateTime(QDate(2026, 6, 15), QTime(11, 0)), 120001, 410001, "250");
        testsupport::addPairVoucher("CP-2", s1, QDateTime(kLast1, QTime(18, 0)), 510001, kCash, "400");
        testsupport::addPairVoucher("CR-1", s2, QDateTime(kFirst2.addDays(1), QTime(9, 0)), kCash, 410001, "200");
        testsupport::addPairVoucher("JV-1", s2, QDateTime(kFirst2.addDays(2), QTime(9, 0)), 120001, 410001, "75");
        // An item sold, a stay, its check-out and an advance in each session, for the lists.
        const qint64 tea = testsupport::addItem(12, "Tea");
        const qint64 room = testsupport::addRoom("101", "4500");
        const qint64 guest = testsupport::addGuest("Ali", "35202-1111111-1");
        for (const qint32 s : {s1, s2}) {
            const QDateTime at(s == s1 ? QDate(2026, 6, 15) : kFirst2.addDays(1), QTime(12, 0));
            qint64 v = testsupport::addVoucher("SI-1", s, at, {{"BankAccountID", 120001}, {"GuestID", guest}});
            testsupport::addLine(v, 120001, "Dr", "160");
            testsupport::addLine(v, 410001, "Cr", "160", tea, 2, 80);
            testsupport::addVoucher("CI-1", s, at, {{"GuestID", guest}, {"RoomID", room}, {"RoomRent", 4500}, {"NoOfPerson", 1}});
            testsupport::addVoucher("CO-1", s, at.addSecs(60), {{"GuestID", guest}, {"RefVNo", "CI-1"}, {"TotalAmount", 4500}});
            v = testsupport::addVoucher("CS-1", s, at, {{"GuestID", guest}, {"BankAccountID", 120001}, {"Amount", 1000}});
            testsupport::addLine(v, kCash, "Dr", "1000");
            testsupport::addLine(v, 120001, "Cr", "1000");
        }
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

    // Every report window that offers a session, in each of its styles, for each session over the
    // session's days and for today alone: the same report from a desk logged on into the other
    // session as from a desk of that session.
    void everyReportWindowOnEveryDesk()
    {
        MessageAnswerer answers;
        QStringList keys;
        for (const QString &name : shell::registeredWindows())
            keys << shell::rightsKeysShowing(name);
        testsupport::grantAllRights(keys);
        // The report windows, found by opening every window on a desk of each session first:
        // what another window's first activation writes for its desk's session (the session's
        // zero balance rows) is then written for both before any report is compared.
        QStringList reports;
        for (const qint32 desk : {s1, s2}) {
            logOnInto(desk);
            for (const QString &name : shell::registeredWindows()) {
                QPointer<QWidget> opened = shell::showWindow(name);
                if (auto *w = qobject_cast<ReportWindow *>(opened.data()); w && w->dbc_Session->isVisibleTo(w) && !reports.contains(name))
                    reports << name;
                if (opened) {
                    opened->close();
                    QTRY_VERIFY2(!shell::openWindow(name), qPrintable(name));
                }
            }
        }
        QVERIFY(reports.size() >= 10);
        QMap<QString, QString> byDesk[2];
        for (const int desk : {0, 1}) {
            logOnInto(desk == 0 ? s1 : s2);
            for (const QString &name : std::as_const(reports)) {
                auto *w = qobject_cast<ReportWindow *>(shell::showWindow(name));
                QVERIFY2(w, qPrintable(name));
                QApplication::setActiveWindow(w);
                QTRY_VERIFY2(w->isLoaded(), qPrintable(name));
                auto *styles = w->styleList();
                for (int style = 0; style < (styles ? styles->count() : 1); ++style)
                    for (const qint32 session : {s1, s2})
                        for (const bool today : {false, true}) {
                            if (styles)
                                styles->setCurrentIndex(style);
                            w->dbc_Session->setKeyValue(session);
                            w->dtp_From->setDate(today ? kFirst2 : session == s1 ? kFirst1 : kFirst2);
                            w->dtp_To->setDate(today ? kFirst2 : session == s1 ? kLast1 : kLast2);
                            const QString key = QStringLiteral("%1 %2, S%3 %4").arg(name, styles ? styles->currentText() : QString())
                                                    .arg(session == s1 ? 1 : 2).arg(today ? "today" : "whole session");
                            const int said = answers.count();
                            // Many reports: waited for without a fixed step.
                            auto show = [w] {
                                w->cmd_Show->click();
                                return QTest::qWaitFor([w] { return !w->isBuilding(); }, 20000);
                            };
                            QVERIFY2(show(), qPrintable(key));
                            // A filter the window asks for (an account, an item): its first entry.
                            if (answers.count() > said) {
                                auto *asked = qobject_cast<QComboBox *>(QApplication::focusWidget());
                                QVERIFY2(asked && asked->count() > 0, qPrintable(key + ": " + answers.last().text));
                                QTest::keyClick(asked, Qt::Key_Down);
                                QVERIFY2(show(), qPrintable(key));
                            }
                            const auto r = testsupport::shown(w);
                            byDesk[desk][key] = r ? textOf(*r) : QStringLiteral("none");
                        }
                w->close();
                QTRY_VERIFY(!shell::openWindow(name));
            }
        }
        qInfo().noquote() << byDesk[0].size() << "reports compared, of" << reports.join(u' ');
        QCOMPARE(byDesk[1].keys(), byDesk[0].keys());
        QStringList differ;
        for (auto it = byDesk[0].cbegin(); it != byDesk[0].cend(); ++it)
            if (byDesk[1].value(it.key()) != it.value())
            {
                const QStringList a = it.value().split(u'\n'), b = byDesk[1].value(it.key()).split(u'\n');
                QStringList lines;
                for (int i = 0; i < qMax(a.size(), b.size()); ++i)
                    if (a.value(i) != b.value(i))
                        lines << QStringLiteral("  S1's desk: %1; S2's desk: %2").arg(a.value(i), b.value(i));
                differ << it.key() + QStringLiteral(":\n") + lines.join(u'\n');
            }
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u'\n')));
    }

    // The way back on another desk: this desk, logged on into the new session, shows the old
    // session's cash book for today and closes it with the old session's cash.
    void oldSessionsCashBookOnADeskOfTheNewOne()
    {
        logOnInto(s2);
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

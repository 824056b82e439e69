// The session lists of every window of the program across the year's end, on both engines: every
// report window offers every session, the current one chosen, each with its own days, and its
// days follow a Make Current made on this desk while it is open (one made on another desk leaves
// it as it was until this desk logs on again); the session list of every other window of the
// record template (the vouchers', the openings') offers the current session only.
#include "accounts/sessions.h"
#include "app/programwindows.h"
#include "config.h"
#include "core/clock.h"
#include "dispatch.h"
#include "msganswer.h"
#include "reportfixture.h"
#include "testdb.h"
#include "windowlist.h"
#include "windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestSessionLists : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    QTemporaryDir dir;
    const QDate today{2027, 1, 5};
    qint32 s1 = 1, s2 = 0;

    static QStringList offered(const QComboBox *list)
    {
        QStringList titles;
        for (int i = 0; i < list->count(); ++i)
            titles << list->itemText(i);
        return titles;
    }
    std::unique_ptr<db::Connection> otherDesk;
    // This desk makes the session current, as Session Information does, or another desk does.
    void makeCurrent(qint32 session, bool here)
    {
        if (!here) {
            testdb::asPress([&] { return sessions::makeCurrent(*otherDesk, session); });
            return;
        }
        testdb::asPress([&] { return sessions::makeCurrent(*c, session); });
        LoadConfiguration();
    }

private slots:
    void initTestCase()
    {
        testsupport::keepSettingsIn(dir);
        registerProgramWindows();
    }

    void init()
    {
        c = &testsupport::reportDesk(QDate(2026, 1, 1), today, QDate(2026, 12, 31));
        s2 = testdb::asFixture([&] { return qint32(c->insertReturning("INSERT INTO SessionInfo (SessionCode, SessionTitle, CurrentSession, SessionFrom, SessionTo) "
                                                                      "VALUES (2, 'S2', 0, ?, ?)",
                                                                      {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), QDateTime(QDate(2027, 12, 31), QTime(0, 0))},
                                                                      "SessionID")); });
        LoadConfiguration();
        QStringList keys;
        for (const QString &name : shell::registeredWindows())
            keys << shell::rightsKeysShowing(name);
        testsupport::grantAllRights(keys);
    }
    void cleanup()
    {
        otherDesk.reset();
        db::setClock({});
    }

    void everyWindowsSessionList_data()
    {
        QTest::addColumn<bool>("here");   // the Make Current made on this desk, else on another
        QTest::newRow("made current on this desk") << true;
        QTest::newRow("made current on another desk") << false;
    }
    void everyWindowsSessionList()
    {
        QFETCH(bool, here);
        otherDesk = testdb::second();
        MessageAnswerer answers;
        int reports = 0, others = 0;
        for (const QString &name : shell::registeredWindows()) {
            QWidget *w = shell::showWindow(name);
            if (!w)
                continue;
            auto *report = qobject_cast<ReportWindow *>(w);
            auto *record = qobject_cast<RecordWindow *>(w);
            if (record)
                QTRY_VERIFY2(record->isLoaded(), qPrintable(name));
            auto *list = w->findChild<QComboBox *>(QStringLiteral("dbc_Session"));
            if (report) {
                ++reports;
                QCOMPARE(offered(list), (QStringList{"S2", "S1"}));
                QCOMPARE(report->session(), std::optional<qint32>(s1));
                const QDate from = report->dtp_From->date();
                QVERIFY2(from == QDate(2026, 1, 1) || from == today, qPrintable(name));
                const bool sessionStart = from == QDate(2026, 1, 1);
                QCOMPARE(report->dtp_To->date(), today);
                // Made current on this desk while the window is open: the new session, its days.
                // On another desk: this desk still works in the earlier one, and so does the window.
                makeCurrent(s2, here);
                QCOMPARE(offered(list), (QStringList{"S2", "S1"}));
                QCOMPARE(report->session(), std::optional<qint32>(here ? s2 : s1));
                QCOMPARE(report->dtp_From->date(), !sessionStart ? today : here ? QDate(2027, 1, 1) : QDate(2026, 1, 1));
                QCOMPARE(report->dtp_To->date(), today);
                if (!here) {
                    // The new session chosen: its own days.
                    list->setFocus();
                    QTest::keyClick(list, Qt::Key_Up);
                    QCOMPARE(report->session(), std::optional<qint32>(s2));
                    QCOMPARE(report->dtp_From->date(), QDate(2027, 1, 1));
                    QCOMPARE(report->dtp_To->date(), QDate(2027, 12, 31));
                }
                // The earlier session chosen: its own days.
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Down);
                QCOMPARE(report->session(), std::optional<qint32>(s1));
                QCOMPARE(report->dtp_From->date(), QDate(2026, 1, 1));
                QCOMPARE(report->dtp_To->date(), QDate(2026, 12, 31));
                makeCurrent(s1, here);   // back, for the next window
            } else if (record && list) {
                // A window that writes into the session chosen: new rows go into the current one.
                ++others;
                QVERIFY2(offered(list) == QStringList{"S1"}, qPrintable(name + ": " + offered(list).join(", ")));
            }
            w->close();
            QTRY_VERIFY2(!shell::openWindow(name), qPrintable(name));
        }
        QVERIFY(reports > 0);
        QVERIFY(others > 0);
    }
};

MARLO_DB_TEST_MAIN(TestSessionLists)
#include "tst_sessionlists.moc"

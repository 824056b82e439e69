// Under a real window system: the backup window reads the configured device again whenever it
// becomes the active child window again; both windows follow the login of a log-off, and their
// buttons read its rights when pressed.
#include "backuprestore.h"
#include "backupwindows.h"
#include "dispatch.h"
#include "frm_BackUpDB.h"
#include "frm_RestoreDB.h"
#include "msganswer.h"
#include "records.h"
#include "testdb.h"
#include "windowrights.h"
#include "windows.h"
#include "workarea.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QTimer>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// Drives the backup and restore windows through their own controls inside a work area, then checks
// what stays open, which messages came and what the database and backups folder hold. Qt Test runs
// init before each data row, so a row starts from a new fixture with both rights granted and the
// backups folder removed. A test that needs a backup file therefore makes one itself through
// DatabaseBackup. Tests about rights change them after the windows are open, so that order
// matters.
class TestBackupActivation : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Set before any QSettings object is made, since one that already exists keeps the path it
        // was made with.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.filePath(QStringLiteral("settings")));
        QCoreApplication::setOrganizationName(QStringLiteral("MarloTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_backupactivation"));
        // init deletes this folder with all it holds, so it must lie inside the temporary folder
        // before the first test runs.
        backup::setBackupFolder(tmp.filePath(QStringLiteral("backups")));
    }
    void init()
    {
        {
            // The guard's block ends before the rights are granted, so it covers this insert
            // alone.
            const testdb::FixtureWrite fixture;
            testdb::fresh().exec("INSERT INTO AppConfig (BackUpAlias) VALUES ('Hotel Data')");
        }
        testsupport::grantAllRights({"mnuUtilBackupDatabase", "mnuUtilRestoreDatabase"});
        // The folder stays missing until something writes a backup; listing a missing folder gives
        // an empty list.
        QDir(backup::backupFolder()).removeRecursively();
    }

    void switchingBackReadsTheDeviceAgain()
    {
        testsupport::WorkArea work;
        QVERIFY(work.isActive());
        auto *w = new frm_BackUpDB;
        QVERIFY(work.open(w));
        auto *device = w->findChild<QComboBox *>("Cbo_BackUpDevice");
        QCOMPARE(device->currentText(), QString("Hotel Data"));

        {
            // Changed while the window stays open, so the box can show the new alias only by
            // reading the table again.
            const testdb::FixtureWrite fixture;
            gConnection().exec("UPDATE AppConfig SET BackUpAlias = 'Night Copy'");
        }
        auto *other = new QWidget;
        other->resize(300, 200);
        QVERIFY(work.open(other));
        // Still the old alias: neither the update nor losing the activation refreshes the box, so
        // the change checked below comes from the return to the window.
        QCOMPARE(device->currentText(), QString("Hotel Data"));
        QVERIFY(work.activate(w));
        QTRY_COMPARE(device->currentText(), QString("Night Copy"));
    }

    // Their buttons close the child window itself, not only what it holds.
    void buttonsCloseTheChildWindow_data()
    {
        QTest::addColumn<bool>("restoreWindow");
        QTest::addColumn<QString>("button");
        QTest::newRow("backup: cancel") << false << "cmd_Cancel";
        QTest::newRow("backup: ok") << false << "cmd_Ok";
        QTest::newRow("restore: close") << true << "cmd_Close";
    }
    void buttonsCloseTheChildWindow()
    {
        QFETCH(bool, restoreWindow);
        QFETCH(QString, button);
        testsupport::WorkArea work;
        MessageAnswerer answers;
        // The cast gives both branches a common type; pointers to two unrelated window classes
        // would not compile here.
        QWidget *w = restoreWindow ? static_cast<QWidget *>(new frm_RestoreDB) : new frm_BackUpDB;
        QVERIFY(work.open(w));
        testsupport::findControl<QPushButton>(w, button.toLatin1().constData())->click();
        // A hidden child window still counts in this list, so it empties only when the
        // QMdiSubWindow itself has left the area. That can happen after click() returns, hence the
        // polling.
        QTRY_VERIFY(work.area()->subWindowList().isEmpty());
    }

    // Esc closes them as it closes the other child windows.
    void escClosesTheChildWindow_data()
    {
        QTest::addColumn<bool>("restoreWindow");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void escClosesTheChildWindow()
    {
        QFETCH(bool, restoreWindow);
        testsupport::WorkArea work;
        MessageAnswerer answers;
        QWidget *w = restoreWindow ? static_cast<QWidget *>(new frm_RestoreDB) : new frm_BackUpDB;
        QVERIFY(work.open(w));
        // Focus can arrive after the activation, and the key needs a widget to go to. It is sent
        // to the focused control inside the window, as a typed key would be.
        QTRY_VERIFY(QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(work.area()->subWindowList().isEmpty());
    }

    // The file dialog's Browse: when it closes, the Restore window is still the one in front, not
    // another (maximised) child window.
    void browseKeepsTheRestoreWindowInFront()
    {
        testsupport::WorkArea work;
        auto *w = new frm_RestoreDB;
        QVERIFY(work.open(w));
        auto *other = new QWidget;
        other->resize(300, 200);
        QVERIFY(work.open(other));
        QVERIFY(work.activate(w));
        // The work area wraps each widget in a QMdiSubWindow, which is what has to be maximised.
        // Doing so can take the activation, so the Restore window is activated again before the
        // press.
        qobject_cast<QMdiSubWindow *>(other->parentWidget())->showMaximized();
        QVERIFY(work.activate(w));
        // Set before the click, because click() does not return while the modal dialog is open;
        // the dialog's own event loop fires the timer.
        QTimer::singleShot(300, [] {
            if (QWidget *dialog = QApplication::activeModalWidget()) dialog->close();
        });
        testsupport::findControl<QPushButton>(w, "cmd_Browse")->click();
        // Gives a late change of activation time to arrive; checked at once, the Restore window
        // could still be active and the test would pass too early.
        QTest::qWait(500);
        QVERIFY(work.waitActive(w));
    }

    // After a restore the other open windows close: they showed rows the restore replaced.
    void restoreClosesTheOtherWindows()
    {
        testsupport::grantRights({{"mnuUtilRestoreDatabase", "ALLOWED"}});
        MessageAnswerer answers;
        DatabaseBackup b(gConnection());
        QVERIFY(b.run(b.configuredDevice()));
        testsupport::WorkArea work;
        auto *other = new QWidget;
        other->resize(300, 200);
        QVERIFY(work.open(other));
        auto *w = new frm_RestoreDB;
        QVERIFY(work.open(w));
        testsupport::findControl<QLineEdit>(w, "File")->setText(QDir::toNativeSeparators(b.writtenFile()));
        // Queued before the press, since the question is asked while click() is still running.
        answers.push(QMessageBox::Yes);
        testsupport::findControl<QPushButton>(w, "cmd_Restore")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Restore Operation was Successful"));
        // An empty list means the Restore window has closed as well as the other one.
        QTRY_VERIFY(work.area()->subWindowList().isEmpty());
    }

    // Left open at a log-off: the next login keeps only what it may open itself.
    void logOnKeepsWhatItMayUse_data()
    {
        QTest::addColumn<QString>("backupRights");
        QTest::addColumn<QString>("restoreRights");
        QTest::addColumn<QStringList>("open");
        QTest::newRow("nothing under either") << "NOTHING" << "NOTHING" << QStringList{};
        QTest::newRow("backup only") << "ALLOWED" << "NOTHING" << QStringList{"frm_BackUpDB"};
        QTest::newRow("restore only") << "NOTHING" << "ALLOWED" << QStringList{"frm_RestoreDB"};
        QTest::newRow("both") << "ALLOWED" << "ALLOWED" << QStringList{"frm_BackUpDB", "frm_RestoreDB"};
    }
    void logOnKeepsWhatItMayUse()
    {
        QFETCH(QString, backupRights);
        QFETCH(QString, restoreRights);
        QFETCH(QStringList, open);
        // A failed check returns early and skips the call at the end, so windows left registered
        // by an earlier row are cleared here too.
        shell::unregisterAllWindows();
        registerBackupWindows();
        testsupport::WorkArea work;
        // Both open under the full rights from init; the row's rights come afterwards, as with a
        // second login.
        QVERIFY(shell::showWindow("frm_BackUpDB"));
        QVERIFY(shell::showWindow("frm_RestoreDB"));
        testsupport::grantRights({{"mnuUtilBackupDatabase", backupRights}, {"mnuUtilRestoreDatabase", restoreRights}});
        shell::applyLoginRights(work.area());
        for (const QString &name : {QStringLiteral("frm_BackUpDB"), QStringLiteral("frm_RestoreDB")})
            QTRY_COMPARE(shell::openWindow(name) != nullptr, open.contains(name));
        shell::unregisterAllWindows();
    }

    // A window opened under one login and pressed under another, with "NOTHING" for its key:
    // refused, nothing written, nothing replaced.
    void buttonsReadTheRightsWhenPressed_data()
    {
        QTest::addColumn<bool>("restoreWindow");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void buttonsReadTheRightsWhenPressed()
    {
        QFETCH(bool, restoreWindow);
        MessageAnswerer answers;
        DatabaseBackup b(gConnection());
        if (restoreWindow)
            QVERIFY(b.run(b.configuredDevice()));
        // Added after the backup was written, so a restore would remove this room; the count of 1
        // at the end shows that none took place.
        testsupport::addRoom("Saved since", "500");
        const QStringList backups = QDir(backup::backupFolder()).entryList(QDir::Files);
        testsupport::WorkArea work;
        QWidget *w = restoreWindow ? static_cast<QWidget *>(new frm_RestoreDB) : new frm_BackUpDB;
        QVERIFY(work.open(w));
        if (restoreWindow)
            testsupport::findControl<QLineEdit>(w, "File")->setText(QDir::toNativeSeparators(b.writtenFile()));
        // Withdrawn only once the window is open, so the refusal has to come from the press.
        testsupport::grantRights({{"mnuUtilBackupDatabase", "NOTHING"}, {"mnuUtilRestoreDatabase", "NOTHING"}});
        answers.clear();
        answers.push(QMessageBox::Yes);       // a restore asked would go ahead
        testsupport::findControl<QPushButton>(w, restoreWindow ? "cmd_Restore" : "cmd_Ok")->click();
        // The whole list is compared: a confirmation asked before the refusal would make two
        // entries and fail.
        QCOMPARE(answers.texts(), QStringList{restoreWindow ? QStringLiteral("You are not allowed to restore the database.")
                                                            : QStringLiteral("You are not allowed to back up the database.")});
        QCOMPARE(QDir(backup::backupFolder()).entryList(QDir::Files), backups);
        QCOMPARE(gConnection().scalar("SELECT COUNT(*) FROM Room WHERE RoomName = 'Saved since'").toInt(), 1);
        QVERIFY(w->isVisible());
    }
};

MARLO_DB_TEST_MAIN(TestBackupActivation)
#include "tst_backupactivation.moc"

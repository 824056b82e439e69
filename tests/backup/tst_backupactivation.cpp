// Under a real window system: the backup window reads the configured device again whenever it
// becomes the active child window again.
#include "backuprestore.h"
#include "frm_BackUpDB.h"
#include "frm_RestoreDB.h"
#include "msganswer.h"
#include "testdb.h"
#include "windows.h"
#include "workarea.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

class TestBackupActivation : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.filePath(QStringLiteral("settings")));
        QCoreApplication::setOrganizationName(QStringLiteral("MarloTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_backupactivation"));
        backup::setBackupFolder(tmp.filePath(QStringLiteral("backups")));
    }
    void init() { testdb::fresh().exec("INSERT INTO AppConfig (BackUpAlias) VALUES ('Hotel Data')"); }

    void switchingBackReadsTheDeviceAgain()
    {
        testsupport::WorkArea work;
        QVERIFY(work.isActive());
        auto *w = new frm_BackUpDB;
        QVERIFY(work.open(w));
        auto *device = w->findChild<QComboBox *>("Cbo_BackUpDevice");
        QCOMPARE(device->currentText(), QString("Hotel Data"));

        gConnection().exec("UPDATE AppConfig SET BackUpAlias = 'Night Copy'");
        auto *other = new QWidget;
        other->resize(300, 200);
        QVERIFY(work.open(other));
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
        QWidget *w = restoreWindow ? static_cast<QWidget *>(new frm_RestoreDB) : new frm_BackUpDB;
        QVERIFY(work.open(w));
        testsupport::findControl<QPushButton>(w, button.toLatin1().constData())->click();
        QTRY_VERIFY(work.area()->subWindowList().isEmpty());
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
        answers.push(QMessageBox::Yes);
        testsupport::findControl<QPushButton>(w, "cmd_Restore")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Restore Operation was Successful"));
        QTRY_VERIFY(work.area()->subWindowList().isEmpty());
    }
};

MARLO_DB_TEST_MAIN(TestBackupActivation)
#include "tst_backupactivation.moc"

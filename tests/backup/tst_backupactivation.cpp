// Under a real window system: the backup window reads the configured device again whenever it
// becomes the active child window again.
#include "frm_BackUpDB.h"
#include "testdb.h"
#include "workarea.h"

#include <QComboBox>

class TestBackupActivation : public QObject {
    Q_OBJECT

private slots:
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
};

MARLO_DB_TEST_MAIN(TestBackupActivation)
#include "tst_backupactivation.moc"

// The modem gateway window on both engines with its modem simulated on a pseudo-terminal.
#include "config.h"
#include "dispatch.h"
#include "menutable.h"
#include "smswindows.h"
#include "db.h"
#include "core/writepass.h"
#include "fakemodem.h"
#include "frm_SMSComposer.h"
#include "msganswer.h"
#include "smsfixtures.h"
#include "testdb.h"
#include "windows.h"
#include "workarea.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using smsfixtures::addPort;
using smsfixtures::Sim;
using testsupport::treeNode;

class TestSmsComposer : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    FakeModem *fake = nullptr;
    frm_SMSComposer *w = nullptr;

    void open()
    {
        w = smsfixtures::openGateway();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    template <class T> T *child(const char *name) { return w->findChild<T *>(QLatin1String(name)); }
    // The window on a connected modem, a message typed.
    void openComposed()
    {
        addPort(fake->slavePath(), false);
        open();
        child<QPushButton>("Cmd_Connect")->click();
        child<QComboBox>("dbc_To")->setEditText(QStringLiteral("03005550000"));
        child<QComboBox>("dbc_From")->setEditText(Sim);
        child<QTextEdit>("txt_Body")->setPlainText(QStringLiteral("Your room is ready"));
    }

private slots:
    void initTestCase()
    {
        testsupport::keepSettingsIn(settingsDir);
    }
    void init()
    {
        testdb::fresh();
        testsupport::grantAllRights({QString::fromLatin1(frm_SMSComposer::MenuKey)});
        fake = new FakeModem;
    }
    void cleanup()
    {
        db::setUngatedWriteHook({});
        delete w;
        w = nullptr;
        delete fake;
    }

    void reachedFromTheMenu()
    {
        shell::unregisterAllWindows();
        registerSmsWindows();
        for (const char *key : {"mnuSmsSender", "mnuPortsInfo", "mnuCustomSMSComp", "mnuPhoneBookInfo"})
            QVERIFY2(shell::isWindowRegistered(shell::windowForMenuKey(QLatin1String(key))), key);
        QCOMPARE(shell::windowForMenuKey(QStringLiteral("mnuSmsSender")), QStringLiteral("frm_SMSComposer"));
        for (const shell::MenuItemDef &item : shell::menuTable())
            if (item.key == QLatin1String("mnuSmsSender"))
                QCOMPARE(item.shortcut, QStringLiteral("Ctrl+Shift+S"));
        shell::unregisterAllWindows();
    }

    void portsTreeAndAutoStart()
    {
        addPort(fake->slavePath(), true);
        addPort(QStringLiteral("7"), false, QStringLiteral("03002220000"));
        open();
        auto *tv = child<QTreeWidget>("TV");
        QCOMPARE(treeNode(tv, QStringLiteral("OnPorts"))->text(0), QStringLiteral("MODEM PORTS"));
        QTreeWidgetItem *first = treeNode(tv, QStringLiteral("00:") + Sim);
        QCOMPARE(first->text(0), Sim + QStringLiteral(" (ON)"));
        QCOMPARE(first->foreground(0).color(), QColor(Qt::blue));
        QCOMPARE(treeNode(tv, QStringLiteral("00:03002220000"))->text(0), QStringLiteral("03002220000 (OFF)"));
        const QStringList folders = {QStringLiteral("In Box"), QStringLiteral("Out Box"), QStringLiteral("Sent"), QStringLiteral("Failed")};
        for (int i = 0; i < 4; ++i) {
            QTreeWidgetItem *f = treeNode(tv, QStringLiteral("%1:").arg(11 + i) + Sim);
            QVERIFY(f);
            QCOMPARE(f->text(0), folders[i]);
            QCOMPARE(f->parent(), first);
        }
        QCOMPARE(gSimNo, Sim);
        QCOMPARE(w->portNumber(), fake->slavePath());
        QCOMPARE(child<QLineEdit>("txt_PortNo")->text(), fake->slavePath());
        QCOMPARE(child<QComboBox>("dbc_From")->currentText(), Sim);
        // The seven steps and the listing (in PDU mode, asked again before it, and the SIM's
        // identity) reach the modem; its answers reach the log.
        QTRY_VERIFY_WITH_TIMEOUT(w->gateway().initialised(), 5000);
        QCOMPARE(fake->commandTexts().size(), 10);
        QVERIFY(child<QPlainTextEdit>("txt_Buffer_1st")->toPlainText().contains(QLatin1String("OK")));
    }

    void connectByHandOnly()
    {
        addPort(fake->slavePath(), false);
        open();
        auto *tv = child<QTreeWidget>("TV");
        QCOMPARE(treeNode(tv, QStringLiteral("00:") + Sim)->text(0), Sim + QStringLiteral(" (OFF)"));
        QVERIFY(!w->gateway().isOpen());
        child<QPushButton>("Cmd_Connect")->click();
        QVERIFY(w->gateway().isOpen());
        QCOMPARE(treeNode(tv, QStringLiteral("00:") + Sim)->text(0), Sim + QStringLiteral(" (ON)"));
    }

    // Without a port row the port box names the modem: a number or a whole device name, which
    // the box shows whole.
    void typedDeviceName()
    {
        open();
        auto *port = child<QLineEdit>("txt_PortNo");
        port->clear();
        QTest::keyClicks(port, fake->slavePath());
        QCOMPARE(port->text(), fake->slavePath());
        // A /dev/serial/by-id name of 67 characters, typed and shown whole.
        const QString byId = QStringLiteral("/dev/serial/by-id/usb-Maker_GSM_Modem_4G_00112233AABBCCD-if02-port0");
        QCOMPARE(byId.size(), 67);
        port->clear();
        QTest::keyClicks(port, byId);
        QCOMPARE(port->text(), byId);
        QVERIFY(port->fontMetrics().horizontalAdvance(byId) < port->contentsRect().width() - 8);
        port->setText(fake->slavePath());
        child<QPushButton>("Cmd_Connect")->click();
        QVERIFY(w->gateway().isOpen());
        QCOMPARE(w->portNumber(), fake->slavePath());
    }

    void sendNowChecks()
    {
        addPort(fake->slavePath(), false);
        open();
        MessageAnswerer answers;
        auto *send = child<QPushButton>("cmd_Send");
        send->click();
        QCOMPARE(answers.last().text, QStringLiteral("Modem Port 3 is not Opened... Plz check ur device..."));
        child<QPushButton>("Cmd_Connect")->click();
        auto *to = child<QComboBox>("dbc_To");
        auto *from = child<QComboBox>("dbc_From");
        auto *body = child<QTextEdit>("txt_Body");
        to->setEditText(QStringLiteral("  "));
        send->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Enter The Body To Number "));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(to));
        to->setEditText(QStringLiteral("03005550000"));
        from->setEditText(QString());
        send->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Enter The Body From Number "));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(from));
        from->setEditText(Sim);
        send->click();
        QCOMPARE(answers.last().text, QStringLiteral(" Please Enter The SMS Body "));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(body));
        QCOMPARE(answers.count(), 4);
        body->setPlainText(QStringLiteral("Your room is ready"));
        send->click();
        QCOMPARE(w->panelText(5), QStringLiteral(" please wait while sending sms..........."));
        QTRY_COMPARE_WITH_TIMEOUT(w->panelText(5), QStringLiteral(" sms has been sent successfully..........."), 5000);
        QTRY_COMPARE(fake->sent().size(), 1);
        QCOMPARE(body->toPlainText(), QString());
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE IsProcessed = 1")).toInt(), 1);
    }

    // Send writes its message's row, held by this sender, as it is pressed (through the gate, on
    // the rights read then), before the text goes; the outcome goes to that row once the modem
    // answers, rights cut meanwhile or not, and no write begins outside a gate.
    void sendClaimsItsRowWhenPressed()
    {
        openComposed();
        QStringList ungated;
        db::setUngatedWriteHook([&](const QString &sql) { ungated << sql; });
        const QString row = QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE FromNo = ? AND ToNo = '03005550000' AND Body = "
                                           "'Your room is ready' AND IsSMS = 1 AND ");
        child<QPushButton>("cmd_Send")->click();
        QCOMPARE(gConnection().scalar(row + QStringLiteral("ClaimToken IS NOT NULL AND IsProcessed = 0 AND IsFailed = 0"), {Sim}).toInt(), 1);
        QVERIFY(fake->sent().isEmpty());
        {
            const db::WritePass otherDesk;      // the rights cut, as another desk would
            testsupport::grantRights({{QString::fromLatin1(frm_SMSComposer::MenuKey), QStringLiteral("NOTHING")}});
        }
        QTRY_COMPARE_WITH_TIMEOUT(w->panelText(5), QStringLiteral(" sms has been sent successfully..........."), 5000);
        db::setUngatedWriteHook({});
        QCOMPARE(fake->sent().size(), 1);
        QCOMPARE(gConnection().scalar(row + QStringLiteral("ClaimToken IS NULL AND IsProcessed = 1 AND IsFailed = 0"), {Sim}).toInt(), 1);
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords")).toInt(), 1);
        QVERIFY2(ungated.isEmpty(), qPrintable(ungated.join(QLatin1Char('\n'))));
    }

    // Send asks the rights of the login at that moment: one logged on since the window opened
    // with "NOTHING" under its key sends nothing.
    void sendReadsTheRightsWhenPressed()
    {
        openComposed();
        testsupport::grantRights({{QString::fromLatin1(frm_SMSComposer::MenuKey), QStringLiteral("NOTHING")}});
        MessageAnswerer answers;
        child<QPushButton>("cmd_Send")->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("You are not allowed to send SMS.")});
        QVERIFY(w->panelText(5) != QStringLiteral(" please wait while sending sms..........."));
        QVERIFY(!fake->commandTexts().join(QLatin1Char('|')).contains(QLatin1String("AT+CMGS")));
        QCOMPARE(child<QTextEdit>("txt_Body")->toPlainText(), QStringLiteral("Your room is ready"));
    }

    // As a child window of the work area, Esc closes it as it closes the other windows (it no
    // longer clicks Connect).
    void escClosesTheChildWindow()
    {
        addPort(fake->slavePath(), false);
        testsupport::WorkArea work;
        auto *opened = new frm_SMSComposer;
        QVERIFY(work.open(opened));
        QTRY_VERIFY(QApplication::focusWidget() && opened->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(work.area()->subWindowList().isEmpty());
    }

    void modemVanishesMidSend()
    {
        addPort(fake->slavePath(), true);
        const QDateTime now = QDateTime::currentDateTime();
        gConnection().exec(QStringLiteral(
            "INSERT INTO ComRecords (FromNo, ToNo, Body, ComTime, SentTime, HostName, IsSMS, IsProcessed, IsFailed) "
            "VALUES (?, '03005550000', 'hello', ?, ?, '', 1, 0, 0)"), {Sim, now, now});
        fake->setSendAnswers({FakeModem::Answer::VanishAtPrompt});
        MessageAnswerer answers;
        open();
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() == 1, 15000);
        QCOMPARE(answers.last().text, QStringLiteral("1st Port Modem is Powered Off... \r\n OR \r\n1st Port Modem Not Connected Properly..."));
        QCOMPARE(answers.last().icon, ui::Icon::Critical);
        QVERIFY(!w->gateway().isOpen());
        QVERIFY(w->isVisible());
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords WHERE IsProcessed = 0 AND IsFailed = 0")).toInt(), 1);
        // The node keeps " (ON)", as the port's own report does not change the tree.
        QCOMPARE(treeNode(child<QTreeWidget>("TV"), QStringLiteral("00:") + Sim)->text(0), Sim + QStringLiteral(" (ON)"));
    }
};

MARLO_DB_TEST_MAIN(TestSmsComposer)
#include "tst_smscomposer.moc"

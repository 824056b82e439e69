// The modem ports window on both engines: its checks in order, where it goes after a delete,
// the own number following the lowest PortID, and the port scan finding a simulated modem.
#include "config.h"
#include "db.h"
#include "fakemodem.h"
#include "frm_PortsInfo.h"
#include "msganswer.h"
#include "testdb.h"
#include "windows.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// Each test opens one window on a fresh database and works it through its named controls. Results
// are checked in the Ports table, in gSimNo, in the status text and in the caught messages. Ports
// added by addPort() differ only in SIM number and key, so the SIM number tells the tests which
// record is shown.
class TestPortsInfo : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    // Owned by the test: open() or the test itself creates it and cleanup() deletes it. It is null
    // between tests.
    frm_PortsInfo *w = nullptr;

    template <class T> T *child(const char *name) { return w->findChild<T *>(QLatin1String(name)); }
    void open()
    {
        w = new frm_PortsInfo;
        testsupport::handRights(*w, QStringLiteral("ALLOWED ADD NEW EDIT DELETE"));
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Writes a port directly, bypassing the window's checks, and returns its generated PortID. A
    // window already open is not told of the new row.
    qint64 addPort(const QString &sim)
    {
        const testdb::FixtureWrite fixture;
        return gConnection().insertReturning(QStringLiteral(
            "INSERT INTO Ports (PortName, ComNo, SimNo, BuadRate, AutoStartonStartup) VALUES ('Modem', '3', ?, 9600, 0)"),
            {sim}, QStringLiteral("PortID"));
    }
    // rate is an index into the baud rate list, not a speed; -1 leaves no rate selected.
    void enter(const QString &name, const QString &com, const QString &sim, int rate = 5, bool autoStart = false)
    {
        child<QLineEdit>("txt_PortName")->setText(name);
        child<QComboBox>("Cmb_PortNo")->setEditText(com);
        child<QLineEdit>("txt_SimNo")->setText(sim);
        child<QComboBox>("Cbo_BuadRate")->setCurrentIndex(rate);
        child<QCheckBox>("Chk_AutoStartPortonStartUp")->setChecked(autoStart);
    }
    QWidget *focus() const { return QApplication::focusWidget(); }
    void clickRow(int row)
    {
        auto *grid = child<QTableWidget>("Grid");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
    }

private slots:
    void initTestCase()
    {
        // Keeps the settings in a temporary folder, so the port lists the scan tests write don't
        // reach the user's own settings.
        testsupport::keepSettingsIn(settingsDir);
    }
    void init() { testdb::fresh(); }
    void cleanup()
    {
        delete w;
        // Deleting a null pointer does nothing, so a test that ends before creating a window is
        // cleaned up correctly too.
        w = nullptr;
    }

    void checksInOrderThenSave()
    {
        open();
        MessageAnswerer answers;
        auto *save = child<QPushButton>("cmd_New");
        save->click();                                   // New
        QCOMPARE(save->text(), QStringLiteral("&Save"));
        // The table is still empty; the unsaved entry is itself counted, which gives 1/1.
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("New Record:1/1"));
        struct Step { const char *text; const char *field; };
        const Step steps[] = {{" Please Enter The Port Name ", "txt_PortName"},
                              {" Please Enter The Com No ", "Cmb_PortNo"},
                              {" Please Enter The Sim No ", "txt_SimNo"},
                              {" Please Select A Valid Buad Rate ", "Cbo_BuadRate"}};
        // Everything starts out invalid, so the message shown reveals which check comes first.
        enter(QString(), QString(), QString(), -1);
        // Each pass saves, expects the first unmet check, then fills in that field so the next
        // pass reaches the following check. The baud rate is not filled in here, so the entry is
        // still unsaved when the loop ends.
        for (const Step &s : steps) {
            save->click();
            QCOMPARE(answers.last().text, QString::fromLatin1(s.text));
            QCOMPARE(answers.last().icon, ui::Icon::Information);
            QWidget *field = w->findChild<QWidget *>(QLatin1String(s.field));
            // Focus may sit on the field itself or on a widget inside it, so both count. The check
            // is retried because focus may settle only after events are processed.
            QTRY_VERIFY(focus() == field || field->isAncestorOf(focus()));
            if (QByteArray(s.field) == "txt_PortName")
                child<QLineEdit>("txt_PortName")->setText(QStringLiteral("  Lobby's modem "));
            else if (QByteArray(s.field) == "Cmb_PortNo")
                child<QComboBox>("Cmb_PortNo")->setEditText(QStringLiteral(" 3 "));
            else if (QByteArray(s.field) == "txt_SimNo")
                child<QLineEdit>("txt_SimNo")->setText(QStringLiteral(" 03001110000 "));
        }
        QCOMPARE(answers.count(), 4);
        // Index 12 is the entry stored as 921600, which the row check below confirms.
        child<QComboBox>("Cbo_BuadRate")->setCurrentIndex(12);
        child<QCheckBox>("Chk_AutoStartPortonStartUp")->setChecked(true);
        save->click();
        // No fifth message: the save went through silently. The row must then hold the texts
        // without their outer blanks, with the apostrophe kept.
        QCOMPARE(answers.count(), 4);
        const Recordset rs = gConnection().query(QStringLiteral("SELECT * FROM Ports"));
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.value(0, QStringLiteral("PortName")).toString(), QStringLiteral("Lobby's modem"));
        QCOMPARE(rs.value(0, QStringLiteral("ComNo")).toString(), QStringLiteral("3"));
        QCOMPARE(rs.value(0, QStringLiteral("SimNo")).toString(), QStringLiteral("03001110000"));
        QCOMPARE(rs.value(0, QStringLiteral("BuadRate")).toInt(), 921600);
        QCOMPARE(rs.value(0, QStringLiteral("AutoStartonStartup")).toInt(), 1);
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record(s) : 1/1"));
        // The SIM box takes no more than the queue's numbers hold.
        QCOMPARE(child<QLineEdit>("txt_SimNo")->maxLength(), 20);
    }

    void ownNumberFollowsLowestKey()
    {
        open();
        MessageAnswerer answers;
        auto *newButton = child<QPushButton>("cmd_New");
        // In the first pass the port is the only one, so its SIM number becomes gSimNo. The second
        // port gets a higher PortID and must not replace it.
        for (const QString &sim : {QStringLiteral("03001111111"), QStringLiteral("03002222222")}) {
            newButton->click();
            enter(QStringLiteral("Modem"), QStringLiteral("3"), sim);
            newButton->click();
            QCOMPARE(gSimNo, QStringLiteral("03001111111"));
        }
        // The newest is shown; delete it, then the first: gSimNo follows what is left.
        answers.push(QMessageBox::Yes);
        child<QPushButton>("cmd_Delete")->click();
        QCOMPARE(gSimNo, QStringLiteral("03001111111"));
        answers.push(QMessageBox::Yes);
        child<QPushButton>("cmd_Delete")->click();
        // With no port left, the test only requires that the deleted port's number is gone, not
        // what takes its place.
        QVERIFY(gSimNo != QStringLiteral("03001111111"));
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record(s) : 0/0"));
        QVERIFY(!child<QPushButton>("cmd_Edit")->isEnabled());
        QVERIFY(!child<QPushButton>("cmd_Delete")->isEnabled());
        // Another workstation's rows: the lowest key wins however they were entered.
        const qint64 high = addPort(QStringLiteral("03009999999"));
        addPort(QStringLiteral("03008888888"));
        // The rows were added behind the window's back, so gSimNo is worked out again by an
        // explicit call.
        LoadConfiguration();
        QCOMPARE(gSimNo, QStringLiteral("03009999999"));
        Q_UNUSED(high);
    }

    // The window opens on the newest port before anything is counted; the position text follows.
    void showsThePortBeforeTheCounts()
    {
        addPort(QStringLiteral("0301"));
        addPort(QStringLiteral("0302"));
        // open() is not used here: the statements sent during show() must be recorded on their
        // own, and its wait would process events before the first status text is read.
        w = new frm_PortsInfo;
        testsupport::handRights(*w, QStringLiteral("ALLOWED ADD NEW EDIT DELETE"));
        const QStringList statements = testdb::statementsOf(gConnection(), [&] { w->show(); });
        QCOMPARE(child<QLineEdit>("txt_SimNo")->text(), QStringLiteral("0302"));
        QCOMPARE(w->statusText(), QStringLiteral("Please Wait while loading Previously Feeded data..."));
        // An empty filter result means no statement sent during show() contained "COUNT(", in
        // upper or lower case.
        QCOMPARE(statements.filter("COUNT(", Qt::CaseInsensitive), QStringList());
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record(s) : 2/2"));
    }

    void navigationAfterDelete()
    {
        const qint64 a = addPort(QStringLiteral("0301")), b = addPort(QStringLiteral("0302")), c = addPort(QStringLiteral("0303"));
        open();
        MessageAnswerer answers;
        auto *sim = child<QLineEdit>("txt_SimNo");
        QCOMPARE(sim->text(), QStringLiteral("0303"));       // the newest first
        // The lowest: the next one follows.
        clickRow(0);
        QCOMPARE(sim->text(), QStringLiteral("0301"));
        answers.push(QMessageBox::Yes);
        child<QPushButton>("cmd_Delete")->click();
        QCOMPARE(sim->text(), QStringLiteral("0302"));
        // 0302 is now the first of the two ports left, hence 1/2.
        QCOMPARE(testsupport::statusAfterCounts(w), QStringLiteral("Record(s) : 1/2"));
        // Any other: the previous one.
        answers.push(QMessageBox::Yes);
        // The grid must already have dropped the deleted port; with two rows left, row 1 is 0303.
        QCOMPARE(child<QTableWidget>("Grid")->rowCount(), 2);
        clickRow(1);
        QCOMPARE(sim->text(), QStringLiteral("0303"));
        child<QPushButton>("cmd_Delete")->click();
        QCOMPARE(sim->text(), QStringLiteral("0302"));
        // A No keeps the record.
        answers.push(QMessageBox::No);
        child<QPushButton>("cmd_Delete")->click();
        // Two of the three ports were deleted and the No stopped the third, so one row remains.
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM Ports")).toInt(), 1);
        Q_UNUSED(a); Q_UNUSED(b); Q_UNUSED(c);
    }

    void scanListsSimulatedModem()
    {
        FakeModem fake;
        // One path leads to the simulated modem and the other does not exist, so a single scan
        // shows both what is listed and what is left out. The setting must be in place before the
        // scan runs.
        QSettings().setValue(QStringLiteral("SC/ExtraPorts"), QStringList{fake.slavePath(), QStringLiteral("/dev/pts/no-such")});
        open();
        auto *ports = child<QComboBox>("Cmb_PortNo");
        QCOMPARE(ports->count(), 2);                        // "1" and "2" before any scan
        child<QPushButton>("cmd_New")->click();
        QTest::keyClick(child<QLineEdit>("txt_PortName"), Qt::Key_Escape);   // Esc is Refresh
        QVERIFY(ports->findText(fake.slavePath()) >= 0);
        QCOMPARE(ports->findText(QStringLiteral("/dev/pts/no-such")), -1);
        QCOMPARE(ports->currentIndex(), 0);
        // The settings folder is shared by all tests of this class, so the key is taken out again.
        QSettings().remove(QStringLiteral("SC/ExtraPorts"));
    }

    // A port named by its stable path (/dev/serial/by-id/..., some 70 characters) reads whole in
    // the list the scan fills, and the chosen one in the box's tip.
    void longPortNameShowsWhole()
    {
        FakeModem fake;
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("usb-Generic_GSM_USB_Modem_Serial_0123456789ABCDEF-if00-port0"));
        // The link gives the simulated modem a long name, as a by-id path does for a real one. The
        // scan must list the link's own name, not the path it points to.
        QVERIFY(QFile::link(fake.slavePath(), name));
        QSettings().setValue(QStringLiteral("SC/ExtraPorts"), QStringList{name});
        open();
        child<QPushButton>("cmd_New")->click();
        child<QPushButton>("Cmd_Refresh")->click();
        auto *ports = child<QComboBox>("Cmb_PortNo");
        const int at = ports->findText(name);
        QVERIFY(at >= 0);
        ports->setCurrentIndex(at);
        // The list's width is measured on screen, so it has to be open and visible first.
        ports->showPopup();
        QAbstractItemView *list = ports->view();
        QTRY_VERIFY(list->isVisible());
        // Room for the style's focus margin plus one pixel on both sides of the text: a margin of
        // 2 would give 2 * (2 + 1) = 6.
        const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        // The viewport is measured rather than the list because frame and scroll bar take space
        // the text can't use. A failure prints the available width and the text's width.
        QVERIFY2(list->viewport()->width() >= list->fontMetrics().horizontalAdvance(name) + margin,
                 qPrintable(QStringLiteral("%1 of %2").arg(list->viewport()->width()).arg(list->fontMetrics().horizontalAdvance(name))));
        ports->hidePopup();
        QCOMPARE(ports->toolTip(), name);
        QSettings().remove(QStringLiteral("SC/ExtraPorts"));
    }
};

MARLO_DB_TEST_MAIN(TestPortsInfo)
#include "tst_portsinfo.moc"

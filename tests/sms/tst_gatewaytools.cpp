// The gateway window's folders and queue tools on both engines: the folders of one fixture, the
// number series with its refusals and a failing insert, resending failed messages through a
// simulated modem, and clearing the queue only with the right to delete.
#include "config.h"
#include "db.h"
#include "fakemodem.h"
#include "frm_SMSComposer.h"
#include "msganswer.h"
#include "smsfixtures.h"
#include "smstools.h"
#include "testdb.h"
#include "windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using namespace smsfixtures;

namespace {
// Adds one message to the queue table and returns its SrNo. The three flags place it: 1,0,0 is
// waiting in the Out Box, 1,1,0 is sent, 1,0,1 has failed, and isSms 0 marks a received message.
qint64 row(const QString &from, const QString &to, const QDateTime &at, int isSms, int processed, int failed)
{
    return queueRow(from, to, at, isSms, processed, failed);
}
} // namespace

// Each test gets a fresh database, cleared settings and a new simulated modem from init, then adds
// its own ports and messages before it opens the window. The window and the modem are plain
// pointers, freed in cleanup.
class TestGatewayTools : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    // Created for each test, though only those that connect to its slavePath use it.
    FakeModem *fake = nullptr;
    frm_SMSComposer *w = nullptr;

    // Called after ports, rights, settings and queue rows are in place, so the window starts up
    // with them.
    void open()
    {
        w = openGateway();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    template <class T> T *child(const char *name) { return testsupport::findControl<T>(w, QLatin1String(name)); }
    // Keys are a folder number, a colon and the gateway's own number, such as 12: followed by Sim
    // for its Out Box.
    QTreeWidgetItem *node(const QString &key) { return testsupport::treeNode(child<QTreeWidget>("TV"), key); }
    // Uses a real mouse click at the middle of the node, so the window's own click handling fills
    // the grid. The node has to be visible in the tree for its rectangle to mean anything.
    void clickNode(const QString &key)
    {
        auto *tv = child<QTreeWidget>("TV");
        QTreeWidgetItem *n = node(key);
        // Stops here when the tree has no such node, before the null pointer is used below.
        QVERIFY(n);
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(n).center());
    }
    // Reads one column from top to bottom as text. Column 0 is the running number, 1 the other
    // party's number, 2 the time and 3 the message; each cell read must hold an item.
    QStringList gridColumn(int c)
    {
        auto *g = child<QTableWidget>("Grid");
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, c)->text();
        return out;
    }
    // Sets the boxes directly instead of typing, so the key filter on txt_Range does not come into
    // play. That is how numberSeries gets "1,500" as far as the button.
    void compose(const QString &to, const QString &range, const QString &body)
    {
        child<QComboBox>("dbc_To")->setEditText(to);
        child<QLineEdit>("txt_Range")->setText(range);
        child<QTextEdit>("txt_Body")->setPlainText(body);
    }

private slots:
    void initTestCase()
    {
        // Runs once, before any window exists, so that the settings cleared and written by these
        // tests stay in the temporary folder.
        testsupport::keepSettingsIn(settingsDir);
    }
    void init()
    {
        testdb::fresh();
        // A login that may use the sender: its buttons read the rights when pressed.
        testsupport::grantAllRights({QStringLiteral("mnuSmsSender")});
        // Otherwise the grid setting written by one test would still be there for the next.
        QSettings().clear();
        fake = new FakeModem;
        // High enough not to cut any folder filled here; folders() lowers the Out Box limit itself
        // when it wants to see it work.
        gInBoxLimit = gOutBoxLimit = gSentLimit = gFailedLimit = 5000;
    }
    void cleanup()
    {
        // The window goes first because its gateway may still be connected to the modem; the modem
        // must outlive it.
        delete w;
        w = nullptr;
        delete fake;
    }

    // Fills the queue with rows on both sides of each folder's limits, then clicks the folders one
    // by one and compares grid, node text and status panel.
    void folders()
    {
        const QDate today = QDate::currentDate();
        // A time relative to today, at ten o'clock unless told otherwise, so the test does not
        // depend on the date it runs.
        auto at = [&](int days, int hour = 10) { return QDateTime(today.addDays(days), QTime(hour, 0)); };
        const QString other = QStringLiteral("03002220000");
        // Five waiting messages, of which the Out Box shows two. Seven days ago is too old, six
        // days ago is in, today is in, tomorrow is out, and the last belongs to another gateway
        // number.
        row(Sim, QStringLiteral("03005550001"), at(-7), 1, 0, 0);
        row(Sim, QStringLiteral("03005550002"), at(-6), 1, 0, 0);
        row(Sim, QStringLiteral("03005550003"), at(0), 1, 0, 0);
        row(Sim, QStringLiteral("03005550004"), at(1), 1, 0, 0);
        row(other, QStringLiteral("03005550005"), at(0), 1, 0, 0);
        row(Sim, QStringLiteral("03005550006"), at(0), 1, 1, 0);
        row(Sim, QStringLiteral("03005550007"), at(-6), 1, 0, 1);
        // Two received messages, the second addressed to another gateway number; the In Box is
        // expected to show both.
        row(QStringLiteral("03005550008"), Sim, at(-1), 0, 0, 0);
        row(QStringLiteral("03005550010"), other, at(0), 0, 0, 0);
        // Set before the window opens, which reads it to tick Chk_DisplayGrid.
        QSettings().setValue(QStringLiteral("SC/DSG"), 1);
        addPort(QStringLiteral("9"), false);
        open();
        QVERIFY(child<QCheckBox>("Chk_DisplayGrid")->isChecked());

        clickNode(QStringLiteral("12:") + Sim);
        // Newest first. Today's message stands above the one from six days ago, and the running
        // numbers in column 0 follow this order, not the order of insertion.
        QCOMPARE(gridColumn(1), (QStringList{"03005550003", "03005550002"}));
        QCOMPARE(gridColumn(0), (QStringList{"1", "2"}));
        QCOMPARE(gridColumn(3), (QStringList{"body of 03005550003", "body of 03005550002"}));
        QCOMPARE(gridColumn(2).first(), sms::folderTimeText(at(0)));
        // The count in the node and in the panel is what the folder holds after the click, here
        // the two rows in the grid.
        QCOMPARE(node(QStringLiteral("12:") + Sim)->text(0), QStringLiteral("Out Box (2)"));
        QCOMPARE(w->panelText(1), QStringLiteral("Total SMS in ===> Out Box (2)"));
        clickNode(QStringLiteral("13:") + Sim);
        QCOMPARE(gridColumn(1), QStringList{"03005550006"});
        QCOMPARE(node(QStringLiteral("13:") + Sim)->text(0), QStringLiteral("Sent (1)"));
        clickNode(QStringLiteral("14:") + Sim);
        QCOMPARE(gridColumn(1), QStringList{"03005550007"});
        clickNode(QStringLiteral("11:") + Sim);
        QCOMPARE(gridColumn(1), (QStringList{"03005550010", "03005550008"}));   // every received message
        QCOMPARE(node(QStringLiteral("11:") + Sim)->text(0), QStringLiteral("In Box (2)"));

        // The whole message shows as the grid's tip.
        auto *grid = child<QTableWidget>("Grid");
        // Row 1 of the In Box is the older message, the one sent to Sim. The fixture's text names
        // the receiver, so the tip reads "body of" and Sim, not the sender shown in column 1.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 3)).center());
        QCOMPARE(grid->toolTip(), QStringLiteral("body of ") + Sim);

        // The limit applies only to a grid that shows rows.
        gOutBoxLimit = 1;
        clickNode(QStringLiteral("12:") + Sim);
        // Of the two waiting messages the limit of 1 keeps the newest, and the node's count drops
        // to 1 with it.
        QCOMPARE(gridColumn(1), QStringList{"03005550003"});
        QCOMPARE(node(QStringLiteral("12:") + Sim)->text(0), QStringLiteral("Out Box (1)"));
        // Unticking the box stores 0 at once. The next click then leaves the grid empty but counts
        // both messages, although the limit is still 1.
        child<QCheckBox>("Chk_DisplayGrid")->click();
        QCOMPARE(QSettings().value(QStringLiteral("SC/DSG")).toString(), QStringLiteral("0"));
        clickNode(QStringLiteral("12:") + Sim);
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(node(QStringLiteral("12:") + Sim)->text(0), QStringLiteral("Out Box (2)"));
        // Any other node leaves no folder chosen.
        clickNode(QStringLiteral("00:") + Sim);
        QVERIFY(grid->isHidden());
    }

    // No port set up, a modem connected all the same: what it receives is stored without the
    // gateway's number and shows in the In Box.
    void receivedWithoutPortsRow()
    {
        FakeModem::Message m;
        m.sender = QStringLiteral("03007654321");
        m.body = QStringLiteral("anyone there?");
        m.stamp = QDateTime::currentDateTime().toString(QStringLiteral("yy/MM/dd,HH:mm:ss+20"));
        // Put on the modem before it connects, so the gateway finds it waiting.
        fake->addMessage(m);
        gSimNo.clear();                               // as at a start with no port
        QSettings().setValue(QStringLiteral("SC/DSG"), 1);
        open();
        // With no port set up nothing opens the modem by itself, so the test connects it by hand.
        QVERIFY(w->gateway().connectPort(fake->slavePath()));
        QTRY_VERIFY_WITH_TIMEOUT(w->gateway().initialised(), testsupport::readyWithin);
        // The message leaves the modem once the gateway has taken it over. The folder is clicked
        // after that, with a key that ends at the colon because there is no gateway number.
        QTRY_VERIFY(fake->messages().isEmpty());
        clickNode(QStringLiteral("11:"));
        QTRY_COMPARE(gridColumn(1), QStringList{"03007654321"});   // after the SIM is read again
        QCOMPARE(gridColumn(3), QStringList{"anyone there?"});
        QCOMPARE(node(QStringLiteral("11:"))->text(0), QStringLiteral("In Box (1)"));
    }

    // Queues one text to a run of consecutive numbers. The refusals come first, each leaving the
    // queue empty, then a good series, then one that fails halfway.
    void numberSeries()
    {
        addPort(QStringLiteral("9"), false);
        open();
        MessageAnswerer answers;
        auto *range = child<QLineEdit>("txt_Range");
        compose(QStringLiteral("03001230099"), QString(), QStringLiteral("Results are out"));
        child<QPushButton>("Cmd_InsertSMS")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Series Range is missing...."));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(range));
        // A count of zero is refused in the same words as an empty one.
        range->setText(QStringLiteral("0"));
        child<QPushButton>("Cmd_InsertSMS")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Series Range is missing...."));
        // Three numbers from 03001239998 would be 9998, 9999 and then 03001240000, past the last
        // number the message names. The whole series is refused, not just its end.
        compose(QStringLiteral("03001239998"), QStringLiteral("3"), QStringLiteral("Results are out"));
        child<QPushButton>("Cmd_InsertSMS")->click();
        QVERIFY(answers.last().text.startsWith(QLatin1String("The series would pass 03001239999")));
        QCOMPARE(column(QStringLiteral("SELECT SrNo FROM ComRecords")).size(), 0);
        // A pasted counter that is no plain number is refused, not read by its leading digits.
        compose(QStringLiteral("03001230099"), QStringLiteral("1,500"), QStringLiteral("Results are out"));
        child<QPushButton>("Cmd_InsertSMS")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Counter takes a number (digits and one decimal point)."));
        QCOMPARE(column(QStringLiteral("SELECT SrNo FROM ComRecords")).size(), 0);

        compose(QStringLiteral("03001230099"), QStringLiteral("3"), QStringLiteral("Results are out"));
        child<QPushButton>("Cmd_InsertSMS")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Your SMS data has been saved in databae..."));
        // The count includes the starting number: 3 from 03001230099 gives 099, 100 and 101. The
        // leading zero survives the counting.
        QCOMPARE(column(QStringLiteral("SELECT ToNo FROM ComRecords WHERE IsSMS = 1 ORDER BY SrNo")),
                 (QStringList{"03001230099", "03001230100", "03001230101"}));
        QCOMPARE(column(QStringLiteral("SELECT DISTINCT FromNo FROM ComRecords")), QStringList{Sim});

        {
            // Empties the queue, so that a count of zero after the failure below shows the series
            // was undone.
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("DELETE FROM ComRecords"));
        }
        // Refuses the second number of the series, so the first insert has already gone through
        // when the error comes and has to be rolled back.
        refuseReceiver(QStringLiteral("03001230100"));
        answers.clear();
        // Nothing is composed again: the window still holds the text, number and count of the
        // series just saved.
        child<QPushButton>("Cmd_InsertSMS")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().title, QStringLiteral("Error occured"));
        QVERIFY(answers.last().text.contains(QLatin1String("injected failure")));
        QCOMPARE(column(QStringLiteral("SELECT SrNo FROM ComRecords")).size(), 0);
        // A transaction left open here would swallow the next write on this connection.
        QVERIFY(!gConnection().inTransaction());
    }

    // Covers the live character counter, the keys the range box accepts and the upper limit on a
    // message's length.
    void counterAndRangeKeys()
    {
        addPort(QStringLiteral("9"), false);
        open();
        // One character more than a single SMS of 160 holds. Split messages carry 153 characters a
        // part, so two parts hold 306 and 306 - 161 leaves 145.
        child<QTextEdit>("txt_Body")->setPlainText(QString(161, QLatin1Char('a')));
        QCOMPARE(w->panelText(2), QStringLiteral(" Character: 161"));
        QCOMPARE(w->panelText(3), QStringLiteral(" SMS: 2"));
        QCOMPARE(w->panelText(4), QStringLiteral(" Characters Left: 145"));
        QCOMPARE(w->panelText(5), QStringLiteral(" Creating SMS Body"));
        auto *range = child<QLineEdit>("txt_Range");
        range->clear();
        range->setFocus();
        // The letter, the signs, the blank and the second point are dropped as they are typed,
        // which leaves 1, 2, the point, 5 and 0.
        QTest::keyClicks(range, QStringLiteral("1a2.-5.+ 0"));
        QCOMPARE(range->text(), QStringLiteral("12.50"));
        // A body longer than the queue holds is refused before anything is queued.
        compose(QStringLiteral("03001230001"), QStringLiteral("2"), QString(501, QLatin1Char('b')));
        MessageAnswerer answers;
        child<QPushButton>("Cmd_InsertSMS")->click();
        // 501 is one over the limit. The panel shows the limit beside the count, and the queue
        // stays empty for both numbers of the series.
        QCOMPARE(answers.last().text, QStringLiteral("The message is 501 characters long; at most 500 fit."));
        QCOMPARE(w->panelText(2), QStringLiteral(" Character: 501 (at most 500)"));
        QCOMPARE(column(QStringLiteral("SELECT SrNo FROM ComRecords")).size(), 0);
    }

    // Two failed messages are put back in the queue, but the modem gets just one; the number in
    // international form ends up as failed again or still.
    void resendThroughTheModem()
    {
        const QDateTime morning(QDate::currentDate(), QTime(0, 5));
        const qint64 local = row(Sim, QStringLiteral("03005550001"), morning, 1, 0, 1);
        const qint64 foreign = row(Sim, QStringLiteral("+923005550002"), morning, 1, 0, 1);
        // A port set up with the modem's path and true is connected by the window itself, so there
        // is no connectPort call as in receivedWithoutPortsRow.
        addPort(fake->slavePath(), true);
        open();
        QTRY_VERIFY_WITH_TIMEOUT(w->gateway().initialised(), testsupport::readyWithin);
        MessageAnswerer answers;
        child<QPushButton>("Cmd_ResendFailed")->click();
        QCOMPARE(answers.texts(), (QStringList{"Are you sure want to resend failed sms ",
                                               "Your Failed SMS status has been changed in Database..."}));
        // Sending goes on in the background after the click, hence the long wait.
        QTRY_COMPARE_WITH_TIMEOUT(fake->sent().size(), 1, 10000);
        QCOMPARE(fake->sent().first().number, QStringLiteral("03005550001"));
        // Retried because the row is marked as processed some time after the modem has taken the
        // message.
        QTRY_COMPARE(column(QStringLiteral("SELECT IsProcessed FROM ComRecords WHERE SrNo = %1").arg(local)), QStringList{"1"});
        QCOMPARE(column(QStringLiteral("SELECT IsFailed FROM ComRecords WHERE SrNo = %1").arg(foreign)), QStringList{"1"});
    }

    // A failed message that may have gone out is named before it is sent again, and goes only
    // when the clerk says so.
    void resendAsksBeforeWhatMayHaveGone()
    {
        const QDateTime morning(QDate::currentDate(), QTime(0, 5));
        const qint64 failed = row(Sim, QStringLiteral("03005550001"), morning, 1, 0, 1);
        const qint64 unsure = row(Sim, QStringLiteral("03005550002"), morning, 1, 0, 1);
        {
            const testdb::FixtureWrite fixture;
            // Marks the second message as possibly sent and gives it a text of its own, since the
            // question quotes number and text.
            gConnection().exec(QStringLiteral("UPDATE ComRecords SET MayHaveGone = 1, Body = 'Your room is ready.' WHERE SrNo = ?"), {unsure});
        }
        addPort(fake->slavePath(), true);
        open();
        QTRY_VERIFY_WITH_TIMEOUT(w->gateway().initialised(), testsupport::readyWithin);
        MessageAnswerer answers;
        // Answers are used in the order the boxes appear: Yes to resending at all, No to the
        // doubtful message.
        answers.push(QMessageBox::Yes);
        answers.push(QMessageBox::No);
        child<QPushButton>("Cmd_ResendFailed")->click();
        const QString asked = QStringLiteral("These failed sms may have gone out already:\n03005550002  Your room is ready.\nResend them too?");
        QCOMPARE(answers.texts(), (QStringList{"Are you sure want to resend failed sms ", asked,
                                               "Your Failed SMS status has been changed in Database..."}));
        // No is the default button, so pressing Enter without reading does not send the doubtful
        // message twice.
        QCOMPARE(answers.seen().at(1).defaultButton, QMessageBox::No);
        // Waits until the first message has gone, so that the unchanged state of the doubtful one
        // is looked at after a real sending round.
        QTRY_COMPARE(column(QStringLiteral("SELECT IsProcessed FROM ComRecords WHERE SrNo = %1").arg(failed)), QStringList{"1"});
        QCOMPARE(column(QStringLiteral("SELECT IsFailed FROM ComRecords WHERE SrNo = %1").arg(unsure)), QStringList{"1"});

        answers.clear();
        // No answers are queued now, so both questions are accepted and the doubtful message goes
        // out.
        child<QPushButton>("Cmd_ResendFailed")->click();
        QCOMPARE(answers.texts().at(1), asked);
        QTRY_COMPARE(column(QStringLiteral("SELECT IsProcessed FROM ComRecords WHERE SrNo = %1").arg(unsure)), QStringList{"1"});
        // Two in total, one from each press: the message sent the first time was not sent again.
        QCOMPARE(fake->sent().size(), 2);
    }

    // Presses Cmd_Delete without the right, then with it but answering No, then accepting, and
    // checks the queue after each.
    void clearAllNeedsTheRight()
    {
        row(Sim, QStringLiteral("03005550001"), QDateTime::currentDateTime(), 1, 0, 0);
        row(Sim, QStringLiteral("03005550002"), QDateTime::currentDateTime(), 1, 0, 0);
        addPort(QStringLiteral("9"), false);
        testsupport::grantRights({{QStringLiteral("mnuSmsSender"), QStringLiteral("ALLOWED EDIT")}});
        open();
        MessageAnswerer answers;
        child<QPushButton>("Cmd_Delete")->click();
        // The refusal is the one box shown: without the right the clerk is not even asked.
        QCOMPARE(answers.texts(), QStringList{"You are not allowed to delete the SMS data."});
        QCOMPARE(column(QStringLiteral("SELECT SrNo FROM ComRecords")).size(), 2);

        // The rights change while the window is open and count at once, because the button reads
        // them when pressed.
        testsupport::grantRights({{QStringLiteral("mnuSmsSender"), QStringLiteral("ALLOWED DELETE")}});
        answers.clear();
        answers.push(QMessageBox::No);
        child<QPushButton>("Cmd_Delete")->click();
        QCOMPARE(column(QStringLiteral("SELECT SrNo FROM ComRecords")).size(), 2);
        child<QPushButton>("Cmd_Delete")->click();
        QCOMPARE(answers.last().text, QStringLiteral("All SMS Data has been deleted..."));
        QCOMPARE(column(QStringLiteral("SELECT SrNo FROM ComRecords")).size(), 0);
        // The next message gets SrNo 1, so clearing the queue also starts the numbering again.
        QCOMPARE(row(Sim, QStringLiteral("03005550003"), QDateTime::currentDateTime(), 1, 0, 0), 1);
    }

    void allStudents()
    {
        {
            const testdb::FixtureWrite fixture;
            // One student with a full 11-digit number, one with 7 digits and one with none; just
            // the first can be sent to.
            gConnection().exec(QStringLiteral("INSERT INTO StudentsInfo (RollNo, StudentName, CellNo) VALUES "
                                              "('1', 'A', '03001234567'), ('2', 'B', '0300123'), ('3', 'C', NULL)"));
        }
        addPort(QStringLiteral("9"), false);
        open();
        // The number in the To box is not a student's and must not turn up in the queue, because
        // Command1 takes its receivers from StudentsInfo. The empty range does not stop it either.
        compose(QStringLiteral("03001230001"), QString(), QStringLiteral("Fees are due"));
        MessageAnswerer answers;
        answers.push(QMessageBox::No);
        child<QPushButton>("Command1")->click();
        QCOMPARE(column(QStringLiteral("SELECT SrNo FROM ComRecords")).size(), 0);
        child<QPushButton>("Command1")->click();
        // The question appears twice, once for the press answered No and once for the accepted
        // one, and the confirmation follows the second.
        QCOMPARE(answers.texts(), (QStringList{"Are you sure want to send this sms to all students",
                                               "Are you sure want to send this sms to all students",
                                               "Your SMS data has been saved in databae..."}));
        QCOMPARE(column(QStringLiteral("SELECT ToNo FROM ComRecords")), QStringList{"03001234567"});
    }
};

// Supplies the program's main for this class. The include after it brings in the meta-object code,
// needed because the class is defined in this source file.
MARLO_DB_TEST_MAIN(TestGatewayTools)
#include "tst_gatewaytools.moc"

// The windows that look up a stay (advance, refund, services invoice, check-out) on both engines,
// under a real window system: they show the stay's own room and party whether or not the lists
// they read at opening hold them, and save on it; a save refused because another desk corrected
// the stay after the look-up shows the stay as it now is, and the next Save takes it.
#include "checkoutfixture.h"
#include "frontdesktest.h"
#include "staycorrection.h"

#include "frm_CashRefund.h"
#include "frm_CashSlip.h"
#include "frm_CheckOut.h"
#include "frm_SalesInvoice.h"

#include "msganswer.h"
#include "testdb.h"
#include "workarea.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testsupport::kAllRights;

namespace {
// Compared verbatim with the message shown, so a change to the application's wording has to be
// made here too.
const QString kChanged = QStringLiteral("This record was changed on another workstation after you opened it. "
                                        "It is shown now as it was saved there; please make your change again.");
}

class TestStayWindows : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    checkoutfx::Stay s;
    std::unique_ptr<testsupport::WorkArea> m_work;

    // findChild() gives null when no child has both this object name and type T, and the callers
    // use the result unchecked: names and types here must match the windows' own.
    template <class T = QLineEdit> static T *field(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return field<QPushButton>(w, name); }
    // Sends real key presses, which make the box emit textEdited as setText() would not.
    // selectAll() lets the first key replace what the box held.
    static void type(QWidget *w, const char *name, const QString &value)
    {
        QLineEdit *b = field(w, name);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, value);
    }

    // The prefix is also the start of the document's number. Any prefix other than CS, RF or SI
    // opens the check-out window.
    QWidget *open(const QString &prefix)
    {
        QWidget *w = prefix == QLatin1String("CS")   ? static_cast<QWidget *>(new frm_CashSlip)
                     : prefix == QLatin1String("RF") ? static_cast<QWidget *>(new frm_CashRefund)
                     : prefix == QLatin1String("SI") ? static_cast<QWidget *>(new frm_SalesInvoice)
                                                     : static_cast<QWidget *>(new frm_CheckOut);
        m_work->open(w);
        return w;
    }
    // New, the stay looked up, and what the clerk adds to a document of the kind.
    static void newOnTheStay(QWidget *w, const QString &prefix)
    {
        // cmd_New has two uses: pressed here it begins a new document, pressed again in New mode
        // it saves.
        button(w, "cmd_New")->click();
        // Must be the number of the check-in that checkoutfx::stay() made, since the results are
        // judged against s.checkInId.
        type(w, "txt_CVNo", "7");
        button(w, "cmd_GOC")->click();
        if (prefix == QLatin1String("SI")) {
            type(w, "txt_ItemCode", "7");
            type(w, "txt_Qty", "2");
            button(w, "cmd_AddEntry")->click();
        } else if (prefix != QLatin1String("CO")) {
            field(w, "txt_Amount")->setText("700");
            auto *types = field<QComboBox>(w, "dbc_RType");
            // The receipt type is chosen by key, not by position. findData() gives -1 for a
            // missing key, which would leave nothing selected.
            types->setCurrentIndex(types->findData(qint64(1)));
        }
    }
    static int mode(QWidget *w) { return static_cast<RecordWindow *>(w)->mode(); }

private slots:
    void init()
    {
        c = &testdb::fresh();
        // Two days back keeps the arrival in the past at whatever hour the test runs: at 00:05 on
        // the 10th, it was at 23:00 on the 8th, 25 hours and 5 minutes earlier.
        s = checkoutfx::stay(*c, QDateTime(QDate::currentDate().addDays(-2), QTime(23, 0)));
        frontdesktest::openDesk(*c, s.session);
        gCustomerParentAccount = 130000;
        // On file before any window opens, unlike 130003, which the test adds later: the party
        // correction after the look-up moves the stay to this account.
        checkoutfx::account(*c, 130002, "Raza Traders", 130000);
        checkoutfx::serviceItem(*c);
        testsupport::grantRights({{"mnuAdvances", kAllRights}, {"mnuAdjustments", kAllRights}, {"mnuServices", kAllRights},
                                  {"mnuCheckOut", kAllRights}});
        m_work = std::make_unique<testsupport::WorkArea>();
        // The typed fields need keyboard focus, hence an active window. A failure here makes Qt
        // Test skip the test function for this row.
        QVERIFY(m_work->isActive());
    }
    void cleanup() { m_work.reset(); }

    // Four windows by three cases give twelve rows, each with its own init() and cleanup(). The
    // test picks its branches by comparing these texts, so reword them in both places.
    void showsAndSavesTheStayAsItIs_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("what");
        for (const char *prefix : {"CS", "RF", "SI", "CO"})
            for (const char *what : {"room and party added since the window opened", "room discontinued",
                                     "guest and party corrected after the look-up"})
                QTest::addRow("%s, %s", prefix, what) << QString::fromLatin1(prefix) << QString::fromLatin1(what);
    }
    void showsAndSavesTheStayAsItIs()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, what);
        const std::unique_ptr<db::Connection> other = testdb::second();
        // The guest's room discontinued while he stays: the lists leave it out from then on.
        if (what == "room discontinued")
            other->exec("UPDATE Room SET Discontinue = 1 WHERE RoomID = ?", {s.roomId});
        // The order sets up the case: a discontinued room is gone before the lists are read, while
        // the added room and party come after, so in both cases the lists lack what the stay
        // names.
        QWidget *w = open(prefix);
        if (what.startsWith("room and party added")) {
            checkoutfx::account(*other, 130003, "Added Travels", 130000);
            const qint64 room = checkinfx::room(*other, "301", "1000");
            staycorrection::correct(*other, s.session, s.checkInId, [room](checkin::Entry &e) {
                e.accountNo = qint64(130003);
                e.roomId = room;
            });
        }
        MessageAnswerer answers;
        newOnTheStay(w, prefix);
        // Reads the stay afresh at each call, so the same check serves before and after a
        // correction. Key and text are both compared, as a combo box could hold the right key
        // under a wrong name.
        const auto shows = [this, w](qint64 guest, const QString &guestName) {
            const Recordset stay = stays::stayById(*c, s.checkInId);
            const qint64 party = stay.integer(0, "BankAccountID"), room = stay.integer(0, "RoomID");
            QCOMPARE(field<QComboBox>(w, "dbc_Account")->currentData().toLongLong(), party);
            QCOMPARE(field<QComboBox>(w, "dbc_Account")->currentText(),
                     c->scalar("SELECT AccountTitle FROM Accounts WHERE AccountNo = ?", {party}).toString());
            QCOMPARE(field<QComboBox>(w, "dbc_Room")->currentData().toLongLong(), room);
            QCOMPARE(field<QComboBox>(w, "dbc_Room")->currentText(), stays::roomName(*c, room));
            QCOMPARE(field(w, "txt_GuestID")->text(), QString::number(guest));
            QCOMPARE(field(w, "txt_GuestName")->text(), guestName);
        };
        shows(s.guestId, "Saleem");
        // A failed QCOMPARE inside the lambda returns from the lambda only, so the test has to
        // stop itself here.
        if (QTest::currentTestFailed())
            return;
        if (what.startsWith("guest and party corrected")) {
            // Changes guest and party but not the room, after the window has read the stay, so the
            // Save below works from an outdated reading.
            staycorrection::correct(*other, s.session, s.checkInId, [&](checkin::Entry &e) {
                staycorrection::setMainGuest(*other, e, s.otherGuest);
                e.accountNo = qint64(130002);
            });
            button(w, "cmd_New")->click();
            QCOMPARE(answers.texts(), QStringList{kChanged});
            // The refused save leaves the window in New mode with no voucher of this prefix
            // written, so the entry can be saved again without another look-up.
            QCOMPARE(mode(w), int(RecordWindow::New));
            QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE ?", {prefix + "-%"}).toLongLong(), qint64(0));
            shows(s.otherGuest, "Nadia");
            if (QTest::currentTestFailed())
                return;
        }
        // Drops the refusal already checked, so the empty list expected below speaks for this Save
        // alone. It is the second Save in the corrected case and the first in the other two.
        answers.clear();
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(mode(w), int(RecordWindow::Browse));
        // Read after the save because a check-out also writes to the stay's own row: its
        // CheckOutDate is tested below.
        const Recordset stay = stays::stayById(*c, s.checkInId);
        const Recordset doc = c->query("SELECT * FROM Voucher WHERE VoucherNo LIKE ?", {prefix + "-%"});
        QCOMPARE(doc.rowCount(), 1);
        for (const char *column : {"GuestID", "BankAccountID", "RoomID"})
            QCOMPARE(doc.integer(0, column), stay.integer(0, column));
        // A check-out shows on the stay as its closing date. The other three kinds must instead be
        // found among the stay's documents, where this one comes first.
        if (prefix == QLatin1String("CO"))
            QVERIFY(!stay.isNull(0, "CheckOutDate"));
        else
            QCOMPARE(stays::stayDocuments(*c, s.checkInId).integer(0, "VoucherID"), doc.integer(0, "VoucherID"));
    }
};

MARLO_DB_TEST_MAIN(TestStayWindows)
#include "tst_staywindows.moc"

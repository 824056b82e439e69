// The windows that look up a stay, found among every window the program registers (those with
// the stay fields: a check-in number and its look-up button), on both engines under a real window
// system: they show the stay's own room and party whether or not the lists they read at opening
// hold them, and save on it; a save refused because another desk corrected the stay after the
// look-up shows the stay as it now is, and the next Save takes it.
#include "../frontdesk/checkoutfixture.h"
#include "../frontdesk/frontdesktest.h"
#include "../frontdesk/staycorrection.h"
#include "walkfixture.h"

#include "app/programwindows.h"
#include "dispatch.h"
#include "documentwindow.h"
#include "msganswer.h"
#include "testdb.h"
#include "windowlist.h"
#include "workarea.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testsupport::kAllRights;

namespace {
const QString kChanged = QStringLiteral("This record was changed on another workstation after you opened it. "
                                        "It is shown now as it was saved there; please make your change again.");
// A new entry refused keeps what was typed: the words say so.
const QString kChangedKept = QStringLiteral("What this entry looked up was changed on another workstation after you opened it, "
                                            "so nothing has been saved. The entry now shows it as it was saved there and keeps "
                                            "the rest of what you typed; please check it and press Save again.");
}

class TestStayWindows : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    checkoutfx::Stay s;
    std::unique_ptr<testsupport::WorkArea> m_work;
    QTemporaryDir settingsDir;
    // The windows with the stay fields: name, and the prefix and rights key of their documents.
    struct StayWindow {
        QString name, prefix, menuKey;
    };
    QList<StayWindow> m_stayWindows;

    template <class T = QLineEdit> static T *field(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return field<QPushButton>(w, name); }
    static void type(QWidget *w, const char *name, const QString &value)
    {
        QLineEdit *b = field(w, name);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, value);
    }
    // New, the stay looked up, and what the clerk adds: a line of a document with lines, an
    // amount and receipt type of one that takes them.
    static void newOnTheStay(QWidget *w)
    {
        button(w, "cmd_New")->click();
        type(w, "txt_CVNo", "7");
        button(w, "cmd_GOC")->click();
        if (field(w, "txt_ItemCode")) {
            type(w, "txt_ItemCode", "7");
            type(w, "txt_Qty", "2");
            button(w, "cmd_AddEntry")->click();
        }
        if (auto *types = field<QComboBox>(w, "dbc_RType")) {
            field(w, "txt_Amount")->setText("700");
            types->setCurrentIndex(types->findData(qint64(1)));
        }
    }
    static int mode(QWidget *w) { return static_cast<RecordWindow *>(w)->mode(); }

private slots:
    void initTestCase()
    {
        testsupport::keepSettingsIn(settingsDir);
        registerProgramWindows();
        walkseed::cancelDialogs(this);
        c = &testdb::fresh();
        walkseed::seed(c);
        m_work = std::make_unique<testsupport::WorkArea>();
        m_stayWindows.clear();      // found again on each engine
        for (const QString &name : shell::registeredWindows()) {
            MessageAnswerer opening;
            QPointer<QWidget> w = shell::showWindow(name);
            if (auto *d = qobject_cast<DocumentWindow *>(w.data()); d && field(d, "txt_CVNo") && button(d, "cmd_GOC"))
                m_stayWindows.append({name, d->documentSettings().prefix, d->documentSettings().menuKey});
            if (w)
                w->close();
        }
        m_work.reset();
    }

    // The rules' table of every document on a stay (tst_staydocuments) holds these kinds.
    void theStayWindowsAreTheRulesTables()
    {
        QStringList prefixes;
        for (const StayWindow &w : m_stayWindows)
            prefixes << w.prefix;
        prefixes.sort();
        QCOMPARE(prefixes, (QStringList{"CO", "CS", "RF", "SI"}));
    }

    void init()
    {
        c = &testdb::fresh();
        s = checkoutfx::stay(*c, QDateTime(QDate::currentDate().addDays(-2), QTime(23, 0)));
        frontdesktest::openDesk(*c, s.session);
        gCustomerParentAccount = 130000;
        checkoutfx::account(*c, 130002, "Raza Traders", 130000);
        checkoutfx::serviceItem(*c);
        QList<QPair<QString, QString>> rights;
        for (const StayWindow &w : m_stayWindows)
            rights.append({w.menuKey, kAllRights});
        testsupport::grantRights(rights);
        m_work = std::make_unique<testsupport::WorkArea>();
        QVERIFY(m_work->isActive());
    }
    void cleanup() { m_work.reset(); }

    void showsAndSavesTheStayAsItIs_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("what");
        for (const StayWindow &w : m_stayWindows)
            for (const char *what : {"room and party added since the window opened", "room discontinued",
                                     "guest and party corrected after the look-up", "check-in deleted after the look-up"})
                QTest::addRow("%s, %s", qPrintable(w.name), what) << w.name << w.prefix << QString::fromLatin1(what);
    }
    void showsAndSavesTheStayAsItIs()
    {
        QFETCH(QString, window);
        QFETCH(QString, prefix);
        QFETCH(QString, what);
        const std::unique_ptr<db::Connection> other = testdb::second();
        // The guest's room discontinued while he stays: the lists leave it out from then on.
        if (what == "room discontinued") {
            const testdb::FixtureWrite fixture;
            other->exec("UPDATE Room SET Discontinue = 1 WHERE RoomID = ?", {s.roomId});
        }
        QWidget *w = nullptr;
        {
            MessageAnswerer opening;
            w = shell::showWindow(window);
            QCOMPARE(opening.texts(), QStringList());
        }
        QVERIFY(w && m_work->waitActive(w));
        if (what.startsWith("room and party added")) {
            checkoutfx::account(*other, 130003, "Added Travels", 130000);
            const qint64 room = checkinfx::room(*other, "301", "1000");
            staycorrection::correct(*other, s.session, s.checkInId, [room](checkin::Entry &e) {
                e.accountNo = qint64(130003);
                e.roomId = room;
            });
        }
        MessageAnswerer answers;
        newOnTheStay(w);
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
        if (QTest::currentTestFailed())
            return;
        if (what.startsWith("guest and party corrected")) {
            staycorrection::correct(*other, s.session, s.checkInId, [&](checkin::Entry &e) {
                staycorrection::setMainGuest(*other, e, s.otherGuest);
                e.accountNo = qint64(130002);
            });
            button(w, "cmd_New")->click();
            QCOMPARE(answers.texts(), QStringList{kChangedKept});
            QCOMPARE(mode(w), int(RecordWindow::New));
            QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE ?", {prefix + "-%"}).toLongLong(), qint64(0));
            shows(s.otherGuest, "Nadia");
            if (QTest::currentTestFailed())
                return;
        }
        if (what.startsWith("check-in deleted")) {
            staycorrection::remove(*other, s.session, s.checkInId);
            button(w, "cmd_New")->click();
            QCOMPARE(answers.texts(), QStringList{kChangedKept});
            QCOMPARE(mode(w), int(RecordWindow::New));
            QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE ?", {prefix + "-%"}).toLongLong(), qint64(0));
            // The stay shown as it now is: none.
            QCOMPARE(field(w, "txt_GuestName")->text(), QString());
            QCOMPARE(field<QComboBox>(w, "dbc_Room")->currentIndex(), -1);
            return;
        }
        answers.clear();
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(mode(w), int(RecordWindow::Browse));
        const Recordset stay = stays::stayById(*c, s.checkInId);
        const Recordset doc = c->query("SELECT * FROM Voucher WHERE VoucherNo LIKE ?", {prefix + "-%"});
        QCOMPARE(doc.rowCount(), 1);
        for (const char *column : {"GuestID", "BankAccountID", "RoomID"})
            QCOMPARE(doc.integer(0, column), stay.integer(0, column));
        if (prefix == QLatin1String("CO"))
            QVERIFY(!stay.isNull(0, "CheckOutDate"));
        else
            QCOMPARE(stays::stayDocuments(*c, s.checkInId).integer(0, "VoucherID"), doc.integer(0, "VoucherID"));
    }

    // A stored advance, refund or services invoice, shown in its window; another desk moves its
    // stay to another party and room. Update is refused once and shows the stay as it now is; the
    // next Update saves: on the stay's room, its lines still on the party they are posted on.
    void updateAfterTheStayChanged_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("prefix");
        for (const StayWindow &w : m_stayWindows)
            if (w.prefix != QLatin1String("CO"))
                QTest::newRow(qPrintable(w.name)) << w.name << w.prefix;
    }
    void updateAfterTheStayChanged()
    {
        QFETCH(QString, window);
        QFETCH(QString, prefix);
        QWidget *w = nullptr;
        {
            MessageAnswerer opening;
            w = shell::showWindow(window);
        }
        QVERIFY(w && m_work->waitActive(w));
        MessageAnswerer answers;
        newOnTheStay(w);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList());
        const qint64 id = c->scalar("SELECT VoucherID FROM Voucher WHERE VoucherNo LIKE ?", {prefix + "-%"}).toLongLong();
        const auto lines = [this, id] {
            return c->query("SELECT AccountNo, Amount, DrOrCr, ItemID, Qty, Rate FROM VoucherDetails WHERE VoucherID = ? ORDER BY VoucherDetailID", {id});
        };
        const Recordset posted = lines();
        const std::unique_ptr<db::Connection> other = testdb::second();
        const qint64 room = checkinfx::room(*other, "301", "1000");
        staycorrection::correct(*other, s.session, s.checkInId, [room](checkin::Entry &e) {
            e.accountNo = qint64(130002);
            e.roomId = room;
        });
        const auto update = [&] {
            answers.clear();
            answers.push(QMessageBox::Yes);
            button(w, "cmd_Edit")->click();
            if (mode(w) != RecordWindow::Edit)
                return QStringList{QStringLiteral("no edit began")};
            button(w, "cmd_New")->click();
            return answers.texts().mid(1);
        };
        QCOMPARE(update(), QStringList{kChanged});
        QCOMPARE(field<QComboBox>(w, "dbc_Room")->currentData().toLongLong(), room);
        QCOMPARE(field<QComboBox>(w, "dbc_Account")->currentData().toLongLong(), qint64(130002));
        QCOMPARE(update(), QStringList());
        QCOMPARE(mode(w), int(RecordWindow::Browse));
        const Recordset doc = c->query("SELECT RoomID, BankAccountID FROM Voucher WHERE VoucherID = ?", {id});
        QCOMPARE(doc.integer(0, "RoomID"), room);
        QCOMPARE(doc.integer(0, "BankAccountID"), qint64(130001));
        const Recordset now = lines();
        QCOMPARE(now.rowCount(), posted.rowCount());
        for (int r = 0; r < now.rowCount(); ++r)
            QCOMPARE(now.row(r), posted.row(r));
        QCOMPARE(stays::stayDocuments(*c, s.checkInId).integer(0, "VoucherID"), id);
    }
};

MARLO_DB_TEST_MAIN(TestStayWindows)
#include "tst_staywindows.moc"

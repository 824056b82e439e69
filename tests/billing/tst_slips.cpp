// The advance and refund slip windows on both engines, as child windows of a work area under a
// real window system: menu keys, the check-in lookup, the checks before a save, postings of a
// save and an update, settled slips, an edit-only login, and the two print styles.
#include "frm_CashRefund.h"
#include "frm_CashSlip.h"
#include "billingwindows.h"
#include "slipfixture.h"
#include "../frontdesk/twostays.h"
#include "../frontdesk/frontdesktest.h"
#include "../frontdesk/checkoutfixture.h"

#include "dispatch.h"
#include "documents.h"
#include "frm_ReportViewer.h"
#include "msganswer.h"
#include "records.h"
#include "printing.h"
#include "report.h"
#include "testdb.h"
#include "workarea.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using testsupport::kAllRights;

namespace {
// How the slip shows a check-in time.
const QString kShownTime = QStringLiteral("dd-MMM-yyyy hh:mm AP");
} // namespace

// The tests drive a slip window the way a clerk does, by clicking its buttons and filling its
// named child widgets, then compare the fields, the message texts and the stored rows. cmd_New has
// two uses: at rest it starts an entry, and during an entry or an edit it saves. mode() tells them
// apart: 0 at rest, 1 in an edit, 2 in a new entry, and a refused save leaves it as it was. init
// builds the rows and the work area for each test, open puts a window into it, and newSlip brings
// that window to the point of saving.
class TestSlips : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    // Refilled by init before each test row. Qt Test runs a _data function before init, so the
    // _data functions below use literals and never these keys.
    slipfx::Stay s;
    // The work area the slip windows are opened in. init makes it and cleanup drops it;
    // checkInLookup also replaces it halfway, to start again with a newly opened window.
    std::unique_ptr<testsupport::WorkArea> m_work;

    // A window shows a stored slip as soon as it opens, so rows a test wants to see there must be
    // in the database before this call. An open window gets later rows only through its own
    // look-up or save.
    SlipWindow *open(slips::Kind kind)
    {
        // The cast gives both arms of the conditional a common type; two unrelated pointers to
        // derived classes would not compile.
        SlipWindow *w = kind == slips::Kind::Advance ? static_cast<SlipWindow *>(new frm_CashSlip) : new frm_CashRefund;
        m_work->open(w);
        return w;
    }
    // Finds a child by object name and type, a QLineEdit unless told otherwise. A wrong name or a
    // wrong type gives null, and the callers use the result unchecked, so a renamed control or one
    // of another class needs its new name or type here too.
    template <class T = QLineEdit> static T *field(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return field<QPushButton>(w, name); }
    // New, the stay looked up, an amount, the guests' receipt type: ready to save.
    void newSlip(QWidget *w, const QString &checkIn, const QString &amount)
    {
        // This click must find the window at rest (mode 0). In mode 2 the same click would try to
        // save the entry that is already open.
        button(w, "cmd_New")->click();
        field(w, "txt_CVNo")->setText(checkIn);
        // The look-up fills the guest, the NIC, the room and the rent from the stay, which is why
        // the tests check those fields without ever typing them.
        button(w, "cmd_GOC")->click();
        field(w, "txt_Amount")->setText(amount);
        auto *type = field<QComboBox>(w, "dbc_RType");
        // Chosen by key, not by position, so the order of the list doesn't matter. A key that
        // isn't in the list gives -1, which leaves no type chosen, and the save would then ask for
        // the receipt type.
        type->setCurrentIndex(type->findData(s.ledgerType));
    }
    // Turns each posted line of a voucher into one string, such as "110001 Dr 1500 Cash Receipt
    // Slip No. 7, R#101", so a whole posting compares as a list. A voucher without lines and a
    // number that doesn't exist both give an empty list.
    QStringList postings(const QString &voucherNo)
    {
        // Ordered by the line's key because the expected lists depend on the order of posting: the
        // cash line first, the other account second.
        const Recordset l = c->query("SELECT d.AccountNo, d.DrOrCr, d.Amount, d.Remarks FROM VoucherDetails d "
                                     "JOIN Voucher v ON v.VoucherID = d.VoucherID WHERE v.VoucherNo = ? ORDER BY d.VoucherDetailID",
                                     {voucherNo});
        QStringList out;
        for (int r = 0; r < l.rowCount(); ++r)
            out << QStringLiteral("%1 %2 %3 %4").arg(l.integer(r, "AccountNo")).arg(l.text(r, "DrOrCr"),
                                                    l.decimal(r, "Amount").toString(), l.text(r, "Remarks"));
        return out;
    }

private slots:
    // The order matters: the stay's rows need the fresh database, openDesk needs the session that
    // stay() found, and the rights must be stored before a test opens a window.
    void init()
    {
        c = &testdb::fresh();
        s = slipfx::stay(*c);
        frontdesktest::openDesk(*c, s.session);
        testsupport::grantRights({{"mnuAdvances", kAllRights}, {"mnuAdjustments", kAllRights}});
        m_work = std::make_unique<testsupport::WorkArea>();
        // Many tests compare QApplication::focusWidget(), which is null while no window of the
        // program is active. Failing here skips the test with a clear cause instead of a puzzling
        // focus mismatch later.
        QVERIFY(m_work->isActive());
    }
    // The slip windows go first with their work area, then the report viewers a test may have left
    // open.
    void cleanup()
    {
        m_work.reset();
        testsupport::closeViewers();
    }

    void menuKeysOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("advance") << "mnuAdvances" << "frm_CashSlip" << " Cash Receipt Slip";
        QTest::newRow("refund") << "mnuAdjustments" << "frm_CashRefund" << " Cash Refund Slip";
    }
    void menuKeysOpenTheirWindows()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        // The window registry belongs to the process, not to the test, so it is emptied first. The
        // lookup below can then only be answered by what registerBillingWindows adds.
        shell::unregisterAllWindows();
        registerBillingWindows();
        QCOMPARE(shell::windowForMenuKey(key), window);
        QWidget *w = shell::showWindow(window);
        QVERIFY(w);
        QVERIFY(m_work->waitActive(w));
        QCOMPARE(w->windowTitle(), caption);
        // The cast relies on both keys of the data leading to a SlipWindow, which holds for the
        // two rows above.
        QCOMPARE(static_cast<SlipWindow *>(w)->rightsKey(), key);
        QCOMPARE(shell::showWindow(window), w);     // one instance
        shell::unregisterAllWindows();
    }

    // An advance debits cash (110001) and credits the guests' account (120001); a refund swaps the
    // sides with the same accounts in the same order. An amount of 0 saves the slip but posts no
    // line.
    void postingsOfSaveAndUpdate_data()
    {
        QTest::addColumn<slips::Kind>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("advance 1500") << slips::Kind::Advance << "1500"
                                      << QStringList{"110001 Dr 1500 Cash Receipt Slip No. 7, R#101",
                                                     "120001 Cr 1500 Cash Receipt Slip No. 7, R#101"};
        QTest::newRow("refund 500") << slips::Kind::Refund << "500"
                                    << QStringList{"110001 Cr 500 Cash Refund Slip No. 7, R#101",
                                                   "120001 Dr 500 Cash Refund Slip No. 7, R#101"};
        QTest::newRow("advance 0") << slips::Kind::Advance << "0" << QStringList{};
    }
    void postingsOfSaveAndUpdate()
    {
        QFETCH(slips::Kind, kind);
        QFETCH(QString, amount);
        QFETCH(QStringList, lines);
        // Six vouchers with the slip's own prefix are stored before the window opens, so the next
        // free number is 7. For an advance these are CS-1 to CS-6, and the new slip becomes CS-7.
        // They carry no room and no guest, so they don't touch the stay.
        const QString prefix = slips::info(kind).prefix;
        for (int n = 1; n <= 6; ++n)
            checkinfx::voucher(*c, prefix + "-" + QString::number(n), s.session, 0, 0);
        auto *w = open(kind);
        MessageAnswerer answers;
        // Both the global switch and the window's own box are turned on, so the count of 0 after
        // the save can't come from printing being switched off.
        gAutoPrintSales = true;
        printing::ReportCapture capture;
        newSlip(w, "3", amount);
        QCOMPARE(field(w, "txt_Remarks")->text(), slips::defaultRemarks(kind, "7"));
        QCOMPARE(field(w, "txt_NIC")->text(), QStringLiteral("35202-1234567-1"));
        field<QCheckBox>(w, "chk_AutoPrint")->setChecked(true);
        button(w, "cmd_New")->click();
        // Comparing the joined texts instead of a count makes a failure show the message that came
        // up.
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        QCOMPARE(capture.count(), 0);       // a save prints nothing, Auto Print or not
        QCOMPARE(postings(prefix + "-7"), lines);
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("7"));

        // An update to 0 removes the lines.
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        field(w, "txt_Amount")->setText("0");
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QCOMPARE(postings(prefix + "-7"), QStringList{});
        // The missing lines alone don't tell whether the voucher was written again. A filled
        // ModifyID shows that the row went through the update.
        QCOMPARE(c->scalar("SELECT ModifyID FROM Voucher WHERE VoucherNo = ?", {prefix + "-7"}).isNull(), false);
    }

    // The number shown by New is only a proposal. It says 1, another CS-1 is stored before the
    // save, and the slip is then saved as CS-2. The default remarks, made from the number 1, have
    // to follow to "Cash Receipt Slip No. 2", and so does the number box.
    void numberTakenAtSave()
    {
        auto *w = open(slips::Kind::Advance);
        newSlip(w, "3", "100");
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("1"));
        checkinfx::voucher(*c, "CS-1", s.session, 0, 0);     // another desk
        button(w, "cmd_New")->click();
        QCOMPARE(c->scalar("SELECT Remarks FROM Voucher WHERE VoucherNo = 'CS-2'").toString(), QStringLiteral("Cash Receipt Slip No. 2"));
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("2"));
    }

    // The stay's rent shows and is stored whole.
    void rentIsNeverCut_data()
    {
        QTest::addColumn<slips::Kind>("kind");
        QTest::newRow("advance") << slips::Kind::Advance;
        QTest::newRow("refund") << slips::Kind::Refund;
    }
    void rentIsNeverCut()
    {
        QFETCH(slips::Kind, kind);
        {
            // The braces end the FixtureWrite before the window opens, so the window's own
            // statements run outside it. The other blocks of this kind below do the same.
            const testdb::FixtureWrite fixture;
            // Twelve digits before the point and one after it: a field limited in length, or a
            // number rounded on its way, would lose a digit that the two compares below look for.
            c->exec("UPDATE Voucher SET RoomRent = '123456789012.5' WHERE VoucherID = ?", {s.checkInId});
        }
        auto *w = open(kind);
        MessageAnswerer answers;
        newSlip(w, "3", "100");
        QCOMPARE(field(w, "txt_RoomRent")->text(), QStringLiteral("123456789012.5"));
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(Decimal::fromVariant(c->scalar("SELECT RoomRent FROM Voucher WHERE VoucherNo = ?", {slips::info(kind).prefix + "-1"}))
                     .toString(),
                 QStringLiteral("123456789012.5"));
    }

    void checkInLookup()
    {
        // CI-4 has the same guest and room as the open stay but is already closed. The row exists,
        // yet the look-up must answer "not found" and leave the NIC and the room empty.
        const qint64 closed = checkinfx::voucher(*c, "CI-4", s.session, s.roomId, s.guestId, QDateTime::currentDateTime(), true);
        auto *w = open(slips::Kind::Advance);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        field(w, "txt_CVNo")->setText("4");
        button(w, "cmd_GOC")->click();
        QCOMPARE(answers.texts(), QStringList{"Sorry.. This Check In Voucher No Not Found..."});
        QCOMPARE(field(w, "txt_NIC")->text(), QString());
        QCOMPARE(field<QComboBox>(w, "dbc_Room")->currentIndex(), -1);
        // Save without a stay.
        field(w, "txt_Amount")->setText("10");
        button(w, "cmd_New")->click();
        // Only the last text is compared, because the answer to the failed look-up is still in the
        // list. With an amount given but no stay, the NIC is what the save stops at, and the entry
        // stays open.
        QCOMPARE(answers.last().text, QStringLiteral("NIC No is Missing OR Invalid..."));
        QCOMPARE(w->mode(), 2);

        // A stored slip of a stay closed since shows its stay.
        w->close();
        // The old area is dropped before the new one is made. With the assignment alone, the new
        // area would be built while the old one still exists.
        m_work.reset();
        m_work = std::make_unique<testsupport::WorkArea>();
        {
            const testdb::FixtureWrite fixture;
            // The slip names its stay by RefVNo 'CI-4' and has no check-in time of its own.
            c->exec("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RefVNo, GuestID, RoomID, RTypeID, Amount, BankAccountID) "
                    "VALUES ('CS-1', ?, ?, 'CI-4', ?, ?, 1, 100, 120001)",
                    {s.session, QDateTime::currentDateTime(), s.guestId, s.roomId});
        }
        Q_UNUSED(closed);
        // The same closed stay that the look-up refused above must be found here. Showing a stored
        // slip and looking up a stay for a new one follow different rules on closed stays.
        auto *v = open(slips::Kind::Advance);
        QCOMPARE(field(v, "txt_CVNo")->text(), QStringLiteral("4"));
        QCOMPARE(field<QComboBox>(v, "dbc_Room")->currentText(), QStringLiteral("101"));
        QCOMPARE(field(v, "txt_GuestName")->text(), QStringLiteral("Saleem"));
    }

    // A slip on the older stay of a shared number: shown with that stay, kept by an update, also
    // when it was stored without the stay's check-in time.
    void storedSlipShowsAndKeepsItsOwnStay_data()
    {
        // The two columns are crossed. olderOpen says whether the slip's stay is still open when
        // the window updates it, and storedTime whether the slip keeps the stay's check-in time.
        QTest::addColumn<bool>("olderOpen");
        QTest::addColumn<bool>("storedTime");
        QTest::newRow("older closed") << false << true;
        QTest::newRow("older closed, no time stored") << false << false;
        QTest::newRow("both open") << true << true;
        QTest::newRow("both open, no time stored") << true << false;
    }
    void storedSlipShowsAndKeepsItsOwnStay()
    {
        QFETCH(bool, olderOpen);
        QFETCH(bool, storedTime);
        // The older stay shares the number CI-3 with the fixture's stay. It is added open even for
        // the "older closed" rows and closed only after the slip is stored, since a slip on a
        // checked-out stay is refused.
        const twostays::Older o = twostays::add(*c, "CI-3", true);
        // The entry starts as one for the fixture's stay, then gets the older stay's guest,
        // account, room and rent. Each of these differs between the two stays (room 202 at 4000
        // against room 101 at 2500), so showing the wrong stay can't go unnoticed.
        slips::Entry e = slipfx::entry(s);
        e.checkInId = o.checkInId;
        e.guestId = o.guestId;
        e.nic = QStringLiteral("35202-2222222-2");
        e.guestName = QStringLiteral("Bano");
        e.accountNo = twostays::kParty;
        e.roomId = o.roomId;
        e.roomName = QStringLiteral("202");
        e.roomRent = QStringLiteral("4000");
        e.mop = 2;
        docs::DocumentStore store(*c, s.session, 1);
        const qint64 id = testdb::asPress([&] { return slips::saveNew(*c, store, slips::Kind::Advance, e, "1"); }).voucherId;
        // On a slip, CheckOutDate holds the check-in time of its stay. That is what tells two
        // stays with one number apart, as RefVNo is CI-3 for both.
        QCOMPARE(db::toDateTime(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {id})), o.checkIn);
        if (!storedTime) {
            const testdb::FixtureWrite fixture;
            // Without the time the slip has only the shared number and its own guest, room and
            // account. The window must still show room 202 and not the newer stay's 101.
            c->exec("UPDATE Voucher SET CheckOutDate = NULL WHERE VoucherID = ?", {id});
        }
        if (!olderOpen)
            twostays::setOpen(*c, o.checkInId, false);

        auto *w = open(slips::Kind::Advance);
        QCOMPARE(w->navigation().CurID, id);
        QCOMPARE(field(w, "txt_CVNo")->text(), QStringLiteral("3"));
        QCOMPARE(field<QDateTimeEdit>(w, "dtp_CInDate")->dateTime(), o.checkIn);
        QCOMPARE(field<QComboBox>(w, "dbc_Account")->currentData().toLongLong(), twostays::kParty);
        QCOMPARE(field<QComboBox>(w, "dbc_Room")->currentText(), QStringLiteral("202"));
        QCOMPARE(field(w, "txt_RoomRent")->text(), QStringLiteral("4000"));
        QCOMPARE(field<QComboBox>(w, "Cbo_MOP")->currentIndex(), 2);
        QCOMPARE(field(w, "txt_GuestName")->text(), QStringLiteral("Bano"));

        MessageAnswerer answers;
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        field(w, "txt_Amount")->setText("1700");
        button(w, "cmd_New")->click();
        const Recordset row = c->query("SELECT GuestID, RoomID, RoomRent, BankAccountID, MOP, Amount, RefVNo FROM Voucher "
                                       "WHERE VoucherID = ?", {id});
        // These compares hold for all four rows of the data: whether the update is saved or
        // refused, the slip keeps the older stay's guest, room, rent and account.
        QCOMPARE(row.integer(0, "GuestID"), o.guestId);
        QCOMPARE(row.integer(0, "RoomID"), o.roomId);
        QCOMPARE(row.decimal(0, "RoomRent"), Decimal(4000));
        QCOMPARE(row.integer(0, "BankAccountID"), twostays::kParty);
        QCOMPARE(row.integer(0, "MOP"), qint64(2));
        QCOMPARE(row.text(0, "RefVNo"), QStringLiteral("CI-3"));
        // With the stay open the new amount of 1700 is stored and posted. With it closed the save
        // is refused, the edit stays open in mode 1, and the row keeps 1500, the default amount of
        // slipfx::entry.
        if (olderOpen) {
            QCOMPARE(w->mode(), 0);
            QCOMPARE(row.decimal(0, "Amount"), Decimal(1700));
            QCOMPARE(postings("CS-1").first(), QStringLiteral("110001 Dr 1700 Cash Receipt Slip No. 1, R#202"));
            // This also holds for the row whose time was set to NULL above: the update writes the
            // stay's check-in time into the slip.
            QCOMPARE(db::toDateTime(c->scalar("SELECT CheckOutDate FROM Voucher WHERE VoucherID = ?", {id})), o.checkIn);
        } else {
            QCOMPARE(answers.last().text, QStringLiteral("Sorry.. This Check In is Checked Out. The Slip can't be Saved..."));
            QCOMPARE(w->mode(), 1);
            QCOMPARE(row.decimal(0, "Amount"), Decimal(1500));
        }
    }

    // Only a number that two open stays share asks which; the chosen stay is saved by its key, and
    // not once another desk has checked it out.
    void onlyTwoOpenStaysAskWhich()
    {
        const twostays::Older o = twostays::add(*c, "CI-3", false);
        auto *w = open(slips::Kind::Advance);
        MessageAnswerer answers;
        {
            // The choice is ready to pick the older stay, but that stay is closed, so no list may
            // come up. The empty shown list and the name Saleem together prove that the open stay
            // was taken without asking.
            twostays::StayChoice choice(o.checkInId);
            newSlip(w, "3", "100");
            QCOMPARE(choice.shown.size(), 0);
            QCOMPARE(field(w, "txt_GuestName")->text(), QStringLiteral("Saleem"));
        }
        twostays::setOpen(*c, o.checkInId, true);
        const QString year = QString::number(QDate::currentDate().year());
        {
            // A choice made without a key cancels the list. The guest filled in by the earlier
            // look-up must then be cleared, with no message, so that an abandoned choice can't be
            // saved with the former guest.
            twostays::StayChoice cancelled;
            button(w, "cmd_GOC")->click();
            // The check-in times as the window shows its own, on either engine.
            const QString today = QLocale().toString(QDateTime(QDate::currentDate(), QTime(10, 0)), kShownTime);
            // One list was shown, with two rows, the older stay first. Each row joins number,
            // guest and father, NIC, room and check-in time; the last part tells the stays apart,
            // "old" against the current year.
            QCOMPARE(cancelled.shown,
                     (QList<QStringList>{{"3|Bano - Karim Bux|35202-2222222-2|202|" + QLocale().toString(o.checkIn, kShownTime) + "|old",
                                          "3|Saleem - Karim Bux|35202-1234567-1|101|" + today + "|" + year}}));
            QCOMPARE(field(w, "txt_GuestName")->text(), QString());
            QCOMPARE(answers.count(), 0);
        }
        // Unlike the two before it, this choice lives to the end of the test and answers both
        // look-ups that follow: the one just below and the one inside newSlip.
        twostays::StayChoice choice(o.checkInId);
        button(w, "cmd_GOC")->click();
        QCOMPARE(field(w, "txt_GuestName")->text(), QStringLiteral("Bano"));
        QCOMPARE(field<QComboBox>(w, "dbc_Room")->currentText(), QStringLiteral("202"));
        QCOMPARE(field<QDateTimeEdit>(w, "dtp_CInDate")->text(), QLocale().toString(o.checkIn, kShownTime));
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(w->mode(), 0);
        // The number CI-3 would fit either stay, so only the guest's key proves that the chosen
        // one was saved.
        QCOMPARE(c->scalar("SELECT GuestID FROM Voucher WHERE VoucherNo = 'CS-1'").toLongLong(), o.guestId);
        // Chosen again, then checked out on another desk before the save.
        newSlip(w, "3", "200");
        QCOMPARE(field(w, "txt_GuestName")->text(), QStringLiteral("Bano"));
        // The stay is closed between the look-up and the save, while the window still shows it as
        // found. The save therefore has to look at the stay again and can't rely on what the
        // look-up returned.
        twostays::setOpen(*c, o.checkInId, false);
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Sorry.. This Check In is Checked Out. The Slip can't be Saved..."});
        QCOMPARE(w->mode(), 2);
        // The one slip counted is CS-1 from the first save; the refused one left nothing behind.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CS-%'").toInt(), 1);
    }

    // The receipt type's list (F1): a pick selects it, a cancelled list leaves none.
    void receiptTypeList()
    {
        auto *w = open(slips::Kind::Advance);
        newSlip(w, "3", "100");
        auto *type = field<QComboBox>(w, "dbc_RType");
        // The second pick is 0, which is no receipt type's key. The hook then finds no row and
        // returns an empty result, which stands for a cancelled list.
        for (const qint64 pick : {s.cashType, qint64(0)}) {
            picklist::setHook([pick](const picklist::Request &r, const Recordset &rows) {
                for (int i = 0; i < rows.rowCount(); ++i)
                    if (rows.integer(i, "RTypeID") == pick)
                        return picklist::pickRow(r, rows, i);
                return picklist::Result{};
            });
            type->setFocus();
            QTest::keyClick(type, Qt::Key_F1);
            // Tried repeatedly, as the selection may change only after the key event has returned.
            // In the second round the type picked in the first is still selected, so -1 shows that
            // cancelling clears it.
            QTRY_COMPARE(type->currentIndex(), pick ? type->findData(pick) : -1);
        }
        picklist::setHook({});
    }

    // Enter in the check-in number passes the look-up button: a number typed and not yet looked up
    // is looked up first (found: on to the amount; not found: its message, back to the number).
    void enterInCheckInNumber_data()
    {
        // "9" and "0" fail with different messages, as 0 is refused as a number and 9 is only not
        // found. An empty box is no error: Enter moves on to the amount without a look-up. A
        // number already looked up isn't looked up again in a way that shows a message.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("lookedUpBefore");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("open stay") << "3" << false << "txt_Amount" << "Saleem" << QStringList();
        QTest::newRow("no such stay") << "9" << false << "txt_CVNo" << "" << QStringList{"Sorry.. This Check In Voucher No Not Found..."};
        QTest::newRow("zero") << "0" << false << "txt_CVNo" << "" << QStringList{"Invalid Check In Voucher No..."};
        QTest::newRow("nothing typed") << "" << false << "txt_Amount" << "" << QStringList();
        QTest::newRow("looked up by the button") << "3" << true << "txt_Amount" << "Saleem" << QStringList();
    }
    void enterInCheckInNumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, lookedUpBefore);
        QFETCH(QString, focus);
        QFETCH(QString, guest);
        QFETCH(QStringList, messages);
        auto *w = open(slips::Kind::Advance);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        auto *number = field(w, "txt_CVNo");
        number->setFocus();
        QTest::keyClicks(number, typed);
        if (lookedUpBefore) {
            button(w, "cmd_GOC")->click();
            number->setFocus();
        }
        // Drops whatever came up before, so the compare at the end sees only what Enter caused.
        answers.clear();
        QTest::keyClick(number, Qt::Key_Return);
        // Lets the work queued by the key press run first. Checked earlier, the focus could still
        // be on its way to the next control.
        testsupport::runQueued(w);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(field(w, "txt_GuestName")->text(), guest);
        QCOMPARE(answers.texts(), messages);
    }

    // The receipt type's list by key: F1 keeps the focus on the list box, Enter (with no type
    // chosen) goes on to the remarks once the pick list is closed, picked or not.
    void receiptTypeListByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("focus");
        QTest::newRow("F1, picked") << int(Qt::Key_F1) << true << "dbc_RType";
        QTest::newRow("F1, cancelled") << int(Qt::Key_F1) << false << "dbc_RType";
        QTest::newRow("Enter, picked") << int(Qt::Key_Return) << true << "txt_Remarks";
        QTest::newRow("Enter, cancelled") << int(Qt::Key_Return) << false << "txt_Remarks";
    }
    void receiptTypeListByKey()
    {
        QFETCH(int, key);
        QFETCH(bool, pick);
        QFETCH(QString, focus);
        auto *w = open(slips::Kind::Advance);
        newSlip(w, "3", "100");
        auto *type = field<QComboBox>(w, "dbc_RType");
        // newSlip has chosen a type already. It is cleared because Enter opens the list only when
        // none is chosen.
        type->setCurrentIndex(-1);
        int lists = 0;
        const qint64 wanted = pick ? s.cashType : 0;
        // The hook counts its calls, so a list opened twice by one key fails the test even when
        // the selection comes out right. With wanted at 0 no row matches, which cancels the list.
        picklist::setHook([wanted, &lists](const picklist::Request &r, const Recordset &rows) {
            ++lists;
            for (int i = 0; i < rows.rowCount(); ++i)
                if (rows.integer(i, "RTypeID") == wanted)
                    return picklist::pickRow(r, rows, i);
            return picklist::Result{};
        });
        type->setFocus();
        QTest::keyClick(type, Qt::Key(key));
        testsupport::runQueued(w);
        // Cleared before the compares, since a failed QCOMPARE returns at once and would leave
        // behind a hook that refers to the local counter.
        picklist::setHook({});
        QCOMPARE(lists, 1);
        QCOMPARE(type->currentIndex(), pick ? type->findData(s.cashType) : -1);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // The first click starts the entry and the second tries to save it. The refund window must
    // stop at the NIC like the advance window in checkInLookup, with one message and the entry
    // still open.
    void newThenSaveWithoutLookup()
    {
        auto *w = open(slips::Kind::Refund);
        MessageAnswerer answers;
        button(w, "cmd_New")->click();
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"NIC No is Missing OR Invalid..."});
        QCOMPARE(w->mode(), 2);
    }

    // Each row spoils one field of a slip that is otherwise ready to save. For the dates the value
    // is a number of days from today: +1 is tomorrow, and -800 lies before the session's start.
    // The NIC row has all 13 digits but no hyphens, which is not accepted. An empty focus means
    // that the focus isn't checked.
    void checksBeforeSave_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");       // the control that has the focus after the box
        QTest::newRow("1 number") << "txt_VNo" << "" << "Invalid or Missing V.No." << "";
        QTest::newRow("2 date") << "dtp_Date" << "+1" << "Entry Date Can't Greater then Current Date..." << "dtp_Date";
        QTest::newRow("3 date") << "dtp_Date" << "-800" << "Entry Date Can't Less Than Current Session Start Date..." << "dtp_Date";
        QTest::newRow("4 account") << "dbc_Account" << "" << "Please Select The On Account of Head..." << "";
        QTest::newRow("5 NIC") << "txt_NIC" << "3520212345671" << "NIC No is Missing OR Invalid..." << "";
        QTest::newRow("6 name") << "txt_GuestName" << "" << "Guest Name is Missing..." << "";
        QTest::newRow("7 father") << "txt_FatherName" << "" << "Guest Father Name is Missing..." << "";
        QTest::newRow("8 cell") << "txt_CellNo" << "" << "Guest Cell No is Missing..." << "";
        QTest::newRow("9 amount") << "txt_Amount" << "" << "Amount is Missing..." << "txt_Amount";
        QTest::newRow("10 room") << "dbc_Room" << "" << " Room No is Missing..." << "";
        QTest::newRow("11 rent") << "txt_RoomRent" << "" << "Room Rent is Missing..." << "";
        QTest::newRow("12 receipt type") << "dbc_RType" << "" << "Please Select The Receipt Type..." << "dbc_RType";
    }
    void checksBeforeSave()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto *w = open(slips::Kind::Advance);
        MessageAnswerer answers;
        newSlip(w, "3", "100");
        // The test's own variable field hides the helper of that name, so the control is found as
        // a plain QWidget and its class decides how to spoil it. A list is set to no selection
        // whatever the value says.
        QWidget *f = w->findChild<QWidget *>(field);
        if (auto *box = qobject_cast<QLineEdit *>(f))
            box->setText(value);
        else if (auto *combo = qobject_cast<QComboBox *>(f))
            combo->setCurrentIndex(-1);
        else if (auto *date = qobject_cast<QDateTimeEdit *>(f))
            date->setDate(QDate::currentDate().addDays(value.toInt()));
        button(w, "cmd_New")->click();
        // Exactly one message is expected: the save stops at the first check that fails and
        // doesn't go on to the others.
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(w->mode(), 2);
        if (!focus.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget(), w->findChild<QWidget *>(focus));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CS-%'").toInt(), 0);
    }

    // New selects the day of the date: a "1" typed for the check-in number makes the slip older
    // than its stay. It is refused, naming the check-in day, and the entry stays.
    void datedBeforeTheCheckInDay()
    {
        auto *w = open(slips::Kind::Advance);
        MessageAnswerer answers;
        newSlip(w, "3", "5000");
        field<QDateTimeEdit>(w, "dtp_Date")->setDate(QDate::currentDate().addDays(-1));
        button(w, "cmd_New")->click();
        // The fixture's check-in is dated today and the slip yesterday, so today's date is the one
        // named. It is written in the C locale, which keeps the month names in English whatever
        // the system's language.
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("Entry Date Can't Less Than The Check In Date %1...")
                                                  .arg(QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")))});
        QCOMPARE(w->mode(), 2);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherNo LIKE 'CS-%'").toInt(), 0);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM VoucherDetails").toInt(), 0);
    }

    // A slip of an earlier session, edited after the next session became current, keeps a date
    // inside its own session: its own date is taken, a date of the new session is refused.
    void anEarlierSessionsSlipKeepsToItsDays()
    {
        // Counted back from today, the old session runs from day 60 to day 10, the check-in is on
        // day 20 and the slip on day 15. The next session starts on day 9. The slip's date is
        // therefore good in its own session but lies before the current one.
        const QDate today = QDate::currentDate(), last = today.addDays(-10);
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ?, CurrentSession = 0 WHERE SessionID = ?",
                    {QDateTime(today.addDays(-60), QTime(0, 0)), QDateTime(last, QTime(0, 0)), s.session});
            c->exec("UPDATE Voucher SET VoucherDate = ? WHERE VoucherID = ?", {QDateTime(today.addDays(-20), QTime(10, 0)), s.checkInId});
            c->exec("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RefVNo, GuestID, RoomID, RoomRent, RTypeID, Amount, "
                    "BankAccountID, Remarks) VALUES ('CS-1', ?, ?, 'CI-3', ?, ?, 2500, 1, 100, 120001, 'first')",
                    {s.session, QDateTime(today.addDays(-15), QTime(9, 0)), s.guestId, s.roomId});
        }
        // The globals must follow the new session, because the window compares a slip with the
        // current session through them as well as through the database.
        gSessionID = testsupport::addSession(2, QStringLiteral("Next"), true);
        gSessionFrom = last.addDays(1);
        gModifyBackDateVouchers = true;
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM AppConfig");   // the switch is read again at Update
            c->exec("INSERT INTO AppConfig (ModifyBackDateVouchers, Cash) VALUES (1, 110001)");
        }
        auto *w = open(slips::Kind::Advance);
        MessageAnswerer answers;
        QCOMPARE(field(w, "txt_VNo")->text(), QStringLiteral("1"));
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        field(w, "txt_Amount")->setText("250");
        button(w, "cmd_New")->click();
        // The confirming question is the only box: the date of day 15 passes although the current
        // session starts later.
        QCOMPARE(answers.texts(), QStringList{"Are you sure you want to Edit this Record..."});
        QCOMPARE(w->mode(), 0);
        QCOMPARE(Decimal::fromVariant(c->scalar("SELECT Amount FROM Voucher WHERE VoucherNo = 'CS-1'")), Decimal(250));
        answers.clear();
        button(w, "cmd_Edit")->click();
        field<QDateTimeEdit>(w, "dtp_Date")->setDate(today);
        button(w, "cmd_New")->click();
        // The first box isn't compared again here. The refusal names day 10, the last day of the
        // slip's own session, although today would be a good date in the new one.
        QCOMPARE(answers.texts().mid(1), QStringList{QStringLiteral("Entry Date Can't Greater Than The Session End Date %1... The Next "
                                                                   "Session is Made in Session Information.")
                                                         .arg(QLocale::c().toString(last, QStringLiteral("dd-MMM-yyyy")))});
        QCOMPARE(w->mode(), 1);
        QCOMPARE(db::toDate(c->scalar("SELECT VoucherDate FROM Voucher WHERE VoucherNo = 'CS-1'")), today.addDays(-15));
    }

    void settledSlipsStayAsSettled()
    {
        auto *w = open(slips::Kind::Advance);
        MessageAnswerer answers;
        newSlip(w, "3", "1500");
        button(w, "cmd_New")->click();
        QVERIFY(button(w, "cmd_Edit")->isEnabled());
        button(w, "cmd_Edit")->click();      // unsettled: the edit starts
        QCOMPARE(w->mode(), 1);
        // click() doesn't move the focus the way a mouse press does, so the button gets it first.
        // In an edit this button only ends the edit: mode is back to 0 and the same window is used
        // further on.
        button(w, "cmd_Close")->setFocus();
        button(w, "cmd_Close")->click();
        QCOMPARE(w->mode(), 0);
        const qint64 id = w->navigation().CurID;
        const qint64 co = checkinfx::voucher(*c, "CO-1", s.session, s.roomId, s.guestId);
        // The highest key is the line posted last, which for an advance is the one on the guests'
        // account.
        const qint64 line = c->scalar("SELECT MAX(VoucherDetailID) FROM VoucherDetails WHERE VoucherID = ?", {id}).toLongLong();
        {
            const testdb::FixtureWrite fixture;
            // This row ties the slip and its line to the check-out voucher, and it is all that
            // changes between the edit that started above and the one refused below.
            c->exec("INSERT INTO VoucherDetails2 (VoucherID, GuestID, Type, RefVoucherID, VoucherDetailID) VALUES (?, ?, 1, ?, ?)",
                    {co, s.guestId, id, line});
        }
        answers.clear();
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 0);
        button(w, "cmd_Delete")->click();
        // One refusal for Edit and one for Delete, with the same text. The mode stays 0, so the
        // edit never starts, and the voucher is still there afterwards.
        QCOMPARE(answers.texts(), (QStringList{"This Slip is Settled in a CheckOut Voucher and can't be Changed...",
                                               "This Slip is Settled in a CheckOut Voucher and can't be Changed..."}));
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {id}).toInt(), 1);
    }

    void editOnlyLoginSavesAnEdit()
    {
        {
            const testdb::FixtureWrite fixture;
            // init has granted all rights already, so they are removed first. Otherwise the login
            // would keep more than EDIT and the test would show nothing.
            c->exec("DELETE FROM LoginInfo");
            c->exec("DELETE FROM sec_RightsObjects");
        }
        testsupport::grantRights({{"mnuAdvances", "EDIT"}});
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Voucher (VoucherNo, SessionID, VoucherDate, RefVNo, GuestID, RoomID, RoomRent, RTypeID, Amount, "
                    "BankAccountID, Remarks) VALUES ('CS-1', ?, ?, 'CI-3', ?, ?, 2500, 1, 100, 120001, 'first')",
                    {s.session, QDateTime::currentDateTime(), s.guestId, s.roomId});
        }
        auto *w = open(slips::Kind::Advance);
        MessageAnswerer answers;
        // At rest cmd_New means a new slip, which this login may not make. During an edit the same
        // button saves, so it has to be enabled then, though the right to add is still missing.
        QVERIFY(!button(w, "cmd_New")->isEnabled());
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        QVERIFY(button(w, "cmd_New")->isEnabled());
        field(w, "txt_Amount")->setText("250");
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{"Are you sure you want to Edit this Record..."});
        QCOMPARE(w->mode(), 0);
        // The slip was inserted without lines, so both of them come from this update.
        QCOMPARE(postings("CS-1").size(), 2);
    }

    void prints_data()
    {
        // Style 0 prints the slip and style 1 the voucher, each with its own template and title.
        // The side is compared for the voucher only.
        QTest::addColumn<slips::Kind>("kind");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("side");
        QTest::newRow("advance slip") << slips::Kind::Advance << 0 << "rpt_SlipD" << "ADVANCE / CASH RECEIPT SLIP" << "Cr";
        QTest::newRow("refund slip") << slips::Kind::Refund << 0 << "rpt_SlipD" << "ADJUSTMENT / CASH REFUND SLIP" << "Dr";
        QTest::newRow("advance voucher") << slips::Kind::Advance << 1 << "rpt_CPV_Stlyle1_Report"
                                         << "ADVANCE / CASH RECEIPT VOUCHER" << "Cr";
        QTest::newRow("refund voucher") << slips::Kind::Refund << 1 << "rpt_CPV_Stlyle1_Report"
                                        << "ADJUSTMENT / CASH REFUND VOUCHER" << "Dr";
    }
    void prints()
    {
        QFETCH(slips::Kind, kind);
        QFETCH(int, style);
        QFETCH(QString, templateName);
        QFETCH(QString, title);
        QFETCH(QString, side);
        // The apostrophe is deliberate: the name must arrive unchanged as a parameter of the
        // report and, for the voucher, as a column of its data.
        gCompanyName = "O'Neil's Inn";
        {
            const testdb::FixtureWrite fixture;
            c->exec("UPDATE Guest SET CompanyName = 'Indus Traders'");
        }
        auto *w = open(kind);
        MessageAnswerer answers;
        newSlip(w, "3", "500");
        button(w, "cmd_New")->click();
        // The capture starts after the save, so the one report counted is the one from the Print
        // button.
        printing::ReportCapture capture;
        field<QComboBox>(w, "cbo_PrintStyle")->setCurrentIndex(style);
        button(w, "cmd_Print")->click();
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QCOMPARE(r.templateName(), templateName);
        QCOMPARE(r.reportTitle(), title);
        QCOMPARE(r.parameterValue(1).toString(), QStringLiteral("O'Neil's Inn"));
        // The slip has posted two lines but prints as one row. For the voucher the side compared
        // below is that of the guests' account, Cr for an advance, and not that of the cash line.
        QCOMPARE(r.dataSource().rowCount(), 1);
        if (style == 0) {
            QCOMPARE(r.dataSource().decimal(0, "Amount"), Decimal(500));
        } else {
            QCOMPARE(r.dataSource().text(0, "DrOrCr"), side);
            QCOMPARE(r.dataSource().text(0, "BusinessUnitTitle"), QStringLiteral("O'Neil's Inn"));
            QCOMPARE(r.dataSource().text(0, "DetailRemarks").split("\r\n").size(), 3);
        }
    }

    void receiptTypeOnTheCashAccountPrintsNothing()
    {
        auto *w = open(slips::Kind::Advance);
        MessageAnswerer answers;
        newSlip(w, "3", "500");
        auto *type = field<QComboBox>(w, "dbc_RType");
        // Replaces the type chosen by newSlip with the one that posts to the cash account. The
        // slip still saves without a message; only printing it finds no row.
        type->setCurrentIndex(type->findData(s.cashType));
        button(w, "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        printing::ReportCapture capture;
        button(w, "cmd_Print")->click();
        QCOMPARE(capture.count(), 0);
        QCOMPARE(answers.texts(), QStringList{"No Data Found To Preview Report...."});
        QCOMPARE(answers.last().title, QStringLiteral("Preview Report"));
    }

    // A stored slip's Update pressed in its window while another desk checks its stay out: the
    // window holds the stay before the slip's row, the order of the check-out (the stay, then its
    // documents), so neither waits for the other in a circle. The Update stops once it holds the
    // slip's row; the check-out runs until it waits.
    void updateAndACheckOutOfItsStayAtOnce_data() { rentIsNeverCut_data(); }
    void updateAndACheckOutOfItsStayAtOnce()
    {
        QFETCH(slips::Kind, kind);
        {
            const testdb::FixtureWrite fixture;
            // The check-out posts its income to these accounts, so they must exist before it runs.
            // The group 410000 is made before the two accounts that stand under it.
            gRoomIncomeAccount = 410001;
            gMiscIncomeAccount = 410002;
            checkoutfx::account(*c, 410000, QStringLiteral("Hotel Income"), 400000, QStringLiteral("REVENUES"), QStringLiteral("General"));
            checkoutfx::account(*c, 410001, QStringLiteral("Room Rent"), 410000, QStringLiteral("REVENUES"));
            checkoutfx::account(*c, 410002, QStringLiteral("Misc Income"), 410000, QStringLiteral("REVENUES"));
        }
        auto *w = open(kind);
        MessageAnswerer answers;
        newSlip(w, "3", "500");
        button(w, "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList());
        const qint64 id = w->navigation().CurID;
        button(w, "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        field(w, "txt_Amount")->setText("700");
        answers.clear();
        // Built only after the slip is saved, so the check-out includes it among the stay's
        // documents and needs its row.
        const checkout::Entry out = checkoutfx::entry(*c, s.checkInId, QDateTime::currentDateTime(), "Saleem");
        // An advance is counted among the receipts and a refund among the refunds, so the sum is 1
        // for either kind.
        QCOMPARE(out.linked.receipts.size() + out.linked.refunds.size(), qsizetype(1));
        // The update counts as saved only if the window is back at rest and no message came up.
        // Otherwise the message texts become the outcome and show up in the failure.
        const twodesks::Outcome o = checkoutfx::updateBesideACheckOut(*c, [&] {
            button(w, "cmd_New")->click();
            return w->mode() == 0 && answers.texts().isEmpty() ? twodesks::kSaved : answers.texts().join(" | ");
        }, out, s.session);
        // met is required as well, because a run in which the two desks never overlapped would
        // pass without proving anything about the order of their locks.
        QVERIFY2(o.met && o.deadlocks == 0 && o.mine == twodesks::kSaved, qPrintable(o.text()));
        QCOMPARE(c->scalar("SELECT Amount FROM Voucher WHERE VoucherID = ?", {id}).toString().toDouble(), 700.0);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below it in this same
// file, or the Q_OBJECT parts would be undefined when linking.
MARLO_DB_TEST_MAIN(TestSlips)
#include "tst_slips.moc"

// The guest register window and the guest routines it shares with check-in, on both engines.
#include "frm_GuestInfo.h"
#include "guests.h"

#include "cardforms.h"
#include "config.h"
#include "frm_ReportViewer.h"
#include "msganswer.h"
#include "printing.h"
#include "report.h"
#include "reporttemplate.h"
#include "testdb.h"
#include "windows.h"
#include "core/writepass.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using testsupport::box;
using testsupport::button;
// Rights string that the rights test expects to enable all six buttons it reads ("111111"). The
// rows that pass "NOTHING" or "EDIT PRINT" instead are the restricted cases.
const QString kAll = testsupport::kAllRights;

namespace {

// Fills the same twelve fields that fill() writes and shown() reads, each with a different value,
// so comparing whole records catches a field that is lost or swapped with another. Only the number
// and the name come from the caller, because the tests tell guests apart by them. The number is
// taken as given, so a test may pass a blank or badly formed one.
guests::Guest sample(const QString &nic, const QString &name)
{
    guests::Guest g;
    g.GuestName = name;
    g.FatherName = "Akram Khan";
    g.NIC = nic;
    g.CellNo = "0300-1234567";
    g.Phone = "042-111";
    g.Nationality = "British";
    g.PassportNo = "P-778";
    g.PlaceIssue = "London";
    g.Address = "12 Mall Road, Lahore";
    g.CompanyName = "Indus Textiles";
    g.DOB = QDate(1975, 3, 5);
    g.Profession = "Engineer";
    return g;
}

} // namespace

// Each test starts from a fresh database, adds guests, opens the window, presses its buttons, and
// then compares the boxes and the stored rows with the records it put in. Three window modes
// matter throughout: 0 is browsing, 1 is editing and 2 is a new entry. The buttons change meaning
// with the mode: cmd_New starts an entry in mode 0 but saves it in modes 1 and 2, and cmd_Close
// cancels an open entry and leaves the window open.
class TestGuestInfo : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    // Guests that the window is to show must be added before this call, since it loads the newest
    // guest as it opens. The caller owns the window, which therefore lives to the end of the test.
    static std::unique_ptr<frm_GuestInfo> open() { return testsupport::openWindow<frm_GuestInfo>(); }
    // Stores the guest through the same insertGuest routine the test includes from guests.h,
    // inside the fixture wrapper that the file's own writes use, and returns the new GuestID for
    // later comparisons.
    qint64 add(const guests::Guest &g) { return testdb::asFixture([&] { return guests::insertGuest(*c, g); }); }
    // Counts rows in the database and not in the window, so a refused save or delete is proved by
    // what is stored. QCOMPARE wants both sides of one type, hence the qint64(...) around the
    // expected counts.
    qint64 guestCount() { return c->scalar("SELECT COUNT(*) FROM Guest").toLongLong(); }
    // The window's guest fields as a record.
    static guests::Guest shown(QWidget *w)
    {
        // The guest number has no field in this record, so tests that care about it compare
        // txt_GuestID separately.
        guests::Guest g;
        g.GuestName = box(w, "txt_GuestName")->text();
        g.FatherName = box(w, "txt_FatherName")->text();
        g.NIC = box(w, "txt_NIC")->text();
        g.CellNo = box(w, "txt_CellNo")->text();
        g.Phone = box(w, "txt_Phone")->text();
        g.Nationality = box(w, "txt_Nationality")->text();
        g.PassportNo = box(w, "txt_PassportNo")->text();
        g.PlaceIssue = box(w, "txt_PlaceIssue")->text();
        g.Address = box(w, "txt_Address")->text();
        g.CompanyName = box(w, "txt_CompanyName")->text();
        g.DOB = w->findChild<QDateEdit *>("dtp_DOBirth")->date();
        g.Profession = box(w, "txt_Profession")->text();
        return g;
    }
    // Sets the boxes with setText, which replaces the text in one go and sends no key presses. A
    // number entered this way is not looked up until Enter or the save, unlike one typed with
    // keyClicks, which is looked up as its last digit arrives.
    static void fill(QWidget *w, const guests::Guest &g)
    {
        const QList<QPair<const char *, QString>> texts{
            {"txt_NIC", g.NIC}, {"txt_GuestName", g.GuestName}, {"txt_FatherName", g.FatherName},
            {"txt_CellNo", g.CellNo}, {"txt_Phone", g.Phone}, {"txt_Nationality", g.Nationality},
            {"txt_PassportNo", g.PassportNo}, {"txt_PlaceIssue", g.PlaceIssue}, {"txt_Address", g.Address},
            {"txt_CompanyName", g.CompanyName}, {"txt_Profession", g.Profession}};
        for (const auto &[name, text] : texts)
            box(w, name)->setText(text);
        w->findChild<QDateEdit *>("dtp_DOBirth")->setDate(g.DOB);
    }

private slots:
    // Qt Test runs this before every test function and again before every data row, so no row sees
    // guests, rights or messages left by the one before.
    void init()
    {
        c = &testdb::fresh();
        // These two globals come back as report parameters 1 and 3 in prints(), and the company
        // name is also searched for in the printed PDF.
        gCompanyName = "Marlo Grand Hotel";
        gLetterHeadFooter = "Mall Road, Lahore";
        // The services invoice key gets nothing on purpose. A window that asked under that key
        // would refuse to open, and nearly every test here would fail, not just the one about
        // rights.
        testsupport::grantRights({{"mnuGuestInfo", kAll}, {"mnuSaleInvoice", "NOTHING"}});
        printing::setPrinterHook({});
    }
    // Runs after a failed test too. A failing QCOMPARE returns from the test function at once, so
    // the printer hook, which holds references to that function's locals, has to be cleared here
    // and not at the end of the test.
    void cleanup()
    {
        printing::setPrinterHook({});
        testsupport::closeViewers();
    }

    // The window asks under its own key, not under the services invoice's.
    void rightsOfItsOwnKey_data()
    {
        QTest::addColumn<QString>("guestRights");
        QTest::addColumn<QString>("saleInvoiceRights");
        QTest::addColumn<QString>("enabled");     // New Edit Delete Print First GO
        QTest::newRow("all under mnuGuestInfo") << kAll << "NOTHING" << "111111";
        QTest::newRow("nothing under mnuGuestInfo") << "NOTHING" << kAll << "";      // does not open
        // Expected string read in button order: New 0, Edit 1, Delete 0, Print 1, First 1, GO 1.
        // Moving through the register and going to a number need neither the right to add nor the
        // right to delete.
        QTest::newRow("edit and print") << "EDIT PRINT" << kAll << "010111";
    }
    void rightsOfItsOwnKey()
    {
        QFETCH(QString, guestRights);
        QFETCH(QString, saleInvoiceRights);
        QFETCH(QString, enabled);
        {
            // init() has already granted rights, so both tables are emptied first and the row's
            // own rights stand alone. The block ends the fixture write before grantRights is
            // called.
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM LoginInfo");
            c->exec("DELETE FROM sec_RightsObjects");
        }
        testsupport::grantRights({{"mnuGuestInfo", guestRights}, {"mnuSaleInvoice", saleInvoiceRights}});
        // One guest must exist, because on an empty register Edit, Delete, Print and First are
        // disabled whatever the rights are, and the string would then say nothing about rights.
        add(sample("12345-1234567-1", "Bilal Ahmed"));
        MessageAnswerer answers;
        auto w = open();
        if (enabled.isEmpty()) {
            QCOMPARE(answers.last().text, QString("You are not allowed to open this window."));
            // The refused window may go away only after the event loop has run, so the check is
            // repeated for a while and not made once.
            QTRY_VERIFY(!w->isVisible());
            return;
        }
        QString state;
        for (const char *b : {"cmd_New", "cmd_Edit", "cmd_Delete", "cmd_Print", "cmd_First", "cmd_GO"})
            state += button(w.get(), b)->isEnabled() ? "1" : "0";
        QCOMPARE(state, enabled);
        QCOMPARE(testsupport::statusAfterCounts(w), QString("Record:1/1"));
    }

    // The register opens on the newest guest, and moves, before anything is counted; the position
    // text follows a moment later, the loading text until then.
    void showsTheGuestBeforeTheCounts()
    {
        add(sample("11111-1111111-1", "Other Guest"));
        add(sample("12345-1234567-1", "Bilal Ahmed"));
        const QString loading = "Please wait while loading Information...";
        // Built by hand and not through open(), because show() itself has to run inside
        // statementsOf to have its SQL recorded. Delete-on-close is switched off since the
        // unique_ptr owns the window, and it would otherwise be destroyed twice.
        auto w = std::make_unique<frm_GuestInfo>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        QStringList statements = testdb::statementsOf(*c, [&] { w->show(); });
        QCOMPARE(box(w.get(), "txt_GuestName")->text(), QString("Bilal Ahmed"));
        QCOMPARE(w->statusText(), loading);
        // With two guests and the newer one shown, Previous must work already, although the total
        // is not known yet.
        QVERIFY(button(w.get(), "cmd_Previous")->isEnabled());
        // Comparing with an empty list, and not just testing for emptiness, makes a failure print
        // the counting statement that slipped in.
        QCOMPARE(statements.filter("COUNT(", Qt::CaseInsensitive), QStringList());
        QCOMPARE(testsupport::statusAfterCounts(w), QString("Record:2/2"));

        // A move goes through the same two stages as opening: the guest changes at once, the
        // status returns to the loading text, and the position follows as 1/2 once the counts are
        // in.
        statements = testdb::statementsOf(*c, [&] { button(w.get(), "cmd_First")->click(); });
        QCOMPARE(box(w.get(), "txt_GuestName")->text(), QString("Other Guest"));
        QCOMPARE(w->statusText(), loading);
        QCOMPARE(statements.filter("COUNT(", Qt::CaseInsensitive), QStringList());
        QCOMPARE(testsupport::statusAfterCounts(w), QString("Record:1/2"));
    }

    void emptyRegister()
    {
        // With no row to show, the window falls back to number 0 and the values of a new guest.
        // Whatever needs a guest is disabled, while New and GO stay enabled.
        auto w = open();
        QCOMPARE(testsupport::statusAfterCounts(w), QString("Record:0/0"));
        QCOMPARE(box(w.get(), "txt_GuestID")->text(), QString("0"));
        QCOMPARE(shown(w.get()), guests::newGuest());
        // The number box is closed to typing outside an entry, even though nothing is shown that
        // could be overwritten.
        QVERIFY(!box(w.get(), "txt_NIC")->isEnabled());
        for (const char *b : {"cmd_First", "cmd_Edit", "cmd_Delete", "cmd_Print", "cmd_Search"})
            QVERIFY2(!button(w.get(), b)->isEnabled(), b);
        QVERIFY(button(w.get(), "cmd_New")->isEnabled());
        QVERIFY(button(w.get(), "cmd_GO")->isEnabled());
    }

    // A whole card typed in the identity-card box is rewritten 5-7-1 and looked up; Enter changes
    // nothing more. A text that is no card stays as typed.
    void identityCardEnter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownNic");
        QTest::addColumn<QString>("outcome");      // known, none
        // Thirteen digits split as 12345, 1234567 and 1, giving the printed form 12345-1234567-1,
        // which is also how the guest is stored and so how he is found.
        QTest::newRow("known guest") << "1234512345671" << "12345-1234567-1" << "known";
        // A card of nobody's keeps what was typed beside it.
        QTest::newRow("unknown number") << "9999988888887" << "99999-8888888-7" << "none";
        // This text has thirteen characters but only eight digits, so length alone must not make
        // it a card.
        QTest::newRow("letters are no card") << "ABCDE12345678" << "ABCDE12345678" << "none";
        QTest::newRow("twelve characters") << "123451234567" << "123451234567" << "none";
        // Looked up on its thirteenth digit, printed, then one more typed after it.
        QTest::newRow("fourteen characters") << "99999888888870" << "99999-8888888-70" << "none";
        // Again thirteen characters, but the blank does not count as a digit. With twelve digits
        // there is no card, and the text keeps its trailing blank.
        QTest::newRow("twelve digits and a blank") << "123451234567 " << "123451234567 " << "none";
        QTest::newRow("known guest, underscores") << "12345_1234567_1" << "12345-1234567-1" << "known";
        // The box turns into the printed form on the thirteenth digit, and the blank typed after
        // it must neither stay in the box nor undo the match.
        QTest::newRow("known guest, a blank after") << "1234512345671 " << "12345-1234567-1" << "known";
    }
    void identityCardEnter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shownNic);
        QFETCH(QString, outcome);
        // A second, older guest is there so that a lookup that simply took the first row would
        // show the wrong name.
        add(sample("11111-1111111-1", "Other Guest"));
        const guests::Guest known = sample("12345-1234567-1", "Bilal O'Brien");
        const qint64 knownId = add(known);
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        QCOMPARE(w->mode(), 2);
        // These values are set before the number is typed. A known card must replace them with the
        // registered guest's data, and an unknown one must leave them alone, so both outcomes can
        // be seen in the same boxes.
        box(w.get(), "txt_GuestName")->setText("Typed Name");
        box(w.get(), "txt_Nationality")->setText("Typed Land");
        QLineEdit *nic = box(w.get(), "txt_NIC");
        QTest::keyClicks(nic, typed);
        QTest::keyClick(nic, Qt::Key_Return);
        QCOMPARE(answers.count(), 0);
        QCOMPARE(nic->text(), shownNic);
        if (outcome == "known") {
            QCOMPARE(box(w.get(), "txt_GuestID")->text(), QString::number(knownId));
            QCOMPARE(shown(w.get()), known);
            // Saving it again as new is refused.
            button(w.get(), "cmd_New")->click();
            // The lookup filled the window with a registered guest while it was still in new-entry
            // mode, so this second press of cmd_New is a save. It is refused, the entry stays open
            // and the count stays at two.
            QCOMPARE(answers.last().text, QString("This Guest ID Data Already Exist..."));
            QCOMPARE(answers.last().title, QString("Saving Validation"));
            QCOMPARE(w->mode(), 2);
            QCOMPARE(guestCount(), qint64(2));
        } else {
            QCOMPARE(box(w.get(), "txt_GuestID")->text(), QString("0"));
            QCOMPARE(box(w.get(), "txt_GuestName")->text(), QString("Typed Name"));
            QCOMPARE(box(w.get(), "txt_Nationality")->text(), QString("Typed Land"));
        }
    }

    // A registered card typed (or pasted, by Ctrl+V and by the box's menu) with minus signs, dash
    // look-alikes, soft hyphens or zero-width spaces for its dashes, in the digits of another script,
    // or with blanks or invisible marks beside it, is the registered guest: a new one is refused, not
    // its length. Sixteen characters that are no card
    // stay refused for their length. Fourteen digits
    // typed as printed stay whole in the box, to be refused for their length, never cut into the
    // registered card.
    void cardTypedOtherwiseInTheBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("message");
        const QString exists = QStringLiteral("This Guest ID Data Already Exist...");
        QTest::newRow("minus signs") << QString::fromUtf8("35202\u22127777777\u22127") << false << exists;
        QTest::newRow("soft hyphens") << QString::fromUtf8("35202\u00ad7777777\u00ad7") << false << exists;
        QTest::newRow("zero-width spaces") << QString::fromUtf8("35202\u200b7777777\u200b7") << false << exists;
        QTest::newRow("a blank before") << QStringLiteral(" 35202-7777777-7") << false << exists;
        QTest::newRow("a zero-width space after") << QString::fromUtf8("35202-7777777-7\u200b") << false << exists;
        QTest::newRow("long-vowel marks") << QString::fromUtf8("35202\u30fc7777777\u30fc7") << false << exists;
        // Each form from the shared list becomes a row of its own, named after the form, so a
        // failure says which way of writing the card was not recognised.
        for (const auto &[name, form] : testsupport::cardForms())
            QTest::addRow("%s, pasted", name) << form << true << exists;
        QTest::newRow("sixteen, no card") << QStringLiteral("35202-7777777-7X") << true << QStringLiteral("NIC No Length is Invalid...");
        QTest::newRow("fourteen digits as printed") << QStringLiteral("35202-7777777-77") << false
                                                    << QStringLiteral("NIC No Length is Invalid...");
        QTest::newRow("fourteen digits as printed, pasted") << QStringLiteral("35202-7777777-77") << true
                                                            << QStringLiteral("NIC No Length is Invalid...");
    }
    void cardTypedOtherwiseInTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, message);
        {
            const db::WritePass fixture;
            add(sample("35202-7777777-7", "Registered"));
        }
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        // Everything except the number is valid here, so the one message expected at the end can
        // only be about the number.
        fill(w.get(), sample(QString(), "Typed Here"));
        QLineEdit *nic = box(w.get(), "txt_NIC");
        nic->clear();
        // A card is shown as printed at once; a text that is no card stays as given.
        const QString shown = message == QLatin1String("NIC No Length is Invalid...") ? typed : QStringLiteral("35202-7777777-7");
        // The box is cleared between the ways of pasting, since a second paste would otherwise be
        // added to the first. The text from the menu paste is left in place and is the one the
        // save below judges.
        if (pasted) {   // by Ctrl+V, and again by the box's menu and by a drop
            testsupport::pasteWithKeys(nic, typed);
            QCOMPARE(nic->text(), shown);
            nic->clear();
            testsupport::dropInto(nic, typed);
            QCOMPARE(nic->text(), shown);
            nic->clear();
            QVERIFY(testsupport::pasteFromMenu(nic, typed));
        } else {        // a character no key names comes as the text of a key the keyboard does not name
            for (const QChar ch : typed)
                QTest::sendKeyEvent(QTest::Click, nic, ch.unicode() < 0x80 ? QTest::asciiToKey(ch.toLatin1()) : Qt::Key_unknown,
                                    QString(ch), Qt::NoModifier);
        }
        QCOMPARE(nic->text(), shown);
        button(w.get(), "cmd_New")->click();
        // Comparing the whole list of messages also proves that typing or pasting raised none of
        // its own before the save.
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(w->mode(), 2);
        QCOMPARE(guestCount(), qint64(1));
    }

    // The checks in their order: each row breaks its field and every field after it.
    void guestChecks_data()
    {
        // Zero stands for the number itself, and 1 to 5 stand for the entries of required[] in
        // guestChecks(), counted from one.
        QTest::addColumn<int>("firstBroken");
        QTest::addColumn<QString>("nic");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("nic blank") << 0 << "   " << "NIC No is Missing OR Invalid..." << "txt_NIC";
        // Five, one, seven and one characters make fourteen, one short of the printed length of
        // fifteen. The blank number in the row above is reported as missing and not as too short.
        QTest::newRow("nic length 14") << 0 << "12345-1234567-" << "NIC No Length is Invalid..." << "txt_NIC";
        QTest::newRow("nic of 12 digits") << 0 << "123451234567" << "NIC No Length is Invalid..." << "txt_NIC";
        QTest::newRow("guest name") << 1 << "12345-1234567-1" << "Guest Name is Missing..." << "txt_GuestName";
        QTest::newRow("father name") << 2 << "12345-1234567-1" << "Guest Father Name is Missing..." << "txt_FatherName";
        QTest::newRow("cell no") << 3 << "12345-1234567-1" << "Guest Cell No is Missing..." << "txt_CellNo";
        QTest::newRow("nationality") << 4 << "12345-1234567-1" << "Guest Nationality is Missing..." << "txt_Nationality";
        QTest::newRow("address") << 5 << "12345-1234567-1" << "Guest Address is Missing" << "txt_Address";
    }
    void guestChecks()
    {
        QFETCH(int, firstBroken);
        QFETCH(QString, nic);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        guests::Guest g = sample(nic, "Bilal Ahmed");
        // The order of this array must match the order in which the window checks its fields,
        // because the loop below treats position as order.
        QString *required[] = {&g.GuestName, &g.FatherName, &g.CellNo, &g.Nationality, &g.Address};
        // For "cell no" firstBroken is 3, so i starts at 2 and CellNo, Nationality and Address are
        // spoiled as blanks, empty and blanks. Rows 0 and 1 both start at i = 0 and spoil all
        // five; they differ in whether the number is good. max() keeps row 0 from starting at -1.
        for (int i = std::max(0, firstBroken - 1); i < 5; ++i)
            *required[i] = (i % 2) ? QString() : QString("  ");     // empty or blanks only
        fill(w.get(), g);
        button(w.get(), "cmd_New")->click();
        // Several fields are usually broken at once, yet only one message may appear: the checks
        // stop at the first failure and put the focus on that field.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, message);
        QCOMPARE(answers.last().title, ui::applicationTitle());
        QCOMPARE(answers.last().icon, ui::Icon::Information);
        QCOMPARE(answers.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(box(w.get(), focus)));
        QCOMPARE(w->mode(), 2);
        QCOMPARE(guestCount(), qint64(0));
    }

    // Apostrophes in the name and the identity-card number are stored as typed.
    void apostrophesStoredIntact()
    {
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        // The text is no card, but at fifteen characters it has the printed length, so the length
        // check lets it through and it is saved exactly as typed.
        QLineEdit *nic = box(w.get(), "txt_NIC");
        QTest::keyClicks(nic, "12'45-1234567-1");      // no card: twelve digits
        QTest::keyClick(nic, Qt::Key_Return);
        QCOMPARE(nic->text(), QString("12'45-1234567-1"));
        QCOMPARE(answers.count(), 0);
        guests::Guest g = sample(nic->text(), "D'Souza");
        g.FatherName = "O'Neil";
        g.Address = "St. John's Road";
        fill(w.get(), g);
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 0);
        QCOMPARE(w->mode(), 0);
        const qint64 id = c->scalar("SELECT MAX(GuestID) FROM Guest").toLongLong();
        QCOMPARE(guests::readGuest(*c, id).value(), g);
        QCOMPARE(box(w.get(), "txt_GuestID")->text(), QString::number(id));
        QCOMPARE(shown(w.get()), g);
        // Looking up the number ignores blanks around it, while the apostrophe inside it must
        // match as stored.
        QCOMPARE(guests::GetGuestIDByNIC(*c, "  12'45-1234567-1 "), id);
    }

    // A guest an earlier build stored with a look-alike dash, left so by the upgrade beside the
    // printed card's guest: his Update goes through and keeps his number as stored; the number
    // given again in the printed form is the other guest's, and refused.
    void guestStoredWithALookAlikeDashUpdated()
    {
        // The digits are those of the printed guest's card, 35202 7777777 7; only the two marks
        // between them differ. The two rows therefore hold one card written in two ways.
        const QString lookAlike = QString::fromUtf8("35202ｰ7777777ｰ7");
        const qint64 printedId = add(sample("35202-7777777-7", "Printed Guest"));
        const qint64 keptId = add(sample("35202-1111111-1", "Kept Guest"));
        // Written straight into the row with SQL, so the number is stored exactly as given,
        // whatever insertGuest might do to it on the way.
        testdb::asFixture([&] { c->exec("UPDATE Guest SET NIC = ? WHERE GuestID = ?", {lookAlike, keptId}); });
        auto w = open();
        QCOMPARE(w->navigation().CurID, keptId);
        MessageAnswerer answers;
        // Edit asks for confirmation first. The answer has to be queued before the click, because
        // the question is put and answered while click() is still running.
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        QLineEdit *profession = box(w.get(), "txt_Profession");
        profession->setFocus();
        profession->selectAll();
        // Only the profession is touched. The number box still holds what was loaded, and that is
        // why the update may pass although another guest has the same card.
        QTest::keyClicks(profession, "Doctor");
        button(w.get(), "cmd_New")->click();
        // mid(1) skips the question asked by Edit, so an empty rest means that the update itself
        // raised no message.
        QCOMPARE(answers.texts().mid(1), QStringList{});
        QCOMPARE(w->mode(), 0);
        QCOMPARE(guests::readGuest(*c, keptId)->Profession, QString("Doctor"));
        QCOMPARE(guests::readGuest(*c, keptId)->NIC, lookAlike);
        QCOMPARE(guests::readGuest(*c, printedId)->NIC, QString("35202-7777777-7"));

        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QLineEdit *nic = box(w.get(), "txt_NIC");
        nic->setFocus();
        nic->selectAll();
        // Typed key by key, the number is looked up as it becomes complete. The refusal therefore
        // comes without Enter and without a save, and the edited guest's number and row stay as
        // they were.
        QTest::keyClicks(nic, "35202-7777777-7");
        QCOMPARE(answers.last().text, guests::belongsToAnother(printedId));
        QCOMPARE(box(w.get(), "txt_GuestID")->text(), QString::number(keptId));
        QCOMPARE(guests::readGuest(*c, keptId)->NIC, lookAlike);
    }

    // While a guest is edited, a number registered to another guest is refused: the update could
    // otherwise write that person's data over the guest being edited.
    void editLookupOfAnotherGuestRefused()
    {
        const guests::Guest first = sample("11111-1111111-1", "First Guest");
        const guests::Guest second = sample("22222-2222222-2", "Second Guest");
        const qint64 firstId = add(first);
        const qint64 secondId = add(second);
        auto w = open();
        QCOMPARE(w->navigation().CurID, secondId);
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        QCOMPARE(w->mode(), 1);
        QLineEdit *nic = box(w.get(), "txt_NIC");
        // setText alone looks nothing up; the Enter that follows does. The two messages counted
        // below are the question asked by Edit and this refusal.
        nic->setText("1111111111111");
        QTest::keyClick(nic, Qt::Key_Return);
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.last().text, QString("This N.I.C No. Belongs to Another Guest (Guest ID %1)...").arg(firstId));
        // A refused number is not rewritten to the printed form, and the guest being edited stays
        // loaded with his own ID and name.
        QCOMPARE(nic->text(), QString("1111111111111"));
        QCOMPARE(box(w.get(), "txt_GuestID")->text(), QString::number(secondId));
        QCOMPARE(box(w.get(), "txt_GuestName")->text(), QString("Second Guest"));
        button(w.get(), "cmd_New")->click();            // Update: the number as typed is refused
        QCOMPARE(answers.last().text, QString("This N.I.C No. Belongs to Another Guest (Guest ID %1)...").arg(firstId));
        // Both records are compared whole, so neither the refused lookup nor the refused update
        // can have changed a single field of either guest.
        QCOMPARE(guests::readGuest(*c, firstId).value(), first);
        QCOMPARE(guests::readGuest(*c, secondId).value(), second);

        // The guest's own number reloads it; the update then goes through.
        nic->setText("2222222222222");
        QTest::keyClick(nic, Qt::Key_Return);
        QCOMPARE(nic->text(), QString("22222-2222222-2"));
        box(w.get(), "txt_Profession")->setText("Doctor");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QCOMPARE(guests::readGuest(*c, secondId)->Profession, QString("Doctor"));
        QCOMPARE(guests::readGuest(*c, firstId).value(), first);

        // A number nobody has: new-guest values, number 0, and the update is refused.
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        // The entry behaves differently here than in new mode, where an unknown number keeps what
        // was typed beside it. The guest number drops to 0, so the update has no row to write to;
        // it is refused and the window stays in edit mode.
        nic->setText("9999999999999");
        QTest::keyClick(nic, Qt::Key_Return);
        QCOMPARE(box(w.get(), "txt_GuestID")->text(), QString("0"));
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.last().text, QString("Guest ID is Missing..."));
        QCOMPARE(answers.last().title, QString("Saving Validation"));
        QCOMPARE(w->mode(), 1);
        QCOMPARE(guests::readGuest(*c, secondId)->GuestName, QString("Second Guest"));
    }

    // A number free when typed and registered to another guest on another desk before the save:
    // refused inside the write in the words the window uses for a registered number, so that one
    // card never becomes two guests (the desks that register a number take turns), also when it
    // was typed otherwise than the other desk typed it.
    void numberRegisteredMeanwhileIsRefused_data()
    {
        // False saves a new guest and true updates an existing one. The two paths refuse with
        // different texts and titles.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("typed");     // empty: Enter on its thirteen digits
        QTest::newRow("new guest") << false << QString();
        QTest::newRow("number corrected on a guest") << true << QString("55555-5555555-5");
        QTest::newRow("new guest, blanks for dashes") << false << QString("55555 5555555 5");
        QTest::newRow("number corrected, full-width digits") << true << QString::fromUtf8("５５５５５-５５５５５５５-５");
    }
    void numberRegisteredMeanwhileIsRefused()
    {
        QFETCH(bool, edit);
        QFETCH(QString, typed);
        const QString number = "55555-5555555-5";
        const guests::Guest own = sample("22222-2222222-2", "Own Guest");
        const qint64 ownId = edit ? add(own) : 0;
        auto w = open();
        MessageAnswerer answers;
        if (edit) {
            answers.push(QMessageBox::Yes);
            button(w.get(), "cmd_Edit")->click();
            // The number goes in through setText, so it is first judged when the update is
            // pressed, by which time the other desk has registered it.
            fill(w.get(), sample(typed, "Own Guest"));
        } else if (typed.isEmpty()) {
            button(w.get(), "cmd_New")->click();
            QLineEdit *nic = box(w.get(), "txt_NIC");
            QTest::keyClicks(nic, "5555555555555");
            QTest::keyClick(nic, Qt::Key_Return);
            QCOMPARE(box(w.get(), "txt_GuestID")->text(), QString("0"));     // judged free
            fill(w.get(), sample(number, "New Guest"));
        } else {
            button(w.get(), "cmd_New")->click();
            fill(w.get(), sample(typed, "New Guest"));
        }
        // The rival row goes in over a second connection, as if from another desk, and only after
        // the window has had its chance to find the number free. Inserted any earlier, it would be
        // caught by the lookup, and the check inside the write would go untested.
        const qint64 other = testdb::asFixture([&] {
            return testdb::second()->insertReturning(
                "INSERT INTO Guest (GuestName, FatherName, NIC, CellNo) VALUES ('Other Desk', 'F', ?, '03')", {number}, "GuestID");
        });
        // The edit rows have already answered the question asked by Edit and the new-guest rows
        // have answered nothing, so the save is measured as one message more than before.
        const int before = answers.count();
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), before + 1);
        if (edit) {
            QCOMPARE(answers.last().text, QString("This N.I.C No. Belongs to Another Guest (Guest ID %1)...").arg(other));
            QCOMPARE(answers.last().title, QString("Edit Validation"));
            QCOMPARE(guests::readGuest(*c, ownId).value(), own);
        } else {
            QCOMPARE(answers.last().text, QString("This Guest ID Data Already Exist..."));
            QCOMPARE(answers.last().title, QString("Saving Validation"));
        }
        QCOMPARE(w->mode(), edit ? 1 : 2);      // the entry stays as typed
        // Only the other desk's row may hold the number, also when this desk typed it with blanks
        // or full-width digits.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Guest WHERE NIC = ?", {number}).toInt(), 1);
    }

    // A guest whose own number another guest also holds (rows kept from before) is still updated.
    void ownNumberHeldTwiceStillUpdated()
    {
        // The same number is inserted twice without being refused, which sets up the duplicate.
        // The later guest is the one the window opens on and edits.
        const qint64 first = add(sample("33333-3333333-3", "First"));
        const qint64 second = add(sample("33333-3333333-3", "Second"));
        auto w = open();
        QCOMPARE(w->navigation().CurID, second);
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        box(w.get(), "txt_Profession")->setText("Doctor");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(w->mode(), 0);
        QCOMPARE(guests::readGuest(*c, second)->Profession, QString("Doctor"));
        // The first guest keeps his old profession, so the update must pick its row by GuestID;
        // picking it by number would have changed both.
        QCOMPARE(guests::readGuest(*c, first)->Profession, QString("Engineer"));
    }

    void goToNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownName");
        // An empty message marks the row that must succeed. The other rows must leave the second
        // guest, on whom the window opened, on show.
        QTest::newRow("found") << "1" << "" << "First Guest";
        QTest::newRow("not found") << "99" << "Sorry.. Guest ID Not Found..." << "Second Guest";
        QTest::newRow("empty") << "" << "Invalid Guest ID..." << "Second Guest";
        QTest::newRow("zero") << "0" << "Invalid Guest ID..." << "Second Guest";
    }
    void goToNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, shownName);
        const qint64 firstId = add(sample("11111-1111111-1", "First Guest"));
        add(sample("22222-2222222-2", "Second Guest"));
        auto w = open();
        MessageAnswerer answers;
        QLineEdit *number = box(w.get(), "txt_GuestID");
        number->clear();
        // The "1" in the first row only stands for the first guest, and his real ID is typed in
        // its place, so the test does not depend on where numbering starts.
        QTest::keyClicks(number, typed == "1" ? QString::number(firstId) : typed);
        button(w.get(), "cmd_GO")->click();
        if (message.isEmpty()) {
            QCOMPARE(answers.count(), 0);
            QCOMPARE(w->navigation().CurID, firstId);
            QCOMPARE(testsupport::statusAfterCounts(w), QString("Record:1/2"));
        } else {
            QCOMPARE(answers.count(), 1);
            QCOMPARE(answers.last().text, message);
            QCOMPARE(answers.last().title, ui::applicationTitle());
            // After a refusal the focus is back in the number box, ready for another try.
            QCOMPARE(w->focusWidget(), static_cast<QWidget *>(number));
        }
        QCOMPARE(box(w.get(), "txt_GuestName")->text(), shownName);
    }

    // Esc in a field only goes back to the number; Cancel itself asks; closing waits for either.
    void escapeCancelAndClose()
    {
        add(sample("11111-1111111-1", "First Guest"));
        auto w = open();
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        box(w.get(), "txt_GuestName")->setText("Typed");
        box(w.get(), "txt_Address")->setFocus();
        QTest::keyClick(box(w.get(), "txt_Address"), Qt::Key_Escape);
        QCOMPARE(answers.count(), 0);
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(box(w.get(), "txt_NIC")));
        // An open entry blocks closing: close() returns false, the message appears and the window
        // stays in new-entry mode with its data.
        QVERIFY(!w->close());
        QCOMPARE(answers.last().text, QString("Current Entry Must be Save or Cancel ? "));
        QCOMPARE(w->mode(), 2);
        // click() does not move the focus as a mouse press would, so the button is given it first.
        // Otherwise the focus would still be in an entry field, where cancelling only leads back
        // to the number.
        button(w.get(), "cmd_Close")->setFocus();
        answers.push(QMessageBox::No);
        button(w.get(), "cmd_Close")->click();
        QCOMPARE(answers.last().text, QString("Cancel the Current Voucher???"));
        QCOMPARE(answers.last().title, QString("Voucher Cancellation"));
        QCOMPARE(box(w.get(), "txt_GuestName")->text(), QString("Typed"));
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Close")->click();
        QCOMPARE(w->mode(), 0);
        // Cancelling drops the typed name and shows the stored guest again, and after that the
        // window closes without a word.
        QCOMPARE(box(w.get(), "txt_GuestName")->text(), QString("First Guest"));
        QVERIFY(w->close());
    }

    void deleteChecksStaysAndNeighbours()
    {
        const qint64 a = add(sample("11111-1111111-1", "A"));
        const qint64 b = add(sample("22222-2222222-2", "B"));
        {
            const testdb::FixtureWrite fixture;
            // The only link that matters is GuestID: this voucher refers to B, the guest on show,
            // and makes him impossible to delete.
            c->exec("INSERT INTO Voucher (VoucherNo, SessionID, GuestID) VALUES ('CI-1', 1, ?)", {b});
        }
        auto w = open();
        QCOMPARE(w->navigation().CurID, b);
        MessageAnswerer answers;
        button(w.get(), "cmd_Delete")->click();         // a stay refers to B
        // The reference is checked before the user is asked. A single message means that no
        // confirmation came up for a delete that could not go through.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text.trimmed(), QString("This Guest is Used in Check In and Billing Vouchers. It Can Not Be Deleted."));
        QCOMPARE(guestCount(), qint64(2));
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM Voucher");
        }
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();
        QCOMPARE(answers.last().text, QString("Are you sure you want to Delete this Record..."));
        QCOMPARE(answers.last().title, QString("Delete Confirmation"));
        // With No as the default button, pressing Enter out of habit does not delete the guest.
        QCOMPARE(answers.last().defaultButton, QMessageBox::No);
        QCOMPARE(guestCount(), qint64(1));
        // Once the newest guest is gone, the window moves to the remaining neighbour. After the
        // last one is deleted it is in the same state as an empty register, 0/0 with Edit
        // disabled.
        QCOMPARE(w->navigation().CurID, a);
        QCOMPARE(testsupport::statusAfterCounts(w), QString("Record:1/1"));
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();
        QCOMPARE(testsupport::statusAfterCounts(w), QString("Record:0/0"));
        QVERIFY(!button(w.get(), "cmd_Edit")->isEnabled());
    }

    void prints_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("companyProfile");
        QTest::newRow("Style A") << "Style A" << "rpt_CheckIn" << true;
        QTest::newRow("Style B") << "Style B" << "rpt_SlipD" << true;
        // A database whose company profile was never saved still prints its guests.
        QTest::newRow("Style A, no company profile") << "Style A" << "rpt_CheckIn" << false;
        QTest::newRow("Style B, no company profile") << "Style B" << "rpt_SlipD" << false;
    }
    void prints()
    {
        QFETCH(QString, style);
        QFETCH(QString, templateName);
        QFETCH(bool, companyProfile);
        const qint64 id = add(sample("12345-1234567-1", "Bilal Ahmed"));
        if (companyProfile) {
            const testdb::FixtureWrite fixture;
            // The logo is deliberately not an image. The report must still be built, and the
            // column only has to be filled, as the null check on CompanyLogo shows.
            c->exec("INSERT INTO CompanyInfo (CompanyName, CompanyLogo) VALUES ('Marlo Grand Hotel', ?)",
                    {QByteArray("not a picture")});
        }
        auto w = open();
        w->findChild<QComboBox *>("cbo_PrintStyle")->setCurrentText(style);
        // Must exist before Print is clicked, as it takes hold of the report that the click
        // produces. The reference r below points into it and is valid only while it lives.
        printing::ReportCapture capture;
        MessageAnswerer answers;
        button(w.get(), "cmd_Print")->click();
        QCOMPARE(answers.count(), 0);
        QCOMPARE(capture.count(), 1);
        const report::Report &r = *capture.last().report;
        QVERIFY(!capture.last().autoPrint);
        QCOMPARE(capture.last().zoom, 120);
        QCOMPARE(r.templateName(), templateName);
        QCOMPARE(r.reportTitle(), QString("GUEST PERSONAL INFROMATION"));
        QCOMPARE(r.parameterValue(1).toString(), QString("Marlo Grand Hotel"));
        QCOMPARE(r.parameterValue(2).toString(),
                 "Dated: " + QLocale::c().toString(QDate::currentDate(), "dd-MMM-yyyy"));
        QCOMPARE(r.parameterValue(3).toString(), QString("Mall Road, Lahore"));
        QVERIFY(r.savedDataDiscarded());
        // The template's columns in order.
        const Recordset &rows = r.dataSource();
        QCOMPARE(rows.rowCount(), 1);
        QStringList columns, fields;
        for (const QString &col : rows.columns())
            columns << col.toLower();
        for (const auto &f : r.definition().fields)
            fields << f.name.toLower();
        // Number, names and order of the columns must all agree with the template's fields. Both
        // lists are lower-cased first, so only the case of the letters is free.
        QCOMPARE(columns, fields);
        // The guest's number travels in the VoucherID column. There is no stay behind this
        // printout, so the voucher number and the room are null.
        QCOMPARE(rows.integer(0, "VoucherID"), id);
        QVERIFY(rows.isNull(0, "VoucherNo"));
        QVERIFY(rows.isNull(0, "RoomName"));
        QCOMPARE(rows.isNull(0, "CompanyLogo"), !companyProfile);
        if (style == "Style A") {
            QCOMPARE(rows.text(0, "NIC"), QString("12345-1234567-1"));
            QCOMPARE(rows.text(0, "VisitPurpose"), QString("Visit"));
            QCOMPARE(rows.text(0, "MOP"), QString("CASH / BTC / OTHERS"));
            QCOMPARE(rows.text(0, "BankAccountTitle"), QString("Bilal Ahmed"));
            QCOMPARE(rows.date(0, "DOB"), QDate(1975, 3, 5));
        } else {
            // This template has its own use for the columns: GuestName carries the guest's and the
            // father's name joined by a dash, RTypeName the guest's name alone, MasterRemarks the
            // address and AccountNo the guest number.
            QCOMPARE(rows.text(0, "GuestName"), QString("Bilal Ahmed - Akram Khan"));
            QCOMPARE(rows.text(0, "RTypeName"), QString("Bilal Ahmed"));
            QCOMPARE(rows.text(0, "MasterRemarks"), QString("12 Mall Road, Lahore"));
            QCOMPARE(rows.integer(0, "AccountNo"), id);
        }
        QVERIFY(button(w.get(), "cmd_Print")->isEnabled());
    }

    // Auto Print goes to the printer at once: no viewer, no dialog.
    void autoPrintWithoutViewer()
    {
        add(sample("12345-1234567-1", "Bilal Ahmed"));
        auto w = open();
        QTemporaryDir dir;
        const QString file = dir.filePath("guest.pdf");
        int printed = 0;
        // The hook sends each job to a PDF file in the temporary folder, so no real printer is
        // needed, and it counts the jobs. It refers to locals of this test, which must outlive
        // every print made here.
        printing::setPrinterHook([&](QPrinter &p) {
            ++printed;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
        });
        w->findChild<QCheckBox *>("chk_AutoPrint")->setChecked(true);
        for (const QString style : {"Style A", "Style B"}) {
            // Without this, Style B could pass on the file that Style A left behind.
            QFile::remove(file);
            w->findChild<QComboBox *>("cbo_PrintStyle")->setCurrentText(style);
            MessageAnswerer answers;
            button(w.get(), "cmd_Print")->click();
            QCOMPARE(answers.count(), 0);
            QVERIFY(QFile(file).size() > 0);
            QProcess pdf;
            // Needs the pdftotext tool on the machine; the "-" makes it write the text to standard
            // output, where the test reads it.
            pdf.start("pdftotext", {file, "-"});
            QVERIFY(pdf.waitForFinished());
            const QString text = QString::fromUtf8(pdf.readAllStandardOutput());
            QVERIFY2(text.contains("GUEST PERSONAL INFROMATION") && text.contains("Marlo Grand Hotel"), qPrintable(text));
        }
        // One job for each style: nothing was printed twice and nothing was skipped.
        QCOMPARE(printed, 2);
        // Goes through all top-level widgets, visible or not, so a viewer that was created but
        // never shown would be found too.
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frm_ReportViewer *>(top));
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header; its generated code needs the full class definition above it.
MARLO_DB_TEST_MAIN(TestGuestInfo)
#include "tst_guestinfo.moc"

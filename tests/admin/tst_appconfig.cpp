// The configuration editor on both engines: each value form as stored and shown, a round trip
// through the window, what Ok saves, the account checks, and an apply over another desk's change.
#include "adminwindows.h"
#include "appconfig.h"
#include "core/writepass.h"
#include "config.h"
#include "db.h"
#include "decimal.h"
#include "dispatch.h"
#include "frm_ApplicationConfiguration.h"
#include "msganswer.h"
#include "testdb.h"
#include "windowrights.h"
#include "windows.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using admin::ControlValue;

namespace {

// Looks a setting up by its column name. An unknown column ends the whole run through qFatal
// instead of failing one row, so callers use the result without a check.
const admin::SettingDef &setting(const QString &column)
{
    for (const admin::SettingDef &s : admin::configSettings())
        if (s.column == column)
            return s;
    qFatal("no setting %s", qPrintable(column));
}

// Reads one column without a WHERE clause, so the answer speaks for the configuration only while
// AppConfig holds a single row; several tests count the rows for that reason. The column name is
// put into the SQL text because an identifier cannot be bound as a parameter.
QVariant stored(const char *column)
{
    return gConnection().scalar(QStringLiteral("SELECT %1 FROM AppConfig").arg(QLatin1String(column)));
}

// Expected word for word in two places: from the exception that saveConfiguration throws and from
// the message the window shows. A change of wording must be made here too.
const QString kChanged = QStringLiteral("This record was changed on another workstation after you opened it. "
                                        "It is shown now as it was saved there; please make your change again.");

} // namespace

// QTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for its namesake. The tests share the window held in w, so a control can be looked up only after
// open() has filled it.
class TestAppConfig : public QObject {
    Q_OBJECT
    std::unique_ptr<frm_ApplicationConfiguration> w;

    // The new window is built before the assignment destroys the old one. Tests that reopen
    // therefore reset w first, so that two windows are not alive together over the same row.
    void open()
    {
        w = testsupport::openWindow<frm_ApplicationConfiguration>();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // The type defaults to QLineEdit because most lookups are of text boxes; combo boxes, check
    // boxes and multi-line boxes must name theirs.
    template <class T = QLineEdit> T *control(const char *name) { return testsupport::findControl<T>(w.get(), QLatin1String(name)); }
    QPushButton *button(const char *name) { return control<QPushButton>(name); }
    // Typing as a person does, so that the window sees an edit.
    void retype(const char *name, const QString &text)
    {
        // Selecting all and pressing Backspace empties the box by key, and the text then goes in
        // one character at a time. Characters the box filters out are lost on the way, so the box
        // may end up holding less than was asked for.
        QLineEdit *box = control(name);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

private slots:
    void init()
    {
        // init runs before every data row, not just once for each test function. Tests rely on
        // AppConfig being empty here: the first Apply must insert the row, and a refused one must
        // leave a count of 0.
        testdb::fresh();
        testsupport::grantAllRights({QString::fromLatin1(frm_ApplicationConfiguration::MenuKey)});    // Ok and Apply read them
    }
    // Runs after a failed test as well, so a window left open by an early return is gone before
    // the next init renews the database.
    void cleanup() { w.reset(); }

    // The text, position and ticked columns are the three parts of a ControlValue. Rows fill in
    // the part their kind of setting uses and leave the others at "", -1 and false; position -1
    // means nothing is selected.
    void storedForms_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QVariant>("expected");
        const QVariant null(QMetaType(QMetaType::QString));
        QTest::newRow("empty text") << "SMSHeader" << "" << -1 << false << null;
        QTest::newRow("blank text") << "SMSHeader" << "   " << -1 << false << null;
        QTest::newRow("spaces trimmed") << "SMSHeader" << "  x  " << -1 << false << QVariant(QStringLiteral("x"));
        QTest::newRow("apostrophe kept") << "Warranty" << "Guest's own" << -1 << false << QVariant(QStringLiteral("Guest's own"));
        QTest::newRow("line breaks kept") << "SMSFooter" << "a\nb\n" << -1 << false << QVariant(QStringLiteral("a\nb\n"));
        // A list with nothing selected is stored as null, not as an empty text or -1. Null is what
        // lets the setting's default apply when the row is next loaded.
        QTest::newRow("unselected list text: its default") << "DefaultCashBookReportStyle" << "" << -1 << false << null;
        QTest::newRow("list text") << "DefaultCashBookReportStyle" << "Style C" << 2 << false << QVariant(QStringLiteral("Style C"));
        QTest::newRow("unselected position: its default") << "DefaultSaleVoucher" << "" << -1 << false << null;
        // Two kinds of list are told apart here. With "Style C" selected at index 2, this one
        // stores the number 2, while DefaultCashBookReportStyle above stores the text itself.
        QTest::newRow("position") << "DefaultSaleVoucher" << "Style C" << 2 << false << QVariant(2);
        // An empty number box is stored as 0, unlike an empty account box, which is stored as
        // null.
        QTest::newRow("empty number") << "LabReportTopMargin" << "" << -1 << false << QVariant(qint64(0));
        QTest::newRow("whole number") << "LabReportTopMargin" << "15" << -1 << false << QVariant(qint64(15));
        // The percent is expected as text, so its decimal digits are compared as typed and not
        // through a binary floating-point value.
        QTest::newRow("percent") << "ServiceChargesPercent" << "12.5" << -1 << false << QVariant(QStringLiteral("12.5"));
        QTest::newRow("empty percent") << "ServiceChargesPercent" << "" << -1 << false << QVariant(QStringLiteral("0"));
        QTest::newRow("tick") << "AutoPrintSales" << "" << -1 << true << QVariant(1);
        QTest::newRow("no tick") << "AutoPrintSales" << "" << -1 << false << QVariant(0);
        // Account 0 means no account and becomes null, the same as an empty box.
        QTest::newRow("account 0") << "Cash" << "0" << -1 << false << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("empty account") << "Cash" << "" << -1 << false << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("account") << "Cash" << "110001" << -1 << false << QVariant(qint64(110001));
    }
    void storedForms()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(bool, ticked);
        QFETCH(QVariant, expected);
        const QVariant v = admin::storedValue(setting(column), ControlValue{text, position, ticked});
        // Nullness is compared first because a null and an empty text both turn into "" and would
        // look equal below. Comparing the rest as text lets 2 match whether it is held as an int
        // or a qint64.
        QCOMPARE(v.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(v.toString(), expected.toString());
    }

    // The opposite direction to storedForms: a value from the database goes in, and what the
    // control should display comes out. Position stays -1 for settings that are not lists.
    void shownForms_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        const QVariant null;
        // Null and -1 differ: null was never chosen and shows the default, the first item, while
        // -1 shows an empty list.
        QTest::newRow("null position: the first item") << "DefaultSalePrintStyle" << null << "English Bill A" << 0;
        QTest::newRow("-1: none") << "DefaultSalePrintStyle" << QVariant(-1) << "" << -1;
        // A position beyond the end of the list selects nothing; it is not moved to the nearest
        // item.
        QTest::newRow("out of range: none") << "DefaultSalePrintStyle" << QVariant(9) << "" << -1;
        QTest::newRow("unknown list text: none") << "DefaultOpeiningPrintStyle" << QVariant(QStringLiteral("Style-9")) << "" << -1;
        QTest::newRow("null list text: the first item") << "DefaultCashBookReportStyle" << null << "Style A" << 0;
        QTest::newRow("list text") << "DefaultOpeiningPrintStyle" << QVariant(QStringLiteral("Style-2")) << "Style-2" << 1;
        QTest::newRow("null margin") << "LabReportBotttomMargin" << null << "0" << -1;
        QTest::newRow("null account") << "SaleAccount" << null << "" << -1;
        QTest::newRow("null text") << "BarCode" << null << "" << -1;
    }
    void shownForms()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        QFETCH(int, position);
        const ControlValue v = admin::shownValue(setting(column), stored);
        QCOMPARE(v.text, text);
        QCOMPARE(v.position, position);
    }

    // Starts with no row, so the first Apply has to insert one. It then checks three things in
    // turn: the stored columns, the globals the program runs on, and a second window that reads
    // the row afresh.
    void roundTripThroughInsertAndReopen()
    {
        open();
        // Apply is enabled by an edit, so it must be off in a window that has just been filled.
        QVERIFY(!button("cmd_Apply")->isEnabled());
        // No row yet: every list shows its default.
        QCOMPARE(control<QComboBox>("Cbo_DefaultSaleVoucher")->currentIndex(), 0);
        QCOMPARE(control<QComboBox>("Cbo_DefaultCustomerForm")->currentIndex(), 0);
        retype("txt_BarCode", QStringLiteral("MH"));
        retype("txt_ServiceChargesPercent", QStringLiteral("7.5"));
        retype("txt_CashAccount", QStringLiteral("110001"));
        // The title box follows the number as it is typed, before anything is saved.
        QCOMPARE(control("txt_CashAccountTitle")->text(), QStringLiteral("Cash in Hand"));
        control<QCheckBox>("Chk_AutoPrintSales")->click();
        control<QPlainTextEdit>("txt_SMSHeader")->setPlainText(QStringLiteral("Dear guest's family"));
        QVERIFY(button("cmd_Apply")->isEnabled());
        button("cmd_Apply")->click();
        QVERIFY(!button("cmd_Apply")->isEnabled());
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM AppConfig")).toInt(), 1);
        // The lists nobody touched are saved as the default they displayed, position 0 or "Style
        // A", not as null. Null is stored for a list that displays no selection.
        QCOMPARE(stored("DefaultSaleVoucher").toInt(), 0);
        QCOMPARE(stored("DefaultCustomerForm").toInt(), 0);
        QCOMPARE(stored("DefaultCashBookReportStyle").toString(), QStringLiteral("Style A"));
        // Empty boxes differ by kind in the inserted row too: the account stays null while the
        // margin becomes 0.
        QVERIFY(stored("SaleAccount").isNull());
        QCOMPARE(stored("LabReportTopMargin").toInt(), 0);
        QCOMPARE(gSMSHeader, QStringLiteral("Dear guest's family"));    // reloaded at once
        QCOMPARE(gServiceChargesPercent.toString(), QStringLiteral("7.5"));
        QVERIFY(gAutoPrintSales);
        // Destroying the window drops its controls, so the values checked after the next open()
        // can only have come from the saved row.
        w.reset();

        open();
        QCOMPARE(control("txt_BarCode")->text(), QStringLiteral("MH"));
        QCOMPARE(control("txt_ServiceChargesPercent")->text(), QStringLiteral("7.5"));
        QCOMPARE(control("txt_CashAccount")->text(), QStringLiteral("110001"));
        QCOMPARE(control("txt_CashAccountTitle")->text(), QStringLiteral("Cash in Hand"));
        QVERIFY(control<QCheckBox>("Chk_AutoPrintSales")->isChecked());
        QCOMPARE(control<QPlainTextEdit>("txt_SMSHeader")->toPlainText(), QStringLiteral("Dear guest's family"));
        QCOMPARE(control<QComboBox>("Cbo_DefaultSaleVoucher")->currentIndex(), 0);
        QCOMPARE(control("txt_LabReportTopMargin")->text(), QStringLiteral("0"));
        // Filling the boxes from the row must not count as an edit, or Apply would be enabled in
        // an untouched window.
        QVERIFY(!button("cmd_Apply")->isEnabled());
    }

    void okSavesWhateverChangedEvenAClearedBox()
    {
        {
            // The fixture guard covers the test's own insert and ends with this block, so the
            // window's save further down runs without it.
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO AppConfig (SMSHeader, BarCode, Cash) VALUES ('Hi', 'AB', 110001)"));
        }
        // Loads the row into the globals first. With gSMSHeader known to be "Hi", the later check
        // shows that the save replaced it and did not merely find it empty.
        LoadConfiguration();
        QCOMPARE(gSMSHeader, QStringLiteral("Hi"));
        open();
        retype("txt_BarCode", QStringLiteral("ZZ"));
        control<QPlainTextEdit>("txt_SMSHeader")->clear();
        QVERIFY(button("cmd_Apply")->isEnabled());
        // Ok saves as Apply does and then closes the window; the row is read again below to show
        // that the save took place.
        button("cmd_Ok")->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(stored("BarCode").toString(), QStringLiteral("ZZ"));
        QVERIFY(stored("SMSHeader").isNull());
        // The emptied header is not kept from the earlier load: it takes its default.
        QCOMPARE(gSMSHeader, QStringLiteral("Alert!"));
        QCOMPARE(gBarCode, QStringLiteral("ZZ"));
        w.reset();
        open();
        // The box shows the row, not the value in force: the header is null in the table and so
        // appears empty, although gSMSHeader holds "Alert!".
        QVERIFY(control<QPlainTextEdit>("txt_SMSHeader")->toPlainText().isEmpty());
    }

    // An earlier version stored -1 for a list left unchosen; the next save mends it to the default.
    void aListLeftUnchosenKeepsItsDefault()
    {
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO AppConfig (DefaultCustomerForm, DefaultCashBookReportStyle, Cash) "
                                              "VALUES (-1, '', 110001)"));
        }
        LoadConfiguration();
        // With the form setting at -1 the menu key leads to no window, and the lookup answers with
        // an empty name.
        QCOMPARE(shell::windowForMenuKey(QStringLiteral("mnuCustomerInfo")), QString());
        // The menu says which setting keeps the window shut, as the configuration labels it.
        QCOMPARE(shell::unsetWindowSetting(QStringLiteral("mnuCustomerInfo")),
                 QStringLiteral("The Default Customer Info. Form is not set in the Application Configuration. "
                                "Please choose it there first..."));
        open();
        QCOMPARE(control<QComboBox>("Cbo_DefaultCustomerForm")->currentIndex(), -1);
        // Any edit will do, since its purpose is to enable Apply. The untouched list then goes
        // from a stored -1 to no selection, is saved as null, and loads as 0, which opens
        // frm_CustomerInfo.
        retype("txt_BarCode", QStringLiteral("ZZ"));
        button("cmd_Apply")->click();
        QVERIFY(stored("DefaultCustomerForm").isNull());
        QVERIFY(stored("DefaultCashBookReportStyle").isNull());
        QCOMPARE(gDefaultCustomerForm, qint16(0));
        QCOMPARE(gDefaultCashBookReportStyle, QStringLiteral("Style A"));
        QCOMPARE(shell::windowForMenuKey(QStringLiteral("mnuCustomerInfo")), QStringLiteral("frm_CustomerInfo"));
    }

    // The nature an account must have depends on the setting: cash and sales take a detail account
    // such as 110001 or 120001, equity takes a heading such as 300000. Both kinds of mismatch are
    // tried, along with a number that does not exist.
    void accountsMustExistWithTheirNature_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no such account") << "txt_CashAccount" << "999999" << false;
        QTest::newRow("a heading as cash") << "txt_CashAccount" << "110000" << false;
        QTest::newRow("a detail account as equity") << "txt_EquityAccount" << "110001" << false;
        QTest::newRow("a heading as equity") << "txt_EquityAccount" << "300000" << true;
        QTest::newRow("a detail account as sales") << "txt_SaleAccount" << "120001" << true;
    }
    void accountsMustExistWithTheirNature()
    {
        QFETCH(QString, box);
        QFETCH(QString, number);
        QFETCH(bool, accepted);
        open();
        // Must exist before the press, so that a message raised by the save is answered and
        // counted.
        MessageAnswerer answers;
        retype(qPrintable(box), number);
        button("cmd_Apply")->click();
        // A refusal shows exactly one message, writes no row and leaves Apply enabled, because the
        // edit is still unsaved. An accepted account gives the reverse of all three.
        QCOMPARE(answers.count(), accepted ? 0 : 1);
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM AppConfig")).toInt(), accepted ? 1 : 0);
        QCOMPARE(button("cmd_Apply")->isEnabled(), !accepted);
    }

    // A number its column cannot keep is refused with its setting's name, before anything is
    // written; what fits is stored as typed on both engines.
    void numbersTheirColumnsHold_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");       // empty: stored
        QTest::addColumn<QString>("stored");
        QTest::newRow("margin, 18 digits") << "txt_LabReportTopMargin" << "123456789012345678"
                                           << "Report Top-Bottom Margin : 123456789012345678 is too large. "
                                              "Enter a whole number from -2147483647 to 2147483647." << "";
        // One more than the largest 32-bit integer, 2147483647, which is accepted in the next row.
        QTest::newRow("margin, above INTEGER") << "txt_LabReportBotttomMargin" << "2147483648"
                                               << "Report Top-Bottom Margin : 2147483648 is too large. "
                                                  "Enter a whole number from -2147483647 to 2147483647." << "";
        QTest::newRow("margin, largest") << "txt_LabReportTopMargin" << "2147483647" << "" << "2147483647";
        QTest::newRow("percent, 18 digits") << "txt_ServiceChargesPercent" << "123456789012345678"
                                            << "S.C Percent : 123456789012345678 is too large. Enter a number of at most 15 digits." << "";
        QTest::newRow("percent, 16 digits") << "txt_ServiceChargesPercent" << "1000000000000000"
                                            << "S.C Percent : 1000000000000000 is too large. Enter a number of at most 15 digits." << "";
        // Digits on both sides of the point count towards the limit: 11 before and 4 after make
        // 15, which is just allowed.
        QTest::newRow("percent, 15 digits") << "txt_ServiceChargesPercent" << "99999999999.9999" << "" << "99999999999.9999";
        QTest::newRow("percent, plain") << "txt_ServiceChargesPercent" << "12.5" << "" << "12.5";
        // Pasted text (the key filter lets none of these be typed) is refused, not read by its leading number.
        QTest::newRow("percent, pasted 1,5") << "txt_ServiceChargesPercent" << "=1,5"
                                             << "S.C Percent takes a number (digits and one decimal point)." << "";
        QTest::newRow("margin, pasted 5mm") << "txt_LabReportTopMargin" << "=5mm"
                                            << "Report Top-Bottom Margin takes a whole number (digits only)." << "";
    }
    void numbersTheirColumnsHold()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        open();
        MessageAnswerer answers;
        // A leading "=" marks a row to be pasted. It is removed here, so "=5mm" puts "5mm" into
        // the box through the clipboard, past the filter on typed keys.
        if (typed.startsWith(u'=')) {
            typed.remove(0, 1);
            QLineEdit *b = control(qPrintable(box));
            b->selectAll();
            QApplication::clipboard()->setText(typed);
            b->paste();
            // Signals the edit explicitly with the text the box now holds, so that the window
            // treats the paste as it would typing.
            Q_EMIT b->textEdited(b->text());
        } else {
            retype(qPrintable(box), typed);
        }
        // The box must hold the whole text before the press. This shows that the refusal comes
        // from the check on saving and not from a box that cut the number short.
        QCOMPARE(control(qPrintable(box))->text(), typed);
        button("cmd_Apply")->click();
        // Comparing the whole list covers both the wording and the number of messages; an accepted
        // value must give none.
        QCOMPARE(answers.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (!refusal.isEmpty()) {
            QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM AppConfig")).toInt(), 0);
            return;
        }
        // Dropping the four characters of "txt_" gives the column for the boxes used here, such as
        // LabReportTopMargin. It would not do for txt_CashAccount, whose column is Cash.
        const QString column = setting(box.mid(4)).column;
        // The query is written out because the fetched variable named stored hides the helper
        // function. Going through Decimal gives one text form to compare, whatever type the engine
        // returns the number in.
        QCOMPARE(Decimal::fromVariant(gConnection().scalar(QStringLiteral("SELECT %1 FROM AppConfig").arg(column))).toString(), stored);
    }

    // An apply writes only over the row as this desk read it: another desk's change since (the
    // first row written included) refuses it; a write of the same values is no change.
    void applyOverAnotherDesksChange_data()
    {
        QTest::addColumn<bool>("rowAtRead");
        QTest::addColumn<QString>("otherDesk");     // what another desk wrote since; empty: nothing
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing since") << true << "" << false;
        QTest::newRow("a posting account changed") << true << "UPDATE AppConfig SET SaleAccount = 120001" << true;
        QTest::newRow("a text changed") << true << "UPDATE AppConfig SET SMSHeader = 'Dear guest'" << true;
        // The row already has Cash at 110001, so this update leaves every value as it was read.
        // The comparison is of values, not of whether a write took place.
        QTest::newRow("same values written") << true << "UPDATE AppConfig SET Cash = 110001" << false;
        QTest::newRow("no row yet, none since") << false << "" << false;
        QTest::newRow("no row yet, one written since") << false << "INSERT INTO AppConfig (SaleAccount) VALUES (120001)" << true;
    }
    void applyOverAnotherDesksChange()
    {
        QFETCH(bool, rowAtRead);
        QFETCH(QString, otherDesk);
        QFETCH(bool, refused);
        if (rowAtRead) {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO AppConfig (SMSHeader, Cash) VALUES ('Hi', 110001)"));
        }
        // This is the row as this desk saw it. It must be read before the other desk writes,
        // because saveConfiguration compares the table with it.
        const Recordset read = admin::readConfiguration(gConnection());
        QList<QVariant> values;
        // Builds one value for each setting, in the order of configSettings(), since values are
        // matched to settings by position. BarCode carries this desk's change; the others repeat
        // what was read, or null when there was no row.
        for (const admin::SettingDef &s : admin::configSettings())
            values << (s.column == QLatin1String("BarCode") ? QVariant(QStringLiteral("ZZ"))
                                                            : read.isEmpty() ? QVariant() : read.value(0, s.column));
        if (!otherDesk.isEmpty())
            testdb::asFixture([&] { testdb::second()->exec(otherDesk); });
        bool changed = false;
        try {
            testdb::asPress([&] { return admin::saveConfiguration(gConnection(), values, read); });
        } catch (const db::RowChanged &e) {
            changed = true;
            QCOMPARE(e.message(), kChanged);
        }
        QCOMPARE(changed, refused);
        // One row is right in every case: the one read at the start, the one this save inserted,
        // or the one the other desk wrote first.
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM AppConfig")).toInt(), 1);
        QCOMPARE(stored("BarCode").toString(), refused ? QString() : QStringLiteral("ZZ"));
        // The other desk's account must survive the refused save, not just this desk's change be
        // absent.
        if (otherDesk.contains(QLatin1String("SaleAccount")))
            QCOMPARE(stored("SaleAccount").toInt(), 120001);
        // The refusal leaves by an exception, and the transaction must have been ended on that way
        // out too.
        QVERIFY(!gConnection().inTransaction());
    }

    // An account the window checked, deleted or given another nature on another desk before the
    // write: the write checks it again, refuses in the check's words and writes nothing.
    void accountsCheckedAgainInsideTheWrite_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<qint64>("account");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("message");     // after the setting's caption
        QTest::addColumn<bool>("atOnce");         // PostgreSQL: on a desk that commits while the write waits
        // Runs the same three changes twice: committed before the write starts, and still
        // uncommitted while it is under way.
        for (const bool atOnce : {false, true}) {
            const char *when = atOnce ? ", at once" : "";
            QTest::addRow("a posting account deleted%s", when)
                << "SaleAccount" << qint64(120001) << "DELETE FROM Accounts WHERE AccountNo = 120001"
                << " : There is no account 120001." << atOnce;
            QTest::addRow("a posting account made a heading%s", when)
                << "SaleAccount" << qint64(120001) << "UPDATE Accounts SET AccountNature = 'General' WHERE AccountNo = 120001"
                << " : The account 120001 is not a Detail account." << atOnce;
            QTest::addRow("a heading made a posting account%s", when)
                << "EquityAccount" << qint64(300000) << "UPDATE Accounts SET AccountNature = 'Detail' WHERE AccountNo = 300000"
                << " : The account 300000 is not a General account." << atOnce;
        }
    }
    void accountsCheckedAgainInsideTheWrite()
    {
        QFETCH(QString, column);
        QFETCH(qint64, account);
        QFETCH(QString, otherDesk);
        QFETCH(QString, message);
        QFETCH(bool, atOnce);
        if (atOnce && !testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        const Recordset read = admin::readConfiguration(gConnection());
        QList<QVariant> values;
        for (const admin::SettingDef &s : admin::configSettings())
            values << (s.column == column ? QVariant(account) : QVariant());
        // Index -1 means that no setting failed. The account is good at this point, so the later
        // refusal can only come from the check made inside the write.
        QCOMPARE(admin::checkAccounts(gConnection(), values).index, -1);
        const auto other = testdb::second();
        // Takes the connection as a parameter because the two branches below differ in who
        // supplies it: atOnce passes one in, the plain case uses gConnection().
        auto write = [&](db::Connection &desk) { testdb::asPress([&] { return admin::saveConfiguration(desk, values, read); }); };
        try {
            if (atOnce)     // the write reads the account while the change is not yet committed
                testdb::atOnce(*other, [&] { other->exec(otherDesk); }, write);
            else {
                testdb::asFixture([&] { other->exec(otherDesk); });
                write(gConnection());
            }
            // Reached only when the save did not throw, which would mean that it stored an account
            // changed since the first check.
            QFAIL("saved with an account that no longer passes its check");
        } catch (const admin::SettingRefused &e) {
            // The refusal carries the failed check: its message begins with the setting's caption,
            // and its index is the setting's place in configSettings().
            QCOMPARE(e.check.message, setting(column).caption.trimmed() + message);
            QCOMPARE(admin::configSettings().at(e.check.index).column, column);
        }
        QVERIFY(!gConnection().inTransaction());
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM AppConfig")).toInt(), 0);
    }

    // Desk B applies over desk A's new posting account: refused with the records' message, the
    // settings shown as they now are, and B's change made again then saves beside A's.
    void applyRefusedShowsTheRowAsItNowIs()
    {
        {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO AppConfig (SMSHeader, Cash) VALUES ('Hi', 110001)"));
        }
        // The window reads the row before the other desk's update below, so what it holds is out
        // of date by the time Apply is pressed.
        open();
        {
            const testdb::FixtureWrite fixture;
            testdb::second()->exec(QStringLiteral("UPDATE AppConfig SET SaleAccount = 120001"));
        }
        retype("txt_BarCode", QStringLiteral("ZZ"));
        MessageAnswerer answers;
        button("cmd_Apply")->click();
        QCOMPARE(answers.texts(), QStringList{kChanged});
        // A warning, not an error: nothing failed, the other desk saved first.
        QCOMPARE(answers.last().icon, ui::Icon::Warning);
        QCOMPARE(answers.last().title, ui::applicationTitle());
        QCOMPARE(stored("SaleAccount").toInt(), 120001);
        QVERIFY(stored("BarCode").isNull());
        // The refusal reloads the window: the other desk's account appears, and the "ZZ" typed
        // here is gone and has to be typed again.
        QCOMPARE(control("txt_SaleAccount")->text(), QStringLiteral("120001"));
        QCOMPARE(control("txt_BarCode")->text(), QString());
        retype("txt_BarCode", QStringLiteral("ZZ"));
        // Drops the first refusal, so that the check after the second press sees only new
        // messages. That press succeeds because the window now holds the row as it stands.
        answers.clear();
        button("cmd_Apply")->click();
        QVERIFY(answers.texts().isEmpty());
        QCOMPARE(stored("BarCode").toString(), QStringLiteral("ZZ"));
        QCOMPARE(stored("SaleAccount").toInt(), 120001);
    }

    // As the program runs (the engine read-only outside a press's write), Ok saves a configuration
    // naming an account in every account box: the check when pressed reads them without a hold.
    void okSavesEveryAccountBoxUnderTheProgramsGuard()
    {
        LoadConfiguration();
        open();
        MessageAnswerer answers;
        QStringList accounts;
        // Goes through the settings list, so a newly added account setting is covered without a
        // change here. Each box gets an account of the nature it asks for, and the pair is noted
        // as "column=number" for the comparison at the end.
        for (const admin::SettingDef &s : admin::configSettings())
            if (s.form == admin::SettingForm::Account) {
                const QString number = s.nature == QLatin1String("General") ? QStringLiteral("300000") : QStringLiteral("120001");
                retype(qPrintable(s.control), number);
                accounts << s.column + QLatin1Char('=') + number;
            }
        // Guards against a loop that matched few settings or none, in which case the comparison
        // below would pass without testing much.
        QVERIFY(accounts.size() >= 14);
        retype("txt_ServiceChargesPercent", QStringLiteral("10"));
        button("cmd_Ok")->click();
        // Joining the messages puts the text of any unexpected refusal into the failure report.
        QCOMPARE(answers.texts().join(QStringLiteral(" | ")), QString());
        QVERIFY(!w->isVisible());
        QStringList stored;
        // Rebuilds the same "column=number" texts from the database, taking the column from before
        // the "=". The leading :: reaches the helper function, which the local list of the same
        // name hides.
        for (const QString &a : std::as_const(accounts))
            stored << a.section(QLatin1Char('='), 0, 0) + QLatin1Char('=')
                          + QString::number(::stored(qPrintable(a.section(QLatin1Char('='), 0, 0))).toLongLong());
        QCOMPARE(stored, accounts);
        QCOMPARE(gServiceChargesPercent.toString(), QStringLiteral("10"));
    }

    void openedByItsMenuKeyUnderItsRights()
    {
        // The lookups by menu key below depend on the windows having been registered first.
        registerAdminWindows();
        QCOMPARE(shell::windowForMenuKey(QStringLiteral("mnuUtilApplications")), QStringLiteral("frm_ApplicationConfiguration"));
        QCOMPARE(shell::windowForMenuKey(QStringLiteral("mnuCompanyInfo")), QStringLiteral("frmCompanyInfo"));
        QCOMPARE(shell::windowForMenuKey(QStringLiteral("mnuSecurityEmployeeInfo")), QStringLiteral("frm_LoginInfo"));
        QVERIFY(shell::isWindowRegistered(QStringLiteral("frm_ApplicationConfiguration")));
        MessageAnswerer answers;
        // A local window that hides the member w and is never shown. The same object is refused
        // and then allowed, so the rights are taken as they stand at each grantOpen call.
        frm_ApplicationConfiguration w;
        testsupport::grantRights({{QStringLiteral("mnuUtilApplications"), QStringLiteral("NOTHING")}});
        QVERIFY(!shell::grantOpen(&w));
        testsupport::grantRights({{QStringLiteral("mnuUtilApplications"), QStringLiteral("ALLOWED EDIT")}});
        QVERIFY(shell::grantOpen(&w));
    }

    void numberBoxesAndBackupName()
    {
        open();
        QLineEdit *margin = control("txt_LabReportTopMargin");
        // A margin that was never set shows "0", so without clearing it the typed digits would
        // land beside that zero.
        margin->clear();
        QTest::keyClicks(margin, QStringLiteral("1.2.-, 3"));
        // The first point is kept; the second point, the minus, the comma and the space are
        // dropped, which leaves "1.23".
        QCOMPARE(margin->text(), QStringLiteral("1.23"));
        QLineEdit *alias = control("txt_BackupAlias");
        QTest::keyClicks(alias, QStringLiteral("Night/Copy 2026 long name"));
        // The slash is dropped and the name stops at 20 characters, here just after the space that
        // follows "long". That trailing space does not make the name invalid.
        QCOMPARE(alias->text(), QStringLiteral("NightCopy 2026 long "));
        QVERIFY(admin::isBackupName(alias->text()));
        QVERIFY(!admin::isBackupName(QStringLiteral("..\\x")));
    }
};

// Supplies the program's main function. The moc file has to be included after it because a class
// with Q_OBJECT is defined in this source file and not in a header.
MARLO_DB_TEST_MAIN(TestAppConfig)
#include "tst_appconfig.moc"

// The number boxes of every document window against text that passes the key filter (a paste by
// mouse or menu), on both engines: one table of window, box, pasted text and outcome, the
// message naming the box or the value stored exactly; and the clipboard keys refused.
#include "frm_AccOpening.h"
#include "frm_AccountTransferData.h"
#include "frm_CashReceiptVoucher.h"
#include "frm_CashSlip.h"
#include "frm_CheckIn.h"
#include "frm_CheckOut.h"
#include "frm_PurchaseInvoice.h"
#include "frm_RoomInfo.h"
#include "../trade/invoicefixture.h"
#include "../vouchers/voucherfixture.h"

#include "config.h"
#include "kelvosecurity.h"
#include "msganswer.h"
#include "openingbalances.h"
#include "testdb.h"
#include "windows.h"
#include "ui/numberbox.h"
#include "workarea.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using testsupport::kAllRights;

namespace {

// A window of the table: how it opens, how an entry is made ready around the box, the button that
// reads the box, and what it made of the box (the value stored, or taken into a line).
struct Target {
    std::function<QWidget *(testsupport::WorkArea &)> open;
    std::function<void(QWidget *)> ready;
    // Object name of the button. Where this is cmd_New, the same button has two roles: the first
    // click, in ready, starts the entry, and the second reads the boxes and stores it.
    const char *reads;
    // pastedText calls this before the paste and again after the click, so it must only look and
    // change nothing in the window or the database.
    std::function<QString(QWidget *)> result;
};

template <class T = QLineEdit> T *field(QWidget *w, const char *name) { return testsupport::findControl<T>(w, QString::fromLatin1(name)); }
void click(QWidget *w, const char *name) { field<QPushButton>(w, name)->click(); }
void choose(QWidget *w, const char *name, const QVariant &data)
{
    auto *list = field<QComboBox>(w, name);
    // findData gives -1 for a value the list does not hold, and index -1 clears the choice. A
    // wrong key therefore shows up as a window with nothing chosen, not as an error here.
    list->setCurrentIndex(list->findData(data));
}
// Reads one column of the voucher with the highest VoucherID among those whose number starts with
// the prefix, for example CS-. The text "(none)" stands for no such voucher, so a refused first
// entry compares equal before and after.
QString newest(const char *column, const char *prefix)
{
    // A bound parameter cannot stand for a column name, so the column goes into the text through
    // arg(), and the prefix is bound as a value.
    const Recordset r = gConnection().query(QStringLiteral("SELECT %1 FROM Voucher WHERE VoucherNo LIKE ? ORDER BY VoucherID DESC")
                                                .arg(QString::fromLatin1(column)),
                                            {QString::fromLatin1(prefix) + QStringLiteral("-%")});
    return r.isEmpty() ? QStringLiteral("(none)") : r.decimal(0, QString::fromLatin1(column)).toString();
}
template <class W> QWidget *child(testsupport::WorkArea &work) { return work.openNew<W>(); }
// Opens the window without a parent, outside the work area. The caller has to delete it, and it
// gets its rights directly, before it is shown.
template <class W> QWidget *alone(testsupport::WorkArea &)
{
    auto *w = new W;
    testsupport::handRights(*w, QStringLiteral("ALLOWED, EDIT"));
    w->show();
    return w;
}

// Puts `text` on the clipboard and pastes it as the box's menu would: over the whole of `before`
// when the box held it (selected), else into the empty box.
void paste(QLineEdit *box, const QString &before, const QString &text)
{
    box->setText(before);
    // setText leaves the caret at the end with nothing selected. Without this call, pasting 750
    // over 500 would give 500750. On an empty box it selects nothing.
    box->selectAll();
    QApplication::clipboard()->setText(text);
    // QLineEdit::paste inserts the text without a key event, so a filter on key presses never sees
    // it. That is the way in which unchecked text reaches the box.
    box->paste();
}

// The order matters: pastedText_data uses the values from AdvanceSlip to RoomRecord as indexes
// into its array of names. Transfer is last and has no name there, so a new window needs an entry
// in that array at the same place.
enum Window { AdvanceSlip, CheckIn, CheckOut, PurchaseLine, PurchaseTotals, PurchaseCash, ReceiptVoucher, OpeningBalance, RoomRecord, Transfer };

// A purchase invoice of one line, ready to save.
void purchaseOfOneLine(QWidget *w)
{
    click(w, "cmd_New");
    // Typed key by key, because setText does not emit textEdited, which a window may need to look
    // up the code.
    QTest::keyClicks(field(w, "txt_ItemCode"), QStringLiteral("7"));
    field(w, "txt_Qty")->setText(QStringLiteral("1"));
    // With a quantity of 1 this makes a line of 999999999999, more than the largest discount or
    // cash amount pasted afterwards, 123456789012. It is pasted because it is longer than the ten
    // characters that typing allows in an amount box.
    paste(field(w, "txt_Rate"), QString(), QStringLiteral("999999999999"));
    click(w, "cmd_AddEntry");
    choose(w, "dbc_Account", invoicefx::kSupplier);
}

const QMap<Window, Target> &targets()
{
    // Built once, on the first call, and kept for the whole run. The entries hold functions, not
    // results, so the lookups in them run when a data row calls them, against the database that
    // init has just made for that row.
    static const QMap<Window, Target> t{
        {AdvanceSlip, {child<frm_CashSlip>,
                       [](QWidget *w) {
                           click(w, "cmd_New");
                           field(w, "txt_CVNo")->setText(QStringLiteral("3"));
                           click(w, "cmd_GOC");
                           choose(w, "dbc_RType", 1);
                       },
                       "cmd_New", [](QWidget *) { return newest("Amount", "CS"); }}},
        {CheckIn, {child<frm_CheckIn>,
                   [](QWidget *w) {
                       click(w, "cmd_New");
                       // The other boxes get plausible values so that the first message, the one
                       // pastedText compares, can be about the rent and not about an empty box.
                       field(w, "txt_NIC")->setText(QStringLiteral("35202-7777777-7"));
                       field(w, "txt_GuestName")->setText(QStringLiteral("Hamid"));
                       field(w, "txt_FatherName")->setText(QStringLiteral("Rashid"));
                       field(w, "txt_CellNo")->setText(QStringLiteral("03005550002"));
                       field(w, "txt_Address")->setText(QStringLiteral("Street 9"));
                       // The room is the one init adds; its RoomID is looked up by name instead of
                       // being assumed.
                       choose(w, "dbc_Room", gConnection().scalar(QStringLiteral("SELECT RoomID FROM Room WHERE RoomName = '102'")));
                   },
                   "cmd_New", [](QWidget *) { return newest("RoomRent", "CI"); }}},
        {CheckOut, {child<frm_CheckOut>,
                    [](QWidget *w) {
                        click(w, "cmd_New");
                        field(w, "txt_CVNo")->setText(QStringLiteral("3"));
                        click(w, "cmd_GOC");
                    },
                    "cmd_New", [](QWidget *) { return newest("MiscCharges", "CO"); }}},
        {PurchaseLine, {child<frm_PurchaseInvoice>,
                        [](QWidget *w) {
                            // No supplier is chosen, unlike in purchaseOfOneLine: this entry is
                            // about adding the line, and the invoice itself is not saved.
                            click(w, "cmd_New");
                            QTest::keyClicks(field(w, "txt_ItemCode"), QStringLiteral("7"));
                            field(w, "txt_Qty")->setText(QStringLiteral("1"));
                        },
                        "cmd_AddEntry",
                        [](QWidget *w) {
                            const DocumentLines *l = static_cast<DocumentWindow *>(w)->lines();
                            // Exactly one line is asked for, so an entry added twice reads as
                            // "(none)" and fails too.
                            return l->rowCount() == 1 ? Decimal::leading(l->value(0, 4).toString()).toString() : QStringLiteral("(none)");
                        }}},
        {PurchaseTotals, {child<frm_PurchaseInvoice>, purchaseOfOneLine, "cmd_New", [](QWidget *) { return newest("Discount", "PI"); }}},
        {PurchaseCash, {child<frm_PurchaseInvoice>, purchaseOfOneLine, "cmd_New", [](QWidget *) { return newest("Cash", "PI"); }}},
        {ReceiptVoucher, {child<frm_CashReceiptVoucher>,
                          [](QWidget *w) {
                              click(w, "cmd_New");
                              QTest::keyClicks(field(w, "txt_AccountNo"), QStringLiteral("110002"));
                          },
                          "cmd_AddEntry",
                          [](QWidget *w) {
                              // The voucher is not saved either: the amount is read from column 3
                              // of the line that cmd_AddEntry has taken.
                              const DocumentLines *l = static_cast<DocumentWindow *>(w)->lines();
                              return l->rowCount() == 1 ? l->value(0, 3).toString() : QStringLiteral("(none)");
                          }}},
        {OpeningBalance, {alone<frm_AccOpening>,
                          [](QWidget *w) { QTest::keyClicks(field(w, "txt_AccountNo"), QStringLiteral("110002")); },
                          "Cmd_Update", [](QWidget *) { return opening::storedOpening(gSessionID, 110002).toString(); }}},
        {RoomRecord, {child<frm_RoomInfo>,
                [](QWidget *w) {
                    click(w, "cmd_New");
                    field(w, "txt_Title")->setText(QStringLiteral("Room 9"));
                },
                "cmd_New",
                [](QWidget *) {
                    // A room is no voucher, so newest() does not serve here; the row is found by
                    // the title typed in ready.
                    const Recordset r = gConnection().query(QStringLiteral("SELECT Rent FROM Room WHERE RoomName = 'Room 9'"));
                    return r.isEmpty() ? QStringLiteral("(none)") : r.decimal(0, QStringLiteral("Rent")).toString();
                }}},
        {Transfer, {alone<frm_AccountTransferData>, [](QWidget *) {}, "cmd_Transfer",
                    [](QWidget *w) { return QString::number(field<QComboBox>(w, "dbc_AccountTitle")->currentData().toLongLong()); }}},
    };
    return t;
}

} // namespace

// Lets QTest carry the enum in a data column and fetch it again. The macro specialises a Qt
// template and has to stand at global scope, so it comes after the unnamed namespace.
Q_DECLARE_METATYPE(Window)

class TestNumberBoxes : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::WorkArea> m_work;
    // Serves as the main form for KelvoSecurity. As a member it outlives the windows of each row,
    // and cleanup withdraws the pointer again.
    QWidget m_mainWindow;

private slots:
    void init()
    {
        db::Connection &c = testdb::fresh();
        invoicefx::data(c);
        gCompanyName = QStringLiteral("Marlo Grand Hotel");
        voucherfx::accounts();
        checkinfx::room(c, QStringLiteral("102"), QStringLiteral("2750"));
        testdb::asFixture([&] { return opening::ensureSessionRows(gSessionID); });
        gRoomIncomeAccount = invoicefx::kSale;
        gMiscIncomeAccount = invoicefx::kSaleExpense;
        // These switches are globals that outlive a row, so they are set here each time and no row
        // depends on what ran before it.
        gAddEachDetailEntryInAccountVouchers = false;
        gAllowDuplicateInAccountsVouchers = false;
        KelvoSecurity::instance().setMainForm(&m_mainWindow);
        // Rights by menu name for the windows opened inside the work area. The opening balance and
        // the transfer are missing from the list because alone() hands them their rights directly.
        testsupport::grantRights({{"mnuAdvances", kAllRights}, {"mnuCheckIn", kAllRights}, {"mnuCheckOut", kAllRights},
                                  {"mnuPurchaseInvoice", kAllRights}, {"mnuAccCRV", kAllRights}, {"mnuRoomInfo", kAllRights}});
        m_work = std::make_unique<testsupport::WorkArea>();
        QVERIFY(m_work->isActive());
    }
    void cleanup()
    {
        // The work area goes first, while the main form is still set, so that its windows do not
        // close against a null form.
        m_work.reset();
        KelvoSecurity::instance().setMainForm(nullptr);
    }

    void pastedText_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        // The message refusing it, or "=" and the value the window stored or took.
        QTest::addColumn<QString>("outcome");

        const QString number = QStringLiteral(" takes a number (digits and one decimal point).");
        const QString whole = QStringLiteral(" takes a whole number (digits only).");
        const QString negative = QStringLiteral(" cannot be negative.");
        // The caption is the name with which the message must begin, and negatives tells whether
        // -100 is a value to keep or one to refuse.
        struct Box { Window window; const char *name; QString caption; bool negatives; };
        const QList<Box> boxes{
            {AdvanceSlip, "txt_Amount", "Amount", false},
            {CheckIn, "txt_RoomRent", "Room Rent", false},
            {CheckOut, "txt_MiscCharges", "Misc Charges", false},
            {PurchaseLine, "txt_Rate", "Rate", false},
            {PurchaseTotals, "txt_Discount", "Discount", false},
            {PurchaseCash, "txt_CashPaid", "Cash Paid", false},
            {ReceiptVoucher, "txt_Amount", "Amount", false},
            {OpeningBalance, "txt_Balance", "Opening Balance", true},
            {RoomRecord, "txt_Rent", "Room Rent", false},
        };
        // Nine boxes times five texts give 45 rows; the nine written out below bring the table to
        // 54.
        for (const Box &b : boxes) {
            static const char *const windows[] = {"advance slip", "check-in", "check-out", "purchase line", "purchase totals",
                                                  "purchase cash", "receipt voucher", "opening balance", "room"};
            const QString tag = QString::fromLatin1(windows[b.window]) + u' ' + b.caption + u' ';
            QTest::newRow(qPrintable(tag + "1,500")) << b.window << b.name << "" << "1,500" << b.caption + number;
            // The same text has two outcomes: the opening balance stores -100, the other boxes
            // answer with their caption and the text for negatives.
            QTest::newRow(qPrintable(tag + "-100")) << b.window << b.name << "" << "-100"
                                                    << (b.negatives ? QStringLiteral("=-100") : b.caption + negative);
            QTest::newRow(qPrintable(tag + "abc")) << b.window << b.name << "" << "abc" << b.caption + number;
            // Twelve digits exceed both a 32-bit integer (2147483647) and the ten characters that
            // can be typed into an amount, so a value cut or overflowed on the way would not come
            // back equal.
            QTest::newRow(qPrintable(tag + "12 digits")) << b.window << b.name << "" << "123456789012" << "=123456789012";
            // The one general case with text already in the box: 750 must replace the selected
            // 500, not join it.
            QTest::newRow(qPrintable(tag + "over a selection")) << b.window << b.name << "500" << "750" << "=750";
        }
        // The bill keeps cents: the slip's amount and the check-out's charges take two decimals.
        QTest::newRow("advance slip Amount in cents") << AdvanceSlip << "txt_Amount" << "" << "100.12" << "=100.12";
        // One decimal more than the row above. The amount is refused with a message, not rounded
        // to 100.12 or 100.13.
        QTest::newRow("advance slip Amount of a third decimal") << AdvanceSlip << "txt_Amount" << "" << "100.125"
                                                                << "Amount takes at most 2 decimals.";
        QTest::newRow("check-out Misc Charges of a third decimal") << CheckOut << "txt_MiscCharges" << "" << "0.125"
                                                                   << "Misc Charges takes at most 2 decimals.";
        // A minus only in front: the opening balance refuses "12-" (not read as 12).
        QTest::newRow("opening balance 12-") << OpeningBalance << "txt_Balance" << "" << "12-" << "Opening Balance" + number;
        // The account number of the transfer: a whole number; one that names no account chooses none.
        QTest::newRow("transfer 1,500") << Transfer << "txt_AccountNo" << "" << "1,500" << "A/c No From" + whole;
        QTest::newRow("transfer -100") << Transfer << "txt_AccountNo" << "" << "-100" << "A/c No From" + negative;
        QTest::newRow("transfer abc") << Transfer << "txt_AccountNo" << "" << "abc" << "A/c No From" + whole;
        // No account has this number, so the title list has no current entry; its empty data
        // converts to 0. The number itself is well formed, hence no message about the box.
        QTest::newRow("transfer 12 digits") << Transfer << "txt_AccountNo" << "" << "123456789012" << "=0";
        QTest::newRow("transfer over a selection") << Transfer << "txt_AccountNo" << "500" << "110002" << "=110002";
    }
    void pastedText()
    {
        QFETCH(Window, window);
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, outcome);
        // On a const QMap the operator returns a copy; binding it to a const reference keeps that
        // copy alive to the end of the function.
        const Target &t = targets()[window];
        QWidget *w = t.open(*m_work);
        // A window with a parent belongs to the work area and is deleted with it. One without a
        // parent, from alone(), has no other owner, so it is deleted here; taking both would
        // delete the first kind twice.
        std::unique_ptr<QWidget> owned(w->parentWidget() ? nullptr : w);
        // A window of its own reads its lists afresh when it becomes active: let that happen first.
        if (owned)
            QVERIFY(QTest::qWaitForWindowActive(w));
        MessageAnswerer answers;
        answers.push(QMessageBox::No);      // no transfer is run
        t.ready(w);
        // The preparation itself must pass without a message, otherwise texts().value(0) further
        // down would be a message about something else. Joining the texts makes a failure print
        // them.
        QCOMPARE(answers.texts().join(" | "), QString());
        QLineEdit *b = field(w, box.toLatin1().constData());
        // Taken after ready and before the paste, as the yardstick for a refusal: whatever this
        // was, it must be the same after the click.
        const QString untouched = t.result(w);

        // The clipboard keys do nothing in a number box.
        b->setText(before);
        b->setFocus();
        // The clipboard holds the row's text before the two shortcuts are sent, so a shortcut that
        // worked would change the box and be noticed.
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(b, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(b->text(), before);

        paste(b, before, pasted);
        QCOMPARE(b->text(), pasted);        // whole: a paste is not cut by the typing limit
        // The result for this window is the account chosen in the title list, so the list has to
        // be up to date before the button is clicked.
        if (window == Transfer)             // the title list follows the number, as typing does
            Q_EMIT b->textEdited(b->text());
        click(w, t.reads);
        if (outcome.startsWith(u'=')) {
            // The box's own check has to agree with the outcome: a value the window accepts leaves
            // no problem reported for the box.
            QCOMPARE(ui::numberBoxProblem(b), ui::NumberProblem::None);
            const QString got = t.result(w);
            QVERIFY2(got == outcome.mid(1), qPrintable(got + QStringLiteral(" after: ") + answers.texts().join(" | ")));
        } else {
            // value(0) gives an empty string when no message came, so a missing refusal fails the
            // comparison instead of reading past the end of the list.
            QCOMPARE(answers.texts().value(0), outcome);
            QCOMPARE(t.result(w), untouched);   // nothing stored or taken
        }
    }

    // Typing is judged on the text as it will be after the key: the selection replaced, the key at
    // the caret. The voucher amount takes two decimals and 10 typed characters; the opening
    // balance takes a minus in front.
    void typingJudgesTheTextAfterTheKey_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectFrom");     // -1: no selection
        // With a selection this is its end, otherwise the place where typing starts. For 50.25,
        // the pair 2 and 5 selects the point and both decimals, so typing .5 leaves 50.5.
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        const Window v = ReceiptVoucher, o = OpeningBalance;
        QTest::newRow("over the selected amount") << v << "50.25" << 0 << 5 << "75" << "75";
        QTest::newRow("before the point") << v << "50.25" << -1 << 0 << "1" << "150.25";
        QTest::newRow("a third decimal") << v << "50.25" << -1 << 5 << "1" << "50.25";
        QTest::newRow("over the decimals") << v << "50.25" << 3 << 5 << "75" << "50.75";
        // The keys are judged one at a time: 1, the point, 2 and 3 go in, and the 4 is dropped
        // because it would be a third decimal.
        QTest::newRow("typed") << v << "" << -1 << 0 << "1.234" << "1.23";
        // Eleven digits are typed and the last is dropped. In the next row the box is just as
        // full, but the selection is counted as gone, so the 5 goes in.
        QTest::newRow("typing limit") << v << "" << -1 << 0 << "12345678901" << "1234567890";
        QTest::newRow("typing limit over a selection") << v << "1234567890" << 0 << 10 << "5" << "5";
        // The control character is a marker and is not typed: the test sends Ctrl+V instead, with
        // 99 on the clipboard.
        QTest::newRow("clipboard keys") << v << "50" << -1 << 2 << "\x16" << "50";
        // A point typed over a selection: judged on the text it leaves, not on the old text with
        // the point added at its end (that has two points, and the point was dropped).
        QTest::newRow("a point over the selected amount") << v << "50.25" << 0 << 5 << ".75" << ".75";
        QTest::newRow("a point over the selected decimals") << v << "50.25" << 2 << 5 << ".5" << "50.5";
        QTest::newRow("a second point") << v << "50.25" << -1 << 2 << "." << "50.25";
        // The position counts, not just the point: after two digits it leaves two decimals, which
        // is the limit for this box.
        QTest::newRow("a point before the decimals") << v << "5025" << -1 << 2 << "." << "50.25";
        QTest::newRow("a point first") << v << "" << -1 << 0 << ".5" << ".5";
        // A letter is refused wherever it goes, also where it would read as an exponent.
        QTest::newRow("an e between digits") << v << "15" << -1 << 1 << "e" << "15";
        // Left in, the E would make 1E5, which a floating-point parser reads as 100000.
        QTest::newRow("an E between digits") << v << "15" << -1 << 1 << "E" << "15";
        QTest::newRow("opening: a point over the selected balance") << o << "50.25" << 0 << 5 << ".75" << ".75";
        QTest::newRow("opening: a point over the selected decimals") << o << "50.25" << 2 << 5 << ".5" << "50.5";
        QTest::newRow("opening: a minus in front") << o << "12" << -1 << 0 << "-" << "-12";
        // Two keys, so after the first one the box holds a lone minus. That is not yet a number,
        // but typing has to allow it or no negative value could be entered.
        QTest::newRow("opening: a minus over the selected balance") << o << "12" << 0 << 2 << "-.5" << "-.5";
        QTest::newRow("opening: a minus at the end") << o << "12" << -1 << 2 << "-" << "12";
        QTest::newRow("opening: an e between digits") << o << "15" << -1 << 1 << "e" << "15";
        // The caret is in front, where a minus is otherwise welcome, but the text after the key
        // would be --12.
        QTest::newRow("opening: a second minus") << o << "-12" << -1 << 0 << "-" << "-12";
    }
    void typingJudgesTheTextAfterTheKey()
    {
        QFETCH(Window, window);
        QFETCH(QString, before);
        QFETCH(int, selectFrom);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QWidget *w = targets()[window].open(*m_work);
        // Of the two windows used here, the opening balance has no parent and is deleted by this
        // pointer; the voucher stays with the work area.
        std::unique_ptr<QWidget> owned(w->parentWidget() ? nullptr : w);
        if (owned)
            QVERIFY(QTest::qWaitForWindowActive(w));
        targets()[window].ready(w);
        QLineEdit *b = field(w, window == OpeningBalance ? "txt_Balance" : "txt_Amount");
        b->setFocus();
        QTRY_VERIFY(b->hasFocus());
        // Pending events run before the text and selection are set. A selection made late by the
        // focus handling would otherwise replace the one the row asks for, and typing would
        // overwrite the whole text.
        QApplication::processEvents();      // the balance box selects its text when it gets the focus
        b->setText(before);
        // setSelection takes a start and a length, so the end given in caret is turned into a
        // length: 2 and 5 become three characters from position 2.
        if (selectFrom >= 0)
            b->setSelection(selectFrom, caret - selectFrom);
        else
            b->setCursorPosition(caret);
        if (typed == QLatin1String("\x16")) {
            QApplication::clipboard()->setText(QStringLiteral("99"));
            QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(b, typed);
        }
        QTEST(b->text(), "after");
        // What the program writes is never cut by the typing limit.
        b->setText(QStringLiteral("123456789012.25"));
        // Fifteen characters. QLineEdit's own maxLength would shorten text given to setText as
        // well, so the limit of ten has to act on typed keys alone.
        QCOMPARE(b->text(), QStringLiteral("123456789012.25"));
    }

    // Values the program computes are shown whole and posted as computed: a purchase line of
    // 1.5 x 1234567.1 is 1851850.65, and totals of ten and more characters are not cut.
    void computedValuesAreNotCut()
    {
        // Uses the table just to open the window. Its ready step is left out because this test
        // types its own lines, and the window belongs to the work area.
        QWidget *w = targets()[PurchaseLine].open(*m_work);
        MessageAnswerer answers;
        click(w, "cmd_New");
        choose(w, "dbc_Account", invoicefx::kSupplier);
        // Types one line as a user would, so that the window works out the amount itself. Quantity
        // and rate are cleared first, because typed keys are inserted into whatever the box
        // already holds.
        auto enter = [&](const char *code, const char *qty, const char *rate) {
            QTest::keyClicks(field(w, "txt_ItemCode"), QString::fromLatin1(code));
            field(w, "txt_Qty")->clear();
            QTest::keyClicks(field(w, "txt_Qty"), QString::fromLatin1(qty));
            field(w, "txt_Rate")->clear();
            QTest::keyClicks(field(w, "txt_Rate"), QString::fromLatin1(rate));
        };
        enter("7", "1.5", "1234567.1");
        QCOMPARE(field(w, "txt_Amount")->text(), QStringLiteral("1851850.65"));
        click(w, "cmd_AddEntry");
        enter("12", "0.5", "2000000.5");
        QCOMPARE(field(w, "txt_Amount")->text(), QStringLiteral("1000000.25"));
        click(w, "cmd_AddEntry");
        // 1851850.65 + 1000000.25 = 2851850.90, shown without the closing zero. The discount of
        // 0.25 then leaves 2851850.65, a text of ten characters.
        QCOMPARE(field(w, "txt_TotalAmount")->text(), QStringLiteral("2851850.9"));
        QTest::keyClicks(field(w, "txt_Discount"), QStringLiteral("0.25"));
        QCOMPARE(field(w, "txt_NetAmount")->text(), QStringLiteral("2851850.65"));
        QTest::keyClicks(field(w, "txt_CashPaid"), QStringLiteral("1000000.2"));
        // The second click on cmd_New stores the invoice; the checks below read it back from the
        // database, not from the boxes.
        click(w, "cmd_New");
        QCOMPARE(answers.texts().join(" | "), QString());
        QCOMPARE(newest("NetAmount", "PI"), QStringLiteral("2851850.65"));
        QCOMPARE(newest("Cash", "PI"), QStringLiteral("1000000.2"));
        // The condition on ItemID keeps the item lines and leaves out details without an item.
        // Ordering by VoucherDetailID gives the lines in the order they were stored, which the
        // list below expects.
        const Recordset l = gConnection().query(QStringLiteral("SELECT d.Amount FROM VoucherDetails d JOIN Voucher v ON v.VoucherID = "
                                                               "d.VoucherID WHERE v.VoucherNo LIKE 'PI-%' AND d.ItemID IS NOT NULL "
                                                               "ORDER BY d.VoucherDetailID"));
        QStringList lines;
        for (int r = 0; r < l.rowCount(); ++r)
            lines << l.decimal(r, QStringLiteral("Amount")).toString();
        QCOMPARE(lines, (QStringList{"1851850.65", "1000000.25"}));
    }
};

MARLO_DB_TEST_MAIN(TestNumberBoxes)
#include "tst_numberboxes.moc"

// The voucher rules without a window, on both engines: accounts a line may use, amounts, the
// checks of a line and of a voucher, postings, update through the store, the lines of a stored
// voucher, the voucher search and the rows of the prints.
#include "voucherfixture.h"
#include "accounttransfer.h"

#include "cls_marlo.h"
#include "documentrules.h"
#include "report.h"
#include "testdb.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

using vouchers::Kind;

// Registers the enum with Qt's metatype system, so that the data tables can hold it in a column
// and QFETCH can read it back out of a QVariant.
Q_DECLARE_METATYPE(vouchers::Kind)

class TestVoucherRules : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;
    const QDate day = QDate(2024, 5, 20);
    // Qt Test runs init() before each data row, not once per test function, so the function that
    // last got a database has to be remembered between rows.
    QString m_lastFunction;

    // As the window's Save or Update writes it, under its gate's pass.
    static void saveOrUpdate(docs::DocumentStore &store, bool update, qint64 id, const docs::Document &d)
    {
        // The pass is held by scope: it must be alive while the store writes, and it ends when
        // this helper returns or throws, so it covers one save or one update and nothing after it.
        const db::WritePass press;
        if (update)
            store.update(id, d);
        else
            store.save(d);
    }

private slots:
    // Gives each case a new database with the test accounts, so a voucher saved by one row can't
    // change the numbers or counts another row expects. Rows of a function listed below keep the
    // database of the row before. A function that writes, or that changes gCash, must stay off
    // that list.
    void init()
    {
        // Cases that only read share their function's database; rules without one need none.
        static const QStringList readOnly{"lineAccount", "amounts", "validateLine", "validateEntry"};
        // currentTestFunction() gives the name without the row's tag, so the rows of one function
        // compare equal here.
        const QString function = QString::fromLatin1(QTest::currentTestFunction());
        if (c && readOnly.contains(function) && function == m_lastFunction)
            return;
        m_lastFunction = function;
        // The pointer is taken again from each new database, so code that keeps the old connection
        // across a call to fresh() would not see the new one. The test bodies go through this
        // member for that reason.
        c = &testdb::fresh();
        voucherfx::accounts();
    }

    // Each row pairs the text typed for an account with the number accepted, where 0 means
    // refused. The text is read as a number after its blanks are dropped, so "0110002" and "
    // 110003 " both find their account. An account that exists is still refused when it is the
    // cash account, is discontinued or is a general one.
    void lineAccount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("account");
        QTest::newRow("detail") << "110002" << qint64(110002);
        QTest::newRow("leading zero") << "0110002" << qint64(110002);
        QTest::newRow("blanks") << " 110003 " << qint64(110003);
        QTest::newRow("cash") << "110001" << qint64(0);
        QTest::newRow("discontinued") << "110005" << qint64(0);
        QTest::newRow("general") << "110010" << qint64(0);
        QTest::newRow("unknown") << "999999" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("not a number") << "11a" << qint64(0);
    }
    void lineAccount()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, account);
        QCOMPARE(vouchers::lineAccount(*c, typed, gCash), account);
    }

    // The rows pin two separate answers for one text: what readAmount() makes of it as a finished
    // amount, and whether withinTwoDecimals() lets it stand while it is typed. They differ on
    // purpose: "0" is no amount to save, yet it has to be typeable, since "0.12" starts with it.
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("typeable");
        QTest::newRow("whole") << "1200" << int(vouchers::AmountText::Valid) << "1200" << true;
        QTest::newRow("leading zero") << "0100.50" << int(vouchers::AmountText::Valid) << "100.5" << true;
        QTest::newRow("two decimals") << "0.12" << int(vouchers::AmountText::Valid) << "0.12" << true;
        // The one row both functions turn down: a third decimal place is neither accepted as an
        // amount nor allowed in the field.
        QTest::newRow("third decimal") << "0.125" << int(vouchers::AmountText::TooManyDecimals) << "" << false;
        QTest::newRow("zero") << "0" << int(vouchers::AmountText::NotAbove0) << "" << true;
        QTest::newRow("empty") << "" << int(vouchers::AmountText::NotAbove0) << "" << true;
        QTest::newRow("negative") << "-5" << int(vouchers::AmountText::NotAbove0) << "" << true;
        // Exponent notation isn't read as 1000. It has no third decimal, so typing it isn't
        // stopped, but the finished text counts as not above zero.
        QTest::newRow("exponent") << "1e3" << int(vouchers::AmountText::NotAbove0) << "" << true;
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(int, outcome);
        QFETCH(QString, value);
        QFETCH(bool, typeable);
        Decimal d;
        QCOMPARE(int(vouchers::readAmount(text, &d)), outcome);
        // The decimal is compared only for a valid amount; the rows with another outcome leave the
        // value column empty. The comparison is on the normalized text, so "0100.50" must come
        // back as "100.5".
        if (outcome == int(vouchers::AmountText::Valid))
            QCOMPARE(d.toString(), value);
        QCOMPARE(vouchers::withinTwoDecimals(text), typeable);
    }

    // The check column is the number of the rule that failed: 0 none, 1 account, 2 amount, 3 side,
    // 4 duplicate. Cash and journal vouchers share the rules but not the wording: the journal's
    // messages for a missing account or amount end in dots, the cash ones don't. These texts are
    // compared exactly, so a change of punctuation fails here.
    void validateLine_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("account");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("side");
        QTest::addColumn<bool>("allowDuplicates");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("clearAmount");
        // The icons are held as int because the column is int; the short names keep the rows below
        // readable.
        const int info = int(vouchers::Icon::Information), critical = int(vouchers::Icon::Critical), none = int(vouchers::Icon::None);
        // The grid already holds a line on 110002.
        QTest::newRow("cash ok") << Kind::Receipt << qint64(110003) << "300" << "" << false << 0 << "" << 0 << "" << false;
        QTest::newRow("cash no account") << Kind::Receipt << qint64(0) << "300" << "" << false << 1 << "Account Title is Missing"
                                         << critical << "dbc_AccountTitle" << false;
        QTest::newRow("cash zero") << Kind::Payment << qint64(110003) << "0" << "" << false << 2 << "Account Amount is Missing"
                                   << info << "txt_Amount" << false;
        QTest::newRow("cash empty amount") << Kind::Receipt << qint64(110003) << "" << "" << false << 2
                                           << "Account Amount is Missing" << info << "txt_Amount" << false;
        // Too many decimals fails under the same check number as a missing amount, 2, and is told
        // apart by its message alone. Pasted text can reach the check without having been stopped
        // key by key.
        QTest::newRow("cash pasted 0.125") << Kind::Receipt << qint64(110003) << "0.125" << "" << false << 2
                                           << "Amount can't have more than 2 Decimals..." << info << "txt_Amount" << false;
        QTest::newRow("cash duplicate") << Kind::Receipt << qint64(110002) << "300" << "" << false << 4
                                        << "This Account Name Transiction has Been Already Entered..." << info << "dbc_AccountTitle"
                                        << false;
        // The same line as the row above, accepted because duplicates are allowed: the setting
        // switches off check 4.
        QTest::newRow("cash duplicate allowed") << Kind::Receipt << qint64(110002) << "300" << "" << true << 0 << "" << 0 << ""
                                                << false;
        QTest::newRow("journal ok") << Kind::Journal << qint64(110003) << "300" << "Cr" << false << 0 << "" << 0 << "" << false;
        QTest::newRow("journal no account") << Kind::Journal << qint64(0) << "300" << "Dr" << false << 1
                                            << "Account Title is Missing..." << critical << "dbc_AccountTitle" << false;
        // The journal asks for the amount to be cleared as well as focused; the cash row with the
        // same zero leaves the text in place.
        QTest::newRow("journal zero") << Kind::Journal << qint64(110003) << "0" << "Dr" << false << 2
                                      << "Account Amount is Missing..." << info << "txt_Amount" << true;
        // A missing side is a failure for the journal only: the accepted cash row above also has
        // an empty side, since a cash voucher's kind decides it.
        QTest::newRow("journal no side") << Kind::Journal << qint64(110003) << "10" << "" << false << 3
                                         << "Dr or Cr Amount Choice is Missing" << none << "Cbo_DrorCr" << false;
        // Duplicates are found by account alone. The grid holds 110002 on Dr and this line is on
        // Cr, and it is refused all the same.
        QTest::newRow("journal duplicate other side") << Kind::Journal << qint64(110002) << "10" << "Cr" << false << 4
                                                      << "This Account Name Transiction has Been Already Entered..." << info
                                                      << "dbc_AccountTitle" << false;
    }
    void validateLine()
    {
        QFETCH(Kind, kind);
        QFETCH(qint64, account);
        QFETCH(QString, amount);
        QFETCH(QString, side);
        QFETCH(bool, allowDuplicates);
        QFETCH(int, check);
        const QList<vouchers::Line> lines{voucherfx::line(110002, QStringLiteral("1200"), QStringLiteral("Dr"))};
        const vouchers::Failure f = vouchers::ValidateLine(kind, {account, amount, side}, lines, allowDuplicates);
        QCOMPARE(f.check, check);
        // An accepted line has nothing more to compare; the remaining columns of those rows are
        // only fillers.
        if (check == 0)
            return;
        // QTEST compares with the row's column of that name, so these columns need no QFETCH of
        // their own.
        QTEST(f.message, "message");
        QTEST(int(f.icon), "icon");
        QTEST(f.focus, "focus");
        QTEST(f.clearFocus, "clearAmount");
        QVERIFY(f.title.isEmpty());
    }

    // Several rows break more than one rule at once, which fixes the order of the checks. A cash
    // voucher is checked for its session first, then date, number and lines. A journal is checked
    // for equal totals before its date, and for its number before its lines. Reordering the checks
    // changes which message the user sees first, and fails here.
    void validateEntry_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("session");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("amounts");   // journal: "Dr 100" / "Cr 100"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        // A single debit is enough for the cash rows, which aren't asked to balance as entered;
        // their cash leg is added when they are posted. The journal needs both sides.
        const QStringList one{"Dr 100"}, balanced{"Dr 100", "Cr 100"};
        const QString later = "Entry Date Can't Greater then Current Date...", earlier = "Entry Date Can't Less Than Current Session Start Date...";
        QTest::newRow("cash ok") << Kind::Receipt << true << 0 << "3" << one << "" << "" << "";
        // Everything is wrong in this row: no session, tomorrow's date, number 0 and no lines. The
        // session's message must win.
        QTest::newRow("cash no session") << Kind::Receipt << false << 1 << "0" << QStringList{} << "Please Select The Session"
                                         << "Saving Validation" << "dbc_Session";
        QTest::newRow("cash tomorrow before the lines") << Kind::Payment << true << 1 << "3" << QStringList{} << later
                                                        << "Date Missing" << "dtp_Date";
        // 400 days before 31 May 2024 is 27 April 2023, well before the session's start on 1
        // January 2024.
        QTest::newRow("cash before the session") << Kind::Receipt << true << -400 << "3" << one << earlier << "Date Missing"
                                                 << "dtp_Date";
        // The date in the message is the session's last day as the test body sets it: 31 May 2024
        // less three days is 28 May 2024. The voucher itself is dated 31 May, so it is not later
        // than today but is later than the session.
        const QString after = "Entry Date Can't Greater Than The Session End Date 28-May-2024... The Next Session is Made in Session "
                              "Information.";
        QTest::newRow("cash after the session's last day") << Kind::Receipt << true << 0 << "3" << one << after << "Date Missing"
                                                           << "dtp_Date";
        QTest::newRow("journal after the session's last day") << Kind::Journal << true << 0 << "3" << balanced << after
                                                              << "Date Missing" << "dtp_Date";
        QTest::newRow("cash no number") << Kind::Receipt << true << 0 << "" << one << "Invalid or Missing V.No."
                                        << "Saving Validation" << "txt_VNo";
        QTest::newRow("cash no lines") << Kind::Receipt << true << 0 << "3" << QStringList{}
                                       << "Sorry, Empty Detail Of Voucher Not Allowed...." << "Saving Validation" << "txt_AccountNo";
        QTest::newRow("journal ok") << Kind::Journal << true << 0 << "3" << balanced << "" << "" << "";
        // One hundredth is enough to refuse the voucher: the totals are compared exactly, with no
        // tolerance.
        QTest::newRow("journal 100.01 against 100") << Kind::Journal << true << 0 << "3" << QStringList{"Dr 100.01", "Cr 100"}
                                                    << "Total Debit And Total Credit Amount Must Be Equal..."
                                                    << "Saving Validation" << "txt_AccountNo";
        // Dated tomorrow and out of balance by 0.01, so either check would refuse it; the totals
        // are reported first.
        QTest::newRow("journal balance before the date") << Kind::Journal << true << 1 << "3" << QStringList{"Dr 100", "Cr 99.99"}
                                                         << "Total Debit And Total Credit Amount Must Be Equal..."
                                                         << "Saving Validation" << "txt_AccountNo";
        QTest::newRow("journal tomorrow") << Kind::Journal << true << 1 << "3" << balanced << later << "Date Missing" << "dtp_Date";
        QTest::newRow("journal before the session") << Kind::Journal << true << -400 << "3" << balanced << earlier
                                                    << "Date Missing" << "dtp_Date";
        QTest::newRow("journal number before the lines") << Kind::Journal << true << 0 << "0" << QStringList{}
                                                         << "Invalid or Missing V.No." << "Saving Validation" << "txt_VNo";
        QTest::newRow("journal no lines") << Kind::Journal << true << 0 << "3" << QStringList{}
                                          << "Sorry, Empty Detail Of Voucher Not Allowed...." << "Saving Validation"
                                          << "txt_AccountNo";
    }
    void validateEntry()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, session);
        QFETCH(int, dayOffset);
        QFETCH(QString, number);
        QFETCH(QStringList, amounts);
        QFETCH(QString, message);
        // Today is handed to the rules as an argument, so the rows give the same result on
        // whatever day the test is run. An offset of 1 is 1 June 2024.
        const QDate today(2024, 5, 31), from(2024, 1, 1);
        vouchers::Entry e;
        e.hasSession = session;
        e.date = today.addDays(dayOffset);
        e.number = number;
        qint64 account = 110002;
        // "Dr 100" is split at the blank into the side and the amount. Each line gets the next
        // account number from 110002 on, so no two lines of a voucher share an account.
        for (const QString &a : amounts)
            e.lines << voucherfx::line(account++, a.section(' ', 1), a.section(' ', 0, 0));
        // The rows named so: the session ended three days before today.
        const QDate last = QString::fromLatin1(QTest::currentDataTag()).contains("last day") ? today.addDays(-3) : QDate();
        // A null last day stands for a session without an end: the rows not named for the last day
        // pass it and are limited only by the session's start and by today.
        const vouchers::Failure f = vouchers::ValidateEntry(kind, e, today, {from, last});
        QCOMPARE(f.message, message);
        // A failure must carry a message and a pass must carry none, or the user would be stopped
        // without being told why.
        QCOMPARE(f.ok(), message.isEmpty());
        QTEST(f.title, "title");
        QTEST(f.focus, "focus");
    }

    // A line is written "account amount remark side", with the side left out for cash vouchers,
    // and a posting "account side amount remark". A receipt credits its lines and debits cash; a
    // payment does the reverse. Cash is posted once at the end with the voucher's remarks, or
    // after each line with that line's amount and remark.
    void postings_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("perLine");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("posted");
        QTest::newRow("receipt one cash line")
            << Kind::Receipt << false << QStringList{"110002 1200 a", "110003 300 b"}
            << QStringList{"110002 Cr 1200 a", "110003 Cr 300 b", "110001 Dr 1500 Owner's share"};
        QTest::newRow("receipt cash per line")
            << Kind::Receipt << true << QStringList{"110002 100 a", "110003 50.25 b"}
            << QStringList{"110002 Cr 100 a", "110001 Dr 100 a", "110003 Cr 50.25 b", "110001 Dr 50.25 b"};
        QTest::newRow("payment mirrors")
            << Kind::Payment << false << QStringList{"110002 1200 a", "110003 300 b"}
            << QStringList{"110002 Dr 1200 a", "110003 Dr 300 b", "110001 Cr 1500 Owner's share"};
        // The cash leg has to equal the sum of the lines to the last hundredth, 0.13 + 0.13 =
        // 0.26, or the voucher would not balance.
        QTest::newRow("cash leg is the exact sum")
            << Kind::Receipt << false << QStringList{"110002 0.13 a", "110003 0.13 b"}
            << QStringList{"110002 Cr 0.13 a", "110003 Cr 0.13 b", "110001 Dr 0.26 Owner's share"};
        // The journal is posted as it was entered, 500 against 300 + 200, and gets no cash leg
        // even though cash per line is switched on in this row.
        QTest::newRow("journal as entered")
            << Kind::Journal << true << QStringList{"110002 500 a Dr", "110003 300 b Cr", "110004 200 c Cr"}
            << QStringList{"110002 Dr 500 a", "110003 Cr 300 b", "110004 Cr 200 c"};
    }
    void postings()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, perLine);
        QFETCH(QStringList, lines);
        QList<vouchers::Line> ls;
        // The fields are cut at single blanks, so a remark in these rows has to be one word. On
        // cash rows section 3 is missing and gives an empty side.
        for (const QString &l : lines)
            ls << voucherfx::line(l.section(' ', 0, 0).toLongLong(), l.section(' ', 1, 1), l.section(' ', 3, 3), l.section(' ', 2, 2));
        // Saved through the store, which refuses what does not balance.
        const qint64 id = voucherfx::save(kind, ls, day, QStringLiteral(" Owner's share "), perLine);
        // The remarks were passed with blanks around them, while the expected cash leg reads
        // "Owner's share" without: they are trimmed on the way to the database.
        QTEST(voucherfx::stored(id), "posted");
        // Each row starts on a new database, so its voucher is the first of its kind and takes
        // number 1 behind the kind's prefix.
        QCOMPARE(c->scalar("SELECT VoucherNo FROM Voucher WHERE VoucherID = ?", {id}).toString(),
                 vouchers::info(kind).prefix + QStringLiteral("-1"));
    }

    // A voucher's default remark names its own number, but the number shown beforehand may be
    // taken by the time of saving. The store gives the next free number, and the remark must
    // follow it in the voucher's head, in the entered line and in the cash leg alike. Here the
    // first save takes CR-1, so the second becomes CR-2.
    void savedNumberNamesTheRemarks()
    {
        voucherfx::save(Kind::Receipt, {voucherfx::line(110002, "10")}, day);
        vouchers::Entry e;
        e.date = day;
        e.number = QStringLiteral("1");
        e.lines = {voucherfx::line(110003, "20", {}, "CR.V.No. 1")};
        docs::DocumentStore store(*c, gSessionID, 1);
        // Previewed as 1, taken as 2 at save.
        const docs::Saved s = testdb::asPress([&] { return store.save(vouchers::document(Kind::Receipt, e, QStringLiteral("CR.V.No. 1"), gCash, false, "1")); });
        QCOMPARE(s.voucherNo, QStringLiteral("CR-2"));
        QCOMPARE(c->scalar("SELECT Remarks FROM Voucher WHERE VoucherID = ?", {s.voucherId}).toString(), QStringLiteral("CR.V.No. 2"));
        QCOMPARE(voucherfx::stored(s.voucherId), (QStringList{"110003 Cr 20 CR.V.No. 2", "110001 Dr 20 CR.V.No. 2"}));
    }

    void updateReplacesLinesOrNothing()
    {
        const qint64 id = voucherfx::save(Kind::Receipt, {voucherfx::line(110002, "100", {}, "a")}, day);
        // The store acts for user 7, while the voucher was saved by user 1, so the two can be told
        // apart in the head row below.
        docs::DocumentStore store(*c, gSessionID, 7);
        vouchers::Entry e;
        e.date = day;
        e.number = QStringLiteral("1");
        e.lines = {voucherfx::line(110003, "40", {}, "b"), voucherfx::line(110004, "60", {}, "c")};
        testdb::asPress([&] { store.update(id, vouchers::document(Kind::Receipt, e, QStringLiteral("R"), gCash, false, "1")); });
        // The new lines take the place of the old one, and the cash leg is worked out again: 40 +
        // 60 = 100, where the stored voucher had one line of 100.
        QCOMPARE(voucherfx::stored(id), (QStringList{"110003 Cr 40 b", "110004 Cr 60 c", "110001 Dr 100 R"}));
        const Recordset h = c->query("SELECT VoucherNo, LoginID, ModifyID, ModifyDateTime FROM Voucher WHERE VoucherID = ?", {id});
        // An update keeps the voucher's number and the user who first saved it, and records who
        // changed it and when in columns of their own.
        QCOMPARE(h.text(0, "VoucherNo"), QStringLiteral("CR-1"));
        QCOMPARE(h.integer(0, "LoginID"), 1);
        QCOMPARE(h.integer(0, "ModifyID"), 7);
        QVERIFY(!h.isNull(0, "ModifyDateTime"));

        // A failure after the old lines were deleted (a remark too long for its column) keeps them.
        e.lines = {voucherfx::line(110002, "5", {}, QString(201, QLatin1Char('x')))};
        // The database itself refuses the remark of 201 characters, so the error comes up as
        // db::Error and not as a refusal by the rules. The delete and the inserts have to be in
        // one transaction, or the voucher would be left here without its lines.
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { store.update(id, vouchers::document(Kind::Receipt, e, QStringLiteral("R"), gCash, false, "1")); }));
        QCOMPARE(voucherfx::stored(id), (QStringList{"110003 Cr 40 b", "110004 Cr 60 c", "110001 Dr 100 R"}));
    }

    // An account deleted on another desk after the line naming it was entered: the save or the
    // update is refused in the program's words and writes nothing (no line on no account). A
    // line's account made a heading since: refused in the words of the line check.
    void accountGoneOrMadeHeadingIsRefused_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("update");
        QTest::addColumn<qint64>("gone");
        QTest::addColumn<bool>("heading");      // made a heading rather than deleted
        QTest::addColumn<bool>("atOnce");       // PostgreSQL: made one on a desk that commits while the write waits
        QTest::newRow("receipt, save, a line's account") << Kind::Receipt << false << qint64(110003) << false << false;
        QTest::newRow("payment, save, a line's account") << Kind::Payment << false << qint64(110003) << false << false;
        QTest::newRow("journal, save, a line's account") << Kind::Journal << false << qint64(110003) << false << false;
        QTest::newRow("payment, save, the cash account") << Kind::Payment << false << qint64(110001) << false << false;
        QTest::newRow("receipt, update, a line's account") << Kind::Receipt << true << qint64(110003) << false << false;
        QTest::newRow("journal, update, a line's account") << Kind::Journal << true << qint64(110003) << false << false;
        // A heading is an account that still exists but takes no postings, so a check that merely
        // looks for the row would let it through. That is why both saving and updating are tried
        // for each kind.
        for (const Kind kind : {Kind::Receipt, Kind::Payment, Kind::Journal})
            for (const bool update : {false, true})
                QTest::addRow("%s, %s, a line's account made a heading", qPrintable(vouchers::info(kind).prefix),
                              update ? "update" : "save")
                    << kind << update << qint64(110003) << true << false;
        for (const Kind kind : {Kind::Receipt, Kind::Journal})
            for (const bool update : {false, true})
                QTest::addRow("%s, %s, a line's account made a heading at once", qPrintable(vouchers::info(kind).prefix),
                              update ? "update" : "save")
                    << kind << update << qint64(110003) << true << true;
    }
    void accountGoneOrMadeHeadingIsRefused()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, update);
        QFETCH(qint64, gone);
        QFETCH(bool, heading);
        QFETCH(bool, atOnce);
        // The at-once rows need two connections writing at the same time, so they run on one
        // engine only.
        if (atOnce && !testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        const bool journal = kind == Kind::Journal;
        // The stored voucher uses 110002 and 110004 and leaves 110003 out. The account that goes
        // is thus named only by the new lines, and a count of zero lines on it afterwards shows
        // that nothing of the refused write stayed.
        const qint64 id = update ? voucherfx::save(kind, {voucherfx::line(110002, "30", journal ? "Dr" : "", "a"),
                                                          voucherfx::line(110004, "30", journal ? "Cr" : "", "b")},
                                                   day)
                                 : 0;
        vouchers::Entry e;
        e.date = day;
        e.number = QStringLiteral("1");
        // When the account deleted is the cash account, the entered lines stay on good accounts,
        // 110002 and 110004, and only the cash leg added by posting names the missing one. That
        // leg has to be checked as well.
        e.lines = {voucherfx::line(110002, "50", journal ? "Dr" : "", "a"), voucherfx::line(gone == gCash ? 110004 : gone, "50",
                                                                                          journal ? "Cr" : "", "b")};
        const QStringList before = id ? voucherfx::stored(id) : QStringList();
        const int vouchersBefore = c->scalar("SELECT COUNT(*) FROM Voucher").toInt();
        const QString meanwhile = heading ? QStringLiteral("UPDATE Accounts SET AccountNature = 'General' WHERE AccountNo = ?")
                                          : QStringLiteral("DELETE FROM Accounts WHERE AccountNo = ?");
        // The document is built while the accounts are still as they should be. The refusal
        // therefore has to come from the store at the time of writing, not from building the
        // document.
        const docs::Document d = vouchers::document(kind, e, QStringLiteral("R"), gCash, false, "1");
        // The connection is a parameter because the at-once rows are given one by the helper,
        // while the others write on this test's own connection.
        auto write = [&](db::Connection &desk) {
            docs::DocumentStore store(desk, gSessionID, 1);
            saveOrUpdate(store, update, id, d);
        };
        try {
            const auto chart = testdb::second();
            if (atOnce)     // the write reads the account while the change is not yet committed
                testdb::atOnce(*chart, [&] { chart->exec(meanwhile, {gone}); }, write);
            else {
                // Here the change is finished before the write begins, the plain case of an
                // account that went between entering the line and pressing Save.
                testdb::asFixture([&] { chart->exec(meanwhile, {gone}); });
                write(*c);
            }
            QFAIL("a line on a deleted account or a heading was written");
        } catch (const docrules::Refused &r) {
            // A heading is refused with the message of the line check, including the journal's
            // trailing dots, and as critical. A deleted account gets a message of its own that
            // names the number.
            if (heading) {
                QCOMPARE(r.message, journal ? QStringLiteral("Account Title is Missing...") : QStringLiteral("Account Title is Missing"));
                QVERIFY(r.critical);
            } else {
                QCOMPARE(r.message, QStringLiteral("The Account No. %1 does not Exist in the Chart of Accounts; it may have been "
                                                   "deleted on another workstation. Nothing has been Saved...")
                                        .arg(gone));
                QCOMPARE(r.title, QStringLiteral("Saving Validation"));
            }
        }
        // A refusal must leave no transaction open, as later work on this connection would
        // otherwise become part of it. The checks after it compare the voucher count, the lines on
        // the account and, for an update, the old lines.
        QVERIFY(!c->inTransaction());
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Voucher").toInt(), vouchersBefore);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM VoucherDetails WHERE AccountNo = ?", {gone}).toInt(), 0);
        if (id)
            QCOMPARE(voucherfx::stored(id), before);
    }

    // A voucher's write holds the accounts of its entered lines together, in one statement, however
    // many lines it has: the fewer round trips while they are held, the sooner other desks go on.
    void linesAccountsAreHeldTogether_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("update");
        for (const Kind kind : {Kind::Receipt, Kind::Payment, Kind::Journal})
            for (const bool update : {false, true})
                QTest::addRow("%s, %s", qPrintable(vouchers::info(kind).prefix), update ? "update" : "save") << kind << update;
    }
    void linesAccountsAreHeldTogether()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, update);
        const bool journal = kind == Kind::Journal;
        vouchers::Entry e;
        e.date = day;
        e.number = QStringLiteral("1");
        // The journal's sides balance, 30 + 20 against 50. Three lines are needed to tell one
        // shared statement from one statement per line.
        e.lines = {voucherfx::line(110002, "30", journal ? "Dr" : "", "a"), voucherfx::line(110003, "20", journal ? "Dr" : "", "b"),
                   voucherfx::line(110004, "50", journal ? "Cr" : "", "c")};
        // The voucher to be updated is saved before the observer is set, so the statements of that
        // save aren't counted.
        const qint64 id = update ? voucherfx::save(kind, e.lines, day) : 0;
        const docs::Document d = vouchers::document(kind, e, QStringLiteral("R"), gCash, false, "1");
        QStringList holds;
        c->setStatementObserver([&](const QString &sql, const QVariantList &) {
            // The holding statement is recognized by its text: it reads AccountNature from
            // Accounts. Another query with both words in the same write would be counted too and
            // fail the test.
            if (sql.contains(QLatin1String("AccountNature")) && sql.contains(QLatin1String("Accounts")))
                holds << sql;
        });
        docs::DocumentStore store(*c, gSessionID, 1);
        saveOrUpdate(store, update, id, d);
        // The observer refers to the local list, so it has to be taken off before this function
        // returns; a later statement on the connection would otherwise write to a list that is
        // gone.
        c->setStatementObserver({});
        QCOMPARE(holds.size(), 1);
    }

    // PostgreSQL: a voucher's update holds its document, then its lines' accounts; the transfer to
    // a new account, running at once on the account of a line, waits for the document and then
    // moves the line as updated, rather than the two waiting for each other (a deadlock, which a
    // write inside a caller's transaction cannot retry).
    void updateAndTransferToANewAccountAtOnce()
    {
        if (!testdb::isPostgres())
            QSKIP("desks write at once only on PostgreSQL");
        const qint64 id = voucherfx::save(Kind::Journal, {voucherfx::line(110002, "30", "Dr", "a"), voucherfx::line(110003, "30", "Cr", "b")},
                                          day);
        vouchers::Entry e;
        e.date = day;
        e.number = QStringLiteral("1");
        e.lines = {voucherfx::line(110002, "50", "Dr", "a"), voucherfx::line(110003, "50", "Cr", "b")};
        docs::Document d = vouchers::document(Kind::Journal, e, QStringLiteral("R"), gCash, false, "1");
        // Both flags are read and set across two threads, hence atomic. The first says that the
        // update has its document held, the second that its thread has ended, whether it succeeded
        // or failed.
        std::atomic<bool> holding = false, done = false;
        // The update, on another desk, holds its document and waits there until this desk's
        // transfer waits for a lock before it takes its lines' accounts.
        const auto accounts = d.alsoWrite;
        // The original step is wrapped so that the update stops between its two locks: the
        // document is held already, the accounts are not yet. Only after the transfer has begun to
        // wait does the original step run, which forces the order of locks the test is about.
        d.alsoWrite = [&](db::Connection &desk, qint64 voucherId) {
            holding = true;
            testdb::untilADeskWaits(done);
            accounts(desk, voucherId);
        };
        // An exception that leaves a std::thread ends the whole program, so it is caught there,
        // kept, and thrown again on the test's thread after the join.
        std::exception_ptr failedThere;
        std::thread other([&] {
            try {
                const auto desk = testdb::second();
                const db::WritePass press;     // that desk's Update
                docs::DocumentStore(*desk, gSessionID, 1).update(id, d);
            } catch (...) {
                failedThere = std::current_exception();
            }
            // Set after a failure too, so that the loop below doesn't wait its full time for an
            // update that ended before it held anything.
            done = true;
        });
        // The transfer must not start before the update holds its document, or the two would not
        // meet. The wait is limited to 30 seconds so that a stuck update can't hang the test.
        QDeadlineTimer enough(30000);
        while (!holding && !done && !enough.hasExpired())
            QThread::msleep(10);
        qint64 newNo = 0;
        std::exception_ptr failedHere;
        try {
            const db::WritePass press;     // the transfer's, as its gate holds one
            db::Transaction t(*c);
            transfer::Criteria all;
            all.session = gSessionID;
            // The transfer opens an account for the lines of 110002 and returns its number, which
            // the final check needs because it isn't known beforehand.
            newNo = transfer::createAccountAndTransfer(110002, gSessionID, all);
            t.commit();
        } catch (...) {
            failedHere = std::current_exception();
        }
        // The thread is joined before any failure is reported. QFAIL returns from the function,
        // and destroying a thread not yet joined would end the program; the thread also refers to
        // locals of this function.
        other.join();
        for (const std::exception_ptr &failed : {failedHere, failedThere})
            if (failed) {
                try {
                    std::rethrow_exception(failed);
                } catch (const std::exception &x) {
                    QFAIL(x.what());
                }
            }
        // The amounts are the updated 50, not the stored 30, and the line stands on the new
        // account. So both writes took effect, the update first and the transfer after it.
        QCOMPARE(voucherfx::stored(id), (QStringList{QString("%1 Dr 50 a").arg(newNo), "110003 Cr 50 b"}));
    }

    // Every row a voucher's save or update refers to, found by the delete rules rather than named
    // here: deleted on another desk after it was chosen, the write is refused and writes nothing.
    void everyRowReferredToIsCheckedAtTheWrite_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("update");
        for (const Kind kind : {Kind::Receipt, Kind::Payment, Kind::Journal})
            for (const bool update : {false, true})
                QTest::addRow("%s, %s", qPrintable(vouchers::info(kind).prefix), update ? "update" : "save") << kind << update;
    }
    void everyRowReferredToIsCheckedAtTheWrite()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, update);
        const bool journal = kind == Kind::Journal;
        qint64 id = 0;
        // Run again for each row to be deleted, so that every attempt starts from the same
        // complete database. It replaces both the connection and the voucher's id; the lambdas
        // capture them by reference and so always use the latest.
        auto prepare = [&] {
            c = &testdb::fresh();
            voucherfx::accounts();
            // The stored voucher stands on 110004 and 110005, the new lines on 110002 and 110003.
            // The accounts the write newly refers to can then be removed without taking one from
            // under the stored voucher.
            id = update ? voucherfx::save(kind, {voucherfx::line(110004, "30", journal ? "Dr" : "", "a"),
                                                 voucherfx::line(110005, "30", journal ? "Cr" : "", "b")},
                                          day)
                        : 0;
        };
        auto write = [&] {
            vouchers::Entry e;
            e.date = day;
            e.number = QStringLiteral("1");
            e.lines = {voucherfx::line(110002, "50", journal ? "Dr" : "", "a"), voucherfx::line(110003, "50", journal ? "Cr" : "", "b")};
            docs::DocumentStore store(*c, gSessionID, 1);
            saveOrUpdate(store, update, id, vouchers::document(kind, e, QStringLiteral("R"), gCash, false, "1"));
        };
        prepare();
        // The references are gathered by running the write once on a complete database, which is
        // why the database has to be prepared again before the first deletion.
        const QList<testdb::Reference> references = testdb::referencesOf(*c, write);
        QStringList found;
        for (const testdb::Reference &r : references)
            found << r.by;
        // What a voucher refers to at least: its lines' accounts and its session.
        QVERIFY2(found.contains("VoucherDetails.AccountNo") && found.contains("Voucher.SessionID"), qPrintable(found.join(", ")));
        for (const testdb::Reference &r : references) {
            prepare();
            {
                const testdb::FixtureWrite fixture;
                // The row is deleted through a second connection, as another desk would do it, and
                // under a pass that ends with this block, before the write under test begins.
                testdb::second()->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(r.table, r.key), {r.value});
            }
            // Taken after the deletion, so the comparison at the end shows only what the refused
            // write may have changed. The digest covers more than the voucher tables a count would
            // look at.
            const QStringList before = testdb::digest(*c);
            try {
                write();
                QFAIL(qPrintable(QStringLiteral("written without %1 %2 (%3)").arg(r.table, r.value.toString(), r.by)));
            } catch (const docrules::Refused &) {
            }
            // Only a refusal by the rules is caught above; a plain database error leaves the
            // function and fails the test. After the refusal the transaction must be closed and
            // the database as it was.
            QVERIFY(!c->inTransaction());
            QCOMPARE(testdb::digest(*c), before);
        }
    }

    // Every row expects two lines, the ones entered: the cash leg is never among them. An empty
    // refusal means the voucher may be edited. A line whose account is gone is still shown, since
    // leaving it out would hide part of the voucher, but editing is refused.
    void loadLines_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("refusal");
        const QString missing = "This Voucher has a line on an Account that no longer exists. It can be shown and printed but not edited.";
        QTest::newRow("receipt faithful") << Kind::Receipt << "" << 2 << "";
        QTest::newRow("receipt deleted account") << Kind::Receipt << "delete" << 2 << missing;
        // The cash legs are the lines it posted as cash, whatever the setting names now.
        QTest::newRow("receipt cash account changed") << Kind::Receipt << "cash" << 2 << "";
        QTest::newRow("payment cash account changed") << Kind::Payment << "cash" << 2 << "";
        QTest::newRow("journal faithful") << Kind::Journal << "" << 2 << "";
        QTest::newRow("journal deleted account") << Kind::Journal << "delete" << 2 << missing;
    }
    void loadLines()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, change);
        const bool journal = kind == Kind::Journal;
        // The amounts depend on the kind because a journal has to balance to be saved, 1200
        // against 1200, while a cash voucher is balanced by its cash leg of 1500.
        const qint64 id = voucherfx::save(kind, {voucherfx::line(110002, "1200", journal ? "Dr" : "", "a"),
                                                 voucherfx::line(110003, journal ? "1200" : "300", journal ? "Cr" : "", "b")},
                                          day);
        if (change == QLatin1String("delete")) {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM Accounts WHERE AccountNo = 110003");
        }
        // The setting now names an account this voucher never used. If the cash leg were found by
        // the setting, it would turn up as a third line.
        if (change == QLatin1String("cash"))
            gCash = 110004;
        const vouchers::Stored s = vouchers::loadLines(*c, kind, id);
        QTEST(int(s.lines.size()), "shown");
        QTEST(s.editRefusal, "refusal");
        // In the order entered, the line on the deleted account kept with an empty title.
        QCOMPARE(s.lines.at(0).accountNo, qint64(110002));
        QCOMPARE(s.lines.at(0).title, QStringLiteral("Rent Received"));
        QCOMPARE(s.lines.at(1).accountNo, qint64(110003));
        // The title is empty exactly in the rows that deleted the account, so a missing title
        // elsewhere fails as well.
        QCOMPARE(s.lines.at(1).title.isEmpty(), change == QLatin1String("delete"));
    }

    // How a stored cash voucher posted its cash, as its update writes it again: on the account
    // its cash legs are on now, in the form it was posted, whatever the settings say since.
    void postedCash_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("perLine");
        QTest::addColumn<QString>("change");
        // One line is tried as well as two because it is the hard case: both forms then post a
        // single cash leg of 70, and in the postings they differ only in its remark, the line's
        // "a" or the voucher's "R".
        for (const Kind kind : {Kind::Receipt, Kind::Payment})
            for (const int lines : {1, 2})
                for (const bool perLine : {false, true})
                    for (const char *change : {"", "setting", "transfer"})
                        QTest::addRow("%s, %d line(s), %s, %s", qPrintable(vouchers::info(kind).prefix), lines,
                                      perLine ? "after each line" : "once", *change ? change : "as saved")
                            << kind << lines << perLine << QString::fromLatin1(change);
    }
    void postedCash()
    {
        QFETCH(Kind, kind);
        QFETCH(int, lines);
        QFETCH(bool, perLine);
        QFETCH(QString, change);
        QList<vouchers::Line> entered{voucherfx::line(110002, "70", "", "a")};
        if (lines > 1)
            entered << voucherfx::line(110003, "30", "", "b");
        const qint64 id = voucherfx::save(kind, entered, day, QStringLiteral("R"), perLine);
        qint64 cash = 110001;
        if (change == QLatin1String("setting"))
            gCash = 110004;
        if (change == QLatin1String("transfer")) {
            // The transfer moves the stored cash legs to 110004 while the setting stays on 110001.
            // The opposite of the row that changes the setting: here the answer must follow the
            // stored lines to the new account. A result above zero makes sure that something was
            // moved.
            QVERIFY(testdb::asPress([&] { return transfer::transferTransactions(110001, 110004, {}); }) > 0);
            cash = 110004;
        }
        // Configured the other way: what was posted holds.
        const vouchers::CashPosting posted = vouchers::postedCash(*c, kind, id, {gCash, !perLine});
        QCOMPARE(posted.account, cash);
        QCOMPARE(posted.perLine, perLine);
    }

    void search_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("session");
        QTest::addColumn<int>("from");     // days after 2024-05-01; -1: unticked
        QTest::addColumn<int>("to");       // -1: unticked
        QTest::addColumn<QStringList>("found");
        // Receipts CR-1 (May 2, 1200 + 300), CR-2 (May 10, 50), CR-3 (May 10, only on cash: never found),
        // CR-4 (another session), CP-1; journal JV-1 Dr 500 / Cr 300 + 200.
        QTest::newRow("default") << Kind::Receipt << "" << true << 0 << 30 << QStringList{"CR-1 1500", "CR-2 50"};
        QTest::newRow("number") << Kind::Receipt << "2" << true << 0 << 30 << QStringList{"CR-2 50"};
        // The apostrophe must be treated as part of the text looked for, giving no match rather
        // than an error in the SQL.
        QTest::newRow("number with apostrophe") << Kind::Receipt << "2'" << true << 0 << 30 << QStringList{};
        // Nine days after 1 May is 10 May. With no end date the search covers that one day and
        // isn't open towards later dates.
        QTest::newRow("from only is that day") << Kind::Receipt << "" << true << 9 << -1 << QStringList{"CR-2 50"};
        // An end date alone doesn't limit anything: it is 1 May here, and the vouchers of 2 and 10
        // May are both found.
        QTest::newRow("from unticked") << Kind::Receipt << "" << true << -1 << 0 << QStringList{"CR-1 1500", "CR-2 50"};
        QTest::newRow("range") << Kind::Receipt << "" << true << 5 << 12 << QStringList{"CR-2 50"};
        // The order is part of the result and goes by date, not by number: CR-4 is of 4 May and
        // comes before CR-2 of 10 May.
        QTest::newRow("every session") << Kind::Receipt << "" << false << -1 << -1 << QStringList{"CR-1 1500", "CR-4 70", "CR-2 50"};
        QTest::newRow("payment") << Kind::Payment << "" << true << 0 << 30 << QStringList{"CP-1 80"};
        // The amount is one side of the journal, 500, not both sides added together to 1000 or set
        // off to 0.
        QTest::newRow("journal: its debits") << Kind::Journal << "" << true << 0 << 30 << QStringList{"JV-1 500"};
    }
    void search()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, number);
        QFETCH(bool, session);
        QFETCH(int, from);
        QFETCH(int, to);
        const QDate may(2024, 5, 1);
        voucherfx::save(Kind::Receipt, {voucherfx::line(110002, "1200"), voucherfx::line(110003, "300")}, may.addDays(1));
        voucherfx::save(Kind::Receipt, {voucherfx::line(110002, "50")}, may.addDays(9));
        // Written with the direct helpers since a saved voucher would always have a line besides
        // cash. Its two lines on the cash account cancel out, 40 against -40, and the search must
        // pass it over.
        const qint64 cashOnly = testsupport::addVoucher("CR-3", gSessionID, QDateTime(may.addDays(9), QTime(0, 0)));
        testsupport::ledgerLine(cashOnly, gCash, Decimal(-40));
        testsupport::ledgerLine(cashOnly, gCash, Decimal(40));
        const qint32 other = testsupport::addSession(2, QStringLiteral("Old"));
        const qint64 old = testsupport::addVoucher("CR-4", other, QDateTime(may.addDays(3), QTime(0, 0)));
        testsupport::ledgerLine(old, 110002, Decimal(70));
        testsupport::ledgerLine(old, gCash, Decimal(-70));
        voucherfx::save(Kind::Payment, {voucherfx::line(110004, "80")}, may.addDays(4));
        voucherfx::save(Kind::Journal, {voucherfx::line(110002, "500", "Dr"), voucherfx::line(110003, "300", "Cr"),
                                        voucherfx::line(110004, "200", "Cr")},
                        may.addDays(4));
        // A member left unset doesn't filter, so only what the row ticks is filled in below.
        vouchers::SearchFilter f;
        if (session)
            f.sessionId = gSessionID;
        f.number = number;
        if (from >= 0)
            f.from = may.addDays(from);
        if (to >= 0)
            f.to = may.addDays(to);
        const Recordset rs = vouchers::search(*c, kind, f);
        QStringList found;
        for (int r = 0; r < rs.rowCount(); ++r)
            found << rs.text(r, "VoucherNo") + QLatin1Char(' ') + rs.decimal(r, "NetAmount").toString();
        QTEST(found, "found");
    }

    // After the configuration names another cash account a stored cash voucher still reads its
    // cash lines as posted (its lines on the kind's cash side): the search's net and both prints
    // leave them out, one cash line per line or one for the voucher.
    void cashLinesAsPosted_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("perLine");
        QTest::newRow("receipt") << Kind::Receipt << false;
        QTest::newRow("receipt, cash per line") << Kind::Receipt << true;
        QTest::newRow("payment") << Kind::Payment << false;
        QTest::newRow("payment, cash per line") << Kind::Payment << true;
    }
    void cashLinesAsPosted()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, perLine);
        // Entered with 110003 first, while the prints are expected to give 110002 first; the order
        // below therefore comes from the print and not from the entry.
        const qint64 id = voucherfx::save(kind, {voucherfx::line(110003, "30", "", "b"), voucherfx::line(110002, "70", "", "a")}, day,
                                          QStringLiteral("R"), perLine);
        gCash = 110004;
        vouchers::SearchFilter f;
        f.sessionId = gSessionID;
        const Recordset found = vouchers::search(*c, kind, f);
        QCOMPARE(found.rowCount(), 1);
        // Only the entered lines count, 30 + 70 = 100. Cash counted in with them would change the
        // amount, whether it was posted as one leg of 100 or as two.
        QCOMPARE(found.decimal(0, "NetAmount"), Decimal(100));
        for (int style : {0, 1}) {
            const Recordset rows = vouchers::printRows(*c, kind, style, id, QStringLiteral("Marlo's Hotel"));
            QStringList accounts;
            for (int r = 0; r < rows.rowCount(); ++r)
                accounts << rows.text(r, "AccountNo");
            QCOMPARE(accounts, (QStringList{"110002", "110003"}));
        }
    }

    // A journal's amount in the search is its debits, and a cash receipt's stored lines stay
    // editable, each side read as the ledger reads it (an earlier database may hold it in another
    // case or with trailing blanks).
    void searchReadsTheSideAsTheLedger()
    {
        const qint64 receipt = voucherfx::save(Kind::Receipt, {voucherfx::line(110002, "70", "", "a")}, QDate(2024, 5, 1));
        {
            const testdb::FixtureWrite fixture;
            // The receipt's line becomes "CR" and its cash leg "dr " with a blank behind it, so
            // both ways of writing a side occur in one voucher.
            c->exec("UPDATE VoucherDetails SET DrOrCr = CASE WHEN DrOrCr = 'Dr' THEN 'dr ' ELSE 'CR' END WHERE VoucherID = ?", {receipt});
        }
        const vouchers::Stored stored = vouchers::loadLines(*c, Kind::Receipt, receipt);
        QCOMPARE(stored.editRefusal, QString());
        QCOMPARE(stored.lines.size(), 1);
        // The side is given back in its usual spelling, so the code that uses the loaded line
        // needn't know how it was stored.
        QCOMPARE(stored.lines.first().side, QStringLiteral("Cr"));

        const QDate may(2024, 5, 1);
        const qint64 id = voucherfx::save(Kind::Journal, {voucherfx::line(110002, "500", "Dr"), voucherfx::line(110003, "300", "Cr"),
                                                          voucherfx::line(110004, "200", "Cr")},
                                          may);
        for (const char *side : {"DR", "dr", "Dr "}) {
            {
                const testdb::FixtureWrite fixture;
                c->exec("UPDATE VoucherDetails SET DrOrCr = ? WHERE VoucherID = ? AND AccountNo = 110002", {QString::fromLatin1(side), id});
            }
            // No filter at all, not even the session. The receipt saved above is in the database
            // too, and the kind alone must keep it out and leave one row.
            vouchers::SearchFilter f;
            const Recordset rs = vouchers::search(*c, Kind::Journal, f);
            QCOMPARE(rs.rowCount(), 1);
            QCOMPARE(rs.decimal(0, "NetAmount"), Decimal(500));
        }
    }

    // The number of company rows varies from none to two while the accounts expected stay the
    // same: the voucher's lines must neither vanish without a company row nor be printed twice
    // when there are two. The journal prints its lines in the order entered.
    void printRows_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<int>("companyRows");
        QTest::addColumn<QStringList>("accounts");
        QTest::newRow("slip") << Kind::Receipt << 0 << "rpt_SlipD" << 1 << QStringList{"110002", "110003"};
        QTest::newRow("voucher") << Kind::Payment << 1 << "rpt_CPV_Stlyle1_Report" << 1 << QStringList{"110002", "110003"};
        QTest::newRow("no company row") << Kind::Receipt << 1 << "rpt_CPV_Stlyle1_Report" << 0 << QStringList{"110002", "110003"};
        QTest::newRow("two company rows") << Kind::Receipt << 0 << "rpt_SlipD" << 2 << QStringList{"110002", "110003"};
        QTest::newRow("journal every line") << Kind::Journal << 1 << "rpt_JV_Stlyle1_Report" << 1
                                            << QStringList{"110003", "110002"};
    }
    void printRows()
    {
        QFETCH(Kind, kind);
        QFETCH(int, style);
        QFETCH(QString, templateName);
        QFETCH(int, companyRows);
        const bool journal = kind == Kind::Journal;
        {
            const testdb::FixtureWrite fixture;
            c->exec("DELETE FROM CompanyInfo");
            for (int i = 0; i < companyRows; ++i)
                c->exec("INSERT INTO CompanyInfo (CompanyName) VALUES ('Marlo''s Hotel')");
        }
        // Entered Service Charges first: the cash prints order by title, the journal as entered.
        const qint64 id = voucherfx::save(kind, {voucherfx::line(110003, "300", journal ? "Dr" : "", "b"),
                                                 voucherfx::line(110002, "300", journal ? "Cr" : "", "a")},
                                          day, QStringLiteral("Owner's share"));
        // The company name is passed in as an argument, which lets the row without any company
        // record still print it. The apostrophe in it and in the remarks must come through
        // unchanged.
        const Recordset rows = vouchers::printRows(*c, kind, style, id, QStringLiteral("Marlo's Hotel"));
        // The template's own fields, in its order.
        std::shared_ptr<report::Report> report;
        // Report positions count from 1 up to and including MethodCount. The template is found by
        // its name, so its position may change without touching this test.
        for (int p = 1; p <= Cls_Marlo::MethodCount; ++p)
            if (Cls_Marlo::methodName(p) == templateName)
                report = Cls_Marlo().byPosition(p);
        QStringList fields;
        for (const report::FieldDef &f : report->definition().fields)
            fields << f.name;
        // Names and order must both match the template's fields, so a column added to the query or
        // moved in it has to be matched in the template.
        QCOMPARE(rows.columns(), fields);
        QStringList accounts;
        for (int r = 0; r < rows.rowCount(); ++r)
            accounts << rows.text(r, "AccountNo");
        QTEST(accounts, "accounts");
        // The two styles name the same values differently: the slip has CompanyName and
        // MasterRemarks, the voucher print BusinessUnitTitle and Remarks.
        const QString company = style == 0 ? QStringLiteral("CompanyName") : QStringLiteral("BusinessUnitTitle");
        QCOMPARE(rows.text(0, company), QStringLiteral("Marlo's Hotel"));
        QCOMPARE(rows.text(0, style == 0 ? QStringLiteral("MasterRemarks") : QStringLiteral("Remarks")), QStringLiteral("Owner's share"));
        report->setDataSource(rows);   // every value fits its field
    }
};

// The test class is declared in this source file and not in a header, so the generated moc code
// has to be included after it, as the next line does, for its slots to be found and run.
MARLO_DB_TEST_MAIN(TestVoucherRules)
#include "tst_vouchers_rules.moc"

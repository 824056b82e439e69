// The company profile on both engines: texts stored as typed, pictures stored when chosen and
// only when they are pictures, the checks in order, and a save never over another desk's.
#include "companyprofile.h"
#include "config.h"
#include "db.h"
#include "frmCompanyInfo.h"
#include "msganswer.h"
#include "testdb.h"
#include "windows.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

namespace {
// Both uses below compare this text whole, one with the exception's message and one with the
// message box, so a change of wording in the program has to be made here too.
const QString kChanged = QStringLiteral("This record was changed on another workstation after you opened it. "
                                        "It is shown now as it was saved there; please make your change again.");
}

// Part of the tests work the window through its named controls, and part call
// admin::saveCompanyProfile directly with a Recordset of the row as read. Qt Test runs init()
// before a test function or data row and cleanup() after it, so a test starts from an empty
// CompanyInfo table and has no window until it calls open().
class TestCompanyInfo : public QObject {
    Q_OBJECT
    QTemporaryDir files;
    // Paths set by initTestCase(): picture is a real PNG, text holds plain words under a .jpg
    // name.
    QString picture, text;
    // Made by open() and dropped by cleanup(), so a window does not outlive its test.
    std::unique_ptr<frmCompanyInfo> w;
    QStringList offered;                       // what the file dialog answers, in turn

    // Rows the window is to show on opening must be stored before this call; what is written
    // afterwards counts as another desk's change.
    void open()
    {
        w = testsupport::openWindow<frmCompanyInfo>();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // Without a template argument it looks for a QLineEdit; the boxes of several lines need
    // QPlainTextEdit named, as the lookup goes by type as well as by name.
    template <class T = QLineEdit> T *control(const char *name) { return testsupport::findControl<T>(w.get(), QLatin1String(name)); }
    QPushButton *button(const char *name) { return control<QPushButton>(name); }
    // There is no WHERE because the table holds at most one row in these tests. A column name
    // cannot be bound as a parameter, so it goes into the SQL text, and callers pass literals. A
    // NULL column comes back as a null QVariant, which the picture checks rely on.
    QVariant stored(const char *column)
    {
        return gConnection().scalar(QStringLiteral("SELECT %1 FROM CompanyInfo").arg(QLatin1String(column)));
    }

private slots:
    // Runs once, before the first init(), so the two files serve the whole run.
    void initTestCase()
    {
        picture = files.filePath(QStringLiteral("logo.png"));
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(picture));
        text = files.filePath(QStringLiteral("notes.jpg"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text reaches the disk when f goes out of scope at the end of this function, before a
        // test offers the file.
        f.write("just some text, named like a picture");
        // Stands in for the file dialog: a Browse press takes the next path from offered, and an
        // empty list gives the empty string of a cancelled dialog.
        frmCompanyInfo::setFileDialogHook([this](const QString &, const QString &) {
            return offered.isEmpty() ? QString() : offered.takeFirst();
        });
    }
    void init()
    {
        {
            // The inner braces end the fixture's write before the rights are granted.
            const testdb::FixtureWrite fixture;
            testdb::fresh().exec(QStringLiteral("DELETE FROM CompanyInfo"));
        }
        testsupport::grantAllRights({QString::fromLatin1(frmCompanyInfo::MenuKey)});     // Save reads them when pressed
        // Paths left over by a test that stopped early would otherwise be offered to the next one.
        offered.clear();
    }
    void cleanup() { w.reset(); }

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The footer is blank here as well, yet the name's message alone is expected: that shows
        // the name is judged first. Three spaces count as blank.
        QTest::newRow("blank name") << "   " << "" << "Company Name is missing..." << "txt_CompanyName";
        QTest::newRow("blank footer") << "Lakeside" << "  " << "Company address or Report Footer is missing..."
                                      << "txt_ReportFooter";
    }
    // A refused save must say one thing, store nothing, leave Save usable and put the cursor in
    // the field at fault.
    void checksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, footer);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        open();
        // Set up before the click, because the message is shown and answered inside it.
        MessageAnswerer answers;
        control<QPlainTextEdit>("txt_CompanyName")->setPlainText(name);
        control<QPlainTextEdit>("txt_ReportFooter")->setPlainText(footer);
        button("cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM CompanyInfo")).toInt(), 0);
        QVERIFY(button("cmd_New")->isEnabled());
        // The control is looked up as a plain QWidget, so that its pointer has the type
        // focusWidget() returns.
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(qPrintable(focus)));
    }

    // Three saves in a row, because a text escaped once too often would gain an apostrophe with
    // each round: Star's, Star''s and so on.
    void apostropheStaysAsTypedThroughSaves()
    {
        open();
        // With no row stored the window opens ready for entry, so cmd_New is already Save and
        // there is nothing to edit.
        QCOMPARE(button("cmd_New")->text(), QStringLiteral("&Save"));
        QVERIFY(!button("cmd_Edit")->isEnabled());
        control<QPlainTextEdit>("txt_CompanyName")->setPlainText(QStringLiteral("Star's Inn"));
        control<QPlainTextEdit>("txt_ReportFooter")->setPlainText(QStringLiteral("1 Lake Road"));
        control("txt_ContactPerson")->setText(QStringLiteral("O'Neil"));
        button("cmd_New")->click();
        // Edit and Save with nothing typed between: the text makes the full way from the row to
        // the box and back.
        for (int i = 0; i < 2; ++i) {
            button("cmd_Edit")->click();
            button("cmd_New")->click();
        }
        // Once a profile is stored and shown, cmd_New is off; a change goes through Edit.
        QVERIFY(!button("cmd_New")->isEnabled());
        QCOMPARE(stored("CompanyName").toString(), QStringLiteral("Star's Inn"));
        QCOMPARE(stored("ContactName").toString(), QStringLiteral("O'Neil"));
        QCOMPARE(control<QPlainTextEdit>("txt_CompanyName")->toPlainText(), QStringLiteral("Star's Inn"));
        QCOMPARE(gCompanyName, QStringLiteral("Star's Inn"));    // the first parameter of every print
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM CompanyInfo")).toInt(), 1);
    }

    // The limits are 60 characters for the name and 150 for the footer, and they hold in the box
    // itself, before the save. Of 70 pasted N's 60 stay; after 149 F's one more character fits, so
    // of "xyz" the x is kept.
    void longTextsAreCutToTheirColumns()
    {
        open();
        auto *name = control<QPlainTextEdit>("txt_CompanyName");
        auto *footer = control<QPlainTextEdit>("txt_ReportFooter");
        name->setFocus();
        name->insertPlainText(QString(70, QLatin1Char('N')));           // as a paste would
        footer->setPlainText(QString(149, QLatin1Char('F')));
        // setPlainText leaves the cursor at the start; without this move the x would land before
        // the F's.
        footer->moveCursor(QTextCursor::End);
        QTest::keyClicks(footer, QStringLiteral("xyz"));
        QCOMPARE(name->toPlainText(), QString(60, QLatin1Char('N')));
        QCOMPARE(footer->toPlainText(), QString(149, QLatin1Char('F')) + u'x');
        button("cmd_New")->click();
        QCOMPARE(stored("CompanyName").toString(), QString(60, QLatin1Char('N')));
        QCOMPARE(stored("LetterHeadFooter").toString().size(), 150);
    }

    // The logo is chosen before there is a row to hold it, so the first save has to carry the
    // picture along with the texts.
    void firstSaveKeepsTheChosenLogo()
    {
        open();
        control<QPlainTextEdit>("txt_CompanyName")->setPlainText(QStringLiteral("Lakeside"));
        control<QPlainTextEdit>("txt_ReportFooter")->setPlainText(QStringLiteral("1 Lake Road"));
        offered = {picture};
        button("cmd_BrowseLogo")->click();
        QVERIFY(!control<QLabel>("Pic_Logo")->pixmap().isNull());
        button("cmd_New")->click();
        QFile f(picture);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared with the file's own bytes, so a picture encoded anew on its way to the table
        // would fail here.
        QCOMPARE(stored("CompanyLogo").toByteArray(), f.readAll());
        QVERIFY(stored("HeaderImage").isNull());
        QVERIFY(!control<QLabel>("Pic_Logo")->pixmap().isNull());   // shown from the stored row
    }

    // The file's name ends in .jpg, so a check of the extension would let it through; the content
    // has to decide.
    void aFileThatIsNoPictureIsRefused()
    {
        open();
        MessageAnswerer answers;
        control<QPlainTextEdit>("txt_CompanyName")->setPlainText(QStringLiteral("Lakeside"));
        control<QPlainTextEdit>("txt_ReportFooter")->setPlainText(QStringLiteral("1 Lake Road"));
        offered = {text};
        button("cmd_BrowseHeader")->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("It's Not a picture...")});
        // The queue is empty by now, so the hook answers as a cancelled dialog does.
        button("cmd_BrowseHeader")->click();      // cancelled: nothing, no message
        QCOMPARE(answers.count(), 1);
        // The refused file must not stand in the way of the save, and must leave the column NULL.
        button("cmd_New")->click();
        QCOMPARE(stored("CompanyName").toString(), QStringLiteral("Lakeside"));
        QVERIFY(stored("HeaderImage").isNull());
    }

    // A save writes only over the row as this desk read it: another desk's save since (the first
    // row included) refuses it; the same values written again are no change.
    void saveOverAnotherDesksChange_data()
    {
        QTest::addColumn<bool>("rowAtRead");
        QTest::addColumn<QString>("otherDesk");     // what another desk saved since; empty: nothing
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing since") << true << "" << false;
        QTest::newRow("the name changed") << true << "UPDATE CompanyInfo SET CompanyName = 'Hilltop'" << true;
        QTest::newRow("a tax number changed") << true << "UPDATE CompanyInfo SET NTNNo = '42'" << true;
        // The fixture already stored 'Lakeside', so this write leaves the values equal: the save
        // compares what the row holds, not whether it was written to.
        QTest::newRow("same values written") << true << "UPDATE CompanyInfo SET CompanyName = 'Lakeside'" << false;
        QTest::newRow("no row yet, none since") << false << "" << false;
        QTest::newRow("no row yet, one saved since")
            << false << "INSERT INTO CompanyInfo (CompanyName, LetterHeadFooter) VALUES ('Hilltop', 'Hill Road')" << true;
    }
    // The order is the point: read the row, let the other desk write, then save against what was
    // read. For the last data row, read is empty, Hilltop is inserted, and the save must be
    // refused with Hilltop left in place.
    void saveOverAnotherDesksChange()
    {
        QFETCH(bool, rowAtRead);
        QFETCH(QString, otherDesk);
        QFETCH(bool, refused);
        if (rowAtRead) {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO CompanyInfo (CompanyName, LetterHeadFooter) VALUES ('Lakeside', 'Lake Road')"));
        }
        // Stays without a row when the table is empty, and that is how the save learns that none
        // was there at the time of reading.
        Recordset read;
        admin::readCompanyProfile(gConnection(), &read);
        if (!otherDesk.isEmpty())
            testdb::asFixture([&] { testdb::second()->exec(otherDesk); });
        admin::CompanyProfile p;
        p.name = QStringLiteral("Star's Inn");
        p.footer = QStringLiteral("1 Star Road");
        bool changed = false;
        try {
            testdb::asPress([&] { return admin::saveCompanyProfile(gConnection(), p, read); });
        } catch (const db::RowChanged &e) {
            // Another kind of exception is not caught here and fails the test, so a refusal has to
            // arrive as RowChanged.
            changed = true;
            QCOMPARE(e.message(), kChanged);
        }
        QCOMPARE(changed, refused);
        // One row in all six cases: the row updated, the first row inserted, or the other desk's
        // row left alone.
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM CompanyInfo")).toInt(), 1);
        QCOMPARE(stored("CompanyName").toString() == QStringLiteral("Star's Inn"), !refused);
        // A refusal by exception must not leave its transaction open on the shared connection.
        QVERIFY(!gConnection().inTransaction());
    }

    // The window keeps the row as it showed it: a save over another desk's change is refused with
    // the records' message, the profile shown as it now is, and the change made again then saves.
    void saveRefusedShowsTheRowAsItNowIs_data()
    {
        QTest::addColumn<bool>("rowAtOpen");
        QTest::newRow("row changed") << true;
        QTest::newRow("first row made") << false;
    }
    // The two cases reach entry differently: a stored row needs Edit, an empty table opens in
    // entry.
    void saveRefusedShowsTheRowAsItNowIs()
    {
        QFETCH(bool, rowAtOpen);
        if (rowAtOpen) {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO CompanyInfo (CompanyName, LetterHeadFooter) VALUES ('Lakeside', 'Lake Road')"));
        }
        open();
        if (rowAtOpen) {
            {
                const testdb::FixtureWrite fixture;
                testdb::second()->exec(QStringLiteral("UPDATE CompanyInfo SET CompanyName = 'Hilltop', LetterHeadFooter = 'Hill Road'"));
            }
            // Pressed after the other desk's write, and the save is still to be refused: Edit must
            // not quietly take the newer row as the one shown.
            button("cmd_Edit")->click();
        } else {
            {
                const testdb::FixtureWrite fixture;
                testdb::second()->exec(QStringLiteral("INSERT INTO CompanyInfo (CompanyName, LetterHeadFooter) VALUES ('Hilltop', 'Hill Road')"));
            }
            // The name box is empty in this case, and without a name the save would stop at the
            // missing-name message.
            control<QPlainTextEdit>("txt_CompanyName")->setPlainText(QStringLiteral("Lakeside"));
        }
        control<QPlainTextEdit>("txt_ReportFooter")->setPlainText(QStringLiteral("2 Lake Road"));
        MessageAnswerer answers;
        button("cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{kChanged});
        QCOMPARE(stored("CompanyName").toString(), QStringLiteral("Hilltop"));
        QCOMPARE(stored("LetterHeadFooter").toString(), QStringLiteral("Hill Road"));
        QCOMPARE(control<QPlainTextEdit>("txt_CompanyName")->toPlainText(), QStringLiteral("Hilltop"));
        QCOMPARE(control<QPlainTextEdit>("txt_ReportFooter")->toPlainText(), QStringLiteral("Hill Road"));
        // The refusal ends the editing, so the user has to press Edit again on the row as it now
        // is.
        QVERIFY(!control<QPlainTextEdit>("txt_ReportFooter")->isEnabled());
        QVERIFY(button("cmd_Edit")->isEnabled());
        answers.clear();
        button("cmd_Edit")->click();
        control<QPlainTextEdit>("txt_ReportFooter")->setPlainText(QStringLiteral("2 Lake Road"));
        button("cmd_New")->click();
        QVERIFY(answers.texts().isEmpty());
        // The name was not touched in the second round, so the other desk's Hilltop stays beside
        // the new footer.
        QCOMPARE(stored("CompanyName").toString(), QStringLiteral("Hilltop"));
        QCOMPARE(stored("LetterHeadFooter").toString(), QStringLiteral("2 Lake Road"));
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM CompanyInfo")).toInt(), 1);
    }

    // Saved directly, since the window's Browse refuses such a file. The empty Recordset passed
    // along says that no row was there before.
    void storedBytesThatAreNoPictureShowEmpty()
    {
        admin::CompanyProfile p;
        p.name = QStringLiteral("Lakeside");
        p.footer = QStringLiteral("Road");
        p.logo = QByteArray("not a picture");
        testdb::asPress([&] { return admin::saveCompanyProfile(gConnection(), p, {}); });
        open();
        // Unreadable bytes leave the label empty, and the window still opens as for a stored
        // profile: Edit on, fields off.
        QVERIFY(control<QLabel>("Pic_Logo")->pixmap().isNull());
        QVERIFY(button("cmd_Edit")->isEnabled());
        QVERIFY(!control("txt_STNNo")->isEnabled());
    }
};

// The moc file included below must bear this source file's name, because the Q_OBJECT class is
// defined here and not in a header.
MARLO_DB_TEST_MAIN(TestCompanyInfo)
#include "tst_companyinfo.moc"

// The windows of groups, items, serving areas and shifts, on both engines.
#include "frm_AreaInfo.h"
#include "frm_GroupInfo1.h"
#include "frm_ItemsInfo.h"
#include "frm_ShiftInfo.h"
#include "itemwindows.h"

#include "db.h"
#include "decimal.h"
#include "dispatch.h"
#include "msganswer.h"
#include "testdb.h"
#include "windows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using testsupport::kAllRights;

// Runs the windows of groups, items, areas and shifts through shared tests, many of them driven by
// tables that name the window and the expected outcome. group() and item() write rows straight to
// the database, open() or raced() then builds the window, and saveNew() and update() press its
// buttons and return the messages shown, so an empty list means that none appeared. Rows meant to
// be seen at opening must be stored before open(). init gives each test a fresh database, and some
// tests count on the first group in it getting id 1.
class TestItemWindows : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

    static std::unique_ptr<QWidget> open(const QString &window)
    {
        if (window == "frm_GroupInfo1")
            return testsupport::openWindow<frm_GroupInfo1>();
        if (window == "frm_GroupInfo")
            return testsupport::openWindow<frm_GroupInfo>();
        if (window == "frm_ItemsInfo")
            return testsupport::openWindow<frm_ItemsInfo>();
        if (window == "frm_AreaInfo")
            return testsupport::openWindow<frm_AreaInfo>();
        // Takes whatever name was not matched above, so a further window needs a branch of its own
        // or the shift window opens in its place.
        return testsupport::openWindow<frm_ShiftInfo>();
    }
    // The window with the other desk's write between its checks and its save.
    template <class W> static std::unique_ptr<QWidget> raced(const std::function<void()> &otherDesk)
    {
        auto w = testsupport::openWindow<testsupport::OtherDeskAfterChecks<W>>();
        // Set once the window is open, so that the write falls in the save under test.
        w->otherDesk = otherDesk;
        return w;
    }
    static std::unique_ptr<QWidget> raced(const QString &window, const std::function<void()> &otherDesk)
    {
        if (window == "frm_GroupInfo1")
            return raced<frm_GroupInfo1>(otherDesk);
        if (window == "frm_ItemsInfo")
            return raced<frm_ItemsInfo>(otherDesk);
        if (window == "frm_AreaInfo")
            return raced<frm_AreaInfo>(otherDesk);
        // The general groups window has no branch here and would end up as the shift window; a
        // table row for it needs a branch first.
        return raced<frm_ShiftInfo>(otherDesk);
    }
    // findChild gives null for an unknown name and the callers use the result unchecked, so the
    // names must match the object names in the windows.
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    static QComboBox *groups(QWidget *w) { return w->findChild<QComboBox *>("dbc_Group"); }
    static QTableWidget *grid(QWidget *w) { return w->findChild<QTableWidget *>("Grid"); }
    // The cast is not checked at run time: the window passed in has to be a MasterDataForm.
    static QString status(QWidget *w) { return testsupport::statusAfterCounts(static_cast<MasterDataForm *>(w)); }

    // Type 1 is an item group and type 0 a general group. With discontinue set to 1 the items
    // window leaves the group out of its list.
    qint64 group(int type, int code, const QString &name, const QString &urdu = {}, int discontinue = 0)
    {
        // The guard has a name so that it lives until the function returns; an unnamed one would
        // be gone before the insert.
        const testdb::FixtureWrite fixture;
        return c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) VALUES (?, ?, ?, ?, ?)",
                                  {code, name, urdu, discontinue, type}, "GroupID");
    }
    // The code is stored as given, with no next code worked out, so callers pick codes that do not
    // clash.
    qint64 item(qint64 groupId, int code, const QString &name, const QString &prate = "0", const QString &srate = "0")
    {
        const testdb::FixtureWrite fixture;
        return c->insertReturning("INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
                                  "VALUES (?, ?, '', ?, ?, ?, 0)",
                                  {code, name, groupId, prate, srate}, "ItemID");
    }
    // Types the name (and Urdu name) of a new entry and saves it; the messages shown.
    QStringList saveNew(QWidget *w, const QString &name, const QString &urdu = {}, const char *nameBox = "txt_Title")
    {
        // Local to the call, so the list returned holds the messages of this one save.
        MessageAnswerer answers;
        // The same button starts an entry and saves it: this click opens the entry, the one at the
        // end stores it.
        button(w, "cmd_New")->click();
        // The keys add to what is in the box, so this also relies on New having emptied it.
        QTest::keyClicks(box(w, nameBox), name);
        if (!urdu.isEmpty())
            box(w, "txt_TitleUrdu")->setText(urdu);
        button(w, "cmd_New")->click();
        return answers.texts();
    }
    // Starts an edit of the shown record (answering Yes), changes the name and updates.
    QStringList update(QWidget *w, const QString &name, const char *nameBox = "txt_Title")
    {
        MessageAnswerer answers;
        // Queued before the click, because the question is asked and answered while click() is
        // still running.
        answers.push(QMessageBox::Yes);
        button(w, "cmd_Edit")->click();
        // Replaces the whole text, unlike typed keys, which would be added to the old name.
        box(w, nameBox)->setText(name);
        button(w, "cmd_New")->click();
        return answers.texts().mid(1);      // after the edit question
    }

private slots:
    void init()
    {
        c = &testdb::fresh();
        // Two keys are enough for all five windows, as those without a menu item go by the groups
        // key. The rights are granted after the new database is in place.
        testsupport::grantRights({{"mnuGroupInfo1", kAllRights}, {"mnuItemsInfo", kAllRights}});
    }

    void reachableFromTheirMenuKeysOnly()
    {
        // Starts from an empty registry, so that what is found below was registered by
        // registerItemWindows.
        shell::unregisterAllWindows();
        registerItemWindows();
        QCOMPARE(shell::windowForMenuKey("mnuGroupInfo1"), QString("frm_GroupInfo1"));
        QCOMPARE(shell::windowForMenuKey("mnuItemsInfo"), QString("frm_ItemsInfo"));
        // All five can be opened by name. The window name is passed along as the text of a
        // failure, to tell which one is absent.
        for (const char *w : {"frm_GroupInfo1", "frm_ItemsInfo", "frm_GroupInfo", "frm_AreaInfo", "frm_ShiftInfo"})
            QVERIFY2(shell::isWindowRegistered(w), w);
        shell::unregisterAllWindows();
    }

    void nextCodeAtNew_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("expected");
        // Item groups coded 1, 2 and 3; general groups 4 and 9; items 5 and 6 in item groups and
        // 40 in a general group; areas 1 and 3.
        QTest::newRow("item groups: type 1 only") << "frm_GroupInfo1" << "4";
        // The highest code over both types is 9, so 10 follows.
        QTest::newRow("general groups: every group") << "frm_GroupInfo" << "10";
        // Code 40 belongs to an item in a general group and does not count; the highest that does
        // is 6.
        QTest::newRow("items: over item groups") << "frm_ItemsInfo" << "7";
        // The next code is the highest plus one and not the first gap: with 1 and 3 stored, 2
        // stays unused.
        QTest::newRow("areas") << "frm_AreaInfo" << "4";
    }
    void nextCodeAtNew()
    {
        QFETCH(QString, window);
        QFETCH(QString, expected);
        // The ids of one group of each type are kept, to file items under both.
        const qint64 food = group(1, 1, "Food");
        group(1, 2, "Drinks");
        group(1, 3, "Laundry");
        const qint64 general = group(0, 4, "General");
        group(0, 9, "Other");
        item(food, 5, "Tea");
        item(food, 6, "Rice");
        item(general, 40, "Soap");
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Area (AreaCode, AreaName, AreaNameUrdu) VALUES (1, 'Hall', ''), (3, 'Roof', '')");
        }
        auto w = open(window);
        button(w.get(), "cmd_New")->click();
        QCOMPARE(box(w.get(), "txt_Code")->text(), expected);
    }

    void twoDesksGetDifferentCodes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("otherDesk");
        // The names differ, so the code 2 is the one thing the two desks clash on.
        QTest::newRow("item groups") << "frm_GroupInfo1" << "INSERT INTO Groups (GroupCode, GroupName, Type) VALUES (2, 'Theirs', 1)";
        // Group id 1 is written out here; the test first checks that "Food" did get it.
        QTest::newRow("items") << "frm_ItemsInfo" << "INSERT INTO Items (ItemCode, ItemName, GroupID) VALUES (2, 'Theirs', 1)";
        QTest::newRow("areas") << "frm_AreaInfo" << "INSERT INTO Area (AreaCode, AreaName) VALUES (2, 'Theirs')";
    }
    void twoDesksGetDifferentCodes()
    {
        QFETCH(QString, window);
        QFETCH(QString, otherDesk);
        QCOMPARE(group(1, 1, "Food"), qint64(1));
        item(1, 1, "Tea");
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Area (AreaCode, AreaName) VALUES (1, 'Hall')");
        }
        auto w = open(window);
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        // The code is proposed at New, from the rows stored at that moment, and nothing reserves
        // it.
        QCOMPARE(box(w.get(), "txt_Code")->text(), QString("2"));
        testdb::asFixture([&] { testdb::second()->exec(otherDesk); });       // the other desk saves first, with the same code
        QTest::keyClicks(box(w.get(), "txt_Title"), "Mine");
        button(w.get(), "cmd_New")->click();
        // The clash is settled without a word to the user: the save moves on from 2 to 3.
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(static_cast<MasterDataForm *>(w.get())->mode(), int(MasterDataForm::Browse));
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Mine"));
        QCOMPARE(box(w.get(), "txt_Code")->text(), QString("3"));
    }

    // Two groups that came to share a code before codes were unique can each still be updated.
    void sharedCodeStillUpdates()
    {
        {
            const testdb::FixtureWrite fixture;
            // The index would refuse the second group with type 1 and code 5. It is dropped in
            // this test's database, and init makes a fresh one for the next.
            c->exec("DROP INDEX UX_Groups_TypeCode");
        }
        group(1, 5, "One");
        group(1, 5, "Two");
        auto w = open("frm_GroupInfo1");
        // The window opens on the newest record, so the update below goes to the second of the
        // two.
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Two"));
        QCOMPARE(update(w.get(), "Two renamed"), QStringList());
        // One row, still with code 5: the update changed neither the other group nor the shared
        // code.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Groups WHERE GroupName = 'Two renamed' AND GroupCode = 5").toInt(), 1);
    }

    void duplicates_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("urdu");
        QTest::addColumn<QString>("message");      // empty: saved
        // The box that has the focus after a refusal, which is the one holding the clashing text.
        QTest::addColumn<QString>("focus");
        // Stored: item group "Drinks" (Urdu "مشروب"), general group "Misc" (no Urdu name), item
        // "Tea" in Drinks, area "Hall" (no Urdu name), area "Roof" ("چھت"), shift "Morning".
        QTest::newRow("group: other case, blanks") << "frm_GroupInfo1" << "  dRINKS " << "" << "Groups Name or Title Already Exists"
                                                   << "txt_Title";
        // "Misc" exists as a general group, and the two types may share a name.
        QTest::newRow("group: a general group's name") << "frm_GroupInfo1" << "Misc" << "" << "" << "";
        // "Drinks" has the same Urdu name, yet this window accepts it.
        QTest::newRow("group: Urdu not checked") << "frm_GroupInfo1" << "Juice" << "مشروب" << "" << "";
        QTest::newRow("general group: name") << "frm_GroupInfo" << "MISC" << "" << "Groups Name or Title Already Exists" << "txt_Title";
        // "Misc" has no Urdu name either; two empty ones are not taken as equal.
        QTest::newRow("general group: two empty Urdu names") << "frm_GroupInfo" << "Tools" << "" << "" << "";
        // The equal Urdu name belongs to a group of the other type, which is no clash.
        QTest::newRow("general group: an item group's Urdu name") << "frm_GroupInfo" << "Tools" << "مشروب" << "" << "";
        // "Drinks" is the one active item group and so already chosen, which puts the new item
        // beside "Tea".
        QTest::newRow("item: same group, other case") << "frm_ItemsInfo" << "tea" << "" << "Item Name or Title Already Exists"
                                                      << "txt_Title";
        QTest::newRow("area: name") << "frm_AreaInfo" << " HALL" << "" << "Area Name or Title Already Exists" << "txt_Title";
        QTest::newRow("area: two empty Urdu names") << "frm_AreaInfo" << "Lawn" << "" << "" << "";
        // The English name is free and the Urdu name matches once its blanks are trimmed, so the
        // focus goes to the Urdu box.
        QTest::newRow("area: equal Urdu names") << "frm_AreaInfo" << "Lawn" << " چھت " << "Area Name or Title Already Exists"
                                                << "txt_TitleUrdu";
        QTest::newRow("shift: blanks and case") << "frm_ShiftInfo" << "  MORNING " << "" << "Shift Title Already Exists" << "txt_Name";
        QTest::newRow("shift: another title") << "frm_ShiftInfo" << "Evening" << "" << "" << "";
    }
    void duplicates()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, urdu);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const qint64 drinks = group(1, 1, "Drinks", "مشروب");
        group(0, 2, "Misc");
        item(drinks, 1, "Tea");
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Area (AreaCode, AreaName, AreaNameUrdu) VALUES (1, 'Hall', ''), (2, 'Roof', 'چھت')");
            c->exec("INSERT INTO Shifts (ShiftTitle, Remarks) VALUES ('Morning', '')");
        }
        auto w = open(window);
        // The shift window calls its name box txt_Name, the others txt_Title.
        const bool shift = window == "frm_ShiftInfo";
        const QStringList seen = saveNew(w.get(), name, urdu, shift ? "txt_Name" : "txt_Title");
        if (message.isEmpty()) {
            QCOMPARE(seen, QStringList());
            QCOMPARE(static_cast<MasterDataForm *>(w.get())->mode(), int(MasterDataForm::Browse));
            QCOMPARE(box(w.get(), shift ? "txt_Name" : "txt_Title")->text(), name.trimmed());
            // What follows holds for a refused entry, which stays open.
            return;
        }
        QCOMPARE(seen, QStringList{message});
        // Still in New: the refusal keeps the entry so that the user can mend it.
        QCOMPARE(static_cast<MasterDataForm *>(w.get())->mode(), int(MasterDataForm::New));
        // With no focus at all the name compared is empty, so the test fails with a readable text
        // and does not crash on a null pointer.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    }

    // Another desk saves the same name, or deletes the item's group, after this window's checks and
    // before its save: the save checks again inside its transaction and refuses in the window's
    // words, with nothing stored and the entry kept.
    void otherDeskBetweenChecksAndSave_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("check");        // counts the rows named "Juice" (or the item's)
        // Stored: item group "Drinks" with item "Tea", area "Hall", shift "Morning".
        const QString groups = "SELECT COUNT(*) FROM Groups WHERE UPPER(GroupName) = 'JUICE'";
        // UPPER on both sides counts "JUICE", "Juice" and "juice" alike, whatever the engine's own
        // rule on case.
        const QString items = "SELECT COUNT(*) FROM Items WHERE UPPER(ItemName) = 'JUICE'";
        const QString areas = "SELECT COUNT(*) FROM Area WHERE UPPER(AreaName) = 'JUICE'";
        const QString shifts = "SELECT COUNT(*) FROM Shifts WHERE UPPER(ShiftTitle) = 'JUICE'";
        QTest::newRow("group name") << "frm_GroupInfo1" << false
                                    << "INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) VALUES (9, 'JUICE', '', 0, 1)"
                                    << "Groups Name or Title Already Exists" << groups;
        // Code 9 is far from the codes in use, so the refusal is about the name. The case differs
        // from "Juice" to show that the check in the save ignores it too.
        QTest::newRow("group name, update") << "frm_GroupInfo1" << true
                                            << "INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) VALUES (9, 'juice', '', 0, 1)"
                                            << "Groups Name or Title Already Exists" << groups;
        // Group id 1 is "Drinks", the first group of the fresh database, which is also the group
        // of the new item.
        QTest::newRow("item name") << "frm_ItemsInfo" << false
                                   << "INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
                                      "VALUES (9, 'Juice', '', 1, 0, 0, 0)"
                                   << "Item Name or Title Already Exists" << items;
        // Two statements, run in this order: the items go before the group they belong to.
        QTest::newRow("item's group deleted") << "frm_ItemsInfo" << false << "DELETE FROM Items; DELETE FROM Groups"
                                              << "Please Select a Valid Group" << items;
        // "Tea" has to stay, since it is the record being edited; with it gone the refusal could
        // be about the item and not its group.
        QTest::newRow("item's group deleted, update") << "frm_ItemsInfo" << true << "DELETE FROM Groups"
                                                      << "Please Select a Valid Group" << items;
        QTest::newRow("area name") << "frm_AreaInfo" << false << "INSERT INTO Area (AreaCode, AreaName, AreaNameUrdu) VALUES (9, 'juice', '')"
                                   << "Area Name or Title Already Exists" << areas;
        QTest::newRow("shift title") << "frm_ShiftInfo" << false << "INSERT INTO Shifts (ShiftTitle, Remarks) VALUES ('Juice', '')"
                                     << "Shift Title Already Exists" << shifts;
    }
    void otherDeskBetweenChecksAndSave()
    {
        QFETCH(QString, window);
        QFETCH(bool, editing);
        QFETCH(QString, otherDesk);
        QFETCH(QString, message);
        QFETCH(QString, check);
        const qint64 drinks = group(1, 1, "Drinks");
        item(drinks, 1, "Tea");
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Area (AreaCode, AreaName, AreaNameUrdu) VALUES (1, 'Hall', '')");
            c->exec("INSERT INTO Shifts (ShiftTitle, Remarks) VALUES ('Morning', '')");
        }
        // The text is captured by value, so the function can be kept by the window and run later.
        const std::function<void()> write = [otherDesk] {
            const auto desk = testdb::second();
            // The statements are run one at a time, so "; " must not occur inside a value in the
            // table.
            for (const QString &statement : otherDesk.split("; "))
                desk->exec(statement);
        };
        std::unique_ptr<QWidget> w = raced(window, write);
        // Counted before the save is tried. No row named "Juice" is stored yet, so this is 0 in
        // the present cases.
        const qint64 before = c->scalar(check).toLongLong();
        const bool shift = window == "frm_ShiftInfo";
        const char *nameBox = shift ? "txt_Name" : "txt_Title";
        const QStringList seen = editing ? update(w.get(), "Juice", nameBox) : saveNew(w.get(), "Juice", {}, nameBox);
        QCOMPARE(seen, QStringList{message});
        // The window stays in the mode it was in, so the user can change the entry and save again.
        QCOMPARE(static_cast<MasterDataForm *>(w.get())->mode(), int(editing ? MasterDataForm::Edit : MasterDataForm::New));
        QCOMPARE(box(w.get(), nameBox)->text(), QString("Juice"));
        // With an INSERT the other desk's row is the one match more, 0 + 1 = 1; a save that got
        // through would make it 2. After a DELETE the count must stay at 0.
        QCOMPARE(c->scalar(check).toLongLong(), before + (otherDesk.startsWith("INSERT") ? 1 : 0));
    }

    // The shift title is stored trimmed, so a title with blanks around it meets the stored one on
    // update as on new.
    void shiftTitleOnUpdate()
    {
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO Shifts (ShiftTitle, Remarks) VALUES ('Morning', ''), ('Evening', 'late')");
        }
        auto w = open("frm_ShiftInfo");
        // "Evening" was stored last, so it is the shift shown and the one updated below.
        QCOMPARE(box(w.get(), "txt_Name")->text(), QString("Evening"));
        QCOMPARE(box(w.get(), "txt_Remarks")->text(), QString("late"));
        QCOMPARE(update(w.get(), " morning  ", "txt_Name"), QStringList{"Shift Title Already Exists"});
        QCOMPARE(update(w.get(), "  Evening ", "txt_Name"), QStringList());   // its own title
        // Looked up by its remark, because the title is the value under test.
        QCOMPARE(c->scalar("SELECT ShiftTitle FROM Shifts WHERE Remarks = 'late'").toString(), QString("Evening"));
        // A save shows the saved shift and leaves the list's current row where it was.
        grid(w.get())->setCurrentCell(0, 1);
        // "Night" becomes the third row while row 0 stays current, so the boxes and the marked row
        // differ on purpose after a save.
        QCOMPARE(saveNew(w.get(), "Night", {}, "txt_Name"), QStringList());
        QCOMPARE(box(w.get(), "txt_Name")->text(), QString("Night"));
        QCOMPARE(grid(w.get())->rowCount(), 3);
        QCOMPARE(grid(w.get())->currentRow(), 0);
    }

    void itemGroupFiltersAndSets()
    {
        const qint64 food = group(1, 1, "Food"), drinks = group(1, 2, "Drinks");
        group(0, 3, "General");
        // Discontinued, so it is left out of the list just like the general group: four groups
        // stored, two listed.
        group(1, 4, "Old", {}, 1);
        item(food, 1, "Rice");
        item(food, 2, "Bread");
        item(drinks, 3, "Tea");
        auto w = open("frm_ItemsInfo");
        QComboBox *list = groups(w.get());
        QCOMPARE(list->count(), 2);                       // active item groups, by name
        // "Food" was stored first, but the list goes by name and its first entry is chosen at
        // opening.
        QCOMPARE(list->currentText(), QString("Drinks"));
        QCOMPARE(grid(w.get())->rowCount(), 1);
        QCOMPARE(status(w.get()), QString("Record(s) : 1/1"));
        list->setCurrentIndex(list->findText("Food"));
        QCOMPARE(grid(w.get())->rowCount(), 2);
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Bread"));   // the group's newest item
        QCOMPARE(status(w.get()), QString("Record(s) : 2/2"));
        // A new item written to another group than the one listed at New.
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        // Codes run on over all item groups: 1 and 2 are in "Food", 3 is in "Drinks", so 4 comes
        // next.
        QCOMPARE(box(w.get(), "txt_Code")->text(), QString("4"));
        QTest::keyClicks(box(w.get(), "txt_Title"), "Coffee");
        // During an open entry this choice sets the group of the new item and does not filter the
        // list.
        list->setCurrentIndex(list->findText("Drinks"));
        QCOMPARE(grid(w.get())->rowCount(), 2);            // an open entry loads nothing
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList());
        // The item goes to the group chosen at the save, not to "Food", which was chosen when New
        // was pressed.
        QCOMPARE(c->scalar("SELECT GroupID FROM Items WHERE ItemName = 'Coffee'").toLongLong(), drinks);
        // Two rows again, but those of "Drinks" now: "Tea" and "Coffee".
        QCOMPARE(grid(w.get())->rowCount(), 2);
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Coffee"));
        QCOMPARE(status(w.get()), QString("Record(s) : 2/2"));
        // An update comes back on the newest item of the group, not on the item edited.
        grid(w.get())->setCurrentCell(0, 1);
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Tea"));
        QCOMPARE(update(w.get(), "Green Tea"), QStringList());
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Items WHERE ItemName = 'Green Tea'").toInt(), 1);
        // The new name was stored, yet the boxes show "Coffee", the group's newest item, and the
        // current row moves from 0 to 1 with it.
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Coffee"));
        QCOMPARE(grid(w.get())->currentRow(), 1);
        QCOMPARE(status(w.get()), QString("Record(s) : 2/2"));
    }

    void itemWithoutGroup()
    {
        {
            const testdb::FixtureWrite fixture;
            // A group does exist but is discontinued, so the window opens with an empty list,
            // unlike in noGroupAtAll, and the refusal comes at the save.
            c->exec("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (1, 'Old', 1, 1)");
        }
        auto w = open("frm_ItemsInfo");
        QCOMPARE(groups(w.get())->count(), 0);
        QCOMPARE(status(w.get()), QString("Record(s) : 0/0"));
        QCOMPARE(saveNew(w.get(), "Tea"), QStringList{"Please Select a Valid Group"});
    }

    void noGroupAtAll()
    {
        // Must exist before open(), as the message appears while the window is opening.
        MessageAnswerer answers;
        auto w = open("frm_ItemsInfo");
        QCOMPARE(answers.texts(), QStringList{"No Group is Defined. Please First Make At least One Group."});
        // Retried for a while, since the window may close only when the event loop runs after
        // open() has returned.
        QTRY_VERIFY(!w->isVisible());
    }

    // A purchase stores a purchase rate while the item is shown; the item's update keeps it.
    void updateKeepsPurchaseRate()
    {
        const qint64 food = group(1, 1, "Food");
        const qint64 rice = item(food, 1, "Rice", "10", "15");
        auto w = open("frm_ItemsInfo");
        {
            const testdb::FixtureWrite fixture;
            // Written after the window has read the item, so the window still holds the rate 10
            // and the item as active.
            c->exec("UPDATE Items SET PRate = 12.5, Discontinue = 1 WHERE ItemID = ?", {rice});
        }
        MessageAnswerer answers;
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        box(w.get(), "txt_SRate")->setText("16");
        // Two messages by now: the edit question and the refusal.
        button(w.get(), "cmd_New")->click();
        // The purchase changed the row after it was read: the update is refused, the item shown as it now is.
        QCOMPARE(answers.count(), 2);
        QVERIFY(answers.last().text.startsWith(QLatin1String("This record was changed on another workstation")));
        // The second try starts from the row as it was read again. The count of three means the
        // edit question was asked once more and the save raised nothing.
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Edit")->click();
        box(w.get(), "txt_SRate")->setText("16");
        button(w.get(), "cmd_New")->click();
        QCOMPARE(answers.count(), 3);
        const Recordset rs = c->query("SELECT PRate, SRate, Discontinue FROM Items WHERE ItemID = ?", {rice});
        // 12.5 is the purchase rate written from outside; the save of the sale rate did not put
        // the old 10 back. Discontinue likewise stays at 1.
        QCOMPARE(rs.decimal(0, "PRate").toString(), QString("12.5"));
        QCOMPARE(rs.decimal(0, "SRate").toString(), QString("16"));
        QCOMPARE(rs.integer(0, "Discontinue"), 1);
    }

    void saleRateKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits and one point") << "12.5" << "12.5";
        // The second point is dropped but the digit after it is kept, so "1.2.3" gives 1.23 and
        // not 1.2.
        QTest::newRow("a second point") << "1.2.3" << "1.23";
        QTest::newRow("letters") << "a1b" << "1";
        // Every character but the digits 1, 0 and 0 is dropped, the minus sign too, so a negative
        // rate cannot be typed.
        QTest::newRow("sign, blank, comma, dollar") << "-+ 1,0$0" << "100";
    }
    void saleRateKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // Without a group the window would show its message and close.
        group(1, 1, "Food");
        auto w = open("frm_ItemsInfo");
        testsupport::runQueued(w.get());
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        QLineEdit *rate = box(w.get(), "txt_SRate");
        rate->setFocus();
        // The focus may arrive only with the event loop, so it is waited for before typing.
        QTRY_VERIFY(rate->hasFocus());
        // Typed key by key, because setText would put the text in without passing through the
        // handling of keys.
        QTest::keyClicks(rate, typed);
        QCOMPARE(rate->text(), kept);
        // Enter moves on to Save.
        QTest::keyClick(rate, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button(w.get(), "cmd_New")));
    }

    // A confirmed cancel drops the entry, shows the group's newest item and puts the focus on
    // the group list.
    void itemCancel()
    {
        const qint64 food = group(1, 1, "Food");
        item(food, 1, "Rice");
        auto w = open("frm_ItemsInfo");
        MessageAnswerer answers;
        button(w.get(), "cmd_New")->click();
        QTest::keyClicks(box(w.get(), "txt_Title"), "Tea");
        // Queued before the click: with an entry open the close button asks this question and the
        // window stays.
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Close")->click();
        QCOMPARE(answers.texts(), QStringList{"Do you want to Cancel Current Operation"});
        QCOMPARE(static_cast<MasterDataForm *>(w.get())->mode(), int(MasterDataForm::Browse));
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Rice"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(groups(w.get())));
        // "Rice" is still the one item, so the cancelled "Tea" was not stored.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Items").toInt(), 1);
    }

    void deleteGuarded_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("message");
        // The line break at the start belongs to the message, and the texts are compared whole.
        QTest::newRow("group with items") << "frm_GroupInfo1" << "\nItems Are Defined In This Group. It Can Not Be Deleted.";
        QTest::newRow("item on an invoice line") << "frm_ItemsInfo" << "\nThis Item is Used in Invoices. It Can Not Be Deleted.";
    }
    void deleteGuarded()
    {
        QFETCH(QString, window);
        QFETCH(QString, message);
        const qint64 food = group(1, 1, "Food");
        // One item serves both cases: it keeps its group from being deleted and is itself held by
        // the invoice line below.
        const qint64 rice = item(food, 1, "Rice");
        const qint64 v = testdb::asFixture([&] { return c->insertReturning("INSERT INTO Voucher (VoucherNo, SessionID) VALUES ('SI-1', 1)", {}, "VoucherID"); });
        {
            const testdb::FixtureWrite fixture;
            c->exec("INSERT INTO VoucherDetails (VoucherID, AccountNo, Amount, DrOrCr, ItemID, Qty, Rate) VALUES (?, 1, 5, 'Cr', ?, 1, 5)",
                    {v, rice});
        }
        auto w = open(window);
        MessageAnswerer answers;
        // No answer is queued: the guard speaks before the delete question, so its message is the
        // only one.
        button(w.get(), "cmd_Delete")->click();
        QCOMPARE(answers.texts(), QStringList{message});
        // One item and one group make 2; a deletion of either would lower the sum.
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Items").toInt() + c->scalar("SELECT COUNT(*) FROM Groups").toInt(), 2);
    }

    void deleteAnswered()
    {
        const qint64 food = group(1, 1, "Food");
        group(1, 2, "Drinks");
        item(food, 1, "Rice");
        auto w = open("frm_GroupInfo1");
        MessageAnswerer answers;
        // "Food" has an item and "Drinks" has none, so the delete gets past the guard and reaches
        // this question.
        answers.push(QMessageBox::Yes);
        button(w.get(), "cmd_Delete")->click();      // Drinks, the newest, has no item
        QCOMPARE(answers.texts(), QStringList{"Are you sure you want to Delete this Record..."});
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM Groups").toInt(), 1);
        // The record left over is shown after the delete, so the boxes do not keep the deleted
        // name.
        QCOMPARE(box(w.get(), "txt_Title")->text(), QString("Food"));
    }

    void rights_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("enabled");      // New Edit Delete
        // Two cases for each of the five windows: the bare right to open gives none of the three
        // buttons, the full rights give all.
        for (const char *window : {"frm_GroupInfo1", "frm_GroupInfo", "frm_ItemsInfo", "frm_AreaInfo", "frm_ShiftInfo"}) {
            QTest::addRow("%s: allowed only", window) << window << "ALLOWED" << "000";
            QTest::addRow("%s: all", window) << window << kAllRights << "111";
        }
        // The one mixed case, which shows that the buttons follow separate rights.
        QTest::newRow("items: edit only") << "frm_ItemsInfo" << "ALLOWED EDIT" << "010";
    }
    // The key that should not matter for the window gets the opposite part: all rights for the
    // groups key when the items window is tested, and the reverse. A window reading the wrong key
    // would then show "111" where "000" is expected.
    void rights()
    {
        QFETCH(QString, window);
        QFETCH(QString, rights);
        QFETCH(QString, enabled);
        // The windows without a menu item follow the groups window's key.
        testsupport::grantRights({{"mnuGroupInfo1", window == "frm_ItemsInfo" ? kAllRights : rights},
                                    {"mnuItemsInfo", window == "frm_ItemsInfo" ? rights : kAllRights}});
        // Stored first, so that "Food" gets the next id, which the item below uses as g + 1.
        const qint64 g = group(0, 1, "General");
        group(1, 2, "Food");
        item(g + 1, 1, "Rice");
        {
            const testdb::FixtureWrite fixture;
            // Together with the rows above this gives each window a record to show, so a disabled
            // Edit or Delete is not due to an empty table.
            c->exec("INSERT INTO Area (AreaCode, AreaName) VALUES (1, 'Hall')");
            c->exec("INSERT INTO Shifts (ShiftTitle) VALUES ('Morning')");
        }
        auto w = open(window);
        QString state;
        // The order must match the digits in the table: New, Edit, Delete.
        for (const char *b : {"cmd_New", "cmd_Edit", "cmd_Delete"})
            state += button(w.get(), b)->isEnabled() ? "1" : "0";
        QCOMPARE(state, enabled);
    }
};

MARLO_DB_TEST_MAIN(TestItemWindows)
#include "tst_itemwindows.moc"

// The rights objects builder on both engines: the walk of the real menu, numbers that stay with
// their windows when the menu changes, and a failed build that changes nothing.
#include "db.h"
#include "encodedtext.h"
#include "frmCreateRightsObjects.h"
#include "menutable.h"
#include "msganswer.h"
#include "rightsobjects.h"
#include "testdb.h"

#include <QPushButton>
#include <QTest>

namespace {

// Reads one of the two tables in number order as pairs of number and menu key. The keys of
// sec_RightsObjects are stored encoded and are decoded here, those of RightsObjects are plain, so
// the tests can hold both tables against the same expected keys.
QList<QPair<qint64, QString>> objects(bool encoded = true)
{
    const Recordset rs = gConnection().query(encoded ? QStringLiteral("SELECT ObjectId, MenuName FROM sec_RightsObjects ORDER BY ObjectId")
                                                     : QStringLiteral("SELECT ObjectId, MenuName FROM RightsObjects ORDER BY ObjectId"));
    QList<QPair<qint64, QString>> out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString key = rs.text(r, QStringLiteral("MenuName"));
        out.append({rs.integer(r, QStringLiteral("ObjectId")), encoded ? DecodeText(key) : key});
    }
    return out;
}

// Name and key as stored, not decoded, so that two calls compared show a change in the stored
// characters themselves. The numbers are not in the text; they count through the order of the
// rows.
QStringList storedTexts()
{
    const Recordset rs = gConnection().query(QStringLiteral("SELECT ObjectName, MenuName FROM sec_RightsObjects ORDER BY ObjectId"));
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.text(r, QStringLiteral("ObjectName")) + rs.text(r, QStringLiteral("MenuName"));
    return out;
}

} // namespace

class TestRightsBuilder : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. The tests do not take back the rows and
    // triggers they create; they rely on starting from a fresh database.
    void init() { testdb::fresh(); }

    void theMenuWalkedDepthFirst()
    {
        // The menu bar's items in order; the walk of the real menu ends with mnuShowToolBar (the
        // menu has no closing separator after it).
        const QStringList keys = QStringLiteral(
            "mnu_General mnuGeneralCOA mnuAccOpeningBal mnuGeneralline0 mnuSupplierInfo mnuCustomerInfo mnuGeneralline1 "
            "mnuRoomInfo mnuReceiptType mnuGeneralline2 mnuGuestInfo mnuGeneralline3 mnuGroupInfo1 mnuItemsInfo "
            "mnuGeneralline4 mnuGeneral_Logoff mnu_General_ShutDown mnuInvSystem mnuCheckIn mnuTransLine0 mnuAdvances "
            "mnuTransLine1 mnuServices mnuTransLine2 mnuAdjustments mnuTransLine3 mnuCheckOut mnuTransLine4 "
            "mnuPurchaseInvoice mnuAccounts mnuAccCPV mnuAccline0 mnuAccCRV mnuAccline1 mnuAccJV mnuAccountsRpts "
            "mnuRptAcc_CashBook mnuAccRptline0 mnuRptAcc_AccLedgerPartyWise mnuAccRptline1 mnuRptAcc_DailyVouchers "
            "mnuAccRptline2 mnuRptAcc_TrialBalance mnuRptAcc_SelectedTrial mnuAccRptline3 mnuRptAcc_ProfitLoss "
            "mnuRptAcc_BalanceSheet mnuRptsSection mnuRptReceipts - mnuRptCheckIn mnuRptCheckOut mnuRptsline "
            "mnuRptPurchaselist mnuRptSalelist mnuRptsline2 mnuRptProductA mnuUtiltities mnuToolsBackUp "
            "mnuUtilBackupDatabase mnuUtilline0 mnuUtilRestoreDatabase mnuUtilLine1 mnuUtilSecurityManagement "
            "mnuSecurityChangePassword mnuSecLine0 mnuSecurityEmployeeInfo mnuSecLine1 mnuSecurityGroupsManagement "
            "mnuSecLine2 mnuSecurityLoginInfo mnuUtilline2 mnuSysAdvOptions mnuBarCodePrint mnuSysAdvLine0 "
            "mnuAccTransfer mnuSysAdvLine1 mnuSessionInfo mnuSMSSystemline mnuSMSSystem mnuSmsSender mnuSMSSystemline0 mnuCustomSMSComp "
            "mnuSMSSystemline1 mnuPhoneBookInfo mnuSMSSystemline2 mnuPortsInfo mnuCompanyInfoline mnuCompanyInfo "
            "mnuUtilLine3 mnuUtilApplications mnuwin mnwincascade mnuwinhorizontal mnuwinvertical mnuwinArrange "
            "mnuWinNew mnuWinline mnuSysDefaultPrinter mnuWinLine0 mnuUtil_frmAbout mnuShowToolBar").split(QLatin1Char(' '));
        // Both tables are built in the same database, and the numbers must start at 1 in each.
        for (bool encoded : {true, false}) {
            testdb::asPress([&] { return shell::rebuildRightsObjects(gConnection(), encoded); });
            const auto built = objects(encoded);
            // This check also guards the loop: it leaves the test before built.at(i) could run
            // past the end of a short list.
            QVERIFY(built.size() >= keys.size());      // objects of keys no menu item carries follow
            for (int i = 0; i < keys.size(); ++i) {
                QCOMPARE(built.at(i).first, qint64(i + 1));
                // The list writes "-" for the one item without a key, the 50th; its object is
                // expected with an empty key.
                QCOMPARE(built.at(i).second, keys.at(i) == QLatin1String("-") ? QString() : keys.at(i));
            }
        }
        // The plain table is asked, since its names can be read without decoding. Number 4 is
        // mnuGeneralline0, which has a key but no name; number 2 is mnuGeneralCOA, whose name is
        // its caption. A NULL name would pass too, as its toString() is empty.
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT ObjectName FROM RightsObjects WHERE ObjectId = 4")).toString(), QString());
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT ObjectName FROM RightsObjects WHERE ObjectId = 2")).toString(),
                 QStringLiteral("Chart Of Accounts"));
    }

    // Builds, adds an object by hand, changes the menu and builds again. Objects already numbered
    // must be found again by their key and not by their place in the menu.
    void numbersStayWhenTheMenuChanges()
    {
        testdb::asPress([&] { return shell::rebuildRightsObjects(gConnection(), true); });
        // The menu's objects, then those of the windows no menu item opens (103 to 105); an object
        // of a key the program no longer knows stays as it is.
        {
            // The block ends the fixture's write before the next build, which runs as a press of
            // its own.
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("INSERT INTO sec_RightsObjects (ObjectId, ObjectName, ObjectType, MenuName, ObjectLetters)"
                                              " VALUES (106, ?, ?, ?, ?)"),
                               {EncodeText(QString(), 40), EncodeText(QStringLiteral("Form"), 15),
                                EncodeText(QStringLiteral("mnuRetiredWindow"), 40), EncodeText(QStringLiteral("NA"), 20)});
        }
        const auto before = objects();
        // Numbers start at 1 without gaps, so index 102 holds number 103. The real menu fills 1 to
        // 102.
        QCOMPARE(before.mid(102, 4), (QList<QPair<qint64, QString>>{{103, QStringLiteral("mnuStockIssue")},
                                                                    {104, QStringLiteral("mnuSaleInvoice")},
                                                                    {105, QStringLiteral("mnuAccSMS")},
                                                                    {106, QStringLiteral("mnuRetiredWindow")}}));
        // A copy, so the inserts below leave the program's own menu as it is.
        QVector<shell::MenuItemDef> menu = shell::menuTable();
        // Placed second on purpose: numbering by position would give it 2 and move all later
        // objects up by one.
        menu.insert(1, {2, shell::MenuItemType::Command, QStringLiteral("Night Audit"), QStringLiteral("mnuNightAudit"),
                        QString(), false, QString()});
        // A second item without a key. The stored keyless object, number 50, can stand for one of
        // the two, so the other needs a new row.
        menu.insert(60, {2, shell::MenuItemType::Separator, QString(), QString(), QString(), false, QString()});
        testdb::asPress([&] { return shell::rebuildRightsObjects(gConnection(), menu, true); });
        const auto after = objects();
        // All 106 earlier pairs are unchanged, the retired key at 106 among them, although no item
        // of the changed menu carries it.
        QCOMPARE(after.mid(0, before.size()), before);
        // New objects go on after the highest number in use, 106, in the order of the walk: the
        // command gets 107 and the separator 108.
        QCOMPARE(after.mid(before.size(), 2),
                 (QList<QPair<qint64, QString>>{{107, QStringLiteral("mnuNightAudit")}, {108, QString()}}));
    }

    // A trigger refuses inserts but not updates, so a build gets as far as the first object that
    // has no row yet. What it rewrote until then must be undone with it.
    void aFailedBuildLeavesTheOldObjects()
    {
        testdb::asPress([&] { return shell::rebuildRightsObjects(gConnection(), true); });
        const QStringList before = storedTexts();
        // The engines need different triggers for the same refusal: PostgreSQL calls a function
        // that raises the error, SQLite raises it in the trigger's own body.
        if (testdb::isPostgres()) {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("CREATE FUNCTION refuse_object() RETURNS trigger AS $$ BEGIN"
                                              " RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
            gConnection().exec(QStringLiteral("CREATE TRIGGER refuse_object BEFORE INSERT ON sec_RightsObjects"
                                              " FOR EACH ROW EXECUTE FUNCTION refuse_object()"));
        } else {
            const testdb::FixtureWrite fixture;
            gConnection().exec(QStringLiteral("CREATE TRIGGER refuse_object BEFORE INSERT ON sec_RightsObjects"
                                              " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        QVector<shell::MenuItemDef> menu = shell::menuTable();
        // Appended last, so that the walk has passed the whole existing menu before it meets an
        // item without a row.
        menu.append({2, shell::MenuItemType::Command, QStringLiteral("Night Audit"), QStringLiteral("mnuNightAudit"),
                     QString(), false, QString()});
        // Every existing object is rewritten first, then the new one is refused.
        QVERIFY_THROWS_EXCEPTION(db::Error, testdb::asPress([&] { return shell::rebuildRightsObjects(gConnection(), menu, true); }));
        QCOMPARE(storedTexts(), before);
    }

    // The first button fills the encoded table. Its second click runs over the rows of the first
    // and must report success again instead of failing on objects that exist.
    void theWindowBuildsBothTables()
    {
        frmCreateRightsObjects w;
        MessageAnswerer answers;
        w.cmdStart->click();
        w.cmdStart->click();
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.last().text, QStringLiteral("All Rights Objects Created Successfully"));
        QCOMPARE(answers.last().title, QStringLiteral("Rights Objects Created"));
        // At least as many, not equal: the objects of windows that no menu item opens come on top
        // of the menu's.
        QVERIFY(objects().size() >= shell::menuTable().size());
        w.Command1->click();
        // Command1 fills the plain table, which must give the same numbers to the same keys as the
        // encoded one.
        QCOMPARE(objects(false), objects());
    }
};

MARLO_DB_TEST_MAIN(TestRightsBuilder)
#include "tst_rightsbuilder.moc"

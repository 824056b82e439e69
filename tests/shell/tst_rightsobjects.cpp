#include "encodedtext.h"
#include "msganswer.h"
#include "rightsobjects.h"
#include "security.h"
#include "testdb.h"

#include <QTest>

// The rights objects numbered from the menu, and what a login's rights string then governs.
class TestRightsObjects : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;

private slots:
    void init() { c = &testdb::fresh(); }

    void builtOnceFromTheMenu()
    {
        QVERIFY(shell::ensureRightsObjects(*c));
        QVERIFY(!shell::ensureRightsObjects(*c));     // a built table is left alone
        const Recordset rs = c->query(QStringLiteral("SELECT ObjectId, MenuName, ObjectType FROM sec_RightsObjects ORDER BY ObjectId"));
        QCOMPARE(rs.rowCount(), 103);
        // The menu's items keep their positions; the keys no item carries come after them.
        const QList<QPair<int, QString>> expected{{1, "mnu_General"}, {2, "mnuGeneralCOA"}, {18, "mnuInvSystem"},
                                                  {50, ""}, {51, "mnuRptCheckIn"}, {76, "mnuAccTransfer"},
                                                  {100, "mnuShowToolBar"}, {101, "mnuStockIssue"},
                                                  {102, "mnuSaleInvoice"}, {103, "mnuAccSMS"}};
        for (const auto &[id, key] : expected) {
            QCOMPARE(rs.integer(id - 1, QStringLiteral("ObjectId")), id);
            QCOMPARE(DecodeText(rs.text(id - 1, QStringLiteral("MenuName"))), key);
            QCOMPARE(DecodeText(rs.text(id - 1, QStringLiteral("ObjectType"))), QStringLiteral("Form"));
        }
    }

    void rebuildKeepsNumbersAndFillsThePlainCopy()
    {
        shell::rebuildRightsObjects(*c, true);
        shell::rebuildRightsObjects(*c, true);
        QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM sec_RightsObjects")).toInt(), 103);
        shell::rebuildRightsObjects(*c, false);
        QCOMPARE(c->scalar(QStringLiteral("SELECT MenuName FROM RightsObjects WHERE ObjectId = 3")).toString(),
                 QStringLiteral("mnuAccOpeningBal"));
    }

    void rightsStringGovernsTheItems()
    {
        shell::ensureRightsObjects(*c);
        // Position 2 (chart of accounts) may only look; position 8 (rooms) may do everything.
        QString letters(500, QLatin1Char('N'));
        letters[1] = QLatin1Char('B');
        letters[7] = QLatin1Char('Q');
        c->exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, RightsString, Discontinue)"
                               " VALUES (3, ?, 7, '', ?, 0)"),
                {EncodeText(QStringLiteral("desk"), 50), EncodeText(letters, 500)});
        QCOMPARE(GetRights(QStringLiteral("mnuRoomInfo"), 7), RightsText(QStringLiteral("Q")));
        QCOMPARE(GetRights(QStringLiteral("MNUGENERALCOA"), 7), RightsText(QStringLiteral("B")));
        QCOMPARE(GetRights(QStringLiteral("mnuReceiptType"), 7), QStringLiteral("NOTHING"));
        // The stock issue's key can be granted now: position 101.
        QCOMPARE(GetRights(QStringLiteral("mnuStockIssue"), 7), QStringLiteral("NOTHING"));
        letters[100] = QLatin1Char('Q');
        c->exec(QStringLiteral("UPDATE LoginInfo SET RightsString = ? WHERE LoginId = 3"), {EncodeText(letters, 500)});
        QCOMPARE(GetRights(QStringLiteral("mnuStockIssue"), 7), RightsText(QStringLiteral("Q")));
    }
};

MARLO_DB_TEST_MAIN(TestRightsObjects)
#include "tst_rightsobjects.moc"

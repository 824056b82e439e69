// The tip window: the instruction text without a tip file, and the tips of a file.
#include "formhelpers.h"
#include "testdb.h"
#include "frmTip.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class TestTip : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Each call overwrites the same file. The file is closed when f goes out of scope at the
    // return, so the whole content is on disk before LoadTips opens it.
    QString write(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("tips.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }

private slots:
    void withoutFile()
    {
        // The window looks for this file when it is created, so a copy in the application folder
        // would make the text check below meaningless.
        QVERIFY(!FileExistsInAppFolder(QStringLiteral("TIPOFDAY.TXT")));
        frmTip tip;
        QCOMPARE(tip.lblTipText->text(),
                 QStringLiteral("That the TIPOFDAY.TXT file was not found? \n\nCreate a text file named TIPOFDAY.TXT "
                                "using NotePad with 1 tip per line. Then place it in the same directory as the application. "));
        QVERIFY(!tip.LoadTips(QString()));
        QVERIFY(!tip.LoadTips(dir.filePath(QStringLiteral("none.txt"))));
    }

    void tipsOfAFile()
    {
        frmTip tip;
        // The line break at the end does not add a second, empty tip.
        QVERIFY(tip.LoadTips(write("Only tip\n")));
        QCOMPARE(tip.tips(), QStringList{QStringLiteral("Only tip")});
        // With one tip, any index but its own would show a wrong text or none; several rounds give
        // the random pick the chance to go wrong.
        for (int i = 0; i < 5; ++i) {
            tip.PickRandomTip();
            QCOMPARE(tip.lblTipText->text(), QStringLiteral("Only tip"));
        }
    }

    void emptyLinesAreTips()
    {
        frmTip tip;
        QVERIFY(tip.LoadTips(write("one\r\n\r\nthree")));
        QCOMPARE(tip.tips(), (QStringList{QStringLiteral("one"), QString(), QStringLiteral("three")}));
        // The current tip is counted from 1, so three tips allow 1 to 3.
        QVERIFY(tip.currentTip() >= 1 && tip.currentTip() <= 3);
    }

    void emptyFile()
    {
        frmTip tip;
        // The constructor has already put a text in the label. An empty file still counts as
        // loaded, but has no tip to show.
        tip.lblTipText->clear();
        QVERIFY(tip.LoadTips(write("")));
        QVERIFY(tip.tips().isEmpty());
        QCOMPARE(tip.lblTipText->text(), QString());
    }
};

MARLO_TEST_MAIN(TestTip)
#include "tst_tip.moc"

// The company profile on both engines: texts stored as typed, pictures stored when chosen and
// only when they are pictures, and the checks in order.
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

class TestCompanyInfo : public QObject {
    Q_OBJECT
    QTemporaryDir files;
    QString picture, text;
    std::unique_ptr<frmCompanyInfo> w;
    QStringList offered;                       // what the file dialog answers, in turn

    void open()
    {
        w = testsupport::openWindow<frmCompanyInfo>();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    template <class T = QLineEdit> T *control(const char *name) { return testsupport::findControl<T>(w.get(), QLatin1String(name)); }
    QPushButton *button(const char *name) { return control<QPushButton>(name); }
    QVariant stored(const char *column)
    {
        return gConnection().scalar(QStringLiteral("SELECT %1 FROM CompanyInfo").arg(QLatin1String(column)));
    }

private slots:
    void initTestCase()
    {
        picture = files.filePath(QStringLiteral("logo.png"));
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(picture));
        text = files.filePath(QStringLiteral("notes.jpg"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just some text, named like a picture");
        frmCompanyInfo::setFileDialogHook([this](const QString &, const QString &) {
            return offered.isEmpty() ? QString() : offered.takeFirst();
        });
    }
    void init()
    {
        testdb::fresh().exec(QStringLiteral("DELETE FROM CompanyInfo"));
        testsupport::grantAllRights({QString::fromLatin1(frmCompanyInfo::MenuKey)});     // Save reads them when pressed
        offered.clear();
    }
    void cleanup() { w.reset(); }

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank name") << "   " << "" << "Company Name is missing..." << "txt_CompanyName";
        QTest::newRow("blank footer") << "Lakeside" << "  " << "Company address or Report Footer is missing..."
                                      << "txt_ReportFooter";
    }
    void checksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, footer);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        open();
        MessageAnswerer answers;
        control<QPlainTextEdit>("txt_CompanyName")->setPlainText(name);
        control<QPlainTextEdit>("txt_ReportFooter")->setPlainText(footer);
        button("cmd_New")->click();
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM CompanyInfo")).toInt(), 0);
        QVERIFY(button("cmd_New")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(qPrintable(focus)));
    }

    void apostropheStaysAsTypedThroughSaves()
    {
        open();
        QCOMPARE(button("cmd_New")->text(), QStringLiteral("&Save"));
        QVERIFY(!button("cmd_Edit")->isEnabled());
        control<QPlainTextEdit>("txt_CompanyName")->setPlainText(QStringLiteral("Star's Inn"));
        control<QPlainTextEdit>("txt_ReportFooter")->setPlainText(QStringLiteral("1 Lake Road"));
        control("txt_ContactPerson")->setText(QStringLiteral("O'Neil"));
        button("cmd_New")->click();
        for (int i = 0; i < 2; ++i) {
            button("cmd_Edit")->click();
            button("cmd_New")->click();
        }
        QVERIFY(!button("cmd_New")->isEnabled());
        QCOMPARE(stored("CompanyName").toString(), QStringLiteral("Star's Inn"));
        QCOMPARE(stored("ContactName").toString(), QStringLiteral("O'Neil"));
        QCOMPARE(control<QPlainTextEdit>("txt_CompanyName")->toPlainText(), QStringLiteral("Star's Inn"));
        QCOMPARE(gCompanyName, QStringLiteral("Star's Inn"));    // the first parameter of every print
        QCOMPARE(gConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM CompanyInfo")).toInt(), 1);
    }

    void longTextsAreCutToTheirColumns()
    {
        open();
        auto *name = control<QPlainTextEdit>("txt_CompanyName");
        auto *footer = control<QPlainTextEdit>("txt_ReportFooter");
        name->setFocus();
        name->insertPlainText(QString(70, QLatin1Char('N')));           // as a paste would
        footer->setPlainText(QString(149, QLatin1Char('F')));
        footer->moveCursor(QTextCursor::End);
        QTest::keyClicks(footer, QStringLiteral("xyz"));
        QCOMPARE(name->toPlainText(), QString(60, QLatin1Char('N')));
        QCOMPARE(footer->toPlainText(), QString(149, QLatin1Char('F')) + u'x');
        button("cmd_New")->click();
        QCOMPARE(stored("CompanyName").toString(), QString(60, QLatin1Char('N')));
        QCOMPARE(stored("LetterHeadFooter").toString().size(), 150);
    }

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
        QCOMPARE(stored("CompanyLogo").toByteArray(), f.readAll());
        QVERIFY(stored("HeaderImage").isNull());
        QVERIFY(!control<QLabel>("Pic_Logo")->pixmap().isNull());   // shown from the stored row
    }

    void aFileThatIsNoPictureIsRefused()
    {
        open();
        MessageAnswerer answers;
        control<QPlainTextEdit>("txt_CompanyName")->setPlainText(QStringLiteral("Lakeside"));
        control<QPlainTextEdit>("txt_ReportFooter")->setPlainText(QStringLiteral("1 Lake Road"));
        offered = {text};
        button("cmd_BrowseHeader")->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("It's Not a picture...")});
        button("cmd_BrowseHeader")->click();      // cancelled: nothing, no message
        QCOMPARE(answers.count(), 1);
        button("cmd_New")->click();
        QCOMPARE(stored("CompanyName").toString(), QStringLiteral("Lakeside"));
        QVERIFY(stored("HeaderImage").isNull());
    }

    void storedBytesThatAreNoPictureShowEmpty()
    {
        admin::CompanyProfile p;
        p.name = QStringLiteral("Lakeside");
        p.footer = QStringLiteral("Road");
        p.logo = QByteArray("not a picture");
        admin::saveCompanyProfile(gConnection(), p);
        open();
        QVERIFY(control<QLabel>("Pic_Logo")->pixmap().isNull());
        QVERIFY(button("cmd_Edit")->isEnabled());
        QVERIFY(!control("txt_STNNo")->isEnabled());
    }
};

MARLO_DB_TEST_MAIN(TestCompanyInfo)
#include "tst_companyinfo.moc"

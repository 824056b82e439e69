// Every box of the program that takes a card, found in every window the program registers (a
// text box named for the card, "NIC", that a clerk can put text in once the window's entry is
// begun): a card given to it in every form the guest register takes as the card, by Ctrl+V, by
// its menu and by a drop, is kept whole and shown as the printed card.
// A window registered later, or a card box added to a window, is tested too.
#include "cardforms.h"
#include "msganswer.h"
#include "walkfixture.h"
#include "windows.h"
#include "workarea.h"

#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

class TestCardBoxes : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    walkseed::WalkDesk m_desk;

    // The card boxes each window is known to have: a window found with fewer fails, so that the
    // search by name cannot pass by finding none.
    static QMap<QString, QStringList> known()
    {
        return {{QStringLiteral("frm_GuestInfo"), {QStringLiteral("txt_NIC")}},
                {QStringLiteral("frm_CheckIn"), {QStringLiteral("txt_NIC"), QStringLiteral("txt_NICE")}},
                {QStringLiteral("frm_MainScreenA"), {QStringLiteral("txt_NIC")}}};
    }

private slots:
    void initTestCase()
    {
        walkseed::prepareWalks(this, settingsDir);
        for (const QString &window : known().keys())
            QVERIFY2(shell::registeredWindows().contains(window), qPrintable(window));
    }
    void init() { m_desk.begin(); }
    void cleanup() { m_desk.end(); }

    void everyCardBoxKeepsACardPastedWhole_data() { walkseed::windowRows(); }
    void everyCardBoxKeepsACardPastedWhole()
    {
        QFETCH(QString, window);
        MessageAnswerer answers;
        const QPointer<QWidget> w = walkseed::openWithEntry(window);
        if (!w)
            QSKIP("the window did not open, or closed at its New");
        QStringList found, kept;
        for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
            if (!box->objectName().contains(QLatin1String("NIC")) || box->isReadOnly() || !box->isEnabled())
                continue;
            found << box->objectName();
            // A box on a page not shown is shown as a clerk shows it, by its tab.
            for (QWidget *p = box->parentWidget(); p && p != w; p = p->parentWidget())
                if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                    tabs->setCurrentWidget(p);
            QTRY_VERIFY(box->isVisible());
            const QString printed = testsupport::printedCard();
            for (const auto &[name, form] : testsupport::cardForms()) {
                box->clear();
                testsupport::pasteWithKeys(box, form);
                if (box->text() != printed)
                    kept << QStringLiteral("%1, %2, Ctrl+V: \"%3\"").arg(box->objectName(), QLatin1String(name), box->text());
                box->clear();
                if (!testsupport::pasteFromMenu(box, form) || box->text() != printed)
                    kept << QStringLiteral("%1, %2, menu: \"%3\"").arg(box->objectName(), QLatin1String(name), box->text());
                box->clear();
                testsupport::dropInto(box, form);
                if (box->text() != printed)
                    kept << QStringLiteral("%1, %2, dropped: \"%3\"").arg(box->objectName(), QLatin1String(name), box->text());
            }
        }
        for (const QString &box : known().value(window))
            QVERIFY2(found.contains(box), qPrintable(box + QStringLiteral(" not found; found: ") + found.join(QLatin1String(", "))));
        QVERIFY2(kept.isEmpty(), qPrintable(kept.join(QLatin1Char('\n'))));
    }
};

MARLO_DB_TEST_MAIN(TestCardBoxes)
#include "tst_cardboxes.moc"

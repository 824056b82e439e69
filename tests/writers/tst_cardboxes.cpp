// Every box of the program that takes a card, found in every window the program registers by
// what the code does: a box made a card box (makeCardBox) that a clerk can put text in once the
// window's entry is begun. A card given to it in every form the guest register takes as the card,
// by Ctrl+V, by its menu and by a drop, is kept whole and shown as the printed card. Every other
// box of the window is given a card too (pasted, then Enter): its text must reach no statement on
// the card column, so that a box whose text is looked up as a card but was never made a card box
// fails. A window registered later, or a box added to a window, is tested too.
#include "cardforms.h"
#include "msganswer.h"
#include "walkfixture.h"
#include "windows.h"
#include "workarea.h"

#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

class TestCardBoxes : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    walkseed::WalkDesk m_desk;

    // A card box, as makeCardBox marks it.
    static bool isCardBox(const QLineEdit *box) { return box->property("cardBox").toBool(); }

    // A box on a page not shown is shown as a clerk shows it, by its tab.
    static void showPageOf(QWidget *w, QWidget *box)
    {
        for (QWidget *p = box->parentWidget(); p && p != w; p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                tabs->setCurrentWidget(p);
    }

private slots:
    void initTestCase() { walkseed::prepareWalks(this, settingsDir); }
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
        QStringList kept, notCardBoxes;
        // Statements on the card column binding what was given to a box (the card's own digits).
        bool cardLookedUp = false;
        m_desk.c->setStatementObserver([&](const QString &sql, const QVariantList &binds) {
            static const QRegularExpression cardColumn(QStringLiteral("\\bNIC\\b"), QRegularExpression::CaseInsensitiveOption);
            if (sql.contains(cardColumn))
                for (const QVariant &b : binds)
                    cardLookedUp = cardLookedUp || b.toString().contains(QLatin1String("7777777"));
        });
        for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
            if (!w || box->isReadOnly() || !box->isEnabled())
                continue;
            showPageOf(w, box);
            if (!isCardBox(box)) {
                if (!box->isVisible())
                    continue;
                cardLookedUp = false;
                box->clear();
                testsupport::pasteWithKeys(box, QStringLiteral("35202 7777777 7"));
                if (w && box->isVisible())
                    QTest::keyClick(box, Qt::Key_Return);
                if (cardLookedUp)
                    notCardBoxes << box->objectName();
                continue;
            }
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
        m_desk.c->setStatementObserver({});
        QVERIFY2(notCardBoxes.isEmpty(), qPrintable(QStringLiteral("a card given to these boxes is looked up, but they are no card boxes: ")
                                                    + notCardBoxes.join(QLatin1String(", "))));
        QVERIFY2(kept.isEmpty(), qPrintable(kept.join(QLatin1Char('\n'))));
    }
};

MARLO_DB_TEST_MAIN(TestCardBoxes)
#include "tst_cardboxes.moc"

// Every window the program registers, walked by Enter as a clerk walks it: opened with a login
// that may use it, put into an entry by its New (or Edit) where it has one, a word typed in each
// empty box, then Enter pressed from the first box on. No Enter changes what the box it is pressed
// in shows, shown or typed (what a look-up asked for by Enter writes in other boxes, a stay's
// guest, an account's number, is the look-up's), and Enter reaches Save (or Update) where the
// window has one. A window registered later is walked too. Pick lists are answered with their
// first row, as a clerk picks; printers and files cancelled; questions answered Yes.
#include "dispatch.h"
#include "msganswer.h"
#include "picklist.h"
#include "printing.h"
#include "walkfixture.h"
#include "windowlist.h"
#include "windows.h"
#include "workarea.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// What a box shows; null for a control that is no box. The edit of a list is the list's.
QVariant shown(QWidget *box)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box); edit && !qobject_cast<QComboBox *>(edit->parentWidget()))
        return edit->text();
    if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        return text->toPlainText();
    if (auto *text = qobject_cast<QTextEdit *>(box))
        return text->toPlainText();
    return {};
}

bool editable(QWidget *box, QWidget *window)
{
    if (!box->isVisibleTo(window) || !box->isEnabled())
        return false;
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return !edit->isReadOnly();
    if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(box))
        return !text->isReadOnly();
    return false;
}

QString nameOf(const QWidget *w)
{
    return w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()) : QStringLiteral("nothing");
}

} // namespace

class TestEnterKeeps : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    db::Connection *c = nullptr;
    std::unique_ptr<testsupport::WorkArea> m_work;
    QSet<QString> m_picked;         // the pick lists answered in this walk: the next time, cancelled

private slots:
    void initTestCase()
    {
        walkseed::prepareWalks(this, settingsDir);
        picklist::setHook([this](const picklist::Request &request, const Recordset &rows) {
            if (m_picked.contains(request.caption))
                return picklist::Result();
            m_picked.insert(request.caption);
            return walkseed::firstRow(request, rows);
        });
    }
    void init()
    {
        c = &testdb::fresh();
        walkseed::seed(c);
        m_picked.clear();
        m_work = std::make_unique<testsupport::WorkArea>();
    }
    void cleanup()
    {
        m_work.reset();
        testsupport::closeViewers();
    }

    void enterKeepsEveryBoxAndReachesSave_data()
    {
        walkseed::windowRows();
    }
    void enterKeepsEveryBoxAndReachesSave()
    {
        QFETCH(QString, window);
        MessageAnswerer answers;
        printing::ReportCapture prints;
        QPointer<QWidget> w = walkseed::openToWalk(window);
        if (!w)
            QSKIP("the window did not open");
        walkseed::beginEntry(w);
        QVERIFY(w);
        // A word in each empty box, typed.
        QList<QPointer<QWidget>> boxes;
        for (QWidget *box : w->findChildren<QWidget *>())
            if (shown(box).isValid())
                boxes << box;
        QSet<QWidget *> typed;
        for (const QPointer<QWidget> &box : std::as_const(boxes))
            if (box && editable(box, w) && shown(box).toString().isEmpty()) {
                QTest::keyClicks(box, QStringLiteral("1"));
                typed << box;
            }
        testsupport::runQueued(w);
        QAbstractButton *save = walkseed::buttonCaptioned(w, {QStringLiteral("Save"), QStringLiteral("Update")});
        // From the first box on: the first one Enter may stop at in the window's tab order.
        QWidget *first = nullptr;
        for (QWidget *f = w->nextInFocusChain(); f && f != w && !first; f = f->nextInFocusChain())
            if (w->isAncestorOf(f) && editable(f, w) && (f->focusPolicy() & Qt::TabFocus))
                first = f;
        if (!first)
            QSKIP("no box to walk");
        first->setFocus(Qt::TabFocusReason);
        QStringList changed;
        QStringList path;
        // As a clerk goes on: a box Enter cannot leave gets a word typed over it; a round over
        // the same boxes (a document's entry row taking line after line) ends with the row left
        // empty, which Enter passes on to the totals. A second round ends the walk.
        QList<QPair<QWidget *, QString>> seen;
        bool emptied = false;
        for (int press = 0; press < 80 && w; ++press) {
            QWidget *at = QApplication::focusWidget();
            // A button acts on Enter (a check box is a field): the walk ends there.
            if (!at || !w->isAncestorOf(at) || at == save
                || (qobject_cast<QAbstractButton *>(at) && !qobject_cast<QAbstractButton *>(at)->isCheckable()))
                break;
            const QPair<QWidget *, QString> state{at, shown(at).toString()};
            if (const qsizetype round = seen.indexOf(state); round >= 0) {
                if (emptied)
                    break;
                emptied = true;
                for (qsizetype i = round; i < seen.size(); ++i)
                    if (auto *edit = qobject_cast<QLineEdit *>(seen.at(i).first); edit && typed.contains(edit))
                        edit->clear();
                seen.clear();
                continue;
            }
            seen << state;
            path << nameOf(at);
            const QPointer<QWidget> in = at;
            const QString before = shown(at).toString();
            const int lines = walkseed::linesOf(w);
            QTest::keyClick(at, Qt::Key_Return);
            if (w)
                testsupport::runQueued(w);
            // The last box of a document's entry row adds the line: the row's text goes into it.
            if (in && shown(in).isValid() && shown(in).toString() != before && walkseed::linesOf(w) <= lines)
                changed << QStringLiteral("Enter in %1 changed it: \"%2\" to \"%3\"").arg(nameOf(in), before, shown(in).toString());
            if (in && QApplication::focusWidget() == in && editable(in, w) && !typed.contains(in)) {
                if (auto *edit = qobject_cast<QLineEdit *>(in.data()))
                    edit->selectAll();
                QTest::keyClicks(in, QStringLiteral("1"));
                typed << in;
            }
        }
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n')) + QStringLiteral("\nway: ") + path.join(QLatin1String(", "))
                                               + QStringLiteral("\nsaid: ") + answers.texts().join(QLatin1String(" / "))));
        if (save)
            QVERIFY2(QApplication::focusWidget() == save,
                     qPrintable(QStringLiteral("Enter stopped at %1, not at %2; way: %3")
                                    .arg(nameOf(QApplication::focusWidget()), nameOf(save), path.join(QLatin1String(", ")))
                                + QStringLiteral("\nsaid: ") + answers.texts().join(QLatin1String(" / "))));
    }
};

MARLO_DB_TEST_MAIN(TestEnterKeeps)
#include "tst_enterkeeps.moc"

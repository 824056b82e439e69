// Every date box of every window the program registers, found in the window itself, typed into at
// a real window system with real keys and clicks, in an entry where the window makes one: the date
// typed after a click into the day, after a click into the year, after Ctrl+A and after arriving
// by Tab with the day chosen, each in another of the forms clerks type, is the date the box holds
// once Tab reads it; a text that is no date is refused in words at Enter, the box keeping the
// focus and its date, and Esc gives the box back what it showed.
#include "app/programwindows.h"
#include "core/typeddate.h"
#include "datedbox.h"
#include "dispatch.h"
#include "msganswer.h"
#include "picklist.h"
#include "printing.h"
#include "realkeys.h"
#include "shellwindows.h"
#include "typeddates.h"
#include "walkfixture.h"
#include "windowlist.h"
#include "windows.h"
#include "workarea.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A form clerks type, of a date unlike the box's in each part it gives.
struct Form {
    QString name;
    std::function<QString(const QDate &)> text;
    std::function<QDate(const QDate &was, const QDate &typed)> date;
};

QDate unlike(const QDate &was)
{
    return QDate(was.year() - 1, was.month() == 11 ? 10 : 11, was.day() == 14 ? 13 : 14);
}

const QList<Form> &forms()
{
    static const QList<Form> all{
        {QStringLiteral("14"), [](const QDate &d) { return QString::number(d.day()); },
         [](const QDate &was, const QDate &d) { return QDate(was.year(), was.month(), d.day()); }},
        {QStringLiteral("14-11"), [](const QDate &d) { return d.toString(QStringLiteral("d-M")); },
         [](const QDate &was, const QDate &d) { return QDate(was.year(), d.month(), d.day()); }},
        {QStringLiteral("14-11-2025"), [](const QDate &d) { return d.toString(QStringLiteral("d-M-yyyy")); },
         [](const QDate &, const QDate &d) { return d; }},
        {QStringLiteral("14/11/2025"), [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); },
         [](const QDate &, const QDate &d) { return d; }},
        {QStringLiteral("14-Nov-2025"), [](const QDate &d) { return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")); },
         [](const QDate &, const QDate &d) { return d; }},
    };
    return all;
}

QLineEdit *editOf(QDateTimeEdit *box) { return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly); }

} // namespace

class TestDateBoxes : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    db::Connection *c = nullptr;
    std::unique_ptr<testsupport::WorkArea> m_work;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        testsupport::keepSettingsIn(settingsDir);
        registerProgramWindows();
        shell::registerShellWindows();
        picklist::setHook([](const picklist::Request &request, const Recordset &rows) { return walkseed::firstRow(request, rows); });
        walkseed::cancelDialogs(this);
        ui::installTypedDates();
    }
    void init()
    {
        c = &testdb::fresh();
        walkseed::seed(c);
        m_work = std::make_unique<testsupport::WorkArea>();
    }
    void cleanup()
    {
        m_work.reset();
        testsupport::closeViewers();
    }

    void everyDateBoxTakesTheDateTyped_data()
    {
        walkseed::windowRows();
    }
    void everyDateBoxTakesTheDateTyped()
    {
        QFETCH(QString, window);
        MessageAnswerer answers;
        printing::ReportCapture prints;
        QPointer<QWidget> w = walkseed::openToWalk(window);
        if (!w)
            QSKIP("the window did not open");
        // All of it in view, as a clerk makes a window to type into.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->showMaximized();
        walkseed::beginEntry(w);
        QVERIFY(w);
        testsupport::runQueued(w);
        // A date ticked off takes none: ticked, as a clerk ticks it to type one.
        for (ui::DatedBox *dated : w->findChildren<ui::DatedBox *>())
            if (dated->isVisibleTo(w) && dated->tickBox()->isEnabled())
                dated->setChecked(true);
        QList<QPointer<QDateTimeEdit>> boxes;
        for (QDateTimeEdit *box : w->findChildren<QDateTimeEdit *>())
            if (box->isVisibleTo(w) && box->isEnabled() && !box->isReadOnly())
                boxes << box;
        if (boxes.isEmpty())
            QSKIP("no date box to type into");

        QStringList faults;
        int form = 0;
        for (const QPointer<QDateTimeEdit> &box : std::as_const(boxes)) {
            if (!box)
                continue;
            // A date with a tick box in front is named as the whole.
            const QString name = box->objectName().isEmpty() ? box->parentWidget()->objectName() : box->objectName();
            const QList<QPair<QString, std::function<void()>>> ways{
                {QStringLiteral("a click into the day"), [&] { testsupport::clickIntoDate(box, 1); }},
                {QStringLiteral("a click into the year"),
                 [&] { testsupport::clickIntoDate(box, qMax(0, int(box->displayFormat().indexOf(QStringLiteral("yy")))) + 2); }},
                {QStringLiteral("Ctrl+A"), [&] {
                     testsupport::clickIntoDate(box, 0);
                     testsupport::pressKey(w, Qt::Key_A, Qt::ControlModifier);
                 }},
                {QStringLiteral("arriving by Tab"), [&] { box->setFocus(Qt::TabFocusReason); }},
            };
            for (const auto &way : ways) {
                if (!box || !w)
                    break;
                const Form &f = forms().at(form++ % forms().size());
                const QDate was = box->date();
                const QString typed = f.text(unlike(was));
                way.second();
                if (QApplication::focusWidget() != box) {
                    faults << QStringLiteral("%1 after %2: the focus is in %3").arg(name, way.first,
                                                                                   QApplication::focusWidget()
                                                                                       ? QApplication::focusWidget()->objectName()
                                                                                       : QStringLiteral("nothing"));
                    continue;
                }
                testsupport::typeKeys(w, typed);
                testsupport::pressKey(w, Qt::Key_Tab);
                const QDate expected = f.date(was, unlike(was));
                if (box && box->date() != expected)
                    faults << QStringLiteral("%1 after %2, \"%3\": holds %4, not %5")
                                  .arg(name, way.first, typed, box->date().toString(Qt::ISODate), expected.toString(Qt::ISODate));
            }
            if (!box || !w)
                continue;
            // What is no date: refused in words, the box keeping the focus, its date and the text.
            const QDate was = box->date();
            const QString shownBefore = editOf(box)->text();
            const int said = answers.count();
            testsupport::clickIntoDate(box, 1);
            testsupport::typeKeys(w, QStringLiteral("31-13"));
            testsupport::pressKey(w, Qt::Key_Return);
            if (answers.count() != said + 1 || answers.last().text != typedDateRefusal(QStringLiteral("31-13")))
                faults << QStringLiteral("%1, \"31-13\": said \"%2\"").arg(name, answers.texts().mid(said).join(QStringLiteral(" / ")));
            if (QApplication::focusWidget() != box || box->date() != was || editOf(box)->text() != QStringLiteral("31-13"))
                faults << QStringLiteral("%1, \"31-13\": the focus in %2, the date %3, the text \"%4\"")
                              .arg(name, QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing"),
                                   box->date().toString(Qt::ISODate), editOf(box)->text());
            testsupport::pressKey(w, Qt::Key_Escape);
            if (box && (box->date() != was || editOf(box)->text() != shownBefore))
                faults << QStringLiteral("%1, Esc: the date %2, shown \"%3\"").arg(name, box->date().toString(Qt::ISODate), editOf(box)->text());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

MARLO_DB_TEST_MAIN(TestDateBoxes)
#include "tst_dateboxes.moc"

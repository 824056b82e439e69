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
#include "reportwindow.h"
#include "reportviewer.h"
#include "walkfixture.h"
#include "windowlist.h"
#include "windows.h"
#include "workarea.h"

#include <QCheckBox>
#include <QComboBox>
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

bool hasTime(const QDateTimeEdit *box) { return box->displayedSections() & QDateTimeEdit::HourSection; }

// What a clerk types at the keyboard into a part of a box (NoSection: all of it, after Ctrl+A),
// and what the box then holds; `up`: Up pressed at once after the text.
struct Keyboard {
    QString name;
    QDateTimeEdit::Section into;
    bool timeOnly, capsLock, up;
    std::function<QString(const QDateTime &was, const QString &format)> text;
    std::function<QDateTime(const QDateTime &was)> holds;
};

int dayUnlike(const QDateTime &was) { return was.date().day() == 13 ? 14 : 13; }
QDateTime unlikeAt(const QDateTime &was, const QTime &at) { return QDateTime(unlike(was.date()), at); }
QString monthByName(const QDateTime &was) { return QLocale::c().toString(unlike(was.date()), QStringLiteral("dd-MMM-yyyy")); }
int minutesUnlike(const QDateTime &was) { return was.time().minute() == 30 ? 25 : 30; }

const QList<Keyboard> &keyboard()
{
    using S = QDateTimeEdit::Section;
    static const QList<Keyboard> all{
        {QStringLiteral("the day"), S::DaySection, false, false, false,
         [](const QDateTime &was, const QString &) { return QString::number(dayUnlike(was)); },
         [](const QDateTime &was) { return QDateTime(QDate(was.date().year(), was.date().month(), dayUnlike(was)), was.time()); }},
        {QStringLiteral("the month by name"), S::DaySection, false, false, false,
         [](const QDateTime &was, const QString &) { return monthByName(was); },
         [](const QDateTime &was) { return unlikeAt(was, was.time()); }},
        {QStringLiteral("the month by name in lower case"), S::MonthSection, false, false, false,
         [](const QDateTime &was, const QString &) { return monthByName(was).toLower(); },
         [](const QDateTime &was) { return unlikeAt(was, was.time()); }},
        {QStringLiteral("the month by name in capitals"), S::YearSection, false, true, false,
         [](const QDateTime &was, const QString &) { return monthByName(was).toUpper(); },
         [](const QDateTime &was) { return unlikeAt(was, was.time()); }},
        {QStringLiteral("the whole form the box shows"), S::NoSection, false, false, false,
         [](const QDateTime &was, const QString &format) { return QLocale::c().toString(unlikeAt(was, QTime(10, 30)), format); },
         [](const QDateTime &was) { return unlikeAt(was, QTime(10, 30)); }},
        {QStringLiteral("the day into the year, then Up"), S::YearSection, false, false, true,
         [](const QDateTime &was, const QString &) { return QString::number(dayUnlike(was)); },
         [](const QDateTime &was) { return QDateTime(QDate(was.date().year(), was.date().month(), dayUnlike(was) + 1), was.time()); }},
        {QStringLiteral("an hour into the hour"), S::HourSection, true, false, false,
         [](const QDateTime &, const QString &) { return QStringLiteral("10"); },
         [](const QDateTime &was) { return QDateTime(was.date(), QTime(10, 0)); }},
        {QStringLiteral("a time into the hour"), S::HourSection, true, false, false,
         [](const QDateTime &, const QString &) { return QStringLiteral("22:30"); },
         [](const QDateTime &was) { return QDateTime(was.date(), QTime(22, 30)); }},
        {QStringLiteral("a time with AM into the hour"), S::HourSection, true, false, false,
         [](const QDateTime &, const QString &) { return QStringLiteral("10:30 AM"); },
         [](const QDateTime &was) { return QDateTime(was.date(), QTime(10, 30)); }},
        {QStringLiteral("the minutes"), S::MinuteSection, true, false, false,
         [](const QDateTime &was, const QString &) { return QString::number(minutesUnlike(was)); },
         [](const QDateTime &was) { return QDateTime(was.date(), QTime(was.time().hour(), minutesUnlike(was))); }},
        {QStringLiteral("the minutes, then Up"), S::MinuteSection, true, false, true,
         [](const QDateTime &was, const QString &) { return QString::number(minutesUnlike(was)); },
         [](const QDateTime &was) { return QDateTime(was.date(), QTime(was.time().hour(), minutesUnlike(was) + 1)); }},
        {QStringLiteral("AM or PM"), S::AmPmSection, true, false, false,
         [](const QDateTime &was, const QString &) { return was.time().hour() < 12 ? QStringLiteral("PM") : QStringLiteral("AM"); },
         [](const QDateTime &was) { return QDateTime(was.date(), QTime((was.time().hour() + 12) % 24, was.time().minute())); }},
    };
    return all;
}

// Where a click leaves the focus outside the box without pressing anything: another box to type
// into, or null.
QWidget *elsewhere(QWidget *w, QDateTimeEdit *box)
{
    for (QLineEdit *other : w->findChildren<QLineEdit *>())
        if (other->isVisible() && other->isEnabled() && (other->focusPolicy() & Qt::ClickFocus) && !box->isAncestorOf(other)
            && !qobject_cast<QAbstractSpinBox *>(other->parentWidget()) && !qobject_cast<QComboBox *>(other->parentWidget())
            && other->width() > 10 && !other->visibleRegion().isEmpty())
            return other;
    return nullptr;
}

// The window opened for new entry, all of it in view as a clerk makes a window to type into, and
// the date boxes a clerk can type into; a date ticked off takes none, so it is ticked, as a clerk
// ticks it to type one. False when the window did not open; `w` empty when it closed meanwhile.
bool openForTyping(const QString &window, QPointer<QWidget> &w, QList<QPointer<QDateTimeEdit>> &boxes)
{
    w = walkseed::openToWalk(window);
    if (!w)
        return false;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->showMaximized();
    walkseed::beginEntry(w);
    if (!w)
        return true;
    testsupport::runQueued(w);
    for (ui::DatedBox *dated : w->findChildren<ui::DatedBox *>())
        if (dated->isVisibleTo(w) && dated->tickBox()->isEnabled())
            dated->setChecked(true);
    for (QDateTimeEdit *box : w->findChildren<QDateTimeEdit *>())
        if (box->isVisibleTo(w) && box->isEnabled() && !box->isReadOnly())
            boxes << box;
    return true;
}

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
        QPointer<QWidget> w;
        QList<QPointer<QDateTimeEdit>> boxes;
        if (!openForTyping(window, w, boxes))
            QSKIP("the window did not open");
        QVERIFY(w);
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

    // Every date box of every window typed into as a clerk types at a keyboard, Shift pressed and
    // released for a capital and a colon, Caps Lock for capitals: the day, the month by name in
    // capitals and in lower case, the whole form the box shows; in a date and time box a time into
    // the hour, the minutes and AM/PM. Each text finished in turn by Tab, Enter or a click
    // elsewhere (Up, where the text is followed by Up) is what the box holds. A window's Show
    // reads the text first: a date is the one shown, a text that is no date is refused before
    // anything is shown.
    void everyDateBoxAtTheKeyboard_data()
    {
        walkseed::windowRows();
    }
    void everyDateBoxAtTheKeyboard()
    {
        QFETCH(QString, window);
        MessageAnswerer answers;
        printing::ReportCapture prints;
        QPointer<QWidget> w;
        QList<QPointer<QDateTimeEdit>> boxes;
        if (!openForTyping(window, w, boxes))
            QSKIP("the window did not open");
        QVERIFY(w);
        if (boxes.isEmpty())
            QSKIP("no date box to type into");
        QStringList faults;
        const auto nameOf = [](QDateTimeEdit *box) {
            return box->objectName().isEmpty() ? box->parentWidget()->objectName() : box->objectName();
        };
        const auto focusName = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing");
        };
        const auto clickInto = [](QDateTimeEdit *box, QDateTimeEdit::Section part) {
            static const QMap<QDateTimeEdit::Section, QString> letters{
                {QDateTimeEdit::DaySection, "d"}, {QDateTimeEdit::MonthSection, "M"}, {QDateTimeEdit::YearSection, "y"},
                {QDateTimeEdit::HourSection, "h"}, {QDateTimeEdit::MinuteSection, "m"}, {QDateTimeEdit::AmPmSection, "AP"}};
            testsupport::clickIntoDate(box, int(box->displayFormat().indexOf(letters.value(part))) + 1);
        };

        // Show, where the window has one, with a date typed and with a text that is no date.
        QPointer<QAbstractButton> show = walkseed::buttonCaptioned(w, {QStringLiteral("Show")});
        QPointer<QDateTimeEdit> first = boxes.first();
        // What a click on Show began is done: the rows read, the refusal said.
        const auto shown = [&] {
            QCoreApplication::processEvents();
            (void)QTest::qWaitFor([&] { return !show || show->isEnabled(); }, 20000);
            QCoreApplication::processEvents();
        };
        if (show && first) {
            const QDateTime was = first->dateTime();
            clickInto(first, QDateTimeEdit::DaySection);
            testsupport::typeKeys(w, monthByName(was));
            QTest::mouseClick(show, Qt::LeftButton);
            shown();
            if (first && first->date() != unlike(was.date()))
                faults << QStringLiteral("%1, \"%2\" and Show: holds %3").arg(nameOf(first), monthByName(was), first->date().toString(Qt::ISODate));
            auto *reports = qobject_cast<ReportWindow *>(w.data());
            if (reports)
                reports->CRViewer->setReportSource(nullptr);
            answers.clear();
            if (first) {
                clickInto(first, QDateTimeEdit::DaySection);
                testsupport::typeKeys(w, QStringLiteral("Nov-2025"));
                QTest::mouseClick(show, Qt::LeftButton);
                shown();
            }
            if (first && answers.texts() != QStringList{typedDateRefusal(QStringLiteral("Nov-2025"))})
                faults << QStringLiteral("%1, \"Nov-2025\" and Show: said \"%2\"").arg(nameOf(first), answers.texts().join(QStringLiteral(" / ")));
            if (reports && reports->CRViewer->reportSource())
                faults << QStringLiteral("%1, \"Nov-2025\" and Show: a report was shown").arg(nameOf(first));
            if (first && QApplication::focusWidget() != first)
                faults << QStringLiteral("%1, \"Nov-2025\" and Show: the focus is in %2").arg(nameOf(first), focusName());
            if (first)
                testsupport::pressKey(w, Qt::Key_Escape);
        }

        int turn = 0;
        for (const QPointer<QDateTimeEdit> &box : std::as_const(boxes)) {
            for (const Keyboard &k : keyboard()) {
                if (!box || !w)
                    break;
                if (k.timeOnly && !hasTime(box))
                    continue;
                const QDateTime was = box->dateTime();
                const QString typed = k.text(was, box->displayFormat());
                if (k.into == QDateTimeEdit::NoSection) {
                    clickInto(box, QDateTimeEdit::DaySection);
                    testsupport::pressKey(w, Qt::Key_A, Qt::ControlModifier);
                } else {
                    clickInto(box, k.into);
                }
                if (QApplication::focusWidget() != box) {
                    faults << QStringLiteral("%1, %2: the focus is in %3").arg(nameOf(box), k.name, focusName());
                    continue;
                }
                if (k.capsLock)
                    testsupport::typeKeysInCapitals(w, typed);
                else
                    testsupport::typeKeys(w, typed);
                QString finish = QStringLiteral("Up");
                if (k.up) {
                    testsupport::pressKey(w, Qt::Key_Up);
                } else if (QWidget *other = elsewhere(w, box); turn % 3 == 2 && other) {
                    finish = QStringLiteral("a click elsewhere");
                    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(3, other->height() / 2));
                } else if (turn % 3 == 1) {
                    finish = QStringLiteral("Enter");
                    testsupport::pressKey(w, Qt::Key_Return);
                } else {
                    finish = QStringLiteral("Tab");
                    testsupport::pressKey(w, Qt::Key_Tab);
                }
                ++turn;
                shown();     // Enter in a report window shows the report, whose pages then take the focus
                if (!box)
                    continue;
                const QDateTime expected = k.holds(was);
                if (hasTime(box) ? box->dateTime() != expected : box->date() != expected.date())
                    faults << QStringLiteral("%1, %2 \"%3\", %4: holds %5, not %6")
                                  .arg(nameOf(box), k.name, typed, finish, box->dateTime().toString(QStringLiteral("dd-MMM-yyyy hh:mm")),
                                       expected.toString(QStringLiteral("dd-MMM-yyyy hh:mm")));
            }
        }
        for (const QString &fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

MARLO_DB_TEST_MAIN(TestDateBoxes)
#include "tst_dateboxes.moc"

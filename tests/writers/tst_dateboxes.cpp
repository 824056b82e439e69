// Every date box of every window the program registers, found in the window itself, typed into at
// a real window system with real keys and clicks, in an entry where the window makes one: the date
// typed after a double-click into the day, into the year, after Ctrl+A and after arriving by Tab
// with the day chosen, each in another of the forms clerks type, is the date the box holds once Tab
// takes the clerk out of it; what is typed into a part is that part; what is no date is refused in
// words at Enter, the box keeping the focus, its date and the parts as typed, and Esc gives the box
// back what it showed.
#include "core/typeddate.h"
#include "datedbox.h"
#include "dispatch.h"
#include "msganswer.h"
#include "picklist.h"
#include "printing.h"
#include "realkeys.h"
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
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// A form clerks type, of a date unlike the box's in each part it gives, into the day or the year.
struct Form {
    QString name;
    std::function<QString(const QDate &, bool intoYear)> text;
    std::function<QDate(const QDate &was, const QDate &typed, bool intoYear)> date;
};

QDate unlike(const QDate &was)
{
    return QDate(was.year() - 1, was.month() == 11 ? 10 : 11, was.day() == 14 ? 13 : 14);
}

const QList<Form> &forms()
{
    static const QList<Form> all{
        // One part: the day into the day, the year into the year.
        {QStringLiteral("14 or 2025"), [](const QDate &d, bool intoYear) { return QString::number(intoYear ? d.year() : d.day()); },
         [](const QDate &was, const QDate &d, bool intoYear) {
             return intoYear ? QDate(d.year(), was.month(), was.day()) : QDate(was.year(), was.month(), d.day());
         }},
        {QStringLiteral("14-11"), [](const QDate &d, bool) { return d.toString(QStringLiteral("d-M")); },
         [](const QDate &was, const QDate &d, bool) { return QDate(was.year(), d.month(), d.day()); }},
        {QStringLiteral("14-11-2025"), [](const QDate &d, bool) { return d.toString(QStringLiteral("d-M-yyyy")); },
         [](const QDate &, const QDate &d, bool) { return d; }},
        {QStringLiteral("14/11/2025"), [](const QDate &d, bool) { return d.toString(QStringLiteral("dd/MM/yyyy")); },
         [](const QDate &, const QDate &d, bool) { return d; }},
        {QStringLiteral("14-Nov-2025"), [](const QDate &d, bool) { return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")); },
         [](const QDate &, const QDate &d, bool) { return d; }},
    };
    return all;
}

QLineEdit *editOf(QDateTimeEdit *box) { return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly); }

bool hasTime(const QDateTimeEdit *box) { return box->displayedSections() & QDateTimeEdit::HourSection; }

// How the typing is finished: Tab, Enter or a click elsewhere in turn, or the key or step named.
enum class Finish { InTurn, Tab, Up, Wheel, UpArrow };

// What a clerk types at the keyboard into a part of a box, selected by a double-click (NoSection:
// all of it, after Ctrl+A; `byShiftTab`: come back to from the next field by Shift+Tab), "\t" a
// Tab between parts, and what the box then holds once left.
struct Keyboard {
    QString name;
    QDateTimeEdit::Section into = QDateTimeEdit::DaySection;
    bool byShiftTab = false, timeOnly = false, capsLock = false, singleClick = false;
    bool focusFirst = false;   // the focus given to the box by the window (as at New) before the click
    Finish finish = Finish::InTurn;
    std::function<QString(const QDateTime &was, const QString &format)> text;
    std::function<QDateTime(const QDateTime &was)> holds;
};

int dayUnlike(const QDateTime &was) { return was.date().day() == 13 ? 14 : 13; }
QDateTime unlikeAt(const QDateTime &was, const QTime &at) { return QDateTime(unlike(was.date()), at); }
QString monthByName(const QDateTime &was) { return QLocale::c().toString(unlike(was.date()), QStringLiteral("dd-MMM-yyyy")); }
int minutesUnlike(const QDateTime &was) { return was.time().minute() == 30 ? 25 : 30; }
// Another month that has the box's day.
int monthUnlike(const QDateTime &was)
{
    for (const int m : {11, 10, 12, 1})
        if (m != was.date().month() && QDate(was.date().year(), m, was.date().day()).isValid())
            return m;
    return 0;
}
QDateTime withDate(const QDateTime &was, int year, int month, int day) { return QDateTime(QDate(year, month, day), was.time()); }

const QList<Keyboard> &keyboard()
{
    using S = QDateTimeEdit::Section;
    static const QList<Keyboard> all{
        {.name = QStringLiteral("the day"),
         .text = [](const QDateTime &was, const QString &) { return QString::number(dayUnlike(was)); },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year(), was.date().month(), dayUnlike(was)); }},
        {.name = QStringLiteral("the month by name"),
         .text = [](const QDateTime &was, const QString &) { return monthByName(was); },
         .holds = [](const QDateTime &was) { return unlikeAt(was, was.time()); }},
        {.name = QStringLiteral("the month by name in lower case"), .into = S::MonthSection,
         .text = [](const QDateTime &was, const QString &) { return QLocale::c().monthName(monthUnlike(was)).toLower(); },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year(), monthUnlike(was), was.date().day()); }},
        {.name = QStringLiteral("the month by name in capitals"), .into = S::MonthSection, .capsLock = true,
         .text = [](const QDateTime &was, const QString &) { return QLocale::c().monthName(monthUnlike(was), QLocale::ShortFormat).toUpper(); },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year(), monthUnlike(was), was.date().day()); }},
        {.name = QStringLiteral("the whole form the box shows"), .into = S::NoSection,
         .text = [](const QDateTime &was, const QString &format) { return QLocale::c().toString(unlikeAt(was, QTime(10, 30)), format); },
         .holds = [](const QDateTime &was) { return unlikeAt(was, QTime(10, 30)); }},
        {.name = QStringLiteral("the whole date, then Tab"), .finish = Finish::Tab,
         .text = [](const QDateTime &was, const QString &) { return unlike(was.date()).toString(QStringLiteral("d-M-yyyy")); },
         .holds = [](const QDateTime &was) { return unlikeAt(was, was.time()); }},
        {.name = QStringLiteral("the day, Tab, the month by number"),
         .text = [](const QDateTime &was, const QString &) { return QStringLiteral("%1\t%2").arg(dayUnlike(was)).arg(monthUnlike(was)); },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year(), monthUnlike(was), dayUnlike(was)); }},
        {.name = QStringLiteral("the day, Tab, the month by name, Tab, the year in two digits"),
         .text = [](const QDateTime &was, const QString &) {
             return QStringLiteral("%1\t%2\t%3").arg(dayUnlike(was)).arg(QLocale::c().monthName(monthUnlike(was), QLocale::ShortFormat))
                 .arg((was.date().year() - 1) % 100, 2, 10, QLatin1Char('0'));
         },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year() - 1, monthUnlike(was), dayUnlike(was)); }},
        {.name = QStringLiteral("the month by number into the month"), .into = S::MonthSection,
         .text = [](const QDateTime &was, const QString &) { return QString::number(monthUnlike(was)); },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year(), monthUnlike(was), was.date().day()); }},
        {.name = QStringLiteral("the year in two digits into the year, then Up"), .into = S::YearSection, .finish = Finish::Up,
         .text = [](const QDateTime &was, const QString &) { return QStringLiteral("%1").arg((was.date().year() - 2) % 100, 2, 10, QLatin1Char('0')); },
         .holds = [](const QDateTime &was) { return QDateTime(was.date().addYears(-1), was.time()); }},
        {.name = QStringLiteral("the day and month into the day, then the wheel"), .finish = Finish::Wheel,
         .text = [](const QDateTime &was, const QString &) { return unlike(was.date()).toString(QStringLiteral("d-M")); },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year(), unlike(was.date()).month() + 1, unlike(was.date()).day()); },
        },
        {.name = QStringLiteral("the day and month into the day, then the up arrow"), .finish = Finish::UpArrow,
         .text = [](const QDateTime &was, const QString &) { return unlike(was.date()).toString(QStringLiteral("d-M")); },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year(), unlike(was.date()).month() + 1, unlike(was.date()).day()); },
        },
        {.name = QStringLiteral("a click into the day, the day"), .singleClick = true,
         .text = [](const QDateTime &was, const QString &) { return QString::number(dayUnlike(was)); },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year(), was.date().month(), dayUnlike(was)); }},
        {.name = QStringLiteral("the focus given by the window, a click into the day, the day"), .singleClick = true, .focusFirst = true,
         .text = [](const QDateTime &was, const QString &) { return QString::number(dayUnlike(was)); },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year(), was.date().month(), dayUnlike(was)); }},
        {.name = QStringLiteral("come back to by Shift+Tab, the day"), .byShiftTab = true,
         .text = [](const QDateTime &was, const QString &) { return QString::number(dayUnlike(was)); },
         .holds = [](const QDateTime &was) { return withDate(was, was.date().year(), was.date().month(), dayUnlike(was)); }},
        {.name = QStringLiteral("a time into the hour"), .into = S::HourSection, .timeOnly = true,
         .text = [](const QDateTime &, const QString &) { return QStringLiteral("22:30"); },
         .holds = [](const QDateTime &was) { return QDateTime(was.date(), QTime(22, 30)); }},
        {.name = QStringLiteral("an hour into the hour"), .into = S::HourSection, .timeOnly = true,
         .text = [](const QDateTime &, const QString &) { return QStringLiteral("10"); },
         // the hour of the half of the day the box shows (the afternoon, after the row before), its minutes
         .holds = [](const QDateTime &was) { return QDateTime(was.date(), QTime(was.time().hour() < 12 ? 10 : 22, was.time().minute())); }},
        {.name = QStringLiteral("a time with AM into the hour"), .into = S::HourSection, .timeOnly = true,
         .text = [](const QDateTime &, const QString &) { return QStringLiteral("10:30 AM"); },
         .holds = [](const QDateTime &was) { return QDateTime(was.date(), QTime(10, 30)); }},
        {.name = QStringLiteral("the minutes"), .into = S::MinuteSection, .timeOnly = true,
         .text = [](const QDateTime &was, const QString &) { return QString::number(minutesUnlike(was)); },
         .holds = [](const QDateTime &was) { return QDateTime(was.date(), QTime(was.time().hour(), minutesUnlike(was))); }},
        {.name = QStringLiteral("the minutes, then Up"), .into = S::MinuteSection, .timeOnly = true, .finish = Finish::Up,
         .text = [](const QDateTime &was, const QString &) { return QString::number(minutesUnlike(was)); },
         .holds = [](const QDateTime &was) { return QDateTime(was.date(), QTime(was.time().hour(), minutesUnlike(was) + 1)); }},
        {.name = QStringLiteral("AM or PM"), .into = S::AmPmSection, .timeOnly = true,
         .text = [](const QDateTime &was, const QString &) { return was.time().hour() < 12 ? QStringLiteral("PM") : QStringLiteral("AM"); },
         .holds = [](const QDateTime &was) { return QDateTime(was.date(), QTime((was.time().hour() + 12) % 24, was.time().minute())); }},
    };
    return all;
}

// The box's up arrow, where it shows one (a box with a calendar shows none), in its window.
QPoint upArrowOf(QDateTimeEdit *box)
{
    if (box->calendarPopup() || box->buttonSymbols() == QAbstractSpinBox::NoButtons)
        return {-1, -1};
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.frame = box->hasFrame();
    option.buttonSymbols = box->buttonSymbols();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box);
    return box->mapTo(box->window(), up.center());
}

// The field after the box in the order Tab follows, or null.
QWidget *nextField(QDateTimeEdit *box)
{
    for (QWidget *next = box->nextInFocusChain(); next && next != box; next = next->nextInFocusChain())
        if (!box->isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)
            && !next->focusProxy())
            return next;
    return nullptr;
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

// The part a text typed from part `from` of the box ends in: a separator or Tab goes on to the next.
int partTypedLast(QDateTimeEdit *box, int from, const QString &typed)
{
    int part = from;
    for (const QChar c : typed)
        if (QStringLiteral("-/. :\t").contains(c))
            part = qMin(part + 1, box->sectionCount() - 1);
    return part;
}

bool inBox(QDateTimeEdit *box)
{
    QWidget *f = QApplication::focusWidget();
    return box && f && (f == box || box->isAncestorOf(f));
}

// Tab, part after part, until the clerk is out of the box (it reads what he typed there).
void tabOut(QWidget *w, QDateTimeEdit *box)
{
    for (int i = 0; box && i < box->sectionCount() && inBox(box); ++i)
        testsupport::pressKey(w, Qt::Key_Tab);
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
    walkseed::WalkDesk m_desk;

private slots:
    void initTestCase()
    {
        walkseed::prepareWalks(this, settingsDir);
        picklist::setHook([](const picklist::Request &request, const Recordset &rows) { return walkseed::firstRow(request, rows); });
        ui::installTypedDates();
    }
    void init() { m_desk.begin(); }
    void cleanup() { m_desk.end(); }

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
                {QStringLiteral("a double-click into the day"), [&] { testsupport::doubleClickIntoDate(box, 1); }},
                {QStringLiteral("a double-click into the year"),
                 [&] { testsupport::doubleClickIntoDate(box, qMax(0, int(box->displayFormat().indexOf(QStringLiteral("yy")))) + 2); }},
                {QStringLiteral("Ctrl+A"), [&] {
                     testsupport::clickIntoDate(box, 0);
                     testsupport::pressKey(w, Qt::Key_A, Qt::ControlModifier);
                 }},
                {QStringLiteral("arriving by Tab"), [&] { box->setFocus(Qt::TabFocusReason); }},
            };
            for (const auto &way : ways) {
                if (!box || !w)
                    break;
                const bool intoYear = way.first == QLatin1String("a double-click into the year");
                // The year takes a year; typed over the whole box, a date gives every part.
                const Form &f = intoYear ? forms().at(0)
                                : way.first == QLatin1String("Ctrl+A") ? forms().at(2 + form++ % 3)
                                                                       : forms().at(form++ % forms().size());
                const QDate was = box->date();
                QString typed = f.text(unlike(was), intoYear);
                // Over the whole of a date and time box, the time too, as it shows it.
                if (way.first == QLatin1String("Ctrl+A") && hasTime(box))
                    typed += editOf(box)->text().mid(int(QStringLiteral("dd-MMM-yyyy").size()));
                way.second();
                if (QApplication::focusWidget() != box) {
                    faults << QStringLiteral("%1 after %2: the focus is in %3").arg(name, way.first,
                                                                                   QApplication::focusWidget()
                                                                                       ? QApplication::focusWidget()->objectName()
                                                                                       : QStringLiteral("nothing"));
                    continue;
                }
                testsupport::typeKeys(w, typed);
                tabOut(w, box);
                const QDate expected = f.date(was, unlike(was), intoYear);
                if (box && box->date() != expected)
                    faults << QStringLiteral("%1 after %2, \"%3\": holds %4, not %5")
                                  .arg(name, way.first, typed, box->date().toString(Qt::ISODate), expected.toString(Qt::ISODate));
            }
            if (!box || !w)
                continue;
            // What is no date: refused in words, the box keeping the focus, its date and the parts.
            const QDate was = box->date();
            const QString shownBefore = editOf(box)->text();
            const QString shows = QStringLiteral("31-13") + shownBefore.mid(6);   // the year and time as they were
            const int said = answers.count();
            testsupport::doubleClickIntoDate(box, 1);
            testsupport::typeKeys(w, QStringLiteral("31-13"));
            testsupport::pressKey(w, Qt::Key_Return);
            if (answers.count() != said + 1 || answers.last().text != typedDateRefusal(shows, box->displayFormat()))
                faults << QStringLiteral("%1, \"31-13\": said \"%2\"").arg(name, answers.texts().mid(said).join(QStringLiteral(" / ")));
            if (QApplication::focusWidget() != box || box->date() != was || editOf(box)->text() != shows)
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
    // released for a capital, a colon and Shift+Tab, Caps Lock for capitals: the day, the month by
    // name in capitals and in lower case, the whole form the box shows, the parts one after the
    // other with Tab between them, each part into its own, the day after a click into it (the box
    // without the focus, and with the focus the window gave it, as at New) and after coming back by
    // Shift+Tab;
    // in a date and time box a time into the hour, the minutes and AM/PM. Each text finished in
    // turn by Tab, Enter or a click elsewhere (or by Up, the wheel or the up arrow, which step the
    // part the caret is in, and then Tab) is what the box holds once left; Tab leaves the box from
    // its last part, and goes on to the next part before it. A window's Show reads the parts first:
    // a date is the one shown; what is no date left by a click on Show, Save or Update is refused
    // once, before anything is shown or saved, and the correction typed then stays.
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
        // A double-click into the part, or a click as a clerk clicks a part to type it.
        const auto clickInto = [](QDateTimeEdit *box, QDateTimeEdit::Section part, bool once = false) {
            static const QMap<QDateTimeEdit::Section, QString> letters{
                {QDateTimeEdit::DaySection, "d"}, {QDateTimeEdit::MonthSection, "M"}, {QDateTimeEdit::YearSection, "y"},
                {QDateTimeEdit::HourSection, "h"}, {QDateTimeEdit::MinuteSection, "m"}, {QDateTimeEdit::AmPmSection, "AP"}};
            const int at = int(box->displayFormat().indexOf(letters.value(part))) + 1;
            if (once)
                testsupport::clickIntoDate(box, at);
            else
                testsupport::doubleClickIntoDate(box, at);
        };

        // Show, where the window has one, with a date typed; Show, Save or Update with a text that
        // is no date.
        QPointer<QAbstractButton> show = walkseed::buttonCaptioned(w, {QStringLiteral("Show")});
        QPointer<QDateTimeEdit> first = boxes.first();
        // What a click on Show began is done: the rows read, the refusal said.
        const auto shown = [&] {
            QCoreApplication::processEvents();
            (void)QTest::qWaitFor([&] { return !show || show->isEnabled(); }, 20000);
            QCoreApplication::processEvents();
        };
        auto *reports = qobject_cast<ReportWindow *>(w.data());
        if (show && first) {
            const QDateTime was = first->dateTime();
            clickInto(first, QDateTimeEdit::DaySection);
            testsupport::typeKeys(w, monthByName(was));
            QTest::mouseClick(show, Qt::LeftButton);
            shown();
            if (first && first->date() != unlike(was.date()))
                faults << QStringLiteral("%1, \"%2\" and Show: holds %3").arg(nameOf(first), monthByName(was), first->date().toString(Qt::ISODate));
            if (reports)
                reports->CRViewer->setReportSource(nullptr);
        }
        QPointer<QAbstractButton> press = walkseed::buttonCaptioned(w, {QStringLiteral("Show"), QStringLiteral("Save"), QStringLiteral("Update")});
        if (press && first) {
            const QString caption = press->text().remove(QLatin1Char('&'));
            answers.clear();
            // A message box runs what waits while it is open.
            answers.whileAnyAsked([](const ui::MessageRecord &) { QCoreApplication::processEvents(); });
            const QString rest = editOf(first)->text().mid(6);   // the year and time as they are
            clickInto(first, QDateTimeEdit::DaySection);
            testsupport::typeKeys(w, QStringLiteral("Nov-2025"));
            QTest::mouseClick(press->window()->windowHandle(), Qt::LeftButton, {}, press->mapTo(press->window(), press->rect().center()));
            shown();
            const QString typed = QStringLiteral("Nov-2025") + rest;
            if (first && answers.texts() != QStringList{typedDateRefusal(typed, first->displayFormat())})
                faults << QStringLiteral("%1, \"Nov-2025\" and %2: said \"%3\"").arg(nameOf(first), caption, answers.texts().join(QStringLiteral(" / ")));
            if (reports && reports->CRViewer->reportSource())
                faults << QStringLiteral("%1, \"Nov-2025\" and %2: a report was shown").arg(nameOf(first), caption);
            if (first && (QApplication::focusWidget() != first || editOf(first)->text() != typed))
                faults << QStringLiteral("%1, \"Nov-2025\" and %2: the focus is in %3, the text \"%4\"")
                              .arg(nameOf(first), caption, focusName(), first ? editOf(first)->text() : QString());
            // The correction typed after the OK stays.
            if (first) {
                clickInto(first, QDateTimeEdit::DaySection);
                testsupport::typeKeys(w, QStringLiteral("14"));
                QTest::qWait(20);
            }
            if (first && (answers.count() != 1 || editOf(first)->text() != QStringLiteral("14-2025") + rest))
                faults << QStringLiteral("%1, \"Nov-2025\" and %2, then \"14\": the text \"%3\", said \"%4\"")
                              .arg(nameOf(first), caption, editOf(first)->text(), answers.texts().join(QStringLiteral(" / ")));
            answers.whileAnyAsked({});
            if (first)
                testsupport::pressKey(w, Qt::Key_Escape);
        }

        int turn = 0;
        for (const QPointer<QDateTimeEdit> &box : std::as_const(boxes)) {
            for (const Keyboard &k : keyboard()) {
                if (!box || !w)
                    break;
                if ((k.timeOnly && !hasTime(box)) || (k.finish == Finish::UpArrow && upArrowOf(box).x() < 0))
                    continue;
                const QDateTime was = box->dateTime();
                const QString typed = k.text(was, box->displayFormat());
                if (k.byShiftTab) {
                    // From the next field, as a clerk goes back.
                    if (QWidget *next = nextField(box))
                        next->setFocus(Qt::TabFocusReason);
                    testsupport::pressKey(w, Qt::Key_Backtab, Qt::ShiftModifier);
                } else if (k.into == QDateTimeEdit::NoSection) {
                    clickInto(box, QDateTimeEdit::DaySection);
                    testsupport::pressKey(w, Qt::Key_A, Qt::ControlModifier);
                } else {
                    if (k.focusFirst)
                        box->setFocus(Qt::OtherFocusReason);
                    clickInto(box, k.into, k.singleClick);
                }
                if (QApplication::focusWidget() != box) {
                    faults << QStringLiteral("%1, %2: the focus is in %3").arg(nameOf(box), k.name, focusName());
                    continue;
                }
                if (k.capsLock)
                    testsupport::typeKeysInCapitals(w, typed);
                else
                    testsupport::typeKeys(w, typed);
                int from = 0;
                for (int i = 0; i < box->sectionCount() && !k.byShiftTab; ++i)
                    if (box->sectionAt(i) == k.into)
                        from = i;
                const bool typedIntoLast = partTypedLast(box, from, typed) == box->sectionCount() - 1;
                QString finish;
                bool firstTabLeaves = true;
                if (k.finish == Finish::Up) {
                    finish = QStringLiteral("Up");
                    testsupport::pressKey(w, Qt::Key_Up);
                } else if (k.finish == Finish::Wheel) {
                    // The wheel's turn as the box gets it from the edit under the mouse.
                    finish = QStringLiteral("the wheel");
                    const QPointF at = QRectF(box->rect()).center();
                    QWheelEvent turn(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(box, &turn);
                } else if (k.finish == Finish::UpArrow) {
                    finish = QStringLiteral("the up arrow");
                    QTest::mouseClick(box->window()->windowHandle(), Qt::LeftButton, {}, upArrowOf(box));
                } else if (QWidget *other = elsewhere(w, box); k.finish == Finish::InTurn && turn % 3 == 2 && other) {
                    finish = QStringLiteral("a click elsewhere");
                    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(3, other->height() / 2));
                } else if (k.finish == Finish::InTurn && turn % 3 == 1) {
                    finish = QStringLiteral("Enter");
                    testsupport::pressKey(w, Qt::Key_Return);
                } else {
                    finish = QStringLiteral("Tab");
                    testsupport::pressKey(w, Qt::Key_Tab);
                    // Tab leaves the box from its last part: what is typed next goes to the next field.
                    firstTabLeaves = !inBox(box);
                }
                if (k.finish == Finish::InTurn)
                    ++turn;
                const bool tabMisled = finish == QLatin1String("Tab") && firstTabLeaves != typedIntoLast;
                tabOut(w, box);   // after Up, the wheel, the arrow, or Tab to a next part
                shown();     // Enter in a report window shows the report, whose pages then take the focus
                if (!box)
                    continue;
                const QDateTime expected = k.holds(was);
                if (hasTime(box) ? box->dateTime() != expected : box->date() != expected.date())
                    faults << QStringLiteral("%1, %2 \"%3\", %4: holds %5, not %6")
                                  .arg(nameOf(box), k.name, QString(typed).replace(QLatin1Char('\t'), QStringLiteral(" Tab ")), finish,
                                       box->dateTime().toString(QStringLiteral("dd-MMM-yyyy hh:mm")),
                                       expected.toString(QStringLiteral("dd-MMM-yyyy hh:mm")));
                if (tabMisled)
                    faults << QStringLiteral("%1, %2 \"%3\", Tab: %4").arg(nameOf(box), k.name, typed,
                                                                           typedIntoLast ? QStringLiteral("the focus stays in the box")
                                                                                         : QStringLiteral("the box is left before its last part"));
            }
        }
        for (const QString &fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

MARLO_DB_TEST_MAIN(TestDateBoxes)
#include "tst_dateboxes.moc"

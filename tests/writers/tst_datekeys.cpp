// The date box against its model (tests/support/datemodel.h), key by key, at a real window
// system: a date box, a date-and-time box and a date of birth as the windows make them, each
// showing three dates, from each part selected as Tab brings the clerk there. After every key the
// box shows the parts and the caret the model gives, holds the date it gives, keeps or gives up the
// focus as it does and says the refusal it says. The issue's own sequences are rows of their own,
// with the date each must give.
#include "core/clock.h"
#include "testdb.h"
#include "datemodel.h"
#include "guestfields.h"
#include "msganswer.h"
#include "realkeys.h"
#include "typeddates.h"
#include "windowhelpers.h"

#include <QApplication>
#include <QDateEdit>
#include <QHash>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

using testsupport::DateModel;
using testsupport::DateModelBox;
using testsupport::DateModelKey;
using testsupport::DateModelOutcome;
using testsupport::DateModelState;

namespace {

enum class Kind { Date, DateTime, Birth };

const QDate kToday(2026, 12, 17);

QLineEdit *editOf(QDateTimeEdit *box) { return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly); }

QString named(const QList<DateModelKey> &keys)
{
    QStringList names;
    for (const DateModelKey &k : keys)
        names << k.name;
    return names.join(QLatin1Char(' '));
}

QList<DateModelKey> keysNamed(const QString &names)
{
    QList<DateModelKey> keys;
    for (const QString &n : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        keys << testsupport::dateKey(n);
    return keys;
}

// Each class of key by a few of its members: digits, every separator, some letters of month
// names, A and P, and every key that types nothing; for four keys running, fewer still.
QList<DateModelKey> fewOfEachKind()
{
    return keysNamed(QStringLiteral("0 1 2 3 5 9 - / . blank : J a n D e c F A P Tab Shift+Tab Backspace Delete Left Right Up Down Enter"));
}
QList<DateModelKey> fewerOfEachKind()
{
    return keysNamed(QStringLiteral("0 1 2 3 - : D e c P Tab Shift+Tab Backspace Delete Left Right Up Down Enter"));
}

} // namespace

class TestDateKeys : public QObject {
    Q_OBJECT
    QWidget m_form;
    QDateTimeEdit *m_boxes[3] = {};
    QLineEdit *m_before[3] = {};
    std::unique_ptr<MessageAnswerer> m_answers;

    QDateTimeEdit *boxOf(Kind kind) const { return m_boxes[int(kind)]; }

    DateModelBox modelBox(Kind kind, const QDateTime &shown) const
    {
        DateModelBox b;
        b.withTime = kind == Kind::DateTime;
        b.birth = kind == Kind::Birth;
        b.shown = kind == Kind::DateTime ? shown : QDateTime(shown.date(), boxOf(kind)->time());
        b.today = kToday;
        b.minimum = boxOf(kind)->minimumDate();
        b.maximum = boxOf(kind)->maximumDate();
        return b;
    }

    // The box shows the model's date, the focus comes to it by Tab and Tab brings the clerk to `part`.
    bool comeTo(Kind kind, const DateModel &model, int part)
    {
        QDateTimeEdit *box = boxOf(kind);
        if (QApplication::focusWidget())
            testsupport::pressKey(box, Qt::Key_Escape);   // what a row before left typed goes
        box->setDateTime(model.box().shown);
        m_before[int(kind)]->setFocus(Qt::OtherFocusReason);
        testsupport::pressKey(box, Qt::Key_Tab);
        for (int i = 0; i < part; ++i)
            testsupport::pressKey(box, Qt::Key_Tab);
        return QApplication::focusWidget() == box;
    }

    // The row's box (its columns kind, shown and startPart) come to as comeTo() comes to it, with
    // its model and the model's state there; none when the box did not take the focus.
    struct Came {
        QDateTimeEdit *box;
        Kind kind;
        DateModel model;
        DateModelState start;
    };
    std::optional<Came> cameToTheRow()
    {
        QFETCH(Kind, kind);
        QFETCH(QDateTime, shown);
        QFETCH(int, startPart);
        const DateModel model(modelBox(kind, shown));
        if (!comeTo(kind, model, startPart))
            return std::nullopt;
        return Came{boxOf(kind), kind, model, model.start(startPart)};
    }

    static bool inBox(QDateTimeEdit *box)
    {
        QWidget *f = QApplication::focusWidget();
        return f && (f == box || box->isAncestorOf(f));
    }

    // What the box shows against what the model gives after a key; empty when they agree.
    QString differences(QDateTimeEdit *box, const DateModel &model, const DateModelOutcome &want, int saidBefore) const
    {
        QStringList d;
        const int said = m_answers->count() - saidBefore;
        if (said != (want.said.isEmpty() ? 0 : 1) || (said == 1 && m_answers->last().text != want.said))
            d << QStringLiteral("said %1 times \"%2\", the model \"%3\"").arg(said).arg(said ? m_answers->last().text : QString(), want.said);
        const QDateTime holds = box->dateTime();
        if (holds != want.when)
            d << QStringLiteral("holds %1, the model %2").arg(holds.toString(QStringLiteral("dd-MM-yyyy hh:mm")),
                                                               want.when.toString(QStringLiteral("dd-MM-yyyy hh:mm")));
        if (inBox(box) == want.left)
            d << (want.left ? QStringLiteral("keeps the focus, the model leaves") : QStringLiteral("left, the model stays"));
        if (!want.left && inBox(box)) {
            QLineEdit *edit = editOf(box);
            const int caret = edit->cursorPosition();
            const int start = edit->hasSelectedText() ? edit->selectionStart() : caret;
            const int end = edit->hasSelectedText() ? edit->selectionEnd() : caret;
            const int anchor = caret == start ? end : start;
            const QString text = model.text(want.state);
            if (edit->text() != text || caret != want.state.caret || anchor != want.state.anchor)
                d << QStringLiteral("shows \"%1\" caret %2 anchor %3, the model \"%4\" caret %5 anchor %6")
                         .arg(edit->text()).arg(caret).arg(anchor).arg(text).arg(want.state.caret).arg(want.state.anchor);
            if (ui::dateTyping(box).changed != want.state.changed)
                d << QStringLiteral("typing %1, the model %2").arg(ui::dateTyping(box).changed).arg(want.state.changed);
        }
        return d.join(QStringLiteral("; "));
    }

    // The key as the keyboard sends it through the window system's door (Shift pressed for a
    // capital, a colon or Shift+Tab, and released), the events it gives run at once, without
    // waiting for what the window paints.
    static void press(QDateTimeEdit *box, const DateModelKey &k)
    {
        QWindow *w = box->window()->windowHandle();
        const bool shift = k.modifiers & Qt::ShiftModifier;
        if (shift)
            qt_handleKeyEvent(w, QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        qt_handleKeyEvent(w, QEvent::KeyPress, k.key, k.modifiers, k.text);
        qt_handleKeyEvent(w, QEvent::KeyRelease, k.key, k.modifiers, k.text);
        if (shift)
            qt_handleKeyEvent(w, QEvent::KeyRelease, Qt::Key_Shift, k.modifiers);
    }

    // Every sequence of up to `depth` keys from `from`, each key tried from the state the keys
    // before it left (put back into the box as it was); a state met again with as many keys to go
    // is not walked twice. Sequences end where the box is left.
    struct Walk {
        QDateTimeEdit *box;
        const DateModel *model;
        QList<DateModelKey> keys;
        QHash<QString, int> walked;   // a state, and the most keys walked from it
        QStringList faults;
        qint64 pressed = 0;
    };
    void walk(Walk &w, const DateModelState &from, QList<DateModelKey> &sequence, int depth)
    {
        const QString seen = QStringLiteral("%1|%2|%3|%4").arg(w.model->text(from)).arg(from.caret).arg(from.anchor).arg(from.changed);
        if (depth == 0 || w.walked.value(seen, 0) >= depth || w.faults.size() >= 20)
            return;
        w.walked.insert(seen, depth);
        for (const DateModelKey &k : std::as_const(w.keys)) {
            if (w.box->dateTime() != w.model->box().shown)
                w.box->setDateTime(w.model->box().shown);
            if (!inBox(w.box))
                w.box->setFocus(Qt::OtherFocusReason);
            ui::setDateTyping(w.box, {from.parts, from.caret, from.anchor, from.changed});
            if (m_answers->count() > 1000)
                m_answers->clear();
            const int said = m_answers->count();
            press(w.box, k);
            ++w.pressed;
            sequence << k;
            const DateModelOutcome want = w.model->press(from, k);
            if (const QString d = differences(w.box, *w.model, want, said); !d.isEmpty())
                w.faults << QStringLiteral("%1: %2").arg(named(sequence), d);
            else if (!want.left)
                walk(w, want.state, sequence, depth - 1);
            sequence.removeLast();
        }
    }

private slots:
    void initTestCase()
    {
        ui::installTypedDates();
        db::setClock(QDateTime(kToday, QTime(10, 0)));
        auto *rows = new QVBoxLayout(&m_form);
        for (int kind = 0; kind < 3; ++kind) {
            auto *row = new QHBoxLayout;
            m_before[kind] = new QLineEdit(&m_form);
            row->addWidget(m_before[kind]);
            if (Kind(kind) == Kind::Birth) {
                // As the guest windows make it.
                auto *fields = new QWidget(&m_form);
                auto *dob = new QDateEdit(fields);
                dob->setObjectName(QStringLiteral("dtp_DOBirth"));
                (new QHBoxLayout(fields))->addWidget(dob);
                GuestFields::of(fields);
                m_boxes[kind] = dob;
                row->addWidget(fields);
            } else {
                auto *box = Kind(kind) == Kind::Date ? new QDateEdit(&m_form) : new QDateTimeEdit(&m_form);
                box->setLocale(QLocale::c());
                box->setDisplayFormat(Kind(kind) == Kind::Date ? QStringLiteral("dd-MMM-yyyy") : QStringLiteral("dd-MMM-yyyy hh:mm AP"));
                box->setCalendarPopup(true);
                m_boxes[kind] = box;
                row->addWidget(box);
            }
            row->addWidget(new QLineEdit(&m_form));
            rows->addLayout(row);
        }
        installEnterMovesFocus(&m_form);
        m_form.show();
        m_form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_form));
    }
    void init() { m_answers = std::make_unique<MessageAnswerer>(); }
    void cleanup() { m_answers.reset(); }
    void cleanupTestCase() { db::setClock({}); }

    // The issue's sequences: the date each gives, and the model gives the same.
    void issueSequences_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QDateTime>("shown");
        QTest::addColumn<int>("startPart");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDateTime>("holds");
        const auto at = [](int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
        QTest::newRow("after 17, Backspace, 5: the 15th") << Kind::Date << at(2026, 12, 17) << 0 << "Right Backspace 5 Enter"
                                                          << at(2026, 12, 15);
        QTest::newRow("2026, Backspace, 5: 2025") << Kind::Date << at(2026, 12, 17) << 2 << "Right Backspace 5 Enter" << at(2025, 12, 17);
        QTest::newRow("before 7, Delete, 5: the 15th") << Kind::Date << at(2026, 12, 17) << 0 << "Right Left Delete 5 Enter"
                                                       << at(2026, 12, 15);
        QTest::newRow("From at 30-Nov: 31 Tab 10") << Kind::Date << at(2026, 11, 30) << 0 << "3 1 Tab 1 0 Enter" << at(2026, 10, 31);
        QTest::newRow("29 Tab 2 Tab 2024") << Kind::Date << at(2026, 11, 30) << 0 << "2 9 Tab 2 Tab 2 0 2 4 Enter" << at(2024, 2, 29);
        QTest::newRow("birth 31 Tab 12 Tab 1990 over 14-Nov-1985")
            << Kind::Birth << at(1985, 11, 14) << 0 << "3 1 Tab 1 2 Tab 1 9 9 0 Enter" << at(1990, 12, 31);
        QTest::newRow("12 into the hour of an AM box: midnight") << Kind::DateTime << at(2026, 12, 17, 9, 5) << 3 << "1 2 Enter"
                                                                  << at(2026, 12, 17, 0, 5);
        QTest::newRow("12:00 into the hour of an AM box: midnight") << Kind::DateTime << at(2026, 12, 17, 9, 5) << 3
                                                                     << "1 2 : 0 0 Enter" << at(2026, 12, 17, 0, 0);
        QTest::newRow("4:30 into the hour of a PM box: 04:30 PM") << Kind::DateTime << at(2026, 12, 16, 16, 41) << 3
                                                                   << "4 : 3 0 Enter" << at(2026, 12, 16, 16, 30);
        QTest::newRow("4 into the hour of a PM box: 04:41 PM") << Kind::DateTime << at(2026, 12, 16, 16, 41) << 3 << "4 Enter"
                                                                << at(2026, 12, 16, 16, 41);
        QTest::newRow("22 into the hour of an AM box: PM") << Kind::DateTime << at(2026, 12, 17, 9, 5) << 3 << "2 2 Enter"
                                                            << at(2026, 12, 17, 22, 5);
        QTest::newRow("birth year 29: 1929") << Kind::Birth << at(1980, 1, 1) << 2 << "2 9 Enter" << at(1929, 1, 1);
        QTest::newRow("birth 31-Dec-26 over 1980: 1926") << Kind::Birth << at(1980, 1, 1) << 0 << "3 1 - D e c - 2 6 Enter"
                                                          << at(1926, 12, 31);
        QTest::newRow("year 29 over 2026: 2029") << Kind::Date << at(2026, 12, 17) << 2 << "2 9 Enter" << at(2029, 12, 17);
    }
    void issueSequences()
    {
        const std::optional<Came> came = cameToTheRow();
        QVERIFY(came);
        const auto &[box, kind, model, start] = *came;
        QFETCH(QString, keys);
        DateModelState state = start;
        QList<DateModelKey> done;
        for (const DateModelKey &k : keysNamed(keys)) {
            const int said = m_answers->count();
            press(box, k);
            done << k;
            const DateModelOutcome want = model.press(state, k);
            const QString d = differences(box, model, want, said);
            QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(named(done), d)));
            state = want.state;
        }
        QFETCH(QDateTime, holds);
        QCOMPARE(box->dateTime(), kind == Kind::DateTime ? holds : QDateTime(holds.date(), box->time()));
        QCOMPARE(m_answers->count(), 0);
    }

    // A date the program writes into the box while the clerk types (a record shown, a session
    // chosen) ends his typing: the box shows that date, and leaving it reads nothing.
    void aDateTheProgramWritesEndsTheTyping()
    {
        QDateTimeEdit *box = boxOf(Kind::Date);
        const DateModel model(modelBox(Kind::Date, QDateTime(QDate(2026, 12, 17), QTime())));
        QVERIFY(comeTo(Kind::Date, model, 0));
        press(box, testsupport::dateKey(QStringLiteral("3")));
        QVERIFY(ui::dateTyping(box).changed);
        box->setDate(QDate(2026, 11, 30));
        QCOMPARE(editOf(box)->text(), QStringLiteral("30-Nov-2026"));
        QVERIFY(!ui::dateTyping(box).changed);
        press(box, testsupport::dateKey(QStringLiteral("Enter")));
        QVERIFY(!inBox(box));
        QCOMPARE(box->date(), QDate(2026, 11, 30));
        QCOMPARE(m_answers->count(), 0);
    }

    // Every sequence of up to four keys of fewerOfEachKind(), of up to three of fewOfEachKind() and
    // of up to two of every key, from each part of each kind of box showing each of three dates.
    void everySequence_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QDateTime>("shown");
        QTest::addColumn<int>("startPart");
        const QList<QPair<Kind, QList<QDateTime>>> boxes{
            {Kind::Date, {QDateTime(QDate(2026, 11, 30), QTime()), QDateTime(QDate(2026, 12, 17), QTime()), QDateTime(QDate(2024, 2, 29), QTime())}},
            {Kind::DateTime,
             {QDateTime(QDate(2026, 11, 30), QTime(9, 5)), QDateTime(QDate(2026, 12, 16), QTime(16, 41)), QDateTime(QDate(2025, 1, 31), QTime(0, 30))}},
            {Kind::Birth, {QDateTime(QDate(1980, 1, 1), QTime()), QDateTime(QDate(1985, 11, 14), QTime()), QDateTime(QDate(2001, 9, 30), QTime())}},
        };
        const char *const kinds[] = {"date", "date and time", "birth"};
        for (const auto &[kind, dates] : boxes)
            for (const QDateTime &shown : dates)
                for (int part = 0; part < (kind == Kind::DateTime ? 6 : 3); ++part)
                    QTest::addRow("%s %s, part %d", kinds[int(kind)], qPrintable(shown.toString(QStringLiteral("dd-MMM-yyyy hh:mm"))), part)
                        << kind << shown << part;
    }
    void everySequence()
    {
        const std::optional<Came> came = cameToTheRow();
        QVERIFY(came);
        const auto &[box, kind, model, start] = *came;
        const QString arrived = differences(box, model, {start, model.box().shown, false, {}}, 0);
        QVERIFY2(arrived.isEmpty(), qPrintable(arrived));
        QList<DateModelKey> sequence;
        QStringList faults;
        qint64 pressed = 0;
        for (const auto &[keys, depth] : {std::pair{fewerOfEachKind(), 4}, {fewOfEachKind(), 3}, {testsupport::allDateKeys(), 2}}) {
            Walk w{box, &model, keys, {}, {}, 0};
            walk(w, start, sequence, depth);
            faults << w.faults;
            pressed += w.pressed;
        }
        qInfo("%lld keys pressed", pressed);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

MARLO_TEST_MAIN(TestDateKeys)
#include "tst_datekeys.moc"

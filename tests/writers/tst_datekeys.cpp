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
#include <QClipboard>
#include <QDateEdit>
#include <QHash>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMetaEnum>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QWheelEvent>
#include <QSet>
#include <QShortcut>
#include <QTest>
#include <QTimer>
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

    DateModelBox modelBox(Kind kind, const QDateTime &shown, const QString &clipboard = {}) const
    {
        DateModelBox b;
        b.clipboard = clipboard;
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
    std::optional<Came> cameToTheRow(const QString &clipboard = {})
    {
        QFETCH(Kind, kind);
        QFETCH(QDateTime, shown);
        QFETCH(int, startPart);
        const DateModel model(modelBox(kind, shown, clipboard));
        if (!comeTo(kind, model, startPart))
            return std::nullopt;
        return Came{boxOf(kind), kind, model, model.start(startPart)};
    }

    // What the clipboard and the X selection hold.
    static void setClipboards(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    }
    // A row's date as the box holds it: a date box keeps its own time.
    static QDateTime asTheBoxHolds(Kind kind, QDateTimeEdit *box, const QDateTime &holds)
    {
        return kind == Kind::DateTime ? holds : QDateTime(holds.date(), box->time());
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
        const QString seen = QStringLiteral("%1|%2|%3|%4|%5").arg(w.model->text(from)).arg(from.caret).arg(from.anchor).arg(from.changed).arg(from.halfSet ? from.halfBefore : QStringLiteral("-"));
        if (depth == 0 || w.walked.value(seen, 0) >= depth || w.faults.size() >= 20)
            return;
        w.walked.insert(seen, depth);
        for (const DateModelKey &k : std::as_const(w.keys)) {
            if (w.box->dateTime() != w.model->box().shown)
                w.box->setDateTime(w.model->box().shown);
            if (!inBox(w.box))
                w.box->setFocus(Qt::OtherFocusReason);
            ui::setDateTyping(w.box, {from.parts, from.caret, from.anchor, from.changed, from.halfSet, from.halfBefore});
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

    // The keys pressed one after the other from `state`, each compared with the model; the first
    // difference, or empty.
    QString pressedAsTheModel(QDateTimeEdit *box, const DateModel &model, DateModelState &state, const QList<DateModelKey> &keys)
    {
        QList<DateModelKey> done;
        for (const DateModelKey &k : keys) {
            const int said = m_answers->count();
            press(box, k);
            done << k;
            const DateModelOutcome want = model.press(state, k);
            if (const QString d = differences(box, model, want, said); !d.isEmpty())
                return QStringLiteral("%1: %2").arg(named(done), d);
            state = want.state;
        }
        return {};
    }

    // Where the caret stands in the box's text.
    static QPoint caretIn(QLineEdit *edit)
    {
        return testsupport::dateCharacterAt(qobject_cast<QDateTimeEdit *>(edit->parentWidget()), edit->cursorPosition());
    }

    // The captions of the menu's actions.
    static QStringList menuOffers(QDateTimeEdit *box)
    {
        QStringList offers;
        testsupport::withDateMenu(box, [&offers](QMenu *menu) {
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    offers << testsupport::menuCaption(a);
            menu->close();
        });
        return offers;
    }

    // Text dropped on the box, as a drag from another program ends over it.
    static void dropOn(QDateTimeEdit *box, const QString &text)
    {
        QLineEdit *edit = editOf(box);
        QMimeData data;
        data.setText(text);
        const QPoint at = edit->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
    }

    // A middle click into the box's text, as the X selection is pasted.
    static void middleClick(QDateTimeEdit *box)
    {
        QLineEdit *edit = editOf(box);
        QTest::mouseClick(box->window()->windowHandle(), Qt::MiddleButton, {}, caretIn(edit));
    }

    static void inputMethodText(QDateTimeEdit *box, const QString &text)
    {
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(QApplication::focusWidget(), &typed);
    }
    // An input method taking back the character before the caret.
    static void inputMethodTakesBack()
    {
        QInputMethodEvent takesBack;
        takesBack.setCommitString(QString(), -1, 1);
        QApplication::sendEvent(QApplication::focusWidget(), &takesBack);
    }

    // A wheel notch up over the box's character `at`. Over a box without the focus the window
    // system's notch first gives it the focus, as the mouse does (no button down), when the box
    // takes the focus by the wheel; `givesFocus` false: a box that does not.
    static void wheelOver(QDateTimeEdit *box, int at, bool givesFocus = true)
    {
        if (givesFocus && !box->hasFocus())
            box->setFocus(Qt::MouseFocusReason);
        const QPointF p = box->mapFrom(box->window(), testsupport::dateCharacterAt(box, at));
        QWheelEvent notch(p, box->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &notch);
    }

    // The key the model reads a menu's action as.
    static DateModelKey menuKey(const QString &action)
    {
        static const QHash<QString, QString> keys{{"Undo", "Ctrl+Z"}, {"Redo", "Ctrl+Y"},       {"Cut", "Ctrl+X"},
                                                  {"Copy", "Ctrl+C"}, {"Paste", "Ctrl+V"},      {"Delete", "Ctrl+X"},
                                                  {"Select All", "Ctrl+A"}, {"Step up", "Up"}, {"Step down", "Down"}};
        return testsupport::dateKey(keys.value(action));
    }

    // The box and its model as the clerk meets them: the model of the box's date now, the state
    // the model gives, and whether the clerk is in the box.
    struct Desk {
        QDateTimeEdit *box;
        Kind kind;
        DateModel model;
        DateModelState state;
        bool inside = false;
    };

    // One action of the clerk's on the box and on the model, compared after it; the difference, or
    // empty. A key by its name; "click@N", "dclick@N", "middle@N" (the X selection pasted) and
    // "wheel@N" (a notch up) over the text's character N ("notch@N": over a box without the focus
    // that the notch gives none); "menu:Action" the box's menu opened at the
    // caret, "menu:Action@N" by a right click on character N; "arrive:Tab", "arrive:Enter" (from
    // the field before) and "arrive:New" (the window's own move); "away": come to by Tab and left by
    // Tab from the last part, the program then writing the box's date again (its caret unseen,
    // where it was left). A mouse action on a box without the focus is its arrival.
    QString act(Desk &d, const QString &token)
    {
        QDateTimeEdit *box = d.box;
        const int said = m_answers->count();
        const QString name = token.section(QLatin1Char('@'), 0, 0);
        const int at = token.contains(QLatin1Char('@')) ? token.section(QLatin1Char('@'), 1).toInt() : -1;
        DateModelOutcome want{d.state, d.model.box().shown, false, {}};
        const bool arriving = !d.inside;
        // Come to by the mouse, the clerk has chosen no part: the state of the box's date, the caret unseen.
        const DateModelState came = d.model.arrive(d.model.start(0));
        const auto byKey = [&](const DateModelState &from, const DateModelKey &k) {
            want = d.model.press(from, k);
        };
        if (token == QLatin1String("away")) {
            comeTo(d.kind, d.model, 0);
            for (int i = 0; i < d.model.box().partCount() && inBox(box); ++i)
                testsupport::pressKey(box, Qt::Key_Tab);
            box->setDateTime(d.model.box().shown);
            d.inside = false;
            return inBox(box) ? QStringLiteral("away: still in the box") : QString();
        }
        if (name.startsWith(QLatin1String("arrive:"))) {
            if (name == QLatin1String("arrive:New")) {
                box->setFocus(Qt::OtherFocusReason);
            } else {
                m_before[int(d.kind)]->setFocus(Qt::OtherFocusReason);
                press(box, testsupport::dateKey(name.mid(7)));
            }
            want.state = d.model.start(0);
        } else if (name == QLatin1String("click") || name == QLatin1String("dclick")) {
            if (name == QLatin1String("click"))
                testsupport::clickIntoDate(box, at);
            else
                testsupport::doubleClickIntoDate(box, at);
            want.state = d.model.click(arriving ? came : d.state, at, name == QLatin1String("dclick"));
        } else if (name == QLatin1String("middle")) {
            QTest::mouseClick(box->window()->windowHandle(), Qt::MiddleButton, {}, testsupport::dateCharacterAt(box, at));
            byKey(d.model.click(arriving ? came : d.state, at), testsupport::dateKey(QStringLiteral("Shift+Ins")));
        } else if (name == QLatin1String("notch") && arriving) {
            wheelOver(box, at, false);
            want.left = true;   // the focus stays out of the box
            // What a Save would store now: the box's date, whatever part its unseen caret was left in.
            ui::typedDatesRead(&m_form);
        } else if (name.startsWith(QLatin1String("turns:"))) {
            // The wheel's turns as the window system gives them, "Y" or "YxN" (N of them), a
            // sideways notch as "sideways".
            QList<int> turns;
            for (const QString &turn : name.mid(6).split(QLatin1Char(','))) {
                const bool sideways = turn == QLatin1String("sideways");
                for (int n = turn.contains(QLatin1Char('x')) ? turn.section(QLatin1Char('x'), 1).toInt() : 1; n > 0; --n) {
                    const int y = sideways ? 0 : turn.section(QLatin1Char('x'), 0, 0).toInt();
                    testsupport::turnWheelOverDate(box, at, sideways ? QPoint(120, 0) : QPoint(0, y),
                                                   y || sideways ? Qt::NoScrollPhase : Qt::ScrollEnd);
                    turns << y;
                }
            }
            want = d.model.wheel(d.state, turns);
        } else if (name == QLatin1String("wheel")) {
            wheelOver(box, at);
            byKey(arriving ? d.model.click(came, at) : d.state, testsupport::dateKey(QStringLiteral("Up")));
        } else if (name == QLatin1String("stroke")) {
            // A touchpad's stroke down: its beginning and its end of no turn, four turns between.
            testsupport::turnWheelOverDate(box, at, QPoint(), Qt::ScrollBegin);
            for (int i = 0; i < 4; ++i)
                testsupport::turnWheelOverDate(box, at, QPoint(0, -30), Qt::ScrollUpdate);
            testsupport::turnWheelOverDate(box, at, QPoint(), Qt::ScrollEnd);
            want = d.model.wheel(d.state, {-30, -30, -30, -30});
        } else if (name.startsWith(QLatin1String("button:"))) {
            // A press and a double-click of another button of the mouse over the text: nothing.
            static const QHash<QString, Qt::MouseButton> buttons{{"Back", Qt::BackButton}, {"Forward", Qt::ForwardButton},
                                                                 {"Task", Qt::TaskButton}, {"Extra4", Qt::ExtraButton4},
                                                                 {"Extra5", Qt::ExtraButton5}};
            QTest::mouseClick(box->window()->windowHandle(), buttons.value(name.mid(7)), {}, testsupport::dateCharacterAt(box, at));
            QTest::mouseDClick(box->window()->windowHandle(), buttons.value(name.mid(7)), {}, testsupport::dateCharacterAt(box, at));
        } else if (name.startsWith(QLatin1String("calendar:"))) {
            // The calendar's button at the box's right end, the calendar closed by Esc or by the
            // next day taken in it: the box come back to as by Tab.
            QWidget *window = box->window();
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, box->mapTo(window, QPoint(box->width() - 4, box->height() / 2)));
            if (!QApplication::activePopupWidget())
                return QStringLiteral("%1: no calendar").arg(token);
            if (name == QLatin1String("calendar:date")) {
                testsupport::pressKey(window, Qt::Key_Right);
                testsupport::pressKey(window, Qt::Key_Return);
            } else {
                testsupport::pressKey(window, Qt::Key_Escape);
            }
            if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }))
                return QStringLiteral("%1: the calendar stays").arg(token);
            DateModelBox next = d.model.box();
            next.shown = next.shown.addDays(name == QLatin1String("calendar:date") ? 1 : 0);
            d.model = DateModel(next);
            want = {d.model.start(0), next.shown, false, {}};
        } else if (name == QLatin1String("activation")) {
            // Another window in front, then this one again: the box as it was.
            QWidget other;
            other.resize(100, 60);
            other.show();
            other.activateWindow();
            if (!QTest::qWaitForWindowActive(&other))
                return QStringLiteral("activation: the other window is not active");
            box->window()->activateWindow();
            if (!QTest::qWaitForWindowActive(box->window()))
                return QStringLiteral("activation: the window is not active again");
        } else if (name == QLatin1String("pointer")) {
            // The pointer over the text, and away beyond the box.
            QWidget *window = box->window();
            QTest::mouseMove(window->windowHandle(), testsupport::dateCharacterAt(box, 1));
            QTest::mouseMove(window->windowHandle(), box->mapTo(window, QPoint(box->width() / 2, box->height() + 20)));
        } else if (name.startsWith(QLatin1String("im:"))) {
            // An input method's text: the clipboard's text, which the model types as a paste.
            inputMethodText(box, name.mid(3));
            byKey(d.state, testsupport::dateKey(QStringLiteral("Shift+Ins")));
        } else if (name == QLatin1String("imBack")) {
            inputMethodTakesBack();
            byKey(d.state, testsupport::dateKey(QStringLiteral("Backspace")));
        } else if (name == QLatin1String("imCompose")) {
            // What an input method composes, not committed yet: nothing in the parts.
            QInputMethodEvent composing(QStringLiteral("1"), {});
            QApplication::sendEvent(QApplication::focusWidget(), &composing);
        } else if (name == QLatin1String("dragBy")) {
            // Text dragged over the box and on, and dropped on it: nothing.
            QLineEdit *edit = editOf(box);
            QMimeData data;
            data.setText(QStringLiteral("05"));
            QDragEnterEvent enter(edit->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDragLeaveEvent leave;
            QApplication::sendEvent(edit, &leave);
            dropOn(box, QStringLiteral("05"));
        } else if (name.startsWith(QLatin1String("menu:"))) {
            const QString action = name.mid(5).replace(QLatin1Char('_'), QLatin1Char(' '));
            const bool chosen = testsupport::chooseFromDateMenu(box, action, at);
            const DateModelState from = at >= 0 && arriving ? d.model.click(came, at) : d.state;
            if (chosen)
                byKey(from, menuKey(action));
            else
                want.state = from;
        } else if (name == QLatin1String("Esc")) {
            testsupport::pressKey(box, Qt::Key_Escape);
            want.state = d.model.escape(d.state);
        } else {
            press(box, testsupport::dateKey(name));
            byKey(d.state, testsupport::dateKey(name));
        }
        const QString diff = differences(box, d.model, want, said);
        d.inside = !want.left;
        d.state = want.state;
        if (want.left) {
            // The box shows its date now: the model of it, for what follows.
            DateModelBox next = d.model.box();
            next.shown = want.when;
            d.model = DateModel(next);
            d.state = d.model.start(0);
        }
        return diff.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(token, diff);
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
        const QString d = pressedAsTheModel(box, model, state, keysNamed(keys));
        QVERIFY2(d.isEmpty(), qPrintable(d));
        QFETCH(QDateTime, holds);
        QCOMPARE(box->dateTime(), asTheBoxHolds(kind, box, holds));
        QCOMPARE(m_answers->count(), 0);
    }

    // The keys, clicks and menus outside the keys of the first rule, and how the box reads them:
    // "click@N" a click on the text's character N, "middle" a middle click (the X selection
    // pasted), "menu:Step_up" that action of the box's context menu, "drop:T" the text T dropped
    // on the box, "im:T" the text an input method gives; any other a key. Start part -1: the box
    // not come to, the focus in the field before it. A row of keys only is compared with the model
    // key by key; each row gives the date it must, with so many refusals.
    void closedBox_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QDateTime>("shown");
        QTest::addColumn<int>("startPart");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QDateTime>("holds");
        QTest::addColumn<int>("refusals");
        const auto at = [](int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
        const QDateTime dec17 = at(2026, 12, 17), dec16 = at(2026, 12, 16);
        // Ctrl+Z and Ctrl+Y take back and make again the clerk's changes, none read.
        QTest::newRow("after 17, Backspace, Ctrl+Z: the 17th") << Kind::Date << dec17 << 0 << "Right Backspace Ctrl+Z Enter" << "" << dec17 << 0;
        QTest::newRow("3 over the day, Ctrl+Z: the 17th") << Kind::Date << dec17 << 0 << "3 Ctrl+Z Enter" << "" << dec17 << 0;
        QTest::newRow("12 into the hour, Ctrl+Z: 09:05") << Kind::DateTime << at(2026, 12, 17, 9, 5) << 3 << "1 2 Ctrl+Z Enter" << ""
                                                       << at(2026, 12, 17, 9, 5) << 0;
        QTest::newRow("Alt+Backspace takes back") << Kind::Date << dec17 << 0 << "Right Backspace Alt+Backspace Enter" << "" << dec17 << 0;
        QTest::newRow("Ctrl+Z twice, Ctrl+Y") << Kind::Date << dec17 << 0 << "3 Tab 1 1 Ctrl+Z Ctrl+Z Ctrl+Y Enter" << "" << at(2026, 12, 3) << 0;
        QTest::newRow("Ctrl+Shift+Z makes again") << Kind::Date << dec17 << 0 << "3 Ctrl+Z Ctrl+Shift+Z Enter" << "" << at(2026, 12, 3) << 0;
        // PageUp, PageDown and Up and Down with a modifier step the part under the caret.
        QTest::newRow("15, Tab, PageDown: the month") << Kind::Date << dec17 << 0 << "1 5 Tab PgDown Enter" << "" << at(2026, 11, 15) << 0;
        QTest::newRow("PageDown in the minutes") << Kind::DateTime << at(2026, 12, 17, 9, 5) << 4 << "PgDown Enter" << ""
                                                 << at(2026, 12, 17, 9, 4) << 0;
        QTest::newRow("Ctrl+Up in the minutes") << Kind::DateTime << at(2026, 12, 17, 9, 5) << 4 << "Ctrl+Up Enter" << ""
                                                << at(2026, 12, 17, 9, 6) << 0;
        QTest::newRow("Alt+Down in the day after typing") << Kind::Date << dec17 << 0 << "1 5 Alt+Down Enter" << "" << at(2026, 12, 14) << 0;
        // Keys that edit nothing read nothing; Ctrl+Left and Ctrl+Right move part by part.
        QTest::newRow("31 Ctrl+Right 12 at 30-Nov") << Kind::Date << at(2026, 11, 30) << 0 << "3 1 Ctrl+Right 1 2 Enter" << ""
                                                    << at(2026, 12, 31) << 0;
        QTest::newRow("31 Right Ctrl+Shift+Right 12 at 30-Nov") << Kind::Date << at(2026, 11, 30) << 0
                                                                     << "3 1 Right Ctrl+Shift+Right 1 2 Enter" << "" << at(2026, 12, 31) << 0;
        QTest::newRow("Ctrl+Left back to the day") << Kind::Date << dec17 << 1 << "1 1 Ctrl+Left Ctrl+Left 5 Enter" << ""
                                                   << at(2026, 11, 5) << 0;
        QTest::newRow("Ctrl+X over the month, 11") << Kind::Date << dec17 << 1 << "Ctrl+X 1 1 Enter" << "" << at(2026, 11, 17) << 0;
        QTest::newRow("Insert, Ctrl+C, F4, Alt+Left read nothing") << Kind::Date << at(2026, 11, 30) << 0
                                                                   << "3 1 Ins Ctrl+C F4 Alt+Left Tab 1 0 Enter" << "" << at(2026, 10, 31) << 0;
        QTest::newRow("Ctrl+V types the clipboard") << Kind::Date << dec17 << 0 << "Ctrl+V Enter" << "5-11" << at(2026, 11, 5) << 0;
        QTest::newRow("Shift+Insert types the clipboard") << Kind::Date << dec17 << 1 << "Shift+Ins Enter" << "Nov" << at(2026, 11, 17) << 0;
        // A click chooses the part whole; a further click into it puts the caret there.
        QTest::newRow("a click into the day, 14") << Kind::Date << dec16 << -1 << "click@1 1 4 Enter" << "" << at(2026, 12, 14) << 0;
        QTest::newRow("a click into a birth date's day, a whole date")
            << Kind::Birth << at(1980, 1, 1) << -1 << "click@1 1 4 - 1 1 - 1 9 8 5 Enter" << "" << at(1985, 11, 14) << 0;
        QTest::newRow("a click, Home, a whole date") << Kind::Date << dec16 << -1 << "click@5 Home 1 4 - 1 2 - 2 0 2 5 Enter" << ""
                                                     << at(2025, 12, 14) << 0;
        QTest::newRow("a click, End, the year") << Kind::Date << dec16 << -1 << "click@1 End 2 5 Enter" << "" << at(2025, 12, 16) << 0;
        QTest::newRow("a click into the year, 25") << Kind::Date << dec16 << -1 << "click@8 2 5 Enter" << "" << at(2025, 12, 16) << 0;
        QTest::newRow("a further click puts the caret") << Kind::Date << dec16 << -1 << "click@1 click@1 Delete 5 Enter" << ""
                                                        << at(2026, 12, 15) << 0;
        QTest::newRow("a click into the hour, 7") << Kind::DateTime << at(2026, 12, 16, 16, 41) << -1 << "click@13 7 Enter" << ""
                                                  << at(2026, 12, 16, 19, 41) << 0;
        // Pastes, menus and input methods go through the parts; a drop does nothing.
        QTest::newRow("a middle click pastes") << Kind::Date << dec17 << 1 << "middle Enter" << "Nov" << at(2026, 11, 17) << 0;
        QTest::newRow("the menu's step while typing") << Kind::Date << dec17 << 0 << "3 menu:Step_up Enter" << "" << at(2026, 12, 4) << 0;
        QTest::newRow("the menu's undo") << Kind::Date << dec17 << 0 << "3 menu:Undo Enter" << "" << dec17 << 0;
        QTest::newRow("the menu's paste") << Kind::Date << dec17 << 0 << "menu:Paste Enter" << "5" << at(2026, 12, 5) << 0;
        QTest::newRow("a drop does nothing") << Kind::Date << dec17 << 0 << "drop:05 Enter" << "" << dec17 << 0;
        QTest::newRow("an input method's text") << Kind::Date << dec17 << 0 << "im:05 Enter" << "" << at(2026, 12, 5) << 0;
        QTest::newRow("an input method takes back the day chosen, 15") << Kind::Date << dec17 << 0 << "imBack 1 5 Enter" << ""
                                                                       << at(2026, 12, 15) << 0;
        QTest::newRow("an input method takes back the 1 of 17, 2") << Kind::Date << dec17 << 0 << "Right Left imBack 2 Enter" << ""
                                                                   << at(2026, 12, 27) << 0;
        // The hour turns AM/PM as a clock; AM/PM is the clerk's; a whole date over the whole box.
        QTest::newRow("11:30 AM, Up: 12:30 PM") << Kind::DateTime << at(2026, 12, 17, 11, 30) << 3 << "Up Enter" << ""
                                                << at(2026, 12, 17, 12, 30) << 0;
        QTest::newRow("12:30 PM, Down: 11:30 AM") << Kind::DateTime << at(2026, 12, 17, 12, 30) << 3 << "Down Enter" << ""
                                                  << at(2026, 12, 17, 11, 30) << 0;
        QTest::newRow("11:30 PM, Up: 12:30 AM") << Kind::DateTime << at(2026, 12, 17, 23, 30) << 3 << "Up Enter" << ""
                                                << at(2026, 12, 17, 0, 30) << 0;
        QTest::newRow("07 into the hour of a PM box") << Kind::DateTime << dec16.addSecs(16 * 3600 + 41 * 60) << 3 << "0 7 Enter" << ""
                                                      << at(2026, 12, 16, 19, 41) << 0;
        QTest::newRow("Ctrl+A and a whole date in a date and time box")
            << Kind::DateTime << at(2026, 12, 16, 16, 41) << 0 << "Ctrl+A 1 5 - 1 2 - 2 0 2 6 Enter" << "" << at(2026, 12, 15, 16, 41) << 0;
    }
    void closedBox()
    {
        QFETCH(Kind, kind);
        QFETCH(QDateTime, shown);
        QFETCH(int, startPart);
        QFETCH(QString, actions);
        QFETCH(QString, clipboard);
        setClipboards(clipboard);
        QDateTimeEdit *box = boxOf(kind);
        const DateModel model(modelBox(kind, shown, clipboard));
        DateModelState state;
        if (startPart >= 0) {
            QVERIFY(comeTo(kind, model, startPart));
            state = model.start(startPart);
        } else {
            if (QApplication::focusWidget())
                testsupport::pressKey(box, Qt::Key_Escape);
            box->setDateTime(shown);
            m_before[int(kind)]->setFocus(Qt::OtherFocusReason);
        }
        const QStringList tokens = actions.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool modelled = startPart >= 0;
        for (const QString &t : tokens)
            modelled = modelled && !t.contains(QLatin1Char('@')) && !t.contains(QLatin1Char(':')) && t != QLatin1String("middle")
                && t != QLatin1String("imBack");
        for (const QString &t : tokens) {
            if (t.startsWith(QLatin1String("click@")))
                testsupport::clickIntoDate(box, t.mid(6).toInt());
            else if (t == QLatin1String("middle"))
                middleClick(box);
            else if (t.startsWith(QLatin1String("menu:")))
                QVERIFY2(testsupport::chooseFromDateMenu(box, t.mid(5).replace(QLatin1Char('_'), QLatin1Char(' '))), qPrintable(t));
            else if (t.startsWith(QLatin1String("drop:")))
                dropOn(box, t.mid(5));
            else if (t.startsWith(QLatin1String("im:")))
                inputMethodText(box, t.mid(3));
            else if (t == QLatin1String("imBack"))
                inputMethodTakesBack();
            else if (modelled) {
                const QString d = pressedAsTheModel(box, model, state, {testsupport::dateKey(t)});
                QVERIFY2(d.isEmpty(), qPrintable(d));
            } else
                press(box, testsupport::dateKey(t));
        }
        QFETCH(QDateTime, holds);
        QCOMPARE(box->dateTime(), asTheBoxHolds(kind, box, holds));
        QTEST(int(m_answers->count()), "refusals");
    }

    // The mouse, the menu and the focus among the keys (the actions as act() names them, from the
    // box not come to): each action does what the model does, and the date is the one the clerk
    // meant. A click or any move of the caret ends a run of typing; a click chooses a part whole
    // however the box got the focus, unless the clerk is editing inside it; what reaches a box
    // without the focus acts on the part under the mouse; Esc and Ctrl+Left and Ctrl+Right choose
    // a part whole.
    void mouseAndFocus_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QDateTime>("shown");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QDateTime>("holds");
        QTest::addColumn<int>("refusals");
        const auto at = [](int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
        const QDateTime dec18 = at(2026, 12, 18), pm = at(2026, 12, 16, 16, 41);
        // A click between two runs of typing: Undo takes back the second only.
        QTest::newRow("15, a click on the month, 11, Ctrl+Z") << Kind::Date << dec18 << "click@1 1 5 click@4 1 1 Ctrl+Z Enter" << ""
                                                             << at(2026, 12, 15) << 0;
        QTest::newRow("15, a click on the month, 11, the menu's Undo") << Kind::Date << dec18 << "click@1 1 5 click@4 1 1 menu:Undo Enter"
                                                                      << "" << at(2026, 12, 15) << 0;
        QTest::newRow("15, a double-click on the month, 11, Ctrl+Z") << Kind::Date << dec18 << "click@1 1 5 dclick@4 1 1 Ctrl+Z Enter"
                                                                    << "" << at(2026, 12, 15) << 0;
        QTest::newRow("15, a click on the year, 11, Ctrl+Z") << Kind::Date << dec18 << "arrive:Tab 1 5 click@8 1 1 Ctrl+Z Enter" << ""
                                                            << at(2026, 12, 15) << 0;
        QTest::newRow("15, a further click inside the day, 11, Ctrl+Z") << Kind::Date << dec18 << "click@1 1 5 click@1 1 1 Ctrl+Z Enter"
                                                                       << "" << at(2026, 12, 15) << 0;
        QTest::newRow("15, a click on the hour, 11, Ctrl+Z") << Kind::DateTime << pm << "click@1 1 5 click@13 1 1 Ctrl+Z Enter" << ""
                                                            << at(2026, 12, 15, 16, 41) << 0;
        QTest::newRow("15, Tab, 11, Ctrl+Z") << Kind::Date << dec18 << "click@1 1 5 Tab 1 1 Ctrl+Z Enter" << "" << at(2026, 12, 15) << 0;
        // A click chooses the part whole however the focus came.
        for (const char *way : {"Tab", "Enter", "New"}) {
            QTest::addRow("arriving by %s, a click on the day, 16", way)
                << Kind::Date << dec18 << QStringLiteral("arrive:%1 click@1 1 6 Enter").arg(way) << "" << at(2026, 12, 16) << 0;
            QTest::addRow("date and time, arriving by %s, a click on the day, 18", way)
                << Kind::DateTime << pm << QStringLiteral("arrive:%1 click@1 1 8 Enter").arg(way) << "" << at(2026, 12, 18, 16, 41) << 0;
            QTest::addRow("birth, arriving by %s, a click on the day, 14", way)
                << Kind::Birth << at(1985, 11, 1) << QStringLiteral("arrive:%1 click@1 1 4 Enter").arg(way) << "" << at(1985, 11, 14) << 0;
        }
        QTest::newRow("arriving by Tab, a click on the hour, 7") << Kind::DateTime << pm << "arrive:Tab click@13 7 Enter" << ""
                                                                  << at(2026, 12, 16, 19, 41) << 0;
        QTest::newRow("a click, a second click puts the caret") << Kind::Date << dec18 << "arrive:Tab click@1 click@1 Delete 5 Enter" << ""
                                                                << at(2026, 12, 15) << 0;
        // What reaches a box without the focus: the part under the mouse, not the caret left in the year.
        QTest::newRow("away, a wheel notch over the day") << Kind::Date << dec18 << "away wheel@1 Enter" << "" << at(2026, 12, 19) << 0;
        QTest::newRow("away, the menu's Step up over the day") << Kind::Date << dec18 << "away menu:Step_up@1 Enter" << ""
                                                               << at(2026, 12, 19) << 0;
        QTest::newRow("away, the menu's Paste over the day") << Kind::Date << dec18 << "away menu:Paste@1 Enter" << "15" << at(2026, 12, 15) << 0;
        QTest::newRow("away, a middle click over the day") << Kind::Date << dec18 << "away middle@1 Enter" << "15" << at(2026, 12, 15) << 0;
        QTest::newRow("date and time away, a wheel notch over the minutes") << Kind::DateTime << pm << "away wheel@16 Enter" << ""
                                                                            << at(2026, 12, 16, 16, 42) << 0;
        QTest::newRow("away, a notch over a box the wheel gives no focus") << Kind::Date << dec18 << "away notch@1 arrive:Tab Enter" << ""
                                                                            << dec18 << 0;
        QTest::newRow("with the focus, a wheel notch steps the chosen part") << Kind::Date << dec18 << "click@4 wheel@1 Enter" << ""
                                                                            << at(2026, 1, 18) << 0;
        // The wheel steps once per whole notch of its vertical turn, added up.
        QTest::newRow("a fine wheel's notch, 4 x 30") << Kind::Date << dec18 << "click@1 turns:30x4@1 Enter" << "" << at(2026, 12, 19) << 0;
        QTest::newRow("a touchpad's stroke, 8 x -15, its end") << Kind::Date << dec18 << "click@1 turns:-15x8,0@1 Enter" << ""
                                                               << at(2026, 12, 17) << 0;
        QTest::newRow("the sideways wheel") << Kind::Date << dec18 << "click@1 turns:sideways,sideways@1 Enter" << "" << dec18 << 0;
        QTest::newRow("half a notch up, then down") << Kind::DateTime << pm << "click@16 turns:60,-60x3@16 Enter" << ""
                                                    << at(2026, 12, 16, 16, 40) << 0;
        // Esc, Ctrl+Left and Ctrl+Right choose a part whole.
        QTest::newRow("5, Esc, 14") << Kind::Date << dec18 << "arrive:Tab 5 Esc 1 4 Enter" << "" << at(2026, 12, 14) << 0;
        QTest::newRow("31, Ctrl+Right, 12") << Kind::Date << at(2026, 11, 30) << "arrive:Tab 3 1 Ctrl+Right 1 2 Enter" << ""
                                           << at(2026, 12, 31) << 0;
        QTest::newRow("the year, Ctrl+Left, 11") << Kind::Date << dec18 << "click@8 Ctrl+Left 1 1 Enter" << "" << at(2026, 11, 18) << 0;
        QTest::newRow("inside the year, Ctrl+Left, 2025") << Kind::Date << dec18 << "click@8 click@9 Ctrl+Left 2 0 2 5 Enter" << ""
                                                          << at(2025, 12, 18) << 0;
    }
    void mouseAndFocus()
    {
        QFETCH(Kind, kind);
        QFETCH(QDateTime, shown);
        QFETCH(QString, actions);
        QFETCH(QString, clipboard);
        setClipboards(clipboard);
        QDateTimeEdit *box = boxOf(kind);
        if (QApplication::focusWidget())
            testsupport::pressKey(box, Qt::Key_Escape);
        const DateModel model(modelBox(kind, shown, clipboard));
        box->setDateTime(model.box().shown);
        m_before[int(kind)]->setFocus(Qt::OtherFocusReason);
        Desk d{box, kind, model, model.start(0), false};
        for (const QString &t : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString diff = act(d, t);
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
        QFETCH(QDateTime, holds);
        QCOMPARE(box->dateTime(), asTheBoxHolds(kind, box, holds));
        QTEST(int(m_answers->count()), "refusals");
    }

    // Every kind of event that reaches a date box or its text in a session at the window system is
    // named by the box's rule, taken or left to the toolkit: keys with every modifier, every button
    // of the mouse, the wheel on both axes and a stroke's phases, the calendar closed by Esc and by
    // a date, the menu by a right click and by its key, an input method's text, composing and
    // taking back, a drag passing and a drop, the focus by Tab, Shift+Tab, Enter, a click and the
    // window's move, another window in front and back, the pointer passing. The box does what the
    // model does after each.
    void everyEventIsNamed()
    {
        struct Seen : QObject {
            QList<QObject *> watched;
            QSet<int> types;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (watched.contains(o))
                    types.insert(int(e->type()));
                return false;
            }
        } seen;
        QDateTimeEdit *box = boxOf(Kind::DateTime);
        seen.watched = {box, editOf(box)};
        qApp->installEventFilter(&seen);   // before the box's own filter: all that reaches the box
        const QString pasted = QStringLiteral("1-2");
        setClipboards(pasted);
        const QDateTime shown(QDate(2026, 12, 16), QTime(16, 41));
        const auto fresh = [&] {
            if (QApplication::focusWidget())
                testsupport::pressKey(box, Qt::Key_Escape);
            const DateModel model(modelBox(Kind::DateTime, shown, pasted));
            box->setDateTime(model.box().shown);
            m_before[int(Kind::DateTime)]->setFocus(Qt::OtherFocusReason);
            return Desk{box, Kind::DateTime, model, model.start(0), false};
        };
        QStringList faults;
        const auto session = [&](const QString &actions) {
            Desk d = fresh();
            for (const QString &t : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (const QString diff = act(d, t); !diff.isEmpty()) {
                    faults << QStringLiteral("%1 -- %2").arg(actions, diff);
                    break;
                }
        };
        session(QStringLiteral("arrive:Tab 1 Shift+Tab arrive:Enter click@13 5 dclick@8 turns:sideways,0,30x4@1 stroke@16 menu:Step_up "
                               "Esc middle@1 Enter arrive:New imBack im:1-2 imCompose dragBy pointer activation button:Back@1 button:Forward@4 "
                               "button:Task@8 button:Extra4@13 button:Extra5@16 Enter"));
        session(QStringLiteral("calendar:Esc 1 5 Enter calendar:date Ctrl+A 1 Enter"));
        session(QStringLiteral("notch@1 click@1 menu:Step_down@4 Enter menu:Paste@1 Enter"));
        // Every key with every modifier, the menu's key among them.
        Desk d = fresh();
        act(d, QStringLiteral("arrive:Tab"));
        const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
        const Qt::KeyboardModifier each[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier,
                                             Qt::KeypadModifier, Qt::GroupSwitchModifier};
        for (const Qt::Key key : {Qt::Key_5, Qt::Key_A, Qt::Key_C, Qt::Key_F4, Qt::Key_Up, Qt::Key_Delete, Qt::Key_Insert,
                                  Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Menu}) {
            for (int combination = 0; combination < 1 << std::size(each); ++combination) {
                Qt::KeyboardModifiers m;
                for (int b = 0; b < int(std::size(each)); ++b)
                    if (combination & (1 << b))
                        m |= each[b];
                press(box, testsupport::keyOf(key, m));
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
                if (!inBox(box))
                    box->setFocus(Qt::OtherFocusReason);
            }
        }
        qApp->removeEventFilter(&seen);
        const QList<QEvent::Type> &taken = ui::dateBoxEventsTaken(), &left = ui::dateBoxEventsLeft();
        const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
        for (const int type : std::as_const(seen.types))
            if (!taken.contains(QEvent::Type(type)) && !left.contains(QEvent::Type(type)))
                faults << QStringLiteral("not named: %1 (%2)").arg(QString::fromLatin1(types.valueToKey(type))).arg(type);
        for (const QEvent::Type type : taken)
            if (left.contains(type))
                faults << QStringLiteral("named twice: %1").arg(QString::fromLatin1(types.valueToKey(type)));
        // What the rule takes is what a desk brings: each kind it takes came in the session, but a
        // window's key (which reaches the window's button) and drops (the box takes none, so the
        // toolkit brings none to it; the rule holds them all the same).
        const QList<QEvent::Type> elsewhere{QEvent::Shortcut, QEvent::DragEnter, QEvent::DragMove, QEvent::Drop};
        for (const QEvent::Type type : taken)
            if (!elsewhere.contains(type) && !seen.types.contains(type))
                faults << QStringLiteral("taken, never seen: %1").arg(QString::fromLatin1(types.valueToKey(type)));
        qInfo("%lld kinds of event seen", qint64(seen.types.size()));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Sequences drawn at random (from a fixed seed, so a failure comes again) in each kind of box:
    // an arrival (by Tab, Enter, the window's own move, a click, a wheel notch, a right click and
    // the menu, a middle click), then keys, clicks, double-clicks, wheel notches, the menu's actions
    // and Esc, an arrival again after the box is left; each action compared with the model.
    void randomSequences_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QDateTime>("shown");
        QTest::addColumn<int>("seed");
        QTest::newRow("date") << Kind::Date << QDateTime(QDate(2026, 12, 18), QTime()) << 1;
        QTest::newRow("date and time") << Kind::DateTime << QDateTime(QDate(2026, 12, 16), QTime(16, 41)) << 2;
        QTest::newRow("birth") << Kind::Birth << QDateTime(QDate(1985, 11, 14), QTime()) << 3;
    }
    void randomSequences()
    {
        QFETCH(Kind, kind);
        QFETCH(QDateTime, shown);
        QFETCH(int, seed);
        const QString pasted = QStringLiteral("1-2");
        QDateTimeEdit *box = boxOf(kind);
        QRandomGenerator random(seed);
        const QStringList keys = QStringLiteral("0 1 2 3 5 9 - / : D e c P Tab Shift+Tab Backspace Delete Left Right Up Down Enter "
                                                "Home End Ctrl+Left Ctrl+Right Shift+Left Ctrl+A Ctrl+Z Ctrl+Y Ctrl+V Esc")
                                     .split(QLatin1Char(' '));
        const QStringList menu{QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Paste"), QStringLiteral("Delete"),
                               QStringLiteral("Select_All"), QStringLiteral("Step_up"), QStringLiteral("Step_down")};
        const QStringList arrivals{QStringLiteral("arrive:Tab"), QStringLiteral("arrive:Enter"), QStringLiteral("arrive:New"),
                                   QStringLiteral("click"), QStringLiteral("wheel"), QStringLiteral("menu"), QStringLiteral("middle")};
        QStringList faults;
        int actions = 0;
        for (int sequence = 0; sequence < 40 && faults.size() < 5; ++sequence) {
            setClipboards(pasted);
            if (QApplication::focusWidget())
                testsupport::pressKey(box, Qt::Key_Escape);
            const DateModel model(modelBox(kind, shown, pasted));
            box->setDateTime(model.box().shown);
            m_before[int(kind)]->setFocus(Qt::OtherFocusReason);
            Desk d{box, kind, model, model.start(0), false};
            QStringList done;
            for (int n = 5 + int(random.bounded(6)); n > 0; --n) {
                // A character of a part, or the text's end: a clerk clicks what he reads, not a separator.
                const auto somewhere = [&] {
                    const QString text = d.model.text(d.state);
                    int at = int(random.bounded(text.size() + 1));
                    while (at < text.size() && !text.at(at).isLetterOrNumber())
                        ++at;
                    return QStringLiteral("@%1").arg(at);
                };
                QString t;
                if (!d.inside) {
                    t = arrivals.at(int(random.bounded(qsizetype(arrivals.size()))));
                    if (t == QLatin1String("menu"))
                        t = QStringLiteral("menu:Step_up") + somewhere();
                    else if (!t.startsWith(QLatin1String("arrive:")))
                        t += somewhere();
                } else {
                    const int what = int(random.bounded(10));
                    if (what < 5)
                        t = keys.at(int(random.bounded(qsizetype(keys.size()))));
                    else if (what < 7)
                        t = QStringLiteral("click") + somewhere();
                    else if (what == 7)
                        t = QStringLiteral("dclick") + somewhere();
                    else if (what == 8)
                        t = QStringLiteral("wheel") + somewhere();
                    else
                        t = QStringLiteral("menu:") + menu.at(int(random.bounded(qsizetype(menu.size()))));
                }
                done << t;
                ++actions;
                if (const QString diff = act(d, t); !diff.isEmpty()) {
                    faults << QStringLiteral("%1 -- %2").arg(done.join(QLatin1Char(' ')), diff);
                    break;
                }
                if (m_answers->count() > 100)
                    m_answers->clear();
            }
        }
        qInfo("%d actions", actions);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every key the toolkit names, alone and with Shift, Ctrl, Alt and Ctrl+Shift, and a paste by
    // a middle click, a drop, an input method's text and each action of the context menu, from a
    // few states the clerk's keys leave in each kind of box: the box does what the model does, and
    // what the model does not name leaves the parts, the caret and the date as they were, reads
    // nothing and opens nothing. The context menu offers only what the model names.
    void everyKeyAndEvent_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QDateTime>("shown");
        QTest::addColumn<int>("startPart");
        QTest::addColumn<QString>("prefix");
        const QDateTime date(QDate(2026, 11, 30), QTime()), dateTime(QDate(2026, 12, 16), QTime(11, 41));
        for (const auto &[kind, name, shown] : {std::tuple{Kind::Date, "date", date}, {Kind::DateTime, "date and time", dateTime}}) {
            QTest::addRow("%s, come to", name) << kind << shown << 0 << "";
            QTest::addRow("%s, 3 typed", name) << kind << shown << 0 << "3";
            QTest::addRow("%s, month typed, Tab", name) << kind << shown << 1 << "1 Tab";
        }
        QTest::addRow("date and time, hour typed") << Kind::DateTime << dateTime << 3 << "1";
        // A date of birth differs in how it reads a year, not in its keys.
        QTest::addRow("birth, 3 typed") << Kind::Birth << QDateTime(QDate(1985, 11, 14), QTime()) << 0 << "3";
    }
    void everyKeyAndEvent()
    {
        QFETCH(Kind, kind);
        QFETCH(QDateTime, shown);
        QFETCH(int, startPart);
        QFETCH(QString, prefix);
        const QString pasted = QStringLiteral("1-2");
        setClipboards(pasted);
        QDateTimeEdit *box = boxOf(kind);
        const DateModel model(modelBox(kind, shown, pasted));
        DateModelState from = model.start(startPart);
        QVERIFY(comeTo(kind, model, startPart));
        const QString came = pressedAsTheModel(box, model, from, keysNamed(prefix));
        QVERIFY2(came.isEmpty(), qPrintable(came));

        struct Trial {
            QString name;
            std::function<void()> act;
            DateModelKey asKey;      // what the model reads it as
        };
        QList<Trial> trials;
        const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
        const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                                   Qt::ControlModifier | Qt::ShiftModifier};
        for (int i = 0; i < keys.keyCount(); ++i) {
            const auto key = Qt::Key(keys.value(i));
            // The menu key opens the context menu, tried below by its actions.
            if (key == Qt::Key_unknown || key == Qt::Key_Menu)
                continue;
            for (const Qt::KeyboardModifiers m : modifiers) {
                const DateModelKey k = testsupport::keyOf(key, m);
                trials.append({k.name, [box, k] { press(box, k); }, k});
            }
        }
        const DateModelKey paste = testsupport::dateKey(QStringLiteral("Shift+Ins"));
        const DateModelKey nothing = testsupport::keyOf(Qt::Key_F35, Qt::NoModifier);
        trials.append({QStringLiteral("a middle click"), [box] { middleClick(box); }, paste});
        trials.append({QStringLiteral("a drop"), [box] { dropOn(box, QStringLiteral("05")); }, nothing});
        trials.append({QStringLiteral("an input method's text"), [box, pasted] { inputMethodText(box, pasted); }, paste});
        trials.append({QStringLiteral("an input method taking back"), [] { inputMethodTakesBack(); }, testsupport::dateKey(QStringLiteral("Backspace"))});
        const QList<QPair<QString, QString>> menu{{"Undo", "Ctrl+Z"},         {"Redo", "Ctrl+Y"},  {"Cut", "Ctrl+X"},
                                                  {"Copy", "Ctrl+C"},         {"Paste", "Ctrl+V"}, {"Delete", "Ctrl+X"},
                                                  {"Select All", "Ctrl+A"},   {"Step up", "Up"},   {"Step down", "Down"}};
        for (const auto &[action, key] : menu)
            trials.append({QStringLiteral("the menu's ") + action, [box, action] { testsupport::chooseFromDateMenu(box, action); }, testsupport::dateKey(key)});

        QStringList faults;
        QStringList names;
        for (const auto &m : menu)
            names << m.first;
        comeTo(kind, model, startPart);
        pressedAsTheModel(box, model, from, keysNamed(prefix));
        for (const QString &offered : menuOffers(box))
            if (!names.contains(offered))
                faults << QStringLiteral("the menu offers %1").arg(offered);
        for (const Trial &t : trials) {
            if (faults.size() >= 20)
                break;
            if (QGuiApplication::clipboard()->text() != pasted)   // a copy or a cut before
                QGuiApplication::clipboard()->setText(pasted);
            comeTo(kind, model, startPart);
            for (const DateModelKey &k : keysNamed(prefix))
                press(box, k);
            const int said = m_answers->count();
            t.act();
            QString d;
            if (QWidget *popup = QApplication::activePopupWidget()) {
                d = QStringLiteral("opens %1").arg(QString::fromLatin1(popup->metaObject()->className()));
                popup->close();
            } else if (t.asKey.key == Qt::Key_Escape) {
                // Esc gives the box its date back.
                if (m_answers->count() != said || box->dateTime() != shown || (inBox(box) && editOf(box)->text() != model.text(model.start(0))))
                    d = QStringLiteral("Esc: holds %1, shows \"%2\"").arg(box->dateTime().toString(), editOf(box)->text());
            } else {
                d = differences(box, model, model.press(from, t.asKey), said);
            }
            if (!d.isEmpty())
                faults << QStringLiteral("%1 %2: %3").arg(prefix, t.name, d);
        }
        qInfo("%lld tried", qint64(trials.size()));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every key the toolkit names with every combination of the modifiers it defines (Shift, Ctrl,
    // Alt, Meta, Keypad, GroupSwitch: Ctrl+Alt as AltGr sends it on many keyboards, Meta, a key of
    // the keypad with Ctrl), from a state the clerk's typing leaves (put back into the box as it
    // was, without its history): the box does what the model does, and what the model does not
    // name leaves the parts, the caret and the date as they were.
    void everyModifier_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QDateTime>("shown");
        QTest::addColumn<int>("startPart");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("date, 3 typed") << Kind::Date << QDateTime(QDate(2026, 11, 30), QTime()) << 0 << "3";
        QTest::newRow("date and time, hour typed") << Kind::DateTime << QDateTime(QDate(2026, 12, 16), QTime(11, 41)) << 3 << "1";
        QTest::newRow("birth, 3 typed") << Kind::Birth << QDateTime(QDate(1985, 11, 14), QTime()) << 0 << "3";
    }
    void everyModifier()
    {
        const QString pasted = QStringLiteral("1-2");
        setClipboards(pasted);
        const std::optional<Came> came = cameToTheRow(pasted);
        QVERIFY(came);
        const auto &[box, kind, model, start] = *came;
        QFETCH(QString, prefix);
        DateModelState from = start;
        const QString typed = pressedAsTheModel(box, model, from, keysNamed(prefix));
        QVERIFY2(typed.isEmpty(), qPrintable(typed));
        from.back.clear();
        from.ahead.clear();
        from.run = false;
        Walk w{box, &model, {}, {}, {}, 0};
        const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
        const Qt::KeyboardModifier each[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier,
                                             Qt::KeypadModifier, Qt::GroupSwitchModifier};
        for (int i = 0; i < keys.keyCount(); ++i) {
            const auto key = Qt::Key(keys.value(i));
            // The menu key opens the context menu, tried by its actions in everyKeyAndEvent.
            if (key == Qt::Key_unknown || key == Qt::Key_Menu)
                continue;
            for (int combination = 0; combination < 1 << std::size(each); ++combination) {
                Qt::KeyboardModifiers m;
                for (int b = 0; b < int(std::size(each)); ++b)
                    if (combination & (1 << b))
                        m |= each[b];
                w.keys << testsupport::keyOf(key, m);
            }
        }
        QList<DateModelKey> sequence;
        walk(w, from, sequence, 1);
        qInfo("%lld keys pressed", w.pressed);
        QVERIFY2(w.faults.isEmpty(), qPrintable(w.faults.join(QLatin1Char('\n'))));
    }

    // A window's shortcut leaves the box first, as a click on its button does: the parts are read
    // before it acts, and what is no date is refused and stops it.
    void aWindowsShortcutReadsFirst_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("saved");     // invalid: not pressed
        QTest::addColumn<int>("refusals");
        QTest::newRow("3, Alt+S") << "3 Alt+S" << QDate(2026, 11, 3) << 0;
        QTest::newRow("3, F5") << "3 F5" << QDate(2026, 11, 3) << 0;
        QTest::newRow("3, Ctrl+Z, Alt+S") << "3 Ctrl+Z Alt+S" << QDate(2026, 11, 30) << 0;
        QTest::newRow("31, Alt+S: refused, not saved") << "3 1 Alt+S" << QDate() << 1;
        QTest::newRow("31, F5: refused, not saved") << "3 1 F5" << QDate() << 1;
    }
    void aWindowsShortcutReadsFirst()
    {
        QFETCH(QString, keys);
        // The window's own button with its key and an F-key of the window's, which note what the
        // box holds when pressed (by its key the button is down at once, clicked a moment later).
        QList<QDateTime> pressed;
        QPushButton save(QStringLiteral("&Save"), &m_form);
        save.setFocusPolicy(Qt::NoFocus);
        save.show();
        connect(&save, &QPushButton::pressed, this, [&] { pressed << boxOf(Kind::Date)->dateTime(); });
        QShortcut f5(Qt::Key_F5, &m_form);
        connect(&f5, &QShortcut::activated, this, [&] { pressed << boxOf(Kind::Date)->dateTime(); });
        const DateModel model(modelBox(Kind::Date, QDateTime(QDate(2026, 11, 30), QTime())));
        QVERIFY(comeTo(Kind::Date, model, 0));
        for (const DateModelKey &k : keysNamed(keys))
            press(boxOf(Kind::Date), k);
        QFETCH(QDate, saved);
        QCOMPARE(pressed, saved.isValid() ? QList<QDateTime>{QDateTime(saved, QTime())} : QList<QDateTime>{});
        QTEST(int(m_answers->count()), "refusals");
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

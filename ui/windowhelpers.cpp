#include "windowhelpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>

void CenterForm(QWidget *window, QWidget *parent)
{
    Q_UNUSED(parent);
    if (!window)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()); sub && sub->mdiArea()) {
        // A window larger than the work area keeps its title bar in it: not under the menu bar.
        const QSize inner = sub->mdiArea()->viewport()->size();
        sub->move(qMax(0, inner.width() / 2 - sub->width() / 2), qMax(0, inner.height() / 2 - sub->height() / 2));
        return;
    }
    if (!window->isWindow())
        return;
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect g = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(g.x() + g.width() / 2 - size.width() / 2, g.y() + g.height() / 2 - size.height() / 2);
}

namespace {

// Composite controls (spin boxes, date boxes, editable combo boxes) hold an inner line edit that
// takes the focus; the walk deals with the control itself.
QWidget *controlOf(QWidget *w, QWidget *form)
{
    QWidget *control = w;
    for (QWidget *p = w ? w->parentWidget() : nullptr; p && p != form; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p))
            control = p;
    }
    return control;
}

// What setEnterOrder gave a form, kept as a child of the form.
class EnterOrder : public QObject {
public:
    explicit EnterOrder(QWidget *form) : QObject(form) { setObjectName(QStringLiteral("enterOrder")); }
    QPointer<QWidget> end;
    QList<QPointer<QWidget>> frame;
    bool isFrame(QWidget *w) const
    {
        for (const QPointer<QWidget> &f : frame)
            if (f && (f == w || f->isAncestorOf(w)))
                return true;
        return false;
    }
};

EnterOrder *enterOrderOf(QWidget *form)
{
    // No meta-object of its own: found by name, then checked.
    return form ? dynamic_cast<EnterOrder *>(form->findChild<QObject *>(QStringLiteral("enterOrder"), Qt::FindDirectChildrenOnly))
                : nullptr;
}

// The form's controls in tab order, each once.
QList<QWidget *> tabOrder(QWidget *form)
{
    QList<QWidget *> order;
    int guard = 0;
    for (QWidget *w = form->nextInFocusChain(); w && w != form && guard < 100000; w = w->nextInFocusChain(), ++guard) {
        if (!form->isAncestorOf(w))
            continue;
        QWidget *c = controlOf(w, form);
        if (!order.contains(c))
            order.append(c);
    }
    return order;
}

class EnterFilter : public QObject {
public:
    explicit EnterFilter(QWidget *form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key goes to the focus widget first; when it climbs to the parents, the focus has moved.
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if ((ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
            || (ke->modifiers() & ~Qt::KeypadModifier))
            return false;
        if (auto *w = qobject_cast<QWidget *>(watched); w && m_form)
            MoveFocusByTabIndex(m_form, w, false);
        return false;
    }
private:
    QPointer<QWidget> m_form;
};

// What Enter stops at in a data window: the fields. A button (a look-up "?", Add, Clear), a list
// of lines or a tab bar is no field: Enter passes it, Tab and the mouse still reach it.
bool isEnterStop(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->isCheckable() && !qobject_cast<QPushButton *>(w);
    return !qobject_cast<QAbstractItemView *>(w) && !qobject_cast<QTabBar *>(w) && !qobject_cast<QTabWidget *>(w);
}

// A button acts on Enter; a check box is a field like a box, and Enter moves on from it.
bool keepsOwnEnter(QWidget *w)
{
    if (qobject_cast<QAbstractButton *>(w))
        return !isEnterStop(w);
    return qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

bool insideOwnEnter(QWidget *w, QWidget *form)
{
    for (QWidget *p = w; p && p != form; p = p->parentWidget())
        if (keepsOwnEnter(p))
            return true;
    return false;
}

} // namespace

bool CanTakeFocus(QWidget *control)
{
    if (!control)
        return false;
    return (control->focusPolicy() & Qt::TabFocus) && control->isEnabled()
        && control->isVisibleTo(control->window());
}

void MoveFocusByTabIndex(QWidget *form, QWidget *current, bool backwards)
{
    if (!form || !current)
        return;
    current = controlOf(current, form);
    if (!CanTakeFocus(current))
        return;
    const QList<QWidget *> order = tabOrder(form);
    const int at = order.indexOf(current);
    if (at < 0)
        return;
    QWidget *target = nullptr;
    if (backwards) {
        for (int i = at - 1; i >= 0 && !target; --i)
            if (CanTakeFocus(order.at(i)))
                target = order.at(i);
    } else if (const EnterOrder *eo = enterOrderOf(form); eo && !eo->isFrame(current) && current != eo->end) {
        // A field: on to the next field, the last one to the end (Save), never the frame's controls.
        // Save follows the last field in tab order: what stands after it is not reached by Enter.
        // A window without a Save (a utility window) stops at its buttons too: they are its actions.
        for (int i = at + 1; i < order.size() && !target && order.at(i) != eo->end; ++i)
            if (CanTakeFocus(order.at(i)) && !eo->isFrame(order.at(i)) && (!eo->end || isEnterStop(order.at(i))))
                target = order.at(i);
        if (!target && CanTakeFocus(eo->end))
            target = eo->end;
    } else {
        for (int i = at + 1; i < order.size() && !target; ++i)
            if (CanTakeFocus(order.at(i)))
                target = order.at(i);
    }
    if (!target)
        return;
    // Moving by Enter is moving by keyboard: the control shows its focus as after Tab.
    target->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    target->setFocus(Qt::TabFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->selectAll();
}

void pickListFromKey(QWidget *form, QWidget *box, bool byEnter, const std::function<void()> &pick)
{
    QTimer::singleShot(0, form, [form = QPointer<QWidget>(form), box = QPointer<QWidget>(box), byEnter, pick] {
        if (!form || !box)
            return;
        box->setFocus(Qt::OtherFocusReason);
        pick();
        if (byEnter && box)
            MoveFocusByTabIndex(form, box);
    });
}

void setEnterOrder(QWidget *form, QWidget *end, const QList<QWidget *> &frame)
{
    EnterOrder *eo = enterOrderOf(form);
    if (!eo)
        eo = new EnterOrder(form);
    eo->end = end;
    eo->frame.clear();
    addEnterFrameControls(form, frame);
}

void addEnterFrameControls(QWidget *form, const QList<QWidget *> &frame)
{
    if (EnterOrder *eo = enterOrderOf(form))
        for (QWidget *w : frame)
            if (w)
                eo->frame.append(w);
}

namespace {
class EnterLeavesBox : public QObject {
public:
    EnterLeavesBox(QPlainTextEdit *box, QWidget *form) : QObject(box), m_box(box), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (m_form)
            MoveFocusByTabIndex(m_form, m_box);
        return true;
    }
private:
    QPlainTextEdit *m_box;
    QPointer<QWidget> m_form;
};
} // namespace

void enterLeavesBox(QPlainTextEdit *box, QWidget *form)
{
    box->installEventFilter(new EnterLeavesBox(box, form));
}

void installEnterMovesFocus(QWidget *form)
{
    if (!form)
        return;
    auto *filter = new EnterFilter(form);
    const auto children = form->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!insideOwnEnter(w, form))
            w->installEventFilter(filter);
        // Outside a dialog a push button ignores Enter unless it is an auto-default one.
        if (auto *b = qobject_cast<QPushButton *>(w))
            b->setAutoDefault(true);
    }
}

Qt::Alignment gridAlignment(int code)
{
    static const Qt::Alignment table[] = {
        Qt::AlignLeft | Qt::AlignTop,     Qt::AlignLeft | Qt::AlignVCenter,    Qt::AlignLeft | Qt::AlignBottom,
        Qt::AlignHCenter | Qt::AlignTop,  Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignBottom,
        Qt::AlignRight | Qt::AlignTop,    Qt::AlignRight | Qt::AlignVCenter,   Qt::AlignRight | Qt::AlignBottom,
    };
    if (code >= 0 && code < 9)
        return table[code];
    return Qt::AlignLeft | Qt::AlignVCenter;   // general
}

void GridColumns(QTableWidget *grid, const QVariantList &triples)
{
    if (!grid)
        return;
    const int columns = int(triples.size() / 3);
    grid->setRowCount(0);
    grid->setColumnCount(columns);
    QVariantList alignments;
    const int dpi = grid->logicalDpiX() > 0 ? grid->logicalDpiX() : 96;
    for (int c = 0; c < columns; ++c) {
        const QString caption = triples.at(3 * c).toString();
        const int twips = triples.at(3 * c + 1).toInt();
        const Qt::Alignment align = gridAlignment(triples.at(3 * c + 2).toInt());
        auto *item = new QTableWidgetItem(caption);
        item->setTextAlignment(align);
        grid->setHorizontalHeaderItem(c, item);
        grid->setColumnHidden(c, twips <= 0);
        if (twips > 0)
            grid->setColumnWidth(c, twips * dpi / 1440);
        alignments.append(int(align));
    }
    grid->setProperty("gridAlignments", alignments);
}

Qt::Alignment gridColumnAlignment(const QTableWidget *grid, int column)
{
    const QVariantList a = grid ? grid->property("gridAlignments").toList() : QVariantList();
    return column >= 0 && column < a.size() ? Qt::Alignment(a.at(column).toInt()) : gridAlignment(1);
}
bool isEscapeOutsideList(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    return !QApplication::activePopupWidget() && !(w && w->window()->windowType() == Qt::Popup);
}

namespace {
class EscapeClicks : public QObject {
public:
    EscapeClicks(QWidget *window, QPushButton *button) : QObject(window), m_button(button) {}
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isEscapeOutsideList(watched, event))
            return false;
        if (m_button && m_button->isEnabled())
            m_button->click();
        return true;
    }
private:
    QPointer<QPushButton> m_button;
};
} // namespace

void escapeClicks(QWidget *window, QPushButton *button)
{
    auto *filter = new EscapeClicks(window, button);
    window->installEventFilter(filter);
    for (QWidget *w : window->findChildren<QWidget *>())
        w->installEventFilter(filter);
}

void CloseForm(QWidget *window)
{
    if (!window)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

void focusIfEnabled(QWidget *control)
{
    if (control && control->isEnabled() && control->isVisibleTo(control->window()))
        control->setFocus(Qt::OtherFocusReason);
}

QWidget *fieldWithButton(QWidget *field, QPushButton *button)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(field, 1);
    h->addWidget(button);
    button->setFixedWidth(32);
    return w;
}

namespace {

// The data window a control stands in: the child of its work-area window, or its top window.
QWidget *formOf(QWidget *w)
{
    while (w->parentWidget() && !w->isWindow() && !qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

// Two captions of a window with the same key take the key in turn, one press each. A caption
// whose field cannot take the focus now passes its turn to one whose field can, so that no press
// of the key is lost.
class SharedCaptionKey : public QObject {
public:
    explicit SharedCaptionKey(QLabel *caption) : QObject(caption) { setObjectName(QStringLiteral("sharedCaptionKey")); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut || !static_cast<QShortcutEvent *>(event)->isAmbiguous())
            return false;
        auto *caption = static_cast<QLabel *>(watched);
        if (!caption->buddy() || CanTakeFocus(caption->buddy()))
            return false;
        const QKeySequence key = QKeySequence::mnemonic(caption->text());
        for (QLabel *other : formOf(caption)->findChildren<QLabel *>())
            if (other != caption && other->buddy() && other->isVisible() && CanTakeFocus(other->buddy())
                && QKeySequence::mnemonic(other->text()) == key) {
                other->buddy()->setFocus(Qt::ShortcutFocusReason);
                return true;
            }
        return false;
    }
};

} // namespace

void setFieldBuddy(QLabel *caption, QWidget *field)
{
    if (!caption->findChild<QObject *>(QStringLiteral("sharedCaptionKey"), Qt::FindDirectChildrenOnly))
        caption->installEventFilter(new SharedCaptionKey(caption));
    QWidget *target = field;
    if (field && field->focusPolicy() == Qt::NoFocus)
        for (QWidget *c : field->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->focusPolicy() != Qt::NoFocus) {
                target = c;
                break;
            }
    caption->setBuddy(target);
}

namespace {

const char *const kHiddenPageCaptions = "hiddenPageCaptions";

// The field of a caption on a page behind whose key was pressed, its pages brought forward when
// `take`; null when none owns the key.
QWidget *hiddenCaptionField(QWidget *form, const QKeyEvent *ke, bool take)
{
    if (ke->modifiers() != Qt::AltModifier)
        return nullptr;
    const QKeySequence pressed(ke->keyCombination());
    for (QLabel *caption : form->findChildren<QLabel *>()) {
        QWidget *field = caption->buddy();
        if (!field || caption->isVisible() || QKeySequence::mnemonic(caption->text()) != pressed)
            continue;
        QList<QPair<QTabWidget *, QWidget *>> pages;
        for (QWidget *p = caption; p && p != form; p = p->parentWidget())
            if (auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget()))
                if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                    pages.append({tabs, p});
        if (pages.isEmpty())
            continue;
        if (!take)
            return field;
        for (const auto &[tabs, page] : pages)
            tabs->setCurrentWidget(page);
        if (!CanTakeFocus(field))
            continue;
        field->setFocus(Qt::ShortcutFocusReason);
        return field;
    }
    return nullptr;
}

// A key that no visible caption took reaches the field with the focus as a key press (a text box
// would type its letter); a caption on a page behind may own it.
class HiddenPageCaptions : public QObject {
public:
    explicit HiddenPageCaptions(QWidget *form) : QObject(form), m_form(form) { setObjectName(QLatin1String(kHiddenPageCaptions)); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
            return false;
        return hiddenCaptionField(m_form, static_cast<QKeyEvent *>(event), true);
    }
private:
    QWidget *m_form;
};

QWidget *formWithHiddenCaptions(QWidget *from)
{
    for (QWidget *w = from; w; w = w->parentWidget())
        if (w->findChild<QObject *>(QLatin1String(kHiddenPageCaptions), Qt::FindDirectChildrenOnly))
            return w;
    return nullptr;
}

} // namespace

bool captionKeyOnHiddenPage(QWidget *from, const QKeyEvent *key, bool take)
{
    QWidget *form = formWithHiddenCaptions(from);
    return form && hiddenCaptionField(form, key, take);
}

void captionKeysReachHiddenPages(QWidget *form)
{
    if (form->findChild<QObject *>(QLatin1String(kHiddenPageCaptions), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new HiddenPageCaptions(form);
    form->installEventFilter(filter);
    for (QWidget *w : form->findChildren<QWidget *>())
        w->installEventFilter(filter);
}

void listOpensOnTyping(QComboBox *box)
{
    if (!box->isEditable() || !box->completer())
        return;
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    box->completer()->setFilterMode(Qt::MatchContains);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
}

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lbl_Caption"));
    QFont f(QStringLiteral("Arial"), 15);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: rgb(13, 29, 66); background: transparent;"));
    return label;
}

namespace {
QMdiSubWindow *childWindowOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub;
    return nullptr;
}

void bringForward(QWidget *opener)
{
    QMdiSubWindow *sub = childWindowOf(opener);
    if (!sub || !sub->mdiArea())
        return;
    sub->mdiArea()->setActiveSubWindow(sub);
    sub->raise();
}

// The main window is activated again by the window manager after the dialog has gone; the work
// area then brings forward a child of its own choosing, so the opener is brought back once more.
class ReactivateOnce : public QObject {
public:
    ReactivateOnce(QWidget *top, QWidget *opener) : QObject(top), m_opener(opener)
    {
        top->installEventFilter(this);
        QTimer::singleShot(2000, this, &QObject::deleteLater);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate && m_opener) {
            QWidget *opener = m_opener;
            QTimer::singleShot(0, opener, [opener] { bringForward(opener); });
            deleteLater();
        }
        return false;
    }
private:
    QPointer<QWidget> m_opener;
};
} // namespace

KeepInFront::KeepInFront(QWidget *opener) : m_opener(opener) {}

KeepInFront::~KeepInFront()
{
    if (!m_opener)
        return;
    bringForward(m_opener);
    if (QWidget *top = m_opener->window(); top && !top->isActiveWindow())
        new ReactivateOnce(top, m_opener);
}

QString wholeCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += ch;
            out += text.at(++i);
        } else if (!ch.isSurrogate()) {
            out += ch;
        }
    }
    return out;
}

namespace {
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        const QString whole = wholeCharacters(input);
        if (whole.size() != input.size()) {
            pos -= int(input.left(pos).size() - wholeCharacters(input.left(pos)).size());
            input = whole;
        }
        return Acceptable;
    }
};
} // namespace

void keepWholeCharacters(QWidget *form)
{
    for (QLineEdit *box : form->findChildren<QLineEdit *>())
        if (!box->validator())
            box->setValidator(new WholeCharacters(box));
}

void installReadOnlyLook()
{
    static const QString rule = QStringLiteral(
        "QLineEdit:read-only, QTextEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"] { background: palette(window); }");
    if (!qApp->styleSheet().contains(rule))
        qApp->setStyleSheet(qApp->styleSheet() + rule);
}

void limitPlainText(QPlainTextEdit *box, int maxChars)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxChars] {
        const QString text = box->toPlainText();
        if (text.size() <= maxChars)
            return;
        const int at = qMin(box->textCursor().position(), maxChars);
        box->setPlainText(wholeCharacters(text.left(maxChars)));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(qMin(at, int(box->toPlainText().size())));
        box->setTextCursor(cursor);
    });
}

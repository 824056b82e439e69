/*
 * Turns each message into a record, then either hands it to the hook or shows a modal box. The
 * shorthands and askYesNo all go through message(), so one hook answers for them too. The hook and
 * the application title are process-wide state in function-local statics, made at first use.
 */
#include "msgbox.h"

#include "core/db.h"

#include <QApplication>
#include <QWidget>

namespace ui {

namespace {
MessageHook &hook() { static MessageHook h; return h; }
QString &appTitle() { static QString t = QStringLiteral("Marlo"); return t; }

QMessageBox::Icon toQt(Icon i)
{
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
}

QString applicationTitle() { return appTitle(); }
void setApplicationTitle(const QString &title) { appTitle() = title; }
void setMessageHook(MessageHook h) { hook() = std::move(h); }
bool hasMessageHook() { return bool(hook()); }

QMessageBox::StandardButton message(const QString &text, const QString &title, Icon icon,
                                    QMessageBox::StandardButtons buttons, QWidget *parent,
                                    QMessageBox::StandardButton defaultButton)
{
    // The title is settled before the hook is asked, so a hook is given the same title the box
    // would show.
    MessageRecord rec{text, title.isEmpty() ? applicationTitle() : title, icon, buttons, defaultButton};
    if (hook())
        return hook()(rec);
    // A window not shown yet (refusing to open) gives no place to centre on.
    QWidget *over = parent && parent->window()->isVisible() ? parent : QApplication::activeWindow();
    QMessageBox box(toQt(icon), rec.title, text, buttons, over);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void inform(const QString &text, const QString &title, QWidget *parent)
{
    message(text, title, Icon::Information, QMessageBox::Ok, parent);
}

void warn(const QString &text, const QString &title, QWidget *parent)
{
    message(text, title, Icon::Warning, QMessageBox::Ok, parent);
}

void error(const QString &text, const QString &title, QWidget *parent)
{
    message(text, title, Icon::Critical, QMessageBox::Ok, parent);
}

void dbError(const db::Error &e, QWidget *parent)
{
    // The casts go by the object's real type, so e must be the original caught by reference: a
    // copy made as a plain db::Error would lose its subclass and be shown as an error.
    if (auto *refused = dynamic_cast<const db::WriteRefused *>(&e))
        warn(refused->message(), refused->title(), parent);     // as the gate says it when pressed
    else if (dynamic_cast<const db::RowChanged *>(&e))
        warn(e.message(), {}, parent);
    else
        error(e.message(), QStringLiteral("Error occured"), parent);
}

bool askYesNo(const QString &text, const QString &title, QWidget *parent, Icon icon)
{
    // Only Yes counts as consent; No, or the box closed by Escape, gives false.
    return message(text, title, icon, QMessageBox::Yes | QMessageBox::No, parent) == QMessageBox::Yes;
}

} // namespace ui

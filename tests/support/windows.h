#pragma once
// What window tests share: opening a window as the workspace would, finding its controls by
// object name, the current login's rights under menu keys, settings kept apart, and closing the
// report viewers a test left open.
#include "core/writepass.h"
#include "windowrights.h"

#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

// The control of that object name and type; the test fails (and stops) without one.
template <class T = QWidget> T *findControl(const QWidget *window, const QString &name)
{
    T *c = window->findChild<T *>(name);
    if (!c)
        qFatal("no control %s in %s", qPrintable(name), window->metaObject()->className());
    return c;
}

inline QPushButton *button(const QWidget *window, const QString &name) { return findControl<QPushButton>(window, name); }
inline QLineEdit *box(const QWidget *window, const QString &name) { return findControl<QLineEdit>(window, name); }

// Runs the calls a window queued to itself while opening, as the desk's event loop would before
// anyone can click: the counts that follow its first record, or a refusal's close.
inline void runQueued(QWidget *w)
{
    // A window on screen counts once it has been painted.
    if (w->isVisible() && QTest::qWaitForWindowExposed(w->window()))
        w->repaint();
    QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
}

// The status text a moment after a move: the counts it left waiting have arrived. `w` points to
// a window with statusText() (a pointer or a unique_ptr).
template <class W> QString statusAfterCounts(const W &w)
{
    runQueued(&*w);
    return w->statusText();
}

// A window shown and made active, owned by the test (closing it does not delete it), its queued
// calls run.
template <class W, class... Args> std::unique_ptr<W> openWindow(Args &&...args)
{
    auto w = std::make_unique<W>(std::forward<Args>(args)...);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QApplication::setActiveWindow(w.get());
    runQueued(w.get());
    return w;
}

// The window with another desk's write between its own checks and its saving transaction, once,
// at the next Save or Update that passes them: what two desks saving at once come to.
template <class W> class OtherDeskAfterChecks : public W {
public:
    using W::W;
    std::function<void()> otherDesk;

protected:
    bool ValidateNew() override { return W::ValidateNew() && otherDeskWrites(); }
    bool ValidateUpdate() override { return W::ValidateUpdate() && otherDeskWrites(); }

private:
    bool otherDeskWrites()
    {
        if (otherDesk) {
            const db::WritePass press;      // the other desk's own, not this desk's gate
            std::exchange(otherDesk, {})();
        }
        return true;
    }
};

// The node of a tree that carries `key` as its data, or null.
inline QTreeWidgetItem *treeNode(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

// All rights words of a window.
inline const QString kAllRights = QStringLiteral("ADD NEW EDIT DELETE PRINT");

// Rights objects for the keys (positions 1, 2, ... in the order given) and the login the program
// runs under, with the given rights per key: "NOTHING", or "ALLOWED" with some of "ADD NEW",
// "EDIT", "DELETE", "PRINT" (an empty text: allowed, nothing more). Replaces earlier grants. The
// login's row is numbered by LoginID (0 before any log-on); other logins stay.
void grantRights(const QList<QPair<QString, QString>> &rightsByKey);
// The rights handed to a window before it is shown, and the same words for its key in the
// database (added to the grants there), where Save, Update and Delete read them again.
void handRights(shell::RightsGuard &window, const QString &words);
// All rights under each of the keys, as grantRights() does.
void grantAllRights(const QStringList &keys);

// The user's settings of the test run go to a folder of their own.
inline void keepSettingsIn(const QTemporaryDir &dir)
{
    QCoreApplication::setOrganizationName(QStringLiteral("MarloTests"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
}

// Report viewer windows a test left open.
void closeViewers();

} // namespace testsupport

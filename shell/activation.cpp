/*
 * Runs a callback when an MDI child window becomes active after another child was. An event filter
 * on the widget finds its QMdiSubWindow once there is one; the area's activation signal then sets
 * a flag for another child, and this child's return clears it.
 */
#include "activation.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace shell {

namespace {

class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget *window, std::function<void()> again)
        : QObject(window), m_window(window), m_again(std::move(again))
    {
        window->installEventFilter(this);
        attach();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
            attach();
        return false;
    }

private:
    void attach()
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
        // Shows repeat, so a subwindow already attached is passed over and gets no second
        // connection.
        if (!sub || sub == m_sub || !sub->mdiArea())
            return;
        m_sub = sub;
        // The area names the active child; nullptr while a box or another program has the focus.
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *active) {
            if (!active || !m_sub)
                return;
            if (active != m_sub) {
                m_away = true;
                return;
            }
            if (!m_away)
                return;
            // Cleared before the call, so an activation raised inside the callback does not run it
            // again.
            m_away = false;
            m_again();
        });
    }

    QWidget *m_window;
    std::function<void()> m_again;
    QPointer<QMdiSubWindow> m_sub;
    bool m_away = false;       // another child window was active since this one was
};

} // namespace

void onActivatedAgain(QWidget *window, std::function<void()> again)
{
    // The window is the watch's parent and deletes it.
    new ActivationWatch(window, std::move(again));
}

} // namespace shell

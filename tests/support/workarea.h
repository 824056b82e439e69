#pragma once
// A work area as the main window has one: child windows open in it as sub-windows. Under a real
// window system, answerWithRealBoxes() makes every message box a real modal box that closes as
// soon as it has the focus, so activation moves away from the work area and back as on a desk.
#include "msgbox.h"
#include "windows.h"
#include "workspace.h"

#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QQueue>
#include <QTest>
#include <QTimer>

namespace testsupport {

class WorkArea {
public:
    WorkArea()
    {
        m_area = new QMdiArea;
        m_main.setCentralWidget(m_area);
        m_main.resize(1200, 760);
        m_main.show();
        m_main.activateWindow();
        m_active = QTest::qWaitForWindowActive(&m_main);
        ui::setChildWindowHost([this](QWidget *w) {
            QMdiSubWindow *sub = m_area->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
            m_area->setActiveSubWindow(sub);
        });
    }
    ~WorkArea()
    {
        ui::setMessageHook({});
        ui::setChildWindowHost({});
        qDeleteAll(m_area->subWindowList());    // without asking: a test may leave an entry open
    }
    bool isActive() const { return m_active; }
    QMdiArea *area() const { return m_area; }

    // Opens the window as a child, waits until it is the active child window and runs its queued calls.
    bool open(QWidget *w)
    {
        ui::showChildWindow(w);
        const bool active = waitActive(w);
        runQueued(w);
        return active;
    }
    // A new window of that class opened as a child (see open()); the work area owns it.
    template <class W> W *openNew()
    {
        auto *w = new W;
        open(w);
        return w;
    }
    // Makes the window the active child window (as a click on it would) and waits for it.
    bool activate(QWidget *w)
    {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            m_area->setActiveSubWindow(sub);
        return waitActive(w);
    }
    bool waitActive(QWidget *w)
    {
        return QTest::qWaitFor([&] { return m_area->activeSubWindow() && m_area->activeSubWindow()->widget() == w; });
    }

    // Message boxes from here on are real modal boxes; answers queued by push(), else Ok or Yes.
    void answerWithRealBoxes()
    {
        ui::setMessageHook([this](const ui::MessageRecord &r) {
            seen.append(r);
            QMessageBox box(QMessageBox::Information, r.title, r.text, r.buttons, &m_main);
            bool hadFocus = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &box, [&] {
                if (box.isActiveWindow()) {
                    hadFocus = true;
                    box.done(QMessageBox::Ok);
                }
            });
            poll.start(10);
            QTimer::singleShot(5000, &box, [&] { box.done(QMessageBox::Ok); });
            box.exec();
            // The work area is the active window again before the caller goes on (as a person
            // clicking it would make it, should the window manager not have yet).
            m_main.activateWindow();
            if (hadFocus && QTest::qWaitForWindowActive(&m_main))
                ++realBoxes;
            if (!m_answers.isEmpty())
                return m_answers.dequeue();
            return (r.buttons & QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
        });
    }
    void push(QMessageBox::StandardButton answer) { m_answers.enqueue(answer); }

    QList<ui::MessageRecord> seen;
    int realBoxes = 0;      // boxes that took the focus before they closed

private:
    QMainWindow m_main;
    QMdiArea *m_area = nullptr;
    QQueue<QMessageBox::StandardButton> m_answers;
    bool m_active = false;
};

} // namespace testsupport

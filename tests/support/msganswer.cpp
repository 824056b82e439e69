/*
 * Stands in for the user at message boxes through one hook: it logs the box, runs the work tied to
 * it, then picks the button. The hook captures this object, so the destructor has to remove it.
 */
#include "msganswer.h"

MessageAnswerer::MessageAnswerer()
{
    ui::setMessageHook([this](const ui::MessageRecord &r) {
        m_seen.append(r);
        // Taken out before it runs, so work that opens the same box again is not run twice.
        if (auto work = m_whileAsked.take(r.text))
            work();
        if (m_whileAnyAsked)
            m_whileAnyAsked(r);
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        if (r.buttons & QMessageBox::Ok)
            return QMessageBox::Ok;
        if (r.buttons & QMessageBox::Yes)
            return QMessageBox::Yes;
        for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
            if (r.buttons & b)
                return QMessageBox::StandardButton(b);
        return QMessageBox::Ok;
    });
}

MessageAnswerer::~MessageAnswerer()
{
    ui::setMessageHook({});
}

QStringList MessageAnswerer::texts() const
{
    QStringList out;
    for (const auto &r : m_seen)
        out << r.text;
    return out;
}

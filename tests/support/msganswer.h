#pragma once
// Answers and records every message box while alive.
#include "msgbox.h"

#include <QHash>
#include <QList>
#include <QQueue>
#include <functional>

class MessageAnswerer {
public:
    MessageAnswerer();
    ~MessageAnswerer();
    // Queued answers, used in order; with none queued: Ok, else Yes, else the first button.
    void push(QMessageBox::StandardButton answer) { m_answers.enqueue(answer); }
    // Runs `work` once, when the box of that text is shown and before it is answered: what another
    // desk does while the question is open.
    void whileAsked(const QString &text, std::function<void()> work) { m_whileAsked.insert(text, std::move(work)); }
    // Runs `work` at every box, when it is shown and before it is answered.
    void whileAnyAsked(std::function<void(const ui::MessageRecord &)> work) { m_whileAnyAsked = std::move(work); }
    const QList<ui::MessageRecord> &seen() const { return m_seen; }
    ui::MessageRecord last() const { return m_seen.isEmpty() ? ui::MessageRecord{} : m_seen.last(); }
    QStringList texts() const;
    int count() const { return int(m_seen.size()); }
    void clear() { m_seen.clear(); m_answers.clear(); m_whileAsked.clear(); }

private:
    QList<ui::MessageRecord> m_seen;
    QQueue<QMessageBox::StandardButton> m_answers;
    QHash<QString, std::function<void()>> m_whileAsked;
    std::function<void(const ui::MessageRecord &)> m_whileAnyAsked;
};

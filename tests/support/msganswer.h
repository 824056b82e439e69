#pragma once
// Answers and records every message box while alive.
#include "msgbox.h"

#include <QList>
#include <QQueue>

class MessageAnswerer {
public:
    MessageAnswerer();
    ~MessageAnswerer();
    // Queued answers, used in order; with none queued: Ok, else Yes, else the first button.
    void push(QMessageBox::StandardButton answer) { m_answers.enqueue(answer); }
    const QList<ui::MessageRecord> &seen() const { return m_seen; }
    ui::MessageRecord last() const { return m_seen.isEmpty() ? ui::MessageRecord{} : m_seen.last(); }
    QStringList texts() const;
    int count() const { return int(m_seen.size()); }
    void clear() { m_seen.clear(); m_answers.clear(); }

private:
    QList<ui::MessageRecord> m_seen;
    QQueue<QMessageBox::StandardButton> m_answers;
};

#pragma once
// The outcomes of sends the database did not take when they came (its server lost, its file held
// by another program, a full disk, a read-only file). They belong to the program, not to the
// window that sent them: the row stays held, so no desk sends it meanwhile, and its outcome is
// written once the database takes it: at every sender run, every few seconds while one waits, and
// at the next start when the program was quit first. Each is kept in a file in the program's data
// folder as well, under the database it belongs to, so that quitting loses none.
#include "smsqueue.h"

#include <QList>
#include <QObject>
#include <QTimer>

namespace db { class Connection; }

namespace sms {

class KeptOutcomes : public QObject {
    Q_OBJECT
public:
    // Reads what an earlier run kept in the file; the program makes one as it starts (current()
    // makes it when none was), and it is the one current() gives until it is destroyed.
    KeptOutcomes();
    ~KeptOutcomes() override;
    static KeptOutcomes &current();

    // Keeps the outcome of a held row of c's database. False when the file could not take it
    // (kept while the program runs only).
    bool keep(db::Connection &c, const ClaimedRow &row, Finish f);
    // Writes each outcome kept for c's database, in order, under a pass of its own; false when the
    // database refused one (it and those after it stay kept). A row no longer held (deleted, or
    // given up by a desk) takes nothing and is forgotten.
    bool write(db::Connection &c);
    int waiting(db::Connection &c) const;
    // How often it tries on its own while one waits.
    void setRetryMs(int ms) { m_retry.setInterval(ms); }

    static QString filePath();

private:
    struct Kept {
        QString database;
        ClaimedRow row;
        Finish finish;
    };
    bool save() const;
    void retry();

    QList<Kept> m_kept;
    QTimer m_retry;
    KeptOutcomes *m_before;     // current() again once this one ends
};

} // namespace sms

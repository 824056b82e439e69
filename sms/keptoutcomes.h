#pragma once
// The outcomes of sends the database did not take when they came (its server lost, its file held
// by another program, a full disk, a read-only file). They belong to the program, not to the
// window that sent them: the row stays held, so no desk sends it meanwhile, and its outcome is
// written once the database takes it: at every sender run, every few seconds while one waits, and
// at the next start when the program was quit first.
//
// Each is kept in a small database file of the program's data folder, under the identity of the
// database it belongs to, added and removed in a transaction of its own: every copy of the program
// on the folder keeps and writes outcomes there without erasing another's, and a write that fails
// (a full disk) leaves what was kept before. Its waits are short, so the program's thread is never
// held long.
#include "db.h"
#include "smsqueue.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

namespace sms {

class KeptOutcomes : public QObject {
    Q_OBJECT
public:
    // Opens the file, setting a damaged one aside; the program makes one as it starts (current()
    // makes it when none was), and it is the one current() gives until it is destroyed.
    KeptOutcomes();
    ~KeptOutcomes() override;
    static KeptOutcomes &current();

    // What the start found wrong with the file (damaged and set aside, or not readable), in the
    // program's words; empty when nothing.
    QString startProblem() const { return m_startProblem; }
    // What was found wrong with the file while the program runs (damaged, or of another layout,
    // and set aside), in the program's words, once; empty when nothing.
    QString takeProblem() { return std::exchange(m_found, QString()); }

    // Reads the identity of c's database while it answers (as a row is held), so that an outcome
    // kept when it does not belongs to it; false when it could not be read.
    bool identify(db::Connection &c);
    // Keeps the outcome of a held row of c's database, decided at `when` (a sent one's sent time).
    // False when the file could not take it (kept while the program runs only).
    bool keep(db::Connection &c, const ClaimedRow &row, Finish f, const QDateTime &when);
    // Writes each outcome kept for c's database (by any copy of the program), in order, under a
    // pass of its own; false when the database refused one (it and those after it stay kept). A
    // row no longer held under its token (deleted, given up by a desk, its number taken by another
    // message since) takes nothing, and the outcome is forgotten. What refused it, in `refused`.
    bool write(db::Connection &c, std::optional<db::Error> *refused = nullptr);
    int waiting(db::Connection &c);
    // How often every keeper tries on its own while one waits (every few seconds).
    static void setRetryMs(int ms);

    static QString filePath();

private:
    struct Kept {
        qint64 id = 0;          // in the file; 0: kept while the program runs only
        QString database;
        ClaimedRow row;
        Finish finish;
        QDateTime when;
    };
    // The file's connection, opened again when it could not be; null when it cannot be, or when
    // there is none and `create` is false.
    db::Connection *store(bool create = false);
    void openStore(bool atStart, bool create);
    // The file refused a read or a write: opened again, set aside when damaged.
    void storeFailed();
    int storedCount();
    QList<Kept> keptFor(const QString &database, const QString &orOn);
    void forget(const Kept &k);
    QString identity(db::Connection &c);
    // Moves what the earlier version's file kept for c's database into the store.
    void takeEarlierFile(db::Connection &c);
    void retry();

    std::unique_ptr<db::Connection> m_store;
    QList<Kept> m_unstored;
    QHash<QString, QString> m_identities;   // by connection name
    QSet<QString> m_earlierTaken;           // the databases the earlier file was read for
    QString m_startProblem;
    QString m_found;
    QTimer m_retry;
    KeptOutcomes *m_before;     // current() again once this one ends
};

} // namespace sms

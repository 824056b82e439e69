#pragma once
// Two desks writing rows they share, at once, on PostgreSQL: one desk's write stops before one of
// its statements while the other desk's write runs until it ends or waits for this one; then the
// first goes on. SQLite has one writer at a time: there the two run one after the other.
#include "db.h"
#include "testdb.h"

#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

namespace twodesks {

inline const QString kSaved = QStringLiteral("saved");

// The server's count of deadlocks in the current database.
inline qint64 deadlocks(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()")).toLongLong();
}

// The server counts a desk's deadlocks once its process has reported them: by its next
// statement's end, or as it ends.
inline void deadlocksReported(db::Connection &c)
{
    c.exec(QStringLiteral("SELECT pg_stat_force_next_flush()"));
    for (int i = 0; i < 500 && c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                        "AND pid <> pg_backend_pid() AND backend_type = 'client backend'")).toInt() > 0; ++i)
        QThread::msleep(10);
}

struct Outcome {
    QString mine = kSaved, theirs = kSaved;
    bool met = !testdb::isPostgres();       // the other desk ran while this one stopped
    qint64 deadlocks = 0;                   // the server's count since the start
    // No deadlock, and both writes stored.
    bool clean() const { return met && deadlocks == 0 && mine == kSaved && theirs == kSaved; }
    QString text() const
    {
        return QStringLiteral("met: %1, deadlocks: %2, this desk: %3, the other desk: %4").arg(met).arg(deadlocks).arg(mine, theirs);
    }
};

// PostgreSQL: `mine` runs on `c` and stops before the statement after the first one matching
// `after`, or before the first one matching `before`; there `theirs` starts on a connection of its
// own and runs until it ends or waits for a lock; then `mine` goes on. SQLite: `mine`, then
// `theirs`. Each returns kSaved or what refused it.
inline Outcome atOnce(db::Connection &c, const QString &after, const QString &before, const std::function<QString()> &mine,
                      const std::function<void(db::Connection &)> &theirs)
{
    Outcome o;
    const qint64 counted = testdb::isPostgres() ? deadlocks(c) : 0;
    std::atomic<bool> done = false;
    std::thread other;
    const auto start = [&] {
        other = std::thread([&] {
            try {
                const auto desk = testdb::second();
                const db::WritePass press;      // the other desk's own press
                theirs(*desk);
            } catch (const std::exception &e) {
                o.theirs = QString::fromUtf8(e.what());
            }
            done = true;
        });
    };
    const QRegularExpression afterThis(after.isEmpty() ? QStringLiteral("(?!)") : after);
    const QRegularExpression beforeThis(before.isEmpty() ? QStringLiteral("(?!)") : before);
    bool seen = false;
    if (testdb::isPostgres()) {
        c.setStatementObserver([&](const QString &sql, const QVariantList &) {
            if (other.joinable())
                return;
            if (seen || beforeThis.match(sql).hasMatch()) {
                start();
                testdb::untilADeskWaits(done);
                o.met = true;
                return;
            }
            seen = afterThis.match(sql).hasMatch();
        });
    }
    try {
        o.mine = mine();
    } catch (const std::exception &e) {
        o.mine = QString::fromUtf8(e.what());
    }
    c.setStatementObserver({});
    if (!other.joinable())
        start();
    other.join();
    if (testdb::isPostgres()) {
        deadlocksReported(c);
        o.deadlocks = deadlocks(c) - counted;
    }
    return o;
}

// A press on this desk (a window's Delete) and another desk's write at the same moment, either one
// first. `pressFirst`: as atOnce, the press stopping after the statement matching `held` (the row it
// holds), the write running until it waits. Else, PostgreSQL: the write holds what it holds,
// uncommitted, while the press runs until it waits for it; SQLite: the write, then the press.
inline Outcome pressAndWrite(db::Connection &c, bool pressFirst, const QString &held, const std::function<QString()> &press,
                             const std::function<void(db::Connection &)> &write)
{
    if (pressFirst)
        return atOnce(c, held, {}, press, write);
    Outcome o;
    o.met = true;
    try {
        if (testdb::isPostgres())
            testdb::whileAWriteWaits(write, [&] { o.mine = press(); });
        else {
            {
                const db::WritePass otherDesk;      // the other desk's own press, before this desk's
                write(*testdb::second());
            }
            o.mine = press();
        }
    } catch (const std::exception &e) {
        o.theirs = QString::fromUtf8(e.what());
    }
    return o;
}

} // namespace twodesks

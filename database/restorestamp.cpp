#include "restorestamp.h"

#include <QDateTime>
#include <QUuid>

namespace schema {

QString restoreStamp(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT MAX(Stamp) FROM RestoreStamp")).toString();
}

void stampRestore(db::Connection &c)
{
    setRestoreStamp(c, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

void setRestoreStamp(db::Connection &c, const QString &stamp)
{
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM RestoreStamp"));
    if (!stamp.isEmpty())
        c.exec(QStringLiteral("INSERT INTO RestoreStamp (Stamp, RestoredAt) VALUES (?, ?)"), {stamp, QDateTime::currentDateTime()});
    t.commit();
}

QString watchRestores(db::Connection &c)
{
    c.setWriteCheck({});
    const QString read = restoreStamp(c);
    c.setWriteCheck([read](db::Connection &conn) {
        if (restoreStamp(conn) != read)
            throw db::Error(QString::fromLatin1(kRestoredText));
    });
    return read;
}

namespace {

// Within the stamp's 40 characters.
const QString kMark = QStringLiteral("restore ");
// The advisory lock of a running restore (a key of our own: "MarloRST").
const qint64 kRestoreLock = Q_INT64_C(0x4d61726c6f525354);

} // namespace

void markRestoring(db::Connection &c)
{
    setRestoreStamp(c, kMark + QUuid::createUuid().toString(QUuid::Id128));
}

bool restoreRunning(db::Connection &c, const QString &stamp)
{
    if (!stamp.startsWith(kMark) || c.isSQLite())
        return false;
    if (!c.scalar(QStringLiteral("SELECT pg_try_advisory_lock_shared(?)"), {kRestoreLock}).toBool())
        return true;
    c.scalar(QStringLiteral("SELECT pg_advisory_unlock_shared(?)"), {kRestoreLock});
    return false;
}

bool holdRestore(db::Connection &c)
{
    return c.isSQLite() || c.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {kRestoreLock}).toBool();
}

void releaseRestore(db::Connection &c)
{
    if (!c.isSQLite())
        c.scalar(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kRestoreLock});
}

} // namespace schema

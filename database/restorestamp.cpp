#include "restorestamp.h"

#include "accountdays.h"
#include "numbermarks.h"
#include "schema.h"
#include "upgrade.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

namespace schema {

namespace {

// "restore <a table pg_restore replaces> <the newest table before it> <tag>", tables by their
// identities, within the stamp's 40 characters.
const QString kMark = QStringLiteral("restore ");

// The stamp the desks read before a restore's mark, kept beside it until the restore ends.
QString stampBeforeMark(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT MAX(Stamp) FROM RestoreStamp WHERE Stamp NOT LIKE ?"), {kMark + QLatin1Char('%')})
        .toString();
}

} // namespace

QString restoreStamp(db::Connection &c)
{
    // While a restore runs its mark is the stamp; the one before it waits beside it.
    return c.scalar(QStringLiteral("SELECT COALESCE(MAX(CASE WHEN Stamp LIKE ? THEN Stamp END), MAX(Stamp)) FROM RestoreStamp"),
                    {kMark + QLatin1Char('%')})
        .toString();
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

// The advisory lock of a running restore (a key of our own: "MarloRST").
const qint64 kRestoreLock = Q_INT64_C(0x4d61726c6f525354);

// The current schema's tables.
const QString kOurRelations = QStringLiteral("FROM pg_class WHERE relkind = 'r' AND relnamespace = to_regnamespace(current_schema())");

qint64 markPart(const QString &mark, int part)
{
    return mark.split(QLatin1Char(' ')).value(part).toLongLong();
}

} // namespace

QString markRestoring(db::Connection &c, const QStringList &replaced)
{
    const qint64 table = c.scalar(QStringLiteral("SELECT CAST(CAST(to_regclass(?) AS oid) AS BIGINT)"), {replaced.value(0)}, 0).toLongLong();
    const qint64 newest = c.scalar(QStringLiteral("SELECT CAST(MAX(oid) AS BIGINT) ") + kOurRelations, {}, 0).toLongLong();
    if (table == 0 || newest == 0)
        throw db::Error(QStringLiteral("The tables the restore replaces are not in the database."));
    const QString mark = kMark + QStringLiteral("%1 %2 %3").arg(table).arg(newest).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // The stamp before stays beside the mark: a restore that ends with nothing restored puts it
    // back, and the desks logged in before write on.
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM RestoreStamp WHERE Stamp LIKE ?"), {kMark + QLatin1Char('%')});
    c.exec(QStringLiteral("INSERT INTO RestoreStamp (Stamp, RestoredAt) VALUES (?, ?)"), {mark, QDateTime::currentDateTime()});
    t.commit();
    return mark;
}

QString restoreSessionName(const QString &mark)
{
    return QStringLiteral("marlo ") + mark;
}

void finishRestore(db::Connection &c, const QString &mark)
{
    try {
        const Recordset left = c.query(QStringLiteral("SELECT relname ") + kOurRelations + QStringLiteral(" AND CAST(oid AS BIGINT) <= ?"),
                                       {markPart(mark, 2)});
        QSet<QString> ours;
        for (const QString &t : tableNames())
            ours << t.toLower();
        ours.remove(QString::fromLatin1(kRestoreStampTable).toLower());
        ours.remove(QString::fromLatin1(numbers::kMarksTable).toLower());
        db::Transaction tx(c);
        for (int r = 0; r < left.rowCount(); ++r)
            if (ours.contains(left.value(r, 0).toString()))
                c.exec(QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(c.quoteName(left.value(r, 0).toString())));
        tx.commit();
        prepare(c);
        rebuildAccountDays(c);   // whatever the backup held, they follow its lines
    } catch (const db::Error &) {
        stampRestore(c);
        throw;
    }
    stampRestore(c);
}

bool watchRestoresAtLogin(db::Connection &c)
{
    for (;;) {
        const QString stamp = watchRestores(c);
        if (!stamp.startsWith(kMark) || c.isSQLite())
            return true;
        if (!holdRestore(c))
            return false;
        const struct Release {
            db::Connection &c;
            ~Release()
            {
                try {
                    releaseRestore(c);
                } catch (const db::Error &) {
                }
            }
        } release{c};
        if (restoreStamp(c) != stamp)
            continue;
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = ?"), {restoreSessionName(stamp)})
                .toLongLong()
            > 0)
            return false;
        // Its desk is gone and so is pg_restore: the restore ends here, as its desk would have ended it.
        c.setWriteCheck({});
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE CAST(oid AS BIGINT) = ?"), {markPart(stamp, 1)}).toLongLong() == 0) {
            finishRestore(c, stamp);
            continue;
        }
        try {
            prepare(c);
        } catch (const db::Error &) {
            stampRestore(c);
            throw;
        }
        // Nothing was restored: the desks keep the stamp they read.
        setRestoreStamp(c, stampBeforeMark(c));
    }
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

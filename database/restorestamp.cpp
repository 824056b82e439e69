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

void watchRestores(db::Connection &c)
{
    c.setWriteCheck({});
    c.setWriteCheck([read = restoreStamp(c)](db::Connection &conn) {
        if (restoreStamp(conn) != read)
            throw db::Error(QString::fromLatin1(kRestoredText));
    });
}

} // namespace schema

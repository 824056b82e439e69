#include "security.h"

#include "db.h"
#include "logins.h"

QString GetRights(const QString &menuKey, qint64 loginNumber)
{
    return logins::rightsFor(gConnection(), menuKey, loginNumber);
}

QString GetLoginTypeRights(const QString &loginTypeId)
{
    return logins::loginTypeRights(gConnection(), loginTypeId);
}

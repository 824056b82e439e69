/*
 * Runs the login component's rights lookups on the program-wide gConnection(), so callers pass no
 * connection.
 */
#include "security.h"

#include "db.h"
#include "logins.h"

QString GetRights(const QString &menuKey, qint64 loginNumber, qint64 *place)
{
    return logins::rightsFor(gConnection(), menuKey, loginNumber, place);
}

QString GetLoginTypeRights(const QString &loginTypeId)
{
    return logins::loginTypeRights(gConnection(), loginTypeId);
}

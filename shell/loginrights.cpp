/*
 * Looks up the current login's rights for a menu key; a failed lookup is shown and counts as
 * having no rights.
 */
#include "loginrights.h"

#include "formhelpers.h"
#include "security.h"

#include <QWidget>   // before kelvosecurity.h, which holds QPointer<QWidget> members

#include "kelvosecurity.h"

QString LoginRights(const QString &menuKey, qint64 *place)
{
    try {
        return GetRights(menuKey, KelvoSecurity::instance().LoginID(), place);
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
        return QStringLiteral("NOTHING");
    }
}

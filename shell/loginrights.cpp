#include "loginrights.h"

#include "formhelpers.h"
#include "security.h"

#include <QWidget>   // before kelvosecurity.h, which holds QPointer<QWidget> members

#include "kelvosecurity.h"

QString LoginRights(const QString &menuKey)
{
    try {
        return GetRights(menuKey, KelvoSecurity::instance().LoginID());
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
        return QStringLiteral("NOTHING");
    }
}

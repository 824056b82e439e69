#include "rightsobjects.h"

#include "db.h"
#include "encodedtext.h"
#include "menutable.h"

namespace shell {

void rebuildRightsObjects(db::Connection &c, bool encoded)
{
    const QString table = encoded ? QStringLiteral("sec_RightsObjects") : QStringLiteral("RightsObjects");
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM ") + table);
    const QString insert = QStringLiteral("INSERT INTO ") + table
        + QStringLiteral(" (ObjectId, ObjectName, ObjectType, MenuName, ObjectLetters) VALUES (?, ?, ?, ?, ?)");
    // The menu's items in order, then the keys of windows that no menu item carries (they take
    // rights all the same), so that stored rights strings keep their positions.
    QList<QPair<QString, QString>> objects;
    for (const MenuItemDef &item : menuTable())
        objects.append({item.type == MenuItemType::Separator ? QString() : item.caption, item.key});
    objects.append({QStringLiteral("Stock Issue Invoice"), QStringLiteral("mnuStockIssue")});
    objects.append({QStringLiteral("Sales Return Invoice"), QStringLiteral("mnuSaleInvoice")});
    objects.append({QStringLiteral("Account Messages"), QStringLiteral("mnuAccSMS")});
    int id = 1;
    for (const auto &[caption, key] : objects) {
        if (encoded)
            c.exec(insert, {id, EncodeText(caption, 40), EncodeText(QStringLiteral("Form"), 15),
                            EncodeText(key, 40), EncodeText(QStringLiteral("NA"), 20)});
        else
            c.exec(insert, {id, caption, QStringLiteral("Form"), key, QStringLiteral("NA")});
        ++id;
    }
    t.commit();
}

bool ensureRightsObjects(db::Connection &c)
{
    if (c.scalar(QStringLiteral("SELECT count(*) FROM sec_RightsObjects")).toInt() > 0)
        return false;
    rebuildRightsObjects(c, true);
    return true;
}

} // namespace shell

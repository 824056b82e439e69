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
    int id = 1;
    for (const MenuItemDef &item : menuTable()) {
        const QString caption = item.type == MenuItemType::Separator ? QString() : item.caption;
        if (encoded)
            c.exec(insert, {id, EncodeText(caption, 40), EncodeText(QStringLiteral("Form"), 15),
                            EncodeText(item.key, 40), EncodeText(QStringLiteral("NA"), 20)});
        else
            c.exec(insert, {id, caption, QStringLiteral("Form"), item.key, QStringLiteral("NA")});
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

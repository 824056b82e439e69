/*
 * Brings the stored rights objects in line with the menu table while keeping the numbers already
 * given out. The rebuild reads the stored ids by menu key, then updates the row of a known key or
 * inserts a new one under the next free number. ensureRightsObjects() first compares the stored
 * keys with the menu and starts the rebuild only when one is lacking.
 */
#include "rightsobjects.h"

#include "db.h"
#include "encodedtext.h"
#include "menutable.h"
#include "recordset.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace shell {

void rebuildRightsObjects(db::Connection &c, bool encoded)
{
    rebuildRightsObjects(c, menuTable(), encoded);
}

void rebuildRightsObjects(db::Connection &c, const QVector<MenuItemDef> &items, bool encoded)
{
    const QString table = encoded ? QStringLiteral("sec_RightsObjects") : QStringLiteral("RightsObjects");
    db::Transaction t(c);
    QHash<QString, QList<qint64>> stored;          // menu key (upper case) -> its ObjectIds
    qint64 highest = 0;
    const Recordset rs = c.query(QStringLiteral("SELECT ObjectId, MenuName FROM ") + table + QStringLiteral(" ORDER BY ObjectId"));
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString key = rs.text(r, QStringLiteral("MenuName"));
        const qint64 id = rs.integer(r, QStringLiteral("ObjectId"));
        // Keys are decoded, trimmed and upper-cased just as in the lookup below, so spelling
        // differences do not cost an item its id. ORDER BY keeps the ids of a shared key
        // ascending.
        stored[(encoded ? DecodeText(key) : key).trimmed().toUpper()].append(id);
        highest = std::max(highest, id);
    }
    // Both statements take their values in the same order, ObjectId last, so one list serves
    // either.
    const QString update = QStringLiteral("UPDATE ") + table
        + QStringLiteral(" SET ObjectName = ?, ObjectType = ?, MenuName = ?, ObjectLetters = ? WHERE ObjectId = ?");
    const QString insert = QStringLiteral("INSERT INTO ") + table
        + QStringLiteral(" (ObjectName, ObjectType, MenuName, ObjectLetters, ObjectId) VALUES (?, ?, ?, ?, ?)");
    QList<QPair<QString, QString>> objects;       // caption, key
    for (const MenuItemDef &item : items)
        objects.append({item.type == MenuItemType::Separator ? QString() : item.caption, item.key});
    // Then the keys of windows that no menu item carries (they take rights all the same), after
    // the menu's, so that stored rights strings keep their positions.
    objects.append({QStringLiteral("Stock Issue Invoice"), QStringLiteral("mnuStockIssue")});
    objects.append({QStringLiteral("Sales Return Invoice"), QStringLiteral("mnuSaleInvoice")});
    objects.append({QStringLiteral("Account Messages"), QStringLiteral("mnuAccSMS")});
    for (const auto &[caption, key] : objects) {
        QVariantList values = encoded ? QVariantList{EncodeText(caption, 40), EncodeText(QStringLiteral("Form"), 15),
                                                     EncodeText(key, 40), EncodeText(QStringLiteral("NA"), 20)}
                                       : QVariantList{caption, QStringLiteral("Form"), key, QStringLiteral("NA")};
        QList<qint64> &ids = stored[key.trimmed().toUpper()];
        const bool known = !ids.isEmpty();
        // Taking the id out of the list gives the next item with the same key the next id. If the
        // highest id is 80 and the key has none left, the item gets 81, the one after it 82.
        values << (known ? ids.takeFirst() : ++highest);
        c.exec(known ? update : insert, values);
    }
    t.commit();
}

bool ensureRightsObjects(db::Connection &c)
{
    QSet<QString> stored;
    const Recordset rs = c.query(QStringLiteral("SELECT MenuName FROM sec_RightsObjects"));
    for (int r = 0; r < rs.rowCount(); ++r)
        stored.insert(DecodeText(rs.text(r, QStringLiteral("MenuName"))).trimmed().toUpper());
    // An empty table counts as incomplete, whatever the menu holds.
    bool complete = !stored.isEmpty();
    // Items without a key cannot be looked up, so they do not count as lacking.
    for (const MenuItemDef &item : menuTable())
        complete = complete && (item.key.isEmpty() || stored.contains(item.key.toUpper()));
    if (complete)
        return false;
    rebuildRightsObjects(c, true);
    return true;
}

} // namespace shell

#pragma once
// Codes and duplicate checks of the hand-kept lists of this subsystem: item and general groups,
// items, serving areas and shifts. No widgets: the windows call these, tests call them directly.
#include <QString>
#include <QVariantList>

namespace db { class Connection; }

namespace inventory {

// A condition on a table's own columns with its bound values; empty for the whole table.
struct Scope {
    QString where;          // program text such as "Type = ?"
    QVariantList params;
};

// What a list keeps and where its codes run and its names must differ.
struct MasterTable {
    QString table, key;
    QString code;           // empty: the list has no code
    QString name;
    QString urdu;           // empty: no Urdu name
    Scope scope;            // the list, the navigation and the duplicate checks
    Scope codeScope;        // the codes New follows
    Scope uniqueCodes;      // where no two rows share a code (the unique index)
    QString codeSeries;     // the numbers::Family the code scope's codes follow (never given again)
    bool urduUnique = false;
};

enum GroupType { GeneralGroup = 0, ItemGroup = 1 };

// Item and service groups (type 1) number within their type; general groups (type 0) follow
// the highest code of every group but must differ only from each other, by name and Urdu name.
MasterTable groupsTable(int type);
// Items of one group: names differ within the group; codes run over the items of every item
// group and are unique over all items.
MasterTable itemsTable(qint64 groupId);
MasterTable areaTable();
MasterTable shiftsTable();

// The code New proposes: the highest code ever given in the table's code scope plus 1; 1 when none.
qint64 nextCode(db::Connection &c, const MasterTable &t);
// The code an insert writes, taken inside its writing transaction: other desks' saves of the
// table wait (or have finished), and a code already held in the unique scope is skipped.
qint64 takeCode(db::Connection &c, const MasterTable &t);

// Whether another row of the scope (not exceptKey; 0 for a new row) has the name, compared
// trimmed and without regard to letter case.
bool nameTaken(db::Connection &c, const MasterTable &t, const QString &name, qint64 exceptKey = 0);
// The same for the Urdu name, where it must be unique; an empty Urdu name is never taken.
bool urduTaken(db::Connection &c, const MasterTable &t, const QString &urdu, qint64 exceptKey = 0);
// Whether another row of the scope has the code. An update checks only a changed code, so two
// rows that came to share a code can still be updated.
bool codeTaken(db::Connection &c, const MasterTable &t, qint64 code, qint64 exceptKey = 0);

// Groups that can hold items: the active item groups by name (key, name).
QString activeItemGroupsSQL();
// Whether any group exists, of either type.
bool anyGroup(db::Connection &c);

} // namespace inventory

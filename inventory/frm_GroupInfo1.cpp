/*
 * Sets up the catalogue window for one type of group in the Groups table. The type given to the
 * constructor decides both the settings and the table description.
 */
#include "frm_GroupInfo1.h"

MasterDataSettings frm_GroupInfo1::groupSettings(int type)
{
    MasterDataSettings s = catalogueSettings(QStringLiteral("Groups"), inventory::groupsTable(type));
    s.windowTitle = QStringLiteral(" Groups Information");
    s.caption = QStringLiteral("Groups Information");
    // The same type limits the scope, the record query and the list query; all three must agree,
    // or the grid would list groups the window cannot show.
    s.scope = QStringLiteral("Type = %1").arg(type);
    // A general group takes the column's default type.
    if (type == inventory::ItemGroup)
        s.scopeValues = {{QStringLiteral("Type"), type}};
    s.baseSQL = QStringLiteral("SELECT GroupID, GroupCode, GroupName, GroupNameUrdu, Discontinue FROM Groups WHERE Type = %1").arg(type);
    s.listSQL = QStringLiteral("SELECT GroupID, GroupName FROM Groups WHERE Type = %1 ORDER BY GroupName").arg(type);
    s.gridColumns = {QStringLiteral("PID "), 0, 1, QStringLiteral("Groups Name"), 3650, 1};
    return s;
}

frm_GroupInfo1::frm_GroupInfo1(QWidget *parent) : frm_GroupInfo1(inventory::ItemGroup, parent) {}

frm_GroupInfo1::frm_GroupInfo1(int type, QWidget *parent)
    : CatalogueForm(QStringLiteral("mnuGroupInfo1"), parent), m_type(type)
{
    setSettings(groupSettings(type));
}

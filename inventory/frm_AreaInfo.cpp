/*
 * Sets up the serving areas window from the shared catalogue settings, adding its own captions,
 * queries, grid columns and box colours.
 */
#include "frm_AreaInfo.h"

#include <QLineEdit>

frm_AreaInfo::frm_AreaInfo(QWidget *parent) : CatalogueForm(QStringLiteral("mnuGroupInfo1"), parent)
{
    // Calling the virtual masterTable() works here because this class's constructor is already
    // running; in the base constructor it would still be pure.
    MasterDataSettings s = catalogueSettings(QStringLiteral("Area"), masterTable());
    s.windowTitle = QStringLiteral(" Serving Area's Information");
    s.caption = QStringLiteral("Serving Area's Information");
    s.baseSQL = QStringLiteral("SELECT AreaID, AreaCode, AreaName, AreaNameUrdu, Discontinue FROM Area WHERE 1 = 1");
    s.listSQL = QStringLiteral("SELECT AreaID, AreaName FROM Area WHERE 1 = 1 ORDER BY AreaID");
    s.gridColumns = {QStringLiteral("PID "), 0, 1, QStringLiteral("Area Name"), 3650, 1};
    setSettings(s);
    // Teal entry text in this window.
    for (QLineEdit *box : {txt_Code, txt_Title, txt_TitleUrdu})
        box->setStyleSheet(QStringLiteral("background: rgb(192, 255, 192); color: rgb(0, 128, 128);"));
}

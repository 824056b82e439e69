/*
 * Sets up the catalogue window for shifts: a title from the template's box plus a remarks box of
 * its own. The constructor gives the base class its queries and texts, and the two overrides carry
 * the remarks from the record to the box and back.
 */
#include "frm_ShiftInfo.h"
#include "ui_frm_ShiftInfo.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frm_ShiftInfo::frm_ShiftInfo(QWidget *parent)
    : CatalogueForm(QStringLiteral("mnuGroupInfo1"), parent), ui(new Ui::frm_ShiftInfoFields)
{
    ui->setupUi(ownFieldsArea());
    // A virtual call in a constructor reaches this class's version at most, not one from a class
    // derived from it.
    MasterDataSettings s = catalogueSettings(QStringLiteral("Shift"), masterTable());
    s.windowTitle = QStringLiteral("Shift Information");
    s.caption = QStringLiteral("Shift Information");
    s.baseSQL = QStringLiteral("SELECT ShiftID, ShiftTitle, Remarks, Discontinue FROM Shifts");
    // baseSQL carries no ORDER BY, so the list can add its own to the same columns.
    s.listSQL = s.baseSQL + QStringLiteral(" ORDER BY ShiftID");
    s.gridColumns = {QStringLiteral("ID"), 0, 1, QStringLiteral("Shift Title"), 3700, 1, QStringLiteral("Remarks"), 0, 1};
    s.titleMissing = QStringLiteral(" Please Enter The Shift Title ");
    s.nameTaken = QStringLiteral("Shift Title Already Exists");
    s.noRecordTitle = QStringLiteral("Out of Bound");
    s.discontinueName = QStringLiteral("chk_discontinue");
    s.fillThreshold = INT_MAX;          // the list is not scrolled to its end
    s.saveKeepsListRow = true;
    setSettings(s);
    // The template's title box is this window's shift title.
    txt_Title->setObjectName(QStringLiteral("txt_Name"));
    // Takes the font from the remarks box, so setupUi must have run before.
    txt_Title->setFont(ui->txt_Remarks->font());
    if (auto *form = qobject_cast<QFormLayout *>(txt_Title->parentWidget()->layout()))
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(txt_Title)))
            label->setText(QStringLiteral("Shift Title :"));
    setTabOrder(txt_Title, ui->txt_Remarks);
    setTabOrder(ui->txt_Remarks, cmd_New);
}

frm_ShiftInfo::~frm_ShiftInfo() = default;

void frm_ShiftInfo::showOwnFields(const Recordset &rs)
{
    ui->txt_Remarks->setText(rs.text(0, QStringLiteral("Remarks")));
}

QList<QPair<QString, QVariant>> frm_ShiftInfo::ownValues() const
{
    // Outer blanks are dropped, so remarks of blanks only are stored as empty text.
    return {{QStringLiteral("Remarks"), ui->txt_Remarks->text().trimmed()}};
}

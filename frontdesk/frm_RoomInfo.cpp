/*
 * Fits the master-data template to rooms by naming the table, columns and messages and adding one
 * field of its own, the rent, which is shown from the loaded row, checked to be above zero and
 * handed back as a Decimal for saving.
 */
#include "frm_RoomInfo.h"
#include "ui_frm_RoomInfo.h"

#include "decimal.h"
#include "msgbox.h"
#include "numberbox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

MasterDataSettings frm_RoomInfo::roomSettings()
{
    MasterDataSettings s;
    s.windowTitle = QStringLiteral(" Rooms Information");
    s.caption = QStringLiteral("Rooms Information");
    s.table = QStringLiteral("Room");
    s.keyColumn = QStringLiteral("RoomID");
    s.codeColumn = QStringLiteral("RoomCode");
    s.nameColumn = QStringLiteral("RoomName");
    s.urduColumn = QStringLiteral("RoomNameUrdu");
    // Rent must remain in this list, since showOwnFields reads it from the loaded row; listSQL
    // feeds the grid and does without it.
    s.baseSQL = QStringLiteral(" SELECT RoomID, RoomCode, RoomName, RoomNameUrdu, Discontinue, Rent  FROM Room  WHERE 0 = 0 ");
    s.listSQL = QStringLiteral(" SELECT     RoomID, RoomName  FROM Room  WHERE 0 = 0  ORDER BY RoomName");
    s.gridColumns = {QStringLiteral("PID "), 0, 1, QStringLiteral("Rooms Information"), 5700, 1};
    s.codeMissing = QStringLiteral(" Please Enter The Room Code ");
    s.titleMissing = QStringLiteral(" Please Enter The Room Title ");
    s.nameTaken = QStringLiteral("Room Name or Title Already Exists");
    s.codeTaken = QStringLiteral("Room Code Already Exists");
    return s;
}

frm_RoomInfo::frm_RoomInfo(QWidget *parent) : MasterDataForm(parent), ui(new Ui::frm_RoomInfoFields)
{
    // setupUi creates txt_Rent, so it has to run before the number box and the tab order are set
    // on it.
    ui->setupUi(ownFieldsArea());
    ui::installNumberBox(ui->txt_Rent, QStringLiteral("Room Rent"), ui::kAmount);
    // Enter goes from the title to the Urdu title, the rent and then New (Save, Update), as
    // they stand from the top.
    setTabOrder(txt_TitleUrdu, ui->txt_Rent);
    setTabOrder(ui->txt_Rent, cmd_New);
    setSettings(roomSettings());
    setRightsKey(QStringLiteral("mnuRoomInfo"));
}

frm_RoomInfo::~frm_RoomInfo() = default;

void frm_RoomInfo::showOwnFields(const Recordset &rs)
{
    // A null rent leaves the box empty instead of showing a figure nobody entered.
    ui->txt_Rent->setText(rs.isNull(0, QStringLiteral("Rent")) ? QString() : rs.decimal(0, QStringLiteral("Rent")).toString());
}

QList<QPair<QString, QVariant>> frm_RoomInfo::ownValues() const
{
    // Parsed the same way as in validateOwnFields, so the value returned for saving is the one
    // that was checked.
    return {{QStringLiteral("Rent"), QVariant::fromValue(Decimal::leading(ui->txt_Rent->text()))}};
}

bool frm_RoomInfo::validateOwnFields()
{
    // A rent of 0 is refused and 1500 passes; a refusal puts the focus back on the box if it is
    // enabled.
    if (Decimal::leading(ui->txt_Rent->text()) > Decimal())
        return true;
    ui::message(QStringLiteral(" Please Enter The Rent "), QStringLiteral("Save Validation"), ui::Icon::Information,
                QMessageBox::Ok, this);
    if (ui->txt_Rent->isEnabled())
        ui->txt_Rent->setFocus(Qt::OtherFocusReason);
    return false;
}


#include "frm_ItemsInfo.h"
#include "ui_frm_ItemsInfo.h"

#include "db.h"
#include "decimal.h"
#include "documentrules.h"
#include "msgbox.h"
#include "numerickeyfilter.h"
#include "ui/numberbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
const QString kNoGroup = QStringLiteral("Please Select a Valid Group");
const QString kNoGroupTitle = QStringLiteral("Repetation Discouraged");
} // namespace

frm_ItemsInfo::frm_ItemsInfo(QWidget *parent)
    : CatalogueForm(QStringLiteral("mnuItemsInfo"), parent), ui(new Ui::frm_ItemsInfoFields)
{
    ui->setupUi(ownFieldsArea());
    MasterDataSettings s = catalogueSettings(QStringLiteral("Item"), inventory::itemsTable(0));
    s.windowTitle = QStringLiteral(" Services Information");
    s.caption = QStringLiteral("Services Information");
    s.gridColumns = {QStringLiteral("ID "), 0, 1, QStringLiteral("Item Name"), 4150, 1};
    s.codeMissing = QStringLiteral(" Please Enter The Valid Item Code ");
    s.titleMissing = QStringLiteral(" Please Enter The Item Title ");
    s.titleMaxLength = 30;
    s.noRecordTitle = QStringLiteral("Out of Bound");
    s.fillThreshold = s.saveThreshold = 15;
    // The purchase rate and the discontinued flag belong to the purchase side and the data.
    s.updateWritesDiscontinue = false;
    setSettings(s);
    txt_Code->setMaxLength(9);
    QFont title = txt_Title->font();
    title.setPointSize(12);
    txt_Title->setFont(title);

    ui::installNumberBox(ui->txt_SRate, QStringLiteral("Service Default Rate"), ui::kAmount);
    // The purchase rate is the purchases' to keep: a new item starts at 0, so its box takes nothing.
    ui->txt_PRate->setReadOnly(true);
    ui->txt_PRate->setEnabled(false);
    setTabOrder(ui->dbc_Group, txt_Code);
    setTabOrder(txt_TitleUrdu, ui->txt_PRate);
    setTabOrder(ui->txt_PRate, ui->txt_SRate);
    setTabOrder(ui->txt_SRate, cmd_New);
    connect(ui->dbc_Group, &QComboBox::currentIndexChanged, this, [this] { groupChanged(); });
}

frm_ItemsInfo::~frm_ItemsInfo() = default;

qint64 frm_ItemsInfo::selectedGroup() const
{
    return ui->dbc_Group->currentIndex() < 0 ? 0 : ui->dbc_Group->currentData().toLongLong();
}

bool frm_ItemsInfo::StartChecks()
{
    try {
        if (inventory::anyGroup(connection()))
            return true;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    ui::message(QStringLiteral("No Group is Defined. Please First Make At least One Group."), {}, ui::Icon::Information,
                QMessageBox::Ok, this);
    return false;
}

void frm_ItemsInfo::CancelEntry()
{
    CatalogueForm::CancelEntry();
    focusIfEnabled(ui->dbc_Group);
}

void frm_ItemsInfo::fillOwnLists()
{
    const QSignalBlocker block(ui->dbc_Group);
    ui->dbc_Group->clear();
    const Recordset rs = connection().query(inventory::activeItemGroupsSQL());
    for (int r = 0; r < rs.rowCount(); ++r)
        ui->dbc_Group->addItem(rs.text(r, QStringLiteral("GroupName")), rs.value(r, QStringLiteral("GroupID")));
    ui->dbc_Group->setCurrentIndex(rs.rowCount() > 0 ? 0 : -1);
}

void frm_ItemsInfo::SetBaseQuery()
{
    // Only the selected group's items are listed, counted and navigated; with none, no item.
    // The key comes from the group list, never from typed text.
    const qint64 group = selectedGroup();
    const QString only = group > 0 ? QStringLiteral(" And GroupID = %1").arg(group) : QStringLiteral(" And 1 = 0");
    MasterDataSettings s = settings();
    s.baseSQL = QStringLiteral("SELECT * FROM Items WHERE 0=0") + only;
    s.listSQL = QStringLiteral("SELECT ItemID, ItemName FROM Items WHERE 0=0") + only + QStringLiteral(" ORDER BY ItemID");
    setSettings(s);
    CatalogueForm::SetBaseQuery();
}

void frm_ItemsInfo::groupChanged()
{
    // While an entry is open the list only chooses the group the entry is written to.
    if (Mode != Browse || !isLoaded())
        return;
    SetBaseQuery();
    navigate(nav::Newest);
    Mode = SetMode(Browse);
    FillGrid();
    ShowRecord();
    SetFieldState(1);
}

bool frm_ItemsInfo::ValidateEntry()
{
    if (!CatalogueForm::ValidateEntry())
        return false;
    if (selectedGroup() > 0)
        return true;
    ui::message(kNoGroup, kNoGroupTitle, ui::Icon::Information, QMessageBox::Ok, this);
    focusIfEnabled(ui->dbc_Group);
    return false;
}

// The group listed may have been deleted on another desk since: an item in it could not be found.
void frm_ItemsInfo::checkAtSave(db::Connection &c, qint64 key)
{
    if (!db::holdReferencedRow(c, QStringLiteral("Groups"), QStringLiteral("GroupID"), selectedGroup()))
        throw docrules::Refused(kNoGroup, kNoGroupTitle);
    CatalogueForm::checkAtSave(c, key);
}

void frm_ItemsInfo::setOwnFieldsEnabled(bool enabled)
{
    ui->txt_SRate->setEnabled(enabled);     // the group list stays usable in every mode
}

void frm_ItemsInfo::clearOwnFields()
{
    ui->txt_PRate->clear();
    ui->txt_SRate->clear();
}

void frm_ItemsInfo::showOwnFields(const Recordset &rs)
{
    auto rate = [&](const QString &column) {
        return rs.isNull(0, column) ? QString() : rs.decimal(0, column).toString();
    };
    ui->txt_PRate->setText(rate(QStringLiteral("PRate")));
    ui->txt_SRate->setText(rate(QStringLiteral("SRate")));
}

QList<QPair<QString, QVariant>> frm_ItemsInfo::ownValues() const
{
    QList<QPair<QString, QVariant>> v{{QStringLiteral("GroupID"), selectedGroup()},
                                      {QStringLiteral("SRate"), QVariant::fromValue(Decimal::leading(ui->txt_SRate->text()))}};
    // A new item starts without a purchase rate; an update leaves the one a purchase stored.
    if (Mode == New)
        v.append({QStringLiteral("PRate"), QVariant::fromValue(Decimal())});
    return v;
}

void frm_ItemsInfo::afterSave(qint64 key, bool inserted)
{
    // Once saved (not inside the save, which may run again): back on the group it was written to.
    SetBaseQuery();
    // An update comes back on the newest item of the group now selected, not on the edited one.
    if (!inserted && navigate(nav::Newest))
        key = m_nav.CurID;
    CatalogueForm::afterSave(key, inserted);
}

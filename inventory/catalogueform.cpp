#include "catalogueform.h"

#include "db.h"
#include "msgbox.h"

#include <QLineEdit>

CatalogueForm::CatalogueForm(const QString &rightsKey, QWidget *parent) : MasterDataForm(parent)
{
    setRightsKey(rightsKey);
}

MasterDataSettings CatalogueForm::catalogueSettings(const QString &noun, const inventory::MasterTable &t)
{
    MasterDataSettings s;
    s.table = t.table;
    s.keyColumn = t.key;
    s.codeColumn = t.code;
    s.nameColumn = t.name;
    s.urduColumn = t.urdu;
    s.codeMissing = QStringLiteral(" Please Enter The %1 Code ").arg(noun);
    s.titleMissing = QStringLiteral(" Please Enter The %1 Title ").arg(noun);
    s.nameTaken = QStringLiteral("%1 Name or Title Already Exists").arg(noun);
    s.codeTaken = QStringLiteral("%1 Code Already Exists").arg(noun);
    s.titleMaxLength = 25;
    s.discontinueName = QStringLiteral("chk_Discontinoue");
    s.cancelQuestion = QStringLiteral("Do you want to Cancel Current Operation");
    s.cancelTitle = QStringLiteral("Cancel Confirmation");
    s.cancelIcon = MasterDataSettings::CancelIcon::Critical;
    s.reopenNewestOnCancel = true;
    return s;
}

qint64 CatalogueForm::NextCode()
{
    return inventory::nextCode(connection(), masterTable());
}

qint64 CatalogueForm::codeAtSave(db::Connection &c)
{
    return inventory::takeCode(c, masterTable());
}

bool CatalogueForm::refuse(const QString &message, QWidget *focus)
{
    ui::message(message, QStringLiteral("Repetation Discouraged"), ui::Icon::Information, QMessageBox::Ok, this);
    focusIfEnabled(focus);
    return false;
}

// Code (on update only, and only a changed one), then name, then Urdu name.
bool CatalogueForm::checked(qint64 exceptKey)
{
    const inventory::MasterTable t = masterTable();
    db::Connection &c = connection();
    try {
        if (exceptKey != 0 && hasCode() && inventory::codeTaken(c, t, codeValue(), exceptKey))
            return refuse(settings().codeTaken, txt_Code);
        if (inventory::nameTaken(c, t, txt_Title->text(), exceptKey))
            return refuse(settings().nameTaken, txt_Title);
        if (inventory::urduTaken(c, t, txt_TitleUrdu->text(), exceptKey))
            return refuse(settings().nameTaken, txt_TitleUrdu);
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    return true;
}

bool CatalogueForm::ValidateNew()
{
    return ValidateEntry() && checked(0);
}

bool CatalogueForm::ValidateUpdate()
{
    return ValidateEntry() && checked(m_nav.CurID);
}

/*
 * Gives the master-data windows of the items side their common settings and their code and name
 * checks, run on the table that each window's masterTable() names. The duplicate check runs at two
 * moments: validation shows a message and returns false, while checkAtSave locks the table and
 * throws, since another desk may have saved in between.
 */
#include "catalogueform.h"

#include "db.h"
#include "documentrules.h"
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
    // With the noun "Area" this reads " Please Enter The Area Code ".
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
CatalogueForm::Duplicate CatalogueForm::duplicate(db::Connection &c, qint64 exceptKey) const
{
    const inventory::MasterTable t = masterTable();
    // A new entry comes with key 0. On an update, the row's own key is left out so that it is not
    // its own duplicate.
    if (exceptKey != 0 && hasCode() && inventory::codeTaken(c, t, codeValue(), exceptKey))
        return {txt_Code, settings().codeTaken};
    if (inventory::nameTaken(c, t, txt_Title->text(), exceptKey))
        return {txt_Title, settings().nameTaken};
    if (inventory::urduTaken(c, t, txt_TitleUrdu->text(), exceptKey))
        return {txt_TitleUrdu, settings().nameTaken};
    return {};
}

bool CatalogueForm::checked(qint64 exceptKey)
{
    try {
        if (const Duplicate d = duplicate(connection(), exceptKey); d.box)
            return refuse(d.message, d.box);
    } catch (const std::exception &e) {
        // A check that could not run counts as failed, so the entry is not taken as valid.
        reportFailure(e);
        return false;
    }
    return true;
}

void CatalogueForm::checkAtSave(db::Connection &c, qint64 key)
{
    // The lock comes before the look-up; otherwise the same name could be added between check and
    // write.
    c.lockForTransaction(masterTable().table);
    if (const Duplicate d = duplicate(c, key); d.box)
        throw docrules::Refused(d.message, QStringLiteral("Repetation Discouraged"));
}

bool CatalogueForm::ValidateNew()
{
    // The tables are queried only once the entry itself has passed.
    return ValidateEntry() && checked(0);
}

bool CatalogueForm::ValidateUpdate()
{
    return ValidateEntry() && checked(m_nav.CurID);
}

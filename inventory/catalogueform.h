#pragma once
// The master-data windows of the items side: the template with the codes and duplicate checks
// of masterrules, and the rights of a menu key.
#include "masterdataform.h"
#include "masterrules.h"

class CatalogueForm : public MasterDataForm {
    Q_OBJECT
public:
    // What the windows share: the table's columns, the messages with their noun ("Groups",
    // "Area"), the cancel question, the 25-character names and the hidden "chk_Discontinoue".
    static MasterDataSettings catalogueSettings(const QString &noun, const inventory::MasterTable &t);

protected:
    // Windows without a menu item of their own take the key of the one that keeps the same table.
    CatalogueForm(const QString &rightsKey, QWidget *parent);

    // Where this window's codes run and its names must differ.
    virtual inventory::MasterTable masterTable() const = 0;

    qint64 NextCode() override;
    qint64 codeAtSave(db::Connection &c) override;
    bool ValidateNew() override;
    bool ValidateUpdate() override;
    void checkAtSave(db::Connection &c, qint64 key) override;

private:
    // The first duplicate the entry would make (its message and box); none: {nullptr}.
    struct Duplicate { QLineEdit *box = nullptr; QString message; };
    Duplicate duplicate(db::Connection &c, qint64 exceptKey) const;
    bool checked(qint64 exceptKey);
    bool refuse(const QString &message, QWidget *focus);
};

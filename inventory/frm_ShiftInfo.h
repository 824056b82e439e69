#pragma once
// Work shifts: a title and remarks, no code and no Urdu name. No menu opens it.
#include "catalogueform.h"

#include <memory>

namespace Ui { class frm_ShiftInfoFields; }

class frm_ShiftInfo : public CatalogueForm {
    Q_OBJECT
public:
    explicit frm_ShiftInfo(QWidget *parent = nullptr);
    ~frm_ShiftInfo() override;

protected:
    inventory::MasterTable masterTable() const override { return inventory::shiftsTable(); }
    void showOwnFields(const Recordset &rs) override;
    QList<QPair<QString, QVariant>> ownValues() const override;

private:
    std::unique_ptr<Ui::frm_ShiftInfoFields> ui;
};

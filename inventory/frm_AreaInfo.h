#pragma once
// Serving areas: no menu opens it.
#include "catalogueform.h"

class frm_AreaInfo : public CatalogueForm {
    Q_OBJECT
public:
    explicit frm_AreaInfo(QWidget *parent = nullptr);

protected:
    inventory::MasterTable masterTable() const override { return inventory::areaTable(); }
};

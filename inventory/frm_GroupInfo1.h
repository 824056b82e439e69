#pragma once
// Item and service groups (type 1), and the general groups window on the same design.
#include "catalogueform.h"

class frm_GroupInfo1 : public CatalogueForm {
    Q_OBJECT
public:
    explicit frm_GroupInfo1(QWidget *parent = nullptr);

    static MasterDataSettings groupSettings(int type);

protected:
    frm_GroupInfo1(int type, QWidget *parent);
    inventory::MasterTable masterTable() const override { return inventory::groupsTable(m_type); }

private:
    int m_type;
};

// General groups (type 0): no menu opens it.
class frm_GroupInfo : public frm_GroupInfo1 {
    Q_OBJECT
public:
    explicit frm_GroupInfo(QWidget *parent = nullptr) : frm_GroupInfo1(inventory::GeneralGroup, parent) {}
};

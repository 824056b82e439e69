#pragma once
// The catalogue of items and services: the group list is at once the filter of the list and
// the group of the item being written.
#include "catalogueform.h"

#include <memory>

namespace Ui { class frm_ItemsInfoFields; }

class frm_ItemsInfo : public CatalogueForm {
    Q_OBJECT
public:
    explicit frm_ItemsInfo(QWidget *parent = nullptr);
    ~frm_ItemsInfo() override;

protected:
    inventory::MasterTable masterTable() const override { return inventory::itemsTable(selectedGroup()); }
    bool StartChecks() override;
    void CancelEntry() override;
    void SetBaseQuery() override;
    bool ValidateEntry() override;
    void checkAtSave(db::Connection &c, qint64 key) override;
    void fillOwnLists() override;
    void setOwnFieldsEnabled(bool enabled) override;
    void clearOwnFields() override;
    void showOwnFields(const Recordset &rs) override;
    QList<QPair<QString, QVariant>> ownValues() const override;
    void afterSave(qint64 key, bool inserted) override;

private:
    qint64 selectedGroup() const;      // 0 when none
    void groupChanged();

    std::unique_ptr<Ui::frm_ItemsInfoFields> ui;
};

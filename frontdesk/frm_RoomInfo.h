/*
 * Plugs the rooms' own fields into MasterDataForm through static settings and three overrides.
 */
#pragma once
// Rooms with their default rent, on the master-data template.
#include "masterdataform.h"

#include <memory>

namespace Ui { class frm_RoomInfoFields; }

class frm_RoomInfo : public MasterDataForm {
    Q_OBJECT
public:
    explicit frm_RoomInfo(QWidget *parent = nullptr);
    // Defined out of line, since unique_ptr can destroy the Ui class only where it is complete.
    ~frm_RoomInfo() override;

    static MasterDataSettings roomSettings();

protected:
    void showOwnFields(const Recordset &rs) override;
    QList<QPair<QString, QVariant>> ownValues() const override;
    bool validateOwnFields() override;

private:
    std::unique_ptr<Ui::frm_RoomInfoFields> ui;
};

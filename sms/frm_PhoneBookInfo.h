#pragma once
// The phone book: contacts for text messages, each with a cell number of its own and one of
// fifteen fixed groups, on the master-data template.
#include "masterdataform.h"

class QComboBox;

class frm_PhoneBookInfo : public MasterDataForm {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuPhoneBookInfo";

    explicit frm_PhoneBookInfo(QWidget *parent = nullptr);
    ~frm_PhoneBookInfo() override;

    static MasterDataSettings phoneBookSettings();

protected:
    bool ValidateEntry() override;
    bool ValidateNew() override;
    bool ValidateUpdate() override;
    void setOwnFieldsEnabled(bool enabled) override;
    void showOwnFields(const Recordset &rs) override;
    QWidget *firstField() const override;
    void fillOwnLists() override;
    qint64 writeNew(db::Connection &c) override;
    void checkAtSave(db::Connection &c, qint64 key) override;
    void writeUpdate(db::Connection &c, qint64 key) override;
    void afterSave(qint64 key, bool inserted) override;
    void afterDelete(qint64 deletedKey) override;

private:
    void FillGroupList();
    bool cellNoFree(qint64 exceptId);

    QComboBox *Cbo_Group;
    QLineEdit *txt_CellNo;
};

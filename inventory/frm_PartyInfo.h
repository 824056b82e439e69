#pragma once
// Suppliers and customers on the master-data template: one class, shown as frm_SupplierInfo or
// frm_CustomerInfo by its kind. The rules are in parties.h; this wires the boxes to them.
#include "masterdataform.h"
#include "parties.h"

class QLineEdit;
class QPlainTextEdit;

class frm_PartyInfo : public MasterDataForm {
    Q_OBJECT
public:
    explicit frm_PartyInfo(parties::Kind kind, QWidget *parent = nullptr);
    ~frm_PartyInfo() override;

    parties::Kind kind() const { return m_kind; }
    qint64 parentAccount() const { return m_parent; }

protected:
    bool StartChecks() override;
    void BeginNew() override;
    qint64 NextCode() override;
    void showOwnFields(const Recordset &rs) override;
    qint64 writeNew(db::Connection &c) override;
    void writeUpdate(db::Connection &c, qint64 key) override;
    void refuseDelete(db::Connection &c, qint64 key) override;
    void writeDelete(db::Connection &c, qint64 key) override;

private:
    parties::Entry entry() const;

    parties::Kind m_kind;
    qint64 m_parent = 0;
    QLineEdit *txt_CellNo = nullptr;
    QLineEdit *txt_Phone = nullptr;
    QPlainTextEdit *txt_Remarks = nullptr;
};

#pragma once
// Receipt types with the account their receipts post against, on the master-data template.
#include "masterdataform.h"

#include <memory>

class QComboBox;
namespace Ui { class frm_ReceiptTypeFields; }

class frm_ReceiptType : public MasterDataForm {
    Q_OBJECT
public:
    explicit frm_ReceiptType(QWidget *parent = nullptr);
    ~frm_ReceiptType() override;

    static MasterDataSettings receiptTypeSettings();
    // The receipt type the check-out bill posts against: it cannot be deleted.
    static constexpr qint64 CheckOutReceiptType = 1;

    // The listed account chosen in the combo; 0 when none is.
    qint64 selectedAccount() const;

protected:
    void clearOwnFields() override;
    void showOwnFields(const Recordset &rs) override;
    QList<QPair<QString, QVariant>> ownValues() const override;
    bool validateOwnFields() override;
    void checkAtSave(db::Connection &c, qint64 key) override;
    QWidget *firstField() const override;
    void fillOwnLists() override;
    void DeleteRecord() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillCombo();
    void pickAccount();
    void selectAccount(qint64 accountNo);

    std::unique_ptr<Ui::frm_ReceiptTypeFields> ui;
};

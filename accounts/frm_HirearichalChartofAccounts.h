#pragma once
// The chart of accounts: every account in a three-level tree, one account in the entry panel.
// New adds a heading under a level-1 account or a posting account under a level-2 heading.
#include "chartofaccounts.h"
#include "masterdataform.h"

#include <memory>

namespace Ui { class frm_HirearichalChartofAccounts; }
class QComboBox;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class frm_HirearichalChartofAccounts : public MasterDataForm {
    Q_OBJECT
public:
    explicit frm_HirearichalChartofAccounts(QWidget *parent = nullptr);
    ~frm_HirearichalChartofAccounts() override;

    // Prints the whole chart through the report library.
    void PrintVoucherCOA();

protected:
    void SetFieldState(int state) override;
    int SetMode(int mode) override;
    void BeginNew() override;
    qint64 writeNew(db::Connection &c) override;
    void writeUpdate(db::Connection &c, qint64 key) override;
    void afterSave(qint64 key, bool inserted) override;
    bool ValidateNew() override;
    void BeginEdit() override;
    bool ValidateUpdate() override;
    bool ValidateEntry() override;
    void ShowRecord() override;
    void FirstLoad() override;
    void SetupGrid() override {}
    void FillGrid() override;                 // the parent list and the tree
    void fillOwnLists() override;
    void showOwnFields(const Recordset &rs) override;
    void refuseDelete(db::Connection &c, qint64 key) override;
    void beforeDelete(db::Connection &c, qint64 key) override;
    void Activated() override;

private:
    void FillParentCombo();
    void BuildAccountTree();
    bool IsRootAccount();
    void openNode(QTreeWidgetItem *item);
    void setParentValue(qint64 account);
    coa::Entry entry() const;
    bool passes(const coa::Refusal &r);

    std::unique_ptr<Ui::frm_HirearichalChartofAccounts> ui;
    QTreeWidget *TV = nullptr;
    QLineEdit *txt_AccountNo = nullptr;
    QComboBox *Cbo_Type = nullptr;
    QComboBox *Cbo_Nature = nullptr;
    QComboBox *dbc_Parent = nullptr;
    QPlainTextEdit *txt_Remarks = nullptr;
    QPushButton *Cmd_Print = nullptr;
    bool m_nodeChosen = false;       // a node was clicked since the tree was last built
    qint64 m_proposed = 0;           // the number New proposed
};

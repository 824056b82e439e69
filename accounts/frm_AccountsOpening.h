#pragma once
// The opening balances of every Detail account of a session in one grid: typed in the current
// session, written in one transaction, printed as a list.
#include "openingbalances.h"
#include "recordwindow.h"

#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

class QLineEdit;
class QStatusBar;
namespace Ui { class frm_AccountsOpening; }

class frm_AccountsOpening : public RecordWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuAccOpeningBal";

    explicit frm_AccountsOpening(QWidget *parent = nullptr);
    ~frm_AccountsOpening() override;

    void FillCombo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool StartChecks() override;
    void FirstLoad() override;
    void Activated() override;
    void ShowRecord() override;
    void SetFieldState(int state) override;
    int SetMode(int mode) override;
    void BeginNew() override {}            // New is only the Update button here
    void BeginEdit() override;
    bool ConfirmEdit() override;
    void UpdateRecord() override;
    void CancelEntry() override;

private:
    void SetupGrid();
    void sessionChosen();
    void LoadDetails();
    void CalcTotals();
    bool editable() const;       // the current session shown and the right to edit
    void ShowCellEditor();
    void hideEditor();
    void storeEditor();
    void MoveEditorNext();
    void MoveEditorPrevious();
    void MoveEditorDown();
    void MoveEditorUp();
    void atEdge();
    void findAccount();
    void PrintVoucher();
    void showLastRows();
    std::optional<qint32> chosenSession() const;

    std::unique_ptr<Ui::frm_AccountsOpening> ui;
    QLineEdit *txt_Grid = nullptr;
    QStatusBar *stb_Message = nullptr;
    bool m_hasRows = false;
    bool m_filling = false;
    QList<opening::BalanceRow> m_rows;
};

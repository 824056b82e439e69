#pragma once
// One Detail account's opening balance in the current session: pick the account, see its stored
// balance, type the new one and write it; also prints the session's opening balances.
#include "recordset.h"
#include "recordwindow.h"

#include <memory>

class QComboBox;
class QStatusBar;
namespace Ui { class frm_AccOpening; }

class frm_AccOpening : public RecordWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuAccOpeningBal";

    explicit frm_AccOpening(QWidget *parent = nullptr);
    ~frm_AccOpening() override;

    void PopulateAccounts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool StartChecks() override;
    void FirstLoad() override;
    void Activated() override;
    int SetMode(int mode) override;

private:
    void selectTypedAccount();
    void searchAccountNo();
    void searchAccountTitle();
    void ShowAccountBalance();
    void UpdateOpeningBalance();
    void ClearEntry();
    void PrintVoucher();
    qint64 selectedAccount() const;

    std::unique_ptr<Ui::frm_AccOpening> ui;
    Recordset m_read;               // the balance row as shown: what Update may write over
    QStatusBar *StatusBar1 = nullptr;
};

#pragma once
// One Detail account's opening balance in the current session: pick the account, see its stored
// balance, type the new one and write it; also prints the session's opening balances.
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QStatusBar;
namespace Ui { class frm_AccOpening; }

class frm_AccOpening : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuAccOpeningBal";

    explicit frm_AccOpening(QWidget *parent = nullptr);
    ~frm_AccOpening() override;

    void PopulateAccounts();
    void setUserRights(const QString &rights);
    QString statusText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool StartChecks();
    void FirstLoad();
    void selectTypedAccount();
    void searchAccountNo();
    void searchAccountTitle();
    void ShowAccountBalance();
    void UpdateOpeningBalance();
    void ClearEntry();
    void PrintVoucher();
    qint64 selectedAccount() const;

    std::unique_ptr<Ui::frm_AccOpening> ui;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *m_panel1 = nullptr;
    bool m_firstDone = false;
    QString m_rights;
    bool m_rightsSet = false;
};

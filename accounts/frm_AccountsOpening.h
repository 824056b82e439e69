#pragma once
// The opening balances of every Detail account of a session in one grid: typed in the current
// session, written in one transaction, printed as a list.
#include "closeguard.h"
#include "openingbalances.h"

#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QStatusBar;
namespace Ui { class frm_AccountsOpening; }

class frm_AccountsOpening : public QWidget, public shell::CloseGuard {
    Q_OBJECT
public:
    enum { Browse = 0, Edit = 1 };
    static constexpr const char *MenuKey = "mnuAccOpeningBal";

    explicit frm_AccountsOpening(QWidget *parent = nullptr);
    ~frm_AccountsOpening() override;

    void FillCombo();
    // The rights text of the menu key; read from the login at the first activation unless set.
    void setUserRights(const QString &rights);
    int mode() const { return Mode; }
    QString statusText() const;
    bool canClose() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool StartChecks();
    void FirstLoad();
    void SetupGrid();
    void sessionChosen();
    void ShowRecord();
    void LoadDetails();
    void CalcTotals();
    void SetFieldState(int state);
    int SetMode(int mode);
    void BeginEdit();
    bool ConfirmEdit();
    void UpdateRecord();
    void CancelOrClose();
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
    void setStatus(const QString &text);

    std::unique_ptr<Ui::frm_AccountsOpening> ui;
    QLineEdit *txt_Grid = nullptr;
    QStatusBar *stb_Message = nullptr;
    QLabel *m_panel1 = nullptr;
    int Mode = Browse;
    bool m_firstDone = false;
    bool m_hasRows = false;
    bool m_filling = false;
    QString m_rights;
    bool m_rightsSet = false;
    QList<opening::BalanceRow> m_rows;
};

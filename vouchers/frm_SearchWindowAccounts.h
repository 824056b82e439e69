#pragma once
// The voucher search: finds a voucher of the caller's kind by session, number and date range and
// hands the pick back. Shown modal by the voucher windows (the caller is blocked while it is
// open); after exec() the caller reads gSelectedId (empty: nothing picked).
#include "core/recordset.h"

#include <QDialog>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

class frm_SearchWindowAccounts : public QDialog {
    Q_OBJECT
public:
    explicit frm_SearchWindowAccounts(QWidget *parent = nullptr);
    ~frm_SearchWindowAccounts() override;

    // The contract with the caller.
    QWidget *gCallingObject = nullptr;
    int gSelectedSearchWindow = -1;    // 0 cash payment, 1 cash receipt, 4 journal
    QVariant gSelectedId;              // the picked VoucherID; null until a row is picked
    bool gExists = false;
    Recordset gCurrentRs;

    void FillCombo();
    // Runs the search (the Show button).
    void Show();
    // Clears the filters (the Clear button).
    void Clear();
    // Picks the grid's current row.
    void PickVoucher();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FirstLoad();
    void ClearResultGrid();
    void FillResultGrid();
    bool knownKind() const;

    bool m_loaded = false;
    QLabel *lbl_Caption;
    QComboBox *dbc_Session, *dbc_BusinessUnit;
    QLineEdit *txt_VNo, *txt_refNo;
    QDateEdit *dtp_From, *dtp_To;
    QCheckBox *chk_From, *chk_To;
    QPushButton *cmd_Clear, *cmd_Show, *Cmd_Cancel;
    QTableWidget *Grid;
    QStatusBar *StatusBar1;
    QLabel *m_panel;
};

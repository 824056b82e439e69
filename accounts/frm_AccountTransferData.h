#pragma once
// Moves one posting account's ledger lines to another account, or to a new copy of the account
// under the salesman parent, within a session and a range of document dates.
#include "accounttransfer.h"
#include "recordwindow.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
namespace Ui { class frm_AccountTransferData; }
namespace ui { class DatedBox; }

class frm_AccountTransferData : public RecordWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuAccTransfer";

    explicit frm_AccountTransferData(QWidget *parent = nullptr);
    ~frm_AccountTransferData() override;

    void PopulateSession();
    void PopulateAccounts();
    transfer::Criteria criteria() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool StartChecks() override;
    void FirstLoad() override;
    void Activated() override;     // coming back from another window reads the lists and dates afresh
    int SetMode(int mode) override;

private:
    void InitTransferForm();
    void fromDateChanged();
    void numberTyped(QLineEdit *box, QComboBox *list);
    void listChanged(QComboBox *list, QLineEdit *box);
    void searchTitle(QComboBox *list);
    void onTransfer();
    void onCreate();
    void setBusy(bool busy);
    QString fromNumber() const;
    QString toNumber() const;

    std::unique_ptr<Ui::frm_AccountTransferData> ui;
    ui::DatedBox *dtp_From = nullptr;
    ui::DatedBox *dtp_To = nullptr;
    QStatusBar *StatusBar1 = nullptr;
};

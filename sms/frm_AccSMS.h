#pragma once
// Bills of customer accounts with the message that announces each, and messages to the cell
// number shown or to every customer. The rules live in billsms.h.
#include "shell/writegate.h"
#include "windowrights.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QStatusBar;
namespace Ui { class frm_AccSMS; }

class frm_AccSMS : public QWidget, public shell::RightsGuard {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuCustomSMSComp";

    explicit frm_AccSMS(QWidget *parent = nullptr);
    ~frm_AccSMS() override;

    QString rightsKey() const override { return QStringLiteral("mnuAccSMS"); }
    void setUserRights(const QString &rights) override;

    QString panelText(int panel) const;     // 1 to 4
    void FillCombo();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FirstLoad();
    shell::WriteGate writeGate(const QString &refusal) const;     // of a button that writes, when pressed
    void FillItemCombo();
    void ComposeBillSms();
    bool ValidateBill();
    void SaveBill();
    void save();
    void sendToCell();
    void sendToAll();
    void updateCounter();
    QString messageBody() const;       // the message box as the message carries it

    void accountChosen();
    void accountNoEdited();
    void itemChosen();
    void itemCodeEdited();
    void pickAccountByTitle();
    void pickAccountByNo();
    void pickItemByName();
    void pickItemByCode();
    void showBalance();
    bool firstActivationChecks();

    void setBoundValue(QComboBox *box, const QVariant &value);

    std::unique_ptr<Ui::frm_AccSMS> ui;
    QStatusBar *stb_Message;
    QLabel *m_panels[4];
    bool m_activated = false;
    bool m_busy = false;        // the program moves a list: its own change handling stays out
};

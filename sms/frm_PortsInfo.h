#pragma once
// The modem ports: the GSM modems the system drives, each with its serial port, its SIM's own
// number, a rate and whether the gateway window connects it when it opens.
#include "portsrules.h"
#include "recordwindow.h"

#include <memory>

class QStatusBar;
namespace Ui { class frm_PortsInfo; }

class frm_PortsInfo : public RecordWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuPortsInfo";

    explicit frm_PortsInfo(QWidget *parent = nullptr);
    ~frm_PortsInfo() override;

    // The port scan of the Refresh button.
    void RefreshPorts();

protected:
    void SetBaseQuery() override;
    void SetFieldState(int state) override;
    void FirstLoad() override;
    void ShowRecord() override;
    void BeginNew() override;
    bool ValidateEntry() override;
    void CancelEntry() override;
    QWidget *firstField() const override;
    qint64 writeNew(db::Connection &c) override;
    void writeUpdate(db::Connection &c, qint64 key) override;
    void refuseDelete(db::Connection &c, qint64 key) override;
    void afterSave(qint64 key, bool inserted) override;
    void afterDelete(qint64 deletedKey) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillBaudRates();
    void SetupGrid();
    void FillGrid();
    void AddGridRow(const QString &key, const QString &name, const QString &port, const QString &sim);
    void SelectAllText();
    sms::PortEntry entry() const;

    std::unique_ptr<Ui::frm_PortsInfo> ui;
    QStatusBar *stb_Message;
};

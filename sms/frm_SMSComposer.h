#pragma once
// The modem gateway window: the ports tree, the link to the first port's modem, its receive
// log, and the composer's send-now. The conversations themselves live in SmsGateway.
#include "smsgateway.h"
#include "shell/writegate.h"

#include <QList>
#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QTreeWidgetItem;
namespace Ui { class frm_SMSComposer; }

class frm_SMSComposer : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuSmsSender";

    explicit frm_SMSComposer(QWidget *parent = nullptr);
    ~frm_SMSComposer() override;

    sms::SmsGateway &gateway() { return m_gateway; }
    QString portNumber() const { return m_portNo; }
    QStatusBar *statusBar() const { return stb_Message; }
    QString panelText(int panel) const;     // 1 to 5

    void FirstLoad();
    void SetComposerState(int mode);
    void SetupGrid();
    void PopulateNumbers();
    void PopulatePortsTree();
    void ConnectModemPort();
    bool ValidateSms();
    void SendSmsNow();

    // Folders and queue tools.
    void LoadSmsFolder();
    void UpdateSmsCounter();
    void InsertSeries();
    void SendToAllStudents();
    void ResendFailed();
    void DeleteAllSmsData();

    static void SetVerticalScrollPos(QPlainTextEdit *box, double position);
    static double GetVerticalScrollPos(QPlainTextEdit *box);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void receiveLog(const QString &text);
    void sendClicked();
    void portLost();
    QTreeWidgetItem *node(const QString &key) const;
    void nodeClicked(QTreeWidgetItem *item);
    void fillFolder();
    bool queue(const QStringList &numbers, const QString &body);
    shell::WriteGate writeGate(const QString &word, const QString &refusal) const;   // of a button that writes, when pressed

    std::unique_ptr<Ui::frm_SMSComposer> ui;
    QStatusBar *stb_Message;
    QLabel *m_panels[5];
    sms::SmsGateway m_gateway;
    QString m_portNo;
    bool m_loaded = false;
    // What the composer holds, counted up at every change of its number or text boxes; each
    // Send waiting for the modem is known by the count it was pressed at.
    quint64 m_composition = 0;
    QList<quint64> m_sendsOut;
    QString m_folderCode, m_folderSim;      // the folder chosen in the tree; empty: none
};

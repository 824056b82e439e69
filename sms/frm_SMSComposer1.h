#pragma once
// One message to a list of people: students by filters or by the saved list, or a phone-book
// group. No menu item opens it.
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QStatusBar;
class Recordset;
namespace report { class Report; }
namespace Ui { class frm_SMSComposer1; }

class frm_SMSComposer1 : public QWidget {
    Q_OBJECT
public:
    explicit frm_SMSComposer1(QWidget *parent = nullptr);
    ~frm_SMSComposer1() override;

    QString panelText(int panel) const;     // 1 to 5
    QString studentIds() const { return m_ids; }

    enum class LoadBy { Filters, IdList };
    void LoadStudents(LoadBy by);
    void LoadGroup();
    void CollectStudentIds();
    void PrintSmsList();
    void RemoveLine();
    void QueueMessages();

    // A report of the printed list's own template (fields as smsListRows() gives them; parameters
    // company name, filter line, letterhead footer).
    static std::shared_ptr<report::Report> newSmsListReport();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FirstLoad();
    void SetupGrid();
    void FillComposerLists();
    void UpdateSmsCounter();
    bool ValidateEntry();
    void showLines(const Recordset &rs);

    std::unique_ptr<Ui::frm_SMSComposer1> ui;
    QStatusBar *stb_Message;
    QLabel *m_panels[5];
    QString m_ids;
    bool m_activated = false;
};

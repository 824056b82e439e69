#pragma once
// Employees and their logins: one login per employee, numbered by the employee's code, with
// the rights of its login type as they stand at each save. Passwords are never shown.
#include "employees.h"
#include "recordwindow.h"

#include <memory>

class QStatusBar;
namespace Ui { class frm_LoginInfo; }

class frm_LoginInfo : public RecordWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuSecurityEmployeeInfo";

    explicit frm_LoginInfo(QWidget *parent = nullptr);
    ~frm_LoginInfo() override;

protected:
    void SetBaseQuery() override;
    void SetFieldState(int state) override;
    int SetMode(int mode) override;
    void FirstLoad() override;
    void ShowRecord() override;
    void BeginNew() override;
    void BeginEdit() override;
    void DeleteRecord() override;
    bool ValidateEntry() override;
    void CancelEntry() override;
    QWidget *firstField() const override;
    qint64 writeNew(db::Connection &c) override;
    void writeUpdate(db::Connection &c, qint64 key) override;
    void holdRowsDeletedWith(db::Connection &c, qint64 key) override;
    void writeDelete(db::Connection &c, qint64 key) override;
    void afterSave(qint64 key, bool inserted) override;
    void afterDelete(qint64 deletedKey) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillLoginTypes();
    void SetupGrid();
    void FillGrid();
    void navigateAndShow(qint64 mode);
    // False (with the window's message) when the record shown is the administrator login.
    bool passesAdministratorGuard(const QString &text, const QString &title);
    admin::EmployeeEntry entry() const;

    std::unique_ptr<Ui::frm_LoginInfo> ui;
    Recordset m_loginRead;          // the shown employee's LoginInfo row as read: what an update may write over
    QStatusBar *stb_Message;
};

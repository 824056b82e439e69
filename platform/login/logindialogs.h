#pragma once
// The component's own windows. Controls carry object names so that tests drive them.
#include "logins.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class KelvoSecurity;

// frm_Login: start-up (modeless) and log-off (modal) login.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(KelvoSecurity &sec);
    void prepare();                  // empties the password, shows the server, the name selected with the focus
    void reject() override;          // giving the login up
private:
    void tryLogin();
    void waitForFileCheck();
    KelvoSecurity &m_sec;
    QLabel *m_server;
    QLineEdit *m_name, *m_password;
};

// frm_FirstAdministrator: the administrator's login on a new database.
class AdminSetupDialog : public QDialog {
    Q_OBJECT
public:
    AdminSetupDialog();
    QString loginName() const;
    QString password() const;
private:
    void check();
    QLineEdit *m_name, *m_password, *m_confirm;
};

// frm_ChangePassword: the current login's password.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(KelvoSecurity &sec);
    void prepare();
private:
    void change();
    KelvoSecurity &m_sec;
    QLineEdit *m_old, *m_new, *m_confirm;
};

// frm_ResetPassword: a new password for another login, typed twice.
class ResetPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit ResetPasswordDialog(const QString &loginName, QWidget *parent = nullptr);
    QString password() const;
private:
    void check();
    QLineEdit *m_new, *m_confirm;
};

// frm_Users: the logins; an administrator resets passwords and discontinues or restores logins.
class UsersDialog : public QDialog {
    Q_OBJECT
public:
    explicit UsersDialog(KelvoSecurity &sec);
    void refresh();
private:
    qint32 selectedLogin() const;
    void selectionChanged();
    void resetPassword();
    void toggleDiscontinue();
    KelvoSecurity &m_sec;
    QLabel *m_note;
    QTableWidget *m_grid;
    QPushButton *m_reset, *m_discontinue;
};

// frm_Groups: what each login type may do in each rights object.
class GroupsDialog : public QDialog {
    Q_OBJECT
public:
    explicit GroupsDialog(KelvoSecurity &sec);
    void refresh();
    void reject() override;
private:
    void showType(int index);
    void itemChanged(int row, int column);
    // Refused (with the records' message) over rights another desk saved since they were read;
    // the type is then shown as stored.
    bool save();
    void showStoredRights();
    bool offerToSave();
    KelvoSecurity &m_sec;
    QLabel *m_note;
    QComboBox *m_types;
    QTableWidget *m_grid;
    QPushButton *m_save;
    QList<logins::LoginType> m_typeList;
    QList<logins::RightsObject> m_objects;
    int m_shownType = -1;
    bool m_dirty = false, m_filling = false;
};

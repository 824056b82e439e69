#pragma once
// The guest register: one guest at a time in ascending number order, go to a number, add, edit,
// delete and print a guest's personal information in two styles.
#include "closeguard.h"
#include "guestfields.h"
#include "navigator.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
namespace Ui { class frm_GuestInfoForm; }

class frm_GuestInfo : public QWidget, public shell::CloseGuard {
    Q_OBJECT
public:
    enum { Browse = 0, Edit = 1, New = 2 };
    static constexpr const char *MenuKey = "mnuGuestInfo";
    static const QString PrintTitle;      // "GUEST PERSONAL INFROMATION"

    explicit frm_GuestInfo(QWidget *parent = nullptr);
    ~frm_GuestInfo() override;

    // Refills the print style list.
    void FillCombo();

    int mode() const { return Mode; }
    const NavState &navigation() const { return m_nav; }
    QString statusText() const;
    QString userRights() const { return UserRights; }
    bool canClose() override;

    // The statements of the two print styles (Style A, Style B) for one guest, bound to its number.
    static QString printStatement(bool styleB);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetBaseQuery();
    void SetFieldState(int state);
    int SetMode(int mode);
    void FirstLoad();
    void ShowRecord();
    void BeginNew();
    void SaveNewRecord();
    bool ValidateNew();
    void BeginEdit();
    bool ConfirmEdit();
    void UpdateRecord();
    bool ValidateUpdate();
    bool ValidateEntry();
    bool ConfirmDelete();
    void DeleteRecord();
    void HighlightFocus(QLineEdit *box, bool focused);
    void PrintVoucher();
    void GoToGuest();
    void SearchGuest();
    void onNew();
    void onClose();
    bool navigate(qint64 mode);
    void setStatus(const QString &text);
    bool allowed(const char *word) const;
    qint64 guestNumber() const;           // the number value of the guest number box
    QList<QLineEdit *> textBoxes() const;

    std::unique_ptr<Ui::frm_GuestInfoForm> ui;
    GuestFields m_fields;
    QLabel *m_panel1 = nullptr;
    int Mode = Browse;
    bool Loaded = false;
    QString UserRights;
    NavState m_nav;
};

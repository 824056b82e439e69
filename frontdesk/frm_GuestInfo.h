#pragma once
// The guest register: one guest at a time in ascending number order, go to a number, add, edit,
// delete and print a guest's personal information in two styles.
#include "guestfields.h"
#include "recordwindow.h"

#include <QWidget>
#include <memory>

class QLineEdit;
namespace Ui { class frm_GuestInfoForm; }

class frm_GuestInfo : public RecordWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuGuestInfo";
    static const QString PrintTitle;      // "GUEST PERSONAL INFROMATION"

    explicit frm_GuestInfo(QWidget *parent = nullptr);
    ~frm_GuestInfo() override;

    // Refills the print style list.
    void FillCombo();

    // The statements of the two print styles (Style A, Style B) for one guest, bound to its number.
    static QString printStatement(bool styleB);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    void SetBaseQuery() override;
    void SetFieldState(int state) override;
    int SetMode(int mode) override;
    void FirstLoad() override;
    void ShowRecord() override;
    void BeginNew() override;
    bool ValidateNew() override;
    bool ValidateUpdate() override;
    bool ValidateEntry() override;
    void CancelEntry() override;
    QWidget *firstField() const override;
    qint64 writeNew(db::Connection &c) override;
    void writeUpdate(db::Connection &c, qint64 key) override;
    void afterSave(qint64 key, bool inserted) override;

private:
    void HighlightFocus(QLineEdit *box, bool focused);
    void PrintVoucher();
    void GoToGuest();
    void SearchGuest();
    void lookUpCard();                    // the card rule on the number box, its failure shown
    qint64 guestNumber() const;           // the number value of the guest number box
    QList<QLineEdit *> textBoxes() const;

    std::unique_ptr<Ui::frm_GuestInfoForm> ui;
    GuestFields m_fields;
};

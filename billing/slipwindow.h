#pragma once
// The advance and refund slip windows (frm_CashSlip, frm_CashRefund): one slip at a time, looked
// up against an open check-in, on the document-window template. The kind gives captions, rights
// key, colours and key rules; the rules live in slips.h.
#include "documentwindow.h"
#include "slips.h"
#include "stayfields.h"

class QComboBox;
class QDateTimeEdit;

class SlipWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit SlipWindow(slips::Kind kind, QWidget *parent = nullptr);
    ~SlipWindow() override;

    slips::Kind kind() const { return m_kind; }
    void FillCombo() override;
    // The entry as the fields hold it.
    slips::Entry entry() const;

protected:
    void SetFieldState(int state) override;
    void showDocument(const Recordset &rs) override;
    void BeginNewDocument(const QString &previewNumber) override;
    bool ValidateEntry() override;
    docs::Saved saveDocument(db::Connection &c, docs::DocumentStore &store) override;
    void updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key) override;
    void holdBeforeRecord(db::Connection &c, qint64 key) override;
    void removeDocument(db::Connection &c, docs::DocumentStore &store, qint64 key) override;
    void showChangedSinceRead() override;
    PrintSet printSet(int style) const override;
    QWidget *firstField() const override;
    QWidget *escapeField() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickReceiptType();

    slips::Kind m_kind;
    StayFields m_stayFields;

    QLineEdit *txt_VNo, *txt_CVNo, *txt_GuestID, *txt_NIC, *txt_GuestName, *txt_FatherName, *txt_CellNo, *txt_Phone,
        *txt_CompanyName, *txt_RoomRent, *txt_Amount, *txt_Remarks;
    QPushButton *cmd_GO, *cmd_GOC;
    QDateTimeEdit *dtp_Date, *dtp_CInDate;
    QComboBox *dbc_Account, *Cbo_MOP, *dbc_Room, *dbc_RType;
};

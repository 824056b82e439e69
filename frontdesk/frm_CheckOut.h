#pragma once
// The check-out window: one stay turned into a bill (room, services, miscellaneous charges less
// advances plus refunds) with the documents it settles in three grids, over the current session's
// check-outs, on the document window template. Its rules live in checkout.h.
#include "checkout.h"
#include "documentwindow.h"
#include "stayfields.h"

class QComboBox;
class QDateTimeEdit;
class QTabWidget;
class QTableWidget;

class frm_CheckOut : public DocumentWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuCheckOut";

    explicit frm_CheckOut(QWidget *parent = nullptr);
    ~frm_CheckOut() override;

    void FillCombo() override;
    // The entry as the fields hold it.
    checkout::Entry entry() const;

protected:
    void SetBaseQuery() override;
    void SetFieldState(int state) override;
    void showDocument(const Recordset &rs) override;
    void BeginNewDocument(const QString &previewNumber) override;
    bool ValidateEntry() override;
    void BeginEdit() override;
    void CancelEntry() override;
    void afterDelete(qint64 deletedKey) override;
    docs::Saved saveDocument(db::Connection &c, docs::DocumentStore &store) override;
    void updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key) override;
    void holdBeforeRecord(db::Connection &c, qint64 key) override;
    void removeDocument(db::Connection &c, docs::DocumentStore &store, qint64 key) override;
    void showChangedSinceRead() override;
    PrintSet printSet(int style) const override;
    qint64 findByNumber(const QString &typed) override;
    QWidget *firstField() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SelectAllText();
    void showStay(const checkout::Stay &stay);
    void LoadLinkedVouchers();
    void showLinked();
    // The bill of the stay type, the times, the stay's rent, the documents and the misc charge box.
    checkout::Bill billOfTheBoxes() const;
    void ComputeBill();
    void showBill();

    checkout::Stay m_stay;              // the stay of the entry or of the shown check-out
    qint64 m_closedStay = 0;            // the stay the shown check-out closed (0: none)
    StayFields m_stayFields;
    checkout::LinkedSet m_linked;
    checkout::Bill m_bill;
    bool m_filling = false;             // the program is writing the fields

    QLineEdit *txt_VNo, *txt_CVNo, *txt_GuestID, *txt_GuestName, *txt_CompanyName, *txt_RoomRent, *txt_Remarks,
        *txt_NoOfPerson, *txt_Days, *txt_RoomCharges, *txt_SrvsCharges, *txt_MiscCharges, *txt_TotalCharges,
        *txt_TotalReceipts, *txt_TotalPayments, *txt_Balance;
    QPushButton *cmd_GO, *cmd_GOC;
    QDateTimeEdit *dtp_Date, *dtp_CInDate;
    QComboBox *Cbo_StayType, *dbc_Account, *Cbo_MOP, *dbc_Room;
    QTabWidget *SSTab1;
    QTableWidget *Grid, *GridSrvs, *GridExp;
};

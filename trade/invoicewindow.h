/*
 * Declares one window class that serves several invoice kinds: the kind is given at construction,
 * and what differs between kinds is looked up through it. Control comes mostly from the base
 * class, which declares the protected hooks overridden here for loading, editing, checking,
 * storing and printing. Values typed in the boxes leave as an invoices::Entry or as a single grid
 * line, and stored values come back in through a Recordset.
 */
#pragma once
// The trade invoice window (frm_PurchaseInvoice, frm_StockIssue, frm_SalesReturn,
// frm_SalesInvoice): one design on the document-window template, parameterised by the kind's
// descriptor (invoices::info). The window only moves values between its boxes and the rules of
// invoices.h: the entry row, the totals panel, the services invoice's stay, saving and printing.
#include "documentwindow.h"
#include "invoices.h"
#include "stayfields.h"

class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;

class InvoiceWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit InvoiceWindow(invoices::Kind kind, QWidget *parent = nullptr);
    ~InvoiceWindow() override;

    invoices::Kind kind() const { return m_kind; }
    // Looked up from m_kind on each call and not cached, so the descriptor cannot disagree with
    // the kind. The result is a reference, so invoices::info must return an object that outlives
    // the call.
    const invoices::KindInfo &kindInfo() const { return invoices::info(m_kind); }
    // The invoice as the fields hold it.
    invoices::Entry entry() const;
    void FillCombo() override;

protected:
    void FirstLoad() override;
    void SetFieldState(int state) override;
    void showDocument(const Recordset &rs) override;
    void BeginNewDocument(const QString &previewNumber) override;
    void BeginEdit() override;
    bool ValidateEntry() override;
    void refuseDelete(db::Connection &c, qint64 key) override;
    // A new document has no key to pass in, so the outcome is returned as docs::Saved;
    // updateDocument is given the key of an existing one. Both receive the connection and store by
    // reference from the caller.
    docs::Saved saveDocument(db::Connection &c, docs::DocumentStore &store) override;
    void updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key) override;
    void holdBeforeRecord(db::Connection &c, qint64 key) override;
    void removeDocument(db::Connection &c, docs::DocumentStore &store, qint64 key) override;
    void showChangedSinceRead() override;
    PrintSet printSet(int style) const override;
    QWidget *firstField() const override;
    void CancelEntry() override;
    QWidget *escapeField() const override;
    void CalcTotals() override;
    void LayoutGrid() override;
    bool ValidateLine() override;
    bool IsDuplicateLine() override;
    QString entryKeyText() const override;
    DocumentLines::Line entryLine() const override;
    bool entryLineEmpty() const override;
    void clearEntryLine() override;
    void takeBackLine(const DocumentLines::Line &line) override;
    QWidget *entryFirstField() const override;
    // Qt calls this only for objects on which this window was installed as a filter; returning
    // true stops the event before it reaches the watched widget.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();
    void ApplyPrintDefaults();
    void ClearEntryRow();
    void ComputeLineAmount();
    void itemCodeEdited();
    void itemChosen();
    // The item is optional, so the empty case has to be handled before its value is read.
    void showItem(const std::optional<invoices::Item> &item, bool fromCode);
    void pickItemByCode();
    void pickItemByName();
    void pickAccount();
    // Charge and discount each have an amount handler and a percent handler. In Qt, setText emits
    // textChanged but not textEdited, which decides whether writing one box from code sets off its
    // handler.
    void chargeEdited();
    void chargePercentEdited();
    void discountEdited();
    void discPercentEdited();
    void cashEdited();
    void writeGrossAndNet();
    int places() const { return kindInfo().places; }
    QList<invoices::Line> gridLines() const;

    // Initialised after the DocumentWindow base, so nothing run by the base constructor can read
    // it; virtual calls made there do not reach this class's overrides either.
    invoices::Kind m_kind;
    // The services invoice's stay.
    StayFields m_stayFields;
    QFrame *m_itemFrame = nullptr;
    QWidget *m_entryRow = nullptr;

    // These widget pointers start null, so a hook that runs before they are assigned must not
    // dereference them.
    QDateTimeEdit *dtp_Date = nullptr, *dtp_CInDate = nullptr;
    QLineEdit *txt_VNo = nullptr, *txt_Remarks = nullptr, *txt_CustomerName = nullptr, *txt_CVNo = nullptr,
              *txt_GuestName = nullptr, *txt_CompanyName = nullptr, *txt_GuestID = nullptr, *txt_RoomRent = nullptr;
    QPushButton *cmd_GO = nullptr, *cmd_GOC = nullptr, *cmd_AddEntry = nullptr, *cmd_ClearEntry = nullptr;
    QComboBox *dbc_Account = nullptr, *dbc_Room = nullptr, *Cbo_MOP = nullptr, *dbc_Item = nullptr;
    QLineEdit *txt_ItemCode = nullptr, *txt_Qty = nullptr, *txt_Rate = nullptr, *txt_Amount = nullptr;
    QLabel *lbl_Stock = nullptr, *lbl_Balance = nullptr;
    QTableView *Grid = nullptr;
    QLineEdit *txt_NetQty = nullptr, *txt_TotalAmount = nullptr, *txt_ExpensePercent = nullptr, *txt_Expense = nullptr,
              *txt_GrossAmount = nullptr, *txt_DiscPercent = nullptr, *txt_Discount = nullptr, *txt_NetAmount = nullptr,
              *txt_CashPaid = nullptr;
};

#pragma once
// The account voucher windows (cash receipt, cash payment, journal) on the document-window
// template: header band, an entry line above the grid of lines with its total, the search window
// as a modal pick. The kind gives captions, rights key, prefix, remarks, sides and colours; the
// rules live in vouchers.h. The journal's differences are frm_JournalVoucher.
#include "shell/forms/documentwindow.h"
#include "vouchers.h"

class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;

class AccountVoucherWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit AccountVoucherWindow(vouchers::Kind kind, QWidget *parent = nullptr);
    ~AccountVoucherWindow() override;

    vouchers::Kind kind() const { return m_kind; }
    void FillCombo() override;
    // The voucher search (the Search button): a modal pick; the picked voucher is shown.
    void Search();
    // The grid's lines as the rules take them.
    QList<vouchers::Line> voucherLines() const;
    // Why the shown voucher cannot be edited here; empty when it can.
    QString editRefusal() const { return m_editRefusal; }

protected:
    void SetBaseQuery() override;
    void SetFieldState(int state) override;
    int SetMode(int mode) override;
    void showDocument(const Recordset &rs) override;
    void BeginNewDocument(const QString &previewNumber) override;
    void BeginEdit() override;
    void currentSessionChanged() override;
    bool ValidateEntry() override;
    docs::Saved saveDocument(db::Connection &c, docs::DocumentStore &store) override;
    void updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key) override;
    void afterSave(qint64 key, bool inserted) override;
    PrintSet printSet(int style) const override;
    qint64 findByNumber(const QString &typed) override;
    QDate printDate() const override;
    QWidget *firstField() const override;
    void CalcTotals() override;
    bool ValidateLine() override;
    DocumentLines::Line entryLine() const override;
    bool entryLineEmpty() const override;
    void clearEntryLine() override;
    void takeBackLine(const DocumentLines::Line &line) override;
    QWidget *entryFirstField() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // ---- what the journal changes ----
    // The side of the entry line (the cash kinds: their own).
    virtual QString entrySide() const;
    virtual void setEntrySide(const QString &side) { Q_UNUSED(side); }
    // The grid column of the side (-1: none) and of the remark.
    int sideColumn() const { return m_sideColumn; }
    // The master remark typed: the cash windows copy it into the line remark.
    virtual void masterRemarksTyped();

    struct Layout {
        QGridLayout *entry = nullptr;   // labels in row 0, fields in row 1; column 3 is free for the side
        QHBoxLayout *totals = nullptr;
    };
    AccountVoucherWindow(vouchers::Kind kind, const QList<DocumentLines::Column> &columns, int sideColumn,
                         const QColor &colour, QWidget *parent);
    Layout &layoutParts() { return m_layout; }
    vouchers::Entry entry() const;

    QComboBox *dbc_Session, *dbc_BusinessUnit, *dbc_AccountTitle;
    QLineEdit *txt_RemarksMaster, *txt_Code, *txt_VNo, *txt_AccountNo, *txt_Amount, *txt_RemarksDetail, *txt_NetAmount;
    QDateEdit *dtp_Date;
    QPushButton *cmd_GO, *cmd_AddEntry, *cmd_ClearEntry;
    QLabel *lbl_Balance;
    QTableView *Grid;

private:
    void accountNoTyped();
    void accountChosen();
    void accountNoKey(bool f1);
    void pickTitle();
    void fillSessions();

    vouchers::Kind m_kind;
    int m_sideColumn = -1;
    Layout m_layout;
    QString m_editRefusal;
};

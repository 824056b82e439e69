#pragma once
// The services and purchase invoice lists: a summary per invoice or a detail per item line of the
// kind's invoices (the credit lines with an item, the debit lines with an item), narrowed
// by session, item, the account charged and dates, on rpt_InvoiceAA or rpt_InvoiceB.
#include "itemselector.h"
#include "listrows.h"
#include "listwindow.h"

class InvoiceListWindow : public ListWindow {
    Q_OBJECT
public:
    QComboBox *Cbo_Style = nullptr;
    DataList *dbc_Item = nullptr;

protected:
    struct Texts {
        QString menuKey, caption, heading;
        QStringList styles;          // summary, detail
        QStringList titles;          // their report titles
    };
    InvoiceListWindow(listrows::InvoiceKind kind, const Texts &texts, QWidget *parent);
    virtual QString billNo() const { return {}; }

    void FillCombo() override;
    void PopulateAccounts() override { fillAccounts(); }
    Build PrepareReport() override;
    int ZoomPercentage() const override { return 120; }
    QStringList ownCaptionParts() const override;

    ItemSelector *m_items = nullptr;

private:
    listrows::InvoiceKind m_kind;
    QStringList m_titles;
};

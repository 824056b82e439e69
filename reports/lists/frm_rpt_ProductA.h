#pragma once
// The product-wise report: seven styles over the item lines of the trade documents (detail lines,
// an item's stock ledger, stock and quantity summaries, gross profit), narrowed by session,
// group, item, voucher type and dates. The ledger needs an item.
#include "itemselector.h"
#include "listrows.h"
#include "reportwindow.h"

class frm_rpt_ProductA : public ReportWindow {
    Q_OBJECT
public:
    explicit frm_rpt_ProductA(QWidget *parent = nullptr);

    QComboBox *Cbo_Style = nullptr;
    QComboBox *Cbo_All = nullptr;
    DataList *dbc_Group = nullptr;
    QLineEdit *txt_ItemCode = nullptr;
    DataList *dbc_Item = nullptr;

    void PopulateItems();

protected:
    void FillCombo() override;
    void AfterFirstLoad() override { Activated(); }
    void Activated() override;
    bool CheckShow() override;
    Build PrepareReport() override;
    int ZoomPercentage() const override { return 120; }

private:
    ItemSelector *m_items = nullptr;
};

#pragma once
// Bar-code label sheets: items chosen by group, code or name with a number of labels each,
// printed on the sheet style's template. The rules are in labels.h.
#include "labels.h"
#include "recordwindow.h"

#include <memory>

namespace Ui { class frm_BarCodePrintFields; }

class frm_BarCodePrint : public RecordWindow {
    Q_OBJECT
public:
    explicit frm_BarCodePrint(QWidget *parent = nullptr);
    ~frm_BarCodePrint() override;

    // Refills the item list for the selected group.
    void PopulateItems();
    // The label list as it stands.
    QList<labels::LabelRow> labelRows() const;

protected:
    void FirstLoad() override;
    void Activated() override;
    int SetMode(int mode) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetLabelGridColumns();
    void FillSheetAndGroups();
    bool IsItemListed(qint64 itemId) const;
    void CalcTotalLabels();
    void PrintLabels();
    void addEntry();
    void clearEntry();
    void takeRowBack(int row);
    void codeTyped();
    void itemChanged();
    void pickItem();
    void showItem(const Recordset &rs);
    qint64 selectedItem() const;
    void selectItem(qint64 itemId);

    std::unique_ptr<Ui::frm_BarCodePrintFields> ui;
    bool m_filling = false;
};
